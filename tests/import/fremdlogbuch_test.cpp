// Logbooks as other programs and spreadsheets write them, read as a new user reads them: the
// file chosen in the file dialog, the program's questions and the import assistant answered
// through the modal hook, the real assistant and readers at work (ReadLogbuch), and every QSO
// compared field by field, through ReadLogFeld, with the values the file was written from.

#include "controls/dialoghelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "import/feldzuordnung.h"
#include "import/importassi.h"
#include "import/importassi_fixture.h"
#include "import/logbuchwahl.h"
#include "import/readlogbuch.h"
#include "import_fixture.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quivel::import {
namespace {

using namespace quivel::import::testing;
using namespace quivel::import::assitest;
using Strings = std::vector<std::string>;
using Zeilen = std::vector<Strings>;

constexpr uint32_t kCallOrder = 1u << 2;

std::string crlf(const Strings &lines) {
  std::string s;
  for (const std::string &l : lines)
    s += l + "\r\n";
  return s;
}

// A dBase table: the columns (name, type, width), the record size of the header (0: the sum of
// the widths and the deletion mark) and the records (blank-padded to the record size).
struct DbfSpalte {
  std::string name;
  char typ;
  int breite;
};
std::string dbfDatei(const std::vector<DbfSpalte> &spalten, const Strings &saetze,
                     uint16_t satzGroesse = 0) {
  uint16_t satz = 1;
  for (const DbfSpalte &s : spalten)
    satz = static_cast<uint16_t>(satz + s.breite);
  if (satzGroesse != 0)
    satz = satzGroesse;
  const auto kopf = static_cast<uint16_t>(32 + 32 * spalten.size() + 1);
  std::string b(32, '\0');
  b[0] = 3;
  const auto n = static_cast<int32_t>(saetze.size());
  std::memcpy(b.data() + 4, &n, 4);
  std::memcpy(b.data() + 8, &kopf, 2);
  std::memcpy(b.data() + 10, &satz, 2);
  for (const DbfSpalte &s : spalten) {
    std::string d(32, '\0');
    std::memcpy(d.data(), s.name.data(), s.name.size());
    d[11] = s.typ;
    d[16] = static_cast<char>(s.breite);
    b += d;
  }
  b += '\x0D';
  for (std::string s : saetze) {
    s.resize(satz, ' ');
    b += s;
  }
  return b + '\x1A';
}

class FremdLogbuchTest : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The start-up installs the real assistant; the logbook layer's own test fixture does not.
    readLogbuchHooks().runImportAssistent = RunImportAssistent;
    controls::dialogHooks().chooseFile = [this](QWidget *, const controls::FileRequest &,
                                                std::string &chosen) {
      chosen = datei;
      return !datei.empty();
    };
  }
  // Reads the file as mode 11 does (the file dialog), answering every window on the way.
  bool lies(const std::string &path) {
    datei = path;
    fenster.clear();
    platform::ScopedModalHook hook([this](QDialog &w) -> int {
      fenster.push_back(w.metaObject()->className());
      if (auto *frage = dynamic_cast<TLogbuchFrage *>(&w)) {
        if (programm != nullptr)
          programm(*frage)->setChecked(true);
        return platform::mrOk;
      }
      if (auto *q = dynamic_cast<controls::Tjaneinfrage *>(&w))
        return antworte(platform::fromQString(q->Label2->Caption()));
      if (auto *a = dynamic_cast<controls::Tachtung *>(&w); a != nullptr && achtungErlaubt) {
        achtung.push_back(a->Label1->Caption().toStdString() + " / " +
                          a->Label2->Caption().toStdString());
        return platform::mrOk;
      }
      if (auto *z = dynamic_cast<Tfeldzuordnung *>(&w)) {
        if (zuordnung)
          zuordnung(*z);
        z->btnOK->Click();
        return z->result();
      }
      if (auto *s = dynamic_cast<TImportAssi1 *>(&w))
        return assi.answer(assi.step1, *s);
      if (auto *s = dynamic_cast<TImportAssi2a *>(&w))
        return assi.answer(assi.step2a, *s);
      if (auto *s = dynamic_cast<TImportAssi2b *>(&w))
        return assi.answer(assi.step2b, *s);
      if (auto *s = dynamic_cast<TImportAssi3a *>(&w))
        return assi.answer(assi.step3a, *s);
      if (auto *s = dynamic_cast<TImportAssi3b *>(&w))
        return assi.answer(assi.step3b, *s);
      ADD_FAILURE() << "unexpected window " << w.metaObject()->className();
      return platform::mrCancel;
    });
    bool chosen = false;
    return ReadLogbuch(11, false, chosen);
  }

  // The answer to the question which date a value of several readings means ("Ist "140612" der
  // 14.06.2012?"): yes when the date is the one `gemeint` gives for the value.
  int antworte(const std::string &frage) {
    fragen.push_back(frage);
    const std::size_t ist = frage.rfind("Ist \"");
    const std::size_t ende = ist == std::string::npos ? ist : frage.find('"', ist + 5);
    if (ende == std::string::npos || frage.size() < ende + 7) {
      ADD_FAILURE() << "unexpected question " << frage;
      return platform::mrNo;
    }
    const std::string wert = frage.substr(ist + 5, ende - ist - 5);
    const std::string datum = frage.substr(ende + 6, frage.size() - ende - 7);
    const auto it = gemeint.find(wert);
    if (it == gemeint.end())
      ADD_FAILURE() << "a question about " << wert << ": " << frage;
    return it != gemeint.end() && it->second == datum ? platform::mrYes : platform::mrNo;
  }

  // The fields of every QSO of the import, in file order.
  Zeilen qsos(const std::vector<uint8_t> &felder) {
    Zeilen out;
    EXPECT_TRUE(OpenLogbuch(2, lsLogbuch));
    for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
         ok = NextLogbuchQSOByKey(2, 1, lsLogbuch)) {
      Strings row;
      for (uint8_t f : felder)
        row.push_back(feld(f));
      out.push_back(row);
    }
    CloseLogbuch(2, lsLogbuch);
    return out;
  }

  std::string datei;
  AssiDriver assi;
  std::function<QRadioButton *(TLogbuchFrage &)> programm;
  std::function<void(Tfeldzuordnung &)> zuordnung;
  Strings fenster;
  // Warnings (headline / text, UTF-8), answered only where a test allows them.
  bool achtungErlaubt = false;
  Strings achtung;
  // The date the operator means by a date value, for the question about its reading.
  std::map<std::string, std::string> gemeint;
  Strings fragen;
};

// Step 3's answer: the names from the first line, a format for a column when asked, "Ende".
int namenUndFormat(TImportAssi3 &s, int formatSpalte, int format) {
  s.eErste->setChecked(true);
  s.eErsteClick();
  if (formatSpalte >= 0) {
    chooseColumn(s, formatSpalte);
    chooseFormat(s, format);
  }
  return press(s, Nav::Ende);
}

// The assistant's answers for a delimited file with a header line: the import begins in line
// 2, the separator and qualifier as given, the names from the first line, and a format chosen
// for a column when asked (eFormat entry, 0 = none chosen).
void getrennt(AssiDriver &assi, QRadioButton *TImportAssi2a::*trenner, int qualifier,
              int formatSpalte = -1, int format = 0) {
  assi.step1 = [](TImportAssi1 &s) {
    EXPECT_TRUE(s.eGetrennt->isChecked());
    s.eErsteZeile->setText("2");
    return press(s, Nav::Weiter);
  };
  assi.step2a = [trenner, qualifier](TImportAssi2a &s) {
    (s.*trenner)->setChecked(true);
    s.eTextZeichen->setCurrentIndex(qualifier);
    return press(s, Nav::Weiter);
  };
  assi.step3a = [formatSpalte, format](TImportAssi3a &s) {
    return namenUndFormat(s, formatSpalte, format);
  };
}

