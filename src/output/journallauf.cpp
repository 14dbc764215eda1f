#include "output/journallauf.h"

#include "controls/messagewindows.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "output/gedruckt.h"
#include "output/listegedruckt.h"
#include "output/seitenplan.h"
#include "platform/files.h"
#include "platform/gui/cupsprinter.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_flush.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <utility>
#include <vector>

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

// The line after the first that says the values hold escapes (a mark of an earlier version
// has none: its values stand as they are).
constexpr const char *kFormatSchluessel = "format";
constexpr const char *kFormatMaskiert = "2";

// A value as its line holds it: a backslash, a line break, a carriage return, any other control
// character and a lone half of a surrogate pair (which UTF-8 cannot hold) as escapes, the rest
// as it stands, so that a value reads back as it was whatever it holds.
QString maskiert(const QString &wert) {
  QString out;
  out.reserve(wert.size());
  for (qsizetype i = 0; i < wert.size(); ++i) {
    const QChar c = wert[i];
    const bool paar = c.isHighSurrogate() && i + 1 < wert.size() && wert[i + 1].isLowSurrogate();
    if (c == QLatin1Char('\\')) {
      out += QLatin1String("\\\\");
    } else if (c == QLatin1Char('\n')) {
      out += QLatin1String("\\n");
    } else if (c == QLatin1Char('\r')) {
      out += QLatin1String("\\r");
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.isSurrogate() && !paar)) {
      out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
      if (paar)
        out += wert[++i];
    }
  }
  return out;
}

