/*
 * Holds a device mode per printer name and a PDF file per label in memory, and turns the stored
 * Windows numbers into Qt print settings. Selecting a label or restoring a saved state writes the
 * device mode to the map and, through DevModeAlsEinrichtung, to the printer's job set-up; the two
 * must change together, since AktuellerDevMode reads the map while jobs take the set-up.
 * LabelAuftrag then builds job options from that set-up for both calibration prints. The second of
 * these places its numbers with CalcKartenPos, so a printer has to be current before any of this
 * runs.
 */
#include "output/druckerwahl.h"

#include "logbook/catalogue.h"
#include "platform/dienst.h"
#include "platform/gui/colors.h"
#include "platform/gui/fonts.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shapes/labelformat.h"
#include "shapes/printoffset.h"

#include <QPageLayout>

#include <cmath>
#include <map>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using platform::PrinterMetrics;

namespace {

// The Windows paper numbers and their Qt page sizes.
struct PapierEintrag {
  int16_t nummer;
  QPageSize::PageSizeId id;
};
// The order matters, because PapierNummer takes the first entry with a matching size. Number 10
// becomes A4 and comes back as 9, 2 comes back as 1 and 17 as 3, so the preferred number of a size
// has to stand first.
constexpr PapierEintrag PapierTabelle[] = {
    {1, QPageSize::Letter},
    {2, QPageSize::Letter}, // Letter small
    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},
    {5, QPageSize::Legal},
    {6, QPageSize::Statement},
    {7, QPageSize::Executive},
    {8, QPageSize::A3},
    {9, QPageSize::A4},
    {10, QPageSize::A4}, // A4 small
    {11, QPageSize::A5},
    {12, QPageSize::JisB4},
    {13, QPageSize::JisB5},
    {14, QPageSize::Folio},
    {15, QPageSize::Quarto},
    {17, QPageSize::Tabloid}, // 11 x 17 in
    {18, QPageSize::Note},
    {19, QPageSize::Envelope9},
    {20, QPageSize::Envelope10},
    {21, QPageSize::Envelope11},
    {22, QPageSize::Envelope12},
    {23, QPageSize::Envelope14},
    {27, QPageSize::EnvelopeDL},
    {28, QPageSize::EnvelopeC5},
    {29, QPageSize::EnvelopeC3},
    {30, QPageSize::EnvelopeC4},
    {31, QPageSize::EnvelopeC6},
    {32, QPageSize::EnvelopeC65},
    {33, QPageSize::EnvelopeB4},
    {34, QPageSize::EnvelopeB5},
    {35, QPageSize::EnvelopeB6},
    {36, QPageSize::EnvelopeItalian},
    {37, QPageSize::EnvelopeMonarch},
    {38, QPageSize::EnvelopePersonal},
    {39, QPageSize::FanFoldUS},
    {40, QPageSize::FanFoldGerman},
    {41, QPageSize::FanFoldGermanLegal},
    {70, QPageSize::A6},
};

struct QuellenEintrag {
  int16_t nummer;
  QPrinter::PaperSource quelle;
};
// Numbers and sources occur once each, so a listed source survives the way to Qt and back
// unchanged.
constexpr QuellenEintrag QuellenTabelle[] = {
    {1, QPrinter::OnlyOne},      {2, QPrinter::Lower},          {3, QPrinter::Middle},
    {4, QPrinter::Manual},       {5, QPrinter::Envelope},       {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},         {8, QPrinter::Tractor},        {9, QPrinter::SmallFormat},
    {10, QPrinter::LargeFormat}, {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
};

// A printer missing from the map has no changed device mode; AktuellerDevMode then asks for its
// defaults.
std::map<QString, TDevMode> &devModes() {
  static std::map<QString, TDevMode> m;
  return m;
}

// Derives the defaults from the printer's portrait metrics. If no table size fits, PaperSize
// becomes 0 with width and length left at 0, which PapierGroesse reads as no size.
TDevMode standardDevMode(const QString &printer) {
  const PrinterMetrics m = platform::Printer().PrinterMetricsOf(printer, platform::poPortrait);
  TDevMode d;
  d.PrintQuality = static_cast<int16_t>(m.LogPixelsX);
  d.YResolution = static_cast<int16_t>(m.LogPixelsY);
  // Pixels to millimetres: 4961 x 7016 pixels at 600 dpi give about 210.0 x 297.0 mm. The fuzzy
  // match below absorbs the rounding and also accepts a sheet reported on its side, so this
  // becomes paper number 9.
  const QSizeF mm(m.PhysicalWidth * 25.4 / m.LogPixelsX, m.PhysicalHeight * 25.4 / m.LogPixelsY);
  d.PaperSize = PapierNummer(
      QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch));
  d.DefaultSource = DMBIN_AUTO;
  d.Fields = DM_PRINTQUALITY | DM_YRESOLUTION | DM_PAPERSIZE | DM_DEFAULTSOURCE;
  return d;
}

