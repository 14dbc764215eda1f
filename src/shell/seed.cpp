/*
 * Fills a new data directory from text files and built-in lists. SchreibeSeed points the record
 * store's global paths at the output directory, starts the store, runs the writers one after
 * another and stops it before the plain folders are copied. Each CSV writer reads its whole file
 * first, then opens its data file, adds one record per usable line and closes the data file on
 * every way out. Failures of the store show in the global rs::IfdErrorClass, which is read right
 * after each AddRecord. The first failure ends the run, with its reason in fehler.
 */
#include "shell/seed.h"

#include "editor/shippeddesigns.h"
#include "logbook/catalogue.h"
#include "logbook/prefix.h"
#include "logbook/records.h"
#include "output/formatcsv.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "text/texthelpers.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quivel::shell {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

// ok only tells whether the file could be opened; an empty file is fine and gives no lines. Blank
// lines stay in the result, so that the line numbers in error messages match the file.
std::vector<std::string> readLines(const fs::path &file, bool &ok) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    // The file is read in binary mode, so the '\r' of a CRLF line end has to be taken off here.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Gives one field more than there are semicolons: "a;;b" becomes "a", "" and "b", and an empty
// line one empty field. There is no quoting, so a field can't contain a semicolon.
std::vector<std::string> splitFields(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = line.find(';', start);
    fields.push_back(
        line.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos)
      return fields;
    start = semi + 1;
  }
}

bool commentOrEmpty(const std::string &line) {
  return line.empty() || line[0] == '#';
}

// Which lines are skipped or wrong is decided by LeseEtikettenformatZeile. An error stops at that
// line, and nothing here takes back the records already added.
bool writeSheets(const fs::path &csv, std::string &fehler) {
  bool ok = false;
  const std::vector<std::string> lines = readLines(csv, ok);
  if (!ok || !lb::OpenKEVA1001()) {
    fehler = "KEVA1001: " + csv.string();
    return false;
  }
  lb::DateiEintrag &e = lb::Dateien.KEVA1001;
  int lineNr = 0;
  for (const std::string &line : lines) {
    ++lineNr;
    lb::TEtikettenformatRec rec;
    const output::FormatZeile r = output::LeseEtikettenformatZeile(line, rec);
    if (r == output::FormatZeile::Uebersprungen)
      continue;
    if (r == output::FormatZeile::Fehler) {
      fehler = csv.string() + ": Zeile " + std::to_string(lineNr);
      lb::CloseKEVA1001();
      return false;
    }
    std::memcpy(e.Buf, &rec, sizeof rec);
    e.F->AddRecord();
    // Read before CloseKEVA1001, because the error class is global and a later store call may
    // change it.
    if (rs::IfdErrorClass != 0) {
      fehler = csv.string() + ": Zeile " + std::to_string(lineNr) + " doppelt";
      lb::CloseKEVA1001();
      return false;
    }
  }
  lb::CloseKEVA1001();
  return true;
}

bool writeCards(const fs::path &csv, std::string &fehler) {
  bool ok = false;
  const std::vector<std::string> lines = readLines(csv, ok);
  if (!ok || !lb::OpenKEVA1002()) {
    fehler = "KEVA1002: " + csv.string();
    return false;
  }
  lb::DateiEintrag &e = lb::Dateien.KEVA1002;
  int lineNr = 0;
  for (const std::string &line : lines) {
    ++lineNr;
    if (commentOrEmpty(line))
      continue;
    const std::vector<std::string> f = splitFields(line);
    double breite = 0;
    double hoehe = 0;
    // Exactly four fields are needed, and both measures must be readable as numbers; otherwise the
    // whole seed fails with this line's number.
    if (f.size() != 4 || !output::LeseDezimalzahl(f[2], breite) ||
        !output::LeseDezimalzahl(f[3], hoehe)) {
      fehler = csv.string() + ": Zeile " + std::to_string(lineNr);
      lb::CloseKEVA1002();
      return false;
    }
    // The buffer is shared by all records of the file, so it is cleared before the single fields
    // of the next card are set.
    e.F->ClearRecord();
    auto *rec = e.rec<lb::TKartenformatRec>();
    // Longer texts are cut without a message, the brand to 10 characters and the name to 21.
    rec->Marke = f[0].substr(0, 10);
    rec->Name = f[1].substr(0, 21);
    rec->Breite = breite;
    rec->Hoehe = hoehe;
    e.F->AddRecord();
    if (rs::IfdErrorClass != 0) {
      fehler = csv.string() + ": Zeile " + std::to_string(lineNr) + " doppelt";
      lb::CloseKEVA1002();
      return false;
    }
  }
  lb::CloseKEVA1002();
  return true;
}

bool writePrograms(std::string &fehler) {
  if (!lb::OpenKEVAIH()) {
    fehler = "KEVAIH";
    return false;
  }
  lb::DateiEintrag &e = lb::Dateien.KEVAIH;
  for (const std::string &program : EingebauteProgramme()) {
    // The search uses the name padded to 30 characters, while the record takes it unpadded. Error
    // class 0 means found: such a name is skipped, so a name already in the file isn't added
    // twice.
    e.F->SearchRecord(2, text::PadStr(program, 30));
    if (rs::IfdErrorClass == 0)
      continue;
    e.F->ClearRecord();
    e.rec<lb::TImportDefRec>()->Programm = program;
    e.F->AddRecord();
    if (rs::IfdErrorClass != 0) {
      fehler = "KEVAIH: " + program;
      lb::CloseKEVAIH();
      return false;
    }
  }
  lb::CloseKEVAIH();
  return true;
}

