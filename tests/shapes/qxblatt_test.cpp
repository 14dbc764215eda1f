#include "editing_sheet.h"
#include "logbook/catalogue.h"
#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "platform/runtime.h"
#include "shapes/printoffset.h"
#include "shapes/qxblatt.h"
#include "shapes/qxgrips.h"
#include "shapes/qxlineal.h"
#include "shapes/selectionframe.h"
#include "shapes/shapeshooks.h"
#include "test_kind.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quivel::shapes {
namespace {

using test::SheetFixture;
using test::TTestShape;

// A guide line for the sheet's guide-line routines: counts its pixel recomputations.
class TestGuide : public TTestShape, public GuideLine {
public:
  TestGuide(QWidget *owner, bool horizontal) : TTestShape(owner), horizontal_(horizontal) {}
  bool IsHorizontal() const override { return horizontal_; }
  void CalcHorzPixels() override {
    ++horz;
    TTestShape::CalcHorzPixels();
  }
  void CalcVertPixels() override {
    ++vert;
    TTestShape::CalcVertPixels();
  }
  int horz = 0, vert = 0;

private:
  bool horizontal_;
};

// The editor with its sheet at 96 dpi and zoom 100: backdrop at the origin, outline at
// (20, 30), two rulers, the status bar and its two position labels.
class BlattTest : public SheetFixture<> {
protected:
  void SetUp() override {
    makeSheet();
    sheet_->addStatusBar();
    sheet_->addRulers();
    oben_ = sheet_->oben;
    links_ = sheet_->links;
    oben_->setGeometry(0, 0, 700, 20);
    links_->setGeometry(0, 0, 20, 500);
    x_ = new platform::TLabel(editor_);
    y_ = new platform::TLabel(editor_);
    blatt_->LabelX = x_;
    blatt_->LabelY = y_;
  }

  TTestShape *shape(double l, double t, double r, double b) {
    auto *s = new TTestShape(blatt_);
    s->SetBoundsMM(l, t, r, b);
    return s;
  }

  // The names of the sheet's controls in z-order; grips as "g".
  std::string order() const {
    std::string out;
    for (QWidget *c : platform::Controls(blatt_)) {
      if (c == blatt_->Untergrund)
        out += "U";
      else if (c == blatt_->Umriss)
        out += "E";
      else if (qobject_cast<TQxGrip *>(c))
        out += "g";
      else
        out += c->objectName().toStdString();
    }
    return out;
  }

