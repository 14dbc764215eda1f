// The mask editor's editing commands: the internal clipboard (cut, copy, paste, duplicate),
// delete, the z-order, mirroring, rotation, the shortcuts into the property bar, linking,
// element files, dissolving a symbol, the template hint and the automatic preview.

#include "controls/dialoghelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxedit.h"
#include "editor/auswahl.h"
#include "editor/befehlsschicht.h"
#include "editor/editorhooks.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "editor/undo.h"
#include "editor/werkzeug.h"
#include "logbook/catalogue.h"
#include "platform/dienst.h"
#include "platform/gui/components.h"
#include "platform/gui/cursors.h"
#include "platform/gui/fonts.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxpolylinie.h"
#include "shapes/element.h"
#include "shapes/labelhooks.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdrehg.h"
#include "shapes/qximage.h"
#include "shapes/qxmark.h"
#include "shapes/qxshape.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace quivel::editor {

using shapes::TQxElement;
using shapes::TQxImage;
using shapes::TqxMark;
using shapes::TQxShape;

namespace {

// Yields null both when no frame exists and when Markierung holds some other widget type, so
// callers need only the one null test.
TqxMark *markOf(TMaskenEditorqv4 *e) {
  return qobject_cast<TqxMark *>(e->Markierung);
}

// Frees an element together with the members of a group (the symbol).
void freeElement(TQxElement *e) {
  // The members are reached through the element, so they go first. Callers must not touch the
  // pointer afterwards.
  e->FreeGruppenMitglieder();
  delete e->Control();
}

// Frees the clipboard object: a frame its elements first, a symbol its members.
void freeAblage(TMaskenEditorqv4 *e) {
  // The editor's pointer is cleared before anything is deleted, so Ablage never refers to a freed
  // widget. The frame is tested before the element; a widget that is neither is simply deleted.
  QWidget *a = e->Ablage;
  e->Ablage = nullptr;
  if (auto *m = qobject_cast<TqxMark *>(a)) {
    // The elements are reached through the frame, so they must be freed while it still exists.
    m->FreeElements();
    delete m;
  } else if (TQxElement *element = shapes::AsElement(a)) {
    freeElement(element);
  } else {
    delete a;
  }
}

// Hidden and disabled: neither drawn, nor hit, nor saved.
void verstecke(QWidget *w) {
  // Clipboard objects are real widgets created on the sheet, so both flags are needed to keep them
  // out of the way until they are pasted or replaced.
  w->setVisible(false);
  w->setEnabled(false);
}

} // namespace

// ---- Clipboard ----------------------------------------------------------------------------------

void TMaskenEditorqv4::CopySelection(bool Cut) {
  // A single selected element takes precedence; the frame is looked at only when there is none.
  // From here on exactly one of the two pointers is set.
  TQxElement *element = FindSelectedElement(Blatt);
  TqxMark *rahmen = element == nullptr ? markOf(this) : nullptr;
  if (element == nullptr && rahmen == nullptr)
    return;
  // Done only once there is something to copy: calling copy or cut with nothing selected leaves
  // the previous clipboard content intact.
  freeAblage(this);
  if (element != nullptr) {
    // Each kind copies itself, 10 pixels right of and below its source; a symbol with copies
    // of its members.
    if (TQxElement *kopie = element->CreateCopy(false, 0, 0, Blatt)) {
      kopie->CopyGruppenMitglieder(*element, false, 0, 0, Blatt);
      // Members are widgets of their own, so each is hidden along with the symbol that groups
      // them.
      for (TQxShape *m : kopie->GruppenMitglieder())
        verstecke(m);
      verstecke(kopie->Control());
      Ablage = kopie->Control();
    }
    // The source goes only after the copy has been taken, because both the element and its members
    // are read from it.
    if (Cut)
      freeElement(element);
  } else {
    rahmen->SetSelected(false);
    TqxMark *kopie = TqxMark::CreateCopy(Blatt, *rahmen, Blatt);
    kopie->CopyElements(*rahmen, false, 0, 0, Blatt);
    kopie->SetSelected(true);
    kopie->HookMouseDown();
    kopie->SetSelected(false);
    // The copied elements are hidden through the frame, and the frame itself is hidden separately
    // on the next line.
    kopie->ShowElements(false);
    verstecke(kopie);
    Ablage = kopie;
    if (Cut) {
      rahmen->FreeElements();
      delete rahmen;
      // With the frame gone, Markierung is cleared so that later commands testing it see no
      // selection, and the tool falls back to selecting.
      Markierung = nullptr;
      Werkzeug = wkWaehlen;
    }
  }
  // A plain copy leaves the drawing as it was, so only a cut marks it changed and records an undo
  // step.
  if (Cut) {
    MarkGeaendert();
    SaveUndoStep();
  }
}

