// A design is never lost or changed behind the user's back: the editor's label menu and undo
// across labels, replaced pictures on a print area, damaged and long designs, failed saves,
// element files, the property bar applied without a change, and a seeded fuzz test of damaged
// continuation records.

#include "controls/dialoghelpers.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/befehlsschicht.h"
#include "editor/optionen.h"
#include "editor/werkzeug.h"
#include "editor_fixture.h"
#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "platform/gui/graphiccontrol.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxrotlab.h"
#include "shapekinds/qxsymbol.h"
#include "shapekinds/qxtextfeld.h"
#include "shapes/qxdetik.h"
#include "shapes/qxhlinie.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/shapestream.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <tuple>

namespace quivel::editor {
namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
using logbook::Dateien;
using logbook::TLabelRec;
using shapes::TQxElement;
using shapes::TQxLabel;

// The records of one label as stored, main record first, each from its group on (the record
// store's own status and number left out).
using Records = std::vector<std::string>;

// Where two stored designs differ ("" when they are the same): the record and the first byte
// counted from the record's start.
std::string unterschied(const Records &a, const Records &b) {
  if (a.size() != b.size())
    return std::to_string(a.size()) + " records against " + std::to_string(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i])
      continue;
    std::size_t k = 0;
    while (k < a[i].size() && k < b[i].size() && a[i][k] == b[i][k])
      ++k;
    std::string around;
    for (std::size_t j = k > 60 ? k - 60 : 0; j < std::min(a[i].size(), k + 12); ++j) {
      const unsigned char c = static_cast<unsigned char>(a[i][j]);
      around += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : ".";
      if (j + 1 == k)
        around += "|";
    }
    return around + " record " + std::to_string(i) + " differs at byte " + std::to_string(k + 8) +
           " (sizes " + std::to_string(a[i].size() + 8) + ", " + std::to_string(b[i].size() + 8) +
           ")";
  }
  return {};
}

class DesignTest : public test::EditorTest {
protected:
  TQxLabel *text(const std::string &t, int x = 20, int y = 20) {
    auto *l = new TQxLabel(ed->Blatt, x, y);
    l->SetText(t);
    l->Loading = false;
    return l;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (QWidget *c : platform::Controls(ed->Blatt))
      if (auto *l = qobject_cast<TQxLabel *>(c))
        out.push_back(l->GetText());
    return out;
  }
  static std::vector<TQxElement *> elements(QWidget *container) {
    std::vector<TQxElement *> out;
    for (QWidget *c : platform::Controls(container))
      if (TQxElement *e = shapes::AsElement(c))
        out.push_back(e);
    return out;
  }

  static std::string prefix(const TLabelRec &r) {
    return logbook::MakeLabelKey(r.Gruppe.view(), r.Name.view(), 0).substr(0, 30);
  }
  Records stored(const std::string &g = "G", const std::string &n = "N") {
    Records out;
    rs::TIFDFile *f = Dateien.QVLABELS.F;
    const std::string p = logbook::MakeLabelKey(g, n, 0).substr(0, 30);
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
      if (prefix(*logbook::AktLabel) == p)
        out.emplace_back(reinterpret_cast<const char *>(logbook::AktLabel) + 8,
                         f->BufferLength() - 8);
    selectLabel(g, n);
    return out;
  }
  // Puts the label's records back as given (every record of the label deleted first).
  void restore(const Records &records, const std::string &g = "G", const std::string &n = "N") {
    rs::TIFDFile *f = Dateien.QVLABELS.F;
    const std::string p = logbook::MakeLabelKey(g, n, 0).substr(0, 30);
    for (;;) {
      bool weg = false;
      for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
        if (prefix(*logbook::AktLabel) == p) {
          f->DeleteRecord(0);
          ASSERT_EQ(rs::IfdErrorClass, 0);
          weg = true;
          break;
        }
      if (!weg)
        break;
    }
    for (const std::string &r : records)
      addRaw(r);
    selectLabel(g, n);
  }
  void addRaw(const std::string &r) {
    rs::TIFDFile *f = Dateien.QVLABELS.F;
    f->ClearRecord();
    std::memcpy(reinterpret_cast<char *>(logbook::AktLabel) + 8, r.data(), r.size());
    f->SetVarRecLength(static_cast<uint16_t>(r.size() + 8));
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // A design of two records and more: n texts whose four optional texts are long, so that
  // about 45 of them fill the main record. Saved through the editor's menu.
  void longDesign(int n) {
    for (int i = 0; i < n; ++i) {
      TQxLabel *t = text("Text " + std::to_string(i), 10 + i, 10 + i);
      for (std::string &o : t->OptTexts)
        o = std::string(250, static_cast<char>('a' + i % 26));
    }
    ed->mmSpeichern->trigger();
    ASSERT_GE(stored().size(), 2u);
  }

  // Opens the label through the editor's menu "  Öffnen" (the current one is not saved).
  void openThroughMenu(const std::string &g, const std::string &n) {
    // Answers the label chooser, a modal window, as the user would: label g / n.
    editorHooks().ChooseLabel = [this, g, n] { return selectLabel(g, n); };
    answers.push_front(false);
    ed->mmOeffnen->trigger();
  }

  // Types a key into a control, as the operator does.
  static void key(QWidget *w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
  }

  std::string picture(const std::string &name, Qt::GlobalColor farbe) {
    const std::string path = tmp_.path() + "/" + name;
    QImage img(40, 20, QImage::Format_RGB888);
    img.fill(farbe);
    EXPECT_TRUE(img.save(QString::fromStdString(path)));
    return path;
  }

  // A click with the left button in the middle of a control, as the operator does.
  static void klicken(QWidget *w) {
    const QPoint p(w->width() / 2, w->height() / 2);
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &e);
    }
  }

  // Every element the user can select shown in the property bar and applied with Enter, then
  // the multiple selection's frame.
  void zeigenUndAnwenden() {
    for (TQxElement *e : elements(ed->Blatt)) {
      auto *form = dynamic_cast<shapes::TQxShape *>(e);
      if (!e->Control()->isEnabled() || e->Control()->isHidden() || (form && form->Locked))
        continue;
      e->SetSelected(true);
      if (auto *s = dynamic_cast<shapes::TQxShape *>(e)) {
        s->SetupEigenschaften();
        s->ShowEigenschaften();
      } else if (auto *b = dynamic_cast<shapes::TQxImage *>(e)) {
        b->SetupEigenschaften();
        b->ShowEigenschaften();
      }
      key(ed->eLinks, Qt::Key_Return);
      e->SetSelected(false);
    }
    ed->mmAllesWaehlen->trigger();
    key(ed->eLinks, Qt::Key_Return);
    ed->FreeDrehungUndMarkierung();
  }

  TMaskenEditorqv4 *ed = nullptr;
};