// The same for a fixed-width file: the breaks clicked in step 2, the names from the first line.
void fest(AssiDriver &assi, std::vector<int> breaks, int formatSpalte = -1, int format = 0) {
  assi.step1 = [](TImportAssi1 &s) {
    EXPECT_TRUE(s.eFest->isChecked());
    s.eErsteZeile->setText("2");
    return press(s, Nav::Weiter);
  };
  assi.step2b = [breaks](TImportAssi2b &s) {
    for (int c : breaks)
      clickCharacter(s, c, Qt::LeftButton);
    return press(s, Nav::Weiter);
  };
  assi.step3b = [formatSpalte, format](TImportAssi3b &s) {
    return namenUndFormat(s, formatSpalte, format);
  };
}

// A file of the kind ("fest", "\"" for commas with every value quoted, or the separator) with a
// header line, each value padded to 12 characters in a fixed-width file.
std::string tabelle(const std::string &art, const Zeilen &zeilen) {
  Strings out;
  for (const Strings &z : zeilen) {
    std::string line;
    for (std::size_t i = 0; i < z.size(); ++i) {
      if (art == "fest") {
        std::string w = z[i];
        if (i + 1 < z.size())
          w.resize(12, ' ');
        line += w;
      } else if (art == "\"") {
        line += (i == 0 ? "\"" : ",\"") + z[i] + "\"";
      } else {
        line += (i == 0 ? "" : art) + z[i];
      }
    }
    out.push_back(line);
  }
  return crlf(out);
}

// The assistant's answers for a file of the kind: names from the first line, a format chosen
// for a column when asked.
void antworten(AssiDriver &assi, const std::string &art, int formatSpalte = -1, int format = 0) {
  if (art == "fest")
    fest(assi, {13, 25}, formatSpalte, format);
  else if (art == "\"")
    getrennt(assi, &TImportAssi2a::eKomma, 0, formatSpalte, format);
  else
    getrennt(assi,
             art == ";"   ? &TImportAssi2a::eSemikolon
             : art == "," ? &TImportAssi2a::eKomma
                          : &TImportAssi2a::eTab,
             4, formatSpalte, format);
}

constexpr uint8_t kFelder[] = {lfQsoDate, lfCall, lfTimeOnAlt, lfTimeOn, lfName};

// Text files through the assistant: semicolons with "Datum" named in the first line and dates
// of four, two and ISO digits; the operator's own date format; commas with quotes; UTF-8 with
// umlauts; fixed width whose last column runs to the line's end.
TEST_F(FremdLogbuchTest, TextFilesThroughTheAssistantReadEveryFieldAsWritten) {
  struct Fall {
    std::string name;
    std::string bytes;
    std::function<void(AssiDriver &)> antworten;
    Zeilen erwartet;
  };
  const std::string jue = "J\xFCrgen"; // as the program holds it (Windows-1252)
  auto semikolon = [](AssiDriver &a) { getrennt(a, &TImportAssi2a::eSemikolon, 4); };
  const Zeilen standard = {{"09.06.2019", "DL1ABC", "05:32", "05:32:00", jue},
                           {"31.12.2020", "QQ1XY", "23:59", "23:59:00", "Anna"}};
  const std::vector<Fall> faelle = {
      {"vierstellig.csv",
       crlf({"Rufzeichen;Datum;UTC;Name", "DL1ABC;09.06.2019;0532;J\xFCrgen",
             "QQ1XY;31.12.2020;2359;Anna"}),
       semikolon, standard},
      {"zweistellig.csv",
       crlf(
           {"Call;DATE;Zeit;Name", "DL1ABC;09.06.19;05:32;J\xFCrgen", "QQ1XY;31.12.20;23:59;Anna"}),
       semikolon, standard},
      {"iso.csv",
       crlf({"CALL;Datum;UTC;NAME", "DL1ABC;2019-06-09;0532;J\xFCrgen",
             "QQ1XY;2020-12-31;2359;Anna"}),
       semikolon, standard},
      {"schraeg.csv",
       crlf({"Call;Datum;UTC;Name", "DL1ABC;2019/06/09;0532;J\xFCrgen",
             "QQ1XY;2020/12/31;2359;Anna"}),
       semikolon, standard},
      // The operator's "01.02.99" for a column recognition knows as a date holds.
      {"eigenes.csv",
       crlf({"Call;Datum;UTC;Name", "DL1ABC;09.06.19;0532;J\xFCrgen", "QQ1XY;31.12.20;2359;Anna"}),
       [](AssiDriver &a) { getrennt(a, &TImportAssi2a::eSemikolon, 4, 1, 3); }, standard},
      {"komma.csv",
       crlf({"\"CALL\",\"QSO_DATE\",\"TIME_ON\",\"NAME\"",
             "\"DL1ABC\",\"20190609\",\"0532\",\"J\xFCrgen\"",
             "\"QQ1XY\",\"20201231\",\"2359\",\"Anna\""}),
       [](AssiDriver &a) {
         getrennt(a, &TImportAssi2a::eKomma, 0, 1, 18);
         auto step3 = a.step3a;
         a.step3a = [step3](TImportAssi3a &s) {
           chooseColumn(s, 2);
           chooseFormat(s, 21); // "0123"
           return step3(s);
         };
       },
       standard},
      {"utf8.csv",
       crlf({"Call;Datum;UTC;Name", "DL1ABC;09.06.2019;0532;J\xC3\xBCrgen",
             "QQ1XY;31.12.2020;2359;Anna"}),
       semikolon, standard},
      {"fest.txt", crlf({"DL1ABC    09.06.2019 0532 J\xFCrgen", "QQ1XY     31.12.2020 2359 Anna"}),
       [](AssiDriver &a) {
         a.step1 = [](TImportAssi1 &s) {
           EXPECT_TRUE(s.eFest->isChecked());
           return press(s, Nav::Weiter);
         };
         a.step2b = [](TImportAssi2b &s) {
           for (int c : {11, 22, 27})
             clickCharacter(s, c, Qt::LeftButton);
           return press(s, Nav::Weiter);
         };
         a.step3b = [](TImportAssi3b &s) {
           for (auto [spalte, name] : {std::pair{0, "CALL"}, {2, "UTC"}, {3, "NAME"}}) {
             chooseColumn(s, spalte);
             typeName(s, name);
           }
           chooseColumn(s, 1);
           typeName(s, "QSO_DATE");
           chooseFormat(s, 4); // "01.02.1999"
           return press(s, Nav::Ende);
         };
       },
       standard},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    assi = AssiDriver{};
    f.antworten(assi);
    ASSERT_TRUE(lies(schreibe(f.name, f.bytes)));
    EXPECT_EQ(qsos({std::begin(kFelder), std::end(kFelder)}), f.erwartet);
    EXPECT_TRUE(schaden.empty()) << schaden.front();
  }
}

