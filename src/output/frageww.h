#pragma once

// The question after a printed page: go on, print the page again, or stop. Its modal results
// are 7 (go on, "OK"), 1 ("Wiederholen") and 2 ("Abbrechen", on the last page "Beenden").

#include <QDialog>

class QLabel;
class QPushButton;

namespace quivel::output {

// Modal results of the question.
inline constexpr int FrageWeiter = 7;
inline constexpr int FrageWiederholen = 1;
inline constexpr int FrageAbbrechen = 2;

class TFragewiederholung : public QDialog {
  Q_OBJECT
public:
  explicit TFragewiederholung(QWidget *owner = nullptr);

  QLabel *lFrage;
  QPushButton *btnOK, *btnww, *btnabbruch;

  // The question after page k (1-based) of `seiten` pages: on the last page only "Wiederholen"
  // and "Beenden" (the default) remain.
  void SetzeSeite(int k, int seiten);
};

// Asks after page k of `seiten` (through the modal hook) and gives the modal result.
int FrageWiederholung(QWidget *owner, int k, int seiten);

} // namespace quivel::output
