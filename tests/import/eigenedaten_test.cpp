// The own data files: the input-form designer (placing, numbering, handles, keys, storing), the
// form list and the logbook choice, the grid adapters of the data list and the entry form
// (values, autocomplete, storing). Windows are driven headless through their handlers and keys.

#include "controls/messagewindows.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "import/eform.h"
#include "import/eingedit.h"
#include "import/qvdats.h"
#include "import_fixture.h"
#include "logbook/eingabedaten.h"
#include "logbook/keys.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>

#include <deque>
#include <filesystem>
#include <functional>

namespace quivel::import::testing {
namespace {

namespace rs = quivel::recordstore;

// One element to place: entwirf picks designer tool 1 for 'T' and tool 2 for anything else, then
// gives the placed element this text.
struct Element {
  char art; // 'T' or 'F'
  std::string text;
};

// Fixture that runs the designer, the form list and the entry form without a user. SetUp installs
// a modal hook, so a dialog gets its answer from the fixture's queues; entwirf makes forms through
// the real designer, elemente and formular read back what was stored, and datensatz fills a data
// file. The Dateien entries and rs::IfdErrorClass are shared global state, so a test has to keep
// its opens and closes paired.
class EigeneDatenTest : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The hook's return value stands for the window's modal result. Message windows are recorded
    // by their text and take the next queued answer, or 1 when the queue is empty. Other dialogs
    // are recorded by class name and go to onModal, or get 2 when a test has set none.
    platform::guiHooks().modal = [this](QDialog &w) {
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&w)) {
        meldungen.push_back(platform::fromQString(m->Label2->Caption()));
        if (!antworten.empty()) {
          const int a = antworten.front();
          antworten.pop_front();
          return a;
        }
        return 1;
      }
      fenster.push_back(w.metaObject()->className());
      return onModal ? onModal(w) : 2;
    };
  }
  // Designs a new form through the designer: elements placed in order, one below the other.
  int32_t entwirf(const std::string &name, const std::vector<Element> &elemente) {
    TEingabeEditor ed;
    ed.Neu = true;
    ed.LadeFormular();
    ed.eName->setText(platform::toQString(name));
    int y = 10;
    for (const Element &e : elemente) {
      ed.Werkzeug = e.art == 'T' ? 1 : 2;
      // The click places the element at x 10 with y growing by 30, so the tops are 10, 40, 70, 100
      // and so on; the placing-order test relies on the fourth being at 100.
      ed.blattMouseDown(platform::mbLeft, 10, y);
      y += 30;
      // A freshly placed element is the selected one, which is how its text can be set without
      // searching the sheet.
      TEingElement *neu = ed.blatt->Markiertes();
      EXPECT_NE(neu, nullptr);
      if (neu != nullptr)
        neu->setElementText(platform::toQString(e.text));
    }
    ed.btnOKClick();
    EXPECT_EQ(ed.result(), 1);
    EXPECT_TRUE(OpenQVINPUT());
    // Key 1 orders the forms by number, so the last record is the form just stored.
    Dateien.QVINPUT.F->LastRecord(1);
    const int32_t nr = Dateien.QVINPUT.rec<TEingabeRec>()->Nummer;
    CloseQVINPUT();
    return nr;
  }

  // The stored elements of a form in key-2 order.
  std::vector<TEingabeElementRec> elemente(int32_t form) {
    std::vector<TEingabeElementRec> out;
    EXPECT_TRUE(OpenQVINPUTS());
    DateiEintrag &s = Dateien.QVINPUTS;
    for (s.F->FindRecord(2, rs::LongToKey(form)); rs::IfdErrorClass == 0; s.F->NextRecord(2)) {
      if (s.rec<TEingabeElementRec>()->FormNr != form)
        break;
      out.push_back(*s.rec<TEingabeElementRec>());
    }
    // Running off the end leaves the global error status set; it is cleared so that a later check
    // does not take it for its own failure.
    rs::IfdErrorClass = 0;
    CloseQVINPUTS();
    return out;
  }

  // Makes the form current in QVINPUT (kept open by the caller).
  TEingabeRec &formular(int32_t nr) {
    EXPECT_TRUE(Dateien.QVINPUT.isOpen());
    Dateien.QVINPUT.F->SearchRecord(1, rs::LongToKey(nr));
    EXPECT_EQ(rs::IfdErrorClass, 0);
    return *Dateien.QVINPUT.rec<TEingabeRec>();
  }

  // Adds a data record with these values to the open data file.
  void datensatz(const std::vector<std::string> &werte) {
    // The ASSERTs leave only this helper, not the calling test, which goes on after a failure. An
    // empty value is stored as a single blank.
    DateiEintrag &d = Dateien.EingabeDatei;
    ASSERT_TRUE(d.isOpen());
    d.F->ClearRecord();
    uint16_t n = 0;
    ASSERT_TRUE(SchreibeEingabeWerte(*reinterpret_cast<TEingabeDatenRec *>(d.Buf), werte, n));
    // SchreibeEingabeWerte reports in n how many bytes the values take; the variable record length
    // has to be set from it before the record is added.
    d.F->SetVarRecLength(n);
    d.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // Texts of the message windows in order of appearance. Nothing clears the list during a test, so
  // comparisons cover all messages since SetUp.
  std::vector<std::string> meldungen;
  std::vector<std::string> fenster;
  // Answers for message windows, used up from the front.
  std::deque<int> antworten;
  // Plays the user in a dialog that is not a message window; what it returns becomes the modal
  // result.
  std::function<int(QDialog &)> onModal;
};

