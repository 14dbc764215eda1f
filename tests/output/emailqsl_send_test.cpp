// One e-mail QSL end to end: the page's QSO from the selection, its address from the address
// file or the operator, the default subject, the expanded text, the framed pictures that are
// kept in "EMailQSL/", and the hand-over to the mail client.

#include "logbook/logbook_fixture.h"
#include "output/emailqsl.h"
#include "platform/gui/desktopopen.h"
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

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <gtest/gtest.h>

#include <fcntl.h>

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
    eMailHooks().EigenesRufzeichenLeser = [] { return std::string("DL0XYZ"); };
    eMailHooks().LabelNotizLeser = [](int32_t) { return std::string("Hallo <\"Call(2)\">, 73"); };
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
    eMailHooks().EigenesRufzeichenLeser = nullptr;
    eMailHooks().LabelNotizLeser = nullptr;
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

// A mail the client did not take (cancelled) keeps no picture in "EMailQSL/": it reads as a
// sent QSL there. A picture that cannot be written sends nothing and says why.
TEST_F(SendEMailQSLTest, AMailNotTakenKeepsNoPictureAndAPictureNotWrittenSendsNothing) {
  { std::ofstream(EMailAdressDatei(), std::ios::binary) << "QQ1AA;qq1aa@example.org\r\n"; }
  lb::TLabelRec &label = *lb::AktLabel;
  label.EMailArt = 2;
  QImage page(397, 255, QImage::Format_RGB888);
  page.fill(Qt::white);
  client_.result = 1; // "Benutzer hat Senden abgebrochen ..."
  EXPECT_FALSE(SendEMailQSL(label, &page, keys_[0], keineTabelle()));
  ASSERT_EQ(client_.messages.size(), 1u);
  const QDir archiv(QString::fromStdString(rs::DatenPfad) + "EMailQSL");
  EXPECT_TRUE(archiv.entryList(QDir::Files).isEmpty())
      << archiv.entryList().join(' ').toStdString();
  client_.result = platform::MailHandedOver;
  ASSERT_TRUE(SendEMailQSL(label, &page, keys_[0], keineTabelle()));
  EXPECT_EQ(archiv.entryList(QDir::Files), QStringList{"qsl-QQ1AA-202403010900-_-SSB.jpg"});

  // A full disk: libjpeg's error comes back as a message, the process goes on.
  shown_.clear();
  EXPECT_FALSE(SaveEMailBild(page, "/dev/full", 0, 0));
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(shown_[0].contains("/dev/full")) << shown_[0].toStdString();
  EXPECT_FALSE(SaveEMailBild(page, "/dev/full", 1, 0)) << "as BMP";
  // The mail of a picture that cannot be written is not handed over.
  const std::string temp = rs::TempPfad;
  rs::TempPfad = "/dev/full/";
  EXPECT_FALSE(SendEMailQSL(label, &page, keys_[0], keineTabelle()));
  rs::TempPfad = temp;
  EXPECT_EQ(client_.messages.size(), 2u);
}

// Sets PATH for the lifetime of the object.
class ScopedPath {
public:
  explicit ScopedPath(const QString &path) : old_(qgetenv("PATH")) {
    qputenv("PATH", path.toLocal8Bit());
  }
  ~ScopedPath() { qputenv("PATH", old_); }

private:
  QByteArray old_;
};

// The desktop's way: no client installed, so the message goes to xdg-email or the outbox.
class DesktopEMailTest : public SendEMailQSLTest {
protected:
  void SetUp() override {
    SendEMailQSLTest::SetUp();
    platform::installMailClient(nullptr);
    bin_ = QString::fromStdString(rs::DatenPfad) + "bin";
    QDir().mkpath(bin_);
    { std::ofstream(EMailAdressDatei(), std::ios::binary) << "QQ1AA;qq1aa@example.org\r\n"; }
    eMailHooks().UrlOpener = [this](const std::string &path) { opened_.push_back(path); };
    lb::AktLabel->EMailArt = 3;
    lb::AktLabel->EMailBetreff = "QSL; rm -rf ~";
  }
  void TearDown() override {
    eMailHooks().UrlOpener = nullptr;
    SendEMailQSLTest::TearDown();
  }
  // A picture of two halves: red on the left, blue on the right.
  static QImage zweiSeiten() {
    QImage page(794, 255, QImage::Format_RGB888);
    page.fill(Qt::red);
    for (int y = 0; y < 255; ++y)
      for (int x = 397; x < 794; ++x)
        page.setPixelColor(x, y, Qt::blue);
    return page;
  }

