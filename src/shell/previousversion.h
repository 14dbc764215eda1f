#pragma once

// The import from the previous version: copies the labels, own sheet and card formats, label
// notes, input forms with their data files, the journal of printed QSOs and the pictures of an
// old installation's directory into the data directory, replacing the files there, and opens
// them again.

#include <string>
#include <vector>

class QWidget;

namespace quivel::shell {

// The step texts of the progress window and the files of each step, in the order of copying.
struct ImportSchritt {
  std::string text;
  std::vector<std::string> dateien;
};
const std::vector<ImportSchritt> &ImportSchritte();

// The whole import behind the menu item "Import aus Quivel 3". The main window's buttons are
// switched off meanwhile (hauptWin may be nil).
void MenueLabelExtrasImportClick(QWidget *hauptWin);

} // namespace quivel::shell
