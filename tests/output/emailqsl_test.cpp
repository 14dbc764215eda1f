#include "logbook/fields.h"
#include "output/emailqsl.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/mailclient.h"
#include "platform/gui/vclwidgets.h"
#include "recordstore/ifd_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace quivel::output {
namespace {

namespace lb = quivel::logbook;

std::string readMailFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> splitCrLf(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (auto e = text.find("\r\n"); e != std::string::npos; e = text.find("\r\n", pos)) {
    lines.push_back(text.substr(pos, e - pos));
    pos = e + 2;
  }
  lines.push_back(text.substr(pos));
  return lines;
}

// A data directory with "temp/" and the message windows answered and recorded.
class EMailQSLTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    saved_ = {recordstore::DatenPfad, recordstore::TempPfad};
    recordstore::DatenPfad = dir_.path().toStdString() + "/";
    recordstore::TempPfad = recordstore::DatenPfad + "temp/";
    QDir().mkpath(QString::fromStdString(recordstore::TempPfad));
    platform::installMailClient(&client_);
  }
  void TearDown() override {
    platform::installMailClient(nullptr);
    recordstore::DatenPfad = saved_.first;
    recordstore::TempPfad = saved_.second;
    eMailHooks().UrlOpener = nullptr;
  }
  // The texts of every label of the windows shown.
  platform::ScopedModalHook recordWindows() {
    return platform::ScopedModalHook([this](QDialog &w) {
      QString all;
      // The message windows draw their texts with the platform's own labels.
      for (QLabel *l : w.findChildren<QLabel *>())
        all += l->text() + "|";
      for (platform::TLabel *l : w.findChildren<platform::TLabel *>())
        all += l->Caption() + "|";
      shown_.push_back(all);
      return 1;
    });
  }

  QTemporaryDir dir_;
  std::pair<std::string, std::string> saved_;
  platform::RecordingMailClient client_;
  QStringList shown_;
};

TEST_F(EMailQSLTest, AddressFileIsCreatedWithItsFourLinesInWindows1252) {
  const std::string path = EMailAdressDatei();
  CreateEMailAdressDatei(path);
  EXPECT_EQ(readMailFile(path),
            "#EMail-Adressen f\xFCr den EMAil-QSL-Versand.\r\n"
            "#Ist in dieser Datei zu einem Rufzeichen keine EMail-Adresse eingetragen, dann wird "
            "die Adresse vor dem Versand vom Programm abgefragt.\r\n"
            "#Die Adressen werden in der folgenden Form eingetragen (ohne # am Anfang, f\xFCr "
            "jeden Eintrag eine neue Zeile):\r\n"
            "#Rufzeichen;EMail-Adresse\r\n");
  // An existing file is left alone.
  { std::ofstream(path, std::ios::binary) << "x;y\r\n"; }
  CreateEMailAdressDatei(path);
  EXPECT_EQ(readMailFile(path), "x;y\r\n");
}

TEST_F(EMailQSLTest, LookupIgnoresCaseAndAnEnteredAddressReplacesEveryLineOfTheCall) {
  const std::string path = EMailAdressDatei();
  {
    std::ofstream(path, std::ios::binary) << "#dl1abc;comment\r\ndl1abc;first@x.de\r\n"
                                             "DK2XY;dk@y.de;extra\r\nDL1ABC;second@x.de\r\n";
  }
  EXPECT_EQ(FindEMailAdresse(path, "DL1ABC"), "first@x.de");
  EXPECT_EQ(FindEMailAdresse(path, "dl1abc"), "first@x.de"); // both sides upper-cased
  EXPECT_EQ(FindEMailAdresse(path, "DK2XY"), "dk@y.de;extra");
  EXPECT_EQ(FindEMailAdresse(path, "DL9ZZ"), "");
  EXPECT_EQ(FindEMailAdresse(path + ".missing", "DL1ABC"), "");

  ASSERT_TRUE(SetEMailAdresse(path, "DL1ABC", "new@x.de"));
  EXPECT_EQ(readMailFile(path), "#dl1abc;comment\r\nDK2XY;dk@y.de;extra\r\nDL1ABC;new@x.de\r\n");
  EXPECT_EQ(FindEMailAdresse(path, "dl1abc"), "new@x.de");
}