  QString bin_;
  std::vector<std::string> opened_;
};

TEST_F(DesktopEMailTest, XdgEmailGetsSubjectBodyAndAttachmentsAsSeparateArguments) {
  {
    QFile f(bin_ + "/xdg-email");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1/args'\n")
            .arg(bin_)
            .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  ScopedPath path(bin_);
  // xdg-email ends each line in CR LF itself: it gets the text's lines ended by LF.
  eMailHooks().LabelNotizLeser = [](int32_t) { return std::string("Hallo <\"Call(2)\">,\r\n73"); };
  const QImage page = zweiSeiten();
  ASSERT_TRUE(SendEMailQSL(*lb::AktLabel, &page, keys_[0], keineTabelle()));
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(shown_[0].contains("Erfolgreich !"));
  QFile f(bin_ + "/args");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QList<QByteArray> args = f.readAll().split('\0');
  args.removeLast();
  const QString kept = QString::fromStdString(rs::DatenPfad) + "EMailQSL/";
  EXPECT_EQ(args,
            (QList<QByteArray>{"--utf8", "--subject", "QSL; rm -rf ~", "--body", "Hallo QQ1AA,\n73",
                               "--attach", (kept + "qsl1-QQ1AA-202403010900-_-SSB.jpg").toUtf8(),
                               "--attach", (kept + "qsl2-QQ1AA-202403010900-_-SSB.jpg").toUtf8(),
                               "mailto:qq1aa@example.org"}));
  EXPECT_TRUE(opened_.empty());
}

// A run of messages no mail program takes opens none of their files, one after another: its end
// names the outbox once.
TEST_F(DesktopEMailTest, ARunWithoutXdgEmailOpensNoMessageAndNamesTheOutboxOnce) {
  ScopedPath path(bin_); // no xdg-email there
  const QImage page = zweiSeiten();
  EMailLaufBericht bericht;
  for (int i = 0; i < 2; ++i)
    EXPECT_FALSE(SendEMailQSL(*lb::AktLabel, &page, keys_[0], keineTabelle()));
  EXPECT_EQ(opened_, std::vector<std::string>{});
  EXPECT_TRUE(shown_.isEmpty());
  EXPECT_EQ(bericht.InAusgang, (std::vector<std::string>{"QQ1AA", "QQ1AA"}));
  const QString ausgang = QString::fromStdString(rs::DatenPfad) + "EMailAusgang";
  EXPECT_EQ(QDir(ausgang).entryList(QDir::Files).size(), 2);
  const std::string text = bericht.Text();
  const std::string ordner = "im Ordner \"" + platform::fromQString(ausgang) + "\"";
  EXPECT_NE(text.find(ordner), std::string::npos) << text;
  EXPECT_EQ(text.find(".eml\""), std::string::npos) << text;
}

// After the main window was closed during a run, a message is neither handed over nor written nor
// told: the run's end names it as left unsent, its QSO still in the print list.
TEST_F(DesktopEMailTest, AMessageAfterTheWindowWasClosedIsOnlyNamedAtTheRunsEnd) {
  ScopedPath path(bin_); // no xdg-email there
  const QImage page = zweiSeiten();
  EMailLaufBericht bericht;
  platform::SetProgramEnding(true);
  const bool gesendet = SendEMailQSL(*lb::AktLabel, &page, keys_[0], keineTabelle());
  platform::SetProgramEnding(false);
  EXPECT_FALSE(gesendet);
  EXPECT_EQ(opened_, std::vector<std::string>{});
  EXPECT_TRUE(shown_.isEmpty());
  EXPECT_TRUE(bericht.InAusgang.empty());
  EXPECT_TRUE(QDir(QString::fromStdString(rs::DatenPfad) + "EMailAusgang")
                  .entryList(QDir::Files)
                  .isEmpty());
  EXPECT_EQ(bericht.NachSchliessen, std::vector<std::string>{"QQ1AA"});
  const std::string text = bericht.Text();
  EXPECT_NE(text.find("1 weitere E-Mail wurde nicht mehr gesendet, ihre QSOs stehen noch in der "
                      "Druckliste: QQ1AA."),
            std::string::npos)
      << text;
}

TEST_F(DesktopEMailTest, WithoutXdgEmailTheOutboxMessageHoldsTextAndBothJpegs) {
  ScopedPath path(bin_); // no xdg-email there
  const QImage page = zweiSeiten();
  // Written is not sent: the pictures do not stay in the archive of sent QSLs.
  EXPECT_FALSE(SendEMailQSL(*lb::AktLabel, &page, keys_[0], keineTabelle()));
  EXPECT_TRUE(
      QDir(QString::fromStdString(rs::DatenPfad) + "EMailQSL").entryList(QDir::Files).isEmpty());
  ASSERT_EQ(opened_.size(), 1u);
  const QString eml = QString::fromStdString(opened_[0]);
  EXPECT_EQ(QFileInfo(eml).absolutePath() + "/",
            QString::fromStdString(rs::DatenPfad) + "EMailAusgang/");
  // No success without a mail program: the report says the message was written, and where.
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_FALSE(shown_[0].contains("Erfolgreich")) << shown_[0].toStdString();
  EXPECT_TRUE(shown_[0].contains(".eml")) << shown_[0].toStdString();
  EXPECT_TRUE(shown_[0].contains(eml)) << shown_[0].toStdString();
  GMimeStream *stream =
      g_mime_stream_fs_open(QFile::encodeName(eml).constData(), O_RDONLY, 0, nullptr);
  ASSERT_NE(stream, nullptr);
  GMimeParser *parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage *msg = g_mime_parser_construct_message(parser, nullptr);
  g_object_unref(parser);
  g_object_unref(stream);
  ASSERT_NE(msg, nullptr);
  EXPECT_STREQ(g_mime_message_get_subject(msg), "QSL; rm -rf ~");
  GMimeMultipart *mixed = GMIME_MULTIPART(g_mime_message_get_mime_part(msg));
  ASSERT_EQ(g_mime_multipart_get_count(mixed), 3);
  char *text = g_mime_text_part_get_text(GMIME_TEXT_PART(g_mime_multipart_get_part(mixed, 0)));
  EXPECT_STREQ(text, "Hallo QQ1AA, 73");
  g_free(text);
  const QColor farben[] = {Qt::red, Qt::blue};
  for (int i = 1; i <= 2; ++i) {
    GMimePart *part = GMIME_PART(g_mime_multipart_get_part(mixed, i));
    char *type =
        g_mime_content_type_get_mime_type(g_mime_object_get_content_type(GMIME_OBJECT(part)));
    EXPECT_STREQ(type, "image/jpeg");
    g_free(type);
    GMimeStream *mem = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), mem);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem));
    const QImage img = QImage::fromData(
        QByteArray(reinterpret_cast<const char *>(bytes->data), int(bytes->len)), "JPEG");
    g_object_unref(mem);
    ASSERT_EQ(img.size(), QSize(397, 255)) << i;
    const QColor mitte = img.pixelColor(200, 128);
    EXPECT_NEAR(mitte.red(), farben[i - 1].red(), 24) << i;
    EXPECT_NEAR(mitte.blue(), farben[i - 1].blue(), 24) << i;
  }
  g_object_unref(msg);
}

} // namespace
} // namespace quivel::output
