#include "output/listegedruckt.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/logfeld.h"
#include "logbook/qslflags.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <string_view>
#include <unordered_set>

namespace quivel::output {

namespace lb = quivel::logbook;

uint32_t ListeGedrucktSortSchluessel(uint8_t sortierung, uint8_t art) {
  const uint8_t s = sortierung == 0 ? 1 : sortierung;
  switch (s) {
  case 1:
    return 2;
  case 2:
    return 4;
  case 3:
    return art == lb::laZentrellaLogbuch ? 8 : 16;
  case 4:
    return art == lb::laZentrellaLogbuch ? 16 : 1;
  default:
    return 1;
  }
}

namespace {

// A label that acts on a click, as the two links of the list do.
class LinkLabel : public QLabel {
public:
  LinkLabel(const QString &text, QWidget *parent, std::function<void()> click)
      : QLabel(text, parent), click_(std::move(click)) {
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
  }

protected:
  void mouseReleaseEvent(QMouseEvent *) override { click_(); }

private:
  std::function<void()> click_;
};

QLineEdit *oneCharEdit(QWidget *parent, const char *name, char value) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(1);
  e->setFixedWidth(30);
  if (value != 0)
    e->setText(platform::toQString(std::string(1, value)));
  return e;
}

} // namespace

Tlistegedrucktform::Tlistegedrucktform(QWidget *owner, const AusgegebeneQsos *ausgegeben)
    : QDialog(owner) {
  setWindowTitle(QStringLiteral("Ergebnis des Drucks"));
  auto *layout = new QVBoxLayout(this);
  auto *kopf = new QLabel(QStringLiteral("Liste der gedruckten Datens\u00E4tze"), this);
  QFont fett = kopf->font();
  fett.setBold(true);
  kopf->setFont(fett);
  layout->addWidget(kopf);
  layout->addWidget(new QLabel(QStringLiteral("QSL sent setzen"), this));

  qxEdit1 = oneCharEdit(this, "qxEdit1", lb::QslMarkAdded);
  qxEdit2 = oneCharEdit(this, "qxEdit2", lb::QslMarkRemoved);
  auto *zeile1 = new QHBoxLayout;
  zeile1->addWidget(new QLabel(QStringLiteral("QSL sent setzen auf "), this));
  zeile1->addWidget(qxEdit1);
  zeile1->addWidget(new QLabel(QStringLiteral("?"), this));
  zeile1->addStretch();
  layout->addLayout(zeile1);
  auto *zeile2 = new QHBoxLayout;
  zeile2->addWidget(
      new QLabel(QStringLiteral("Dabei folgendes Zeichen im Feld QSLsent l\u00F6schen:"), this));
  zeile2->addWidget(qxEdit2);
  zeile2->addStretch();
  layout->addLayout(zeile2);
  auto *hinweis = new QLabel(
      QStringLiteral("Die Eintr\u00E4ge, bei denen in der folgenden Liste der Haken entfernt "
                     "wird, werden anschlie\u00DFend vom Programm erneut zum Druck "
                     "vorgeschlagen. Warten Sie deshalb, bis der Druck beendet ist und feststeht, "
                     "welche Label neu gedruckt werden sollen."),
      this);
  hinweis->setWordWrap(true);
  layout->addWidget(hinweis);

  liste = new QListWidget(this);
  liste->setObjectName(QStringLiteral("liste"));
  liste->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(liste, 1);

  auto *links = new QHBoxLayout;
  lalleauswaehlen = new LinkLabel(QStringLiteral("alle ausw\u00E4hlen"), this,
                                  [this] { lalleauswaehlenClick(); });
  lalleauswaehlen->setObjectName(QStringLiteral("lalleauswaehlen"));
  lalleabwaehlen =
      new LinkLabel(QStringLiteral("alle abw\u00E4hlen"), this, [this] { lalleabwaehlenClick(); });
  lalleabwaehlen->setObjectName(QStringLiteral("lalleabwaehlen"));
  links->addWidget(lalleauswaehlen);
  links->addWidget(lalleabwaehlen);
  links->addStretch();
  links->addWidget(new QLabel(QStringLiteral("Suche:"), this));
  esuche = new QLineEdit(this);
  esuche->setObjectName(QStringLiteral("esuche"));
  links->addWidget(esuche);
  btnsuche = new QPushButton(QStringLiteral("Suche"), this);
  btnsuche->setObjectName(QStringLiteral("btnsuche"));
  links->addWidget(btnsuche);
  layout->addLayout(links);

  auto *buttons = new QHBoxLayout;
  btnhilfejq4 = new QPushButton(QStringLiteral("&Hilfe"), this);
  btnhilfejq4->setObjectName(QStringLiteral("btnhilfejq4"));
  btnEndeJq4 = new QPushButton(QStringLiteral("OK"), this);
  btnEndeJq4->setObjectName(QStringLiteral("btnEndeJq4"));
  btnEndeJq4->setDefault(true);
  btnabbruchjq4 = new QPushButton(QStringLiteral("&Abbrechen und \nQSLsent nicht setzen"), this);
  btnabbruchjq4->setObjectName(QStringLiteral("btnabbruchjq4"));
  buttons->addWidget(btnhilfejq4);
  buttons->addStretch();
  buttons->addWidget(btnEndeJq4);
  buttons->addWidget(btnabbruchjq4);
  layout->addLayout(buttons);

  connect(btnEndeJq4, &QPushButton::clicked, this, &Tlistegedrucktform::btnEndeJq3Click);
  connect(btnabbruchjq4, &QPushButton::clicked, this, [this] { done(2); });
  connect(btnsuche, &QPushButton::clicked, this, &Tlistegedrucktform::btnsucheClick);
  connect(btnhilfejq4, &QPushButton::clicked, this, [] {
    platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", ListeGedrucktHilfe);
  });

  fillListe(ausgegeben);
  // The search button shows its glyph only.
  btnsuche->setText(QString());
}

