// The CD label panel driven through its controls: typing a name, storing new, copied and
// renamed labels, choosing a sheet, deleting, the disc outlines and the print buttons.

#include "../shell/einstellungszeile.h"
#include "cd_fixture.h"
#include "cdedition/cdhooks.h"
#include "cdedition/etikettenwincd.h"
#include "controls/registry.h"
#include "editor/labelstore.h"
#include "logbook/datadir.h"
#include "output/formatwin_fixture.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/printer.h"
#include "shapes/qxlabel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace quivel::cdedition::testing {
namespace {

class CDPanelTest : public CDTest {
protected:
  // Two labels on a "Standard-CD" sheet, "Alpha" with a continuation record.
  void startWithLabels() {
    startWith([] {
      // A test may start the window more than once: the files start empty each time.
      lb::Dateien.QVLABELS.F->DeleteFileBlock();
      lb::Dateien.KEVA1EE1.F->DeleteFileBlock();
      addFormat("Standard-CD", 0, 11.8, 11.8, 1.5);
      addLabel("CD-Label", "Alpha", 0, EigenesFormat("Standard-CD"), 1);
      // Its last record holds a stream too: one emptied to nothing reads as a lost one.
      addLabel("CD-Label", "Alpha", 1, EigenesFormat("Standard-CD"), 1);
      addLabel("CD-Label", "Beta", 0, EigenesFormat("Standard-CD"));
      addLabel("CD-Label", "Gamma", 0, EigenesFormat("Standard-CD"));
    });
    ASSERT_FALSE(window->Closed());
  }

  // Types the characters as key presses into the name field.
  void tippe(const QString &text) {
    window->eName2->setFocus();
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
      QApplication::sendEvent(window->eName2, &press);
      QKeyEvent release(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
      QApplication::sendEvent(window->eName2, &release);
    }
  }

  void setName(const QString &text) {
    window->eName2->clear();
    tippe(text);
  }

