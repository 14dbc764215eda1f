#pragma once

// The label assistant: a new label in four modal pages, each a window of its own stacked over
// the one before. Page 1 adds the label's record (group and name), page 2 completes it (sheet,
// card or e-mail), page 3 gives it a logbook, page 4 offers the mask editor. Every page writes
// its result at once; cancelling on any page removes what the run added.
//
// Between the pages: 1 finished, 2 cancelled, 7 back. A page runs the next from its "Weiter"
// and closes with the next page's result when that is 1 or 2; on 7 it stays open.
//
// Page 3 also runs alone (ShowLabelAssi3) wherever a label's logbook is assigned again.

#include "logbook/records.h"
#include "output/formatwin.h"
#include "platform/gui/modalresult.h"

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quivel::controls {
class TGetLabelPanel;
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::output {

// What page 1 is started for.
enum LabelAssiModus : uint8_t {
  assiVoll = 0,           // the whole assistant
  assiNeuAusEditor = 1,   // a new label from the mask editor: pages 1 and 2
  assiSpeichernUnter = 2, // the editor's design under a new group and name: page 1 only
};

// "Zurück": back to the page before.
inline constexpr int mrZurueck = 7;

// What the four pages share: placement over the main window (always below its title label),
// the window colour, no caption, and the button pairs of the older and the newer look, each
// pair on one handler.
class TLabelAssiSeite : public TFormatWin {
  Q_OBJECT
public:
  // Besides the base's end and cancel pairs on panelbuttonsjq4: back and next.
  QPushButton *btnzurueckjq3 = nullptr, *btnweiterjq3 = nullptr;
  controls::TqxBitBtn *btnzurueckjq4 = nullptr, *btnweiterjq4 = nullptr;

  ButtonTwin Zurueck() const;
  ButtonTwin Weiter() const;
  ButtonTwin Ende() const;
  ButtonTwin Abbruch() const;

  virtual void btnzurueckjq3Click() { done(mrZurueck); }
  virtual void btnweiterjq3Click() {}
  virtual void btnendejq3Click() { done(platform::mrOk); }
  virtual void btnabbruchjq3Click() { done(platform::mrCancel); }

protected:
  TLabelAssiSeite(QWidget *parent, int clientWidth, int clientHeight);
  // Placement, colour and the newer look's buttons (every page's creation).
  void SeiteEinrichten();
  // Runs the next page modally; true when this page closed with its result (1 or 2).
  bool FolgeSeite(int result);

  int clientWidth_, clientHeight_;
};

// Page 1: group and unique name.
class TLabelAssi1 : public TLabelAssiSeite {
  Q_OBJECT
public:
  explicit TLabelAssi1(QWidget *parent = nullptr, uint8_t modus = assiVoll);
  ~TLabelAssi1() override;

  TFormatTree *Labels = nullptr;
  controls::TqxEdit *eGruppe = nullptr;
  platform::TLabel *Label1 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;

  uint8_t Modus() const { return modus_; }
  // The label this run has added (empty until then).
  const std::string &RunGruppe() const { return gruppe_; }
  const std::string &RunName() const { return name_; }
  const logbook::TLogbuchDefRec &VorherigesLogbuch() const { return logbuch_; }
  // Page 2 made an e-mail text record for this run's label (a cancel takes it away again).
  void TextAngelegt(int32_t nummer) { texte_.push_back(nummer); }

  void FormCreate();
  void FormDestroy();
  void btnNeuClick();
  void LabelsChange(QTreeWidgetItem *node);
  void eGruppeKeyPress();
  void btnweiterjq3Click() override;
  void btnabbruchjq3Click() override;
  // The close: a run that ends cancelled takes its label away.
  void FormClose(int result);

  void done(int result) override;

private:
  // Deletes every record of this run's label (the main record and what the editor wrote after
  // it) and the e-mail texts the run made, and clears the buffer.
  void LabelDesLaufsLoeschen();

  uint8_t modus_;
  std::string gruppe_, name_;
  std::vector<int32_t> texte_;
  logbook::TLogbuchDefRec logbuch_{};
};

// Page 2: output kind and sheet or card format.
class TLabelAssi2 : public TLabelAssiSeite {
  Q_OBJECT
public:
  TLabelAssi2(QWidget *parent, TLabelAssi1 &seite1, bool ausEditor);

  QRadioButton *btnRadioEtikette = nullptr, *btnRadioKarte = nullptr, *btnRadioEMail = nullptr;
  QPushButton *btnZuordnen = nullptr;
  platform::TLabel *lEtikette = nullptr, *lKarte = nullptr;
  platform::TPanel *Karteuntergrund = nullptr, *Karte = nullptr;
  platform::TPanel *panelemail = nullptr;
  QRadioButton *remailtext = nullptr, *remaileinbild = nullptr, *remailzweibilder = nullptr;
  platform::TLabel *lwahletikkarte = nullptr, *lwahlemail = nullptr;

  bool AusEditor() const { return ausEditor_; }

  void FormCreate();
  void btnRadioEtiketteClick();
  void btnRadioKarteClick();
  void btnRadioEMailClick();
  void btnZuordnenClick();
  QImage BlattBoxBild() const;
  void btnweiterjq3Click() override;
  void btnendejq3Click() override {}

private:
  void FormatTeileZeigen(bool etikette);

  TLabelAssi1 &seite1_;
  bool ausEditor_;
  std::string etikettenformat_; // the chosen sheet key, whose name lEtikette shows
};

// Page 3: the label's logbook.
class TLabelAssi3 : public TLabelAssiSeite {
  Q_OBJECT
public:
  TLabelAssi3(QWidget *parent, bool imAblauf, const logbook::TLogbuchDefRec &def);
  ~TLabelAssi3() override;

  platform::TLabel *lAktiv1 = nullptr, *lAktiv2 = nullptr, *lAktiv3 = nullptr;
  QPushButton *btnAktiv = nullptr;
  QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
              *btnQVDats = nullptr, *btnjq4 = nullptr;
  platform::TLabel *ljq4 = nullptr;
  QLabel *LAssi3FortschrittLabel = nullptr;
  QProgressBar *Lassi3Fortschritt = nullptr;

  bool Standalone() const { return standalone_; }

  void FormCreate();
  void SpeedButton1Click() { LogbuchLesen(11); }
  void SpeedButton2Click() { LogbuchLesen(12); }
  void SpeedButton3Click() { LogbuchLesen(13); }
  void btnQVDatsClick() { LogbuchLesen(15); }
  void btnAktivClick();
  void btnjq4Click();
  void btnweiterjq3Click() override;

private:
  void LogbuchLesen(int mode);

  logbook::TLogbuchDefRec logbuch_{};
  bool standalone_;
};

// Page 4: the label is made; design it now.
class TLabelAssi4 : public TLabelAssiSeite {
  Q_OBJECT
public:
  explicit TLabelAssi4(QWidget *parent = nullptr);

  platform::TPanel *Panel1 = nullptr;
  QPushButton *SpeedButton1 = nullptr;
  platform::TLabel *Label1 = nullptr, *Label5 = nullptr;

  void FormCreate();
  void SpeedButton1Click();
};

// Runs page 1 in the mode over the owner (the main window, or none); its modal result: 1 when a
// new label was made (it is then AktLabel), 0 when a window could not be made.
int RunLabelAssistent(QWidget *owner, uint8_t modus);

// Runs page 3 over the owner (none: the application): in the sequence or alone, offering the
// description as the active logbook (only read). Its modal result; 0 after a failure.
int ShowLabelAssi3(QWidget *owner, bool imAblauf, const logbook::TLogbuchDefRec &def);

} // namespace quivel::output
