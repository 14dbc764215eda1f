/*
 * Builds and runs the window in which a label-sheet format is picked, created, changed or deleted.
 * A selection in the tree goes through eMarkenChange, which reads the record from KEVA1001 or, for
 * the user's own brand, from KEVA1EE1 and fills the fields. Typing goes through AfterExitAll,
 * which fits sizes, pitches and the continuous width to one another and repaints the previews.
 * Code that fills the fields raises fieldGuard_ first, or AfterExitAll would run on half-filled
 * ones. Saving reads the fields with LeseFelder and writes to KEVA1EE1; the state of the buttons
 * helps decide between adding and overwriting.
 */
#include "output/etikettenwin.h"

#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "output/etikettenformat.h"
#include "platform/dienst.h"
#include "platform/gui/canvas.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>
#include <exception>
#include <initializer_list>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxBitBtn;
using controls::TqxEdit;

namespace {

constexpr int kClientWidth = 900;
constexpr int kClientHeight = 476;
constexpr int kLabelX = 244;
constexpr int kEditX = 376;
constexpr int kRowHeight = 27;
constexpr int kCaptionGap = 6;
// The right limit for hint and fields: 8 pixels left of the previews, which begin at 548.
constexpr int kHinweisRechts = 548 - 8;

// The standard sheet formats and the user's own ones.
const FormatDateien kDateien{lb::OpenKEVA1001, lb::CloseKEVA1001, lb::OpenKEVA1EE1,
                             lb::CloseKEVA1EE1, &lb::Dateien.KEVA1EE1};

} // namespace

// ---- construction ---------------------------------------------------------------------------

