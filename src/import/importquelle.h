#pragma once

// What the logbook readers share: the source file held in memory, the progress display they
// borrow, the import file they fill, and the tally of damage they met.
//
// A source is read into memory once; every length, count and offset found in it is bounded by
// that buffer. The readers store record by record into the import file KEVALB and let the
// message queue run at a bounded rate (not after every record), so a long import keeps the
// windows alive without paying for an event loop per QSO. Damage met on the way (a cut
// record, a line that had to be shortened, a length that ran past the end) does not stop an
// import: the readers store what they can and end with one message that says how many places
// were affected and where the first one was.

#include "logbook/records.h"

#include <QElapsedTimer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class QLabel;
class QProgressBar;

namespace quivel::import {

// The progress controls the label assistant's page 3 lends while it exists (as the main window
// lends its own through controls::mainWindowParts()).
struct LabelAssiParts {
  QProgressBar *Lassi3Fortschritt = nullptr;
  QLabel *LAssi3FortschrittLabel = nullptr;
  void reset();
};
LabelAssiParts &labelAssiParts();

// The services the readers take from outside; tests install their own.
struct ImportHooks {
  // Lets the message queue run. Default: QCoreApplication::processEvents when an application
  // object exists.
  std::function<void()> processMessages;
  // The closing message about damaged input, as shown: it may name letters the program's
  // character set lacks. Default: the warning box "Logbuchimport:".
  std::function<void(const QString &text)> showSchaden;
  // An error that refuses a file. Default: the error box.
  std::function<void(const std::string &text)> showFehler;
  void reset();
};
ImportHooks &importHooks();

// The progress display of one read: the label assistant's controls when the read comes from
// the assistant and they exist, otherwise the main window's. Positions are shown and the
// message queue runs at most every 50 milliseconds.
class ImportFortschritt {
public:
  explicit ImportFortschritt(bool fromAssistant);
  // Shows the label with the text and the bar with the range 0..max.
  void begin(const std::string &text, int max);
  void setMax(int max);
  // Moves the bar; the display and the message queue follow at a bounded rate.
  void position(int value);
  // Lets the message queue run now.
  void processNow();
  // Clears and hides the label, hides the bar.
  void hide();

  QProgressBar *bar() const { return bar_; }
  QLabel *label() const { return label_; }

private:
  QProgressBar *bar_ = nullptr;
  QLabel *label_ = nullptr;
  QElapsedTimer timer_;
  int pending_ = 0;
};

// The places where the input was damaged and was cut, skipped or read only in part.
struct ImportSchaden {
  int anzahl = 0;
  std::string erste; // where the first one was ("Zeile 12", "Byte 4096", ...)
  void add(const std::string &where) {
    if (anzahl++ == 0)
      erste = where;
  }
  // The closing message; empty when nothing was damaged.
  std::string text() const;
  // Shows the closing message through the hook when anything was damaged.
  void melden() const;
};

// One closing message of a read: the program's own texts are Windows-1252; a text that names
// letters beyond that set (the letters a read replaced by "?") is Unicode.
struct MeldungsText {
  QString text;
  MeldungsText(const std::string &cp1252);     // NOLINT(google-explicit-constructor)
  MeldungsText(const std::u32string &unicode); // NOLINT(google-explicit-constructor)
};

// Shows the closing messages of a read that have a text as one message through the damage
// hook, so that the user reads everything that went wrong at once.
void MeldeAmEnde(std::initializer_list<MeldungsText> texte);

// The largest logbook file that is read (it is held in memory whole).
inline constexpr int64_t kMaxLogbuchDatei = 256ll * 1024 * 1024;

// Whether the file can be read as a logbook: it exists (a link is followed), is a regular file
// (no directory, FIFO, socket or device, whose open or read would block or fail), is not empty
// and not larger than kMaxLogbuchDatei. When not, one message through the error hook names the
// file and the reason (and the limit), and false.
bool PruefeLogbuchDatei(const std::string &fileName);

// The file variables of a read: the whole source in memory and the read position.
struct LogbuchDatei {
  std::string daten;
  std::size_t pos = 0;
  bool offen = false;

  // Reads the whole file; false when it cannot be opened or read, or PruefeLogbuchDatei refuses
  // it (with its message).
  bool laden(const std::string &fileName);
  void schliessen();
  std::size_t rest() const { return pos <= daten.size() ? daten.size() - pos : 0; }
  // Takes up to n bytes from the position on; the number taken.
  std::size_t lesen(void *to, std::size_t n);
};

// The import file KEVALB of the current label, opened and emptied for a read.
class ImportDatei {
public:
  // Opens KEVALB and empties it; ok() tells whether it worked.
  ImportDatei();
  ~ImportDatei();
  ImportDatei(const ImportDatei &) = delete;
  ImportDatei &operator=(const ImportDatei &) = delete;

  bool ok() const { return ok_; }
  // A record was not stored (a full disk, the record store refused it): the read stopped short.
  bool abgebrochen() const { return abgebrochen_; }
  // Stores one import record: `data` from offset 23, `laenge` at offset 8. False when the
  // record store refused it, or when the disk (or the process's file-size limit) leaves no room
  // for it: a full disk is not let reach the record store, which would end the program. The
  // reader then stops; the first such stop shows one message that names the record and the
  // cause, and the records before it stay.
  bool add(std::string_view data, int32_t laenge);
  // Stores a text line as a short string (cut to 255 characters), length field = length + 1.
  bool addZeile(std::string_view line);
  int32_t gespeichert() const { return stored_; }
  void schliessen();

private:
  bool platzFuer(std::size_t bytes);
  void abbruch(const std::string &ursache);

  bool ok_ = false;
  bool abgebrochen_ = false;
  bool open_ = false;
  int32_t stored_ = 0;
  int64_t platz_ = 0; // bytes that may still be written before the room is looked at again
};

// The bytes the files of a record-store file (its path without extension) may still grow by:
// the free space of its file system, and what the process's file-size limit leaves its data and
// index files.
int64_t FreierPlatz(const std::string &fullName);

// Whether a record of `bytes` may still be added to the record-store file `fullName` with room
// kept for the index pages it may add: a full disk is not let reach the record store, which would
// end the program. `platz` carries the room left between two looks at the disk (0 at first).
bool PlatzFuerSatz(const std::string &fullName, int64_t &platz, std::size_t bytes);

// What a read that stopped short tells after its cause, where it is put back: nothing of it is
// taken over, the logbook stays as read last, and what the user can do.
std::string NichtUebernommen();

} // namespace quivel::import
