/*
 * Tests a QSO against a list of conditions and stops at the first one that fails. For each
 * condition, holds() fetches the field's text through the BedingungQuelle callbacks. It then
 * branches: dates are compared as day numbers, a value without a comma goes to holdsSingle(), and
 * a comma list goes to holdsList(). Both of these bring numbers into a sortable form before
 * testOp() applies the operator. The "in Datei" operators first have a text file turned into such
 * a comma list. The only state kept between calls is the set of file problems already reported and
 * the notice hook.
 */
#include "logbook/conditions.h"

#include "logbook/activelogbook.h"
#include "logbook/bands.h"
#include "logbook/fields.h"
#include "logbook/fuzzy.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "platform/codepage.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/hookregistry.h"
#include "platform/runtime.h"
#include "platform/shortstring.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace quivel::logbook {

namespace {

using recordstore::UpperStr;

constexpr std::string_view kNumberPicture = "@@@@@@@@@@.@@@@@@@@@@";
constexpr std::string_view kDatePicture = "dd.mm.yyyy";
// Windows-1252 0xD8, the slashed zero that some loggers write for a zero in callsigns.
constexpr uint8_t kSlashedZero = 0xD8;

using text::TrimControls;

bool isNumberField(int f) {
  return f == lfFreq || f == lfFreqRx || f == lfKm;
}
bool isBandField(int f) {
  return f == lfBand || f == lfBandRx;
}
bool isQslField(int f) {
  return f == lfQslRcvd || f == lfQslSent;
}

// The explicit check for an empty x is needed because find("") succeeds at position 0. With it, an
// empty entry is contained in nothing, so "contains" fails and "does not contain" holds.
bool contains(std::string_view d, std::string_view x) {
  return !x.empty() && d.find(x) != std::string_view::npos;
}
bool beginsWith(std::string_view d, std::string_view x) {
  return !x.empty() && d.substr(0, x.size()) == x;
}
// The last length(x) characters of d equal x; an x longer than d is compared with all of d.
bool endsWith(std::string_view d, std::string_view x) {
  return d.substr(d.size() > x.size() ? d.size() - x.size() : 0) == x;
}

// One operator on the QSO value d and the condition's entry x, x upper-cased here: by UpperStr
// when `upperStrOnly`, else in full.
bool testOp(uint8_t op, int f, const std::string &d, std::string_view entry, bool upperStrOnly) {
  // d arrives already upper-cased by UpperStr in holds(), so only the entry is converted here.
  const std::string x = upperStrOnly ? UpperStr(entry) : platform::upperCp1252(entry);
  switch (op) {
  case boGleich:
    // A QSL field matches when the entry occurs anywhere in it, so entry "B" matches the value
    // "LB". Other fields need the whole text to be equal.
    return isQslField(f) ? contains(d, x) : d == x;
  case boUngleich:
    return d != x;
  case boKleiner:
    return d < x; // std::string compares as unsigned bytes
  case boGroesser:
    return d > x;
  case boLeer:
    return d.empty();
  case boNichtLeer:
    return !d.empty();
  case boEnthaelt:
    return contains(d, x);
  case boEnthaeltNicht:
    return !contains(d, x);
  case boBeginntMit:
    return beginsWith(d, x);
  case boEndetMit:
    return endsWith(d, x);
  case boAehnlich:
    // d has only been through UpperStr so far. It gets the full upper-casing here so that both
    // arguments of FuzzyMatch are in the same form.
    return FuzzyMatch(x, platform::upperCp1252(d));
  case boInDatei:
    return d == x;
  case boBeginntNichtMit:
    return !beginsWith(d, x);
  case boEndetNichtMit:
    return !endsWith(d, x);
  case boNichtInDatei:
    return d != x;
  default:
    // A damaged condition selects nothing.
    return false;
  }
}

// Line ends become ',', the slashed zero '0'; runs of ',', ';' and character 8 shrink to one;
// one of them at the end goes.
std::string cleanValue(std::string_view v) {
  // The replacement comes before the run check, so CR LF counts as a run of two commas. For
  // example, "20m\r\n40m;;" becomes "20m,40m;" in the loop, and the final step drops the ';'. Only
  // equal neighbours shrink: ",;" stays as it is.
  std::string out;
  out.reserve(v.size());
  for (char c : v) {
    if (c == '\n' || c == '\r')
      c = ',';
    else if (static_cast<uint8_t>(c) == kSlashedZero)
      c = '0';
    if ((c == ',' || c == ';' || c == '\b') && !out.empty() && out.back() == c)
      continue;
    out.push_back(c);
  }
  if (!out.empty() && (out.back() == ',' || out.back() == ';' || out.back() == '\b'))
    out.pop_back();
  return out;
}

// A number written with ',' as the decimal mark and as many decimals as it needs.
std::string decimalCommaText(double x) {
  // to_chars ignores the locale and writes '.', so the mark can be replaced reliably.
  // NumberCompareText accepts either mark.
  std::array<char, 64> buf{};
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::general, 15);
  std::string s(buf.data(), r.ptr);
  for (char &c : s)
    if (c == '.')
      c = ',';
  return s;
}

