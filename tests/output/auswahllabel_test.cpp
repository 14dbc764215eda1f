// The label list manager, driven through its controls on a real label file: a design of three
// records ("QSL/Gross"), a card label and an e-mail label.

#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "editor/phzuordg.h"
#include "formatwin_fixture.h"
#include "logbook/keys.h"
#include "output/auswahllabel.h"
#include "output/druckeinrichtungwin.h"
#include "output/emailqsl.h"
#include "output/labelbaum.h"
#include "output/labelvorschau.h"
#include "shapekinds/registerkinds.h"
#include "shapes/elementkinds.h"
#include "shapes/qxlabel.h"
#include "support/captions.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace quivel::output::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Both keys must name the same make and name that SetUp stores through storeSheets and storeCards;
// otherwise the labels of the fixture point to formats that the files do not hold.
const std::string kBlatt = FormatSchluessel("Avery", "L7160");
const std::string kKarte = FormatSchluessel("Karten", "QSL 9x14");

// The helpers share one current record: add() fills the buffer behind lb::AktLabel and appends it,
// open() leaves the wanted label there for the window to find, and snapshot(), folgen() and
// stored() read the file back through the same buffer. Each of them therefore moves the current
// record, and a test must copy what it needs before it calls the next one. The window's dialogs
// are answered by the modal hook, so no test waits for a user.
class AuswahlLabelTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    storeSheets({{"Avery", "L7160"}}, {});
    storeCards({{"Karten", "QSL 9x14", 14, 9}});
    ASSERT_TRUE(lb::OpenQVLABELS());
    // Each dialog is recognised by its type. The assignment window leaves its two lists in bisher
    // and neu and is answered by zuordnung if a test sets it, else with 2; what is not handled
    // here goes on to the answers of FormatTest.
    platform::guiHooks().modal = [this](QDialog &window) {
      if (auto *z = dynamic_cast<editor::Tphzuordnung *>(&window)) {
        bisher.push_back(z->Listalt->Lines());
        neu.push_back(z->Listneu->Lines());
        return zuordnung ? zuordnung(*z) : 2;
      }
      if (auto *d = dynamic_cast<Tdruckeinrichtung *>(&window)) {
        // The page has to be read while the dialog is open; the test can only look at the flag
        // after the click has returned.
        notizSeite = d->pages->currentWidget() == d->pagenotiz;
        return 2;
      }
      return answer(window);
    };
  }

  lb::DateiEintrag &file() { return lb::Dateien.QVLABELS; }

  void add(const std::string &gruppe, const std::string &name, int32_t folge = 0,
           const std::function<void(lb::TLabelRec &)> &more = {}, int32_t stream = 0) {
    // The buffer still holds the record added or read last. Without clearing it, fields that
    // neither the parameters nor the callback set would carry over into the new record.
    file().F->ClearRecord();
    lb::TLabelRec &r = *lb::AktLabel;
    r.Gruppe = gruppe;
    r.Name = name;
    r.Folge = folge;
    r.StreamLaenge = stream;
    if (more)
      more(r);
    // Read again from the record and not taken from the parameter, because the callback may have
    // changed the length.
    const int32_t laenge = r.StreamLaenge;
    // Records vary in length, so the length is set before each AddRecord: the fixed part plus the
    // stream, for example LabelRecFixedSize + 1 for a record of the big design.
    file().F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize + laenge));
    file().F->AddRecord();
    // A fatal assertion leaves only this helper, not the calling test; the message names the
    // record so that a failure further down can be traced back to it.
    ASSERT_EQ(rs::IfdErrorClass, 0) << gruppe << "/" << name << "/" << folge;
  }
  // The fixture's labels; each record of the big design holds a one-byte stream without an
  // element, so the design loads whole and empty: a record with an empty stream would end the
  // design before its continuations, which the store reports as damage.
  void fixture() {
    // Only record 0 describes the label, with its format, logbook and text number. The
    // continuations 1 and 2 carry just the key fields and their one stream byte.
    add(
        "QSL", "Gross", 0,
        [](lb::TLabelRec &r) {
          r.Etikettenformat = kBlatt;
          r.Logbuch.Programm = "ADIF";
          r.Logbuch.Datei = "/logs/dl1abc.adi";
          r.TextNr = 0;
        },
        1);
    add("QSL", "Gross", 1, {}, 1);
    add("QSL", "Gross", 2, {}, 1);
    add("QSL", "Karte", 0, [](lb::TLabelRec &r) { r.Kartenformat = kKarte; });
    add("Post", "Gruss", 0, [](lb::TLabelRec &r) { r.EMailArt = lb::emEinBild; });
  }

  // Every record of the file: key -> stored bytes.
  std::map<std::string, Bytes> snapshot() {
    // The map is ordered by key, so two snapshots can be compared with == to show that an action
    // changed no byte, added no record and removed none.
    std::map<std::string, Bytes> all;
    // The walk ends at the first non-zero IfdErrorClass, which is also how the end of the file
    // shows itself. On return the error class is still set.
    for (file().F->FirstRecord(1); rs::IfdErrorClass == 0; file().F->NextRecord(1)) {
      const lb::TLabelRec &r = *lb::AktLabel;
      const auto *b = reinterpret_cast<const uint8_t *>(&r);
      const int32_t folge = r.Folge, stream = r.StreamLaenge;
      // Just the stored length is copied. Bytes behind it in the buffer belong to no record and
      // could make equal records look different.
      all[lb::MakeLabelKey(r.Gruppe.str(), r.Name.str(), folge)] =
          Bytes(b, b + lb::LabelRecFixedSize + static_cast<std::size_t>(stream));
    }
    return all;
  }
  // The sequence numbers stored under the label.
  std::vector<int32_t> folgen(const std::string &gruppe, const std::string &name) {
    std::vector<int32_t> out;
    // The first 30 characters of the key cover group and name, and the sequence number comes after
    // them. Cutting both keys there matches the label's records whatever their number, and the
    // map's order returns them as 0, 1, 2.
    for (const auto &[key, bytes] : snapshot())
      if (key.substr(0, 30) == lb::MakeLabelKey(gruppe, name, 0).substr(0, 30)) {
        int32_t f = 0;
        // The vector is only as long as the stored record, shorter than a whole TLabelRec can be,
        // so the field is fetched by its offset instead of through a cast.
        std::memcpy(&f, bytes.data() + offsetof(lb::TLabelRec, Folge), 4);
        out.push_back(f);
      }
    return out;
  }
  lb::TLabelRec stored(const std::string &gruppe, const std::string &name) {
    // Sequence number 0 is the main record, the one that holds the label's settings.
    file().F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, 0));
    EXPECT_EQ(rs::IfdErrorClass, 0) << gruppe << "/" << name;
    lb::TLabelRec r;
    // A copy, because the next access to the file overwrites the buffer that lb::AktLabel points
    // to.
    std::memcpy(static_cast<void *>(&r), lb::AktLabel, sizeof r);
    return r;
  }

  std::unique_ptr<TAuswahlLabel> open(const std::string &gruppe = {},
                                      const std::string &name = {}) {
    // The name alone decides: without it the record is cleared, so that the window opens with no
    // current label, even if a group was given.
    if (!name.empty())
      ReloadLabel(gruppe, name);
    else
      file().F->ClearRecord();
    auto w = std::make_unique<TAuswahlLabel>();
    // The constructor does not run FormCreate, so the tests call it themselves. Afterwards the
    // window must not have asked to be closed again.
    w->FormCreate();
    EXPECT_FALSE(w->SchliessenAngefordert());
    return w;
  }
  static void select(TAuswahlLabel &w, const std::string &gruppe, const std::string &name) {
    // The node is looked up and selected first, since the click handler works on the tree's
    // selection.
    SelectLabelNode(gruppe, name, w.Labels);
    ASSERT_NE(w.Labels->Selected(), nullptr);
    w.LabelsClick();
  }
  static std::pair<std::string, std::string> shown(const TAuswahlLabel &w) {
    return {w.eGruppe->TextValue(), w.eName->TextValue()};
  }
  // Not the opposite of disabled(): if some buttons are on and others off, both return false. A
  // test therefore has to ask for the state it expects and not negate the other one.
  static bool enabled(const std::vector<QWidget *> &buttons) {
    for (QWidget *b : buttons)
      if (!b->isEnabled())
        return false;
    return true;
  }
  static bool disabled(const std::vector<QWidget *> &buttons) {
    for (QWidget *b : buttons)
      if (b->isEnabled())
        return false;
    return true;
  }

  std::vector<std::vector<std::string>> bisher, neu;
  std::function<int(editor::Tphzuordnung &)> zuordnung;
  bool notizSeite = false;
};