// The value a line of the mark holds (maskiert); nothing when an escape is not one maskiert
// writes (the mark is not whole).
std::optional<QString> demaskiert(QStringView zeile) {
  QString out;
  out.reserve(zeile.size());
  for (qsizetype i = 0; i < zeile.size(); ++i) {
    if (zeile[i] != QLatin1Char('\\')) {
      out += zeile[i];
      continue;
    }
    if (++i >= zeile.size())
      return std::nullopt;
    const QChar art = zeile[i];
    if (art == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
    } else if (art == QLatin1Char('n')) {
      out += QLatin1Char('\n');
    } else if (art == QLatin1Char('r')) {
      out += QLatin1Char('\r');
    } else if (art == QLatin1Char('u') && i + 4 < zeile.size()) {
      char16_t code = 0;
      for (const QChar ziffer : zeile.mid(i + 1, 4)) {
        const char16_t z = ziffer.unicode();
        const int wert = z >= u'0' && z <= u'9'   ? z - u'0'
                         : z >= u'a' && z <= u'f' ? z - u'a' + 10
                                                  : -1;
        if (wert < 0)
          return std::nullopt;
        code = char16_t(code * 16 + wert);
      }
      out += QChar(code);
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  return out;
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

namespace {

// The mark as its lines. Each value goes in as it stands: a name holding '%' is never read as a
// placeholder.
QByteArray laufZeilen(const JournalLauf &lauf) {
  const auto zeile = [](const char *key, const QString &wert) {
    return QString::fromLatin1(key) + QLatin1Char('=') + maskiert(wert) + QLatin1Char('\n');
  };
  const auto zahl = [&zeile](const char *key, int64_t wert) {
    return zeile(key, QString::number(wert));
  };
  QString text =
      QString::fromLatin1(kKopf) + QLatin1Char('\n') +
      zeile(kFormatSchluessel, QString::fromLatin1(kFormatMaskiert)) +
      zeile("art", QString::fromLatin1(artName(lauf.Ausgabeart))) + zeile("ausgabe", lauf.Ausgabe) +
      zeile("teil", lauf.Teildatei) + zeile("label", lauf.Label) + zahl("qsos", lauf.Qsos) +
      zahl("vorher", lauf.Vorher) + zahl("nurneue", lauf.NurNeue ? 1 : 0) +
      zahl("journal", lauf.Journal ? 1 : 0) + zahl("liste", lauf.Liste ? 1 : 0) +
      zahl("offen", lauf.Offen) + zahl("auftrag", lauf.Auftrag) + zeile("titel", lauf.AuftragTitel);
  if (!lauf.Gruppe.isEmpty())
    text += zeile("gruppe", lauf.Gruppe);
  if (lauf.Nummeriert)
    text += zahl("nummeriert", 1);
  if (lauf.Eingetragen)
    text += zahl("eingetragen", 1);
  if (lauf.OhneCheckliste)
    text += zahl("checkliste", 0);
  if (lauf.Tag > 0)
    text += zahl("tag", lauf.Tag);
  // An outbox file's line follows its message's.
  if (lauf.EMails)
    text += zahl("emails", 1);
  for (const EMailNachricht &n : lauf.Nachrichten) {
    text += zeile("mail", n.Call);
    if (!n.Ausgang.isEmpty())
      text += zeile("mailausgang", n.Ausgang);
  }
  if (!lauf.Unterwegs.isEmpty())
    text += zeile("unterwegs", lauf.Unterwegs);
  for (const QString &satz : lauf.Datensaetze)
    text += zeile("satz", satz);
  // A key may hold any byte: written as hex.
  const auto hex = [](const std::string &key) {
    return QString::fromLatin1(QByteArray::fromStdString(key).toHex());
  };
  for (const std::string &schluessel : lauf.Schluessel)
    text += zeile("schluessel", hex(schluessel));
  for (const std::string &schluessel : lauf.Qsoschluessel)
    text += zeile("qso", hex(schluessel));
  return text.toUtf8();
}

// Forces the data folder's entries to the disk: the mark's new name outlives a crash of the
// system only once its folder is on the disk too.
bool ordnerAufDiePlatte() {
  return platform::syncDirectoryOf(QFile::encodeName(pfad()).toStdString()) ==
         platform::WinError::kSuccess;
}

// Whole or not at all: written under a name of its own (the mark's and `endung`) and renamed.
// Unbuffered, so that a disk that refuses the bytes says so at the write (a buffered write would
// fail only at the close, unseen, and a cut mark would take the place of the whole one). With
// `erzwingen` the bytes and the rename are on the disk when this returns.
bool schreibeUeberNeu(const QByteArray &bytes, const char *endung, bool erzwingen) {
  const QString neu = pfad() + QLatin1String(endung);
  QFile datei(neu);
  if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
      datei.write(bytes) != bytes.size() ||
      (erzwingen && platform::flushFile(datei.handle()) != platform::WinError::kSuccess)) {
    datei.close();
    QFile::remove(neu);
    return false;
  }
  datei.close();
  return ::rename(QFile::encodeName(neu).constData(), QFile::encodeName(pfad()).constData()) == 0 &&
         (!erzwingen || ordnerAufDiePlatte());
}

} // namespace

bool SchreibeJournalLauf(const JournalLauf &lauf, bool aufDiePlatte) {
  if (rs::DatenPfad.empty())
    return false;
  const QByteArray bytes = laufZeilen(lauf);
  if (!aufDiePlatte)
    return schreibeUeberNeu(bytes, ".neu", false);
  QSaveFile datei(pfad());
  if (!datei.open(QIODevice::WriteOnly))
    return false;
  datei.write(bytes);
  return datei.commit() && ordnerAufDiePlatte();
}

bool SchreibeJournalLaufAuftrag(const JournalLauf &lauf) {
  return !rs::DatenPfad.empty() && schreibeUeberNeu(laufZeilen(lauf), ".auftrag", true);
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
  // The values hold escapes where the mark says so; a mark of an earlier version says nothing,
  // and its values stand as they are (a backslash in them is itself).
  const QString format = QString::fromLatin1(kFormatSchluessel) + QLatin1Char('=');
  bool maskierteWerte = false;
  for (const QString &zeile : zeilen)
    if (zeile.startsWith(format)) {
      if (zeile.mid(format.size()) != QLatin1String(kFormatMaskiert))
        return std::nullopt;
      maskierteWerte = true;
    }
  JournalLauf lauf;
  bool art = false, qsos = false, vorher = false, keineSchluessel = false,
       keineQsoschluessel = false;
  // A key that does not read as written names no record: its list is not used.
  const auto alsSchluessel = [](const QString &wert, std::vector<std::string> &liste,
                                bool &verworfen) {
    const QByteArray hex = wert.toLatin1();
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (hex.isEmpty() || bytes.toHex() != hex.toLower())
      verworfen = true;
    else
      liste.push_back(bytes.toStdString());
  };
  for (const QString &zeile : zeilen) {
    const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
    if (gleich < 0)
      continue;
    const QString key = zeile.left(gleich);
    const std::optional<QString> gelesen =
        maskierteWerte ? demaskiert(QStringView(zeile).mid(gleich + 1)) : zeile.mid(gleich + 1);
    // A mark is written whole or not at all: one whose values do not read is no run's.
    if (!gelesen)
      return std::nullopt;
    const QString &wert = *gelesen;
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
    } else if (key == QLatin1String("gruppe")) {
      lauf.Gruppe = wert;
    } else if (key == QLatin1String("nummeriert")) {
      lauf.Nummeriert = wert == QLatin1String("1");
    } else if (key == QLatin1String("eingetragen")) {
      lauf.Eingetragen = wert == QLatin1String("1");
    } else if (key == QLatin1String("checkliste")) {
      lauf.OhneCheckliste = wert == QLatin1String("0");
    } else if (key == QLatin1String("tag")) {
      lauf.Tag = wert.toInt();
    } else if (key == QLatin1String("emails")) {
      lauf.EMails = wert == QLatin1String("1");
    } else if (key == QLatin1String("mail")) {
      lauf.Nachrichten.push_back(EMailNachricht{wert, QString()});
    } else if (key == QLatin1String("mailausgang")) {
      // A file without its message is no mark's.
      if (lauf.Nachrichten.empty())
        return std::nullopt;
      lauf.Nachrichten.back().Ausgang = wert;
    } else if (key == QLatin1String("unterwegs")) {
      lauf.Unterwegs = wert;
    } else if (key == QLatin1String("satz")) {
      lauf.Datensaetze.append(wert);
    } else if (key == QLatin1String("schluessel")) {
      alsSchluessel(wert, lauf.Schluessel, keineSchluessel);
    } else if (key == QLatin1String("qso")) {
      alsSchluessel(wert, lauf.Qsoschluessel, keineQsoschluessel);
    }
  }
  // Keys that do not all read, or not one for each QSO, name no records: the records are not
  // taken out of the print list, nor looked for in it.
  if (keineSchluessel)
    lauf.Schluessel.clear();
  if (keineQsoschluessel ||
      lauf.Qsoschluessel.size() != std::size_t(std::max<int64_t>(lauf.Qsos, 0)))
    lauf.Qsoschluessel.clear();
  // A mark of an earlier version names no handover under way: it has none.
  if (!art || !qsos || !vorher || lauf.Qsos < 0 || lauf.Vorher < 0 || lauf.Offen < 0 ||
      lauf.Offen > lauf.Qsos)
    return std::nullopt;
  return lauf;
}

bool TeildateiEinesOffenenLaufs(const QString &teil) {
  const std::optional<JournalLauf> lauf = LiesJournalLauf();
  if (!lauf || lauf->Ausgabeart != JournalLauf::Datei || lauf->Teildatei.isEmpty())
    return false;
  // The same file, however its path is spelt.
  struct stat genannt {
  }, gefunden{};
  return ::stat(QFile::encodeName(lauf->Teildatei).constData(), &genannt) == 0 &&
         ::stat(QFile::encodeName(teil).constData(), &gefunden) == 0 &&
         genannt.st_dev == gefunden.st_dev && genannt.st_ino == gefunden.st_ino;
}

void LoescheJournalLauf() {
  if (!rs::DatenPfad.empty())
    QFile::remove(pfad());
}

namespace {

// Of which QSOs of a run the start entered what the journal lacked.
enum class NachtragVon { Ausgegeben, Davor, EMails };

// What the start entered into the journal of the `von` QSOs of a run that went out, and what it
// could not enter (those the logbook no longer holds), which the user enters by hand.
QString nachgetragenText(const JournalNachtrag &nachtrag, int64_t von, NachtragVon art) {
  const auto wer = [von, art](int64_t n) {
    const QString v = QString::number(von);
    switch (art) {
    case NachtragVon::Ausgegeben:
      return n == von ? (von == 1 ? QStringLiteral("Das ausgegebene QSO")
                                  : QStringLiteral("Alle %1 ausgegebenen QSOs").arg(v))
                      : QStringLiteral("%1 der %2 ausgegebenen QSOs").arg(QString::number(n), v);
    case NachtragVon::Davor:
      return n == von
                 ? (von == 1 ? QStringLiteral("Das QSO, das davor ausgegeben wurde,")
                             : QStringLiteral("Alle %1 QSOs, die davor ausgegeben wurden,").arg(v))
                 : QStringLiteral("%1 der %2 QSOs, die davor ausgegeben wurden,")
                       .arg(QString::number(n), v);
    case NachtragVon::EMails:
      break;
    }
    return n == von
               ? (von == 1 ? QStringLiteral("Das QSO der \u00FCbergebenen E-Mails")
                           : QStringLiteral("Alle %1 QSOs der \u00FCbergebenen E-Mails").arg(v))
               : QStringLiteral("%1 der %2 QSOs der \u00FCbergebenen E-Mails")
                     .arg(QString::number(n), v);
  };
  QStringList saetze;
  if (nachtrag.Nachgetragen > 0)
    saetze << (nachtrag.Nachgetragen == 1
                   ? QStringLiteral("%1 fehlte unter \"Gedruckte Datens\u00E4tze\"; es wurde "
                                    "jetzt dort eingetragen.")
                   : QStringLiteral("%1 fehlten unter \"Gedruckte Datens\u00E4tze\"; sie wurden "
                                    "jetzt dort eingetragen."))
                  .arg(wer(nachtrag.Nachgetragen));
  if (nachtrag.Unauffindbar > 0)
    saetze << (nachtrag.Unauffindbar == 1
                   ? QStringLiteral("%1 fehlt unter \"Gedruckte Datens\u00E4tze\" und steht nicht "
                                    "mehr im Logbuch; bitte tragen Sie es dort nach.")
                   : QStringLiteral("%1 fehlen unter \"Gedruckte Datens\u00E4tze\" und stehen "
                                    "nicht mehr im Logbuch; bitte tragen Sie sie dort nach."))
                  .arg(wer(nachtrag.Unauffindbar));
  return saetze.join(QLatin1Char(' '));
}

} // namespace

std::string JournalLaufText(const JournalLauf &lauf, int64_t eingetragen,
                            const JournalNachtrag *nachtrag) {
  const QString ausgabe = ausgabeText(lauf);
  const QString anzahl =
      lauf.NurNeue
          ? QStringLiteral("Von den %1 ausgegebenen QSOs hat er %2 eingetragen; es fehlen bis "
                           "zu %3 (ein QSO, das schon vorher eingetragen war, wird nicht noch "
                           "einmal eingetragen).")
          : QStringLiteral("Von den %1 ausgegebenen QSOs hat er %2 eingetragen; es fehlen %3.");
  const QString fehlend = nachtrag != nullptr
                              ? nachgetragenText(*nachtrag, lauf.Qsos, NachtragVon::Ausgegeben)
                              : anzahl.arg(QString::number(lauf.Qsos), QString::number(eingetragen),
                                           QString::number(lauf.Qsos - eingetragen)) +
                                    QStringLiteral(" Bitte tragen Sie die fehlenden dort nach.");
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" %2, wurde aber nicht vollst\u00E4ndig "
                     "unter \"Gedruckte Datens\u00E4tze\" eingetragen: das Programm wurde "
                     "beendet, bevor alle Eintr\u00E4ge geschrieben waren. %3")
          .arg(lauf.Label, ausgabe, fehlend);
  return platform::fromQString(text);
}

