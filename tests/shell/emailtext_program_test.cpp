// What a QSL e-mail says is what the QSO holds. In the started program, for e-mail labels on a
// dBase table, a delimited text file, an ADIF file and the sibling program's database: the QSOs
// go into the print list through "Datenauswahl", the e-mail text is made in the label's print
// options with every item of the placeholder menu and with both default texts, and the e-mail
// button sends one mail per QSO to a mail program that records what it is handed. Every value a
// mail carries is the QSO's value of the column or field its caption names, and the address is
// the one of the address column chosen there.

#include "kind_prozess.h"
#include "labelwege_fixture.h"
#include "logbook/records.h"
#include "output/druckeinrichtung.h"
#include "output/druckeinrichtungqv4.h"
#include "output/emailqsl.h"
#include "output/labelsaetze.h"
#include "platform/gui/mailclient.h"
#include "platzhalterlabel.h"
#include "support/own_writes.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace quivel::shell::testing {
namespace {

// The columns of the three files, in this order: the column numbers are not the numbers of the
// fields they hold (column 1 holds the call, field 1 is the date).
const char *const kMailSpalten[] = {"CALL", "NAME", "QTH",  "QSO_DATE", "TIME_ON",
                                    "FREQ", "BAND", "MODE", "RST_RCVD", "EMAIL"};
const uint8_t kMailBreiten[] = {8, 8, 8, 8, 4, 7, 4, 4, 3, 20};

struct MailRohwerte {
  const char *werte[10];
};
const MailRohwerte kMailQsos[] = {
    {{"QQ1AAA", "Anna", "Bonn", "20050403", "0912", "14.205", "20m", "SSB", "59",
      "qq1aaa@example.org"}},
    {{"QQ2BBB", "Bernd", "Celle", "19981114", "2305", "7.030", "40m", "CW", "579",
      "qq2bbb@example.org"}},
    {{"QQ3CCC", "Carla", "Dorsten", "20190609", "0007", "3.650", "80m", "FM", "57",
      "qq3ccc@example.org"}},
};

enum class MailArt { Dbase, Text, Adif, Geschwister };

class EMailTextProgramm : public LabelWegeProgramm {
protected:
  void SetUp() override {
    LabelWegeProgramm::SetUp();
    start();
    test::SpeichereTestkarte();
    platform::installMailClient(&client);
  }
  void TearDown() override {
    platform::installMailClient(nullptr);
    LabelWegeProgramm::TearDown();
  }

  // The logbook file of the kind and the description the import keeps of it.
  void logbuch(MailArt art, const std::string &name, lb::TLogbuchDefRec &def) {
    const std::string datei = tmp.file(name + (art == MailArt::Adif ? ".adi" : ".dat"));
    def.Datei = datei;
    if (art == MailArt::Geschwister) {
      def.Art = lb::laDatenbank;
      def.Programm = "ZENTRELLA";
      import::SetDatenbankFeldmap(def);
      const std::string db = tmp.path() + "/geschwister/" + name + ".DAT";
      def.Datei = db;
      ASSERT_NO_FATAL_FAILURE(
          geschwisterLogbuch(db, {{"QQ1AAA", 3, 9, 12, "Anna"}, {"QQ2BBB", 14, 23, 5, "Bernd"}}));
      return;
    }
    def.ErsteZeile = 1;
    for (int c = 0; c < 10; ++c) {
      lb::TSpaltenDefRec s = def.Spalten[c];
      s.Name = kMailSpalten[c];
      s.Breite = kMailBreiten[c];
      s.Typ = art == MailArt::Dbase ? 'C' : 0;
      def.Spalten[c] = s;
    }
    // The field map: call, mode, frequency, band, date, time, name and QTH (the RST by its
    // column's name).
    def.FeldKarte1[0] = 1;
    def.FeldKarte1[1] = 8;
    def.FeldKarte1[2] = 6;
    def.FeldKarte1[3] = 7;
    def.FeldKarte2[5] = 4;
    def.FeldKarte2[6] = 5;
    def.FeldKarte4[1] = 2;
    def.FeldKarte4[2] = 3;
    lb::TSpaltenDefRec datum = def.Spalten[3], zeit = def.Spalten[4];
    std::string bytes;
    switch (art) {
    case MailArt::Text:
      def.Art = lb::laTextGetrennt;
      def.Trennzeichen = ';';
      datum.Typ = 'd';
      datum.Format = "19990201";
      zeit.Format = "0123";
      for (const MailRohwerte &q : kMailQsos) {
        for (int c = 0; c < 10; ++c)
          bytes += std::string(c == 0 ? "" : ";") + q.werte[c];
        bytes += "\r\n";
      }
      break;
    case MailArt::Adif:
      def.Art = lb::laAdif;
      def.Trennzeichen = ';';
      datum.Typ = 'D';
      datum.Format = "yyyymmdd";
      zeit.Typ = 't';
      zeit.Format = "hhmm";
      bytes = "Test\r\n<ADIF_VER:5>3.1.0 <EOH>\r\n";
      for (const MailRohwerte &q : kMailQsos) {
        for (int c = 0; c < 10; ++c)
          bytes += std::string("<") + kMailSpalten[c] + ":" +
                   std::to_string(std::strlen(q.werte[c])) + ">" + q.werte[c] + " ";
        bytes += "<EOR>\r\n";
      }
      break;
    case MailArt::Dbase: {
      def.Art = lb::laDBase;
      datum.Typ = 'D';
      std::string kopf(32, '\0');
      kopf[0] = 3;
      kopf[4] = static_cast<char>(std::size(kMailQsos));
      uint16_t satz = 1;
      for (uint8_t b : kMailBreiten)
        satz = static_cast<uint16_t>(satz + b);
      const uint16_t kopfGroesse = 32 + 10 * 32 + 1;
      std::memcpy(&kopf[8], &kopfGroesse, 2);
      std::memcpy(&kopf[10], &satz, 2);
      kopf[29] = 0x03;
      bytes = kopf;
      for (int c = 0; c < 10; ++c) {
        std::string d(32, '\0');
        std::memcpy(&d[0], kMailSpalten[c], std::strlen(kMailSpalten[c]));
        d[11] = c == 3 ? 'D' : 'C';
        d[16] = static_cast<char>(kMailBreiten[c]);
        bytes += d;
      }
      bytes += '\r';
      for (const MailRohwerte &q : kMailQsos) {
        bytes += ' ';
        for (int c = 0; c < 10; ++c) {
          std::string w = q.werte[c];
          w.resize(kMailBreiten[c], ' ');
          bytes += w;
        }
      }
      bytes += '\x1a';
      break;
    }
    case MailArt::Geschwister:
      break;
    }
    def.Spalten[3] = datum;
    def.Spalten[4] = zeit;
    ASSERT_TRUE(test::writeFileBytes(datei, bytes));
  }

  // A text-only e-mail QSL card label of that name on the kind's logbook, current in the list;
  // with `design` one placeholder in its design, else none (a text-only label needs no design);
  // without `karte` an e-mail label alone, as the label list manager makes it.
  void label(MailArt art, const std::string &name, bool design = true, bool karte = true) {
    lb::TLabelRec &r = test::KartenLabel("G", name);
    if (!karte)
      r.Kartenformat = "";
    ASSERT_NO_FATAL_FAILURE(logbuch(art, name, r.Logbuch));
    r.EMailArt = lb::emNurText;
    r.EMailNichtAbfragen = 1;
    ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern(
        design ? std::vector<test::PlatzhalterFeld>{{1, 3, 3, 135, 9}}
               : std::vector<test::PlatzhalterFeld>{}));
    window->FillLabelListe(true);
    ASSERT_NO_FATAL_FAILURE(waehle(name));
  }

  // "Datenauswahl": the logbook read, the print list emptied and its first n QSOs put into it.
  void inDruckliste(int n) {
    onModal = [n](QDialog &d) {
      if (auto *w = qobject_cast<Tauswahlqso *>(&d)) {
        w->btnZuruecksetzenjq4->click();
        for (int i = 0; i < n; ++i)
          w->btnLinksRechts->click();
        return 1;
      }
      return fremdeTabelle(d);
    };
    menu("MenueDatenauswahl");
    onModal = nullptr;
  }

  // The label's print options: `tun` works the e-mail page, then OK.
  void optionen(const std::function<void(output::TDruckeinrichtungqv4 &)> &tun) {
    onModal = [&tun](QDialog &d) {
      auto *w = dynamic_cast<output::TDruckeinrichtungqv4 *>(&d);
      if (w == nullptr)
        return -1;
      tun(*w);
      w->btnendejq4->click();
      return w->ModalResult();
    };
    window->btnEinrichtungjq4->click();
    onModal = nullptr;
  }