  TQxLineal *oben_ = nullptr, *links_ = nullptr;
  platform::TLabel *x_ = nullptr, *y_ = nullptr;
};

TEST_F(BlattTest, DefaultsOfANewSheet) {
  TQxBlatt blatt;
  EXPECT_EQ(blatt.StdSchriftName, "Arial");
  EXPECT_EQ(blatt.StdSchriftStil, 1);
  EXPECT_EQ(blatt.StdSchriftGroesse, 4.0);
  EXPECT_EQ(blatt.StdFuellStil, platform::bsClear);
  EXPECT_EQ(blatt.StdFuellFarbe, platform::clWhite);
  EXPECT_EQ(blatt.StdLinienStil, platform::psSolid);
  EXPECT_EQ(blatt.StdLinienModus, platform::pmCopy);
  EXPECT_EQ(blatt.StdLinienFarbe, platform::clBlack);
  EXPECT_EQ(blatt.StdLinienBreite, 0.1);
  EXPECT_FALSE(blatt.HilfsLinienSichtbar);
  EXPECT_TRUE(blatt.OnDragOver);
  EXPECT_EQ(TQxEtik().Gitterabstand, 10.0);
}

// The z-order commands on backdrop, outline, A, B, S, C, D with S selected (its grips lie
// on top); the grips always follow their element.
TEST_F(BlattTest, ZOrderCommands) {
  struct Case {
    const char *name;
    void (*command)(TQxBlatt &);
    const char *selected;
    const char *locked;
    std::string expected; // elements only
  };
  const Case cases[] = {
      {"eins nach hinten", [](TQxBlatt &b) { b.SendSelectedBackward(); }, "S", "", "ASBCD"},
      {"eins nach vorne", [](TQxBlatt &b) { b.BringSelectedForward(); }, "S", "", "ABCSD"},
      {"nach hinten", [](TQxBlatt &b) { b.SendSelectedToBack(); }, "S", "", "SABCD"},
      {"nach vorne", [](TQxBlatt &b) { b.BringSelectedToFront(); }, "S", "", "ABCDS"},
      {"eins nach hinten above the outline", [](TQxBlatt &b) { b.SendSelectedBackward(); }, "A", "",
       "ABSCD"},
      {"eins nach vorne on the top element", [](TQxBlatt &b) { b.BringSelectedForward(); }, "D", "",
       "ABSCD"},
      {"eins nach hinten over a locked member", [](TQxBlatt &b) { b.SendSelectedBackward(); }, "S",
       "B", "SABCD"},
      {"eins nach vorne over a locked member", [](TQxBlatt &b) { b.BringSelectedForward(); }, "S",
       "C", "ABCDS"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (const char *name : {"A", "B", "S", "C", "D"}) {
      TTestShape *s = shape(10, 10, 20, 20);
      s->setObjectName(QString::fromLatin1(name));
      if (std::string(c.locked) == name)
        s->Locked = true;
    }
    auto *selected = blatt_->findChild<TTestShape *>(QString::fromLatin1(c.selected));
    selected->SetSelected(true);
    ASSERT_GT(platform::ComponentCount(selected), 0);
    editor_->lGeandert->setCaption(QString());
    const std::string before = order();
    c.command(*blatt_);
    std::string elements;
    for (char ch : order())
      if (ch != 'U' && ch != 'E' && ch != 'g')
        elements += ch;
    EXPECT_EQ(elements, c.expected);
    EXPECT_EQ(order().substr(0, 2), "UE");
    const bool changed = order() != before;
    EXPECT_EQ(editor_->lGeandert->Caption().isEmpty(), !changed);
    if (changed) {
      // The grips lie directly above their element.
      const std::string o = order();
      const std::size_t at = o.find(c.selected);
      const std::string grips(static_cast<std::size_t>(platform::ComponentCount(selected)), 'g');
      EXPECT_EQ(o.substr(at + 1, grips.size()), grips) << o;
    }
    EXPECT_EQ(blatt_->IndexOfSelected(), static_cast<int>(order().find(c.selected)));
    for (TTestShape *s : blatt_->findChildren<TTestShape *>())
      delete s;
  }
}

TEST_F(BlattTest, ShowPositionWritesMillimetresAndMovesTheMarkers) {
  // 96 pixels right of the outline at 96 dpi and zoom 100 is one inch.
  blatt_->ShowPosition(20 + 96, 30 + 48);
  EXPECT_EQ(x_->Caption(), QStringLiteral("  25.40"));
  EXPECT_EQ(y_->Caption(), QStringLiteral("  12.70"));
  // Fadenkreuz off: the rulers have no marker yet.
  EXPECT_EQ(oben_->Marker(), nullptr);
  blatt_->Umriss->SetFadenkreuz(true);
  blatt_->Untergrund->SetBounds(-10, -5, 690, 490); // scrolled
  blatt_->ShowPosition(50, 60);
  ASSERT_NE(oben_->Marker(), nullptr);
  EXPECT_EQ(oben_->Marker()->Left(), 40);
  EXPECT_EQ(links_->Marker()->Top(), 55);
  EXPECT_EQ(oben_->Marker()->Width(), 2);
  EXPECT_EQ(links_->Marker()->Height(), 2);

  // Hidden status bar, Fadenkreuz off, zoom 0: nothing changes.
  const QString shown = x_->Caption();
  editor_->Statuszeile->hide();
  blatt_->Umriss->SetFadenkreuz(false);
  blatt_->ShowPosition(300, 300);
  EXPECT_EQ(x_->Caption(), shown);
  EXPECT_EQ(oben_->Marker()->Left(), 40);
  editor_->Statuszeile->show();
  blatt_->Zoom = 0;
  blatt_->ShowPosition(300, 300);
  EXPECT_EQ(x_->Caption(), shown);
  // dpi 0 stands for the screen's.
  blatt_->Zoom = 100;
  blatt_->dpiX = 0;
  blatt_->Untergrund->SetBounds(0, 0, 690, 490);
  blatt_->ShowPosition(20 + BildschirmDpi(true), 30);
  EXPECT_EQ(x_->Caption(), QStringLiteral("  25.40"));
}

TEST_F(BlattTest, DragOverFreeSpaceMovesElementsAndGrips) {
  // The editor gives the backdrop the sheet's handler.
  blatt_->Untergrund->OnDragOver = blatt_->OnDragOver;
  blatt_->Untergrund->SetBounds(-10, 0, 690, 490);
  TTestShape *s = shape(10, 10, 20, 20);
  s->GrabPoint = QPoint(3, 4);
  EXPECT_TRUE(blatt_->Untergrund->DoDragOver(s, 110, 120, platform::dsDragMove));
  EXPECT_EQ(s->Left(), 100 - 3);
  EXPECT_EQ(s->Top(), 120 - 4);
  // The status shows the point relative to the outline.
  EXPECT_EQ(x_->Caption(),
            QString::fromStdString(platform::StrFixed((100 - 20) * 25.4 / 96, 7, 2)));
}

TEST_F(BlattTest, PropertyBarForTheDefaults) {
  blatt_->SetupEigenschaften();
  EXPECT_EQ(editor_->EigenschaftsElement, blatt_);
  EXPECT_FALSE(editor_->eLinks->isEnabled());
  EXPECT_TRUE(editor_->eSGroesse->isEnabled());
  EXPECT_FALSE(editor_->mmKopieren->isEnabled());
  EXPECT_TRUE(editor_->mmEinfgen->isEnabled());
  EXPECT_FALSE(editor_->btnoptionennur->isEnabled());
  blatt_->ShowEigenschaften();
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->ebreite), 105.8);
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eMPy), 39.7);
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eSGroesse), 4.0);
  EXPECT_EQ(editor_->schrift, "Arial");
  EXPECT_EQ(editor_->schrifttyp, 1);
  EXPECT_TRUE(editor_->checkTransparent->isChecked());
  EXPECT_EQ(editor_->PanelFarbeVoll->Color(), platform::clBtnFace);

  editor_->checkTransparent->setChecked(false);
  editor_->PanelFarbeVoll->setColor(0x00336699);
  editor_->eStyle->setCurrentIndex(2);
  SetEditValue(editor_->eLinie, 0.5);
  SetEditValue(editor_->eSGroesse, 6.0);
  editor_->schrifttyp = 2;
  blatt_->ApplyEigenschaften();
  EXPECT_EQ(blatt_->StdFuellStil, platform::bsSolid);
  EXPECT_EQ(blatt_->StdFuellFarbe, 0x00336699u);
  EXPECT_EQ(blatt_->StdLinienStil, platform::psDot);
  EXPECT_DOUBLE_EQ(blatt_->StdLinienBreite, 0.5);
  EXPECT_DOUBLE_EQ(blatt_->StdSchriftGroesse, 6.0);
  EXPECT_EQ(blatt_->StdSchriftStil, 2);
  // New elements take the defaults.
  TTestShape *s = shape(1, 1, 2, 2);
  EXPECT_EQ(s->Brush.Color(), 0x00336699u);
  EXPECT_DOUBLE_EQ(s->PenWidthMM, 0.5);
}

