#pragma once

// The templates and symbols a new data directory starts with. The program has no command that
// adds either, so without them a new user would see empty choosers. Each design is built here
// in code from the element classes and stored through the elements' own record writers and
// the record store, exactly as the program reads them back: templates into QVLABELV (with a
// German note each in QVLABENV), symbols into the symbol library KEVA1004.
//
// Template placeholders number their fields by the template numbering (1 "CALL" ...
// 19 "QSLCOMMENT"); own-station placeholders carry their token as mask and caption.

#include <string>
#include <vector>

namespace quivel::shapes {
class TQxElement;
}

namespace quivel::editor {

// A shipped design's key.
struct EntwurfName {
  std::string gruppe;
  std::string name;
};

// The shipped templates and symbols, in the order they are written.
const std::vector<EntwurfName> &MitgelieferteVorlagen();
const std::vector<EntwurfName> &MitgelieferteSymbole();

// Adds a template to QVLABELV (which must be open): its main record with the size in mm, the
// note (when not empty) as a new record of QVLABENV, and the elements' stream in the main
// record and continuation records. False when a record could not be added.
bool AddVorlage(const std::string &gruppe, const std::string &name, double breiteMM, double hoeheMM,
                const std::string &notiz, const std::vector<shapes::TQxElement *> &elemente);

// Adds a symbol to KEVA1004 (which must be open): the members' records back to back. False when
// they do not fit one record or the record could not be added.
bool AddSymbol(const std::string &gruppe, const std::string &name,
               const std::vector<shapes::TQxElement *> &mitglieder);

// Writes every shipped template and symbol into the data directory of the running record
// store (the files are opened and closed here). False with a reason in fehler.
bool SchreibeMitgelieferteEntwuerfe(std::string &fehler);

} // namespace quivel::editor
