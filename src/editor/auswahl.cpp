#include "editor/auswahl.h"

#include "editor/befehlsschicht.h"
#include "editor/maskeditqv4.h"
#include "editor/werkzeug.h"
#include "platform/gui/components.h"
#include "platform/gui/cursors.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shapes/qximage.h"
#include "shapes/qxmark.h"
#include "shapes/qxshape.h"

#include <QPointer>

namespace quivel::editor {

using shapes::TQxBlatt;
using shapes::TqxMark;

namespace {

// The size of the frame that collects every element.
constexpr int32_t kAllesGroesse = 10000;

TqxMark *markOf(TMaskenEditorqv4 *e) {
  return qobject_cast<TqxMark *>(e->Markierung);
}

void freeMarkierung(TMaskenEditorqv4 *e) {
  delete e->Markierung;
  e->Markierung = nullptr;
}

// A frame at the sheet's origin over 10000 x 10000 pixels, selected, grips hidden.
TqxMark *grosserRahmen(TQxBlatt *blatt) {
  TqxMark *m = NeueMarkierung(blatt, 0, 0);
  m->setWidth(kAllesGroesse);
  m->setHeight(kAllesGroesse);
  return m;
}

// The frame and the controls it owns (its grips) on top of the sheet, in their order.
void rahmenNachOben(TqxMark *m) {
  QWidget *sheet = m->parentWidget();
  if (sheet == nullptr)
    return;
  QList<QWidget *> gruppe{m};
  for (QWidget *c : platform::Controls(sheet))
    if (platform::Owner(c) == m)
      gruppe.append(c);
  for (QWidget *c : gruppe)
    c->raise();
}

} // namespace

TqxMark *NeueMarkierung(TQxBlatt *blatt, int32_t X, int32_t Y) {
  if (blatt == nullptr)
    return nullptr;
  auto *m = new TqxMark(blatt, X, Y);
  m->CreateGrips();
  m->SetSelected(true);
  m->ShowGrips(false);
  return m;
}

void AddToAuswahl() {
  TMaskenEditorqv4 *e = OffenerEditor();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  if (markOf(e) == nullptr) {
    freeMarkierung(e);
    e->Markierung = grosserRahmen(e->Blatt);
  }
  e->Werkzeug = wkAllesWaehlen;
  TqxMark *m = markOf(e);
  if (!m->AddSelected()) {
    freeMarkierung(e);
    e->Werkzeug = wkWaehlen;
    return;
  }
  m->ShowGrips(true);
}

void SelectAlleElemente() {
  TMaskenEditorqv4 *e = OffenerEditor();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  freeMarkierung(e);
  TqxMark *m = grosserRahmen(e->Blatt);
  e->Markierung = m;
  e->Werkzeug = wkAllesWaehlen;
  switch (m->SelectInside()) {
  case 0:
    freeMarkierung(e);
    e->Werkzeug = wkWaehlen;
    break;
  case 1:
    m->ShowGrips(true);
    break;
  default:
    break;
  }
}

void InsertElemente(int32_t Modus, int32_t X, int32_t Y) {
  TMaskenEditorqv4 *e = OffenerEditor();
  if (e == nullptr || e->Blatt == nullptr)
    return;
  TQxBlatt *blatt = e->Blatt;
  e->Werkzeug = wkWaehlen;
  blatt->setCursor(platform::toQCursor(platform::crDefault));
  blatt->SetHilfsLinienCursor(true);

  const bool einfuegen = Modus == InsertAusAblage;
  QWidget *quelle = nullptr;
  if (einfuegen) {
    quelle = e->Ablage;
  } else if (shapes::TQxElement *s = FindSelectedElement(blatt)) {
    quelle = s->Control();
  } else {
    quelle = e->Markierung;
  }
  if (quelle == nullptr)
    return;

  if (shapes::TQxElement *element = shapes::AsElement(quelle)) {
    if (shapes::TQxElement *kopie = element->CreateCopy(einfuegen, X, Y, blatt)) {
      // A symbol brings copies of its members and then lies at the same place.
      kopie->CopyGruppenMitglieder(*element, einfuegen, X, Y, blatt);
      // The clipboard's copy of a picture is hidden; what is pasted is an ordinary element (a
      // shape's copy is shown and enabled already).
      kopie->Control()->setEnabled(true);
      kopie->Control()->setVisible(true);
      kopie->SetSelected(true);
    }
  } else if (auto *rahmen = qobject_cast<TqxMark *>(quelle)) {
    if (TqxMark *alt = markOf(e); alt != nullptr && alt != rahmen) {
      // Pasting replaces the current frame.
      freeMarkierung(e);
    } else if (alt != nullptr) {
      alt->SetSelected(false);
    }
    TqxMark *neu = TqxMark::CreateCopy(blatt, *rahmen, blatt);
    neu->CopyElements(*rahmen, einfuegen, X, Y, blatt);
    // The copies of a hidden clipboard frame are ordinary elements.
    neu->ShowElements(true);
    neu->SetSelected(true);
    neu->HookMouseDown();
    neu->setEnabled(true);
    neu->setVisible(true);
    if (!einfuegen)
      freeMarkierung(e); // the source frame; its elements stay on the sheet
    e->Markierung = neu;
    e->Werkzeug = wkAllesWaehlen;
    rahmenNachOben(neu);
  }
  e->MarkGeaendert();
}

void InstallAuswahl() {
  EditorErweiterungen &ext = editorErweiterungen();
  ext.NeueMarkierung = [](TQxBlatt *blatt, int32_t X, int32_t Y) -> QWidget * {
    return NeueMarkierung(blatt, X, Y);
  };
  ext.SelectAlleElemente = [] { SelectAlleElemente(); };
  ext.FreeDrehung = [] {
    if (TMaskenEditorqv4 *e = OffenerEditor()) {
      delete e->Drehung.data();
      e->Drehung = nullptr;
    }
  };
}

} // namespace quivel::editor
