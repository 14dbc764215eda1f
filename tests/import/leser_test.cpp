// The record readers by kind: the table of known binary formats byte for byte, the dBase
// reader, the text reader and the reader of other programs' record files, with the damage they
// meet on the way.

#include "import/fremdformate.h"
#include "import/logbuchleser.h"
#include "import_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace quivel::import {
namespace {

using namespace quivel::import::testing;

// ---- The table of known formats ---------------------------------------------------------------

void put32(std::string &image, std::size_t at, int32_t v) {
  std::memcpy(image.data() + at, &v, 4);
}
void putShort(std::string &image, std::size_t at, const std::string &s) {
  image[at] = static_cast<char>(s.size());
  std::memcpy(image.data() + at + 1, s.data(), s.size());
}

// The table's bytes as the program has always kept them: five entries of 1853 bytes, each the
// program's name as a short string at 0, the header size at 81, 33-byte columns from 85 (name
// at 0, type at 12, width at 17, decimals at 18, example format at 19) and the 13 field
// columns at 1801, every other byte zero. Each name finds its own entry, the columns run
// without a gap, and every field column is one of them, the call always a "CALL" column.
TEST(FremdformateTest, FiveEntriesOf1853BytesExactly) {
  InitFremdformate();
  ASSERT_EQ(sizeof Fremdformate, 5u * 1853);
  std::string image(sizeof Fremdformate, '\0');
  for (std::size_t e = 0; e < Fremdformate.size(); ++e) {
    const TFremdformatRec &f = Fremdformate[e];
    const std::string name = f.Programm.str();
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(FindFremdformat(name), static_cast<int>(e) + 1);
    std::string klein = name;
    for (char &c : klein)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (klein != name) {
      EXPECT_EQ(FindFremdformat(klein), 0) << "names are found exactly";
    }
    // Copies: the packed entry's numbers stand at odd addresses.
    const int32_t kopf = f.Kopf;
    EXPECT_GT(kopf, 0);
    const std::size_t base = e * 1853;
    putShort(image, base, name);
    put32(image, base + 81, kopf);
    std::size_t spalten = 0;
    for (std::size_t c = 0; c < 52; ++c) {
      const logbook::TSpaltenDefRec &s = f.Spalten[c];
      if (!s.Name.str().empty()) {
        EXPECT_EQ(spalten, c) << "a gap before column " << c + 1;
        spalten = c + 1;
      }
      const std::size_t at = base + 85 + c * 33;
      putShort(image, at, s.Name.str());
      image[at + 12] = s.Typ;
      image[at + 17] = static_cast<char>(s.Breite);
      image[at + 18] = static_cast<char>(s.Dezimalen);
      putShort(image, at + 19, s.Format.str());
    }
    EXPECT_GT(spalten, 0u);
    for (std::size_t k = 0; k < 13; ++k) {
      const int32_t spalte = f.Felder[k];
      EXPECT_GE(spalte, 0) << "field " << k;
      EXPECT_LE(spalte, static_cast<int32_t>(spalten)) << "field " << k;
      put32(image, base + 1801 + k * 4, spalte);
    }
    const int32_t call = f.Felder[0];
    ASSERT_GT(call, 0);
    EXPECT_EQ(f.Spalten[call - 1].Name.str(), "CALL");
  }
  for (std::size_t i = 0; i < image.size(); ++i)
    ASSERT_EQ(reinterpret_cast<const uint8_t *>(Fremdformate.data())[i],
              static_cast<uint8_t>(image[i]))
        << "entry " << i / 1853 << ", offset " << i % 1853;
  EXPECT_EQ(FindFremdformat("ADIF"), 0);
  EXPECT_EQ(FindFremdformat(""), 0);
}

// ---- Record files of other programs ---------------------------------------------------------

class FremdLeserTest : public ImportTest {};

struct FremdFall {
  const char *programm;
  int kopf;
  int satz;
  int callSpalte;
  const char *spalte1;
};

TEST_F(FremdLeserTest, SynthesisedFilesGiveColumnsSlotsRecordSizeAndCounts) {
  const std::vector<FremdFall> faelle = {{"QW", 53, 58, 6, "Nr"},
                                         {"SWISSLOG (DOS)", 128, 128, 1, "CALL"},
                                         {"WINLOG 2", 28, 28, 2, "Datum,Zeit"},
                                         {"DXLOG 6.8", 49, 49, 4, "QSO_DATE"}};
  for (const FremdFall &fall : faelle) {
    SCOPED_TRACE(fall.programm);
    // Three whole records, and a short last one that is reported, not stored.
    std::string bytes(static_cast<std::size_t>(fall.kopf), 'H');
    for (char c : std::string("ABC"))
      bytes += std::string(static_cast<std::size_t>(fall.satz), c);
    bytes += std::string(static_cast<std::size_t>(fall.satz / 2), 'Z');
    const std::string path = schreibe("log.bin", bytes);

    LogbuchDatei f;
    FieldMapValues slotMap = keineSlots();
    Spaltentabelle spalten = keineSpalten();
    ASSERT_TRUE(OpenFremdformat(f, path, fall.programm, slotMap, spalten));
    EXPECT_EQ(spalten[0].Name, std::string(fall.spalte1));
    EXPECT_EQ(slotWert(slotMap, 2), fall.callSpalte);
    EXPECT_EQ(f.pos, static_cast<std::size_t>(fall.kopf));
    beschreibe(laBinaer, fall.programm, path, spalten);
    schaden.clear();
    ASSERT_TRUE(ReadFremdDaten(false, def(), f, false));
    EXPECT_EQ(def().SatzGroesse + 0, fall.satz);
    EXPECT_EQ(def().LogbuchAnzahl + 0, 3);
    EXPECT_EQ(zeilen(),
              (std::vector<std::string>{std::string(fall.satz, 'A'), std::string(fall.satz, 'B'),
                                        std::string(fall.satz, 'C')}));
    ASSERT_EQ(schaden.size(), 1u);
    EXPECT_NE(schaden[0].find("Datensatz 4"), std::string::npos) << schaden[0];

    // A header only: no records, no message.
    const std::string leer =
        schreibe("kopf.bin", std::string(static_cast<std::size_t>(fall.kopf), 'H'));
    LogbuchDatei g;
    ASSERT_TRUE(OpenFremdformat(g, leer, fall.programm, slotMap, spalten));
    schaden.clear();
    ASSERT_TRUE(ReadFremdDaten(false, def(), g, false));
    EXPECT_EQ(def().LogbuchAnzahl + 0, 0);
    EXPECT_TRUE(schaden.empty());
  }
}

TEST_F(FremdLeserTest, Swisslog2AndUnknownProgramsAreRefused) {
  const std::string path = schreibe("s2.bin", std::string(400, 'x'));
  LogbuchDatei f;
  FieldMapValues slotMap = keineSlots();
  Spaltentabelle spalten = keineSpalten();
  EXPECT_FALSE(OpenFremdformat(f, path, "SWISSLOG2 (DOS)", slotMap, spalten));
  ASSERT_EQ(fehler.size(), 1u);
  EXPECT_NE(fehler[0].find("SWISSLOG2 (DOS)"), std::string::npos);
  EXPECT_FALSE(OpenFremdformat(f, path, "HMLOG", slotMap, spalten));
  EXPECT_EQ(fehler.size(), 1u);
}

// ---- dBase -----------------------------------------------------------------------------------

struct DbfFeld {
  std::string name;
  char typ;
  uint8_t laenge;
};

// A dBase table: 32-byte header, the descriptors, 0x0D, the records, 0x1A.
std::string dbf(const std::vector<DbfFeld> &felder, const std::vector<std::string> &saetze,
                int32_t anzahl = -1) {
  uint16_t satz = 1;
  for (const DbfFeld &f : felder)
    satz = static_cast<uint16_t>(satz + f.laenge);
  const auto kopf = static_cast<uint16_t>(32 + 32 * felder.size() + 1);
  std::string b(32, '\0');
  b[0] = 3;
  const int32_t n = anzahl >= 0 ? anzahl : static_cast<int32_t>(saetze.size());
  std::memcpy(b.data() + 4, &n, 4);
  std::memcpy(b.data() + 8, &kopf, 2);
  std::memcpy(b.data() + 10, &satz, 2);
  for (const DbfFeld &f : felder) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 11));
    d[11] = f.typ;
    d[16] = static_cast<char>(f.laenge);
    b += d;
  }
  b += '\x0D';
  for (const std::string &s : saetze) {
    std::string r = s;
    r.resize(satz, ' ');
    b += r;
  }
  b += '\x1A';
  return b;
}

