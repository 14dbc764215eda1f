// Templates on a real record store: a template file built by the test (two groups, a note, a
// template whose stream needs two records), the chooser driven through its controls, the
// target size and the stretching, the temporary copy and the insertion into the mask editor.

#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "editor/getvorlage.h"
#include "editor/phzuordg.h"
#include "editor/shippeddesigns.h"
#include "editor/vorlagen.h"
#include "editor_fixture.h"
#include "platform/gui/components.h"
#include "recordstore/strings.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxsymbol.h"
#include "shapes/qxlabel.h"
#include "text/texthelpers.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace quivel::editor::test {
namespace {

namespace lb = quivel::logbook;
using shapekinds::TQxPlatzhalter;
using shapes::TQxElement;

// Templates are built on bau_, an off-screen panel at 4 pixels per millimetre, and stored with
// vorlage(). The chooser then reads them back from the template file, while the base fixture's
// onModal handler plays the user in each dialog that opens.
class VorlagenTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(lb::OpenAllDateien(false)); // the main window's use
    // The preview panel: scaled to the paper and centred in its backdrop.
    shapes::labelHooks().BuildLabelVorschau = [](const std::string &, const std::string &, uint8_t,
                                                 QWidget *panel, QWidget *container, double hoeheCm,
                                                 double breiteCm, int32_t, int32_t) {
      // The old elements go before the size is checked, so a label without a usable size leaves an
      // empty preview.
      FreeElements(panel);
      // Written as a negated comparison, the test also catches NaN, which "<= 0" would let
      // through.
      if (!(hoeheCm > 0) || !(breiteCm > 0))
        return;
      // Pixels per millimetre, the smaller ratio so that the paper fits in both directions. A 140
      // x 90 template in a 265 x 161 backdrop gives 1.89 across and 1.79 down; 1.79 wins, and the
      // panel becomes 250 pixels wide with 7 left over on its left.
      const double f =
          std::min(container->width() / (breiteCm * 10), container->height() / (hoeheCm * 10));
      const int w = static_cast<int>(breiteCm * 10 * f), h = static_cast<int>(hoeheCm * 10 * f);
      panel->setGeometry((container->width() - w) / 2, (container->height() - h) / 2, w, h);
      // The hook is handed a plain QWidget, so the caller must pass a TGetLabelPanel; the cast
      // does not check it.
      static_cast<controls::TGetLabelPanel *>(panel)->Factor = f;
    };
    bau_ = std::make_unique<controls::TGetLabelPanel>();
    bau_->Factor = 4;
    bau_->resize(800, 600);
  }
  void TearDown() override {
    bau_.reset();
    EditorTest::TearDown();
  }

  // ---- Building templates ----
  template <class Kind> Kind *box(double l, double t, double r, double b) {
    // As a new element sits at 0, 0, the far edges are set first, so that the near ones do not run
    // past them.
    auto *e = new Kind(bau_.get(), 0, 0);
    e->SetRightMM(r);
    e->SetBottomMM(b);
    e->SetLeftMM(l);
    e->SetTopMM(t);
    e->Loading = false;
    return e;
  }
  TQxPlatzhalter *ph(double l, double t, int32_t feld, const std::string &caption, int32_t qso = 0,
                     const std::string &format = "") {
    // Makes a placeholder with a box of 20 x 4 mm. caption is its visible text, feld the log field
    // and qso the number of the contact, with 0 for a placeholder tied to none.
    auto *p = new TQxPlatzhalter(bau_.get(), shapes::NoPosition, shapes::NoPosition);
    p->FontName = "Arial";
    p->FontSizeMM = 3;
    p->SetText(caption);
    p->FeldIndex = feld;
    p->Format = format;
    p->DatensatzNr = qso;
    p->SetBoundsMM(l, t, l + 20, t + 4);
    p->Loading = false;
    return p;
  }
  // Writes what bau_ holds as a template and empties bau_.
  void vorlage(const std::string &g, const std::string &n, double w, double h,
               const std::string &notiz = "") {
    std::vector<TQxElement *> elemente;
    for (QWidget *c : platform::Controls(bau_.get()))
      if (TQxElement *e = shapes::AsElement(c))
        elemente.push_back(e);
    // A failed ASSERT leaves just this helper: the calling test goes on, and bau_ keeps its
    // elements.
    ASSERT_TRUE(AddVorlage(g, n, w, h, notiz, elemente));
    FreeElements(bau_.get());
  }

  // Group A: "Karte" (140 x 90, a note; spans (5, 5)-(95, 55) with an edge at x = 50) and
  // "Ohne Notiz"; group B: "Gross" (two records) and "Hinterher".
  void testDatei() {
    box<shapekinds::TqxRect>(5, 5, 50, 30);
    box<shapekinds::TQxLinie>(50, 30, 95, 55);
    // Two placeholders of the same field for contacts 3 and 4: contact 3 has a sample value and
    // contact 4 has none.
    ph(10, 35, 6, "RST_RCVD", 3);
    ph(10, 40, 6, "RST4", 4);
    // A caption ending in "RSTr" on field 7 triggers a conversion on loading: the placeholder
    // comes back as field 6 with the caption "Mein RSTs".
    ph(35, 35, 7, "Mein RSTr");
    ph(35, 40, 9, "FREQ", 0, "999.99");
    // The own station's call is marked by its format and not by the field number, which is 0.
    ph(60, 5, 0, "__EigCALL__", 0, "__EigCALL__");
    vorlage("Gruppe A", "Karte", 140, 90, "Notiz der Karte");
    box<shapekinds::TqxRect>(0, 0, 100, 50);
    vorlage("Gruppe A", "Ohne Notiz", 100, 50);
    for (int i = 0; i < 2; ++i) {
      auto *p = new shapekinds::TQxPolyLinie(bau_.get(), shapes::NoPosition, shapes::NoPosition);
      // The vertices as 2500 appends leave them, with the box worked out once for all of them.
      for (int k = 0; k < 2500; ++k)
        p->Points.push_back({10.0 + (k % 50), 10 + i * 20 + (k / 50) * 0.2});
      p->CalcPixels();
      p->Loading = false;
    }
    // The small rectangle is stored last, so finding it after loading shows that the stream was
    // read to its end. Its left edge at 1 mm later tells whether the template was stretched.
    box<shapekinds::TqxRect>(1, 1, 9, 9);
    vorlage("Gruppe B", "Gross", 120, 80);
    box<shapekinds::TqxRect>(2, 2, 8, 8);
    vorlage("Gruppe B", "Hinterher", 60, 40);
  }

  // ---- Reading the template file ----
  static int32_t recordsOf(const std::string &g, const std::string &n = "") {
    // Walks the whole file by its first key and counts continuation records as well, so "Gross"
    // gives 2. The walk moves the table's current record, so do not call this where the record in
    // the buffer is still needed.
    lb::DateiEintrag &e = lb::Dateien.QVLABELV;
    int32_t count = 0;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1)) {
      // The reference points into the record buffer and is taken afresh after every move.
      const lb::TLabelRec &r = *e.rec<lb::TLabelRec>();
      if (r.Gruppe.str() == g && (n.empty() || r.Name.str() == n))
        ++count;
    }
    return count;
  }

  // Without a name, finds the top-level node with exactly the group's text. With a name, finds a
  // child of that group whose text begins with the name and a blank, because the node text goes on
  // with padding and the size; the blank keeps "Karte" from matching a longer name such as
  // "Karten".
  static QTreeWidgetItem *knoten(TGetVorlage &w, const std::string &gruppe,
                                 const std::string &name = "") {
    for (QTreeWidgetItemIterator it(w.Labels); *it != nullptr; ++it) {
      QTreeWidgetItem *node = *it;
      const std::string t = platform::fromQString(node->text(0));
      if (name.empty() ? node->parent() == nullptr && t == gruppe
                       : node->parent() != nullptr && t.starts_with(name + " ") &&
                             platform::fromQString(node->parent()->text(0)) == gruppe)
        return node;
    }
    return nullptr;
  }
  static void waehle(TGetVorlage &w, const std::string &gruppe, const std::string &name = "") {
    QTreeWidgetItem *node = knoten(w, gruppe, name);
    ASSERT_NE(node, nullptr) << gruppe << "/" << name;
    // Selecting through the tree widget lets the chooser react as it does to a user's click.
    w.Labels->setCurrentItem(node);
  }
  // True when the five are enabled together. Its negation would prove just one of them disabled,
  // so the tests for the disabled state look at the buttons singly.
  static bool fuenfKnoepfe(TGetVorlage &w) {
    return w.btnendejq4->isEnabled() && w.btnLoeschen->isEnabled() && w.btnV->isEnabled() &&
           w.btnBsp->isEnabled() && w.btnendejq3->isEnabled();
  }
  static std::vector<TQxPlatzhalter *> platzhalterAuf(QWidget *c) {
    std::vector<TQxPlatzhalter *> out;
    for (QWidget *w : platform::Controls(c))
      if (auto *p = qobject_cast<TQxPlatzhalter *>(w))
        out.push_back(p);
    return out;
  }
  // Field and contact number are compared as loaded, after any conversion of the field, and the
  // first match counts.
  static TQxPlatzhalter *platzhalterMit(QWidget *c, int32_t feld, int32_t qso) {
    for (TQxPlatzhalter *p : platzhalterAuf(c))
      if (p->FeldIndex == feld && p->DatensatzNr == qso)
        return p;
    return nullptr;
  }
  static std::vector<TQxElement *> elementeAuf(QWidget *c) {
    std::vector<TQxElement *> out;
    for (QWidget *w : platform::Controls(c))
      if (TQxElement *e = shapes::AsElement(w))
        out.push_back(e);
    return out;
  }

  std::unique_ptr<controls::TGetLabelPanel> bau_;
};

