// The logbook search: file-name rules, built-in and listed signatures, directory and drive
// searches, and the drive search window.

#include "controls/qxbuttons.h"
#include "import/logbuchsuche.h"
#include "import_fixture.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "text/texthelpers.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace quivel::import {
namespace {

using namespace quivel::import::testing;

// Drives the logbook search through TLogbuchWahl: the caller fills Datei, Verzeichnis or Laufwerk,
// and SearchLogbuecher answers in the same object with Programm, Gefunden and Status. Recognition
// rests on the file name, on the contents and on the program records, so the tests write their
// files into the temporary directory and add programs to the opened tables before they search. The
// dBase samples carry only field lengths, which is what the signatures compare. The last test runs
// the same search from its window, with hooks standing in for the drive list, the warning box and
// the message loop.
const std::vector<uint8_t> kHmlog = {14, 14, 1, 8, 4, 4, 7, 7, 4, 3, 3, 4, 4, 1, 1, 4, 4, 1, 6, 5};
const std::vector<uint8_t> kR25 = {2, 11, 8, 5, 5, 3, 3, 7, 4, 2, 1, 1, 7, 6, 1, 1};

// A dBase header with fields of these lengths (no records); with `anhang` the 263 bytes some
// writers add after the field list and count in the header size.
std::string dbfMit(const std::vector<uint8_t> &laengen, bool anhang = false) {
  // The size counts the 32-byte head, 32 bytes per field and the end mark: {6, 8, 4} gives 32 + 96
  // + 1 = 129, or 392 with the 263 extra bytes. A reader that derives the field count from this
  // size alone would therefore see too many fields in the second case.
  const auto kopf = static_cast<uint16_t>(32 + 32 * laengen.size() + 1 + (anhang ? 263 : 0));
  std::string b(32, '\0');
  std::memcpy(b.data() + 8, &kopf, 2);
  for (std::size_t i = 0; i < laengen.size(); ++i) {
    std::string d(32, '\0');
    d[0] = 'F';
    d[11] = 'C';
    // Byte 16 of a field descriptor is its length, the one value that differs between the
    // descriptors here; name and type are the same for every field.
    d[16] = static_cast<char>(laengen[i]);
    b += d;
  }
  // 0x0D ends the field list and 0x1A the file. The zero bytes come from the counting constructor,
  // since a literal would stop at its first zero.
  return b + "\x0D" + std::string(anhang ? 263 : 0, '\0') + "\x1A";
}

class LogbuchsucheTest : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The base fixture has to come first, because the tables are opened in the environment it
    // prepares. If an open fails, the test body is skipped but TearDown still runs.
    ASSERT_TRUE(OpenKEVAIH());
    ASSERT_TRUE(OpenKEVAIN());
  }
  void TearDown() override {
    CloseKEVAIN();
    CloseKEVAIH();
    ImportTest::TearDown();
  }

  // A program of the known-program list, with its field list.
  int32_t programm(const std::string &name, bool dbf = false, char sep = ';',
                   const std::vector<uint8_t> &felder = {}) {
    recordstore::TIFDFile *ih = Dateien.KEVAIH.F;
    ih->ClearRecord();
    Dateien.KEVAIH.rec<TImportDefRec>()->Programm = name;
    // The dBase flag and the separator go straight into the raw record at bytes 39 and 40. This
    // has to happen between ClearRecord, which would wipe them, and AddRecord, which stores them.
    Dateien.KEVAIH.Buf[39] = dbf ? 0xFF : 0;
    Dateien.KEVAIH.Buf[40] = static_cast<uint8_t>(sep);
    ih->AddRecord();
    EXPECT_EQ(recordstore::IfdErrorClass, 0);
    int32_t nr = 0;
    // The record's number is taken from the buffer after AddRecord; each field record then carries
    // it as ProgrammNr, which ties the field list to its program.
    std::memcpy(&nr, Dateien.KEVAIH.Buf + 4, 4);
    for (uint8_t l : felder) {
      Dateien.KEVAIN.F->ClearRecord();
      auto *r = Dateien.KEVAIN.rec<TImportFeldRec>();
      r->ProgrammNr = nr;
      r->Laenge = l;
      Dateien.KEVAIN.F->AddRecord();
      EXPECT_EQ(recordstore::IfdErrorClass, 0);
    }
    return nr;
  }

  std::string unterverzeichnis(const std::string &name) {
    const std::string d = dir.path() + "/" + name;
    // mkdir makes one level only, so a nested directory needs its parents created by earlier
    // calls, outermost first.
    EXPECT_EQ(::mkdir(d.c_str(), 0755), 0);
    return d;
  }

  TLogbuchWahl datei(const std::string &path) {
    TLogbuchWahl w;
    w.Datei = path;
    SearchLogbuecher(w, false);
    return w;
  }
};