// ---- opening and browsing --------------------------------------------------------------------

TEST_F(AuswahlLabelTest, EmptyFileLeavesOnlyNewEnabled) {
  auto w = open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Label"));
  EXPECT_EQ(w->size(), QSize(599, 488));
  EXPECT_TRUE(disabled(w->LabelKnoepfe()));
  EXPECT_TRUE(w->btnNeu->isEnabled());
  EXPECT_FALSE(w->btnUebernahme->isEnabled());
  EXPECT_FALSE(w->lumschaltung->isHidden());
  EXPECT_TRUE(w->btnKonvert->isHidden());
  // The tree's focus cannot enable them either.
  w->LabelsEnter();
  EXPECT_TRUE(disabled(w->LabelKnoepfe()));
}

TEST_F(AuswahlLabelTest, OpensOnTheCurrentLabelAndShowsEachKind) {
  fixture();
  auto w = open("QSL", "Gross");
  ASSERT_NE(w->Labels->Selected(), nullptr);
  EXPECT_EQ(shown(*w), std::make_pair(std::string("QSL"), std::string("Gross")));
  EXPECT_TRUE(enabled(w->LabelKnoepfe()));
  EXPECT_TRUE(w->btnRadioEtikette->isChecked());
  EXPECT_FALSE(w->BlattUntergrund->isHidden());
  EXPECT_EQ(w->lLogbuch->Caption(), QStringLiteral("ADIF"));
  EXPECT_EQ(w->lDatei->Caption(), QStringLiteral("/logs/dl1abc.adi"));
  EXPECT_EQ(std::string(w->Arbeitskopie().Programm.str()), "ADIF");

  struct Fall {
    const char *gruppe, *name;
    // A pointer to member, so that the table can name the radio button without a window; it is
    // resolved with the open window inside the loop.
    QRadioButton *TAuswahlLabel::*radio;
    bool blatt, karte, email;
  };
  // The sheet label comes last on purpose: its panel is visible after opening, so the loop sees it
  // disappear for the card and come back after the e-mail label.
  for (const Fall &f :
       {Fall{"QSL", "Karte", &TAuswahlLabel::btnRadioKarte, false, true, false},
        Fall{"Post", "Gruss", &TAuswahlLabel::btnradioemail, false, false, true},
        Fall{"QSL", "Gross", &TAuswahlLabel::btnRadioEtikette, true, false, false}}) {
    SCOPED_TRACE(f.name);
    select(*w, f.gruppe, f.name);
    EXPECT_TRUE(((*w).*f.radio)->isChecked());
    EXPECT_EQ(!w->BlattUntergrund->isHidden(), f.blatt);
    EXPECT_EQ(!w->Karteuntergrund->isHidden(), f.karte);
    EXPECT_EQ(!w->panelemail->isHidden(), f.email);
    // Browsing alone does not open the formats for change; the sheet button becomes available once
    // btnAendern has started an edit.
    EXPECT_FALSE(w->btnEtikette->isEnabled());
    EXPECT_FALSE(w->btnKarte->isEnabled());
    EXPECT_FALSE(w->LabelUntergrund->isHidden());
  }
  select(*w, "Post", "Gruss");
  EXPECT_TRUE(w->remaileinbild->isChecked());

  // A group node: the group stays, everything of a label goes.
  w->Labels->Select(w->Labels->RootNode("QSL"));
  EXPECT_EQ(shown(*w), std::make_pair(std::string("QSL"), std::string()));
  EXPECT_TRUE(disabled(w->LabelKnoepfe()));
  EXPECT_TRUE(w->LabelUntergrund->isHidden());

  // Leaving the tree disables the label buttons except the one that takes the focus.
  select(*w, "QSL", "Gross");
  // The argument is the widget about to receive the focus. If it were disabled as well, the click
  // that moved the focus there would have no effect.
  w->LabelsExit(w->btnLoeschen);
  EXPECT_TRUE(w->btnLoeschen->isEnabled());
  EXPECT_FALSE(w->btnKopieren->isEnabled());
  w->LabelsEnter();
  EXPECT_TRUE(enabled(w->LabelKnoepfe()));
}

