// The CD label panel: its controls and every handler of its tree, fields and buttons.
//
// Viewing (a label or group selected) -> new (CDNeu, after "Neu" or "Kopieren") or changing
// (CDAendern, after "Ändern") with CDBearbeitung set -> back to viewing after a successful
// store, "Abbruch", or a tree click that stores or drops the pending input.

#include "cdedition/hauptwincd.h"
#include "controls/formbuilders.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/registry.h"
#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/keys.h"
#include "output/druckeinrichtungqv4.h"
#include "output/emailqsl.h"
#include "output/labelbaum.h"
#include "output/labelsaetze.h"
#include "output/labelvorschau.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

namespace quivel::cdedition {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

// The base size for all the positions in buildCDPanel; layoutCDPanel only adds what the window has
// beyond it.
constexpr int kPanelBreite = 780;
constexpr int kPanelHoehe = 566; // the least height: the footer grows with its contact lines
// The footer's top edge, which leaves it at least 566 - 524 = 42 pixels.
constexpr int kFussOben = 524;
// The name of the outline shapes this panel adds, so that a refresh replaces them.
const QString kUmrissName = QStringLiteral("cdUmriss");

platform::TPanel *panel(QWidget *parent, const char *name, const QRect &bounds) {
  auto *p = new platform::TPanel(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setGeometry(bounds);
  return p;
}

controls::TqxEdit *field(QWidget *parent, const char *name, controls::qxeditdatatype type,
                         const QRect &bounds) {
  auto *e = new controls::TqxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setDataType(type);
  e->setGeometry(bounds);
  return e;
}

// The handlers ask this before they touch AktLabel, the record buffer of QVLABELS.
bool labelDateiOffen() {
  return lb::Dateien.QVLABELS.isOpen() && lb::AktLabel != nullptr;
}

// Reads the label (group, name) by its exact main-record key; false when there is none.
bool sucheLabel(const std::string &gruppe, const std::string &name) {
  // On success AktLabel holds the label found, and callers go on to read it from there.
  if (!labelDateiOffen())
    return false;
  lb::Dateien.QVLABELS.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, 0));
  return rs::IfdErrorClass == 0;
}

bool labelExistiert(const std::string &gruppe, const std::string &name) {
  return labelDateiOffen() && output::LabelExistiert(lb::Dateien.QVLABELS, gruppe, name);
}

// Every record written under the new name takes the sheet format shown in the panel.
output::LabelSatzAnpassung mitFormat(const std::string &etikettenformat) {
  // The format is captured by value, because the returned function is called after this one has
  // ended and its argument may be gone by then.
  return [etikettenformat](lb::TLabelRec &rec) { rec.Etikettenformat = etikettenformat; };
}

std::string feldText(controls::TqxEdit *e) {
  return e->TextValue();
}

// The outline shape of the panel: dashed, grey unless given, no fill.
platform::TShape *umriss(QWidget *owner, platform::TShapeType art, const QRect &bounds,
                         platform::TColor pen = platform::clGray) {
  // The object name set here is what lets AddCDOutlines find and delete its own shapes on the next
  // refresh.
  auto *s = new platform::TShape(owner);
  s->setObjectName(kUmrissName);
  s->setOwner(owner);
  s->setShape(art);
  s->Pen.setColor(pen);
  s->Pen.setStyle(platform::psDash);
  s->Brush.setStyle(platform::bsClear);
  s->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  s->show();
  return s;
}

} // namespace

// ---- The panel --------------------------------------------------------------------------------