// Extensions match in any case, and only whole: "adi" counts, "ADIF" does not. Program names are
// case-sensitive, as "hmlog" fails, but may carry more text after the known part, as in "HMLOG V5
// (2)".
TEST_F(LogbuchsucheTest, ExtensionsAndKnownPrograms) {
  for (const char *e : {"DAT", "dbf", "Lgf", "CSV", "DA1", "adi", "QDT"})
    EXPECT_TRUE(IstLogbuchEndung(e)) << e;
  for (const char *e : {"", "EXE", "TMP", "TXT", "ADIF"})
    EXPECT_FALSE(IstLogbuchEndung(e)) << e;
  EXPECT_TRUE(IstBekanntesProgramm("HMLOG V5 (2)"));
  EXPECT_TRUE(IstBekanntesProgramm("CT 9.31"));
  EXPECT_FALSE(IstBekanntesProgramm("ZENTRELLA4"));
  EXPECT_FALSE(IstBekanntesProgramm("hmlog"));
}

TEST_F(LogbuchsucheTest, SingleFilesByTheirNames) {
  programm("VOREX99");
  // The contents match no signature, so the result can come from the file name alone. The empty
  // files below serve the same purpose.
  const std::string kevalb = schreibe("kevalb01.dat", "kein Signaturtest");
  TLogbuchWahl w = datei(kevalb);
  EXPECT_EQ(w.Programm, "ZENTRELLA3");
  EXPECT_EQ(w.Status, 1);
  EXPECT_EQ(datei(schreibe("Log.Adi", "")).Programm, "ADIF");
  EXPECT_EQ(datei(schreibe("LB000001.DAT", "")).Programm, "VOREX98");
  // A single LB99 file is tested against the programs: the first that knows the rule.
  EXPECT_EQ(datei(schreibe("LB990001.DAT", "")).Programm, "ZENTRELLA");
  // A missing file or an unknown one: status 3, no program.
  TLogbuchWahl none = datei(schreibe("irgendwas.dat", "a;b\nc;d\n"));
  EXPECT_EQ(none.Status, 3);
  EXPECT_TRUE(none.Programm.empty());
}

TEST_F(LogbuchsucheTest, ADirectoryReportsAnLb99FileThreeTimes) {
  programm("VOREX99");
  programm("VOREX2000");
  const std::string d = unterverzeichnis("alt");
  schreibe("alt/LB990001.DAT", "x");
  schreibe("alt/liesmich.txt", "x");
  TLogbuchWahl w;
  w.Verzeichnis = d;
  SearchLogbuecher(w, false);
  // A directory search does not stop at the first program that fits: each match becomes one
  // "program:path" entry. The .txt file adds none, because its extension is no logbook extension.
  std::vector<std::string> expected = {"ZENTRELLA:" + d + "/LB990001.DAT",
                                       "VOREX99:" + d + "/LB990001.DAT",
                                       "VOREX2000:" + d + "/LB990001.DAT"};
  // Both lists are sorted so that the test does not depend on the order in which the programs are
  // tried.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> got = w.Gefunden;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(w.Status, 1);
}

