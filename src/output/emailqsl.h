#pragma once

// E-mail QSLs: the address file "EMailQSLAdressen.txt", the placeholders of e-mail texts and
// their expansion, the two default texts, the picture attachments (grey frame, JPEG or 24-bit
// BMP, kept in "EMailQSL/" after sending), the hand-over to the mail client with its result
// messages, and the one-line input dialog that asks for a missing address. All text below the
// GUI is Windows-1252.

#include "logbook/records.h"
#include "platform/optionalhook.h"

#include <QDialog>
#include <QImage>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quivel::output {

// ---- Address file ---------------------------------------------------------------------------

inline const std::string EMailAdressDateiName = "EMailQSLAdressen.txt";
// Said in the address question when what was typed is not an address.
inline constexpr const char *EMailAdresseUngueltig =
    "Das ist keine EMail-Adresse (Name@Domain.Land). Bitte eine Adresse eingeben oder abbrechen.";

// The address file's path: the data directory + its name.
std::string EMailAdressDatei();
// Creates the address file with its four comment lines (Windows-1252, CR LF) when missing; a
// file of that name is never replaced.
void CreateEMailAdressDatei(const std::string &path);
// The address of the first line whose call part (before the first ';') equals the call, both
// upper-cased; empty when none (or the file is missing).
std::string FindEMailAdresse(const std::string &path, const std::string &call);
// Removes every line of the call and appends "call;address" (lines end with CR LF). False
// when the file cannot be written.
bool SetEMailAdresse(const std::string &path, const std::string &call, const std::string &address);

// ---- Texts ----------------------------------------------------------------------------------

// A field value by field number (1..100): the current QSO's value.
using FeldWert = std::function<std::string(int field)>;
// The page's table of QSO values: the value of a field for the QSO with DS number 1..10.
using TabellenWert = std::function<std::string(int ds, int field)>;

// A placeholder names a number in one of two ways. Written <"caption(n)"> (one or two digits) it
// names the logbook field n (TLogFeld), whatever the logbook's kind: the default texts' and the
// sibling logbook's placeholders, read as every version reads them. Written <"caption(Sp n)">
// it names column n of the label's logbook (its column table, the sibling database's column,
// the input form's element), as a label's placeholders and its address field do: the menu
// inserts these for a logbook of columns, and they follow their column when it is renumbered.
// Older versions read the column form as no number and send nothing for it.
inline constexpr std::string_view EMailSpaltenZeichen = "Sp";

// One placeholder as the text holds it. The column form is read as a user may type it too:
// blanks anywhere between the parentheses and "Sp" in any case ("(sp 9)" names column 9).
struct EMailPlatzhalter {
  std::string beschriftung; // the caption, before the first '('
  int nummer = 0;           // 0: no number of one or two digits
  bool spalte = false;      // written as a column, "(Sp n)"
  bool unlesbar = false;    // a column form whose number cannot be read ("(Sp)", "(Sp 123)")
};

// What a placeholder's number names for a label's logbook.
struct EMailZiel {
  enum Art { Nichts, Feld, Spalte, Unklar } art = Nichts;
  int nummer = 0;
  bool operator==(const EMailZiel &) const = default;
};
using EMailDeutung = std::function<EMailZiel(const EMailPlatzhalter &)>;

// What a placeholder names in a text for that logbook. The column form names the column; the
// field form names the field, but on a logbook of columns earlier versions' menu wrote its column
// numbers in the field form, each with the column's name as its caption: there a caption that is
// the name of column n and not the caption of field n names the column (also where an earlier
// switch moved the number with its column). Unklar where the text cannot tell: the caption is
// both and the field is read from another column, or it is the caption of another field or the
// name of another column than its number names (a field's number that an earlier switch moved
// as if it were a column's); a column form whose number cannot be read; a column form whose
// caption is the name of another column of the logbook than the one its number names (written
// for a logbook whose columns lay otherwise: its value would be another column's).
EMailZiel DeuteEMailPlatzhalter(const logbook::TLogbuchDefRec &def, const EMailPlatzhalter &p);
// The placeholders of the text (in order) that cannot be told for that logbook, as they stand.
std::vector<std::string> UnklareEMailPlatzhalter(const logbook::TLogbuchDefRec &def,
                                                 const std::string &text);
