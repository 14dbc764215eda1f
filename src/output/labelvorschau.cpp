/*
 * Works out how large a label, card or sheet appears on screen, draws sheets and cards as pictures
 * and keeps rendered label thumbnails. A format key or e-mail kind becomes a size in centimetres,
 * which is divided into the widget or picture at hand to give one scale in pixels per centimetre;
 * bounds are rounded only after scaling. The drawing routines lay out the positions at that scale
 * and, if thumbnails are wanted, make a QSO current before rendering the current label for it.
 * That rendering runs through a hook that must be installed first, and it works on shared state:
 * the current label and the label file's record buffer.
 */
#include "output/labelvorschau.h"

#include "controls/edition.h"
#include "controls/mainwindowparts.h"
#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "output/etikettenformat.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/screen.h"
#include "platform/hookregistry.h"
#include "recordstore/strings.h"
#include "shapes/cdform.h"
#include "shapes/labelhooks.h"
#include "shapes/qxdetik.h"
#include "text/texthelpers.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int rnd(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// Emptiness is judged after trimming, so a key field holding nothing but blanks counts as not set
// and the next paper source gets its turn.
bool leer(const std::string &key) {
  return rs::TrimStr(key).empty();
}

// Rec must be the record type of both files, because its full size is copied out of the file's
// buffer. A hit leaves that file's buffer on the record found.
template <typename Rec>
bool lookup(const std::string &key, lb::DateiEintrag &standard, lb::DateiEintrag &eigene,
            Rec &out) {
  // The comparison is case-sensitive and looks at the first six characters only; a shorter key
  // simply does not match and goes to the standard file.
  lb::DateiEintrag &e = key.compare(0, 6, "Eigene") == 0 ? eigene : standard;
  if (e.F == nullptr)
    return false;
  e.F->SearchRecord(1, text::PadStr(key, 30));
  // The error class is global and tells of the last file operation, so it is read straight after
  // the search, before another file call can replace it.
  if (rs::IfdErrorClass != 0)
    return false;
  std::memcpy(static_cast<void *>(&out), e.F->Buffer, sizeof(Rec));
  return true;
}

constexpr platform::TColor kGrau = 0x808080;
constexpr platform::TColor kWeiss = 0xFFFFFF;

} // namespace

// The height comes first here, whereas VorschauPapier and BlattPapierGroesse take the width first.
// Kinds other than 1 to 3 leave both values untouched.
bool EMailGroesse(uint8_t emailArt, double &hoehe, double &breite) {
  if (emailArt == 3) {
    hoehe = 9;
    breite = 28;
    return true;
  }
  if (emailArt == 1 || emailArt == 2) {
    hoehe = 9;
    breite = 14;
    return true;
  }
  return false;
}

bool LookupEtikettenformat(const std::string &key, lb::TEtikettenformatRec &format) {
  return lookup(key, lb::Dateien.KEVA1001, lb::Dateien.KEVA1EE1, format);
}

bool LookupKartenformat(const std::string &key, lb::TKartenformatRec &format) {
  return lookup(key, lb::Dateien.KEVA1002, lb::Dateien.KEVA1EE2, format);
}

bool VorschauPapier(const lb::TEtikettenformatRec &f, double &breite, double &hoehe) {
  if (controls::IsCDEdition()) {
    // The paper byte holds the CD kind there; CD sheets are A4.
    breite = 21.0;
    hoehe = 29.7;
    return true;
  }
  // The pitch is never less than the label's own width, so a format with no pitch, or one that is
  // too small, still puts its columns side by side.
  const double pitch = std::max(double{f.HorizAbstand}, double{f.Breite});
  // Continuous paper has no height of its own, so a piece of A4 length stands for it. A stored
  // paper width wins over one derived from the columns; with a single column the pitch plays no
  // part. Two columns at pitch 10 with margin 1 give 10 x 2 + 2 = 22.
  if (f.BlattFormat == 9) {
    hoehe = 29.7;
    if (f.EndlosBreite != 0)
      breite = f.EndlosBreite;
    else if (f.AnzZeile == 0)
      breite = f.Breite;
    else if (f.AnzZeile == 1)
      breite = f.Breite + 2 * f.LinkerRand;
    else
      breite = pitch * f.AnzZeile + 2 * f.LinkerRand;
    return true;
  }
  return BlattPapierGroesse(f.BlattFormat, f.EndlosBreite, f.Breite, f.Hoehe, breite, hoehe);
}

