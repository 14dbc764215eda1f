/*
 * Turns millimetres into pixels and back for a label area and holds the texts its elements print.
 * Each conversion gathers its inputs afresh from the surrounding preview, the current label, the
 * printer metrics and the area's own fields, then leaves the arithmetic to the free functions on
 * DEtikKonvParams. The position helpers bypass that path and work only on a preview, from its dpi,
 * zoom and backdrop corner.
 */
#include "shapes/qxdetik.h"

#include "logbook/catalogue.h"
#include "shapes/labelformat.h"
#include "shapes/printoffset.h"
#include "shapes/qxblatt.h"
#include "shapes/shapeshooks.h"

#include <algorithm>

namespace quivel::shapes {

TqxDruckVorschau::TqxDruckVorschau(QWidget *owner) : platform::TScrollBox(owner) {}

TQxDEtik::TQxDEtik(QWidget *owner)
    : platform::TPanel(owner),
      textFelder_(static_cast<std::size_t>(TextFeldFelder * TextFeldSpalten)),
      textSpalten_(static_cast<std::size_t>(TextFeldFelder * TextFeldSpalten)) {
  // Both handlers capture this, so a copy of them must not be called after the area is destroyed.
  OnKonvPix2mm = [this](int i, bool horiz, bool forpaint, bool absolut) {
    return KonvPix2mm(i, horiz, forpaint, absolut);
  };
  OnKonvmm2Pix = [this](double e, bool horiz, bool forpaint, bool absolut) {
    return Konvmm2Pix(e, horiz, forpaint, absolut);
  };
  // Without a current label the area keeps its default paper and printer metrics; the handlers
  // above are installed all the same.
  const logbook::TLabelRec *label = logbook::AktLabel;
  if (label == nullptr)
    return;
  // WidthMM and HeightMM are still 0 here; for paper kinds 9 and 10 updateFormatPapier works out
  // the size again later.
  const FormatPapier f = FormatPapierVonLabel(*label, WidthMM, HeightMM);
  FormatPapierBreite = f.BreiteMM;
  FormatPapierHoehe = f.HoeheMM;
  blattformat_ = f.Blattformat;
  papierArt_ = f.PapierArt;
  if (!IstEMailBild(label->EMailArt)) {
    drucker_ = AktuelleDruckerMetrik();
    Papier = DruckerPapierInMM(drucker_);
  }
}

std::string &TQxDEtik::TextFeld(int feld, int spalte) {
  // Indices count from 1, and values outside the range fall on the nearest end: field 0 reads
  // field 1, field 101 reads field 100. The table lies field by field, so field 3, column 2 is
  // entry 2 * 10 + 1 = 21.
  const int f = std::clamp(feld, 1, TextFeldFelder) - 1;
  const int s = std::clamp(spalte, 1, TextFeldSpalten) - 1;
  return textFelder_[static_cast<std::size_t>(f * TextFeldSpalten + s)];
}

std::string &TQxDEtik::TextLogbuchSpalte(int logbuchSpalte, int spalte) {
  const int f = std::clamp(logbuchSpalte, 1, TextFeldFelder) - 1;
  const int s = std::clamp(spalte, 1, TextFeldSpalten) - 1;
  return textSpalten_[static_cast<std::size_t>(f * TextFeldSpalten + s)];
}

const std::string &TQxDEtik::TextLogbuchSpalte(int logbuchSpalte, int spalte) const {
  // Casting const away is harmless because the other overload only clamps and indexes.
  return const_cast<TQxDEtik *>(this)->TextLogbuchSpalte(logbuchSpalte, spalte);
}

std::vector<uint8_t> &TQxDEtik::TextFeldQuelle(int spalte) {
  return textFeldQuellen_[static_cast<std::size_t>(std::clamp(spalte, 1, TextFeldSpalten) - 1)];
}

const std::string &TQxDEtik::TextFeld(int feld, int spalte) const {
  return const_cast<TQxDEtik *>(this)->TextFeld(feld, spalte);
}

TqxDruckVorschau *TQxDEtik::Vorschau() const {
  // Looked up at every call, so a change of parent takes effect at once; a parent of another class
  // gives nil.
  return qobject_cast<TqxDruckVorschau *>(parentWidget());
}

void TQxDEtik::updateFormatPapier() {
  if (blattformat_ && (papierArt_ == 9 || papierArt_ == 10) && WidthMM > 0)
    PapierArtMM(papierArt_, WidthMM, HeightMM, FormatPapierBreite, FormatPapierHoehe);
}

DEtikKonvParams TQxDEtik::KonvParams() {
  // Must run before FormatPapierBreite and FormatPapierHoehe are copied below, and is the reason
  // this method and the conversions are not const.
  updateFormatPapier();
  DEtikKonvParams p;
  if (const TqxDruckVorschau *v = Vorschau()) {
    p.AufVorschau = true;
    p.VorschauDpiX = v->dpiX;
    p.VorschauDpiY = v->dpiY;
    p.Zoom = v->Zoom;
    p.LinkerRand = v->LinkerRand;
    p.HorizAbstand = v->HorizAbstand;
    p.ObererRand = v->ObererRand;
    p.VertAbstand = v->VertAbstand;
    // With no first area, the parameters keep their default first width and height.
    if (!v->Etiketten.empty() && v->Etiketten.front() != nullptr) {
      p.ErsteBreitePixel = v->Etiketten.front()->width();
      p.ErsteHoehePixel = v->Etiketten.front()->height();
    }
  }
  p.Massstab = Massstab;
  if (const logbook::TLabelRec *label = logbook::AktLabel) {
    p.EMailArt = label->EMailArt;
    p.EMailBildGroesse = label->EMailBildGroesse;
    p.Ausrichtung = label->Ausrichtung;
  }
  p.NeueAusrichtung = NeueAusrichtung;
  p.Drucker = drucker_;
  p.Papier = Papier;
  p.FormatPapierBreite = FormatPapierBreite;
  p.FormatPapierHoehe = FormatPapierHoehe;
  p.Zeile = Zeile;
  p.Spalte = Spalte;
  p.DruckVersatzH = DruckVersatzH;
  p.DruckVersatzV = DruckVersatzV;
  return p;
}

double TQxDEtik::KonvPix2mm(int32_t i, bool horiz, bool forpaint, bool absolut) {
  return DEtikKonvPix2mm(KonvParams(), i, horiz, forpaint, absolut);
}

int32_t TQxDEtik::Konvmm2Pix(double e, bool horiz, bool forpaint, bool absolut) {
  return DEtikKonvmm2Pix(KonvParams(), e, horiz, forpaint, absolut);
}

// ---- Position helpers ---------------------------------------------------------------------------

namespace {

// (pixels - origin) in mm at the preview's resolution and zoom; 0 without them.
double pixelToMM(int32_t pixels, int32_t origin, int32_t dpi, double zoom) {
  const double d = dpi * zoom;
  // 25.4 mm per inch, and 100 because zoom is in percent: pixel 200 with origin 8 at 96 dpi and
  // zoom 100 gives 192 * 2540 / 9600 = 50.8 mm.
  return d == 0 ? 0 : (pixels - origin) * 25.4 * 100 / d;
}

} // namespace

void TQxDEtik::CalcTopMM() {
  // Off a preview TopMM keeps its previous value.
  if (const TqxDruckVorschau *v = Vorschau())
    TopMM = pixelToMM(y(), v->Untergrund ? v->Untergrund->y() : 0, v->dpiY, v->Zoom);
}

void TQxDEtik::CalcLeftMM() {
  if (const TqxDruckVorschau *v = Vorschau())
    LeftMM = pixelToMM(x(), v->Untergrund ? v->Untergrund->x() : 0, v->dpiX, v->Zoom);
}

int32_t TQxDEtik::GetTopPixel() const {
  const TqxDruckVorschau *v = Vorschau();
  if (v == nullptr)
    return 0;
  // The inverse of CalcTopMM: 50.8 mm at 96 dpi and zoom 100 gives 192, plus an origin of 8 makes
  // 200. Only the distance is rounded; the origin is added as whole pixels.
  return RoundToInt(v->dpiY * TopMM * v->Zoom / 2540) + (v->Untergrund ? v->Untergrund->y() : 0);
}

int32_t TQxDEtik::GetLeftPixel() const {
  const TqxDruckVorschau *v = Vorschau();
  if (v == nullptr)
    return 0;
  return RoundToInt(v->dpiX * LeftMM * v->Zoom / 2540) + (v->Untergrund ? v->Untergrund->x() : 0);
}

int32_t TQxDEtik::GetHeightPixel() const {
  const TqxDruckVorschau *v = Vorschau();
  return v == nullptr ? 0 : RoundToInt(v->dpiY * HeightMM * v->Zoom / 2540);
}

int32_t TQxDEtik::GetWidthPixel() const {
  const TqxDruckVorschau *v = Vorschau();
  // Rounded apart from the position, so left plus width can differ by a pixel from the rounded
  // right edge: at 96 dpi and zoom 100, 10.2 mm twice gives 39 + 39 = 78, while 20.4 mm gives 77.
  return v == nullptr ? 0 : RoundToInt(v->dpiX * WidthMM * v->Zoom / 2540);
}

void TQxDEtik::SetDruckerMetrik(const DruckerMetrik &metrik) {
  drucker_ = metrik;
  // Kept in step with drucker_, since KonvParams hands both to the conversions.
  Papier = DruckerPapierInMM(metrik);
}

void TQxDEtik::MakeAusgabebild(int width, int height) {
  // At least one pixel each way, because a QImage with a zero side is null. The constructor leaves
  // the pixels uninitialised, hence the fill.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB888);
  image.fill(Qt::white);
  Ausgabebild = std::move(image);
}

} // namespace quivel::shapes
