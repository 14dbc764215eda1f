/*
 * Provides the shared base of windows that show formats in a two-level tree, keep them in record
 * files and hand back a chosen one as a key. A window builds its controls with the Make methods,
 * then StarteFormatFenster settles the look, opens both files and has the tree filled. From then
 * on tree events reach the window through hooks, and bereit_ tells its change handler whether a
 * selection change counts. Storing and deleting refill the tree, so nodes are found again by name
 * and not by pointer. NimmFormat ends the run by building the key from currentMarke_ and
 * currentName_.
 */
#include "output/formatwin.h"

#include "controls/formbuilders.h"
#include "controls/glyphs.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "platform/gui/fonts.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "text/texthelpers.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace quivel::output {

namespace rs = quivel::recordstore;

// Captions in this code are UTF-8 literals because of umlauts as in "Löschen"; object names are
// plain ASCII and go through fromLatin1 instead.
QString FormatText(const char *utf8) {
  return QString::fromUtf8(utf8);
}

// Brand "Eigene" is followed by four blanks, so the name begins at offset 10. Searching, deleting
// and the window's result all use this layout, so a change of the widths has to match the key of
// the files.
std::string FormatSchluessel(const std::string &marke, const std::string &name) {
  return text::PadStr(marke, 10) + text::PadStr(name, 20);
}

std::string TrimBlanks(const std::string &s) {
  const std::size_t first = s.find_first_not_of(' ');
  // Text of blanks only has no first character, and substr would throw on npos. For "  ab " first
  // is 2 and the last non-blank is 3, which gives a length of 2.
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The edit is the parent, so the filter lives exactly as long as the field it watches and needs no
// owner of its own.
MaxTypedLength::MaxTypedLength(int maxLength, QLineEdit *edit)
    : QObject(edit), maxLength_(maxLength), edit_(edit) {
  edit->installEventFilter(this);
}

// Returning true swallows the key before the field sees it. Keys without printable text, such as
// Backspace or the arrows, pass on even when the field is full.
bool MaxTypedLength::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
      // The typed text replaces the selection, so selected characters do not count. With a limit
      // of 20, a full field with 3 characters selected comes to 20 - 3 + 1 = 18 and the key
      // passes; without a selection it comes to 21 and is swallowed.
      const qsizetype after = edit_->text().size() - edit_->selectedText().size() + typed.size();
      if (after > maxLength_)
        return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- TFormatTree ----------------------------------------------------------------------------

TFormatTree::TFormatTree(QWidget *parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(true);
  // OnChange is looked up at each signal, so the hook may be set, replaced or cleared after
  // construction. The signal also comes from selections made by code, not just from the user.
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (OnChange)
      OnChange(Selected());
  });
}

QTreeWidgetItem *TFormatTree::Selected() const {
  const QList<QTreeWidgetItem *> items = selectedItems();
  return items.isEmpty() ? nullptr : items.first();
}

// Clearing the selection leaves Qt's current item as it was, which is why Selected() asks for the
// selected items and not for the current one. Scrolling to a node also opens its closed parent.
void TFormatTree::Select(QTreeWidgetItem *node) {
  if (node == nullptr) {
    clearSelection();
    return;
  }
  setCurrentItem(node);
  node->setSelected(true);
  scrollToItem(node);
}

std::string TFormatTree::NodeText(const QTreeWidgetItem *node) {
  return node ? platform::fromQString(node->text(0)) : std::string();
}

// Two levels are enough because FillTree builds brand nodes and their formats and nothing deeper.
// The pointers are valid only until the tree is cleared for the next filling.
std::vector<QTreeWidgetItem *> TFormatTree::AllNodes() const {
  std::vector<QTreeWidgetItem *> nodes;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem *root = topLevelItem(i);
    nodes.push_back(root);
    for (int j = 0; j < root->childCount(); ++j)
      nodes.push_back(root->child(j));
  }
  return nodes;
}

QTreeWidgetItem *TFormatTree::RootNode(const std::string &text) const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (NodeText(topLevelItem(i)) == text)
      return topLevelItem(i);
  return nullptr;
}

// The base class runs first, so the tree has finished its own handling when OnClick reads the
// selection. The position is not checked: a click on the empty area below the nodes fires too.
void TFormatTree::mouseReleaseEvent(QMouseEvent *event) {
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && OnClick)
    OnClick();
}

