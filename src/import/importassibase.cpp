/*
 * Builds the common window of the assistant's steps and turns its button clicks into modal
 * results. The constructor lays two buttons on the same spot for each navigation action and binds
 * both to one handler; FormCreate then hides one set, so it must run after the constructor. A
 * click reaches the handler through a lambda, and the handlers as defined here end the window with
 * done(). Enabling goes to both buttons of a pair, while queries and simulated clicks look only at
 * the newer one.
 */
#include "import/importassibase.h"

#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "platform/gui/modalresult.h"

#include <QEvent>
#include <QPushButton>

namespace quivel::import {

QString AssiText(const char *utf8) {
  return QString::fromUtf8(utf8);
}

TImportAssiSchritt::TImportAssiSchritt(QWidget *parent, const QString &caption, int height)
    : platform::Form(parent) {
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowContextHelpButtonHint);
  setClientSize(kWidth, height);
  QFont face(QStringLiteral("Liberation Sans"));
  face.setPixelSize(11);
  setFont(face);

  eDateiName = new platform::TLabel(this);
  eDateiName->setObjectName(QStringLiteral("eDateiName"));
  eDatei = new TQxTextFileViewer(this);
  eDatei->setObjectName(QStringLiteral("eDatei"));

  // The buttons are 25 pixels high, which leaves 9 below them: a height of 400 puts their top at
  // 366 and their bottom at 391.
  const int y = height - 34;
  struct Spec {
    QPushButton **older;
    controls::TqxBitBtn **newer;
    const char *olderName;
    const char *newerName;
    const char *olderCaption;
    const char *newerCaption;
    controls::TqxBitBtnKind kind;
    int left;
  };
  const Spec specs[] = {
      {&btnabbruchjq3, &btnabbruchjq4, "btnabbruchjq3", "btnabbruchjq4", "Abbrechen", "&Abbrechen",
       controls::bkCancel, 10},
      {&btnzurueckjq3, &btnzurueckjq4, "btnzurueckjq3", "btnzurueckjq4", "Zurück", "&Zurück",
       controls::bkZurueck, 302},
      {&btnweiterjq3, &btnweiterjq4, "btnweiterjq3", "btnweiterjq4", "Weiter", "&Weiter",
       controls::bkWeiter, 404},
      {&btnendejq3, &btnendejq4, "btnendejq3", "btnendejq4", "Ende", "&Ende", controls::bkOK, 512},
  };
  // Both buttons are children of this window, which deletes them. The member pointers are filled
  // through the addresses in the table, so they are null until this loop has run.
  for (const Spec &s : specs) {
    auto *o = new QPushButton(AssiText(s.olderCaption), this);
    o->setObjectName(QString::fromLatin1(s.olderName));
    o->setGeometry(s.left, y, 95, 25);
    auto *n = new controls::TqxBitBtn(this);
    n->setObjectName(QString::fromLatin1(s.newerName));
    n->setqxKind(s.kind);
    // The steps close themselves in their handlers, with the assistant's own results.
    n->setModalResult(0);
    n->setDefault(false);
    n->setCaption(AssiText(s.newerCaption));
    n->setGeometry(s.left, y, 95, 25);
    *s.older = o;
    *s.newer = n;
  }
  const auto bind = [](QPushButton *o, controls::TqxBitBtn *n, auto handler) {
    QObject::connect(o, &QPushButton::clicked, o, handler);
    n->OnClick = handler;
  };
  // The lambdas call the handlers at click time, so a step that overrides the virtual Weiter or
  // Ende handler gets the click, although the binding happens in the base constructor.
  bind(btnabbruchjq3, btnabbruchjq4, [this] { btnabbruchjq3Click(); });
  bind(btnzurueckjq3, btnzurueckjq4, [this] { btnzurueckjq3Click(); });
  bind(btnweiterjq3, btnweiterjq4, [this] { btnweiterjq3Click(); });
  bind(btnendejq3, btnendejq4, [this] { btnendejq3Click(); });
}

void TImportAssiSchritt::FormCreate() {
  controls::PlaceOverMainWindow(this);
  setColor(controls::FensterFarbeNeu);
  for (Nav b : {Nav::Abbrechen, Nav::Zurueck, Nav::Weiter, Nav::Ende}) {
    older(b)->setVisible(false);
    newer(b)->setVisible(true);
  }
}

// The base class handles the event first, and its answer is returned unchanged. Activation also
// comes when the user returns from another window, so an override of FormActivate must bear
// repeated calls.
bool TImportAssiSchritt::event(QEvent *e) {
  const bool handled = platform::Form::event(e);
  if (e->type() == QEvent::WindowActivate)
    FormActivate();
  return handled;
}

QPushButton *TImportAssiSchritt::older(Nav button) const {
  switch (button) {
  case Nav::Abbrechen:
    return btnabbruchjq3;
  case Nav::Zurueck:
    return btnzurueckjq3;
  case Nav::Weiter:
    return btnweiterjq3;
  case Nav::Ende:
    break;
  }
  return btnendejq3;
}

controls::TqxBitBtn *TImportAssiSchritt::newer(Nav button) const {
  switch (button) {
  case Nav::Abbrechen:
    return btnabbruchjq4;
  case Nav::Zurueck:
    return btnzurueckjq4;
  case Nav::Weiter:
    return btnweiterjq4;
  case Nav::Ende:
    break;
  }
  return btnendejq4;
}

void TImportAssiSchritt::setNavEnabled(Nav button, bool enabled) {
  older(button)->setEnabled(enabled);
  newer(button)->setEnabled(enabled);
}

// One button can answer for the pair as long as enabling goes through setNavEnabled.
bool TImportAssiSchritt::navEnabled(Nav button) const {
  return newer(button)->isEnabled();
}

void TImportAssiSchritt::clickNav(Nav button) {
  if (newer(button)->isEnabled())
    newer(button)->Click();
}

void TImportAssiSchritt::btnabbruchjq3Click() {
  done(platform::mrCancel);
}

void TImportAssiSchritt::btnzurueckjq3Click() {
  done(mrZurueck);
}

void TImportAssiSchritt::btnweiterjq3Click() {
  done(mrWeiter);
}

void TImportAssiSchritt::btnendejq3Click() {
  done(platform::mrOk);
}

} // namespace quivel::import
