// Giving a label another logbook in the list manager: the logbook page is answered by a hook
// that stores a logbook description as the page would; the placeholders sit on the manager's
// preview and are re-mapped through the assignment dialog, driven through its lists, or by the
// fixed table between the sibling program's logbooks.

#include "controls/qxbuttons.h"
#include "editor/labelstore.h"
#include "editor/phzuordg.h"
#include "formatwin_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/fields.h"
#include "logbook/keys.h"
#include "output/auswahllabel.h"
#include "output/labelbaum.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/registerkinds.h"
#include "shapes/element.h"
#include "shapes/elementkinds.h"
#include "shapes/qxlabel.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quivel::output::testing {
namespace {

using shapekinds::TQxPlatzhalter;

// Key of the one sheet that SetUp stores. open() puts it into Etikettenformat, so both must name
// the same maker and format, or the label would point at a sheet that does not exist.
const std::string kBlatt = FormatSchluessel("Avery", "L7160");

// A logbook description as the logbook page stores it.
struct Logbuch {
  std::string programm, datei;
  uint8_t art = lb::laTextGetrennt;
  std::vector<std::string> spalten = {}; // column names 1, 2, ... (empty: none)
};

// Clears the record byte by byte first, so columns not listed end up without name and width
// instead of keeping those of the previous logbook. An empty name still takes its place: in kAlt,
// NAME stands at index 3 and is therefore field 4. The list must not be longer than Spalten.
void beschreibe(lb::TLogbuchDefRec &d, const Logbuch &l) {
  std::memset(static_cast<void *>(&d), 0, sizeof d);
  d.Programm = l.programm;
  d.Datei = l.datei;
  d.Art = l.art;
  for (std::size_t i = 0; i < l.spalten.size(); ++i) {
    d.Spalten[i].Name = l.spalten[i];
    d.Spalten[i].Breite = 10;
  }
}

// Fixture that plays both windows behind btnLBZuordnungClick. The showLabelAssi3 hook stands in
// for the logbook page and takes its choice from neuesLogbuch; the modal hook records the lists of
// the assignment dialog and runs the next entry of schritte on it. A test fills these members
// before the click and afterwards compares the placeholders on the preview with those in the
// stored record.
class LBZuordnungTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    // The registry of kinds outlives a single test, so it is emptied before the kinds are
    // registered again.
    shapes::ClearElementKinds();
    shapekinds::RegisterAllKinds();
    lb::FillFeldDefTable(0);
    storeSheets({{"Avery", "L7160"}}, {});
    // A failed assertion here ends SetUp, and the test body is then not run.
    ASSERT_TRUE(lb::OpenQVLABELS());
    platform::guiHooks().modal = [this](QDialog &window) {
      if (auto *z = dynamic_cast<editor::Tphzuordnung *>(&window)) {
        // Both lists are copied before the step touches them, so the entry at n shows the state in
        // which dialog n was opened.
        bisher.push_back(z->Listalt->Lines());
        neu.push_back(z->Listneu->Lines());
        if (schritte.empty())
          return 1;
        // The step is copied out before the erase, which destroys the element in the vector. It is
        // also off the list before it runs, so a dialog that opens again gets the following step.
        auto schritt = schritte.front();
        schritte.erase(schritte.begin());
        return schritt(*z);
      }
      // Other windows, such as questions and messages, go to the base fixture, which answers them
      // from answers.
      return answer(window);
    };
    auswahlLabelHooks().showLabelAssi3 = [this](QWidget *, const lb::TLogbuchDefRec &angeboten) {
      angebotenesProgramm.push_back(angeboten.Programm.str());
      // Without a logbook to assign, the page counts as left with 2 and the label record stays
      // untouched.
      if (!neuesLogbuch)
        return 2;
      // The choice is handed over through the shared record lb::AktLabel and stored at once, so
      // the manager finds the new description in the record when the hook returns 1.
      beschreibe(lb::AktLabel->Logbuch, *neuesLogbuch);
      lb::StoreAktLabel();
      return 1;
    };
  }

  // The label "QSL/Karte" with the logbook, opened in the list manager.
  std::unique_ptr<TAuswahlLabel> open(const Logbuch &alt) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    // The buffer is cleared first, so nothing of an earlier label gets into the new record.
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = "QSL";
    lb::AktLabel->Name = "Karte";
    lb::AktLabel->Etikettenformat = kBlatt;
    beschreibe(lb::AktLabel->Logbuch, alt);
    // The length has to be set before AddRecord. With the fixed size alone the label starts
    // without a stored design.
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns the window.
    EXPECT_EQ(rs::IfdErrorClass, 0);
    // The window is created after the record, so that the label exists when FormCreate runs.
    auto w = std::make_unique<TAuswahlLabel>();
    w->FormCreate();
    return w;
  }
  // Puts a placeholder for field feld on the preview. LabelBlatt is its parent and owns it. A
  // format such as "__Call" makes it one of the own station, which the assignment leaves alone.
  TQxPlatzhalter *ph(TAuswahlLabel &w, int32_t feld, const std::string &format = "") {
    auto *p = new TQxPlatzhalter(w.LabelBlatt, shapes::NoPosition, shapes::NoPosition);
    p->FontName = "Arial";
    p->FontSizeMM = 4;
    p->SetText("Feld");
    p->FeldIndex = feld;
    p->Format = format;
    // created.size() shifts the bounds by 3 mm a piece: the second value is 2 for the first
    // placeholder, 5 for the second and 8 for the third, so they do not lie on each other.
    p->SetBoundsMM(2, 2 + 3.0 * static_cast<double>(created.size()), 30,
                   4 + 3.0 * static_cast<double>(created.size()));
    p->Loading = false;
    created.emplace_back(p);
    return p;
  }
  // The field numbers of the created placeholders (-1: deleted).
  std::vector<int32_t> felder() const {
    // Goes through the placeholders in the order of the ph() calls. A QPointer turns null when its
    // object is deleted, which is how a removed placeholder becomes -1 and keeps its place in the
    // list.
    std::vector<int32_t> out;
    for (const QPointer<TQxPlatzhalter> &p : created)
      out.push_back(p ? p->FeldIndex : -1);
    return out;
  }
  // The field numbers of the placeholders in the stored design.
  std::vector<int32_t> gespeichert() {
    // Reads the record again and loads it into a fresh panel, so the result shows what was stored
    // and not what lies on the preview. As a side effect lb::AktLabel then holds the stored label,
    // which checks after this call rely on. A deleted placeholder is simply missing here, without
    // a -1.
    ReloadLabel("QSL", "Karte");
    controls::TGetLabelPanel panel;
    panel.resize(400, 300);
    panel.Factor = 4;
    editor::LoadLabel(&panel);
    std::vector<int32_t> out;
    for (QObject *c : panel.children())
      if (auto *p = qobject_cast<TQxPlatzhalter *>(c))
        out.push_back(p->FeldIndex);
    return out;
  }

  // Drops the "bisher" entry at row from onto the "neu" line to (0-based).
  static void drop(editor::Tphzuordnung &z, int from, int to) {
    // The list must be shown and its events processed, since item positions are known only after
    // the layout.
    z.show();
    QApplication::processEvents();
    z.Listalt->setCurrentRow(from);
    // A line outside the visible part would give a point outside the list, so it is scrolled into
    // view before its rectangle is taken.
    z.Listneu->scrollToItem(z.Listneu->item(to));
    const QRect r = z.Listneu->visualItemRect(z.Listneu->item(to));
    // The rectangle counts from the viewport, the handlers expect a point in the list itself, so
    // the frame's offset is added.
    const QPoint c = z.Listneu->viewport()->mapTo(z.Listneu, r.center());
    bool accept = true;
    z.ListneuDragOver(z.Listneu, z.Listalt, c.x(), c.y(), platform::dsDragMove, accept);
    // A refusal ends this helper alone; the calling test goes on after recording the failure.
    ASSERT_TRUE(accept);
    z.ListneuDragDrop(z.Listneu, z.Listalt, c.x(), c.y());
  }

  std::vector<QPointer<TQxPlatzhalter>> created;
  // One entry for each assignment dialog that came up, so the size also counts the dialogs.
  std::vector<std::vector<std::string>> bisher, neu;
  std::vector<std::function<int(editor::Tphzuordnung &)>> schritte;
  std::optional<Logbuch> neuesLogbuch;
  std::vector<std::string> angebotenesProgramm;
};

