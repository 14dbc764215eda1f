/*
 * Finds which logging program a logbook file belongs to, or which files belong to a program, from
 * file names and column layouts. SearchLogbuecher reads the programs from KEVAIH and tests each
 * against a single file, a directory's entries or a whole drive through Suche::pruefe. That
 * applies fixed name rules and built-in column widths to the known programs and hands the others
 * to PruefeSignatur, which compares with the field list in KEVAIN. TLogbuchWahl carries both the
 * request and the result: Status is 1 after a hit and 3 after none. The dialog runs the drive
 * search and stops it through the shared flag Anhalten.
 */
#include "import/logbuchsuche.h"

#include "controls/formbuilders.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "import/importquelle.h"
#include "import/logbuchleser.h"
#include "logbook/catalogue.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStorageInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <utility>

namespace quivel::import {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// Upper case and without the dot, as the comparison in IstLogbuchEndung folds the asked extension
// to upper case first.
constexpr std::array<std::string_view, 7> kEndungen = {"DAT", "DBF", "LGF", "CSV",
                                                       "DA1", "ADI", "QDT"};
// Programs that pruefe handles by name rules or built-in widths instead of the field list in
// KEVAIN. Adding a name here therefore cuts that program off from its stored field list; a name
// with neither a rule nor widths gets no hit.
constexpr std::array<std::string_view, 22> kBekannt = {
    "VOREX23",   "VOREX22",      "VOREX21",      "VOREX98",        "VOREX99",  "VOREX2000",
    "ZENTRELLA", "ZENTRELLA3",   "QW",           "SWISSLOG (DOS)", "WINHAM 3", "WINLOG 2",
    "HMLOG",     "HMLOG V5 (1)", "HMLOG V5 (2)", "HMLOG V5 (3)",   "HMLOG(2)", "HMLOG(3)",
    "DXLOG 6.8", "R 25",         "ADIF",         "CT 9.31"};

// Field widths in column order, 20 of them. The variants built by hmlogPlus begin with the same
// 20, so changing one changes them too.
const std::vector<uint8_t> kHmlog = {14, 14, 1, 8, 4, 4, 7, 7, 4, 3, 3, 4, 4, 1, 1, 4, 4, 1, 6, 5};

// Appends `extra` columns of width 4: hmlogPlus(2) gives 22 widths, hmlogPlus(6) gives 26. The
// variants so differ in their column count alone.
std::vector<uint8_t> hmlogPlus(int extra) {
  std::vector<uint8_t> v = kHmlog;
  v.insert(v.end(), static_cast<std::size_t>(extra), 4);
  return v;
}

// The built-in signature of a program; empty when it has none. `anyExtension`: it applies to
// every logbook extension, not only "DBF".
std::vector<uint8_t> eingebauteSignatur(std::string_view p, bool &anyExtension) {
  anyExtension = false;
  // Both names share one signature, so a table that fits one fits the other. A directory search
  // lists it for both; a single-file search keeps whichever comes first in KEVAIH's key-1 order.
  if (p == "HMLOG" || p == "HMLOG V5 (3)")
    return kHmlog;
  if (p == "HMLOG(2)")
    return hmlogPlus(2);
  if (p == "HMLOG(3)")
    return hmlogPlus(4);
  if (p == "HMLOG V5 (1)")
    return hmlogPlus(6);
  // Also 20 columns, like kHmlog, so here the widths and not the count tell the two apart: column
  // 3 is 19 wide instead of 1.
  if (p == "HMLOG V5 (2)")
    return {14, 14, 19, 8, 4, 4, 19, 19, 4, 3, 3, 19, 19, 1, 1, 4, 19, 1, 6, 19};
  if (p == "R 25") {
    // Lets a table with another logbook extension, such as DAT, reach the test. It is still read
    // as a dBase table, because pruefe passes dbf as true for every built-in signature.
    anyExtension = true;
    return {2, 11, 8, 5, 5, 3, 3, 7, 4, 2, 1, 1, 7, 6, 1, 1};
  }
  return {};
}

// Folds ASCII letters only; bytes above 127, such as those of umlauts, stay as they are in any
// encoding.
std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
  return s;
}

