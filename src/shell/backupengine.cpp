/*
 * Backs up data files into a folder and restores them, plain or as zip archives, while the
 * catalogue's files are closed. RunBackup checks the directories, closes the files, builds a work
 * list, passes each entry to KopiereDatei, PackeDatei or EntpackeDatei, and finally reopens the
 * files. Plain copies and unpacked files go through NeueDatei, which takes the target's place by a
 * rename once complete; for new archives libzip does this itself. One BackupZaehler is carried
 * through the run so that the second bar covers the whole of it. The record made by
 * CloseDatenDateien has to reach OpenDatenDateien, or users and the current label are lost.
 */
#include "shell/backupengine.h"

#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "shell/autobackup.h"
#include "text/texthelpers.h"

#include <QCoreApplication>
#include <QString>

#include <zip.h>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace quivel::shell {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
using text::SelectLangText;

// ---- Hooks ----------------------------------------------------------------------------------

void BackupHooks::reset() {
  // These three stay empty until the program sets them; the five below get working defaults.
  loadSetup = nullptr;
  rebindJournalGrid = nullptr;
  fillLabelListe = nullptr;
  programmPfad = [] { return rs::ProgrammPfad; };
  // Without an application object there are no events to process, and the call does nothing.
  processMessages = [] {
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::processEvents();
  };
  // Returns 0 on success and reports the bytes written separately, so that NeueDatei::write can
  // also detect a short write.
  writeBlock = [](int fd, int64_t pos, const void *buf, std::size_t n, std::size_t *written) {
    return platform::writeAt(fd, pos, buf, n, written);
  };
  // Returns the number of bytes copied, which may be less than n, 0 at the end of the source and
  // -1 on failure.
  copyBlock = [](int in, int out, int64_t pos, std::size_t n) -> int64_t {
    // sendfile writes at the new file's own offset, which is pos: it is written in order.
    off_t inPos = pos;
    // With inPos passed in, the kernel reads from pos and leaves the source's own file position
    // alone.
    const ssize_t r = ::sendfile(out, in, &inPos, n);
    if (r >= 0)
      return r;
    // These four codes say that sendfile cannot serve this pair of files, so the buffer takes
    // over. Other errors end the copy.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
      return -1;
    // File systems without in-kernel copies: through a buffer.
    std::vector<char> buf(n);
    const ssize_t got = ::pread(in, buf.data(), n, pos);
    if (got <= 0)
      return got;
    std::size_t written = 0;
    const int32_t err =
        platform::writeAt(out, pos, buf.data(), static_cast<std::size_t>(got), &written);
    // A block written only in part counts as a failure, since the caller would otherwise advance
    // past bytes that are not there.
    return err == 0 && written == static_cast<std::size_t>(got) ? got : -1;
  };
  // A rename swaps the file in one step but works only within one file system, which is why the
  // new file is created in the target's directory.
  replaceFile = [](const std::string &from, const std::string &to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
  };
}

