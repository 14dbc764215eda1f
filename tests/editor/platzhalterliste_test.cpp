// The mask editor's placeholder list: what it lists for the label's logbook, what a dropped
// entry becomes, its owner drawing and the end of a drag; the test print onto a PDF read back
// by its pixels; the automatic preview.

#include "editor/befehlsschicht.h"
#include "editor/maskeditqv4.h"
#include "editor_fixture.h"
#include "logbook/datumzeit.h"
#include "logbook/fields.h"
#include "logbook/formatting.h"
#include "logbook/papersizes.h"
#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "platform/gui/printer.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapes/printoffset.h"
#include "shapes/qximage.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>

namespace quivel::editor {
namespace {

namespace rs = quivel::recordstore;

// Tests here usually open an editor on a label with a described logbook, show the list and drop
// rows. A dropped placeholder is left selected, and that is how the helpers find it again.
class PlatzhalterListeTest : public test::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Connects the placeholder list and the test print to the editor's hooks. It has to happen
    // before an editor command or button relies on them.
    InstallPlatzhalterUndTestdruck();
  }
  void TearDown() override {
    // Print offset and printer belong to the whole process, not to the editor. Left as a test set
    // them, they would shift or redirect the printing of the tests that follow.
    shapes::DruckVersatzH = 0;
    shapes::DruckVersatzV = 0;
    platform::Printer().reset();
    EditorTest::TearDown();
  }

  // An e-mail label whose logbook is of the kind, with the named columns (1-based; an empty
  // name leaves the column without a caption).
  TMaskenEditorqv4 *
  openWithLogbook(uint8_t kind, const std::vector<std::string> &spalten = {},
                  const std::function<void(logbook::TLogbuchDefRec &)> &beschreibe = nullptr) {
    addLabel("G", "P" + std::to_string(++labels_), "", "", logbook::emEinBild);
    logbook::TLabelRec *r = logbook::AktLabel;
    r->Logbuch.Art = kind;
    // The array counts from 0, while a placeholder's FeldIndex counts from 1: Spalten[0] becomes
    // field 1.
    for (std::size_t i = 0; i < spalten.size(); ++i) {
      r->Logbuch.Spalten[i].Name = spalten[i];
      r->Logbuch.Spalten[i].Breite = 10;
    }
    // Runs after the names and widths are set and before the editor is built, so a test can refine
    // or override the columns and the editor sees the final state.
    if (beschreibe)
      beschreibe(r->Logbuch);
    TMaskenEditorqv4 *ed = makeEditor();
    EXPECT_TRUE(ed->Bereit);
    return ed;
  }

  int labels_ = 0;

  static std::vector<std::string> rows(QListWidget *l) {
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i)
      out.push_back(platform::fromQString(l->item(i)->text()));
    return out;
  }
  // Null when nothing is selected or when the selected element is of another kind; tests use that
  // to show that nothing was dropped.
  static shapekinds::TQxPlatzhalter *selectedPlatzhalter(TMaskenEditorqv4 *ed) {
    return dynamic_cast<shapekinds::TQxPlatzhalter *>(FindSelectedElement(ed->Blatt));
  }
  // The first row with exactly this text, or -1 if there is none.
  static int rowOf(QListWidget *l, const std::string &text) {
    for (int i = 0; i < l->count(); ++i)
      if (platform::fromQString(l->item(i)->text()) == text)
        return i;
    return -1;
  }
  // Drops the row at the sheet point; the new placeholder.
  static shapekinds::TQxPlatzhalter *drop(TMaskenEditorqv4 *ed, int row, int x = 40, int y = 30) {
    // The drop takes the entry from the list's selection, not from an argument, so the row has to
    // be set first. Callers deselect the new placeholder before the next drop, or the search could
    // find the earlier one.
    ed->PlatzhalterListe->setCurrentRow(row);
    ed->DropPlatzhalter(x, y);
    return selectedPlatzhalter(ed);
  }
};

// The 25 fixed entries that follow the logbook's fields, in list order. Rows are computed from
// this order: "__EigLocator__" is entry 7 counted from 0.
const std::vector<std::string> kTokens = {
    "__QSLManager__",    "__EigCALL__",      "__EigName__",      "__EigStrasse__",
    "__EigOrt__",        "__EigLand__",      "__EigDOK__",       "__EigLocator__",
    "__EigWAZ__",        "__EigITU__",       "__EigEMail__",     "__EigInternet__",
    "__EigQSLManager__", "__EigExCall1__",   "__EigExCall2__",   "__EigExCall3__",
    "__EigExCall4__",    "__EigMitglied1__", "__EigMitglied2__", "__EigMitglied3__",
    "__EigMitglied4__",  "__EigMitglied5__", "__EigStation1__",  "__EigStation2__",
    "__EigStation3__"};