// Quoted values as spreadsheet programs write them: separators and doubled qualifiers inside a
// value keep it whole and the later columns in place, the separator outside quotes is
// proposed, and names with letters beyond the German umlauts read as written (no DOS map).
TEST_F(FremdLogbuchTest, QuotedValuesStayWholeAndNamesKeepTheirLetters) {
  struct Fall {
    std::string name;
    char trenner;
    QRadioButton *TImportAssi2a::*knopf;
  };
  const Fall faelle[] = {{"komma.csv", ',', &TImportAssi2a::eKomma},
                         {"semikolon.csv", ';', &TImportAssi2a::eSemikolon},
                         {"tab.txt", '\t', &TImportAssi2a::eTab}};
  const Zeilen werte = {{"OK1AB", "M\xFCller, Hans; jr.", "Bonn", "599"},
                        {"EA7XY", "Tom\xE1\x9A \"Tom\"", "M\xE1laga", "579"},
                        {"HK3Z", "\x84Jos\xE9\x94 \x99", "Bogot\xE1", "339"},
                        {"F5ABC", "Fran\xE7ois", "Cr\xE9teil", "55\xFB"}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string t(1, f.trenner);
    Strings zeilen = {"\"Call\"" + t + "\"Name\"" + t + "\"QTH\"" + t + "\"RST_SENT\""};
    for (const Strings &w : werte) {
      std::string name = w[1];
      for (std::size_t p = name.find('"'); p != std::string::npos; p = name.find('"', p + 2))
        name.insert(p, 1, '"');
      zeilen.push_back(w[0] + t + "\"" + name + "\"" + t + "\"" + w[2] + "\"" + t + w[3]);
    }
    assi = AssiDriver{};
    getrennt(assi, f.knopf, 0);
    auto step2 = assi.step2a;
    assi.step2a = [step2, knopf = f.knopf](TImportAssi2a &s) {
      EXPECT_TRUE((s.*knopf)->isChecked()) << "the proposed separator";
      EXPECT_EQ(s.eTextZeichen->currentIndex(), 0) << "the proposed qualifier";
      return step2(s);
    };
    ASSERT_TRUE(lies(schreibe(f.name, crlf(zeilen))));
    EXPECT_EQ(qsos({lfCall, lfName, lfQth, lfRstSent}), werte);
  }
}

