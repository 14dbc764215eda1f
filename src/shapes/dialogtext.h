#pragma once

// TDialogText, the print-time text prompt: the text to replace (eText), a preview of the
// current label (LabelBlatt in Labeluntergrund) and the buttons "&OK" (modal result 1) and
// "&nicht drucken" (modal result 2). Its caller builds the preview, fills eText and shows it
// modally (TQxLabel::AskText).

#include "platform/gui/vclwidgets.h"

class QPushButton;

namespace quivel::controls {
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::shapes {

class TQxDEtik;

class TDialogText : public platform::Form {
  Q_OBJECT
public:
  explicit TDialogText(QWidget *owner = nullptr);

  platform::TLabel *Label1 = nullptr;
  controls::TqxEdit *eText = nullptr;
  platform::TPanel *Labeluntergrund = nullptr;
  TQxDEtik *LabelBlatt = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  // The older button set, hidden by FormCreate.
  QPushButton *btnendejq3 = nullptr;
  QPushButton *btnabbruchjq3 = nullptr;
  QPushButton *btnhilfejq3 = nullptr;

  // Hides the older buttons and shows the newer ones.
  void FormCreate();
  // A key typed into eText makes the OK buttons the default ones, so Enter confirms.
  void eTextKeyPress();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quivel::shapes
