#pragma once

// TGetLabel ("Auswahl Label"): the operator picks one label from the label tree, sees its group,
// name, logbook and paper, its sheet or card schematic and a preview of its design. ChooseLabel
// runs it and decides at the end whether the chosen label stays the current label record (OK)
// or the one current before comes back (cancel, closing, a failure).

#include "output/formatwin.h"

#include <cstdint>
#include <string>

class QCheckBox;
class QPushButton;

namespace quivel::controls {
class TGetLabelPanel;
class TqxBitBtn;
} // namespace quivel::controls

namespace quivel::output {

// The window's help context.
inline constexpr int HilfeLabelAuswahl = 300020002;

class TGetLabel : public TFormatWin {
  Q_OBJECT
public:
  explicit TGetLabel(QWidget *parent = nullptr);
  ~TGetLabel() override;

  // ---- controls ----
  TFormatTree *Labels = nullptr;
  platform::TLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
  platform::TLabel *lGruppe = nullptr, *lName = nullptr, *lLogbuch = nullptr, *lDatei = nullptr;
  platform::TLabel *lEtikette = nullptr, *lKarte = nullptr;
  platform::TPanel *Karteuntergrund = nullptr;
  platform::TPanel *Karte = nullptr;
  platform::TPanel *LabelUntergrund = nullptr;
  controls::TGetLabelPanel *LabelBlatt = nullptr;
  QCheckBox *checknuremail = nullptr;

  // ---- window state ----
  const std::string &Gruppe() const { return gruppe_; }
  const std::string &Name() const { return name_; }
  const std::string &Programm() const { return programm_; }
  const std::string &Datei() const { return datei_; }
  const std::string &Etikettenformat() const { return etikettenformat_; }
  const std::string &Kartenformat() const { return kartenformat_; }
  uint8_t EMailArt() const { return emailArt_; }
  bool NurEMail() const { return nurEMail_; }

  // ---- event handlers ----
  void FormCreate();
  void FormDestroy();
  void LabelsChange(QTreeWidgetItem *node);
  void LabelsDblClick();
  void btnendejq3Click();
  void btnabbruchjq3Click();
  void BitBtn1Click();
  void checknuremailClick();
  // The sheet schematic of the chosen sheet format, without start mark and thumbnails.
  QImage BlattBoxBild() const;

private:
  void NachSchriftEinpassen();
  void VorschauVerbergen();
  void ZeigeDaten();

  std::string gruppe_, name_, programm_, datei_;
  std::string etikettenformat_, kartenformat_;
  uint8_t emailArt_ = 0;
  bool nurEMail_ = false;
};

// Runs the chooser modally over the owner; true when a label was chosen (it is then AktLabel).
// Otherwise false, and the label current before is current again (cleared when it has gone).
bool ChooseLabel(QWidget *owner);

} // namespace quivel::output
