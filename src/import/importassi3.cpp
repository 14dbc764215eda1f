/*
 * Lets the operator name the columns of a text file, give them formats and assign them to QSO
 * fields, starting from a copy of the calling step's column table. Vorbereiten must fill the
 * window before it is shown, and Zuruecknehmen reads the table, the 24 lists and LogCheck back
 * out. In between, the handlers act on the column selected in eNummer, and names from typing,
 * picking or the file's first line end up in nameColumn, which keeps Spalten and the list entries
 * in step. The two derived classes supply the cutting of a line and the drawing of the preview.
 */
#include "import/importassi3.h"

#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/datumzeit.h"
#include "logbook/rowfields.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace quivel::import {

using platform::fromQString;
using platform::toQString;

namespace {

// The longest entries of NamenListe ("CALLCOMMENT", "OGRIDSQUARE") have exactly 11 characters, so
// a picked name is stored whole; eName accepts 15, and what goes beyond 11 is dropped in
// nameColumn.
constexpr std::size_t kNameLength = 11;
// The entries of FormatEintraege still differ from one another in their first 8 characters, which
// eNummerClick needs to find a stored format again. A new entry must keep that so.
constexpr std::size_t kFormatLength = 8;

std::string cut(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, std::min(n, s.size())));
}

std::string itemText(const QComboBox *list, int index) {
  return fromQString(list->itemText(index));
}

// A field's list, whose drop-down is at least 110 pixels wide. The width is set as the list
// drops down: a combo box makes its drop-down only when asked for it, and the step holds 24 of
// them, most never opened.
class FeldListe : public QComboBox {
public:
  using QComboBox::QComboBox;
  void showPopup() override {
    view()->setMinimumWidth(110);
    QComboBox::showPopup();
  }
};

} // namespace

// The position in this table is the position in the field map, in FeldListen and in the
// constructor's table of named lists, so all of them must change together. The autoName texts must
// be upper case, because eNameChange compares them with an upper-cased name; Band and DXCC have
// none and are assigned by hand.
const std::array<FeldListeInfo, kFeldListen> &FeldListenInfo() {
  static const std::array<FeldListeInfo, kFeldListen> info{{
      {"eRufzeichen", "Call", "CALL"},
      {"eMode", "Mode", "MODE"},
      {"eDatum", "Datum", "QSO_DATE"},
      {"eUTC", "UTC", "TIME_ON"},
      {"eFrequenz", "Freq.", "FREQ"},
      {"eBand", "Band", nullptr},
      {"eQSLr", "QSL rcvd", "QSL_RCVD"},
      {"eDXCC", "DXCC", nullptr},
      {"eDOK", "DOK", "DOK"},
      {"eIOTA", "IOTA", "IOTA"},
      {"eLocator", "Locator", "GRIDSQUARE"},
      {"eCQ", "CQ", "CQZ"},
      {"eKontinent", "Kontinent", "CONT"},
      {"eState", "State", "STATE"},
      {"eCounty", "County", "CNTY"},
      {"eWAE", "WAE", "WAE"},
      {"eqsls", "QSL sent", "QSL_SENT"},
      {"eITU", "ITU", "ITUZ"},
      {"eQName", "Name", "NAME"},
      {"eQTH", "QTH", "QTH"},
      {"eRSTs", "RST sent", "RST_SENT"},
      {"eRSTr", "RST rcvd", "RST_RCVD"},
      {"esat", "SAT", "SAT_NAME"},
      {"eqslvia", "QSL via", "QSL_VIA"},
  }};
  return info;
}

// Positions carry meaning: eFormatChange stores entry 0 as an empty format and tests the range 1
// to 16 for the date mark. An entry inserted in front of others shifts that range.
const std::array<const char *, 23> &FormatEintraege() {
  // The last: a date with its time of day in one column (logbook::kDatumZeitBeispiel).
  static const std::array<const char *, 23> entries{
      "Standard",   "1.2.99",   "1.2.1999",   "01.02.99", "01.02.1999",      "1/2/99",
      "1/2/1999",   "01/02/99", "01/02/1999", "99/2/1",   "1999/2/1",        "99/02/01",
      "1999/02/01", "010299",   "310199",     "01021999", "31011999",        "990201",
      "19990201",   "1:23",     "01:23",      "0123",     "1999-02-01 01:23"};
  return entries;
}

