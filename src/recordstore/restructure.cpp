#include "recordstore/restructure.h"

#include "platform/files.h"
#include "recordstore/engine_formats.h"
#include "recordstore/file_checksum.h"
#include "recordstore/seqio.h"
#include "recordstore/varrec.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quivel::recordstore {

std::unique_ptr<uint8_t[]> AllocRecordBuffer(int64_t size) {
  for (;;) {
    auto mem = EngineAllocate(size);
    if (mem)
      return mem;
    if (!BufGiveBackMemory()) {
      SetEngineError(kErrNoMemoryRecordBuffers);
      return nullptr;
    }
  }
}

std::function<void(TRestructureStep)> RestructureStepRoutine;

namespace {

void Step(TRestructureStep step) {
  if (RestructureStepRoutine)
    RestructureStepRoutine(step);
}

// The files one restructure works on.
struct RestructureNames {
  TPairName createName{std::string()}; // the data and index names for the new file
  std::string dataName;                // with .DAT
  std::string saveName;                // with .SAV
  std::string markerName;              // with .RST, beside the data file
  std::string noteName; // with .RPT, beside the data file: the repair note for the user
  std::string dumpName; // with .MSG, beside the data file: the dump of a repair (see DumpFile)
  std::string indexName;
  bool separateSave = false;

