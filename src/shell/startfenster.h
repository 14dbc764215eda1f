#pragma once

// The start window shown while the main window starts: the program's picture, its edition and
// release, and two lines in which the start-up reports what it is doing.

#include "platform/gui/vclwidgets.h"

#include <QImage>
#include <QString>

class QProgressBar;

namespace quivel::shell {

// The edition and release text of the start and about windows.
QString VersionText();

// The program's own start picture (drawn, not loaded): a QSL card with a label on it.
QImage StartBild(int width, int height);

class TStartFensterqv4 : public platform::Form {
  Q_OBJECT
public:
  explicit TStartFensterqv4(QWidget *parent = nullptr);

  platform::TImage *Image1 = nullptr;
  platform::TLabel *lVersion = nullptr;
  platform::TLabel *Zeile1 = nullptr;
  platform::TLabel *Zeile2 = nullptr;
  QProgressBar *progress = nullptr;

  void FormCreate();
};

// The start window while it exists (the main block frees it after the main window's creation).
inline TStartFensterqv4 *StartFensterqv4 = nullptr;

} // namespace quivel::shell
