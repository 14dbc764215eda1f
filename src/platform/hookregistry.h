#pragma once

// The one list of the program's hook structs. Each struct registers itself once, beside its
// accessor, with QUIVEL_HOOK_STRUCT: its folder, its name, its reset and the names of all its
// members (the build fails when a member is left out). The test environments reset a folder's
// structs through it, and the start-up check of both editions walks it for required slots that
// are still empty, naming each by struct and slot.

#include "platform/optionalhook.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quivel::platform {

struct HookStruct {
  // The folder the struct is declared in ("editor", "platform/gui", …).
  std::string folder;
  std::string name;
  std::function<void()> reset;
  // The names of its required (plain std::function) slots that are empty.
  std::function<std::vector<std::string>()> emptyServices;
};

// Every registered struct, in the order of registration.
const std::vector<HookStruct> &HookStructs();
// Adds a struct to the list; returns true, for the static initialiser of the registration.
bool RegisterHookStruct(HookStruct entry);
// Resets every registered struct of the folder.
void ResetHookStructs(std::string_view folder);
// Every empty required slot of every registered struct, as "<struct>.<slot>".
std::vector<std::string> EmptyServices();

namespace hook_registry_detail {

struct AnyMember {
  template <class T> operator T() const; // never defined: only used in unevaluated contexts
};

template <class T, std::size_t... I> constexpr bool constructibleWith(std::index_sequence<I...>) {
  return requires {
    T{(static_cast<void>(I), AnyMember{})...};
  };
}

// The number of members of the aggregate T (at most 40).
template <class T, std::size_t N = 40> constexpr std::size_t memberCount() {
  if constexpr (N == 0)
    return 0;
  else if constexpr (constructibleWith<T>(std::make_index_sequence<N>{}))
    return N;
  else
    return memberCount<T, N - 1>();
}

template <class T> struct IsRequired : std::false_type {};
template <class S> struct IsRequired<std::function<S>> : std::true_type {};

template <class M>
void noteIfEmpty(const M &member, const char *name, std::vector<std::string> &out) {
  if constexpr (IsRequired<M>::value)
    if (!member)
      out.emplace_back(name);
}

} // namespace hook_registry_detail

} // namespace quivel::platform

#define QUIVEL_HOOK_PARENS ()
#define QUIVEL_HOOK_EXPAND(...)                                                                    \
  QUIVEL_HOOK_EXPAND3(QUIVEL_HOOK_EXPAND3(QUIVEL_HOOK_EXPAND3(QUIVEL_HOOK_EXPAND3(__VA_ARGS__))))
#define QUIVEL_HOOK_EXPAND3(...)                                                                   \
  QUIVEL_HOOK_EXPAND2(QUIVEL_HOOK_EXPAND2(QUIVEL_HOOK_EXPAND2(QUIVEL_HOOK_EXPAND2(__VA_ARGS__))))
#define QUIVEL_HOOK_EXPAND2(...)                                                                   \
  QUIVEL_HOOK_EXPAND1(QUIVEL_HOOK_EXPAND1(QUIVEL_HOOK_EXPAND1(QUIVEL_HOOK_EXPAND1(__VA_ARGS__))))
#define QUIVEL_HOOK_EXPAND1(...) __VA_ARGS__
#define QUIVEL_HOOK_FOR_EACH(macro, ...)                                                           \
  __VA_OPT__(QUIVEL_HOOK_EXPAND(QUIVEL_HOOK_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define QUIVEL_HOOK_FOR_EACH_STEP(macro, first, ...)                                               \
  macro(first) __VA_OPT__(QUIVEL_HOOK_FOR_EACH_AGAIN QUIVEL_HOOK_PARENS(macro, __VA_ARGS__))
#define QUIVEL_HOOK_FOR_EACH_AGAIN() QUIVEL_HOOK_FOR_EACH_STEP
#define QUIVEL_HOOK_ONE(member) +1
#define QUIVEL_HOOK_CHECK(member)                                                                  \
  ::quivel::platform::hook_registry_detail::noteIfEmpty(h.member, #member, out);

// Registers the struct Type of the folder, reached through accessor(), with all its members in
// order of declaration. Used once, in the .cpp that defines the accessor.
#define QUIVEL_HOOK_STRUCT(folder, Type, accessor, ...)                                            \
  static_assert(::quivel::platform::hook_registry_detail::memberCount<Type>() ==                   \
                    0 QUIVEL_HOOK_FOR_EACH(QUIVEL_HOOK_ONE, __VA_ARGS__),                          \
                "every member of " #Type " is named in its registration");                         \
  [[maybe_unused]] static const bool quivelHookStruct##Type =                                      \
      ::quivel::platform::RegisterHookStruct({folder, #Type, [] { accessor().reset(); },           \
                                              [] {                                                 \
                                                std::vector<std::string> out;                      \
                                                const Type &h = accessor();                        \
                                                QUIVEL_HOOK_FOR_EACH(QUIVEL_HOOK_CHECK,            \
                                                                     __VA_ARGS__)                  \
                                                return out;                                        \
                                              }})
