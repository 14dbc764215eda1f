// A new data folder is made whole or not at all, through the started program: a first start and
// a "Ja" to a new data folder at the search, with a documents folder too small for the seed and
// killed at the first, a middle and the last file of the copy, each followed by two starts after
// room is made; the program's own seed and install folders picked at the search; a "Quivel 4"
// holding the user's own files at a first start.

#include "controls/registry.h"
#include "hauptwin_fixture.h"
#include "kind_prozess.h"
#include "neuer_datenordner.h"
#include "ordnerwahl.h"
#include "shell/setup.h"
#include "support/own_writes.h"

#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;

class NeuerDatenordner : public HauptWinTest {
protected:
  void SetUp() override {
    HauptWinTest::SetUp();
    WaehleOrdnerAus(picks);
    // What the data folder held when the program began to run on it, before its own files.
    onStep = [this](const std::string &s) {
      if (s == "create: data directory")
        beimLauf = DateienUnter(rs::DatenPfad);
    };
    seed = DateienUnter(SeedVerzeichnis);
    ASSERT_GT(seed.size(), 3u);
    for (const auto &[name, inhalt] : seed)
      seedBytes += inhalt.size();
  }

  // A start as a process of its own (the search's cache empty), the yes/no questions answered
  // from ja; the texts of its message windows but the own-station hint, which every start shows
  // until the user's call is set.
  std::vector<std::string> neuerStart(const std::deque<bool> &ja = {}) {
    texts.clear();
    beimLauf.clear();
    answers = ja;
    start();
    answers.clear();
    std::vector<std::string> meldungen;
    for (const std::string &t : texts)
      if (t != EigeneDatenHinweis)
        meldungen.push_back(t);
    return meldungen;
  }

  // The settings line naming a folder (a data disk not mounted), or none.
  void einstellung(const std::string &ordner) {
    fs::remove(controls::UserRegistryFile());
    fs::create_directories(fs::path(controls::UserRegistryFile()).parent_path());
    if (!ordner.empty()) {
      ASSERT_TRUE(test::writeFileBytes(
          controls::UserRegistryFile(),
          "[Software]\nVelmora\\Quivel\\4\\Datenverzeichnis=" + ordner + "\n"));
    }
  }

  // Each message begins as expected, in order, and none carries the system's English words.
  static void meldungenBeginnen(const std::vector<std::string> &meldungen,
                                const std::vector<std::string> &anfaenge) {
    ASSERT_EQ(meldungen.size(), anfaenge.size()) << ::testing::PrintToString(meldungen);
    for (std::size_t i = 0; i < anfaenge.size(); ++i)
      EXPECT_EQ(meldungen[i].rfind(anfaenge[i], 0), 0u) << meldungen[i];
    for (const std::string &m : meldungen)
      for (const int e : {ENOSPC, EACCES, ENOENT})
        EXPECT_EQ(m.find(std::strerror(e)), std::string::npos) << m;
  }

  // Two starts after the copy was cut short and room is made: the first runs on "Quivel 4"
  // holding the seed byte for byte and nothing else, after the messages given; the second runs
  // on it without a word.
  void zweiStarts(const std::deque<bool> &ja, const std::vector<std::string> &anfaenge) {
    {
      SCOPED_TRACE("the first start after");
      const auto meldungen = neuerStart(ja);
      meldungenBeginnen(meldungen, anfaenge);
      ASSERT_FALSE(window->Closed());
      EXPECT_EQ(rs::DatenPfad, dataDir());
      EXPECT_TRUE(beimLauf == seed) << ::testing::PrintToString(unterschied(beimLauf));
      quit();
    }
    SCOPED_TRACE("the second start after");
    EXPECT_EQ(neuerStart(), std::vector<std::string>{});
    ASSERT_FALSE(window->Closed());
    // The line names the folder with its separator; the search adds one.
    EXPECT_EQ(fs::path(rs::DatenPfad).lexically_normal(), fs::path(dataDir()));
    quit();
  }

  // The names of the files that are not the seed's byte for byte, or not the seed's at all.
  std::vector<std::string> unterschied(const std::map<std::string, std::string> &ordner) const {
    std::vector<std::string> namen;
    for (const auto &[name, inhalt] : ordner)
      if (seed.count(name) == 0 || seed.at(name) != inhalt)
        namen.push_back(name);
    for (const auto &[name, inhalt] : seed)
      if (ordner.count(name) == 0)
        namen.push_back("missing " + name);
    return namen;
  }

  // Back to a home without a data folder and without the settings line.
  void ohneDatenordner() {
    fs::remove_all(dataDir());
    fs::remove(controls::UserRegistryFile());
  }

  std::string platte() const { return home + "/platte/QSL"; }

  // The texts the start's messages begin with.
  std::string hinweisNichtGefunden(const std::string &ordner) const {
    return "Beim Start des Programms wurde die Datenbank nicht im Ordner \"" + ordner + "\"";
  }
  static std::string endeNichtGefunden() {
    return "Daten nicht gefunden! Das Programm wird beendet.";
  }