// ---- Designer -----------------------------------------------------------------------------------

TEST_F(EigeneDatenTest, DesignerStoresTextsAndFieldsInPlacingOrder) {
  const int32_t nr = entwirf(
      "Adressen", {{'T', "Kopf"}, {'F', "Call"}, {'T', "Fuss"}, {'F', "Name"}, {'F', "Ort"}});
  EXPECT_EQ(nr, 1);
  const auto el = elemente(nr);
  // ASSERT rather than EXPECT, because the lines below index the vector.
  ASSERT_EQ(el.size(), 5u);
  // Key 2 orders texts (field 0) first, then the fields by number.
  EXPECT_EQ(el[0].Art, 'T');
  EXPECT_EQ(el[1].Art, 'T');
  // The unary plus makes an integer copy, so the comparison binds no reference to the record's own
  // member.
  EXPECT_EQ(+el[0].FeldNr, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(el[static_cast<std::size_t>(2 + i)].Art, 'F');
    EXPECT_EQ(+el[static_cast<std::size_t>(2 + i)].FeldNr, i + 1);
  }
  EXPECT_EQ(el[2].Text.str(), "Call");
  EXPECT_EQ(el[3].Text.str(), "Name");
  EXPECT_EQ(el[4].Text.str(), "Ort");
  EXPECT_EQ(+el[3].Top, 100) << "the fourth element placed";

  ASSERT_TRUE(OpenQVINPUT());
  const TEingabeRec &f = formular(nr);
  EXPECT_EQ(f.Name.str(), "Adressen");
  // The data file's name is QV and the form number padded to six digits: form 1 gives QV000001,
  // form 3 QV000003.
  EXPECT_EQ(f.Logbuch.Datei.str(), "QV000001");
  // Key 1 is the creation number and needs no slot, so three fields make four keys. Slot j of
  // SchluesselLogbuch holds the number of the field sorted by key j + 2, and 0 marks a free slot.
  EXPECT_EQ(+f.Logbuch.LogbuchSchluesselAnzahl, 4);
  EXPECT_EQ(+f.Logbuch.SchluesselLogbuch[0], 1);
  EXPECT_EQ(+f.Logbuch.SchluesselLogbuch[1], 2);
  EXPECT_EQ(+f.Logbuch.SchluesselLogbuch[2], 3);
  EXPECT_EQ(+f.Logbuch.SchluesselLogbuch[3], 0);
  CloseQVINPUT();
}

TEST_F(EigeneDatenTest, CornerHandleKeepsTheProportions) {
  TEingabeEditor ed;
  ed.Neu = true;
  TQxEingFeld *f = ed.NeuesFeld(50, 50, QStringLiteral("x"));
  struct Fall {
    // In these cases the side dragged by the smaller distance leads and the other follows at
    // 100:20. For 10, 30 the width becomes 110 and the height 110 * 20 / 100 = 22; for 30, 10 the
    // height becomes 30 and the width 150. With equal distances the height leads: 50 gives 250.
    int dx, dy, w, h;
  } faelle[] = {{10, 30, 110, 22}, {30, 30, 250, 50}, {30, 10, 150, 30}, {-10, -30, 90, 18}};
  for (const Fall &c : faelle) {
    // The bounds are reset before selecting, so the handles are created around the starting
    // rectangle in each round.
    f->setElementBounds(50, 50, 100, 20);
    f->setMarkiert(true);
    TQxEEcke *e = f->Ecken()[2];
    ASSERT_NE(e, nullptr);
    // Handle numbers count from 1 while Ecken() counts from 0.
    ASSERT_EQ(e->Tag(), 3);
    // A handle is 7 pixels square and stands 3 pixels off the element: 50 + 100 + 3 = 153 and 50 +
    // 20 + 3 = 73.
    EXPECT_EQ(e->geometry(), QRect(153, 73, 7, 7));
    // The drop of the handle, dragged by dx, dy, on the sheet.
    e->EckeEndDrag(ed.blatt, 153 + c.dx, 73 + c.dy);
    EXPECT_EQ(f->geometry(), QRect(50, 50, c.w, c.h)) << c.dx << "," << c.dy;
    EXPECT_TRUE(f->Markiert());
    f->setMarkiert(false);
  }
  // The edge handles change one side only; the top-left corner moves the element.
  EXPECT_EQ(TQxEEcke::NeueGrenzen(6, QRect(50, 50, 100, 20), 173, 80), QRect(50, 50, 120, 20));
  EXPECT_EQ(TQxEEcke::NeueGrenzen(7, QRect(50, 50, 100, 20), 0, 83), QRect(50, 50, 100, 30));
  // The top-left handle starts at 40, 40, so this drop is a drag by -10, -20. The smaller distance
  // leads here too: the element moves 10 left and, in proportion, 2 up, while its size stays.
  EXPECT_EQ(TQxEEcke::NeueGrenzen(1, QRect(50, 50, 100, 20), 30, 20), QRect(40, 48, 100, 20));
}

