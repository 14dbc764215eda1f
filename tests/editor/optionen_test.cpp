// The print-condition dialog: its lines and how they read back, the field lists, what "&OK"
// and cancelling leave on the element, the pages of a print-time text, the readable summary
// for the property bar, and the editor's entry points.

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "editor/optionen.h"
#include "editor_fixture.h"
#include "logbook/fields.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxrect.h"
#include "shapes/qxlabel.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTabWidget>

#include <algorithm>
#include <cstring>

namespace quivel::logbook {
// Conditions compare by what they mean: field, operator and value.
static bool operator==(const TBedingungRec &a, const TBedingungRec &b) {
  // Defined in the record's own namespace so that argument-dependent lookup finds it from inside
  // std::vector's comparison; the whole-list EXPECT_EQs of condition lists below depend on that.
  return a.Feld == b.Feld && a.Op == b.Op && a.Wert.str() == b.Wert.str();
}
} // namespace quivel::logbook

namespace quivel::editor {
namespace {

namespace rs = quivel::recordstore;
using logbook::TBedingungRec;

// Builds an expected or preset condition. The braces zero the record first, so members not set
// here do not hold leftovers. The field number counts from 0, as the dialog's lines show it; 99 is
// the copy number.
TBedingungRec cond(uint8_t feld, uint8_t op, const std::string &wert) {
  TBedingungRec r{};
  r.Feld = feld;
  r.Op = op;
  r.Wert = wert;
  return r;
}

// A choice in a combo as the user makes it.
void choose(QComboBox *c, int index) {
  // setCurrentIndex alone does not emit activated, the signal Qt keeps for a choice made by the
  // user. It is emitted by hand, and so it also fires when the index was already the current one.
  c->setCurrentIndex(index);
  emit c->activated(index);
}

// The row must exist: item() gives null past the end, and the result is dereferenced at once.
std::string line(QListWidget *l, int row) {
  return platform::fromQString(l->item(row)->text());
}

// Each test opens an editor on a fresh label, puts an element on its sheet and builds the dialog
// directly on the two. The pages are then driven through their public widgets, without running the
// dialog modally.
class OptionenTest : public test::EditorTest {
protected:
  // An e-mail label with a logbook of the kind and the named columns, in an open editor.
  TMaskenEditorqv4 *open(uint8_t kind, const std::vector<std::string> &spalten = {}) {
    // The counter gives each label a name of its own, since one test may open several. The code
    // relies on addLabel leaving the new label current in AktLabel.
    addLabel("G", "O" + std::to_string(++labels_), "", "", logbook::emEinBild);
    logbook::TLabelRec *r = logbook::AktLabel;
    r->Logbuch.Art = kind;
    // Column i here is condition field i: with {"CALL", "NAME"} the dialog lists NAME as "NAME (
    // 1)".
    for (std::size_t i = 0; i < spalten.size(); ++i) {
      r->Logbuch.Spalten[i].Name = spalten[i];
      r->Logbuch.Spalten[i].Breite = 30;
    }
    // The logbook has to be described before this call, so that the editor opens on the finished
    // definition.
    TMaskenEditorqv4 *ed = makeEditor();
    EXPECT_TRUE(ed->Bereit);
    return ed;
  }
  // The label is a child of the sheet, which owns it; tests keep the bare pointer and do not
  // delete it. Loading is switched off last, after the text is set.
  shapes::TQxLabel *text(TMaskenEditorqv4 *ed, const std::string &t = "Hallo") {
    auto *l = new shapes::TQxLabel(ed->Blatt, 20, 20);
    l->SetText(t);
    l->Loading = false;
    return l;
  }

  // A new line on the page from the input line: field entry, operator, value.
  static void neu(TOptionen &d, int s, int feld, int op, const std::string &wert) {
    // feld and op are positions in the combos, not the numbers stored in a condition. The two
    // differ for the copy number, which is the last entry of the field combo but is stored as 99.
    TOptionen::Seite &p = d.Seiten[std::size_t(s)];
    p.btnNeu->click();
    EXPECT_EQ(p.Bearbeitungsmodus, 1);
    choose(p.Feld, feld);
    choose(p.Op, op);
    if (!wert.empty())
      p.Wert->setText(platform::toQString(wert));
    // With field, operator and value given, the line must be ready to be taken over. The check
    // matters because click() on a disabled button does nothing, and a missing line would then
    // show up far from its cause.
    EXPECT_TRUE(p.btnUebernahme->isEnabled());
    p.btnUebernahme->click();
  }

