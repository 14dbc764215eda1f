/*
 * Copies the label file to its ".BUP" copy and back again, with a progress window that is
 * refreshed by pumping events. RunAutobackup copies block by block into a NeueDatei and swaps it
 * in with commit, while RunAutorestore hands the copying to KopiereDatei. During a restore a
 * LabelDateiPause keeps the label file closed, and its destructor reopens it before the outcome is
 * reported. Both take the backup directory from the one shared settings object, the restore only
 * when its caller names none.
 */
#include "shell/autobackup.h"

#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shell/backupengine.h"
#include "shell/backuptable.h"
#include "shell/fortschritt.h"
#include "text/texthelpers.h"

#include <QLabel>
#include <QProgressBar>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
using text::SelectLangText;

AutobackupEinstellungen &autobackupEinstellungen() {
  static AutobackupEinstellungen settings;
  return settings;
}

namespace {

constexpr std::size_t kBlock = 30000;

int64_t sizeOf(const std::string &path) {
  struct stat st {};
  // A missing path and anything but a regular file give -1, so callers can rule out "no file" and
  // "empty file" together with <= 0.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  return static_cast<int64_t>(st.st_size);
}

std::string labelDatei() {
  return platform::findExistingName(rs::DatenPfad + AutobackupName + ".DAT");
}

void pump() {
  platform::Dienst(backupHooks().processMessages, "BackupHooks.processMessages");
}

// The label file closed in all its users, with its current label, and opened again.
struct LabelDateiPause {
  // Zero means that the label file was not open; the destructor then opens nothing.
  int users = 0;
  rs::IFDKeyStr key;

  LabelDateiPause() {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    // RunBackup has already closed the label file when it calls RunAutorestore: users stays 0 and
    // the reopening is left to OpenDatenDateien.
    if (e.F == nullptr)
      return;
    // UseCount holds the users beyond the first, so 2 means three closes here and three opens
    // later. The count and the key must both be read before the closing loop clears e.F.
    users = e.F->UseCount + 1;
    if (lb::AktLabel != nullptr && e.F->CurRef >= 0)
      e.F->GetKey(1, key);
    while (e.F != nullptr)
      lb::CloseDatei(e.F, e.Buf, e.F->BufSize);
  }
  ~LabelDateiPause() {
    for (int i = 0; i < users; ++i) {
      if (!lb::OpenQVLABELS())
        break;
      if (i == 0 && !key.empty()) {
        rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
        // The restored file may lack the remembered label; the first record becomes the current
        // one then.
        f->SearchRecord(1, key);
        if (rs::IfdErrorClass != 0)
          f->FirstRecord(1);
      }
    }
  }
  LabelDateiPause(const LabelDateiPause &) = delete;
  LabelDateiPause &operator=(const LabelDateiPause &) = delete;
};

} // namespace

bool RunAutobackup(bool ohneFrage, bool erzwungen) {
  if (!ohneFrage &&
      !controls::AskJaNein(std::string(), "Autobackup",
                           SelectLangText("Autobackup durchf\xFChren?", "Start autobackup?"), true))
    return false;
  const std::string source = labelDatei();
  const int64_t s = sizeOf(source);
  // Past this point s is positive, which the percentage in the copy loop needs as its divisor.
  if (s <= 0)
    return false;
  const std::string dir = AutobackupVerzeichnisPfad(autobackupEinstellungen().verzeichnis);
  const std::string stem = dir + AutobackupName;
  const std::string bup = platform::findExistingName(stem + ".BUP");
  // Without an earlier copy b is -1 and blocks nothing. A copy of 50000 bytes stops a label file
  // of 40000 unless erzwungen; a copy of 8000 is below the minimum of 8024 and may be replaced by
  // a smaller file.
  const int64_t b = sizeOf(bup);
  // A label file that shrank below a real copy is more likely damaged than trimmed: the copy
  // stays.
  if (!erzwungen && b >= AutobackupMindestgroesse && s >= 1 && s < b)
    return false;

  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  NeueDatei out(bup, stem + ".BU$");
  if (!out.create()) {
    ::close(in);
    controls::ShowFehler("Autobackup-Dateien k\xF6nnen nicht angelegt werden");
    return false;
  }
  // A failed copy leaves its ".BU$" behind, the old ".BUP" unchanged.
  out.keep();

  auto window = std::make_unique<TFortschrittAusgabe>();
  window->setWindowTitle(QStringLiteral(" Backup "));
  window->Label1->setText(SelectLangText("Sichern der Label-Datei", "Save logbook file").c_str());
  window->ProgressBar1->setRange(0, 100);
  window->ProgressBar1->setValue(0);
  window->ShowNow();

  bool ok = true;
  int64_t done = 0;
  int percent = 0;
  std::unique_ptr<char[]> buf(new char[kBlock]);
  for (;;) {
    const ssize_t got = ::read(in, buf.get(), kBlock);
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0)
      break;
    if (!out.write(buf.get(), static_cast<std::size_t>(got))) {
      ok = false;
      break;
    }
    // A source that grows during the copy would push the bar past 100, hence the cap. With s =
    // 200000 the first block of 30000 bytes gives 30000 * 100 / 200000 = 15.
    done = std::min(done + got, s);
    const int now = static_cast<int>(done * 100 / s);
    // Redrawing and pumping on a changed percentage limits both to 100 times, whatever the file
    // size.
    if (now != percent) {
      percent = now;
      window->ProgressBar1->setValue(percent);
      pump();
    }
  }
  ::close(in);
  window.reset();
  return ok && out.commit(false);
}