TEST_F(VorlagenTest, AnEmptyFileDisablesTheFiveButtons) {
  TGetVorlage w;
  // An empty template file is no reason for the chooser to close itself.
  EXPECT_FALSE(w.SchliessenAngefordert());
  EXPECT_EQ(w.Labels->topLevelItemCount(), 0);
  EXPECT_FALSE(w.btnendejq4->isEnabled());
  EXPECT_FALSE(w.btnLoeschen->isEnabled());
  EXPECT_FALSE(w.btnV->isEnabled());
  EXPECT_FALSE(w.btnBsp->isEnabled());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Auswahl Vorlage"));
  EXPECT_EQ(w.size(), QSize(561, 414));
}

TEST_F(VorlagenTest, PlacedOverTheMainWindowBelowItsTitle) {
  controls::MainWindowParts &m = controls::mainWindowParts();
  m.hasGeometry = true;
  // 700 - 414 - 84 leaves 202 and half of it is 101; 1000 - 561 - 170 leaves 269, which integer
  // division halves to 134. The window therefore stands at (404, 235).
  m.geometry = {100, 50, 1000, 700, 60, 20, 4};
  TGetVorlage w;
  // The position is worked out in the constructor, so the shared main window data can be reset
  // before the check and does not reach other tests.
  m.reset();
  // g = 60 + 20 + 4; top = 50 + g + (700 - 414 - g) div 2, left = 100 + 170 + (1000 - 561 - 170)
  // div 2.
  EXPECT_EQ(w.pos(), QPoint(100 + 170 + 134, 50 + 84 + 101));
}

