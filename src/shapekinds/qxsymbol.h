#pragma once

// TQxSymbol, a group of member elements placed, moved, scaled, coloured and stored as one unit
// (type letter 'Y'). A symbol comes from the symbol library: the library record's shape stream
// is read into its members. The symbol draws nothing itself; its members are ordinary elements
// on the same surface, Locked and pointing back to it (OwnerSymbol), so that they are neither
// selected nor edited on their own, and every geometric and style operation on the symbol is
// passed on to them. Its box is the members' extent; its control lies above them, so that the
// mouse reaches the symbol first.
//
// Record: 'Y', SymbolName, SymbolGruppe, Int32 N, the N members' complete records, Int32 15,
// then TQxShapeRec. N counts the member records really written (a member that writes nothing,
// such as an empty text, is not counted), and reading fails when fewer than N members read.

#include "shapes/qxshape.h"

#include <QList>
#include <QPointer>

#include <cstdint>
#include <string>

namespace quivel::shapekinds {

class TQxSymbol : public shapes::TQxShape {
  Q_OBJECT
public:
  // CreateAt: always empty (NoPosition); Loading is cleared at the end.
  explicit TQxSymbol(QWidget *owner);
  ~TQxSymbol() override;

  // The members in reading order; owned by the surface, freed by FreeMembers.
  QList<QPointer<shapes::TQxShape>> Members;
  std::string SymbolName;   // of the library (20 used)
  std::string SymbolGruppe; // of the library (10 used)
  // Exactly one polyline and nothing else was read: the symbol may be turned.
  bool Rotatable = false;

  // The type letters a symbol accepts as members.
  static bool IstMitgliedBuchstabe(char letter);

  // Copies source's members (copies of their kinds, owned by owner, at the source members'
  // places), lifts the symbol above them and moves it to (x, y) with usePos, else 10 pixels
  // right and down.
  void CopyMembers(const TQxSymbol &source, bool usePos, int32_t x, int32_t y, QWidget *owner);
  // Frees every member and empties the list.
  void FreeMembers();
  // Shows or hides (and enables or disables) every member.
  void ShowMembers(bool show);
  // Reads up to count members from the stream; stops at a letter that is no member kind (the
  // letter is consumed), at a member that fails to read, or when fewer than three bytes are
  // left. True when count members were read.
  bool ReadMembers(int32_t count, shapes::ShapeReader &r);
  // The turn of RotateBy: the single polyline of a rotatable symbol is turned; the angle is 0
  // again afterwards in every case.
  void ApplyRotation();

  // The group queries of the editor (copy, delete, dissolve).
  QList<shapes::TQxShape *> GruppenMitglieder() const override;
  void FreeGruppenMitglieder() override { FreeMembers(); }
  void CopyGruppenMitglieder(const shapes::TQxElement &source, bool usePos, int32_t x, int32_t y,
                             QWidget *owner) override;

  double GetLeftMM() override;
  double GetTopMM() override;
  double GetRightMM() override;
  double GetBottomMM() override;
  void SetLeftMM(double v) override;
  void SetTopMM(double v) override;
  void SetRightMM(double v) override;
  void SetBottomMM(double v) override;
  void RotateBy(double angle) override;
  shapes::TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ResizeTo(int32_t x, int32_t y) override;
  void ApplyEigenschaften() override;
  void SetupEigenschaften() override;
  void ApplyPixelBounds() override;
  bool HitTest(int32_t x, int32_t y) override;
  bool ReadRecord(shapes::ShapeReader &r) override;
  void MoveToParent(QWidget *newParent) override;
  void SetBrushColor(platform::TColor color) override;
  void SetBrushStyle(platform::TBrushStyle style) override;
  void SetPenColor(platform::TColor color) override;
  void SetPenWidthMM(double width) override;
  void SetFontSize(double size) override;
  void SetFontName(const std::string &name) override;
  void SetFontStyle(uint8_t style) override;
  void SetFontColor(platform::TColor color) override;
  void SetKarteKennz(const std::string &kennz) override;
  void ScalePenWidth(double factor) override;

protected:
  void WriteFields(shapes::ShapeWriter &w) override;

private:
  // Scales the members for one edge moved by x (horiz: left/right, near: left/top edge).
  void scaleMembers(bool horiz, bool nearEdge, double x);
  // Lifts the symbol and the grips it owns above the members.
  void liftAboveMembers();
  template <typename F> void forMembers(F f);
};

// Registers 'Y'.
void RegisterSymbolKind();

} // namespace quivel::shapekinds