BackupHooks &backupHooks() {
  // Filled with the defaults on first use; later changes to the returned object hold for the whole
  // program.
  static BackupHooks hooks = [] {
    BackupHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", BackupHooks, backupHooks, loadSetup, rebindJournalGrid, fillLabelListe,
                   programmPfad, processMessages, writeBlock, copyBlock, replaceFile);

std::string ProgrammVerzeichnis() {
  return platform::Dienst(backupHooks().programmPfad, "BackupHooks.programmPfad");
}

// Turns a UTF-8 file-system name into the program's text form for messages and node texts.
// arbeitsliste does the reverse before it uses such a name as a path.
std::string PfadText(const std::string &path) {
  return platform::fromQString(QString::fromStdString(path));
}

namespace {

constexpr std::size_t kEngineBlock = 30000;
// In-kernel copies take 32 blocks at a time: the progress still moves about a hundred times per
// 100 MB, and the copy keeps pace with a plain file copy.
constexpr std::size_t kKernelBlock = 32 * kEngineBlock;
// Steps of the first bar for one file in showBars; zipProgress scales the same bar in bytes
// instead.
constexpr int kBar1Max = 27;

void pumpEvents() {
  platform::Dienst(backupHooks().processMessages, "BackupHooks.processMessages");
}

// ---- The catalogue's entries a run may replace ----------------------------------------------

struct KatalogDatei {
  // A member pointer, so the table names the place in lb::Dateien and entryOf finds the live entry
  // at each call.
  lb::DateiEintrag lb::DateiKatalog::*entry;
  // Null where the file cannot be reopened from here; OpenDatenDateien passes over such entries.
  bool (*open)();
};

// The position in this table is the key under which CloseDatenDateien records the users and
// OpenDatenDateien looks them up. It also sets the order of closing and reopening, apart from the
// label file and EingabeDatei.
const KatalogDatei kKatalog[] = {
    {&lb::DateiKatalog::KEVASETP, lb::OpenKEVASETP},
    {&lb::DateiKatalog::KEVA1001, lb::OpenKEVA1001},
    {&lb::DateiKatalog::KEVA1EE1, lb::OpenKEVA1EE1},
    {&lb::DateiKatalog::KEVA1002, lb::OpenKEVA1002},
    {&lb::DateiKatalog::KEVA1EE2, lb::OpenKEVA1EE2},
    {&lb::DateiKatalog::QVLABELS, lb::OpenQVLABELS},
    {&lb::DateiKatalog::QVLABELN, lb::OpenQVLABELN},
    {&lb::DateiKatalog::KEVA1004, lb::OpenKEVA1004},
    {&lb::DateiKatalog::QVINPUT, lb::OpenQVINPUT},
    {&lb::DateiKatalog::QVINPUTS, lb::OpenQVINPUTS},
    {&lb::DateiKatalog::QVLABELV, lb::OpenQVLABELV},
    {&lb::DateiKatalog::PRINTED, lb::OpenPRINTED},
    // The other data files of the data directory that a full backup holds.
    {&lb::DateiKatalog::QVLABENV, lb::OpenQVLABENV},
    {&lb::DateiKatalog::QVAUSW, lb::OpenQVAUSW},
    {&lb::DateiKatalog::QVPREFIX, lb::OpenQVPREFIX},
    {&lb::DateiKatalog::KEVAQSLM, lb::OpenKEVAQSLM},
    {&lb::DateiKatalog::KEVAQSLO, lb::OpenKEVAQSLO},
    {&lb::DateiKatalog::KEVAIH, lb::OpenKEVAIH},
    {&lb::DateiKatalog::KEVAIN, lb::OpenKEVAIN},
    // The open data file of an input form: the form that opened it reopens it; it cannot be
    // opened again from here without that form's record.
    {&lb::DateiKatalog::EingabeDatei, nullptr},
};

lb::DateiEintrag &entryOf(const KatalogDatei &k) {
  return lb::Dateien.*(k.entry);
}

int usersOf(const lb::DateiEintrag &e) {
  // UseCount counts the users beyond the first: an open file with UseCount 2 has three, a closed
  // one none.
  return e.F != nullptr ? e.F->UseCount + 1 : 0;
}

void closeFully(lb::DateiEintrag &e) {
  // Each pass gives up one use; the loop relies on CloseDatei clearing e.F with the last one.
  while (e.F != nullptr)
    lb::CloseDatei(e.F, e.Buf, e.F->BufSize);
}

// ---- Files -----------------------------------------------------------------------------------

int64_t engineSizeOf(const std::string &path) {
  struct stat st {};
  // stat follows links, so a link to a regular file counts with the size of its target.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  return static_cast<int64_t>(st.st_size);
}

// The new file beside the target: its name with the last character replaced by '~'.
std::string besideName(const std::string &target) {
  std::string tmp = target;
  // "QVLABELS.DAT" gives "QVLABELS.DA~". A name that already ends in '~' gets a second one, so the
  // result differs from the target in every case.
  if (!tmp.empty() && tmp.back() != '~')
    tmp.back() = '~';
  else
    tmp += '~';
  return tmp;
}

// Removes the index that belonged to the replaced data, "X.IX" for "X.DAT". Other extensions have
// none to remove, and a missing index is no error.
void deleteIndexOf(const std::string &dataFile) {
  if (!EndsWithIgnoreCase(dataFile, ".DAT"))
    return;
  const std::string index =
      platform::findExistingName(dataFile.substr(0, dataFile.size() - 4) + ".IX");
  std::error_code ec;
  fs::remove(index, ec);
}

std::string fileNameOf(const std::string &path) {
  return fs::path(path).filename().string();
}

void showOpenError(const std::string &name) {
  controls::ShowFehler(SelectLangText(" Fehler beim \xD6"
                                      "ffnen von \r",
                                      " Readerror \r") +
                       PfadText(name));
}

void showCopyError(const std::string &name) {
  controls::ShowFehler(SelectLangText(" Fehler beim Kopieren von \r", " Copyerror \r") +
                       PfadText(name));
}

void showBars(const BackupZaehler &z, int64_t fileSize, const BackupAnzeige &anzeige) {
  if (anzeige.bar1) {
    // The cap on the next line covers a source that grew after it was measured. With a file of
    // 270000 bytes, 90000 copied bytes give 90000 * 27 / 270000 = 9.
    const int64_t pos = fileSize > 0 ? z.datei * kBar1Max / fileSize : 0;
    anzeige.bar1(static_cast<int>(std::min<int64_t>(pos, kBar1Max)), kBar1Max);
  }
  if (anzeige.bar2)
    anzeige.bar2(std::min(z.gesamt, z.gesamtMax), z.gesamtMax);
}

void refuseArchive(const std::string &archive) {
  const std::string name = PfadText(fileNameOf(archive));
  controls::ShowFehler(SelectLangText(
      "Das Archiv " + name +
          " ist keine Datensicherung dieses Programms und wird nicht "
          "zur\xFC"
          "ckgelesen.",
      "The archive " + name + " is not a backup of this program and is not restored."));
}

// Progress of libzip's writing: the fraction done turned into bytes of the file.
struct ZipProgress {
  // Both pointers refer to objects of PackeDatei's caller, which outlive the zip_close call that
  // triggers the progress.
  BackupZaehler *zaehler;
  const BackupAnzeige *anzeige;
  int64_t size;
  // Bytes already added to the counters; PackeDatei uses it to add the rest at the end.
  int64_t done = 0;
};

void zipProgress(zip_t *, double fraction, void *state) {
  auto *p = static_cast<ZipProgress *>(state);
  // For a size of 2000 a fraction of 0.25 means 500 bytes. If 300 were counted before, both
  // counters grow by 200.
  const int64_t now = static_cast<int64_t>(std::llround(fraction * static_cast<double>(p->size)));
  // Only forward steps count, so a repeated or smaller fraction adds nothing twice.
  if (now <= p->done)
    return;
  p->zaehler->datei += now - p->done;
  p->zaehler->gesamt += now - p->done;
  p->done = now;
  if (p->anzeige->bar1)
    p->anzeige->bar1(static_cast<int>(std::min<int64_t>(p->done, INT32_MAX)),
                     static_cast<int>(std::min<int64_t>(p->size, INT32_MAX)));
  if (p->anzeige->bar2)
    p->anzeige->bar2(std::min(p->zaehler->gesamt, p->zaehler->gesamtMax), p->zaehler->gesamtMax);
  pumpEvents();
}

// Discards the archive handle without writing, so leaving early changes no archive on disk.
// PackeDatei releases its pointer after a successful zip_close, which has already freed the
// handle.
struct ZipCloser {
  void operator()(zip_t *z) const {
    if (z != nullptr)
      zip_discard(z);
  }
};

} // namespace

// ---- A new file beside its target ----------------------------------------------------------

NeueDatei::NeueDatei(const std::string &target, const std::string &tmp)
    : target_(target), tmp_(tmp.empty() ? besideName(target) : tmp) {}

// A file that was neither committed nor kept disappears here, whichever way the owner is left.
NeueDatei::~NeueDatei() {
  discard();
}

bool NeueDatei::create() {
  std::error_code ec;
  // The error is not looked at here: if the directory is missing, the open below fails and reports
  // it.
  fs::create_directories(fs::path(target_).parent_path(), ec);
  ::unlink(tmp_.c_str());
  // Leftovers of an earlier run were unlinked just before; O_EXCL then makes sure that this call
  // creates the file and does not open someone else's.
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

// Writes all n bytes or fails. pos_ moves only after a full write, and create must have succeeded
// before.
bool NeueDatei::write(const void *buf, std::size_t n) {
  std::size_t written = 0;
  const int32_t err = backupHooks().writeBlock(fd_, pos_, buf, n, &written);
  if (err != 0 || written != n)
    return false;
  pos_ += static_cast<int64_t>(n);
  return true;
}

// May copy fewer than n bytes, so the caller repeats it until it returns 0. pos_ is the offset in
// both files, which means a source is copied from its beginning.
int64_t NeueDatei::copyBlock(int in, std::size_t n) {
  const int64_t got = backupHooks().copyBlock(in, fd_, pos_, n);
  if (got > 0)
    pos_ += got;
  return got;
}

// The order is sync, close, rename: the target is replaced only after the new content has been
// accepted. A failure at any step leaves the target as it was and the new file to discard.
bool NeueDatei::commit(bool durable) {
  if (durable && ::fsync(fd_) != 0)
    return false;
  // fd_ is cleared before the close, so that discard does not close the same descriptor again if
  // close reports an error.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    return false;
  if (!backupHooks().replaceFile(tmp_, target_))
    return false;
  committed_ = true;
  return true;
}

// May be called early and again by the destructor: the second call finds fd_ at -1 and just
// repeats the unlink. After a commit it does nothing.
void NeueDatei::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!committed_ && !keep_)
    ::unlink(tmp_.c_str());
}

