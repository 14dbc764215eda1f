/*
 * Lets the user confirm, after a print run, which QSOs really came out, then sets QSL sent on them
 * and takes them out of the print selection. The constructor builds the window and calls
 * fillListe, which reads the selection into ticked lines, each with its QSO key as item data;
 * ordneQuellenZu then adds the index of the one logbook in quellen_ that holds the QSO, or -1. On
 * OK, btnEndeJq3Click works from these two values and the tick alone, so quellen_ must not change
 * once the lines are filled. The selection stays open from fillListe to the destructor, because OK
 * still searches and deletes in it.
 */
#include "output/listegedruckt.h"

#include "controls/messagewindows.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/logfeld.h"
#include "logbook/qslflags.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

// Turns the logbook's sort number into the single flag that the flag-based walk in fillListe asks
// for. Zero counts as 1, so 0 and 1 both give 2. Only 3 and 4 depend on the kind of logbook: 3
// gives 8 for laZentrellaLogbuch and 16 otherwise, 4 gives 16 or 1. Any other number falls back to
// 1.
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
  // Fires on the release of whichever mouse button. The callback is called unchecked, so an empty
  // one would throw; both links pass a lambda.
  void mouseReleaseEvent(QMouseEvent *) override { click_(); }

private:
  std::function<void()> click_;
};

// The search field: Enter searches (returnPressed) and goes no further, so that it does not
// press the window's default button, OK, which would set QSL sent on every ticked line.
class SuchFeld : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

protected:
  // The base handler has to run first, since it emits returnPressed, which starts the search. It
  // leaves Enter ignored, so accept must come after it; the other way round the key would still
  // travel on to the dialog.
  void keyPressEvent(QKeyEvent *event) override {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
      event->accept();
  }
};

// Builds the one-character input for a QSL mark. A value of 0 leaves the field empty, and
// btnEndeJq3Click reads an empty field as "keep the present mark", so a 0 survives an untouched
// OK.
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

  // Stays hidden unless ordneQuellenZu finds lines that cannot be assigned to exactly one logbook.
  lNichtMarkierbar = new QLabel(this);
  lNichtMarkierbar->setObjectName(QStringLiteral("lNichtMarkierbar"));
  lNichtMarkierbar->setWordWrap(true);
  lNichtMarkierbar->setStyleSheet(QStringLiteral("color: #a00000"));
  lNichtMarkierbar->hide();
  layout->addWidget(lNichtMarkierbar);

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
  esuche = new SuchFeld(this);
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
  // Ends with 2 and touches neither a logbook nor the selection, so every QSO stays in the print
  // list. The mark characters typed above are dropped too, as only OK takes them over.
  connect(btnabbruchjq4, &QPushButton::clicked, this, [this] { done(2); });
  connect(btnsuche, &QPushButton::clicked, this, &Tlistegedrucktform::btnsucheClick);
  connect(esuche, &QLineEdit::returnPressed, this, &Tlistegedrucktform::btnsucheClick);
  connect(btnhilfejq4, &QPushButton::clicked, this, [] {
    platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", ListeGedrucktHilfe);
  });

  // Has to come after the widgets are built: it adds items to liste and, through ordneQuellenZu,
  // writes to lNichtMarkierbar.
  fillListe(ausgegeben);
  // The search button shows its glyph only.
  btnsuche->setText(QString());
}

// Closes the selection only if fillListe managed to open it. This happens here and not at the end
// of fillListe because the OK handler still needs it.
Tlistegedrucktform::~Tlistegedrucktform() {
  if (auswahlOffen_)
    lb::CloseLogbuch(2, lb::lsAuswahl);
}

