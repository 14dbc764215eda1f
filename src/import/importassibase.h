#pragma once

// What every step window of the import assistant shares: the window frame and size, the four
// navigation buttons in both looks with one handler per pair, the file-name label, the
// preview, and the placement over the main window with the newer look's window colour.
//
// The steps nest as modal windows, each created when it is opened and freed when it closes:
// "Abbrechen" ends a step with 2 (cancel), "Zurück" with 7, "Ende" with 1 (OK), and "Weiter"
// opens the next step (on the last step it would end with 6, but it is disabled there).

#include "import/textfileviewer.h"
#include "logbook/records.h"
#include "platform/gui/vclwidgets.h"

#include <array>
#include <cstdint>

class QPushButton;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::import {

// A column table and a field map as the assistant hands them on.
using SpaltenTabelle = std::array<logbook::TSpaltenDefRec, 52>;
using FeldSpaltenKarte = std::array<int32_t, 58>;

// The result "Zurück" ends a step with.
inline constexpr int mrZurueck = 7;
// The result "Weiter" ends the last step with.
inline constexpr int mrWeiter = 6;

class TImportAssiSchritt : public platform::Form {
  Q_OBJECT
public:
  static constexpr int kWidth = 617;

  // The older look's buttons (hidden) and the newer look's (shown); each pair shares its
  // handler, and enabling one enables its twin.
  QPushButton *btnabbruchjq3 = nullptr;
  QPushButton *btnzurueckjq3 = nullptr;
  QPushButton *btnweiterjq3 = nullptr;
  QPushButton *btnendejq3 = nullptr;
  controls::TqxBitBtn *btnzurueckjq4 = nullptr;
  controls::TqxBitBtn *btnweiterjq4 = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  // The file name, shown on every step.
  platform::TLabel *eDateiName = nullptr;
  TQxTextFileViewer *eDatei = nullptr;

  enum class Nav { Abbrechen, Zurueck, Weiter, Ende };
  // Enables or disables a navigation button and its twin.
  void setNavEnabled(Nav button, bool enabled);
  bool navEnabled(Nav button) const;
  // Presses the newer look's navigation button, as a click does.
  void clickNav(Nav button);

  // Navigation handlers of both looks.
  void btnabbruchjq3Click();
  void btnzurueckjq3Click();
  virtual void btnweiterjq3Click();
  virtual void btnendejq3Click();

  // Runs when the window becomes the active one.
  virtual void FormActivate() {}

protected:
  TImportAssiSchritt(QWidget *parent, const QString &caption, int height);
  // Placement over the main window and the look; the constructors of the steps end with it.
  void FormCreate();
  bool event(QEvent *event) override;

private:
  QPushButton *older(Nav button) const;
  controls::TqxBitBtn *newer(Nav button) const;
};

// Text for the step windows' captions and labels (UTF-8 literals at the GUI edge).
QString AssiText(const char *utf8);

} // namespace quivel::import
