// What a label prints is what the logbook holds. In the started program, for every kind of
// logbook the import reads (delimited with ';', delimited with ',' and quotes, fixed width,
// ADIF, dBase in the DOS, Windows and Macintosh code pages its header names) and the date and
// time shapes files carry: the logbook file is read through "Datenauswahl", its QSOs go into the
// print list with ">", and the label, whose placeholders carry the masks a template gives, the
// masks the editor's placeholder list proposes and the reading formats labels of earlier versions
// carry, is printed with the print button onto the PDF printer. Every page read back holds exactly
// the logbook's values: dates and times by their pictures, names with their letters (á š ž ø ß é ñ
// „ ”), a letter the program's character set lacks as "?" and named after the read. The preview
// shows the same values.

#include "hauptwin_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/formatting.h"
#include "output/druckvorschau.h"
#include "platform/gui/printer.h"
#include "platzhalterlabel.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/qxdetik.h"
#include "shell/auswahlqso.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace quivel::shell::testing {
namespace {

// What a column of the logbook holds.
enum Rolle { kCall, kDatum, kZeit, kName };

struct Qso {
  const char *call;
  int tag, monat, jahr, stunde, minute, sekunde;
  const char *name; // Windows-1252
};

// Names with letters of the program's character set that the DOS map would change: á (the DOS
// "ß"), š, ž, Ž, „ and ” among them.
const Qso kDruckwerteQsos[] = {
    {"QQ1ABC", 3, 4, 2005, 9, 12, 7, "Tom\xe1\x9a M\xe1laga"},
    {"QQ2DEF", 14, 11, 1998, 23, 5, 59,
     "\x8eilina Bj\xf8rn Stra\xdf"
     "e"},
    {"QQ3GHI", 9, 6, 2019, 0, 7, 0, "Jos\xe9 Mu\xf1oz \x84QSO\x94 \x9e"},
};
// A dBase table's names in the code page the language byte of its header names, and as they
// print: in the program's character set (Windows-1252), a letter it lacks as "?". Those letters
// are counted and named themselves (here in UTF-8) in the message after the read.
struct DbfNamen {
  uint8_t sprache;
  std::array<const char *, 3> namen;
  std::array<const char *, 3> gedruckt;
  int fehlend;
  const char *codes;
};
// Windows-1252 names, read and printed as they are.
constexpr std::array<const char *, 3> kAnsiNamen = {"Tom\xe1\x9a M\xe1laga",
                                                    "\x8eilina \x84QSO\x94 \x9e",
                                                    "Bj\xf8rn Stra\xdf"
                                                    "e"};
const DbfNamen kDbfNamen[] = {
    // None named (a table of the DOS era): the DOS map of the German letters.
    {0x00,
     {"J\x94rg M\x81ller",
      "\x8erger \x99l \x9a"
      "ber",
      "Stra\xe1"
      "e"},
     {"J\xf6rg M\xfcller",
      "\xc4rger \xd6l \xdc"
      "ber",
      "Stra\xdf"
      "e"},
     0,
     ""},
    // DOS cp437 and cp850: all their letters, not the German ones alone.
    {0x01,
     {"Jos\x82 Mu\xa4oz \x80"
      "a",
      "\x8fse \x92rlig Stra\xe1"
      "e",
      "\xeahm J\x81rgen"},
     {"Jos\xe9 Mu\xf1oz \xc7"
      "a",
      "\xc5se \xc6rlig Stra\xdf"
      "e",
      "?hm J\xfcrgen"},
     1,
     "\u03a9"},
    {0x02,
     {"Tom\xa0s M\xa0laga",
      "Bj\x9brn \xe0sk \xa5"
      "and\xa3",
      "Jos\x82 Mu\xa4oz \xc7\x9b"},
     {"Tom\xe1s M\xe1laga",
      "Bj\xf8rn \xd3sk \xd1"
      "and\xfa",
      "Jos\xe9 Mu\xf1oz \xc3\xf8"},
     0,
     ""},
    // Windows-1252, named as such and as the writer's ANSI code page: the letters as they are.
    {0x03, kAnsiNamen, kAnsiNamen, 0, ""},
    {0x57, kAnsiNamen, kAnsiNamen, 0, ""},
    // DOS cp852 (Eastern European).
    {0x64,
     {"\xe6imi\x86 Dvo\xfd\xa0k", "\x9dukasz \xbd\xa2\x88\x86", "Plze\xe5 \xe9st\xa1"},
     {"\x8aimi? Dvo?\xe1k", "?ukasz ?\xf3??", "Plze? \xdast\xed"},
     7,
     "\u0107, \u0159, \u0141, \u017b, \u0142, \u0148"},
    // Windows cp1250 and cp1251.
    {0xC8,
     {"L\xf5rinc \xa3\xf3"
      "d\x9f",
      "\x8aimi\xe6 \x8eilina",
      "\x84QSO\x94 \xcf\xe1"
      "bel"},
     {"L?rinc ?\xf3"
      "d?",
      "\x8aimi? \x8eilina",
      "\x84QSO\x94 ?\xe1"
      "bel"},
     5,
     "\u0151, \u0141, \u017a, \u0107, \u010e"},
    {0xC9,
     {"\xc8\xe2\xe0\xed \xab\xc2\xe0\xed\xff\xbb", "\xcf\xb8\xf2\xf0 \xb9 5",
      "QQ \xcc\xee\xf1\xea\xe2\xe0"},
     {"???? \xab????\xbb", "???? ? 5", "QQ ??????"},
     19,
     "\u0418, \u0432, \u0430, \u043d, \u0412, \u044f, \u041f, \u0451, \u0442, \u0440, \u2116, "
     "\u041c, \u043e, \u0441, \u043a"},
    // Macintosh Roman.
    {0x04,
     {"Jos\x8e Mu\x96oz", "J\x9frgen Strau\xa7", "\xaer\xbf \xe3QSO\xd3 \xde\xb9"},
     {"Jos\xe9 Mu\xf1oz", "J\xfcrgen Strau\xdf", "\xc6r\xf8 \x84QSO\x94 ??"},
     2,
     "\ufb01, \u03c0"},
};

std::string zwei(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n % 100);
  return b;
}