// Fills the list from the print selection in the logbook's own sort order. With ausgegeben null
// every QSO of the selection is listed; otherwise only those whose key it contains. Without a
// current logbook, or when the selection does not open, the list stays empty and OK has nothing to
// mark.
void Tlistegedrucktform::fillListe(const AusgegebeneQsos *ausgegeben) {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr || def->Datei.str().empty())
    return;
  auswahlOffen_ = lb::OpenLogbuch(2, lb::lsAuswahl);
  if (!auswahlOffen_)
    return;
  const uint8_t art = def->Art;
  const uint8_t s = def->SortRechts == 0 ? 1 : def->SortRechts;
  const bool nachFlags = art == lb::laDatenbank || art == lb::laZentrellaLogbuch;
  // One step of the walk, true while there is a QSO. Databases and Zentrella logbooks are walked
  // by sort flag, where success shows only in IfdErrorClass, so it must be read right after the
  // call; the other kinds are walked by key number and return their success directly.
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
  // The keys are copied into strings of their own, as the set is used after the callback has
  // returned. The bool that comes with each key is not looked at.
  std::unordered_set<std::string> gesendet;
  if (ausgegeben != nullptr)
    ausgegeben->fuerJeden(
        [&gesendet](std::string_view key, bool) { gesendet.insert(std::string(key)); });
  // Counts listed lines, not QSOs read: if the first of three did not go out, the second becomes
  // "1)" and the third "2)".
  int i = 1;
  for (bool ok = weiter(true); ok; ok = weiter(false)) {
    std::string zeile, key;
    lb::GetQSOKey(2, lb::lsAuswahl, key);
    // A QSO that did not go out is not proposed as sent: it stays in the print list.
    if (ausgegeben != nullptr && !gesendet.contains(key))
      continue;
    lb::FormatQSOLine(2, lb::lsAuswahl, false, zeile, "");
    // The line shows the QSO's values; its key, bytes a text cannot show, travels beside it.
    auto *item =
        new QListWidgetItem(QString::number(i++) + ")" + platform::toQString(zeile), liste);
    // The length is given explicitly, so that a zero byte inside the key does not cut it short;
    // schluesselVon reads it back the same way.
    item->setData(KeyRolle, QByteArray(key.data(), qsizetype(key.size())));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  // In the flag-based walk the loop ends precisely because the error class is set. It is cleared
  // so that the normal end of the selection is not taken for a failure later.
  recordstore::IfdErrorClass = 0;
  ordneQuellenZu();
}

namespace {

std::string schluesselVon(const QListWidgetItem *item) {
  const QByteArray k = item->data(Tlistegedrucktform::KeyRolle).toByteArray();
  return std::string(k.constData(), std::size_t(k.size()));
}

// The logbooks' files for a text, each in quotes, joined by commas.
QString dateien(const std::vector<lb::DrucklistenQuelle> &quellen, const std::vector<int> &welche) {
  // The numbers in welche are used as indices into quellen without a check, so they must come from
  // that same vector.
  QStringList namen;
  for (const int q : welche)
    namen << QStringLiteral("\u201E%1\u201C")
                 .arg(platform::toQString(quellen[static_cast<std::size_t>(q)].datei));
  return namen.join(QStringLiteral(", "));
}

} // namespace