  explicit RestructureNames(const TPairName &name) {
    const TFileBlockNames names = FileBlockNames(name);
    createName = TPairName(name.data, name.index, std::string());
    dataName = names.data;
    indexName = names.index;
    separateSave = !names.third.empty();
    saveName = ForceExtension(separateSave ? names.third : name.data, "SAV");
    markerName = ForceExtension(name.data, "RST");
    noteName = ForceExtension(name.data, "RPT");
    dumpName = ForceExtension(name.data, "MSG");
  }
};

// The run marker. A restructure writes it, and forces it to the disk, before the old data
// file becomes the saved copy, and removes it once the saved copy is gone. It names both files,
// identifies the saved copy (its size, header bytes and a checksum of its whole content) and
// names the run by an id of its own, which the run writes into the header record of its new data
// file while that file is unfinished (see RunIdOf). Right after it made that file, and before it
// puts a record in it, the run writes the marker anew with where the saved copy and the new file
// lie (see PlaceOf). When the run begins, the marker also records the dump files that lie beside
// the data file then, by their content, which are not the run's (see DropKilledAttemptsDumps).
// The id and the places are what the versions before judged the data file by; neither travels
// with the content (a folder copied or moved keeps neither place, a short record has no room for
// the id, a file written over in place keeps its place), and this version judges the data file
// beside the copy by what it holds alone (see DataFileIsTheRunsProduct). So a saved copy lying
// beside a data file can be told apart: the leftover of an interrupted run of this restructure,
// beside nothing or beside that run's unfinished product, or a copy beside a data file that holds
// other than what the run writes from it (the finished run's file used since, its copy and marker
// come back from a backup or a sync tool; or the unfinished product changed in place since),
// or another file of that name, even one of the same size and header. The markers of the
// previous versions named no run (and the first named the copy by its size and header alone):
// the data file beside the copy is judged the same way (see LookAtSavedCopy). A version that
// named the run without the places or the dumps reads a marker with them as its own (it passes
// over lines it does not know).
constexpr const char *kMarkerMagic = "QUIVEL RESTRUCTURE 3";
constexpr const char *kPreviousMarkerMagic = "QUIVEL RESTRUCTURE 2";
constexpr const char *kEarlierMarkerMagic = "QUIVEL RESTRUCTURE 1";
constexpr size_t kMarkerHeaderBytes = sizeof(TDataHeader);

struct FileIdentity {
  int64_t size = -1;
  std::string header; // the first bytes, in hex
  std::string sum;    // the checksum of the whole content, in hex
  bool operator==(const FileIdentity &) const = default;
};

struct RunMarker {
  std::string data; // base names of the data file and the saved copy
  std::string save;
  FileIdentity saved;
  std::string run;       // the run's id (see RunIdOf); empty in the previous versions' markers
  std::string copyAt;    // where the saved copy lies (see PlaceOf); empty until the run made its
  std::string productAt; // new data file, and in the markers of the versions before
  std::string dumps;     // the dump files that lay there before the run's first dump ("none", or
                         // where they lie, joined by ","); empty until the run recorded them
  bool earlier = false;  // written by the first version: no checksum
};

std::string BaseName(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Hex(const uint8_t *bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The id of a run: random bytes, in hex in the marker. While the run's new data file is
// unfinished they stand in its header record right after the 21 bytes of the header, which the
// engine writes as zeros when it creates a file and never again, and which every reader of the
// format (the sibling programs and the previous versions too) passes over. The run clears them
// once its saved copy is gone, before its marker goes: a data file that holds the id of a marker
// is that run's unfinished product, and no file that a finished run left holds one. A record too
// short to hold the id beside the header gets none. The versions before judged the data file by
// the id; this one writes it for them (see the marker).
constexpr int64_t kRunIdOffset = sizeof(TDataHeader);
constexpr size_t kRunIdBytes = 8;

std::string NewRunId() {
  std::random_device random;
  uint8_t id[kRunIdBytes] = {};
  while (std::all_of(id, id + kRunIdBytes, [](uint8_t b) { return b == 0; })) {
    for (uint8_t &b : id)
      b = static_cast<uint8_t>(random());
  }
  return Hex(id, kRunIdBytes);
}

// The bytes of a run id in hex; nothing when it is not one.
std::optional<std::vector<uint8_t>> RunIdBytes(const std::string &hex) {
  if (hex.size() != 2 * kRunIdBytes)
    return std::nullopt;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const auto digit = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

// True when a record of that length leaves room for the run id in the header record.
bool RoomForRunId(int32_t recLen) {
  return recLen >= kRunIdOffset + int64_t{kRunIdBytes};
}

// The size of the named data file (found whatever the case of its name) and the bytes where a
// run's id stands in it, read past the engine without a lock; nothing when it cannot be read.
struct RunIdLook {
  int64_t size = -1;
  std::optional<TDataHeader> header; // when the file holds one
  std::vector<uint8_t> id;           // empty when the file is too short to hold one
};
std::optional<RunIdLook> RunIdOf(const std::string &dataName) {
  const int fd = ::open(platform::findExistingName(dataName).c_str(),
                        O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0)
    return std::nullopt;
  RunIdLook look;
  struct stat st {};
  uint8_t head[kRunIdOffset + kRunIdBytes] = {};
  size_t got = 0;
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    platform::readAt(fd, 0, head, sizeof head, &got) == 0;
  ::close(fd);
  if (!read)
    return std::nullopt;
  look.size = st.st_size;
  if (got >= sizeof(TDataHeader)) {
    TDataHeader header{};
    std::memcpy(&header, head, sizeof header);
    look.header = header;
  }
  if (got == sizeof head && look.header && RoomForRunId(look.header->recordLength))
    look.id.assign(head + kRunIdOffset, head + sizeof head);
  return look;
}

// Where a file lies, as the marker names it: its device and inode, and for the saved copy the
// time of the last change of its inode too. The run's saved copy is the old data file renamed,
// and nothing changes its inode afterwards; a copy that came back is a file made anew, whose
// change time is the time it was made even where its inode number is that of the run's copy,
// freed when the finished run removed it. The new data file is named by its inode alone: the
// run writes it. Empty when the file is gone or cannot be looked at. No proof of what a file
// holds: a copy of a folder lies elsewhere, a file written over in place lies where it lay.
std::string PlaceOf(const std::string &name, bool withChangeTime) {
  struct stat st {};
  if (::lstat(platform::findExistingName(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::string();
  std::string place = std::to_string(static_cast<uint64_t>(st.st_dev)) + ":" +
                      std::to_string(static_cast<uint64_t>(st.st_ino));
  if (withChangeTime)
    place += ":" + std::to_string(static_cast<int64_t>(st.st_ctim.tv_sec)) + "." +
             std::to_string(static_cast<int64_t>(st.st_ctim.tv_nsec));
  return place;
}

// True when the data file beside a saved copy is the unfinished product of a repair of that copy
// (see its definition below).
bool DataFileIsTheRunsProduct(const RestructureNames &names, bool variable,
                              const TRunsIndexRebuild *rebuild);

// Writes the run's id into the header record of its new data file (nothing where the record
// leaves no room) and forces it to the disk. False with the engine status set.
bool StampRunId(const std::string &dataName, const std::string &runId, int32_t recLen) {
  const std::optional<std::vector<uint8_t>> id = RunIdBytes(runId);
  if (!id || !RoomForRunId(recLen))
    return true;
  TEngineFile file;
  EngineFileSetName(file, dataName);
  if (!EngineFileOpen(file, false, false))
    return false;
  const bool written =
      EngineFileWrite(file, kRunIdOffset, id->data(), id->size()) && EngineFileFlush(file);
  const TEngineStatus status = SaveEngineStatus();
  EngineFileClose(file);
  if (!written)
    RestoreEngineStatus(status);
  return EngineOk;
}

// Clears the run's id from the header record of the data file, when it stands there, and forces
// the file to the disk: the run is finished, and the file is no unfinished product any more.
// Leaves the engine status as it is.
void ClearRunId(const std::string &dataName, const std::string &runId) {
  const std::optional<RunIdLook> look = RunIdOf(dataName);
  const std::optional<std::vector<uint8_t>> id = RunIdBytes(runId);
  if (!look || !id || look->id != *id)
    return;
  const TEngineStatus status = SaveEngineStatus();
  TEngineFile file;
  EngineFileSetName(file, dataName);
  if (EngineFileOpen(file, false, false)) {
    const uint8_t zeros[kRunIdBytes] = {};
    if (EngineFileWrite(file, kRunIdOffset, zeros, sizeof zeros))
      EngineFileFlush(file);
    EngineFileClose(file);
  }
  RestoreEngineStatus(status);
}

// Size, header and checksum of the named file (found whatever the case of its name), read past
// the engine in one pass, without a lock (its status stays as it is).
std::optional<FileIdentity> IdentityOf(const std::string &name) {
  const int fd =
      ::open(platform::findExistingName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  FileIdentity id;
  TContentHash hash;
  // Left unfilled: every byte looked at was read first, and the identity is taken at every
  // repair, of small files as of large ones.
  constexpr size_t kRun = size_t{1} << 20;
  const auto run = std::make_unique_for_overwrite<uint8_t[]>(kRun);
  int64_t pos = 0;
  bool ok = true;
  for (;;) {
    size_t got = 0;
    if (platform::readAt(fd, pos, run.get(), kRun, &got) != 0) {
      ok = false;
      break;
    }
    if (got == 0)
      break;
    if (pos < int64_t{kMarkerHeaderBytes})
      id.header +=
          Hex(run.get(), std::min<size_t>(got, kMarkerHeaderBytes - static_cast<size_t>(pos)));
    hash.Add(run.get(), got);
    pos += static_cast<int64_t>(got);
  }
  ::close(fd);
  if (!ok)
    return std::nullopt;
  id.size = pos;
  uint8_t sum[8];
  const uint64_t value = hash.Value();
  for (int i = 0; i < 8; ++i)
    sum[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
  id.sum = Hex(sum, sizeof sum);
  return id;
}

std::string MarkerText(const RunMarker &m) {
  std::ostringstream out;
  out << kMarkerMagic << "\n"
      << "data=" << m.data << "\n"
      << "save=" << m.save << "\n"
      << "size=" << m.saved.size << "\n"
      << "header=" << m.saved.header << "\n"
      << "sum=" << m.saved.sum << "\n"
      << "run=" << m.run << "\n";
  if (!m.copyAt.empty() && !m.productAt.empty())
    out << "copy=" << m.copyAt << "\n"
        << "product=" << m.productAt << "\n";
  if (!m.dumps.empty())
    out << "dumps=" << m.dumps << "\n";
  out << "end\n";
  return out.str();
}

// The marker of a text, when it is whole (a marker cut short by a crash while it was written is
// none: the run had not renamed anything yet).
std::optional<RunMarker> ParseMarker(const std::string &text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) ||
      (line != kMarkerMagic && line != kPreviousMarkerMagic && line != kEarlierMarkerMagic))
    return std::nullopt;
  RunMarker m;
  m.earlier = line == kEarlierMarkerMagic;
  const bool current = line == kMarkerMagic;
  bool ended = false;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (line == "end") {
      ended = true;
      break;
    }
    if (key == "data")
      m.data = value;
    else if (key == "save")
      m.save = value;
    else if (key == "size")
      m.saved.size = std::strtoll(value.c_str(), nullptr, 10);
    else if (key == "header")
      m.saved.header = value;
    else if (key == "sum")
      m.saved.sum = value;
    else if (key == "run" && current)
      m.run = value;
    else if (key == "copy" && current)
      m.copyAt = value;
    else if (key == "product" && current)
      m.productAt = value;
    else if (key == "dumps" && current)
      m.dumps = value;
  }
  if (!ended || m.data.empty() || m.save.empty() || m.saved.size < 0 ||
      (m.earlier ? m.saved.header.empty() : m.saved.sum.empty()) ||
      (current && m.run.size() != 2 * kRunIdBytes))
    return std::nullopt;
  return m;
}

// True when a text begins with the first line of a marker that this store wrote (of this
// version or of the previous one): a file of the marker's name that does not is another
// program's or the user's, and is neither read as a marker, taken over, rewritten nor removed.
bool IsOurMarkerText(const std::string &text) {
  const size_t end = text.find('\n');
  if (end == std::string::npos)
    return false;
  const std::string first = text.substr(0, end);
  return first == kMarkerMagic || first == kPreviousMarkerMagic || first == kEarlierMarkerMagic;
}

// The first line of a repair note (see TRepairNote).
constexpr const char *kNoteMagic = "QUIVEL REPAIR NOTE 1";

// True when a text begins with the note's first line: a file of the note's name that does not
// is another program's or the user's (a report "LOG.RPT" beside a logbook "LOG.DAT"), and is
// neither told, replaced nor removed.
bool IsOurNoteText(const std::string &text) {
  const std::string_view magic = kNoteMagic;
  return text.starts_with(magic) && text.size() > magic.size() && text[magic.size()] == '\n';
}

std::string DirectoryOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Takes the exclusive lock of an open file without waiting; the errno of the failure, or 0.
int LockExclusive(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR)
      return errno;
  }
  return 0;
}

bool SameFile(int fd, const std::string &path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// True when `text` is `whole` or the start of it.
bool IsStartOf(std::string_view text, std::string_view whole) {
  return text.size() <= whole.size() && whole.compare(0, text.size(), text) == 0;
}

// True when `text` is a text of lines "key=value" with the keys `keys` in their order, then
// "end", or the start of such a text: every line of it is one of those in its place.
bool FollowsKeyLines(std::string_view text, const std::vector<std::string_view> &keys) {
  for (size_t k = 0;; ++k) {
    if (text.empty())
      return true;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (k == keys.size())
      return end == std::string_view::npos ? IsStartOf(line, "end")
                                           : line == "end" && end + 1 == text.size();
    const std::string head = std::string(keys[k]) + "=";
    if (end == std::string_view::npos)
      return IsStartOf(line, head) || line.compare(0, head.size(), head) == 0;
    if (line.compare(0, head.size(), head) != 0)
      return false;
    text.remove_prefix(end + 1);
  }
}

// True when a text is what the store writes under a marker's or a note's name, or the start of
// it (a file of the store's own temporary name that a kill cut short while it was written),
// judged by the whole text: a file of that name whose first line is the store's and whose other
// lines are not is the user's.
bool IsStoreTextOrItsStart(const std::string &text) {
  const auto after = [&text](const char *magic) -> std::optional<std::string_view> {
    const std::string first = std::string(magic) + "\n";
    if (text.size() < first.size())
      return IsStartOf(text, first) ? std::optional(std::string_view()) : std::nullopt;
    if (text.compare(0, first.size(), first) != 0)
      return std::nullopt;
    return std::string_view(text).substr(first.size());
  };
  if (const auto rest = after(kMarkerMagic)) {
    // The run, then where its files lie and the dumps that lay there when it began, each where
    // the run wrote them.
    const std::vector<std::string_view> head = {"data", "save", "size", "header", "sum", "run"};
    for (const bool places : {false, true}) {
      for (const bool dumps : {false, true}) {
        std::vector<std::string_view> keys = head;
        if (places)
          keys.insert(keys.end(), {"copy", "product"});
        if (dumps)
          keys.push_back("dumps");
        if (FollowsKeyLines(*rest, keys))
          return true;
      }
    }
    return false;
  }
  if (const auto rest = after(kPreviousMarkerMagic))
    return FollowsKeyLines(*rest, {"data", "save", "size", "header", "sum"});
  if (const auto rest = after(kEarlierMarkerMagic))
    return FollowsKeyLines(*rest, {"data", "save", "size", "header"});
  const std::optional<std::string_view> note = after(kNoteMagic);
  if (!note)
    return false;
  // The note: its run, the length of its text, the text, then "end".
  std::string_view rest = *note;
  for (const std::string_view head : {std::string_view("run="), std::string_view("length=")}) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (end == std::string_view::npos)
      return IsStartOf(line, head) || line.compare(0, head.size(), head) == 0;
    if (line.compare(0, head.size(), head) != 0)
      return false;
    if (head == "length=") {
      const std::string_view digits = line.substr(head.size());
      if (digits.empty() || digits.size() > 9 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
      const size_t length = std::stoul(std::string(digits));
      rest.remove_prefix(end + 1);
      return rest.size() <= length || (IsStartOf(rest.substr(length), "\nend\n"));
    }
    rest.remove_prefix(end + 1);
  }
  return false;
}

// A marker or note is written under a temporary name of the store's own beside its final name
// where the file system cannot make a file without a name (O_TMPFILE: NFS and SMB shares, FAT
// and exFAT), and given the final name only once it is whole on the disk. The name is the final
// name, this tag and 16 hex digits: a file of such a name whose content is a marker or a note of
// the store, or the start of one (empty too), is a leftover of a write that a kill ended, and
// goes at the next look once no process holds it.
constexpr const char *kOwnTemporaryTag = ".tmp-quivel-";

std::string BaseNameOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// True when `entry` is a temporary name of the store's own for the final name `base`.
bool IsOwnTemporaryNameOf(const std::string &entry, const std::string &base) {
  const std::string tag = kOwnTemporaryTag;
  const size_t digits = 2 * kRunIdBytes;
  if (entry.size() != base.size() + tag.size() + digits ||
      !EqualsIgnoringAsciiCase(std::string_view(entry).substr(0, base.size()), base) ||
      entry.compare(base.size(), tag.size(), tag) != 0)
    return false;
  return std::all_of(entry.end() - static_cast<std::ptrdiff_t>(digits), entry.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A run marker (or a repair note) held by this process: open and locked (flock, exclusive) from
// the moment it was written or found until it is removed or let go. A run holds its marker from
// writing it to removing it, and every look at a marker takes its lock first, so that no process
// reads, takes over or removes the marker of a run that another process is making. The lock goes
// with the process: a run that was killed holds nothing.
class HeldMarker {
public:
  enum class Look {
    None,    // there is no marker
    Held,    // the marker is held now
    Busy,    // another run holds it, or it cannot be opened: the engine status holds 10140
    Foreign, // the name is the user's: a directory, a link (a dangling one too), another kind
             // of file than a regular one, or a file this user may not read; never the store's
  };

  HeldMarker() = default;
  ~HeldMarker() { Release(); }
  HeldMarker(const HeldMarker &) = delete;
  HeldMarker &operator=(const HeldMarker &) = delete;

  bool held() const { return fd_ >= 0; }

  // Takes the lock of the marker `path` (found whatever the case of its name) when it exists.
  // Leftovers of the store's own temporary names for it go on the way.
  Look Take(const std::string &path) {
    Release();
    // A marker removed or replaced while its lock was being taken is looked for again.
    for (int attempt = 0; attempt < 16; ++attempt) {
      const std::string name = FoundAndTidied(path);
      struct stat st {};
      if (::lstat(name.c_str(), &st) != 0) {
        if (errno == ENOENT)
          return Look::None;
        return Refused(errno, name);
      }
      if (!S_ISREG(st.st_mode))
        return Look::Foreign;
      int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) {
        if (errno == ENOENT)
          continue; // removed meanwhile
        if (errno == EACCES || errno == EPERM || errno == ELOOP || errno == EISDIR)
          return Look::Foreign; // unreadable, or replaced by a link or a folder meanwhile
        return Refused(errno, name);
      }
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Look::Foreign;
      }
      if (const int e = LockExclusive(fd); e != 0) {
        ::close(fd);
        return Refused(e, name);
      }
      if (SameFile(fd, name)) {
        fd_ = fd;
        path_ = name;
        return Look::Held;
      }
      ::close(fd);
    }
    return Refused(EWOULDBLOCK, path);
  }

  // The held marker's text ("" when there is none or it cannot be read).
  std::string Text() const { return fd_ >= 0 ? TextOf(fd_) : std::string(); }

  // Writes `text` as the marker `path` and forces it and its directory entry to the disk: the
  // held marker is written anew; otherwise a new one is made, locked and whole before it has its
  // name, so that nobody finds it unlocked or unfinished: without a name where the file system
  // can, else under a temporary name of the store's own, then linked to its name (which fails
  // where the name is taken). False with the engine status set (10140: with the sharing
  // violation when a marker of another run appeared meanwhile, with access denied when an entry
  // of the user's took the name).
  bool Write(const std::string &path, const std::string &text) {
    if (fd_ >= 0)
      return Rewrite(text);
    const int unnamed = ::open(DirectoryOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (unnamed >= 0) {
      fd_ = unnamed;
      path_ = path;
      int e = LockExclusive(unnamed);
      if (e == 0)
        e = WriteAll(text);
      if (e != 0)
        return Undo(e, false);
      const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        platform::syncDirectoryOf(path);
        return true;
      }
      const int linkError = errno;
      Release();
      if (linkError == EEXIST)
        return Taken(path);
    }
    return WriteUnderOwnName(path, text);
  }

  // Removes the held marker from the disk and lets it go.
  void Remove() {
    if (fd_ < 0)
      return;
    ::unlink(path_.c_str());
    Release();
  }

  // Holds the marker that `other` held (`other` holds none afterwards).
  void TakeOver(HeldMarker &other) {
    Release();
    std::swap(fd_, other.fd_);
    std::swap(path_, other.path_);
  }

  // Lets the marker go, leaving it on the disk.
  void Release() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
    path_.clear();
  }

private:
  static std::string TextOf(int fd) {
    std::string text;
    char buf[512];
    for (int64_t pos = 0;;) {
      size_t got = 0;
      if (platform::readAt(fd, pos, buf, sizeof buf, &got) != 0 || got == 0)
        break;
      text.append(buf, got);
      pos += static_cast<int64_t>(got);
      if (text.size() > 65536)
        break; // no marker of ours is that long
    }
    return text;
  }

  // The name under which `path` lies (found whatever the case of its name), read from the folder
  // in the one pass that also removes the leftovers of the store's own temporary names for it
  // that no process holds.
  static std::string FoundAndTidied(const std::string &path) {
    const std::string dirPath = DirectoryOf(path);
    const std::string base = BaseNameOf(path);
    DIR *dir = ::opendir(dirPath.c_str());
    if (dir == nullptr)
      return path;
    std::vector<std::string> matches;
    std::vector<std::string> leftovers;
    while (const dirent *entry = ::readdir(dir)) {
      const std::string entryName = entry->d_name;
      if (EqualsIgnoringAsciiCase(entryName, base))
        matches.push_back(entryName);
      else if (IsOwnTemporaryNameOf(entryName, base))
        leftovers.push_back(entryName);
    }
    ::closedir(dir);
    const std::string prefix = path.substr(0, path.size() - base.size());
    for (const std::string &leftover : leftovers)
      RemoveLeftover(prefix + leftover);
    if (std::find(matches.begin(), matches.end(), base) != matches.end() || matches.empty())
      return path;
    std::sort(matches.begin(), matches.end());
    return prefix + matches.front();
  }

  // Removes a leftover of a write under the store's own temporary name, when its content is the
  // store's and no process holds it (a write going on holds it from its making).
  static void RemoveLeftover(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
      return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockExclusive(fd) == 0 &&
        SameFile(fd, path) && IsStoreTextOrItsStart(TextOf(fd)))
      ::unlink(path.c_str());
    ::close(fd);
  }

  // The road without O_TMPFILE: made, locked, written and forced under a temporary name of the
  // store's own, then linked to the final name, which fails where it is taken; a file system
  // without hard links (FAT) renames it without replacing instead.
  bool WriteUnderOwnName(const std::string &path, const std::string &text) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      const std::string own = path + kOwnTemporaryTag + NewRunId();
      const int fd = ::open(own.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd < 0) {
        if (errno == EEXIST)
          continue;
        return Failed(errno, path);
      }
      // Another start's look may have taken a file this fresh for a leftover and removed it.
      if (LockExclusive(fd) != 0 || !SameFile(fd, own)) {
        ::close(fd);
        continue;
      }
      fd_ = fd;
      path_ = own;
      if (const int e = WriteAll(text); e != 0)
        return Undo(e, true);
      int linked = ::link(own.c_str(), path.c_str());
      if (linked == 0) {
        ::unlink(own.c_str());
      } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
        linked = ::renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
      }
      if (linked == 0) {
        path_ = path;
        platform::syncDirectoryOf(path);
        return true;
      }
      const int linkError = errno;
      Undo(linkError, true);
      return linkError == EEXIST ? Taken(path) : Failed(linkError, path);
    }
    return Failed(EEXIST, path);
  }