  // Serialises the element as a record, so that a comparison covers whatever the element writes
  // and not just the members a test thinks of. The buffer is larger than needed; usedLength cuts
  // the string to the bytes written.
  static std::string bytesOf(shapes::TQxElement *e) {
    std::vector<uint8_t> buf(60000);
    shapes::ShapeWriter w(buf, 1, false);
    EXPECT_TRUE(e->WriteRecord(w));
    return std::string(reinterpret_cast<const char *>(buf.data()), w.usedLength());
  }

  int labels_ = 0;
};

// A line consists of the name with its number, padded to 20 characters, then the operator text,
// then the value. Reading back goes by these columns, so a changed width breaks the way back as
// well as the look.
TEST(OptionenZeilen, OperatorTextsHaveTheirWidthsAndLinesReadBackByColumns) {
  struct Case {
    uint8_t op;
    std::size_t width;
  };
  // Operators 4 and 5 are shorter because no value follows them and their text ends the line. 8
  // and 14 stand for numbers without a text, which give an empty string.
  for (const Case c : {Case{0, 15}, Case{1, 15}, Case{2, 15}, Case{3, 15}, Case{4, 9}, Case{5, 12},
                       Case{6, 15}, Case{7, 15}, Case{8, 0}, Case{14, 0}}) {
    SCOPED_TRACE(int{c.op});
    EXPECT_EQ(BedingungOpText(c.op).size(), c.width);
    const std::string zeile = BedingungZeile("Call", 3, c.op, c.op == 4 || c.op == 5 ? "" : "DL");
    EXPECT_EQ(zeile.substr(0, 20), "Call ( 3)           ");
    // Numbers above 7 add no operator text to the line, so there is nothing from which they could
    // be read back.
    if (c.op <= 7) {
      const TBedingungRec r = ZeileZuBedingung(zeile);
      EXPECT_EQ(r.Feld, 3);
      EXPECT_EQ(r.Op, c.op);
      EXPECT_EQ(r.Wert.str(), c.op == 4 || c.op == 5 ? "" : "DL");
    }
  }
  // Four blanks, seven letters and four blanks make the 15 columns. The umlaut is a single byte
  // here; as a two-byte sequence it would shift the value by one column.
  EXPECT_EQ(BedingungOpText(6), "    enth\xE4lt    ");
  // The name with its number takes 13 characters and is padded by 7; the operator brings 7 more
  // blanks before its sign and 7 after it. That makes 35 characters before the value.
  EXPECT_EQ(BedingungZeile("QV_Kopie", 99, 0, "2"), "QV_Kopie (99)              =       2");
  EXPECT_EQ(ZeileZuBedingung("QV_Kopie (99)              =       2").Feld, 99);
  // "leer" matches only where the line ends with it; the value is cut at 255 characters.
  EXPECT_EQ(ZeileZuBedingung("Call ( 3)                leer").Op, 4);
  // An operator that is not recognised comes back as 0, the same number as "=".
  EXPECT_EQ(ZeileZuBedingung("Call ( 3)                leerX").Op, 0);
  const std::string lang(300, 'w');
  EXPECT_EQ(ZeileZuBedingung(BedingungZeile("Call", 3, 0, lang)).Wert.str(), lang.substr(0, 255));
  // A name too long for the first column loses its number there.
  EXPECT_NE(ZeileZuBedingung(BedingungZeile("ABCDEFGHIJKLMNOPQRST", 2, 0, "X")).Feld, 2);
}

// The copy number is appended after the logbook's own fields. The test covers a list with 52
// names, a list that ends at a gap and a kind whose list does not come from the label's columns.
TEST_F(OptionenTest, TheFieldListsEndWithExactlyOneCopyNumber) {
  std::vector<std::string> namen;
  for (int i = 1; i <= 52; ++i)
    namen.push_back("F" + std::to_string(i));
  open(logbook::laDBase, namen);
  std::vector<std::string> liste = FeldListe(logbook::laDBase);
  ASSERT_EQ(liste.size(), 53u);
  EXPECT_EQ(liste[0], "F1");
  EXPECT_EQ(liste[52], "QV_Kopie");
  // The first editor is closed before open() makes another label current and builds an editor for
  // it.
  editor.reset();

  // The other kinds stop at the first column without a name.
  open(logbook::laTextGetrennt, {"CALL", "", "BAND"});
  EXPECT_EQ(FeldListe(logbook::laTextGetrennt), (std::vector<std::string>{"CALL", "QV_Kopie"}));
  editor.reset();

  // This kind is opened without named columns: its names come from the field table, which
  // therefore has to be filled first.
  logbook::FillFeldDefTable(0);
  TMaskenEditorqv4 *ed = open(logbook::laZentrellaLogbuch);
  liste = FeldListe(logbook::laZentrellaLogbuch);
  EXPECT_EQ(std::count(liste.begin(), liste.end(), "QV_Kopie"), 1);
  EXPECT_EQ(liste.back(), "QV_Kopie");
  TOptionen d(ed, text(ed));
  // The combos must hold exactly the entries of the list, because a position in the combo is what
  // selects the field. One condition page and one optional-text page are compared.
  EXPECT_EQ(d.Seiten[TOptionen::SeiteNur].Feld->count(), int(liste.size()));
  EXPECT_EQ(d.Seiten[TOptionen::Seite4].Feld->count(), int(liste.size()));
}

// Takes the copy number through the whole round on each page: input line, list line, condition,
// element, and back into a second dialog.
TEST_F(OptionenTest, ACopyNumberConditionListsAsNinetyNineOnEveryPageAndReadsBack) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL", "NAME"});
  shapes::TQxLabel *t = text(ed);
  TOptionen d(ed, t);
  // Nothing has been changed yet, so there is nothing to confirm; the first line taken over
  // enables the button.
  EXPECT_FALSE(d.btnendejq4->isEnabled());
  const std::string erwartet = text::PadStr("QV_Kopie (99)", 20) + "       =       " + "2";
  for (int s = 0; s < TOptionen::SeitenAnzahl; ++s) {
    SCOPED_TRACE(s);
    TOptionen::Seite &p = d.Seiten[std::size_t(s)];
    // The two condition pages have no text field, so their pointer is null. The four optional-text
    // pages get a wording that carries the page number.
    if (p.Text != nullptr)
      p.Text->setText(QStringLiteral("Kopie %1").arg(s));
    // The last combo entry is at position 2 here, after CALL and NAME, yet the line must show 99
    // and not 2.
    neu(d, s, p.Feld->count() - 1, 0, "2");
    ASSERT_EQ(p.Liste->count(), 1);
    EXPECT_EQ(line(p.Liste, 0), erwartet);
    EXPECT_EQ(d.ListeToBedingungen(s), std::vector<TBedingungRec>{cond(99, 0, "2")});
    // Taking the line over ends the editing mode, so the next line needs "Neu" again.
    EXPECT_EQ(p.Bearbeitungsmodus, 0);
  }
  EXPECT_TRUE(d.btnendejq4->isEnabled());
  d.btnendejq4->click();
  EXPECT_EQ(d.ModalResult(), platform::mrOk);
  EXPECT_EQ(t->NurDruckenWenn, std::vector<TBedingungRec>{cond(99, 0, "2")});
  EXPECT_EQ(t->NichtDruckenWenn, std::vector<TBedingungRec>{cond(99, 0, "2")});
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(t->OptConditions[k], std::vector<TBedingungRec>{cond(99, 0, "2")});
    // Optional text k belongs to page k + 2, since the two condition pages come first: the first
    // text reads "Kopie 2".
    EXPECT_EQ(t->OptTexts[k], "Kopie " + std::to_string(k + 2));
  }

