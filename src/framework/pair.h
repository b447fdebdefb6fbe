#pragma once
// The framework's pair of two values (reward lists, character and skin choices, delayed calls).
// A member that may be absent is a std::optional; two absent members are equal, an absent and a
// present one are not.
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Pelleron::Core {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
size_t HashOf(const T& v) {
  if constexpr (IsOptional<T>::value) {
    return v ? std::hash<typename T::value_type>{}(*v) : 0;
  } else if constexpr (std::is_invocable_v<std::hash<T>, const T&>) {
    return std::hash<T>{}(v);
  } else {
    return 0;
  }
}
template <class T>
bool Present(const T& v) {
  if constexpr (IsOptional<T>::value)
    return v.has_value();
  else
    return true;
}
}  // namespace detail

template <class A, class B>
struct Pair {
  A first{};
  B second{};

  Pair() = default;
  Pair(A a, B b) : first(std::move(a)), second(std::move(b)) {}

  bool operator==(const Pair& o) const { return first == o.first && second == o.second; }
  bool operator!=(const Pair& o) const { return !(*this == o); }

  // Hash of the first plus, when the second is present, the hash of the second.
  size_t Hash() const {
    size_t h = detail::HashOf(first);
    if (detail::Present(second)) h += detail::HashOf(second);
    return h;
  }
};

// The reward list that requests return: (reward id, amount) in the order applied.
using PairIntList = std::vector<Pair<std::string, int>>;

// JSON form: {"first": ..., "second": ...}. Generic in the JSON type, so that this header needs
// only the JSON declarations; the files that convert a pair include the whole JSON header.
template <class Json, class A, class B>
void to_json(Json& j, const Pair<A, B>& p) {
  j = Json::object();
  j["first"] = p.first;
  j["second"] = p.second;
}
template <class Json, class A, class B>
void from_json(const Json& j, Pair<A, B>& p) {
  if (j.contains("first") && !j.at("first").is_null()) j.at("first").get_to(p.first);
  if (j.contains("second") && !j.at("second").is_null()) j.at("second").get_to(p.second);
}

}  // namespace Pelleron::Core

template <class A, class B>
struct std::hash<Pelleron::Core::Pair<A, B>> {
  size_t operator()(const Pelleron::Core::Pair<A, B>& p) const { return p.Hash(); }
};
