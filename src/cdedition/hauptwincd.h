#pragma once

// THauptWinCD, the main window of the CD-label edition quivelcd: the main window of quivel
// with the same controls and handlers, of which it shows only the CD label panel
// `panellabelliste` as the whole window. The panel holds a tree of the user's labels, a
// preview of the selected label with the outline of the disc, the chosen label-sheet format
// with its schematic, the label's name, the label commands and the print fields.
//
// FormCreate (run by the constructor) starts the program as quivel does, without start
// window, menu, QSL-manager or prefix lists; it repairs labels without group so that the tree
// shows every label, fills the tree and shows the current label. FormCloseQuery closes the
// files without automatic backup.
//
// The panel works on the label file's record buffer AktLabel and on the working fields below.

#include "logbook/records.h"
#include "platform/optionalhook.h"
#include "shell/hauptwin.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace quivel::controls {
class TVokBtn;
}

namespace quivel::platform {
class TShape;
}

namespace quivel::cdedition {

// What the CD edition's panel takes from the CD drawing, the sheet-format window, the print run
// and the mask editor. RunHauptprogramm installs the program's services; tests install their
// own. Each optional entry says what its empty value does.
struct CDPanelHooks {
  // The CD preview of a label's paper in the panel (the panel's Tag := the CD kind, outline
  // shapes and the Tag 2 hole added). Empty: the full program's preview
  // (output::BuildLabelVorschau), the panel's Tag the sheet's paper format.
  platform::OptionalHook<void(const std::string &etikettenformat, const std::string &kartenformat,
                              uint8_t emailArt, QWidget *panel, QWidget *container)>
      BuildLabelVorschauCD;
  // Chooses a sheet format with the CD kinds, the given key preselected; true when chosen.
  std::function<bool(std::string &sheet, int maxLength)> ChooseEtikettenformatCD;
  // Selects the label's node and applies its printer and orientation. Empty: the full program's
  // output::SelectLabelNode, then the found label's printer.
  platform::OptionalHook<void(const std::string &gruppe, const std::string &name,
                              QTreeWidget *tree)>
      SelectLabelNodeCD;
  // The CD print run (copies of the current label), direct or into the preview.
  std::function<void(const shell::DruckLaufEinstellungen &run)> RunDruckCD;
  // The sheet schematic in a box of the given size. Empty: output::PaintEtikettenblattBox.
  platform::OptionalHook<QImage(const std::string &etikettenformat, QSize box,
                                platform::TColor backdrop)>
      PaintEtikettenblattBox;
  // Rewrites the label record in the file's buffer (the repair of labels without group);
  // false when it failed. Empty: PutRecord.
  platform::OptionalHook<bool()> rewriteLabel;
  void reset() { *this = CDPanelHooks(); }
};
CDPanelHooks &cdPanelHooks();

// The group of new labels and the prompt in the empty name field, which counts as no name.
inline constexpr const char *CDStandardGruppe = "CD-Label";
inline constexpr const char *CDNamenHinweis = "hier Name f\xFCr das Label eingeben ...";
// The help topic of the panel's "Hilfe".
inline constexpr int32_t CDHilfeThema = 100020007;
// The CD window's own page, which F1 opens (quivel's main-window page describes another window).
inline constexpr int32_t CDHilfeFenster = 100100001;
// Copies at which the print asks first (the printer's own copies are cheaper then).
inline constexpr int32_t CDKopienFrage = 31;

// Our own settings under the program's registry key: the web shop's address, the maker's
// contact lines of the footer ("|" separates lines) and the web link's text, which is the
// address it opens. Empty by default: the footer and the buttons then say that none is set.
inline constexpr const char *CDWebshopValue = "CDWebshopAdresse";
inline constexpr const char *CDKontaktValue = "CDKontaktZeilen";
inline constexpr const char *CDWeblinkValue = "CDWeblinkText";

// The repair of labels without group in QVLABELS (open): every record without group gets the
// group "Leer" (and the name "Leer" when it has none); a record that cannot be stored so is
// tried under the names "Leer2" .. "Leer11". False, after a message, when a record could not be
// stored under any of them: the repair stops there, so that it never runs without end.
bool ReparierGruppenloseLabels();

class THauptWinCD : public shell::THauptWin {
  Q_OBJECT
public:
  explicit THauptWinCD(QWidget *parent = nullptr);
  ~THauptWinCD() override;