TEST_F(DesignTest, UndoStaysWithTheLabelItWasRecordedOn) {
  addLabel("G", "B", "", "", logbook::emEinBild);
  addLabel("G", "C", "", "", logbook::emEinBild);
  ed = openEmailEditor();
  text("A1");
  ed->SaveUndoStep();
  text("A2");
  ed->SaveUndoStep();

  openThroughMenu("G", "B");
  EXPECT_TRUE(texts().empty());
  text("B1");
  ed->SaveUndoStep();
  ed->btnundo->click();
  EXPECT_TRUE(texts().empty());
  ed->btnundo->click();
  EXPECT_TRUE(texts().empty()) << "never the other label's elements";
  ed->mmSpeichern->trigger();
  ASSERT_TRUE(selectLabel("G", "B"));
  EXPECT_EQ(int32_t{logbook::AktLabel->StreamLaenge}, 0);

  // "  Neu" starts a history of its own as well.
  text("B2");
  ed->SaveUndoStep();
  // Answers the label assistant, a modal window, with the label the user made in it.
  editorHooks().LabelAssistent = [this](int) { return selectLabel("G", "C"); };
  answers = {false};
  ed->mmNeu->trigger();
  ed->btnundo->click();
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(ed->UndoSchritt, 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(DesignTest, AReplacedPictureStoresOnlyItsNewNameNeverAPrintArea) {
  ed = openEmailEditor();
  text("Hallo");
  for (int ds : {1, 2}) {
    auto *p = new shapekinds::TQxPlatzhalter(ed->Blatt, 40, 40 + 20 * ds);
    p->SetText(ds == 1 ? "CALL" : "CALL2");
    p->DatensatzNr = ds;
    p->Loading = false;
  }
  const std::string alt = picture("alt.png", Qt::red);
  const std::string neu = picture("neu.png", Qt::blue);
  ed->BildDatei = alt;
  PlaceBild(100, 100);
  auto *bild = qobject_cast<shapes::TQxImage *>(elements(ed->Blatt).back()->Control());
  ASSERT_NE(bild, nullptr);
  // What the design must become: the same with only the picture's new name.
  bild->FileName = neu;
  ed->mmSpeichern->trigger();
  const Records erwartet = stored();
  bild->FileName = alt;
  ed->mmSpeichern->trigger();
  const Records vorher = stored();
  ASSERT_NE(erwartet, vorher);
  editor.reset();
  fs::remove(alt);

  // Two cells of a print run's page: the placeholders fill themselves from the QSO.
  shapes::TQxDEtik seite;
  // Stands in for the print run's QSO filling; the second QSO's placeholder stays empty.
  labelStoreHooks().FillPlatzhalter = [](TQxElement *e) {
    auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(e);
    p->SetText(p->DatensatzNr >= 2 ? "" : "DL1ABC");
  };
  // The file dialog the user answers.
  shapes::imageHooks().OpenPictureDialog = [neu] { return std::optional<std::string>(neu); };
  answers = {true};
  ASSERT_TRUE(selectLabel("G", "N"));
  EXPECT_TRUE(LoadLabel(&seite));
  EXPECT_EQ(unterschied(stored(), erwartet), "");
  EXPECT_TRUE(LoadLabel(&seite));
  EXPECT_EQ(unterschied(stored(), erwartet), "") << "the second cell changes nothing either";
  EXPECT_EQ(elements(&seite).size(), 8u);
}

TEST_F(DesignTest, NoToAskingForMorePicturesHoldsForTheRun) {
  ed = openEmailEditor();
  const std::string weg = picture("weg.png", Qt::red);
  ed->BildDatei = weg;
  PlaceBild(100, 100);
  ed->mmSpeichern->trigger();
  editor.reset();
  fs::remove(weg);
  // The label is read again and again (the label list's thumbnails, a second label, a print
  // run): after "Nein" to the search and "Nein" to asking again, no load asks.
  controls::TGetLabelPanel panel;
  questions.clear();
  answers = {false, false};
  for (int lauf = 0; lauf < 3; ++lauf) {
    ASSERT_TRUE(selectLabel("G", "N"));
    LoadLabel(&panel);
  }
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1], "Bei n\xE4"
                          "chsten Bildern fragen?");
}

TEST_F(DesignTest, ADamagedLabelIsReportedAndKeptUnlessTheUserReplacesIt) {
  ed = openEmailEditor();
  longDesign(60);
  const Records heil = stored();
  struct Case {
    const char *was;
    std::function<void(Records &)> schaden;
    const char *ort;
  };
  const Case cases[] = {
      {"unknown letter", [](Records &r) { r[0][3317 - 8] = 'Q'; },
       "Hauptdatensatz, Element 1: unbekannte Elementart"},
      {"record cut in an element", [](Records &r) { r[0].resize(r[0].size() - 700); },
       "Hauptdatensatz: der Datensatz ist k\xFCrzer als sein Inhalt"},
      {"gap in the sequence",
       [](Records &r) {
         int32_t folge = 2;
         std::memcpy(r[1].data() + offsetof(TLabelRec, Folge) - 8, &folge, 4);
       },
       "Folgedatensatz 2: die Folgenummer passt nicht"},
      {"last continuation emptied",
       [](Records &r) {
         const int32_t leer = 0;
         std::memcpy(r[1].data() + offsetof(TLabelRec, StreamLaenge) - 8, &leer, 4);
         r[1].resize(3317 - 8);
       },
       "Folgedatensatz 1: der Datensatz ist leer"},
  };
  ASSERT_EQ(heil.size(), 2u) << "the last continuation is record 1";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.was);
    Records kaputt = heil;
    c.schaden(kaputt);
    restore(kaputt);
    const Records gespeichert = stored();
    errors.clear();
    questions.clear();
    openThroughMenu("G", "N");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Das Label \"N\" konnte nicht vollst\xE4ndig gelesen werden (" +
                             std::string(c.ort) + ")"),
              std::string::npos)
        << errors[0];
    EXPECT_FALSE(texts().empty()) << "what was read is shown";
    EXPECT_LT(texts().size(), 60u);

    // Saving asks whether the stored design goes; closing with the default answer to save
    // asks that too, and its "no" keeps the stored design. The save's progress stops there.
    struct Fortschritt : EditorFortschritt {
      int &bis;
      explicit Fortschritt(int &b) : bis(b) {}
      void SetText(const std::string &) override {}
      void SetPosition(int p) override { bis = p; }
    };
    int fortschritt = 0;
    // A recorder of the last position: the shell's progress window is not linked into editor tests.
    editorHooks().Fortschritt = [&fortschritt] {
      return std::make_unique<Fortschritt>(fortschritt);
    };
    answers = {false};
    ed->mmSpeichern->trigger();
    editorHooks().Fortschritt = nullptr;
    EXPECT_EQ(fortschritt, 10);
    EXPECT_EQ(unterschied(stored(), gespeichert), "");
    answers = {true, false};
    ed->btnende->click();
    EXPECT_EQ(ed->ModalResult(), 2);
    EXPECT_EQ(unterschied(stored(), gespeichert), "");
    ASSERT_EQ(questions.size(), 4u);
    EXPECT_NE(questions[1].find("nicht vollst\xE4ndig gelesen"), std::string::npos);
    EXPECT_EQ(questions[2], "\xC4nderungen speichern?");
    EXPECT_EQ(questions[3], questions[1]);
    editor.reset();
    ed = openEmailEditor();
  }
  // Replaced on purpose: the label reads whole afterwards.
  errors.clear();
  openThroughMenu("G", "N");
  const std::size_t gelesen = texts().size();
  answers = {true};
  ed->mmSpeichern->trigger();
  errors.clear();
  ed->mmZuruecksetzen->trigger();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(texts().size(), gelesen);
}

