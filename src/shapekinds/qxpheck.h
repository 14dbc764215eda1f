#pragma once

// TQxPHEcke, the eight text-size grips of a placeholder: small circles at the corners and side
// middles of the rectangle its text takes inside the box (placed by the text's alignment).
// Dragged, a grip changes the font size and character width, not the box: the dragged side of
// the text rectangle moves while the side fixed by the alignment stays, and "mit Text
// ausfüllen" goes off. A turned box shows none of them. They follow the common grip protocol.

#include "shapes/qxgrips.h"

namespace quivel::shapekinds {

class TQxPlatzhalter;

class TQxPHEcke : public shapes::TQxGrip {
  Q_OBJECT
public:
  // nr 1-4 the corners (top-left, top-right, bottom-right, bottom-left), 5-8 the side
  // middles (top, right, bottom, left).
  TQxPHEcke(TQxPlatzhalter *owner, int nr);

  Art GripArt() const override { return Art::Platzhalter; }
  void Place() override;
  void DragTo(int x, int y) override;

protected:
  void PrepareDrag() override;
  std::vector<double> OwnerState() const override;

private:
  TQxPlatzhalter *platzhalter() const;
};

// Makes every new placeholder on the sheet create its eight grips.
void RegisterPHEcke();

} // namespace quivel::shapekinds
