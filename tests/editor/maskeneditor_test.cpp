// The mask editor window offscreen: the outline from the label's format, creation that fails,
// the settings read and written, zoom, resizing and narrow screens, the view and label menus,
// help, the close question and the creation protocol.

#include "controls/qxedit.h"
#include "editor/getvorlage.h"
#include "editor_fixture.h"
#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "platform/gui/graphiccontrol.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxrect.h"
#include "shapes/qxlabel.h"
#include "shapes/qxlineal.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>

#include <cmath>
#include <cstring>

namespace quivel::editor {
namespace {

namespace rs = quivel::recordstore;
using logbook::TSetupRec;

// A key pressed and released on the widget, as the keyboard gives it.
void keyClick(QWidget *w, int key) {
  // sendEvent delivers synchronously and takes no ownership, so both events can live on the stack
  // and the widget's handlers have run by the time this returns.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Adds to the shared fixture the records a window needs, namely a format in one of the format
// files and a label that refers to it. Window pointers handed out by the helpers are borrowed: the
// fixture's editor member owns the window, so editor.reset() destroys it and every copy of the
// pointer dangles until it is assigned again.
class WindowTest : public test::EditorTest {
protected:
  // A sheet format (brand 10 + name 20 make its key) in cm.
  void addSheetFormat(bool eigene, const char *brand, const char *name, double w, double h,
                      uint8_t zeilen = 0, uint8_t spalten = 0) {
    // A failing ASSERT in a void helper leaves only the helper, not the calling test, which then
    // goes on without the record.
    ASSERT_TRUE(eigene ? logbook::OpenKEVA1EE1() : logbook::OpenKEVA1001());
    logbook::DateiEintrag &e = eigene ? logbook::Dateien.KEVA1EE1 : logbook::Dateien.KEVA1001;
    e.F->ClearRecord();
    auto *r = e.rec<logbook::TEtikettenformatRec>();
    r->Marke = brand;
    r->Name = name;
    r->Breite = w;
    r->Hoehe = h;
    // The two counts go in crosswise: the row count lands in AnzSpalte and the column count in
    // AnzZeile. A format added with 8 and 3 is expected back from the outline as Zeilen 8 and
    // Spalten 3, so straightening the names here would break that check.
    r->AnzSpalte = zeilen;
    r->AnzZeile = spalten;
    // Half a centimetre, which the outline gives back as a LinkerRand of 5 mm.
    r->LinkerRand = 0.5;
    r->BlattFormat = 1;
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    eigene ? logbook::CloseKEVA1EE1() : logbook::CloseKEVA1001();
  }
  void addCardFormat(bool eigene, const char *group, const char *name, double w, double h) {
    addCard(eigene, group, name, w, h);
  }
  // The label's name is put together from both format keys and the kind, so a test can open
  // several labels in turn without two of them sharing a key. With both formats empty the name is
  // just the kind's number.
  TMaskenEditorqv4 *open(const std::string &sheet, const std::string &card, uint8_t art) {
    addLabel("G", sheet + card + std::to_string(art), sheet, card, art);
    return makeEditor();
  }
  // A card label "G"/"N" of 14 x 9 cm, current (a printed label: the print margin can show).
  TMaskenEditorqv4 *openCardEditor() {
    // The format must be stored before the window is made, because the outline's size is looked up
    // during creation. The readiness check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    addCardFormat(false, "QSL", "Karte", 14, 9);
    addLabel("G", "N", "", key("QSL", "Karte"), 0);
    TMaskenEditorqv4 *ed = makeEditor();
    EXPECT_TRUE(ed->Bereit);
    return ed;
  }
  // The outline's pixel box in the sheet is centred where it is smaller than the client area.
  static void expectCentred(TMaskenEditorqv4 *ed) {
    // Each axis is checked by itself, and one where the outline fills or exceeds the client area
    // is skipped. The halving is integer division: a 529 pixel outline in an 800 pixel client area
    // belongs at x = 271 / 2 = 135.
    const int w = ed->LabelBlatt->width(), h = ed->LabelBlatt->height();
    if (w < ed->Blatt->ClientWidth()) {
      EXPECT_EQ(ed->LabelBlatt->x(), (ed->Blatt->ClientWidth() - w) / 2);
    }
    if (h < ed->Blatt->ClientHeight()) {
      EXPECT_EQ(ed->LabelBlatt->y(), (ed->Blatt->ClientHeight() - h) / 2);
    }
  }
};

// Covers both sources of the size: a stored card format, turned from cm into mm, and, when the
// label names neither sheet nor card, a fixed size chosen by its kind.
TEST_F(WindowTest, TheOutlineComesFromTheLabelsFormat) {
  addCardFormat(false, "QSL", "Karte 14x9", 14, 9);
  TMaskenEditorqv4 *ed = open("", key("QSL", "Karte 14x9"), 0);
  ASSERT_TRUE(ed->Bereit);
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->WidthMM, 140);
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->HeightMM, 90);
  EXPECT_EQ(ed->LabelBlatt->Shape(), platform::stRectangle);
  // 140 x 90 mm at 96 dpi: 529 x 340 pixels.
  EXPECT_EQ(ed->LabelBlatt->width(), shapes::RoundToInt(96 * 140 / 25.4));
  EXPECT_EQ(ed->LabelBlatt->height(), shapes::RoundToInt(96 * 90 / 25.4));
  expectCentred(ed);
  EXPECT_EQ(ed->Blatt->Zoom, 100);
  // A freshly created window has six blanks before the title, while OpenLabel and saving under a
  // new name give a title without them. The two forms are checked separately and are not
  // interchangeable.
  EXPECT_EQ(ed->windowTitle(), QStringLiteral("      MaskenEditor  : ") +
                                   platform::toQString(logbook::AktLabel->Name.str()));
  editor.reset();