void THauptWinCD::buildCDPanel() {
  // The label list's panel of quivel becomes the CD panel over the whole window.
  panellabelliste->setParent(this);
  platform::setTag(panellabelliste, 0);
  panellabelliste->setGeometry(0, 0, kPanelBreite, kPanelHoehe);
  panellabelliste->setColor(platform::RGB(236, 242, 252));
  // The two list controls of the shared window stay alive but hidden, since the tree takes their
  // place.
  ListViewLabel->hide();
  labelimagelistview->hide();
  QWidget *p = panellabelliste;

  controls::MakeLabel(p, QStringLiteral("Ihre CD-Label"), {10, 8},
                      {.name = "lLabels2", .bold = true, .arialPixels = 13});
  Labels2 = new QTreeWidget(p);
  Labels2->setObjectName(QStringLiteral("Labels2"));
  Labels2->setHeaderHidden(true);
  Labels2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Labels2->setSelectionMode(QAbstractItemView::SingleSelection);
  Labels2->setTextElideMode(Qt::ElideNone);
  Labels2->setGeometry(10, 28, 240, 412);
  Labels2->setFont(QFont(QStringLiteral("Liberation Mono"), 9));
  // The selection stays visible while another control has the focus.
  QPalette pal = Labels2->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight,
               pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  Labels2->setPalette(pal);

  controls::MakeLabel(p, QStringLiteral("Vorschau"), {262, 8},
                      {.name = "lVorschau2", .bold = true, .arialPixels = 13});
  Labeluntergrund2 = panel(p, "Labeluntergrund2", QRect(262, 28, 300, 300));
  Labeluntergrund2->setColor(platform::RGB(226, 236, 250));
  LabelBlatt2 = new controls::TGetLabelPanel(Labeluntergrund2);
  LabelBlatt2->setObjectName(QStringLiteral("LabelBlatt2"));
  LabelBlatt2->setColor(platform::RGB(226, 236, 250));

  lName2 = controls::MakeLabel(p, QStringLiteral("Name:"), {262, 344},
                               {.name = "lName2", .arialPixels = 12});
  // The group field stays hidden, yet it is in use: the handlers write the group into it, and
  // btnUebernahmeClick reads it back when it stores.
  eGruppe2 = field(p, "eGruppe2", controls::dtString, QRect(262, 340, 90, 22));
  eGruppe2->setMaxLength(10);
  eGruppe2->hide();
  eName2 = field(p, "eName2", controls::dtString, QRect(310, 340, 252, 22));
  // At most 20 typed characters (eventFilter); the longer prompt is shown whole.
  eName2->installEventFilter(this);

  controls::MakeLabel(p, QStringLiteral("Etikettenblatt"), {574, 8},
                      {.name = "lEtiketten2", .bold = true, .arialPixels = 13});
  lEtikette =
      controls::MakeLabel(p, QString(), {574, 28}, {.name = "lEtikette", .arialPixels = 12});
  // With a fixed width a long sheet name cannot make the label grow past its column.
  lEtikette->setAutoSize(false);
  lEtikette->resize(196, 16);
  BlattUntergrund2 = panel(p, "BlattUntergrund2", QRect(574, 48, 196, 250));
  BlattUntergrund2->setColor(platform::RGB(226, 236, 250));
  // The size is provisional; SizeEtikettenblattBox gets this panel and its box on each refresh.
  Blatt2 = panel(BlattUntergrund2, "Blatt2", QRect(0, 0, 10, 10));
  Blattbox2 = new QLabel(Blatt2);
  Blattbox2->setObjectName(QStringLiteral("Blattbox2"));
  // QLabel has no clicked signal, so eventFilter turns a released left button into Blattbox2Click.
  Blattbox2->installEventFilter(this);
  Blatt2->hide();
  btnEtikette =
      controls::MakeButton(p, QStringLiteral("Etiketten ausw\u00E4hlen ..."),
                           QRect(574, 304, 196, 28), {.name = "btnEtikette", .flatRound = true});

  btnNeu = controls::MakeButton(p, QStringLiteral("Neu"), QRect(262, 380, 96, 28),
                                {.name = "btnNeu", .flatRound = true});
  btnAendern = controls::MakeButton(p, QStringLiteral("\u00C4ndern"), QRect(363, 380, 96, 28),
                                    {.name = "btnAendern", .flatRound = true});
  btnBearbeiten = controls::MakeButton(p, QStringLiteral("Bearbeiten"), QRect(464, 380, 96, 28),
                                       {.name = "btnBearbeiten", .flatRound = true});
  btnLoeschen = controls::MakeButton(p, QStringLiteral("L\u00F6schen"), QRect(565, 380, 96, 28),
                                     {.name = "btnLoeschen", .flatRound = true});
  btnKopieren = controls::MakeButton(p, QStringLiteral("Kopieren"), QRect(666, 380, 104, 28),
                                     {.name = "btnKopieren", .flatRound = true});
  btnUebernahme =
      controls::MakeButton(p, QStringLiteral("\u00C4nderungen \u00FCbernehmen"),
                           QRect(262, 414, 200, 28), {.name = "btnUebernahme", .flatRound = true});
  btnAbbruch = controls::MakeButton(p, QStringLiteral("Abbruch"), QRect(467, 414, 96, 28),
                                    {.name = "btnAbbruch", .flatRound = true});
  // These buttons need a selected label or a pending input, and at this point there is neither.
  // "Neu" and the sheet button stay enabled.
  for (controls::TqxBitBtn *b :
       {btnAendern, btnBearbeiten, btnLoeschen, btnKopieren, btnUebernahme, btnAbbruch})
    b->setEnabled(false);

  // The print fields: quivel's hidden start fields join the panel.
  controls::MakeLabel(p, QStringLiteral("Druck ab Spalte/Zeile:"), {10, 458},
                      {.name = "lDruckab2", .arialPixels = 12});
  // Qt hides a widget when it gets a new parent, so the show() further down is needed even for a
  // field that was visible before.
  espalte2->setParent(p);
  espalte2->setGeometry(150, 454, 36, 22);
  espalte2->SetPictureMask("99");
  espalte2->setToolTip(QStringLiteral("erste Spalte des Ausdruckes"));
  espalte2->show();
  ezeile2->setParent(p);
  ezeile2->setGeometry(192, 454, 36, 22);
  ezeile2->SetPictureMask("99");
  ezeile2->setToolTip(QStringLiteral("erste Zeile des Ausdruckes"));
  ezeile2->show();
  controls::MakeLabel(p, QStringLiteral("Anzahl:"), {246, 458},
                      {.name = "lAnzahl2", .arialPixels = 12});
  eanzahl2 = field(p, "eanzahl2", controls::dtInteger, QRect(296, 454, 50, 22));
  eanzahl2->SetPictureMask("9999");
  controls::MakeLabel(p, QStringLiteral("(Anzahl der einzelnen Etiketten.)"), {352, 458},
                      {.name = "lAnzahlHinweis2", .arialPixels = 12});

  btndruckcd = controls::MakeButton(p, QStringLiteral("Drucken"), QRect(10, 488, 100, 28),
                                    {.name = "btndruckcd", .flatRound = true});
  qxBitBtn2 = controls::MakeButton(p, QStringLiteral("Optionen"), QRect(115, 488, 100, 28),
                                   {.name = "qxBitBtn2", .flatRound = true});
  qxBitBtn4 = controls::MakeButton(p, QStringLiteral("Hilfe"), QRect(220, 488, 100, 28),
                                   {.name = "qxBitBtn4", .flatRound = true});
  qxBitBtn1 = controls::MakeButton(p, QStringLiteral("Beenden"), QRect(670, 488, 100, 28),
                                   {.name = "qxBitBtn1", .flatRound = true});

  // The footer: the maker's contact lines, the web link and the shop.
  panelfuss = panel(p, "panelfuss", QRect(0, kFussOben, kPanelBreite, kPanelHoehe - kFussOben));
  panelfuss->setColor(platform::RGB(214, 226, 244));
  // The program brings no contact lines and no addresses of its own: where none are set, the
  // footer says so and where to set them.
  // The lines as the user wrote them into the settings (the file system's text).
  std::string kontakt;
  controls::ReadRegPlainString(lb::QuivelRegKey, CDKontaktValue, kontakt);
  QString kontaktText = QString::fromStdString(kontakt);
  // The setting holds all lines in one value with a bar between them: "A|B" becomes two lines.
  kontaktText.replace(QLatin1Char('|'), QLatin1Char('\n'));
  if (kontaktText.isEmpty()) {
    kontaktText = QStringLiteral("Keine Kontaktzeilen eingestellt (%1)")
                      .arg(QString::fromLatin1(CDKontaktValue));
  }
  lKontakt =
      controls::MakeLabel(panelfuss, kontaktText, {10, 4}, {.name = "lKontakt", .arialPixels = 11});
  lKontakt->setToolTip(platform::toQString(shell::EinstellungsOrt(CDKontaktValue)));
  // The lines as high as they are drawn (a line's drawn height may exceed the font's height).
  const QRect gezeichnet =
      lKontakt->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0, kontaktText);
  // Automatic sizing goes off first, so that the label keeps the size given to it next.
  lKontakt->setAutoSize(false);
  lKontakt->resize(std::max(lKontakt->width(), gezeichnet.width()),
                   std::max(lKontakt->height(), gezeichnet.height()));
  // The footer is as high as the lines set need, the panel and the window's least size with it.
  const int fussHoehe =
      std::max(kPanelHoehe - kFussOben, lKontakt->y() + lKontakt->height() + lKontakt->y());
  panelfuss->resize(kPanelBreite, fussHoehe);
  cdPanelHoehe_ = kFussOben + fussHoehe;
  panellabelliste->resize(kPanelBreite, cdPanelHoehe_);
  const QString weblink = QString::fromStdString(shell::EinstellungsAdresse(CDWeblinkValue));
  lWeblink = controls::MakeLabel(
      panelfuss, weblink.isEmpty() ? QStringLiteral("Keine Web-Adresse eingestellt") : weblink,
      {400, 12}, {.name = "lWeblink", .arialPixels = 12});
  lWeblink->setFontColor(platform::RGB(40, 80, 160));
  QFont linkFont = lWeblink->font();
  // Only a real address is underlined; the notice that none is set looks like plain text.
  linkFont.setUnderline(!weblink.isEmpty());
  lWeblink->setFont(linkFont);
  lWeblink->setCursor(Qt::PointingHandCursor);
  lWeblink->setToolTip(
      weblink.isEmpty() ? platform::toQString(shell::EinstellungsOrt(CDWeblinkValue)) : weblink);
  lWeblink->OnClick = [this] { lWeblinkClick(); };
  btnwebshop = new controls::TVokBtn(panelfuss);
  btnwebshop->setObjectName(QStringLiteral("btnwebshop"));
  btnwebshop->setCaption(QStringLiteral("> Webshop"));
  btnwebshop->setGeometry(660, 8, 110, 26);
  // Without an address the button stays enabled, and its tip names the place where one is set.
  if (shell::EinstellungsAdresse(CDWebshopValue).empty())
    btnwebshop->setToolTip(QStringLiteral("Keine Adresse eingestellt: ") +
                           platform::toQString(shell::EinstellungsOrt(CDWebshopValue)));

  // Records the base rectangle of each direct child. This must come after all controls are placed
  // and the footer has its final height, because layoutCDPanel derives every later position from
  // these rectangles.
  for (QObject *o : p->children())
    if (auto *w = qobject_cast<QWidget *>(o))
      cdGrundriss_.emplace_back(w, w->geometry());
  // The shop button is a child of the footer, not of the panel, so the loop above does not reach
  // it.
  cdGrundriss_.emplace_back(btnwebshop, btnwebshop->geometry());

  // Both signals are needed: a change of node arrives here first, and a click on the node already
  // selected arrives only as itemClicked.
  connect(Labels2, &QTreeWidget::currentItemChanged, this, [this] { Labels2Change(); });
  connect(Labels2, &QTreeWidget::itemClicked, this, [this] { Labels2Click(); });
  Labels2->installEventFilter(this);
  connect(btnEtikette, &QPushButton::clicked, this, [this] { btnEtiketteClick(); });
  connect(btnNeu, &QPushButton::clicked, this, [this] { btnNeuClick(); });
  connect(btnAendern, &QPushButton::clicked, this, [this] { btnAendernClick(); });
  connect(btnBearbeiten, &QPushButton::clicked, this, [this] { btnBearbeitenClick(); });
  connect(btnLoeschen, &QPushButton::clicked, this, [this] { btnLoeschenClick(); });
  connect(btnKopieren, &QPushButton::clicked, this, [this] { btnKopierenClick(); });
  connect(btnUebernahme, &QPushButton::clicked, this, [this] { btnUebernahmeClick(); });
  connect(btnAbbruch, &QPushButton::clicked, this, [this] { btnAbbruchClick(); });
  // The button passes itself along, because btnDruckVClick prints directly only when this button
  // is the sender.
  connect(btndruckcd, &QPushButton::clicked, this, [this] { btnDruckVClick(btndruckcd); });
  connect(qxBitBtn2, &QPushButton::clicked, this, [this] { btnEinrichtungClick(); });
  connect(qxBitBtn4, &QPushButton::clicked, this, [] {
    platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", CDHilfeThema);
  });
  connect(qxBitBtn1, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(btnwebshop, &QAbstractButton::clicked, this, [this] { btnwebshopClick(); });
}

