// The message windows: sizing to the text, buttons and keys, the wrappers, and the record
// store's hooks. Every window is answered through the modal hook.
#include "controls/messagewindows.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "recordstore/ifd_frame.h"
#include "support/controls_env.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace quivel::controls;
using namespace quivel::platform;

// Rounds to the nearest integer, halves away from zero. The expected sizes are products with the
// scale factor, so 320 * 1.25 becomes 400 and 15 * 1.25 = 18.75 becomes 19.
int R(double x) {
  return static_cast<int>(std::lround(x));
}

// Answers the next message window with the function and records what it showed.
struct Seen {
  QString title, headline, text;
  QString type;
  QSize client;
  // Holds what the responder returned. It stays -1 if no window came up or the dialog was not a
  // message window.
  int result = -1;
};

// The hook runs in place of the modal loop: it reads the labels and size first, then lets respond
// act on the live window, and its return value becomes the modal result the wrapper under test
// sees. The hook lasts only until answer returns, so open must show its window synchronously.
Seen answer(const std::function<void()> &open,
            const std::function<int(TMessageWindow &)> &respond) {
  Seen seen;
  ScopedModalHook hook([&](QDialog &dialog) {
    auto *window = dynamic_cast<TMessageWindow *>(&dialog);
    EXPECT_NE(window, nullptr);
    // EXPECT_NE only records the failure and carries on, so the null pointer still has to be
    // caught here before it is used.
    if (!window)
      return 0;
    seen.type = window->metaObject()->className();
    seen.title = window->windowTitle();
    seen.headline = window->Label1->Caption();
    seen.text = window->Label2->Caption();
    seen.client = window->size();
    seen.result = respond(*window);
    return seen.result;
  });
  open();
  return seen;
}

// Sends the key straight to the window, without the event queue. A window still visible afterwards
// did not react and gives -1, which cannot be confused with a modal result the tests expect;
// otherwise the result set by the key handler is returned.
int pressKey(TMessageWindow &window, int key) {
  // The hook gets the dialog before it is shown; without show() the visibility check below would
  // report a closed window for any key.
  window.show();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&window, &press);
  return window.isVisible() ? -1 : window.result();
}

TEST(MessageWindowSizing, ShortTextGivesTheMinimumWidthAndTheIconsHeight) {
  // With a scale of 1 the window is 320 pixels wide and 16 + 61 + 66 = 143 high. The width follows
  // the scale, while the icon's size and the panel's height of 66 are fixed pixels.
  answer([] { AskJaNein("", "", "Ja?", true); },
         [](TMessageWindow &w) {
           const double s = w.Scale();
           EXPECT_GT(s, 0.5);
           EXPECT_EQ(w.width(), R(320 * s));
           // The text ends above the icon's lower edge: the icon and the button panel decide.
           EXPECT_LT(w.Label2->y() + w.Label2->height(), w.Image1->y() + w.Image1->height());
           EXPECT_EQ(w.Image1->size(), QSize(59, 61));
           EXPECT_EQ(w.height(), 16 + 61 + 66);
           EXPECT_EQ(w.Panel1->size(), w.size());
           // The button panel spans the full width and is flush with the window's lower edge, so
           // its y is the window's height minus 66.
           EXPECT_EQ(w.Panel2->geometry(), QRect(0, w.height() - 66, w.width(), 66));
           return 0;
         });
}