TEST_F(PlatzhalterListeTest, KindNineNeverListsTheExcludedFieldsAndEveryEntryDropsAsItsField) {
  logbook::FillFeldDefTable(0);
  TMaskenEditorqv4 *ed = openWithLogbook(logbook::laZentrellaLogbuch);
  // Starts from a drawing tool to show that the command switches back to selecting.
  ed->Werkzeug = wkRechteck;
  befehlHooks().editorBefehl(bfPlatzhalter);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  QListWidget *l = ed->PlatzhalterListe;
  ASSERT_FALSE(l->isHidden());
  const std::vector<PlatzhalterFeld> felder = PlatzhalterFelder(logbook::laZentrellaLogbuch);
  // Guards the checks below against passing on a short or empty list.
  ASSERT_GT(felder.size(), 40u);
  // Numbers of fields that must not be listed. Because they leave gaps, a row number cannot simply
  // be turned into a field number.
  const std::set<int> excluded = {14, 15, 22, 23, 24, 25, 26, 46, 49, 50,
                                  51, 52, 53, 54, 55, 56, 57, 58, 66, 67};
  std::vector<std::string> expected;
  for (const PlatzhalterFeld &f : felder) {
    EXPECT_EQ(excluded.count(f.Feld), 0u) << f.Feld;
    expected.push_back(f.Caption);
  }
  // Captions exist for some excluded fields: the exclusion, not a missing caption, hides them.
  for (int n : {23, 24, 51})
    EXPECT_FALSE(logbook::GetFeldName(2, n, false, true, false, false, false).empty()) << n;
  expected.insert(expected.end(), kTokens.begin(), kTokens.end());
  EXPECT_EQ(rows(l), expected);

  // Every field entry, also those after a gap, becomes a placeholder of its own field.
  for (std::size_t i = 0; i < felder.size(); ++i) {
    SCOPED_TRACE(felder[i].Feld);
    shapekinds::TQxPlatzhalter *p = drop(ed, int(i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->FeldIndex, felder[i].Feld);
    // The tag repeats the field number, raised by 1000.
    EXPECT_EQ(platform::Tag(p), felder[i].Feld + 1000);
    EXPECT_EQ(p->GetText(), felder[i].Caption);
    EXPECT_EQ(p->Format,
              logbook::GetDefaultFeldFormat(2, felder[i].Feld, logbook::AktLabel->Logbuch));
    EXPECT_TRUE(p->property("ShowHint").toBool());
    // The next drop is found through the selection, so this placeholder must not stay selected.
    p->SetSelected(false);
  }

  // Shown again it keeps its entries; the command hides and shows it.
  befehlHooks().editorBefehl(bfPlatzhalter);
  // The command toggles: the first call hides the list, the second shows it again with the same
  // entries, not with a second set appended.
  EXPECT_TRUE(l->isHidden());
  befehlHooks().editorBefehl(bfPlatzhalter);
  EXPECT_FALSE(l->isHidden());
  EXPECT_EQ(rows(l), expected);
}

TEST_F(PlatzhalterListeTest, AColumnWithoutCaptionLeavesAGapThatLaterEntriesDoNotFallInto) {
  struct Case {
    uint8_t kind;
  };
  // The three kinds share the rule that a column without a name is skipped and the search goes on
  // behind it.
  for (const Case c : {Case{logbook::laDBase}, Case{logbook::laAdif}, Case{logbook::laTextFest}}) {
    SCOPED_TRACE(int{c.kind});
    TMaskenEditorqv4 *ed = openWithLogbook(c.kind, {"CALL", "DATUM", "", "BAND", "", "", "MODE"});
    ed->TogglePlatzhalterListe();
    QListWidget *l = ed->PlatzhalterListe;
    // Four of the seven columns have a name; the 25 fixed entries follow them.
    ASSERT_EQ(l->count(), 4 + 25);
    struct Drop {
      const char *text;
      int feld;
    };
    // "Band" is in row 2 but is field 4, and "Mode" is in row 3 but is field 7. Counting rows
    // would give 3 and 4.
    for (const Drop d : {Drop{"Call", 1}, Drop{"Datum", 2}, Drop{"Band", 4}, Drop{"Mode", 7}}) {
      SCOPED_TRACE(d.text);
      shapekinds::TQxPlatzhalter *p = drop(ed, rowOf(l, d.text));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->FeldIndex, d.feld);
      EXPECT_EQ(platform::Tag(p), d.feld + 1000);
      p->SetSelected(false);
    }
    editor.reset();
  }
}