// The band's text replaced by a sortable text in which a shorter wavelength sorts first.
std::string bandOrderText(std::string_view band) {
  // Subtracting from a large constant reverses the order, so a higher frequency gives a smaller
  // text. If BandTextToFreq gave 14 and 7, the numbers would be 999986 and 999993, and the band
  // with 14 would sort first.
  return NumberCompareText(decimalCommaText(1000000.0 - BandTextToFreq(band)));
}

// The QSO value and an entry prepared for comparison as number fields need it.
void prepareNumbers(int f, std::string &d, std::string &e) {
  // Comparisons are byte-wise, so "99" would sort after "100". Padded to ten places, "0000000099"
  // sorts before "0000000100". Both sides must go through the same step, or even equal numbers
  // would differ.
  if (f == lfNummer) {
    d = recordstore::PadLeftCh(d, '0', 10);
    e = recordstore::PadLeftCh(e, '0', 10);
  } else if (isNumberField(f)) {
    d = NumberCompareText(d);
    e = NumberCompareText(e);
  }
}

bool holdsForDate(uint8_t op, int32_t d, const std::string &value) {
  // The value is parsed as one whole date. It is neither cleaned nor split at commas, because
  // holds() returns for date fields before those steps.
  const int32_t v = recordstore::StringToDate(kDatePicture, value);
  switch (op) {
  case boGleich:
    return d == v;
  case boUngleich:
    return d != v;
  case boKleiner:
    return d < v;
  case boGroesser:
    return d > v;
  case boLeer:
    return d <= 0;
  case boNichtLeer:
    return d > 0;
  default:
    // The text operators say nothing about a date.
    return op <= boNichtInDatei;
  }
}

bool holdsSingle(uint8_t op, int f, std::string d, std::string v) {
  v = TrimControls(v);
  prepareNumbers(f, d, v);
  // For the two emptiness operators, a number field that holds zero counts as empty. This must
  // follow prepareNumbers, which may already have turned "0" into a row of zeros with a decimal
  // mark. IsZeroText recognises both forms.
  if (isNumberField(f) && (op == boLeer || op == boNichtLeer) && IsZeroText(d))
    d.clear();
  const bool upperStrOnly = op <= boGroesser || op == boEnthaelt || op == boEnthaeltNicht;
  return testOp(op, f, d, v, upperStrOnly);
}

// A positive operator needs one matching entry and a negative one needs them all, so the loop
// leaves early with true on a match or with false on a failure. If it runs through, the entry
// after the last comma decides alone. With "differs" and "20m,40m", a QSO on 20m already fails at
// the first entry.
bool holdsList(uint8_t op, int f, const std::string &qsoValue, std::string v) {
  const bool negative = IsNegativeBedingungOp(op);
  std::size_t comma;
  while ((comma = v.find(',')) != std::string::npos) {
    // A fresh copy is taken for every entry because prepareNumbers changes its arguments.
    std::string d = qsoValue;
    std::string e = TrimControls(std::string_view(v).substr(0, comma));
    v.erase(0, comma + 1);
    prepareNumbers(f, d, e);
    const bool upperStrOnly = op == boGleich && isQslField(f);
    const bool ok = testOp(op, f, d, e, upperStrOnly);
    if (!negative && ok)
      return true;
    if (negative && !ok)
      return false;
  }
  // The last entry is tested apart, on purpose: only it compares bands by wavelength, it takes
  // the full upper-casing, and when empty it lets the condition hold (pinned by the band and
  // "empty last entry" cases of Conditions.OperatorsListsNumbersAndCasings).
  std::string d = qsoValue;
  std::string e = TrimControls(v);
  prepareNumbers(f, d, e);
  if (isBandField(f)) {
    // Both sides are replaced together, so "sorts before" and "sorts after" follow the wavelength
    // here instead of the spelling of the band.
    d = bandOrderText(d);
    e = bandOrderText(e);
  }
  if (!e.empty() || op == boLeer || op == boNichtLeer)
    return testOp(op, f, d, e, false);
  return true;
}

