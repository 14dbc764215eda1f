/*
 * Hands a message to the desktop's mail program and, when that fails, leaves it as an ".eml" file
 * in the outbox. send() drives the steps in a fixed order: check the attachments, run the mail
 * program, and on failure write the file and open it. The file is composed in memory first and
 * gets its name last, so a failure while composing leaves nothing on disk. A process-wide pointer
 * holds the client that the program installed.
 */
#include "platform/gui/mailclient.h"

#include "platform/gui/desktopopen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <mutex>

namespace quivel::platform {

namespace {

// Not owned: installing another client replaces the pointer without deleting the old one.
MailClient *g_installed = nullptr;

// GMime must be initialised before its other calls; call_once keeps that to one time even when two
// threads arrive together.
void ensureGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// Goes by the extension alone, in any case. Every result holds a '/', on which writeEml splits it
// into type and subtype.
QString mimeTypeFor(const QString &path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
    return QStringLiteral("image/jpeg");
  if (ext == QLatin1String("bmp"))
    return QStringLiteral("image/bmp");
  if (ext == QLatin1String("png"))
    return QStringLiteral("image/png");
  return QStringLiteral("application/octet-stream");
}

// Owns one GObject reference.
template <typename T> struct GRef {
  T *p = nullptr;
  // Takes over the reference that a g_mime_..._new call returns, without adding one.
  explicit GRef(T *ptr) : p(ptr) {}
  ~GRef() {
    if (p)
      g_object_unref(p);
  }
  // A copy would release the same reference twice.
  GRef(const GRef &) = delete;
  GRef &operator=(const GRef &) = delete;
};

} // namespace

MailClient *installedMailClient() {
  return g_installed;
}
void installMailClient(MailClient *client) {
  g_installed = client;
}

// Works on UTF-16 units: "Mü 7" becomes "M__7", and a character outside the basic plane becomes
// two '_'.
QString safeFileNamePart(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                    u == '-' || u == '_';
    out += ok ? c : QChar('_');
  }
  if (out.isEmpty())
    out = QStringLiteral("_");
  return out;
}

// With "a.eml" and "a-1.eml" present the result is "a-2.eml". The name is free only at the moment
// of the check, so the caller still has to open it in a way that refuses an existing file.
QString uniqueFilePath(const QString &folder, const QString &base, const QString &ext) {
  QString path = folder + base + ext;
  for (int n = 1; QFileInfo::exists(path); ++n)
    path = folder + base + QLatin1Char('-') + QString::number(n) + ext;
  return path;
}

int checkMailAttachments(const QStringList &attachments) {
  for (const QString &path : attachments) {
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
      return MailAttachmentMissing;
    // Opening the file is the real test of read access; the destructor closes it again. A folder
    // was already turned away above as missing.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
      return MailAttachmentUnreadable;
  }
  return MailHandedOver;
}

DesktopMailClient::DesktopMailClient(QString outboxDir) : outboxDir_(std::move(outboxDir)) {
  // uniqueFilePath joins folder and name without a separator of its own.
  if (!outboxDir_.isEmpty() && !outboxDir_.endsWith(QLatin1Char('/')))
    outboxDir_ += QLatin1Char('/');
}

// An empty function brings the default opener back, since send() tests for one.
void DesktopMailClient::setOpener(std::function<bool(const QString &)> opener) {
  opener_ = std::move(opener);
}

void DesktopMailClient::setProgram(QString program) {
  program_ = std::move(program);
}

// A '?' in the address is encoded too ("a?b" gives "a%3Fb"), so it cannot begin the header fields
// a mailto URI may carry.
QString DesktopMailClient::mailtoUri(const QString &address) {
  return QStringLiteral("mailto:") +
         QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@"));
}

QStringList DesktopMailClient::xdgEmailArguments(const MailMessage &message) {
  QStringList args{QStringLiteral("--utf8")};
  args << QStringLiteral("--subject") << message.subject;
  // xdg-email ends every line of the body in CR LF itself: it is given LF only.
  QString body = message.text;
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  args << QStringLiteral("--body") << body;
  // Absolute paths stay right whatever working directory the started program uses.
  for (const QString &a : message.attachments)
    args << QStringLiteral("--attach") << QFileInfo(a).absoluteFilePath();
  args << mailtoUri(message.recipientAddress);
  return args;
}

DesktopMailClient::XdgEmail DesktopMailClient::runXdgEmail(const MailMessage &message) {
  QString program = program_;
  // A bare name is looked up on PATH at each run; an empty result means it was not found.
  if (!QFileInfo(program).isAbsolute())
    program = QStandardPaths::findExecutable(program);
  if (program.isEmpty())
    return XdgEmail::Failed;
  std::vector<std::string> arguments;
  for (const QString &a : xdgEmailArguments(message))
    arguments.push_back(QFile::encodeName(a).toStdString());
  // xdg-email returns once the composer was started; where it starts a mail program itself, it
  // stays until the user closes that program. The window stays live meanwhile, and the run
  // goes on with its answer.
  const WatchedRun run = RunProgramWatched(QFile::encodeName(program).toStdString(), arguments);
  // Asked before the exit code: a program that was let go is still running and has no result to
  // judge.
  if (run.letGo)
    return XdgEmail::LetGo;
  return run.started && run.exitCode == 0 ? XdgEmail::Taken : XdgEmail::Failed;
}

