#include "cdedition/hauptprogrammcd.h"

#include "cdedition/befehlcd.h"
#include "cdedition/cdhooks.h"
#include "cdedition/etikettenwincd.h"
#include "cdedition/hauptwincd.h"
#include "cdedition/labelvorschaucd.h"
#include "platform/gui/cursors.h"
#include "shell/hauptprogramm.h"
#include "shell/hilfe.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace quivel::cdedition {

namespace {

bool hasDisplay() {
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char *value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}

} // namespace

void InstallCDHooks() {
  InstallBefehlHookCD();
  InstallCDAusgabeHooks();
  CDPanelHooks &hooks = cdPanelHooks();
  hooks.BuildLabelVorschauCD = [](const std::string &etikettenformat,
                                  const std::string &kartenformat, uint8_t emailArt, QWidget *panel,
                                  QWidget *container) {
    BuildLabelVorschauCD(etikettenformat, kartenformat, emailArt, panel, container, 0, 0, 0, 0);
  };
  hooks.ChooseEtikettenformatCD = [](std::string &sheet, int maxLength) {
    return ChooseEtikettenformatCD(false, sheet, maxLength);
  };
  hooks.SelectLabelNodeCD = [](const std::string &gruppe, const std::string &name,
                               QTreeWidget *tree) { SelectLabelNodeCD(gruppe, name, tree); };
  hooks.RunDruckCD = RunDruckvorschauCD;
}

void PrepareStartCD(const std::string &executableDir) {
  // The seed of the first data directory lies beside the executable, as quivel's does.
  shell::PrepareStart(executableDir);
  InstallCDHooks();
}

int RunHauptprogramm() {
  if (!hasDisplay()) {
    std::fprintf(stderr,
                 "quivelcd: keine grafische Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY sind "
                 "leer).\nStarten Sie das Programm in einer Desktop-Sitzung oder ohne Anzeige "
                 "mit QT_QPA_PLATFORM=offscreen.\n");
    return 1;
  }
  static int argc = 1;
  static char programName[] = "quivelcd";
  static char *argv[] = {programName, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quivel CD"));
  QApplication::setApplicationDisplayName(QStringLiteral("Quivel CD"));
  PrepareStartCD(QCoreApplication::applicationDirPath().toStdString());

  // No start window: nothing to free after the main window's creation.
  auto *window = new THauptWinCD();
  int exitCode = 0;
  if (!window->Closed() && !window->TerminateRequested()) {
    window->show();
    exitCode = QApplication::exec();
  }
  delete window;
  return exitCode;
}

} // namespace quivel::cdedition
