#pragma once

// Folder, file and colour dialogs shared by several windows, and the user's documents folder.
//
// The dialogs themselves run behind replaceable hooks so that headless tests can answer them;
// the program's hooks show Qt's folder and file dialogs. Titles and filters are Windows-1252
// text; folders and file names are file-system (UTF-8) paths.

#include "platform/gui/colors.h"

#include <functional>
#include <string>

class QWidget;

namespace quivel::controls {

// Option bits of the folder picker, with the values the program has always used for them.
inline constexpr unsigned BifReturnOnlyFsDirs = 1;
inline constexpr unsigned BifEditBox = 16;
inline constexpr unsigned BifNewDialogStyle = 64;
inline constexpr unsigned BifNoNewFolderButton = 512;
inline constexpr unsigned BifBrowseIncludeFiles = 16384;

// Option bits of the file dialogs: ask before overwriting, hide the read-only box, keep the
// working directory.
inline constexpr unsigned OfnOverwritePrompt = 2;
inline constexpr unsigned OfnHideReadOnly = 4;
inline constexpr unsigned OfnNoChangeDir = 8;

// What the folder picker is asked to show.
struct FolderRequest {
  std::string title;
  std::string root;   // topmost folder offered; empty = the whole file system
  std::string path;   // folder selected at the start; empty = none
  unsigned flags = 0; // Bif... bits
};

// What a file dialog is asked to show.
struct FileRequest {
  bool open = true; // false: a save dialog
  std::string title;
  std::string initialDir;
  std::string fileName;   // proposed file name
  std::string defaultExt; // without the dot
  std::string filter;     // "Description|*.ext|Description|*.a;*.b"
  int filterIndex = 1;    // the pair shown first, counted from 1
  unsigned flags = 0;     // Ofn... bits
};

struct DialogHooks {
  // Shows the folder picker; true and the chosen folder when the user chose one.
  std::function<bool(QWidget *owner, const FolderRequest &, std::string &chosen)> chooseFolder;
  // Shows a file dialog; true and the chosen file when the user confirmed one.
  std::function<bool(QWidget *owner, const FileRequest &, std::string &chosen)> chooseFile;
  // The user's documents folder, without a trailing separator; empty when unknown.
  std::function<std::string()> documentsFolder;
  // Shows the colour dialog preset with the colour; true and the chosen colour on OK.
  std::function<bool(QWidget *owner, platform::TColor &colour)> chooseColor;

  // Back to Qt's dialogs and QStandardPaths.
  void reset();
};

DialogHooks &dialogHooks();

// Loads Qt's own German translation (file, print and colour dialogs, standard buttons) from
// Qt's translations folder when the program speaks German (text::LanguageSwitch 1); once per
// application. False when the translation is not installed.
bool InstallQtUebersetzung();

// The flags BrowseForFolder passes for the given options.
unsigned BrowseForFolderFlags(bool showEditBox, bool includeFiles, bool allowNewFolder);

// Lets the user choose a folder, starting at path when it names an existing directory (else
// path is cleared first). True when a folder was chosen; path then holds it.
bool BrowseForFolder(const std::string &title, const std::string &rootFolder, std::string &path,
                     bool showEditBox, bool includeFiles, bool allowNewFolder);

// The program runs on the platform family whose dialogs BrowseForFolder and RunFileDialog use.
bool IsWindowsNT();

// The Qt name-filter string for a filter of "description|pattern" pairs: one line per pair,
// "description (patterns)", patterns separated by blanks; a description that already ends with
// its patterns in parentheses is kept as it is.
std::string QtFilterFromPairs(const std::string &filter);

// Runs an open (open = true) or save dialog. On confirmation fileName receives the chosen file
// and the result is true; otherwise fileName is kept.
bool RunFileDialog(QWidget *owner, const std::string &defaultExt, const std::string &filter,
                   const std::string &initialDir, const std::string &title, std::string &fileName,
                   bool open, int filterIndex = 1);

// The settings of an open or save dialog that a window keeps between uses (file name, default
// extension, title, filter of "description|pattern" pairs, initial folder, the filter pair shown
// first counted from 1).
struct FileDialogComponent {
  std::string FileName;
  std::string DefaultExt;
  std::string Title;
  std::string Filter;
  std::string InitialDir;
  int FilterIndex = 1;
};

// Run the component's dialog: an empty title or default extension takes the component's own.
// Without an initial folder it starts in the documents folder, never in the working directory.
// The chosen file is stored back into the component (kept when cancelled), and its folder
// becomes the component's initial folder, so the next use starts where the user last chose.
bool ExecOpenDialog(QWidget *owner, FileDialogComponent &dialog, const std::string &title,
                    const std::string &defaultExt);
bool ExecSaveDialog(QWidget *owner, FileDialogComponent &dialog, const std::string &title,
                    const std::string &defaultExt);

// The user's documents folder (with no trailing separator); empty when unknown.
std::string DocumentsFolder();

// Lets the user choose a colour, starting at colour; true and the colour when one was chosen
// (colour is kept otherwise).
bool ChooseColor(QWidget *owner, platform::TColor &colour);

} // namespace quivel::controls
