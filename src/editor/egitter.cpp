/*
 * Shows the options of the open sheet (grid, rulers, crosshair, background colour, alignment for
 * the test print) and applies them on OK. GitterOptionenZielVon gathers the sheet, the panels and
 * the menu items of an editor into one bundle of pointers; ShowGitterOptionen loads the dialog
 * from it, runs it modally, writes the result to the sheet and its outline and then lets the
 * menu's check marks follow the real state. InstallGitterOptionen makes this reachable for the
 * rest of the editor and brings the toolbar switches into line afterwards. The dialog class itself
 * never touches the sheet.
 */
#include "editor/egitter.h"

#include "controls/dialoghelpers.h"
#include "controls/formbuilders.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "editor/maskeditqv4.h"
#include "editor/werkzeug.h"
#include "platform/gui/modalresult.h"
#include "shapes/editorhost.h"
#include "shapes/qxblatt.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace quivel::editor {

namespace {

QCheckBox *checkBox(QWidget *parent, const char *caption, QRect bounds) {
  auto *c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setGeometry(bounds);
  return c;
}

QRadioButton *radio(QWidget *parent, const char *caption, QRect bounds) {
  auto *r = new QRadioButton(QString::fromUtf8(caption), parent);
  r->setGeometry(bounds);
  return r;
}

// A control counts as visible while it is not hidden itself (its window may still be closed).
bool sichtbar(const QWidget *w) {
  return w != nullptr && !w->isHidden();
}

// Checks the radio buttons as the flags say. Unlike Qt's own, an exclusive button can be
// unchecked here, so that a sheet with none of its flags set shows none checked.
void setRadios(std::initializer_list<std::pair<QRadioButton *, bool>> buttons) {
  for (auto [button, on] : buttons) {
    button->setAutoExclusive(false);
    button->setChecked(on);
  }
  // Exclusive again, so that a click of the user unchecks the neighbours.
  for (auto [button, on] : buttons)
    button->setAutoExclusive(true);
}

// The rulers count as shown while the top ruler (and the panel holding it) is.
bool linealeSichtbar(const GitterOptionenZiel &ziel) {
  // ziel.Blatt is used unchecked, so callers test it first. A target without a LinealPanel is
  // judged by the top ruler alone.
  return sichtbar(ziel.Blatt->LinealOben) &&
         (ziel.LinealPanel == nullptr || sichtbar(ziel.LinealPanel));
}

// A target may come without menu items: the host overload of GitterOptionenZielVon fills in none.
void mark(QAction *action, bool on) {
  if (action != nullptr)
    action->setChecked(on);
}

} // namespace