bool RunAutorestore(const std::string &verzeichnis, const std::string &name,
                    const AutorestoreAnzeige *anzeige) {
  if (name.empty() &&
      !controls::AskJaNein(std::string(), "Sicherheitsabfrage",
                           SelectLangText("Autorestore durchf\xFChren?", "Start autorestore?"),
                           true))
    return false;

  bool ok = false;
  {
    // The enclosing block ends before the outcome is shown, so the label file is open again while
    // the message stands.
    LabelDateiPause pause;
    // A different name skips the copy, leaves ok false and ends in the failure message.
    if (name.empty() || EqualsIgnoreCase(name, AutobackupName)) {
      std::string dir = verzeichnis.empty()
                            ? AutobackupVerzeichnisPfad(autobackupEinstellungen().verzeichnis)
                            : verzeichnis;
      if (!dir.empty() && dir.back() != '/')
        dir += '/';
      const std::string source = platform::findExistingName(dir + AutobackupName + ".BUP");
      const int64_t size = sizeOf(source);
      if (size > 0) {
        std::unique_ptr<TFortschrittAusgabe> window;
        BackupAnzeige a;
        // The wizard's callbacks serve a named restore, an own window an unnamed one. A name
        // without anzeige copies with no progress shown.
        if (!name.empty() && anzeige != nullptr) {
          if (anzeige->labels)
            anzeige->labels(PfadText(dir) + name, name);
          a.bar2 = [anzeige](int64_t pos, int64_t max) {
            if (anzeige->bar1)
              anzeige->bar1(static_cast<int>(std::min<int64_t>(pos, INT32_MAX)),
                            static_cast<int>(std::min<int64_t>(max, INT32_MAX)));
            if (anzeige->bar2)
              anzeige->bar2(pos, max);
          };
        } else if (name.empty()) {
          window = std::make_unique<TFortschrittAusgabe>();
          window->setWindowTitle(QStringLiteral(" Backup "));
          window->Label1->setText(
              SelectLangText("Restore der Label-Datei", "Restore logbook file").c_str());
          window->ProgressBar1->setRange(0, static_cast<int>(std::min<int64_t>(size, INT32_MAX)));
          window->ProgressBar1->setValue(0);
          window->ShowNow();
          // The plain pointer is enough: window outlives the KopiereDatei call, the last one to
          // use a.
          QProgressBar *bar = window->ProgressBar1;
          a.bar2 = [bar](int64_t pos, int64_t) {
            bar->setValue(static_cast<int>(std::min<int64_t>(pos, INT32_MAX)));
          };
        }
        BackupZaehler z;
        z.gesamtMax = size;
        const std::string target =
            rs::DatenPfad + ZielName(rs::DatenPfad, std::string(AutobackupName) + ".DAT");
        // KopiereDatei keeps its own error messages to itself here, because the single outcome
        // message follows below.
        ok = KopiereDatei(source, target, std::string(AutobackupName) + ".DAT", false, true, z, a,
                          false) == DateiErgebnis::Ok;
      }
    }
  }
  if (ok)
    controls::ShowHinweis(std::string(), std::string(),
                          SelectLangText("Autorestore erfolgreich!", "Autorestore succesful!"));
  else
    controls::ShowFehler(
        SelectLangText("Autorestore nicht erfolgreich!", "Autorestore not succesful!"));
  return ok;
}

} // namespace quivel::shell