TEST_F(DesignTest, AContinuationOfAnotherNameIsNeverTakenForALostOne) {
  ed = openEmailEditor();
  longDesign(60);
  const Records heil = stored();
  ASSERT_EQ(heil.size(), 2u);
  answers = {false};
  ed->btnende->click();
  editor.reset();
  // The label's continuation copied under another name and sequence number.
  const auto kopie = [&heil](const std::string &name, int32_t folge) {
    std::string r = heil[1];
    const std::size_t at = offsetof(TLabelRec, Name) - 8;
    r[at] = static_cast<char>(name.size());
    r.replace(at + 1, name.size(), name);
    std::memcpy(r.data() + offsetof(TLabelRec, Folge) - 8, &folge, 4);
    return r;
  };
  addLabel("G", "M", "", "", logbook::emEinBild);
  struct Case {
    const char *was;
    Records label;                    // the label's own records
    std::vector<std::string> daneben; // other records of the file
    std::vector<std::string> bleiben; // names whose records stay after a save
  };
  const Case cases[] = {
      {"sequence 2 of no label", heil, {kopie("Alt", 2), kopie("Zwei", 2)}, {"Alt", "Zwei"}},
      {"sequence 1 of another label", {heil[0]}, {kopie("M", 1)}, {"M"}},
      // Whether left by a rename or by a label that lost its main record: the label's own
      // records read whole, and nothing of another name is its.
      {"sequence 1 of no label, its first text not fitting behind the main record",
       {heil[0]},
       {kopie("Alt", 1), kopie("Zwei", 1)},
       {"Alt", "Zwei"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.was);
    for (const char *name : {"Alt", "Zwei"})
      restore({}, "G", name);
    restore(c.label);
    for (const std::string &r : c.daneben)
      addRaw(r);
    errors.clear();
    ed = openEmailEditor();
    ed->mmZuruecksetzen->trigger();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ed->mmSpeichern->trigger();
    for (const std::string &name : c.bleiben)
      EXPECT_GE(stored("G", name).size(), 1u) << name << ": no other record is deleted";
    answers = {false};
    ed->btnende->click();
    editor.reset();
  }
}

// The bytes an element's record takes in the stream.
int32_t groesse(TQxElement *e) {
  shapes::ShapeWriter w(std::span<uint8_t>(), 1, true);
  e->WriteRecord(w);
  return w.Pos - 1;
}

TEST_F(DesignTest, ASoundLabelBesideLabelsThatLostTheirMainRecordIsNeitherReportedNorRobbed) {
  // Texts whose four optional texts are sized so that the text's record takes exactly the
  // given bytes (between the smallest such text and about a kilobyte more).
  int nr = 0;
  const auto textMit = [this, &nr](int32_t bytes) {
    char name[8];
    std::snprintf(name, sizeof name, "T%03d", nr % 1000);
    TQxLabel *t = text(name, 10 + 9 * (nr % 40), 10 + 7 * (nr / 40));
    ++nr;
    for (std::string &o : t->OptTexts)
      o = "x";
    int32_t rest = bytes - groesse(t);
    for (std::string &o : t->OptTexts) {
      const int32_t mehr = std::clamp(rest, 0, 254);
      o += std::string(static_cast<std::size_t>(mehr), 'y');
      rest -= mehr;
    }
    EXPECT_EQ(groesse(t), bytes);
    return t;
  };
  // Texts that fill exactly the given stream bytes together.
  const auto fuellen = [&textMit, this](int32_t bytes) {
    const int32_t klein = [this] {
      TQxLabel *probe = text("T000");
      for (std::string &o : probe->OptTexts)
        o = "x";
      const int32_t g = groesse(probe);
      delete probe;
      return g;
    }();
    const int32_t gross = klein + 4 * 254;
    for (int32_t rest = bytes; rest > 0;) {
      const int32_t s = rest <= gross ? rest : std::min(gross, rest - klein);
      textMit(s);
      rest -= s;
    }
  };
  ed = openEmailEditor();
  // "Voll": one record whose stream is 59,532 bytes long.
  addLabel("QSL", "Voll", "", "", logbook::emEinBild);
  openThroughMenu("QSL", "Voll");
  fuellen(59532);
  const std::size_t vollTexte = texts().size();
  ed->mmSpeichern->trigger();
  const Records voll = stored("QSL", "Voll");
  ASSERT_EQ(voll.size(), 1u);
  int32_t laenge = 0;
  std::memcpy(&laenge, voll[0].data() + offsetof(TLabelRec, StreamLaenge) - 8, 4);
  ASSERT_EQ(laenge, 59532);

  // Labels of two records whose continuation begins with a text of 484 bytes (it would not
  // have fitted behind "Voll" either) or with a short one (it would have), saved by the editor.
  const auto zweiSaetze = [&](const std::string &name, const std::function<TQxLabel *()> &erstes,
                              int32_t von, int32_t bis) {
    addLabel("QSL", name, "", "", logbook::emEinBild);
    openThroughMenu("QSL", name);
    fuellen(59990);
    const int32_t g = groesse(erstes());
    EXPECT_TRUE(g >= von && g <= bis) << g;
    text("Danach", 300, 300);
    ed->mmSpeichern->trigger();
    const Records r = stored("QSL", name);
    EXPECT_EQ(r.size(), 2u);
    return r;
  };
  const Records lang484 = zweiSaetze(
      "Lang", [&textMit] { return textMit(484); }, 484, 484);
  const Records langKurz = zweiSaetze(
      "Kurz", [this] { return text("Kurz", 5, 5); }, 11, 60000 - 59532);
  ASSERT_TRUE(errors.empty()) << errors.front();
  // A continuation under the given group and name: its label lost the main record.
  const auto waise = [](const Records &von, const std::string &gruppe, const std::string &name) {
    std::string r = von[1];
    std::string g(1, static_cast<char>(gruppe.size()));
    g += gruppe;
    r.replace(offsetof(TLabelRec, Gruppe) - 8, g.size(), g);
    std::string n(1, static_cast<char>(name.size()));
    n += name;
    r.replace(offsetof(TLabelRec, Name) - 8, n.size(), n);
    return std::tuple{gruppe, name, r};
  };
  // Damaged labels "Lang": the continuation emptied, or renumbered behind a gap.
  Records langLeer = lang484, langLuecke = lang484;
  {
    const int32_t leer = 0, zwei = 2;
    std::memcpy(langLeer[1].data() + offsetof(TLabelRec, StreamLaenge) - 8, &leer, 4);
    langLeer[1].resize(3317 - 8);
    std::memcpy(langLuecke[1].data() + offsetof(TLabelRec, Folge) - 8, &zwei, 4);
  }
  using Waise = std::tuple<std::string, std::string, std::string>;
  struct Case {
    const char *was;
    std::vector<Waise> waisen;
    std::string oeffnen; // the label opened and saved
    Records lang;        // the records of "Lang"
    std::string meldung; // the opened label's damage as reported, "" for none
  };
  const Case cases[] = {
      {"long text, name after", {waise(lang484, "QSL", "Zwei")}, "Voll", langLeer, ""},
      {"long text, name before", {waise(lang484, "QSL", "Alt")}, "Voll", langLeer, ""},
      {"short text, name after", {waise(langKurz, "QSL", "Zwei")}, "Voll", langLeer, ""},
      {"short text, name before", {waise(langKurz, "QSL", "Alt")}, "Voll", langLeer, ""},
      {"long text, same name in another group",
       {waise(lang484, "QSK", "Voll")},
       "Voll",
       langLeer,
       ""},
      {"on both sides",
       {waise(lang484, "QSL", "Alt"), waise(lang484, "QSL", "Zwei"), waise(langKurz, "QSM", "A")},
       "Voll",
       langLeer,
       ""},
      {"a label whose last continuation was emptied",
       {waise(lang484, "QSL", "Lang0"), waise(lang484, "QSL", "Alt")},
       "Lang",
       langLeer,
       "Folgedatensatz 1: der Datensatz ist leer"},
      {"a label with a gap in its sequence",
       {waise(lang484, "QSL", "Lang0"), waise(lang484, "QSL", "Alt")},
       "Lang",
       langLuecke,
       "Folgedatensatz 2: die Folgenummer passt nicht"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.was);
    for (const char *g : {"QSL", "QSK", "QSM"})
      for (const char *n : {"Voll", "Lang", "Lang0", "Kurz", "Alt", "Zwei", "A"})
        restore({}, g, n);
    restore(voll, "QSL", "Voll");
    restore(c.lang, "QSL", "Lang");
    for (const auto &[g, n, r] : c.waisen)
      addRaw(r);
    const Records vorher = stored("QSL", c.oeffnen);

    errors.clear();
    questions.clear();
    openThroughMenu("QSL", c.oeffnen);
    answers.clear();
    if (c.meldung.empty()) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      EXPECT_EQ(texts().size(), vollTexte);
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("(" + c.meldung + ")"), std::string::npos) << errors[0];
    }
    // Saved unchanged: a sound label asks nothing and stores the same bytes; the damaged one
    // is replaced when the user says so, and only its own records go.
    answers = {true};
    ed->mmSpeichern->trigger();
    EXPECT_EQ(questions.size(), c.meldung.empty() ? 1u : 2u) << "only the open's question";
    if (c.meldung.empty())
      EXPECT_EQ(unterschied(stored("QSL", c.oeffnen), vorher), "");
    else
      EXPECT_EQ(stored("QSL", c.oeffnen).size(), 1u);
    for (const auto &[g, n, r] : c.waisen)
      EXPECT_EQ(unterschied(stored(g, n), {r}), "") << g << " " << n << ": kept as it was";
    EXPECT_EQ(unterschied(stored("QSL", "Voll"), voll), "");

    // Opened again: the label reads whole.
    errors.clear();
    openThroughMenu("QSL", c.oeffnen);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

// A rectangle whose written record outgrows its measured one: a test kind (no kind of the
// program does this) for the one way a save meets an element that does not fit even an empty
// record.
class UebergrossesRechteck : public shapekinds::TqxRect {
public:
  using TqxRect::TqxRect;

protected:
  void WriteFields(shapes::ShapeWriter &w) override {
    TqxRect::WriteFields(w);
    if (!w.CountOnly)
      w.WriteBytes(std::string(logbook::MaxShapeStream, 'x'));
  }
};

TEST_F(DesignTest, ASaveNeverLeavesAnEmptyContinuation) {
  ed = openEmailEditor();
  for (int i = 0; i < 60; ++i) {
    TQxLabel *t = text("Text " + std::to_string(i), 10 + i, 10 + i);
    for (std::string &o : t->OptTexts)
      o = std::string(250, static_cast<char>('a' + i % 26));
  }
  auto *r = new UebergrossesRechteck(ed->Blatt, 50, 50);
  r->Loading = false;
  ed->mmSpeichern->trigger();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("zu gro\xDF"), std::string::npos) << errors[0];
  const Records gespeichert = stored();
  ASSERT_EQ(gespeichert.size(), 2u);
  for (const std::string &rec : gespeichert) {
    int32_t laenge = 0;
    std::memcpy(&laenge, rec.data() + offsetof(TLabelRec, StreamLaenge) - 8, 4);
    EXPECT_GT(laenge, 0);
  }
  errors.clear();
  ed->mmZuruecksetzen->trigger();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(texts().size(), 60u);
}

