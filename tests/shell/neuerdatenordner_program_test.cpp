// A new data folder is made whole or not at all, through the started program: a first start and
// a "Ja" to a new data folder at the search, with a documents folder too small for the seed and
// killed at the first, a middle and the last file of the copy, each followed by two starts after
// room is made; the program's own seed and install folders picked at the search; a "Quivel 4"
// holding the user's own files at a first start, or some of the seed's files without the mark of
// a copy of the program; two first starts at once; part files a power cut left.

#include "controls/registry.h"
#include "hauptwin_fixture.h"
#include "kind_prozess.h"
#include "neuer_datenordner.h"
#include "ordnerwahl.h"
#include "shell/ersteinrichtung.h"
#include "shell/setup.h"
#include "support/own_writes.h"

#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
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

  // The seed's files below the seed's folders named, as a used data folder holds them, into
  // "Quivel 4": what a data folder still arriving from a backup or another machine holds first.
  void seedOrdnerIn(const std::vector<std::string> &ordner) {
    for (const auto &[name, inhalt] : seed)
      for (const std::string &o : ordner)
        if (name.rfind(o + "/", 0) == 0) {
          fs::create_directories(fs::path(dataDir() + name).parent_path());
          ASSERT_TRUE(test::writeFileBytes(dataDir() + name, inhalt));
        }
  }

  // The question for a folder that holds some of the seed's files.
  static std::string frageSeedteile(const std::string &ordner) {
    return "Der Ordner \"" + ordner + "\" enth\xE4lt einen Teil der mitgelieferten Daten";
  }
  // What a start is told while another start makes "Quivel 4".
  std::string andererStart() const {
    return "Der Datenordner \"" + dataDir() +
           "\" wird gerade von einem anderen Start des Programms angelegt. Dieser Start wird "
           "beendet";
  }
  // Nothing of the messages says that a start of the program began the folder.
  static void keinFruehererStart(const std::vector<std::string> &meldungen) {
    for (const std::string &m : meldungen) {
      EXPECT_EQ(m.find("fr\xFC"
                       "heren Start"),
                std::string::npos)
          << m;
      EXPECT_EQ(m.find("nicht fertig angelegt"), std::string::npos) << m;
    }
  }

  // The texts the start's messages begin with.
  std::string hinweisNichtGefunden(const std::string &ordner) const {
    return "Beim Start des Programms wurde die Datenbank nicht im Ordner \"" + ordner + "\"";
  }
  static std::string endeNichtGefunden() {
    return "Daten nicht gefunden! Das Programm wird beendet.";
  }

  // A data folder in use, made through the program: the first start's, run once with a card
  // format of the user's added (so that a database differs from the seed's), then moved to wohin
  // as the user's copy on another machine; no settings line is left. Its files.
  std::map<std::string, std::string> benutzterDatenordner(const std::string &wohin) {
    ohneDatenordner();
    einstellung("");
    EXPECT_EQ(neuerStart(), std::vector<std::string>{});
    EXPECT_FALSE(window->Closed());
    test::SpeichereTestkarte();
    quit();
    fs::remove_all(wohin);
    fs::rename(dataDir(), wohin);
    fs::remove(controls::UserRegistryFile());
    auto dateien = DateienUnter(wohin);
    EXPECT_NE(dateien.at("KEVA1002.DAT"), seed.at("KEVA1002.DAT"));
    return dateien;
  }

  // The file names of the sentence of a message that begins with vor and ends with ". ".
  static std::set<std::string> genannt(const std::string &meldung, const std::string &vor) {
    std::set<std::string> namen;
    const std::size_t at = meldung.find(vor);
    if (at == std::string::npos)
      return namen;
    const std::size_t ende = meldung.find(". ", at);
    std::string liste = meldung.substr(at + vor.size(), ende - at - vor.size());
    for (std::size_t komma; (komma = liste.find(", ")) != std::string::npos;
         liste.erase(0, komma + 2))
      namen.insert(liste.substr(0, komma));
    namen.insert(liste);
    return namen;
  }

  std::deque<std::string> picks;
  std::map<std::string, std::string> seed, beimLauf;
  std::size_t seedBytes = 0;
};

// The question for a data folder that lacks files, and its second one.
std::string frageUnvollstaendig(const std::string &ordner) {
  return "Der Datenordner \"" + ordner + "\" ist nicht vollst\xE4ndig.";
}
const std::string kFehlen = "Es fehlen Dateien, die ein vollst\xE4ndiger Datenordner enth\xE4lt: ";
const std::string kUebertragen = "Davon werden gerade \xFC"
                                 "bertragen (eine Datei eines \xDC"
                                 "bertragungsprogramms liegt daneben): ";
const std::string kAbgeschnitten = "K\xFCrzer als die mitgelieferten und damit abgeschnitten: ";
const std::string kAndererOrdner = "Soll ein anderer Ordner als Datenordner gew\xE4hlt werden?";