void TMaskenEditorqv4::EinfuegenClick() {
  if (Ablage == nullptr)
    return;
  // The position passed on is that of the stored copy, not of the original. An element copied at
  // (40, 30) lies in the clipboard at (50, 40), and these are the coordinates handed over.
  InsertElemente(InsertAusAblage, Ablage->x(), Ablage->y());
  SaveUndoStep();
}

void TMaskenEditorqv4::DuplizierenClick() {
  if (FindSelectedElement(Blatt) == nullptr && Markierung == nullptr)
    return;
  // Mode 0 instead of InsertAusAblage: the guard above asks for a selection, not for clipboard
  // content, and Ablage is not touched here.
  InsertElemente(0, 0, 0);
  SaveUndoStep();
}

void TMaskenEditorqv4::LoeschenClick() {
  TQxElement *element = FindSelectedElement(Blatt);
  if (element != nullptr) {
    freeElement(element);
  } else if (TqxMark *m = markOf(this)) {
    m->FreeElements();
    delete m;
    Markierung = nullptr;
    Werkzeug = wkWaehlen;
  } else {
    return;
  }
  // Reached only after something was really deleted; with nothing selected the method has already
  // returned, so no empty undo step arises. The property bar is set up again because the element
  // it described may be gone.
  Blatt->SetupEigenschaften();
  Blatt->ShowEigenschaften();
  SaveUndoStep();
}

// ---- Z-order, mirroring, rotation ---------------------------------------------------------------

void TMaskenEditorqv4::NachHintenClick() {
  Blatt->SendSelectedToBack();
  SaveUndoStep();
}

void TMaskenEditorqv4::NachVorneClick() {
  Blatt->BringSelectedToFront();
  SaveUndoStep();
}

void TMaskenEditorqv4::EinsNachHintenClick() {
  Blatt->SendSelectedBackward();
  SaveUndoStep();
}

void TMaskenEditorqv4::EinsNachVorneClick() {
  Blatt->BringSelectedForward();
  SaveUndoStep();
}

void TMaskenEditorqv4::SpiegelnClick(bool horizontal) {
  if (TQxElement *element = FindSelectedElement(Blatt))
    element->Mirror(horizontal);
}

void TMaskenEditorqv4::DrehenClick() {
  TQxElement *element = FindSelectedElement(Blatt);
  // Drehung doubles as the lock against a second overlay: while one rotation is running, another
  // call does nothing.
  if (element == nullptr || Drehung != nullptr)
    return;
  Blatt->setCursor(platform::toQCursor(platform::crDefault));
  Blatt->SetHilfsLinienCursor(false);
  // A polyline being drawn loses its rubber-band vertex and shows its grips.
  if (Werkzeug == wkPolylinie || Werkzeug == wkPolygon)
    if (auto *p = dynamic_cast<shapekinds::TQxPolyLinie *>(element)) {
      p->RemoveLastPoint();
      p->ShowGrips(true);
    }
  Werkzeug = wkWaehlen;
  FinishAuswahl(0);
  auto *overlay = shapes::TqxDrehung::Starte(Blatt, element->Control());
  // Starte may return null. Drehung then stays null too, so the command can be tried again.
  Drehung = overlay;
  if (overlay != nullptr)
    // Any click on the overlay ends the rotation.
    overlay->OnMouseDown = [this](QObject *s, platform::TMouseButton b, platform::TShiftState sh,
                                  int x, int y) { DrehungMouseDown(s, b, sh, x, y); };
}

// ---- Shortcuts into the property bar ------------------------------------------------------------

void TMaskenEditorqv4::PositionClick() {
  PageControl1->setCurrentIndex(0);
  // A disabled field cannot take the keyboard focus, so the top field steps in when the left one
  // is locked. The casts give both branches the common type that the conditional operator needs.
  SetActiveControl(eLinks->isEnabled() ? static_cast<QWidget *>(eLinks)
                                       : static_cast<QWidget *>(eOben));
}