class DbfLeserTest : public ImportTest {
protected:
  // Reads the header and the data; the records stored.
  std::vector<std::string> lies(const std::string &bytes, bool &kopfOk, bool &datenOk) {
    const std::string path = schreibe("log.dbf", bytes);
    LogbuchDatei f;
    DbfKopf kopf{};
    Spaltentabelle spalten = keineSpalten();
    kopfOk = ReadDbfKopf(f, path, kopf, spalten);
    datenOk = false;
    if (!kopfOk)
      return {};
    beschreibe(laDBase, "", path, spalten);
    datenOk = ReadDbfDaten(false, def(), f, false, kopf);
    return zeilen();
  }
};

// The language byte of the header (offset 29) and the record size are kept in the description,
// read anew each time: the placeholders map the letters of DOS tables only, and the print list's
// copies of the rows carry whole records.
TEST_F(DbfLeserTest, TheHeadersLanguageByteIsKept) {
  for (const uint8_t sprache : {0x57, 0x00, 0x02, 0x03}) {
    SCOPED_TRACE(int{sprache});
    std::string bytes = dbf({{"NAME", 'C', 8}}, {" M\xe1laga"});
    bytes[29] = static_cast<char>(sprache);
    def().DbfSprache = 0x99;
    bool kopfOk = false, datenOk = false;
    const auto rows = lies(bytes, kopfOk, datenOk);
    ASSERT_TRUE(datenOk);
    EXPECT_EQ(def().DbfSprache, sprache);
    EXPECT_EQ(def().SatzGroesse, 9); // what a copy of a row carries
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], " M\xe1laga  "); // stored as the table holds it
  }
}

