#include "platform/gui/printer.h"

#include "platform/files.h"
#include "platform/gui/cupsprinter.h"
#include "platform/gui/pdfoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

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

PrinterMetrics jobMetrics(const PrinterMetrics &printer, const PrintJobOptions &o) {
  if (!o.pageSize && !o.resolution)
    return printer;
  const auto mm = [](int pixels, int dpi) { return dpi > 0 ? pixels * 25.4 / dpi : 0.0; };
  const PrinterMetrics &p = printer;
  // The printer's unprintable margins in millimetres, kept on the job's paper.
  const QMarginsF margins(
      mm(p.PhysicalOffsetX, p.LogPixelsX), mm(p.PhysicalOffsetY, p.LogPixelsY),
      mm(p.PhysicalWidth - p.PrintableWidth - p.PhysicalOffsetX, p.LogPixelsX),
      mm(p.PhysicalHeight - p.PrintableHeight - p.PhysicalOffsetY, p.LogPixelsY));
  QSizeF paper(mm(p.PhysicalWidth, p.LogPixelsX), mm(p.PhysicalHeight, p.LogPixelsY));
  if (p.Orientation == poLandscape)
    paper.transpose();
  const QPageSize size =
      o.pageSize ? *o.pageSize
                 : QPageSize(paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  const QPageLayout layout(
      size, qtOrientation(o.orientation),
      p.Orientation == o.orientation
          ? margins
          : QMarginsF(margins.top(), margins.left(), margins.bottom(), margins.right()),
      QPageLayout::Millimeter);
  const int dpi = o.resolution.value_or(p.LogPixelsX);
  return metricsOfLayout(layout, dpi, o.resolution.value_or(p.LogPixelsY));
}

PrinterMetrics pdfPrinterMetrics(TPrinterOrientation orientation) {
  const QPageLayout layout(QPageSize(QPageSize::A4), qtOrientation(orientation),
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return metricsOfLayout(layout, 300, 300);
}

namespace {

// The PDF engine compresses each finished page through two buffers of ten megabytes. With the
// allocator's own thresholds these are handed back to the system after every page and taken
// anew, each page paying for fresh memory; kept in the heap, they are reused.
void PufferBehalten() {
  static const bool einmal = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
  }();
  (void)einmal;
}

} // namespace

// ---- PrintTarget -----------------------------------------------------------------------

PrintTarget::~PrintTarget() = default;

// ---- The PDF file ----------------------------------------------------------------------

namespace {

PdfDeviceFactory &pdfDeviceFactory() {
  static PdfDeviceFactory factory;
  return factory;
}

QPageLayout pdfLayout(const QPageSize &size, TPrinterOrientation orientation) {
  return QPageLayout(size, qtOrientation(orientation), QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

} // namespace

void setPdfDeviceFactory(PdfDeviceFactory factory) {
  pdfDeviceFactory() = std::move(factory);
}

PdfOutputDevice::PdfOutputDevice(std::unique_ptr<QIODevice> file) : file_(std::move(file)) {}

PdfOutputDevice::PdfOutputDevice(int fd) : fd_(fd) {}

PdfOutputDevice::~PdfOutputDevice() = default;

bool PdfOutputDevice::openFile() {
  if (file_ != nullptr) {
    // The device gathers the writes itself: nothing waits in the file's own buffer, where a
    // failure would come to light only without its cause.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      failure_ = file_->errorString();
      return false;
    }
    auto *f = qobject_cast<QFileDevice *>(file_.get());
    if (f != nullptr && f->handle() >= 0) {
      ::flock(f->handle(), LOCK_EX | LOCK_NB);
      // A plain file is written through its descriptor; a device of a test's own takes the
      // writes itself.
      if (const QIODevice &device = *file_; typeid(device) == typeid(QFile))
        fd_ = f->handle();
    }
  }
  pending_.reserve(kPiece);
  return QIODevice::open(QIODevice::WriteOnly);
}

qint64 PdfOutputDevice::writeData(const char *data, qint64 len) {
  if (!failure_.isEmpty())
    return -1;
  pending_.append(data, len);
  if (pending_.size() >= kPiece && !drain())
    return -1;
  return len;
}

bool PdfOutputDevice::drain() {
  const char *p = pending_.constData();
  qint64 rest = pending_.size();
  while (rest > 0 && failure_.isEmpty()) {
    qint64 written = 0;
    if (fd_ >= 0) {
      written = ::write(fd_, p, std::size_t(rest));
      if (written < 0 && errno == EINTR)
        continue;
      // A write that only partly fitted is followed by one that names the cause.
      if (written < 0)
        failure_ = systemErrorText(errno);
    } else {
      written = file_->write(p, rest);
      if (written < 0)
        failure_ = file_->errorString();
    }
    if (written <= 0 && failure_.isEmpty())
      failure_ = QStringLiteral("Schreibfehler");
    if (written > 0) {
      p += written;
      rest -= written;
    }
  }
  pending_.clear();
  return failure_.isEmpty();
}

bool PdfOutputDevice::closeFile() {
  if (isOpen()) {
    drain();
    QIODevice::close();
  }
  if (file_ != nullptr && file_->isOpen()) {
    auto *f = qobject_cast<QFileDevice *>(file_.get());
    // The file takes its name only once it is on the disk: a crash after the rename must not
    // leave an empty or cut file under the name.
    if (f != nullptr && failure_.isEmpty() && f->handle() >= 0 && ::fsync(f->handle()) != 0 &&
        errno != EINVAL)
      failure_ = systemErrorText(errno);
    file_->close();
    if (f != nullptr && f->error() != QFileDevice::NoError && failure_.isEmpty())
      failure_ = f->errorString();
    fd_ = -1;
  }
  return failure_.isEmpty();
}

QString systemErrorText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

std::unique_ptr<QPdfWriter> makePdfWriter(QIODevice &device, const QString &title, int resolution,
                                          const QPageLayout &layout) {
  PufferBehalten();
  auto writer = std::make_unique<QPdfWriter>(&device);
  writer->setTitle(title);
  writer->setResolution(resolution);
  writer->setPageLayout(layout);
  return writer;
}

// ---- Part files -------------------------------------------------------------------------

namespace {

QRegularExpression partFilePattern() {
  static const QRegularExpression re(QStringLiteral("^\\..+\\.pdf\\.quivel-(\\d+)-\\d+\\.part$"));
  return re;
}

// The part file beside `path`: hidden, named after the file, this process and a counter of its
// own, so that no two writers ever share one. It always reads ".pdf" before the process, also
// for a file the user named otherwise, so that only names of this shape count as part files.
QString partPathFor(const QString &path) {
  static std::atomic<int> counter{0};
  const QFileInfo info(path);
  QString name = info.fileName();
  if (!name.endsWith(QStringLiteral(".pdf")))
    name += QStringLiteral(".pdf");
  return info.dir().filePath(
      QStringLiteral(".%1.quivel-%2-%3.part")
          .arg(name, QString::number(::getpid()), QString::number(++counter)));
}

PdfPartPending &pdfPartPending() {
  static PdfPartPending pending;
  return pending;
}

} // namespace

void setPdfPartPending(PdfPartPending pending) {
  pdfPartPending() = std::move(pending);
}

bool isPdfPartFileName(const QString &fileName) {
  return partFilePattern().match(fileName).hasMatch();
}

void removePdfPartLeftovers(const QString &folder) {
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  const QStringList names =
      dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &name : names) {
    const QRegularExpressionMatch m = partFilePattern().match(name);
    if (!m.hasMatch())
      continue;
    // A writer that lives (this process too) may still be at its file.
    bool ok = false;
    const qint64 pid = m.captured(1).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
        (::kill(pid_t(pid), 0) == 0 || errno != ESRCH))
      continue;
    // Only a regular file was ever a part file: a pipe, a device or a link of the name is someone
    // else's, and opening a pipe would wait for its writer. The file opened is the one looked at.
    // A part file is made by this program's user and has no other name: a file of another user,
    // or one with a further name (a hard link, whose other name may be anyone's file), is not one.
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    struct stat seen {};
    if (::lstat(path.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != ::geteuid() || seen.st_nlink != 1)
      continue;
    if (const PdfPartPending &pending = pdfPartPending(); pending && pending(dir.filePath(name)))
      continue;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat opened {};
    // Nor is a file that someone holds locked a leftover (a writer seen under another process
    // number, as from another machine sharing the folder).
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == seen.st_dev &&
        opened.st_ino == seen.st_ino && opened.st_uid == ::geteuid() && opened.st_nlink == 1 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(path.constData());
    ::close(fd);
  }
}

QString pdfFileIncomplete(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return file.errorString();
  const qint64 size = file.size();
  const qint64 tail = std::min<qint64>(size, 1024);
  if (!file.seek(size - tail))
    return file.errorString();
  const QByteArray end = file.read(tail).trimmed();
  const qsizetype xref = end.lastIndexOf("startxref");
  if (!end.endsWith("%%EOF") || xref < 0)
    return QStringLiteral("die Datei endet vor dem Ende des Dokuments (%1 Bytes)").arg(size);
  bool ok = false;
  const qint64 offset = end.mid(xref + 9, end.size() - 5 - xref - 9).trimmed().toLongLong(&ok);
  if (!ok || offset < 0 || offset >= size || !file.seek(offset) || file.read(4) != "xref")
    return QStringLiteral("dem Dokument fehlen Teile (%1 Bytes)").arg(size);
  return QString();
}

void PrintTarget::beginJobPages(QPainter &painter) {
  canvas_.setPainter(&painter);
  printing_ = true;
  aborted_ = false;
  pageNumber_ = 1;
}

bool PrintTarget::nextJobPage(QPagedPaintDevice &device, QPainter &painter) {
  if (!device.newPage()) {
    errorText_ = QStringLiteral("der Drucker nimmt keine weitere Seite an");
    return false;
  }
  // The painter's state carries over to the new page; the canvas sets it up again.
  canvas_.setPainter(&painter);
  ++pageNumber_;
  return true;
}

// ---- QPrinterTarget --------------------------------------------------------------------

QPrinterTarget::QPrinterTarget(const QString &pdfPath)
    : pdfPath_(pdfPath), pdfLayout_(pdfLayout(QPageSize(QPageSize::A4), poPortrait)) {}

std::unique_ptr<QPrinterTarget> QPrinterTarget::forPdfFile(const QString &path,
                                                           ExistingPdf existing) {
  auto target = std::unique_ptr<QPrinterTarget>(new QPrinterTarget(path));
  target->pdfBase_ = path;
  target->pdfExisting_ = existing;
  if (existing == ExistingPdf::AddNumber)
    target->pdfPath_ = freeFilePath(path);
  return target;
}

std::unique_ptr<QPrinterTarget> QPrinterTarget::forPdfFolder(const QString &folder) {
  auto target = forPdfFile(QString());
  target->pdfFolder_ = folder.isEmpty() ? QStringLiteral(".") : folder;
  return target;
}

QString freeFilePath(const QString &path) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  QString free = path;
  for (int n = 2; QFileInfo::exists(free); ++n)
    free = info.dir().filePath(info.completeBaseName() + QStringLiteral("-%1").arg(n) + suffix);
  return free;
}