// ---- Closing and opening ------------------------------------------------------------------------

GeschlosseneDateien CloseDatenDateien(bool programmReihenfolge) {
  GeschlosseneDateien closed;
  // Tells a real record from a default one, which OpenDatenDateien ignores.
  closed.valid = true;
  // The users are counted before anything is closed; afterwards each count would be 0.
  const int n = static_cast<int>(std::size(kKatalog));
  for (int i = 0; i < n; ++i)
    closed.uses.emplace_back(i, usersOf(entryOf(kKatalog[i])));
  lb::DateiEintrag &labels = lb::Dateien.QVLABELS;
  // The label is remembered by its key, because its record number may mean another record once the
  // file has been replaced.
  if (labels.F != nullptr && lb::AktLabel != nullptr && labels.F->CurRef >= 0) {
    rs::IFDKeyStr key;
    labels.F->GetKey(1, key);
    closed.labelKey = key;
  }
  // The program's own closing routines run first; the loops below then give up whatever uses are
  // left.
  if (programmReihenfolge) {
    lb::CloseAllDateien();
    lb::CloseQVLABELS();
  }
  // The data files of the input forms first: they lean on QVINPUT's record.
  closeFully(lb::Dateien.EingabeDatei);
  // EingabeDatei is in the table too, but is closed by now, so its pass has nothing to do.
  for (const KatalogDatei &k : kKatalog)
    closeFully(entryOf(k));
  return closed;
}

