#include "platform/gui/cupsprinter.h"

#include "platform/gui/pdfoutput.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cups/cups.h>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace quivel::platform {

namespace {

std::atomic<int64_t> &queries() {
  static std::atomic<int64_t> n{0};
  return n;
}

bool ippOk(ipp_status_t status) {
  return status < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

QString lastCupsError() {
  const char *text = cupsLastErrorString();
  return text != nullptr && *text != 0 ? QString::fromUtf8(text)
                                       : QString::fromUtf8(ippErrorString(cupsLastError()));
}

// The options a QPrinter on the queue would give the job: the paper by the queue's own name
// for it, copies collated, one-sided or duplex, the orientation.
int jobOptions(const QPrinter &printer, int copies, cups_option_t **options) {
  int n = 0;
  const QPageLayout layout = printer.pageLayout();
  const QByteArray media = layout.pageSize().key().toUtf8();
  if (!media.isEmpty())
    n = cupsAddOption("media", media.constData(), n, options);
  if (copies > 1) {
    n = cupsAddOption("copies", QByteArray::number(copies).constData(), n, options);
    if (printer.collateCopies())
      n = cupsAddOption("Collate", "True", n, options);
  }
  const bool landscape = layout.orientation() == QPageLayout::Landscape;
  const char *sides = "one-sided";
  switch (printer.duplex()) {
  case QPrinter::DuplexLongSide:
    sides = "two-sided-long-edge";
    break;
  case QPrinter::DuplexShortSide:
    sides = "two-sided-short-edge";
    break;
  case QPrinter::DuplexAuto:
    sides = landscape ? "two-sided-short-edge" : "two-sided-long-edge";
    break;
  case QPrinter::DuplexNone:
    break;
  }
  n = cupsAddOption("sides", sides, n, options);
  // The orientation as IPP names it (3 portrait, 4 landscape): the job's pages are laid out so
  // already, and the queue's filters turn a landscape page onto the paper once.
  n = cupsAddOption("orientation-requested", landscape ? "4" : "3", n, options);
  return n;
}

// The queue a printer URI names: its last part, decoded. The scheduler percent-encodes every
// byte of a queue's name that a URI cannot hold as it is (a letter beyond ASCII, a '%', ...).
QByteArray uriQueueName(const QString &uri) {
  return QByteArray::fromPercentEncoding(uri.section(QLatin1Char('/'), -1).toUtf8());
}

// Whether the name is the queue's, as the scheduler tells queues apart: byte for byte, but for the
// case of ASCII letters.
bool sameCupsQueue(const QByteArray &name, const QString &queue) {
  const QByteArray eigener = queue.toUtf8();
  if (name.size() != eigener.size())
    return false;
  const auto klein = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (qsizetype i = 0; i < name.size(); ++i)
    if (klein(name[i]) != klein(eigener[i]))
      return false;
  return true;
}

} // namespace

int64_t PrintSystemQueries() {
  return queries().load();
}

void CountPrintSystemQuery() {
  ++queries();
}

CupsQueueState QueryCupsQueue(const QString &queue) {
  CountPrintSystemQuery();
  CupsQueueState s;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.toUtf8().constData());
  ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char *const attributes[] = {"printer-is-accepting-jobs", "printer-state",
                                           "printer-state-message", "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(std::size(attributes)), nullptr, attributes);
  ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  const ipp_status_t status = cupsLastError();
  if (status == IPP_STATUS_ERROR_NOT_FOUND) {
    s.answered = true;
  } else if (response == nullptr || !ippOk(status)) {
    s.failure = lastCupsError();
  } else {
    s.answered = s.exists = true;
    if (ipp_attribute_t *a =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
      s.accepting = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      s.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-message", IPP_TAG_ZERO))
      if (const char *text = ippGetString(a, 0, nullptr))
        s.message = QString::fromUtf8(text).trimmed();
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_ZERO))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char *text = ippGetString(a, i, nullptr);
            text != nullptr && std::string_view(text) != "none")
          s.reasons.append(QString::fromUtf8(text));
  }
  ippDelete(response);
  return s;
}