namespace {

// The file name of a job title in the folder, before a number is added.
QString pdfPathForTitle(const QString &folder, const QString &title) {
  QString name = title;
  name.remove(QRegularExpression(QStringLiteral(" \\(\\d+\\)$")));
  name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")),
               QStringLiteral("_"));
  name = name.trimmed();
  if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
    name.prepend(QStringLiteral("quivel"));
  return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

QString uniquePdfPath(const QString &folder, const QString &title) {
  return freeFilePath(pdfPathForTitle(folder, title));
}

QPrinterTarget::~QPrinterTarget() {
  if (printing_)
    Abort();
  Finish();
}

void QPrinterTarget::applyLayout(const PrintJobOptions &options) {
  // A PDF file continued by a further job takes only that job's paper.
  if (!documentOpen_)
    pdfResolution_ = options.resolution && *options.resolution > 0 ? *options.resolution : 300;
  pdfLayout_ = pdfLayout(options.pageSize.value_or(QPageSize(QPageSize::A4)), options.orientation);
  if (pdfWriter_ != nullptr)
    pdfWriter_->setPageLayout(pdfLayout_);
}

bool QPrinterTarget::openPdf(const PrintJobOptions &options) {
  if (pdfPath_.isEmpty()) {
    pdfBase_ =
        pdfPathForTitle(pdfFolder_.isEmpty() ? QStringLiteral(".") : pdfFolder_, options.title);
    pdfExisting_ = ExistingPdf::AddNumber;
    pdfPath_ = freeFilePath(pdfBase_);
  }
  // What killed writers left in the folder goes; the file is written beside its name.
  removePdfPartLeftovers(QFileInfo(pdfPath_).path());
  pdfPartPath_ = partPathFor(pdfPath_);
  const PdfDeviceFactory &factory = pdfDeviceFactory();
  std::unique_ptr<QIODevice> file = factory ? factory(pdfPartPath_) : nullptr;
  if (file == nullptr)
    file = std::make_unique<QFile>(pdfPartPath_);
  pdfOut_ = std::make_unique<PdfOutputDevice>(std::move(file));
  if (!pdfOut_->openFile()) {
    errorText_ = QStringLiteral("die Datei \"%1\" kann nicht geschrieben werden (%2)")
                     .arg(pdfPath_, pdfOut_->failure());
    pdfOut_.reset();
    pdfPartPath_.clear();
    return false;
  }
  pdfWriter_ = makePdfWriter(*pdfOut_, options.title, pdfResolution_, pdfLayout_);
  return true;
}

bool QPrinterTarget::BeginDoc(const PrintJobOptions &options) {
  errorText_.clear();
  if (printing_)
    return false;
  if (documentOpen_) {
    // A further job of the run continues the file on a new page of its own paper. The new page
    // writes the page before it: what the job asked about (a question after each page) is on the
    // disk before the job goes on, or the run ends at the first write that failed.
    applyLayout(options);
    if (!pdfWriter_->newPage()) {
      errorText_ =
          QStringLiteral("die Datei \"%1\" kann nicht weitergeschrieben werden").arg(pdfPath_);
      return false;
    }
    if (!pdfOut_->flush())
      return writesWentThrough();
  } else {
    applyLayout(options);
    if (!openPdf(options))
      return false;
    if (!pagePainter_.begin(pdfWriter_.get())) {
      errorText_ = QStringLiteral("die Datei \"%1\" kann nicht geschrieben werden").arg(pdfPath_);
      discardPdf();
      return false;
    }
    documentOpen_ = true;
  }
  beginJobPages(pagePainter_);
  return true;
}

bool QPrinterTarget::NewPage() {
  errorText_.clear();
  // A file whose write failed takes no further page: nothing more is drawn for it.
  return printing_ && writesWentThrough() && nextJobPage(*pdfWriter_, pagePainter_) &&
         writesWentThrough();
}

bool QPrinterTarget::writesWentThrough() {
  if (pdfOut_ == nullptr || pdfOut_->failure().isEmpty())
    return true;
  errorText_ = QStringLiteral("die Datei \"%1\" wurde nicht vollst\u00E4ndig geschrieben (%2)")
                   .arg(pdfPath_, pdfOut_->failure());
  return false;
}

bool QPrinterTarget::EndDoc() {
  errorText_.clear();
  if (!printing_)
    return false;
  canvas_.setPainter(nullptr);
  printing_ = false;
  pageNumber_ = 0;
  // The PDF file stays open for the run's further jobs; Finish closes it (and removes a file
  // whose write failed).
  return writesWentThrough();
}

bool QPrinterTarget::Finish() {
  if (printing_ || !documentOpen_)
    return true;
  documentOpen_ = false;
  // The painter's end writes the document's tail; the file is whole only when every write and
  // the close went through and the file holds the document to its end. Only then does it take
  // its name.
  const bool geendet = pagePainter_.end();
  pdfWriter_.reset();
  QString ursache;
  if (!pdfOut_->closeFile())
    ursache = pdfOut_->failure();
  else if (!geendet)
    ursache = QStringLiteral("das Dokument konnte nicht abgeschlossen werden");
  if (ursache.isEmpty())
    ursache = pdfFileIncomplete(pdfPartPath_);
  pdfOut_.reset();
  const bool ganz = ursache.isEmpty();
  if (ganz)
    ursache = commitPdf();
  if (ursache.isEmpty())
    return true;
  // A file no reader can open is of no use, nor one without its name; it was this run's own part
  // file, and a file of the name stays as it was.
  const bool entfernt = QFile::remove(pdfPartPath_);
  pdfPartPath_.clear();
  errorText_ = QStringLiteral("die Datei \"%1\" wurde nicht vollst\u00E4ndig geschrieben (%2)%3")
                   .arg(pdfPath_, ursache,
                        !entfernt ? QString()
                        : ganz    ? QStringLiteral("; die Datei wurde entfernt")
                               : QStringLiteral("; die unvollst\u00E4ndige Datei wurde entfernt"));
  return false;
}

QString QPrinterTarget::commitPdf() {
  const QByteArray from = QFile::encodeName(pdfPartPath_);
  for (;;) {
    const QByteArray to = QFile::encodeName(pdfPath_);
    int result = 0;
    if (pdfExisting_ == ExistingPdf::Replace) {
      result = ::rename(from.constData(), to.constData());
    } else {
      // No file that appeared under the name meanwhile is replaced: the next free name is
      // taken. A file system without RENAME_NOREPLACE refuses an existing name to a hard link.
      result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
      if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        result = ::link(from.constData(), to.constData());
        if (result == 0)
          ::unlink(from.constData());
      }
      if (result != 0 && errno == EEXIST) {
        pdfPath_ = freeFilePath(pdfBase_);
        continue;
      }
    }
    if (result != 0)
      return QStringLiteral("die Datei konnte ihren Namen nicht erhalten: %1")
          .arg(QString::fromLocal8Bit(std::strerror(errno)));
    break;
  }
  pdfPartPath_.clear();
  // Makes what was renamed in the folder last through a crash.
  syncDirectoryOf(QFile::encodeName(pdfPath_).toStdString());
  return QString();
}

