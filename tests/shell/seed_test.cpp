// The seed of a new data directory: every sheet fits its paper, the catalogue's repair of the
// small CD sheet, the card formats, the known programs, and the prefix list resolving calls of
// every continent. Also the sheet-format list's line reader and the help pages.

#include "logbook/prefix.h"
#include "output/formatcsv.h"
#include "platform/gui/desktopopen.h"
#include "shell/hilfe.h"
#include "shell/seed.h"
#include "shell_fixture.h"
#include "support/temp_dir.h"

#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;

class SeedTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    seed = tmp.path() + "/seed/";
    std::string fehler;
    ASSERT_TRUE(SchreibeSeed(SourceDataDir(), seed, fehler)) << fehler;
    // The seed's writer ran the record store: the shell's set-up once more.
    ShellTest::SetUp();
    startIn(seed);
  }
  std::string seed;
};

TEST_F(SeedTest, EverySheetFitsItsPaper) {
  // Paper width and height (cm) by format index; 9 continuous paper, 10 one label.
  const std::map<int, std::pair<double, double>> paper = {
      {0, {21.59, 27.94}}, {1, {27.94, 21.59}}, {2, {21.0, 29.7}},
      {3, {29.7, 21.0}},   {4, {14.8, 21.0}},   {5, {21.0, 14.8}},
      {6, {18.2, 25.7}},   {7, {25.7, 18.2}},   {8, {10.795, 12.7}}};
  ASSERT_TRUE(lb::OpenKEVA1001());
  lb::DateiEintrag &e = lb::Dateien.KEVA1001;
  int count = 0;
  std::set<std::string> brands;
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1)) {
    const lb::TEtikettenformatRec f = *e.rec<lb::TEtikettenformatRec>();
    SCOPED_TRACE(f.Marke.str() + " " + f.Name.str());
    ++count;
    brands.insert(f.Marke.str());
    ASSERT_GE(+f.AnzSpalte, 1);
    ASSERT_GE(+f.AnzZeile, 1);
    EXPECT_GE(+f.HorizAbstand, f.Breite - 1e-9);
    EXPECT_GE(+f.VertAbstand, f.Hoehe - 1e-9);
    const double usedWidth = f.LinkerRand + (f.AnzZeile - 1) * f.HorizAbstand + f.Breite;
    const double usedHeight = f.ObererRand + (f.AnzSpalte - 1) * f.VertAbstand + f.Hoehe;
    double w = 0;
    double h = 0;
    if (f.Marke.str() == "CD") {
      // A CD format's paper format field holds its CD kind; CD sheets are always A4.
      EXPECT_LE(+f.BlattFormat, 3);
      std::tie(w, h) = paper.at(2);
    } else if (f.BlattFormat == 10) {
      w = f.Breite;
      h = f.Hoehe;
    } else if (f.BlattFormat == 9) {
      w = f.EndlosBreite;
      h = 29.7;
    } else {
      ASSERT_EQ(paper.count(+f.BlattFormat), 1u);
      std::tie(w, h) = paper.at(+f.BlattFormat);
    }
    EXPECT_LE(usedWidth, w + 1e-9);
    EXPECT_LE(usedHeight, h + 1e-9);
  }
  EXPECT_GE(count, 20);
  EXPECT_EQ(brands, (std::set<std::string>{"CD", "Letter", "Rolle", "Standard"}));
}

TEST_F(SeedTest, SmallCdSheetIsPutRightAtOpen) {
  // Spoil the record, then open anew: the catalogue's repair gives the known values.
  ASSERT_TRUE(lb::OpenKEVA1001());
  lb::DateiEintrag &e = lb::Dateien.KEVA1001;
  e.F->SearchRecord(1, text::PadStr("CD", 10) + text::PadStr("Mini-CD 8cm", 20));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  e.rec<lb::TEtikettenformatRec>()->LinkerRand = 3;
  e.rec<lb::TEtikettenformatRec>()->HorizAbstand = 8;
  e.F->PutRecord();
  lb::CloseKEVA1001();
  ASSERT_TRUE(lb::OpenKEVA1001());
  e.F->SearchRecord(1, text::PadStr("CD", 10) + text::PadStr("Mini-CD 8cm", 20));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  const lb::TEtikettenformatRec f = *e.rec<lb::TEtikettenformatRec>();
  EXPECT_DOUBLE_EQ(+f.LinkerRand, 1.95);
  EXPECT_DOUBLE_EQ(+f.HorizAbstand, 9.15);
  EXPECT_DOUBLE_EQ(+f.VertAbstand, 8.95);
}

