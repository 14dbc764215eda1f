/*
 * Runs the desktop mail client against small shell scripts named xdg-email, found through a
 * temporary PATH, and checks the arguments they got, the code that send returned and what landed
 * in the outbox folder. The fixture gives each test a fresh temporary folder that holds the
 * script, its records, the picture to attach and the outbox. The script and PATH must be in place
 * before send is called. Outbox messages are parsed back with GMime instead of being compared as
 * text, so the checks concern the decoded content. The last test covers the cleaning of file names
 * by itself.
 */
#include "platform/gui/mailclient.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <gtest/gtest.h>

#include <fcntl.h>

namespace quivel::platform {
namespace {

// Sets PATH for the lifetime of the object.
class ScopedPath {
public:
  // The old value is saved in the initialiser list, before the body overwrites it. Restoring in
  // the destructor also covers a test that returns early from a failed ASSERT.
  explicit ScopedPath(const QByteArray &path) : old_(qgetenv("PATH")) { qputenv("PATH", path); }
  ~ScopedPath() { qputenv("PATH", old_); }

private:
  QByteArray old_;
};

// A temporary folder with a fake xdg-email that writes each argument, NUL-terminated, into
// "args" and exits with the given code, and a picture to attach.
class MailClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder or
    // picture that was not created.
    ASSERT_TRUE(dir_.isValid());
    bin_ = dir_.path() + "/bin";
    QDir().mkpath(bin_);
    // Used as the whole PATH when no xdg-email should be found.
    QDir().mkpath(dir_.path() + "/empty");
    // The blank in the name shows whether the path still arrives as one argument.
    picture_ = dir_.path() + "/qsl 1.bmp";
    QImage img(40, 30, QImage::Format_RGB888);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(picture_, "BMP"));
  }

  void writeFake(int exitCode) {
    QFile f(bin_ + "/xdg-email");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // NUL cannot occur inside an argument, so even a body with line ends can be told apart from
    // its neighbours.
    f.write(
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1/args'\n"
                       "exit %2\n")
            .arg(dir_.path(), QString::number(exitCode))
            .toUtf8());
    f.close();
    // A newly written file is not executable, so the script could not be started without this.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // Gives an empty list when there is no args file, which means the script never ran. Each
  // argument ends in NUL, so splitting "a\0b\0" yields a, b and an empty piece, and that last
  // piece is dropped.
  QStringList receivedArgs() {
    QFile f(dir_.path() + "/args");
    if (!f.open(QIODevice::ReadOnly))
      return {};
    QList<QByteArray> parts = f.readAll().split('\0');
    parts.removeLast();
    QStringList out;
    for (const QByteArray &p : parts)
      out << QString::fromUtf8(p);
    return out;
  }

  // The fields hold what a shell command line or a mailto link could mangle: a semicolon, $(id),
  // backquotes, umlauts, a CR LF, and an address with a leading dash, a blank and a plus.
  MailMessage message() const {
    MailMessage m;
    m.subject = QStringLiteral("QSL; rm -rf ~ ä€");
    m.text = QStringLiteral("Vielen Dank für das QSO\r\n73 $(id) `id`");
    m.recipientAddress = QStringLiteral("-x dl1abc+q@example.org");
    m.attachments = {picture_};
    return m;
  }

  QTemporaryDir dir_;
  QString bin_, picture_;
};

TEST_F(MailClientTest, XdgEmailGetsEachPieceAsOneArgument) {
  writeFake(0);
  ScopedPath path(bin_.toLocal8Bit());
  DesktopMailClient client(dir_.path() + "/out/");
  int opened = 0;
  // The comma expression counts the call and still returns true, so a count of 0 at the end shows
  // that nothing was opened.
  client.setOpener([&](const QString &) { return ++opened, true; });
  EXPECT_EQ(client.send(message()), 0);
  const QStringList args = receivedArgs();
  // The body goes with LF line ends: xdg-email writes the CR LF itself.
  const QStringList expected{"--utf8",
                             "--subject",
                             QStringLiteral("QSL; rm -rf ~ ä€"),
                             "--body",
                             QStringLiteral("Vielen Dank für das QSO\n73 $(id) `id`"),
                             "--attach",
                             picture_,
                             "mailto:-x%20dl1abc%2Bq@example.org"};
  // In the address the blank becomes %20 and the plus %2B, and the mailto: prefix keeps the
  // leading -x from looking like an option.
  EXPECT_EQ(args, expected);
  EXPECT_EQ(opened, 0);
  // The outbox folder is not even created when the mail program took the message.
  EXPECT_FALSE(QDir(dir_.path() + "/out").exists());
}

