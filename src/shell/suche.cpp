#include "shell/suche.h"

#include "controls/formbuilders.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "controls/qxdatum.h"
#include "controls/qxedit.h"
#include "logbook/activelogbook.h"
#include "logbook/callkeys.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/platzhalter.h"
#include "platform/codepage.h"
#include "platform/gui/qtext.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "shell/auswahlqso.h"
#include "shell/hilfe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <string_view>
#include <vector>

namespace quivel::shell {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxBitBtn;

namespace {

QString q(const std::string &s) {
  return platform::toQString(s);
}

// How the fields of the label's logbook are found.
enum class Art {
  Geschwister, // "VOREX99", "VOREX2000", "ZENTRELLA": fixed keys, calls by their call key
  Vorex98,     // "VOREX98": fixed keys of its own
  Neun,        // the sibling program's newer logbook: fields from FeldDefTable
  Andere,      // the program's own files with key columns
};

Art artOf(const lb::TLogbuchDefRec &def) {
  if (def.Art == lb::laZentrellaLogbuch)
    return Art::Neun;
  if (def.Art == lb::laDatenbank) {
    const std::string p = def.Programm.str();
    if (p == "VOREX98")
      return Art::Vorex98;
    if (p == "VOREX99" || p == "VOREX2000" || p == "ZENTRELLA")
      return Art::Geschwister;
  }
  return Art::Andere;
}

bool festesFeld(int item) {
  return item == 0 || item == 1 || item == 17 || item == 23;
}

// The kind-9 caption of a field as the field list shows it.
std::string neunCaption(int field) {
  return lb::GetFeldName(2, field, false, true, false, false, false);
}

// The field among 1 to 100 whose kind-9 caption is the item's text; 0 when none.
int neunFeld(const std::string &caption) {
  if (caption.empty())
    return 0;
  for (int f = 1; f <= 100; ++f)
    if (neunCaption(f) == caption)
      return f;
  return 0;
}

// True when FeldDefTable holds the field in an entry in use (the field has an index).
bool neunHatIndex(int field) {
  for (const lb::TFeldDefRec &e : lb::FeldDefTable)
    if (e.LogFeld == field)
      return e.InUse != 0;
  return false;
}

// The value of field n of the file's current record for the list's view flags.
std::string wert(int n, uint16_t viewFlags, bool &isDate, int32_t &day) {
  std::string text;
  lb::FormatPlatzhalter(2, n, "", viewFlags, isDate, day, nullptr, text);
  return text;
}

rs::DayNumber gesuchterTag(const std::string &s) {
  return rs::StringToDate("dd.mm.yyyy", s);
}

} // namespace

int SucheFesterSchluessel(int item, bool vorex98) {
  switch (item) {
  case 0:
    return 2;
  case 1:
    return 1;
  case 17:
    return vorex98 ? 4 : 3;
  case 23:
    return vorex98 ? 5 : 4;
  default:
    return 0;
  }
}

TSuche::TSuche(Tauswahlqso *owner)
    : QDialog(owner), owner_(owner != nullptr ? owner : Tauswahlqso::Instance()) {
  setObjectName("Suche");
  setWindowTitle(q("Suche"));
  auto *g = new QGridLayout(this);
  g->addWidget(new QLabel(q("W\xE4hlen Sie das Feld aus, nach dem gesucht werden soll und tragen\n"
                            "Sie anschlie\xDF"
                            "end den Suchbegriff ein:"),
                          this),
               0, 0, 1, 2);
  g->addWidget(new QLabel(q("Suchfeld"), this), 1, 0);
  eSuchfeld = new QComboBox(this);
  eSuchfeld->setObjectName("eSuchfeld");
  g->addWidget(eSuchfeld, 1, 1);
  g->addWidget(new QLabel(q("Suchbegriff"), this), 2, 0);
  _eSuche = new controls::TqxEdit(this);
  _eSuche->setObjectName("_eSuche");
  g->addWidget(_eSuche, 2, 1);
  eSort = new QCheckBox(q("Sortierung wechseln"), this);
  eSort->setObjectName("eSort");
  g->addWidget(eSort, 3, 1);
  eBeginn = new QCheckBox(q("ab Beginn suchen"), this);
  eBeginn->setObjectName("eBeginn");
  g->addWidget(eBeginn, 4, 1);
  g->addWidget(new QLabel(q("Suche in:"), this), 5, 0);
  ComboWer = new QComboBox(this);
  ComboWer->setObjectName("ComboWer");
  ComboWer->addItem(q("Logbuch bzw. Daten-Datei"));
  ComboWer->addItem(q("auszudruckende Eintr\xE4ge"));
  g->addWidget(ComboWer, 5, 1);
  dsuche = new controls::TqxDatum(this);
  dsuche->setObjectName("dsuche");
  dsuche->hide();

  auto *row = new QHBoxLayout;
  btnendejq4 = controls::MakeButton(this, q("&OK"), {}, {.name = "btnendejq4"});
  btnendejq4->setDefault(true);
  btnabbruchjq4 = controls::MakeButton(this, q("&Abbrechen"), {}, {.name = "btnabbruchjq4"});
  btnabbruchjq4->setCancel(true);
  btnhilfejq4 = controls::MakeButton(this, q("Hilfe"), {}, {.name = "btnhilfejq4"});
  btnendejq3 = controls::MakeButton(this, q("Suche starten"), {}, {.name = "btnendejq3"});
  btnabbruchjq3 = controls::MakeButton(this, q("Abbruch"), {}, {.name = "btnabbruchjq3"});
  btnhilfejq3 = controls::MakeButton(this, q("Hilfe"), {}, {.name = "btnhilfejq3"});
  row->addStretch();
  for (TqxBitBtn *b :
       {btnendejq4, btnabbruchjq4, btnhilfejq4, btnendejq3, btnabbruchjq3, btnhilfejq3})
    row->addWidget(b);
  g->addLayout(row, 6, 0, 1, 2);

  // A field chosen by the operator (not the restored one) decides about the index search.
  connect(eSuchfeld, &QComboBox::activated, this, [this] { eSuchfeldChange(); });
  for (TqxBitBtn *b : {btnendejq3, btnendejq4})
    connect(b, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  for (TqxBitBtn *b : {btnabbruchjq3, btnabbruchjq4})
    connect(b, &QPushButton::clicked, this, [this] { done(2); });
  for (TqxBitBtn *b : {btnhilfejq3, btnhilfejq4})
    connect(b, &QPushButton::clicked, this, [this] { btnhilfejq3Click(); });
  FormCreate();
}

TSuche::~TSuche() {
  FormDestroy();
}

void TSuche::FormCreate() {
  btnendejq3->hide();
  btnabbruchjq3->hide();
  btnhilfejq3->hide();
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr)
    return;
  // The field list.
  if (artOf(*def) == Art::Neun) {
    for (const lb::TFeldDefRec &e : lb::FeldDefTable) {
      if (e.InUse == 0)
        continue;
      const std::string c = neunCaption(e.LogFeld);
      if (!c.empty())
        eSuchfeld->addItem(q(c));
    }
  } else {
    for (int f = 1; f <= 52; ++f) {
      const std::string c = lb::GetFeldName(2, f, false, false, false, false, false);
      if (c.empty())
        break;
      eSuchfeld->addItem(q(c));
    }
  }
  // The stored settings.
  if (def->SuchFeld < eSuchfeld->count())
    eSuchfeld->setCurrentIndex(def->SuchFeld);
  eSort->setChecked(def->SuchSortierungAus == 0);
  eBeginn->setChecked(def->SuchBeginnAus == 0);
  ComboWer->setCurrentIndex(def->SuchListe == 1 ? 1 : 0);
  // Focus on the search text.
  _eSuche->setFocus();
}

void TSuche::FormDestroy() {
  if (result() != 1 || lb::AktLabel == nullptr)
    return;
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  def.SuchFeld = static_cast<uint8_t>(std::max(eSuchfeld->currentIndex(), 0));
  def.SuchSortierungAus = eSort->isChecked() ? 0 : 255;
  def.SuchBeginnAus = eBeginn->isChecked() ? 0 : 255;
  def.SuchListe = ComboWer->currentIndex() == 1 ? 1 : 0;
}

void TSuche::eSuchfeldChange() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr)
    return;
  const bool stored = def->SuchSortierungAus == 0;
  const int item = eSuchfeld->currentIndex();
  switch (artOf(*def)) {
  case Art::Geschwister:
    eSort->setChecked(festesFeld(item) && stored);
    eSort->setEnabled(festesFeld(item));
    break;
  case Art::Vorex98:
    if (!festesFeld(item)) {
      eSort->setChecked(stored);
      eSort->setEnabled(true);
    }
    break;
  case Art::Neun:
    eSort->setChecked(stored);
    eSort->setEnabled(true);
    break;
  case Art::Andere:
    break;
  }
}