TEtikettenWin::TEtikettenWin(QWidget *parent) : TFormatWin(parent, &kDateien) {
  Fensterkopf("EtikettenWin", "Etikettenformate", QSize(kClientWidth, kClientHeight),
              HilfeEtikettenformate);
  // AfterExitAll reads nearly all the fields, so the guard stays up until they exist and are
  // connected.
  fieldGuard_ = true;

  eMarken = MakeFormatBaum("eMarken", QRect(10, 10, 220, 380),
                           "Durch Doppelklick auf eine Etikette wird diese übernommen.",
                           {.change = [this](QTreeWidgetItem *node) { eMarkenChange(node); },
                            .click = [this] { eMarkenClick(); },
                            .enter = [this] { eMarkenEnter(); },
                            .exit = [this] { eMarkenExit(); }});

  const auto radio = [this](const char *name, const char *caption, int left, int width) {
    auto *r = new QRadioButton(FormatText(caption), this);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(left, 398, width, 20);
    return r;
  };
  eSortName = radio("eSortName", "Name", 10, 62);
  eSortGroesse = radio("eSortGroesse", "Größe", 76, 66);
  eSortFormat = radio("eSortFormat", "Format", 146, 70);
  // The three buttons share a parent, so Qt makes them exclusive. setChecked does not emit
  // clicked, so sortKey_ is not set by this; FormCreate sets it to match.
  eSortName->setChecked(true);

  // Captions and fields, one row each.
  int row = 0;
  // Captions are also kept in feldTitel_, because FelderEinpassen measures them later to place the
  // fields. A caption sits 3 pixels lower than its field: row 2 has the caption at 67 and the
  // field at 64.
  const auto caption = [this](const char *text, int r) {
    auto *l = feldTitel_.emplace_back(new platform::TLabel(this));
    l->setCaption(FormatText(text));
    l->move(kLabelX, 13 + r * kRowHeight);
    return l;
  };
  const auto edit = [this](const char *name, controls::qxeditdatatype type, const char *picture,
                           int maxLength, int r, int width) {
    auto *e = new TqxEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataType(type);
    e->SetPictureMask(picture);
    if (maxLength > 0)
      e->setMaxLength(maxLength);
    e->setGeometry(kEditX, 10 + r * kRowHeight, width, 21);
    return e;
  };
  // Caption and field share a row because only the field's call moves the counter on. A new row
  // put in between pushes the later ones down by 27 pixels, towards the buttons that start at
  // fixed heights.
  caption("Name:", row);
  eName = edit("eName", controls::dtString, "ccccccccccccccc", 0, row++, 150);
  new MaxTypedLength(15, eName);
  caption("Format:", row);
  eFormatBlatt = new QComboBox(this);
  eFormatBlatt->setObjectName(QStringLiteral("eFormatBlatt"));
  eFormatBlatt->setGeometry(kEditX, 10 + row++ * kRowHeight, 150, 22);
  // Without the label printer for now, since the look and the edition decide about it in
  // FormCreate.
  for (const std::string &item : BlattFormatCaptions(false))
    eFormatBlatt->addItem(QString::fromStdString(item));
  caption("Oberer Rand (cm):", row);
  eObererRand = edit("eObererRand", controls::dtDouble, "##.##", 5, row++, 60);
  caption("Linker Rand (cm):", row);
  eLinkerRand = edit("eLinkerRand", controls::dtDouble, "##.##", 5, row++, 60);
  caption("Höhe (cm):", row);
  eHoeheADM = edit("eHoeheADM", controls::dtDouble, "##.##", 5, row++, 60);
  caption("Breite (cm):", row);
  eBreite = edit("eBreite", controls::dtDouble, "##.##", 5, row++, 60);
  caption("Anzahl pro Zeile:", row);
  eAnzZeile = edit("eAnzZeile", controls::dtByte, "###", 3, row++, 60);
  caption("Anzahl pro Spalte:", row);
  eAnzSpalte = edit("eAnzSpalte", controls::dtByte, "###", 3, row++, 60);
  caption("Horizontal.Abstand (cm):", row);
  eHorizAbstand = edit("eHorizAbstand", controls::dtDouble, "##.##", 5, row++, 60);
  caption("Vertikaler Abstand (cm):", row);
  eVertAbstand = edit("eVertAbstand", controls::dtDouble, "##.##", 5, row++, 60);
  lIDM = caption("Innendurchmesser:", row);
  lIDM->setObjectName(QStringLiteral("lIDM"));
  eIDM = edit("eIDM", controls::dtDouble, "##.##", 5, row++, 60);
  lIDM->hide();
  eIDM->hide();
  // The value's C++ type has to fit the field's data type, hence uint8_t for the two counts and
  // double for the sizes.
  for (TqxEdit *e : {eObererRand, eLinkerRand, eHoeheADM, eBreite, eAnzZeile, eAnzSpalte,
                     eHorizAbstand, eVertAbstand, eIDM}) {
    e->SetAlignment(Qt::AlignRight);
    if (e->DataType() == controls::dtByte)
      e->SetValue(uint8_t{0});
    else
      e->SetValue(0.0);
  }

  // The buttons beside the fields, in both looks.
  MakeFeldKnoepfe(
      QPoint(kLabelX, 316), [this] { btnNeujq3Click(); }, [this] { btnLoeschenjq3Click(); },
      [this] { btnUebernahmejq3Click(); });

  btnNeuFormat = new QPushButton(FormatText("Neues Etikettenformat erstellen"), this);
  btnNeuFormat->setObjectName(QStringLiteral("btnNeuFormat"));
  btnNeuFormat->setFlat(true);
  btnNeuFormat->setGeometry(kLabelX, 290, 290, 20);
  btnaendernformat =
      new QPushButton(FormatText("Etikettenformat ändern (nur Gruppe \"Eigene\")"), this);
  btnaendernformat->setObjectName(QStringLiteral("btnaendernformat"));
  btnaendernformat->setFlat(true);
  btnaendernformat->setGeometry(kLabelX, 350, 290, 20);

  const auto hint = [this](const char *name, const char *text, int top) {
    return MakeLabel(name, text, kLabelX, top);
  };
  Label2 = hint("Label2", "Sollte Ihr Etikettenformat nicht in dieser Liste vorhanden", 356);
  Label3 = hint("Label3", "sein, so können Sie unter dem Menüpunkt <Daten - ", 372);
  Label4 =
      hint("Label4", "Etikettenformate> in diese Liste ein neues Etikettenformat eintragen.", 388);
  // The previews stand to the right of the hint.
  hinweisRechts_ = kHinweisRechts;

  // The previews: the sheet on its backdrop, the first label in a white box.
  BlattUntergrund = new platform::TPanel(this);
  BlattUntergrund->setObjectName(QStringLiteral("BlattUntergrund"));
  BlattUntergrund->setGeometry(548, 10, 342, 196);
  BlattUntergrund->setColor(platform::RGB(232, 232, 232));
  BlattUntergrund->setToolTip(FormatText("Vorschau des aktuellen Etikettenblattes"));
  Blatt = new platform::TPanel(BlattUntergrund);
  Blatt->setObjectName(QStringLiteral("Blatt"));
  Blatt->setColor(BlattUntergrund->Color());
  Blatt->setGeometry(111, 10, 120, 170);
  BlattBox = new platform::TPaintBox(Blatt);
  BlattBox->setObjectName(QStringLiteral("BlattBox"));
  BlattBox->setGeometry(0, 0, 120, 170);
  BlattBox->setToolTip(FormatText("Vorschau des aktuellen Etikettenblattes"));
  // The image is drawn anew at each paint, so changed fields show up as soon as RepaintPreviews
  // asks for an update.
  BlattBox->OnPaint = [this](QPainter &p) { p.drawImage(0, 0, BlattBoxBild()); };

  EtiketteUntergrund = new platform::TPanel(this);
  EtiketteUntergrund->setObjectName(QStringLiteral("EtiketteUntergrund"));
  EtiketteUntergrund->setGeometry(548, 214, 342, 200);
  EtiketteUntergrund->setColor(platform::clWhite);
  EtiketteUntergrund->setBevelOuter(platform::TPanel::bvLowered);
  EtikBox = new platform::TPaintBox(EtiketteUntergrund);
  EtikBox->setObjectName(QStringLiteral("EtikBox"));
  EtikBox->setGeometry(1, 1, 340, 198);
  EtikBox->setToolTip(FormatText("Vorschau der aktuellen Etikette"));
  EtikBox->OnPaint = [this](QPainter &p) { p.drawImage(0, 0, EtikBoxBild()); };

  // The window buttons: the newer look's on their panel, the older look's beside them.
  MakeFensterKnoepfe(
      50, 12, [this] { btnendejq3Click(); }, [this] { btnabbruchjq3Click(); },
      [this] { BitBtn1Click(); });

  NichtsGewaehlt();

  // Event bindings.
  connect(eSortName, &QRadioButton::clicked, this, [this] { eSortNameClick(); });
  connect(eSortGroesse, &QRadioButton::clicked, this, [this] { eSortGroesseClick(); });
  connect(eSortFormat, &QRadioButton::clicked, this, [this] { eSortFormatClick(); });
  for (TqxEdit *e : {eName, eHoeheADM, eBreite, eIDM})
    e->installEventFilter(this);
  // These fields take effect with each change of their text. The two pitches are left out on
  // purpose: AfterExitAll raises a pitch that is smaller than the label, so with a label 10 cm
  // wide, the "1" of a typed "12" would at once become 10. They are taken over on losing the
  // focus, in eventFilter.
  for (TqxEdit *e : {eHoeheADM, eBreite, eIDM, eObererRand, eLinkerRand, eAnzSpalte, eAnzZeile}) {
    connect(e, &QLineEdit::textChanged, this, [this, e] { eObererRandChange(e); });
  }
  eVertAbstand->installEventFilter(this);
  eHorizAbstand->installEventFilter(this);
  // Qt emits activated for a choice by the user but not for setCurrentIndex. Code that sets the
  // item itself therefore calls eFormatBlattChange afterwards, as eMarkenChange and btnNeujq3Click
  // do.
  connect(eFormatBlatt, &QComboBox::activated, this, [this] { eFormatBlattChange(); });
  connect(btnNeuFormat, &QPushButton::clicked, this, [this] { btnNeuFormatClick(); });
  connect(btnaendernformat, &QPushButton::clicked, this, [this] { btnaendernformatClick(); });

  fieldGuard_ = false;
}

