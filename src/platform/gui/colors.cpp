#include "platform/gui/colors.h"

#include <QApplication>
#include <QPalette>

#include <array>

namespace quivel::platform {

namespace {

// The 16 entries of the system palette that a palette index (high byte 0x01) selects.
constexpr std::array<TColor, 16> kSystemPalette = {
    clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clSilver,
    clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

QColor fromPalette(QPalette::ColorGroup group, QPalette::ColorRole role) {
  return QGuiApplication::palette().color(group, role);
}

// Windows system colour index -> the application palette's colour. Indexes without a
// palette role in Qt keep the classic Windows values, so drawing stays predictable.
QColor systemColor(int index) {
  using P = QPalette;
  switch (index) {
  case 4:  // menu
  case 15: // button face
    return fromPalette(P::Active, P::Button);
  case 5: // window (edit fields, lists)
    return fromPalette(P::Active, P::Base);
  case 7: // menu text
  case 8: // window text
    return fromPalette(P::Active, P::Text);
  case 13: // highlight
  case 2:  // active caption
    return fromPalette(P::Active, P::Highlight);
  case 14: // highlight text
  case 9:  // caption text
    return fromPalette(P::Active, P::HighlightedText);
  case 16: // button shadow
    return fromPalette(P::Active, P::Dark);
  case 17: // grey text
    return fromPalette(P::Disabled, P::Text);
  case 18: // button text
    return fromPalette(P::Active, P::ButtonText);
  case 20: // button highlight
    return fromPalette(P::Active, P::Light);
  case 21: // 3D dark shadow
    return fromPalette(P::Active, P::Shadow);
  case 22: // 3D light
    return fromPalette(P::Active, P::Midlight);
  case 23: // tooltip text
    return fromPalette(P::Active, P::ToolTipText);
  case 24: // tooltip background
    return fromPalette(P::Active, P::ToolTipBase);
  case 1:  // desktop
  case 12: // application workspace
    return QColor(128, 128, 128);
  case 3: // inactive caption
    return QColor(191, 205, 219);
  case 19: // inactive caption text
    return QColor(0, 0, 0);
  case 0:  // scroll bar
  case 10: // active border
  case 11: // inactive border
    return QColor(212, 208, 200);
  case 6: // window frame
  default:
    return QColor(0, 0, 0);
  }
}

} // namespace

TColor ColorToRGB(TColor c) {
  if (IsSystemColor(c))
    return fromQColor(systemColor(static_cast<int>(c & 0xFF)));
  return c;
}

QColor toQColor(TColor c) {
  switch (c >> 24) {
  case 0x80:
    // Through rgb(): palette colours may carry more than 8 bits per channel.
    return QColor(systemColor(static_cast<int>(c & 0xFF)).rgb());
  case 0x01:
    return toQColor(kSystemPalette[c & 0x0F]);
  default:
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  }
}

TColor fromQColor(const QColor &c) {
  return RGB(c.red(), c.green(), c.blue());
}

} // namespace quivel::platform