  // The label's print options: a text of every item of the placeholder menu, each on a line of
  // its own behind its number ("[i]="), the address from the column "EMAIL" when `adressSpalte`;
  // the items' captions in order.
  std::vector<std::string> textAusDemMenue(bool adressSpalte) {
    std::vector<std::string> captions;
    optionen([&](output::TDruckeinrichtungqv4 &w) {
      if (adressSpalte) {
        w.cemailtextdatei->setChecked(false);
        w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
        ASSERT_GE(w.comboEMail->currentIndex(), 0);
      }
      w.btnemailloeschen->click();
      for (QAction *item : w.platzhalterItems) {
        if (item->text().startsWith(QLatin1Char('<')))
          continue; // the table markers
        w.Memo->moveCursor(QTextCursor::End);
        w.Memo->insertPlainText(QStringLiteral("\n[") + QString::number(captions.size()) +
                                QStringLiteral("]="));
        captions.push_back(platform::fromQString(item->text()));
        item->trigger();
      }
    });
    return captions;
  }

  // Each mail goes to its QSO's address and gives, behind each item's number, the value of the
  // column the item's caption names (those not named in `spalten` are not looked at).
  static void pruefeMails(const std::vector<platform::MailMessage> &mails,
                          const std::vector<std::string> &captions,
                          const std::vector<std::map<std::string, std::string>> &spalten,
                          const std::vector<std::string> &adressen) {
    ASSERT_EQ(mails.size(), spalten.size());
    for (std::size_t q = 0; q < mails.size(); ++q) {
      SCOPED_TRACE(q);
      EXPECT_EQ(mails[q].recipientAddress.toStdString(), adressen[q]);
      for (std::size_t i = 0; i < captions.size(); ++i) {
        const auto wert = spalten[q].find(captions[i]);
        if (wert != spalten[q].end()) {
          EXPECT_EQ(zeile(mails[q], "[" + std::to_string(i) + "]="), wert->second) << captions[i];
        }
      }
    }
  }

  // The program ended and started again on the same home, the label of that name chosen.
  void neuGestartet(const std::string &name) {
    platform::installMailClient(nullptr);
    quit();
    start();
    platform::installMailClient(&client);
    ASSERT_NO_FATAL_FAILURE(waehle(name));
  }

  // The e-mail button; the texts of the mails the mail program was handed, by address, every
  // question answered "no" (the QSOs stay in the print list).
  std::vector<platform::MailMessage> sende() {
    client.messages.clear();
    onModal = [](QDialog &d) {
      return dynamic_cast<controls::Tjaneinfrage *>(&d) != nullptr ? 7 : -1;
    };
    window->btnemail->click();
    onModal = nullptr;
    return client.messages;
  }

  // The value the mail gives on the line that begins with the marker, blanks at its ends taken
  // away; "-" where no line begins with it.
  static std::string zeile(const platform::MailMessage &m, const std::string &marke) {
    for (const QString &z : m.text.split(QStringLiteral("\r\n"))) {
      const std::string s = platform::fromQString(z);
      if (s.starts_with(marke))
        return rs::TrimStr(s.substr(marke.size()));
    }
    return "-";
  }

  platform::RecordingMailClient client;
};

struct MailFall {
  const char *name;
  MailArt art;
  int qsos;
  // Per QSO: the values of the columns the menu offers by caption (those it offers but not
  // named here are not looked at), and the date, time, frequency, band, RST and mode the default
  // texts send.
  std::vector<std::map<std::string, std::string>> spalten;
  std::vector<std::array<const char *, 6>> standard;
  bool adressSpalte;  // the address from the column "EMAIL" (else from the address file)
  bool design = true; // a placeholder in the label's design (else none)
};

std::map<std::string, std::string> mailSpaltenVon(const MailRohwerte &q, const char *datum,
                                                  const char *zeit) {
  std::map<std::string, std::string> m;
  for (int c = 0; c < 10; ++c)
    m[kMailSpalten[c]] = q.werte[c];
  m["QSO_DATE"] = datum;
  m["TIME_ON"] = zeit;
  return m;
}

// The columns of the three QSOs by their names, as the mails give them.
const std::vector<std::map<std::string, std::string>> kMailWerte = {
    mailSpaltenVon(kMailQsos[0], "03.04.2005", "09:12"),
    mailSpaltenVon(kMailQsos[1], "14.11.1998", "23:05"),
    mailSpaltenVon(kMailQsos[2], "09.06.2019", "00:07")};
const std::vector<std::string> kMailAdressen = {"qq1aaa@example.org", "qq2bbb@example.org",
                                                "qq3ccc@example.org"};

TEST_F(EMailTextProgramm, EveryMailCarriesTheValuesItsPlaceholdersName) {
  const std::array<const char *, 6> standard[] = {
      {"03.04.2005", "09:12", "14.205", "20m", "59", "SSB"},
      {"14.11.1998", "23:05", "7.030", "40m", "579", "CW"},
      {"09.06.2019", "00:07", "3.650", "80m", "57", "FM"},
  };
  const MailFall faelle[] = {
      {"Dbase", MailArt::Dbase, 3, kMailWerte, {standard[0], standard[1], standard[2]}, true},
      {"Text", MailArt::Text, 3, kMailWerte, {standard[0], standard[1], standard[2]}, true},
      {"Adif", MailArt::Adif, 3, kMailWerte, {standard[0], standard[1], standard[2]}, true},
      {"Geschwister",
       MailArt::Geschwister,
       2,
       {{{"CALL", "QQ1AAA"},
         {"Datum", "03.03.2024"},
         {"Zeit", "09:12"},
         {"Mode", "SSB"},
         {"Name", "Anna"}},
        {{"CALL", "QQ2BBB"},
         {"Datum", "14.03.2024"},
         {"Zeit", "23:05"},
         {"Mode", "SSB"},
         {"Name", "Bernd"}}},
       {{"03.03.2024", "09:12", "", "", "", "SSB"}, {"14.03.2024", "23:05", "", "", "", "SSB"}},
       false},
      // A text-only label needs no design: without a placeholder on it, each default text still
      // carries the QSO's values.
      {"OhneDesign",
       MailArt::Dbase,
       3,
       kMailWerte,
       {standard[0], standard[1], standard[2]},
       true,
       false},
  };
  // The address file gives the sibling database's calls their addresses.
  ASSERT_TRUE(test::writeFileBytes(output::EMailAdressDatei(),
                                   "QQ1AAA;qq1aaa@example.org\r\nQQ2BBB;qq2bbb@example.org\r\n"));
  for (const MailFall &f : faelle) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(label(f.art, f.name, f.design));
    inDruckliste(f.qsos);

    // A text of every item of the placeholder menu; the address from the column "EMAIL".
    const std::vector<std::string> captions = textAusDemMenue(f.adressSpalte);
    ASSERT_FALSE(captions.empty());
    std::vector<platform::MailMessage> mails = sende();
    ASSERT_NO_FATAL_FAILURE(pruefeMails(mails, captions, f.spalten, kMailAdressen));

    // Both default texts: the date, time, frequency, band, RST and mode of each QSO.
    for (const bool tabelle : {false, true}) {
      SCOPED_TRACE(tabelle ? "Tabelle" : "einfach");
      optionen([tabelle](output::TDruckeinrichtungqv4 &w) {
        (tabelle ? w.btnemailTabelle : w.btnemaileinfach)->click();
      });
      mails = sende();
      ASSERT_EQ(mails.size(), static_cast<std::size_t>(f.qsos));
      for (int q = 0; q < f.qsos; ++q) {
        SCOPED_TRACE(q);
        const std::array<const char *, 6> &s = f.standard[q];
        if (tabelle)
          EXPECT_EQ(zeile(mails[q], "Date:"), s[0]);
        else
          EXPECT_EQ(zeile(mails[q], "Vielen Dank f\xFCr das QSO vom"),
                    std::string(s[0]) + ". TNX for QSO  " + s[0] + ".");
        EXPECT_EQ(zeile(mails[q], "UTC:"), s[1]);
        EXPECT_EQ(zeile(mails[q], "MHz:"), s[2]);
        EXPECT_EQ(zeile(mails[q], "Band:"), s[3]);
        EXPECT_EQ(zeile(mails[q], "RST:"), s[4]);
        EXPECT_EQ(zeile(mails[q], "Mode:"), s[5]);
      }
    }
  }
}

// A text an earlier version left whose placeholder cannot be told (the date's caption on the
// number of another column, as an earlier switch moved it): it sends nothing, what can be told
// sends its value, and the run's end names the placeholder once. A column form typed by hand
// with a blank or in other letters names its column; one whose number cannot be read is named
// with the others.
TEST_F(EMailTextProgramm, APlaceholderThatCannotBeToldSendsNothingAndIsNamed) {
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, "Alt"));
  inDruckliste(2);
  optionen([](output::TDruckeinrichtungqv4 &w) {
    w.cemailtextdatei->setChecked(false);
    w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
    w.Memo->setPlainText(
        QStringLiteral("D <\"Datum(2)\"> C <\"CALL(1)\"> N <\"Name(19)\"> T <\"Datum(1)\"> "
                       "S <\"Name(Sp 2)\"> s <\"qth(sp3)\"> X <\"Name(Sp 123)\">"));
  });
  texts.clear();
  const std::vector<platform::MailMessage> mails = sende();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].text.toStdString(), "D  C QQ1AAA N Anna T 03.04.2005 S Anna s Bonn X ");
  EXPECT_EQ(mails[1].text.toStdString(), "D  C QQ2BBB N Bernd T 14.11.1998 S Bernd s Celle X ");
  const auto genannt = std::count_if(texts.begin(), texts.end(), [](const std::string &t) {
    return t.find("nicht zu erkennen") != std::string::npos &&
           t.find("<\"Datum(2)\">") != std::string::npos &&
           t.find("<\"Name(Sp 123)\">") != std::string::npos &&
           t.find("CALL(1)") == std::string::npos && t.find("Sp 2") == std::string::npos &&
           t.find("sp3") == std::string::npos;
  });
  EXPECT_EQ(genannt, 1);
}