// A column the import reads as a date or a time drops as a placeholder that prints a date or a
// time by the default picture, whatever shape the file gave it.
TEST_F(PlatzhalterListeTest, DateAndTimeColumnsDropWithTheDefaultPictures) {
  // One way a file may describe its date and time columns. The formats are examples of the file's
  // notation, not the pictures the placeholder is expected to get.
  struct Fall {
    uint8_t kind;
    char datumTyp;
    const char *datum, *zeit;
  };
  for (const Fall f : {Fall{logbook::laTextGetrennt, 'd', "19990201", "0123"},
                       Fall{logbook::laTextGetrennt, 'd', "1.2.1999", "01:23"},
                       Fall{logbook::laTextFest, 'd', "310199", "1:23"},
                       Fall{logbook::laDBase, 'D', "", "0123"}}) {
    SCOPED_TRACE(std::string(f.datum) + " " + f.zeit);
    TMaskenEditorqv4 *ed =
        openWithLogbook(f.kind, {"CALL", "DATUM", "UTC"}, [&f](logbook::TLogbuchDefRec &d) {
          // Spalten[1] is the date column and Spalten[2] the time column. The time column gets
          // only a format and no type, so the format alone must mark it as a time.
          logbook::TSpaltenDefRec s = d.Spalten[1];
          s.Typ = f.datumTyp;
          s.Format = f.datum;
          d.Spalten[1] = s;
          s = d.Spalten[2];
          s.Format = f.zeit;
          d.Spalten[2] = s;
        });
    ed->TogglePlatzhalterListe();
    QListWidget *l = ed->PlatzhalterListe;
    shapekinds::TQxPlatzhalter *datum = drop(ed, rowOf(l, "Datum"));
    ASSERT_NE(datum, nullptr);
    // The placeholder takes the default picture and not the file's: "19990201" and "1.2.1999" both
    // lead to "dd.mm.yyyy".
    EXPECT_EQ(datum->Format, "dd.mm.yyyy");
    datum->SetSelected(false);
    shapekinds::TQxPlatzhalter *zeit = drop(ed, rowOf(l, "Utc"), 40, 60);
    ASSERT_NE(zeit, nullptr);
    EXPECT_EQ(zeit->Format, "hh:mm");
    editor.reset();
  }
}

// A column read as a date with its time of day ("2019-06-09T05:32:31Z", given to "Datum" and
// "UTC" in the import) is listed for its date and, right after, for its time: the date drops
// with the date picture and prints the date, the time with "hh:mm" and prints the time. In
// every kind whose columns the import describes so; a plain date column gets no time entry.
TEST_F(PlatzhalterListeTest, ADateWithItsTimeOfDayIsListedForItsDateAndForItsTime) {
  for (const uint8_t kind : {logbook::laTextGetrennt, logbook::laTextFest, logbook::laDBase}) {
    SCOPED_TRACE(int{kind});
    TMaskenEditorqv4 *ed =
        openWithLogbook(kind, {"CALL", "ZEITPUNKT", "DATUM"}, [](logbook::TLogbuchDefRec &d) {
          logbook::TSpaltenDefRec s = d.Spalten[1];
          // The second column is marked as a date whose format includes the time of day, the third
          // as a plain date. Only the second may give two entries.
          s.Typ = 'd';
          s.Format = logbook::kDatumZeitFormat;
          d.Spalten[1] = s;
          s = d.Spalten[2];
          s.Typ = 'd';
          s.Format = "1.2.99";
          d.Spalten[2] = s;
        });
    ed->TogglePlatzhalterListe();
    QListWidget *l = ed->PlatzhalterListe;
    // The extra entry comes directly after its column and before the next one, so it shifts the
    // later rows but not their field numbers.
    std::vector<std::string> erwartet = {"Call", "Zeitpunkt", "Zeitpunkt (Uhrzeit)", "Datum"};
    erwartet.insert(erwartet.end(), kTokens.begin(), kTokens.end());
    EXPECT_EQ(rows(l), erwartet);
    struct Drop {
      const char *text;
      const char *maske;
      const char *gedruckt;
    };
    for (const Drop d : {Drop{"Zeitpunkt", "dd.mm.yyyy", "09.06.2019"},
                         Drop{"Zeitpunkt (Uhrzeit)", "hh:mm", "05:32"}}) {
      SCOPED_TRACE(d.text);
      shapekinds::TQxPlatzhalter *p = drop(ed, rowOf(l, d.text));
      ASSERT_NE(p, nullptr);
      // Both entries refer to the same column, so field number and tag are equal. They differ in
      // the text and in the picture.
      EXPECT_EQ(p->FeldIndex, 2);
      EXPECT_EQ(platform::Tag(p), 1002);
      EXPECT_EQ(p->GetText(), d.text);
      EXPECT_EQ(p->Format, d.maske);
      logbook::SpaltenDatum datum;
      // Formats the raw value through the placeholder's own field and picture, as a check on what
      // it would print. "hh:mm" takes 05:32 from the value and drops its seconds.
      EXPECT_EQ(logbook::FormatSpalte("2019-06-09T05:32:31Z", p->FeldIndex, kind, p->Format, datum,
                                      logbook::AktLabel->Logbuch),
                d.gedruckt);
      p->SetSelected(false);
    }
    editor.reset();
  }
}