TEST_F(EigeneDatenTest, KeysMoveAndEditTheSelectedElement) {
  TEingabeEditor ed;
  ed.Neu = true;
  TqxEingText *t = ed.NeuerText(40, 40, QStringLiteral("ab"));
  t->setMarkiert(true);
  // Sends a real key event to the window, so that the path from the event to the key handler is
  // tested as well; the result tells whether the event was accepted.
  auto taste = [&](int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString &s = {}) {
    QKeyEvent ev(QEvent::KeyPress, key, mod, s);
    QApplication::sendEvent(&ed, &ev);
    return ev.isAccepted();
  };
  taste(Qt::Key_Right);
  taste(Qt::Key_Down);
  // One arrow press moves the element by 2 pixels.
  EXPECT_EQ(t->pos(), QPoint(42, 42));
  for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    EXPECT_TRUE(ed.FormKeyDown(Qt::Key_Left, m)) << "consumed";
    taste(Qt::Key_Up, m);
  }
  EXPECT_EQ(t->pos(), QPoint(42, 42)) << "arrows with a modifier move nothing";

  taste(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(t->Caption(), QStringLiteral("abx"));
  // Typed away to blanks: it vanishes at the next Backspace, Enter or Escape.
  for (int ende : {int(Qt::Key_Backspace), int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    // QPointer becomes null by itself when the element is destroyed, so the check after the last
    // key does not touch freed memory.
    QPointer<TqxEingText> p = ed.NeuerText(40, 80, QStringLiteral("a"));
    p->setMarkiert(true);
    taste(Qt::Key_Backspace);
    taste(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // The first Backspace emptied the text, yet the element is still there to take the blank; only
    // the key that follows removes it.
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->Caption(), QStringLiteral(" "));
    taste(ende);
    EXPECT_TRUE(p.isNull()) << ende;
  }
  // A field of a changed form is neither edited nor deleted.
  ed.Neu = false;
  TQxEingFeld *f = ed.NeuesFeld(10, 150, QStringLiteral("Call"));
  f->setMarkiert(true);
  taste(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  taste(Qt::Key_Delete);
  EXPECT_EQ(f->text(), QStringLiteral("Call"));
  EXPECT_EQ(ed.FeldAnzahl(), 1);
}

TEST_F(EigeneDatenTest, ChangingAFormKeepsTheFieldNumbers) {
  const int32_t nr =
      entwirf("Adressen", {{'T', "Kopf"}, {'F', "Call"}, {'F', "Name"}, {'T', "Fuss"}});
  TEingabeEditor ed;
  ed.Neu = false;
  ed.FormNummer = nr;
  // Neu and FormNummer have to be set before this call, which uses them to decide what to load.
  ed.LadeFormular();
  EXPECT_FALSE(ed.btnFeld->isEnabled());
  EXPECT_EQ(ed.eName->text(), QStringLiteral("Adressen"));
  ASSERT_EQ(ed.blatt->Elemente().size(), 4u);
  // The loaded texts come first: delete the first text, add another.
  ed.blatt->Elemente()[0]->setMarkiert(true);
  EXPECT_TRUE(ed.FormKeyDown(Qt::Key_Delete, Qt::NoModifier));
  ed.Werkzeug = 1;
  ed.blattMouseDown(platform::mbLeft, 200, 200);
  ed.btnOKClick();
  const auto el = elemente(nr);
  // Four elements were loaded, one text deleted and one added. The two texts sort first again, so
  // the fields stay at 2 and 3.
  ASSERT_EQ(el.size(), 4u);
  EXPECT_EQ(el[2].Text.str(), "Call");
  EXPECT_EQ(+el[2].FeldNr, 1);
  EXPECT_EQ(el[3].Text.str(), "Name");
  EXPECT_EQ(+el[3].FeldNr, 2);
  ASSERT_TRUE(OpenQVINPUT());
  EXPECT_EQ(formular(nr).Logbuch.Datei.str(), "QV000001") << "the data file keeps its name";
  EXPECT_EQ(+formular(nr).Logbuch.LogbuchSchluesselAnzahl, 3);
  CloseQVINPUT();
}

TEST_F(EigeneDatenTest, TheFiftyThirdFieldIsRefused) {
  TEingabeEditor ed;
  ed.Neu = true;
  for (int i = 0; i < 52; ++i) {
    ed.Werkzeug = 2;
    // Four columns 130 pixels apart and 13 rows 25 apart: the last row lies at 5 + 12 * 25 = 305,
    // so the extra click at y 340 hits free sheet.
    ed.blattMouseDown(platform::mbLeft, 5 + (i % 4) * 130, 5 + (i / 4) * 25);
  }
  EXPECT_EQ(ed.FeldAnzahl(), 52);
  EXPECT_TRUE(meldungen.empty());
  ed.Werkzeug = 2;
  ed.blattMouseDown(platform::mbLeft, 5, 340);
  EXPECT_EQ(ed.FeldAnzahl(), 52);
  // The refused click also drops the chosen tool, so a further click would not try again.
  EXPECT_EQ(ed.Werkzeug, 0);
  ASSERT_EQ(meldungen.size(), 1u);
  EXPECT_EQ(meldungen[0], ZuVieleEingabefelder);
}

TEST_F(EigeneDatenTest, AFormWithoutNameIsNotStored) {
  TEingabeEditor ed;
  ed.Neu = true;
  ed.LadeFormular();
  ed.Werkzeug = 2;
  ed.blattMouseDown(platform::mbLeft, 10, 10);
  ed.btnOKClick();
  EXPECT_EQ(meldungen, std::vector<std::string>{"Kein Name angegeben!"});
  // Result 1 would mean stored and closed, as entwirf expects.
  EXPECT_EQ(ed.result(), 0) << "the window stays open";
  ASSERT_TRUE(OpenQVINPUT());
  EXPECT_EQ(Dateien.QVINPUT.F->RecordCount(), 0);
  CloseQVINPUT();
}

// ---- Form list ----------------------------------------------------------------------------------

TEST_F(EigeneDatenTest, FormListEntriesAndChoosingAForm) {
  entwirf("Erste", {{'F', "A"}});
  entwirf("Zweite", {{'F', "B"}});
  entwirf("Adressen", {{'F', "Call"}, {'F', "Name"}});
  {
    TQVDateien w;
    ASSERT_TRUE(w.Offen());
    ASSERT_EQ(w.DatList->count(), 3);
    // Sorted by name.
    EXPECT_EQ(platform::fromQString(w.DatList->item(0)->text()),
              "Adressen                       (QV000003.DAT)");
    // The name is padded to 30 characters, here 8 + 22, before the file name in brackets.
    EXPECT_EQ(DatendateiEintrag("Adressen", "QV000003"),
              std::string("Adressen") + std::string(22, ' ') + " (QV000003.DAT)");
    EXPECT_FALSE(w.btnAuswahlJq3->isVisible() && w.btnAuswahlJq3->isVisibleTo(&w));
  }
  // Row 0 is "Adressen" because the list is sorted by name, although that form was made last. The
  // click sets the window's modal result, which is handed back as the hook's answer.
  onModal = [](QDialog &d) {
    auto &w = dynamic_cast<TQVDateien &>(d);
    w.DatList->setCurrentRow(0);
    w.btnAuswahlJq4->click();
    return w.ModalResult();
  };
  TLogbuchWahl wahl;
  // Started at -1 so that the zeros expected below prove that the call wrote them.
  int32_t call = -1, mode = -1, freq = -1, band = -1;
  uint8_t art = 0;
  ASSERT_TRUE(ChooseDatendatei(wahl, 0, call, mode, freq, band, art));
  EXPECT_EQ(art, laEingabeDatei);
  EXPECT_EQ(wahl.Datei, "QV000003");
  EXPECT_EQ(wahl.Programm, "Adressen");
  EXPECT_EQ((std::vector<int32_t>{call, mode, freq, band}), (std::vector<int32_t>{0, 0, 0, 0}));

  // A dismissed window has to make the choice fail.
  onModal = [](QDialog &) { return 2; };
  EXPECT_FALSE(ChooseDatendatei(wahl, 0, call, mode, freq, band, art));
}

TEST_F(EigeneDatenTest, DeletingAFormAsksThenRemovesFormElementsAndFiles) {
  const int32_t nr = entwirf("Adressen", {{'T', "Kopf"}, {'F', "Call"}});
  const int32_t andere = entwirf("Andere", {{'F', "X"}});
  ASSERT_TRUE(OpenQVINPUT());
  // The form must be current before its data file is opened; adding a record then makes sure there
  // are files on disk for the deletion to remove.
  formular(nr);
  ASSERT_TRUE(OpenEingabeDatei());
  datensatz({"QQ1XY"});
  CloseEingabeDatei();
  CloseQVINPUT();
  ASSERT_TRUE(test::fileExists(rs::DatenPfad + "QV000001.DAT"));

  TQVDateien w;
  w.DatList->setCurrentRow(0);
  // With answer 7 the form, its elements and its list row stay; with answer 6, further down, they
  // go together with the data and index files. "Adressen" sorts before "Andere", so row 0 is the
  // form to delete.
  antworten = {7};
  w.btnLoeschenClick();
  EXPECT_EQ(meldungen, std::vector<std::string>{"Datei Adressen l\xF6schen?"});
  EXPECT_EQ(w.DatList->count(), 2);
  EXPECT_EQ(elemente(nr).size(), 2u);
  antworten = {6};
  w.btnLoeschenClick();
  EXPECT_EQ(w.DatList->count(), 1);
  EXPECT_TRUE(elemente(nr).empty());
  // The other form's elements share the same file and must survive.
  EXPECT_EQ(elemente(andere).size(), 1u);
  EXPECT_FALSE(test::fileExists(rs::DatenPfad + "QV000001.DAT"));
  EXPECT_FALSE(test::fileExists(rs::DatenPfad + "QV000001.IX"));
  // QVINPUT needs no opening here because the list window w, still alive, keeps it open.
  Dateien.QVINPUT.F->SearchRecord(1, rs::LongToKey(nr));
  EXPECT_NE(rs::IfdErrorClass, 0);
  rs::IfdErrorClass = 0;
}

// ---- Grid adapters ------------------------------------------------------------------------------

TEST_F(EigeneDatenTest, SortListAndKeysOfTheDataList) {
  const int32_t nr = entwirf("Adressen", {{'F', "Call"}, {'F', "Name"}, {'F', "Ort"}});
  entwirf("Danach", {{'F', "X"}, {'F', "Y"}});
  ASSERT_TRUE(OpenQVINPUT());
  TEingabeRec &f = formular(nr);
  // Only the call has a key yet: Ort needs one.
  f.Logbuch.SchluesselLogbuch[1] = 0;
  f.Logbuch.SchluesselLogbuch[2] = 0;
  // Two keys are left: the creation number and the call in slot 0. PutRecord has to come before
  // the data file is opened, so that the file is made with these keys only.
  f.Logbuch.LogbuchSchluesselAnzahl = 2;
  Dateien.QVINPUT.F->PutRecord();
  ASSERT_TRUE(OpenEingabeDatei());
  datensatz({"QQ1XY", "Hans", "Zell"});
  datensatz({"QQ2AB", "Eva", "Aach"});
  datensatz({"QQ3CD", "Udo", "Mainz"});

  controls::TqxBrow grid;
  grid.resize(500, 300);
  std::string caption;
  ASSERT_TRUE(OpenDatendateiBrow(grid, caption, 255));
  EXPECT_EQ(caption, "Logbuch Adressen");
  InitDatendateiSortList(grid);
  std::vector<std::string> sorten;
  for (int i = 0; i < grid.SortEntryCount(); ++i) {
    std::string s;
    grid.GetSortEntry(i, s);
    sorten.push_back(s);
  }
  EXPECT_EQ(sorten, (std::vector<std::string>{"Erstellungsnummer", "Call", "Name", "Ort"}));
  // Sort entry -1 means no sorting and gives 0. Entry 0 is the creation number, key 1; entry 1 is
  // the call, whose slot 0 means key 2.
  EXPECT_EQ(GetDatendateiSortKey(grid, -1), 0);
  EXPECT_EQ(GetDatendateiSortKey(grid, 0), 1);
  EXPECT_EQ(GetDatendateiSortKey(grid, 1), 2);
  // Ort gets the next free key: the form is stored and the file opened again with it.
  EXPECT_EQ(GetDatendateiSortKey(grid, 3), 3);
  EXPECT_EQ(+formular(nr).Logbuch.LogbuchSchluesselAnzahl, 3);
  // Slot 1 now holds field number 3 (Ort), which makes it key 3.
  EXPECT_EQ(+formular(nr).Logbuch.SchluesselLogbuch[1], 3);
  EXPECT_EQ(grid.DataFile(), Dateien.EingabeDatei.F);
  // By key 3 the order is Aach, Mainz, Zell. Aach was added second, so finding it first shows that
  // records stored before the key existed are in its index.
  Dateien.EingabeDatei.F->FirstRecord(3);
  EXPECT_EQ(EingabeFeld(Dateien.EingabeDatei.Buf, 3), "Aach") << "the new key's index is built";
  // Asking again finds the key already there and adds no other.
  EXPECT_EQ(GetDatendateiSortKey(grid, 3), 3);

  // With every key in use a further sort entry is refused.
  CloseEingabeDatei();
  TEingabeRec &voll = formular(nr);
  // Fills all 52 slots without field 3: slots 0 and 1 hold fields 1 and 2, the rest field 40. Ort
  // therefore has neither a key nor a free slot.
  for (int j = 0; j < 52; ++j)
    voll.Logbuch.SchluesselLogbuch[j] = static_cast<uint8_t>(j < 2 ? j + 1 : 40);
  EXPECT_EQ(GetDatendateiSortKey(grid, 3), 0);
  EXPECT_EQ(meldungen, std::vector<std::string>{KeinWeitererSchluessel});

  // The adapters of the other events.
  voll.Logbuch.BreitenLinks[1] = 77;
  // Grid columns count from 1 and the stored widths from 0, so column 2 reads entry 1; column 53
  // lies past the 52 entries and gives 0.
  EXPECT_EQ(GetDatendateiColWidth(2), 77);
  EXPECT_EQ(GetDatendateiColWidth(53), 0);
  CloseQVINPUT();
}

TEST_F(EigeneDatenTest, RowTextsAndTheSecondFormInTheElementFile) {
  const int32_t nr = entwirf("Adressen", {{'F', "Call"}, {'F', "Name"}});
  ASSERT_TRUE(OpenQVINPUT());
  formular(nr);
  ASSERT_TRUE(OpenEingabeDatei());
  datensatz({"QQ1XY", ""});
  controls::RowRec row;
  BuildDatendateiRow(row);
  // Each value is followed by a semicolon, the last one too. The empty name is stored as a blank
  // and trimmed away here.
  EXPECT_EQ(row.Text, "QQ1XY;;") << "values trimmed, an empty value empty";
  CloseEingabeDatei();
  CloseQVINPUT();
}

// ---- Entry form ---------------------------------------------------------------------------------

class EingformTest : public EigeneDatenTest {
protected:
  // Leaves both files open for the test: QVINPUT with the form current, then its data file with
  // two records. The first record has an empty name, the case the trimming and storing tests need.
  void SetUp() override {
    EigeneDatenTest::SetUp();
    nr = entwirf("Adressen", {{'T', "Call:"}, {'F', "Call"}, {'F', "Name"}, {'F', "Ort"}});
    ASSERT_TRUE(OpenQVINPUT());
    formular(nr);
    ASSERT_TRUE(OpenEingabeDatei());
    datensatz({"QQ1XY", "", "Hans"});
    datensatz({"ZZ9ZZ", "Eva", "Aach"});
  }
  void TearDown() override {
    // The data file is closed before the form file it was opened from, and both before the base
    // fixture takes its environment down.
    CloseEingabeDatei();
    CloseQVINPUT();
    EigeneDatenTest::TearDown();
  }
  int32_t nr = 0;
};

TEST_F(EingformTest, ShowsTheRecordTrimmedAndStoresItBack) {
  DateiEintrag &d = Dateien.EingabeDatei;
  EXPECT_EQ(d.F->KeyCount(1), 2);
  // With false the entry form edits the data file's current record, so the position must be set
  // before the form is built.
  d.F->FirstRecord(1);
  TEingform form(nullptr, false);
  EXPECT_EQ(d.F->KeyCount(1), 2);
  ASSERT_TRUE(form.Offen());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Eingabe"));
  ASSERT_EQ(form.Felder().size(), 3u);
  EXPECT_EQ(form.Felder()[0]->text(), QStringLiteral("QQ1XY"));
  EXPECT_EQ(form.Felder()[1]->text(), QString()) << "the stored blank is shown trimmed";
  EXPECT_EQ(form.Felder()[2]->text(), QStringLiteral("Hans"));
  EXPECT_EQ(form.Texte().size(), 1u);
  EXPECT_FALSE(form.btnDruck->isVisibleTo(&form));
  // Without the print fields the panel holds the buttons, the check box and the stored count.
  EXPECT_LT(form.PanelUnten->height(), 140);
  EXPECT_LE(form.eautocheck->geometry().bottom(), form.PanelUnten->height());

  form.Felder()[1]->setText(QStringLiteral("Otto"));
  form.btnOKClick();
  EXPECT_EQ(form.result(), 1);
  // Still two records: the edited one was replaced, not added again.
  EXPECT_EQ(d.F->KeyCount(1), 2);
  d.F->FirstRecord(1);
  EXPECT_EQ(LeseEingabeWerte(d.Buf, d.F->BufSize, 3),
            (std::vector<std::string>{"QQ1XY", "Otto", "Hans"}));
}

TEST_F(EingformTest, AutocompleteFromStoredValues) {
  DateiEintrag &d = Dateien.EingabeDatei;
  d.F->ClearRecord();
  TEingform form(nullptr, true);
  form.eautocheck->setChecked(true);
  TQxEingFeld *call = form.Felder()[0];
  for (const char *getippt : {"QQ", "qq"}) {
    // Emptying the field first makes the typed text a fresh change in the second round, where the
    // field still holds the completed call. "qq" shows that case does not matter.
    call->setText(QString());
    call->setText(QString::fromLatin1(getippt));
    EXPECT_EQ(call->text(), QStringLiteral("QQ1XY")) << getippt;
  }
  // After a Backspace nothing completes until the field is entered again.
  form.FeldKeyPress(call, Qt::Key_Backspace);
  // "Q" begins the stored QQ1XY, so it would be completed if the Backspace had not switched that
  // off.
  call->setText(QStringLiteral("Q"));
  EXPECT_EQ(call->text(), QStringLiteral("Q"));
  form.FeldEnter(call);
  call->setText(QStringLiteral("QQ"));
  EXPECT_EQ(call->text(), QStringLiteral("QQ1XY"));
  // Not ticked: nothing.
  form.eautocheck->setChecked(false);
  // Would become ZZ9ZZ with the box ticked.
  call->setText(QStringLiteral("Z"));
  EXPECT_EQ(call->text(), QStringLiteral("Z"));
}

TEST_F(EingformTest, ALookUpLeavesTheEditedRecordAsItWas) {
  DateiEintrag &d = Dateien.EingabeDatei;
  d.F->LastRecord(1); // ZZ9ZZ
  TEingform form(nullptr, false);
  // Completion searches the same data file the edited record came from. Buffer and position are
  // noted because, were they not restored, btnOKClick would write over the record found instead of
  // the one being edited.
  const std::string vorher(reinterpret_cast<const char *>(d.Buf), d.F->BufSize);
  const int32_t ref = d.F->CurrentRef();
  form.eautocheck->setChecked(true);
  form.Felder()[0]->setText(QStringLiteral("QQ"));
  EXPECT_EQ(form.Felder()[0]->text(), QStringLiteral("QQ1XY"));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(d.Buf), d.F->BufSize), vorher);
  EXPECT_EQ(d.F->CurrentRef(), ref);
  // No stored call begins with this text, so it stays as typed.
  form.Felder()[0]->setText(QStringLiteral("QQ7NEW"));
  form.btnOKClick();
  d.F->FirstRecord(1);
  // The lone blank is the stored form of the empty name; it shows that this record was not written
  // again.
  EXPECT_EQ(LeseEingabeWerte(d.Buf, d.F->BufSize, 3),
            (std::vector<std::string>{"QQ1XY", " ", "Hans"}))
      << "the completed-from record is untouched";
  d.F->NextRecord(1);
  EXPECT_EQ(LeseEingabeWerte(d.Buf, d.F->BufSize, 3),
            (std::vector<std::string>{"QQ7NEW", "Eva", "Aach"}));
}