// A table that names no code page (0) keeps the language byte its texts decide, once for the
// whole table: the character columns of its records, deleted ones not, the other columns not
// (a date's digits, a number field's bytes), and the records after the header's count not. The
// header's own byte stays where it names one; a table of a program the catalogue of logging
// programs names is read as that program writes it, as ever.
TEST_F(DbfLeserTest, ATableThatNamesNoCodePageKeepsTheReadingItsTextsDecide) {
  struct Fall {
    const char *wie;
    uint8_t sprache;
    std::vector<std::string> saetze;
    uint8_t gelesen;
    const char *programm = "";
    int32_t anzahl = -1;
  };
  const Fall faelle[] = {
      {"DOS", 0, {" \x90mile   12", " M\x81ller  34"}, text::kDbfDosSprache},
      {"Windows", 0, {" \xc8ve     12", " Jos\xe9    34"}, text::kDbfWindowsSprache},
      {"ASCII", 0, {" Anna    12"}, 0},
      // A deleted record's DOS letter and the number field's bytes decide nothing.
      {"deleted and numbers",
       0,
       {"*\x90mile   12", " \xc8ve     \x90\x90"},
       text::kDbfWindowsSprache},
      {"after the count", 0, {" \xc8ve     12", " \x90mile   34"}, text::kDbfWindowsSprache, "", 1},
      {"named", 0x57, {" Jos\x82    12"}, 0x57},
      {"a known program", 0, {" \x90mile   12"}, 0, "HMLOG"},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.wie);
    std::string bytes = dbf({{"NAME", 'C', 8}, {"NR", 'N', 2}}, f.saetze, f.anzahl);
    bytes[29] = static_cast<char>(f.sprache);
    const std::string path = schreibe("log.dbf", bytes);
    LogbuchDatei datei;
    DbfKopf kopf{};
    Spaltentabelle spalten = keineSpalten();
    ASSERT_TRUE(ReadDbfKopf(datei, path, kopf, spalten));
    beschreibe(laDBase, f.programm, path, spalten);
    ASSERT_TRUE(ReadDbfDaten(false, def(), datei, false, kopf));
    EXPECT_EQ(int{def().DbfSprache}, int{f.gelesen});
  }
}