// Opens the label file first and puts it back on its label, then the program's set if asked for,
// then tops up each entry to its remembered number of users.
void OpenDatenDateien(const GeschlosseneDateien &closed, bool programmReihenfolge) {
  if (!closed.valid)
    return;
  auto remembered = [&](int index) {
    for (const auto &[i, users] : closed.uses)
      if (i == index)
        return users;
    // An index without a record counts as not open.
    return 0;
  };
  // The label file's position is looked up through its member pointer, so the table can be
  // reordered freely.
  int labelsIndex = 0;
  for (int i = 0; i < static_cast<int>(std::size(kKatalog)); ++i)
    if (kKatalog[i].entry == &lb::DateiKatalog::QVLABELS)
      labelsIndex = i;

  // In program order the label file is opened even if it was closed before. This is a single open;
  // further users are added by the loop below.
  if (programmReihenfolge || remembered(labelsIndex) > 0) {
    if (lb::OpenQVLABELS() && !closed.labelKey.empty()) {
      rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
      f->SearchRecord(1, closed.labelKey);
      // After a restore the old label may be gone; the first record stands in for it.
      if (rs::IfdErrorClass != 0)
        f->FirstRecord(1);
    }
  }
  if (programmReihenfolge)
    lb::OpenAllDateien(true);
  for (int i = 0; i < static_cast<int>(std::size(kKatalog)); ++i) {
    const KatalogDatei &k = kKatalog[i];
    if (k.open == nullptr)
      continue;
    // Counts what is open already: with three remembered users and one present, open runs twice. A
    // failed open gives up this entry only, and the loop goes on with the next.
    while (usersOf(entryOf(k)) < remembered(i))
      if (!k.open())
        break;
  }
  // Comes last, when the files it may need are open again.
  platform::Dienst(backupHooks().rebindJournalGrid, "BackupHooks.rebindJournalGrid");
}

// ---- File operations ----------------------------------------------------------------------

std::string ZielName(const std::string &dataDir, const std::string &name) {
  std::error_code ec;
  // The spelling found on disk wins. Where case matters, writing "QVLABELS.DAT" beside an existing
  // "qvlabels.dat" would leave two files. With no match or an unreadable directory the name is
  // used in upper case.
  for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualsIgnoreCase(entry, name))
      return entry;
  }
  return UpperAscii(name);
}

// Copies source into a new file beside target and swaps it in at the end. Skipped means that the
// user declined the smaller file. meldungen silences the two error messages, not that question.
DateiErgebnis KopiereDatei(const std::string &source, const std::string &target,
                           const std::string &name, bool askSmaller, bool deleteIndex,
                           BackupZaehler &zaehler, const BackupAnzeige &anzeige, bool meldungen) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // The size is taken from the open descriptor, so it belongs to the file that is read. An empty
  // source is a failure and cannot replace a filled target.
  if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    if (in >= 0)
      ::close(in);
    if (meldungen)
      showOpenError(name);
    return DateiErgebnis::Failed;
  }
  const int64_t size = st.st_size;
  if (askSmaller) {
    const int64_t old = engineSizeOf(target);
    // Asks when the new file has less than 70 percent of the old size: for an old copy of 1000000
    // bytes, 600000 asks and 800000 does not. Without an old copy the size is -1 and nothing is
    // asked.
    if (old > 0 && 0.7 * static_cast<double>(old) > static_cast<double>(size)) {
      const std::string t = "Die Datei " + PfadText(name) + "\r\n" +
                            "ist wesentlich kleiner als die Datei " + PfadText(target) + " !" +
                            "\r\n" + "Soll die Datei " + PfadText(name) +
                            " trotzdem kopiert werden?";
      if (!controls::AskJaNein(std::string(), "Sicherheitsabfrage", t, false)) {
        ::close(in);
        return DateiErgebnis::Skipped;
      }
    }
  }

  NeueDatei out(target);
  bool ok = out.create();
  // Only the count for this file starts again; gesamt runs on across the files.
  zaehler.datei = 0;
  if (ok) {
    std::unique_ptr<char[]> buf(new char[kEngineBlock]);
    for (;;) {
      // The kernel copies the block when it can; the seam's absence (tests) reads and writes
      // through the write seam instead.
      ssize_t got;
      if (backupHooks().copyBlock) {
        got = static_cast<ssize_t>(out.copyBlock(in, kKernelBlock));
      } else {
        got = ::read(in, buf.get(), kEngineBlock);
        // An interrupted read delivered nothing and is simply repeated.
        if (got < 0 && errno == EINTR)
          continue;
        if (got > 0 && !out.write(buf.get(), static_cast<std::size_t>(got)))
          got = -1;
      }
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0)
        break;
      // The counters move after the block is in the new file, by the bytes really copied.
      zaehler.datei += got;
      zaehler.gesamt += got;
      showBars(zaehler, size, anzeige);
      pumpEvents();
    }
  }
  ::close(in);
  // deleteIndex also decides on the sync: a restored data file is forced to disk before it
  // replaces the old one, a backup copy is not.
  if (ok)
    ok = out.commit(deleteIndex);
  if (!ok) {
    // The partial file goes before the message appears, not when the function returns.
    out.discard();
    if (meldungen)
      showCopyError(name);
    return DateiErgebnis::Failed;
  }
  // The index is deleted only after the swap, so a failed copy leaves the old data file and its
  // index together.
  if (deleteIndex)
    deleteIndexOf(target);
  return DateiErgebnis::Ok;
}

