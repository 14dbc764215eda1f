#include "shell/servermode.h"

#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "import/eform.h"
#include "import/qvdats.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "output/druckvorschau.h"
#include "platform/dienst.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_frame.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/qximage.h"
#include "shell/hauptwin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <utility>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

// ---- The request file ---------------------------------------------------------------------------

std::vector<std::string> ParseServerAuftrag(const std::string &bytes) {
  std::vector<std::string> zeilen;
  std::size_t p = 0;
  while (p < bytes.size()) {
    std::size_t e = bytes.find('\n', p);
    const bool letzte = e == std::string::npos;
    if (letzte)
      e = bytes.size();
    std::string z = bytes.substr(p, e - p);
    if (!z.empty() && z.back() == '\r')
      z.pop_back();
    // A line is read up to 255 characters; the rest of it is skipped.
    if (z.size() > 255)
      z.resize(255);
    zeilen.push_back(std::move(z));
    p = letzte ? bytes.size() : e + 1;
  }
  std::vector<std::string> eintraege;
  for (std::size_t i = 0; i < zeilen.size(); i += 2) {
    const std::string &a = zeilen[i];
    const std::string b = i + 1 < zeilen.size() ? zeilen[i + 1] : std::string();
    if (a.empty() && b.empty())
      break;
    eintraege.push_back(a + ";" + b);
  }
  return eintraege;
}

ServerAuftragsleser::ServerAuftragsleser(std::string verzeichnis)
    : verzeichnis_(std::move(verzeichnis)) {
  if (!verzeichnis_.empty() && verzeichnis_.back() != '/')
    verzeichnis_ += '/';
}

bool ServerAuftragsleser::Vorhanden() const {
  struct stat st {};
  return ::lstat(pfad().c_str(), &st) == 0;
}

void ServerAuftragsleser::vergiss() {
  gesehen_ = false;
  groesse_ = 0;
  zeit_ = {};
}