TEST_F(DesignTest, TheMainRecordCarriesTheHighestQsoNumberOfTheWholeDesign) {
  ed = openEmailEditor();
  for (int i = 0; i < 60; ++i) {
    TQxLabel *t = text("Text " + std::to_string(i));
    for (std::string &o : t->OptTexts)
      o = std::string(250, 'x');
  }
  auto *p = new shapekinds::TQxPlatzhalter(ed->Blatt, 40, 40);
  p->SetText("CALL3");
  p->DatensatzNr = 3;
  p->Loading = false;
  ed->mmSpeichern->trigger();
  ASSERT_GE(stored().size(), 2u);
  ASSERT_TRUE(selectLabel("G", "N"));
  EXPECT_EQ(int32_t{logbook::AktLabel->MaxDSNummer}, 3);
}

TEST_F(DesignTest, AFailedSaveSaysSoAndClosingOffersToGoOnEditing) {
  ed = openEmailEditor();
  text("A");
  // Another window deleted the label's record meanwhile.
  ASSERT_TRUE(selectLabel("G", "N"));
  Dateien.QVLABELS.F->DeleteRecord(0);
  ASSERT_EQ(rs::IfdErrorClass, 0);
  ed->mmSpeichern->trigger();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("nicht gespeichert"), std::string::npos);
  int vorschau = 0;
  // Counts the preview's start in place of opening the preview window.
  editorHooks().Druckvorschau = [&] { ++vorschau; };
  ed->mmDruckvorschau->trigger();
  EXPECT_EQ(vorschau, 0) << "the preview would show a design that is not stored";
  EXPECT_EQ(errors.size(), 2u);

  questions.clear();
  answers = {true, true};
  ed->btnende->click();
  EXPECT_NE(ed->ModalResult(), 2);
  EXPECT_EQ(questions,
            (std::vector<std::string>{"\xC4nderungen speichern?",
                                      "Das Label wurde nicht gespeichert. Weiter bearbeiten?"}));
  answers = {true, false};
  ed->btnende->click();
  EXPECT_EQ(ed->ModalResult(), 2);
}

TEST_F(DesignTest, EmptyForeignAndDamagedElementFilesInsertNothingAndSaySo) {
  ed = openEmailEditor();
  text("Einzigartig")->SetSelected(true);
  const std::string gut = tmp_.path() + "/gut.qv";
  std::string gewaehlt;
  controls::dialogHooks().chooseFile = [&gewaehlt](QWidget *, const controls::FileRequest &,
                                                   std::string &out) {
    out = gewaehlt;
    return true;
  };
  gewaehlt = gut;
  ed->AuslagernClick();
  ASSERT_TRUE(fs::exists(gut));
  // Snapshot 0 holds an exported element again, as after any export.
  text("A")->SetSelected(true);
  gewaehlt = tmp_.path() + "/a.qv";
  ed->AuslagernClick();

  std::ifstream in(gut, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The text's length runs past the element file's stream (wherever the file holds it).
  int kopien = 0;
  for (std::size_t at = bytes.find("Einzigartig"); at != std::string::npos;
       at = bytes.find("Einzigartig", at + 1), ++kopien)
    bytes[at - 2] = bytes[at - 1] = '\xFF'; // a string's length stands twice before it
  ASSERT_GT(kopien, 0);
  const std::string kaputt = tmp_.path() + "/kaputt.qv";
  std::ofstream(kaputt, std::ios::binary) << bytes;
  const std::string leer = tmp_.path() + "/leer.qv";
  std::ofstream(leer, std::ios::binary).flush();

  for (const auto &[datei, meldung] :
       {std::pair<std::string, std::string>{leer, "ist keine Auslagerungsdatei"},
        {kaputt, "konnte nichts gelesen werden"}}) {
    SCOPED_TRACE(datei);
    errors.clear();
    const std::vector<std::string> vorher = texts();
    gewaehlt = datei;
    ed->EinlagernClick();
    EXPECT_EQ(texts(), vorher);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(datei), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(meldung), std::string::npos) << errors[0];
  }
  errors.clear();
  gewaehlt = gut;
  ed->EinlagernClick();
  EXPECT_EQ(texts().back(), "Einzigartig");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DesignTest, AnElementFileThatLostRecordsSaysSoAndHowManyElementsItRead) {
  // The shell's dispatcher (not linked here) hands the editor's numbers to its branch, as this.
  befehlHooks().executeBefehl = [](TBefehl b) { befehlHooks().editorBefehl(b); };
  ed = openEmailEditor();
  longDesign(100);
  ed->mmAllesWaehlen->trigger();
  const std::string gut = tmp_.path() + "/gut.qv";
  std::string gewaehlt = gut;
  controls::dialogHooks().chooseFile = [&gewaehlt](QWidget *, const controls::FileRequest &,
                                                   std::string &out) {
    out = gewaehlt;
    return true;
  };
  ed->AuslagernClick();
  std::ifstream in(gut, std::ios::binary);
  const std::string heil((std::istreambuf_iterator<char>(in)), {});
  // The first section of each record (its first longint 0) by the record's sequence number.
  constexpr std::size_t L = logbook::LabelRecFixedSize;
  std::map<int32_t, std::size_t> ersteSektion;
  for (std::size_t at = L; at + L <= heil.size(); at += L)
    if (heil.compare(at, 4, std::string(4, '\0')) == 0) {
      int32_t folge = 0;
      std::memcpy(&folge, heil.data() + at + offsetof(TLabelRec, Folge), 4);
      ersteSektion[folge] = at;
    }
  ASSERT_EQ(ersteSektion.size(), 3u);
  const std::size_t letzte = ersteSektion[2];
  const std::size_t mitte = ersteSektion[1];

  struct Case {
    const char *was;
    std::function<void(std::string &)> schaden;
    const char *ort;
  };
  const Case cases[] = {
      {"cut short", [](std::string &b) { b.resize(b.size() - 1000); },
       "Datens\xE4tze der Datei sind verloren"},
      {"last continuation renamed",
       [letzte](std::string &b) {
         b[letzte + offsetof(TLabelRec, Name)] = 1;
         b[letzte + offsetof(TLabelRec, Name) + 1] = 'X';
       },
       "Folgedatensatz 2: der Datensatz geh\xF6rt zu keinem Hauptdatensatz"},
      {"sequence number damaged",
       [mitte](std::string &b) {
         const int32_t folge = 7;
         std::memcpy(b.data() + mitte + offsetof(TLabelRec, Folge), &folge, 4);
       },
       "Folgedatensatz 2: die Folgenummer passt nicht"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.was);
    std::string bytes = heil;
    c.schaden(bytes);
    gewaehlt = tmp_.path() + "/kaputt.qv";
    std::ofstream(gewaehlt, std::ios::binary | std::ios::trunc) << bytes;
    errors.clear();
    const std::size_t vorher = texts().size();
    ed->EinlagernClick();
    const std::size_t gelesen = texts().size() - vorher;
    EXPECT_GT(gelesen, 0u);
    EXPECT_LT(gelesen, 100u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("konnte nicht vollst\xE4ndig gelesen werden (" + std::string(c.ort) +
                             "); eingelagert wurde, was gelesen werden konnte: " +
                             std::to_string(gelesen) + " Elemente."),
              std::string::npos)
        << errors[0];
  }
  errors.clear();
  const std::size_t vorher = texts().size();
  gewaehlt = gut;
  ed->EinlagernClick();
  EXPECT_EQ(texts().size(), vorher + 100);
  EXPECT_TRUE(errors.empty());
}

TEST_F(DesignTest, GuideLinesReadBackFollowTheShowSwitch) {
  ed = openEmailEditor();
  ASSERT_FALSE(ed->Blatt->HilfsLinienSichtbar) << "no settings record: guide lines off";
  ed->mmHorizontal->trigger(); // shows the guide lines and adds one
  ASSERT_TRUE(ed->Blatt->HilfsLinienSichtbar);
  ed->mmHilfslinienAnzeigen->trigger();
  ASSERT_FALSE(ed->Blatt->HilfsLinienSichtbar);
  const auto linien = [this] {
    std::vector<QWidget *> out;
    for (QWidget *c : platform::Controls(ed->Blatt))
      if (qobject_cast<shapes::TQxHilfsLinie *>(c) != nullptr)
        out.push_back(c);
    return out;
  };
  ASSERT_EQ(linien().size(), 1u);
  ed->SaveUndoStep();
  text("X");
  ed->SaveUndoStep();
  ed->btnundo->click();
  ASSERT_EQ(linien().size(), 1u);
  EXPECT_TRUE(linien()[0]->isHidden()) << "after undo";
  ed->mmSpeichern->trigger();
  ed->mmZuruecksetzen->trigger();
  ASSERT_EQ(linien().size(), 1u);
  EXPECT_TRUE(linien()[0]->isHidden()) << "reopened";
  ed->mmHilfslinienAnzeigen->trigger();
  EXPECT_FALSE(linien()[0]->isHidden());
}

