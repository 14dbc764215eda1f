#pragma once

// TqxMark, the selection frame of the mask editor. It serves twice: first as the rubber band the
// operator drags open on the free sheet (dashed blue), then as the handle of a multiple
// selection (invisible, shown only by its grips), through which several elements are moved,
// resized, aligned and given common properties as one.
//
// The frame holds references to its members; the members stay on the sheet, deselected, and are
// changed through their own operations. The frame's geometry in millimetres is never stored: it
// is the box around its members (min of their left and top edges, max of their right and
// bottom edges, 0 without members). Its pixel bounds (PixelBox) are recomputed from that box
// after every change.
//
// Moving or resizing the frame scales every member about the edge opposite to the one that moves;
// the frame never gets narrower or lower than 0.1 mm by such a step (and one already narrower
// is not turned around). A frame without width or height (members on one line) cannot be
// scaled: the members' edges on the moving side follow the step, so that the frame still moves
// and can be given an extent, never dividing by zero.
//
// The frame's grips (frame lines 11-14 in the live editor, grips 1-8, one move cross) live as
// long as the frame; it shows and hides them (SelectionFrame, qxgrips.h). It names no element
// kind: copies are made by each element's own CreateCopy, a group element (the symbol) copies
// and frees its members through the element base's group operations, and text follows its box
// when the element says so (FitsTextOnResize).

#include "platform/gui/graphiccontrol.h"
#include "shapes/qxshape.h"
#include "shapes/selectionframe.h"

#include <QList>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <vector>

namespace quivel::shapes {

class TQxBlatt;

class TqxMark : public platform::TShape, public SelectionFrame {
  Q_OBJECT
public:
  // Create (owner, X, Y): an empty rubber band at the sheet pixel point, parented and owned by
  // owner (the sheet).
  TqxMark(QWidget *owner, int32_t X, int32_t Y);
  // Frees the list, not the members; the sheet's automatic scroll range comes back on.
  ~TqxMark() override;

  // ---- Fields, in this order --------------------------------------------------------------------
  bool Selected = false;
  bool Applying = false; // inside ApplyEigenschaften: ShowEigenschaften does nothing
  TPixelBox PixelBox;
  QPoint Anker;     // start of the rubber band, sheet pixels
  QPoint GrabPoint; // where the last press inside the frame happened
  bool Moving = false;
  // The members (shapes and pictures on the same sheet, each once). Guarded: a member freed
  // elsewhere simply drops out.
  QList<QPointer<QWidget>> Elemente;

  // ---- Creation ---------------------------------------------------------------------------------
  // A frame with Source's geometry and handlers but no members: owned by owner when given and
  // Source's owner is a panel or a sheet, else by sheet. Call HookMouseDown afterwards.
  static TqxMark *CreateCopy(TQxBlatt *sheet, const TqxMark &source, QWidget *owner);
  // Fills this empty frame with copies of Source's members (each by its own CreateCopy at the
  // member's place; a group element with copies of its members), creates and places the grips,
  // then moves the frame with its copies: 10 pixels right and down, or with atPoint so that its
  // top-left corner comes to (X, Y).
  void CopyElements(const TqxMark &source, bool atPoint, int32_t X, int32_t Y, QWidget *owner);
  // Installs MarkMouseDown as the mouse-down handler again (a copy carries its source's).
  void HookMouseDown();

  // ---- Rubber band and members ------------------------------------------------------------------
  // The band from Anker to the pointer (X, Y relative to the sheet's backdrop).
  void ResizeTo(int32_t X, int32_t Y);
  // Collects the usable elements inside the band. 2: the frame already had members (nothing
  // changes); 1: two or more taken; 0: none, or exactly one, which is then selected alone and
  // not kept. The property bar is set up for the frame on 0 and 1.
  int SelectInside();
  // Adds the sheet's selected element (Shift-click). False when none is selected or it is not
  // usable (one already held stays once); the property bar is set up for the frame in every case.
  bool AddSelected();
  // The rectangle (pixels of the parent) lies inside the frame, borders included.
  bool ContainsRect(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) const;
  // Selects (grips shown, property bar for the frame) or deselects (the sheet's defaults).
  // Nothing while the frame is disabled.
  void SetSelected(bool Value);

  // ---- Geometry (SelectionFrame) ----------------------------------------------------------------
  QWidget *FrameControl() override { return this; }
  double GetLeftMM() override;
  double GetTopMM() override;
  double GetRightMM() override;
  double GetBottomMM() override;
  // Move one edge of the members' box, scaling every member about the opposite edge.
  void SetLeftMM(double Value) override;
  void SetTopMM(double Value) override;
  void SetRightMM(double Value) override;
  void SetBottomMM(double Value) override;
  // Moves every member by screen pixels (links are not applied). Nothing off a sheet.
  void MoveBy(int32_t DX, int32_t DY) override;
  virtual void CreateGrips();
  void PlaceGrips() override;
  void ShowGrips(bool Value) override;
  void MoveToParent(QWidget *NewParent) override;
  void ApplyPixelBounds() override;
  void SetMoving(bool Value) override;
  std::vector<TQxElement *> Members() override;

  // ---- Member operations ------------------------------------------------------------------------
  void ScaleMembersPenWidth(double Factor);
  // Move every member by a distance in mm.
  void MoveMembersX(double Distance);
  void MoveMembersY(double Distance);
  // The six alignment buttons: 1 left, 2 centre, 3 right, 4 top, 5 middle, 6 bottom.
  void AlignElements(int Kind);
  // Every member shown and enabled, or hidden and disabled (the clipboard's copies).
  void ShowElements(bool Value);
  // Frees every member (a group element its members first) and empties the list.
  void FreeElements();

  // ---- Property bar -----------------------------------------------------------------------------
  void SetupEigenschaften();
  void ShowEigenschaften();
  void ApplyEigenschaften();

  // ---- Mouse and drag ---------------------------------------------------------------------------
  void MarkMouseDown(QObject *Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                     int X, int Y);
  void MarkDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                    bool &Accept);
  void MarkEndDrag(QObject *Sender, QObject *Target, int X, int Y);

  // The sheet the frame lies on, or nil.
  TQxBlatt *Blatt() const;

private:
  enum class Kante { Links, Oben, Rechts, Unten };
  void setEdge(Kante kante, double value);
  // The frame's pixel box on one axis from the members' box.
  void recomputePixels(bool horiz);
  void moveMembers(bool horiz, double distance);
  // Appends a usable element and widens the box; false when it is no usable element.
  bool take(QWidget *control, int32_t box[4]);
  void setBoxBounds(const int32_t box[4]);
};

} // namespace quivel::shapes
