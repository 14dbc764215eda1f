#pragma once

// Printers as the drawing code sees them: the device values it asks the printer for
// (GetDeviceCaps: resolution, paper size, printable area and its offset on the paper, all in
// printer pixels), the list of printers and the current one, and print jobs.
//
// A print job goes to a PrintTarget: begin (title, copies, orientation, page size,
// resolution), pages with a TCanvas on each, end or abort. Three targets exist: a printer of
// the system (QPrinter on a CUPS queue), a PDF file, and an in-memory recorder that keeps
// each page as a picture (tests). The page's origin is the top-left corner of the printable
// area, as on a Windows printer.
//
// Where printers come from is a PrinterBackend: the system's (QPrinterInfo) in the program, a
// fake with fixed values in tests. Besides the backend's printers there is always the PDF-file
// printer (A4, 300 dpi, no unprintable margins); it is current when the system has no printer,
// so no resolution or page size is ever 0.

#include "platform/gui/canvas.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

class QPrinter;

namespace quivel::platform {

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };

// The GetDeviceCaps values of a printer, in printer pixels.
struct PrinterMetrics {
  int LogPixelsX = 300;
  int LogPixelsY = 300;
  int PhysicalWidth = 2480; // the whole paper
  int PhysicalHeight = 3508;
  int PrintableWidth = 2480; // HORZRES, VERTRES
  int PrintableHeight = 3508;
  int PhysicalOffsetX = 0; // the printable area's top-left corner on the paper
  int PhysicalOffsetY = 0;
  TPrinterOrientation Orientation = poPortrait;
  bool operator==(const PrinterMetrics &) const = default;
};

// GetDeviceCaps indexes.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;

// One value of the metrics by its GetDeviceCaps index; 0 for other indexes.
int GetDeviceCaps(const PrinterMetrics &metrics, int index);

// The metrics of a configured QPrinter (its resolution and page layout).
PrinterMetrics metricsOf(const QPrinter &printer);

// The PDF-file printer's metrics: A4 at 300 dpi without margins, in the orientation given.
PrinterMetrics pdfPrinterMetrics(TPrinterOrientation orientation = poPortrait);

struct PrintJobOptions {
  QString title;
  int copies = 1;
  TPrinterOrientation orientation = poPortrait;
  QPageSize pageSize = QPageSize(QPageSize::A4);
  // Dots per inch the job asks for; a printer may keep its own.
  int resolution = 300;
};

class PrintTarget {
public:
  virtual ~PrintTarget();

  // Starts the job on its first page; false when the device cannot be opened.
  virtual bool BeginDoc(const PrintJobOptions &options) = 0;
  // Ends the current page and starts the next.
  virtual bool NewPage() = 0;
  // Ends the job; false when the output could not be completed.
  virtual bool EndDoc() = 0;
  // Ends the job and discards what can be discarded.
  virtual void Abort() = 0;
  // The device values of the running job (of the target before BeginDoc).
  virtual PrinterMetrics Metrics() const = 0;

  // The canvas on the current page (draws nothing outside a job).
  TCanvas &Canvas() { return canvas_; }
  QPainter *painter() { return canvas_.painter(); }
  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  // 1-based number of the current page; 0 outside a job.
  int PageNumber() const { return pageNumber_; }

protected:
  TCanvas canvas_;
  bool printing_ = false;
  bool aborted_ = false;
  int pageNumber_ = 0;
};

// A job on a QPrinter: a system printer by name, or a PDF file.
class QPrinterTarget : public PrintTarget {
public:
  // A CUPS (system) printer.
  static std::unique_ptr<QPrinterTarget> forPrinter(const QString &printerName);
  // A PDF file: A4 (or the job's page size) without margins.
  static std::unique_ptr<QPrinterTarget> forPdfFile(const QString &path);
  ~QPrinterTarget() override;

  bool BeginDoc(const PrintJobOptions &options) override;
  bool NewPage() override;
  bool EndDoc() override;
  void Abort() override;
  PrinterMetrics Metrics() const override;

  QPrinter &printer() { return *printer_; }

private:
  QPrinterTarget(std::unique_ptr<QPrinter> printer, bool pdf);

  std::unique_ptr<QPrinter> printer_;
  QPainter pagePainter_;
  bool pdf_ = false;
};

// One job a recorder took: its options (title, copies, orientation), its pages, and how it
// ended.
struct RecordedJob {
  PrintJobOptions options;
  std::vector<QImage> pages;
  bool ended = false;   // EndDoc
  bool aborted = false; // Abort
};
// The jobs of one or more recorders in the order they began.
using RecordedJobs = std::vector<RecordedJob>;

// Keeps every page as a white picture of the printable area's size.
class RecordingTarget : public PrintTarget {
public:
  // jobs: where every job is kept as well (shared by the recorders of one printer); none: the
  // recorder keeps its jobs alone.
  explicit RecordingTarget(const PrinterMetrics &metrics = PrinterMetrics(),
                           std::shared_ptr<RecordedJobs> jobs = nullptr);
  ~RecordingTarget() override;

