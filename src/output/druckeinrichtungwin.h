#pragma once

// Tdruckeinrichtung ("Druck Label"), the older, smaller print options dialog: the card
// alignment and confirmation switch of the current label, the range of QSOs and the copies of
// the next print run, the printer and its orientation, the calibration offsets with their
// ruler page, and the label's notes.

#include "output/druckerwahl.h"
#include "platform/gui/printer.h"
#include "platform/gui/vclwidgets.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace quivel::controls {
class TqxEdit;
}

namespace quivel::output {

inline constexpr int HilfeDruckeinrichtung = 300050001;

// The print run's values the dialog edits (the main window keeps them).
struct DruckLaufWerte {
  int32_t von = 0, bis = 0;
  bool alle = true;
  int32_t kopien = 1;
};

struct DruckeinrichtungHooks {
  // The main window's values; by default kept here.
  std::function<DruckLaufWerte()> lesen;
  std::function<void(const DruckLaufWerte &)> schreiben;
  // The printer set-up dialog on the current printer (Qt's print dialog in the program):
  // false when cancelled; otherwise the printer chosen, its orientation and copies.
  std::function<bool(QWidget *owner, QString &printer, platform::TPrinterOrientation &,
                     int &copies)>
      druckerDialog;
  // Where the ruler page goes; by default a job on the current printer.
  std::function<std::shared_ptr<platform::PrintTarget>()> druckziel;
  void reset();
};
DruckeinrichtungHooks &druckeinrichtungHooks();

// The memo of notes shows lines; the notes record keeps them with CR LF, as every other reader
// of it expects.
QString NotizAlsMemoText(const std::string &notiz);
std::string MemoAlsNotiz(const QPlainTextEdit *memo);
// Keeps a memo of notes at what a notes record holds (MaxNotizZeichen characters).
void BegrenzeNotizMemo(QPlainTextEdit *memo);

class Tdruckeinrichtung : public platform::Form {
  Q_OBJECT
public:
  explicit Tdruckeinrichtung(QWidget *parent = nullptr);
  // Unless closed with OK: the printer set-up made here is undone.
  ~Tdruckeinrichtung() override;

  QTabWidget *pages = nullptr;
  QWidget *TabSheet1 = nullptr, *pagenotiz = nullptr, *TabSheet2 = nullptr;
  QRadioButton *eAusrLinks = nullptr, *eAusrHZentriert = nullptr, *eAusrRechts = nullptr;
  QRadioButton *eAusrOben = nullptr, *eAusrVZentriert = nullptr, *eAusrUnten = nullptr;
  QCheckBox *eEinzel = nullptr, *eAlle = nullptr;
  controls::TqxEdit *eVon = nullptr, *eBis = nullptr, *eKopien = nullptr;
  controls::TqxEdit *eVersatzh = nullptr, *eVersatzv = nullptr;
  QPushButton *BitBtn1 = nullptr, *Button1 = nullptr;
  platform::TLabel *lDrucker = nullptr, *lOrient = nullptr;
  QPlainTextEdit *Memo = nullptr;
  QPushButton *btnendejq3 = nullptr, *btnabbruchjq3 = nullptr;
  QPushButton *btnendejq4 = nullptr, *btnabbruchjq4 = nullptr;

  void FormCreate();
  void eAlleClick();
  void btnendejq3Click();
  void BitBtn1Click();
  void Button1Click();

private:
  void zeigeOrientierung(platform::TPrinterOrientation o);

  // The printer set-up and the label's orientation as they were before the first printer
  // set-up of this dialog.
  std::optional<DruckerStand> vorher_;
  uint8_t querformatVorher_ = 0;
};

} // namespace quivel::output
