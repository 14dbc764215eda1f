#pragma once

// What the PDF printer and a job on a CUPS queue share: both draw their pages into a PDF file
// through Qt's PDF writer, the one under the file's own name, the other into the job's
// temporary file, which is handed to the queue at the job's end.

#include <QIODevice>
#include <QPageLayout>
#include <QPdfWriter>
#include <QString>

#include <memory>

namespace quivel::platform {

// The PDF writer's device: gathers the writer's many small writes, passes them on to the file in
// large pieces and keeps the first failure, which the PDF engine itself never looks at. A write
// into a plain file goes to its descriptor, so that a failure is named by the system's own words
// for it (a full disk, a file too large), also where only part of a piece fitted.
class PdfOutputDevice : public QIODevice {
public:
  // A device for the file, not yet open: the PDF printer's file (a QFile) or the device a test
  // installed in its place (setPdfDeviceFactory).
  explicit PdfOutputDevice(std::unique_ptr<QIODevice> file);
  // An open file descriptor, which stays the caller's: the device writes to it and never closes
  // it, nor does it sync it to the disk (a job's temporary file is read back, not kept).
  explicit PdfOutputDevice(int fd);
  ~PdfOutputDevice() override;

  // Creates the file, which must not exist yet, and holds it locked while it is written: a part
  // file no one holds is a leftover (removePdfPartLeftovers). Open at once for a descriptor.
  bool openFile();
  // Writes what is gathered and, for a file of its own, syncs it to the disk and closes it; false
  // when that or an earlier write failed.
  bool closeFile();
  // Writes what is gathered now; false when that or an earlier write failed.
  bool flush() { return drain(); }
  const QString &failure() const { return failure_; }
  bool isSequential() const override { return true; }

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *data, qint64 len) override;

private:
  // Passes what is gathered on to the file; false (the cause kept) when not all of it went.
  bool drain();

  static constexpr qsizetype kPiece = 64 * 1024;

  std::unique_ptr<QIODevice> file_; // the device's own file; none for a caller's descriptor
  int fd_ = -1;                     // where writes go directly; -1: through file_
  QByteArray pending_;
  QString failure_;
};

// Qt's PDF writer on the device, with the title, resolution and paper of the job. Every PDF the
// program writes is begun here, for the PDF printer and for a CUPS queue alike.
std::unique_ptr<QPdfWriter> makePdfWriter(QIODevice &device, const QString &title, int resolution,
                                          const QPageLayout &layout);

// The system's words for an error number (errno), as the program names system errors.
QString systemErrorText(int error);

} // namespace quivel::platform