TEST(MessageWindowSizing, MediumTextSetsTheWidthAndLongTextIsWrapped) {
  // A text between the minimum and the maximum: the label's width plus the margin.
  const std::string medium(30, 'W');
  answer([&] { ShowHinweisText("", medium); },
         [](TMessageWindow &w) {
           const double s = w.Scale();
           const int textWidth =
               QFontMetrics(w.Label2->font()).horizontalAdvance(w.Label2->Caption());
           // These two checks guard the test itself: with another font, 30 letters could fall
           // outside the range in which the text alone sets the width. At a scale of 1 and a text
           // 300 pixels wide, the sum is 128 + 300 + 20 = 448, between 320 and 600.
           EXPECT_GT(128 + textWidth + R(20 * s), 320 * s);
           EXPECT_LT(128 + textWidth + R(20 * s), 600 * s);
           EXPECT_EQ(w.width(), 128 + textWidth + R(20 * s));
           EXPECT_FALSE(w.Label2->WordWrap());
           return mrOk;
         });

  // A long line with three CR LF breaks: wrapped at 580 s, the estimated height grows by a
  // line per carriage return.
  const std::string longLine(300, 'x');
  const std::string text = longLine + "\r\nzwei\r\ndrei\r\nvier";
  answer([&] { ShowFehler(text); },
         [&](TMessageWindow &w) {
           const double s = w.Scale();
           // Only the long first line is measured, since the short lines after it are accounted
           // for by the carriage returns.
           const int oneLine = QFontMetrics(w.Label2->font()).horizontalAdvance(QString(300, 'x'));
           EXPECT_TRUE(w.Label2->WordWrap());
           EXPECT_EQ(w.Label2->width(), R(580 * s));
           EXPECT_EQ(w.width(), 128 + R(580 * s) + R(20 * s));
           // The integer division counts full lines and the + 1 adds the begun one. At a scale of
           // 1 and a line of 2100 pixels this is 2100 / 580 = 3, so 4 lines of 15, plus 3 * 15 for
           // the breaks: 105 pixels.
           EXPECT_EQ(w.Label2->height(), R(15 * s) * (oneLine / R(580 * s) + 1) + 3 * R(15 * s));
           // The larger of text and icon decides. With the 105 pixels from above it is 48 + 105 +
           // 66 = 219 against 16 + 56 + 66 = 138, so the text wins.
           EXPECT_EQ(w.height(), std::max(48 + w.Label2->height() + 66, 16 + 56 + 66));
           return mrCancel;
         });
}

// The rows of a picture between top and bottom (exclusive) that hold ink in the columns from
// left to right (exclusive), counted as bands of touching rows: the lines of a text; and the row
// after the last band's end.
struct Zeilen {
  int anzahl = 0;
  // Exclusive end, like the bounds passed in; 0 means that no ink was found.
  int ende = 0;
};
// Scans row by row and counts a line whenever an inked row follows an empty one. Ink in rows 3 to
// 12 and 18 to 27 gives anzahl 2 and ende 28. Two lines whose glyphs touch vertically would count
// as one, so only counts taken from the same font and wrapping can be compared.
Zeilen Textzeilen(const QImage &bild, int left, int right, int top, int bottom) {
  Zeilen z;
  bool inBand = false;
  // The bounds are clipped to the picture because pixel() must not be called with coordinates
  // outside it.
  for (int y = std::max(top, 0); y < std::min(bottom, bild.height()); ++y) {
    bool tinte = false;
    // The condition on tinte ends the row at its first dark pixel; without it a later light pixel
    // would overwrite the find. A grey value under 128 counts as ink, so the text has to be dark
    // on a light ground.
    for (int x = std::max(left, 0); x < std::min(right, bild.width()) && !tinte; ++x)
      tinte = qGray(bild.pixel(x, y)) < 128;
    if (tinte && !inBand)
      ++z.anzahl;
    if (tinte)
      z.ende = y + 1;
    // Remembering the previous row's state is what keeps the further rows of the same line from
    // being counted again.
    inBand = tinte;
  }
  return z;
}

