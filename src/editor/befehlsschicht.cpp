/*
 * Carries out the mask editor's commands and the mouse presses on its free sheet. EditorBefehl
 * maps a command number to callbacks, which EditorOps fills with the functions below and with
 * extension slots. Most tool commands only arm a tool: they store it in the open editor's
 * Werkzeug, and a later press reaches HandleBlattMouseDown, which reads it and creates, places,
 * links, zooms or starts a selection frame. The open editor is fetched anew in each step, and
 * without one these operations do nothing. InstallMaskenEditor must have run before the dispatcher
 * can reach this code.
 */
#include "editor/befehlsschicht.h"

#include "controls/messagewindows.h"
#include "editor/auswahl.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "editor/undo.h"
#include "platform/dienst.h"
#include "platform/gui/components.h"
#include "platform/gui/cursors.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/pictureloader.h"
#include "shapekinds/getsymbol.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxkreuz.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxrotlab.h"
#include "shapekinds/qxspule.h"
#include "shapekinds/qxtextfeld.h"
#include "shapekinds/qxwelle.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxshape.h"
#include "shapes/verknuepfung.h"

#include <QPointer>

#include <vector>

namespace quivel::editor {

using shapes::AsElement;
using shapes::TQxBlatt;
using shapes::TQxElement;
using shapes::TQxImage;
using shapes::TQxShape;

namespace {

TMaskenEditorqv4 *ed() {
  return OffenerEditor();
}

TQxBlatt *blatt() {
  TMaskenEditorqv4 *e = ed();
  return e ? e->Blatt : nullptr;
}

// The elements of the sheet, guarded against being freed by an operation on another.
std::vector<QPointer<QWidget>> elementeVon(QWidget *container) {
  std::vector<QPointer<QWidget>> out;
  if (container == nullptr)
    return out;
  for (QWidget *c : platform::Controls(container))
    if (AsElement(c) != nullptr)
      out.emplace_back(c);
  return out;
}

void setBlattCursor(int cursor) {
  if (TQxBlatt *b = blatt())
    b->setCursor(platform::toQCursor(static_cast<platform::TCursor>(cursor)));
}

// The guide lines' sizing cursors are taken away while a picture or symbol waits to be placed.
void setHilfsLinienCursor(bool on) {
  if (TQxBlatt *b = blatt())
    b->SetHilfsLinienCursor(on);
}

// Deselecting runs over a snapshot because it may change the sheet's controls; an element freed on
// the way reads as null and is skipped.
void deselectSelected() {
  for (const QPointer<QWidget> &c : elementeVon(blatt()))
    if (TQxElement *e = c ? AsElement(c) : nullptr; e != nullptr && e->IsSelected())
      e->SetSelected(false);
}

} // namespace

// ---- The dispatcher's branch ----------------------------------------------------------------

void EditorBefehl(TBefehl b, const EditorBefehlOps &ops) {
  if (b < bfEditorErster || b > bfEditorLetzter)
    return;
  // An empty callback is skipped, so a caller may fill only the operations it needs.
  const auto call = [](const auto &f, auto... args) {
    if (f)
      f(args...);
  };
  // The number goes along because FinishAuswahl decides by it which elements lose their selection.
  const auto prepare = [&] { call(ops.FinishAuswahl, b); };
  switch (b) {
  case bfGitter:
    call(ops.ShowGitterOptionen);
    return;
  case bfWaehlen:
    prepare();
    call(ops.ResetWerkzeug);
    return;
  // The tool's value is the command number less 600, so 622 selects tool 22. The values of
  // TWerkzeug and the command numbers must therefore be changed together.
  case 611:
  case 612:
  case 613:
  case 614:
  case 621:
  case 622:
  case 623:
  case 624:
  case 625:
  case 626:
  case 627:
  case 628:
  case 630:
  case 631:
    prepare();
    call(ops.SetWerkzeug, static_cast<TWerkzeug>(b - 600));
    return;
  case bfSymbol:
    prepare();
    call(ops.ChooseSymbol);
    return;
  case bfBild:
    prepare();
    call(ops.ChooseBild);
    return;
  case bfZoomPlus:
    prepare();
    call(ops.SetZoom, uint8_t{1});
    return;
  case bfZoomMinus:
    prepare();
    call(ops.SetZoom, uint8_t{2});
    return;
  case bfZoomSeite:
    prepare();
    call(ops.SetZoom, uint8_t{4});
    return;
  case bfZoom100:
    prepare();
    call(ops.SetZoom, uint8_t{3});
    return;
  case bfPlatzhalter:
    prepare();
    call(ops.TogglePlatzhalterListe);
    return;
  // FinishAuswahl deselects everything for these numbers, and nothing else follows.
  case 682:
  case 683:
  case 684:
    prepare();
    return;
  case bfTestdruck:
    prepare();
    call(ops.PrintTestdruck);
    return;
  // The reset must come first: it sets wkWaehlen, which would otherwise overwrite the
  // wkAllesWaehlen that SelectAlleElemente sets for its frame.
  case bfAllesWaehlen:
    prepare();
    call(ops.ResetWerkzeug);
    call(ops.SelectAlleElemente);
    return;
  // Unnamed numbers in the range, such as 610 or 620, leave even the selection untouched.
  default:
    return;
  }
}

EditorBefehlOps EditorOps() {
  EditorBefehlOps ops;
  ops.FinishAuswahl = FinishAuswahl;
  ops.ResetWerkzeug = ResetWerkzeug;
  ops.SetWerkzeug = SetWerkzeug;
  ops.ChooseSymbol = ChooseSymbol;
  ops.ChooseBild = [] { ChooseBild(); };
  ops.SetZoom = SetZoom;
  // Captures which slot to use, not its content, so an extension installed after EditorOps ran is
  // still found. Without an open editor the slot is not called.
  const auto ext = [](std::function<void()> EditorErweiterungen::*f, const char *name) {
    return [f, name] {
      if (ed() != nullptr)
        platform::Dienst(editorErweiterungen().*f, name);
    };
  };
  ops.TogglePlatzhalterListe = ext(&EditorErweiterungen::TogglePlatzhalterListe,
                                   "EditorErweiterungen.TogglePlatzhalterListe");
  ops.ShowGitterOptionen =
      ext(&EditorErweiterungen::ShowGitterOptionen, "EditorErweiterungen.ShowGitterOptionen");
  ops.PrintTestdruck =
      ext(&EditorErweiterungen::PrintTestdruck, "EditorErweiterungen.PrintTestdruck");
  ops.SelectAlleElemente =
      ext(&EditorErweiterungen::SelectAlleElemente, "EditorErweiterungen.SelectAlleElemente");
  return ops;
}

void InstallEditorBefehl() {
  // The operations are assembled afresh for each command, so no state is kept between two
  // commands.
  befehlHooks().editorBefehl = [](TBefehl b) { EditorBefehl(b, EditorOps()); };
}

void InstallMaskenEditor() {
  InstallEditorBefehl();
  // Fills the slots for the selection frame and for selecting everything, which command 726 and a
  // press on the free sheet depend on.
  InstallAuswahl();
  labelStoreHooks().LoadUndoSnapshot = [](int32_t n, QWidget *container, bool leeren) {
    LoadUndoSnapshot(n, container, leeren);
  };
}

// ---- Selection and tools --------------------------------------------------------------------

TQxElement *FindSelectedElement(TQxBlatt *b) {
  if (b == nullptr)
    return nullptr;
  // With several selected elements the first in the sheet's control order is returned.
  for (QWidget *c : platform::Controls(b))
    if (TQxElement *e = AsElement(c); e != nullptr && e->IsSelected())
      return e;
  return nullptr;
}

// Ends the selection of elements that do not suit the coming command, and keeps those whose kind
// the new tool also handles, so that a drawing in progress can go on. With a circle selected, 622
// keeps it, while 611 and 661 deselect it.
void FinishAuswahl(TBefehl befehl) {
  if (FindSelectedElement(blatt()) == nullptr)
    return;
  for (const QPointer<QWidget> &c : elementeVon(blatt())) {
    TQxElement *e = c ? AsElement(c) : nullptr;
    if (e == nullptr || !e->IsSelected())
      continue;
    auto *shape = dynamic_cast<TQxShape *>(e);
    // Any element that is not a TQxShape counts as a picture here.
    const bool bild = shape == nullptr;
    const bool text = qobject_cast<shapes::TQxLabel *>(shape) != nullptr ||
                      qobject_cast<shapekinds::TQxRotLab *>(shape) != nullptr;
    // Numbers outside the ranges below, among them 605, 671 to 674 and 726, deselect nothing;
    // SetZoom does its own deselecting.
    bool weg = false;
    if (befehl >= 610 && befehl <= 619)
      weg = bild || !text;
    else if (befehl >= 620 && befehl <= 640)
      weg = bild || text;
    else if (befehl >= 641 && befehl <= 660)
      weg = true;
    else if (befehl >= 661 && befehl <= 669)
      weg = !bild;
    else if (befehl >= 680 && befehl <= 684)
      weg = true;
    if (weg)
      e->SetSelected(false);
  }
}

// Relies on the polyline still being selected: FinishAuswahl runs before this for 605 and 726 but
// leaves the selection alone for both. The old tool has to be tested before it is overwritten.
void ResetWerkzeug() {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr)
    return;
  // A polyline being drawn loses its rubber-band vertex.
  if (e->Werkzeug == wkPolylinie || e->Werkzeug == wkPolygon)
    if (auto *p = dynamic_cast<shapekinds::TQxPolyLinie *>(FindSelectedElement(e->Blatt)))
      p->RemoveLastPoint();
  e->Werkzeug = wkWaehlen;
}