// A fixed entry has no column behind it. Its own name serves as the format, and
// IstEigenerPlatzhalter recognises it by that.
TEST_F(PlatzhalterListeTest, TokensDropWithThemselvesAsMaskAndDatensatzModusOffersNone) {
  TMaskenEditorqv4 *ed = openWithLogbook(logbook::laDBase, {"CALL", "NAME"});
  ed->TogglePlatzhalterListe();
  QListWidget *l = ed->PlatzhalterListe;
  const int row = rowOf(l, "__EigLocator__");
  // Two field entries come first, then the token at position 7.
  ASSERT_EQ(row, 2 + 7);
  shapekinds::TQxPlatzhalter *p = drop(ed, row);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Format, "__EigLocator__");
  EXPECT_EQ(p->GetText(), "__EigLocator__");
  EXPECT_TRUE(shapekinds::IstEigenerPlatzhalter(p->Format));
  editor.reset();

  // A logbook of general records: fields only. The editor's tests do not start the program; the
  // start-up test checks the rule the program installs (own data files).
  std::vector<std::string> gefragt;
  // Answers yes for whatever logbook it is asked about and notes the first column's name, which
  // shows which logbook was passed.
  editorHooks().DatensatzModus = [&](const logbook::TLogbuchDefRec &lb) {
    gefragt.push_back(lb.Spalten[0].Name.str());
    return true;
  };
  ed = openWithLogbook(logbook::laDBase, {"NUMMER", "TEXT"});
  ed->TogglePlatzhalterListe();
  EXPECT_EQ(rows(ed->PlatzhalterListe), (std::vector<std::string>{"Nummer", "Text"}));
  // The rule was asked once, and with this label's logbook.
  EXPECT_EQ(gefragt, std::vector<std::string>{"NUMMER"});
}

// With nothing to list, showing the list first asks for a description of the logbook. That call
// leaves the list hidden; the following one shows it.
TEST_F(PlatzhalterListeTest, WithoutAnyCaptionTheLogbookPageRunsAndTheListStaysHidden) {
  TMaskenEditorqv4 *ed = openWithLogbook(logbook::laDBase);
  int calls = 0;
  editorHooks().ShowLabelAssi3 = [&](QWidget *owner, int flag, const logbook::TLogbuchDefRec &lb) {
    ++calls;
    EXPECT_EQ(owner, ed);
    EXPECT_EQ(flag, 0);
    // The answer is a changed copy of the definition handed in. The editor has to store it on the
    // label, since the second call reads it from there without asking again.
    logbook::TLogbuchDefRec neu = lb;
    neu.Spalten[0].Name = "CALL";
    neu.Spalten[0].Breite = 10;
    return neu;
  };
  ed->TogglePlatzhalterListe();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ed->PlatzhalterListe->isHidden());
  EXPECT_EQ(ed->PlatzhalterListe->count(), 0);
  // The newly assigned logbook is the label's: the next showing lists it.
  ed->TogglePlatzhalterListe();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ed->PlatzhalterListe->isHidden());
  EXPECT_EQ(platform::fromQString(ed->PlatzhalterListe->item(0)->text()), "Call");
}

TEST_F(PlatzhalterListeTest, TheEndOfADragDropsAtTheTargetsPointOnTheSheetAndSavesAStep) {
  TMaskenEditorqv4 *ed = openWithLogbook(logbook::laDBase, {"CALL"});
  ed->TogglePlatzhalterListe();
  ed->PlatzhalterListe->setCurrentRow(0);
  const int schritt = ed->UndoSchritt;
  // A drag that ends over no target must leave both the sheet and the undo steps untouched.
  ed->PlatzhalterListeEndDrag(nullptr, 5, 5);
  EXPECT_EQ(selectedPlatzhalter(ed), nullptr);
  EXPECT_EQ(ed->UndoSchritt, schritt);

  // On the outline: the point moves by the outline's place on the sheet.
  ed->PlatzhalterListeEndDrag(ed->LabelBlatt, 7, 9);
  shapekinds::TQxPlatzhalter *p = selectedPlatzhalter(ed);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->x(), ed->LabelBlatt->x() + 7);
  EXPECT_EQ(p->y(), ed->LabelBlatt->y() + 9);
  // A successful drop saves exactly one undo step.
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  p->SetSelected(false);
  // On the sheet itself the point is the sheet's already.
  ed->PlatzhalterListeEndDrag(ed->Blatt, 33, 44);
  p = selectedPlatzhalter(ed);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->x(), 33);
  EXPECT_EQ(p->y(), 44);
  EXPECT_EQ(ed->UndoSchritt, schritt + 2);

  // Nothing selected in the list: nothing dropped.
  p->SetSelected(false);
  // Clearing the selection leaves the current row as it was. The drop must therefore go by what is
  // selected, not by the current row.
  ed->PlatzhalterListe->clearSelection();
  ed->PlatzhalterListeEndDrag(ed->Blatt, 50, 50);
  EXPECT_EQ(selectedPlatzhalter(ed), nullptr);
}