TEST_F(VorlagenTest, TreeNodesSelectionAndNotes) {
  testDatei();
  TGetVorlage w;
  ASSERT_EQ(w.Labels->topLevelItemCount(), 2);
  // Name padded to 21, width and height through "#####.#" padded to 15, a blank between;
  // continuation records make no nodes.
  QTreeWidgetItem *karte = knoten(w, "Gruppe A", "Karte");
  ASSERT_NE(karte, nullptr);
  // "Karte" and 16 blanks make 21 characters; "  140.0" has 7 and gets 8 blanks to reach 15, as
  // does the height.
  EXPECT_EQ(platform::fromQString(karte->text(0)), "Karte" + std::string(16, ' ') + "  140.0" +
                                                       std::string(8, ' ') + " " + "   90.0" +
                                                       std::string(8, ' '));
  // "Gross" and "Hinterher": two nodes for three records.
  EXPECT_EQ(w.Labels->topLevelItem(1)->childCount(), 2);

  w.Labels->setCurrentItem(karte);
  EXPECT_TRUE(fuenfKnoepfe(w));
  EXPECT_FALSE(w.LabelBlatt->isHidden());
  EXPECT_EQ(w.Memo->toPlainText(), QStringLiteral("Notiz der Karte"));
  EXPECT_EQ(w.lGruppe->Caption(), QStringLiteral("Gruppe A"));
  // The name is carried with its padding, hence the trimming before the comparison.
  EXPECT_EQ(rs::TrimBlanks(platform::fromQString(w.lName->Caption())), "Karte");
  EXPECT_DOUBLE_EQ(w.VorlageBreite, 140);
  // One rectangle, one line and five placeholders.
  EXPECT_EQ(elementeAuf(w.LabelBlatt).size(), 7u);
  // The preview has the template's proportions inside the backdrop.
  EXPECT_NEAR(double(w.LabelBlatt->width()) / w.LabelBlatt->height(), 140.0 / 90.0, 0.05);

  // A template without a note after one with a note: the note box is empty.
  waehle(w, "Gruppe A", "Ohne Notiz");
  EXPECT_TRUE(w.Memo->toPlainText().isEmpty());
  EXPECT_TRUE(fuenfKnoepfe(w));

  // A group node hides the preview and disables the five buttons.
  waehle(w, "Gruppe B");
  EXPECT_TRUE(w.LabelBlatt->isHidden());
  EXPECT_FALSE(w.btnendejq4->isEnabled());
  EXPECT_FALSE(w.btnLoeschen->isEnabled());
  EXPECT_FALSE(w.btnV->isEnabled());
  EXPECT_FALSE(w.btnBsp->isEnabled());
  // A group node still sets the group, while the empty name says that no template is chosen.
  EXPECT_EQ(w.AktGruppe, "Gruppe B");
  EXPECT_TRUE(w.AktName.empty());

  // Both records of a template that needs two are loaded into the preview.
  waehle(w, "Gruppe B", "Gross");
  // Two polylines and the rectangle; the first record alone would not give the complete set.
  EXPECT_EQ(elementeAuf(w.LabelBlatt).size(), 3u);
}

TEST_F(VorlagenTest, TheTemplateOfTheRecordInTheBufferIsSelectedAtStart) {
  testDatei();
  // The search leaves the found record in the buffer, and the chooser takes its initial selection
  // from there. The 0 in the key asks for the template's first record, not for a continuation.
  lb::Dateien.QVLABELV.F->SearchRecord(1, lb::MakeLabelKey("Gruppe B", "Hinterher", 0));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  TGetVorlage w;
  ASSERT_NE(w.Labels->currentItem(), nullptr);
  EXPECT_EQ(w.AktGruppe, "Gruppe B");
  EXPECT_EQ(rs::TrimBlanks(w.AktName), "Hinterher");
}

