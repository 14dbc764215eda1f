#pragma once

// TQxShapeRec, the base element record that closes every element record except the
// picture's. Layout (offsets from its first byte; after offset 58 the lengths vary):
//
//   0  PenWidthMM          real      always
//   8  brush colour        Int32     always
//  12  pen colour          Int32     always
//  16  brush style         byte      always   0 solid .. 7 diagonal cross (TBrushStyle order)
//  17  Winkel              real      always   radians
//  25  pen style           byte      always   0 solid .. 6 inside frame (TPenStyle order)
//  26  left, top, right, bottom edge in mm, four reals
//  58  NurDruckenWenn      conditions
//      NichtDruckenWenn    conditions
//      version             Int32     always written as ShapeRecVersion (15)
//      BoxErweitert        bool      version > 3
//      KarteKennz          string    version > 5
//      FarbverlaufFarbe2, FarbverlaufReserve1 (Int32), FarbverlaufProzent,
//      FarbverlaufReserve2 (real), Farbverlauf (bool)            version > 10
//      VerknuepfungIndex   Int32     version > 14
//
// The element's values travel in ShapeRecValues: the element fills one from itself, the
// writer writes it; the reader overwrites the fields it reads, in order, and stops at the
// first that fails, so the element applies the whole struct afterwards and keeps its own
// values for what was not read (gated or failed fields, a style byte outside the table).

#include "logbook/records.h"
#include "shapes/shapestream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quivel::shapes {

inline constexpr int32_t ShapeRecVersion = 15;

// The styles as stored (the class library's order).
inline constexpr uint8_t MaxBrushStyleByte = 7; // bsDiagCross
inline constexpr uint8_t MaxPenStyleByte = 6;   // psInsideFrame

struct ShapeRecValues {
  double PenWidthMM = 0;
  int32_t BrushColor = 0;
  int32_t PenColor = 0;
  uint8_t BrushStyle = 0;
  double Winkel = 0;
  uint8_t PenStyle = 0;
  double LeftMM = 0, TopMM = 0, RightMM = 0, BottomMM = 0;
  std::vector<TBedingungRec> NurDruckenWenn;
  std::vector<TBedingungRec> NichtDruckenWenn;
  int32_t Version = ShapeRecVersion;
  bool BoxErweitert = false;
  std::string KarteKennz;
  int32_t FarbverlaufFarbe2 = 0;
  int32_t FarbverlaufReserve1 = 0;
  double FarbverlaufProzent = 0;
  double FarbverlaufReserve2 = 0;
  bool Farbverlauf = false;
  int32_t VerknuepfungIndex = 0;
};

// Writes the record; a style outside the table is written as 0; the version is always 15.
void WriteShapeRec(ShapeWriter &w, const ShapeRecValues &v);

// What a read reached.
struct ShapeRecRead {
  bool ok = false;        // every field read
  bool edgesRead = false; // the four edges were read (the element applies them together)
};

// Reads the record into v. The condition lists are appended to v's lists; the conditional
// fields are read only when the stored version is greater than 3, 5, 10 and 14.
ShapeRecRead ReadShapeRec(ShapeReader &r, ShapeRecValues &v);

} // namespace quivel::shapes
