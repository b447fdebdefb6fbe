#pragma once
// A string-keyed dictionary that keeps insertion order. Data files and the user record are walked
// in file order ("the first match", "the first found"), so no hashed or sorted map will do.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Pelleron {

template <class V>
class OrderedDictionary {
 public:
  using value_type = std::pair<std::string, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedDictionary() = default;
  OrderedDictionary(std::initializer_list<value_type> entries) {
    for (const auto& e : entries) Add(e.first, e.second);
  }

  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  iterator begin() { return m_entries.begin(); }
  iterator end() { return m_entries.end(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

  bool ContainsKey(std::string_view key) const { return IndexOf(key) != npos; }

  V* Find(std::string_view key) {
    size_t i = IndexOf(key);
    return i == npos ? nullptr : &m_entries[i].second;
  }
  const V* Find(std::string_view key) const {
    size_t i = IndexOf(key);
    return i == npos ? nullptr : &m_entries[i].second;
  }

  // The value under `key`; a missing key is an error, as with any dictionary lookup.
  V& at(std::string_view key) {
    V* v = Find(key);
    if (!v) throw std::out_of_range(MissingKey(key));
    return *v;
  }
  const V& at(std::string_view key) const {
    const V* v = Find(key);
    if (!v) throw std::out_of_range(MissingKey(key));
    return *v;
  }

  // Inserts a default value at the end when the key is new.
  V& operator[](std::string_view key) {
    size_t i = IndexOf(key);
    if (i != npos) return m_entries[i].second;
    return Append(std::string(key), V{});
  }

  // Adds a new key; an existing key is an error.
  V& Add(std::string key, V value) {
    if (ContainsKey(key)) {
      throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    }
    return Append(std::move(key), std::move(value));
  }

  // Sets the value, keeping the key's place when it exists.
  V& Set(std::string_view key, V value) {
    size_t i = IndexOf(key);
    if (i != npos) return m_entries[i].second = std::move(value);
    return Append(std::string(key), std::move(value));
  }

  bool Remove(std::string_view key) {
    size_t i = IndexOf(key);
    if (i == npos) return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    Reindex();
    return true;
  }

  void reserve(size_t n) { m_entries.reserve(n); }

  void clear() {
    m_entries.clear();
    m_index.clear();
  }

  const value_type& EntryAt(size_t i) const { return m_entries.at(i); }

  bool operator==(const OrderedDictionary& other) const { return m_entries == other.m_entries; }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  // Small dictionaries are searched in place; the hash index only pays for itself on larger ones.
  static constexpr size_t kIndexFrom = 16;

  size_t IndexOf(std::string_view key) const {
    if (m_entries.size() < kIndexFrom) {
      for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == key) return i;
      }
      return npos;
    }
    auto it = m_index.find(std::string(key));
    return it == m_index.end() ? npos : it->second;
  }

  V& Append(std::string key, V value) {
    m_entries.emplace_back(std::move(key), std::move(value));
    if (m_entries.size() == kIndexFrom) {
      Reindex();
    } else if (m_entries.size() > kIndexFrom) {
      m_index.emplace(m_entries.back().first, m_entries.size() - 1);
    }
    return m_entries.back().second;
  }

  void Reindex() {
    m_index.clear();
    if (m_entries.size() < kIndexFrom) return;
    for (size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(m_entries[i].first, i);
  }

  static std::string MissingKey(std::string_view key) {
    return "The given key '" + std::string(key) + "' was not present in the dictionary.";
  }

  std::vector<value_type> m_entries;
  std::unordered_map<std::string, size_t> m_index;
};

}  // namespace Pelleron
