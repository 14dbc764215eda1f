/*
 * Builds a fixed 360 by 150 window with four stacked labels and a bar, centred on the primary
 * screen where there is one, and paints it on demand for a caller that is busy with its own work.
 */
#include "shell/fortschritt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace quivel::shell {

TFortschrittAusgabe::TFortschrittAusgabe(QWidget *owner) : platform::Form(owner) {
  setWindowTitle(QStringLiteral("Datensicherung"));
  // No border icons: the operation ends the window, not the user.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setClientSize(360, 150);
  QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4};
  int top = 10;
  for (QLabel **l : labels) {
    *l = new QLabel(this);
    (*l)->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    (*l)->setGeometry(10, top, 340, 18);
    // The tops are 10, 32, 54 and 76: the last line ends at 94, above the bar at 104.
    top += 22;
  }
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(20, 104, 320, 18);
  ProgressBar1->setRange(0, 27);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
}

void TFortschrittAusgabe::ShowNow() {
  show();
  // One pass over the pending events; later changes need the caller's own.
  QCoreApplication::processEvents();
}

} // namespace quivel::shell