// The third column has no name and keeps its number, so CALL is field 1 and NAME is field 4.
const Logbuch kAlt{"ADIF", "/logs/alt.adi", lb::laTextGetrennt, {"CALL", "DATUM", "", "NAME"}};

TEST_F(LBZuordnungTest, TheDialogRunsOnlyForPlaceholdersOfAnotherProgram) {
  struct Fall {
    const char *name;
    Logbuch alt, neu;
    bool platzhalter;
    bool dialog;
  };
  const Logbuch anderes{"TEXT", "/logs/neu.txt", lb::laTextGetrennt, {"RUFZ", "TAG"}};
  for (const Fall &f : {
           Fall{"no placeholders", kAlt, anderes, false, false},
           Fall{
               "same program, other file", kAlt, {"ADIF", "/logs/b.adi", 2, {"CALL"}}, true, false},
           Fall{"no old program, other file",
                {"", "/logs/a.txt", 2, {"CALL"}},
                {"", "/logs/b.txt", 2, {"CALL"}},
                true,
                true},
           Fall{"no old program, same file",
                {"", "/logs/a.txt", 2, {"CALL"}},
                {"", "/logs/a.txt", 2, {"CALL"}},
                true,
                false},
           Fall{"another program", kAlt, anderes, true, true},
       }) {
    SCOPED_TRACE(f.name);
    // The window of the previous case is gone, so its placeholder would otherwise show up in
    // felder() as -1.
    created.clear();
    bisher.clear();
    auto w = open(f.alt);
    if (f.platzhalter)
      ph(*w, 1);
    neuesLogbuch = f.neu;
    // The list is replaced, not extended: a case without a dialog leaves its step unused, and the
    // step must not reach the next case.
    schritte = {[](editor::Tphzuordnung &z) {
      drop(z, 0, 0);
      z.btnendejq4->Click();
      return z.result();
    }};
    w->btnLBZuordnungClick();
    EXPECT_EQ(bisher.size(), f.dialog ? 1u : 0u);
    EXPECT_EQ(w->lLogbuch->Caption(), QString::fromStdString(f.neu.programm));
    EXPECT_EQ(w->lDatei->Caption(), QString::fromStdString(f.neu.datei));
    // Field 1 results either way: without a dialog the number is kept, with it the first old entry
    // was dropped on the first new line.
    if (f.platzhalter) {
      EXPECT_EQ(felder(), std::vector<int32_t>{1});
    }
    // The window goes before its label is deleted. The deletion is needed because open() adds
    // "QSL/Karte" again in the next case.
    w.reset();
    lb::Dateien.QVLABELS.F->SearchRecord(1, lb::MakeLabelKey("QSL", "Karte", 0));
    lb::Dateien.QVLABELS.F->DeleteRecord(0);
  }
}

