#pragma once

// Handing a message to the desktop's mail client. The message goes to `xdg-email` as an
// argument list (never through a shell), so no subject, text or address can become a command
// or an option: the recipient travels as a percent-encoded "mailto:" URI. Where `xdg-email` is
// missing or fails, the message is composed with GMime into an ".eml" file in an outbox folder
// and that file is opened with the desktop's handler. The outcome is a number in the scheme
// the mail results of the program expect: 0 handed over to a mail program, 11 an attachment is
// missing, 12 an attachment cannot be read, 2 nothing worked; and one of its own: the message
// was only written into the outbox (no mail program took it, so it was not sent).

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quivel::platform {

struct MailMessage {
  QString subject;          // any Unicode text
  QString text;             // the message body, lines ended by CR LF or LF
  QString recipientName;    // may be empty
  QString recipientAddress; // the address as the user entered it
  QStringList attachments;  // full paths of the files to attach, in order
  // Whether the user should see the message before it goes. The desktop composer is always
  // shown, so this is a wish the desktop client cannot refuse to honour the other way.
  bool showDialog = true;
  // A name (without extension) for the outbox file; sanitised and never replacing a file.
  // Empty: a name from the current date and time.
  QString outboxBaseName;
};

// Outcome codes (the mail results' numbering).
enum MailResult : int {
  MailHandedOver = 0,
  MailFailed = 2,
  MailAttachmentMissing = 11,
  MailAttachmentUnreadable = 12,
  // No mail program took the message; it was written as an ".eml" file into the outbox.
  MailWrittenToOutbox = 100,
  // The mail program had the message and was still open when the program ended: handed over,
  // and nothing more is told.
  MailHandedOverAtEnd = 101,
};

class MailClient {
public:
  virtual ~MailClient() = default;
  // Hands the message over; one of the MailResult codes.
  virtual int send(const MailMessage &message) = 0;
};

// `xdg-email` with the fallback into the outbox.
class DesktopMailClient : public MailClient {
public:
  // outboxDir: where the ".eml" files of the fallback go (created when missing).
  explicit DesktopMailClient(QString outboxDir);

  int send(const MailMessage &message) override;

  // Opens a written ".eml" file; default: the desktop's opener (OpenUrlWatched).
  void setOpener(std::function<bool(const QString &path)> opener);
  // The program to run in place of "xdg-email" (found on PATH when not absolute).
  void setProgram(QString program);
  // The path of the last ".eml" file written (empty when none).
  const QString &lastOutboxFile() const { return lastOutboxFile_; }

  // The arguments given to xdg-email for a message (public for tests and diagnostics).
  static QStringList xdgEmailArguments(const MailMessage &message);
  // "mailto:" + the address percent-encoded ('@' kept).
  static QString mailtoUri(const QString &address);
  // Writes the message as a MIME file into the folder; returns its path or empty on failure.
  static QString writeEml(const MailMessage &message, const QString &folder);

private:
  enum class XdgEmail { Taken, Failed, LetGo };
  XdgEmail runXdgEmail(const MailMessage &message);

  QString outboxDir_;
  QString program_ = QStringLiteral("xdg-email");
  std::function<bool(const QString &)> opener_;
  QString lastOutboxFile_;
};

// Checks the attachments: 0 when all can be read, else 11 or 12 for the first failing one.
int checkMailAttachments(const QStringList &attachments);

// A client for tests: keeps every message and answers with a set result.
class RecordingMailClient : public MailClient {
public:
  int send(const MailMessage &message) override {
    messages.push_back(message);
    return result;
  }
  std::vector<MailMessage> messages;
  int result = MailHandedOver;
};

// A file name part made of ASCII letters, digits, '-' and '_' only (every other character
// becomes '_'); never empty, never a path, never "..".
QString safeFileNamePart(const QString &text);

// A path "folder/base + ext" that does not exist yet: "-1", "-2", ... is added to the base
// when needed. The folder ends with a separator.
QString uniqueFilePath(const QString &folder, const QString &base, const QString &ext);

// The client the program uses; none installed: nullptr (the caller then builds a
// DesktopMailClient for its outbox).
MailClient *installedMailClient();
void installMailClient(MailClient *client);

} // namespace quivel::platform
