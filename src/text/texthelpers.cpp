/*
 * Converts between fixed-width record fields, code-page text, German-style numbers and strings,
 * and wraps file access for names that may come from Windows. The file functions look a name up
 * exactly first and then without regard to case in its directory, so a file copied with other
 * capitals is still found. BinaryFile holds one descriptor, with -1 for closed; opening, closing
 * and destruction all go through CloseFileQuiet, so a descriptor is released once. Failures are
 * reported as false, 0 or an empty string, not by exceptions of these functions' own.
 */
#include "text/texthelpers.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/shortstring.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace quivel::text {

using platform::shortStr;

namespace {

// The cast matters where char is signed: a letter such as 0xE4 would otherwise be negative and
// count as blank. NUL, tab, line ends and the space qualify, 0xA0 does not.
bool isBlankOrControl(char c) {
  return static_cast<uint8_t>(c) <= 0x20;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// 10^n for the lengths a short string can have.
double powerOfTen(std::size_t n) {
  return std::pow(10.0, static_cast<double>(n));
}

} // namespace

// --- Fixed fields -------------------------------------------------------------------------

std::string CopyFixedToStr(const void *field, uint8_t n) {
  // NULs turn into spaces before trimming, so one inside the field survives as a space: "AB\0C\0"
  // gives "AB C". The field must have n readable bytes.
  std::string raw(static_cast<const char *>(field), n);
  std::replace(raw.begin(), raw.end(), '\0', ' ');
  return TrimControls(raw);
}

std::string CopyBytesToStr(const void *bytes, uint8_t n) {
  // Unlike CopyFixedToStr this keeps all n bytes, NULs and blanks included.
  return std::string(static_cast<const char *>(bytes), n);
}

// Fills exactly n bytes: longer text is cut, shorter text is padded with spaces, and no
// terminating NUL is written. The memcpy is skipped for empty text, whose data pointer may be
// null.
void CopyStrToFixed(void *field, uint8_t n, std::string_view s) {
  auto *out = static_cast<char *>(field);
  const std::size_t k = std::min<std::size_t>(s.size(), n);
  if (k > 0)
    std::memcpy(out, s.data(), k);
  std::memset(out + k, ' ', n - k);
}

std::string PadStr(std::string_view s, uint8_t n) {
  // The result has exactly n characters: with n = 4, "ABCDE" gives "ABCD" and "AB" gets two
  // spaces.
  std::string out(s.substr(0, std::min<std::size_t>(s.size(), n)));
  out.resize(n, ' ');
  return out;
}

// --- Language ---------------------------------------------------------------------------------

std::string SelectLangText(std::string_view german, std::string_view english) {
  // Only the value 1 selects German; every other value gives the English text.
  return shortStr(LanguageSwitch == 1 ? german : english);
}

// --- OEM letters ---------------------------------------------------------------------------------

std::string OemToAnsiUmlaut(std::string_view s) {
  std::string out = shortStr(s);
  // Letters are replaced byte for byte, so this step leaves the length unchanged.
  for (char &c : out)
    c = static_cast<char>(platform::oemUmlautToAnsi(static_cast<uint8_t>(c)));
  return out;
}

std::string AnsiToOemUmlaut(std::string_view s) {
  std::string out = shortStr(s);
  for (char &c : out)
    c = static_cast<char>(platform::ansiUmlautToOem(static_cast<uint8_t>(c)));
  return out;
}

// --- Decimal numbers
// ------------------------------------------------------------------------------

void StrToRealParts(std::string_view s, double &value, int &errorPos) {
  // A character other than a digit, comma or point, a sign included, ends the call with value 0
  // and errorPos untouched, so the caller must set errorPos beforehand.
  std::string text = TrimControls(s.substr(0, std::min(s.size(), platform::kShortStringMax)));
  value = 0;
  for (char c : text)
    if (!isDigit(c) && c != ',' && c != '.')
      return;

  std::size_t p = text.find(',');
  if (p != std::string::npos) {
    // With ',' as the decimal mark, points before it group the thousands ("1.234,5").
    std::string before = text.substr(0, p);
    before.erase(std::remove(before.begin(), before.end(), '.'), before.end());
    text = before + text.substr(p);
    // The mark has moved left by the number of points removed: "1.234,5" becomes "1234,5" and p
    // goes from 5 to 4.
    p = before.size();
  } else {
    p = text.find('.');
  }
  // 1-based position of the mark, 0 for none.
  std::size_t mark = p == std::string::npos ? 0 : p + 1;
  // A mark at the very end is dropped, so "12," is read as "12". Empty text also comes here, with
  // 0 on both sides, hence the check before pop_back.
  if (mark == text.size()) {
    if (!text.empty())
      text.pop_back();
    mark = 0;
  }

  int code = 0;
  if (mark == 0) {
    value = platform::ValReal(text, code);
    errorPos = code;
    return;
  }
  const std::string intPart = text.substr(0, mark - 1);
  const std::string fracPart = text.substr(mark);
  const double whole = platform::ValReal(intPart, code);
  const double fraction = platform::ValReal(fracPart, code);
  errorPos = code;
  // The digits after the mark were read as a whole number and are scaled by their count, leading
  // zeros included: "3,05" gives 3 + 5 / 100.
  value = whole + fraction / powerOfTen(fracPart.size());
}

double StrToRealDe(std::string_view s) {
  double value = 0;
  int errorPos = 0;
  // The error position is discarded, so rejected text gives 0 just as "0" does.
  StrToRealParts(s, value, errorPos);
  return value;
}

// --- Characters
// -----------------------------------------------------------------------------------

std::string CharToStr(char c) {
  return c == '\0' ? std::string() : std::string(1, c);
}

char StrToChar(std::string_view s) {
  return s.empty() ? '\0' : s.front();
}

std::string ReplaceChar(std::string s, char oldChar, char newChar) {
  std::replace(s.begin(), s.end(), oldChar, newChar);
  return s;
}

// --- Trimming and stored paths ----------------------------------------------------------------

std::string TrimControls(std::string_view s) {
  // Only the ends are trimmed; blanks and control characters inside the text stay. Text made up of
  // nothing else becomes empty.
  while (!s.empty() && isBlankOrControl(s.back()))
    s.remove_suffix(1);
  while (!s.empty() && isBlankOrControl(s.front()))
    s.remove_prefix(1);
  return std::string(s);
}

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string ForwardSlashes(std::string path) {
  return ReplaceChar(std::move(path), '\\', '/');
}

std::string StoredPath(std::string path) {
  // A path with backslashes alone is turned without looking at the disk. One with both kinds of
  // slash is ambiguous, since a backslash is a legal character in a Linux file name, so there the
  // existing file decides.
  if (path.find('\\') == std::string::npos)
    return path;
  if (path.find('/') == std::string::npos)
    return ForwardSlashes(std::move(path));
  // Found whatever the case of its name, as files copied from Windows are.
  const auto lies = [](const std::string &p) {
    // A result of 0 counts as found. The second test covers paths stored without their ".DAT"
    // extension.
    return platform::fileExists(p) == 0 || platform::fileExists(p + ".DAT") == 0;
  };
  if (lies(path))
    return path;
  std::string turned = ForwardSlashes(path);
  // When neither form exists the path is returned as it was given.
  return lies(turned) ? turned : path;
}

// --- Binary files
// ---------------------------------------------------------------------------------

namespace {

bool hasWildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// Splits a path into its directory ("." when it has none) and its last component.
void splitPath(const std::string &path, std::string &dir, std::string &base) {
  // A path ending in '/' yields an empty base, which the callers check for. For "/name" the
  // directory must stay "/", as the cut before the slash would be empty.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    base = path;
  } else {
    dir = slash == 0 ? std::string("/") : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
}

// The names in the directory that match the pattern, in name order: the exact matches, or
// when there are none the case-insensitive ones (files copied from Windows may have any
// case). "." and ".." never match.
std::vector<std::string> matchingNames(const std::string &dir, const std::string &pattern,
                                       bool wildcards) {
  std::vector<std::string> exact;
  std::vector<std::string> folded;
  // "*.*" means every name on Windows, with or without a point.
  const std::string pat = pattern == "*.*" ? std::string("*") : pattern;
  DIR *d = opendir(dir.c_str());
  if (d == nullptr)
    return {};
  while (const dirent *entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    if (wildcards) {
      // FNM_PERIOD keeps a leading wildcard from matching names that begin with a point. The exact
      // test comes first, so a name lands in one list only.
      if (fnmatch(pat.c_str(), name.c_str(), FNM_PERIOD) == 0)
        exact.push_back(name);
      else if (fnmatch(pat.c_str(), name.c_str(), FNM_PERIOD | FNM_CASEFOLD) == 0)
        folded.push_back(name);
    } else {
      if (name == pat)
        exact.push_back(name);
      else if (strcasecmp(name.c_str(), pat.c_str()) == 0)
        folded.push_back(name);
    }
  }
  closedir(d);
  std::vector<std::string> &found = exact.empty() ? folded : exact;
  // readdir gives no fixed order; sorting makes the callers' choice of the first match repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

std::string joinPath(const std::string &dir, const std::string &name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The existing file of that name: the name itself, or a case-insensitive match of its last
// component in its directory; "" when there is none.
std::string resolveExisting(const std::string &name) {
  // An exact hit wins, and it may be a directory. Otherwise only the last component is matched
  // loosely; the directory part must be spelt right. If "LOG.DAT" and "log.dat" both exist, asking
  // for "Log.dat" gives "LOG.DAT", as capitals sort first.
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0)
    return name;
  std::string dir;
  std::string base;
  splitPath(name, dir, base);
  if (base.empty())
    return std::string();
  const std::vector<std::string> found = matchingNames(dir, base, false);
  return found.empty() ? std::string() : joinPath(dir, found.front());
}

} // namespace

BinaryFile::~BinaryFile() {
  CloseFileQuiet(*this);
}

bool BinaryFile::seek(uint64_t offset) {
  if (fd_ < 0)
    return false;
  // Seeking past the end succeeds; it is the next ReadBlocks that then fails.
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(-1);
}

uint64_t BinaryFile::size() const {
  struct stat st {};
  // A closed file also gives 0, the same as an empty one.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0)
    return 0;
  return static_cast<uint64_t>(st.st_size);
}

void CloseFileQuiet(BinaryFile &file) {
  if (file.fd_ >= 0)
    ::close(file.fd_);
  // Resetting to -1 makes a second call harmless. The name is kept, so OpenFileRead with an empty
  // name can open the same file again.
  file.fd_ = -1;
}

bool OpenFileRead(BinaryFile &file, const std::string &name) {
  // The old file is closed before anything can fail, so after a false result the object is closed.
  // The new name is remembered even then.
  CloseFileQuiet(file);
  if (!name.empty())
    file.name_ = name;
  if (file.name_.empty())
    return false;
  const std::string path = resolveExisting(file.name_);
  if (path.empty())
    return false;
  // Read and write access is tried first; only a refusal for lack of rights or a read-only file
  // system falls back to reading alone.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st {};
  // Only regular files are accepted, and the descriptor is handed to the object after this check.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  file.fd_ = fd;
  return true;
}

bool ReadBlocks(BinaryFile &file, void *buffer, uint16_t count) {
  if (file.fd_ < 0)
    return false;
  auto *out = static_cast<char *>(buffer);
  std::size_t done = 0;
  // read may deliver fewer bytes than asked, so the loop goes on until count is reached. If the
  // file ends earlier the result is false, although the buffer and the file position have already
  // changed.
  while (done < count) {
    const ssize_t r = ::read(file.fd_, out + done, count - done);
    if (r < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (r == 0)
      return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

uint64_t FileSizeByName(const std::string &name) {
  if (name.empty())
    return 0;
  std::string dir;
  std::string base;
  splitPath(name, dir, base);
  if (base.empty())
    return 0;
  std::vector<std::string> candidates;
  if (hasWildcard(base)) {
    for (const std::string &found : matchingNames(dir, base, true))
      candidates.push_back(joinPath(dir, found));
  } else {
    const std::string path = resolveExisting(name);
    if (!path.empty())
      candidates.push_back(path);
  }
  // With a pattern, this is the size of the first regular file in name order, not a sum;
  // directories are passed over. 0 means an empty file or none.
  for (const std::string &path : candidates) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      return static_cast<uint64_t>(st.st_size);
  }
  return 0;
}

bool EraseFileByName(const std::string &name) {
  if (name.empty())
    return false;
  // Wildcards are not expanded here: '*' stands for itself, and at most one file is removed.
  const std::string path = resolveExisting(name);
  if (path.empty())
    return false;
  return ::unlink(path.c_str()) == 0;
}

} // namespace quivel::text