  struct Case {
    uint8_t art;
    double w;
  };
  // Without a format the kind alone decides: two pictures give 280 x 90 mm, a single picture or
  // text only gives 140 x 90 mm.
  for (const Case c : {Case{logbook::emZweiBilder, 280}, Case{logbook::emEinBild, 140},
                       Case{logbook::emNurText, 140}}) {
    // The conversion to int makes the trace print a number; a uint8_t would be streamed as a
    // character.
    SCOPED_TRACE(int{c.art});
    ed = open("", "", c.art);
    ASSERT_TRUE(ed->Bereit);
    EXPECT_DOUBLE_EQ(ed->LabelBlatt->WidthMM, c.w);
    EXPECT_DOUBLE_EQ(ed->LabelBlatt->HeightMM, 90);
    EXPECT_EQ(ed->LabelBlatt->Shape(), platform::stRectangle);
    editor.reset();
  }
}

// The brand part of the key is compared over its full ten characters. "EigeneXY" shares the first
// six with "Eigene" but still has to be found among the standard formats.
TEST_F(WindowTest, OnlyTenCharactersEigeneAndBlanksSearchTheOwnFormats) {
  addSheetFormat(true, "Eigene", "Blatt A", 7, 3.6, 8, 3);
  addSheetFormat(false, "EigeneXY", "Blatt B", 5, 2);
  addSheetFormat(false, "Eigene", "Nur Standard", 4, 2);
  TMaskenEditorqv4 *ed = open(key("Eigene", "Blatt A"), "", 0);
  ASSERT_TRUE(ed->Bereit);
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->WidthMM, 70);
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->HeightMM, 36);
  EXPECT_EQ(ed->LabelBlatt->Shape(), platform::stRoundRect);
  EXPECT_EQ(ed->LabelBlatt->Zeilen, 8); // +87 counts the rows
  EXPECT_EQ(ed->LabelBlatt->Spalten, 3);
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->LinkerRand, 5);
  editor.reset();
  ed = open(key("EigeneXY", "Blatt B"), "", 0);
  EXPECT_TRUE(ed->Bereit);
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->WidthMM, 50);
  editor.reset();
  // Both look-ups so far must have succeeded silently. The list is never emptied in this test, so
  // the next check can compare it whole, while the last one looks only at the newest entry.
  EXPECT_TRUE(errors.empty());
  // "Eigene    " names an own format, which this one is not.
  ed = open(key("Eigene", "Nur Standard"), "", 0);
  EXPECT_FALSE(ed->Bereit);
  EXPECT_EQ(errors, std::vector<std::string>{"Etikette nicht in Datenbank!"});
  editor.reset();
  ed = open("", key("QSL", "fehlt"), 0);
  EXPECT_FALSE(ed->Bereit);
  EXPECT_EQ(errors.back(), "Karte nicht in Datenbank!");
}

// A window that never became ready must not write its state back when destroyed. Comparing the
// record byte for byte catches a change in any field, not just the two set here.
TEST_F(WindowTest, WithoutFormatAndKindTheEditorDoesNotOpenAndKeepsTheSettings) {
  setSetup([](TSetupRec &s) {
    s.MeLineale = 0xFF;
    s.MeHeight = 0;
  });
  const std::string vorher = setupBytes();
  TMaskenEditorqv4 *ed = open("", "", 0);
  EXPECT_FALSE(ed->Bereit);
  editor.reset();
  EXPECT_EQ(setupBytes(), vorher);
  EXPECT_TRUE(questions.empty());
}

TEST_F(WindowTest, OpenLabelOfALabelWhoseFormatIsGoneClosesUnasked) {
  TMaskenEditorqv4 *ed = openEmailEditor();
  auto *t = new shapes::TQxLabel(ed->Blatt, 10, 10);
  t->SetText("bleibt");
  // OpenLabel takes no argument and works on the current label, so adding this one is what points
  // the window at a format that does not exist.
  addLabel("G", "Weg", key("Weg", "Format"), "", 0);
  ed->OpenLabel();
  // The same result that the end button and the close box leave behind, here reached without the
  // question about saving.
  EXPECT_EQ(ed->ModalResult(), 2);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(errors, std::vector<std::string>{"Etikette nicht in Datenbank!"});
  EXPECT_EQ(platform::ControlIndex(t) >= 0, true) << "nothing freed before the look-up";
}