  bool BeginDoc(const PrintJobOptions &options) override;
  bool NewPage() override;
  bool EndDoc() override;
  void Abort() override;
  PrinterMetrics Metrics() const override { return metrics_; }

  // The finished pages (the current one joins at NewPage or EndDoc).
  const std::vector<QImage> &Pages() const { return pages_; }
  const PrintJobOptions &Options() const { return options_; }
  // Every job begun on this recorder (or on its printer), oldest first.
  const RecordedJobs &Jobs() const { return *jobs_; }

private:
  void startPage();
  void finishPage();

  PrinterMetrics metrics_;
  PrinterMetrics initialMetrics_;
  PrintJobOptions options_;
  std::shared_ptr<RecordedJobs> jobs_;
  QImage page_;
  QPainter pagePainter_;
  std::vector<QImage> pages_;
};

// Where printers come from.
class PrinterBackend {
public:
  virtual ~PrinterBackend();
  virtual QStringList PrinterNames() const = 0;
  // The system's default printer; empty when there is none.
  virtual QString DefaultPrinterName() const = 0;
  virtual PrinterMetrics Metrics(const QString &name, TPrinterOrientation orientation) const = 0;
  virtual std::unique_ptr<PrintTarget> CreateTarget(const QString &name) const = 0;
};

// The printers of the system, through QPrinterInfo and QPrinter.
class SystemPrinterBackend : public PrinterBackend {
public:
  QStringList PrinterNames() const override;
  QString DefaultPrinterName() const override;
  PrinterMetrics Metrics(const QString &name, TPrinterOrientation orientation) const override;
  std::unique_ptr<PrintTarget> CreateTarget(const QString &name) const override;
};

// Printers with fixed values for tests; their jobs go to recorders, which the fake keeps.
class FakePrinterBackend : public PrinterBackend {
public:
  struct Printer {
    QString name;
    PrinterMetrics metrics; // in portrait; landscape swaps the axes
  };
  explicit FakePrinterBackend(std::vector<Printer> printers, QString defaultName = QString());

  QStringList PrinterNames() const override;
  QString DefaultPrinterName() const override { return defaultName_; }
  PrinterMetrics Metrics(const QString &name, TPrinterOrientation orientation) const override;
  std::unique_ptr<PrintTarget> CreateTarget(const QString &name) const override;

  // Every job of every printer of the fake, oldest first.
  const RecordedJobs &Jobs() const { return *jobs_; }

private:
  std::vector<Printer> printers_;
  std::shared_ptr<RecordedJobs> jobs_ = std::make_shared<RecordedJobs>();
  QString defaultName_;
};

// The program's printer choice (the class library's Printer object).
class Printers {
public:
  // The name of the PDF-file printer in the list.
  static const QString &PdfPrinterName();

  // The backend's printers, then the PDF-file printer.
  QStringList PrinterNames() const;
  // The current printer: chosen by name, else the backend's default, else the PDF printer.
  QString PrinterName() const;
  int PrinterIndex() const;
  // Chooses a printer by name; false (and no change) for an unknown name.
  bool setPrinterByName(const QString &name);
  // Chooses a printer by its place in PrinterNames(); false (and no change) outside the list.
  bool setPrinterIndex(int index);

  TPrinterOrientation Orientation() const { return orientation_; }
  void setOrientation(TPrinterOrientation orientation) { orientation_ = orientation; }
  // Copies of the next job (at least 1) and its title.
  int Copies() const { return copies_; }
  void setCopies(int copies) { copies_ = std::max(1, copies); }
  const QString &Title() const { return title_; }
  void setTitle(const QString &title) { title_ = title; }
  // The next job's options: title, copies and orientation as set, the current printer's
  // resolution.
  PrintJobOptions JobOptions() const;

  // The device values of the current printer in the current orientation.
  PrinterMetrics Metrics() const;
  int GetDeviceCaps(int index) const { return platform::GetDeviceCaps(Metrics(), index); }

  // A target for a job on the current printer; the PDF printer writes pdfPath (by default
  // "quivel.pdf" in the documents folder).
  std::unique_ptr<PrintTarget> CreateTarget(const QString &pdfPath = QString()) const;

  // Replaces the backend (tests install a fake); nullptr goes back to the system's.
  void setBackend(std::unique_ptr<PrinterBackend> backend);
  const PrinterBackend &backend() const;

  // The system backend, no choice, portrait, one copy, no title.
  void reset();

private:
  std::unique_ptr<PrinterBackend> backend_;
  QString chosen_;
  TPrinterOrientation orientation_ = poPortrait;
  int copies_ = 1;
  QString title_;
};

// The one printer choice of the process.
Printers &Printer();

} // namespace quivel::platform