  // Loaded again, the line reads the same.
  TOptionen wieder(ed, t);
  EXPECT_EQ(line(wieder.Seiten[TOptionen::SeiteNicht].Liste, 0), erwartet);
  EXPECT_EQ(platform::fromQString(wieder.Seiten[TOptionen::Seite2].Text->text()), "Kopie 3");
}

TEST_F(OptionenTest, EmptyOperatorsClearAndLockTheValueAndEndTheLine) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL", "NAME"});
  auto *r = new shapekinds::TqxRect(ed->Blatt, 10, 10);
  r->Loading = false;
  TOptionen d(ed, r);
  TOptionen::Seite &p = d.Seiten[TOptionen::SeiteNur];
  // The input line stays locked until "Neu" or "Ändern" starts an editing mode.
  EXPECT_FALSE(p.Feld->isEnabled());
  EXPECT_FALSE(p.Wert->isEnabled());
  p.btnNeu->click();
  // The value is filled in beforehand to show that an operator without a value clears the field as
  // well as locking it.
  p.Wert->setText(QStringLiteral("weg"));
  choose(p.Op, logbook::boLeer);
  EXPECT_TRUE(p.Wert->isEnabled()) << "no field chosen yet";
  EXPECT_FALSE(p.btnUebernahme->isEnabled());
  // Choosing the field completes the pair of field and operator. Now the value is cleared and
  // locked, and the line may be taken over without one.
  choose(p.Feld, 1);
  EXPECT_FALSE(p.Wert->isEnabled());
  EXPECT_TRUE(p.Wert->text().isEmpty());
  EXPECT_TRUE(p.btnUebernahme->isEnabled());
  p.btnUebernahme->click();
  EXPECT_EQ(line(p.Liste, 0), "NAME ( 1)                leer");
  EXPECT_EQ(d.ListeToBedingungen(TOptionen::SeiteNur),
            std::vector<TBedingungRec>{cond(1, logbook::boLeer, "")});
  EXPECT_EQ(ZeileZuBedingung(line(p.Liste, 0)).Op, logbook::boLeer);
  // The optional-text pages of a shape are not there.
  EXPECT_FALSE(d.pages->isTabVisible(TOptionen::Seite1));

  // "Ändern" reads the line back into the input line; "Löschen" removes it.
  p.Liste->setCurrentRow(0);
  // Setting the current row from code is not a click, so the handler for a click on the list is
  // called directly.
  d.ListeClick(TOptionen::SeiteNur);
  EXPECT_TRUE(p.btnAendern->isEnabled());
  p.btnAendern->click();
  // Mode 2 means changing an existing line, mode 1 adding one and mode 0 neither. The mode decides
  // what taking over does with the input line.
  EXPECT_EQ(p.Bearbeitungsmodus, 2);
  EXPECT_EQ(p.Feld->currentIndex(), 1);
  EXPECT_EQ(p.Op->currentIndex(), logbook::boLeer);
  // Going from an operator without a value to one with a value must work in the same edit; the
  // result replaces the line in place, so the count stays 1.
  choose(p.Op, logbook::boUngleich);
  p.Wert->setText(QStringLiteral("X"));
  p.btnUebernahme->click();
  EXPECT_EQ(line(p.Liste, 0), "NAME ( 1)                 <>       X");
  EXPECT_EQ(p.Liste->count(), 1);
  p.Liste->setCurrentRow(0);
  p.btnLoeschen->click();
  EXPECT_EQ(p.Liste->count(), 0);
  EXPECT_FALSE(p.btnLoeschen->isEnabled());
  // Outside an edit mode "Übernehmen" adds nothing.
  choose(p.Feld, 0);
  choose(p.Op, 0);
  p.Wert->setText(QStringLiteral("X"));
  EXPECT_EQ(p.Bearbeitungsmodus, 0);
  // Called directly, because the mode is what has to stop it, whatever state the button is in. The
  // input line itself is complete here.
  d.UebernehmeZeile(TOptionen::SeiteNur);
  EXPECT_EQ(p.Liste->count(), 0);
}

