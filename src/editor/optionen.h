#pragma once

// The print conditions of one element of a mask ("erweiterte Optionen"): the lists "nur
// drucken, wenn" (print only when all hold) and "nicht drucken, wenn" (do not print when all
// hold) of every element, and for a text element the four optional texts with a condition list
// each (the first whose conditions hold replaces the text at print time). A text entered at
// print time has no optional texts here.
//
// While the dialog is open every condition is one line of text in its page's list:
//   characters 1-20   the field name, " (", the field index right-aligned in two places, ")",
//                     cut or padded with blanks to 20;
//   then              the operator text (15 characters; "     leer" 9, "  nicht leer" 12);
//   then              the value, from character 36 for the 15-character operators.
// Each line also keeps the condition record it stands for, so that what the columns cannot
// hold (a field index whose name is too long for the first column, an operator the dialog does
// not offer) survives the dialog; the columns are read back only for a line without one.
// Nothing reaches the element before "&OK", and "&OK" writes only after a list was changed.

#include "logbook/records.h"
#include "platform/gui/vclwidgets.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QTabWidget;

namespace quivel::controls {
class TqxEdit;
class TqxBitBtn;
} // namespace quivel::controls

namespace quivel::shapes {
class TQxElement;
}

namespace quivel::editor {

// The help contexts of the dialog and its parts.
inline constexpr int HilfeOptionen = 300010023;
inline constexpr int HilfeOptionenNur = 100160009;
inline constexpr int HilfeOptionenNicht = 100160010;
inline constexpr int HilfeOptionenOptional = 100160011;

// The operator text of a line (BedingungOpText): "       =       " ... " enthält nicht ";
// empty for an operator above 7.
std::string BedingungOpText(uint8_t op);

// The field list of a page (FillFeldCombo) for a logbook kind: the plain captions of fields
// 1 to 100 (kind 9, empty ones skipped) or of columns 1 to 52 up to the first empty one, and
// always exactly one "QV_Kopie" last.
std::vector<std::string> FeldListe(uint8_t kind);

// The field name a line shows for a stored field index: for kind 9 the caption of field
// index + 1; otherwise the field list's entry at the index, 99 the last ("QV_Kopie"); empty
// for an index the list does not reach.
std::string FeldNameFuerIndex(uint8_t kind, const std::vector<std::string> &feldListe,
                              uint8_t index);

// The line of a condition.
std::string BedingungZeile(const std::string &feldName, uint8_t feldIndex, uint8_t op,
                           const std::string &wert);

// A line read back by its columns: the field index from the two characters before the last
// one of the trimmed first 20; the operator whose text equals characters 21-35 (0 when none
// does); the value from character 36 (at most 255 characters).
logbook::TBedingungRec ZeileZuBedingung(const std::string &zeile);

// The readable one-line summary of an element's conditions for the property bar: art 1 "nur
// drucken, wenn", 2 "nicht drucken, wenn", 3 the optional texts of a text element. Empty
// without an element or without conditions of the asked kind.
std::string DescribeBedingungen(shapes::TQxElement *element, uint8_t art);

class TOptionen : public platform::Form {
  Q_OBJECT
public:
  // The pages in their order.
  enum SeitenNummer { SeiteNur, SeiteNicht, Seite1, Seite2, Seite3, Seite4, SeitenAnzahl };

  // One page: its list, its input line and its buttons.
  struct Seite {
    QWidget *Tab = nullptr;
    QListWidget *Liste = nullptr;
    QComboBox *Feld = nullptr;
    QComboBox *Op = nullptr;
    controls::TqxEdit *Wert = nullptr;
    controls::TqxEdit *Text = nullptr; // the optional text (optional-text pages only)
    controls::TqxBitBtn *btnNeu = nullptr, *btnAendern = nullptr, *btnLoeschen = nullptr,
                        *btnUebernahme = nullptr, *btnAbbruch = nullptr;
    // 0 no input, 1 a new line, 2 changing the selected line.
    int Bearbeitungsmodus = 0;
    // The record of each line, row by row.
    std::vector<std::optional<logbook::TBedingungRec>> Saetze;
  };

  // The dialog for the element (nil: every list stays empty and "&OK" writes nothing).
  TOptionen(QWidget *owner, shapes::TQxElement *element);

  QTabWidget *pages = nullptr;
  std::array<Seite, SeitenAnzahl> Seiten;
  controls::TqxBitBtn *btnendejq4 = nullptr, *btnabbruchjq4 = nullptr, *btnhilfejq4 = nullptr;
  // The older buttons, hidden; the apply button's enabled state is the change flag.
  controls::TqxBitBtn *btnendejq3 = nullptr, *btnUebernahmejq3 = nullptr, *btnabbruchjq3 = nullptr,
                      *btnhilfejq3 = nullptr;

  void FormCreate();
  void FormShow();
  // Makes a page the active one.
  void ZeigeSeite(int seite);
  // Whether a list was changed since the dialog opened or last applied.
  bool Geaendert() const;

  // The lists (and the optional texts) from the element.
  void LoadBedingungen();
  // The page's input line and buttons.
  void PruefeEingabe(int seite);
  void ResetEingabe(int seite);
  void ListeClick(int seite);
  void NeueZeile(int seite);
  void LadeZeile(int seite);
  void LoescheZeile(int seite);
  void UebernehmeZeile(int seite);
  // The conditions of a page's lines, in order.
  std::vector<logbook::TBedingungRec> ListeToBedingungen(int seite) const;
  // The lists (and for a text element the optional texts) into the element.
  void UebernehmeOptionen();
  // "&OK": applies when something changed.
  void btnendejq3Click();
  void btnUebernahmejq3Click();
  void btnhilfejq3Click();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildSeite(int seite, const char *suffix, const char *caption, bool optional);
  void setGeaendert(bool on);
  // The page uses the optional texts (a text element not entered at print time).
  bool optionaleTexte() const;

  shapes::TQxElement *element_ = nullptr;
  uint8_t kind_ = 0;
  std::vector<std::string> feldListe_;
};

} // namespace quivel::editor