std::string JournalLaufUngewissText(const JournalLauf &lauf, int64_t eingetragen,
                                    const QString &grund, const JournalNachtrag *nachtrag) {
  const int64_t davor = lauf.Qsos - lauf.Offen;
  QString vorher;
  if (davor > 0 && nachtrag != nullptr)
    vorher = nachgetragenText(*nachtrag, davor, NachtragVon::Davor) + QLatin1Char(' ');
  else if (davor > 0)
    vorher = (davor == 1 ? QStringLiteral("Von dem 1 QSO, das davor ausgegeben wurde, hat er %1")
                               .arg(eingetragen)
                         : QStringLiteral("Von den %1 QSOs, die davor ausgegeben wurden, hat er %2")
                               .arg(QString::number(davor), QString::number(eingetragen))) +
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

std::string ListeTeilsGenommenText(const JournalLauf &lauf, const QString &grund,
                                   const std::vector<bool> &gelistet) {
  QStringList noch, weg;
  for (qsizetype i = 0; i < lauf.Datensaetze.size(); ++i)
    (std::size_t(i) < gelistet.size() && gelistet[std::size_t(i)] ? noch : weg)
        << lauf.Datensaetze[i];
  // "1 Datensatz steht …" or "n Datensätze stehen …", then the records.
  const auto teil = [](const QStringList &saetze, const QString &wo) {
    if (saetze.isEmpty())
      return QString();
    const QString wieviele = saetze.size() == 1
                                 ? QStringLiteral("1 Datensatz steht")
                                 : QStringLiteral("%1 Datens\u00E4tze stehen").arg(saetze.size());
    return QStringLiteral("%1 %2: %3. ").arg(wieviele, wo, datensaetzeText(saetze));
  };
  const bool einer = lauf.Datensaetze.size() == 1;
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" %2, wurde aber beendet, w\u00E4hrend "
                     "er %3 aus der Druckliste nahm; ob %4 gedruckt %5, ist nicht bekannt (%6). "
                     "%7%8Bitte sehen Sie in der Ausgabe des Druckers nach: nehmen Sie, was "
                     "gedruckt wurde, aus der Druckliste, und geben Sie, was nicht gedruckt wurde "
                     "und nicht mehr in der Druckliste steht, noch einmal ein, bevor Sie wieder "
                     "drucken.")
          .arg(lauf.Label, ausgabeText(lauf),
               einer ? QStringLiteral("den an das Drucksystem \u00FCbergebenen Datensatz")
                     : QStringLiteral("die %1 an das Drucksystem \u00FCbergebenen Datens\u00E4tze")
                           .arg(lauf.Datensaetze.size()),
               einer ? QStringLiteral("er") : QStringLiteral("sie"),
               einer ? QStringLiteral("wurde") : QStringLiteral("wurden"), grund,
               teil(noch, QStringLiteral("noch in der Druckliste")),
               teil(weg, QStringLiteral("nicht mehr in der Druckliste")));
  return platform::fromQString(text);
}