  // ---- Working state of the CD panel ----
  bool CDKopieren = false;       // the next "Neu" keeps the current label's data
  bool CDNeu = false;            // a new label is being entered
  bool CDAendern = false;        // the current label is being changed
  bool CDBaumBereit = false;     // the tree is filled: its change events count
  bool CDBearbeitung = false;    // an input is pending
  std::string CDEtikettenformat; // at most 30 characters
  std::string CDKartenformat;    // at most 30 characters
  std::string CDGruppe;          // at most 10 characters
  std::string CDName;            // at most 20 characters
  logbook::TLogbuchDefRec CDLogbuch{};

  // ---- Controls of the CD panel (inside panellabelliste) ----
  QTreeWidget *Labels2 = nullptr;
  platform::TPanel *Labeluntergrund2 = nullptr;
  controls::TGetLabelPanel *LabelBlatt2 = nullptr;
  controls::TqxEdit *eGruppe2 = nullptr; // hidden
  controls::TqxEdit *eName2 = nullptr;
  platform::TLabel *lName2 = nullptr;
  platform::TLabel *lEtikette = nullptr;
  platform::TPanel *BlattUntergrund2 = nullptr;
  platform::TPanel *Blatt2 = nullptr;
  QLabel *Blattbox2 = nullptr;
  controls::TqxBitBtn *btnEtikette = nullptr;
  controls::TqxBitBtn *btnNeu = nullptr;
  controls::TqxBitBtn *btnAendern = nullptr;
  controls::TqxBitBtn *btnBearbeiten = nullptr;
  controls::TqxBitBtn *btnLoeschen = nullptr;
  controls::TqxBitBtn *btnKopieren = nullptr;
  controls::TqxBitBtn *btnUebernahme = nullptr;
  controls::TqxBitBtn *btnAbbruch = nullptr;
  controls::TqxEdit *eanzahl2 = nullptr;
  controls::TqxBitBtn *btndruckcd = nullptr;
  controls::TqxBitBtn *qxBitBtn2 = nullptr; // "Optionen"
  controls::TqxBitBtn *qxBitBtn4 = nullptr; // "Hilfe"
  controls::TqxBitBtn *qxBitBtn1 = nullptr; // "Beenden"
  platform::TPanel *panelfuss = nullptr;
  platform::TLabel *lKontakt = nullptr;
  platform::TLabel *lWeblink = nullptr;
  controls::TVokBtn *btnwebshop = nullptr;
  // The program's caption of the window.
  static QString FensterTitelCD() { return QStringLiteral("Quivel CD"); }

  // ---- Start and end ----
  // The CD edition's start-up (run by the constructor; hides quivel's FormCreate).
  void FormCreate();
  bool FormCloseQuery() override;

