#pragma once

// A label given another logbook in the label list manager is read from the new logbook first
// (which stores the new description in the label's main record), and only then do the user and
// the program assign its placeholders, print conditions, e-mail text and address column to the
// new fields. Until that assignment is stored, the label would name the old logbook's fields on
// the new one: a kill, a cancel or a failed write in between would leave every print and every
// mail with other columns' values. So the change of logbook is one step as seen from outside:
//
// - before the logbook page is shown, the label's main record as it is stored is written whole
//   beside the label file (in the data directory, "LBWECHSEL.MRK"), and then the label's main
//   record is stored with TLabelRec::LogbuchWechsel = 1;
// - the read of the new logbook stores the label as ever, the mark kept;
// - the write that stores the assigned design, e-mail text and address column with the new
//   description clears the mark: from then on the new logbook stands; the file goes afterwards;
// - a cancel or a failed write puts the record as it was back over the label's main record
//   (which clears the mark), and the file goes.
//
// A file found later (PruefeLogbuchWechsel: at the start once the label file is open, and before
// each open of the import file or the print list, where a full disk kept the record from going
// back at once; never while this process's change runs): where the label it names still carries
// the mark, its record as it was goes back, unless its new logbook names the same fields (the same
// program, or the same file of no program: the read kept its placeholders on their columns
// itself) and it only loses the mark; either way the file goes.
// The design's continuation records are changed only by the write that clears the mark (the
// staged chain of designsave.h), so the main record as it was is the whole label as it was. The
// shared import file and print list stay as the read left them: the label on its old logbook
// takes them for another logbook's rows, as after another label's read.

#include <memory>
#include <string>

namespace quivel::logbook {

// Finishes or takes back a change of logbook a kill left (above); nothing where none waits or
// the label file is closed. False where a record could not be put back: the file then waits for
// the next check.
bool PruefeLogbuchWechsel();

// One change of logbook for the current label (AktLabel, positioned on its main record). The
// constructor writes the record as it is stored and marks the label; begonnen() tells whether it
// could (else fehlt() says why, and the change must not begin). abschliessen() is called once the
// write that cleared the mark stood; zuruecknehmen() puts the label back as it was. The
// destructor takes back a change neither finished nor taken back.
class LogbuchWechsel {
public:
  LogbuchWechsel();
  ~LogbuchWechsel();
  LogbuchWechsel(const LogbuchWechsel &) = delete;
  LogbuchWechsel &operator=(const LogbuchWechsel &) = delete;

  bool begonnen() const { return offen_; }
  const std::string &fehlt() const { return fehlt_; }

  // The new logbook stands (the label's mark was cleared in the write that stored it): the
  // record as it was goes.
  void abschliessen();
  // The label's main record as it was goes back over it (AktLabel then holds it), and the file
  // goes. False where it could not be written: the next start puts it back.
  bool zuruecknehmen();

private:
  bool offen_ = false;
  std::string fehlt_;
  std::string gruppe_, name_;
  std::string pfad_;
};

} // namespace quivel::logbook