TEST_F(EingformTest, AnOversizedRecordIsRefusedAndTheFileUnchanged) {
  DateiEintrag &d = Dateien.EingabeDatei;
  d.F->ClearRecord();
  // A form of 40 fields of 255 characters each does not fit into 8000 bytes.
  CloseEingabeDatei();
  std::vector<Element> viele;
  // 40 fields of 255 characters come to 10200 characters before any overhead.
  for (int i = 0; i < 40; ++i)
    viele.push_back({'F', "F" + std::to_string(i)});
  const int32_t gross = entwirf("Gross", viele);
  // Designing another form moved QVINPUT's current record, so the new form is made current before
  // its data file is opened.
  formular(gross);
  ASSERT_TRUE(OpenEingabeDatei());
  Dateien.EingabeDatei.F->ClearRecord();
  TEingform form(nullptr, true);
  ASSERT_EQ(form.Felder().size(), 40u);
  for (TQxEingFeld *f : form.Felder())
    f->setText(QString(255, QLatin1Char('x')));
  form.btnOKClick();
  EXPECT_EQ(meldungen, std::vector<std::string>{EingabeWerteZuLang});
  // The window stays open, so the typed values are not lost with the refusal.
  EXPECT_EQ(form.result(), 0);
  EXPECT_EQ(Dateien.EingabeDatei.F->KeyCount(1), 0);
}

