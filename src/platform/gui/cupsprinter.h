#pragma once

// The way to a printer of the system: a CUPS queue, asked through libcups.
//
// A job counts as printed only when the print system took it. Before a target's first job the
// queue is asked whether it can take one (it exists, accepts jobs and is not stopped); each
// job's pages are drawn into a PDF file of the job's own in the temporary folder (a file without
// a name there, which nothing outlives), laid out as a QPrinter on that queue lays them out (its
// paper with the printer's unprintable margins, its resolution, its orientation), and handed
// over at the job's end with Create-Job and Send-Document; the job ends
// well only when the scheduler answered both with success. Qt's own CUPS engine hands the file
// over the same way but drops the answer, so a queue that refuses jobs looked like one that
// printed.

#include "platform/gui/printer.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QPrinter;

namespace quivel::platform {

// What the scheduler says of a queue.
struct CupsQueueState {
  bool answered = false;  // the scheduler answered the question
  bool exists = false;    // it knows the queue
  bool accepting = false; // printer-is-accepting-jobs
  bool stopped = false;   // printer-state stopped (disabled, or halted by a backend error)
  QString message;        // printer-state-message
  QStringList reasons;    // printer-state-reasons other than "none"
  QString failure;        // why the scheduler did not answer
};
CupsQueueState QueryCupsQueue(const QString &queue);

// Why the queue cannot take a job now, in the user's words; empty when it can. A stopped queue
// is a refusal as well: it keeps its jobs until someone starts it again, so labels sent to it
// would count as printed while none came out.
QString CupsQueueRefusal(const CupsQueueState &state);

// What the scheduler says of a job of a queue.
struct CupsJobState {
  bool answered = false; // the scheduler answered the question
  bool known = false;    // it knows a job of that number on the queue with the title given
  int state = 0;         // job-state (IPP_JSTATE_...)
  QStringList reasons;   // job-state-reasons other than "none"
  QString failure;       // why the scheduler did not answer
};
// The job of that number, when it is the queue's job of that title (a number the scheduler gave
// again after it forgot the job is another job).
CupsJobState QueryCupsJob(const QString &queue, int id, const QString &title);
// Whether the scheduler took the job whole: it waits to be printed, is printing (or stopped
// while printing) or was printed. A job held with its document incoming, cancelled, aborted or
// unknown may not have gone out.
bool CupsJobTaken(const CupsJobState &state);
// Why a job that is not taken may not have gone out, in the user's words.
QString CupsJobDoubt(const CupsJobState &state, int id);

// A job on a CUPS queue (see above). A queue that no longer exists when the target is made
// (it was removed) has no printer: its jobs cannot begin, and nothing goes to another queue.
class CupsTarget : public PrintTarget {
public:
  explicit CupsTarget(const QString &queue);
  ~CupsTarget() override;

  bool BeginDoc(const PrintJobOptions &options) override;
  bool NewPage() override;
  bool EndDoc() override;
  void Abort() override;
  PrinterMetrics Metrics() const override;
  // The job's file goes to the queue only at EndDoc.
  bool SpoolsJob() const override { return true; }
  bool NumbersJobs() const override { return true; }

  const QString &Queue() const { return queue_; }
  // The scheduler's number of the last job it took; 0 before one.
  int LastJobId() const { return lastJobId_; }

private:
  void applyLayout(const PrintJobOptions &options);
  // Opens the job's file and its device; false (and the cause kept) when it cannot be made.
  bool openJobFile();
  // Ends the job's file: false (and the cause kept) when it was not written whole.
  bool closeJobFile();
  void dropJobFile();
  // Hands the job's file to the queue; false (and the scheduler's answer kept) when it was not
  // taken.
  bool submit();

  QString queue_;
  std::unique_ptr<QPrinter> printer_; // the queue's layout; none when the queue is gone
  bool checked_ = false;              // the queue was asked before the first job
  PrintJobOptions job_;
  int jobFd_ = -1;                          // the job's file; -1 outside a job
  std::unique_ptr<PdfOutputDevice> jobOut_; // declared before the writer, freed after it
  std::unique_ptr<QPdfWriter> jobWriter_;
  QPainter pagePainter_;
  int lastJobId_ = 0;
};

// How often the program asked the print system about its printers (the list, the default, a
// printer's properties, a queue's state): each is at least one round trip to the scheduler.
// For tests and benchmarks that count them per run.
int64_t PrintSystemQueries();
void CountPrintSystemQuery();

} // namespace quivel::platform