// Qt sends a release before and after the double click event, so a double click normally runs
// OnClick, OnDblClick and OnClick again.
void TFormatTree::mouseDoubleClickEvent(QMouseEvent *event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && OnDblClick)
    OnDblClick();
}

void TFormatTree::focusInEvent(QFocusEvent *event) {
  QTreeWidget::focusInEvent(event);
  if (OnEnter)
    OnEnter();
}

void TFormatTree::focusOutEvent(QFocusEvent *event) {
  QTreeWidget::focusOutEvent(event);
  if (OnExit)
    OnExit();
}

// ---- ButtonTwin -------------------------------------------------------------------------------

void ButtonTwin::setEnabled(bool on) const {
  // Both twins must exist here; neither pointer is checked, so the buttons have to be made before
  // their state is set.
  jq3->setEnabled(on);
  jq4->setEnabled(on);
}

// ---- TFormatWin -------------------------------------------------------------------------------

TFormatWin::TFormatWin(QWidget *parent, const FormatDateien *dateien)
    : platform::Form(parent), dateien_(dateien) {}

// Neighbouring records of one brand share a node, which relies on the key order keeping a brand
// together: brands A, A, B give two nodes with two children and one child. Each new item is
// inserted after the last one, so the tree keeps the order of the files.
void TFormatWin::FillTree(const logbook::DateiEintrag &standard,
                          const logbook::DateiEintrag &eigene, uint16_t keyNr,
                          const RecordText &text) {
  // Clearing and filling can change the selection, and BaumWechsel must ignore that. The flag is
  // not set again here, so the handler stays quiet until the caller sets it.
  bereit_ = false;
  tree_->clear();
  QTreeWidgetItem *brandNode = nullptr;
  std::string lastBrand;
  std::string marke;
  std::string name;
  if (standard.isOpen()) {
    for (standard.F->FirstRecord(keyNr); rs::IfdErrorClass == 0; standard.F->NextRecord(keyNr)) {
      text(standard.Buf, marke, name);
      if (marke.empty())
        break;
      if (brandNode == nullptr || marke != lastBrand) {
        brandNode = new QTreeWidgetItem(tree_, brandNode);
        brandNode->setText(0, platform::toQString(marke));
        lastBrand = marke;
      }
      // For a new brand node child(-1) is null, and Qt then inserts the item at the front.
      auto *child = new QTreeWidgetItem(brandNode, brandNode->child(brandNode->childCount() - 1));
      child->setText(0, platform::toQString(name));
    }
  }
  // The own node is made even when the own file is closed or empty, and it comes after the last
  // brand. SelectEigeneNode and IsEigeneNode rely on it being the last root.
  auto *own = new QTreeWidgetItem(tree_, brandNode);
  own->setText(0, platform::toQString(EigeneMarke));
  if (eigene.isOpen()) {
    for (eigene.F->FirstRecord(keyNr); rs::IfdErrorClass == 0; eigene.F->NextRecord(keyNr)) {
      text(eigene.Buf, marke, name);
      auto *child = new QTreeWidgetItem(own, own->child(own->childCount() - 1));
      child->setText(0, platform::toQString(name));
    }
  }
}

// The tree must have been made, and the watched objects must not be null. disconnect(this) drops
// every signal connection from the object to this window, but it does not touch OnClick hooks.
void TFormatWin::Unhook(std::initializer_list<QObject *> watched) {
  tree_->OnChange = nullptr;
  tree_->OnClick = nullptr;
  tree_->OnDblClick = nullptr;
  tree_->OnEnter = nullptr;
  tree_->OnExit = nullptr;
  for (QObject *o : watched) {
    o->removeEventFilter(this);
    o->disconnect(this);
  }
}

void TFormatWin::SelectFormatNode(const std::string &name) {
  if (name.empty())
    return;
  // Brand nodes are compared as well, and a standard format comes before an own one of the same
  // name. Use SelectEigeneNode where the own format is meant.
  for (QTreeWidgetItem *node : tree_->AllNodes()) {
    if (TFormatTree::NodeText(node) == name) {
      tree_->Select(node);
      return;
    }
  }
}

