/*
 * Finds out how a logbook file is built and, for text files, leads the operator through choosing
 * separators or column breaks. RunImportAssistent settles dBase tables itself and otherwise opens
 * TImportAssi1 with detected proposals. Each step runs the next one as a nested modal dialog:
 * settings go down before ShowModal, and columns, field assignment and the modal result come back
 * up after it. OK and cancel close the whole chain through done, while going back only ends the
 * inner step. SetzeFeldKarte writes a finished assignment into a logbook description.
 */
#include "import/importassi.h"

#include "controls/formbuilders.h"
#include "controls/messagewindows.h"
#include "controls/qxedit.h"
#include "import/logbuchleser.h"
#include "logbook/logbuchdef.h"
#include "logbook/rowfields.h"
#include "platform/files.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/shortstring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <set>

namespace quivel::import {

using platform::fromQString;
using platform::toQString;

namespace {

// The acute accent as a single byte in Latin-1, which is how it is compared with the char-sized
// qualifier.
constexpr char kAcute = static_cast<char>(180);
// Parallel to the entries of eTextZeichen: the list position is the index here, and position 4,
// "[Kein]", gives 0 for no qualifier.
constexpr char kQualifiers[5] = {'"', '\'', kAcute, '`', 0};

// The slots of the field map in the order of the assistant's entries 1 to 58.
constexpr std::array<int, 58> kFeldKarteOffsets{
    2357, 2361, 2502, 2506, 2365, 2369, 2482, 2486, 2490, 2494, 2498, 2562, 2563, 2564, 2565,
    2566, 2567, 2782, 2783, 2784, 2941, 2942, 2943, 2944, 2945, 2946, 2947, 2948, 2949, 2950,
    2951, 2952, 2953, 2954, 2955, 2956, 2957, 2958, 2959, 2960, 2961, 2962, 2963, 2964, 2965,
    2966, 2967, 2968, 2969, 2970, 2971, 2972, 2973, 2997, 2998, 2974, 2996, 2995};

// Changes only a to z, so the result does not depend on the locale and bytes of umlauts pass
// through as they are.
std::string upperAscii(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Whether the file's own name ends in ".dbf" (in any case): a folder's name ("Logs.dbf/") or an
// inner dot ("export.dbf.txt") does not make a text file a table.
bool hatDbfEndung(const std::string &path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string datei = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = datei.find_last_of('.');
  return dot != std::string::npos && upperAscii(datei.substr(dot)) == ".DBF";
}

// A separator as the controls and the preview use it: the older code for "Tab" is the tab.
char normalTrennzeichen(char c) {
  return c == kAlterTab ? kTab : c;
}

// Reads a number stored low byte first: the bytes 0x41 and 0x03 give 0x0341, which is 833. The
// caller must keep at + 1 inside the header.
uint16_t le16(const DateiKopf &h, std::size_t at) {
  return static_cast<uint16_t>(h[at] | (h[at + 1] << 8));
}

// The style hint makes Qt look for another fixed-width face when the named one is not installed;
// without equal widths the columns of the samples would not line up.
QFont monoFont() {
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(12);
  return mono;
}

// A sample of TImportAssi1: headline, kind and three lines in the preview's face.
void sample(QWidget *parent, const char *headline, const char *kind,
            const std::array<const char *, 3> &lines, int x, int y) {
  auto *panel = new platform::TPanel(parent);
  panel->setParentColor(true);
  panel->setBevelOuter(platform::TPanel::bvLowered);
  panel->setGeometry(x, y, 329, 92);
  platform::TLabel *h = controls::MakeLabel(panel, AssiText(headline), {8, 6});
  QFont bold = h->font();
  bold.setBold(true);
  h->setFont(bold);
  controls::MakeLabel(panel, AssiText(kind), {80, 6});
  // The lines stand 18 pixels apart, at 28, 46 and 64, below the headline and the kind.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    platform::TLabel *l =
        controls::MakeLabel(panel, AssiText(lines[i]), {8, 28 + static_cast<int>(i) * 18});
    l->setFont(monoFont());
  }
}

} // namespace

// ---- detection and the run ---------------------------------------------------------------

char ErkenneTrennzeichen(const std::string &fileName, bool &readable) {
  // Tries each candidate on the first two lines and accepts the first that occurs equally often in
  // both. A result of 0 has two meanings, which readable tells apart: the file could not be read,
  // or no candidate fitted.
  const std::vector<std::string> lines =
      ReadTextLines(fileName, 2, 255, TQxTextFileViewer::kMaxScanBytes, &readable);
  if (!readable)
    return 0;
  // A file with fewer than two lines is compared against empty text, which has no separators, so
  // nothing is detected.
  const std::string first = lines.size() > 0 ? lines[0] : std::string();
  const std::string second = lines.size() > 1 ? lines[1] : std::string();
  // The order decides when several would fit: with "1,5;2,5;3,5" in both lines the semicolon
  // counts 2 and 2 and wins before the comma is tried. The blank comes last because it also occurs
  // inside ordinary values.
  for (char c : {';', ',', kTab, ' '}) {
    // Separators inside quoted values, as spreadsheet programs write them, do not count.
    const auto c1 = static_cast<long>(logbook::SplitFelder(first, c, '"').size()) - 1;
    const auto c2 = static_cast<long>(logbook::SplitFelder(second, c, '"').size()) - 1;
    // At least two separators, so three fields, are required, since a single match in both lines
    // could be chance. The length test turns down a second line that consists of nothing but
    // separators.
    if (c1 == c2 && c1 >= 2 && c1 <= 52 && c1 < static_cast<long>(second.size()))
      return c;
  }
  return 0;
}

bool HatTextzeichen(const std::string &fileName, char separator) {
  for (const std::string &line :
       ReadTextLines(fileName, 2, 255, TQxTextFileViewer::kMaxScanBytes)) {
    // A quote counts only where a value begins, at the start of the line or right after a
    // separator. So A;"B;C" matches, while an inch mark as in A;5" does not.
    const std::string vorn = std::string(1, separator) + '"';
    if ((!line.empty() && line[0] == '"') || line.find(vorn) != std::string::npos)
      return true;
  }
  return false;
}

// Art is the result to test first: it is 0 on each early return and after a cancelled assistant,
// and becomes nonzero only for a dBase table or when the first step ends with mrOk. The caller's
// header is overwritten only if the file has enough bytes to fill it.
void RunImportAssistent(const std::string &FileName, ImportAssiErgebnis &ergebnis,
                        DateiKopf &header) {
  const std::string name = platform::shortStr(FileName);
  ergebnis.Art = 0;
  ergebnis.Trennzeichen = 0;
  ergebnis.ErsteZeile = 1;

  int fd = -1;
  // The file is opened only for this look at its first bytes and closed again at once, before the
  // table loader or the preview opens it by name.
  if (platform::openExisting(name, true, platform::Sharing::Shared, &fd) != 0)
    return;
  std::size_t got = 0;
  std::array<char, 32> erste{};
  const bool gelesen = platform::readAt(fd, 0, erste.data(), erste.size(), &got) == 0;
  platform::closeFile(fd);
  if (!gelesen)
    return;
  DateiKopf read{};
  if (got >= read.size()) {
    std::memcpy(read.data(), erste.data(), read.size());
    header = read;
  }
  // A dBase table by its name or by its first bytes is read as one, or refused as damaged where
  // its header cannot describe its records: as text its binary bytes would import as garbage.
  const std::string_view anfang(erste.data(), got);
  if (hatDbfEndung(name) || IstDbfAnfang(anfang)) {
    // The whole table, as its reader takes it: a header is sound only with the records it
    // describes (a file too large or unreadable is said so, naming it).
    LogbuchDatei tabelle;
    if (!tabelle.laden(name))
      return;
    const std::string schaden = DbfKopfSchaden(tabelle.daten, tabelle.daten.size());
    if (!schaden.empty()) {
      MeldeDbfKopfSchaden(name, schaden);
      return;
    }
    // A dBase header keeps its own length in the two bytes at offset 8, and the field count is
    // derived from it. More than 52 fields only bring a warning; the import goes on as dBase.
    if (DbfFeldAnzahl(tabelle.daten, le16(header, 8)) > 52)
      controls::ShowAchtung(
          "Logbuchimport:",
          fromQString(AssiText("In der Datei dürfen max. 52 Spalten enthalten "
                               "sein. Die letzten Felder werden abgeschnitten.")));
    // No assistant is needed here, since the table describes its own columns; Trennzeichen stays 0
    // and ErsteZeile stays 1.
    ergebnis.Art = logbook::laDBase;
    return;
  }
  // Too short for a text file's first line to be looked at.
  if (got < read.size())
    return;

  TImportAssi1 step1(nullptr);
  // The semicolon remains the proposal when nothing is detected. Fixed width is then preselected,
  // but an operator who switches to separated fields still starts with a usable separator.
  ergebnis.Trennzeichen = ';';
  bool readable = false;
  const char detected = ErkenneTrennzeichen(name, readable);
  if (readable) {
    if (detected != 0)
      ergebnis.Trennzeichen = detected;
    else
      step1.eFest->setChecked(true);
  }
  // A blank is none of the qualifiers that ZeigeEinstellungen knows, so it shows up there as
  // "[Kein]".
  ergebnis.Texterkennung = ' ';
  // A file whose first lines hold quoted values, as spreadsheet programs write them, gets the
  // double quote proposed as its qualifier.
  if (readable && detected != 0 && HatTextzeichen(name, detected))
    ergebnis.Texterkennung = '"';
  ergebnis.Zusammenfassen = false;
  step1.eErsteZeile->SetValue(ergebnis.ErsteZeile);
  step1.eDatei->setfilename(name);
  step1.Trennzeichen = ergebnis.Trennzeichen;
  step1.Zusammenfassen = ergebnis.Zusammenfassen;
  step1.Texterkennung = ergebnis.Texterkennung;
  step1.eDateiName->setCaption(toQString(name));

  // By now ergebnis already carries the proposed separator and qualifier, so after a cancel only
  // Art, still 0, shows that nothing was chosen.
  if (step1.ShowModal() != platform::mrOk)
    return;
  ergebnis.Art = step1.eGetrennt->isChecked() ? logbook::laTextGetrennt : logbook::laTextFest;
  ergebnis.Trennzeichen = step1.Trennzeichen;
  ergebnis.Zusammenfassen = step1.Zusammenfassen;
  ergebnis.Texterkennung = step1.Texterkennung;
  int32_t first = 1;
  step1.eErsteZeile->GetValue(first);
  ergebnis.ErsteZeile = first;
  ergebnis.Spalten = step1.Spalten;
  ergebnis.FeldSpalten = step1.FeldSpalten;
  ergebnis.KeinLogbuch = step1.KeinLogbuch;
}

// Entry 1 gives 2357, entry 3 gives 2502 and entry 58 gives 2995. Any number outside 1 to 58 gives
// 0 instead of reading past the table.
int FeldKarteOffset(int k) {
  return k >= 1 && k <= 58 ? kFeldKarteOffsets[static_cast<std::size_t>(k - 1)] : 0;
}

// Carries the column chosen for each entry into the description, where karte[k - 1] belongs to
// entry k. Slots that are one byte wide get the value limited to 0 to 255, so 300 becomes 255
// instead of wrapping to 44; wider slots receive it unchanged.
void SetzeFeldKarte(logbook::TLogbuchDefRec &def, const FeldSpaltenKarte &karte) {
  for (int k = 1; k <= 58; ++k) {
    // Every entry's offset begins a slot of the one field-map table, which knows its width.
    const logbook::FieldMapSlot *slot =
        logbook::FieldMapSlotAt(static_cast<std::size_t>(FeldKarteOffset(k)));
    const int32_t v = karte[static_cast<std::size_t>(k - 1)];
    if (slot != nullptr)
      logbook::WriteFieldMap(def, *slot, slot->width == 1 ? std::clamp<int32_t>(v, 0, 255) : v);
  }
}

// ---- TImportAssi1: kind and first line -----------------------------------------------------

TImportAssi1::TImportAssi1(QWidget *parent)
    : TImportAssiSchritt(parent, AssiText("Import-Assistent (Schritt 1 von 3)"), kHeight) {
  setObjectName(QStringLiteral("ImportAssi1"));
  platform::TLabel *intro = controls::MakeLabel(
      this,
      AssiText("Das Programm konnte nicht feststellen, in welchem Dateiformat die Logbuchdatei "
               "vorliegt. Falls es sich um eine Textdatei handelt, können Sie hier angeben, wie "
               "sie aufgebaut ist: mit Trennzeichen zwischen den Feldern oder mit Feldern fester "
               "Breite. Auf den folgenden Seiten legen Sie dann die Spalten fest und bestimmen, "
               "welche Spalte welches Feld enthält."),
      {8, 6});
  intro->setAutoSize(false);
  intro->setWordWrap(true);
  intro->setGeometry(8, 6, 601, 52);

  GroupBox1 = new QGroupBox(AssiText(" Wählen Sie den passenden Dateityp "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 62, 262, 72);
  eGetrennt = new QRadioButton(AssiText("getrennt "), GroupBox1);
  eGetrennt->setObjectName(QStringLiteral("eGetrennt"));
  eGetrennt->setGeometry(14, 22, 200, 18);
  eFest = new QRadioButton(AssiText("feste Breite"), GroupBox1);
  eFest->setObjectName(QStringLiteral("eFest"));
  eFest->setGeometry(14, 44, 200, 18);
  // Separated fields are the default; RunImportAssistent switches to eFest afterwards when it can
  // read the file but finds no separator.
  eGetrennt->setChecked(true);

  controls::MakeLabel(this, AssiText("Import beginnen in Zeile:"), {8, 150});
  eErsteZeile = new controls::TqxEdit(this);
  eErsteZeile->setObjectName(QStringLiteral("eErsteZeile"));
  eErsteZeile->setDataType(controls::dtInteger);
  eErsteZeile->SetPictureMask("##");
  eErsteZeile->setGeometry(140, 146, 40, 21);

  sample(this, "Beispiel 1:", "Datei mit Trennzeichen",
         {"QQ1XY;12.12.97;OrtA;599;59", "Q2XY;12.12.97;OrtschaftB;5", "QQ1XYZ;14.12.1997;;599;599"},
         280, 62);
  sample(this, "Beispiel 2:", "Datei mit fester Breite",
         {"QQ1XY   12.12.97 OrtB       599", "Q2XY    12.12.97 OrtschaftB 599",
          "QQ1XYZ  12.12.97            599"},
         280, 160);

  eDateiName->move(8, 262);
  eDatei->setGeometry(8, 280, 601, 92);

  // The first step has nothing to go back to, and no columns are known yet that would allow
  // finishing.
  setNavEnabled(Nav::Zurueck, false);
  setNavEnabled(Nav::Ende, false);
  FormCreate();
}

void TImportAssi1::btnweiterjq3Click() {
  if (eGetrennt->isChecked())
    weiterGetrennt();
  else
    weiterFest();
}

// Runs the separator step with this step's settings and takes its choices over unless it was
// cancelled or left with back. The file name is set before ZeigeEinstellungen, because changing
// the controls there can fire PostClick, which opens the viewer.
void TImportAssi1::weiterGetrennt() {
  TImportAssi2a step(this);
  step.eDatei->setfilename(eDatei->filename());
  step.eDateiName->setCaption(eDateiName->Caption());
  step.ZeigeEinstellungen(Trennzeichen, Zusammenfassen, Texterkennung);
  // The viewer splits by the plain tab, so the older code must be translated before it gets there.
  step.eDatei->separator = normalTrennzeichen(Trennzeichen);
  step.eDatei->mergeSeparators = Zusammenfassen;
  step.eDatei->Ansicht = 1;
  const int result = step.ShowModal();
  // Back leaves the values of this step as they were, so the operator can change the kind and go
  // on again.
  if (result != platform::mrCancel && result != mrZurueck) {
    Trennzeichen = step.GewaehltesTrennzeichen();
    Texterkennung = step.GewaehlteTexterkennung();
    Zusammenfassen = step.eZusammen->isChecked();
    Spalten = step.Spalten;
    FeldSpalten = step.FeldSpalten;
    KeinLogbuch = step.KeinLogbuch;
    if (step.NamenAusErsterZeile)
      ersteZeileNachNamen();
  }
  // Only OK and cancel are passed on; with back this dialog stays open.
  if (result == platform::mrOk || result == platform::mrCancel)
    done(result);
}

// When the first line supplied the column names it must not be imported as a QSO. A start line of
// 1 becomes 2, while a later one such as 5 is kept.
void TImportAssi1::ersteZeileNachNamen() {
  int32_t erste = 1;
  eErsteZeile->GetValue(erste);
  if (erste < 2)
    eErsteZeile->SetValue(static_cast<int32_t>(2));
}

// Runs the column break step and turns the break positions it returns into widths. The file name
// and its caption are handed on just as for separated fields.
void TImportAssi1::weiterFest() {
  TImportAssi2b step(this);
  step.eDatei->setfilename(eDatei->filename());
  step.eDateiName->setCaption(eDateiName->Caption());
  step.eDatei->Ansicht = 2;
  const int result = step.ShowModal();
  if (result != platform::mrCancel && result != mrZurueck) {
    Spalten = step.Spalten;
    FeldSpalten = step.FeldSpalten;
    KeinLogbuch = step.KeinLogbuch;
    // TImportAssi2b's width bytes hold break positions; the column after the last break keeps 0.
    for (std::size_t n = 1; n < Spalten.size(); ++n) {
      // Both positions are read from step.Spalten, not from the copy being changed, so earlier
      // results cannot disturb later differences. Breaks before characters 9 and 18 give the
      // second column 18 - 9 = 9 characters.
      const uint8_t p = step.Spalten[n].Breite;
      if (p != 0)
        Spalten[n].Breite = static_cast<uint8_t>(p - step.Spalten[n - 1].Breite);
    }
    // The first column starts at character 1 and ends just before its break: a break at 9 gives a
    // width of 8. A 0 means no break was set and must stay 0.
    if (step.Spalten[0].Breite != 0)
      Spalten[0].Breite = static_cast<uint8_t>(step.Spalten[0].Breite - 1);
    if (step.NamenAusErsterZeile)
      ersteZeileNachNamen();
  }
  if (result == platform::mrOk || result == platform::mrCancel)
    done(result);
}

// ---- TImportAssi2a: separator and qualifier ------------------------------------------------

TImportAssi2a::TImportAssi2a(QWidget *parent)
    : TImportAssiSchritt(parent, AssiText("Import-Assistent (Schritt 2 von 3)"), kHeight) {
  setObjectName(QStringLiteral("ImportAssi2a"));
  GroupBox1 = new QGroupBox(AssiText("Trennzeichen"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 8, 601, 76);
  // Takes the member by reference so that one helper both creates a button and stores it; the
  // shared group box makes the five buttons exclude each other.
  const auto radio = [this](QRadioButton *&button, const char *name, const char *caption, int x,
                            int y, int w) {
    button = new QRadioButton(AssiText(caption), GroupBox1);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, w, 18);
  };
  radio(eSemikolon, "eSemikolon", "Semikolon", 14, 22, 110);
  radio(eTab, "eTab", "Tab", 134, 22, 90);
  radio(eLeerzeichen, "eLeerzeichen", "Leerzeichen", 234, 22, 110);
  radio(eKomma, "eKomma", "Komma", 354, 22, 90);
  radio(eAnderes, "eAnderes", "anderes Zeichen", 14, 48, 118);
  eAnderesZeichen = new QLineEdit(GroupBox1);
  eAnderesZeichen->setObjectName(QStringLiteral("eAnderesZeichen"));
  eAnderesZeichen->setMaxLength(1);
  eAnderesZeichen->setGeometry(134, 46, 24, 21);
  // The field opens for input only while eAnderes is selected; eAnderesClick keeps the two in
  // step.
  eAnderesZeichen->setEnabled(false);
  // Set before the signals are connected further down, so building the form does not yet start a
  // preview.
  eSemikolon->setChecked(true);

  eZusammen =
      new QCheckBox(AssiText("aufeinanderfolgende Trennzeichen als ein Zeichen behandeln"), this);
  eZusammen->setObjectName(QStringLiteral("eZusammen"));
  eZusammen->setGeometry(8, 94, 400, 18);
  controls::MakeLabel(this, AssiText("Texterkennungszeichen:"), {8, 124});
  eTextZeichen = new QComboBox(this);
  eTextZeichen->setObjectName(QStringLiteral("eTextZeichen"));
  eTextZeichen->setGeometry(140, 120, 80, 21);
  // The order must match kQualifiers and the positions used in ZeigeEinstellungen.
  for (const char *entry : {"\"", "'", "´", "`", "[Kein]"})
    eTextZeichen->addItem(AssiText(entry));
  eTextZeichen->setCurrentIndex(4);

  controls::MakeLabel(this, AssiText("Dateivorschau:"), {8, 156});
  eDateiName->move(110, 156);
  eDatei->setGeometry(8, 174, 601, 198);

  // Switching the choice toggles two buttons, one off and one on. Both update the input field, but
  // only the one going on refreshes the preview, so the file is not processed twice.
  for (QRadioButton *b : {eSemikolon, eTab, eLeerzeichen, eKomma, eAnderes})
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      eAnderesClick();
      if (on)
        PostClick();
    });
  connect(eZusammen, &QCheckBox::toggled, this, [this](bool) { PostClick(); });
  connect(eTextZeichen, &QComboBox::currentIndexChanged, this, [this](int) { PostClick(); });
  connect(eAnderesZeichen, &QLineEdit::textChanged, this, [this](const QString &) { PostClick(); });