bool writePrefixes(const fs::path &csv, std::string &fehler) {
  bool ok = false;
  const std::vector<std::string> lines = readLines(csv, ok);
  if (!ok || !lb::OpenQVPREFIX()) {
    fehler = "QVPREFIX: " + csv.string();
    return false;
  }
  lb::DateiEintrag &e = lb::Dateien.QVPREFIX;
  int lineNr = 0;
  for (const std::string &line : lines) {
    ++lineNr;
    if (commentOrEmpty(line))
      continue;
    const std::vector<std::string> f = splitFields(line);
    // Six fields are needed: a prefix of 1 to 6 characters, a range start of at most one, and a
    // DXCC prefix that the number table knows. Zones and country aren't checked, only cut to 2 and
    // 30 characters.
    if (f.size() != 6 || f[0].empty() || f[0].size() > 6 || f[1].size() > 1 || f[2].empty() ||
        !lb::IsDxccNumberTableEntry(f[2])) {
      fehler = csv.string() + ": Zeile " + std::to_string(lineNr);
      lb::CloseQVPREFIX();
      return false;
    }
    e.F->ClearRecord();
    lb::TPrefixRec rec{};
    rec.Prefix = f[0];
    // An empty field is stored as the zero character, meaning no range start; "K" is stored as
    // 'K'.
    rec.RangeStart = f[1].empty() ? '\0' : f[1][0];
    rec.DxccPrefix = f[2];
    rec.CqZone = f[3].substr(0, 2);
    rec.ItuZone = f[4].substr(0, 2);
    rec.Country = f[5].substr(0, 30);
    std::memcpy(e.Buf, &rec, sizeof rec);
    e.F->AddRecord();
    if (rs::IfdErrorClass != 0) {
      fehler = csv.string() + ": Zeile " + std::to_string(lineNr);
      lb::CloseQVPREFIX();
      return false;
    }
  }
  lb::CloseQVPREFIX();
  return true;
}

// Copies the files of a folder of data/ (the help pages, the installation note).
bool copyFolder(const fs::path &from, const fs::path &to, std::string &fehler) {
  std::error_code ec;
  fs::create_directories(to, ec);
  // Only regular files directly in the folder are copied; subfolders are passed over. A source
  // folder that doesn't exist sets ec and makes the copy fail.
  for (auto it = fs::directory_iterator(from, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec))
      fs::copy_file(it->path(), to / it->path().filename(), fs::copy_options::overwrite_existing,
                    ec);
    // Tested before the loop's increment, which sets ec anew and would hide a failed copy.
    if (ec)
      break;
  }
  if (ec)
    fehler = from.filename().string() + ": " + ec.message();
  return !ec;
}

} // namespace

const std::vector<std::string> &EingebauteProgramme() {
  static const std::vector<std::string> names = {
      "VOREX23",   "VOREX22",      "VOREX21",      "VOREX98",        "VOREX99",  "VOREX2000",
      "ZENTRELLA", "ZENTRELLA3",   "QW",           "SWISSLOG (DOS)", "WINHAM 3", "WINLOG 2",
      "HMLOG",     "HMLOG V5 (1)", "HMLOG V5 (2)", "HMLOG V5 (3)",   "HMLOG(2)", "HMLOG(3)",
      "DXLOG 6.8", "R 25",         "ADIF",         "CT 9.31"};
  return names;
}

bool SchreibeSeed(const std::string &dataDir, const std::string &outDir, std::string &fehler) {
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    fehler = outDir + ": " + ec.message();
    return false;
  }
  std::string out = outDir;
  // The paths below are built by appending, so the slash is needed: "seed" becomes "seed/" and its
  // temp path "seed/temp/".
  if (out.back() != '/')
    out += '/';
  const fs::path data(dataDir);

  // These globals must be set before the store starts. They aren't set back, so they still point
  // to outDir after the return.
  rs::ProgrammPfad = out;
  rs::GefundenerDatenPfad = out;
  rs::DatenPfad = out;
  rs::TempPfad = out + "temp/";
  if (!rs::StartDateiverwaltung()) {
    fehler = "Dateiverwaltung";
    return false;
  }
  // The && chain stops at the first writer that fails, so fehler keeps that writer's reason.
  const bool ok = writeSheets(data / "Etiketten_neu.csv", fehler) &&
                  writeCards(data / "Kartenformate.csv", fehler) && writePrograms(fehler) &&
                  writePrefixes(data / "QVPREFIX.csv", fehler) &&
                  editor::SchreibeMitgelieferteEntwuerfe(fehler);
  // The result is held in ok so that the store is stopped after a failure too. Only then is its
  // temp directory removed, and an error in doing so doesn't change the result.
  rs::StopDateiverwaltung();
  fs::remove_all(out + "temp", ec);
  return ok && copyFolder(data / "help", fs::path(out) / "help", fehler) &&
         copyFolder(data / "etc", fs::path(out) / "etc", fehler);
}

} // namespace quivel::shell