// A label's copy, made with "Kopieren" or saved under a new name with "Ja" in the label list
// manager, sends the label's text until its own is mended in its print options; the label's
// mails stay as they were, and the copy keeps its text at the next start.
TEST_F(EMailTextProgramm, ACopySendsATextOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, "Urbild"));
  // An e-mail label as the label list manager keeps it: no card, which would make it one.
  lb::AktLabel->Kartenformat = "";
  lb::StoreAktLabel();
  inDruckliste(2);
  const auto text = [this](const char *wie) {
    optionen([wie](output::TDruckeinrichtungqv4 &w) {
      w.cemailtextdatei->setChecked(false);
      w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
      w.Memo->setPlainText(QString::fromLatin1(wie) + QStringLiteral(" <\"CALL(1)\">"));
    });
  };
  // The texts of the mails the current label sends.
  const auto mails = [this] {
    std::vector<std::string> t;
    for (const platform::MailMessage &m : sende())
      t.push_back(m.text.toStdString());
    return t;
  };
  text("Urbild");
  const std::vector<std::string> urbild = {"Urbild QQ1AAA", "Urbild QQ2BBB"};
  ASSERT_EQ(mails(), urbild);
  for (const auto &[weg, name] :
       {std::pair{ManagerWeg::Kopieren, "Kopie"}, std::pair{ManagerWeg::AlsNeues, "Neu"}}) {
    SCOPED_TRACE(name);
    imLabelManagerNeuerName("G", "Urbild", name, weg);
    ASSERT_EQ(lb::AktLabel->Name.str(), name);
    EXPECT_EQ(mails(), urbild) << "the label's text, copied";
    text(name);
    EXPECT_EQ(mails(), (std::vector<std::string>{std::string(name) + " QQ1AAA",
                                                 std::string(name) + " QQ2BBB"}));
    ASSERT_NO_FATAL_FAILURE(waehle("Urbild"));
    EXPECT_EQ(mails(), urbild);
  }
  quit();
  start();
  platform::installMailClient(&client);
  for (const char *name : {"Kopie", "Neu"}) {
    ASSERT_NO_FATAL_FAILURE(waehle(name));
    EXPECT_EQ(mails(), (std::vector<std::string>{std::string(name) + " QQ1AAA",
                                                 std::string(name) + " QQ2BBB"}));
  }
  ASSERT_NO_FATAL_FAILURE(waehle("Urbild"));
  EXPECT_EQ(mails(), urbild);
}

// The logbook files an e-mail label is given instead of its dBase table: a semicolon file whose
// first line names the same columns in another order, and an ADIF export with its tags in that
// order, holding the same three QSOs.
const char *const kUmgestellt[] = {"NAME",    "QTH",  "CALL", "EMAIL", "QSO_DATE",
                                   "TIME_ON", "FREQ", "BAND", "MODE",  "RST_RCVD"};

std::string umgestellteDatei(bool adif) {
  const auto wert = [](const MailRohwerte &q, const char *spalte) {
    for (int c = 0; c < 10; ++c)
      if (std::strcmp(kMailSpalten[c], spalte) == 0)
        return std::string(q.werte[c]);
    return std::string();
  };
  std::string b = adif ? "Export\r\n<ADIF_VER:5>3.1.0 <EOH>\r\n" : "";
  if (!adif) {
    for (const char *spalte : kUmgestellt)
      b += std::string(b.empty() ? "" : ";") + spalte;
    b += "\r\n";
  }
  for (const MailRohwerte &q : kMailQsos) {
    std::string zeile;
    for (const char *spalte : kUmgestellt)
      zeile += adif ? std::string("<") + spalte + ":" + std::to_string(wert(q, spalte).size()) +
                          ">" + wert(q, spalte) + " "
                    : std::string(zeile.empty() ? "" : ";") + wert(q, spalte);
    b += zeile + (adif ? "<EOR>\r\n" : "\r\n");
  }
  return b;
}

// An e-mail label on a dBase table, its text made of every item of the placeholder menu and its
// address from the column EMAIL, given another logbook file on the label list manager's logbook
// page: the label itself (a text-only label without design) a semicolon file, a copy of it (with
// a placeholder in its design) an ADIF file. The placeholder assignment moves the text's columns
// and the address column as it moves the design's placeholders: every value of every mail is its
// QSO's, also after a restart; the label it was copied from still sends its own.
TEST_F(EMailTextProgramm, ALabelGivenAnotherLogbookSendsEachQsosOwnValues) {
  struct Umzug {
    const char *name;
    bool adif;
    bool design;
    const char *kopie; // the copy that gets the file (none: the label itself)
  } const faelle[] = {{"Selbst", false, false, nullptr}, {"Original", true, true, "Kopie"}};
  for (const Umzug &f : faelle) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, f.name, f.design, false));
    inDruckliste(3);
    const std::vector<std::string> captions = textAusDemMenue(true);
    ASSERT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, kMailWerte, kMailAdressen));

    const std::string datei = tmp.file(std::string(f.name) + (f.adif ? ".adi" : ".txt"));
    ASSERT_TRUE(test::writeFileBytes(datei, umgestellteDatei(f.adif)));
    const std::string neu = f.kopie != nullptr ? f.kopie : f.name;
    std::vector<std::string> bisher;
    const auto seiten = textdatei(datei);
    labelListe(
        [&](output::TAuswahlLabel &m) {
          if (f.kopie != nullptr) {
            m.btnKopieren->click();
            tippe(m.eName, f.kopie);
            m.btnUebernahme->click();
          }
          ASSERT_EQ(lb::AktLabel->Name.str(), neu);
          m.btnAendern->click();
          m.btnLBZuordnung->click();
        },
        [&](QDialog &d) {
          if (auto *s = dynamic_cast<output::TLabelAssi3 *>(&d)) {
            s->SpeedButton1->click();
            return s->result();
          }
          if (auto *z = dynamic_cast<editor::Tphzuordnung *>(&d)) {
            // Each column the label names given the column of the same name.
            bisher = z->Listalt->Lines();
            for (const std::string &eintrag : bisher)
              zuordnen(*z, eintrag, rs::UpperStr(eintrag.substr(0, eintrag.find('['))));
            z->btnendejq4->Click();
            return z->result();
          }
          return seiten(d);
        });
    // The text's columns and the address column are listed to be assigned.
    for (std::string &eintrag : bisher)
      eintrag = rs::UpperStr(eintrag);
    for (const char *spalte : {"CALL[1]", "NAME[2]", "QTH[3]", "BAND[7]", "EMAIL[10]"})
      EXPECT_NE(std::find(bisher.begin(), bisher.end(), spalte), bisher.end())
          << spalte << " in " << ::testing::PrintToString(bisher);
    ASSERT_NO_FATAL_FAILURE(waehle(neu));
    ASSERT_EQ(lb::AktLabel->Logbuch.Datei.str(), datei);
    inDruckliste(3);
    ASSERT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, kMailWerte, kMailAdressen));
    if (f.kopie != nullptr) {
      SCOPED_TRACE("the label copied");
      ASSERT_NO_FATAL_FAILURE(waehle(f.name));
      inDruckliste(3);
      ASSERT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, kMailWerte, kMailAdressen));
    }
    SCOPED_TRACE("restarted");
    ASSERT_NO_FATAL_FAILURE(neuGestartet(neu));
    inDruckliste(3);
    ASSERT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, kMailWerte, kMailAdressen));
  }
}

// The label list manager's buttons on a label being copied.
enum class Knopf { Kopieren, Name, Auswaehlen, Uebernehmen };
enum class Kopie { Keine, AufTabelle, AufDatei }; // where the copy stands afterwards

