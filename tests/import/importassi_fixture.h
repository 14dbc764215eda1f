#pragma once

// Drives the import assistant headless: the modal hook answers every step window with the
// test's handler for its class (after the window's activation, as showing it would run) and
// records message windows. A handler presses buttons and returns the step's modal result.

#include "controls/messagewindows.h"
#include "controls/qxedit.h"
#include "import/importassi.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quivel::import::assitest {

struct Seen {
  std::vector<std::string> windows;  // class names in the order the windows ran
  std::vector<std::string> messages; // headline + " / " + text of message windows
};

struct AssiDriver {
  std::function<int(TImportAssi1 &)> step1;
  std::function<int(TImportAssi2a &)> step2a;
  std::function<int(TImportAssi2b &)> step2b;
  std::function<int(TImportAssi3a &)> step3a;
  std::function<int(TImportAssi3b &)> step3b;
  // The answer to a message window (1 = its button).
  int messageAnswer = 1;
  Seen seen;

  template <class Step> int answer(const std::function<int(Step &)> &handler, Step &step) {
    step.FormActivate();
    if (!handler)
      return 2;
    const int result = handler(step);
    return result != 0 ? result : step.ModalResult();
  }

  platform::ScopedModalHook install() {
    return platform::ScopedModalHook([this](QDialog &dialog) -> int {
      seen.windows.push_back(dialog.metaObject()->className());
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
        seen.messages.push_back(platform::fromQString(m->Label1->Caption()) + " / " +
                                platform::fromQString(m->Label2->Caption()));
        return messageAnswer;
      }
      if (auto *s = dynamic_cast<TImportAssi1 *>(&dialog))
        return answer(step1, *s);
      if (auto *s = dynamic_cast<TImportAssi2a *>(&dialog))
        return answer(step2a, *s);
      if (auto *s = dynamic_cast<TImportAssi2b *>(&dialog))
        return answer(step2b, *s);
      if (auto *s = dynamic_cast<TImportAssi3a *>(&dialog))
        return answer(step3a, *s);
      if (auto *s = dynamic_cast<TImportAssi3b *>(&dialog))
        return answer(step3b, *s);
      ADD_FAILURE() << "unexpected window " << dialog.metaObject()->className();
      return 2;
    });
  }
};

using Nav = TImportAssiSchritt::Nav;

// Presses a navigation button and gives the step's modal result.
inline int press(TImportAssiSchritt &step, Nav button) {
  step.clickNav(button);
  return step.ModalResult();
}

// Chooses a column in the field step (TImportAssi3) as a click in eNummer does.
inline void chooseColumn(TImportAssi3 &step, int row) {
  step.eNummer->setCurrentRow(row);
}

// Picks an eFormat entry as the operator does.
inline void chooseFormat(TImportAssi3 &step, int entry) {
  step.eFormat->setCurrentIndex(entry);
  step.eFormatChange();
}

// Types a column name into eName.
inline void typeName(TImportAssi3 &step, const std::string &name) {
  step.eName->setText(QString::fromStdString(name));
}

// The break positions of a column table (the width bytes up to the first 0).
inline std::vector<int> breaksOf(const SpaltenTabelle &spalten) {
  std::vector<int> v;
  for (const auto &c : spalten) {
    if (c.Breite == 0)
      break;
    v.push_back(c.Breite);
  }
  return v;
}

// Clicks the character cell of the column-break preview (TImportAssi2b) with a mouse button.
inline void clickCharacter(TImportAssi2b &step, int column, Qt::MouseButton button) {
  const QRect cell = step.eDatei->visualRect(step.eDatei->model()->index(0, column));
  step.eDateiMouseDown(button, cell.center());
}

} // namespace quivel::import::assitest