// The date of the QSO as a file writes it for the example format the assistant offers.
std::string datumText(const std::string &beispiel, const Qso &q) {
  const std::string d = zwei(q.tag), m = zwei(q.monat), yy = zwei(q.jahr),
                    yyyy = std::to_string(q.jahr);
  if (beispiel == "31011999")
    return d + m + yyyy;
  if (beispiel == "310199")
    return d + m + yy;
  if (beispiel == "010299")
    return m + d + yy;
  if (beispiel == "990201")
    return yy + m + d;
  if (beispiel == "19990201")
    return yyyy + m + d;
  if (beispiel == "1.2.99")
    return std::to_string(q.tag) + "." + std::to_string(q.monat) + "." + yy;
  if (beispiel == "1/2/1999")
    return std::to_string(q.tag) + "/" + std::to_string(q.monat) + "/" + yyyy;
  return "?";
}

// The time as a file writes it for the example; "1:23" without a leading zero.
std::string zeitText(const std::string &beispiel, const Qso &q) {
  if (beispiel == "0123")
    return zwei(q.stunde) + zwei(q.minute);
  if (beispiel == "01:23")
    return zwei(q.stunde) + ":" + zwei(q.minute);
  if (beispiel == "1:23")
    return std::to_string(q.stunde) + ":" + zwei(q.minute);
  if (beispiel == "hhmmss")
    return zwei(q.stunde) + zwei(q.minute) + zwei(q.sekunde);
  return "?";
}

std::string utf8(const std::string &cp1252) {
  return platform::toQString(cp1252).toStdString();
}

QString ohneLeer(const QString &s) {
  QString out;
  for (QChar c : s)
    if (!c.isSpace())
      out += c;
  return out;
}

// FesteBreiteZeitZuletzt: call, name, date and the time last, open to the line's end, as a
// logging program writes its list.
enum class Art { Semikolon, KommaMitAnfuehrung, FesteBreite, FesteBreiteZeitZuletzt, Adif, Dbf };

struct DruckwerteFall {
  const char *name;
  Art art;
  const char *datum;               // the date column's example format (the assistant's choice)
  const char *zeit;                // the time column's example format
  const char *zeilenende = "\r\n"; // the line end of a text file
  const DbfNamen *dbf = nullptr;   // a dBase table's language byte and names
};

// The column (1-based) that holds what the role names: call, date, time, name, but for the
// fixed-width list with its time last.
int spalteVon(Art art, Rolle rolle) {
  if (art == Art::FesteBreiteZeitZuletzt) {
    constexpr int spalten[] = {1, 3, 4, 2};
    return spalten[rolle];
  }
  return rolle + 1;
}

