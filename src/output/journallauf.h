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
// The mark is a text file of its own ("PRINTED.RUN" in the data directory, UTF-8 lines of
// "key=value"), written under a temporary name and renamed, so that it is either whole or not
// there; PRINTED itself is not changed. A mark whose output never got its name (the PDF's part
// file is still there: the run was killed before the handover) is dropped without a word.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace quivel::output {

// The mark's file name in the data directory.
inline constexpr const char *JournalLaufName = "PRINTED.RUN";

struct JournalLauf {
  enum Art : uint8_t { Datei, Drucker, EMail };
  Art Ausgabeart = Datei;
  QString Ausgabe;    // the PDF file's name, or the printer's
  QString Teildatei;  // the PDF's part file while it has no name yet; empty otherwise
  QString Label;      // the label's name
  int64_t Qsos = 0;   // the QSOs the run journals (the QSOs on the pages that went out)
  int64_t Vorher = 0; // the journal's records before the run's entries
  // The run enters a QSO only when the journal does not know it yet (the layout by copies): the
  // QSOs it did not enter may have been in the journal before.
  bool NurNeue = false;
  bool operator==(const JournalLauf &) const = default;
};

// The mark's path: the data directory + JournalLaufName.
std::string JournalLaufPfad();
// Writes the mark (whole or not at all); false when it could not be written.
bool SchreibeJournalLauf(const JournalLauf &lauf);
// The mark, when there is one that reads whole.
std::optional<JournalLauf> LiesJournalLauf();
// Removes the mark: the run's journal is on the disk, or its output never went out.
void LoescheJournalLauf();

// The message of a run whose journal write was not completed: the output, the label, how many
// of its QSOs it entered in the journal and how many are missing (at most, when it enters only
// QSOs the journal does not know).
std::string JournalLaufText(const JournalLauf &lauf, int64_t eingetragen);

// At the start, with the data files open: a mark left by a run that delivered its output is
// told (the journal's entries counted), and removed. A mark whose output never got its name is
// removed with the part file, without a word. A journal that cannot be opened keeps the mark
// for a later start.
void MeldeUnvollstaendigenJournalLauf();

} // namespace quivel::output
