#include "shell/hilfe.h"

#include "controls/messagewindows.h"
#include "platform/files.h"
#include "platform/gui/dialoghooks.h"

#include <QDesktopServices>

namespace quivel::shell {

void HilfeHooks::reset() {
  openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
  showFehler = [](const std::string &text) { controls::ShowFehler(text); };
}

HilfeHooks &hilfeHooks() {
  static HilfeHooks hooks = [] {
    HilfeHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

std::string HilfeSeite(int32_t context) {
  return HilfeVerzeichnis + std::to_string(context) + ".html";
}

bool ShowHilfe(uint16_t Command, int32_t Data, bool &CallHelp) {
  if (Command != HELP_CONTEXT)
    return false;
  const std::string page = HilfeSeite(Data);
  if (!HilfeVerzeichnis.empty() && platform::fileExists(page) == 0 && hilfeHooks().openUrl) {
    if (!hilfeHooks().openUrl(QUrl::fromLocalFile(QString::fromStdString(page))) &&
        hilfeHooks().showFehler)
      hilfeHooks().showFehler("Die Hilfeseite " + std::to_string(Data) +
                              " konnte nicht ge\xF6"
                              "ffnet werden.");
  }
  CallHelp = false;
  return false;
}

void InstallHilfe() {
  platform::guiHooks().showHelp = [](int context) {
    bool callHelp = true;
    ShowHilfe(HELP_CONTEXT, context, callHelp);
  };
}

} // namespace quivel::shell
