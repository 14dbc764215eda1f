// The mask editor's control tree: menus, view buttons, tool palette, work area with sheet,
// outline, rulers and placeholder list, text panels, property bar, status line, automatic
// preview and tool flyouts. Sizes as designed; each menu item is connected where it is made,
// the other controls' handlers in maskeditqv4.cpp.

#include "controls/formbuilders.h"
#include "controls/menustyle.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/befehl.h"
#include "editor/editorhooks.h"
#include "editor/maskeditqv4.h"
#include "editor/vorlagen.h"
#include "editor/werkzeug.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/gradient.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/qxblatt.h"
#include "shapes/qxlineal.h"
#include "shapes/qxshape.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace quivel::editor {

using platform::TColor;
using platform::TLabel;
using platform::TPanel;

namespace {

// Texts are Windows-1252 bytes in the code; the controls take QStrings.
QString q(const char *cp1252) {
  // Each caption in this code passes through here; handing the raw bytes to a QString directly
  // would read them as UTF-8 and spoil the umlauts.
  return platform::toQString(cp1252);
}

// Red, green and blue are equal here, so the byte order of TColor makes no difference to this
// grey.
constexpr TColor kGrau = 0x00C0C0C0;
constexpr TColor kAufbauBlattFarbe = 0x02D0F0FF;
// Where the "erweiterte Eigenschaften" page puts the text alignment, right of "weitere".
constexpr int kAusrichtungX = 680;

// The parent owns the panel and deletes it with itself. Size and place are left open: the caller
// either adds the panel to a layout or calls setGeometry.
TPanel *panel(QWidget *parent, const char *name, TColor color = platform::clBtnFace) {
  auto *p = new TPanel(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setColor(color);
  return p;
}

// A caption in the editor's own text (Windows-1252).
TLabel *label(QWidget *parent, const char *caption, int x, int y, const char *name = "") {
  return controls::MakeLabel(parent, q(caption), {x, y}, {.name = name});
}

// Every field made here is 21 pixels high, whatever the font; only the width is a parameter. The
// mask and the maximum length are set separately, so a change to one does not carry over to the
// other.
controls::TqxEdit *edit(QWidget *parent, const char *name, controls::qxeditdatatype type,
                        const char *mask, int maxLength, const char *hint, int x, int y, int w) {
  auto *e = new controls::TqxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setDataType(type);
  e->SetPictureMask(mask);
  e->setMaxLength(maxLength);
  // The hint is dereferenced, so a field without a tooltip passes an empty string and not a null
  // pointer.
  if (*hint)
    e->setToolTip(q(hint));
  e->setGeometry(x, y, w, 21);
  return e;
}

// Makes a flat button without text or icon; the caller adds one of them and, where a command
// number is needed, the Tag property. The default height of 28 at y = 4 leaves 4 pixels above and
// below in the 36 pixel top bar.
QToolButton *speedButton(QWidget *parent, const char *name, const char *hint, int x, int y,
                         int w = 28, int h = 28) {
  auto *b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoRaise(true);
  if (*hint)
    b->setToolTip(q(hint));
  b->setGeometry(x, y, w, h);
  return b;
}

// A group box as wide as its title and what it holds need at a larger desktop font; never
// narrower than laid out.
void Umfassen(QGroupBox *g) {
  // The title counts as well as the contents: a group whose controls are narrow must still show
  // its whole heading, with 16 pixels for the frame around it.
  int rechts = g->fontMetrics().horizontalAdvance(g->title()) + 16;
  // Hidden children are measured too, so the group already has room when they are shown later.
  // Child windows are skipped because their geometry is in screen coordinates. QRect::right() is
  // the last pixel inside, hence the + 1; the 6 is the margin. The lock at x = 272, 22 wide, gives
  // 293 + 1 + 6 = 300, just the width its group is laid out with.
  for (QObject *o : g->children())
    if (auto *w = qobject_cast<QWidget *>(o); w != nullptr && !w->isWindow())
      rechts = std::max(rechts, w->geometry().right() + 1 + 6);
  g->resize(std::max(g->width(), rechts), g->height());
}

// The width of the widest of the captions in the widget's face.
int Breiteste(const QWidget *w, std::initializer_list<const char *> captions) {
  // The result depends on the font the widget has at this moment, so the font must be set before
  // measuring. An empty list gives 0.
  int breite = 0;
  for (const char *c : captions)
    breite = std::max(breite, w->fontMetrics().horizontalAdvance(q(c)));
  return breite;
}

// The slot is a reference to the editor's member, which keeps the action for later; the same
// action is also returned so that the caller can go on with it, as in setEnabled(false). A tag of
// 0 means no command, and the action's data then stays empty.
QAction *item(QMenu *menu, QAction *&slot, const char *caption, int tag = 0) {
  slot = menu->addAction(q(caption));
  if (tag != 0)
    slot->setData(tag);
  return slot;
}

// For items that need no member of their own: the local pointer only serves the other overload,
// and the menu owns the action.
QAction *item(QMenu *menu, const char *caption, int tag = 0) {
  QAction *a = nullptr;
  return item(menu, a, caption, tag);
}

// The parent only owns the new menu; it appears in a bar or another menu only after the caller's
// addMenu.
QMenu *menu(QWidget *parent, const char *title, controls::TqxMenuStyle::MenuKind kind) {
  auto *m = new QMenu(q(title), parent);
  // setStyle does not take ownership of the style, so the menu is made its parent and both go
  // together. A widget's style is not passed on to its children either, which is why every submenu
  // comes through this function and gets a style of its own.
  auto *style = new controls::TqxMenuStyle(kind);
  style->setParent(m);
  m->setStyle(style);
  return m;
}

// The lock beside the percentage fields: a bracket joining them and a padlock, shut or open.
QIcon SchlossSymbol(bool zu) {
  // The pixmap has the 16 by 48 pixels that the two lock buttons set as their icon size, so it is
  // shown unscaled.
  QPixmap pm(16, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  // The arms of the bracket lie at y = 12 and y = 36. With the button at y = 16 that is 28 and 52
  // in the group, the middle of the two percentage fields, which begin at 18 and 42 and are 21
  // high. Moving the fields means moving these lines.
  p.drawLine(0, 12, 6, 12);
  p.drawLine(6, 12, 6, 17);
  p.drawLine(0, 36, 6, 36);
  p.drawLine(6, 36, 6, 31);
  p.setBrush(QColor(0xE0, 0xB0, 0x30));
  p.drawRect(3, 23, 10, 8);
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree from three o'clock counterclockwise, so 0 to 180 * 16
  // is the upper half of the ellipse. The open shackle is the same arc, 4 pixels further right and
  // 2 higher.
  if (zu)
    p.drawArc(4, 17, 8, 12, 0, 180 * 16);
  else
    p.drawArc(8, 15, 8, 12, 0, 180 * 16);
  return QIcon(pm);
}

// The alignment buttons: three bars of different length against a red edge or centre line.
QIcon AusrichtungsSymbol(int tag) {
  // Tags 1 to 3 are left, centre and right, tags 4 to 6 are top, middle and bottom. (tag - 1) % 3
  // therefore gives the near edge, the centre or the far edge in both directions; other tags are
  // not provided for.
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const int laengen[3] = {14, 8, 11};
  const bool horizontal = tag <= 3;
  for (int i = 0; i < 3; ++i) {
    const int l = laengen[i], quer = 3 + i * 5;
    // The bar of length 8 starts at 3 for the near edge, at 10 - 4 = 6 for the centre and at 17 -
    // 8 = 9 for the far edge, where its last pixel is 16.
    const int start = (tag - 1) % 3 == 0 ? 3 : (tag - 1) % 3 == 1 ? 10 - l / 2 : 17 - l;
    // The vertical symbols are the horizontal ones with x and y exchanged, so one calculation
    // serves both.
    const QRect r = horizontal ? QRect(start, quer, l, 3) : QRect(quer, start, 3, l);
    p.fillRect(r, QColor(0x30, 0x30, 0x90));
  }
  p.setPen(Qt::red);
  // The red line stands just outside the bars: at 2 before bars that start at 3, at 17 behind bars
  // that end at 16. For the centre it runs through them at 10 and is drawn last so that it stays
  // visible.
  const int linie = (tag - 1) % 3 == 0 ? 2 : (tag - 1) % 3 == 1 ? 10 : 17;
  if (horizontal)
    p.drawLine(linie, 1, linie, 18);
  else
    p.drawLine(1, linie, 18, linie);
  return QIcon(pm);
}

} // namespace

// Runs once for a form, since it installs the form's layout. The order counts: the builders use
// panels made before them, and widgets in no layout are made after the siblings they are to cover,
// because Qt puts a new child on top of the older ones.
void TMaskenEditorqv4::buildControls() {
  setWindowTitle(QStringLiteral("MaskenEditor"));
  resize(1000, 700);
  auto *form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);

  // MainMenu does not exist before this call, and the layout needs it in the next step to keep
  // room for the bar at the top.
  buildMenus();
  form->setMenuBar(MainMenu);

  // ---- Top bar: logo and view buttons ---------------------------------------------------------
  paneloben = panel(this, "paneloben", kGrau);
  paneloben->setFixedHeight(36);
  auto *oben = new QHBoxLayout(paneloben);
  oben->setContentsMargins(0, 0, 0, 0);
  oben->setSpacing(0);
  panelobenlinks = panel(paneloben, "panelobenlinks", kGrau);
  panelobenlinks->setFixedWidth(71);
  Image35 = new platform::TImage(panelobenlinks);
  Image35->setObjectName(QStringLiteral("Image35"));
  Image35->setGeometry(4, 2, 62, 32);
  panelobenrechts = panel(paneloben, "panelobenrechts", kGrau);
  oben->addWidget(panelobenlinks);
  // The right part has the stretch and takes all the remaining width; the logo part keeps its
  // fixed one.
  oben->addWidget(panelobenrechts, 1);
  btngitter = speedButton(panelobenrechts, "btngitter", "Gitter anzeigen oder ausschalten", 4, 4);
  btnlineal = speedButton(panelobenrechts, "btnlineal", "Lineale anzeigen oder ausschalten", 36, 4);
  btndruckrand =
      speedButton(panelobenrechts, "btndruckrand", "Druckrand anzeigen oder ausschalten", 68, 4);
  // These three stay pressed while their display is on; the zoom, undo and redo buttons beside
  // them only trigger and are not checkable.
  for (QToolButton *b : {btngitter, btnlineal, btndruckrand})
    b->setCheckable(true);
  btngitter->setText(QStringLiteral("#"));
  btnlineal->setText(QStringLiteral("L"));
  btndruckrand->setText(QStringLiteral("R"));
  // The literal is cut after \xDF because a hex escape takes in every hex digit that follows it:
  // with the e directly behind, it would be read as one number too large for a char. The other
  // split texts in this code are cut before a c or an e for the same reason.
  SpeedButton2 = speedButton(panelobenrechts, "SpeedButton2",
                             "in Originalgr\xF6\xDF"
                             "e anzeigen",
                             108, 4);
  SpeedButton2->setText(QStringLiteral("1:1"));
  // The button carries the same command as the menu item for zoom 1:1, but as a dynamic property,
  // because a tool button has no data field of its own as a QAction has.
  SpeedButton2->setProperty("Tag", int{bfZoom100});
  SpeedButton3 = speedButton(panelobenrechts, "SpeedButton3",
                             "auf der gesamten zeichenfl\xE4"
                             "che anzeigen",
                             140, 4);
  SpeedButton3->setText(QStringLiteral("[ ]"));
  SpeedButton3->setProperty("Tag", int{bfZoomSeite});
  btnundo = speedButton(panelobenrechts, "btnundo",
                        "letzten Schritt r\xFC"
                        "ckg\xE4ngig (undo)",
                        180, 4);
  btnundo->setText(QStringLiteral("<"));
  btnredo = speedButton(panelobenrechts, "btnredo", "Wiederherstellen (Redo)", 212, 4);
  btnredo->setText(QStringLiteral(">"));
  btnautovorschau = speedButton(panelobenrechts, "btnautovorschau",
                                "Autovorschau ein- oder ausschalten", 252, 4, 90, 28);
  btnautovorschau->setCheckable(true);
  btnautovorschau->setText(QStringLiteral("Autovorschau"));
  comboqso = new QComboBox(panelobenrechts);
  comboqso->setObjectName(QStringLiteral("comboqso"));
  comboqso->setToolTip(q("QSO f\xFCr AutoVorschau ausw\xE4hlen"));
  comboqso->setFont(QFont(platform::substituteFace(QStringLiteral("Courier New")), 8));
  comboqso->setGeometry(348, 7, 300, 22);
  btnqsoauswahl = speedButton(panelobenrechts, "btnqsoauswahl",
                              "mehrere QSOs f\xFCr die AutoVorschau ausw\xE4hlen", 652, 4);
  btnqsoauswahl->setText(QStringLiteral("..."));
  btnqsoauswahl->setProperty("Tag", int{bfQSOAuswahl});
  // The switch as wide as its caption in a larger desktop font, the QSO choice beside it.
  btnautovorschau->resize(
      std::max(btnautovorschau->width(),
               btnautovorschau->fontMetrics().horizontalAdvance(btnautovorschau->text()) + 10),
      btnautovorschau->height());
  // As laid out, the switch ends at 252 + 90 = 342 and the combo box begins at 348. A wider
  // caption would run under the combo box, so the row is spaced only after the switch has its
  // final width.
  controls::Auseinander({btnautovorschau, comboqso, btnqsoauswahl}, 4);
  form->addWidget(paneloben);

  // ---- Left: tool palette, centre: work area --------------------------------------------------
  auto *mitte = new QHBoxLayout;
  mitte->setSpacing(0);
  // Only this row has a stretch in the form's layout, so the palette and work area take every
  // pixel gained when the window grows, and the top bar keeps its height.
  form->addLayout(mitte, 1);
  panellinks = panel(this, "panellinks", kGrau);
  panellinks->setFixedWidth(71);
  panellinksschalter = panel(panellinks, "panellinksschalter", kGrau);
  // Must exist before buildToolPalette, which fits its width to the palette.
  panellinksschalter->setGeometry(0, 0, 71, 4);
  buildToolPalette();
  // The palette may have become wider than 71 pixels. The logo panel follows it, so that the view
  // buttons begin above the left edge of the work area.
  panelobenlinks->setFixedWidth(panellinks->width());
  mitte->addWidget(panellinks);

  panelUntergrund = panel(this, "panelUntergrund");
  mitte->addWidget(panelUntergrund, 1);
  // The rows are added from top to bottom: upper ruler, sheet with its neighbours, a thin strip,
  // the two text panels and the bottom panel. A hidden row takes up no room, so the sheet grows
  // when a ruler or text panel is switched off.
  auto *arbeit = new QVBoxLayout(panelUntergrund);
  arbeit->setContentsMargins(0, 0, 0, 0);
  arbeit->setSpacing(0);

  panelLinealOben = panel(panelUntergrund, "panelLinealOben", platform::clWhite);
  panelLinealOben->setFixedHeight(20);
  auto *linealZeile = new QHBoxLayout(panelLinealOben);
  linealZeile->setContentsMargins(0, 0, 0, 0);
  linealZeile->setSpacing(0);
  panellinealecke = panel(panelLinealOben, "panellinealecke", kGrau);
  // As wide as the left ruler, so that the upper ruler begins exactly above the sheet and not
  // above the other ruler.
  panellinealecke->setFixedWidth(20);
  LinealOben = new shapes::TQxLineal(panelLinealOben);
  LinealOben->setObjectName(QStringLiteral("LinealOben"));
  LinealOben->Align = shapes::alTop;
  linealZeile->addWidget(panellinealecke);
  linealZeile->addWidget(LinealOben, 1);
  // Ruler and panel are hidden separately, so both must be shown again: showing the panel alone
  // would leave an empty strip with the corner in it.
  LinealOben->hide();
  panelLinealOben->hide();
  arbeit->addWidget(panelLinealOben);

  auto *blattZeile = new QHBoxLayout;
  blattZeile->setSpacing(0);
  arbeit->addLayout(blattZeile, 1);
  LinealLinks = new shapes::TQxLineal(panelUntergrund);
  LinealLinks->setObjectName(QStringLiteral("LinealLinks"));
  LinealLinks->Align = shapes::alLeft;
  LinealLinks->setFixedWidth(20);
  LinealLinks->hide();
  blattZeile->addWidget(LinealLinks);

  Blatt = new shapes::TQxBlatt(panelUntergrund);
  Blatt->setObjectName(QStringLiteral("Blatt"));
  Blatt->setColor(kAufbauBlattFarbe);
  // Alone in its row with a stretch, the sheet takes the width that the left ruler and the
  // placeholder list leave free.
  blattZeile->addWidget(Blatt, 1);
  BlattUntergrund = new shapes::TQxPuli(Blatt);
  BlattUntergrund->setObjectName(QStringLiteral("BlattUntergrund"));
  // With a clear brush and a clear pen this shape paints neither an area nor an outline.
  BlattUntergrund->Brush.setStyle(platform::bsClear);
  BlattUntergrund->Pen.setStyle(platform::psClear);
  LabelBlatt = new shapes::TQxEtik(Blatt);
  LabelBlatt->setObjectName(QStringLiteral("LabelBlatt"));
  LabelBlatt->Brush.setColor(platform::clWhite);
  panelVorlageHinweis = panel(Blatt, "panelVorlageHinweis", 0x00E1FFFF);
  panelVorlageHinweis->setGeometry(10, 10, 320, 96);
  {
    platform::TLabel *hinweis = label(panelVorlageHinweis,
                                      "Die ausgew\xE4hlte Vorlage wurde eingef\xFCgt. Ihre "
                                      "Elemente sind markiert und k\xF6nnen jetzt gemeinsam "
                                      "verschoben, in der Gr\xF6\xDF"
                                      "e ge\xE4ndert oder gel\xF6scht werden.",
                                      8, 8, "lVorlageHinweis");
    // Automatic sizing is switched off before the geometry is set, so that the sentence wraps
    // within 304 by 54 pixels and the label does not take the size of its caption.
    hinweis->setAutoSize(false);
    hinweis->setWordWrap(true);
    hinweis->setGeometry(8, 6, 304, 54);
  }
  panelVorlageHinweis->hide();

  PlatzhalterListe = NeuePlatzhalterListe(panelUntergrund);
  PlatzhalterListe->setObjectName(QStringLiteral("PlatzhalterListe"));
  PlatzhalterListe->setFixedWidth(120);
  QFont listFont(platform::substituteFace(QStringLiteral("Arial")));
  listFont.setPixelSize(12);
  PlatzhalterListe->setFont(listFont);
  PlatzhalterListe->setStyleSheet(QStringLiteral("color: navy"));
  // Entries can be dragged out of the list; accepting the drop is the business of the target.
  PlatzhalterListe->setDragEnabled(true);
  PlatzhalterListe->hide();
  blattZeile->addWidget(PlatzhalterListe);

  Panel20 = panel(panelUntergrund, "Panel20", kGrau);
  Panel20->setFixedHeight(4);
  arbeit->addWidget(Panel20);

  auto *panelText = panel(panelUntergrund, "PanelText", 0x02F7D2C0);
  PanelText = panelText;
  panelText->setFixedHeight(33);
  label(panelText, "Text:", 8, 9);
  // The shape is the edit field's frame: it begins one pixel further left and higher and ends one
  // pixel lower (5 + 23 = 28 against 6 + 21 = 27). It is made first so that the field, which has
  // no frame of its own, lies on top of it. A change to one geometry needs the same change to the
  // other.
  shapetext = new platform::TShape(panelText);
  shapetext->setObjectName(QStringLiteral("shapetext"));
  shapetext->Pen.setColor(platform::clBlue);
  shapetext->setGeometry(48, 5, 620, 23);
  eText = new QLineEdit(panelText);
  eText->setObjectName(QStringLiteral("eText"));
  eText->setFrame(false);
  eText->setGeometry(49, 6, 604, 21);
  panelText->hide();
  arbeit->addWidget(panelText);

  auto *panelTextfeld = panel(panelUntergrund, "paneltextfeld");
  paneltextfeld = panelTextfeld;
  panelTextfeld->setFixedHeight(83);
  label(panelTextfeld, "Text:", 8, 9);
  panelTextfeld->setColor(0x02F7D2C0);
  shapetextfeld = new platform::TShape(panelTextfeld);
  shapetextfeld->setObjectName(QStringLiteral("shapetextfeld"));
  // The blue frame around the multi-line field, again made before the field it surrounds; here 3
  // pixels stay free at the left, top and bottom.
  shapetextfeld->Pen.setColor(platform::clBlue);
  shapetextfeld->setGeometry(48, 3, 620, 77);
  etextfeld = new QPlainTextEdit(panelTextfeld);
  etextfeld->setObjectName(QStringLiteral("etextfeld"));
  etextfeld->setGeometry(51, 6, 604, 71);
  etextfeld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  etextfeld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Without wrapping, a line on the screen is a line of the text: only line breaks that were typed
  // appear, and longer lines are reached with the scroll bar.
  etextfeld->setLineWrapMode(QPlainTextEdit::NoWrap);
  panelTextfeld->hide();
  arbeit->addWidget(panelTextfeld);

  PanelUnten = panel(panelUntergrund, "PanelUnten");
  PanelUnten->setFixedHeight(150);
  auto *unten = new QVBoxLayout(PanelUnten);
  unten->setContentsMargins(0, 0, 0, 0);
  unten->setSpacing(0);
  // Must come before the height is worked out, which reads the tab bar made here. Tabs up to 26
  // pixels high keep the designed height, as 25 + 26 + 99 = 150; with tabs of 32 pixels the panel
  // grows to 156.
  buildPropertyBar();
  // A larger desktop font makes the tabs taller: the pages keep the room their groups need
  // (99 pixels under the tabs at the program's font).
  PanelUnten->setFixedHeight(std::max(150, 25 + PageControl1->tabBar()->sizeHint().height() + 99));
  unten->addWidget(PageControl1, 1);
  auto *status = panel(PanelUnten, "Statuszeile");
  Statuszeile = status;
  status->setFixedHeight(25);
  unten->addWidget(Statuszeile);
  arbeit->addWidget(PanelUnten);

  label(Statuszeile, "x:", 6, 5);
  // Starts empty and has the 46 pixels up to its unit at x = 66 for the coordinate.
  Labelx = label(Statuszeile, "", 20, 5, "Labelx");
  label(Statuszeile, "mm", 66, 5);
  label(Statuszeile, "y:", 100, 5);
  Labely = label(Statuszeile, "", 114, 5, "Labely");
  label(Statuszeile, "mm", 160, 5);
  TLabel *zoom = label(Statuszeile, "Zoom:", 200, 5);
  eLabelzoom = edit(Statuszeile, "eLabelzoom", controls::dtInteger, "######", 7,
                    "Skalierungsfaktor Breite", 240, 2, 56);
  TLabel *prozent = label(Statuszeile, "%", 300, 5);
  lGeandert = label(Statuszeile, "", 340, 5, "lGeandert");
  // Only the zoom field and what follows it are spaced by their widths; the coordinates to the
  // left keep their fixed places.
  controls::Auseinander({zoom, eLabelzoom, prozent, lGeandert});
  lGeandert->setFontColor(platform::clRed);
  panelrechtsbegrenzung = panel(Statuszeile, "panelrechtsbegrenzung", kGrau);
  panelrechtsbegrenzung->setGeometry(739, 0, 1, 25);

  // ---- Floating: automatic preview and flyouts --------------------------------------------------
  LabelUntergrund = panel(panelUntergrund, "LabelUntergrund", platform::clWhite);
  // Belongs to no layout, so it keeps this place while the work area changes its size, and as a
  // late child it floats above the sheet. The preview inside leaves a rim of 4 pixels on all
  // sides: 300 - 8 = 292 and 200 - 8 = 192.
  LabelUntergrund->setGeometry(20, 20, 300, 200);
  auto *vorschau = new controls::TGetLabelPanel(LabelUntergrund);
  vorschau->setObjectName(QString::fromLatin1(shapes::LabelblattVorschauName));
  vorschau->setGeometry(4, 4, 292, 192);
  for (QWidget *w : {static_cast<QWidget *>(LabelUntergrund), static_cast<QWidget *>(vorschau)})
    w->setToolTip(q("Labelvorschau: Mausklick \xF6"
                    "ffnet Maskeneditor zur Bearbeitung des Labels"));
  LabelblattVorschau = vorschau;
  LabelUntergrund->hide();
  // Comes last so that the flyouts, children of the form itself, lie above the palette and the
  // work area.
  buildFlyouts();
}

// Builds the menu bar first and then the popups, which are not part of the bar. The same command
// may appear in several of them; what ties these items together is the tag alone, as every one has
// its own QAction.
void TMaskenEditorqv4::buildMenus() {
  using K = controls::TqxMenuStyle;
  using T = TMaskenEditorqv4;
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  auto *barStyle = new controls::TqxMenuStyle(K::Editor);
  barStyle->setParent(MainMenu);
  MainMenu->setStyle(barStyle);

  // Each item is made and connected here: `tun` runs a handler of the editor, `befehl` a
  // command of its dispatcher (the item's tag, through ToolBClick); an item made with `item`
  // alone does nothing.
  const auto tun = [this](QMenu *m, const char *caption, std::function<void()> handler) {
    QAction *a = item(m, caption);
    // With the editor as context, the connection ends when the editor is destroyed. The handler
    // takes no argument, so the checked state that triggered brings along is dropped.
    connect(a, &QAction::triggered, this, std::move(handler));
    return a;
  };
  // tun is captured by reference, which holds only while buildMenus runs. The handler that
  // outlives it therefore captures nothing but the editor and the method pointer, both by value.
  const auto methode = [this, &tun](QMenu *m, const char *caption, void (T::*f)()) {
    return tun(m, caption, [this, f] { (this->*f)(); });
  };
  const auto befehl = [this](QMenu *m, const char *caption, int tag) {
    QAction *a = item(m, caption, tag);
    // The action itself is handed on, since ToolBClick needs the tag stored in it. A command of 0
    // would arrive without a tag, because item stores none for that value.
    connect(a, &QAction::triggered, this, [this, a] { ToolBClick(a); });
    return a;
  };

  mmLabel = menu(MainMenu, "  Label  ", K::Editor);
  mmNeu = methode(mmLabel, "  Neu", &T::mmNeuClick);
  mmOeffnen = methode(mmLabel,
                      "  \xD6"
                      "ffnen...",
                      &T::mmOeffnenClick);
  mmSpeichern = methode(mmLabel, "  Speichern", &T::Speichern);
  mmSpeichernUnter = methode(mmLabel, "  Speichern unter ...", &T::mmSpeichernUnterClick);
  mmZuruecksetzen = methode(mmLabel,
                            "  Zur\xFC"
                            "cksetzen",
                            &T::mmZuruecksetzenClick);
  mmLabel->addSeparator();
  // These three are shown greyed and cannot be triggered.
  item(mmLabel, mmImportieren, "  Importieren")->setEnabled(false);
  item(mmLabel, mmExportieren, "  Exportieren")->setEnabled(false);
  item(mmLabel, mmMetafile, "  Metafile exportieren")->setEnabled(false);
  mmLabel->addSeparator();
  mmDrucken = befehl(mmLabel, "  Drucken", bfTestdruck);
  mmDruckereinrichtung = methode(mmLabel, "  Druckereinrichtung", &T::mmDruckereinrichtungClick);
  mmDruckvorschau = methode(mmLabel, "  Druckvorschau", &T::mmDruckvorschauClick);
  mmLabel->addSeparator();
  // close() sends the form a close event, so leaving by the menu takes the same path as the
  // window's close button. The lambda is needed because close returns a bool and does not fit the
  // signature that methode expects.
  mmBeenden = tun(mmLabel, "  Beenden", [this] { close(); });
  MainMenu->addMenu(mmLabel);

  mmBearbeiten = menu(MainMenu, "  Bearbeiten  ", K::Editor);
  // Cut and copy share one method; the flag true makes it a cut.
  mmAusschneiden = tun(mmBearbeiten, "  Ausschneiden", [this] { CopySelection(true); });
  mmKopieren = tun(mmBearbeiten, "  Kopieren", [this] { CopySelection(false); });
  mmEinfgen = methode(mmBearbeiten, "  Einf\xFCgen", &T::EinfuegenClick);
  mmDuplizieren = methode(mmBearbeiten, "  Duplizieren", &T::DuplizierenClick);
  mmLschen = methode(mmBearbeiten, "  L\xF6schen", &T::LoeschenClick);
  mmBearbeiten->addSeparator();
  mmAllesWaehlen = befehl(mmBearbeiten, "  Alles ausw\xE4hlen", bfAllesWaehlen);
  mmVerknuepfen = methode(mmBearbeiten, "  Verkn\xFCpfen", &T::VerknuepfenClick);
  mmBearbeiten->addSeparator();
  item(mmBearbeiten, "  Eigenschaften...");
  mmOptionen = tun(mmBearbeiten, "  Optionen...", [this] { OptionenClick(-1); });
  mmBearbeiten->addSeparator();
  mmAuslagern = methode(mmBearbeiten, "  Auslagern", &T::AuslagernClick);
  mmEinlagern = methode(mmBearbeiten, "  Einlagern", &T::EinlagernClick);
  MainMenu->addMenu(mmBearbeiten);

  QMenu *anordnen = menu(MainMenu, "  Anordnen  ", K::Editor);
  mmPosition = methode(anordnen, "  Position...", &T::PositionClick);
  mmGroesse = methode(anordnen,
                      "  Gr\xF6\xDF"
                      "e...",
                      &T::GroesseClick);
  mmDrehen = methode(anordnen, "  Drehen", &T::DrehenClick);
  mmHorizontalspiegeln = tun(anordnen, "  Horizontal spiegeln", [this] { SpiegelnClick(true); });
  mmVertikalspiegeln = tun(anordnen, "  Vertikal spiegeln", [this] { SpiegelnClick(false); });
  anordnen->addSeparator();
  mmNachvorne = methode(anordnen, "  Nach vorne", &T::NachVorneClick);
  mmNachhinten = methode(anordnen, "  Nach hinten", &T::NachHintenClick);
  mmEinsnachvorne = methode(anordnen, "  Eins nach vorne", &T::EinsNachVorneClick);
  mmEinsnachhinten = methode(anordnen, "  Eins nach hinten", &T::EinsNachHintenClick);
  MainMenu->addMenu(anordnen);

  QMenu *textMenu = menu(MainMenu, "  Text  ", K::Editor);
  mmTextformatieren = methode(textMenu, "  Text formatieren...", &T::TextFormatierenClick);
  // Keeps the action that stands for the whole menu in the bar, so that the menu can be enabled or
  // disabled as one.
  mmText = textMenu->menuAction();
  MainMenu->addMenu(textMenu);

  mmAnsicht = menu(MainMenu, "  Ansicht  ", K::Editor);
  mmEigenschaftsleiste = methode(mmAnsicht, "  Eigenschaftsleiste", &T::ToggleEigenschaftsleiste);
  mmLineale = methode(mmAnsicht, "  Lineale", &T::ToggleLineale);
  mmFadenkreuz = methode(mmAnsicht, "  Fadenkreuz", &T::ToggleFadenkreuz);
  mmGitter = methode(mmAnsicht, "  Gitter", &T::ToggleGitter);
  mmDruckrand = methode(mmAnsicht, "  Druckrand", &T::ToggleDruckrand);
  mmStatuszeile = methode(mmAnsicht, "  Statuszeile", &T::ToggleStatuszeile);
  // A checkable action flips its own check mark before it emits triggered, and the handlers are
  // not told the new state. A toggle that is called from elsewhere, such as for a new guide line,
  // does not pass through the action and flips no mark by itself.
  for (QAction *a :
       {mmEigenschaftsleiste, mmLineale, mmFadenkreuz, mmGitter, mmDruckrand, mmStatuszeile})
    a->setCheckable(true);
  mmHilfslinien = menu(mmAnsicht, "  Hilfslinien", K::Editor);
  mmHilfslinienAnzeigen = methode(mmHilfslinien, "  Anzeigen", &T::ToggleHilfslinien);
  mmHilfslinienAnzeigen->setCheckable(true);
  mmErstellen = menu(mmHilfslinien, "  Erstellen", K::Editor);
  // A new guide line shows the guide lines first.
  const auto neueHilfslinie = [this](bool horizontal) {
    // The method only toggles, so it is called just when the guide lines are hidden; otherwise it
    // would hide them at the moment a new one is made.
    if (!Blatt->HilfsLinienSichtbar)
      ToggleHilfslinien();
    editorErweiterungen().NeueHilfslinie(Blatt, horizontal);
  };
  // The inner lambda is copied into the handler, since the local one is gone by the time of the
  // click.
  mmHorizontal = tun(mmErstellen, "  Horizontal", [neueHilfslinie] { neueHilfslinie(true); });
  mmVertikal = tun(mmErstellen, "  Vertikal", [neueHilfslinie] { neueHilfslinie(false); });
  mmHilfslinien->addMenu(mmErstellen);
  mmAnsicht->addMenu(mmHilfslinien);
  mmAnsicht->addSeparator();
  mmZoomPlus = befehl(mmAnsicht, "  Zoom +", bfZoomPlus);
  mmZoomMinus = befehl(mmAnsicht, "  Zoom -", bfZoomMinus);
  mmZoomSeite = befehl(mmAnsicht, "  Zoom gesamte Seite", bfZoomSeite);
  mmZoom100 = befehl(mmAnsicht, "  Zoom 1:1", bfZoom100);
  MainMenu->addMenu(mmAnsicht);

  mmWerkzeuge = menu(MainMenu, "  Werkzeuge  ", K::Editor);
  // The returned action is not kept where no member needs it; the menu owns it.
  befehl(mmWerkzeuge, "W\xE4hlen", bfWaehlen);
  QMenu *texte = menu(mmWerkzeuge, "Text", K::Editor);
  befehl(texte, "  normaler Text", bfText);
  befehl(texte, "  Text am Kreis", bfKreisText);
  befehl(texte, "  Eingabe beim Druck", bfEingabeText);
  befehl(texte, "  mehrzeiliger Text", bfTextfeld);
  mmWerkzeuge->addMenu(texte);
  QMenu *formen = menu(mmWerkzeuge, "Formen", K::Editor);
  befehl(formen, "  Linie", bfLinie);
  befehl(formen, "  Rechteck", bfRechteck);
  befehl(formen, "  Kreis", bfKreis);
  befehl(formen, "  Spule", bfSpule);
  befehl(formen, "  Polylinie", bfPolylinie);
  befehl(formen, "  Polygon", bfPolygon);
  mmWerkzeuge->addMenu(formen);
  befehl(mmWerkzeuge, "Symbole", bfSymbol);
  befehl(mmWerkzeuge, "Bilder", bfBild);
  befehl(mmWerkzeuge, "Platzhalter", bfPlatzhalter);
  MainMenu->addMenu(mmWerkzeuge);

  mmExtras = menu(MainMenu, "  Extras  ", K::Editor);
  // The hook is looked up inside the lambda, on each click, so one that is set after the menu was
  // built still takes effect.
  mmExtrasOptionen = tun(mmExtras, "  Optionen...", [] {
    platform::Dienst(editorErweiterungen().ShowGitterOptionen,
                     "EditorErweiterungen.ShowGitterOptionen");
  });
  mmLogbuchZuordnen = tun(mmExtras, "  anderes Logbuch zuordnen", [] {
    controls::ShowHinweis(
        "Quivel", "Logbuch zuordnen",
        "Um dem Label ein anderes Logbuch zuzuordnen, rufen Sie im Hauptprogramm den "
        "Men\xFCpunkt <Label - Labelliste> auf, klicken auf das Label, dann auf <\xC4ndern> und "
        "dann auf <Logbuch zuordnen>.");
  });
  mmSymbolAufloesen = methode(mmExtras, "  Symbol aufl\xF6sen", &T::SymbolAufloesenClick);
  mmVorlageeinfuegen = tun(mmExtras, "  Vorlage einf\xFCgen", [this] { InsertVorlage(this); });
  MainMenu->addMenu(mmExtras);

  mmHilfe = menu(MainMenu, "  Hilfe", K::Editor);
  // A help item opens the help page of its context.
  const auto hilfe = [&tun](QMenu *m, const char *caption, int context) {
    // The context is captured by value because the parameter no longer exists when the item is
    // clicked.
    return tun(m, caption, [context] {
      platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", context);
    });
  };
  mmHilfeMaskeneditor = hilfe(mmHilfe, "  Maskeneditor", HilfeMaskeneditor);
  mmInhalt = hilfe(mmHilfe, "  Inhalt", HilfeInhaltSeite);
  mmEinfuehrung = hilfe(mmHilfe, "  Einf\xFChrung", 300000001);
  mmHilfe->addSeparator();
  mmHotline = hilfe(mmHilfe, "  Hotline, Bestellungen ...", 300000003);
  mmInternet = hilfe(mmHilfe, "  Internet- Service ...", 300000006);
  mmEtikettenService = hilfe(mmHilfe, "  Etiketten- Service ...", 300000008);
  mmHilfe->addSeparator();
  mmInfo = tun(mmHilfe, "  Info ...",
               [] { platform::Dienst(editorHooks().ShowInfo, "EditorHooks.ShowInfo"); });
  MainMenu->addMenu(mmHilfe);

  // The popups of the sheet and the elements.
  PopupBlatt = menu(this, "", K::Popup);
  PopupBlatt->setObjectName(QStringLiteral("BlattPopup"));
  methode(PopupBlatt, "Einf\xFCgen", &T::EinfuegenClick);
  QMenu *zoom = menu(PopupBlatt, "Zoom", K::Popup);
  befehl(zoom, "Zoom +", bfZoomPlus);
  befehl(zoom, "Zoom -", bfZoomMinus);
  befehl(zoom, "1 : 1", bfZoom100);
  befehl(zoom, "Bildschirm", bfZoomSeite);
  PopupBlatt->addMenu(zoom);
  // The sheet popup's "Eigenschaften" shows the extended page.
  methode(PopupBlatt, "Eigenschaften", &T::EigenschaftenClick);
  QMenu *text = menu(PopupBlatt, "Text", K::Popup);
  befehl(text, "einfach", bfText);
  befehl(text, "am Kreis", bfKreisText);
  PopupBlatt->addMenu(text);
  QMenu *form = menu(PopupBlatt, "Form erstellen", K::Popup);
  befehl(form, "Linie", bfLinie);
  befehl(form, "Rechteck", bfRechteck);
  befehl(form, "Ellipse", bfKreis);
  befehl(form, "Polylinie", bfPolylinie);
  befehl(form, "Spule", bfSpule);
  PopupBlatt->addMenu(form);
  befehl(PopupBlatt, "Bild einf\xFCgen", bfBild);
  befehl(PopupBlatt, "Symbol einf\xFCgen", bfSymbol);

  // The text commands stand here, in the submenu under Werkzeuge and, with numbers of their own,
  // in the flyout of buildFlyouts. A new kind of text has to be entered in each place where it
  // should be offered.
  PopupText = menu(this, "", K::Popup);
  befehl(PopupText, "  normaler Text", bfText);
  befehl(PopupText, "  Textfeld", bfTextfeld);
  befehl(PopupText, "  Text am Kreis", bfKreisText);
  befehl(PopupText, "  Eingabe beim Druck", bfEingabeText);
  PopupFormen = menu(this, "", K::Popup);
  befehl(PopupFormen, "  Linie", bfLinie);
  befehl(PopupFormen, "  Polylinie", bfPolylinie);
  befehl(PopupFormen, "  Rechteck", bfRechteck);
  befehl(PopupFormen, "  Kreis", bfKreis);
  befehl(PopupFormen, "  Polygon", bfPolygon);
  befehl(PopupFormen, "  Spule", bfSpule);
  PopupZoom = menu(this, "", K::Popup);
  befehl(PopupZoom, "  Zoom +", bfZoomPlus);
  befehl(PopupZoom, "  Zoom -", bfZoomMinus);
  befehl(PopupZoom, "  Zoom gesamte Seite", bfZoomSeite);
  befehl(PopupZoom, "  Zoom 1:1", bfZoom100);
}

// Needs panellinks and panellinksschalter, and changes the width of both; the caller then fits the
// logo panel to the result.
void TMaskenEditorqv4::buildToolPalette() {
  MaskenTools = new QWidget(panellinks);
  MaskenTools->setObjectName(QStringLiteral("MaskenTools"));
  // Ten tools of 61 pixels each: a further entry in the table needs a larger factor here, or its
  // button is cut off. The 7 pixels on either side of the 57 make up the panel's 71.
  MaskenTools->setGeometry(7, 4, 57, 10 * 61);
  // The slot points to the editor's member that receives the button, so that one loop can build
  // them all. A tag of 0 marks a button without a command number.
  struct Tool {
    QToolButton **slot;
    const char *name, *caption, *hint;
    int tag;
  };
  // The order of the rows is the order on the screen. The tags 610, 620 and 670 of the three
  // buttons that offer a choice return in buildFlyouts with 222 in front, as in 222610.
  const Tool tools[] = {
      {&WahlToolb, "WahlToolb", "W\xE4hlen", "Objektauswahl-Werkzeug", bfWaehlen},
      {&texttoolb, "texttoolb", "Text", "verschiedene Textarten ausw\xE4hlen", 610},
      {&formtoolb, "formtoolb", "Formen", "verschiedene Formen ausw\xE4hlen", 620},
      {&symboltoolb, "symboltoolb", "Symbole", "Symbole ausw\xE4hlen und plazieren", bfSymbol},
      {&bildtoolb, "bildtoolb", "Bilder", "Bilder ausw\xE4hlen und plazieren", bfBild},
      {&PlatzhToolB, "PlatzhToolB", "Platzhalter", "Platzhalter ausw\xE4hlen und plazieren",
       bfPlatzhalter},
      {&zoomtoolb, "zoomtoolb", "Zoom",
       "Vergr\xF6\xDF"
       "ern oder verkleinern",
       670},
      {&tbDruck, "tbDruck", "Testdruck", "Probeausdruck", bfTestdruck},
      {&TBSpeichern, "TBSpeichern", "Speichern", "Speichern", 0},
      {&btnende, "btnende",
       "Schlie\xDF"
       "en",
       "", 0},
  };
  int y = 0;
  QFont toolFont = MaskenTools->font();
  toolFont.setPointSizeF(7.5);
  // The palette widens where a larger desktop font makes a caption wider than its button.
  int breite = 57;
  // All captions are measured before the first button is made, since every button gets the width
  // of the widest. The measure is taken in the small font that the buttons will have, not in that
  // of the palette.
  for (const Tool &t : tools)
    breite = std::max(breite, QFontMetrics(toolFont).horizontalAdvance(q(t.caption)) + 3);
  // The 14 are the two side margins of 7. A widest caption of 60 pixels gives buttons of 63 and a
  // panel of 77.
  panellinks->setFixedWidth(breite + 14);
  panellinksschalter->resize(panellinks->width(), panellinksschalter->height());
  MaskenTools->resize(breite, MaskenTools->height());
  for (const Tool &t : tools) {
    auto *b = new QToolButton(MaskenTools);
    b->setFont(toolFont);
    b->setObjectName(QString::fromLatin1(t.name));
    b->setText(q(t.caption));
    if (*t.hint)
      b->setToolTip(q(t.hint));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(50, 40));
    b->setGeometry(0, y, breite, 61);
    // Without a tag the property is not set at all, so reading it gives an invalid variant and not
    // a stored 0.
    if (t.tag != 0)
      b->setProperty("Tag", t.tag);
    *t.slot = b;
    y += 61;
  }
}