TEST_F(EingformTest, TheFormIsBuiltAtRunTimeAndLooksRight) {
  DateiEintrag &d = Dateien.EingabeDatei;
  d.F->FirstRecord(1);
  TEingform form(nullptr, false);
  const QImage bild = form.grab().toImage();
  EXPECT_EQ(bild.width(), form.width());
  // Under the last element the window leaves 20 pixels and the panel, which holds its
  // buttons, the check box and the count of stored records.
  int unten = 0;
  for (TQxEingFeld *f : form.Felder())
    unten = std::max(unten, f->geometry().bottom() + 1);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 when unten was computed.
  EXPECT_EQ(form.height(), unten + form.PanelUnten->height() + 20);
  EXPECT_GE(form.PanelUnten->height(), 50);
  EXPECT_LE(form.Label1->geometry().bottom(), form.PanelUnten->height());
  // Its captions and the check box read whole and inside the window, at either font.
  quivel::test::AtBothFontSizes([](const std::string &size) {
    // The entry form shows the current record, so the position is set again for each font size.
    Dateien.EingabeDatei.F->FirstRecord(1);
    TEingform shown(nullptr, false);
    shown.show();
    // Lets pending layout and paint events run before the captions are measured.
    QApplication::processEvents();
    EXPECT_EQ(quivel::test::CaptionFaults(&shown), std::vector<std::string>{}) << size;
    shown.grab().save(QString::fromStdString(test::testOutputDir() + "/eingform_" +
                                             std::to_string(shown.font().pointSize()) + ".png"));
  });
}

} // namespace
} // namespace quivel::import::testing

