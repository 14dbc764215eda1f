#pragma once

// Web addresses, mail addresses and files handed to the desktop's opener, xdg-open. It reports
// a missing browser ("no method available") only when it ends, so its end is watched and a
// failure reaches the caller then. Without a desktop environment xdg-open waits in the
// foreground for the browser it started: it runs in a session of its own, its input and output
// on /dev/null, so that the page outlives the program, and the program's end lets it go (it is
// neither killed nor waited for, and nothing of it is told any more).

#include <QUrl>

#include <functional>
#include <string>
#include <vector>

namespace quivel::platform {

// What the opener is handed for the URL: a local file as its path (the file system's bytes),
// any other URL as its text.
std::string OpenerArgument(const QUrl &url);

// Starts xdg-open on the argument (never through a shell) and returns at once. The argument is
// an absolute path or an address with its scheme; an empty one or one beginning with '-' (which
// the opener would take as its option) is not handed over and counts as failed. failed runs
// once, later, when the opener could not be started or ended with a failure, unless the openers
// were let go before.
void OpenWatched(const std::string &argument, std::function<void()> failed);

// OpenWatched with OpenerArgument(url).
void OpenUrlWatched(const QUrl &url, std::function<void()> failed);

// Waits until every opener OpenWatched started and not let go has ended and its failure was
// handed on.
void WaitForDesktopOpeners();

// The program ends: the openers still running are let go. They run on, their end is no longer
// watched, and no failure of theirs is told. A program RunProgramWatched waits for is let go
// too: its wait ends at once.
void LetDesktopOpenersGo();

// How a program RunProgramWatched started went.
struct WatchedRun {
  bool started = false; // false: it could not be started
  bool letGo = false;   // the program let it go while it ran (LetDesktopOpenersGo); it runs on
  int exitCode = -1;    // its exit code when it ended; -1 when it ended by a signal
};

// Starts the program (searched on PATH unless the name holds a '/') with the arguments, never
// through a shell, as the opener is started: in a session of its own, its input and output on
// /dev/null, no other descriptor of the program. Then waits for its end while the event loop
// runs, so the windows stay live (they paint and can be closed, but take no clicks or keys, as
// under a modal dialog); a program in the foreground may take as long as the user keeps it
// open. The wait ends early when the program lets its openers go.
WatchedRun RunProgramWatched(const std::string &program, const std::vector<std::string> &arguments);

// A RunProgramWatched is waiting (the caller of the wait is deeper in the stack).
bool ProgramAwaited();

// The main window was closed while a run waited: the run finishes without starting or telling
// anything more, and the program ends after it.
void SetProgramEnding(bool ending);
bool ProgramEnding();

} // namespace quivel::platform
