#pragma once

// Printers as the drawing code sees them: the device values it asks the printer for
// (GetDeviceCaps: resolution, paper size, printable area and its offset on the paper, all in
// printer pixels), the list of printers and the current one, and print jobs.
//
// A print job goes to a PrintTarget: begin (title, copies, orientation, page size,
// resolution), pages with a TCanvas on each, end or abort. Three targets exist: a printer of
// the system (a CUPS queue, cupsprinter.h), a PDF file, and an in-memory recorder that keeps
// each page as a picture (tests). The page's origin is the top-left corner of the printable
// area, as on a Windows printer.
//
// Where printers come from is a PrinterBackend: the system's (QPrinterInfo) in the program, a
// fake with fixed values in tests. Besides the backend's printers there is always the PDF-file
// printer (A4, 300 dpi, no unprintable margins); it is current when the system has no printer,
// so no resolution or page size is ever 0.

#include "platform/gui/canvas.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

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

// What a printer's set-up asks of its jobs (the device mode of the label's printer, mapped to
// Qt): paper, resolution and paper source; none of a value keeps the printer's own.
struct PrintJobSetup {
  std::optional<QPageSize> pageSize;
  std::optional<int> resolution;
  std::optional<QPrinter::PaperSource> paperSource;
  bool operator==(const PrintJobSetup &) const = default;
};

struct PrintJobOptions {
  QString title;
  int copies = 1;
  TPrinterOrientation orientation = poPortrait;
  // Paper of the job; none: the printer's own (A4 on the PDF printer).
  std::optional<QPageSize> pageSize;
  // Dots per inch the job asks for; none: the printer's own. A printer may keep its own.
  std::optional<int> resolution;
  std::optional<QPrinter::PaperSource> paperSource;
};

// The device values of a printer of the given metrics for a job: the job's paper and
// resolution with the printer's unprintable margins (in millimetres) and the job's orientation.
PrinterMetrics jobMetrics(const PrinterMetrics &printer, const PrintJobOptions &options);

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
  // Ends the run this target served: a target that gathers the jobs of a run into one document
  // (the PDF printer) closes it here. False when the output could not be completed.
  virtual bool Finish() { return true; }
  // Whether the target hands a job over whole when it ends: its pages have not gone out before
  // a successful EndDoc (a queue's job file, a PDF file), so a job whose end fails delivered
  // none of them. Otherwise each page goes out when the next begins or the job ends.
  virtual bool SpoolsJob() const { return false; }
  // Whether the jobs of a run go out together at Finish (one document, the PDF printer's file),
  // not each at its EndDoc: until Finish nothing of the run has gone out.
  virtual bool GathersRun() const { return false; }
  // Whether the print system numbers each job of the target before the job's document goes to
  // it (setJobNumbered tells the number): a job that was given no number sent nothing.
  virtual bool NumbersJobs() const { return false; }
  // Told the print system's number of each job as the system numbers it, before the job's
  // document goes to it (a queue's job; other targets never tell): the number and the job's
  // title. A listener that answers false could not keep the number: the job is cancelled before
  // its document goes, and fails.
  void setJobNumbered(std::function<bool(int id, const QString &title)> listener) {
    jobNumbered_ = std::move(listener);
  }
  // Why the last BeginDoc, NewPage or EndDoc failed, in the user's words; empty when it did not.
  const QString &ErrorText() const { return errorText_; }
  // The file the output went to (the PDF printer); empty for a printer. Before Finish, the name
  // the file is to take.
  virtual QString OutputFile() const { return QString(); }
  // The file the output is written to until it is whole and takes its name at Finish (the PDF
  // printer); empty when there is none (a printer, or the file has its name).
  virtual QString PartFile() const { return QString(); }

  // The canvas on the current page (draws nothing outside a job).
  TCanvas &Canvas() { return canvas_; }
  QPainter *painter() { return canvas_.painter(); }
  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  // 1-based number of the current page; 0 outside a job.
  int PageNumber() const { return pageNumber_; }

protected:
  // The job's first page begins: drawing goes through painter from now on.
  void beginJobPages(QPainter &painter);
  // A further page of a job drawn through painter on device; false (the cause kept) when the
  // device refuses it.
  bool nextJobPage(QPagedPaintDevice &device, QPainter &painter);

  TCanvas canvas_;
  QString errorText_;
  std::function<bool(int id, const QString &title)> jobNumbered_;
  bool printing_ = false;
  bool aborted_ = false;
  int pageNumber_ = 0;
};

