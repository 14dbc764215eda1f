/*
 * Builds the shared frame of a settings window and routes its mouse, focus and key events to page
 * changes. A derived window calls the Make functions itself: MakeSeiten must come before AddSeite
 * and before any page change, since both use the stored seiten_, and MakeFensterKnoepfe before
 * ZeigeNeueKnoepfe. Menu panels report through eventFilter to MenuePanelClick, keys arrive through
 * keyPressEvent in FormKeyDown, and both routes end by styling the page that is then current. OK
 * and a confirmed Esc meet in btnendejq3Click, which the derived window supplies.
 */
#include "controls/seitenmenueform.h"

#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "platform/gui/keys.h"
#include "platform/gui/modalresult.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace quivel::controls {

TSeitenMenueForm::TSeitenMenueForm(QWidget *parent) : platform::Form(parent) {}

platform::TPanel *TSeitenMenueForm::MakeSeitenMenue(const char *name, int height,
                                                    std::initializer_list<MenueEintrag> eintraege,
                                                    bool fokus, platform::TLabel *&heading) {
  fokus_ = fokus;
  auto *menue = new platform::TPanel(this);
  menue->setObjectName(QString::fromLatin1(name));
  menue->setGeometry(0, 0, 170, height);
  menue->setColor(MenueFarbe);
  platform::setTag(menue, 10006);
  heading = MakeLabel(menue, QStringLiteral("Einstellungen"), {12, 14}, {.bold = true});
  int y = 44;
  for (const MenueEintrag &m : eintraege) {
    // The entry holds a reference to the caller's pointer, so this sets the window's own member
    // although the list is const.
    m.panel = new platform::TPanel(menue);
    m.panel->setObjectName(QString::fromLatin1(m.name));
    m.panel->setParentColor(true);
    m.panel->setGeometry(0, y, 170, 26);
    if (fokus) {
      m.panel->setFocusPolicy(Qt::TabFocus);
      // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter needs
      // them for the highlight.
      m.panel->setMouseTracking(true);
    }
    auto *text = MakeLabel(m.panel, QString::fromUtf8(m.caption), {0, 5}, {.name = "caption"});
    // The press has to reach the panel below, because the filter sits on the panel and not on its
    // caption.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::setTag(m.panel, m.tag);
    m.panel->installEventFilter(this);
    // The third entry, for example, starts at 44 + 2 * 28 = 100.
    y += 28;
  }
  return menue;
}

QTabWidget *TSeitenMenueForm::MakeSeiten(const char *name, QRect bounds) {
  seiten_ = new QTabWidget(this);
  seiten_->setObjectName(QString::fromLatin1(name));
  seiten_->tabBar()->hide();
  seiten_->setDocumentMode(true);
  seiten_->setGeometry(bounds);
  return seiten_;
}

QWidget *TSeitenMenueForm::AddSeite(const char *name, const QString &title, int tag) {
  auto *page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  platform::setTag(page, tag);
  // Created without a parent; addTab hands the page over to the tab widget, which then owns it.
  seiten_->addTab(page, title);
  return page;
}

