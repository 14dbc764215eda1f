/*
 * Speeds up a front-to-back pass over a data file by reading and appending whole blocks of
 * records, with the engine's plain calls as fallback wherever a buffer is absent or does not fit.
 * BufSetup must come first and BufRelease last, since records still waiting in the write buffer
 * reach the file only through a flush. Both buffers are file-wide state, so a second BufSetup ends
 * the pass before it. Variable-length records are split into linked sections that travel through
 * the same two buffers.
 */
#include "recordstore/seqio.h"

#include "recordstore/engine_internal.h"
#include "recordstore/varrec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace quivel::recordstore {

namespace {

constexpr int32_t kBufferBytes = 32768;
// Half of kBufferBytes, so that even the longest buffered record fits twice, the least that
// allocate accepts.
constexpr int32_t kMaxBufferedRecLen = 16384;

struct RecordBuffer {
  int32_t recLen = 0;
  std::unique_ptr<uint8_t[]> mem;
  int32_t capacity = 0;
};

struct ReadBuffer : RecordBuffer {
  // The window holds records first to first + loaded - 1; record n starts at byte n × recLen, and
  // the header takes the place of record 0.
  int32_t first = 1;
  int32_t loaded = 0;
};

struct WriteBuffer : RecordBuffer {
  // Null means that appends go straight to the engine.
  TFileBlockRec *block = nullptr;
  // Number that the first waiting record gets when it is flushed; the header does not count the
  // waiting ones yet.
  int32_t next = 1;
  int32_t count = 0;
};

ReadBuffer gRead;
WriteBuffer gWrite;

// Allocates room for `capacity` records, one record less while memory is short; below 2
// records there is no buffer.
void allocate(RecordBuffer &buf, int32_t capacity) {
  buf.mem.reset();
  buf.capacity = 0;
  if (buf.recLen < 1 || buf.recLen > kMaxBufferedRecLen)
    return;
  for (; capacity >= 2; --capacity) {
    buf.mem.reset(new (std::nothrow) uint8_t[size_t(capacity) * size_t(buf.recLen)]);
    if (buf.mem) {
      buf.capacity = capacity;
      return;
    }
  }
}

// The capacity after giving back at least 1024 bytes: all of it when less than 1024 bytes
// would remain.
int32_t shrunkCapacity(const RecordBuffer &buf) {
  // With 100-byte records 1023 / 100 + 1 = 11 records go, which is 1100 bytes; a capacity of 327
  // becomes 316. recLen must not be 0 here.
  int32_t c = buf.capacity - (1023 / buf.recLen + 1);
  if (c < 0 || int64_t(c) * buf.recLen < 1024)
    c = 0;
  return c;
}

// Writes the records waiting in the write buffer at next × L in one write and counts them as
// allocated in the file's header.
void flushWriteBuffer() {
  if (!gWrite.block || gWrite.count == 0)
    return;
  TFileBlockRec *block = gWrite.block;
  const int64_t pos = int64_t(gWrite.next) * gWrite.recLen;
  EngineFileWrite(block->dataFile, pos, gWrite.mem.get(), uint32_t(gWrite.count) * gWrite.recLen);
  // After a failed write the records stay waiting and the header count stays unchanged.
  if (!EngineOk)
    return;
  block->keys[0].allocated += gWrite.count;
  block->keys[0].headerChanged = true;
  gWrite.next += gWrite.count;
  gWrite.count = 0;
}

void directRead(TEngineFile &file, int64_t pos, void *dest, uint32_t n) {
  EngineFileRead(file, pos, dest, n);
}

} // namespace

void BufSetup(int32_t readRecLen, TFileBlockRec *writeBlock) {
  BufRelease();
  ResetEngineStatus();
  gRead.recLen = readRecLen;
  gRead.first = 1;
  gRead.loaded = 0;
  allocate(gRead, readRecLen > 0 ? kBufferBytes / readRecLen : 0);

  // Length 1 is the header alone. Flushes write from record 1 on, so a file that already holds
  // records gets no write buffer.
  if (writeBlock && EngineFileLength(writeBlock) == 1) {
    const int32_t recLen = EngineRecordLength(writeBlock);
    gWrite.block = writeBlock;
    gWrite.recLen = recLen;
    gWrite.next = 1;
    gWrite.count = 0;
    allocate(gWrite, recLen > 0 ? kBufferBytes / recLen : 0);
    if (gWrite.capacity == 0)
      gWrite.block = nullptr;
  }
}

