// The label store on a real QVLABELS in a data directory of its own: chunks and continuation
// records, keys of neighbouring labels, unknown letters, links, the print-time prompt, the
// mended failures, thumbnails and the editor's template offer.

#include "controls/messagewindows.h"
#include "editor/labelstore.h"
#include "logbook/activelogbook.h"
#include "logbook/designsave.h"
#include "logbook/keys.h"
#include "platform/gui/components.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/modalresult.h"
#include "shapes/data_fixture.h"
#include "shapes/dialogtext.h"
#include "shapes/elementkinds.h"
#include "shapes/fake_editor.h"
#include "shapes/labelhooks.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxlabel.h"
#include "shapes/shapeshooks.h"
#include "shapes/stream_fuzz.h"
#include "shapes/verknuepfung.h"
#include "support/editor_env.h"

#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quivel::editor {
namespace {

namespace rs = quivel::recordstore;
using logbook::Dateien;
using logbook::TLabelRec;
using shapes::NoPosition;
using shapes::TQxLabel;

// Kinds that only differ from a text by their letter, standing in for guide lines and
// placeholders whose own classes live elsewhere.
class TLetterText : public TQxLabel {
public:
  TLetterText(QWidget *owner, char letter) : TQxLabel(owner, NoPosition, NoPosition), l_(letter) {}
  char GetTypeLetter() const override { return l_; }

private:
  char l_;
};

class StoreTest : public shapes::test::DataDirFixture<quivel::test::EditorEnv> {
protected:
  void SetUp() override {
    DataDirFixture::SetUp();
    shapes::ClearElementKinds();
    shapes::RegisterShapeKinds();
    for (char letter : {'E', 'H'})
      shapes::RegisterElementKind(letter, [letter](QWidget *c) -> shapes::TQxElement * {
        return new TLetterText(c, letter);
      });
    InstallLabelStoreHooks();
    modal_ = std::make_unique<platform::ScopedModalHook>([this](QDialog &d) {
      if (dynamic_cast<controls::Tfehler *>(&d) != nullptr)
        ++messages_;
      if (auto *t = dynamic_cast<shapes::TDialogText *>(&d)) {
        ++asked_;
        t->btnendejq4->Click();
        return t->ModalResult();
      }
      return platform::mrOk;
    });
    ASSERT_TRUE(logbook::OpenQVLABELS());
    panel_ = std::make_unique<controls::TGetLabelPanel>();
    panel_->Factor = 4;
    panel_->resize(600, 400);
  }
  void TearDown() override {
    panel_.reset();
    modal_.reset();
    DataDirFixture::TearDown();
  }

  rs::TIFDFile *file() { return Dateien.QVLABELS.F; }
  TLabelRec *rec() { return logbook::AktLabel; }