  // Writes the text over the held marker and forces it to the disk; the errno of a failure, or
  // 0 (a write that took less than the text is a full disk). The text goes over the old one from
  // the start in one write, and only then is the file cut to it: a kill does not stop the write
  // of a regular file within a page, so a held file that is written anew (a marker or note is far
  // below a page) holds the old text or the new one, whole from its first line; a new text
  // shorter than the old may be followed by the rest of the old one until the cut, which the
  // parsers do not read past the new text's end.
  int WriteAll(const std::string &text) {
    size_t written = 0;
    for (size_t at = 0; at < text.size(); at += written) {
      const ssize_t n = ::pwrite(fd_, text.data() + at, text.size() - at, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) {
        written = 0;
        continue;
      }
      if (n <= 0)
        return n < 0 ? errno : ENOSPC;
      written = static_cast<size_t>(n);
    }
    if (::ftruncate(fd_, static_cast<off_t>(text.size())) != 0)
      return errno;
    while (::fsync(fd_) != 0) {
      if (errno != EINTR && errno != EINVAL && errno != EROFS)
        return errno;
      if (errno != EINTR)
        break; // nothing to force out where the file system cannot
    }
    return 0;
  }

  // A file written anew that could not be written whole stays (it holds what it held, or the
  // new text): removing it would lose the run or the note it stood for.
  bool Rewrite(const std::string &text) {
    if (const int e = WriteAll(text); e != 0)
      return Undo(e, false);
    platform::syncDirectoryOf(path_);
    return true;
  }

  // A marker that could not be written whole goes again (`named`: it has a name already).
  bool Undo(int err, bool named) {
    if (named)
      ::unlink(path_.c_str());
    const std::string path = path_;
    Release();
    return Failed(err, path);
  }

  // The name a new marker or note was to take is taken: by another start's marker or note (its
  // run is going on, or was), or by an entry of the user's, which is never the store's to judge.
  static bool Taken(const std::string &path) {
    HeldMarker look;
    const TEngineStatus status = SaveEngineStatus();
    const Look found = look.Take(path);
    RestoreEngineStatus(status);
    const std::string text = found == Look::Held ? look.Text() : std::string();
    const bool users = found == Look::Foreign ||
                       (found == Look::Held && !IsOurMarkerText(text) && !IsOurNoteText(text));
    return Failed(users ? EACCES : EEXIST, path);
  }

  static bool Failed(int err, const std::string &path) {
    const int32_t sys = err == EEXIST || err == EWOULDBLOCK
                            ? platform::WinError::kSharingViolation
                            : platform::winErrorFromErrno(err, path);
    RecordOsFailure(OsOp::kOpen, sys);
    SetEngineError(sys == platform::WinError::kDiskFull ? kErrShortWrite : kErrAccessDenied);
    return false;
  }

  Look Refused(int err, const std::string &path) {
    Failed(err, path);
    return Look::Busy;
  }

  int fd_ = -1;
  std::string path_;
};