TEST_F(DbfLeserTest, SixtyFieldsKeepFiftyTwoColumnsAndWholeRecords) {
  std::vector<DbfFeld> felder;
  for (int i = 1; i <= 60; ++i)
    felder.push_back({"F" + std::to_string(i), 'C', 2});
  std::string satz = " ";
  for (int i = 1; i <= 60; ++i)
    satz += (i < 10 ? "0" : "") + std::to_string(i);
  bool kopfOk = false, datenOk = false;
  const auto rows = lies(dbf(felder, {satz, satz}), kopfOk, datenOk);
  ASSERT_TRUE(kopfOk);
  ASSERT_TRUE(datenOk);
  EXPECT_EQ(def().Spalten[51].Name, std::string("F52"));
  EXPECT_EQ(def().Spalten[51].Breite, 2);
  EXPECT_EQ(def().Spalten[0].Typ, 'C');
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], satz); // 121 bytes: all 60 fields
  EXPECT_EQ(def().LogbuchAnzahl + 0, 2);
  EXPECT_TRUE(schaden.empty());
}

// Records marked deleted are skipped. The header's count and the whole records the table holds
// (up to its end-of-file mark) may disagree: the read takes the records the count names as far
// as the file holds them, and the closing message names the file and both numbers, so that no
// record is left out, nor missing, without a word. A cut last record is reported besides.
TEST_F(DbfLeserTest, DeletedRecordsAreSkippedAndAnOverstatedCountStopsAtTheEnd) {
  const std::vector<DbfFeld> felder = {{"CALL", 'C', 6}, {"DATUM", 'D', 8}};
  const std::vector<std::string> saetze = {" QQ1AA 20230101", "*QQ2BB 20230202", " QQ3CC 20230303"};
  std::string cut = dbf(felder, saetze);
  cut.resize(cut.size() - 6);
  std::string nachEnde = dbf(felder, saetze);
  nachEnde += " QQ4DD 20230404";
  struct Fall {
    const char *wie;
    std::string bytes;
    std::vector<std::string> gelesen;
    std::vector<std::string> gesagt; // parts of the closing message, in order
  };
  const std::string datei = "Die dBase-Datei \"" + dir.file("log.dbf") + "\" enth\xE4lt ";
  const Fall faelle[] = {
      {"count agrees", dbf(felder, saetze), {saetze[0], saetze[2]}, {}},
      {"count too large",
       dbf(felder, saetze, 1000),
       {saetze[0], saetze[2]},
       {datei + "nur 3 Datens\xE4tze, ihr Dateikopf z\xE4hlt aber 1000. Eingelesen wurden die 3, "
                "die sie enth\xE4lt."}},
      {"count too small",
       dbf(felder, saetze, 1),
       {saetze[0]},
       // Of the two after it one is deleted: one record in use misses.
       {datei + "3 Datens\xE4tze, ihr Dateikopf z\xE4hlt aber nur 1. Eingelesen wurde, wie der "
                "Dateikopf angibt, der erste; der weitere Datensatz der Datei fehlt im Logbuch "
                "(ein weiterer ist als gel\xF6scht markiert)."}},
      // Bytes after the end-of-file mark are no record.
      {"after the end-of-file mark", nachEnde, {saetze[0], saetze[2]}, {}},
      {"cut",
       cut,
       {saetze[0]},
       {datei + "nur 2 Datens\xE4tze, ihr Dateikopf z\xE4hlt aber 3.", "Datensatz 3"}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.wie);
    schaden.clear();
    bool kopfOk = false, datenOk = false;
    const auto rows = lies(f.bytes, kopfOk, datenOk);
    ASSERT_TRUE(datenOk);
    EXPECT_EQ(rows, f.gelesen);
    EXPECT_EQ(def().LogbuchAnzahl + 0, static_cast<int32_t>(f.gelesen.size()));
    if (f.gesagt.empty()) {
      EXPECT_TRUE(schaden.empty()) << schaden.front();
      continue;
    }
    ASSERT_EQ(schaden.size(), 1u);
    std::size_t ab = 0;
    for (const std::string &teil : f.gesagt) {
      const std::size_t bei = schaden[0].find(teil, ab);
      EXPECT_NE(bei, std::string::npos) << teil << " in " << schaden[0];
      ab = bei == std::string::npos ? ab : bei + teil.size();
    }
  }
}