TEST_F(SeedTest, CardsAndKnownPrograms) {
  ASSERT_TRUE(lb::OpenKEVA1002());
  lb::Dateien.KEVA1002.F->SearchRecord(1, text::PadStr("Standard", 10) +
                                              text::PadStr("14 x 9 cm", 20));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  EXPECT_DOUBLE_EQ(+lb::Dateien.KEVA1002.rec<lb::TKartenformatRec>()->Breite, 14.0);
  EXPECT_DOUBLE_EQ(+lb::Dateien.KEVA1002.rec<lb::TKartenformatRec>()->Hoehe, 9.0);
  EXPECT_GE(lb::Dateien.KEVA1002.F->RecordCount(), 6);

  ASSERT_TRUE(lb::OpenKEVAIH());
  std::vector<std::string> expected = EingebauteProgramme();
  expected.push_back("ZENTRELLA4");
  for (const std::string &name : expected) {
    lb::Dateien.KEVAIH.F->SearchRecord(2, text::PadStr(name, 30));
    EXPECT_EQ(rs::IfdErrorClass, 0) << name;
  }
  EXPECT_EQ(lb::Dateien.KEVAIH.F->RecordCount(), static_cast<int32_t>(expected.size()));
  EXPECT_TRUE(fs::exists(seed + "help/300060001.html"));
}

TEST_F(SeedTest, PrefixListResolvesCallsOfEveryContinent) {
  ASSERT_TRUE(lb::OpenQVPREFIX());
  const std::vector<std::pair<const char *, const char *>> calls = {
      {"DL1ABC", "DL"},   {"DJ9XY", "DL"},  {"G4ABC", "G"},   {"MM0XYZ", "GM"}, {"UA3AB", "RA-EU"},
      {"UA9XX", "RA-AS"}, {"OZ1AA", "OZ"},  {"OU2X", "OZ"},   {"SV1ABC", "SV"}, {"JA1XYZ", "JA"},
      {"7K1ABC", "JA"},   {"BY1AA", "BY"},  {"VU2ABC", "VU"}, {"ZS6ABC", "ZS"}, {"5Z4XY", "5Z"},
      {"CN8AB", "CN"},    {"W1AW", "K"},    {"KA1ABC", "K"},  {"AA7BQ", "K"},   {"KH6XX", "KH6"},
      {"VE3ABC", "VE"},   {"XE1ABC", "XE"}, {"PY2ABC", "PY"}, {"LU1ABC", "LU"}, {"CE3ABC", "CE"},
      {"HC8GR", "HC8"},   {"VK2ABC", "VK"}, {"VH4XX", "VK"},  {"ZL1ABC", "ZL"}, {"KC4AAA", "CE9"},
  };
  for (const auto &[call, dxcc] : calls) {
    ASSERT_EQ(lb::FindPrefixForCall(call, 0), lb::kPrefixFound) << call;
    const lb::TPrefixRec r = *lb::Dateien.QVPREFIX.rec<lb::TPrefixRec>();
    EXPECT_EQ(r.DxccPrefix.str(), dxcc) << call;
  }
}

// Every record's prefix (each of a range's prefixes) followed by a digit and letters resolves to
// the record's own entity: no record hides another.
TEST_F(SeedTest, EveryPrefixOfTheListResolvesToItsOwnEntity) {
  ASSERT_TRUE(lb::OpenQVPREFIX());
  lb::DateiEintrag &e = lb::Dateien.QVPREFIX;
  std::vector<lb::TPrefixRec> records;
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
    records.push_back(*e.rec<lb::TPrefixRec>());
  ASSERT_GE(records.size(), 250u);
  for (const lb::TPrefixRec &r : records) {
    EXPECT_TRUE(lb::IsDxccNumberTableEntry(r.DxccPrefix.view())) << r.DxccPrefix.str();
    std::string prefix = r.Prefix.str();
    const char last = prefix.back();
    const char first = r.RangeStart != '\0' ? r.RangeStart : last;
    for (char c = first; c <= last; ++c) {
      prefix.back() = c;
      const bool endsInDigit = c >= '0' && c <= '9';
      const std::string call = prefix + (endsInDigit ? "ABC" : "1ABC");
      ASSERT_EQ(lb::FindPrefixForCall(call, 0), lb::kPrefixFound) << call;
      EXPECT_EQ(e.rec<lb::TPrefixRec>()->DxccPrefix.str(), r.DxccPrefix.str()) << call;
    }
  }
}