// Dates of every shape in every kind of text file, the format chosen by the program (a column
// named "Datum"): each reads as written, whether its day and month have leading zeros or not.
TEST_F(FremdLogbuchTest, DatesOfEveryShapeReadInEveryKindOfTextFile) {
  const std::vector<std::pair<std::string, Strings>> formen = {
      {"dd.mm.yyyy", {"09.06.2019", "31.12.2020", "01.01.2021"}},
      {"d.m.yyyy", {"9.6.2019", "31.12.2020", "1.1.2021"}},
      {"gemischt", {"09.6.2019", "31.12.2020", "1.01.2021"}},
      {"dd.mm.yy", {"09.06.19", "31.12.20", "01.01.21"}},
      {"yyyy-mm-dd", {"2019-06-09", "2020-12-31", "2021-01-01"}},
      {"yyyymmdd", {"20190609", "20201231", "20210101"}},
      {"yymmdd", {"190609", "201231", "210101"}},
      {"dd/mm/yyyy", {"09/06/2019", "31/12/2020", "01/01/2021"}},
      {"mm/dd/yyyy", {"06/09/2019", "12/31/2020", "01/01/2021"}},
  };
  const Strings erwartet = {"09.06.2019", "31.12.2020", "01.01.2021"};
  const Strings calls = {"DL1ABC", "QQ1XY", "OE3ZZ"};
  for (const std::string art : {";", ",", "\t", "fest"}) {
    for (const auto &[form, daten] : formen) {
      SCOPED_TRACE(form + " in " + (art == "\t" ? "tab" : art));
      Zeilen zeilen = {{"Call", "Datum", "Name"}};
      gemeint.clear();
      for (std::size_t i = 0; i < daten.size(); ++i) {
        zeilen.push_back({calls[i], daten[i], "Anna"});
        gemeint[daten[i]] = erwartet[i];
      }
      assi = AssiDriver{};
      antworten(assi, art);
      ASSERT_TRUE(lies(schreibe("daten.txt", tabelle(art, zeilen))));
      Zeilen gelesen = qsos({lfCall, lfQsoDate});
      ASSERT_EQ(gelesen.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(gelesen[i], (Strings{calls[i], erwartet[i]}));
      EXPECT_TRUE(schaden.empty()) << schaden.front();
      schaden.clear();
    }
  }
}

// Every date format the field step offers reads the dates it stands for, chosen by the operator
// for a column he names QSO_DATE; "Standard" does for dates of contiguous digits.
TEST_F(FremdLogbuchTest, EveryOfferedDateFormatReadsTheDatesItShows) {
  const std::vector<std::pair<int, Strings>> formate = {
      {1, {"9.6.19", "31.12.20"}},    {2, {"9.6.2019", "31.12.2020"}},
      {3, {"09.06.19", "31.12.20"}},  {4, {"09.06.2019", "31.12.2020"}},
      {5, {"9/6/19", "31/12/20"}},    {6, {"9/6/2019", "31/12/2020"}},
      {7, {"09/06/19", "31/12/20"}},  {8, {"09/06/2019", "31/12/2020"}},
      {9, {"19/6/9", "20/12/31"}},    {10, {"2019/6/9", "2020/12/31"}},
      {11, {"19/06/09", "20/12/31"}}, {12, {"2019/06/09", "2020/12/31"}},
      {13, {"060919", "123120"}},     {14, {"090619", "311220"}},
      {15, {"06092019", "12312020"}}, {16, {"09062019", "31122020"}},
      {17, {"190609", "201231"}},     {18, {"20190609", "20201231"}},
      {0, {"20190609", "20201231"}},  {0, {"190609", "201231"}},
  };
  for (const std::string art : {";", "fest"}) {
    for (const auto &[format, daten] : formate) {
      SCOPED_TRACE("format " + std::to_string(format) + " " + daten[0] + " in " + art);
      const Zeilen zeilen = {
          {"Call", "Tag", "Name"}, {"DL1ABC", daten[0], "Anna"}, {"QQ1XY", daten[1], "Bert"}};
      gemeint = {{daten[0], "09.06.2019"}, {daten[1], "31.12.2020"}};
      assi = AssiDriver{};
      antworten(assi, art);
      auto step3a = assi.step3a;
      auto step3b = assi.step3b;
      auto datum = [format](TImportAssi3 &s) {
        chooseColumn(s, 1);
        typeName(s, "QSO_DATE");
        chooseFormat(s, format);
      };
      assi.step3a = [step3a, datum](TImportAssi3a &s) {
        datum(s);
        EXPECT_EQ(s.eDatum->currentIndex(), 1);
        return step3a(s);
      };
      assi.step3b = [step3b, datum](TImportAssi3b &s) {
        datum(s);
        return step3b(s);
      };
      ASSERT_TRUE(lies(schreibe("tag.txt", tabelle(art, zeilen))));
      EXPECT_EQ(qsos({lfCall, lfQsoDate}),
                (Zeilen{{"DL1ABC", "09.06.2019"}, {"QQ1XY", "31.12.2020"}}));
      EXPECT_TRUE(schaden.empty()) << schaden.front();
      schaden.clear();
    }
  }
}

// Month-first dates whose first 20 values read day-first too are read by a later value; a date
// column that reads no date, and values that do not fit the operator's format, are told once
// after the read, by column and count.
TEST_F(FremdLogbuchTest, DatesThatCannotBeReadAreToldByColumn) {
  Zeilen zeilen = {{"Call", "Datum", "Name"}};
  Zeilen erwartet;
  for (int i = 1; i <= 21; ++i) {
    const std::string call = "DL" + std::to_string(i) + "AA";
    zeilen.push_back({call, "06/0" + std::to_string(1 + i % 9) + "/2019", "Anna"});
    erwartet.push_back({call, "0" + std::to_string(1 + i % 9) + ".06.2019"});
  }
  zeilen.push_back({"QQ1XY", "12/31/2020", "Bert"});
  erwartet.push_back({"QQ1XY", "31.12.2020"});
  getrennt(assi, &TImportAssi2a::eSemikolon, 4);
  ASSERT_TRUE(lies(schreibe("us.csv", tabelle(";", zeilen))));
  EXPECT_EQ(qsos({lfCall, lfQsoDate}), erwartet);
  EXPECT_TRUE(schaden.empty()) << schaden.front();

  assi = AssiDriver{};
  getrennt(assi, &TImportAssi2a::eSemikolon, 4);
  ASSERT_TRUE(lies(schreibe("wort.csv", tabelle(";", {{"Call", "Datum", "Name"},
                                                      {"DL1ABC", "gestern", "Anna"},
                                                      {"QQ1XY", "heute", "Bert"}}))));
  ASSERT_EQ(schaden.size(), 1u);
  EXPECT_NE(schaden[0].find("Spalte 2 (QSO_DATE): 2 von 2 Werten sind kein Datum"),
            std::string::npos)
      << schaden[0];

  schaden.clear();
  assi = AssiDriver{};
  getrennt(assi, &TImportAssi2a::eSemikolon, 4, 1, 4); // "01.02.1999" for 2-digit years
  ASSERT_TRUE(lies(schreibe("falsch.csv", tabelle(";", {{"Call", "Tag", "Name"},
                                                        {"DL1ABC", "09.06.19", "Anna"},
                                                        {"QQ1XY", "31.12.2020", "Bert"}}))));
  ASSERT_EQ(schaden.size(), 1u);
  EXPECT_NE(schaden[0].find("Spalte 2 (Tag): 1 von 2 Werten ist kein Datum im Format "
                            "\"01.02.19\""),
            std::string::npos)
      << schaden[0];
}

// Start times under every name the assistant knows for them, in every shape: hhmm, hhmmss,
// hh:mm and hh:mm:ss read as times in the fields of minutes and of seconds.
TEST_F(FremdLogbuchTest, StartTimesOfEveryShapeUnderEveryName) {
  const std::vector<std::pair<Strings, Strings>> formen = {
      {{"0532", "2359"}, {"05:32:00", "23:59:00"}},
      {{"053231", "235958"}, {"05:32:31", "23:59:58"}},
      {{"05:32", "23:59"}, {"05:32:00", "23:59:00"}},
      {{"05:32:31", "23:59:58"}, {"05:32:31", "23:59:58"}},
  };
  for (const std::string name : {"TIME_ON", "UTC", "Zeit"}) {
    for (const auto &[werte, sekunden] : formen) {
      SCOPED_TRACE(name + " " + werte[0]);
      assi = AssiDriver{};
      getrennt(assi, &TImportAssi2a::eSemikolon, 4);
      ASSERT_TRUE(lies(schreibe("zeit.csv", tabelle(";", {{"Call", name, "Datum"},
                                                          {"DL1ABC", werte[0], "09.06.2019"},
                                                          {"QQ1XY", werte[1], "31.12.2020"}}))));
      EXPECT_EQ(qsos({lfTimeOnAlt, lfTimeOn}), (Zeilen{{sekunden[0].substr(0, 5), sekunden[0]},
                                                       {sekunden[1].substr(0, 5), sekunden[1]}}));
    }
  }
}

// Names as the program holds them (Windows-1252) written in UTF-8.
std::string utf8(const std::string &cp1252) {
  std::string out;
  for (char c : cp1252) {
    switch (static_cast<uint8_t>(c)) {
    case 0xFC:
      out += "\xC3\xBC";
      break;
    case 0xE1:
      out += "\xC3\xA1";
      break;
    case 0x9A:
      out += "\xC5\xA1";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// Text files and ADIF with names in UTF-8 (with and without byte-order mark), Windows-1252 and
// a mix of both, and ADIF lengths counted in bytes or in characters: every name reads as
// written.
TEST_F(FremdLogbuchTest, NamesInEveryEncodingReadAsWritten) {
  const Zeilen namen = {{"DL1ABC", "J\xFCrgen", "M\xE1laga"}, {"OK1AB", "Tom\xE1\x9A", "Brno"}};
  using Kodierung = std::function<std::string(const std::string &, std::size_t)>;
  const std::vector<std::pair<std::string, Kodierung>> kodierungen = {
      {"utf8", [](const std::string &w, std::size_t) { return utf8(w); }},
      {"cp1252", [](const std::string &w, std::size_t) { return w; }},
      {"gemischt", [](const std::string &w, std::size_t z) { return z == 0 ? utf8(w) : w; }},
  };
  for (const auto &[name, kodiert] : kodierungen) {
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
      SCOPED_TRACE(name + (bom.empty() ? "" : " mit BOM"));
      Strings text = {"Call;Name;QTH"};
      for (std::size_t z = 0; z < namen.size(); ++z)
        text.push_back(namen[z][0] + ";" + kodiert(namen[z][1], z) + ";" + kodiert(namen[z][2], z));
      assi = AssiDriver{};
      getrennt(assi, &TImportAssi2a::eSemikolon, 4);
      ASSERT_TRUE(lies(schreibe("namen.csv", bom + crlf(text))));
      EXPECT_EQ(qsos({lfCall, lfName, lfQth}), namen);

      for (const bool zeichen : {false, true}) {
        SCOPED_TRACE(zeichen ? "ADIF, Längen in Zeichen" : "ADIF, Längen in Bytes");
        std::string adif = bom + "<EOH>\n";
        for (std::size_t z = 0; z < namen.size(); ++z) {
          adif += "<CALL:" + std::to_string(namen[z][0].size()) + ">" + namen[z][0];
          for (std::size_t k : {1u, 2u}) {
            const std::string w = kodiert(namen[z][k], z);
            adif += std::string(k == 1 ? "<NAME:" : "<QTH:") +
                    std::to_string(zeichen ? namen[z][k].size() : w.size()) + ">" + w + " ";
          }
          adif += "<EOR>\n";
        }
        ASSERT_TRUE(lies(schreibe("namen.adi", adif)));
        EXPECT_EQ(qsos({lfCall, lfName, lfQth}), namen);
      }
    }
  }
  EXPECT_TRUE(schaden.empty()) << schaden.front();
}

// A UTF-8 file with characters the code page cannot hold: they read as "?", and one message
// counts them and names the letters themselves.
TEST_F(FremdLogbuchTest, Utf8CharactersTheCodePageLacksAreNamedOnce) {
  getrennt(assi, &TImportAssi2a::eSemikolon, 4);
  // With a byte-order mark, which is no part of the first column's name.
  ASSERT_TRUE(lies(
      schreibe("polnisch.csv",
               "\xEF\xBB\xBF" +
                   crlf({"Call;Name;QTH", "SP1AB;\xC5\x81ukasz \xC5\x81\xC3\xB3\x64\xC5\xBA;Krakau",
                         "DL1ABC;J\xC3\xBCrgen;Bonn"}))));
  EXPECT_EQ(qsos({lfCall, lfName}),
            (Zeilen{{"SP1AB", "?ukasz ?\xF3\x64?"}, {"DL1ABC", "J\xFCrgen"}}));
  ASSERT_EQ(schadenText.size(), 1u);
  EXPECT_EQ(schadenText[0].toStdString(),
            "3 Zeichen der Logbuchdatei gibt es im Zeichensatz des Programms nicht; sie wurden "
            "durch \"?\" ersetzt: \u0141, \u017a.");
}

// dBase tables: a character date column "DATUM" with four-digit years and a character start
// time, recognised by name; a D column and a character time assigned in the field assignment.
TEST_F(FremdLogbuchTest, DbaseDatesAndStartTimesReadAsDatesAndTimes) {
  ASSERT_TRUE(lies(schreibe(
      "log.dbf",
      dbfDatei({{"CALL", 'C', 8}, {"DATUM", 'C', 10}, {"TIME_ON", 'C', 6}, {"NAME", 'C', 10}},
               {" DL1ABC  09.06.2019053231J\xFCrgen", " QQ1XY   31.12.2020235900Anna"}))));
  EXPECT_EQ(fenster.size(), 2u) << "the program question and the field assignment";
  const Zeilen erwartet = {{"09.06.2019", "DL1ABC", "05:32", "05:32:31", "J\xFCrgen"},
                           {"31.12.2020", "QQ1XY", "23:59", "23:59:00", "Anna"}};
  EXPECT_EQ(qsos({std::begin(kFelder), std::end(kFelder)}), erwartet);

  zuordnung = [](Tfeldzuordnung &z) {
    z.eDatum->setCurrentIndex(1);
    z.eUTC->setCurrentIndex(2);
    z.eRufzeichen->setCurrentIndex(0);
  };
  ASSERT_TRUE(lies(
      schreibe("andere.dbf",
               dbfDatei({{"RUFZ", 'C', 8}, {"QDAT", 'D', 8}, {"BEGINN", 'C', 6}, {"NAME", 'C', 10}},
                        {" DL1ABC  20190609053231J\xFCrgen", " QQ1XY   20201231235900Anna"}))));
  EXPECT_EQ(qsos({std::begin(kFelder), std::end(kFelder)}), erwartet);
}

// ADIF: start and end times of four and six digits mixed in one file, Latin-1 and UTF-8 names.
TEST_F(FremdLogbuchTest, AdifTimesOfMixedLengthAndNamesInBothCodings) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8);
    const std::string name = utf8 ? "J\xC3\xBCrgen" : "J\xFCrgen";
    const std::string bytes =
        "<ADIF_VER:5>3.1.0<EOH>\n"
        "<CALL:6>DL1ABC<QSO_DATE:8>20190609<TIME_ON:6>053231<TIME_OFF:4>0540<NAME:" +
        std::to_string(name.size()) + ">" + name +
        "<EOR>\n"
        "<CALL:5>QQ1XY<QSO_DATE:8>20201231<TIME_ON:4>2359<TIME_OFF:6>235958<NAME:4>Anna<EOR>\n";
    ASSERT_TRUE(lies(schreibe(utf8 ? "utf8.adi" : "latin1.adi", bytes)));
    EXPECT_TRUE(fenster.empty());
    EXPECT_EQ(qsos({lfQsoDate, lfCall, lfTimeOnAlt, lfTimeOn, lfTimeOff, lfName}),
              (Zeilen{{"09.06.2019", "DL1ABC", "05:32", "05:32:31", "05:40", "J\xFCrgen"},
                      {"31.12.2020", "QQ1XY", "23:59", "23:59:00", "23:59", "Anna"}}));
  }
  EXPECT_TRUE(schaden.empty());
}