// The columns the text's placeholders name for that logbook (DeuteEMailPlatzhalter).
std::vector<int> EMailTextSpalten(const logbook::TLogbuchDefRec &def, const std::string &text);
// The caption as a placeholder carries it: the characters that would end or split the
// placeholder ('(', ')', '"', '<', '>') replaced by blanks, trimmed.
std::string EMailBeschriftung(const std::string &name);

// Replaces every placeholder <"caption(n)"> by the value of field n (one or two characters
// between the parentheses; anything else, or a value that is not a number, expands to nothing).
// A column placeholder expands to nothing here.
std::string ExpandEMailPlatzhalter(const std::string &text, const FeldWert &wert);
// Replaces every placeholder by the value of what `deute` says it names (nothing for Nichts and
// Unklar).
std::string ExpandEMailPlatzhalter(const std::string &text, const EMailDeutung &deute,
                                   const std::function<std::string(const EMailZiel &)> &wert);
// The text with the number of each placeholder that names a column (by `deute`) written as the
// column form of neu(n); a placeholder whose column neu() gives 0 for (a column that is gone) is
// taken out of the text. `beschriftung` (when given) gives the caption of the column now (empty:
// the caption stays). The fields' placeholders, those that cannot be told, the other captions and
// everything else stay as they stand.
std::string NummeriereEMailPlatzhalterUm(const std::string &text, const EMailDeutung &deute,
                                         const std::function<int(int)> &neu,
                                         const std::function<std::string(int)> &beschriftung = {});
// The placeholders with the current QSO of the selection (set 2), as the label's logbook
// tells them.
std::string ExpandEMailText(const std::string &text);
// The block once per QSO of the page (rows 1..R, R the highest DS number holding any
// non-empty value), each repetition followed by CR LF.
std::string ExpandEMailTabelle(const std::string &block, const TabellenWert &tabelle);
// The same where a placeholder may name a column: the table gives the value of what it names
// for the QSO with that DS number.
using TabellenZielWert = std::function<std::string(int ds, const EMailZiel &ziel)>;
std::string ExpandEMailTabelle(const std::string &block, const EMailDeutung &deute,
                               const TabellenZielWert &tabelle);
// The e-mail text with placeholders and table block expanded (the text given).
std::string ExpandEMailVorlage(const std::string &text, const FeldWert &wert,
                               const TabellenWert &tabelle);
std::string ExpandEMailVorlage(const std::string &text, const EMailDeutung &deute,
                               const std::function<std::string(const EMailZiel &)> &wert,
                               const TabellenZielWert &tabelle);
// The label's e-mail text (the notes record TextNr), expanded for the current selection QSO
// and the page, its placeholders told by the label's logbook. `unklar` (when given) receives
// the placeholders that cannot be told; they send nothing.
std::string LoadEMailText(const logbook::TLabelRec &label, const TabellenZielWert &tabelle,
                          std::vector<std::string> *unklar = nullptr);
std::string LoadEMailText(const logbook::TLabelRec &label, const TabellenWert &tabelle);
// The label's e-mail text as stored (the notes record TextNr), placeholders unexpanded; empty
// when it has none.
std::string EMailVorlageDesLabels(const logbook::TLabelRec &label);
// Whether the label, a text-only e-mail label, lacks the text its mails would carry (the stored
// text `vorlage` is empty or blank): such a mail would say nothing of its QSO.
bool EMailTextFehlt(const logbook::TLabelRec &label, const std::string &vorlage);
// The message that mails to these calls were not sent for want of a text (Windows-1252).
std::string EMailTextFehltText(const std::vector<std::string> &calls);

std::string GetEMailStandardText(int kind);
std::string GetEMailTabellenText(int kind);

// Whether the label's e-mail text holds a table block, which carries every QSO of the label;
// a text without one carries the label's first QSO only.
bool EMailTextMitTabelle(const logbook::TLabelRec &label);

// ---- Pictures -------------------------------------------------------------------------------