// A mouse event at a point of the window, routed as the window system routes it.
void sendMouse(QWidget *window, QEvent::Type type, QPoint pos) {
  // Qt reports the buttons still held after the event, so on release the left button is no longer
  // among them.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, QPointF(pos), QPointF(pos), window->mapToGlobal(QPointF(pos)),
                    Qt::LeftButton, held, Qt::NoModifier);
  // Sent to the native window, so that Qt itself finds the widget under the point and keeps the
  // mouse with the pressed one during the drag. The window must have been shown, or there is no
  // handle.
  QGuiApplication::sendEvent(window->windowHandle(), &event);
}

TEST_F(PlatzhalterListeTest, ARowDraggedOntoTheOutlineBecomesAPlaceholderThere) {
  TMaskenEditorqv4 *ed = openWithLogbook(logbook::laDBase, {"CALL", "NAME"});
  // The points are computed from real positions, so the window needs a size, has to be visible,
  // and must have worked off its layout events before they are taken.
  ed->resize(1000, 700);
  ed->show();
  ed->TogglePlatzhalterListe();
  QApplication::processEvents();
  QListWidget *l = ed->PlatzhalterListe;
  // Both points are converted to the editor window's coordinates, the ones sendMouse expects.
  const QPoint start = l->viewport()->mapTo(ed, l->visualItemRect(l->item(1)).center());
  const QPoint ziel = ed->LabelBlatt->mapTo(ed, QPoint(30, 20));
  const int schritt = ed->UndoSchritt;
  sendMouse(ed, QEvent::MouseButtonPress, start);
  EXPECT_EQ(l->currentRow(), 1);
  // The first move goes far enough from the press to count as a drag and not as a click with a
  // shaky hand.
  sendMouse(ed, QEvent::MouseMove, start + QPoint(-20, 0));
  sendMouse(ed, QEvent::MouseMove, ziel + QPoint(5, 5));
  // The last move is already at the target, so the release happens where the drag was last seen.
  sendMouse(ed, QEvent::MouseMove, ziel);
  sendMouse(ed, QEvent::MouseButtonRelease, ziel);
  shapekinds::TQxPlatzhalter *p = selectedPlatzhalter(ed);
  ASSERT_NE(p, nullptr);
  // Row 1 is the second named column and so field 2.
  EXPECT_EQ(p->FeldIndex, 2);
  EXPECT_EQ(p->pos(), ed->LabelBlatt->pos() + QPoint(30, 20));
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
}

TEST_F(PlatzhalterListeTest, RowsAreDrawnWithoutDotsOnTheHighlightWhenMarked) {
  TMaskenEditorqv4 *ed = openWithLogbook(logbook::laDBase, {"CALL"});
  // The list has not been filled by the editor here, so these two entries are rows 0 and 1.
  ed->PlatzhalterListe->addItem(QStringLiteral("R.S.T"));
  ed->PlatzhalterListe->addItem(QStringLiteral("RST"));
  const QFontMetrics fm(ed->PlatzhalterListe->font());
  // A row is 1.3 times as high as the font, rounded: a font height of 16 gives 20.8 and so 21
  // pixels.
  EXPECT_EQ(ed->PlatzhalterListeMeasureItem(), int(std::nearbyint(1.3 * fm.height())));

  const auto render = [&](int row, bool markiert) {
    QImage bild(120, 20, QImage::Format_RGB888);
    bild.fill(Qt::black);
    QPainter p(&bild);
    ed->PlatzhalterListeDrawItem(p, row, QRect(0, 2, 120, 16), markiert);
    return bild;
  };
  const QImage mitPunkten = render(0, false);
  EXPECT_EQ(mitPunkten, render(1, false)) << "\"R.S.T\" is drawn as \"RST\"";
  EXPECT_EQ(mitPunkten.pixelColor(2, 5), QColor(Qt::white));
  EXPECT_EQ(mitPunkten.pixelColor(2, 0), QColor(Qt::black)) << "nothing outside the row";
  EXPECT_EQ(render(0, true).pixelColor(2, 5), platform::toQColor(0x0055BFFF));
  // The text starts 10 pixels in, in navy.
  bool navy = false;
  // Every pixel in the row that is not background belongs to the text and must lie at or right of
  // column 10. One pixel of pure navy is enough, since smoothed edges have mixed colours.
  for (int x = 0; x < 120; ++x)
    for (int y = 2; y < 18; ++y)
      if (mitPunkten.pixelColor(x, y) != QColor(Qt::white)) {
        EXPECT_GE(x, 10);
        navy = navy || mitPunkten.pixelColor(x, y) == platform::toQColor(platform::clNavy);
      }
  EXPECT_TRUE(navy);
}

