#pragma once

// The sheet-format window of the CD edition: the same window describing CD labels. Its list
// of paper formats becomes the four CD kinds ("Standard-CD", "Mini-CD", "rechteckige
// Karten-CD", "halbrunde Karten-CD"), the inner diameter is shown, sheets are always A4, and
// a new own format is made in a second window ("Neues Etikettenformat erstellen") while a
// chosen own format becomes editable only through "Etikettenformat ändern".

#include "output/etikettenwin.h"

#include <string>

namespace quivel::cdedition {

class TEtikettenWinCD : public output::TEtikettenWin {
  Q_OBJECT
public:
  explicit TEtikettenWinCD(QWidget *parent = nullptr);

  bool IsCDEdition() const override { return true; }

  void FormCreate() override;
  // Adapts the created window to manage mode (true: the CD buttons hidden as well) or choose
  // mode (the format named by the name part of the sheet key selected, fields disabled).
  void PrepareForModeCD(bool manage, const std::string &sheet);
  // Fields take an enable only while a format is being edited.
  void EnableFormatFelder(bool enable) override;
  void eMarkenChange(QTreeWidgetItem *node) override;
  // Stores nothing without an inner diameter.
  void btnUebernahmejq3Click() override;
  // A second window in manage mode; then this window's tree is filled again.
  void btnNeuFormatClick() override;
};

// Shows the CD sheet-format window modally, in manage mode (true) or choose mode; in choose
// mode the format named by the name part of `sheet` (characters 11 to 30, trimmed) is
// selected first, and true means a format was chosen: its 30-character key goes into `sheet`,
// cut to maxLength. False when nothing was chosen or a format file could not be opened.
bool ChooseEtikettenformatCD(bool manage, std::string &sheet, int maxLength);

} // namespace quivel::cdedition
