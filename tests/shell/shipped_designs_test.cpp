// The shipped templates and symbols in a data directory filled from the seed: the files open
// without a repair and hold every design, the template chooser lists them and inserts each
// into a 14 x 9 cm card, each symbol places; pictures of the templates with samples and of the
// symbol chooser go to the test output folder.

#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "editor/getvorlage.h"
#include "editor/labelstore.h"
#include "editor/shippeddesigns.h"
#include "editor/vorlagen.h"
#include "logbook/keys.h"
#include "output/labelvorschau.h"
#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/strings.h"
#include "shapekinds/getsymbol.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxsymbol.h"
#include "shapekinds/registerkinds.h"
#include "shapes/element.h"
#include "shapes/elementkinds.h"
#include "shapes/labelhooks.h"
#include "shapes/qxlabel.h"
#include "shell/seed.h"
#include "shell_fixture.h"
#include "support/build_paths.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <set>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;
using editor::EntwurfName;

class ShippedDesignsTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    const std::string seed = tmp.path() + "/seed/";
    std::string fehler;
    ASSERT_TRUE(SchreibeSeed(SourceDataDir(), seed, fehler)) << fehler;
    // The seed's writer ran the record store: the shell's set-up once more.
    ShellTest::SetUp();
    // A new data directory, filled from the seed as the first start does.
    const std::string daten = tmp.path() + "/daten/";
    fs::create_directories(daten);
    fs::copy(seed, daten, fs::copy_options::recursive);
    startIn(daten);
    // What the start-up installs for the designs.
    shapekinds::RegisterAllKinds();
    editor::InstallLabelStoreHooks();
    output::InstallVorschauHooks();
    ASSERT_TRUE(lb::OpenQVLABELS());
    ASSERT_TRUE(lb::OpenAllDateien(false));
  }
  void TearDown() override {
    shapekinds::FreeGetSymbolFenster();
    ShellTest::TearDown();
  }

  // A card label of 14 x 9 cm whose logbook is numbered by the fixed table of kind 9.
  void karte() {
    lb::Dateien.QVLABELS.F->ClearRecord();
    lb::AktLabel->Gruppe = "Test";
    lb::AktLabel->Name = "Karte";
    lb::AktLabel->Kartenformat = text::PadStr("Standard", 10) + text::PadStr("14 x 9 cm", 20);
    lb::AktLabel->Logbuch.Art = lb::laZentrellaLogbuch;
    lb::Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    lb::Dateien.QVLABELS.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // The keys of a file in key order.
  static std::vector<std::string> schluessel(lb::DateiEintrag &e, std::size_t laenge) {
    std::vector<std::string> out;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      out.emplace_back(reinterpret_cast<const char *>(e.Buf) + 4, laenge);
    return out;
  }

  static std::vector<shapes::TQxElement *> elementeAuf(QWidget *c) {
    std::vector<shapes::TQxElement *> out;
    for (QWidget *w : platform::Controls(c))
      if (shapes::TQxElement *e = shapes::AsElement(w))
        out.push_back(e);
    return out;
  }
  // The elements of the panel drawn as a thumbnail, on white.
  static QImage render(QWidget *panel) {
    QImage bild(panel->width(), panel->height(), QImage::Format_RGB888);
    bild.fill(Qt::white);
    platform::TCanvas canvas(&bild);
    for (shapes::TQxElement *e : elementeAuf(panel))
      e->Draw(canvas, shapes::DrawThumbnail, 0, 0);
    return bild;
  }
  static int nichtWeiss(const QImage &bild) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x)
        n += bild.pixelColor(x, y) != QColor(Qt::white);
    return n;
  }
  static std::string ausgabe(const std::string &name) { return test::testOutputDir() + "/" + name; }
  static QTreeWidgetItem *knoten(editor::TGetVorlage &w, const EntwurfName &k) {
    for (QTreeWidgetItemIterator it(w.Labels); *it != nullptr; ++it)
      if ((*it)->parent() != nullptr &&
          rs::TrimBlanks(platform::fromQString((*it)->text(0)).substr(0, 20)) == k.name &&
          platform::fromQString((*it)->parent()->text(0)) == k.gruppe)
        return *it;
    return nullptr;
  }
};