// The field that a kind-9 index names in the selection: the (index + 1)-th field with a
// caption; index + 1 when there are fewer.
int translateIndex(const BedingungQuelle &quelle, uint8_t index) {
  // Counts captions from field 1 upwards. If only fields 1, 3 and 4 have captions, index 1 asks
  // for the second caption and gives field 3.
  const int wanted = index + 1;
  if (!quelle.feldName)
    return wanted;
  int found = 0;
  for (int n = 1; n <= lfKopie; ++n) {
    if (!quelle.feldName(n).empty() && ++found == wanted)
      return n;
  }
  return wanted;
}

bool holds(const BedingungQuelle &quelle, uint8_t mode, const TBedingungRec &b, uint16_t viewFlags,
           bool translate) {
  const uint8_t op = b.Op;
  const std::string value = b.Wert.str();
  std::string fileText;
  // The file is read anew each time such a condition is tested, so a change on disk takes effect
  // with the next test.
  if (op == boInDatei || op == boNichtInDatei)
    fileText = ReadBedingungDatei(value);

  // The stored index starts at 0, while the field numbers start at 1.
  int f = b.Feld + 1;
  if (translate && quelle.kind == laZentrellaLogbuch)
    f = translateIndex(quelle, b.Feld);

  bool isDate = false;
  int32_t day = recordstore::kNoDate;
  std::string text;
  // The formatted text comes first even for kind 9, because only this call tells whether the field
  // is a date. Without the callback, the field counts as empty text.
  if (quelle.formatPlatzhalter)
    quelle.formatPlatzhalter(mode, f, viewFlags, isDate, day, text);
  std::string d = platform::shortStr(UpperStr(TrimControls(text)));
  if (isDate)
    return holdsForDate(op, day, value);
  // For kind 9 the raw field value replaces the formatted text, but only after the date case has
  // returned.
  if (quelle.kind == laZentrellaLogbuch && quelle.readLogFeld)
    d = platform::shortStr(UpperStr(TrimControls(quelle.readLogFeld(mode, f, viewFlags))));

  std::string v = fileText.empty() ? value : fileText;
  v = cleanValue(v);
  // In these fields a comma is a decimal mark, so "7,14" becomes "7.14" and stays one number. As
  // no comma is left, a frequency or km condition never reaches holdsList(). lfNummer is not among
  // these fields and can take a list.
  if (isNumberField(f))
    for (char &c : v)
      if (c == ',')
        c = '.';
  if (v.find(',') == std::string::npos)
    return holdsSingle(op, f, d, v);
  return holdsList(op, f, d, v);
}

// ---- The text file of "in Datei" ----------------------------------------------------------

enum class DateiGrund { TooLarge, NotRegular, Unreadable, DriveLetter };