TEST_F(VorlagenTest, EnlargingAndShrinkingThePreviewReturnsItToItsPlace) {
  testDatei();
  TGetVorlage w;
  waehle(w, "Gruppe A", "Karte");
  // Remembered so that the round trip can be checked against the size before the first click.
  const QSize klein = w.LabelBlatt->size();
  w.btnV->click();
  EXPECT_TRUE(w.Vergroessert);
  EXPECT_EQ(w.btnV->text(), QStringLiteral("Verkleinern"));
  EXPECT_EQ(w.LabelUntergrund->geometry(),
            QRect(0, 0, w.PageControl1->width() - 5, w.btnV->y() - 5));
  EXPECT_LT(w.LabelUntergrund->geometry().bottom(), w.btnV->y()); // the buttons stay uncovered
  EXPECT_TRUE(w.Memo->isHidden());
  EXPECT_GT(w.LabelBlatt->width(), klein.width());
  // The enlarged preview is built anew and not added to the old one, which would give 14 elements.
  EXPECT_EQ(elementeAuf(w.LabelBlatt).size(), 7u);
  w.btnV->click();
  EXPECT_FALSE(w.Vergroessert);
  EXPECT_EQ(w.btnV->text(), QString::fromUtf8("Vergr\u00f6\u00dfern"));
  EXPECT_EQ(w.LabelUntergrund->geometry(), QRect(40, 144, 265, 161));
  EXPECT_FALSE(w.Memo->isHidden());
  EXPECT_EQ(w.LabelBlatt->size(), klein);
}

TEST_F(VorlagenTest, BeispielShowsSampleValues) {
  setSetup([](lb::TSetupRec &r) {
    auto *b = reinterpret_cast<uint8_t *>(&r);
    // The call is stored with its length in front: byte 755 holds 5 and the five characters
    // follow, without a closing zero.
    b[755] = 5;
    std::memcpy(b + 756, "DL0QV", 5);
  });
  testDatei();
  TGetVorlage w;
  waehle(w, "Gruppe A", "Karte");
  // Without samples: own-station values, the "RSTr" rule, the template's own captions.
  EXPECT_EQ(platzhalterMit(w.LabelBlatt, 6, 3)->GetText(), "RST_RCVD");
  // This is the placeholder stored as field 7.
  ASSERT_NE(platzhalterMit(w.LabelBlatt, 6, 0), nullptr);
  EXPECT_EQ(platzhalterMit(w.LabelBlatt, 6, 0)->GetText(), "Mein RSTs");
  EXPECT_EQ(platzhalterMit(w.LabelBlatt, 0, 0)->GetText(), "DL0QV");

  w.btnBsp->click();
  struct Fall {
    int32_t feld, qso;
    const char *text;
  };
  // Contact 4 has no sample, so its placeholder keeps "RST4" but is marked as a sample like the
  // others. The frequency comes out six characters wide, following the mask "###.##".
  for (const Fall &f : {Fall{6, 3, "599004"}, Fall{6, 4, "RST4"}, Fall{6, 0, "599"},
                        Fall{9, 0, "  7.00"}, Fall{0, 0, "DL0QV"}}) {
    SCOPED_TRACE(std::to_string(f.feld) + "/" + std::to_string(f.qso));
    TQxPlatzhalter *p = platzhalterMit(w.LabelBlatt, f.feld, f.qso);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetText(), f.text);
    EXPECT_TRUE(p->IstBeispiel);
  }
  // Showing samples replaces the mask "999.99" on the preview's placeholder; the stored template
  // keeps its own.
  EXPECT_EQ(platzhalterMit(w.LabelBlatt, 9, 0)->Format, "###.##");
}

TEST_F(VorlagenTest, SampleTable) {
  struct Fall {
    int32_t feld, qso;
    const char *format;
    std::optional<std::string> text;
  };
  // nullopt stands for a field or contact without a sample, as with the date of contact 4. Other
  // fields have a value for any contact listed here, such as field 19 for contact 9. The mask
  // shapes the result: "##.###" pads 3.500 to six characters.
  const std::vector<Fall> faelle = {
      {1, 7, "", "QQ6RR"},
      {2, 1, "dd.mm.yyyy", "17.10.1999"},
      {2, 2, "dd.mm.yyyy", "21.10.2000"},
      {2, 3, "dd.mm.yyyy", "16.04.2001"},
      {3, 0, "", "14:51"},
      {4, 2, "", "22:38"},
      {9, 2, "##.###", " 3.500"},
      {10, 1, "#.#", "0.0"},
      {11, 3, "", "CW"},
      {12, 0, "", std::nullopt},
      {13, 1, "", "N"},
      {15, 3, "", "EinSAT 3"},
      {19, 9, "", "QSL-Kommentar"},
      {2, 4, "dd.mm.yyyy", std::nullopt},
      {20, 0, "", std::nullopt},
  };
  for (const Fall &f : faelle)
    EXPECT_EQ(BeispielText(f.feld, f.qso, f.format), f.text) << f.feld << "/" << f.qso;
}