Tlistegedrucktform::~Tlistegedrucktform() {
  if (auswahlOffen_)
    lb::CloseLogbuch(2, lb::lsAuswahl);
  if (logbuchOffen_)
    lb::CloseLogbuch(2, lb::lsLogbuch);
}

void Tlistegedrucktform::fillListe(const AusgegebeneQsos *ausgegeben) {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr || def->Datei.str().empty())
    return;
  logbuchOffen_ = lb::OpenLogbuch(2, lb::lsLogbuch);
  auswahlOffen_ = lb::OpenLogbuch(2, lb::lsAuswahl);
  if (!auswahlOffen_)
    return;
  const uint8_t art = def->Art;
  const uint8_t s = def->SortRechts == 0 ? 1 : def->SortRechts;
  const bool nachFlags = art == lb::laDatenbank || art == lb::laZentrellaLogbuch;
  const auto weiter = [&](bool erster) {
    if (!nachFlags)
      return erster ? lb::FirstLogbuchQSOByKey(2, s, lb::lsAuswahl)
                    : lb::NextLogbuchQSOByKey(2, s, lb::lsAuswahl);
    const uint32_t flags = ListeGedrucktSortSchluessel(s, art);
    if (erster)
      lb::FirstLogbuchQSO(2, flags, lb::lsAuswahl);
    else
      lb::NextLogbuchQSO(2, flags, lb::lsAuswahl);
    return recordstore::IfdErrorClass == 0;
  };
  std::unordered_set<std::string> gesendet;
  if (ausgegeben != nullptr)
    ausgegeben->fuerJeden(
        [&gesendet](std::string_view key, bool) { gesendet.insert(std::string(key)); });
  int i = 1;
  for (bool ok = weiter(true); ok; ok = weiter(false)) {
    std::string zeile, key;
    lb::GetQSOKey(2, lb::lsAuswahl, key);
    // A QSO that did not go out is not proposed as sent: it stays in the print list.
    if (ausgegeben != nullptr && !gesendet.contains(key))
      continue;
    lb::FormatQSOLine(2, lb::lsAuswahl, false, zeile, "");
    auto *item = new QListWidgetItem(QString::number(i++) + ")" + platform::toQString(zeile) + "[" +
                                         platform::toQString(key) + "]",
                                     liste);
    // The key travels beside the line as well: a record-number key holds bytes that the
    // list's text would not give back unchanged.
    item->setData(Qt::UserRole, QByteArray(key.data(), qsizetype(key.size())));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
}

void Tlistegedrucktform::btnEndeJq3Click() {
  const auto zeichen = [](const QLineEdit *e, char fallback) {
    const std::string t = platform::fromQString(e->text());
    return t.empty() ? fallback : t[0];
  };
  lb::QslMarkAdded = zeichen(qxEdit1, lb::QslMarkAdded);
  lb::QslMarkRemoved = zeichen(qxEdit2, lb::QslMarkRemoved);

  // Every key of the selection has the length of the first one's.
  std::string ersterKey;
  if (lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl))
    lb::GetQSOKey(2, lb::lsAuswahl, ersterKey);
  const std::size_t laenge = ersterKey.size();
  for (int i = 0; i < liste->count() && laenge > 0; ++i) {
    const QListWidgetItem *item = liste->item(i);
    if (item->checkState() != Qt::Checked)
      continue;
    const QByteArray gespeichert = item->data(Qt::UserRole).toByteArray();
    const std::string key =
        std::string(gespeichert.constData(), std::size_t(gespeichert.size())).substr(0, laenge);
    if (key.size() != laenge || !lb::FindQSOByKey(2, lb::lsAuswahl, key))
      continue;
    std::string logbuchKey;
    lb::GetQSOKey(2, lb::lsAuswahl, logbuchKey);
    if (!lb::FindQSOByKey(2, lb::lsLogbuch, logbuchKey))
      continue;
    lb::MarkQSLSent();
    lb::DeleteLogbuchQSO(2, lb::lsAuswahl, false);
  }
  done(1);
}

void Tlistegedrucktform::btnsucheClick() {
  const QString text = esuche->text();
  if (text.isEmpty() || liste->count() == 0)
    return;
  const auto passt = [&](int i) {
    return liste->item(i)->text().contains(text, Qt::CaseInsensitive);
  };
  int gefunden = -1;
  for (int i = liste->currentRow() + 1; i < liste->count() && gefunden < 0; ++i)
    if (passt(i))
      gefunden = i;
  for (int i = 0; i < liste->count() && gefunden < 0; ++i)
    if (passt(i))
      gefunden = i;
  if (gefunden >= 0)
    liste->setCurrentRow(gefunden);
}

void Tlistegedrucktform::lalleauswaehlenClick() {
  for (int i = 0; i < liste->count(); ++i)
    liste->item(i)->setCheckState(Qt::Checked);
}

void Tlistegedrucktform::lalleabwaehlenClick() {
  for (int i = 0; i < liste->count(); ++i)
    liste->item(i)->setCheckState(Qt::Unchecked);
}

int ShowListeGedruckt(QWidget *owner, const AusgegebeneQsos *ausgegeben) {
  Tlistegedrucktform form(owner, ausgegeben);
  return platform::execModal(form);
}

} // namespace quivel::output