// ADIF with 55 other tags before NAME: the tags beyond the 52nd column are left out and named
// in one message, as is a tag whose first 11 characters agree with another tag's.
TEST_F(FremdLogbuchTest, AdifTagsLeftOutAreNamedInOneMessage) {
  std::string record = "<CALL:6>DL1ABC<MY_ANTENNA_A:4>Yagi<MY_ANTENNA_B:6>Dipole";
  for (int i = 1; i <= 55; ++i) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "<APP_X_%02d:1>%d", i, i % 10);
    record += tag;
  }
  record += "<NAME:4>Anna<EOR>\n";
  ASSERT_TRUE(lies(schreibe("breit.adi", "<EOH>\n" + record)));
  EXPECT_EQ(qsos({lfCall}), (Zeilen{{"DL1ABC"}}));
  ASSERT_EQ(schaden.size(), 1u);
  const std::string &m = schaden[0];
  for (const char *tag : {"APP_X_51", "APP_X_55", "NAME", "MY_ANTENNA_B"})
    EXPECT_NE(m.find(tag), std::string::npos) << tag << " in " << m;
  EXPECT_EQ(m.find("APP_X_50"), std::string::npos) << m;
  EXPECT_EQ(m.find("MY_ANTENNA_A"), std::string::npos) << m;
}

// Valid files of every binary format, read and then ordered by call: the index is built anew
// from records held only as long as they are.
TEST_F(FremdLogbuchTest, BinaryLogbooksAndShortDbaseRecordsAreOrderedByCall) {
  struct Format {
    std::string programm;
    QRadioButton *TLogbuchFrage::*knopf;
    std::size_t kopf, satz;
    std::size_t call; // offset of the call in the record
    bool laengenbyte; // the call is a short string (else a fixed field)
  };
  const Format formate[] = {
      {"QW", &TLogbuchFrage::eQW, 53, 58, 13, true},
      {"SWISSLOG (DOS)", &TLogbuchFrage::eSwisslogDos, 128, 128, 0, true},
      {"WINLOG 2", &TLogbuchFrage::eWinlog, 28, 28, 4, true},
      {"DXLOG 6.8", &TLogbuchFrage::eDXLog, 49, 49, 7, false},
  };
  for (const Format &f : formate) {
    SCOPED_TRACE(f.programm);
    std::string bytes(f.kopf, '\0');
    for (const std::string call : {"QQ3AA", "QQ1BB", "QQ2CC"}) {
      std::string rec(f.satz, '\0');
      if (f.laengenbyte) {
        rec[f.call] = static_cast<char>(call.size());
        rec.replace(f.call + 1, call.size(), call);
      } else {
        rec.replace(f.call, call.size(), call);
      }
      bytes += rec;
    }
    if (f.programm == "SWISSLOG (DOS)") {
      std::string rec(f.satz, '\0'); // a length byte far beyond its field
      rec[0] = static_cast<char>(250);
      rec.replace(1, 5, "QQ9ZZ");
      bytes += rec;
    }
    programm = [&f](TLogbuchFrage &frage) { return frage.*f.knopf; };
    ASSERT_TRUE(lies(schreibe("log.bin", bytes)));
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    EXPECT_EQ(SelectLogbuchKey(2, kCallOrder, lsLogbuch), 2);
    Strings calls = walk(lsLogbuch, 2, lfCall);
    CloseLogbuch(2, lsLogbuch);
    ASSERT_GE(calls.size(), 3u);
    calls.resize(3);
    EXPECT_EQ(calls, (Strings{"QQ1BB", "QQ2CC", "QQ3AA"}));
  }
}

// A fixed-width file whose call stands in the last column (which runs to the line's end) is
// ordered by the whole call, not by its first letter.
TEST_F(FremdLogbuchTest, TheLastFixedWidthColumnOrdersByTheWholeCall) {
  fest(assi, {13});
  ASSERT_TRUE(lies(schreibe("calls.txt", tabelle("fest", {{"Name", "Call"},
                                                          {"Annabell", "QQ3AA"},
                                                          {"Bert", "QQ1BB"},
                                                          {"Carl", "QQ2CC"},
                                                          {"Dora", "DL1ABC"}}))));
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  EXPECT_EQ(SelectLogbuchKey(2, kCallOrder, lsLogbuch), 2);
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"DL1ABC", "QQ1BB", "QQ2CC", "QQ3AA"}));
  CloseLogbuch(2, lsLogbuch);
}

