/*
 * Shows the stored selections in a list and loads, saves or deletes the chosen one. The record
 * buffer of QVAUSW is the shared state: findName or findSelected reads a record into it, and the
 * methods then work on rec() without searching again, so a search has to come before such access.
 * The constructor opens the file and the destructor closes it. The conditions block travels
 * through the member block, set before exec() when saving and read after it when loading. The
 * hooks installed at the end run both ways.
 */
#include "shell/auswahleinstellung.h"

#include "controls/formbuilders.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <cstring>

namespace quivel::shell {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxBitBtn;

namespace {

QString q(const std::string &s) {
  return platform::toQString(s);
}
std::string s8(const QString &s) {
  return platform::fromQString(s);
}

// Strips spaces at both ends. A text of spaces alone gives an empty one, which the callers treat
// as no name.
std::string trimmed(const std::string &s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos)
    return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

rs::TIFDFile *ausw() {
  return lb::Dateien.QVAUSW.F;
}
lb::TAuswahlRec *rec() {
  return lb::Dateien.QVAUSW.rec<lb::TAuswahlRec>();
}

// On success the record stays in the file's buffer, where rec() reads it. The error class is
// cleared either way: a name that is not there is an ordinary answer and must not look like a
// failure to later code.
bool findName(const std::string &name) {
  if (ausw() == nullptr)
    return false;
  ausw()->SearchRecord(1, text::PadStr(name, 20));
  const bool ok = rs::IfdErrorClass == 0;
  rs::IfdErrorClass = 0;
  return ok;
}

} // namespace

TAuswahlEinstellung::TAuswahlEinstellung(QWidget *owner, Modus modus)
    : QDialog(owner), modus_(modus) {
  setObjectName("AuswahlEinstellung");
  setWindowTitle(q("Auswahl"));
  auto *g = new QGridLayout(this);
  lcaption1 = new QLabel(q("Auswahleinstellungen"), this);
  lcaption2 = new QLabel(
      q(modus == Modus::Laden ? "Einstellung ausw\xE4hlen" : "Einstellung speichern unter:"), this);
  Liste = new QListWidget(this);
  Liste->setObjectName("Liste");
  Liste->setSortingEnabled(true);
  eName = new controls::TqxEdit(this);
  eName->setObjectName("eName");
  eBem = new QPlainTextEdit(this);
  eBem->setObjectName("eBem");
  eBem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  g->addWidget(lcaption1, 0, 0, 1, 2);
  g->addWidget(lcaption2, 1, 0, 1, 2);
  g->addWidget(new QLabel(q("Liste:"), this), 2, 0);
  g->addWidget(Liste, 3, 0, 4, 1);
  g->addWidget(new QLabel(q("Name"), this), 2, 1);
  g->addWidget(eName, 3, 1);
  g->addWidget(new QLabel(q("Bemerkung"), this), 4, 1);
  g->addWidget(eBem, 5, 1);
  auto *row = new QHBoxLayout;
  btnSpeichernjq3 = controls::MakeButton(this, q("Speichern"), {}, {.name = "btnSpeichernjq3"});
  btnSpeichernjq4 = controls::MakeButton(this, q("Speichern"), {}, {.name = "btnSpeichernjq4"});
  btnLadenjq3 = controls::MakeButton(this, q("Laden"), {}, {.name = "btnLadenjq3"});
  btnLadenjq4 = controls::MakeButton(this, q("Laden"), {}, {.name = "btnLadenjq4"});
  btnLoeschenjq3 = controls::MakeButton(this, q("L\xF6schen"), {}, {.name = "btnLoeschenjq3"});
  btnLoeschenjq4 = controls::MakeButton(this, q("L\xF6schen"), {}, {.name = "btnLoeschenjq4"});
  // The literal is split because the e of the ending would otherwise be read as a further hex
  // digit of \xDF.
  qxBitBtn1 = controls::MakeButton(this,
                                   q("&Schlie\xDF"
                                     "en"),
                                   {}, {.name = "qxBitBtn1"});
  BitBtn2 = controls::MakeButton(this, q("Beenden"), {}, {.name = "BitBtn2"});
  // The newer look shows its own buttons.
  for (TqxBitBtn *b : {btnSpeichernjq3, btnLadenjq3, btnLoeschenjq3, BitBtn2})
    b->hide();
  for (TqxBitBtn *b : {btnSpeichernjq3, btnSpeichernjq4, btnLadenjq3, btnLadenjq4, btnLoeschenjq3,
                       btnLoeschenjq4, qxBitBtn1, BitBtn2}) {
    // The buttons other than the two closing ones start disabled; ListeClick and eNameChange
    // enable them.
    row->addWidget(b);
    if (b != qxBitBtn1 && b != BitBtn2)
      b->setEnabled(false);
  }
  g->addLayout(row, 7, 0, 1, 2);
  if (modus == Modus::Speichern) {
    btnLadenjq4->hide();
  } else {
    btnSpeichernjq4->hide();
    eName->setReadOnly(true);
    eBem->setReadOnly(true);
  }
  connect(Liste, &QListWidget::itemClicked, this, [this] { ListeClick(); });
  connect(Liste, &QListWidget::itemDoubleClicked, this, [this] { ListeDblclick(); });
  connect(eName, &QLineEdit::textChanged, this, [this] { eNameChange(); });
  for (TqxBitBtn *b : {btnSpeichernjq3, btnSpeichernjq4})
    connect(b, &QPushButton::clicked, this, [this] { btnSpeichernjq3Click(); });
  for (TqxBitBtn *b : {btnLadenjq3, btnLadenjq4})
    connect(b, &QPushButton::clicked, this, [this] { btnLadenjq3Click(); });
  for (TqxBitBtn *b : {btnLoeschenjq3, btnLoeschenjq4})
    connect(b, &QPushButton::clicked, this, [this] { btnLoeschenjq3Click(); });
  for (TqxBitBtn *b : {qxBitBtn1, BitBtn2})
    connect(b, &QPushButton::clicked, this, [this] { done(2); });
  setFixedSize(sizeHint());
  // The file must be open before fillListe walks it.
  lb::OpenQVAUSW();
  fillListe();
}

TAuswahlEinstellung::~TAuswahlEinstellung() {
  lb::CloseQVAUSW();
}

void TAuswahlEinstellung::fillListe() {
  Liste->clear();
  if (ausw() == nullptr)
    return;
  // The walk along key 1 ends when a step sets the error class. It is reset afterwards, because
  // reaching the end is no error.
  for (ausw()->FirstRecord(1); rs::IfdErrorClass == 0; ausw()->NextRecord(1))
    Liste->addItem(q(rec()->Name.str()));
  rs::IfdErrorClass = 0;
}

bool TAuswahlEinstellung::findSelected() {
  QListWidgetItem *item = Liste->currentItem();
  if (item == nullptr)
    return false;
  const std::string name = trimmed(s8(item->text()));
  return !name.empty() && findName(name);
}

void TAuswahlEinstellung::ListeClick() {
  QListWidgetItem *item = Liste->currentItem();
  if (item == nullptr || trimmed(s8(item->text())).empty())
    return;
  for (TqxBitBtn *b :
       {btnSpeichernjq3, btnSpeichernjq4, btnLadenjq3, btnLadenjq4, btnLoeschenjq3, btnLoeschenjq4})
    b->setEnabled(true);
  if (findSelected()) {
    // Setting the name also runs eNameChange, through the textChanged connection.
    eName->setText(item->text());
    eBem->setPlainText(q(rec()->Bemerkung.str()));
  }
}

void TAuswahlEinstellung::ListeDblclick() {
  // In save mode a double click just fills the two fields, so that they can be edited before
  // saving; in load mode it loads at once.
  if (!findSelected())
    return;
  eBem->setPlainText(q(rec()->Bemerkung.str()));
  eName->setText(q(rec()->Name.str()));
  if (modus_ == Modus::Laden)
    btnLadenjq3Click();
}

void TAuswahlEinstellung::eNameChange() {
  const bool on = !trimmed(s8(eName->text())).empty();
  // isHidden tells whether hide() was called, so the test also works before the dialog is shown.
  // The button hidden for the current mode is left alone.
  for (TqxBitBtn *b : {btnSpeichernjq4, btnLadenjq4})
    if (!b->isHidden())
      b->setEnabled(on);
}

void TAuswahlEinstellung::btnLadenjq3Click() {
  if (!findSelected())
    return;
  // The block must be copied before the dialog ends, since the destructor closes the file the
  // record comes from.
  std::memcpy(block.data(), rec()->Bedingungen, block.size());
  done(1);
}

void TAuswahlEinstellung::btnSpeichernjq3Click() {
  const std::string name = s8(eName->text());
  std::string bem = s8(eBem->toPlainText());
  if (bem.size() > 200)
    bem.resize(200);
  if (!trimmed(name).empty() && ausw() != nullptr) {
    if (findName(name)) {
      // An existing selection keeps its stored name; its remark and block are replaced.
      rec()->Bemerkung = bem;
      std::memcpy(rec()->Bedingungen, block.data(), block.size());
      ausw()->PutRecord();
    } else {
      // The buffer is cleared first so that nothing of the record read last gets into the new one.
      ausw()->ClearRecord();
      rec()->Name = name.size() > 50 ? name.substr(0, 50) : name;
      rec()->Bemerkung = bem;
      std::memcpy(rec()->Bedingungen, block.data(), block.size());
      ausw()->AddRecord();
    }
    rs::IfdErrorClass = 0;
  }
  fillListe();
  done(1);
}

void TAuswahlEinstellung::btnLoeschenjq3Click() {
  if (!findSelected())
    return;
  // findSelected has just read the record that is to go, so it must come first. Clearing eName
  // below runs eNameChange, which disables the visible load or save button again.
  ausw()->DeleteRecord(0);
  rs::IfdErrorClass = 0;
  eName->clear();
  eBem->clear();
  fillListe();
}

void InstallAuswahlEinstellung() {
  auswOptionenHooks().ladeAuswahl = [](QWidget *owner, AuswahlBlock &b) {
    TAuswahlEinstellung d(owner, TAuswahlEinstellung::Modus::Laden);
    // With a result other than 1 the caller's block stays as it was.
    if (d.exec() != 1)
      return false;
    b = d.block;
    return true;
  };
  auswOptionenHooks().speichereAuswahl = [](QWidget *owner, const AuswahlBlock &b) {
    TAuswahlEinstellung d(owner, TAuswahlEinstellung::Modus::Speichern);
    d.block = b;
    d.exec();
  };
}

} // namespace quivel::shell
