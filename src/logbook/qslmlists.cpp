/*
 * Imports the two QSL-manager lists from outside files and shows them in browse grids. An import
 * checks its source, reads it into a temporary record file with the list's own layout and keys,
 * and swaps that file in once every record has been read, so a failed read leaves the old list as
 * it was. The grid functions work on the catalogue's shared files and buffers: the install
 * functions hook up row text, titles and sorting, and a re-import remembers the current key, runs
 * the import and goes back to that key.
 */
#include "logbook/qslmlists.h"

#include "controls/dialoghelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbrow.h"
#include "logbook/catalogue.h"
#include "logbook/qslmanager.h"
#include "platform/files.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"
#include "text/zellen.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace quivel::logbook {

using controls::browMessageHooks;
using recordstore::IfdErrorClass;
using text::PadStr;

namespace {

// Reads two bytes, low byte first: 0x2C 0x01 gives 300. The casts to uint8_t keep a byte of 0x80
// or more from being sign-extended where char is signed. The caller makes sure that at + 1 lies
// inside the string.
uint16_t U16(const std::string &b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                               (static_cast<uint8_t>(b[at + 1]) << 8));
}

uint32_t U32(const std::string &b, size_t at) {
  return static_cast<uint32_t>(U16(b, at)) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}

// The progress display of an import: the main window's label and the given bar.
class Progress {
public:
  Progress(QProgressBar *bar, const char *text) : bar_(bar) {
    if (QLabel *label = controls::GetFortschrittLabel()) {
      label->setText(QString::fromLatin1(text));
      label->show();
    }
    if (bar_) {
      bar_->setRange(0, 10000);
      bar_->setValue(0);
      bar_->show();
    }
    // The import loop does not return to the event loop, so pending events are handled here to let
    // the label and the bar appear before it starts.
    QApplication::processEvents();
  }
  ~Progress() {
    if (QLabel *label = controls::GetFortschrittLabel()) {
      label->clear();
      label->hide();
    }
    if (bar_)
      bar_->hide();
  }
  // The bar shows activity, not a share of the total: it starts over every 10000 records, so
  // record 12345 stands at 2345.
  void step(uint32_t count) {
    if (bar_)
      bar_->setValue(static_cast<int>(count % 10000));
  }

private:
  QProgressBar *bar_;
};

// A temporary data file of the list's layout in the temporary directory, into which an import
// reads before it replaces the list.
class ImportFile {
public:
  // Takes record length, keys and key builder from the list, because the new files will stand in
  // for the list's own. If a step fails, file_ is reset and get() returns null; callers must test
  // that before they use the file.
  explicit ImportFile(TIFDFile &list) : list_(list) {
    base_ = recordstore::TempPfad + FileBase(list);
    std::error_code ec;
    std::filesystem::create_directories(recordstore::TempPfad, ec);
    // Files left under the same name by an earlier import must go first, or their records could
    // end up in the new list.
    platform::deleteFile(base_ + ".DAT");
    platform::deleteFile(base_ + ".IX");
    file_ = TIFDFile::Create({.name = list.Name + " IMPORT",
                              .fileName = base_,
                              .recordLength = list.RecLen,
                              .numKeys = list.NumKeys,
                              .keyBuilder = list.KeyBuilder});
    if (!file_)
      return;
    for (uint16_t k = 1; k <= list.NumKeys && IfdErrorClass == 0; ++k) {
      const recordstore::TKeyDefRec *def = list.KeyDef(k);
      if (def)
        file_->DefineKey(k, def->KeyLength, def->Duplicates);
    }
    if (IfdErrorClass == 0)
      file_->CheckOpen(); // creates the empty files
    if (IfdErrorClass != 0)
      file_.reset();
  }
  // Runs on every way out of an import. After a completed swap the temporary files have already
  // been moved, so the deletes find nothing; after a failure they remove the partial import.
  ~ImportFile() {
    if (file_) {
      file_->Done();
      file_.reset();
    }
    platform::deleteFile(base_ + ".DAT");
    platform::deleteFile(base_ + ".IX");
  }

  TIFDFile *get() const { return file_.get(); }