TEtikettenWin::~TEtikettenWin() {
  // Qt deletes the child widgets in the base destructor, after this class's members are gone. The
  // fields are detached here so that a late text or focus change does not reach handlers of a
  // half-destroyed window.
  Unhook({eName, eHoeheADM, eBreite, eIDM, eObererRand, eLinkerRand, eAnzSpalte, eAnzZeile,
          eVertAbstand, eHorizAbstand, eFormatBlatt});
  FormDestroy();
}

// ---- creation and destruction -----------------------------------------------------------------

void TEtikettenWin::FormCreate() {
  // The tree sorted by name; the window started as every format window starts, its fields
  // locked until a format is new or changed.
  sortKey_ = 1;
  // On false nothing further is set up and no import runs. The import comes last because it needs
  // KEVA1001 open; with the file closed it would add nothing and say nothing.
  if (!StarteFormatFenster(0, true))
    return;
  FelderEinpassen();
  btnNeuFormat->hide();
  btnaendernformat->hide();
  // The CD edition's sheet kinds and inner diameter; the newer look's extra sheet kind.
  if (IsCDEdition()) {
    lIDM->show();
    eIDM->show();
    // In this edition the list positions mean CD kinds, not paper kinds. Code that compares an
    // item with a paper kind has to ask IsCDEdition as well, as AfterExitAll does for continuous
    // paper.
    eFormatBlatt->clear();
    for (const std::string &item : CDBlattArtCaptions())
      eFormatBlatt->addItem(QString::fromStdString(item));
  } else if (controls::NeueOberflaeche) {
    // The list holds items 0 to 9 here, so the appended caption gets position 10, which is
    // BlattFormatEtikettendrucker.
    eFormatBlatt->addItem(QString::fromStdString(BlattFormatCaptions(true).back()));
  }
  // New formats from the program's own list join the file.
  ImportEtikettenNeu();
}

