/*
 * Turns dialog requests into answers passed back by reference. The public calls send their request
 * through platform::Dienst to a function held in the one shared DialogHooks, and copy the answer
 * to the caller after a true result. The Qt functions in the anonymous namespace are what reset()
 * puts into those hooks. ExecOpenDialog and ExecSaveDialog both run execDialog, which fills gaps
 * from the component, calls RunFileDialog and stores the chosen name and folder for the next use.
 */
#include "controls/dialoghelpers.h"

#include "platform/dienst.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <sys/stat.h>

#include <vector>

namespace quivel::controls {

namespace {

// Follows symbolic links, as stat does, so a link to a folder counts. An empty path or a failing
// stat gives false.
bool isDirectory(const std::string &path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// For paths and extensions, which are UTF-8; titles and filters are Windows-1252 and go through
// platform::toQString instead.
QString q(const std::string &s) {
  return QString::fromStdString(s);
}

bool qtChooseFolder(QWidget *owner, const FolderRequest &req, std::string &chosen) {
  QFileDialog dlg(owner != nullptr ? owner : QApplication::activeWindow(),
                  platform::toQString(req.title));
  dlg.setFileMode((req.flags & BifBrowseIncludeFiles) != 0 ? QFileDialog::AnyFile
                                                           : QFileDialog::Directory);
  if ((req.flags & BifBrowseIncludeFiles) == 0)
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
  // ReadOnly is how Qt's dialog is kept from creating folders, so the bit maps straight onto it.
  dlg.setOption(QFileDialog::ReadOnly, (req.flags & BifNoNewFolderButton) != 0);
  // The path wins over the root; with both empty Qt picks the starting folder itself.
  if (!req.path.empty())
    dlg.setDirectory(q(req.path));
  else if (!req.root.empty())
    dlg.setDirectory(q(req.root));
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return false;
  chosen = QDir::toNativeSeparators(dlg.selectedFiles().first()).toStdString();
  return true;
}

bool qtChooseFile(QWidget *owner, const FileRequest &req, std::string &chosen) {
  QFileDialog dlg(owner != nullptr ? owner : QApplication::activeWindow(),
                  platform::toQString(req.title));
  dlg.setAcceptMode(req.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(req.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QString filter = platform::toQString(QtFilterFromPairs(req.filter));
  if (!filter.isEmpty()) {
    const QStringList filters = filter.split(QLatin1Char('\n'));
    dlg.setNameFilters(filters);
    // The index counts from 1 over the converted lines, so 2 selects filters.at(1). An index
    // outside the list is ignored and Qt's own preselection stays.
    if (req.filterIndex >= 1 && req.filterIndex <= filters.size())
      dlg.selectNameFilter(filters.at(req.filterIndex - 1));
  }
  if (!req.defaultExt.empty())
    dlg.setDefaultSuffix(q(req.defaultExt));
  if (!req.initialDir.empty())
    dlg.setDirectory(q(req.initialDir));
  if (!req.fileName.empty())
    dlg.selectFile(q(req.fileName));
  // The sense is reversed: Qt asks before overwriting unless told not to, so the option is set
  // when the prompt bit is missing.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, (req.flags & OfnOverwritePrompt) == 0);
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return false;
  chosen = dlg.selectedFiles().first().toStdString();
  return true;
}

std::string qtDocumentsFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The size test keeps the root folder "/" from being chopped to an empty string, which would
  // mean unknown.
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
    dir.chop(1);
  return dir.toStdString();
}

// Strips blanks only, tabs stay. For " a b " the first hit is 1 and the last 3, so three
// characters, "a b", remain; a text of blanks alone gives an empty string.
std::string trimmed(const std::string &s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos)
    return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool execDialog(QWidget *owner, FileDialogComponent &dialog, const std::string &title,
                const std::string &defaultExt, bool open) {
  // Works on a copy, so a cancelled dialog leaves the component's file name as it was.
  std::string fileName = dialog.FileName;
  const std::string initialDir = dialog.InitialDir.empty() ? DocumentsFolder() : dialog.InitialDir;
  const bool ok = RunFileDialog(owner, defaultExt.empty() ? dialog.DefaultExt : defaultExt,
                                dialog.Filter, initialDir, title.empty() ? dialog.Title : title,
                                fileName, open, dialog.FilterIndex);
  if (ok) {
    dialog.FileName = fileName;
    // The root needs its slash kept: "/a.txt" gives "/", while "/home/x/a.txt" gives "/home/x". A
    // name without a slash leaves the initial folder alone.
    const std::size_t slash = fileName.find_last_of('/');
    if (slash != std::string::npos)
      dialog.InitialDir = fileName.substr(0, slash == 0 ? 1 : slash);
  }
  return ok;
}

bool qtChooseColor(QWidget *owner, platform::TColor &colour) {
  const QColor chosen = QColorDialog::getColor(
      platform::toQColor(colour), owner != nullptr ? owner : QApplication::activeWindow());
  // Qt reports a cancelled colour dialog as an invalid colour.
  if (!chosen.isValid())
    return false;
  colour = platform::fromQColor(chosen);
  return true;
}

} // namespace

// Overwrites all four hooks, so substitutes installed earlier are lost.
void DialogHooks::reset() {
  chooseFolder = qtChooseFolder;
  chooseFile = qtChooseFile;
  documentsFolder = qtDocumentsFolder;
  chooseColor = qtChooseColor;
}

// The static pointer is set only after a successful load, so later calls return true at once,
// whereas a failed attempt is tried again on the next call. An application object must exist
// first, because it becomes the translator's parent.
bool InstallQtUebersetzung() {
  static QTranslator *uebersetzung = nullptr;
  if (uebersetzung != nullptr)
    return true;
  if (text::LanguageSwitch != 1 || QCoreApplication::instance() == nullptr)
    return false;
  auto *t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Without the delete, a translator that loaded nothing would stay with the application as its
    // child, one more for each failed call.
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  uebersetzung = t;
  return true;
}

// The hooks are filled with Qt's dialogs on first use, before any caller sees them. Everyone gets
// the same object, so a hook replaced here takes effect for all later dialogs.
DialogHooks &dialogHooks() {
  static DialogHooks hooks = [] {
    DialogHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("controls", DialogHooks, dialogHooks, chooseFolder, chooseFile, documentsFolder,
                   chooseColor);

// The two base bits give 65. With an edit box, no files and no new folders the result is 65 + 16 +
// 512 = 593.
unsigned BrowseForFolderFlags(bool showEditBox, bool includeFiles, bool allowNewFolder) {
  unsigned flags = BifReturnOnlyFsDirs | BifNewDialogStyle;
  if (showEditBox)
    flags |= BifEditBox;
  if (includeFiles)
    flags |= BifBrowseIncludeFiles;
  if (!allowNewFolder)
    flags |= BifNoNewFolderButton;
  return flags;
}

bool BrowseForFolder(const std::string &title, const std::string &rootFolder, std::string &path,
                     bool showEditBox, bool includeFiles, bool allowNewFolder) {
  // This happens before the dialog is shown, so a path that is no directory comes back empty even
  // when the user cancels.
  if (!isDirectory(path))
    path.clear();
  FolderRequest req;
  req.title = title;
  req.root = rootFolder;
  req.path = path;
  req.flags = BrowseForFolderFlags(showEditBox, includeFiles, allowNewFolder);
  std::string chosen;
  // No owner is passed; qtChooseFolder then falls back to the active window.
  if (!platform::Dienst(dialogHooks().chooseFolder, "DialogHooks.chooseFolder", nullptr, req,
                        chosen))
    return false;
  path = chosen;
  return true;
}

bool IsWindowsNT() {
  return true;
}

// Splits at the bars, then joins the parts in twos: "Text|*.txt|Bilder|*.bmp;*.jpg" becomes the
// lines "Text (*.txt)" and "Bilder (*.bmp *.jpg)". Pairs without patterns are dropped.
std::string QtFilterFromPairs(const std::string &filter) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  // Equality is allowed so that a text ending in a bar still yields its empty last part: "A|"
  // gives "A" and "".
  while (start <= filter.size()) {
    const auto bar = filter.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(filter.substr(start));
      break;
    }
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::string out;
  // Stops before a description that has no pattern part, which also makes an empty filter give an
  // empty result.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string desc = trimmed(parts[i]);
    std::string patterns = trimmed(parts[i + 1]);
    for (char &c : patterns)
      if (c == ';')
        c = ' ';
    if (patterns.empty())
      continue;
    const std::string suffix = "(" + patterns + ")";
    // The length test must come first, since the unsigned subtraction would wrap for a description
    // shorter than the suffix. "Text (*.txt)" with "*.txt" already ends in its suffix and stays
    // unchanged; an empty description becomes the suffix alone.
    if (desc.size() < suffix.size() ||
        desc.compare(desc.size() - suffix.size(), suffix.size(), suffix) != 0)
      desc = desc.empty() ? suffix : desc + " " + suffix;
    if (!out.empty())
      out += '\n';
    out += desc;
  }
  return out;
}

bool RunFileDialog(QWidget *owner, const std::string &defaultExt, const std::string &filter,
                   const std::string &initialDir, const std::string &title, std::string &fileName,
                   bool open, int filterIndex) {
  FileRequest req;
  req.filterIndex = filterIndex;
  req.open = open;
  req.title = title;
  req.initialDir = initialDir;
  req.fileName = fileName;
  req.defaultExt = defaultExt;
  req.filter = filter;
  // Fixed for open and save alike; qtChooseFile reads just the overwrite bit.
  req.flags = OfnHideReadOnly | OfnNoChangeDir | OfnOverwritePrompt;
  std::string chosen;
  if (!platform::Dienst(dialogHooks().chooseFile, "DialogHooks.chooseFile", owner, req, chosen))
    return false;
  fileName = chosen;
  return true;
}

bool ExecOpenDialog(QWidget *owner, FileDialogComponent &dialog, const std::string &title,
                    const std::string &defaultExt) {
  return execDialog(owner, dialog, title, defaultExt, true);
}

bool ExecSaveDialog(QWidget *owner, FileDialogComponent &dialog, const std::string &title,
                    const std::string &defaultExt) {
  return execDialog(owner, dialog, title, defaultExt, false);
}

bool ChooseColor(QWidget *owner, platform::TColor &colour) {
  // The hook gets a copy, so whatever it writes before returning false never reaches the caller.
  platform::TColor chosen = colour;
  if (!platform::Dienst(dialogHooks().chooseColor, "DialogHooks.chooseColor", owner, chosen))
    return false;
  colour = chosen;
  return true;
}

std::string DocumentsFolder() {
  return platform::Dienst(dialogHooks().documentsFolder, "DialogHooks.documentsFolder");
}

} // namespace quivel::controls