TEST_F(WindowTest, OpenLabelLoadsTheNewLabelOntoAClearedSheet) {
  addCardFormat(false, "QSL", "Gross", 20, 10);
  TMaskenEditorqv4 *ed = openEmailEditor();
  // An element, a placeholder entry and a zoom of 200 are left over on purpose, so that each part
  // of the clearing has something visible to undo.
  new shapes::TQxLabel(ed->Blatt, 10, 10);
  ed->PlatzhalterListe->addItem(QStringLiteral("CALL"));
  ed->PlatzhalterListe->show();
  ed->ApplyZoom(0, 0, 200);
  addLabel("G", "Neu", "", key("QSL", "Gross"), 0);
  ed->OpenLabel();
  EXPECT_EQ(ed->PlatzhalterListe->count(), 0);
  EXPECT_TRUE(ed->PlatzhalterListe->isHidden());
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->WidthMM, 200);
  EXPECT_EQ(ed->Blatt->Zoom, 100);
  EXPECT_EQ(ed->windowTitle(), QStringLiteral("MaskenEditor  : Neu"));
  // Only design elements have to be gone; other controls may stay on the sheet, and for those
  // AsElement gives null.
  for (QWidget *c : platform::Controls(ed->Blatt))
    EXPECT_EQ(shapes::AsElement(c), nullptr);
}

TEST_F(WindowTest, SettingsDecideRulersCrosshairGridBarsAndColours) {
  // The fields up to farbe go into the settings record; those from rulers on are what the window
  // must show for them.
  struct Case {
    uint8_t lineale, fadenkreuz, gitter;
    double abstand;
    int16_t hoehe;
    uint8_t status, eigenschaften;
    int32_t farbe;
    bool rulers, crosshair, grid, statusShown, barShown;
    platform::TColor sheet;
  };
  // The rows pin how settings depend on each other. The crosshair needs the rulers as well, and
  // the grid needs a spacing other than 0. A height of 0 leaves both bars shown although their
  // flags are 0, while 500 makes the flags count. The sheet colour 0 is replaced by 0x02D0F0FF,
  // but other colours are taken even when the height is 0.
  const Case cases[] = {
      {0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0, true, true, false, true, true, 0x02D0F0FF},
      {0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0, false, false, false, true, true, 0x02D0F0FF},
      {0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0, false, false, false, true, true, 0x02D0F0FF},
      {0, 0, 0xFF, 2.5, 0, 0xFF, 0xFF, 0, false, false, true, true, true, 0x02D0F0FF},
      {0, 0, 0, 0, 0, 0, 0, 0x00FF0000, false, false, false, true, true, 0x00FF0000},
      {0, 0, 0, 0, 500, 0, 0, 0xFFFFFF, false, false, false, false, false, 0xFFFFFF},
  };
  for (const Case &c : cases) {
    // The row's index, found by pointer difference. This works only because the loop variable is a
    // reference into the array; a copy would have an unrelated address.
    SCOPED_TRACE(&c - cases);
    setSetup([&](TSetupRec &s) {
      s.MeLineale = c.lineale;
      s.MeFadenkreuz = c.fadenkreuz;
      s.MeGitter = c.gitter;
      s.MeGitterAbstand = c.abstand;
      s.MeLeft = 11;
      s.MeTop = 12;
      s.MeWidth = 900;
      s.MeHeight = c.hoehe;
      s.MeStatuszeile = c.status;
      s.MeEigenschaftsleiste = c.eigenschaften;
      s.MeHGFarbe = c.farbe;
    });
    TMaskenEditorqv4 *ed = openEmailEditor();
    // The window is never shown in this test, so isVisible() would be false for every child.
    // isHidden() reports only whether the child itself was hidden.
    EXPECT_EQ(!ed->LinealOben->isHidden(), c.rulers);
    EXPECT_EQ(!ed->LinealLinks->isHidden(), c.rulers);
    EXPECT_EQ(ed->mmLineale->isChecked(), c.rulers);
    EXPECT_EQ(ed->LabelBlatt->Fadenkreuz, c.crosshair);
    EXPECT_EQ(ed->mmFadenkreuz->isChecked(), c.crosshair);
    EXPECT_EQ(ed->LabelBlatt->Gitter, c.grid);
    EXPECT_EQ(ed->btngitter->isChecked(), c.grid);
    EXPECT_EQ(!ed->Statuszeile->isHidden(), c.statusShown);
    EXPECT_EQ(!ed->PanelUnten->isHidden(), c.barShown);
    EXPECT_EQ(ed->Blatt->Color(), c.sheet);
    EXPECT_TRUE(ed->Blatt->HilfsLinienSichtbar) << "toggled once from hidden";
    if (c.hoehe > 0) {
      EXPECT_EQ(ed->geometry(), QRect(11, 12, 900, 500));
    }
    // On a white sheet the outline gets a blue pen two pixels wide; on the other colours it must
    // not be blue.
    if (c.sheet == 0xFFFFFF) {
      EXPECT_EQ(ed->LabelBlatt->Pen.Color(), platform::clBlue);
      EXPECT_EQ(ed->LabelBlatt->Pen.Width(), 2);
    } else {
      EXPECT_NE(ed->LabelBlatt->Pen.Color(), platform::clBlue);
    }
    // Destruction writes the settings, so it has to happen before the next row stores its own, or
    // the old window's values would overwrite them.
    editor.reset();
  }
}