TEST(FormatCsvTest, Lines) {
  lb::TEtikettenformatRec f;
  ASSERT_EQ(output::LeseEtikettenformatZeile(
                "Beispiel;B-2134;6,35;3,81;7;3;0,72;1,52;6,6;3,81;2;0;0;0;0\r", f),
            output::FormatZeile::Gelesen);
  EXPECT_EQ(f.Marke.str(), "Beispiel");
  EXPECT_EQ(f.Name.str(), "B-2134");
  EXPECT_DOUBLE_EQ(+f.Breite, 6.35);
  EXPECT_DOUBLE_EQ(+f.Hoehe, 3.81);
  EXPECT_EQ(+f.AnzSpalte, 7);
  EXPECT_EQ(+f.AnzZeile, 3);
  EXPECT_DOUBLE_EQ(+f.LinkerRand, 0.72);
  EXPECT_DOUBLE_EQ(+f.VertAbstand, 3.81);
  EXPECT_EQ(+f.BlattFormat, 2);

  EXPECT_EQ(output::LeseEtikettenformatZeile(";B-2134;6,35", f),
            output::FormatZeile::Uebersprungen);
  EXPECT_EQ(output::LeseEtikettenformatZeile("", f), output::FormatZeile::Uebersprungen);
  EXPECT_EQ(output::LeseEtikettenformatZeile("Marke;Name;6,35;x;7", f),
            output::FormatZeile::Fehler);

  // Fewer fields: the missing ones read 0; integers keep their low byte.
  ASSERT_EQ(output::LeseEtikettenformatZeile("ABCDEFGHIJKL;N;2.5;1;260", f),
            output::FormatZeile::Gelesen);
  EXPECT_EQ(f.Marke.str(), "ABCDEFGHIJ");
  EXPECT_EQ(+f.AnzSpalte, 4);
  EXPECT_EQ(+f.AnzZeile, 0);
  EXPECT_DOUBLE_EQ(+f.LinkerRand, 0.0);
  EXPECT_DOUBLE_EQ(+f.Breite, 2.5);

  double v = 1;
  EXPECT_TRUE(output::LeseDezimalzahl("-1,5", v));
  EXPECT_DOUBLE_EQ(v, -1.5);
  EXPECT_FALSE(output::LeseDezimalzahl("1,2,3", v));
  EXPECT_FALSE(output::LeseDezimalzahl("-", v));
}

// The shell's environment takes the help's and the windows' hooks back after each test.
class HilfeTest : public ::testing::Test {
protected:
  test::ShellEnv env;
};

TEST_F(HilfeTest, ContextRequestsOpenTheirPageAndNothingElse) {
  HilfeVerzeichnis = SourceDataDir() + "/help/";
  std::vector<std::string> opened;
  hilfeHooks().openUrl = [&](const QUrl &url) {
    opened.push_back(url.toLocalFile().toStdString());
    return true;
  };
  bool callHelp = true;
  EXPECT_FALSE(ShowHilfe(HELP_CONTEXT, HilfeListen, callHelp));
  EXPECT_FALSE(callHelp);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], HilfeVerzeichnis + "300060001.html");

  callHelp = true;
  EXPECT_FALSE(ShowHilfe(HELP_INDEX, HilfeListen, callHelp));
  EXPECT_TRUE(callHelp);
  EXPECT_FALSE(ShowHilfe(HELP_CONTEXT, 123456789, callHelp)) << "a missing page is ignored";
  EXPECT_EQ(opened.size(), 1u);

  // The help buttons of every window reach the handler.
  InstallHilfe();
  platform::guiHooks().showHelp(HilfeDruck);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], HilfeVerzeichnis + "100020007.html");

  // A page the desktop refuses is reported with the place of its file.
  std::vector<std::string> errors;
  hilfeHooks().openUrl = [](const QUrl &) { return false; };
  hilfeHooks().showFehler = [&](const std::string &t) { errors.push_back(t); };
  ShowHilfe(HELP_CONTEXT, HilfeInhalt, callHelp);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(HilfeVerzeichnis + "200010001.html"), std::string::npos) << errors[0];
}