// An e-mail label with a picture on a dBase table, its design in two records, its text made of
// every item of the placeholder menu and its address from the column EMAIL, copied in the label
// list manager and given the reordered semicolon file on the logbook page ("ausw√§hlen ...")
// before "√úbernehmen", or with the page left by "Abbrechen", "√úbernehmen" never pressed (the
// manager closed, "√Ñnderungen speichern?" answered "Nein"), "ausw√§hlen ..." pressed before a name
// is typed, or the name of the label copied typed. There is at most the one copy under the name
// typed, owning the label's whole design and an e-mail text of its own, the placeholders of both
// and the address column moved to the file's columns where it got the file; the label copied
// keeps its table and its text. After a restart each QSO's preview and mail give its own values
// on every one of them. A copy is never made nameless nor over a label of the same name, which
// is told.
TEST_F(EMailTextProgramm, ACopyGivenAFileBeforeItIsTakenOwnsTheWholeDesignAndText) {
  struct Reihe {
    const char *name; // of the copy typed
    std::vector<Knopf> knoepfe;
    bool seiteAbbrechen; // the logbook page left by "Abbrechen"
    Kopie kopie;
  } const reihen[] = {
      {"Kopie",
       {Knopf::Kopieren, Knopf::Name, Knopf::Auswaehlen, Knopf::Uebernehmen},
       false,
       Kopie::AufDatei},
      {"OhneName",
       {Knopf::Kopieren, Knopf::Auswaehlen, Knopf::Name, Knopf::Auswaehlen, Knopf::Uebernehmen},
       false,
       Kopie::AufDatei},
      {"NichtUeb", {Knopf::Kopieren, Knopf::Name, Knopf::Auswaehlen}, false, Kopie::AufDatei},
      {"SeiteAb",
       {Knopf::Kopieren, Knopf::Name, Knopf::Auswaehlen, Knopf::Uebernehmen},
       true,
       Kopie::AufTabelle},
      {"Gross",
       {Knopf::Kopieren, Knopf::Name, Knopf::Auswaehlen, Knopf::Uebernehmen},
       false,
       Kopie::Keine},
  };
  // The label copied: a picture of the call, the name, the QTH and the RST, the QTH and the RST
  // in the continuation record.
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, "Gross", false, false));
  lb::AktLabel->EMailArt = lb::emEinBild;
  lb::StoreAktLabel();
  ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(
      {{1, 3, 2, 60, 7}, {2, 3, 8, 60, 13}, {3, 3, 14, 60, 19, {}, 2}, {9, 3, 20, 60, 25}}));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("Gross"));
  inDruckliste(3);
  const std::vector<std::string> captions = textAusDemMenue(true);
  const std::string tabelle = lb::AktLabel->Logbuch.Datei.str();
  const std::string text = output::LiesLabelNotiz();
  const std::string datei = tmp.file("Umgestellt.txt");
  ASSERT_TRUE(test::writeFileBytes(datei, umgestellteDatei(false)));

  // A click on the label's node in the manager's tree, as the user clicks it.
  const auto klicke = [](output::TAuswahlLabel &m, const std::string &name) {
    m.show();
    QApplication::processEvents();
    output::SelectLabelNode("G", name, m.Labels);
    ASSERT_NE(m.Labels->currentItem(), nullptr);
    const QPointF p = m.Labels->visualItemRect(m.Labels->currentItem()).center();
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, p, p, m.Labels->viewport()->mapToGlobal(p), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(m.Labels->viewport(), &e);
    }
  };
  antworten["\xC4nderungen speichern?"] = false;
  std::map<std::string, std::string> labels = {{"Gross", tabelle}}; // name, logbook file
  for (const Reihe &r : reihen) {
    SCOPED_TRACE(r.name);
    texts.clear();
    const auto seiten = textdatei(datei);
    labelListe(
        [&](output::TAuswahlLabel &m) {
          // "Neu" enables "ausw√§hlen ...", and it stays so when the label to copy is then clicked
          // in the tree and copied (a copy begun from the tree alone does not offer it).
          m.btnNeu->click();
          ASSERT_NO_FATAL_FAILURE(klicke(m, "Gross"));
          for (const Knopf k : r.knoepfe)
            switch (k) {
            case Knopf::Kopieren:
              m.btnKopieren->click();
              break;
            case Knopf::Name:
              tippe(m.eName, r.name);
              break;
            case Knopf::Auswaehlen:
              ASSERT_TRUE(m.btnLBZuordnung->isEnabled());
              m.btnLBZuordnung->click();
              break;
            case Knopf::Uebernehmen:
              m.btnUebernahme->click();
              break;
            }
        },
        [&](QDialog &d) {
          if (auto *s = dynamic_cast<output::TLabelAssi3 *>(&d)) {
            (r.seiteAbbrechen ? s->btnabbruchjq4 : s->SpeedButton1)->click();
            return s->result();
          }
          if (auto *z = dynamic_cast<editor::Tphzuordnung *>(&d)) {
            // Each column the label names given the column of the same name.
            for (const std::string &eintrag : z->Listalt->Lines())
              zuordnen(*z, eintrag, rs::UpperStr(eintrag.substr(0, eintrag.find('['))));
            z->btnendejq4->Click();
            return z->result();
          }
          return seiten(d);
        });
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Label bereits vorhanden!") > 0,
              r.kopie == Kopie::Keine);
    if (r.kopie != Kopie::Keine)
      labels[r.name] = r.kopie == Kopie::AufDatei ? datei : tabelle;
    // The labels listed: the label copied and the copies made, each once.
    std::vector<std::string> erwartet;
    for (const auto &l : labels)
      erwartet.push_back(l.first);
    std::vector<std::string> namen;
    for (const std::string &z : labelNames())
      namen.push_back(z.substr(0, z.find(" [")));
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, erwartet);
  }

  // Each label on its logbook file, every QSO's preview and mail its own values, each with an
  // e-mail text of its own; the label copied with the text it had.
  ASSERT_NO_FATAL_FAILURE(neuGestartet("Gross"));
  std::set<int32_t> textSaetze;
  for (const auto &[name, logbuch] : labels) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(waehle(name));
    EXPECT_EQ(lb::AktLabel->Logbuch.Datei.str(), logbuch);
    EXPECT_TRUE(textSaetze.insert(int32_t{lb::AktLabel->TextNr}).second);
    if (name == "Gross") {
      EXPECT_EQ(output::LiesLabelNotiz(), text);
    }
    inDruckliste(3);
    std::vector<std::vector<std::string>> vorschau;
    onModal = [&vorschau](QDialog &d) {
      if (auto *form = dynamic_cast<output::TDruckvorschau *>(&d))
        vorschau = test::VorschauTexte(*form);
      return 1;
    };
    window->lDruckvorschauClick();
    onModal = nullptr;
    std::vector<std::vector<std::string>> erwartet;
    for (const MailRohwerte &q : kMailQsos)
      erwartet.push_back({q.werte[0], q.werte[1], q.werte[2], q.werte[8]});
    EXPECT_EQ(vorschau, erwartet);
    EXPECT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, kMailWerte, kMailAdressen));
  }
}

// Labels that share one e-mail text record, as copies made by earlier versions left them: the
// text mended on one of them becomes its own, and the other keeps sending what its text says,
// also after a restart; deleting a label that shares the text leaves it to the others.
TEST_F(EMailTextProgramm, MendingOneOfLabelsSharingATextLeavesTheOthersMails) {
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, "Erst"));
  inDruckliste(3);
  const std::vector<std::string> captions = textAusDemMenue(true);
  const int32_t textNr = lb::AktLabel->TextNr;
  ASSERT_GT(textNr, 0);
  // "Zweit" and "Dritt": the first label's record under another name, naming the same text, as an
  // earlier version's copy wrote it.
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  const int32_t stream = lb::AktLabel->StreamLaenge;
  for (const char *name : {"Zweit", "Dritt"}) {
    ASSERT_TRUE(output::LabelExistiert(e, "G", "Erst"));
    lb::AktLabel->Name = name;
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize + stream));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  window->FillLabelListe(true);

  // A label that shares the text deleted in the label list manager.
  ASSERT_NO_FATAL_FAILURE(waehle("Dritt"));
  labelListe([](output::TAuswahlLabel &m) { m.btnLoeschen->click(); },
             [](QDialog &) { return -1; });
  const std::vector<std::string> namen = labelNames();
  EXPECT_EQ(std::count_if(namen.begin(), namen.end(),
                          [](const std::string &l) { return l.starts_with("Dritt ["); }),
            0);

  // The second label's text mended.
  ASSERT_NO_FATAL_FAILURE(waehle("Zweit"));
  const int32_t geteilt = lb::AktLabel->TextNr;
  ASSERT_EQ(geteilt, textNr);
  optionen([](output::TDruckeinrichtungqv4 &w) {
    w.btnemailloeschen->click();
    w.Memo->setPlainText(QStringLiteral("Z <\"CALL(Sp1)\"> <\"QTH(Sp3)\">"));
  });
  const int32_t eigener = lb::AktLabel->TextNr;
  EXPECT_NE(eigener, textNr);
  const auto zweit = [this] {
    const std::vector<platform::MailMessage> mails = sende();
    ASSERT_EQ(mails.size(), 3u);
    for (std::size_t q = 0; q < mails.size(); ++q) {
      EXPECT_EQ(mails[q].text.toStdString(),
                std::string("Z ") + kMailQsos[q].werte[0] + " " + kMailQsos[q].werte[2]);
      EXPECT_EQ(mails[q].recipientAddress.toStdString(), kMailAdressen[q]);
    }
  };
  ASSERT_NO_FATAL_FAILURE(zweit());
  ASSERT_NO_FATAL_FAILURE(waehle("Erst"));
  ASSERT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, kMailWerte, kMailAdressen));

  SCOPED_TRACE("restarted");
  ASSERT_NO_FATAL_FAILURE(neuGestartet("Erst"));
  ASSERT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, kMailWerte, kMailAdressen));
  ASSERT_NO_FATAL_FAILURE(waehle("Zweit"));
  ASSERT_NO_FATAL_FAILURE(zweit());
}