std::string ListeGenommenText(const JournalLauf &lauf) {
  const bool einer = lauf.Offen == 1;
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" %2; das Programm wurde aber beendet, "
                     "bevor es die gedruckten Datens\u00E4tze aus der Druckliste nahm. Das ist "
                     "jetzt nachgeholt: %3 aus der Druckliste genommen: %4.")
          .arg(lauf.Label, ausgabeText(lauf),
               einer ? QStringLiteral("Dieser Datensatz wurde gedruckt und ist")
                     : QStringLiteral("Diese %1 Datens\u00E4tze wurden gedruckt und sind")
                           .arg(lauf.Offen),
               datensaetzeText(lauf.Datensaetze));
  return platform::fromQString(text);
}

namespace {

// The end of a sentence "Von den N QSOs ... hat er M": how many the journal misses and where
// the user enters them. A run that journals only new QSOs may have found some there already.
QString fehlendeNachtragen(const JournalLauf &lauf, int64_t fehlend) {
  return (lauf.NurNeue ? QStringLiteral(" unter \"Gedruckte Datens\u00E4tze\" eingetragen; es "
                                        "fehlen bis zu %1. Bitte tragen Sie die fehlenden dort "
                                        "nach.")
                       : QStringLiteral(" unter \"Gedruckte Datens\u00E4tze\" eingetragen; es "
                                        "fehlen %1. Bitte tragen Sie die fehlenden dort nach."))
      .arg(fehlend);
}

} // namespace

std::string JournalLaufNichtsText(const JournalLauf &lauf, int64_t eingetragen,
                                  const JournalNachtrag *nachtrag) {
  const int64_t davor = lauf.Qsos - lauf.Offen;
  QString vorher;
  if (davor <= 0)
    vorher = QStringLiteral("Davor ging nichts hinaus; unter \"Gedruckte Datens\u00E4tze\" ist "
                            "nichts nachzutragen.");
  else if (nachtrag != nullptr)
    vorher = nachgetragenText(*nachtrag, davor, NachtragVon::Davor);
  else if (eingetragen >= davor)
    vorher = davor == 1 ? QStringLiteral("Das 1 QSO, das davor ausgegeben wurde, ist unter "
                                         "\"Gedruckte Datens\u00E4tze\" eingetragen.")
                        : QStringLiteral("Die %1 QSOs, die davor ausgegeben wurden, sind unter "
                                         "\"Gedruckte Datens\u00E4tze\" eingetragen.")
                              .arg(davor);
  else
    vorher = (davor == 1 ? QStringLiteral("Von dem 1 QSO, das davor ausgegeben wurde, hat er %1")
                               .arg(eingetragen)
                         : QStringLiteral("Von den %1 QSOs, die davor ausgegeben wurden, hat er %2")
                               .arg(QString::number(davor), QString::number(eingetragen))) +
             fehlendeNachtragen(lauf, davor - eingetragen);
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" %2, wurde aber beendet, bevor das "
                     "Drucksystem den Auftrag mit %3 angenommen hatte: von diesem Auftrag wurde "
                     "nichts gedruckt. %4")
          .arg(lauf.Label, ausgabeText(lauf),
               lauf.Offen == 1 ? QStringLiteral("1 QSO")
                               : QStringLiteral("%1 QSOs").arg(lauf.Offen),
               vorher);
  return platform::fromQString(text);
}

std::string ListeNichtsText(const JournalLauf &lauf) {
  const bool einer = lauf.Offen == 1;
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" %2, wurde aber beendet, bevor das "
                     "Drucksystem den Auftrag mit %3 angenommen hatte: %4 nicht gedruckt und "
                     "%5 noch in der Druckliste: %6.")
          .arg(lauf.Label, ausgabeText(lauf),
               einer ? QStringLiteral("1 Datensatz")
                     : QStringLiteral("%1 Datens\u00E4tzen").arg(lauf.Offen),
               einer ? QStringLiteral("er wurde") : QStringLiteral("sie wurden"),
               einer ? QStringLiteral("steht") : QStringLiteral("stehen"),
               datensaetzeText(lauf.Datensaetze));
  return platform::fromQString(text);
}

namespace {

// "Das 1 <qsos> steht", "Die N <qsos> stehen" or "N der M <qsos> steht/stehen": the subject of
// the sentence that says how many of a print's QSOs still stand in the print list.
QString WerStehtNoch(int64_t noch, int64_t von, const QString &qsos) {
  const bool einer = noch == 1;
  if (noch == von)
    return einer ? QStringLiteral("Das 1 %1 steht").arg(qsos)
                 : QStringLiteral("Die %1 %2 stehen").arg(QString::number(noch), qsos);
  return QStringLiteral("%1 der %2 %3 %4")
      .arg(QString::number(noch), QString::number(von), qsos,
           einer ? QStringLiteral("steht") : QStringLiteral("stehen"));
}

} // namespace

std::string NochInDrucklisteText(int64_t noch, int64_t von, bool davor) {
  if (noch <= 0)
    return std::string();
  const bool einer = noch == 1;
  const QString qsos = davor ? (von == 1 ? QStringLiteral("QSO, das davor ausgegeben wurde,")
                                         : QStringLiteral("QSOs, die davor ausgegeben wurden,"))
                             : (von == 1 ? QStringLiteral("QSO dieses Drucks")
                                         : QStringLiteral("QSOs dieses Drucks"));
  const QString wer = WerStehtNoch(noch, von, qsos);
  const QString es = einer ? QStringLiteral("es") : QStringLiteral("sie");
  const QString text =
      QStringLiteral(" %1 noch in der Druckliste, ohne dass \"QSL sent\" gesetzt wurde: die "
                     "Liste \"Ergebnis des Drucks\" kam nicht mehr. Ein neuer Druck der "
                     "Druckliste druckt %2 noch einmal; soll er das nicht, nehmen Sie %2 bitte "
                     "vorher unter \"Datenauswahl\" aus der Druckliste und setzen Sie im Logbuch "
                     "\"QSL sent\".")
          .arg(wer, es);
  return platform::fromQString(text);
}

