#pragma once

// Help topics by context number. Every help button, help menu item and F1 asks for a topic by
// its number; the program's help pages are HTML files "<number>.html" in the help folder,
// shown in the desktop's browser.

#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>

namespace quivel::shell {

// The help commands a request may carry; only context requests show a page.
inline constexpr uint16_t HELP_CONTEXT = 1;
inline constexpr uint16_t HELP_INDEX = 3;

// Context numbers of the main window's help requests.
inline constexpr int32_t HilfeHauptfenster = 100020009;
inline constexpr int32_t HilfeInhalt = 200010001;
inline constexpr int32_t HilfeEinfuehrung = 300000001;
inline constexpr int32_t HilfeBestellungen = 300000003;
inline constexpr int32_t HilfeSoftwareService = 300000004;
inline constexpr int32_t HilfeInternetService = 300000006;
inline constexpr int32_t HilfeEtikettenService = 300000008;
inline constexpr int32_t HilfeNeuerungen = 300000011;
inline constexpr int32_t HilfeDruck = 100020007;
inline constexpr int32_t HilfeListen = 300060001;
inline constexpr int32_t HilfeEigeneDatei = 300080004;

// The help folder, with a trailing separator; set at start.
inline std::string HilfeVerzeichnis;

struct HilfeHooks {
  // Hands a page to the desktop; false when the desktop refused it. Default: the desktop's
  // opener, whose later failure is told through showFehler (output::OeffneAmDesktop).
  std::function<bool(const QUrl &url)> openUrl;
  // Tells the user that the desktop refused the page. Default: the error box.
  std::function<void(const std::string &text)> showFehler;
  void reset();
};

HilfeHooks &hilfeHooks();

// The page of a context number: HilfeVerzeichnis + "<number>.html".
std::string HilfeSeite(int32_t context);

// The application's help handler. A context request (Command HELP_CONTEXT) opens the page of
// the context number Data when it exists (a missing page is ignored) and sets CallHelp to
// false; any other command is left alone. The result is always false.
bool ShowHilfe(uint16_t Command, int32_t Data, bool &CallHelp);

// Makes ShowHilfe the handler of every help request of the program's windows.
void InstallHilfe();

} // namespace quivel::shell