void THauptWinCD::resizeEvent(QResizeEvent *event) {
  // The base class lays out its own controls first; the CD positions are set afterwards and so
  // have the last word.
  shell::THauptWin::resizeEvent(event);
  layoutCDPanel();
}

void THauptWinCD::layoutCDPanel() {
  // Resize events can come before buildCDPanel has taken over the panel and recorded the
  // rectangles.
  if (panellabelliste == nullptr || panellabelliste->parentWidget() != this || cdGrundriss_.empty())
    return;
  const int oben = Hauptmenue != nullptr && Hauptmenue->isVisible() ? Hauptmenue->height() : 0;
  // The surplus is never negative, so in a smaller window the controls keep their base places and
  // do not overlap. A window of 880 x 666 without a menu, with a panel height of 566, has 100
  // pixels to spare each way.
  const int mehrBreite = std::max(0, width() - kPanelBreite);
  const int mehrHoehe = std::max(0, height() - oben - cdPanelHoehe_);
  panellabelliste->setGeometry(0, oben, kPanelBreite + mehrBreite, cdPanelHoehe_ + mehrHoehe);
  // The rows from the print fields down, and the columns right of the tree.
  const int untereZeilen = 450;
  // The tree ends at x = 250 and the next column starts at 262, so this limit separates the two.
  const int rechteSpalten = 255;
  for (const auto &[w, r] : cdGrundriss_) {
    // Starts from the recorded rectangle and not from the current one; otherwise the shifts of
    // repeated resizes would add up.
    QRect neu = r;
    if (w == Labels2) {
      // The tree alone takes up the surplus in both directions: with 100 pixels each way it grows
      // from 240 x 412 to 340 x 512.
      neu.setSize(r.size() + QSize(mehrBreite, mehrHoehe));
    } else if (w == btnwebshop || w == qxBitBtn1) {
      // The shop button moves along with its footer, so it needs the sideways shift only, while
      // "Beenden" sits on the panel itself and moves down as well.
      neu.translate(mehrBreite, w == qxBitBtn1 ? mehrHoehe : 0);
    } else if (w == panelfuss) {
      // The footer stays at the bottom at its own height and only gets wider.
      neu = QRect(r.x(), r.y() + mehrHoehe, r.width() + mehrBreite, r.height());
    } else if (w->parentWidget() == panellabelliste) {
      // Lower rows move down and keep their x; controls right of the tree move sideways and keep
      // their y. With 100 pixels to spare, "Neu" goes from x = 262 to 362 and the count field from
      // y = 454 to 554.
      if (r.y() >= untereZeilen)
        neu.translate(0, mehrHoehe);
      else if (r.x() >= rechteSpalten)
        neu.translate(mehrBreite, 0);
    }
    if (neu != w->geometry())
      w->setGeometry(neu);
  }
}

