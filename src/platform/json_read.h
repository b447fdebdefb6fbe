#pragma once
// Reading JSON text and BSON that came from outside the program (files, bundles, answers) into a
// tree, with a bound on nesting checked while reading: the tree and the reader's own recursion
// never go deeper than the bound, so a hostile file cannot overflow the stack. A refusal names
// the member path where reading stopped ("a.b[3]").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Deeper than any file the game writes or ships (the save nests about six levels).
inline constexpr std::size_t kMaxJsonNesting = 64;

enum class JsonComments { Refused, Allowed };

template <class J>
struct JsonReadResult {
  J value;
  std::string path;    // where reading stopped; empty at the top or on success
  std::string reason;  // empty on success
  bool ok() const { return reason.empty(); }
  // "member \"a.b\": reason", or the reason alone at the top.
  std::string Describe() const { return path.empty() ? reason : "member \"" + path + "\": " + reason; }
};

namespace json_read_detail {

// Builds the tree through the library's own tree builder and keeps the path and depth beside it.
template <class J>
class BoundedSax {
 public:
  using number_integer_t = typename J::number_integer_t;
  using number_unsigned_t = typename J::number_unsigned_t;
  using number_float_t = typename J::number_float_t;
  using string_t = typename J::string_t;
  using binary_t = typename J::binary_t;

  explicit BoundedSax(J& root) : m_dom(root, false) {}

  bool null() { return Value() && m_dom.null(); }
  bool boolean(bool v) { return Value() && m_dom.boolean(v); }
  bool number_integer(number_integer_t v) { return Value() && m_dom.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return Value() && m_dom.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return Value() && m_dom.number_float(v, s); }
  bool string(string_t& v) { return Value() && m_dom.string(v); }
  bool binary(binary_t& v) { return Value() && m_dom.binary(v); }
  bool start_object(std::size_t n) { return Value() && Open(false) && m_dom.start_object(n); }
  bool start_array(std::size_t n) { return Value() && Open(true) && m_dom.start_array(n); }
  bool key(string_t& k) {
    m_frames.back().key = k;
    m_frames.back().hasKey = true;
    return m_dom.key(k);
  }
  bool end_object() { return Close() && m_dom.end_object(); }
  bool end_array() { return Close() && m_dom.end_array(); }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    if (m_reason.empty()) Fail(OwnWords(e.what()), false);
    return false;
  }

  const std::string& path() const { return m_path; }
  const std::string& reason() const { return m_reason; }

 private:
  struct Frame {
    bool array = false;
    bool hasKey = false;
    std::size_t count = 0;
    std::string key;
  };

  // A value starts inside the innermost container: an array counts it.
  bool Value() {
    if (!m_frames.empty() && m_frames.back().array) ++m_frames.back().count;
    return true;
  }
  bool Open(bool array) {
    if (m_frames.size() >= kMaxJsonNesting) {
      Fail("nested deeper than " + std::to_string(kMaxJsonNesting) + " levels", true);
      return false;
    }
    m_frames.push_back(Frame{array, false, 0, {}});
    return true;
  }
  bool Close() {
    if (!m_frames.empty()) m_frames.pop_back();
    return true;
  }
  // The library's message without its "[json.exception.parse_error.101] " tag.
  static std::string OwnWords(std::string_view what) {
    if (what.starts_with("[json.exception.")) {
      std::size_t end = what.find("] ");
      if (end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
  }
  // `inValue`: the innermost array has counted the value being read already.
  void Fail(std::string reason, bool inValue) {
    m_reason = std::move(reason);
    m_path.clear();
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
      const Frame& f = m_frames[i];
      if (f.array) {
        const bool counted = inValue || i + 1 < m_frames.size();
        if (!counted || f.count > 0) m_path += "[" + std::to_string(counted ? f.count - 1 : f.count) + "]";
      } else if (f.hasKey) {
        if (!m_path.empty()) m_path += '.';
        m_path += f.key;
      }
    }
  }

  nlohmann::detail::json_sax_dom_parser<J> m_dom;
  std::vector<Frame> m_frames;
  std::string m_path;
  std::string m_reason;
};

template <class J, class Reader>
JsonReadResult<J> Run(Reader read) {
  JsonReadResult<J> result;
  BoundedSax<J> sax(result.value);
  bool ok = false;
  try {
    ok = read(sax);
  } catch (const std::exception& e) {
    if (sax.reason().empty()) result.reason = e.what();
  }
  if (!ok && result.reason.empty()) {
    result.reason = sax.reason().empty() ? std::string("not readable") : sax.reason();
    result.path = sax.path();
  }
  if (!result.ok()) result.value = J();
  return result;
}

}  // namespace json_read_detail

// One JSON text, with nothing but white space after it.
template <class J>
JsonReadResult<J> ReadJsonText(std::string_view text, JsonComments comments = JsonComments::Refused) {
  return json_read_detail::Run<J>([&](auto& sax) {
    return J::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true,
                        comments == JsonComments::Allowed);
  });
}

// Exactly one BSON document filling [bytes, bytes + size).
template <class J>
JsonReadResult<J> ReadBson(const std::uint8_t* bytes, std::size_t size) {
  return json_read_detail::Run<J>([&](auto& sax) {
    return J::sax_parse(bytes, bytes + size, &sax, nlohmann::json::input_format_t::bson, true);
  });
}

}  // namespace engine