TEST_F(ShippedDesignsTest, TheSeedHoldsEveryDesignAndOpensWithoutARepair) {
  // The files the build writes, when this build wrote them, and the seed of this test.
  const std::string gebaut = fs::path(test::TestOutputRoot()).parent_path() / "apps/quivel/seed/";
  for (const std::string &dir : {rs::DatenPfad, gebaut}) {
    if (!fs::exists(dir + "QVLABELV.DAT"))
      continue;
    SCOPED_TRACE(dir);
    for (const char *name : {"QVLABELV", "QVLABENV", "KEVA1004"}) {
      EXPECT_TRUE(fs::exists(dir + name + ".DAT")) << name;
      EXPECT_TRUE(fs::exists(dir + name + ".IX")) << name;
    }
  }
  lb::DateiEintrag &v = lb::Dateien.QVLABELV;
  EXPECT_EQ(schluessel(v, 31).size(), editor::MitgelieferteVorlagen().size());
  for (const EntwurfName &k : editor::MitgelieferteVorlagen()) {
    SCOPED_TRACE(k.gruppe + " " + k.name);
    v.F->SearchRecord(1, lb::MakeLabelKey(k.gruppe, k.name, 0));
    ASSERT_EQ(rs::IfdErrorClass, 0);
    const lb::TLabelRec r = *v.rec<lb::TLabelRec>();
    EXPECT_GT(double{r.PapierBreite}, 0);
    EXPECT_GT(double{r.PapierHoehe}, 0);
    // A German note each.
    ASSERT_GT(int32_t{r.TextNr}, 0);
    ASSERT_TRUE(lb::OpenQVLABENV());
    lb::Dateien.QVLABENV.F->SearchRecord(1, rs::LongToKey(r.TextNr));
    EXPECT_EQ(rs::IfdErrorClass, 0);
    EXPECT_GT(int32_t{lb::Dateien.QVLABENV.rec<lb::TLabelNotizRec>()->Laenge}, 20);
    lb::CloseQVLABENV();
    // The stream reads whole; placeholders use the template numbering or an own-station token.
    controls::TGetLabelPanel panel;
    panel.Factor = 4;
    const editor::LoadErgebnis e = editor::LoadElements(v, &panel);
    EXPECT_TRUE(e.ok);
    EXPECT_GT(e.geladen, 10);
    int platzhalter = 0;
    for (shapes::TQxElement *el : elementeAuf(&panel)) {
      auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(el);
      if (p == nullptr)
        continue;
      ++platzhalter;
      if (p->Format.starts_with("__"))
        EXPECT_TRUE(shapekinds::IstEigenerPlatzhalter(p->Format)) << p->Format;
      else
        EXPECT_TRUE(p->FeldIndex >= 1 && p->FeldIndex <= 19) << p->FeldIndex;
    }
    EXPECT_GE(platzhalter, 5);
  }
  lb::DateiEintrag &s = lb::Dateien.KEVA1004;
  EXPECT_EQ(schluessel(s, 32).size(), editor::MitgelieferteSymbole().size());
  std::set<std::string> gruppen;
  for (const EntwurfName &k : editor::MitgelieferteSymbole()) {
    s.F->SearchRecord(1, shapekinds::SymbolSchluessel(k.gruppe, k.name));
    EXPECT_EQ(rs::IfdErrorClass, 0) << k.name;
    gruppen.insert(k.gruppe);
  }
  EXPECT_GE(gruppen.size(), 2u);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(exitCodes.empty());
}

