#include "platform/gui/printer.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <cmath>

namespace quivel::platform {

namespace {

QPageLayout::Orientation qtOrientation(TPrinterOrientation orientation) {
  return orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

PrinterMetrics metricsOfLayout(const QPageLayout &layout, int dpiX, int dpiY) {
  PrinterMetrics m;
  m.LogPixelsX = dpiX > 0 ? dpiX : 300;
  m.LogPixelsY = dpiY > 0 ? dpiY : m.LogPixelsX;
  const QRect full = layout.fullRectPixels(m.LogPixelsX);
  const QRect paint = layout.paintRectPixels(m.LogPixelsX);
  m.PhysicalWidth = full.width();
  m.PhysicalHeight = full.height();
  m.PrintableWidth = paint.width();
  m.PrintableHeight = paint.height();
  m.PhysicalOffsetX = paint.left() - full.left();
  m.PhysicalOffsetY = paint.top() - full.top();
  m.Orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  // A page layout without size would make every later division by the paper size fail.
  if (m.PhysicalWidth <= 0 || m.PhysicalHeight <= 0 || m.PrintableWidth <= 0 ||
      m.PrintableHeight <= 0)
    return PrinterMetrics();
  return m;
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(path);
  printer->setResolution(300);
  printer->setFullPage(false);
  printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  return printer;
}

} // namespace

int GetDeviceCaps(const PrinterMetrics &m, int index) {
  switch (index) {
  case HORZRES:
    return m.PrintableWidth;
  case VERTRES:
    return m.PrintableHeight;
  case LOGPIXELSX:
    return m.LogPixelsX;
  case LOGPIXELSY:
    return m.LogPixelsY;
  case PHYSICALWIDTH:
    return m.PhysicalWidth;
  case PHYSICALHEIGHT:
    return m.PhysicalHeight;
  case PHYSICALOFFSETX:
    return m.PhysicalOffsetX;
  case PHYSICALOFFSETY:
    return m.PhysicalOffsetY;
  default:
    return 0;
  }
}

PrinterMetrics metricsOf(const QPrinter &printer) {
  const int dpi = printer.resolution();
  return metricsOfLayout(printer.pageLayout(), dpi, dpi);
}

PrinterMetrics pdfPrinterMetrics(TPrinterOrientation orientation) {
  const QPageLayout layout(QPageSize(QPageSize::A4), qtOrientation(orientation),
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return metricsOfLayout(layout, 300, 300);
}

// ---- PrintTarget -----------------------------------------------------------------------

PrintTarget::~PrintTarget() = default;

QPrinterTarget::QPrinterTarget(std::unique_ptr<QPrinter> printer, bool pdf)
    : printer_(std::move(printer)), pdf_(pdf) {}

std::unique_ptr<QPrinterTarget> QPrinterTarget::forPrinter(const QString &printerName) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  printer->setFullPage(false);
  return std::unique_ptr<QPrinterTarget>(new QPrinterTarget(std::move(printer), false));
}

std::unique_ptr<QPrinterTarget> QPrinterTarget::forPdfFile(const QString &path) {
  return std::unique_ptr<QPrinterTarget>(new QPrinterTarget(pdfPrinter(path), true));
}

QPrinterTarget::~QPrinterTarget() {
  if (printing_)
    Abort();
}

bool QPrinterTarget::BeginDoc(const PrintJobOptions &options) {
  if (printing_)
    return false;
  printer_->setDocName(options.title);
  printer_->setCopyCount(std::max(1, options.copies));
  printer_->setResolution(options.resolution > 0 ? options.resolution : 300);
  if (pdf_) {
    printer_->setPageLayout(QPageLayout(options.pageSize, qtOrientation(options.orientation),
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  } else {
    printer_->setPageSize(options.pageSize);
    printer_->setPageOrientation(qtOrientation(options.orientation));
  }
  if (!pagePainter_.begin(printer_.get()))
    return false;
  canvas_.setPainter(&pagePainter_);
  printing_ = true;
  aborted_ = false;
  pageNumber_ = 1;
  return true;
}

bool QPrinterTarget::NewPage() {
  if (!printing_ || !printer_->newPage())
    return false;
  // The painter's state carries over to the new page; the canvas sets it up again.
  canvas_.setPainter(&pagePainter_);
  ++pageNumber_;
  return true;
}

bool QPrinterTarget::EndDoc() {
  if (!printing_)
    return false;
  canvas_.setPainter(nullptr);
  const bool ok = pagePainter_.end();
  printing_ = false;
  pageNumber_ = 0;
  return ok && printer_->printerState() != QPrinter::Error;
}

void QPrinterTarget::Abort() {
  if (!printing_)
    return;
  printer_->abort();
  canvas_.setPainter(nullptr);
  if (pagePainter_.isActive())
    pagePainter_.end();
  printing_ = false;
  aborted_ = true;
  pageNumber_ = 0;
}

PrinterMetrics QPrinterTarget::Metrics() const {
  return metricsOf(*printer_);
}

RecordingTarget::RecordingTarget(const PrinterMetrics &metrics, std::shared_ptr<RecordedJobs> jobs)
    : metrics_(metrics), initialMetrics_(metrics),
      jobs_(jobs ? std::move(jobs) : std::make_shared<RecordedJobs>()) {}

RecordingTarget::~RecordingTarget() {
  if (printing_)
    Abort();
}

void RecordingTarget::startPage() {
  page_ = QImage(std::max(1, metrics_.PrintableWidth), std::max(1, metrics_.PrintableHeight),
                 QImage::Format_RGB32);
  page_.fill(Qt::white);
  page_.setDotsPerMeterX(static_cast<int>(std::lround(metrics_.LogPixelsX / 0.0254)));
  page_.setDotsPerMeterY(static_cast<int>(std::lround(metrics_.LogPixelsY / 0.0254)));
  pagePainter_.begin(&page_);
  canvas_.setPainter(&pagePainter_);
}

void RecordingTarget::finishPage() {
  canvas_.setPainter(nullptr);
  pagePainter_.end();
  pages_.push_back(page_);
  if (!jobs_->empty())
    jobs_->back().pages.push_back(page_);
  page_ = QImage();
}

bool RecordingTarget::BeginDoc(const PrintJobOptions &options) {
  if (printing_)
    return false;
  options_ = options;
  pages_.clear();
  jobs_->push_back(RecordedJob{options, {}, false, false});
  // Each job starts from the printer's own orientation.
  metrics_ = initialMetrics_;
  if ((options.orientation == poLandscape) != (metrics_.PhysicalWidth > metrics_.PhysicalHeight)) {
    std::swap(metrics_.PhysicalWidth, metrics_.PhysicalHeight);
    std::swap(metrics_.PrintableWidth, metrics_.PrintableHeight);
    std::swap(metrics_.PhysicalOffsetX, metrics_.PhysicalOffsetY);
    std::swap(metrics_.LogPixelsX, metrics_.LogPixelsY);
  }
  metrics_.Orientation = options.orientation;
  startPage();
  printing_ = true;
  aborted_ = false;
  pageNumber_ = 1;
  return true;
}

bool RecordingTarget::NewPage() {
  if (!printing_)
    return false;
  finishPage();
  startPage();
  ++pageNumber_;
  return true;
}

bool RecordingTarget::EndDoc() {
  if (!printing_)
    return false;
  finishPage();
  jobs_->back().ended = true;
  printing_ = false;
  pageNumber_ = 0;
  return true;
}

void RecordingTarget::Abort() {
  if (!printing_)
    return;
  canvas_.setPainter(nullptr);
  pagePainter_.end();
  page_ = QImage();
  pages_.clear();
  jobs_->back().aborted = true;
  printing_ = false;
  aborted_ = true;
  pageNumber_ = 0;
}

// ---- Backends --------------------------------------------------------------------------

PrinterBackend::~PrinterBackend() = default;

QStringList SystemPrinterBackend::PrinterNames() const {
  return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinterBackend::DefaultPrinterName() const {
  return QPrinterInfo::defaultPrinterName();
}

PrinterMetrics SystemPrinterBackend::Metrics(const QString &name,
                                             TPrinterOrientation orientation) const {
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull())
    return pdfPrinterMetrics(orientation);
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setPageOrientation(qtOrientation(orientation));
  return metricsOf(printer);
}

std::unique_ptr<PrintTarget> SystemPrinterBackend::CreateTarget(const QString &name) const {
  return QPrinterTarget::forPrinter(name);
}

FakePrinterBackend::FakePrinterBackend(std::vector<Printer> printers, QString defaultName)
    : printers_(std::move(printers)), defaultName_(std::move(defaultName)) {}

QStringList FakePrinterBackend::PrinterNames() const {
  QStringList names;
  for (const Printer &p : printers_)
    names.append(p.name);
  return names;
}

PrinterMetrics FakePrinterBackend::Metrics(const QString &name,
                                           TPrinterOrientation orientation) const {
  for (const Printer &p : printers_) {
    if (p.name != name)
      continue;
    PrinterMetrics m = p.metrics;
    if (orientation == poLandscape) {
      std::swap(m.PhysicalWidth, m.PhysicalHeight);
      std::swap(m.PrintableWidth, m.PrintableHeight);
      std::swap(m.PhysicalOffsetX, m.PhysicalOffsetY);
      std::swap(m.LogPixelsX, m.LogPixelsY);
    }
    m.Orientation = orientation;
    return m;
  }
  return pdfPrinterMetrics(orientation);
}

std::unique_ptr<PrintTarget> FakePrinterBackend::CreateTarget(const QString &name) const {
  return std::make_unique<RecordingTarget>(Metrics(name, poPortrait), jobs_);
}

// ---- Printers --------------------------------------------------------------------------

const QString &Printers::PdfPrinterName() {
  static const QString name = QStringLiteral("PDF");
  return name;
}

const PrinterBackend &Printers::backend() const {
  if (!backend_)
    const_cast<Printers *>(this)->backend_ = std::make_unique<SystemPrinterBackend>();
  return *backend_;
}

QStringList Printers::PrinterNames() const {
  QStringList names = backend().PrinterNames();
  names.append(PdfPrinterName());
  return names;
}

QString Printers::PrinterName() const {
  const QStringList names = PrinterNames();
  if (!chosen_.isEmpty() && names.contains(chosen_))
    return chosen_;
  const QString preferred = backend().DefaultPrinterName();
  if (!preferred.isEmpty() && names.contains(preferred))
    return preferred;
  return PdfPrinterName();
}

int Printers::PrinterIndex() const {
  return static_cast<int>(PrinterNames().indexOf(PrinterName()));
}

bool Printers::setPrinterByName(const QString &name) {
  if (!PrinterNames().contains(name))
    return false;
  chosen_ = name;
  return true;
}

bool Printers::setPrinterIndex(int index) {
  const QStringList names = PrinterNames();
  if (index < 0 || index >= names.size())
    return false;
  chosen_ = names.at(index);
  return true;
}

PrintJobOptions Printers::JobOptions() const {
  PrintJobOptions o;
  o.title = title_;
  o.copies = copies_;
  o.orientation = orientation_;
  o.resolution = Metrics().LogPixelsX;
  return o;
}

PrinterMetrics Printers::Metrics() const {
  const QString name = PrinterName();
  if (name == PdfPrinterName())
    return pdfPrinterMetrics(orientation_);
  return backend().Metrics(name, orientation_);
}

std::unique_ptr<PrintTarget> Printers::CreateTarget(const QString &pdfPath) const {
  const QString name = PrinterName();
  if (name != PdfPrinterName())
    return backend().CreateTarget(name);
  QString path = pdfPath;
  if (path.isEmpty())
    path = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
               .filePath(QStringLiteral("quivel.pdf"));
  return QPrinterTarget::forPdfFile(path);
}

void Printers::setBackend(std::unique_ptr<PrinterBackend> backend) {
  backend_ = std::move(backend);
}

void Printers::reset() {
  backend_.reset();
  chosen_.clear();
  orientation_ = poPortrait;
  copies_ = 1;
  title_.clear();
}

Printers &Printer() {
  static Printers printers;
  return printers;
}

} // namespace quivel::platform
