#pragma once

// Logical fonts as the drawing code builds them: a LOGFONT-like record, font handles made from
// it (CreateFontIndirect / DeleteObject) and the class library's TFont, which a canvas draws
// text with. Heights are in device pixels: a positive height is the character cell (ascent +
// descent), a negative one the em size. The escapement turns the text counter-clockwise about
// its reference point in tenths of a degree.
//
// The Windows faces map onto the metric-compatible Liberation faces, so that text measures the
// same on every machine.

#include "platform/gui/colors.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QPaintDevice;

namespace quivel::platform {

inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
inline constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr uint8_t DEFAULT_QUALITY = 0;
inline constexpr uint8_t DRAFT_QUALITY = 1;
inline constexpr uint8_t DEFAULT_PITCH = 0;
inline constexpr uint8_t FIXED_PITCH = 1;
inline constexpr uint8_t VARIABLE_PITCH = 2;

// The logical font record. The face name holds Windows-1252 bytes (at most 31 are used).
struct LOGFONT {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  std::string lfFaceName;
};

// A font handle: 0 is none. Handles are never reused within a run.
using HFONT = uint32_t;

// Registers the record and gives a new handle for it.
HFONT CreateFontIndirect(const LOGFONT &font);
// Frees a handle; false when it is not (or no longer) a live handle. Fonts that took the
// handle over keep their appearance.
bool DeleteObject(HFONT handle);
// The record of a live handle; false when there is none.
bool GetObject(HFONT handle, LOGFONT &out);
// Live handles (to find leaks in tests).
int liveFontHandleCount();

// The installed face that stands in for a Windows face name ("Arial" → "Liberation Sans",
// "Times New Roman" → "Liberation Serif", "Courier New" → "Liberation Mono"); other names
// stay as they are.
QString substituteFace(const QString &face);

// The Qt font for a logical font drawn on a device: the em size follows from the cell height
// for positive heights, the weight, italic, underline and strike-out as given; no
// antialiasing. The escapement is not part of it (the canvas turns the painter).
QFont qFontFromLogFont(const LOGFONT &font, const QPaintDevice *device = nullptr);

enum TFontStyle : uint8_t {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};
// A set of TFontStyle bits.
using TFontStyles = uint8_t;

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

// The class library's font: name, height, style, pitch, colour and the escapement of a font
// handle it has taken over. Setting Handle takes the handle's record over (the font keeps it
// even when the handle is deleted later); reading Handle gives that handle back while the font
// is unchanged, otherwise a handle owned by the font.
class TFont {
public:
  TFont() = default;
  TFont(const TFont &other);
  TFont &operator=(const TFont &other);
  ~TFont();

  // Takes name, height, style, pitch, colour and escapement from another font.
  void Assign(const TFont &other);

  const QString &Name() const { return name_; }
  void setName(const QString &name);
  // Device pixels: > 0 the cell height, < 0 the em size.
  int Height() const { return height_; }
  void setHeight(int height);
  // Points at PixelsPerInch; setting it sets Height to the negative em size.
  int Size() const;
  void setSize(int points);
  int PixelsPerInch() const { return pixelsPerInch_; }
  void setPixelsPerInch(int dpi) { pixelsPerInch_ = dpi; }
  TFontStyles Style() const { return style_; }
  void setStyle(TFontStyles style);
  TFontPitch Pitch() const { return pitch_; }
  void setPitch(TFontPitch pitch);
  TColor Color() const { return color_; }
  void setColor(TColor color);
  // Tenths of a degree, counter-clockwise; only a taken-over handle sets it.
  int Escapement() const { return logFont_.lfEscapement; }

  HFONT Handle() const;
  void setHandle(HFONT handle);

  // The record the font draws with.
  LOGFONT logFont() const;

  // Runs after every change.
  std::function<void()> OnChange;

private:
  void changed();
  void releaseOwnHandle() const;

  QString name_ = QStringLiteral("MS Sans Serif");
  int height_ = -11;
  int pixelsPerInch_ = 96;
  TFontStyles style_ = 0;
  TFontPitch pitch_ = fpDefault;
  TColor color_ = clWindowText;
  // The record of a taken-over handle (its escapement, weight and quality count) while
  // takenOver_ holds.
  LOGFONT logFont_;
  bool takenOver_ = false;
  HFONT givenHandle_ = 0;
  mutable HFONT ownHandle_ = 0;
};

} // namespace quivel::platform
