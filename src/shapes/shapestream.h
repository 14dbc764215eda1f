#pragma once

// The shape stream: the byte format in which a mask's elements are stored (in the label
// record, undo snapshots, element files, templates, the symbol library and inside a symbol).
//
// Positions are 1-based everywhere: position P is byte P - 1 of the buffer. A writer keeps the
// next free position in Pos; after the last element the used length is Pos - 1. A reader gets
// the used length as Size and walks Pos forward.
//
// Encodings (little-endian):
//   byte, char   1 byte
//   bool         1 byte, 0x00 false, 0xFF true; any non-zero byte reads as true
//   Int32        4 bytes
//   real         8 bytes, IEEE double
//   string       a length byte L; when L > 0 the whole short string once more (L, then the
//                L characters), so "" is 00 and "AB" is 02 02 41 42
//   conditions   Int32 count n, then n TBedingungRec of 307 bytes, byte for byte
//
// The cap: no stream is longer than MaxShapeStream (60000) bytes. A fixed-size field is
// written only when Pos + S <= 60000 (position 60000 itself stays unused by them); a string
// when its last byte lands on position 60000 at most; a condition list only as a whole. A
// primitive that does not fit is skipped, Pos stays, and the writer notes it in Skipped, so
// that the element being written can be taken back (see TQxElement::WriteRecord): no element
// is ever stored half.
//
// Counting pass: with CountOnly the writer writes nothing, checks no cap and advances Pos by
// exactly what the writing pass would write; the label store measures an element this way
// before it decides whether the element still fits into the current record.
//
// Readers never read outside the buffer, never past Size and never past position 60000: a
// primitive that does not fit gives false with nothing read and Pos unchanged.

#include "logbook/records.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::shapes {

using logbook::TBedingungRec;

// The highest position a stream byte may take.
inline constexpr int32_t MaxStreamPos = static_cast<int32_t>(logbook::MaxShapeStream);

// The bytes of one condition as stored.
inline constexpr int32_t BedingungRecSize = static_cast<int32_t>(sizeof(TBedingungRec));

// Writes primitives into a caller's buffer. The buffer may be shorter than MaxShapeStream;
// then its end is a cap as well.
class ShapeWriter {
public:
  // Pos starts at pos (1 for an empty stream). With countOnly the buffer may be empty.
  ShapeWriter(std::span<uint8_t> buffer, int32_t pos, bool countOnly);

  int32_t Pos;
  bool CountOnly;
  // Set when a primitive was skipped at the cap since it was last cleared.
  bool Skipped = false;
  // When set, the positions at which WriteMM put a stored number: where a check of the load's
  // rule finds the numbers of a record.
  std::vector<int32_t> *Zahlen = nullptr;

  void WriteChar(char value);
  void WriteByte(uint8_t value);
  void WriteBool(bool value);
  void WriteInt(int32_t value);
  void WriteReal(double value);
  // A stored number of an element (a coordinate, size, angle or factor) as ReadMM accepts it
  // again: held to MaxKoordinateMM, so that a value the load accepted and the element's own
  // conversions moved past the bound by a rounding step reads back (not finite: 0).
  void WriteMM(double value);
  // The text is cut to 255 characters (a short string).
  void WriteStr(std::string_view value);
  void WriteBedingungen(const std::vector<TBedingungRec> &list);
  // Raw bytes (a long text after its own length field); skipped at the cap as a whole.
  void WriteBytes(std::string_view bytes);

  // The bytes written so far: positions 1 .. Pos - 1.
  int32_t usedLength() const { return Pos - 1; }

private:
  // True when S bytes at Pos fit under the given last allowed position; notes a skip.
  bool fits(int64_t lastPos, int32_t limit);
  void put(const void *data, int32_t size);

  std::span<uint8_t> buffer_;
};

// Reads primitives from a caller's buffer; Size is the used length of the stream.
// The largest distance from the label's origin, in millimetres, that a stored coordinate may
// have: far beyond any paper, small enough for every pixel conversion at every zoom.
inline constexpr double MaxKoordinateMM = 100000.0;

class ShapeReader {
public:
  ShapeReader(std::span<const uint8_t> buffer, int32_t pos, int32_t size);

  int32_t Pos;
  int32_t Size;

  bool ReadByte(uint8_t &value);
  bool ReadChar(char &value);
  bool ReadBool(bool &value);
  bool ReadInt(int32_t &value);
  bool ReadReal(double &value);
  // A stored number of an element (a coordinate in millimetres, a size, an angle, a factor): a
  // finite value within MaxKoordinateMM of 0, else false (the element counts as unreadable), so
  // that what a load accepts a save can keep and every drawing computes without overflow.
  bool ReadMM(double &value);
  // A string ending after Size or after position 60000 fails with Pos unchanged. The
  // result is cut to capacity characters.
  bool ReadStr(std::string &value, std::size_t capacity = 255);
  // Reads the count, then record by record, appending each to the list; false at the first
  // record that does not fit (the records before it stay appended).
  bool ReadBedingungen(std::vector<TBedingungRec> &list);
  // Raw bytes: size bytes, of which the first keep ones are kept; false (Pos unchanged) when
  // they do not lie inside Size and the cap, or size is negative.
  bool ReadBytes(std::string &value, int32_t size, int32_t keep);

  // True when nothing is left to read before Size.
  bool atEnd() const { return Pos > Size; }

private:
  // True when S bytes at Pos lie inside the stream.
  bool fits(int64_t size) const;
  void take(void *data, int32_t size);

  std::span<const uint8_t> buffer_;
};

} // namespace quivel::shapes