// The window puts "<anderer Name>" in front, so entry i of eNameList is element i - 1 here.
const std::array<const char *, 34> &NamenListe() {
  static const std::array<const char *, 34> names{
      "AGCW",     "BAND_RX",  "CALL",    "CALLCOMMENT", "CALLCOMMENT", "CNTY",     "COMMENT",
      "CQZ",      "DIG",      "DOK",     "EXCALL",      "FREQ",        "FREQ_RX",  "GRIDSQUARE",
      "IOTA",     "MF",       "MODE",    "NAME",        "OGRIDSQUARE", "OWN_ANT",  "OWN_TRX",
      "QSL_RCVD", "QSL_SENT", "QSL_VIA", "QSO_DATE",    "QTH",         "RST_RCVD", "RST_SENT",
      "SAT_NAME", "SPECIAL",  "STATE",   "TIME_OFF",    "TIME_ON",     "TX_PWR"};
  return names;
}

// The leading blank keeps one-digit and two-digit numbers equally long in the lists: 7 gives " 7",
// 12 gives "12".
std::string Nummer2(int k) {
  std::string s = std::to_string(k);
  if (s.size() < 2)
    s.insert(s.begin(), ' ');
  return s;
}

// 7 gives "Feld07", 12 gives "Feld12".
std::string FeldName(int k) {
  std::string s = std::to_string(k);
  if (s.size() < 2)
    s.insert(s.begin(), '0');
  return "Feld" + s;
}

std::vector<std::string> FelderDerZeile(const std::string &line, char separator, bool merge,
                                        char qualifier) {
  // SplitFelder takes the qualifier before the merge flag, the reverse of this function's own
  // order.
  return logbook::SplitFelder(line, separator, qualifier, merge);
}

// ---- TImportAssi3 ------------------------------------------------------------------------

