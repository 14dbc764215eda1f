#pragma once

// The test environment of the platform's window, picture and bitmap tests: the platform's
// (platform_env.h), and on construction and destruction the hooks of the modal windows and
// help, of the picture loader (with the messages it already gave) and of the bitmap scaling
// back to their defaults. Header-only: the program that includes it links the platform's GUI
// part.

#include "platform/gui/dialoghooks.h"
#include "platform/gui/pictureloader.h"
#include "platform/gui/stretchbitmap.h"
#include "platform/hookregistry.h"
#include "support/platform_env.h"

namespace quivel::test {

class PlatformGuiEnv : public PlatformEnv {
public:
  PlatformGuiEnv() { resetGui(); }
  ~PlatformGuiEnv() { resetGui(); }

private:
  static void resetGui() {
    platform::ResetHookStructs("platform/gui");
    platform::ResetPictureMessages();
  }
};

} // namespace quivel::test