bool THauptWinCD::eventFilter(QObject *watched, QEvent *event) {
  if (watched == eName2 && event->type() == QEvent::KeyPress) {
    // The check sees the field as it was before the key.
    eName2KeyPress();
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // The selected text is subtracted because the key replaces it: a fully selected prompt counts
    // as 0 and can be typed over, while 20 characters without a selection refuse the next one.
    // Backspace and similar keys carry no printable text and pass. Pasted text is not held back
    // here; btnUebernahmeClick cuts the name to 20.
    if (!typed.isEmpty() && typed.at(0).isPrint() &&
        eName2->text().size() - eName2->selectedText().size() >= 20)
      return true;
  } else if (watched == Labels2 && event->type() == QEvent::FocusIn) {
    // The event is only observed here and still goes on to the base class below, so the tree gets
    // its focus as usual.
    Labels2Enter();
  } else if (watched == Blattbox2 && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    Blattbox2Click();
  }
  return THauptWin::eventFilter(watched, event);
}

// ---- Helpers ----------------------------------------------------------------------------------

void THauptWinCD::setLabelButtons(bool enabled) {
  for (controls::TqxBitBtn *b : {btnBearbeiten, btnLoeschen, btnAendern, btnKopieren})
    b->setEnabled(enabled);
}

int32_t THauptWinCD::anzahl2() const {
  // The count starts at 0, the value handed on if the field supplies none.
  int32_t v = 0;
  eanzahl2->GetValue(v);
  return v;
}

void THauptWinCD::selectNode(const std::string &gruppe, const std::string &name) {
  // An installed hook replaces the whole step, the choice of the printer included.
  if (cdPanelHooks().SelectLabelNodeCD) {
    cdPanelHooks().SelectLabelNodeCD(gruppe, name, Labels2);
    return;
  }
  // Selecting a node runs Labels2Change through the tree's signal. The existence check below then
  // reads the label again, so that AktLabel is the right one for the printer.
  output::SelectLabelNode(gruppe, name, Labels2);
  // A label found again brings its printer along; a missing one leaves the printer alone.
  if (labelExistiert(gruppe, name))
    output::SelectLabelDruckerFuer(*lb::AktLabel);
}

// The tree is filled anew, so item pointers taken before this call must not be used after it.
// CDBaumBereit goes along to the filling, and Labels2Change ignores selection changes while it is
// false.
void THauptWinCD::fillAndSelect(const std::string &gruppe, const std::string &name) {
  output::FillLabelBaum(Labels2, CDBaumBereit, false);
  selectNode(gruppe, name);
}

void THauptWinCD::offerStore() {
  // An enabled button stands for a complete input. An incomplete one is passed over without a
  // question, and after "Nein" the caller decides what happens to the fields.
  if (btnUebernahme->isEnabled() &&
      controls::AskJaNein("Label", "", "\xC4nderungen speichern?", true))
    btnUebernahmeClick();
}

