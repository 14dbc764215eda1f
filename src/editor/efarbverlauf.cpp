/*
 * Lets the user choose a plain fill or a two-colour gradient for one element while a copy of it
 * shows the choice. FarbverlaufWaehlen builds the dialog, puts the copy in the upper panel, loads
 * the controls, fits the window around the copy and runs it modally. The handlers write to the
 * controls and, through Vorschau, to the copy; the element itself changes only after OK, from what
 * the controls then hold. Vorschau must be set before the slider is loaded and PlaceVorschau is
 * called.
 */
#include "editor/efarbverlauf.h"

#include "controls/dialoghelpers.h"
#include "controls/formbuilders.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "platform/gui/gradient.h"
#include "platform/gui/modalresult.h"
#include "platform/runtime.h"
#include "shapes/qxshape.h"

#include <QRadioButton>
#include <QSlider>

#include <cmath>
#include <memory>

namespace quivel::editor {

namespace {

platform::TPanel *farbPanel(QWidget *parent, QRect bounds) {
  auto *p = new platform::TPanel(parent);
  p->setBevelOuter(platform::TPanel::bvLowered);
  p->setGeometry(bounds);
  return p;
}

int rund(double v) {
  return static_cast<int>(platform::Round(v));
}

} // namespace

TEingabeFarbverlauf::TEingabeFarbverlauf(QWidget *owner) : Form(owner) {
  setObjectName(QStringLiteral("EingabeFarbverlauf"));
  setWindowTitle(QStringLiteral("Farbverlauf"));

  paneloben = new platform::TPanel(this);
  paneloben->setGeometry(0, 0, 420, 80);
  panelobjekt = new controls::TGetLabelPanel(paneloben);
  panelobjekt->setObjectName(QStringLiteral("panelobjekt"));
  panelobjekt->setColor(platform::clWhite);
  panelobjekt->setGeometry(10, 20, 60, 40);

  panelunten = new platform::TPanel(this);
  panelunten->setGeometry(0, 80, 420, 190);
  const QString hint = QString::fromUtf8("Farbe der Füllung");
  rvollfarbe = new QRadioButton(QString::fromUtf8("Füllfarbe:"), panelunten);
  rvollfarbe->setGeometry(12, 8, 120, 22);
  // FarbverlaufWaehlen sets only rfarbverlauf, so for an element without a gradient this preset is
  // what leaves a button checked. When rfarbverlauf is checked, Qt unchecks this one, as both
  // share a parent.
  rvollfarbe->setChecked(true);
  PanelFarbeVoll = farbPanel(panelunten, QRect(140, 8, 60, 22));
  btnFarbeVoll = controls::MakeButton(panelunten, QString::fromUtf8("..."), QRect(204, 8, 26, 22),
                                      {.modalResult = platform::mrNone});
  rfarbverlauf = new QRadioButton(QStringLiteral("Farbverlauf"), panelunten);
  rfarbverlauf->setGeometry(12, 40, 120, 22);
  PanelFarbe1 = farbPanel(panelunten, QRect(140, 40, 60, 22));
  BtnFarbe1 = controls::MakeButton(panelunten, QString::fromUtf8("..."), QRect(204, 40, 26, 22),
                                   {.modalResult = platform::mrNone});
  PanelFarbe2 = farbPanel(panelunten, QRect(310, 40, 60, 22));
  BtnFarbe2 = controls::MakeButton(panelunten, QString::fromUtf8("..."), QRect(374, 40, 26, 22),
                                   {.modalResult = platform::mrNone});
  for (controls::TqxBitBtn *b : {btnFarbeVoll, BtnFarbe1, BtnFarbe2})
    b->setToolTip(hint);

  // The gradient covers the slider's share of this strip; beyond it the panel shows through, which
  // is why panelgradient is given the end colour as well.
  panelgradient = new platform::TPanel(panelunten);
  panelgradient->setGeometry(140, 72, 260, 24);
  gradient = new platform::TSRGradient(panelgradient);
  gradient->setGeometry(0, 0, panelgradient->width(), panelgradient->height());
  slider = new QSlider(Qt::Horizontal, panelunten);
  slider->setGeometry(134, 100, 272, 32);
  slider->setRange(0, 100);
  slider->setTickInterval(10);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setValue(100);

  // This pair lies exactly where btnOK and btnAbbrechen do; FormCreate hides it.
  BitBtnOK = controls::MakeButton(panelunten, QString::fromUtf8("OK"), QRect(80, 148, 110, 28),
                                  {.modalResult = platform::mrOk});
  BitBtnAbbruch =
      controls::MakeButton(panelunten, QString::fromUtf8("Abbruch"), QRect(230, 148, 110, 28),
                           {.modalResult = platform::mrCancel});
  btnOK = controls::MakeButton(panelunten, QString::fromUtf8("&OK"), QRect(80, 148, 110, 28),
                               {.modalResult = platform::mrOk});
  btnOK->setDefault(true);
  btnAbbrechen =
      controls::MakeButton(panelunten, QString::fromUtf8("&Abbrechen"), QRect(230, 148, 110, 28),
                           {.modalResult = platform::mrCancel});
  btnAbbrechen->setCancel(true);
  setClientSize(420, paneloben->height() + panelunten->height());

  btnFarbeVoll->OnClick = [this] { btnFarbeVollClick(false); };
  BtnFarbe1->OnClick = [this] { btnFarbeVollClick(true); };
  BtnFarbe2->OnClick = [this] { BtnFarbe2Click(); };
  connect(slider, &QSlider::valueChanged, this, [this] { sliderChange(); });
  // clicked is not emitted by setChecked, so loading the dialog does not run the handler.
  connect(rvollfarbe, &QRadioButton::clicked, this, [this] { rvollfarbeClick(); });
  connect(rfarbverlauf, &QRadioButton::clicked, this, [this] { rvollfarbeClick(); });
  FormCreate();
}

void TEingabeFarbverlauf::FormCreate() {
  Vorschau = nullptr;
  BitBtnOK->hide();
  BitBtnAbbruch->hide();
  btnOK->show();
  btnAbbrechen->show();
}

void TEingabeFarbverlauf::repaintVorschau() {
  if (Vorschau)
    Vorschau->update();
}

// Plain fill and gradient start are one colour, so both panels and the strip take it whichever
// button was pressed. Cancelling the colour chooser leaves them all alone.
void TEingabeFarbverlauf::btnFarbeVollClick(bool vonBtnFarbe1) {
  platform::TColor farbe = PanelFarbeVoll->Color();
  if (!controls::ChooseColor(this, farbe))
    return;
  PanelFarbeVoll->setColor(farbe);
  PanelFarbe1->setColor(farbe);
  gradient->setStartColor(farbe);
  // The preview follows only the button of the fill kind that is chosen.
  const bool betrifftVorschau = vonBtnFarbe1 ? rfarbverlauf->isChecked() : rvollfarbe->isChecked();
  if (Vorschau && betrifftVorschau) {
    Vorschau->Brush.setColor(farbe);
    repaintVorschau();
  }
}

void TEingabeFarbverlauf::BtnFarbe2Click() {
  platform::TColor farbe = PanelFarbe2->Color();
  if (!controls::ChooseColor(this, farbe))
    return;
  PanelFarbe2->setColor(farbe);
  panelgradient->setColor(farbe);
  gradient->setEndColor(farbe);
  if (Vorschau) {
    Vorschau->FarbverlaufFarbe2 = farbe;
    repaintVorschau();
  }
}

// The strip's panel is 260 pixels wide, so a slider at 40 gives 260 * 40 / 100.0 = 104 pixels of
// gradient; the preview takes the percentage itself.
void TEingabeFarbverlauf::sliderChange() {
  gradient->setWidth(rund(panelgradient->width() * slider->value() / 100.0));
  if (Vorschau) {
    Vorschau->FarbverlaufProzent = slider->value();
    repaintVorschau();
  }
}

void TEingabeFarbverlauf::rvollfarbeClick() {
  if (Vorschau) {
    Vorschau->Farbverlauf = rfarbverlauf->isChecked();
    repaintVorschau();
  }
}

// An element of 1000 x 400 pixels first gets a = 300 / 400 = 0.75, then the smaller 500 / 1000 =
// 0.5, and is shown at 500 x 200. Its panel becomes 520 x 220, the upper panel 260 high and, as
// 420 is too narrow, 560 wide. The preview panel is then centred at x = 20, the controls move down
// to y = 260 and the window ends at 560 x 450.
void TEingabeFarbverlauf::PlaceVorschau() {
  if (!Vorschau)
    return;
  int hoehe = Vorschau->height();
  int breite = Vorschau->width();
  double a = 0;
  if (hoehe > 300)
    a = 300.0 / hoehe;
  // The smaller factor wins, since both limits must hold. 0 means that the height asked for no
  // shrinking, and needs its own test because no factor is below it.
  if (breite > 500 && (500.0 / breite < a || a == 0))
    a = 500.0 / breite;
  if (a > 0) {
    hoehe = rund(hoehe * a);
    breite = rund(a * breite);
    // The preview draws through the panel's scale: shrink it alike.
    panelobjekt->Factor *= a;
  }
  panelobjekt->resize(breite + 20, hoehe + 20);
  Vorschau->setGeometry(10, 10, breite, hoehe);
  paneloben->resize(paneloben->width(), panelobjekt->height() + 40);
  panelobjekt->move(panelobjekt->x(), 20);
  if (paneloben->width() < panelobjekt->width()) {
    paneloben->resize(panelobjekt->width() + 40, paneloben->height());
    setClientSize(paneloben->width(), ClientHeight());
  }
  panelobjekt->move((paneloben->width() - panelobjekt->width()) / 2, panelobjekt->y());
  panelunten->move(0, paneloben->height());
  panelunten->resize(ClientWidth(), panelunten->height());
  setClientSize(ClientWidth(), paneloben->height() + panelunten->height());
}

bool FarbverlaufWaehlen(QWidget *owner, shapes::TQxShape &element) {
  auto dlg = std::make_unique<TEingabeFarbverlauf>(owner);
  // The copy is drawn at the element's own scale, its top-left corner on the panel's origin.
  const double breiteMM = element.GetRightMM() - element.GetLeftMM();
  // Factor is in pixels per mm: an element 200 pixels wide that measures 50 mm gives 4. Without a
  // usable width it falls back to 96 pixels per inch, about 3.78.
  dlg->panelobjekt->Factor =
      breiteMM > 0 && element.width() > 0 ? element.width() / breiteMM : 96 / 25.4;
  // The copy is owned here although it sits inside panelobjekt. Declared after dlg, it is
  // destroyed first and leaves its parent; in the other order the panel would delete it and kopie
  // would do so again.
  std::unique_ptr<shapes::TQxShape> kopie(element.CreateCopy(false, 0, 0, dlg->panelobjekt));
  if (kopie) {
    // The copy takes the source's conversions; it has to draw through the panel's scale.
    kopie->OnKonvPix2mm = dlg->panelobjekt->OnKonvPix2mm;
    kopie->OnKonvmm2Pix = dlg->panelobjekt->OnKonvmm2Pix;
    kopie->SetBoundsMM(0, 0, breiteMM, element.GetBottomMM() - element.GetTopMM());
    kopie->resize(element.width(), element.height());
  }
  dlg->Vorschau = kopie.get();

  const platform::TColor fuellung = element.Brush.Color();
  dlg->rfarbverlauf->setChecked(element.Farbverlauf);
  dlg->PanelFarbeVoll->setColor(fuellung);
  dlg->PanelFarbe1->setColor(fuellung);
  dlg->PanelFarbe2->setColor(element.FarbverlaufFarbe2);
  dlg->panelgradient->setColor(element.FarbverlaufFarbe2);
  // A share of 0, or one that rounds to 0, opens as 100.
  const int prozent = rund(element.FarbverlaufProzent);
  dlg->slider->setValue(prozent == 0 ? 100 : prozent);
  // Called by hand because the slider already stands at 100: setting 100 again emits no
  // valueChanged, and a copy whose stored share was 0 would keep it.
  dlg->sliderChange();
  dlg->gradient->setStartColor(fuellung);
  dlg->gradient->setEndColor(element.FarbverlaufFarbe2);
  dlg->PlaceVorschau();

  if (dlg->ShowModal() != platform::mrOk)
    return false;
  element.SetBrushColor(dlg->PanelFarbeVoll->Color());
  element.FarbverlaufFarbe2 = dlg->PanelFarbe2->Color();
  element.FarbverlaufProzent = dlg->slider->value();
  element.Farbverlauf = dlg->rfarbverlauf->isChecked();
  element.update();
  return true;
}

} // namespace quivel::editor
