#pragma once

// The label area TQxDEtik: a panel that stands for one printed page (or one card, or one
// e-mail picture) in the print run, the print preview, the template previews and the
// print-time text prompt, and the print preview's scroll box TqxDruckVorschau on which areas
// lie. The area converts millimetres to pixels for its elements: on the preview's screen, on
// the printer (aligned on the paper as the label says) or into an e-mail picture.

#include "controls/smallcontrols.h"
#include "platform/gui/scrollbox.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/konvert.h"

#include <QImage>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quivel::shapes {

class TQxPuli;
class TQxDEtik;

// The texts of the logbook fields 1-100 for the QSO columns 1-10 of the label being printed.
inline constexpr int TextFeldFelder = 100;
inline constexpr int TextFeldSpalten = 10;

class TqxDruckVorschau : public platform::TScrollBox {
  Q_OBJECT
public:
  explicit TqxDruckVorschau(QWidget *owner = nullptr);

  TQxPuli *Untergrund = nullptr; // its top-left corner is the preview's origin
  double Zoom = 100;             // percent
  int32_t dpiX = 0, dpiY = 0;    // screen pixels per inch
  int32_t Reserve = 0;           // used by the preview window
  // The sheet geometry of the current label-sheet format, in cm.
  double LinkerRand = 0, HorizAbstand = 0, ObererRand = 0, VertAbstand = 0;
  // The areas of the preview (owned by the preview window).
  std::vector<TQxDEtik *> Etiketten;
};

class TQxDEtik : public platform::TPanel {
  Q_OBJECT
public:
  // Takes the paper of AktLabel's format and, unless the label is an e-mail picture, the
  // printer's metrics.
  explicit TQxDEtik(QWidget *owner = nullptr);

  controls::TqxKonvPix2mmFunc OnKonvPix2mm;
  controls::TqxKonvmm2PixFunc OnKonvmm2Pix;
  double TopMM = 0, LeftMM = 0, WidthMM = 0, HeightMM = 0;
  int32_t Seite = 0;
  int32_t Zeile = 1, Spalte = 1; // the label cell of the elements being converted
  double Massstab = 0;           // pixels per mm off a preview
  // The output picture of an e-mail (24 bit); when set, elements print into it.
  std::optional<QImage> Ausgabebild;
  bool NeueAusrichtung = false;
  double FormatPapierHoehe = 0, FormatPapierBreite = 0;
  DruckerPapierMM Papier; // the printer's paper, printable area and margins in mm

  // TextFeldTabelle [field 1-100][column 1-10]; empty at creation.
  std::string &TextFeld(int feld, int spalte);
  const std::string &TextFeld(int feld, int spalte) const;
  // The same for the logbook's own columns 1-100 (as a label's placeholder reads them without a
  // mask), for the e-mail text's placeholders that name a column.
  std::string &TextLogbuchSpalte(int logbuchSpalte, int spalte);
  const std::string &TextLogbuchSpalte(int logbuchSpalte, int spalte) const;
  // What column 1-10 of the table was last filled from, as its filler recorded it (empty: not
  // filled yet); a filler that finds the same source again may leave the column as it is.
  std::vector<uint8_t> &TextFeldQuelle(int spalte);

  // The conversions (installed as OnKonvPix2mm / OnKonvmm2Pix).
  double KonvPix2mm(int32_t i, bool horiz, bool forpaint, bool absolut);
  int32_t Konvmm2Pix(double e, bool horiz, bool forpaint, bool absolut);
  DEtikKonvParams KonvParams();

  // The preview the area lies on, or nil.
  TqxDruckVorschau *Vorschau() const;

  // Position helpers on a preview (nothing, or 0, elsewhere).
  void CalcTopMM();
  void CalcLeftMM();
  int32_t GetTopPixel() const;
  int32_t GetLeftPixel() const;
  int32_t GetHeightPixel() const;
  int32_t GetWidthPixel() const;

  // The printer the area prints for: its device values and its paper in mm (the print run
  // sets the target's before it draws a page at the target's resolution).
  void SetDruckerMetrik(const DruckerMetrik &metrik);
  const DruckerMetrik &Drucker() const { return drucker_; }

  // Makes the output picture: 24 bit, white.
  void MakeAusgabebild(int width, int height);

  // The sheet format's paper kind when the label has one (kinds 9 and 10 follow the area's
  // size once it is set).
  bool Blattformat() const { return blattformat_; }
  uint8_t PapierArt() const { return papierArt_; }

private:
  // Paper kinds 9 and 10 take the area's own size once the creator has set it.
  void updateFormatPapier();

  std::vector<std::string> textFelder_;
  std::vector<std::string> textSpalten_;
  std::array<std::vector<uint8_t>, TextFeldSpalten> textFeldQuellen_;
  bool blattformat_ = false;
  uint8_t papierArt_ = 0;
  DruckerMetrik drucker_; // taken at creation (not for e-mail pictures)
};

} // namespace quivel::shapes