// The dialog may be opened with no element. Its lists can still be edited, but "&OK" then has
// nowhere to write and must simply close with mrOk.
TEST_F(OptionenTest, WithoutAnElementTheListsStayEmptyAndOkWritesNothing) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL"});
  TOptionen d(ed, nullptr);
  for (int s = 0; s < TOptionen::SeitenAnzahl; ++s)
    EXPECT_EQ(d.Seiten[std::size_t(s)].Liste->count(), 0) << s;
  EXPECT_FALSE(d.pages->isTabVisible(TOptionen::Seite1));
  neu(d, TOptionen::SeiteNur, 0, 0, "DL");
  d.btnendejq4->click();
  EXPECT_EQ(d.ModalResult(), platform::mrOk);
}

TEST_F(OptionenTest, CancellingLeavesTheElementByteForByte) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL", "NAME"});
  shapes::TQxLabel *t = text(ed);
  // The presets include operator 9, for which the dialog has no text, and below it an "empty"
  // condition on the copy number. Loading and closing the dialog must not normalise either of
  // them.
  t->NurDruckenWenn = {cond(0, 0, "DL"), cond(1, 9, "x")};
  t->NichtDruckenWenn = {cond(99, 4, "")};
  t->OptTexts = {"eins", "", "drei", ""};
  t->OptConditions[0] = {cond(1, 6, "Ab")};
  // Taken before a dialog exists, so that a change made by merely opening one would show up too.
  const std::string vorher = bytesOf(t);
  {
    // The inner block destroys the dialog before the bytes are compared, so a write on closing
    // would be caught as well.
    TOptionen d(ed, t);
    TOptionen::Seite &p = d.Seiten[TOptionen::SeiteNur];
    p.Liste->setCurrentRow(0);
    p.btnLoeschen->click();
    neu(d, TOptionen::SeiteNicht, 0, 1, "Q");
    d.Seiten[TOptionen::Seite1].Text->setText(QStringLiteral("anders"));
    d.btnabbruchjq4->click();
    EXPECT_EQ(d.ModalResult(), platform::mrCancel);
  }
  EXPECT_EQ(bytesOf(t), vorher);
  // "&OK" without a change writes nothing either.
  {
    TOptionen d(ed, t);
    // Text set from code is not typing and does not count as a change, so the button stays
    // disabled. A click on a disabled button does nothing; the handler is called directly to show
    // that it writes nothing by itself.
    d.Seiten[TOptionen::Seite1].Text->setText(QStringLiteral("anders"));
    EXPECT_FALSE(d.btnendejq4->isEnabled());
    d.btnendejq3Click();
  }
  EXPECT_EQ(bytesOf(t), vorher);
}