TEST_F(WindowTest, DestructionWritesEveryFieldAtItsOffset) {
  // A height of 0 makes the window start with its status line shown, so the single toggle below
  // hides it and a 0 is expected at offset 308.
  setSetup([](TSetupRec &s) {
    s.MeLineale = 0xFF;
    s.MeHeight = 0;
    s.Rufzeichen = "QQ0OWN";
  });
  TMaskenEditorqv4 *ed = openCardEditor();
  ed->setGeometry(21, 22, 880, 610);
  ed->ToggleGitter();
  ed->LabelBlatt->Gitterabstand = 2.5;
  ed->ToggleStatuszeile();
  ed->ToggleDruckrand();
  ed->Blatt->AmGitterAusrichten = true;
  ed->Blatt->Rechtsbuendig = true;
  ed->Blatt->Unten = true;
  ed->Blatt->setColor(0x00123456);
  // The record is written by the destructor, so the bytes may be read only after this.
  editor.reset();
  const std::string b = setupBytes();
  ASSERT_EQ(b.size(), sizeof(TSetupRec));
  // Through uint8_t a stored 0xFF compares as 255; a plain char could be signed and give -1.
  const auto u8 = [&](std::size_t o) { return static_cast<uint8_t>(b[o]); };
  // Copied out with memcpy because the fields are packed and 297, for instance, is an odd offset,
  // where an int16_t must not be read through a cast pointer.
  const auto i16 = [&](std::size_t o) {
    int16_t v;
    std::memcpy(&v, b.data() + o, 2);
    return v;
  };
  EXPECT_EQ(u8(296), 0);
  EXPECT_EQ(i16(297), 21);
  EXPECT_EQ(i16(299), 22);
  // Height comes before width in the record, the reverse of the order in setGeometry(21, 22, 880,
  // 610).
  EXPECT_EQ(i16(301), 610);
  EXPECT_EQ(i16(303), 880);
  EXPECT_EQ(u8(305), 0xFF); // grid
  EXPECT_EQ(u8(306), 0xFF); // rulers
  EXPECT_EQ(u8(307), 0);    // crosshair
  EXPECT_EQ(u8(308), 0);    // status line
  double abstand;
  // Eight bytes from offset 309 to 316, so the next field starts at 317.
  std::memcpy(&abstand, b.data() + 309, 8);
  EXPECT_EQ(abstand, 2.5);
  EXPECT_EQ(u8(317), 0xFF);
  EXPECT_EQ(u8(318), 0xFF);
  const uint8_t ausr[6] = {0, 0, 0xFF, 0, 0, 0xFF};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(u8(369 + i), ausr[i]) << i;
  int32_t farbe;
  std::memcpy(&farbe, b.data() + 1416, 4);
  EXPECT_EQ(farbe, 0x00123456);
  EXPECT_EQ(u8(1692), 0xFF);
  // The string is stored with its length in front: a byte of 6, then the six characters. The hex
  // escape ends by itself because Q is not a hex digit.
  EXPECT_EQ(b.substr(755, 7), std::string("\x06QQ0OWN")) << "the rest of the record stays";
}

// With no record to read, the window starts with hidden rulers and a visible property bar, and
// destroying it must not create a record.
TEST_F(WindowTest, WithoutASettingsRecordNothingIsWritten) {
  TMaskenEditorqv4 *ed = openEmailEditor();
  EXPECT_TRUE(ed->LinealOben->isHidden());
  EXPECT_FALSE(ed->PanelUnten->isHidden());
  editor.reset();
  EXPECT_TRUE(setupBytes().empty());
}

TEST_F(WindowTest, ZoomFitsSmallOutlinesAboveHundredAndKeepsItWhenNothingFits) {
  // A 2 x 1 cm card is only about 76 x 38 pixels at 96 dpi, so fitting it into 600 x 400 has to
  // raise the zoom above 100.
  addCardFormat(false, "QSL", "Klein", 2, 1);
  TMaskenEditorqv4 *ed = open("", key("QSL", "Klein"), 0);
  ASSERT_TRUE(ed->Bereit);
  ed->Blatt->SetBounds(0, 0, 600, 400);
  SetZoom(4);
  EXPECT_GT(ed->Blatt->Zoom, 100);
  const QRect r = ed->LabelBlatt->geometry();
  EXPECT_TRUE(QRect(0, 0, ed->Blatt->ClientWidth(), ed->Blatt->ClientHeight()).contains(r));
  EXPECT_EQ(ed->eLabelzoom->text().trimmed().toInt(), shapes::RoundToInt(ed->Blatt->Zoom));
  // A sheet too small to show anything: the zoom stays.
  const double z = ed->Blatt->Zoom;
  ed->Blatt->SetBounds(0, 0, 10, 10);
  // A zoom of 0 asks for fitting, not for a literal value, just as 200 elsewhere asks for 200
  // percent.
  ed->ApplyZoom(0, 0, 0);
  EXPECT_EQ(ed->Blatt->Zoom, z);
  // Checked apart from the equality above, because an infinite zoom would compare equal to itself
  // and pass there.
  EXPECT_TRUE(std::isfinite(ed->Blatt->Zoom));
}