// Finds out for each line which logbook its QSO has to be marked in. Exactly one hit gives the
// line that logbook's index; none or several give -1, a grey line and a tooltip with the reason.
// The reasons are then summed up in the red text above the list.
void Tlistegedrucktform::ordneQuellenZu() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr || liste->count() == 0)
    return;
  quellen_ = lb::DrucklistenQuellen(*def);
  // Per line the logbooks that hold its QSO.
  std::vector<std::vector<int>> treffer(static_cast<std::size_t>(liste->count()));
  std::vector<int> nichtOffen;
  // The outer loop runs over the logbooks and the inner one over the lines, so each logbook is
  // opened once and not once per QSO. One that does not open is remembered, since a QSO without a
  // hit may be in it.
  for (std::size_t q = 0; q < quellen_.size(); ++q) {
    const lb::QuellLogbuch logbuch(quellen_[q]);
    if (!logbuch.offen()) {
      nichtOffen.push_back(static_cast<int>(q));
      continue;
    }
    for (int i = 0; i < liste->count(); ++i)
      if (lb::FindQSOByKey(2, lb::lsLogbuch, schluesselVon(liste->item(i))))
        treffer[static_cast<std::size_t>(i)].push_back(static_cast<int>(q));
  }
  recordstore::IfdErrorClass = 0;

  // The reasons, in the order they first come, with their number of QSOs.
  std::vector<std::pair<QString, int>> gruende;
  const QString eigene = platform::toQString(rs::TrimStr(def->Datei.view()));
  for (int i = 0; i < liste->count(); ++i) {
    QListWidgetItem *item = liste->item(i);
    const std::vector<int> &t = treffer[static_cast<std::size_t>(i)];
    if (t.size() == 1) {
      item->setData(QuelleRolle, t.front());
      continue;
    }
    // -1 is no index into quellen_; btnEndeJq3Click uses it to pick out the lines that leave the
    // selection without a mark.
    item->setData(QuelleRolle, -1);
    QString grund;
    // The order of the cases matters. "No longer there" may be said only when there were logbooks
    // to search and all of them opened, so it comes last.
    if (t.size() > 1) {
      grund = QStringLiteral("in mehreren Logb\u00FCchern vorhanden (%1), das richtige l\u00E4sst "
                             "sich nicht bestimmen")
                  .arg(dateien(quellen_, t));
    } else if (quellen_.empty()) {
      grund = QStringLiteral("aus einem anderen Logbuch als \u201E%1\u201C").arg(eigene);
    } else if (!nichtOffen.empty()) {
      grund = QStringLiteral("Logbuch %1 l\u00E4sst sich nicht \u00F6ffnen")
                  .arg(dateien(quellen_, nichtOffen));
    } else {
      std::vector<int> alle(quellen_.size());
      for (std::size_t q = 0; q < alle.size(); ++q)
        alle[q] = static_cast<int>(q);
      grund = QStringLiteral("im Logbuch %1 nicht (mehr) vorhanden").arg(dateien(quellen_, alle));
    }
    item->setForeground(QBrush(QColor(128, 128, 128)));
    item->setToolTip(grund);
    // A linear search instead of a map keeps the reasons in the order of the lines. Equal texts
    // share one entry: three QSOs with the same reason give one line with the number 3.
    auto g = std::find_if(gruende.begin(), gruende.end(),
                          [&grund](const auto &p) { return p.first == grund; });
    if (g == gruende.end())
      gruende.emplace_back(grund, 1);
    else
      ++g->second;
  }
  if (gruende.empty())
    return;
  int anzahl = 0;
  QString text;
  for (const auto &[grund, n] : gruende) {
    anzahl += n;
    // The three values go in through one arg call, which replaces them in a single pass; a "%1"
    // inside a file name in grund therefore stays as it is.
    text += QStringLiteral("\n\u2013 %1 %2: %3")
                .arg(QString::number(n), n == 1 ? QStringLiteral("QSO") : QStringLiteral("QSOs"),
                     grund);
  }
  // arg works on the first sentence only and the reasons are appended afterwards, so a percent
  // sign in them is not taken for a placeholder. With one reason for three QSOs and another for
  // one, the heading says 4.
  lNichtMarkierbar->setText(
      QStringLiteral("Bei %1 der gedruckten QSOs (grau) kann QSL sent nicht gesetzt werden:")
          .arg(anzahl) +
      text +
      QStringLiteral("\nAbgehakt verlassen sie die Druckliste ohne Markierung, ohne Haken werden "
                     "sie erneut zum Druck vorgeschlagen."));
  lNichtMarkierbar->show();
}