// ---- Test print ---------------------------------------------------------------------------------

// A target whose job fails to begin or to end.
class FailingTarget : public platform::PrintTarget {
public:
  // With true the job does not begin. With false it begins and can be drawn on, and the failure
  // comes only when it ends. Both error paths of the test print can thus be reached.
  explicit FailingTarget(bool beginFails) : beginFails_(beginFails) {}
  bool BeginDoc(const platform::PrintJobOptions &) override {
    if (beginFails_)
      return false;
    // Drawing needs a real surface even though the result is thrown away; the small picture serves
    // as the page.
    image_ = QImage(100, 100, QImage::Format_RGB888);
    painter_.begin(&image_);
    canvas_.setPainter(&painter_);
    printing_ = true;
    return true;
  }
  bool NewPage() override { return false; }
  bool EndDoc() override {
    // The canvas lets go of the painter before the painter ends, so it does not keep one that is
    // no longer active.
    canvas_.setPainter(nullptr);
    painter_.end();
    printing_ = false;
    return false;
  }
  void Abort() override {}
  platform::PrinterMetrics Metrics() const override { return platform::PrinterMetrics(); }

private:
  bool beginFails_;
  QImage image_;
  QPainter painter_;
};

// Prints the label to a PDF, renders the page again and measures dark pixels, so position and size
// are checked on the finished page and not on the drawing calls.
class TestdruckTest : public PlatzhalterListeTest {
protected:
  // A sheet label of 60 x 40 mm, 2 x 3 on A5 paper, current, in an open editor, with a black
  // 20 x 10 mm rectangle at (10, 10).
  TMaskenEditorqv4 *openA5Sheet() {
    openSheetFormats();
    logbook::DateiEintrag &e = logbook::Dateien.KEVA1001;
    // Empties the record buffer first; the values below are then written straight into it through
    // the typed pointer, and AddRecord stores them.
    e.F->ClearRecord();
    auto *r = e.rec<logbook::TEtikettenformatRec>();
    r->Marke = "Test";
    r->Name = "A5 Blatt";
    // Lengths in the format record are in centimetres: 6 by 4 is the label of 60 x 40 mm.
    r->Breite = 6;
    r->Hoehe = 4;
    r->AnzSpalte = 3;
    r->AnzZeile = 2;
    r->LinkerRand = 1;
    r->ObererRand = 1;
    r->HorizAbstand = 6.5;
    r->VertAbstand = 4.5;
    r->BlattFormat = logbook::paA5;
    e.F->AddRecord();
    EXPECT_EQ(rs::IfdErrorClass, 0);
    // The format file is closed again before the label that refers to the format is added and
    // opened.
    logbook::CloseKEVA1001();
    addLabel("G", "A5", key("Test", "A5 Blatt"), "", 0);
    TMaskenEditorqv4 *ed = makeEditor();
    EXPECT_TRUE(ed->Bereit);
    shapes::TQxBlatt *b = ed->Blatt;
    auto *rect = new shapekinds::TqxRect(b, b->Konvmm2Pix(10, true, true, false),
                                         b->Konvmm2Pix(10, false, true, false));
    // The constructor takes a position in pixels; this call then sets the exact edges in
    // millimetres as left, top, right and bottom. 10 to 30 and 10 to 20 give 20 x 10 mm.
    rect->SetBoundsMM(10, 10, 30, 20);
    rect->SetBrushColor(platform::clBlack);
    rect->SetBrushStyle(platform::bsSolid);
    rect->Loading = false;
    return ed;
  }
  // A function of its own because ASSERT_TRUE returns without a value, which openA5Sheet with its
  // pointer result does not allow.
  void openSheetFormats() { ASSERT_TRUE(logbook::OpenKEVA1001()); }

  // The PDF printer of the platform is the current one; the test print goes to a file.
  std::string printToPdf(TMaskenEditorqv4 *ed, const std::string &name) {
    // The backend is given an empty list of printers, so the test does not depend on those of the
    // machine.
    platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{}));
    const std::string path = tmp_.path() + "/" + name + ".pdf";
    // The hook supplies the target for the print job. The path is captured by value because the
    // hook stays installed after this function has returned.
    editorHooks().TestdruckZiel = [path] {
      return std::unique_ptr<platform::PrintTarget>(
          platform::QPrinterTarget::forPdfFile(QString::fromStdString(path)));
    };
    // Printing goes through the editor command, so the way from the command to the test print is
    // covered too.
    befehlHooks().editorBefehl(bfTestdruck);
    return path;
  }

  // The first and last dark column of the picture's row.
  static std::pair<int, int> darkSpan(const QImage &page, int y) {
    // Both ends stay -1 when the row has no dark pixel, which is how a test recognises an empty
    // row. Grey below 128 counts as dark.
    int first = -1, last = -1;
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        if (first < 0)
          first = x;
        last = x;
      }
    return {first, last};
  }
  // Millimetres to pixels at 300 dpi, rounded: 12 mm gives 141.7 and so 142.
  static int px300(double mm) { return int(std::nearbyint(mm * 300 / 25.4)); }
};

