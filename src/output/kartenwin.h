#pragma once

// TKartenWin ("Karten"), the card counterpart of the sheet-format window: the card formats
// (a name, a width and a height) grouped in a tree, the standard ones of KEVA1002 to look at
// and choose, the user's own ones of KEVA1EE2 (group "Eigene") to create, change and delete.
// The preview is the white card on its backdrop, sized to the shown format.

#include "output/formatwin.h"

#include <string>

class QPushButton;

namespace quivel::controls {
class TqxEdit;
}

namespace quivel::output {

// The window's help context.
inline constexpr int HilfeKartenformate = 300040001;

class TKartenWin : public TFormatWin {
  Q_OBJECT
public:
  explicit TKartenWin(QWidget *parent = nullptr);
  ~TKartenWin() override;

  // ---- controls ----
  platform::TLabel *lKartentypen = nullptr; // "Kartentypen", the caption of the tree
  TFormatTree *Marken = nullptr;
  controls::TqxEdit *eHoehe = nullptr;
  controls::TqxEdit *eBreite = nullptr;

  // The enabled state of take, the base's take button.
  ButtonTwin Nehmen() const { return Uebernehmen(); }

  bool NeuesFormat() const { return newFormat_; }

  void FormCreate();
  void FormDestroy();
  // Adapts the created window to manage mode (true) or choose mode.
  void PrepareForMode(bool manage);

  void FillMarken() override;
  void MarkenChange(QTreeWidgetItem *node);
  void MarkenClick();
  void MarkenEnter();
  void MarkenExit();
  void MarkenDblClick();
  void EnableFormatFelder(bool enable) override;
  void FormatChange();
  void eNameKeyPress();
  void eNameChange() {}
  void spinHoeheClick();
  void BlattBoxPaint() {}

  void btnUebernahmejq3Click();
  void btnNeujq3Click();
  void btnLoeschenjq3Click();
  void btnendejq3Click();
  void btnabbruchjq3Click();
  void BitBtn1Click();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The selected node is an own card format that is shown in the fields.
  bool EigenesFormatGezeigt() const;
  void LeereFelder();

  bool newFormat_ = false;
  std::string reselectName_;
};

// Shows the card-format window modally in manage mode (true) or choose mode; true when a card
// format was taken, whose 30-character card key then goes into `card`, cut to maxLength. False
// when nothing was taken, a card file could not be opened, or an exception left the window's
// creation or run.
bool ChooseKartenformat(bool manage, std::string &card, int maxLength);

} // namespace quivel::output