// The calls the journal of printed QSOs holds, in key order.
std::vector<std::string> journalCalls() {
  std::vector<std::string> calls;
  if (!lb::OpenPRINTED())
    return calls;
  rs::TIFDFile *f = lb::Dateien.PRINTED.F;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
    calls.push_back(rs::TrimStr(lb::Dateien.PRINTED.rec<lb::TGedrucktRec>()->Call.str()));
  lb::ClosePRINTED();
  return calls;
}

// An e-mail label made in the label assistant after a sheet format was chosen ("Etikettenblatt",
// a format, then "EMail", "nur Text "), three QSOs, two of whose calls have an address: each of
// those two gets a mail of its own values, only they are journaled, the third is named as not
// sent and stays in the print list, and "Erfolgreich !" is said for the two mails alone. A label
// that stores the sheet format beside the e-mail kind, as the assistant stored it before, mails
// each QSO alike.
TEST_F(EMailTextProgramm, AnEMailLabelMadeAfterASheetFormatMailsEachQsoItsOwnValues) {
  lb::TLogbuchDefRec tabelle{};
  ASSERT_NO_FATAL_FAILURE(logbuch(MailArt::Dbase, "Blatt", tabelle));
  // A dBase table is known by its name's ending.
  const std::string dbf = tmp.file("Blatt.dbf");
  std::filesystem::rename(tabelle.Datei.str(), dbf);
  ASSERT_TRUE(test::writeFileBytes(output::EMailAdressDatei(),
                                   "QQ1AAA;qq1aaa@example.org\r\nQQ3CCC;qq3ccc@example.org\r\n"));
  const auto datei = dateiImDialog(dbf);
  const AssistentLauf lauf = assistent(
      "MitBlatt", false, [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); },
      [&](QDialog &d) {
        if (const int r = fremdeTabelle(d); r >= 0)
          return r;
        // Page 4 of a text-only label: its print options; no question for a missing address.
        if (auto *w = dynamic_cast<output::TDruckeinrichtungqv4 *>(&d)) {
          w->cemailabfrage->setChecked(false);
          w->btnendejq4->click();
          return w->ModalResult();
        }
        return datei(d);
      },
      false, {},
      [](output::TLabelAssi2 &s) {
        s.btnRadioEMail->click();
        s.remailtext->setChecked(true);
      });
  EXPECT_EQ(lauf.seiten,
            (std::vector<std::string>{"LabelAssi1", "LabelAssi2", "LabelAssi3", "LabelAssi4"}));
  ASSERT_EQ(lb::AktLabel->Name.str(), "MitBlatt");
  EXPECT_EQ(lb::AktLabel->EMailArt, lb::emNurText);
  EXPECT_EQ(rs::TrimStr(lb::AktLabel->Etikettenformat.str()), "");
  EXPECT_EQ(lb::AktLabel->EMailNichtAbfragen, 1);
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("MitBlatt"));
  inDruckliste(3);
  ASSERT_EQ(window->qsoliste->count(), 3);

  const std::vector<std::string> vorher = journalCalls();
  const auto zweiMails = [this](const char *fall) {
    SCOPED_TRACE(fall);
    texts.clear();
    const std::vector<platform::MailMessage> mails = sende();
    ASSERT_EQ(mails.size(), 2u);
    for (const auto &[m, q] : {std::pair{0, 0}, std::pair{1, 2}}) {
      EXPECT_EQ(mails[m].recipientAddress.toStdString(), kMailAdressen[q]);
      EXPECT_EQ(zeile(mails[m], "UTC:"), kMailWerte[q].at("TIME_ON"));
      EXPECT_EQ(zeile(mails[m], "Mode:"), kMailWerte[q].at("MODE"));
      EXPECT_EQ(zeile(mails[m], "Vielen Dank f\xFCr das QSO vom"),
                kMailWerte[q].at("QSO_DATE") + ". TNX for QSO  " + kMailWerte[q].at("QSO_DATE") +
                    ".");
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Erfolgreich !"), 2);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string &t) {
                              return t.find(
                                         "Ohne g\xFCltige EMail-Adresse nicht gesendet: QQ2BBB.") !=
                                     std::string::npos;
                            }),
              1);
    // The QSO that got no mail stays in the print list, with those that did.
    EXPECT_EQ(window->qsoliste->count(), 3);
  };
  ASSERT_NO_FATAL_FAILURE(zweiMails("made by the assistant"));
  std::vector<std::string> erwartet = vorher;
  erwartet.insert(erwartet.end(), {"QQ1AAA", "QQ3CCC"});
  std::sort(erwartet.begin(), erwartet.end());
  EXPECT_EQ(journalCalls(), erwartet);

  // The sheet format beside the e-mail kind, as the assistant stored it before.
  lb::AktLabel->Etikettenformat = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
  lb::StoreAktLabel();
  ASSERT_NO_FATAL_FAILURE(zweiMails("with the sheet format stored beside"));
  erwartet.insert(erwartet.end(), {"QQ1AAA", "QQ3CCC"});
  std::sort(erwartet.begin(), erwartet.end());
  EXPECT_EQ(journalCalls(), erwartet);
  ASSERT_NO_FATAL_FAILURE(neuGestartet("MitBlatt"));
  EXPECT_EQ(journalCalls(), erwartet);
  EXPECT_EQ(window->qsoliste->count(), 3);
}

// The e-mail roads of the label list manager: a text-only e-mail label on the dBase table, its
// address from the column EMAIL and its text naming the call and the QTH column behind a word of
// its own.
class EMailLabelManager : public EMailTextProgramm {
protected:
  void text(const std::string &wort) {
    optionen([&wort](output::TDruckeinrichtungqv4 &w) {
      w.cemailtextdatei->setChecked(false);
      w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
      w.Memo->setPlainText(QString::fromLatin1(wort.c_str()) +
                           QStringLiteral(" <\"CALL(Sp1)\"> <\"QTH(Sp3)\">"));
    });
  }
  // The mails the current label sends to the first n QSOs: address and text.
  std::vector<std::string> mails(int n) {
    inDruckliste(n);
    std::vector<std::string> t;
    for (const platform::MailMessage &m : sende())
      t.push_back(m.recipientAddress.toStdString() + ": " + platform::fromQString(m.text));
    return t;
  }
  // What the text of that word sends to the first n QSOs.
  static std::vector<std::string> erwartet(const std::string &wort, int n) {
    std::vector<std::string> t;
    for (int q = 0; q < n; ++q)
      t.push_back(kMailAdressen[std::size_t(q)] + ": " + wort + " " + kMailQsos[q].werte[0] + " " +
                  kMailQsos[q].werte[2]);
    return t;
  }
  // The label's file dialog names the file.
  static void dateiDialog(const std::string &datei) {
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
  }
  // A button of the label list manager, pressed on the label of that name.
  void imManager(const std::string &name, QPushButton *output::TAuswahlLabel::*knopf) {
    labelListe(
        [&](output::TAuswahlLabel &m) {
          output::SelectLabelNode("G", name, m.Labels);
          ASSERT_TRUE((m.*knopf)->isEnabled());
          (m.*knopf)->click();
        },
        [](QDialog &) { return -1; });
  }
};

