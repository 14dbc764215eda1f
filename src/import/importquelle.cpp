/*
 * Supplies what an import needs around its format-specific reading: it checks and loads the
 * source, shows progress, collects damage and writes records to KEVALB. A LogbuchDatei is loaded
 * first and read from memory; an ImportDatei then opens and empties the target, and add() checks
 * the room before it touches the record store. The first failed add() clears ok_, so later ones
 * are refused without another message. Messages and event processing go through the shared
 * ImportHooks, and the progress controls are borrowed, not owned.
 */
#include "import/importquelle.h"

#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "logbook/logbuchumbau.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace quivel::import {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

void LabelAssiParts::reset() {
  *this = LabelAssiParts{};
}

LabelAssiParts &labelAssiParts() {
  static LabelAssiParts parts;
  return parts;
}

void ImportHooks::reset() {
  processMessages = [] {
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::processEvents();
  };
  showSchaden = [](const QString &text) { controls::ShowAchtungUnicode("Logbuchimport:", text); };
  showFehler = [](const std::string &text) { controls::ShowFehler(text); };
}

ImportHooks &importHooks() {
  static ImportHooks hooks = [] {
    ImportHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("import", ImportHooks, importHooks, processMessages, showSchaden, showFehler);

// ---- Progress ------------------------------------------------------------------------------

namespace {
constexpr qint64 kIntervalMs = 50;
constexpr int kCheckEvery = 64; // records between two looks at the clock
} // namespace

// The bar alone decides whose controls are used; the methods below allow for a null pointer in
// either member. The timer must be running before position() asks for the elapsed time.
ImportFortschritt::ImportFortschritt(bool fromAssistant) {
  const LabelAssiParts &assi = labelAssiParts();
  if (fromAssistant && assi.Lassi3Fortschritt != nullptr) {
    bar_ = assi.Lassi3Fortschritt;
    label_ = assi.LAssi3FortschrittLabel;
  } else {
    bar_ = controls::GetFortschrittBar();
    label_ = controls::GetFortschrittLabel();
  }
  timer_.start();
}

void ImportFortschritt::begin(const std::string &text, int max) {
  if (label_ != nullptr) {
    label_->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    label_->show();
  }
  if (bar_ != nullptr) {
    bar_->setRange(0, std::max(max, 0));
    bar_->setValue(0);
    bar_->show();
  }
  processNow();
}

void ImportFortschritt::setMax(int max) {
  if (bar_ != nullptr)
    bar_->setMaximum(std::max(max, 0));
}

// Counts calls before it asks the clock: calls 1 to 63 return at once, and call 64 shows its value
// only if 50 ms have passed since the last update. Otherwise the count starts again, and the value
// is dropped, not shown later.
void ImportFortschritt::position(int value) {
  if (++pending_ < kCheckEvery)
    return;
  pending_ = 0;
  if (timer_.elapsed() < kIntervalMs)
    return;
  if (bar_ != nullptr)
    bar_->setValue(std::clamp(value, bar_->minimum(), bar_->maximum()));
  processNow();
}

void ImportFortschritt::processNow() {
  timer_.restart();
  platform::Dienst(importHooks().processMessages, "ImportHooks.processMessages");
}

void ImportFortschritt::hide() {
  if (label_ != nullptr) {
    label_->clear();
    label_->hide();
  }
  if (bar_ != nullptr)
    bar_->hide();
}

// ---- Damage --------------------------------------------------------------------------------

std::string ImportSchaden::text() const {
  if (anzahl == 0)
    return {};
  const std::string stellen = anzahl == 1 ? "1 Stelle" : std::to_string(anzahl) + " Stellen";
  // The literals are split because a hex escape takes in the hex digits that follow it: without
  // the break, the "d" after \xE4 and the "b" after \xDC would become part of the escape.
  return "Die Logbuchdatei ist an " + stellen +
         " besch\xE4"
         "digt oder zu lang; dort wurde gek\xFC"
         "rzt oder \xFC"
         "bersprungen, alles \xDC"
         "brige ist "
         "eingelesen.\r\nDie erste Stelle: " +
         erste + ".";
}

void ImportSchaden::melden() const {
  MeldeAmEnde({text()});
}

MeldungsText::MeldungsText(const std::string &cp1252) : text(platform::toQString(cp1252)) {}
MeldungsText::MeldungsText(const std::u32string &unicode)
    : text(QString::fromStdU32String(unicode)) {}

void MeldeAmEnde(std::initializer_list<MeldungsText> texte) {
  // Empty texts leave no gap: "A", "" and "B" give A, one blank line, then B.
  QString alle;
  for (const MeldungsText &t : texte)
    if (!t.text.isEmpty())
      alle += (alle.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + t.text;
  if (!alle.isEmpty())
    platform::Dienst(importHooks().showSchaden, "ImportHooks.showSchaden", alle);
}

// ---- The source ----------------------------------------------------------------------------

bool PruefeLogbuchDatei(const std::string &fileName) {
  const std::string name = platform::findExistingName(fileName);
  const std::string q = "\"" + fileName + "\"";
  std::string grund;
  struct stat st {};
  struct stat lst {};
  // stat follows links, so lstat is asked only after it fails, to tell a dangling link from a
  // missing name. The size is compared last, once the file is known to be regular.
  if (::stat(name.c_str(), &st) != 0) {
    if (::lstat(name.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode))
      grund = "Die Logbuchdatei " + q +
              " ist eine Verkn\xFC"
              "pfung auf eine Datei, die es nicht gibt.";
    else
      grund = "Die Logbuchdatei " + q + " gibt es nicht.";
  } else if (S_ISDIR(st.st_mode)) {
    grund = q + " ist ein Verzeichnis und keine Logbuchdatei.";
  } else if (!S_ISREG(st.st_mode)) {
    grund = q + " ist keine gew\xF6"
                "hnliche Datei (sondern eine Pipe, ein Ger\xE4"
                "t oder ein Socket) und wird nicht eingelesen.";
  } else if (st.st_size == 0) {
    grund = "Die Logbuchdatei " + q + " ist leer.";
  } else if (st.st_size > kMaxLogbuchDatei) {
    grund = "Die Logbuchdatei " + q + " ist " + std::to_string(st.st_size / (1024 * 1024)) +
            " MB gro\xDF; eingelesen werden k\xF6"
            "nnen h\xF6"
            "chstens " +
            std::to_string(kMaxLogbuchDatei / (1024 * 1024)) + " MB.";
  }
  if (grund.empty())
    return true;
  platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler", grund);
  return false;
}

bool LogbuchDatei::laden(const std::string &fileName) {
  schliessen();
  if (!PruefeLogbuchDatei(fileName))
    return false;
  int fd = -1;
  if (platform::openExisting(fileName, true, platform::Sharing::Shared, &fd) != 0)
    return false;
  int64_t size = 0;
  bool ok = platform::fileSize(fd, &size) == 0 && size >= 0;
  if (ok) {
    daten.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    ok = daten.empty() || (platform::readAt(fd, 0, daten.data(), daten.size(), &got) == 0);
    // The read may deliver less than asked for; the cut keeps unread filler bytes out of the data.
    daten.resize(got);
  }
  platform::closeFile(fd);
  if (!ok) {
    daten.clear();
    return false;
  }
  pos = 0;
  offen = true;
  return true;
}

// clear() alone would keep the buffer's memory, which can be 256 MB. Views into daten become
// invalid here.
void LogbuchDatei::schliessen() {
  daten.clear();
  daten.shrink_to_fit();
  pos = 0;
  offen = false;
}

// Takes less at the end: with 10 bytes, pos 8 and n 4 it copies 2 bytes and leaves pos at 10; the
// next call returns 0.
std::size_t LogbuchDatei::lesen(void *to, std::size_t n) {
  const std::size_t k = std::min(n, rest());
  if (k > 0)
    std::memcpy(to, daten.data() + pos, k);
  pos += k;
  return k;
}

// ---- The import file -----------------------------------------------------------------------

ImportDatei::ImportDatei() {
  if (!lb::OpenKEVALB())
    return;
  // open_ and ok_ differ when KEVALB opens but cannot be emptied: the file must then still be
  // closed, while add() refuses.
  open_ = true;
  rs::TIFDFile *f = lb::Dateien.KEVALB.F;
  f->DeleteFileBlock();
  ok_ = rs::IfdErrorClass == 0;
  lb::UmbauSchritt();
}

ImportDatei::~ImportDatei() {
  schliessen();
}

// Can be called twice: readers close explicitly and the destructor does so again. stored_ and
// abgebrochen_ are kept, because the readers ask for the number of records after closing.
void ImportDatei::schliessen() {
  if (open_)
    lb::CloseKEVALB();
  open_ = false;
  ok_ = false;
}

namespace {
// Room kept free beyond a record: the index pages that storing it may split and add.
constexpr int64_t kReserve = 256 * 1024;
// Bytes one record may cost beyond its own: its length word and index entries.
constexpr int64_t kJeSatz = 512;
} // namespace

// Takes the smaller of two bounds; if neither can be found out, the result is INT64_MAX. The
// file-size limit applies to each file by itself, so .DAT and .IX are measured separately, and one
// that does not exist counts as 0 bytes. The result is negative if a file is already larger than
// the limit, which PlatzFuerSatz takes as no room.
int64_t FreierPlatz(const std::string &fullName) {
  int64_t frei = INT64_MAX;
  const std::size_t slash = fullName.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : fullName.substr(0, slash + 1);
  struct statvfs v {};
  if (::statvfs(dir.c_str(), &v) == 0)
    frei = static_cast<int64_t>(v.f_bavail) * static_cast<int64_t>(v.f_frsize);
  struct rlimit r {};
  if (::getrlimit(RLIMIT_FSIZE, &r) == 0 && r.rlim_cur != RLIM_INFINITY) {
    for (const char *ext : {".DAT", ".IX"}) {
      struct stat st {};
      const std::string name = platform::findExistingName(fullName + ext);
      const int64_t size = ::stat(name.c_str(), &st) == 0 ? st.st_size : 0;
      frei = std::min(frei, static_cast<int64_t>(r.rlim_cur) - size);
    }
  }
  return frei;
}

bool ImportDatei::platzFuer(std::size_t bytes) {
  return PlatzFuerSatz(lb::Dateien.KEVALB.F->FullName, platz_, lb::LogbuchRecFixedSize + bytes);
}

void ImportDatei::abbruch(const std::string &ursache) {
  ok_ = false;
  abgebrochen_ = true;
  const int32_t n = stored_ + 1;
  const std::string satz = "Der " + std::to_string(n) +
                           ". Datensatz der Logbuchdatei wurde nicht gespeichert: " + ursache;
  // A guarded read that stops short is put back whole (logbuchumbau.h): nothing of it stays.
  if (lb::UmbauLaeuft()) {
    platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler",
                     satz + ". " + NichtUebernommen());
    return;
  }
  const std::string davor = stored_ == 0   ? "Davor ist nichts"
                            : stored_ == 1 ? "Der Datensatz davor ist"
                                           : "Die " + std::to_string(stored_) +
                                                 " Datens\xE4"
                                                 "tze davor sind";
  platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler",
                   satz + ". " + davor + " eingelesen.");
}

std::string NichtUebernommen() {
  return "Von diesem Einlesen wird nichts \xFC"
         "bernommen: das Logbuch bleibt, wie es zuletzt eingelesen wurde, mit seiner "
         "Datenauswahl. Schaffen Sie Platz auf dem Datentr\xE4ger und lesen Sie das Logbuch dann "
         "noch einmal ein.";
}

// platz is a budget that saves asking the disk for every record. With 300 bytes, need is 812; 10
// MB free leave a budget of 10485760 - 262144 = 10223616, enough for 12590 such records before the
// disk is looked at again. A budget of 0 forces a look at the first call.
bool PlatzFuerSatz(const std::string &fullName, int64_t &platz, std::size_t bytes) {
  const int64_t need = static_cast<int64_t>(bytes) + kJeSatz;
  if (platz < need)
    platz = FreierPlatz(fullName) - kReserve;
  if (platz < need)
    return false;
  platz -= need;
  return true;
}

bool ImportDatei::add(std::string_view data, int32_t laenge) {
  if (!ok_)
    return false;
  if (!platzFuer(data.size())) {
    abbruch("der Datentr\xE4"
            "ger ist voll");
    return false;
  }
  rs::TIFDFile *f = lb::Dateien.KEVALB.F;
  uint8_t *buf = lb::Dateien.KEVALB.Buf;
  const std::size_t n = std::min(data.size(), lb::LogbuchRecSize - lb::LogbuchRecFixedSize);
  // Buf is reused from record to record, so the fixed part is zeroed to keep bytes of the one
  // before from staying in it. laenge is stored as given, even where the data is cut to n.
  std::memset(buf, 0, lb::LogbuchRecFixedSize);
  std::memcpy(buf + 8, &laenge, 4);
  std::memcpy(buf + lb::LogbuchRecFixedSize, data.data(), n);
  f->SetVarRecLength(static_cast<uint16_t>(lb::LogbuchRecFixedSize + n));
  f->AddRecord();
  if (rs::IfdErrorClass != 0) {
    const rs::TIFDErrorHandler &c = rs::ErrorCollector();
    const int worst = c.WorstEntry();
    const int32_t code = worst > 0 ? c.GetEntry(worst).Code : 0;
    abbruch("die Datei " + f->Name + " hat ihn abgewiesen (Fehler " +
            std::to_string(rs::DisplayCode(code)) + ")");
    return false;
  }
  ++stored_;
  lb::UmbauSchritt();
  return true;
}

// "ABC" is stored as the bytes 3, A, B, C with laenge 4. 255 is the most the length byte can hold,
// and rec has room for just that plus the byte itself.
bool ImportDatei::addZeile(std::string_view line) {
  const std::size_t n = std::min<std::size_t>(line.size(), 255);
  char rec[256];
  rec[0] = static_cast<char>(n);
  std::memcpy(rec + 1, line.data(), n);
  return add(std::string_view(rec, n + 1), static_cast<int32_t>(n + 1));
}

} // namespace quivel::import