  std::deque<std::string> picks;
  std::map<std::string, std::string> seed, beimLauf;
  std::size_t seedBytes = 0;
};

// A documents folder with room for half the seed: the copy fails, says why and what to free in
// German, and leaves nothing; with room made the next start makes the data folder whole.
TEST_F(NeuerDatenordner, AFullDiskLeavesNothingAndIsToldWhatToFree) {
  const unsigned long halb = static_cast<unsigned long>(seedBytes / 2 / 1024);
  KleinesDateisystem dokumente(home + "/Documents", halb);
  if (!dokumente.da())
    GTEST_SKIP() << "no file system can be mounted here";
  const std::string voll = "Auf dem Datentr\xE4ger ist nicht genug Platz frei";
  struct Fall {
    const char *was;
    bool ja; // "Ja" at the search, after a cancel, where the settings name a disk not mounted
    std::vector<std::string> anfaenge;
  };
  const Fall faelle[] = {
      {"a first start",
       false,
       {"Der Datenordner \"" + dataDir() +
            "\" konnte beim Start des Programms nicht angelegt werden: " + voll,
        hinweisNichtGefunden(rs::ProgrammPfad), "Soll der neue Datenordner \"" + dataDir() + "\"",
        endeNichtGefunden()}},
      {"\"Ja\" at the search",
       true,
       {hinweisNichtGefunden(platte()), "Soll der neue Datenordner \"" + dataDir() + "\"",
        "Der neue Datenordner \"" + dataDir() + "\" konnte nicht angelegt werden: " + voll,
        endeNichtGefunden()}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    ASSERT_TRUE(dokumente.wachse(halb));
    einstellung(f.ja ? platte() : "");
    const std::string vorher = test::readFileBytes(controls::UserRegistryFile());
    const auto meldungen = neuerStart({f.ja});
    meldungenBeginnen(meldungen, f.anfaenge);
    const std::string &fehler = meldungen[f.ja ? 2 : 0];
    EXPECT_NE(fehler.find("Geben Sie auf diesem Datentr\xE4ger mindestens "), std::string::npos)
        << fehler;
    EXPECT_TRUE(window->Closed());
    quit();
    // Nothing of the copy is left, and the settings are as they were.
    EXPECT_FALSE(fs::exists(dataDir()));
    EXPECT_TRUE(fs::is_empty(home + "/Documents"));
    EXPECT_EQ(test::readFileBytes(controls::UserRegistryFile()), vorher);

    ASSERT_TRUE(dokumente.wachse(256 * 1024));
    zweiStarts({true},
               f.ja ? std::vector<std::string>{hinweisNichtGefunden(platte()),
                                               "Soll der neue Datenordner \"" + dataDir() + "\""}
                    : std::vector<std::string>{});
  }
}

// A copy killed at its first, a middle and its last file (and one an earlier version left cut
// short under the file's own name): no start takes the folder for data; the next start finishes
// it from the seed, every file not whole written anew, and says so.
TEST_F(NeuerDatenordner, ACopyCutShortIsFinishedByTheNextStartAndSaysSo) {
  const int dateien = static_cast<int>(seed.size());
  struct Fall {
    const char *was;
    bool ja;
    const char *call; // where the child is killed (KopieKill); nullptr: a cut file of old
    int nr;
  };
  const Fall faelle[] = {
      {"a first start killed at its first file", false, "open", 1},
      {"a first start killed at a middle file", false, "fsync", dateien / 2},
      {"a first start killed at its last file", false, "fsync", dateien},
      {"a first start of an earlier version cut short", false, nullptr, 0},
      {"\"Ja\" killed at its first file", true, "open", 1},
      {"\"Ja\" killed at a middle file", true, "fsync", dateien / 2},
      {"\"Ja\" killed at its last file", true, "fsync", dateien},
  };
  const std::string cut = "QVLABELV.DAT";
  ASSERT_GT(seed.at(cut).size(), 4096u * 7);
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    einstellung(f.ja ? platte() : "");
    if (f.call != nullptr) {
      KopieKill::setze(home + "/Documents/Quivel 4", f.call, f.nr);
      ASSERT_NO_FATAL_FAILURE(ImKind([&] {
        // The observer of the file calls is the only way to stop the process inside the copy.
        test::filecalls::ObserveFileCalls(KopieKill::beobachte);
        neuerStart({true});
      }));
    } else {
      // The seed's files but the marker, one of them cut where its copy stopped.
      for (const auto &[name, inhalt] : seed)
        if (name != "KEVA1001.DAT") {
          fs::create_directories(fs::path(dataDir() + name).parent_path());
          ASSERT_TRUE(test::writeFileBytes(dataDir() + name,
                                           name == cut ? inhalt.substr(0, 4096 * 7) : inhalt));
        }
    }
    // What the copy left is no data folder.
    EXPECT_FALSE(fs::exists(dataDir() + "KEVA1001.DAT"));
    ASSERT_FALSE(unterschied(DateienUnter(dataDir())).empty());
    const std::string fertig = "Der Datenordner \"" + dataDir() + "\" wurde ";
    zweiStarts({true}, f.ja ? std::vector<std::string>{hinweisNichtGefunden(platte()),
                                                       fertig + "nicht fertig angelegt. Soll er "
                                                                "aus den mitgelieferten Daten "
                                                                "vervollst\xE4ndigt"}
                            : std::vector<std::string>{fertig + "bei einem fr\xFChreren Start "
                                                                "nicht fertig angelegt."});
  }
}

