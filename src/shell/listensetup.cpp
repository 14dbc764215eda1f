#include "shell/listensetup.h"

#include "controls/qxbuttons.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "platform/gui/qtext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

#include <cstring>

namespace quivel::shell {

namespace lb = quivel::logbook;
using controls::TqxBitBtn;

namespace {

QString q(const std::string &s) {
  return platform::toQString(s);
}

TqxBitBtn *button(QWidget *parent, const char *name, const std::string &caption) {
  auto *b = new TqxBitBtn(parent);
  b->setObjectName(name);
  b->setCaption(q(caption));
  return b;
}

std::string caption(int field) {
  return lb::GetFeldName(2, field, false, false, false, false, false);
}

} // namespace

std::string ListensetupItem(int field, const std::string &text) {
  std::string nn =
      field >= 100 ? "**" : std::string(1, char('0' + field / 10)) + char('0' + field % 10);
  return "(" + nn + ")  " + text;
}

int ListensetupFeld(const std::string &item) {
  if (item.size() < 3 || item[1] < '0' || item[1] > '9' || item[2] < '0' || item[2] > '9')
    return 0;
  return (item[1] - '0') * 10 + (item[2] - '0');
}

TListensetup::TListensetup(QWidget *owner) : QDialog(owner) {
  setObjectName("Listensetup");
  setWindowTitle(q("Listensetup"));
  auto *g = new QGridLayout(this);
  g->addWidget(
      new QLabel(q("W\xE4hlen Sie aus, welche Liste Sie einrichten wollen und ziehen Sie "
                   "anschlie\xDF"
                   "end mit der Maus\ndie  gew\xFCnschten Eintr\xE4ge in der gew\xFCnschten "
                   "Reihenfolge aus der linken in die rechte Liste."),
                 this),
      0, 0, 1, 3);
  ComboWer = new QComboBox(this);
  ComboWer->setObjectName("ComboWer");
  ComboWer->addItem(q("Logbuch bzw. Daten-Datei"));
  ComboWer->addItem(q("auszudruckende Eintr\xE4ge"));
  ComboWer->setCurrentIndex(-1);
  g->addWidget(ComboWer, 1, 2);
  g->addWidget(new QLabel(q("alle Eintr\xE4ge"), this), 2, 0);
  g->addWidget(new QLabel(q("angezeigte Eintr\xE4ge"), this), 2, 2);
  ListeLinks = new QListWidget(this);
  ListeRechtsLB = new QListWidget(this);
  ListeRechtsQSO = new QListWidget(this);
  for (QListWidget *l : {ListeLinks, ListeRechtsLB, ListeRechtsQSO})
    l->setDragEnabled(true);
  ListeRechtsLB->hide();
  ListeRechtsQSO->hide();
  g->addWidget(ListeLinks, 3, 0, 3, 1);
  btnLinksRechts = button(this, "btnLinksRechts", ">");
  g->addWidget(btnLinksRechts, 3, 1);
  g->addWidget(ListeRechtsLB, 3, 2, 3, 1);
  g->addWidget(ListeRechtsQSO, 3, 2, 3, 1);
  auto *row = new QHBoxLayout;
  BitBtn1 = button(this, "BitBtn1", "L\xF6schen");
  BitBtn2 = button(this, "BitBtn2",
                   "alle l\xF6schen / auf Standard zur\xFC"
                   "cksetzen");
  btnendejq3 = button(this, "btnendejq3", "OK");
  btnabbruchjq3 = button(this, "btnabbruchjq3", "Abbrechen");
  btnendejq4 = button(this, "btnendejq4", "&OK");
  btnendejq4->setDefault(true);
  btnabbruchjq4 = button(this, "btnabbruchjq4", "&Abbrechen");
  btnabbruchjq4->setCancel(true);
  for (TqxBitBtn *b : {BitBtn1, BitBtn2, btnendejq3, btnabbruchjq3, btnendejq4, btnabbruchjq4})
    row->addWidget(b);
  btnendejq3->hide();
  btnabbruchjq3->hide();
  g->addLayout(row, 6, 0, 1, 3);

  connect(ComboWer, &QComboBox::currentIndexChanged, this, [this] { ComboWerChange(); });
  connect(btnLinksRechts, &QPushButton::clicked, this, [this] { btnLinksRechtsClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  for (TqxBitBtn *b : {btnendejq3, btnendejq4})
    connect(b, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  for (TqxBitBtn *b : {btnabbruchjq3, btnabbruchjq4})
    connect(b, &QPushButton::clicked, this, [this] { done(2); });

  // FormCreate.
  for (int f = 1; f <= 100; ++f) {
    const std::string c = caption(f);
    if (!c.empty())
      ListeLinks->addItem(q(ListensetupItem(f, c)));
  }
  for (auto [list, flags] :
       {std::pair{ListeRechtsLB, uint16_t{1}}, std::pair{ListeRechtsQSO, uint16_t{2}}}) {
    for (int pos = 1; pos <= 52; ++pos) {
      const int f = lb::GetSpaltenFeld(2, pos, flags);
      const std::string c = caption(f);
      if (c.empty())
        break;
      list->addItem(q(ListensetupItem(f, c)));
    }
  }
}

QListWidget *TListensetup::aktiveListe() const {
  switch (ComboWer->currentIndex()) {
  case 0:
    return ListeRechtsLB;
  case 1:
    return ListeRechtsQSO;
  default:
    return nullptr;
  }
}

void TListensetup::ComboWerChange() {
  ListeRechtsLB->setVisible(ComboWer->currentIndex() == 0);
  ListeRechtsQSO->setVisible(ComboWer->currentIndex() == 1);
}

void TListensetup::btnLinksRechtsClick() {
  QListWidget *ziel = aktiveListe();
  QListWidgetItem *item = ListeLinks->currentItem();
  if (ziel != nullptr && item != nullptr)
    ziel->addItem(item->text());
}

void TListensetup::BitBtn1Click() {
  QListWidget *l = aktiveListe();
  if (l == nullptr || l->currentRow() < 0)
    return;
  const int row = l->currentRow();
  delete l->takeItem(row);
  if (l->count() > 0)
    l->setCurrentRow(std::min(row, l->count() - 1));
}

void TListensetup::BitBtn2Click() {
  QListWidget *l = aktiveListe();
  if (l != nullptr)
    l->clear();
  if (lb::AktLabel != nullptr) {
    std::memset(lb::AktLabel->Logbuch.BreitenLinks, 0, sizeof lb::AktLabel->Logbuch.BreitenLinks);
    std::memset(lb::AktLabel->Logbuch.BreitenRechts, 0, sizeof lb::AktLabel->Logbuch.BreitenRechts);
  }
}

void TListensetup::btnendejq3Click() {
  if (ComboWer->currentIndex() < 0 || lb::AktLabel == nullptr)
    return;
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  std::memset(def.SpaltenFolge1, 0, sizeof def.SpaltenFolge1);
  std::memset(def.SpaltenFolge2, 0, sizeof def.SpaltenFolge2);
  for (auto [list, order] : {std::pair{ListeRechtsLB, def.SpaltenFolge1},
                             std::pair{ListeRechtsQSO, def.SpaltenFolge2}}) {
    for (int i = 0; i < list->count() && i < 52; ++i) {
      const int f = ListensetupFeld(platform::fromQString(list->item(i)->text()));
      if (f > 0)
        order[i] = static_cast<uint8_t>(f);
    }
  }
  done(1);
}

} // namespace quivel::shell
