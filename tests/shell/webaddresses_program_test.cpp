// The menu items that open an address, a page or a file through the desktop, pressed in the
// started program on a fresh home: with and without an address set, with and without a
// browser. The program brings no web address of its own; where none is set the user is told so
// and where to set it, and a page the desktop cannot open is told the same way wherever it is.
// Also the mask editor's "Info".

#include "controls/registry.h"
#include "desktop_opener.h"
#include "editor/maskeditqv4.h"
#include "einstellungszeile.h"
#include "logbook/datadir.h"
#include "started_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quivel::shell::testing {
namespace {

namespace lb = quivel::logbook;

class WebAddresses : public StartedProgram {
protected:
  void SetUp() override {
    StartedProgram::SetUp();
    start();
    ASSERT_FALSE(window->Closed());
    // The fixture records help pages in place of the desktop; here the desktop is the stand-in
    // opener, so the program's own opener goes back in.
    hilfeHooks().reset();
  }

  // Runs a menu item; the messages it gave once its opener ended.
  std::vector<std::string> press(const char *item) {
    texts.clear();
    menu(item);
    gesehen = opener.opened();
    return texts;
  }

  StandInOpener opener{tmp.path() + "/opener"};
  std::vector<std::string> gesehen; // what the last item handed to the desktop
};

// The items, the setting that names each one's address (none: a file of the program) and an
// address with a query, blanks around it as a hand-edited file may hold them.
struct Eintrag {
  const char *item;
  const char *value;
  const char *address;
};
const Eintrag kEintraege[] = {
    {"MenueLabelExtrasUpdateverwaltung", UpdateverwaltungValue,
     "https://updates.example/quivel?kanal=stabil&os=linux"},
    {"MenueLabelExtrasEtikettenBestellen", EtikettenBestellenValue,
     "https://labels.example/bestellen"},
    {"MenueLabelExtrasInstallationshinweis", nullptr, nullptr},
    {"MenueHilfeInhalt", nullptr, nullptr},
};

TEST_F(WebAddresses, EachItemOpensWhatIsSetOrSaysWhereToSetItAndAFailedPageIsTold) {
  const auto ziel = [this](const Eintrag &e) -> std::string {
    if (e.value != nullptr)
      return e.address;
    return std::string(e.item) == "MenueHilfeInhalt"
               ? programDir + "/seed/help/" + std::to_string(HilfeInhalt) + ".html"
               : programDir + "/seed/etc/jq4v.htm";
  };

  // A fresh home: the addresses are not set, and the user is told where they are set.
  for (const Eintrag &e : kEintraege) {
    if (e.value == nullptr)
      continue;
    SCOPED_TRACE(e.item);
    const std::vector<std::string> gesagt = press(e.item);
    EXPECT_TRUE(gesehen.empty());
    ASSERT_EQ(gesagt.size(), 1u);
    for (const std::string &teil :
         {std::string("keine Web-Adresse eingestellt"), controls::UserRegistryFile(),
          std::string("Abschnitt [Software]"),
          std::string("Zeile \"Velmora\\Quivel\\4\\") + e.value + "=...\""})
      EXPECT_NE(gesagt[0].find(teil), std::string::npos) << teil << " in " << gesagt[0];
  }

  // The addresses set as the message says: the line in that section of that file, which also
  // keeps the data directory the program wrote there.
  std::string datenverzeichnis;
  ASSERT_TRUE(controls::ReadRegString(lb::QuivelRegKey, "Datenverzeichnis", datenverzeichnis));
  std::string ini = test::readFileBytes(controls::UserRegistryFile());
  ini += "\n[Software]\n";
  for (const Eintrag &e : kEintraege)
    if (e.value != nullptr)
      ini += std::string("Velmora\\Quivel\\4\\") + e.value + "=  " + e.address + " \n";
  ASSERT_TRUE(test::writeFileBytes(controls::UserRegistryFile(), ini));
  std::string danach;
  EXPECT_TRUE(controls::ReadRegString(lb::QuivelRegKey, "Datenverzeichnis", danach));
  EXPECT_EQ(danach, datenverzeichnis);

  for (const Eintrag &e : kEintraege) {
    SCOPED_TRACE(e.item);
    EXPECT_EQ(press(e.item), std::vector<std::string>{});
    EXPECT_EQ(gesehen, std::vector<std::string>{ziel(e)});
  }

  // No browser: each says it, naming what it could not open, in the same words.
  opener.setBrowser(false);
  std::vector<std::string> ersteZeilen;
  for (const Eintrag &e : kEintraege) {
    SCOPED_TRACE(e.item);
    const std::vector<std::string> gesagt = press(e.item);
    EXPECT_TRUE(gesehen.empty());
    ASSERT_EQ(gesagt.size(), 1u);
    EXPECT_NE(gesagt[0].find("konnte nicht ge\xF6"
                             "ffnet werden"),
              std::string::npos)
        << gesagt[0];
    EXPECT_NE(gesagt[0].find(ziel(e)), std::string::npos) << gesagt[0];
    ersteZeilen.push_back(gesagt[0].substr(0, gesagt[0].find('\r')));
  }
  EXPECT_EQ(std::count(ersteZeilen.begin(), ersteZeilen.end(), ersteZeilen[0]), 4)
      << ::testing::PrintToString(ersteZeilen);

  // The browser back: the next press opens again without a word.
  opener.setBrowser(true);
  EXPECT_EQ(press(kEintraege[0].item), std::vector<std::string>{});
  EXPECT_EQ(gesehen, std::vector<std::string>{kEintraege[0].address});
}

// What the user set goes to the opener letter for letter. A text without a scheme is a web
// address, never a name in the current folder, whatever stands there under that name; nothing
// reaches the opener as its option; an absolute path opens as that file, '@' or not. A file that
// is not there, or a text that is no address, is told as such, naming it, and nothing is opened.
TEST_F(WebAddresses, AnAddressGoesOnAsSetAndNeverAsANameInTheCurrentFolder) {
  namespace fs = std::filesystem;
  const std::string groesse = "Gr\xC3\xB6\xC3\x9F"
                              "e@x.html";
  const std::string lodz = "\xC5\x82\xC3\xB3"
                           "d\xC5\xBA";
  const std::string ordner = tmp.path() + "/aktuell";
  fs::create_directories(ordner + "/www.example.org");
  for (const std::string &name : {std::string("--version"), std::string("seite.html"), groesse})
    ASSERT_TRUE(test::writeFileBytes(ordner + "/" + name, "x"));
  fs::create_directories(home + "/x");
  const std::string datei = home + "/x/" + groesse;
  ASSERT_TRUE(test::writeFileBytes(datei, "<html></html>"));
  const std::string fehlt = home + "/x/fehlt.html";
  struct Ordner {
    explicit Ordner(const std::string &neu) : alt(fs::current_path()) { fs::current_path(neu); }
    ~Ordner() { fs::current_path(alt); }
    fs::path alt;
  } aktuell(ordner);

  struct Fall {
    std::string gesetzt;
    std::vector<std::string> geoeffnet;
    std::string gesagt; // the end of the one message, when one is given
  };
  const std::string ungueltig = "(keine g\xFCltige Adresse):\r";
  const std::string keineDatei = "(die Datei gibt es nicht):\r";
  const Fall faelle[] = {
      {"https://a.example/" + lodz, {"https://a.example/" + lodz}, ""},
      {"https://a.example/" + lodz + "?a=\"b\",c;d\\e",
       {"https://a.example/" + lodz + "?a=\"b\",c;d\\e"},
       ""},
      {"www.example.org", {"http://www.example.org"}, ""},
      {"seite.html", {"http://seite.html"}, ""},
      {"www.example.org/" + lodz + ",a;b\"c\\d",
       {"http://www.example.org/" + lodz + ",a;b\"c\\d"},
       ""},
      {groesse, {"mailto:" + groesse}, ""},
      {"https://social.example/@DL1ABC", {"https://social.example/@DL1ABC"}, ""},
      {"https://example.org/q?ref=me@example.org",
       {"https://example.org/q?ref=me@example.org"},
       ""},
      {"www.example.org/@DL1ABC", {"http://www.example.org/@DL1ABC"}, ""},
      {datei, {datei}, ""},
      {"--version", {}, ungueltig + "--version"},
      {"-x.example.org", {}, ungueltig + "-x.example.org"},
      {fehlt, {}, keineDatei + fehlt},
      {"file://" + fehlt, {}, keineDatei + "file://" + fehlt},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.gesetzt);
    SchreibeEinstellungsZeile(UpdateverwaltungValue, f.gesetzt);
    const std::vector<std::string> gesagt = press("MenueLabelExtrasUpdateverwaltung");
    EXPECT_EQ(gesehen, f.geoeffnet);
    if (f.gesagt.empty()) {
      EXPECT_EQ(gesagt, std::vector<std::string>{});
    } else {
      ASSERT_EQ(gesagt.size(), 1u);
      EXPECT_TRUE(gesagt[0].ends_with(f.gesagt)) << gesagt[0];
      EXPECT_NE(gesagt[0].find("konnte nicht ge\xF6"
                               "ffnet werden"),
                std::string::npos)
          << gesagt[0];
    }
  }
}

// The mask editor's "Info" opens the older about window, the main menu's the newer one.
TEST_F(WebAddresses, TheEditorsInfoOpensTheOlderAboutWindow) {
  sheetLabel();
  onModal = [](QDialog &dialog) {
    if (auto *ed = qobject_cast<editor::TMaskenEditorqv4 *>(&dialog)) {
      ed->mmInfo->trigger();
      return 2;
    }
    return -1;
  };
  windows.clear();
  menu("MenueLabelLabelBearbeiten");
  onModal = nullptr;
  // The empty label's sheet is offered a template first.
  EXPECT_EQ(windows,
            (std::vector<std::string>{"quivel::editor::TGetVorlage",
                                      "quivel::editor::TMaskenEditorqv4", "quivel::shell::TInfo"}));
  windows.clear();
  menu("MenueHilfeInfo");
  EXPECT_EQ(windows, std::vector<std::string>{"quivel::shell::TInfoqv4"});
}

} // namespace
} // namespace quivel::shell::testing
