#pragma once

// The label command (600): the small start dialog "Label" in which the operator chooses between
// printing with an existing label, editing one, making a new one with the assistant and the
// label list manager, and the routine that runs the choice and then gives the main window back
// the label that was current before, unless the choice is meant to leave another one current.

#include "output/formatwin.h"

class QGroupBox;
class QPushButton;

namespace quivel::output {

inline constexpr int HilfeLabelStart = 300020001;

// The choices' modal results, beyond the class library's own.
inline constexpr int mrLabelAusdruck = 11;
inline constexpr int mrLabelBearbeiten = 12;
inline constexpr int mrLabelNeu = 13;
inline constexpr int mrLabelAlle = 16;

class TOeffneLabel : public platform::Form {
  Q_OBJECT
public:
  explicit TOeffneLabel(QWidget *parent = nullptr);

  QPushButton *btnAusdruck = nullptr, *btnBearbeiten = nullptr, *btnNeu = nullptr,
              *btnAlle = nullptr;
  platform::TLabel *lAusdruck1 = nullptr, *lAusdruck2 = nullptr, *lBearbeiten1 = nullptr,
                   *lBearbeiten2 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *lalle = nullptr;
  QGroupBox *GroupBox1 = nullptr;
  QPushButton *btnCancel = nullptr, *BitBtn1 = nullptr;

  void FormCreate();
  void btnAusdruckClick();
  void btnBearbeitenClick();
  void btnNeuClick();
  void btnAlleClick();
  void BitBtn1Click();
};

// The whole command: the start dialog, then the chosen function.
void RunLabelBefehl();

} // namespace quivel::output
