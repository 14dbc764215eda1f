/*
 * Settles which of several columns with one name bears that name, using the mark each column keeps
 * of its field's own name. KeepOwnName stores the mark, the two predicates compare it with marks
 * computed afresh, and NamensSpalte picks a column from their answers. The names themselves are
 * not kept, so marks can only be compared, not read back.
 */
#include "logbook/eigennamen.h"

#include "logbook/fnv.h"
#include "recordstore/strings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace quivel::logbook {

EigennamenHooks &eigennamenHooks() {
  static EigennamenHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", EigennamenHooks, eigennamenHooks, eigenerName);

uint32_t OwnNameMarkOf(std::string_view ownName) {
  const uint32_t h = Fnv1a32(recordstore::UpperStr(ownName));
  // 0 is reserved for a column without a mark, so a hash of 0 is moved to 1.
  return h == 0 ? 1 : h;
}

void KeepOwnName(TSpaltenDefRec &column, std::string_view ownName) {
  const uint32_t mark = OwnNameMarkOf(ownName);
  std::memcpy(column.OwnNameMark, &mark, sizeof mark);
}

uint32_t OwnNameMark(const TSpaltenDefRec &column) {
  uint32_t mark = 0;
  std::memcpy(&mark, column.OwnNameMark, sizeof mark);
  return mark;
}

bool TraegtEigenenNamen(const TSpaltenDefRec &column) {
  const uint32_t mark = OwnNameMark(column);
  return mark == 0 || mark == OwnNameMarkOf(column.Name.view());
}

bool NenntQslFeld(const TSpaltenDefRec &column) {
  static const uint32_t kMarken[] = {OwnNameMarkOf("QSL_CALL"), OwnNameMarkOf("QSLDATUM"),
                                     OwnNameMarkOf("QSL_DATUM")};
  const uint32_t mark = OwnNameMark(column);
  return !TraegtEigenenNamen(column) &&
         std::find(std::begin(kMarken), std::end(kMarken), mark) != std::end(kMarken);
}

int NamensSpalte(const TLogbuchDefRec &def, const std::function<bool(std::string_view)> &passt,
                 bool letzte) {
  // Column numbers start at 1, so 0 means not found yet.
  int erste = 0, ersteQsos = 0, eigene = 0, ersteEigene = 0, letzteEigene = 0;
  for (int c = 1; c <= 52; ++c) {
    const TSpaltenDefRec &s = def.Spalten[c - 1];
    if (!passt(s.Name.view()))
      continue;
    if (erste == 0)
      erste = c;
    if (ersteQsos == 0 && !NenntQslFeld(s))
      ersteQsos = c;
    if (!TraegtEigenenNamen(s))
      continue;
    ++eigene;
    if (ersteEigene == 0)
      ersteEigene = c;
    letzteEigene = c;
  }
  // With QSLDATUM in column 1 and DATUM in column 4, both recognised as QSO_DATE, no column bears
  // its own name and 4 is returned.
  if (eigene == 0)
    return ersteQsos != 0 ? ersteQsos : erste;
  return eigene > 1 && letzte ? letzteEigene : ersteEigene;
}

namespace {

// The test of a name equal to column c's, compared upper-cased.
std::function<bool(std::string_view)> gleichWie(const TLogbuchDefRec &def, int c) {
  // The upper-cased name is captured by value, so the test does not depend on def afterwards.
  return [name = recordstore::UpperStr(def.Spalten[c - 1].Name.view())](std::string_view n) {
    return recordstore::UpperStr(n) == name;
  };
}

} // namespace

bool TeiltNamen(const TLogbuchDefRec &def, int c) {
  if (c < 1 || c > 52 || def.Spalten[c - 1].Name.view().empty())
    return false;
  const auto gleich = gleichWie(def, c);
  int gleiche = 0;
  for (const TSpaltenDefRec &s : def.Spalten)
    gleiche += gleich(s.Name.view()) ? 1 : 0;
  // The count includes column c itself.
  return gleiche > 1;
}

int NamensTraeger(const TLogbuchDefRec &def, int c) {
  if (c < 1 || c > 52 || def.Spalten[c - 1].Name.view().empty())
    return c;
  return NamensSpalte(def, gleichWie(def, c));
}

} // namespace quivel::logbook