TEST_F(BlattTest, GuideLines) {
  auto *h = new TestGuide(blatt_, true);
  auto *v = new TestGuide(blatt_, false);
  blatt_->ToggleHilfsLinien();
  EXPECT_TRUE(blatt_->HilfsLinienSichtbar);
  EXPECT_TRUE(h->Visible());
  blatt_->ToggleHilfsLinien();
  EXPECT_FALSE(h->Visible());
  EXPECT_FALSE(v->Visible());
  blatt_->SetHilfsLinienCursor(true);
  EXPECT_EQ(h->Cursor(), platform::crSizeNS);
  EXPECT_EQ(v->Cursor(), platform::crSizeWE);
  blatt_->SetHilfsLinienCursor(false);
  EXPECT_EQ(h->Cursor(), platform::crDefault);
  editor_->show();
  h->horz = h->vert = 0;
  v->horz = 0;
  blatt_->resize(650, 450);
  EXPECT_EQ(h->horz, 1);
  EXPECT_EQ(h->vert, 1);
  EXPECT_EQ(v->horz, 1);
}

// A selection frame for the sheet: a shape that stands for TqxMark.
class TestFrame : public platform::TShape, public SelectionFrame {
public:
  explicit TestFrame(QWidget *parent) : platform::TShape(parent) {}
  QWidget *FrameControl() override { return this; }
  double GetLeftMM() override { return 0; }
  double GetTopMM() override { return 0; }
  double GetRightMM() override { return 0; }
  double GetBottomMM() override { return 0; }
  void SetLeftMM(double) override {}
  void SetTopMM(double) override {}
  void SetRightMM(double) override {}
  void SetBottomMM(double) override {}
  void MoveBy(int32_t, int32_t) override {}
  void ShowGrips(bool) override {}
  void PlaceGrips() override {}
  void ApplyPixelBounds() override {}
  void SetMoving(bool) override {}
  void MoveToParent(QWidget *p) override { setParent(p); }
  std::vector<TQxElement *> Members() override { return {}; }
};

