#pragma once

// The DXCC entity of a callsign at a given day, looked up in the prefix file QVPREFIX. A lookup
// shortens the call until a prefix record matches (exactly, by a character range, or through a
// wildcard "?", "#" or "~"), follows day-dependent redirections to other prefixes, and, where a
// prefix stands for several entities, takes its default alternative. The result is left in the
// file's record buffer, whose DXCC prefix (offset 11) callers read.
//
// The prefix file is only read. A lookup changes the record buffer in memory only (prefix
// extended or restored, alternative number cleared); the next read overwrites that.

#include "logbook/dxcc_numbers.h"
#include "logbook/records.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::logbook {

#pragma pack(push, 1)

// A record of QVPREFIX (181 bytes). Day numbers of 0 in FirstDay and LastDay mean no limit.
struct TPrefixRec {
  int32_t Status;               // 0: record store header
  ShortString<6> Prefix;        // 4: may hold a wildcard; some end in "-"
  ShortString<6> DxccPrefix;    // 11: the entity's main prefix, the value callers take
  ShortString<3> AlternativeNr; // 18: "" one entity; "1", "2", ... or "-" alternatives
  ShortString<2> CqZone;        // 22
  ShortString<2> ItuZone;       // 25
  ShortString<2> Field28;       // 28: key 6
  ShortString<30> Country;      // 31
  ShortString<8> Field62;       // 62: key 8
  uint8_t Reserve71[9];         // 71
  int32_t FirstDay;             // 80: first day the prefix belongs to this entity
  int32_t LastDay;              // 84: last day it belongs to this entity
  int32_t OlderPrefixLastDay;   // 88: last day of OlderPrefix's hold on the entity
  uint8_t Reserve92[4];         // 92
  ShortString<6> OlderPrefix;   // 96: holds the entity up to OlderPrefixLastDay
  uint8_t Reserve103[4];        // 103
  char RangeStart;              // 107: a digit or capital: Prefix covers a range
  uint8_t Reserve108[2];        // 108
  ShortString<9> Redirection;   // 110: another prefix to resolve instead
  ShortString<40> Note;         // 120
  int32_t EarlierPrefixLastDay; // 161: last day of EarlierPrefix's hold on the entity
  ShortString<6> EarlierPrefix; // 165
  ShortString<6> Field172;      // 172: key 9
  char FlagChar;                // 179: key 10
  uint8_t Reserve180;           // 180
};

#pragma pack(pop)

static_assert(sizeof(TPrefixRec) == 181);
static_assert(offsetof(TPrefixRec, DxccPrefix) == 11);
static_assert(offsetof(TPrefixRec, AlternativeNr) == 18);
static_assert(offsetof(TPrefixRec, Country) == 31);
static_assert(offsetof(TPrefixRec, FirstDay) == 80);
static_assert(offsetof(TPrefixRec, LastDay) == 84);
static_assert(offsetof(TPrefixRec, OlderPrefixLastDay) == 88);
static_assert(offsetof(TPrefixRec, OlderPrefix) == 96);
static_assert(offsetof(TPrefixRec, RangeStart) == 107);
static_assert(offsetof(TPrefixRec, Redirection) == 110);
static_assert(offsetof(TPrefixRec, EarlierPrefixLastDay) == 161);
static_assert(offsetof(TPrefixRec, EarlierPrefix) == 165);
static_assert(offsetof(TPrefixRec, FlagChar) == 179);

// Results of a lookup.
inline constexpr uint8_t kPrefixFound = 0;
inline constexpr uint8_t kPrefixNotFound = 1;
inline constexpr uint8_t kPrefixNotAtDay = 2; // the prefix's entity does not exist at that day

// The keys of QVPREFIX that the lookup searches: 1 the prefix padded to 6; 2 the DXCC prefix
// padded to 6 and the prefix padded to 6; 3 the prefix padded to 6 and the alternative number
// padded to 3.
recordstore::IFDKeyStr PrefixLookupKey(const TPrefixRec &record, uint16_t keyNr);

