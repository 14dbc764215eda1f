#include "output/journallauf.h"

#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "platform/gui/cupsprinter.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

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

QString ausgabeText(const JournalLauf &lauf) {
  switch (lauf.Ausgabeart) {
  case JournalLauf::Datei:
    return QStringLiteral("ging in die Datei \"%1\"").arg(lauf.Ausgabe);
  case JournalLauf::Drucker:
    return QStringLiteral("ging auf den Drucker \"%1\"").arg(lauf.Ausgabe);
  case JournalLauf::EMail:
    break;
  }
  return QStringLiteral("wurde als E-Mail versandt");
}

// The records of a handover as the print list names them: all of a few, else the first ones and
// the last, with how many lie between.
QString datensaetzeText(const QStringList &saetze) {
  constexpr qsizetype kAlle = 12;
  const auto gequotet = [](const QString &satz) { return QStringLiteral("\"%1\"").arg(satz); };
  QStringList teile;
  if (saetze.size() <= kAlle) {
    for (const QString &satz : saetze)
      teile << gequotet(satz);
    return teile.join(QStringLiteral(", "));
  }
  for (qsizetype i = 0; i < kAlle - 2; ++i)
    teile << gequotet(saetze[i]);
  return teile.join(QStringLiteral(", ")) +
         QStringLiteral(", \u2026 (%1 weitere) \u2026, ").arg(saetze.size() - kAlle + 1) +
         gequotet(saetze.back());
}

} // namespace

std::string JournalLaufPfad() {
  return rs::DatenPfad + JournalLaufName;
}

bool SchreibeJournalLauf(const JournalLauf &lauf, bool aufDiePlatte) {
  if (rs::DatenPfad.empty())
    return false;
  QString text =
      QStringLiteral("%1\nart=%2\nausgabe=%3\nteil=%4\nlabel=%5\nqsos=%6\nvorher=%7\nnurneue=%8\n")
          .arg(QString::fromLatin1(kKopf), QString::fromLatin1(artName(lauf.Ausgabeart)),
               einzeilig(lauf.Ausgabe), einzeilig(lauf.Teildatei), einzeilig(lauf.Label))
          .arg(lauf.Qsos)
          .arg(lauf.Vorher)
          .arg(lauf.NurNeue ? 1 : 0);
  text += QStringLiteral("journal=%1\nliste=%2\noffen=%3\nauftrag=%4\ntitel=%5\n")
              .arg(lauf.Journal ? 1 : 0)
              .arg(lauf.Liste ? 1 : 0)
              .arg(lauf.Offen)
              .arg(lauf.Auftrag)
              .arg(einzeilig(lauf.AuftragTitel));
  for (const QString &satz : lauf.Datensaetze)
    text += QStringLiteral("satz=%1\n").arg(einzeilig(satz));
  const QByteArray bytes = text.toUtf8();
  if (aufDiePlatte) {
    QSaveFile datei(pfad());
    if (!datei.open(QIODevice::WriteOnly))
      return false;
    datei.write(bytes);
    return datei.commit();
  }
  // Whole or not at all as well: written under a name of its own and renamed.
  const QString neu = pfad() + QStringLiteral(".neu");
  QFile datei(neu);
  if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate) || datei.write(bytes) != bytes.size())
    return false;
  datei.close();
  return ::rename(QFile::encodeName(neu).constData(), QFile::encodeName(pfad()).constData()) == 0;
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
    } else if (key == QLatin1String("journal")) {
      lauf.Journal = wert == QLatin1String("1");
    } else if (key == QLatin1String("liste")) {
      lauf.Liste = wert == QLatin1String("1");
    } else if (key == QLatin1String("offen")) {
      lauf.Offen = wert.toLongLong();
    } else if (key == QLatin1String("auftrag")) {
      lauf.Auftrag = wert.toInt();
    } else if (key == QLatin1String("titel")) {
      lauf.AuftragTitel = wert;
    } else if (key == QLatin1String("satz")) {
      lauf.Datensaetze.append(wert);
    }
  }
  // A mark of an earlier version names no handover under way: it has none.
  if (!art || !qsos || !vorher || lauf.Qsos < 0 || lauf.Vorher < 0 || lauf.Offen < 0 ||
      lauf.Offen > lauf.Qsos)
    return std::nullopt;
  return lauf;
}

