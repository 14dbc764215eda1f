#pragma once

// TAuswahlLabel ("Label"): the label list manager. The operator sees every label of QVLABELS as
// a tree of groups and labels (or as a list of thumbnails), the data of the selected label and
// a preview of its design, and creates, copies, changes, saves, deletes, edits, annotates,
// exports and imports labels and gives a label another logbook. Every change goes to the label
// file at once; the window keeps nothing pending beyond the fields being edited.
//
// The window works on the label file's record buffer AktLabel and leaves in it whatever label
// it read last; its callers put their own current label back afterwards.

#include "logbook/records.h"
#include "output/formatwin.h"

#include <QListWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace quivel::controls {
class TGetLabelPanel;
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::logbook {
class LogbuchWechsel;
}

namespace quivel::output {

// The window's help context.
inline constexpr int HilfeLabelListe = 300020005;

// The windows the list manager opens that live in other parts of the program. Tests install
// their own; the program installs the label assistant's page 3 at start.
struct AuswahlLabelHooks {
  // The mask editor on AktLabel, modally, over the owner's parent. reset(): the editor itself.
  std::function<void(QWidget *owner)> maskenEditor;
  // The label assistant's logbook page run alone (ShowLabelAssi3) with the offered logbook
  // description; its modal result (1 when a logbook was stored in AktLabel and the label
  // file). reset(): the assistant's page itself.
  std::function<int(QWidget *owner, const logbook::TLogbuchDefRec &angeboten)> showLabelAssi3;

  void reset();
};
AuswahlLabelHooks &auswahlLabelHooks();

class TAuswahlLabel : public TFormatWin {
  Q_OBJECT
public:
  explicit TAuswahlLabel(QWidget *parent = nullptr);
  ~TAuswahlLabel() override;

  // The item data role under which a thumbnail carries its label's key (group padded to 10,
  // name padded to 20).
  static constexpr int LabelKeyRole = Qt::UserRole + 1;

  // ---- controls ----
  TFormatTree *Labels = nullptr;
  QListWidget *ListViewLabel = nullptr;
  platform::TLabel *lumschaltung = nullptr; // clickable: switches tree and thumbnails
  platform::TPanel *LabelUntergrund = nullptr;
  controls::TGetLabelPanel *LabelBlatt = nullptr;
  controls::TqxEdit *eGruppe = nullptr;
  platform::TLabel *lLogbuch = nullptr, *lDatei = nullptr;
  QPushButton *btnLBZuordnung = nullptr, *btnKonvert = nullptr;
  QRadioButton *btnRadioEtikette = nullptr, *btnRadioKarte = nullptr, *btnradioemail = nullptr;
  platform::TLabel *lEtikette = nullptr, *lKarte = nullptr;
  QPushButton *btnEtikette = nullptr, *btnKarte = nullptr;
  platform::TPanel *Karteuntergrund = nullptr, *Karte = nullptr;
  platform::TPanel *panelemail = nullptr;
  QRadioButton *remailtext = nullptr, *remaileinbild = nullptr, *remailzweibilder = nullptr;
  QCheckBox *enichtanzeigen = nullptr;
  platform::TLabel *Label1 = nullptr;
  QPushButton *btnBearbeiten = nullptr, *btnLoeschen = nullptr, *btnKopieren = nullptr,
              *btnNeu = nullptr, *btnAendern = nullptr, *btnNotizen = nullptr,
              *btnExportieren = nullptr, *btnImportieren = nullptr, *btnUebernahme = nullptr;

  // The six buttons that act on the selected label.
  std::vector<QWidget *> LabelKnoepfe() const;

  // ---- window state ----
  const std::string &Gruppe() const { return gruppe_; }
  const std::string &Name() const { return name_; }
  const std::string &Etikettenformat() const { return etikettenformat_; }
  const std::string &Kartenformat() const { return kartenformat_; }
  uint8_t EMailArt() const { return emailArt_; }
  bool NeuFlag() const { return neu_; }
  bool KopierenFlag() const { return kopieren_; }
  bool AendernFlag() const { return aendern_; }
  bool Bearbeitung() const { return bearbeitung_; }
  const logbook::TLogbuchDefRec &Arbeitskopie() const { return logbuch_; }

  // ---- event handlers ----
  void FormCreate();
  void FormDestroy();
  void LabelsChange(QTreeWidgetItem *node);
  void LabelsClick();
  void LabelsEnter();
  // The tree loses the focus to neuerFokus (none when it leaves the window).
  void LabelsExit(QWidget *neuerFokus);
  void ListViewLabelSelectItem(QListWidgetItem *item);
  void ListViewLabelResize();
  void lumschaltungClick();
  void eGruppeKeyPress();
  void enichtanzeigenClick();
  void btnNeuClick();
  void btnKopierenClick();
  void btnAendernClick();
  void btnUebernahmeClick();
  void btnLoeschenClick();
  void btnBearbeitenClick();
  void btnNotizenClick();
  void btnExportierenClick();
  void btnImportierenClick();
  void btnLBZuordnungClick();
  void btnEtiketteClick();
  void btnKarteClick();
  void btnRadioEtiketteClick();
  void btnRadioKarteClick();
  // The sheet (true) or card kind: its button and schematic, the format texts cleared.
  void FormatArtWaehlen(bool etikette);
  void btnradioemailClick();
  void remailtextClick();
  void btnendejq3Click();
  void BitBtn1Click();
  // The sheet schematic of the sheet format, without start mark and thumbnails.
  QImage BlattBoxBild() const;