// The text after the last dot, in upper case: "log.old.dbf" gives "DBF", a name without a dot
// gives an empty string, which is no logbook extension.
std::string endungVon(const std::string &name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : upper(name.substr(dot + 1));
}

std::string nameVon(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the closing slash, so a file name can be appended directly: "/a/b.dat" gives "/a/". A bare
// file name gives an empty string.
std::string verzeichnisVon(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An empty directory stays empty; a slash added to it would turn a relative name into one below
// the root.
std::string mitSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  return dir;
}

// The first bytes of a file (enough for a dBase header of 52 fields or two text lines).
bool kopfLesen(const std::string &path, std::string &out) {
  int fd = -1;
  if (platform::openExisting(path, true, platform::Sharing::Shared, &fd) != 0)
    return false;
  out.assign(65536, '\0');
  std::size_t got = 0;
  const bool ok = platform::readAt(fd, 0, out.data(), out.size(), &got) == 0;
  // Closed before the result is looked at, so the descriptor is released after a failed read too.
  platform::closeFile(fd);
  // Cut to the bytes really read: the size checks in PruefeSignatur would otherwise take the zero
  // filling of a short file for its content.
  out.resize(got);
  return ok;
}

// A program of KEVAIH as the search uses it.
struct Programm {
  int32_t nr = 0;
  std::string name;
  bool dbf = false;
  // The column separator of a text logbook; the character '0' stands for a blank (see
  // PruefeSignatur).
  char trenn = ';';
};

// Copies the record that KEVAIH's buffer holds at the moment, so it must follow a successful
// search or step. The copy stays valid when the file moves on.
Programm programmAusPuffer() {
  Programm p;
  const uint8_t *b = lb::Dateien.KEVAIH.Buf;
  std::memcpy(&p.nr, b + 4, 4);
  p.name = lb::Dateien.KEVAIH.rec<lb::TImportDefRec>()->Programm;
  // The stored name is trimmed because the comparisons with kBekannt and the name rules are exact.
  p.name = rs::TrimStr(p.name);
  p.dbf = b[39] != 0;
  p.trenn = static_cast<char>(b[40]);
  return p;
}

// The state of one search. It keeps references to the caller's choice and callbacks, so both must
// outlive it.
class Suche {
public:
  Suche(TLogbuchWahl &wahl, const SuchRueckmeldung &rueck) : wahl_(wahl), rueck_(rueck) {
    timer_.start();
  }

  // Tests one file for one program; the entry of a hit (empty: none).
  std::string pruefe(const Programm &p, const std::string &path, bool isDir) {
    // The upper-case name serves the comparisons; the entry of a hit made from the path keeps its
    // spelling, which matters on a case-sensitive file system.
    const std::string name = upper(nameVon(path));
    const std::string ext = endungVon(name);
    if (isDir) {
      // A directory holding "SWISSLOG.EXE": the program alone is reported.
      if (p.name == "SWISSLOG (DOS)" && platform::fileExists(mitSlash(path) + "SWISSLOG.EXE") == 0)
        return p.name + ":";
      return {};
    }
    if (!IstLogbuchEndung(ext))
      return {};
    // On a drive, a dBase program is tried on DBF files alone, which spares opening the rest. In a
    // directory or for a single file, the other logbook extensions go on to the tests below.
    if (!wahl_.Laufwerk.empty() && p.dbf && ext != "DBF")
      return {};
    if (IstBekanntesProgramm(p.name)) {
      const std::string dir = verzeichnisVon(path);
      if (ext == "DA1" && p.name == "DXLOG 6.8")
        return p.name + ":" + path;
      if (ext == "ADI" && p.name == "ADIF")
        return p.name + ":" + path;
      // The entry names the directory, not the file: "VOREX22:/x/" for /x/vrx22002.dat.
      if (name == "VRX22002.DAT" && p.name == "VOREX22")
        return p.name + ":" + dir;
      if (name == "VRX21002.DAT" && p.name == "VOREX21")
        return p.name + ":" + dir;
      if (name == "VRX23002.DAT" && p.name == "VOREX98")
        return p.name + ":" + dir + "VRX23002.DAT";
      // rfind with start position 0 is a prefix test: "LB00123.DAT" fits, "XLB00.DAT" does not.
      if (name.rfind("LB00", 0) == 0 && ext == "DAT" && p.name == "VOREX98")
        return p.name + ":" + path;
      // Three programs share this name pattern, so one file counts as a hit for each of them.
      if (name.rfind("LB99", 0) == 0 && ext == "DAT" &&
          (p.name == "VOREX99" || p.name == "VOREX2000" || p.name == "ZENTRELLA"))
        return p.name + ":" + path;
      if (name.rfind("KEVALB", 0) == 0 && ext == "DAT" && p.name == "ZENTRELLA3")
        return p.name + ":" + path;
      bool any = false;
      const std::vector<uint8_t> sig = eingebauteSignatur(p.name, any);
      if (sig.empty() || (!any && ext != "DBF"))
        return {};
      // The built-in widths travel in the choice itself: PruefeSignatur prefers a non-empty
      // Signatur to the field list in KEVAIN.
      wahl_.Signatur = sig;
      wahl_.SignaturDbf = true;
      const bool hit = PruefeSignatur(path, wahl_, p.nr, true, p.trenn);
      // Must be emptied again, or the next program would be compared with these widths instead of
      // its own field list.
      wahl_.Signatur.clear();
      wahl_.SignaturDbf = false;
      return hit ? p.name + ":" + path : std::string();
    }
    return PruefeSignatur(path, wahl_, p.nr, p.dbf, p.trenn) ? p.name + ":" + path : std::string();
  }

  // Lets the message queue run, at most every 50 milliseconds.
  void tick() {
    // The first call goes through at once; later ones wait until 50 milliseconds have passed since
    // the last that did.
    if (ticked_ && timer_.elapsed() < 50)
      return;
    ticked_ = true;
    timer_.restart();
    // Handling messages here is what lets a click on "Anhalten" set the stop flag while the search
    // is running.
    platform::Dienst(importHooks().processMessages, "ImportHooks.processMessages");
  }

  // The drive: every directory below root, on root's file system, once.
  void laufwerk(const Programm &p, const std::string &root) {
    struct stat st {};
    // lstat does not follow links, so a root that is itself a symbolic link is no directory here
    // and ends the search.
    if (::lstat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return;
    device_ = st.st_dev;
    // Each program walks the drive anew; with the old marks the second program would find every
    // directory already visited.
    visited_.clear();
    verzeichnis(p, root, st);
  }

  TLogbuchWahl &wahl_;
  const SuchRueckmeldung &rueck_;
  bool found = false;

private:
  void verzeichnis(const Programm &p, const std::string &dir, const struct stat &st) {
    // The device is compared before the directory is marked, so other file systems mounted below
    // the root are left out. A directory met a second time ends here, which also rules out endless
    // recursion.
    if (wahl_.Anhalten || st.st_dev != device_ || !visited_.insert({st.st_dev, st.st_ino}).second)
      return;
    if (rueck_.verzeichnis)
      rueck_.verzeichnis(dir);
    DIR *d = ::opendir(dir.c_str());
    // A directory that cannot be opened, for instance for lack of rights, is passed over and the
    // walk goes on.
    if (d == nullptr)
      return;
    // The names are gathered and the directory closed before any descent, so deep trees do not
    // hold one open descriptor per level.
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent *e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n == "." || n == "..")
        continue;
      entries.emplace_back(n, false);
    }
    ::closedir(d);
    // Sorted, so that the order of the hits does not depend on how the file system stores its
    // entries.
    std::sort(entries.begin(), entries.end());
    const std::string base = mitSlash(dir);
    for (const auto &[n, unused] : entries) {
      // Tested for every entry, so that after a stop each level of the recursion returns without
      // looking at its remaining entries.
      if (wahl_.Anhalten)
        return;
      const std::string path = base + n;
      struct stat es {};
      if (::lstat(path.c_str(), &es) != 0 || S_ISLNK(es.st_mode))
        continue; // no symbolic link is followed
      if (S_ISDIR(es.st_mode)) {
        verzeichnis(p, path, es);
        tick();
        continue;
      }
      // Pipes, sockets and devices are skipped; opening a pipe could block the search.
      if (!S_ISREG(es.st_mode))
        continue;
      const std::string hit = pruefe(p, path, false);
      if (!hit.empty()) {
        found = true;
        // With a callback the hit goes there alone, and Gefunden stays as it was.
        if (rueck_.treffer)
          rueck_.treffer(hit);
        else
          wahl_.Gefunden.push_back(hit);
      }
      tick();
    }
  }

  QElapsedTimer timer_;
  bool ticked_ = false;
  dev_t device_ = 0;
  // Device and inode together identify a directory, as inode numbers are unique only within one
  // file system.
  std::set<std::pair<dev_t, ino_t>> visited_;
};