TEST_F(LBZuordnungTest, EntriesCarryFieldNumbersAndDropsGiveTheCaptionsField) {
  auto w = open(kAlt);
  ph(*w, 4);           // NAME
  ph(*w, 1);           // CALL
  ph(*w, 4);           // NAME again: one entry
  ph(*w, 9);           // a field without a caption: no entry, so it goes
  ph(*w, 1, "__Call"); // own station: never offered, always kept
  // Kind 9 has no caption for field 22: the list closes the gap, and a line after it stands
  // for the field of its caption.
  neuesLogbuch = Logbuch{"ZENTRELLA4", "/logs/zentrella", lb::laZentrellaLogbuch};
  // FeldCaptions() works on lb::AktLabel->Logbuch, so the new description is put there for the
  // moment of the call. merk brings the old one back, otherwise the manager would already see the
  // new logbook before the click.
  const std::vector<std::pair<std::string, int32_t>> captions = [&] {
    lb::TLogbuchDefRec merk = lb::AktLabel->Logbuch;
    beschreibe(lb::AktLabel->Logbuch, *neuesLogbuch);
    auto c = FeldCaptions();
    lb::AktLabel->Logbuch = merk;
    return c;
  }();
  int zeile23 = -1;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    EXPECT_NE(captions[i].second, 22);
    if (captions[i].second == 23)
      zeile23 = static_cast<int>(i);
  }
  ASSERT_GE(zeile23, 0);
  // If field 22 were the one gap, field 23 would stand at index 21, the 22nd line, and 22 is less
  // than 23. Without a gap the test could not tell line numbers from field numbers.
  ASSERT_LT(zeile23 + 1, 23) << "gaps lie before field 23: its line number is not its field";
  schritte = {[&](editor::Tphzuordnung &z) {
    // The lower entry is dropped first, so row 0 is still CALL for the second drop even if a
    // dropped entry leaves the list.
    drop(z, 1, zeile23); // NAME[4] onto field 23's caption
    drop(z, 0, 2);       // CALL[1] onto the third line
    z.btnendejq4->Click();
    return z.result();
  }};
  answers = {false}; // "go on with fields unassigned?"
  w->btnLBZuordnungClick();
  ASSERT_EQ(bisher.size(), 1u);
  // Five placeholders give two entries, ordered by field number although NAME was created first.
  EXPECT_EQ(bisher[0], (std::vector<std::string>{"Call[1]", "Name[4]"}));
  ASSERT_EQ(neu[0].size(), captions.size());
  // Both placeholders on field 4 follow the one drop to 23, field 1 takes the field of the third
  // caption, field 9 is deleted and the own station keeps 1.
  EXPECT_EQ(felder(), (std::vector<int32_t>{23, captions[2].second, 23, -1, 1}));
  EXPECT_EQ(gespeichert(), (std::vector<int32_t>{23, captions[2].second, 23, 1}));
}