  setNavEnabled(Nav::Ende, false);
  FormCreate();
}

// Sets the controls from stored settings, the reverse of GewaehltesTrennzeichen and
// GewaehlteTexterkennung. It expects a freshly built form: zusammenfassen only sets the check box
// and never clears it.
void TImportAssi2a::ZeigeEinstellungen(char trennzeichen, bool zusammenfassen, char texterkennung) {
  eAnderesZeichen->setText(QStringLiteral(" "));
  switch (normalTrennzeichen(trennzeichen)) {
  case kTab:
    eTab->setChecked(true);
    break;
  case ' ':
    eLeerzeichen->setChecked(true);
    break;
  case ',':
    eKomma->setChecked(true);
    break;
  case ';':
    eSemikolon->setChecked(true);
    break;
  // A separator without a button of its own, such as '|', selects eAnderes and appears in its
  // input field.
  default:
    eAnderes->setChecked(true);
    eAnderesZeichen->setText(toQString(std::string(1, trennzeichen)));
    break;
  }
  if (zusammenfassen)
    eZusammen->setChecked(true);
  // Position 4 is "[Kein]" and remains for each character that is not one of the four qualifiers.
  int entry = 4;
  switch (texterkennung) {
  case '"':
    entry = 0;
    break;
  case '\'':
    entry = 1;
    break;
  case '`':
    entry = 3;
    break;
  case kAcute:
    entry = 2;
    break;
  default:
    break;
  }
  eTextZeichen->setCurrentIndex(entry);
}

