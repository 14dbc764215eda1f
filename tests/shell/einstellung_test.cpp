// The options dialog driven headless: OK stores the fields cut to their lengths, the alignment
// buttons, the 90-degree turn, leaving without saving, the sibling program's file check.

#include "controls/dialoghelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/setupvalues.h"
#include "output/printsettings.h"
#include "platform/gui/colors.h"
#include "platform/gui/keys.h"
#include "platform/gui/modalresult.h"
#include "shapes/printoffset.h"
#include "shell/einstellung.h"
#include "shell_fixture.h"
#include "support/captions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>

namespace quivel::shell::testing {
namespace {

// Drives the options dialog without a visible window and checks what it shows, what it stores and
// which program-wide settings change with it. A test adjusts the shared record, calls load() to
// store it and load it as the current settings, and only then builds a TFormEinstellung, which
// fills its fields from them. Clicks and key events are handled synchronously, so ModalResult and
// stored() can be read on the next line. Nested windows are answered through the gui and
// file-choice hooks instead of a user.
class EinstellungTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    startIn(tmp.path() + "/daten");
    ASSERT_TRUE(lb::OpenQVLABELS());
    addLabel("QSL", "Standard");
    // Zeroing gives each field a test does not set a known value, so Ausrichtung starts at 0 and
    // no turn is on. The cast to void pointer tells the compiler that overwriting a class object
    // bytewise is intended.
    std::memset(static_cast<void *>(&record), 0, sizeof record);
    record.LetztesLabel = "QSL       Standard";
    record.Rufzeichen = "DL0QV";
    record.Name = "Clubstation";
    record.VersatzH = 3;
    record.MeHGFarbe = 0x00ABCDEF;
  }
  // Stores the record and loads it, as the program has done before the dialog opens.
  void load() {
    storeSetup(record);
    LoadSetup();
  }
  // Copies the stored bytes straight over a record, so the stored form must have exactly the size
  // and layout of TSetupRec in memory.
  lb::TSetupRec stored() {
    lb::TSetupRec s;
    const std::string bytes = storedSetup();
    EXPECT_EQ(bytes.size(), sizeof s);
    std::memcpy(static_cast<void *>(&s), bytes.data(), sizeof s);
    return s;
  }

  lb::TSetupRec record;
};

TEST_F(EinstellungTest, OkStoresTheFieldsCutToTheirLengths) {
  load();
  TFormEinstellung dialog;
  EXPECT_EQ(dialog.erufzeichen->text(), QStringLiteral("DL0QV"));
  EXPECT_TRUE(dialog.erufzeichen->isEnabled());
  EXPECT_EQ(dialog.eVersatzh->text().trimmed(), QStringLiteral("3"));
  EXPECT_EQ(dialog.PmeHGFarbe->Color(), 0x00ABCDEFu);
  EXPECT_EQ(dialog.lZentrella->Caption(), QStringLiteral("keine Angabe"));
  EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.taballgemein);

  // The call sign is upper-cased as well as cut: the 19 characters typed end as the 14 of
  // "DK9ZZ/P-MOBILE". The other texts likewise exceed their fields, for example 60 characters for
  // a name that keeps 50.
  dialog.erufzeichen->setText(QStringLiteral("dk9zz/p-mobile-long"));
  dialog.eName->setText(QString(60, QLatin1Char('n')));
  dialog.eLocator->setText(QStringLiteral("JO31ABCD"));
  dialog.eInternet->setText(QString(120, QLatin1Char('w')));
  dialog.eStation[2]->setText(QString(30, QLatin1Char('s')));
  dialog.eVersatzh->setText(QStringLiteral("-5"));
  dialog.eVersatzv->setText(QStringLiteral("12"));
  dialog.btnendejq4->Click();
  EXPECT_EQ(dialog.ModalResult(), platform::mrOk);

  const lb::TSetupRec s = stored();
  EXPECT_EQ(s.Rufzeichen.str(), "DK9ZZ/P-MOBILE");
  EXPECT_EQ(s.Name.str(), std::string(50, 'n'));
  EXPECT_EQ(s.Locator.str(), "JO31AB");
  EXPECT_EQ(s.Internet.str(), std::string(100, 'w'));
  EXPECT_EQ(s.Station[2].str(), std::string(25, 's'));
  // The unary plus makes a plain value of the field and promotes a type narrower than int, so a
  // failure prints a number and not a character.
  EXPECT_EQ(+s.VersatzH, -5);
  EXPECT_EQ(+s.VersatzV, 12);
  // OK must also refresh the values the running program uses, not only the stored record.
  EXPECT_EQ(shapes::DruckVersatzH, -5);
  EXPECT_EQ(EigenesRufzeichen, "DK9ZZ/P-MOBILE") << "the settings are loaded anew";
  // The label name comes back padded with blanks: 10 characters for "QSL" and 20 for "Standard",
  // 30 in all.
  EXPECT_EQ(s.LetztesLabel.str(), "QSL       Standard            ");
}

