#include "import/adif.h"

#include "editor/labelstore.h"
#include "import/spaltenname.h"
#include "logbook/logbuchdef.h"
#include "logbook/logbuchumbau.h"
#include "platform/codepage.h"
#include "recordstore/strings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace quivel::import {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

constexpr std::size_t kMaxSpalten = 52;
constexpr std::size_t kMaxName = 11;
constexpr std::size_t kMaxWert = 255;
constexpr std::size_t kMaxZeile = 8000;
// A column is as wide as its longest value (a value holds at most 255 characters), as a text's
// column is: a narrower one would print the value cut without a word.
constexpr uint8_t kMaxBreite = 255;

constexpr std::array<std::string_view, 16> kIgnoriert = {
    "SWL",        "DISTANCE",    "FORCE-INIT", "A-INDEX",    "K-INDEX",    "PFX",
    "QSO-RANDOM", "EQSL-STATUS", "MY_CITY",    "MY_COUNTRY", "MY_CQ_ZONE", "MY_ITU_ZONE",
    "MY_LAT",     "MY_LON",      "MY_NAME",    "MY_STREET"};
constexpr std::array<std::string_view, 3> kKopfTags = {"ADIF_VER", "PROGRAMID", "PROGRAMVERSION"};

struct SlotTag {
  std::string_view tag;
  uint8_t feld;
};
constexpr std::array<SlotTag, 26> kSlotTags = {{
    {"CALL", 2},      {"MODE", 16},    {"FREQ", 18},     {"FREQ_TX", 18},  {"BAND", 17},
    {"BAND_TX", 17},  {"DXCC", 3},     {"DOK", 7},       {"IOTA", 10},     {"GRIDSQUARE", 6},
    {"QSL_RCVD", 12}, {"QSL_RHO", 12}, {"QSL_SENT", 13}, {"QSL_SHO", 13},  {"CQZ", 4},
    {"CONT", 5},      {"STATE", 8},    {"CNTY", 9},      {"WAE", 11},      {"ITUZ", 21},
    {"NAME", 19},     {"QTH", 20},     {"RST_SENT", 30}, {"RST_RCVD", 31}, {"SAT_NAME", 35},
    {"QSL_VIA", 36},
}};

bool isBlank(char c) {
  return static_cast<uint8_t>(c) <= ' ';
}

std::string_view trimView(std::string_view s) {
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != b[i])
      return false;
  return true;
}

// The position of "<EOR>" (any case) in d[from, to), or npos.
std::size_t findEor(std::string_view d, std::size_t from, std::size_t to) {
  for (std::size_t p = from; p + 5 <= to; ++p) {
    p = d.find('<', p);
    if (p == std::string_view::npos || p + 5 > to)
      return std::string_view::npos;
    if (equalsNoCase(d.substr(p, 5), "<EOR>"))
      return p;
  }
  return std::string_view::npos;
}

// The number of bytes of the UTF-8 sequence whose lead byte is b (1 for ASCII), 0 when b leads
// none.
std::size_t sequenzLaenge(uint8_t b) {
  if (b < 0x80)
    return 1;
  if (b >= 0xC2 && b < 0xE0)
    return 2;
  if (b >= 0xE0 && b < 0xF0)
    return 3;
  if (b >= 0xF0 && b <= 0xF4)
    return 4;
  return 0;
}