// When none of the four fixed buttons is checked, the first character of the input field counts;
// an empty field gives 0.
char TImportAssi2a::GewaehltesTrennzeichen() const {
  if (eSemikolon->isChecked())
    return ';';
  if (eKomma->isChecked())
    return ',';
  if (eTab->isChecked())
    return kTab;
  if (eLeerzeichen->isChecked())
    return ' ';
  const std::string other = fromQString(eAnderesZeichen->text());
  return other.empty() ? '\0' : other[0];
}

// The range check covers position -1, which a combo box reports when nothing is selected.
char TImportAssi2a::GewaehlteTexterkennung() const {
  const int entry = eTextZeichen->currentIndex();
  return entry >= 0 && entry < 5 ? kQualifiers[entry] : '\0';
}

void TImportAssi2a::eAnderesClick() {
  eAnderesZeichen->setEnabled(eAnderes->isChecked());
}

// Rebuilds the preview from the current controls. The viewer is closed while separator, qualifier
// and merging change, then opened again so that AufbereitenGetrennt splits freshly loaded lines
// and not ones already split.
void TImportAssi2a::PostClick() {
  eDatei->setIsOpen(false);
  eDatei->separator = GewaehltesTrennzeichen();
  eDatei->qualifier = GewaehlteTexterkennung();
  eDatei->mergeSeparators = eZusammen->isChecked();
  eDatei->setIsOpen(true);
  eDatei->AufbereitenGetrennt();
}