class DruckWerteTest : public LabelListeTest {
protected:
  void SetUp() override {
    LabelListeTest::SetUp();
    // A card of its own size: one QSO to a page.
    addTestkarte();
    if (HasFatalFailure())
      return;
  }

  // The logbook file of the case, and the description the import keeps of it.
  void logbuch(const DruckwerteFall &f, lb::TLogbuchDefRec &def) {
    const std::string datei = tmp.path() + "/" + f.name + (f.art == Art::Adif ? ".adi" : "");
    def.Datei = datei;
    def.ErsteZeile = 1;
    def.FeldKarte1[0] = spalteVon(f.art, kCall);
    def.FeldKarte2[5] = spalteVon(f.art, kDatum);
    auto spalte = [&def, &f](Rolle rolle, const char *name, char typ, uint8_t breite,
                             const char *format) {
      const int c = spalteVon(f.art, rolle);
      lb::TSpaltenDefRec s = def.Spalten[c - 1];
      s.Name = name;
      s.Typ = typ;
      s.Breite = breite;
      s.Format = format;
      def.Spalten[c - 1] = s;
    };
    auto pad = [](std::string s, std::size_t n) {
      s.resize(n, ' ');
      return s;
    };
    std::string bytes;
    switch (f.art) {
    case Art::Semikolon:
    case Art::KommaMitAnfuehrung: {
      const bool komma = f.art == Art::KommaMitAnfuehrung;
      def.Art = lb::laTextGetrennt;
      def.Trennzeichen = komma ? ',' : ';';
      def.Textzeichen = komma ? '"' : 0;
      spalte(kCall, "CALL", 0, 10, "");
      spalte(kDatum, "DATUM", 'd', 10, f.datum);
      spalte(kZeit, "UTC", 0, 5, f.zeit);
      spalte(kName, "NAME", 0, 40, "");
      // The semicolon file in UTF-8, the comma file in Windows-1252 with quoted values (a name
      // with the separator in it).
      for (const Qso &q : kDruckwerteQsos) {
        const std::string d = datumText(f.datum, q), z = zeitText(f.zeit, q);
        if (komma)
          bytes += std::string("\"") + q.call + "\",\"" + d + "\",\"" + z + "\",\"" + q.name +
                   ", QTH\"" + f.zeilenende;
        else
          bytes += utf8(std::string(q.call) + ";" + d + ";" + z + ";" + q.name) + f.zeilenende;
      }
      break;
    }
    case Art::FesteBreite: {
      def.Art = lb::laTextFest;
      spalte(kCall, "CALL", 0, 8, "");
      spalte(kDatum, "DATUM", 'd', 10, f.datum);
      spalte(kZeit, "UTC", 0, 6, f.zeit);
      spalte(kName, "NAME", 0, 0, "");
      for (const Qso &q : kDruckwerteQsos)
        bytes += pad(q.call, 8) + pad(datumText(f.datum, q), 10) + pad(zeitText(f.zeit, q), 6) +
                 q.name + f.zeilenende;
      break;
    }
    case Art::FesteBreiteZeitZuletzt: {
      // The breaks clicked on the blank before each column's text, as the header invites (the
      // time column, open to the line's end, begins with a blank); no break after the time.
      def.Art = lb::laTextFest;
      spalte(kCall, "CALL", 0, 9, "");
      spalte(kName, "NAME", 0, 40, "");
      spalte(kDatum, "DATUM", 'd', 22, f.datum);
      spalte(kZeit, "UTC", 't', 0, f.zeit);
      // Lines ending in CR LF are written in Windows-1252, those ending in LF in UTF-8.
      const bool inUtf8 = std::string(f.zeilenende) == "\n";
      for (const Qso &q : kDruckwerteQsos) {
        const std::string zeile = pad(q.call, 10) + pad(q.name, 40) +
                                  pad(datumText(f.datum, q), 22) + zeitText(f.zeit, q);
        bytes += (inUtf8 ? utf8(zeile) : zeile) + f.zeilenende;
      }
      break;
    }
    case Art::Adif: {
      // As the ADIF reader describes it: QSO_DATE a date, TIME_ON a time of 4 or 6 digits.
      const bool sekunden = std::string(f.zeit) == "hhmmss";
      def.Art = lb::laAdif;
      def.Trennzeichen = ';';
      spalte(kCall, "CALL", 0, 10, "");
      spalte(kDatum, "QSO_DATE", 'D', 8, "yyyymmdd");
      spalte(kZeit, "TIME_ON", sekunden ? 'T' : 't', sekunden ? 6 : 4,
             sekunden ? "hhmmss" : "hhmm");
      spalte(kName, "NAME", 0, 40, "");
      bytes = "Test\r\n<ADIF_VER:5>3.1.0 <EOH>\r\n";
      auto tag = [](const char *t, const std::string &cp1252) {
        return std::string("<") + t + ":" + std::to_string(cp1252.size()) + ">" + utf8(cp1252) +
               " ";
      };
      for (const Qso &q : kDruckwerteQsos)
        bytes += tag("CALL", q.call) + tag("QSO_DATE", datumText("19990201", q)) +
                 tag("TIME_ON", zeitText(sekunden ? "hhmmss" : "0123", q)) + tag("NAME", q.name) +
                 "<EOR>\r\n";
      break;
    }
    case Art::Dbf: {
      def.Art = lb::laDBase;
      spalte(kCall, "CALL", 'C', 10, "");
      spalte(kDatum, "DATUM", 'D', 8, "");
      spalte(kZeit, "ZEIT", 'C', 5, f.zeit);
      spalte(kName, "NAME", 'C', 30, "");
      const uint8_t breiten[] = {10, 8, 5, 30};
      const char typen[] = {'C', 'D', 'C', 'C'};
      const char *namen[] = {"CALL", "DATUM", "ZEIT", "NAME"};
      std::string kopf(32, '\0');
      kopf[0] = 3;
      kopf[4] = static_cast<char>(std::size(kDruckwerteQsos));
      const uint16_t kopfGroesse = 32 + 4 * 32 + 1, satz = 1 + 10 + 8 + 5 + 30;
      std::memcpy(&kopf[8], &kopfGroesse, 2);
      std::memcpy(&kopf[10], &satz, 2);
      kopf[29] = static_cast<char>(f.dbf->sprache);
      bytes = kopf;
      for (int c = 0; c < 4; ++c) {
        std::string d(32, '\0');
        std::memcpy(&d[0], namen[c], std::strlen(namen[c]));
        d[11] = typen[c];
        d[16] = static_cast<char>(breiten[c]);
        bytes += d;
      }
      bytes += '\r';
      for (std::size_t i = 0; i < std::size(kDruckwerteQsos); ++i) {
        const Qso &q = kDruckwerteQsos[i];
        const std::string werte[] = {q.call, datumText("19990201", q), zeitText(f.zeit, q),
                                     f.dbf->namen[i]};
        bytes += ' ';
        for (int c = 0; c < 4; ++c) {
          std::string w = werte[c];
          w.resize(breiten[c], ' ');
          bytes += w;
        }
      }
      bytes += '\x1a';
      break;
    }
    }
    ASSERT_TRUE(test::writeFileBytes(datei, bytes));
  }