bool folgeByte(char c) {
  return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

// The length of the complete UTF-8 sequence at s[i], 0 when none begins there.
std::size_t sequenzAn(std::string_view s, std::size_t i) {
  const std::size_t n = sequenzLaenge(static_cast<uint8_t>(s[i]));
  if (n == 0 || i + n > s.size())
    return 0;
  for (std::size_t k = 1; k < n; ++k)
    if (!folgeByte(s[i + k]))
      return 0;
  return n;
}

// The number of characters of s when it is UTF-8 throughout; npos when it is not.
std::size_t utf8Zeichen(std::string_view s) {
  std::size_t zeichen = 0;
  for (std::size_t i = 0; i < s.size(); ++zeichen) {
    const std::size_t n = sequenzAn(s, i);
    if (n == 0)
      return std::string_view::npos;
    i += n;
  }
  return zeichen;
}

// One tag of the stream and its value.
struct Feld {
  std::string tagText; // between "<" and ">", upper case
  std::string name;    // the name before the first ":", trimmed, upper case, uncut
  std::string_view wert;
};

// Reads the file as a stream of tags.
class Scanner {
public:
  Scanner(std::string_view d, ImportSchaden *schaden, bool utf8)
      : d_(d), schaden_(schaden), utf8_(utf8) {}

  void seek(std::size_t pos) { pos_ = pos; }
  std::size_t pos() const { return pos_; }
  int64_t record() const { return record_; }

  // The next tag; false at the end of the tags. `ended` is set when the tag's value ran to the
  // end of the file without a following "<".
  bool next(Feld &f, std::size_t &tagStart) {
    while (true) {
      const std::size_t lt = d_.find('<', pos_);
      if (lt == std::string_view::npos) {
        pos_ = d_.size();
        return false;
      }
      std::size_t gt = d_.find('>', lt + 1);
      if (gt == std::string_view::npos) {
        damage(lt, "ein Feld ohne \">\"");
        pos_ = d_.size();
        return false;
      }
      // A "<" between the two starts the tag anew.
      const std::size_t inner = d_.rfind('<', gt);
      tagStart = inner;
      const std::string_view tag = d_.substr(inner + 1, gt - inner - 1);
      pos_ = gt + 1;
      f.tagText.assign(tag);
      for (char &c : f.tagText)
        c = upper(c);
      const std::size_t colon = tag.find(':');
      f.name.assign(trimView(tag.substr(0, colon)));
      for (char &c : f.name)
        c = upper(c);
      if (f.name == "EOR" || f.name == "EOH") {
        f.wert = {};
        return true;
      }
      bool hasLength = false;
      uint64_t length = 0;
      if (colon != std::string_view::npos) {
        std::string_view spec = tag.substr(colon + 1);
        spec = trimView(spec.substr(0, spec.find(':')));
        hasLength = !spec.empty() && std::all_of(spec.begin(), spec.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; });
        if (hasLength)
          for (char c : spec)
            length = std::min<uint64_t>(length * 10 + static_cast<uint64_t>(c - '0'), 1ull << 40);
        else
          damage(inner, "eine ung\xFC"
                        "ltige L\xE4"
                        "ngenangabe");
      }
      if (hasLength) {
        const bool pastEnd = length > d_.size() - pos_;
        std::size_t end = pastEnd ? d_.size() : pos_ + static_cast<std::size_t>(length);
        if (utf8_ && !pastEnd)
          end = wertEnde(end, length);
        const std::size_t eor = findEor(d_, pos_, end);
        if (eor != std::string_view::npos) {
          end = eor;
          damage(inner, "eine L\xE4"
                        "nge \xFC"
                        "ber das Satzende <EOR> hinaus");
        } else if (pastEnd) {
          damage(inner, "eine L\xE4"
                        "nge \xFC"
                        "ber das Dateiende hinaus");
        }
        f.wert = d_.substr(pos_, end - pos_);
        pos_ = end;
      } else {
        const std::size_t lt2 = d_.find('<', pos_);
        const std::size_t end = lt2 == std::string_view::npos ? d_.size() : lt2;
        f.wert = d_.substr(pos_, end - pos_);
        pos_ = end;
      }
      return true;
    }
  }

  // Where the first <EOH> stands when it comes before the first <EOR>: the records begin after
  // it; otherwise at 0.
  std::size_t recordsStart() {
    Feld f;
    std::size_t at = 0;
    pos_ = 0;
    ImportSchaden *saved = schaden_;
    schaden_ = nullptr; // the header is read again as records when it is none
    std::size_t start = 0;
    while (next(f, at)) {
      if (f.name == "EOH") {
        start = pos_;
        break;
      }
      if (f.name == "EOR")
        break;
    }
    schaden_ = saved;
    pos_ = start;
    return start;
  }

  // Collects the tags of the next record. False when the file holds no more tags. `eor` tells
  // whether an <EOR> ended the record.
  bool nextRecord(std::vector<Feld> &felder, std::size_t &count, bool &eor) {
    count = 0;
    eor = false;
    ++record_;
    std::size_t at = 0;
    bool any = false;
    while (true) {
      if (count == felder.size())
        felder.emplace_back();
      Feld &f = felder[count];
      if (!next(f, at))
        return any;
      any = true;
      if (f.name == "EOR") {
        eor = true;
        return true;
      }
      if (f.name == "EOH")
        continue;
      ++count;
    }
  }

  void damage(std::size_t at, const std::string &what) {
    if (schaden_ != nullptr)
      schaden_->add("Datensatz " + std::to_string(record_) + ", Byte " + std::to_string(at) + ": " +
                    what);
  }

private:
  std::string_view d_;
  std::size_t pos_ = 0;
  int64_t record_ = 0;
  ImportSchaden *schaden_;
  bool utf8_;

  // Where a value of `length` from pos_ ends in a UTF-8 file. Several loggers count the length
  // in characters: when the text up to the next tag (without its closing blanks and line
  // breaks) has exactly that many characters, it is the value. A length that ends inside a
  // character reaches to that character's end.
  std::size_t wertEnde(std::size_t end, uint64_t length) const {
    const std::size_t lt = std::min(d_.find('<', pos_), d_.size());
    if (lt > end) {
      std::string_view text = d_.substr(pos_, lt - pos_);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                               text.back() == '\t'))
        text.remove_suffix(1);
      if (text.size() > length && utf8Zeichen(text) == length)
        return pos_ + text.size();
    }
    while (end > pos_ && end < d_.size() && folgeByte(d_[end]) && end - pos_ < length + 3)
      ++end;
    return end;
  }
};