void THauptWinCD::buildVorschauCD() {
  // Outlines and holes of an earlier refresh go (plain shapes, never label elements); the
  // preview adds its own again.
  for (platform::TShape *s :
       LabelBlatt2->findChildren<platform::TShape *>(QString(), Qt::FindDirectChildrenOnly))
    if (s->metaObject() == &platform::TShape::staticMetaObject)
      delete s;
  // The hook, when installed, does the whole job, and setting the tag that AddCDOutlines reads is
  // then up to it as well.
  if (cdPanelHooks().BuildLabelVorschauCD) {
    cdPanelHooks().BuildLabelVorschauCD(CDEtikettenformat, CDKartenformat, 0, LabelBlatt2,
                                        Labeluntergrund2);
    return;
  }
  output::BuildLabelVorschau(CDEtikettenformat, CDKartenformat, 0, LabelBlatt2, Labeluntergrund2, 0,
                             0, 0, 0);
  // The tag carries the sheet's BlattFormat to AddCDOutlines, which chooses the outline by it. A
  // format that is not found counts as 0 and gets a circle.
  lb::TEtikettenformatRec format{};
  platform::setTag(LabelBlatt2, output::LookupEtikettenformat(CDEtikettenformat, format)
                                    ? format.BlattFormat
                                    : 0);
}

void THauptWinCD::refreshVorschau() {
  // The order matters: the box gets its size before Blattbox2Click paints a picture of that size,
  // and the preview is built before AddCDOutlines reads its width, height and tag.
  output::SizeEtikettenblattBox(CDEtikettenformat, Blattbox2, Blatt2, BlattUntergrund2);
  buildVorschauCD();
  Blattbox2Click();
  // While a new label is being entered the stored design is not loaded, because AddCDOutlines
  // would take it from the current record.
  if (!CDNeu)
    AddCDOutlines();
}

// ---- The tree ---------------------------------------------------------------------------------

void THauptWinCD::Labels2Change() {
  // The tree also changes its current node while it is being filled, and those changes must not
  // load labels.
  if (!CDBaumBereit)
    return;
  // The tree changes its node before it reports the click that offers to store a pending
  // input; without this the input would be dropped unasked.
  if (CDBearbeitung) {
    // Cleared before the question, because storing selects a node and so enters this handler
    // again; with the flag still set it would ask a second time.
    CDBearbeitung = false;
    offerStore();
    CDBearbeitung = false;
  }
  btnUebernahme->setEnabled(false);
  btnAbbruch->setEnabled(false);
  // Read only now, since storing may have refilled the tree and replaced its items.
  QTreeWidgetItem *node = Labels2->currentItem();
  if (node == nullptr)
    return;
  if (!output::IstGruppenKnoten(node)) {
    // The node's text yields the name and its parent's text the group, of which the first 10
    // characters count.
    CDName = rs::TrimStr(output::LabelKnotenName(output::LabelBaumText(node)));
    CDGruppe = rs::TrimStr(output::LabelBaumText(node->parent()).substr(0, 10));
    if (!sucheLabel(CDGruppe, CDName)) {
      // Without a record there is nothing to edit, so name and group are emptied, the field shows
      // the prompt again and the label buttons go off.
      CDGruppe.clear();
      CDName.clear();
      eGruppe2->SetTextValue(CDStandardGruppe);
      eName2->SetTextValue(CDNamenHinweis);
      setLabelButtons(false);
      lEtikette->setCaption(QString());
      lEtikette->hide();
      Blatt2->hide();
      LabelBlatt2->hide();
    } else {
      const lb::TLabelRec &label = *lb::AktLabel;
      eGruppe2->SetTextValue(CDGruppe);
      eName2->SetTextValue(CDName);
      setLabelButtons(true);
      // Copied out of the record buffer, because the next record read overwrites what AktLabel
      // points to.
      CDEtikettenformat = label.Etikettenformat.str();
      CDKartenformat = label.Kartenformat.str();
      LabelBlatt2->show();
      if (!rs::TrimStr(CDEtikettenformat).empty()) {
        lEtikette->setCaption(platform::toQString(CDEtikettenformat));
        lEtikette->show();
        // The sheet of a stored label can be chosen again only after "Ändern", which enables this
        // button.
        btnEtikette->setEnabled(false);
        Blatt2->show();
      } else {
        lEtikette->setCaption(QString());
        lEtikette->hide();
        Blatt2->hide();
      }
    }
    refreshVorschau();
  } else {
    // A group node has no label behind it: the group is kept, while name and formats are emptied
    // and both previews disappear.
    CDGruppe = rs::TrimStr(output::LabelBaumText(node).substr(0, 10));
    CDName.clear();
    eGruppe2->SetTextValue(CDGruppe);
    eName2->SetTextValue(std::string());
    CDEtikettenformat.clear();
    CDKartenformat.clear();
    Blatt2->hide();
    LabelBlatt2->hide();
    setLabelButtons(false);
    lEtikette->hide();
  }
}

void THauptWinCD::Labels2Click() {
  // When the click moved to another node, Labels2Change has already asked and cleared the flag, so
  // nothing is left to do. Only a click on the current node gets past this line.
  if (!CDBearbeitung)
    return;
  offerStore();
  CDBearbeitung = false;
  // Loads the selected label again, which puts the stored values back in place of an input that
  // was not stored.
  if (Labels2->currentItem() != nullptr)
    Labels2Change();
}

void THauptWinCD::Labels2Enter() {
  setLabelButtons(labelDateiOffen() && lb::Dateien.QVLABELS.F->RecordCount() > 0);
}

// ---- Name and sheet ---------------------------------------------------------------------------

