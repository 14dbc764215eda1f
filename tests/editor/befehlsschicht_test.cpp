// The editor command layer on a real mask editor: the dispatcher's branch over every command
// number, the deselection table, tools, element creation, pictures, links and zoom steps.

#include "controls/dialoghelpers.h"
#include "editor_fixture.h"
#include "platform/gui/components.h"
#include "platform/gui/fonts.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxkreuz.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxrotlab.h"
#include "shapekinds/qxwelle.h"
#include "shapes/qximage.h"

#include <QImage>

#include <fstream>

namespace quivel::editor {
namespace {

using Log = std::vector<std::string>;
using shapes::TQxLabel;

// The branch's operations as a log.
EditorBefehlOps recorder(Log &log) {
  // The lambdas hold the log by reference, so it has to outlive the returned operations. Entries
  // appear in the order of the calls, which lets a test check the sequence too.
  EditorBefehlOps ops;
  ops.FinishAuswahl = [&log](TBefehl b) { log.push_back("Finish " + std::to_string(b)); };
  ops.ResetWerkzeug = [&log] { log.push_back("Reset"); };
  ops.SetWerkzeug = [&log](TWerkzeug w) { log.push_back("Werkzeug " + std::to_string(w)); };
  ops.ChooseSymbol = [&log] { log.push_back("ChooseSymbol"); };
  ops.ChooseBild = [&log] { log.push_back("ChooseBild"); };
  ops.SetZoom = [&log](uint8_t a) { log.push_back("SetZoom " + std::to_string(a)); };
  ops.TogglePlatzhalterListe = [&log] { log.push_back("Platzhalter"); };
  ops.ShowGitterOptionen = [&log] { log.push_back("Gitter"); };
  ops.PrintTestdruck = [&log] { log.push_back("Testdruck"); };
  ops.SelectAlleElemente = [&log] { log.push_back("AlleElemente"); };
  return ops;
}

TEST(EditorBranch, EveryNumberDoesWhatTheTableSaysAndNothingElse) {
  Log log;
  const EditorBefehlOps ops = recorder(log);
  // The counter is wider than the command number: a 16-bit one would wrap from 65535 to 0 and the
  // loop would never end.
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    // Cleared and not replaced, because the operations refer to this very object.
    log.clear();
    EditorBefehl(static_cast<TBefehl>(n), ops);
    const std::string f = "Finish " + std::to_string(n);
    // Stays empty for a number without an entry below, so such a command must not even call
    // FinishAuswahl. For the tools the number less 600 is the tool: 612 expects "Werkzeug 12".
    Log expected;
    if (n == 605)
      expected = {f, "Reset"};
    else if ((n >= 611 && n <= 614) || (n >= 621 && n <= 628) || n == 630 || n == 631)
      expected = {f, "Werkzeug " + std::to_string(n - 600)};
    else if (n == 641)
      expected = {f, "ChooseSymbol"};
    else if (n == 661)
      expected = {f, "ChooseBild"};
    else if (n == 671)
      expected = {f, "SetZoom 1"};
    else if (n == 672)
      expected = {f, "SetZoom 2"};
    else if (n == 673)
      expected = {f, "SetZoom 4"}; // crossed against the number order
    else if (n == 674)
      expected = {f, "SetZoom 3"};
    else if (n == 681)
      expected = {f, "Platzhalter"};
    else if (n >= 682 && n <= 684)
      expected = {f};
    else if (n == 693)
      expected = {"Gitter"}; // no preparation: an element being edited stays as it is
    else if (n == 694)
      expected = {f, "Testdruck"};
    else if (n == 726)
      expected = {f, "Reset", "AlleElemente"};
    // Stops at the first wrong number instead of reporting thousands of them.
    ASSERT_EQ(log, expected) << "command " << n;
  }
}

// Fixture for the layer below the menus. The tests call its functions, such as
// HandleBlattMouseDown or FinishAuswahl, directly on the open editor and look at the tool and the
// sheet afterwards. No program dispatcher is installed here.
class CommandTest : public test::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ed = openEmailEditor();
    blatt = ed->Blatt;
  }
  TQxLabel *text(const std::string &t, int x = 40, int y = 40) {
    auto *l = new TQxLabel(blatt, x, y);
    l->SetText(t);
    l->Loading = false;
    return l;
  }
  // A picture built in memory with its size set by hand, so tests that need just the element kind
  // do without a file.
  shapes::TQxImage *picture() {
    auto *b = new shapes::TQxImage(blatt);
    QImage img(20, 10, QImage::Format_RGB888);
    img.fill(Qt::red);
    b->SetBild(platform::TGraphic(img));
    b->WidthMM = 5;
    b->HeightMM = 3;
    b->Loading = false;
    return b;
  }
  // Goes through the sheet's controls and skips those that are no elements, such as grips.
  // Disabled elements are counted as well.
  std::vector<shapes::TQxElement *> elements() {
    std::vector<shapes::TQxElement *> out;
    for (QWidget *c : platform::Controls(blatt))
      if (shapes::TQxElement *e = shapes::AsElement(c))
        out.push_back(e);
    return out;
  }
  std::string writeFile(const std::string &name, const std::string &bytes) {
    const std::string path = tmp_.path() + "/" + name;
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  TMaskenEditorqv4 *ed = nullptr;
  shapes::TQxBlatt *blatt = nullptr;
};

