// The main window's label list, label preview, QSO list and print panel: how they are filled
// from the current label record and what the print button hands to the print run.

#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbuchumbau.h"
#include "logbook/logbuchwechsel.h"
#include "logbook/qslflags.h"
#include "output/druckeinrichtungqv4.h"
#include "output/labelsaetze.h"
#include "output/labelvorschau.h"
#include "platform/dienst.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/strings.h"
#include "shell/befehl.h"
#include "shell/druckliste.h"
#include "shell/hauptwin.h"
#include "shell/setup.h"
#include "text/texthelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

constexpr int kLabelKeyRole = Qt::UserRole + 1;

// The exact key of a label's main record: group padded to 10, name padded to 20, sequence 0.
std::string labelKey(const std::string &gruppe, const std::string &name) {
  rs::IFDKeyStr folge;
  rs::LongToKey(0, folge);
  return text::PadStr(gruppe, 10) + text::PadStr(name, 20) + folge;
}

// The column (0-based) of the entry chosen in the print panel's sort list: the number the item
// carries, as eSortierungChange stores it in the label; a column without caption has no item, so
// the item's position would name another column. 0 where none is chosen.
int spalteDerSortierung(const QComboBox &liste) {
  if (liste.currentIndex() < 0)
    return 0;
  const QVariant spalte = liste.currentData();
  return std::max(0, (spalte.isValid() ? spalte.toInt() : liste.currentIndex() + 1) - 1);
}

bool labelDateiOffen() {
  return lb::Dateien.QVLABELS.isOpen() && lb::AktLabel != nullptr;
}

QSize bildGroesse(bool klein) {
  return klein ? QSize(85, 65) : QSize(160, 130);
}

int32_t intValue(controls::TqxEdit *e) {
  int32_t v = 0;
  e->GetValue(v);
  return v;
}

int32_t byteValue(controls::TqxEdit *e) {
  uint8_t v = 0;
  e->GetValue(v);
  return v;
}

} // namespace

QString THauptWin::LabelItemText(const lb::TLabelRec &label) {
  std::string datei = label.Logbuch.Datei.str();
  if (datei.size() >= 33)
    datei = "..." + datei.substr(datei.size() - 31);
  return platform::toQString(label.Name.str() + " [" + label.Gruppe.str() + "] (" + datei + ")");
}

void THauptWin::FillLabelListe(bool Neu) {
  const bool klein = rlabellisteicons->isChecked();
  panelkopflabelliste->setVisible(klein);
  if (!labelDateiOffen())
    return;
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  const bool hatteFokus = ListViewLabel->hasFocus();
  const QSignalBlocker block(ListViewLabel);
  ListViewLabel->hide();
  ListViewLabel->clear();
  const std::string gruppe = lb::AktLabel->Gruppe.str();
  const std::string name = lb::AktLabel->Name.str();

  const QSize groesse = bildGroesse(klein);
  ListViewLabel->setIconSize(groesse);
  ListViewLabel->setViewMode(QListView::IconMode);
  ListViewLabel->setResizeMode(QListView::Adjust);
  ListViewLabel->setMovement(QListView::Static);
  ListViewLabel->setWordWrap(true);
  ListViewLabel->setGridSize(QSize(groesse.width() + 40, groesse.height() + (klein ? 36 : 44)));
  ListViewLabel->setEnabled(false);
  const platform::TColor farbe = platform::fromQColor(ListViewLabel->palette().base().color());

  QListWidgetItem *gemerkt = nullptr;
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1)) {
    const lb::TLabelRec &rec = *lb::AktLabel;
    // A blank group sorts first: it must neither end the list nor hide itself, or one damaged
    // record would hide every label.
    if (rec.Folge != 0 || rec.NichtAnzeigen != 0)
      continue;
    auto *item = new QListWidgetItem(LabelItemText(rec), ListViewLabel);
    // The key goes with the item: the caption cannot tell names holding brackets apart.
    item->setData(kLabelKeyRole,
                  QByteArray::fromStdString(labelKey(rec.Gruppe.str(), rec.Name.str())));
    item->setIcon(QPixmap::fromImage(output::labelDaumen().Daumen(rec, groesse, klein, farbe)));
    if (rec.Gruppe.str() == gruppe && rec.Name.str() == name)
      gemerkt = item;
  }
  e.F->SearchRecord(1, labelKey(gruppe, name));
  if (rs::IfdErrorClass != 0)
    e.F->ClearRecord();

  ListViewLabel->show();
  ListViewLabel->setEnabled(true);
  if (gemerkt != nullptr) {
    ListViewLabel->setCurrentItem(gemerkt);
    gemerkt->setSelected(true);
    ListViewLabelSelectItem(gemerkt);
  } else {
    if (Neu)
      PruefeDatenauswahl();
    ShowLabelInfo(Neu);
  }
  if (hatteFokus)
    ListViewLabel->setFocus();
}