std::string EMailLaufText(const JournalLauf &lauf, int64_t eingetragen,
                          const JournalNachtrag *nachtrag) {
  QStringList genommen, unterwegs;
  QStringList ausgang;
  for (const EMailNachricht &n : lauf.Nachrichten)
    if (n.Ausgang.isEmpty())
      genommen << n.Call;
    else
      ausgang << QStringLiteral("%1 (\"%2\")").arg(n.Call, n.Ausgang);
  if (!lauf.Unterwegs.isEmpty())
    unterwegs << lauf.Unterwegs;
  const QString kopf = QStringLiteral("Der letzte Druck des Labels \"%1\" als E-Mail wurde "
                                      "beendet, bevor er fertig war: ")
                           .arg(lauf.Label);
  const QString nichtsNachzutragen =
      lauf.Journal ? QStringLiteral(" Unter \"Gedruckte Datens\u00E4tze\" ist nichts "
                                    "nachzutragen.")
                   : QString();
  if (genommen.isEmpty() && ausgang.isEmpty() && unterwegs.isEmpty())
    return platform::fromQString(
        kopf +
        QStringLiteral("keine E-Mail wurde an ein Mailprogramm \u00FCbergeben oder als Datei "
                       "gespeichert, es wurde nichts versandt.") +
        nichtsNachzutragen);
  QStringList saetze;
  if (!genommen.isEmpty())
    saetze << QStringLiteral("An das Mailprogramm \u00FCbergeben: %1.")
                  .arg(genommen.join(QStringLiteral(", ")));
  if (!ausgang.isEmpty())
    saetze << QStringLiteral("Von keinem Mailprogramm angenommen, als .eml-Datei gespeichert und "
                             "nicht gesendet: %1.")
                  .arg(ausgang.join(QStringLiteral(", ")));
  if (!unterwegs.isEmpty())
    saetze << QStringLiteral("Beendet, w\u00E4hrend die E-Mail an %1 dem Mailprogramm "
                             "\u00FCbergeben wurde; ob es sie angenommen hat, ist nicht bekannt. "
                             "Bitte sehen Sie im Mailprogramm nach, bevor Sie sie unter "
                             "\"Gedruckte Datens\u00E4tze\" nachtragen.")
                  .arg(lauf.Unterwegs);
  // The QSOs of the messages a mail program took; those of the one under way are not known to
  // have gone.
  const int64_t sicher =
      std::max<int64_t>(lauf.Qsos - (lauf.Unterwegs.isEmpty() ? 0 : lauf.Offen), 0);
  eingetragen = std::clamp<int64_t>(eingetragen, 0, sicher);
  if (!lauf.Journal) {
  } else if (sicher == 0) {
    if (unterwegs.isEmpty())
      saetze << nichtsNachzutragen.trimmed();
  } else if (nachtrag != nullptr) {
    saetze << nachgetragenText(*nachtrag, sicher, NachtragVon::EMails);
  } else if (eingetragen >= sicher) {
    saetze << (sicher == 1 ? QStringLiteral("Das 1 QSO der \u00FCbergebenen E-Mails ist unter "
                                            "\"Gedruckte Datens\u00E4tze\" eingetragen.")
                           : QStringLiteral("Die %1 QSOs der \u00FCbergebenen E-Mails sind unter "
                                            "\"Gedruckte Datens\u00E4tze\" eingetragen.")
                                 .arg(sicher));
  } else {
    saetze << (sicher == 1
                   ? QStringLiteral("Von dem 1 QSO der \u00FCbergebenen E-Mails hat er %1")
                         .arg(eingetragen)
                   : QStringLiteral("Von den %1 QSOs der \u00FCbergebenen E-Mails hat er %2")
                         .arg(QString::number(sicher), QString::number(eingetragen))) +
                  fehlendeNachtragen(lauf, sicher - eingetragen);
  }
  return platform::fromQString(kopf + saetze.join(QLatin1Char(' ')));
}

std::string ChecklisteOffenText(const JournalLauf &lauf, int64_t noch, int64_t von) {
  const bool einer = noch == 1;
  const QString wer = WerStehtNoch(noch, von,
                                   von == 1 ? QStringLiteral("QSO dieses Drucks")
                                            : QStringLiteral("QSOs dieses Drucks"));
  const QString es = einer ? QStringLiteral("es") : QStringLiteral("sie");
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" %2 und ist unter \"Gedruckte "
                     "Datens\u00E4tze\" eingetragen; das Programm wurde aber beendet, bevor die "
                     "Liste \"Ergebnis des Drucks\" beantwortet war. %3 noch in der Druckliste, "
                     "ohne dass \"QSL sent\" gesetzt wurde. Ein neuer Druck der Druckliste druckt "
                     "%4 noch einmal; soll er das nicht, nehmen Sie %4 bitte vorher unter "
                     "\"Datenauswahl\" aus der Druckliste und setzen Sie im Logbuch \"QSL "
                     "sent\".")
          .arg(lauf.Label, ausgabeText(lauf), wer, es);
  return platform::fromQString(text);
}

std::string DateiNichtAusgegebenText(const JournalLauf &lauf) {
  QString danach;
  if (lauf.Journal)
    danach = QStringLiteral(" Unter \"Gedruckte Datens\u00E4tze\" ist nichts nachzutragen.");
  else if (lauf.Liste)
    danach = QStringLiteral(" Die Datens\u00E4tze stehen noch in der Druckliste.");
  const QString text =
      QStringLiteral("Der letzte Druck des Labels \"%1\" wurde beendet, bevor die Datei \"%2\" "
                     "fertig geschrieben war: es wurde nichts ausgegeben, und die Datei wurde "
                     "nicht angelegt.%3")
          .arg(lauf.Label, lauf.Ausgabe, danach);
  return platform::fromQString(text);
}

UebergabeStand FrageUebergabe(const JournalLauf &lauf) {
  UebergabeStand stand;
  if (lauf.Offen <= 0 || lauf.Ausgabeart != JournalLauf::Drucker)
    return stand;
  // A job without a number never had its document sent (the run sends it only once the mark
  // holds the number): nothing of it can print.
  if (lauf.Auftrag <= 0 && lauf.Nummeriert) {
    stand.genommen = false;
    stand.nichts = true;
    return stand;
  }
  const platform::CupsJobState job =
      lauf.Auftrag > 0 ? platform::QueryCupsJob(lauf.Ausgabe, lauf.Auftrag, lauf.AuftragTitel)
                       : platform::CupsJobState();
  stand.genommen = lauf.Auftrag > 0 && platform::CupsJobTaken(job);
  if (!stand.genommen)
    stand.grund = QStringLiteral("CUPS: %1").arg(platform::CupsJobDoubt(job, lauf.Auftrag));
  return stand;
}