TEST_F(BlattTest, MoveSelectedToAndTakeBack) {
  QWidget temp;
  // Neither an element nor a frame: nothing.
  blatt_->MoveSelectedTo(&temp);
  EXPECT_TRUE(editor_->lGeandert->Caption().isEmpty());
  TTestShape *s = shape(10, 10, 20, 20);
  s->setObjectName(QStringLiteral("S"));
  s->SetSelected(true);
  EXPECT_EQ(TQxBlatt::FindSelectedElement(blatt_), s);
  blatt_->MoveSelectedTo(&temp);
  EXPECT_EQ(s->parentWidget(), &temp);
  EXPECT_EQ(platform::ControlCount(&temp), 1 + platform::ComponentCount(s));
  EXPECT_EQ(order(), "UE");
  blatt_->TakeBackControls(&temp);
  EXPECT_EQ(order().substr(0, 3), "UES");
  EXPECT_EQ(editor_->lGeandert->Caption(), QString::fromUtf8("Geändert"));
  // Without a selected element the editor's selection frame goes.
  s->SetSelected(false);
  auto *frame = new TestFrame(blatt_);
  editor_->Markierung = frame;
  blatt_->MoveSelectedTo(&temp);
  EXPECT_EQ(frame->parentWidget(), &temp);
  editor_->Markierung = nullptr;
}

// ---- Outline and rulers -------------------------------------------------------------------