void LoescheJournalLauf() {
  if (!rs::DatenPfad.empty())
    QFile::remove(pfad());
}

std::string JournalLaufText(const JournalLauf &lauf, int64_t eingetragen) {
  const QString ausgabe = ausgabeText(lauf);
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

std::string JournalLaufUngewissText(const JournalLauf &lauf, int64_t eingetragen,
                                    const QString &grund) {
  const int64_t davor = lauf.Qsos - lauf.Offen;
  QString vorher;
  if (davor > 0)
    vorher = (davor == 1 ? QStringLiteral("Von dem 1 QSO, das davor ausgegeben wurde, hat er %1")
                               .arg(eingetragen)
                         : QStringLiteral("Von den %1 QSOs, die davor ausgegeben wurden, hat er %2")
                               .arg(davor)
                               .arg(eingetragen)) +
             (lauf.NurNeue
                  ? QStringLiteral(" unter \"Gedruckte Datens\u00E4tze\" eingetragen; es fehlen "
                                   "bis zu %1. ")
                  : QStringLiteral(" unter \"Gedruckte Datens\u00E4tze\" eingetragen; es fehlen "
                                   "%1. "))
                 .arg(davor - eingetragen);
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" %2, wurde aber beendet, w\u00E4hrend "
                     "er %3 an das Drucksystem \u00FCbergab; ob %4 gedruckt wurde%5, ist nicht "
                     "bekannt (%6). %7Bitte sehen Sie in der Ausgabe des Druckers nach, welche "
                     "Label gedruckt wurden, bevor Sie etwas unter \"Gedruckte Datens\u00E4tze\" "
                     "nachtragen.")
          .arg(lauf.Label, ausgabeText(lauf),
               lauf.Offen == 1 ? QStringLiteral("1 QSO")
                               : QStringLiteral("%1 QSOs").arg(lauf.Offen),
               lauf.Offen == 1 ? QStringLiteral("es") : QStringLiteral("sie"),
               lauf.Offen == 1 ? QString() : QStringLiteral("n"), grund, vorher);
  return platform::fromQString(text);
}

std::string ListeLaufText(const JournalLauf &lauf, const QString &grund) {
  const QString saetze = datensaetzeText(lauf.Datensaetze);
  const bool einer = lauf.Offen == 1;
  const QString text =
      grund.isEmpty()
          ? QStringLiteral("Der letzte Druck des Labels \"%1\" %2; das Programm wurde aber "
                           "beendet, bevor es die gedruckten Datens\u00E4tze aus der Druckliste "
                           "nahm. %3: %4. Bitte nehmen Sie %5 aus der Druckliste, bevor Sie "
                           "wieder drucken.")
                .arg(lauf.Label, ausgabeText(lauf),
                     einer ? QStringLiteral("Dieser Datensatz wurde gedruckt")
                           : QStringLiteral("Diese %1 Datens\u00E4tze wurden gedruckt")
                                 .arg(lauf.Offen),
                     saetze, einer ? QStringLiteral("ihn") : QStringLiteral("sie"))
          : QStringLiteral("Der letzte Druck des Labels \"%1\" %2, wurde aber beendet, "
                           "w\u00E4hrend er %3 an das Drucksystem \u00FCbergab; ob %4 gedruckt "
                           "wurde%5, ist nicht bekannt (%6). %7 noch in der Druckliste: %8. Bitte "
                           "sehen Sie in der Ausgabe des Druckers nach und nehmen Sie, was "
                           "gedruckt wurde, aus der Druckliste, bevor Sie wieder drucken.")
                .arg(lauf.Label, ausgabeText(lauf),
                     einer ? QStringLiteral("1 Datensatz")
                           : QStringLiteral("%1 Datens\u00E4tze").arg(lauf.Offen),
                     einer ? QStringLiteral("er") : QStringLiteral("sie"),
                     einer ? QString() : QStringLiteral("n"), grund,
                     einer ? QStringLiteral("Er steht") : QStringLiteral("Sie stehen"), saetze);
  return platform::fromQString(text);
}