namespace {

// Opens the print list of the mark's label and hands it to `tue`; false when that cannot be
// done (the mark names no group, the label or its list cannot be found or opened) or `tue` says
// so. The label file's record buffer (the current label) is as it was afterwards.
bool mitDruckliste(const JournalLauf &lauf, const std::function<bool(rs::TIFDFile &)> &tue,
                   uint16_t menge = lb::lsAuswahl) {
  lb::DateiEintrag &labels = lb::Dateien.QVLABELS;
  if (lauf.Gruppe.isEmpty() || !labels.isOpen() || lb::AktLabel == nullptr)
    return false;
  const std::vector<uint8_t> puffer(labels.Buf, labels.Buf + labels.F->BufSize);
  const auto zurueck = [&] {
    std::copy(puffer.begin(), puffer.end(), labels.Buf);
    rs::IfdErrorClass = 0;
  };
  const std::string gruppe = platform::fromQString(lauf.Gruppe);
  const std::string name = platform::fromQString(lauf.Label);
  labels.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, 0));
  if (rs::IfdErrorClass != 0 || lb::AktLabel->Gruppe.str() != gruppe ||
      lb::AktLabel->Name.str() != name || !lb::OpenLogbuch(2, menge)) {
    zurueck();
    return false;
  }
  rs::TIFDFile *liste = lb::GetLogbuchFile(2, menge);
  const bool ganz = liste != nullptr && tue(*liste);
  lb::CloseLogbuch(2, menge);
  zurueck();
  return ganz;
}

// Takes the records of the handover under way out of the print list of the mark's label, by the
// keys the mark names (those already gone are not there any more); false when that cannot be
// done whole (see mitDruckliste) or a record could not be deleted.
bool nimmAusDruckliste(const JournalLauf &lauf) {
  return !lauf.Schluessel.empty() && mitDruckliste(lauf, [&lauf](rs::TIFDFile &liste) {
    bool ganz = true;
    bool geloescht = false;
    for (const std::string &key : lauf.Schluessel) {
      if (!ganz || !lb::FindQSOByKey(2, lb::lsAuswahl, key))
        continue;
      liste.DeleteRecord(0);
      ganz = rs::IfdErrorClass == 0;
      geloescht = geloescht || ganz;
    }
    if (geloescht)
      rs::FlushIFDFile(liste);
    return ganz;
  });
}

// Which of the handover's records the print list of the mark's label still holds, one answer per
// record the mark names (by its key); nothing where that cannot be told: the mark's keys and
// records do not pair up, or the list cannot be read (see mitDruckliste).
std::optional<std::vector<bool>> imDruckliste(const JournalLauf &lauf) {
  if (lauf.Schluessel.empty() || lauf.Schluessel.size() != std::size_t(lauf.Datensaetze.size()))
    return std::nullopt;
  std::vector<bool> gelistet;
  if (!mitDruckliste(lauf, [&](rs::TIFDFile &) {
        for (const std::string &key : lauf.Schluessel)
          gelistet.push_back(lb::FindQSOByKey(2, lb::lsAuswahl, key));
        return true;
      }))
    return std::nullopt;
  return gelistet;
}

// How many of the run's QSOs its label's print list still holds, each QSO once, of how many:
// all those the mark names, or with `davor` those that went out before the handover under way
// (which printed nothing); their keys into `gelistet`, when given. Nothing where that cannot be
// told (the mark names no QSOs, or the list cannot be read: see mitDruckliste).
std::optional<std::pair<int64_t, int64_t>>
qsosInDruckliste(const JournalLauf &lauf, bool davor,
                 std::vector<std::string> *gelistet = nullptr) {
  if (lauf.Qsoschluessel.empty() || lauf.OhneCheckliste)
    return std::nullopt;
  const std::size_t bis =
      davor ? std::size_t(std::clamp<int64_t>(lauf.Qsos - lauf.Offen, 0, lauf.Qsos))
            : lauf.Qsoschluessel.size();
  const std::set<std::string> qsos(lauf.Qsoschluessel.begin(),
                                   lauf.Qsoschluessel.begin() + std::ptrdiff_t(bis));
  int64_t noch = 0;
  if (!qsos.empty() && !mitDruckliste(lauf, [&](rs::TIFDFile &) {
        for (const std::string &key : qsos)
          if (lb::FindQSOByKey(2, lb::lsAuswahl, key)) {
            ++noch;
            if (gelistet != nullptr)
              gelistet->push_back(key);
          }
        return true;
      }))
    return std::nullopt;
  return std::make_pair(noch, int64_t(qsos.size()));
}

// The run's QSOs the print list still holds without their QSL-sent mark (`keys`): the user is
// told, and offered the check list for them, which marks them as after the run (with the mark's
// label current while it is open; the label file's record buffer as it was afterwards).
void oeffneCheckliste(const JournalLauf &lauf, const std::vector<std::string> &keys,
                      const std::string &headline, const std::string &text);

// The question that offers the check list for the QSOs of `keys`, after what the user is told.
std::string checklisteFrage(const std::vector<std::string> &keys) {
  return std::string(" Soll die Liste \"Ergebnis des Drucks\" jetzt f\xFCr ") +
         (keys.size() == 1 ? "es" : "sie") + " ge\xF6" + "ffnet werden?";
}

void bieteChecklisteAn(const JournalLauf &lauf, const std::vector<std::string> &keys, int64_t von) {
  oeffneCheckliste(lauf, keys, "QSL sent nicht gesetzt",
                   ChecklisteOffenText(lauf, int64_t(keys.size()), von) + checklisteFrage(keys));
}