DateiErgebnis PackeDatei(const std::string &source, const std::string &archive,
                         const std::string &name, BackupZaehler &zaehler,
                         const BackupAnzeige &anzeige) {
  const int64_t size = engineSizeOf(source);
  // Opening the source once as a test reports an unreadable file as such, before an archive is
  // begun. libzip itself would read it only in zip_close.
  const int probe = size > 0 ? ::open(source.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (probe < 0) {
    showOpenError(name);
    return DateiErgebnis::Failed;
  }
  ::close(probe);
  std::error_code ec;
  fs::create_directories(fs::path(archive).parent_path(), ec);

  int err = 0;
  // ZIP_TRUNCATE starts from an empty archive whatever the old one holds; the file on disk changes
  // only in zip_close.
  std::unique_ptr<zip_t, ZipCloser> za(zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err));
  bool ok = za != nullptr;
  if (ok) {
    zip_source_t *src = zip_source_file(za.get(), source.c_str(), 0, -1);
    ok = src != nullptr;
    // The entry gets the bare file name. EntpackeDatei later demands this name to match the
    // archive's name without ".zip".
    if (ok && zip_file_add(za.get(), fileNameOf(source).c_str(), src,
                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      // The archive owns src only after a successful add; after a failed one it must be freed
      // here.
      zip_source_free(src);
      ok = false;
    }
  }
  zaehler.datei = 0;
  ZipProgress progress{&zaehler, &anzeige, size};
  if (ok) {
    // Reports in steps of a thousandth. progress has to live until zip_close returns, since the
    // callback runs inside it.
    zip_register_progress_callback_with_state(za.get(), 0.001, zipProgress, nullptr, &progress);
    // zip_close writes the archive beside its place and renames it there when complete.
    if (zip_close(za.get()) == 0)
      za.release();
    else
      ok = false;
  }
  if (!ok) {
    showCopyError(name);
    return DateiErgebnis::Failed;
  }
  // Adds what the callback did not report, so that a packed file raises gesamt by exactly its
  // size: with 997 of 1000 bytes reported, 3 are added.
  zaehler.gesamt += size - progress.done;
  return DateiErgebnis::Ok;
}

// Checks the archive completely before a new file is created, then unpacks its single entry beside
// the data file and swaps it in.
DateiErgebnis EntpackeDatei(const std::string &archive, const std::string &dataDir,
                            BackupZaehler &zaehler, const BackupAnzeige &anzeige) {
  const std::string archiveName = fileNameOf(archive);
  const int64_t archiveSize = std::max<int64_t>(engineSizeOf(archive), 0);
  // A bare ".zip" has four characters and would leave no name to expect.
  if (!EndsWithIgnoreCase(archiveName, ".zip") || archiveName.size() <= 4) {
    refuseArchive(archive);
    return DateiErgebnis::Failed;
  }
  // "QVLABELS.DAT.zip" has to hold one entry named "QVLABELS.DAT", in any case.
  const std::string expected = archiveName.substr(0, archiveName.size() - 4);

  int err = 0;
  std::unique_ptr<zip_t, ZipCloser> za(zip_open(archive.c_str(), ZIP_RDONLY, &err));
  if (za == nullptr) {
    refuseArchive(archive);
    return DateiErgebnis::Failed;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  // The valid bits say which fields libzip filled in; name and size are both used below.
  bool acceptable = zip_get_num_entries(za.get(), 0) == 1 &&
                    zip_stat_index(za.get(), 0, 0, &st) == 0 && (st.valid & ZIP_STAT_NAME) != 0 &&
                    (st.valid & ZIP_STAT_SIZE) != 0;
  if (acceptable) {
    const std::string entry = st.name;
    // The entry must be a plain name without path parts and equal to the expected one. The target
    // is built from expected, so the entry's own text never becomes a path.
    acceptable = !entry.empty() && entry.find('/') == std::string::npos &&
                 entry.find('\\') == std::string::npos && entry.find("..") == std::string::npos &&
                 entry.find(':') == std::string::npos && EqualsIgnoreCase(entry, expected);
  }
  if (acceptable) {
    // The entry must be a regular file whichever system made it: the tools keep the DOS
    // attributes in the low byte (0x10 = directory) and, on Unix-like systems and wherever
    // they set it, the file mode in the high half. Either saying "not a regular file" refuses.
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za.get(), 0, 0, &opsys, &attributes) != 0) {
      acceptable = false;
    } else {
      // The mode's type bits are what counts: 0x81A4 gives 0x8000, a regular file, while 0x41ED
      // gives 0x4000, a directory. Zero means that no mode was stored.
      const unsigned type = (attributes >> 16) & S_IFMT;
      acceptable = (attributes & 0x10) == 0 && (type == 0 || type == S_IFREG);
    }
  }
  // An empty entry would empty the data file; one larger than any data file can grow is no
  // backup of this program (and would fill the disk).
  if (acceptable)
    acceptable = st.size > 0 && st.size <= static_cast<zip_uint64_t>(GroessteDatendatei);
  if (!acceptable) {
    refuseArchive(archive);
    return DateiErgebnis::Failed;
  }

  const std::string target = dataDir + ZielName(dataDir, expected);
  const int64_t declared = static_cast<int64_t>(st.size);
  zip_file_t *zf = zip_fopen_index(za.get(), 0, 0);
  NeueDatei out(target);
  bool ok = zf != nullptr && out.create();
  // Separates an archive that breaks its own size statement from an ordinary copy error, for the
  // choice of message.
  bool tooLong = false;
  int64_t total = 0;
  zaehler.datei = 0;
  if (ok) {
    std::unique_ptr<char[]> buf(new char[kEngineBlock]);
    for (;;) {
      const zip_int64_t got = zip_fread(zf, buf.get(), kEngineBlock);
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0)
        break;
      total += got;
      // The declared size is what the limit was checked against. Output beyond it stops before the
      // extra block is written.
      if (total > declared) {
        ok = false;
        tooLong = true;
        break;
      }
      if (!out.write(buf.get(), static_cast<std::size_t>(got))) {
        ok = false;
        break;
      }
      // The bars count in bytes of the archive, as the counting pass did.
      const int64_t step = declared > 0 ? archiveSize * total / declared : archiveSize;
      // Only the growth since the last block is added. An archive of 1000 bytes with 4000 declared
      // stands at 500 after 2000 unpacked; from 450 before, gesamt rises by 50.
      zaehler.gesamt += step - zaehler.datei;
      zaehler.datei = step;
      showBars(zaehler, archiveSize, anzeige);
      pumpEvents();
    }
  }
  // Closing comes before the commit, so a bad checksum can still keep the old data file in place.
  if (zf != nullptr && zip_fclose(zf) != 0)
    ok = false; // a checksum that does not match
  // An entry that ends early is refused as well; the loop has only caught one that is too long.
  if (ok && total != declared)
    ok = false;
  if (ok)
    ok = out.commit(true);
  if (!ok) {
    out.discard();
    if (tooLong)
      refuseArchive(archive);
    else
      showCopyError(expected);
    return DateiErgebnis::Failed;
  }
  deleteIndexOf(target);
  return DateiErgebnis::Ok;
}