UebergabeStand FrageUebergabe(const JournalLauf &lauf) {
  UebergabeStand stand;
  if (lauf.Offen <= 0 || lauf.Ausgabeart != JournalLauf::Drucker)
    return stand;
  const platform::CupsJobState job =
      lauf.Auftrag > 0 ? platform::QueryCupsJob(lauf.Ausgabe, lauf.Auftrag, lauf.AuftragTitel)
                       : platform::CupsJobState();
  stand.genommen = lauf.Auftrag > 0 && platform::CupsJobTaken(job);
  if (!stand.genommen)
    stand.grund = QStringLiteral("CUPS: %1").arg(platform::CupsJobDoubt(job, lauf.Auftrag));
  return stand;
}

void MeldeUnvollstaendigenJournalLauf() {
  if (rs::DatenPfad.empty())
    return;
  entferneZwischenstaende();
  // A PDF run killed while it drew its file left the part file beside it: in the PDF printer's
  // folder, or in the folder of the file the label names (which the mark names).
  if (const QString ordner = platform::Printers::PdfPrinterFolder(); !ordner.isEmpty())
    platform::removePdfPartLeftovers(ordner);
  if (!QFileInfo::exists(pfad()))
    return;
  const std::optional<JournalLauf> lauf = LiesJournalLauf();
  // A mark is written whole or not at all: one that does not read is no run's.
  if (!lauf) {
    LoescheJournalLauf();
    return;
  }
  if (lauf->Ausgabeart == JournalLauf::Datei) {
    // The output never took its name: the run was killed before it handed anything over, and
    // journaled nothing.
    const bool teilDa = !lauf->Teildatei.isEmpty() && QFileInfo::exists(lauf->Teildatei);
    if (!lauf->Ausgabe.isEmpty())
      platform::removePdfPartLeftovers(QFileInfo(lauf->Ausgabe).path());
    if (!lauf->Teildatei.isEmpty())
      platform::removePdfPartLeftovers(QFileInfo(lauf->Teildatei).path());
    if (teilDa || lauf->Qsos <= 0) {
      LoescheJournalLauf();
      return;
    }
  }
  const UebergabeStand uebergabe = FrageUebergabe(*lauf);
  if (lauf->Journal && lauf->Qsos > 0) {
    // The journal as the start's repair left it: the records beyond those before the run are
    // its.
    if (!lb::OpenPRINTED())
      return;
    const int32_t jetzt = lb::Dateien.PRINTED.F->RecordCount();
    lb::ClosePRINTED();
    if (jetzt < 0)
      return;
    const int64_t sicher = uebergabe.genommen ? lauf->Qsos : lauf->Qsos - lauf->Offen;
    const int64_t eingetragen = std::clamp<int64_t>(jetzt - lauf->Vorher, 0, sicher);
    // Killed after the journal reached the disk, before the mark went: nothing is missing.
    if (!uebergabe.genommen)
      controls::ShowAchtung("Druck beim \xDC"
                            "bergeben unterbrochen",
                            JournalLaufUngewissText(*lauf, eingetragen, uebergabe.grund));
    else if (eingetragen < sicher)
      controls::ShowAchtung("Druck nicht vollst\xE4ndig eingetragen",
                            JournalLaufText(*lauf, eingetragen));
  }
  // The print list lost what went out up to the handover under way; those records went out, or
  // may have, and are still in it.
  if (lauf->Liste && lauf->Offen > 0)
    controls::ShowAchtung("Druckliste pr\xFC"
                          "fen",
                          ListeLaufText(*lauf, uebergabe.genommen ? QString() : uebergabe.grund));
  LoescheJournalLauf();
}

} // namespace quivel::output