  // Replaces the list's files with the imported ones. False (and the old list in place) when
  // a file could not be moved.
  bool SwapIn() {
    // The temporary file is finished and destroyed before its files are moved. A pointer obtained
    // from get() earlier is invalid from here on.
    file_->Done();
    file_.reset();
    recordstore::CloseAllFileBlocks();
    const std::string listBase = list_.FullName;
    const std::string saved = base_ + "_";
    static const char *const exts[] = {".DAT", ".IX"};
    // Move does not overwrite, so a saved copy left from an earlier swap would make saving the
    // current list fail.
    for (const char *ext : exts)
      platform::deleteFile(saved + ext);
    std::vector<std::string> movedAway;
    for (const char *ext : exts) {
      const std::string existing = platform::findExistingName(listBase + ext);
      // A result other than 0 is taken as "not there": a list file that does not exist needs no
      // saving and is not put back later.
      if (platform::fileExists(existing) != 0)
        continue;
      // If the .IX cannot be moved after the .DAT was, the .DAT goes back, so the two files of the
      // list stay together.
      if (!Move(existing, saved + ext)) {
        for (const std::string &e : movedAway)
          Move(saved + e, listBase + e);
        return false;
      }
      movedAway.push_back(ext);
    }
    std::vector<std::string> movedIn;
    for (const char *ext : exts) {
      if (!Move(base_ + ext, listBase + ext)) {
        // Undoing needs this order: the new files are deleted first, because Move would refuse to
        // put the old ones back over them. If the new .IX fails, the new .DAT is deleted and the
        // saved files return.
        for (const std::string &e : movedIn)
          platform::deleteFile(listBase + e);
        for (const std::string &e : movedAway)
          Move(saved + e, listBase + e);
        return false;
      }
      movedIn.push_back(ext);
    }
    // The saved copies are given up after both new files are in place; until then they are the way
    // back.
    for (const char *ext : exts)
      platform::deleteFile(saved + ext);
    return true;
  }

private:
  static std::string FileBase(const TIFDFile &list) {
    const std::string &full = list.FullName;
    const size_t slash = full.find_last_of('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
  }
  // A rename fails between different file systems, which can happen when the temporary directory
  // is on another one; then the file is copied and the source deleted. Neither way replaces an
  // existing target.
  static bool Move(const std::string &from, const std::string &to) {
    if (platform::renameNoReplace(from, to) == 0)
      return true;
    if (platform::copyNoReplace(from, to) != 0)
      return false;
    platform::deleteFile(from);
    return true;
  }

  TIFDFile &list_;
  std::string base_;
  std::unique_ptr<TIFDFile> file_;
};

// The lines of a text file as short strings: at most 255 characters each, the rest of a
// longer line skipped. Lines end at LF, CR LF or CR.
std::vector<std::string> TextLines(const std::string &bytes) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t e = i;
    while (e < bytes.size() && bytes[e] != '\n' && bytes[e] != '\r')
      ++e;
    lines.push_back(bytes.substr(i, std::min<size_t>(e - i, 255)));
    // CR LF counts as one line end; without this step the LF would add an empty line after each
    // line. Blank lines in the source do stay in the result as empty strings.
    if (e < bytes.size() && bytes[e] == '\r' && e + 1 < bytes.size() && bytes[e + 1] == '\n')
      ++e;
    i = e + 1;
  }
  return lines;
}

// The other failures, CannotOpen and WrongLayout, have shown their own message where they arose,
// and a finished import stays silent.
void ReportFailure(QSLMImportResult r) {
  if (r == QSLMImportResult::ReadFailed || r == QSLMImportResult::SwapFailed)
    browMessageHooks().showFehler(QSLMImportFailed);
}

} // namespace

// Accepts a dBase header whose lengths fit the expected layout and whose announced records all fit
// into the file; 0 means rejected. Bytes past the last announced record are allowed. The sum is
// formed in 64 bits, so a huge announced count cannot wrap around and pass.
uint32_t MgrDbfRecordsStart(const std::string &header, uint64_t fileSize) {
  if (header.size() < 12)
    return 0;
  const uint32_t headerLength = U16(header, 8);
  if (headerLength < MgrDbfMinHeaderLength || headerLength > MgrDbfMaxHeaderLength ||
      U16(header, 10) != MgrDbfRecordLength || fileSize < headerLength)
    return 0;
  const uint64_t announced = U32(header, 4);
  return headerLength + announced * MgrDbfRecordLength <= fileSize ? headerLength : 0;
}

