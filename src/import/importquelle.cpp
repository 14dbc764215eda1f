#include "import/importquelle.h"

#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "platform/files.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <fcntl.h>
#include <sys/stat.h>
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
  showSchaden = [](const std::string &text) { controls::ShowAchtung("Logbuchimport:", text); };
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

// ---- Progress ------------------------------------------------------------------------------

namespace {
constexpr qint64 kIntervalMs = 50;
constexpr int kCheckEvery = 64; // records between two looks at the clock
} // namespace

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
  if (importHooks().processMessages)
    importHooks().processMessages();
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
  if (anzahl > 0 && importHooks().showSchaden)
    importHooks().showSchaden(text());
}

// ---- The source ----------------------------------------------------------------------------

bool LogbuchDatei::laden(const std::string &fileName) {
  schliessen();
  int fd = -1;
  if (platform::openExisting(fileName, true, platform::Sharing::Shared, &fd) != 0)
    return false;
  int64_t size = 0;
  bool ok = platform::fileSize(fd, &size) == 0 && size >= 0;
  if (ok) {
    daten.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    ok = daten.empty() || (platform::readAt(fd, 0, daten.data(), daten.size(), &got) == 0);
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

void LogbuchDatei::schliessen() {
  daten.clear();
  daten.shrink_to_fit();
  pos = 0;
  offen = false;
}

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
  open_ = true;
  rs::TIFDFile *f = lb::Dateien.KEVALB.F;
  f->DeleteFileBlock();
  ok_ = rs::IfdErrorClass == 0;
}

ImportDatei::~ImportDatei() {
  schliessen();
}

void ImportDatei::schliessen() {
  if (open_)
    lb::CloseKEVALB();
  open_ = false;
  ok_ = false;
}

bool ImportDatei::add(std::string_view data, int32_t laenge) {
  if (!ok_)
    return false;
  rs::TIFDFile *f = lb::Dateien.KEVALB.F;
  uint8_t *buf = lb::Dateien.KEVALB.Buf;
  const std::size_t n = std::min(data.size(), lb::LogbuchRecSize - lb::LogbuchRecFixedSize);
  std::memset(buf, 0, lb::LogbuchRecFixedSize);
  std::memcpy(buf + 8, &laenge, 4);
  std::memcpy(buf + lb::LogbuchRecFixedSize, data.data(), n);
  f->SetVarRecLength(static_cast<uint16_t>(lb::LogbuchRecFixedSize + n));
  f->AddRecord();
  if (rs::IfdErrorClass != 0) {
    ok_ = false;
    return false;
  }
  ++stored_;
  return true;
}

bool ImportDatei::addZeile(std::string_view line) {
  const std::size_t n = std::min<std::size_t>(line.size(), 255);
  char rec[256];
  rec[0] = static_cast<char>(n);
  std::memcpy(rec + 1, line.data(), n);
  return add(std::string_view(rec, n + 1), static_cast<int32_t>(n + 1));
}

} // namespace quivel::import