// A grey (128, 128, 128) one-pixel frame around the whole bitmap.
void FrameEMailBild(QImage &bitmap);
// The JPEG quality of TLabelRec.EMailBildQualitaet: 0 and 1 give 90, 2 gives 80.
int EMailJpegQualitaet(uint8_t qualitaet);
// Writes the picture as JPEG through libjpeg (typ 0) or as 24-bit BMP (typ 1).
bool SaveEMailBild(const QImage &bitmap, const std::string &path, uint8_t typ, uint8_t qualitaet);
// The left and right halves of a two-picture page (width div 2 each).
std::pair<QImage, QImage> SplitEMailBild(const QImage &page);
// The archive name: name without extension + "-" + call + "-" + yyyymmdd + hhmm + "-" + band +
// "-" + mode + extension, every QSO part kept to ASCII letters, digits, '-' and '_'.
std::string EMailArchivName(const std::string &fileName, const FeldWert &wert);
// Moves a sent picture from "temp/" into "EMailQSL/" of the data directory (not when
// nichtSpeichern); a file there is never replaced (a number is added). A failed move is
// ignored. Returns the new path or empty.
std::string ArchiveEMailBild(const std::string &fileName, bool nichtSpeichern,
                             const FeldWert &wert);

// ---- Sending --------------------------------------------------------------------------------

// Whether a result is reported in a hint box (else an error box), and its text.
struct EMailErgebnisText {
  bool hinweis;
  std::string text;
};
EMailErgebnisText EMailErgebnis(int result);

// The report of a message that no mail program took and that was written as an ".eml" file.
QString EMailAusgangText(const QString &datei);

// Whether a text is an e-mail address: one '@' between a name and a domain with a dot, no
// blank. A call or a date read from the wrong column is none.
bool GueltigeEMailAdresse(const std::string &address);

// The e-mails of one run that were not sent: the QSOs without a valid address, those whose
// message no mail program took (written as ".eml" files into the outbox) and those the run left
// when the main window was closed while it waited for the mail program. While a report
// lives, SendEMailQSL and SendMAPIMail collect into it instead of reporting each message, and
// Melde says once, at the run's end, which QSOs were not sent and so not marked as sent.
class EMailLaufBericht {
public:
  EMailLaufBericht();
  ~EMailLaufBericht();
  EMailLaufBericht(const EMailLaufBericht &) = delete;
  EMailLaufBericht &operator=(const EMailLaufBericht &) = delete;

  // The one message (Windows-1252); empty when every e-mail was sent.
  std::string Text() const;
  // Shows the message, when there is one.
  void Melde() const;

  std::vector<std::string> OhneAdresse; // calls
  std::vector<std::string> InAusgang;   // calls
  QString AusgangOrdner;                // where the ".eml" files are
  // The calls of the messages left unsent because the main window was closed meanwhile.
  std::vector<std::string> NachSchliessen;
  // The placeholders of the label's e-mail text that cannot be told (they were sent empty).
  std::vector<std::string> UnklarePlatzhalter;
  // The calls of the messages not sent because the text-only label has no e-mail text.
  std::vector<std::string> OhneText;

  // What the mail road reports to the run, message by message (the QSO's call): right before the
  // message is handed to the mail program (or, taken by none, written into the outbox), and once
  // that is over: whether a mail program took it, else the outbox file it was written to (empty:
  // it went nowhere). A message without an address, or whose pictures could not be written,
  // reports neither.
  std::function<void(const std::string &call)> VorUebergabe;
  std::function<void(const std::string &call, bool genommen, const QString &ausgang)> NachUebergabe;

private:
  EMailLaufBericht *vorher_;
};

// Hands the message to the mail client (the installed one, else the desktop client with its
// outbox "EMailAusgang/" of the data directory) and reports the result; true on 0. Success is
// reported only when a mail program took the message; an ".eml" written in its place is not a
// success: it is reported with its path (within a run, once at its end). The texts are
// Windows-1252; path1 and path2 are the attachment files' paths as the file system names them
// (as the data directory's path is), relative ones in the data directory, empty for none.
bool SendMAPIMail(const std::string &subject, const std::string &text,
                  const std::string &originatorName, bool dialog, const std::string &path2,
                  const std::string &name2, const std::string &path1, const std::string &name1,
                  const std::string &address, const std::string &recipientName,
                  const std::string &originatorAddress);