// A window shows every line of its text above the button panel, however its words wrap: long
// words leave much of a line empty, so a text needs more lines than its width in lines (the
// estimate the window starts from). The text drawn on its own, as wide as the window's text and
// without a bottom, is what the window must show whole; each window is kept as a picture.
TEST(MessageWindowSizing, TheWindowIsAsTallAsItsWrappedText) {
  struct Case {
    const char *what;
    std::string text;
  } const cases[] = {
      {"the warning of a run whose handover was cut short",
       "Der letzte Druck des Labels \"Cups9\" ging auf den Drucker \"qvt12345-9\", wurde aber "
       "nicht vollst\xE4ndig unter \"Gedruckte Datens\xE4tze\" eingetragen: das Programm wurde "
       "beendet, bevor alle Eintr\xE4ge geschrieben waren. Von den 2 ausgegebenen QSOs hat er 0 "
       "eingetragen; es fehlen bis zu 2 (ein QSO, das schon vorher eingetragen war, wird nicht "
       "noch einmal eingetragen). Bitte tragen Sie die fehlenden dort nach."},
      {"long words",
       [] {
         std::string t;
         // The blank after each word is the only place where the text can wrap, so lines end well
         // before the right edge.
         for (int i = 0; i < 14; ++i)
           t += "Druckauftragsbest\xE4tigungsverfahren ";
         return t;
       }()},
      {"long words and line breaks", "Erste Zeile.\r\nZweite Zeile.\r\n" +
                                         [] {
                                           std::string t;
                                           for (int i = 0; i < 10; ++i)
                                             t += "Etikettenbogenausrichtungseinstellung ";
                                           return t;
                                         }()},
      {"a short text", "Kurz."},
  };
  // Numbers the saved pictures from meldung_hoehe_1.png to meldung_hoehe_4.png in the order of the
  // cases.
  int nr = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ++nr;
    answer([&] { ShowAchtung("", c.text); },
           [&](TMessageWindow &w) {
             const QImage bild = w.grab().toImage();
             bild.save(QString::fromStdString(quivel::test::testOutputDir() + "/meldung_hoehe_" +
                                              std::to_string(nr) + ".png"));
             // The text on its own, wrapped as the window's label wraps it.
             const int breite = w.Label2->width();
             // The height only has to exceed that of the longest wrapped text; a reference cut off
             // at the bottom would lower the expected line count.
             QImage frei(breite, 4000, QImage::Format_RGB32);
             frei.fill(Qt::white);
             {
               QPainter p(&frei);
               p.setFont(w.Label2->font());
               p.setPen(Qt::black);
               QString text = w.Label2->Caption();
               // Makes a CR LF pair a single line break in the reference drawing.
               text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
               p.drawText(QRect(0, 0, breite, 4000),
                          Qt::AlignLeft | Qt::AlignTop |
                              (w.Label2->WordWrap() ? Qt::TextWordWrap : 0),
                          text);
             }
             const Zeilen soll = Textzeilen(frei, 0, breite, 0, frei.height());
             const int unten = w.Panel2->y();
             // Looks only at the strip between the label's top and the button panel. A line hidden
             // behind the panel is missing from this count but present in the reference, which is
             // how a window that is too low shows up.
             const Zeilen ist =
                 Textzeilen(bild, w.Label2->x(), w.Label2->x() + breite, w.Label2->y(), unten);
             // Without this check, two blank pictures would agree on zero lines and pass.
             EXPECT_GT(soll.anzahl, 0);
             EXPECT_EQ(ist.anzahl, soll.anzahl) << "lines shown of the text's";
             EXPECT_LE(ist.ende, unten);
             // The label's rectangle is checked as well as its ink, because it may reach lower
             // than the last drawn row.
             EXPECT_LE(w.Label2->y() + w.Label2->height(), unten);
             return 1;
           });
  }
}

TEST(MessageWindowButtons, ArePlacedAroundTheCentreOfTheButtonPanel) {
  answer([] { AskJaNein("", "", std::string(80, 'M'), true); },
         [](TMessageWindow &w) {
           // A cast to a reference throws std::bad_cast if the wrapper opened another kind of
           // window, so the test cannot go on with the wrong type.
           auto &q = dynamic_cast<Tjaneinfrage &>(w);
           const int c = q.Panel2->width() / 2;
           // The left button ends at the centre and the right one starts a pixel after it. For a
           // panel 600 wide the left covers x 219 to 299 and the right starts at 301, leaving
           // column 300 free.
           EXPECT_EQ(q.qxBitBtn1->geometry(), QRect(c - 81, 25, 81, 35));
           EXPECT_EQ(q.qxBitBtn2->geometry(), QRect(c + 1, 25, 81, 35));
           EXPECT_EQ(q.Bevel1->geometry(), QRect(0, 20, q.Panel2->width(), 2));
           return 0;
         });
  answer([] { ShowFehler("kurz"); },
         [](TMessageWindow &w) {
           auto &f = dynamic_cast<Tfehler &>(w);
           // A single button is centred by integer division: 113 / 2 is 56, so on a panel 320 wide
           // it starts at 160 - 56 = 104.
           EXPECT_EQ(f.qxBitBtn1->geometry(), QRect(f.Panel2->width() / 2 - 113 / 2, 25, 113, 35));
           return 0;
         });
}

// Checks both ends of the answer: the modal result the key produced and the bool that AskJaNein
// makes of it. Return and the keypad's Enter have separate key codes and both follow the default
// button.
TEST(MessageWindowKeys, EnterAndEscapeAnswerAsTheDefaultAndCancelButtonsSay) {
  struct Case {
    bool yesIsDefault;
    int key;
    bool answer;
  };
  const Case cases[] = {
      {true, Qt::Key_Return, true},
      {false, Qt::Key_Return, false},
      {false, Qt::Key_Enter, false},
      {true, Qt::Key_Escape, false}, // the no button is the cancel button
  };
  for (const Case &c : cases) {
    // Starts with the opposite of the expected answer, so a wrapper that never returned a value
    // could not pass.
    bool result = !c.answer;
    const Seen seen =
        answer([&] { result = AskJaNein("Frage", "Wirklich?", "Text", c.yesIsDefault); },
               [&](TMessageWindow &w) { return pressKey(w, c.key); });
    EXPECT_EQ(result, c.answer) << c.yesIsDefault << " " << c.key;
    EXPECT_EQ(seen.result, c.answer ? mrYes : mrNo);
  }
  // Closing by the frame answers no.
  bool result = true;
  answer([&] { result = AskJaNein("", "", "Text", true); },
         [](TMessageWindow &w) {
           w.show();
           // Goes through the dialog's close handling instead of a button; whatever result that
           // leaves must not be read as a yes.
           w.close();
           return w.result();
         });
  EXPECT_FALSE(result);
}

