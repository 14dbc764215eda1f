// The printer output: print jobs, titles and pages as a recorder takes them, the repeat
// question, endless paper, e-mail pages, journaling of the pages that went out, the page
// bitmap and its turn.

#include "controls/mainwindowparts.h"
#include "output/druckausgabe.h"
#include "support/output_env.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quivel::output {
namespace {

// Rounds to the nearest dot, so at 100 dpi 10 mm (39.37 dots) gives 39 and 8 mm (31.5 dots) gives
// 31.
int mm(double v, int dpi) {
  return int(std::lround(v * dpi / 25.4));
}

// Pages with a cell outline and one 8 mm square each; the square of page k (0-based) stands at
// (10 + 15 k, 10) mm, so a printed page shows which pages were drawn onto it.
class Quadrate : public AusgabeQuelle {
public:
  explicit Quadrate(int seiten, bool gedreht = false) : seiten_(seiten), gedreht_(gedreht) {}
  int AnzahlSeiten() const override { return seiten_; }
  // The outline comes first and the square second, and Zeichne gets that position as i. Changing
  // the order here means changing the test for i == 0 there.
  std::vector<AusgabeElement> Elemente(int k) const override {
    return {AusgabeElement{k + 1, true}, AusgabeElement{k + 1, false}};
  }
  void Zeichne(int k, int i, QPainter &p, const platform::PrinterMetrics &m) override {
    if (i == 0) {
      ADD_FAILURE() << "a cell outline was printed";
      return;
    }
    // The positions are measured from the edge of the paper, while the painter starts at the
    // corner of the printable area, so the offset is taken off in both directions.
    p.fillRect(mm(10 + 15 * k, m.LogPixelsX) - m.PhysicalOffsetX,
               mm(10, m.LogPixelsY) - m.PhysicalOffsetY, mm(8, m.LogPixelsX), mm(8, m.LogPixelsY),
               Qt::black);
  }
  // Selects output through a page bitmap. Drucke hands its gedreht flag through to here, which is
  // how the rows with .bitmap = true get their path.
  bool GedrehtesBild() const override { return gedreht_; }
  void SetzeSeitenBitmap(int, QImage *bitmap) override { referenzen += bitmap ? 1 : 0; }
  int referenzen = 0;

private:
  int seiten_;
  bool gedreht_;
};

// An A4 sheet at 100 dpi: 210 mm are 827 dots and 297 mm are 1169. Paper and printable area are
// equal, so the printer has no margins.
platform::PrinterMetrics Drucker() {
  platform::PrinterMetrics m;
  m.LogPixelsX = m.LogPixelsY = 100;
  m.PhysicalWidth = m.PrintableWidth = 827;
  m.PhysicalHeight = m.PrintableHeight = 1169;
  return m;
}

// "1", "12", ...: the squares a printed page shows.
std::string Marken(const QImage &page, int seiten) {
  // One pixel per square is enough: 14 + 15 k mm is the middle of the square that starts at 10 +
  // 15 k mm. For k = 0 that is dot 55, inside the filled dots 39 to 69. The 100 dpi are fixed
  // here, so the pages must come from Drucker(). A digit per mark limits this to nine pages.
  std::string s;
  for (int k = 0; k < seiten; ++k)
    if (qGray(page.pixel(mm(14 + 15 * k, 100), mm(14, 100))) < 128)
      s += char('1' + k);
  return s;
}

// What a run of DruckeSeiten did, flattened to strings and numbers so that a table row can be
// compared with a plain EXPECT_EQ.
struct Lauf {
  std::vector<std::string> jobs;   // "title:marks|marks"
  std::vector<std::string> fragen; // "k/n"
  std::vector<int> journal;        // pages journaled
  std::vector<std::string> emails; // "k:WxH" or "k:-"
  bool abgebrochen = false;
};

// Runs DruckeSeiten once with a fresh source, a fresh recorder and callbacks that log into the
// result. An empty emailOk lets each e-mail succeed; otherwise it needs one entry per page,
// because it is indexed by the page number.
Lauf Drucke(const AusgabeEinstellungen &e, std::vector<int> antworten, int seiten = 3,
            bool gedreht = false, std::vector<bool> emailOk = {}) {
  Lauf lauf;
  Quadrate quelle(seiten, gedreht);
  platform::RecordingTarget ziel(Drucker());
  AusgabeDienste d;
  // The question is logged before it is answered, so a repeated page shows up twice, as in "2/3",
  // "2/3". Once the prepared answers are used up the reply is 7, which goes on with the next page.
  d.Frage = [&](int k, int n) {
    lauf.fragen.push_back(std::to_string(k) + "/" + std::to_string(n));
    if (antworten.empty())
      return 7;
    // Answers are taken from the front in the order the questions come. The vector is a copy, so
    // the caller's row stays as it is.
    const int r = antworten.front();
    antworten.erase(antworten.begin());
    return r;
  };
  d.SendeEMail = [&](const QImage *bild, int k) {
    lauf.emails.push_back(
        std::to_string(k) + ":" +
        (bild ? std::to_string(bild->width()) + "x" + std::to_string(bild->height())
              : std::string("-")));
    return emailOk.empty() || emailOk[std::size_t(k)];
  };
  d.Ausgegeben = [&](int k) { lauf.journal.push_back(k); };
  lauf.abgebrochen = DruckeSeiten(quelle, &ziel, e, d).Abgebrochen;
  for (const platform::RecordedJob &job : ziel.Jobs()) {
    // A job becomes its title, a colon and the marks of its printer pages with a bar between them.
    // "Etikette Test (1):2|3" is one job of two sheets, while ":123" is a single sheet with three
    // pages drawn onto it.
    std::string s = job.options.title.toStdString() + ":";
    for (std::size_t i = 0; i < job.pages.size(); ++i)
      s += (i ? "|" : "") + Marken(job.pages[i], seiten);
    lauf.jobs.push_back(s);
  }
  return lauf;
}

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// A row names just what differs from a plain printout; members left out are false or empty, and an
// empty list is an expectation too: the e-mail rows demand that no job was recorded.
TEST(Druckausgabe, JobsTitlesQuestionsAndJournalAsARecorderTakesThem) {
  struct Case {
    const char *name;
    bool einzel = false, rest = false, bitmap = false, endlos = false;
    uint8_t emailArt = 0;
    Ints antworten{};
    Strings jobs{}, fragen{};
    Ints journal{};
    Strings emails{};
    bool abgebrochen = false;
  };
  const std::string t = "Etikette Test (";
  // In the answers 7 goes on, 1 prints the page again and 2 ends the run. A page that is repeated
  // appears in two jobs but once in the journal: the jobs 1, 2, 2, 3 still give the journal 0, 1,
  // 2.
  const Case cases[] = {
      {.name = "one job, a printer page per page", .jobs = {t + "1):1|2|3"}, .journal = {0, 1, 2}},
      {.name = "with a page bitmap one job per page",
       .bitmap = true,
       .jobs = {t + "1):1", t + "2):2", t + "3):3"},
       .journal = {0, 1, 2}},
      {.name = "EinzelBestaetigung: three jobs titled (1), asked after every page",
       .einzel = true,
       .antworten = {7, 7, 7},
       .jobs = {t + "1):1", t + "1):2", t + "1):3"},
       .fragen = {"1/3", "2/3", "3/3"},
       .journal = {0, 1, 2}},
      {.name = "EinzelBestaetigung with a page bitmap",
       .einzel = true,
       .bitmap = true,
       .jobs = {t + "1):1", t + "1):2", t + "1):3"},
       .fragen = {"1/3", "2/3", "3/3"},
       .journal = {0, 1, 2}},
      {.name = "RestBestaetigung: asked once, the rest in one further job",
       .rest = true,
       .jobs = {t + "1):1", t + "1):2|3"},
       .fragen = {"1/3"},
       .journal = {0, 1, 2}},
      {.name = "RestBestaetigung with a page bitmap: (1), (1), then (2)",
       .rest = true,
       .bitmap = true,
       .jobs = {t + "1):1", t + "1):2", t + "2):3"},
       .fragen = {"1/3"},
       .journal = {0, 1, 2}},
      {.name = "Wiederholen prints the page again as a new job",
       .einzel = true,
       .antworten = {7, 1, 7, 7},
       .jobs = {t + "1):1", t + "1):2", t + "1):2", t + "1):3"},
       .fragen = {"1/3", "2/3", "2/3", "3/3"},
       .journal = {0, 1, 2}},
      {.name = "Wiederholen, then Beenden on the last page",
       .einzel = true,
       .antworten = {7, 7, 1, 2},
       .jobs = {t + "1):1", t + "1):2", t + "1):3", t + "1):3"},
       .fragen = {"1/3", "2/3", "3/3", "3/3"},
       .journal = {0, 1, 2},
       .abgebrochen = true},
      {.name = "Abbrechen stops at once and journals what was printed",
       .einzel = true,
       .antworten = {2},
       .jobs = {t + "1):1"},
       .fragen = {"1/3"},
       .journal = {0},
       .abgebrochen = true},
      {.name = "endless paper: every page on one printer page",
       .endlos = true,
       .jobs = {t + "1):123"},
       .journal = {0, 1, 2}},
      {.name = "endless paper with a page bitmap",
       .bitmap = true,
       .endlos = true,
       .jobs = {t + "1):123"},
       .journal = {0, 1, 2}},
      {.name = "three text e-mails, no job",
       .emailArt = 1,
       .journal = {0, 1, 2},
       .emails = {"0:-", "1:-", "2:-"}},
      {.name = "picture e-mails ask after the first one only",
       .einzel = true,
       .emailArt = 2,
       .fragen = {"1/3"},
       .journal = {0, 1, 2},
       .emails = {"0:397x255", "1:397x255", "2:397x255"}},
      {.name = "two-picture e-mail at 150 dpi",
       .emailArt = 3,
       .journal = {0, 1, 2},
       .emails = {"0:1654x531", "1:1654x531", "2:1654x531"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AusgabeEinstellungen e;
    e.Name = "Test";
    e.EinzelBestaetigung = c.einzel;
    e.RestBestaetigung = c.rest;
    e.Endlos = c.endlos;
    e.EMailArt = c.emailArt;
    // Size 1 for the two-picture kind gives 1654x531, size 0 for the one-picture kind 397x255, the
    // same pairs as in the table of TitlesCopiesAndSizes.
    e.EMailBildgroesse = c.emailArt == 3 ? 1 : 0;
    const Lauf lauf = Drucke(e, c.antworten, 3, c.bitmap);
    EXPECT_EQ(lauf.jobs, c.jobs);
    EXPECT_EQ(lauf.fragen, c.fragen);
    EXPECT_EQ(lauf.journal, c.journal);
    EXPECT_EQ(lauf.emails, c.emails);
    EXPECT_EQ(lauf.abgebrochen, c.abgebrochen);
  }
}

// The second e-mail fails. The run still goes on to the third, and just page 1 is missing from the
// journal.
TEST(Druckausgabe, FailedEMailsAreNotJournaled) {
  AusgabeEinstellungen e;
  e.EMailArt = 1;
  const Lauf lauf = Drucke(e, {}, 3, false, {true, false, true});
  EXPECT_EQ(lauf.emails, (Strings{"0:-", "1:-", "2:-"}));
  EXPECT_EQ(lauf.journal, (Ints{0, 2}));
}

TEST(Druckausgabe, TitlesCopiesAndSizes) {
  // The name is cut after 20 characters, not the title as a whole, so both prefixes end on T. A
  // name of exactly 20 characters passes whole, and the number in brackets is added after the cut.
  EXPECT_EQ(DruckTitel("Test", true, 1), "Etikette Test (1)");
  EXPECT_EQ(DruckTitel("ABCDEFGHIJKLMNOPQRST", true, 12), "Etikette ABCDEFGHIJKLMNOPQRST (12)");
  EXPECT_EQ(DruckTitel("ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 2),
            "Etikette ABCDEFGHIJKLMNOPQRST (2)"); // 29 characters before " (2)"
  EXPECT_EQ(DruckTitel("ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, 3),
            "Karte ABCDEFGHIJKLMNOPQRST (3)"); // 26
  // Indexed by kind minus 2 and by size. The numbers match 140 x 90 mm at 72, 150 and 300 dpi, and
  // twice the width for kind 3. Each width is rounded by itself, which is why the last one is 3307
  // and not 2 * 1654.
  const QSize groessen[2][3] = {{{397, 255}, {827, 531}, {1654, 1063}},
                                {{794, 255}, {1654, 531}, {3307, 1063}}};
  for (uint8_t art = 2; art <= 3; ++art)
    for (uint8_t r = 0; r <= 2; ++r)
      EXPECT_EQ(EMailBildGroesse(art, r), groessen[art - 2][r]);
  // Kind 1 is the text e-mail, which carries no picture and so has no size.
  EXPECT_TRUE(EMailBildGroesse(1, 0).isEmpty());

  // Copies go to the job of a printed label, never for e-mail.
  Quadrate quelle(1);
  platform::RecordingTarget ziel(Drucker());
  AusgabeEinstellungen e;
  e.Name = "Test";
  e.Kopien = 3;
  // The services are left empty, so a plain printout has to get through without any of the
  // callbacks.
  DruckeSeiten(quelle, &ziel, e, {});
  ASSERT_EQ(ziel.Jobs().size(), 1u);
  EXPECT_EQ(ziel.Jobs()[0].options.copies, 3);
}

// The bar is hidden again when the run ends, so its state has to be looked at from inside the
// question, which comes after each page here.
TEST(Druckausgabe, ProgressOverTheElementsInTheMainWindowsBar) {
  quivel::test::OutputEnv env; // takes the main window's parts and the server's hook back
  // The window is declared before its children, so they are destroyed first and it never deletes
  // an object that lives on the stack.
  QWidget fenster;
  QProgressBar bar(&fenster);
  QLabel label(&fenster), fuss(&fenster);
  controls::MainWindowParts &parts = controls::mainWindowParts();
  parts.eFortschritt = &bar;
  parts.eFortschrittlabel = &label;
  parts.noticeLabel = &fuss;
  // A child widget counts as visible only while its window is shown. Without this the checks
  // inside the question would fail.
  fenster.show();
  bool serverEnde = false;
  druckausgabeHooks().ServerDruckEnde = [&] { serverEnde = true; };
  Quadrate quelle(3);
  platform::RecordingTarget ziel(Drucker());
  std::vector<int> stand;
  AusgabeDienste d;
  d.Ausgegeben = [&](int) {};
  AusgabeEinstellungen e;
  e.EinzelBestaetigung = true;
  d.Frage = [&](int, int) {
    stand.push_back(bar.value());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_FALSE(fuss.isVisible());
    EXPECT_EQ(label.text(), "Druck");
    return 7;
  };
  DruckeSeiten(quelle, &ziel, e, d);
  EXPECT_EQ(bar.maximum(), 3); // the outlines do not count
  EXPECT_EQ(stand, (Ints{1, 2, 3}));
  EXPECT_FALSE(bar.isVisible());
  EXPECT_FALSE(label.isVisible());
  EXPECT_TRUE(label.text().isEmpty());
  EXPECT_TRUE(fuss.isVisible());
  EXPECT_TRUE(serverEnde);
}

// At 1200 dpi the printable area would need 9721 x 13831 x 3 bytes, about 403 million, against a
// limit of 67,108,864. The resolution therefore has to drop while the size in inches stays.
TEST(Druckausgabe, PageBitmapIsCappedAt64MegabytesOnTheSamePaper) {
  platform::PrinterMetrics m;
  m.LogPixelsX = m.LogPixelsY = 1200;
  m.PhysicalWidth = 9921;
  m.PhysicalHeight = 14031;
  m.PrintableWidth = 9721;
  m.PrintableHeight = 13831;
  m.PhysicalOffsetX = m.PhysicalOffsetY = 100;
  const platform::PrinterMetrics b = SeitenBitmapMetrik(m);
  EXPECT_LE(qint64(b.PrintableWidth) * b.PrintableHeight * 3, qint64(64) << 20);
  EXPECT_LT(b.LogPixelsX, 1200);
  // The paper keeps its size in inches.
  EXPECT_NEAR(double(b.PhysicalWidth) / b.LogPixelsX, 9921.0 / 1200, 0.02);
  EXPECT_NEAR(double(b.PrintableHeight) / b.LogPixelsY, 13831.0 / 1200, 0.02);
  // 827 x 1169 x 3 is about 2.9 million bytes, well below the limit, so the metrics come back
  // unchanged.
  EXPECT_EQ(SeitenBitmapMetrik(Drucker()), Drucker());
}

TEST(Druckausgabe, RotateSeitenBitmapTurnsCounterClockwise) {
  // The sides differ and two corners are coloured, so a missing swap of width and height shows,
  // and so does a turn the wrong way, which would put red at the top right.
  QImage seite(40, 20, QImage::Format_RGB888);
  seite.fill(Qt::white);
  seite.setPixelColor(0, 0, Qt::red);   // top left
  seite.setPixelColor(39, 0, Qt::blue); // top right
  const QImage g = RotateSeitenBitmap(seite);
  // The turn loses one pixel each way, as the stretching always does.
  ASSERT_EQ(g.size(), QSize(19, 39));
  EXPECT_EQ(g.format(), QImage::Format_RGB888);
  // Counter-clockwise: the top edge becomes the left edge, running upwards.
  EXPECT_EQ(g.pixelColor(0, 38), QColor(Qt::red));
  EXPECT_EQ(g.pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(g.pixelColor(10, 20), QColor(Qt::white));
}

} // namespace
} // namespace quivel::output
