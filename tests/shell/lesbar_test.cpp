// Every window the started program opens from the main window's menu and from the editor's
// menu reads whole: no caption cut, lying under a control or running out of its window, at the
// program's font and at a font one step larger. Each window is also written into a PNG file
// for a person to look at.

#include "controls/messagewindows.h"
#include "editor/maskeditqv4.h"
#include "output/auswahllabel.h"
#include "output/etikettenwin.h"
#include "output/kartenwin.h"
#include "output/labelassi.h"
#include "started_program.h"
#include "support/captions.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <set>

namespace quivel::shell::testing {
namespace {

namespace lb = quivel::logbook;

class ReadableWindows : public StartedProgram {
protected:
  // The desktop's font resolution when it is not the usual one ("_dpi120"), for the pictures'
  // names: the check also runs at a larger desktop font.
  static std::string desktopFont() {
    const QByteArray dpi = qgetenv("QT_FONT_DPI");
    return dpi.isEmpty() ? std::string() : "_dpi" + dpi.toStdString();
  }

  // Looks at a window as it opens: its captions, then a picture of it.
  void look(QWidget &w, const std::string &name) {
    w.show();
    QApplication::processEvents();
    for (const std::string &f : quivel::test::CaptionFaults(&w))
      faults.push_back(size + ": " + name + ": " + f);
    if (seen.insert(size + name).second)
      w.grab().save(QString::fromStdString(test::testOutputDir() + "/lesbar_" + name +
                                           (size == "default font" ? "" : "_gross") +
                                           desktopFont() + ".png"));
  }

  // Opens the windows the menu's items open, and the windows those open where a user goes on.
  void walk(QMenuBar *bar, const std::set<QString> &skip) {
    for (QAction *head : bar->actions()) {
      if (head->menu() == nullptr)
        continue;
      for (const std::string &f : quivel::test::MenuFaults(head->menu()))
        faults.push_back(size + ": menu " + f);
      if (size == "default font")
        head->menu()->grab().save(
            QString::fromStdString(test::testOutputDir() + "/lesbar_menue_" +
                                   head->menu()->title().trimmed().toStdString() +
                                   (inEditor ? "_editor" : "") + desktopFont() + ".png"));
      for (QAction *a : head->menu()->actions())
        if (!a->isSeparator() && a->isEnabled() && a->menu() == nullptr &&
            !skip.contains(a->objectName()) && !skip.contains(a->text().trimmed())) {
          a->trigger();
          // A switch is put back, so that the next run opens the windows as they were.
          if (a->isCheckable())
            a->trigger();
        }
    }
  }

  int answerAndLook(QDialog &dialog) {
    if (dynamic_cast<controls::TMessageWindow *>(&dialog) != nullptr ||
        dynamic_cast<controls::Tjaneinfrage *>(&dialog) != nullptr)
      return -1;
    const std::string name = dialog.metaObject()->className();
    look(dialog, name.substr(name.rfind(':') + 1));
    // The other pages of a window with pages, each as a user turns to it.
    for (QTabWidget *pages : dialog.findChildren<QTabWidget *>()) {
      if (!pages->isVisible())
        continue;
      const int vorher = pages->currentIndex();
      for (int i = 0; i < pages->count(); ++i)
        if (i != vorher && pages->isTabEnabled(i)) {
          pages->setCurrentIndex(i);
          look(dialog, name.substr(name.rfind(':') + 1) + "_" + pages->objectName().toStdString() +
                           std::to_string(i));
        }
      pages->setCurrentIndex(vorher);
    }
    if (qobject_cast<output::TLabelAssi1 *>(&dialog) != nullptr)
      look(*window, "HauptWin_Assistent");
    if (auto *w = qobject_cast<output::TAuswahlLabel *>(&dialog)) {
      // The sheet and card windows as the label's format is chosen in them.
      w->btnEtikette->setEnabled(true);
      w->btnEtikette->click();
      w->btnKarte->setEnabled(true);
      w->btnKarte->click();
      // The window the manager's own button opens: the label's logbook assignment.
      w->btnLBZuordnung->setEnabled(true);
      w->btnLBZuordnung->click();
      // The label's notes open the print options dialog, each of its pages read in turn.
      w->btnNotizen->setEnabled(true);
      w->btnNotizen->click();
    }
    if (auto *ed = qobject_cast<editor::TMaskenEditorqv4 *>(&dialog); ed != nullptr && !inEditor) {
      inEditor = true;
      walk(ed->MainMenu, {QStringLiteral("Beenden"), QStringLiteral("Drucken"),
                          QStringLiteral("Neu"), QStringLiteral("Zur\u00FCcksetzen"),
                          QStringLiteral("Einlagern"), QStringLiteral("Bilder")});
      inEditor = false;
    }
    return 2;
  }

  std::string size;
  std::vector<std::string> faults;
  std::set<std::string> seen;
  bool inEditor = false;
};

TEST_F(ReadableWindows, EveryWindowOfTheMenusReadsWhole) {
  quivel::test::AtBothFontSizes([this](const std::string &s) {
    size = s;
    start();
    sheetLabel();
    onModal = [this](QDialog &d) { return answerAndLook(d); };
    // The menus' web addresses would start a browser on a desktop (under xvfb-run): none opens.
    hauptWinHooks().openInternetAdresse = [](const std::string &) {};
    look(*window, "HauptWin");
    // The end of the program and its server loop are no windows to read.
    walk(window->Hauptmenue,
         {QStringLiteral("MenueBeenden"), QStringLiteral("MenueLabelExtrasServer"),
          QStringLiteral("MenueLabelExtrasImport")});
    onModal = nullptr;
    quit();
  });
  EXPECT_EQ(faults, std::vector<std::string>{});
  for (const char *name : {"TEtikettenWin", "TKartenWin", "TMaskenEditorqv4", "TLabelAssi1"})
    EXPECT_TRUE(seen.contains(std::string("default font") + name)) << name;
}

} // namespace
} // namespace quivel::shell::testing