// What a lookup needs of the prefix file: its two key searches and its record buffer (which
// holds a TPrefixRec). The program's file is a TIFDFile (TIFDPrefixFile); tests may use their
// own.
class PrefixFile {
public:
  virtual ~PrefixFile() = default;
  // The record whose key equals the key exactly (the first of equal keys); true when found.
  virtual bool SearchRecord(uint16_t keyNr, const std::string &key) = 0;
  // The first record whose key is greater than or equal to the key; true when found.
  virtual bool FindRecord(uint16_t keyNr, const std::string &key) = 0;
  // The record buffer, at least sizeof(TPrefixRec) bytes; nullptr when there is none.
  virtual uint8_t *RecordBuffer() = 0;
};

// The prefix file as a data file of the record store; a search is successful when
// IfdErrorClass is 0 afterwards.
class TIFDPrefixFile : public PrefixFile {
public:
  explicit TIFDPrefixFile(recordstore::TIFDFile &file) : file_(file) {}
  bool SearchRecord(uint16_t keyNr, const std::string &key) override;
  bool FindRecord(uint16_t keyNr, const std::string &key) override;
  uint8_t *RecordBuffer() override;

private:
  recordstore::TIFDFile &file_;
};

// One lookup's routines and its recursion budget: two counters, one per resolving routine, each
// counted up on entry; past 5 the routine gives up with kPrefixNotFound.
class PrefixLookup {
public:
  PrefixLookup(PrefixFile &prefixFile, recordstore::DayNumber today)
      : file_(prefixFile), today_(today) {}

  // Positions the buffer on the record that matches the candidate: exactly, through the
  // record's character range (the buffer's prefix then shows the candidate's last character)
  // or through a wildcard, which is returned ('\0' when none). With byDxcc the candidate is
  // searched as DXCC prefix and prefix at once (key 2).
  bool MatchPrefixRecord(std::string_view candidate, char &wildcard, bool byDxcc);
  // Shortens the call (its first 20 characters) until a record matches and resolves it.
  uint8_t ResolveCallPrefix(std::string_view call, recordstore::DayNumber day);
  // Resolves the record in the buffer: default alternative, day-dependent redirections to an
  // earlier or older prefix, the entity's days, and the redirection pattern.
  uint8_t ResolvePrefixRecord(std::string_view text, std::string_view call,
                              recordstore::DayNumber day, bool redirected);

  uint8_t callCounter() const { return callCounter_; }
  uint8_t recordCounter() const { return recordCounter_; }

private:
  TPrefixRec record() const;
  void store(const TPrefixRec &record);
  void setBufferPrefix(std::string_view prefix);
  bool search(uint16_t keyNr, const std::string &key);
  bool find(uint16_t keyNr, const std::string &key);
  uint8_t redirectTo(const std::string &target, std::string_view call, recordstore::DayNumber day);

  PrefixFile &file_;
  recordstore::DayNumber today_;
  uint8_t callCounter_ = 0;
  uint8_t recordCounter_ = 0;
};

// Finds the entity of the call at the day (0 or less: today, the day number of TodayAtOffset)
// in the open prefix file: kPrefixFound with the entity's record in the file's buffer,
// kPrefixNotFound, or kPrefixNotAtDay. Every failed search ends as not found; redirections that
// loop are cut after the fifth nested lookup.
uint8_t FindPrefixForCall(PrefixFile &prefixFile, std::string_view call,
                          recordstore::DayNumber day);
uint8_t FindPrefixForCall(recordstore::TIFDFile &prefixFile, std::string_view call,
                          recordstore::DayNumber day);

// The lookup in the program's prefix file (the catalogue's QVPREFIX); kPrefixNotFound while it
// is closed.
uint8_t FindPrefixForCall(std::string_view call, recordstore::DayNumber day);

// The prefix record now in the file's buffer.
TPrefixRec CurrentPrefixRecord(PrefixFile &prefixFile);

} // namespace quivel::logbook
