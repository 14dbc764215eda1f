/*
 * Decides which data files belong to which row of a backup, and names and resolves the folders a
 * backup lives in. The table of rows is shared state: a row stands for one file, for a prefix
 * followed by digits, or for a whole extension. Lookups go through it from the top, so its order
 * is part of the rule. The same matching serves both directions, from a file name to its row and
 * from a row to the files on disk. File names are compared in ASCII upper case, and a relative
 * directory is placed below the data directory.
 */
#include "shell/backuptable.h"

#include "platform/hooks.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quivel::shell {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;

namespace {

std::array<TSaveArray, SicherungsGruppenAnzahl> builtInRows() {
  auto row = [](const char *gruppe, const char *eintrag, const char *datei, uint8_t art2,
                uint8_t art4, uint8_t praefix, uint8_t endung = 0) {
    TSaveArray r;
    r.Gruppe = gruppe;
    r.Eintrag = eintrag;
    r.Datei = datei;
    r.InArt2 = art2;
    r.InArt4 = art4;
    r.NameIstPraefix = praefix;
    r.NameIstEndung = endung;
    return r;
  };
  // The first matching row wins in FindSicherungsZeile, so the row for the whole extension has to
  // stay last: QVLABELS.DAT is found by its name, QV12.DAT by the prefix row, and only what is
  // left falls to the DAT row. Placed higher it would swallow them all. Rows of one Gruppe also
  // stay together, since the wizard's backup tree opens a new group node at each change of Gruppe.
  return {
      row("Programmeinstellungen", "Setup", "KEVASETP.DAT", 1, 1, 0),
      row("Labeldruck", "Etikettendaten - eigene", "KEVA1EE1.DAT", 1, 1, 0),
      row("Labeldruck", "Kartendaten - eigene", "KEVA1EE2.DAT", 1, 1, 0),
      row("Labeldruck", "gestaltete Label", "QVLABELS.DAT", 1, 1, 0),
      row("Labeldruck", "Labelnotizen", "QVLABELN.DAT", 0, 0, 0),
      row("Labeldruck", "gedruckte Datens\xE4tze", "PRINTED.DAT", 0, 0, 0),
      // The input forms and their elements, named as what they hold.
      row("Labeldruck", "Eingabeformulare", "QVINPUT.DAT", 0, 0, 0),
      row("Labeldruck", "Elemente der Eingabeformulare", "QVINPUTS.DAT", 0, 0, 0),
      row("Labeldruck", "eigene Daten-Dateien", "QV", 0, 0, 1),
      row("Labeldruck", "weitere Daten-Dateien", "DAT", 0, 0, 0, 1),
  };
}

// True for an empty string as well, so QV.DAT, with nothing between prefix and extension, passes
// the prefix rule.
bool allDigits(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A folder as the settings keep it (see text::StoredPath).
std::string withSlashes(std::string s) {
  return text::StoredPath(std::move(s));
}

std::string tableTrimmed(const std::string &s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos)
    return std::string();
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

} // namespace

std::array<TSaveArray, SicherungsGruppenAnzahl> SicherungsGruppen = builtInRows();

void ResetSicherungsGruppen() {
  SicherungsGruppen = builtInRows();
}

std::string BackupArtCaption(int art) {
  switch (art) {
  case 1:
    return "Vollsicherung (alle Dateien)";
  case 2:
    return "alle Label- Dateien";
  case 3:
    return "einzelne Dateien (nicht Diskette)";
  case 4:
    return "Autobackup";
  default:
    return std::string();
  }
}

std::string BackupArtErklaerung(int art) {
  switch (art) {
  case 1:
    return "Es werden s\xE4mtliche Daten- und Einstellungsdateien gesichert, nicht jedoch das "
           "komplette Programm.";
  case 2:
    return "Es werden alle Label-Dateien gesichert.";
  case 3:
    return "Sie k\xF6nnen w\xE4hrend der Datensicherung ausw\xE4hlen, welche Dateien gesichert "
           "werden sollen.";
  case 4:
    return "Es wird das Autobackup f\xFCr die Labeldatei durchgef\xFChrt.";
  default:
    return std::string();
  }
}

// Only the start of the text is compared, because the restore list appends a date or a file name
// to the caption. A text shorter than the caption does not match.
int BackupArtOfCaption(const std::string &text) {
  for (int art = 1; art <= 4; ++art) {
    const std::string c = BackupArtCaption(art);
    if (text.compare(0, c.size(), c) == 0)
      return art;
  }
  return 0;
}

// Bytes above ASCII stay as they are, so umlauts are compared exactly.
std::string UpperAscii(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool EqualsIgnoreCase(const std::string &a, const std::string &b) {
  return UpperAscii(a) == UpperAscii(b);
}

bool EndsWithIgnoreCase(const std::string &s, const std::string &suffix) {
  return s.size() >= suffix.size() && EqualsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

bool MatchesPraefix(const TSaveArray &row, const std::string &fileName) {
  const std::string name = UpperAscii(fileName);
  const std::string prefix = UpperAscii(row.Datei);
  // The length test keeps the length of the middle part below from going negative. For QV12.DAT it
  // is 8 - 4 - 2 = 2, the digits 12.
  if (prefix.empty() || name.size() < prefix.size() + 4)
    return false;
  if (name.compare(0, prefix.size(), prefix) != 0 || name.substr(name.size() - 4) != ".DAT")
    return false;
  std::string middle = name.substr(prefix.size(), name.size() - 4 - prefix.size());
  // With D the last character may be anything: D12X.DAT leaves 12 and matches.
  if (prefix == "D" && !middle.empty())
    middle.pop_back();
  return allDigits(middle);
}

// The size test wants at least one character before the dot, so a file called just .DAT is
// refused.
bool MatchesEndung(const TSaveArray &row, const std::string &fileName) {
  return !row.Datei.empty() && EndsWithIgnoreCase(fileName, "." + row.Datei) &&
         fileName.size() > row.Datei.size() + 1;
}

int FindSicherungsZeile(const std::string &fileName) {
  const std::string upper = UpperAscii(fileName);
  const auto dot = upper.find_last_of('.');
  const std::string ext = dot == std::string::npos ? std::string() : upper.substr(dot + 1);
  for (int i = 0; i < SicherungsGruppenAnzahl; ++i) {
    const TSaveArray &row = SicherungsGruppen[static_cast<std::size_t>(i)];
    if (row.NameIstEndung) {
      if (MatchesEndung(row, fileName))
        return i;
    } else if (row.NameIstPraefix) {
      if (MatchesPraefix(row, fileName))
        return i;
    } else if (row.Datei == "*.*") {
      if (ext == "DAT" || ext == "IX" || dot == std::string::npos)
        return i;
    } else if (UpperAscii(row.Datei) == upper) {
      return i;
    }
  }
  return -1;
}

std::vector<std::string> DateienDerZeile(const TSaveArray &row, const std::string &dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!row.NameIstPraefix && !row.NameIstEndung) {
    const std::string found = [&] {
      // The exact spelling is tried first; the directory is read only when that fails. The name
      // returned is then the one on disk, which a case-sensitive file system needs to open the
      // file.
      if (fs::is_regular_file(dir + row.Datei, ec))
        return row.Datei;
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (EqualsIgnoreCase(it->path().filename().string(), row.Datei) && it->is_regular_file(ec))
          return it->path().filename().string();
      return std::string();
    }();
    if (!found.empty())
      out.push_back(found);
    return out;
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code ec2;
    if (!it->is_regular_file(ec2))
      continue;
    if (row.NameIstPraefix ? MatchesPraefix(row, name) : MatchesEndung(row, name))
      out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string DatierterOrdnerName(int art) {
  const platform::LocalDateTime t = platform::now();
  char buf[32];
  // Zero padding gives the name a fixed length of 15, so IstDatierterOrdner and the restore list
  // can cut it by position, and names in plain text order are also in order of time.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d_%d", t.year, t.month, t.day, t.hour,
                t.minute, art);
  return buf;
}

bool IstDatierterOrdner(const std::string &name, int art) {
  if (name.size() != 15 || name[8] != '_' || name[13] != '_')
    return false;
  if (!allDigits(name.substr(0, 8)) || !allDigits(name.substr(9, 4)) || !allDigits(name.substr(14)))
    return false;
  return art <= 0 || name[14] == static_cast<char>('0' + art);
}

std::string BackupVerzeichnisPfad(const std::string &text) {
  std::string dir = withSlashes(tableTrimmed(text));
  if (dir.empty())
    return dir;
  if (dir.front() != '/')
    dir = rs::DatenPfad + dir;
  if (dir.back() != '/')
    dir += '/';
  return dir;
}

std::string VorgeschlagenesBackupVerzeichnis() {
  return rs::DatenPfad.empty() ? std::string() : rs::DatenPfad + "Backup/";
}

std::string AutobackupVerzeichnisPfad(const std::string &text) {
  const std::string dir = BackupVerzeichnisPfad(text);
  return dir.empty() ? rs::DatenPfad : dir;
}

bool SameDirectory(const std::string &a, const std::string &b) {
  if (a.empty() || b.empty())
    return false;
  std::error_code ec;
  // With both there, the file system decides, so two paths to one directory through a link count
  // as the same. Otherwise the paths are compared as text after cleaning; the trailing slashes go
  // first because a normalised path keeps one, and /a/ would differ from /a.
  if (fs::exists(a, ec) && fs::exists(b, ec))
    return fs::equivalent(a, b, ec);
  auto norm = [](std::string p) {
    while (p.size() > 1 && p.back() == '/')
      p.pop_back();
    std::error_code e;
    return fs::weakly_canonical(fs::path(p), e).lexically_normal();
  };
  return norm(a) == norm(b);
}

} // namespace quivel::shell