TEST_F(WindowTest, TheZoomFieldAppliesOnlyPositiveValues) {
  TMaskenEditorqv4 *ed = openEmailEditor();
  // Zero, empty text and a negative number are all ignored when the field is left, so the sheet
  // stays at 100 and no error is needed. The valid value further down goes in by the Return key
  // instead of the exit handler.
  for (const char *wert : {"0", "", "-5"}) {
    ed->eLabelzoom->setText(QString::fromLatin1(wert));
    ed->eLabelzoomExit();
    EXPECT_EQ(ed->Blatt->Zoom, 100) << wert;
  }
  ed->eLabelzoom->setFocus();
  ed->eLabelzoom->setText(QStringLiteral("250"));
  keyClick(ed->eLabelzoom, Qt::Key_Return);
  EXPECT_EQ(ed->Blatt->Zoom, 250);
}

TEST_F(WindowTest, NarrowWindowsHideFontStyleAndSpecialBox) {
  TMaskenEditorqv4 *ed = openEmailEditor();
  struct Case {
    int width;
    bool style, spezial;
  };
  // The widths lie on either side of two limits: font style and size reappear somewhere between
  // 690 and 750, the special box only between 750 and 800.
  for (const Case c : {Case{690, false, false}, Case{750, true, false}, Case{800, true, true}}) {
    ed->resize(c.width, 600);
    // Qt holds back the resize event of a widget that is not shown, so the handler is called by
    // hand.
    ed->FormResize();
    EXPECT_EQ(!ed->eSchrifttyp->isHidden(), c.style) << c.width;
    EXPECT_EQ(!ed->eSGroesse->isHidden(), c.style) << c.width;
    EXPECT_EQ(!ed->lSGroesse->isHidden(), c.style) << c.width;
    EXPECT_EQ(!ed->checkSpezial->isHidden(), c.spezial) << c.width;
  }
}

TEST_F(WindowTest, ANarrowScreenScalesTheDesignedLayout) {
  TMaskenEditorqv4 *ed = openEmailEditor();
  // Read before the scaling, since the calls below move these controls and the expected values are
  // built from the designed positions.
  const int zoomLeft = ed->eLabelzoom->x();
  const int labelLeft = ed->Labely->x();
  const int toolHeight = ed->WahlToolb->height();
  ed->ScaleForScreen(1000); // wide enough: nothing
  EXPECT_EQ(ed->panelrechtsbegrenzung->x(), 739);
  ed->ScaleForScreen(640);
  // For 640 this is 583 / 739, about 0.789. The expected positions repeat the multiplication and
  // truncation instead of naming numbers, because f * 739 may come out just below 583 and truncate
  // to 582.
  const double f = (640.0 - 57) / 739;
  EXPECT_EQ(ed->panelrechtsbegrenzung->x(), static_cast<int>(std::trunc(f * 739)));
  EXPECT_EQ(ed->eLabelzoom->x(), static_cast<int>(std::trunc(f * zoomLeft)));
  EXPECT_EQ(ed->Labely->x(), static_cast<int>(std::trunc(f * labelLeft)));
  EXPECT_LE(ed->eLabelzoom->font().pointSizeF(), 8);
  EXPECT_EQ(ed->WahlToolb->height(), toolHeight) << "the tool bar is not entered";
}

TEST_F(WindowTest, ViewMenuTogglesAndButtonsFollow) {
  TMaskenEditorqv4 *ed = openCardEditor();
  // Each toggle has a menu item and most a button, and the two must agree whichever was used. The
  // rulers are therefore switched on by the menu and off by the button.
  ed->mmLineale->trigger();
  EXPECT_FALSE(ed->LinealOben->isHidden());
  EXPECT_FALSE(ed->panelLinealOben->isHidden());
  EXPECT_TRUE(ed->btnlineal->isChecked());
  ed->btnlineal->click();
  EXPECT_TRUE(ed->LinealLinks->isHidden());
  EXPECT_FALSE(ed->mmLineale->isChecked());
  ed->btngitter->click();
  EXPECT_TRUE(ed->LabelBlatt->Gitter);
  EXPECT_TRUE(ed->mmGitter->isChecked());
  ed->mmDruckrand->trigger();
  EXPECT_TRUE(ed->LabelBlatt->Druckrand);
  EXPECT_TRUE(ed->btndruckrand->isChecked());
  ed->mmFadenkreuz->trigger();
  EXPECT_TRUE(ed->LabelBlatt->Fadenkreuz);
  ed->mmStatuszeile->trigger();
  EXPECT_TRUE(ed->Statuszeile->isHidden());
  ed->mmEigenschaftsleiste->trigger();
  EXPECT_TRUE(ed->PanelUnten->isHidden());
  int neue = 0;
  // Replaces the creation of a guide line by a count. The menu item must also make the guides
  // visible and tick its menu entry.
  editorErweiterungen().NeueHilfslinie = [&](shapes::TQxBlatt *, bool horizontal) {
    EXPECT_TRUE(horizontal);
    ++neue;
  };
  ed->mmHorizontal->trigger();
  EXPECT_EQ(neue, 1);
  EXPECT_TRUE(ed->Blatt->HilfsLinienSichtbar);
  EXPECT_TRUE(ed->mmHilfslinienAnzeigen->isChecked());
  // The zoom items go through the dispatcher.
  std::vector<TBefehl> befehle;
  // Records the command numbers in place of carrying them out, so the zoom and print buttons below
  // have no effect on the window.
  befehlHooks().executeBefehl = [&](TBefehl b) { befehle.push_back(b); };
  for (QAction *a : {ed->mmZoomPlus, ed->mmZoomMinus, ed->mmZoomSeite, ed->mmZoom100})
    a->trigger();
  ed->SpeedButton3->click();
  ed->tbDruck->click();
  ed->ShowWerkzeugPanel(610);
  EXPECT_FALSE(ed->paneltextmenue->isHidden());
  ed->texttoolb->click(); // a group only resets: its number does nothing, the flyouts go
  // 673 comes twice, first from mmZoomSeite and then from SpeedButton3, which stands for the same
  // command; 694 is tbDruck.
  EXPECT_EQ(befehle, (std::vector<TBefehl>{671, 672, 673, 674, 673, 694, 610}));
  EXPECT_TRUE(ed->paneltextmenue->isHidden());
}