void QPrinterTarget::discardPdf() {
  pdfWriter_.reset();
  if (pdfOut_ != nullptr)
    pdfOut_->closeFile();
  pdfOut_.reset();
  if (!pdfPartPath_.isEmpty())
    QFile::remove(pdfPartPath_);
  pdfPartPath_.clear();
}

void QPrinterTarget::Abort() {
  if (!printing_)
    return;
  canvas_.setPainter(nullptr);
  if (pagePainter_.isActive())
    pagePainter_.end();
  // The PDF file never went out: its part file goes, a file of its name stays as it was.
  discardPdf();
  documentOpen_ = false;
  printing_ = false;
  aborted_ = true;
  pageNumber_ = 0;
}

PrinterMetrics QPrinterTarget::Metrics() const {
  return metricsOfLayout(pdfLayout_, pdfResolution_, pdfResolution_);
}

QString QPrinterTarget::OutputFile() const {
  return pdfPath_;
}

RecordingTarget::RecordingTarget(const PrinterMetrics &metrics, std::shared_ptr<RecordedJobs> jobs,
                                 std::shared_ptr<RecorderFailure> failure)
    : metrics_(metrics), initialMetrics_(metrics),
      jobs_(jobs ? std::move(jobs) : std::make_shared<RecordedJobs>()),
      failure_(std::move(failure)) {}

