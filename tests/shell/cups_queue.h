#pragma once

// Real CUPS queues of a test's own, for the tests that print through the print system.

#include "platform/gui/printer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cups/cups.h>
#include <string>
#include <utility>

namespace quivel::shell::testing {

// One of CUPS' administration tools with its arguments; true when it ran and succeeded.
inline bool CupsWerkzeug(const char *werkzeug, const QStringList &argumente) {
  const QString pfad = QStandardPaths::findExecutable(
      QString::fromLatin1(werkzeug), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
  if (pfad.isEmpty())
    return false;
  QProcess p;
  p.start(pfad, argumente);
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A cups-pdf queue of the test's own (the shared "quivel-pdf" is never refused, stopped or
// removed), set up as scripts/cups-pdf-queue sets up that one: each job becomes a PDF file named
// after its title in a folder of the queue's own. Removed at the end. `da` is false where
// CUPS, the cups-pdf backend or the right to add a queue is missing. The name is short and
// unique within the 15 characters a label keeps of its printer's name. `kennung` is UTF-8 and may
// hold letters beyond ASCII, which CUPS takes in a queue's name (not in a device URI: the
// backend's own name for the queue is then spelt in ASCII).
struct TestQueue {
  QString name;
  QString geraet; // the cups-pdf backend's name for the queue (its device URI, its settings)
  QString ordner;
  QString einstellungen;
  bool da = false;

  TestQueue(const char *kennung, const std::string &basis)
      : name(QStringLiteral("qvt%1-%2")
                 .arg(QString::number(::getpid()), QString::fromUtf8(kennung))),
        geraet(QStringLiteral("qvt%1-%2").arg(QString::number(::getpid()), ascii(kennung))),
        ordner(QString::fromStdString(basis) + QStringLiteral("/cups-") + ascii(kennung)),
        einstellungen(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(geraet)) {
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) ||
        !QDir().mkpath(ordner) || ::chmod(ordner.toLocal8Bit().constData(), 01777) != 0)
      return;
    QFile conf(einstellungen);
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return;
    conf.write(QStringLiteral("Out %1\nAnonDirName %1\nAnonUMask 0000\nUserUMask 0000\nLabel 0\n"
                              "TitlePref 1\n")
                   .arg(ordner)
                   .toLocal8Bit());
    conf.close();
    QStringList argumente{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("cups-pdf:/") + geraet};
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    if (QFileInfo::exists(ppd))
      argumente << QStringLiteral("-P") << ppd;
    da = CupsWerkzeug("lpadmin", argumente);
  }
  // The kennung as a device URI and a file name take it: each byte beyond ASCII as "_XX".
  static QString ascii(const char *kennung) {
    return QString::fromLatin1(QByteArray(kennung).toPercentEncoding())
        .replace(QLatin1Char('%'), QLatin1Char('_'));
  }
  ~TestQueue() {
    if (da)
      CupsWerkzeug("lpadmin", {QStringLiteral("-x"), name});
    QFile::remove(einstellungen);
  }
  bool werkzeug(const char *was, const QStringList &davor = {}) const {
    return CupsWerkzeug(was, QStringList(davor) << name);
  }
  // The same once the queue has done with every job it took (none is pending or printing, and
  // the queue idles): what a tool sets on the queue (the reason of a refusal) is then not
  // overwritten by the end of a job that was still printing.
  bool werkzeugNachAuftraegen(const char *was, const QStringList &davor = {}) const {
    return ruhig() && werkzeug(was, davor);
  }
  // Waits until the scheduler holds no job of the queue that is not done and the queue idles;
  // false when that does not come within a minute.
  bool ruhig() const {
    const QByteArray queue = name.toUtf8();
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 60000) {
      cups_job_t *jobs = nullptr;
      const int aktiv =
          cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
      cupsFreeJobs(std::max(aktiv, 0), jobs);
      if (aktiv == 0 && zustand() == IPP_PSTATE_IDLE)
        return true;
      QThread::msleep(50);
    }
    return false;
  }
  // The newest job the scheduler holds or held for the queue: its number and job-state (0, 0
  // for none).
  std::pair<int, int> neuesterAuftrag() const {
    cups_job_t *jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::pair<int, int> neuester{0, 0};
    for (int i = 0; i < n; ++i)
      if (jobs[i].id > neuester.first)
        neuester = {jobs[i].id, int(jobs[i].state)};
    cupsFreeJobs(std::max(n, 0), jobs);
    return neuester;
  }
  // The queue's printer-state (0 when the scheduler does not answer).
  int zustand() const {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.toUtf8().constData());
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    int state = 0;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      state = ippGetInteger(a, 0);
    ippDelete(response);
    return state;
  }

  // The PDF files the queue wrote, once `n` of them are whole and hold still (cups-pdf writes
  // them one after the other); fewer when they do not come within five minutes (the queue's
  // filters may take long on a busy machine; the wait ends with the files).
  QStringList dateien(int n) const {
    QStringList gefunden;
    qint64 groesse = -1;
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 300000) {
      gefunden.clear();
      qint64 summe = 0;
      bool ganz = true;
      for (const QFileInfo &fi : QDir(ordner).entryInfoList({"*.pdf"}, QDir::Files, QDir::Name)) {
        gefunden << fi.absoluteFilePath();
        summe += fi.size();
        ganz = ganz && platform::pdfFileIncomplete(fi.absoluteFilePath()).isEmpty();
      }
      if (gefunden.size() >= n && ganz && summe == groesse)
        break;
      groesse = summe;
      QThread::msleep(300);
    }
    return gefunden;
  }
  // Every new job of the queue waits held until it is released (as a queue set up to hold jobs
  // for an operator does); true when the scheduler took the setting.
  bool haeltNeueAuftraege() const {
    return CupsWerkzeug("lpadmin", {QStringLiteral("-p"), name, QStringLiteral("-o"),
                                    QStringLiteral("job-hold-until-default=indefinite")});
  }
  // The jobs the scheduler holds or held for the queue (asked as neuesterAuftrag asks: lpstat
  // finds none for a queue whose name holds a letter beyond ASCII).
  int auftraege() const {
    cups_job_t *jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(std::max(n, 0), jobs);
    return std::max(n, 0);
  }
};

} // namespace quivel::shell::testing
