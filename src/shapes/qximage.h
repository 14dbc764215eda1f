#pragma once

// TQxImage, the picture element of a mask (type letter 'I'): a picture file (bitmap, JPEG, icon
// or metafile) stretched into a box in millimetres, optionally turned to any angle and
// transparent, with the two print-condition lists and a link. It is a TImage, not a TQxShape,
// and offers the element interface (TQxElement) with its own operations.
//
// Geometry: unturned, the box fields LeftMM, TopMM, WidthMM, HeightMM; after the first turn
// (Rotated) the four corners P1..P4 define it and the edges are the corners' bounding box.
// Turned pictures are drawn from RotSource, a 24-bit copy of the loaded picture, through
// TStretchBitmap; an unturned metafile draws as vectors.
//
// Record (shape stream primitives, no base record of its own):
//   'I', left, top, right, bottom (reals), FileName (string), NurDruckenWenn, NichtDruckenWenn,
//   version Int32 (15), AngleStep real (version >= 12), Rotated bool and BildReserve bool and
//   P1.x .. P4.y reals (>= 13), Transparent bool (>= 14), VerknuepfungIndex Int32 (>= 15).
//
// A missing picture file keeps its stored name: the replacement artwork "Server3.ico" is only
// shown in its place (LadeBild), so that saving the label never loses the user's path.

#include "controls/smallcontrols.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/optionalhook.h"
#include "shapes/corners.h"
#include "shapes/element.h"
#include "shapes/qxshape.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace quivel::shapes {

class TMaskenEditorHost;

// While on, a picture file that a label names and that is missing is searched for with a
// question; the operator can turn it off for the rest of the program run.
inline bool BilderFragen = true;

// The name shown for a missing picture.
inline constexpr const char *ErsatzBildName = "Server3.ico";

// Our artwork for a missing picture: a small server tower, 32 x 32, drawn in code.
QImage Server3Icon();

struct ImageHooks {
  // The picture-open dialog: the chosen file (Windows-1252), or nothing when cancelled. Unset:
  // a QFileDialog with the picture formats.
  platform::OptionalHook<std::optional<std::string>()> OpenPictureDialog;
  void reset();
};
ImageHooks &imageHooks();

class TQxImage : public platform::TImage, public TQxElement {
  Q_OBJECT
public:
  // Create (owner): conversions and mouse handlers from the container, AutoSize on, Stretch
  // off. The creator loads the file and sizes the box.
  explicit TQxImage(QWidget *owner);
  ~TQxImage() override;

  QWidget *Control() override { return this; }

  // ---- Fields --------------------------------------------------------------------------------
  double AngleStep = 0; // waiting to be applied to the corners; 0 after every turn
  bool Selected = false;
  QImage RotSource;                     // 24-bit copy of the picture, made when first turned
  double LastPaintAngle = std::nan(""); // angle of the last turned screen image; none yet
  TPixelBox PixelBox;
  double TopMM = 0, LeftMM = 0, WidthMM = 0, HeightMM = 0;
  bool BoundsSuspended = false;
  std::string FileName; // String[255], as stored
  bool Loading = false;
  bool Rotated = false;
  bool BildReserve = false;
  TQxEcken Corners{};
  // Set by ReadRecord when the operator picked a new file for a missing one: the loader then
  // saves the label again.
  bool FileChanged = false;

  // ---- Element operations --------------------------------------------------------------------
  double GetLeftMM() override;
  double GetTopMM() override;
  double GetRightMM() override;
  double GetBottomMM() override;
  void SetLeftMM(double v) override;
  void SetTopMM(double v) override;
  void SetRightMM(double v) override;
  void SetBottomMM(double v) override;
  void MoveBy(int32_t dx, int32_t dy, bool notify) override;
  bool IsSelected() const override { return Selected; }
  void SetSelected(bool value) override;
  void ShowGrips(bool value) override;
  void PlaceGrips() override;
  void EvalBedingungen() override;
  bool ReadRecord(ShapeReader &r) override;
  void Draw(platform::TCanvas &canvas, int mode, int32_t x, int32_t y) override;
  void Print() override;

  // ---- The picture's own operations ---------------------------------------------------------
  virtual void CreateGrips();
  // Turns by phi radians (positive clockwise on the screen); turns Transparent on.
  void RotateBy(double phi) override;
  // A copy (not linked); without flag 10 pixels right of and below the source.
  TQxImage *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  void MoveToParent(QWidget *newParent) override;
  // Pictures are never mirrored.
  void Mirror(bool horizontal) override { (void)horizontal; }
  void ApplyRotation();
  void ApplyPixelBounds();
  void FreeGrips();
  void ImageDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                     bool &Accept);
  void ImageEndDrag(QObject *Sender, QObject *Target, int X, int Y);

  // Loads the picture named by FileName (after ReadRecord or a chosen file). A missing file
  // shows the replacement artwork and keeps FileName; a file that cannot be decoded leaves
  // the picture empty and reports once per file.
  void LadeBild();
  // The loaded picture (the drawing source of an unturned picture).
  const platform::TGraphic &Bild() const { return bild_; }
  void SetBild(const platform::TGraphic &graphic);

  // The screen angle of the top edge in radians (clockwise), 0 while unturned.
  double TopEdgeAngle() const;

protected:
  void Paint() override;
  void WriteFields(ShapeWriter &w) override;

private:
  TMaskenEditorHost *editor() const;
  void setPixelBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  void calcHorzPixels();
  void calcVertPixels();
  void ensureRotSource();
  // The turned picture rendered into a w x h bitmap on the background colour.
  QImage turned(int w, int h, platform::TColor background);
  void renderBox(platform::TCanvas &canvas, bool forPaint);
  void askForMissingFile();

  platform::TGraphic bild_;
};

// The label store's step after a picture record was read: loads the picture named in it (the
// replacement artwork in place of a missing file, the stored name kept). True when the operator
// picked a new file for a missing one, so that the label is saved again. Nothing for elements
// that are not pictures.
bool LadeBildNachLesen(TQxElement *element);

// Registers 'I'.
void RegisterImageKind();

} // namespace quivel::shapes