// 300 pixels at 600 dpi are 12.7 mm; a resolution of 0 gives 0 instead of a division by zero.
double mm(int pixels, int dpi) {
  return dpi > 0 ? pixels * 25.4 / dpi : 0;
}

// The value as "#####.#" formats it: at most one decimal, none when it is 0. Zero reads "0":
// the picture alone would print nothing, and a margin of zero would read "Ränder:###".
QString format1(double v) {
  const double r = std::round(v * 10) / 10;
  // Tested after rounding, so 0.04 reads "0" as well.
  if (r == 0)
    return QStringLiteral("0");
  QString s = QString::number(r, 'f', 1);
  if (s.endsWith(QLatin1String(".0")))
    s.chop(2);
  // The picture has no digit for a leading zero: 0.5 becomes ".5" and -0.5 becomes "-.5", while
  // 12.0 has already become "12".
  if (s.startsWith(QLatin1String("0.")))
    s.remove(0, 1);
  else if (s.startsWith(QLatin1String("-0.")))
    s.remove(1, 1);
  return s;
}

} // namespace

void DruckerwahlHooks::reset() {
  treiberStandard = standardDevMode;
}

DruckerwahlHooks &druckerwahlHooks() {
  // The initialiser runs reset() once, so the real driver query is in place at the first access.
  static DruckerwahlHooks h = [] {
    DruckerwahlHooks x;
    x.reset();
    return x;
  }();
  return h;
}

QUIVEL_HOOK_STRUCT("output", DruckerwahlHooks, druckerwahlHooks, treiberStandard);

TDevMode AktuellerDevMode() {
  const QString name = platform::Printer().PrinterName();
  // A stored mode wins. The defaults fetched below are not stored, so they are asked for afresh on
  // the next call.
  if (auto it = devModes().find(name); it != devModes().end())
    return it->second;
  return platform::Dienst(druckerwahlHooks().treiberStandard, "DruckerwahlHooks.treiberStandard",
                          name);
}

namespace {

// The one place a printer's device mode changes: its jobs take it through the mapping table.
void speichereDevMode(const QString &printer, const TDevMode &devMode) {
  // Map and job set-up are written together; with one alone, the values shown and the values
  // printed with would differ.
  devModes()[printer] = devMode;
  platform::Printer().setJobSetup(printer, DevModeAlsEinrichtung(devMode));
}

} // namespace

void SetzeDevMode(const TDevMode &devMode) {
  speichereDevMode(platform::Printer().PrinterName(), devMode);
}

namespace {

std::map<std::string, QString> &pdfDateien() {
  static std::map<std::string, QString> m;
  return m;
}

// The line break keeps the two parts apart: without it, group "A" with name "BC" and group "AB"
// with name "C" would share one entry.
std::string labelSchluessel(const lb::TLabelRec &label) {
  return label.Gruppe.str() + '\n' + label.Name.str();
}

} // namespace

// The job set-ups have to go with the map, or jobs would keep the old paper while AktuellerDevMode
// already reports the defaults.
void ResetDevModes() {
  devModes().clear();
  pdfDateien().clear();
  platform::Printer().clearJobSetups();
}

void SetzePdfDatei(const lb::TLabelRec &label, const QString &datei) {
  if (datei.isEmpty())
    pdfDateien().erase(labelSchluessel(label));
  else
    pdfDateien()[labelSchluessel(label)] = datei;
}

QString PdfDatei(const lb::TLabelRec &label) {
  // find() instead of the index operator, so that asking for a label does not add an empty entry.
  const auto it = pdfDateien().find(labelSchluessel(label));
  return it != pdfDateien().end() ? it->second : QString();
}