TEST_F(LBZuordnungTest, CancelDeletesOnlyAfterAnExplicitYes) {
  auto w = open(kAlt);
  ph(*w, 1);
  ph(*w, 4, "__Eig");
  neuesLogbuch = Logbuch{"TEXT", "/logs/neu.txt", lb::laTextGetrennt, {"RUFZ"}};
  const auto abbrechen = [](editor::Tphzuordnung &z) {
    z.btnabbruchjq4->Click();
    return z.result();
  };
  // Cancel, "no" (the dialog again), undo (again), cancel, "yes".
  schritte = {abbrechen, [](editor::Tphzuordnung &) { return editor::Tphzuordnung::mrZurueck; },
              abbrechen};
  answers = {false, false, false, true};
  w->btnLBZuordnungClick();
  // The first cancel is not confirmed and the undo starts over, so the dialog comes up three
  // times. The delete question belongs to the two cancels, not to the undo.
  EXPECT_EQ(bisher.size(), 3u);
  EXPECT_EQ(std::count(questions.begin(), questions.end(), "Alle Platzhalter l\xF6schen?"), 2);
  // Even the confirmed deletion spares the own station's placeholder on field 4.
  EXPECT_EQ(felder(), (std::vector<int32_t>{-1, 4}));
  EXPECT_EQ(gespeichert(), std::vector<int32_t>{4});

  // A dialog that ends otherwise leaves the label on the logbook it had, its design as stored.
  ph(*w, 1);
  neuesLogbuch = Logbuch{"NOCH", "/logs/x.txt", lb::laTextGetrennt, {"RUFZ"}};
  schritte = {[](editor::Tphzuordnung &) { return 0; }};
  w->btnLBZuordnungClick();
  // This has to come before the next two checks: it reloads lb::AktLabel, so they look at the
  // stored record and not at the "NOCH" that the hook wrote.
  EXPECT_EQ(gespeichert(), std::vector<int32_t>{4});
  EXPECT_EQ(lb::AktLabel->Logbuch.Programm.str(), "TEXT");
  EXPECT_EQ(lb::AktLabel->LogbuchWechsel, 0);
}

