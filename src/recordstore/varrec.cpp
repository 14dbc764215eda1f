// Variable-length records as chains of sections of a data file.
//
// Writing builds each section in the shared section buffer and adds it as an ordinary
// record: the continuation sections from the last to the first (each links to the one added
// before it), then the first section, which links to the first continuation section. The
// records the chain takes therefore come from the file's chain of deleted records first.
//
// Failures keep the file's records consistent:
// - a section that cannot be added makes the add or rewrite delete the sections it had
//   already added, in reverse order, which also gives the chain of deleted records back its
//   former order;
// - a rewrite writes the first section before it deletes the old continuation chain, so a
//   failed write leaves the old record whole;
// - an old chain is checked before anything is changed, so an invalid chain is refused as a
//   whole instead of being deleted halfway.

#include "recordstore/varrec.h"

#include "recordstore/engine_internal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace quivel::recordstore {

namespace {

struct SectionBuffer {
  std::unique_ptr<uint8_t[]> bytes;
  int32_t size = 0;
  std::vector<uint8_t> run; // the sections of a record appended in one write
};

SectionBuffer &Section() {
  static SectionBuffer buffer;
  return buffer;
}

uint16_t ReadWord(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

int32_t ReadLong(const uint8_t *p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void WriteWord(uint8_t *p, uint16_t v) {
  std::memcpy(p, &v, 2);
}

void WriteLong(uint8_t *p, int32_t v) {
  std::memcpy(p, &v, 4);
}

// Record bytes that a first section and a continuation section hold.
int32_t FirstRoom(int32_t l) {
  return l - 6;
}
int32_t ContinuationRoom(int32_t l) {
  return l - 7;
}

// The most sections a record of 65535 bytes takes in a file of record length L.
size_t MaxSections(int32_t l) {
  const int64_t rest = 65535 - static_cast<int64_t>(FirstRoom(l));
  if (rest <= 0)
    return 1;
  const int64_t room = ContinuationRoom(l);
  return static_cast<size_t>(1 + (rest + room - 1) / room);
}

bool InvalidChain() {
  SetEngineError(kErrVarChainInvalid);
  return false;
}

// The section buffer with at least L bytes, or 10040.
uint8_t *NeedSectionBuffer(int32_t l) {
  if (!EngineEnsureSectionBuffer(l)) {
    SetEngineError(kErrNoSectionBuffer);
    return nullptr;
  }
  return Section().bytes.get();
}

// Builds one section in the buffer: `n` record bytes at `offset` (0 for a first section, 1
// after the marker byte of a continuation section), the length word and the link.
void BuildSection(uint8_t *buf, int32_t l, bool first, const uint8_t *bytes, int32_t n,
                  int32_t link) {
  std::memset(buf, 0, static_cast<size_t>(l));
  const int32_t offset = first ? 0 : 1;
  if (!first)
    buf[0] = 1;
  if (n > 0)
    std::memcpy(buf + offset, bytes, static_cast<size_t>(n));
  WriteWord(buf + l - 6, static_cast<uint16_t>(n));
  WriteLong(buf + l - 4, link);
}

// Deletes the records of `added` in reverse order, keeping the status of the failure that
// made it necessary.
void DeleteAdded(TFileBlockRec *block, const std::vector<int32_t> &added) {
  const TEngineStatus status = SaveEngineStatus();
  for (auto it = added.rbegin(); it != added.rend(); ++it)
    EngineDeleteRecord(block, *it);
  RestoreEngineStatus(status);
}

// Adds the continuation chain for `r` record bytes (r > 0) and returns the reference of its
// first section in `first`; every reference added goes into `added`.
bool WriteChain(TFileBlockRec *block, uint8_t *buf, int32_t l, const uint8_t *bytes, int32_t r,
                int32_t &first, std::vector<int32_t> &added) {
  const int32_t room = ContinuationRoom(l);
  const int32_t c = (r + room - 1) / room;
  int32_t next = 0;
  for (int32_t j = c - 1; j >= 0; --j) {
    const int32_t n = j == c - 1 ? r - (c - 1) * room : room;
    BuildSection(buf, l, false, bytes + static_cast<size_t>(j) * static_cast<size_t>(room), n,
                 next);
    int32_t ref = 0;
    EngineAddRecord(block, ref, buf);
    if (!EngineOk)
      return false;
    added.push_back(ref);
    next = ref;
  }
  first = next;
  return true;
}

// Follows the chain that starts at the first section `start` and collects its references,
// checking each link (1..allocated, not seen before, at most MaxSections), each length word
// (within its section's room) and that every continuation section begins with a non-zero
// byte.
bool CollectChain(TFileBlockRec *block, uint8_t *buf, int32_t start, std::vector<int32_t> &refs) {
  const int32_t l = block->recordLength();
  const int32_t allocated = block->data().allocated;
  const size_t limit = MaxSections(l);
  std::unordered_set<int32_t> seen;
  int32_t s = start;
  bool first = true;
  while (true) {
    if (s < 1 || s > allocated || refs.size() >= limit || seen.count(s) != 0)
      return InvalidChain();
    std::memset(buf, 0, static_cast<size_t>(l));
    EngineReadRecord(block, s, buf);
    if (!EngineOk)
      return false;
    const int32_t n = ReadWord(buf + l - 6);
    if (n > (first ? FirstRoom(l) : ContinuationRoom(l)) || (!first && buf[0] == 0))
      return InvalidChain();
    refs.push_back(s);
    seen.insert(s);
    const int32_t link = ReadLong(buf + l - 4);
    if (link == 0)
      return true;
    s = link;
    first = false;
  }
}

// Adds a record of several sections at the end of a file whose chain of deleted records is
// empty. The sections would take the references allocated + 1, + 2, ... in the order they are
// added (the last continuation section first, the first section last), so they lie next to
// each other: they are built in that order and go out in one write, with the same bytes.
bool AppendSections(TFileBlockRec *block, const uint8_t *bytes, int32_t n, int32_t &reference) {
  const int32_t l = block->recordLength();
  const int32_t room = ContinuationRoom(l);
  const int32_t r = n - FirstRoom(l);
  const int32_t c = (r + room - 1) / room;
  std::vector<uint8_t> &run = Section().run;
  run.resize(static_cast<size_t>(c + 1) * static_cast<size_t>(l));
  const int32_t base = block->data().allocated; // section m (0-based) gets base + 1 + m
  for (int32_t j = c - 1, m = 0; j >= 0; --j, ++m) {
    const int32_t count = j == c - 1 ? r - (c - 1) * room : room;
    BuildSection(run.data() + static_cast<size_t>(m) * static_cast<size_t>(l), l, false,
                 bytes + FirstRoom(l) + static_cast<size_t>(j) * static_cast<size_t>(room), count,
                 j == c - 1 ? 0 : base + m);
  }
  BuildSection(run.data() + static_cast<size_t>(c) * static_cast<size_t>(l), l, true, bytes,
               FirstRoom(l), base + c);
  int32_t first = 0;
  if (!AppendRecords(*block, run.data(), c + 1, first))
    return false;
  reference = first + c;
  return true;
}

// Stores the record: the continuation chain (when needed) and then the first section, added
// (reference == 0 on entry, `reference` receives it) or rewritten in place.
bool WriteRecord(TFileBlockRec *block, uint8_t *buf, const uint8_t *bytes, int32_t n, bool rewrite,
                 int32_t &reference) {
  const int32_t l = block->recordLength();
  if (!rewrite && n > FirstRoom(l) && block->data().firstFree == -1 && !block->journal)
    return AppendSections(block, bytes, n, reference);
  std::vector<int32_t> added;
  int32_t link = 0;
  int32_t head = n;
  if (n > FirstRoom(l)) {
    if (!WriteChain(block, buf, l, bytes + FirstRoom(l), n - FirstRoom(l), link, added)) {
      DeleteAdded(block, added);
      return false;
    }
    head = FirstRoom(l);
  }
  BuildSection(buf, l, true, bytes, head, link);
  if (rewrite) {
    EnginePutRecord(block, reference, buf);
  } else {
    int32_t ref = 0;
    EngineAddRecord(block, ref, buf);
    if (EngineOk)
      reference = ref;
  }
  if (!EngineOk) {
    DeleteAdded(block, added);
    return false;
  }
  return true;
}

void ReadVarRecord(TFileBlockRec *block, int32_t reference, void *record, uint16_t &length,
                   bool checked) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok())
    return;
  const int32_t l = block->recordLength();
  uint8_t *buf = NeedSectionBuffer(l);
  if (buf == nullptr)
    return;
  auto *out = static_cast<uint8_t *>(record);
  const int32_t room = length;
  const int32_t allocated = block->data().allocated;
  const size_t limit = MaxSections(l);
  std::unordered_set<int32_t> seen;
  int32_t copied = 0;
  int32_t s = reference;
  bool first = true;
  bool locked = false;
  while (true) {
    if (seen.size() >= limit || seen.count(s) != 0) {
      InvalidChain();
      return;
    }
    seen.insert(s);
    std::memset(buf, 0, static_cast<size_t>(l));
    if (first && checked) {
      EngineReadRecordChecked(block, s, buf);
      if (!EngineOk && EngineError != kErrRecordLocked)
        return;
      locked = !EngineOk;
    } else {
      EngineReadRecord(block, s, buf);
      if (!EngineOk)
        return;
    }
    const int32_t n = ReadWord(buf + l - 6);
    if (n > (first ? FirstRoom(l) : ContinuationRoom(l)) || (!first && buf[0] == 0)) {
      InvalidChain();
      return;
    }
    const int32_t left = room - copied;
    const int32_t h = std::min(n, left);
    if (h > 0)
      std::memcpy(out + copied, buf + (first ? 0 : 1), static_cast<size_t>(h));
    copied += h;
    const int32_t link = ReadLong(buf + l - 4);
    if (link == 0 || h == left)
      break;
    if (link < 1 || link > allocated) {
      InvalidChain();
      return;
    }
    s = link;
    first = false;
  }
  length = static_cast<uint16_t>(copied);
  if (locked)
    SetEngineError(kErrRecordLocked);
}

} // namespace