void THauptWin::ListViewLabelSelectItem(QListWidgetItem *item) {
  if (item == nullptr || !labelDateiOffen())
    return;
  if (panelQVDatsHook_)
    panelQVDatsHook_();
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  // A label whose change of logbook a full disk kept from going back goes back before it is used.
  (void)lb::PruefeLogbuchWechsel();
  e.F->SearchRecord(1, item->data(kLabelKeyRole).toByteArray().toStdString());
  if (rs::IfdErrorClass != 0)
    e.F->ClearRecord();
  PruefeDatenauswahl();
  // The label chosen, its print list settled, is the one the next start makes current also when
  // the program does not survive until its end: the QSOs put into its print list meanwhile are
  // then listed under it, not under the label current at the last end, which would show and
  // print them without the question this choice asked.
  SpeichereLetztesLabel();
  ShowLabelInfo(true);
}

void THauptWin::PruefeDatenauswahl() {
  // With no label chosen (the list manager or the assistant left with none) there is no logbook
  // to compare with: the question could not say what "Ja" would empty, and the print list and
  // every label stay as they are.
  if (!labelDateiOffen() || rs::TrimStr(lb::AktLabel->Name.view()).empty() || LeereFremdeZeilen())
    return;
  // The label the list was filled for is the one compared with, not the label current before
  // this step: the assistant, the label command, the list manager and the editor make their
  // label current before the main window lists it.
  const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  // Before the first listing of a run nothing is shown that could be another logbook's: a print
  // list kept with "Nein" in an earlier run stays as it was left.
  if (!gelisteteDatei_ || def.Datei.str() == *gelisteteDatei_ ||
      (qsoliste->count() == 0 && !lb::DrucklisteHaeltFremde(def)) ||
      !lb::OpenLogbuch(2, lb::lsAuswahl))
    return;
  // A print list that holds nothing has nothing to keep or delete.
  rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
  if (f != nullptr && f->RecordCount() > 0 &&
      controls::AskJaNein("Datenauswahl", "Datenauswahl", "Datenauswahl l\xF6schen?", true))
    lb::EmptyLogbuch(2, lb::lsAuswahl);
  lb::CloseLogbuch(2, lb::lsAuswahl);
  ++output::VorschauGeneration;
}

bool THauptWin::LeereFremdeZeilen() {
  if (lb::AktLabel == nullptr)
    return false;
  // Another logbook's QSOs must neither be listed nor printed for this label: the print list is
  // emptied and, for a logbook read into rows, the import file too, and it is read anew. The log
  // list of a logbook opened in place is the logbook itself and stays.
  // Rows of its table that another label on it read since, or was numbered after, whose fields
  // are this label's columns (widened, numbered otherwise, with fields appended): the label is
  // brought to them, its masks following, and lists and prints them, its chosen QSOs with them,
  // without a read.
  output::BringeLabelZuDenZeilen();
  const lb::TLogbuchDefRec &neu = lb::AktLabel->Logbuch;
  const bool liest = lb::LiestInZeilen(neu) && !rs::TrimStr(neu.Datei.view()).empty();
  // A logbook read into rows replaces both files by its read, which empties them on its way under
  // the read's guard and says what it dropped once the read stands: a read that fails or cannot
  // start (a full disk) leaves them, and the other label's QSOs in them, as they were, and then
  // nothing was emptied that could be told.
  const lb::ZeilenUebernahme u = lb::FremdeZeilen(liest);
  if (!u.fremd) {
    // The label's logbook named as the files' source where none was named yet.
    if (!liest)
      lb::UebernimmZeilen(true);
    return false;
  }
  if (liest) {
    // The list filled again (the start fills it more than once) in the state in which the read
    // failed does not read again: its message was shown once.
    const std::string stand = lb::AktLabel->Gruppe.str() + '\0' + lb::AktLabel->Name.str() + '\0' +
                              lb::LogbuchHerkunft(neu) + '\0' + lb::ZeilenHerkunft();
    if (HauptWin != nullptr && HauptWin->misslungenesEinlesen_ == stand)
      return true;
    bool gelesen = false;
    platform::Dienst(logbuchEinlesenHooks().readLogbuch, "LogbuchEinlesenHooks.readLogbuch", 14,
                     false, gelesen);
    if (HauptWin != nullptr) {
      if (lb::AktLabel != nullptr && !lb::DrucklisteGehoert(lb::AktLabel->Logbuch))
        HauptWin->misslungenesEinlesen_ = stand;
      else
        HauptWin->misslungenesEinlesen_.reset();
    }
    ++output::VorschauGeneration;
    return true;
  }
  // An own data file or the sibling's logbook: the print list is emptied under the same guard as
  // a read.
  lb::UebernimmZeilenGeschuetzt();
  ++output::VorschauGeneration;
  return true;
}

