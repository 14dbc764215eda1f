#pragma once

// Walks the members of a hook struct (an aggregate of std::function slots and OptionalHook slots)
// without naming them, so that a slot added later is checked without touching the tests: the
// required slots that are empty are reported by their position and signature.

#include "platform/optionalhook.h"

#include <cxxabi.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace quivel::test {

namespace hook_slots_detail {

struct AnyMember {
  template <class T> operator T() const; // never defined: only used in unevaluated contexts
};

template <class T, std::size_t... I> constexpr bool constructibleWith(std::index_sequence<I...>) {
  return requires {
    T{(static_cast<void>(I), AnyMember{})...};
  };
}

// The number of members of the aggregate T (at most 24).
template <class T, std::size_t N = 24> constexpr std::size_t memberCount() {
  if constexpr (N == 0)
    return 0;
  else if constexpr (constructibleWith<T>(std::make_index_sequence<N>{}))
    return N;
  else
    return memberCount<T, N - 1>();
}

template <class T> struct IsFunction : std::false_type {};
template <class S> struct IsFunction<std::function<S>> : std::true_type {};

inline std::string demangle(const char *name) {
  int status = 0;
  char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && plain != nullptr ? plain : name;
  std::free(plain);
  return out;
}

template <class Tuple> void collect(const Tuple &members, std::vector<std::string> &missing) {
  std::size_t index = 0;
  std::apply(
      [&](const auto &...member) {
        (
            [&] {
              using M = std::remove_cvref_t<decltype(member)>;
              if constexpr (IsFunction<M>::value)
                if (!member)
                  missing.push_back("slot " + std::to_string(index) + " " +
                                    demangle(typeid(M).name()));
              ++index;
            }(),
            ...);
      },
      members);
}

#define QUIVEL_HOOK_SLOTS_CASE(n, ...)                                                             \
  if constexpr (count == n) {                                                                      \
    const auto &[__VA_ARGS__] = hooks;                                                             \
    collect(std::tie(__VA_ARGS__), missing);                                                       \
  }

} // namespace hook_slots_detail

// The required slots of hooks that are empty ("slot <position> <type>"), none for a struct
// whose services are all installed. OptionalHook slots and members that are not functions are
// skipped.
template <class H> std::vector<std::string> MissingServices(const H &hooks) {
  using namespace hook_slots_detail;
  constexpr std::size_t count = memberCount<H>();
  static_assert(count > 0 && count < 24, "a hook struct of 1 to 23 members");
  std::vector<std::string> missing;
  QUIVEL_HOOK_SLOTS_CASE(1, a)
  QUIVEL_HOOK_SLOTS_CASE(2, a, b)
  QUIVEL_HOOK_SLOTS_CASE(3, a, b, c)
  QUIVEL_HOOK_SLOTS_CASE(4, a, b, c, d)
  QUIVEL_HOOK_SLOTS_CASE(5, a, b, c, d, e)
  QUIVEL_HOOK_SLOTS_CASE(6, a, b, c, d, e, f)
  QUIVEL_HOOK_SLOTS_CASE(7, a, b, c, d, e, f, g)
  QUIVEL_HOOK_SLOTS_CASE(8, a, b, c, d, e, f, g, h)
  QUIVEL_HOOK_SLOTS_CASE(9, a, b, c, d, e, f, g, h, i)
  QUIVEL_HOOK_SLOTS_CASE(10, a, b, c, d, e, f, g, h, i, j)
  QUIVEL_HOOK_SLOTS_CASE(11, a, b, c, d, e, f, g, h, i, j, k)
  QUIVEL_HOOK_SLOTS_CASE(12, a, b, c, d, e, f, g, h, i, j, k, l)
  QUIVEL_HOOK_SLOTS_CASE(13, a, b, c, d, e, f, g, h, i, j, k, l, m)
  QUIVEL_HOOK_SLOTS_CASE(14, a, b, c, d, e, f, g, h, i, j, k, l, m, n)
  QUIVEL_HOOK_SLOTS_CASE(15, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o)
  QUIVEL_HOOK_SLOTS_CASE(16, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p)
  QUIVEL_HOOK_SLOTS_CASE(17, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q)
  QUIVEL_HOOK_SLOTS_CASE(18, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r)
  QUIVEL_HOOK_SLOTS_CASE(19, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s)
  QUIVEL_HOOK_SLOTS_CASE(20, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t)
  QUIVEL_HOOK_SLOTS_CASE(21, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u)
  QUIVEL_HOOK_SLOTS_CASE(22, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v)
  QUIVEL_HOOK_SLOTS_CASE(23, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w)
  return missing;
}

#undef QUIVEL_HOOK_SLOTS_CASE

} // namespace quivel::test
