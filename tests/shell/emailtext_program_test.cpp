// What a QSL e-mail says is what the QSO holds. In the started program, for e-mail labels on a
// dBase table, a delimited text file, an ADIF file and the sibling program's database: the QSOs
// go into the print list through "Datenauswahl", the e-mail text is made in the label's print
// options with every item of the placeholder menu and with both default texts, and the e-mail
// button sends one mail per QSO to a mail program that records what it is handed. Every value a
// mail carries is the QSO's value of the column or field its caption names, and the address is
// the one of the address column chosen there.

#include "labelwege_fixture.h"
#include "output/druckeinrichtungqv4.h"
#include "output/emailqsl.h"
#include "platform/gui/mailclient.h"
#include "platzhalterlabel.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include <map>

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
  // one placeholder fills the page's table.
  void label(MailArt art, const std::string &name) {
    lb::TLabelRec &r = test::KartenLabel("G", name);
    ASSERT_NO_FATAL_FAILURE(logbuch(art, name, r.Logbuch));
    r.EMailArt = lb::emNurText;
    r.EMailNichtAbfragen = 1;
    ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern({{1, 3, 3, 135, 9}}));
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
  bool adressSpalte; // the address from the column "EMAIL" (else from the address file)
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

TEST_F(EMailTextProgramm, EveryMailCarriesTheValuesItsPlaceholdersName) {
  const std::array<const char *, 6> standard[] = {
      {"03.04.2005", "09:12", "14.205", "20m", "59", "SSB"},
      {"14.11.1998", "23:05", "7.030", "40m", "579", "CW"},
      {"09.06.2019", "00:07", "3.650", "80m", "57", "FM"},
  };
  const MailFall faelle[] = {
      {"Dbase",
       MailArt::Dbase,
       3,
       {mailSpaltenVon(kMailQsos[0], "03.04.2005", "09:12"),
        mailSpaltenVon(kMailQsos[1], "14.11.1998", "23:05"),
        mailSpaltenVon(kMailQsos[2], "09.06.2019", "00:07")},
       {standard[0], standard[1], standard[2]},
       true},
      {"Text",
       MailArt::Text,
       3,
       {mailSpaltenVon(kMailQsos[0], "03.04.2005", "09:12"),
        mailSpaltenVon(kMailQsos[1], "14.11.1998", "23:05"),
        mailSpaltenVon(kMailQsos[2], "09.06.2019", "00:07")},
       {standard[0], standard[1], standard[2]},
       true},
      {"Adif",
       MailArt::Adif,
       3,
       {mailSpaltenVon(kMailQsos[0], "03.04.2005", "09:12"),
        mailSpaltenVon(kMailQsos[1], "14.11.1998", "23:05"),
        mailSpaltenVon(kMailQsos[2], "09.06.2019", "00:07")},
       {standard[0], standard[1], standard[2]},
       true},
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
  };
  // The address file gives the sibling database's calls their addresses.
  ASSERT_TRUE(test::writeFileBytes(output::EMailAdressDatei(),
                                   "QQ1AAA;qq1aaa@example.org\r\nQQ2BBB;qq2bbb@example.org\r\n"));
  for (const MailFall &f : faelle) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(label(f.art, f.name));
    inDruckliste(f.qsos);
    const std::vector<std::string> adressen = {"qq1aaa@example.org", "qq2bbb@example.org",
                                               "qq3ccc@example.org"};

    // A text of every item of the placeholder menu, each on a line of its own behind its number;
    // the address from the column "EMAIL".
    std::vector<std::string> captions;
    optionen([&](output::TDruckeinrichtungqv4 &w) {
      if (f.adressSpalte) {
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
    ASSERT_FALSE(captions.empty());
    std::vector<platform::MailMessage> mails = sende();
    ASSERT_EQ(mails.size(), static_cast<std::size_t>(f.qsos));
    for (int q = 0; q < f.qsos; ++q) {
      SCOPED_TRACE(q);
      EXPECT_EQ(mails[q].recipientAddress.toStdString(), adressen[q]);
      for (std::size_t i = 0; i < captions.size(); ++i) {
        const auto wert = f.spalten[q].find(captions[i]);
        if (wert != f.spalten[q].end()) {
          EXPECT_EQ(zeile(mails[q], "[" + std::to_string(i) + "]="), wert->second) << captions[i];
        }
      }
    }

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
// sends its value, and the run's end names the placeholder once.
TEST_F(EMailTextProgramm, APlaceholderThatCannotBeToldSendsNothingAndIsNamed) {
  ASSERT_NO_FATAL_FAILURE(label(MailArt::Dbase, "Alt"));
  inDruckliste(2);
  optionen([](output::TDruckeinrichtungqv4 &w) {
    w.cemailtextdatei->setChecked(false);
    w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
    w.Memo->setPlainText(
        QStringLiteral("D <\"Datum(2)\"> C <\"CALL(1)\"> N <\"Name(19)\"> T <\"Datum(1)\">"));
  });
  texts.clear();
  const std::vector<platform::MailMessage> mails = sende();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].text.toStdString(), "D  C QQ1AAA N Anna T 03.04.2005");
  EXPECT_EQ(mails[1].text.toStdString(), "D  C QQ2BBB N Bernd T 14.11.1998");
  const auto genannt = std::count_if(texts.begin(), texts.end(), [](const std::string &t) {
    return t.find("nicht zu erkennen") != std::string::npos &&
           t.find("<\"Datum(2)\">") != std::string::npos && t.find("CALL(1)") == std::string::npos;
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

} // namespace
} // namespace quivel::shell::testing
