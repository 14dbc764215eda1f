#include "shapes/qxblatt.h"

#include "shapes/printoffset.h"
#include "shapes/shapeshooks.h"

#include <QGuiApplication>
#include <QScreen>

namespace quivel::shapes {

TQxPuli::TQxPuli(QWidget *parent) : platform::TShape(parent) {}

TQxEtik::TQxEtik(QWidget *parent) : platform::TShape(parent) {}

TQxBlatt::TQxBlatt(QWidget *parent) : platform::TScrollBox(parent) {
  OnKonvPix2mm = [this](int i, bool horiz, bool forpaint, bool absolut) {
    return KonvPix2mm(i, horiz, forpaint, absolut);
  };
  OnKonvmm2Pix = [this](double e, bool horiz, bool forpaint, bool absolut) {
    return Konvmm2Pix(e, horiz, forpaint, absolut);
  };
}

BlattKonvParams TQxBlatt::KonvParams() const {
  BlattKonvParams p;
  if (Umriss) {
    p.UmrissLeft = Umriss->Left();
    p.UmrissTop = Umriss->Top();
    p.Papier = Umriss->Papier;
    p.FormatPapierBreite = Umriss->FormatPapierBreite;
    p.FormatPapierHoehe = Umriss->FormatPapierHoehe;
  }
  p.dpiX = dpiX;
  p.dpiY = dpiY;
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    p.BildschirmDpiX = static_cast<int32_t>(screen->logicalDotsPerInchX());
    p.BildschirmDpiY = static_cast<int32_t>(screen->logicalDotsPerInchY());
  }
  p.Zoom = Zoom;
  p.HorizZentriert = HorizZentriert;
  p.Rechtsbuendig = Rechtsbuendig;
  p.VertZentriert = VertZentriert;
  p.Unten = Unten;
  p.DruckVersatzH = DruckVersatzH;
  p.DruckVersatzV = DruckVersatzV;
  return p;
}

double TQxBlatt::KonvPix2mm(int32_t i, bool horiz, bool forpaint, bool absolut) const {
  BlattKonvParams p = KonvParams();
  if (!forpaint)
    p.Drucker = AktuelleDruckerMetrik();
  return BlattKonvPix2mm(p, i, horiz, forpaint, absolut);
}

int32_t TQxBlatt::Konvmm2Pix(double e, bool horiz, bool forpaint, bool absolut) const {
  BlattKonvParams p = KonvParams();
  if (!forpaint)
    p.Drucker = AktuelleDruckerMetrik();
  return BlattKonvmm2Pix(p, e, horiz, forpaint, absolut);
}

} // namespace quivel::shapes
