/*
 * Starts the CD edition: the shared program runner receives a preparation step and a window
 * factory, and the preparation fills the hook table through which the CD panel reaches the label
 * preview, format choice, tree selection and printing.
 */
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

namespace quivel::cdedition {

void InstallCDHooks() {
  InstallBefehlHookCD();
  InstallCDAusgabeHooks();
  // A reference to the one static table, so the assignments below reach every later caller of
  // cdPanelHooks().
  CDPanelHooks &hooks = cdPanelHooks();
  hooks.BuildLabelVorschauCD = [](const std::string &etikettenformat,
                                  const std::string &kartenformat, uint8_t emailArt, QWidget *panel,
                                  QWidget *container) {
    BuildLabelVorschauCD(etikettenformat, kartenformat, emailArt, panel, container, 0, 0, 0, 0);
  };
  hooks.ChooseEtikettenformatCD = [](std::string &sheet, int maxLength) {
    // False selects choose mode: the format named in sheet is preselected, and a true result means
    // sheet now holds the chosen key, cut to maxLength.
    return ChooseEtikettenformatCD(false, sheet, maxLength);
  };
  hooks.SelectLabelNodeCD = [](const std::string &gruppe, const std::string &name,
                               QTreeWidget *tree) { SelectLabelNodeCD(gruppe, name, tree); };
  hooks.RunDruckCD = RunDruckvorschauCD;
}

void PrepareStartCD(const std::string &executableDir) {
  // The seed of the first data directory lies beside the executable, as quivel's does.
  shell::PrepareStart(executableDir);
  // Comes last so that the CD entries replace those of the shared start.
  InstallCDHooks();
}

// The window is passed as a factory because constructing THauptWinCD already runs FormCreate,
// which opens the data files.
int RunHauptprogramm() {
  // No start window: the main window's creation shows none.
  return shell::RunProgramm("quivelcd", QStringLiteral("Quivel CD"), PrepareStartCD,
                            [] { return new THauptWinCD(); });
}

} // namespace quivel::cdedition
