#pragma once

// The lowest test environment, the platform's: on construction and destruction the platform's
// hooks back to the real clock, sleep and random numbers. The record store's environment
// (record_store_env.h) sits on it, the platform's window tests use the one of its GUI part
// (platform_gui_env.h).

#include "platform/hookregistry.h"
#include "platform/hooks.h"

namespace quivel::test {

class PlatformEnv {
public:
  PlatformEnv() { platform::hooks().reset(); }
  ~PlatformEnv() { platform::hooks().reset(); }
  PlatformEnv(const PlatformEnv &) = delete;
  PlatformEnv &operator=(const PlatformEnv &) = delete;
};

} // namespace quivel::test
