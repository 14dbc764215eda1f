#pragma once

// TqxTextfeld, the multi-line text element (type letter 'B'): a text element whose text may
// hold several paragraphs (CR LF between them) of up to 10000 characters, wrapped at the width
// of its box (the distance P1-P2) at spaces, commas, hyphens, full stops and semicolons, with an
// extra line spacing ("Zeilenabstand (mm)") and a horizontal alignment of every line. An empty
// paragraph takes no space.
//
// Record: the text element's record opened with 'B' (its text field holds the first 255
// characters), then the full text (Int32 L <= 10000, L bytes), Int32 15, Ausrichtung Int32 and
// Zeilenabstand double (both read only when the version is above 7). Nothing for an empty text.

#include "shapes/editorhost.h"
#include "shapes/qxlabel.h"

#include <functional>
#include <string>
#include <vector>

namespace quivel::shapekinds {

inline constexpr int32_t MaxTextfeldLaenge = 10000;

// The next line of s that fits into width pixels as textWidth measures it: the longest prefix
// ending at the end of s or at a break character; when none fits, s up to and including its
// first break character, or all of s.
std::string NextLine(const std::string &s,
                     const std::function<int32_t(const std::string &)> &textWidth, int32_t width);

// The lines of a text: its paragraphs (split at CR LF) broken by NextLine; empty paragraphs
// give no line.
std::vector<std::string>
TextfeldZeilen(const std::string &text,
               const std::function<int32_t(const std::string &)> &textWidth, int32_t width);

class TqxTextfeld : public shapes::TQxLabel {
  Q_OBJECT
public:
  // The text element's CreateAt on this class.
  TqxTextfeld(QWidget *owner, int32_t x, int32_t y);

  double Zeilenabstand = 0; // extra space between lines in mm
  int32_t Ausrichtung = 0;  // bits 0-3: 0 left, 1 centred, 2 right

  char GetTypeLetter() const override { return 'B'; }
  shapes::TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  bool ReadRecord(shapes::ShapeReader &r) override;
  // Right and bottom edge from the wrapped lines (the box grows and shrinks).
  void FitBoxToText() override;
  // In the editor a resized text block keeps its font: its lines wrap in the new box.
  bool FitsTextOnResize() override { return shapes::MaskenEditorqv4 == nullptr; }

  // The wrap width P1-P2 in mm.
  double WrapWidthMM() const;

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  void WriteFields(shapes::ShapeWriter &w) override;
};

// Registers 'B'.
void RegisterTextfeldKind();

} // namespace quivel::shapekinds