namespace quivel::import::testing {
namespace {

TEST_F(EigeneDatenTest, TheDesignerWithAFormLooksRight) {
  const int32_t nr = entwirf("Adressen", {{'T', "Rufzeichen:"},
                                          {'F', "Call"},
                                          {'T', "Name:"},
                                          {'F', "Name"},
                                          {'T', "Ort:"},
                                          {'F', "Ort"}});
  TEingabeEditor ed;
  ed.Neu = false;
  ed.FormNummer = nr;
  ed.LadeFormular();
  // Texts and fields side by side, the second field selected with its handles.
  const auto el = ed.blatt->Elemente();
  ASSERT_EQ(el.size(), 6u);
  for (std::size_t i = 0; i < el.size(); ++i) {
    QWidget *w = el[i]->elementWidget();
    // The loaded elements come as three texts, then three fields, so i % 3 puts text i and field i
    // + 3 on the same row. The field tops are 36, 86 and 136.
    const int zeile = static_cast<int>(i % 3);
    if (el[i]->istText())
      el[i]->setElementBounds(30, 40 + zeile * 50, w->width(), w->height());
    else
      el[i]->setElementBounds(140, 36 + zeile * 50, 180, 22);
  }
  // Selected after the move, so the handles stand around the final bounds; index 4 is the field
  // "Name".
  el[4]->setMarkiert(true);
  ed.show();
  const QImage bild = ed.grab().toImage();
  ASSERT_TRUE(bild.save(QString::fromStdString(test::testOutputDir() + "/eingabeeditor.png")));
  // The handles are black squares around the selected field.
  const QRect f = el[4]->elementWidget()->geometry();
  // The middle of the bottom-right handle: + 1 steps past the field's last pixel, 3 crosses the
  // gap and 3 more reach the centre of the 7-pixel square. For the field at 140, 86 of size 180 by
  // 22 that is 326, 114 on the sheet.
  const QPoint ecke = ed.blatt->mapTo(&ed, QPoint(f.right() + 1 + 3 + 3, f.bottom() + 1 + 3 + 3));
  EXPECT_EQ(bild.pixelColor(ecke), QColor(Qt::black));
  const QPoint frei = ed.blatt->mapTo(&ed, QPoint(400, 250));
  EXPECT_EQ(bild.pixelColor(frei), QColor(Qt::white)) << "the sheet is white";
  // The buttons are laid out from the right: 20 pixels of margin, then 10 between the two.
  EXPECT_EQ(ed.btnHilfe->x() + ed.btnHilfe->width(), ed.panelUnten->width() - 20);
  EXPECT_EQ(ed.btnAbbruch->x() + ed.btnAbbruch->width(), ed.btnHilfe->x() - 10);
  // "Name" stands clear of its field, at either font.
  quivel::test::AtBothFontSizes([nr](const std::string &size) {
    TEingabeEditor shown;
    shown.Neu = false;
    shown.FormNummer = nr;
    shown.LadeFormular();
    shown.show();
    QApplication::processEvents();
    EXPECT_EQ(quivel::test::CaptionFaults(&shown), std::vector<std::string>{}) << size;
    // Leaves at least three free pixels between the label and the name field.
    EXPECT_LT(shown.Label1->geometry().right() + 3, shown.eName->x()) << size;
  });
}

} // namespace
} // namespace quivel::import::testing