// Keeps the dated folders with the three greatest keys and deletes those below. Folders sharing
// the third key all stay.
void LoescheAlteSicherungen(const std::string &dir, int art) {
  struct Eintrag {
    fs::path path;
    // The first 13 characters of the folder name, compared as text.
    std::string key;
    bool link;
  };
  std::vector<Eintrag> entries;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IstDatierterOrdner(name, art))
      continue;
    std::error_code sec;
    // The status of the entry itself is read, not that of a link's target, so links can be told
    // from directories.
    const fs::file_status s = it->symlink_status(sec);
    if (sec)
      continue;
    if (fs::is_symlink(s) || fs::is_directory(s))
      entries.push_back({it->path(), name.substr(0, 13), fs::is_symlink(s)});
  }
  // With fewer than three entries there is no keys[2] to compare with.
  if (entries.size() < 3)
    return;
  std::vector<std::string> keys;
  for (const Eintrag &e : entries)
    keys.push_back(e.key);
  std::sort(keys.begin(), keys.end(), std::greater<>());
  // For the keys D, C, B and A the third is B, and only A is deleted.
  const std::string third = keys[2];
  for (const Eintrag &e : entries) {
    if (e.key >= third)
      continue;
    std::error_code rec;
    // For a link just the link is removed; the directory it points to stays.
    if (e.link)
      fs::remove(e.path, rec);
    else
      fs::remove_all(e.path, rec);
    std::error_code xec;
    // Looks again after the deletion, so a folder that is still there is reported even without an
    // error code. The loop then goes on with the others.
    if (rec || fs::exists(fs::symlink_status(e.path, xec)))
      controls::ShowFehler("Verzeichnis " + PfadText(e.path.filename().string()) +
                           " kann nicht gel\xF6scht werden!");
  }
}

// ---- The run -----------------------------------------------------------------------------------

std::string BackupOrdner(const BackupAuftrag &auftrag) {
  std::string folder = BackupVerzeichnisPfad(auftrag.verzeichnis);
  std::string sub = text::StoredPath(auftrag.unterverzeichnis);
  // Trailing slashes are dropped so that exactly one is added below; a subdirectory made up of
  // slashes adds nothing.
  while (!sub.empty() && sub.back() == '/')
    sub.pop_back();
  if (!folder.empty() && !sub.empty())
    folder += sub + "/";
  return folder;
}