TEST_F(WindowTest, SavingShowsProgressAndSaveAsKeepsTheLogbook) {
  // Writes each call into a log that outlives it. The destructor's entry proves that the window
  // releases the object, and does so after the last position.
  struct Fortschritt : EditorFortschritt {
    std::vector<std::string> &log;
    explicit Fortschritt(std::vector<std::string> &l) : log(l) {}
    ~Fortschritt() override { log.push_back("frei"); }
    void SetText(const std::string &t) override { log.push_back(t); }
    void SetPosition(int p) override { log.push_back(std::to_string(p)); }
  };
  std::vector<std::string> log;
  editorHooks().Fortschritt = [&] { return std::make_unique<Fortschritt>(log); };
  TMaskenEditorqv4 *ed = openEmailEditor();
  auto *t = new shapes::TQxLabel(ed->Blatt, 10, 10);
  t->SetText("Hallo");
  // Any text will do: it only has to be there so that saving can be seen to clear it.
  ed->lGeandert->setCaption(QStringLiteral("x"));
  ed->mmSpeichern->trigger();
  // An ASSERT, because the lines below index the log from both ends and would read outside a
  // shorter one.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "Sichere Label...");
  EXPECT_EQ(log[1], "10");
  EXPECT_EQ(log[log.size() - 2], "100");
  EXPECT_EQ(log.back(), "frei");
  EXPECT_EQ(slept, 91u);
  EXPECT_TRUE(ed->lGeandert->Caption().isEmpty());
  EXPECT_GT(int32_t{logbook::AktLabel->StreamLaenge}, 0);

  // Save as: the assistant makes a new label with another logbook; the old one is kept.
  editorHooks().LabelAssistent = [&](int mode) {
    EXPECT_EQ(mode, 2);
    addLabel("G", "Kopie", "", "", logbook::emEinBild, "ANDERES");
    return true;
  };
  ed->mmSpeichernUnter->trigger();
  ASSERT_TRUE(selectLabel("G", "Kopie"));
  EXPECT_EQ(logbook::AktLabel->Logbuch.Datei.str(), "LOGBUCH");
  EXPECT_GT(int32_t{logbook::AktLabel->StreamLaenge}, 0);
  EXPECT_EQ(ed->windowTitle(), QStringLiteral("MaskenEditor  : Kopie"));
  // Cancelled: the remembered label is current again.
  editorHooks().LabelAssistent = [&](int) {
    selectLabel("G", "N");
    return false;
  };
  ASSERT_TRUE(selectLabel("G", "Kopie"));
  ed->mmSpeichernUnter->trigger();
  EXPECT_EQ(logbook::AktLabel->Name.str(), "Kopie");
}