// A run whose journal is not whole, of which the start knows which QSOs went out (the file took
// its name, the print system took the job, or those before a handover that printed nothing):
// the user is told, and where the print list still holds some of them, the check list that
// never came is offered for exactly those, as after a kill at the check list.
void meldeMitCheckliste(const JournalLauf &lauf, bool davor, const std::string &headline,
                        const std::string &text) {
  std::vector<std::string> keys;
  const auto noch = qsosInDruckliste(lauf, davor, &keys);
  if (!noch || noch->first <= 0) {
    controls::ShowAchtung(headline, text);
    return;
  }
  oeffneCheckliste(lauf, keys, headline, text + checklisteFrage(keys));
}

// Enters into the journal those of the first `von` QSOs the mark names that it lacks, from the
// label's logbook (a QSO taken out of the print list since is still there): by copies those whose
// call, mode and band it does not know, as the run would have; one after another those beyond
// the `eingetragen` entries the run wrote, which it wrote first. Nothing where that cannot be
// done (the mark names no QSOs, the logbook or the journal cannot be opened, an entry cannot be
// written): the start then tells the count as before.
std::optional<JournalNachtrag> trageFehlendeEin(const JournalLauf &lauf, int64_t von,
                                                int64_t eingetragen) {
  if (!lauf.Journal || lauf.Qsoschluessel.empty() || von <= 0)
    return std::nullopt;
  const std::size_t bis = std::size_t(std::clamp<int64_t>(von, 0, lauf.Qsos));
  JournalNachtrag nachtrag;
  const bool ganz = mitDruckliste(
      lauf,
      [&](rs::TIFDFile &) {
        // Held open over all entries, which reach the disk together.
        if (!GedrucktEintragbar() || !lb::OpenPRINTED())
          return false;
        int64_t geschrieben = lauf.NurNeue ? 0 : eingetragen;
        bool fehler = false;
        for (std::size_t i = 0; i < bis && !fehler; ++i) {
          if (!lb::FindQSOByKey(2, lb::lsLogbuch, lauf.Qsoschluessel[i])) {
            ++nachtrag.Unauffindbar;
            continue;
          }
          if (lauf.NurNeue ? IsQSOGedruckt(false) : geschrieben-- > 0)
            continue;
          rs::IfdErrorClass = 0;
          AddGedruckt(false, lauf.Tag);
          fehler = rs::IfdErrorClass != 0;
          if (!fehler)
            ++nachtrag.Nachgetragen;
        }
        rs::FlushIFDFile(*lb::Dateien.PRINTED.F);
        fehler = fehler || rs::IfdErrorClass != 0;
        lb::ClosePRINTED();
        return !fehler;
      },
      lb::lsLogbuch);
  if (!ganz)
    return std::nullopt;
  return nachtrag;
}

// The journal's records now; nothing when it cannot be opened.
std::optional<int64_t> journalEintraege() {
  if (!lb::OpenPRINTED())
    return std::nullopt;
  const int32_t jetzt = lb::Dateien.PRINTED.F->RecordCount();
  lb::ClosePRINTED();
  if (jetzt < 0)
    return std::nullopt;
  return jetzt;
}

// trageFehlendeEin; a journal that lacked nothing of them gives nothing either, where the count
// says so as well (eingetragen), and is told as whole.
std::optional<JournalNachtrag> fehlendeEintragen(const JournalLauf &lauf, int64_t von,
                                                 int64_t &eingetragen) {
  std::optional<JournalNachtrag> nachtrag = trageFehlendeEin(lauf, von, eingetragen);
  if (nachtrag && nachtrag->Nachgetragen == 0 && nachtrag->Unauffindbar == 0) {
    eingetragen = von;
    nachtrag.reset();
  } else if (!nachtrag) {
    // Nothing could be entered (or not all): the count as the journal holds it now.
    if (const std::optional<int64_t> nun = journalEintraege())
      eingetragen = std::clamp<int64_t>(*nun - lauf.Vorher, 0, von);
  }
  return nachtrag;
}

// Asks `text`; on yes the check list opens for the QSOs of `keys`.
void oeffneCheckliste(const JournalLauf &lauf, const std::vector<std::string> &keys,
                      const std::string &headline, const std::string &text) {
  if (!controls::AskJaNein(headline, headline, text, true))
    return;
  lb::DateiEintrag &labels = lb::Dateien.QVLABELS;
  if (!labels.isOpen() || lb::AktLabel == nullptr)
    return;
  const std::vector<uint8_t> puffer(labels.Buf, labels.Buf + labels.F->BufSize);
  const auto zurueck = qScopeGuard([&] {
    std::copy(puffer.begin(), puffer.end(), labels.Buf);
    rs::IfdErrorClass = 0;
  });
  const std::string gruppe = platform::fromQString(lauf.Gruppe);
  const std::string name = platform::fromQString(lauf.Label);
  labels.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, 0));
  if (rs::IfdErrorClass != 0 || lb::AktLabel->Gruppe.str() != gruppe ||
      lb::AktLabel->Name.str() != name)
    return;
  // The QSOs as the pages of a run that went out: one page that journals them all.
  Seitenplan plan;
  PlanSeite seite;
  for (const std::string &key : keys)
    plan.NeuerQso(key);
  seite.JournalBis = plan.QsoAnzahl();
  plan.Seiten.push_back(seite);
  const AusgegebeneQsos qsos(plan, {0});
  ShowListeGedruckt(nullptr, &qsos);
}

} // namespace