TEST_F(VorlagenTest, TargetSizeByFormatAndEmailKind) {
  addCard(false, "Standard", "14 x 9 cm", 14, 9);
  addCard(true, "Eigene", "Gross", 20, 10);
  addSheet(false, "Standard", "3x8", 2);
  ASSERT_TRUE(lb::OpenKEVA1001());
  // The key is built from fixed widths, 10 characters for the group and 20 for the name; without
  // the padding the record would not be found.
  lb::Dateien.KEVA1001.F->SearchRecord(1, text::PadStr("Standard", 10) + text::PadStr("3x8", 20));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  // The search has put the record into the buffer, where its size is changed and then written back
  // by PutRecord. 7 x 3.6 differs from both cards, so the result tells which format was used.
  lb::Dateien.KEVA1001.rec<lb::TEtikettenformatRec>()->Breite = 7;
  lb::Dateien.KEVA1001.rec<lb::TEtikettenformatRec>()->Hoehe = 3.6;
  lb::Dateien.KEVA1001.F->PutRecord();
  lb::CloseKEVA1001();
  struct Fall {
    const char *sheet, *card;
    uint8_t art;
    std::optional<std::pair<double, double>> size;
  };
  // The cases keep pointers from c_str(), so these strings must outlive the table.
  const std::string karte = text::PadStr("Standard", 10) + text::PadStr("14 x 9 cm", 20);
  const std::string eigene = text::PadStr("Eigene", 10) + text::PadStr("Gross", 20);
  const std::string blatt = text::PadStr("Standard", 10) + text::PadStr("3x8", 20);
  // A sheet format wins over a card, and a card over the kind. Kind 2 without formats falls back
  // to 14 x 9, kind 0 has no size, and a sheet that cannot be found gives no size even for kind 2.
  const std::vector<Fall> faelle = {
      {"", karte.c_str(), 0, std::pair{14.0, 9.0}},
      {"", eigene.c_str(), 0, std::pair{20.0, 10.0}},
      {blatt.c_str(), karte.c_str(), 0, std::pair{7.0, 3.6}},
      {"", "", 2, std::pair{14.0, 9.0}},
      {"", "", 0, std::nullopt},
      {"Standard  fehlt", "", 2, std::nullopt},
  };
  int i = 0;
  for (const Fall &f : faelle) {
    SCOPED_TRACE(i);
    // Each case adds a label of its own, named by its number, and VorlageZielgroesse takes the
    // formats from the label that is current then.
    addLabel("Z", std::to_string(i++), f.sheet, f.card, f.art);
    const auto z = VorlageZielgroesse();
    ASSERT_EQ(z.has_value(), f.size.has_value());
    if (z) {
      EXPECT_DOUBLE_EQ(z->breiteCm, f.size->first);
      EXPECT_DOUBLE_EQ(z->hoeheCm, f.size->second);
    }
  }
}

TEST_F(VorlagenTest, ScaleVorlageStretchesTheGroupOntoThePaper) {
  addCard(false, "Standard", "14 x 9 cm", 14, 9);
  addLabel("Z", "Karte", "", text::PadStr("Standard", 10) + text::PadStr("14 x 9 cm", 20), 0);
  auto *r = box<shapekinds::TqxRect>(5, 5, 50, 30);
  auto *l = box<shapekinds::TQxLinie>(50, 30, 95, 55);
  // The placeholder lies inside the span of the rectangle and the line, so it does not widen the
  // group.
  auto *t = ph(20, 40, 1, "CALL");
  t->MitTextAusfuellen = true;
  const double schrift = t->FontSizeMM;
  ScaleVorlage(bau_.get());
  // The group spans (5, 5) to (95, 55). Widths are multiplied by 140 / 90 and heights by 90 / 50,
  // after the group's corner has been moved to 0, 0.
  const Gruppenrahmen g = GroupBounds(VorlagenElemente(bau_.get()));
  EXPECT_NEAR(g.links, 0, 1e-6);
  EXPECT_NEAR(g.oben, 0, 1e-6);
  EXPECT_NEAR(g.rechts, 140, 1e-6);
  EXPECT_NEAR(g.unten, 90, 1e-6);
  EXPECT_NEAR(r->GetRightMM(), 70, 1e-6); // x = 50 ends at 70
  EXPECT_NEAR(l->GetLeftMM(), 70, 1e-6);
  // The bottom edge at 30 ends at 25 * 1.8 = 45.
  EXPECT_NEAR(r->GetBottomMM(), (30 - 5) * 90.0 / 50, 1e-6);
  EXPECT_GT(t->FontSizeMM, schrift); // a placeholder that fills its box refits its font
}

TEST_F(VorlagenTest, ScalingWithoutTargetOrWithoutExtent) {
  // Kind 0 without formats: nothing changes.
  addLabel("Z", "Ohne", "", "", 0);
  auto *r = box<shapekinds::TqxRect>(5, 5, 50, 30);
  ScaleVorlage(bau_.get());
  EXPECT_NEAR(r->GetLeftMM(), 5, 1e-9);
  EXPECT_NEAR(r->GetRightMM(), 50, 1e-9);
  FreeElements(bau_.get());

  // An e-mail picture: 140 x 90. A group of no width (one vertical line) is moved to the left
  // edge and keeps no width; its height is stretched.
  addLabel("Z", "Mail", "", "", 2);
  // A line from x = 30 to x = 30 has no width to divide by, so there is no horizontal factor; its
  // height of 30 mm grows to 90.
  auto *l = box<shapekinds::TQxLinie>(30, 10, 30, 40);
  ScaleVorlage(bau_.get());
  EXPECT_NEAR(l->GetLeftMM(), 0, 1e-5);
  EXPECT_NEAR(l->GetRightMM(), 0, 1e-5); // the kind's hair of width stays a hair
  EXPECT_NEAR(l->GetTopMM(), 0, 1e-9);
  EXPECT_NEAR(l->GetBottomMM(), 90, 1e-9);
}