  std::vector<LabelZeile> labelSaetze(const std::string &name) {
    std::vector<LabelZeile> rows;
    for (const LabelZeile &z : alleSaetze())
      if (z.name == name)
        rows.push_back(z);
    return rows;
  }
};

TEST_F(CDPanelTest, TheFirstTypedCharacterDoesNotYetCompleteTheInput) {
  startWithLabels();
  window->btnNeuClick();
  EXPECT_TRUE(window->CDNeu);
  EXPECT_EQ(window->eName2->text(), QString::fromUtf8("hier Name f\u00FCr das Label eingeben ..."));
  EXPECT_TRUE(window->eName2->hasSelectedText());
  // A sheet is chosen, the name field is empty.
  window->CDEtikettenformat = EigenesFormat("Standard-CD");
  window->eName2->clear();
  tippe("X");
  EXPECT_EQ(window->eName2->text(), QStringLiteral("X"));
  EXPECT_FALSE(window->btnUebernahme->isEnabled()); // the check saw the empty field
  tippe("Y");
  EXPECT_TRUE(window->btnUebernahme->isEnabled());
  EXPECT_TRUE(window->btnAbbruch->isEnabled());
  // At most 20 characters are typed.
  setName("12345678901234567890ABC");
  EXPECT_EQ(window->eName2->text(), QStringLiteral("12345678901234567890"));
}

TEST_F(CDPanelTest, ThePromptStoresNothing) {
  startWithLabels();
  const auto vorher = alleSaetze();
  window->btnNeuClick();
  window->CDEtikettenformat = EigenesFormat("Standard-CD");
  window->lEtikette->setCaption(platform::toQString(window->CDEtikettenformat));
  window->btnUebernahmeClick();
  EXPECT_EQ(alleSaetze(), vorher);
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(window->CDNeu); // the input stays open
}

TEST_F(CDPanelTest, ASheetChoiceCompletingANewLabelStoresIt) {
  startWithLabels();
  klickeLabel("CD-Label", "Beta");
  window->btnNeuClick();
  setName("Neu1");
  EXPECT_FALSE(window->btnUebernahme->isEnabled()); // no sheet yet
  chooseSheet = EigenesFormat("Standard-CD");
  window->btnEtikette->click();
  EXPECT_EQ(chooserRuns, 1);
  const auto neu = labelSaetze("Neu1");
  ASSERT_EQ(neu.size(), 1u);
  EXPECT_EQ(neu[0], (LabelZeile{"CD-Label", "Neu1", 0, rs::TrimStr(chooseSheet)}));
  EXPECT_FALSE(window->CDNeu);
  EXPECT_FALSE(window->CDBearbeitung);
  EXPECT_EQ(selected(), "CD-Label/Neu1");
  EXPECT_FALSE(window->btnUebernahme->isEnabled());
  EXPECT_TRUE(window->btnLoeschen->isEnabled());
}

// A new CD label starts with the recommended sheet alignment, and the editor opened on it
// offers no QSL template (they do not fit a disc).
TEST_F(CDPanelTest, ANewLabelIsAlignedAsRecommendedAndOfferedNoTemplate) {
  startWithLabels();
  klickeLabel("CD-Label", "Beta");
  window->btnNeuClick();
  setName("Neu2");
  chooseSheet = EigenesFormat("Standard-CD");
  window->btnEtikette->click();
  ASSERT_EQ(labelSaetze("Neu2").size(), 1u);
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  e.F->SearchRecord(1, lb::MakeLabelKey("CD-Label", "Neu2", 0));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  EXPECT_EQ(e.rec<lb::TLabelRec>()->NichtKompatibel, 255);

  // The editor runs as the program runs it.
  shell::hauptWinHooks().runWindow = nullptr;
  modalWindows.clear();
  window->btnBearbeiten->click();
  EXPECT_EQ(modalWindows, std::vector<std::string>{"quivel::editor::TMaskenEditorqv4"});
}

// The CD formats the program ships are discs: the sheet-format window draws them round.
TEST_F(CDPanelTest, TheShippedCDFormatsDrawAsDiscs) {
  start();
  TEtikettenWinCD w;
  w.FormCreate();
  w.PrepareForModeCD(true, {});
  for (const char *name : {"CD 1 pro Blatt", "CD 2 pro Blatt", "Mini-CD 8cm"}) {
    SCOPED_TRACE(name);
    output::testing::clickNode(*w.eMarken, "CD", name);
    EXPECT_LE(w.eFormatBlatt->currentIndex(), 1) << "a disc kind";
    const QImage bild = w.BlattBoxBild();
    ASSERT_FALSE(bild.isNull());
    const double s = w.BlattBox->width() / 21.0;
    double links = 0, oben = 0, breite = 0;
    w.eLinkerRand->GetValue(links);
    w.eObererRand->GetValue(oben);
    w.eBreite->GetValue(breite);
    const QRgb weiss = platform::toQColor(platform::clWhite).rgb();
    // Just inside the label box's corner the sheet shows; on the disc's rim the label.
    const QPoint ecke(static_cast<int>((links + 0.4) * s) + 1, static_cast<int>((oben + 0.4) * s));
    EXPECT_NE(bild.pixel(ecke), weiss);
    const QPoint rand(static_cast<int>((links + breite / 2) * s),
                      static_cast<int>((oben + 0.4) * s));
    EXPECT_EQ(bild.pixel(rand), weiss);
    if (std::string(name) == "CD 2 pro Blatt")
      bild.save(QString::fromStdString(test::testOutputDir() + "/cd_seed_formate.png"));
  }
}

TEST_F(CDPanelTest, ASheetChoiceBeforeTheNameKeepsTheNewInputOpen) {
  startWithLabels();
  window->btnNeuClick();
  chooseSheet = EigenesFormat("Standard-CD");
  window->btnEtikette->click();
  EXPECT_TRUE(window->CDNeu);
  EXPECT_TRUE(window->CDBearbeitung);
  setName("Spaeter");
  window->btnUebernahme->click();
  const auto neu = labelSaetze("Spaeter");
  ASSERT_EQ(neu.size(), 1u);
  EXPECT_EQ(neu[0].folge, 0);
}

TEST_F(CDPanelTest, RenameWithNeinRenamesEveryRecordAndJaCopiesThem) {
  struct Case {
    bool ja;
    std::vector<std::string> names; // the labels afterwards
  };
  for (const Case &c :
       {Case{false, {"Beta", "Gamma", "Omega"}}, Case{true, {"Alpha", "Beta", "Gamma", "Omega"}}}) {
    SCOPED_TRACE(c.ja);
    startWithLabels();
    klickeLabel("CD-Label", "Alpha");
    window->btnAendern->click();
    EXPECT_TRUE(window->CDAendern);
    setName("Omega");
    answers = {c.ja};
    window->btnUebernahme->click();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Omega als neues Etikettenblatt speichern?");
    std::vector<std::string> names;
    for (const LabelZeile &z : alleSaetze())
      if (z.folge == 0)
        names.push_back(z.name);
    EXPECT_EQ(names, c.names);
    // The design's continuation record goes with it in both cases.
    EXPECT_EQ(labelSaetze("Omega").size(), 2u);
    EXPECT_EQ(labelSaetze("Alpha").size(), c.ja ? 2u : 0u);
    EXPECT_EQ(selected(), "CD-Label/Omega");
    EXPECT_FALSE(window->CDBearbeitung);
    window.reset();
    texts.clear();
  }
}

TEST_F(CDPanelTest, StoringOntoAnExistingLabelSaysSoAndChangesNothing) {
  struct Case {
    const char *what;
    std::function<void(THauptWinCD &)> begin;
    std::vector<bool> answers;
  };
  const Case cases[] = {
      {"copy", [](THauptWinCD &w) { w.btnKopieren->click(); }, {}},
      {"rename", [](THauptWinCD &w) { w.btnAendern->click(); }, {false}},
      {"rename as new", [](THauptWinCD &w) { w.btnAendern->click(); }, {true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    startWithLabels();
    const auto vorher = alleSaetze();
    klickeLabel("CD-Label", "Alpha");
    c.begin(*window);
    setName("Gamma");
    answers = {c.answers.begin(), c.answers.end()};
    window->btnUebernahmeClick();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Label bereits vorhanden!");
    EXPECT_EQ(alleSaetze(), vorher);
    EXPECT_TRUE(window->CDBearbeitung); // the input stays as it was
    EXPECT_EQ(window->eName2->text(), QStringLiteral("Gamma"));
    window.reset();
    texts.clear();
  }
}

TEST_F(CDPanelTest, CopyTakesEveryRecordAndTheShownSheet) {
  startWithLabels();
  klickeLabel("CD-Label", "Alpha");
  window->btnKopieren->click();
  EXPECT_TRUE(window->CDKopieren);
  EXPECT_EQ(window->CDEtikettenformat, EigenesFormat("Standard-CD")); // kept for the copy
  setName("Kopie");
  window->btnUebernahme->click();
  const auto kopie = labelSaetze("Kopie");
  ASSERT_EQ(kopie.size(), 2u);
  EXPECT_EQ(kopie[1].folge, 1);
  EXPECT_EQ(labelSaetze("Alpha").size(), 2u);
  EXPECT_FALSE(window->CDKopieren);
  EXPECT_EQ(selected(), "CD-Label/Kopie");
}

TEST_F(CDPanelTest, DeleteRemovesEveryRecordAndSelectsTheFollower) {
  startWithLabels();
  klickeLabel("CD-Label", "Alpha");
  window->btnLoeschen->click();
  EXPECT_TRUE(texts.empty()); // no question
  EXPECT_TRUE(labelSaetze("Alpha").empty());
  EXPECT_EQ(selected(), "CD-Label/Beta");
  EXPECT_EQ(baum(), (std::vector<std::string>{"CD-Label/Beta", "CD-Label/Gamma"}));
}

TEST_F(CDPanelTest, AbbruchShowsTheStoredLabelAgain) {
  startWithLabels();
  klickeLabel("CD-Label", "Beta");
  window->btnAendern->click();
  setName("Anders");
  window->btnAbbruch->click();
  EXPECT_FALSE(window->CDBearbeitung);
  EXPECT_EQ(window->eName2->text(), QStringLiteral("Beta"));
  EXPECT_TRUE(window->btnNeu->isEnabled());
  EXPECT_FALSE(window->btnUebernahme->isEnabled());
  EXPECT_TRUE(labelSaetze("Anders").empty());
}

TEST_F(CDPanelTest, ATreeClickOffersToStoreThePendingInput) {
  startWithLabels();
  klickeLabel("CD-Label", "Beta");
  window->btnAendern->click();
  setName("Beta2");
  answers = {true, false}; // store: yes; as a new label: no
  klickeLabel("CD-Label", "Gamma");
  ASSERT_GE(texts.size(), 1u);
  EXPECT_EQ(texts[0], "\xC4nderungen speichern?");
  EXPECT_EQ(labelSaetze("Beta2").size(), 1u);
  EXPECT_TRUE(labelSaetze("Beta").empty());
  // The stored label is shown, as after every store.
  EXPECT_EQ(selected(), "CD-Label/Beta2");
  EXPECT_EQ(window->eName2->text(), QStringLiteral("Beta2"));
  EXPECT_FALSE(window->CDBearbeitung);
}

TEST_F(CDPanelTest, AGroupNodeShowsNoLabel) {
  startWithLabels();
  window->Labels2->setCurrentItem(window->Labels2->topLevelItem(0));
  EXPECT_EQ(window->CDGruppe, "CD-Label");
  EXPECT_TRUE(window->CDName.empty());
  EXPECT_TRUE(window->CDEtikettenformat.empty());
  EXPECT_FALSE(window->btnLoeschen->isEnabled());
  EXPECT_FALSE(window->LabelBlatt2->isVisibleTo(window.get()));
}

TEST_F(CDPanelTest, OutlinesFollowTheKind) {
  startWithLabels();
  klickeLabel("CD-Label", "Beta");
  window->LabelBlatt2->setGeometry(0, 0, 170, 110);
  struct Case {
    int tag;
    std::vector<std::pair<platform::TShapeType, QRect>> shapes;
  };
  // Kind 3: r = round(sqrt(170² / 4 - 110² / 4)) = round(64.8) = 65.
  const Case cases[] = {
      {0, {{platform::stCircle, QRect(0, 0, 170, 110)}}},
      {1, {{platform::stCircle, QRect(0, 0, 170, 110)}}},
      {2, {{platform::stRoundRect, QRect(0, 0, 170, 110)}}},
      {3,
       {{platform::stCircle, QRect(0, -30, 170, 170)},
        {platform::stRectangle, QRect(20, 109, 130, 3)},
        {platform::stRectangle, QRect(20, -2, 130, 3)}}},
      {7, {}},
  };
  // Only the shapes the outlines add are looked at: the preview's own go first.
  const auto ohneFormen = [this] {
    for (platform::TShape *s : window->LabelBlatt2->findChildren<platform::TShape *>())
      delete s;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tag);
    ohneFormen();
    platform::setTag(window->LabelBlatt2, c.tag);
    window->AddCDOutlines();
    std::vector<std::pair<platform::TShapeType, QRect>> shapes;
    for (platform::TShape *s : window->LabelBlatt2->findChildren<platform::TShape *>())
      shapes.emplace_back(s->Shape(), s->geometry());
    EXPECT_EQ(shapes, c.shapes);
  }
  // The preview's hole (Tag 2) is drawn again, filled in the panel's colour.
  ohneFormen();
  auto *loch = new platform::TShape(window->LabelBlatt2);
  loch->setTag(2);
  loch->SetBounds(70, 40, 30, 30);
  platform::setTag(window->LabelBlatt2, 0);
  window->AddCDOutlines();
  int holes = 0;
  for (platform::TShape *s : window->LabelBlatt2->findChildren<platform::TShape *>())
    if (s != loch && s->geometry() == QRect(70, 40, 30, 30)) {
      ++holes;
      EXPECT_EQ(s->Brush.Color(), window->LabelBlatt2->Color());
      EXPECT_EQ(s->Pen.Style(), platform::psDash);
    }
  EXPECT_EQ(holes, 1);
}

TEST_F(CDPanelTest, PrintAsksFromThirtyOneCopiesAndTakesThePanelFields) {
  startWithLabels();
  klickeLabel("CD-Label", "Beta");
  window->espalte2->SetValue(static_cast<uint8_t>(2));
  window->ezeile2->SetValue(static_cast<uint8_t>(3));
  struct Case {
    int32_t anzahl;
    bool abbrechen;
    bool asked;
    bool printed;
  };
  for (const Case &c : {Case{30, true, false, true}, Case{31, false, true, true},
                        Case{31, true, true, false}, Case{500, true, true, false}}) {
    SCOPED_TRACE(c.anzahl);
    window->eanzahl2->SetValue(c.anzahl);
    texts.clear();
    runs.clear();
    answers = {c.abbrechen};
    window->btndruckcd->click();
    EXPECT_EQ(!texts.empty(), c.asked);
    if (c.asked) {
      EXPECT_NE(texts[0].find("Kopieneinstellung"), std::string::npos);
    }
    ASSERT_EQ(runs.size(), c.printed ? 1u : 0u);
    if (c.printed) {
      EXPECT_EQ(runs[0].StartSpalte, 2);
      EXPECT_EQ(runs[0].StartZeile, 3);
      EXPECT_EQ(runs[0].Anzahl, c.anzahl);
      EXPECT_TRUE(runs[0].direkt);
    }
  }
  // The preview (the editor's print preview calls it with the window as sender).
  window->eanzahl2->SetValue(int32_t{5});
  runs.clear();
  window->btnDruckVClick(window.get());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].direkt);
}