CupsJobState QueryCupsJob(const QString &queue, int id, const QString &title) {
  CountPrintSystemQuery();
  CupsJobState s;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/jobs/%d", id);
  ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  // The scheduler shows a job's name only to the user who made it.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  static const char *const attributes[] = {"job-state", "job-state-reasons", "job-printer-uri",
                                           "job-name"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(std::size(attributes)), nullptr, attributes);
  ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  const ipp_status_t status = cupsLastError();
  if (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_NOT_POSSIBLE) {
    s.answered = true;
  } else if (response == nullptr || !ippOk(status)) {
    s.failure = lastCupsError();
  } else {
    s.answered = true;
    const auto text = [response](const char *name) -> std::optional<QString> {
      ipp_attribute_t *a = ippFindAttribute(response, name, IPP_TAG_ZERO);
      const char *value = a != nullptr ? ippGetString(a, 0, nullptr) : nullptr;
      if (value == nullptr)
        return std::nullopt;
      return QString::fromUtf8(value);
    };
    // The queue is the last part of the job's printer URI; a name the scheduler keeps to itself
    // does not tell the job apart.
    const std::optional<QString> drucker = text("job-printer-uri");
    const std::optional<QString> name = text("job-name");
    s.known = drucker && sameCupsQueue(uriQueueName(*drucker), queue) && (!name || *name == title);
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
      s.state = ippGetInteger(a, 0);
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_ZERO))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char *reason = ippGetString(a, i, nullptr);
            reason != nullptr && std::string_view(reason) != "none")
          s.reasons.append(QString::fromUtf8(reason));
  }
  ippDelete(response);
  return s;
}

bool CupsJobTaken(const CupsJobState &s) {
  if (!s.known)
    return false;
  switch (s.state) {
  case IPP_JSTATE_PENDING:
  case IPP_JSTATE_PROCESSING:
  case IPP_JSTATE_STOPPED:
  case IPP_JSTATE_COMPLETED:
    return true;
  default:
    return false;
  }
}

QString CupsJobDoubt(const CupsJobState &s, int id) {
  if (id <= 0)
    return QStringLiteral("das Drucksystem hatte dem Auftrag noch keine Nummer gegeben");
  if (!s.answered)
    return QStringLiteral("das Drucksystem antwortet nicht (%1)").arg(s.failure);
  if (!s.known)
    return QStringLiteral("das Drucksystem kennt den Auftrag %1 nicht").arg(id);
  switch (s.state) {
  case IPP_JSTATE_HELD:
    return s.reasons.contains(QStringLiteral("job-incoming"))
               ? QStringLiteral("der Auftrag %1 kam nicht vollst\u00E4ndig beim Drucksystem an")
                     .arg(id)
               : QStringLiteral("das Drucksystem h\u00E4lt den Auftrag %1 zur\u00FCck").arg(id);
  case IPP_JSTATE_CANCELED:
    return QStringLiteral("der Auftrag %1 wurde abgebrochen").arg(id);
  case IPP_JSTATE_ABORTED:
    return QStringLiteral("das Drucksystem hat den Auftrag %1 abgebrochen").arg(id);
  default:
    return QStringLiteral("der Auftrag %1 hat einen unbekannten Zustand (%2)")
        .arg(QString::number(id), QString::number(s.state));
  }
}

QString CupsQueueRefusal(const CupsQueueState &s) {
  if (!s.answered)
    return QStringLiteral("das Drucksystem antwortet nicht (%1)").arg(s.failure);
  if (s.accepting && !s.stopped)
    return QString();
  // CUPS' own words: the message the administrator gave, else the state's reasons.
  QString grund = s.message;
  if (grund.isEmpty())
    grund = s.reasons.join(QStringLiteral(", "));
  if (grund.isEmpty())
    grund = QStringLiteral("ohne Angabe eines Grundes");
  return (!s.accepting ? QStringLiteral("der Drucker nimmt keine Auftr\u00E4ge an (CUPS: %1)")
                       : QStringLiteral("der Drucker ist angehalten und druckt nicht, bis er "
                                        "wieder freigegeben ist (CUPS: %1)"))
      .arg(grund);
}