void SetWerkzeug(TWerkzeug werkzeug) {
  if (TMaskenEditorqv4 *e = ed())
    e->Werkzeug = werkzeug;
}

bool ChooseBild() {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr)
    return false;
  // Set before the dialog opens, so that cancelling leaves the selection tool and not the previous
  // one.
  e->Werkzeug = wkWaehlen;
  if (!controls::ExecOpenDialog(e, e->OpenPictureDialog, "Wo befindet sich die Bilddatei ?", ""))
    return false;
  // At most the first 255 bytes are kept: a name of 300 bytes loses its last 45.
  e->BildDatei = e->OpenPictureDialog.FileName.substr(
      0, std::min<std::size_t>(e->OpenPictureDialog.FileName.size(), 255));
  e->Werkzeug = wkBild;
  // The cursor and the guide line setting stay changed until PlaceBild restores them, whether or
  // not the file can be read.
  setBlattCursor(CursorNeuBild);
  setHilfsLinienCursor(false);
  return true;
}

void ChooseSymbol() {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr)
    return;
  e->Werkzeug = wkWaehlen;
  // The slot of the same name does only the choosing; this function adds the tool and cursor
  // changes around it. A false result leaves the selection tool active.
  if (!editorErweiterungen().ChooseSymbol())
    return;
  e->Werkzeug = wkSymbol;
  setBlattCursor(CursorNeuBild);
  setHilfsLinienCursor(false);
}

