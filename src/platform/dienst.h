#pragma once

// Calling a required hook slot. A plain std::function slot of a hook struct is a service the
// running program must have (platform/optionalhook.h); callers do not test it but call it through
// Dienst with the slot's name ("<struct>.<slot>"). An empty one, a service the start-up did not
// install, is reported by that name (on standard error in a debug build, and in the program's
// error log once the record store has installed dienstHooks().fehlerLog) and skipped: the call
// gives the result type's default value.

#include "platform/optionalhook.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace quivel::platform {

struct DienstHooks {
  // Appends the name of an empty service to the program's error log. The record store's start
  // installs it; empty (a program part tested without the record store): standard error alone.
  OptionalHook<void(const std::string &name)> fehlerLog;
  void reset() { *this = DienstHooks(); }
};
DienstHooks &dienstHooks();

// Reports the empty service: standard error in a debug build, the error log when installed.
void ReportEmptyService(const char *name);

template <class R, class... P, class... A>
R Dienst(const std::function<R(P...)> &slot, const char *name, A &&...args) {
  if (slot)
    return slot(std::forward<A>(args)...);
  ReportEmptyService(name);
  if constexpr (!std::is_void_v<R>)
    return R{};
}

} // namespace quivel::platform