// ---- CupsTarget --------------------------------------------------------------------------

CupsTarget::CupsTarget(const QString &queue) : queue_(queue) {
  CountPrintSystemQuery();
  const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
  // Without its queue a QPrinter would stand for the system's default printer.
  if (info.isNull())
    return;
  printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  printer_->setFullPage(false);
}

CupsTarget::~CupsTarget() {
  if (printing_)
    Abort();
  dropJobFile();
}

void CupsTarget::applyLayout(const PrintJobOptions &options) {
  if (options.resolution && *options.resolution > 0)
    printer_->setResolution(*options.resolution);
  if (options.paperSource)
    printer_->setPaperSource(*options.paperSource);
  if (options.pageSize)
    printer_->setPageSize(*options.pageSize);
  printer_->setPageOrientation(options.orientation == poLandscape ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
}

bool CupsTarget::BeginDoc(const PrintJobOptions &options) {
  errorText_.clear();
  if (printing_)
    return false;
  if (printer_ == nullptr) {
    errorText_ = MissingPrinterText(queue_);
    return false;
  }
  if (!checked_) {
    const CupsQueueState state = QueryCupsQueue(queue_);
    errorText_ =
        state.answered && !state.exists ? MissingPrinterText(queue_) : CupsQueueRefusal(state);
    if (!errorText_.isEmpty())
      return false;
    checked_ = true;
  }
  applyLayout(options);
  job_ = options;
  job_.copies = std::max(1, options.copies);

  if (!openJobFile())
    return false;
  jobWriter_ =
      makePdfWriter(*jobOut_, options.title, printer_->resolution(), printer_->pageLayout());
  if (!pagePainter_.begin(jobWriter_.get())) {
    errorText_ = QStringLiteral("der Drucker nimmt keinen Auftrag an");
    dropJobFile();
    return false;
  }
  beginJobPages(pagePainter_);
  return true;
}

bool CupsTarget::NewPage() {
  errorText_.clear();
  if (!printing_)
    return false;
  // A job file whose write failed takes no further page: the job can never go out whole.
  const auto geschrieben = [this] {
    if (jobOut_->failure().isEmpty())
      return true;
    errorText_ = QStringLiteral("die Druckdatei wurde nicht vollst\u00E4ndig geschrieben (%1)")
                     .arg(jobOut_->failure());
    return false;
  };
  return geschrieben() && nextJobPage(*jobWriter_, pagePainter_) && geschrieben();
}

bool CupsTarget::openJobFile() {
  // The file has no name in the folder: nothing of it is left there when the job ends, fails or
  // the program is killed while drawing it. Where the file system cannot make a file without a
  // name, the named one goes from the folder at once.
  const QByteArray ordner = QFile::encodeName(QDir::tempPath());
  jobFd_ = ::open(ordner.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (jobFd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    QByteArray name = ordner + "/quivel-druck-XXXXXX.pdf";
    jobFd_ = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (jobFd_ >= 0)
      ::unlink(name.constData());
  }
  if (jobFd_ < 0) {
    errorText_ = QStringLiteral("die Druckdatei kann nicht angelegt werden (%1)")
                     .arg(systemErrorText(errno));
    return false;
  }
  jobOut_ = std::make_unique<PdfOutputDevice>(jobFd_);
  jobOut_->openFile();
  return true;
}

bool CupsTarget::closeJobFile() {
  const bool geendet = pagePainter_.end();
  jobWriter_.reset();
  QString ursache;
  if (!jobOut_->closeFile())
    ursache = jobOut_->failure();
  else if (!geendet)
    ursache = QStringLiteral("das Dokument konnte nicht abgeschlossen werden");
  jobOut_.reset();
  if (ursache.isEmpty())
    return true;
  errorText_ =
      QStringLiteral("die Druckdatei wurde nicht vollst\u00E4ndig geschrieben (%1)").arg(ursache);
  return false;
}

void CupsTarget::dropJobFile() {
  if (pagePainter_.isActive())
    pagePainter_.end();
  jobWriter_.reset();
  jobOut_.reset();
  if (jobFd_ >= 0)
    ::close(jobFd_);
  jobFd_ = -1;
}

bool CupsTarget::submit() {
  const QByteArray queue = queue_.toUtf8();
  const QByteArray title = job_.title.toUtf8();
  cups_option_t *options = nullptr;
  const int anzahl = jobOptions(*printer_, job_.copies, &options);
  const int job =
      cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), anzahl, options);
  cupsFreeOptions(anzahl, options);
  bool genommen = job > 0;
  QString antwort;
  // From here the scheduler holds the job: whoever must know later whether it went out is told
  // its number before its document goes. A number that could not be kept would leave a job
  // going out that no one can ask about: it goes no further.
  if (genommen && jobNumbered_ && !jobNumbered_(job, job_.title)) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    errorText_ = QStringLiteral("die Nummer des Auftrags konnte nicht vermerkt werden; der "
                                "Auftrag wurde zur\u00FCckgenommen");
    return false;
  }
  if (genommen) {
    const bool begonnen =
        cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(),
                          CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    bool gesendet = begonnen;
    QString lesefehler;
    std::vector<char> stueck(64 * 1024);
    for (off_t stelle = 0; gesendet;) {
      const ssize_t gelesen = ::pread(jobFd_, stueck.data(), stueck.size(), stelle);
      if (gelesen < 0 && errno == EINTR)
        continue;
      if (gelesen < 0)
        lesefehler = systemErrorText(errno);
      if (gelesen <= 0)
        break;
      stelle += gelesen;
      gesendet = cupsWriteRequestData(CUPS_HTTP_DEFAULT, stueck.data(), std::size_t(gelesen)) ==
                 HTTP_STATUS_CONTINUE;
    }
    // A document that was begun is ended also after a failed write: the scheduler answers the
    // end with the cause.
    genommen = begonnen && ippOk(cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData())) &&
               gesendet && lesefehler.isEmpty();
    if (!genommen) {
      antwort =
          !lesefehler.isEmpty()
              ? QStringLiteral("die Druckdatei kann nicht gelesen werden (%1)").arg(lesefehler)
          : begonnen && !gesendet && ippOk(cupsLastError())
              ? QStringLiteral("die Druckdatei wurde nicht ganz gesendet")
              : lastCupsError();
      // What the scheduler holds of the job would never print whole.
      cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    }
  } else {
    antwort = lastCupsError();
  }
  if (genommen) {
    lastJobId_ = job;
    return true;
  }
  // The queue's own reason where it refuses jobs now (rejecting, stopped or removed).
  const CupsQueueState state = QueryCupsQueue(queue_);
  errorText_ =
      state.answered && !state.exists ? MissingPrinterText(queue_) : CupsQueueRefusal(state);
  if (errorText_.isEmpty())
    errorText_ =
        QStringLiteral("das Drucksystem hat den Auftrag nicht angenommen (CUPS: %1)").arg(antwort);
  return false;
}

bool CupsTarget::EndDoc() {
  errorText_.clear();
  if (!printing_)
    return false;
  canvas_.setPainter(nullptr);
  printing_ = false;
  pageNumber_ = 0;
  const bool genommen = closeJobFile() && submit();
  dropJobFile();
  return genommen;
}

void CupsTarget::Abort() {
  if (!printing_)
    return;
  canvas_.setPainter(nullptr);
  // Nothing was handed over yet: the job's file goes, no job reaches the queue.
  dropJobFile();
  printing_ = false;
  aborted_ = true;
  pageNumber_ = 0;
}

PrinterMetrics CupsTarget::Metrics() const {
  return printer_ != nullptr ? metricsOf(*printer_) : pdfPrinterMetrics();
}

} // namespace quivel::platform