// The print button's run on a printer of the system (a fake that keeps each job's pages), one
// disc per sheet: a printer that fails at a sheet counts the sheets that went out before it.
TEST_F(CDPanelTest, APrinterFailingAtASheetCountsTheSheetsThatWentOut) {
  startWithLabels();
  // The fixture records runs in place of printing; this test takes back the start-up's own run.
  cdPanelHooks().RunDruckCD = RunDruckvorschauCD;
  // "Beta" gets a design of one text, so that every sheet carries ink.
  klickeLabel("CD-Label", "Beta");
  {
    controls::TGetLabelPanel panel;
    panel.Factor = 4;
    panel.resize(600, 400);
    auto *text = new shapes::TQxLabel(&panel, shapes::NoPosition, shapes::NoPosition);
    text->FontName = "Arial";
    text->FontSizeMM = 5;
    text->SetText("CD");
    text->SetBoundsMM(10, 10, 60, 20);
    text->Loading = false;
    ASSERT_TRUE(editor::SaveLabel(&panel));
  }
  struct Case {
    const char *what;
    int failAt;
    int sheets;       // sheets that went out
    const char *text; // a part of the one message; none when nothing failed
  };
  for (const Case &c :
       {Case{"done", 0, 3, nullptr}, Case{"cannot begin", 1, 0, "konnte nicht beginnen"},
        Case{"fails at sheet 2", 2, 1, "bei Seite 2 von 3"},
        Case{"fails at sheet 3", 3, 2, "bei Seite 3 von 3"}}) {
    SCOPED_TRACE(c.what);
    platform::FakePrinterBackend::Printer p{QStringLiteral("Laser"), platform::pdfPrinterMetrics()};
    p.failAtPage = c.failAt;
    p.failure = QStringLiteral("Papierstau");
    auto fake = std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{p}, QStringLiteral("Laser"));
    const std::shared_ptr<platform::RecordedJobs> jobs = fake->SharedJobs();
    platform::Printer().setBackend(std::move(fake));
    klickeLabel("CD-Label", "Beta");
    ASSERT_EQ(platform::Printer().PrinterName(), QStringLiteral("Laser"));
    window->espalte2->SetValue(static_cast<uint8_t>(1));
    window->ezeile2->SetValue(static_cast<uint8_t>(1));
    window->eanzahl2->SetValue(int32_t{3});
    texts.clear();
    window->btndruckcd->click();
    int gedruckt = 0;
    for (const platform::RecordedJob &job : *jobs)
      gedruckt += job.ended ? int(job.pages.size()) : 0;
    EXPECT_EQ(gedruckt, c.sheets);
    if (c.text == nullptr) {
      EXPECT_TRUE(texts.empty()) << texts.front();
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(c.text), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Papierstau"), std::string::npos) << texts[0];
    if (c.sheets > 0) {
      EXPECT_NE(texts[0].find("Gedruckt wurden " + std::to_string(c.sheets) + " Seite(n)."),
                std::string::npos)
          << texts[0];
      EXPECT_EQ(texts[0].find("nichts gedruckt"), std::string::npos) << texts[0];
      EXPECT_EQ(texts[0].find("QSO"), std::string::npos) << texts[0];
    }
  }
  platform::Printer().reset();
}