bool EngineAllocSectionBuffer(int32_t size) {
  SectionBuffer &sb = Section();
  sb.bytes.reset();
  sb.size = 0;
  sb.bytes = EngineAllocate(size);
  if (!sb.bytes)
    return false;
  sb.size = size;
  return true;
}

void EngineFreeSectionBuffer() {
  SectionBuffer &sb = Section();
  sb.bytes.reset();
  sb.size = 0;
  std::vector<uint8_t>().swap(sb.run);
}

bool EngineEnsureSectionBuffer(int32_t size) {
  const SectionBuffer &sb = Section();
  if (sb.bytes && sb.size >= size)
    return true;
  return EngineAllocSectionBuffer(size);
}

uint8_t *EngineSectionBuffer() {
  return Section().bytes.get();
}

int32_t EngineSectionBufferSize() {
  return Section().size;
}

void EngineAddVarRecord(TFileBlockRec *block, int32_t &reference, const void *record,
                        uint16_t length) {
  EngineOperation op(block, EngineOpKind::Write);
  if (!op.ok())
    return;
  uint8_t *buf = NeedSectionBuffer(block->recordLength());
  if (buf == nullptr)
    return;
  int32_t ref = 0;
  if (WriteRecord(block, buf, static_cast<const uint8_t *>(record), length, false, ref))
    reference = ref;
}