TEST_F(CommandTest, TheInstalledBranchActsOnTheOpenEditor) {
  befehlHooks().editorBefehl(bfRechteck);
  EXPECT_EQ(ed->Werkzeug, wkRechteck);
  befehlHooks().editorBefehl(bfZoomPlus);
  EXPECT_EQ(ed->Werkzeug, wkZoomPlus);
  befehlHooks().editorBefehl(bfWaehlen);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  befehlHooks().editorBefehl(610); // a group tag: nothing
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  int gitter = 0;
  editorErweiterungen().ShowGitterOptionen = [&] { ++gitter; };
  TQxLabel *t = text("bleibt");
  t->SetSelected(true);
  // The grid command runs without FinishAuswahl, so the text being edited must still be selected
  // after it.
  befehlHooks().editorBefehl(bfGitter);
  EXPECT_EQ(gitter, 1);
  EXPECT_TRUE(t->Selected);
  // From here on ed, blatt and t point to destroyed objects; the rest of the test may use only the
  // hooks and the counter.
  editor.reset(); // no editor: the commands do nothing
  befehlHooks().editorBefehl(bfGitter);
  EXPECT_EQ(gitter, 1);
}

TEST_F(CommandTest, FinishAuswahlDeselectsByTheCommandsGroup) {
  // One command number and, for each kind of element, whether its selection outlasts that command.
  struct Case {
    TBefehl befehl;
    bool textBleibt, rechteckBleibt, bildBleibt;
  };
  // The numbers sit on both sides of the limits between the groups: 619 still keeps a text
  // selected, while 620 keeps a rectangle instead; 660 keeps nothing, 661 a picture.
  const Case cases[] = {
      {611, true, false, false}, {619, true, false, false},  {620, false, true, false},
      {640, false, true, false}, {641, false, false, false}, {660, false, false, false},
      {661, false, false, true}, {669, false, false, true},  {670, true, true, true},
      {679, true, true, true},   {680, false, false, false}, {684, false, false, false},
      {605, true, true, true},   {685, true, true, true},    {693, true, true, true},
  };
  TQxLabel *t = text("Text");
  auto *r = new shapekinds::TqxRect(blatt, 100, 100);
  r->Loading = false;
  auto *kreisText = new shapekinds::TQxRotLab(blatt, 200, 100); // a text, not a TQxLabel
  kreisText->Loading = false;
  shapes::TQxImage *b = picture();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.befehl);
    const std::pair<shapes::TQxElement *, bool> probes[] = {
        {t, c.textBleibt}, {kreisText, c.textBleibt}, {r, c.rechteckBleibt}, {b, c.bildBleibt}};
    for (const auto &[element, bleibt] : probes) {
      // Each element is selected alone and deselected after its check, so the outcome depends on
      // its own kind and not on the probe before it.
      element->SetSelected(true);
      FinishAuswahl(c.befehl);
      EXPECT_EQ(element->IsSelected(), bleibt);
      element->SetSelected(false);
    }
  }
  FinishAuswahl(641); // nothing selected: nothing happens
  // FinishAuswahl has taken selections away but removed none of the four elements.
  EXPECT_EQ(elements().size(), 4u);
}