TEST_F(LBZuordnungTest, OldZentrellaLabelsAreConvertedByTheTable) {
  // The table moves some fields, such as 3 to 44, and returns others, such as 60 and 0, unchanged.
  EXPECT_EQ(ZentrellaFeld(3), 44);
  EXPECT_EQ(ZentrellaFeld(1), 2);
  EXPECT_EQ(ZentrellaFeld(53), 50);
  EXPECT_EQ(ZentrellaFeld(60), 60);
  EXPECT_EQ(ZentrellaFeld(0), 0);

  auto w = open({"ZENTRELLA", "/zentrella/alt", lb::laDBase, {"CALL"}});
  TQxPlatzhalter *p = ph(*w, 3);
  ph(*w, 60, "__Eig");
  lb::TBedingungRec b{};
  b.Op = 1;
  b.Wert = "DL";
  // Conditions count fields from 0, placeholders from 1. Feld 0 therefore means field 1, which the
  // table turns into 2, and 2 is written back as 1.
  b.Feld = 0;
  lb::TBedingungRec ohne = b;
  // 255 stands for no field and must come through the conversion as it is.
  ohne.Feld = 255;
  p->NurDruckenWenn = {b, ohne};
  p->OptConditions[3] = {b};
  neuesLogbuch = Logbuch{"ZENTRELLA4", "/zentrella/neu", lb::laZentrellaLogbuch};
  w->btnLBZuordnungClick();
  EXPECT_TRUE(bisher.empty()) << "no dialog";
  EXPECT_EQ(felder(), (std::vector<int32_t>{44, 60}));
  ASSERT_EQ(p->NurDruckenWenn.size(), 2u);
  EXPECT_EQ(int{p->NurDruckenWenn[0].Feld}, 1);
  EXPECT_EQ(int{p->NurDruckenWenn[1].Feld}, 255);
  EXPECT_EQ(p->NurDruckenWenn[0].Wert.str(), "DL");
  EXPECT_EQ(int{p->OptConditions[3][0].Feld}, 1);
  EXPECT_EQ(messages.back(), "Label f\xFCr Zentrella umgewandelt.");
  EXPECT_EQ(gespeichert(), (std::vector<int32_t>{44, 60}));
  EXPECT_EQ(w->lLogbuch->Caption(), QStringLiteral("ZENTRELLA4"));
}

TEST_F(LBZuordnungTest, AZentrella3LabelIsOnlyReassigned) {
  auto w = open({"ZENTRELLA3", "/zentrella/3", lb::laZentrellaLogbuch});
  ph(*w, 3);
  neuesLogbuch = Logbuch{"ZENTRELLA4", "/zentrella/4", lb::laZentrellaLogbuch};
  w->btnLBZuordnungClick();
  // The page is offered the description the label had before the change.
  EXPECT_EQ(angebotenesProgramm, std::vector<std::string>{"ZENTRELLA3"});
  EXPECT_EQ(std::string(w->Arbeitskopie().Programm.str()), "ZENTRELLA3");
  EXPECT_TRUE(bisher.empty());
  EXPECT_EQ(lb::AktLabel->Logbuch.Programm.str(), "ZENTRELLA4");
  EXPECT_EQ(lb::AktLabel->Name.str(), "Karte") << "the label is selected again";
}

TEST_F(LBZuordnungTest, ANewLabelIsStoredFirstAndAClashStops) {
  auto w = open(kAlt);
  neuesLogbuch = Logbuch{"TEXT", "/logs/neu.txt"};
  // A name that exists: nothing is assigned to the other label.
  w->btnNeuClick();
  typeInto(w->eGruppe, "QSL");
  typeInto(w->eName, "Karte");
  w->btnLBZuordnungClick();
  EXPECT_EQ(messages, std::vector<std::string>{"Label bereits vorhanden!"});
  EXPECT_TRUE(angebotenesProgramm.empty());
  // The new label has no logbook yet. Had the click gone on to the existing label, "TEXT" or
  // "ADIF" would stand here.
  EXPECT_EQ(lb::AktLabel->Logbuch.Programm.str(), "");

  // The group typed before still holds, so the label is stored as "QSL/Frisch" and the same click
  // then assigns the logbook.
  typeInto(w->eName, "Frisch");
  w->btnLBZuordnungClick();
  EXPECT_FALSE(w->NeuFlag());
  ASSERT_TRUE(ReloadLabel("QSL", "Frisch"));
  EXPECT_EQ(lb::AktLabel->Logbuch.Programm.str(), "TEXT");
  // The existing label is read again as well, to show that it kept its own logbook.
  ASSERT_TRUE(ReloadLabel("QSL", "Karte"));
  EXPECT_EQ(lb::AktLabel->Logbuch.Programm.str(), "ADIF");
}

} // namespace
} // namespace quivel::output::testing