void TFormatWin::SelectEigeneNode(const std::string &name) {
  if (name.empty())
    return;
  QTreeWidgetItem *own = tree_->topLevelItemCount() > 0
                             ? tree_->topLevelItem(tree_->topLevelItemCount() - 1)
                             : nullptr;
  if (own == nullptr)
    return;
  for (int i = 0; i < own->childCount(); ++i) {
    if (TFormatTree::NodeText(own->child(i)) == name) {
      tree_->Select(own->child(i));
      return;
    }
  }
}

// The position test tells the own node from a brand of the standard file that is also called
// "Eigene": that one is a root too, but not the last. Root nodes have no parent and are refused.
bool TFormatWin::IsEigeneNode(const QTreeWidgetItem *node) const {
  return node != nullptr && node->parent() != nullptr &&
         tree_->indexOfTopLevelItem(node->parent()) == tree_->topLevelItemCount() - 1 &&
         TrimBlanks(TFormatTree::NodeText(node->parent())) == EigeneMarke;
}

// A true result means only that an own format was selected. When the search or the delete fails,
// folgendes stays empty, and the tree is still refilled but with nothing selected.
bool TFormatWin::LoescheEigenesFormat(const logbook::DateiEintrag &eigene, const RecordText &text,
                                      std::string &folgendes) {
  QTreeWidgetItem *node = tree_->Selected();
  if (!IsEigeneNode(node))
    return false;
  folgendes.clear();
  eigene.F->SearchRecord(1, FormatSchluessel(EigeneMarke, TFormatTree::NodeText(node)));
  if (rs::IfdErrorClass == 0) {
    eigene.F->DeleteRecord(3);
    if (rs::IfdErrorClass == 0) {
      std::string marke;
      // After the delete the buffer is read for the name of the format to select next, so this has
      // to come before FillMarken, which reads other records. The old node pointer must not be
      // used after that refill either.
      text(eigene.Buf, marke, folgendes);
    }
  }
  FillMarken();
  SelectEigeneNode(folgendes);
  return true;
}

// The panel is handled separately from the form because its buttons are children of the panel. The
// message should not throw, since the buttons are enabled again only after it returns.
void TFormatWin::MitDeaktiviertenKnoepfen(const std::function<void()> &message) {
  controls::DisableButtons(this);
  if (buttonPanel_ != nullptr)
    controls::DisableButtons(buttonPanel_);
  message();
  controls::EnableButtons(this);
  if (buttonPanel_ != nullptr)
    controls::EnableButtons(buttonPanel_);
}

void TFormatWin::ZeigeSpeicherFehler(const logbook::DateiEintrag &eigene, const std::string &name,
                                     bool knoepfeDeaktivieren) {
  // The cause is found by looking for the key again: a hit means the name is taken. The search
  // overwrites rs::IfdErrorClass, so a caller that needs the error of the failed write must read
  // it beforehand.
  eigene.F->SearchRecord(1, FormatSchluessel(EigeneMarke, name));
  const std::string text = rs::IfdErrorClass == 0 ? "Etikettenblatt bereits vorhanden!"
                                                  : "Fehler beim Speichern des Etikettenblattes!";
  if (knoepfeDeaktivieren)
    MitDeaktiviertenKnoepfen([&] { controls::ShowFehler(text); });
  else
    controls::ShowFehler(text);
}

controls::TqxBitBtn *TFormatWin::MakeBitBtn(QWidget *owner, const char *name, int kind,
                                            const char *caption, QRect bounds) {
  return controls::MakeButton(owner, FormatText(caption), bounds, {.name = name, .kind = kind});
}

controls::TVokBtn *TFormatWin::MakeVokBtn(const char *name, const char *caption, QRect bounds) {
  auto *b = new controls::TVokBtn(this);
  b->setObjectName(QString::fromLatin1(name));
  b->setCaption(FormatText(caption));
  b->setGeometry(bounds);
  return b;
}

QPushButton *TFormatWin::MakeSpeedBtn(const char *name, const char *caption, QRect bounds) {
  auto *b = new QPushButton(FormatText(caption), this);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(bounds);
  return b;
}

platform::TLabel *TFormatWin::MakeLabel(const char *name, const char *caption, int left, int top) {
  return controls::MakeLabel(this, FormatText(caption), {left, top}, {.name = name});
}