// Splits the preview as soon as the dialog becomes active, so it matches the settings even if no
// control has been touched.
void TImportAssi2a::FormActivate() {
  PostClick();
}

void TImportAssi2a::btnweiterjq3Click() {
  TImportAssi3a step(this);
  step.eDatei->setfilename(eDatei->filename());
  step.eDateiName->setCaption(eDateiName->Caption());

  // Reopening without AufbereitenGetrennt puts the whole first line back into cell 0, 0, which the
  // field count below needs.
  eDatei->setIsOpen(false);
  eDatei->setIsOpen(true);
  // The number of columns comes from the first 255 characters of the first line, split with the
  // chosen settings. "QQ1XY;12.12.97;OrtA" gives 3, and a line with 60 fields is limited to 52.
  const int n = static_cast<int>(
      std::min<std::size_t>(52, FelderDerZeile(eDatei->Cell(0, 0).substr(0, 255), eDatei->separator,
                                               eDatei->mergeSeparators, eDatei->qualifier)
                                    .size()));
  step.eDatei->separator = eDatei->separator;
  step.eDatei->mergeSeparators = eDatei->mergeSeparators;
  step.eDatei->qualifier = eDatei->qualifier;
  step.eDatei->Ansicht = 1;
  step.Vorbereiten(n, Spalten, FeldSpalten);

  const int result = step.ShowModal();
  // The third step hands back its columns and fields only when it was completed; after cancel or
  // back the former ones remain.
  if (result != platform::mrCancel && result != mrZurueck) {
    step.Zuruecknehmen(Spalten, FeldSpalten, KeinLogbuch);
    NamenAusErsterZeile = step.NamenAusErsterZeile();
  }
  // The preview still shows the unsplit lines from the count above, so it is split again before
  // the operator sees this step.
  PostClick();
  if (result == platform::mrOk || result == platform::mrCancel)
    done(result);
}

