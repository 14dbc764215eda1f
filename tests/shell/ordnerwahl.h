#pragma once

// The user's answers to the folder dialog of a start that does not find its data. The system's
// folder dialog runs its own loop, which no one drives offscreen: the picks come from a list.

#include "controls/dialoghelpers.h"

#include <deque>
#include <string>

namespace quivel::shell::testing {

// Each time the dialog opens, the next of `picks` is chosen; "" or none left cancels.
inline void WaehleOrdnerAus(std::deque<std::string> &picks) {
  controls::dialogHooks().chooseFolder = [&picks](QWidget *, const controls::FolderRequest &,
                                                  std::string &ordner) {
    ordner = picks.empty() ? std::string() : picks.front();
    if (!picks.empty())
      picks.pop_front();
    return !ordner.empty();
  };
}

} // namespace quivel::shell::testing