// Carries out the user's decision: ticked lines with a logbook are marked there and then deleted
// from the selection, ticked lines without one are only deleted, and unticked lines are left
// alone, so they are proposed for printing again.
void Tlistegedrucktform::btnEndeJq3Click() {
  const auto zeichen = [](const QLineEdit *e, char fallback) {
    const std::string t = platform::fromQString(e->text());
    return t.empty() ? fallback : t[0];
  };
  // Both characters are stored before the first QSO is marked. They are shared values, so the
  // window offers them again the next time it opens.
  lb::QslMarkAdded = zeichen(qxEdit1, lb::QslMarkAdded);
  lb::QslMarkRemoved = zeichen(qxEdit2, lb::QslMarkRemoved);

  // Each logbook is opened once for its ticked QSOs; the QSOs that cannot be marked leave the
  // selection as they are.
  std::vector<std::string> nichtGesetzt;
  const auto aufgehakt = [this](int i, int quelle) {
    const QListWidgetItem *item = liste->item(i);
    return item->checkState() == Qt::Checked && item->data(QuelleRolle).toInt() == quelle;
  };
  for (std::size_t q = 0; q < quellen_.size(); ++q) {
    const int quelle = static_cast<int>(q);
    // Looks for a first ticked line of this logbook, so that one with nothing to mark is not
    // opened at all.
    bool gebraucht = false;
    for (int i = 0; i < liste->count() && !gebraucht; ++i)
      gebraucht = aufgehakt(i, quelle);
    if (!gebraucht)
      continue;
    const lb::QuellLogbuch logbuch(quellen_[q]);
    for (int i = 0; i < liste->count(); ++i) {
      if (!aufgehakt(i, quelle))
        continue;
      const std::string key = schluesselVon(liste->item(i));
      // Puts the selection on this QSO, which the delete below relies on, as it is given no key. A
      // QSO that is no longer in the selection is skipped without a message.
      if (!lb::FindQSOByKey(2, lb::lsAuswahl, key))
        continue;
      // The order of the tests counts: MarkQSLSent is given no key, so the logbook must first be
      // open and placed on the QSO. Any failure skips the delete, so a QSO leaves the selection
      // only after its mark was set.
      if (!logbuch.offen() || !lb::FindQSOByKey(2, lb::lsLogbuch, key) || !lb::MarkQSLSent()) {
        nichtGesetzt.push_back(platform::fromQString(liste->item(i)->text()));
        continue;
      }
      lb::DeleteLogbuchQSO(2, lb::lsAuswahl, false);
    }
  }
  // The lines without a logbook of their own. They have nothing to mark, so no logbook is opened
  // for them.
  for (int i = 0; i < liste->count(); ++i)
    if (aufgehakt(i, -1) && lb::FindQSOByKey(2, lb::lsAuswahl, schluesselVon(liste->item(i))))
      lb::DeleteLogbuchQSO(2, lb::lsAuswahl, false);
  recordstore::IfdErrorClass = 0;
  // A mark that could not be written after all is said: its QSO stays proposed.
  if (!nichtGesetzt.empty()) {
    std::string text = "Bei " + std::to_string(nichtGesetzt.size()) +
                       " QSO(s) konnte QSL sent nicht gesetzt werden; sie bleiben in der "
                       "Druckliste:";
    // Names at most ten QSOs to keep the message short. With 12 failures the heading says 12, ten
    // lines follow, and then "...".
    for (std::size_t i = 0; i < nichtGesetzt.size() && i < 10; ++i)
      text += "\r\n" + nichtGesetzt[i];
    if (nichtGesetzt.size() > 10)
      text += "\r\n...";
    controls::ShowFehler(text);
  }
  done(1);
}

// Selects the next line that contains the text, ignoring case, so that repeated searches step
// through the hits. The running number is part of the line and is searched too.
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

// Ticks the grey lines as well, which then leave the print list on OK without being marked.
void Tlistegedrucktform::lalleauswaehlenClick() {
  for (int i = 0; i < liste->count(); ++i)
    liste->item(i)->setCheckState(Qt::Checked);
}

// With no line ticked, OK marks and deletes nothing, but still takes over the two characters and
// ends with 1.
void Tlistegedrucktform::lalleabwaehlenClick() {
  for (int i = 0; i < liste->count(); ++i)
    liste->item(i)->setCheckState(Qt::Unchecked);
}

// Shows the window modally and returns its result; the window's own buttons end it with 1 for OK
// and 2 for cancel. The form is a local object, so its destructor has closed the selection by the
// time the caller goes on.
int ShowListeGedruckt(QWidget *owner, const AusgegebeneQsos *ausgegeben) {
  Tlistegedrucktform form(owner, ausgegeben);
  return platform::execModal(form);
}

} // namespace quivel::output
