#pragma once

// The mark of a print run's journal write. A direct run journals the QSOs that went out only
// after its output was handed over whole (the PDF file has its name, the jobs are with the
// printer, the e-mails sent), and writes the journal in one go that ends with one flush. A run
// killed between the handover and that flush has delivered its labels, but the journal holds
// none or only some of them, and the next start's repair of PRINTED makes the file sound again
// without a word. So the run leaves a small file of its own beside PRINTED before it hands the
// output over, naming the output, the label and the number of QSOs, and removes it once the
// journal is on the disk; the next start finds a mark still there, counts what of the run
// reached the journal and tells the user, so that the rest can be entered by hand. A run whose
// jobs go out one by one (a question after each page) writes the mark before its first job goes
// and counts each further job in it before that job goes, so that a run killed between its jobs
// is told as well.
//
// The mark also names the handover under way while one is: how many of the QSOs go with it and,
// once the print system has numbered its job, that number. A run killed inside a handover (the
// queue numbered the job, its document not yet whole) may have delivered nothing of it: the next
// start asks the print system about the job and says, when it cannot tell that the job went out
// whole, that those QSOs may not have been printed and that the printer's output decides.
//
// A server-mode run (an own data file's records, which are not journaled) keeps the same mark:
// its print list loses each record as the record's job is handed over, and a run killed inside
// a handover, or after it before the list lost the records, is told at the next start, naming
// the records. A run into a PDF file the label names keeps a mark from its start, naming the
// file, so that the next start finds the part file a run killed while drawing left beside it.
//
// The mark is a text file of its own ("PRINTED.RUN" in the data directory, UTF-8 lines of
// "key=value"), written under a temporary name and renamed, so that it is either whole or not
// there; PRINTED itself is not changed. A value goes in as it stands but for a backslash, a line
// break, a carriage return, any other control character and a lone half of a surrogate pair,
// which go in as escapes ("\\", "\n", "\r", "\uXXXX"): every value reads back as it was, a
// folder's name holding a line break too. The line "format=2" after the first says so; a mark of
// an earlier version has none, and its values are read as they stand, a backslash as itself. A
// mark whose output never got its name (the PDF's part file is still there: the run was killed
// before the handover) delivered nothing: the next start says so once the run had counted pages,
// and asks nothing to be entered or removed.
//
// The mark names the run's QSOs by their keys (one key names a QSO in the print list and in the
// logbook alike): the next start enters into the journal, from the logbook, exactly those of the
// QSOs that went out which the journal lacks (by copies: those whose call, mode and band it does
// not know; one after another: those beyond the entries the run wrote), and names only those.
// Where the run's check list ("Ergebnis des Drucks") follows it, a run killed before the check
// list leaves them in the print list without their QSL-sent mark, and the next start says how
// many of them the list still holds.
// Such a run keeps its mark until the check list is answered, saying once its journal is on the
// disk that it is: the check list waits for the user, and a run killed there (or a power cut)
// has journaled its QSOs but not marked them as sent, which the next start tells.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quivel::output {

// The mark's file name in the data directory.
inline constexpr const char *JournalLaufName = "PRINTED.RUN";

// A message of an e-mail run as the mail road reported it: the QSO's call, and the outbox file it
// was written to where no mail program took it (empty: a mail program took it).
struct EMailNachricht {
  QString Call;
  QString Ausgang;
  bool operator==(const EMailNachricht &) const = default;
};

