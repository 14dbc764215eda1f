/*
 * Asks after a printed page whether to go on, print the page again or stop. The constructor builds
 * the dialog and ties each button to one modal result, SetzeSeite then fits question and buttons
 * to the page, and FrageWiederholung does both on a dialog of its own and returns the result.
 */
#include "output/frageww.h"

#include "platform/gui/dialoghooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quivel::output {

TFragewiederholung::TFragewiederholung(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Druck Label"));
  lFrage = new QLabel(QStringLiteral("Druck fortsetzen?"), this);
  lFrage->setObjectName(QStringLiteral("lFrage"));
  lFrage->setAlignment(Qt::AlignCenter);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnww = new QPushButton(QStringLiteral("Wiederholen"), this);
  btnww->setObjectName(QStringLiteral("btnww"));
  btnabbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
  btnabbruch->setObjectName(QStringLiteral("btnabbruch"));

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lFrage);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton *b : {btnOK, btnww, btnabbruch})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);

  // The results are this dialog's own numbers: FrageWiederholen equals QDialog::Accepted (1), so
  // callers must compare with the constants.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(FrageWeiter); });
  connect(btnww, &QPushButton::clicked, this, [this] { done(FrageWiederholen); });
  connect(btnabbruch, &QPushButton::clicked, this, [this] { done(FrageAbbrechen); });
}

// With k = 2 of 5 the question offers to go on with page 3; with k = 5 of 5 it offers to repeat
// page 5.
void TFragewiederholung::SetzeSeite(int k, int seiten) {
  if (k >= seiten) {
    btnabbruch->setText(QStringLiteral("Beenden"));
    // The default moves along with hiding OK, so that Enter ends the printing.
    btnOK->setVisible(false);
    btnOK->setDefault(false);
    btnabbruch->setDefault(true);
    lFrage->setText(QStringLiteral("Druck Seite %1 von %2 wiederholen?")
                        .arg(QString::number(k), QString::number(seiten)));
  } else {
    lFrage->setText(QStringLiteral("Druck mit Seite %1 von %2 fortsetzen?")
                        .arg(QString::number(k + 1), QString::number(seiten)));
  }
}

int FrageWiederholung(QWidget *owner, int k, int seiten) {
  TFragewiederholung frage(owner);
  frage.SetzeSeite(k, seiten);
  return platform::execModal(frage);
}

} // namespace quivel::output