void PlaceSymbol(int32_t X, int32_t Y) {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  shapekinds::PlaceSymbolFromLibrary(e->Blatt, X, Y);
  // Undoes what ChooseSymbol set up, whatever the placing achieved, so each further symbol has to
  // be chosen again.
  e->Werkzeug = wkWaehlen;
  setBlattCursor(platform::crDefault);
  setHilfsLinienCursor(true);
}

// Values 1 and 2 only arm a zoom tool, and the next press on the sheet supplies the point; 3 and 4
// zoom at once. Any other value still deselects, resets the tool and switches the tool panel to 0.
void SetZoom(uint8_t art) {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr)
    return;
  e->Werkzeug = wkWaehlen;
  deselectSelected();
  e->ShowWerkzeugPanel(0);
  switch (art) {
  case 1:
    e->Werkzeug = wkZoomPlus;
    break;
  case 2:
    e->Werkzeug = wkZoomMinus;
    break;
  case 3:
    e->ApplyZoom(0, 0, 100);
    break;
  case 4:
    e->ApplyZoom(0, 0, 0);
    break;
  default:
    break;
  }
}

void ZoomAtPoint(int32_t X, int32_t Y, TWerkzeug werkzeug) {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  const double z = e->Blatt->Zoom;
  double neu = z;
  if (werkzeug == wkZoomPlus)
    neu = z < 200 ? z + 50 : 2 * z;
  else if (werkzeug == wkZoomMinus) {
    // Halving stops at 2: 3 still becomes 1.5, while 2 stays. Zooming out does not retrace the
    // steps in, as 150 becomes 75.
    if (!(z > 2))
      return;
    neu = z / 2;
  } else
    return;
  e->ApplyZoom(X, Y, neu);
}