void MeldeUnvollstaendigenJournalLauf() {
  if (rs::DatenPfad.empty())
    return;
  entferneZwischenstaende();
  const bool markeDa = QFileInfo::exists(pfad());
  const std::optional<JournalLauf> lauf = markeDa ? LiesJournalLauf() : std::nullopt;
  // Whether the run's file took its name is read before any leftover goes: the part file the
  // mark names, still there, is what says that it never did.
  const bool datei = lauf && lauf->Ausgabeart == JournalLauf::Datei;
  const bool teilDa = datei && !lauf->Teildatei.isEmpty() && QFileInfo::exists(lauf->Teildatei);
  // A PDF run killed while it drew its file left the part file beside it: in the PDF printer's
  // folder, or in the folder of the file the label names (which the mark names). They go once
  // the mark is told or dropped; the part file of a mark kept for a later start stays with it
  // (TeildateiEinesOffenenLaufs).
  QStringList ordner;
  if (const QString pdfDrucker = platform::Printers::PdfPrinterFolder(); !pdfDrucker.isEmpty())
    ordner << pdfDrucker;
  if (datei && !lauf->Ausgabe.isEmpty())
    ordner << QFileInfo(lauf->Ausgabe).path();
  if (datei && !lauf->Teildatei.isEmpty())
    ordner << QFileInfo(lauf->Teildatei).path();
  const auto aufraeumen = qScopeGuard([&ordner] {
    for (const QString &o : ordner)
      platform::removePdfPartLeftovers(o);
  });
  if (!markeDa)
    return;
  // A mark is written whole or not at all: one that does not read is no run's.
  if (!lauf) {
    LoescheJournalLauf();
    return;
  }
  if (datei && (teilDa || lauf->Qsos <= 0)) {
    // The output never took its name: the run was killed before it handed anything over, and
    // journaled nothing nor took anything out of the print list. Once it had counted pages the
    // user saw them go and may look for the file.
    if (teilDa && lauf->Qsos > 0)
      controls::ShowAchtung("Druck nicht ausgegeben", DateiNichtAusgegebenText(*lauf));
    LoescheJournalLauf();
    return;
  }
  const UebergabeStand uebergabe = FrageUebergabe(*lauf);
  if (lauf->Ausgabeart == JournalLauf::EMail && lauf->EMails) {
    // An e-mail run names what the mail road reported of each message: it is told that, and
    // only that; the journal's entries beyond those before the run are its.
    int64_t eingetragen = 0;
    std::optional<JournalNachtrag> nachtrag;
    if (lauf->Journal && lauf->Qsos > 0) {
      const std::optional<int64_t> jetzt = journalEintraege();
      if (!jetzt)
        return;
      // The QSOs of the messages a mail program took; those of the one under way are not known
      // to have gone.
      const int64_t sicher =
          std::max<int64_t>(lauf->Qsos - (lauf->Unterwegs.isEmpty() ? 0 : lauf->Offen), 0);
      eingetragen = std::clamp<int64_t>(*jetzt - lauf->Vorher, 0, sicher);
      nachtrag = fehlendeEintragen(*lauf, sicher, eingetragen);
    }
    controls::ShowAchtung("EMail-Versand unterbrochen",
                          EMailLaufText(*lauf, eingetragen, nachtrag ? &*nachtrag : nullptr));
  } else if (lauf->Journal && lauf->Qsos > 0) {
    // The journal as the start's repair left it: the records beyond those before the run are
    // its.
    const std::optional<int64_t> jetzt = journalEintraege();
    if (!jetzt)
      return;
    const int64_t sicher = uebergabe.genommen ? lauf->Qsos : lauf->Qsos - lauf->Offen;
    int64_t eingetragen = std::clamp<int64_t>(*jetzt - lauf->Vorher, 0, sicher);
    // What went out and the journal lacks is entered now; a run killed at its check list has
    // its journal whole.
    const std::optional<JournalNachtrag> nachtrag =
        lauf->Eingetragen ? std::nullopt : fehlendeEintragen(*lauf, sicher, eingetragen);
    const JournalNachtrag *nachgetragen = nachtrag ? &*nachtrag : nullptr;
    // The check list that would have marked the run's QSOs as sent never came: those the print
    // list still holds would print again (not those of a handover that printed nothing).
    const auto druckliste = [&lauf, &uebergabe] {
      const auto noch = qsosInDruckliste(*lauf, uebergabe.nichts);
      return noch ? NochInDrucklisteText(noch->first, noch->second, uebergabe.nichts)
                  : std::string();
    };
    // A run killed after the journal reached the disk, before the mark went, misses nothing in
    // the journal; where its check list was to follow, it was killed before the check list was
    // answered (it keeps the mark until then), and those of its QSOs the print list still holds
    // have no QSL-sent mark.
    const bool ganz =
        lauf->Eingetragen || (uebergabe.genommen && eingetragen >= sicher && !nachtrag);
    if (ganz) {
      std::vector<std::string> keys;
      if (const auto noch = qsosInDruckliste(*lauf, false, &keys); noch && noch->first > 0)
        bieteChecklisteAn(*lauf, keys, noch->second);
    } else if (uebergabe.nichts) {
      meldeMitCheckliste(*lauf, true,
                         "Druck beim \xDC"
                         "bergeben unterbrochen",
                         JournalLaufNichtsText(*lauf, eingetragen, nachgetragen) + druckliste());
    } else if (!uebergabe.genommen) {
      controls::ShowAchtung(
          "Druck beim \xDC"
          "bergeben unterbrochen",
          JournalLaufUngewissText(*lauf, eingetragen, uebergabe.grund, nachgetragen) +
              druckliste());
    } else {
      meldeMitCheckliste(*lauf, false, "Druck nicht vollst\xE4ndig eingetragen",
                         JournalLaufText(*lauf, eingetragen, nachgetragen) + druckliste());
    }
  }
  // The print list lost what went out up to the handover under way; those records went out, or
  // may have, and are still in it (some of them, where the kill came while it lost them). What
  // the print system took, or the file that holds it, is taken out of it now, where the mark
  // names the records' keys; where that cannot be told, the user decides.
  if (lauf->Liste && lauf->Offen > 0) {
    const bool gewiss = (lauf->Ausgabeart == JournalLauf::Drucker && lauf->Auftrag > 0) ||
                        (datei && QFileInfo::exists(lauf->Ausgabe));
    if (uebergabe.nichts)
      controls::ShowAchtung("Druckliste", ListeNichtsText(*lauf));
    else if (uebergabe.genommen && gewiss && nimmAusDruckliste(*lauf))
      controls::ShowAchtung("Druckliste", ListeGenommenText(*lauf));
    else if (const std::optional<std::vector<bool>> gelistet =
                 uebergabe.genommen ? std::nullopt : imDruckliste(*lauf);
             gelistet && std::find(gelistet->begin(), gelistet->end(), false) != gelistet->end())
      // The kill came while the list lost the records of a job that did not print (yet): the
      // user learns which of them are still in it and which are not.
      controls::ShowAchtung("Druckliste pr\xFC"
                            "fen",
                            ListeTeilsGenommenText(*lauf, uebergabe.grund, *gelistet));
    else
      controls::ShowAchtung("Druckliste pr\xFC"
                            "fen",
                            ListeLaufText(*lauf, uebergabe.genommen ? QString() : uebergabe.grund));
  }
  LoescheJournalLauf();
}

} // namespace quivel::output