// A documents folder with room for half the seed: the copy fails, says why and what to free in
// German, and leaves nothing; with room made the next start makes the data folder whole.
TEST_F(NeuerDatenordner, AFullDiskLeavesNothingAndIsToldWhatToFree) {
  const unsigned long halb = static_cast<unsigned long>(seedBytes / 2 / 1024);
  KleinesDateisystem dokumente(home + "/Documents", halb);
  if (!dokumente.da())
    GTEST_SKIP() << "no file system can be mounted here";
  const std::string voll = "Auf dem Datentr\xE4ger ist nicht genug Platz frei";
  // Where the copy failed for want of room, the same copy is not offered again until room is
  // made: the documents folder picked after it (standing for its "Quivel 4") is refused, and the
  // start ends saying so.
  const std::string keinPlatz = "Im Ordner \"" + dataDir() +
                                "\" kann kein neuer Datenordner angelegt werden. Auf dem "
                                "Datentr\xE4ger ist daf\xFCr nicht genug Platz frei";
  struct Fall {
    const char *was;
    bool ja; // "Ja" at the search, after a cancel, where the settings name a disk not mounted
    std::vector<std::string> picks;
    std::vector<std::string> anfaenge;
  };
  const Fall faelle[] = {
      {"a first start",
       false,
       {home + "/Documents"},
       {"Der Datenordner \"" + dataDir() +
            "\" konnte beim Start des Programms nicht angelegt werden: " + voll,
        hinweisNichtGefunden(rs::ProgrammPfad), keinPlatz, endeNichtGefunden()}},
      {"\"Ja\" at the search",
       true,
       {},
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
    picks.assign(f.picks.begin(), f.picks.end());
    const auto meldungen = neuerStart({f.ja});
    EXPECT_TRUE(picks.empty());
    if (!f.ja) {
      EXPECT_NE(meldungen.back().find(keinPlatz), std::string::npos) << meldungen.back();
    }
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

// A copy killed at its first, a middle and its last file (the copy's mark is its first): no
// start takes the folder for data; the next start finishes it from the seed, every file not whole
// written anew, and says so. Killed once KEVA1001.DAT has its name, the folder is the data, and
// the next start runs on it without a word, the copy's mark gone.
TEST_F(NeuerDatenordner, ACopyCutShortIsFinishedByTheNextStartAndSaysSo) {
  const int dateien = static_cast<int>(seed.size());
  struct Fall {
    const char *was;
    bool ja;
    const char *call; // where the child is killed (KopieKill)
    int nr;
  };
  const Fall faelle[] = {
      {"a first start killed at its first file", false, "open", 1},
      {"a first start killed at a middle file", false, "fsync", dateien / 2},
      {"a first start killed at its last file", false, "fsync", dateien + 1},
      {"a first start killed at the naming of KEVA1001.DAT", false, "rename", dateien + 1},
      {"\"Ja\" killed at its first file", true, "open", 1},
      {"\"Ja\" killed at a middle file", true, "fsync", dateien / 2},
      {"\"Ja\" killed at its last file", true, "fsync", dateien + 1},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    einstellung(f.ja ? platte() : "");
    KopieKill::setze(home + "/Documents/Quivel 4", f.call, f.nr);
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      // The observer of the file calls is the only way to stop the process inside the copy.
      test::filecalls::ObserveFileCalls(KopieKill::beobachte);
      neuerStart({true});
    }));
    const std::string fertig = "Der Datenordner \"" + dataDir() + "\" wurde ";
    if (std::strcmp(f.call, "rename") == 0) {
      // The data whole, beside the mark of its copy.
      EXPECT_TRUE(fs::exists(dataDir() + AnlageMarke));
      auto ohneMarke = DateienUnter(dataDir());
      ohneMarke.erase(AnlageMarke);
      EXPECT_TRUE(ohneMarke == seed);
      zweiStarts({}, {});
      EXPECT_FALSE(fs::exists(dataDir() + AnlageMarke));
      continue;
    }
    // What the copy left is no data folder.
    EXPECT_FALSE(fs::exists(dataDir() + "KEVA1001.DAT"));
    ASSERT_FALSE(unterschied(DateienUnter(dataDir())).empty());
    zweiStarts({true}, f.ja ? std::vector<std::string>{hinweisNichtGefunden(platte()),
                                                       fertig + "nicht fertig angelegt. Soll er "
                                                                "aus den mitgelieferten Daten "
                                                                "vervollst\xE4ndigt"}
                            : std::vector<std::string>{fertig + "bei einem fr\xFC"
                                                                "heren Start "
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

// A "Quivel 4" holding only the seed's files a used data folder holds too (its help pages and
// formats, the first to arrive from a backup or another machine), or the seed's files an earlier
// version left cut short, without the mark of a copy of the program: no start says that a start
// of the program began it or writes into it unasked, with or without a settings line naming it.
// Each answer of the question is tried, where the folder is picked and after the choice was
// cancelled: "Nein" leaves nothing written; "Ja" adds the missing files and keeps the user's
// byte for byte, and the start after runs on the folder without a word.
TEST_F(NeuerDatenordner, TheSeedsFilesWithoutTheMarkOfACopyAreTheUsersAndAsked) {
  const std::string beendet = " Mit \"Nein\" wird das Programm beendet.";
  struct Fall {
    const char *was;
    bool zeile;     // the settings name "Quivel 4"
    bool alteKopie; // the seed's files but KEVA1001.DAT, one cut short, as an earlier version
                    // left its copy; else help/ and etc/ of a used data folder
    std::vector<std::string> picks;
    std::deque<bool> ja;
    std::vector<std::string> anfaenge;
    int beendet; // the question that says "Nein" ends the program (the one after a cancel)
    bool laeuft;
  };
  const std::string q4 = dataDir();
  const Fall faelle[] = {
      {"no settings line, cancelled, \"Nein\"",
       false,
       false,
       {},
       {false},
       {hinweisNichtGefunden(rs::ProgrammPfad), frageSeedteile(q4), endeNichtGefunden()},
       1,
       false},
      {"no settings line, cancelled, \"Ja\"",
       false,
       false,
       {},
       {true},
       {hinweisNichtGefunden(rs::ProgrammPfad), frageSeedteile(q4)},
       1,
       true},
      {"the settings name it, picked, \"Nein\" twice",
       true,
       false,
       {q4},
       {false, false},
       {hinweisNichtGefunden(q4), frageSeedteile(q4), frageSeedteile(q4), endeNichtGefunden()},
       2,
       false},
      {"the settings name it, picked, \"Ja\"",
       true,
       false,
       {q4},
       {true},
       {hinweisNichtGefunden(q4), frageSeedteile(q4)},
       -1,
       true},
      {"an earlier version's copy cut short, cancelled, \"Nein\"",
       false,
       true,
       {},
       {false},
       {hinweisNichtGefunden(rs::ProgrammPfad), frageSeedteile(q4), endeNichtGefunden()},
       1,
       false},
      {"an earlier version's copy cut short, cancelled, \"Ja\"",
       false,
       true,
       {},
       {true},
       {hinweisNichtGefunden(rs::ProgrammPfad), frageSeedteile(q4)},
       1,
       true},
  };
  const std::string cut = "QVLABELV.DAT";
  ASSERT_GT(seed.at(cut).size(), 4096u * 7);
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    if (f.alteKopie) {
      for (const auto &[name, inhalt] : seed)
        if (name != "KEVA1001.DAT") {
          fs::create_directories(fs::path(dataDir() + name).parent_path());
          ASSERT_TRUE(test::writeFileBytes(dataDir() + name,
                                           name == cut ? inhalt.substr(0, 4096 * 7) : inhalt));
        }
    } else {
      ASSERT_NO_FATAL_FAILURE(seedOrdnerIn({"help", "etc"}));
    }
    einstellung(f.zeile ? q4 : "");
    const auto vorher = DateienUnter(dataDir());
    ASSERT_GT(vorher.size(), 3u);
    const std::string zeile = test::readFileBytes(controls::UserRegistryFile());
    picks.assign(f.picks.begin(), f.picks.end());
    std::vector<std::string> meldungen;
    std::vector<std::string> geschrieben, vorDemLauf;
    {
      // Every write into the documents folder's "Quivel 4", also of a file removed again; those
      // before the program runs on it apart (the run writes into the seed's databases).
      test::OwnWrites schreiben({home + "/Documents"}, "");
      onStep = [this, &schreiben, &vorDemLauf](const std::string &s) {
        if (s == "create: data directory") {
          beimLauf = DateienUnter(rs::DatenPfad);
          vorDemLauf = schreiben.take();
        }
      };
      meldungen = neuerStart(f.ja);
      onStep = [this](const std::string &s) {
        if (s == "create: data directory")
          beimLauf = DateienUnter(rs::DatenPfad);
      };
      geschrieben = vorDemLauf;
      for (const std::string &datei : schreiben.take())
        geschrieben.push_back(datei);
    }
    EXPECT_TRUE(picks.empty());
    meldungenBeginnen(meldungen, f.anfaenge);
    keinFruehererStart(meldungen);
    // The question names the file cut short, which "Ja" replaces; it keeps every other.
    const std::string ersetzt = "K\xFCrzer als die mitgelieferten und damit abgeschnitten sind " +
                                cut +
                                ": sie werden durch die mitgelieferten ersetzt. Die anderen "
                                "Dateien, die schon in ihm liegen, bleiben, wie sie sind.";
    EXPECT_EQ(meldungen[1].find(ersetzt) != std::string::npos, f.alteKopie) << meldungen[1];
    for (std::size_t i = 0; i < meldungen.size(); ++i)
      EXPECT_EQ(meldungen[i].ends_with(beendet), static_cast<int>(i) == f.beendet) << meldungen[i];
    EXPECT_EQ(window->Closed(), !f.laeuft);
    if (!f.laeuft) {
      quit();
      EXPECT_EQ(geschrieben, std::vector<std::string>{});
      EXPECT_TRUE(DateienUnter(dataDir()) == vorher);
      EXPECT_EQ(test::readFileBytes(controls::UserRegistryFile()), zeile);
      continue;
    }
    EXPECT_EQ(rs::DatenPfad, q4);
    // The user's files as they were; the rest the seed's.
    EXPECT_TRUE(beimLauf == seed) << ::testing::PrintToString(unterschied(beimLauf));
    for (const std::string &datei : f.alteKopie ? vorDemLauf : geschrieben)
      if (!f.alteKopie || fs::relative(datei, q4).string() != cut) {
        EXPECT_EQ(vorher.count(fs::relative(datei, q4).string()), 0u) << datei;
      }
    quit();
    SCOPED_TRACE("the start after");
    EXPECT_EQ(neuerStart(), std::vector<std::string>{});
    EXPECT_FALSE(window->Closed());
    EXPECT_EQ(fs::path(rs::DatenPfad).lexically_normal(), fs::path(q4));
    quit();
  }
}

// The icon double-clicked at the first start: a second first start while the first is held in
// its copy is told that another start makes the data folder and ends, and so is a start that
// looks for its data and is offered "Quivel 4"; neither writes, removes or names anything. The
// first start killed there leaves a copy the next start finishes.
TEST_F(NeuerDatenordner, OneCopyIntoAFolderAtATime) {
  ohneDatenordner();
  einstellung("");
  std::map<std::string, std::string> gehalten;
  bool gelaufen = false;
  // The first start holds after the mark and two files, each forced to the disk.
  KopieKill::setze(home + "/Documents/Quivel 4", "fsync", 3, true);
  ASSERT_NO_FATAL_FAILURE(ImKind(
      [&] {
        // The observer of the file calls is the only way to hold the process inside the copy.
        test::filecalls::ObserveFileCalls(KopieKill::beobachte);
        neuerStart({true});
      },
      [&] {
        if (gelaufen || !KopieKill::angehalten())
          return gelaufen;
        gelaufen = true;
        gehalten = DateienUnter(dataDir());
        EXPECT_TRUE(gehalten.count(AnlageMarke) == 1) << ::testing::PrintToString(gehalten);
        {
          SCOPED_TRACE("a second first start");
          test::OwnWrites schreiben({home + "/Documents"}, "");
          const auto meldungen = neuerStart();
          meldungenBeginnen(meldungen, {andererStart()});
          EXPECT_TRUE(window->Closed());
          quit();
          EXPECT_EQ(schreiben.take(), std::vector<std::string>{});
          EXPECT_FALSE(fs::exists(controls::UserRegistryFile()));
        }
        {
          SCOPED_TRACE("a start that looks for its data");
          einstellung(platte());
          const std::string zeile = test::readFileBytes(controls::UserRegistryFile());
          picks = {home + "/Documents"};
          test::OwnWrites schreiben({home + "/Documents"}, "");
          const auto meldungen = neuerStart({true});
          meldungenBeginnen(meldungen, {hinweisNichtGefunden(platte()),
                                        "Der Ordner \"" + dataDir() +
                                            "\" wird gerade von einem anderen Start des "
                                            "Programms als Datenordner angelegt.",
                                        endeNichtGefunden()});
          EXPECT_NE(meldungen.back().find("\"" + dataDir() +
                                          "\" wird gerade von einem anderen Start des Programms "
                                          "als Datenordner angelegt"),
                    std::string::npos)
              << meldungen.back();
          // The start that ends says that the other one opens the program, not itself.
          EXPECT_NE(meldungen.back().find("der andere Start \xF6"
                                          "ffnet das Programm"),
                    std::string::npos)
              << meldungen.back();
          EXPECT_EQ(meldungen.back().find("dieser Start"), std::string::npos) << meldungen.back();
          EXPECT_TRUE(window->Closed());
          quit();
          EXPECT_EQ(schreiben.take(), std::vector<std::string>{});
          EXPECT_EQ(test::readFileBytes(controls::UserRegistryFile()), zeile);
          einstellung("");
        }
        EXPECT_TRUE(DateienUnter(dataDir()) == gehalten);
        return true;
      }));
  ASSERT_TRUE(gelaufen);
  EXPECT_TRUE(DateienUnter(dataDir()) == gehalten);
  zweiStarts({true}, {"Der Datenordner \"" + dataDir() +
                      "\" wurde bei einem fr\xFC"
                      "heren Start nicht fertig angelegt."});
}

// A part file named after a seed file is the program's own whatever it holds: where a power cut
// left one of zeros, or of its data and then zeros, the folder is finished (a copy of the program
// began it: its mark, or nothing but part files) or offered (the seed's files without the mark),
// never shut out, and the start after runs on it without a word.
TEST_F(NeuerDatenordner, APartFileAPowerCutLeftIsNeverALockout) {
  // A copy killed after the mark and three files, the third forced to the disk under its part
  // name (a data file's index); kept aside for each row.
  ohneDatenordner();
  einstellung("");
  KopieKill::setze(home + "/Documents/Quivel 4", "fsync", 4);
  ASSERT_NO_FATAL_FAILURE(ImKind([&] {
    // The observer of the file calls is the only way to stop the process inside the copy.
    test::filecalls::ObserveFileCalls(KopieKill::beobachte);
    neuerStart({true});
  }));
  const auto getoetet = DateienUnter(dataDir());
  std::string teil;
  for (const auto &[name, inhalt] : getoetet)
    if (name.ends_with(".neu"))
      teil = name;
  ASSERT_TRUE(getoetet.count(AnlageMarke) == 1) << ::testing::PrintToString(getoetet);
  ASSERT_EQ(seed.count(teil.substr(0, teil.size() - 4)), 1u) << teil;
  const std::string von = teil.substr(0, teil.size() - 4);
  ASSERT_GT(seed.at(von).size(), 8u);

  const std::string fertig = "Der Datenordner \"" + dataDir() +
                             "\" wurde bei einem fr\xFC"
                             "heren Start nicht fertig angelegt.";
  struct Fall {
    const char *was;
    bool marke;    // the killed copy (its mark, two files, the part file); else no mark
    bool seedteil; // without the mark: help/ of a used data folder beside the part file
    bool daten;    // the part file holds the first half of its data, then zeros
    std::vector<std::string> anfaenge;
  };
  const Fall faelle[] = {
      {"the copy's part file of zeros", true, false, false, {fertig}},
      {"the copy's part file of data then zeros", true, false, true, {fertig}},
      {"a part file of zeros beside the seed's files, no mark",
       false,
       true,
       false,
       {hinweisNichtGefunden(rs::ProgrammPfad), frageSeedteile(dataDir())}},
      {"only a part file of data then zeros, no mark", false, false, true, {fertig}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    if (f.marke) {
      for (const auto &[name, inhalt] : getoetet) {
        fs::create_directories(fs::path(dataDir() + name).parent_path());
        ASSERT_TRUE(test::writeFileBytes(dataDir() + name, inhalt));
      }
    } else if (f.seedteil) {
      ASSERT_NO_FATAL_FAILURE(seedOrdnerIn({"help"}));
    }
    const std::string &daten = seed.at(von);
    const std::size_t halb = f.daten ? daten.size() / 2 : 0;
    fs::create_directories(dataDir());
    ASSERT_TRUE(test::writeFileBytes(dataDir() + teil, daten.substr(0, halb) +
                                                           std::string(daten.size() - halb, '\0')));
    zweiStarts({true}, f.anfaenge);
  }
}

// A used data folder arriving on a new machine file by file, as a sync or copy tool brings it:
// each file first under the tool's hidden temporary name (".KEVA1001.IX.x8Gh2a"), then under its
// own; in the order the common tools use (the top-level files sorted by name, KEVA1001.DAT among
// the first, the folders last) and in reverse. A first start at several moments of the arrival,
// without a settings line and every question answered "Nein", writes nothing into the folder and
// ends; where the folder holds KEVA1001.DAT its question names the folder and what it lacks: every
// shipped database not there yet and the file arriving, and nothing that is there. The rest then
// arrives, each file to a name still free (nothing a start made stands in the way of a tool that
// does not overwrite), and the two starts after run on the user's files byte for byte without a
// word.
TEST_F(NeuerDatenordner, AUsedDataFolderStillArrivingIsNeverFilled) {
  const std::string q4 = dataDir();
  const auto quelle = benutzterDatenordner(home + "/Sicherung");
  const auto istDa = [&q4](const std::string &name) {
    for (const auto &e : fs::directory_iterator(q4))
      if (QString::fromStdString(e.path().filename().string()).toUpper() ==
          QString::fromStdString(name).toUpper())
        return true;
    return false;
  };
  struct Fall {
    const char *was;
    bool umgekehrt;
    // The moments a start is made: before the temporary file of this file is written (true: once
    // it is written) or before it takes its name.
    std::vector<std::pair<std::string, bool>> momente;
  };
  const Fall faelle[] = {
      {"sorted, KEVA1001.DAT first",
       false,
       {{"KEVA1001.IX", true},
        {"KEVA1004.DAT", false},
        {"QVLABELS.DAT", true},
        {"QVLABENV.DAT", false},
        {"QVPREFIX.IX", true}}},
      {"in reverse", true, {{"QVLABELS.BUP", false}, {"KEVA1001.DAT", true}}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    einstellung("");
    fs::create_directories(q4);
    std::vector<std::string> reihe, unten;
    for (const auto &[name, inhalt] : quelle)
      (name.find('/') == std::string::npos ? reihe : unten).push_back(name);
    reihe.insert(reihe.end(), unten.begin(), unten.end());
    if (f.umgekehrt)
      std::reverse(reihe.begin(), reihe.end());
    std::size_t gestartet = 0;
    for (const std::string &name : reihe) {
      const fs::path ziel = fs::path(q4) / name;
      const fs::path temp = ziel.parent_path() / ("." + ziel.filename().string() + ".x8Gh2a");
      fs::create_directories(ziel.parent_path());
      for (const bool geschrieben : {false, true}) {
        for (const auto &[moment, nachTemp] : f.momente) {
          if (moment != name || nachTemp != geschrieben)
            continue;
          SCOPED_TRACE("a start at " + name + (nachTemp ? " arriving" : ""));
          ++gestartet;
          const auto vorher = DateienUnter(q4);
          std::vector<std::string> meldungen, geschriebenVomStart;
          {
            test::OwnWrites schreiben({home + "/Documents"}, "");
            meldungen = neuerStart({false, false});
            geschriebenVomStart = schreiben.take();
          }
          EXPECT_TRUE(window->Closed());
          quit();
          EXPECT_EQ(geschriebenVomStart, std::vector<std::string>{});
          EXPECT_TRUE(DateienUnter(q4) == vorher);
          EXPECT_FALSE(fs::exists(controls::UserRegistryFile()));
          if (!istDa("KEVA1001.DAT")) {
            // No data folder yet: the search asks where the data is and ends.
            ASSERT_FALSE(meldungen.empty());
            EXPECT_EQ(meldungen.back().rfind(endeNichtGefunden(), 0), 0u) << meldungen.back();
            continue;
          }
          meldungenBeginnen(meldungen, {frageUnvollstaendig(q4), kAndererOrdner});
          const std::set<std::string> fehlen = genannt(meldungen[0], kFehlen);
          // Each file named is one of the user's that is not there.
          for (const std::string &n : fehlen) {
            EXPECT_FALSE(istDa(n)) << n;
            EXPECT_EQ(quelle.count(n), 1u) << n;
          }
          // Every shipped database that is not there is named, and so is the file arriving.
          for (const auto &[s, inhalt] : seed)
            if (s.ends_with(".DAT") && s.find('/') == std::string::npos && !istDa(s)) {
              EXPECT_EQ(fehlen.count(s), 1u) << s;
            }
          if (geschrieben && name.find('/') == std::string::npos) {
            EXPECT_EQ(genannt(meldungen[0], kUebertragen), std::set<std::string>{name});
          } else {
            EXPECT_EQ(meldungen[0].find(kUebertragen), std::string::npos) << meldungen[0];
          }
          EXPECT_EQ(meldungen[0].find(kAbgeschnitten), std::string::npos) << meldungen[0];
          EXPECT_NE(meldungen[1].find("ohne etwas in den Ordner \"" + q4 + "\" zu schreiben"),
                    std::string::npos)
              << meldungen[1];
        }
        const std::string &inhalt = quelle.at(name);
        if (!geschrieben) {
          ASSERT_TRUE(test::writeFileBytes(temp.string(), inhalt.substr(0, inhalt.size() / 2)));
          continue;
        }
        ASSERT_TRUE(test::writeFileBytes(temp.string(), inhalt));
        // Nothing stands in the way of the file.
        ASSERT_FALSE(fs::exists(fs::symlink_status(ziel))) << name;
        fs::rename(temp, ziel);
      }
    }
    EXPECT_EQ(gestartet, f.momente.size());
    ASSERT_TRUE(DateienUnter(q4) == quelle);
    {
      SCOPED_TRACE("the first start after");
      EXPECT_EQ(neuerStart(), std::vector<std::string>{});
      ASSERT_FALSE(window->Closed());
      EXPECT_EQ(rs::DatenPfad, q4);
      EXPECT_TRUE(beimLauf == quelle);
      quit();
    }
    SCOPED_TRACE("the second start after");
    EXPECT_EQ(neuerStart(), std::vector<std::string>{});
    EXPECT_FALSE(window->Closed());
    EXPECT_EQ(rs::DatenPfad, q4);
    quit();
  }
}

// A data folder that lacks files a whole one holds (a partial restore, a sync still running), or
// holds shipped databases cut short: the start names the folder, what it lacks and the backup of
// the labels, and writes nothing where the user waits. "Ja" adds the shipped files that are absent
// and puts the whole ones in place of those cut short, nothing else (the folder as the run takes
// it is the user's with the seed's files for those); the program makes an empty label file, the
// backup of the labels stays byte for byte, and the start after is silent. "Nein", then "Ja" lets
// the user pick another folder, which the program runs on and the settings name.
TEST_F(NeuerDatenordner, ADataFolderLackingFilesIsNamedAndCompletedOnlyAtTheUsersWord) {
  const std::string q4 = dataDir();
  const std::string ganz = home + "/Sicherung";
  const auto quelle = benutzterDatenordner(ganz);
  for (const char *name : {"QVLABELS.BUP", "QVLABELS.DAT", "QVLABELV.DAT", "KEVA1004.DAT"})
    ASSERT_EQ(quelle.count(name), 1u) << name;
  for (const char *name : {"QVLABELV.DAT", "QVLABELV.IX", "KEVA1004.DAT", "KEVA1004.IX"})
    ASSERT_EQ(quelle.at(name), seed.at(name)) << name;
  const std::string sicherung = "eine Sicherung Ihrer Labels liegt in \"" + q4 + "QVLABELS.BUP\"";
  struct Fall {
    const char *was;
    std::vector<std::string> weg;                // files removed from the user's folder
    std::map<std::string, std::size_t> gekuerzt; // files cut to so many bytes
    std::deque<bool> ja;
    std::vector<std::string> picks;
    std::set<std::string> fehlen; // named as missing
    std::string laeuftIn;         // "": the start ends
    std::string ende = {};        // the beginning of a last message after the answers
  };
  const std::vector<std::string> labels = {"QVLABELS.DAT", "QVLABELS.IX", "QVLABELV.DAT",
                                           "QVLABELV.IX"};
  const std::map<std::string, std::size_t> kurz = {{"QVLABELV.DAT", 19902}, {"KEVA1004.DAT", 2000}};
  const Fall faelle[] = {
      {"the label files missing, waits",
       labels,
       {},
       {false, false},
       {},
       {"QVLABELS.DAT", "QVLABELV.DAT"},
       ""},
      {"the label files missing, completed",
       labels,
       {},
       {true},
       {},
       {"QVLABELS.DAT", "QVLABELV.DAT"},
       q4},
      {"the label files missing, another folder asked for, cancelled",
       labels,
       {},
       {false, true},
       {},
       {"QVLABELS.DAT", "QVLABELV.DAT"},
       "",
       "Kein Datenordner gew\xE4hlt. Das Programm wird beendet; in den Ordner \"" + q4 +
           "\" wurde nichts geschrieben."},
      {"the label files missing, another folder picked",
       labels,
       {},
       {false, true},
       {ganz},
       {"QVLABELS.DAT", "QVLABELV.DAT"},
       ganz + "/"},
      {"shipped databases cut short, waits", {}, kurz, {false, false}, {}, {}, ""},
      {"shipped databases cut short, completed", {}, kurz, {true}, {}, {}, q4},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    einstellung("");
    auto erwartet = quelle;
    for (const auto &[name, inhalt] : quelle) {
      if (std::find(f.weg.begin(), f.weg.end(), name) != f.weg.end()) {
        if (name.starts_with("QVLABELS."))
          erwartet.erase(name);
        continue;
      }
      const auto k = f.gekuerzt.find(name);
      fs::create_directories(fs::path(q4 + name).parent_path());
      ASSERT_TRUE(test::writeFileBytes(
          q4 + name, k == f.gekuerzt.end() ? inhalt : inhalt.substr(0, k->second)));
    }
    const auto vorher = DateienUnter(q4);
    picks.assign(f.picks.begin(), f.picks.end());
    const auto meldungen = neuerStart(f.ja);
    EXPECT_TRUE(picks.empty());
    ASSERT_FALSE(meldungen.empty());
    EXPECT_EQ(meldungen[0].rfind(frageUnvollstaendig(q4), 0), 0u) << meldungen[0];
    EXPECT_EQ(genannt(meldungen[0], kFehlen), f.fehlen) << meldungen[0];
    std::set<std::string> kurzGenannt;
    for (const auto &[name, laenge] : f.gekuerzt)
      kurzGenannt.insert(name);
    EXPECT_EQ(genannt(meldungen[0], kAbgeschnitten), kurzGenannt) << meldungen[0];
    EXPECT_EQ(meldungen[0].find(sicherung) != std::string::npos, !f.weg.empty()) << meldungen[0];
    EXPECT_EQ(meldungen.size(), f.ja.size() + (f.ende.empty() ? 0 : 1))
        << ::testing::PrintToString(meldungen);
    if (!f.ende.empty()) {
      EXPECT_EQ(meldungen.back().rfind(f.ende, 0), 0u) << meldungen.back();
    }
    EXPECT_EQ(window->Closed(), f.laeuftIn.empty());
    if (f.laeuftIn.empty()) {
      quit();
      EXPECT_TRUE(DateienUnter(q4) == vorher);
      EXPECT_FALSE(fs::exists(controls::UserRegistryFile()));
      continue;
    }
    EXPECT_EQ(rs::DatenPfad, f.laeuftIn);
    if (f.laeuftIn == q4) {
      EXPECT_TRUE(beimLauf == erwartet);
    } else {
      EXPECT_TRUE(beimLauf == quelle);
      std::string zeile;
      EXPECT_TRUE(controls::ReadRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, zeile));
      EXPECT_EQ(zeile, f.laeuftIn);
    }
    quit();
    if (f.laeuftIn != q4) {
      EXPECT_TRUE(DateienUnter(q4) == vorher);
      continue;
    }
    EXPECT_EQ(test::readFileBytes(q4 + "QVLABELS.BUP"), quelle.at("QVLABELS.BUP"));
    SCOPED_TRACE("the start after");
    EXPECT_EQ(neuerStart(), std::vector<std::string>{});
    EXPECT_FALSE(window->Closed());
    quit();
  }

  // The journal and the settings file the user deleted from a whole folder are made anew without
  // a word, as ever.
  SCOPED_TRACE("the journal and the settings deleted");
  ohneDatenordner();
  einstellung("");
  fs::copy(ganz, q4, fs::copy_options::recursive);
  for (const char *name : {"PRINTED.DAT", "PRINTED.IX", "KEVASETP.DAT", "KEVASETP.IX"})
    fs::remove(q4 + name);
  EXPECT_EQ(neuerStart(), std::vector<std::string>{});
  ASSERT_FALSE(window->Closed());
  EXPECT_EQ(rs::DatenPfad, q4);
  quit();
  EXPECT_TRUE(fs::exists(q4 + "KEVASETP.DAT"));
}

// A documents folder the first start cannot write into (a write-protected disk), or on a disk
// whose file entries are used up while megabytes are free: the first start says why in German,
// naming the entries and not the room where the entries ran out; the search's hint names both
// folders it looked in; the new data folder is offered neither at the documents folder picked nor
// after the cancel while the cause lasts, and the end says why. With the cause gone the next start
// makes the data folder whole without a word.
TEST_F(NeuerDatenordner, AFirstStartThatFailedForALastingCauseIsNotOfferedAgain) {
  const std::string q4 = dataDir();
  struct Fall {
    const char *was;
    std::string mehr; // mount options beside the size
    unsigned long flags;
    std::string ursache; // the copy's failure
    std::string bleibt;  // why it is not offered again
    std::string danach;  // the mount options once the cause is gone
  };
  const Fall faelle[] = {
      {"a write-protected documents folder", "", MS_RDONLY,
       "Der Datentr\xE4ger ist schreibgesch\xFCtzt (bei \"" + q4.substr(0, q4.size() - 1) + "\").",
       "Der Datentr\xE4ger ist schreibgesch\xFCtzt.", "size=65536k"},
      {"no file entries left", "nr_inodes=6", 0,
       "Auf dem Datentr\xE4ger k\xF6nnen keine weiteren Dateien angelegt werden: alle "
       "Dateieintr\xE4ge sind belegt, obwohl noch ",
       "Auf dem Datentr\xE4ger k\xF6nnen daf\xFCr nicht genug Dateien angelegt werden",
       "size=65536k,nr_inodes=4096"},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ohneDatenordner();
    KleinesDateisystem dokumente(home + "/Documents", 65536, f.mehr, f.flags);
    if (!dokumente.da())
      GTEST_SKIP() << "no file system can be mounted here";
    einstellung("");
    picks = {home + "/Documents"};
    const std::string keinNeuer =
        "Im Ordner \"" + q4 + "\" kann kein neuer Datenordner angelegt werden. " + f.bleibt;
    const auto meldungen = neuerStart({true, true});
    EXPECT_TRUE(picks.empty());
    meldungenBeginnen(meldungen,
                      {"Der Datenordner \"" + q4 +
                           "\" konnte beim Start des Programms nicht angelegt "
                           "werden: " +
                           f.ursache,
                       hinweisNichtGefunden(rs::ProgrammPfad), keinNeuer, endeNichtGefunden()});
    EXPECT_EQ(meldungen[0].find("nicht genug Platz"), std::string::npos) << meldungen[0];
    EXPECT_NE(meldungen[1].find("\" und nicht im Ordner \"" + q4 + "\" gefunden."),
              std::string::npos)
        << meldungen[1];
    EXPECT_NE(meldungen.back().find(keinNeuer), std::string::npos) << meldungen.back();
    EXPECT_TRUE(window->Closed());
    quit();
    EXPECT_TRUE(fs::is_empty(home + "/Documents"));
    EXPECT_FALSE(fs::exists(controls::UserRegistryFile()));

    ASSERT_TRUE(dokumente.aendere(f.danach));
    zweiStarts({}, {});
  }
}

// A completion from the seed killed at any of its files (written under its part name, or just
// named): each file is there whole or not at all, the user's files as they were; the next start
// asks again where something is still missing and completes the rest, leaving no part file, and
// where the last file was named runs on the whole folder without a word.
TEST_F(NeuerDatenordner, ACompletionKilledAtAnyFileLeavesEachFileWholeOrAbsent) {
  const std::string q4 = dataDir();
  const auto quelle = benutzterDatenordner(home + "/Sicherung");
  const std::vector<std::string> weg = {"QVLABELV.DAT", "QVLABELV.IX", "QVPREFIX.DAT",
                                        "QVPREFIX.IX"};
  for (const std::string &name : weg) {
    ASSERT_EQ(quelle.at(name), seed.at(name)) << name;
  }
  std::vector<std::pair<const char *, int>> kills;
  for (int n = 1; n <= static_cast<int>(weg.size()); ++n) {
    kills.emplace_back("fsync", n);
    kills.emplace_back("rename", n);
  }
  for (const auto &[call, nr] : kills) {
    SCOPED_TRACE(std::string(call) + " " + std::to_string(nr));
    ohneDatenordner();
    einstellung("");
    auto vorher = quelle;
    for (const std::string &name : weg)
      vorher.erase(name);
    for (const auto &[name, inhalt] : vorher) {
      fs::create_directories(fs::path(q4 + name).parent_path());
      ASSERT_TRUE(test::writeFileBytes(q4 + name, inhalt));
    }
    KopieKill::setze(home + "/Documents/Quivel 4", call, nr);
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      // The observer of the file calls is the only way to stop the process inside the copy.
      test::filecalls::ObserveFileCalls(KopieKill::beobachte);
      neuerStart({true});
    }));
    bool ganz = true;
    for (const auto &[name, inhalt] : DateienUnter(q4)) {
      if (name.ends_with(".neu")) {
        ganz = false;
        continue;
      }
      EXPECT_EQ(inhalt, vorher.count(name) != 0 ? vorher.at(name) : seed.at(name)) << name;
    }
    for (const std::string &name : weg)
      ganz = ganz && fs::exists(q4 + name);
    const auto meldungen = neuerStart({true});
    if (ganz) {
      EXPECT_EQ(meldungen, std::vector<std::string>{});
    } else {
      meldungenBeginnen(meldungen, {frageUnvollstaendig(q4)});
    }
    ASSERT_FALSE(window->Closed());
    EXPECT_TRUE(beimLauf == quelle);
    quit();
    SCOPED_TRACE("the start after");
    EXPECT_EQ(neuerStart(), std::vector<std::string>{});
    EXPECT_FALSE(window->Closed());
    quit();
  }
}

} // namespace
} // namespace quivel::shell::testing