void THauptWin::ListViewLabelResize() {
  if (ListViewLabel->currentItem() != nullptr)
    ListViewLabel->scrollToItem(ListViewLabel->currentItem(), QAbstractItemView::PositionAtTop);
}

void THauptWin::rlabellistebilderClick() {
  FillLabelListe(false);
}

void THauptWin::rlabellisteiconsClick() {
  FillLabelListe(false);
}

void THauptWin::ShowLabelInfo(bool MitQSOListe) {
  // The label's printer, its set-up, the previews and the printer line ask the print system
  // once.
  const platform::PrinterQueryScope druckerAbfragen;
  ShowLabelVorschau();
  if (MitQSOListe)
    FillQSOListe();
  ApplyLabelDrucker();
  const lb::TLabelRec *label = labelDateiOffen() ? lb::AktLabel : nullptr;
  const bool hatName = label != nullptr && !rs::TrimStr(label->Name.view()).empty();
  btnDruck->setEnabled(hatName);
  btnemail->setEnabled(hatName);
  LabelBlatt->setEnabled(hatName);
  LabelUntergrund->setEnabled(hatName);
  // The printer the label selected (ApplyLabelDrucker made it current): its own when the
  // label names one that is installed; a label's printer that is not installed is named as
  // missing, with the printer its jobs go to instead.
  const QString eigener =
      label != nullptr ? platform::toQString(rs::TrimStr(label->Druckername.view())) : QString();
  const QStringList namen = platform::Printer().PrinterNames();
  const bool fehlt =
      !eigener.isEmpty() && std::none_of(namen.begin(), namen.end(),
                                         [&](const QString &n) { return n.startsWith(eigener); });
  const QString zeile =
      fehlt ? QStringLiteral("Drucker \"%1\" fehlt, Druck auf: %2")
                  .arg(eigener, platform::Printer().PrinterName())
            : (QStringLiteral("Drucker: ") + platform::Printer().PrinterName()).left(24);
  lDruckername_->setCaption(zeile);
  lDruckername_->setToolTip(zeile);
  const bool email = label != nullptr && label->EMailArt != 0;
  btnemail->setVisible(email);
  btnDruck->setVisible(!email);
  lDruckername_->setVisible(!email);
}

void THauptWin::ShowLabelVorschau() {
  // The preview panel takes a size only from a label's paper; without one it would stand in
  // the preview as an empty white box, of its first size or of the label shown before.
  LabelBlatt->setGeometry(QRect());
  labelimage->setGeometry(QRect());
  if (!labelDateiOffen())
    return;
  const lb::TLabelRec &label = *lb::AktLabel;
  lAktLabel->setCaption(platform::toQString(label.Gruppe.str() + "  " + label.Name.str()));
  LabelUntergrund->setGeometry(VorschauRect);
  output::BuildLabelVorschau(label.Etikettenformat.str(), label.Kartenformat.str(), label.EMailArt,
                             LabelBlatt, LabelUntergrund, 0, 0, 0, 0);
  labelimage->setGeometry(LabelBlatt->geometry());
  QImage bild;
  if (output::vorschauHooks().RenderLabelBitmap && !LabelBlatt->size().isEmpty())
    bild = output::vorschauHooks().RenderLabelBitmap(label, LabelBlatt->size());
  labelimage->setPixmap(QPixmap::fromImage(bild));
  labelimage->raise();
}

void THauptWin::ApplyLabelDrucker() {
  if (!labelDateiOffen()) {
    Blatt->hide();
    Blattbox->hide();
    return;
  }
  const lb::TLabelRec &label = *lb::AktLabel;
  output::SelectLabelDruckerFuer(label);
  const bool sheet = !rs::TrimStr(label.Etikettenformat.view()).empty();
  const bool card = !rs::TrimStr(label.Kartenformat.view()).empty() || label.EMailArt != 0;
  if (sheet)
    output::SizeEtikettenVorschau(label.Etikettenformat.str(), Blattbox, Blatt, BlattUntergrund);
  else if (card)
    output::SizeKartenVorschau(label.Kartenformat.str(), label.EMailArt, Blattbox, Blatt,
                               BlattUntergrund);
  Blatt->setVisible(sheet || card);
  Blattbox->setVisible(sheet || card);
  if (sheet || card)
    BlattBoxPaint();
}