// An e-mail label exported in the label list manager ("Exportieren") and imported there
// ("Importieren"): beside the label (as "Reise_Neu001") and, the label deleted, under its own
// name, the import sends the label's text as it was exported with each QSO's values, also after
// a restart, while the label exported sends the text it was given since. The file stays the
// label's record, 63,317 bytes. The file without the text, as an earlier version wrote it: the
// import says that the label comes without its e-mail text; its mails are not sent, the run's
// end says why, nothing is journaled and no "Erfolgreich !" is said.
TEST_F(EMailLabelManager, AnExportedAndImportedEMailLabelMailsItsText) {
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, "Reise", false, false));
  text("Reise");
  ASSERT_EQ(mails(3), erwartet("Reise", 3));

  const std::string datei = tmp.file("Reise.qv3");
  dateiDialog(datei);
  ASSERT_NO_FATAL_FAILURE(imManager("Reise", &output::TAuswahlLabel::btnExportieren));
  const std::string bytes = test::readFileBytes(datei);
  ASSERT_EQ(bytes.size(), 63317u);
  const int32_t stream = lb::AktLabel->StreamLaenge;
  const std::size_t design = lb::LabelRecFixedSize + std::size_t(stream);
  // The record's bytes up to its design's end, as the label file holds it, for any reader.
  ASSERT_EQ(bytes.substr(0, design),
            std::string(reinterpret_cast<const char *>(lb::AktLabel), design));
  text("Anders");

  texts.clear();
  ASSERT_NO_FATAL_FAILURE(imManager("Reise", &output::TAuswahlLabel::btnImportieren));
  ASSERT_NO_FATAL_FAILURE(waehle("Reise_Neu001"));
  EXPECT_EQ(mails(3), erwartet("Reise", 3));
  ASSERT_NO_FATAL_FAILURE(waehle("Reise"));
  EXPECT_EQ(mails(3), erwartet("Anders", 3));
  ASSERT_NO_FATAL_FAILURE(imManager("Reise", &output::TAuswahlLabel::btnLoeschen));
  ASSERT_NO_FATAL_FAILURE(imManager("Reise_Neu001", &output::TAuswahlLabel::btnImportieren));
  ASSERT_NO_FATAL_FAILURE(waehle("Reise"));
  EXPECT_EQ(mails(3), erwartet("Reise", 3));
  EXPECT_EQ(
      std::count_if(texts.begin(), texts.end(),
                    [](const std::string &t) { return t.find("Import") != std::string::npos; }),
      0);
  ASSERT_NO_FATAL_FAILURE(neuGestartet("Reise"));
  EXPECT_EQ(mails(3), erwartet("Reise", 3));
  ASSERT_NO_FATAL_FAILURE(waehle("Reise_Neu001"));
  EXPECT_EQ(mails(3), erwartet("Reise", 3));

  // The file as an earlier version wrote it: nothing behind the design, the label named "Alt".
  std::string alt = bytes;
  std::fill(alt.begin() + std::ptrdiff_t(design), alt.end(), '\0');
  lb::TLabelRec kopf;
  std::memcpy(static_cast<void *>(&kopf), alt.data(), lb::LabelRecFixedSize);
  kopf.Name = "Alt";
  std::memcpy(alt.data(), static_cast<const void *>(&kopf), lb::LabelRecFixedSize);
  const std::string altDatei = tmp.file("Alt.qv3");
  ASSERT_TRUE(test::writeFileBytes(altDatei, alt));
  dateiDialog(altDatei);
  texts.clear();
  ASSERT_NO_FATAL_FAILURE(imManager("Reise", &output::TAuswahlLabel::btnImportieren));
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       "Die Importdatei enth\xE4lt den EMail-Text des Labels \"Alt\" nicht; das "
                       "Label wurde ohne ihn \xFC"
                       "bernommen. Bitte geben Sie den Text in den Label-Druckoptionen ein, bevor "
                       "Sie mit dem Label E-Mails senden."),
            1)
      << ::testing::PrintToString(texts);
  ASSERT_NO_FATAL_FAILURE(waehle("Alt"));
  const std::vector<std::string> vorher = journalCalls();
  texts.clear();
  EXPECT_EQ(mails(3), std::vector<std::string>{});
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Erfolgreich !"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       "Das Label hat keinen EMail-Text; ohne ihn wurde keine E-Mail gesendet: "
                       "QQ1AAA, QQ2BBB, QQ3CCC. Bitte geben Sie den Text in den "
                       "Label-Druckoptionen ein und senden Sie erneut. Diese QSOs sind nicht als "
                       "gesendet eingetragen."),
            1)
      << ::testing::PrintToString(texts);
  EXPECT_EQ(journalCalls(), vorher);
  EXPECT_EQ(window->qsoliste->count(), 3);
  // Its text entered, it mails.
  text("Neu");
  EXPECT_EQ(mails(3), erwartet("Neu", 3));
}

// An e-mail label with a sheet or a card format stored beside its e-mail kind, as the label
// assistant of an earlier version stored it, renamed in the label list manager ("ƒndern", a new
// name, "Nein"), saved as a new label ("Ja") and copied ("Kopieren"): each label stays an e-mail
// label with its format beside, the main window offers its e-mail button, and it mails its text
// to each QSO.
TEST_F(EMailLabelManager, AnEMailLabelWithAFormatBesideItsKindStaysOneWhenRenamedOrCopied) {
  const std::string blatt = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
  struct Fall {
    const char *name, *neu;
    bool karte;
    ManagerWeg weg;
  } const faelle[] = {
      {"BlattU", "BlattU2", false, ManagerWeg::Umbenennen},
      {"BlattN", "BlattN2", false, ManagerWeg::AlsNeues},
      {"BlattK", "BlattK2", false, ManagerWeg::Kopieren},
      {"KarteU", "KarteU2", true, ManagerWeg::Umbenennen},
      {"KarteN", "KarteN2", true, ManagerWeg::AlsNeues},
      {"KarteK", "KarteK2", true, ManagerWeg::Kopieren},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, f.name, false, f.karte));
    if (!f.karte) {
      lb::AktLabel->Etikettenformat = blatt;
      lb::StoreAktLabel();
    }
    const std::string etikette = lb::AktLabel->Etikettenformat.str();
    const std::string karte = lb::AktLabel->Kartenformat.str();
    ASSERT_NE(etikette + karte, "");
    text(f.name);
    imLabelManagerNeuerName("G", f.name, f.neu, f.weg);
    std::vector<std::string> namen = {f.neu};
    if (f.weg != ManagerWeg::Umbenennen)
      namen.push_back(f.name);
    for (const std::string &name : namen) {
      SCOPED_TRACE(name);
      ASSERT_NO_FATAL_FAILURE(waehle(name));
      EXPECT_EQ(lb::AktLabel->EMailArt, lb::emNurText);
      EXPECT_EQ(lb::AktLabel->Etikettenformat.str(), etikette);
      EXPECT_EQ(lb::AktLabel->Kartenformat.str(), karte);
      EXPECT_FALSE(window->btnemail->isHidden());
      EXPECT_EQ(mails(2), erwartet(f.name, 2));
    }
  }
}

// The kill after the n-th record operation on the label file or the notes file (test::filecalls
// observer): each ends with its index file forced to the disk. Set before the child starts; the
// observer allocates nothing.
struct LabelSchreibKill {
  static inline int nr = 0;
  static inline std::atomic<int> gezaehlt{0};
  static void beobachte(const char *was, const char *path, int result) {
    const std::size_t l = std::strlen(path);
    if (result < 0 || std::strcmp(was, "fsync") != 0 || std::strstr(path, "QVLABEL") == nullptr ||
        l < 3 || std::strcmp(path + l - 3, ".IX") != 0)
      return;
    if (gezaehlt.fetch_add(1) + 1 == nr)
      ::kill(::getpid(), SIGKILL);
  }
};

// A kill after any record written while a text that two labels share is mended: at the next start
// the label mended names the shared text, or a text of its own that holds the mended text whole;
// the other label's text is as it was.
TEST_F(EMailTextProgramm, AKillAtAnyWriteOfTheMendLeavesTheSharedTextOrTheOwnWhole) {
  const std::string alt = "A <\"CALL(Sp1)\">", neu = "B <\"QTH(Sp3)\"> <\"CALL(Sp1)\">";
  // A pair of labels for each kill, sharing one text as an earlier version's copy left them.
  constexpr int kPaare = 6;
  std::vector<int32_t> geteilt;
  for (int n = 1; n <= kPaare; ++n) {
    const std::string erst = "E" + std::to_string(n);
    test::KartenLabel("G", erst).EMailArt = lb::emNurText;
    ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern({}));
    geteilt.push_back(output::LegeLabelNotizAn(alt));
    ASSERT_GT(geteilt.back(), 0);
    lb::AktLabel->TextNr = geteilt.back();
    lb::StoreAktLabel();
    lb::AktLabel->Name = "Z" + std::to_string(n);
    lb::Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    lb::Dateien.QVLABELS.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  quit();
  const std::string fertig = tmp.file("fertig");
  int n = 0;
  while (!test::fileExists(fertig)) {
    ASSERT_LT(++n, kPaare) << "more writes than pairs";
    LabelSchreibKill::nr = n;
    LabelSchreibKill::gezaehlt = 0;
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      start();
      waehle("Z" + std::to_string(n));
      // The observer of the file calls is the only way to stop the process right after a write
      // was forced to the disk.
      test::filecalls::ObserveFileCalls(LabelSchreibKill::beobachte);
      optionen([&neu](output::TDruckeinrichtungqv4 &w) {
        w.Memo->setPlainText(QString::fromLatin1(neu.c_str()));
      });
      test::filecalls::ObserveFileCalls(nullptr);
      (void)test::writeFileBytes(fertig, "");
      ::kill(::getpid(), SIGKILL);
    }));
  }
  start();
  // The text of the stored label of that name, and its number.
  const auto gespeichert = [](const std::string &name) {
    EXPECT_TRUE(output::LabelExistiert(lb::Dateien.QVLABELS, "G", name)) << name;
    const int32_t nr = lb::AktLabel->TextNr;
    return std::make_pair(nr, output::LiesLabelNotiz());
  };
  bool eigener = false;
  for (int k = 1; k <= n; ++k) {
    SCOPED_TRACE(k);
    const int32_t g = geteilt[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(gespeichert("E" + std::to_string(k)), std::make_pair(g, alt));
    const auto [nr, text] = gespeichert("Z" + std::to_string(k));
    EXPECT_EQ(text, nr == g ? alt : neu);
    eigener = eigener || nr != g;
  }
  // The run that was not killed mended the label's own text.
  EXPECT_TRUE(eigener);
}

// The process's file-size limit for its lifetime: a write beyond it fails as on a full disk (the
// signal it would raise ignored).
class WechselSchreibgrenze {
public:
  explicit WechselSchreibgrenze(rlim_t bytes) {
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &alt_);
    struct rlimit neu = alt_;
    neu.rlim_cur = bytes;
    gesetzt_ = ::setrlimit(RLIMIT_FSIZE, &neu) == 0;
  }
  ~WechselSchreibgrenze() {
    ::setrlimit(RLIMIT_FSIZE, &alt_);
    std::signal(SIGXFSZ, signal_);
  }
  WechselSchreibgrenze(const WechselSchreibgrenze &) = delete;
  WechselSchreibgrenze &operator=(const WechselSchreibgrenze &) = delete;
  bool gesetzt() const { return gesetzt_; }