// A table read again after its program wrote it in another layout: the description's stored
// columns keep their numbers and follow the fields by name, also by the name recognition gave a
// field at the first read ("RUFZEICHEN" stored as "CALL"), and the rows are built in the stored
// layout: each value whole, a widened field's column as wide as the field, a field the
// description did not know a column after the stored ones, a gone field's column blank. A field
// the label uses (here by the field map) that is gone or has another type is told, naming the
// file and the field; an unused one that is gone is not. The layout as stored reads the records
// unchanged, and so does a table whose column the program itself gave a time type ('t').
TEST_F(DbfLeserTest, AReadAgainFollowsTheFieldsByName) {
  const std::vector<DbfFeld> erste = {
      {"RUFZEICHEN", 'C', 6}, {"XY", 'C', 2}, {"QTH", 'C', 5}, {"TIME_ON", 'C', 4}};
  bool kopfOk = false, datenOk = false;
  ASSERT_EQ(lies(dbf(erste, {" QQ1AA x1Graz 0912"}), kopfOk, datenOk),
            std::vector<std::string>{" QQ1AA x1Graz 0912"});
  ASSERT_EQ(def().Spalten[0].Name.str(), "CALL");
  // The time type the fit after the first read gives the text field.
  def().Spalten[3].Typ = 't';
  def().Spalten[3].Format = "hhmm";
  const auto nochmal = [this](const std::vector<DbfFeld> &felder, const std::string &satz) {
    schaden.clear();
    const std::string path = schreibe("log.dbf", dbf(felder, {satz}));
    LogbuchDatei f;
    EXPECT_TRUE(f.laden(path));
    DbfKopf kopf{};
    std::memcpy(kopf.data(), f.daten.data(), kopf.size());
    EXPECT_TRUE(ReadDbfDaten(true, def(), f, false, kopf));
    return zeilen();
  };
  const std::string datei = "Die Spalten der dBase-Datei \"" + dir.file("log.dbf") +
                            "\" haben sich ge\xE4ndert, seit sie zuletzt eingelesen wurde. ";
  // A record: the deletion mark, then each value blank-padded to its width.
  const auto satz = [](std::vector<std::pair<std::string, std::size_t>> werte) {
    std::string r = " ";
    for (auto &[w, breite] : werte) {
      w.resize(breite, ' ');
      r += w;
    }
    return r;
  };
  struct Fall {
    const char *wie;
    std::vector<DbfFeld> felder;
    std::string satz;
    std::string zeile;            // as stored
    std::vector<uint8_t> breiten; // of the columns afterwards
    std::string gesagt;           // the closing message, or empty
  } const faelle[] = {
      {"as stored",
       erste,
       satz({{"QQ1AA", 6}, {"x1", 2}, {"Graz", 5}, {"0912", 4}}),
       satz({{"QQ1AA", 6}, {"x1", 2}, {"Graz", 5}, {"0912", 4}}),
       {6, 2, 5, 4, 0},
       ""},
      {"widened, one added in the middle",
       {{"RUFZEICHEN", 'C', 8},
        {"BAND", 'C', 3},
        {"XY", 'C', 2},
        {"QTH", 'C', 7},
        {"TIME_ON", 'C', 4}},
       satz({{"QQ1ABC", 8}, {"20m", 3}, {"x1", 2}, {"Wels", 7}, {"0912", 4}}),
       satz({{"QQ1ABC", 8}, {"x1", 2}, {"Wels", 7}, {"0912", 4}, {"20m", 3}}),
       {8, 2, 7, 4, 3},
       ""},
      // The columns stay as wide as they were: a copy in the print list keeps its value whole.
      {"swapped, narrowed, the unused one gone",
       {{"TIME_ON", 'C', 4}, {"QTH", 'C', 5}, {"RUFZEICHEN", 'C', 6}, {"BAND", 'C', 3}},
       satz({{"2330", 4}, {"Linz", 5}, {"QQ2BB", 6}, {"40m", 3}}),
       satz({{"QQ2BB", 8}, {"", 2}, {"Linz", 7}, {"2330", 4}, {"40m", 3}}),
       {8, 2, 7, 4, 3},
       ""},
      {"a used one gone, another of another type",
       {{"RUFZEICHEN", 'C', 6}, {"QTH", 'N', 5}, {"BAND", 'C', 3}},
       satz({{"QQ3CC", 6}, {"12345", 5}, {"80m", 3}}),
       satz({{"QQ3CC", 8}, {"", 2}, {"12345", 7}, {"", 4}, {"80m", 3}}),
       {8, 2, 7, 4, 3},
       datei + "Die Spalte \"TIME_ON\", die das Label verwendet, gibt es in der Datei nicht mehr; "
               "sie bleibt in den eingelesenen Datens\xE4tzen leer. Die Spalte \"QTH\", die das "
               "Label verwendet, hat in der Datei jetzt den Typ N; ihre Werte werden gedruckt, wie "
               "die Datei sie jetzt enth\xE4lt, vielleicht nicht so, wie das Label sie zeigen "
               "soll."},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.wie);
    EXPECT_EQ(nochmal(f.felder, f.satz), std::vector<std::string>{f.zeile});
    std::vector<uint8_t> breiten;
    for (std::size_t c = 0; c < f.breiten.size(); ++c)
      breiten.push_back(def().Spalten[c].Breite);
    EXPECT_EQ(breiten, f.breiten);
    EXPECT_EQ(def().SatzGroesse, static_cast<int16_t>(f.zeile.size()));
    EXPECT_EQ(def().Spalten[0].Name.str(), "CALL");
    EXPECT_EQ(def().Spalten[3].Typ, 't'); // the program's time type follows a text field
    if (f.gesagt.empty()) {
      EXPECT_TRUE(schaden.empty()) << schaden.front();
    } else {
      EXPECT_EQ(schaden, std::vector<std::string>{f.gesagt});
    }
  }
}