// ---- new, copy, change, save -----------------------------------------------------------------

TEST_F(AuswahlLabelTest, NewLabelsAreStoredTrimmedWithTheirKind) {
  fixture();
  auto w = open("QSL", "Gross");

  // A sheet label: group and name typed with blanks.
  w->btnNeu->click();
  EXPECT_TRUE(w->NeuFlag());
  EXPECT_TRUE(disabled(w->LabelKnoepfe()));
  EXPECT_TRUE(w->btnRadioEtikette->isChecked() && w->btnRadioEtikette->isEnabled());
  typeInto(w->eGruppe, "  Club ");
  typeInto(w->eName, " Neu");
  EXPECT_FALSE(w->btnUebernahme->isEnabled()) << "no format chosen yet";
  // Set before the click, because btnEtikette opens the sheet window modally and click() returns
  // only when that window has been answered.
  sheetDriver = [](TEtikettenWin &s) {
    clickNode(*s.eMarken, "Avery", "L7160");
    s.btnendejq4->Click();
    return s.ModalResult();
  };
  w->btnEtikette->click();
  EXPECT_EQ(w->Etikettenformat(), kBlatt);
  EXPECT_TRUE(w->btnUebernahme->isEnabled());
  w->btnUebernahme->click();
  EXPECT_TRUE(messages.empty()) << messages.front();
  // Found under "Club" and "Neu" although both were typed with blanks, so the names were trimmed
  // before the key was built.
  lb::TLabelRec r = stored("Club", "Neu");
  EXPECT_EQ(r.Etikettenformat.str(), kBlatt);
  EXPECT_EQ(int{r.EMailArt}, 0);
  // A sheet label gets no text record and keeps number 0, unlike the text-only e-mail label below,
  // whose number must be greater than 0.
  EXPECT_EQ(int32_t{r.TextNr}, 0);
  EXPECT_FALSE(w->NeuFlag());
  EXPECT_FALSE(w->btnUebernahme->isEnabled());
  EXPECT_FALSE(w->btnRadioKarte->isEnabled());
  EXPECT_EQ(shown(*w), std::make_pair(std::string("Club"), std::string("Neu")));

  // An e-mail label with text only, hidden in the main window's bar: its text record holds
  // the default text of its kind from byte 1016.
  w->btnNeu->click();
  typeInto(w->eGruppe, "Post");
  typeInto(w->eName, "Nur Text");
  w->btnradioemail->click();
  w->remailtext->click();
  w->enichtanzeigen->click();
  // An e-mail label needs no sheet or card format, so group, name and kind are enough to enable
  // the button.
  ASSERT_TRUE(w->btnUebernahme->isEnabled());
  w->btnUebernahme->click();
  r = stored("Post", "Nur Text");
  EXPECT_EQ(int{r.EMailArt}, 1);
  // The checked box is stored as 255 and not as 1, so code that reads the field must not compare
  // it with 1.
  EXPECT_EQ(int{r.NichtAnzeigen}, 255);
  EXPECT_TRUE(r.Etikettenformat.str().empty() && r.Kartenformat.str().empty());
  const int32_t textNr = r.TextNr;
  ASSERT_GT(textNr, 0);
  ASSERT_TRUE(lb::OpenQVLABELN());
  lb::DateiEintrag &n = lb::Dateien.QVLABELN;
  // TextNr is the link between the two files: turned into a key, it finds the text record that
  // belongs to the label.
  n.F->SearchRecord(1, rs::LongToKey(textNr));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  const std::string text = GetEMailStandardText(1);
  int32_t laenge = 0;
  // The length of the text is a four-byte number at byte 12. The text itself is then compared over
  // exactly that many bytes, without relying on a terminator.
  std::memcpy(&laenge, n.Buf + 12, 4);
  EXPECT_EQ(laenge, static_cast<int32_t>(text.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(n.Buf + 1016), text.size()), text);
  lb::CloseQVLABELN();

  // A new label onto an existing name: the message, and nothing changes.
  const auto vorher = snapshot();
  w->btnNeu->click();
  typeInto(w->eGruppe, "QSL");
  typeInto(w->eName, "Karte");
  w->btnradioemail->click();
  w->remaileinbild->click();
  w->btnUebernahme->click();
  // The whole list is compared, so this is also the proof that saving the e-mail label above
  // raised no message.
  EXPECT_EQ(messages, std::vector<std::string>{"Label bereits vorhanden!"});
  EXPECT_EQ(snapshot(), vorher);
  EXPECT_TRUE(w->NeuFlag()) << "the window stays in its editing state";
}