void THauptWin::BlattBoxPaint() {
  if (!labelDateiOffen())
    return;
  const lb::TLabelRec &label = *lb::AktLabel;
  output::SchemaDaumen quelle;
  quelle.qsoliste.reserve(static_cast<std::size_t>(qsoliste->count()));
  for (int i = 0; i < qsoliste->count(); ++i)
    quelle.qsoliste.push_back(platform::fromQString(qsoliste->item(i)->text()));
  QImage bild;
  if (!rs::TrimStr(label.Etikettenformat.view()).empty())
    bild = output::PaintEtikettenblatt(label.Etikettenformat.str(), Blattbox->size(),
                                       BlattUntergrund->Color(), true, 0, byteValue(eSpalte),
                                       byteValue(eZeile), quelle);
  else if (!rs::TrimStr(label.Kartenformat.view()).empty() || label.EMailArt != 0)
    bild = output::PaintKarte(label.Kartenformat.str(), label.EMailArt, Blattbox->size(), true, 0,
                              quelle);
  if (!bild.isNull())
    Blattbox->setPixmap(QPixmap::fromImage(bild));
}

void THauptWin::FillQSOListe() {
  qsogrid->hide();
  qsoliste->clear();
  qsomodell->setZeilen({});
  QSOAnzahl = 0;
  qsoliste->setEnabled(true);
  lSortierung_->setEnabled(true);
  eSortierung->setEnabled(true);
  // Only a listing of a label's logbook says whose QSOs the print list was shown with: without
  // one (no label current, as at a start whose last label is gone) nothing was shown that a
  // later label could be compared with.
  if (!labelDateiOffen()) {
    lAktLogbuchjq4->setCaption(QStringLiteral("Datendatei: "));
    lanzqsojq4->setCaption(QStringLiteral("Auszudruckende Datens\u00E4tze: 0"));
    qsogrid->show();
    return;
  }
  const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  const std::string datei = def.Datei.str();
  if (!rs::TrimStr(datei).empty())
    gelisteteDatei_ = datei;
  lAktLogbuchjq4->setCaption(QStringLiteral("Datendatei: ") + platform::toQString(datei));
  const uint8_t art = def.Art;
  const int s = def.SortRechts == 0 ? 1 : def.SortRechts;
  const bool sibling = art == 5 || art == 9;

  Druckliste liste = LiesDruckliste(true);
  const int j = static_cast<int>(liste.eintraege.size()) + 1;
  if (liste.mitDatei) {
    QSOAnzahl = liste.anzahl;
    QStringList eintraege;
    eintraege.reserve(static_cast<qsizetype>(liste.eintraege.size()));
    for (const std::string &e : liste.eintraege)
      eintraege.push_back(platform::toQString(e));
    qsoliste->addItems(eintraege);
    qsomodell->setZeilen(std::move(liste.zeilen));
    // Column 0 holds the number; every other column is as wide as its longest text + 20.
    const QFontMetrics fm(qsogrid->font());
    qsogrid->setColumnWidth(0, 20);
    for (int c = 1; c < qsomodell->columnCount(); ++c)
      qsogrid->setColumnWidth(c, fm.horizontalAdvance(qsomodell->laengsterText(c)) + 20);
  } else {
    eSortierung->setCurrentIndex(-1);
    lSortierung_->setEnabled(false);
    eSortierung->setEnabled(false);
    qsoliste->setEnabled(false);
    eHintereinander->setChecked(true);
  }
  lanzqsojq4->setCaption(QStringLiteral("Auszudruckende Datens\u00E4tze: ") +
                         QString::number(j - 1));

  if (eSortierung->isEnabled()) {
    const QSignalBlocker block(eSortierung);
    eSortierung->clear();
    for (int n = 1; n <= 52; ++n) {
      std::string caption = lb::GetZusatzFeldName(2, n);
      if (caption.empty())
        continue;
      if (art == 9 && caption == "DXCC")
        caption = "DXCC (inkl.QSLvia)";
      // Each item carries its column's number: a column without caption has no item, so
      // positions and numbers part after it.
      eSortierung->addItem(platform::toQString(caption), n);
    }
    if (sibling) {
      eSortierung->setCurrentIndex(s - 1);
    } else {
      const int eintrag = def.SortRechts - 1;
      eSortierung->setCurrentIndex(eintrag >= 1 && eintrag <= 52
                                       ? eSortierung->findData(def.SchluesselAuswahl[eintrag - 1])
                                       : -1);
    }
  }
  qsogrid->show();
}