// A mail program that stays in the foreground until the user closes it: the send waits for its
// end while the event loop runs, and then reports what it reported.
TEST_F(MailClientTest, TheEventLoopRunsWhileTheMailProgramStays) {
  QFile f(bin_ + "/xdg-email");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The script creates started, waits until closed exists and exits with the number found in it,
  // so the test decides when the program ends and with which code.
  f.write(
      QStringLiteral("#!/bin/sh\n: > '%1/started'\n"
                     "while [ ! -e '%1/closed' ]; do sleep 0.05; done\nexit $(cat '%1/closed')\n")
          .arg(dir_.path())
          .toUtf8());
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The shell's tools stay on the path behind it.
  ScopedPath path(bin_.toLocal8Bit() + ':' + qgetenv("PATH"));
  for (const char *exitCode : {"0", "3"}) {
    SCOPED_TRACE(exitCode);
    // Files from the previous round must go, or the script would see the old closed and end at
    // once.
    QFile::remove(dir_.path() + "/started");
    QFile::remove(dir_.path() + "/closed");
    DesktopMailClient client(dir_.path() + "/out/");
    client.setOpener([](const QString &) { return true; });
    int turns = 0;
    QTimer hand;
    // This can fire only if send keeps the event loop running. It counts ticks once the script has
    // started and ends the script on the fifth; were the loop blocked, closed would never appear
    // and send would not return.
    QObject::connect(&hand, &QTimer::timeout, [&] {
      // Comparing with == writes the file once, although later ticks go on counting.
      if (QFile::exists(dir_.path() + "/started") && ++turns == 5) {
        QFile closed(dir_.path() + "/closed");
        ASSERT_TRUE(closed.open(QIODevice::WriteOnly));
        closed.write(exitCode);
      }
    });
    hand.start(10);
    EXPECT_EQ(client.send(message()),
              std::string(exitCode) == "0" ? MailHandedOver : MailWrittenToOutbox);
    EXPECT_GE(turns, 5);
  }
}

TEST_F(MailClientTest, AttachmentProblemsAreReportedBeforeAnythingRuns) {
  writeFake(0);
  ScopedPath path(bin_.toLocal8Bit());
  DesktopMailClient client(dir_.path() + "/out/");
  MailMessage m = message();
  // A missing attachment gives 11; one that exists but cannot be opened gives 12 below.
  m.attachments = {dir_.path() + "/missing.jpg"};
  EXPECT_EQ(client.send(m), 11);
  QFile unreadable(dir_.path() + "/locked.jpg");
  ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
  unreadable.close();
  unreadable.setPermissions(QFileDevice::Permissions());
  // The good picture comes first, so the check has to look beyond the first attachment.
  m.attachments = {picture_, unreadable.fileName()};
  QFile probe(unreadable.fileName());
  if (probe.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "running as root: every file is readable";
  EXPECT_EQ(client.send(m), 12);
  EXPECT_TRUE(receivedArgs().isEmpty());
}

// Parses an .eml file back with GMime's parser.
GMimeMessage *parseEml(const QString &path) {
  GMimeStream *stream =
      g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_RDONLY, 0, nullptr);
  if (!stream)
    return nullptr;
  GMimeParser *parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage *msg = g_mime_parser_construct_message(parser, nullptr);
  // The parser holds its own reference to the stream, so both are released here. The message is
  // handed to the caller, who must unref it.
  g_object_unref(parser);
  g_object_unref(stream);
  return msg;
}

