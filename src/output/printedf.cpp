/*
 * Edits the journal of printed QSOs, both in a dialog for one entry and through the callbacks of
 * the grid that lists the journal. Everything passes through the one record buffer of PRINTED: the
 * grid's current record is read into it, EditGedruckt copies it into the dialog's fields, and
 * btnUebernahmeClick fills it again from the fields and writes it. After storing or deleting, the
 * grid is placed by the key of the record then current and redrawn. PRINTED must already be open,
 * as nothing here opens it; editing, storing and deleting do nothing otherwise.
 */
#include "output/printedf.h"

#include "controls/formbuilders.h"
#include "controls/messagewindows.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "controls/qxdatum.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "output/gedruckt.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <QComboBox>
#include <QTabWidget>

#include <algorithm>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxBrow;

namespace {

// The label belongs to its parent and is deleted with it, so no pointer is kept.
void Beschriftung(QWidget *parent, const QString &caption, int x, int y) {
  auto *l = new platform::TLabel(parent);
  l->setCaption(caption);
  l->move(x, y);
}

std::string Text(const QLineEdit *edit) {
  return platform::fromQString(edit->text());
}

// Day numbers of 0 or less give an empty text, which UpdateButtons treats as a missing date.
QString DatumText(int32_t day) {
  return day > 0 ? platform::toQString(rs::FormatDate("dd.mm.yyyy", day)) : QString();
}

} // namespace