private:
  struct rlimit alt_ {};
  void (*signal_)(int) = nullptr;
  bool gesetzt_ = false;
};

// How the placeholder assignment window is left after the label was read from its new file.
enum class WechselEnde { Kill, VollePlatte };

// A label on a dBase table is given the semicolon file whose columns stand in another order
// ("ƒndern", "ausw‰hlen ...", the file on the logbook page) and the placeholder assignment window
// is shown: the program is killed there, as by a power cut while the user drags the entries, or
// each column is assigned to its own and "OK" meets a disk without room for a byte (the record
// store ends the program where a write fails; the child is killed at the latest when the label
// list manager is closed). At the next start and the start after it the label is wholly on its
// table as it was (or, after the full disk, wholly on the file, had the assignment stood): every
// mail carries its own QSO's values and goes to its address, every printed card its own call, name
// and QTH; nothing is said of a QSO without an address.
class LogbuchWechselProgramm : public EMailTextProgramm {
protected:
  // An e-mail label (its text from every item of the placeholder menu, the address column
  // EMAIL) or a card label printing the call, the name and the QTH, on its dBase table; what it
  // sends or prints is checked once before the change.
  void labelAufTabelle(bool email, const std::string &name) {
    if (email) {
      ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, name, false, false));
      inDruckliste(3);
      captions = textAusDemMenue(true);
    } else {
      lb::TLabelRec &r = test::KartenLabel("G", name);
      ASSERT_NO_FATAL_FAILURE(logbuch(MailArt::Dbase, name, r.Logbuch));
      ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern(
          {{1, 3, 3, 135, 9}, {2, 3, 12, 135, 18}, {3, 3, 21, 135, 27}}));
      window->FillLabelListe(true);
      ASSERT_NO_FATAL_FAILURE(waehle(name));
    }
    tabelle = lb::AktLabel->Logbuch.Datei.str();
    ASSERT_NO_FATAL_FAILURE(pruefeAusgabe(email, name, {tabelle}, "before"));
  }

  // The label chosen, stored and current on one of `dateien`, its three QSOs put into the print
  // list: three mails, each of its QSO's values to its address, or a card of each QSO with its
  // own values. The file it is on.
  std::string pruefeAusgabe(bool email, const std::string &name,
                            const std::set<std::string> &dateien, const std::string &wann) {
    SCOPED_TRACE(wann);
    std::string datei;
    [&] {
      ASSERT_NO_FATAL_FAILURE(waehle(name));
      datei = lb::AktLabel->Logbuch.Datei.str();
      EXPECT_EQ(dateien.count(datei), 1u) << datei;
      EXPECT_EQ(lb::AktLabel->LogbuchWechsel, 0);
      const auto gespeichert = gespeicherteBeschreibung("G", name);
      ASSERT_TRUE(gespeichert.has_value());
      EXPECT_EQ(gespeichert->Datei.str(), datei);
      inDruckliste(3);
      ASSERT_EQ(window->qsoliste->count(), 3);
      const std::size_t ab = texts.size();
      if (email) {
        ASSERT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, kMailWerte, kMailAdressen));
      } else {
        const std::string pdf = druckeNachPdf();
        for (const MailRohwerte &q : kMailQsos)
          EXPECT_NE(pdf.find(std::string(q.werte[0]) + q.werte[1] + q.werte[2]), std::string::npos)
              << q.werte[0] << " in " << pdf;
      }
      for (std::size_t i = ab; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].find("nicht gesendet"), std::string::npos) << texts[i];
    }();
    return datei;
  }

  // "Label-Liste", "ƒndern", "ausw‰hlen ...", the reordered semicolon file on the logbook page;
  // `zuordnung` answers the placeholder assignment window.
  void wechsle(const std::string &datei,
               const std::function<int(editor::Tphzuordnung &)> &zuordnung) {
    const auto seiten = textdatei(datei);
    labelListe(
        [&](output::TAuswahlLabel &m) {
          m.btnAendern->click();
          m.btnLBZuordnung->click();
        },
        [&](QDialog &d) {
          if (auto *s = dynamic_cast<output::TLabelAssi3 *>(&d)) {
            s->SpeedButton1->click();
            return s->result();
          }
          if (auto *z = dynamic_cast<editor::Tphzuordnung *>(&d))
            return zuordnung(*z);
          return seiten(d);
        });
  }

  void wechselAbgebrochen(bool email, WechselEnde ende) {
    const std::string name = email ? "Post" : "Karte";
    ASSERT_NO_FATAL_FAILURE(labelAufTabelle(email, name));
    const std::string datei = tmp.file("Umgestellt.txt");
    ASSERT_TRUE(test::writeFileBytes(datei, umgestellteDatei(false)));
    const std::string marke = rs::DatenPfad + "LBWECHSEL.MRK";
    platform::installMailClient(nullptr);
    quit();
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      start();
      if (lb::AktLabel->Name.str() != name)
        ::_exit(4);
      // The record store's end of the program is the process's end.
      recordstore::ifdHooks().exitProgram = [](int) { ::kill(::getpid(), SIGKILL); };
      wechsle(datei, [ende](editor::Tphzuordnung &z) {
        if (ende == WechselEnde::Kill)
          ::kill(::getpid(), SIGKILL);
        for (const std::string &eintrag : z.Listalt->Lines())
          zuordnen(z, eintrag, rs::UpperStr(eintrag.substr(0, eintrag.find('['))));
        if (z.Listalt->count() != 0)
          ::_exit(5);
        // Not a byte more on the disk.
        static WechselSchreibgrenze grenze(1);
        if (!grenze.gesetzt())
          ::_exit(6);
        z.btnendejq4->Click();
        return z.result();
      });
      ::kill(::getpid(), SIGKILL);
    }));
    start();
    platform::installMailClient(&client);
    const std::set<std::string> dateien = ende == WechselEnde::Kill
                                              ? std::set<std::string>{tabelle}
                                              : std::set<std::string>{tabelle, datei};
    const std::string erst = pruefeAusgabe(email, name, dateien, "first start");
    EXPECT_FALSE(std::filesystem::exists(marke));
    ASSERT_NO_FATAL_FAILURE(neuGestartet(name));
    EXPECT_EQ(pruefeAusgabe(email, name, dateien, "second start"), erst);
    EXPECT_FALSE(std::filesystem::exists(marke));
  }

  std::vector<std::string> captions;
  std::string tabelle;
};

TEST_F(LogbuchWechselProgramm, AKillInTheAssignmentWindowLeavesAnEMailLabelOnItsTable) {
  wechselAbgebrochen(true, WechselEnde::Kill);
}

TEST_F(LogbuchWechselProgramm, AKillInTheAssignmentWindowLeavesAPrintLabelOnItsTable) {
  wechselAbgebrochen(false, WechselEnde::Kill);
}

TEST_F(LogbuchWechselProgramm, AFullDiskAtTheAssignmentLeavesAnEMailLabelOnItsTable) {
  wechselAbgebrochen(true, WechselEnde::VollePlatte);
}

TEST_F(LogbuchWechselProgramm, AFullDiskAtTheAssignmentLeavesAPrintLabelOnItsTable) {
  wechselAbgebrochen(false, WechselEnde::VollePlatte);
}

// An e-mail label whose text names columns is given the reordered semicolon file and its
// placeholder "NAME[2]" is left unassigned: the question at "OK" says that the e-mail text loses
// it too. Answered "Nein", the label stands on the file, and its mails carry every other value of
// their own QSO and no name.
TEST_F(LogbuchWechselProgramm, TheAssignmentWindowSaysThatTheEMailTextLosesWhatIsLeft) {
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, "Frage", false, false));
  inDruckliste(3);
  captions = textAusDemMenue(true);
  const std::string datei = tmp.file("Umgestellt.txt");
  ASSERT_TRUE(test::writeFileBytes(datei, umgestellteDatei(false)));
  const std::string frage = "Es wurden nicht alle Platzhalter zugeordnet. Die nicht zugeordneten "
                            "Platzhalter werden auch aus dem EMail-Text des Labels entfernt. "
                            "Zuordnung fortsetzen?";
  antworten[frage] = false;
  texts.clear();
  wechsle(datei, [](editor::Tphzuordnung &z) {
    for (const std::string &eintrag : z.Listalt->Lines())
      if (rs::UpperStr(eintrag) != "NAME[2]")
        zuordnen(z, eintrag, rs::UpperStr(eintrag.substr(0, eintrag.find('['))));
    EXPECT_EQ(z.Listalt->Lines(), std::vector<std::string>{"Name[2]"});
    z.btnendejq4->Click();
    return z.result();
  });
  antworten.erase(frage);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), frage), 1) << ::testing::PrintToString(texts);
  ASSERT_NO_FATAL_FAILURE(waehle("Frage"));
  EXPECT_EQ(lb::AktLabel->Logbuch.Datei.str(), datei);
  inDruckliste(3);
  std::vector<std::map<std::string, std::string>> ohneName = kMailWerte;
  for (auto &q : ohneName)
    q["NAME"] = "";
  ASSERT_NO_FATAL_FAILURE(pruefeMails(sende(), captions, ohneName, kMailAdressen));
}