void TMaskenEditorqv4::GroesseClick() {
  PageControl1->setCurrentIndex(0);
  SetActiveControl(ebreite);
}

void TMaskenEditorqv4::TextFormatierenClick() {
  PageControl1->setCurrentIndex(0);
  SetActiveControl(eSchriftbox);
}

void TMaskenEditorqv4::EigenschaftenClick() {
  // Selected by its page widget rather than by a number, so this shortcut does not depend on the
  // order of the tabs.
  PageControl1->setCurrentWidget(taberweitert);
}

// ---- Link ---------------------------------------------------------------------------------------

void TMaskenEditorqv4::VerknuepfenClick() {
  TQxElement *quelle = FindSelectedElement(Blatt);
  if (quelle == nullptr)
    return;
  // The selection is cleared on the next line, so the source is remembered here for the click that
  // picks the other end of the link.
  Blatt->VerknuepfungQuelle = quelle->Control();
  quelle->SetSelected(false);
  // The umlauts are single-byte hex escapes. Such an escape swallows every hex digit that follows:
  // "\xF6schen" ends correctly before the s, but a following letter from a to f would need the
  // string to be split.
  controls::ShowHinweisWeiter("Maskeneditor", "Verkn\xFCpfung",
                              "Klicken Sie jetzt mit der Maus auf das Element, das vor dem "
                              "aktuellen Element dargestellt wird.\n"
                              "Zum L\xF6schen einer bestehenden Verkn\xFCpfung klicken Sie in "
                              "einen freien Bereich.");
  Werkzeug = wkVerknuepfen;
  SaveUndoStep();
}

// ---- Element files ------------------------------------------------------------------------------

namespace {

// Shared by export and import so that both offer the same filter and extension.
controls::FileDialogComponent auslagerungsDialog() {
  controls::FileDialogComponent d;
  d.Filter = "QV-Auslagerungsdateien (*.qv)|*.qv";
  d.DefaultExt = "qv";
  return d;
}

} // namespace

void TMaskenEditorqv4::AuslagernClick() {
  if (FindSelectedElement(Blatt) == nullptr && Markierung == nullptr) {
    controls::ShowHinweis("Quivel", "Auslagern", "Es sind keine Elemente markiert.");
    return;
  }
  controls::FileDialogComponent dialog = auslagerungsDialog();
  if (controls::ExecSaveDialog(this, dialog, "Wo soll die Auslagerungsdatei abgelegt werden ?",
                               "qv"))
    ExportElemente(dialog.FileName);
  delete Markierung;
  Markierung = nullptr;
  freeAblage(this);
  Werkzeug = wkWaehlen;
}

void TMaskenEditorqv4::EinlagernClick() {
  controls::FileDialogComponent dialog = auslagerungsDialog();
  // ImportElemente runs only after the dialog was confirmed, since && stops at a cancelled one.
  if (controls::ExecOpenDialog(this, dialog, "Wo befindet sich die Quivel - Auslagerungsdatei ?",
                               "qv") &&
      ImportElemente(dialog.FileName))
    return; // the import recorded its undo step
  SaveUndoStep();
}

// ---- Symbol -------------------------------------------------------------------------------------

void TMaskenEditorqv4::SymbolAufloesenClick() {
  TQxElement *symbol = FindSelectedElement(Blatt);
  if (symbol == nullptr)
    return;
  const QList<TQxShape *> mitglieder = symbol->GruppenMitglieder();
  // An ordinary element has no members and is left untouched.
  if (mitglieder.isEmpty())
    return;
  for (TQxShape *m : mitglieder) {
    // Each member must be released before the symbol is deleted, or its OwnerSymbol would point at
    // a freed object. freeElement is no substitute here, as it would delete the members as well.
    m->Locked = false;
    m->OwnerSymbol = nullptr;
  }
  // The members stay on the sheet as ordinary elements; only the empty group goes.
  delete symbol->Control();
  Blatt->SetupEigenschaften();
  Blatt->ShowEigenschaften();
}

// ---- Automatic preview --------------------------------------------------------------------------

