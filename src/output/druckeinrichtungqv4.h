#pragma once

// TDruckeinrichtungqv4 ("Label-Druckoptionen"), the print and e-mail options of the current
// label (AktLabel): which QSOs of the next run, confirmations, copies, printer and orientation,
// custom paper, card alignment, the 90-degree turn, the calibration offsets with their test
// prints, the label's notes, and for e-mail labels the subject, the address source, the picture
// options and the e-mail text with its placeholder menu. OK writes the label record, the notes
// record in QVLABELN and the mask editor's sheet colour in the settings record.

#include "controls/seitenmenueform.h"
#include "logbook/records.h"
#include "output/druckerwahl.h"
#include "platform/gui/colors.h"
#include "platform/gui/printer.h"
#include "platform/gui/vclwidgets.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace quivel::controls {
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::output {

inline constexpr int HilfeDruckeinrichtungqv4 = 300050002;

// "Standard" of the mask editor's sheet colour.
inline constexpr platform::TColor MeHGStandardFarbe = 0x02D0F0FF;

// Tags of the two table markers of the placeholder menu.
inline constexpr int TagTabelleStart = 53;
inline constexpr int TagTabelleEnde = 54;
// Items per column of the placeholder menu.
inline constexpr int PlatzhalterProSpalte = 10;

struct Druckeinrichtungqv4Hooks {
  // The e-mail QSL's default texts for the label's e-mail kind ("Standard-Text einfach" and
  // "Standard-Text Tabelle"), Windows-1252 with CR LF.
  std::function<std::string(int emailArt)> standardText;
  std::function<std::string(int emailArt)> tabellenText;
  // "Adressdatei editieren": creates the address file when missing and opens it through the
  // desktop.
  std::function<void()> adressDateiEditieren;
  // The open mask editor's sheet takes the colour (not called for colour 0); nothing while no
  // mask editor is open, and by default.
  std::function<void(platform::TColor colour)> maskeneditorFarbe;
  void reset();
};
Druckeinrichtungqv4Hooks &druckeinrichtungqv4Hooks();

// The columns the e-mail address may come from and the placeholder menu offers, in the order
// comboEMail lists them: 1..52, for the logbook kind 9 only 29, 38 and 51..56; each only when it
// has a caption. The numbers are the logbook's columns, as the label's placeholders and its
// address field number them (for kind 9 its fields).
struct EMailFeldEintrag {
  int feld;
  std::string name; // without padding, as comboEMail, the placeholder menu and placeholders show it
  // A column of a logbook whose columns are not its fields: its placeholder is written in the
  // column form, which reads and renumbers it as that column.
  bool spalte = false;
};
std::vector<EMailFeldEintrag> EMailFelder();

// What a placeholder menu item inserts.
enum class PlatzhalterArt { Feld, Spalte, Marke };
// The memo text with the placeholder of a field inserted at the cursor (a character index):
// before + " <\"caption(n)\"> " + after, for a column " <\"caption(Sp n)\"> " (the caption as
// a placeholder can carry it); a marker (tags 53 and 54) inserts "<TABELLE_START>" or
// "<TABELLE_ENDE>" and a line break instead. cursor receives the position after the insertion.
QString PlatzhalterEinfuegen(const QString &text, int &cursor, int tag, const QString &caption,
                             PlatzhalterArt art);

class TDruckeinrichtungqv4 : public controls::TSeitenMenueForm {
  Q_OBJECT
public:
  explicit TDruckeinrichtungqv4(QWidget *parent = nullptr);
  // Unless closed with OK: the printer set-up made here is undone.
  ~TDruckeinrichtungqv4() override;

  // ---- side menu and pages ----
  platform::TPanel *panelmenue = nullptr;
  platform::TLabel *lEinstellungen = nullptr;
  platform::TPanel *panelmenueallgemein = nullptr;
  platform::TPanel *panelmenuenotizen = nullptr;
  platform::TPanel *panelmenuekalibrierung = nullptr;
  QTabWidget *pages = nullptr;
  QWidget *taballgemein = nullptr, *tabnotizen = nullptr, *tabkalibrierung = nullptr;
  QWidget *tabtest = nullptr, *tabausrichtung = nullptr;

  // ---- allgemein ----
  controls::TqxEdit *eVon = nullptr, *eBis = nullptr;
  QCheckBox *eAlle = nullptr, *eEinzel = nullptr, *eeinzel1 = nullptr, *ceinedruckdatei = nullptr;
  platform::TPanel *paneldrucker = nullptr;
  platform::TLabel *lDrucker = nullptr, *lOrient = nullptr;
  controls::TqxEdit *eKopien = nullptr;
  QGroupBox *gruppeausrichtung = nullptr;
  QRadioButton *eAusrLinks = nullptr, *eAusrHZentriert = nullptr, *eAusrRechts = nullptr;
  QRadioButton *eAusrOben = nullptr, *eAusrVZentriert = nullptr, *eAusrUnten = nullptr;
  controls::TqxBitBtn *BitBtn1 = nullptr; // "Druckereinstellungen"
  QCheckBox *e90grad = nullptr, *ebenutzerformat = nullptr;
  controls::TqxEdit *evbreite = nullptr, *evhoehe = nullptr;
  controls::TqxBitBtn *qxBitBtn2 = nullptr; // "Testen"
  QCheckBox *eqv3kompatibel = nullptr;

  platform::TPanel *panelemail = nullptr;
  QLineEdit *eemailbetreff = nullptr;
  QCheckBox *cemailtextdatei = nullptr;
  controls::TqxBitBtn *btnemailtextdatei = nullptr;
  platform::TLabel *ldatenfeld = nullptr;
  QComboBox *comboEMail = nullptr;
  QCheckBox *cemailabfrage = nullptr, *cemaildialog = nullptr, *cemailspeichern = nullptr;
  QGroupBox *remailbildgroesse = nullptr, *remailbildtyp = nullptr, *remailbildqualitaet = nullptr;

  // ---- Notizen & Farbe / EMail-Text ----
  platform::TLabel *lnotizen = nullptr;
  QPlainTextEdit *Memo = nullptr;
  controls::TqxBitBtn *btnmeHGFarbe = nullptr;
  platform::TPanel *PmeHGFarbe = nullptr;
  platform::TLabel *mehgStandard = nullptr;
  controls::TqxBitBtn *btnemailplatzhalter = nullptr, *btnemailloeschen = nullptr;
  controls::TqxBitBtn *btnemaileinfach = nullptr, *btnemailTabelle = nullptr;
  QMenu *menueemailplatzhalter = nullptr;
  // The placeholder menu's items in their order (data: the tag); item i sits in column i / 10.
  std::vector<QAction *> platzhalterItems;

  // ---- Kalibrierung ----
  controls::TqxEdit *eVersatzh = nullptr, *eVersatzv = nullptr;

  // ---- test and alignment choice ----
  controls::TqxBitBtn *qxBitBtn3 = nullptr; // "Kartenformat wählen" (BitBtn1Click)
  controls::TqxBitBtn *qxBitBtn4 = nullptr; // "1.Testdruck"
  controls::TqxBitBtn *qxBitBtn5 = nullptr; // "Orientierung|umdrehen"
  controls::TqxBitBtn *qxBitBtn6 = nullptr; // "2.Testdruck"
  controls::TqxBitBtn *qxBitBtn7 = nullptr; // "Ausrichtung|feststellen"
  QCheckBox *cschwarzweiss = nullptr;
  // The numbers 1..9 and their alignment texts; the number 5 has no click of its own.
  platform::TLabel *lNummer[9] = {};
  platform::TLabel *lAusrichtung[9] = {};

  // ---- handlers ----
  void FormCreate();
  void eAlleClick();
  void e90gradClick();
  void evbreiteChange();
  void cemailtextdateiClick();
  void btnemailtextdateiClick();
  void btnemaileinfachClick();
  void btnemailTabelleClick();
  void btnemailloeschenClick();
  void btnemailplatzhalterClick();
  void InsertPlatzhalter(QAction *item);
  void btnmeHGFarbeClick();
  void mehgStandardClick();
  void btnendejq3Click() override;

  // Printer selection and calibration.
  void BitBtn1Click();
  void qxBitBtn2Click();
  void qxBitBtn4Click();
  void qxBitBtn5Click();
  void qxBitBtn6Click();
  void qxBitBtn7Click();
  // A click on the alignment tab's number or text of alignment k (1 to 9; the number 5 is no
  // link, its text is): that alignment is checked and the tab "allgemein" shows again.
  void AusrichtungKlick(int k);

protected:
  // Up and Down stay in the memo while it has the focus.
  bool SeitenTasten() const override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The pages' controls, one builder a page; each control is connected where it is made.
  void buildSeiteAllgemein();
  void buildSeiteNotizen();
  void buildSeiteKalibrierung();
  void buildSeiteTest();
  void buildSeiteAusrichtung();
  // A larger desktop font: the pages and the window grow as far as their contents need.
  void NachInhaltAusdehnen();

  bool email() const;
  void zeigeOrientierung(platform::TPrinterOrientation o);
  // Checks the radio buttons of an alignment (0 left/top, 1 centre, 2 right/bottom).
  void ausrichtungSetzen(int horizontal, int vertikal);
  void fillEMail();

  // The device values the printer set-up read, written into the label by OK only.
  struct Geraet {
    uint8_t querformat = 0;
    int16_t qualitaet = 0, yAufloesung = 0, papier = 0, schacht = 0;
    std::string name;
  };
  std::optional<Geraet> geraet_;
  // The printer set-up as it was before the first printer set-up of this dialog.
  std::optional<DruckerStand> vorher_;

  std::vector<int> comboFelder_; // the field number of each comboEMail entry
  QButtonGroup *horizontal_ = nullptr, *vertikal_ = nullptr;
  QButtonGroup *bildgroesse_ = nullptr, *bildtyp_ = nullptr, *bildqualitaet_ = nullptr;
};

// Creates the print options dialog on the current label, shows it modally and frees it. The
// modal result: 1 after OK, 2 otherwise.
int ShowDruckeinrichtung(QWidget *owner = nullptr);

// SelectLabelDrucker with the label's printer and paper fields, and the printer's orientation
// from the label's.
void SelectLabelDruckerFuer(const logbook::TLabelRec &label);

} // namespace quivel::output