std::optional<TDataHeader> HeaderOf(const std::string &name) {
  const int fd =
      ::open(platform::findExistingName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  TDataHeader header{};
  size_t got = 0;
  const bool read = platform::readAt(fd, 0, &header, sizeof header, &got) == 0;
  ::close(fd);
  if (!read || got != sizeof header)
    return std::nullopt;
  return header;
}

// What the held marker says of the saved copy and the data file beside it.
enum class TCopyLook {
  None,     // the marker identifies no saved copy (or there is none)
  Ours,     // the copy is the whole old data file of an interrupted run, and the data file beside
            // it (if any) is that run's unfinished product
  Stale,    // the marker of this version identifies the copy, but the data file beside it is not
            // its run's product: the run was finished and the copy and marker came back, or the
            // data file was changed since the run was interrupted
  Undecided // a marker of a previous version identifies the copy, and the data file beside it is
            // not its run's product and may hold more than the copy
};

// What the held marker says of the saved copy and the data file beside it. The marker identifies
// the copy: those of this version and of the previous one by its whole content, the first by its
// size and header alone, which a copy made by other means may share. The data file beside the
// copy is taken for the run's unfinished product only where what it holds proves it (see
// DataFileIsTheRunsProduct), whatever the marker names of where the files lay: a folder copied
// or moved, or a copy whose permissions were changed, keeps the content but not the places, and
// a data file written over in place keeps its place but not the content. Gone, it is taken for
// the product where the marker names the copy by its content.
// marker: when given, receives the parsed marker.
TCopyLook LookAtSavedCopy(const RestructureNames &names, const HeldMarker &held, bool variable,
                          const TRunsIndexRebuild *rebuild, RunMarker *marker = nullptr) {
  if (!held.held())
    return TCopyLook::None;
  const std::optional<RunMarker> m = ParseMarker(held.Text());
  if (!m || m->data != BaseName(names.dataName) || m->save != BaseName(names.saveName))
    return TCopyLook::None;
  if (marker)
    *marker = *m;
  const std::optional<FileIdentity> saved = IdentityOf(names.saveName);
  if (!saved)
    return TCopyLook::None;
  const bool dataFile = platform::fileExists(names.dataName) == 0;
  if (m->earlier) {
    if (saved->size != m->saved.size || saved->header != m->saved.header)
      return TCopyLook::Undecided; // the copy may hold the records, and so may the data file
    return dataFile && DataFileIsTheRunsProduct(names, variable, rebuild) ? TCopyLook::Ours
                                                                          : TCopyLook::Undecided;
  }
  if (*saved != m->saved)
    return TCopyLook::None;
  if (!dataFile || DataFileIsTheRunsProduct(names, variable, rebuild))
    return TCopyLook::Ours;
  // The data file holds what the run does not write from the copy: it was used after a finished
  // run whose copy and marker came back, or it was changed after the kill.
  return m->run.empty() ? TCopyLook::Undecided : TCopyLook::Stale;
}

// The dump files of the name `dumpName` that lie in its folder: the dump itself and the dumps
// kept aside under "-" and a number (see DumpFile), each name found in any case.
std::vector<std::string> DumpFilesOf(const std::string &dumpName) {
  std::vector<std::string> found;
  const std::string dirPath = DirectoryOf(dumpName);
  const std::string base = BaseNameOf(dumpName);
  const std::string stem = base.substr(0, base.size() - 4); // without ".MSG"
  DIR *dir = ::opendir(dirPath.c_str());
  if (dir == nullptr)
    return found;
  const std::string prefix = dumpName.substr(0, dumpName.size() - base.size());
  while (const dirent *entry = ::readdir(dir)) {
    const std::string_view n = entry->d_name;
    const auto numbered = [&] {
      if (n.size() < stem.size() + 8 || n.size() > stem.size() + 9 ||
          !EqualsIgnoringAsciiCase(n.substr(0, stem.size()), stem) || n[stem.size()] != '-' ||
          !EqualsIgnoringAsciiCase(n.substr(n.size() - 4), ".MSG"))
        return false;
      const std::string_view digits = n.substr(stem.size() + 1, n.size() - stem.size() - 5);
      return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (EqualsIgnoringAsciiCase(n, base) || numbered())
      found.push_back(prefix + std::string(n));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

// What a dump file holds, as the marker records the dumps that lay there when the run began: its
// size and the checksum of its bytes ("size/sum"), which travel with the file wherever it is
// copied or moved, and under whatever name a later attempt kept it aside. Empty when it cannot be
// read. The markers of the versions before recorded where each lay ("device:inode").
std::string DumpContentOf(const std::string &file) {
  const std::optional<FileIdentity> id = IdentityOf(file);
  return id ? std::to_string(id->size) + "/" + id->sum : std::string();
}

// Writes the marker of the run `runId` for the file that is (or is about to become) the saved
// copy, forced to the disk, and holds it. recordDumps: the marker records the dump files of the
// data file that lie there now (see TRestructureEnd::DropKilledAttemptsDumps): the marker of a run
// that begins now, before any attempt of it could write a dump. False with the engine status set
// when it failed.
bool WriteMarker(const RestructureNames &names, const std::string &savedFile, HeldMarker &marker,
                 const std::string &runId, bool recordDumps = false) {
  const std::optional<FileIdentity> id = IdentityOf(savedFile);
  if (!id) {
    SetEngineError(kErrRestructureNoSavedCopy);
    return false;
  }
  RunMarker m{BaseName(names.dataName), BaseName(names.saveName), *id, runId, {}, {}, {}};
  if (recordDumps) {
    for (const std::string &file : DumpFilesOf(names.dumpName)) {
      const std::string content = DumpContentOf(file);
      if (!content.empty())
        m.dumps += (m.dumps.empty() ? "" : ",") + content;
    }
    if (m.dumps.empty())
      m.dumps = "none";
  }
  return marker.Write(names.markerName, MarkerText(m));
}

// Writes the held marker of the run anew, forced to the disk, with where its saved copy and its
// new data file, made just now and holding no record yet, lie. False with the engine status set.
bool MarkWhereTheRunsFilesLie(const RestructureNames &names, HeldMarker &marker) {
  std::optional<RunMarker> m = ParseMarker(marker.Text());
  if (!m || m->run.empty()) {
    SetEngineError(kErrRestructureNoSavedCopy);
    return false;
  }
  m->copyAt = PlaceOf(names.saveName, true);
  m->productAt = PlaceOf(names.dataName, false);
  if (m->copyAt.empty() || m->productAt.empty()) {
    SetEngineError(kErrRestructureNoSavedCopy);
    return false;
  }
  return marker.Write(names.markerName, MarkerText(*m));
}

// Removes the held marker of a run whose saved copy is gone: the run's id goes from its data
// file first, so that no file holds it once nothing names the run.
void RemoveSpentMarker(const RestructureNames &names, HeldMarker &marker) {
  if (const std::optional<RunMarker> m = ParseMarker(marker.Text()); m && !m->run.empty())
    ClearRunId(names.dataName, m->run);
  marker.Remove();
}

} // namespace

TRestructureLook RestructureInterrupted(const TPairName &name, bool variable,
                                        const TRunsIndexRebuild &rebuild) {
  const RestructureNames names(name);
  const TEngineStatus status = SaveEngineStatus();
  HeldMarker marker;
  switch (marker.Take(names.markerName)) {
  case HeldMarker::Look::None:
  case HeldMarker::Look::Foreign: // a directory, link or unreadable file of the user's
    return TRestructureLook::None;
  case HeldMarker::Look::Busy:
    return TRestructureLook::Running;
  case HeldMarker::Look::Held:
    break;
  }
  RestoreEngineStatus(status);
  if (!IsOurMarkerText(marker.Text()))
    return TRestructureLook::None; // a file of the user's under the marker's name
  if (platform::fileExists(names.saveName) != 0) {
    // The run ended before it renamed anything, or after it dropped the saved copy: the data
    // file is whole, and the marker says nothing any more.
    RemoveSpentMarker(names, marker);
    return TRestructureLook::None;
  }
  switch (LookAtSavedCopy(names, marker, variable, &rebuild)) {
  case TCopyLook::Ours:
    return TRestructureLook::Interrupted;
  case TCopyLook::Stale:
    return TRestructureLook::Stale;
  case TCopyLook::Undecided:
    return TRestructureLook::Undecided;
  case TCopyLook::None:
    break;
  }
  return TRestructureLook::None;
}

std::string ForeignRepairFile(const TPairName &name) {
  const RestructureNames names(name);
  // An entry that is no regular file (a folder, a link, a dangling one too) or that cannot be
  // read is the user's; so is a file that does not begin with the first line of the store's
  // file of that name.
  const auto foreign = [](const std::string &wanted, bool (*ours)(const std::string &)) {
    const std::string found = platform::findExistingName(wanted);
    struct stat st {};
    if (::lstat(found.c_str(), &st) != 0)
      return std::string();
    if (!S_ISREG(st.st_mode))
      return found;
    std::string text(256, '\0');
    size_t got = 0;
    const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd >= 0) {
      if (platform::readAt(fd, 0, text.data(), text.size(), &got) != 0)
        got = 0;
      ::close(fd);
    }
    text.resize(got);
    return ours(text) ? std::string() : found;
  };
  if (std::string marker = foreign(names.markerName, IsOurMarkerText); !marker.empty())
    return marker;
  return foreign(names.noteName, IsOurNoteText);
}

std::string ExistingSavedCopy(const TPairName &name) {
  const RestructureNames names(name);
  const std::string found = platform::findExistingName(names.saveName);
  return platform::fileExists(found) == 0 ? found : std::string();
}

std::string RepairMarkerOf(const TPairName &name) {
  const RestructureNames names(name);
  const std::string found = platform::findExistingName(names.markerName);
  return platform::fileExists(found) == 0 ? found : std::string();
}

// ---- The repair note ---------------------------------------------------------------------------
//
// The note is a small text file: a first line that says what it is, the run that wrote it (a
// checksum of the run's marker, so that a run finished again after a kill replaces its own
// note), the length of the text and the text as it is told (its lines end in CR), then "end".
// A note without its last line was cut short by a crash while it was written: its run had not
// dropped its saved copy yet, and the next start finishes that run and tells it anew.

namespace {

struct NoteContent {
  std::string run;
  std::string text;
};

std::string NoteText(const NoteContent &n) {
  return std::string(kNoteMagic) + "\nrun=" + n.run + "\nlength=" + std::to_string(n.text.size()) +
         "\n" + n.text + "\nend\n";
}

std::optional<NoteContent> ParseNote(const std::string &note) {
  const std::string head = std::string(kNoteMagic) + "\nrun=";
  if (note.compare(0, head.size(), head) != 0)
    return std::nullopt;
  NoteContent n;
  const size_t runEnd = note.find('\n', head.size());
  if (runEnd == std::string::npos)
    return std::nullopt;
  n.run = note.substr(head.size(), runEnd - head.size());
  const std::string lengthKey = "length=";
  if (note.compare(runEnd + 1, lengthKey.size(), lengthKey) != 0)
    return std::nullopt;
  const size_t lengthEnd = note.find('\n', runEnd + 1);
  if (lengthEnd == std::string::npos)
    return std::nullopt;
  const std::string digits =
      note.substr(runEnd + 1 + lengthKey.size(), lengthEnd - (runEnd + 1 + lengthKey.size()));
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const size_t length = std::stoul(digits);
  const size_t end = lengthEnd + 1 + length;
  if (note.size() < end + 5 || note.compare(end, 5, "\nend\n") != 0)
    return std::nullopt;
  n.text = note.substr(lengthEnd + 1, length);
  return n;
}

// The run of a held marker: a checksum of its text, without the lines that name where the run's
// files lie, which a run finished again after a kill writes anew for its new data file.
std::string RunOf(const HeldMarker &marker) {
  std::string text = marker.Text();
  for (const char *key : {"\ncopy=", "\nproduct=", "\ndumps="}) {
    const size_t at = text.find(key);
    if (at != std::string::npos)
      text.erase(at + 1, text.find('\n', at + 1) - at);
  }
  TContentHash hash;
  hash.Add(text.data(), text.size());
  const uint64_t value = hash.Value();
  uint8_t sum[8];
  for (int i = 0; i < 8; ++i)
    sum[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
  return Hex(sum, sizeof sum);
}

} // namespace

struct TRepairNote::Held {
  HeldMarker file;
};

TRepairNote::TRepairNote() : held_(std::make_unique<Held>()) {}
TRepairNote::~TRepairNote() = default;

std::optional<std::string> TRepairNote::Take(const TPairName &name) {
  const RestructureNames names(name);
  const TEngineStatus status = SaveEngineStatus();
  const HeldMarker::Look look = held_->file.Take(names.noteName);
  RestoreEngineStatus(status);
  if (look != HeldMarker::Look::Held)
    return std::nullopt;
  const std::string text = held_->file.Text();
  if (!IsOurNoteText(text)) {
    held_->file.Release();
    return std::nullopt;
  }
  const std::optional<NoteContent> note = ParseNote(text);
  return note ? note->text : std::string();
}

void TRepairNote::Remove() {
  held_->file.Remove();
}

struct TRestructureEnd::State {
  explicit State(const RestructureNames &n) : names(n) {}
  RestructureNames names;
  HeldMarker marker;
  std::string takenOverRun; // the run of a versions-before marker this run took over (see RunOf)
  TRepairNote note;
  std::string noteText; // the note the last Drop wrote, an earlier run's in front of its own
};

// RestructureFile's hand-over of a finished copy.
struct RestructureEndAccess {
  static void HandOver(TRestructureEnd &end, const RestructureNames &names, HeldMarker &marker,
                       const std::string &takenOverRun) {
    end.Release();
    end.state_ = std::make_unique<TRestructureEnd::State>(names);
    end.state_->marker.TakeOver(marker);
    end.state_->takenOverRun = takenOverRun;
  }
  static void MetAnotherRun(TRestructureEnd &end, bool met = true) { end.anotherRun_ = met; }
};

TRestructureEnd::TRestructureEnd() = default;
TRestructureEnd::~TRestructureEnd() = default;

bool TRestructureEnd::AnotherRunHolds() const {
  return anotherRun_;
}

bool TRestructureEnd::Pending() const {
  return state_ && state_->marker.held();
}

bool TRestructureEnd::Drop(const std::string &notice) {
  if (!Pending())
    return true;
  State &s = *state_;
  if (!notice.empty()) {
    NoteContent note{RunOf(s.marker), notice};
    HeldMarker &file = s.note.held_->file;
    const HeldMarker::Look look = file.Take(s.names.noteName);
    if (look == HeldMarker::Look::Busy) {
      // Another start tells a note of this file just now; the run stays to be finished.
      anotherRun_ = EngineOsError == platform::WinError::kSharingViolation;
      Release();
      return false;
    }
    ResetEngineStatus();
    if (look == HeldMarker::Look::Foreign ||
        (look == HeldMarker::Look::Held && !IsOurNoteText(file.Text()))) {
      // An entry of the user's holds the note's name: it is not written over, and the run
      // stays to be finished once it is out of the way.
      file.Release();
      RecordOsFailure(OsOp::kOpen, platform::WinError::kAccessDenied);
      SetEngineError(kErrAccessDenied);
      Release();
      return false;
    }
    if (look == HeldMarker::Look::Held) {
      const std::string held = file.Text();
      // An earlier run's note that nobody told yet stays in front, to be told with this one;
      // this run's own, left by a kill before its saved copy went, is replaced.
      const std::optional<NoteContent> earlier = ParseNote(held);
      // The two notices are joined by a blank: a line break alone ("\r") reads as no gap
      // where the notice is kept as text.
      if (earlier && earlier->run != note.run && earlier->run != s.takenOverRun &&
          !earlier->text.empty())
        note.text = earlier->text + " " + note.text;
    }
    if (!file.Write(s.names.noteName, NoteText(note))) {
      anotherRun_ = EngineOsError == platform::WinError::kSharingViolation;
      Release();
      return false;
    }
    s.noteText = note.text;
    Step(TRestructureStep::Noted);
  } else {
    // Nothing to tell: a note that this run left before a kill says nothing any more.
    HeldMarker &file = s.note.held_->file;
    const TEngineStatus status = SaveEngineStatus();
    if (file.Take(s.names.noteName) == HeldMarker::Look::Held) {
      const std::string held = file.Text();
      const std::optional<NoteContent> left = ParseNote(held);
      if (IsOurNoteText(held) &&
          (!left || left->run == RunOf(s.marker) || left->run == s.takenOverRun))
        file.Remove();
      file.Release();
    }
    RestoreEngineStatus(status);
  }
  if (!EngineFileDelete(s.names.saveName)) {
    Release();
    return false;
  }
  platform::syncDirectoryOf(s.names.saveName);
  Step(TRestructureStep::SavedCopyDropped);
  RemoveSpentMarker(s.names, s.marker);
  Step(TRestructureStep::Unmarked);
  return true;
}

bool TRestructureEnd::DropKilledAttemptsDumps(const std::string &ownDump,
                                              std::vector<std::string> &removed) {
  removed.clear();
  if (!Pending())
    return false;
  const std::optional<RunMarker> m = ParseMarker(state_->marker.Text());
  if (!m || m->dumps.empty())
    return false;
  std::vector<std::string> before;
  std::istringstream list(m->dumps);
  for (std::string place; std::getline(list, place, ',');)
    before.push_back(place);
  // Read past the engine.
  const std::optional<std::string> own = platform::readWholeFile(ownDump);
  const std::string ownPlace = PlaceOf(ownDump, false);
  if (!own || ownPlace.empty())
    return true;
  // A file that lay there before is known by its content (as many files of one content as lay
  // there), or, in a marker of the versions before, by where it lay; a file that holds the start
  // of this run's dump and that none of those accounts for is a killed attempt's. The user's own
  // files under dump names stay, an empty one too, wherever the folder was copied or moved.
  const auto lay = [&before](const std::string &entry) {
    const auto at = std::find(before.begin(), before.end(), entry);
    if (at == before.end())
      return false;
    before.erase(at);
    return true;
  };
  for (const std::string &file : DumpFilesOf(ownDump)) {
    const std::string place = PlaceOf(file, false);
    if (place.empty() || place == ownPlace)
      continue;
    const std::optional<std::string> bytes = platform::readWholeFile(file);
    if (!bytes || lay(place) || lay(DumpContentOf(file)))
      continue;
    if (IsStartOf(*bytes, *own) && std::remove(file.c_str()) == 0)
      removed.push_back(file);
  }
  return true;
}

const std::string &TRestructureEnd::Note() const {
  static const std::string none;
  return state_ ? state_->noteText : none;
}

void TRestructureEnd::Told() {
  if (state_)
    state_->note.Remove();
  state_.reset();
}

void TRestructureEnd::Release() {
  state_.reset();
}

namespace {

// The state of one run, so that the failure path can undo what the run did.
struct RestructureRun {
  explicit RestructureRun(const TPairName &name) : names(name) {}
  RestructureNames names;
  HeldMarker marker;
  bool resumed = false;
  std::string runId; // the id of the run that the marker names (see RunIdOf)
  // The run of a marker of the versions before that this run took over and wrote anew: the note
  // that run left before a kill is this run's own (see RunOf).
  std::string takenOverRun;
  TFileBlockRec *block = nullptr;
  TEngineFile saved;
  std::unique_ptr<uint8_t[]> oldBuf;
  std::unique_ptr<uint8_t[]> newBuf;

  // Undoes the run after a failure and keeps the failure's status: the new files go, and the
  // old data file comes back from the saved copy (unless this run resumed an earlier one, whose
  // saved copy stays for the next attempt, with its marker).
  void fail() {
    const TEngineStatus status = SaveEngineStatus();
    oldBuf.reset();
    newBuf.reset();
    BufRelease();
    if (saved.handle >= 0)
      EngineFileClose(saved);
    if (block)
      EngineCloseFileBlock(block);
    ResetEngineStatus();
    EngineDeleteFileBlock(names.createName);
    if (!resumed) {
      ResetEngineStatus();
      TEngineFile save;
      EngineFileSetName(save, names.saveName);
      bool restored = EngineFileRename(save, names.dataName);
      if (!restored) {
        ResetEngineStatus();
        restored = EngineFileCopy(names.saveName, names.dataName, true);
      }
      if (restored) {
        platform::syncDirectoryOf(names.dataName);
        marker.Remove();
      }
    }
    marker.Release();
    RestoreEngineStatus(status);
  }
};

// What the old file's chain of deleted records says about its records that read as in use:
// which of them the file cannot tell from deleted ones (see RestructureFile). Gathered in one
// pass over the old file, past the read buffer, before the copy.
class DeletedChainEvidence {
public:
  // False (with the engine status set) when memory or a read failed.
  bool Gather(TEngineFile &file, int32_t recLen, bool variable) {
    const TEngineStatus status = SaveEngineStatus();
    TDataHeader header{};
    const int64_t size = EngineFileSize(file);
    if (size < recLen || !EngineFileRead(file, 0, &header, sizeof header)) {
      RestoreEngineStatus(status); // the copy reports what it finds
      return true;
    }
    // A header written at a flush or a close is up to date; one left in use was written at
    // the last flush, and the records added since took the places its chain still names.
    if (header.inUse != 0 || header.freeCount <= 0)
      return true;
    const int64_t records = size / recLen - 1;
    std::vector<int32_t> first;
    std::vector<int32_t> next;
    if (!ReadLinks(file, recLen, records, variable, first, next))
      return false;
    const auto at = [](int64_t ref) { return static_cast<size_t>(ref); };
    // In a variable-length file the continuation sections of a record that reads as in use
    // (first longint 0) begin with byte 1 and record bytes, which may spell any reference: they
    // are no links. Each gets the reference of the section before it in its record's chain.
    // A deleted record leaves each of its sections naming the one before (see below); a record
    // that reads as in use and whose sections all do so looks like one whose link was lost.
    std::vector<int32_t> before;
    std::vector<int32_t> lookAlikes;
    const int32_t most = variable ? BufMaxVarSections(recLen) : 0;
    if (variable) {
      before.assign(at(records) + 1, 0);
      for (int64_t ref = 1; ref <= records; ++ref) {
        if (first[at(ref)] != 0)
          continue;
        int32_t steps = 0;
        int32_t sections = 0;
        bool backwards = true;
        for (int64_t prev = ref, s = next[at(ref)];
             s >= 1 && s <= records && ++steps < most && before[at(s)] == 0 && first[at(s)] != 0;
             prev = s, s = next[at(s)]) {
          before[at(s)] = static_cast<int32_t>(prev);
          backwards = backwards && first[at(s)] == prev;
          ++sections;
        }
        if (sections > 0 && backwards)
          lookAlikes.push_back(static_cast<int32_t>(ref));
      }
    }
    named_.assign(at(records) + 1, false);
    // The chain from the header's first free, as far as it holds together. A deleted variable-
    // length record leaves its sections on the chain in the order first, second, ..., each
    // naming the one before: a record whose link was lost reads as in use, and the chain reaches
    // it through its own sections. A link to a continuation section of a record in use that does
    // not lead back that way is wrong, and the chain is cut there.
    std::vector<bool> onChain(at(records) + 1, false);
    int64_t deleted = 0;
    bool whole = false;
    for (int64_t ref = header.firstFree;;) {
      if (ref == -1) {
        whole = true;
        break;
      }
      if (ref < 1 || ref > records || onChain[at(ref)])
        break;
      if (first[at(ref)] == 0) {
        named_[at(ref)] = true; // a link names it: it may be a deleted record whose link was lost
        break;
      }
      if (variable && before[at(ref)] != 0 && first[at(ref)] != before[at(ref)])
        break;
      onChain[at(ref)] = true;
      ++deleted;
      ref = first[at(ref)];
    }
    // The deleted records the chain no longer reaches (cut off behind a lost or wrong link):
    // their links name records as well. Continuation sections of records in use are none.
    int64_t cutOff = 0;
    for (int64_t ref = 1; ref <= records; ++ref) {
      const int32_t link = first[at(ref)];
      if (link == 0 || onChain[at(ref)] || (variable && before[at(ref)] != 0))
        continue;
      ++cutOff;
      if (link >= 1 && link <= records && first[at(link)] == 0)
        named_[at(link)] = true;
    }
    // A chain that holds together from the header to its end, with no deleted record beside it,
    // is sound whatever the header counts: no record left it.
    if (whole && cutOff == 0) {
      named_.clear();
      return true;
    }
    deleted += cutOff;
    // A broken chain: a record that looks like a deleted one whose link was lost (see above),
    // with sections the chain does not reach, may be one as much as a record in use; its
    // sections name it. They are counted as deleted for the records no link names, but they do
    // not make a count that would clear what the links name: a record in use may look so.
    int64_t lookAlikeSections = 0;
    for (const int32_t ref : lookAlikes) {
      int32_t steps = 0;
      bool cut = false;
      for (int64_t prev = ref, s = next[at(ref)];
           s >= 1 && s <= records && ++steps < most && before[at(s)] == prev;
           prev = s, s = next[at(s)]) {
        if (!onChain[at(s)]) {
          cut = true;
          ++lookAlikeSections;
        }
      }
      if (cut)
        named_[at(ref)] = true;
    }
    // Every record the header counts reads as deleted: a record in use that a link names is no
    // deleted one (the link is wrong). Fewer: deleted records read as in use, and any of the
    // records in use that a link names may be one; those the header counts beyond them are
    // named by no link.
    if (deleted >= header.freeCount) {
      named_.clear();
      return true;
    }
    const int64_t left = header.freeCount - deleted - lookAlikeSections;
    const auto named = static_cast<int64_t>(std::count(named_.begin(), named_.end(), true));
    unnamed_ = static_cast<int32_t>(std::max<int64_t>(0, left - named));
    return true;
  }

  // True when record ref, read as in use, may have been deleted.
  bool Undecided(int32_t ref) const {
    return ref >= 1 && static_cast<size_t>(ref) < named_.size() && named_[static_cast<size_t>(ref)];
  }

  // How many more records the header counts as deleted than read as deleted or are named by a
  // link, where the chain is broken: records whose link was lost that no link names (the second
  // of two neighbouring ones), which the file cannot point out.
  int32_t Unnamed() const { return unnamed_; }

  // True when it names any record the file cannot tell from a deleted one.
  bool NamesAny() const { return std::find(named_.begin(), named_.end(), true) != named_.end(); }

private:
  // The first longint of every record 1..records and, for variable-length records, the last
  // (a section's link to the next section), read in runs of about 1 MB.
  static bool ReadLinks(TEngineFile &file, int32_t recLen, int64_t records, bool variable,
                        std::vector<int32_t> &first, std::vector<int32_t> &next) {
    const auto length = static_cast<size_t>(recLen);
    // No larger than the file: a small pair is not worth a zeroed megabyte at every repair.
    const size_t perRun = static_cast<size_t>(
        std::clamp<int64_t>(int64_t((size_t{1} << 20) / length), 1, std::max<int64_t>(records, 1)));
    std::unique_ptr<uint8_t[]> run = AllocRecordBuffer(int64_t(perRun * length));
    if (!run)
      return false;
    first.assign(static_cast<size_t>(records) + 1, 0);
    if (variable)
      next.assign(static_cast<size_t>(records) + 1, 0);
    for (int64_t ref = 1; ref <= records;) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(int64_t(perRun), records - ref + 1));
      if (!EngineFileRead(file, ref * recLen, run.get(), n * length))
        return false;
      for (size_t i = 0; i < n; ++i) {
        const uint8_t *at = run.get() + i * length;
        std::memcpy(&first[static_cast<size_t>(ref) + i], at, sizeof(int32_t));
        if (variable)
          std::memcpy(&next[static_cast<size_t>(ref) + i], at + length - sizeof(int32_t),
                      sizeof(int32_t));
      }
      ref += static_cast<int64_t>(n);
    }
    return true;
  }

  std::vector<bool> named_; // records read as in use that the file cannot tell from deleted ones
  int32_t unnamed_ = 0;     // deleted records that read as in use by the header's count, unnamed
};

// The record slots of a data file held, one by one from its first record on, against the slots
// that a run writes there, read past the engine in runs of about 1 MB.
class SlotsHeldAgainst {
public:
  // counted: how many records the data file's header counts as written. The run writes its
  // header (with the count) only once the records it counts are on the disk: a slot it counts
  // that holds zero bytes was not left unwritten by the run.
  SlotsHeldAgainst(int fd, int32_t recLen, int64_t size, int64_t counted = 0)
      : fd_(fd), length_(static_cast<size_t>(recLen)), size_(size), counted_(counted),
        runSlots_(std::max<size_t>(1, (size_t{1} << 20) / length_)),
        run_(std::make_unique_for_overwrite<uint8_t[]>(runSlots_ * length_)) {}

  // A slot that holds the record the run writes there with other first four bytes, as a
  // deletion leaves it: whether the run's index rebuild deleted it so is for the caller to judge.
  struct Deleted {
    int64_t ref = 0;
    int32_t link = 0;
  };

  // The reference the next slot the run writes gets.
  int64_t next() const { return next_; }
  // True once the file ends before the next slot: the run had written no further.
  bool past() const { return next_ * static_cast<int64_t>(length_) >= size_; }
  bool failed() const { return failed_; }
  // The slots held so far that hold their record as deleted, in their order.
  const std::vector<Deleted> &deleted() const { return deleted_; }
  // True once a slot held nothing yet: the run had not written it, nor any slot after it.
  bool unwritten() const { return unwritten_; }

  // True when the file's next slot holds what the run writes there (`written`, the record
  // length's bytes), or nothing yet (zero bytes, where the run had not written it before the
  // kill: only in the one tail that follows what it wrote and that the header does not count),
  // or that record with other first four bytes (a link of the chain of deleted records), which
  // is kept in deleted(). A slot cut short by the file's end is held against as many bytes.
  bool Next(const uint8_t *written) {
    const int64_t ref = next_++;
    const uint8_t *slot = nullptr;
    size_t n = 0;
    if (!Slot(ref, slot, n))
      return n == 0 && !failed_;
    if (std::all_of(slot, slot + n, [](uint8_t x) { return x == 0; })) {
      unwritten_ = true;
      return ref > counted_;
    }
    if (unwritten_)
      return false; // written after a slot the run had not written
    if (std::equal(slot, slot + n, written))
      return true;
    int32_t link = 0;
    if (n < sizeof link)
      return false;
    std::memcpy(&link, slot, sizeof link);
    if (link == 0 || !std::equal(slot + sizeof link, slot + n, written + sizeof link))
      return false;
    deleted_.push_back({ref, link});
    return true;
  }

  // True when the file holds nothing but zero bytes after the slots the run writes, in slots
  // the header does not count.
  bool Rest() {
    for (;; ++next_) {
      const uint8_t *slot = nullptr;
      size_t n = 0;
      if (!Slot(next_, slot, n))
        return !failed_;
      if (next_ <= counted_ || !std::all_of(slot, slot + n, [](uint8_t x) { return x == 0; }))
        return false;
    }
  }

private:
  // The bytes of slot `ref` (fewer than a record length where the file ends in it); false where
  // the file ends before it, or cannot be read (failed).
  bool Slot(int64_t ref, const uint8_t *&slot, size_t &n) {
    const auto length = static_cast<int64_t>(length_);
    if (ref * length >= size_)
      return false;
    if (ref < first_ || static_cast<size_t>(ref - first_) * length_ >= held_) {
      size_t got = 0;
      if (platform::readAt(fd_, ref * length, run_.get(), runSlots_ * length_, &got) != 0) {
        failed_ = true;
        return false;
      }
      first_ = ref;
      held_ = got;
    }
    const size_t at = static_cast<size_t>(ref - first_) * length_;
    if (at >= held_)
      return false;
    slot = run_.get() + at;
    n = std::min(length_, held_ - at);
    return true;
  }

  int fd_;
  size_t length_;
  int64_t size_;
  int64_t counted_;
  size_t runSlots_;
  std::unique_ptr<uint8_t[]> run_;
  int64_t first_ = 0; // the first slot held in run_
  size_t held_ = 0;   // bytes held in run_
  int64_t next_ = 1;
  bool failed_ = false;
  bool unwritten_ = false;
  std::vector<Deleted> deleted_;
};

// The keys that the run's index rebuild gives one record the run writes: those of the keys
// without duplicates (empty for the others), and the key number at which the rebuild stops at
// this record (the key builder fails, or the key is longer than its index takes), else 0.
struct RebuildKeysOf {
  std::vector<std::string> keys;
  int32_t stopsAt = 0;
};

RebuildKeysOf RebuildKeys(const TRunsIndexRebuild &rebuild, const uint8_t *record, uint32_t n,
                          int32_t recLen, std::vector<uint8_t> &buffer) {
  RebuildKeysOf out;
  // The rebuild hands the key builder a buffer of at least the record length, zero bytes after
  // the record.
  buffer.assign(std::max<size_t>(n, static_cast<size_t>(recLen)), 0);
  std::memcpy(buffer.data(), record, n);
  out.keys.resize(static_cast<size_t>(rebuild.keyCount));
  for (int32_t i = 1; i <= rebuild.keyCount; ++i) {
    std::string key;
    ResetEngineStatus();
    rebuild.keyBuilder(buffer.data(), i, key);
    if (key.size() > size_t(kMaxKeyLength))
      key.resize(kMaxKeyLength);
    const TKeyDescriptor &d = rebuild.keys[static_cast<size_t>(i - 1)];
    if (!EngineOk || key.size() > d.keyLength) {
      out.stopsAt = i;
      break;
    }
    if (d.duplicates == 0)
      out.keys[static_cast<size_t>(i - 1)] = std::move(key);
  }
  ResetEngineStatus();
  return out;
}

// The records (by their place in the run's order) that the run's index rebuild deletes, in the
// order it deletes them: key by key, a record whose key an earlier record not deleted holds in a
// key without duplicates; the passes of the following keys skip it. The rebuild stops at the
// first record whose key it cannot build or take.
std::vector<size_t> RecordsTheRebuildDeletes(const TRunsIndexRebuild &rebuild,
                                             const std::vector<RebuildKeysOf> &records) {
  std::vector<size_t> order;
  std::vector<bool> gone(records.size(), false);
  for (int32_t i = 1; i <= rebuild.keyCount; ++i) {
    const bool duplicates = rebuild.keys[static_cast<size_t>(i - 1)].duplicates != 0;
    std::unordered_set<std::string> held;
    for (size_t r = 0; r < records.size(); ++r) {
      if (gone[r])
        continue;
      if (records[r].stopsAt == i)
        return order;
      if (!duplicates && !held.insert(records[r].keys[static_cast<size_t>(i - 1)]).second) {
        gone[r] = true;
        order.push_back(r);
      }
    }
  }
  return order;
}

// Holds the data file's slots against what a repair writes from the saved copy: the copy's
// records in use (the first section of each, for variable-length records, with its chain), read
// as the run reads them, those of nothing but zero bytes left out; the records that the copy
// cannot tell from deleted ones after all the others where `undecidedLast` (see RestructureFile);
// each written as the run writes it, variable-length ones as their sections. True when every
// slot of the data file holds what the run writes there or nothing yet (see SlotsHeldAgainst),
// and nothing follows; a slot that holds its record as deleted only where the run's index
// rebuild deletes that record, with the link the rebuild gives it (and so only in a file that
// holds every record the run writes). `counted` is the count of records in the data file's
// header; `named` receives whether the copy named records the run writes last.
bool HoldsWhatTheRunWrites(const RestructureNames &names, int fd, int32_t recLen, int64_t size,
                           int64_t counted, bool variable, bool undecidedLast,
                           const TRunsIndexRebuild *rebuild, bool &named) {
  named = false;
  TEngineFile copy;
  EngineFileSetName(copy, names.saveName);
  if (!EngineFileOpen(copy, true, true))
    return false;
  DeletedChainEvidence evidence;
  bool ok = !undecidedLast || evidence.Gather(copy, recLen, variable);
  named = ok && evidence.NamesAny();
  SlotsHeldAgainst slots(fd, recLen, size, counted);
  // Where each record the run writes lies (its first slot and how many), in the run's order, and
  // the keys its index rebuild gives it.
  struct Placed {
    int64_t first = 0;
    int64_t count = 0;
  };
  std::vector<Placed> placed;
  std::vector<RebuildKeysOf> keys;
  const bool keyed = rebuild != nullptr && rebuild->keyCount > 0 && rebuild->keyBuilder;
  std::vector<uint8_t> keyBuffer;
  bool cutShort = false; // the file ends before a record the run writes
  std::vector<uint8_t> section(static_cast<size_t>(recLen));
  const auto writeSlots = [&](const uint8_t *record, uint32_t n) {
    if (!variable)
      return slots.Next(record);
    // As BufWriteVarRecord writes it: consecutive sections, each naming the one after it.
    uint32_t done = 0;
    for (bool firstSection = true; firstSection || done < n; firstSection = false) {
      const uint32_t offset = firstSection ? 0 : 1;
      const uint32_t room = uint32_t(recLen - 6) - offset;
      const auto count = uint16_t(std::min<uint32_t>(room, n - done));
      std::fill(section.begin(), section.end(), uint8_t{0});
      section[0] = uint8_t(offset);
      std::memcpy(section.data() + offset, record + done, count);
      done += count;
      const auto link = int32_t(done < n ? slots.next() + 1 : 0);
      std::memcpy(section.data() + recLen - 6, &count, sizeof count);
      std::memcpy(section.data() + recLen - 4, &link, sizeof link);
      if (!slots.Next(section.data()))
        return false;
    }
    return true;
  };
  const auto write = [&](const uint8_t *record, uint32_t n) {
    if (slots.past()) {
      cutShort = true;
      return true;
    }
    const int64_t first = slots.next();
    if (!writeSlots(record, n))
      return false;
    placed.push_back({first, slots.next() - first});
    if (keyed)
      keys.push_back(RebuildKeys(*rebuild, record, n, recLen, keyBuffer));
    return true;
  };
  const auto kept = [](const uint8_t *record, uint32_t n) {
    int32_t link = 0;
    std::memcpy(&link, record, sizeof link);
    return link == 0 && !std::all_of(record, record + n, [](uint8_t b) { return b == 0; });
  };
  std::vector<std::string> last;
  const bool buffered = ok;
  if (buffered)
    BufSetup(recLen, nullptr);
  std::vector<uint8_t> record(static_cast<size_t>(recLen));
  for (int32_t ref = 0; ok && !cutShort;) {
    ResetEngineStatus();
    uint32_t n = uint32_t(recLen);
    if (!variable) {
      ++ref;
      BufRead(copy, int64_t(ref) * recLen, record.data(), n);
      if (!EngineOk) {
        ok = EngineError == kErrShortRead;
        break;
      }
    } else {
      const TSeqRead r = BufReadVarRecord(copy, ref, record.data(), uint32_t(record.size()), n);
      if (r == TSeqRead::End)
        break;
      if (r == TSeqRead::Bad) {
        ok = EngineError == kErrVarChainInvalid || EngineError == kErrShortRead;
        continue; // as the run skips it
      }
      if (r == TSeqRead::TooLarge) {
        record.resize(n);
        --ref;
        continue;
      }
    }
    if (!kept(record.data(), n))
      continue;
    if (undecidedLast && evidence.Undecided(ref))
      last.emplace_back(reinterpret_cast<const char *>(record.data()), n);
    else
      ok = write(record.data(), n);
  }
  if (buffered)
    BufRelease();
  for (size_t i = 0; ok && !cutShort && i < last.size(); ++i)
    ok = write(reinterpret_cast<const uint8_t *>(last[i].data()), uint32_t(last[i].size()));
  EngineFileClose(copy);
  const int64_t end = slots.next(); // the slot after the last one the run writes
  if (!ok || slots.failed() || !slots.Rest())
    return false;
  if (slots.deleted().empty())
    return true;
  // The rebuild runs over the whole new file, once the copy is complete.
  if (cutShort || end * int64_t{recLen} > size || slots.unwritten() || !keyed)
    return false;
  // Each deletion puts the record's slots (a variable-length record's sections in their order)
  // at the head of the chain of deleted records, which is empty in the run's new file.
  std::unordered_map<int64_t, int32_t> linkOf;
  int64_t head = -1;
  for (const size_t r : RecordsTheRebuildDeletes(*rebuild, keys)) {
    for (int64_t at = placed[r].first; at < placed[r].first + placed[r].count; ++at) {
      linkOf[at] = static_cast<int32_t>(head);
      head = at;
    }
  }
  return std::all_of(slots.deleted().begin(), slots.deleted().end(),
                     [&linkOf](const SlotsHeldAgainst::Deleted &d) {
                       const auto it = linkOf.find(d.ref);
                       return it != linkOf.end() && it->second == d.link;
                     });
}

// True when the data file beside the saved copy holds what a repair of the copy writes, up to
// where it stopped, and nothing else: then dropping it and copying again from the copy loses
// nothing. Judged by the content alone, whatever the file's name, place or times: the copy of a
// folder, a move to another file system or a changed permission keep the content of the run's
// files but not where they lie, and a data file written over in place (a backup copied back,
// records added by another program of the format) keeps its place but not the content. What the
// run itself adds stands beside the copy's records: the header it writes (the keys of its index
// rebuild, its counts, its id), the deleted marks of that rebuild (`rebuild`: on the records it
// refuses, with the links it gives them) and zero bytes it had not yet written (one tail after
// what it wrote). A record deleted or zero-filled otherwise was changed after the run: by the
// store (deleting is ordinary, and a copy and marker that came back lie beside the file used
// since) or by another program of the format. A file too short to hold a header, or of zero
// bytes alone, holds no record. The marker names no conversion: this is a repair's, which keeps
// the record length and writes every record in use as it stands.
bool DataFileIsTheRunsProduct(const RestructureNames &names, bool variable,
                              const TRunsIndexRebuild *rebuild) {
  const std::optional<TDataHeader> copyHeader = HeaderOf(names.saveName);
  if (!copyHeader || copyHeader->recordLength < kMinRecordLength ||
      copyHeader->recordLength > (variable ? kMaxVarRecLen : kMaxFixedRecLen))
    return false;
  const int32_t recLen = copyHeader->recordLength;
  const int fd = ::open(platform::findExistingName(names.dataName).c_str(),
                        O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0)
    return false;
  struct stat st {};
  TDataHeader header{};
  size_t got = 0;
  bool product = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      platform::readAt(fd, 0, &header, sizeof header, &got) == 0) {
    if (got < sizeof header) {
      product = true;
    } else if (header.recordLength != recLen) {
      // Made up to its header record's room before its header was written: zero bytes alone.
      SlotsHeldAgainst slots(fd, 1, st.st_size);
      product =
          slots.Rest() && std::all_of(reinterpret_cast<const uint8_t *>(&header),
                                      reinterpret_cast<const uint8_t *>(&header) + sizeof header,
                                      [](uint8_t b) { return b == 0; });
    } else {
      const TEngineStatus status = SaveEngineStatus();
      bool named = false;
      product = HoldsWhatTheRunWrites(names, fd, recLen, st.st_size, header.allocated, variable,
                                      true, rebuild, named);
      // The versions before wrote every record in its order, and so does a run not asked for
      // the records it cannot decide.
      if (!product && named)
        product = HoldsWhatTheRunWrites(names, fd, recLen, st.st_size, header.allocated, variable,
                                        false, rebuild, named);
      RestoreEngineStatus(status);
    }
  }
  ::close(fd);
  return product;
}

} // namespace