TEingabeGitter::TEingabeGitter(QWidget *owner) : Form(owner) {
  setObjectName(QStringLiteral("EingabeGitter"));
  setWindowTitle(QStringLiteral("Optionen"));
  setClientSize(380, 330);

  eGitter = checkBox(this, "Gitter sichtbar", QRect(16, 12, 200, 20));
  lAbstand = controls::MakeLabel(this, QString::fromUtf8("Gitterabstand"), QPoint(36, 40));
  eAbstand = new controls::TqxEdit(this);
  eAbstand->setDataType(controls::dtExtended);
  eAbstand->SetPictureMask("##.##");
  eAbstand->setMaxLength(5);
  eAbstand->setGeometry(140, 36, 60, 22);
  eGitterAus = checkBox(this, "am Gitter ausrichten", QRect(16, 66, 200, 20));
  eLineal = checkBox(this, "Lineal sichtbar", QRect(16, 92, 200, 20));
  eFadenkreuz = checkBox(this, "Fadenkreuz sichtbar", QRect(16, 118, 200, 20));

  lHintergrund = controls::MakeLabel(this, QString::fromUtf8("Hintergrundfarbe:"), QPoint(16, 150));
  PanelFarbeVoll = new platform::TPanel(this);
  PanelFarbeVoll->setBevelOuter(platform::TPanel::bvLowered);
  PanelFarbeVoll->setGeometry(140, 146, 60, 22);
  btnFarbeVoll = controls::MakeButton(this, QString::fromUtf8("..."), QRect(206, 146, 26, 22),
                                      {.modalResult = platform::mrNone});
  btnFarbeVoll->setToolTip(QString::fromUtf8("Farbe der Füllung"));
  btnFarbeVoll->OnClick = [this] { btnFarbeVollClick(); };

  gruppeVert = new QGroupBox(QStringLiteral("Blattausrichtung bei Probedruck"), this);
  gruppeVert->setGeometry(16, 180, 348, 96);
  // Qt makes radio buttons exclusive among those with the same parent. Each direction therefore
  // has its own container; in a common one, choosing a vertical alignment would uncheck the
  // horizontal one.
  gruppeHoriz = new QWidget(gruppeVert);
  gruppeHoriz->setGeometry(8, 20, 160, 72);
  eAusrLinks = radio(gruppeHoriz, "linksbündig", QRect(0, 0, 160, 22));
  eAusrHZentriert = radio(gruppeHoriz, "horiz.zentriert", QRect(0, 24, 160, 22));
  eAusrRechts = radio(gruppeHoriz, "rechtsbündig", QRect(0, 48, 160, 22));
  auto *vert = new QWidget(gruppeVert);
  vert->setGeometry(180, 20, 160, 72);
  eAusrOben = radio(vert, "oben", QRect(0, 0, 160, 22));
  eAusrVZentriert = radio(vert, "vert.zentriert", QRect(0, 24, 160, 22));
  eAusrUnten = radio(vert, "unten", QRect(0, 48, 160, 22));
  eAusrLinks->setChecked(true);
  eAusrOben->setChecked(true);

  // FormCreate hides this pair, which shares its places with btnOK and btnAbbrechen.
  BitBtnOK = controls::MakeButton(this, QString::fromUtf8("OK"), QRect(60, 290, 110, 28),
                                  {.modalResult = platform::mrOk});
  BitBtnAbbruch = controls::MakeButton(this, QString::fromUtf8("Abbruch"), QRect(200, 290, 110, 28),
                                       {.modalResult = platform::mrCancel});
  btnOK = controls::MakeButton(this, QString::fromUtf8("&OK"), QRect(60, 290, 110, 28),
                               {.modalResult = platform::mrOk});
  btnOK->setDefault(true);
  btnAbbrechen =
      controls::MakeButton(this, QString::fromUtf8("&Abbrechen"), QRect(200, 290, 110, 28),
                           {.modalResult = platform::mrCancel});
  btnAbbrechen->setCancel(true);
  // Measures the finished controls, so it must come after all of them; vert is handed over because
  // no member keeps it.
  NachSchriftEinpassen(vert);
  FormCreate();
}