  // A placeholder per row, one below the other: what the rows print is read back in that order.
  struct Zeile {
    Rolle rolle;
    int feld;
    std::string format;
  };

  // The rows of the label: the call; the date and the time each with the template's picture, the
  // mask the editor's placeholder list proposes and the column's reading format (the mask labels
  // of earlier versions carry); the name with the template's empty mask and the editor's.
  static std::vector<Zeile> zeilen(const DruckwerteFall &f, const lb::TLogbuchDefRec &def) {
    auto zeile = [&](Rolle rolle, const char *wie) {
      const int feld = spalteVon(f.art, rolle);
      const std::string w = wie;
      return Zeile{rolle, feld,
                   w == "editor"  ? lb::GetDefaultFeldFormat(2, feld, def)
                   : w == "lesen" ? def.Spalten[feld - 1].Format.str()
                                  : w};
    };
    return {zeile(kCall, ""),        zeile(kDatum, "dd.mm.yyyy"),
            zeile(kDatum, "editor"), zeile(kDatum, "lesen"),
            zeile(kZeit, "hh:mm"),   zeile(kZeit, "editor"),
            zeile(kZeit, "lesen"),   zeile(kName, ""),
            zeile(kName, "editor")};
  }

  // What each row prints for the QSO.
  static std::vector<std::string> erwartet(const std::vector<Zeile> &z, const Qso &q,
                                           const std::string &name) {
    std::vector<std::string> out;
    for (const Zeile &r : z) {
      switch (r.rolle) {
      case kCall:
        out.push_back(q.call);
        break;
      // ADIF's reading formats are pictures: such a mask prints the date or time by itself.
      case kDatum:
        out.push_back(r.format == "yyyymmdd"
                          ? std::to_string(q.jahr) + zwei(q.monat) + zwei(q.tag)
                          : zwei(q.tag) + "." + zwei(q.monat) + "." + std::to_string(q.jahr));
        break;
      case kZeit:
        if (r.format == "hhmm" || r.format == "hhmmss")
          out.push_back(zwei(q.stunde) + zwei(q.minute) +
                        (r.format == "hhmmss" ? zwei(q.sekunde) : ""));
        else
          out.push_back(zwei(q.stunde) + ":" + zwei(q.minute) +
                        (r.format == "hh:mm:ss" ? ":" + zwei(q.sekunde) : ""));
        break;
      default:
        out.push_back(name);
      }
    }
    return out;
  }