namespace quivel::import::testing {
namespace {

TEST_F(EigeneDatenTest, DraggingMovesTheElementByItsGrabPoint) {
  TEingabeEditor ed;
  ed.Neu = true;
  TQxEingFeld *f = ed.NeuesFeld(50, 50, QStringLiteral("Call"));
  TqxEingText *t = ed.NeuerText(50, 120, QStringLiteral("Text"));
  // A tool chosen: a press on an element does nothing.
  ed.Werkzeug = 1;
  ed.ElementMouseDown(f, platform::mbLeft, 5, 5);
  EXPECT_FALSE(f->Markiert());
  ed.Werkzeug = 0;
  ed.ElementMouseDown(f, platform::mbLeft, 7, 4);
  EXPECT_TRUE(f->Markiert());
  // The grab point is kept relative to the element and subtracted from each later drag position.
  EXPECT_EQ(f->Griff, QPoint(7, 4));
  ASSERT_NE(f->Ecken()[0], nullptr);
  EXPECT_TRUE(f->Ecken()[0]->isHidden()) << "the handles hide while the element is dragged";
  bool accept = false;
  ed.BlattDragOver(ed.blatt, f, 207, 104, accept);
  EXPECT_TRUE(accept);
  // 207 - 7 and 104 - 4.
  EXPECT_EQ(f->pos(), QPoint(200, 100));
  // Over another element the point counts in sheet coordinates.
  ed.ElementDragOver(t, f, 10, 10, accept);
  // The text stands at 50, 120, so the point 10, 10 on it is 60, 130 on the sheet; less the grab
  // point that gives 53, 126.
  EXPECT_EQ(f->pos(), QPoint(53, 126));
  ed.ElementEndDrag(f, ed.blatt, 0, 0);
  EXPECT_FALSE(f->Ecken()[0]->isHidden());
  // The drop coordinates 0, 0 do not move the element. Its first handle returns 10 pixels up and
  // left of it: 7 for the handle and 3 for the gap.
  EXPECT_EQ(f->Ecken()[0]->pos(), QPoint(43, 116));
  // Pressing the free sheet deselects.
  ed.blattMouseDown(platform::mbLeft, 400, 300);
  EXPECT_FALSE(f->Markiert());
  EXPECT_EQ(f->Ecken()[0], nullptr);
  // The handlers were called directly and no mouse release follows, so a drag still pending on the
  // field is ended by hand. The cast gives null if the field is no TControl.
  if (auto *c = dynamic_cast<platform::TControl *>(static_cast<QWidget *>(f)))
    c->EndDrag(false);
}

} // namespace
} // namespace quivel::import::testing