TEST(Lineal, StepSearchAndNumbers) {
  EXPECT_DOUBLE_EQ(TQxLineal::SchrittSuche(96, 100), 1.0); // 3.78 pixels
  EXPECT_DOUBLE_EQ(TQxLineal::SchrittSuche(96, 50), 10.0);
  EXPECT_DOUBLE_EQ(TQxLineal::SchrittSuche(96, 1000), 0.1);
  EXPECT_DOUBLE_EQ(TQxLineal::SchrittSuche(96, 100000), 0.01);
  // dpi 0 is the screen's: the search ends.
  EXPECT_DOUBLE_EQ(TQxLineal::SchrittSuche(0, 100),
                   TQxLineal::SchrittSuche(BildschirmDpi(true), 100));
  const std::pair<double, const char *> numbers[] = {{0.5, "0,5"}, {3, "3"},   {10, "10"},
                                                     {19, "19"},   {20, "20"}, {150, "150"}};
  for (const auto &[mm, text] : numbers)
    EXPECT_EQ(TQxLineal::Beschriftung(mm), text) << mm;
}

// The outline painted as the user sees it: 140 x 90 mm at zoom 100, white, with the current
// label record for its kind and placement.
class UmrissTest : public BlattTest {
protected:
  void SetUp() override {
    BlattTest::SetUp();
    saved_ = logbook::AktLabel;
    logbook::AktLabel = &label_;
    editor_->show();
    umriss_ = blatt_->Umriss;
    dpi_ = umriss_->logicalDpiX();
    umriss_->WidthMM = 140;
    umriss_->HeightMM = 90;
    umriss_->SetBounds(0, 0, px(140), px(90));
  }
  void TearDown() override {
    // Before the sheet goes with the fixture, which outlives the label record.
    logbook::AktLabel = saved_;
  }
  int px(double mm) const { return RoundToInt(mm * dpi_ * blatt_->Zoom / 2540); }
  QImage bild() const { return umriss_->grab().toImage(); }
  static QRgb rgb(platform::TColor c) { return platform::toQColor(c).rgb(); }

  logbook::TLabelRec label_{};
  logbook::TLabelRec *saved_ = nullptr;
  TQxEtik *umriss_ = nullptr;
  int dpi_ = 96;
};

TEST_F(UmrissTest, GridLinesFollowTheZoom) {
  umriss_->SetGitter(true);
  const QRgb weiss = rgb(platform::clWhite), fein = rgb(0x02E5E5E5), haupt = rgb(0x02C0C0C0);
  struct Case {
    double zoom;
    int teile; // fine lines per grid step
  };
  for (const Case &c : {Case{300, 10}, Case{100, 5}, Case{50, 0}}) {
    SCOPED_TRACE(c.zoom);
    blatt_->Zoom = c.zoom;
    const double sx = c.zoom * dpi_ / 254; // the 10 mm step in pixels
    const QImage img = bild();
    const int y = 3; // between the outline's edge and the first horizontal line
    const int erste = RoundToInt(sx / (c.teile ? c.teile : 5));
    EXPECT_EQ(img.pixel(erste, y), c.teile ? fein : weiss);
    EXPECT_EQ(img.pixel(RoundToInt(sx), y), haupt);
    EXPECT_EQ(img.pixel(RoundToInt(2 * sx), y), haupt);
    // Blue where main lines cross.
    EXPECT_EQ(img.pixel(RoundToInt(sx), RoundToInt(sx)), rgb(platform::clBlue));
    EXPECT_EQ(img.pixel(RoundToInt(2 * sx), RoundToInt(sx)), rgb(platform::clBlue));
  }
  // Main lines are 3 pixels wide at zoom 300, 2 at 100, 1 at 50.
  for (const auto &[zoom, breite] :
       {std::pair{300.0, 3}, std::pair{100.0, 2}, std::pair{50.0, 1}}) {
    blatt_->Zoom = zoom;
    const QImage img = bild();
    int n = 0;
    for (int x = 1; x < RoundToInt(zoom * dpi_ / 254) + 5; ++x)
      n += img.pixel(x, 3) == haupt ? 1 : 0;
    EXPECT_EQ(n, breite) << zoom;
  }
  // Zoom 0: nothing beyond the outline.
  blatt_->Zoom = 0;
  EXPECT_EQ(bild().pixel(RoundToInt(100 * dpi_ / 254.0), 3), weiss);
}