// The column name of a tag: the name cut to 11 characters, trimmed, without ';'.
std::string spaltenName(const std::string &name) {
  std::string s(trimView(std::string_view(name).substr(0, kMaxName)));
  s.erase(std::remove(s.begin(), s.end(), ';'), s.end());
  return s;
}

bool ignoriert(const Feld &f, const std::string &spalte) {
  return std::find(kKopfTags.begin(), kKopfTags.end(), f.name) != kKopfTags.end() ||
         std::find(kIgnoriert.begin(), kIgnoriert.end(), spalte) != kIgnoriert.end();
}

// The value as stored: without ';', line breaks evened to CR LF, trimmed, converted from UTF-8
// when the file is UTF-8.
std::string wertText(std::string_view raw, bool utf8, FehlendeZeichen &fehlend) {
  std::string v;
  v.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == ';')
      continue;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
        ++i;
      v += "\r\n";
      continue;
    }
    v += c;
  }
  std::string t(trimView(v));
  return utf8 ? Utf8ToCp1252(t, &fehlend) : t;
}

// The tags of the file that were not read, named once after the read.
class AusgelasseneTags {
public:
  void zuViele(const std::string &tag) { add(zuViele_, tag); }
  void gleicherName(const std::string &tag) { add(gleicherName_, tag); }

  // The closing message; empty when no tag was left out.
  std::string text() const {
    std::string text;
    if (!zuViele_.empty())
      text += "Eine Logbuchdatei hat h\xF6"
              "chstens 52 Spalten; nicht eingelesen wurden die ADIF-Felder " +
              liste(zuViele_) + ".";
    if (!gleicherName_.empty())
      text += std::string(text.empty() ? "" : "\r\n") +
              "Diese ADIF-Felder stimmen in den ersten 11 Zeichen mit einem anderen Feld \xFC"
              "berein und wurden nicht eingelesen: " +
              liste(gleicherName_) + ".";
    return text;
  }

private:
  static constexpr std::size_t kGenannt = 20;

  static void add(std::vector<std::string> &v, const std::string &tag) {
    if (std::find(v.begin(), v.end(), tag) == v.end())
      v.push_back(tag);
  }
  static std::string liste(const std::vector<std::string> &v) {
    std::string s;
    for (std::size_t i = 0; i < v.size() && i < kGenannt; ++i)
      s += (i == 0 ? "" : ", ") + v[i];
    if (v.size() > kGenannt)
      s += " und " + std::to_string(v.size() - kGenannt) + " weitere";
    return s;
  }