TPrintedForm::TPrintedForm(QWidget *owner) : Form(owner) {
  setObjectName(QStringLiteral("PrintedForm"));
  setWindowTitle(QStringLiteral("Quivel"));
  setClientSize(420, 300);

  Seiten = new QTabWidget(this);
  Seiten->setGeometry(8, 8, 404, 240);
  // Needs no parent here: addTab hands the page over to the tab widget.
  auto *seite = new QWidget;
  Seiten->addTab(seite, QStringLiteral("Gedruckter Datensatz"));

  const int lx = 12, ex = 100, ew = 280;
  Beschriftung(seite, QStringLiteral("Datum"), lx, 14);
  eGDatum = new controls::TqxDatum(seite);
  eGDatum->setGeometry(ex, 10, 120, 22);
  Beschriftung(seite, QStringLiteral("Call"), lx, 42);
  eCall = new controls::TqxEdit(seite);
  eCall->setGeometry(ex, 38, 120, 22);
  eCall->setMaxLength(20);
  Beschriftung(seite, QStringLiteral("via"), 232, 42);
  eQSLManager = new controls::TqxEdit(seite);
  eQSLManager->setGeometry(260, 38, 120, 22);
  eQSLManager->setMaxLength(20);
  eQSLManager->setToolTip(QStringLiteral("QSL-Manager"));
  Beschriftung(seite, QStringLiteral("QSO-Datum"), lx, 70);
  eQSODatum = new controls::TqxDatum(seite);
  eQSODatum->setGeometry(ex, 66, 120, 22);
  Beschriftung(seite, QStringLiteral("Mode"), lx, 98);
  eMode = new QComboBox(seite);
  eMode->setGeometry(ex, 94, 120, 22);
  // The order of the entries is part of the stored format: the record holds the letter 'a' plus
  // the index, so the third entry is stored as 'c'. Inserting or moving a text would change the
  // meaning of stored entries. The bands below follow the same rule.
  for (const char *t : GedrucktModeTexts)
    eMode->addItem(QString::fromLatin1(t));
  // Starts without a choice, because a combo box selects its first item by itself when it is
  // filled.
  eMode->setCurrentIndex(-1);
  Beschriftung(seite, QStringLiteral("Band"), lx, 126);
  eBand = new QComboBox(seite);
  eBand->setGeometry(ex, 122, 120, 22);
  for (const char *t : GedrucktBandTexts)
    eBand->addItem(QString::fromLatin1(t));
  eBand->setCurrentIndex(-1);
  Beschriftung(seite, QStringLiteral("Bemerkung"), lx, 154);
  eBemerkung = new controls::TqxEdit(seite);
  eBemerkung->setGeometry(ex, 150, ew, 22);
  eBemerkung->setMaxLength(60);

  platform::setHelpContext(eGDatum, HilfeGedrucktDatum);
  platform::setHelpContext(eQSLManager, HilfeGedrucktQSLManager);
  platform::setHelpContext(eQSODatum, HilfeGedrucktQSODatum);
  platform::setHelpContext(eMode, HilfeGedrucktMode);
  platform::setHelpContext(eBand, HilfeGedrucktBand);
  platform::setHelpContext(eBemerkung, HilfeGedrucktBemerkung);

  // OK carries mrNone so that it does not close the dialog by itself: btnOKClick closes it only
  // once the entry was accepted, and a wrong date keeps it open.
  btnOK = controls::MakeButton(this, QStringLiteral("OK"), QRect(8, 260, 128, 30),
                               {.modalResult = platform::mrNone, .flatRound = true});
  btnOK->setDefault(true);
  btnUebernahme = controls::MakeButton(this, QStringLiteral("Übernehmen"), QRect(146, 260, 128, 30),
                                       {.modalResult = platform::mrNone, .flatRound = true});
  btnCancel = controls::MakeButton(this, QStringLiteral("Abbrechen"), QRect(284, 260, 128, 30),
                                   {.modalResult = platform::mrCancel, .flatRound = true});
  btnCancel->setCancel(true);
  btnOK->setEnabled(false);
  btnUebernahme->setEnabled(false);

  btnOK->OnClick = [this] { btnOKClick(); };
  btnUebernahme->OnClick = [this] { btnUebernahmeClick(); };
  // Only these three fields are required. Manager, mode, band and remark may stay empty and so do
  // not affect the buttons.
  for (QLineEdit *e : {static_cast<QLineEdit *>(eGDatum), static_cast<QLineEdit *>(eCall),
                       static_cast<QLineEdit *>(eQSODatum)})
    QObject::connect(e, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
}

// Tests only that the texts are not empty; whether the dates can be read is decided on storing.
void TPrintedForm::UpdateButtons() {
  const bool complete =
      !eCall->text().isEmpty() && !eQSODatum->text().isEmpty() && !eGDatum->text().isEmpty();
  btnOK->setEnabled(complete);
  // Storing without closing serves entering several QSOs in a row, so a change to an existing
  // entry can only be stored with OK.
  btnUebernahme->setEnabled(complete && Neu);
}

// Checks both dates before it touches the record buffer, so a rejected entry leaves the buffer
// unchanged and puts the focus on the wrong field. A true result leaves the dialog open for the
// next entry; btnOKClick is what closes it.
bool TPrintedForm::btnUebernahmeClick() {
  if (!lb::Dateien.PRINTED.isOpen())
    return false;
  rs::TIFDFile *f = lb::Dateien.PRINTED.F;
  const rs::DayNumber gedruckt = rs::StringToDate("dd.mm.yyyy", Text(eGDatum));
  if (gedruckt <= 0) {
    controls::ShowAchtung(GedrucktDatumHeadline, GedrucktDatumFalsch);
    eGDatum->setFocus();
    return false;
  }
  const rs::DayNumber qsoDatum = rs::StringToDate("dd.mm.yyyy", Text(eQSODatum));
  if (qsoDatum <= 0) {
    controls::ShowAchtung(GedrucktDatumHeadline, GedrucktDatumFalsch);
    eQSODatum->setFocus();
    return false;
  }
  // Starts from an empty record, so a band or mode without a choice keeps the cleared value
  // instead of the previous one.
  f->ClearRecord();
  auto *rec = lb::Dateien.PRINTED.rec<lb::TGedrucktRec>();
  rec->Gedruckt = gedruckt;
  rec->Call = Text(eCall);
  rec->QSODatum = qsoDatum;
  rec->Manager = Text(eQSLManager);
  rec->Bemerkung = Text(eBemerkung);
  // Index 0 gives 'a', index 3 gives 'd'; EditGedruckt reverses this by subtracting 'a'.
  if (eBand->currentIndex() >= 0)
    rec->Band = static_cast<char>('a' + eBand->currentIndex());
  if (eMode->currentIndex() >= 0)
    rec->Mode = static_cast<char>('a' + eMode->currentIndex());
  if (Neu)
    f->AddRecord();
  else
    f->PutRecord();
  // The grid is moved only if no error was reported. The key is taken in the grid's present sort
  // order, which need not be the one it was opened with.
  if (Grid != nullptr && rs::IfdErrorClass == 0) {
    controls::IFDKeyStr key;
    f->GetKey(Grid->GetKeyNr(), key);
    Grid->GotoKey(key, std::max<int32_t>(f->CurrentRef(), 0));
    Grid->Refresh();
  }
  // Emptying the call also fires textChanged, which disables both buttons until the next call is
  // typed. The dates, mode, band and remark stay for the next entry.
  eCall->clear();
  eQSLManager->clear();
  return true;
}

void TPrintedForm::btnOKClick() {
  if (btnUebernahmeClick())
    done(platform::mrOk);
}

// ---- The grid adapters -------------------------------------------------------------------------

bool OpenGedrucktBrow(TqxBrow &grid) {
  return grid.Open(lb::Dateien.PRINTED.F, 3, 0, 0, "", "");
}

// Formats whatever record is in the buffer of PRINTED, so that record has to be read before the
// call. Without a buffer the row is left as it came.
void BuildGedrucktRow(controls::RowRec &row) {
  if (lb::Dateien.PRINTED.Buf)
    row.Text = GedrucktRowText(*lb::Dateien.PRINTED.rec<lb::TGedrucktRec>());
}

void SetGedrucktHeaderFooter(TqxBrow &grid) {
  if (!lb::Dateien.PRINTED.Buf)
    return;
  grid.SetColumns(GedrucktTitles(), "Call", controls::BrowColumnBytes{},
                  controls::BrowColumnBytes{});
}

// The position of an entry decides its key in OnSortList2Key: "Call" at 0 is key 1, "Gedruckt" at
// 2 is key 3, the order OpenGedrucktBrow starts with. Both places must change together.
void InitGedrucktSortList(TqxBrow &grid) {
  grid.ClearSortList();
  for (const char *t : {"Call", "QSO-Datum", "Gedruckt", "Bemerkung", "QSL-Manager"})
    grid.AddSortEntry(t);
}

void EditGedruckt(TqxBrow &grid, bool isNew) {
  try {
    if (!lb::Dateien.PRINTED.isOpen())
      return;
    if (isNew)
      lb::Dateien.PRINTED.F->ClearRecord();
    else if (!grid.ReadCurrentRecord())
      return;
    // A copy, so that the fields are filled from one fixed state even if the shared buffer changes
    // meanwhile.
    const lb::TGedrucktRec rec = *lb::Dateien.PRINTED.rec<lb::TGedrucktRec>();
    TPrintedForm form(&grid);
    // Set before UpdateButtons runs, as it reads Neu to decide on the button that stores without
    // closing.
    form.Neu = isNew;
    form.Grid = &grid;
    form.eGDatum->setText(DatumText(rec.Gedruckt));
    form.eQSODatum->setText(DatumText(rec.QSODatum));
    form.eCall->setText(platform::toQString(rec.Call.str()));
    form.eQSLManager->setText(platform::toQString(rec.Manager.str()));
    form.eBemerkung->setText(platform::toQString(rec.Bemerkung.str()));
    // 'c' gives index 2, while a zero byte gives -97. Values outside the list leave the combo box
    // without a choice.
    const int mode = rec.Mode - 'a', band = rec.Band - 'a';
    if (mode >= 0 && mode < static_cast<int>(GedrucktModeTexts.size()))
      form.eMode->setCurrentIndex(mode);
    if (band >= 0 && band < static_cast<int>(GedrucktBandTexts.size()))
      form.eBand->setCurrentIndex(band);
    // Needed although the texts above fire textChanged: setting an empty text on an empty field
    // sends no signal.
    form.UpdateButtons();
    form.ShowModal();
  } catch (...) {
    // A failing dialog leaves the journal as it was.
  }
}

// Reads the grid's current record first, so that the deletion meets the entry the user sees, and
// does nothing if there is none.
void DeleteGedruckt(TqxBrow &grid) {
  if (!lb::Dateien.PRINTED.isOpen() || !grid.ReadCurrentRecord())
    return;
  rs::TIFDFile *f = lb::Dateien.PRINTED.F;
  f->DeleteRecord(3);
  controls::IFDKeyStr key;
  // After a successful deletion the key comes from the record the file now stands on; after an
  // error it stays as constructed. The grid is placed and redrawn either way.
  if (rs::IfdErrorClass == 0)
    f->GetKey(grid.GetKeyNr(), key);
  grid.GotoKey(key, std::max<int32_t>(f->CurrentRef(), 0));
  grid.Refresh();
}

// The callbacks hold the grid by reference and are stored in the grid itself. The sort callback
// turns entries 0 to 4 into keys 1 to 5, gives 0 for any other index and leaves its two key
// arguments unchanged.
void InstallGedrucktAdapters(TqxBrow &grid) {
  grid.OnBuildRow = [](controls::RowRec &row) { BuildGedrucktRow(row); };
  grid.OnSetHeaderFooter = [&grid] { SetGedrucktHeaderFooter(grid); };
  grid.OnInitSortList = [&grid] { InitGedrucktSortList(grid); };
  grid.OnSortList2Key = [](int i, controls::IFDKeyStr &, controls::IFDKeyStr &) {
    return i >= 0 && i < 5 ? i + 1 : 0;
  };
}

} // namespace quivel::output
