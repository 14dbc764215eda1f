/*
 * Adds the dashed outline and centre hole of a disc or card to the label preview, and applies a
 * selected label's printer settings. BuildLabelVorschauCD first lets output::BuildLabelVorschau
 * size the panel, then looks up the sheet format and lays shape widgets over the panel in its
 * final pixel size. SelectLabelNodeCD reads the shared record buffer lb::AktLabel after the tree
 * selection to see whether the label was found.
 */
#include "cdedition/labelvorschaucd.h"

#include "controls/smallcontrols.h"
#include "logbook/catalogue.h"
#include "output/druckeinrichtungqv4.h"
#include "output/labelbaum.h"
#include "output/labelvorschau.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/printer.h"
#include "platform/gui/vclwidgets.h"
#include "recordstore/strings.h"
#include "shapes/cdform.h"
#include "shapes/qxdetik.h"

#include <QWidget>

#include <cmath>

namespace quivel::cdedition {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

int rnd(double v) {
  return static_cast<int>(std::nearbyint(v));
}

bool leer(const std::string &key) {
  return rs::TrimStr(key).empty();
}

platform::TShape *umrissForm(QWidget *panel, platform::TShapeType art, platform::TColor pinsel,
                             platform::TColor stift, const QRect &bounds) {
  auto *s = new platform::TShape(panel);
  s->setOwner(panel);
  s->setShape(art);
  s->Brush.setColor(pinsel);
  s->Pen.setColor(stift);
  s->Pen.setStyle(platform::psDash);
  s->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  s->show();
  return s;
}

// The panel's pixels per cm as the sizing left them.
double pixelProCm(QWidget *panel) {
  // Both scales are per millimetre, hence the 10. A panel of another class gives 0, which makes
  // the hole's diameter 0.
  if (auto *p = qobject_cast<controls::TGetLabelPanel *>(panel))
    return p->Factor * 10;
  if (auto *d = qobject_cast<shapes::TQxDEtik *>(panel))
    return d->Massstab * 10;
  return 0;
}

platform::TColor panelFarbe(QWidget *panel) {
  if (const auto *holder = dynamic_cast<const platform::ColorHolder *>(panel))
    return holder->Color();
  return platform::clWhite;
}

} // namespace

void BuildLabelVorschauCD(const std::string &etikettenformat, const std::string &kartenformat,
                          uint8_t emailArt, QWidget *panel, QWidget *container, double, double,
                          int32_t maxBreite, int32_t maxHoehe) {
  // Without a format nothing stands in for the paper.
  output::BuildLabelVorschau(etikettenformat, kartenformat, emailArt, panel, container, 0, 0,
                             maxBreite, maxHoehe);
  if (panel == nullptr || leer(etikettenformat))
    return;
  lb::TEtikettenformatRec f{};
  if (lb::Dateien.KEVA1001.F == nullptr || !output::LookupEtikettenformat(etikettenformat, f))
    return;
  // The panel's tag carries the sheet kind.
  const uint8_t art = f.BlattFormat;
  platform::setTag(panel, art);
  // The outline by sheet kind: round discs, the rounded rectangle of a card, or the half-round
  // card with its flat edges.
  const int w = panel->width();
  const int h = panel->height();
  switch (art) {
  case 0:
  case 1:
    umrissForm(panel, platform::stCircle, platform::clWhite, UmrissGrau, QRect(0, 0, w, h));
    break;
  case 2:
    umrissForm(panel, platform::stRoundRect, platform::clWhite, UmrissGrau, QRect(0, 0, w, h));
    break;
  case 3: {
    // A circle as wide as the panel, centred on its height: at 200 x 150 it starts at y = -25, and
    // the panel cuts 25 pixels off the top and the bottom.
    umrissForm(panel, platform::stCircle, platform::clWhite, UmrissGrau,
               QRect(0, (h - w) / 2, w, w));
    const int d = rnd(shapes::CDKarteHalbeKante(w, h));
    if (d > 0) {
      // Each strip is 3 pixels high but has only one row inside the panel: row h - 1 here, row 0
      // for the strip that starts at -2.
      umrissForm(panel, platform::stRectangle, platform::clWhite, KanteSilber,
                 QRect(w / 2 - d, h - 1, 2 * d, 3));
      umrissForm(panel, platform::stRectangle, platform::clWhite, KanteSilber,
                 QRect(w / 2 - d, -2, 2 * d, 3));
    }
    break;
  }
  default:
    break;
  }
  // The hole.
  const int d = rnd(f.Innendurchmesser * pixelProCm(panel));
  // Made last, so it lies above the outline and its fill in the panel's colour shows as a hole. A
  // 1.5 cm hole at 25 pixels per cm is 37.5, rounded to the even 38, and starts at x = 131 in a
  // panel 300 wide.
  platform::TShape *loch = umrissForm(panel, platform::stCircle, panelFarbe(panel), UmrissGrau,
                                      QRect((w - d) / 2, (h - d) / 2, d, d));
  loch->setTag(LochTag);
}

bool SelectLabelNodeCD(const std::string &gruppe, const std::string &name, QTreeWidget *tree) {
  output::SelectLabelNode(gruppe, name, tree);
  const lb::TLabelRec *label = lb::AktLabel;
  // The buffer counts only when it holds the wanted label. Only the record's fields are trimmed
  // here, so the arguments must come without padding.
  if (label == nullptr || name.empty() || gruppe.empty() ||
      rs::TrimStr(label->Gruppe.view()) != gruppe || rs::TrimStr(label->Name.view()) != name)
    return false;
  // The printer is changed first, since the orientation is set on the current printer.
  output::SelectLabelDruckerFuer(*label);
  platform::Printer().setOrientation(label->Querformat != 0 ? platform::poLandscape
                                                            : platform::poPortrait);
  return true;
}

} // namespace quivel::cdedition