TEST_F(UmrissTest, PrinterMarginsFollowThePlacementOnThePaper) {
  // A printer of 10 dots per mm: paper 150 x 100 mm, 10 mm unprintable on every side.
  shapesHooks().DruckerMetrikHook = [] {
    DruckerMetrik m;
    m.LogPixelsX = m.LogPixelsY = 254;
    m.PhysicalWidth = 1500;
    m.PhysicalHeight = 1000;
    m.PrintableWidth = 1300;
    m.PrintableHeight = 800;
    m.PhysicalOffsetX = m.PhysicalOffsetY = 100;
    return m;
  };
  umriss_->SetDruckrand(true);
  ASSERT_TRUE(umriss_->Druckrand);
  EXPECT_EQ(umriss_->DruckerDpiX, 254);
  EXPECT_NEAR(umriss_->Papier.RandRechts, 10, 1e-9);
  const QRgb rand = qRgb(0xD5, 0xD5, 0xFF), weiss = rgb(platform::clWhite);
  const int w = umriss_->Width(), y = umriss_->Height() / 2;
  const int r = px(10), papier = px(150);
  struct Case {
    const char *name;
    uint8_t ausrichtung;
    int versatzH;
    int linksBis; // the left strip ends here (0: none)
    int rechtsAb; // the right strip starts here (w: none)
  };
  const int mitte = -((papier - w) / 2);
  const Case cases[] = {
      {"links", 0, 0, r, w},
      {"zentriert", eAusrHZentriert, 0, mitte + r, mitte + papier - r},
      {"rechts", eAusrRechts, 0, 0, w - r},
      {"links mit Versatz", 0, 5, px(5) + r, w},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    label_.Ausrichtung = c.ausrichtung;
    DruckVersatzH = c.versatzH;
    const QImage img = bild();
    if (c.linksBis > 1) {
      EXPECT_EQ(img.pixel(1, y), rand);
      EXPECT_EQ(img.pixel(c.linksBis - 1, y), rand);
    }
    EXPECT_EQ(img.pixel(c.linksBis + 1, y), weiss);
    EXPECT_EQ(img.pixel(c.rechtsAb - 2, y), weiss);
    if (c.rechtsAb < w) {
      EXPECT_EQ(img.pixel(c.rechtsAb + 1, y), rand);
    }
    // The top strip is there in every case: the paper's top lies on the outline's.
    EXPECT_EQ(img.pixel(w / 2, r - 2), rand);
  }
}

TEST_F(UmrissTest, MarginsOfALabelSheet) {
  // A4 sheet (paper kind 2) of 2 columns and 3 rows of 70 x 90 mm labels at 35 / 13.5 mm
  // margins: the label's left edge is 35 mm from the paper's, 35 mm are left at the right.
  logbook::TEtikettenformatRec format{};
  format.LinkerRand = 3.5;
  format.ObererRand = 1.35;
  format.HorizAbstand = 7.0;
  format.VertAbstand = 9.0;
  format.AnzSpalte = 3; // rows
  format.AnzZeile = 2;  // columns
  format.BlattFormat = 2;
  umriss_->SetBlattformat(format);
  EXPECT_EQ(umriss_->Spalten, 2);
  EXPECT_EQ(umriss_->Zeilen, 3);
  EXPECT_DOUBLE_EQ(umriss_->LinkerRand, 35);
  shapesHooks().DruckerMetrikHook = [] {
    DruckerMetrik m;
    m.LogPixelsX = m.LogPixelsY = 254;
    m.PhysicalWidth = 2100;
    m.PhysicalHeight = 2970;
    m.PrintableWidth = 1500; // 40 mm on the left, 20 mm on the right unprintable
    m.PrintableHeight = 2770;
    m.PhysicalOffsetX = 400;
    m.PhysicalOffsetY = 100;
    return m;
  };
  umriss_->SetDruckrand(true);
  const QImage img = bild();
  EXPECT_NEAR(umriss_->FormatPapierBreite, 210, 0.5);
  EXPECT_NEAR(umriss_->RestRechts, umriss_->FormatPapierBreite - 35 - 140, 1e-9);
  // The left strip reaches 40 - 35 = 5 mm into the label.
  const int y = umriss_->Height() / 2;
  EXPECT_EQ(img.pixel(px(5) - 2, y), qRgb(0xD5, 0xD5, 0xFF));
  EXPECT_EQ(img.pixel(px(5) + 2, y), rgb(platform::clWhite));
}