bool RecordingTarget::pageMayBegin() {
  errorText_.clear();
  if (failure_ == nullptr || failure_->atPage <= 0)
    return true;
  if (++failure_->pagesBegun != failure_->atPage)
    return true;
  errorText_ = failure_->cause;
  return false;
}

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
  if (printing_ || !pageMayBegin())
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
  // The job's paper and resolution, as a printer takes them.
  metrics_ = jobMetrics(metrics_, options);
  startPage();
  printing_ = true;
  aborted_ = false;
  pageNumber_ = 1;
  return true;
}

bool RecordingTarget::NewPage() {
  if (!printing_ || !pageMayBegin())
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

UnavailableTarget::UnavailableTarget(const QString &cause, const PrinterMetrics &metrics)
    : cause_(cause), metrics_(metrics) {}

bool UnavailableTarget::BeginDoc(const PrintJobOptions &) {
  errorText_ = cause_;
  return false;
}

QString MissingPrinterText(const QString &name) {
  return QStringLiteral("Drucker \"%1\" fehlt, er ist im Drucksystem nicht mehr eingerichtet")
      .arg(name);
}

// ---- Backends --------------------------------------------------------------------------

PrinterBackend::~PrinterBackend() = default;

QStringList SystemPrinterBackend::PrinterNames() const {
  CountPrintSystemQuery();
  return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinterBackend::DefaultPrinterName() const {
  CountPrintSystemQuery();
  return QPrinterInfo::defaultPrinterName();
}

PrinterMetrics SystemPrinterBackend::Metrics(const QString &name,
                                             TPrinterOrientation orientation) const {
  CountPrintSystemQuery();
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull())
    return pdfPrinterMetrics(orientation);
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setPageOrientation(qtOrientation(orientation));
  return metricsOf(printer);
}

bool SystemPrinterBackend::TakesCustomSize(const QString &name) const {
  CountPrintSystemQuery();
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  return !info.isNull() && info.supportsCustomPageSizes();
}

std::unique_ptr<PrintTarget> SystemPrinterBackend::CreateTarget(const QString &name) const {
  return std::make_unique<CupsTarget>(name);
}

FakePrinterBackend::FakePrinterBackend(std::vector<Printer> printers, QString defaultName)
    : printers_(std::move(printers)), defaultName_(std::move(defaultName)) {
  for (const Printer &p : printers_)
    failures_.push_back(
        std::make_shared<RecorderFailure>(RecorderFailure{p.failAtPage, p.failure}));
}

const FakePrinterBackend::Printer *FakePrinterBackend::find(const QString &name) const {
  for (const Printer &p : printers_)
    if (p.name == name)
      return &p;
  return nullptr;
}

bool FakePrinterBackend::TakesCustomSize(const QString &name) const {
  const Printer *p = find(name);
  return p != nullptr && p->customSize;
}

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
  const Printer *p = find(name);
  const std::shared_ptr<RecorderFailure> failure =
      p != nullptr ? failures_[std::size_t(p - printers_.data())] : nullptr;
  return std::make_unique<RecordingTarget>(Metrics(name, poPortrait), jobs_, failure);
}

