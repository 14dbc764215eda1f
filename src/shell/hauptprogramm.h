#pragma once

// The program's main block and what it sets up before the main window starts: the program's
// own folder, the services the lower folders take from the shell, and the seed of the first
// data directory.

#include <functional>
#include <string>

class QString;

namespace quivel::output {
class TDruckvorschau;
}

namespace quivel::shell {

class THauptWin;

// The folder of the data directory's seed (with a trailing separator): "seed/" beside the
// executable. Set by the main block; tests set their own.
inline std::string SeedVerzeichnis;

// The program's own folder $XDG_DATA_HOME/quivel/ (default ~/.local/share/quivel/), with a
// trailing separator. Never the working directory, which may be another program's folder.
std::string EigenesProgrammVerzeichnis();

// Makes the program's own folder the program directory (recordstore::ProgrammPfad), creating
// it when missing.
void SetProgrammPfad();

// The folders as both programs open them at their start, after the program directory: the data
// directory (made from the seed at a first start, else searched for, the user asked where it is
// missing) and its temporary folder (recordstore::DatenPfad and TempPfad). False where no data
// directory was found: the search has told where it looked, and the start ends, as without the
// data the program would run on files it makes empty; false too where another start makes the
// first data directory right now (told).
bool RichteVerzeichnisseEin();

struct DruckLaufEinstellungen;

// The main window's print run: the print preview form over the main window with the window's
// mode and print range, run with the print panel's settings; shown modally unless the run is
// direct; freed afterwards, also when the run throws.
void RunDruckvorschau(const DruckLaufEinstellungen &run);
// The same with the form's run step given: RunDruck in quivel, RunDruckCD in the CD edition.
void RunPrintPreview(const DruckLaufEinstellungen &run,
                     void (output::TDruckvorschau::*druck)(bool direkt));

// Installs what the lower folders take from the shell: the message windows as the record
// store's and the grid's messages, the logbook key builders, the catalogue's and the data
// directory search's messages, the own-file rule of the record store (data, temporary and
// program directory), the main menu's images, the settings notifications and the print run;
// loads Qt's own translation when the program speaks German.
void InstallProgrammHooks();

// What the main block does between the application object and the main window: the tool
// cursors, the seed and help folders beside the executable, the program's own folder and every
// service the lower folders take from the shell. Tests start the program through it as well.
void PrepareStart(const std::string &executableDir);

// The main block: the application object, title, cursors, program directory, the main window
// and the message loop. The exit code of the process. Without a display (and no Qt platform
// chosen) it says so and gives 1.
int RunHauptprogramm();

// The main block of both programs: `name` names the process (and the message without a
// display), `title` is the application's title; `prepare` does the start-up with the
// executable's folder, `makeWindow` creates the main window (its creation starts everything).
int RunProgramm(const char *name, const QString &title,
                const std::function<void(const std::string &executableDir)> &prepare,
                const std::function<THauptWin *()> &makeWindow);

} // namespace quivel::shell
