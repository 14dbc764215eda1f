#pragma once

// Services of higher folders that the text element's print-time prompt needs: the main
// window's label preview builder (the shell installs it) and the label store's loader (the
// editor folder installs it). Tests install their own and call reset() between cases.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace quivel::shapes {

struct LabelHooks {
  // BuildLabelVorschau (sheet key, card key, e-mail kind, preview panel, its container, height
  // and width in cm, largest width and height in pixels): removes every control from the
  // panel, then sizes, scales and centres it inside the container for the label's paper.
  std::function<void(const std::string &etikettenformat, const std::string &kartenformat,
                     uint8_t emailArt, QWidget *panel, QWidget *container, double hoeheCm,
                     double breiteCm, int32_t maxBreite, int32_t maxHoehe)>
      BuildLabelVorschau;
  // LoadLabel (container): builds the elements of the current label on the container; false
  // when the design could not be read whole.
  std::function<bool(QWidget *container)> LoadLabel;

  // Everything empty, as before the start-up installs it.
  void reset();
};

LabelHooks &labelHooks();

} // namespace quivel::shapes
