#pragma once

// TAuswOptionen, "Auswahl-Optionen": the eight selection conditions of a condition run, four
// only-if rows and four not-if rows of field, operator and value. The rows are remembered in
// the settings record (values cut to 20 characters) and can be saved and loaded as named
// selections (an 824-byte block).

#include "logbook/records.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QTabWidget;
class QWidget;

namespace quivel::controls {
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::shell {

// The named-selection block: field indexes, operators and values (up to 100 characters) of
// the only-if rows at 0, 4 and 8 + 101 * row, of the not-if rows at 412, 416 and 420 + 101 * row.
using AuswahlBlock = std::array<uint8_t, 824>;

struct AuswOptionenHooks {
  // Lets the operator choose a named selection and hands its block back; true on OK.
  std::function<bool(QWidget *owner, AuswahlBlock &block)> ladeAuswahl;
  // Lets the operator save the block under a name.
  std::function<void(QWidget *owner, const AuswahlBlock &block)> speichereAuswahl;
  void reset();
};
AuswOptionenHooks &auswOptionenHooks();

class TAuswOptionen : public QDialog {
  Q_OBJECT
public:
  explicit TAuswOptionen(QWidget *owner = nullptr);

  QTabWidget *PageControl1 = nullptr;
  QWidget *TabNur = nullptr;
  QWidget *TabNicht = nullptr;
  std::array<QComboBox *, 4> FeldNur{};
  std::array<QComboBox *, 4> OpNur{};
  std::array<controls::TqxEdit *, 4> WertNur{};
  std::array<QComboBox *, 4> FeldNicht{};
  std::array<QComboBox *, 4> OpNicht{};
  std::array<controls::TqxEdit *, 4> WertNicht{};
  QWidget *panelspeichern = nullptr;
  controls::TqxBitBtn *btnLogcheckreset = nullptr;
  controls::TqxBitBtn *btnLadenalle = nullptr;
  controls::TqxBitBtn *btnspeichernalle = nullptr;
  QWidget *Panel1 = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;
  controls::TqxBitBtn *btnendejq3 = nullptr;
  controls::TqxBitBtn *btnabbruchjq3 = nullptr;
  controls::TqxBitBtn *btnhilfejq3 = nullptr;
  controls::TqxBitBtn *btnerweitert = nullptr;

  void OpNur1Change();
  void OpNicht1Change();
  void btnLogcheckresetClick();
  void btnLadenalleClick();
  void btnspeichernalleClick();
  // OK: fills the open selection window's condition lists, stores the rows in the settings.
  void btnendejq3Click();
  void btnhilfejq3Click();

  // The rows as the records of a condition list (four each; no choice gives 255).
  std::vector<logbook::TBedingungRec> Zeilen(bool nicht) const;
  AuswahlBlock BuildBlock() const;
  void LoadBlock(const AuswahlBlock &block);

private:
  void FormCreate();
  void valueRule(const std::array<QComboBox *, 4> &feld, const std::array<QComboBox *, 4> &op,
                 const std::array<controls::TqxEdit *, 4> &wert);
};

} // namespace quivel::shell