// ---- TImportAssi2b: column breaks ----------------------------------------------------------

TImportAssi2b::TImportAssi2b(QWidget *parent)
    : TImportAssiSchritt(parent, AssiText("Import-Assistent  (Schritt 2 von 3)"), kHeight) {
  setObjectName(QStringLiteral("ImportAssi2b"));
  GroupBox1 = new QGroupBox(AssiText(" Spaltenumbruch "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 8, 601, 78);
  controls::MakeLabel(
      GroupBox1,
      AssiText("Klicken Sie auf ein Zeichen, um den Zwischenraum vor diesem Zeichen als "
               "Spaltenumbruch zu \nkennzeichnen."),
      {14, 20});
  controls::MakeLabel(
      GroupBox1,
      AssiText(
          "Durch Anklicken eines Zeichens mit der rechten Maustaste wird die Linie davor wieder "
          "gelöscht."),
      {14, 52});

  controls::MakeLabel(this, AssiText("Dateivorschau:"), {8, 96});
  eDateiName->move(110, 96);
  eDatei->setGeometry(8, 114, 601, 258);
  // Mouse clicks in the preview are the only input of this step; eDateiMouseDown turns them into
  // breaks.
  eDatei->OnMouseDown = [this](Qt::MouseButton button, const QPoint &pos) {
    eDateiMouseDown(button, pos);
  };

  setNavEnabled(Nav::Ende, false);
  FormCreate();
}

// Reopening the viewer discards the old cells before the grid of single characters is built. A
// cell's column number then serves as the character position that eDateiMouseDown stores as a
// break.
void TImportAssi2b::zeigeRaster() {
  eDatei->setIsOpen(false);
  eDatei->setIsOpen(true);
  eDatei->ZeigeZeichenraster();
  eDatei->setLeftCol(1);
}

void TImportAssi2b::FormActivate() {
  zeigeRaster();
}

// Sets a break before the clicked character with the left button and removes it with any other
// one. The breaks live unsorted in the viewer's Umbrueche, and after each click they are written
// in ascending order to the width bytes of Spalten.
void TImportAssi2b::eDateiMouseDown(Qt::MouseButton button, const QPoint &viewportPos) {
  int column = 0;
  int row = 0;
  // Only a character column can take a break, and a break position is a byte.
  if (!eDatei->MouseToCell(viewportPos, column, row) || column < 1 || column > 255)
    return;
  // The searches begin at slot 1, so slot 0 takes no part and 52 breaks fit; a free slot holds 0.
  std::array<int32_t, 53> &breakSlots = eDatei->Umbrueche;
  if (button == Qt::LeftButton) {
    // A break that is already set stays in its one slot, so one right click removes it.
    if (std::find(breakSlots.begin() + 1, breakSlots.end(), column) == breakSlots.end()) {
      // With all slots in use the search finds no free one and the click has no effect.
      const auto free = std::find(breakSlots.begin() + 1, breakSlots.end(), 0);
      if (free != breakSlots.end())
        *free = column;
    }
  } else {
    const auto held = std::find(breakSlots.begin() + 1, breakSlots.end(), column);
    if (held != breakSlots.end())
      *held = 0;
  }
  // Redrawing and setLeftCol move the view, so the scroll position is remembered first and
  // restored last; otherwise the operator would lose the place just clicked.
  const int scroll = eDatei->horizontalScrollBar()->value();
  eDatei->ZeigeZeichenraster();
  eDatei->setLeftCol(1);
  eDatei->horizontalScrollBar()->setValue(scroll);

  // The set sorts the positions, since breaks can be clicked in any order: 18 and then 9 become 9,
  // 18.
  std::set<int32_t> breaks;
  for (std::size_t i = 1; i < breakSlots.size(); ++i)
    if (breakSlots[i] > 0)
      breaks.insert(breakSlots[i]);
  // Entries after the last break get 0, which also clears what a removed break left behind. The
  // cast to a byte keeps the value because columns above 255 were turned away at the top.
  auto next = breaks.begin();
  for (logbook::TSpaltenDefRec &entry : Spalten)
    entry.Breite = next != breaks.end() ? static_cast<uint8_t>(*next++) : 0;
}

void TImportAssi2b::btnweiterjq3Click() {
  TImportAssi3b step(this);
  step.eDatei->setfilename(eDatei->filename());
  step.eDateiName->setCaption(eDateiName->Caption());
  // Counts the breaks up to the first 0 and adds one for the column behind the last break: breaks
  // at 9 and 18 make three columns. With all 52 entries used n reaches 53, so it is limited to 52
  // below.
  int n = 1;
  while (n <= 52 && Spalten[static_cast<std::size_t>(n - 1)].Breite != 0)
    ++n;
  step.eDatei->Ansicht = 2;
  step.Vorbereiten(std::min(n, 52), Spalten, FeldSpalten);
  // Called after Vorbereiten has received Spalten, whose width bytes still hold break positions
  // here; TImportAssi1 turns them into widths only at the very end.
  step.UmbruecheAusSpalten();

  const int result = step.ShowModal();
  if (result != platform::mrCancel && result != mrZurueck) {
    step.Zuruecknehmen(Spalten, FeldSpalten, KeinLogbuch);
    NamenAusErsterZeile = step.NamenAusErsterZeile();
  }
  // Draws the character grid again, so that after going back the operator can continue to set
  // breaks.
  zeigeRaster();
  if (result == platform::mrOk || result == platform::mrCancel)
    done(result);
}

} // namespace quivel::import