void THauptWin::eSortierungChange() {
  if (!labelDateiOffen() || eSortierung->currentIndex() < 0)
    return;
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  // The column of the entry the user chose now.
  const int v = spalteDerSortierung(*eSortierung) + 1;
  bool wiederOeffnen = false;
  if (def.Art == 5 || def.Art == 9) {
    def.SortRechts = static_cast<uint8_t>(v);
  } else {
    for (int i = 1; i <= 52; ++i) {
      if (def.SchluesselAuswahl[i - 1] == v) {
        def.SortRechts = static_cast<uint8_t>(i + 1);
        break;
      }
      if (def.SchluesselAuswahl[i - 1] == 0) {
        // A new key column: the selection copy is reopened with the new index once the label
        // record holds it.
        lb::CloseKEVAQSO();
        def.SchluesselAuswahl[i - 1] = static_cast<uint8_t>(v);
        def.AuswahlSchluesselAnzahl = def.AuswahlSchluesselAnzahl + 1;
        def.SortRechts = static_cast<uint8_t>(i + 1);
        wiederOeffnen = true;
        break;
      }
    }
  }
  lb::StoreAktLabel();
  if (wiederOeffnen && lb::OpenKEVAQSO())
    lb::CloseKEVAQSO();
  ShowLabelInfo(true);
}

void THauptWin::eAnzahlChange() {
  eHintereinander->setEnabled(intValue(eAnzahl) > 1);
}

void THauptWin::btnDruckVClick(QObject *sender) {
  if (!labelDateiOffen() || rs::TrimStr(lb::AktLabel->Name.view()).empty())
    return;
  const lb::TLabelRec &label = *lb::AktLabel;
  const std::string programm = rs::TrimStr(label.Logbuch.Programm.view());
  const int item = eSortierung->currentIndex() + 1;
  bool pruefen = false;
  if (programm == "VOREX98" || programm == "VOREX99" || programm == "VOREX2000" ||
      programm == "ZENTRELLA")
    pruefen = item != 1;
  else if (programm == "ZENTRELLA3" || programm == "ZENTRELLA4")
    pruefen = item != 1 && item != 3;
  if (pruefen && label.MaxDSNummer > 1 &&
      controls::AskJaNein("Drucken", "Tabellendruck",
                          "F\xFCr Tabellendruck Sortierung nach Call oder DXCC notwendig! Abbruch?",
                          true))
    return;

  DruckLaufEinstellungen run;
  run.StartSpalte = byteValue(eSpalte);
  run.StartZeile = byteValue(eZeile);
  run.Anzahl = intValue(eAnzahl);
  run.Sortierung = DruckSortierung();
  run.QSOAnzahl = QSOAnzahl;
  run.Hintereinander = eHintereinander->isChecked();
  run.direkt = sender != nullptr && (sender == btnDruck || sender == btnemail);
  try {
    platform::Dienst(hauptWinHooks().runDruck, "HauptWinHooks.runDruck", run);
  } catch (const std::exception &ex) {
    // A failed run is reported, never passed over as if it had printed.
    controls::ShowFehler(std::string("Fehler beim Drucken: ") + ex.what());
  }
  FillQSOListe();
}

int THauptWin::DruckSortierung() const {
  // The label keeps the sort chosen (eSortierungChange stores it at once) by its key, whose
  // column follows the column where a read gives the columns other numbers; the list shows the
  // column as it stood when the list was filled, which a read that did not fill it again (the
  // label command's "Logbuch einlesen") leaves behind: the cards would come out in the order of
  // whatever column now has that number.
  if (labelDateiOffen() && eSortierung->isEnabled()) {
    const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
    const int eintrag = def.SortRechts - 1;
    if (def.Art != 5 && def.Art != 9 && eintrag >= 1 && eintrag <= 52 &&
        def.SchluesselAuswahl[eintrag - 1] != 0 && eSortierung->currentIndex() >= 0)
      return def.SchluesselAuswahl[eintrag - 1] - 1;
  }
  return spalteDerSortierung(*eSortierung);
}

void THauptWin::lDruckvorschauClick() {
  DisableHauptfenster();
  btnDruckVClick(nullptr);
  EnableHauptfenster();
}

void THauptWin::btnEinrichtungClick() {
  DisableHauptfenster();
  RunFenster("ShowDruckeinrichtung", false);
  ShowLabelInfo(false);
  EnableHauptfenster();
}

} // namespace quivel::shell