TEST_F(CommandTest, CreateElementMakesTheToolsKind) {
  struct Case {
    TWerkzeug werkzeug;
    const char *klasse;
  };
  // Some tools share a class, such as wkRechteck and wkRundRechteck. For these the class name is
  // not enough, and the flags checked further down tell them apart.
  const Case cases[] = {
      {wkText, "quivel::shapes::TQxLabel"},
      {wkEingabeText, "quivel::shapes::TQxLabel"},
      {wkLinie, "quivel::shapekinds::TQxLinie"},
      {wkRechteck, "quivel::shapekinds::TqxRect"},
      {wkRundRechteck, "quivel::shapekinds::TqxRect"},
      {wkKreis, "quivel::shapekinds::TqxCircle"},
      {wkEllipse, "quivel::shapekinds::TqxCircle"},
      {wkWelle, "quivel::shapekinds::TqxWelle"},
      {wkKreuz, "quivel::shapekinds::TqxKKreuz"},
      {wkKreisText, "quivel::shapekinds::TQxRotLab"},
      {wkTextfeld, "quivel::shapekinds::TqxTextfeld"},
      {wkPolylinie, "quivel::shapekinds::TQxPolyLinie"},
      {wkSpule, "quivel::shapekinds::TQxSpule"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.werkzeug);
    ed->Werkzeug = c.werkzeug;
    HandleBlattMouseDown(50, 60);
    ASSERT_EQ(elements().size(), 1u);
    auto *s = dynamic_cast<shapes::TQxShape *>(elements().front());
    ASSERT_NE(s, nullptr);
    // Compares the exact runtime class; a cast would also accept a derived one.
    EXPECT_STREQ(s->metaObject()->className(), c.klasse);
    EXPECT_TRUE(s->Selected);
    EXPECT_FALSE(s->Loading);
    EXPECT_EQ(ed->Werkzeug, c.werkzeug) << "the creation tool stays";
    // A query text starts as "Abfrage|" and is asked for at printing, a plain text starts as "|".
    // The text field is exempt from this check.
    if (auto *l = qobject_cast<TQxLabel *>(s); l && c.werkzeug != wkTextfeld) {
      EXPECT_EQ(l->AskAtPrint, c.werkzeug == wkEingabeText);
      EXPECT_EQ(l->GetText(), c.werkzeug == wkEingabeText ? "Abfrage|" : "|");
    }
    if (auto *r = qobject_cast<shapekinds::TqxRect *>(s)) {
      EXPECT_EQ(r->RundRechteck, c.werkzeug == wkRundRechteck);
    }
    if (auto *k = qobject_cast<shapekinds::TqxCircle *>(s); k && c.werkzeug != wkWelle) {
      EXPECT_EQ(k->Kreis, c.werkzeug == wkKreis);
    }
    if (auto *p = qobject_cast<shapekinds::TQxPolyLinie *>(s)) {
      EXPECT_FALSE(p->Polygon);
    }
    // The next round expects exactly one element, and a polyline left selected could take the
    // following press as a new vertex.
    delete s;
  }
}

