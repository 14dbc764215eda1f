#pragma once

// The template chooser TGetVorlage ("Auswahl Vorlage"): a tree of the template file's groups and
// templates beside a scaled preview of the selected template and its note. Its OK button makes
// the chosen template ready for insertion (re-mapped placeholders, stretched to the label's
// paper when the user agrees in TFrageVorlage, written as a temporary copy into the template
// file). Opened from the main menu "Vorlagen" it runs in list mode ("Vorlagenliste"): it
// previews and deletes templates and inserts nothing.

#include "platform/gui/vclwidgets.h"

#include <string>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace quivel::controls {
class TGetLabelPanel;
class TqxBitBtn;
} // namespace quivel::controls

namespace quivel::editor {

// The chooser's help context.
inline constexpr int HilfeVorlagenauswahl = 300020002;

class TGetVorlage : public platform::Form {
  Q_OBJECT
public:
  // FormCreate runs in the constructor; when the data files cannot be opened the window asks
  // to be closed (SchliessenAngefordert) and is not shown.
  explicit TGetVorlage(QWidget *owner = nullptr);
  // FormDestroy: ends the window's use of the data files.
  ~TGetVorlage() override;

  // ---- Own fields -------------------------------------------------------------------------------
  bool Listenmodus = false;
  std::string AktGruppe; // String[10]
  std::string AktName;   // String[20]; empty while a group node is selected
  double VorlageHoehe = 0;
  double VorlageBreite = 0;
  bool Geladen = false;
  bool Vergroessert = false;

  // ---- Controls ---------------------------------------------------------------------------------
  QTabWidget *PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr; // "Vorlagen"
  QTreeWidget *Labels = nullptr;
  platform::TPanel *LabelUntergrund = nullptr;
  controls::TGetLabelPanel *LabelBlatt = nullptr;
  QPlainTextEdit *Memo = nullptr;
  platform::TLabel *lGruppe = nullptr, *lName = nullptr;
  QPushButton *btnLoeschen = nullptr, *btnV = nullptr, *btnBsp = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr, *btnabbruchjq4 = nullptr, *btnhilfejq4 = nullptr;
  QPushButton *btnendejq3 = nullptr, *btnabbruchjq3 = nullptr, *btnhilfejq3 = nullptr;
  platform::TLabel *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr,
                   *Label7 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr,
                   *Label12 = nullptr;

  // Switches list mode on or off: "Löschen" shown, "&Übernehmen" and the instructions hidden,
  // caption "Vorlagenliste".
  void SetListenmodus(bool on);
  bool SchliessenAngefordert() const { return schliessen_; }

  // ---- Handlers ---------------------------------------------------------------------------------
  void FormCreate();
  void FillVorlagenBaum();
  void SelectVorlage(const std::string &gruppe, const std::string &name);
  void LabelsChange(QTreeWidgetItem *node);
  void ShowVorlagePreview();
  void LabelsDblClick();
  void btnVClick();
  void btnBspClick();
  void btnendejq3Click();
  void btnabbruchjq3Click();
  void btnhilfejq3Click();
  void btnLoeschenClick();

private:
  void setFuenfKnoepfe(bool on);
  void vorschauLeeren();
  bool dateienOffen_ = false;
  bool schliessen_ = false;
};

// The tree text of a template: name padded to 21, then width and height ("#####.#") each
// padded to 15, a blank between.
std::string VorlagenKnotenText(const std::string &name, double breite, double hoehe);

// TFrageVorlage ("Größe anpassen?"): whether the template is stretched to the label's paper.
class TFrageVorlage : public platform::Form {
  Q_OBJECT
public:
  explicit TFrageVorlage(QWidget *owner = nullptr);
  controls::TqxBitBtn *btnJa = nullptr;   // "&Ja, anpassen", modal result 1
  controls::TqxBitBtn *btnNein = nullptr; // "&Nein, nicht anpassen", modal result 2
  QPushButton *btnJajq3 = nullptr, *btnNeinjq3 = nullptr;
  void FormCreate();
};

// Shows TFrageVorlage modally; true for "&Ja, anpassen".
bool FrageVorlage();

// Runs the chooser modally (list mode from the main menu); true when the user confirmed a
// template, never in list mode. The template file's buffer then holds the temporary copy;
// otherwise it is cleared.
bool ShowVorlagen(QWidget *owner, bool listenmodus);

} // namespace quivel::editor