TEST_F(LogbuchsucheTest, BuiltInSignatures) {
  // Both programs are added without field records, so a match on the files below can only come
  // from the signatures built into the search.
  programm("HMLOG");
  programm("R 25");
  EXPECT_EQ(datei(schreibe("log.dbf", dbfMit(kHmlog))).Programm, "HMLOG");
  // The HMLOG family applies to "DBF" only; "R 25" to every logbook extension.
  EXPECT_TRUE(datei(schreibe("hm.dat", dbfMit(kHmlog))).Programm.empty());
  EXPECT_EQ(datei(schreibe("r25.csv", dbfMit(kR25))).Programm, "R 25");
  // The tail after the field list holds no fields.
  EXPECT_EQ(datei(schreibe("fox.dbf", dbfMit(kHmlog, true))).Programm, "HMLOG");
  EXPECT_EQ(datei(schreibe("fox.csv", dbfMit(kR25, true))).Programm, "R 25");
  // One length off, or 53 fields: no match.
  std::vector<uint8_t> anders = kHmlog;
  // The sixth length changes from 4 to 5 while the field count stays 20, so a comparison of counts
  // alone would wrongly accept it.
  anders[5] = 5;
  EXPECT_TRUE(datei(schreibe("x.dbf", dbfMit(anders))).Programm.empty());
  std::vector<uint8_t> lang = kHmlog;
  // The first 20 lengths stay those of HMLOG and 33 more of 4 follow. A search that compared only
  // the beginning would still report a match.
  lang.resize(53, 4);
  EXPECT_TRUE(datei(schreibe("y.dbf", dbfMit(lang))).Programm.empty());
}

TEST_F(LogbuchsucheTest, ListedSignatures) {
  // The same 53 lengths go into the program's list and into the file, so nothing but the number of
  // fields can cause the rejection.
  std::vector<uint8_t> felder53(53, 10);
  programm("GROSSLOG", true, ';', felder53);
  programm("DBFLOG", true, ';', {6, 8, 4});
  // For text files the number of columns decides, not their lengths: the listed lengths are all 1,
  // yet the line "QQ1AA 20230101 1234 599" with its parts of 5, 8, 4 and 3 characters matches
  // through its four columns.
  programm("LEERLOG", false, '0', {1, 1, 1, 1});
  programm("SEMILOG", false, ';', {1, 1, 1});
  EXPECT_EQ(datei(schreibe("a.dbf", dbfMit({6, 8, 4}))).Programm, "DBFLOG");
  EXPECT_TRUE(datei(schreibe("b.dbf", dbfMit(felder53))).Programm.empty()) << "53 fields never";
  EXPECT_EQ(datei(schreibe("a-fox.dbf", dbfMit({6, 8, 4}, true))).Programm, "DBFLOG");
  EXPECT_TRUE(datei(schreibe("b-fox.dbf", dbfMit(felder53, true))).Programm.empty());
  // A separator "0" is a blank; the first line must not be the last.
  EXPECT_EQ(datei(schreibe("c.dat", "QQ1AA 20230101 1234 599\nQQ2BB x y z\n")).Programm, "LEERLOG");
  EXPECT_EQ(datei(schreibe("d.csv", "QQ1AA;20230101;599\nQQ2BB;x;y\n")).Programm, "SEMILOG");
  EXPECT_TRUE(datei(schreibe("e.csv", "QQ1AA;20230101;599")).Programm.empty());
  // An empty first line is not skipped in favour of the next one, so this file stays unknown
  // although its second line has three columns.
  EXPECT_TRUE(datei(schreibe("f.csv", "\nQQ1AA;20230101;599\n")).Programm.empty());
}