TEST_F(OptionenTest, EditingOnlyAnOptionalTextsWordingCanBeConfirmed) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL"});
  shapes::TQxLabel *t = text(ed);
  t->OptTexts = {"eins", "", "", ""};
  TOptionen d(ed, t);
  controls::TqxEdit *e = d.Seiten[TOptionen::Seite1].Text;
  ASSERT_FALSE(d.btnendejq4->isEnabled());
  // The key goes through the event system because the edit has to arrive as typed input.
  // end(false) puts the cursor behind the text and drops a selection, so the letter is appended
  // and does not replace "eins".
  e->setFocus();
  e->end(false);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
  QCoreApplication::sendEvent(e, &press);
  ASSERT_EQ(e->text(), QStringLiteral("einss"));
  EXPECT_TRUE(d.btnendejq4->isEnabled());
  d.btnendejq4->click();
  EXPECT_EQ(t->OptTexts[0], "einss");
}

// For a text asked for at print time the optional texts do not apply. Their pages are hidden and
// disabled, and confirming empties texts and conditions that the element still carried.
TEST_F(OptionenTest, APrintTimeTextHasTwoPagesAndEndsWithoutOptionalTexts) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL"});
  shapes::TQxLabel *t = text(ed, "Abfrage|");
  t->AskAtPrint = true;
  t->OptTexts = {"a", "b", "c", "d"};
  t->OptConditions[2] = {cond(0, 0, "X")};
  TOptionen d(ed, t);
  EXPECT_TRUE(d.pages->isTabVisible(TOptionen::SeiteNur));
  EXPECT_TRUE(d.pages->isTabVisible(TOptionen::SeiteNicht));
  for (int s = TOptionen::Seite1; s <= TOptionen::Seite4; ++s) {
    EXPECT_FALSE(d.pages->isTabVisible(s)) << s;
    EXPECT_FALSE(d.Seiten[std::size_t(s)].Tab->isEnabled());
  }
  // The element has a condition for the third optional text, but it is not loaded into the hidden
  // page.
  EXPECT_EQ(d.Seiten[TOptionen::Seite3].Liste->count(), 0);
  neu(d, TOptionen::SeiteNur, 0, 0, "DL");
  d.btnendejq4->click();
  EXPECT_EQ(t->NurDruckenWenn, std::vector<TBedingungRec>{cond(0, 0, "DL")});
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(t->OptTexts[k], "") << k;
    EXPECT_TRUE(t->OptConditions[k].empty()) << k;
  }
}