TEST_F(TestdruckTest, TheLabelLandsByPrintOffsetAndAlignmentAndTheMarginStaysOff) {
  TMaskenEditorqv4 *ed = openA5Sheet();
  // A horizontal offset of 2 mm; the vertical one stays 0. The rectangle is therefore expected
  // from 12 to 32 mm across and still from 10 mm down.
  shapes::DruckVersatzH = 2;
  ASSERT_FALSE(ed->LabelBlatt->Druckrand);
  const std::string links = printToPdf(ed, "links");
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(ed->LabelBlatt->Druckrand);
  ASSERT_EQ(quivel::test::pdfPageCount(QString::fromStdString(links)), 1);
  const QImage page = quivel::test::renderPdfPage(QString::fromStdString(links), 0, 300);
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), px300(210), 2);
  // 15 mm down is halfway through the rectangle, clear of its upper and lower edges.
  const int row = px300(15);
  const auto [l, r] = darkSpan(page, row);
  EXPECT_NEAR(l, px300(12), 1);
  EXPECT_NEAR(r, px300(32), 2);
  EXPECT_EQ(darkSpan(page, px300(9)).first, -1) << "nothing above the rectangle";
  // Together with the empty row at 9 mm this brackets the upper edge between 9 and 10.5 mm.
  EXPECT_NEAR(darkSpan(page, px300(10.5)).first, px300(12), 1);
  ASSERT_TRUE(page.save(QString::fromStdString(quivel::test::testOutputDir() + "/testdruck.png")));

  // Centred on the A4 paper, the A5 sheet moves by (210 - 148) / 2 = 31 mm.
  ed->Blatt->HorizZentriert = true;
  const std::string mitte = printToPdf(ed, "mitte");
  const QImage centred = quivel::test::renderPdfPage(QString::fromStdString(mitte), 0, 300);
  // Comparing with the left edge of the first print cancels the 2 mm offset and leaves the shift
  // from centring, about 366 pixels.
  EXPECT_NEAR(darkSpan(centred, row).first - l, px300(31), 1);
  EXPECT_FALSE(ed->LabelBlatt->Druckrand);

  // A margin that was on stays on.
  ed->LabelBlatt->SetDruckrand(true);
  printToPdf(ed, "rand");
  EXPECT_TRUE(ed->LabelBlatt->Druckrand);
}

TEST_F(TestdruckTest, AJobThatCannotBeginOrEndIsReportedAndTheMarginComesBackOff) {
  TMaskenEditorqv4 *ed = openA5Sheet();
  for (bool beginFails : {true, false}) {
    SCOPED_TRACE(beginFails);
    // Each run must report exactly one error, so the messages of the previous run are removed
    // first.
    errors.clear();
    editorHooks().TestdruckZiel = [beginFails] {
      return std::unique_ptr<platform::PrintTarget>(new FailingTarget(beginFails));
    };
    ed->PrintTestdruck();
    ASSERT_EQ(errors.size(), 1u);
    // The message has to tell the two failures apart: one says the job was not started, the other
    // that it was not finished.
    EXPECT_NE(errors[0].find(beginFails ? "gestartet" : "abgeschlossen"), std::string::npos)
        << errors[0];
    EXPECT_FALSE(ed->LabelBlatt->Druckrand);
  }
  // The elements' printer canvas is given back.
  EXPECT_FALSE(static_cast<bool>(shapes::shapesHooks().DruckerCanvas));
}

TEST_F(TestdruckTest, ATurnedPictureIsOnTheTestPrintAsAnUnturnedOneIs) {
  TMaskenEditorqv4 *ed = openA5Sheet();
  // Removes the black rectangle from the sheet, so that the dark pixels counted later come from
  // the picture alone.
  for (QWidget *c : platform::Controls(ed->Blatt))
    if (shapes::AsElement(c) != nullptr)
      delete c;
  const std::string datei = tmp_.path() + "/schwarz.png";
  QImage schwarz(40, 20, QImage::Format_RGB888);
  schwarz.fill(Qt::black);
  ASSERT_TRUE(schwarz.save(QString::fromStdString(datei)));
  // The file is set on the editor before placing, since PlaceBild receives only the position.
  ed->BildDatei = datei;
  PlaceBild(ed->Blatt->Konvmm2Pix(15, true, true, false),
            ed->Blatt->Konvmm2Pix(15, false, true, false));
  shapes::TQxImage *bild = nullptr;
  // PlaceBild hands back nothing that is used here, so the new picture is looked up among the
  // sheet's controls.
  for (QWidget *c : platform::Controls(ed->Blatt))
    if (auto *b = qobject_cast<shapes::TQxImage *>(c))
      bild = b;
  ASSERT_NE(bild, nullptr);
  // Prints the sheet under its own file name and counts the dark pixels of the whole page. 100 dpi
  // is enough for comparing areas.
  const auto dunkel = [&](const std::string &name) {
    const QImage page =
        quivel::test::renderPdfPage(QString::fromStdString(printToPdf(ed, name)), 0, 100);
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        n += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    return n;
  };
  const int gerade = dunkel("gerade");
  // The unturned picture must leave a real mark first, or the comparison below would also hold for
  // two empty pages.
  EXPECT_GT(gerade, 100);
  // The angle is given in radians; this is 30 degrees.
  bild->RotateBy(30 * std::numbers::pi / 180);
  // Turning does not change the area. Half the earlier count leaves room for softened edges but
  // still fails when the turned picture is missing or mostly cut off.
  const int gedreht = dunkel("gedreht");
  // Turned, the picture covers about as much paper as before.
  EXPECT_GT(gedreht, gerade / 2);
  EXPECT_TRUE(errors.empty());
}

