#pragma once

// The CD edition's main block: as quivel's, with the title "Quivel CD", the CD dispatcher and
// the CD panel's services, no start window, and THauptWinCD as the main window.

#include <string>

namespace quivel::cdedition {

// Installs what the CD panel takes from the lower folders and the CD dispatcher (after
// shell::InstallProgrammHooks, whose entries it replaces).
void InstallCDHooks();

// quivel's start preparation followed by InstallCDHooks. Tests start the edition through it.
void PrepareStartCD(const std::string &executableDir);

// The exit code of the process. The program-wide edition switch must be set before.
int RunHauptprogramm();

} // namespace quivel::cdedition