namespace {

struct Arbeit {
  std::string source;
  std::string target;
  std::string name; // B + N
  std::string zeile1;
  // Size of the source, for an archive that of the packed file; the sum over the list is the
  // second bar's maximum.
  int64_t size = 0;
  bool packen = false;
  bool entpacken = false;
};

std::string bracketName(const std::string &text) {
  // Takes the text from the first '[' to the last ']', so "Text [A[1].DAT]" gives "A[1].DAT".
  // Blanks at both ends are cut, and without a proper pair the result is empty.
  const auto open = text.find('[');
  const auto close = text.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close < open)
    return std::string();
  std::string name = text.substr(open + 1, close - open - 1);
  const auto b = name.find_first_not_of(' ');
  const auto e = name.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
}

// Collects the files before any is copied, so that the total size is known at the start. A backup
// goes by the table's rows, a restore by the file names in the node texts.
std::vector<Arbeit> arbeitsliste(const BackupAuftrag &a, const std::string &folder,
                                 std::vector<std::string> &uebersprungen) {
  std::vector<Arbeit> out;
  std::set<std::string> gesehen;
  if (a.sichern) {
    for (const BackupKnoten &k : a.knoten) {
      if (k.zeile < 0 || k.zeile >= SicherungsGruppenAnzahl)
        continue;
      const TSaveArray &row = SicherungsGruppen[static_cast<std::size_t>(k.zeile)];
      // Kind 1 takes every row, 2 and 4 go by the row's own marks, 3 by the node's state. Other
      // kinds take nothing.
      const bool filter = a.art == 1   ? true
                          : a.art == 2 ? row.InArt2 != 0
                          : a.art == 3 ? k.status == KnotenDateiAn
                          : a.art == 4 ? row.InArt4 != 0
                                       : false;
      if (!filter)
        continue;
      const std::string dataDir = rs::DatenPfad + row.DatenUnterverzeichnis;
      for (const std::string &file : DateienDerZeile(row, dataDir)) {
        // A file that an earlier row took in (the row of all data files overlaps the others).
        if (!gesehen.insert(UpperAscii(dataDir + file)).second)
          continue;
        Arbeit w;
        w.source = dataDir + file;
        w.size = engineSizeOf(w.source);
        // A missing or empty data file is left out without a report, unlike in the restore below.
        if (w.size <= 0)
          continue;
        w.name = row.SicherungUnterverzeichnis + file;
        w.zeile1 = row.Gruppe + " : " + row.Eintrag;
        w.packen = a.packen;
        w.target = folder + w.name + (a.packen ? ".zip" : "");
        out.push_back(w);
      }
    }
  } else {
    for (const BackupKnoten &k : a.knoten) {
      if (k.status != KnotenDateiAn)
        continue;
      const std::string file =
          platform::toQString(bracketName(k.text)).toStdString(); // back to a file-system name
      // The name comes from a display text and is joined to a path; one with a slash or leading
      // ".." could lead out of the folder.
      if (file.empty() || file.find('/') != std::string::npos || file.find("..") == 0)
        continue;
      std::string b;
      // Without a valid row b stays empty and the file is looked for directly in the folder.
      if (k.zeile >= 0 && k.zeile < SicherungsGruppenAnzahl)
        b = SicherungsGruppen[static_cast<std::size_t>(k.zeile)].SicherungUnterverzeichnis;
      Arbeit w;
      w.source = folder + b + file;
      w.size = engineSizeOf(w.source);
      // An empty (or vanished) backed-up file holds nothing to restore: it is skipped, and the
      // run names it.
      if (w.size <= 0) {
        uebersprungen.push_back(PfadText(b + file));
        continue;
      }
      w.name = b + file;
      w.zeile1 = k.text;
      // An archive finds its own target in EntpackeDatei; w.target serves the plain copies.
      w.entpacken = EndsWithIgnoreCase(file, ".ZIP");
      w.target = rs::DatenPfad + ZielName(rs::DatenPfad, file);
      out.push_back(w);
    }
  }
  return out;
}

} // namespace

std::vector<BackupKnoten> BackupKnotenDerTabelle() {
  std::vector<BackupKnoten> out;
  // The node's index leads back to its table row; all nodes start switched off.
  for (int i = 0; i < SicherungsGruppenAnzahl; ++i)
    out.push_back({i, KnotenDateiAus, SicherungsGruppen[static_cast<std::size_t>(i)].Eintrag});
  return out;
}

std::vector<BackupKnoten> RestoreKnotenDesOrdners(const std::string &folder) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec))
      continue;
    const std::string file = it->path().filename().string();
    std::string bare = file;
    // Rows are found by the data file's name, so "X.DAT.ZIP" is looked up as "X.DAT". The full
    // name goes into the list, and a plain and a packed copy both appear.
    if (EndsWithIgnoreCase(bare, ".ZIP"))
      bare.resize(bare.size() - 4);
    const int row = FindSicherungsZeile(bare);
    if (row >= 0)
      found.emplace_back(row, file);
  }
  // Sorts by table row and then by file name, since a directory listing has no fixed order.
  std::sort(found.begin(), found.end());
  std::vector<BackupKnoten> out;
  for (const auto &[row, file] : found)
    out.push_back(
        {row, KnotenDateiAus,
         SicherungsGruppen[static_cast<std::size_t>(row)].Eintrag + " [" + PfadText(file) + "]"});
  return out;
}