void THauptWinCD::eName2KeyPress() {
  // Entering a name puts the input into the standard group; the hidden field hands it to
  // btnUebernahmeClick.
  eGruppe2->SetTextValue(CDStandardGruppe);
  const std::string gruppe = rs::TrimStr(feldText(eGruppe2));
  std::string name = rs::TrimStr(feldText(eName2));
  // The prompt counts as no name here as well, so that a sheet choice never stores it.
  if (name == CDNamenHinweis)
    name.clear();
  // An input is complete with a group, a name and either a sheet or a card format.
  // btnUebernahmeClick applies the same test, so the two must be changed together.
  const bool komplett =
      !gruppe.empty() && !name.empty() &&
      (!rs::TrimStr(CDEtikettenformat).empty() || !rs::TrimStr(CDKartenformat).empty());
  btnUebernahme->setEnabled(komplett);
  btnAbbruch->setEnabled(komplett);
}

void THauptWinCD::btnEtiketteClick() {
  // The chooser works on a copy, so leaving it without a choice keeps the current format.
  std::string sheet = CDEtikettenformat;
  if (!platform::Dienst(cdPanelHooks().ChooseEtikettenformatCD,
                        "CDPanelHooks.ChooseEtikettenformatCD", sheet, 30))
    return;
  // Cut to 30 characters, the length that was also given to the chooser.
  CDEtikettenformat = sheet.substr(0, 30);
  lEtikette->setCaption(platform::toQString(CDEtikettenformat));
  lEtikette->show();
  Blatt2->show();
  LabelBlatt2->show();
  refreshVorschau();
  Blattbox2->repaint();
  // The new sheet may have completed the input, so the store button is judged again before the
  // test below relies on it.
  eName2KeyPress();
  // A complete input is stored at once; an incomplete one stays open for its name.
  if (CDBearbeitung && btnUebernahme->isEnabled()) {
    // The flag is cleared afterwards, so that Labels2Change shows the selected label without
    // offering to store once more.
    btnUebernahmeClick();
    CDBearbeitung = false;
    Labels2Change();
  }
}

// Draws the sheet picture at the box's present size. refreshVorschau calls it as well, after
// sizing the box, and a null picture empties the box.
void THauptWinCD::Blattbox2Click() {
  QImage bild;
  if (cdPanelHooks().PaintEtikettenblattBox)
    bild = cdPanelHooks().PaintEtikettenblattBox(CDEtikettenformat, Blattbox2->size(),
                                                 BlattUntergrund2->Color());
  else
    bild = output::PaintEtikettenblattBox(CDEtikettenformat, Blattbox2->size(),
                                          BlattUntergrund2->Color());
  Blattbox2->setPixmap(bild.isNull() ? QPixmap() : QPixmap::fromImage(bild));
}

void THauptWinCD::Blattbox2Paint() {
  if (!labelDateiOffen())
    return;
  // Takes the format from the current record, unlike Blattbox2Click, which draws the one chosen in
  // the panel.
  const std::string format = lb::AktLabel->Etikettenformat.str();
  QImage bild =
      cdPanelHooks().PaintEtikettenblattBox
          ? cdPanelHooks().PaintEtikettenblattBox(format, Blattbox2->size(),
                                                  BlattUntergrund2->Color())
          : output::PaintEtikettenblattBox(format, Blattbox2->size(), BlattUntergrund2->Color());
  Blattbox2->setPixmap(bild.isNull() ? QPixmap() : QPixmap::fromImage(bild));
}

// ---- Label commands ---------------------------------------------------------------------------

void THauptWinCD::btnNeuClick() {
  // A pending input is dealt with first, because the fields are overwritten right after this.
  offerStore();
  eGruppe2->SetTextValue(CDStandardGruppe);
  eName2->SetTextValue(CDNamenHinweis);
  // With the whole prompt selected, the first key typed replaces it.
  eName2->selectAll();
  for (controls::TqxBitBtn *b :
       {btnUebernahme, btnAbbruch, btnBearbeiten, btnKopieren, btnLoeschen, btnAendern})
    b->setEnabled(false);
  eName2->setFocus();
  // btnUebernahmeClick tells a new label from a changed one by these two flags, so both are set
  // together.
  CDAendern = false;
  CDNeu = true;
  // A copy keeps formats, preview and record buffer: btnUebernahmeClick takes the group and name
  // of the source from AktLabel.
  if (!CDKopieren) {
    if (labelDateiOffen()) {
      lb::Dateien.QVLABELS.F->ClearRecord();
      // A new label starts with the recommended sheet alignment, as the label assistant's do.
      lb::AktLabel->NichtKompatibel = 255;
    }
    lEtikette->setCaption(QString());
    btnEtikette->setEnabled(true);
    Blatt2->hide();
    LabelBlatt2->hide();
    CDEtikettenformat.clear();
    CDKartenformat.clear();
  }
  CDBearbeitung = true;
  // Called directly and not through refreshVorschau, so the sheet picture is left as it is.
  buildVorschauCD();
}

void THauptWinCD::btnKopierenClick() {
  // Set before the call, since btnNeuClick would otherwise clear the buffer that names the source.
  CDKopieren = true;
  btnNeuClick();
}

void THauptWinCD::btnAendernClick() {
  offerStore();
  btnUebernahme->setEnabled(true);
  btnAbbruch->setEnabled(true);
  // "Neu" is locked too, so a change ends by storing, by "Abbruch" or through the tree.
  for (controls::TqxBitBtn *b : {btnBearbeiten, btnKopieren, btnLoeschen, btnAendern, btnNeu})
    b->setEnabled(false);
  eName2->setFocus();
  CDNeu = false;
  CDAendern = true;
  CDBearbeitung = true;
  btnEtikette->setEnabled(true);
  if (labelDateiOffen())
    std::memcpy(&CDLogbuch, &lb::AktLabel->Logbuch, sizeof CDLogbuch);
}