// Both maps are copied, so later changes to the live ones leave the saved state untouched.
DruckerStand SichereDruckerStand() {
  const platform::Printers &p = platform::Printer();
  return DruckerStand{p.PrinterName(), p.Orientation(), p.PdfOutputFile(), devModes(),
                      pdfDateien()};
}

void StelleDruckerStandWieder(const DruckerStand &stand) {
  platform::Printers &p = platform::Printer();
  // A printer that had no device mode of its own gets none again, with its own defaults.
  for (const auto &[name, devMode] : devModes())
    if (stand.devModes.find(name) == stand.devModes.end())
      p.setJobSetup(name, platform::PrintJobSetup());
  // Cleared after the loop above, which needs the live map to find printers added since the save.
  // With A saved and A and B present now, B gets an empty set-up and A its saved values again.
  devModes().clear();
  for (const auto &[name, devMode] : stand.devModes)
    speichereDevMode(name, devMode);
  pdfDateien() = stand.pdfDateien;
  p.setPrinterByName(stand.drucker);
  p.setOrientation(stand.orientierung);
  p.setPdfOutputFile(stand.pdfAusgabe);
}

// Starts from the driver's defaults, not from the stored mode, so nothing of an earlier label's
// set-up remains. The result replaces the printer's entry in the map.
void SelectLabelDrucker(int16_t quality, int16_t yResolution, int16_t paperSize, int16_t source,
                        const std::string &printerName, bool custom, double widthMM,
                        double heightMM) {
  platform::Printers &p = platform::Printer();
  if (!printerName.empty()) {
    const QString prefix = platform::toQString(printerName);
    for (const QString &name : p.PrinterNames())
      if (name.startsWith(prefix)) {
        // The comparison is case-sensitive and the first hit ends the search: "Laser" picks "Laser
        // 1" if it is listed before "Laser 2". Without a hit the current printer stays.
        p.setPrinterByName(name);
        break;
      }
  }
  // A printer chosen before that has gone since: the label's jobs go to the printer that is
  // current now, which the main window names with the label.
  if (!p.MissingPrinter().isEmpty())
    p.setPrinterByName(p.PrinterName());
  // Read after both selections above, since either may have changed the current printer.
  const QString name = p.PrinterName();
  if (quality == 0) {
    // A label without a set-up of its own prints with the printer's own defaults: the device
    // mode a label before it made current must not carry its paper, resolution or source over.
    devModes().erase(name);
    p.setJobSetup(name, platform::PrintJobSetup());
    return;
  }

  TDevMode d = platform::Dienst(druckerwahlHooks().treiberStandard,
                                "DruckerwahlHooks.treiberStandard", name);
  d.PrintQuality = quality;
  // Quality 600 without a Y resolution gives 600 x 600. A draft code such as -4 keeps the driver's
  // Y resolution, which DruckAufloesung then uses as the job's resolution.
  if (yResolution != 0)
    d.YResolution = yResolution;
  else if (quality > 100)
    d.YResolution = quality;
  d.PaperSize = paperSize;
  d.Fields |= DM_PRINTQUALITY | DM_YRESOLUTION | DM_PAPERSIZE | DM_DEFAULTSOURCE;
  // Replaces the paper number set just above: 101.6 x 50 mm is stored as 1016 x 500 with number 0.
  // The int16_t fields hold at most 3276.7 mm. A height of 0 makes PapierGroesse return no size.
  if (custom && widthMM > 0) {
    d.PaperWidth = static_cast<int16_t>(std::lround(widthMM * 10));
    d.PaperLength = static_cast<int16_t>(std::lround(heightMM * 10));
    d.PaperSize = DMPAPER_USER;
    d.Fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  }
  d.DefaultSource = source;
  speichereDevMode(name, d);
}

// Custom paper comes back as number 0 alone; its width and length are not among the results, so a
// caller has to get them elsewhere.
void GetPrinterDevMode(int16_t &quality, int16_t &yResolution, int16_t &paperSize, int16_t &source,
                       std::string &printerName) {
  printerName = platform::fromQString(platform::Printer().PrinterName());
  const TDevMode d = AktuellerDevMode();
  quality = d.PrintQuality;
  yResolution = d.YResolution;
  paperSize = d.PaperSize;
  source = d.DefaultSource;
}