// A settings record without an editor colour (0) shows the editor's own colour, not black,
// and OK leaves it 0; a colour chosen there is stored.
TEST_F(EinstellungTest, TheEditorColourSwatchShowsTheDefaultColour) {
  record.MeHGFarbe = 0;
  load();
  {
    TFormEinstellung dialog;
    EXPECT_EQ(dialog.PmeHGFarbe->Color(), StandardFarbeMaskeneditor);
    // Reads the middle pixel of the rendered swatch, because Color() could be right while the
    // painting still showed black.
    const QImage bild = dialog.PmeHGFarbe->grab().toImage();
    EXPECT_EQ(bild.pixelColor(bild.width() / 2, bild.height() / 2),
              platform::toQColor(StandardFarbeMaskeneditor));
    dialog.btnendejq4->Click();
  }
  EXPECT_EQ(stored().MeHGFarbe, 0);
  // No load() is needed here, since OK in the first dialog has already loaded the settings anew.
  TFormEinstellung dialog;
  dialog.PmeHGFarbe->setColor(0x00123456);
  dialog.btnendejq4->Click();
  EXPECT_EQ(stored().MeHGFarbe, 0x00123456);
}

TEST_F(EinstellungTest, StoredAlignmentChecksItsButtons) {
  // The low hex digit is the horizontal choice and the high one the vertical: 0x12 is right (2)
  // and vertically centred (1). The choices made below, horizontally centred (1) and bottom (2),
  // give 0x21.
  record.Ausrichtung = 0x12;
  load();
  TFormEinstellung dialog;
  EXPECT_TRUE(dialog.eAusrRechts->isChecked());
  EXPECT_TRUE(dialog.eAusrVZentriert->isChecked());
  EXPECT_FALSE(dialog.eAusrLinks->isChecked());
  EXPECT_FALSE(dialog.eAusrOben->isChecked());
  EXPECT_TRUE(dialog.eAusrRechts->isEnabled());
  // Left, centre and right exclude one another, as do top, middle and bottom, but the two groups
  // must stay independent or the second call would undo the first.
  dialog.eAusrHZentriert->setChecked(true);
  dialog.eAusrUnten->setChecked(true);
  dialog.btnendejq4->Click();
  EXPECT_EQ(+stored().Ausrichtung, 0x21);
}

TEST_F(EinstellungTest, TurningForcesRightAlignedAndDisablesTheSix) {
  record.Ausrichtung = 0x11;
  load();
  TFormEinstellung dialog;
  // click() acts as a user would and emits clicked, which setChecked() does not.
  dialog.e90grad->click();
  for (QRadioButton *r : {dialog.eAusrLinks, dialog.eAusrHZentriert, dialog.eAusrRechts,
                          dialog.eAusrOben, dialog.eAusrVZentriert, dialog.eAusrUnten})
    EXPECT_FALSE(r->isEnabled());
  dialog.btnendejq4->Click();
  // Both digits change: 0x11 becomes 0x02, so the horizontal centring turns into right-aligned and
  // the vertical digit falls back to 0.
  EXPECT_EQ(+stored().Ausrichtung, 2);
  EXPECT_EQ(+stored().Drehen90, 0xFF);
  EXPECT_TRUE(output::Druck90Grad);

  // Opened again with the turn on: the buttons stay disabled.
  TFormEinstellung again;
  EXPECT_TRUE(again.e90grad->isChecked());
  EXPECT_FALSE(again.eAusrUnten->isEnabled());
  // Switching the turn off enables the six again and selects left; neither the forced right nor
  // the earlier 0x11 is kept.
  again.e90grad->click();
  EXPECT_TRUE(again.eAusrLinks->isChecked());
  EXPECT_TRUE(again.eAusrUnten->isEnabled());
}