void tellOnce(const std::string &name, DateiGrund grund) {
  // The reason is part of the key, so the same file is reported again if it later fails for a
  // different reason.
  const std::string key = std::to_string(static_cast<int>(grund)) + '|' + name;
  if (!Bedingungen.gemeldeteDateien.insert(key).second)
    return;
  std::string why;
  switch (grund) {
  case DateiGrund::TooLarge:
    // The literal is split because a hex escape takes in every hex digit that follows, and the 'e'
    // of "er" is one. The same holds for the 'f' of "ft" further down.
    why = text::SelectLangText("sie ist gr\xF6\xDF"
                               "er als 1 MB",
                               "it is larger than 1 MB");
    break;
  case DateiGrund::NotRegular:
    why = text::SelectLangText("sie ist keine gew\xF6hnliche Datei", "it is not a regular file");
    break;
  case DateiGrund::Unreadable:
    why = text::SelectLangText("sie kann nicht gelesen werden", "it cannot be read");
    break;
  case DateiGrund::DriveLetter:
    why = text::SelectLangText("ein Laufwerksbuchstabe kann hier nicht aufgel\xF6st werden",
                               "a drive letter cannot be resolved here");
    break;
  }
  const std::string text = text::SelectLangText(
      "Die Datei \"" + name + "\" der Bedingung \"in Datei\" wird nicht gelesen: " + why +
          ".\rDie Bedingung wird gepr\xFC"
          "ft, als w\xE4re die Datei leer.",
      "The file \"" + name + "\" of the condition \"in Datei\" is not read: " + why +
          ".\rThe condition is tested as if the file were empty.");
  platform::Dienst(bedingungenHooks().showHinweis, "BedingungenHooks.showHinweis", text);
}

// The file's bytes, or false (with the user told when there is something to tell).
bool readSmallRegularFile(const std::string &name, std::string &bytes) {
  bytes.clear();
  if (text::HasDriveLetter(name)) {
    tellOnce(name, DateiGrund::DriveLetter);
    return false;
  }
  const std::string path = platform::findExistingName(text::ForwardSlashes(name));
  // Non-blocking, so that a FIFO or device named by a condition cannot stall the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // A file that does not exist is no error worth a message: the caller just gets an empty
    // result. Other failures, such as missing permission, are reported.
    if (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG)
      tellOnce(name, DateiGrund::Unreadable);
    return false;
  }
  // Type and size are taken from the open descriptor, not from the path, so they belong to the
  // very file that is read below.
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    tellOnce(name, DateiGrund::NotRegular);
    ok = false;
  } else if (ok && static_cast<uint64_t>(st.st_size) > MaxBedingungDateiBytes) {
    tellOnce(name, DateiGrund::TooLarge);
    ok = false;
  } else if (ok) {
    // Read at most one byte more than allowed, so a file that grew meanwhile is caught.
    bytes.resize(MaxBedingungDateiBytes + 1);
    std::size_t got = 0;
    // read() may deliver less than asked for or be interrupted by a signal, so the loop goes on
    // until end of file, an error or a full buffer.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        tellOnce(name, DateiGrund::Unreadable);
        ok = false;
        break;
      }
      if (n == 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    // Cuts the buffer to what was really read, or to nothing after an error, so that no filler
    // bytes reach the caller.
    bytes.resize(ok ? got : 0);
    if (ok && got > MaxBedingungDateiBytes) {
      tellOnce(name, DateiGrund::TooLarge);
      bytes.clear();
      ok = false;
    }
  } else {
    tellOnce(name, DateiGrund::Unreadable);
  }
  ::close(fd);
  return ok;
}

} // namespace

std::string BedingungOpCaption(uint8_t op) {
  // The position in the array is the operator's number, so the order must match TBedingungOp. A
  // number past the end gives an empty caption.
  static const std::array<const char *, 15> captions = {"gleich        [=]",
                                                        "ungleich    [<>]",
                                                        "kleiner als  [<]",
                                                        "gr\xF6\xDF"
                                                        "er als  [>]",
                                                        "leer",
                                                        "nicht leer",
                                                        "enth\xE4lt",
                                                        "enth\xE4lt nicht",
                                                        "beginnt mit",
                                                        "endet mit",
                                                        "\xE4hnlich",
                                                        "in Datei",
                                                        "beginnt nicht mit",
                                                        "endet nicht mit",
                                                        "nicht in Datei"};
  return op < captions.size() ? captions[op] : "";
}

bool IsNegativeBedingungOp(uint8_t op) {
  return op == boUngleich || op == boEnthaeltNicht || op == boBeginntNichtMit ||
         op == boEndetNichtMit || op == boNichtInDatei;
}

