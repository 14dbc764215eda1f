// The mask editor's property bar: the handlers that keep its dependent fields in step (sizes,
// percentages, centre), record which property the operator changed (the nine Geaendert flags a
// multiple selection applies by), and apply the bar back to the selected element, the
// multiple selection or the sheet's defaults; the font helpers the elements fill the bar
// with; the colour buttons; the text entries; the owner-drawn tabs.
//
// The change handlers follow one rule: while EigenschaftenFuellen is set (an element fills the
// bar, or another handler writes its dependent fields) they return at once. The size fields
// and the font combos are the exception: a size field always marks the size changed, and the
// font combos react to the operator's choice only (a programmatic selection is no choice).

#include "controls/dialoghelpers.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "editor/befehlsschicht.h"
#include "editor/efarbverlauf.h"
#include "editor/maskeditqv4.h"
#include "editor/werkzeug.h"
#include "platform/dienst.h"
#include "platform/gui/colors.h"
#include "platform/gui/cursors.h"
#include "platform/gui/gradient.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxrotlab.h"
#include "shapekinds/qxspule.h"
#include "shapekinds/qxtextfeld.h"
#include "shapes/konvert.h"
#include "shapes/qxblatt.h"
#include "shapes/qxhlinie.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxmark.h"
#include "shapes/qxshape.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <initializer_list>