QSLMImportResult ImportQSLMDbfFile(TIFDFile &list, const std::string &path, QProgressBar *bar) {
  text::BinaryFile source;
  if (!text::OpenFileRead(source, path)) {
    browMessageHooks().showFehler(QSLMDbfCannotOpen);
    return QSLMImportResult::CannotOpen;
  }
  const uint64_t size = source.size();
  std::string header(12, '\0');
  const uint32_t start = size >= 12 && text::ReadBlocks(source, header.data(), 12)
                             ? MgrDbfRecordsStart(header, size)
                             : 0;
  if (start == 0) {
    text::CloseFileQuiet(source);
    browMessageHooks().showFehler(QSLMDbfWrongLayout);
    return QSLMImportResult::WrongLayout;
  }
  ImportFile target(list);
  TIFDFile *f = target.get();
  if (!f) {
    text::CloseFileQuiet(source);
    ReportFailure(QSLMImportResult::ReadFailed);
    return QSLMImportResult::ReadFailed;
  }
  QSLMImportResult result = QSLMImportResult::Imported;
  {
    // The inner block ends before the swap and the failure message, so the label and the bar are
    // hidden again by then.
    Progress progress(bar, QSLMDbfProgressText);
    uint32_t count = 0;
    uint64_t pos = start;
    if (!source.seek(pos))
      result = QSLMImportResult::ReadFailed;
    char rec[MgrDbfRecordLength];
    // The file size ends the loop, not the announced count. A rest shorter than a record, such as
    // a single end mark byte, is left unread.
    while (result == QSLMImportResult::Imported && pos + MgrDbfRecordLength <= size) {
      f->ClearRecord();
      if (!text::ReadBlocks(source, rec, MgrDbfRecordLength)) {
        // The file said it held this record: a read error, not the end.
        result = QSLMImportResult::ReadFailed;
        break;
      }
      pos += MgrDbfRecordLength;
      ++count;
      // The first byte of a dBase record is its deletion flag: a blank marks a live record, others
      // are skipped but still counted for the progress. The slices of 12, 10 and 15 characters
      // match the capacities of the fields they fill.
      if (rec[0] == ' ') {
        auto *r = reinterpret_cast<TQSLMRec *>(f->Buffer);
        r->Call = std::string_view(rec + 2, 12);
        r->Via = std::string_view(rec + 14, 10);
        r->Notiz = std::string_view(rec + 24, 15);
        f->AddRecord();
        // Error class 1 does not stop the import; a higher class sets the result, which ends the
        // loop and prevents the swap.
        if (IfdErrorClass > 1)
          result = QSLMImportResult::ReadFailed;
      }
      progress.step(count);
    }
  }
  text::CloseFileQuiet(source);
  if (result == QSLMImportResult::Imported && !target.SwapIn())
    result = QSLMImportResult::SwapFailed;
  ReportFailure(result);
  return result;
}

// Each line is split at a fixed column: characters 0 to 11 are the call, the rest is the free
// text, so a call of 5 characters needs 7 filling blanks. Blank lines are not skipped and add a
// record too.
QSLMImportResult ImportQSLMQQTextFile(TIFDFile &list, const std::string &path, QProgressBar *bar) {
  std::ifstream in(platform::findExistingName(path), std::ios::binary);
  if (!in) {
    browMessageHooks().showFehler(QSLMTextCannotOpen);
    return QSLMImportResult::CannotOpen;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    ReportFailure(QSLMImportResult::ReadFailed);
    return QSLMImportResult::ReadFailed;
  }
  in.close();
  ImportFile target(list);
  TIFDFile *f = target.get();
  if (!f) {
    ReportFailure(QSLMImportResult::ReadFailed);
    return QSLMImportResult::ReadFailed;
  }
  QSLMImportResult result = QSLMImportResult::Imported;
  {
    Progress progress(bar, QSLMQQProgressText);
    uint32_t count = 0;
    for (const std::string &line : TextLines(bytes)) {
      f->ClearRecord();
      const std::string call = text::TrimControls(std::string_view(line).substr(0, 12));
      // A line of fewer than 12 characters would make substr(12) throw, so a short line gets an
      // empty text.
      const std::string text =
          line.size() > 12 ? text::TrimControls(std::string_view(line).substr(12)) : std::string();
      auto *r = reinterpret_cast<TQSLMQQRec *>(f->Buffer);
      r->Call = call;
      r->Text = text;
      f->AddRecord();
      if (IfdErrorClass > 1) {
        result = QSLMImportResult::ReadFailed;
        break;
      }
      ++count;
      progress.step(count);
    }
  }
  if (result == QSLMImportResult::Imported && !target.SwapIn())
    result = QSLMImportResult::SwapFailed;
  ReportFailure(result);
  return result;
}