// Builds the three pages and their controls. PageControl1 gets PanelUnten as parent here but
// enters its layout only in buildControls, after the height of the tabs is known.
void TMaskenEditorqv4::buildPropertyBar() {
  PageControl1 = new QTabWidget(PanelUnten);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  QFont tabFont(platform::substituteFace(QStringLiteral("Arial")));
  tabFont.setBold(true);
  // The bold font goes to the tab bar alone; set on the tab widget, it would be inherited by the
  // controls on the pages.
  PageControl1->tabBar()->setFont(tabFont);

  // ---- "Position, Farbe, Schrift  " ---------------------------------------------------------
  Taballgemein = new QWidget;
  Taballgemein->setObjectName(QStringLiteral("Taballgemein"));
  auto *allgemein = new QHBoxLayout(Taballgemein);
  allgemein->setContentsMargins(0, 0, 0, 0);
  Eigenschaftsleiste = panel(Taballgemein, "Eigenschaftsleiste");
  allgemein->addWidget(Eigenschaftsleiste);
  // Every group begins at y = 2 and is 92 high, so it ends at 94 and fits the 99 pixels kept under
  // the tabs.
  const auto group = [](QWidget *parent, const char *title, int x, int w) {
    auto *g = new QGroupBox(q(title), parent);
    g->setGeometry(x, 2, w, 92);
    return g;
  };
  QGroupBox *pos = group(Eigenschaftsleiste,
                         "Position und Gr\xF6\xDF"
                         "e",
                         4, 300);
  using controls::dtExtended;
  TLabel *lLinks = label(pos, "links:", 6, 20);
  eLinks = edit(pos, "eLinks", dtExtended, "####.#", 7, "linke obere Objektecke", 46, 18, 50);
  TLabel *lOben = label(pos, "oben:", 6, 44);
  eOben = edit(pos, "eOben", dtExtended, "####.#", 7, "linke obere Objektecke", 46, 42, 50);
  TLabel *lBreite = label(pos, "Breite:", 104, 20);
  ebreite = edit(pos, "ebreite", dtExtended, "####.#", 7, "Objektbreite", 146, 18, 50);
  TLabel *lHoehe = label(pos, "H\xF6he:", 104, 44);
  eHoehe = edit(pos, "eHoehe", dtExtended, "####.#", 7, "Objekth\xF6he", 146, 42, 50);
  eBreiteProz =
      edit(pos, "eBreiteProz", dtExtended, "#####.#", 7, "Skalierungsfaktor Breite", 204, 18, 50);
  eHoeheProz =
      edit(pos, "eHoeheProz", dtExtended, "#####.#", 7, "Skalierungsfaktor H\xF6he", 204, 42, 50);
  TLabel *prozentBreite = label(pos, "%", 258, 20);
  TLabel *prozentHoehe = label(pos, "%", 258, 44);
  // The lock joins the two percentages.
  btnschlosszu = speedButton(pos, "btnschlosszu", "", 272, 16, 22, 48);
  btnschlossauf = speedButton(pos, "btnschlossauf", "", 272, 16, 22, 48);
  btnschlosszu->setIcon(SchlossSymbol(true));
  btnschlossauf->setIcon(SchlossSymbol(false));
  btnschlosszu->setIconSize(QSize(16, 48));
  btnschlossauf->setIconSize(QSize(16, 48));
  btnschlossauf->hide();
  // Each inner list is a column whose controls stand one above the other, listed from left to
  // right. The hidden open lock is listed as well, so that it moves along with the shut one.
  controls::Spalten({{lLinks, lOben},
                     {eLinks, eOben},
                     {lBreite, lHoehe},
                     {ebreite, eHoehe},
                     {eBreiteProz, eHoeheProz},
                     {prozentBreite, prozentHoehe},
                     {btnschlosszu, btnschlossauf}},
                    2);

  QGroupBox *linien = group(Eigenschaftsleiste, "Linien und Farben", 308, 250);
  TLabel *lLinie = label(linien, "Linie:", 6, 20);
  eLinie = edit(linien, "eLinie", dtExtended, "###.#", 6, "Stiftst\xE4rke", 50, 18, 44);
  panelFarbeUmriss = panel(linien, "panelFarbeUmriss", platform::clBlack);
  panelFarbeUmriss->setGeometry(100, 18, 40, 21);
  panelFarbeUmriss->setToolTip(q("Stiftfarbe"));
  btnFarbeUmriss = speedButton(linien, "btnFarbeUmriss", "Stiftfarbe", 142, 18, 22, 21);
  // The member is declared with a more general type than QToolButton, and setText needs the cast;
  // it holds because speedButton made the object.
  static_cast<QToolButton *>(btnFarbeUmriss)->setText(QStringLiteral("..."));
  TLabel *lFuellfarbe = label(linien, "F\xFCllfarbe:", 6, 44);
  PanelFarbeVoll = panel(linien, "PanelFarbeVoll", platform::clWhite);
  PanelFarbeVoll->setGeometry(70, 42, 70, 21);
  PanelFarbeVoll->setToolTip(q("Farbe der F\xFCllung"));
  // Covers the whole colour panel, 70 by 21 pixels, so a change to the panel's size must be made
  // here too.
  gradient = new platform::TSRGradient(PanelFarbeVoll);
  gradient->setGeometry(0, 0, 70, 21);
  btnFarbeVoll = speedButton(linien, "btnFarbeVoll", "Farbe der F\xFCllung", 142, 42, 22, 21);
  static_cast<QToolButton *>(btnFarbeVoll)->setText(QStringLiteral("..."));
  eStyle = new QComboBox(linien);
  eStyle->setObjectName(QStringLiteral("eStyle"));
  eStyle->setToolTip(q("Stifteigenschaften"));
  for (const char *s : {"durchgezogen", "Strichlinie", "Punktlinie", "Strich-Punkt", "Keine Linie"})
    eStyle->addItem(q(s));
  // As wide as its longest entry needs in a larger desktop font.
  eStyle->setGeometry(6, 66, std::max(134, eStyle->sizeHint().width()), 21);
  checkTransparent = new QCheckBox(q("Transparent"), linien);
  checkTransparent->setObjectName(QStringLiteral("checkTransparent"));
  checkTransparent->setToolTip(q("Objekt transparent auf Hintergrund"));
  checkTransparent->setChecked(true);
  checkTransparent->setGeometry(146, 66, std::max(100, checkTransparent->sizeHint().width()), 21);
  // Each row clear of its caption, the two colour buttons one above the other.
  controls::Auseinander({lLinie, eLinie, panelFarbeUmriss, btnFarbeUmriss}, 2);
  controls::Auseinander({lFuellfarbe, PanelFarbeVoll, btnFarbeVoll}, 2);
  // The two rows above may have pushed their buttons to different places, so the buttons are lined
  // up only after both rows are spaced.
  controls::Spalten({{btnFarbeUmriss, btnFarbeVoll}});
  controls::Auseinander({eStyle, checkTransparent});

  QGroupBox *schrift = group(Eigenschaftsleiste, "Schrift", 562, 220);
  eSchriftbox = new QComboBox(schrift);
  eSchriftbox->setObjectName(QStringLiteral("eSchriftbox"));
  eSchriftbox->setGeometry(6, 18, 206, 21);
  lSGroesse = label(schrift,
                    "Schriftgr\xF6\xDF"
                    "e:",
                    6, 44, "lSGroesse");
  eSGroesse = edit(schrift, "eSGroesse", dtExtended, "###.#", 5, "", 90, 42, 44);
  controls::Auseinander({lSGroesse, eSGroesse}, 2);
  // Hidden only after the row was spaced, so label and field are already in the right places when
  // they are shown.
  lSGroesse->hide();
  eSGroesse->hide();
  eSchrifttyp = new QComboBox(schrift);
  eSchrifttyp->setObjectName(QStringLiteral("eSchrifttyp"));
  for (const char *s : {"Standard", "Fett", "Kursiv", "Fett-Kursiv"})
    eSchrifttyp->addItem(q(s));
  eSchrifttyp->setGeometry(6, 66, 130, 21);
  // The order is from the inside out: first the controls within a group, then the group's width,
  // then the distance between groups. If the lock moves from 272 to 284, the first group becomes
  // 284 + 22 + 6 = 312 wide, and the next one has to start at 4 + 312 + 4 = 320 instead of 308.
  for (QGroupBox *g : {pos, linien, schrift})
    Umfassen(g);
  controls::Auseinander({pos, linien, schrift}, 4);
  // The page was made without a parent; addTab hands it to the tab widget, which from then on owns
  // it.
  PageControl1->addTab(Taballgemein, q("Position, Farbe, Schrift  "));

  // ---- "  erweiterte Eigenschaften  " --------------------------------------------------------
  taberweitert = new QWidget;
  taberweitert->setObjectName(QStringLiteral("taberweitert"));
  auto *erweitert = new QHBoxLayout(taberweitert);
  erweitert->setContentsMargins(0, 0, 0, 0);
  Panel22 = panel(taberweitert, "Panel22");
  erweitert->addWidget(Panel22);
  QGroupBox *mitte = group(Panel22, "Mittelpunkt und Winkel", 4, 156);
  TLabel *lMPx = label(mitte, "Mitte x:", 6, 20);
  eMPx = edit(mitte, "eMPx", dtExtended, "####.#", 6, "Mitte x", 60, 18, 50);
  TLabel *lMPy = label(mitte, "Mitte y:", 6, 44);
  eMPy = edit(mitte, "eMPy", dtExtended, "####.#", 6, "Mitte y", 60, 42, 50);
  TLabel *lWinkel = label(mitte, "Winkel:", 6, 68);
  ewinkel = edit(mitte, "ewinkel", dtExtended, "####.##", 6, "Drehwinkel", 60, 66, 50);
  btnWinkel = speedButton(mitte, "btnWinkel", "", 120, 64, 26, 24);
  controls::Spalten({{lMPx, lMPy, lWinkel}, {eMPx, eMPy, ewinkel}, {btnWinkel}}, 2);
  Umfassen(mitte);
  // The kinds' captions beside eSpezial1 to eSpezial3 run up to "Rundungsradius (mm):", the
  // placeholder's groups need their titles' width: each control starts after the longest text
  // it stands beside.
  QGroupBox *weitere = group(Panel22, "weitere", 164, 512);
  checkSpezial = new QCheckBox(weitere);
  checkSpezial->setObjectName(QStringLiteral("checkSpezial"));
  checkSpezial->setGeometry(6, 18, 160, 20);
  CheckSpezial2 = new QCheckBox(weitere);
  CheckSpezial2->setObjectName(QStringLiteral("CheckSpezial2"));
  CheckSpezial2->setGeometry(6, 40, 160, 20);
  // Hidden and disabled until the chosen element has a use for them; bringing one back takes both
  // calls.
  for (QCheckBox *c : {checkSpezial, CheckSpezial2}) {
    c->hide();
    c->setEnabled(false);
  }
  lSpezial1 = label(weitere, "", 170, 20, "lSpezial1");
  eSpezial1 = edit(weitere, "eSpezial1", dtExtended, kSpezialMaske, 6, "", 312, 18, 50);
  lSpezial2 = label(weitere, "", 170, 44, "lSpezial2");
  eSpezial2 = edit(weitere, "eSpezial2", dtExtended, kSpezialMaske, 8, "", 312, 42, 50);
  lSpezial3 = label(weitere, "", 170, 68, "lSpezial3");
  eSpezial3 = edit(weitere, "eSpezial3", dtExtended, kSpezialMaske, 8, "", 312, 66, 50);
  lFormat = label(weitere, "Format", 370, 20, "lFormat");
  eFormat = edit(weitere, "eFormat", controls::dtString, "", 255, "", 420, 18, 86);
  lDSNummer = label(weitere, "lfd. Datensatz-Nr.", 370, 44, "lDSNummer");
  eDSNummer = edit(weitere, "eDSNummer", controls::dtInteger, "##", 1, "", 482, 42, 24);
  lFeldindex = label(weitere, "", 370, 68, "lFeldindex");
  // Needs all controls of the group, since it moves them and reads their widths. The distance to
  // the neighbour and the place of the alignment groups depend on the resulting width, so both are
  // settled after it.
  WeitereEinpassen(weitere);
  controls::Auseinander({mitte, weitere}, 4);
  // The two alignment groups stand one above the other beside "weitere", each with its radio
  // buttons in one row: side by side, their full titles would not fit the bar at the editor's
  // default width.
  const auto radios = [weitere](QWidget *parent, const char *name, const char *title,
                                std::initializer_list<const char *> items, int chosen, int y) {
    // The buttons are children of their own group box, which is what makes them exclude each other
    // within the group and leaves the other group alone.
    auto *g = new QGroupBox(q(title), parent);
    g->setObjectName(QString::fromLatin1(name));
    int x = 6, i = 0;
    for (const char *s : items) {
      auto *r = new QRadioButton(q(s), g);
      const int w = r->sizeHint().width();
      r->setGeometry(x, 19, w, 20);
      // The counter is compared before it is raised, so chosen counts from 0: the horizontal group
      // starts with links, the vertical one with zentriert.
      r->setChecked(i++ == chosen);
      x += w + 8;
    }
    // The box must hold both its row of buttons and its title, and the wider of the two decides.
    // After the loop x already includes 8 pixels behind the last button, which serve as the right
    // margin.
    const int titel = g->fontMetrics().horizontalAdvance(g->title()) + 24;
    g->setGeometry(std::max(kAusrichtungX, weitere->geometry().right() + 5), y, std::max(x, titel),
                   45);
    return g;
  };
  eHoriz =
      radios(Panel22, "eHoriz", "horizontale Ausrichtung", {"links", "zentriert", "rechts"}, 0, 2);
  eVertikal =
      radios(Panel22, "eVertikal", "vertikale Ausrichtung", {"oben", "zentriert", "unten"}, 1, 49);
  // In the place of the two radio groups: a multiple selection has no text alignment.
  eausrichtung = new QGroupBox(q("Ausrichten"), Panel22);
  eausrichtung->setObjectName(QStringLiteral("eausrichtung"));
  // Takes its x from the finished radio group, which may have moved right of kAusrichtungX, so
  // that the exchange of the two does not shift the page.
  eausrichtung->setGeometry(eHoriz->x(), 12, 194, 78);
  {
    struct Knopf {
      QToolButton **slot;
      const char *name, *hint;
    };
    // The position in this table becomes the tag, 1 to 6, and the tag decides both the place and
    // the symbol. Changing the order would give a button the picture of another.
    const Knopf knoepfe[] = {
        {&eausrichtunglinks, "eausrichtunglinks", "linksb\xFCndig ausrichten"},
        {&eausrichtungcenter, "eausrichtungcenter", "horizontal zentrieren"},
        {&eausrichtungrechts, "eausrichtungrechts", "rechtsb\xFCndig ausrichten"},
        {&eausrichtungoben, "eausrichtungoben", "oben ausrichten"},
        {&eausrichtungmiddle, "eausrichtungmiddle", "vertikal zentrieren"},
        {&eausrichtungunten, "eausrichtungunten", "unten ausrichten"},
    };
    int tag = 1;
    for (const Knopf &k : knoepfe) {
      // Three buttons to a row, 30 pixels apart, the rows 28 apart. Tag 5 gives x = 8 + 1 * 30 =
      // 38 and y = 18 + 1 * 28 = 46.
      QToolButton *b = speedButton(eausrichtung, k.name, k.hint, 8 + (tag - 1) % 3 * 30,
                                   18 + (tag - 1) / 3 * 28, 28, 26);
      b->setProperty("Tag", tag);
      b->setIcon(AusrichtungsSymbol(tag));
      *k.slot = b;
      ++tag;
    }
  }
  eausrichtung->hide();
  PageControl1->addTab(taberweitert, q("  erweiterte Eigenschaften  "));

  // ---- "  Optionen  " -------------------------------------------------------------------------
  tabOptionen = new QWidget;
  tabOptionen->setObjectName(QStringLiteral("TabOptionen"));
  label(tabOptionen,
        "Objekte, die links einen Kreis in dieser Farbe besitzen, enthalten eine der folgenden "
        "Optionen:",
        24, 6);
  // The sample for the sentence beside it, which speaks only of "this colour"; brush and pen must
  // have the same colour as the circles it describes.
  auto *kreis = new platform::TShape(tabOptionen);
  kreis->setShape(platform::stCircle);
  kreis->Brush.setColor(platform::clFuchsia);
  kreis->Pen.setColor(platform::clFuchsia);
  kreis->setGeometry(8, 6, 12, 12);
  // Button and label are passed as references to the editor's members and filled here. The label
  // stays empty for now and stands 8 pixels right of the button, 8 + 170 + 8 = 186, and 3 lower so
  // that the texts are level.
  const auto option = [this](controls::TqxBitBtn *&btn, TLabel *&lbl, const char *name,
                             const char *caption, const char *lname, int y) {
    btn = new controls::TqxBitBtn(tabOptionen);
    btn->setObjectName(QString::fromLatin1(name));
    btn->setText(q(caption));
    btn->setGeometry(8, y, 170, 22);
    lbl = label(tabOptionen, "", 186, y + 3, lname);
  };
  // Three rows of 24 pixels fit the page under the tabs: the last button is not cut.
  option(btnoptionennur, loptionennur, "btnoptionennur", "nur drucken, wenn ...", "loptionennur",
         24);
  option(btnoptionennicht, loptionennicht, "btnoptionennicht", "nicht drucken, wenn ...",
         "loptionennicht", 48);
  option(btnoptionenoptional, loptionenoptional, "btnoptionenoptional", "optionaler Text",
         "loptionenoptional", 72);
  PageControl1->addTab(tabOptionen, q("  Optionen  "));
}