TEST_F(MailClientTest, WithoutXdgEmailOrWhenItFailsTheMessageGoesToTheOutbox) {
  // Both rounds share the fixture's folder, so the second finds the first round's file already in
  // the outbox and has to take the name with -1.
  for (int exitCode : {-1, 3}) { // -1: no xdg-email on PATH
    SCOPED_TRACE(exitCode);
    QString bin = dir_.path() + "/empty";
    if (exitCode >= 0) {
      writeFake(exitCode);
      bin = bin_;
    }
    ScopedPath path(bin.toLocal8Bit());
    DesktopMailClient client(dir_.path() + "/EMailAusgang/");
    QString openedPath;
    // Stores the path and returns true as the opener's answer.
    client.setOpener([&](const QString &p) { return openedPath = p, true; });
    MailMessage m = message();
    // The same picture twice must give two parts, which makes three with the text.
    m.attachments = {picture_, picture_};
    // Each dot and slash becomes an underscore, so "../" turns into "___" and the name cannot lead
    // out of the outbox folder.
    m.outboxBaseName = QStringLiteral("QSL-../QQ1/X");
    m.recipientName = QStringLiteral("Jürgen");
    m.recipientAddress = QStringLiteral("dl1abc+q@example.org");
    // Written, not sent: no mail program took it.
    EXPECT_EQ(client.send(m), MailWrittenToOutbox);
    ASSERT_FALSE(client.lastOutboxFile().isEmpty());
    EXPECT_EQ(openedPath, client.lastOutboxFile());
    EXPECT_EQ(QFileInfo(openedPath).absolutePath(), dir_.path() + "/EMailAusgang");
    // The second run never replaces the first file.
    EXPECT_EQ(QFileInfo(openedPath).fileName(),
              exitCode < 0 ? QString("QSL-___QQ1_X.eml") : QString("QSL-___QQ1_X-1.eml"));

    GMimeMessage *msg = parseEml(openedPath);
    ASSERT_NE(msg, nullptr);
    EXPECT_STREQ(g_mime_message_get_subject(msg), "QSL; rm -rf ~ ä€");
    InternetAddressList *to = g_mime_message_get_to(msg);
    ASSERT_EQ(internet_address_list_length(to), 1);
    EXPECT_STREQ(internet_address_mailbox_get_addr(
                     INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(to, 0))),
                 "dl1abc+q@example.org");
    GMimeObject *body = g_mime_message_get_mime_part(msg);
    ASSERT_TRUE(GMIME_IS_MULTIPART(body));
    GMimeMultipart *mixed = GMIME_MULTIPART(body);
    EXPECT_STREQ(g_mime_content_type_get_media_subtype(g_mime_object_get_content_type(body)),
                 "mixed");
    ASSERT_EQ(g_mime_multipart_get_count(mixed), 3);
    GMimeObject *textPart = g_mime_multipart_get_part(mixed, 0);
    ASSERT_TRUE(GMIME_IS_TEXT_PART(textPart));
    // The returned string belongs to the caller and is freed with g_free once it has been copied
    // into a QString.
    char *text = g_mime_text_part_get_text(GMIME_TEXT_PART(textPart));
    QString decoded = QString::fromUtf8(text);
    g_free(text);
    // Line ends are brought to LF so that the comparison does not depend on how the mail stores
    // them.
    decoded.replace("\r\n", "\n");
    EXPECT_EQ(decoded, QStringLiteral("Vielen Dank für das QSO\n73 $(id) `id`"));
    for (int i = 1; i <= 2; ++i) {
      // The part is borrowed from the message and must not be released here; the unref of msg
      // frees it.
      GMimePart *part = GMIME_PART(g_mime_multipart_get_part(mixed, i));
      EXPECT_EQ(g_mime_part_get_content_encoding(part), GMIME_CONTENT_ENCODING_BASE64);
      EXPECT_STREQ(g_mime_part_get_filename(part), "qsl 1.bmp");
      GMimeStream *mem = g_mime_stream_mem_new();
      // Writes the decoded content, so the base64 is already undone when the picture is read.
      g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), mem);
      // The array belongs to the stream, so the picture is decoded before mem is released.
      GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem));
      const QImage img = QImage::fromData(
          QByteArray(reinterpret_cast<const char *>(bytes->data), int(bytes->len)));
      EXPECT_EQ(img.size(), QSize(40, 30));
      g_object_unref(mem);
    }
    g_object_unref(msg);
  }
}

// Each replaced character gives one underscore: the four in "/../" turn QQ1/../X into QQ1____X.
// Letters outside ASCII are replaced too, and an empty input gives "_", so the result can still
// serve as a file name.
TEST(MailNames, SafeFileNamePartKeepsAsciiLettersDigitsDashAndUnderscore) {
  const std::pair<QString, QString> cases[] = {
      {"DL1ABC", "DL1ABC"},   {"QQ1/../X", "QQ1____X"},       {"..", "__"},        {"", "_"},
      {"a b-c_d", "a_b-c_d"}, {QStringLiteral("Ø7ä"), "_7_"}, {"x\\y:z", "x_y_z"},
  };
  for (const auto &[in, out] : cases)
    EXPECT_EQ(safeFileNamePart(in), out) << in.toStdString();
}

} // namespace
} // namespace quivel::platform