// The hooks are in place before the tree is filled, so the change handler has to begin with
// BaumWechsel to ignore the filling. An empty hook is simply skipped by the tree.
TFormatTree *TFormatWin::MakeFormatBaum(const char *name, QRect bounds, const char *tipp,
                                        BaumEreignisse ereignisse) {
  auto *t = new TFormatTree(this);
  t->setObjectName(QString::fromLatin1(name));
  t->setGeometry(bounds);
  t->setToolTip(FormatText(tipp));
  t->OnChange = std::move(ereignisse.change);
  t->OnClick = std::move(ereignisse.click);
  t->OnDblClick = std::move(ereignisse.dblClick);
  t->OnEnter = std::move(ereignisse.enter);
  t->OnExit = std::move(ereignisse.exit);
  setTree(t);
  return t;
}

TFormatTree *TFormatWin::MakeLabelBaum(QRect bounds) {
  auto *t = new TFormatTree(this);
  t->setObjectName(QStringLiteral("Labels"));
  t->setGeometry(bounds);
  t->setStyleSheet(
      QStringLiteral("QTreeView::item:selected:!active { background: palette(highlight); "
                     "color: palette(highlighted-text); }"));
  QFont spalten(platform::substituteFace(QStringLiteral("Courier New")));
  spalten.setPixelSize(12);
  t->setFont(spalten);
  t->setTextElideMode(Qt::ElideNone);
  // The column grows with its longest line and is not stretched to the view, so long label lines
  // can be scrolled sideways. No hooks are set here; the window assigns those it needs.
  t->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  t->header()->setStretchLastSection(false);
  setTree(t);
  return t;
}

// `blatt` is relative to the frame, because the sheet and card panels are children of their
// backdrops. Both backdrops take the same rectangle, so the caller has to show one at a time. The
// panels are only returned: the members of the same names in the window stay unset until the
// caller assigns them.
TFormatWin::FormatSchemata TFormatWin::MakeFormatSchemata(QRect frame, QRect blatt,
                                                          std::function<QImage()> bild) {
  const auto panel = [](QWidget *owner, const char *name, platform::TColor farbe, QRect r) {
    auto *p = new platform::TPanel(owner);
    p->setObjectName(QString::fromLatin1(name));
    p->setColor(farbe);
    p->setGeometry(r);
    return p;
  };
  FormatSchemata s{};
  s.BlattUntergrund = panel(this, "BlattUntergrund", BlattRahmenFarbe, frame);
  s.Blatt = panel(s.BlattUntergrund, "Blatt", platform::clWhite, blatt);
  s.BlattBox = new platform::TPaintBox(s.Blatt);
  s.BlattBox->setObjectName(QStringLiteral("BlattBox"));
  // A sheet of 100 by 140 gets a box of 98 by 138 at (1, 1), leaving one pixel free on each side.
  s.BlattBox->setGeometry(1, 1, blatt.width() - 2, blatt.height() - 2);
  // The picture is fetched anew at each paint, so a repaint is enough to show changed values.
  // Whatever `bild` captures must live as long as the box.
  s.BlattBox->OnPaint = [bild = std::move(bild)](QPainter &p) { p.drawImage(0, 0, bild()); };
  s.Karteuntergrund = panel(this, "Karteuntergrund", BlattRahmenFarbe, frame);
  s.Karte = panel(s.Karteuntergrund, "Karte", platform::clWhite,
                  QRect(blatt.x(), blatt.y(), blatt.width(), 80));
  return s;
}

ButtonTwin TFormatWin::Speichern() const {
  return {btnUebernahmejq3, btnUebernahmejq4};
}

ButtonTwin TFormatWin::Loeschen() const {
  return {btnLoeschenjq3, btnLoeschenjq4};
}

ButtonTwin TFormatWin::Uebernehmen() const {
  return {btnendejq3, btnendejq4};
}

