#pragma once

// The program's own bitmap resources: button glyphs, the date field's calendar glyph and the
// icons of the message windows. They are drawn in code, so nothing is loaded from disk.
//
// A button glyph is a strip of two square images side by side, the normal image and the
// disabled one: 24 x 24 pixels each, 32 x 32 for the resources whose name begins with
// "QXBBG". The background of every strip is the bitmap's transparent colour (kGlyphBackground,
// also its lower left pixel), as the buttons expect.

#include <QImage>
#include <QString>

namespace quivel::controls {

// The colour that marks the transparent pixels of a glyph strip.
inline constexpr QRgb kGlyphBackground = 0xFFFF00FF;

// A bitmap resource by its name: "QXBBOK" ... "QXBBGLABEL" (the button kinds), "QXBDATUM"
// (the calendar glyph, two images of 16 x 16). A null image for an unknown name.
QImage LoadBitmapResource(const QString &name);

// The four icons of the message windows, at their designed sizes.
enum class MessageIcon { Question, Information, Warning, Error };
QImage MessageIconImage(MessageIcon icon);

} // namespace quivel::controls
