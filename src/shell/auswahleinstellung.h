#pragma once

// TAuswahlEinstellung, "Auswahl": the named selections of QVAUSW, each a name, a remark and
// the 824-byte conditions block. The conditions dialog opens it in save mode (the block to
// save handed in) or in load mode (the loaded block handed back); modal result 1 means a
// block was saved or loaded.

#include "shell/auswoptionen.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace quivel::controls {
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::shell {

class TAuswahlEinstellung : public QDialog {
  Q_OBJECT
public:
  enum class Modus { Speichern, Laden };
  TAuswahlEinstellung(QWidget *owner, Modus modus);
  ~TAuswahlEinstellung() override;

  QLabel *lcaption1 = nullptr;
  QLabel *lcaption2 = nullptr;
  QListWidget *Liste = nullptr;
  controls::TqxEdit *eName = nullptr;
  QPlainTextEdit *eBem = nullptr;
  controls::TqxBitBtn *btnSpeichernjq3 = nullptr;
  controls::TqxBitBtn *btnSpeichernjq4 = nullptr;
  controls::TqxBitBtn *btnLadenjq3 = nullptr;
  controls::TqxBitBtn *btnLadenjq4 = nullptr;
  controls::TqxBitBtn *btnLoeschenjq3 = nullptr;
  controls::TqxBitBtn *btnLoeschenjq4 = nullptr;
  controls::TqxBitBtn *qxBitBtn1 = nullptr;
  controls::TqxBitBtn *BitBtn2 = nullptr;

  // The transfer buffer.
  AuswahlBlock block{};

  void ListeClick();
  void ListeDblclick();
  void eNameChange();
  void btnSpeichernjq3Click();
  void btnLadenjq3Click();
  void btnLoeschenjq3Click();

private:
  void fillListe();
  // The record of the list's selected item, read into QVAUSW's buffer; false when there is
  // no selected item or no such record.
  bool findSelected();
  Modus modus_;
};

// Installs the load and save of named selections into the conditions dialog.
void InstallAuswahlEinstellung();

} // namespace quivel::shell