// ---- Printers --------------------------------------------------------------------------

const QString &Printers::PdfPrinterName() {
  static const QString name = QStringLiteral("PDF");
  return name;
}

QString Printers::PdfPrinterFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

const PrinterBackend &Printers::backend() const {
  if (!backend_)
    const_cast<Printers *>(this)->backend_ = std::make_unique<SystemPrinterBackend>();
  return *backend_;
}

PrinterQueryScope::PrinterQueryScope() {
  ++Printer().queryScopes_;
}

PrinterQueryScope::~PrinterQueryScope() {
  Printers &p = Printer();
  if (--p.queryScopes_ == 0)
    p.cache_ = Printers::QueryCache();
}

QStringList Printers::systemNames() const {
  if (queryScopes_ == 0)
    return backend().PrinterNames();
  if (!cache_.names)
    cache_.names = backend().PrinterNames();
  return *cache_.names;
}

QString Printers::systemDefault() const {
  if (queryScopes_ == 0)
    return backend().DefaultPrinterName();
  if (!cache_.defaultName)
    cache_.defaultName = backend().DefaultPrinterName();
  return *cache_.defaultName;
}

PrinterMetrics Printers::systemMetrics(const QString &name, TPrinterOrientation orientation) const {
  if (queryScopes_ == 0)
    return backend().Metrics(name, orientation);
  const auto key = std::make_pair(name, int(orientation));
  auto it = cache_.metrics.find(key);
  if (it == cache_.metrics.end())
    it = cache_.metrics.emplace(key, backend().Metrics(name, orientation)).first;
  return it->second;
}