TEST_F(EMailQSLTest, AnAddressFileADesktopEditorWroteInUtf8IsReadAndKeptInUtf8) {
  const std::string path = EMailAdressDatei();
  // "#für" and "DL1ÄB;jürgen@x.de" in UTF-8.
  {
    std::ofstream(path, std::ios::binary) << "#f\xC3\xBCr\r\nDL1\xC3\x84"
                                             "B;j\xC3\xBCrgen@x.de\r\n";
  }
  EXPECT_EQ(FindEMailAdresse(path, "dl1\xE4"
                                   "b"),
            "j\xFCrgen@x.de");
  ASSERT_TRUE(SetEMailAdresse(path, "DK2XY", "dk@y.de"));
  EXPECT_EQ(readMailFile(path), "#f\xC3\xBCr\r\nDL1\xC3\x84"
                                "B;j\xC3\xBCrgen@x.de\r\nDK2XY;dk@y.de\r\n");
}

TEST(EMailText, PlaceholdersExpandByOneOrTwoDigitFieldNumbers) {
  const auto wert = [](int field) { return "F" + std::to_string(field); };
  const std::pair<std::string, std::string> cases[] = {
      {"a <\"Call(2)\"> b", "a F2 b"},
      {"<\"x(12)\">", "F12"},
      {"<\"x(123)\">", ""},
      {"<\"x()\">", ""},
      {"<\"x(ab)\">", ""},
      {"<\"no parentheses\">!", "!"},
      {"<\"x(1)\"><\"y(28)\">", "F1F28"},
      {"open <\"x(2)", "open "},
      {"plain text", "plain text"},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(ExpandEMailPlatzhalter(in, wert), out) << in;
}

// Columns that got other numbers: each placeholder that names a column names its column's new
// number in the column form; those that name a field or cannot be told, captions, text and what
// is no placeholder stay as they are.
TEST(EMailText, PlaceholdersOfColumnsFollowRenumberedColumns) {
  const auto neu = [](int column) { return column == 1 ? 2 : column == 2 ? 14 : column; };
  // As the caption says: "F..." a field, "U..." cannot be told, any other a column.
  const auto deute = [](const EMailPlatzhalter &p) {
    if (p.nummer == 0)
      return EMailZiel{};
    if (p.spalte ||
        (p.beschriftung.empty() || (p.beschriftung[0] != 'F' && p.beschriftung[0] != 'U')))
      return EMailZiel{EMailZiel::Spalte, p.nummer};
    return EMailZiel{p.beschriftung[0] == 'F' ? EMailZiel::Feld : EMailZiel::Unklar, p.nummer};
  };
  const std::pair<const char *, const char *> cases[] = {
      {"<\"Call(1)\"> und <\"Name (2)\">!", "<\"Call(Sp2)\"> und <\"Name (Sp14)\">!"},
      {"<\"Qth(04)\">", "<\"Qth(Sp4)\">"},
      {"<\"Call(Sp1)\"> <\"FDatum(1)\"> <\"UDatum(2)\">",
       "<\"Call(Sp2)\"> <\"FDatum(1)\"> <\"UDatum(2)\">"},
      {"<\"a(x)\"> <\"b(123)\"> <\"(1)\"> <\"c(1", "<\"a(x)\"> <\"b(123)\"> <\"(Sp2)\"> <\"c(1"},
      {"<TABELLE_START><\"C(1)\"><TABELLE_ENDE>", "<TABELLE_START><\"C(Sp2)\"><TABELLE_ENDE>"},
      {"plain (1) text", "plain (1) text"},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(NummeriereEMailPlatzhalterUm(in, deute, neu), out) << in;

  // Given another logbook: a column that is gone takes its placeholder out, as the design loses
  // its own; the others take their column's caption there.
  const auto zugeordnet = [](int column) { return column == 1 ? 3 : column == 2 ? 0 : column; };
  const auto caption = [](int column) { return column == 3 ? std::string("CALL (neu)") : ""; };
  const std::pair<const char *, const char *> zuordnungen[] = {
      {"C <\"Call(1)\">, N <\"Name(Sp2)\">.", "C <\"CALL  neu(Sp3)\">, N ."},
      {"<\"Qth(Sp4)\"> <\"FDatum(2)\">", "<\"Qth(Sp4)\"> <\"FDatum(2)\">"},
  };
  for (const auto &[in, out] : zuordnungen)
    EXPECT_EQ(NummeriereEMailPlatzhalterUm(in, deute, zugeordnet, caption), out) << in;
}

// What a placeholder names on each kind of logbook: the column form a column, the field form a
// field, but where earlier versions' menu wrote a column's number in the field form with the
// column's name as its caption, the column; what cannot be told is said to be so.
TEST(EMailText, PlaceholdersNameAFieldOrAColumnByWhatTheTextRecorded) {
  lb::FillFeldDefTable(0);
  // A table whose column numbers are not its fields' numbers: CALL 1, NAME 2, QSO_DATE 3, QTH 4;
  // and tables whose first columns carry the captions of fields 1 and 2, the date read from
  // column 3 (or 1) and the call from none.
  const auto tabelleMit = [](std::vector<const char *> namen, int32_t datum) {
    lb::TLogbuchDefRec def{};
    def.Art = lb::laDBase;
    for (std::size_t c = 0; c < namen.size(); ++c) {
      lb::TSpaltenDefRec s = def.Spalten[c];
      s.Name = namen[c];
      s.Breite = 10;
      def.Spalten[c] = s;
    }
    def.FeldKarte2[5] = datum;
    return def;
  };
  lb::TLogbuchDefRec tabelle = tabelleMit({"CALL", "NAME", "QSO_DATE", "QTH"}, 3);
  tabelle.FeldKarte1[0] = 1;
  const lb::TLogbuchDefRec beides = tabelleMit({"Datum", "Call", "QSO_DATE"}, 3);
  const lb::TLogbuchDefRec gleich = tabelleMit({"Datum", "Call", "QSO_DATE"}, 1);
  lb::TLogbuchDefRec geschwister{};
  geschwister.Art = lb::laDatenbank;
  geschwister.Programm = "ZENTRELLA";
  lb::TLogbuchDefRec neueres{};
  neueres.Art = lb::laZentrellaLogbuch;
  neueres.Programm = "ZENTRELLA4";
  using enum EMailZiel::Art;
  const struct {
    const lb::TLogbuchDefRec *def;
    const char *platzhalter;
    EMailZiel ziel;
  } faelle[] = {
      // Written by the menu before: the column's name.
      {&tabelle, "CALL(1)", {Spalte, 1}},
      {&tabelle, " call (1)", {Spalte, 1}},
      {&tabelle, "NAME(2)", {Spalte, 2}},
      {&tabelle, "QTH(4)", {Spalte, 4}},
      // The default texts' and the fields' captions, and a caption of the user's own.
      {&tabelle, "Datum(1)", {Feld, 1}},
      {&tabelle, "UTC(28)", {Feld, 28}},
      {&tabelle, "Call(2)", {Feld, 2}},
      {&tabelle, "Rufzeichen(2)", {Feld, 2}},
      // The column form, also typed with blanks or in another case; with the name of another
      // column of the logbook it was written for a logbook that laid its columns out otherwise.
      {&tabelle, "CALL(Sp1)", {Spalte, 1}},
      {&tabelle, "x(Sp52)", {Spalte, 52}},
      {&tabelle, "Name(Sp 2)", {Spalte, 2}},
      {&tabelle, "name(sp2)", {Spalte, 2}},
      {&tabelle, "QTH( SP 04 )", {Spalte, 4}},
      {&tabelle, "Vorname(Sp2)", {Spalte, 2}},
      {&tabelle, "NAME(Sp1)", {Unklar, 1}},
      {&tabelle, "qth(sp 2)", {Unklar, 2}},
      // Both: the field read from that column is the field; a field read from no column is the
      // column; a field read from another column cannot be told.
      {&gleich, "Datum(1)", {Feld, 1}},
      {&beides, "Call(2)", {Spalte, 2}},
      {&beides, "Datum(1)", {Unklar, 1}},
      // A field's number moved as a column's: the caption of another field or column.
      {&tabelle, "Datum(2)", {Unklar, 2}},
      {&tabelle, "QTH(3)", {Unklar, 3}},
      // No number; a column form whose number cannot be read cannot be told.
      {&tabelle, "x(123)", {}},
      {&tabelle, "x", {}},
      {&tabelle, "x(Sp)", {Unklar, 0}},
      {&tabelle, "x(sp 123)", {Unklar, 0}},
      {&tabelle, "x(Spalte 1)", {Unklar, 0}},
      // The sibling database: its columns by their captions, the fields by theirs.
      {&geschwister, "Datum(2)", {Spalte, 2}},
      {&geschwister, "CALL(1)", {Spalte, 1}},
      {&geschwister, "Datum(1)", {Feld, 1}},
      {&geschwister, "Freq1(18)", {Feld, 18}},
      // The newer sibling logbook: its columns are its fields.
      {&neueres, "CALL(1)", {Feld, 1}},
      {&neueres, "M3(53)", {Feld, 53}},
  };
  for (const auto &f : faelle) {
    const std::string text = std::string("<\"") + f.platzhalter + "\">";
    EMailZiel ziel{};
    ExpandEMailPlatzhalter(
        text,
        [&](const EMailPlatzhalter &p) {
          ziel = DeuteEMailPlatzhalter(*f.def, p);
          return ziel;
        },
        [](const EMailZiel &) { return std::string(); });
    EXPECT_EQ(ziel.art, f.ziel.art) << f.platzhalter;
    EXPECT_EQ(ziel.nummer, f.ziel.nummer) << f.platzhalter;
  }
  EXPECT_EQ(UnklareEMailPlatzhalter(tabelle, "a <\"Datum(2)\"> <\"Datum(1)\"> <\"QTH(3)\"> "
                                             "<\"x(sp 9)\"> <\"x(Sp 100)\">"),
            (std::vector<std::string>{"<\"Datum(2)\">", "<\"QTH(3)\">", "<\"x(Sp 100)\">"}));
  EXPECT_EQ(EMailTextSpalten(tabelle, "<\"NAME(2)\"><\"Datum(1)\"><\"x(sp9)\"><\"NAME(Sp 2)\">"),
            (std::vector<int>{2, 9}));
  lb::FeldDefTable = {};
}

TEST(EMailText, TableBlockRepeatsPerQsoOfThePage) {
  std::map<std::pair<int, int>, std::string> table{
      {{1, 2}, "DL1A"}, {{2, 2}, "DL2B"}, {{3, 17}, "20m"}};
  const TabellenWert tabelle = [&](int ds, int field) {
    auto it = table.find({ds, field});
    return it == table.end() ? std::string() : it->second;
  };
  EXPECT_EQ(ExpandEMailTabelle("<\"C(2)\">/<\"B(17)\">", tabelle), "DL1A/\r\nDL2B/\r\n/20m\r\n");
  const auto wert = [](int field) { return "H" + std::to_string(field); };
  EXPECT_EQ(ExpandEMailVorlage("h<\"a(1)\"><TABELLE_START>[<\"c(2)\">]<TABELLE_ENDE>t<\"a(3)\">",
                               wert, tabelle),
            "hH1[DL1A]\r\n[DL2B]\r\n[]\r\ntH3");
  // Without an end marker the block runs to the end.
  EXPECT_EQ(ExpandEMailVorlage("<TABELLE_START>x", wert, tabelle), "x\r\nx\r\nx\r\n");
}

TEST(EMailText, DefaultTextsLineByLine) {
  const std::vector<std::string> standard = {
      "Vielen Dank f\xFCr das QSO vom  <\"Datum(1)\">. TNX for QSO  <\"Datum(1)\">.",
      "",
      "UTC: <\"UTC(28)\">",
      "MHz:  <\"Freq1(18)\">",
      "Band:  <\"Band(17)\">",
      "RST: <\"RSTr(31)\">",
      "Mode:  <\"Mode(16)\">",
      "",
      "Meine Station/My Station:",
      "<\"Eig.Loc(42)\">",
      "<\"Eig.PWR(32)\">",
      "<\"Eig.Ant(33)\">",
      "<\"Eig.TRX(34)\">",
      "",
  };
  auto withEnd = [](std::vector<std::string> lines, const std::vector<std::string> &end) {
    lines.insert(lines.end(), end.begin(), end.end());
    return lines;
  };
  EXPECT_EQ(splitCrLf(GetEMailStandardText(1)), withEnd(standard, {""}));
  EXPECT_EQ(splitCrLf(GetEMailStandardText(2)),
            withEnd(standard, {"(Doppelklick auf den EMail-Anhang zum Ausdrucken des Bildes",
                               "im Format 9x14cm, entsprechend den Vorgaben des "
                               "Druckerhandbuches.)"}));
  const std::vector<std::string> tabelle = {
      "Vielen Dank f\xFCr die QSOs. TNX for QSO.",
      "",
      "<TABELLE_START>",
      "Date: <\"Datum(1)\">",
      "UTC: <\"UTC(28)\">",
      "MHz:  <\"Freq1(18)\">",
      "Band:  <\"Band(17)\">",
      "RST: <\"RSTr(31)\">",
      "Mode:  <\"Mode(16)\">",
      "<TABELLE_ENDE>",
      "",
      "Meine Station/My Station:",
      "Loc: <\"Eig.Loc(42)\">",
      "PWR: <\"Eig.PWR(32)\">",
      "Ant: <\"Eig.Ant(33)\">",
      "TRX: <\"Eig.TRX(34)\">",
      "",
  };
  EXPECT_EQ(splitCrLf(GetEMailTabellenText(3)),
            withEnd(tabelle, {"(Doppelklick auf die EMail-Anh\xE4nge zum Ausdrucken der Bilder",
                              "im Format 9x14cm, entsprechend den Vorgaben des "
                              "Druckerhandbuches.)"}));
}

TEST_F(EMailQSLTest, TwoPictureMailOf794PixelsAttachesTwoFramed397PixelJpegs) {
  QImage page(794, 300, QImage::Format_RGB888);
  page.fill(Qt::white);
  auto [left, right] = SplitEMailBild(page);
  int n = 1;
  QStringList paths;
  for (QImage *half : {&left, &right}) {
    FrameEMailBild(*half);
    const std::string path = recordstore::TempPfad + "qsl" + std::to_string(n++) + ".jpg";
    ASSERT_TRUE(SaveEMailBild(*half, path, 0, 2));
    paths << QString::fromStdString(path);
  }
  const auto windows = recordWindows();
  EXPECT_TRUE(SendMAPIMail("Betreff", "Text", "", true, paths[1].toStdString(), "",
                           paths[0].toStdString(), "", "dl1abc@x.de", "dl1abc@x.de", ""));
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(shown_[0].contains("Erfolgreich !")) << shown_[0].toStdString();
  ASSERT_EQ(client_.messages.size(), 1u);
  ASSERT_EQ(client_.messages[0].attachments, paths);
  for (const QString &p : paths) {
    QImage img(p);
    ASSERT_EQ(img.size(), QSize(397, 300));
    // Grey frame at the edges, white inside (JPEG tolerance).
    for (QPoint pt : {QPoint(0, 150), QPoint(396, 10), QPoint(200, 0), QPoint(200, 299)})
      EXPECT_NEAR(qGray(img.pixel(pt)), 128, 24) << pt.x() << "," << pt.y();
    EXPECT_GT(qGray(img.pixel(200, 150)), 235);
  }
}

TEST_F(EMailQSLTest, BmpIsWrittenWith24BitsPerPixel) {
  QImage img(10, 4, QImage::Format_ARGB32);
  img.fill(Qt::blue);
  const std::string path = recordstore::TempPfad + "qsl.bmp";
  ASSERT_TRUE(SaveEMailBild(img, path, 1, 0));
  const std::string bytes = readMailFile(path);
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(uint8_t(bytes[28]), 24);
  EXPECT_EQ(EMailJpegQualitaet(0), 90);
  EXPECT_EQ(EMailJpegQualitaet(1), 90);
  EXPECT_EQ(EMailJpegQualitaet(2), 80);
}

TEST(EMailResult, EveryCodeHasItsText) {
  const std::tuple<int, bool, std::string> cases[] = {
      {0, true, "Erfolgreich !"},
      {1, true, "Benutzer hat Senden abgebrochen oder MAPI nicht installiert."},
      {2, false, "EMail-Versand: Unbekannter Fehler."},
      {3, false, "EMail-Versand: Benutzerlogin (z.B. bei Outlook) fehlgeschlagen."},
      {5, false, "EMail-Versand: Nicht genug Speicher."},
      {9, false, "EMail-Versand: Zu viele Dateien zum Anh\xE4ngen."},
      {10, false, "EMail-Versand: Zu viele Empf\xE4nger angegeben."},
      {11, false, "EMail-Versand: Datei zum Anh\xE4ngen nicht gefunden"},
      {12, false,
       "EMail-Versand: Datei zum Anh\xE4ngen konnte nicht ge\xF6"
       "ffnet werden."},
      {14, false,
       "EMail-Versand: Empf\xE4nger nicht in Adressbuch gefunden. (Nur m\xF6glich, "
       "wenn Emailadresse nicht angegeben.)"},
      {15, false, "EMail-Versand: Empf\xE4ngertyp nicht MAPI_TO, MAPI_CC oder MAPI_BCC."},
      {18, false, "EMail-Versand: Text zu gro\xDF."},
      {21, false,
       "EMail-Versand: Empf\xE4nger nicht eindeutig. (Nur m\xF6glich, wenn "
       "Emailadresse nicht angegeben.)"},
      {25, false,
       "EMail-Versand: Empf\xE4nger nicht eindeutig. (Nur m\xF6glich, wenn "
       "Emailadresse nicht angegeben.)"},
      {7, true, "Fehler Nr.   7"},
      {1234, true, "Fehler Nr.1234"},
  };
  for (const auto &[code, hint, text] : cases) {
    const EMailErgebnisText r = EMailErgebnis(code);
    EXPECT_EQ(r.hinweis, hint) << code;
    EXPECT_EQ(r.text, text) << code;
  }
}

TEST_F(EMailQSLTest, MissingAttachmentIsReportedAndNothingIsSent) {
  auto hook = recordWindows();
  EXPECT_FALSE(
      SendMAPIMail("S", "T", "", true, "", "", "temp/qsl.jpg", "", "a@b.de", "a@b.de", ""));
  EXPECT_TRUE(client_.messages.empty());
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(shown_[0].contains("Datei \"temp/qsl.jpg\" nicht gefunden"))
      << shown_[0].toStdString();

  // A failing client: its result text is shown and the result is false.
  client_.result = 12;
  EXPECT_FALSE(SendMAPIMail("S", "T", "", true, "", "", "", "", "a@b.de", "a@b.de", ""));
  ASSERT_EQ(shown_.size(), 2);
  EXPECT_TRUE(shown_[1].contains(QString::fromLatin1("konnte nicht ge\xF6"
                                                     "ffnet werden")));
  ASSERT_EQ(client_.messages.size(), 1u);
  EXPECT_EQ(client_.messages[0].subject, "S");
  EXPECT_TRUE(client_.messages[0].attachments.isEmpty());
}

TEST_F(EMailQSLTest, ArchiveStaysInsideEMailQslAndNeverReplacesAFile) {
  const std::map<int, std::string> qso{
      {1, "05.03.2024"}, {28, "14:07"}, {2, "QQ1/../X"}, {17, "20m"}, {16, "SSB"}};
  const FeldWert wert = [&](int f) {
    auto it = qso.find(f);
    return it == qso.end() ? std::string() : it->second;
  };
  EXPECT_EQ(EMailArchivName("qsl.jpg", wert), "qsl-QQ1____X-202403051407-20m-SSB.jpg");
  const QString folder = dir_.path() + "/EMailQSL/";
  for (int round = 0; round < 2; ++round) {
    { std::ofstream(recordstore::TempPfad + "qsl.jpg") << round; }
    const std::string archived = ArchiveEMailBild("qsl.jpg", false, wert);
    EXPECT_EQ(QFileInfo(QString::fromStdString(archived)).absolutePath() + "/", folder);
    EXPECT_EQ(readMailFile(archived), std::to_string(round));
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files),
            QStringList({"qsl-QQ1____X-202403051407-20m-SSB-1.jpg",
                         "qsl-QQ1____X-202403051407-20m-SSB.jpg"}));
  // Not kept: the file stays in temp.
  { std::ofstream(recordstore::TempPfad + "qsl.jpg") << "x"; }
  EXPECT_EQ(ArchiveEMailBild("qsl.jpg", true, wert), "");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(recordstore::TempPfad + "qsl.jpg")));
}