TEST_F(VorlagenTest, TheGroupSettersClampANearEdgeBeforeTheFarOne) {
  auto *r = box<shapekinds::TqxRect>(10, 10, 20, 20);
  const std::vector<TQxElement *> e{r};
  SetGroupLeftMM(e, 30); // past the right edge: stops 0.1 mm before it
  EXPECT_NEAR(r->GetLeftMM(), 19.9, 1e-9);
  EXPECT_NEAR(r->GetRightMM(), 20, 1e-9);
  // The target of 0 lies above the top edge at 10, so the bottom edge stops 0.1 mm below that
  // edge.
  SetGroupBottomMM(e, 0);
  EXPECT_NEAR(r->GetBottomMM(), 10.1, 1e-9);
}

TEST_F(VorlagenTest, SymbolMembersAreStretchedOnceByTheirSymbol) {
  addLabel("Z", "Mail", "", "", 2);
  auto *s = new shapekinds::TQxSymbol(bau_.get());
  auto *m = box<shapekinds::TqxRect>(10, 10, 30, 20);
  m->Locked = true;
  // Member and symbol refer to each other: the member names its owner, and the symbol lists the
  // member.
  m->OwnerSymbol = s;
  s->Members.append(m);
  s->raise();
  // Called when the member is already in the list, so that the symbol is laid out with it.
  s->CalcPixels();
  const std::vector<TQxElement *> v = VorlagenElemente(bau_.get());
  // The member is not listed beside its symbol. If it were, it would be stretched twice: 20 mm of
  // width becomes 140 by a factor of 7, and a second pass would carry the right edge far past the
  // paper.
  ASSERT_EQ(v.size(), 1u);
  ScaleVorlage(bau_.get());
  EXPECT_NEAR(m->GetLeftMM(), 0, 1e-6);
  EXPECT_NEAR(m->GetRightMM(), 140, 1e-6);
  EXPECT_NEAR(m->GetBottomMM(), 90, 1e-6);
}

TEST_F(VorlagenTest, TheTemporaryCopyTakesTheFirstFreeName) {
  // "0000000000" exists: the copy becomes "0000000001".
  lb::DateiEintrag &e = lb::Dateien.QVLABELV;
  // A record with the first temporary name is put in by hand, so the first attempt to add the copy
  // meets a duplicate key.
  e.F->ClearRecord();
  e.rec<lb::TLabelRec>()->Gruppe = "TEMP";
  e.rec<lb::TLabelRec>()->Name = "0000000000";
  e.F->SetVarRecLength(3317);
  e.F->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  ph(10, 10, 1, "CALL", 2);
  box<shapekinds::TqxRect>(1, 1, 9, 9);
  ASSERT_TRUE(WriteTempVorlage(bau_.get()));
  // WriteTempVorlage leaves the copy's record in the buffer, where its fields can be read without
  // another search.
  const lb::TLabelRec &r = *e.rec<lb::TLabelRec>();
  EXPECT_EQ(r.Name.str(), "0000000001");
  EXPECT_EQ(r.Gruppe.str(), "TEMP");
  EXPECT_EQ(+r.Folge, 0);
  // Taken from the placeholder's contact number, the highest one on the panel.
  EXPECT_EQ(+r.MaxDSNummer, 2);
  EXPECT_GT(+r.StreamLaenge, 0);
  EXPECT_EQ(+r.Stream[0], 'H');
}