// A printer that cannot take jobs (one chosen by name that is no longer set up): every job
// fails to begin with the cause given, so that nothing goes to another printer.
class UnavailableTarget : public PrintTarget {
public:
  UnavailableTarget(const QString &cause, const PrinterMetrics &metrics);
  bool BeginDoc(const PrintJobOptions &) override;
  bool NewPage() override { return false; }
  bool EndDoc() override { return false; }
  void Abort() override {}
  PrinterMetrics Metrics() const override { return metrics_; }

private:
  QString cause_;
  PrinterMetrics metrics_;
};

// The cause of a printer chosen by name that is no longer set up, in the user's words.
QString MissingPrinterText(const QString &name);

// Where the PDF printer writes its file: a device for the path, not yet open (a QFile by
// default). Tests that cannot mount a small file system install a device that fails as a full
// disk does; nullptr goes back to the file.
using PdfDeviceFactory = std::function<std::unique_ptr<QIODevice>(const QString &path)>;
void setPdfDeviceFactory(PdfDeviceFactory factory);

// A PDF file is written under a name of its own in its folder,
// ".<name>.pdf.quivel-<pid>-<n>.part" (".pdf" added to a name that lacks it), and renamed to its
// name once it is whole, so that no one ever finds a broken file under an output's name. A part
// file whose writer was killed is left behind: these remove the part files of the folder whose
// writer (the process named in the file's name) is gone and that no one holds locked; only
// regular files of that shape that belong to the program's user and have no other name (no hard
// link) count, and no other file is touched or opened.
bool isPdfPartFileName(const QString &fileName);
void removePdfPartLeftovers(const QString &folder);
// A part file of a dead writer that is still to be read stays where it is: a run that was killed
// before its file took its name is told by its part file at the next start of its program, so
// the part file a pending run's mark names outlives every sweep of its folder (this program's,
// another instance's, the CD edition's) until that start has read the mark. The program installs
// the question at start-up; empty, every leftover goes.
using PdfPartPending = std::function<bool(const QString &partPath)>;
void setPdfPartPending(PdfPartPending pending);

// Whether the file holds a whole PDF document: its trailer ends it ("%%EOF") and its last
// cross-reference offset points at the cross-reference section, so no part of it is missing.
// Empty when it does; else why not, in the user's words.
QString pdfFileIncomplete(const QString &path);

class PdfOutputDevice;

// What a PDF file does to a file of its name that exists when it takes the name.
enum class ExistingPdf : uint8_t {
  Replace,   // the new file takes its place (at once, when the new one is whole)
  AddNumber, // the new file takes the first free name with "-2", "-3", ... (freeFilePath)
};

// A job on a PDF file.
//
// A PDF target writes one file for all the jobs it runs: a job after the first continues the
// file on a new page, and Finish (or the target's end) closes it, so a run that begins a job
// per page still leaves one file with every page. The file is written through a device of our
// own that notices a write that failed (a full disk), under a part name beside its own
// (isPdfPartFileName), and takes its name at Finish once it is whole and on the disk: until
// then no file of the name appears and a file of the name that is replaced stays as it was.
// Finish fails when any write or the close failed or the file does not hold the whole
// document, names the file and the cause, and removes the broken part file; Abort removes it
// too (nothing of the document went out).
class QPrinterTarget : public PrintTarget {
public:
  // A PDF file: A4 (or the job's page size) without margins, written to path; a file of that
  // name is replaced, or kept with the new file numbered beside it.
  static std::unique_ptr<QPrinterTarget> forPdfFile(const QString &path,
                                                    ExistingPdf existing = ExistingPdf::Replace);
  // A PDF file in the folder, named after the first job's title (its job counter " (n)"
  // left off) with a number added when a file of that name exists, so no earlier output is
  // replaced.
  static std::unique_ptr<QPrinterTarget> forPdfFolder(const QString &folder);
  ~QPrinterTarget() override;

  bool BeginDoc(const PrintJobOptions &options) override;
  bool NewPage() override;
  bool EndDoc() override;
  void Abort() override;
  bool Finish() override;
  bool SpoolsJob() const override { return true; }
  bool GathersRun() const override { return true; }
  PrinterMetrics Metrics() const override;
  QString OutputFile() const override;
  QString PartFile() const override { return pdfPartPath_; }

private:
  explicit QPrinterTarget(const QString &pdfPath);
  void applyLayout(const PrintJobOptions &options);
  // The PDF file's device and writer, made at the first job; false (and the cause kept) when
  // the file cannot be opened.
  bool openPdf(const PrintJobOptions &options);
  // The whole part file takes the file's name; the cause when it could not.
  QString commitPdf();
  // The part file goes (nothing of it went out).
  void discardPdf();
  // False (the cause kept) when a write of the file failed: the file can never become whole.
  bool writesWentThrough();