void TEtikettenWin::FelderEinpassen() {
  // "Horizontal.Abstand (cm):" needs more than the row leaves it in the window's face; no
  // field runs into the hint's right margin.
  int breiteste = 0;
  for (const platform::TLabel *l : feldTitel_)
    breiteste = std::max(breiteste, l->textExtent().width());
  // With a widest caption of 160 pixels the fields start at 244 + 160 + 6 = 410, and a 150 pixel
  // field shrinks to 540 - 410 = 130. Captions up to 126 pixels leave the fields at 376. The top
  // and the height stay as they were, so the rows are not disturbed.
  const int feldX = std::max(kEditX, kLabelX + breiteste + kCaptionGap);
  for (QWidget *f : std::initializer_list<QWidget *>{eName, eFormatBlatt, eObererRand, eLinkerRand,
                                                     eHoeheADM, eBreite, eAnzZeile, eAnzSpalte,
                                                     eHorizAbstand, eVertAbstand, eIDM})
    f->setGeometry(feldX, f->y(), std::min(f->width(), kHinweisRechts - feldX), f->height());
}

void TEtikettenWin::FormDestroy() {
  SchliesseFormatDateien();
}

void TEtikettenWin::PrepareForMode(bool manage) {
  KnoepfeFuerModus(manage, false);
}

// ---- the format tree -------------------------------------------------------------------------

void TEtikettenWin::FillMarken() {
  // sortKey_ is 1, 2 or 3, set by the sort buttons, and affects the tree's order alone. Lookups of
  // a single format go by key 1 whatever the tree's order is.
  FillTree(lb::Dateien.KEVA1001, lb::Dateien.KEVA1EE1, sortKey_,
           MarkeUndName<lb::TEtikettenformatRec>);
  bereit_ = true;
  RepaintPreviews();
}

void TEtikettenWin::ImportEtikettenNeu() {
  std::string pfad = rs::ProgrammPfad;
  // The separator is added only where the path has none at its end; an empty path leaves the bare
  // file name, which the system resolves against the current directory.
  if (!pfad.empty() && pfad.back() != '/')
    pfad += '/';
  std::string meldung;
  // The lines stored before the one that failed are kept, so the window opens normally after the
  // message.
  if (!ImportEtikettenListe(pfad + EtikettenNeuDatei, meldung))
    MitDeaktiviertenKnoepfen([&] { controls::ShowFehler(meldung); });
}

void TEtikettenWin::eSortNameClick() {
  sortKey_ = 1;
  FillMarken();
}

void TEtikettenWin::eSortGroesseClick() {
  sortKey_ = 2;
  FillMarken();
}

void TEtikettenWin::eSortFormatClick() {
  sortKey_ = 3;
  FillMarken();
}

void TEtikettenWin::eMarkenChange(QTreeWidgetItem *node) {
  if (!BaumWechsel(node))
    return;
  const int standardItem = IsCDEdition() ? 0 : BlattFormatStandard;

  // Formats hang below their brand, so a node without a parent is a brand. This branch returns
  // before the record lookup and empties the fields, which are locked along with the buttons for
  // deleting and choosing.
  if (node->parent() == nullptr) {
    // A brand node or "Eigene": nothing is shown.
    currentMarke_ = TFormatTree::NodeText(node);
    currentName_.clear();
    fieldGuard_ = true;
    LeereFelder(true);
    Loeschen().setEnabled(false);
    Waehlen().setEnabled(false);
    EnableFormatFelder(false);
    continuousWidth_ = 0;
    SetItem(standardItem);
    Blatt->setColor(BlattUntergrund->Color());
    fieldGuard_ = false;
    return;
  }

  currentName_ = TFormatTree::NodeText(node);
  currentMarke_ = TFormatTree::NodeText(node->parent());
  // Brand and name together form the key, so two brands may carry a format of the same name. Own
  // formats lie in a file of their own, and the brand alone decides which of the two files is
  // searched.
  const std::string key = FormatSchluessel(currentMarke_, currentName_);
  const bool eigene = TrimBlanks(currentMarke_) == EigeneMarke;
  lb::DateiEintrag &e = eigene ? lb::Dateien.KEVA1EE1 : lb::Dateien.KEVA1001;
  e.F->SearchRecord(1, key);
  // The error class is shared by the record calls and has to be looked at before the next one. On
  // success the record is copied out of the file's buffer, which later calls on the same file
  // overwrite.
  if (rs::IfdErrorClass == 0) {
    lb::TEtikettenformatRec rec;
    std::memcpy(&rec, e.Buf, sizeof rec);
    fieldGuard_ = true;
    ZeigeFormat(rec, currentName_);
    Waehlen().setEnabled(true);
    // Standard formats can be chosen but not changed: deleting, storing and typing are open to own
    // formats alone.
    Loeschen().setEnabled(eigene);
    Speichern().setEnabled(eigene);
    EnableFormatFelder(eigene);
    continuousWidth_ = rec.EndlosBreite;
    Blatt->setColor(BlattFarbe);
    // Remembers the name under which the record is stored, because the name field may be changed
    // before saving and the save must still find the old record.
    if (eigene)
      editedName_ = rec.Name.str();
    fieldGuard_ = false;
    // Runs only now that the guard is down, as it would return at once otherwise. A null sender
    // means that no field was just typed in, so where the CD rules need equal sides, the width
    // wins.
    AfterExitAll(nullptr);
    // AfterExitAll works out a width for continuous paper from the columns, so a stored width is
    // put back after it. With a label of 10, two columns, a pitch of 10.5 and margins of 0.5 it
    // gets 21.5, but a stored 22 is what counts.
    if (rec.EndlosBreite > 0)
      continuousWidth_ = rec.EndlosBreite;
  } else {
    currentName_.clear();
    fieldGuard_ = true;
    LeereFelder(eigene);
    Waehlen().setEnabled(false);
    Loeschen().setEnabled(false);
    EnableFormatFelder(false);
    SetItem(standardItem);
    Blatt->setColor(BlattUntergrund->Color());
    continuousWidth_ = 0;
    fieldGuard_ = false;
  }
  eFormatBlattChange();
}