// Covers two conditions whose lines cannot be read back from their columns: one has lost its field
// number, the other shows no operator. "&OK" must still keep the operator and the right field
// numbers.
TEST_F(OptionenTest, ALongCaptionAndAnOperatorTheDialogDoesNotOfferSurviveOk) {
  // An own data file whose input form names its third field with 20 characters.
  ASSERT_TRUE(logbook::OpenQVINPUT());
  ASSERT_TRUE(logbook::OpenQVINPUTS());
  logbook::TEingabeRec form{};
  form.Name = "Diplome";
  // Records are added through the file's buffer. The buffer is copied back afterwards because the
  // number of the new form is in it, and the elements below need that number to belong to the
  // form.
  std::memcpy(logbook::Dateien.QVINPUT.Buf, &form, sizeof form);
  logbook::Dateien.QVINPUT.F->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  std::memcpy(&form, logbook::Dateien.QVINPUT.Buf, sizeof form);
  int32_t feldNr = 0;
  // The third caption has exactly 20 characters, the width of the first column. Elements are
  // numbered from 1 but conditions from 0, so it is field 2 in the conditions below.
  for (const char *caption : {"CALL", "NAME", "Zwanzig Zeichen Text"}) {
    logbook::TEingabeElementRec element{};
    element.FormNr = form.Nummer;
    element.FeldNr = ++feldNr;
    element.Text = caption;
    std::memcpy(logbook::Dateien.QVINPUTS.Buf, &element, sizeof element);
    logbook::Dateien.QVINPUTS.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  addLabel("G", "Diplome", "", "", logbook::emEinBild);
  logbook::AktLabel->Logbuch.Art = logbook::laEingabeDatei;
  // The logbook names the input form here; it has to match the form's Name above.
  logbook::AktLabel->Logbuch.Programm = "Diplome";
  TMaskenEditorqv4 *ed = makeEditor();
  ASSERT_TRUE(ed->Bereit);
  auto *r = new shapekinds::TqxRect(ed->Blatt, 10, 10);
  r->Loading = false;
  const std::vector<TBedingungRec> nur = {cond(2, 0, "X"), cond(0, 9, "Y")};
  r->NurDruckenWenn = nur;
  TOptionen d(ed, r);
  TOptionen::Seite &p = d.Seiten[TOptionen::SeiteNur];
  // The name fills the first column: the number is not in the line.
  EXPECT_EQ(line(p.Liste, 0), "Zwanzig Zeichen Text       =       X");
  // Operator 9 has no text, so the value follows the 20-character column directly.
  EXPECT_EQ(line(p.Liste, 1), "CALL ( 0)           Y");
  // "Ändern" of the long one finds its field; a change whose line was deleted meanwhile joins
  // the list.
  p.Liste->setCurrentRow(0);
  d.ListeClick(TOptionen::SeiteNur);
  p.btnAendern->click();
  // The line carries no number, so the position cannot have come from its columns.
  EXPECT_EQ(p.Feld->currentIndex(), 2);
  // Deletes the line that is being changed. The mode stays 2, although the line it refers to is
  // gone.
  p.btnLoeschen->click();
  choose(p.Feld, 1);
  choose(p.Op, 0);
  p.Wert->setText(QStringLiteral("Z"));
  EXPECT_EQ(p.Bearbeitungsmodus, 2);
  p.btnUebernahme->click();
  ASSERT_EQ(p.Liste->count(), 2);
  // The long name once more, this time as a new line, so that its field number has to survive
  // confirming as well.
  neu(d, TOptionen::SeiteNur, 2, 3, "M");
  d.btnendejq4->click();
  // The deleted line is gone, operator 9 is kept, the orphaned change was appended after it, and
  // the new line comes last.
  EXPECT_EQ(r->NurDruckenWenn,
            (std::vector<TBedingungRec>{cond(0, 9, "Y"), cond(1, 0, "Z"), cond(2, 3, "M")}));
}

// Part 1 describes NurDruckenWenn, part 2 NichtDruckenWenn and part 3 the optional texts with
// their conditions.
TEST_F(OptionenTest, TheSummaryNamesFieldsOperatorsValuesAndOptionalTexts) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL"});
  shapes::TQxLabel *t = text(ed);
  t->NurDruckenWenn = {cond(2, 0, "X"), cond(5, 4, "")};
  t->NichtDruckenWenn = {cond(0, 7, "QRP")};
  t->OptTexts = {"A", "B", "", ""};
  t->OptConditions[0] = {cond(1, 1, "DL")};
  t->OptConditions[1] = {cond(3, 5, "")};
  // Fields appear by number, even numbers the logbook has no column for. Conditions are joined by
  // " und", and an operator without a value leaves a trailing blank.
  EXPECT_EQ(DescribeBedingungen(t, 1), " Feld 2 = X und Feld 5 leer ");
  EXPECT_EQ(DescribeBedingungen(t, 2), " Feld 0 enth\xE4lt nicht QRP");
  // The two texts that are empty and have no conditions do not appear.
  EXPECT_EQ(DescribeBedingungen(t, 3), "\"A\" wenn Feld 1 <> DL und\"B\" wenn Feld 3 nicht leer ");
  EXPECT_EQ(ed->DescribeBedingungen(t, 1), " Feld 2 = X und Feld 5 leer ");
  auto *r = new shapekinds::TqxRect(ed->Blatt, 10, 10);
  r->NurDruckenWenn = {cond(0, 0, "1")};
  // A shape has no optional texts, and its second list is empty; both give an empty string, as
  // does a null element.
  EXPECT_EQ(DescribeBedingungen(r, 3), "");
  EXPECT_EQ(DescribeBedingungen(r, 2), "");
  EXPECT_EQ(DescribeBedingungen(nullptr, 1), "");
  editor.reset();

  // Kind 9 names the field by its caption.
  logbook::FillFeldDefTable(0);
  ed = open(logbook::laZentrellaLogbuch);
  auto *k = new shapekinds::TqxRect(ed->Blatt, 10, 10);
  k->NurDruckenWenn = {cond(16, 0, "20m")};
  // Conditions count fields from 0 but GetFeldName from 1, so condition field 16 is the caption of
  // field 17.
  EXPECT_EQ(DescribeBedingungen(k, 1),
            " " + logbook::GetFeldName(2, 17, false, false, false, false, false) + " = 20m");
}