// Works through the columns from left to right, each start following from the column before. Every
// step takes the larger of the laid-out place and the needed one, so nothing moves left. The texts
// listed here are only measured: a longer caption used for an element must be added to the list,
// or it may run into the next column.
void TMaskenEditorqv4::WeitereEinpassen(QGroupBox *weitere) {
  // The kinds put their switches and captions here while one of their elements is chosen:
  // each column starts after the widest of them in the bar's face.
  int schalter = checkSpezial->width();
  for (const char *c : {"Linienbegrenzer", "Null durchstreichen", "Polygon", "Zeichen aufrecht",
                        "andere Richtung", "mit Text ausf\xFCllen"}) {
    // The texts are put into the real check box because its size hint includes the box and the
    // gap, which the width of the text alone would miss. The box is emptied again after the loop.
    checkSpezial->setText(q(c));
    schalter = std::max(schalter, checkSpezial->sizeHint().width());
  }
  checkSpezial->setText(QString());
  for (QCheckBox *c : {checkSpezial, CheckSpezial2})
    c->resize(schalter, c->height());
  // With the designed width this is 6 + 160 + 4 = 170, the place the labels already have; switches
  // of 180 pixels move them to 190.
  const int spezialX = std::max(lSpezial1->x(), checkSpezial->x() + schalter + 4);
  // The fields stay at 312 as long as the widest caption has at most 312 - 170 - 3 = 139 pixels;
  // beyond that they move right by the excess.
  const int feldX = std::max(
      eSpezial1->x(), spezialX + 3 +
                          Breiteste(lSpezial1, {"Rundungsradius (mm):", "Zeichenabstand (mm)",
                                                "Zeichenabstand in \xB0", "Zeilenabstand (mm)",
                                                "Horiz.Winkel:", "Vert.Winkel:", "Bogenwinkel 1",
                                                "Bogenwinkel 2", "Kreisanzahl", "Windungen:"}));
  // Again the designed place when nothing has grown: 312 + 50 + 8 = 370.
  const int formatX = std::max(lFormat->x(), feldX + eSpezial1->width() + 8);
  for (TLabel *l : {lSpezial1, lSpezial2, lSpezial3})
    l->move(spezialX, l->y());
  for (controls::TqxEdit *e : {eSpezial1, eSpezial2, eSpezial3})
    e->move(feldX, e->y());
  for (TLabel *l : {lFormat, lDSNummer, lFeldindex})
    l->move(formatX, l->y());
  // The format field and the record number end at one right edge.
  const int formatFeld = std::max(eFormat->x(), lFormat->x() + lFormat->width() + 3);
  const int nummerFeld = std::max(eDSNummer->x(), lDSNummer->x() + lDSNummer->width() + 3);
  // As laid out, both fields end at 506, as 420 + 86 and 482 + 24. If the record number has to
  // move to 500, the common edge is 524: the format field is stretched from 86 to 104 pixels,
  // while the number keeps its width and is set against the edge.
  const int rechts = std::max(formatFeld + eFormat->width(), nummerFeld + eDSNummer->width());
  eFormat->setGeometry(formatFeld, eFormat->y(), rechts - formatFeld, eFormat->height());
  eDSNummer->move(rechts - eDSNummer->width(), eDSNummer->y());
  // Last, because it measures where the moved controls now end.
  Umfassen(weitere);
}