namespace quivel::editor {

using controls::TqxEdit;
using shapes::GetEditValue;
using shapes::SetEditValue;
using shapes::TQxElement;
using shapes::TQxShape;

namespace {

// Routes the events of the bar's controls to the editor's handlers.
class EigenschaftenFilter : public QObject {
public:
  using Handler = std::function<bool(QObject *, QEvent *)>;
  EigenschaftenFilter(QObject *parent, Handler handler)
      : QObject(parent), handler_(std::move(handler)) {}
  bool eventFilter(QObject *watched, QEvent *event) override { return handler_(watched, event); }

private:
  Handler handler_;
};

// Raises the editor's change guard for the lifetime of the scope and restores it after.
class FuellenScope {
public:
  explicit FuellenScope(shapes::TMaskenEditorHost &ed) : ed_(ed), vorher_(ed.EigenschaftenFuellen) {
    ed_.EigenschaftenFuellen = true;
  }
  ~FuellenScope() { ed_.EigenschaftenFuellen = vorher_; }
  FuellenScope(const FuellenScope &) = delete;
  FuellenScope &operator=(const FuellenScope &) = delete;

private:
  shapes::TMaskenEditorHost &ed_;
  bool vorher_;
};

double wert(TqxEdit *e) {
  return GetEditValue(e);
}

// A field that follows the one the user changed: it is applied as changed too.
void setze(TqxEdit *e, double v) {
  shapes::SetEditValueAlsAenderung(e, v);
}

// The circle kept round (height = width) when one is selected.
bool rundenKreis(TQxElement *e) {
  auto *c = dynamic_cast<shapekinds::TqxCircle *>(e);
  return c != nullptr && c->Kreis;
}

// The kinds that take a gradient fill.
bool mitFarbverlauf(TQxShape *s) {
  return dynamic_cast<shapekinds::TqxRect *>(s) != nullptr ||
         dynamic_cast<shapekinds::TqxCircle *>(s) != nullptr ||
         dynamic_cast<shapekinds::TQxPolyLinie *>(s) != nullptr;
}

// The kinds whose box may be 0 wide or high.
bool darfNullSein(TQxElement *e) {
  return dynamic_cast<shapekinds::TQxLinie *>(e) != nullptr ||
         dynamic_cast<shapekinds::TQxPolyLinie *>(e) != nullptr ||
         dynamic_cast<shapes::TQxHilfsLinie *>(e) != nullptr;
}

bool istEnter(QEvent *event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  const int k = static_cast<QKeyEvent *>(event)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// Focus that moves inside the window; not the window losing or regaining activation, nor a
// popup opening.
bool fokusImFenster(QEvent *event) {
  const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
  return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

} // namespace

// ---- Font helpers ------------------------------------------------------------------------------

void TMaskenEditorqv4::SelectSchrift(const std::string &name) {
  const QString n = platform::toQString(name);
  for (int i = 0; i < eSchriftbox->count(); ++i)
    if (eSchriftbox->itemText(i) == n) {
      eSchriftbox->setCurrentIndex(i);
      return;
    }
  if (name.empty())
    return;
  // A face this machine lacks is still the element's: it joins the sorted list, so that the
  // next apply gives the element its own name back and not the one shown before.
  int pos = 0;
  while (pos < eSchriftbox->count() &&
         eSchriftbox->itemText(pos).compare(n, Qt::CaseInsensitive) <= 0)
    ++pos;
  eSchriftbox->insertItem(pos, n);
  eSchriftbox->setCurrentIndex(pos);
}

void TMaskenEditorqv4::ShowSchrifttyp(uint8_t style) {
  const bool fett = (style & 1) != 0, kursiv = (style & 2) != 0;
  eSchrifttyp->setCurrentIndex(fett && kursiv ? 3 : fett ? 1 : kursiv ? 2 : 0);
}

uint8_t TMaskenEditorqv4::GetSchrifttyp() const {
  // "Standard" 0, "Fett" 1 (bold), "Kursiv" 2 (italic), "Fett-Kursiv" 3 (both).
  return static_cast<uint8_t>(std::max(0, eSchrifttyp->currentIndex()) & 3);
}

// ---- Apply and enter -------------------------------------------------------------------------

void TMaskenEditorqv4::btnZuweisenClick() {
  TQxElement *auswahl = FindSelectedElement(Blatt);
  if (!darfNullSein(auswahl) && (wert(eHoehe) == 0 || wert(ebreite) == 0))
    return;
  if (auswahl != nullptr)
    auswahl->ApplyEigenschaften();
  else if (Markierung != nullptr)
    MarkierungAnwenden();
  else
    Blatt->ApplyEigenschaften();
  MarkGeaendert();
  SaveUndoStep();
}

bool TMaskenEditorqv4::BarZeigtAuswahl() const {
  if (TQxElement *auswahl = FindSelectedElement(Blatt))
    return EigenschaftsElement == auswahl->Control();
  if (Markierung != nullptr)
    return EigenschaftsElement == Markierung;
  return EigenschaftsElement == Blatt;
}

void TMaskenEditorqv4::MarkierungAnwenden() {
  if (auto *m = qobject_cast<shapes::TqxMark *>(Markierung))
    m->ApplyEigenschaften();
}

void TMaskenEditorqv4::MarkierungAusrichten(int tag) {
  if (auto *m = qobject_cast<shapes::TqxMark *>(Markierung))
    m->AlignElements(tag);
}

void TMaskenEditorqv4::eLinksEnter() {
  if (Werkzeug == wkPolylinie || Werkzeug == wkPolygon)
    if (auto *p = dynamic_cast<shapekinds::TQxPolyLinie *>(FindSelectedElement(Blatt))) {
      p->RemoveLastPoint();
      p->ShowGrips(true);
    }
  Werkzeug = wkWaehlen;
  platform::Dienst(editorErweiterungen().FreeDrehung, "EditorErweiterungen.FreeDrehung");
  delete Drehung.data();
  Drehung = nullptr;
  ShowWerkzeugPanel(0);
  Blatt->setCursor(platform::toQCursor(platform::crDefault));
  Blatt->SetHilfsLinienCursor(true);
}

// ---- Sizes, percentages and centre -----------------------------------------------------------

bool TMaskenEditorqv4::SchlossZu() const {
  return !btnschlosszu->isHidden();
}

void TMaskenEditorqv4::btnschlossClick() {
  const bool zu = SchlossZu();
  btnschlosszu->setVisible(!zu);
  btnschlossauf->setVisible(zu);
}

void TMaskenEditorqv4::eGroesseChange(bool breite, bool ausProzent, bool fromControl) {
  struct Achse {
    TqxEdit *groesse, *proz, *anfang, *mitte;
    double basis;
  };
  const Achse breitenAchse{ebreite, eBreiteProz, eLinks, eMPx, BasisBreite};
  const Achse hoehenAchse{eHoehe, eHoeheProz, eOben, eMPy, BasisHoehe};
  const Achse &diese = breite ? breitenAchse : hoehenAchse;
  const Achse &andere = breite ? hoehenAchse : breitenAchse;
  if (EigenschaftenFuellen || (!ausProzent && diese.basis == 0))
    return;
  {
    FuellenScope guard(*this);
    double groesse = 0, proz = 0;
    if (ausProzent) {
      proz = wert(diese.proz);
      groesse = diese.basis * proz / 100;
      setze(diese.groesse, groesse);
    } else {
      groesse = wert(diese.groesse);
      proz = groesse * 100 / diese.basis;
      setze(diese.proz, proz);
    }
    // A circle stays round: the other axis takes the same size.
    const bool rund = rundenKreis(FindSelectedElement(Blatt));
    if (rund) {
      setze(andere.groesse, groesse);
      setze(andere.proz, proz);
    }
    setze(diese.mitte, groesse / 2 + wert(diese.anfang));
    if (rund)
      setze(andere.mitte, groesse / 2 + wert(andere.anfang));
  }
  if (ausProzent && SchlossZu() && fromControl)
    eGroesseChange(!breite, true, false);
}

void TMaskenEditorqv4::eProzKeyUp(bool breite) {
  if (EigenschaftenFuellen || !SchlossZu())
    return;
  TqxEdit *von = breite ? eBreiteProz : eHoeheProz;
  TqxEdit *nach = breite ? eHoeheProz : eBreiteProz;
  nach->setText(von->text());
}

void TMaskenEditorqv4::eLinksChange() {
  if (EigenschaftenFuellen)
    return;
  FuellenScope guard(*this);
  setze(eMPx, wert(eLinks) + wert(ebreite) / 2);
}

void TMaskenEditorqv4::eObenChange() {
  if (EigenschaftenFuellen)
    return;
  FuellenScope guard(*this);
  setze(eMPy, wert(eOben) + wert(eHoehe) / 2);
}

void TMaskenEditorqv4::eMPxChange() {
  if (EigenschaftenFuellen)
    return;
  FuellenScope guard(*this);
  setze(eLinks, wert(eMPx) - wert(ebreite) / 2);
}

void TMaskenEditorqv4::eMPyChange() {
  if (EigenschaftenFuellen)
    return;
  FuellenScope guard(*this);
  setze(eOben, wert(eMPy) - wert(eHoehe) / 2);
}

// ---- Flags and the controls that apply at once ---------------------------------------------

void TMaskenEditorqv4::eLinieChange() {
  if (EigenschaftenFuellen)
    return;
  GeaendertStiftstaerke = true;
}

void TMaskenEditorqv4::eSGroesseChange() {
  // Also while an element fills the bar: its size counts as changed then too.
  GeaendertSchriftgroesse = true;
}

void TMaskenEditorqv4::eStyleChange() {
  if (EigenschaftenFuellen)
    return;
  GeaendertStiftstil = true;
  btnZuweisenClick();
}

void TMaskenEditorqv4::checkTransparentClick() {
  if (EigenschaftenFuellen)
    return;
  GeaendertTransparent = true;
  btnZuweisenClick();
}

void TMaskenEditorqv4::eSchriftboxChange() {
  GeaendertSchriftart = true;
  btnZuweisenClick();
}

void TMaskenEditorqv4::eSchrifttypChange() {
  GeaendertSchrifttyp = true;
  btnZuweisenClick();
}

void TMaskenEditorqv4::checkSpezialClick() {
  if (EigenschaftenFuellen)
    return;
  if (auto *spule = dynamic_cast<shapekinds::TQxSpule *>(FindSelectedElement(Blatt)))
    spule->AndereRichtung();
  btnZuweisenClick();
}

void TMaskenEditorqv4::CheckSpezial2Click() {
  if (EigenschaftenFuellen)
    return;
  if (CheckSpezial2->isChecked() &&
      dynamic_cast<shapekinds::TqxCircle *>(FindSelectedElement(Blatt)) != nullptr) {
    FuellenScope guard(*this);
    setze(ebreite, wert(eHoehe));
  }
  btnZuweisenClick();
}

void TMaskenEditorqv4::eHorizClick() {
  if (EigenschaftenFuellen)
    return;
  if (auto *t = dynamic_cast<shapekinds::TqxTextfeld *>(FindSelectedElement(Blatt)))
    t->update();
  btnZuweisenClick();
}

void TMaskenEditorqv4::eausrichtungClick(int tag) {
  if (EigenschaftenFuellen || Markierung == nullptr)
    return;
  MarkierungAusrichten(tag);
  MarkGeaendert();
  SaveUndoStep();
}

// ---- Colours ---------------------------------------------------------------------------------

void TMaskenEditorqv4::btnFarbeUmrissClick() {
  if (EigenschaftenFuellen)
    return;
  platform::TColor farbe = panelFarbeUmriss->Color();
  if (controls::ChooseColor(this, farbe)) {
    panelFarbeUmriss->setColor(farbe);
    GeaendertStiftfarbe = true;
  }
  btnZuweisenClick();
}

void TMaskenEditorqv4::btnFarbeVollClick() {
  if (EigenschaftenFuellen)
    return;
  // A chosen fill is opaque. Unticking counts as the operator's change of transparency, so
  // that the members of a multiple selection lose theirs along with the new colour.
  const auto transparenzAus = [this] {
    if (!checkTransparent->isChecked())
      return;
    {
      FuellenScope guard(*this);
      checkTransparent->setChecked(false);
    }
    GeaendertTransparent = true;
  };
  auto *shape = dynamic_cast<TQxShape *>(FindSelectedElement(Blatt));
  if (shape != nullptr && mitFarbverlauf(shape)) {
    if (FarbverlaufWaehlen(this, *shape)) {
      transparenzAus();
      const platform::TColor erste = shape->Brush.Color();
      const platform::TColor sample = shape->Farbverlauf ? shape->FarbverlaufFarbe2 : erste;
      PanelFarbeVoll->setColor(sample);
      gradient->setStartColor(erste);
      gradient->setEndColor(sample);
      gradient->setWidth(
          shapes::RoundToInt(PanelFarbeVoll->width() * shape->FarbverlaufProzent / 100));
    }
    shape->update();
    GeaendertFuellfarbe = true;
  } else {
    platform::TColor farbe = PanelFarbeVoll->Color();
    if (controls::ChooseColor(this, farbe)) {
      transparenzAus();
      PanelFarbeVoll->setColor(farbe);
      gradient->setStartColor(farbe);
      gradient->setEndColor(farbe);
      gradient->setWidth(PanelFarbeVoll->width());
      GeaendertFuellfarbe = true;
      if (shape != nullptr) {
        shape->FarbverlaufFarbe2 = farbe;
        shape->Farbverlauf = false;
      }
    }
  }
  btnZuweisenClick();
}

// ---- Text entries ------------------------------------------------------------------------------

void TMaskenEditorqv4::eTextChange() {
  if (EigenschaftenFuellen || TippenAktiv)
    return;
  TQxElement *auswahl = FindSelectedElement(Blatt);
  const std::string text = platform::fromQString(eText->text());
  // A text block keeps its paragraphs in the memo: the line is not its entry.
  if (auto *t = dynamic_cast<shapes::TQxLabel *>(auswahl);
      t != nullptr && dynamic_cast<shapekinds::TqxTextfeld *>(t) == nullptr) {
    t->SetText(text);
    t->FitBoxToText();
    t->PlaceGrips();
    t->update();
  } else if (auto *r = dynamic_cast<shapekinds::TQxRotLab *>(auswahl)) {
    r->SetText(text);
    r->update();
  }
}

void TMaskenEditorqv4::etextfeldChange() {
  if (EigenschaftenFuellen || TippenAktiv)
    return;
  if (auto *t = dynamic_cast<shapekinds::TqxTextfeld *>(FindSelectedElement(Blatt))) {
    // Paragraphs are kept with CR LF, as the text block stores them.
    QString text = etextfeld->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const std::string neu = platform::fromQString(text);
    t->SetText(neu.substr(0, std::min<std::size_t>(neu.size(), shapekinds::MaxTextfeldLaenge)));
    t->FitBoxToText();
    t->PlaceGrips();
    t->update();
  }
}

void TMaskenEditorqv4::PanelTextResize() {
  shapetext->setGeometry(shapetext->x(), shapetext->y(),
                         std::max(0, PanelText->width() - shapetext->x() - 8), shapetext->height());
  const QRect r = shapetext->geometry();
  eText->setGeometry(r.left() + 1, r.top() + 1, std::max(0, r.width() - 16),
                     std::max(0, r.height() - 2));
  shapetext->show();
  eText->setFrame(false);
  if (auto *p = qobject_cast<platform::TPanel *>(PanelText))
    p->setColor(0x02F7D2C0);
}

void TMaskenEditorqv4::paneltextfeldResize() {
  shapetextfeld->setGeometry(shapetextfeld->x(), shapetextfeld->y(),
                             std::max(0, paneltextfeld->width() - shapetextfeld->x() - 8),
                             std::max(0, paneltextfeld->height() - 2 * shapetextfeld->y()));
  const QRect r = shapetextfeld->geometry();
  etextfeld->setGeometry(r.left() + 3, r.top() + 3, std::max(0, r.width() - 16),
                         std::max(0, r.height() - 6));
}

// ---- Tabs ------------------------------------------------------------------------------------

void TMaskenEditorqv4::PageControl1DrawTab(QPainter &painter, int index, const QRect &rect,
                                           bool active) {
  if (active)
    painter.fillRect(rect.adjusted(3, 3, -3, -3), platform::toQColor(MarkierFarbe));
  else
    painter.fillRect(rect, Qt::white);
  const QString caption = PageControl1->tabText(index);
  painter.setFont(PageControl1->tabBar()->font());
  painter.setPen(Qt::black);
  const QFontMetrics fm(painter.font());
  const int x = rect.left() + (rect.width() - fm.horizontalAdvance(caption)) / 2;
  const int y = rect.top() + (rect.height() - fm.height()) / 2;
  painter.drawText(x, y + fm.ascent(), caption);
}

// ---- Wiring ----------------------------------------------------------------------------------

void TMaskenEditorqv4::connectEigenschaften() {
  const std::initializer_list<TqxEdit *> felder = {
      eLinks, eOben, ebreite, eHoehe,    eBreiteProz, eHoeheProz, eLinie,  eSGroesse,
      eMPx,   eMPy,  ewinkel, eSpezial1, eSpezial2,   eSpezial3,  eFormat, eDSNummer};
  QList<QObject *> betreten;
  betreten << eLinks << eOben << ebreite << eHoehe << eBreiteProz << eHoeheProz << eLinie
           << btnFarbeUmriss << btnFarbeVoll << eStyle << checkTransparent << eMPx << eMPy
           << btnWinkel << ewinkel << btnoptionennur << btnoptionennicht << btnoptionenoptional
           << etextfeld << eText;
  QList<QObject *> verlassen(felder.begin(), felder.end());
  verlassen << eText << etextfeld;
  QList<QObject *> enterFelder(felder.begin(), felder.end());

  // The buttons of the bar take the focus when clicked, so that entering them resets the tool.
  for (QWidget *b : {btnFarbeUmriss, btnFarbeVoll, btnWinkel})
    b->setFocusPolicy(Qt::StrongFocus);

  QTabBar *tabs = PageControl1->tabBar();
  auto *filter = new EigenschaftenFilter(this, [=, this](QObject *o, QEvent *e) {
    // The window is being torn down: its controls answer nothing more.
    if (shapes::MaskenEditorqv4 != this)
      return false;
    switch (e->type()) {
    case QEvent::FocusIn:
      if (betreten.contains(o) && fokusImFenster(e))
        eLinksEnter();
      return false;
    case QEvent::FocusOut:
      // Only while the bar still shows what an apply would reach: a field that loses the
      // focus because another element is being set up must not give that element the values
      // of the one before.
      if (verlassen.contains(o) && fokusImFenster(e) && EigenschaftsElement != nullptr &&
          BarZeigtAuswahl())
        btnZuweisenClick();
      return false;
    case QEvent::KeyPress:
      if (enterFelder.contains(o) && istEnter(e)) {
        btnZuweisenClick();
        return true;
      }
      return false;
    case QEvent::KeyRelease:
      if (o == eBreiteProz || o == eHoeheProz)
        eProzKeyUp(o == eBreiteProz);
      return false;
    case QEvent::Resize:
      if (o == PanelText)
        PanelTextResize();
      else if (o == paneltextfeld)
        paneltextfeldResize();
      return false;
    case QEvent::Paint:
      if (o == tabs) {
        QPainter p(tabs);
        // A hidden page (the CD edition hides "  Optionen  ") has no tab to draw.
        for (int i = 0; i < tabs->count(); ++i)
          if (tabs->isTabVisible(i))
            PageControl1DrawTab(p, i, tabs->tabRect(i), i == tabs->currentIndex());
        return true;
      }
      return false;
    default:
      return false;
    }
  });
  for (QObject *o : betreten)
    o->installEventFilter(filter);
  for (QObject *o : verlassen)
    o->installEventFilter(filter);
  for (QObject *o : {static_cast<QObject *>(PanelText), static_cast<QObject *>(paneltextfeld),
                     static_cast<QObject *>(tabs)})
    o->installEventFilter(filter);

  connect(ebreite, &QLineEdit::textChanged, this, [this] { eGroesseChange(true, false, true); });
  connect(eHoehe, &QLineEdit::textChanged, this, [this] { eGroesseChange(false, false, true); });
  connect(eBreiteProz, &QLineEdit::textChanged, this, [this] { eGroesseChange(true, true, true); });
  connect(eHoeheProz, &QLineEdit::textChanged, this, [this] { eGroesseChange(false, true, true); });
  connect(eLinks, &QLineEdit::textChanged, this, [this] { eLinksChange(); });
  connect(eOben, &QLineEdit::textChanged, this, [this] { eObenChange(); });
  connect(eMPx, &QLineEdit::textChanged, this, [this] { eMPxChange(); });
  connect(eMPy, &QLineEdit::textChanged, this, [this] { eMPyChange(); });
  connect(eLinie, &QLineEdit::textChanged, this, [this] { eLinieChange(); });
  for (TqxEdit *e : {eSGroesse, eSpezial1, eSpezial2, eSpezial3})
    connect(e, &QLineEdit::textChanged, this, [this] { eSGroesseChange(); });
  connect(btnschlosszu, &QToolButton::clicked, this, [this] { btnschlossClick(); });
  connect(btnschlossauf, &QToolButton::clicked, this, [this] { btnschlossClick(); });
  connect(eStyle, &QComboBox::activated, this, [this] { eStyleChange(); });
  connect(eSchriftbox, &QComboBox::activated, this, [this] { eSchriftboxChange(); });
  connect(eSchrifttyp, &QComboBox::activated, this, [this] { eSchrifttypChange(); });
  connect(checkTransparent, &QCheckBox::clicked, this, [this] { checkTransparentClick(); });
  connect(checkSpezial, &QCheckBox::clicked, this, [this] { checkSpezialClick(); });
  connect(CheckSpezial2, &QCheckBox::clicked, this, [this] { CheckSpezial2Click(); });
  for (QWidget *gruppe : {eHoriz, eVertikal})
    for (QRadioButton *r : gruppe->findChildren<QRadioButton *>())
      connect(r, &QRadioButton::clicked, this, [this] { eHorizClick(); });
  for (QToolButton *b : {eausrichtunglinks, eausrichtungcenter, eausrichtungrechts,
                         eausrichtungoben, eausrichtungmiddle, eausrichtungunten})
    connect(b, &QToolButton::clicked, this,
            [this, b] { eausrichtungClick(b->property("Tag").toInt()); });
  if (auto *b = qobject_cast<QAbstractButton *>(btnFarbeUmriss))
    connect(b, &QAbstractButton::clicked, this, [this] { btnFarbeUmrissClick(); });
  if (auto *b = qobject_cast<QAbstractButton *>(btnFarbeVoll))
    connect(b, &QAbstractButton::clicked, this, [this] { btnFarbeVollClick(); });
  connect(eText, &QLineEdit::textChanged, this, [this] { eTextChange(); });
  connect(etextfeld, &QPlainTextEdit::textChanged, this, [this] { etextfeldChange(); });
}

} // namespace quivel::editor
