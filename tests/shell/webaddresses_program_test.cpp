// The menu items that open an address, a page or a file through the desktop, pressed in the
// started program on a fresh home: with and without an address set, with and without a
// browser. The program brings no web address of its own; where none is set the user is told so
// and where to set it, and a page the desktop cannot open is told the same way wherever it is.
// Also the mask editor's "Info".

#include "controls/registry.h"
#include "desktop_opener.h"
#include "editor/maskeditqv4.h"
#include "logbook/datadir.h"
#include "started_program.h"

#include <gtest/gtest.h>

#include <algorithm>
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