void BufRelease() {
  gRead.mem.reset();
  gRead.capacity = 0;
  gRead.loaded = 0;
  gRead.first = 1;
  gRead.recLen = 0;
  if (gWrite.block) {
    flushWriteBuffer();
  }
  gWrite.mem.reset();
  gWrite.capacity = 0;
  gWrite.block = nullptr;
  gWrite.count = 0;
  gWrite.next = 1;
  gWrite.recLen = 0;
}

// The window does not remember its file, so a pass must keep to one file until BufRestartRead or
// BufSetup.
void BufRead(TEngineFile &file, int64_t pos, void *dest, uint32_t n) {
  ResetEngineStatus();
  if (gRead.capacity == 0 || pos < 0) {
    directRead(file, pos, dest, n);
    return;
  }
  const int64_t L = gRead.recLen;
  const int64_t start = int64_t(gRead.first) * L;
  const int64_t end = int64_t(gRead.first + gRead.loaded) * L;
  if (pos < start) {
    directRead(file, pos, dest, n);
    return;
  }
  if (pos < end) {
    if (pos + n <= end)
      std::memcpy(dest, gRead.mem.get() + (pos - start), n);
    else
      directRead(file, pos, dest, n);
    return;
  }
  // Only a position within one capacity after the window moves it; a farther jump, such as a
  // distant section link, is read directly and leaves the window for the scan.
  if (pos >= int64_t(gRead.first + gRead.loaded + gRead.capacity) * L) {
    directRead(file, pos, dest, n);
    return;
  }

  // Refill with the run of records that follows the one held.
  gRead.first += gRead.loaded;
  gRead.loaded = 0;
  const int64_t from = int64_t(gRead.first) * L;
  const int64_t size = EngineFileSize(file);
  if (!EngineOk)
    return;
  // Only whole records are loaded. A read that reaches past them goes to the file directly, which
  // also lets the engine report the end of the file.
  const int64_t avail = std::clamp<int64_t>(size - from, 0, int64_t(gRead.capacity) * L);
  const int32_t records = int32_t(avail / L);
  if (records > 0) {
    EngineFileRead(file, from, gRead.mem.get(), uint32_t(records * L));
    if (!EngineOk)
      return;
    gRead.loaded = records;
  }
  const int64_t newEnd = int64_t(gRead.first + gRead.loaded) * L;
  if (pos + n <= newEnd)
    std::memcpy(dest, gRead.mem.get() + (pos - from), n);
  else
    directRead(file, pos, dest, n);
}

// A flush happens only when the next record finds the buffer full, so a write error may surface at
// a later append or in BufRelease.
void BufAppend(TFileBlockRec *block, const void *record) {
  ResetEngineStatus();
  if (!gWrite.block || gWrite.block != block) {
    int32_t ref = 0;
    EngineAddRecord(block, ref, record);
    return;
  }
  if (gWrite.count >= gWrite.capacity) {
    flushWriteBuffer();
    if (!EngineOk)
      return;
  }
  std::memcpy(gWrite.mem.get() + size_t(gWrite.count) * gWrite.recLen, record, gWrite.recLen);
  ++gWrite.count;
}

int32_t BufNextRecordNumber(TFileBlockRec *block) {
  if (gWrite.block && gWrite.block == block)
    return gWrite.next + gWrite.count;
  return EngineFileLength(block);
}

// Bounds the walk along a chain so that links forming a loop come to an end. For length 100 it
// gives 65425 / 94 + 2 = 698.
int32_t BufMaxVarSections(int32_t recLen) {
  if (recLen <= 6)
    return 0;
  return (65525 - recLen) / (recLen - 6) + 2;
}