bool Printers::systemCustomSize(const QString &name) const {
  if (queryScopes_ == 0)
    return backend().TakesCustomSize(name);
  auto it = cache_.customSize.find(name);
  if (it == cache_.customSize.end())
    it = cache_.customSize.emplace(name, backend().TakesCustomSize(name)).first;
  return it->second;
}

QStringList Printers::PrinterNames() const {
  QStringList names = systemNames();
  names.append(PdfPrinterName());
  return names;
}

QString Printers::currentOf(const QStringList &names) const {
  if (!chosen_.isEmpty() && names.contains(chosen_))
    return chosen_;
  const QString preferred = systemDefault();
  if (!preferred.isEmpty() && names.contains(preferred))
    return preferred;
  return PdfPrinterName();
}

QString Printers::PrinterName() const {
  return currentOf(PrinterNames());
}

QString Printers::MissingPrinter() const {
  if (chosen_.isEmpty() || chosen_ == PdfPrinterName() || systemNames().contains(chosen_))
    return QString();
  return chosen_;
}

QString Printers::JobPrinterName() const {
  const QString missing = MissingPrinter();
  return missing.isEmpty() ? PrinterName() : missing;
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

void Printers::setJobSetup(const QString &printerName, const PrintJobSetup &setup) {
  setups_[printerName] = setup;
}

PrintJobSetup Printers::JobSetup(const QString &printerName) const {
  const auto it = setups_.find(printerName);
  return it != setups_.end() ? it->second : PrintJobSetup();
}

void Printers::clearJobSetups() {
  setups_.clear();
}

PrintJobOptions Printers::JobOptions() const {
  return jobOptionsFor(PrinterName());
}

PrintJobOptions Printers::jobOptionsFor(const QString &name) const {
  const PrintJobSetup setup = JobSetup(name);
  PrintJobOptions o;
  o.title = title_;
  o.copies = copies_;
  o.orientation = orientation_;
  o.pageSize = setup.pageSize;
  o.resolution = setup.resolution;
  o.paperSource = setup.paperSource;
  return o;
}

bool Printers::TakesCustomSize() const {
  const QString name = PrinterName();
  return name == PdfPrinterName() || systemCustomSize(name);
}

PrinterMetrics Printers::Metrics() const {
  const QString name = PrinterName();
  const PrinterMetrics own = name == PdfPrinterName() ? pdfPrinterMetrics(orientation_)
                                                      : systemMetrics(name, orientation_);
  return jobMetrics(own, jobOptionsFor(name));
}

PrinterMetrics Printers::PrinterMetricsOf(const QString &name,
                                          TPrinterOrientation orientation) const {
  if (name == PdfPrinterName() || !systemNames().contains(name))
    return pdfPrinterMetrics(orientation);
  return systemMetrics(name, orientation);
}

std::unique_ptr<PrintTarget> Printers::CreateTarget() const {
  // A chosen printer that went away after it was chosen: its jobs go nowhere else.
  if (const QString missing = MissingPrinter(); !missing.isEmpty())
    return std::make_unique<UnavailableTarget>(MissingPrinterText(missing), Metrics());
  const QString name = PrinterName();
  if (name != PdfPrinterName())
    return backend().CreateTarget(name);
  if (!pdfOutputFile_.isEmpty())
    return QPrinterTarget::forPdfFile(pdfOutputFile_, ExistingPdf::AddNumber);
  return QPrinterTarget::forPdfFolder(PdfPrinterFolder());
}

void Printers::setBackend(std::unique_ptr<PrinterBackend> backend) {
  backend_ = std::move(backend);
  cache_ = QueryCache();
}

void Printers::reset() {
  backend_.reset();
  cache_ = QueryCache();
  chosen_.clear();
  pdfOutputFile_.clear();
  setups_.clear();
  orientation_ = poPortrait;
  copies_ = 1;
  title_.clear();
}

Printers &Printer() {
  static Printers printers;
  return printers;
}

} // namespace quivel::platform
