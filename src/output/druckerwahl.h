#pragma once

// The printer a label was set up for, and the calibration prints of the print options.
//
// A label keeps the Windows device values of its printer (print quality, Y resolution, paper
// number, paper source, custom paper in tenths of a millimetre) as integers, unchanged, so
// labels pass between installations. They live here as the current printer's device mode and
// are mapped to Qt through one table (DevModeAlsEinrichtung, DevModeAufQPrinter) into the set-up
// every job on that printer takes (platform::Printers::JobOptions); DevModeVonQPrinter maps a
// printer set up in Qt's dialog back.

#include "logbook/records.h"
#include "platform/gui/printer.h"

#include <QPageSize>
#include <QPrinter>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quivel::output {

// Which fields of a device mode are set.
inline constexpr uint32_t DM_PAPERSIZE = 0x00000002;
inline constexpr uint32_t DM_PAPERLENGTH = 0x00000004;
inline constexpr uint32_t DM_PAPERWIDTH = 0x00000008;
inline constexpr uint32_t DM_DEFAULTSOURCE = 0x00000200;
inline constexpr uint32_t DM_PRINTQUALITY = 0x00000400;
inline constexpr uint32_t DM_YRESOLUTION = 0x00002000;

// Paper numbers and sources the program itself names.
inline constexpr int16_t DMPAPER_USER = 0;
inline constexpr int16_t DMPAPER_LETTER = 1;
inline constexpr int16_t DMPAPER_A4 = 9;
inline constexpr int16_t DMPAPER_A5 = 11;
inline constexpr int16_t DMBIN_AUTO = 7;

// The device values of a printer as Windows keeps them. Print quality is dots per inch, or a
// negative draft code (-1 draft .. -4 high) that leaves the resolution to the driver.
struct TDevMode {
  int16_t PrintQuality = 0;
  int16_t YResolution = 0;
  int16_t PaperSize = 0;
  int16_t DefaultSource = 0;
  int16_t PaperWidth = 0;  // 0.1 mm, with PaperSize 0
  int16_t PaperLength = 0; // 0.1 mm, with PaperSize 0
  uint32_t Fields = 0;     // DM_... bits of the values set
  bool operator==(const TDevMode &) const = default;
};

struct DruckerwahlHooks {
  // The driver's defaults of a printer; reset() installs the real one: its resolution, the paper
  // number of its paper size and automatic paper feed.
  std::function<TDevMode(const QString &printer)> treiberStandard;
  void reset();
};
DruckerwahlHooks &druckerwahlHooks();

// The device mode of the current printer (its driver's defaults until it is changed), and its
// replacement.
TDevMode AktuellerDevMode();
void SetzeDevMode(const TDevMode &devMode);
// Forgets every printer's changed device mode and every label's PDF file.
void ResetDevModes();

// The PDF file a label's printer set-up named ("Print to File (PDF)"); empty: none. It belongs
// to that label while the program runs: the label's selection makes it the PDF printer's file,
// any other label's selection takes it away again.
void SetzePdfDatei(const logbook::TLabelRec &label, const QString &datei);
QString PdfDatei(const logbook::TLabelRec &label);

// What the printer set-up of the print options changes at once: the current printer, its
// orientation and PDF file, the printers' device modes and the labels' PDF files. The options
// take it before the set-up and give it back when they are cancelled.
struct DruckerStand {
  QString drucker;
  platform::TPrinterOrientation orientierung = platform::poPortrait;
  QString pdfAusgabe;
  std::map<QString, TDevMode> devModes;
  std::map<std::string, QString> pdfDateien;
};
DruckerStand SichereDruckerStand();
void StelleDruckerStandWieder(const DruckerStand &stand);

// Makes the label's printer current (the first printer whose name begins with name, unless
// name is empty or matches none) and sets its device mode: the driver's defaults with the
// given quality, Y resolution (else the quality when above 100), paper number, source and, for
// custom paper of a width above 0, the size in tenths of a millimetre with paper number 0. At
// quality 0 (a label without a set-up of its own) the driver's defaults alone.
void SelectLabelDrucker(int16_t quality, int16_t yResolution, int16_t paperSize, int16_t source,
                        const std::string &printerName, bool custom, double widthMM,
                        double heightMM);
// The current printer's name and device values.
void GetPrinterDevMode(int16_t &quality, int16_t &yResolution, int16_t &paperSize, int16_t &source,
                       std::string &printerName);

// ---- the table between Windows device values and Qt ----

// The page size of a device mode: paper 0 with a width and length gives a custom size in
// millimetres; an unknown number gives none (the driver's size stays).
std::optional<QPageSize> PapierGroesse(const TDevMode &devMode);
// The paper number of a page size; 0 for one outside the table.
int16_t PapierNummer(const QPageSize &size);
std::optional<QPrinter::PaperSource> PapierQuelle(int16_t source);
int16_t QuellenNummer(QPrinter::PaperSource source);
// The resolution of a quality and Y resolution; none for draft codes without a Y resolution.
std::optional<int> DruckAufloesung(int16_t quality, int16_t yResolution);

// A device mode as the set-up a printer's jobs take (paper, resolution, source).
platform::PrintJobSetup DevModeAlsEinrichtung(const TDevMode &devMode);
// Applies a device mode to a job's options / to a QPrinter.
void DevModeAufAuftrag(const TDevMode &devMode, platform::PrintJobOptions &options);
void DevModeAufQPrinter(const TDevMode &devMode, QPrinter &printer);
// The device values of a QPrinter as a device mode.
TDevMode DevModeVonQPrinter(const QPrinter &printer);

// The options of a single-copy job with the title on the current printer, with the paper,
// orientation, resolution and paper source that SelectLabelDrucker (or the printer set-up)
// made current: what test and calibration prints begin with.
platform::PrintJobOptions LabelAuftrag(const QString &titel);

// ---- calibration ----

// Alignments of CalcKartenPos: 0 left/top, 1 centre, 2 right/bottom.
// The printer pixel of position x (mm on the card) on one axis, for a card of the given size
// placed on the paper by the alignment, moved by the calibration offset of the axis; with
// noOffsets x only converted.
int CalcKartenPos(int hAlign, int vAlign, double xMM, bool horizontal, bool noOffsets,
                  double kartenBreiteMM, double kartenHoeheMM,
                  const platform::PrinterMetrics &metrics);

// The card size in mm for the calibration print: the label's sheet format (its label size) or
// card format; 0 x 0 when there is none.
void TestdruckKartenMM(const logbook::TLabelRec &label, double &breiteMM, double &hoeheMM);

// "1.Testdruck": one page with nine lines across at tenths of the page height.
bool Testdruck1(platform::PrintTarget &target);
// "2.Testdruck": the page metrics in six lines, then the numbers 1 to 9 in their colours (all
// black with schwarzweiss) at the corners of the card placed by the nine alignments.
bool Testdruck2(platform::PrintTarget &target, double kartenBreiteMM, double kartenHoeheMM,
                bool schwarzweiss);

// The colour and the alignment of the calibration number k (1..9).
platform::TColor TestdruckFarbe(int k);
int TestdruckHAlign(int k);
int TestdruckVAlign(int k);

} // namespace quivel::output