// The steps of 96 and 192 are button width plus a gap of 6: from x = 10 the buttons start at 10,
// 106 and 202. Both looks share the rectangles, so switching between them is only a matter of
// hiding and showing.
void TFormatWin::MakeFeldKnoepfe(QPoint at, const std::function<void()> &neu,
                                 const std::function<void()> &loeschen,
                                 const std::function<void()> &uebernahme) {
  const QRect neuR(at.x(), at.y(), 90, 25);
  const QRect loeschenR(at.x() + 96, at.y(), 90, 25);
  const QRect uebernahmeR(at.x() + 192, at.y(), 100, 25);
  btnNeujq4 = MakeBitBtn(this, "btnNeujq4", controls::bkNeu, "Neu", neuR);
  btnLoeschenjq4 = MakeBitBtn(this, "btnLoeschenjq4", controls::bkLoeschen, "Löschen", loeschenR);
  btnUebernahmejq4 =
      MakeBitBtn(this, "btnUebernahmejq4", controls::bkUebernahme, "&Übernehmen", uebernahmeR);
  btnNeujq3 = MakeVokBtn("btnNeujq3", "Neu", neuR);
  btnLoeschenjq3 = MakeVokBtn("btnLoeschenjq3", "Löschen", loeschenR);
  btnUebernahmejq3 = MakeVokBtn("btnUebernahmejq3", "Übernehmen", uebernahmeR);
  btnNeujq3->OnClick = btnNeujq4->OnClick = neu;
  btnLoeschenjq3->OnClick = btnLoeschenjq4->OnClick = loeschen;
  btnUebernahmejq3->OnClick = btnUebernahmejq4->OnClick = uebernahme;
}

// The positions are taken from the client size, so Fensterkopf must have set it before. The
// distances from the right edge are 95 + 10 = 105 and twice that, 210.
void TFormatWin::MakeFensterKnoepfe(int panelHeight, int top, const std::function<void()> &ende,
                                    const std::function<void()> &abbruch,
                                    const std::function<void()> &hilfe) {
  const int w = ClientWidth();
  // This turns a height on the panel into one on the form: with a client height of 400, a panel of
  // 41 and top 8, the older buttons sit at 400 - 41 + 8 = 367, the same spot on the screen.
  const int formTop = ClientHeight() - panelHeight + top;
  panelbuttonsjq4 = new platform::TPanel(this);
  panelbuttonsjq4->setObjectName(QStringLiteral("panelbuttonsjq4"));
  panelbuttonsjq4->setGeometry(0, ClientHeight() - panelHeight, w, panelHeight);
  panelbuttonsjq4->setParentColor(true);
  buttonPanel_ = panelbuttonsjq4;
  btnhilfejq4 = MakeBitBtn(panelbuttonsjq4, "btnhilfejq4", controls::bkCustom, "Hilfe",
                           QRect(10, top, 95, 25));
  btnhilfejq4->setGlyph(controls::BitBtnKindGlyph(controls::bkHelp));
  btnhilfejq4->setNumGlyphs(2);
  btnendejq4 = MakeBitBtn(panelbuttonsjq4, "btnendejq4", controls::bkOK, "&Übernehmen",
                          QRect(w - 210, top, 95, 25));
  btnendejq4->setDefault(true);
  btnabbruchjq4 = MakeBitBtn(panelbuttonsjq4, "btnabbruchjq4", controls::bkCancel, "&Abbrechen",
                             QRect(w - 105, top, 95, 25));
  btnabbruchjq4->setModalResult(platform::mrCancel);
  btnabbruchjq4->setCancel(true);
  btnhilfejq3 = MakeSpeedBtn("btnhilfejq3", "Hilfe", QRect(10, formTop, 95, 25));
  btnendejq3 = MakeSpeedBtn("btnendejq3", "Übernehmen", QRect(w - 210, formTop, 95, 25));
  btnabbruchjq3 = MakeSpeedBtn("btnabbruchjq3", "Abbrechen", QRect(w - 105, formTop, 95, 25));

  connect(btnendejq3, &QPushButton::clicked, this, ende);
  btnendejq4->OnClick = ende;
  connect(btnabbruchjq3, &QPushButton::clicked, this, abbruch);
  btnabbruchjq4->OnClick = abbruch;
  connect(btnhilfejq3, &QPushButton::clicked, this, hilfe);
  btnhilfejq4->OnClick = hilfe;
}

// The window buttons on the panel serve both looks; only the field buttons depend on
// NeueOberflaeche. The font must be set before Einpassen, which measures the captions with it.
void TFormatWin::ZeigeKnoepfeUndPlatziere() {
  btnendejq3->hide();
  btnhilfejq3->hide();
  btnabbruchjq3->hide();
  panelbuttonsjq4->show();
  if (controls::NeueOberflaeche) {
    btnLoeschenjq3->hide();
    btnNeujq3->hide();
    btnUebernahmejq3->hide();
    btnLoeschenjq4->show();
    btnNeujq4->show();
    btnUebernahmejq4->show();
    QFont face(platform::substituteFace(QStringLiteral("Arial")));
    face.setPixelSize(12);
    setFont(face);
  }
  Einpassen();
  bereit_ = true;
  PlaceAndColour();
}