void THauptWinCD::btnUebernahmeClick() {
  const std::string gruppe = rs::TrimStr(feldText(eGruppe2)).substr(0, 10);
  std::string name = rs::TrimStr(feldText(eName2));
  // The prompt counts as no name, and a longer name is cut to 20 characters before it becomes part
  // of the key.
  name = name == CDNamenHinweis ? std::string() : name.substr(0, 20);
  const bool komplett =
      !gruppe.empty() && !name.empty() &&
      (!rs::TrimStr(CDKartenformat).empty() || !rs::TrimStr(CDEtikettenformat).empty());
  // An incomplete input stores nothing and keeps its flags; only the preview is refreshed at the
  // end.
  if (komplett && labelDateiOffen()) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    // The sheet format is taken from the caption shown, which is empty for a label without a
    // sheet.
    const std::string format = platform::fromQString(lEtikette->Caption()).substr(0, 30);
    using output::LabelSatzErgebnis;
    // Starts as a failure, so that a path which sets no other result is reported as not stored.
    LabelSatzErgebnis ergebnis = LabelSatzErgebnis::Speicherfehler;
    if (CDNeu) {
      if (CDKopieren) {
        // Every record of the current label, the design's continuation records too.
        ergebnis = output::CopyLabelSaetze(e, lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str(),
                                           gruppe, name, mitFormat(format));
      } else if (labelExistiert(gruppe, name)) {
        ergebnis = LabelSatzErgebnis::BereitsVorhanden;
      } else {
        // The buffer went over the key check: the new label starts empty again, with the
        // recommended sheet alignment.
        e.F->ClearRecord();
        auto *rec = e.rec<lb::TLabelRec>();
        rec->NichtKompatibel = 255;
        rec->Gruppe = gruppe;
        rec->Name = name;
        rec->Etikettenformat = format;
        rec->Kartenformat = CDKartenformat.substr(0, 30);
        // The new record has only its fixed part, as there is no design yet. The length must be
        // set before AddRecord writes the record.
        e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
        e.F->AddRecord();
        if (rs::IfdErrorClass == 0)
          ergebnis = LabelSatzErgebnis::Ok;
      }
    } else if (CDAendern) {
      // Own copies of the old key, because copying or renaming reads other records into the buffer
      // AktLabel points to.
      const std::string altG = lb::AktLabel->Gruppe.str();
      const std::string altN = lb::AktLabel->Name.str();
      bool alsNeues = false;
      // An unchanged name brings no question and takes the renaming path with the same key, which
      // applies the new sheet format to the records.
      if (name != rs::TrimStr(altN))
        alsNeues =
            controls::AskJaNein("Label", "", name + " als neues Etikettenblatt speichern?", true);
      // "Ja" copies the whole label; otherwise all its records take the new name.
      ergebnis = alsNeues
                     ? output::CopyLabelSaetze(e, altG, altN, gruppe, name, mitFormat(format))
                     : output::RenameLabelSaetze(e, altG, altN, gruppe, name, mitFormat(format));
    }
    const bool fertig = ergebnis == LabelSatzErgebnis::Ok;
    if (fertig) {
      // Cleared before the selection, because refreshVorschau adds the outlines only when no new
      // label is pending.
      CDNeu = false;
      // Before the tree's selection runs the change handler, which would offer to store again.
      CDBearbeitung = false;
      fillAndSelect(gruppe, name);
      CDName = name;
      // Set after the selection, since Labels2Change switches some of the same buttons.
      for (controls::TqxBitBtn *b : {btnUebernahme, btnAbbruch, btnEtikette})
        b->setEnabled(false);
      for (controls::TqxBitBtn *b : {btnBearbeiten, btnLoeschen, btnAendern, btnKopieren, btnNeu})
        b->setEnabled(true);
      CDBearbeitung = false;
    } else {
      // Only an existing name gets its own message; any other failure is reported as a storage
      // error.
      controls::ShowHinweis("Label", "",
                            ergebnis == LabelSatzErgebnis::BereitsVorhanden
                                ? output::LabelSatzMeldung(ergebnis)
                                : output::LabelSatzMeldung(LabelSatzErgebnis::Speicherfehler));
    }
    // Copying applies to one attempt and ends here whether it succeeded or not.
    CDKopieren = false;
  }
  refreshVorschau();
}

void THauptWinCD::btnAbbruchClick() {
  // "Neu" and "Ändern" leave CDGruppe and CDName alone, so they still name the label selected
  // before, and its record is read again over the abandoned input.
  if (sucheLabel(CDGruppe, CDName)) {
    CDNeu = false;
    CDBearbeitung = false;
    // Kept before the tree is refilled, because the selection may read other records into the
    // buffer.
    const std::string name = lb::AktLabel->Name.str();
    fillAndSelect(CDGruppe, CDName);
    CDName = rs::TrimStr(name);
    // Set after fillAndSelect, since its change handler switches buttons as well.
    for (controls::TqxBitBtn *b : {btnUebernahme, btnAbbruch, btnEtikette})
      b->setEnabled(false);
    for (controls::TqxBitBtn *b : {btnBearbeiten, btnLoeschen, btnAendern, btnKopieren, btnNeu})
      b->setEnabled(true);
    CDBearbeitung = false;
  }
  CDKopieren = false;
  refreshVorschau();
}

void THauptWinCD::btnLoeschenClick() {
  if (!labelDateiOffen())
    return;
  // No question: every record of the label goes, and the label that followed is selected.
  const output::LabelLoeschErgebnis ergebnis = output::DeleteLabelSaetze(
      lb::Dateien.QVLABELS, lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str());
  // The tree is rebuilt from the file, so the deleted label's node goes with it.
  fillAndSelect(ergebnis.folgeGruppe, ergebnis.folgeName);
}