  QString pdfPath_; // the file's name (named at the first job for a folder)
  QString pdfBase_; // the name asked for, before a number is added
  ExistingPdf pdfExisting_ = ExistingPdf::Replace;
  QString pdfPartPath_;   // the file while it is written
  QString pdfFolder_;     // the file is named at the first job
  QPageLayout pdfLayout_; // the PDF's paper before its writer exists
  int pdfResolution_ = 300;
  std::unique_ptr<PdfOutputDevice> pdfOut_; // declared before the writer, freed after it
  std::unique_ptr<QPdfWriter> pdfWriter_;
  QPainter pagePainter_;
  bool documentOpen_ = false; // a PDF file holds pages of ended jobs
};

// A PDF file name in the folder for a job title: the title without its job counter " (n)" and
// without characters a file name cannot hold, ".pdf", and "-2", "-3", ... before the extension
// while a file of the name exists.
QString uniquePdfPath(const QString &folder, const QString &title);
// The path itself while no file of its name exists, else the first free one with "-2", "-3",
// ... before its extension: no earlier output is replaced.
QString freeFilePath(const QString &path);

// A failure a recorder plays, shared by the recorders of one printer: the page with this
// number (counted over every job, from 1) cannot begin: at 1 no job begins, later its
// BeginDoc or NewPage fails.
struct RecorderFailure {
  int atPage = 0; // 0: none
  QString cause;
  int pagesBegun = 0;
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
                           std::shared_ptr<RecordedJobs> jobs = nullptr,
                           std::shared_ptr<RecorderFailure> failure = nullptr);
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
  // False (and the cause kept) when the failure to play is due at the next page.
  bool pageMayBegin();

  PrinterMetrics metrics_;
  PrinterMetrics initialMetrics_;
  PrintJobOptions options_;
  std::shared_ptr<RecordedJobs> jobs_;
  std::shared_ptr<RecorderFailure> failure_;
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
  // Whether the printer takes a paper size of any length (endless paper, custom cards).
  virtual bool TakesCustomSize(const QString &name) const = 0;
  virtual std::unique_ptr<PrintTarget> CreateTarget(const QString &name) const = 0;
};

// The printers of the system, through QPrinterInfo and QPrinter; their jobs go to CUPS
// (CupsTarget). Each question is a round trip to the print system (PrintSystemQueries counts
// them).
class SystemPrinterBackend : public PrinterBackend {
public:
  QStringList PrinterNames() const override;
  QString DefaultPrinterName() const override;
  PrinterMetrics Metrics(const QString &name, TPrinterOrientation orientation) const override;
  bool TakesCustomSize(const QString &name) const override;
  std::unique_ptr<PrintTarget> CreateTarget(const QString &name) const override;
};

// Printers with fixed values for tests; their jobs go to recorders, which the fake keeps.
class FakePrinterBackend : public PrinterBackend {
public:
  struct Printer {
    QString name;
    PrinterMetrics metrics; // in portrait; landscape swaps the axes
    bool customSize = true;
    // The page (counted over the printer's jobs, from 1) that cannot begin; 0: none.
    int failAtPage = 0;
    QString failure = QStringLiteral("Der Drucker antwortet nicht");
  };
  explicit FakePrinterBackend(std::vector<Printer> printers, QString defaultName = QString());

  QStringList PrinterNames() const override;
  QString DefaultPrinterName() const override { return defaultName_; }
  PrinterMetrics Metrics(const QString &name, TPrinterOrientation orientation) const override;
  bool TakesCustomSize(const QString &name) const override;
  std::unique_ptr<PrintTarget> CreateTarget(const QString &name) const override;

  // Every job of every printer of the fake, oldest first.
  const RecordedJobs &Jobs() const { return *jobs_; }
  // The fake's job log, for a test that outlives the fake.
  std::shared_ptr<RecordedJobs> SharedJobs() const { return jobs_; }

private:
  const Printer *find(const QString &name) const;