void TEingabeGitter::NachSchriftEinpassen(QWidget *vert) {
  // The grid distance and the colour stand in one column beside the wider of their captions,
  // the switches and the alignment's two columns are as wide as their captions, and the
  // window as wide as all that needs: a larger desktop font cuts nothing and lays no caption
  // under its field. At the program's own font everything stays where it was laid out.
  const int feld =
      std::max({140, lAbstand->geometry().right() + 7, lHintergrund->geometry().right() + 7});
  // A colour caption ending at pixel 150 puts the fields at 157 instead of 140; the colour panel,
  // 60 wide, then ends at 216 and its button moves to 223. Qt's right() is the last pixel inside,
  // so + 7 leaves a gap of 6 and + 1 gives the first free pixel.
  eAbstand->move(feld, eAbstand->y());
  PanelFarbeVoll->move(feld, PanelFarbeVoll->y());
  btnFarbeVoll->move(PanelFarbeVoll->geometry().right() + 7, btnFarbeVoll->y());
  int rechts = btnFarbeVoll->geometry().right() + 1;
  for (QCheckBox *c : {eGitter, eGitterAus, eLineal, eFadenkreuz}) {
    c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
    rechts = std::max(rechts, c->geometry().right() + 1);
  }
  // A caption that needs 190 pixels instead of 160 makes both columns 190 wide, moves the second
  // to 8 + 190 + 12 = 210 and widens the group to 399 + 9 = 408. With the group at x = 16, rechts
  // is then at least 424.
  int spalte = gruppeHoriz->width();
  for (QRadioButton *r :
       {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
    spalte = std::max(spalte, r->sizeHint().width());
  for (QRadioButton *r :
       {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
    r->resize(spalte, r->height());
  gruppeHoriz->resize(spalte, gruppeHoriz->height());
  vert->setGeometry(std::max(vert->x(), gruppeHoriz->x() + spalte + 12), vert->y(), spalte,
                    vert->height());
  gruppeVert->resize(std::max(gruppeVert->width(), vert->geometry().right() + 9),
                     gruppeVert->height());
  rechts = std::max(rechts, gruppeVert->geometry().right() + 1);
  // The window grows on the right; the group spans it and the buttons stay in its middle.
  const int breite = std::max(ClientWidth(), rechts + 16);
  // With rechts at 424, breite is 440 against 380 and dx is 60: the group keeps 16 pixels free on
  // both sides and the buttons move right by 30.
  const int dx = breite - ClientWidth();
  if (dx == 0)
    return;
  setClientSize(breite, ClientHeight());
  gruppeVert->resize(breite - 2 * gruppeVert->x(), gruppeVert->height());
  for (QWidget *b : std::initializer_list<QWidget *>{BitBtnOK, BitBtnAbbruch, btnOK, btnAbbrechen})
    b->move(b->x() + dx / 2, b->y());
}

void TEingabeGitter::FormCreate() {
  BitBtnOK->hide();
  BitBtnAbbruch->hide();
  btnOK->show();
  btnAbbrechen->show();
  PanelFarbeVoll->show();
  btnFarbeVoll->show();
}

void TEingabeGitter::btnFarbeVollClick() {
  platform::TColor farbe = PanelFarbeVoll->Color();
  if (controls::ChooseColor(this, farbe))
    PanelFarbeVoll->setColor(farbe);
}

// Fills in only what every editor host has; the other entries keep their defaults. The pointers
// are borrowed, so the result must not be used once the window or the sheet is gone.
GitterOptionenZiel GitterOptionenZielVon(shapes::TMaskenEditorHost &host, QWidget *fenster) {
  GitterOptionenZiel ziel;
  ziel.Fenster = fenster;
  ziel.Blatt = host.Blatt;
  ziel.Statuszeile = host.Statuszeile;
  return ziel;
}

GitterOptionenZiel GitterOptionenZielVon(TMaskenEditorqv4 &editor) {
  GitterOptionenZiel ziel =
      GitterOptionenZielVon(static_cast<shapes::TMaskenEditorHost &>(editor), &editor);
  ziel.PanelUnten = editor.PanelUnten;
  ziel.LinealPanel = editor.panelLinealOben;
  ziel.mmEigenschaftsleiste = editor.mmEigenschaftsleiste;
  ziel.mmStatuszeile = editor.mmStatuszeile;
  ziel.mmLineale = editor.mmLineale;
  ziel.mmFadenkreuz = editor.mmFadenkreuz;
  ziel.mmGitter = editor.mmGitter;
  return ziel;
}

void InstallGitterOptionen() {
  editorErweiterungen().ShowGitterOptionen = [] {
    // Looked up at each call, not at installation. With no editor open, or a host of another type,
    // the cast gives nil and nothing happens.
    auto *editor = dynamic_cast<TMaskenEditorqv4 *>(shapes::MaskenEditorqv4);
    if (editor == nullptr)
      return;
    ShowGitterOptionen(GitterOptionenZielVon(*editor));
    // The toolbar switches mirror their menu items.
    if (editor->btnlineal != nullptr && editor->mmLineale != nullptr)
      editor->btnlineal->setChecked(editor->mmLineale->isChecked());
    if (editor->btngitter != nullptr && editor->mmGitter != nullptr)
      editor->btngitter->setChecked(editor->mmGitter->isChecked());
  };
}

// Sets the marks from what is really shown instead of toggling them, so repeated calls do no harm.
// Without a sheet the marks of rulers, crosshair and grid stay as they were; without an outline
// the last two do.
void AktualisiereAnsichtMenue(const GitterOptionenZiel &ziel) {
  mark(ziel.mmEigenschaftsleiste, sichtbar(ziel.PanelUnten));
  mark(ziel.mmStatuszeile, sichtbar(ziel.Statuszeile));
  shapes::TQxBlatt *blatt = ziel.Blatt;
  if (blatt == nullptr)
    return;
  mark(ziel.mmLineale, linealeSichtbar(ziel));
  if (blatt->Umriss != nullptr) {
    mark(ziel.mmFadenkreuz, blatt->Umriss->Fadenkreuz);
    mark(ziel.mmGitter, blatt->Umriss->Gitter);
  }
}

void ShowGitterOptionen(const GitterOptionenZiel &ziel) {
  shapes::TQxBlatt *blatt = ziel.Blatt;
  // Without a sheet or its outline there is nothing to edit, and only the menu is brought up to
  // date.
  if (blatt == nullptr || blatt->Umriss == nullptr) {
    AktualisiereAnsichtMenue(ziel);
    return;
  }
  shapes::TQxEtik *umriss = blatt->Umriss;
  {
    auto dlg = std::make_unique<TEingabeGitter>(ziel.Fenster);
    dlg->eGitter->setChecked(umriss->Gitter);
    shapes::SetEditValue(dlg->eAbstand, umriss->Gitterabstand);
    dlg->eLineal->setChecked(linealeSichtbar(ziel));
    dlg->eFadenkreuz->setChecked(umriss->Fadenkreuz);
    dlg->eGitterAus->setChecked(blatt->AmGitterAusrichten);
    // If the sheet has none of the three flags set, the group shows nothing checked instead of the
    // constructor's preset.
    setRadios({{dlg->eAusrLinks, blatt->Linksbuendig},
               {dlg->eAusrHZentriert, blatt->HorizZentriert},
               {dlg->eAusrRechts, blatt->Rechtsbuendig}});
    setRadios({{dlg->eAusrOben, blatt->Oben},
               {dlg->eAusrVZentriert, blatt->VertZentriert},
               {dlg->eAusrUnten, blatt->Unten}});
    dlg->PanelFarbeVoll->setColor(blatt->Color());

    if (dlg->ShowModal() == platform::mrOk) {
      // A distance of 0 is kept: the outline draws no grid below two pixels.
      umriss->Gitterabstand = shapes::GetEditValue(dlg->eAbstand);
      umriss->SetGitter(dlg->eGitter->isChecked());
      // The distance went straight into a field, so the repaint is asked for here, even if nothing
      // but the distance changed.
      umriss->update();
      // Panel and rulers are switched together because linealeSichtbar looks at both the panel and
      // the top ruler: either one left hidden would read as rulers off.
      for (QWidget *lineal :
           {ziel.LinealPanel, blatt->LinealOben.data(), blatt->LinealLinks.data()})
        if (lineal != nullptr)
          lineal->setVisible(dlg->eLineal->isChecked());
      umriss->SetFadenkreuz(dlg->eFadenkreuz->isChecked());
      blatt->AmGitterAusrichten = dlg->eGitterAus->isChecked();
      // A group left with nothing checked writes false to all three of its flags, so OK does not
      // invent an alignment.
      blatt->Linksbuendig = dlg->eAusrLinks->isChecked();
      blatt->HorizZentriert = dlg->eAusrHZentriert->isChecked();
      blatt->Rechtsbuendig = dlg->eAusrRechts->isChecked();
      blatt->Oben = dlg->eAusrOben->isChecked();
      blatt->VertZentriert = dlg->eAusrVZentriert->isChecked();
      blatt->Unten = dlg->eAusrUnten->isChecked();
      const platform::TColor farbe = dlg->PanelFarbeVoll->Color();
      // Black is not kept as a background: the sheet gets BlattStandardFarbe instead.
      blatt->setColor(farbe == platform::clBlack ? BlattStandardFarbe : farbe);
    }
  }
  // Runs after Cancel as well, since it reads the state itself.
  AktualisiereAnsichtMenue(ziel);
}

} // namespace quivel::editor