struct JournalLauf {
  enum Art : uint8_t { Datei, Drucker, EMail };
  Art Ausgabeart = Datei;
  QString Ausgabe;    // the PDF file's name, or the printer's
  QString Teildatei;  // the PDF's part file while it has no name yet; empty otherwise
  QString Label;      // the label's name
  QString Gruppe;     // the label's group (a mark of an earlier version names none)
  int64_t Qsos = 0;   // the QSOs the run journals (the QSOs on the pages that went out)
  int64_t Vorher = 0; // the journal's records before the run's entries
  // The run enters a QSO only when the journal does not know it yet (the layout by copies): the
  // QSOs it did not enter may have been in the journal before.
  bool NurNeue = false;
  // The run journals its QSOs (a logbook's); its records are an own data file's otherwise.
  bool Journal = true;
  // Server mode: the print list loses the records that went out, at each handover.
  bool Liste = false;
  // The handover under way: how many of Qsos go with it (0: none is under way), the print
  // system's number and title of its job once the system numbered it (0: not yet), and, in
  // server mode, its records as the print list shows them.
  int64_t Offen = 0;
  int Auftrag = 0;
  // The print system numbers the printer's jobs before their document goes (a CUPS queue): a
  // handover under way without a number sent nothing. A mark of an earlier version does not say.
  bool Nummeriert = false;
  QString AuftragTitel;
  QStringList Datensaetze;
  // Server mode: the keys of the handover's records in the print list, by which the next start
  // takes them out of it when the handover went out (none in a mark of an earlier version).
  std::vector<std::string> Schluessel;
  // The keys in the print list of the QSOs counted in Qsos, one per QSO in the order they went
  // out (those of the handover under way last), where the run journals them; none otherwise
  // (and in a mark of an earlier version, which names them only where a check list follows).
  // The next start enters from them what the journal lacks.
  std::vector<std::string> Qsoschluessel;
  // No check list follows the run (an e-mail run, a logbook without QSL-sent marks): its QSOs
  // are named for the journal only, and the print list is not looked at for them.
  bool OhneCheckliste = false;
  // The day the run began (its journal entries' printed date); 0 in a mark of an earlier version.
  int32_t Tag = 0;
  // The run's journal is on the disk; the mark stays while its check list waits for the user.
  bool Eingetragen = false;
  // An e-mail run keeps its mark from its start and names its messages one by one, as the mail
  // road reported them, and the call of the one being handed to the mail program (empty: none
  // is; the question for an address hands nothing over). A mark of an earlier version names no
  // messages (EMails false).
  bool EMails = false;
  std::vector<EMailNachricht> Nachrichten;
  QString Unterwegs;
  bool operator==(const JournalLauf &) const = default;
};

// The mark's path: the data directory + JournalLaufName.
std::string JournalLaufPfad();
// Writes the mark (whole or not at all); false when it could not be written. With aufDiePlatte
// it is on the disk when this returns (it outlives a crash of the system); without, it outlives
// a kill of the program, which is what a change within a handover needs to.
bool SchreibeJournalLauf(const JournalLauf &lauf, bool aufDiePlatte = true);
// Writes the mark that names the print system's number of the job under way, as a kill leaves
// it (under a temporary name of its own, unbuffered, so that a disk that refuses the bytes says
// so at the write), and forces it and its name to the disk before it returns: the job's document
// goes only after it, and the next start reads a numbered handover without a number as one that
// sent nothing, also after a power loss. False when it could not be written or forced.
bool SchreibeJournalLaufAuftrag(const JournalLauf &lauf);
// The mark, when there is one that reads whole.
std::optional<JournalLauf> LiesJournalLauf();
// Removes the mark: the run's journal is on the disk, or its output never went out.
void LoescheJournalLauf();
// Whether the mark names this part file as its PDF's: the next start reads from it whether the
// file ever took its name, so no sweep of its folder removes it before (installed as the
// platform's platform::setPdfPartPending).
bool TeildateiEinesOffenenLaufs(const QString &teil);

// What the next start entered into the journal of the QSOs a run handed over that the journal
// lacked: how many it entered, and how many it could not (the logbook no longer holds them).
struct JournalNachtrag {
  int64_t Nachgetragen = 0;
  int64_t Unauffindbar = 0;
};

// The message of a run whose journal write was not completed: the output, the label, how many
// of its QSOs it entered in the journal and how many are missing (at most, when it enters only
// QSOs the journal does not know); with `nachtrag`, which of the missing the start entered.
std::string JournalLaufText(const JournalLauf &lauf, int64_t eingetragen,
                            const JournalNachtrag *nachtrag = nullptr);
// The message of a run killed inside a handover that may not have gone out (`grund`: the print
// system's words for its job): how many QSOs went out before it and how many of those the
// journal holds (with `nachtrag`: which of the missing the start entered), how many went with
// the handover, and that the printer's output decides what to enter.
std::string JournalLaufUngewissText(const JournalLauf &lauf, int64_t eingetragen,
                                    const QString &grund,
                                    const JournalNachtrag *nachtrag = nullptr);
