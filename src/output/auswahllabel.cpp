/*
 * Runs the modal dialog in which the user browses, previews, creates, copies, changes, deletes,
 * exports and imports labels. Its shared state is the current record of the label file, seen
 * through AktLabel: a choice in the tree or the thumbnail list looks a record up, ZeigeLabel
 * copies it to fields and members, and SchemaUndVorschau draws from those members. An edit begins
 * in btnNeuClick or btnAendernClick and ends in btnUebernahmeClick, which stores the fields.
 * FormCreate has to run between construction and display, as it opens the files that FormDestroy
 * closes.
 */
#include "output/auswahllabel.h"

#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "logbook/catalogue.h"
#include "logbook/designsave.h"
#include "logbook/keys.h"
#include "output/druckeinrichtungwin.h"
#include "output/emailqsl.h"
#include "output/etikettenwin.h"
#include "output/kartenwin.h"
#include "output/labelassi.h"
#include "output/labelbaum.h"
#include "output/labelexport.h"
#include "output/labelsaetze.h"
#include "output/labelvorschau.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// The width is a minimum: KnoepfeEinpassen widens the window when captions need more room, while
// the height stays as it is.
constexpr int kClientWidth = 599;
constexpr int kClientHeight = 488;
constexpr QSize kDaumenKlein(85, 65);

// Windows-1252 texts of the window's messages.
const char *const kSpeichernFrage = "\xC4nderungen speichern?";

// Text made of blanks alone counts as empty, so a group of spaces is treated like a missing one.
bool leer(const std::string &s) {
  return TrimBlanks(s).empty();
}

// AktLabel shows this file's record buffer, so a record call made through this entry also changes
// what AktLabel holds.
lb::DateiEintrag &labels() {
  return lb::Dateien.QVLABELS;
}

// Stores the record in the buffer over the current one with its used length.
void putAktLabel() {
  // The length is bounded before it goes into the record size: a StreamLaenge of -5 counts as 0
  // and stores the fixed part alone, and one above MaxShapeStream is cut to that limit.
  const int32_t stream = lb::AktLabel->StreamLaenge;
  labels().F->SetVarRecLength(static_cast<uint16_t>(
      lb::LabelRecFixedSize +
      static_cast<std::size_t>(std::clamp<int32_t>(stream, 0, lb::MaxShapeStream))));
  labels().F->PutRecord();
}

// Can leave a whole group without a choice, which the window needs when no label is shown. The
// former exclusive setting comes back at the end, so that clicks by the user still exclude each
// other.
void setChecked(QRadioButton *r, bool on) {
  // An exclusive radio cannot be unchecked by itself.
  const bool exklusiv = r->autoExclusive();
  r->setAutoExclusive(false);
  r->setChecked(on);
  r->setAutoExclusive(exklusiv);
}

} // namespace

// ---- hooks -----------------------------------------------------------------------------------

void AuswahlLabelHooks::reset() {
  // The hook is called with the dialog itself, but the default hands the dialog's parent on to the
  // editor; a null owner stays null.
  maskenEditor = [](QWidget *owner) {
    editor::RunMaskenEditor(owner != nullptr ? owner->parentWidget() : nullptr,
                            editor::EditorAufruf::Labelliste);
  };
  showLabelAssi3 = [](QWidget *owner, const logbook::TLogbuchDefRec &angeboten) {
    return ShowLabelAssi3(owner, false, angeboten);
  };
}