// dBase headers that cannot describe their records are refused with one message that names the
// file, and nothing is read, nor does the field assignment open, nor the import assistant's text
// pages: a negative record count, a header size past the end of the file, a file cut inside its
// header, a header size below 32 or one 32 bytes too large, a record size that the widths and the
// deletion mark do not make up (0, smaller than the widest column, one byte short, one byte over),
// no record counted while the data hold some, a field of width 0 (NAME, TIME_ON), a header size
// at which the field list does not end (99 where 33 + 32 per field gives 161, 160, or 162 whose
// byte after the list is the first record's). A field list that ends 263 bytes before the header
// size says (Visual FoxPro's backlink after it), or one byte before it (padding), is sound.
TEST_F(FremdLogbuchTest, DamagedDbaseHeadersAreRefusedNamingTheFile) {
  const std::vector<DbfSpalte> spalten = {
      {"CALL", 'C', 8}, {"NAME", 'C', 10}, {"TIME_ON", 'C', 4}, {"QTH", 'C', 6}};
  const Strings saetze = {" DL1ABC  Anna      0912Bonn  ", " QQ1XY   Bert      2359Kiel  "};
  const std::string gut = dbfDatei(spalten, saetze);
  auto mitWort = [&gut](std::size_t at, uint16_t v) {
    std::string b = gut;
    std::memcpy(b.data() + at, &v, 2);
    return b;
  };
  auto mitBreite = [&gut](std::size_t feld, uint8_t breite) {
    std::string b = gut;
    b[32 + 32 * feld + 16] = static_cast<char>(breite);
    return b;
  };
  std::string minus = gut;
  const int32_t minusEins = -1;
  std::memcpy(minus.data() + 4, &minusEins, 4);
  const std::size_t liste = 32 + 32 * spalten.size() + 1;
  const std::vector<std::pair<std::string, std::string>> faelle = {
      // Refused on the first read too, never offered to the text pages.
      {"minus.dbf", minus},
      {"jenseits.dbf", mitWort(8, static_cast<uint16_t>(gut.size() + 10))},
      {"abgeschnitten.dbf", gut.substr(0, 100)},
      {"kurz11.dbf", gut.substr(0, 11)},
      {"kopf20.dbf", mitWort(8, 20)},
      // 32 bytes too large: the list's end and the first record would read as padding.
      {"kopf193.dbf", mitWort(8, static_cast<uint16_t>(liste + 32))},
      {"null.dbf", mitWort(10, 0)},
      {"vier.dbf", mitWort(10, 4)},
      {"kurz.dbf", mitWort(10, 28)},
      {"lang.dbf", mitWort(10, 30)},
      {"leer.dbf", mitWort(4, 0)},
      {"name0.dbf", mitBreite(1, 0)},
      {"zeit0.dbf", mitBreite(2, 0)},
      {"kopf99.dbf", mitWort(8, 99)},
      {"kopf162.dbf", mitWort(8, 32 * 5 + 2)},
      {"kopf160.dbf", mitWort(8, 32 * 5)},
  };
  for (const auto &[name, bytes] : faelle) {
    SCOPED_TRACE(name);
    fehler.clear();
    schaden.clear();
    const std::string path = schreibe(name, bytes);
    EXPECT_FALSE(lies(path));
    EXPECT_EQ(fenster, (Strings{"quivel::import::TLogbuchFrage"})) << "no field assignment";
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_NE(fehler[0].find("\"" + path + "\""), std::string::npos) << fehler[0];
    EXPECT_NE(fehler[0].find("besch\xE4"
                             "digt"),
              std::string::npos)
        << fehler[0];
    EXPECT_TRUE(schaden.empty()) << schaden.front();
    EXPECT_EQ(AktLabel->Logbuch.LogbuchAnzahl + 0, 0);
    EXPECT_TRUE(qsos({lfCall}).empty());
  }

  // The backlink's 263 bytes after the field list, counted in the header size; a padding byte
  // after it, counted too.
  const auto nachListe = [&gut, liste](std::size_t bytes) {
    std::string b = gut;
    b.insert(liste, std::string(bytes, '\0'));
    const auto kopf = static_cast<uint16_t>(liste + bytes);
    std::memcpy(b.data() + 8, &kopf, 2);
    return b;
  };
  std::string fox = nachListe(263);
  fox[0] = 0x30;
  const std::vector<std::pair<std::string, std::string>> gute = {
      {"gut.dbf", gut}, {"fox.dbf", fox}, {"auffuellung.dbf", nachListe(1)}};
  for (const auto &[name, bytes] : gute) {
    SCOPED_TRACE(name);
    fehler.clear();
    ASSERT_TRUE(lies(schreibe(name, bytes)));
    EXPECT_TRUE(fehler.empty()) << fehler.front();
    EXPECT_EQ(qsos({lfCall, lfName}), (Zeilen{{"DL1ABC", "Anna"}, {"QQ1XY", "Bert"}}));
  }
}

// A table whose header size counts the 263 bytes some writers add after the field list (Visual
// FoxPro's backlink) has the columns its field list holds: 46 read without the warning about
// more than 52 columns, and the field assignment offers exactly their names; 53 real fields,
// with the tail or without, still warn, and the first 52 are offered.
TEST_F(FremdLogbuchTest, TheFieldsOfATableAreCountedToTheEndOfItsFieldList) {
  const std::string warnung = "Logbuchimport: / In der Datei d\u00fcrfen max. 52 Spalten enthalten "
                              "sein. Die letzten Felder werden abgeschnitten.";
  struct Fall {
    std::size_t felder;
    bool anhang;
    bool warnt;
  };
  achtungErlaubt = true;
  for (const Fall &f : {Fall{46, true, false}, Fall{46, false, false}, Fall{53, true, true},
                        Fall{53, false, true}}) {
    SCOPED_TRACE(std::to_string(f.felder) + (f.anhang ? " with the tail" : " without a tail"));
    std::vector<DbfSpalte> spalten = {{"CALL", 'C', 8}, {"NAME", 'C', 10}};
    for (std::size_t i = spalten.size(); i < f.felder; ++i)
      spalten.push_back({"F" + std::to_string(i + 1), 'C', 2});
    std::string bytes = dbfDatei(spalten, {" DL1ABC  Anna", " QQ1XY   Bert"});
    if (f.anhang) {
      const std::size_t ende = 32 + 32 * spalten.size() + 1;
      bytes.insert(ende, std::string(263, '\0'));
      const auto kopf = static_cast<uint16_t>(ende + 263);
      std::memcpy(bytes.data() + 8, &kopf, 2);
      bytes[0] = 0x30;
    }
    QStringList angeboten;
    zuordnung = [&angeboten](Tfeldzuordnung &z) {
      for (int i = 0; i < z.eRufzeichen->count(); ++i)
        angeboten << z.eRufzeichen->itemText(i);
    };
    achtung.clear();
    ASSERT_TRUE(lies(schreibe("breit.dbf", bytes)));
    EXPECT_EQ(achtung, f.warnt ? Strings{warnung} : Strings{});
    QStringList namen;
    for (std::size_t i = 0; i < std::min<std::size_t>(spalten.size(), 52); ++i)
      namen << QString::fromStdString(spalten[i].name);
    EXPECT_EQ(angeboten, namen);
    EXPECT_EQ(qsos({lfCall, lfName}), (Zeilen{{"DL1ABC", "Anna"}, {"QQ1XY", "Bert"}}));
  }
}