// A table with two fields of one name (SAT twice, which recognition names SAT_NAME), read, then
// written anew with the two swapped: the stored columns' names cannot tell them apart, and the
// table's first record is no longer the one read. The first column takes the first field, as
// ever, and the second the other: its choice, which the first column's narrowed, is told as well
// (the field map names it).
TEST_F(DbfLeserTest, TwoFieldsOfOneNameSwappedAreTold) {
  bool kopfOk = false, datenOk = false;
  lies(dbf({{"CALL", 'C', 6}, {"SAT", 'C', 4}, {"SAT", 'C', 5}}, {" QQ1AA AO7 FO29 "}), kopfOk,
       datenOk);
  ASSERT_TRUE(datenOk);
  ASSERT_EQ(def().Spalten[2].Name.str(), "SAT_NAME");
  schaden.clear();
  const std::string path = schreibe(
      "log.dbf", dbf({{"CALL", 'C', 6}, {"SAT", 'C', 5}, {"SAT", 'C', 4}}, {" QQ1AA FO29 AO7 "}));
  LogbuchDatei f;
  ASSERT_TRUE(f.laden(path));
  DbfKopf kopf{};
  std::memcpy(kopf.data(), f.daten.data(), kopf.size());
  ASSERT_TRUE(ReadDbfDaten(true, def(), f, false, kopf));
  EXPECT_EQ(schaden,
            std::vector<std::string>{
                "Die Spalten der dBase-Datei \"" + path +
                "\" haben sich ge\xE4ndert, seit sie zuletzt eingelesen wurde. Die Spalte "
                "\"SAT_NAME\", die das Label verwendet, kann aus den Feldern \"SAT\" und "
                "\"SAT\" stammen; aus welchem Feld sie zuletzt gelesen wurde, ist nicht zu "
                "erkennen. Sie wird jetzt aus dem Feld \"SAT\" gelesen, vielleicht nicht "
                "so, wie das Label sie zeigen soll."});
}