void TFormatWin::Einpassen() {
  // The right-hand window buttons as wide as their widest caption needs beside the glyph (the
  // default button's caption bold; "Schließen" in manage mode), at least 95 pixels.
  QFont fett = font();
  fett.setBold(true);
  const QFontMetrics fm(fett);
  int breite = 95;
  for (controls::TqxBitBtn *b : {btnendejq4, btnabbruchjq4}) {
    // The glyph is a strip of pictures side by side, so one picture is the strip's width divided
    // by their number; the max avoids a division by zero.
    const int glyph = b->Glyph().width() / std::max(1, b->NumGlyphs());
    // Every caption is measured for both buttons, so KnoepfeFuerModus can later change cancel to
    // "Schließen" without a new fitting. A glyph of 18 and a text of 70 need 18 + 4 + 70 + 12 =
    // 104, and both buttons become 104 wide.
    for (const char *caption : {"Übernehmen", "Schließen", "Abbrechen"})
      breite = std::max(breite, glyph + 4 + fm.horizontalAdvance(FormatText(caption)) + 12);
  }
  const int w = ClientWidth();
  // The buttons keep 10 pixels between them and to the right edge. At the minimum of 95 this gives
  // w - 210 and w - 105, the places MakeFensterKnoepfe chose.
  btnendejq4->setGeometry(w - 2 * breite - 20, btnendejq4->y(), breite, btnendejq4->height());
  btnabbruchjq4->setGeometry(w - breite - 10, btnabbruchjq4->y(), breite, btnabbruchjq4->height());
  if (hinweisRechts_ <= 0)
    return;
  // The hint flowed into as many lines as the room before the previews takes, in the first
  // hint label, its last line where the third label's was.
  const QString ganz = Label2->Caption() + QLatin1Char(' ') + Label3->Caption() + QLatin1Char(' ') +
                       Label4->Caption();
  const QFontMetrics hm(Label2->font());
  const int raum = hinweisRechts_ - Label2->x();
  QStringList zeilen;
  QString zeile;
  for (const QString &wort : ganz.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString mehr = zeile.isEmpty() ? wort : zeile + QLatin1Char(' ') + wort;
    // A line is closed only when it already holds a word, so a word wider than the room gets a
    // line of its own and no empty line arises.
    if (!zeile.isEmpty() && hm.horizontalAdvance(mehr) > raum) {
      zeilen << zeile;
      zeile = wort;
    } else {
      zeile = mehr;
    }
  }
  if (!zeile.isEmpty())
    zeilen << zeile;
  // The lower edge stays fixed and the label grows upwards: with an edge at 313 and a text 52
  // high, it moves to y = 261. The resize has to come before the move, which uses the new height.
  const int unten = Label4->y() + Label4->height();
  Label2->setCaption(zeilen.join(QLatin1Char('\n')));
  Label2->resize(Label2->textExtent());
  Label2->move(Label2->x(), unten - Label2->height());
  for (platform::TLabel *l : {Label3, Label4}) {
    l->setCaption(QString());
    l->hide();
  }
  // The hint is flowed only once, since its text now stands in Label2 alone and the other two
  // labels are empty.
  hinweisRechts_ = 0;
}

