#pragma once

// The import assistant's last step: the name and the date or time format of every column of the
// text file, and which column holds which QSO field. It exists as twins with the same controls
// and behaviour: TImportAssi3a after the separator step TImportAssi2a, TImportAssi3b after the
// column-break step TImportAssi2b. They differ in how the preview is drawn and how names are taken
// from the file's first line (split at the separator, or cut at the column breaks).
//
// The calling step prepares the window (Vorbereiten), shows it and, after "Ende", takes back its
// column table and field map (Zuruecknehmen). The field map lives only in the 24 field lists: the
// selected entry of a list is the column number - 1.

#include "import/importassibase.h"

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace quivel::controls {
class TqxEdit;
}

namespace quivel::import {

// One field list of the group "Welches Feld enthält... ?", in the order of the field map.
struct FeldListeInfo {
  const char *controlName; // "eRufzeichen"
  const char *caption;     // "Call" (UTF-8)
  const char *autoName;    // column name that assigns the column at once; nullptr for none
};
inline constexpr int kFeldListen = 24;
const std::array<FeldListeInfo, kFeldListen> &FeldListenInfo();

// The 23 entries of eFormat ("Standard", the date formats 1 to 18, the time formats 19 to 21,
// and 22 the date with its time of day in one column).
const std::array<const char *, 23> &FormatEintraege();
// The names to pick in eNameList, sorted, after "<anderer Name>".
const std::array<const char *, 34> &NamenListe();
inline constexpr const char *kAndererName = "<anderer Name>";

// k formatted with the picture "##": " 1" to "52".
std::string Nummer2(int k);
// The default name of column k: "Feld01" to "Feld52".
std::string FeldName(int k);
// The values of the first line of a delimited file as the field step counts and names its
// columns: cut as the reader cuts them (quoted values whole, runs of the separator merged when
// asked).
std::vector<std::string> FelderDerZeile(const std::string &line, char separator, bool merge,
                                        char qualifier);

class TImportAssi3 : public TImportAssiSchritt {
  Q_OBJECT
public:
  static constexpr int kHeight = 473;
  // How much wider than the other steps this one is.
  static constexpr int kMehrBreite = 120;

  QListWidget *eNummer = nullptr;
  QComboBox *eFormat = nullptr;
  controls::TqxEdit *eName = nullptr;
  QComboBox *eNameList = nullptr;
  QCheckBox *eErste = nullptr;
  QCheckBox *LogCheck = nullptr;
  QGroupBox *ZuordGroup = nullptr;
  QPushButton *Button1 = nullptr;
  // The 24 field lists in the order of the field map (FeldListenInfo).
  std::array<QComboBox *, kFeldListen> FeldListen{};
  QComboBox *eRufzeichen = nullptr, *eMode = nullptr, *eDatum = nullptr, *eUTC = nullptr,
            *eFrequenz = nullptr, *eBand = nullptr, *eQSLr = nullptr, *eDXCC = nullptr,
            *eDOK = nullptr, *eIOTA = nullptr, *eLocator = nullptr, *eCQ = nullptr,
            *eKontinent = nullptr, *eState = nullptr, *eCounty = nullptr, *eWAE = nullptr,
            *eqsls = nullptr, *eITU = nullptr, *eQName = nullptr, *eQTH = nullptr, *eRSTs = nullptr,
            *eRSTr = nullptr, *esat = nullptr, *eqslvia = nullptr;

  // The working copy of the calling step's column table.
  SpaltenTabelle Spalten{};

  // Fills the window for n columns (at most 52): the column numbers in eNummer and the field
  // lists, the default names "FeldNN" into the calling step's table, then that table into the
  // window and the field map of the calling step into the lists (entry v selects list entry v - 1,
  // 0 none).
  void Vorbereiten(int n, SpaltenTabelle &spalten2, const FeldSpaltenKarte &karte2);
  // Takes the result back into the calling step: the column table, and either the no-logbook flag
  // (when LogCheck is ticked; the map stays) or the 24 map entries from the lists.
  void Zuruecknehmen(SpaltenTabelle &spalten2, FeldSpaltenKarte &karte2, bool &keinLogbuch) const;
  // Whether the columns are named from the file's first line ("Namen aus erster Zeile
  // übernehmen" ticked): that line is the names', never a QSO.
  bool NamenAusErsterZeile() const;

  void eNummerClick();
  void eFormatChange();
  void eNameChange();
  void eNameListChange();
  void eErsteClick();
  void LogCheckClick();
  void Button1Click() {}
  void btnendejq3Click() override;

protected:
  explicit TImportAssi3(QWidget *parent);
  // Reopens the preview and processes it as the twin shows it.
  virtual void refreshPreview() = 0;
  // Names the columns from the file's first line.
  virtual void namesFromLine(const std::string &line) = 0;
  // The values of a line of the file, column by column, as the twin cuts them.
  virtual std::vector<std::string> felderDerZeile(const std::string &line) const = 0;
  // Column k's name := the text (cut to 11), with its entry in every field list rewritten.
  void nameColumn(int k, const std::string &name);

private:
  int selectedColumn() const;
  // Whether column k (0-based) of the file holds dates of contiguous digits ("19990201",
  // "990201") or ISO dates, also with their times ("2019-06-09T05:32:31Z"), which the read fits
  // without a format.
  bool ziffernDatum(int k) const;
};

class TImportAssi3a : public TImportAssi3 {
  Q_OBJECT
public:
  explicit TImportAssi3a(QWidget *parent);
  void FormActivate() override;

protected:
  void refreshPreview() override;
  void namesFromLine(const std::string &line) override;
  std::vector<std::string> felderDerZeile(const std::string &line) const override;
};

class TImportAssi3b : public TImportAssi3 {
  Q_OBJECT
public:
  explicit TImportAssi3b(QWidget *parent);
  void FormActivate() override;
  // The preview's break slots from the column table (whose width bytes hold the break
  // positions in TImportAssi2b), and the character grid drawn anew.
  void UmbruecheAusSpalten();

protected:
  void refreshPreview() override;
  void namesFromLine(const std::string &line) override;
  std::vector<std::string> felderDerZeile(const std::string &line) const override;
};

} // namespace quivel::import
