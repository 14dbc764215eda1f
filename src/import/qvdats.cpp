/*
 * Manages the operator's own data files: a window lists them from the catalogue QVINPUT and
 * creates, changes, deletes or chooses one, and a set of free functions lets a grid show, sort and
 * edit the records of the opened file. Both halves work on the current record of QVINPUT, which
 * formular() reaches and which a search or a walk through the catalogue replaces. Before the grid
 * functions are used, QVINPUT must stand on the wanted form and EingabeDatei must be open. Record
 * calls report through the shared rs::IfdErrorClass, which is tested right after the call and set
 * back to 0 where a miss is a normal end.
 */
#include "import/qvdats.h"

#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "import/eform.h"
#include "import/eingedit.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/eingabedaten.h"
#include "platform/dienst.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"
#include "text/zellen.h"

#include <QApplication>
#include <QListWidget>
#include <QTabWidget>

#include <algorithm>
#include <cstring>
#include <exception>

namespace quivel::import {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

// The static object is built at the first call, so hooks can be set without regard to the order in
// which source files are initialised.
EigeneDatenHooks &eigeneDatenHooks() {
  static EigeneDatenHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("import", EigeneDatenHooks, eigeneDatenHooks, datenlisteOeffnen);

namespace {

// Points into the record buffer of QVINPUT and gives no copy: the next read there changes what the
// pointer shows, and a PutRecord writes what was changed through it. Values needed after another
// read have to be copied first.
lb::TEingabeRec *formular() {
  return lb::Dateien.QVINPUT.rec<lb::TEingabeRec>();
}

QWidget *hauptfenster() {
  return controls::mainWindowParts().mainWindow;
}

} // namespace

// FindeFormular gets the name back by cutting the first 30 characters, so the width here and there
// must agree. "Konten" in file "QV01" becomes "Konten", 24 blanks and " (QV01.DAT)".
std::string DatendateiEintrag(const std::string &name, const std::string &datei) {
  return text::PadStr(name, 30) + " (" + datei + ".DAT)";
}

// ---- TQVDateien ---------------------------------------------------------------------------------

TQVDateien::TQVDateien(QWidget *owner) : Form(owner) {
  setObjectName(QStringLiteral("QVDateien"));
  setWindowTitle(QStringLiteral("Quivel - Dateien"));
  setClientSize(400, 425);
  platform::setHelpContext(this, HilfeQVDateien);

  pages = new QTabWidget(this);
  pages->setGeometry(8, 8, 384, 365);
  auto *seite = new QWidget;
  pages->addTab(seite, QStringLiteral("Daten- Dateien"));
  DatList = new QListWidget(seite);
  DatList->setObjectName(QStringLiteral("DatList"));
  // The list sorts by text, so a row number says nothing about the position in the catalogue;
  // forms are found again by the name in the row.
  DatList->setSortingEnabled(true);
  DatList->setGeometry(8, 8, 250, 320);
  // With a fixed-width font the padding to 30 characters makes the file names stand in one column.
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setPixelSize(11);
  DatList->setFont(mono);
  connect(DatList, &QListWidget::itemDoubleClicked, this, [this] { DatListDblClick(); });
  btnNeu = controls::MakeButton(seite, QStringLiteral("&Neu"), QRect(266, 8, 100, 28),
                                {.flatRound = true});
  btnNeu->OnClick = [this] { btnNeuClick(); };
  btnAendern = controls::MakeButton(seite, QStringLiteral("Än&dern"), QRect(266, 42, 100, 28),
                                    {.flatRound = true});
  btnAendern->OnClick = [this] { btnAendernClick(); };
  btnLoeschen = controls::MakeButton(seite, QStringLiteral("&Löschen"), QRect(266, 76, 100, 28),
                                     {.flatRound = true});
  btnLoeschen->OnClick = [this] { btnLoeschenClick(); };
  btnBearbeiten = controls::MakeButton(seite, QStringLiteral("&Bearbeiten"),
                                       QRect(266, 130, 100, 28), {.flatRound = true});
  btnBearbeiten->setDefault(true);
  btnBearbeiten->OnClick = [this] { btnBearbeitenClick(); };
  // As wide as a larger desktop font needs for the widest caption, the page and the window
  // growing to the right by as much.
  int breite = 100;
  // The first pass finds the widest need and the second applies it, so the four buttons stay
  // equally wide.
  for (controls::TqxBitBtn *b : {btnNeu, btnAendern, btnLoeschen, btnBearbeiten})
    breite = std::max(breite, b->NeededWidth());
  for (controls::TqxBitBtn *b : {btnNeu, btnAendern, btnLoeschen, btnBearbeiten})
    b->resize(breite, b->height());
  // For a needed width of 130 the excess is 30: the page control grows from 384 to 414 and the
  // window from 400 to 430.
  if (breite > 100) {
    pages->resize(pages->width() + breite - 100, pages->height());
    setClientSize(400 + breite - 100, 425);
  }

  btnAuswahlJq3 = controls::MakeButton(this, QStringLiteral("Auswählen"), QRect(8, 385, 120, 28),
                                       {.flatRound = true});
  btnAbbruchJq3 = controls::MakeButton(this, QStringLiteral("Abbrechen"), QRect(140, 385, 120, 28),
                                       {.flatRound = true});
  btnHilfeJq3 = controls::MakeButton(this, QStringLiteral("&Hilfe"), QRect(272, 385, 120, 28),
                                     {.flatRound = true});
  btnAuswahlJq4 = controls::MakeButton(this, QStringLiteral("Auswählen"), QRect(8, 385, 120, 28),
                                       {.flatRound = true});
  btnAbbruchJq4 = controls::MakeButton(this, QStringLiteral("Abbrechen"), QRect(140, 385, 120, 28),
                                       {.flatRound = true});
  btnHilfeJq4 = controls::MakeButton(this, QStringLiteral("&Hilfe"), QRect(272, 385, 120, 28),
                                     {.flatRound = true});
  // Both looks share their rectangles and handlers; the jq3 set is hidden below, but its enabled
  // state is still read by DatListDblClick.
  for (controls::TqxBitBtn *b : {btnAuswahlJq3, btnAuswahlJq4})
    b->OnClick = [this] { btnAuswahlJq3Click(); };
  for (controls::TqxBitBtn *b : {btnAbbruchJq3, btnAbbruchJq4}) {
    b->setCancel(true);
    b->OnClick = [this] { btnAbbruchJq3Click(); };
  }
  for (controls::TqxBitBtn *b : {btnHilfeJq3, btnHilfeJq4})
    b->OnClick = [this] { BitBtn1Click(); };

  // FormCreate: the newer look, over the main window's work area.
  for (controls::TqxBitBtn *b : {btnAuswahlJq3, btnAbbruchJq3, btnHilfeJq3})
    b->hide();
  controls::PlaceOverMainWindow(this);
  setColor(controls::FensterFarbeNeu);
  // Kept in offen_ so that the destructor closes the catalogue only after a successful open, and
  // Ausfuehren can refuse to show an empty window.
  offen_ = lb::OpenQVINPUT();
  if (offen_)
    FillList();
}

TQVDateien::~TQVDateien() {
  if (offen_)
    lb::CloseQVINPUT();
}

// Without the catalogue the window is not shown and the caller gets mrCancel, the same as if the
// operator had cancelled.
int TQVDateien::Ausfuehren() {
  if (!offen_)
    return platform::mrCancel;
  return ShowModal();
}

// Walks the catalogue along key 2, the name key. This moves the current record, so formular() no
// longer shows the selected form afterwards; the handlers that work on a form call FindeFormular
// first.
void TQVDateien::FillList() {
  DatList->clear();
  lb::DateiEintrag &f = lb::Dateien.QVINPUT;
  for (f.F->FirstRecord(2); rs::IfdErrorClass == 0; f.F->NextRecord(2)) {
    const lb::TEingabeRec &r = *formular();
    DatList->addItem(platform::toQString(DatendateiEintrag(r.Name.str(), r.Logbuch.Datei.str())));
  }
  // The walk ends by running into an error at the last record; left standing, it would look like a
  // failure to the next test.
  rs::IfdErrorClass = 0;
}

// On true the form of the selected row is the current record of QVINPUT and formular() may be
// used. False covers no selection, a closed catalogue and a name that is no longer there.
bool TQVDateien::FindeFormular() {
  QListWidgetItem *item = DatList->currentItem();
  if (item == nullptr || !lb::Dateien.QVINPUT.isOpen())
    return false;
  const std::string eintrag = platform::fromQString(item->text());
  lb::Dateien.QVINPUT.F->SearchRecord(2, text::PadStr(eintrag.substr(0, 30), 30));
  return rs::IfdErrorClass == 0;
}

void TQVDateien::btnNeuClick() {
  {
    // The inner block destroys the editor before the list is rebuilt. Neu is set before
    // LadeFormular, and the editor's result is not looked at, so the list is refilled after a
    // cancel too.
    TEingabeEditor editor(hauptfenster());
    editor.Neu = true;
    editor.LadeFormular();
    editor.ShowModal();
  }
  FillList();
}

void TQVDateien::btnAendernClick() {
  if (!FindeFormular())
    return;
  {
    TEingabeEditor editor(hauptfenster());
    editor.Neu = false;
    // Taken from the record FindeFormular has just found, and set before LadeFormular.
    editor.FormNummer = formular()->Nummer;
    editor.LadeFormular();
    editor.ShowModal();
  }
  FillList();
}

void TQVDateien::btnLoeschenClick() {
  if (!FindeFormular())
    return;
  if (!lb::OpenQVINPUTS())
    return;
  // A copy, because the number and the file name are needed down to the last step, while
  // formular() shows whatever record is current by then.
  const lb::TEingabeRec form = *formular();
  const std::string frage = "Datei " + form.Name.str() + " l\xF6schen?";
  if (controls::AskJaNein("", "Sicherheitsabfrage", frage, false)) {
    lb::DateiEintrag &s = lb::Dateien.QVINPUTS;
    // Key 2 starts with the form number, so the form's elements lie together and the FormNr test
    // stops before those of another form. The loop has no step of its own: it moves on through
    // DeleteRecord(3), and another argument there could stop it from advancing.
    for (s.F->FindRecord(2, rs::LongToKey(form.Nummer));
         rs::IfdErrorClass == 0 && s.rec<lb::TEingabeElementRec>()->FormNr == form.Nummer;)
      s.F->DeleteRecord(3);
    rs::IfdErrorClass = 0;
    if (lb::OpenEingabeDatei()) {
      lb::Dateien.EingabeDatei.F->DeleteFileBlock();
      lb::CloseEingabeDatei();
    }
    // Its records are printed no more, under any label.
    if (lb::LeereDrucklisteDerDatei(form.Logbuch.Datei.str()))
      DrucklisteGeleert = true;
    // The form record again (the data file's open may have moved nothing, but be sure).
    lb::Dateien.QVINPUT.F->SearchRecord(1, rs::LongToKey(form.Nummer));
    // The form record goes last, after its elements, the data file and the print list, and only
    // when the search found it again.
    if (rs::IfdErrorClass == 0)
      lb::Dateien.QVINPUT.F->DeleteRecord(0);
    rs::IfdErrorClass = 0;
    // Deleting a QListWidgetItem takes it out of its list, so no FillList is needed.
    delete DatList->currentItem();
  }
  lb::CloseQVINPUTS();
}

// Copies the result into the window's own fields, because the caller reads them after the modal
// run, when the record buffer may show something else.
void TQVDateien::btnAuswahlJq3Click() {
  if (!FindeFormular())
    return;
  const lb::TEingabeRec &r = *formular();
  GewaehlteDatei = r.Logbuch.Datei.str();
  GewaehlterName = r.Name.str();
  GewaehltKeinLogprogramm = r.Logbuch.KeinLogprogramm != 0;
  for (int i = 0; i < 4; ++i)
    FeldKarte[i] = r.Logbuch.FeldKarte1[i];
  done(platform::mrOk);
}

void TQVDateien::btnBearbeitenClick() {
  if (!FindeFormular())
    return;
  lb::TEingabeRec *r = formular();
  // A key count above 100 is put back to 1 and saved before the data list is opened with this
  // form.
  if (r->Logbuch.LogbuchSchluesselAnzahl > 100) {
    r->Logbuch.LogbuchSchluesselAnzahl = 1;
    lb::Dateien.QVINPUT.F->PutRecord();
  }
  // The window gets its result before the data list opens. The hook still runs inside this
  // handler, so the destructor has not yet closed QVINPUT.
  done(platform::mrCancel);
  platform::Dienst(eigeneDatenHooks().datenlisteOeffnen, "EigeneDatenHooks.datenlisteOeffnen");
}

// Hiding a Qt widget does not disable it, so the hidden jq3 button serves as the switch: enabled,
// a double click chooses the file; disabled by the caller, it opens the file for editing.
void TQVDateien::DatListDblClick() {
  if (btnAuswahlJq3->isEnabled())
    btnAuswahlJq3Click();
  else
    btnBearbeitenClick();
}

void TQVDateien::btnAbbruchJq3Click() {
  done(platform::mrCancel);
}

void TQVDateien::BitBtn1Click() {
  ZeigeHilfe(HilfeQVDateien);
}

// The outputs are written only after mrOk; on a cancel or an exception they keep their old values
// and the result is false. The four entries of FeldKarte are, in order, the field numbers for
// call, mode, frequency and band.
bool ChooseDatendatei(TLogbuchWahl &wahl, uint8_t, int32_t &call, int32_t &mode, int32_t &freq,
                      int32_t &band, uint8_t &art) {
  bool ok = false;
  try {
    TQVDateien w(qApp->activeWindow());
    if (w.Ausfuehren() == platform::mrOk) {
      wahl.Datei = w.GewaehlteDatei;
      wahl.Programm = w.GewaehlterName.substr(0, 30);
      wahl.KeinLogprogramm = w.GewaehltKeinLogprogramm;
      call = w.FeldKarte[0];
      mode = w.FeldKarte[1];
      freq = w.FeldKarte[2];
      band = w.FeldKarte[3];
      art = lb::laEingabeDatei;
      ok = true;
    }
  } catch (const std::exception &) {
    ok = false;
  }
  return ok;
}

// ---- Grid adapters ------------------------------------------------------------------------------

int16_t GetDatendateiColWidth(int n) {
  // Columns count from 1 and the array from 0: column 1 reads entry 0, column 52 entry 51. Outside
  // that range, or without a form, the width is 0.
  const lb::TEingabeRec *r = formular();
  if (r == nullptr || n < 1 || n > 52)
    return 0;
  return r->Logbuch.BreitenLinks[n - 1];
}

// Turns the record in the data file's buffer into one cell per value. The values are counted
// first, because the reader needs their number. Without an open file or a form, row.Text stays as
// it was.
void BuildDatendateiRow(controls::RowRec &row) {
  lb::DateiEintrag &d = lb::Dateien.EingabeDatei;
  if (!d.isOpen() || formular() == nullptr)
    return;
  const std::size_t n = lb::ZaehleEingabeWerte(d.Buf, d.F->BufSize);
  std::string text;
  for (const std::string &w : lb::LeseEingabeWerte(d.Buf, d.F->BufSize, n))
    text::AppendZelle(text, rs::TrimStr(w));
  row.Text = text;
}

// Asks for the fields one by one with the form number and field number joined as key, and stops at
// the first gap. With three fields, the search for number 4 fails and three names are returned.
// QVINPUTS must already be open, otherwise the list is empty; feldNamen takes care of that.
std::vector<std::string> EingabeFeldNamen(int32_t formNummer) {
  std::vector<std::string> out;
  lb::DateiEintrag &s = lb::Dateien.QVINPUTS;
  if (!s.isOpen())
    return out;
  for (int32_t feld = 1; feld <= 52; ++feld) {
    s.F->SearchRecord(2, rs::LongToKey(formNummer) + rs::LongToKey(feld));
    if (rs::IfdErrorClass != 0)
      break;
    out.push_back(s.rec<lb::TEingabeElementRec>()->Text.str());
  }
  rs::IfdErrorClass = 0;
  return out;
}

namespace {

std::vector<std::string> feldNamen() {
  const lb::TEingabeRec *r = formular();
  if (r == nullptr)
    return {};
  const bool offen = lb::OpenQVINPUTS();
  std::vector<std::string> namen = offen ? EingabeFeldNamen(r->Nummer) : std::vector<std::string>();
  if (offen)
    lb::CloseQVINPUTS();
  return namen;
}

} // namespace

// The order matters: "Erstellungsnummer" is entry 0 and field n is entry n, which is how
// GetDatendateiSortKey reads its argument.
void InitDatendateiSortList(controls::TqxBrow &grid) {
  grid.ClearSortList();
  grid.AddSortEntry("Erstellungsnummer");
  for (const std::string &n : feldNamen())
    grid.AddSortEntry(n);
}

void SetDatendateiHeaderFooter(controls::TqxBrow &grid) {
  std::string titel;
  for (const std::string &n : feldNamen())
    titel += n + ";";
  grid.SetColumns(titel, std::string(), controls::BrowColumnBytes{}, controls::BrowColumnBytes{});
}

// Translates a sort entry into a key number of the data file, creating the key if needed. Entry 0
// is key 1; for a field, slot j of SchluesselLogbuch stands for key j + 2, so field 7 in slot 2
// gives key 4. Slots are filled from the front, so the first 0 ends the search and is the place
// for a new key. The result 0 means no key.
int GetDatendateiSortKey(controls::TqxBrow &grid, int a) {
  if (a < 0)
    return 0;
  if (a == 0)
    return 1;
  lb::TEingabeRec *r = formular();
  if (r == nullptr)
    return 0;
  int frei = -1;
  for (int j = 0; j < 52; ++j) {
    const uint8_t s = r->Logbuch.SchluesselLogbuch[j];
    if (s == 0) {
      frei = j;
      break;
    }
    if (s == a)
      return j + 2;
  }
  if (frei < 0) {
    controls::ShowHinweis("", "Sortierung", KeinWeitererSchluessel);
    return 0;
  }
  // A key for the field: the data file is opened again with one key more.
  lb::CloseEingabeDatei();
  r->Logbuch.SchluesselLogbuch[frei] = static_cast<uint8_t>(a);
  r->Logbuch.LogbuchSchluesselAnzahl = r->Logbuch.LogbuchSchluesselAnzahl + 1;
  const int32_t nummer = r->Nummer;
  // The search rereads the record into the buffer r points to, which would discard the two
  // changes; the copy puts them back before PutRecord saves them.
  const lb::TEingabeRec kopie = *r;
  lb::Dateien.QVINPUT.F->SearchRecord(1, rs::LongToKey(nummer));
  if (rs::IfdErrorClass == 0) {
    *formular() = kopie;
    lb::Dateien.QVINPUT.F->PutRecord();
  }
  rs::IfdErrorClass = 0;
  if (!lb::OpenEingabeDatei())
    return 0;
  // The file was closed and opened again, so the grid must be given the current file object.
  grid.SetDataFile(lb::Dateien.EingabeDatei.F);
  return frei + 2;
}

// The saved sort key is used when it lies between 1 and the number of keys, else key 1: with three
// keys, a saved 5 falls back to 1. The caption is set even if the grid does not open.
bool OpenDatendateiBrow(controls::TqxBrow &grid, std::string &caption, std::size_t maxLen) {
  const lb::TEingabeRec *r = formular();
  lb::DateiEintrag &d = lb::Dateien.EingabeDatei;
  if (r == nullptr || !d.isOpen())
    return false;
  uint16_t key = 1;
  if (r->Logbuch.SortLinks != 0 && r->Logbuch.SortLinks <= r->Logbuch.LogbuchSchluesselAnzahl)
    key = r->Logbuch.SortLinks;
  bool ok = false;
  try {
    ok = grid.Open(d.F, key, 0, 1, controls::IFDKeyStr(), controls::IFDKeyStr());
  } catch (const std::exception &) {
    ok = false;
  }
  // Both cuts leave 20 characters of the name: 31 less the 11 of "Datensätze " and 28 less the 8
  // of "Logbuch ". maxLen may shorten the result further.
  if (r->Logbuch.KeinLogprogramm != 0)
    caption = ("Datens\xE4tze " + r->Name.str()).substr(0, 31);
  else
    caption = ("Logbuch " + r->Name.str()).substr(0, 28);
  if (caption.size() > maxLen)
    caption.resize(maxLen);
  return ok;
}

// A new record starts from a cleared buffer, while editing relies on the caller having read the
// record into it. An exception from the form ends here, so the grid is refreshed in either case.
void ShowEingform(bool neu, controls::TqxBrow &grid) {
  if (neu && lb::Dateien.EingabeDatei.isOpen())
    lb::Dateien.EingabeDatei.F->ClearRecord();
  try {
    TEingform form(&grid, neu);
    form.Ausfuehren();
  } catch (const std::exception &) {
  }
  grid.Refresh();
}

void NewDatendateiRecord(controls::TqxBrow &grid) {
  ShowEingform(true, grid);
}

// ReadCurrentRecord brings the grid's row into the buffer the form works on; without a row nothing
// opens.
void EditDatendateiRecord(controls::TqxBrow &grid) {
  if (grid.ReadCurrentRecord())
    ShowEingform(false, grid);
}

void DeleteDatendateiRecord(controls::TqxBrow &grid) {
  if (!grid.ReadCurrentRecord())
    return;
  int32_t nummer = 0;
  // The number is fetched before the delete, while the buffer still holds the record. memcpy is
  // used because an address inside a byte buffer need not be aligned for an int32_t.
  std::memcpy(&nummer, lb::Dateien.EingabeDatei.Buf + 4, 4);
  lb::Dateien.EingabeDatei.F->DeleteRecord(0);
  // Noted before the error is reset, so that a record whose deletion failed stays in the print
  // list.
  const bool geloescht = rs::IfdErrorClass == 0;
  rs::IfdErrorClass = 0;
  // A deleted record is printed no more; its number goes to the next new record.
  if (geloescht && lb::Dateien.QVINPUT.isOpen())
    lb::EntferneAusDruckliste(lb::Dateien.QVINPUT.rec<lb::TEingabeRec>()->Logbuch.Datei.str(),
                              nummer);
  grid.Refresh();
}

} // namespace quivel::import
