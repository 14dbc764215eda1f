/*
 * Drives the label start dialog, the label command and the four pages of the label assistant
 * without a user, on label files that the tests fill themselves. A hook for modal windows hands
 * each window, by its type, to a function the test has set; that function types and clicks, and
 * its return value ends the modal run. The assistant's pages nest: the click on Weiter in one
 * page's function opens the next page and returns only when that page is done. Results are read
 * from lb::AktLabel, the label file's one record buffer, which adding or reading a record
 * overwrites, so tests call ReloadLabel before they rely on a certain label.
 */
#include "editor/getvorlage.h"
#include "editor/maskeditqv4.h"
#include "formatwin_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/keys.h"
#include "output/auswahllabel.h"
#include "output/emailqsl.h"
#include "output/getlabel.h"
#include "output/labelassi.h"
#include "output/labelbaum.h"
#include "output/labelsaetze.h"
#include "output/oeffnelabel.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quivel::output::testing {
namespace {

// Adds to the base fixture an open label file and one replaceable function for each window of the
// label dialogs.
class LabelAssiTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    ASSERT_TRUE(lb::OpenQVLABELS());
    // The hook captures the fixture and not the functions, so a function set later in a test is
    // used from the next window on. A window whose function is empty returns 2, which counts as
    // cancel. Windows not named here go to the base fixture's answer.
    platform::guiHooks().modal = [this](QDialog &window) {
      if (auto *w = dynamic_cast<TOeffneLabel *>(&window))
        return start ? start(*w) : 2;
      if (auto *w = dynamic_cast<TLabelAssi1 *>(&window))
        return seite1 ? seite1(*w) : 2;
      if (auto *w = dynamic_cast<TLabelAssi2 *>(&window))
        return seite2 ? seite2(*w) : 2;
      if (auto *w = dynamic_cast<TLabelAssi3 *>(&window))
        return seite3 ? seite3(*w) : 2;
      if (auto *w = dynamic_cast<TLabelAssi4 *>(&window))
        return seite4 ? seite4(*w) : 2;
      if (auto *w = dynamic_cast<TGetLabel *>(&window))
        return chooser ? chooser(*w) : 2;
      if (auto *w = dynamic_cast<TAuswahlLabel *>(&window))
        return verwaltung ? verwaltung(*w) : 2;
      // The editor is never operated here: its opening is counted and it is cancelled at once.
      if (dynamic_cast<editor::TMaskenEditorqv4 *>(&window) != nullptr) {
        ++editoren;
        return 2;
      }
      return answer(window);
    };
  }

  // Adds a record with only its key fields filled and the fixed length, so it has no design. The
  // new record stays in AktLabel afterwards. A failing ASSERT in here leaves only this helper, not
  // the test that called it.
  void add(const std::string &gruppe, const std::string &name, int32_t folge = 0) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = gruppe;
    lb::AktLabel->Name = name;
    lb::AktLabel->Folge = folge;
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0) << name;
  }
  static std::pair<std::string, std::string> akt() {
    return {lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str()};
  }
  // The (group, name, sequence) of every record of the label file in key order.
  static std::vector<std::string> saetze() {
    // The walk ends at the first read that sets IfdErrorClass, normally the one past the last
    // record. It runs through the shared buffer, so AktLabel no longer holds the label it held
    // before the call.
    std::vector<std::string> out;
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      out.push_back(lb::AktLabel->Gruppe.str() + "/" + lb::AktLabel->Name.str() + "/" +
                    std::to_string(lb::AktLabel->Folge));
    return out;
  }
  // The e-mail and notes texts (the file's record count counts the slots of long records).
  static int32_t textSaetze() {
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(lb::OpenQVLABELN());
    int32_t n = 0;
    lb::DateiEintrag &e = lb::Dateien.QVLABELN;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      ++n;
    lb::CloseQVLABELN();
    return n;
  }
  // Types the text at the end of the field, key by key.
  static void tippe(controls::TqxEdit *edit, const QString &text) {
    // Moves the cursor to the end without selecting, so the text is appended to what the field
    // holds. To replace a text, a test has to clear the field first.
    edit->end(false);
    // Qt's key codes for Latin letters are those of the capitals: 'g' is sent as key 0x47 with the
    // text "g".
    for (QChar c : text)
      sendKey(edit, c.toUpper().unicode(), QString(c));
  }
  // A left click in the middle of the widget, as the user makes it.
  static void klick(QWidget *w) {
    // The events go straight to the widget, so it needs its final size for the middle to be right;
    // show the window first. Qt drops mouse events for a disabled widget, which is how a disabled
    // label takes no click.
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The release names the left button as its cause but NoButton as the state, since no button is
    // down any more.
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }

  std::function<int(TOeffneLabel &)> start;
  std::function<int(TLabelAssi1 &)> seite1;
  std::function<int(TLabelAssi2 &)> seite2;
  std::function<int(TLabelAssi3 &)> seite3;
  std::function<int(TLabelAssi4 &)> seite4;
  std::function<int(TGetLabel &)> chooser;
  std::function<int(TAuswahlLabel &)> verwaltung;
  // How often the mask editor was opened; GoogleTest builds a new fixture for each test, so the
  // count starts at 0 each time.
  int editoren = 0;
};

