#pragma once

// TQxPlatzhalter, the placeholder of a mask (type letter 'H'): a text element whose caption is
// the value of one logbook field (or one own-station datum) of the QSO being printed. In the
// editor it shows the field's caption inside a blue outline; on a print surface (a TQxDEtik or
// the preview panel "LabelblattVorschau") it shows the value.
//
// It adds to the text element: the field index and output mask, the alignment of the text in a
// fixed box, "mit Text ausfüllen" (the box follows the text), its own QSO number within the
// label (DatensatzNr: 0 and 1 both mean the first; set to 0 once filled), the filling logic
// with its corrections for the "ZENTRELLA3"/"ZENTRELLA4" logbooks and, when a label is read
// onto a label area, the question which part of a two-callsign caption to print.
//
// Record (after the text element's record, which ends with the base record):
//   Ausrichtung Int32, Format string, FeldIndex Int32, version Int32 (15),
//   MitTextAusfuellen bool (version > 2), DatensatzNr Int32 (> 2),
//   SlashedZero a second time bool (> 4).
// Nothing at all is written for an empty caption.
//
// Grips: the eight text-size grips TQxPHEcke belong to the editing sheet's grips; they are
// TQxGrip's created through PHEckeFactory and use only this class's public members
// (HorizAusrichtung, VertAusrichtung, IstBoxGedreht, MitTextAusfuellen, CharWidthMM,
// FontSizeMM, Corners, GetTextExtent).

#include "platform/optionalhook.h"
#include "shapes/qxlabel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quivel::shapekinds {

class TQxPlatzhalter;

// Alignment bits of Ausrichtung: bits 0-3 horizontal, bits 4-7 vertical.
inline constexpr int32_t AusrichtungLinks = 0, AusrichtungZentriert = 1, AusrichtungRechts = 2;
inline constexpr int32_t AusrichtungOben = 0, AusrichtungMitte = 1, AusrichtungUnten = 2;

// True when the mask is one of the own-station tokens ("__QSLManager__", "__EigCALL__" ...),
// whose values come from the settings instead of a field.
bool IstEigenerPlatzhalter(std::string_view format);

struct PlatzhalterHooks {
  // Asks a yes/no question (Windows-1252 text) with yes as the default; true for yes. Empty:
  // AskJaNein with empty caption and headline. A print run without anyone at the screen
  // (server mode) fills it with the default answer for the run's duration.
  platform::OptionalHook<bool(const std::string &text)> FrageJaNein;
  // Creates placeholder grip number nr (1-8) owned by the placeholder.
  std::function<void(TQxPlatzhalter &owner, int nr)> PHEckeFactory;

  void reset() { *this = PlatzhalterHooks(); }
};
PlatzhalterHooks &platzhalterHooks();

class TQxPlatzhalter : public shapes::TQxLabel {
  Q_OBJECT
public:
  // CreateAt: the text element's construction, then the drag-over handler PlatzDragOver. X = Y
  // = NoPosition leaves an empty element for ReadRecord.
  TQxPlatzhalter(QWidget *owner, int32_t x, int32_t y);

  // ---- Fields, in stored order -------------------------------------------------------------
  int32_t Ausrichtung = 0; // bits 0-3 horizontal, 4-7 vertical
  std::string Format;      // output mask or own-station token (ShortString)
  int32_t FeldIndex = 0;
  bool MitTextAusfuellen = false;
  int32_t DatensatzNr = 0;
  // Filled with sample values by the template loader: no editor outline; neither stored nor
  // copied.
  bool IstBeispiel = false;

  // ---- What the grips and the editor read ---------------------------------------------------
  int32_t HorizAusrichtung() const { return Ausrichtung & 0x0F; }
  int32_t VertAusrichtung() const { return (Ausrichtung >> 4) & 0x0F; }
  // The box is not upright: P1 and P4 differ in x or P1 and P2 in y (the grips hide then).
  bool IstBoxGedreht() const;

  // ---- Overridden operations ---------------------------------------------------------------
  void CreateGrips() override;
  // A turn by any angle other than 0 switches to "mit Text ausfüllen" and alignment 0.
  void RotateBy(double angle) override;
  // Copies alignment, mask, field index, MitTextAusfuellen and Tag; DatensatzNr stays 0.
  shapes::TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void PlaceGrips() override;
  void ShowGrips(bool value) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  bool ReadRecord(shapes::ShapeReader &r) override;
  char GetTypeLetter() const override { return 'H'; }
  // With MitTextAusfuellen the box follows the text; without it the box only grows.
  void FitBoxToText() override;
  // The text element's fitting, only with MitTextAusfuellen.
  void FitTextToBox() override;

  // ---- Own operations -------------------------------------------------------------------------
  // Fills the caption for the current QSO when DatensatzNr = nr on a print surface, then sets
  // DatensatzNr to 0 (later calls for other numbers leave it alone).
  void FillFromQSO(int32_t nr);
  void PlatzDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                     bool &Accept);
  // The first line of s that fits the element's width (measured on its own canvas at screen
  // size); the break character (blank , - . ;) stays at the line's end. With
  // MitTextAusfuellen, s itself.
  std::string BreakLine(const std::string &s);

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  // Filled with sample values, it shows no marker dots either.
  bool ShowsMarkerDots() const override { return !IstBeispiel; }
  void WriteFields(shapes::ShapeWriter &w) override;

private:
  // The caption for the current QSO from FeldIndex and Format.
  std::string FeldText(int32_t feld, std::string_view mask) const;
  // Fields 1-100 of the current QSO into column spalte of the label area's table.
  void FillTextFeldTabelle(int spalte);
  // The corrections for the "ZENTRELLA3"/"ZENTRELLA4" logbooks.
  void KorrigiereGeschwisterLogbuch();
  // The question which part of a caption with two or more callsigns to print.
  void FrageZweiRufzeichen();
};

// Fields 1-100 of the current QSO of the print list into column spalte (1-10, its DS number) of
// the label area's table of QSO values, and the logbook's columns beside them: what an e-mail's
// text and table block read. The placeholders of a label fill it as they fill themselves; a
// label without any (a text-only e-mail label) has it filled by the print run.
void FillTextFeldTabelle(shapes::TQxDEtik &area, int spalte);

// Registers 'H'.
void RegisterPlatzhalterKind();

} // namespace quivel::shapekinds
