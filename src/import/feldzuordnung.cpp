/*
 * Lets the operator match QSO fields to the columns of the current logbook label and stores the
 * result in that label. The table of entries drives the work: the constructor builds one caption
 * and one list per entry, Listen pairs the built lists with their field codes, and FormCreate and
 * btnOKClick walk those pairs to load and save. The lists must exist before FormCreate runs.
 * Column numbers count from 1 with 0 for no column, while list positions count from 0.
 */
#include "import/feldzuordnung.h"

#include "controls/formbuilders.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "import/logbuchwahl.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbuchdef.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"

#include <QComboBox>
#include <QGroupBox>

namespace quivel::import {

namespace lb = quivel::logbook;

namespace {

// Ties a list member to its caption and field code; the pointer to member lets one loop create and
// find lists that remain separate named members.
struct Eintrag {
  QComboBox *Tfeldzuordnung::*box;
  const char *caption;
  uint8_t feld;
};

// The order sets the place in the dialog. Each code must have a field map slot, because FormCreate
// and btnOKClick dereference what FieldMapSlotOf returns for it.
constexpr Eintrag kEintraege[24] = {
    {&Tfeldzuordnung::eRufzeichen, "Call", 2},
    {&Tfeldzuordnung::eMode, "Mode", 16},
    {&Tfeldzuordnung::eFrequenz, "Freq.", 18},
    {&Tfeldzuordnung::eBand, "Band", 17},
    {&Tfeldzuordnung::eQSLr, "QSL rcvd", 12},
    {&Tfeldzuordnung::eDXCC, "DXCC", 3},
    {&Tfeldzuordnung::eDOK, "DOK", 7},
    {&Tfeldzuordnung::eIOTA, "IOTA", 10},
    {&Tfeldzuordnung::eLocator, "Locator", 6},
    {&Tfeldzuordnung::eDatum, "Datum", 1},
    {&Tfeldzuordnung::eUTC, "UTC", 28},
    {&Tfeldzuordnung::eCQ, "CQ", 4},
    {&Tfeldzuordnung::eKontinent, "Kontinent", 5},
    {&Tfeldzuordnung::eState, "State", 8},
    {&Tfeldzuordnung::eCounty, "County", 9},
    {&Tfeldzuordnung::eWAE, "WAE", 11},
    {&Tfeldzuordnung::eqsls, "QSL sent", 13},
    {&Tfeldzuordnung::eITU, "ITU", 21},
    {&Tfeldzuordnung::eQName, "Name", 19},
    {&Tfeldzuordnung::eQTH, "QTH", 20},
    {&Tfeldzuordnung::eRSTs, "RST sent", 30},
    {&Tfeldzuordnung::eRSTr, "RST rcvd", 31},
    {&Tfeldzuordnung::esat, "SAT", 35},
    {&Tfeldzuordnung::eqslvia, "QSL via", 36},
};

} // namespace

Tfeldzuordnung::Tfeldzuordnung(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("feldzuordnung"));
  setWindowTitle(QStringLiteral("Importassistent"));
  setClientSize(560, 430);
  platform::setHelpContext(this, HilfeFeldzuordnung);
  auto *gruppe = new QGroupBox(QStringLiteral("Welches Feld enthält... ?"), this);
  gruppe->setGeometry(12, 10, 536, 364);
  for (int i = 0; i < 24; ++i) {
    // Twelve entries fill a column: index 13, State, lands at x 276 and y 54.
    const int x = 12 + (i / 12) * 264;
    const int y = 26 + (i % 12) * 28;
    auto *l = new platform::TLabel(gruppe);
    l->setCaption(QString::fromLatin1(kEintraege[i].caption));
    l->move(x, y + 4);
    auto *box = new QComboBox(gruppe);
    box->setEditable(false);
    box->setGeometry(x + 80, y, 160, 24);
    this->*(kEintraege[i].box) = box;
  }
  // mrNone leaves the closing to btnOKClick, which stores the map before it sets mrOk.
  btnOK = controls::MakeButton(this, QStringLiteral("OK"), QRect(160, 388, 120, 30),
                               {.modalResult = platform::mrNone, .flatRound = true});
  btnOK->setDefault(true);
  btnOK->OnClick = [this] { btnOKClick(); };
  btnAbbrechen = controls::MakeButton(this, QStringLiteral("Abbrechen"), QRect(294, 388, 120, 30),
                                      {.modalResult = platform::mrCancel, .flatRound = true});
  btnHilfe = controls::MakeButton(this, QStringLiteral("Hilfe"), QRect(428, 388, 120, 30),
                                  {.modalResult = platform::mrNone, .flatRound = true});
  btnHilfe->setqxKind(controls::bkHelp);
  FormCreate();
  controls::PlaceOverMainWindow(this);
}

std::array<Tfeldzuordnung::Liste, 24> Tfeldzuordnung::Listen() const {
  std::array<Liste, 24> out{};
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = {this->*(kEintraege[i].box), kEintraege[i].feld};
  return out;
}

void Tfeldzuordnung::FormCreate() {
  if (lb::AktLabel == nullptr)
    return;
  const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  QStringList namen;
  // Stopping at the first empty name keeps list position plus 1 equal to the column number.
  for (int c = 0; c < 52; ++c) {
    if (def.Spalten[c].Name.view().empty())
      break;
    namen << platform::toQString(lb::SpaltenAnzeigeName(def, c + 1));
  }
  for (const Liste &l : Listen()) {
    l.box->addItems(namen);
    const int32_t v = lb::ReadFieldMap(def, *lb::FieldMapSlotOf(l.feld));
    // Column 3 selects position 2; 0 or a number past the last name selects nothing, which OK then
    // stores as 0.
    l.box->setCurrentIndex(v >= 1 && v <= namen.size() ? v - 1 : -1);
  }
}

// Without a current label nothing is stored, yet the dialog still closes with mrOk and
// ShowFeldzuordnung returns true.
void Tfeldzuordnung::btnOKClick() {
  if (lb::AktLabel != nullptr) {
    lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
    for (const Liste &l : Listen())
      lb::WriteFieldMap(def, *lb::FieldMapSlotOf(l.feld), l.box->currentIndex() + 1);
    lb::StoreAktLabel();
  }
  setModalResult(platform::mrOk);
}

bool ShowFeldzuordnung() {
  Tfeldzuordnung window;
  return platform::execModal(window) == platform::mrOk;
}

} // namespace quivel::import
