#include "output/emailqsl.h"

#include "controls/messagewindows.h"
#include "import/adif.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "platform/codepage.h"
#include "platform/dienst.h"
#include "platform/gui/desktopopen.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/mailclient.h"
#include "platform/gui/pictureloader.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

namespace quivel::output {

namespace {

const std::string CRLF = "\r\n";

// The data directory, its "temp/" and every path built on them are the file system's bytes, not
// stored text: they go to and from Qt as paths (QFile::decodeName, QFile::encodeName), never
// through the code page, which would garble every letter beyond ASCII in a user's folder name.

// The data directory's folder of that name, with its separator.
QString datenOrdner(const char *name) {
  return QFile::decodeName(recordstore::DatenPfad.c_str()) + QLatin1String(name) + QLatin1Char('/');
}

// A path as a message names it, in the messages' code page.
std::string pfadText(const std::string &pfad) {
  return platform::fromQString(QFile::decodeName(pfad.c_str()));
}

// The lines of a text file in the program's code page. A file in UTF-8 (as a desktop editor
// writes it) is read as such; `utf8` tells which it was.
std::vector<std::string> readLines(const std::string &path, bool *utf8 = nullptr) {
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool istUtf8 = import::IstUtf8(all);
  if (istUtf8 && all.rfind("\xEF\xBB\xBF", 0) == 0)
    all.erase(0, 3);
  if (utf8 != nullptr)
    *utf8 = istUtf8;
  std::vector<std::string> lines;
  std::istringstream text(istUtf8 ? import::Utf8ToCp1252(all) : all);
  std::string line;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string callPart(const std::string &line) {
  const auto semi = line.find(';');
  return semi == std::string::npos ? std::string() : line.substr(0, semi);
}

std::string readLogFeld(int field) {
  std::string value;
  logbook::ReadLogFeld(0, uint8_t(field), logbook::lsAuswahl, value);
  return value;
}

// One or two digits, else 0.
int zweiZiffern(std::string_view number) {
  if (number.empty() || number.size() > 2)
    return 0;
  int n = 0;
  for (char c : number) {
    if (c < '0' || c > '9')
      return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The placeholder between its start and end marks: the caption before the first '(', and the
// number between it and the next ')', in the field form or the column form.
EMailPlatzhalter liesPlatzhalter(const std::string &inner) {
  EMailPlatzhalter p;
  const auto open = inner.find('(');
  p.beschriftung = inner.substr(0, open);
  if (open == std::string::npos)
    return p;
  const auto close = inner.find(')', open + 1);
  if (close == std::string::npos)
    return p;
  std::string_view number(inner);
  number = number.substr(open + 1, close - open - 1);
  // The column form as the menu writes it, or as typed by hand with blanks or in another case:
  // only this program writes "Sp", so no earlier text meant anything else by it.
  std::string kompakt;
  for (const char c : number)
    if (c != ' ')
      kompakt += c;
  const bool spalte = kompakt.size() >= EMailSpaltenZeichen.size() &&
                      platform::upperCp1252(kompakt.substr(0, EMailSpaltenZeichen.size())) ==
                          platform::upperCp1252(std::string(EMailSpaltenZeichen));
  if (spalte) {
    p.spalte = true;
    p.nummer = zweiZiffern(std::string_view(kompakt).substr(EMailSpaltenZeichen.size()));
    p.unlesbar = p.nummer == 0;
    return p;
  }
  p.nummer = zweiZiffern(number);
  return p;
}

// How every version reads a text: the field form names the field, the column form nothing.
EMailZiel alsFeld(const EMailPlatzhalter &p) {
  if (p.nummer == 0 || p.spalte)
    return {};
  return {EMailZiel::Feld, p.nummer};
}

// Names compared as a user reads them: blanks at the ends and the case of letters do not count.
std::string vergleichbar(const std::string &name) {
  return platform::upperCp1252(EMailBeschriftung(name));
}

std::string defaultNotizLeser(int32_t textNr) {
  if (textNr < 1 || !logbook::OpenQVLABELN())
    return {};
  std::string text;
  auto &entry = logbook::Dateien.QVLABELN;
  entry.F->SearchRecord(1, recordstore::LongToKey(textNr));
  if (recordstore::IfdErrorClass == 0) {
    int32_t length = 0;
    std::memcpy(&length, entry.Buf + offsetof(logbook::TLabelNotizRec, Laenge), sizeof length);
    length = std::clamp<int32_t>(length, 0, int32_t(logbook::MaxLabelNotizText));
    text.assign(entry.Buf + offsetof(logbook::TLabelNotizRec, Text),
                entry.Buf + offsetof(logbook::TLabelNotizRec, Text) + length);
  }
  logbook::CloseQVLABELN();
  return text;
}

} // namespace

// ---- Address file ---------------------------------------------------------------------------

std::string EMailAdressDatei() {
  return recordstore::DatenPfad + EMailAdressDateiName;
}

void CreateEMailAdressDatei(const std::string &path) {
  // Made only where no file is ("x"): the user's addresses are never emptied, whatever the
  // folder's name holds.
  std::FILE *out = std::fopen(path.c_str(), "wbx");
  if (out == nullptr)
    return;
  const std::string text =
      "#EMail-Adressen f\xFCr den EMAil-QSL-Versand." + CRLF +
      "#Ist in dieser Datei zu einem Rufzeichen keine EMail-Adresse eingetragen, dann wird die "
      "Adresse vor dem Versand vom Programm abgefragt." +
      CRLF +
      "#Die Adressen werden in der folgenden Form eingetragen (ohne # am Anfang, f\xFCr jeden "
      "Eintrag eine neue Zeile):" +
      CRLF + "#Rufzeichen;EMail-Adresse" + CRLF;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

std::string FindEMailAdresse(const std::string &path, const std::string &call) {
  const std::string wanted = platform::upperCp1252(call);
  for (const std::string &line : readLines(path)) {
    const auto semi = line.find(';');
    if (semi != std::string::npos && platform::upperCp1252(line.substr(0, semi)) == wanted)
      return line.substr(semi + 1);
  }
  return {};
}

bool SetEMailAdresse(const std::string &path, const std::string &call, const std::string &address) {
  const std::string wanted = platform::upperCp1252(call);
  std::string content;
  bool utf8 = false;
  for (const std::string &line : readLines(path, &utf8)) {
    if (line.find(';') != std::string::npos && platform::upperCp1252(callPart(line)) == wanted)
      continue;
    content += line + CRLF;
  }
  content += call + ";" + address + CRLF;
  // The file keeps its encoding: one in UTF-8 is written back in UTF-8.
  if (utf8)
    content = platform::toQString(content).toUtf8().toStdString();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return bool(out.flush());
}

// ---- Texts ----------------------------------------------------------------------------------

std::string EMailBeschriftung(const std::string &name) {
  std::string out = name;
  for (char &c : out)
    if (c == '(' || c == ')' || c == '"' || c == '<' || c == '>')
      c = ' ';
  return recordstore::TrimStr(out);
}

EMailZiel DeuteEMailPlatzhalter(const logbook::TLogbuchDefRec &def, const EMailPlatzhalter &p) {
  if (p.unlesbar)
    return {EMailZiel::Unklar, 0};
  if (p.nummer == 0)
    return {};
  const auto spaltenName = [&def](int m) {
    return vergleichbar(logbook::GetFeldNameOf(def, m, {}, logbook::InputFormElementCaption));
  };
  const std::string b = vergleichbar(p.beschriftung);
  const int n = p.nummer;
  if (p.spalte) {
    // The menu captions a column placeholder with the column's name. One whose caption is the
    // name of another column was written for a logbook that laid its columns out otherwise: its
    // number names some other value now.
    const int letzte = def.Art == logbook::laZentrellaLogbuch ? 99 : 52;
    if (!b.empty() && spaltenName(n) != b)
      for (int m = 1; m <= letzte; ++m)
        if (m != n && spaltenName(m) == b)
          return {EMailZiel::Unklar, n};
    return {EMailZiel::Spalte, n};
  }
  // The sibling logbook's columns are its fields.
  if (def.Art == logbook::laZentrellaLogbuch)
    return {EMailZiel::Feld, p.nummer};
  // The captions the fields carry in the default texts and the sibling logbook.
  logbook::TLogbuchDefRec felder{};
  felder.Art = logbook::laZentrellaLogbuch;
  const auto feldName = [&felder](int m) {
    return vergleichbar(logbook::GetFeldNameOf(felder, m, {}, {}));
  };
  const bool feld = !b.empty() && feldName(n) == b;
  const bool spalte = !b.empty() && spaltenName(n) == b;
  // Both: the same value where the field is read from that column; the column where the field
  // is read from none (the menu named it).
  if (feld && spalte) {
    const int32_t gelesen = logbook::LogFeldSpalte(def, n);
    return gelesen == n   ? EMailZiel{EMailZiel::Feld, n}
           : gelesen == 0 ? EMailZiel{EMailZiel::Spalte, n}
                          : EMailZiel{EMailZiel::Unklar, n};
  }
  if (feld)
    return {EMailZiel::Feld, n};
  if (spalte)
    return {EMailZiel::Spalte, n};
  // A caption of its own names the field; one that another number's field or column carries
  // was moved away from it.
  if (!b.empty())
    for (int m = 1; m <= 99; ++m)
      if (m != n && (feldName(m) == b || (m <= 52 && spaltenName(m) == b)))
        return {EMailZiel::Unklar, n};
  return {EMailZiel::Feld, n};
}

namespace {

// Calls `tun` for each placeholder of the text with the text before it, the placeholder's inner
// text and its end; a placeholder that never ends takes the rest of the text along.
template <class Tun, class Rest>
void jederPlatzhalter(const std::string &text, Tun &&tun, Rest &&rest) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto start = text.find("<\"", pos);
    if (start == std::string::npos)
      break;
    const auto end = text.find("\">", start + 2);
    if (end == std::string::npos) {
      rest(pos, start);
      return;
    }
    tun(pos, start, text.substr(start + 2, end - start - 2));
    pos = end + 2;
  }
  if (pos < text.size())
    rest(pos, std::string::npos);
}

} // namespace

std::vector<std::string> UnklareEMailPlatzhalter(const logbook::TLogbuchDefRec &def,
                                                 const std::string &text) {
  std::vector<std::string> unklar;
  jederPlatzhalter(
      text,
      [&](std::size_t, std::size_t, const std::string &inner) {
        if (DeuteEMailPlatzhalter(def, liesPlatzhalter(inner)).art == EMailZiel::Unklar)
          unklar.push_back("<\"" + inner + "\">");
      },
      [](std::size_t, std::size_t) {});
  return unklar;
}

std::vector<int> EMailTextSpalten(const logbook::TLogbuchDefRec &def, const std::string &text) {
  std::vector<int> spalten;
  jederPlatzhalter(
      text,
      [&](std::size_t, std::size_t, const std::string &inner) {
        if (const EMailZiel z = DeuteEMailPlatzhalter(def, liesPlatzhalter(inner));
            z.art == EMailZiel::Spalte &&
            std::find(spalten.begin(), spalten.end(), z.nummer) == spalten.end())
          spalten.push_back(z.nummer);
      },
      [](std::size_t, std::size_t) {});
  return spalten;
}

std::string ExpandEMailPlatzhalter(const std::string &text, const EMailDeutung &deute,
                                   const std::function<std::string(const EMailZiel &)> &wert) {
  std::string out;
  jederPlatzhalter(
      text,
      [&](std::size_t pos, std::size_t start, const std::string &inner) {
        out.append(text, pos, start - pos);
        if (const EMailZiel ziel = deute(liesPlatzhalter(inner));
            ziel.art == EMailZiel::Feld || ziel.art == EMailZiel::Spalte)
          out += wert(ziel);
      },
      // A placeholder that never ends is dropped with the rest of the text: it names nothing.
      [&](std::size_t pos, std::size_t start) {
        out.append(text, pos, start == std::string::npos ? start : start - pos);
      });
  return out;
}

std::string ExpandEMailPlatzhalter(const std::string &text, const FeldWert &wert) {
  return ExpandEMailPlatzhalter(text, alsFeld, [&wert](const EMailZiel &z) {
    return z.art == EMailZiel::Feld ? wert(z.nummer) : std::string();
  });
}

std::string NummeriereEMailPlatzhalterUm(const std::string &text, const EMailDeutung &deute,
                                         const std::function<int(int)> &neu,
                                         const std::function<std::string(int)> &beschriftung) {
  std::string out;
  jederPlatzhalter(
      text,
      [&](std::size_t pos, std::size_t start, const std::string &inner) {
        out.append(text, pos, start - pos);
        const EMailZiel ziel = deute(liesPlatzhalter(inner));
        if (ziel.art != EMailZiel::Spalte) {
          out += "<\"" + inner + "\">";
          return;
        }
        // The column is gone: so is its placeholder, as the design's are.
        const int nummer = neu(ziel.nummer);
        if (nummer < 1)
          return;
        const auto open = inner.find('(');
        std::string caption = inner.substr(0, open);
        if (beschriftung)
          if (const std::string jetzt = EMailBeschriftung(beschriftung(nummer)); !jetzt.empty())
            caption = jetzt;
        out += "<\"" + caption + "(" + std::string(EMailSpaltenZeichen) + std::to_string(nummer) +
               inner.substr(inner.find(')', open + 1)) + "\">";
      },
      [&](std::size_t pos, std::size_t) { out.append(text, pos, std::string::npos); });
  return out;
}

namespace {

// The value of a column of the current selection QSO, as a label's placeholder reads it without
// a mask: the logbook's columns (sibling columns, kind 9 fields, input form elements).
std::string spaltenWert(int column) {
  bool isDate = false;
  int32_t day = 0;
  std::string value;
  logbook::FormatPlatzhalter(0, column, "", logbook::lsAuswahl, isDate, day, nullptr, value);
  return recordstore::TrimStr(value);
}

std::string zielWert(const EMailZiel &z) {
  return z.art == EMailZiel::Feld ? readLogFeld(z.nummer) : spaltenWert(z.nummer);
}

// The placeholders as the label's logbook tells them.
EMailDeutung deutungVon(const logbook::TLogbuchDefRec *def) {
  if (def == nullptr)
    return alsFeld;
  return [def](const EMailPlatzhalter &p) { return DeuteEMailPlatzhalter(*def, p); };
}

} // namespace

std::string ExpandEMailText(const std::string &text) {
  return ExpandEMailPlatzhalter(text, deutungVon(logbook::AktLogbuch()), zielWert);
}

std::string ExpandEMailTabelle(const std::string &block, const EMailDeutung &deute,
                               const TabellenZielWert &tabelle) {
  int rows = 0;
  for (int ds = 1; ds <= 10; ++ds)
    for (int n = 1; n <= 100 && rows < ds; ++n)
      if (!tabelle(ds, {EMailZiel::Feld, n}).empty() ||
          !tabelle(ds, {EMailZiel::Spalte, n}).empty())
        rows = ds;
  std::string out;
  for (int r = 1; r <= rows; ++r)
    out += ExpandEMailPlatzhalter(block, deute, [&](const EMailZiel &z) { return tabelle(r, z); }) +
           CRLF;
  return out;
}

namespace {

TabellenZielWert nurFelder(const TabellenWert &tabelle) {
  return [&tabelle](int ds, const EMailZiel &z) {
    return z.art == EMailZiel::Feld ? tabelle(ds, z.nummer) : std::string();
  };
}

} // namespace

std::string ExpandEMailTabelle(const std::string &block, const TabellenWert &tabelle) {
  return ExpandEMailTabelle(block, alsFeld, nurFelder(tabelle));
}

std::string ExpandEMailVorlage(const std::string &text, const EMailDeutung &deute,
                               const std::function<std::string(const EMailZiel &)> &wert,
                               const TabellenZielWert &tabelle) {
  static const std::string start = "<TABELLE_START>", ende = "<TABELLE_ENDE>";
  const auto s = text.find(start);
  if (s == std::string::npos)
    return ExpandEMailPlatzhalter(text, deute, wert);
  const std::string head = text.substr(0, s);
  const std::string rest = text.substr(s + start.size());
  std::string block = rest, tail;
  if (const auto e = rest.find(ende); e != std::string::npos) {
    block = rest.substr(0, e);
    tail = rest.substr(e + ende.size());
  }
  return ExpandEMailPlatzhalter(head, deute, wert) + ExpandEMailTabelle(block, deute, tabelle) +
         ExpandEMailPlatzhalter(tail, deute, wert);
}

std::string ExpandEMailVorlage(const std::string &text, const FeldWert &wert,
                               const TabellenWert &tabelle) {
  return ExpandEMailVorlage(
      text, alsFeld,
      [&wert](const EMailZiel &z) {
        return z.art == EMailZiel::Feld ? wert(z.nummer) : std::string();
      },
      nurFelder(tabelle));
}

std::string EMailVorlageDesLabels(const logbook::TLabelRec &label) {
  int32_t textNr = 0;
  std::memcpy(&textNr,
              reinterpret_cast<const uint8_t *>(&label) + offsetof(logbook::TLabelRec, TextNr),
              sizeof textNr);
  if (textNr < 1)
    return {};
  return eMailHooks().LabelNotizLeser ? eMailHooks().LabelNotizLeser(textNr)
                                      : defaultNotizLeser(textNr);
}

namespace {

std::string expandiereVorlage(const logbook::TLabelRec &label, const std::string &text,
                              const TabellenZielWert &tabelle, std::vector<std::string> *unklar) {
  // The label's own logbook tells what its text's numbers name.
  logbook::TLogbuchDefRec def;
  std::memcpy(static_cast<void *>(&def),
              reinterpret_cast<const uint8_t *>(&label) + offsetof(logbook::TLabelRec, Logbuch),
              sizeof def);
  if (unklar != nullptr)
    *unklar = UnklareEMailPlatzhalter(def, text);
  return ExpandEMailVorlage(text, deutungVon(&def), zielWert, tabelle);
}

} // namespace

std::string LoadEMailText(const logbook::TLabelRec &label, const TabellenZielWert &tabelle,
                          std::vector<std::string> *unklar) {
  return expandiereVorlage(label, EMailVorlageDesLabels(label), tabelle, unklar);
}

bool EMailTextFehlt(const logbook::TLabelRec &label, const std::string &vorlage) {
  return label.EMailArt == logbook::emNurText &&
         std::all_of(vorlage.begin(), vorlage.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::string LoadEMailText(const logbook::TLabelRec &label, const TabellenWert &tabelle) {
  return LoadEMailText(label, nurFelder(tabelle));
}

bool EMailTextMitTabelle(const logbook::TLabelRec &label) {
  int32_t textNr = 0;
  std::memcpy(&textNr,
              reinterpret_cast<const uint8_t *>(&label) + offsetof(logbook::TLabelRec, TextNr),
              sizeof textNr);
  if (textNr <= 0)
    return false;
  const std::string text = eMailHooks().LabelNotizLeser ? eMailHooks().LabelNotizLeser(textNr)
                                                        : defaultNotizLeser(textNr);
  return text.find("<TABELLE_START>") != std::string::npos;
}

namespace {

const char *const qsoLines[] = {
    "UTC: <\"UTC(28)\">",  "MHz:  <\"Freq1(18)\">", "Band:  <\"Band(17)\">",
    "RST: <\"RSTr(31)\">", "Mode:  <\"Mode(16)\">",
};

std::string printHint(int kind) {
  if (kind == 3)
    return "(Doppelklick auf die EMail-Anh\xE4nge zum Ausdrucken der Bilder\r\n"
           "im Format 9x14cm, entsprechend den Vorgaben des Druckerhandbuches.)";
  if (kind == 2)
    return "(Doppelklick auf den EMail-Anhang zum Ausdrucken des Bildes\r\n"
           "im Format 9x14cm, entsprechend den Vorgaben des Druckerhandbuches.)";
  return {};
}

} // namespace

std::string GetEMailStandardText(int kind) {
  std::string t =
      "Vielen Dank f\xFCr das QSO vom  <\"Datum(1)\">. TNX for QSO  <\"Datum(1)\">." + CRLF + CRLF;
  for (const char *line : qsoLines)
    t += line + CRLF;
  t += CRLF + "Meine Station/My Station:" + CRLF + "<\"Eig.Loc(42)\">" + CRLF +
       "<\"Eig.PWR(32)\">" + CRLF + "<\"Eig.Ant(33)\">" + CRLF + "<\"Eig.TRX(34)\">" + CRLF + CRLF;
  return t + printHint(kind);
}

std::string GetEMailTabellenText(int kind) {
  std::string t = "Vielen Dank f\xFCr die QSOs. TNX for QSO." + CRLF + CRLF + "<TABELLE_START>" +
                  CRLF + "Date: <\"Datum(1)\">" + CRLF;
  for (const char *line : qsoLines)
    t += line + CRLF;
  t += "<TABELLE_ENDE>" + CRLF + CRLF + "Meine Station/My Station:" + CRLF +
       "Loc: <\"Eig.Loc(42)\">" + CRLF + "PWR: <\"Eig.PWR(32)\">" + CRLF +
       "Ant: <\"Eig.Ant(33)\">" + CRLF + "TRX: <\"Eig.TRX(34)\">" + CRLF + CRLF;
  return t + printHint(kind);
}

// ---- Pictures -------------------------------------------------------------------------------

void FrameEMailBild(QImage &bitmap) {
  if (bitmap.isNull())
    return;
  QPainter p(&bitmap);
  p.setPen(QColor(128, 128, 128));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, bitmap.width() - 1, bitmap.height() - 1);
}

int EMailJpegQualitaet(uint8_t qualitaet) {
  return qualitaet == 2 ? 80 : 90;
}

bool SaveEMailBild(const QImage &bitmap, const std::string &path, uint8_t typ, uint8_t qualitaet) {
  std::string grund;
  bool ok = false;
  if (typ == 0) {
    ok = platform::WriteJpegFile(bitmap, path, EMailJpegQualitaet(qualitaet), grund);
  } else {
    QFile datei(QFile::decodeName(path.c_str()));
    ok = datei.open(QIODevice::WriteOnly) &&
         bitmap.convertToFormat(QImage::Format_RGB888).save(&datei, "BMP") && datei.flush();
    if (!ok)
      grund = platform::fromQString(datei.errorString());
    datei.close();
    ok = ok && datei.error() == QFileDevice::NoError;
  }
  if (!ok)
    controls::ShowFehler("Das Bild der EMail-QSL konnte nicht als \"" + pfadText(path) +
                         "\" gespeichert werden: " + grund);
  return ok;
}

std::pair<QImage, QImage> SplitEMailBild(const QImage &page) {
  const int half = page.width() / 2;
  return {page.copy(0, 0, half, page.height()), page.copy(half, 0, half, page.height())};
}

std::string EMailArchivName(const std::string &fileName, const FeldWert &wert) {
  const auto part = [](const std::string &s) {
    return platform::fromQString(platform::safeFileNamePart(platform::toQString(s)));
  };
  const std::string datum = wert(1), zeit = wert(28);
  std::string date, time;
  if (datum.size() >= 10) // dd.mm.yyyy
    date = datum.substr(6, 4) + datum.substr(3, 2) + datum.substr(0, 2);
  if (zeit.size() >= 5) // hh:mm
    time = zeit.substr(0, 2) + zeit.substr(3, 2);
  const QFileInfo info(platform::toQString(fileName));
  const std::string base = platform::fromQString(info.completeBaseName());
  const std::string ext = info.suffix().isEmpty() ? "" : "." + platform::fromQString(info.suffix());
  return part(base) + "-" + part(wert(2)) + "-" + part(date + time) + "-" + part(wert(17)) + "-" +
         part(wert(16)) + ext;
}

std::string ArchiveEMailBild(const std::string &fileName, bool nichtSpeichern,
                             const FeldWert &wert) {
  if (nichtSpeichern)
    return {};
  const QString folder = datenOrdner("EMailQSL");
  if (!QDir().mkpath(folder))
    return {};
  const QString source = QFile::decodeName((recordstore::TempPfad + fileName).c_str());
  const QFileInfo target(QFile::decodeName(EMailArchivName(fileName, wert).c_str()));
  // QFile::rename never replaces an existing file; a name taken meanwhile tries the next one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path =
        platform::uniqueFilePath(folder, target.completeBaseName(),
                                 target.suffix().isEmpty() ? QString() : "." + target.suffix());
    if (QFile::rename(source, path))
      return QFile::encodeName(path).toStdString();
    if (!QFileInfo::exists(path))
      return {};
  }
  return {};
}

// ---- Sending --------------------------------------------------------------------------------

EMailErgebnisText EMailErgebnis(int result) {
  switch (result) {
  case 0:
    return {true, "Erfolgreich !"};
  case 1:
    return {true, "Benutzer hat Senden abgebrochen oder MAPI nicht installiert."};
  case 2:
    return {false, "EMail-Versand: Unbekannter Fehler."};
  case 3:
    return {false, "EMail-Versand: Benutzerlogin (z.B. bei Outlook) fehlgeschlagen."};
  case 5:
    return {false, "EMail-Versand: Nicht genug Speicher."};
  case 9:
    return {false, "EMail-Versand: Zu viele Dateien zum Anh\xE4ngen."};
  case 10:
    return {false, "EMail-Versand: Zu viele Empf\xE4nger angegeben."};
  case 11:
    return {false, "EMail-Versand: Datei zum Anh\xE4ngen nicht gefunden"};
  case 12:
    return {false, "EMail-Versand: Datei zum Anh\xE4ngen konnte nicht ge\xF6"
                   "ffnet werden."};
  case 14:
    return {false, "EMail-Versand: Empf\xE4nger nicht in Adressbuch gefunden. (Nur m\xF6glich, "
                   "wenn Emailadresse nicht angegeben.)"};
  case 15:
    return {false, "EMail-Versand: Empf\xE4ngertyp nicht MAPI_TO, MAPI_CC oder MAPI_BCC."};
  case 18:
    return {false, "EMail-Versand: Text zu gro\xDF."};
  case 21:
  case 25:
    return {false, "EMail-Versand: Empf\xE4nger nicht eindeutig. (Nur m\xF6glich, wenn "
                   "Emailadresse nicht angegeben.)"};
  default: {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d", result);
    return {true, std::string("Fehler Nr.") + buf};
  }
  }
}

namespace {

// The report of the running run, when there is one.
EMailLaufBericht *laufBericht = nullptr;
// The ".eml" file (or the outbox) of the last message no mail program took; empty otherwise.
QString letzterAusgang;

// The calls, and the QSOs whose call is not known (the logbook's call column not recognised)
// counted after them: a list of nothing would name no QSO at all.
std::string aufgezaehlt(const std::vector<std::string> &calls) {
  std::string out;
  std::size_t ohneCall = 0;
  for (const std::string &c : calls) {
    if (recordstore::TrimStr(c).empty()) {
      ++ohneCall;
      continue;
    }
    out += (out.empty() ? "" : ", ") + c;
  }
  if (ohneCall > 0)
    out += std::string(out.empty() ? "" : ", ") +
           (ohneCall == 1 ? std::string("1 QSO") : std::to_string(ohneCall) + " QSOs") +
           " ohne erkanntes Rufzeichen";
  return out;
}

} // namespace

std::string EMailTextFehltText(const std::vector<std::string> &calls) {
  return "Das Label hat keinen EMail-Text; ohne ihn wurde keine E-Mail gesendet: " +
         aufgezaehlt(calls) +
         ". Bitte geben Sie den Text in den Label-Druckoptionen ein und senden Sie erneut.";
}

bool GueltigeEMailAdresse(const std::string &address) {
  const auto at = address.find('@');
  if (at == 0 || at == std::string::npos || address.find('@', at + 1) != std::string::npos)
    return false;
  const std::string domain = address.substr(at + 1);
  const auto dot = domain.find('.');
  if (dot == 0 || dot == std::string::npos || domain.back() == '.')
    return false;
  return std::none_of(address.begin(), address.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

EMailLaufBericht::EMailLaufBericht() : vorher_(laufBericht) {
  laufBericht = this;
}

EMailLaufBericht::~EMailLaufBericht() {
  laufBericht = vorher_;
}

std::string EMailLaufBericht::Text() const {
  std::string text;
  if (!InAusgang.empty())
    text += "Kein Mailprogramm hat die Nachrichten angenommen. Sie wurden als .eml-Dateien im "
            "Ordner \"" +
            platform::fromQString(QDir::toNativeSeparators(AusgangOrdner)) +
            "\" gespeichert und nicht gesendet: " + aufgezaehlt(InAusgang) + ".";
  if (!OhneAdresse.empty())
    text += std::string(text.empty() ? "" : " ") +
            "Ohne g\xFCltige EMail-Adresse nicht gesendet: " + aufgezaehlt(OhneAdresse) + ".";
  if (!OhneText.empty())
    text += std::string(text.empty() ? "" : " ") + EMailTextFehltText(OhneText);
  if (!NachSchliessen.empty()) {
    const std::size_t n = NachSchliessen.size();
    text += std::string(text.empty() ? "" : " ") +
            "Das Fenster wurde geschlossen, w\xE4hrend das Mailprogramm eine E-Mail hielt; " +
            (n == 1 ? std::string("1 weitere E-Mail wurde")
                    : std::to_string(n) + " weitere E-Mails wurden") +
            " nicht mehr gesendet, ihre QSOs stehen noch in der Druckliste: " +
            aufgezaehlt(NachSchliessen) + ".";
  }
  if (!text.empty())
    text += " Diese QSOs sind nicht als gesendet eingetragen.";
  if (!UnklarePlatzhalter.empty())
    text += std::string(text.empty() ? "" : " ") +
            "Im EMail-Text des Labels ist nicht zu erkennen, welches Feld oder welche Spalte " +
            (UnklarePlatzhalter.size() == 1 ? "dieser Platzhalter nennt; er blieb"
                                            : "diese Platzhalter nennen; sie blieben") +
            " in den E-Mails leer: " + aufgezaehlt(UnklarePlatzhalter) + ". Bitte f\xFCgen Sie " +
            (UnklarePlatzhalter.size() == 1 ? "ihn" : "sie") +
            " in den Label-Druckoptionen neu ein.";
  return text;
}

void EMailLaufBericht::Melde() const {
  const std::string text = Text();
  if (!text.empty())
    controls::ShowHinweis("Hinweis", "EMail-Versand", text);
}

namespace {

// Hands the message over as SendMAPIMail does; its message to the user is left in `meldung`, to
// be shown once the caller has recorded what became of the message.
bool sendeMail(const std::string &subject, const std::string &text, bool dialog,
               const std::string &path2, const std::string &path1, const std::string &address,
               const std::string &recipientName, std::function<void()> &meldung) {
  // A message that goes nowhere names no outbox file, not even the one of the message before it.
  letzterAusgang.clear();
  const auto absolute = [](const std::string &p) {
    const QString q = QFile::decodeName(p.c_str());
    return QFileInfo(q).isAbsolute() ? q : QFile::decodeName((recordstore::DatenPfad + p).c_str());
  };
  if (!path1.empty() && !QFileInfo::exists(absolute(path1))) {
    meldung = [t = "Datei \"" + pfadText(path1) + "\" nicht gefunden"] {
      controls::ShowHinweis("", "", t);
    };
    return false;
  }
  platform::MailMessage m;
  m.subject = platform::toQString(subject);
  m.text = platform::toQString(text);
  m.recipientName = platform::toQString(recipientName);
  m.recipientAddress = platform::toQString(address);
  m.showDialog = dialog;
  if (!path1.empty())
    m.attachments << absolute(path1);
  if (!path2.empty())
    m.attachments << absolute(path2);
  m.outboxBaseName = QStringLiteral("QSL-") + platform::safeFileNamePart(m.recipientAddress);
  int result;
  QString ausgang; // the ".eml" written when no mail program took the message
  if (platform::MailClient *client = platform::installedMailClient()) {
    result = client->send(m);
  } else {
    platform::DesktopMailClient desktop(datenOrdner("EMailAusgang"));
    // A written message opens through the same replaceable opener as every address. A run opens
    // none of its messages: its end names the outbox once.
    if (laufBericht != nullptr)
      desktop.setOpener([](const QString &) { return true; });
    else if (eMailHooks().UrlOpener)
      desktop.setOpener([](const QString &path) {
        eMailHooks().UrlOpener(QFile::encodeName(path).toStdString());
        return true;
      });
    result = desktop.send(m);
    ausgang = desktop.lastOutboxFile();
  }
  // Handed over to a mail program that was still open when the program ended: nothing is told
  // any more.
  if (result == platform::MailHandedOverAtEnd)
    return true;
  if (result == platform::MailWrittenToOutbox) {
    // Written, not sent: a run says so once at its end.
    letzterAusgang = ausgang.isEmpty() ? datenOrdner("EMailAusgang") : ausgang;
    if (laufBericht == nullptr)
      meldung = [t = platform::fromQString(EMailAusgangText(letzterAusgang))] {
        controls::ShowHinweis("Hinweis", "EMail-Versand", t);
      };
    return false;
  }
  const EMailErgebnisText report = EMailErgebnis(result);
  meldung = [report] {
    if (report.hinweis)
      controls::ShowHinweis("Hinweis", "EMail-Versand", report.text);
    else
      controls::ShowFehler(report.text);
  };
  return result == 0;
}

} // namespace

bool SendMAPIMail(const std::string &subject, const std::string &text,
                  const std::string &originatorName, bool dialog, const std::string &path2,
                  const std::string &name2, const std::string &path1, const std::string &name1,
                  const std::string &address, const std::string &recipientName,
                  const std::string &originatorAddress) {
  (void)originatorName, (void)originatorAddress, (void)name1, (void)name2;
  std::function<void()> meldung;
  const bool gesendet =
      sendeMail(subject, text, dialog, path2, path1, address, recipientName, meldung);
  if (meldung)
    meldung();
  return gesendet;
}

QString EMailAusgangText(const QString &datei) {
  return QStringLiteral("Kein Mailprogramm hat die Nachricht angenommen. Sie wurde als Datei "
                        "\"%1\" gespeichert und nicht gesendet.")
      .arg(datei);
}

namespace {

// The text begins with a scheme ("https:", "mailto:", "file:"): a letter, then letters, digits,
// '+', '-' or '.', then ':'.
bool hatSchema(const std::string &text) {
  const auto buchstabe = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (text.empty() || !buchstabe(text.front()))
    return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':')
      return true;
    if (!buchstabe(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
      return false;
  }
  return false;
}

} // namespace

std::string InternetAdresse(const std::string &textIn) {
  // The file system's text: the slashed zero is two bytes.
  static constexpr std::string_view kNullStrich = "\xC3\x98";
  std::string text;
  for (std::size_t i = 0; i < textIn.size(); ++i) {
    if (textIn.compare(i, kNullStrich.size(), kNullStrich) == 0) {
      text += '0';
      i += kNullStrich.size() - 1;
    } else {
      text += textIn[i];
    }
  }
  std::string gross = text;
  for (char &c : gross)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  // Only a mail address is one: a web address whose path or query holds an '@'
  // ("https://social.example/@DL1ABC") is opened as it is set.
  if (text.find('@') != std::string::npos && gross.find("MAILTO") == std::string::npos &&
      !hatSchema(text) && GueltigeEMailAdresse(text) && text.find('/') == std::string::npos)
    text = "mailto:" + text;
  return text;
}

std::string NichtGeoeffnetText(const std::string &name, NichtGeoeffnet grund) {
  const QString warum =
      grund == NichtGeoeffnet::DateiFehlt ? QStringLiteral("die Datei gibt es nicht")
      : grund == NichtGeoeffnet::Ungueltig
          ? QStringLiteral("keine g\u00FCltige Adresse")
          : QStringLiteral("kein Browser und kein anderes Programm daf\u00FCr gefunden");
  return platform::fromQString(
      QStringLiteral("Die Seite oder Adresse konnte nicht ge\u00F6ffnet werden (%1):\r%2")
          .arg(warum, QString::fromStdString(name)));
}

std::string NichtGeoeffnetText(const QUrl &url) {
  return NichtGeoeffnetText(platform::OpenerArgument(url));
}

namespace {

// Hands the argument to the desktop's opener; when it cannot be opened, the user is told
// through tell (empty: the error box), once the opener has ended.
void oeffne(const std::string &argument, std::function<void(const std::string &text)> tell) {
  platform::OpenWatched(argument, [text = NichtGeoeffnetText(argument), tell = std::move(tell)] {
    if (tell)
      tell(text);
    else
      controls::ShowFehler(text);
  });
}

bool gibtEs(const std::string &pfad) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(pfad), ec);
}

} // namespace

void OeffneAmDesktop(const QUrl &url, std::function<void(const std::string &text)> tell) {
  oeffne(platform::OpenerArgument(url), std::move(tell));
}

void OpenInternetAdresse(const std::string &text) {
  std::string argument;
  std::optional<NichtGeoeffnet> fehler;
  if (text.starts_with('/')) {
    // A file opens as it stands: an '@' or a slashed zero in a folder's name makes no mail
    // address of it.
    argument = text;
    if (!gibtEs(text))
      fehler = NichtGeoeffnet::DateiFehlt;
  } else {
    // Never looked up in the current folder: a text without a scheme is a web address. What
    // already is a whole address goes on letter for letter as it was set.
    const QString adresse = QString::fromStdString(InternetAdresse(text));
    const QUrl url = QUrl::fromUserInput(adresse);
    if (!url.isValid() || url.scheme().isEmpty()) {
      argument = text;
      fehler = NichtGeoeffnet::Ungueltig;
    } else {
      // A text without a scheme gets the one the address is taken with, and keeps its letters.
      const QString mitSchema = url.scheme() + QStringLiteral("://") + adresse;
      argument = (QUrl(adresse) == url     ? adresse
                  : QUrl(mitSchema) == url ? mitSchema
                                           : url.toString())
                     .toStdString();
      if (url.isLocalFile() && !gibtEs(platform::OpenerArgument(url)))
        fehler = NichtGeoeffnet::DateiFehlt;
    }
  }
  if (fehler) {
    controls::ShowFehler(NichtGeoeffnetText(argument, *fehler));
    return;
  }
  if (eMailHooks().UrlOpener) {
    eMailHooks().UrlOpener(argument);
    return;
  }
  oeffne(argument, {});
}

// ---- One e-mail QSL -------------------------------------------------------------------------

std::string EMailStandardBetreff(const std::string &eigenesRufzeichen) {
  return ("QSL-Karte von " + eigenesRufzeichen).substr(0, 30);
}

namespace {

// Asks for the address of a call; empty when cancelled. Only an address goes into the
// address file: anything else is refused in the dialog, so that a slip never stands for the
// call's address in later runs.
std::string frageAdresse(const std::string &path, const std::string &call) {
  TEingabeZeile dlg;
  dlg.setWindowTitle(platform::toQString("EMail-Adresse f\xFCr " + call));
  dlg.btnemail->setVisible(true);
  dlg.Datei = path;
  dlg.Pruefung = GueltigeEMailAdresse;
  dlg.Abgelehnt = EMailAdresseUngueltig;
  if (platform::execModal(dlg) != 1)
    return {};
  const std::string address = platform::fromQString(dlg.eZeile->text().trimmed());
  if (!GueltigeEMailAdresse(address))
    return {};
  SetEMailAdresse(path, call, address);
  return address;
}

} // namespace

bool SendEMailQSL(logbook::TLabelRec &label, const QImage *picture, const std::string &key,
                  const TabellenWert &tabelle) {
  return SendEMailQSL(label, picture, key, [&tabelle](int ds, const EMailZiel &z) {
    return z.art == EMailZiel::Feld ? tabelle(ds, z.nummer) : std::string();
  });
}

bool SendEMailQSL(logbook::TLabelRec &label, const QImage *picture, const std::string &key,
                  const TabellenZielWert &tabelle) {
  // The page's QSO.
  logbook::FindQSOByKey(2, logbook::lsAuswahl, key);
  // The main window was closed while a mail program held the run's last message: the rest of
  // the run sends nothing and asks nothing; its QSOs stay unsent in the print list, and the run's
  // end says so once before the window closes.
  if (platform::ProgramEnding()) {
    if (laufBericht != nullptr)
      laufBericht->NachSchliessen.push_back(readLogFeld(2));
    return false;
  }
  // A text-only mail without a text would carry nothing of its QSO: it is not sent, and the
  // run's end says why, before any address is asked for.
  const std::string vorlage = EMailVorlageDesLabels(label);
  if (EMailTextFehlt(label, vorlage)) {
    const std::string call = readLogFeld(2);
    if (laufBericht != nullptr)
      laufBericht->OhneText.push_back(call);
    else
      controls::ShowFehler(EMailTextFehltText({call}));
    return false;
  }
  // Its address field.
  std::string address;
  if (label.EMailFeld != 0)
    address = spaltenWert(label.EMailFeld);
  if (!GueltigeEMailAdresse(address))
    address.clear();
  // The address file and the subject.
  const std::string adressDatei = EMailAdressDatei();
  CreateEMailAdressDatei(adressDatei);
  if (label.EMailBetreff.size() == 0)
    label.EMailBetreff = EMailStandardBetreff(
        platform::Dienst(eMailHooks().EigenesRufzeichenLeser, "EMailHooks.EigenesRufzeichenLeser"));
  const std::string subject = label.EMailBetreff.str();
  // Without one, the address file; else the user is asked.
  const std::string call = readLogFeld(2);
  if (address.empty())
    address = FindEMailAdresse(adressDatei, call);
  if (address.empty() && label.EMailNichtAbfragen == 0)
    address = frageAdresse(adressDatei, call);
  if (!GueltigeEMailAdresse(address)) {
    if (laufBericht != nullptr)
      laufBericht->OhneAdresse.push_back(call);
    return false;
  }

  // The message.
  std::vector<std::string> unklar;
  const std::string text = expandiereVorlage(label, vorlage, tabelle, &unklar);
  // What the text cannot tell is said once, at the run's end; the mail goes without it.
  if (laufBericht != nullptr)
    for (const std::string &p : unklar)
      if (std::find(laufBericht->UnklarePlatzhalter.begin(), laufBericht->UnklarePlatzhalter.end(),
                    p) == laufBericht->UnklarePlatzhalter.end())
        laufBericht->UnklarePlatzhalter.push_back(p);
  const bool dialog = label.EMailOhneDialog == 0;
  const std::string ext = label.EMailBildTyp == 1 ? ".bmp" : ".jpg";
  std::vector<std::string> names;
  if (label.EMailArt == 2 && picture != nullptr) {
    QImage bild = picture->copy();
    FrameEMailBild(bild);
    names.push_back("qsl" + ext);
    // A picture that could not be written sends no mail (SaveEMailBild said why).
    if (!SaveEMailBild(bild, recordstore::TempPfad + names[0], label.EMailBildTyp,
                       label.EMailBildQualitaet))
      return false;
  } else if (label.EMailArt == 3 && picture != nullptr) {
    auto [links, rechts] = SplitEMailBild(*picture);
    int n = 1;
    for (QImage *half : {&links, &rechts}) {
      FrameEMailBild(*half);
      names.push_back("qsl" + std::to_string(n++) + ext);
      if (!SaveEMailBild(*half, recordstore::TempPfad + names.back(), label.EMailBildTyp,
                         label.EMailBildQualitaet))
        return false;
    }
  }
  // The pictures go to their lasting place before they are handed over, since the desktop's
  // mail client may read an attachment after it took the message; a mail that was not taken
  // (failed or cancelled) takes them out of the archive again, so that "EMailQSL/" holds only
  // pictures of QSLs that went to a mail program.
  std::vector<std::string> paths, archiviert;
  for (const std::string &name : names) {
    std::string kept = ArchiveEMailBild(name, label.EMailNichtSpeichern != 0, readLogFeld);
    if (!kept.empty())
      archiviert.push_back(kept);
    paths.push_back(kept.empty() ? recordstore::TempPfad + name : kept);
  }
  paths.resize(2);
  // The run learns of each message as it goes, so that a run killed meanwhile is told exactly
  // what went out.
  EMailLaufBericht *const bericht = laufBericht;
  if (bericht != nullptr && bericht->VorUebergabe)
    bericht->VorUebergabe(call);
  // What became of the message is recorded before any window waits for the user: a run killed
  // at "Erfolgreich !" or at a failure's message is told as it went.
  std::function<void()> meldung;
  const bool gesendet =
      sendeMail(subject, text, dialog, paths[1], paths[0], address, address, meldung);
  if (bericht != nullptr && bericht->NachUebergabe)
    bericht->NachUebergabe(call, gesendet, gesendet ? QString() : letzterAusgang);
  if (!gesendet) {
    for (std::size_t i = 0; i < archiviert.size(); ++i) {
      const QString temp = QFile::decodeName((recordstore::TempPfad + names[i]).c_str());
      QFile::remove(temp);
      QFile::rename(QFile::decodeName(archiviert[i].c_str()), temp);
    }
    if (laufBericht != nullptr && !letzterAusgang.isEmpty()) {
      laufBericht->InAusgang.push_back(call);
      const QFileInfo ausgang(letzterAusgang);
      laufBericht->AusgangOrdner =
          ausgang.isDir() ? ausgang.absoluteFilePath() : ausgang.absolutePath();
    }
  }
  if (meldung)
    meldung();
  return gesendet;
}

// ---- TEingabeZeile --------------------------------------------------------------------------

TEingabeZeile::TEingabeZeile(QWidget *parent) : QDialog(parent) {
  eZeile = new QLineEdit(this);
  eZeile->setObjectName("eZeile");
  lbemerk = new QLabel(this);
  lbemerk->setObjectName("lbemerk");
  btnHoleMacro = new QToolButton(this);
  btnHoleMacro->setObjectName("btnHoleMacro");
  btnHoleMacro->setText("F12:");
  btnHoleMacro->setVisible(false);
  btnendejq4 = new QPushButton("&OK", this);
  btnendejq4->setObjectName("btnendejq4");
  btnendejq4->setDefault(true);
  btnabbruchjq4 = new QPushButton("&Abbrechen", this);
  btnabbruchjq4->setObjectName("btnabbruchjq4");
  btnemail = new QPushButton("EMail-Adressdatei", this);
  btnemail->setObjectName("btnemail");
  btnemail->setVisible(false);
  btnendejq3 = new QPushButton("OK", this);
  btnendejq3->setObjectName("btnendejq3");
  btnendejq3->setVisible(false);
  btnabbruchjq3 = new QPushButton("Abbruch", this);
  btnabbruchjq3->setObjectName("btnabbruchjq3");
  btnabbruchjq3->setVisible(false);

  auto *layout = new QVBoxLayout(this);
  auto *line = new QHBoxLayout;
  line->addWidget(btnHoleMacro);
  line->addWidget(eZeile, 1);
  layout->addLayout(line);
  layout->addWidget(lbemerk);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnemail);
  buttons->addStretch();
  for (QPushButton *b : {btnendejq3, btnabbruchjq3, btnendejq4, btnabbruchjq4})
    buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(btnendejq4, &QPushButton::clicked, this, &TEingabeZeile::ok);
  connect(btnabbruchjq4, &QPushButton::clicked, this, [this] { done(2); });
  connect(btnendejq3, &QPushButton::clicked, this, &TEingabeZeile::ok);
  connect(btnabbruchjq3, &QPushButton::clicked, this, [this] { done(2); });
  connect(btnHoleMacro, &QToolButton::clicked, this, &TEingabeZeile::btnHoleMacroClick);
  connect(btnemail, &QPushButton::clicked, this, &TEingabeZeile::btnemailClick);
}

void TEingabeZeile::ok() {
  const std::string text = platform::fromQString(eZeile->text().trimmed());
  if (Pruefung && !text.empty() && !Pruefung(text)) {
    lbemerk->setText(platform::toQString(Abgelehnt));
    eZeile->selectAll();
    eZeile->setFocus();
    return;
  }
  done(1);
}

void TEingabeZeile::btnemailClick() {
  OpenInternetAdresse(Datei);
}

void TEingabeZeile::btnHoleMacroClick() {
  done(6);
}

void TEingabeZeile::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_F12) {
    done(6);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    done(2);
    return;
  }
  QDialog::keyPressEvent(event);
}

void EMailHooks::reset() {
  *this = EMailHooks{};
}

EMailHooks &eMailHooks() {
  static EMailHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("output", EMailHooks, eMailHooks, EigenesRufzeichenLeser, LabelNotizLeser,
                   UrlOpener);

} // namespace quivel::output