std::string NumberCompareText(std::string_view text) {
  std::string intPart;
  std::string fraction;
  bool mark = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      (mark ? fraction : intPart).push_back(c);
    } else if (c == ',' || c == '.') {
      if (mark)
        return std::string(text); // two decimal marks: not a number
      mark = true;
    } else {
      return std::string(text);
    }
  }
  if (intPart.empty() && fraction.empty())
    return std::string(text);
  int code = 0;
  // The added zeros let an incomplete number parse: ",5" becomes "0.50" and "7," becomes "7.0".
  // The value is unchanged by them.
  const double value = platform::ValReal("0" + intPart + "." + fraction + "0", code);
  if (code != 0)
    return std::string(text);
  return recordstore::FormatReal(kNumberPicture, value);
}

bool IsZeroText(std::string_view text) {
  for (const char c : text)
    if (c != '0' && c != ',' && c != '.')
      return false;
  return true;
}

// Two plain lines "AB" and "CD" become "AB,CD," and, after the last comma is dropped, "AB,CD". A
// blank line adds a bare comma, which cleanValue() later merges with its neighbour.
std::string ReadBedingungDatei(const std::string &name) {
  std::string bytes;
  if (!readSmallRegularFile(name, bytes))
    return {};
  std::string joined;
  joined.reserve(bytes.size() + bytes.size() / 8);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos)
      end = bytes.size();
    const std::string_view line(bytes.data() + start, end - start);
    joined.append(line);
    if (line.find(',') == std::string_view::npos)
      joined.push_back(',');
    // CR LF ends one line.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
        bytes[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  if (!joined.empty() && joined.back() == ',')
    joined.pop_back();
  return joined;
}

bool CheckBedingungenMit(const BedingungQuelle &quelle, uint8_t mode,
                         std::span<const TBedingungRec> list, uint16_t viewFlags, bool translate) {
  // Needed as a case of its own, because the loop below would let an empty list hold.
  if (list.empty())
    return false;
  for (const TBedingungRec &b : list)
    if (!holds(quelle, mode, b, viewFlags, translate))
      return false;
  return true;
}

BedingungQuelle AktiveBedingungQuelle() {
  BedingungQuelle q;
  const TLogbuchDefRec *def = AktLogbuch();
  // The kind is fixed when the source is built, while the callbacks look at the active logbook at
  // each call. A source kept across a change of logbook would mix the two, so CheckBedingungen
  // builds a new one every time.
  q.kind = def != nullptr ? def->Art : 0;
  q.formatPlatzhalter = [](uint8_t mode, int field, uint16_t viewFlags, bool &isDate, int32_t &day,
                           std::string &text) {
    FormatPlatzhalter(mode, field, "", viewFlags, isDate, day, nullptr, text);
  };
  q.readLogFeld = [](uint8_t mode, int field, uint16_t viewFlags) {
    std::string v;
    // An index of 255 gives field 256, which the cast would wrap to field 0. Such a field reads as
    // empty text instead.
    if (field >= 0 && field <= 255)
      ReadLogFeld(mode, static_cast<uint8_t>(field), viewFlags, v);
    return v;
  };
  q.feldName = [](int field) {
    const TLogbuchDefRec *d = AktLogbuch();
    if (d == nullptr)
      return std::string();
    FeldNameOptions options;
    options.properCase = true;
    return GetFeldNameOf(*d, field, options, nullptr);
  };
  return q;
}

bool CheckBedingungen(uint8_t mode, std::span<const TBedingungRec> list, uint16_t viewFlags,
                      bool translate) {
  return CheckBedingungenMit(AktiveBedingungQuelle(), mode, list, viewFlags, translate);
}

void BedingungenHooks::reset() {
  // The record store's hook is looked up when a notice is shown, not when reset() runs, so
  // replacing that hook later still takes effect here.
  showHinweis = [](const std::string &text) {
    platform::Dienst(recordstore::ifdHooks().showHinweis, "IfdHooks.showHinweis", text);
  };
}

BedingungenHooks &bedingungenHooks() {
  // Built on first use with the default already installed, so callers need no set-up call.
  static BedingungenHooks hooks = [] {
    BedingungenHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", BedingungenHooks, bedingungenHooks, showHinweis);

} // namespace quivel::logbook