// ---- A press on the free sheet --------------------------------------------------------------

void HandleBlattMouseDown(int32_t X, int32_t Y) {
  // The leftover empty text is removed before the tool is looked at, so the branches below no
  // longer find it as the selected element.
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  // A text left empty (or only the print-time mark) is not kept.
  if (auto *t = dynamic_cast<shapes::TQxLabel *>(FindSelectedElement(e->Blatt))) {
    const std::string text = t->GetText();
    if (text.empty() || text == "|")
      delete t;
  }
  const TWerkzeug w = e->Werkzeug;
  if (w == wkBild) {
    PlaceBild(X, Y);
  } else if (w == wkZoomPlus || w == wkZoomMinus) {
    ZoomAtPoint(X, Y, w);
  } else if (w == wkSymbol) {
    // Goes through the extension slot and not directly to the PlaceSymbol above.
    editorErweiterungen().PlaceSymbol(X, Y);
  } else if (IstErstellWerkzeug(w)) {
    CreateElement(w, X, Y);
  } else if (w == wkVerknuepfen) {
    // A press beside all elements means no target, which removes the source's existing link.
    SetVerknuepfung(nullptr, e->Blatt->VerknuepfungQuelle);
  } else {
    deselectSelected();
    e->ShowWerkzeugPanel(0);
    // The old frame is gone and Markierung is null before the service runs; if that yields no
    // frame, Markierung stays null and the tool does not change.
    delete e->Markierung;
    e->Markierung = nullptr;
    e->Markierung = platform::Dienst(editorErweiterungen().NeueMarkierung,
                                     "EditorErweiterungen.NeueMarkierung", e->Blatt, X, Y);
    if (e->Markierung != nullptr)
      e->Werkzeug = wkAllesWaehlen;
  }
}

void CreateElement(TWerkzeug werkzeug, int32_t X, int32_t Y) {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  TQxBlatt *b = e->Blatt;
  TQxShape *neu = nullptr;
  auto *poly = dynamic_cast<shapekinds::TQxPolyLinie *>(FindSelectedElement(b));
  // The first press creates the polyline and leaves it selected; that selection is how later
  // presses find it again. Either tool extends a selected polyline without changing its Polygon
  // flag.
  if ((werkzeug == wkPolylinie || werkzeug == wkPolygon) && poly != nullptr) {
    // A press with a polyline tool adds a vertex to the polyline being drawn.
    poly->AddPoint(X, Y, true);
    poly->ShowGrips(false);
  } else {
    switch (werkzeug) {
    case wkText:
    case wkEingabeText: {
      auto *t = new shapes::TQxLabel(b, X, Y);
      // Both text tools build the same class. Only the input text starts with content, and its box
      // is fitted because the text was set after construction.
      t->AskAtPrint = werkzeug == wkEingabeText;
      if (t->AskAtPrint) {
        t->SetText("Abfrage|");
        t->FitBoxToText();
      }
      neu = t;
      break;
    }
    case wkKreisText:
      neu = new shapekinds::TQxRotLab(b, X, Y);
      break;
    case wkTextfeld:
      neu = new shapekinds::TqxTextfeld(b, X, Y);
      break;
    case wkLinie:
      neu = new shapekinds::TQxLinie(b, X, Y);
      break;
    case wkPolylinie:
    case wkPolygon: {
      auto *p = new shapekinds::TQxPolyLinie(b, X, Y);
      // One class serves both tools; the flag tells them apart, as it does for the rectangle and
      // circle pairs below.
      p->Polygon = werkzeug == wkPolygon;
      neu = p;
      break;
    }
    case wkSpule:
      neu = new shapekinds::TQxSpule(b, X, Y);
      break;
    case wkRechteck:
    case wkRundRechteck: {
      auto *r = new shapekinds::TqxRect(b, X, Y);
      r->RundRechteck = werkzeug == wkRundRechteck;
      neu = r;
      break;
    }
    case wkKreis:
    case wkEllipse: {
      auto *c = new shapekinds::TqxCircle(b, X, Y);
      c->Kreis = werkzeug == wkKreis;
      neu = c;
      break;
    }
    case wkWelle:
      neu = new shapekinds::TqxWelle(b, X, Y);
      break;
    case wkKreuz:
      neu = new shapekinds::TqxKKreuz(b, X, Y);
      break;
    // A tool without a case leaves neu null: nothing is created, but the cursor is still reset.
    default:
      break;
    }
    if (neu != nullptr) {
      neu->Loading = false;
      neu->SetSelected(true);
      neu->ShowGrips(false);
    }
  }
  // Werkzeug is not reset here, which lets the next press with a polyline tool add a vertex.
  e->unsetCursor();
  setHilfsLinienCursor(true);
}