void RestructureFile(const TPairName &name, int32_t newRecLen, int32_t oldRecLen, intptr_t user,
                     const TRecordHook &hook, const TConvertFunc &convert, int32_t lengthAllowance,
                     bool variable, std::vector<TUndecidedRecord> *undecided, int32_t *unnamed,
                     TRestructureEnd *end, const TRunsIndexRebuild *rebuild) {
  ResetEngineStatus();
  if (undecided)
    undecided->clear();
  if (unnamed)
    *unnamed = 0;
  if (end) {
    end->Release();
    RestructureEndAccess::MetAnotherRun(*end, false);
  }
  const int32_t limit = variable ? kMaxVarRecLen : kMaxFixedRecLen;
  if (newRecLen > limit || oldRecLen > limit) {
    SetEngineError(kErrRecordLengthAboveLimit);
    return;
  }
  if (newRecLen < kMinRecordLength || oldRecLen < kMinRecordLength) {
    SetEngineError(kErrRecordLengthTooSmall);
    return;
  }

  RestructureRun run(name);
  const RestructureNames &names = run.names;
  // A marker that another run holds, met at the look or when this run writes its own: that
  // run's files are not this run's to judge (10140), and the caller is told whose they are.
  const auto heldByAnotherRun = [end] {
    if (end && EngineOsError == platform::WinError::kSharingViolation)
      RestructureEndAccess::MetAnotherRun(*end);
  };

  // The files are looked at under the marker's lock: a run of another process that is going on
  // holds it, and its files are not this run's to judge.
  const HeldMarker::Look look = run.marker.Take(names.markerName);
  if (look == HeldMarker::Look::Busy)
    return heldByAnotherRun();
  if (look == HeldMarker::Look::Foreign ||
      (run.marker.held() && !IsOurMarkerText(run.marker.Text()))) {
    // An entry of the user's holds the marker's name: this run could neither mark itself nor
    // leave that entry as it is, and changes nothing.
    run.marker.Release();
    RecordOsFailure(OsOp::kOpen, platform::WinError::kAccessDenied);
    SetEngineError(kErrAccessDenied);
    return;
  }
  ResetEngineStatus();

  // Both files exist: either an interrupted run of this restructure whose marker identifies the
  // saved copy (its new data file is unfinished and is dropped; the copy runs again from the
  // whole saved copy), or a saved copy of unknown origin, and then neither may be touched.
  const bool saveExists = EngineFileExists(names.saveName);
  bool dataExists = EngineFileExists(names.dataName);
  ResetEngineStatus();
  RunMarker found;
  const bool ours = saveExists && LookAtSavedCopy(names, run.marker, variable, rebuild, &found) ==
                                      TCopyLook::Ours;
  if (ours && found.run.empty()) {
    // A previous version's run is taken over while its data file is no more than that run's
    // unfinished product, which is all that tells its copy from another file. This run's own
    // steps change the data file (dropped, then written anew with keys while the copy is there):
    // before any of them the marker names the copy by its whole content and names this run, so
    // that a kill at any later step is finished as this version's own run. The unfinished product
    // holds the run's id before the marker names it.
    run.runId = NewRunId();
    run.takenOverRun = RunOf(run.marker);
    if (dataExists && !StampRunId(names.dataName, run.runId, newRecLen))
      return;
    if (!WriteMarker(names, names.saveName, run.marker, run.runId))
      return;
    Step(TRestructureStep::Marked);
  } else if (ours) {
    run.runId = found.run;
  }
  if (saveExists && dataExists) {
    if (!ours) {
      SetEngineError(kErrSavedCopyExists);
      return;
    }
    EngineDeleteFileBlock(names.createName);
    if (!EngineOk)
      return;
    dataExists = false;
  } else if (!saveExists) {
    RemoveSpentMarker(names, run.marker); // left by a run that ended before its rename or after
  }

  if (variable && !EngineEnsureSectionBuffer(uint32_t(std::max(newRecLen, oldRecLen)))) {
    SetEngineError(kErrNoMemoryRecordBuffers);
    return;
  }

  // Save the old data file, marked first, so that a crash from here on is finished by the next
  // run instead of leaving two files that no run may touch.
  if (dataExists) {
    run.runId = NewRunId();
    if (!WriteMarker(names, names.dataName, run.marker, run.runId, true))
      return heldByAnotherRun();
    Step(TRestructureStep::Marked);
  }
  {
    TEngineFile data;
    EngineFileSetName(data, names.dataName);
    if (!EngineFileRename(data, names.saveName)) {
      const int32_t code = EngineError;
      if (code == kErrAccessDenied) {
        if (dataExists)
          run.marker.Remove();
        SetEngineError(kErrRestructureRenameDenied);
        return;
      }
      if (EngineFileExists(names.saveName)) {
        run.resumed = true;
      } else if (names.separateSave) {
        ResetEngineStatus();
        EngineFileDelete(names.indexName);
        ResetEngineStatus();
        if (!EngineFileCopy(names.dataName, names.saveName, true)) {
          if (platform::fileExists(names.saveName) != 0)
            run.marker.Remove();
          return;
        }
      } else {
        run.marker.Remove();
        SetEngineError(kErrRestructureNoSavedCopy);
        return;
      }
      ResetEngineStatus();
    }
    platform::syncDirectoryOf(names.saveName);
  }
  // A resumed run of a saved copy without a marker (left by a crash before runs were marked):
  // marked now, before the new data file exists.
  if (run.resumed && !ours) {
    run.runId = NewRunId();
    if (!WriteMarker(names, names.saveName, run.marker, run.runId))
      return heldByAnotherRun();
  }
  Step(TRestructureStep::Saved);

  // The new, empty data file without keys (this also removes the old index and journal), with
  // the run's id in its header record until the run is finished.
  EngineCreateFileBlock(names.createName, newRecLen, 0, TKeyDescriptors{});
  if (!EngineOk)
    return run.fail();
  if (!MarkWhereTheRunsFilesLie(names, run.marker))
    return run.fail();
  if (!StampRunId(names.dataName, run.runId, newRecLen))
    return run.fail();
  Step(TRestructureStep::Made);
  EngineOpenFileBlock(run.block, names.createName, false, false, false, false);
  if (!EngineOk)
    return run.fail();

  BufSetup(oldRecLen, run.block);
  int64_t oldSize = oldRecLen;
  int64_t newSize = variable ? (lengthAllowance < 0 ? -int64_t(lengthAllowance)
                                                    : oldRecLen + int64_t(lengthAllowance))
                             : std::max(newRecLen, oldRecLen); // room for a copy of the old record
  newSize = std::max<int64_t>(newSize, 1);
  run.oldBuf = AllocRecordBuffer(oldSize);
  if (run.oldBuf)
    run.newBuf = AllocRecordBuffer(newSize);
  if (!run.oldBuf || !run.newBuf)
    return run.fail();

  EngineFileSetName(run.saved, names.saveName);
  if (!EngineFileOpen(run.saved, false, false))
    return run.fail();
  DeletedChainEvidence evidence;
  if (undecided && !evidence.Gather(run.saved, oldRecLen, variable))
    return run.fail();
  // The kept records that the old file cannot tell from deleted ones, written last.
  std::vector<TUndecidedRecord> last;

  int32_t read = 0;
  int32_t written = 0;
  int32_t ref = 0;
  for (;;) {
    ResetEngineStatus();
    int32_t length = oldRecLen;
    if (!variable) {
      ++ref;
      BufRead(run.saved, int64_t(ref) * oldRecLen, run.oldBuf.get(), uint32_t(oldRecLen));
      if (!EngineOk) {
        if (EngineError == kErrShortRead)
          break;
        return run.fail();
      }
    } else {
      uint32_t got = 0;
      const TSeqRead r = BufReadVarRecord(run.saved, ref, run.oldBuf.get(), uint32_t(oldSize), got);
      if (r == TSeqRead::End)
        break;
      if (r == TSeqRead::Bad) {
        if (EngineError == kErrVarChainInvalid || EngineError == kErrShortRead)
          continue; // a broken chain is skipped; its sections are dropped
        return run.fail();
      }
      if (r == TSeqRead::TooLarge) {
        oldSize = got;
        run.oldBuf = AllocRecordBuffer(oldSize);
        if (!run.oldBuf)
          return run.fail();
        --ref; // read the same record again
        continue;
      }
      length = int32_t(got);
      const int64_t want =
          lengthAllowance < 0 ? -int64_t(lengthAllowance) : length + int64_t(lengthAllowance);
      if (want > newSize) {
        newSize = want;
        run.newBuf = AllocRecordBuffer(newSize);
        if (!run.newBuf)
          return run.fail();
      }
    }

    ++read;
    if (hook)
      hook(run.oldBuf.get(), length, kHookAfterRead, user);
    std::memset(run.newBuf.get(), 0, size_t(newSize));
    const int32_t readLength = length;
    ResetEngineStatus();
    const bool keep = convert(run.oldBuf.get(), run.newBuf.get(), length);
    if (!variable)
      length = newRecLen;
    // A conversion that fails, or that claims a length its buffer cannot hold, stops the run.
    if (!EngineOk || (variable && keep && (length < 1 || length > newSize))) {
      SetEngineError(kErrConversionFailed);
      return run.fail();
    }
    if (keep && evidence.Undecided(ref)) {
      last.push_back(
          {ref, 0, std::string(reinterpret_cast<const char *>(run.newBuf.get()), size_t(length))});
    } else if (keep) {
      if (hook)
        hook(run.newBuf.get(), length, kHookBeforeWrite, user);
      ResetEngineStatus();
      if (variable)
        BufWriteVarRecord(run.block, run.newBuf.get(), uint32_t(length));
      else
        BufAppend(run.block, run.newBuf.get());
      if (!EngineOk)
        return run.fail();
      ++written;
    }
    if (EngineProgressRoutine) {
      ResetEngineStatus();
      EngineProgressRoutine(0, read, written, readLength, run.oldBuf.get());
      if (!EngineOk) {
        SetEngineError(kErrStoppedByProgress);
        return run.fail();
      }
    }
  }
  for (TUndecidedRecord &r : last) {
    auto *bytes = reinterpret_cast<uint8_t *>(r.bytes.data());
    const auto length = int32_t(r.bytes.size());
    if (hook)
      hook(bytes, length, kHookBeforeWrite, user);
    ResetEngineStatus();
    r.newRef = BufNextRecordNumber(run.block);
    if (variable)
      BufWriteVarRecord(run.block, bytes, uint32_t(length));
    else
      BufAppend(run.block, bytes);
    if (!EngineOk)
      return run.fail();
    ++written;
  }

  // Finish: write out the new file and force it to the disk, then drop the saved copy and,
  // once that is on the disk, the marker.
  ResetEngineStatus();
  run.oldBuf.reset();
  run.newBuf.reset();
  BufRelease();
  if (!EngineOk)
    return run.fail();
  EngineFlushFileBlock(run.block);
  if (!EngineOk)
    return run.fail();
  EngineCloseFileBlock(run.block);
  if (!EngineOk)
    return run.fail();
  if (!EngineFileClose(run.saved))
    return run.fail();
  Step(TRestructureStep::Copied);
  if (unnamed)
    *unnamed = evidence.Unnamed();
  if (end) {
    // The caller finishes its work on the new file before the saved copy goes.
    RestructureEndAccess::HandOver(*end, names, run.marker, run.takenOverRun);
    if (undecided)
      *undecided = std::move(last);
    return;
  }
  if (!EngineFileDelete(names.saveName))
    return;
  platform::syncDirectoryOf(names.saveName);
  Step(TRestructureStep::SavedCopyDropped);
  RemoveSpentMarker(names, run.marker);
  if (undecided)
    *undecided = std::move(last);
}

} // namespace quivel::recordstore