// Needs a window built with its FormatDateien, and the buttons, preview and tree already made.
// When the second file fails to open, the first is closed at once, because dateienOffen_ is still
// false and SchliesseFormatDateien would do nothing.
bool TFormatWin::StarteFormatFenster(double hoeheZuBreite, bool rahmenUnten) {
  const FormatDateien &dateien = *dateien_;
  ZeigeKnoepfeUndPlatziere();
  if (hoeheZuBreite > 0) {
    BlattBox->resize(BlattBox->width(),
                     static_cast<int>(std::nearbyint(BlattBox->width() * hoeheZuBreite)));
    Blatt->resize(Blatt->width(), static_cast<int>(std::nearbyint(Blatt->width() * hoeheZuBreite)));
  }
  // The sheet grows by one pixel to the left and top: 200 by 283 at (10, 10) becomes 202 wide at
  // (9, 9), and 285 high with the lower frame or 284 without. The box then moves to (1, 1) inside
  // it.
  Blatt->setGeometry(Blatt->x() - 1, Blatt->y() - 1, Blatt->width() + 2,
                     Blatt->height() + (rahmenUnten ? 2 : 1));
  BlattBox->move(1, 1);
  if (!dateien.oeffneStandard()) {
    schliessen_ = true;
    return false;
  }
  if (!dateien.oeffneEigene()) {
    dateien.schliesseStandard();
    schliessen_ = true;
    return false;
  }
  dateienOffen_ = true;
  FillMarken();
  // Filling the tree reads the own records through this same buffer, so clearing it earlier would
  // leave the last one read in it.
  dateien.eigene->F->ClearRecord();
  EnableFormatFelder(false);
  return true;
}

void TFormatWin::SchliesseFormatDateien() {
  if (!dateienOffen_)
    return;
  // The flag is reset first, so a second call does nothing. Windows without format files never set
  // it and so never reach the null dateien_.
  dateienOffen_ = false;
  dateien_->schliesseEigene();
  dateien_->schliesseStandard();
}

void TFormatWin::NichtsGewaehlt() {
  Speichern().setEnabled(false);
  Loeschen().setEnabled(false);
  Uebernehmen().setEnabled(false);
}

// The button states are set after the selection, because selecting fires OnChange and the window's
// handler may set them differently. currentMarke_ is not touched, so it must already be the brand
// of the stored format.
void TFormatWin::ZeigeGespeichertesFormat(const std::string &name) {
  FillMarken();
  SelectEigeneNode(name);
  currentName_ = name;
  Speichern().setEnabled(false);
  Uebernehmen().setEnabled(true);
  Loeschen().setEnabled(false);
}

// While the tree is being filled, not even the buttons are changed. A null node still disables
// storing but returns false, so that the handler can treat it as nothing selected.
bool TFormatWin::BaumWechsel(QTreeWidgetItem *node) {
  if (!bereit_)
    return false;
  Speichern().setEnabled(false);
  return node != nullptr;
}

void TFormatWin::NimmFormat() {
  if (tree_->Selected() == nullptr)
    return;
  // The key comes from the current brand and name, not from the node's text, so the change handler
  // must keep both in step with the selection. mrOk is the result ZeigeFormatFenster waits for
  // before it copies the key.
  resultKey_ = FormatSchluessel(currentMarke_, currentName_);
  done(platform::mrOk);
}

// Has to run after ZeigeKnoepfeUndPlatziere, which shows the panel and the newer field buttons and
// would bring hidden ones back.
void TFormatWin::KnoepfeFuerModus(bool manage, bool alteUebernahme) {
  if (manage) {
    for (QWidget *w : {Label2, Label3, Label4})
      w->hide();
    btnabbruchjq3->setText(FormatText("Schließen"));
    btnabbruchjq4->setCaption(FormatText("&Schließen"));
    btnendejq3->hide();
    btnendejq4->hide();
  } else {
    btnLoeschenjq3->hide();
    btnLoeschenjq4->hide();
    btnNeujq3->hide();
    btnNeujq4->hide();
    if (alteUebernahme)
      btnUebernahmejq3->hide();
    btnUebernahmejq4->hide();
  }
}

void TFormatWin::Fensterkopf(const char *name, const char *titel, QSize client, int hilfe) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(FormatText(titel));
  setClientSize(client.width(), client.height());
  platform::setHelpContext(this, hilfe);
}

void TFormatWin::PlaceAndColour() {
  controls::PlaceOverMainWindow(this);
  setColor(controls::FensterFarbeNeu);
}

controls::TqxBitBtn *MakeBildKnopf(QWidget *owner, const char *name, const char *glyph,
                                   QRect bounds) {
  auto *b = new controls::TqxBitBtn(owner);
  b->setObjectName(QString::fromLatin1(name));
  // A modal result of 0 keeps a click from closing the dialog; the button acts only through its
  // handler.
  b->setModalResult(0);
  b->setGlyph(controls::LoadBitmapResource(QString::fromLatin1(glyph)));
  b->setNumGlyphs(2);
  b->setGeometry(bounds);
  return b;
}

} // namespace quivel::output