TEST_F(ShippedDesignsTest, EachTemplateShowsSamplesAndInsertsIntoACard) {
  lb::TSetupRec setup{};
  auto *b = reinterpret_cast<uint8_t *>(&setup);
  const auto feld = [b](std::size_t at, const std::string &s) {
    b[at] = static_cast<uint8_t>(s.size());
    std::memcpy(b + at + 1, s.data(), s.size());
  };
  feld(755, "DL0QV");
  feld(770, "Quirin Velten");
  feld(821, "Lindenweg 7");
  feld(872, "12345 Musterstadt");
  feld(985, "JO62QM");
  storeSetup(setup);
  karte();

  for (const EntwurfName &k : editor::MitgelieferteVorlagen()) {
    SCOPED_TRACE(k.name);
    // The chooser: the template is listed; "Beispiel" on the enlarged preview.
    int anzahl = 0;
    platform::guiHooks().modal = [&](QDialog &d) {
      if (auto *w = dynamic_cast<editor::TGetVorlage *>(&d)) {
        QTreeWidgetItem *node = knoten(*w, k);
        EXPECT_NE(node, nullptr);
        if (node == nullptr)
          return platform::mrCancel;
        w->Labels->setCurrentItem(node);
        EXPECT_FALSE(w->Memo->toPlainText().isEmpty());
        if (k.gruppe == "Karten") {
          // The chooser as the user first sees it: tree, instructions, preview and note.
          w->show();
          QApplication::processEvents();
          EXPECT_TRUE(
              w->grab().toImage().save(QString::fromStdString(ausgabe("vorlagenauswahl.png"))));
        }
        w->btnV->click();
        w->btnBsp->click();
        anzahl = static_cast<int>(elementeAuf(w->LabelBlatt).size());
        const QImage bild = render(w->LabelBlatt);
        EXPECT_GT(nichtWeiss(bild), bild.width() * bild.height() / 50);
        std::string datei = k.name;
        std::replace(datei.begin(), datei.end(), ' ', '_');
        EXPECT_TRUE(bild.save(QString::fromStdString(ausgabe("vorlage_" + datei + ".png"))));
        if (k.gruppe == "Karten") {
          // Enlarged, with samples.
          QApplication::processEvents();
          EXPECT_TRUE(w->grab().toImage().save(
              QString::fromStdString(ausgabe("vorlagenauswahl_beispiel.png"))));
        }
        w->btnendejq4->Click();
        return w->result();
      }
      if (auto *f = dynamic_cast<editor::TFrageVorlage *>(&d)) {
        f->btnJa->Click();
        return f->result();
      }
      ADD_FAILURE() << d.metaObject()->className();
      return platform::mrCancel;
    };
    // Inserted into a card of 14 x 9 cm: every element arrives, stretched onto the card.
    controls::TGetLabelPanel ziel;
    ziel.Factor = 4;
    ziel.resize(560, 360);
    editor::InsertVorlage(&ziel);
    EXPECT_EQ(static_cast<int>(elementeAuf(&ziel).size()), anzahl);
    const editor::Gruppenrahmen g = editor::GroupBounds(editor::VorlagenElemente(&ziel));
    EXPECT_NEAR(g.links, 0, 1e-6);
    EXPECT_NEAR(g.rechts, 140, 1e-6);
    EXPECT_NEAR(g.unten, 90, 1e-6);
    for (shapes::TQxElement *e : elementeAuf(&ziel)) {
      auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(e);
      if (p != nullptr && !p->Format.starts_with("__")) {
        EXPECT_GT(p->FeldIndex, 0);
      }
      // The property bar shows a text's colour as its pen and applies it back as the font.
      if (auto *t = dynamic_cast<shapes::TQxLabel *>(e)) {
        EXPECT_EQ(t->Pen.Color(), t->FontColor) << t->GetText();
      }
    }
  }
  lb::DateiEintrag &v = lb::Dateien.QVLABELV;
  v.F->SearchRecord(1, lb::MakeLabelKey("TEMP", "0000000000", 0));
  EXPECT_NE(rs::IfdErrorClass, 0);
  EXPECT_EQ(schluessel(v, 31).size(), editor::MitgelieferteVorlagen().size());
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ShippedDesignsTest, TheSymbolChooserListsAndEachSymbolPlaces) {
  shapekinds::TGetSymbol *f = shapekinds::GetSymbolFenster();
  ASSERT_NE(f, nullptr);
  f->resize(620, 440);
  f->show();
  QApplication::processEvents();
  ASSERT_EQ(f->Symbole->topLevelItemCount(), 2);
  int symbole = 0;
  for (int i = 0; i < f->Symbole->topLevelItemCount(); ++i)
    symbole += f->Symbole->topLevelItem(i)->childCount();
  EXPECT_EQ(symbole, static_cast<int>(editor::MitgelieferteSymbole().size()));
  for (const EntwurfName &k : editor::MitgelieferteSymbole()) {
    SCOPED_TRACE(k.name);
    f->SelectSymbol(k.gruppe, k.name);
    ASSERT_NE(f->Symbole->currentItem(), nullptr);
    EXPECT_TRUE(f->btnendejq4->isEnabled());
    if (k.gruppe == "Antennen") {
      const QImage bild = f->grab().toImage();
      EXPECT_TRUE(bild.save(QString::fromStdString(ausgabe("symbolauswahl.png"))));
    }
    lb::Dateien.KEVA1004.F->SearchRecord(1, shapekinds::SymbolSchluessel(k.gruppe, k.name));
    ASSERT_EQ(rs::IfdErrorClass, 0);
    controls::TGetLabelPanel blatt;
    blatt.Factor = 4;
    blatt.resize(400, 300);
    shapekinds::TQxSymbol *s = shapekinds::PlaceSymbolFromLibrary(&blatt, 40, 20);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->Members.size(), 1);
    EXPECT_GT(s->GetRightMM() - s->GetLeftMM(), 5);
    EXPECT_NEAR(s->GetLeftMM(), 10, 0.3);
    const QImage bild = render(&blatt);
    EXPECT_GT(nichtWeiss(bild), 30);
  }
  // One symbol is a single polyline and may be turned.
  f->SelectSymbol("Zeichen", "Pfeil");
  bool drehbar = false;
  for (QObject *c : f->Vorschauseiten.size() > 1 ? f->Vorschauseiten[1]->findChildren<QObject *>()
                                                 : QList<QObject *>())
    if (auto *s = qobject_cast<shapekinds::TQxSymbol *>(c); s && s->SymbolName == "Pfeil")
      drehbar = s->Rotatable;
  EXPECT_TRUE(drehbar);
  f->SelectSymbol("Zeichen", "Funkwellen");
  EXPECT_TRUE(
      f->grab().toImage().save(QString::fromStdString(ausgabe("symbolauswahl_zeichen.png"))));
  EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace quivel::shell::testing