// The entries of a directory (sorted), with whether each is a directory.
std::vector<std::pair<std::string, bool>> eintraege(const std::string &dir) {
  std::vector<std::pair<std::string, bool>> out;
  DIR *d = ::opendir(dir.c_str());
  if (d == nullptr)
    return out;
  while (const dirent *e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..")
      continue;
    struct stat st {};
    const std::string path = mitSlash(dir) + n;
    // Unlike the drive walk, this follows symbolic links; as it reads one level only, no loop can
    // arise. Entries whose target is gone are left out.
    if (::stat(path.c_str(), &st) != 0)
      continue;
    out.emplace_back(path, S_ISDIR(st.st_mode));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

} // namespace

bool IstLogbuchEndung(std::string_view endung) {
  const std::string e = upper(std::string(endung));
  return std::find(kEndungen.begin(), kEndungen.end(), e) != kEndungen.end();
}

bool IstBekanntesProgramm(std::string_view programm) {
  return std::find(kBekannt.begin(), kBekannt.end(), programm) != kBekannt.end();
}

// True when the file's column count, and for a dBase table each width, equals the expected layout.
// That is wahl.Signatur where set, else the field list of programmNr in KEVAIN. A text file is
// judged by its count alone, since its columns carry no stored widths.
bool PruefeSignatur(const std::string &path, TLogbuchWahl &wahl, int32_t programmNr, bool dbf,
                    char trenn) {
  std::string kopf;
  if (!kopfLesen(path, kopf))
    return false;
  std::vector<uint8_t> laengen;
  std::size_t n = 0;
  if (dbf) {
    // The header size read next lies at offsets 8 and 9, within these 12 bytes.
    if (kopf.size() < 12)
      return false;
    uint16_t h = 0;
    std::memcpy(&h, kopf.data() + 8, 2);
    if (h < 32)
      return false;
    n = DbfFeldAnzahl(kopf, h);
    // All n descriptors must lie in the bytes read: 16 fields need 32 + 32 * 16 = 544 bytes. More
    // than 52 columns are refused, the most an import takes.
    if (n < 1 || n > 52 || kopf.size() < 32 + 32 * n)
      return false;
    for (std::size_t i = 0; i < n; ++i)
      laengen.push_back(static_cast<uint8_t>(kopf[32 + 32 * i + 16]));
  } else {
    const std::size_t eol = kopf.find_first_of("\r\n");
    if (eol == std::string::npos || eol == 0)
      return false; // an empty first line, or the first line is the last
    // CR LF counts as one line end. Something must follow it: "A;B" with CR LF is 5 bytes long,
    // the end is at 3, next becomes 5, and the file is refused.
    std::size_t next =
        eol + (kopf[eol] == '\r' && eol + 1 < kopf.size() && kopf[eol + 1] == '\n' ? 2 : 1);
    if (next >= kopf.size())
      return false;
    const std::string_view line(kopf.data(), eol);
    const char sep = trenn == '0' ? ' ' : trenn;
    n = 1;
    // The last character is not looked at, so a closing separator opens no further column:
    // "A;B;C;" counts 3 columns, as does "A;B;C".
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      if (line[i] == sep)
        ++n;
    if (n > 52)
      return false;
  }
  // laengen is empty for a text file, so a set signature can match dBase tables only.
  if (!wahl.Signatur.empty())
    return wahl.Signatur.size() == n && n > 0 && laengen == wahl.Signatur;
  // The program's field list, in key-2 order.
  if (!lb::Dateien.KEVAIN.isOpen())
    return false;
  rs::TIFDFile *f = lb::Dateien.KEVAIN.F;
  const auto *rec = lb::Dateien.KEVAIN.rec<lb::TImportFeldRec>();
  std::size_t count = 0;
  bool same = true;
  for (f->FindRecord(2, rs::LongToKey(programmNr)); rs::IfdErrorClass == 0; f->NextRecord(2)) {
    // The fields of one program lie together under key 2, so the first foreign number ends its
    // list.
    const int32_t nr = rec->ProgrammNr;
    if (nr != programmNr)
      break;
    // The bound is tested first: a list with more fields than the table has columns would
    // otherwise read past the end of laengen.
    if (dbf && (count >= laengen.size() || laengen[count] != rec->Laenge))
      same = false;
    ++count;
  }
  // Running off the end of the index leaves an error class behind; it is cleared so that later
  // file accesses are not judged by it.
  rs::IfdErrorClass = 0;
  // The count catches a table whose first columns fit but which has more of them, and n > 0 keeps
  // an empty list from matching.
  return same && count == n && n > 0;
}

void SearchLogbuecher(TLogbuchWahl &wahl, bool fromAssistant) {
  SearchLogbuecher(wahl, fromAssistant, SuchRueckmeldung{});
}

// A drive takes precedence over a directory, and that over a single file. When a catalogue file
// cannot be opened or nothing is chosen, the call returns with the choice, Status included,
// unchanged.
void SearchLogbuecher(TLogbuchWahl &wahl, bool fromAssistant, const SuchRueckmeldung &rueck) {
  const bool openIH = lb::OpenKEVAIH();
  const bool openIN = lb::OpenKEVAIN();
  // Closes just what this call managed to open, so every early return can use it.
  auto schliessen = [&] {
    if (openIH)
      lb::CloseKEVAIH();
    if (openIN)
      lb::CloseKEVAIN();
  };
  if (!openIH || !openIN) {
    schliessen();
    return;
  }
  const bool drive = !wahl.Laufwerk.empty();
  const bool directory = !drive && !wahl.Verzeichnis.empty();
  const bool single = !drive && !directory && !wahl.Datei.empty();
  if (!drive && !directory && !single) {
    schliessen();
    return;
  }

  // The entries to test.
  std::vector<std::pair<std::string, bool>> files;
  if (directory)
    files = eintraege(wahl.Verzeichnis);
  else if (single && platform::fileExists(wahl.Datei) == 0)
    files.emplace_back(wahl.Datei, false);

  // Some names settle the program without a look at the content. LB99 files are not among them,
  // since pruefe accepts them for three programs.
  if (single) {
    const std::string name = upper(nameVon(wahl.Datei));
    const std::string ext = endungVon(name);
    const char *rule = nullptr;
    if (name == "VRX23002.DAT" || (name.rfind("LB00", 0) == 0 && ext == "DAT"))
      rule = "VOREX98";
    else if (name.rfind("KEVALB", 0) == 0 && ext == "DAT")
      rule = "ZENTRELLA3";
    else if (ext == "ADI")
      rule = "ADIF";
    if (rule != nullptr) {
      wahl.Programm = rule;
      wahl.Status = 1;
      schliessen();
      return;
    }
  }

  Suche suche(wahl, rueck);
  ImportFortschritt progress(fromAssistant);
  rs::TIFDFile *ih = lb::Dateien.KEVAIH.F;
  if (!drive) {
    if (files.empty()) {
      wahl.Programm.clear();
      wahl.Status = 3;
      progress.hide();
      schliessen();
      return;
    }
    // Every program is tested against every file: 30 programs and 200 files make 6000 steps. The
    // product is formed in 64 bits and capped to fit the progress bar's int.
    const int64_t total =
        static_cast<int64_t>(ih->RecordCount()) * static_cast<int64_t>(files.size());
    progress.begin("Suche Logbuch...", static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
  }

  // Copied out beforehand, so the tests, during which messages may be handled, do not depend on
  // KEVAIH's current record.
  std::vector<Programm> programme;
  if (drive && !wahl.Programm.empty()) {
    // Key 2 holds the name padded to 30 characters, so the wanted name is padded alike. If it is
    // not found, the list stays empty and the search ends with Status 3.
    ih->SearchRecord(2, text::PadStr(wahl.Programm, 30));
    if (rs::IfdErrorClass == 0)
      programme.push_back(programmAusPuffer());
  } else {
    for (ih->FirstRecord(1); rs::IfdErrorClass == 0; ih->NextRecord(1))
      programme.push_back(programmAusPuffer());
  }
  rs::IfdErrorClass = 0;

  std::string lastProgram;
  int position = 0;
  bool stop = false;
  for (const Programm &p : programme) {
    if (wahl.Anhalten || stop)
      break;
    if (drive) {
      suche.laufwerk(p, wahl.Laufwerk);
      lastProgram = p.name;
      continue;
    }
    for (const auto &[path, isDir] : files) {
      const std::string hit = suche.pruefe(p, path, isDir && directory);
      progress.position(++position);
      if (hit.empty())
        continue;
      suche.found = true;
      lastProgram = p.name;
      // A single file is settled by the first program that fits; a directory search goes on and
      // collects the hits of all programs.
      if (single) {
        stop = true;
        break;
      }
      wahl.Gefunden.push_back(hit);
    }
  }

  if (suche.found) {
    // After a directory search this is the last program with a hit. A drive search leaves the
    // program that was asked for.
    if (!drive)
      wahl.Programm = lastProgram;
    wahl.Status = 1;
  } else {
    if (!drive)
      wahl.Programm.clear();
    if (directory)
      wahl.Datei.clear();
    wahl.Status = 3;
  }
  progress.hide();
  schliessen();
}

// ---- TSucheFilterLB ----------------------------------------------------------------------------

void SuchHooks::reset() {
  laufwerke = [] {
    std::vector<std::string> out;
    // Volumes that are not ready, such as a drive without a medium, are not offered.
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes())
      if (s.isValid() && s.isReady())
        out.push_back(s.rootPath().toStdString());
    return out;
  };
  showWarnung = [](const std::string &t) { controls::ShowAchtung("Logbuchsuche", t); };
}

SuchHooks &suchHooks() {
  // Set up on first use with the normal functions, so both hooks can be called without prior
  // preparation.
  static SuchHooks hooks = [] {
    SuchHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("import", SuchHooks, suchHooks, laufwerke, showWarnung);

namespace {} // namespace

// The choice is held by reference and written by the search, so it must outlive the dialog.
TSucheFilterLB::TSucheFilterLB(TLogbuchWahl &wahl, QWidget *parent) : Form(parent), wahl_(wahl) {
  setObjectName(QStringLiteral("SucheFilterLB"));
  setWindowTitle(QStringLiteral("Suche Logbuch ..."));
  setClientSize(600, 470);
  platform::setHelpContext(this, HilfeSucheLogbuch);
  // These texts hold umlauts as single bytes, hence the conversion by platform::toQString. A
  // literal is closed after a hex escape because the escape would take in any hex digit that
  // follows.
  const char *lines[] = {"W\xE4"
                         "hlen Sie in der Liste das Logbuchprogramm aus, dessen Logbuch",
                         "gesucht werden soll. Einige Programme besitzen unterschiedliche Daten-",
                         "strukturen, so da\xDF"
                         " sie in der Liste mehrfach vorkommen. Unter Umst\xE4"
                         "nden",
                         "mu\xDF"
                         " dann f\xFC"
                         "r jeden Listeneintrag die Suche wiederholt werden, bis ein",
                         "Logbuch gefunden wurde. "};
  int y = 10;
  for (const char *l : lines) {
    controls::MakeLabel(this, platform::toQString(l), {12, y});
    y += 17;
  }
  Liste = new QListWidget(this);
  Liste->setGeometry(12, 100, 300, 150);
  controls::MakeLabel(this, QStringLiteral("Laufwerk, auf dem gesucht"), {330, 100});
  controls::MakeLabel(this, QStringLiteral("werden soll:"), {330, 117});
  Drives = new QComboBox(this);
  Drives->setGeometry(330, 140, 258, 24);
  btnSuche = controls::MakeButton(this, QStringLiteral("Suche starten"), QRect(330, 180, 125, 30),
                                  {.modalResult = platform::mrNone, .flatRound = true});
  btnAnhalten = controls::MakeButton(this, QStringLiteral("Anhalten"), QRect(463, 180, 125, 30),
                                     {.modalResult = platform::mrNone, .flatRound = true});
  btnAnhalten->setEnabled(false);
  DateiLabel = controls::MakeLabel(this, QString(), {12, 258});
  DateiLabel->setAutoSize(false);
  DateiLabel->setGeometry(12, 258, 576, 18);
  controls::MakeLabel(
      this, QStringLiteral("Bitte wählen Sie durch Doppelklick auf den entsprechenden"), {12, 280});
  controls::MakeLabel(this, QStringLiteral("Eintrag das Logbuch aus, daß eingelesen werden soll."),
                      {12, 297});
  DatListe = new QListWidget(this);
  DatListe->setGeometry(12, 318, 576, 100);
  DatListe->setSortingEnabled(true);
  btnabbruchjq4 = controls::MakeButton(this, QStringLiteral("&Abbrechen"), QRect(330, 430, 125, 30),
                                       {.modalResult = platform::mrCancel, .flatRound = true});
  btnhilfejq4 = controls::MakeButton(this, QStringLiteral("&Hilfe"), QRect(463, 430, 125, 30),
                                     {.modalResult = platform::mrNone, .flatRound = true});
  btnhilfejq4->setqxKind(controls::bkHelp);

  // The programs in key-2 order.
  if (lb::Dateien.KEVAIH.isOpen()) {
    rs::TIFDFile *ih = lb::Dateien.KEVAIH.F;
    for (ih->FirstRecord(2); rs::IfdErrorClass == 0; ih->NextRecord(2)) {
      const std::string name =
          rs::TrimStr(std::string(lb::Dateien.KEVAIH.rec<lb::TImportDefRec>()->Programm));
      Liste->addItem(platform::toQString(name));
    }
    rs::IfdErrorClass = 0;
  }
  for (const std::string &d : platform::Dienst(suchHooks().laufwerke, "SuchHooks.laufwerke"))
    Drives->addItem(QString::fromStdString(d));

  btnSuche->OnClick = [this] { btnSucheClick(); };
  btnAnhalten->OnClick = [this] { btnAnhaltenClick(); };
  QObject::connect(Liste, &QListWidget::itemDoubleClicked, this, [this] { btnSucheClick(); });
  // Closes the dialog with mrOk; the double-clicked entry remains the current one in DatListe.
  QObject::connect(DatListe, &QListWidget::itemDoubleClicked, this,
                   [this] { done(platform::mrOk); });
  controls::PlaceOverMainWindow(this);
}

void TSucheFilterLB::btnSucheClick() {
  if (Liste->currentItem() == nullptr || Drives->currentIndex() < 0)
    return;
  wahl_.Programm = platform::fromQString(Liste->currentItem()->text());
  // A path goes back to the file system as UTF-8, while the program name above is turned into the
  // program's own character set to match KEVAIH.
  wahl_.Laufwerk = Drives->currentText().toStdString();
  wahl_.Verzeichnis.clear();
  // A stop left over from an earlier search would end this one at its first directory.
  wahl_.Anhalten = false;
  btnSuche->setEnabled(false);
  btnabbruchjq4->setEnabled(false);
  btnAnhalten->setEnabled(true);
  SuchRueckmeldung rueck;
  rueck.treffer = [this](const std::string &e) { DatListe->addItem(platform::toQString(e)); };
  rueck.verzeichnis = [this](const std::string &d) {
    DateiLabel->setCaption(QString::fromStdString(d));
  };
  SearchLogbuecher(wahl_, false, rueck);
  // A search that was stopped gives no such message, as it has not seen the whole drive.
  if (DatListe->count() == 0 && !wahl_.Anhalten)
    platform::Dienst(suchHooks().showWarnung, "SuchHooks.showWarnung",
                     "im angegebenen Laufwerk wurde keine Logbuchdatei gefunden!");
  btnSuche->setEnabled(true);
  btnabbruchjq4->setEnabled(true);
  btnAnhalten->setEnabled(false);
  DateiLabel->setCaption(QString());
}

void TSucheFilterLB::btnAnhaltenClick() {
  // Only raises the flag; the walk ends at its next check and btnSucheClick then restores the
  // buttons.
  wahl_.Anhalten = true;
}

} // namespace quivel::import