void TSeitenMenueForm::MakeFensterKnoepfe(QPoint at, const QString &endeJq3, bool abbruchJq3) {
  const auto bei = [at](int i) { return QRect(at.x() + 96 * i, at.y(), 90, 30); };
  btnendejq4 = MakeButton(this, QStringLiteral("&OK"), bei(0), {.name = "btnendejq4"});
  btnabbruchjq4 = MakeButton(this, QStringLiteral("&Abbrechen"), bei(1),
                             {.name = "btnabbruchjq4", .modalResult = platform::mrCancel});
  btnhilfejq4 = MakeButton(this, QStringLiteral("Hilfe"), bei(2), {.name = "btnhilfejq4"});
  btnendejq3 = MakeButton(this, endeJq3, bei(0), {.name = "btnendejq3"});
  if (abbruchJq3)
    btnabbruchjq3 = MakeButton(this, QStringLiteral("&Abbrechen"), bei(1),
                               {.name = "btnabbruchjq3", .modalResult = platform::mrCancel});
  btnhilfejq3 = MakeButton(this, QStringLiteral("Hilfe"), bei(2), {.name = "btnhilfejq3"});
  for (TqxBitBtn *b : {btnendejq4, btnendejq3})
    b->OnClick = [this] { btnendejq3Click(); };
  btnendejq4->setDefault(true);
  btnabbruchjq4->setCancel(true);
  for (TqxBitBtn *b : {btnhilfejq4, btnhilfejq3}) {
    b->setqxKind(bkHelp);
    b->setCaption(QStringLiteral("Hilfe"));
  }
  for (TqxBitBtn *b : {btnendejq3, btnabbruchjq3, btnhilfejq3})
    if (b != nullptr)
      b->hide();
  // A face too large for 90 pixels widens the buttons alike; they keep their right edge.
  int breite = 90;
  // Measured once the captions are set, over both looks, so that twins stay congruent.
  for (TqxBitBtn *b :
       {btnendejq4, btnabbruchjq4, btnhilfejq4, btnendejq3, btnabbruchjq3, btnhilfejq3})
    if (b != nullptr)
      breite = std::max(breite, KnopfBedarf(b).width());
  const int rechts = at.x() + 96 * 2 + 90;
  // Counts back from the fixed right edge. With at.x() = 100 that edge is 382: at width 90 the
  // first button starts at 382 - 270 - 12 = 100, at width 110 at 40, so the row grows to the left.
  const auto neu = [&](int i) {
    return QRect(rechts - (3 - i) * breite - (2 - i) * 6, at.y(), breite, 30);
  };
  btnendejq4->setGeometry(neu(0));
  btnendejq3->setGeometry(neu(0));
  btnabbruchjq4->setGeometry(neu(1));
  if (btnabbruchjq3 != nullptr)
    btnabbruchjq3->setGeometry(neu(1));
  btnhilfejq4->setGeometry(neu(2));
  btnhilfejq3->setGeometry(neu(2));
}

void TSeitenMenueForm::ZeigeNeueKnoepfe() {
  setColor(FensterFarbe);
  for (TqxBitBtn *b : {btnendejq4, btnabbruchjq4, btnhilfejq4})
    b->show();
  for (TqxBitBtn *b : {btnendejq3, btnabbruchjq3, btnhilfejq3})
    if (b != nullptr)
      b->hide();
}

void TSeitenMenueForm::FormKeyDown(int key) {
  // Handled ahead of SeitenTasten, so Esc still works while a text field keeps Up and Down for
  // itself.
  if (key == platform::VK_ESCAPE) {
    if (AskJaNein("", "", "Setup speichern?", false))
      btnendejq3Click();
    else
      done(platform::mrCancel);
    return;
  }
  if (!SeitenTasten())
    return;
  StepTabSheet(this, seiten_, key);
  // Asks for the current page only after the step, which may have changed it.
  StyleTabSheet(this, seiten_->currentWidget());
}

void TSeitenMenueForm::MenuePanelClick(platform::TPanel *panel) {
  SelectTabOfPanel(this, seiten_, panel);
  StyleTabSheet(this, seiten_->currentWidget());
}

void TSeitenMenueForm::keyPressEvent(QKeyEvent *event) {
  const int key = platform::virtualKeyFromQt(event->key(), event->modifiers());
  if (key == platform::VK_ESCAPE || key == platform::VK_UP || key == platform::VK_DOWN) {
    FormKeyDown(key);
    event->accept();
    return;
  }
  Form::keyPressEvent(event);
}

bool TSeitenMenueForm::eventFilter(QObject *watched, QEvent *event) {
  if (auto *panel = qobject_cast<platform::TPanel *>(watched)) {
    const bool klick = event->type() == QEvent::MouseButtonPress;
    if (klick || (fokus_ && event->type() == QEvent::FocusIn)) {
      MenuePanelClick(panel);
      // A press ends here, while a focus event goes on to the panel, which still has to process
      // it.
      return klick;
    }
    if (fokus_ && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove))
      HighlightMenuPanel(this, panel);
  }
  return Form::eventFilter(watched, event);
}

} // namespace quivel::controls
