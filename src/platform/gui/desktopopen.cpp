#include "platform/gui/desktopopen.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

#include <memory>
#include <vector>

namespace quivel::platform {

namespace {

std::vector<QPointer<QProcess>> &laufendeOeffner() {
  static std::vector<QPointer<QProcess>> list;
  return list;
}

} // namespace

void OpenUrlWatched(const QUrl &url, std::function<void()> failed) {
  // Owned by the application: an opener that outlives the window that asked still reports.
  auto *opener = new QProcess(QCoreApplication::instance());
  auto melden = std::make_shared<std::function<void()>>(std::move(failed));
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, melden](int exitCode, QProcess::ExitStatus status) {
                     if ((status != QProcess::NormalExit || exitCode != 0) && *melden)
                       (*melden)();
                     opener->deleteLater();
                   });
  QObject::connect(opener, &QProcess::errorOccurred, opener,
                   [opener, melden](QProcess::ProcessError error) {
                     // Only a start that failed ends here; a crash also ends in finished.
                     if (error != QProcess::FailedToStart)
                       return;
                     if (*melden)
                       (*melden)();
                     opener->deleteLater();
                   });
  auto &laufend = laufendeOeffner();
  std::erase_if(laufend, [](const QPointer<QProcess> &p) { return p.isNull(); });
  laufend.emplace_back(opener);
  // A file goes as its path, which xdg-open takes whatever letters the path holds.
  opener->start(QStringLiteral("xdg-open"),
                {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

void WaitForDesktopOpeners() {
  for (QPointer<QProcess> &p : laufendeOeffner())
    if (!p.isNull() && p->state() != QProcess::NotRunning)
      p->waitForFinished(-1);
  laufendeOeffner().clear();
}

} // namespace quivel::platform