// The steps build on one another, each working on the label the previous one left selected:
// "Gross" is copied to "Kopie", "Kopie" renamed to "Umbenannt", and that saved again as "Zweite".
// A step moved or removed changes the start of those after it.
TEST_F(AuswahlLabelTest, CopyRenameAndSaveAsNewTakeEveryRecord) {
  fixture();
  const auto vorher = snapshot();
  auto w = open("QSL", "Gross");

  // Copy.
  w->btnKopieren->click();
  EXPECT_TRUE(w->KopierenFlag() && w->NeuFlag());
  // The group is taken over but the name is emptied, so the copy cannot be stored before a name of
  // its own is typed.
  EXPECT_EQ(shown(*w), std::make_pair(std::string("QSL"), std::string()));
  typeInto(w->eName, "Kopie");
  ASSERT_TRUE(w->btnUebernahme->isEnabled());
  w->btnUebernahme->click();
  EXPECT_EQ(folgen("QSL", "Kopie"), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(folgen("QSL", "Gross"), (std::vector<int32_t>{0, 1, 2}));
  // Equal sizes show that the last continuation took its stream byte along. The bytes themselves
  // cannot be compared, since the name inside the record differs.
  EXPECT_EQ(snapshot().at(lb::MakeLabelKey("QSL", "Kopie", 2)).size(),
            vorher.at(lb::MakeLabelKey("QSL", "Gross", 2)).size());
  EXPECT_FALSE(w->KopierenFlag());
  EXPECT_EQ(shown(*w), std::make_pair(std::string("QSL"), std::string("Kopie")));

  // Rename ("no" to saving under a new name).
  w->btnAendern->click();
  EXPECT_TRUE(w->AendernFlag());
  EXPECT_TRUE(w->btnUebernahme->isEnabled());
  EXPECT_TRUE(w->btnEtikette->isEnabled());
  EXPECT_FALSE(w->btnNeu->isEnabled());
  typeInto(w->eName, "Umbenannt");
  answers = {false};
  w->btnUebernahme->click();
  // The complete list again: the copy before it asked nothing, and the rename asked exactly once.
  EXPECT_EQ(questions, std::vector<std::string>{"Umbenannt als neues Etikettenblatt speichern?"});
  // The rename must move each of the three records; one left under the old name would be a
  // continuation without its main record.
  EXPECT_TRUE(folgen("QSL", "Kopie").empty());
  EXPECT_EQ(folgen("QSL", "Umbenannt"), (std::vector<int32_t>{0, 1, 2}));

  // Save as new ("yes"): the whole design goes along, the old label stays.
  w->btnAendern->click();
  typeInto(w->eName, "Zweite");
  answers = {true};
  w->btnUebernahme->click();
  EXPECT_EQ(folgen("QSL", "Umbenannt"), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(folgen("QSL", "Zweite"), (std::vector<int32_t>{0, 1, 2}));
  // Questions are recorded among the messages too. Two were asked here, so two messages in all
  // mean that none of them was an error.
  EXPECT_TRUE(messages.size() == questions.size()) << "no error";
}

TEST_F(AuswahlLabelTest, CopyOrRenameOntoAnExistingLabelChangesNothing) {
  fixture();
  auto w = open("QSL", "Gross");
  // Taken once for both rounds, so anything the copy round changed would show up in the rename
  // round as well.
  const auto vorher = snapshot();
  for (bool kopieren : {true, false}) {
    SCOPED_TRACE(kopieren ? "copy" : "rename");
    messages.clear();
    select(*w, "QSL", "Gross");
    (kopieren ? w->btnKopieren : w->btnAendern)->click();
    typeInto(w->eName, "Karte");
    answers = {false};
    w->btnUebernahme->click();
    // Only the last message counts, because the rename is preceded by its question about saving as
    // new.
    EXPECT_EQ(messages.back(), "Label bereits vorhanden!");
    EXPECT_EQ(snapshot(), vorher);
    w->LabelsClick(); // ends the edit; the question is answered no
  }
}

// ---- delete ----------------------------------------------------------------------------------

TEST_F(AuswahlLabelTest, DeleteTakesAllRecordsAndSelectsTheFollower) {
  fixture();
  auto w = open("QSL", "Gross");
  w->btnLoeschen->click();
  EXPECT_TRUE(folgen("QSL", "Gross").empty());
  // "Karte" follows "Gross" within the group, so it is both selected in the tree and shown in the
  // fields.
  EXPECT_EQ(shown(*w), std::make_pair(std::string("QSL"), std::string("Karte")));
  ASSERT_NE(w->Labels->Selected(), nullptr);
  EXPECT_EQ(TrimBlanks(LabelKnotenName(LabelBaumText(w->Labels->Selected()))), "Karte");

  // Groups sort by their key: "Post" comes before "QSL", so nothing follows "Karte".
  select(*w, "QSL", "Karte");
  w->btnLoeschen->click();
  EXPECT_EQ(w->Labels->Selected(), nullptr) << "none follows the last";
  EXPECT_EQ(shown(*w), std::make_pair(std::string(), std::string()));
  EXPECT_TRUE(disabled(w->LabelKnoepfe()));
  select(*w, "Post", "Gruss");
  w->btnLoeschen->click();
  // An empty file after three deletions also proves that no continuation of "Gross" was left
  // behind.
  EXPECT_TRUE(snapshot().empty());
  EXPECT_EQ(shown(*w), std::make_pair(std::string(), std::string()));
  EXPECT_TRUE(disabled(w->LabelKnoepfe()));
}

// ---- the empty-group repair --------------------------------------------------------------------

TEST_F(AuswahlLabelTest, EmptyGroupsAreRepairedOnOpening) {
  fixture();
  add("Leer", "Leer", 0, [](lb::TLabelRec &r) { r.EMailArt = 2; });
  // This record has neither group nor name, so the repair gives it "Leer" for both. That label
  // exists already, and it becomes "Leer2". The kinds 2 and 3 only serve to tell the two apart
  // afterwards. The next record has a name and gets just the group.
  add("", "", 0, [](lb::TLabelRec &r) { r.EMailArt = 3; });
  add("", "Ohne Gruppe");
  auto w = open();
  EXPECT_EQ(folgen("Leer", "Leer"), std::vector<int32_t>{0});
  EXPECT_EQ(folgen("Leer", "Leer2"), std::vector<int32_t>{0});
  EXPECT_EQ(int{stored("Leer", "Leer").EMailArt}, 2) << "the existing label stays";
  EXPECT_EQ(int{stored("Leer", "Leer2").EMailArt}, 3);
  EXPECT_EQ(folgen("Leer", "Ohne Gruppe"), std::vector<int32_t>{0});
  ASSERT_NE(w->Labels->RootNode("Leer"), nullptr);
  EXPECT_TRUE(messages.empty());
}

TEST_F(AuswahlLabelTest, RepairWhoseEveryStoreFailsEnds) {
  add("Leer", "Leer");
  // Together with the plain "Leer" this occupies 101 names, up to "Leer101", so the numbered names
  // the repair tries for the last record are all taken.
  for (int n = 2; n <= 101; ++n)
    add("Leer", "Leer" + std::to_string(n));
  add("", "");
  const auto vorher = snapshot();
  auto w = open();
  // One message for the whole repair, not one for each attempt; the record without a group stays
  // in the file as it was.
  EXPECT_EQ(messages, std::vector<std::string>{"Fehler beim Speichern des Labels!"});
  EXPECT_EQ(snapshot(), vorher);
}

// ---- edit, notes, close ------------------------------------------------------------------------

TEST_F(AuswahlLabelTest, EditRefusesTextOnlyMailsAndNotesOpenTheirPage) {
  fixture();
  add("Post", "Text", 0, [](lb::TLabelRec &r) { r.EMailArt = lb::emNurText; });
  int editoren = 0;
  // The hook takes the place of the mask editor, so the test counts the calls instead of opening
  // it.
  auswahlLabelHooks().maskenEditor = [&](QWidget *) { ++editoren; };
  auto w = open("Post", "Text");
  w->btnBearbeiten->click();
  EXPECT_EQ(editoren, 0);
  // The program's texts are single-byte strings in which \xF6 is the o umlaut. Written as UTF-8 it
  // would be two bytes and the comparison would fail.
  EXPECT_EQ(messages, std::vector<std::string>{"EMail-Label, die nur Text enthalten, k\xF6nnen im "
                                               "Maskeneditor nicht bearbeitet werden."});
  select(*w, "QSL", "Gross");
  w->btnBearbeiten->click();
  EXPECT_EQ(editoren, 1);
  w->btnNotizen->click();
  EXPECT_TRUE(notizSeite);
  w->btnhilfejq4->Click();
  EXPECT_EQ(help, std::vector<int>{HilfeLabelListe});
}

TEST_F(AuswahlLabelTest, ClosingAsksWithNoAsDefault) {
  fixture();
  auto w = open("QSL", "Gross");
  w->btnAendern->click();
  typeInto(w->eName, "Anders");
  answers = {false};
  w->btnendejq4->Click();
  EXPECT_EQ(questions, std::vector<std::string>{"\xC4nderungen speichern?"});
  // The answer "no" still closes the window; it only drops the changed name, so the three records
  // remain under the old one.
  EXPECT_EQ(w->result(), 2);
  EXPECT_EQ(folgen("QSL", "Gross").size(), 3u) << "nothing saved";
}

// ---- thumbnails --------------------------------------------------------------------------------

TEST_F(AuswahlLabelTest, ThumbnailsCarryTheirKey) {
  fixture();
  // The brackets in the name are there because the caption also puts the group in brackets: taking
  // name and group back out of the caption would split it in the wrong place.
  add("QSL", "Mit [Klammer]", 0, [](lb::TLabelRec &r) {
    r.Etikettenformat = kBlatt;
    r.Logbuch.Datei = "/home/funker/logbuecher/2026/kurzwelle/dl1abc.adi";
  });
  // Set before the view is switched, as the thumbnails are drawn from it. The colour tells the
  // kind: yellow for e-mail labels, cyan for sheet and card labels.
  vorschauHooks().RenderLabelBitmap = [](const lb::TLabelRec &label, QSize) {
    QImage bild(200, 120, QImage::Format_RGB888);
    bild.fill(label.EMailArt != 0 ? Qt::yellow : Qt::cyan);
    return bild;
  };
  auto w = open("QSL", "Gross");
  w->lumschaltung->OnClick();
  EXPECT_EQ(w->lumschaltung->Caption(), QStringLiteral("auf Baumansicht umschalten"));
  ASSERT_FALSE(w->ListViewLabel->isHidden());
  std::vector<std::string> captions;
  for (int i = 0; i < w->ListViewLabel->count(); ++i)
    captions.push_back(platform::fromQString(w->ListViewLabel->item(i)->text()));
  // The items follow the key order, "Post" before "QSL". The long path has 49 characters and is
  // cut to its last 31 behind three dots, while "/logs/dl1abc.adi" with 16 stays whole.
  EXPECT_EQ(captions, (std::vector<std::string>{
                          "Gruss [Post] ()",
                          "Gross [QSL] (/logs/dl1abc.adi)",
                          "Karte [QSL] ()",
                          "Mit [Klammer] [QSL] (...echer/2026/kurzwelle/dl1abc.adi)",
                      }));
  ASSERT_NE(w->ListViewLabel->currentItem(), nullptr);
  EXPECT_EQ(w->ListViewLabel->currentItem()->text(),
            QStringLiteral("Gross [QSL] (/logs/dl1abc.adi)"));
  // The thumbnail: the rendering scaled into 85 x 65 at the top, framed black.
  const QImage daumen = w->ListViewLabel->item(1)->icon().pixmap(85, 65).toImage();
  // With its proportions kept, the 200 x 120 picture shrinks to 85 x 51, so the point (40, 10)
  // lies well inside it and (0, 0) on the frame.
  EXPECT_EQ(daumen.pixelColor(40, 10), QColor(Qt::cyan));
  EXPECT_EQ(daumen.pixelColor(0, 0), QColor(Qt::black));

  // Selected by the key it carries, not by its caption.
  w->ListViewLabel->setCurrentRow(3);
  EXPECT_EQ(shown(*w), std::make_pair(std::string("QSL"), std::string("Mit [Klammer]")));
  EXPECT_TRUE(enabled(w->LabelKnoepfe()));

  w->lumschaltung->OnClick();
  EXPECT_TRUE(w->ListViewLabel->isHidden());
  EXPECT_EQ(w->lumschaltung->Caption(), QStringLiteral("auf Vorschau umschalten"));
}

// Real designs, rendered by the program's own renderer, in the tree view and the thumbnails.
TEST_F(AuswahlLabelTest, Pictures) {
  // Element kinds, preview hooks and thumbnails live outside the fixture, so whatever an earlier
  // test left there is replaced or cleared before anything is drawn. The kinds are cleared again
  // at the end for the tests that follow.
  shapes::ClearElementKinds();
  shapekinds::RegisterAllKinds();
  InstallVorschauHooks();
  labelDaumen().clear();
  fixture();
  add("Club", "Contest", 0, [](lb::TLabelRec &r) {
    r.Etikettenformat = kBlatt;
    r.Logbuch.Programm = "ADIF";
    r.Logbuch.Datei = "contest.adi";
  });
  // A design of three text lines on each sheet label.
  for (const auto &[gruppe, name, zeilen] :
       std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>{
           {"QSL", "Gross", {"DL1ABC", "QSO 14.12.2026", "TNX 73"}},
           {"Club", "Contest", {"DK0XYZ", "Contest QSL"}},
       }) {
    // SaveLabel below is given only the panel, so the label that is to receive the design must be
    // the current one by then.
    ASSERT_TRUE(ReloadLabel(gruppe, name));
    // Declared before the panel, which is its child: the panel is destroyed first and leaves its
    // parent, which would otherwise try to delete an object on the stack.
    platform::TPanel untergrund;
    untergrund.resize(400, 300);
    controls::TGetLabelPanel panel(&untergrund);
    BuildLabelVorschau(kBlatt, "", 0, &panel, &untergrund, 0, 0, 0, 0);
    // Each box fitted to its text at 100 %, as the editor leaves it (a wider box would stretch
    // the text over it at any scale).
    const double vorschauFaktor = panel.Factor;
    // 96 dots per inch over 25.4 mm per inch gives about 3.78 pixels per millimetre. The preview's
    // own factor is saved before this and put back before the design is stored.
    panel.Factor = 96 / 25.4;
    double oben = 3;
    for (const std::string &zeile : zeilen) {
      auto *t = new shapes::TQxLabel(&panel, shapes::NoPosition, shapes::NoPosition);
      t->FontName = "Arial";
      // Only the first line starts above 4 mm and gets the 7 mm font; the others get 4 mm. With
      // 1.5 times the font size as line spacing the tops are 3, 13.5 and 19.5 mm.
      t->FontSizeMM = oben < 4 ? 7 : 4;
      t->SetText(zeile);
      // The 1 x 1 mm box only fixes the top left corner. FitBoxToText then sizes it, which is why
      // font and text have to be set earlier.
      t->SetBoundsMM(4, oben, 5, oben + 1);
      t->FitBoxToText();
      t->Loading = false;
      oben += t->FontSizeMM * 1.5;
    }
    panel.Factor = vorschauFaktor;
    ASSERT_TRUE(editor::SaveLabel(&panel));
  }
  auto w = open("QSL", "Gross");
  w->Labels->expandAll();
  EXPECT_EQ(quivel::test::CaptionFaults(w.get()), std::vector<std::string>{});
  QImage bild = w->grab().toImage();
  EXPECT_TRUE(bild.save(QString::fromStdString(test::testOutputDir() + "/auswahllabel-baum.png")));
  // The sheet schematic is drawn into its box, the design into the preview.
  const QImage blatt = w->BlattBoxBild();
  ASSERT_FALSE(blatt.isNull());
  // If the box had stayed blank, its centre would have the same colour as its corner.
  EXPECT_NE(blatt.pixelColor(blatt.width() / 2, blatt.height() / 2), blatt.pixelColor(0, 0));
  const QImage vorschau = w->LabelBlatt->grab().toImage();
  // Dark pixels are counted rather than compared with a stored picture, so the check does not
  // depend on how a system's fonts are drawn in detail.
  int dunkel = 0;
  for (int y = 0; y < vorschau.height(); ++y)
    for (int x = 0; x < vorschau.width(); ++x)
      dunkel += vorschau.pixelColor(x, y).lightness() < 100 ? 1 : 0;
  EXPECT_GT(dunkel, 20) << "the text of the design is drawn";

  w->lumschaltung->OnClick();
  bild = w->grab().toImage();
  EXPECT_TRUE(
      bild.save(QString::fromStdString(test::testOutputDir() + "/auswahllabel-daumen.png")));
  shapes::ClearElementKinds();
}

} // namespace
} // namespace quivel::output::testing