TEST_F(VorlagenTest, AnAddThatFailsForAnotherReasonEndsTheSearch) {
  box<shapekinds::TqxRect>(1, 1, 9, 9);
  int adds = 0;
  vorlagenHooks().AddRecord = [&adds](rs::TIFDFile &) {
    ++adds;
    return false;
  };
  EXPECT_FALSE(WriteTempVorlage(bau_.get()));
  EXPECT_EQ(adds, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(recordsOf("TEMP"), 0);
}

TEST_F(VorlagenTest, AContinuationThatCannotBeAddedLeavesNoPartialCopy) {
  testDatei();
  ASSERT_TRUE(lb::Dateien.QVLABELV.F != nullptr);
  lb::Dateien.QVLABELV.F->SearchRecord(1, lb::MakeLabelKey("Gruppe B", "Gross", 0));
  // Loads the template of the record found just before, without sample values.
  LoadVorlageMitBeispielen(bau_.get(), false);
  ASSERT_EQ(elementeAuf(bau_.get()).size(), 3u);
  int adds = 0;
  // The first add goes through to the real file and the second is refused, so the copy breaks off
  // between its two records.
  vorlagenHooks().AddRecord = [&adds](rs::TIFDFile &f) {
    if (++adds > 1)
      return false;
    f.AddRecord();
    return rs::IfdErrorClass == 0;
  };
  EXPECT_FALSE(WriteTempVorlage(bau_.get()));
  EXPECT_EQ(adds, 2);
  EXPECT_EQ(errors.size(), 1u);
  // The first record had been written by then and must have been taken back.
  EXPECT_EQ(recordsOf("TEMP"), 0);
}

TEST_F(VorlagenTest, InsertionAddsBothRecordsElementsAndLeavesNoCopy) {
  testDatei();
  TMaskenEditorqv4 *ed = openEmailEditor();
  auto *alt = new shapekinds::TqxRect(ed->Blatt, 0, 0);
  alt->Loading = false;
  bool gefragt = false;
  // The handler runs once for each modal window and tells them apart by type: first the chooser,
  // then the question about stretching. What it returns is the window's result.
  onModal = [&](QDialog &d) {
    if (auto *w = dynamic_cast<TGetVorlage *>(&d)) {
      EXPECT_FALSE(w->btnendejq4->isHidden());
      waehle(*w, "Gruppe B", "Gross");
      w->btnendejq4->Click();
      return w->result();
    }
    if (auto *f = dynamic_cast<TFrageVorlage *>(&d)) {
      gefragt = true;
      f->btnNein->Click(); // keeps the template's coordinates
      return f->result();
    }
    ADD_FAILURE() << "unexpected window";
    return platform::mrCancel;
  };
  // The editor's undo steps survive the chooser's end of its file use.
  ed->SaveUndoStep();
  ed->SaveUndoStep();
  std::vector<std::string> schritte;
  for (const auto &f : std::filesystem::directory_iterator(rs::TempPfad))
    if (f.path().extension() == ".DAT")
      schritte.push_back(f.path().string());
  ASSERT_FALSE(schritte.empty());
  ed->lGeandert->setCaption(QStringLiteral("Ge\u00e4ndert"));
  ed->mmVorlageeinfuegen->trigger();
  for (const std::string &f : schritte)
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
  EXPECT_TRUE(gefragt);
  const std::vector<TQxElement *> auf = elementeAuf(ed->Blatt);
  // The rectangle that was there before, two polylines and the template's own rectangle; the old
  // element keeps its place in front.
  ASSERT_EQ(auf.size(), 4u);
  EXPECT_EQ(auf[0], static_cast<TQxElement *>(alt));
  EXPECT_NE(dynamic_cast<shapekinds::TQxPolyLinie *>(auf[1]), nullptr);
  EXPECT_NE(dynamic_cast<shapekinds::TQxPolyLinie *>(auf[2]), nullptr);
  EXPECT_NEAR(auf[3]->GetLeftMM(), 1, 1e-6); // not stretched
  // The temporary copy is deleted after the insertion, while the template itself keeps both
  // records.
  EXPECT_EQ(recordsOf("TEMP"), 0);
  EXPECT_EQ(recordsOf("Gruppe B", "Gross"), 2);
  EXPECT_FALSE(ed->panelVorlageHinweis->isHidden());
  EXPECT_EQ(ed->panelVorlageHinweis->pos(), QPoint(10, 10));
  EXPECT_TRUE(ed->lGeandert->Caption().isEmpty());
}

TEST_F(VorlagenTest, AfterBeispielTheTemplatesOwnCaptionsAndMasksAreInserted) {
  testDatei();
  TMaskenEditorqv4 *ed = openEmailEditor();
  lb::AktLabel->Logbuch.Art = lb::laZentrellaLogbuch; // the fixed table, no dialog
  onModal = [&](QDialog &d) {
    if (auto *w = dynamic_cast<TGetVorlage *>(&d)) {
      waehle(*w, "Gruppe A", "Karte");
      w->btnBsp->click();
      // Makes sure the preview really shows samples before OK is pressed, or the checks below
      // would prove nothing.
      EXPECT_EQ(platzhalterMit(w->LabelBlatt, 6, 3)->GetText(), "599004");
      w->btnendejq4->Click();
      return w->result();
    }
    if (auto *f = dynamic_cast<TFrageVorlage *>(&d)) {
      // Yes asks for the stretching, which the size checked at the end depends on.
      f->btnJa->Click();
      return f->result();
    }
    return platform::mrCancel;
  };
  ed->mmVorlageeinfuegen->trigger();
  // Field 6 (RST_RCVD) is 31 in the kind-9 numbering, field 9 (FREQ) 18.
  TQxPlatzhalter *rst = platzhalterMit(ed->Blatt, 31, 3);
  ASSERT_NE(rst, nullptr);
  // The caption as stored, and not the "599004" shown in the preview a moment before.
  EXPECT_EQ(rst->GetText(), "RST_RCVD");
  EXPECT_FALSE(rst->IstBeispiel);
  TQxPlatzhalter *freq = platzhalterMit(ed->Blatt, 18, 0);
  ASSERT_NE(freq, nullptr);
  EXPECT_EQ(freq->Format, "999.99");
  // Stretched onto the e-mail picture of 14 x 9 cm.
  const Gruppenrahmen g = GroupBounds(VorlagenElemente(ed->Blatt));
  EXPECT_NEAR(g.rechts, 140, 1e-6);
  EXPECT_NEAR(g.unten, 90, 1e-6);
  EXPECT_EQ(recordsOf("TEMP"), 0);
}

TEST_F(VorlagenTest, OtherLogbooksAssignFieldsInTheDialogAboveTheChooser) {
  testDatei();
  TMaskenEditorqv4 *ed = openEmailEditor();
  TGetVorlage *chooser = nullptr;
  std::vector<std::string> bisher;
  onModal = [&](QDialog &d) {
    if (auto *w = dynamic_cast<TGetVorlage *>(&d)) {
      // Kept for the assignment dialog, which opens while the chooser is still alive below it.
      chooser = w;
      waehle(*w, "Gruppe A", "Karte");
      w->btnendejq4->Click();
      return w->result();
    }
    if (auto *z = dynamic_cast<Tphzuordnung *>(&d)) {
      bisher = z->Listalt->Lines();
      // The chooser's cancel button is switched off for as long as the dialog above it is open.
      EXPECT_TRUE(chooser != nullptr && chooser->btnabbruchjq4->qxDeaktiviert());
      return platform::mrCancel; // confirmed: every placeholder but the own station's goes
    }
    if (auto *f = dynamic_cast<TFrageVorlage *>(&d)) {
      f->btnNein->Click();
      return f->result();
    }
    return platform::mrCancel;
  };
  ed->mmVorlageeinfuegen->trigger();
  // The "RSTr" caption of field 7 came in as field 6; the own-station placeholder is not listed.
  EXPECT_EQ(bisher, (std::vector<std::string>{"RST_RCVD[6]", "FREQ[9]"}));
  // The question is held in a single-byte encoding, in which F6 is the o umlaut.
  EXPECT_EQ(questions, std::vector<std::string>{"Alle Platzhalter l\xF6schen?"});
  const std::vector<TQxPlatzhalter *> rest = platzhalterAuf(ed->Blatt);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0]->Format, "__EigCALL__");
  // The rectangle, the line and the own station's placeholder.
  EXPECT_EQ(elementeAuf(ed->Blatt).size(), 3u);
  EXPECT_EQ(recordsOf("TEMP"), 0);
}