TEST_F(UmrissTest, EMailLabels) {
  const QRgb weiss = rgb(platform::clWhite);
  // A text-only e-mail: no margins, the three blue hint lines.
  label_.EMailArt = logbook::emNurText;
  umriss_->SetDruckrand(true);
  EXPECT_FALSE(umriss_->Druckrand);
  umriss_->Druckrand = true; // switched on before the label became an e-mail
  umriss_->Papier.RandLinks = umriss_->Papier.RandOben = 20;
  umriss_->Papier.DruckerPapierBreite = umriss_->Papier.DruckerPapierHoehe = 300;
  QImage img = bild();
  EXPECT_EQ(img.pixel(5, umriss_->Height() / 2), weiss);
  int blau = 0, zeilen = 0;
  for (int yy = 1; yy < 60; ++yy) {
    bool inZeile = false;
    for (int x = 0; x < umriss_->Width(); ++x)
      if (img.pixel(x, yy) == rgb(platform::clBlue)) {
        ++blau;
        inZeile = true;
      }
    zeilen += inZeile ? 1 : 0;
  }
  EXPECT_GT(blau, 100);
  EXPECT_GT(zeilen, 15); // three lines of text

  // Two pictures: the divider in the sheet's colour.
  label_.EMailArt = logbook::emZweiBilder;
  img = bild();
  const int x = RoundToInt(umriss_->Width() / 2.0) - 1;
  EXPECT_EQ(img.pixel(x, 50), rgb(blatt_->Color()));
  EXPECT_EQ(img.pixel(x + 10, 50), weiss);
  EXPECT_EQ(img.pixel(5, 5), weiss);
}

TEST_F(UmrissTest, RulerScaleFollowsTheZoom) {
  oben_->Font.setName(QStringLiteral("Arial"));
  oben_->Font.setSize(7);
  umriss_->SetBounds(20, 30, px(140), px(90));
  QImage img = oben_->grab().toImage();
  EXPECT_DOUBLE_EQ(oben_->SchrittX, 1.0);
  const int h = oben_->height();
  const QRgb schwarz = rgb(platform::clBlack);
  // The zero line of 18 pixels at the outline's left.
  EXPECT_EQ(img.pixel(20, h - 1), schwarz);
  EXPECT_EQ(img.pixel(20, h - 18), schwarz);
  // Ticks of 5, 7 and 8 pixels at 1, 5 and 10 mm.
  for (const auto &[n, len] : {std::pair{1, 5}, std::pair{5, 7}, std::pair{10, 8}}) {
    const int x = 20 + RoundToInt(n * dpi_ / 25.4);
    EXPECT_EQ(img.pixel(x, h - len), schwarz) << n;
    EXPECT_NE(img.pixel(x, h - len - 1), schwarz) << n;
  }
  // "10" above the tenth tick.
  int dunkel = 0;
  const int x10 = 20 + RoundToInt(10 * dpi_ / 25.4);
  for (int x = x10 - 8; x <= x10 + 8; ++x)
    for (int yy = 0; yy < h - 10; ++yy)
      dunkel += qGray(img.pixel(x, yy)) < 100 ? 1 : 0;
  EXPECT_GT(dunkel, 5);
  blatt_->Zoom = 50;
  oben_->grab();
  EXPECT_DOUBLE_EQ(oben_->SchrittX, 10.0);
}

} // namespace
} // namespace quivel::shapes