// Without a browser xdg-open ends with "no method available" only after it started; the user
// is told that the page could not be opened and where it lies.
TEST_F(HilfeTest, AnOpenerWithoutBrowserIsReportedWithThePage) {
  test::TempDir bin;
  const std::string opener = bin.file("xdg-open");
  ASSERT_TRUE(test::writeFileBytes(opener, "#!/bin/sh\necho 'xdg-open: no method available' >&2\n"
                                           "exit 3\n"));
  fs::permissions(opener, fs::perms::owner_all);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (bin.path() + ":" + path).c_str(), 1);
  HilfeVerzeichnis = SourceDataDir() + "/help/";
  std::vector<std::string> errors;
  // The error box itself stands in for the user, who reads it.
  hilfeHooks().showFehler = [&](const std::string &t) { errors.push_back(t); };
  bool callHelp = true;
  ShowHilfe(HELP_CONTEXT, HilfeInhalt, callHelp);
  platform::WaitForDesktopOpeners();
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("konnte nicht ge\xF6"
                           "ffnet werden"),
            std::string::npos);
  EXPECT_NE(errors[0].find(HilfeVerzeichnis + "200010001.html"), std::string::npos) << errors[0];
}

// The numbers of nine digits from 100000000 to 399999999 in a source text that stand alone: at
// the start of the text or after a character that is neither a digit nor a point, and before a
// character that is no digit or at the end. A character after a number belongs to it, so it
// cannot also stand before the next one. Scanned by hand: a regular expression over every source
// file costs seconds in the sanitized build.
std::vector<std::string> HilfeNummern(const std::string &text) {
  const auto ziffer = [&text](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  // A number of nine digits from 1.. to 3.. at i, followed by no digit: the end of what it
  // takes (the character after it included), or 0.
  const auto nummer = [&](std::size_t i) -> std::size_t {
    if (i + 9 > text.size() || text[i] < '1' || text[i] > '3')
      return 0;
    for (std::size_t k = i + 1; k < i + 9; ++k)
      if (!ziffer(k))
        return 0;
    if (i + 9 == text.size())
      return i + 9;
    return ziffer(i + 9) ? 0 : i + 10;
  };
  std::vector<std::string> nummern;
  std::size_t ab = 0;
  if (const std::size_t ende = nummer(0); ende != 0) {
    nummern.push_back(text.substr(0, 9));
    ab = ende;
  }
  for (std::size_t i = ab; i < text.size(); ++i) {
    if (ziffer(i) || text[i] == '.')
      continue;
    if (const std::size_t ende = nummer(i + 1); ende != 0) {
      nummern.push_back(text.substr(i + 1, 9));
      i = ende - 1;
    }
  }
  return nummern;
}

TEST_F(HilfeTest, EveryContextHasItsPage) {
  for (int32_t context : {HilfeHauptfenster, HilfeInhalt, HilfeEinfuehrung, HilfeBestellungen,
                          HilfeSoftwareService, HilfeInternetService, HilfeEtikettenService,
                          HilfeNeuerungen, HilfeDruck, HilfeListen, HilfeEigeneDatei})
    EXPECT_TRUE(fs::is_regular_file(SourceDataDir() + "/help/" + std::to_string(context) + ".html"))
        << context;
  // Help contexts are nine-digit numbers 1xxxxxxxx to 3xxxxxxxx; every one the sources name has
  // its page. 100000000 is a numeric limit, not a topic.
  const std::string src = SourceDataDir().substr(0, SourceDataDir().rfind("/data")) + "/src";
  std::set<std::string> contexts;
  for (const auto &entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h")
      continue;
    for (std::string &context : HilfeNummern(test::readFileBytes(entry.path().string())))
      contexts.insert(std::move(context));
  }
  contexts.erase("100000000");
  EXPECT_GT(contexts.size(), 40u);
  for (const std::string &context : contexts)
    EXPECT_TRUE(fs::is_regular_file(SourceDataDir() + "/help/" + context + ".html")) << context;
}

} // namespace
} // namespace quivel::shell::testing