TEST_F(CommandTest, APolylineToolAddsPointsToTheSelectedPolyline) {
  ed->Werkzeug = wkPolygon;
  HandleBlattMouseDown(10, 20);
  ASSERT_EQ(elements().size(), 1u);
  auto *p = dynamic_cast<shapekinds::TQxPolyLinie *>(elements().front());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->Polygon);
  EXPECT_EQ(p->PointCount(), 2); // the first vertex and the rubber-band vertex
  // Selected, the polyline takes the next press as a vertex, also with the other tool.
  ed->Werkzeug = wkPolylinie;
  HandleBlattMouseDown(30, 40);
  EXPECT_EQ(elements().size(), 1u);
  EXPECT_EQ(p->PointCount(), 3);
  // The count goes from 3 to 2. The second reset below must not remove another vertex, because
  // drawing has already ended.
  ResetWerkzeug(); // the rubber-band vertex goes
  EXPECT_EQ(p->PointCount(), 2);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  ResetWerkzeug(); // not drawing any more: the vertices stay
  EXPECT_EQ(p->PointCount(), 2);
}

TEST_F(CommandTest, APressWithAnEmptyTextSelectedFreesIt) {
  // Both texts count as empty: the bare "|" that a new text starts with, and no text at all.
  for (const char *leer : {"|", ""}) {
    TQxLabel *t = text(leer);
    t->SetSelected(true);
    // The zoom tool creates no element, so an empty sheet after the press shows that the text was
    // freed.
    ed->Werkzeug = wkZoomPlus;
    HandleBlattMouseDown(5, 5);
    EXPECT_TRUE(elements().empty()) << leer;
  }
  // Ends with the same bar but has other characters before it, so it stays.
  TQxLabel *voll = text("Abfrage|");
  voll->SetSelected(true);
  HandleBlattMouseDown(5, 5);
  EXPECT_EQ(elements().size(), 1u);
}

TEST_F(CommandTest, LinksToItselfOrToNothingAreRemoved) {
  TQxLabel *a = text("A", 10, 10);
  TQxLabel *b = text("B", 100, 10);
  // The first argument is the target and the second the element that stores the link.
  SetVerknuepfung(a, b);
  EXPECT_EQ(b->VerknuepftMit.data(), a);
  SetVerknuepfung(b, b);
  EXPECT_EQ(b->VerknuepftMit.data(), nullptr);
  // Links the two again, so that the removal by a press on the free sheet can be observed.
  SetVerknuepfung(a, b);
  // The link tool and a press on the free sheet: the pending source loses its link.
  blatt->VerknuepfungQuelle = b;
  ed->Werkzeug = wkVerknuepfen;
  // The point lies away from both elements. Besides dropping the link, the press ends the link
  // tool and forgets the source.
  HandleBlattMouseDown(300, 300);
  EXPECT_EQ(b->VerknuepftMit.data(), nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  EXPECT_EQ(blatt->VerknuepfungQuelle.data(), nullptr);
  // An element clicked with the link tool becomes the target.
  blatt->VerknuepfungQuelle = b;
  ed->Werkzeug = wkVerknuepfen;
  ed->ShapeMouseDown(a, platform::mbLeft, {}, 1, 1);
  EXPECT_EQ(b->VerknuepftMit.data(), a);
}

TEST_F(CommandTest, PicturesArePlacedAndUnreadableOnesLeaveNothing) {
  const std::string kaputt = writeFile("kaputt.jpg", "no picture at all");
  ed->BildDatei = kaputt;
  ed->Werkzeug = wkBild;
  // A failed load is reported through the error hook and not as an exception. The half-made
  // element is gone and the tool is back to selecting.
  EXPECT_NO_THROW(HandleBlattMouseDown(30, 30));
  EXPECT_TRUE(elements().empty());
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(kaputt), std::string::npos) << errors[0];

  QImage img(96, 48, QImage::Format_RGB888);
  img.fill(Qt::blue);
  const std::string gut = tmp_.path() + "/gut.bmp";
  ASSERT_TRUE(img.save(QString::fromStdString(gut)));
  ed->BildDatei = gut;
  ed->Werkzeug = wkBild;
  HandleBlattMouseDown(30, 40);
  ASSERT_EQ(elements().size(), 1u);
  auto *bild = dynamic_cast<shapes::TQxImage *>(elements().front());
  ASSERT_NE(bild, nullptr);
  EXPECT_EQ(bild->FileName, gut);
  EXPECT_TRUE(bild->Selected);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  // 96 x 48 pixels at 96 dpi and zoom 100: 25.4 x 12.7 mm.
  EXPECT_NEAR(bild->GetRightMM() - bild->GetLeftMM(), 25.4, 0.3);
  // One pixel is 25.4 / 96, about 0.26 mm, so the tolerance allows for rounding by one pixel.
  EXPECT_NEAR(bild->GetBottomMM() - bild->GetTopMM(), 12.7, 0.3);
  EXPECT_NEAR(bild->GetLeftMM(), bild->Pix2mm(30, true, true, false), 1e-9);
}

