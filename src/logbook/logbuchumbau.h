#pragma once

// A read of a dBase logbook rewrites the import file (KEVALB) and, when the table's layout
// changed, the print list's copies (KEVAQSO) in the new layout, and stores the label's
// description of them. A kill in between would leave rows of one layout under the description of
// the other, or a list cut short, on every later start. So the rewrite is one step as seen from
// outside:
//
// - before its first write the files of both sets (data, index, journal) are copied aside
//   ("<file>.ALT", forced to the disk), then a marker ("LOGUMBAU.MRK" in the data directory,
//   written aside and renamed into place) names the label, holds its description as stored
//   before and the number the new one will carry (TLogbuchDefRec::UmbauStand);
// - the read writes as ever (the label may be stored in between);
// - it ends by storing the description with that number: from then on the new files stand;
//   then the marker and the copies go.
//
// A marker found later (PruefeLogbuchUmbau, before either file is opened for its label): when
// the label's stored description carries the number, the read had ended and the copies go;
// otherwise the copies go back over the files and the label gets its old description again.
// Either way the files and the description belong together, the old ones or the new ones.

#include "platform/hookregistry.h"

#include <array>
#include <cstdint>
#include <string>

namespace quivel::logbook {

// A test seam: told after every write of a running rewrite (the copies aside, the marker, each
// record added, each store of the label). Empty, the real behaviour: nothing happens. Tests end
// the process here to see what the next starts make of a rewrite cut at that write.
struct LogbuchUmbauHooks {
  platform::OptionalHook<void()> schritt;
  void reset() { *this = LogbuchUmbauHooks(); }
};
LogbuchUmbauHooks &logbuchUmbauHooks();

// A write of a running rewrite was made (the seam above); nothing outside a rewrite.
void UmbauSchritt();

// One rewrite of the import file and the print list for the current label (AktLabel), from
// construction (the copies aside and the marker) to abschliessen. A rewrite left without
// abschliessen (an exception) is undone at the next PruefeLogbuchUmbau. A file open at the start
// (the server mode's print list) is neither copied nor put back. Without a current label, or
// where a copy or the marker cannot be written, nothing is guarded and the read goes on as ever.
class LogbuchUmbau {
public:
  LogbuchUmbau();
  ~LogbuchUmbau();
  LogbuchUmbau(const LogbuchUmbau &) = delete;
  LogbuchUmbau &operator=(const LogbuchUmbau &) = delete;

  // Stores the label's description with the rewrite's number, then drops the marker and the
  // copies.
  void abschliessen();

private:
  bool aktiv_ = false;
  uint32_t stand_ = 0;
};

// Finishes or undoes a rewrite a kill cut short, as above; nothing while a rewrite runs, when the
// marker names another label, or while a file of the two sets or the label file is not in the
// state to take it (the former open, the latter closed).
void PruefeLogbuchUmbau();

} // namespace quivel::logbook
