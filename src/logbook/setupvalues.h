#pragma once

// Values of the settings record that the data layer and the windows above it read without
// depending on the application shell: the sibling program's directory and the two
// notifications of the settings unit. The shell loads the directory from the settings and
// installs the notifications at start; tests may install their own.

#include <functional>
#include <string>

namespace quivel::logbook {

// Directory of the sibling program's executable, without a trailing separator; empty = not
// set. Loaded from TSetupRec.ZentrellaVerzeichnis and written back by the settings save.
inline std::string ZentrellaVerzeichnis;

// Called at the end of every logbook read and at the end of the settings load.
inline std::function<void()> NotifyLogbuchGelesen;
// Called when a template or label choice is confirmed and at the end of the settings load.
inline std::function<void()> NotifyAuswahlUebernommen;

// Run the notification when one is installed.
inline void CallNotifyLogbuchGelesen() {
  if (NotifyLogbuchGelesen)
    NotifyLogbuchGelesen();
}
inline void CallNotifyAuswahlUebernommen() {
  if (NotifyAuswahlUebernommen)
    NotifyAuswahlUebernommen();
}

} // namespace quivel::logbook