TEST(MessageWindowKeys, TheContinueKindsIgnoreEscapeTheOthersClose) {
  struct Case {
    std::function<void()> open;
    int escapeResult; // -1: the window stays open
  };
  const Case cases[] = {
      {[] { ShowHinweisWeiter("", "", "weiter"); }, -1},
      {[] { ShowAchtung("", "Achtung"); }, -1},
      {[] { ShowHinweis("", "", "Hinweis"); }, mrOk},
      {[] { ShowFehler("Fehler"); }, mrCancel},
  };
  for (const Case &c : cases) {
    // For the continue kinds pressKey returns -1, because the window is still visible after
    // Escape; for the others it is the result of the button marked as cancel or of closing.
    const Seen seen = answer(c.open, [](TMessageWindow &w) { return pressKey(w, Qt::Key_Escape); });
    EXPECT_EQ(seen.result, c.escapeResult) << seen.type.toStdString();
  }
  // Enter on the continue button closes with its modal result 11 only when focused.
  answer([] { ShowAchtung("", "Achtung"); },
         [](TMessageWindow &w) {
           auto &a = dynamic_cast<Tachtung &>(w);
           // click() works without focus or a key event, so this checks the button's own modal
           // result apart from the keyboard handling.
           a.qxBitBtn1->click();
           EXPECT_EQ(a.result(), mrWeiter);
           return a.result();
         });
}

// An empty title or headline selects the window's designed text, while a given one replaces it.
// The bytes go in as single-byte text: 0xF6 in the first case must arrive in the label as U+00F6.
TEST(MessageWrappers, CaptionsHeadlinesAndTextsAsDesignedOrGiven) {
  struct Case {
    std::function<void()> open;
    const char *type;
    QString title, headline, text;
  };
  const Case cases[] = {
      {[] { AskJaNein("", "", "L\xF6schen?", false); }, "quivel::controls::Tjaneinfrage", "Abfrage",
       "Abfrage:", QString::fromUtf8("L\u00F6schen?")},
      {[] { AskJaNein("Quivel", "Sicherheitsabfrage", "t", true); },
       "quivel::controls::Tjaneinfrage", "Quivel", "Sicherheitsabfrage", "t"},
      {[] { ShowHinweis("", "", "a\r\nb"); }, "quivel::controls::Thinweis", "Hinweis",
       "Hinweis:", "a\r\nb"},
      {[] { ShowHinweis("Datenimport", "Kopf", "t"); }, "quivel::controls::Thinweis", "Datenimport",
       "Kopf", "t"},
      {[] { ShowHinweisText("Kopf", "t"); }, "quivel::controls::Thinweis", "Hinweis", "Kopf", "t"},
      {[] { ShowHinweisWeiter("Quivel", "Datenbank nicht gefunden", "t"); },
       "quivel::controls::Thinweis", "Quivel", "Datenbank nicht gefunden", "t"},
      {[] { ShowAchtung("", "t"); }, "quivel::controls::Tachtung", "Achtung", "Achtung:", "t"},
      {[] { ShowFehler("Daten nicht gefunden!"); }, "quivel::controls::Tfehler", "Fehler",
       "Fehlermeldung:", "Daten nicht gefunden!"},
  };
  for (const Case &c : cases) {
    // No key is pressed here: answer has already copied the captions when the responder runs, and
    // 0 simply ends the window.
    const Seen seen = answer(c.open, [](TMessageWindow &) { return 0; });
    EXPECT_EQ(seen.type, c.type);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.headline, c.headline);
    EXPECT_EQ(seen.text, c.text);
  }
  // The hint's button: "&Schliessen" by default, the continue kind in ShowHinweisWeiter.
  answer([] { ShowHinweis("", "", "t"); },
         [](TMessageWindow &w) {
           auto &h = dynamic_cast<Thinweis &>(w);
           EXPECT_EQ(h.qxBitBtn1->Caption(), QString::fromUtf8("&Schlie\u00DFen"));
           EXPECT_EQ(h.qxBitBtn1->ModalResult(), mrOk);
           EXPECT_TRUE(h.qxBitBtn1->Default() && h.qxBitBtn1->Cancel());
           return 0;
         });
  answer([] { ShowHinweisWeiter("", "", "t"); },
         [](TMessageWindow &w) {
           auto &h = dynamic_cast<Thinweis &>(w);
           EXPECT_EQ(h.qxBitBtn1->qxKind(), bkWeiter);
           EXPECT_EQ(h.qxBitBtn1->Caption(), "&Weiter");
           return 0;
         });
}