TEST_F(DesignTest, ANewTextWritesInTheSheetsPenColour) {
  ed = openEmailEditor();
  ed->Blatt->SetupEigenschaften();
  ed->Blatt->ShowEigenschaften();
  ed->panelFarbeUmriss->setColor(0x0000AA);
  ed->btnZuweisenClick();
  ASSERT_EQ(ed->Blatt->StdLinienFarbe, 0x0000AAu);
  CreateElement(wkText, 50, 50);
  auto *t = qobject_cast<TQxLabel *>(elements(ed->Blatt).back()->Control());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FontColor, 0x0000AAu);
  EXPECT_EQ(t->Pen.Color(), 0x0000AAu);
  // The bar shows the text colour; a colour chosen there colours text and pen.
  t->Pen.setColor(0x112233);
  t->SetSelected(true);
  t->SetupEigenschaften();
  t->ShowEigenschaften();
  EXPECT_EQ(ed->panelFarbeUmriss->Color(), 0x0000AAu);
  ed->panelFarbeUmriss->setColor(0x00AA00);
  key(ed->eLinks, Qt::Key_Return);
  EXPECT_EQ(t->FontColor, 0x00AA00u);
  EXPECT_EQ(t->Pen.Color(), 0x00AA00u);
}

TEST_F(DesignTest, CoordinatesALabelCannotHaveMakeTheElementUnreadable) {
  ed = openEmailEditor();
  // Each element's left edge is a value found nowhere else in the design.
  std::vector<double> links;
  const auto merke = [&links](shapes::TQxShape *s, double l) {
    s->SetBoundsMM(l, 20.123, l + 5.5, 27.25);
    s->Loading = false;
    links.push_back(s->GetLeftMM());
  };
  TQxLabel *t = text("Text");
  merke(t, 11.111);
  auto *p = new shapekinds::TQxPlatzhalter(ed->Blatt, 40, 40);
  p->SetText("CALL");
  merke(p, 22.222);
  merke(new shapekinds::TqxRect(ed->Blatt, 60, 60), 33.333);
  ed->mmSpeichern->trigger();
  const Records heil = stored();
  ASSERT_EQ(heil.size(), 1u);
  controls::TGetLabelPanel panel;
  panel.Factor = 4;
  for (std::size_t i = 0; i < links.size(); ++i)
    for (const double schlecht : std::initializer_list<double>{1e300, -INFINITY, std::nan("")}) {
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(schlecht));
      Records r = heil;
      char muster[8], neu[8];
      std::memcpy(muster, &links[i], 8);
      std::memcpy(neu, &schlecht, 8);
      int gefunden = 0;
      for (std::size_t at = r[0].find(std::string(muster, 8)); at != std::string::npos;
           at = r[0].find(std::string(muster, 8), at + 8), ++gefunden)
        r[0].replace(at, 8, std::string(neu, 8));
      ASSERT_GT(gefunden, 0);
      restore(r);
      std::string ort;
      EXPECT_FALSE(LoadLabel(&panel, &ort));
      EXPECT_EQ(ort, "Hauptdatensatz, Element " + std::to_string(i + 1) +
                         ": das Element ist besch\xE4"
                         "digt");
      EXPECT_EQ(elements(&panel).size(), i) << "the elements before it are shown";
    }
  restore(heil);

  // A huge stored character spacing draws without overflow, also as a thumbnail.
  t->CharSpacingMM = 1e12;
  ed->mmSpeichern->trigger();
  platform::TPanel backdrop;
  platform::TImage image;
  panel.resize(300, 200);
  RenderLabelBitmap(&panel, &backdrop, &image, platform::TRect{0, 0, 300, 200});
  EXPECT_FALSE(image.Picture().isNull());
  EXPECT_TRUE(errors.empty());
}

// ---- The property bar applied without a change ------------------------------------------------

// Every element kind the editor makes, with its tool where it has one.
void buildEveryKind(TMaskenEditorqv4 *ed, const std::string &bild) {
  shapes::TQxBlatt *b = ed->Blatt;
  const TWerkzeug werkzeuge[] = {wkText,         wkEingabeText, wkLinie,    wkRechteck,
                                 wkRundRechteck, wkKreis,       wkEllipse,  wkWelle,
                                 wkKreuz,        wkKreisText,   wkTextfeld, wkSpule};
  int i = 0;
  for (TWerkzeug w : werkzeuge) {
    ed->Werkzeug = w;
    const int x = 30 + 35 * (i % 6), y = 30 + 60 * (i / 6);
    ++i;
    HandleBlattMouseDown(x, y);
    ResetWerkzeug();
    TQxElement *neu = nullptr;
    for (QWidget *c : platform::Controls(b))
      if (TQxElement *e = shapes::AsElement(c))
        neu = e;
    auto *s = dynamic_cast<shapes::TQxShape *>(neu);
    if (s == nullptr)
      continue;
    if (auto *t = qobject_cast<TQxLabel *>(s))
      t->SetText("Text " + std::to_string(i));
    else
      s->SetBoundsMM(s->GetLeftMM(), s->GetTopMM(), s->GetLeftMM() + 7.37, s->GetTopMM() + 5.21);
    s->SetPenWidthMM(0.37);
    s->SetBrushStyle(platform::bsSolid);
    s->SetBrushColor(0x00336699);
  }
  ed->Werkzeug = wkPolylinie;
  HandleBlattMouseDown(20, 300);
  HandleBlattMouseDown(90, 340);
  ResetWerkzeug();
  auto *p = new shapekinds::TQxPlatzhalter(b, 200, 300);
  p->SetText("CALL");
  p->DatensatzNr = 2;
  p->Loading = false;
  ed->BildDatei = bild;
  PlaceBild(260, 300);
  auto *sym = new shapekinds::TQxSymbol(b);
  for (int k = 0; k < 2; ++k) {
    auto *m = new shapekinds::TqxRect(b, 300 + 30 * k, 200);
    m->SetBoundsMM(m->GetLeftMM(), m->GetTopMM(), m->GetLeftMM() + 4.33, m->GetTopMM() + 3.17);
    m->Loading = false;
    m->Locked = true;
    m->OwnerSymbol = sym;
    sym->Members << m;
  }
  sym->CalcPixels();
  sym->raise();
  ed->mmHorizontal->trigger();
  // Values the bar has no own control for, or shares between fields: an identifier and a shadow
  // on every shape, texts whose colour is not their pen's, a text block with a line spacing and
  // a character spacing of its own.
  int nr = 0;
  for (QWidget *c : platform::Controls(b)) {
    auto *s = dynamic_cast<shapes::TQxShape *>(shapes::AsElement(c));
    if (s == nullptr)
      continue;
    s->KarteKennz = "Kennung " + std::to_string(++nr);
    s->BoxErweitert = true;
    if (auto *t = qobject_cast<TQxLabel *>(s)) {
      t->FontColor = 0x0000C0;
      t->Pen.setColor(0x112233);
    } else if (auto *o = qobject_cast<shapekinds::TQxRotLab *>(s)) {
      o->FontColor = 0x0000C0;
      o->Pen.setColor(0x112233);
    }
    if (auto *f = qobject_cast<shapekinds::TqxTextfeld *>(s)) {
      f->Zeilenabstand = 1.7;
      f->CharSpacingMM = 0.25;
    }
  }
}

