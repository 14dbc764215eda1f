/*
 * Lets the user pick a label from a tree of groups, with its data and a preview beside it. The
 * constructor only lays out the window; FormCreate must follow, to open the data files, fill the
 * tree and select the current label. A change of node goes through LabelsChange, which finds the
 * record, keeps its names and formats in members and ends in ZeigeDaten, which draws from them.
 * Browsing overwrites the shared record buffer behind lb::AktLabel, so ChooseLabel reloads the
 * former label unless the choice was confirmed.
 */
#include "output/getlabel.h"

#include "controls/lookhelpers.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "logbook/setupvalues.h"
#include "output/labelbaum.h"
#include "output/labelvorschau.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <exception>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// The size at the program's own font; NachSchriftEinpassen measures growth against it.
constexpr int kClientWidth = 566;
constexpr int kClientHeight = 414;

// Blanks count as empty: a key padded from an empty group and name is 30 blanks, not a string of
// length 0.
bool leer(const std::string &s) {
  return TrimBlanks(s).empty();
}

} // namespace

TGetLabel::TGetLabel(QWidget *parent) : TFormatWin(parent) {
  setObjectName(QStringLiteral("GetLabel"));
  setWindowTitle(FormatText("Auswahl Label"));
  setClientSize(kClientWidth, kClientHeight);
  setWindowFlags((windowFlags() & ~Qt::WindowMinMaxButtonsHint) | Qt::WindowContextHelpButtonHint);
  platform::setHelpContext(this, HilfeLabelAuswahl);

  Labels = MakeLabelBaum(QRect(8, 8, 262, 334));

  Label3 = MakeLabel("Label3", "Wählen Sie aus der nebenstehenden Liste", 282, 8);
  Label4 = MakeLabel("Label4", "das gewünschte Label aus, indem Sie auf", 282, 23);
  Label5 = MakeLabel("Label5", "das Label doppelklicken oder es einfach", 282, 38);
  Label6 = MakeLabel("Label6", "anklicken und anschließend die OK-Schalt-", 282, 53);
  Label7 = MakeLabel("Label7", "fläche betätigen.", 282, 68);

  MakeLabel("Label1", "Gruppe:", 282, 96);
  MakeLabel("Label2", "Name:", 282, 114);
  MakeLabel("Label8", "Log-Datei:", 282, 132);
  lGruppe = MakeLabel("lGruppe", "", 352, 96);
  lName = MakeLabel("lName", "", 352, 114);
  lLogbuch = MakeLabel("lLogbuch", "", 352, 132);
  lDatei = MakeLabel("lDatei", "", 352, 150);
  lEtikette = MakeLabel("lEtikette", "", 282, 172);
  lKarte = MakeLabel("lKarte", "", 282, 172);
  // The values get their width from the layout and not from their text. The hint lines are left
  // out, because NachSchriftEinpassen measures their widths.
  for (platform::TLabel *l : {lGruppe, lName, lLogbuch, lDatei, lEtikette, lKarte})
    l->setAutoSize(false);

  // The sheet's picture is handed over as a function, so each call draws the etikettenformat_ of
  // that moment.
  const FormatSchemata schemata = MakeFormatSchemata(
      QRect(282, 192, 130, 180), QRect(10, 9, 110, 156), [this] { return BlattBoxBild(); });
  BlattUntergrund = schemata.BlattUntergrund;
  Blatt = schemata.Blatt;
  BlattBox = schemata.BlattBox;
  Karteuntergrund = schemata.Karteuntergrund;
  Karte = schemata.Karte;

  LabelUntergrund = new platform::TPanel(this);
  LabelUntergrund->setObjectName(QStringLiteral("LabelUntergrund"));
  LabelUntergrund->setGeometry(420, 192, 138, 180);
  LabelUntergrund->setParentColor(true);
  LabelBlatt = new controls::TGetLabelPanel(LabelUntergrund);
  LabelBlatt->setObjectName(QStringLiteral("LabelBlatt"));
  LabelBlatt->setToolTip(FormatText("Vorschau des Labels"));
  LabelBlatt->setColor(platform::clWhite);

  checknuremail = new QCheckBox(FormatText("nur EMail-Label anzeigen"), this);
  checknuremail->setObjectName(QStringLiteral("checknuremail"));
  checknuremail->setGeometry(8, 350, 262, 18);
  // Stays hidden until FormCreate; checknuremailClick refills the tree only while the box is not
  // hidden.
  checknuremail->hide();

  panelbuttonsjq4 = new platform::TPanel(this);
  panelbuttonsjq4->setObjectName(QStringLiteral("panelbuttonsjq4"));
  panelbuttonsjq4->setGeometry(0, kClientHeight - 32, kClientWidth, 32);
  panelbuttonsjq4->setParentColor(true);
  buttonPanel_ = panelbuttonsjq4;
  btnhilfejq4 =
      MakeBitBtn(panelbuttonsjq4, "btnhilfejq4", controls::bkCustom, "Hilfe", QRect(8, 3, 95, 25));
  btnhilfejq4->setGlyph(controls::BitBtnKindGlyph(controls::bkHelp));
  btnhilfejq4->setNumGlyphs(2);
  btnendejq4 = MakeBitBtn(panelbuttonsjq4, "btnendejq4", controls::bkOK, "&Übernehmen",
                          QRect(kClientWidth - 241, 3, 120, 25));
  btnendejq4->setDefault(true);
  btnabbruchjq4 = MakeBitBtn(panelbuttonsjq4, "btnabbruchjq4", controls::bkCancel, "&Abbrechen",
                             QRect(kClientWidth - 113, 3, 105, 25));
  btnabbruchjq4->setCancel(true);
  // A second set of buttons directly on the window, at the same places as those in the panel. Both
  // sets call the same handlers, and FormCreate leaves only the panel's set showing.
  btnhilfejq3 = MakeSpeedBtn("btnhilfejq3", "Hilfe", QRect(8, kClientHeight - 29, 95, 25));
  btnendejq3 = MakeSpeedBtn("btnendejq3", "Übernehmen",
                            QRect(kClientWidth - 241, kClientHeight - 29, 120, 25));
  btnabbruchjq3 = MakeSpeedBtn("btnabbruchjq3", "Abbrechen",
                               QRect(kClientWidth - 113, kClientHeight - 29, 105, 25));
  // Nothing is selected yet; LabelsChange enables it once a label's record is found.
  Uebernehmen().setEnabled(false);

  // Event bindings.
  Labels->OnChange = [this](QTreeWidgetItem *node) { LabelsChange(node); };
  Labels->OnDblClick = [this] { LabelsDblClick(); };
  connect(btnendejq3, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  btnendejq4->OnClick = [this] { btnendejq3Click(); };
  connect(btnabbruchjq3, &QPushButton::clicked, this, [this] { btnabbruchjq3Click(); });
  btnabbruchjq4->OnClick = [this] { btnabbruchjq3Click(); };
  connect(btnhilfejq3, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  btnhilfejq4->OnClick = [this] { BitBtn1Click(); };
  connect(checknuremail, &QCheckBox::clicked, this, [this] { checknuremailClick(); });
  // Must come last, as it measures and moves the controls made above.
  NachSchriftEinpassen();
}

void TGetLabel::NachSchriftEinpassen() {
  // The hint's lines one under the other at the face's own line height, the data's rows far
  // enough apart for their captions, its values beside the widest caption, and the window as
  // wide as the longest hint line needs and as much higher as the rows have grown: a larger
  // desktop font neither cuts a line nor runs two into each other. At the program's own font
  // everything stays where it was laid out.
  const int hoehe = Label3->fontMetrics().height();
  // 15 is the laid-out distance of the hint lines (8, 23, 38 and so on), used as the lower limit
  // so that a small font does not pull them together.
  const int zeile = std::max(15, hoehe);
  int breitesterHinweis = 0;
  int y = 8;
  for (platform::TLabel *l : {Label3, Label4, Label5, Label6, Label7}) {
    l->move(l->x(), y);
    y += zeile;
    breitesterHinweis = std::max(breitesterHinweis, l->width());
  }
  // How far the hint block has grown. With a font height of 18, y ends at 8 + 5 * 18 = 98, which
  // gives 98 - 83 = 15; at a height of 15 or less it is 0.
  const int tiefer = y - (8 + 5 * 15);
  const int schritt = std::max(18, hoehe + 3);
  const int zeilenHoehe = std::max(16, hoehe);
  int breitesteAngabe = 0;
  // These captions have no member and are found by the names given in the constructor. The
  // pointers are used unchecked, so the names must agree in both places.
  const std::initializer_list<platform::TLabel *> angaben = {
      findChild<platform::TLabel *>(QStringLiteral("Label1")),
      findChild<platform::TLabel *>(QStringLiteral("Label2")),
      findChild<platform::TLabel *>(QStringLiteral("Label8"))};
  for (platform::TLabel *l : angaben)
    breitesteAngabe = std::max(breitesteAngabe, l->width());
  // The values start at 352 until a caption is wider than 62 pixels; from there on they keep 8
  // pixels of distance to it.
  const int werteX = std::max(352, 282 + breitesteAngabe + 8);
  // A hint line wider than 276 pixels widens the window, with a margin of 8 at the right.
  const int breite = std::max(kClientWidth, 282 + breitesterHinweis + 8);
  int i = 0;
  for (platform::TLabel *l : angaben)
    l->move(l->x(), 96 + tiefer + schritt * i++);
  i = 0;
  // Four values for three captions: the file name stands in a row of its own under the log file's,
  // at 96 + 3 * 18 = 150 when nothing has grown.
  for (platform::TLabel *l : {lGruppe, lName, lLogbuch, lDatei})
    l->setGeometry(werteX, 96 + tiefer + schritt * i++, breite - werteX - 8, zeilenHoehe);
  // The paper's name 6 pixels under the rows and the previews 4 under it; the tree beside
  // them grows as far as they move down, and the label's preview stays in the middle of the
  // room beside the sheet.
  const int papierY = lDatei->y() + zeilenHoehe + 6;
  for (platform::TLabel *l : {lEtikette, lKarte})
    l->setGeometry(l->x(), papierY, breite - l->x() - 8, zeilenHoehe);
  // Nothing grown gives 150 + 16 + 6 = 172 for the paper's name and 172 + 16 + 4 - 192 = 0 here.
  // With a font height of 18 the file row is at 174, the paper's name at 198, and dy is 198 + 18 +
  // 4 - 192 = 28.
  const int dy = papierY + zeilenHoehe + 4 - BlattUntergrund->y();
  const int dx = breite - kClientWidth;
  for (QWidget *w :
       std::initializer_list<QWidget *>{BlattUntergrund, Karteuntergrund, LabelUntergrund})
    w->move(w->x() + (w == LabelUntergrund ? dx / 2 : 0), w->y() + dy);
  if (dx == 0 && dy == 0)
    return;
  const int unten = kClientHeight + dy;
  setClientSize(breite, unten);
  Labels->resize(Labels->width(), Labels->height() + dy);
  checknuremail->move(checknuremail->x(), checknuremail->y() + dy);
  // The bottom row keeps the distances to the lower and right edges that the constructor uses (32,
  // 29, 241 and 113), so a change there must be made here too.
  panelbuttonsjq4->setGeometry(0, unten - 32, breite, 32);
  btnhilfejq3->move(btnhilfejq3->x(), unten - 29);
  btnendejq3->move(breite - 241, unten - 29);
  btnabbruchjq3->move(breite - 113, unten - 29);
}

// Closes the data files even when the window is left by an exception.
TGetLabel::~TGetLabel() {
  Unhook({});
  FormDestroy();
}

void TGetLabel::FormCreate() {
  // The e-mail-only box shown unticked; placed and coloured; no label shown yet.
  checknuremail->setChecked(false);
  checknuremail->show();
  Einpassen();
  PlaceAndColour();
  // LabelsChange ignores nodes until this is set, so it has to come before the tree is filled and
  // a label selected.
  bereit_ = true;
  for (platform::TLabel *l : {lEtikette, lKarte, lGruppe, lName, lLogbuch, lDatei})
    l->setCaption(QString());
  VorschauVerbergen();
  // The current label, to select it again once the tree is filled.
  std::string schluessel;
  // Taken as text before the tree is filled, because the record buffer can change from then on.
  // The group fills positions 0 to 9 and the name 10 to 29, which lets both be cut out again
  // below.
  if (lb::AktLabel != nullptr)
    schluessel =
        text::PadStr(lb::AktLabel->Gruppe.str(), 10) + text::PadStr(lb::AktLabel->Name.str(), 20);
  // The data files; without them the window closes.
  if (!lb::OpenAllDateien(false)) {
    // The window is not running yet, so only a flag is set; ChooseLabel asks SchliessenAngefordert
    // before ShowModal. dateienOffen_ stays false, so FormDestroy closes nothing.
    schliessen_ = true;
    return;
  }
  dateienOffen_ = true;
  FillLabelBaum(Labels, bereit_, nurEMail_);
  // Without labels nothing can be taken; else the current one is selected.
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (e.F == nullptr || e.F->RecordCount() == 0) {
    // An empty label file still leaves the window open, with only cancelling and help to use.
    Uebernehmen().setEnabled(false);
  } else if (!leer(schluessel)) {
    SelectLabelNode(TrimBlanks(schluessel.substr(0, 10)), TrimBlanks(schluessel.substr(10, 20)),
                    Labels);
  }
  // The newer look's buttons.
  btnendejq3->hide();
  btnabbruchjq3->hide();
  btnhilfejq3->hide();
  panelbuttonsjq4->show();
}

// The flag ties one CloseAllDateien to one successful OpenAllDateien, so a second call, or one
// after a failed opening, does nothing.
void TGetLabel::FormDestroy() {
  if (!dateienOffen_)
    return;
  dateienOffen_ = false;
  lb::CloseAllDateien();
}

// LabelsChange shows again only what suits the chosen label.
void TGetLabel::VorschauVerbergen() {
  BlattUntergrund->hide();
  Karteuntergrund->hide();
  LabelUntergrund->hide();
  lEtikette->hide();
  lKarte->hide();
}

// Handles three cases: a group node, a label whose record is gone, and a label found. The members
// are set first in each, and ZeigeDaten then brings the display in line.
void TGetLabel::LabelsChange(QTreeWidgetItem *node) {
  if (!bereit_ || node == nullptr)
    return;
  if (IstGruppenKnoten(node)) {
    // Cut to 10, the width the group has in the key built in FormCreate.
    gruppe_ = LabelBaumText(node).substr(0, 10);
    name_.clear();
    programm_.clear();
    datei_.clear();
    Uebernehmen().setEnabled(false);
    // Emptied so that ZeigeDaten does not draw the previously chosen label's formats for a group.
    etikettenformat_.clear();
    kartenformat_.clear();
    emailArt_ = 0;
    VorschauVerbergen();
  } else {
    const std::string text = LabelBaumText(node);
    name_ = LabelKnotenName(text);
    programm_ = LabelKnotenProgramm(text);
    datei_ = LabelKnotenDatei(text);
    gruppe_ = LabelBaumText(node->parent()).substr(0, 10);
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    // On success the found record is in the shared buffer and is read through lb::AktLabel below.
    e.F->SearchRecord(1, lb::MakeLabelKey(gruppe_, name_, 0));
    if (rs::IfdErrorClass != 0) {
      // The tree can name a label that is no longer in the file. With name_ emptied, ZeigeDaten
      // loads nothing for it.
      e.F->ClearRecord();
      gruppe_.clear();
      name_.clear();
      programm_.clear();
      datei_.clear();
      Uebernehmen().setEnabled(false);
      lEtikette->setCaption(QString());
      lKarte->setCaption(QString());
      VorschauVerbergen();
    } else {
      Uebernehmen().setEnabled(true);
      const lb::TLabelRec &r = *lb::AktLabel;
      // Copied into members, because BlattBoxBild can be called later, whatever the record buffer
      // then holds.
      etikettenformat_ = r.Etikettenformat.str();
      kartenformat_ = r.Kartenformat.str();
      emailArt_ = r.EMailArt;
      LabelUntergrund->show();
      lEtikette->setCaption(QString());
      lKarte->setCaption(QString());
      // The first format that is not blank decides: label sheet, then card, then e-mail. lEtikette
      // and lKarte share one place, so at most one of them is shown. A sheet format of 18
      // characters shows its last 8; one of 10 or fewer shows an empty caption.
      if (!leer(etikettenformat_)) {
        // The format's own name, without its 10-character brand.
        lEtikette->setCaption(platform::toQString(
            etikettenformat_.size() > 10 ? etikettenformat_.substr(10, 20) : std::string()));
        lEtikette->show();
        lKarte->hide();
        BlattUntergrund->show();
        Karteuntergrund->hide();
      } else if (!leer(kartenformat_)) {
        lKarte->setCaption(platform::toQString(kartenformat_));
        lKarte->show();
        lEtikette->hide();
        Karteuntergrund->show();
        BlattUntergrund->hide();
      } else if (emailArt_ != lb::emKeine) {
        // E-mail labels borrow the sheet's caption for their kind. They have no paper, so both
        // paper pictures are hidden and only the label preview remains.
        lEtikette->setCaption(FormatText(emailArt_ == lb::emNurText   ? "EMail (nur Text)"
                                         : emailArt_ == lb::emEinBild ? "EMail (ein Bild)"
                                                                      : "EMail (zwei Bilder)"));
        lEtikette->show();
        lKarte->hide();
        BlattUntergrund->hide();
        Karteuntergrund->hide();
      } else {
        lEtikette->hide();
        lKarte->hide();
        BlattUntergrund->hide();
        Karteuntergrund->hide();
      }
    }
  }
  ZeigeDaten();
}

// Also runs for a group or a vanished label, where the emptied names clear the captions.
void TGetLabel::ZeigeDaten() {
  lGruppe->setCaption(platform::toQString(gruppe_));
  lName->setCaption(platform::toQString(name_));
  lLogbuch->setCaption(platform::toQString(programm_));
  lDatei->setCaption(platform::toQString(datei_));
  SizeEtikettenblattBox(etikettenformat_, BlattBox, Blatt, BlattUntergrund);
  SizeKartenBox(kartenformat_, Karte, Karteuntergrund);
  // The preview panel is built for the format before the label is loaded into it below.
  BuildLabelVorschau(etikettenformat_, kartenformat_, emailArt_, LabelBlatt, LabelUntergrund, 0, 0,
                     0, 0);
  // Only a label that exists is loaded (a group node leaves the name empty); the buffer holds
  // its main record afterwards.
  if (!name_.empty() && lb::AktLabel != nullptr && lb::AktLabel->Name.len > 0)
    editor::LoadLabelGemeldet(LabelBlatt);
}

void TGetLabel::LabelsDblClick() {
  btnendejq3Click();
}

void TGetLabel::btnendejq3Click() {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  // Searched again rather than trusting the last selection: after OK the caller works with the
  // label in the shared buffer, so the record must still exist and be the one found.
  e.F->SearchRecord(1, lb::MakeLabelKey(gruppe_, name_, 0));
  if (rs::IfdErrorClass != 0) {
    // A group node, or a label that has just gone: the window stays open.
    e.F->ClearRecord();
    return;
  }
  done(platform::mrOk);
  SelectLabelNode(TrimBlanks(gruppe_), TrimBlanks(name_), Labels);
}

// Leaves the record buffer as browsing left it; ChooseLabel puts the former label back.
void TGetLabel::btnabbruchjq3Click() {
  done(platform::mrCancel);
}

void TGetLabel::BitBtn1Click() {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", HilfeLabelAuswahl);
}

void TGetLabel::checknuremailClick() {
  nurEMail_ = checknuremail->isChecked();
  // isHidden() and not isVisible(): the latter is also false while the window itself is not shown,
  // although the box has been.
  if (!checknuremail->isHidden())
    FillLabelBaum(Labels, bereit_, nurEMail_);
}

// Drawn at the box's present size, so it follows what SizeEtikettenblattBox has set for the
// format.
QImage TGetLabel::BlattBoxBild() const {
  return PaintEtikettenblattBox(etikettenformat_, BlattBox->size(), BlattRahmenFarbe);
}

// True only when a label was confirmed, which is then the current one. Failed opening, cancelling
// and an exception all give false and reload the former label.
bool ChooseLabel(QWidget *owner) {
  std::string gruppe;
  std::string name;
  if (lb::AktLabel != nullptr) {
    // Copies, since lb::AktLabel points into the buffer that browsing overwrites.
    gruppe = lb::AktLabel->Gruppe.str();
    name = lb::AktLabel->Name.str();
  }
  bool gewaehlt = false;
  try {
    TGetLabel window(owner);
    window.FormCreate();
    if (!window.SchliessenAngefordert())
      gewaehlt = window.ShowModal() == platform::mrOk;
    if (!gewaehlt)
      ReloadLabel(gruppe, name);
  } catch (const std::exception &) {
    // The window is already destroyed here, and its destructor has closed the data files; after a
    // plain cancel, ReloadLabel runs while the window still holds them open.
    gewaehlt = false;
    ReloadLabel(gruppe, name);
  }
  return gewaehlt;
}

} // namespace quivel::output