  // Adds a record of the label with the given sequence number and stream.
  void addRecord(const std::string &g, const std::string &n, int32_t folge,
                 const std::string &stream = "") {
    file()->ClearRecord();
    rec()->Gruppe = g;
    rec()->Name = n;
    rec()->Folge = folge;
    rec()->StreamLaenge = static_cast<int32_t>(stream.size());
    std::memcpy(rec()->Stream, stream.data(), stream.size());
    file()->SetVarRecLength(static_cast<uint16_t>(3317 + stream.size()));
    file()->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  bool select(const std::string &g, const std::string &n, int32_t folge = 0) {
    file()->SearchRecord(1, logbook::MakeLabelKey(g, n, folge));
    return rs::IfdErrorClass == 0;
  }
  // The sequence numbers stored for the label.
  std::vector<int32_t> folgen(const std::string &g, const std::string &n) {
    std::vector<int32_t> out;
    const std::string prefix = logbook::MakeLabelKey(g, n, 0).substr(0, 30);
    for (file()->FirstRecord(1); rs::IfdErrorClass == 0; file()->NextRecord(1))
      if (logbook::MakeLabelKey(rec()->Gruppe.view(), rec()->Name.view(), 0).substr(0, 30) ==
          prefix)
        out.push_back(+rec()->Folge);
    return out;
  }
  // Every record of the file as bytes (key order).
  std::vector<std::string> allRecords() {
    std::vector<std::string> out;
    for (file()->FirstRecord(1); rs::IfdErrorClass == 0; file()->NextRecord(1))
      out.emplace_back(reinterpret_cast<const char *>(rec()), file()->BufferLength());
    return out;
  }

  TQxLabel *text(QWidget *on, const std::string &s, double l, double t, double r, double b,
                 int conditions = 0) {
    auto *e = new TQxLabel(on, NoPosition, NoPosition);
    e->FontName = "Arial";
    e->FontSizeMM = 4;
    e->SetText(s);
    e->SetBoundsMM(l, t, r, b);
    e->OptConditions[0].resize(static_cast<std::size_t>(conditions));
    e->Loading = false;
    return e;
  }
  std::vector<TQxLabel *> textsOn(QWidget *c) {
    std::vector<TQxLabel *> out;
    for (QWidget *w : platform::Controls(c))
      if (auto *t = qobject_cast<TQxLabel *>(w))
        out.push_back(t);
    return out;
  }
  std::vector<std::string> namesOn(QWidget *c) {
    std::vector<std::string> out;
    for (TQxLabel *t : textsOn(c))
      out.push_back(t->GetText());
    return out;
  }
  // The stream bytes of elements written one after another.
  static std::string streamOf(const std::vector<shapes::TQxElement *> &elements) {
    std::vector<uint8_t> buf(60000);
    shapes::ShapeWriter w(buf, 1, false);
    for (shapes::TQxElement *e : elements)
      EXPECT_TRUE(e->WriteRecord(w));
    return std::string(reinterpret_cast<const char *>(buf.data()), w.usedLength());
  }

  std::unique_ptr<platform::ScopedModalHook> modal_;
  std::unique_ptr<controls::TGetLabelPanel> panel_;
  int messages_ = 0, asked_ = 0;
};

TEST_F(StoreTest, EmptyDesignIsTheFixedPartAlone) {
  addRecord("QSL", "Leer", 0, "junk-stream");
  addRecord("QSL", "Leer", 1, "old");
  ASSERT_TRUE(select("QSL", "Leer"));
  ASSERT_TRUE(SaveLabel(panel_.get()));
  ASSERT_TRUE(select("QSL", "Leer"));
  EXPECT_EQ(file()->BufferLength(), 3317);
  EXPECT_EQ(+rec()->StreamLaenge, 0);
  EXPECT_EQ(folgen("QSL", "Leer"), std::vector<int32_t>{0});
}

TEST_F(StoreTest, ThreeRecordDesignReloadsInOrderAndShorterSavesLeaveNoContinuation) {
  addRecord("QSL", "Gross", 0);
  addRecord("QSL", "Gross2", 0, "other"); // a name that begins alike
  addRecord("QSL2", "Gross", 0, "other group");
  addRecord("QSLZ", "A", 0, "next group");
  addRecord("QSLZ", "A", 1, "its continuation");
  const auto others = [&] {
    std::vector<std::string> out;
    for (const std::string &r : allRecords())
      if (r.substr(8, 11) != std::string("\x03QSL") + std::string(7, '\0') ||
          r.substr(19, 6) != "\x05Gross")
        out.push_back(r);
    return out;
  };
  const std::vector<std::string> before = others();

  // 80 conditions make a text of about 25 kB: two fit into one record.
  for (int i = 1; i <= 5; ++i)
    text(panel_.get(), "Text " + std::to_string(i), i, 10, i + 20, 15, 80);
  ASSERT_TRUE(select("QSL", "Gross"));
  ASSERT_TRUE(SaveLabel(panel_.get()));
  EXPECT_EQ(folgen("QSL", "Gross"), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(others(), before);
  ASSERT_TRUE(select("QSL", "Gross"));
  EXPECT_EQ(+rec()->Folge, 0);
  EXPECT_EQ(file()->BufferLength(), 3317 + rec()->StreamLaenge);

  controls::TGetLabelPanel back;
  back.Factor = 4;
  ASSERT_TRUE(LoadLabel(&back));
  EXPECT_EQ(namesOn(&back),
            (std::vector<std::string>{"Text 1", "Text 2", "Text 3", "Text 4", "Text 5"}));
  EXPECT_EQ(+rec()->Folge, 0) << "AktLabel holds the main record again";

  // A shorter save deletes the continuations, also one behind a gap.
  addRecord("QSL", "Gross", 4, "orphan");
  ASSERT_TRUE(select("QSL", "Gross"));
  for (TQxLabel *t : textsOn(panel_.get()))
    if (t->GetText() != "Text 1")
      delete t;
  ASSERT_TRUE(SaveLabel(panel_.get()));
  EXPECT_EQ(folgen("QSL", "Gross"), std::vector<int32_t>{0});
  EXPECT_EQ(others(), before);
}

TEST_F(StoreTest, OnlyTheNextSequenceNumberContinues) {
  TQxLabel *a = text(panel_.get(), "Haupt", 1, 1, 10, 5);
  TQxLabel *b = text(panel_.get(), "Waise", 1, 1, 10, 5);
  addRecord("QSL", "Luecke", 0, streamOf({a}));
  addRecord("QSL", "Luecke", 2, streamOf({b})); // record 1 is missing
  ASSERT_TRUE(select("QSL", "Luecke"));
  controls::TGetLabelPanel back;
  back.Factor = 4;
  // The orphan is not loaded, and the design counts as not read whole.
  std::string ort;
  EXPECT_FALSE(LoadLabel(&back, &ort));
  EXPECT_EQ(ort, "Folgedatensatz 2: die Folgenummer passt nicht");
  EXPECT_EQ(namesOn(&back), std::vector<std::string>{"Haupt"});
}

TEST_F(StoreTest, UnknownLetterSkipsOnlyTheRestOfItsRecord) {
  TQxLabel *a = text(panel_.get(), "A", 1, 1, 10, 5);
  TQxLabel *b = text(panel_.get(), "B", 1, 1, 10, 5);
  TQxLabel *c = text(panel_.get(), "C", 1, 1, 10, 5);
  addRecord("QSL", "Fremd", 0, streamOf({a}) + "Q" + streamOf({b}));
  addRecord("QSL", "Fremd", 1, streamOf({c}));
  ASSERT_TRUE(select("QSL", "Fremd"));
  controls::TGetLabelPanel back;
  back.Factor = 4;
  std::string ort;
  EXPECT_FALSE(LoadLabel(&back, &ort)) << "B is lost: the load says so";
  EXPECT_EQ(ort, "Hauptdatensatz, Element 2: unbekannte Elementart");
  EXPECT_EQ(namesOn(&back), (std::vector<std::string>{"A", "C"}));
}

TEST_F(StoreTest, AnUnreadableElementIsRemovedAndReported) {
  TQxLabel *a = text(panel_.get(), "A", 1, 1, 10, 5);
  TQxLabel *b = text(panel_.get(), "Kaputt", 1, 1, 10, 5);
  const std::string good = streamOf({a});
  const std::string bad = streamOf({b});
  addRecord("QSL", "Defekt", 0, good + bad.substr(0, bad.size() / 2));
  ASSERT_TRUE(select("QSL", "Defekt"));
  // Claim the whole element: the reader runs off the stream's end inside it.
  rec()->StreamLaenge = static_cast<int32_t>(good.size() + bad.size() / 2);
  controls::TGetLabelPanel back;
  back.Factor = 4;
  EXPECT_FALSE(LoadLabel(&back));
  EXPECT_EQ(namesOn(&back), std::vector<std::string>{"A"});
}

TEST_F(StoreTest, LinksChainMutualAndGaps) {
  struct Case {
    bool area;
    double gap;
  };
  for (const Case c : {Case{false, 1.0}, Case{true, 2.0}}) {
    SCOPED_TRACE(c.area ? "label area" : "panel");
    std::unique_ptr<QWidget> container;
    if (c.area) {
      auto *d = new shapes::TQxDEtik();
      d->Massstab = 4;
      container.reset(d);
    } else {
      auto *p = new controls::TGetLabelPanel();
      p->Factor = 4;
      container.reset(p);
    }
    container->resize(800, 400);
    // Control order C, B, A; C follows B, B follows A.
    TQxLabel *cc = text(container.get(), "C", 100, 50, 110, 60);
    TQxLabel *bb = text(container.get(), "B", 60, 30, 70, 35);
    TQxLabel *aa = text(container.get(), "A", 10, 10, 30, 20);
    cc->VerknuepftMit = bb;
    bb->VerknuepftMit = aa;
    TQxLabel *m1 = text(container.get(), "M1", 10, 70, 20, 75);
    TQxLabel *m2 = text(container.get(), "M2", 40, 80, 50, 85);
    m1->VerknuepftMit = m2;
    m2->VerknuepftMit = m1;
    shapes::ApplyVerknuepfungen(container.get());
    const double px = 0.25 + 1e-9; // one pixel at 4 pixels per mm
    EXPECT_NEAR(bb->GetLeftMM(), aa->GetRightMM() + c.gap, px);
    EXPECT_NEAR(bb->GetBottomMM(), aa->GetBottomMM(), px);
    EXPECT_NEAR(cc->GetLeftMM(), bb->GetRightMM() + c.gap, 2 * px);
    EXPECT_NEAR(cc->GetBottomMM(), bb->GetBottomMM(), 2 * px);
    EXPECT_DOUBLE_EQ(m1->GetLeftMM(), 10);
    EXPECT_DOUBLE_EQ(m2->GetLeftMM(), 40);
  }
}

TEST_F(StoreTest, LinksStoredAsPositionsOfWrittenElementsAndResolvedAtPlusK) {
  shapes::test::FakeEditor editor;
  shapes::TQxBlatt blatt(&editor);
  blatt.dpiX = blatt.dpiY = 96;
  blatt.Zoom = 100;
  blatt.resize(800, 600);
  editor.Blatt = &blatt;
  TQxLabel *target = text(&blatt, "Ziel", 10, 10, 30, 20);
  // The hidden clipboard copy and an empty text sit between; neither is written.
  TQxLabel *ablage = static_cast<TQxLabel *>(target->CreateCopy(false, 0, 0, &blatt));
  ablage->setEnabled(false);
  ablage->hide();
  editor.Ablage = ablage;
  text(&blatt, "", 0, 0, 1, 1);
  TQxLabel *follower = text(&blatt, "Folger", 50, 50, 60, 55);
  follower->VerknuepftMit = target;
  TQxLabel *unlinked = text(&blatt, "Frei", 70, 70, 80, 75);
  unlinked->VerknuepfungIndex = 7; // a stale index must not survive
  TQxLabel *gone = text(&blatt, "Weg", 90, 90, 95, 95);
  follower->VerknuepftMit = target;
  gone->VerknuepftMit = ablage;
  addRecord("QSL", "Links", 0);
  ASSERT_TRUE(select("QSL", "Links"));
  editor.lGeandert->setCaption(QStringLiteral("Geändert"));
  ASSERT_TRUE(SaveLabel(&blatt));
  EXPECT_TRUE(editor.lGeandert->Caption().isEmpty());
  EXPECT_EQ(follower->VerknuepfungIndex, 1);
  EXPECT_EQ(unlinked->VerknuepfungIndex, 0);
  EXPECT_EQ(gone->VerknuepfungIndex, 0);

  // Back onto the sheet: the clipboard copy stays (it would dangle otherwise) and is counted
  // in K, so the link still finds the target.
  ASSERT_TRUE(LoadLabel(&blatt));
  ASSERT_EQ(editor.Ablage, ablage);
  EXPECT_EQ(ablage->parentWidget(), &blatt);
  const std::vector<TQxLabel *> loaded = textsOn(&blatt);
  ASSERT_EQ(loaded.size(), 5u); // the copy + four written texts
  EXPECT_EQ(loaded[0], ablage);
  EXPECT_EQ(loaded[2]->GetText(), "Folger");
  EXPECT_EQ(loaded[2]->VerknuepftMit.data(), loaded[1]);
  EXPECT_EQ(loaded[3]->VerknuepftMit.data(), nullptr);
  EXPECT_EQ(loaded[4]->VerknuepftMit.data(), nullptr);

  // Onto a label area that already holds two elements and a page frame: + K.
  shapes::TQxDEtik area;
  area.Massstab = 4;
  text(&area, "alt1", 0, 0, 5, 5);
  TQxLabel *frame = text(&area, "Seite", 0, 0, 5, 5);
  frame->setTag(555);
  text(&area, "alt2", 0, 0, 5, 5);
  ASSERT_TRUE(select("QSL", "Links"));
  ASSERT_TRUE(LoadLabel(&area));
  const std::vector<TQxLabel *> onArea = textsOn(&area);
  ASSERT_EQ(onArea.size(), 7u);
  EXPECT_EQ(onArea[4]->GetText(), "Folger");
  EXPECT_EQ(onArea[4]->VerknuepftMit.data(), onArea[3]);
  EXPECT_NEAR(onArea[4]->GetLeftMM(), onArea[3]->GetRightMM() + 2, 0.3);
}

TEST_F(StoreTest, KindsPlaceholdersGuideLinesAndThePrompt) {
  auto *guide = new TLetterText(panel_.get(), 'E');
  guide->SetText("Linie");
  guide->SetBoundsMM(0, 0, 10, 1);
  auto *ph = new TLetterText(panel_.get(), 'H');
  ph->SetText("Platz");
  ph->DSNummer = 3;
  ph->SetBoundsMM(0, 0, 10, 5);
  TQxLabel *ask = text(panel_.get(), "Abfrage|", 0, 10, 20, 15);
  ask->AskAtPrint = true;
  for (auto *e : {static_cast<TQxLabel *>(guide), static_cast<TQxLabel *>(ph)})
    e->Loading = false;
  addRecord("QSL", "Arten", 0);
  ASSERT_TRUE(select("QSL", "Arten"));
  ASSERT_TRUE(SaveLabel(panel_.get()));
  ASSERT_TRUE(select("QSL", "Arten"));
  EXPECT_EQ(+rec()->MaxDSNummer, 3);

  int filled = 0;
  labelStoreHooks().FillPlatzhalter = [&](shapes::TQxElement *) { ++filled; };
  bool preview = false;
  const QObject *previewWindow = nullptr;
  shapes::shapesHooks().IstDruckVorschau = [&](const QObject *o) {
    return preview && o == previewWindow;
  };

  controls::TGetLabelPanel back;
  back.Factor = 4;
  ASSERT_TRUE(LoadLabel(&back));
  EXPECT_EQ(filled, 0);
  EXPECT_EQ(asked_, 0);

  for (bool isPreview : {false, true}) {
    preview = isPreview;
    QWidget owner;
    previewWindow = &owner;
    shapes::TQxDEtik area(&owner);
    area.Massstab = 4;
    ASSERT_TRUE(select("QSL", "Arten"));
    ASSERT_TRUE(LoadLabel(&area));
    const auto loaded = textsOn(&area);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_TRUE(loaded[0]->isHidden()) << "guide lines hide off the sheet";
    EXPECT_FALSE(loaded[2]->isHidden());
    EXPECT_EQ(asked_, isPreview ? 1 : 0) << "the prompt only on the print preview's area";
  }
  // A label area's placeholders, the prompt's own preview included, fill themselves while
  // reading (the two-callsign answer included); the loader fills only those of the editor's
  // preview sheet.
  EXPECT_EQ(filled, 0) << "no label area";
  controls::TGetLabelPanel sheet;
  sheet.Factor = 4;
  sheet.setObjectName(QString::fromLatin1(shapes::LabelblattVorschauName));
  ASSERT_TRUE(select("QSL", "Arten"));
  ASSERT_TRUE(LoadLabel(&sheet));
  EXPECT_EQ(filled, 1) << "the editor's preview sheet";
}

TEST_F(StoreTest, MendedFailures) {
  // No main record: nothing is written.
  text(panel_.get(), "A", 1, 1, 10, 5);
  file()->ClearRecord();
  rec()->Gruppe = "QSL";
  rec()->Name = "Fehlt";
  const int32_t before = file()->RecordCount();
  EXPECT_FALSE(SaveLabel(panel_.get()));
  EXPECT_EQ(file()->RecordCount(), before);
  EXPECT_EQ(messages_, 1) << "a failed save says so";

  // An element too big for any record is left out with a message, the rest is stored.
  TQxLabel *huge = text(panel_.get(), "Riesig", 1, 1, 10, 5, 200);
  (void)huge;
  addRecord("QSL", "Gross", 0);
  ASSERT_TRUE(select("QSL", "Gross"));
  ASSERT_TRUE(SaveLabel(panel_.get()));
  EXPECT_EQ(messages_, 2);
  controls::TGetLabelPanel back;
  back.Factor = 4;
  ASSERT_TRUE(select("QSL", "Gross"));
  ASSERT_TRUE(LoadLabel(&back));
  EXPECT_EQ(namesOn(&back), std::vector<std::string>{"A"});
  delete huge;

  // A continuation that cannot be added stops the save: false, a message, "Geändert" stays
  // and the label keeps its own key and design as they were.
  shapes::test::FakeEditor editor;
  for (int i = 1; i <= 3; ++i)
    text(panel_.get(), "Viel " + std::to_string(i), i, 10, i + 20, 15, 80);
  addRecord("QSL", "Voll", 0);
  addRecord("QSL", "Dritte", 0, "bystander");
  // The key of every continuation collides with another label's main record (the save adds its
  // continuations under staged sequence numbers first).
  rs::TKeyBuilderFunc original = file()->KeyBuilder;
  file()->KeyBuilder = [original](const void *r, uint16_t keyNr) {
    const auto *l = static_cast<const TLabelRec *>(r);
    if (keyNr == 1 && l->Name == "Voll" && l->Folge != 0)
      return logbook::MakeLabelKey("QSL", "Dritte", 0);
    return original(r, keyNr);
  };
  editor.lGeandert->setCaption(QStringLiteral("Geändert"));
  messages_ = 0;
  ASSERT_TRUE(select("QSL", "Voll"));
  EXPECT_FALSE(SaveLabel(panel_.get()));
  file()->KeyBuilder = original;
  EXPECT_EQ(messages_, 1);
  EXPECT_EQ(editor.lGeandert->Caption(), QStringLiteral("Geändert"));
  ASSERT_TRUE(select("QSL", "Voll"));
  EXPECT_EQ(+rec()->Folge, 0);
  EXPECT_EQ(rec()->Name, "Voll");
  EXPECT_EQ(+rec()->StreamLaenge, 0) << "the label as it was";
  EXPECT_EQ(folgen("QSL", "Voll"), std::vector<int32_t>{0});
  ASSERT_TRUE(select("QSL", "Dritte"));
  EXPECT_EQ(+rec()->StreamLaenge, 9);
}

// A save of three records over two whose tidying after the switch fails (the copy of its second
// staged continuation refused) stands: true, nothing said, and the label reads as the new design
// through its staged chain. The next open of the label file finishes it: the continuations stand
// under 1 and 2, the main record names no staged chain, and the reserve is zero as the previous
// version writes it. Staged records no main record names (a save killed before its switch) go at
// the next open and change no design.
TEST_F(StoreTest, ASaveCutShortAfterItsSwitchStandsAndTheNextOpenFinishesIt) {
  for (int i = 1; i <= 3; ++i)
    text(panel_.get(), "Alt " + std::to_string(i), i, 10, i + 20, 15, 80);
  addRecord("QSL", "Voll", 0);
  addRecord("QSL", "Dritte", 0, "bystander");
  ASSERT_TRUE(select("QSL", "Voll"));
  ASSERT_TRUE(SaveLabel(panel_.get()));
  ASSERT_EQ(folgen("QSL", "Voll"), (std::vector<int32_t>{0, 1}));
  for (int i = 4; i <= 5; ++i)
    text(panel_.get(), "Alt " + std::to_string(i), i, 10, i + 20, 15, 80);
  int i = 0;
  for (TQxLabel *t : textsOn(panel_.get()))
    t->SetText("Neu " + std::to_string(++i));
  const std::vector<std::string> neu = namesOn(panel_.get());

  rs::TKeyBuilderFunc original = file()->KeyBuilder;
  file()->KeyBuilder = [original](const void *r, uint16_t keyNr) {
    const auto *l = static_cast<const TLabelRec *>(r);
    if (keyNr == 1 && l->Name == "Voll" && l->Folge == 2)
      return logbook::MakeLabelKey("QSL", "Dritte", 0);
    return original(r, keyNr);
  };
  ASSERT_TRUE(select("QSL", "Voll"));
  EXPECT_TRUE(SaveLabel(panel_.get()));
  file()->KeyBuilder = original;
  EXPECT_EQ(messages_, 0);
  EXPECT_EQ(folgen("QSL", "Voll"), (std::vector<int32_t>{-2, -1, 0, 1}));
  controls::TGetLabelPanel back;
  back.Factor = 4;
  ASSERT_TRUE(select("QSL", "Voll"));
  EXPECT_EQ(+rec()->StagedChain, 1);
  ASSERT_TRUE(LoadLabel(&back));
  EXPECT_EQ(namesOn(&back), neu);

  // A staged record of a save killed before its switch, under another label.
  addRecord("QSL", "Dritte", -1, "staged");
  logbook::FinishDesignSaves(Dateien.QVLABELS);
  EXPECT_EQ(folgen("QSL", "Voll"), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(folgen("QSL", "Dritte"), std::vector<int32_t>{0});
  for (const std::string &r : allRecords())
    EXPECT_EQ(r.substr(3280, 37), std::string(37, '\0'));
  ASSERT_TRUE(select("QSL", "Voll"));
  ASSERT_TRUE(LoadLabel(&back));
  EXPECT_EQ(namesOn(&back), neu);
  ASSERT_TRUE(select("QSL", "Dritte"));
  EXPECT_EQ(+rec()->StreamLaenge, 9);
}

TEST_F(StoreTest, ThumbnailOfATwoPictureMail) {
  addRecord("QSL", "Mail", 0);
  ASSERT_TRUE(select("QSL", "Mail"));
  text(panel_.get(), "Hallo", 2, 2, 30, 10);
  ASSERT_TRUE(SaveLabel(panel_.get()));
  ASSERT_TRUE(select("QSL", "Mail"));
  rec()->EMailArt = logbook::emZweiBilder;
  logbook::StoreAktLabel();
  shapes::labelHooks().BuildLabelVorschau = [](const std::string &, const std::string &,
                                               uint8_t art, QWidget *panel, QWidget *, double,
                                               double, int32_t, int32_t) {
    EXPECT_EQ(art, 3);
    panel->resize(201, 100);
  };
  platform::TPanel backdrop;
  platform::TImage image;
  RenderLabelBitmap(panel_.get(), &backdrop, &image, platform::TRect{10, 20, 410, 320});
  EXPECT_EQ(image.geometry(), QRect(10 + 99, 20 + 100, 201, 100));
  const QImage pic = image.Picture().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(pic.size(), QSize(201, 100));
  const int mid = 100; // 201 / 2 rounded half to even
  int greyCols = 0;
  for (int x = 0; x < pic.width(); ++x)
    if ((pic.pixel(x, 50) & 0xFFFFFF) == 0x808080)
      ++greyCols;
  EXPECT_EQ(greyCols, 2);
  EXPECT_EQ(pic.pixel(mid, 99) & 0xFFFFFF, 0x808080u);
  bool ink = false;
  for (int y = 0; y < 40 && !ink; ++y)
    for (int x = 0; x < 90 && !ink; ++x)
      ink = (pic.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(ink) << "the text is drawn";
  EXPECT_EQ(platform::ControlCount(panel_.get()), 0);
  pic.save(QString::fromStdString(quivel::test::testOutputDir() + "/label_thumbnail.png"));
}

TEST_F(StoreTest, TemplateOfferAndPreviewRefreshNeedTheEditor) {
  OfferVorlage(); // no editor: nothing
  RefreshAutoVorschau();
  shapes::test::FakeEditor editor;
  shapes::TQxBlatt blatt(&editor);
  editor.Blatt = &blatt;
  int offered = 0;
  editor.mmVorlageeinfuegen = new QAction(&editor);
  QObject::connect(editor.mmVorlageeinfuegen, &QAction::triggered, [&] { ++offered; });
  OfferVorlage();
  EXPECT_EQ(offered, 1);
  text(&blatt, "x", 0, 0, 5, 5);
  OfferVorlage();
  EXPECT_EQ(offered, 1);

  int snapshots = 0;
  labelStoreHooks().LoadUndoSnapshot = [&](int32_t, QWidget *, bool) { ++snapshots; };
  RefreshAutoVorschau(); // nothing selected in the QSO combo
  editor.comboqso->addItem(QStringLiteral("DL1ABC 01.02.2020 [key]"));
  editor.comboqso->setCurrentIndex(0);
  RefreshAutoVorschau(); // the label has no logbook to open
  EXPECT_EQ(snapshots, 0);
}

} // namespace
} // namespace quivel::editor

namespace quivel::editor {
namespace {

// LoadElements on seeded mutations of a two-text stream, onto a preview panel and a label
// area: whatever the bytes, no finding, and every element that stays was read whole.
TEST_F(StoreTest, FuzzLoadOntoPanelAndArea) {
  TQxLabel *a = text(panel_.get(), "Erster 0|", 1, 1, 10, 5, 1);
  TQxLabel *b = text(panel_.get(), "Zweiter", 5, 5, 20, 9);
  b->VerknuepftMit = a;
  b->VerknuepfungIndex = 1;
  b->AskAtPrint = true;
  const std::string valid = streamOf({a, b});
  shapes::TQxDEtik area;
  area.Massstab = 3;
  QWidget *containers[] = {panel_.get(), &area};
  const uint32_t seed = shapes::fuzz::seed();
  SCOPED_TRACE("QUIVEL_FUZZ_SEED=" + std::to_string(seed));
  int n = 0;
  shapes::fuzz::mutations(shapes::fuzz::Bytes(valid.begin(), valid.end()), seed, 40,
                          [&](const shapes::fuzz::Bytes &bytes, int32_t size) {
                            file()->ClearRecord();
                            rec()->Name = ""; // one chunk: the walk reads no further record
                            std::memcpy(rec()->Stream, bytes.data(),
                                        std::min<std::size_t>(bytes.size(), 60000));
                            rec()->StreamLaenge = size;
                            QWidget *container = containers[n++ % 2];
                            LoadElements(Dateien.QVLABELS, container);
                            for (TQxLabel *t : textsOn(container))
                              EXPECT_FALSE(t->Loading);
                            if (n % 50 == 0)
                              for (TQxLabel *t : textsOn(&area))
                                delete t;
                          });
}

} // namespace
} // namespace quivel::editor