TEST_F(OptionenTest, TheEditorOpensTheChosenPageOnlyWhileItsMenuItemIsEnabled) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL"});
  shapes::TQxLabel *t = text(ed);
  std::vector<int> seiten;
  // Takes the place of running the dialog modally: notes the page it would show and answers as if
  // it had been cancelled.
  onModal = [&](QDialog &dlg) {
    auto *o = dynamic_cast<TOptionen *>(&dlg);
    EXPECT_NE(o, nullptr);
    if (o != nullptr)
      seiten.push_back(o->pages->currentIndex());
    return int(platform::mrCancel);
  };
  // The page buttons follow the menu item: while it is disabled, clicking one opens nothing.
  ed->mmOptionen->setEnabled(false);
  ed->btnoptionennur->click();
  EXPECT_TRUE(seiten.empty());

  t->SetSelected(true);
  ed->mmOptionen->setEnabled(true);
  const int schritt = ed->UndoSchritt;
  ed->btnoptionennicht->click();
  ed->btnoptionenoptional->click();
  ed->btnoptionennur->click();
  ed->mmOptionen->trigger();
  // The menu item itself opens the same page as the "Nur" button.
  EXPECT_EQ(seiten, (std::vector<int>{TOptionen::SeiteNicht, TOptionen::Seite1, TOptionen::SeiteNur,
                                      TOptionen::SeiteNur}));
  // Each of the four openings adds an undo step, although each was cancelled.
  EXPECT_EQ(ed->UndoSchritt, schritt + 4);

  // The help button asks for the dialog's topic.
  std::vector<int> hilfe;
  platform::guiHooks().showHelp = [&](int context) { hilfe.push_back(context); };
  TOptionen d(ed, t);
  d.btnhilfejq4->click();
  EXPECT_EQ(hilfe, std::vector<int>{300010023});
}