  // The label of the case on the PDF printer, on a card of 140 x 90 mm.
  std::vector<Zeile> label(const DruckwerteFall &f) {
    lb::TLabelRec *r = &test::KartenLabel("G", f.name);
    logbuch(f, r->Logbuch);
    const std::vector<Zeile> z = zeilen(f, r->Logbuch);
    std::vector<test::PlatzhalterFeld> felder;
    for (std::size_t i = 0; i < z.size(); ++i)
      felder.push_back({z[i].feld, 3, 3 + 8.0 * double(i), 135, 9 + 8.0 * double(i), z[i].format});
    test::SpeichereLabelMitPlatzhaltern(felder);
    window->FillLabelListe(true);
    return z;
  }

  void waehle(const std::string &name) {
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      if (window->ListViewLabel->item(i)->text().startsWith(QString::fromStdString(name) + " [G]"))
        window->ListViewLabel->setCurrentRow(i);
    ASSERT_EQ(lb::AktLabel->Name.str(), name);
  }

  // "Datenauswahl": the logbook read anew, the print list emptied and every QSO put into it.
  void alleInDruckliste() {
    int gewaehlt = -1;
    // Modal windows block offscreen: the hook marks every QSO in the selection and answers.
    platform::guiHooks().modal = [&](QDialog &dialog) {
      if (auto *w = qobject_cast<Tauswahlqso *>(&dialog)) {
        w->btnZuruecksetzenjq4->click();
        for (std::size_t i = 0; i < std::size(kDruckwerteQsos); ++i)
          w->btnLinksRechts->click();
        gewaehlt = 1;
        return 1;
      }
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
        questions.push_back(m->Label2->Caption().toStdString()); // UTF-8: every letter kept
        return 6;
      }
      return 1;
    };
    window->MenueDatenauswahlClick();
    EXPECT_EQ(gewaehlt, 1);
  }

  // The print button; the text of each page of the PDF it wrote, and in `ganz` the whole text
  // as the tests' PDF helper reads it. The last page is kept as a picture in the test output, to
  // be looked at.
  std::vector<QString> drucke(const std::string &name, QString &ganz) {
    const QDir dokumente(QString::fromStdString(home + "/Documents"));
    for (const QString &alt : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      QFile::remove(dokumente.filePath(alt));
    window->eAnzahl->SetValue(static_cast<int32_t>(1));
    window->btnDruck->click();
    const QStringList pdfs = dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    std::vector<QString> seiten;
    if (pdfs.size() != 1)
      return seiten;
    const QString pdf = dokumente.filePath(pdfs.front());
    for (int k = 0; k < test::pdfPageCount(pdf); ++k)
      seiten.push_back(test::pdfPageText(pdf, k));
    ganz = test::pdfTextWithoutSpace(pdf);
    test::renderPdfPage(pdf, test::pdfPageCount(pdf) - 1, 100)
        .save(QString::fromStdString(test::testOutputDir() + "/druckwerte_" + name + ".png"));
    return seiten;
  }

  // The preview: the placeholders' texts of each page, top to bottom.
  std::vector<std::vector<std::string>> vorschau() {
    std::vector<std::vector<std::string>> seiten;
    // Modal windows block offscreen: the hook reads the preview and closes it.
    platform::guiHooks().modal = [&](QDialog &dialog) {
      if (auto *form = dynamic_cast<output::TDruckvorschau *>(&dialog))
        seiten = test::VorschauTexte(*form);
      return 1;
    };
    window->lDruckvorschauClick();
    return seiten;
  }

  void pruefe(const DruckwerteFall &f) {
    SCOPED_TRACE(f.name);
    const std::vector<Zeile> z = label(f);
    waehle(f.name);
    questions.clear();
    alleInDruckliste();
    // The letters the program's character set lacks were counted and named after the read (one
    // in the singular).
    const auto gemeldet =
        std::find_if(questions.begin(), questions.end(), [](const std::string &t) {
          return t.find("im Zeichensatz des Programms nicht") != std::string::npos;
        });
    const std::string erwartetGemeldet =
        f.dbf != nullptr && f.dbf->fehlend > 0
            ? std::to_string(f.dbf->fehlend) +
                  " Zeichen der Logbuchdatei gibt es im Zeichensatz des Programms nicht; " +
                  (f.dbf->fehlend == 1 ? "es wurde" : "sie wurden") +
                  " durch \"?\" ersetzt: " + f.dbf->codes + "."
            : std::string();
    EXPECT_EQ(gemeldet != questions.end() ? *gemeldet : std::string(), erwartetGemeldet);
    QString ganz;
    const std::vector<QString> seiten = drucke(f.name, ganz);
    ASSERT_EQ(seiten.size(), std::size(kDruckwerteQsos));
    const std::vector<std::vector<std::string>> vorher = vorschau();
    ASSERT_EQ(vorher.size(), std::size(kDruckwerteQsos));
    QString alleSeiten;
    for (std::size_t i = 0; i < std::size(kDruckwerteQsos); ++i) {
      SCOPED_TRACE(kDruckwerteQsos[i].call);
      const std::string name = f.dbf != nullptr
                                   ? f.dbf->gedruckt[i]
                                   : std::string(kDruckwerteQsos[i].name) +
                                         (f.art == Art::KommaMitAnfuehrung ? ", QTH" : "");
      const std::vector<std::string> werte = erwartet(z, kDruckwerteQsos[i], name);
      std::string alle;
      for (const std::string &w : werte)
        alle += w;
      EXPECT_EQ(ohneLeer(seiten[i]).toStdString(),
                ohneLeer(platform::toQString(alle)).toStdString());
      EXPECT_EQ(vorher[i], werte);
      alleSeiten += ohneLeer(platform::toQString(alle));
    }
    EXPECT_EQ(ganz.toStdString(), alleSeiten.toStdString()) << "every letter, read by the helper";
  }
};