TEST_F(EinstellungTest, LeavingWithoutSavingStoresNothing) {
  load();
  // Saves once through the program itself, so the snapshot holds the bytes as SaveSetup writes
  // them and not the raw record from load().
  SaveSetup();
  const std::string before = storedSetup();
  {
    TFormEinstellung dialog;
    dialog.eName->setText(QStringLiteral("Anders"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &esc); // "Setup speichern?" answered no
    EXPECT_EQ(dialog.ModalResult(), platform::mrCancel);
  }
  // Comparing the whole list shows that Esc after a change asked exactly one question.
  EXPECT_EQ(modalWindows, std::vector<std::string>{"quivel::controls::Tjaneinfrage"});
  {
    TFormEinstellung dialog;
    // The standard colours reach the swatches at once but must not reach the stored record when
    // the dialog is then cancelled.
    dialog.btnstandard->Click();
    EXPECT_EQ(dialog.FHGPanel->Color(), StandardFarbeHG);
    EXPECT_EQ(dialog.PmeHGFarbe->Color(), StandardFarbeMaskeneditor);
    dialog.btnabbruchjq4->Click();
    EXPECT_EQ(dialog.ModalResult(), platform::mrCancel);
  }
  EXPECT_EQ(storedSetup(), before);

  // Esc answered yes saves.
  platform::guiHooks().modal = [](QDialog &) { return platform::mrYes; };
  TFormEinstellung dialog;
  dialog.eName->setText(QStringLiteral("Anders"));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&dialog, &esc);
  EXPECT_EQ(dialog.ModalResult(), platform::mrOk);
  EXPECT_EQ(stored().Name.str(), "Anders");
}

TEST_F(EinstellungTest, SiblingProgramMustBeItsExecutable) {
  load();
  // The file hook captures this string by reference, so assigning it later changes what the next
  // click on btnZentrella "chooses".
  std::string chosen = "/opt/andere/Programm.exe";
  controls::dialogHooks().chooseFile = [&](QWidget *, const controls::FileRequest &request,
                                           std::string &file) {
    EXPECT_EQ(request.title, "Wo befindet sich die Zentrella 4 - Anwendung ?");
    file = chosen;
    return true;
  };
  std::vector<QString> errors;
  platform::guiHooks().modal = [&](QDialog &window) {
    // The cast gives null for other kinds of dialog, so only message windows add their text to
    // errors.
    if (auto *m = qobject_cast<controls::TMessageWindow *>(&window))
      errors.push_back(m->Label2->Caption());
    return 1;
  };
  TFormEinstellung dialog;
  dialog.btnZentrella->Click();
  EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Datei ZENTRELLA4.EXE nicht gefunden!")});
  EXPECT_EQ(dialog.lZentrella->Caption(), QStringLiteral("keine Angabe"));
  EXPECT_EQ(lb::ZentrellaVerzeichnis, "");

  // The spelling differs in case from the ZENTRELLA4.EXE of the message and is still accepted;
  // only the directory is kept, without a trailing slash.
  chosen = "/opt/zentrella/Zentrella4.exe";
  // A stale, non-empty path is set first so that its clearing can be seen.
  lb::ZentrellaDatenPfad = "/alt/";
  dialog.btnZentrella->Click();
  EXPECT_EQ(dialog.lZentrella->Caption(), QStringLiteral("/opt/zentrella"));
  EXPECT_EQ(lb::ZentrellaVerzeichnis, "/opt/zentrella");
  EXPECT_EQ(lb::ZentrellaDatenPfad, "") << "the sibling data directory is looked up again";
  dialog.btnendejq4->Click();
  // The program-wide directory changed with the choice itself, before OK; the stored record is
  // checked after OK.
  EXPECT_EQ(stored().ZentrellaVerzeichnis.str(), "/opt/zentrella");
}

TEST_F(EinstellungTest, PagesPicture) {
  load();
  TFormEinstellung dialog;
  // One sheet takes the three pages below one another, hence three times the dialog's height.
  QImage sheet(dialog.width(), dialog.height() * 3, QImage::Format_RGB888);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  int y = 0;
  for (platform::TPanel *menu :
       {dialog.panelMenueAllgemein, dialog.panelMenuePolitisch, dialog.panelMenuePhysisch}) {
    dialog.MenuePanelClick(menu);
    // A menu panel and its page are tied by an equal Tag, so a new page needs the same value on
    // both.
    EXPECT_EQ(platform::Tag(dialog.PageControl1->currentWidget()), platform::Tag(menu));
    EXPECT_EQ(quivel::test::CaptionFaults(&dialog), std::vector<std::string>{});
    p.drawImage(0, y, dialog.grab().toImage());
    y += dialog.height();
  }
  // The painter must let go of the image before it is saved.
  p.end();
  EXPECT_TRUE(sheet.save(QString::fromStdString(test::testOutputDir() + "/einstellung.png")));
  // Down steps to the next page by tag, wrapping round.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // The loop ended on the page of panelMenuePhysisch, the last one, so a single Down has to wrap
  // to the first.
  QCoreApplication::sendEvent(&dialog, &down);
  EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.taballgemein);
}

} // namespace
} // namespace quivel::shell::testing