std::optional<QPageSize> PapierGroesse(const TDevMode &devMode) {
  if (devMode.PaperSize == DMPAPER_USER) {
    if (devMode.PaperWidth <= 0 || devMode.PaperLength <= 0)
      return std::nullopt;
    // ExactMatch keeps a custom size that is merely close to a standard one from being snapped to
    // it.
    return QPageSize(QSizeF(devMode.PaperWidth / 10.0, devMode.PaperLength / 10.0),
                     QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  }
  for (const PapierEintrag &e : PapierTabelle)
    if (e.nummer == devMode.PaperSize)
      return QPageSize(e.id);
  return std::nullopt;
}

int16_t PapierNummer(const QPageSize &size) {
  for (const PapierEintrag &e : PapierTabelle)
    if (e.id == size.id())
      return e.nummer;
  // Number 0 says nothing about the size, so the caller must store width and length itself, as
  // DevModeVonQPrinter does.
  return DMPAPER_USER;
}

std::optional<QPrinter::PaperSource> PapierQuelle(int16_t source) {
  for (const QuellenEintrag &e : QuellenTabelle)
    if (e.nummer == source)
      return e.quelle;
  return std::nullopt;
}

int16_t QuellenNummer(QPrinter::PaperSource source) {
  for (const QuellenEintrag &e : QuellenTabelle)
    if (e.quelle == source)
      return e.nummer;
  return DMBIN_AUTO;
}

// One value serves both axes, the quality first: 600 and 1200 give 600, -3 and 300 give 300, -1
// and 0 give none.
std::optional<int> DruckAufloesung(int16_t quality, int16_t yResolution) {
  if (quality > 0)
    return quality;
  if (yResolution > 0)
    return yResolution;
  return std::nullopt;
}

platform::PrintJobSetup DevModeAlsEinrichtung(const TDevMode &devMode) {
  platform::PrintJobSetup s;
  s.pageSize = PapierGroesse(devMode);
  s.resolution = DruckAufloesung(devMode.PrintQuality, devMode.YResolution);
  s.paperSource = PapierQuelle(devMode.DefaultSource);
  return s;
}

// Values without a mapping are skipped, so the options keep what they already held for them.
void DevModeAufAuftrag(const TDevMode &devMode, platform::PrintJobOptions &options) {
  const platform::PrintJobSetup s = DevModeAlsEinrichtung(devMode);
  if (s.pageSize)
    options.pageSize = s.pageSize;
  if (s.resolution)
    options.resolution = s.resolution;
  if (s.paperSource)
    options.paperSource = s.paperSource;
}

platform::PrintJobOptions LabelAuftrag(const QString &titel) {
  platform::PrintJobOptions o = platform::Printer().JobOptions();
  o.title = titel;
  o.copies = 1;
  return o;
}

// Uses the same three conversions as DevModeAlsEinrichtung; a new device value has to be added in
// both places.
void DevModeAufQPrinter(const TDevMode &devMode, QPrinter &printer) {
  if (auto size = PapierGroesse(devMode))
    printer.setPageSize(*size);
  if (auto dpi = DruckAufloesung(devMode.PrintQuality, devMode.YResolution))
    printer.setResolution(*dpi);
  if (auto source = PapierQuelle(devMode.DefaultSource))
    printer.setPaperSource(*source);
}

TDevMode DevModeVonQPrinter(const QPrinter &printer) {
  TDevMode d;
  d.PrintQuality = static_cast<int16_t>(printer.resolution());
  d.YResolution = d.PrintQuality;
  const QPageSize size = printer.pageLayout().pageSize();
  d.PaperSize = PapierNummer(size);
  d.Fields = DM_PRINTQUALITY | DM_YRESOLUTION | DM_PAPERSIZE | DM_DEFAULTSOURCE;
  // A size outside the table is kept by its measurements: 100 x 150 mm becomes 1000 x 1500, which
  // PapierGroesse turns back into the same size.
  if (d.PaperSize == DMPAPER_USER) {
    const QSizeF s = size.size(QPageSize::Millimeter);
    d.PaperWidth = static_cast<int16_t>(std::lround(s.width() * 10));
    d.PaperLength = static_cast<int16_t>(std::lround(s.height() * 10));
    d.Fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  }
  d.DefaultSource = QuellenNummer(printer.paperSource());
  return d;
}

// Adds the alignment shift s and the calibration offset to x, subtracts the unprintable edge o,
// because pixel 0 is where the printable area begins, and converts to pixels. Example: 600 dpi,
// paper 4960 pixels (209.97 mm), edge 100 pixels (4.23 mm), a 140 mm card centred, offset 0. Then
// s is 34.99 mm and x = 0 lands on pixel 726. Positions inside the unprintable edge come out
// negative.
int CalcKartenPos(int hAlign, int vAlign, double xMM, bool horizontal, bool noOffsets,
                  double kartenBreiteMM, double kartenHoeheMM, const PrinterMetrics &m) {
  const int d = horizontal ? m.LogPixelsX : m.LogPixelsY;
  double o = 0, s = 0;
  if (!noOffsets) {
    o = mm(horizontal ? m.PhysicalOffsetX : m.PhysicalOffsetY, d);
    const double p = mm(horizontal ? m.PhysicalWidth : m.PhysicalHeight, d);
    if (horizontal) {
      if (hAlign == 1)
        s = (p - kartenBreiteMM) / 2;
      else if (hAlign == 2)
        s = p - kartenBreiteMM;
      xMM += shapes::DruckVersatzH;
    } else {
      if (vAlign == 1)
        s = (p - kartenHoeheMM) / 2;
      else if (vAlign == 2)
        s = p - kartenHoeheMM;
      xMM += shapes::DruckVersatzV;
    }
  }
  return static_cast<int>(std::lround((xMM + s - o) * d / 25.4));
}

void TestdruckKartenMM(const lb::TLabelRec &label, double &breiteMM, double &hoeheMM) {
  breiteMM = hoeheMM = 0;
  const std::string sheet = label.Etikettenformat.str();
  // A sheet format takes precedence; the card format counts when the label names no sheet.
  if (sheet.empty()) {
    if (label.Kartenformat.empty())
      return;
    const shapes::FormatPapier f = shapes::FormatPapierVonLabel(label, 0, 0);
    breiteMM = f.BreiteMM;
    hoeheMM = f.HoeheMM;
    return;
  }
  // Names beginning with "Eigene" are looked up in a different file from the others; the same flag
  // has to pick the file to open, to search and to close.
  const bool eigene = sheet.rfind("Eigene", 0) == 0;
  if (!(eigene ? lb::OpenKEVA1EE1() : lb::OpenKEVA1001()))
    return;
  lb::DateiEintrag &e = eigene ? lb::Dateien.KEVA1EE1 : lb::Dateien.KEVA1001;
  // The search key is 30 characters wide: longer names are cut, shorter ones filled with blanks.
  std::string key = sheet.substr(0, 30);
  key.resize(30, ' ');
  e.F->SearchRecord(1, key);
  // The record is read after a successful search and before the file is closed; otherwise the size
  // stays 0 x 0. Its measurements are in centimetres, so 10.5 becomes 105 mm.
  if (rs::IfdErrorClass == 0) {
    breiteMM = e.rec<lb::TEtikettenformatRec>()->Breite * 10;
    hoeheMM = e.rec<lb::TEtikettenformatRec>()->Hoehe * 10;
  }
  eigene ? lb::CloseKEVA1EE1() : lb::CloseKEVA1001();
}

bool Testdruck1(platform::PrintTarget &target) {
  if (!target.BeginDoc(LabelAuftrag(QStringLiteral("1.Testdruck"))))
    return false;
  const PrinterMetrics m = target.Metrics();
  platform::TCanvas &c = target.Canvas();
  for (int i = 1; i <= 9; ++i) {
    // Multiplying before dividing keeps rounding from adding up: at a height of 6995 the ninth
    // line lies at 6295, not at 9 * 699 = 6291.
    const int y = i * m.PrintableHeight / 10;
    c.MoveTo(0, y);
    c.LineTo(m.PrintableWidth, y);
  }
  return target.EndDoc();
}

platform::TColor TestdruckFarbe(int k) {
  static constexpr platform::TColor farben[9] = {
      platform::clBlack,  platform::clBlue,   platform::clRed,
      platform::clGreen,  platform::clPurple, platform::clYellow,
      platform::clMaroon, platform::clOlive,  platform::clTeal};
  return farben[(k - 1) % 9];
}

// With TestdruckVAlign this numbers the positions row by row: 6 gives 2 and 1, the right edge at
// middle height.
int TestdruckHAlign(int k) {
  return (k - 1) % 3;
}

int TestdruckVAlign(int k) {
  return (k - 1) / 3;
}

bool Testdruck2(platform::PrintTarget &target, double kartenBreiteMM, double kartenHoeheMM,
                bool schwarzweiss) {
  if (!target.BeginDoc(LabelAuftrag(QStringLiteral("2.Testdruck"))))
    return false;
  const PrinterMetrics m = target.Metrics();
  platform::TCanvas &c = target.Canvas();
  c.Font.setPixelsPerInch(m.LogPixelsY);
  c.Font.setSize(10);

  const double papierB = mm(m.PhysicalWidth, m.LogPixelsX);
  const double papierH = mm(m.PhysicalHeight, m.LogPixelsY);
  const double printB = mm(m.PrintableWidth, m.LogPixelsX);
  const double printH = mm(m.PrintableHeight, m.LogPixelsY);
  const double links = mm(m.PhysicalOffsetX, m.LogPixelsX);
  const double oben = mm(m.PhysicalOffsetY, m.LogPixelsY);
  // The metrics give the left and top edges alone, so the others are what remains: 210 mm paper,
  // 200 mm printable and 5 mm left leave 5 mm right.
  const double rechts = papierB - printB - links;
  const double unten = papierH - printH - oben;

  // Measured before bold is switched on, as the six lines print in the regular style.
  const int zeile = c.TextHeight(QStringLiteral("X"));
  const QString zeilen[6] = {QStringLiteral("Papierbreite:") + format1(papierB),
                             QString::fromUtf8("Papierh\xC3\xB6he:") + format1(papierH),
                             QStringLiteral("Printbreite:") + format1(printB),
                             QString::fromUtf8("Printh\xC3\xB6he:") + format1(printH),
                             QString::fromUtf8("R\xC3\xA4nder:") + format1(links) + '#' +
                                 format1(rechts) + '#' + format1(oben) + '#' + format1(unten),
                             QString::fromUtf8("Aufl\xC3\xB6sung:") +
                                 QString::number(m.LogPixelsX) + '#' +
                                 QString::number(m.LogPixelsY)};
  for (int i = 0; i < 6; ++i)
    c.TextOut(400, 600 + i * zeile, zeilen[i]);

  c.Font.setStyle(platform::fsBold);
  c.Pen.setWidth(3);
  // With a clear brush, a number's background does not cover others printed close by.
  c.Brush.setStyle(platform::bsClear);
  const int breite8 = c.TextWidth(QStringLiteral("8"));
  const int hoeheX = c.TextHeight(QStringLiteral("X"));
  for (int k = 1; k <= 9; ++k) {
    const int h = TestdruckHAlign(k), v = TestdruckVAlign(k);
    const auto pos = [&](double x, bool horizontal) {
      return CalcKartenPos(h, v, x, horizontal, false, kartenBreiteMM, kartenHoeheMM, m);
    };
    const int l = pos(links, true);
    // Card positions inset by the paper's unprintable edges. With offset 0, number 1 starts at
    // pixel 0, and for right alignment (card - right) + (paper - card) - left is exactly the
    // printable width, so the outer numbers mark the limits of the printable area.
    const int r = pos(kartenBreiteMM - rechts, true);
    const int t = pos(oben, false);
    const int b = pos(kartenHoeheMM - unten, false);
    c.Font.setColor(schwarzweiss ? platform::clBlack : TestdruckFarbe(k));
    const QString n = QString::number(k);
    c.TextOut(l, t, n);
    // TextOut takes the upper left corner, so the right and bottom numbers are moved back by one
    // digit to end at the position instead of starting there.
    c.TextOut(r - breite8, t, n);
    c.TextOut(r - breite8, b - hoeheX, n);
    c.TextOut(l, b - hoeheX, n);
  }
  return target.EndDoc();
}

} // namespace quivel::output