// A click matters only while a format is being edited. Whatever the answer to the question,
// editing ends and the node is shown through eMarkenChange. The selection is fetched after the
// save, since saving shows the stored format in the tree again.
void TEtikettenWin::eMarkenClick() {
  if (!editing_)
    return;
  if (Speichern().isEnabled() && Speichern().shown() &&
      controls::AskJaNein("", "", "\xC4nderungen speichern?", true))
    btnUebernahmejq3Click();
  editing_ = false;
  if (QTreeWidgetItem *node = eMarken->Selected())
    eMarkenChange(node);
}

void TEtikettenWin::eMarkenEnter() {
  // The open check has to come first, as F is used only when it holds.
  Loeschen().setEnabled(lb::Dateien.KEVA1EE1.isOpen() && lb::Dateien.KEVA1EE1.F->RecordCount() > 0);
}

void TEtikettenWin::eMarkenExit() {
  eMarkenEnter();
}

// ---- fields ----------------------------------------------------------------------------------

TEtikettenWin::Felder TEtikettenWin::LeseFelder() const {
  Felder f;
  eBreite->GetValue(f.breite);
  eHoeheADM->GetValue(f.hoehe);
  eObererRand->GetValue(f.oben);
  eLinkerRand->GetValue(f.links);
  eVertAbstand->GetValue(f.vertAbstand);
  eHorizAbstand->GetValue(f.horizAbstand);
  eIDM->GetValue(f.idm);
  // The names cross here: labels per column are the number of rows, and labels per row the number
  // of columns. A sheet with 3 labels per row and 8 per column gives spalten = 3 and zeilen = 8.
  eAnzSpalte->GetValue(f.zeilen);
  eAnzZeile->GetValue(f.spalten);
  f.item = eFormatBlatt->currentIndex();
  return f;
}

// With alle false the margins, pitches and counts keep their values. The sheet kind is not
// touched, so callers set it with SetItem, and they raise fieldGuard_ around the call.
void TEtikettenWin::LeereFelder(bool alle) {
  eName->SetValue(std::string());
  for (TqxEdit *e : {eHoeheADM, eBreite, eIDM})
    e->SetValue(0.0);
  if (!alle)
    return;
  for (TqxEdit *e : {eObererRand, eLinkerRand, eVertAbstand, eHorizAbstand})
    e->SetValue(0.0);
  eAnzSpalte->SetValue(uint8_t{0});
  eAnzZeile->SetValue(uint8_t{0});
}

// Expects fieldGuard_ to be up. Without it the height, written before the vertical pitch, would be
// compared with the previous format's pitch, and the fields would be altered in the middle of
// filling.
void TEtikettenWin::ZeigeFormat(const lb::TEtikettenformatRec &rec, const std::string &name) {
  eName->SetValue(name);
  SetItem(rec.BlattFormat);
  eHoeheADM->SetValue(double{rec.Hoehe});
  eBreite->SetValue(double{rec.Breite});
  eIDM->SetValue(double{rec.Innendurchmesser});
  eObererRand->SetValue(double{rec.ObererRand});
  eLinkerRand->SetValue(double{rec.LinkerRand});
  eAnzSpalte->SetValue(uint8_t{rec.AnzSpalte});
  eAnzZeile->SetValue(uint8_t{rec.AnzZeile});
  eVertAbstand->SetValue(double{rec.VertAbstand});
  eHorizAbstand->SetValue(double{rec.HorizAbstand});
}

