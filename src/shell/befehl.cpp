#include "shell/befehl.h"

#include "controls/kbrowser.h"
#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"

#include <sys/stat.h>

#include <exception>
#include <string>

namespace quivel::shell {

const char *const kDatendateiNichtGefunden =
    "Datendatei nicht gefunden.\r\nOrdnen Sie die Logbuchdatei unter dem Men\xFCpunkt "
    "\"Label-Labelliste\" neu zu.";

void QsoAuswahlHooks::reset() {
  *this = QsoAuswahlHooks{};
}

QsoAuswahlHooks &qsoAuswahlHooks() {
  static QsoAuswahlHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", QsoAuswahlHooks, qsoAuswahlHooks, createAuswahlqso);

void LogbuchEinlesenHooks::reset() {
  *this = LogbuchEinlesenHooks{};
}

LogbuchEinlesenHooks &logbuchEinlesenHooks() {
  static LogbuchEinlesenHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", LogbuchEinlesenHooks, logbuchEinlesenHooks, readLogbuch);

void HauptWinBefehlHooks::reset() {
  *this = HauptWinBefehlHooks{};
}

HauptWinBefehlHooks &hauptWinBefehlHooks() {
  static HauptWinBefehlHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", HauptWinBefehlHooks, hauptWinBefehlHooks, closeHauptWin, runLabelBefehl,
                   btnDruckClick);

namespace {

// A regular file of that name exists (found case-insensitively, as files copied from Windows
// may have any case). A directory of that name is no logbook file.
bool dateiExistiert(const std::string &path) {
  if (path.empty())
    return false;
  struct stat st {};
  return ::stat(platform::findExistingName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The current label's logbook file: as stored, else with ".DAT"; a Windows path is read with
// "/". An own data file is named without its directory: it lives in the data directory, where
// the catalogue opens it. False when neither exists.
bool logbuchDateiExistiert() {
  if (logbook::AktLabel == nullptr)
    return false;
  std::string name = text::StoredPath(logbook::AktLabel->Logbuch.Datei.str());
  if (logbook::AktLabel->Logbuch.Art == logbook::laEingabeDatei && !name.empty() &&
      name.front() != '/')
    name = recordstore::DatenPfad + name;
  return dateiExistiert(name) || (!name.empty() && dateiExistiert(name + ".DAT"));
}

// Shows the window modally; the exceptions it raises meanwhile end only the showing.
void showSwallowing(AuswahlQsoWindow &window) {
  try {
    window.ShowModal();
  } catch (const std::exception &) {
  }
}

// Creates the selection window; nil when there is no QSO selection or its browse grid could
// not be built (then nothing was shown and nothing is left over).
std::unique_ptr<AuswahlQsoWindow> createAuswahlqso(WindowOwner owner) {
  const auto create = qsoAuswahlHooks().createAuswahlqso;
  try {
    return platform::Dienst(create, "QsoAuswahlHooks.createAuswahlqso", owner);
  } catch (const controls::EConstructorInvalid &) {
    return nullptr;
  }
}

void qsoAuswahl() {
  if (!logbuchDateiExistiert()) {
    controls::ShowHinweis("", "", kDatendateiNichtGefunden);
    return;
  }
  std::unique_ptr<AuswahlQsoWindow> window = createAuswahlqso(WindowOwner::Application);
  if (window && window->Bereit())
    showSwallowing(*window);
}

void logbuchEinlesen() {
  const auto read = logbuchEinlesenHooks().readLogbuch;
  bool chosen = false;
  if (!platform::Dienst(read, "LogbuchEinlesenHooks.readLogbuch", 0, false, chosen))
    return;
  std::unique_ptr<AuswahlQsoWindow> window = createAuswahlqso(WindowOwner::MainWindow);
  if (window)
    showSwallowing(*window);
}

} // namespace

void ExecuteBefehl(TBefehl befehl) {
  switch (befehl) {
  case editor::bfQSOAuswahl:
    qsoAuswahl();
    return;
  case editor::bfLogbuchEinlesen:
    logbuchEinlesen();
    return;
  case editor::bfBeenden:
    platform::Dienst(hauptWinBefehlHooks().closeHauptWin, "HauptWinBefehlHooks.closeHauptWin");
    return;
  case editor::bfLabel:
    platform::Dienst(hauptWinBefehlHooks().runLabelBefehl, "HauptWinBefehlHooks.runLabelBefehl");
    return;
  case editor::bfDrucken:
    platform::Dienst(hauptWinBefehlHooks().btnDruckClick, "HauptWinBefehlHooks.btnDruckClick");
    return;
  default:
    break;
  }
  if (befehl >= editor::bfEditorErster && befehl <= editor::bfEditorLetzter) {
    const auto branch = editor::befehlHooks().editorBefehl;
    platform::Dienst(branch, "BefehlHooks.editorBefehl", befehl);
  }
}

void InstallBefehlHook() {
  editor::befehlHooks().executeBefehl = ExecuteBefehl;
}

} // namespace quivel::shell
