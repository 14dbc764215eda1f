// The QSO line of a logbook read into rows, which the print list shows and offers: each column
// reads as the label's placeholder of that column prints it, however the row's text is split.

#include "logbook/activelogbook.h"
#include "logbook/fields.h"
#include "logbook/qslflags.h"
#include "logbook_fixture.h"
#include "text/zellen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::logbook::testing {
namespace {

using Strings = std::vector<std::string>;

struct Spalte {
  const char *name;
  uint8_t breite;
  char typ = 0;
  const char *format = "";
};

struct Fall {
  const char *was;
  uint8_t art;
  char trenner;
  char qualifier;
  std::vector<Spalte> spalten;
  std::string zeile; // the row's data from offset 23 (ADIF: its stored length is set)
  Strings zellen;    // the first cells of the line
};

class QsoZeileTest : public LogbookTest {};

TEST_F(QsoZeileTest, EachCellIsTheColumnsPlaceholderValue) {
  const Fall faelle[] = {
      {"delimited, dates and times by their formats, blanks trimmed",
       laTextGetrennt,
       ';',
       0,
       {{"QSO_DATE", 10, 'd', "1.2.1999"}, {"TIME_ON", 4, 'T', "0123"}, {"CALL", 12}, {"MODE", 4}},
       line("3.2.2024;0930; QQ1AA ;CW"),
       {"03.02.2024", "09:30", "QQ1AA", "CW", ""}},
      {"delimited, a row shorter than its columns",
       laTextGetrennt,
       ';',
       0,
       {{"CALL", 12}, {"MODE", 4}, {"NAME", 12}},
       line("QQ2BB"),
       {"QQ2BB", "", ""}},
      {"delimited with a qualifier: a quoted value holds the separator and the qualifier",
       laTextGetrennt,
       ';',
       '"',
       {{"CALL", 12}, {"NAME", 20}, {"MODE", 4}},
       line("QQ3CC;\"M\xFCller; \"\"Hans\"\"\";SSB"),
       {"QQ3CC", "M\xFCller; \"Hans\"", "SSB"}},
      {"delimited with a blank for a qualifier, which encloses nothing",
       laTextGetrennt,
       ';',
       ' ',
       {{"CALL", 12}, {"NAME", 20}, {"MODE", 4}},
       line("QQ6FF; Hans Meier ;CW"),
       {"QQ6FF", "Hans Meier", "CW"}},
      {"delimited with a qualifier the line does not hold",
       laTextGetrennt,
       ',',
       '"',
       {{"CALL", 12}, {"MODE", 4}},
       line("QQ4DD,FT8"),
       {"QQ4DD", "FT8"}},
      {"fixed width, a dBase date and a line ending inside a column",
       laTextFest,
       0,
       0,
       {{"CALL", 8}, {"QSO_DATE", 8, 'D'}, {"MODE", 4}},
       line("QQ1XYZ  20240315ss"),
       {"QQ1XYZ", "15.03.2024", "ss", ""}},
      {"ADIF by its stored length",
       laAdif,
       ';',
       0,
       {{"CALL", 12}, {"QSO_DATE", 8, 'D'}, {"MODE", 6}, {"QSL_VIA", 10}},
       "QQ5EE;20240101;FT8;;",
       {"QQ5EE", "01.01.2024", "FT8", ""}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    std::memset(static_cast<void *>(&def()), 0, sizeof(TLogbuchDefRec));
    def().Art = f.art;
    def().Trennzeichen = f.trenner;
    def().Textzeichen = f.qualifier;
    for (std::size_t c = 0; c < f.spalten.size(); ++c) {
      const Spalte &s = f.spalten[c];
      column(static_cast<int>(c + 1), s.name, s.breite, s.typ, s.format);
    }
    def().FeldKarte1[0] = 1;
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    EmptyLogbuch(2, lsLogbuch);
    addRow(lsLogbuch, f.zeile, f.art == laAdif);
    ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));

    std::string zellen;
    std::string zeile;
    FormatQSOLines(2, lsLogbuch, &zeile, &zellen, "");
    // Without an order of its own a row logbook lists its 52 columns in their order, each as
    // the label prints it: the cells each followed by ';', the display line by a blank. The log
    // check's place is left out without a log-check text. A ';' inside a value travels as
    // text::kZellenSemikolon there, so that it cannot split its cell.
    std::string werte;
    std::string werteZeile;
    for (int32_t n = 1; n <= 52; ++n) {
      if (n == lfLogCheck)
        continue;
      werte += text::ZellenText(platz(n)) + ';';
      werteZeile += platz(n) + ' ';
    }
    EXPECT_EQ(zellen, werte);
    EXPECT_EQ(zeile, werteZeile);
    for (std::size_t c = 0; c < f.zellen.size(); ++c)
      EXPECT_EQ(platz(static_cast<int32_t>(c + 1)), f.zellen[c]) << "column " << c + 1;
    CloseLogbuch(2, lsLogbuch);
  }
}

} // namespace
} // namespace quivel::logbook::testing