  std::vector<std::string> zuViele_;
  std::vector<std::string> gleicherName_;
};

} // namespace

bool IstUtf8(std::string_view s) {
  if (s.size() >= 3 && static_cast<uint8_t>(s[0]) == 0xEF && static_cast<uint8_t>(s[1]) == 0xBB &&
      static_cast<uint8_t>(s[2]) == 0xBF)
    return true;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (static_cast<uint8_t>(s[i]) >= 0x80 && sequenzAn(s, i) > 1)
      return true;
  return false;
}

void FehlendeZeichen::add(char32_t c) {
  ++anzahl;
  if (zeichen.size() < 20 && std::find(zeichen.begin(), zeichen.end(), c) == zeichen.end())
    zeichen.push_back(c);
}

namespace {

// The German words are ASCII: a text widens byte by byte.
std::u32string weit(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// "1 Zeichen ... nicht; es wurde" or "3 Zeichen ... nicht; sie wurden", by the count.
std::u32string fehlenText(int64_t anzahl, std::string_view wo, std::string_view einzahl,
                          std::string_view mehrzahl) {
  return weit(std::to_string(anzahl) + " Zeichen der " + std::string(wo) +
              " gibt es im Zeichensatz des Programms nicht; " +
              std::string(anzahl == 1 ? einzahl : mehrzahl) + " durch \"?\" ersetzt: ");
}

} // namespace

std::u32string FehlendeZeichen::text() const {
  if (anzahl == 0)
    return {};
  return fehlenText(anzahl, "Logbuchdatei", "es wurde", "sie wurden") + buchstaben() + U".";
}

std::u32string FehlendeZeichen::buchstaben() const {
  std::u32string out;
  for (char32_t c : zeichen) {
    if (!out.empty())
      out += U", ";
    out += c;
  }
  return out;
}

std::u32string FehlendeZeichen::eingabeFrage() const {
  return fehlenText(anzahl, "Eingabe", "es wird", "sie werden") + buchstaben() +
         weit(". Trotzdem speichern?");
}

void FehlendeZeichen::pruefe(const std::u32string &text) {
  for (char32_t c : text)
    if (platform::unicodeToCp1252(c) < 0)
      add(c);
}

std::string Utf8ToCp1252(std::string_view s, FehlendeZeichen *fehlend) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : sequenzAn(s, i);
    if (n <= 1) {
      // ASCII, or a byte that begins no UTF-8 character: a value written in Windows-1252 (or
      // Latin-1) among UTF-8 ones, read as it stands.
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k)
      cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    i += n;
    if (cp == 0xFEFF)
      continue; // a byte-order mark
    const int c = platform::unicodeToCp1252(cp);
    if (c < 0 && fehlend != nullptr)
      fehlend->add(cp);
    out += c < 0 ? '?' : static_cast<char>(c);
  }
  return out;
}