void TMaskenEditorqv4::AutoVorschauClick() {
  // isHidden reports the widget's own flag, whereas isVisible would also be false when a parent is
  // hidden. The button state is then taken from the same flag, so the two cannot drift apart.
  LabelUntergrund->setVisible(LabelUntergrund->isHidden());
  btnautovorschau->setChecked(!LabelUntergrund->isHidden());
  if (!LabelUntergrund->isHidden()) {
    LabelUntergrund->raise();
    RefreshAutoVorschau();
  }
}

void TMaskenEditorqv4::QsoAuswahlNachBefehl() {
  const std::vector<std::string> zeilen =
      platform::Dienst(editorHooks().QsoZeilen, "EditorHooks.QsoZeilen");
  // Clearing and refilling would otherwise emit index changes for every intermediate state. The
  // block lasts until the method returns, which is why the preview is refreshed explicitly at the
  // end.
  const QSignalBlocker block(comboqso);
  comboqso->clear();
  if (zeilen.empty()) {
    comboqso->addItem(QStringLiteral("kein QSO in der Auswahlliste"));
    comboqso->setFont(QFont(platform::substituteFace(QStringLiteral("Arial")), 8));
  } else {
    for (const std::string &z : zeilen)
      comboqso->addItem(platform::toQString(z));
  }
  // Index 0 always exists, because an empty result still puts the placeholder entry into the list.
  comboqso->setCurrentIndex(0);
  RefreshAutoVorschau();
}

void TMaskenEditorqv4::BlattResizeVorschau() {
  // The sheet can be resized while no label is loaded or the preview does not exist yet.
  if (logbook::AktLabel == nullptr || LabelUntergrund == nullptr)
    return;
  // The preview is built at a third of the sheet's size: a sheet of 900 by 600 gives 300 by 200.
  platform::Dienst(shapes::labelHooks().BuildLabelVorschau, "LabelHooks.BuildLabelVorschau",
                   logbook::AktLabel->Etikettenformat.str(), logbook::AktLabel->Kartenformat.str(),
                   logbook::AktLabel->EMailArt, static_cast<QWidget *>(LabelblattVorschau),
                   LabelUntergrund, 0, 0, Blatt->width() / 3, Blatt->height() / 3);
  // Placed after the build because the new width is needed. With the sheet at x = 10, 900 wide,
  // and a preview 300 wide, the left edge lands at 610, flush with the sheet's right edge.
  LabelUntergrund->move(Blatt->x() + Blatt->width() - LabelUntergrund->width(), Blatt->y());
  // The rebuilt preview is empty: it is filled again also before the first undo step (an editor
  // opened from the label list takes none), from the sheet as it stands.
  RefreshAutoVorschau();
}

// ---- Wiring -------------------------------------------------------------------------------------

void TMaskenEditorqv4::connectBefehle() {
  // Connected only if the widget really is a tool button; otherwise the cast gives null and the
  // step is skipped.
  if (auto *winkel = qobject_cast<QToolButton *>(btnWinkel))
    connect(winkel, &QToolButton::clicked, this, [this] { DrehenClick(); });

  // The panel is the button's parent, so Qt deletes the button together with it.
  btnVorlageHinweis = new QPushButton(QStringLiteral("Meldung verstecken"), panelVorlageHinweis);
  btnVorlageHinweis->setObjectName(QStringLiteral("btnVorlageHinweis"));
  btnVorlageHinweis->setGeometry(8, 64, 130, 24);
  connect(btnVorlageHinweis, &QPushButton::clicked, panelVorlageHinweis, &QWidget::hide);

  connect(btnautovorschau, &QToolButton::clicked, this, [this] { AutoVorschauClick(); });
  // Only the operator's choice, as the list is filled in code too.
  connect(comboqso, &QComboBox::activated, this, [] { RefreshAutoVorschau(); });
  // After the QSO selection (command 300, run by the button's own handler) the list is new.
  connect(btnqsoauswahl, &QToolButton::clicked, this, [this] { QsoAuswahlNachBefehl(); });
  // OnResize holds a single handler, so the earlier one is captured by value and called first.
  // Assigning without this chaining would silently drop it. Call this method once per editor, as
  // each further call would wrap the handler again and rebuild the preview repeatedly.
  std::function<void()> vorher = Blatt->OnResize;
  Blatt->OnResize = [this, vorher] {
    if (vorher)
      vorher();
    BlattResizeVorschau();
  };
}

} // namespace quivel::editor