  // ---- Handlers that differ from quivel's ----
  void FormResize() override {}
  void FillLabelListe(bool) override {}
  void ListViewLabelSelectItem(QListWidgetItem *) override {}
  void ListViewLabelClick() override {}
  void eSortierungChange() override {}
  void FillQSOListe() override;
  void panelUebersichtResize() override {}
  void MenueLabelLabelAuswahlClick() override;
  void MenueLabelLabelBearbeitenClick() override;
  void MenueLabelLabelListeClick() override;
  void MenueDatenauswahlClick() override;
  void MenueLabelLabelNeuClick() override {}
  void MenueLabelDatenVorlagenClick() override {}
  void MenueLabelDatenEtikettenClick() override {}
  void MenueLabelDatenKartenClick() override {}
  void MenueLabelDatenEigeneClick() override {}
  void MenueLabelDatenQSLMClick() override {}
  void MenueLabelDatenQSLMQQClick() override {}
  void MenueLabelDatenGedrucktClick() override {}
  void MenueLabelExtrasServerClick() override {}
  void MenueLabelExtrasEinstellungenClick() override {}
  void MenueLabelExtrasDatensicherungClick() override {}
  void MenueLabelExtrasUpdateverwaltungClick() override {}
  void MenueLabelExtrasImportClick() override {}
  void MenueHilfeInfoClick() override {}
  void IconTimerTimer() override {}
  void DatListDblClick() {}
  void BrowQSLMBuildRow(controls::RowRec &) override {}
  void BrowQSLMSetHeaderFooter() override {}
  void BrowQSLMInitSortList() override {}
  void BrowQSLMQQBuildRow(controls::RowRec &) override {}
  void BrowQSLMQQSetHeaderFooter() override {}
  void BrowQSLMQQInitSortList() override {}
  void btnQSLMneujq3Click() override {}
  void btnQSLMQQneujq3Click() override {}
  void btnQSLMendejq3Click() override {}
  void btnQSLMQQendejq3Click() override {}
  void browGedrucktBuildRow(controls::RowRec &) override {}
  void browGedrucktSetHeaderFooter() override {}
  void browGedrucktInitSortList() override {}
  void btnGedrucktNeuJq3Click() override {}
  void btnGedrucktAaendernjq3Click() override {}
  void btnGedrucktLoeschenjq3Click() override {}
  bool browGedrucktBefore_Loesch() override { return false; }
  void browQVDatsBuildRow(controls::RowRec &) override {}
  void browQVDatsSetHeaderFooter() override {}
  void browQVDatsInitSortList() override {}
  int browQVDatsSortList2Key(int) override { return 0; }
  int browQVDatsBrowColWidths(int) override { return 1; }
  void btnQVDatsNeujq3Click() override {}
  void btnQVDatsAendernjq3Click() override {}
  void browQVDatsBrowDoppelKlick() override {}
  void browQVDatsBrowEnter() override {}
  void btnQVDatsLoeschenjq3Click() override {}
  bool browQVDatsBefore_Loesch() override { return false; }
  // The print button of the panel (sender btndruckcd: direct).
  void btnDruckVClick(QObject *sender) override;

  // ---- The CD panel's handlers ----
  void Labels2Change();
  void Labels2Click();
  void Labels2Enter();
  void Labels2Exit() {}
  // Runs before the typed key reaches the name field.
  void eName2KeyPress();
  void btnEtiketteClick();
  void Blattbox2Click();
  void Blattbox2Paint();
  void btnNeuClick();
  void btnKopierenClick();
  void btnAendernClick();
  void btnUebernahmeClick();
  void btnAbbruchClick();
  void btnLoeschenClick();
  void btnBearbeitenClick();
  void SpeedButton4Click();
  void btnwebshopClick();
  // The footer's web link: opens the address it shows.
  void lWeblinkClick();
  // Loads the current label's design into LabelBlatt2 and draws the disc outlines over it.
  void AddCDOutlines();
  // True when the print is to be cancelled: 31 prints or more and the user says so.
  bool ConfirmKopienAnzahl();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // The panel fills the window: the label tree takes the room the window has more than the
  // panel's own size, the columns right of it and the rows below it move with its edges.
  void resizeEvent(QResizeEvent *event) override;

private:
  void buildCDPanel();
  void layoutCDPanel();
  // The panel's children at the panel's own size, as built.
  std::vector<std::pair<QWidget *, QRect>> cdGrundriss_;
  // The panel's own height: its footer grows with the contact lines set.
  int cdPanelHoehe_ = 0;
  // The refresh of the preview used by several handlers.
  void refreshVorschau();
  void buildVorschauCD();
  // Refills the tree and selects the label (group, name).
  void fillAndSelect(const std::string &gruppe, const std::string &name);
  void setLabelButtons(bool enabled);
  // "Änderungen speichern?" while the store button is enabled; stores on yes.
  void offerStore();
  void selectNode(const std::string &gruppe, const std::string &name);
  int32_t anzahl2() const;
};

} // namespace quivel::cdedition