// Opens a web or mail address with the desktop (the slashed zero becomes "0"; an address
// with '@' gets "mailto:" unless it has it); an absolute path (the file system's text) opens as
// that file. The text is the file system's (UTF-8) and goes on letter for letter; a text without
// a scheme is a web address, never a name in the current folder. When the desktop cannot open
// it, the file does not exist or the address is not one, the user is told so.
void OpenInternetAdresse(const std::string &text);
// Why an address, a page or a file could not be opened.
enum class NichtGeoeffnet { KeinProgramm, DateiFehlt, Ungueltig };
// The one message that an address, a page or a file could not be opened, naming it (the
// file system's text) and why.
std::string NichtGeoeffnetText(const std::string &name,
                               NichtGeoeffnet grund = NichtGeoeffnet::KeinProgramm);
// The same for what the desktop was handed for the URL.
std::string NichtGeoeffnetText(const QUrl &url);
// Hands the URL to the desktop; when it cannot be opened (no browser), the user is told with
// NichtGeoeffnetText through tell (empty: the error box), once the desktop's opener has ended.
void OeffneAmDesktop(const QUrl &url, std::function<void(const std::string &text)> tell = {});
// The text (the file system's) as OpenInternetAdresse takes it for an address: the slashed zero
// as "0", "mailto:" before a text with '@' that does not name it.
std::string InternetAdresse(const std::string &text);

// ---- One e-mail QSL -------------------------------------------------------------------------

// The e-mail QSL's slots: the shell's service and two seams tests fill.
struct EMailHooks {
  // The operator's own call, for the default subject. The shell installs it.
  std::function<std::string()> EigenesRufzeichenLeser;
  // Empty: the notes record is read from QVLABELN.
  platform::OptionalHook<std::string(int32_t textNr)> LabelNotizLeser;
  // The opener (a UTF-8 URL or path) of addresses and of messages written into the outbox;
  // empty: the desktop's, whose failure the user is told (OeffneAmDesktop).
  platform::OptionalHook<void(const std::string &url)> UrlOpener;

  // Empty, as before the start-up installs the shell's service.
  void reset();
};
EMailHooks &eMailHooks();

// The default subject: "QSL-Karte von " + own call, cut to 30 characters.
std::string EMailStandardBetreff(const std::string &eigenesRufzeichen);

// Sends the e-mail QSL of the selection QSO with that key: finds its address (the label's
// address field, the address file, else asks unless the label says not to), expands the
// label's e-mail text, attaches the page picture framed (one picture, or its two halves), and
// keeps the pictures in "EMailQSL/" unless the label says not to. The address field is the
// logbook column the print options offered (numbered as the column placeholders number them); a
// value that is no address counts as none. The placeholders the text cannot tell send nothing
// and are named in the running report. True when a mail program took the message; else the
// pictures go back out of "EMailQSL/" and a running report names the QSO. An empty subject
// of the label is set to the default. A text-only label without a text sends nothing and asks
// for no address: the running report names the QSO (without one, the user is told at once).
bool SendEMailQSL(logbook::TLabelRec &label, const QImage *picture, const std::string &key,
                  const TabellenZielWert &tabelle);
// The same with a page table of field values only.
bool SendEMailQSL(logbook::TLabelRec &label, const QImage *picture, const std::string &key,
                  const TabellenWert &tabelle);

// ---- TEingabeZeile --------------------------------------------------------------------------

class TEingabeZeile : public QDialog {
  Q_OBJECT
public:
  explicit TEingabeZeile(QWidget *parent = nullptr);

  QLineEdit *eZeile;
  QLabel *lbemerk;
  QToolButton *btnHoleMacro;
  QPushButton *btnendejq4, *btnabbruchjq4, *btnemail, *btnendejq3, *btnabbruchjq3;
  std::string Datei; // the file btnemail opens
  // When set, OK takes only a text it accepts (an empty one as well); another is refused with
  // Abgelehnt in lbemerk and the dialog stays open.
  std::function<bool(const std::string &text)> Pruefung;
  std::string Abgelehnt;

  void btnemailClick();
  void btnHoleMacroClick();

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  void ok();
};

} // namespace quivel::output