// The record must point to a whole TQSLMRec. Its fields hold at most 12 + 10 + 15 = 37 characters,
// which leaves 3 of the 40 for what AppendZelle adds.
std::string QSLMRowText(const uint8_t *record) {
  const auto *r = reinterpret_cast<const TQSLMRec *>(record);
  std::string text;
  text::AppendZelle(text, r->Call.str());
  text::AppendZelle(text, r->Via.str());
  text::AppendZelle(text, r->Notiz.str());
  return text.substr(0, 40);
}

std::string QSLMQQRowText(const uint8_t *record) {
  const auto *r = reinterpret_cast<const TQSLMQQRec *>(record);
  std::string text;
  text::AppendZelle(text, r->Call.str());
  text::AppendZelle(text, r->Text.str());
  return text.substr(0, 94);
}

// The columns and their separators take 1 + 13 + 1 + 11 + 1 + 50 + 1 = 78 characters; the added
// blanks fill the title up to the cut at 255.
std::string QSLMTitles() {
  const std::string t = ' ' + PadStr("Call", 13) + ";" + PadStr("Manager", 11) + ";" +
                        PadStr(text::SelectLangText("Hinweis", "Note"), 50) + ";" +
                        std::string(255, ' ');
  return t.substr(0, 255);
}

std::string QSLMQQTitles() {
  return ' ' + PadStr("Call", 13) + ";" + PadStr("Manager", 11);
}

bool BrowseList(TqxBrow &grid, TIFDFile *list) {
  return grid.Open(list, 1, 0, 0, "", "");
}

// ---- On the catalogue's list files
// ---------------------------------------------------------------

namespace {

TIFDFile *QslmFile() {
  return Dateien.KEVAQSLM.F;
}

TIFDFile *QsloFile() {
  return Dateien.KEVAQSLO.F;
}

// Runs the main window's open-file dialog; the chosen file or "" when cancelled.
std::string ChooseSource() {
  controls::FileDialogComponent *dialog = controls::GetOpenFileDialog();
  if (!dialog || !controls::ExecOpenDialog(nullptr, *dialog, std::string(), std::string()))
    return std::string();
  return dialog->FileName;
}

// Puts the grid back on the record it showed before the import (or the nearest one).
void Reposition(TqxBrow &grid, TIFDFile *list, const controls::IFDKeyStr &before) {
  controls::IFDKeyStr key = before;
  // Without a remembered key, the record now in the list's buffer supplies one, built for the key
  // the grid is sorted by.
  if (key.empty() && list && list->Buffer)
    list->GetKey(grid.GetKeyNr(), key);
  grid.GotoKey(key, 0);
}

} // namespace

bool BrowseQSLM(TqxBrow &grid) {
  return BrowseList(grid, QslmFile());
}

void BuildQSLMRow(RowRec &row, TqxBrow &) {
  if (Dateien.KEVAQSLM.Buf)
    row.Text = QSLMRowText(Dateien.KEVAQSLM.Buf);
}

void SetQSLMHeader(TqxBrow &grid) {
  if (!Dateien.KEVAQSLM.Buf)
    return;
  grid.SetColumns(QSLMTitles(), " Call", controls::BrowColumnBytes{}, controls::BrowColumnBytes{});
}