TEST_F(DruckWerteTest, EveryPrintedValueIsTheLogbooks) {
  const DruckwerteFall faelle[] = {
      {"Semikolon-ddmmyyyy", Art::Semikolon, "31011999", "0123"},
      {"Semikolon-yymmdd", Art::Semikolon, "990201", "1:23"},
      {"Semikolon-d.m.yy", Art::Semikolon, "1.2.99", "01:23"},
      {"Komma-d-m-yyyy", Art::KommaMitAnfuehrung, "1/2/1999", "01:23"},
      {"Komma-mmddyy", Art::KommaMitAnfuehrung, "010299", "0123"},
      {"Fest-yyyymmdd", Art::FesteBreite, "19990201", "01:23"},
      {"Fest-ddmmyy", Art::FesteBreite, "310199", "1:23"},
      // The time last, open to the line's end, with and without the hour's leading zero.
      {"Zuletzt-1:23-CRLF", Art::FesteBreiteZeitZuletzt, "1.2.99", "1:23"},
      {"Zuletzt-1:23-LF", Art::FesteBreiteZeitZuletzt, "1.2.99", "1:23", "\n"},
      {"Zuletzt-01:23-LF", Art::FesteBreiteZeitZuletzt, "1.2.99", "01:23", "\n"},
      {"Adif-hhmm", Art::Adif, "", ""},
      {"Adif-hhmmss", Art::Adif, "", "hhmmss"},
  };
  for (const DruckwerteFall &f : faelle)
    pruefe(f);
}

// dBase tables by the language byte of their header: each prints its letters from the code page
// the byte names (DOS, Windows, Macintosh), a letter the program's character set lacks as "?",
// of which the user is told after the read; a table that names none (of the DOS era) is read
// through the DOS map.
TEST_F(DruckWerteTest, DbaseTablesPrintTheirLettersByTheirCodePage) {
  for (const DbfNamen &d : kDbfNamen) {
    char name[16];
    std::snprintf(name, sizeof name, "Dbf-%02X", d.sprache);
    pruefe({name, Art::Dbf, "", d.sprache % 2 == 0 ? "01:23" : "0123", "\r\n", &d});
  }
}

} // namespace
} // namespace quivel::shell::testing
