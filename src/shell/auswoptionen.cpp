/*
 * Builds the dialog for the eight condition rows and moves them between the widgets and three
 * outside forms: the lists of the selection run, the settings record and the named-selection
 * block. The constructor creates and connects the widgets, then FormCreate fills the combos and
 * restores the rows from the settings. OK hands the rows to the open selection window and stores
 * them, while loading and saving a named selection go through the two hooks. Field and operator
 * travel as a combo index in one byte, so the order of the combo entries is part of the stored
 * format.
 */
#include "shell/auswoptionen.h"

#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "platform/dienst.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shell/auswahlqso.h"
#include "shell/auswahlqsolauf.h"
#include "shell/hilfe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace quivel::shell {

namespace lb = quivel::logbook;
using controls::TqxBitBtn;
using controls::TqxEdit;

// A hook added to the struct needs its own line here, or it would survive a reset.
void AuswOptionenHooks::reset() {
  ladeAuswahl = nullptr;
  speichereAuswahl = nullptr;
}

// The instance is created on the first call, so the hooks can be used from static initialisers in
// other source files too.
AuswOptionenHooks &auswOptionenHooks() {
  static AuswOptionenHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", AuswOptionenHooks, auswOptionenHooks, ladeAuswahl, speichereAuswahl);

namespace {

constexpr int kOptionenHelpContext = 300050006;

// The captions are byte strings with Windows-1252 characters such as \xE4; QString's own
// constructor would take them for UTF-8.
QString optText(const std::string &s) {
  return platform::toQString(s);
}

// A combo index as the stored signed byte: -1 (no choice) is 0xFF.
uint8_t indexByte(const QComboBox *c) {
  // The round trip through byteIndex holds for indexes up to 127; the field list has at most 100
  // entries, so its highest index is 99.
  return static_cast<uint8_t>(c->currentIndex());
}
// The step through int8_t restores the sign: 0xFF becomes -1, which a combo box takes as no
// choice, while 5 stays 5.
int byteIndex(uint8_t b) {
  return static_cast<int8_t>(b);
}

// Counts bytes of the converted string, the unit in which the stored lengths are measured.
std::string cut(const std::string &s, std::size_t n) {
  return s.size() > n ? s.substr(0, n) : s;
}

// Writes a length byte followed by the text, so the target needs max + 1 bytes. Bytes after the
// text are not touched; BuildBlock starts from a zeroed block, which leaves them 0.
void putShort(uint8_t *at, const std::string &s, std::size_t max) {
  const std::string c = cut(s, max);
  at[0] = static_cast<uint8_t>(c.size());
  std::memcpy(at + 1, c.data(), c.size());
}

// The stored length is capped at max, so a length byte of 200 in a 100-character slot still reads
// only the slot's own 100 bytes.
std::string getShort(const uint8_t *at, std::size_t max) {
  return std::string(reinterpret_cast<const char *>(at + 1), std::min<std::size_t>(at[0], max));
}

} // namespace

TAuswOptionen::TAuswOptionen(QWidget *owner) : QDialog(owner) {
  setObjectName("AuswOptionen");
  setWindowTitle(optText("Auswahl-Optionen"));
  auto *main = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  main->addWidget(PageControl1);
  // Fills the arrays passed by reference, so the row widgets exist for the connections made later.
  // Grid row 0 holds the headings, rows 1 to 4 the conditions and row 5 the hint. The prefix and
  // the 1-based row number give object names such as FeldNur1.
  auto makeTab = [this](const char *name, const char *caption, std::array<QComboBox *, 4> &feld,
                        std::array<QComboBox *, 4> &op, std::array<TqxEdit *, 4> &wert,
                        const char *prefix) {
    auto *tab = new QWidget;
    tab->setObjectName(name);
    auto *g = new QGridLayout(tab);
    g->addWidget(new QLabel(optText("Feld")), 0, 0);
    g->addWidget(new QLabel(optText("Operator")), 0, 1);
    g->addWidget(new QLabel(optText("Wert")), 0, 2);
    for (int r = 0; r < 4; ++r) {
      feld[r] = new QComboBox(tab);
      feld[r]->setObjectName(
          QString("Feld%1%2").arg(QLatin1String(prefix), QString::number(r + 1)));
      op[r] = new QComboBox(tab);
      op[r]->setObjectName(QString("Op%1%2").arg(QLatin1String(prefix), QString::number(r + 1)));
      wert[r] = new TqxEdit(tab);
      wert[r]->setObjectName(
          QString("Wert%1%2").arg(QLatin1String(prefix), QString::number(r + 1)));
      // The same limit as the cut in Zeilen. The block and the settings hold less and shorten the
      // value themselves.
      wert[r]->setMaxLength(255);
      g->addWidget(feld[r], r + 1, 0);
      g->addWidget(op[r], r + 1, 1);
      g->addWidget(wert[r], r + 1, 2);
    }
    auto *hinweis = new QLabel(optText(logbook::MehrereWerteHinweis), tab);
    hinweis->setObjectName(QString("lKommaHinweis%1").arg(prefix));
    g->addWidget(hinweis, 5, 2);
    g->setColumnStretch(2, 1);
    PageControl1->addTab(tab, optText(caption));
    return tab;
  };
  TabNur = makeTab("TabNur", "nur ausw\xE4hlen,wenn...", FeldNur, OpNur, WertNur, "Nur");
  TabNicht =
      makeTab("TabNicht", "nicht ausw\xE4hlen, wenn...", FeldNicht, OpNicht, WertNicht, "Nicht");

  panelspeichern = new QWidget(this);
  auto *ps = new QHBoxLayout(panelspeichern);
  btnLogcheckreset =
      controls::MakeButton(panelspeichern, optText("Reset"), {}, {.name = "btnLogcheckreset"});
  btnLadenalle =
      controls::MakeButton(panelspeichern, optText("Laden"), {}, {.name = "btnLadenalle"});
  btnspeichernalle =
      controls::MakeButton(panelspeichern, optText("Speichern"), {}, {.name = "btnspeichernalle"});
  ps->addWidget(btnLogcheckreset);
  ps->addStretch();
  ps->addWidget(btnLadenalle);
  ps->addWidget(btnspeichernalle);
  main->addWidget(panelspeichern);

  Panel1 = new QWidget(this);
  auto *p1 = new QHBoxLayout(Panel1);
  btnerweitert = controls::MakeButton(Panel1, optText("Auswahl wie im LogCheck..."), {},
                                      {.name = "btnerweitert"});
  btnendejq3 = controls::MakeButton(Panel1, optText("OK"), {}, {.name = "btnendejq3"});
  btnabbruchjq3 = controls::MakeButton(Panel1, optText("Abbruch"), {}, {.name = "btnabbruchjq3"});
  btnhilfejq3 = controls::MakeButton(Panel1, optText("Hilfe"), {}, {.name = "btnhilfejq3"});
  btnendejq4 = controls::MakeButton(Panel1, optText("&OK"), {}, {.name = "btnendejq4"});
  btnendejq4->setDefault(true);
  btnabbruchjq4 =
      controls::MakeButton(Panel1, optText("&Abbrechen"), {}, {.name = "btnabbruchjq4"});
  btnabbruchjq4->setCancel(true);
  btnhilfejq4 = controls::MakeButton(Panel1, optText("Hilfe"), {}, {.name = "btnhilfejq4"});
  p1->addStretch();
  for (TqxBitBtn *b : {btnerweitert, btnendejq3, btnabbruchjq3, btnhilfejq3, btnendejq4,
                       btnabbruchjq4, btnhilfejq4})
    p1->addWidget(b);
  main->addWidget(Panel1);

  // A change of field matters as well as one of operator, because the value rule looks at both.
  for (int r = 0; r < 4; ++r) {
    for (QComboBox *c : {FeldNur[r], OpNur[r]})
      connect(c, &QComboBox::currentIndexChanged, this, [this] { OpNur1Change(); });
    for (QComboBox *c : {FeldNicht[r], OpNicht[r]})
      connect(c, &QComboBox::currentIndexChanged, this, [this] { OpNicht1Change(); });
  }
  connect(btnLogcheckreset, &QPushButton::clicked, this, [this] { btnLogcheckresetClick(); });
  connect(btnLadenalle, &QPushButton::clicked, this, [this] { btnLadenalleClick(); });
  connect(btnspeichernalle, &QPushButton::clicked, this, [this] { btnspeichernalleClick(); });
  // Both button sets share their handlers; FormCreate hides the jq3 set, so the jq4 set is the one
  // on view.
  for (TqxBitBtn *b : {btnendejq3, btnendejq4})
    connect(b, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  // The cancel result 2 differs from QDialog::Rejected, which is 0; a caller recognises OK by the
  // result 1.
  for (TqxBitBtn *b : {btnabbruchjq3, btnabbruchjq4})
    connect(b, &QPushButton::clicked, this, [this] { done(2); });
  for (TqxBitBtn *b : {btnhilfejq3, btnhilfejq4})
    connect(b, &QPushButton::clicked, this, [this] { btnhilfejq3Click(); });
  connect(btnerweitert, &QPushButton::clicked, this, [this] {
    controls::DisableButtons(Panel1);
    controls::EnableButtons(Panel1);
  });
  // Comes last because it fills the combos, sets values and hides buttons, all of which must exist
  // by then.
  FormCreate();
}

void TAuswOptionen::FormCreate() {
  // The field list and the operators (row 4 keeps only the first eight).
  QStringList felder;
  for (const std::string &n : BedingungFeldNamen())
    felder << optText(n);
  for (int r = 0; r < 4; ++r) {
    for (QComboBox *c : {FeldNur[r], FeldNicht[r]}) {
      c->addItems(felder);
      // Qt selects the first entry when items are added to an empty combo box, so the index is set
      // back to no choice after filling.
      c->setCurrentIndex(-1);
    }
    for (QComboBox *c : {OpNur[r], OpNicht[r]}) {
      const int count = r < 3 ? 15 : 8;
      for (int op = 0; op < count; ++op)
        c->addItem(optText(lb::BedingungOpCaption(static_cast<uint8_t>(op))));
      c->setCurrentIndex(-1);
    }
  }
  // The newer look.
  PageControl1->setCurrentWidget(TabNur);
  for (TqxBitBtn *b : {btnendejq3, btnabbruchjq3, btnhilfejq3, btnerweitert})
    b->hide();
  // The rows remembered in the settings.
  if (lb::OpenKEVASETP()) {
    lb::Dateien.KEVASETP.F->FirstRecord(1);
    if (recordstore::IfdErrorClass == 0) {
      const lb::TSetupRec *s = lb::Dateien.KEVASETP.rec<lb::TSetupRec>();
      auto load = [](QComboBox *feld, QComboBox *op, TqxEdit *wert, uint8_t f, uint8_t o,
                     const std::string &v) {
        // A row of zeros with no text counts as not filled in. Without this test its zero bytes
        // would select the first field and the first operator.
        if (f == 0 && o == 0 && v.empty())
          return;
        // The byte is a position in the active logbook's field list, which can be shorter than the
        // one in use when the row was stored: position 40 in a list of 30 gives no choice.
        feld->setCurrentIndex(byteIndex(f) < feld->count() ? byteIndex(f) : -1);
        // Row 4 offers only operators 0 to 7, so a stored 9 is dropped there but accepted in rows
        // 1 to 3.
        op->setCurrentIndex(byteIndex(o) < op->count() ? byteIndex(o) : -1);
        wert->setText(optText(v));
      };
      for (int r = 0; r < 4; ++r) {
        load(FeldNur[r], OpNur[r], WertNur[r], s->AuswNurFeld[r], s->AuswNurOp[r],
             s->AuswNurWert[r].str());
        load(FeldNicht[r], OpNicht[r], WertNicht[r], s->AuswNichtFeld[r], s->AuswNichtOp[r],
             s->AuswNichtWert[r].str());
      }
    }
    // The error class is shared state; clearing it keeps a failed read here from being taken for
    // an error of a later file operation.
    recordstore::IfdErrorClass = 0;
    lb::CloseKEVASETP();
  }
  // Setting an index already ran the rule through the signals, but the texts were set after that.
  // This pass clears and locks the values of rows whose operator takes none.
  OpNur1Change();
  OpNicht1Change();
}

// The operators for empty and not empty need no value, so once a field is chosen the edit is
// cleared and disabled. The combo index can be compared with the operator constants directly
// because FormCreate adds the captions in operator order from 0.
void TAuswOptionen::valueRule(const std::array<QComboBox *, 4> &feld,
                              const std::array<QComboBox *, 4> &op,
                              const std::array<TqxEdit *, 4> &wert) {
  for (int r = 0; r < 4; ++r) {
    const int o = op[r]->currentIndex();
    const bool off = feld[r]->currentIndex() >= 0 && (o == lb::boLeer || o == lb::boNichtLeer);
    if (off)
      wert[r]->clear();
    wert[r]->setEnabled(!off);
  }
}

void TAuswOptionen::OpNur1Change() {
  valueRule(FeldNur, OpNur, WertNur);
}
void TAuswOptionen::OpNicht1Change() {
  valueRule(FeldNicht, OpNicht, WertNicht);
}

// Setting the indexes to -1 fires the change signals, and the value rule then enables edits that
// an empty or not-empty operator had locked.
void TAuswOptionen::btnLogcheckresetClick() {
  for (int r = 0; r < 4; ++r) {
    for (QComboBox *c : {FeldNur[r], OpNur[r], FeldNicht[r], OpNicht[r]})
      c->setCurrentIndex(-1);
    WertNur[r]->clear();
    WertNicht[r]->clear();
  }
}

// Returns four rows even if some are blank; those carry 255 in Feld and Op. Feld is the position
// in the caption list, not yet the field's index.
std::vector<lb::TBedingungRec> TAuswOptionen::Zeilen(bool nicht) const {
  std::vector<lb::TBedingungRec> out;
  for (int r = 0; r < 4; ++r) {
    lb::TBedingungRec b{};
    b.Op = indexByte(nicht ? OpNicht[r] : OpNur[r]);
    b.Feld = indexByte(nicht ? FeldNicht[r] : FeldNur[r]);
    b.Wert = cut(platform::fromQString((nicht ? WertNicht[r] : WertNur[r])->text()), 255);
    out.push_back(b);
  }
  return out;
}

AuswahlBlock TAuswOptionen::BuildBlock() const {
  AuswahlBlock b{};
  for (int r = 0; r < 4; ++r) {
    b[r] = indexByte(FeldNur[r]);
    b[4 + r] = indexByte(OpNur[r]);
    // Each value slot is 101 bytes, a length byte and 100 characters. Row 2 has its length at 210
    // and its text at 211 to 310; row 3 ends at 411, just before the not-if fields at 412.
    putShort(b.data() + 8 + 101 * r, platform::fromQString(WertNur[r]->text()), 100);
    b[412 + r] = indexByte(FeldNicht[r]);
    b[416 + r] = indexByte(OpNicht[r]);
    putShort(b.data() + 420 + 101 * r, platform::fromQString(WertNicht[r]->text()), 100);
  }
  return b;
}

void TAuswOptionen::LoadBlock(const AuswahlBlock &b) {
  auto set = [](QComboBox *c, uint8_t v) {
    const int i = byteIndex(v);
    // An index beyond the combo's entries, from a longer field list or an operator row 4 lacks,
    // becomes no choice.
    c->setCurrentIndex(i < c->count() ? i : -1);
  };
  for (int r = 0; r < 4; ++r) {
    set(FeldNur[r], b[r]);
    set(OpNur[r], b[4 + r]);
    WertNur[r]->setText(optText(getShort(b.data() + 8 + 101 * r, 100)));
    set(FeldNicht[r], b[412 + r]);
    set(OpNicht[r], b[416 + r]);
    WertNicht[r]->setText(optText(getShort(b.data() + 420 + 101 * r, 100)));
  }
  // Needed after the texts are set: a combo whose index did not change sends no signal, and a
  // loaded text may belong to an operator that takes no value.
  OpNur1Change();
  OpNicht1Change();
}

void TAuswOptionen::btnLadenalleClick() {
  controls::DisableButtons(Panel1);
  AuswahlBlock block{};
  // The rows are replaced only when the call reports true; otherwise the dialog keeps what the
  // operator had entered.
  if (platform::Dienst(auswOptionenHooks().ladeAuswahl, "AuswOptionenHooks.ladeAuswahl", this,
                       block))
    LoadBlock(block);
  controls::EnableButtons(Panel1);
}

void TAuswOptionen::btnspeichernalleClick() {
  controls::DisableButtons(Panel1);
  platform::Dienst(auswOptionenHooks().speichereAuswahl, "AuswOptionenHooks.speichereAuswahl", this,
                   BuildBlock());
  controls::EnableButtons(Panel1);
}

void TAuswOptionen::btnendejq3Click() {
  // The open selection window's lists.
  if (Tauswahlqso *w = Tauswahlqso::Instance()) {
    w->lauf.nurListe = Zeilen(false);
    w->lauf.nichtListe = Zeilen(true);
  }
  // The settings, values cut to 20 characters.
  if (lb::OpenKEVASETP()) {
    // The record is read first so that the changes go into its current contents and the other
    // settings are written back as they were.
    lb::Dateien.KEVASETP.F->FirstRecord(1);
    if (recordstore::IfdErrorClass == 0) {
      lb::TSetupRec *s = lb::Dateien.KEVASETP.rec<lb::TSetupRec>();
      for (int r = 0; r < 4; ++r) {
        s->AuswNurFeld[r] = indexByte(FeldNur[r]);
        s->AuswNurOp[r] = indexByte(OpNur[r]);
        // Shorter than what the run receives: a 30-character value reaches the window's list
        // whole, but reopening the dialog shows its first 20 characters.
        s->AuswNurWert[r] = cut(platform::fromQString(WertNur[r]->text()), 20);
        s->AuswNichtFeld[r] = indexByte(FeldNicht[r]);
        s->AuswNichtOp[r] = indexByte(OpNicht[r]);
        s->AuswNichtWert[r] = cut(platform::fromQString(WertNicht[r]->text()), 20);
      }
      lb::Dateien.KEVASETP.F->PutRecord();
    }
    recordstore::IfdErrorClass = 0;
    lb::CloseKEVASETP();
  }
  done(1);
}

void TAuswOptionen::btnhilfejq3Click() {
  bool callHelp = true;
  ShowHilfe(HELP_CONTEXT, kOptionenHelpContext, callHelp);
}

} // namespace quivel::shell