// No room on the disk for the label's record as it was, which a change of logbook keeps before it
// begins: the change does not begin and says why, the logbook page is not shown, and the label
// mails as it did, now and after a restart.
TEST_F(LogbuchWechselProgramm, NoRoomForTheKeptRecordLeavesTheLabelAsItWas) {
  ASSERT_NO_FATAL_FAILURE(labelAufTabelle(true, "Platz"));
  const std::string datei = tmp.file("Umgestellt.txt");
  ASSERT_TRUE(test::writeFileBytes(datei, umgestellteDatei(false)));
  bool seite = false;
  texts.clear();
  labelListe(
      [&](output::TAuswahlLabel &m) {
        m.btnAendern->click();
        // Less room than the label's record takes (its fixed part alone is 3317 bytes).
        const WechselSchreibgrenze grenze(2048);
        ASSERT_TRUE(grenze.gesetzt());
        m.btnLBZuordnung->click();
      },
      [&](QDialog &d) {
        seite = seite || dynamic_cast<output::TLabelAssi3 *>(&d) != nullptr;
        return -1;
      });
  EXPECT_FALSE(seite);
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string &t) {
                            return t.starts_with(
                                "Dem Label kann kein anderes Logbuch zugeordnet werden: ");
                          }),
            1)
      << ::testing::PrintToString(texts);
  EXPECT_FALSE(std::filesystem::exists(rs::DatenPfad + "LBWECHSEL.MRK"));
  ASSERT_NO_FATAL_FAILURE(pruefeAusgabe(true, "Platz", {tabelle}, "at once"));
  ASSERT_NO_FATAL_FAILURE(neuGestartet("Platz"));
  ASSERT_NO_FATAL_FAILURE(pruefeAusgabe(true, "Platz", {tabelle}, "restarted"));
}

// QSOs of a table whose call column is not known (the field map names none) and that have no
// address: the run's end names them by their count, not by an empty list of calls.
TEST_F(EMailTextProgramm, AMailNotSentNamesQsosWithoutAKnownCall) {
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, "OhneRuf", false, false));
  lb::AktLabel->Logbuch.FeldKarte1[0] = 0;
  lb::AktLabel->EMailFeld = 0;
  // A text, so that the run gets as far as the addresses.
  lb::AktLabel->TextNr = output::LegeLabelNotizAn("73");
  lb::StoreAktLabel();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  inDruckliste(3);
  ASSERT_EQ(window->qsoliste->count(), 3);
  texts.clear();
  EXPECT_TRUE(sende().empty());
  std::vector<std::string> gesagt;
  for (const std::string &t : texts)
    if (t.find("nicht gesendet") != std::string::npos)
      gesagt.push_back(t);
  ASSERT_EQ(gesagt.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_TRUE(gesagt[0].starts_with(
      "Ohne g\xFCltige EMail-Adresse nicht gesendet: 3 QSOs ohne erkanntes Rufzeichen."))
      << gesagt[0];
}

// A table label (a station's QSOs share its card) mailed as text: with the simple default text,
// which names one QSO, each QSO goes in a mail of its own; with the table text, a station's QSOs
// go in one mail, a row each. Either way the journal of printed QSOs holds exactly the QSOs the
// mails carry, each once, and a second run with the journal knowing them enters nothing again.
TEST_F(EMailTextProgramm, ATableLabelJournalsExactlyTheQsosItsMailsCarry) {
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Text, "Tabelle"));
  // Two QSOs of one station (one after the other in the file) and one of another.
  const MailRohwerte zeilen[] = {
      {{"QQ1AAA", "Anna", "Bonn", "20050403", "0912", "14.205", "20m", "SSB", "59",
        "qq1aaa@example.org"}},
      {{"QQ1AAA", "Anna", "Bonn", "20060708", "1733", "7.030", "40m", "CW", "579",
        "qq1aaa@example.org"}},
      {{"QQ2BBB", "Bernd", "Celle", "19981114", "2305", "3.650", "80m", "FM", "57",
        "qq2bbb@example.org"}},
  };
  std::string bytes;
  for (const MailRohwerte &q : zeilen) {
    for (int c = 0; c < 10; ++c)
      bytes += std::string(c == 0 ? "" : ";") + q.werte[c];
    bytes += "\r\n";
  }
  ASSERT_TRUE(test::writeFileBytes(lb::AktLabel->Logbuch.Datei.str(), bytes));
  // The call on the card's first line and on its second (the table line of the second QSO).
  ASSERT_NO_FATAL_FAILURE(
      test::GestalteLabelMitPlatzhaltern({{1, 3, 3, 135, 9}, {1, 3, 12, 135, 18, {}, 0, 2}}));
  ASSERT_EQ(int32_t{lb::AktLabel->MaxDSNummer}, 2);
  window->FillLabelListe(true);
  ASSERT_NO_FATAL_FAILURE(waehle("Tabelle"));
  inDruckliste(3);

  // The journal's entries as "call date", sorted.
  const auto journal = [] {
    std::vector<std::string> eintraege;
    EXPECT_TRUE(lb::OpenPRINTED());
    lb::DateiEintrag &e = lb::Dateien.PRINTED;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      eintraege.push_back(e.rec<lb::TGedrucktRec>()->Call.str() + " " +
                          rs::FormatDate("dd.mm.yyyy", e.rec<lb::TGedrucktRec>()->QSODatum));
    rs::IfdErrorClass = 0;
    lb::ClosePRINTED();
    std::sort(eintraege.begin(), eintraege.end());
    return eintraege;
  };
  const auto leeren = [] {
    ASSERT_TRUE(lb::OpenPRINTED());
    rs::TIFDFile *p = lb::Dateien.PRINTED.F;
    for (p->FirstRecord(1); rs::IfdErrorClass == 0; p->FirstRecord(1))
      p->DeleteRecord(0);
    rs::IfdErrorClass = 0;
    lb::ClosePRINTED();
  };
  // The QSOs a mail carries as "call date": the call by its address, the dates its text gives.
  const auto getragen = [](const std::vector<platform::MailMessage> &mails, bool tabelle) {
    std::vector<std::string> qsos;
    for (const platform::MailMessage &m : mails) {
      const std::string call =
          platform::fromQString(m.recipientAddress.section(QLatin1Char('@'), 0, 0).toUpper());
      const std::string marke = tabelle ? "Date:" : "Vielen Dank f\xFCr das QSO vom";
      for (const QString &z : m.text.split(QStringLiteral("\r\n"))) {
        const std::string s = platform::fromQString(z);
        if (s.starts_with(marke))
          qsos.push_back(call + " " + rs::TrimStr(s.substr(marke.size())).substr(0, 10));
      }
    }
    std::sort(qsos.begin(), qsos.end());
    return qsos;
  };
  const std::vector<std::string> alle = {"QQ1AAA 03.04.2005", "QQ1AAA 08.07.2006",
                                         "QQ2BBB 14.11.1998"};
  for (const bool tabelle : {false, true}) {
    SCOPED_TRACE(tabelle ? "Tabelle" : "einfach");
    optionen([tabelle](output::TDruckeinrichtungqv4 &w) {
      w.cemailtextdatei->setChecked(false);
      w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
      (tabelle ? w.btnemailTabelle : w.btnemaileinfach)->click();
    });
    ASSERT_NO_FATAL_FAILURE(leeren());
    // By copies (not one after another), so that a station's QSOs share its card.
    window->eHintereinander->setChecked(false);
    const std::vector<platform::MailMessage> mails = sende();
    // One mail per QSO with the simple text, one per station with the table.
    ASSERT_EQ(mails.size(), tabelle ? 2u : 3u);
    EXPECT_EQ(getragen(mails, tabelle), alle);
    if (tabelle) {
      EXPECT_EQ(mails[0].recipientAddress.toStdString(), "qq1aaa@example.org");
      EXPECT_EQ(mails[1].recipientAddress.toStdString(), "qq2bbb@example.org");
    } else {
      // Each mail its own QSO's time and band.
      EXPECT_EQ(zeile(mails[0], "UTC:"), "09:12");
      EXPECT_EQ(zeile(mails[0], "Band:"), "20m");
      EXPECT_EQ(zeile(mails[1], "UTC:"), "17:33");
      EXPECT_EQ(zeile(mails[1], "Band:"), "40m");
      EXPECT_EQ(zeile(mails[2], "UTC:"), "23:05");
      EXPECT_EQ(zeile(mails[2], "Band:"), "80m");
    }
    EXPECT_EQ(journal(), alle) << "the journal holds what the mails carry";
    // Sent again: the journal knows them all and enters none again.
    EXPECT_EQ(getragen(sende(), tabelle), alle);
    EXPECT_EQ(journal(), alle);
  }
}

} // namespace
} // namespace quivel::shell::testing
