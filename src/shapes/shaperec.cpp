/*
 * Writes and reads the base record that closes an element, as a plain run of fields with no tags.
 * Both functions must therefore keep exactly the same order, since a field moved on one side alone
 * shifts everything behind it. All access goes through the stream classes, which do the bounds
 * checks.
 */
#include "shapes/shaperec.h"

namespace quivel::shapes {

void WriteShapeRec(ShapeWriter &w, const ShapeRecValues &v) {
  w.WriteMM(v.PenWidthMM);
  w.WriteInt(v.BrushColor);
  w.WriteInt(v.PenColor);
  w.WriteByte(v.BrushStyle <= MaxBrushStyleByte ? v.BrushStyle : 0);
  w.WriteMM(v.Winkel);
  w.WriteByte(v.PenStyle <= MaxPenStyleByte ? v.PenStyle : 0);
  w.WriteMM(v.LeftMM);
  w.WriteMM(v.TopMM);
  w.WriteMM(v.RightMM);
  w.WriteMM(v.BottomMM);
  w.WriteBedingungen(v.NurDruckenWenn);
  w.WriteBedingungen(v.NichtDruckenWenn);
  // The constant goes out instead of v.Version because all the gated fields follow; a lower number
  // would make the reader stop short of them.
  w.WriteInt(ShapeRecVersion);
  w.WriteBool(v.BoxErweitert);
  w.WriteStr(v.KarteKennz);
  w.WriteInt(v.FarbverlaufFarbe2);
  w.WriteInt(v.FarbverlaufReserve1);
  w.WriteMM(v.FarbverlaufProzent);
  w.WriteMM(v.FarbverlaufReserve2);
  w.WriteBool(v.Farbverlauf);
  w.WriteInt(v.VerknuepfungIndex);
}

ShapeRecRead ReadShapeRec(ShapeReader &r, ShapeRecValues &v) {
  ShapeRecRead res;
  uint8_t style = 0;
  if (!r.ReadMM(v.PenWidthMM) || !r.ReadInt(v.BrushColor) || !r.ReadInt(v.PenColor))
    return res;
  if (!r.ReadByte(style))
    return res;
  // An out-of-range byte is still consumed, so the next fields stay aligned.
  if (style <= MaxBrushStyleByte)
    v.BrushStyle = style;
  if (!r.ReadMM(v.Winkel) || !r.ReadByte(style))
    return res;
  if (style <= MaxPenStyleByte)
    v.PenStyle = style;

  // Read into locals first, so that v receives all four edges or none.
  double l = 0, t = 0, rt = 0, b = 0;
  if (!r.ReadMM(l) || !r.ReadMM(t) || !r.ReadMM(rt) || !r.ReadMM(b))
    return res;
  v.LeftMM = l;
  v.TopMM = t;
  v.RightMM = rt;
  v.BottomMM = b;
  res.edgesRead = true;

  if (!r.ReadBedingungen(v.NurDruckenWenn) || !r.ReadBedingungen(v.NichtDruckenWenn))
    return res;
  int32_t version = 0;
  if (!r.ReadInt(version))
    return res;
  v.Version = version;
  // The gates use the stored version: a version 4 record yields BoxErweitert, skips the later
  // gates and still ends with ok.
  if (version > 3 && !r.ReadBool(v.BoxErweitert))
    return res;
  if (version > 5 && !r.ReadStr(v.KarteKennz, 255))
    return res;
  if (version > 10) {
    if (!r.ReadInt(v.FarbverlaufFarbe2) || !r.ReadInt(v.FarbverlaufReserve1) ||
        !r.ReadMM(v.FarbverlaufProzent) || !r.ReadMM(v.FarbverlaufReserve2) ||
        !r.ReadBool(v.Farbverlauf))
      return res;
  }
  if (version > 14 && !r.ReadInt(v.VerknuepfungIndex))
    return res;
  res.ok = true;
  return res;
}

} // namespace quivel::shapes