// The messages of a server-mode run killed inside a handover or before its print list lost the
// records it handed over: the records went out (`grund` empty) and are still in the list, or
// may not have gone out.
std::string ListeLaufText(const JournalLauf &lauf, const QString &grund);
// The message of a server-mode run killed while its print list lost the records of a handover
// that may not have gone out (`grund`: the print system's words for its job): which of them are
// still in the list and which are not (`gelistet`, one answer per record of the mark), so that
// the user can take out what was printed and enter again what was not.
std::string ListeTeilsGenommenText(const JournalLauf &lauf, const QString &grund,
                                   const std::vector<bool> &gelistet);
// The message of a server-mode run whose handed-over records the next start took out of the
// print list itself: they went out and are no longer in it.
std::string ListeGenommenText(const JournalLauf &lauf);
// The messages of a run killed inside a handover before the print system gave its job a number:
// nothing of that handover went out. With the journal's count of what went out before it (and
// what is missing of that), or, in server mode, that the records are still in the print list.
std::string JournalLaufNichtsText(const JournalLauf &lauf, int64_t eingetragen,
                                  const JournalNachtrag *nachtrag = nullptr);
std::string ListeNichtsText(const JournalLauf &lauf);
// The sentence added to the messages of a run whose journal write was not completed, where the
// check list that marks its QSOs as sent never came: `noch` of its `von` QSOs (each once) still
// stand in the print list without that mark, and a new print would print them again; with
// `davor`, those that went out before a handover that printed nothing. Empty where `noch` is 0.
std::string NochInDrucklisteText(int64_t noch, int64_t von, bool davor);
// The message of an e-mail run that did not end (EMails): which messages a mail program took,
// which were written into the outbox and not sent, which one was being handed over, or that
// nothing went out; and of the QSOs of those a mail program took, how many the journal holds
// (`eingetragen`) and how many are missing (with `nachtrag`: which of those the start entered).
std::string EMailLaufText(const JournalLauf &lauf, int64_t eingetragen,
                          const JournalNachtrag *nachtrag = nullptr);
// The message of a run whose journal is whole but whose check list was never answered: `noch`
// of its `von` QSOs (each once) still stand in the print list without their QSL-sent mark, and
// where the user marks them. The start asks with it whether the check list is to open for them.
std::string ChecklisteOffenText(const JournalLauf &lauf, int64_t noch, int64_t von);
// The message of a run into a PDF file killed before the file took its name: nothing went out,
// there is no file, nothing is to be entered as printed nor taken out of the print list.
std::string DateiNichtAusgegebenText(const JournalLauf &lauf);

// What became of the handover under way when the run was killed: whether the print system took
// it whole, and if not (or it cannot tell), why it may not have gone out. A handover of a PDF
// file or an e-mail counts as taken (a file that never took its name is no handover). A job of
// a printer whose jobs the print system numbers (Nummeriert) that was never numbered went
// nowhere: its document is sent only once the mark holds the number.
struct UebergabeStand {
  bool genommen = true;
  bool nichts = false; // nothing of the handover went out
  QString grund;       // why it may not have gone out
};
UebergabeStand FrageUebergabe(const JournalLauf &lauf);

// At the start, with the data files open (an e-mail run's mark that names its messages is told
// by EMailLaufText): what the mark says of its PDF file's state is read
// first (whether the part file it names is still there); a mark left by a run that delivered its
// output is told (the journal's entries counted, the handover under way asked after; in server
// mode the records of a handover the print system took are taken out of the print list, where the
// mark names them, and those of a job it did not print are named as still in the list or not),
// and removed; where the mark names the run's QSOs, those that surely went out and the journal
// lacks are entered first, from the label's logbook, and the message names only those (and those
// the logbook no longer holds, for the user to enter); where a check list was to follow, the
// message of
// its journal says how many of them the label's print list still holds (NochInDrucklisteText);
// where the journal is whole (the run was killed at its check list), the start says so and offers
// the check list for them (ChecklisteOffenText). Where the journal is not whole and the start
// knows which QSOs went out (the file took its name, the print system took the job, or those
// before a handover that printed nothing), its message offers the check list for those of them
// the print list still holds as well.
// A mark whose file never got its name is told as a run that delivered nothing
// (silently where it had not counted a page yet), and removed. Then the part files that killed
// writers left in the PDF printer's folder and in the folder of the PDF file the mark names go
// (removePdfPartLeftovers), the one of a mark still kept excepted. A journal that cannot be
// opened keeps the mark, and its part file, for a later start.
void MeldeUnvollstaendigenJournalLauf();

} // namespace quivel::output
