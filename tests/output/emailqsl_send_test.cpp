// One e-mail QSL end to end: the page's QSO from the selection, its address from the address
// file or the operator, the default subject, the expanded text, the framed pictures that are
// kept in "EMailQSL/", and the hand-over to the mail client.

#include "logbook/logbook_fixture.h"
#include "output/emailqsl.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/mailclient.h"
#include "platform/gui/vclwidgets.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quivel::output {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using lb::testing::putLong;
using lb::testing::putStr;

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Two QSOs of a sibling logbook in the selection, the data directory's "temp/", a recording
// mail client and the modal windows answered.
class SendEMailQSLTest : public lb::testing::LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    QDir().mkpath(QString::fromStdString(rs::TempPfad));
    rs::TIFDFile *f =
        createFile(dir.file("LOG2000.DAT"), 293,
                   lb::testing::siblingSchema(lb::kKqso2000KeyCount, lb::Kqso2000KeyLength,
                                              lb::Kqso2000Key, 293));
    ASSERT_NE(f, nullptr);
    int hour = 9;
    for (const char *call : {"QQ1AA", "QQ2BB"}) {
      f->ClearRecord();
      putStr(f->Buffer, 4, call);
      putLong(f->Buffer, 40, rs::DMYToDate(1, 3, 2024));
      putLong(f->Buffer, 44, hour++ * 3600);
      putStr(f->Buffer, 71, "SSB");
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    ownFiles.clear();
    def().Art = lb::laDatenbank;
    def().Programm = "ZENTRELLA";
    def().Datei = dir.file("LOG2000.DAT");
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch)) {
      ASSERT_TRUE(lb::CopyQSOToAuswahl(2, true));
      std::string key;
      lb::GetQSOKey(2, lb::lsAuswahl, key);
      keys_.push_back(key);
    }
    platform::installMailClient(&client_);
    EigenesRufzeichenLeser = [] { return std::string("DL0XYZ"); };
    LabelNotizLeser = [](int32_t) { return std::string("Hallo <\"Call(2)\">, 73"); };
    lb::AktLabel->TextNr = 1;
    hook_ = std::make_unique<platform::ScopedModalHook>([this](QDialog &d) {
      if (auto *frage = dynamic_cast<TEingabeZeile *>(&d)) {
        asked_.push_back(frage->windowTitle());
        EXPECT_TRUE(frage->btnemail->isVisibleTo(frage));
        frage->eZeile->setText(answer_);
        return answer_.isEmpty() ? 2 : 1;
      }
      QString all;
      for (platform::TLabel *l : d.findChildren<platform::TLabel *>())
        all += l->Caption() + "|";
      shown_.push_back(all);
      return 1;
    });
  }
  void TearDown() override {
    hook_.reset();
    platform::installMailClient(nullptr);
    EigenesRufzeichenLeser = nullptr;
    LabelNotizLeser = nullptr;
    LogbookTest::TearDown();
  }
  static TabellenWert keineTabelle() {
    return [](int, int) { return std::string(); };
  }

  std::vector<std::string> keys_;
  platform::RecordingMailClient client_;
  std::unique_ptr<platform::ScopedModalHook> hook_;
  QStringList asked_, shown_;
  QString answer_;
};

TEST_F(SendEMailQSLTest, TwoPicturesFromTheAddressFileAreFramedKeptAndAttached) {
  { std::ofstream(EMailAdressDatei(), std::ios::binary) << "qq1aa;qq1aa@example.org\r\n"; }
  lb::TLabelRec &label = *lb::AktLabel;
  label.EMailArt = 3;
  QImage page(794, 255, QImage::Format_RGB888);
  page.fill(Qt::white);
  ASSERT_TRUE(SendEMailQSL(label, &page, keys_[0], keineTabelle()));
  EXPECT_TRUE(asked_.isEmpty());
  EXPECT_EQ(label.EMailBetreff.str(), "QSL-Karte von DL0XYZ"); // stored in the record buffer
  ASSERT_EQ(client_.messages.size(), 1u);
  const platform::MailMessage &m = client_.messages[0];
  EXPECT_EQ(m.subject, "QSL-Karte von DL0XYZ");
  EXPECT_EQ(m.text, "Hallo QQ1AA, 73");
  EXPECT_EQ(m.recipientAddress, "qq1aa@example.org");
  EXPECT_TRUE(m.showDialog);
  ASSERT_EQ(m.attachments.size(), 2);
  const QString kept = QString::fromStdString(rs::DatenPfad) + "EMailQSL/";
  EXPECT_EQ(m.attachments[0].toStdString(),
            (kept + "qsl1-QQ1AA-202403010900-_-SSB.jpg").toStdString());
  EXPECT_EQ(m.attachments[1].toStdString(),
            (kept + "qsl2-QQ1AA-202403010900-_-SSB.jpg").toStdString());
  for (const QString &path : m.attachments) {
    const QImage img(path);
    ASSERT_EQ(img.size(), QSize(397, 255)) << path.toStdString();
    EXPECT_NEAR(qGray(img.pixel(0, 100)), 128, 24);
    EXPECT_GT(qGray(img.pixel(200, 100)), 235);
  }
  EXPECT_TRUE(QDir(QString::fromStdString(rs::TempPfad)).entryList(QDir::Files).isEmpty());
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(shown_[0].contains("Erfolgreich !"));
}

TEST_F(SendEMailQSLTest, AMissingAddressIsAskedForAndWrittenToTheAddressFile) {
  lb::TLabelRec &label = *lb::AktLabel;
  label.EMailArt = 1;
  label.EMailBetreff = "Betreff";
  label.EMailOhneDialog = 1;
  answer_ = "qq2bb@example.org";
  ASSERT_TRUE(SendEMailQSL(label, nullptr, keys_[1], keineTabelle()));
  EXPECT_EQ(asked_, QStringList{QString::fromUtf8("EMail-Adresse f\u00FCr QQ2BB")});
  ASSERT_EQ(client_.messages.size(), 1u);
  EXPECT_EQ(client_.messages[0].subject, "Betreff");
  EXPECT_EQ(client_.messages[0].text, "Hallo QQ2BB, 73");
  EXPECT_FALSE(client_.messages[0].showDialog);
  EXPECT_TRUE(client_.messages[0].attachments.isEmpty());
  const std::string file = readFile(EMailAdressDatei());
  EXPECT_EQ(file.substr(0, 44), "#EMail-Adressen f\xFCr den EMAil-QSL-Versand.\r\n");
  EXPECT_TRUE(file.ends_with("\r\n#Rufzeichen;EMail-Adresse\r\nQQ2BB;qq2bb@example.org\r\n"));
  // The next mail to the call finds it without asking.
  ASSERT_TRUE(SendEMailQSL(label, nullptr, keys_[1], keineTabelle()));
  EXPECT_EQ(asked_.size(), 1);
}

TEST_F(SendEMailQSLTest, NoAddressAndNoQuestionOrACancelledOneSendsNothing) {
  lb::TLabelRec &label = *lb::AktLabel;
  label.EMailArt = 1;
  label.EMailNichtAbfragen = 1;
  EXPECT_FALSE(SendEMailQSL(label, nullptr, keys_[0], keineTabelle()));
  EXPECT_TRUE(asked_.isEmpty());
  label.EMailNichtAbfragen = 0;
  answer_.clear();
  EXPECT_FALSE(SendEMailQSL(label, nullptr, keys_[0], keineTabelle()));
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_TRUE(client_.messages.empty());
  EXPECT_TRUE(shown_.isEmpty());
}

} // namespace
} // namespace quivel::output