TEST_F(DbfLeserTest, OversizedRecordsAndBadHeadersAreRefused) {
  bool kopfOk = true, datenOk = true;
  // Record size 8001 (one field of 255 bytes would not do: patch the header's word).
  std::string big = dbf({{"CALL", 'C', 6}}, {" QQ1AA"});
  const uint16_t groesse = 8001;
  std::memcpy(big.data() + 10, &groesse, 2);
  lies(big, kopfOk, datenOk);
  EXPECT_FALSE(kopfOk);
  ASSERT_EQ(fehler.size(), 1u);
  EXPECT_NE(fehler[0].find("8001"), std::string::npos);

  // Header size 31.
  std::string kurzKopf = dbf({{"CALL", 'C', 6}}, {" QQ1AA"});
  const uint16_t k31 = 31;
  std::memcpy(kurzKopf.data() + 8, &k31, 2);
  lies(kurzKopf, kopfOk, datenOk);
  EXPECT_FALSE(kopfOk);

  // A data start beyond the file's end (a file cut since its header was read).
  const std::string path = schreibe("weit.dbf", dbf({{"CALL", 'C', 6}}, {" QQ1AA"}));
  LogbuchDatei f;
  DbfKopf kopf{};
  Spaltentabelle spalten = keineSpalten();
  ASSERT_TRUE(ReadDbfKopf(f, path, kopf, spalten));
  const uint16_t k = 60000;
  std::memcpy(kopf.data() + 8, &k, 2);
  beschreibe(laDBase, "", path);
  fehler.clear();
  EXPECT_FALSE(ReadDbfDaten(false, def(), f, false, kopf));
  EXPECT_EQ(def().LogbuchAnzahl + 0, 0);
  EXPECT_EQ(fehler.size(), 1u);
  EXPECT_TRUE(zeilen().empty());
}

// ---- Text ------------------------------------------------------------------------------------

class TextLeserTest : public ImportTest {
protected:
  std::vector<std::string> lies(const std::string &bytes, uint8_t art, char sep, int32_t erste,
                                bool zusammen, char qualifier, bool update = false) {
    const std::string path = schreibe("log.txt", bytes);
    LogbuchDatei f;
    EXPECT_TRUE(PrepareTextDatei(f, path));
    if (!update)
      beschreibe(art, "", path, keineSpalten(), sep, erste, zusammen, qualifier);
    EXPECT_TRUE(ReadTextDaten(update, def(), f, false));
    EXPECT_EQ(quivel::test::readFileBytes(path), bytes) << "the source is never rewritten";
    return zeilen();
  }
};