bool LabelVorschauGeometrieBerechnen(const std::string &etikettenformat,
                                     const std::string &kartenformat, uint8_t emailArt,
                                     QSize container, double hoeheCm, double breiteCm,
                                     int32_t maxBreite, int32_t maxHoehe,
                                     LabelVorschauGeometrie &g) {
  double H = 0;
  double W = 0;
  if (!leer(etikettenformat)) {
    lb::TEtikettenformatRec f{};
    // A key that is set but not found ends the calculation; it does not fall through to the card
    // key or the e-mail kind.
    if (!LookupEtikettenformat(etikettenformat, f))
      return false;
    H = f.Hoehe;
    W = f.Breite;
  } else if (!leer(kartenformat)) {
    lb::TKartenformatRec k{};
    if (!LookupKartenformat(kartenformat, k))
      return false;
    H = k.Hoehe;
    W = k.Breite;
  } else if (!EMailGroesse(emailArt, H, W)) {
    // The caller's own size counts for kind 0 only, so an unknown kind yields no geometry even
    // when a size is passed.
    if (emailArt != 0 || !(hoeheCm > 0))
      return false;
    H = hoeheCm;
    W = breiteCm;
  }
  // Written as a negated comparison so that a NaN is turned away along with zero and negative
  // sizes, before anything is divided by them.
  if (!(H > 0) || !(W > 0))
    return false;

  const bool neu = controls::NeueOberflaeche;
  // maxBreite alone switches this on; maxHoehe is read only inside. The container is then derived
  // from the label, and the size passed in is dropped. f starts at 1, so the label is shrunk to
  // the limits but not enlarged. With the new surface, 96 pixels per inch, a 10 x 5 label and
  // limits 480 x 300, the natural size is 960 x 480, f is 0.5 and the container 480 x 240.
  if (maxBreite > 0) {
    const double ppi = platform::screenMetrics().PixelsPerInch;
    const double rand = neu ? 1.0 : 0.95;
    const double natH = H / rand * ppi;
    const double natW = W / rand * ppi;
    double f = 1;
    if (natW > maxBreite)
      f = maxBreite / natW;
    if (maxHoehe / natH < f)
      f = maxHoehe / natH;
    container = QSize(rnd(W * f * ppi), rnd(H * f * ppi));
  }
  // The tighter direction decides, which keeps the proportions. The old surface uses only 95 % of
  // the container, leaving a margin round the panel. A 10 x 5 label in 480 x 240 gets 48 pixels
  // per cm on the new surface, hence a faktor of 4.8.
  const double s =
      neu ? std::min(container.height() / H, container.width() / W)
          : std::min(container.height() * 95 / (H * 100), container.width() * 95 / (W * 100));
  const int ph = rnd(H * s);
  const int pw = rnd(W * s);
  g.container = container;
  g.panel = QRect(container.width() / 2 - pw / 2, container.height() / 2 - ph / 2, pw, ph);
  g.faktor = s / 10;
  // The bar is 1 % of the panel's width and sits on its middle: a panel 600 wide has it at x 297,
  // 6 wide. A sheet or card key takes precedence over the e-mail kind, so either one suppresses
  // the bar.
  g.balken = emailArt == 3 && leer(etikettenformat) && leer(kartenformat)
                 ? QRect(rnd(pw / 2.0 - pw / 200.0), 0, rnd(pw * 2 / 200.0), ph)
                 : QRect();
  return true;
}