// The search starts at ref + 1 and leaves ref on the record found, also when its chain proves bad,
// so the next call goes on behind it. After TooLarge, `length` holds the full size, and a call
// with ref one lower reads the record again.
TSeqRead BufReadVarRecord(TEngineFile &file, int32_t &ref, uint8_t *dest, uint32_t size,
                          uint32_t &length) {
  ResetEngineStatus();
  length = 0;
  const int32_t L = gRead.recLen;
  if (L <= 7) {
    EngineOk = false;
    EngineError = 10415;
    return TSeqRead::Bad;
  }

  // Find the next first section of a live record.
  for (;;) {
    int32_t link = 0;
    BufRead(file, int64_t(ref + 1) * L, &link, sizeof link);
    if (!EngineOk) {
      if (EngineError == 10070) {
        ResetEngineStatus();
        return TSeqRead::End;
      }
      return TSeqRead::Bad;
    }
    ++ref;
    // Continuation sections begin with 1 and are passed over here like deleted records.
    if (link == 0)
      break;
  }

  if (!EngineEnsureSectionBuffer(uint32_t(L))) {
    EngineOk = false;
    EngineError = 10040;
    return TSeqRead::Bad;
  }
  uint8_t *section = EngineSectionBuffer();
  const int32_t maxSections = BufMaxVarSections(L);
  uint32_t total = 0;
  bool fits = true;
  int32_t at = ref;
  for (int32_t n = 1;; ++n) {
    if (n > maxSections || at <= 0) {
      EngineOk = false;
      EngineError = 10415;
      return TSeqRead::Bad;
    }
    BufRead(file, int64_t(at) * L, section, uint32_t(L));
    if (!EngineOk)
      return TSeqRead::Bad;
    uint16_t count = 0;
    int32_t next = 0;
    std::memcpy(&count, section + L - 6, sizeof count);
    std::memcpy(&next, section + L - 4, sizeof next);
    const uint32_t offset = n == 1 ? 0 : 1;
    // A length word beyond the section's room can only come from damage.
    if (count > uint32_t(L - 6) - offset) {
      EngineOk = false;
      EngineError = 10415;
      return TSeqRead::Bad;
    }
    if (fits && total + count <= size)
      std::memcpy(dest + total, section + offset, count);
    else
      fits = false;
    // Counting goes on after the record no longer fits, to learn its whole length.
    total += count;
    if (next == 0)
      break;
    at = next;
  }
  length = total;
  if (total == 0) {
    EngineOk = false;
    EngineError = 10415;
    return TSeqRead::Bad;
  }
  return fits ? TSeqRead::Record : TSeqRead::TooLarge;
}

// With L = 100, a record of 200 bytes becomes sections of 94, 93 and 13 bytes. Its first four
// bytes must be 0 for BufReadVarRecord to find it.
void BufWriteVarRecord(TFileBlockRec *block, const uint8_t *record, uint32_t n) {
  ResetEngineStatus();
  const int32_t L = EngineRecordLength(block);
  if (!EngineEnsureSectionBuffer(uint32_t(L))) {
    EngineOk = false;
    EngineError = 10040;
    return;
  }
  uint8_t *section = EngineSectionBuffer();
  uint32_t done = 0;
  bool firstSection = true;
  do {
    const uint32_t offset = firstSection ? 0 : 1;
    const uint32_t room = uint32_t(L - 6) - offset;
    const uint16_t count = uint16_t(std::min<uint32_t>(room, n - done));
    std::memset(section, 0, size_t(L));
    if (!firstSection)
      section[0] = 1;
    std::memcpy(section + offset, record + done, count);
    done += count;
    // This section takes the next number and its follower the one after, so the sections must be
    // appended without a gap.
    const int32_t next = done < n ? BufNextRecordNumber(block) + 1 : 0;
    std::memcpy(section + L - 6, &count, sizeof count);
    std::memcpy(section + L - 4, &next, sizeof next);
    BufAppend(block, section);
    if (!EngineOk)
      return;
    firstSection = false;
  } while (done < n);
}

// Changes the held copy only, so that a scan still inside the window skips the record; the file is
// not written here.
void BufMarkDeleted(int32_t ref) {
  if (gRead.capacity > 0 && ref >= gRead.first && ref < gRead.first + gRead.loaded)
    gRead.mem[size_t(ref - gRead.first) * gRead.recLen] = 1;
}

// The window only moves forward, so a second pass needs this to be buffered again.
void BufRestartRead() {
  gRead.first = 1;
  gRead.loaded = 0;
}

bool BufGiveBackMemory() {
  if (gRead.capacity > 0) {
    const int32_t c = shrunkCapacity(gRead);
    gRead.loaded = 0; // the next read refills from `first` on

    allocate(gRead, c);
    return true;
  }
  if (gWrite.block && gWrite.capacity > 0) {
    // The waiting records must be out before allocate frees their memory; if the flush fails, the
    // buffer stays as it is.
    flushWriteBuffer();
    if (!EngineOk)
      return false;
    const int32_t c = shrunkCapacity(gWrite);
    allocate(gWrite, c);
    // With the flush done the header counts every record, so BufNextRecordNumber can turn to the
    // file length.
    if (gWrite.capacity == 0)
      gWrite.block = nullptr;
    return true;
  }
  return false;
}

TReadBufferState BufReadState() {
  return {gRead.recLen, gRead.capacity, gRead.first, gRead.loaded};
}

TWriteBufferState BufWriteState() {
  return {gWrite.recLen, gWrite.capacity, gWrite.next, gWrite.count};
}

} // namespace quivel::recordstore