void PlaceBild(int32_t X, int32_t Y) {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  TQxBlatt *b = e->Blatt;
  // Shared by the failure and the success path, so that neither leaves the placing cursor behind.
  const auto zurueck = [&] {
    e->Werkzeug = wkWaehlen;
    b->setCursor(platform::toQCursor(platform::crDefault));
    setHilfsLinienCursor(true);
  };
  // The file is read before an element stands: one that cannot be read leaves nothing behind.
  std::string reason;
  const platform::TGraphic g = platform::LoadPicture(e->BildDatei, &reason);
  if (g.Empty()) {
    // Runs before the message, so tool and cursor are back to normal while the message is shown.
    zurueck();
    controls::ShowFehler("Die Bilddatei \"" + e->BildDatei + "\" kann nicht gelesen werden." +
                         (reason.empty() ? std::string() : "\r\n" + reason));
    return;
  }
  auto *bild = new TQxImage(b);
  bild->Loading = true;
  bild->move(X, Y);
  bild->FileName = e->BildDatei;
  bild->SetBild(g);
  // The last argument separates positions from lengths: the corner is converted with false, width
  // and height further down with true.
  const double left = bild->Pix2mm(X, true, true, false);
  const double top = bild->Pix2mm(Y, false, true, false);
  double right = 0, bottom = 0;
  if (g.IsMetafile()) {
    // The metafile's own size counts, in hundredths of a millimetre: 5000 gives 50 mm. Other
    // pictures get their size from the pixel box that exists after SetBild.
    right = left + g.MetafileSize01mm().width() / 100.0;
    bottom = top + g.MetafileSize01mm().height() / 100.0;
  } else {
    right = left + bild->Pix2mm(bild->width(), true, true, true);
    bottom = top + bild->Pix2mm(bild->height(), false, true, true);
  }
  bild->LeftMM = left;
  bild->TopMM = top;
  bild->Loading = false;
  // The far edges through the setters, which also give the picture its pixel box.
  bild->SetRightMM(right);
  bild->SetBottomMM(bottom);
  bild->show();
  bild->SetSelected(true);
  zurueck();
}

// Links Quelle to Ziel, or removes the link when Ziel is null, is Quelle itself or is no element.
// Linking mode ends first in every case, even if Quelle turns out to be no element.
void SetVerknuepfung(QWidget *Ziel, QWidget *Quelle) {
  TMaskenEditorqv4 *e = ed();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  e->Blatt->VerknuepfungQuelle = nullptr;
  e->Werkzeug = wkWaehlen;
  e->Blatt->setCursor(platform::toQCursor(platform::crDefault));
  TQxElement *quelle = AsElement(Quelle);
  if (quelle == nullptr)
    return;
  if (Ziel == Quelle || AsElement(Ziel) == nullptr)
    Ziel = nullptr;
  quelle->VerknuepftMit = Ziel;
  // Removing a link only needs the source repainted; a new one is applied across the whole sheet.
  if (Ziel == nullptr)
    Quelle->update();
  else
    shapes::ApplyVerknuepfungen(e->Blatt);
}

platform::HFONT CreateVerticalFont() {
  platform::LOGFONT lf;
  lf.lfHeight = 12;
  // Escapement counts in tenths of a degree, so 900 turns the text by 90 degrees and it reads
  // upwards.
  lf.lfEscapement = 900;
  lf.lfWeight = platform::FW_NORMAL;
  lf.lfCharSet = platform::DEFAULT_CHARSET;
  lf.lfFaceName = "Arial";
  lf.lfQuality = platform::DEFAULT_QUALITY;
  lf.lfOutPrecision = platform::OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = platform::CLIP_DEFAULT_PRECIS;
  lf.lfPitchAndFamily = platform::VARIABLE_PITCH;
  return platform::CreateFontIndirect(lf);
}

} // namespace quivel::editor