void TEtikettenWin::SetItem(int item) {
  // An item outside the present list clears the selection. A record with sheet kind 10 thus shows
  // no kind while the list ends at 9.
  eFormatBlatt->setCurrentIndex(item >= 0 && item < eFormatBlatt->count() ? item : -1);
}

void TEtikettenWin::EnableFormatFelder(bool enable) {
  // Covers the pitch fields too, which AfterExitAll may lock again for a single row or column. It
  // takes the state of the count fields as the sign that a format can be edited, so this call goes
  // before it in eMarkenChange.
  for (TqxEdit *e : {eName, eHoeheADM, eBreite, eIDM, eObererRand, eLinkerRand, eAnzSpalte,
                     eAnzZeile, eVertAbstand, eHorizAbstand}) {
    e->setEnabled(enable);
    e->setFrame(enable);
  }
  eFormatBlatt->setEnabled(enable);
}

void TEtikettenWin::AfterExitAll(QWidget *changed) {
  // Each SetValue below can change a text and so call this method again; the guard turns those
  // calls away. It is lowered at the very end, so a return added in between would leave the fields
  // without their rules.
  if (fieldGuard_)
    return;
  fieldGuard_ = true;
  // The label's size and margins as typed.
  double w = 0, links = 0, oben = 0, h = 0, d = 0;
  eBreite->GetValue(w);
  eLinkerRand->GetValue(links);
  eObererRand->GetValue(oben);
  eHoeheADM->GetValue(h);
  eIDM->GetValue(d);
  const int item = eFormatBlatt->currentIndex();
  // The CD rules.
  if (IsCDEdition()) {
    // An inner diameter wider than the disc becomes half its width: 14 on a width of 12 becomes 6.
    // The height is then tested against the corrected value.
    if (d > w) {
      d = w * 0.5;
      eIDM->SetValue(d);
    }
    if (d > h) {
      d = h * 0.5;
      eIDM->SetValue(d);
    }
    // Kinds 0 and 1 need equal sides, and kind 3 may not be higher than wide. The side just typed
    // wins: with kind 0 and 12 x 12, typing a height of 8 sets the width to 8, while a change in
    // another field makes the height follow the width.
    if ((item == 3 && h > w) || ((item == 0 || item == 1) && h != w)) {
      if (changed == eHoeheADM) {
        w = h;
        eBreite->SetValue(w);
      } else {
        h = w;
        eHoeheADM->SetValue(h);
      }
    }
  }
  // The pitches and the counts of rows and columns.
  double v = 0, p = 0;
  uint8_t r = 0, c = 0;
  eVertAbstand->GetValue(v);
  eHorizAbstand->GetValue(p);
  eAnzSpalte->GetValue(r);
  eAnzZeile->GetValue(c);
  // A pitch is never smaller than the label.
  if (h > v) {
    v = h;
    eVertAbstand->SetValue(v);
  }
  if (w > p) {
    p = w;
    eHorizAbstand->SetValue(p);
  }
  // This only asks for a repaint; Qt paints after control has returned to the event loop, when the
  // pitches set further down are in place.
  RepaintPreviews();
  // A single row or column has no pitch of its own.
  if (r == 1) {
    eVertAbstand->setEnabled(false);
    v = h;
  } else {
    eVertAbstand->setEnabled(eAnzSpalte->isEnabled());
  }
  if (c == 1) {
    eHorizAbstand->setEnabled(false);
    p = w;
  } else {
    eHorizAbstand->setEnabled(eAnzZeile->isEnabled());
  }
  eVertAbstand->SetValue(v);
  eHorizAbstand->SetValue(p);
  // Continuous paper is as wide as its columns and both margins.
  if (item == BlattFormatEndlos && !IsCDEdition()) {
    if (c == 0)
      eAnzZeile->SetValue(uint8_t{1});
    // One label width, a pitch for each further column, and the left margin on both sides: a width
    // of 10, 3 columns, a pitch of 11 and a margin of 1 give 10 + 2 * 11 + 2 = 34. One column
    // needs no pitch.
    if (c == 1)
      continuousWidth_ = w + 2 * links;
    else if (c > 1)
      continuousWidth_ = w + (c - 1) * p + 2 * links;
  }
  fieldGuard_ = false;
}