TEST_F(LogbuchsucheTest, ADriveSearchFollowsNoLinkAndEnds) {
  programm("HMLOG");
  const std::string root = unterverzeichnis("laufwerk");
  unterverzeichnis("laufwerk/a");
  unterverzeichnis("laufwerk/a/b");
  schreibe("laufwerk/a/b/hmlog.dbf", dbfMit(kHmlog));
  schreibe("laufwerk/a/anders.dat", dbfMit(kHmlog)); // a dBase program accepts DBF only
  // This link leads from the deepest directory back to the root. Followed, it would make the
  // search run in circles or report the same file again under a longer path.
  ASSERT_EQ(::symlink(root.c_str(), (root + "/a/b/schleife").c_str()), 0);
  // A link to a matching file, which would add a second hit if links to files were followed.
  ASSERT_EQ(::symlink((root + "/a/b/hmlog.dbf").c_str(), (root + "/verweis.dbf").c_str()), 0);
  TLogbuchWahl w;
  w.Laufwerk = root;
  w.Programm = "HMLOG";
  std::vector<std::string> treffer;
  SuchRueckmeldung rueck;
  // Each hit is collected as it is reported through the callback, so the check below covers the
  // running feedback and not the final list.
  rueck.treffer = [&](const std::string &e) { treffer.push_back(e); };
  SearchLogbuecher(w, false, rueck);
  EXPECT_EQ(treffer, (std::vector<std::string>{"HMLOG:" + root + "/a/b/hmlog.dbf"}));
  EXPECT_EQ(w.Status, 1);
}

TEST_F(LogbuchsucheTest, TheSearchWindowWarnsWhenNothingIsFoundButNotWhenStopped) {
  programm("HMLOG");
  const std::string root = unterverzeichnis("leer");
  unterverzeichnis("leer/a");
  // The hook offers the temporary directory as the only drive, which keeps the search away from
  // the real file system and makes its result predictable.
  suchHooks().laufwerke = [&] { return std::vector<std::string>{root}; };
  std::vector<std::string> warnungen;
  suchHooks().showWarnung = [&](const std::string &t) { warnungen.push_back(t); };
  TLogbuchWahl wahl;
  TSucheFilterLB fenster(wahl);
  EXPECT_EQ(fenster.windowTitle(), QStringLiteral("Suche Logbuch ..."));
  ASSERT_GE(fenster.Liste->count(), 5); // ADIF, HMLOG, ZENTRELLA, ZENTRELLA3, ZENTRELLA4
  EXPECT_EQ(fenster.Liste->item(0)->text(), QStringLiteral("ADIF"));
  fenster.Liste->setCurrentRow(1);
  fenster.grab().save(
      QString::fromStdString(quivel::test::testOutputDir() + "/import_suchefilterlb.png"));
  // Click returns only after the search has ended, so the warning and the state of the buttons can
  // be checked right after it.
  fenster.btnSuche->Click();
  EXPECT_EQ(warnungen, (std::vector<std::string>{
                           "im angegebenen Laufwerk wurde keine Logbuchdatei gefunden!"}));
  EXPECT_EQ(wahl.Programm, "HMLOG");
  EXPECT_TRUE(fenster.btnSuche->isEnabled());
  EXPECT_FALSE(fenster.btnAnhalten->isEnabled());

  // "Anhalten" pressed while the search runs: it stops, and says nothing.
  warnungen.clear();
  int calls = 0;
  // The search calls this hook while it runs, which makes it the place to act as the operator. The
  // button states are checked here because they hold only during the search: stopping is possible,
  // closing is not.
  importHooks().processMessages = [&] {
    ++calls;
    EXPECT_TRUE(fenster.btnAnhalten->isEnabled());
    EXPECT_FALSE(fenster.btnabbruchjq4->isEnabled());
    fenster.btnAnhalten->Click();
  };
  fenster.btnSuche->Click();
  EXPECT_GE(calls, 1);
  EXPECT_TRUE(wahl.Anhalten);
  EXPECT_TRUE(warnungen.empty());
  EXPECT_TRUE(fenster.btnabbruchjq4->isEnabled());
}

} // namespace
} // namespace quivel::import