  // Fills the thumbnail list (only while it is shown).
  void FillLabelListe();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ReparierLeereGruppen();
  // Shows the label in AktLabel as a selected label node does.
  void ZeigeLabel();
  // No label: fields empty, the six label buttons disabled, no kind shown.
  void ZeigeKeinLabel();
  void ZeigeArt(const logbook::TLabelRec &r);
  // Fits the choose buttons, the kind radios and the label operations to the window's font.
  void KnoepfeEinpassen();
  void SchemaUndVorschau();
  void VorschauVerbergen();
  void SetLabelKnoepfe(bool on);
  bool DateiHatSaetze() const;
  void FrageUndSpeichern(bool jaVorgabe);
  uint8_t EMailArtDerRadios() const;
  void SetEMailRadios(uint8_t art);
  void SetKindRadiosEnabled(bool on);
  void SetEMailRadiosEnabled(bool on);
  void NeuAufbauen(const std::string &gruppe, const std::string &name);
  void LogbuchZeigen();
  // What every main record stored under the group and name gets from the window's fields (the
  // "nicht anzeigen" box, the formats and the e-mail kind); continuation records are left alone.
  std::function<void(logbook::TLabelRec &)> LabelFelder(const std::string &gruppe,
                                                        const std::string &name) const;
  // A label being made (new or copy) stored under the group and name typed, so that a logbook can
  // be given to it: a new one as an empty record, a copy whole as "Übernehmen" copies it (every
  // record of the design, an e-mail text of its own), its design then on the preview. The new and
  // copy flags are cleared, so that "Übernehmen" stores that label in place. False, with nothing
  // stored, where group or name is missing or the label cannot be stored (told; never over a
  // label of that name).
  bool LabelFuerLogbuchAnlegen();
  // The label's logbook before a change of logbook: what names its fields by number.
  struct AltesLogbuch {
    std::vector<std::pair<std::string, int32_t>> felder; // its captions (FeldCaptions)
    std::string programm, datei;
    std::unique_ptr<logbook::TLogbuchDefRec> beschreibung;
    // The columns the label's e-mail text and its address column name.
    std::vector<int32_t> emailSpalten;
    // Whether its e-mail text names columns.
    bool emailText = false;
  };
  // What became of the assignment after a change of logbook.
  enum class Zuordnung {
    Unnoetig,       // nothing names the old logbook's fields: the label is stored as it is
    Gespeichert,    // stored with the new logbook in one write
    Abgebrochen,    // the user ended the dialog without an assignment
    Fehlgeschlagen, // the write failed
  };
  // Runs the placeholder assignment dialog after a change of logbook: the design's placeholders,
  // the e-mail text's column placeholders and the address column follow the assignment, stored
  // with the new logbook in one write.
  Zuordnung PlatzhalterNeuZuordnen(const AltesLogbuch &alt);
  // The label back on its old logbook, as it was (told where a write failed), and shown so.
  void ZuordnungZuruecknehmen(logbook::LogbuchWechsel &wechsel, bool fehlgeschlagen);

  std::string gruppe_, name_;
  std::string etikettenformat_, kartenformat_;
  uint8_t emailArt_ = 0;
  bool neu_ = false, kopieren_ = false, aendern_ = false, bearbeitung_ = false;
  logbook::TLogbuchDefRec logbuch_{};
};

// Runs the list manager modally over the owner. The caller decides which label is current
// afterwards.
void RunAuswahlLabel(QWidget *owner);

// ---- Logbook assignment: the field conversion between the sibling program's logbooks ----

// The field number of ZENTRELLA3/ZENTRELLA4 for field n of the old ZENTRELLA logbook; n itself
// outside 1-53, where the old logbook has no field.
int32_t ZentrellaFeld(int32_t n);
// Replaces every condition's field index (field number - 1) by the converted one; the other
// bytes stay. An index whose field lies outside 1-53 (255: none) stays.
void KonvertiereBedingungen(std::vector<logbook::TBedingungRec> &liste);
// Converts every element on the container: the print conditions of shapes and pictures, the
// text elements' further condition lists, and the field of every placeholder (own-station ones
// included).
void KonvertiereZentrella(QWidget *container);

// The captions of fields 1-52 of AktLabel's logbook as the label windows show them, empty ones
// left out, each with its field number.
std::vector<std::pair<std::string, int32_t>> FeldCaptions();
// The "bisher" entries for the placeholders on the container: caption without blanks, "[",
// field number, "]" for every field of the list that a placeholder (not an own-station one)
// shows, or that `weitere` names (the e-mail text's columns), in the list's order.
std::vector<std::string>
AlteFeldEintraege(QWidget *container, const std::vector<std::pair<std::string, int32_t>> &felder,
                  const std::vector<int32_t> &weitere = {});

} // namespace quivel::output