// Builds multipart/mixed with the text as first part and the attachments after it in order. Each
// GRef drops its own reference at the end of its scope, also on the early returns; the parent
// object keeps the parts it was given.
QString DesktopMailClient::writeEml(const MailMessage &message, const QString &folderIn) {
  ensureGMime();
  QString folder = folderIn;
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  if (!QDir().mkpath(folder))
    return {};

  GRef<GMimeMessage> msg(g_mime_message_new(TRUE));
  if (!message.recipientAddress.isEmpty()) {
    const QByteArray name = message.recipientName.toUtf8();
    const QByteArray addr = message.recipientAddress.trimmed().toUtf8();
    g_mime_message_add_mailbox(msg.p, GMIME_ADDRESS_TYPE_TO, name.constData(), addr.constData());
  }
  const QByteArray subject = message.subject.toUtf8();
  g_mime_message_set_subject(msg.p, subject.constData(), "utf-8");
  GDateTime *now = g_date_time_new_now_local();
  g_mime_message_set_date(msg.p, now);
  // The message holds a reference of its own to the date.
  g_date_time_unref(now);
  // Mail programs open a message marked so as a draft ready to send.
  g_mime_object_set_header(GMIME_OBJECT(msg.p), "X-Unsent", "1", nullptr);

  GRef<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
  {
    GRef<GMimeTextPart> body(g_mime_text_part_new_with_subtype("plain"));
    // The text stays UTF-8 (set_text would pick and convert to a charset of its own).
    const QByteArray text = message.text.toUtf8();
    GRef<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(text.constData(), size_t(text.size())));
    // DEFAULT says the stream holds unencoded bytes; the encoding set on the part below is applied
    // when the message is written out.
    GRef<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(stream.p, GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(body.p), wrapper.p);
    g_mime_text_part_set_charset(body.p, "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(body.p), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    g_mime_multipart_add(mixed.p, GMIME_OBJECT(body.p));
  }
  for (const QString &path : message.attachments) {
    QFile f(path);
    // The file may have gone since send() checked it. One unreadable attachment gives up the whole
    // message rather than dropping the file silently.
    if (!f.open(QIODevice::ReadOnly))
      return {};
    const QByteArray bytes = f.readAll();
    const QByteArray type = mimeTypeFor(path).toLatin1();
    // For "image/jpeg" the slash is at 5: left(5) is "image", mid(6) is "jpeg".
    const int slash = type.indexOf('/');
    GRef<GMimePart> part(
        g_mime_part_new_with_type(type.left(slash).constData(), type.mid(slash + 1).constData()));
    GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(
        reinterpret_cast<const char *>(bytes.constData()), size_t(bytes.size())));
    GRef<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(stream.p, GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.p, wrapper.p);
    g_mime_object_set_disposition(GMIME_OBJECT(part.p), "attachment");
    // Just the name goes out, not the sender's folder path.
    const QByteArray fileName = QFileInfo(path).fileName().toUtf8();
    g_mime_part_set_filename(part.p, fileName.constData());
    g_mime_part_set_content_encoding(part.p, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_multipart_add(mixed.p, GMIME_OBJECT(part.p));
  }
  g_mime_message_set_mime_part(msg.p, GMIME_OBJECT(mixed.p));

  GRef<GMimeStream> out(g_mime_stream_mem_new());
  if (g_mime_object_write_to_stream(GMIME_OBJECT(msg.p), nullptr, out.p) < 0)
    return {};
  // The array belongs to the stream, so it is valid while `out` lives and is not freed here.
  GByteArray *data = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.p));

  // Two messages within one second get the same base name; uniqueFilePath then tells them apart
  // with "-1".
  const QString base = message.outboxBaseName.isEmpty()
                           ? QStringLiteral("EMail-") + QDateTime::currentDateTime().toString(
                                                            QStringLiteral("yyyyMMdd-hhmmss"))
                           : safeFileNamePart(message.outboxBaseName);
  // A file that appears between the check and the open is never replaced: try the next name.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const QString path = uniqueFilePath(folder, base, QStringLiteral(".eml"));
    QFile file(path);
    // NewOnly fails when the name has been taken meanwhile, which leads to another try. If the
    // file does not exist, the cause is another one, such as missing rights, and trying again
    // would not help.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (QFileInfo::exists(path))
        continue;
      return {};
    }
    // Buffered data can fail as late as the flush, so both are checked; a partly written file is
    // removed.
    if (file.write(reinterpret_cast<const char *>(data->data), qint64(data->len)) !=
            qint64(data->len) ||
        !file.flush()) {
      file.remove();
      return {};
    }
    return path;
  }
  return {};
}

int DesktopMailClient::send(const MailMessage &message) {
  // Cleared first, so that a message taken by the mail program does not show the path of an
  // earlier one.
  lastOutboxFile_.clear();
  if (const int check = checkMailAttachments(message.attachments); check != MailHandedOver)
    return check;
  switch (runXdgEmail(message)) {
  case XdgEmail::Taken:
    return MailHandedOver;
  case XdgEmail::LetGo:
    // The mail program holds the message and runs on after the program's end.
    return MailHandedOverAtEnd;
  case XdgEmail::Failed:
    break;
  }
  const QString path = writeEml(message, outboxDir_);
  if (path.isEmpty())
    return MailFailed;
  lastOutboxFile_ = path;
  // The user is told where the file lies; an opener that cannot open it has nothing to add.
  if (opener_)
    opener_(path);
  else
    OpenUrlWatched(QUrl::fromLocalFile(path), {});
  // The result stays the same whether or not the file could be opened.
  return MailWrittenToOutbox;
}

} // namespace quivel::platform