void InitQSLMSortList(TqxBrow &grid) {
  grid.ClearSortList();
  grid.AddSortEntry("Call");
}

// A cancelled dialog or a list that is not open ends this without a message. The import's result
// is dropped because ImportQSLMDbfFile has already reported a failure.
void ImportQSLMDbf(QProgressBar *bar) {
  browMessageHooks().showHinweis("", "Datenimport", QSLMDbfHint);
  const std::string path = ChooseSource();
  TIFDFile *f = QslmFile();
  if (path.empty() || !f)
    return;
  ImportQSLMDbfFile(*f, path, bar);
}

void ReimportQSLM(TqxBrow &grid, QProgressBar *bar) {
  if (!browMessageHooks().askJaNein("", "", "Daten neu einlesen?"))
    return;
  // The key has to be read before the import, which replaces the files the grid reads from. The
  // grid is repositioned even when the import was cancelled or failed.
  controls::IFDKeyStr before;
  grid.GetCurrentKey(before);
  ImportQSLMDbf(bar);
  Reposition(grid, QslmFile(), before);
}

bool BrowseQSLMQQ(TqxBrow &grid) {
  return BrowseList(grid, QsloFile());
}

void BuildQSLMQQRow(RowRec &row, TqxBrow &) {
  if (Dateien.KEVAQSLO.Buf)
    row.Text = QSLMQQRowText(Dateien.KEVAQSLO.Buf);
}

void SetQSLMQQHeader(TqxBrow &grid) {
  if (!Dateien.KEVAQSLO.Buf)
    return;
  grid.SetColumns(QSLMQQTitles(), " Call", controls::BrowColumnBytes{},
                  controls::BrowColumnBytes{});
}

void InitQSLMQQSortList(TqxBrow &grid) {
  grid.ClearSortList();
  grid.AddSortEntry("Call");
}

// Unlike ImportQSLMDbf, this shows no hint of its own; ReimportQSLMQQ shows it before its
// question, so a direct caller gets the file dialog at once.
void ImportQSLMQQText(QProgressBar *bar) {
  const std::string path = ChooseSource();
  TIFDFile *f = QsloFile();
  if (path.empty() || !f)
    return;
  ImportQSLMQQTextFile(*f, path, bar);
}

void ReimportQSLMQQ(TqxBrow &grid, QProgressBar *bar) {
  browMessageHooks().showHinweis("", "Datenimport", QSLMQQHint);
  if (!browMessageHooks().askJaNein("", "", "Daten neu einlesen?"))
    return;
  controls::IFDKeyStr before;
  grid.GetCurrentKey(before);
  ImportQSLMQQText(bar);
  Reposition(grid, QsloFile(), before);
}

// The callbacks are stored in the grid and refer back to it, so the grid must stay at its address
// while they are installed.
void InstallQSLMAdapters(TqxBrow &grid) {
  grid.OnBuildRow = [&grid](RowRec &row) { BuildQSLMRow(row, grid); };
  grid.OnSetHeaderFooter = [&grid] { SetQSLMHeader(grid); };
  grid.OnInitSortList = [&grid] { InitQSLMSortList(grid); };
  // Sort entry 0, the "Call" added by InitQSLMSortList, stands for key 1; any other index gives 0.
  // A new sort entry needs its key number here as well.
  grid.OnSortList2Key = [](int i, controls::IFDKeyStr &, controls::IFDKeyStr &) {
    return i == 0 ? 1 : 0;
  };
}

void InstallQSLMQQAdapters(TqxBrow &grid) {
  grid.OnBuildRow = [&grid](RowRec &row) { BuildQSLMQQRow(row, grid); };
  grid.OnSetHeaderFooter = [&grid] { SetQSLMQQHeader(grid); };
  grid.OnInitSortList = [&grid] { InitQSLMQQSortList(grid); };
  // The same mapping as for the other list, since InitQSLMQQSortList also adds "Call" as its
  // single entry.
  grid.OnSortList2Key = [](int i, controls::IFDKeyStr &, controls::IFDKeyStr &) {
    return i == 0 ? 1 : 0;
  };
}

} // namespace quivel::logbook
