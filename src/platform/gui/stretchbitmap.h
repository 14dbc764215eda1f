#pragma once

// TStretchBitmap maps a rectangle of a 24-bit source bitmap onto a parallelogram of a 24-bit
// target bitmap, pixel by pixel, with integer stepping only. It turns printed pages by 90
// degrees and rotated pictures by any angle.
//
// Both bitmaps are QImage::Format_RGB888 and belong to the caller. A plane is three points:
// P0 receives the source's top-left pixel, P1 ends the first edge (along the source rows), P2
// the second edge (along the source columns). The source plane must be axis-parallel.
//
// The mapping steps both target edges with accumulator tables built once per call and
// addresses rows through row tables, so no pixel needs a multiplication or floating point.
// Indexes stay bounded by construction: the tables are checked against both bitmaps once,
// before the first pixel, and the pixel loops then run without checks (a level/upright target
// plane, as for quarter turns, in cache-sized tiles). Only when a table would lead outside the
// source, or the target is smaller than the plane's box, is every pixel checked as it is
// reached: the mapping then stops at the first source index outside, with that position in
// FehlerSpalte / FehlerZeile and a beep.

#include "platform/gui/colors.h"
#include "platform/optionalhook.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace quivel::platform {

#pragma pack(push, 1)
struct TStretchPlane {
  uint8_t Frei = 0; // 0: the plane must be axis-parallel
  int32_t P0x = 0, P0y = 0;
  int32_t P1x = 0, P1y = 0;
  int32_t P2x = 0, P2y = 0;
};
#pragma pack(pop)
static_assert(sizeof(TStretchPlane) == 25);

// Failed checks show one of these texts.
inline constexpr const char *StretchNoSource = "No source bitmap.";
inline constexpr const char *StretchNoTarget = "No target bitmap.";
inline constexpr const char *StretchSameBitmap = "Source and Target bitmaps cannot be the same.";
inline constexpr const char *StretchNot24Bit = "Both bitmaps must be 24bit.";
inline constexpr const char *StretchNotOrthogonal = "Othogonal plane not properly set.";
inline constexpr const char *StretchSourceOutside = "Source plane out of bitmap bounds.";
// Our own guard: a target parallelogram whose bounding box exceeds MaxStretchPixels.
inline constexpr const char *StretchTargetTooLarge = "Target bitmap too large.";

// The largest target TStretchBitmap makes (64 megapixels, about 192 MB at 24 bit).
inline constexpr int64_t MaxStretchPixels = int64_t{64} * 1024 * 1024;

// How the mapping reports: a message box with one OK button, and a beep. Tests replace them;
// unset, a message box runs through execModal and the beep is QApplication::beep.
struct StretchHooks {
  // Shows a failure's text; empty: an error box runs through execModal.
  OptionalHook<void(const std::string &text)> message;
  // Sounds the bell; empty: QApplication::beep.
  OptionalHook<void()> beep;
  void reset();
};
StretchHooks &stretchHooks();

class TStretchBitmap {
public:
  // Defaults: ZielAnpassen on, white background, source plane Frei 0, target plane Frei 1.
  TStretchBitmap();

  QImage *Quelle = nullptr; // source, not owned
  QImage *Ziel = nullptr;   // target, not owned
  bool ZielAnpassen = true; // size the target to the target plane's bounding box
  TColor Hintergrund = clWhite;
  TStretchPlane QuellEbene;
  TStretchPlane ZielEbene;
  int32_t FehlerSpalte = 0, FehlerZeile = 0;

  // Checks, prepares and maps; true on success. A failed check shows its message and leaves
  // the target unchanged.
  bool Execute();
  // Builds both planes for a turn of the whole source by angle degrees (positive turns
  // counter-clockwise on the screen) and runs Execute (the result is not passed on).
  void Rotate(float angle);

private:
  bool fail(const char *text);
};

} // namespace quivel::platform