TEST_F(WindowTest, NewOpenResetAndPrinterItems) {
  TMaskenEditorqv4 *ed = openCardEditor();
  std::vector<int> modes;
  editorHooks().LabelAssistent = [&](int m) {
    modes.push_back(m);
    selectLabel("G", "N"); // the assistant moved around in the file
    logbook::Dateien.QVLABELS.F->FirstRecord(1);
    return false;
  };
  // "A" sorts before "G", so the FirstRecord call in the assistant lands on this label. Without it
  // the first record could be "N" itself, and a missing re-read would go unnoticed.
  addLabel("A", "Vorher", "", "", 2);
  // Adding a label makes it the current one, so the window's own label has to be selected again.
  ASSERT_TRUE(selectLabel("G", "N"));
  answers = {false};
  ed->mmNeu->trigger();
  EXPECT_EQ(questions, std::vector<std::string>{"Aktuelles Label speichern?"});
  EXPECT_EQ(modes, std::vector<int>{1});
  EXPECT_EQ(logbook::AktLabel->Name.str(), "N") << "the label is read again";

  int chosen = 0;
  editorHooks().ChooseLabel = [&] {
    ++chosen;
    return false;
  };
  answers = {false};
  ed->mmOeffnen->trigger();
  EXPECT_EQ(chosen, 1);

  auto *t = new shapes::TQxLabel(ed->Blatt, 10, 10);
  t->SetText("ungespeichert");
  questions.clear();
  // Answering no must leave the unsaved element on the sheet; the same item is triggered again
  // below with yes.
  answers = {false};
  ed->mmZuruecksetzen->trigger();
  EXPECT_EQ(questions,
            std::vector<std::string>{"Zustand nach dem letzten Speichern wiederherstellen?"});
  EXPECT_EQ(platform::ControlIndex(t) >= 0, true);
  answers = {true};
  // QPointer turns null when the widget is deleted, so the removal can be checked without touching
  // the dangling pointer t.
  QPointer<QWidget> weg(t);
  ed->mmZuruecksetzen->trigger();
  EXPECT_TRUE(weg.isNull());
  EXPECT_FALSE(ed->panelVorlageHinweis == nullptr);

  int einrichtung = 0, vorschau = 0;
  // Count the windows' starts in place of opening the set-up and preview windows.
  editorHooks().ShowDruckeinrichtung = [&] { ++einrichtung; };
  editorHooks().Druckvorschau = [&] { ++vorschau; };
  // Switched on first, so that the check after the printer set-up shows that the margin display
  // survives it.
  ed->ToggleDruckrand();
  ed->mmDruckereinrichtung->trigger();
  EXPECT_EQ(einrichtung, 1);
  EXPECT_TRUE(ed->LabelBlatt->Druckrand);
  ed->mmDruckvorschau->trigger();
  EXPECT_EQ(vorschau, 1);
  EXPECT_FALSE(ed->mmImportieren->isEnabled());
  EXPECT_FALSE(ed->mmExportieren->isEnabled());
}

TEST_F(WindowTest, HelpItemsAskForTheirContexts) {
  TMaskenEditorqv4 *ed = openEmailEditor();
  std::vector<int> contexts;
  // Takes the place of the help viewer and keeps the context numbers in the order in which the
  // items are triggered.
  platform::guiHooks().showHelp = [&](int c) { contexts.push_back(c); };
  for (QAction *a : {ed->mmHilfeMaskeneditor, ed->mmInhalt, ed->mmEinfuehrung, ed->mmHotline,
                     ed->mmInternet, ed->mmEtikettenService})
    a->trigger();
  EXPECT_EQ(contexts,
            (std::vector<int>{300010000, 200010001, 300000001, 300000003, 300000006, 300000008}));
  int info = 0;
  editorHooks().ShowInfo = [&] { ++info; };
  ed->mmInfo->trigger();
  EXPECT_EQ(info, 1);
  ed->mmLogbuchZuordnen->trigger();
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_NE(hints[0].find("<Logbuch zuordnen>"), std::string::npos);
}

TEST_F(WindowTest, ClosingAlwaysAsksAndSavesOnYes) {
  TMaskenEditorqv4 *ed = openEmailEditor();
  // Saved before anything is changed, and the question still has to come: the window does not skip
  // it for a saved label.
  ed->mmSpeichern->trigger();
  auto *t = new shapes::TQxLabel(ed->Blatt, 10, 10);
  t->SetText("gesichert beim Schliessen");
  answers = {true};
  ed->btnende->click();
  // The message is Latin-1, where \xC4 is the capital A umlaut; the escape ends at the n, which is
  // not a hex digit.
  EXPECT_EQ(questions, std::vector<std::string>{"\xC4nderungen speichern?"});
  EXPECT_EQ(ed->ModalResult(), 2);
  editor.reset();
  ASSERT_TRUE(selectLabel("G", "N"));
  EXPECT_GT(int32_t{logbook::AktLabel->StreamLaenge}, 0);
  // The close box asks as well, also right after saving.
  ed = makeEditor();
  ed->mmSpeichern->trigger();
  questions.clear();
  answers = {false};
  ed->close();
  EXPECT_EQ(questions, std::vector<std::string>{"\xC4nderungen speichern?"});
  EXPECT_EQ(ed->ModalResult(), 2);
}