TEST_F(CDPanelTest, FooterHelpAndCloseButtons) {
  startWithLabels();
  std::vector<int> hilfe;
  platform::guiHooks().showHelp = [&](int context) { hilfe.push_back(context); };
  std::vector<std::string> adressen;
  shell::hauptWinHooks().openInternetAdresse = [&](const std::string &a) { adressen.push_back(a); };
  window->qxBitBtn4->click();
  EXPECT_EQ(hilfe, (std::vector<int>{100020007}));
  // The shop's address is ours to set; without one the button opens nothing and says so.
  texts.clear();
  window->btnwebshop->click();
  EXPECT_TRUE(adressen.empty());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(CDWebshopValue), std::string::npos) << texts[0];
  // Set as the user sets it: a line in the settings file, blanks around the value.
  shell::testing::SchreibeEinstellungsZeile(CDWebshopValue, " https://shop.example/cd ");
  window->btnwebshop->click();
  EXPECT_EQ(adressen, (std::vector<std::string>{"https://shop.example/cd"}));
  window->qxBitBtn1->click(); // "Beenden" closes the window
  EXPECT_TRUE(window->Closed());
  EXPECT_FALSE(lb::Dateien.QVLABELS.isOpen());
}

} // namespace
} // namespace quivel::cdedition::testing