bool TSuche::btnendejq3Click() {
  if (lb::AktLabel == nullptr)
    return false;
  const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  const Art art = artOf(def);
  const bool geschwister = art == Art::Geschwister || art == Art::Vorex98;
  const int item = eSuchfeld->currentIndex();

  // The field and whether it has an index.
  int feld = item + 1;
  if (geschwister) {
    if (!festesFeld(item))
      eSort->setChecked(false);
    if (item == 1)
      controls::CompleteDateEntry(*_eSuche);
  } else if (art == Art::Neun) {
    feld = neunFeld(platform::fromQString(eSuchfeld->currentText()));
    if (!neunHatIndex(feld))
      eSort->setChecked(false);
    if (feld == 1)
      controls::CompleteDateEntry(*_eSuche);
  }
  // The search text.
  const std::string eingabe = _eSuche->TextValue();
  const std::string klar = platform::upperCp1252(eingabe);
  std::string s = klar;
  if (art == Art::Neun && feld == 2)
    s = lb::MakeCallKey(eingabe, true);

  // The list searched in.
  if (owner_ == nullptr) {
    done(1);
    return false;
  }
  const bool rechts = ComboWer->currentIndex() == 1;
  controls::TqxBrow *grid = rechts ? owner_->BrowRechts : owner_->BrowLinks;
  const uint16_t set = rechts ? lb::lsAuswahl : lb::lsLogbuch;
  const uint16_t viewFlags = rechts ? 2 : 1;
  const bool neunDatum = art == Art::Neun && feld == 1;
  bool found = false;
  bool keyChanged = false;

  // The list's current row into the file's buffer: the walk starts there, and the value read
  // tells whether the field is a date.
  const bool rowOk = grid->ReadRowRecord() == 0;
  auto datumsKey = [&] {
    bool isDate = false;
    int32_t day = -1;
    wert(feld, viewFlags, isDate, day);
    if (isDate || neunDatum)
      s = rs::DateToKey(gesuchterTag(s));
  };
  rs::TIFDFile *f = grid->DataFile();

  if (f != nullptr && eSort->isChecked()) {
    // By the field's index.
    int k = 0;
    if (geschwister) {
      k = SucheFesterSchluessel(item, art == Art::Vorex98);
      if (art == Art::Geschwister && item == 0)
        s = lb::MakeCallKey(eingabe, true);
    } else if (grid->OnSortList2Key) {
      controls::IFDKeyStr lo, hi;
      k = grid->OnSortList2Key(item, lo, hi);
      f = grid->DataFile(); // a new key column reopens the file
      grid->ReadRowRecord();
    }
    if (k > 0 && f != nullptr) {
      keyChanged = k != grid->GetKeyNr();
      grid->SetKeyNr(static_cast<uint16_t>(k));
      datumsKey();
      if (art == Art::Neun && !rechts && feld == 2 && klar != s) {
        // A call that its key does not give back whole (a portable call): the calls that
        // begin with the typed text, in the index's order.
        bool ok = grid->ReadRowRecord() == 0;
        if (eBeginn->isChecked())
          ok = lb::FirstLogbuchQSOByKey(2, static_cast<uint8_t>(k), set);
        for (; ok && !found; ok = lb::NextLogbuchQSOByKey(2, static_cast<uint8_t>(k), set)) {
          bool isDate = false;
          int32_t day = -1;
          const std::string call = rs::TrimStr(wert(2, viewFlags, isDate, day));
          found = call.compare(0, klar.size(), klar) == 0;
          if (found)
            break;
        }
      } else {
        if (eBeginn->isChecked())
          f->FirstRecord(static_cast<uint16_t>(k));
        f->FindRecord(static_cast<uint16_t>(k), s);
        found = rs::IfdErrorClass == 0;
      }
    }
  } else if (f != nullptr) {
    // In the list's own order.
    const int l = grid->GetKeyNr();
    bool istKey = false;
    if (geschwister && festesFeld(item) && SucheFesterSchluessel(item, art == Art::Vorex98) == l) {
      istKey = true;
      if (art == Art::Geschwister && item == 0)
        s = lb::MakeCallKey(eingabe, true);
    }
    bool ok = rowOk;
    if (eBeginn->isChecked()) {
      f->FirstRecord(static_cast<uint16_t>(l));
      ok = rs::IfdErrorClass == 0;
    }
    if (istKey) {
      datumsKey();
      f->FindRecord(static_cast<uint16_t>(l), s);
      found = rs::IfdErrorClass == 0;
    } else {
      // The walk compares both sides upper-cased: a value typed in lower case is found.
      const rs::DayNumber tag = gesuchterTag(s);
      for (; ok; f->NextRecord(static_cast<uint16_t>(l)), ok = rs::IfdErrorClass == 0) {
        bool isDate = false;
        int32_t day = -1;
        const std::string v = rs::TrimStr(wert(feld, viewFlags, isDate, day));
        if ((isDate || neunDatum) && tag != rs::kNoDate) {
          found = art == Art::Neun ? day == tag : day >= tag;
        } else {
          found = platform::upperCp1252(v).compare(0, s.size(), s) == 0;
        }
        if (found)
          break;
      }
    }
  }

  // The list on the record found; without one it stays on its row.
  if (found && f != nullptr && f->CurrentRef() > 0) {
    controls::IFDKeyStr key;
    f->GetKey(grid->GetKeyNr(), key);
    grid->GotoKey(key, f->CurrentRef());
  } else if (grid->ReadRowRecord() == 0 && keyChanged && f != nullptr) {
    controls::IFDKeyStr key;
    f->GetKey(grid->GetKeyNr(), key);
    grid->GotoKey(key, f->CurrentRef());
  }
  // Closed, found or not.
  done(1);
  return found;
}

void TSuche::btnhilfejq3Click() {
  bool callHelp = true;
  ShowHilfe(HELP_CONTEXT, kSucheHelpContext, callHelp);
}

} // namespace quivel::shell
