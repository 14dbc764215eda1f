/*
 * Starts and stops the record store and turns its errors and repair results into German or English
 * messages. StartDateiverwaltung installs the error collector, lets InitDateiverwaltung start the
 * engine and link the ring of open file slots, then raises the pool limits and sets the question
 * routine. ExitDateiverwaltung takes this down once no file object is registered.
 * TProgramErrorHandler::HandleError logs grave errors, shows the worst one and may delete a
 * damaged index so that the next open rebuilds it. Messages and questions reach the user through
 * ifdHooks, while the ring and the list of saved copies already told of live in ifdGlobals.
 */
#include "recordstore/ifd_startup.h"

#include "platform/dienst.h"
#include "platform/files.h"
#include "recordstore/dates.h"
#include "recordstore/engine.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_internal.h"
#include "recordstore/ifd_repair.h"
#include "recordstore/integrity.h"
#include "recordstore/page_pool.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <fcntl.h>
#include <unistd.h>

namespace quivel::recordstore {

using text::SelectLangText;

namespace {

// Codes with a message of their own that no engine call gives: 91 (as shown: a record store
// code of its block, too few file handles) and 10141 (a code beside 10140, access denied).
constexpr int32_t kShownTooFewFileHandles = 91;
constexpr int32_t kErrAccessDeniedFamily = 10141;

// The pool starts with 160 page buffers and grows, as the open indexes need them, up to
// kPoolPageLimit buffers of the longest key (about 3.7 KB each), about 30 MB, enough to keep
// every page that the keys of a logbook of a hundred thousand QSOs touch while it is written.
// A page of a shorter key takes less (K + 9 bytes per entry), so more pages fit in that memory:
// the pool grows on while its nodes take at most kPoolByteLimit, seven eighths of it, as the
// heap loses the rest to its gaps when pages of keys of different lengths take turns in them.
constexpr int32_t kStartPages = 160;
constexpr int32_t kPoolPageLimit = 8192;
// The int64_t factor makes the whole calculation 64 bits wide. Dividing before multiplying loses
// nothing, because 8192 is a multiple of 8: the limit is exactly 1024 * 7 = 7168 times
// kPageBufferSize.
constexpr int64_t kPoolByteLimit = int64_t{kPoolPageLimit} * kPageBufferSize / 8 * 7;
constexpr uint16_t kStartFileLimit = 32;

// Finds the registered file object of a name, or null when there is none. Only the wanted name is
// folded here, so the comparison relies on Name being held in folded form by the objects.
TIFDFile *FindConstructed(const std::string &name) {
  const std::string folded = FoldIFDName(name);
  for (TIFDFile *obj : ifdGlobals().objects)
    if (obj->Name == folded)
      return obj;
  return nullptr;
}

} // namespace

// ---- Start and stop ---------------------------------------------------------------------------

void InitDateiverwaltung(uint8_t EngineFlag, int32_t Pages, uint16_t FileLimit) {
  // The outcome is not returned but left in the error collector; StartDateiverwaltung reads
  // IfdErrorClass after the call to learn whether the start succeeded.
  MethodFrame frame(ProcInitDateiverwaltung);
  if (!frame.ok())
    return;
  SubProc sub(SubStart);
  IfdGlobals &g = ifdGlobals();
  TIFDErrorHandler &c = ErrorCollector();
  // A second start is refused before anything is touched, so the ring and the counters of the
  // running store keep their values. ExitDateiverwaltung has to come between two starts.
  if (g.started) {
    c.AddError(nullptr, IfdErrAlreadyStarted, {.step = 1});
    return;
  }
  // The limit becomes the number of slots in the ring; 7 is the smallest value accepted. The check
  // stands before EngineInit, so a refused limit does not leave a started engine behind.
  if (FileLimit < 7) {
    c.AddError(nullptr, IfdErrFileLimitTooSmall, {.step = 2});
    return;
  }
  int32_t flag = EngineFlag;
  EngineInit(flag, Pages);
  // When the engine does not start, the ring is not built and started stays false, so a later call
  // gets past the first check and can try again.
  if (!EngineOk) {
    c.AddError(nullptr, IfdErrEngineStart, {.step = 3});
    return;
  }
  const int n = FileLimit;
  g.ring.assign(static_cast<size_t>(n), OpenFileSlot{});
  // Links the slots into a closed ring in both directions. With n = 32, slot 0 gets next 1 and
  // prev (0 + 32 - 1) % 32 = 31, and slot 31 gets next 32 % 32 = 0 and prev 30. Adding n before
  // taking 1 away matters for slot 0, since -1 % 32 is -1 in C++ and would be no valid index.
  for (int i = 0; i < n; ++i) {
    g.ring[static_cast<size_t>(i)].next = (i + 1) % n;
    g.ring[static_cast<size_t>(i)].prev = (i + n - 1) % n;
  }
  g.head = 0;
  g.filesInUse = 0;
  g.openFileLimit = FileLimit;
  g.retryCounter = 0;
  c.SetDumpName("IFDErr.Dmp");
  // Set last, when the engine and the ring are both ready; the failing paths above return without
  // reaching it.
  g.started = true;
}

// Stops the store, but only when no file object is registered any more; otherwise it reports
// IfdErrObjectsAlive and changes nothing, so the objects have to leave the list first. Past that
// check the store counts as stopped even if EngineExit fails: the engine's error is added as step
// 2, while started remains false and the ring is already empty.
void ExitDateiverwaltung() {
  MethodFrame frame(ProcExitDateiverwaltung);
  if (!frame.ok())
    return;
  IfdGlobals &g = ifdGlobals();
  if (!g.objects.empty()) {
    ErrorCollector().AddError(nullptr, IfdErrObjectsAlive, {.step = 1});
    return;
  }
  g.started = false;
  g.ring.clear();
  // With the ring cleared there is no slot to point to, so the head holds no valid index until the
  // next start sets it to 0.
  g.head = -1;
  g.filesInUse = 0;
  SizeSectionBuffer(0);
  g.sectionBufferSize = 0;
  EngineExit();
  if (!EngineOk)
    ErrorCollector().AddError(nullptr, EngineError, {.step = 2});
}

// Starts the store for the program and returns whether it can be used. The collector has to be
// installed before InitDateiverwaltung, which adds its own errors to it; the two dump names set
// here and the one set by InitDateiverwaltung decide which file a log entry goes to at each stage.
bool StartDateiverwaltung() {
  SetErrorCollector(std::make_unique<TProgramErrorHandler>());
  ErrorCollector().SetDumpName("QX.ERR");
  ifdGlobals().exitProcArmed = true;
  InitDateiverwaltung(0, kStartPages, kStartFileLimit);
  // The pool limits are raised only on a running engine. The pool begins with the 160 buffers
  // passed to InitDateiverwaltung and may grow from there to 8192, as long as its nodes stay
  // within kPoolByteLimit.
  if (IfdErrorClass == 0) {
    EngineSetPageLimit(kPoolPageLimit);
    EngineSetPoolByteLimit(kPoolByteLimit);
  }
  if (IfdErrorClass != 0) {
    platform::Dienst(ifdHooks().showFehler, "IfdHooks.showFehler",
                     SelectLangText("Dateiverwaltung konnte nicht initialisiert werden",
                                    "Error initializising file manager"));
    return false;
  }
  // Has to follow InitDateiverwaltung, which has replaced QX.ERR by IFDErr.Dmp on its way; from
  // here on log entries go to IFD.ERR. The question routine is likewise set only after a
  // successful start.
  ErrorCollector().SetDumpName("IFD.ERR");
  SetQuestionRoutine(AskLockRetry);
  return true;
}

// Sends the name of a hook that is not installed to the error log. The collector is looked up at
// each call and not at installation, so the lambda also works with a collector set later. If the
// collector is of another type it has no LogLine, and the message is dropped.
void InstallDienstFehlerLog() {
  platform::dienstHooks().fehlerLog = [](const std::string &name) {
    if (const auto *log = dynamic_cast<const TProgramErrorHandler *>(&ErrorCollector()))
      log->LogLine("Dienst nicht installiert: " + name);
  };
}

// Has no result of its own: when file objects are still registered, the refusal of
// ExitDateiverwaltung is found in the error collector.
void StopDateiverwaltung() {
  ExitDateiverwaltung();
}

// ---- Question routine -------------------------------------------------------------------------

std::string LockRetryQuestion(uint8_t Kind) {
  // Gives the question that AskLockRetry puts after the file name. Kinds without a case fall to
  // the general text, so a new kind still gets a question that can be answered. Umlauts are
  // written as single bytes, \xF6 being the o umlaut in Latin-1.
  switch (Kind) {
  case AskRecordLocked:
    return SelectLangText(" Record oder Datei gelockt. Noch einmal versuchen? ",
                          " Record or file locked. Retry ? ");
  case AskLockRecFailed:
    return SelectLangText(" LockRec gescheitert. Noch einmal versuchen? ",
                          " LockRec failed. Retry ? ");
  case AskLockFileBlockFailed:
    return SelectLangText(" LockFileBlock gescheitert. Noch einmal versuchen? ",
                          " LockFileBlock failed. Retry ? ");
  case AskRecordDeleted:
    return SelectLangText(" Satz bereits gel\xF6scht. Neuanlegen? ",
                          " Record already deleted. New add ? ");
  case AskDriveNotReady:
    return SelectLangText(" Laufwerk nicht bereit. Noch einmal versuchen? ",
                          " Drive not ready. Retry ? ");
  default:
    return SelectLangText(" undefinierter Fehler. Noch einmal versuchen? ",
                          " undefined Error. Retry ? ");
  }
}

// Answers the store's questions. Rebuilding an index and creating a data file are not put to the
// user: the answer is yes for a file of the program and no, with a message, for another one. The
// remaining kinds are asked as a yes or no question.
bool AskLockRetry(const std::string &Name, uint8_t Kind) {
  if (Kind == AskRebuildIndex || Kind == AskCreateDataFile) {
    const TIFDFile *obj = FindConstructed(Name);
    // A name without a registered object is shown as it came in. It also counts as a foreign file,
    // because the test below asks isOwnFile only when there is an object.
    const std::string fullName = obj ? obj->FullName : Name;
    if (obj && platform::Dienst(ifdHooks().isOwnFile, "IfdHooks.isOwnFile", fullName))
      return true;
    // Files of other programs are never re-indexed or created behind the user's back.
    std::string text;
    // The literals are split after \xE4 where the next letter is a, b, c, d, e or f: an escape of
    // this kind takes in every hex digit that follows, so \xE4 and the d of the next word would be
    // read as one number too large for a char. Keep the split when changing the texts.
    if (Kind == AskRebuildIndex)
      text = SelectLangText("Der Index der Datei " + fullName +
                                " ist besch\xE4"
                                "digt oder passt nicht zu ihr. Da die Datei "
                                "nicht zu diesem Programm geh\xF6rt, wird der Index nicht "
                                "automatisch neu aufgebaut.",
                            "The index of the file " + fullName +
                                " is damaged or does not match it. As the file does not belong "
                                "to this program, the index is not rebuilt automatically.");
    else
      text = SelectLangText("Die Datei " + fullName +
                                " fehlt. Da sie nicht zu diesem Programm geh\xF6rt, wird sie "
                                "nicht neu angelegt.",
                            "The file " + fullName +
                                " is missing. As it does not belong to this program, it is not "
                                "created.");
    platform::Dienst(ifdHooks().showFehler, "IfdHooks.showFehler", text);
    // The message only informs; the answer stays no, so the caller must neither rebuild the index
    // nor create the file.
    return false;
  }
  // The name is cut to 40 characters, so one of 50 loses its last ten and a shorter one stays
  // whole. Starting at position 0 is valid for an empty name too, where substr would throw for any
  // later position.
  const std::string text = Name.substr(0, 40) + ": " + LockRetryQuestion(Kind);
  return platform::Dienst(ifdHooks().askJaNein, "IfdHooks.askJaNein", text);
}

// ---- Error message ----------------------------------------------------------------------------

std::array<std::string, 6> MeldungLines(int32_t code) {
  std::array<std::string, 6> l;
  // Only kErrAccessDenied gets a sentence in place of its number. Its neighbour
  // kErrAccessDeniedFamily keeps the number here, though both share the causes and remedies given
  // below.
  if (code == kErrAccessDenied)
    l[0] = SelectLangText("Datenbankzugriff verweigert!", "No data access!");
  else
    l[0] = SelectLangText("Fehlercode: ", "errorcode: ") + FormatLong("########", code);
  l[1] = SelectLangText("Das Programm wird abgebrochen. ", "The program will be cancled. ");
  switch (code) {
  case kShownTooFewFileHandles:
    l[2] = SelectLangText("M\xF6gliche Fehlerursache: zu wenig Filehandle",
                          "Possible error cause: not enough filehandle");
    l[3] = SelectLangText("M\xF6gliche Fehlerbehebung: Erh\xF6hen Sie den Wert",
                          "Possible error correction:Increase FILES in ");
    l[4] = SelectLangText("in der Datei CONFIG.SYS auf 100.", "the file CONFIG.SYS to 100.");
    break;
  case kErrAccessDenied:
  case kErrAccessDeniedFamily:
    l[2] = SelectLangText("M\xF6gliche Ursachen: Programmpfad zu lang (>250) oder "
                          "Vista-Zugriffsschutz oder Schreibschutz auf Datei oder anderes "
                          "Nordal-Programm aktiv.",
                          "Possible error cause: VOREX always activ.");
    l[3] = SelectLangText(" ", "");
    l[4] = SelectLangText("M\xF6gliche Behebung: Programm in Ordner \"Programme\" installieren "
                          "oder bei Vista Programm als Administrator starten (siehe Schalter "
                          "unten) oder Schreibschutz auf Dateien des Programms entfernen oder "
                          "anderes Nordal-Programm beenden!",
                          "");
    break;
  case kErrShortWrite:
    l[2] = SelectLangText("M\xF6gliche Fehlerursache: Zu wenig Plattenspeicher.",
                          "Possible error cause: Not enough disk space.");
    l[3] = SelectLangText("M\xF6gliche Fehlerbehebung: Erh\xF6hen Sie den freien",
                          "Possible error correction: Increase free space");
    l[4] = SelectLangText("Festplattenspeicher.", "on hard disk.");
    break;
  case kErrShortRead: {
    const std::string hotline =
        " Beim Neustart des Programms bauen diese sich wieder auf. Es gehen keine Daten "
        "verloren.\rTritt der Fehler dann immer noch auf, nehmen Sie bitte mit der Hotline "
        "Kontakt auf.";
    l[2] = SelectLangText("M\xF6gliche Fehlerursache: Indexdatei defekt.",
                          "Possible error cause: incorrect index file.");
    l[3] = SelectLangText("M\xF6gliche Fehlerbehebung: Tritt dieser Fehler nach",
                          "Possible error correction: Restart the program.");
    l[4] = SelectLangText("Neustart wieder auf: L\xF6schen Sie alle Dateien mit der Endung .IX "
                          "im Programmordner.",
                          "If error continues: Inform the hotline.");
    l[5] = hotline;
    break;
  }
  // The mask keeps the low 12 bits, so a constant of 8192 + 5 would be matched as 5. The label
  // needs this reduced form because the function is given codes as shown, not as stored in the
  // error entries.
  case IfdErrRepairRunning & 4095: // as shown: its number within the shell's block
    l[2] = SelectLangText("Eine Datei des Programms wird gerade von einem anderen Start des "
                          "Programms repariert.",
                          "A file of the program is being repaired by another start of the "
                          "program.");
    l[3] = SelectLangText("Bitte warten Sie, bis die Reparatur beendet ist, und starten Sie das "
                          "Programm dann erneut.",
                          "Please wait until the repair has ended, then start the program again.");
    break;
  case kErrSavedCopyExists:
    l[2] = SelectLangText("M\xF6gliche Fehlerursache: Reorg. fehlgeschlagen.",
                          "Possible error cause: Reorganisation failure.");
    l[3] = SelectLangText("M\xF6gliche Fehlerbehebung: Tritt gleicher Fehler",
                          "Possible error correction: Restart the program.");
    l[4] = SelectLangText("nach Neustart wieder auf: Benennen Sie .SAV-",
                          "If error continues: Rename .SAV-files");
    l[5] = SelectLangText("Dateien in .DAT-Dateien um.", "to .DAT-files.");
    break;
  default:
    break;
  }
  return l;
}

// Joins the six lines into one text with a carriage return before each line after the first. Empty
// lines get their break too, so a code without a case of its own ends in four bare breaks after
// the line that says the program ends.
void MeldungByCode(int32_t code) {
  const std::array<std::string, 6> lines = MeldungLines(code);
  std::string text = lines[0];
  for (size_t i = 1; i < lines.size(); ++i)
    text += "\r" + lines[i];
  platform::Dienst(ifdHooks().showFehler, "IfdHooks.showFehler", text);
}

// Puts the result of a repair into one text, with a part for each count above zero. With dropped =
// 2, undecided = 1 and the others 0 it gives the sentence on duplicates, a line break and the
// sentence on undecided records in the singular. If no count is above zero and dumpName is empty,
// the text is empty, which a caller can take as nothing to tell.
std::string DroppedRecordsNotice(const std::string &name, int32_t dropped, int32_t empty,
                                 int32_t undecided, int32_t unnamed, const std::string &dumpName) {
  std::string text;
  if (dropped > 0) {
    const std::string n = std::to_string(dropped);
    text = SelectLangText("Beim Neuaufbau der Datei " + name + " wurden " + n +
                              " Datens\xE4tze entfernt, deren Schl\xFCssel doppelt vorkamen.",
                          "Rebuilding the file " + name + " removed " + n +
                              " records whose keys were duplicates.");
  }
  if (empty > 0) {
    const std::string n = std::to_string(empty);
    // The break is put in front of a part only when another one stands before it, so the text does
    // not begin with an empty line whichever counts are zero.
    if (!text.empty())
      text += '\r';
    text += SelectLangText("Beim Neuaufbau der Datei " + name + " wurden " + n +
                               " leere Datens\xE4tze (nur Null-Bytes) entfernt.",
                           "Rebuilding the file " + name + " removed " + n +
                               " empty records (nothing but zero bytes).");
  }
  if (undecided > 0) {
    const std::string n = std::to_string(undecided);
    // In German the verb, the noun and the pronoun all change with the number, so the two forms
    // are written out as whole pieces; English needs only the ending of the noun and the last
    // pronoun. The two choices on this flag within one sentence have to agree.
    const bool one = undecided == 1;
    if (!text.empty())
      text += '\r';
    text += SelectLangText("Beim Neuaufbau der Datei " + name +
                               (one ? " wurde 1 Datensatz behalten, bei dem nicht feststeht, ob "
                                      "er gel\xF6scht war"
                                    : " wurden " + n +
                                          " Datens\xE4tze behalten, bei denen nicht feststeht, "
                                          "ob sie gel\xF6scht waren") +
                               " (die Kette der gel\xF6schten Datens\xE4tze war besch\xE4"
                               "digt). Bitte pr\xFC"
                               "fen Sie " +
                               (one ? "ihn." : "sie."),
                           "Rebuilding the file " + name + " kept " + n +
                               (one ? " record" : " records") +
                               " that may have been deleted (the chain of deleted records was "
                               "damaged). Please check " +
                               (one ? "it." : "them."));
  }
  // Deleted records whose links were lost and that no link names (the second of two
  // neighbouring ones) are kept where they read as in use, among the others: the header's
  // count is all that tells of them.
  if (unnamed > 0) {
    const std::string n = std::to_string(unnamed);
    const bool one = unnamed == 1;
    // After a sentence on undecided records this one continues on the same line: file and damage
    // are already named, so it speaks of further records and warns that the dump may not list all
    // that were kept. Without such a sentence it has to stand alone, and so it starts a new line
    // and names the file and the damaged chain itself.
    if (undecided > 0) {
      text += ' ';
      text += SelectLangText("Nach dem Kopf der Datei " +
                                 (one ? "fehlt der Kette au\xDF"
                                        "erdem 1 gel\xF6schter Datensatz, den"
                                      : "fehlen der Kette au\xDF"
                                        "erdem " +
                                            n + " gel\xF6schte Datens\xE4tze, die") +
                                 " keine Verkn\xFCpfung nennt; die Datei mit dem Inhalt "
                                 "nennt daher wom\xF6glich nicht alle behaltenen Datens\xE4tze.",
                             "By the file's header, " +
                                 (one ? "1 more deleted record" : n + " more deleted records") +
                                 " that no link names left the chain; the file with the "
                                 "contents may therefore not name all records kept.");
    } else {
      if (!text.empty())
        text += '\r';
      text += SelectLangText("Beim Neuaufbau der Datei " + name +
                                 (one ? " fehlte der Kette der gel\xF6schten Datens\xE4tze nach "
                                        "dem Kopf der Datei 1 Datensatz, den"
                                      : " fehlten der Kette der gel\xF6schten Datens\xE4tze nach "
                                        "dem Kopf der Datei " +
                                            n + " Datens\xE4tze, die") +
                                 " keine Verkn\xFCpfung nennt (die Kette war besch\xE4"
                                 "digt).",
                             "Rebuilding the file " + name + ": by the file's header, " + n +
                                 (one ? " deleted record" : " deleted records") +
                                 " that no link names left the damaged chain of deleted "
                                 "records.");
      // This advice belongs to the second form only, since the sentence on undecided records
      // already ends with the request to check them.
      text += ' ';
      text += SelectLangText(std::string(one ? "Er wurde" : "Sie wurden") +
                                 " wom\xF6glich behalten. Bitte pr\xFC"
                                 "fen Sie die Datens\xE4tze der Datei.",
                             std::string(one ? "It" : "They") +
                                 " may have been kept. Please check the file's records.");
    }
  }
  // The path outside the text of the language switch, which is a short string. It goes on the
  // sentence before it (a line break alone reads as no gap where the notice is kept as text).
  if (!dumpName.empty()) {
    // ReorganizeDataFile fills in a dump name only when a dump was written, so the sentence is
    // missing otherwise. It begins with a space and refers back to the records told of before, so
    // a dump name belongs together with at least one count above zero.
    text += ' ';
    text += SelectLangText("Ihr Inhalt steht in der Datei ", "Their contents are in the file ");
    text += dumpName + ".";
  }
  return text;
}

// Goes out as a hint, whereas the reports below about files that the program will not use go to
// showFehler.
void ShowRepairNotice(const std::string &text) {
  platform::Dienst(ifdHooks().showHinweis, "IfdHooks.showHinweis", text);
}

namespace {

// True the first time in a run of the program that a saved copy beside `dataFile` is told of;
// `base` then receives the data file's name without its folder, which the copy takes back.
bool FirstTellingOfSavedCopy(const std::string &dataFile, std::string &base) {
  // The insertion is test and mark in one: its second value is false when the path is already in
  // the set, and base is then left as it was. The set is shared by the reports below, so those
  // that pass the same data file silence one another after the first. Stopping and starting the
  // store does not empty it.
  if (!ifdGlobals().savedCopiesTold.insert(dataFile).second)
    return false;
  const size_t slash = dataFile.find_last_of('/');
  // Cuts after the last slash: "log/QSO.DAT" has it at position 3, and substr(4) gives "QSO.DAT".
  // A name without a slash is taken whole.
  base = slash == std::string::npos ? dataFile : dataFile.substr(slash + 1);
  return true;
}

} // namespace

// Tells the user that a data file is missing while its saved copy lies beside it. Nothing on the
// disk is touched here; the text promises that no empty file is created and the copy is left
// alone, so the caller has to keep to both.
void ReportSavedCopyWithoutDataFile(const std::string &name, const std::string &dataFile,
                                    const std::string &savedCopy) {
  std::string base;
  if (!FirstTellingOfSavedCopy(dataFile, base))
    return;
  // In pieces: a text of the language switch is a short string, and the paths are long.
  platform::Dienst(
      ifdHooks().showFehler, "IfdHooks.showFehler",
      SelectLangText("Die Datei " + name + " fehlt (", "The file " + name + " is missing (") +
          dataFile +
          SelectLangText("). Daneben liegt die gesicherte Kopie ",
                         "). Beside it lies the saved copy ") +
          savedCopy +
          SelectLangText(", zum Beispiel von einer unterbrochenen Reparatur; sie enth\xE4lt die "
                         "Datens\xE4tze der Datei. Das Programm legt keine leere Datei an und "
                         "l\xE4sst die Kopie, wie sie ist.",
                         ", for instance from an interrupted repair; it holds the file's records. "
                         "The program creates no empty file and leaves the copy as it is.") +
          " " +
          SelectLangText("Um die Datens\xE4tze wieder zu verwenden, benennen Sie die Kopie bei "
                         "beendetem Programm in ",
                         "To use the records again, rename the copy to ") +
          base + SelectLangText(" um.", " while the program is not running."));
}

// For a data file and a saved copy of which it is not known which one counts. The text promises
// that neither is changed and that the file is not used, which is for the caller to keep. The base
// name appears twice because the data file must first be moved away before the copy can take over
// its name.
void ReportEarlierRepairUndecided(const std::string &name, const std::string &dataFile,
                                  const std::string &savedCopy) {
  std::string base;
  if (!FirstTellingOfSavedCopy(dataFile, base))
    return;
  // In pieces: a text of the language switch is a short string, and the paths are long.
  platform::Dienst(
      ifdHooks().showFehler, "IfdHooks.showFehler",
      SelectLangText("Die Reparatur der Datei " + name +
                         " durch die vorige Version des Programms war unterbrochen worden. "
                         "Neben der Datei (",
                     "A repair of the file " + name +
                         " by the previous version of the program had been interrupted. Beside "
                         "the file (") +
          dataFile + SelectLangText(") liegt ihre gesicherte Kopie ", ") lies its saved copy ") +
          savedCopy +
          SelectLangText(
              ", die die Datens\xE4tze von vor der Reparatur enth\xE4lt. Da nicht "
              "feststeht, ob die Datei nur das unfertige Ergebnis der Reparatur ist, "
              "l\xE4sst das Programm beide, wie sie sind, und verwendet die Datei nicht.",
              ", which holds the records from before the repair. As it cannot be told "
              "whether the file is no more than the unfinished result of the repair, "
              "the program leaves both as they are and does not use the file.") +
          " " +
          SelectLangText("Um die Datens\xE4tze der Kopie wieder zu verwenden, verschieben Sie bei "
                         "beendetem Programm die Datei ",
                         "To use the records of the copy again, move the file ") +
          base +
          SelectLangText(" in einen anderen Ordner und benennen Sie die Kopie in ",
                         " to another folder and rename the copy to ") +
          base + SelectLangText(" um.", " while the program is not running."));
}

// Here the foreign file is the key of the telling, not the data file, so this message still
// appears when a saved copy of the same data file was told of earlier. The base name received is
// that of the foreign file and is not used in the text. The caller must neither repair nor use the
// data file afterwards.
void ReportForeignRepairFile(const std::string &name, const std::string &dataFile,
                             const std::string &foreign) {
  std::string base;
  if (!FirstTellingOfSavedCopy(foreign, base)) // once per foreign file, beside a copy's telling
    return;
  // In pieces: a text of the language switch is a short string, and the paths are long.
  platform::Dienst(
      ifdHooks().showFehler, "IfdHooks.showFehler",
      SelectLangText("Die Datei " + name + " (", "The file " + name + " (") + dataFile +
          SelectLangText(") muss repariert werden. Daneben liegt die Datei ",
                         ") needs a repair. Beside it lies the file ") +
          foreign +
          SelectLangText(", die nicht vom Programm stammt; unter ihrem Namen legt das Programm "
                         "bei einer Reparatur eine eigene Datei ab. Damit sie erhalten bleibt, "
                         "repariert das Programm die Datei nicht und verwendet sie nicht.",
                         ", which the program did not write; a repair keeps a file of its own "
                         "under that name. So that the file is kept, the program does not repair "
                         "the file and does not use it.") +
          " " +
          SelectLangText("Benennen Sie die Datei bei beendetem Programm um oder verschieben Sie "
                         "sie in einen anderen Ordner; beim n\xE4"
                         "chsten Start wird die Datei repariert.",
                         "Rename it or move it to another folder while the program is not "
                         "running; the next start repairs the file."));
}

// Reports that a finished or changed data file lies beside the copy and marker of a repair. The
// text gives both possible histories, as the files do not tell them apart. Its first sentence runs
// over two pieces, the first ending in a comma and the next beginning with a space and the word
// for "or", so a change to one has to fit the other in both languages. The data file is the key,
// so an earlier report on the same path keeps this one from appearing.
void ReportRepairFilesCameBack(const std::string &name, const std::string &dataFile,
                               const std::string &savedCopy, const std::string &marker) {
  std::string base;
  if (!FirstTellingOfSavedCopy(dataFile, base))
    return;
  // In pieces: a text of the language switch is a short string, and the paths are long.
  platform::Dienst(
      ifdHooks().showFehler, "IfdHooks.showFehler",
      SelectLangText("Neben der Datei " + name + " (", "Beside the file " + name + " (") +
          dataFile + SelectLangText(") liegen die gesicherte Kopie ", ") lie the saved copy ") +
          savedCopy + SelectLangText(" und die Markierung ", " and the marker ") + marker +
          SelectLangText(" einer Reparatur der Datei. Die Datei enth\xE4lt anderes, als die "
                         "Reparatur aus der Kopie schreibt: Entweder war die Reparatur schon zu "
                         "Ende gef\xFChrt, und die Kopie und die Markierung sind danach zur\xFC"
                         "ckgekommen (zum Beispiel aus einer Datensicherung),",
                         " of a repair of the file. The file holds other than what the repair "
                         "writes from the copy: either the repair had been finished and the copy "
                         "and the marker came back afterwards (for instance from a backup),") +
          SelectLangText(" oder die Datei wurde nach der Unterbrechung der Reparatur ver\xE4ndert "
                         "(zum Beispiel aus einer Datensicherung zur\xFC"
                         "ckgeschrieben oder um Datens\xE4tze erg\xE4nzt).",
                         " or the file was changed after the repair had been interrupted (for "
                         "instance restored from a backup or added to).") +
          " " +
          SelectLangText("Die Kopie enth\xE4lt die Datens\xE4tze von vor jener Reparatur, die "
                         "Datei kann Datens\xE4tze enthalten, die der Kopie fehlen.",
                         "The copy holds the records from before that repair; the file may hold "
                         "records that the copy lacks.") +
          " " +
          SelectLangText("Damit keine Datens\xE4tze verloren gehen, l\xE4sst das Programm die "
                         "Datei, die Kopie und die Markierung, wie sie sind, und f\xFChrt die "
                         "Reparatur nicht \xFC"
                         "ber der Datei zu Ende.",
                         "So that no records are lost, the program leaves the file, the copy and "
                         "the marker as they are and does not finish the repair over the file.") +
          " " +
          SelectLangText("Verschieben Sie die Kopie und die Markierung bei beendetem Programm in "
                         "einen anderen Ordner; solange sie dort liegen, repariert das Programm "
                         "die Datei nicht.",
                         "Move the copy and the marker to another folder while the program is not "
                         "running; as long as they lie there, the program does not repair the "
                         "file."));
}

// Has no guard against repetition, so each call shows the hint. The text says that the file is
// repaired, so the call belongs after the repair has been completed from the saved copy.
void ReportInterruptedRepairFinished(const std::string &name) {
  platform::Dienst(
      ifdHooks().showHinweis, "IfdHooks.showHinweis",
      SelectLangText("Die Reparatur der Datei " + name +
                         " war unterbrochen worden (zum Beispiel durch einen Absturz oder "
                         "Stromausfall). Sie wurde jetzt aus der gesicherten Kopie zu Ende "
                         "gef\xFChrt; die Datei ist repariert.",
                     "The repair of the file " + name +
                         " had been interrupted (for instance by a crash or a power cut). It "
                         "has now been finished from the saved copy; the file is repaired."));
}

namespace {

// Closes every block, then deletes the index of the pair `fullName` (none when empty), so that
// its next open rebuilds it from the records in use. Closed first: the index file is held open
// (and locked) by its file block.
void CloseAndDeleteIndex(const std::string &fullName) {
  IfdInternals::CloseRingBlocks();
  // The result of unlink is not needed when the index is already gone, since its absence is what
  // makes the next open rebuild it. An empty name stops here, after the blocks have been closed.
  if (!fullName.empty())
    ::unlink(platform::findExistingName(FileBlockNames(fullName).index).c_str());
}

} // namespace

// ---- Program error handler and error log ------------------------------------------------------

namespace {

// The line that opens an entry of the error log: its date and time.
std::string logHead() {
  return "\r\n*->  " + FormatToday("dd/mm/yyyy") + "  " + FormatNow("hh:mm") + "\r\n";
}

} // namespace

TProgramErrorHandler::TProgramErrorHandler() = default;

// Built anew at each call from the dump name in force, so an error of InitDateiverwaltung itself
// goes to QX.ERR, while one after a successful start goes to IFD.ERR in the data folder.
std::string TProgramErrorHandler::LogFilePath() const {
  return WithPathSeparator(GefundenerDatenPfad) + DumpName();
}

// Builds the log entry from the collected errors, whose numbers run from 1 to Count(). An entry
// may carry no object, as the errors of start and stop pass a null pointer, so IsValidIFDFile has
// to be asked before FullName is read.
std::string TProgramErrorHandler::ErrorLogText() const {
  std::string out = logHead();
  // The current file gets a line of its own only if some entry belongs to a different object. With
  // current file A and errors for A and B, the entry opens with A as InitialFileblock and then
  // lists both; with errors for A alone the Fileblock lines name it already. The break keeps the
  // line from appearing twice.
  if (IsValidIFDFile(CurrentObject)) {
    for (int i = 1; i <= Count(); ++i) {
      if (GetEntry(i).Object != CurrentObject) {
        out += "     InitialFileblock  " + CurrentObject->FullName + "\r\n";
        break;
      }
    }
  }
  for (int i = 1; i <= Count(); ++i) {
    const TIFDErrorEntry e = GetEntry(i);
    if (IsValidIFDFile(e.Object))
      out += "     Fileblock  " + e.Object->FullName + "\r\n";
    // The code passes through DisplayCode, as it does in HandleError, so the number in the log
    // agrees with the one the user is shown.
    out += "     - Err: " + std::to_string(DisplayCode(e.Code)) + "\r\n";
  }
  return out;
}

// Handles the collected errors in the order log, message, closing of the file blocks. Classes up
// to 2 pass without any of the three. The first parameter is not used, and ToFile governs only the
// log: the message for a grave error appears without it too.
void TProgramErrorHandler::HandleError(bool, bool ToFile) {
  if (IfdErrorClass > 2 && ToFile)
    TIFDErrorHandler::AppendToFile(LogFilePath(), ErrorLogText());
  // Entries are numbered from 1, so a result of 0 or less means that there is no entry to show.
  const int worst = WorstEntry();
  if (worst <= 0)
    return;
  const TIFDErrorEntry e = GetEntry(worst);
  if (e.Class <= 2)
    return;
  const int32_t shown = DisplayCode(e.Code);
  MeldungByCode(shown);
  // The code of the worst entry decides whether the damage can be repaired, but the file concerned
  // is taken from the first entry. These can be two different entries.
  TIFDFile *first = GetEntry(1).Object;
  // Damage of an own file's pair (10070 and the other codes a reorganisation repairs): without
  // its index the next open rebuilds the pair from the live records, so the next start heals.
  const bool deleteIndex =
      IsRepairableDamage(shown) && IsValidIFDFile(first) &&
      platform::Dienst(ifdHooks().isOwnFile, "IfdHooks.isOwnFile", first->FullName);
  // The blocks are closed in either case; the empty name only spares the index. The conditional
  // yields a string of its own, so the name does not depend on the object while the blocks are
  // being closed.
  CloseAndDeleteIndex(deleteIndex ? first->FullName : "");
}

// Writes the log entry whatever the error class is and does nothing else: no message is shown and
// the file blocks stay open.
void TProgramErrorHandler::LogWithoutEnd() {
  AppendToFile(LogFilePath(), ErrorLogText());
}

// Adds a single line under a date heading of its own, without looking at the collected errors. It
// is const because the lambda of InstallDienstFehlerLog calls it through a pointer to a const
// handler.
void TProgramErrorHandler::LogLine(const std::string &text) const {
  AppendToFile(LogFilePath(), logHead() + "     " + text + "\r\n");
}

// Deals with a damaged index when the program is to go on running. The collected errors are logged
// first, then the user is told, and last the index is deleted, which brings about the rebuild that
// the message announces for the next access. The code shown is always kErrChainDamaged, whatever
// the collector holds. The closing takes in the blocks of other files too, so a caller must not
// count on any block still being open.
void ReportIndexDamageWithoutEnd(const TIFDFile &file) {
  ErrorCollector().LogWithoutEnd();
  platform::Dienst(
      ifdHooks().showFehler, "IfdHooks.showFehler",
      SelectLangText("Der Index der Datei " + file.Name +
                         " ist besch\xE4"
                         "digt; der Vorgang wurde nicht ausgef\xFChrt. Der Index "
                         "wird beim n\xE4"
                         "chsten Zugriff neu aufgebaut.",
                     "The index of the file " + file.Name +
                         " is damaged; the operation was not carried out. The index is "
                         "rebuilt at the next access.") +
          "\r" + SelectLangText("Fehlercode: ", "errorcode: ") + std::to_string(kErrChainDamaged));
  CloseAndDeleteIndex(file.FullName);
}

} // namespace quivel::recordstore
