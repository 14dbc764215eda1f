#pragma once

// The dump file of a rebuild or reorganisation run: a text file with the data file's name and
// the extension ".MSG" that describes every record the run removed, with the record's bytes.
// It is opened when the first entry is written; an earlier dump is kept under the next free
// numbered name ("NAME-001.MSG", ...), never overwritten, so "NAME.MSG" is always the newest.

#include "recordstore/engine_internal.h"
#include "recordstore/rebuild.h"

#include <cstdio>
#include <string>

namespace quivel::recordstore {

inline constexpr char kCrLf[] = "\r\n";

class DumpFile {
public:
  // continueRun: the run already wrote this dump (report.dumpWritten), and what follows
  // belongs to it: an existing file of that name is appended to, not kept aside.
  DumpFile(std::string name, TRebuildReport &report, bool continueRun = false)
      : name_(std::move(name)), report_(report), continueRun_(continueRun) {}
  ~DumpFile() { close(); }

  // Appends bytes, opening the file first; false with 9500 + the I/O result on failure.
  bool write(const void *bytes, size_t n) {
    if (file_.handle < 0 && !open())
      return false;
    if (!EngineFileWrite(file_, pos_, bytes, n))
      return fail(EngineError == kErrShortWrite ? 101 : ioResult());
    pos_ += int64_t(n);
    return true;
  }
  bool write(const std::string &s) { return write(s.data(), s.size()); }

  void close() {
    if (file_.handle >= 0) {
      const TEngineStatus status = SaveEngineStatus();
      EngineFileClose(file_);
      RestoreEngineStatus(status);
    }
  }

private:
  // Appends to this run's dump, or keeps an earlier dump under the next free numbered name and
  // creates the new dump.
  bool open() {
    if (continueRun_) {
      if (EngineFileExists(name_)) {
        EngineFileSetName(file_, name_);
        if (!EngineFileOpen(file_, false, false))
          return fail(ioResult());
        pos_ = EngineFileSize(file_);
        return pos_ >= 0 || fail(ioResult());
      }
      ResetEngineStatus();
    }
    if (EngineFileExists(name_)) {
      const std::string stem = name_.substr(0, name_.size() - 4); // without ".MSG"
      for (int n = 1; n <= 9999; ++n) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "-%03d.MSG", n);
        const std::string kept = stem + suffix;
        if (EngineFileExists(kept))
          continue;
        TEngineFile earlier;
        EngineFileSetName(earlier, name_);
        if (!EngineFileRename(earlier, kept))
          return fail(ioResult());
        report_.keptDumpName = kept;
        break;
      }
      ResetEngineStatus();
      if (EngineFileExists(name_)) // no free number left: never overwrite
        return fail(5);
    }
    ResetEngineStatus();
    EngineFileSetName(file_, name_);
    if (!EngineFileCreate(file_))
      return fail(ioResult());
    pos_ = 0;
    report_.dumpWritten = true;
    report_.dumpName = name_;
    return true;
  }

  // The I/O result of the failing call: the system error where there is one.
  static int32_t ioResult() { return EngineOsError != 0 ? EngineOsError : 101; }
  static bool fail(int32_t io) {
    SetEngineError(kErrDumpWriteBase + io);
    return false;
  }

  std::string name_;
  TRebuildReport &report_;
  bool continueRun_ = false;
  TEngineFile file_;
  int64_t pos_ = 0;
};

} // namespace quivel::recordstore
