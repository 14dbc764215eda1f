#pragma once

// The progress window of long operations (the automatic label backup and its restore, the
// import from the previous version): four centred lines and a bar. It has no code of its own;
// its users set the caption, the lines and the bar, show it and free it.

#include "platform/gui/vclwidgets.h"

class QLabel;
class QProgressBar;

namespace quivel::shell {

class TFortschrittAusgabe : public platform::Form {
  Q_OBJECT
public:
  explicit TFortschrittAusgabe(QWidget *owner = nullptr);

  QLabel *Label1 = nullptr;
  QLabel *Label2 = nullptr;
  QLabel *Label3 = nullptr;
  QLabel *Label4 = nullptr;
  QProgressBar *ProgressBar1 = nullptr; // maximum 27 unless the user sets another

  // Shows the window without blocking and lets it paint.
  void ShowNow();
};

} // namespace quivel::shell