void TEtikettenWin::eObererRandChange(QWidget *sender) {
  AfterExitAll(sender);
}

void TEtikettenWin::eNameKeyPress() {
  double h = 0, w = 0;
  eHoeheADM->GetValue(h);
  eBreite->GetValue(w);
  // The same three conditions that btnUebernahmejq3Click checks before storing; keep both in step,
  // or an enabled button would do nothing.
  Speichern().setEnabled(!eName->TextValue().empty() && h > 0 && w > 0);
}

bool TEtikettenWin::eventFilter(QObject *watched, QEvent *event) {
  // A key in a locked field must not enable storing, hence the test for an enabled widget. The
  // event is still passed to the base class below, so the key reaches the field as usual.
  if (event->type() == QEvent::KeyPress && static_cast<QWidget *>(watched)->isEnabled() &&
      (watched == eName || watched == eHoeheADM || watched == eBreite || watched == eIDM)) {
    // The fields as they stand before the key takes effect.
    eNameKeyPress();
  } else if (event->type() == QEvent::FocusOut &&
             (watched == eVertAbstand || watched == eHorizAbstand)) {
    eObererRandChange(static_cast<QWidget *>(watched));
  }
  return TFormatWin::eventFilter(watched, event);
}

// ---- buttons ---------------------------------------------------------------------------------

void TEtikettenWin::btnNeujq3Click() {
  // Unsaved changes first, if the user wants them kept.
  if (Speichern().isEnabled() && controls::AskJaNein("", "", "\xC4nderungen speichern?", true))
    btnUebernahmejq3Click();
  Blatt->setColor(BlattFarbe);
  // Fields of a one-label sheet, the sizes by edition.
  const bool cd = IsCDEdition();
  fieldGuard_ = true;
  eName->SetValue(std::string());
  for (TqxEdit *e : {eObererRand, eLinkerRand, eVertAbstand, eHorizAbstand})
    e->SetValue(0.0);
  // The start values follow the edition: a 12 x 12 disc of kind 0 for CDs, otherwise a label 10
  // wide and 5 high on A4. Both have a size above zero, so a name is what storing still lacks.
  SetItem(cd ? 0 : BlattFormatStandard);
  eHoeheADM->SetValue(cd ? 12.0 : 5.0);
  eIDM->SetValue(1.7);
  eBreite->SetValue(cd ? 12.0 : 10.0);
  eAnzZeile->SetValue(uint8_t{1});
  eAnzSpalte->SetValue(uint8_t{1});
  fieldGuard_ = false;
  // The fields unlocked for the new format.
  continuousWidth_ = 0;
  editing_ = true;
  EnableFormatFelder(true);
  RepaintPreviews();
  eFormatBlattChange();
  eName->setFocus();
  // Storing waits for a key in the fields.
  Speichern().setEnabled(false);
  Loeschen().setEnabled(false);
  // A sort button would refill the tree in the middle of the entry; btnUebernahmejq3Click shows
  // the three again after a successful store.
  for (QRadioButton *r : {eSortName, eSortGroesse, eSortFormat})
    r->hide();
  // More than a matter of looks: btnUebernahmejq3Click takes an enabled choose button as the sign
  // that an existing format is being changed. Left enabled, the new format would be handled as a
  // change of editedName_.
  Waehlen().setEnabled(false);
}