// Every page says, right above its value field, that a value may list several entries; the
// hint covers neither the list nor the field.
TEST_F(OptionenTest, EveryPageSaysAboveItsValueThatAValueMayListSeveralEntries) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL", "BAND"});
  TOptionen d(ed, text(ed));
  // isVisible() is true only if the ancestors are visible as well, so the dialog must be shown and
  // each page brought to the front before its hint is checked.
  d.show();
  for (int s = 0; s < TOptionen::SeitenAnzahl; ++s) {
    SCOPED_TRACE(s);
    TOptionen::Seite &p = d.Seiten[std::size_t(s)];
    d.ZeigeSeite(s);
    std::vector<platform::TLabel *> hinweise;
    // The caption is compared letter for letter, so a change of its wording has to be made here
    // too.
    for (platform::TLabel *l : p.Tab->findChildren<platform::TLabel *>())
      if (l->Caption() == QStringLiteral("(mehere Werte mit Komma trennen)"))
        hinweise.push_back(l);
    ASSERT_EQ(hinweise.size(), 1u);
    const QRect h = hinweise[0]->geometry();
    EXPECT_TRUE(hinweise[0]->isVisible());
    // Geometries are relative to the parent widget. The comparisons hold as long as hint, value
    // field and list sit directly on the tab.
    EXPECT_EQ(h.left(), p.Wert->geometry().left());
    EXPECT_LE(h.bottom(), p.Wert->geometry().top());
    EXPECT_FALSE(h.intersects(p.Liste->geometry()));
    EXPECT_TRUE(p.Tab->rect().contains(h));
  }
}

TEST_F(OptionenTest, Screenshot) {
  TMaskenEditorqv4 *ed = open(logbook::laDBase, {"CALL", "BAND", "MODE", "QSL_RCVD"});
  shapes::TQxLabel *t = text(ed);
  t->NurDruckenWenn = {cond(1, 0, "20M"), cond(3, 5, ""), cond(99, 2, "3")};
  TOptionen d(ed, t);
  d.resize(d.size());
  d.show();
  TOptionen::Seite &p = d.Seiten[TOptionen::SeiteNur];
  // Leaves an input line half done for the picture. It is not taken over, which is why the list
  // still has three lines at the end.
  p.btnNeu->click();
  choose(p.Feld, 2);
  choose(p.Op, 6);
  p.Wert->setText(QStringLiteral("SSB"));
  // Lets pending layout and paint events run before the dialog is grabbed.
  QApplication::processEvents();
  const QImage bild = d.grab().toImage();
  ASSERT_TRUE(bild.save(QString::fromStdString(quivel::test::testOutputDir() + "/optionen.png")));
  // The list is white where no line is.
  const QPoint leer = p.Liste->viewport()->mapTo(
      &d, QPoint(p.Liste->viewport()->width() - 5, p.Liste->viewport()->height() - 5));
  EXPECT_EQ(bild.pixelColor(leer), QColor(Qt::white));
  EXPECT_EQ(p.Liste->count(), 3);
}

} // namespace
} // namespace quivel::editor