void THauptWinCD::btnBearbeitenClick() {
  RunFenster("TMaskenEditorqv4");
  // The design may have changed in the editor, so the preview is built again once RunFenster
  // returns.
  refreshVorschau();
}

void THauptWinCD::SpeedButton4Click() {
  close();
}

void THauptWinCD::btnwebshopClick() {
  shell::OeffneEinstellungsAdresse(CDWebshopValue, "Webshop");
}

void THauptWinCD::lWeblinkClick() {
  shell::OeffneEinstellungsAdresse(CDWeblinkValue, "Web-Adresse");
}

// ---- Preview outlines and printing --------------------------------------------------------------

void THauptWinCD::AddCDOutlines() {
  // Only shapes bearing the outline name go, and the design's elements stay. findChildren returns
  // a separate list, so deleting children does not disturb the loop.
  for (platform::TShape *s :
       LabelBlatt2->findChildren<platform::TShape *>(kUmrissName, Qt::FindDirectChildrenOnly))
    delete s;
  // The design is loaded before any outline is made, so that the outlines follow its elements.
  if (labelDateiOffen())
    editor::LoadLabelGemeldet(LabelBlatt2);
  const int W = LabelBlatt2->width();
  const int H = LabelBlatt2->height();
  // The tag comes from buildVorschauCD. Values other than 0 to 3 get no outline, but the hole
  // below is still handled.
  switch (platform::Tag(LabelBlatt2)) {
  case 0:
  case 1:
    umriss(LabelBlatt2, platform::stCircle, QRect(0, 0, W, H));
    break;
  case 2:
    umriss(LabelBlatt2, platform::stRoundRect, QRect(0, 0, W, H));
    break;
  case 3: {
    // A disc cut off at top and bottom: the full circle of diameter W is centred on the lower
    // panel, so with W = 300 and H = 200 it starts at y = -50.
    umriss(LabelBlatt2, platform::stCircle, QRect(0, (H - W) / 2, W, W));
    // Half the length of the cut edge by Pythagoras, from radius W / 2 and distance H / 2. W = 300
    // and H = 200 give 22500 - 10000 = 12500, so r = 112 and the edge runs from x = 38 over 224
    // pixels. When H is not less than W, r becomes 0 and no root of a negative number is taken.
    const double q = static_cast<double>(W) * W / 4.0 - static_cast<double>(H) * H / 4.0;
    const int r = q > 0 ? static_cast<int>(std::nearbyint(std::sqrt(q))) : 0;
    umriss(LabelBlatt2, platform::stRectangle, QRect(W / 2 - r, H - 1, 2 * r, 3),
           platform::clSilver);
    umriss(LabelBlatt2, platform::stRectangle, QRect(W / 2 - r, -2, 2 * r, 3), platform::clSilver);
    break;
  }
  default:
    break;
  }
  // The centre hole of the preview, drawn again over the design.
  for (platform::TShape *loch :
       LabelBlatt2->findChildren<platform::TShape *>(QString(), Qt::FindDirectChildrenOnly)) {
    // Looks for the preview's own hole, marked by tag 2, and passes over the outlines added above.
    if (loch->Tag() != 2 || loch->objectName() == kUmrissName)
      continue;
    platform::TShape *s = umriss(LabelBlatt2, platform::stCircle, loch->geometry());
    // Filled with the panel's colour, so the hole covers the part of the design beneath it. The
    // loop ends after the first hole.
    s->Brush.setStyle(platform::bsSolid);
    s->Brush.setColor(LabelBlatt2->Color());
    break;
  }
}

bool THauptWinCD::ConfirmKopienAnzahl() {
  // Counts below the limit print without a question. Above it "Ja" means cancel, so true tells
  // btnDruckVClick to stop.
  if (anzahl2() < CDKopienFrage)
    return false;
  // The literal is split after \xDF because the "e" that follows is a hexadecimal digit and would
  // be read as part of the escape.
  return controls::AskJaNein(
      "Drucken", "",
      "Benutzen Sie bei gr\xF6\xDF"
      "eren Mengen auszudruckender Label die Kopieneinstellung bei den Optionen. Dadurch "
      "verringert sich die Rechnerbelastung. Abbrechen?",
      true);
}

void THauptWinCD::btnDruckVClick(QObject *sender) {
  if (ConfirmKopienAnzahl())
    return;
  // A cleared buffer, as "Neu" leaves it, has no name, and then there is no label to print.
  if (!labelDateiOffen() || rs::TrimStr(lb::AktLabel->Name.view()).empty())
    return;
  // Reads a start field as a byte and widens it; the value starts at 0.
  auto byteWert = [](controls::TqxEdit *e) {
    uint8_t v = 0;
    e->GetValue(v);
    return static_cast<int32_t>(v);
  };
  shell::DruckLaufEinstellungen run;
  run.StartSpalte = byteWert(espalte2);
  run.StartZeile = byteWert(ezeile2);
  run.Anzahl = anzahl2();
  run.Sortierung = 0;
  run.QSOAnzahl = QSOAnzahl;
  run.Hintereinander = false;
  // Any other sender, or none, makes the run a preview instead of a direct print.
  run.direkt = sender != nullptr && sender == btndruckcd;
  try {
    platform::Dienst(cdPanelHooks().RunDruckCD, "CDPanelHooks.RunDruckCD", run);
  } catch (const std::exception &ex) {
    controls::ShowFehler(std::string("Fehler beim Drucken: ") + ex.what());
  }
  // Runs after a failed print as well, because the exception has been caught and reported above.
  FillQSOListe();
}

} // namespace quivel::cdedition