// Files that cannot be read as logbooks: each gives one message at once, before any window.
TEST_F(FremdLogbuchTest, SpecialAndHugeFilesGiveOneMessageAndEndAtOnce) {
  const std::string fifo = dir.file("pipe.adi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string verzeichnis = dir.file("ordner.adi");
  ASSERT_EQ(::mkdir(verzeichnis.c_str(), 0700), 0);
  const std::string link = dir.file("weg.adi");
  ASSERT_EQ(::symlink(dir.file("gibtsnicht.adi").c_str(), link.c_str()), 0);
  const std::string leer = schreibe("leer.adi", "");
  const std::string gross = schreibe("gross.adi", "<CALL:6>DL1ABC<EOR>");
  ASSERT_EQ(::truncate(gross.c_str(), kMaxLogbuchDatei + 1), 0); // sparse: no disk is used
  const std::string jenseits = schreibe("kurz.csv", crlf({"Call;Name;QTH", "DL1ABC;Anna;Bonn"}));

  struct Fall {
    std::string path, teil;
  };
  for (const Fall &f : {Fall{fifo, "Pipe"}, Fall{verzeichnis, "Verzeichnis"},
                        Fall{link, "Verkn\xFCpfung"}, Fall{leer, "leer"}, Fall{gross, "256 MB"}}) {
    SCOPED_TRACE(f.path);
    fehler.clear();
    EXPECT_FALSE(lies(f.path));
    EXPECT_TRUE(fenster.empty());
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_NE(fehler[0].find(f.path), std::string::npos) << fehler[0];
    EXPECT_NE(fehler[0].find(f.teil), std::string::npos) << fehler[0];
  }

  // The first data line lies past the file's end.
  fehler.clear();
  assi.step1 = [](TImportAssi1 &s) {
    s.eErsteZeile->setText("9");
    return press(s, Nav::Weiter);
  };
  assi.step2a = [](TImportAssi2a &s) { return press(s, Nav::Weiter); };
  assi.step3a = [](TImportAssi3a &s) { return press(s, Nav::Ende); };
  lies(jenseits);
  EXPECT_EQ(def().LogbuchAnzahl + 0, 0);
  ASSERT_EQ(fehler.size(), 1u);
  EXPECT_NE(fehler[0].find("Zeile 9"), std::string::npos) << fehler[0];
}

// A full disk, as the process's file-size limit makes it: the read stops with one message that
// names the record and says that nothing of it is taken over, and the program runs on. The file
// read before stays the label's: the import file holds its QSOs and the description its count.
TEST_F(FremdLogbuchTest, AFullDiskStopsTheReadWithOneMessageAndKeepsWhatWasReadBefore) {
  const std::string klein = schreibe("klein.csv", "Call;Name;QTH\r\n"
                                                  "QQ1A;Anna;Graz\r\n"
                                                  "QQ2B;Bert;Linz\r\n");
  std::string text = "Call;Name;QTH\r\n";
  const std::string name(200, 'x');
  for (int i = 0; i < 4000; ++i)
    text += "QQ" + std::to_string(i) + ";" + name + ";Bonn\r\n";
  const std::string path = schreibe("viel.csv", text);
  getrennt(assi, &TImportAssi2a::eSemikolon, 4);
  ASSERT_TRUE(lies(klein));
  ASSERT_EQ(fehler.size(), 0u);
  const Zeilen davor = qsos({lfCall});
  ASSERT_EQ(davor, (Zeilen{{"QQ1A"}, {"QQ2B"}}));

  // A write beyond the limit fails as on a full disk instead of raising the signal.
  const auto vorher = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit alt {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &alt), 0);
  struct rlimit neu = alt;
  neu.rlim_cur = 600 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &neu), 0);
  const bool gelesen = lies(path);
  ::setrlimit(RLIMIT_FSIZE, &alt);
  std::signal(SIGXFSZ, vorher);

  EXPECT_FALSE(gelesen);
  ASSERT_EQ(fehler.size(), 1u);
  EXPECT_NE(fehler[0].find("voll"), std::string::npos) << fehler[0];
  EXPECT_NE(fehler[0].find(". Datensatz der Logbuchdatei wurde nicht gespeichert"),
            std::string::npos)
      << fehler[0];
  EXPECT_NE(fehler[0].find("wie es zuletzt eingelesen wurde"), std::string::npos) << fehler[0];
  EXPECT_EQ(def().LogbuchAnzahl + 0, 2);
  EXPECT_NE(def().Datei.str().find("klein.csv"), std::string::npos) << def().Datei.str();
  EXPECT_EQ(qsos({lfCall}), davor);
}

// Adds the operator's own step before the field step's answer, in either twin.
void vorher(AssiDriver &assi, const std::function<void(TImportAssi3 &)> &tun) {
  auto a = assi.step3a;
  auto b = assi.step3b;
  assi.step3a = [a, tun](TImportAssi3a &s) {
    tun(s);
    return a(s);
  };
  assi.step3b = [b, tun](TImportAssi3b &s) {
    tun(s);
    return b(s);
  };
}

const char *const kArten[] = {";", "\"", "\t", "fest"};
std::string artName(const std::string &art) {
  return art == "\t" ? "tab" : art == "\"" ? "quoted commas" : art;
}