TEST_F(EMailQSLTest, InternetAddressGetsZeroAndMailto) {
  // The file system's text (UTF-8): the slashed zero and a letter beyond Windows-1252.
  const std::pair<std::string, std::string> cases[] = {
      {"DL\xC3\x98"
       "ABC@x.de",
       "mailto:DL0ABC@x.de"},
      {"MailTo:a@b.de", "MailTo:a@b.de"},
      {"https://example.org/\xC3\x98", "https://example.org/0"},
      {"https://example.org/\xC5\x82\xD8\x98", "https://example.org/\xC5\x82\xD8\x98"},
      // A web address whose path or query holds an '@' stays one.
      {"https://social.example/@DL1ABC", "https://social.example/@DL1ABC"},
      {"https://example.org/q?ref=me@example.org", "https://example.org/q?ref=me@example.org"},
      {"www.example.org/@DL1ABC", "www.example.org/@DL1ABC"},
      {"dl1abc+qsl@example.org", "mailto:dl1abc+qsl@example.org"},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(InternetAdresse(in), out);
  std::string opened;
  eMailHooks().UrlOpener = [&](const std::string &u) { opened = u; };
  OpenInternetAdresse("a@b.de");
  EXPECT_EQ(opened, "mailto:a@b.de");
}

TEST_F(EMailQSLTest, InputLineEndsWithOneTwoOrSix) {
  TEingabeZeile dlg;
  EXPECT_FALSE(dlg.btnendejq3->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.btnabbruchjq3->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.btnendejq4->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.btnendejq4->isDefault());
  EXPECT_FALSE(dlg.btnemail->isVisibleTo(&dlg));
  dlg.show();
  QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &f12);
  EXPECT_EQ(dlg.result(), 6);
  dlg.show();
  dlg.btnHoleMacro->click();
  EXPECT_EQ(dlg.result(), 6);
  dlg.show();
  dlg.btnendejq4->click();
  EXPECT_EQ(dlg.result(), 1);
  dlg.show();
  dlg.btnabbruchjq4->click();
  EXPECT_EQ(dlg.result(), 2);
  std::string opened;
  eMailHooks().UrlOpener = [&](const std::string &u) { opened = u; };
  // The address file is made before the dialog asks (SendEMailQSL).
  CreateEMailAdressDatei(EMailAdressDatei());
  dlg.Datei = EMailAdressDatei();
  dlg.btnemailClick();
  EXPECT_EQ(opened, EMailAdressDatei());
}

} // namespace
} // namespace quivel::output