TEST_F(VorlagenTest, CancelAndAMissingTemplateInsertNothing) {
  testDatei();
  TMaskenEditorqv4 *ed = openEmailEditor();
  onModal = [&](QDialog &d) {
    if (auto *w = dynamic_cast<TGetVorlage *>(&d)) {
      waehle(*w, "Gruppe A", "Ohne Notiz");
      // The template goes while the chooser is open: OK keeps the window open.
      std::string g, n;
      // g and n are there just to take what DeleteVorlage hands back; the test does not use them.
      DeleteVorlage("Gruppe A", "Ohne Notiz", g, n);
      w->btnendejq4->Click();
      // A modal result of 0 means the window stays open, so the test has to leave it through the
      // cancel button.
      EXPECT_EQ(w->ModalResult(), 0);
      EXPECT_TRUE(lb::Dateien.QVLABELV.rec<lb::TLabelRec>()->Name.str().empty());
      w->btnabbruchjq4->Click();
      return w->result();
    }
    return platform::mrCancel;
  };
  ed->mmVorlageeinfuegen->trigger();
  EXPECT_TRUE(elementeAuf(ed->Blatt).empty());
  EXPECT_TRUE(ed->panelVorlageHinweis->isHidden());
}

TEST_F(VorlagenTest, AnExceptionInTheChooserGivesFalseAndClearsTheBuffer) {
  testDatei();
  // Fills the buffer beforehand, so that the empty name at the end shows it was cleared.
  lb::Dateien.QVLABELV.F->SearchRecord(1, lb::MakeLabelKey("Gruppe A", "Karte", 0));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  onModal = [](QDialog &) -> int { throw std::runtime_error("kaputt"); };
  EXPECT_FALSE(ShowVorlagen(nullptr, false));
  EXPECT_TRUE(lb::Dateien.QVLABELV.rec<lb::TLabelRec>()->Name.str().empty());
  // The failure leaves the stored templates alone.
  EXPECT_EQ(recordsOf("Gruppe A"), 2);
}

TEST_F(VorlagenTest, ListModeDeletesWithContinuationsAndSelectsTheNext) {
  testDatei();
  bool gesehen = false;
  onModal = [&](QDialog &d) {
    auto *w = dynamic_cast<TGetVorlage *>(&d);
    if (w == nullptr)
      return platform::mrCancel;
    // The checks live inside the handler and would be skipped silently if no window opened; the
    // flag is tested at the end for that reason.
    gesehen = true;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vorlagenliste"));
    EXPECT_TRUE(w->btnendejq4->isHidden());
    EXPECT_FALSE(w->btnLoeschen->isHidden());
    EXPECT_TRUE(w->Label3->isHidden());
    waehle(*w, "Gruppe B", "Gross");
    w->LabelsDblClick(); // does nothing in list mode
    EXPECT_EQ(w->ModalResult(), 0);
    w->btnLoeschen->click();
    // Both records are gone, not just the first, and the selection moves on to the template that
    // followed.
    EXPECT_EQ(recordsOf("Gruppe B", "Gross"), 0);
    EXPECT_EQ(w->AktGruppe, "Gruppe B");
    EXPECT_EQ(rs::TrimBlanks(w->AktName), "Hinterher");
    EXPECT_EQ(knoten(*w, "Gruppe B", "Gross"), nullptr);
    // The last template: nothing follows, nothing stays selected.
    w->btnLoeschen->click();
    EXPECT_EQ(recordsOf("Gruppe B"), 0);
    EXPECT_FALSE(w->btnLoeschen->isEnabled());
    w->btnabbruchjq4->Click();
    return w->result();
  };
  // List mode inserts nothing, and the window was left by cancel.
  EXPECT_FALSE(ShowVorlagen(nullptr, true));
  EXPECT_TRUE(gesehen);
  EXPECT_EQ(recordsOf("Gruppe A"), 2);
  // The chooser ends just its own use of the table; the one opened in SetUp keeps it open.
  EXPECT_TRUE(lb::Dateien.QVLABELV.isOpen()); // the main window's use remains
}

} // namespace
} // namespace quivel::editor::test
