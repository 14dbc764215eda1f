#pragma once

// A read of a dBase logbook rewrites the import file (KEVALB) and, when the table's layout
// changed, the print list's copies (KEVAQSO) in the new layout, and stores the label's
// description of them. A kill in between would leave rows of one layout under the description of
// the other, or a list cut short, on every later start. So the rewrite is one step as seen from
// outside:
//
// - before it writes anything else, a marker (in the data directory, "LOGUMBAU.MRK") is made: it
//   names the label by its group and name, holds its description as stored before, the number
//   the new one will carry (TLogbuchDefRec::UmbauStand), whose logbook the shared files held
//   (ZeilenHerkunft), and for each file of both sets (data, index, journal) the name of the copy
//   it is about to make and that copy's length and fingerprint, or that the file was missing;
// - then the copies ("<file>.ALT"), each forced to the disk;
// - the read writes as ever (the label may be stored in between);
// - it ends by forcing the new files to the disk and storing the description with that number:
//   from then on the new files stand; then the copies go, and the marker last.
// A read that stops short (a full disk, a record refused, a print list not taken over whole) does
// not end so: its files and the description go back as they were, as after a kill.
//
// Only what a marker names is the guard's own: a copy is taken back or removed where the marker
// names it and its bytes are the copy the marker recorded, or the beginning of it (a kill cut its
// writing, before any file was changed). Markers and copies are made only under names no entry
// of the folder takes in any case, never through a link, and whole: an unnamed file named when
// written, or, where the file system makes none, a file under an own name ("<name>.tmp-quivel-"
// and 16 hex digits) linked to its name when written; what a kill leaves under an own name goes
// at the next check where its bytes are the guard's. Where a name is taken by a file of someone
// else, the next name of the guard's own is used ("LOGUMBAU-2.MRK", "<file>.ALT2" and so on), and
// the file stays byte for byte. Where every name is taken, or the marker or a copy cannot be
// written, the read does not begin.
//
// A marker found later (PruefeLogbuchUmbau: at the start, before anything reads the print list or
// the import file, and before each open of them): when the named label's stored description
// carries the number, the read had ended and the copies go; otherwise the copies go back over the
// files, files that were missing go, the shared files' source is named as before, and that label
// (and no other) gets its old description again. Either way the files and the description belong
// together, the old ones or the new ones. Each step may be done again after a kill.
//
// The previous version's marker names no label (it held a label number that every label had).
// Its files are put back as then; no label's description is changed, and since nothing tells
// whose QSOs the shared files held, their source is named as unknown: each label that shares them
// takes them as another logbook's and reads its own anew when it is chosen. Its marker found whole
// where it was written aside ("LOGUMBAU.MRK.NEU") named copies of files its read had not changed
// yet: those copies and it go.

#include "platform/hookregistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quivel::logbook {

// A test seam: told after every write of a running rewrite (the marker, the copies, each record
// added, each store of the label, each file forced to the disk, each copy or marker removed)
// and of the putting back or finishing of one a kill cut short. Empty, the real behaviour:
// nothing happens. Tests end the process here to see what the next starts make of a rewrite cut
// at that write.
struct LogbuchUmbauHooks {
  platform::OptionalHook<void()> schritt;
  void reset() { *this = LogbuchUmbauHooks(); }
};
LogbuchUmbauHooks &logbuchUmbauHooks();

// A write of a running rewrite was made (the seam above); nothing outside a rewrite.
void UmbauSchritt();

// True while a guarded rewrite runs in this process: what its read writes is put back unless it
// ends whole.
bool UmbauLaeuft();

// One rewrite of the import file and the print list for the current label (AktLabel), from
// construction (the marker and the copies) to abschliessen. A rewrite left without abschliessen
// (an exception, a read that failed) is undone at the next PruefeLogbuchUmbau. A print list open
// at the start (the server mode's) is neither copied nor put back. Without a current label or
// label file nothing is guarded. Where the marker or a copy cannot be written, nothing is
// guarded either and fehlt() says why: the read must then not begin, since a read that stopped
// short could not be put back.
class LogbuchUmbau {
public:
  LogbuchUmbau();
  ~LogbuchUmbau();
  LogbuchUmbau(const LogbuchUmbau &) = delete;
  LogbuchUmbau &operator=(const LogbuchUmbau &) = delete;

  // Why the guard could not be set up (the marker or a copy could not be written); empty when it
  // stands, or when there was nothing to guard.
  const std::string &fehlt() const { return fehlt_; }

  // The message that tells what the rewrite drops (the chosen QSOs of another label's logbook),
  // which the caller shows once the rewrite stands. abschliessen keeps it in the settings, with
  // the label and the rewrite's number, before it stores the new description: a kill after that
  // and before the message was shown leaves it to the next start (NimmOffeneUmbauMeldung).
  void meldungNachAbschluss(std::string text) { meldung_ = std::move(text); }

  // Forces the files as the read left them to the disk, stores the label's description with the
  // rewrite's number, then drops the copies and the marker. Only for a read that ended whole.
  // False where the files could not be forced to the disk or the label not stored: the rewrite
  // then stands undone at the next PruefeLogbuchUmbau.
  // With `speichern`, that stores the current label itself, its description carrying the number
  // it is given (none where nothing is guarded), in one write that makes the rewrite stand: a
  // design renumbered with the read's columns switches in the same write, so that a kill leaves
  // the old design with the old files or the new with the new.
  bool abschliessen(const std::function<bool(std::optional<uint32_t> stand)> &speichern = nullptr);

  struct Marke;

private:
  std::unique_ptr<Marke> marke_;
  std::string fehlt_;
  std::string meldung_;
};

// The message a rewrite that stands kept for the user (meldungNachAbschluss) and that was not
// shown, once: it is forgotten here. Nothing where none waits, or where its rewrite was put back
// (the label's stored description does not carry its number). Called at the start, after
// PruefeLogbuchUmbau.
std::optional<std::string> NimmOffeneUmbauMeldung();
// The kept message was shown: it is forgotten.
void VergissUmbauMeldung();

struct ZeilenUebernahme;
// UebernimmZeilen(true) for a current label whose logbook is not read into the rows (an own data
// file, the sibling's logbook, none): where it empties chosen QSOs of another logbook, under the
// guard of a read, so that a kill leaves them, or leaves the message that they were dropped to the
// next start; the message is shown once they were. Where the guard cannot be set up (a full disk)
// they are emptied all the same, as no label may list another logbook's QSOs, and told at once.
ZeilenUebernahme UebernimmZeilenGeschuetzt();

// Finishes or undoes the rewrites a kill (or a failed read) left, as above, the newest first;
// nothing while a rewrite runs or the label file is closed. A marker whose files would have to be
// put back while one of them is open waits (and the older ones with it).
void PruefeLogbuchUmbau();

} // namespace quivel::logbook