TEST_F(TextLeserTest, FirstLineCollapseQualifierAndBlankLines) {
  const std::string text =
      "Kopf 1\r\nKopf 2\nQQ1AA;;;\"20230101\";599\r\n\r\nQQ2BB;2023\"0202;5\rX";
  const auto rows = lies(text, laTextGetrennt, ';', 3, true, '"');
  EXPECT_EQ(rows, (std::vector<std::string>{kurz("QQ1AA;20230101;599"), kurz("QQ2BB;20230202;5"),
                                            kurz("X")}));
  EXPECT_EQ(def().LogbuchAnzahl + 0, 3);
  // Widths measured on the cleaned lines: 5, 8, 3 ("X" sets column 1 alone: no separator).
  EXPECT_EQ(def().Spalten[0].Breite, 5);
  EXPECT_EQ(def().Spalten[1].Breite, 8);
  EXPECT_EQ(def().Spalten[2].Breite, 3);
  EXPECT_TRUE(schaden.empty());
}

TEST_F(TextLeserTest, FixedWidthLinesAreStoredUnchanged) {
  const auto rows = lies("QQ1AA   ;;20230101\nQQ2BB   ;;20230202\n", laTextFest, ';', 1, true, ';');
  EXPECT_EQ(rows,
            (std::vector<std::string>{kurz("QQ1AA   ;;20230101"), kurz("QQ2BB   ;;20230202")}));
}

TEST_F(TextLeserTest, ALineOf300CharactersIsCutTo255AndReported) {
  const std::string lang(300, 'a');
  const auto rows = lies("x;y\n" + lang + "\nz\n", laTextGetrennt, ';', 1, false, 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], kurz(std::string(255, 'a')));
  EXPECT_EQ(def().Spalten[0].Breite, 255);
  ASSERT_EQ(schaden.size(), 1u);
  EXPECT_NE(schaden[0].find("Zeile 2"), std::string::npos) << schaden[0];
}

TEST_F(TextLeserTest, StoredSeparatorEightIsReadAsTab) {
  const auto rows = lies("QQ1AA\t\t20230101\n", laTextGetrennt, 8, 1, true, 0);
  EXPECT_EQ(rows, (std::vector<std::string>{kurz("QQ1AA\t20230101")}));
  EXPECT_EQ(def().Spalten[1].Breite, 8);
}

// A logbook grows: an update takes the widths its values have now, never narrower than before,
// for the columns the description has.
TEST_F(TextLeserTest, AnUpdateReadsTheLinesAgainAndWidensTheColumnsToTheirValues) {
  lies("QQ1AA;20230101\n", laTextGetrennt, ';', 1, false, 0);
  EXPECT_EQ(def().Spalten[0].Breite, 5);
  const auto rows = lies("QQ1AAAAAAA;20230101\nQQ2;1\n", laTextGetrennt, ';', 1, false, 0, true);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(def().Spalten[0].Breite, 10);
  EXPECT_EQ(def().Spalten[1].Breite, 8);
  EXPECT_EQ(def().LogbuchAnzahl + 0, 2);
  lies("Q;2\n", laTextGetrennt, ';', 1, false, 0, true);
  EXPECT_EQ(def().Spalten[0].Breite, 10);
}

TEST(ZaehleTrennzeichenTest, CountsTheCharacter) {
  EXPECT_EQ(ZaehleTrennzeichen("a;b;;c", ';'), 3);
  EXPECT_EQ(ZaehleTrennzeichen("", ';'), 0);
  EXPECT_EQ(ZaehleTrennzeichen("a\tb", '\t'), 1);
}

} // namespace
} // namespace quivel::import