ServerAuftragsleser::Ergebnis ServerAuftragsleser::Lies(std::string &bytes) {
  bytes.clear();
  struct stat st {};
  if (::lstat(pfad().c_str(), &st) != 0) {
    KeinAuftrag();
    return Ergebnis::Keine;
  }
  const char *grund = nullptr;
  if (!S_ISREG(st.st_mode))
    grund = ServerAuftragKeineDatei;
  else if (static_cast<std::size_t>(st.st_size) > ServerAuftragMaxGroesse)
    grund = ServerAuftragZuGross;
  if (grund != nullptr) {
    vergiss();
    return lehneAb(st, grund);
  }
  // Only a file that stood still since the previous tick is complete.
  const bool gleich = gesehen_ && st.st_size == groesse_ && st.st_mtim.tv_sec == zeit_.tv_sec &&
                      st.st_mtim.tv_nsec == zeit_.tv_nsec;
  if (!gleich) {
    gesehen_ = true;
    groesse_ = st.st_size;
    zeit_ = st.st_mtim;
    return Ergebnis::Wartet;
  }
  vergiss();
  // An empty request holds nothing to print: it stays where it is (its writer may not have
  // begun) and is reported once.
  if (st.st_size == 0)
    return lehneAb(st, ServerAuftragLeer);

  // Taken away under a private name, so that nobody writes on or reads it any more.
  const std::string privat =
      verzeichnis_ + ".kevaserv.000." + std::to_string(static_cast<long>(::getpid())) + ".quivel";
  ::unlink(privat.c_str());
  if (::renameat2(AT_FDCWD, pfad().c_str(), AT_FDCWD, privat.c_str(), RENAME_NOREPLACE) != 0)
    return lehneAb(st, ServerAuftragNichtUebernommen);
  const int fd = ::open(privat.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st2 {};
  if (fd < 0 || ::fstat(fd, &st2) != 0 || !S_ISREG(st2.st_mode) ||
      static_cast<std::size_t>(st2.st_size) > ServerAuftragMaxGroesse) {
    if (fd >= 0)
      ::close(fd);
    // Something else than what was seen: it goes back untouched.
    ::renameat2(AT_FDCWD, privat.c_str(), AT_FDCWD, pfad().c_str(), RENAME_NOREPLACE);
    return Ergebnis::Abgelehnt;
  }
  char puffer[65536];
  while (bytes.size() <= ServerAuftragMaxGroesse) {
    const ssize_t n = ::read(fd, puffer, sizeof puffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    bytes.append(puffer, static_cast<std::size_t>(n));
  }
  if (bytes.size() > ServerAuftragMaxGroesse)
    bytes.resize(ServerAuftragMaxGroesse);
  const bool zu = ::close(fd) == 0;
  if (zu)
    ::unlink(privat.c_str());
  gemeldet_.reset();
  return Ergebnis::Gelesen;
}

void ServerAuftragsleser::KeinAuftrag() {
  vergiss();
  gemeldet_.reset();
}

ServerAuftragsleser::Kennung ServerAuftragsleser::kennung(const struct stat &st) {
  return Kennung{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

ServerAuftragsleser::Ergebnis ServerAuftragsleser::lehneAb(const struct stat &st,
                                                           const char *text) {
  const Kennung k = kennung(st);
  if (gemeldet_ != k && melde)
    melde(text);
  gemeldet_ = k;
  return Ergebnis::Abgelehnt;
}

// ---- Icons --------------------------------------------------------------------------------------

QImage ServerIconBild(int n) {
  if (n == 3)
    return shapes::Server3Icon();
  QImage icon(32, 32, QImage::Format_RGB888);
  icon.fill(Qt::white);
  QPainter p(&icon);
  // The same tower as the busy picture, told apart by its light and a signal mark.
  p.setPen(QColor(40, 40, 48));
  p.setBrush(QColor(150, 156, 168));
  p.drawRect(8, 2, 15, 27);
  p.setBrush(QColor(70, 74, 86));
  for (int y : {6, 11, 16})
    p.drawRect(11, y, 9, 3);
  p.setPen(Qt::NoPen);
  switch (n) {
  case 1: // idle: a dim light
    p.setBrush(QColor(20, 90, 30));
    p.drawEllipse(QPoint(15, 24), 2, 2);
    break;
  case 2: // idle, other phase: a bright light
    p.setBrush(QColor(90, 255, 110));
    p.drawEllipse(QPoint(15, 24), 3, 3);
    break;
  default: // busy, other phase: an orange light and a printing arrow
    p.setBrush(QColor(255, 140, 0));
    p.drawEllipse(QPoint(15, 24), 3, 3);
    p.setBrush(QColor(220, 40, 40));
    p.drawPolygon(QPolygon({QPoint(25, 10), QPoint(31, 16), QPoint(25, 22)}));
    break;
  }
  return icon;
}

ServerHooks &serverHooks() {
  static ServerHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", ServerHooks, serverHooks, meldung);

namespace {

// Shows the named icon: a file of that name in the program directory wins over the built-in
// picture.
void ladeIcon(THauptWin &w, int n) {
  const std::string name = "server" + std::to_string(n) + ".ico";
  QImage bild;
  // The program directory is a path of the file system, not stored text.
  if (!bild.load(QFile::decodeName((rs::ProgrammPfad + name).c_str())))
    bild = ServerIconBild(n);
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(bild)));
  w.AktServerIcon = name;
}

int32_t byteWert(controls::TqxEdit *e) {
  uint8_t v = 1;
  if (e != nullptr)
    e->GetValue(v);
  return v;
}

} // namespace

// ---- THauptWin ----------------------------------------------------------------------------------

void THauptWin::buildServermode() {
  lservermode = new platform::TLabel(this);
  lservermode->setObjectName(QStringLiteral("lservermode"));
  lservermode->setCaption(QStringLiteral("Servermode"));
  lservermode->hide();
  btnservermode = new controls::TqxBitBtn(this);
  btnservermode->setObjectName(QStringLiteral("btnservermode"));
  btnservermode->setCaption(QStringLiteral("Servermode"));
  btnservermode->OnClick = [this] { MenueLabelExtrasServerClick(); };
  btnservermode->setEnabled(false);
  btnservermode->hide();
  connect(ListViewLabel, &QListWidget::itemClicked, this, [this] { ListViewLabelClick(); });
  connect(ListViewLabel, &QListWidget::itemDoubleClicked, this,
          [this] { MenueLabelExtrasServerClick(); });
}

void THauptWin::ListViewLabelClick() {
  if (lb::AktLabel == nullptr || lb::AktLabel->Logbuch.Art != lb::laEingabeDatei)
    return;
  btnservermode->setEnabled(true);
  QPalette pal = btnservermode->palette();
  pal.setColor(QPalette::ButtonText, Qt::red);
  btnservermode->setPalette(pal);
}

void THauptWin::MenueLabelExtrasServerClick() {
  if (Modus == 2) {
    IconTimer->stop();
    QApplication::setWindowIcon(IconMerker);
    return;
  }
  if (lb::AktLabel == nullptr || lb::AktLabel->Logbuch.Art != lb::laEingabeDatei)
    return;
  // The served requests print the print list: it holds this data file's records only.
  LeereFremdeZeilen();
  if (!lb::OpenKEVAQSO())
    return;
  const Qt::WindowStates zustand = windowState();
  qsoliste->clear();
  Modus = 2;
  ServerDruckAktiv = 0;
  serverLeser_ = std::make_unique<ServerAuftragsleser>(rs::ProgrammPfad);
  serverLeser_->melde = [](const std::string &text) {
    if (serverHooks().meldung)
      serverHooks().meldung(text);
    else
      controls::ShowHinweis("Servermode", "Auftragsdatei", text);
  };
  IconTimer->start();
  if (IconMerker.isNull())
    IconMerker = QApplication::windowIcon();
  try {
    Eingform = new import::TEingform(this, true);
    if (lb::Dateien.EingabeDatei.isOpen())
      lb::Dateien.EingabeDatei.F->ClearRecord();
    Eingform->Laden = true;
    for (import::TQxEingFeld *f : Eingform->Felder())
      f->clear();
    Eingform->Laden = false;
    Eingform->eSpalte->SetValue(static_cast<uint8_t>(byteWert(eSpalte)));
    Eingform->eZeile->SetValue(static_cast<uint8_t>(byteWert(eZeile)));
    Eingform->eAnzahl->SetValue(static_cast<int32_t>(1));
    eHintereinander->setChecked(true);
    Eingform->Servermodus = true;
    Eingform->Ausfuehren();
  } catch (const std::exception &) {
  }
  setWindowState(zustand);
  delete Eingform;
  Eingform = nullptr;
  IconTimer->stop();
  QApplication::setWindowIcon(IconMerker);
  Modus = 0;
  serverLeser_.reset();
  lb::CloseKEVAQSO();
}

void THauptWin::IconTimerTimer() {
  const bool auftrag = serverLeser_ != nullptr && serverLeser_->Vorhanden();
  if (auftrag || ServerDruckAktiv != 0) {
    ladeIcon(*this, IconPhase ? 4 : 3);
    if (ServerDruckAktiv == 0 && ReadServerAuftrag())
      StartServerDruck();
  } else {
    ladeIcon(*this, IconPhase ? 2 : 1);
    if (serverLeser_ != nullptr)
      serverLeser_->KeinAuftrag();
  }
  IconPhase = !IconPhase;
}

bool THauptWin::ReadServerAuftrag() {
  if (serverLeser_ == nullptr)
    return false;
  std::string bytes;
  if (serverLeser_->Lies(bytes) != ServerAuftragsleser::Ergebnis::Gelesen)
    return false;
  const std::vector<std::string> eintraege = ParseServerAuftrag(bytes);
  // A request without an entry (its first pair empty) has nothing to print: it is told as the
  // other requests that are not served, instead of showing an empty preview.
  if (eintraege.empty()) {
    if (serverLeser_->melde)
      serverLeser_->melde(ServerAuftragOhneEintrag);
    return false;
  }
  // Nothing saved yet: the run would show an empty preview. The request is told and dropped
  // like one without entries.
  if (lb::CountLogbuchQSOs(2, lb::lsAuswahl) <= 0) {
    if (serverLeser_->melde)
      serverLeser_->melde(ServerDrucklisteLeer);
    return false;
  }
  QSOAnzahl = 0;
  qsoliste->clear();
  for (const std::string &e : eintraege) {
    qsoliste->addItem(platform::toQString(e));
    ++QSOAnzahl;
  }
  return true;
}

void THauptWin::StartServerDruck() {
  if (ServerDruckAktiv != 0)
    return;
  ServerDruckAktiv = 1;
  // Nobody watches a served request: the placeholders' questions (two callsigns in one call
  // field) take their default answer, yes, instead of stopping the run at a modal window.
  shapekinds::PlatzhalterHooks &platzhalter = shapekinds::platzhalterHooks();
  const auto frageVorher = platzhalter.FrageJaNein;
  platzhalter.FrageJaNein = [](const std::string &) { return true; };
  // The run ends here however it ends (printed, preview closed, failed): the next request is
  // served.
  try {
    btnDruckVClick(nullptr);
  } catch (...) {
    platzhalter.FrageJaNein = frageVorher;
    ServerDruckAktiv = 0;
    throw;
  }
  platzhalter.FrageJaNein = frageVorher;
  ServerDruckAktiv = 0;
}

// ---- Hooks --------------------------------------------------------------------------------------

void InstallServerHooks() {
  import::EingformHooks &h = import::eingformHooks();
  h.modus = [] { return HauptWin != nullptr ? HauptWin->Modus : uint8_t{0}; };
  h.qsoAnzahl = [] { return HauptWin != nullptr ? HauptWin->QSOAnzahl : 0; };
  h.setQsoAnzahl = [](int32_t n) {
    if (HauptWin != nullptr)
      HauptWin->QSOAnzahl = n;
  };
  h.minimiereHauptfenster = [] {
    if (HauptWin != nullptr)
      HauptWin->setWindowState(HauptWin->windowState() | Qt::WindowMinimized);
  };
  h.sortierung = [] { return HauptWin != nullptr ? HauptWin->DruckSortierung() : 0; };
  h.hintereinander = [] { return HauptWin != nullptr && HauptWin->eHintereinander->isChecked(); };
  // The entry form's print buttons run the same print run as the main window's.
  h.runDruck = [](const import::EingformDruck &d) {
    DruckLaufEinstellungen run;
    run.StartSpalte = d.StartSpalte;
    run.StartZeile = d.StartZeile;
    run.Anzahl = d.Anzahl;
    run.Sortierung = d.Sortierung;
    run.QSOAnzahl = d.QSOAnzahl;
    run.Hintereinander = d.Hintereinander;
    run.direkt = d.direkt;
    std::vector<std::string> ausgegeben;
    run.ausgegeben = &ausgegeben;
    // The print list loses what went out as each of its jobs is handed over: a run killed
    // between its jobs leaves the list as the print system took it.
    if (d.direkt)
      run.uebergeben = [](const std::vector<std::string> &keys) {
        if (HauptWin != nullptr && HauptWin->Eingform != nullptr)
          HauptWin->Eingform->NimmAusDruckliste(keys);
      };
    platform::Dienst(hauptWinHooks().runDruck, "HauptWinHooks.runDruck", run);
    return ausgegeben;
  };
  output::druckvorschauHooks().NaechsteZelle = [](uint8_t zeile, uint8_t spalte) {
    if (HauptWin == nullptr || HauptWin->Eingform == nullptr)
      return;
    HauptWin->Eingform->eSpalte->SetValue(spalte);
    HauptWin->Eingform->eZeile->SetValue(zeile);
  };
  // Named in full: the formatter reads a statement that begins with "import" as a module import
  // and then took this function's closing brace for the namespace's.
  quivel::import::eigeneDatenHooks().datenlisteOeffnen = [] {
    if (HauptWin != nullptr)
      HauptWin->OeffneDatendateiListe();
  };
}

} // namespace quivel::shell