void EnginePutVarRecord(TFileBlockRec *block, int32_t reference, const void *record,
                        uint16_t length) {
  EngineOperation op(block, EngineOpKind::Write);
  if (!op.ok())
    return;
  if (reference == 0) {
    SetEngineError(kErrReferenceZero);
    return;
  }
  if (reference < 1 || reference > block->data().allocated) {
    SetEngineError(kErrReferenceOutOfRange);
    return;
  }
  uint8_t *buf = NeedSectionBuffer(block->recordLength());
  if (buf == nullptr)
    return;
  std::vector<int32_t> old;
  if (!CollectChain(block, buf, reference, old))
    return;
  int32_t ref = reference;
  if (!WriteRecord(block, buf, static_cast<const uint8_t *>(record), length, true, ref))
    return;
  // The old continuation sections, in chain order.
  for (size_t i = 1; i < old.size(); ++i) {
    EngineDeleteRecord(block, old[i]);
    if (!EngineOk)
      return;
  }
}

void EngineDeleteVarRecord(TFileBlockRec *block, int32_t reference) {
  EngineOperation op(block, EngineOpKind::Write);
  if (!op.ok())
    return;
  if (reference < 1 || reference > block->data().allocated) {
    SetEngineError(kErrReferenceOutOfRange);
    return;
  }
  uint8_t *buf = NeedSectionBuffer(block->recordLength());
  if (buf == nullptr)
    return;
  std::vector<int32_t> refs;
  if (!CollectChain(block, buf, reference, refs))
    return;
  for (const int32_t ref : refs) {
    EngineDeleteRecord(block, ref);
    if (!EngineOk)
      return;
  }
}

void EngineReadVarRecord(TFileBlockRec *block, int32_t reference, void *record, uint16_t &length) {
  ReadVarRecord(block, reference, record, length, false);
}

void EngineReadVarRecordChecked(TFileBlockRec *block, int32_t reference, void *record,
                                uint16_t &length) {
  ReadVarRecord(block, reference, record, length, true);
}

} // namespace quivel::recordstore