// Makes the three flyouts as hidden children of the form. A flyout is a panel of rows, and each
// row is a panel with the command number in its Tag property; nothing is connected here.
void TMaskenEditorqv4::buildFlyouts() {
  struct Row {
    int tag;
    const char *caption;
  };
  const auto flyout = [this](const char *name, int tag, std::initializer_list<Row> rows) {
    TPanel *p = panel(this, name, platform::clBtnFace);
    p->setProperty("Tag", tag);
    p->setBevelOuter(TPanel::bvLowered);
    int y = 1;
    bool first = true;
    // As wide as its longest caption needs in a larger desktop font.
    int breite = 178;
    // The rows are collected because the common width is known only after the last caption was
    // measured; they are brought to it in a second pass.
    std::vector<TPanel *> zeilen;
    for (const Row &r : rows) {
      // The first row is white and the others have the panel's colour, so a flyout opens with its
      // first entry marked.
      TPanel *row = panel(p, "", first ? platform::clWhite : platform::clBtnFace);
      row->setProperty("Tag", r.tag);
      row->setGeometry(1, y, 178, 25);
      const TLabel *l = label(row, r.caption, 30, 5);
      // A caption that begins at 30 and is 150 pixels wide makes the rows 30 + 150 + 8 = 188 wide.
      breite = std::max(breite, l->x() + l->width() + 8);
      zeilen.push_back(row);
      y += 25;
      first = false;
    }
    for (TPanel *row : zeilen)
      row->resize(breite, row->height());
    // One pixel stays free around the rows for the lowered edge. With four rows y ends at 1 + 4 *
    // 25 = 101 and the height becomes 102.
    p->setGeometry(71, 100, breite + 2, y + 1);
    p->hide();
    return p;
  };
  // The tags do not follow the order on the screen: 614 stands second and 612 last. A row is known
  // by its tag, so rows can be moved without renumbering them.
  paneltextmenue = flyout("paneltextmenue", 222610,
                          {{611, "normaler Text"},
                           {614, "Textfeld"},
                           {613, "Text am Kreis"},
                           {612, "Eingabe beim Druck"}});
  // Offers more than the shape menus do: the rounded rectangle and the wave appear only here, and
  // circle and ellipse are separate entries.
  penelsymbolmenue = flyout("penelsymbolmenue", 222620,
                            {{621, "Linie"},
                             {623, "Polylinie"},
                             {622, "Rechteck"},
                             {626, "abgerundetes Rechteck"},
                             {624, "Kreis"},
                             {627, "Ellipse"},
                             {625, "Polygon"},
                             {628, "Welle"},
                             {630, "Spule"}});
  panelzoommenue =
      flyout("panelzoommenue", 222670,
             {{671, "Zoom +"}, {672, "Zoom -"}, {673, "Zoom gesamte Seite"}, {674, "Zoom 1:1"}});
}

} // namespace quivel::editor