// The static is built on the first call and filled by reset() before anyone sees it, so the hooks
// work without a separate set-up step, whatever the order in which other statics start.
AuswahlLabelHooks &auswahlLabelHooks() {
  static AuswahlLabelHooks hooks = [] {
    AuswahlLabelHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("output", AuswahlLabelHooks, auswahlLabelHooks, maskenEditor, showLabelAssi3);

// ---- the form --------------------------------------------------------------------------------

TAuswahlLabel::TAuswahlLabel(QWidget *parent) : TFormatWin(parent) {
  // The constructor body lays out the widgets and binds their events; opening the files and
  // filling the tree are left to FormCreate.
  setObjectName(QStringLiteral("AuswahlLabel"));
  setWindowTitle(FormatText("Label"));
  setClientSize(kClientWidth, kClientHeight);
  setWindowFlags((windowFlags() & ~Qt::WindowMinMaxButtonsHint) | Qt::WindowContextHelpButtonHint);
  platform::setHelpContext(this, HilfeLabelListe);

  // Left: the tree or the thumbnails, and the switch between them.
  Labels = MakeLabelBaum(QRect(8, 8, 262, 424));

  // The list takes exactly the place of the tree and starts hidden; lumschaltungClick shows one of
  // the two at a time.
  ListViewLabel = new QListWidget(this);
  ListViewLabel->setObjectName(QStringLiteral("ListViewLabel"));
  ListViewLabel->setGeometry(Labels->geometry());
  ListViewLabel->setViewMode(QListView::ListMode);
  ListViewLabel->setIconSize(kDaumenKlein);
  ListViewLabel->setSpacing(2);
  ListViewLabel->setSelectionMode(QAbstractItemView::SingleSelection);
  ListViewLabel->hide();

  lumschaltung = new platform::TLabel(this);
  lumschaltung->setObjectName(QStringLiteral("lumschaltung"));
  lumschaltung->setCaption(FormatText("auf Vorschau umschalten"));
  lumschaltung->setFontColor(platform::clBlue);
  lumschaltung->setCursor(Qt::PointingHandCursor);
  lumschaltung->move(8, 438);
  lumschaltung->hide();

  // Right: the label's data.
  MakeLabel("lGruppeText", "Gruppe:", 282, 11);
  MakeLabel("lNameText", "Name:", 282, 36);
  // The typing limits passed below, 10 for the group and 20 for the name, are the widths at which
  // ListViewLabelSelectItem cuts a label key apart. The event filter is what leads key presses in
  // these fields to eGruppeKeyPress.
  const auto edit = [this](const char *name, int top, int width, int laenge) {
    auto *e = new controls::TqxEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataType(controls::dtString);
    e->setGeometry(340, top, width, 21);
    new MaxTypedLength(laenge, e);
    e->installEventFilter(this);
    return e;
  };
  eGruppe = edit("eGruppe", 8, 100, 10);
  eName = edit("eName", 33, 170, 20);

  MakeLabel("lLogbuchText", "Logbuch:", 282, 62);
  lLogbuch = MakeLabel("lLogbuch", "", 340, 62);
  lDatei = MakeLabel("lDatei", "", 282, 80);
  for (platform::TLabel *l : {lLogbuch, lDatei}) {
    l->setAutoSize(false);
    // With automatic sizing off, a long path cannot stretch the text over its neighbours. The file
    // line gets 599 - 282 - 8 = 309 pixels here; KnoepfeEinpassen sets both widths again.
    l->resize(l == lLogbuch ? 165 : kClientWidth - 282 - 8, 16);
  }
  const auto knopf = [this](const char *name, const char *caption, QRect bounds) {
    auto *b = new QPushButton(FormatText(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(bounds);
    return b;
  };
  btnLBZuordnung = knopf("btnLBZuordnung", "auswählen ...", QRect(511, 57, 80, 22));
  btnLBZuordnung->setEnabled(false);
  btnKonvert = knopf("btnKonvert", "für Zentrella 4 umwandeln", QRect(282, 98, 160, 22));
  btnKonvert->hide();

  const auto radio = [this](QWidget *owner, const char *name, const char *caption, QRect r) {
    auto *b = new QRadioButton(FormatText(caption), owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    // Locked while browsing: btnNeuClick and btnAendernClick open the choice of kind, and a
    // successful save closes it again.
    b->setEnabled(false);
    return b;
  };
  btnRadioEtikette = radio(this, "btnRadioEtikette", "Etikettenblatt", QRect(282, 102, 110, 18));
  btnRadioKarte = radio(this, "btnRadioKarte", "Karte", QRect(400, 102, 70, 18));
  btnradioemail = radio(this, "btnradioemail", "EMail", QRect(478, 102, 70, 18));

  lEtikette = MakeLabel("lEtikette", "", 282, 128);
  lKarte = MakeLabel("lKarte", "", 282, 152);
  for (platform::TLabel *l : {lEtikette, lKarte}) {
    l->setAutoSize(false);
    l->resize(222, 16);
  }
  btnEtikette = knopf("btnEtikette", "auswählen ...", QRect(511, 124, 80, 22));
  btnKarte = knopf("btnKarte", "auswählen ...", QRect(511, 148, 80, 22));
  btnEtikette->setEnabled(false);
  btnKarte->setEnabled(false);

  // The lambda must not be called before BlattBox is assigned below, because BlattBoxBild asks
  // that widget for its size. It captures the window and not a format, so the picture follows
  // etikettenformat_ as it stands at the time of the call.
  const FormatSchemata schemata = MakeFormatSchemata(
      QRect(282, 176, 130, 150), QRect(10, 7, 110, 136), [this] { return BlattBoxBild(); });
  BlattUntergrund = schemata.BlattUntergrund;
  Blatt = schemata.Blatt;
  BlattBox = schemata.BlattBox;
  Karteuntergrund = schemata.Karteuntergrund;
  Karte = schemata.Karte;

  panelemail = new platform::TPanel(this);
  panelemail->setObjectName(QStringLiteral("panelemail"));
  panelemail->setGeometry(282, 124, 222, 62);
  panelemail->setParentColor(true);
  // Having the panel as parent makes these three a group of their own: Qt excludes radio buttons
  // only among those with the same parent. A click on "ein Bild" therefore leaves btnradioemail
  // checked.
  remailtext = radio(panelemail, "remailtext", "nur Text ", QRect(4, 2, 210, 18));
  remaileinbild = radio(panelemail, "remaileinbild", "ein Bild", QRect(4, 21, 210, 18));
  remailzweibilder = radio(panelemail, "remailzweibilder", "zwei Bilder (Vorder-/Rückseite)",
                           QRect(4, 40, 210, 18));
  panelemail->hide();

  LabelUntergrund = new platform::TPanel(this);
  LabelUntergrund->setObjectName(QStringLiteral("LabelUntergrund"));
  LabelUntergrund->setGeometry(420, 176, 171, 150);
  LabelUntergrund->setParentColor(true);
  LabelBlatt = new controls::TGetLabelPanel(LabelUntergrund);
  LabelBlatt->setObjectName(QStringLiteral("LabelBlatt"));
  LabelBlatt->setColor(platform::clWhite);

  // The caption goes on in the label below; the break leaves the check box's line room in the
  // wider fonts too.
  enichtanzeigen = new QCheckBox(FormatText("Dieses Label nicht in der Labelleiste des"), this);
  enichtanzeigen->setObjectName(QStringLiteral("enichtanzeigen"));
  enichtanzeigen->setGeometry(282, 332, 309, 18);
  Label1 = MakeLabel("Label1", "Hauptfensters anzeigen.", 301, 350);

  // The label operations.
  btnNeu = knopf("btnNeu", "Neu", QRect(282, 372, 74, 25));
  btnKopieren = knopf("btnKopieren", "Kopieren", QRect(360, 372, 74, 25));
  btnAendern = knopf("btnAendern", "Ändern", QRect(438, 372, 74, 25));
  btnLoeschen = knopf("btnLoeschen", "Löschen", QRect(516, 372, 75, 25));
  btnBearbeiten = knopf("btnBearbeiten", "Bearbeiten", QRect(282, 401, 74, 25));
  btnNotizen = knopf("btnNotizen", "Notizen", QRect(360, 401, 74, 25));
  btnExportieren = knopf("btnExportieren", "Exportieren", QRect(438, 401, 74, 25));
  btnImportieren = knopf("btnImportieren", "Importieren", QRect(516, 401, 75, 25));
  btnUebernahme = knopf("btnUebernahme", "Übernehmen", QRect(282, 430, 309, 25));
  btnUebernahme->setEnabled(false);

  panelbuttonsjq4 = new platform::TPanel(this);
  panelbuttonsjq4->setObjectName(QStringLiteral("panelbuttonsjq4"));
  panelbuttonsjq4->setGeometry(0, kClientHeight - 30, kClientWidth, 30);
  panelbuttonsjq4->setParentColor(true);
  buttonPanel_ = panelbuttonsjq4;
  btnhilfejq4 =
      MakeBitBtn(panelbuttonsjq4, "btnhilfejq4", controls::bkCustom, "Hilfe", QRect(8, 2, 95, 25));
  btnhilfejq4->setGlyph(controls::BitBtnKindGlyph(controls::bkHelp));
  btnhilfejq4->setNumGlyphs(2);
  btnendejq4 = MakeBitBtn(panelbuttonsjq4, "btnendejq4", controls::bkCancel, "&Schließen",
                          QRect(kClientWidth - 113, 2, 105, 25));
  btnendejq4->setCancel(true);
  // This second pair of help and close buttons leads to the same handlers as the pair in the panel
  // and is kept hidden, here and in FormCreate.
  btnhilfejq3 = MakeSpeedBtn("btnhilfejq3", "Hilfe", QRect(8, kClientHeight - 28, 95, 25));
  btnendejq3 = MakeSpeedBtn("btnendejq3", "Schließen",
                            QRect(kClientWidth - 113, kClientHeight - 28, 105, 25));
  btnendejq3->hide();
  btnhilfejq3->hide();
  // Comes after the last widget has been made, because it measures and moves nearly all of them
  // through their pointers without checking for null.
  KnoepfeEinpassen();

  // Event bindings.
  Labels->OnChange = [this](QTreeWidgetItem *node) { LabelsChange(node); };
  // A click is bound as well as a change, since clicking the node already selected changes nothing
  // but still has to end an edit and show the stored label again.
  Labels->OnClick = [this] { LabelsClick(); };
  Labels->OnEnter = [this] { LabelsEnter(); };
  // The widget that now has the focus is passed along, so that LabelsExit can spare the button the
  // user is going to.
  Labels->OnExit = [this] { LabelsExit(QApplication::focusWidget()); };
  connect(ListViewLabel, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem *item) { ListViewLabelSelectItem(item); });
  lumschaltung->OnClick = [this] { lumschaltungClick(); };
  connect(enichtanzeigen, &QCheckBox::clicked, this, [this] { enichtanzeigenClick(); });
  // The lambda inside drops the bool that QPushButton::clicked carries, so handlers without
  // parameters can be bound.
  const auto bind = [this](QPushButton *b, void (TAuswahlLabel::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  bind(btnNeu, &TAuswahlLabel::btnNeuClick);
  bind(btnKopieren, &TAuswahlLabel::btnKopierenClick);
  bind(btnAendern, &TAuswahlLabel::btnAendernClick);
  bind(btnUebernahme, &TAuswahlLabel::btnUebernahmeClick);
  bind(btnLoeschen, &TAuswahlLabel::btnLoeschenClick);
  bind(btnBearbeiten, &TAuswahlLabel::btnBearbeitenClick);
  bind(btnNotizen, &TAuswahlLabel::btnNotizenClick);
  bind(btnExportieren, &TAuswahlLabel::btnExportierenClick);
  bind(btnImportieren, &TAuswahlLabel::btnImportierenClick);
  bind(btnLBZuordnung, &TAuswahlLabel::btnLBZuordnungClick);
  bind(btnKonvert, &TAuswahlLabel::btnLBZuordnungClick);
  bind(btnEtikette, &TAuswahlLabel::btnEtiketteClick);
  bind(btnKarte, &TAuswahlLabel::btnKarteClick);
  bind(btnendejq3, &TAuswahlLabel::btnendejq3Click);
  bind(btnhilfejq3, &TAuswahlLabel::BitBtn1Click);
  btnendejq4->OnClick = [this] { btnendejq3Click(); };
  btnhilfejq4->OnClick = [this] { BitBtn1Click(); };
  // The radios are bound to clicked and not to toggled: ZeigeArt checks them from code for each
  // label shown, and these handlers would then clear the formats just loaded.
  connect(btnRadioEtikette, &QRadioButton::clicked, this, [this] { btnRadioEtiketteClick(); });
  connect(btnRadioKarte, &QRadioButton::clicked, this, [this] { btnRadioKarteClick(); });
  connect(btnradioemail, &QRadioButton::clicked, this, [this] { btnradioemailClick(); });
  for (QRadioButton *r : {remailtext, remaileinbild, remailzweibilder})
    connect(r, &QRadioButton::clicked, this, [this] { remailtextClick(); });
}

// Works in two passes. First rechts, the right edge of the column, grows to the widest need of any
// row; then the rows are set against that edge. Only the kind radios are placed during the first
// pass, because their end is itself one of the needs.
void TAuswahlLabel::KnoepfeEinpassen() {
  // The right-hand column as laid out for the program's font: from x 282 to 591. A larger
  // desktop font widens captions and buttons; the column then grows to the right (never
  // shrinks), its right-hand buttons and the preview following its edge. Called again for
  // each label shown, it lays out the same.
  constexpr int links = 282, alterRand = 591, luecke = 4;
  // The 12 pixels stand for the button's frame on both sides of the text: a caption 70 pixels wide
  // asks for 82 and so exceeds a minimum of 80.
  const auto braucht = [](const QPushButton *b) {
    return b->fontMetrics().horizontalAdvance(b->text()) + 12;
  };
  // The fields start right of their widest caption.
  int feldX = 340;
  // These captions have no members of their own and are found by object name; one that is not
  // found leaves the field position as it was.
  for (const char *name : {"lGruppeText", "lNameText", "lLogbuchText"})
    if (const auto *l = findChild<platform::TLabel *>(QString::fromLatin1(name)))
      feldX = std::max(feldX, l->x() + l->textExtent().width() + 3);
  const int lbBreite = std::max(80, braucht(btnLBZuordnung));
  const int formatBreite = std::max({80, braucht(btnEtikette), braucht(btnKarte)});
  // A format as it is stored: a key of ten characters and a name of twenty.
  const int formatText = 30 * lEtikette->fontMetrics().averageCharWidth();
  int rechts = alterRand;
  rechts = std::max(rechts, feldX + 170);
  // The logbook row needs its text (150), a gap (6) and the button: with feldX 340 and a button of
  // 80 that is 340 + 150 + 6 + 80 = 576, so the edge of 591 stands.
  rechts = std::max(rechts, feldX + 150 + 6 + lbBreite);
  rechts = std::max(rechts, links + formatText + 7 + formatBreite);
  rechts = std::max(rechts, links + enichtanzeigen->sizeHint().width());
  rechts = std::max(rechts, Label1->x() + Label1->width());
  // The kind radios side by side, each as wide as its caption needs.
  int x = links;
  for (QRadioButton *b : {btnRadioEtikette, btnRadioKarte, btnradioemail}) {
    b->setGeometry(x, b->y(), std::max(b->width(), b->sizeHint().width()), b->height());
    // QRect::right() is the last pixel inside, so adding 9 leaves a gap of 8. At the initial
    // widths this gives back the constructor's places: 282 + 110 ends at pixel 391 and the next
    // radio starts at 400, then 469 leads to 478.
    x = b->geometry().right() + 9;
  }
  rechts = std::max(rechts, btnradioemail->geometry().right() + 1);
  // The label operations in four columns over the same room: each column as wide as its
  // wider caption, the room left over shared out evenly.
  const std::array<std::array<QPushButton *, 4>, 2> zeilen = {
      {{btnNeu, btnKopieren, btnAendern, btnLoeschen},
       {btnBearbeiten, btnNotizen, btnExportieren, btnImportieren}}};
  std::array<int, 4> breiten{};
  int summe = 0;
  for (size_t i = 0; i < breiten.size(); ++i) {
    breiten[i] = std::max(braucht(zeilen[0][i]), braucht(zeilen[1][i]));
    summe += breiten[i];
  }
  // The captions with a few pixels of frame.
  rechts = std::max(rechts, links + 3 * luecke + summe - 4 * 6);

  eGruppe->move(feldX, eGruppe->y());
  eName->move(feldX, eName->y());
  btnLBZuordnung->setGeometry(rechts - lbBreite, btnLBZuordnung->y(), lbBreite,
                              btnLBZuordnung->height());
  lLogbuch->setGeometry(feldX, lLogbuch->y(), btnLBZuordnung->x() - 6 - feldX, lLogbuch->height());
  lDatei->resize(rechts - links, lDatei->height());
  for (QPushButton *b : {btnEtikette, btnKarte})
    b->setGeometry(rechts - formatBreite, b->y(), formatBreite, b->height());
  for (platform::TLabel *l : {lEtikette, lKarte})
    l->resize(btnEtikette->x() - 7 - links, l->height());
  // The e-mail kinds stand where the formats do.
  int emailBreite = 222;
  for (QRadioButton *r : {remailtext, remaileinbild, remailzweibilder}) {
    r->resize(std::max(210, r->sizeHint().width()), r->height());
    emailBreite = std::max(emailBreite, r->x() + r->width() + 4);
  }
  panelemail->resize(emailBreite, panelemail->height());
  LabelUntergrund->move(rechts - LabelUntergrund->width(), LabelUntergrund->y());
  enichtanzeigen->resize(rechts - links, enichtanzeigen->height());

  // This can be negative, down to -24, since the edge was worked out with 6 pixels less for each
  // column; a button then gives up about half of the 12 that braucht adds. With rechts 591 and
  // summe 280 it is 591 - 282 - 12 - 280 = 17, so the first three columns gain 17 / 4 = 4 pixels
  // each.
  const int frei = rechts - links - 3 * luecke - summe;
  x = links;
  for (size_t i = 0; i < breiten.size(); ++i) {
    // The last column takes whatever is left up to the edge, so the remainder of the division does
    // not leave the row short.
    const int breite = i + 1 < breiten.size() ? breiten[i] + frei / 4 : rechts - x;
    for (const auto &zeile : zeilen)
      zeile[i]->setGeometry(x, zeile[i]->y(), breite, zeile[i]->height());
    x += breite + luecke;
  }
  btnUebernahme->setGeometry(links, btnUebernahme->y(), rechts - links, btnUebernahme->height());

  // The window's buttons: help at the left, closing at the right edge.
  const int fensterBreite = rechts + kClientWidth - alterRand;
  // The margin of 599 - 591 = 8 pixels right of the column is kept: an edge at 620 makes a window
  // 628 wide. An unchanged width skips the resizing, as this method runs again for each label
  // shown.
  if (fensterBreite != width()) {
    setClientSize(fensterBreite, kClientHeight);
    panelbuttonsjq4->setGeometry(0, kClientHeight - 30, fensterBreite, 30);
  }
  btnhilfejq4->resize(std::max(95, btnhilfejq4->NeededWidth()), btnhilfejq4->height());
  const int endeBreite = std::max(105, btnendejq4->NeededWidth());
  btnendejq4->setGeometry(fensterBreite - 8 - endeBreite, btnendejq4->y(), endeBreite,
                          btnendejq4->height());
  btnhilfejq3->resize(std::max(95, braucht(btnhilfejq3)), btnhilfejq3->height());
  btnendejq3->setGeometry(fensterBreite - 8 - std::max(105, braucht(btnendejq3)), btnendejq3->y(),
                          std::max(105, braucht(btnendejq3)), btnendejq3->height());
}

TAuswahlLabel::~TAuswahlLabel() {
  // Nothing of a list being torn down may reach a window that is going.
  ListViewLabel->disconnect(this);
  // The two fields are child widgets and outlive this destructor's body, while their event filter
  // leads back into this object, so the connection has to end here.
  Unhook({eGruppe, eName});
  FormDestroy();
}

// These are the buttons that act on a chosen label. btnNeu and btnImportieren are left out on
// purpose of use: both make sense while the file has no label at all.
std::vector<QWidget *> TAuswahlLabel::LabelKnoepfe() const {
  return {btnBearbeiten, btnLoeschen, btnAendern, btnExportieren, btnNotizen, btnKopieren};
}

void TAuswahlLabel::SetLabelKnoepfe(bool on) {
  for (QWidget *b : LabelKnoepfe())
    b->setEnabled(on);
}

// The open check comes first, so the record count is asked only of an open file; a closed file
// counts as one without labels.
bool TAuswahlLabel::DateiHatSaetze() const {
  lb::DateiEintrag &e = labels();
  return e.isOpen() && e.F->RecordCount() > 0;
}

// Draws from etikettenformat_ and not from the record, so a format just chosen shows before it is
// saved. SchemaUndVorschau asks BlattBox for a repaint after that member has changed.
QImage TAuswahlLabel::BlattBoxBild() const {
  return PaintEtikettenblattBox(etikettenformat_, BlattBox->size(), BlattRahmenFarbe);
}

// The key press is only looked at and then goes on to the base class, so typing is not affected.
// Since the check runs first, the first character typed into an empty name still meets an empty
// name.
bool TAuswahlLabel::eventFilter(QObject *watched, QEvent *event) {
  // The fields as they stand before the key takes effect.
  if (event->type() == QEvent::KeyPress && (watched == eGruppe || watched == eName))
    eGruppeKeyPress();
  return TFormatWin::eventFilter(watched, event);
}

// ---- creation and closing -------------------------------------------------------------------

void TAuswahlLabel::FormCreate() {
  // Placed and coloured; nothing chosen, no preview yet.
  PlaceAndColour();
  lEtikette->setCaption(QString());
  lKarte->setCaption(QString());
  for (QRadioButton *r : {remailtext, remaileinbild, remailzweibilder})
    setChecked(r, false);
  // LabelsChange and ListViewLabelSelectItem return at once while this is false, so it has to be
  // set before the tree is filled and a node selected.
  bereit_ = true;
  VorschauVerbergen();
  // The current label, to select it again once the tree is filled.
  std::string gruppe, name;
  // The key is copied out before the files are opened and walked, because those steps may change
  // the buffer behind AktLabel. Without a current label both texts stay empty.
  if (lb::AktLabel != nullptr) {
    gruppe = lb::AktLabel->Gruppe.str();
    name = lb::AktLabel->Name.str();
  }
  // The data files; without them the window closes.
  if (!lb::OpenAllDateien(false)) {
    // RunAuswahlLabel asks for this request to close after FormCreate and then does not show the
    // window.
    schliessen_ = true;
    return;
  }
  // Set only after a successful opening, so that FormDestroy closes the files only when this
  // window has opened them.
  dateienOffen_ = true;
  // Labels without a group get one.
  ReparierLeereGruppen();
  // The label tree and the list.
  FillLabelBaum(Labels, bereit_, false);
  FillLabelListe();
  // The label that was current is shown and selected; else the buffer is cleared.
  if (!LabelExistiert(labels(), gruppe, name)) {
    labels().F->ClearRecord();
  } else {
    // The look-up above has left the record it found in the buffer, which is where ZeigeLabel
    // reads from.
    ZeigeLabel();
    std::memcpy(&logbuch_, &lb::AktLabel->Logbuch, sizeof logbuch_);
    SelectLabelNode(TrimBlanks(gruppe), TrimBlanks(name), Labels);
  }
  // No labels: the buttons that need one go.
  if (!DateiHatSaetze())
    SetLabelKnoepfe(false);
  // Not editing; the newer look's buttons.
  neu_ = kopieren_ = aendern_ = false;
  btnendejq3->hide();
  btnhilfejq3->hide();
  panelbuttonsjq4->show();
  lumschaltung->show();
}

// The flag is taken back before the files are closed, so a second call, such as the one from the
// destructor, does nothing.
void TAuswahlLabel::FormDestroy() {
  if (!dateienOffen_)
    return;
  dateienOffen_ = false;
  lb::CloseAllDateien();
}

// Relies on index 1 giving records with a blank group first. Each round repairs the first record
// and starts again from the front, because the new group moves the record within the index. The
// loop ends at the first record that has a group, or when no record can be read.
void TAuswahlLabel::ReparierLeereGruppen() {
  lb::DateiEintrag &e = labels();
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0 && leer(lb::AktLabel->Gruppe.str());
       e.F->FirstRecord(1)) {
    // The reference points into the record buffer, so the assignments below change the very bytes
    // that putAktLabel stores.
    lb::TLabelRec &r = *lb::AktLabel;
    r.Gruppe = "Leer";
    if (leer(r.Name.str()))
      r.Name = "Leer";
    putAktLabel();
    // When the put fails, for instance on a key already taken, up to 100 further names are tried.
    // A record named "Test" is first stored as Leer/Test, then tried as Leer/Leer2, Leer/Leer3 and
    // on to Leer/Leer101; its own name is given up with the first retry.
    for (int versuch = 2; rs::IfdErrorClass != 0 && versuch <= 101; ++versuch) {
      r.Gruppe = "Leer";
      r.Name = "Leer" + std::to_string(versuch);
      putAktLabel();
    }
    if (rs::IfdErrorClass != 0) {
      // Starting over would find the same record again: stop, and say so.
      controls::ShowFehler("Fehler beim Speichern des Labels!");
      break;
    }
  }
}

// Throughout the window an enabled btnUebernahme is the sign of unsaved changes, so only then is
// the question asked. Yes is not the preset answer here, unlike in the questions asked before
// another label is taken up.
void TAuswahlLabel::btnendejq3Click() {
  if (btnUebernahme->isEnabled() && controls::AskJaNein("", "", kSpeichernFrage, false))
    btnUebernahmeClick();
  done(platform::mrCancel);
}

void TAuswahlLabel::BitBtn1Click() {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", HilfeLabelListe);
}

// ---- showing a label ------------------------------------------------------------------------

void TAuswahlLabel::VorschauVerbergen() {
  BlattUntergrund->hide();
  Karteuntergrund->hide();
  LabelUntergrund->hide();
}

// All kinds are cleared first and exactly one is shown afterwards, so nothing of the previous
// label remains. A sheet format goes before a card format: a record with both and no e-mail kind
// appears as a sheet label.
void TAuswahlLabel::ZeigeArt(const lb::TLabelRec &r) {
  lEtikette->setCaption(platform::toQString(r.Etikettenformat.str()));
  lKarte->setCaption(platform::toQString(r.Kartenformat.str()));
  for (QRadioButton *b : {btnRadioEtikette, btnRadioKarte, btnradioemail})
    setChecked(b, false);
  SetEMailRadios(0);
  panelemail->hide();
  BlattUntergrund->hide();
  Karteuntergrund->hide();
  lEtikette->show();
  lKarte->show();
  btnEtikette->show();
  btnKarte->show();
  btnEtikette->setEnabled(false);
  btnKarte->setEnabled(false);
  KnoepfeEinpassen();
  // The e-mail kind makes the label an e-mail label whatever format is stored beside it (earlier
  // versions stored the format chosen before "EMail"): the output and a save go by this choice.
  // The format stays in its text, hidden, and is stored again as it was.
  if (r.EMailArt == lb::emKeine && !leer(r.Etikettenformat.str())) {
    setChecked(btnRadioEtikette, true);
    BlattUntergrund->show();
  } else if (r.EMailArt == lb::emKeine && !leer(r.Kartenformat.str())) {
    setChecked(btnRadioKarte, true);
    Karteuntergrund->show();
  } else {
    // An e-mail label, and a record with neither format nor e-mail kind alike.
    setChecked(btnradioemail, true);
    lEtikette->hide();
    lKarte->hide();
    btnEtikette->hide();
    btnKarte->hide();
    panelemail->show();
    // Only the radio shows this default for a record without an e-mail kind; emailArt_, set by
    // ZeigeLabel, keeps the stored 0.
    SetEMailRadios(r.EMailArt == 0 ? uint8_t{lb::emZweiBilder} : uint8_t{r.EMailArt});
  }
}

// Expects the wanted record in the buffer already, as AktLabel is not checked for null. Sets the
// members that SchemaUndVorschau draws from, but leaves that drawing to the caller.
void TAuswahlLabel::ZeigeLabel() {
  const lb::TLabelRec &r = *lb::AktLabel;
  gruppe_ = r.Gruppe.str();
  name_ = r.Name.str();
  eGruppe->SetTextValue(gruppe_);
  eName->SetTextValue(name_);
  SetLabelKnoepfe(true);
  LogbuchZeigen();
  enichtanzeigen->setChecked(r.NichtAnzeigen != 0);
  etikettenformat_ = r.Etikettenformat.str();
  kartenformat_ = r.Kartenformat.str();
  emailArt_ = r.EMailArt;
  LabelUntergrund->show();
  ZeigeArt(r);
}

void TAuswahlLabel::LogbuchZeigen() {
  lLogbuch->setCaption(platform::toQString(lb::AktLabel->Logbuch.Programm.str()));
  lDatei->setCaption(platform::toQString(lb::AktLabel->Logbuch.Datei.str()));
}

// The group is left alone: for a group node LabelsChange has just put its name there, and callers
// without any label clear the group themselves beforehand.
void TAuswahlLabel::ZeigeKeinLabel() {
  name_.clear();
  eName->SetTextValue("");
  lLogbuch->setCaption(QString());
  lDatei->setCaption(QString());
  etikettenformat_.clear();
  kartenformat_.clear();
  emailArt_ = 0;
  lEtikette->setCaption(QString());
  lKarte->setCaption(QString());
  for (QRadioButton *b : {btnRadioEtikette, btnRadioKarte, btnradioemail})
    setChecked(b, false);
  SetEMailRadios(0);
  panelemail->hide();
  VorschauVerbergen();
  SetLabelKnoepfe(false);
}

// Goes by the members instead of the record, so that formats chosen but not yet saved are already
// visible.
void TAuswahlLabel::SchemaUndVorschau() {
  SizeEtikettenblattBox(etikettenformat_, BlattBox, Blatt, BlattUntergrund);
  SizeKartenBox(kartenformat_, Karte, Karteuntergrund);
  BlattBox->update();
  BuildLabelVorschau(etikettenformat_, kartenformat_, emailArt_, LabelBlatt, LabelUntergrund, 0, 0,
                     0, 0);
  // The design comes from the stored label. It is not loaded while neu_ is set, which includes a
  // copy, and a name of length 0 means a cleared buffer with no label to load.
  if (!neu_ && lb::AktLabel != nullptr && lb::AktLabel->Name.len > 0)
    editor::LoadLabelGemeldet(LabelBlatt);
}

void TAuswahlLabel::LabelsChange(QTreeWidgetItem *node) {
  if (!bereit_ || node == nullptr)
    return;
  btnUebernahme->setEnabled(false);
  // A group node ends here without a redraw, because ZeigeKeinLabel has already hidden the
  // preview.
  if (IstGruppenKnoten(node)) {
    gruppe_ = LabelBaumText(node);
    eGruppe->SetTextValue(gruppe_);
    ZeigeKeinLabel();
    return;
  }
  const std::string name = LabelKnotenName(LabelBaumText(node));
  // Group nodes have left above, so this node is a label and its parent carries the group.
  const std::string gruppe = LabelBaumText(node->parent());
  // This look-up also moves the buffer to the record it finds, so it must come before ZeigeLabel.
  // A node whose label is no longer in the file clears the buffer and the fields instead.
  if (!LabelExistiert(labels(), gruppe, name)) {
    labels().F->ClearRecord();
    gruppe_.clear();
    eGruppe->SetTextValue("");
    ZeigeKeinLabel();
  } else {
    ZeigeLabel();
  }
  SchemaUndVorschau();
}

// Closes an edit begun with btnNeuClick or btnAendernClick. The node is shown again even if the
// selection is the same, which brings the stored values back into the fields after a refused save.
void TAuswahlLabel::LabelsClick() {
  if (bearbeitung_) {
    if (btnUebernahme->isEnabled() && controls::AskJaNein("", "", kSpeichernFrage, true))
      btnUebernahmeClick();
    bearbeitung_ = false;
  }
  LabelsChange(Labels->Selected());
}

// Undoes what LabelsExit switched off, but only when the file has records for the buttons to act
// on.
void TAuswahlLabel::LabelsEnter() {
  if (DateiHatSaetze())
    SetLabelKnoepfe(true);
}

// When the focus goes from the tree to one of the label buttons, that one stays enabled so its
// click still counts, and the others go off. A null focus, or one elsewhere, switches all of them
// off.
void TAuswahlLabel::LabelsExit(QWidget *neuerFokus) {
  const bool saetze = DateiHatSaetze();
  for (QWidget *b : LabelKnoepfe())
    b->setEnabled(b == neuerFokus && saetze);
}

// Saving needs a group, a name and one format or e-mail kind. Blanks are not trimmed here: a name
// of spaces enables the button and is turned away later by btnUebernahmeClick.
void TAuswahlLabel::eGruppeKeyPress() {
  btnUebernahme->setEnabled(
      !eGruppe->TextValue().empty() && !eName->TextValue().empty() &&
      (!etikettenformat_.empty() || !kartenformat_.empty() || emailArt_ != 0));
}

void TAuswahlLabel::enichtanzeigenClick() {
  // The fields are not checked at this point; btnUebernahmeClick does so before it stores
  // anything.
  btnUebernahme->setEnabled(true);
}

// ---- kinds and formats ----------------------------------------------------------------------

uint8_t TAuswahlLabel::EMailArtDerRadios() const {
  // Two pictures is also the answer when no radio is checked, so a caller that must tell "none"
  // apart has to look at the radios itself, as btnradioemailClick does.
  if (remailtext->isChecked())
    return lb::emNurText;
  if (remaileinbild->isChecked())
    return lb::emEinBild;
  return lb::emZweiBilder;
}

// A value that is none of the three kinds, such as the 0 passed when no e-mail kind applies,
// clears all three radios.
void TAuswahlLabel::SetEMailRadios(uint8_t art) {
  setChecked(remailtext, art == lb::emNurText);
  setChecked(remaileinbild, art == lb::emEinBild);
  setChecked(remailzweibilder, art == lb::emZweiBilder);
}

void TAuswahlLabel::SetKindRadiosEnabled(bool on) {
  for (QRadioButton *b : {btnRadioEtikette, btnRadioKarte, btnradioemail})
    b->setEnabled(on);
}

void TAuswahlLabel::SetEMailRadiosEnabled(bool on) {
  for (QRadioButton *b : {remailtext, remaileinbild, remailzweibilder})
    b->setEnabled(on);
}

void TAuswahlLabel::btnRadioEtiketteClick() {
  FormatArtWaehlen(true);
}

void TAuswahlLabel::btnRadioKarteClick() {
  FormatArtWaehlen(false);
}

void TAuswahlLabel::FormatArtWaehlen(bool etikette) {
  setChecked(etikette ? btnRadioEtikette : btnRadioKarte, true);
  btnEtikette->setEnabled(etikette);
  btnKarte->setEnabled(!etikette);
  lEtikette->setCaption(QString());
  lKarte->setCaption(QString());
  // The window state follows the texts, so that a save never keeps a format that is no
  // longer shown.
  etikettenformat_.clear();
  kartenformat_.clear();
  emailArt_ = 0;
  SetEMailRadios(0);
  BlattUntergrund->setVisible(etikette);
  Karteuntergrund->setVisible(!etikette);
  for (QWidget *w : std::initializer_list<QWidget *>{lEtikette, lKarte, btnEtikette, btnKarte})
    w->show();
  panelemail->hide();
  // With both formats and the e-mail kind just cleared, this disables the save button until
  // btnEtiketteClick or btnKarteClick has brought a format.
  eGruppeKeyPress();
}

void TAuswahlLabel::btnradioemailClick() {
  setChecked(btnradioemail, true);
  lEtikette->setCaption(QString());
  lKarte->setCaption(QString());
  etikettenformat_.clear();
  kartenformat_.clear();
  for (QWidget *w : std::initializer_list<QWidget *>{lEtikette, lKarte, btnEtikette, btnKarte,
                                                     BlattUntergrund, Karteuntergrund})
    w->hide();
  panelemail->show();
  SetEMailRadiosEnabled(true);
  // Without a choice the kind has to stay 0, so that eGruppeKeyPress keeps saving locked;
  // EMailArtDerRadios would report two pictures in that case.
  if (!remailtext->isChecked() && !remaileinbild->isChecked() && !remailzweibilder->isChecked())
    emailArt_ = 0;
  else
    emailArt_ = EMailArtDerRadios();
  eGruppeKeyPress();
}

// Serves all three e-mail radios: it reads which one is checked instead of being told.
void TAuswahlLabel::remailtextClick() {
  emailArt_ = EMailArtDerRadios();
  LabelUntergrund->show();
  SchemaUndVorschau();
  eGruppeKeyPress();
}

void TAuswahlLabel::btnEtiketteClick() {
  std::string schluessel;
  // When no format is chosen the method leaves here, and the caption, the member and the preview
  // keep their former state.
  if (!ChooseEtikettenformat(false, schluessel, 255))
    return;
  lEtikette->setCaption(platform::toQString(schluessel));
  // Thirty characters are a key of ten and a name of twenty. LabelFelder cuts the caption to the
  // same length, so the member and the stored text agree.
  etikettenformat_ = schluessel.substr(0, 30);
  BlattUntergrund->show();
  LabelUntergrund->show();
  SchemaUndVorschau();
  eGruppeKeyPress();
}

void TAuswahlLabel::btnKarteClick() {
  std::string schluessel;
  if (!ChooseKartenformat(false, schluessel, 255))
    return;
  lKarte->setCaption(platform::toQString(schluessel));
  kartenformat_ = schluessel.substr(0, 30);
  Karteuntergrund->show();
  LabelUntergrund->show();
  SchemaUndVorschau();
  eGruppeKeyPress();
}

// ---- new, copy, change, save ----------------------------------------------------------------

void TAuswahlLabel::FrageUndSpeichern(bool jaVorgabe) {
  if (btnUebernahme->isEnabled() && controls::AskJaNein("", "", kSpeichernFrage, jaVorgabe))
    btnUebernahmeClick();
}

void TAuswahlLabel::btnNeuClick() {
  // The question comes first, while the fields still hold the earlier edit; the lines below
  // overwrite them.
  FrageUndSpeichern(true);
  eName->SetTextValue("");
  btnUebernahme->setEnabled(false);
  SetLabelKnoepfe(false);
  eGruppe->setFocus();
  neu_ = true;
  aendern_ = false;
  // A copy skips this block: the buffer, the formats and the kind of the current label stay as its
  // starting point, and only the name is emptied. A new label starts from a cleared buffer and is
  // preset as a sheet label.
  if (!kopieren_) {
    labels().F->ClearRecord();
    SetKindRadiosEnabled(true);
    setChecked(btnRadioEtikette, true);
    lLogbuch->setCaption(QString());
    lDatei->setCaption(QString());
    lEtikette->setCaption(QString());
    lKarte->setCaption(QString());
    etikettenformat_.clear();
    kartenformat_.clear();
    emailArt_ = 0;
    SetEMailRadios(0);
    btnEtikette->setEnabled(true);
    btnKarte->setEnabled(false);
    btnLBZuordnung->setEnabled(true);
    VorschauVerbergen();
    for (QWidget *w : std::initializer_list<QWidget *>{lEtikette, lKarte, btnEtikette, btnKarte})
      w->show();
    panelemail->hide();
  }
  // Tells LabelsClick that an edit is under way, so it asks about saving before another node is
  // shown.
  bearbeitung_ = true;
  SchemaUndVorschau();
}

void TAuswahlLabel::btnKopierenClick() {
  kopieren_ = true;
  btnNeuClick();
}

void TAuswahlLabel::btnAendernClick() {
  FrageUndSpeichern(true);
  // Enabled without waiting for a key press, so leaving the edit brings up the save question even
  // when nothing was typed.
  btnUebernahme->setEnabled(true);
  // The other operations rest during the edit; a successful save in btnUebernahmeClick switches
  // them on again.
  for (QWidget *b :
       std::initializer_list<QWidget *>{btnBearbeiten, btnKopieren, btnLoeschen, btnAendern,
                                        btnExportieren, btnImportieren, btnNotizen, btnNeu})
    b->setEnabled(false);
  eName->setFocus();
  aendern_ = true;
  neu_ = false;
  SetKindRadiosEnabled(true);
  const lb::TLabelRec &r = *lb::AktLabel;
  if (r.EMailArt != lb::emKeine) {
    panelemail->show();
    SetEMailRadiosEnabled(true);
  } else if (!leer(r.Kartenformat.str())) {
    btnKarte->setEnabled(true);
  } else {
    btnEtikette->setEnabled(true);
  }
  btnLBZuordnung->setEnabled(true);
  bearbeitung_ = true;
  std::memcpy(&logbuch_, &r.Logbuch, sizeof logbuch_);
}

// Stores in one of three ways: a new label, a copy, or a change. The new key comes from the fields
// and the old one from AktLabel, so the buffer must still hold the record the edit began with when
// this runs.
void TAuswahlLabel::btnUebernahmeClick() {
  // Group, name and at least one format or e-mail kind are needed.
  const std::string gruppe = TrimBlanks(eGruppe->TextValue());
  const std::string name = TrimBlanks(eName->TextValue());
  if (gruppe.empty() || name.empty() ||
      (leer(kartenformat_) && leer(etikettenformat_) && emailArt_ == 0)) {
    // An incomplete entry is not stored; the edit stays open with its fields and flags unchanged.
    SchemaUndVorschau();
    return;
  }
  lb::DateiEintrag &e = labels();
  // The e-mail radios count only when the kind itself is e-mail. LabelFelder uses the same rule,
  // so the stored kind and the text added with it belong together.
  const uint8_t email = btnradioemail->isChecked() ? EMailArtDerRadios() : 0;
  // What every stored main record gets; continuation records keep their own bytes, as they
  // carry nothing but group, name, sequence and their part of the design.
  const auto felder = LabelFelder(gruppe, name);

  // Stays empty as long as storing succeeds; any text in it is shown as an error and keeps the
  // window in its editing state.
  std::string meldung;
  if (neu_ && !kopieren_) {
    // A new label is added with its design, and with its e-mail text when it has one: after a
    // kill the next start finds no label, or the label with its text.
    felder(*lb::AktLabel);
    const int32_t stream = lb::AktLabel->StreamLaenge;
    lb::LabelChain neu;
    // Takes only the used part of the buffer, the fixed fields plus the design bytes. With a
    // StreamLaenge of 0 that is the fixed part alone.
    neu.main.assign(
        e.Buf, e.Buf + lb::LabelRecFixedSize +
                   static_cast<std::size_t>(std::clamp<int32_t>(stream, 0, lb::MaxShapeStream)));
    std::optional<std::string> text;
    if (email != 0)
      text = GetEMailStandardText(email);
    const lb::LabelWriteResult r = lb::AddLabel(e, neu, text);
    if (r != lb::LabelWriteResult::Ok) {
      // The buffer keeps the new label's fields; the look-up for the message must not leave
      // another label's design in it.
      meldung =
          LabelSatzMeldung(r == lb::LabelWriteResult::Exists ? LabelSatzErgebnis::BereitsVorhanden
                                                             : LabelSatzErgebnis::Speicherfehler);
      // The buffer is cleared before the shorter image goes back, so no bytes of another record
      // remain behind its end.
      e.F->ClearRecord();
      std::memcpy(e.Buf, neu.main.data(), neu.main.size());
    }
  } else if (neu_) {
    // A copy takes every record of the design.
    const LabelSatzErgebnis r = CopyLabelSaetze(e, lb::AktLabel->Gruppe.str(),
                                                lb::AktLabel->Name.str(), gruppe, name, felder);
    meldung = LabelSatzMeldung(r);
  } else {
    // A changed label: renamed, or stored as a new one when the user says so.
    const std::string alteGruppe = lb::AktLabel->Gruppe.str();
    // Held as copies, because the record functions below work through the same buffer and would
    // change the old key while it is still needed.
    const std::string alterName = lb::AktLabel->Name.str();
    LabelSatzErgebnis r;
    // Only a changed name raises the question. A label moved from group A to group B under the
    // same name goes straight to RenameLabelSaetze, as does a new name when the answer is no.
    if (name != TrimBlanks(alterName) &&
        controls::AskJaNein("", "", name + " als neues Etikettenblatt speichern?", true)) {
      // Saved under the new name: the whole design goes along, not just its first record.
      r = CopyLabelSaetze(e, alteGruppe, alterName, gruppe, name, felder);
    } else {
      r = RenameLabelSaetze(e, alteGruppe, alterName, gruppe, name, felder);
    }
    meldung = LabelSatzMeldung(r);
  }

  if (!meldung.empty()) {
    controls::ShowFehler(meldung);
  } else {
    // Stored: the tree again, the buttons back to browsing.
    neu_ = false;
    // Both flags are down before the tree is rebuilt, since SchemaUndVorschau loads no design
    // while neu_ is set.
    aendern_ = false;
    NeuAufbauen(gruppe, name);
    btnUebernahme->setEnabled(false);
    for (QWidget *b :
         std::initializer_list<QWidget *>{btnBearbeiten, btnLoeschen, btnAendern, btnImportieren,
                                          btnExportieren, btnNotizen, btnKopieren, btnNeu})
      b->setEnabled(true);
    SetKindRadiosEnabled(false);
    btnLBZuordnung->setEnabled(false);
    btnEtikette->setEnabled(false);
    btnKarte->setEnabled(false);
    SetEMailRadiosEnabled(false);
    bearbeitung_ = false;
  }
  // No copy pending; the sheet schema and preview follow the fields.
  kopieren_ = false;
  SchemaUndVorschau();
}

std::function<void(lb::TLabelRec &)> TAuswahlLabel::LabelFelder(const std::string &gruppe,
                                                                const std::string &name) const {
  // The widgets are read once, here, and the returned function carries copies. Every main record
  // it is applied to thus gets the same values, whatever happens to the window meanwhile.
  const uint8_t nichtAnzeigen = enichtanzeigen->isChecked() ? 255 : 0;
  // Read from the captions and not from the members: ZeigeArt fills them for an e-mail label too
  // and merely hides them, which is how a format stored beside an e-mail kind survives a save.
  const std::string blatt = platform::fromQString(lEtikette->Caption()).substr(0, 30);
  const std::string karte = platform::fromQString(lKarte->Caption()).substr(0, 30);
  const uint8_t email = btnradioemail->isChecked() ? EMailArtDerRadios() : 0;
  return [=](lb::TLabelRec &r) {
    if (r.Folge != 0)
      return;
    r.NichtAnzeigen = nichtAnzeigen;
    r.Gruppe = gruppe;
    r.Name = name;
    r.Etikettenformat = blatt;
    r.Kartenformat = karte;
    r.EMailArt = email;
  };
}

// The selection comes last, because FillLabelListe walks through the file and then loads the label
// that was current before.
void TAuswahlLabel::NeuAufbauen(const std::string &gruppe, const std::string &name) {
  FillLabelBaum(Labels, bereit_, false);
  FillLabelListe();
  SelectLabelNode(gruppe, name, Labels);
}

// ---- delete, edit, notes, export, import ----------------------------------------------------

void TAuswahlLabel::btnLoeschenClick() {
  // The key is copied before the deletion, which works on the same file and may change the buffer.
  const std::string gruppe = lb::AktLabel->Gruppe.str();
  const std::string name = lb::AktLabel->Name.str();
  if (name.empty())
    return; // no label selected: nothing of the file may go
  const LabelLoeschErgebnis r = DeleteLabelSaetze(labels(), gruppe, name);
  FillLabelBaum(Labels, bereit_, false);
  FillLabelListe();
  // The result names the label to go on with. An empty name means there is none, and the window is
  // emptied.
  if (!r.folgeName.empty()) {
    SelectLabelNode(TrimBlanks(r.folgeGruppe), TrimBlanks(r.folgeName), Labels);
  } else {
    labels().F->ClearRecord();
    // LabelsChange ignores a null node, so the group field and the other fields have to be cleared
    // by the lines below.
    Labels->Select(nullptr);
    gruppe_.clear();
    eGruppe->SetTextValue("");
    ZeigeKeinLabel();
  }
}

void TAuswahlLabel::btnBearbeitenClick() {
  if (lb::AktLabel->EMailArt == lb::emNurText) {
    controls::ShowHinweis("Maskeneditor", "Text-EMail",
                          "EMail-Label, die nur Text enthalten, k\xF6nnen im Maskeneditor nicht "
                          "bearbeitet werden.");
    return;
  }
  // The key is noted before the editor runs, since another label may be in the buffer afterwards;
  // ReloadLabel then fetches this one again in its stored form.
  const std::string gruppe = lb::AktLabel->Gruppe.str();
  const std::string name = lb::AktLabel->Name.str();
  auswahlLabelHooks().maskenEditor(this);
  // The preview shows what the editor stored.
  if (ReloadLabel(gruppe, name))
    SchemaUndVorschau();
}

void TAuswahlLabel::btnNotizenClick() {
  {
    Tdruckeinrichtung dialog(this);
    dialog.FormCreate();
    dialog.pages->setCurrentWidget(dialog.pagenotiz);
    dialog.ShowModal();
  }
  // The click took the focus from the tree, and LabelsExit switched the other label buttons off;
  // this enables them again once the dialog is gone.
  LabelsEnter();
}

void TAuswahlLabel::btnExportierenClick() {
  // The qualified name reaches the free function. The bare name would find this member, which
  // takes no argument.
  output::btnExportierenClick(this);
}

void TAuswahlLabel::btnImportierenClick() {
  output::btnImportierenClick(this);
  bereit_ = true;
  // Read after the import, so the label it left in the buffer is the one to show. Refilling the
  // list moves through the file, so that label is loaded again afterwards.
  const std::string gruppe = lb::AktLabel->Gruppe.str();
  const std::string name = lb::AktLabel->Name.str();
  FillLabelBaum(Labels, bereit_, false);
  FillLabelListe();
  ReloadLabel(gruppe, name);
  SchemaUndVorschau();
}

// ---- thumbnails -----------------------------------------------------------------------------

void TAuswahlLabel::lumschaltungClick() {
  // isHidden() gives the list's own state, independent of whether the window itself is on screen.
  if (!ListViewLabel->isHidden()) {
    ListViewLabel->hide();
    Labels->show();
    lumschaltung->setCaption(FormatText("auf Vorschau umschalten"));
    return;
  }
  lumschaltung->setCaption(FormatText("auf Baumansicht umschalten"));
  ListViewLabel->setGeometry(Labels->geometry());
  Labels->hide();
  ListViewLabel->show();
  // Has to follow show(), because FillLabelListe returns without doing anything while the list is
  // hidden.
  FillLabelListe();
}

void TAuswahlLabel::FillLabelListe() {
  lb::DateiEintrag &e = labels();
  // Rendering a picture for each label is spared while the tree is in front; lumschaltungClick
  // fills the list when it appears.
  if (ListViewLabel->isHidden() || !e.isOpen())
    return;
  // Clearing the list and setting the current item would otherwise call ListViewLabelSelectItem,
  // whose look-up moves the file position and changes the window's fields.
  const QSignalBlocker block(ListViewLabel);
  ListViewLabel->clear();
  // The walk below overwrites the buffer, so the current key is kept as copies, to mark its item
  // and to load the label again at the end.
  const std::string gruppe = lb::AktLabel->Gruppe.str();
  const std::string name = lb::AktLabel->Name.str();
  const platform::TColor farbe = platform::fromQColor(ListViewLabel->palette().base().color());
  QListWidgetItem *gemerkt = nullptr;
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0 && lb::AktLabel->Gruppe.len > 0;
       e.F->NextRecord(1)) {
    const lb::TLabelRec &r = *lb::AktLabel;
    // Continuation records hold further parts of a design and get no entry of their own.
    if (r.Folge != 0)
      continue;
    std::string datei = r.Logbuch.Datei.str();
    // Long paths keep their last 31 characters: one of 40 loses its first 9 and gets "..."
    // instead, 34 in all. A path of 32 characters stays whole.
    if (datei.size() >= 33)
      datei.replace(0, datei.size() - 31, "...");
    // Created with the list as parent, the item is added at once and belongs to the list, which
    // deletes it in clear().
    auto *item = new QListWidgetItem(
        platform::toQString(r.Name.str() + " [" + r.Gruppe.str() + "] (" + datei + ")"),
        ListViewLabel);
    // The key goes with the item: a caption cannot tell names holding brackets apart.
    item->setData(LabelKeyRole,
                  QByteArray::fromStdString(lb::MakeLabelKey(r.Gruppe.str(), r.Name.str(), 0)));
    // The rendering leaves the file on this record, so the walk goes on from here.
    item->setIcon(QPixmap::fromImage(labelDaumen().Daumen(r, kDaumenKlein, true, farbe)));
    if (r.Gruppe.str() == gruppe && r.Name.str() == name)
      gemerkt = item;
  }
  // Brings the buffer back from the end of the walk to the label that was current, so the fields
  // and AktLabel match again.
  ReloadLabel(gruppe, name);
  if (gemerkt != nullptr) {
    // Signals are still blocked here, so marking the item does not load the label a second time.
    ListViewLabel->setCurrentItem(gemerkt);
    gemerkt->setSelected(true);
    ListViewLabel->setFocus();
    ListViewLabelResize();
  }
}

void TAuswahlLabel::ListViewLabelResize() {
  if (QListWidgetItem *item = ListViewLabel->currentItem())
    ListViewLabel->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TAuswahlLabel::ListViewLabelSelectItem(QListWidgetItem *item) {
  // Qt passes null when the list no longer has a current item.
  if (item == nullptr || !bereit_)
    return;
  const std::string key = item->data(LabelKeyRole).toByteArray().toStdString();
  // The key carries the group in characters 0 to 9 and the name in 10 to 29. A shorter one is
  // ignored, which also keeps the substr(10, 20) below within the string.
  if (key.size() < 30)
    return;
  btnUebernahme->setEnabled(false);
  if (!LabelExistiert(labels(), key.substr(0, 10), key.substr(10, 20))) {
    labels().F->ClearRecord();
    gruppe_.clear();
    eGruppe->SetTextValue("");
    ZeigeKeinLabel();
  } else {
    ZeigeLabel();
  }
  SchemaUndVorschau();
}

// ---- running it -----------------------------------------------------------------------------

void RunAuswahlLabel(QWidget *owner) {
  // The window lives on the stack inside the try block, so its destructor closes the files on
  // every way out: after the dialog, after a refused opening and when an exception passes.
  try {
    TAuswahlLabel window(owner);
    window.FormCreate();
    if (!window.SchliessenAngefordert())
      window.ShowModal();
  } catch (const std::exception &) {
    // The window is gone; the caller restores its label.
  }
}

} // namespace quivel::output