// Runs one backup or restore from the checks to the reopening. The two refusals at the start
// return with gelaufen unset and before any file is closed.
BackupErgebnis RunBackup(const BackupAuftrag &auftrag, const BackupAnzeige &anzeige) {
  BackupErgebnis result;
  const std::string dir = BackupVerzeichnisPfad(auftrag.verzeichnis);
  if (dir.empty()) {
    controls::ShowFehler("Kein Backup-Verzeichnis angegeben.");
    return result;
  }
  const std::string folder = BackupOrdner(auftrag);
  // Copies into the program's or the data directory itself would overwrite the very files
  // they read. The restore of the automatic label backup reads its own file ("QVLABELS.BUP"),
  // which lies in the data directory by default, and writes only the label file.
  const bool autorestore = !auftrag.sichern && auftrag.art == BackupArtAuto;
  if (!autorestore &&
      (SameDirectory(dir, ProgrammVerzeichnis()) || SameDirectory(folder, rs::DatenPfad))) {
    controls::ShowFehler("Sicherung in Programmverzeichnis nicht erlaubt.");
    return result;
  }
  result.gelaufen = true;
  // Asked between files only: a file already begun is finished, and event processing during the
  // copy lets the flag be set.
  auto cancelled = [&] { return auftrag.abbruch != nullptr && *auftrag.abbruch; };

  // From here to OpenDatenDateien there must be no return, or the files would stay closed.
  const GeschlosseneDateien closed = CloseDatenDateien(!auftrag.autostart);
  bool setupRestored = false;

  if (!auftrag.sichern && auftrag.art == BackupArtAuto) {
    if (!auftrag.autorestoreName.empty()) {
      AutorestoreAnzeige a;
      a.bar1 = anzeige.bar1;
      a.bar2 = anzeige.bar2;
      a.labels = anzeige.labels;
      if (RunAutorestore(dir, auftrag.autorestoreName, &a))
        ++result.dateien;
      else
        ++result.fehler;
    } else {
      controls::ShowFehler("unbekannte Datei");
      ++result.fehler;
    }
  } else {
    // Old folders are removed before the new files are written, so the folders kept are chosen
    // from those present at the start.
    if (auftrag.sichern && auftrag.alteLoeschen)
      LoescheAlteSicherungen(dir, auftrag.art);
    const std::vector<Arbeit> work = arbeitsliste(auftrag, folder, result.uebersprungen);
    // Each skipped file counts as an error, so a restore with gaps does not pass for a complete
    // one.
    result.fehler += static_cast<int>(result.uebersprungen.size());
    BackupZaehler z;
    for (const Arbeit &w : work)
      z.gesamtMax += w.size;
    if (anzeige.bar2)
      anzeige.bar2(0, z.gesamtMax);
    if (anzeige.bar1)
      anzeige.bar1(0, kBar1Max);
    for (const Arbeit &w : work) {
      if (cancelled()) {
        result.abgebrochen = true;
        break;
      }
      if (anzeige.labels)
        anzeige.labels(w.zeile1, PfadText(w.name));
      DateiErgebnis r;
      // A backup asks about much smaller files and leaves the indexes alone; a restore does not
      // ask and deletes the index of the data it replaces.
      if (auftrag.sichern)
        r = w.packen ? PackeDatei(w.source, w.target, w.name, z, anzeige)
                     : KopiereDatei(w.source, w.target, w.name, true, false, z, anzeige);
      else if (w.entpacken)
        r = EntpackeDatei(w.source, rs::DatenPfad, z, anzeige);
      else
        r = KopiereDatei(w.source, w.target, w.name, false, true, z, anzeige);
      // A file the user chose to skip counts neither as an error nor as copied.
      if (r == DateiErgebnis::Failed)
        ++result.fehler;
      else if (r == DateiErgebnis::Ok) {
        ++result.dateien;
        // The subdirectory and ".ZIP" are taken off, so "KEVASETP.DAT.ZIP" is recognised like the
        // plain file.
        std::string restored = UpperAscii(fileNameOf(w.name));
        if (w.entpacken)
          restored.resize(restored.size() - 4);
        if (!auftrag.sichern && restored == "KEVASETP.DAT")
          setupRestored = true;
      }
    }
    // Catches a cancellation during the last file, after which the loop does not ask again.
    if (cancelled())
      result.abgebrochen = true;
  }

  OpenDatenDateien(closed, !auftrag.autostart);
  // The setup is read again only after the files have been reopened, and only if its file was
  // really replaced.
  if (setupRestored)
    platform::Dienst(backupHooks().loadSetup, "BackupHooks.loadSetup");
  return result;
}

} // namespace quivel::shell