TImportAssi3::TImportAssi3(QWidget *parent)
    : TImportAssiSchritt(parent, AssiText("Import-Assistent (Schritt 3 von 3)"), kHeight) {
  auto *intro = new platform::TLabel(this);
  intro->setObjectName(QStringLiteral("Label1"));
  intro->setAutoSize(false);
  intro->setWordWrap(true);
  // This step is wider than the others: the field lists need room for their entries.
  setClientSize(kWidth + kMehrBreite, kHeight);
  // The base window has already placed these buttons for the normal width; each moves right by the
  // added width to keep its distance from the right edge.
  for (QPushButton *b :
       {btnzurueckjq3, btnweiterjq3, btnendejq3, static_cast<QPushButton *>(btnzurueckjq4),
        static_cast<QPushButton *>(btnweiterjq4), static_cast<QPushButton *>(btnendejq4)})
    b->move(b->x() + kMehrBreite, b->y());
  intro->setGeometry(8, 6, 601 + kMehrBreite, 76);
  intro->setCaption(AssiText(
      "Bestimmen Sie auf dieser Seite den Namen und das Format der einzelnen Felder. Das Format "
      "'Standard' ist ausreichend für alle Textfelder. Sind die Zahlen des Datumsfeldes "
      "zusammenhängend (z.B.19990101), so darf als Format auch nur 'Standard' vergeben werden. "
      "Ist das Datum in der unteren Tabelle jedoch als Datum erkennbar (z.B. 01.01.99), muß das "
      "Format näher festgelegt werden. Das gleiche gilt auch für Zeitangaben."));

  auto *lNummer = new platform::TLabel(this);
  lNummer->setCaption(AssiText("Feld-\nnummer"));
  lNummer->move(8, 84);
  eNummer = new QListWidget(this);
  eNummer->setObjectName(QStringLiteral("eNummer"));
  eNummer->setGeometry(8, 112, 44, 150);

  auto *lName = new platform::TLabel(this);
  lName->setCaption(AssiText("Feldname:"));
  lName->move(62, 112);
  eName = new controls::TqxEdit(this);
  eName->setObjectName(QStringLiteral("eName"));
  eName->setMaxLength(15);
  eName->setGeometry(62, 128, 130, 21);
  eNameList = new QComboBox(this);
  eNameList->setObjectName(QStringLiteral("eNameList"));
  eNameList->setGeometry(62, 154, 130, 21);
  eNameList->addItem(AssiText(kAndererName));
  for (const char *name : NamenListe())
    eNameList->addItem(AssiText(name));
  // No name is shown as picked until a column is selected and eNummerClick looks its name up.
  eNameList->setCurrentIndex(-1);

  auto *lFormat = new platform::TLabel(this);
  lFormat->setCaption(AssiText("Format:"));
  lFormat->move(62, 188);
  eFormat = new QComboBox(this);
  eFormat->setObjectName(QStringLiteral("eFormat"));
  eFormat->setGeometry(62, 204, 130, 21);
  for (const char *entry : FormatEintraege())
    eFormat->addItem(AssiText(entry));
  eFormat->setMaxVisibleItems(static_cast<int>(FormatEintraege().size()));

  eErste = new QCheckBox(AssiText("Namen aus erster Zeile übernehmen"), this);
  eErste->setObjectName(QStringLiteral("eErste"));
  eErste->setGeometry(8, 310, 300, 18);
  LogCheck = new QCheckBox(AssiText("keine Logbuch-Datei"), this);
  LogCheck->setObjectName(QStringLiteral("LogCheck"));
  LogCheck->setGeometry(8, 288, 196, 18);

  ZuordGroup = new QGroupBox(AssiText("Welches Feld enthält... ?"), this);
  ZuordGroup->setObjectName(QStringLiteral("ZuordGroup"));
  ZuordGroup->setGeometry(206, 84, 403 + kMehrBreite, 222);
  // Three columns of eight lists, filled downwards: i = 10 (eLocator) gives column 1, row 2, so
  // its label stands at 180, 72 and its list at 234, 68.
  for (int i = 0; i < kFeldListen; ++i) {
    const FeldListeInfo &info = FeldListenInfo()[static_cast<std::size_t>(i)];
    const int column = i / 8;
    const int row = i % 8;
    auto *label = new platform::TLabel(ZuordGroup);
    label->setCaption(AssiText(info.caption));
    label->move(8 + column * 172, 22 + row * 25);
    auto *list = new FeldListe(ZuordGroup);
    list->setObjectName(QString::fromLatin1(info.controlName));
    list->setGeometry(62 + column * 172, 18 + row * 25, 100, 21);
    list->setMaxVisibleItems(16);
    FeldListen[static_cast<std::size_t>(i)] = list;
  }
  // The order must be that of FeldListenInfo. If two entries were swapped, eDatum, for one, would
  // point to another field's list and btnendejq3Click would check the wrong column.
  QComboBox **named[kFeldListen] = {&eRufzeichen, &eMode,  &eDatum,  &eUTC,  &eFrequenz, &eBand,
                                    &eQSLr,       &eDXCC,  &eDOK,    &eIOTA, &eLocator,  &eCQ,
                                    &eKontinent,  &eState, &eCounty, &eWAE,  &eqsls,     &eITU,
                                    &eQName,      &eQTH,   &eRSTs,   &eRSTr, &esat,      &eqslvia};
  for (int i = 0; i < kFeldListen; ++i)
    *named[i] = FeldListen[static_cast<std::size_t>(i)];

  Button1 = new QPushButton(AssiText("mehr  >>"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(104, 286, 90, 22);

  auto *lVorschau = new platform::TLabel(this);
  lVorschau->setCaption(AssiText("Dateivorschau:"));
  lVorschau->move(8, 332);
  eDatei->setGeometry(8, 348, 601 + kMehrBreite, 82);
  eDateiName->move(110, 332);

  // The two combo boxes are connected by activated, which Qt emits for a choice by the operator
  // but not for setCurrentIndex, so eNummerClick can set them without writing back. textChanged
  // also fires when code changes the text, and this carries a name set by code into eNameChange.
  connect(eNummer, &QListWidget::currentRowChanged, this, [this](int) { eNummerClick(); });
  connect(eFormat, &QComboBox::activated, this, [this](int) { eFormatChange(); });
  connect(eName, &QLineEdit::textChanged, this, [this](const QString &) { eNameChange(); });
  connect(eNameList, &QComboBox::activated, this, [this](int) { eNameListChange(); });
  connect(eErste, &QCheckBox::toggled, this, [this](bool) { eErsteClick(); });
  connect(LogCheck, &QCheckBox::toggled, this, [this](bool) { LogCheckClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  setNavEnabled(Nav::Weiter, false);
  FormCreate();
  Button1->setVisible(false);
}

int TImportAssi3::selectedColumn() const {
  // The result is 0-based and, when not -1, a valid index into the 52 entries of Spalten.
  const int r = eNummer->currentRow();
  return r >= 0 && r < 52 ? r : -1;
}

void TImportAssi3::Vorbereiten(int n, SpaltenTabelle &spalten2, const FeldSpaltenKarte &karte2) {
  n = std::clamp(n, 0, 52);
  // Blocked while filling, so that no row change runs eNummerClick before Spalten holds the
  // caller's table. The entries are appended, so the window is to be prepared once.
  const QSignalBlocker block(eNummer);
  for (int k = 1; k <= n; ++k) {
    const QString number = toQString(Nummer2(k));
    eNummer->addItem(number);
    for (QComboBox *list : FeldListen)
      list->addItem(number);
    // Written to the caller's table before it is copied, so both start with the default names,
    // while the formats and widths already in it are kept.
    spalten2[static_cast<std::size_t>(k - 1)].Name = FeldName(k);
  }
  Spalten = spalten2;
  for (int i = 0; i < kFeldListen; ++i) {
    QComboBox *list = FeldListen[static_cast<std::size_t>(i)];
    const int32_t v = karte2[static_cast<std::size_t>(i)];
    // With 5 columns, v = 3 selects index 2; v = 0 or v = 7 selects nothing, so a map made for
    // more columns cannot point past the end.
    list->setCurrentIndex(v >= 1 && list->count() >= v ? v - 1 : -1);
  }
}

void TImportAssi3::Zuruecknehmen(SpaltenTabelle &spalten2, FeldSpaltenKarte &karte2,
                                 bool &keinLogbuch) const {
  spalten2 = Spalten;
  if (LogCheck->isChecked()) {
    keinLogbuch = true;
    return;
  }
  // The reverse of Vorbereiten: index 2 becomes column 3, and a list without a selection (-1)
  // becomes 0, no column.
  for (int i = 0; i < kFeldListen; ++i)
    karte2[static_cast<std::size_t>(i)] =
        FeldListen[static_cast<std::size_t>(i)]->currentIndex() + 1;
  keinLogbuch = false;
}

bool TImportAssi3::NamenAusErsterZeile() const {
  return eErste->isChecked();
}

void TImportAssi3::eNummerClick() {
  const int r = selectedColumn();
  if (r < 0) {
    eName->clear();
    eFormat->setCurrentIndex(0);
    return;
  }
  const logbook::TSpaltenDefRec &column = Spalten[static_cast<std::size_t>(r)];
  // A copy, because changing the text of eName can run eNameChange, which writes to this same
  // column. That write hits the right column since the row has already changed.
  const std::string name = column.Name.str();
  eName->SetTextValue(name);
  // Entry 0, "<anderer Name>", stays selected when the name is not in the list. The comparison is
  // exact, so "Feld03" and "call" both end here.
  eNameList->setCurrentIndex(0);
  for (int i = 0; i < eNameList->count(); ++i)
    if (itemText(eNameList, i) == name) {
      eNameList->setCurrentIndex(i);
      break;
    }
  // An empty format matches no entry and so shows "Standard". The entries are cut like the stored
  // value before comparing: "01.02.19" finds "01.02.1999".
  eFormat->setCurrentIndex(0);
  const std::string format = column.Format.str();
  for (int i = 0; i < eFormat->count(); ++i)
    if (cut(itemText(eFormat, i), kFormatLength) == format) {
      eFormat->setCurrentIndex(i);
      break;
    }
}

void TImportAssi3::eFormatChange() {
  const int r = selectedColumn();
  if (r < 0)
    return;
  logbook::TSpaltenDefRec &column = Spalten[static_cast<std::size_t>(r)];
  const int entry = eFormat->currentIndex();
  // An empty format stands for "Standard", and btnendejq3Click tests for just that. Other entries
  // lose what exceeds 8 characters: "1999/02/01" is stored as "1999/02/".
  if (entry <= 0)
    column.Format.clear();
  else
    column.Format = cut(itemText(eFormat, entry), kFormatLength);
  // Only the date formats set the mark (and the date with its time, read as a date but for a
  // time); nothing clears it again.
  if ((entry >= 1 && entry <= 16) || column.Format.view() == logbook::kDatumZeitFormat)
    column.Typ = 'd';
}

// k is 1-based. Numbers outside 1 to 52 are ignored, so callers may pass on more values than the
// table holds. The lists' selections are not touched here; assigning a field by its name is left
// to eNameChange.
void TImportAssi3::nameColumn(int k, const std::string &name) {
  if (k < 1 || k > 52)
    return;
  const std::string stored = cut(name, kNameLength);
  Spalten[static_cast<std::size_t>(k - 1)].Name = stored;
  // Column 3 named "CALL" reads " 3  CALL" in every list. A list has entries just for the columns
  // given to Vorbereiten; a name beyond them is stored without being shown.
  const QString entry = toQString(Nummer2(k) + "  " + stored);
  for (QComboBox *list : FeldListen)
    if (list->count() >= k)
      list->setItemText(k - 1, entry);
}

void TImportAssi3::eNameChange() {
  const int r = selectedColumn();
  if (r < 0)
    return;
  const int k = r + 1;
  nameColumn(k, eName->TextValue());
  // A name is recognised whatever its case ("Call" as "CALL"), as the read recognises it.
  const std::string stored = recordstore::UpperStr(Spalten[static_cast<std::size_t>(r)].Name.str());
  // "Gridsquare" typed for column 4 selects index 3 in eLocator, replacing an earlier choice
  // there. A name that matches nothing leaves the lists as they are.
  for (int i = 0; i < kFeldListen; ++i) {
    QComboBox *list = FeldListen[static_cast<std::size_t>(i)];
    const char *autoName = FeldListenInfo()[static_cast<std::size_t>(i)].autoName;
    if (list->count() >= k && autoName != nullptr && stored == autoName)
      list->setCurrentIndex(k - 1);
  }
}

void TImportAssi3::eNameListChange() {
  const int i = eNameList->currentIndex();
  if (i < 0)
    return;
  if (i == 0) {
    eName->setEnabled(true);
    return;
  }
  // The text goes in through eName, so a picked name takes the same path as a typed one. The edit
  // is then locked until "<anderer Name>" is chosen.
  eName->SetTextValue(itemText(eNameList, i));
  eName->setEnabled(false);
}

void TImportAssi3::eErsteClick() {
  // Unticking does not restore the earlier names.
  if (!eErste->isChecked())
    return;
  // Reopened without further processing, so that the first cell holds the whole first line;
  // refreshPreview then cuts the lines into columns again. The line must therefore be fetched
  // before that call.
  eDatei->setIsOpen(false);
  eDatei->setIsOpen(true);
  const std::string line = cut(eDatei->Cell(0, 0), 255);
  refreshPreview();
  namesFromLine(line);
  // The names were changed behind the edit's back, so the selected column's new name has to be
  // shown.
  const int r = selectedColumn();
  if (r >= 0)
    eName->SetTextValue(Spalten[static_cast<std::size_t>(r)].Name.str());
}

void TImportAssi3::LogCheckClick() {
  // Disabling keeps the selections, so unticking brings the assignment back unchanged.
  ZuordGroup->setEnabled(!LogCheck->isChecked());
}

bool TImportAssi3::ziffernDatum(int k) const {
  // One fitting value in the lines read is enough. The lines come from the file itself, because
  // the preview's cells are already cut, and their number and length are limited to keep the test
  // short.
  bool any = false;
  for (const std::string &line : ReadTextLines(eDatei->filename(), TQxTextFileViewer::kRows, 255,
                                               TQxTextFileViewer::kMaxScanBytes)) {
    const std::vector<std::string> felder = felderDerZeile(line);
    // A line too short to have column k (0-based) says nothing about it.
    if (static_cast<std::size_t>(k) >= felder.size())
      continue;
    const std::string w = recordstore::TrimStr(felder[static_cast<std::size_t>(k)]);
    // Only length and digits count, not whether the date exists: "990201" and "19990201" pass,
    // while "1.2.1999" has 8 characters but fails on its dots.
    if (w.size() == 6 || w.size() == 8)
      any = any || std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
    any = any || logbook::TeileDatumZeit(w).has_value();
  }
  return any;
}

void TImportAssi3::btnendejq3Click() {
  // -1 when no column is assigned to the date; the check is then skipped and the window closes.
  const int dateColumn = eDatum->currentIndex();
  // "Standard" does for dates of contiguous digits, as the window's text says: the read fits
  // their format.
  if (dateColumn >= 0 && dateColumn < 52 &&
      Spalten[static_cast<std::size_t>(dateColumn)].Format.empty() && !ziffernDatum(dateColumn)) {
    controls::ShowAchtung(
        fromQString(AssiText("Eingabedaten unvollständig!")),
        fromQString(
            AssiText("Bestimmen Sie die Schreibweise des Datums im Auswahlfeld \"Format\"!")));
    // The date column becomes the chosen one, so that name and format shown (and a format
    // picked now) belong to it.
    eNummer->setCurrentRow(dateColumn);
    // The new row has run eNummerClick by now, so the list opens on the date column's format. The
    // return below leaves the window open for the choice.
    eFormat->setFocus();
    if (eFormat->isVisible())
      eFormat->showPopup();
    return;
  }
  done(platform::mrOk);
}

// ---- TImportAssi3a -----------------------------------------------------------------------

TImportAssi3a::TImportAssi3a(QWidget *parent) : TImportAssi3(parent) {
  setObjectName(QStringLiteral("ImportAssi3a"));
}

void TImportAssi3a::FormActivate() {
  refreshPreview();
}

void TImportAssi3a::refreshPreview() {
  // Closing and opening loads the lines afresh, so that the split does not work on cells that are
  // already cut.
  eDatei->setIsOpen(false);
  eDatei->setIsOpen(true);
  eDatei->AufbereitenGetrennt();
}

std::vector<std::string> TImportAssi3a::felderDerZeile(const std::string &line) const {
  // The preview's own settings are used, so names and date test see the same columns as the
  // operator.
  return FelderDerZeile(line, eDatei->separator, eDatei->mergeSeparators, eDatei->qualifier);
}

void TImportAssi3a::namesFromLine(const std::string &line) {
  // With a semicolon as separator and no merging, "Call;;Zeit" names column 1 "Call" and column 3
  // "Zeit", while column 2 stays "Feld02".
  const std::vector<std::string> felder = felderDerZeile(line);
  // A line without a separator is one value and names column 1 as it stands.
  if (felder.size() == 1) {
    nameColumn(1, felder[0]);
    return;
  }
  // An empty field keeps the column's name; fields beyond the 52nd are passed over.
  // Blanks after the line's separators are no part of the names: " Zeit" is the time.
  for (std::size_t k = 1; k <= felder.size() && k <= 52; ++k)
    if (const std::string name = recordstore::TrimStr(felder[k - 1]); !name.empty())
      nameColumn(static_cast<int>(k), name);
}

// ---- TImportAssi3b -----------------------------------------------------------------------

TImportAssi3b::TImportAssi3b(QWidget *parent) : TImportAssi3(parent) {
  setObjectName(QStringLiteral("ImportAssi3b"));
}

void TImportAssi3b::FormActivate() {
  refreshPreview();
}

void TImportAssi3b::refreshPreview() {
  eDatei->setIsOpen(false);
  eDatei->setIsOpen(true);
  // The order matters: the grid is drawn over lines that have been loaded and processed anew.
  eDatei->AufbereitenGetrennt();
  eDatei->ZeigeZeichenraster();
  eDatei->setLeftCol(1);
}

void TImportAssi3b::UmbruecheAusSpalten() {
  // Needs Spalten filled, so Vorbereiten comes first. The slots count from 1, the table from 0;
  // all 52 are copied, so the zeros after the last break also clear older slots.
  for (int i = 1; i <= 52; ++i)
    eDatei->Umbrueche[static_cast<std::size_t>(i)] =
        Spalten[static_cast<std::size_t>(i - 1)].Breite;
  eDatei->ZeigeZeichenraster();
}

std::vector<std::string> TImportAssi3b::felderDerZeile(const std::string &line) const {
  std::vector<std::size_t> breaks;
  // The first 0 ends the breaks, whatever the later slots hold.
  for (int i = 1; i <= 52 && eDatei->Umbrueche[static_cast<std::size_t>(i)] > 0; ++i)
    breaks.push_back(static_cast<std::size_t>(eDatei->Umbrueche[static_cast<std::size_t>(i)]));
  // The test of to against from also keeps the unsigned difference from wrapping around when a
  // break does not lie after the one before it.
  const auto piece = [&line](std::size_t from, std::size_t to) {
    // Characters from..to-1 (1-based); what lies beyond the line is empty.
    if (from > line.size() || to <= from)
      return std::string();
    return line.substr(from - 1, to - from);
  };
  // Breaks 5 and 9 cut "ABCDEFGHIJ" into "ABCD", "EFGH" and "IJ". n breaks always give n + 1
  // values, however short the line is, so a value's index stays its column.
  std::vector<std::string> felder;
  std::size_t from = 1;
  for (std::size_t b : breaks) {
    felder.push_back(piece(from, b));
    from = b;
  }
  felder.push_back(from <= line.size() ? line.substr(from - 1) : std::string());
  return felder;
}

void TImportAssi3b::namesFromLine(const std::string &line) {
  const std::vector<std::string> felder = felderDerZeile(line);
  // 52 breaks would give a 53rd value, which nameColumn ignores.
  for (std::size_t k = 1; k <= felder.size(); ++k)
    nameColumn(static_cast<int>(k), felder[k - 1]);
}

} // namespace quivel::import
