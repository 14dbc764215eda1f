// quivel or quivelcd run whole as its main() runs it, in a process of its own, with a hand at
// the keyboard: the program's main block (RunProgramm) with the edition's own start-up; once the
// main window is shown, the hand presses the item the arguments name, waits until the file they
// name exists and then closes the main window as Alt+F4 does. So the program's end, the
// application object's included, happens as it does for a user.
//
//   quivel_programmlauf quivel|quivelcd <program folder with seed/> <item> <file to wait for>
//
// No one sits at the screen: every modal window is answered as the test fixtures answer it (yes,
// or OK), and each message is written to standard error as "GESAGT: <text>"; "GEDRUECKT" marks
// the press. The start window's clock moves only when the program sleeps.

#include "cdedition/hauptprogrammcd.h"
#include "cdedition/hauptwincd.h"
#include "controls/edition.h"
#include "controls/messagewindows.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "platform/hooks.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using namespace quivel;

int antwort(QDialog &dialog) {
  if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog))
    std::fprintf(stderr, "GESAGT: %s\n", m->Label2->Caption().toUtf8().constData());
  if (qobject_cast<QFileDialog *>(&dialog) != nullptr)
    return QDialog::Rejected;
  return dynamic_cast<controls::Tjaneinfrage *>(&dialog) != nullptr ? 6 : 1;
}

// Presses the item of the main window: a menu item or a button of that name.
bool druecke(shell::THauptWin *window, const QString &item) {
  if (auto *action = window->findChild<QAction *>(item)) {
    action->trigger();
    return true;
  }
  if (auto *button = window->findChild<QAbstractButton *>(item)) {
    button->click();
    return true;
  }
  return false;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s quivel|quivelcd <program folder> <item> <file>\n", argv[0]);
    return 2;
  }
  const bool cd = std::string(argv[1]) == "quivelcd";
  const std::string programDir = argv[2];
  const QString item = QString::fromLocal8Bit(argv[3]);
  const QString warteAuf = QString::fromLocal8Bit(argv[4]);
  controls::SetCDEdition(cd);

  static int64_t clockMs = 0;
  const auto prepare = [&](const std::string &) {
    if (cd)
      cdedition::PrepareStartCD(programDir);
    else
      shell::PrepareStart(programDir);
    platform::hooks().now = [] {
      platform::LocalDateTime t{2024, 5, 1, 12, 0, 0, 0};
      t.second = static_cast<int>(clockMs / 1000 % 60);
      t.minute = static_cast<int>(clockMs / 60000 % 60);
      t.millisecond = static_cast<int>(clockMs % 1000);
      return t;
    };
    platform::hooks().sleepMs = [](uint32_t ms) { clockMs += ms; };
    platform::guiHooks().modal = antwort;
  };
  const auto makeWindow = [&]() -> shell::THauptWin * {
    shell::THauptWin *window =
        cd ? static_cast<shell::THauptWin *>(new cdedition::THauptWinCD()) : new shell::THauptWin();
    QTimer::singleShot(0, window, [window, item, warteAuf] {
      if (!druecke(window, item)) {
        std::fprintf(stderr, "no item %s\n", item.toUtf8().constData());
        QCoreApplication::exit(2);
        return;
      }
      std::fprintf(stderr, "GEDRUECKT\n");
      auto *warten = new QTimer(window);
      QObject::connect(warten, &QTimer::timeout, window, [window, warten, warteAuf] {
        if (!QFileInfo::exists(warteAuf))
          return;
        warten->stop();
        // What the window system delivers for Alt+F4.
        QCloseEvent alt4;
        QCoreApplication::sendEvent(window->windowHandle(), &alt4);
      });
      warten->start(10);
    });
    return window;
  };
  return shell::RunProgramm(argv[1], cd ? QStringLiteral("Quivel CD") : QStringLiteral("Quivel"),
                            prepare, makeWindow);
}