void TEtikettenWin::btnUebernahmejq3Click() {
  // A name and a size are needed.
  const std::string n = eName->TextValue();
  const Felder f = LeseFelder();
  if (n.empty() || f.hoehe <= 0 || f.breite <= 0)
    return;
  // A new format after "Neu", else the shown own format (as a copy when renamed and so
  // wished).
  const bool neuSichtbar = !btnNeujq3->isHidden() || !btnNeujq4->isHidden();
  bool hinzufuegen = true;
  if (Waehlen().isEnabled() || !neuSichtbar) {
    hinzufuegen = false;
    // With "A" loaded and "B" typed, yes adds "B" and keeps "A", while no writes the fields over
    // "A", which is then called "B". An unchanged name overwrites without asking.
    if (n != editedName_) {
      MitDeaktiviertenKnoepfen([&] {
        hinzufuegen = controls::AskJaNein("", "", n + " als neues Etikettenblatt speichern?", true);
      });
    }
  }
  lb::DateiEintrag &e = lb::Dateien.KEVA1EE1;
  const auto fill = [&](lb::TEtikettenformatRec &rec) {
    rec.Name = n.substr(0, 55);
    rec.Hoehe = f.hoehe;
    rec.Breite = f.breite;
    rec.Innendurchmesser = f.idm;
    rec.ObererRand = f.oben;
    rec.LinkerRand = f.links;
    rec.AnzSpalte = f.zeilen;
    rec.AnzZeile = f.spalten;
    rec.VertAbstand = f.vertAbstand;
    rec.HorizAbstand = f.horizAbstand;
    // No selection, -1, is stored as 255; SetItem finds that outside the list and shows no
    // selection again.
    rec.BlattFormat = static_cast<uint8_t>(f.item);
  };
  lb::TEtikettenformatRec rec;
  if (hinzufuegen) {
    // A new own format.
    e.F->ClearRecord();
    // The cleared buffer is copied first, so that parts of the record which fill does not set
    // start from the cleared state and not from leftover memory.
    std::memcpy(&rec, e.Buf, sizeof rec);
    rec.Marke = EigeneMarke;
    fill(rec);
    std::memcpy(e.Buf, &rec, sizeof rec);
    e.F->AddRecord();
  } else {
    // The edited format is read again, so that nothing but it is written over.
    e.F->SearchRecord(1, FormatSchluessel(EigeneMarke, editedName_));
    if (rs::IfdErrorClass == 0) {
      std::memcpy(&rec, e.Buf, sizeof rec);
      fill(rec);
      std::memcpy(e.Buf, &rec, sizeof rec);
      e.F->PutRecord();
    }
  }
  // A failed store is said and changes nothing shown.
  if (rs::IfdErrorClass != 0) {
    ZeigeSpeicherFehler(e, n, true);
    return;
  }
  // The stored format is shown again under "Eigene".
  std::memcpy(&rec, e.Buf, sizeof rec);
  // Taken from the record and not from the field, because fill cuts the name to 55 characters and
  // the tree has to be searched for the name as stored.
  savedBrand_ = rec.Marke.str();
  savedName_ = rec.Name.str();
  ZeigeGespeichertesFormat(savedName_);
  for (QRadioButton *r : {eSortName, eSortGroesse, eSortFormat})
    r->show();
  editing_ = false;
}

void TEtikettenWin::btnLoeschenjq3Click() {
  // Only the own format that is selected, deleted; the tree again, on the format that follows
  // it.
  if (!LoescheEigenesFormat(lb::Dateien.KEVA1EE1, MarkeUndName<lb::TEtikettenformatRec>,
                            savedName_))
    return;
  // Empty fields, no sheet kind.
  fieldGuard_ = true;
  LeereFelder(true);
  // Clearing the fields leaves the sheet kind alone, so it is reset here, under the guard like the
  // rest.
  SetItem(-1);
  continuousWidth_ = 0;
  fieldGuard_ = false;
  Loeschen().setEnabled(false);
}

void TEtikettenWin::btnendejq3Click() {
  NimmFormat();
}

void TEtikettenWin::btnabbruchjq3Click() {
  done(platform::mrCancel);
}

void TEtikettenWin::btnaendernformatClick() {
  editing_ = true;
  EnableFormatFelder(true);
  EnableEditButtons();
}

void TEtikettenWin::btnNeuFormatClick() {
  MitDeaktiviertenKnoepfen([] {});
}

void TEtikettenWin::BitBtn1Click() {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", HilfeEtikettenformate);
}

void TEtikettenWin::EnableEditButtons() {
  Speichern().setEnabled(true);
  Loeschen().setEnabled(false);
  Waehlen().setEnabled(false);
}

void TEtikettenWin::RepaintPreviews() {
  // Both previews depend on the same fields, so they are marked together. update does not paint at
  // once, and Qt merges several requests into one paint.
  BlattBox->update();
  EtikBox->update();
}

// ---- the runner ------------------------------------------------------------------------------

bool ChooseEtikettenformat(bool manage, std::string &sheet, int maxLength) {
  // A replacement set in the hooks takes over the whole call, its result included, and no window
  // is created.
  if (etikettenformatHooks().ChooseEtikettenformatErsatz)
    return etikettenformatHooks().ChooseEtikettenformatErsatz(manage, sheet, maxLength);
  return ZeigeFormatFenster<TEtikettenWin>(
      sheet, maxLength, [manage](TEtikettenWin &window) { window.PrepareForMode(manage); });
}

// Assigning a fresh object resets the whole struct, so a hook added later needs no line here.
void EtikettenformatHooks::reset() {
  *this = EtikettenformatHooks{};
}

// The one instance is built on the first call, so it can be used even while other static objects
// are still being set up.
EtikettenformatHooks &etikettenformatHooks() {
  static EtikettenformatHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("output", EtikettenformatHooks, etikettenformatHooks,
                   ChooseEtikettenformatErsatz);

} // namespace quivel::output