  std::vector<Printer> printers_;
  std::shared_ptr<RecordedJobs> jobs_ = std::make_shared<RecordedJobs>();
  std::vector<std::shared_ptr<RecorderFailure>> failures_;
  QString defaultName_;
};

// While one lives, the printer list, the default printer and each printer's properties are
// asked of the print system at most once, and kept: a print run, which makes a label area on
// every page and asks for the printer's metrics there, and a label choice ask once however
// many pages or views they make. Scopes nest; the answers go with the outermost one. A printer
// removed meanwhile is noticed when its job begins.
class PrinterQueryScope {
public:
  PrinterQueryScope();
  ~PrinterQueryScope();
  PrinterQueryScope(const PrinterQueryScope &) = delete;
  PrinterQueryScope &operator=(const PrinterQueryScope &) = delete;
};

// The program's printer choice (the class library's Printer object).
class Printers {
public:
  // The name of the PDF-file printer in the list.
  static const QString &PdfPrinterName();
  // The folder the PDF printer writes its files into when no file is named: the documents
  // folder.
  static QString PdfPrinterFolder();

  // The backend's printers, then the PDF-file printer.
  QStringList PrinterNames() const;
  // The current printer: chosen by name, else the backend's default, else the PDF printer.
  QString PrinterName() const;
  // The printer chosen by name when it is no longer installed; empty while it is, or when none
  // was chosen. PrinterName() names where a new choice would print; the jobs of this choice
  // cannot begin (CreateTarget), so that nothing goes to another printer unasked.
  QString MissingPrinter() const;
  // The printer the next job goes to: the missing chosen printer, else the current one.
  QString JobPrinterName() const;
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
  // The set-up a printer's jobs take (its paper, resolution and source); an empty set-up
  // leaves the printer's own.
  void setJobSetup(const QString &printerName, const PrintJobSetup &setup);
  PrintJobSetup JobSetup(const QString &printerName) const;
  void clearJobSetups();

  // The next job's options: title, copies and orientation as set, paper, resolution and paper
  // source from the current printer's set-up.
  PrintJobOptions JobOptions() const;
  // Whether the current printer takes a paper size of any length.
  bool TakesCustomSize() const;

  // The device values of the current printer in the current orientation, with the paper and
  // resolution of its set-up.
  PrinterMetrics Metrics() const;
  // A printer's own device values in the orientation, without a set-up: the PDF printer's for
  // it and for a name that is not installed.
  PrinterMetrics PrinterMetricsOf(const QString &name, TPrinterOrientation orientation) const;
  int GetDeviceCaps(int index) const { return platform::GetDeviceCaps(Metrics(), index); }

  // The file the PDF printer writes, as the user named it in the printer set-up (with a number
  // added when a file of the name exists); empty: a file named after the job in the documents
  // folder (see QPrinterTarget::forPdfFolder).
  const QString &PdfOutputFile() const { return pdfOutputFile_; }
  void setPdfOutputFile(const QString &path) { pdfOutputFile_ = path; }

  // A target for jobs on the current printer; for a chosen printer that is missing, one whose
  // jobs cannot begin (MissingPrinter).
  std::unique_ptr<PrintTarget> CreateTarget() const;

  // Replaces the backend (tests install a fake); nullptr goes back to the system's.
  void setBackend(std::unique_ptr<PrinterBackend> backend);
  const PrinterBackend &backend() const;

  // The system backend, no choice, portrait, one copy, no title, no set-ups, no PDF file.
  void reset();

private:
  friend class PrinterQueryScope;
  // The backend's answers, kept while a PrinterQueryScope lives.
  struct QueryCache {
    std::optional<QStringList> names;
    std::optional<QString> defaultName;
    std::map<std::pair<QString, int>, PrinterMetrics> metrics;
    std::map<QString, bool> customSize;
  };
  QStringList systemNames() const;
  QString systemDefault() const;
  PrinterMetrics systemMetrics(const QString &name, TPrinterOrientation orientation) const;
  bool systemCustomSize(const QString &name) const;
  PrintJobOptions jobOptionsFor(const QString &name) const;
  QString currentOf(const QStringList &names) const;

  std::unique_ptr<PrinterBackend> backend_;
  int queryScopes_ = 0;
  mutable QueryCache cache_;
  QString chosen_;
  QString pdfOutputFile_;
  std::map<QString, PrintJobSetup> setups_;
  TPrinterOrientation orientation_ = poPortrait;
  int copies_ = 1;
  QString title_;
};

// The one printer choice of the process.
Printers &Printer();

} // namespace quivel::platform
