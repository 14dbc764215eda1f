#include "output/journallauf.h"

#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

constexpr const char *kKopf = "quivel journal run 1";

QString pfad() {
  return QString::fromStdString(JournalLaufPfad());
}

const char *artName(JournalLauf::Art art) {
  switch (art) {
  case JournalLauf::Drucker:
    return "printer";
  case JournalLauf::EMail:
    return "email";
  case JournalLauf::Datei:
    break;
  }
  return "file";
}

// A line's value may hold anything but a line break.
QString einzeilig(QString text) {
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

// The marks that a run killed while it wrote its mark left under the temporary name.
void entferneZwischenstaende() {
  const QFileInfo mark(pfad());
  const QDir dir = mark.dir();
  for (const QString &name : dir.entryList({mark.fileName() + QStringLiteral(".*")},
                                           QDir::Files | QDir::Hidden | QDir::System))
    QFile::remove(dir.filePath(name));
}

} // namespace

std::string JournalLaufPfad() {
  return rs::DatenPfad + JournalLaufName;
}

bool SchreibeJournalLauf(const JournalLauf &lauf) {
  if (rs::DatenPfad.empty())
    return false;
  QSaveFile datei(pfad());
  if (!datei.open(QIODevice::WriteOnly))
    return false;
  const QString text =
      QStringLiteral("%1\nart=%2\nausgabe=%3\nteil=%4\nlabel=%5\nqsos=%6\nvorher=%7\nnurneue=%8\n")
          .arg(QString::fromLatin1(kKopf), QString::fromLatin1(artName(lauf.Ausgabeart)),
               einzeilig(lauf.Ausgabe), einzeilig(lauf.Teildatei), einzeilig(lauf.Label))
          .arg(lauf.Qsos)
          .arg(lauf.Vorher)
          .arg(lauf.NurNeue ? 1 : 0);
  datei.write(text.toUtf8());
  return datei.commit();
}

std::optional<JournalLauf> LiesJournalLauf() {
  if (rs::DatenPfad.empty())
    return std::nullopt;
  QFile datei(pfad());
  if (!datei.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QStringList zeilen = QString::fromUtf8(datei.readAll()).split(QLatin1Char('\n'));
  if (zeilen.isEmpty() || zeilen.front() != QLatin1String(kKopf))
    return std::nullopt;
  JournalLauf lauf;
  bool art = false, qsos = false, vorher = false;
  for (const QString &zeile : zeilen) {
    const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
    if (gleich < 0)
      continue;
    const QString key = zeile.left(gleich);
    const QString wert = zeile.mid(gleich + 1);
    if (key == QLatin1String("art")) {
      for (const JournalLauf::Art a :
           {JournalLauf::Datei, JournalLauf::Drucker, JournalLauf::EMail})
        if (wert == QLatin1String(artName(a))) {
          lauf.Ausgabeart = a;
          art = true;
        }
    } else if (key == QLatin1String("ausgabe")) {
      lauf.Ausgabe = wert;
    } else if (key == QLatin1String("teil")) {
      lauf.Teildatei = wert;
    } else if (key == QLatin1String("label")) {
      lauf.Label = wert;
    } else if (key == QLatin1String("qsos")) {
      lauf.Qsos = wert.toLongLong(&qsos);
    } else if (key == QLatin1String("vorher")) {
      lauf.Vorher = wert.toLongLong(&vorher);
    } else if (key == QLatin1String("nurneue")) {
      lauf.NurNeue = wert == QLatin1String("1");
    }
  }
  if (!art || !qsos || !vorher || lauf.Qsos < 0 || lauf.Vorher < 0)
    return std::nullopt;
  return lauf;
}

void LoescheJournalLauf() {
  if (!rs::DatenPfad.empty())
    QFile::remove(pfad());
}

std::string JournalLaufText(const JournalLauf &lauf, int64_t eingetragen) {
  QString ausgabe;
  switch (lauf.Ausgabeart) {
  case JournalLauf::Datei:
    ausgabe = QStringLiteral("ging in die Datei \"%1\"").arg(lauf.Ausgabe);
    break;
  case JournalLauf::Drucker:
    ausgabe = QStringLiteral("ging auf den Drucker \"%1\"").arg(lauf.Ausgabe);
    break;
  case JournalLauf::EMail:
    ausgabe = QStringLiteral("wurde als E-Mail versandt");
    break;
  }
  const QString anzahl =
      lauf.NurNeue
          ? QStringLiteral("Von den %1 ausgegebenen QSOs hat er %2 eingetragen; es fehlen bis "
                           "zu %3 (ein QSO, das schon vorher eingetragen war, wird nicht noch "
                           "einmal eingetragen).")
          : QStringLiteral("Von den %1 ausgegebenen QSOs hat er %2 eingetragen; es fehlen %3.");
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" %2, wurde aber nicht vollst\u00E4ndig "
                     "unter \"Gedruckte Datens\u00E4tze\" eingetragen: das Programm wurde "
                     "beendet, bevor alle Eintr\u00E4ge geschrieben waren. %3 Bitte tragen Sie "
                     "die fehlenden dort nach.")
          .arg(lauf.Label, ausgabe,
               anzahl.arg(lauf.Qsos).arg(eingetragen).arg(lauf.Qsos - eingetragen));
  return platform::fromQString(text);
}

void MeldeUnvollstaendigenJournalLauf() {
  if (rs::DatenPfad.empty())
    return;
  entferneZwischenstaende();
  if (!QFileInfo::exists(pfad()))
    return;
  const std::optional<JournalLauf> lauf = LiesJournalLauf();
  // A mark is written whole or not at all: one that does not read is no run's.
  if (!lauf) {
    LoescheJournalLauf();
    return;
  }
  // The output never took its name: the run was killed before it handed anything over, and
  // journaled nothing. Its part file is a leftover of its own.
  if (!lauf->Teildatei.isEmpty() && QFileInfo::exists(lauf->Teildatei)) {
    platform::removePdfPartLeftovers(QFileInfo(lauf->Teildatei).path());
    LoescheJournalLauf();
    return;
  }
  // The journal as the start's repair left it: the records beyond those before the run are its.
  if (!lb::OpenPRINTED())
    return;
  const int32_t jetzt = lb::Dateien.PRINTED.F->RecordCount();
  lb::ClosePRINTED();
  if (jetzt < 0)
    return;
  const int64_t eingetragen = std::clamp<int64_t>(jetzt - lauf->Vorher, 0, lauf->Qsos);
  // Killed after the journal reached the disk, before the mark went: nothing is missing.
  if (eingetragen < lauf->Qsos)
    controls::ShowAchtung("Druck nicht vollst\xE4ndig eingetragen",
                          JournalLaufText(*lauf, eingetragen));
  LoescheJournalLauf();
}

} // namespace quivel::output
