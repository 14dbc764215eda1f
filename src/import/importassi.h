#pragma once

// The import assistant for text files whose layout the program does not know, and the dBase
// test in front of it.
//
// RunImportAssistent first looks at the file's header: a file whose name holds ".DBF" or whose
// first bytes are a dBase table's (IstDbfAnfang) is a dBase table without any window, or, where
// its header cannot describe its records (DbfKopfSchaden), it is refused as a damaged one with a
// message naming the file (the kind stays 0); a header of more than 52 fields is warned about.
// Any other file of at least 12 bytes goes through three modal steps ("Schritt 1 von 3" to
// "3 von 3") in which the operator describes the text file:
//   - TImportAssi1: delimited or fixed width, and the line at which the import begins;
//   - TImportAssi2a: separator, text qualifier, runs of separators as one (delimited), or
//      TImportAssi2b: the column breaks, set with the mouse (fixed width);
//   - TImportAssi3a / TImportAssi3b (importassi3.h): names, date formats and field map.
// Only "Ende" carries the settings back, step by step; "Zurück" drops what the closed step
// set, and "Abbrechen" on any step hands nothing back. Names taken from the file's first line
// make that line the names' line: the import then begins in line 2 at the earliest.
//
// The tab separator is the tab character (code 9). A description written with code 8 for
// "Tab" shows as "Tab" and means code 9.

#include "import/importassi3.h"
#include "import/importassibase.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace quivel::controls {
class TqxEdit;
}

namespace quivel::import {

inline constexpr char kTab = '\t';
// The code that older descriptions stored for "Tab"; read as the tab character.
inline constexpr char kAlterTab = '\b';

// The first 12 bytes of a file: the start of a dBase header.
using DateiKopf = std::array<uint8_t, 12>;

// The separator detection over the file's first two lines (each at most 255 characters): the
// first of semicolon, comma, tab and blank whose count in the first line c1 satisfies
// 2 <= c1 <= 52, c1 < length of the second line and equals its count in the second line.
// 0 when none qualifies (fixed width). readable is false when the file cannot be read.
// Separators inside values between double quotes do not count.
char ErkenneTrennzeichen(const std::string &fileName, bool &readable);

// Whether a value of the file's first two lines begins with a double quote (at the line's start
// or after the separator): the assistant then proposes it as the text qualifier.
bool HatTextzeichen(const std::string &fileName, char separator);

// What the assistant hands back; the caller owns all of it.
struct ImportAssiErgebnis {
  // 0 not decided (cancelled or unreadable), 1 dBase, 2 delimited text, 3 fixed-width text.
  uint8_t Art = 0;
  char Trennzeichen = 0;
  int32_t ErsteZeile = 1;
  bool Zusammenfassen = false;
  char Texterkennung = 0;
  SpaltenTabelle Spalten{};
  // Column (1-based, 0 none) of each field of the field map; entries 25 to 58 stay 0.
  FeldSpaltenKarte FeldSpalten{};
  bool KeinLogbuch = false;
};

// Runs the dBase test and, for a text file, the assistant (the file name is cut to 255
// characters). The kind tells what happened; the header receives the first 12 bytes when the
// file holds that many. Out-values that no step reached keep what the caller gave them.
void RunImportAssistent(const std::string &FileName, ImportAssiErgebnis &ergebnis,
                        DateiKopf &header);

// The offset in the logbook description of the field-map slot that entry k (1..58) of the
// assistant's field map goes to; 0 for any other k. The first eleven slots are Longints, the
// others bytes.
int FeldKarteOffset(int k);
// Writes the field map into the slots of a logbook description (entries 25 to 58 included).
void SetzeFeldKarte(logbook::TLogbuchDefRec &def, const FeldSpaltenKarte &karte);

// ---- the step windows ---------------------------------------------------------------------

class TImportAssi1 : public TImportAssiSchritt {
  Q_OBJECT
public:
  static constexpr int kHeight = 416;
  explicit TImportAssi1(QWidget *parent = nullptr);

  QGroupBox *GroupBox1 = nullptr;
  QRadioButton *eGetrennt = nullptr;
  QRadioButton *eFest = nullptr;
  controls::TqxEdit *eErsteZeile = nullptr;

  // The whole result while the assistant runs.
  char Trennzeichen = 0;
  bool Zusammenfassen = false;
  char Texterkennung = 0;
  SpaltenTabelle Spalten{};
  FeldSpaltenKarte FeldSpalten{};
  bool KeinLogbuch = false;

  void btnweiterjq3Click() override;

private:
  void weiterGetrennt();
  void weiterFest();
  // The line the names came from is no QSO: the import begins after it at the earliest.
  void ersteZeileNachNamen();
};

class TImportAssi2a : public TImportAssiSchritt {
  Q_OBJECT
public:
  static constexpr int kHeight = 416;
  explicit TImportAssi2a(QWidget *parent);

  QGroupBox *GroupBox1 = nullptr;
  QRadioButton *eSemikolon = nullptr;
  QRadioButton *eTab = nullptr;
  QRadioButton *eLeerzeichen = nullptr;
  QRadioButton *eKomma = nullptr;
  QRadioButton *eAnderes = nullptr;
  QLineEdit *eAnderesZeichen = nullptr;
  QCheckBox *eZusammen = nullptr;
  QComboBox *eTextZeichen = nullptr;

  SpaltenTabelle Spalten{};
  FeldSpaltenKarte FeldSpalten{};
  bool KeinLogbuch = false;
  // The columns were named from the file's first line (step 3).
  bool NamenAusErsterZeile = false;

  // Selects the controls for a separator, merge flag and qualifier.
  void ZeigeEinstellungen(char trennzeichen, bool zusammenfassen, char texterkennung);
  // The separator and the qualifier the controls choose.
  char GewaehltesTrennzeichen() const;
  char GewaehlteTexterkennung() const;

  void PostClick();
  void eAnderesClick();
  void FormActivate() override;
  void btnweiterjq3Click() override;
};

class TImportAssi2b : public TImportAssiSchritt {
  Q_OBJECT
public:
  static constexpr int kHeight = 416;
  explicit TImportAssi2b(QWidget *parent);

  QGroupBox *GroupBox1 = nullptr;

  // The width byte of each entry holds a break position: entry n the character position
  // before which column n ends, ascending, 0 after the last break.
  SpaltenTabelle Spalten{};
  FeldSpaltenKarte FeldSpalten{};
  bool KeinLogbuch = false;
  // The columns were named from the file's first line (step 3).
  bool NamenAusErsterZeile = false;

  // Sets (left button) or removes (any other button) the break before the clicked character.
  void eDateiMouseDown(Qt::MouseButton button, const QPoint &viewportPos);
  void FormActivate() override;
  void btnweiterjq3Click() override;

private:
  void zeigeRaster();
};

} // namespace quivel::import