TEST_F(WindowTest, TheCreationProtocolPreparesShowsAndFrees) {
  addLabel("G", "N", "", "", logbook::emEinBild);
  std::vector<std::string> log;
  // Called in place of each modal run, with the returned number as the dialog's result. It tells
  // the template dialog from the editor by type, so the log shows which windows came up and in
  // what order.
  onModal = [&](QDialog &d) {
    // An empty mask is offered a template first (not by the start dialog).
    if (dynamic_cast<TGetVorlage *>(&d) != nullptr) {
      log.push_back("template offered");
      return 2;
    }
    auto *ed = dynamic_cast<TMaskenEditorqv4 *>(&d);
    EXPECT_NE(ed, nullptr);
    // The open editor is registered only while its modal run lasts; after RunMaskenEditor has
    // returned, OffenerEditor() must be null again.
    EXPECT_EQ(OffenerEditor(), ed);
    log.push_back("shown, undo step " + std::to_string(ed->UndoSchritt));
    return 2;
  };
  EXPECT_EQ(RunMaskenEditor(nullptr, EditorAufruf::Hauptfenster), 2);
  EXPECT_EQ(OffenerEditor(), nullptr);
  // From the start dialog the same empty label is opened with no template offer, and the undo step
  // is 0 instead of 1.
  EXPECT_EQ(RunMaskenEditor(nullptr, EditorAufruf::Startdialog), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"template offered", "shown, undo step 1",
                                           "shown, undo step 0"}));
  // A label with neither format nor kind never becomes ready, so the run returns 0 without any
  // dialog being shown.
  addLabel("G", "Ohne", "", "", 0);
  log.clear();
  EXPECT_EQ(RunMaskenEditor(nullptr, EditorAufruf::Labelliste), 0);
  EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace quivel::editor

namespace quivel::editor {
namespace {

// The whole window with a small design, rulers, crosshair and grid, for a person to look at
// (run under Xvfb with QT_QPA_PLATFORM=xcb for the real look; offscreen renders it too).
TEST_F(WindowTest, ScreenshotOfTheWholeWindow) {
  // Rulers are switched on together with the crosshair, and the grid gets a spacing, since neither
  // crosshair nor grid would appear otherwise. The height above 0 makes the window take the stored
  // geometry.
  setSetup([](TSetupRec &s) {
    s.MeLineale = 0xFF;
    s.MeFadenkreuz = 0xFF;
    s.MeGitter = 0xFF;
    s.MeGitterAbstand = 5;
    s.MeLeft = 0;
    s.MeTop = 0;
    s.MeWidth = 1100;
    s.MeHeight = 760;
    s.MeStatuszeile = 0xFF;
    s.MeEigenschaftsleiste = 0xFF;
  });
  editorHooks().QsoZeilen = [] {
    return std::vector<std::string>{"DL1ABC     14.03.2026 20m SSB  [00000001]"};
  };
  TMaskenEditorqv4 *ed = openCardEditor();
  ASSERT_TRUE(ed->Bereit);
  ed->Blatt->SetupEigenschaften();
  ed->Blatt->ShowEigenschaften();
  ed->show();
  // Layout and painting happen in the event loop, so the sheet has its final size only after this;
  // the centring check below depends on it.
  QApplication::processEvents();
  shapes::TQxBlatt *b = ed->Blatt;
  // Shown, the outline is centred in the laid-out sheet.
  EXPECT_EQ(ed->LabelBlatt->x(), (b->ClientWidth() - ed->LabelBlatt->width()) / 2);
  const auto px = [&](double mm, bool h) { return b->Konvmm2Pix(mm, h, true, false); };
  auto *rahmen = new shapekinds::TqxRect(b, px(5, true), px(5, false));
  rahmen->SetBoundsMM(5, 5, 135, 85);
  rahmen->SetPenWidthMM(0.5);
  rahmen->Loading = false;
  auto *kreis = new shapekinds::TqxCircle(b, px(100, true), px(20, false));
  kreis->SetBoundsMM(100, 20, 125, 45);
  kreis->SetBrushColor(0x0000C0FF);
  kreis->SetBrushStyle(platform::bsSolid);
  kreis->Loading = false;
  auto *linie = new shapekinds::TQxLinie(b, px(10, true), px(60, false));
  linie->SetBoundsMM(10, 60, 130, 60);
  linie->Loading = false;
  auto *titel = new shapes::TQxLabel(b, px(12, true), px(15, false));
  titel->SetText("QSL DL0QV");
  titel->SetFontSize(9);
  titel->FitBoxToText();
  titel->Loading = false;
  auto *feld = new shapes::TQxLabel(b, px(12, true), px(66, false));
  feld->SetText("To Radio: Abfrage|");
  feld->FitBoxToText();
  feld->Loading = false;
  // Runs once all elements have their bounds in millimetres, so that their pixel boxes are worked
  // out from the final values before the picture is taken.
  for (QWidget *c : platform::Controls(b))
    if (auto *s = qobject_cast<shapes::TQxShape *>(c))
      s->CalcPixels();
  // 200 and 120 pixels in from the outline's corner is well inside its roughly 529 x 340 pixels.
  b->ShowPosition(ed->LabelBlatt->x() + 200, ed->LabelBlatt->y() + 120);
  QApplication::processEvents();
  const QImage bild = ed->grab().toImage();
  const std::string path = quivel::test::testOutputDir() + "/maskeditor.png";
  ASSERT_TRUE(bild.save(QString::fromStdString(path)));
  // The sheet's colour around the outline, the outline's white inside.
  const QPoint blattEcke = b->mapTo(ed, QPoint(3, 3));
  // The settings above leave MeHGFarbe alone, so the sheet shows the colour used in place of 0.
  EXPECT_EQ(bild.pixelColor(blattEcke), platform::toQColor(0x02D0F0FF));
  EXPECT_FALSE(ed->LinealOben->isHidden());
}

} // namespace
} // namespace quivel::editor
