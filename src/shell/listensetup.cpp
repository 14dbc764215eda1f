/*
 * Lets the user pick which fields two column lists show and in what order, by dragging or copying
 * entries from a left list of the fields that have a caption. The constructor fills the lists from
 * the field catalogue and the column orders in force, and an event filter on the right lists'
 * viewports then carries out the drops. The number at the start of an entry's text is the data: OK
 * reads it back from there. Until then an edited order lives only in the widgets; OK writes both
 * orders into the current label's record in memory, without storing that record to its file.
 */
#include "shell/listensetup.h"

#include "controls/formbuilders.h"
#include "controls/qxbuttons.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "platform/gui/qtext.h"

#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>

#include <cstring>

namespace quivel::shell {

namespace lb = quivel::logbook;
using controls::TqxBitBtn;

namespace {

QString q(const std::string &s) {
  return platform::toQString(s);
}

std::string caption(int field) {
  return lb::GetFeldName(2, field, false, false, false, false, false);
}

// A list of field items whose drags say which list and which row they come from, so that a
// right list knows whether a drop adds a field or moves one of its own.
class FeldListe : public QListWidget {
public:
  using QListWidget::QListWidget;

protected:
  QStringList mimeTypes() const override {
    return QListWidget::mimeTypes() << QString::fromLatin1(TListensetup::kFeldFormat);
  }
  QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override {
    QMimeData *m = QListWidget::mimeData(items);
    // The payload is the list's object name, a line break and the row, such as "ListeLinks",
    // break, "3"; eventFilter takes it apart again and accepts exactly two parts. One row is
    // enough because the lists keep Qt's default of single selection.
    if (m != nullptr && !items.isEmpty())
      m->setData(TListensetup::kFeldFormat,
                 objectName().toUtf8() + '\n' + QByteArray::number(row(items.first())));
    return m;
  }
};

} // namespace

// The number takes a fixed two places so that ListensetupFeld can find it by position: field 7
// gives "(07)  " and field 42 gives "(42)  " before the text. From 100 on it does not fit and
// becomes "**", which reads back as 0.
std::string ListensetupItem(int field, const std::string &text) {
  std::string nn =
      field >= 100 ? "**" : std::string(1, char('0' + field / 10)) + char('0' + field % 10);
  return "(" + nn + ")  " + text;
}

// Looks only at the second and third characters: "(42)  ..." gives 4 * 10 + 2 = 42. A result of 0
// means that the text names no field, because it is too short or has no digits there.
int ListensetupFeld(const std::string &item) {
  if (item.size() < 3 || item[1] < '0' || item[1] > '9' || item[2] < '0' || item[2] > '9')
    return 0;
  return (item[1] - '0') * 10 + (item[2] - '0');
}

TListensetup::TListensetup(QWidget *owner) : QDialog(owner) {
  setObjectName("Listensetup");
  setWindowTitle(q("Listensetup"));
  auto *g = new QGridLayout(this);
  // The literal is split after \xDF because the "e" that follows is a hex digit and would
  // otherwise be read as part of the escape.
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
  // No list is chosen at first, so both right lists start hidden and take no drops. This runs
  // before the signal is connected and so does not call ComboWerChange.
  ComboWer->setCurrentIndex(-1);
  g->addWidget(ComboWer, 1, 2);
  g->addWidget(new QLabel(q("alle Eintr\xE4ge"), this), 2, 0);
  g->addWidget(new QLabel(q("angezeigte Eintr\xE4ge"), this), 2, 2);
  ListeLinks = new FeldListe(this);
  ListeRechtsLB = new FeldListe(this);
  ListeRechtsQSO = new FeldListe(this);
  ListeLinks->setObjectName("ListeLinks");
  ListeRechtsLB->setObjectName("ListeRechtsLB");
  ListeRechtsQSO->setObjectName("ListeRechtsQSO");
  for (QListWidget *l : {ListeLinks, ListeRechtsLB, ListeRechtsQSO})
    l->setDragEnabled(true);
  // The right lists take the drops themselves (through the filter), not as the view would.
  for (QListWidget *l : {ListeRechtsLB, ListeRechtsQSO}) {
    l->setAcceptDrops(true);
    l->viewport()->setAcceptDrops(true);
    // Drag events of an item view arrive at its viewport, not at the list itself. Qt runs the
    // filter installed last first, so this one sees them before the view does.
    l->viewport()->installEventFilter(this);
  }
  ListeRechtsLB->hide();
  ListeRechtsQSO->hide();
  g->addWidget(ListeLinks, 3, 0, 3, 1);
  btnLinksRechts = controls::MakeButton(this, q(">"), {}, {.name = "btnLinksRechts"});
  g->addWidget(btnLinksRechts, 3, 1);
  g->addWidget(ListeRechtsLB, 3, 2, 3, 1);
  g->addWidget(ListeRechtsQSO, 3, 2, 3, 1);
  auto *row = new QHBoxLayout;
  BitBtn1 = controls::MakeButton(this, q("L\xF6schen"), {}, {.name = "BitBtn1"});
  BitBtn2 = controls::MakeButton(this,
                                 q("alle l\xF6schen / auf Standard zur\xFC"
                                   "cksetzen"),
                                 {}, {.name = "BitBtn2"});
  btnendejq3 = controls::MakeButton(this, q("OK"), {}, {.name = "btnendejq3"});
  btnabbruchjq3 = controls::MakeButton(this, q("Abbrechen"), {}, {.name = "btnabbruchjq3"});
  btnendejq4 = controls::MakeButton(this, q("&OK"), {}, {.name = "btnendejq4"});
  btnendejq4->setDefault(true);
  btnabbruchjq4 = controls::MakeButton(this, q("&Abbrechen"), {}, {.name = "btnabbruchjq4"});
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
  // Cancelling ends the dialog with 2 and a completed OK with 1, while QDialog's own reject gives
  // 0; only 1 tells the caller that the orders were taken over.
  for (TqxBitBtn *b : {btnabbruchjq3, btnabbruchjq4})
    connect(b, &QPushButton::clicked, this, [this] { done(2); });

  // FormCreate. The copy number (field 100) exists only while a label prints: a list has no
  // column of it, and its column order could not keep it.
  for (int f = 1; f < lb::lfKopie; ++f) {
    const std::string c = caption(f);
    if (!c.empty())
      ListeLinks->addItem(q(ListensetupItem(f, c)));
  }
  for (auto [list, flags] :
       {std::pair{ListeRechtsLB, uint16_t{1}}, std::pair{ListeRechtsQSO, uint16_t{2}}}) {
    // The first position whose field has no caption ends the list, whereas the left list merely
    // skips such a field.
    for (int pos = 1; pos <= 52; ++pos) {
      const int f = lb::GetSpaltenFeld(2, pos, flags);
      const std::string c = caption(f);
      if (c.empty())
        break;
      list->addItem(q(ListensetupItem(f, c)));
    }
  }
}

// Matches the source by object name, so the names set in the constructor must stay distinct. A
// drag from elsewhere arrives with an empty name and is refused.
bool TListensetup::ListeRechtsLBDragOver(QListWidget *liste, const QString &quelle) const {
  return ComboWer->currentIndex() >= 0 &&
         (quelle == ListeLinks->objectName() || quelle == liste->objectName());
}

void TListensetup::ListeRechtsLBDragDrop(QListWidget *liste, const QString &quelle, int quellZeile,
                                         const QPoint &pos) {
  if (!ListeRechtsLBDragOver(liste, quelle))
    return;
  QListWidgetItem *unter = liste->itemAt(pos);
  if (quelle == ListeLinks->objectName()) {
    if (quellZeile < 0 || quellZeile >= ListeLinks->count())
      return;
    // A field from the left list goes in where it was dropped (at the end below the last).
    const int at = unter != nullptr ? liste->row(unter) : liste->count();
    // The text is copied and the left list keeps its entry, so the same field can be put in more
    // than once.
    liste->insertItem(at, ListeLinks->item(quellZeile)->text());
    liste->setCurrentRow(at);
    return;
  }
  // An item of the list itself moves to the item under the point, or to the end.
  if (quellZeile < 0 || quellZeile >= liste->count())
    return;
  // The target row is taken before the item is removed. In A B C D, dropping A on C (row 2) gives
  // B C A D, and dropping D on B (row 1) gives A D B C: the item ends up at the row it was dropped
  // on.
  const int to = unter != nullptr ? liste->row(unter) : liste->count() - 1;
  QListWidgetItem *item = liste->takeItem(quellZeile);
  liste->insertItem(to, item);
  liste->setCurrentRow(to);
}

bool TListensetup::eventFilter(QObject *watched, QEvent *event) {
  QListWidget *liste = nullptr;
  for (QListWidget *l : {ListeRechtsLB, ListeRechtsQSO})
    if (watched == l->viewport())
      liste = l;
  const QEvent::Type t = event->type();
  if (liste == nullptr || (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop))
    return QDialog::eventFilter(watched, event);
  // The cast holds for all three event types, since Qt derives the enter and move events from
  // QDropEvent.
  auto *e = static_cast<QDropEvent *>(event);
  const QList<QByteArray> teile = e->mimeData()->data(kFeldFormat).split('\n');
  const QString quelle = teile.size() == 2 ? QString::fromUtf8(teile[0]) : QString();
  const int zeile = teile.size() == 2 ? teile[1].toInt() : -1;
  if (!ListeRechtsLBDragOver(liste, quelle)) {
    e->ignore();
    return true;
  }
  if (t == QEvent::Drop)
    ListeRechtsLBDragDrop(liste, quelle, zeile, e->position().toPoint());
  // A move action would make the view that started the drag delete its selected item afterwards:
  // the left list would lose the field, and a reordered entry would vanish.
  e->setDropAction(Qt::CopyAction);
  e->accept();
  return true;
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

// Switching only hides and shows: both lists keep their edits, and OK saves both whichever is in
// view.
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
  // takeItem hands ownership to the caller, so the item has to be deleted here.
  delete l->takeItem(row);
  // The selection stays at the same row, now holding the next entry, or falls back to the new last
  // one: after removing row 4 of five entries it is row 3. Repeated clicks can thus delete on.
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

// Without a chosen list or a current label this returns before changing anything, and the dialog
// stays open.
void TListensetup::btnendejq3Click() {
  if (ComboWer->currentIndex() < 0 || lb::AktLabel == nullptr)
    return;
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  // Both orders are zeroed first because a shorter new order would otherwise run on into the old
  // one: 5, 7 written over 5, 7, 9 would still read as three columns.
  std::memset(def.SpaltenFolge1, 0, sizeof def.SpaltenFolge1);
  std::memset(def.SpaltenFolge2, 0, sizeof def.SpaltenFolge2);
  for (auto [list, order] : {std::pair{ListeRechtsLB, def.SpaltenFolge1},
                             std::pair{ListeRechtsQSO, def.SpaltenFolge2}}) {
    // The order ends at its first 0: an entry that names no field takes no place in it.
    int n = 0;
    // The pair holds a pointer to the record's array, so the writes land in the label itself. The
    // limit on n keeps them within 52 places; further entries are dropped.
    for (int i = 0; i < list->count() && n < 52; ++i) {
      const int f = ListensetupFeld(platform::fromQString(list->item(i)->text()));
      if (f > 0)
        order[n++] = static_cast<uint8_t>(f);
    }
  }
  done(1);
}

} // namespace quivel::shell