// ---- start dialog and command -------------------------------------------------------------------

TEST_F(LabelAssiTest, StartDialogOffersOnlyANewLabelOnAnEmptyFile) {
  // One click for each case: whether the label file has a record, which text is clicked, and the
  // modal result it must give, 0 if the click does nothing.
  struct Fall {
    bool labels;
    platform::TLabel *TOeffneLabel::*text;
    int erwartet;
  };
  // The cases without labels must stay first: the file is filled at the first case with labels and
  // not emptied again.
  const Fall faelle[] = {
      {false, &TOeffneLabel::lAusdruck1, 0},
      {false, &TOeffneLabel::lBearbeiten2, 0},
      {false, &TOeffneLabel::lalle, 0},
      {false, &TOeffneLabel::Label3, mrLabelNeu},
      {true, &TOeffneLabel::lAusdruck2, mrLabelAusdruck},
      {true, &TOeffneLabel::lBearbeiten1, mrLabelBearbeiten},
      {true, &TOeffneLabel::lalle, mrLabelAlle},
  };
  for (const Fall &f : faelle) {
    if (f.labels && lb::Dateien.QVLABELS.F->RecordCount() == 0)
      add("G", "Eins");
    // A new dialog for each case, as FormCreate sets the buttons by whether there are labels, and
    // a result of the case before must not remain.
    TOeffneLabel w;
    w.FormCreate();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Label"));
    EXPECT_EQ(w.btnAusdruck->isEnabled(), f.labels);
    EXPECT_EQ(w.lBearbeiten2->isEnabled(), f.labels);
    EXPECT_EQ(w.lalle->isEnabled(), f.labels);
    EXPECT_TRUE(w.btnNeu->isEnabled());
    EXPECT_EQ(w.GroupBox1->title(), QString::fromUtf8("Etikett/Karte bearbeiten"));
    EXPECT_EQ(w.Label2->Caption(), QString::fromUtf8("ein neues Etikett/Karte  erstellen"));
    // A click on the text label, as the user makes it (a disabled label takes none).
    w.show();
    klick(w.*f.text);
    EXPECT_EQ(w.ModalResult(), f.erwartet) << platform::fromQString((w.*f.text)->Caption());
  }
  TOeffneLabel w;
  w.BitBtn1->click();
  EXPECT_EQ(help, std::vector<int>{HilfeLabelStart});
}

