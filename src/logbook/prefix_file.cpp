// The prefix lookup on the program's prefix file, a data file of the record store.

#include "logbook/catalogue.h"
#include "logbook/prefix.h"
#include "recordstore/ifd_errors.h"

namespace quivel::logbook {

// The outcome sits in a global of the record store, so it must be read before another file
// operation changes it.
bool TIFDPrefixFile::SearchRecord(uint16_t keyNr, const std::string &key) {
  file_.SearchRecord(keyNr, key);
  return recordstore::IfdErrorClass == 0;
}

bool TIFDPrefixFile::FindRecord(uint16_t keyNr, const std::string &key) {
  file_.FindRecord(keyNr, key);
  return recordstore::IfdErrorClass == 0;
}

// The lookup copies a whole TPrefixRec in and out, so a smaller buffer counts as none.
uint8_t *TIFDPrefixFile::RecordBuffer() {
  return file_.BufSize >= sizeof(TPrefixRec) ? file_.Buffer : nullptr;
}

uint8_t FindPrefixForCall(recordstore::TIFDFile &prefixFile, std::string_view call,
                          recordstore::DayNumber day) {
  TIFDPrefixFile file(prefixFile);
  return FindPrefixForCall(file, call, day);
}

// The open test must come first, because F is dereferenced right after it.
uint8_t FindPrefixForCall(std::string_view call, recordstore::DayNumber day) {
  if (!Dateien.QVPREFIX.isOpen())
    return kPrefixNotFound;
  return FindPrefixForCall(*Dateien.QVPREFIX.F, call, day);
}

} // namespace quivel::logbook