// The program's own folders are never a data folder: the seed (which holds KEVA1001.DAT) and the
// folder of the executable, picked at the search, are told and refused, and the seed named by the
// settings is not taken either; both stay byte for byte. The documents folder picked stands for
// its "Quivel 4", never a data folder itself. A "Quivel 4" holding the user's own files
// but not KEVA1001.DAT is never written into at a first start: the start asks where the data is,
// offers no new data folder there, and an empty folder the user picks becomes it; the user's files
// stay byte for byte.
TEST_F(NeuerDatenordner, TheProgramsFoldersAndTheUsersFilesAreNeverADataFolder) {
  const std::string install = programDir;
  const auto installVorher = DateienUnter(install);
  const std::string leer = home + "/Neu";
  fs::create_directories(leer);
  // The user's own card formats, of two bytes that do not begin the seed's file.
  std::string eigene = seed.at("KEVA1002.DAT").substr(0, 2);
  eigene[0] = static_cast<char>(eigene[0] ^ 0x5A);
  const std::string gehoert = "\" geh\xF6rt zum Programm selbst";
  struct Fall {
    const char *was;
    std::string zeile;  // the settings line's folder; "": none
    bool eigeneDateien; // "Quivel 4" holds the user's KEVA1002.DAT
    std::vector<std::string> picks;
    bool ja; // the answer to the new data folder
    std::vector<std::string> anfaenge;
    std::string laeuftIn; // "": the start ends
  };
  const std::string seedOrdner = SeedVerzeichnis;
  const Fall faelle[] = {
      {"the seed and the install folder picked",
       platte(),
       false,
       {seedOrdner, install},
       false,
       {hinweisNichtGefunden(platte()), "Der Ordner \"" + seedOrdner + gehoert,
        "Der Ordner \"" + install + "/" + gehoert,
        "Soll der neue Datenordner \"" + dataDir() + "\"", endeNichtGefunden()},
       ""},
      {"the seed named by the settings",
       seedOrdner,
       false,
       {},
       false,
       {hinweisNichtGefunden(seedOrdner), "Soll der neue Datenordner \"" + dataDir() + "\"",
        endeNichtGefunden()},
       ""},
      {"the documents folder picked, empty",
       platte(),
       false,
       {home + "/Documents"},
       true,
       {hinweisNichtGefunden(platte()), "Soll der neue Datenordner \"" + dataDir() + "\""},
       dataDir()},
      {"\"Quivel 4\" with the user's files, cancelled",
       "",
       true,
       {},
       false,
       {hinweisNichtGefunden(rs::ProgrammPfad), endeNichtGefunden()},
       ""},
      {"\"Quivel 4\" with the user's files, an empty folder picked",
       "",
       true,
       {leer},
       true,
       {hinweisNichtGefunden(rs::ProgrammPfad), "Der Ordner \"" + leer + "/\" ist leer"},
       leer + "/"},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    einstellung(f.zeile);
    if (f.eigeneDateien) {
      fs::create_directories(dataDir());
      ASSERT_TRUE(test::writeFileBytes(dataDir() + "KEVA1002.DAT", eigene));
    }
    const auto dokumente = DateienUnter(home + "/Documents");
    const std::string zeile = test::readFileBytes(controls::UserRegistryFile());
    picks.assign(f.picks.begin(), f.picks.end());
    const auto meldungen = neuerStart({f.ja});
    EXPECT_TRUE(picks.empty());
    meldungenBeginnen(meldungen, f.anfaenge);
    EXPECT_EQ(window->Closed(), f.laeuftIn.empty());
    if (!f.laeuftIn.empty()) {
      EXPECT_EQ(rs::DatenPfad, f.laeuftIn);
      EXPECT_TRUE(beimLauf == seed) << ::testing::PrintToString(unterschied(beimLauf));
    }
    quit();
    EXPECT_TRUE(DateienUnter(install) == installVorher);
    if (f.laeuftIn.empty()) {
      EXPECT_TRUE(DateienUnter(home + "/Documents") == dokumente);
    }
    if (f.laeuftIn.empty()) {
      EXPECT_EQ(test::readFileBytes(controls::UserRegistryFile()), zeile);
    } else {
      // Of the documents folder only its "Quivel 4" became the data folder.
      for (const auto &[name, inhalt] : dokumente)
        EXPECT_EQ(test::readFileBytes(home + "/Documents/" + name), inhalt) << name;
    }
    if (f.eigeneDateien && f.laeuftIn.empty()) {
      EXPECT_NE(meldungen.back().find("\"" + dataDir() +
                                      "\" enth\xE4lt Dateien, die nicht vom Programm stammen"),
                std::string::npos)
          << meldungen.back();
    }
  }
}

} // namespace
} // namespace quivel::shell::testing