void BuildLabelVorschau(const std::string &etikettenformat, const std::string &kartenformat,
                        uint8_t emailArt, QWidget *panel, QWidget *container, double hoeheCm,
                        double breiteCm, int32_t maxBreite, int32_t maxHoehe) {
  if (panel == nullptr || container == nullptr)
    return;
  auto *getPanel = qobject_cast<controls::TGetLabelPanel *>(panel);
  if (getPanel != nullptr) {
    // Only direct children are listed, since deleting a widget deletes its own children too; a
    // full listing would hold pointers already freed. This runs before the checks below, so the
    // panel ends up empty even when no size results.
    for (QWidget *child : getPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
      delete child;
  }
  if (lb::Dateien.KEVA1001.F == nullptr)
    return;
  LabelVorschauGeometrie g;
  if (!LabelVorschauGeometrieBerechnen(etikettenformat, kartenformat, emailArt, container->size(),
                                       hoeheCm, breiteCm, maxBreite, maxHoehe, g))
    return;
  // The geometry was computed for this new container size, so the panel would sit off centre if
  // the container kept its old one.
  if (maxBreite > 0)
    container->resize(g.container);
  panel->setGeometry(g.panel);
  // Elements are scaled by this factor, so it has to match the bounds just set. A widget of
  // neither type gets its bounds only.
  if (getPanel != nullptr)
    getPanel->Factor = g.faktor;
  else if (auto *etik = qobject_cast<shapes::TQxDEtik *>(panel))
    etik->Massstab = g.faktor;
  if (g.balken.width() > 0) {
    // The panel owns the bar, so a TGetLabelPanel frees it with its other children on the next
    // call. A child added to a panel already visible stays hidden until it is shown explicitly.
    auto *bar = new platform::TShape(panel);
    bar->setShape(platform::stRectangle);
    bar->Brush.setColor(kGrau);
    bar->Pen.setColor(kGrau);
    bar->setGeometry(g.balken);
    bar->show();
  }
}

void SizeKartenBox(const std::string &kartenformat, QWidget *box, QWidget *backdrop) {
  if (lb::Dateien.KEVA1002.F == nullptr)
    return;
  lb::TKartenformatRec k{};
  // On a missing format or a size of zero the box keeps its former bounds.
  if (!LookupKartenformat(kartenformat, k) || !(k.Hoehe > 0) || !(k.Breite > 0))
    return;
  // A 15 x 10 card on a 400 x 300 backdrop: the height allows 27 pixels per cm, the width 24, so
  // the box becomes 360 x 240 at x 20, y 15.
  const double s = std::min(backdrop->height() * 90 / (k.Hoehe * 100),
                            backdrop->width() * 90 / (k.Breite * 100));
  const int h = rnd(k.Hoehe * s);
  const int w = rnd(k.Breite * s);
  box->setGeometry(backdrop->width() / 2 - w / 2, rnd(backdrop->height() * 0.05), w, h);
}

void SizeKartenVorschau(const std::string &kartenformat, uint8_t emailArt, QWidget *box,
                        QWidget *frame, QWidget *backdrop) {
  // The card format file has to be open for e-mail labels too, although their size does not come
  // from it.
  if (lb::Dateien.KEVA1002.F == nullptr)
    return;
  double H = 0;
  double W = 0;
  if (!leer(kartenformat)) {
    lb::TKartenformatRec k{};
    if (!LookupKartenformat(kartenformat, k))
      return;
    H = k.Hoehe;
    W = k.Breite;
  } else if (!EMailGroesse(emailArt, H, W)) {
    return;
  }
  if (!(H > 0) || !(W > 0))
    return;
  const double s = std::min(backdrop->height() / H, backdrop->width() / W);
  const int h = rnd(H * s);
  const int w = rnd(W * s);
  // The frame is centred across but starts at the top edge. The box is placed at 0, 0 because its
  // position counts from its parent, not from the backdrop.
  frame->setGeometry(backdrop->width() / 2 - w / 2, 0, w, h);
  box->setGeometry(0, 0, w, h);
}

namespace {

// The shared part of the two sheet-box sizings; false when nothing is sized.
bool sizeBlatt(const std::string &etikettenformat, QWidget *frame, QWidget *backdrop, int &bw,
               int &bh) {
  // The colour is set ahead of the checks, so the frame has it even when no sheet size is found.
  if (auto *p = qobject_cast<platform::TPanel *>(frame))
    p->setColor(0x02D0F0FF);
  if (lb::Dateien.KEVA1001.F == nullptr)
    return false;
  lb::TEtikettenformatRec f{};
  double pw = 0;
  double ph = 0;
  if (!LookupEtikettenformat(etikettenformat, f) || !VorschauPapier(f, pw, ph) || !(pw > 0) ||
      !(ph > 0))
    return false;
  const double s =
      std::min(backdrop->height() * 90 / (ph * 100), backdrop->width() * 90 / (pw * 100));
  bw = rnd(pw * s);
  bh = rnd(ph * s);
  // The frame is two pixels larger than the sheet each way, while bw and bh return the sheet
  // itself. A4 on a 400 x 330 backdrop gives 10 pixels per cm, a sheet of 210 x 297 and a frame of
  // 212 x 299.
  frame->setGeometry(backdrop->width() / 2 - (bw + 2) / 2, rnd(backdrop->height() * 0.05), bw + 2,
                     bh + 2);
  return true;
}

} // namespace

void SizeEtikettenblattBox(const std::string &etikettenformat, QWidget *box, QWidget *frame,
                           QWidget *backdrop) {
  int bw = 0;
  int bh = 0;
  if (!sizeBlatt(etikettenformat, frame, backdrop, bw, bh))
    return;
  box->setGeometry(box->x(), box->y(), bw, bh);
  // Setting equal bounds causes no repaint, so one is requested for the case where another format
  // has the same size.
  box->update();
}

void SizeEtikettenVorschau(const std::string &etikettenformat, QWidget *box, QWidget *frame,
                           QWidget *backdrop) {
  int bw = 0;
  int bh = 0;
  if (sizeBlatt(etikettenformat, frame, backdrop, bw, bh))
    box->setGeometry(0, 0, bw, bh);
}

// "Text [AB12]" gives "AB12". The last character is dropped whatever it is, and a text ending in
// its first "[" gives an empty key.
std::string QSOKeyAusEintrag(const std::string &eintrag) {
  const std::size_t open = eintrag.find('[');
  const std::string rest = open == std::string::npos ? eintrag : eintrag.substr(open + 1);
  return rest.empty() ? rest : rest.substr(0, rest.size() - 1);
}

namespace {

// The selection copy of the logbook is open while thumbnails are found in it.
class AuswahlOffen {
public:
  // offen_ records whether this object opened the set, so the destructor closes only then. Copying
  // is ruled out because two owners would close it twice.
  explicit AuswahlOffen(bool noetig) : offen_(noetig && lb::OpenLogbuch(2, lb::lsAuswahl)) {}
  ~AuswahlOffen() {
    if (offen_)
      lb::CloseLogbuch(2, lb::lsAuswahl);
  }
  AuswahlOffen(const AuswahlOffen &) = delete;
  AuswahlOffen &operator=(const AuswahlOffen &) = delete;

private:
  bool offen_;
};

// The fallback searches the selection copy, so an AuswahlOffen must be alive in the caller
// whenever findQSO is unset.
bool findeQSO(const SchemaDaumen &q, const std::string &key) {
  if (q.findQSO)
    return q.findQSO(key);
  return lb::FindQSOByKey(2, lb::lsAuswahl, key);
}

// Has to follow a successful findeQSO, since the picture shows whichever QSO is current. A null
// image means that no thumbnail is drawn.
QImage rendere(const SchemaDaumen &q, QSize size) {
  if (q.render)
    return q.render(size);
  if (vorschauHooks().RenderLabelBitmap && lb::AktLabel != nullptr)
    return vorschauHooks().RenderLabelBitmap(*lb::AktLabel, size);
  return QImage();
}

// One label position of a CD sheet schematic: the label by its CD kind, then its hole in the
// given colour. (x, y) is the label's top-left corner in cm, s pixels per cm.
void PaintCDPosition(platform::TCanvas &c, const lb::TEtikettenformatRec &f, double x, double y,
                     double s, platform::TColor lochFarbe) {
  // Both corners are rounded from their centimetre values instead of adding a rounded width to a
  // rounded start, so rounding errors do not add up across the sheet.
  const int x1 = rnd(x * s);
  const int y1 = rnd(y * s);
  const int x2 = rnd((x + f.Breite) * s);
  const int y2 = rnd((y + f.Hoehe) * s);
  // With a CD edition BlattFormat holds the CD kind, not a paper index. An unknown kind gets no
  // outline, only its hole.
  switch (f.BlattFormat) {
  case 0:
  case 1:
    c.Ellipse(x1, y1, x2, y2);
    break;
  case 2:
    c.RoundRect(x1, y1, x2, y2, 3, 3);
    break;
  case 3:
    shapes::DrawCDKarteRund(c, x1, y1, f.Breite * s, f.Hoehe * s);
    break;
  default:
    break;
  }
  const double mx = x + f.Breite / 2;
  const double my = y + f.Hoehe / 2;
  const double r = f.Innendurchmesser / 2;
  c.Brush.setColor(lochFarbe);
  // A hole that rounds to zero pixels is left out. A label 12 wide at x 1 with a 4 cm hole has its
  // centre at 7 and the hole from 5 to 9.
  if (rnd(f.Innendurchmesser * s) > 0)
    c.Ellipse(rnd((mx - r) * s), rnd((my - r) * s), rnd((mx + r) * s), rnd((my + r) * s));
  // The next position is filled with the current brush, so white must be back before returning.
  c.Brush.setColor(kWeiss);
}

QImage paintBlatt(const std::string &etikettenformat, QSize box, platform::TColor papier,
                  platform::TColor backdrop, platform::TColor lochFarbe, bool daumen, int32_t seite,
                  int32_t startSpalte, int32_t startZeile, const SchemaDaumen &quelle) {
  if (lb::Dateien.KEVA1001.F == nullptr || box.isEmpty())
    return QImage();
  lb::TEtikettenformatRec f{};
  if (!LookupEtikettenformat(etikettenformat, f))
    return QImage();
  const double vert = std::max(double{f.VertAbstand}, double{f.Hoehe});
  const double horiz = std::max(double{f.HorizAbstand}, double{f.Breite});
  double pw = 0;
  double ph = 0;
  // Despite the names, AnzZeile is the number of labels across and AnzSpalte the number down.
  int spalten = f.AnzZeile;
  int zeilen = f.AnzSpalte;
  const bool cd = controls::IsCDEdition();
  // CD sheets show no thumbnails.
  daumen = daumen && !cd;
  if (cd) {
    pw = 21.0;
    ph = 29.7;
  } else if (f.BlattFormat == 9) {
    // The row count is derived from the length shown, with one row extra so that the labels run on
    // past the lower edge: at a pitch of 4 cm, 29.7 / 4 + 1 is cut to 8 rows, the last one clipped
    // by the picture.
    ph = 29.7;
    if (f.EndlosBreite != 0)
      pw = f.EndlosBreite;
    else if (f.AnzZeile == 0) {
      pw = f.Breite;
      spalten = 1;
    } else if (f.AnzZeile == 1)
      pw = f.Breite + 2 * f.LinkerRand;
    else
      pw = horiz * (f.AnzZeile - 1) + f.Breite + 2 * f.LinkerRand;
    zeilen = vert > 0 ? static_cast<int>(std::trunc(29.7 / vert + 1)) : 0;
  } else if (!BlattPapierGroesse(f.BlattFormat, f.EndlosBreite, f.Breite, f.Hoehe, pw, ph)) {
    return QImage();
  }
  // The paper width is the divisor of the scale below, so zero has to be caught here.
  if (f.Hoehe == 0 || f.Breite == 0 || pw == 0)
    return QImage();

  QImage bild(box, QImage::Format_RGB888);
  bild.fill(platform::toQColor(papier));
  // Opened only when thumbnails are wanted and the default search is used. It stands outside the
  // loops so that the set is opened once per picture and stays open for each search.
  AuswahlOffen auswahl(daumen && !quelle.findQSO);
  // Only the width sets the scale, so the box should have the sheet's proportions, as the sizing
  // routines give it.
  const double s = box.width() / pw;
  const int n = static_cast<int>(quelle.qsoliste.size());
  {
    // The inner block ends the canvas, and with it the painting, before the picture is returned.
    platform::TCanvas c(&bild);
    c.Pen.setColor(kGrau);
    c.Brush.setColor(kWeiss);
    for (int sp = 1; sp <= spalten; ++sp) {
      for (int z = 1; z <= zeilen; ++z) {
        const double x = f.LinkerRand + horiz * (sp - 1);
        const double y = f.ObererRand + vert * (z - 1);
        const int x1 = rnd(x * s);
        const int y1 = rnd(y * s);
        const int x2 = rnd((x + f.Breite) * s);
        const int y2 = rnd((y + f.Hoehe) * s);
        if (cd) {
          PaintCDPosition(c, f, x, y, s, lochFarbe);
          continue;
        }
        c.RoundRect(x1, y1, x2, y2, 3, 3);
        if (!daumen)
          continue;
        // Numbers run along the rows although the loops go down the columns. With 3 columns, 8
        // rows and start column 2, page 0 gives column 2 of row 1 the index 0 and column 1 of row
        // 2 the index 2; column 1 of row 1 gets -1 and stays blank. Page 0 ends at 22, and page 1
        // begins at 23.
        const int i = seite * spalten * zeilen + (z - startZeile) * spalten + (sp - startSpalte);
        if (i < 0 || i >= n)
          continue;
        // A QSO that is not found leaves its outline empty; the entries after it keep their
        // places.
        if (!findeQSO(quelle, QSOKeyAusEintrag(quelle.qsoliste[static_cast<std::size_t>(i)])))
          continue;
        const QImage d = rendere(quelle, QSize(rnd(f.Breite * s), rnd(f.Hoehe * s)));
        if (!d.isNull())
          c.Draw(x1 + 1, y1 + 1, d);
      }
    }
    // Holes along both edges of continuous paper, filled with the backdrop colour so that it seems
    // to show through. They are drawn last to lie above the labels. At 20 pixels per cm they are 8
    // wide, 10 from the edge and 25 apart, beginning at 17.
    if (f.BlattFormat == 9 && !cd) {
      const int d = rnd(0.4 * s);
      const int m = rnd(0.5 * s);
      // At least one pixel, as a step rounded to 0 at a tiny scale would keep the loop below from
      // ending.
      const int schritt = std::max(1, rnd(1.25 * s));
      c.Brush.setColor(backdrop);
      for (int y = rnd(0.85 * s); y <= box.height(); y += schritt) {
        c.Ellipse(m, y, m + d, y + d);
        c.Ellipse(box.width() - m - d, y, box.width() - m, y + d);
      }
      c.Brush.setColor(kWeiss);
    }
  }
  return bild;
}

} // namespace

QImage PaintEtikettenblattBox(const std::string &etikettenformat, QSize box,
                              platform::TColor backdrop) {
  // Paper and CD holes share one colour, so a hole looks cut through to the sheet. Page and start
  // position have no effect without thumbnails.
  return paintBlatt(etikettenformat, box, 0x02D0F0FF, backdrop, 0x02D0F0FF, false, 0, 1, 1,
                    SchemaDaumen());
}

QImage PaintEtikettenblatt(const std::string &etikettenformat, QSize box, platform::TColor backdrop,
                           bool daumen, int32_t seite, int32_t startSpalte, int32_t startZeile,
                           const SchemaDaumen &quelle) {
  return paintBlatt(etikettenformat, box, kWeiss, backdrop, platform::clBtnFace, daumen, seite,
                    startSpalte, startZeile, quelle);
}

QImage PaintKarte(const std::string &kartenformat, uint8_t emailArt, QSize box, bool daumen,
                  int32_t index, const SchemaDaumen &quelle) {
  if (lb::Dateien.KEVA1002.F == nullptr || box.isEmpty())
    return QImage();
  double H = 0;
  double W = 0;
  if (!leer(kartenformat)) {
    lb::TKartenformatRec k{};
    if (!LookupKartenformat(kartenformat, k))
      return QImage();
    H = k.Hoehe;
    W = k.Breite;
  } else if (!EMailGroesse(emailArt, H, W)) {
    return QImage();
  }
  if (H == 0 || W == 0)
    return QImage();
  AuswahlOffen auswahl(daumen && !quelle.findQSO);
  const double s = box.width() / W;
  QImage bild(box, QImage::Format_RGB888);
  bild.fill(Qt::white);
  platform::TCanvas c(&bild);
  c.Pen.setColor(kGrau);
  c.Brush.setColor(kWeiss);
  const int w = rnd(W * s);
  const int h = rnd(H * s);
  c.Rectangle(0, 0, w, h);
  const int n = static_cast<int>(quelle.qsoliste.size());
  // The order matters: the index is checked before the list is read, and the QSO is made current
  // before the rendering.
  if (daumen && index >= 0 && index < n &&
      findeQSO(quelle, QSOKeyAusEintrag(quelle.qsoliste[static_cast<std::size_t>(index)]))) {
    const QImage d = rendere(quelle, QSize(w, h));
    // The target rectangle is inset so that the card's grey outline stays visible round the
    // thumbnail.
    if (!d.isNull())
      c.StretchDraw(platform::Rect(1, 1, 1 + w - 3, 1 + h - 3), d);
  }
  // The canvas lives to the end of the function, so it is released by hand before the picture is
  // handed out.
  c.Release();
  return bild;
}

// ---- hooks and thumbnail cache ----

VorschauHooks &vorschauHooks() {
  static VorschauHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("output", VorschauHooks, vorschauHooks, RenderLabelBitmap);

QImage RenderLabelBild(const lb::TLabelRec &label, QSize size) {
  lb::DateiEintrag &labels = lb::Dateien.QVLABELS;
  if (!labels.isOpen() || lb::AktLabel == nullptr || size.isEmpty())
    return {};
  // The label store renders the current label, so another record is copied over it first; the
  // caller finds AktLabel changed afterwards.
  if (&label != lb::AktLabel)
    *lb::AktLabel = label;
  // Built before rendering, because label may be the current label itself and must not be relied
  // on once the label store has worked with it.
  const std::string key = lb::MakeLabelKey(label.Gruppe.view(), label.Name.view(), 0);
  controls::TGetLabelPanel panel;
  platform::TPanel backdrop;
  backdrop.resize(size);
  platform::TImage image;
  editor::RenderLabelBitmap(&panel, &backdrop, &image,
                            platform::TRect{0, 0, size.width(), size.height()});
  // Sequence 0 is the main record; without this search a caller stepping through the file could
  // continue from wherever the rendering left it.
  labels.F->SearchRecord(1, key);
  return image.Picture();
}

void InstallVorschauHooks() {
  vorschauHooks().RenderLabelBitmap = RenderLabelBild;
  shapes::labelHooks().BuildLabelVorschau = BuildLabelVorschau;
}

namespace {

uint64_t digestOf(const lb::TLabelRec &label, QSize size, bool klein, platform::TColor bg) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  // std::clamp takes references, which cannot be bound to a member of a packed record.
  const int32_t gespeichert = label.StreamLaenge; // copied out of the packed record
  // A negative or oversized stored length would otherwise make the hash read outside the record.
  const int32_t stream = std::clamp<int32_t>(gespeichert, 0, lb::MaxShapeStream);
  // Bytes behind the used stream are left out, so leftovers there do not cause a new rendering.
  h.addData(QByteArrayView(reinterpret_cast<const char *>(&label),
                           static_cast<qsizetype>(offsetof(lb::TLabelRec, Stream) + stream)));
  // The format record the preview is sized by.
  lb::TEtikettenformatRec f{};
  lb::TKartenformatRec k{};
  // Including the format's content means that a changed paper size renews the thumbnail although
  // the label record is the same.
  if (LookupEtikettenformat(label.Etikettenformat.str(), f))
    h.addData(QByteArrayView(reinterpret_cast<const char *>(&f), sizeof f));
  else if (LookupKartenformat(label.Kartenformat.str(), k))
    h.addData(QByteArrayView(reinterpret_cast<const char *>(&k), sizeof k));
  const int32_t extra[5] = {size.width(), size.height(), klein ? 1 : 0, static_cast<int32_t>(bg),
                            static_cast<int32_t>(VorschauGeneration)};
  h.addData(QByteArrayView(reinterpret_cast<const char *>(extra), sizeof extra));
  const QByteArray r = h.result();
  uint64_t d = 0;
  // The first 8 of the 20 hash bytes serve as the digest.
  std::memcpy(&d, r.constData(), sizeof d);
  return d;
}

} // namespace

QImage LabelDaumenCache::Daumen(const lb::TLabelRec &label, QSize size, bool klein,
                                platform::TColor hintergrund) {
  // The separator keeps group "AB" with name "C" apart from group "A" with name "BC".
  const std::string key = label.Gruppe.str() + '\x01' + label.Name.str();
  const uint64_t digest = digestOf(label, size, klein, hintergrund);
  auto it = eintraege_.find(key);
  // There is one entry per label, and size, style and background are part of the digest; asking
  // with other values renders anew and replaces the entry.
  if (it != eintraege_.end() && it->second.digest == digest)
    return it->second.bild;

  QImage gerendert;
  if (vorschauHooks().RenderLabelBitmap) {
    gerendert = vorschauHooks().RenderLabelBitmap(label, size);
    ++renderings_;
  }
  QImage bild(size, QImage::Format_RGB888);
  bild.fill(platform::toQColor(hintergrund));
  {
    // The painter must be finished before the picture is copied into the cache, hence the block.
    QPainter p(&bild);
    if (!gerendert.isNull() && gerendert.width() > 0 && gerendert.height() > 0) {
      // The larger ratio makes both sides fit, and a small rendering is enlarged. 200 x 100 in an
      // 80 x 60 thumbnail: ratios 2.5 and 1.67, so 80 x 40 at y 10, or at y 0 with klein.
      const double faktor = std::max(static_cast<double>(gerendert.height()) / size.height(),
                                     static_cast<double>(gerendert.width()) / size.width());
      const int w = static_cast<int>(gerendert.width() / faktor);
      const int h = static_cast<int>(gerendert.height() / faktor);
      const int x = (size.width() - w) / 2;
      const int y = klein ? 0 : (size.height() - h) / 2;
      p.drawImage(QRect(x, y, w, h), gerendert);
      p.setPen(Qt::black);
      p.setBrush(Qt::NoBrush);
      // An outline drawn with a one-pixel pen reaches one pixel beyond its rectangle, so w - 1 and
      // h - 1 keep it on the picture's edge.
      p.drawRect(QRect(x, y, w - 1, h - 1));
    }
  }
  // Stored even when nothing was rendered: the plain background is then returned until the digest
  // changes or the cache is cleared.
  eintraege_[key] = Eintrag{digest, bild};
  return bild;
}

void LabelDaumenCache::clear() {
  eintraege_.clear();
  renderings_ = 0;
}

LabelDaumenCache &labelDaumen() {
  static LabelDaumenCache cache;
  return cache;
}

} // namespace quivel::output