TEST_F(LabelAssiTest, CommandRestoresThePreviousLabelExceptForPrintAndAFinishedAssistant) {
  add("G", "Eins");
  add("G", "Zwei");
  // Makes the start dialog close with the given result, as if that entry had been clicked. The
  // result is captured by value because the function is used after this call has returned.
  const auto waehle = [this](int ergebnis) {
    start = [ergebnis](TOeffneLabel &w) {
      w.done(ergebnis);
      return w.ModalResult();
    };
  };
  // Takes the label whose node name begins with "Zwei"; rfind with position 0 compares at the
  // start only. The names need not match to the end, so a further label such as "Zweiter" would
  // match too.
  const auto zwei = [this](TGetLabel &w) {
    w.Labels->expandAll();
    QTreeWidgetItem *g = w.Labels->RootNode("G");
    for (int i = 0; i < g->childCount(); ++i)
      if (LabelKnotenName(LabelBaumText(g->child(i))).rfind("Zwei", 0) == 0)
        w.Labels->Select(g->child(i));
    w.btnendejq4->Click();
    return w.ModalResult();
  };

  // All functions: the list manager may leave any label current; the old one comes back.
  ReloadLabel("G", "Eins");
  waehle(mrLabelAlle);
  int verwaltet = 0;
  verwaltung = [&](TAuswahlLabel &w) {
    ++verwaltet;
    ReloadLabel("G", "Zwei");
    return w.ModalResult();
  };
  RunLabelBefehl();
  EXPECT_EQ(verwaltet, 1);
  EXPECT_EQ(akt().second, "Eins");

  // Edit: the chooser picks another label; afterwards the previous one is current again.
  waehle(mrLabelBearbeiten);
  chooser = zwei;
  RunLabelBefehl();
  EXPECT_EQ(akt().second, "Eins");

  // A cancelled assistant restores the label, a finished one leaves the new label current.
  waehle(mrLabelNeu);
  seite1 = [](TLabelAssi1 &w) {
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  RunLabelBefehl();
  EXPECT_EQ(akt().second, "Eins");
  // From here on the assistant runs through to its end. The e-mail kind is chosen on page 2
  // because a label or card would first need a format before Weiter is enabled.
  seite1 = [this](TLabelAssi1 &w) {
    tippe(w.eGruppe, "G");
    tippe(w.eName, "Neu");
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite2 = [](TLabelAssi2 &w) {
    w.btnRadioEMail->click();
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite3 = [](TLabelAssi3 &w) {
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite4 = [](TLabelAssi4 &w) {
    w.btnendejq4->Click();
    return w.ModalResult();
  };
  RunLabelBefehl();
  EXPECT_EQ(akt().second, "Neu");

  // Print: the choice stays current; a label without a logbook reads none.
  ReloadLabel("G", "Eins");
  waehle(mrLabelAusdruck);
  // The same choice as for editing above, yet here "Zwei" must remain current, since it is the
  // label to be printed.
  chooser = zwei;
  RunLabelBefehl();
  EXPECT_EQ(akt().second, "Zwei");
  EXPECT_TRUE(messages.empty());

  // Cancel does nothing.
  start = nullptr;
  RunLabelBefehl();
  EXPECT_EQ(akt().second, "Zwei");
}

// ---- the assistant ------------------------------------------------------------------------------

TEST_F(LabelAssiTest, AFullRunStoresTheNewAlignmentAndTheEMailText) {
  // Gives the label that is current before the run a logbook. Page 3 has to offer it, and the new
  // label must still not inherit it.
  add("Club", "Alt");
  ReloadLabel("Club", "Alt");
  lb::AktLabel->Logbuch.Datei = "C:\\logs\\alt.adi";
  lb::StoreAktLabel();
  std::vector<std::string> offeriert;
  seite1 = [&](TLabelAssi1 &w) {
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_FALSE(w.btnweiterjq4->isEnabled());
    EXPECT_TRUE(w.btnweiterjq3->isHidden());
    // A label node gives its group and empties the name.
    w.Labels->expandAll();
    // Puts something into the name, so that the check below can tell an emptied field from one
    // that was never filled.
    tippe(w.eName, "x");
    w.Labels->Select(w.Labels->RootNode("Club")->child(0));
    EXPECT_EQ(w.eGruppe->text(), QStringLiteral("Club"));
    EXPECT_TRUE(w.eName->text().isEmpty());
    EXPECT_FALSE(w.btnweiterjq4->isEnabled());
    w.eGruppe->clear();
    // The leading blank is part of the group's key and must survive to the stored record. A group
    // alone does not enable Weiter; the name is needed as well.
    tippe(w.eGruppe, " Funk");
    EXPECT_FALSE(w.btnweiterjq4->isEnabled());
    tippe(w.eName, "Mail");
    EXPECT_TRUE(w.btnweiterjq4->isEnabled());
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite2 = [](TLabelAssi2 &w) {
    EXPECT_TRUE(w.btnRadioEtikette->isChecked());
    EXPECT_FALSE(w.btnweiterjq4->isEnabled());
    EXPECT_TRUE(w.panelemail->isHidden());
    w.btnRadioEMail->click();
    EXPECT_FALSE(w.panelemail->isHidden());
    EXPECT_TRUE(w.btnZuordnen->isHidden());
    EXPECT_TRUE(w.remaileinbild->isChecked());
    // Chooses a kind other than the preset one, so the EMailArt checked at the end must come from
    // this click.
    w.remailtext->click();
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite3 = [&](TLabelAssi3 &w) {
    EXPECT_FALSE(w.Standalone());
    EXPECT_FALSE(w.btnAktiv->isHidden());
    EXPECT_EQ(w.lAktiv2->Caption(), QStringLiteral("C:\\logs\\alt.adi"));
    EXPECT_FALSE(w.btnjq4->isHidden());
    offeriert.push_back(platform::fromQString(w.lAktiv2->Caption()));
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite4 = [](TLabelAssi4 &w) {
    w.btnendejq4->Click();
    return w.ModalResult();
  };
  EXPECT_EQ(RunLabelAssistent(nullptr, assiVoll), platform::mrOk);
  EXPECT_EQ(offeriert.size(), 1u);
  // Reads the label back by its key, so the checks below see what was stored and not what the run
  // left in the buffer.
  ASSERT_TRUE(ReloadLabel(" Funk", "Mail")) << "the group keeps its leading blank";
  const lb::TLabelRec &r = *lb::AktLabel;
  EXPECT_EQ(r.NichtKompatibel, 255);
  // Whatever the label before had set, a label made by the full run starts with these options at
  // 0.
  for (uint8_t option :
       {r.Ausrichtung, r.Einzel, r.Querformat, r.BenutzerFormat, r.Einzel1, r.NichtAnzeigen,
        r.EineDruckdatei, r.EMailBildGroesse, r.EMailBildTyp, r.EMailBildQualitaet, r.EMailFeld,
        r.EMailNichtSpeichern, r.EMailNichtAbfragen, r.EMailOhneDialog})
    EXPECT_EQ(option, 0);
  EXPECT_EQ(r.EMailArt, lb::emNurText);
  EXPECT_TRUE(r.Logbuch.Datei.str().empty()) << "Weiter without a choice assigns no logbook";
  // Kept in a variable of its own, since r refers to the shared buffer.
  const int32_t textNr = r.TextNr;
  ASSERT_GT(textNr, 0);
  ASSERT_TRUE(lb::OpenQVLABELN());
  lb::DateiEintrag &n = lb::Dateien.QVLABELN;
  // Allows for the full record, so a text of any length the record can hold is read whole. The
  // text is then taken by its stored length and not up to a null character.
  n.F->SetVarReadLength(static_cast<uint16_t>(sizeof(lb::TLabelNotizRec)));
  n.F->SearchRecord(1, rs::LongToKey(textNr));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  const auto *text = n.rec<lb::TLabelNotizRec>();
  EXPECT_EQ(std::string(text->Text, static_cast<std::size_t>(text->Laenge)),
            GetEMailStandardText(lb::emNurText));
  lb::CloseQVLABELN();
}

TEST_F(LabelAssiTest, AnExistingNameIsRefusedAndTheEditorsSaveAsReturnsAfterPageOne) {
  add("G", "Eins");
  ReloadLabel("G", "Eins");
  // Values that differ from those of an empty label, so the copy made below can be recognised by
  // them.
  lb::AktLabel->Etikettenformat = "Avery     L7160";
  lb::AktLabel->Kartenformat = "";
  lb::AktLabel->EMailArt = lb::emZweiBilder;
  lb::StoreAktLabel();
  int zweiteSeiten = 0;
  seite2 = [&](TLabelAssi2 &w) {
    ++zweiteSeiten;
    return w.ModalResult();
  };
  // The first try meets the label that exists and leaves the page open with result 0; the second
  // gets a free name. The name field is cleared between them because tippe appends.
  seite1 = [this](TLabelAssi1 &w) {
    tippe(w.eGruppe, "G");
    tippe(w.eName, "Eins");
    w.btnweiterjq4->Click();
    EXPECT_EQ(messages, std::vector<std::string>{"Label bereits vorhanden!"});
    EXPECT_EQ(w.ModalResult(), 0) << "the page stays open";
    w.eName->clear();
    tippe(w.eName, "Kopie");
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  EXPECT_EQ(RunLabelAssistent(nullptr, assiSpeichernUnter), platform::mrOk);
  // Saving under another name needs only page 1: the new label takes its format and e-mail kind
  // from the current one, and page 2 never opens.
  EXPECT_EQ(zweiteSeiten, 0);
  EXPECT_EQ(akt(), std::make_pair(std::string("G"), std::string("Kopie")));
  EXPECT_EQ(lb::AktLabel->Etikettenformat.str(), "Avery     L7160");
  EXPECT_EQ(lb::AktLabel->EMailArt, lb::emZweiBilder);
  EXPECT_EQ(lb::AktLabel->NichtKompatibel, 255);
}

TEST_F(LabelAssiTest, CancelTakesAwayEveryRecordAndTextOfTheRunAlsoAfterASecondPass) {
  add("G", "Eins");
  seite1 = [this](TLabelAssi1 &w) {
    tippe(w.eGruppe, "G");
    tippe(w.eName, "Erst");
    w.btnweiterjq4->Click(); // page 2 goes back
    // Page 2 has gone back and the label "Erst" is already in the file: page 1 stores it before it
    // opens page 2.
    EXPECT_EQ(saetze(), (std::vector<std::string>{"G/Eins/0", "G/Erst/0"}));
    w.eName->clear();
    tippe(w.eName, "Zweit");
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  int paesse = 0;
  seite2 = [&](TLabelAssi2 &w) {
    // The first pass goes back to page 1, the second goes on, so the run has made two labels by
    // the time it is cancelled.
    if (++paesse == 1) {
      w.btnzurueckjq4->Click();
      return w.ModalResult();
    }
    w.btnRadioEMail->click();
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite3 = [](TLabelAssi3 &w) {
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite4 = [this](TLabelAssi4 &w) {
    // The editor stored the design in three records.
    add("G", "Zweit", 1);
    // Sequence 0 is the label itself, 1 and 2 carry on its design. Cancelling has to remove all
    // three, not just the record the assistant added.
    add("G", "Zweit", 2);
    EXPECT_EQ(saetze(),
              (std::vector<std::string>{"G/Eins/0", "G/Zweit/0", "G/Zweit/1", "G/Zweit/2"}))
        << "the first pass's label went when the second was added";
    EXPECT_EQ(textSaetze(), 1);
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  EXPECT_EQ(RunLabelAssistent(nullptr, assiVoll), platform::mrCancel);
  EXPECT_EQ(paesse, 2);
  // Only the label from before the run is left, and the e-mail text that was there on page 4 is
  // gone too.
  EXPECT_EQ(saetze(), std::vector<std::string>{"G/Eins/0"});
  EXPECT_EQ(textSaetze(), 0);
}

// The editor opened from page 4 belongs to the main window; when it closes, the window system
// brings the first page forward (as the editor's hook does here). Page 4 comes back in front.
TEST_F(LabelAssiTest, AfterTheEditorPageFourIsInFront) {
  // Stays valid while the later pages and the editor are open, because they all run inside the
  // click on Weiter of this page.
  TLabelAssi1 *erste = nullptr;
  seite1 = [&](TLabelAssi1 &w) {
    erste = &w;
    w.show();
    tippe(w.eGruppe, "G");
    tippe(w.eName, "Vorn");
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite2 = [](TLabelAssi2 &w) {
    w.btnRadioEMail->click();
    w.remaileinbild->setChecked(true);
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite3 = [](TLabelAssi3 &w) {
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  bool vorn = false;
  seite4 = [&](TLabelAssi4 &w) {
    w.show();
    w.activateWindow();
    // Lets the window system carry out the activation first; without it the check after the editor
    // could look at a state that is not settled yet.
    QApplication::processEvents();
    w.SpeedButton1->click();
    QApplication::processEvents();
    vorn = QApplication::activeWindow() == &w;
    w.hide();
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  // Puts a second hook in front of the fixture's. The old one is copied into the lambda before the
  // assignment replaces it; taken by reference, it would be this hook and call itself without end.
  platform::guiHooks().modal = [&, vorher = platform::guiHooks().modal](QDialog &window) {
    if (dynamic_cast<editor::TMaskenEditorqv4 *>(&window) != nullptr && erste != nullptr) {
      // This branch does not reach the fixture's hook, so it has to count the editor itself.
      ++editoren;
      erste->activateWindow();
      QApplication::processEvents();
      return 2;
    }
    // The editor the assistant opens first offers a template: none is taken.
    if (dynamic_cast<editor::TGetVorlage *>(&window) != nullptr)
      return 2;
    return vorher(window);
  };
  RunLabelAssistent(nullptr, assiVoll);
  EXPECT_EQ(editoren, 1);
  EXPECT_TRUE(vorn);
}

TEST_F(LabelAssiTest, ChoosingAFormatEnablesWeiterWhichSwitchingKindKeeps) {
  storeSheets({{"Avery", "L7160"}}, {});
  sheetDriver = [](TEtikettenWin &w) {
    clickNode(*w.eMarken, "Avery", "L7160");
    w.btnendejq4->Click();
    return w.ModalResult();
  };
  std::optional<std::string> blatt;
  seite1 = [this](TLabelAssi1 &w) {
    tippe(w.eGruppe, "G");
    tippe(w.eName, "Blatt");
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite2 = [&](TLabelAssi2 &w) {
    w.btnZuordnen->click();
    EXPECT_EQ(w.lEtikette->Caption(), QStringLiteral("Avery     L7160               "));
    EXPECT_TRUE(w.btnweiterjq4->isEnabled());
    // Once a sheet is assigned, the button for assigning is off while Weiter is on.
    EXPECT_FALSE(w.btnZuordnen->isEnabled());
    w.btnRadioKarte->click();
    // Changing to a card drops the sheet from the display, but Weiter stays enabled although no
    // card has been chosen.
    EXPECT_TRUE(w.lEtikette->Caption().isEmpty());
    EXPECT_TRUE(w.btnweiterjq4->isEnabled());
    w.btnRadioEtikette->click();
    // QAbstractButton::click does nothing on a disabled button, so enabling it here makes sure the
    // second choice takes place.
    w.btnZuordnen->setEnabled(true);
    w.btnZuordnen->click();
    w.btnweiterjq4->Click();
    // Read after the click on Weiter has returned, so this is the format page 2 has put into the
    // current label.
    blatt = lb::AktLabel->Etikettenformat.str();
    return w.ModalResult();
  };
  seite3 = [](TLabelAssi3 &w) {
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  EXPECT_EQ(RunLabelAssistent(nullptr, assiNeuAusEditor), platform::mrOk)
      << "from the editor the run ends after page 2";
  EXPECT_EQ(blatt, std::optional<std::string>("Avery     L7160               "));
  EXPECT_EQ(akt().second, "Blatt");
}

TEST_F(LabelAssiTest, PageThreeAloneOffersTheActiveLogbookOnlyWhenItHasAFile) {
  add("G", "Eins");
  ReloadLabel("G", "Eins");
  // The empty definition names no logbook file, so the active logbook must not be offered.
  lb::TLogbuchDefRec def{};
  seite3 = [](TLabelAssi3 &w) {
    EXPECT_TRUE(w.Standalone());
    EXPECT_TRUE(w.btnAktiv->isHidden());
    EXPECT_TRUE(w.lAktiv1->isHidden());
    EXPECT_FALSE(w.btnweiterjq3->isEnabled());
    w.btnzurueckjq4->Click();
    return w.ModalResult();
  };
  EXPECT_EQ(ShowLabelAssi3(nullptr, false, def), mrZurueck);

  def.Datei = "/home/dl1abc/log.adi";
  // Not 0, so the check at the end shows that the kind is taken over along with the file name.
  def.Art = 4;
  seite3 = [](TLabelAssi3 &w) {
    EXPECT_FALSE(w.btnAktiv->isHidden());
    // Taking the active logbook ends the page with mrOk by itself; no click on Weiter is needed.
    w.btnAktiv->click();
    return w.ModalResult();
  };
  EXPECT_EQ(ShowLabelAssi3(nullptr, false, def), platform::mrOk);
  // Loads the label again, so the logbook is checked as stored in the file and not as left in the
  // buffer.
  ReloadLabel("G", "Eins");
  EXPECT_EQ(lb::AktLabel->Logbuch.Datei.str(), "/home/dl1abc/log.adi");
  EXPECT_EQ(lb::AktLabel->Logbuch.Art, 4);
}

TEST_F(LabelAssiTest, Pictures) {
  add("Club", "DARC-Etikett");
  add("Privat", "Gruss");
  ReloadLabel("Club", "DARC-Etikett");
  lb::AktLabel->Logbuch.Datei = "/home/dl1abc/logbuch.adi";
  lb::StoreAktLabel();
  // Checks the captions and saves the picture. QWidget::grab also renders a window that is not
  // shown, so the pages need no show.
  const auto foto = [](QWidget &w, const char *name) {
    EXPECT_EQ(quivel::test::CaptionFaults(&w), std::vector<std::string>{}) << name;
    const QImage bild = w.grab().toImage();
    EXPECT_TRUE(bild.save(QString::fromStdString(test::testOutputDir() + "/" + name)));
  };
  {
    TOeffneLabel w;
    w.FormCreate();
    foto(w, "labelstart.png");
  }
  seite1 = [&](TLabelAssi1 &w) {
    w.Labels->expandAll();
    tippe(w.eGruppe, "Club");
    tippe(w.eName, "Neues Label");
    foto(w, "labelassi1.png");
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite2 = [&](TLabelAssi2 &w) {
    w.btnRadioEMail->click();
    foto(w, "labelassi2.png");
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite3 = [&](TLabelAssi3 &w) {
    foto(w, "labelassi3.png");
    w.btnweiterjq4->Click();
    return w.ModalResult();
  };
  seite4 = [&](TLabelAssi4 &w) {
    foto(w, "labelassi4.png");
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  // Page 4 cancels after its picture, so the run must end with mrCancel although all four pages
  // were passed.
  EXPECT_EQ(RunLabelAssistent(nullptr, assiVoll), platform::mrCancel);
}

} // namespace
} // namespace quivel::output::testing