TEST(MessageWrappers, TheRecordStoreAsksAndReportsThroughTheMessageWindows) {
  // Takes the hooks the controls installed back at the end.
  quivel::test::ControlsEnv env;
  // A reference to the record store's own hooks, so the functions installed next are visible
  // through it.
  auto &hooks = quivel::recordstore::ifdHooks();
  InstallControlsHooks();
  // The hook passes on only a text, so the title falls back to the designed one. Return answers
  // yes because the yes button is the default here.
  const Seen question = answer([&] { EXPECT_TRUE(hooks.askJaNein("KEVA1001: Retry?")); },
                               [](TMessageWindow &w) {
                                 EXPECT_TRUE(dynamic_cast<Tjaneinfrage &>(w).qxBitBtn1->Default());
                                 return pressKey(w, Qt::Key_Return);
                               });
  EXPECT_EQ(question.text, "KEVA1001: Retry?");
  EXPECT_EQ(question.title, "Abfrage");
  const Seen error = answer([&] { hooks.showFehler("Fehlercode: 10070\rzwei"); },
                            [](TMessageWindow &) { return 0; });
  EXPECT_EQ(error.type, "quivel::controls::Tfehler");
  // A lone carriage return reaches the label unchanged.
  EXPECT_EQ(error.text, "Fehlercode: 10070\rzwei");
  const Seen notice =
      answer([&] { hooks.showHinweis("Index neu aufgebaut"); }, [](TMessageWindow &) { return 0; });
  EXPECT_EQ(notice.type, "quivel::controls::Thinweis");
  // Clears the record store's hooks only; the grid's hooks are a separate set and are still
  // installed for the checks below.
  hooks.reset();

  // Unlike the record store's hook, the grid's passes title and headline, and Escape has to come
  // back as false.
  const Seen gridQuestion = answer(
      [] { EXPECT_FALSE(browMessageHooks().askJaNein("Quivel", "Sicherheitsabfrage", "x")); },
      [](TMessageWindow &w) { return pressKey(w, Qt::Key_Escape); });
  EXPECT_EQ(gridQuestion.headline, "Sicherheitsabfrage");
  const Seen gridError = answer([] { browMessageHooks().showFehler("nicht gelesen"); },
                                [](TMessageWindow &) { return 0; });
  EXPECT_EQ(gridError.type, "quivel::controls::Tfehler");
}

// Each window into a picture under the build folder for a person to look at.
TEST(MessageWindowPictures, RendersEachWindow) {
  const std::string dir = quivel::test::testOutputDir();
  // Makes a responder for one file name. The returned function captures dir and name by value
  // because it is called after save has returned; the name pointer stays valid since it refers to
  // a string literal.
  const auto save = [&](const char *name) {
    return [dir, name](TMessageWindow &w) {
      EXPECT_TRUE(w.grab().save(QString::fromStdString(dir + "/" + name)));
      return 0;
    };
  };
  answer(
      [] { AskJaNein("", "", "Sollen die markierten QSOs als gedruckt markiert werden?", true); },
      save("message_abfrage.png"));
  answer([] { ShowHinweis("", "Datenimport", "Die Daten wurden eingelesen.\r\n1234 QSOs"); },
         save("message_hinweis.png"));
  answer(
      [] {
        ShowHinweisWeiter(
            "Quivel", "Datenbank nicht gefunden",
            std::string("Beim Start des Programms wurde die Datenbank nicht im Ordner "
                        "\"/home/dl1abc/Dokumente/Quivel/\" gefunden. Geben Sie im "
                        "folgenden Dialog an, wo sich die Daten des Programms befinden."));
      },
      save("message_hinweis_weiter.png"));
  answer([] { ShowAchtung("", "Das Etikett ist breiter als der Bogen."); },
         save("message_achtung.png"));
  answer([] { ShowFehler("Fehlercode:    10070\rDas Programm wird abgebrochen. "); },
         save("message_fehler.png"));
}

} // namespace