TEST_F(CommandTest, ChooseBildSetsThePictureToolOnlyWhenAFileWasChosen) {
  std::string chosen;
  // The hook reads chosen by reference, so the assignment further down changes its answer without
  // installing it again.
  controls::dialogHooks().chooseFile = [&](QWidget *, const controls::FileRequest &r,
                                           std::string &out) {
    EXPECT_EQ(r.title, "Wo befindet sich die Bilddatei ?");
    EXPECT_NE(r.filter.find("*.jpg;*.bmp;*.ico;*.emf;*.wmf"), std::string::npos);
    out = chosen;
    return !chosen.empty();
  };
  EXPECT_FALSE(ChooseBild());
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  // 8 + 300 + 4 = 312 characters, which are cut to 255 below. The file does not have to exist,
  // since choosing does not load it yet.
  chosen = "/bilder/" + std::string(300, 'x') + ".jpg";
  EXPECT_TRUE(ChooseBild());
  EXPECT_EQ(ed->Werkzeug, wkBild);
  EXPECT_EQ(ed->BildDatei.size(), 255u);
}

TEST_F(CommandTest, ZoomStepsUpWithoutLimitAndDownToOnePointFiveSixTwoFive) {
  std::vector<double> up;
  for (int i = 0; i < 4; ++i) {
    ZoomAtPoint(10, 10, wkZoomPlus);
    up.push_back(blatt->Zoom);
  }
  // The steps are not uniform: 150 and 200 come first, then the zoom doubles to 400 and 800.
  EXPECT_EQ(up, (std::vector<double>{150, 200, 400, 800}));
  // Back to 100, so that the halving starts from a known value.
  ed->ApplyZoom(0, 0, 100);
  std::vector<double> down;
  for (int i = 0; i < 8; ++i) {
    ZoomAtPoint(10, 10, wkZoomMinus);
    down.push_back(blatt->Zoom);
  }
  // Repeated halving of 100 gives values that a double holds exactly, so comparing for equality is
  // sound. The last steps stay at 1.5625.
  EXPECT_EQ(down, (std::vector<double>{50, 25, 12.5, 6.25, 3.125, 1.5625, 1.5625, 1.5625}));
  // The zoom tools stay; SetZoom sets them and 3 / 4 zoom at once.
  SetZoom(1);
  EXPECT_EQ(ed->Werkzeug, wkZoomPlus);
  HandleBlattMouseDown(0, 0);
  EXPECT_EQ(ed->Werkzeug, wkZoomPlus);
  // Unlike 1, which selects a tool and waits for a press, 3 sets the zoom to 100 at once and
  // returns to the selection tool.
  SetZoom(3);
  EXPECT_EQ(blatt->Zoom, 100);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
}

TEST_F(CommandTest, TheVerticalFontIsArialTwelveHighTurnedANinetyDegrees) {
  const platform::HFONT h = CreateVerticalFont();
  platform::LOGFONT lf;
  ASSERT_TRUE(platform::GetObject(h, lf));
  EXPECT_EQ(lf.lfHeight, 12);
  // The angle is given in tenths of a degree, so 900 is a quarter turn.
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfCharSet, platform::DEFAULT_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily, platform::VARIABLE_PITCH);
  EXPECT_EQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfWidth, 0);
  // The handle from CreateVerticalFont is released here by the caller.
  platform::DeleteObject(h);
}

} // namespace
} // namespace quivel::editor