bool ReadADIF(bool update, lb::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant,
              const lb::TLogbuchDefRec *bisher, const lb::TLogbuchDefRec *eigene) {
  ImportDatei ziel;
  if (!ziel.ok())
    return false;
  ImportFortschritt progress(fromAssistant);
  progress.begin("Einlesen Logbuch", 1000);
  ImportSchaden schaden;
  const std::string_view d(f.daten);
  const bool utf8 = IstUtf8(d);
  FehlendeZeichen fehlend;

  // The columns the description has: up to the first without a name.
  std::size_t spalten = 0;
  std::array<std::string, kMaxSpalten> namen;
  while (spalten < kMaxSpalten) {
    const std::string n = rs::UpperStr(rs::TrimStr(std::string(def.Spalten[spalten].Name)));
    if (n.empty())
      break;
    namen[spalten++] = n;
  }
  std::array<uint8_t, kMaxSpalten> breiten{};
  // A file read from scratch for a label that read it before: its columns stay on the tags they
  // were read from, at their numbers and at least as wide, whatever order the tags come in now
  // and whichever the first records leave out; each is set up when its tag is met.
  std::array<bool, kMaxSpalten> offen{};
  if (!update && bisher != nullptr && spalten == 0)
    while (spalten < kMaxSpalten) {
      const std::string n = rs::UpperStr(rs::TrimStr(std::string(bisher->Spalten[spalten].Name)));
      if (n.empty())
        break;
      offen[spalten] = true;
      breiten[spalten] = std::min(bisher->Spalten[spalten].Breite, kMaxBreite);
      namen[spalten++] = n;
    }
  // The whole tag name each column holds (a column name keeps only 11 characters), and the tags
  // left out: those beyond the 52nd column, and those whose first 11 characters agree with
  // another tag's that holds the column already.
  std::array<std::string, kMaxSpalten> tagNamen;
  AusgelasseneTags ausgelassen;
  auto spalteVon = [&](const std::string &name) -> int {
    for (std::size_t c = 0; c < spalten; ++c)
      if (namen[c] == name)
        return static_cast<int>(c);
    return -1;
  };

  // First pass: the columns.
  Scanner pass1(d, nullptr, utf8);
  const std::size_t start = pass1.recordsStart();
  std::vector<Feld> felder;
  std::size_t count = 0;
  bool eor = false;
  int64_t records = 0;
  while (pass1.nextRecord(felder, count, eor)) {
    ++records;
    for (std::size_t i = 0; i < count; ++i) {
      const Feld &fd = felder[i];
      const std::string name = spaltenName(fd.name);
      if (name.empty() || ignoriert(fd, name))
        continue;
      const auto richteEin = [&](std::size_t spalte) {
        tagNamen[spalte] = fd.name;
        char marker = 0;
        if (fd.tagText.find("TIME") != std::string::npos) {
          if (fd.tagText.find('4') != std::string::npos)
            marker = 't';
          else if (fd.tagText.find('6') != std::string::npos)
            marker = 'T';
        }
        const int c = static_cast<int>(spalte);
        lb::TSpaltenDefRec &s = def.Spalten[spalte];
        s.Typ = marker;
        if (name == "QSO_DATE" || name == "DATE") {
          s.Typ = 'D';
          s.Format = "yyyymmdd";
          lb::WriteFieldMap(def, *lb::FieldMapSlotOf(1), c + 1);
        }
        if (marker == 't' || marker == 'T') {
          s.Format = marker == 't' ? "hhmm" : "hhmmss";
          lb::WriteFieldMap(def, *lb::FieldMapSlotOf(28), c + 1);
        }
        for (const SlotTag &st : kSlotTags)
          if (st.tag == name)
            lb::WriteFieldMap(def, *lb::FieldMapSlotOf(st.feld), c + 1);
        s.Name = name;
        breiten[spalte] = std::max(
            breiten[spalte], static_cast<uint8_t>(std::min<std::size_t>(name.size(), kMaxBreite)));
        namen[spalte] = name;
      };
      if (const int known = spalteVon(name); known >= 0) {
        if (offen[static_cast<std::size_t>(known)]) {
          offen[static_cast<std::size_t>(known)] = false;
          richteEin(static_cast<std::size_t>(known));
          continue;
        }
        std::string &owner = tagNamen[static_cast<std::size_t>(known)];
        if (owner.empty())
          owner = fd.name;
        else if (owner != fd.name)
          ausgelassen.gleicherName(fd.name);
        continue;
      }
      if (spalten >= kMaxSpalten) {
        ausgelassen.zuViele(fd.name);
        continue;
      }
      richteEin(spalten++);
    }
    progress.position(static_cast<int>(records % 1000));
  }
  if (records > 0)
    progress.setMax(static_cast<int>(std::min<int64_t>(records, INT32_MAX)));

  // Second pass: the records.
  Scanner pass2(d, &schaden, utf8);
  pass2.seek(start);
  std::array<std::string, kMaxSpalten> werte;
  std::string line;
  int64_t collected = 0;
  bool stopped = false;
  while (!stopped && pass2.nextRecord(felder, count, eor)) {
    ++collected;
    for (std::size_t c = 0; c < spalten; ++c)
      werte[c].clear();
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
      const Feld &fd = felder[i];
      const std::string name = spaltenName(fd.name);
      if (name.empty() || ignoriert(fd, name))
        continue;
      const int c = spalteVon(name);
      if (c < 0 || tagNamen[static_cast<std::size_t>(c)] != fd.name)
        continue;
      std::string v = wertText(fd.wert, utf8, fehlend);
      if (v.size() > kMaxWert) {
        schaden.add("Datensatz " + std::to_string(collected) + ": der Wert von " + name +
                    " ist l\xE4"
                    "nger als 255 Zeichen");
        v.resize(kMaxWert);
      }
      any = any || !v.empty();
      werte[static_cast<std::size_t>(c)] = std::move(v);
    }
    if (!eor && any)
      schaden.add("Datensatz " + std::to_string(collected) +
                  ": der letzte Datensatz endet ohne "
                  "<EOR>");
    if (any) {
      line.clear();
      for (std::size_t c = 0; c < spalten; ++c) {
        line += werte[c];
        line += ';';
        breiten[c] = std::max<uint8_t>(
            breiten[c], static_cast<uint8_t>(std::min<std::size_t>(werte[c].size(), kMaxBreite)));
      }
      if (line.size() > kMaxZeile) {
        schaden.add("Datensatz " + std::to_string(collected) +
                    " ist l\xE4"
                    "nger als 8000 Zeichen");
        line.resize(kMaxZeile);
      }
      if (!ziel.add(line, static_cast<int32_t>(line.size())))
        stopped = true;
    }
    progress.position(records > 0 ? static_cast<int>(collected)
                                  : static_cast<int>(collected % 1000));
  }

  const bool abgebrochen = ziel.abgebrochen();
  ziel.schliessen();
  // A guarded read that stopped short at the import file (its message said that nothing is taken
  // over) is no read of the logbook: it fails, and its guard puts it back whole. Unguarded, the
  // records before stay, as its message said.
  if (abgebrochen && lb::UmbauLaeuft())
    return false;
  def.LogbuchAnzahl = ziel.gespeichert();
  def.Trennzeichen = ';';
  // A column whose tag the file no longer holds keeps its place (the columns after it keep
  // theirs), empty; the label's placeholders on it are told, naming the tag.
  std::string verloren;
  if (!update && bisher != nullptr) {
    // The columns the label uses: those its design names and those its field map pointed at,
    // by their names in the description the design numbers them by.
    const lb::TLogbuchDefRec &nummern = eigene != nullptr ? *eigene : *bisher;
    std::set<int32_t> genutzt = editor::FelderDesDesigns();
    for (const lb::FieldMapSlot &slot : lb::kFieldMap)
      genutzt.insert(lb::ReadFieldMap(nummern, slot));
    std::set<std::string> genutzteNamen;
    for (const int32_t g : genutzt)
      if (g >= 1 && g <= static_cast<int32_t>(kMaxSpalten))
        genutzteNamen.insert(rs::UpperStr(
            rs::TrimStr(std::string(nummern.Spalten[static_cast<std::size_t>(g - 1)].Name))));
    for (std::size_t c = 0; c < spalten; ++c) {
      if (!offen[c])
        continue;
      const lb::TSpaltenDefRec alt = bisher->Spalten[c];
      def.Spalten[c] = alt;
      if (genutzteNamen.count(namen[c]) != 0)
        verloren += (verloren.empty() ? "" : ", ") + namen[c];
    }
  }
  // Every read takes the widths the values have now (never narrower than before): a logbook
  // grows, and a column narrower than its longest value would print it cut (the masks follow,
  // editor::WeiteFeldmaskenAus).
  for (std::size_t c = 0; c < spalten; ++c)
    def.Spalten[c].Breite = std::max(def.Spalten[c].Breite, breiten[c]);
  if (!update)
    MatchSpaltenname(def);
  std::string verlorenText;
  if (!verloren.empty())
    verlorenText = "Die Logbuchdatei \"" + def.Datei.str() + "\" enth\xE4lt " +
                   (verloren.find(',') == std::string::npos
                        ? "das ADIF-Feld " + verloren + " nicht mehr, das"
                        : "die ADIF-Felder " + verloren + " nicht mehr, die") +
                   " dieses Label druckt; die Platzhalter bleiben leer.";
  progress.processNow();
  MeldeAmEnde({schaden.text(), ausgelassen.text(), verlorenText, fehlend.text()});
  return true;
}

} // namespace quivel::import