// Dates of digits alone whose values read in more than one way ("140612": 14 June 2012 or 12 June
// 2014) are not guessed: the operator is asked with a value that tells the readings apart and
// the dates read as he means them; where the values leave one reading (the month or the day
// over 12, a year of four digits) nobody is asked. The same for a column the program recognises
// by its name and one left on "Standard" for "Datum", in every kind of text file.
TEST_F(FremdLogbuchTest, DigitDatesOfSeveralReadingsAreAskedAndReadAsMeant) {
  struct Form {
    std::string name;
    Strings daten;
    bool gefragt;
  };
  const Strings erwartet = {"14.06.2012", "25.03.2012", "08.11.2001"};
  const std::vector<Form> formen = {
      {"ddmmyy", {"140612", "250312", "081101"}, true},
      {"yymmdd", {"120614", "120325", "011108"}, true},
      {"mmddyy", {"061412", "032512", "110801"}, false},
      {"ddmmyyyy", {"14062012", "25032012", "08112001"}, false},
      {"mmddyyyy", {"06142012", "03252012", "11082001"}, false},
      {"yyyymmdd", {"20120614", "20120325", "20011108"}, false},
  };
  const Strings calls = {"DL1ABC", "QQ1XY", "OE3ZZ"};
  for (const std::string art : kArten) {
    for (const bool standard : {false, true}) {
      for (const Form &form : formen) {
        SCOPED_TRACE(form.name + " in " + artName(art) + (standard ? " on Standard" : ""));
        Zeilen zeilen = {{"Call", standard ? "Tag" : "Datum", "Name"}};
        gemeint.clear();
        fragen.clear();
        for (std::size_t i = 0; i < 3; ++i) {
          zeilen.push_back({calls[i], form.daten[i], "Anna"});
          gemeint[form.daten[i]] = erwartet[i];
        }
        assi = AssiDriver{};
        antworten(assi, art);
        if (standard)
          vorher(assi, [](TImportAssi3 &s) { s.eDatum->setCurrentIndex(1); });
        ASSERT_TRUE(lies(schreibe("daten.txt", tabelle(art, zeilen))));
        Zeilen gelesen = qsos({lfCall, lfQsoDate});
        ASSERT_EQ(gelesen.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
          EXPECT_EQ(gelesen[i], (Strings{calls[i], erwartet[i]}));
        EXPECT_EQ(!fragen.empty(), form.gefragt) << (fragen.empty() ? "" : fragen.front());
        EXPECT_TRUE(schaden.empty()) << schaden.front();
        schaden.clear();
        // Read again (the logbook brought up to date): the format chosen holds, nobody is asked.
        {
          platform::ScopedModalHook still([](QDialog &w) {
            ADD_FAILURE() << "unexpected window " << w.metaObject()->className();
            return platform::mrCancel;
          });
          bool chosen = false;
          ASSERT_TRUE(ReadLogbuch(14, false, chosen));
        }
        EXPECT_EQ(qsos({lfCall, lfQsoDate}), gelesen);
      }
    }
  }
}

// Start times whose hours lack the leading zero ("9:12") read as the times they are on
// "Standard", under every name the program knows for a start time and in a column the operator
// assigns to "UTC", with and without leading zeros mixed, in every kind of text file.
TEST_F(FremdLogbuchTest, StartTimesWithoutTheHoursLeadingZeroReadOnStandard) {
  const std::vector<std::pair<Strings, Strings>> formen = {
      {{"9:12", "10:15", "0:05"}, {"09:12:00", "10:15:00", "00:05:00"}},
      {{"9:12", "23:59", "07:01"}, {"09:12:00", "23:59:00", "07:01:00"}},
  };
  for (const std::string art : kArten) {
    for (const std::string name : {"TIME_ON", "UTC", "Zeit", "Beginn"}) {
      for (const auto &[werte, zeiten] : formen) {
        SCOPED_TRACE(name + " " + werte[0] + " " + werte[2] + " in " + artName(art));
        Zeilen zeilen = {{"Call", name, "Datum"}};
        for (std::size_t i = 0; i < 3; ++i)
          zeilen.push_back({"DL" + std::to_string(i) + "AB", werte[i], "09.06.2019"});
        assi = AssiDriver{};
        antworten(assi, art);
        if (name == "Beginn")
          vorher(assi, [](TImportAssi3 &s) { s.eUTC->setCurrentIndex(1); });
        ASSERT_TRUE(lies(schreibe("zeit.txt", tabelle(art, zeilen))));
        Zeilen gelesen = qsos({lfTimeOnAlt, lfTimeOn});
        ASSERT_EQ(gelesen.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
          EXPECT_EQ(gelesen[i], (Strings{zeiten[i].substr(0, 5), zeiten[i]}));
        EXPECT_TRUE(schaden.empty()) << schaden.front();
        schaden.clear();
      }
    }
  }
}

// Values that the column's format reads otherwise than they are written are told after the read
// with their count: a date of another shape under the operator's format (read place by place it
// would give another date), a time under "01:23" that neither the format nor a time's own shape
// reads and that stays empty (those without the hour's leading zero or without their ':' read as
// the times they write and are not counted), a date that none of the readings the operator
// settled on reads, and in a fixed-width list whose time column is the last, open to the line's
// end and begun with a blank, the one time no format reads (the others fit "1:23" and read as
// written).
TEST_F(FremdLogbuchTest, ValuesReadOtherwiseThanTheFormatShownAreCounted) {
  struct Fall {
    std::string name;
    Zeilen zeilen;
    int spalte, format;
    std::string meldung;
    std::vector<int> umbrueche = {}; // fixed width, the breaks clicked
    Zeilen zeiten = {};              // the start times read (minutes, seconds)
  };
  const std::vector<Fall> faelle = {
      {"Tag",
       {{"Call", "Tag", "Name"}, {"DL1ABC", "09.06.19", "Anna"}, {"QQ1XY", "08112001", "Bert"}},
       1,
       3, // "01.02.99"
       "Spalte 2 (Tag): 1 von 2 Werten hat nicht die Form des Datumsformats \"01.02.99\" und "
       "ist vielleicht falsch gelesen."},
      {"UTC",
       {{"Call", "UTC", "Datum"},
        {"DL1ABC", "9:12", "09.06.2019"},
        {"QQ1XY", "10:15", "09.06.2019"},
        {"OE3ZZ", "0801", "09.06.2019"},
        {"DL2XX", "8.01", "09.06.2019"}},
       1,
       20, // "01:23"
       "Spalte 2 (TIME_ON): 1 von 4 Werten ist keine Uhrzeit im Format \"01:23\" und wird nicht "
       "richtig gelesen.\r\nDiese Daten bleiben leer; bitte das Format der Spalte im "
       "Import-Assistenten w\xE4hlen.",
       {},
       {{"09:12", "09:12:00"}, {"10:15", "10:15:00"}, {"08:01", "08:01:00"}, {"", ""}}},
      {"Fest",
       {{"Call", "UTC"},
        {"DL1ABC", "9:12"},
        {"QQ1XY", "0:07"},
        {"OE3ZZ", "23:05"},
        {"DL2XX", "9:75"}},
       -1,
       0,
       "Spalte 2 (TIME_ON): 1 von 4 Werten ist keine Uhrzeit im Format \"1:23\" und wird nicht "
       "richtig gelesen.",
       {12},
       // The value no format reads stays empty: no lone ':' of a blank picture.
       {{"09:12", "09:12:00"}, {"00:07", "00:07:00"}, {"23:05", "23:05:00"}, {"", ""}}},
      {"Datum",
       {{"Call", "Datum", "Name"},
        {"DL1ABC", "140612", "Anna"},
        {"QQ1XY", "250312", "Bert"},
        {"OE3ZZ", "311312", "Cleo"}},
       -1,
       0,
       "Spalte 2 (QSO_DATE): 1 von 3 Werten ist kein Datum im Format \"ddmmyy\"."},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    gemeint = {{"140612", "14.06.2012"}, {"250312", "25.03.2012"}};
    schaden.clear();
    assi = AssiDriver{};
    const std::string art = f.umbrueche.empty() ? ";" : "fest";
    if (f.umbrueche.empty())
      antworten(assi, art, f.spalte, f.format);
    else
      fest(assi, f.umbrueche, f.spalte, f.format);
    ASSERT_TRUE(lies(schreibe("gemischt.csv", tabelle(art, f.zeilen))));
    ASSERT_EQ(schaden.size(), 1u);
    EXPECT_NE(schaden[0].find(f.meldung), std::string::npos) << schaden[0];
    if (!f.zeiten.empty()) {
      EXPECT_EQ(qsos({lfTimeOnAlt, lfTimeOn}), f.zeiten);
    }
  }
  const Zeilen gelesen = qsos({lfCall, lfQsoDate});
  ASSERT_EQ(gelesen.size(), 3u);
  EXPECT_EQ(gelesen[0], (Strings{"DL1ABC", "14.06.2012"}));
  EXPECT_EQ(gelesen[1], (Strings{"QQ1XY", "25.03.2012"}));
}

// Dates with their time of day in one column ("2019-06-09T05:32:31Z", with a blank, without
// seconds) serve the date and the start time, the column given to both "Datum" and "UTC": read
// by the format the field step offers for them, and on "Standard" alike, in every kind of text
// file.
TEST_F(FremdLogbuchTest, IsoDateTimeColumnsGiveTheDateAndTheTime) {
  const std::vector<std::pair<Strings, Zeilen>> formen = {
      {{"2019-06-09T05:32:31Z", "2020-12-31T23:59:58Z"},
       {{"09.06.2019", "05:32", "05:32:31"}, {"31.12.2020", "23:59", "23:59:58"}}},
      {{"2019-06-09 05:32:31", "2020-12-31 23:59:58"},
       {{"09.06.2019", "05:32", "05:32:31"}, {"31.12.2020", "23:59", "23:59:58"}}},
      {{"2019-06-09 05:32", "2020-12-31 23:59"},
       {{"09.06.2019", "05:32", "05:32:00"}, {"31.12.2020", "23:59", "23:59:00"}}},
  };
  for (const std::string art : kArten) {
    for (const int format : {22, 0}) {
      for (const auto &[werte, erwartet] : formen) {
        SCOPED_TRACE(werte[0] + " in " + artName(art) + " format " + std::to_string(format));
        const Zeilen zeilen = {{"Call", "Zeitpunkt", "Name"},
                               {"DL1ABC", werte[0], "Anna"},
                               {"QQ1XY", werte[1], "Bert"}};
        std::string bytes;
        assi = AssiDriver{};
        if (art == "fest") {
          Strings zeilenText;
          for (const Strings &z : zeilen) {
            std::string a = z[0], b = z[1];
            a.resize(12, ' ');
            b.resize(22, ' ');
            zeilenText.push_back(a + b + z[2]);
          }
          bytes = crlf(zeilenText);
          fest(assi, {13, 35}, 1, format);
        } else {
          bytes = tabelle(art, zeilen);
          antworten(assi, art, 1, format);
        }
        vorher(assi, [](TImportAssi3 &s) {
          s.eDatum->setCurrentIndex(1);
          s.eUTC->setCurrentIndex(1);
        });
        ASSERT_TRUE(lies(schreibe("zeitpunkt.txt", bytes)));
        EXPECT_EQ(qsos({lfQsoDate, lfTimeOnAlt, lfTimeOn}), erwartet);
        EXPECT_TRUE(schaden.empty()) << schaden.front();
        schaden.clear();
      }
    }
  }
}

} // namespace
} // namespace quivel::import