TEST_F(DesignTest, ShowingAndApplyingEveryKindUnchangedKeepsTheStoredBytes) {
  // The shell's dispatcher (not linked here) hands the editor's numbers to its branch, as this.
  befehlHooks().executeBefehl = [](TBefehl b) { befehlHooks().editorBefehl(b); };
  ed = openEmailEditor();
  buildEveryKind(ed, picture("bild.png", Qt::darkGreen));
  struct Variante {
    const char *name;
    bool verlauf;
    bool gedreht;
  };
  for (const Variante v : {Variante{"plain", false, false}, Variante{"gradient", true, false},
                           Variante{"turned", false, true}, Variante{"both", true, true}}) {
    SCOPED_TRACE(v.name);
    for (TQxElement *e : elements(ed->Blatt)) {
      if (auto *s = dynamic_cast<shapes::TQxShape *>(e)) {
        s->Farbverlauf = v.verlauf;
        s->FarbverlaufFarbe2 = v.verlauf ? 0x00AA5500 : 0;
        s->FarbverlaufProzent = v.verlauf ? 37.5 : 0;
        if (v.gedreht && s->Winkel == 0)
          s->RotateBy(23.3 * std::numbers::pi / 180);
      } else if (auto *bild = dynamic_cast<shapes::TQxImage *>(e); bild && v.gedreht) {
        if (!bild->Rotated)
          bild->RotateBy(23.3 * std::numbers::pi / 180);
      }
    }
    ed->mmSpeichern->trigger();
    const Records erste = stored();
    zeigenUndAnwenden();
    ed->mmSpeichern->trigger();
    EXPECT_EQ(unterschied(stored(), erste), "") << "applied unchanged";
    answers = {false};
    ed->btnende->click();
    editor.reset();
    ed = openEmailEditor();
    ed->mmZuruecksetzen->trigger();
    zeigenUndAnwenden();
    ed->mmSpeichern->trigger();
    EXPECT_EQ(unterschied(stored(), erste), "") << "reopened, applied unchanged";
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(DesignTest, ClickingEveryStoredKindAndPressingEnterOnTheShownSheetKeepsEveryByte) {
  // The shell's dispatcher (not linked here) hands the editor's numbers to its branch, as this.
  befehlHooks().executeBefehl = [](TBefehl b) { befehlHooks().editorBefehl(b); };
  const std::string bild = picture("bild.png", Qt::darkGreen);
  ed = openEmailEditor();
  buildEveryKind(ed, bild);
  // Texts on a circle stored with the first character's angle not recorded (0), at the start
  // angle 0 and turned, upright or not.
  for (const auto &[gedreht, aufrecht] : {std::pair{false, false}, std::pair{true, false},
                                          std::pair{false, true}, std::pair{true, true}}) {
    auto *o =
        new shapekinds::TQxRotLab(ed->Blatt, 60 + (gedreht ? 120 : 0), 250 + (aufrecht ? 90 : 0));
    o->SetText("Rundherum");
    o->SetBoundsMM(o->GetLeftMM(), o->GetTopMM(), o->GetLeftMM() + 30, o->GetTopMM() + 20);
    o->Aufrecht = aufrecht;
    if (gedreht)
      o->RotateBy(0.5);
  }
  ed->show();
  QCoreApplication::processEvents();
  for (TQxElement *e : elements(ed->Blatt))
    if (auto *o = dynamic_cast<shapekinds::TQxRotLab *>(e))
      o->EndWinkel = 0;
  ed->mmSpeichern->trigger();

  // Each element clicked on the shown sheet, Enter in "links", drawn again, saved: the stored
  // design stays byte for byte.
  Records soll = stored();
  const auto anklicken = [this, &soll](const char *wann) {
    for (TQxElement *e : elements(ed->Blatt)) {
      auto *form = dynamic_cast<shapes::TQxShape *>(e);
      QWidget *c = e->Control();
      if (!c->isEnabled() || c->isHidden() || (form && form->Locked))
        continue;
      SCOPED_TRACE(std::string(wann) + ", " + c->metaObject()->className());
      klicken(c);
      ASSERT_EQ(ed->EigenschaftsElement, c) << "the bar shows the element";
      key(ed->eLinks, Qt::Key_Return);
      QCoreApplication::processEvents();
      c->repaint();
      ed->mmSpeichern->trigger();
      const Records jetzt = stored();
      EXPECT_EQ(unterschied(jetzt, soll), "");
      soll = jetzt; // each element is judged on its own
    }
    SCOPED_TRACE(std::string(wann) + ", everything selected");
    ed->mmAllesWaehlen->trigger();
    key(ed->eLinks, Qt::Key_Return);
    QCoreApplication::processEvents();
    ed->FreeDrehungUndMarkierung();
    ed->mmSpeichern->trigger();
    EXPECT_EQ(unterschied(stored(), soll), "");
  };
  anklicken("in the session that made it");
  answers = {false};
  ed->btnende->click();
  editor.reset();
  ed = openEmailEditor();
  ed->show();
  ed->mmZuruecksetzen->trigger();
  QCoreApplication::processEvents();
  anklicken("reopened");
  EXPECT_TRUE(errors.empty());
}

// What an element holds apart from its place: size, colours, fonts, spacings, identifier and
// shadow (sizes to a nanometre).
std::string ohneOrt(TQxElement *e) {
  std::ostringstream o;
  o << std::fixed << std::setprecision(6) << e->GetRightMM() - e->GetLeftMM() << " x "
    << e->GetBottomMM() - e->GetTopMM();
  if (auto *s = dynamic_cast<shapes::TQxShape *>(e))
    o << " kennung " << s->KarteKennz << " schatten " << s->BoxErweitert << " stift "
      << s->Pen.Color() << "/" << s->PenWidthMM << " pinsel " << s->Brush.Color() << " winkel "
      << s->Winkel;
  if (auto *t = dynamic_cast<TQxLabel *>(e))
    o << " text " << t->GetText() << " farbe " << t->FontColor << " schrift " << t->FontName << "/"
      << t->FontSizeMM << "/" << t->CharWidthMM << "/" << int{t->FontStyle} << " abstand "
      << t->CharSpacingMM;
  if (auto *f = dynamic_cast<shapekinds::TqxTextfeld *>(e))
    o << " zeilen " << f->Zeilenabstand;
  if (auto *r = dynamic_cast<shapekinds::TQxRotLab *>(e))
    o << " text " << r->GetText() << " farbe " << r->FontColor << " schrift " << r->FontSizeMM;
  if (auto *b = dynamic_cast<shapes::TQxImage *>(e))
    o << " bild " << b->FileName;
  return o.str();
}

TEST_F(DesignTest, MovingPastingAndDuplicatingEverySelectedKindKeepsItsValues) {
  // The shell's dispatcher (not linked here) hands the editor's numbers to its branch, as this.
  befehlHooks().executeBefehl = [](TBefehl b) { befehlHooks().editorBefehl(b); };
  ed = openEmailEditor();
  buildEveryKind(ed, picture("bild.png", Qt::darkGreen));
  std::string arten;
  for (TQxElement *e : elements(ed->Blatt)) {
    std::vector<uint8_t> puffer(logbook::MaxShapeStream);
    shapes::ShapeWriter w(puffer, 1, false);
    e->WriteRecord(w);
    if (w.Pos > 1 && arten.find(static_cast<char>(puffer[0])) == std::string::npos)
      arten += static_cast<char>(puffer[0]);
  }
  // The guide line is no element of the design's selection.
  for (char k : shapes::RegisteredElementLetters()) {
    if (k != 'E') {
      EXPECT_NE(arten.find(k), std::string::npos) << "no element of kind " << k;
    }
  }
  // What a selection takes: the guide line stays out.
  const auto auswaehlbar = [this] {
    std::vector<TQxElement *> out;
    for (TQxElement *e : GespeicherteElemente(ed->Blatt))
      if (qobject_cast<shapes::TQxHilfsLinie *>(e->Control()) == nullptr)
        out.push_back(e);
    return out;
  };
  const auto alle = [&auswaehlbar] {
    std::vector<std::string> out;
    for (TQxElement *e : auswaehlbar())
      out.push_back(ohneOrt(e));
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto orte = [&auswaehlbar] {
    std::vector<QPoint> out;
    for (TQxElement *e : auswaehlbar())
      out.push_back(e->Control()->pos());
    return out;
  };
  const auto mal = [](const std::vector<std::string> &v, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
      out.insert(out.end(), v.begin(), v.end());
    std::sort(out.begin(), out.end());
    return out;
  };
  ed->mmSpeichern->trigger();
  const std::vector<std::string> vorher = alle();

  // Moved with the keys: every member keeps its size and font.
  ed->mmAllesWaehlen->trigger();
  ASSERT_NE(ed->Markierung, nullptr);
  const std::vector<QPoint> ausgang = orte();
  for (int k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right})
    key(ed->focusWidget() != nullptr ? ed->focusWidget() : ed, k);
  EXPECT_EQ(alle(), vorher) << "moved";
  EXPECT_NE(orte(), ausgang);

  // Copied and pasted: the copies hold the same values and lie 10 pixels right of and below
  // their sources, as a pasted element does.
  const std::vector<QPoint> quelle = orte();
  ed->mmKopieren->trigger();
  ed->mmEinfgen->trigger();
  EXPECT_EQ(alle(), mal(vorher, 2)) << "pasted";
  const std::vector<QPoint> mitKopien = orte();
  ASSERT_EQ(mitKopien.size(), 2 * quelle.size());
  for (std::size_t i = 0; i < quelle.size(); ++i)
    EXPECT_TRUE(std::find(mitKopien.begin() + static_cast<std::ptrdiff_t>(quelle.size()),
                          mitKopien.end(), quelle[i] + QPoint(10, 10)) != mitKopien.end())
        << i;

  // The pasted selection duplicated: its copies too.
  ed->mmDuplizieren->trigger();
  const std::vector<std::string> danach = alle();
  EXPECT_EQ(danach, mal(vorher, 3)) << "duplicated";
  ed->FreeDrehungUndMarkierung();

  // Saved, closed and opened again: what the user sees applied unchanged stores as before.
  ed->mmSpeichern->trigger();
  const Records gespeichert = stored();
  answers = {false};
  ed->btnende->click();
  editor.reset();
  ed = openEmailEditor();
  ed->mmZuruecksetzen->trigger();
  EXPECT_EQ(alle(), danach) << "reopened";
  zeigenUndAnwenden();
  ed->mmSpeichern->trigger();
  EXPECT_EQ(unterschied(stored(), gespeichert), "");
  EXPECT_TRUE(errors.empty());
}

// ---- Fonts and pictures of designs stored before ---------------------------------------------

// The font of a text kind: face and style as stored.
std::pair<std::string, int> schriftVon(TQxElement *e) {
  if (auto *t = dynamic_cast<TQxLabel *>(e))
    return {t->FontName, t->FontStyle};
  if (auto *r = dynamic_cast<shapekinds::TQxRotLab *>(e))
    return {r->FontName, r->FontStyle};
  return {"?", -1};
}

TEST_F(DesignTest, ClickingAndApplyingStoredTextsKeepsUnderlineStrikeOutAndTheirFace) {
  // The shell's dispatcher (not linked here) hands the editor's numbers to its branch, as this.
  befehlHooks().executeBefehl = [](TBefehl b) { befehlHooks().editorBefehl(b); };
  ed = openEmailEditor();
  struct Art {
    const char *name;
    std::function<TQxElement *(int, int)> neu;
  };
  const Art arten[] = {
      {"text",
       [this](int x, int y) {
         auto *t = new TQxLabel(ed->Blatt, x, y);
         t->SetText("Text");
         t->Loading = false;
         return t;
       }},
      {"text on a circle",
       [this](int x, int y) { return new shapekinds::TQxRotLab(ed->Blatt, x, y); }},
      {"text block",
       [this](int x, int y) {
         auto *f = new shapekinds::TqxTextfeld(ed->Blatt, x, y);
         f->SetText("Zeile eins\r\nZeile zwei");
         f->Loading = false;
         return f;
       }},
      {"placeholder",
       [this](int x, int y) {
         auto *p = new shapekinds::TQxPlatzhalter(ed->Blatt, x, y);
         p->SetText("CALL");
         p->Loading = false;
         return p;
       }},
  };
  const int stile[] = {4, 8, 5, 15};
  const std::string schriften[] = {"DejaVu Sans", "Qzx Nirgends Installiert", ""};
  // What each element holds, in the order made (and loaded back).
  std::vector<std::pair<std::string, int>> soll;
  std::vector<std::string> namen;
  int i = 0;
  for (const Art &a : arten)
    for (const int stil : stile)
      for (const std::string &schrift : schriften) {
        TQxElement *e = a.neu(20 + 70 * (i % 10), 20 + 50 * (i / 10));
        ++i;
        if (auto *t = dynamic_cast<TQxLabel *>(e)) {
          t->FontName = schrift;
          t->FontStyle = static_cast<uint8_t>(stil);
        } else if (auto *r = dynamic_cast<shapekinds::TQxRotLab *>(e)) {
          r->FontName = schrift;
          r->FontStyle = static_cast<uint8_t>(stil);
        }
        soll.emplace_back(schrift, stil);
        namen.push_back(std::string(a.name) + ", style " + std::to_string(stil) + ", face \"" +
                        schrift + "\"");
      }
  ed->mmSpeichern->trigger();
  const Records erste = stored();

  // Each element clicked, shown in the bar, and applied with Enter in "links"; then saved.
  // The sheet is shown, so each element is drawn as the user sees it.
  const auto anklickenUndAnwenden = [this, &soll, &namen] {
    ed->show();
    QCoreApplication::processEvents();
    const std::vector<TQxElement *> alle = elements(ed->Blatt);
    ASSERT_EQ(alle.size(), soll.size());
    for (std::size_t k = 0; k < alle.size(); ++k) {
      SCOPED_TRACE(namen[k]);
      klicken(alle[k]->Control());
      ASSERT_EQ(ed->EigenschaftsElement, alle[k]->Control()) << "the bar shows the element";
      key(ed->eLinks, Qt::Key_Return);
      QCoreApplication::processEvents();
      EXPECT_EQ(schriftVon(alle[k]), soll[k]);
    }
    ed->mmSpeichern->trigger();
  };

  // Stored before: opened again.
  answers = {false};
  ed->btnende->click();
  editor.reset();
  ed = openEmailEditor();
  ed->mmZuruecksetzen->trigger();
  anklickenUndAnwenden();
  EXPECT_EQ(unterschied(stored(), erste), "") << "reopened, clicked and applied";

  // Stored as an element file and inserted into another label.
  ed->mmAllesWaehlen->trigger();
  const std::string datei = tmp_.path() + "/schriften.qv";
  // The file dialog cannot be answered offscreen: the hook names the file as a user would.
  controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                               std::string &out) {
    out = datei;
    return true;
  };
  ed->AuslagernClick();
  addLabel("G", "E", "", "", logbook::emEinBild);
  openThroughMenu("G", "E");
  ASSERT_TRUE(elements(ed->Blatt).empty());
  ed->EinlagernClick();
  ed->mmSpeichern->trigger();
  const Records eingelagert = stored("G", "E");
  anklickenUndAnwenden();
  EXPECT_EQ(unterschied(stored("G", "E"), eingelagert), "") << "inserted, clicked and applied";
  EXPECT_TRUE(errors.empty());

  // What the user chooses still changes: bold and italic, and a face.
  const std::vector<TQxElement *> alle = elements(ed->Blatt);
  struct Wahl {
    std::size_t element;
    int eintrag; // "Standard", "Fett", "Kursiv", "Fett-Kursiv"
    int danach;  // the style after the choice
  };
  for (const Wahl w : {Wahl{0, 1, 5}, Wahl{12, 2, 6}, Wahl{33, 0, 12}, Wahl{39, 3, 11}}) {
    SCOPED_TRACE(namen[w.element]);
    klicken(alle[w.element]->Control());
    ed->eSchrifttyp->setCurrentIndex(w.eintrag);
    emit ed->eSchrifttyp->activated(w.eintrag);
    EXPECT_EQ(schriftVon(alle[w.element]).second, w.danach);
  }
  const int dejavu = ed->eSchriftbox->findText(QStringLiteral("DejaVu Sans"));
  ASSERT_GE(dejavu, 0);
  for (const std::size_t k : {std::size_t{2}, std::size_t{17}}) {
    SCOPED_TRACE(namen[k]);
    klicken(alle[k]->Control());
    ed->eSchriftbox->setCurrentIndex(dejavu);
    emit ed->eSchriftbox->activated(dejavu);
    EXPECT_EQ(schriftVon(alle[k]).first, "DejaVu Sans");
  }
}

TEST_F(DesignTest, AStoredPictureIsEditedLikeAPlacedOne) {
  ed = openEmailEditor();
  ed->BildDatei = picture("bild.png", Qt::darkGreen);
  PlaceBild(100, 100);
  PlaceBild(300, 100);
  std::vector<TQxElement *> bilder = elements(ed->Blatt);
  ASSERT_EQ(bilder.size(), 2u);
  auto *gedreht = dynamic_cast<shapes::TQxImage *>(bilder[1]);
  ASSERT_NE(gedreht, nullptr);
  gedreht->RotateBy(30 * std::numbers::pi / 180);
  ed->mmSpeichern->trigger();
  answers = {false};
  ed->btnende->click();
  editor.reset();
  ed = openEmailEditor();
  ed->mmZuruecksetzen->trigger();
  bilder = elements(ed->Blatt);
  ASSERT_EQ(bilder.size(), 2u);

  std::vector<double> links;
  for (std::size_t k = 0; k < bilder.size(); ++k) {
    SCOPED_TRACE(k == 0 ? "plain" : "turned");
    auto *bild = dynamic_cast<shapes::TQxImage *>(bilder[k]);
    ASSERT_NE(bild, nullptr);
    klicken(bild);
    EXPECT_TRUE(bild->Selected);
    ASSERT_EQ(ed->EigenschaftsElement, bild);
    for (QWidget *w : std::initializer_list<QWidget *>{ed->eLinks, ed->eOben, ed->ebreite,
                                                       ed->eHoehe, ed->checkTransparent,
                                                       ed->btnoptionennur, ed->btnoptionennicht})
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // "links" one millimetre further, and Enter.
    const double vorher = bild->GetLeftMM();
    ed->eLinks->setText(QString::number(shapes::GetEditValue(ed->eLinks) + 1, 'f', 1));
    key(ed->eLinks, Qt::Key_Return);
    EXPECT_NEAR(bild->GetLeftMM(), vorher + 1, 0.06);
    links.push_back(bild->GetLeftMM());
    // "transparent" and the print conditions.
    const bool transparent = bild->Transparent();
    ed->checkTransparent->click();
    EXPECT_NE(bild->Transparent(), transparent);
    int bedingungen = 0;
    onModal = [&bedingungen](QDialog &d) {
      bedingungen += dynamic_cast<TOptionen *>(&d) != nullptr ? 1 : 0;
      return int(platform::mrCancel);
    };
    ed->btnoptionennur->click();
    onModal = nullptr;
    EXPECT_EQ(bedingungen, 1);
  }
  ed->mmSpeichern->trigger();
  ed->mmZuruecksetzen->trigger();
  bilder = elements(ed->Blatt);
  ASSERT_EQ(bilder.size(), 2u);
  for (std::size_t k = 0; k < bilder.size(); ++k)
    EXPECT_NEAR(bilder[k]->GetLeftMM(), links[k], 1e-9) << "stored where it was moved";
  EXPECT_TRUE(errors.empty());
}

// ---- Stored numbers at the bounds ---------------------------------------------------------------

TEST_F(DesignTest, EveryStoredNumberAtTheBoundsIsRefusedOrReadsBackAfterASave) {
  ed = openEmailEditor();
  buildEveryKind(ed, picture("bild.png", Qt::darkGreen));
  ed->mmSpeichern->trigger();
  const Records heil = stored();
  ASSERT_EQ(heil.size(), 1u);
  // Where each element's stored numbers lie in the stream, written as the save writes them.
  constexpr std::size_t kStream = 3317 - 8;
  std::vector<int32_t> zahlen;
  std::vector<std::pair<int32_t, int>> element; // number's position, element's number
  {
    std::vector<uint8_t> puffer(logbook::MaxShapeStream);
    shapes::ShapeWriter w(puffer, 1, false);
    int nr = 0;
    for (TQxElement *e : GespeicherteElemente(ed->Blatt)) {
      const int32_t vor = w.Pos;
      w.Zahlen = &zahlen;
      const std::size_t schon = zahlen.size();
      e->WriteRecord(w);
      if (w.Pos > vor)
        ++nr;
      for (std::size_t i = schon; i < zahlen.size(); ++i)
        element.emplace_back(zahlen[i], nr);
    }
    ASSERT_EQ(heil[0].substr(kStream, static_cast<std::size_t>(w.Pos - 1)),
              std::string(reinterpret_cast<const char *>(puffer.data()),
                          static_cast<std::size_t>(w.Pos - 1)));
  }
  ASSERT_FALSE(element.empty());
  editor.reset();
  ed = nullptr;

  const double grenze = shapes::MaxKoordinateMM;
  // Inside the bound, and outside it.
  const double innen[] = {grenze,
                          -grenze,
                          std::nextafter(grenze, 0.0),
                          -std::nextafter(grenze, 0.0),
                          99999.99,
                          -0.0,
                          7.77,
                          -13 * std::numbers::pi / 7,
                          1234.5678};
  const double aussen[] = {std::nextafter(grenze, INFINITY),
                           -std::nextafter(grenze, INFINITY),
                           INFINITY,
                           -INFINITY,
                           std::nan(""),
                           -1e9,
                           1e300};
  controls::TGetLabelPanel panel;
  panel.Factor = 4;
  panel.resize(300, 200);
  platform::TPanel backdrop;
  platform::TImage image;
  // At every number one value inside and one outside, chosen by the seed.
  std::mt19937 zufall(62);
  const auto eins = [&zufall](const auto &werte) {
    return werte[std::uniform_int_distribution<std::size_t>(0, std::size(werte) - 1)(zufall)];
  };
  for (const auto &[pos, nr] : element) {
    for (const double wert : {eins(innen), eins(aussen)}) {
      SCOPED_TRACE("element " + std::to_string(nr) + ", position " + std::to_string(pos) + ": " +
                   std::to_string(wert));
      Records r = heil;
      std::memcpy(r[0].data() + kStream + pos - 1, &wert, 8);
      restore(r);
      std::string ort;
      if (!LoadLabel(&panel, &ort)) {
        EXPECT_EQ(ort, "Hauptdatensatz, Element " + std::to_string(nr) +
                           ": das Element ist besch\xE4"
                           "digt");
        continue;
      }
      EXPECT_TRUE(std::isfinite(wert) && std::fabs(wert) <= grenze) << "accepted";
      // What the load accepted the save writes so that it reads back whole, and saves the same.
      ASSERT_TRUE(SaveLabel(&panel));
      const Records gespeichert = stored();
      EXPECT_TRUE(LoadLabel(&panel, &ort)) << ort;
      ASSERT_TRUE(SaveLabel(&panel));
      EXPECT_EQ(unterschied(stored(), gespeichert), "");
      FreeElements(&panel);
      // Drawn as the label list's thumbnail (which reads the label itself).
      RenderLabelBitmap(&panel, &backdrop, &image, platform::TRect{0, 0, 300, 200});
    }
  }
  EXPECT_TRUE(errors.empty());
}

// ---- Damaged continuation records -------------------------------------------------------------

TEST_F(DesignTest, SeededDamageIsReportedWhenItLosesAnElementAndWhatLoadsSavesBack) {
  ed = openEmailEditor();
  for (int i = 0; i < 50; ++i) {
    TQxLabel *t = text("Text " + std::to_string(i), 10 + i, 10 + i);
    for (std::string &o : t->OptTexts)
      o = std::string(250, static_cast<char>('a' + i % 26));
    if (i % 5 == 0) {
      auto *r = new shapekinds::TqxRect(ed->Blatt, 20 + i, 40 + i);
      r->SetBoundsMM(r->GetLeftMM(), r->GetTopMM(), r->GetLeftMM() + 3, r->GetTopMM() + 2);
      r->Loading = false;
    }
  }
  ed->mmSpeichern->trigger();
  const Records heil = stored();
  ASSERT_GE(heil.size(), 2u);
  const std::size_t alle = elements(ed->Blatt).size();
  editor.reset();
  ed = nullptr;

  controls::TGetLabelPanel panel;
  panel.Factor = 4;
  panel.resize(600, 400);
  std::mt19937 zufall(4711);
  const auto bis = [&zufall](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(zufall);
  };
  constexpr std::size_t kStream = 3317 - 8;
  for (int fall = 0; fall < 40; ++fall) {
    Records r = heil;
    std::string &rec = r[bis(r.size())];
    const bool folge = &rec != &r[0];
    const std::size_t ende = rec.size();
    std::string was;
    switch (bis(6)) {
    case 0: // cut
      rec.resize(kStream + bis(ende - kStream));
      was = "cut";
      break;
    case 1: { // inserted bytes
      const std::size_t at = kStream + bis(ende - kStream);
      std::string neu(1 + bis(20), '\0');
      for (char &c : neu)
        c = static_cast<char>(bis(256));
      rec.insert(at, neu);
      if (rec.size() > sizeof(TLabelRec) - 8)
        rec.resize(sizeof(TLabelRec) - 8);
      was = "inserted";
      break;
    }
    case 2: { // deleted bytes
      const std::size_t at = kStream + bis(ende - kStream);
      rec.erase(at, std::min<std::size_t>(1 + bis(20), rec.size() - at));
      was = "deleted";
      break;
    }
    case 3: { // a damaged sequence number
      int32_t f = folge ? static_cast<int32_t>(bis(5)) + 2 : 0;
      std::memcpy(rec.data() + offsetof(TLabelRec, Folge) - 8, &f, 4);
      was = "sequence";
      break;
    }
    case 4: { // a damaged stream length
      int32_t len = static_cast<int32_t>(bis(60001));
      std::memcpy(rec.data() + offsetof(TLabelRec, StreamLaenge) - 8, &len, 4);
      was = "length";
      break;
    }
    default: { // a damaged byte
      const std::size_t at = kStream + bis(ende - kStream);
      rec[at] = static_cast<char>(bis(256));
      was = "byte";
      break;
    }
    }
    SCOPED_TRACE("case " + std::to_string(fall) + ": " + was);
    restore(r);
    ASSERT_TRUE(selectLabel("G", "N"));
    std::string ort;
    const bool ganz = LoadLabel(&panel, &ort);
    const std::size_t gelesen = elements(&panel).size();
    if (gelesen < alle) {
      EXPECT_FALSE(ganz) << "an element was lost without a word";
    }
    EXPECT_EQ(ganz, ort.empty()) << ort;
    ASSERT_TRUE(SaveLabel(&panel));
    const Records gespeichert = stored();
    ASSERT_TRUE(selectLabel("G", "N"));
    EXPECT_TRUE(LoadLabel(&panel, &ort)) << ort;
    EXPECT_EQ(elements(&panel).size(), gelesen);
    ASSERT_TRUE(SaveLabel(&panel));
    EXPECT_EQ(unterschied(stored(), gespeichert), "")
        << "what the load accepted comes back as saved";
    FreeElements(&panel);
  }
  EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace quivel::editor