// ---- Automatic preview --------------------------------------------------------------------------

TEST_F(PlatzhalterListeTest, ThePreviewShowsAtTheSheetsCornerAndTheQsoSelectionRefillsTheList) {
  struct Gebaut {
    QWidget *panel, *container;
    int32_t maxBreite, maxHoehe;
  };
  std::vector<Gebaut> gebaut;
  // Takes the place of building the preview: notes what it was asked for and gives the container a
  // size, full width but half the permitted height. The editor has to place it by that actual
  // size.
  shapes::labelHooks().BuildLabelVorschau = [&](const std::string &, const std::string &, uint8_t,
                                                QWidget *panel, QWidget *container, double, double,
                                                int32_t maxBreite, int32_t maxHoehe) {
    gebaut.push_back({panel, container, maxBreite, maxHoehe});
    container->resize(maxBreite, maxHoehe / 2);
  };
  TMaskenEditorqv4 *ed = openWithLogbook(logbook::laDBase, {"CALL"});
  ed->resize(900, 700);
  ed->show();
  QApplication::processEvents();
  ASSERT_FALSE(gebaut.empty());
  // The preview may be built more than once while the window appears, so the last request counts.
  const Gebaut g = gebaut.back();
  EXPECT_EQ(g.panel, static_cast<QWidget *>(ed->LabelblattVorschau));
  EXPECT_EQ(g.container, ed->LabelUntergrund);
  // The preview may take up at most a third of the sheet in each direction.
  EXPECT_EQ(g.maxBreite, ed->Blatt->width() / 3);
  EXPECT_EQ(g.maxHoehe, ed->Blatt->height() / 3);
  // Right edges and upper edges of preview and sheet coincide, which puts the preview in the upper
  // right corner.
  EXPECT_EQ(ed->LabelUntergrund->x() + ed->LabelUntergrund->width(),
            ed->Blatt->x() + ed->Blatt->width());
  EXPECT_EQ(ed->LabelUntergrund->y(), ed->Blatt->y());

  // The preview has already been built and placed at this point but stays hidden until its button
  // is pressed.
  EXPECT_TRUE(ed->LabelUntergrund->isHidden());
  ed->btnautovorschau->click();
  EXPECT_FALSE(ed->LabelUntergrund->isHidden());
  EXPECT_TRUE(ed->btnautovorschau->isChecked());
  ed->btnautovorschau->click();
  EXPECT_TRUE(ed->LabelUntergrund->isHidden());

  // The selection command runs, then the list is taken up anew.
  std::vector<TBefehl> befehle;
  // Notes the commands instead of running them, so the selection itself does not open.
  befehlHooks().executeBefehl = [&](TBefehl b) { befehle.push_back(b); };
  std::vector<std::string> zeilen = {"DL1ABC  [00000001]", "DL2XYZ  [00000002]"};
  // The lines are captured by reference, so emptying the vector further down changes what the
  // editor reads next time.
  editorHooks().QsoZeilen = [&] { return zeilen; };
  ed->btnqsoauswahl->click();
  EXPECT_EQ(befehle, std::vector<TBefehl>{bfQSOAuswahl});
  ASSERT_EQ(ed->comboqso->count(), 2);
  // After refilling, the first entry is the current one.
  EXPECT_EQ(ed->comboqso->currentIndex(), 0);
  EXPECT_EQ(ed->comboqso->itemText(1), QStringLiteral("DL2XYZ  [00000002]"));
  // An empty selection does not leave the combo empty: it gets one line saying that there is no
  // QSO.
  zeilen.clear();
  ed->btnqsoauswahl->click();
  ASSERT_EQ(ed->comboqso->count(), 1);
  EXPECT_EQ(ed->comboqso->itemText(0), QStringLiteral("kein QSO in der Auswahlliste"));
}

} // namespace
} // namespace quivel::editor
