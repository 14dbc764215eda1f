#pragma once

// The lowest test environment, the platform's: on construction and destruction the platform's
// hook structs back to the real clock, sleep and random numbers and to no error log of empty
// services. The record store's environment
// (record_store_env.h) sits on it, the platform's window tests use the one of its GUI part
// (platform_gui_env.h).

#include "platform/hookregistry.h"
#include "platform/hooks.h"

namespace quivel::test {

class PlatformEnv {
public:
  PlatformEnv() { platform::ResetHookStructs("platform"); }
  ~PlatformEnv() { platform::ResetHookStructs("platform"); }
  PlatformEnv(const PlatformEnv &) = delete;
  PlatformEnv &operator=(const PlatformEnv &) = delete;
};

} // namespace quivel::test
