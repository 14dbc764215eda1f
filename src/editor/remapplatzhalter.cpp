/*
 * Renumbers the placeholders on a label sheet from the fixed template numbering to the fields of
 * the current label's logbook. RemapPlatzhalter chooses the way by the logbook kind: two kinds go
 * through a constant table, the others through the Tphzuordnung dialog. For the dialog,
 * BisherEintrag writes the template number into each entry as "[n]", and EintraegeDerZeile and
 * ZuordnungAusListe recover it from the finished lines. Both ways end by deleting placeholders
 * that found no field, except own-station ones.
 */
#include "editor/remapplatzhalter.h"

#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "editor/maskeditqv4.h"
#include "editor/phzuordg.h"
#include "logbook/catalogue.h"
#include "logbook/datumzeit.h"
#include "logbook/fields.h"
#include "logbook/records.h"
#include "platform/gui/modalresult.h"
#include "shapekinds/qxplatzhalter.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <exception>
#include <string>

namespace quivel::editor {

namespace {

using shapekinds::TQxPlatzhalter;

struct VorlageFeld {
  const char *name;
  int32_t kind9; // TLogFeld
  int32_t kind5; // column of the sibling program's records
};

// The position is the template number, so rows must not be reordered: number 7 is the seventh row,
// "NAME", giving 19 for kind 9 and 8 for kind 5. Raising VorlageFeldAnzahl without adding a row
// still compiles but leaves a null name, which VorlageFeldName would turn into a std::string.
constexpr std::array<VorlageFeld, VorlageFeldAnzahl> kVorlageFelder{{
    {"CALL", 2, 1},       {"QSO_DATE", 1, 2},  {"TIME_ON", 28, 3},     {"TIME_OFF", 37, 11},
    {"RST_SENT", 30, 6},  {"RST_RCVD", 31, 7}, {"NAME", 19, 8},        {"QTH", 20, 21},
    {"FREQ", 18, 4},      {"FREQ_RX", 41, 12}, {"MODE", 16, 5},        {"QSL_SENT", 13, 23},
    {"QSL_RCVD", 12, 22}, {"QSL_VIA", 36, 9},  {"SAT_NAME", 35, 13},   {"OGRIDSQUARE", 42, 20},
    {"OWN_ANT", 33, 16},  {"TX_PWR", 32, 14},  {"QSLCOMMENT", 29, 10},
}};

bool inRange(int32_t n) {
  return n >= 1 && n <= VorlageFeldAnzahl;
}

// The placeholders among the container's children, in child order.
std::vector<QPointer<TQxPlatzhalter>> platzhalterOf(QWidget *labelBlatt) {
  // A separate list is needed because deleting a placeholder changes children() during the walk.
  // Each QPointer becomes null when its object is destroyed, which is why the loops test it.
  std::vector<QPointer<TQxPlatzhalter>> out;
  if (labelBlatt == nullptr)
    return out;
  for (QObject *child : labelBlatt->children())
    if (auto *p = qobject_cast<TQxPlatzhalter *>(child))
      out.emplace_back(p);
  return out;
}

// Deletes an unmapped placeholder unless it is an own-station one.
void freeUnlessMapped(TQxPlatzhalter *p, bool mapped) {
  if (!mapped && !IstEigenstationsPlatzhalter(*p))
    delete p;
}

// Tries every row on every placeholder. One whose number is outside 1-19 matches none and is
// deleted unless it is an own-station one.
void remapByTable(QWidget *labelBlatt, int32_t (*table)(int32_t)) {
  for (const QPointer<TQxPlatzhalter> &p : platzhalterOf(labelBlatt)) {
    if (!p)
      continue;
    bool mapped = false;
    for (int32_t n = 1; n <= VorlageFeldAnzahl; ++n)
      MapFeldIndex(*p, mapped, n, table(n));
    freeUnlessMapped(p, mapped);
  }
}

// Runs the dialog until OK, a confirmed cancel or another ending; the result lines on OK.
int runDialog(QWidget *chooser, const std::vector<std::string> &bisher,
              const std::vector<std::string> &neu, std::vector<std::string> &result) {
  if (chooser != nullptr)
    controls::DisableButtons(chooser);
  int r = platform::mrCancel;
  {
    // The inner block destroys the dialog before the chooser's buttons are enabled again.
    Tphzuordnung dialog(chooser);
    try {
      for (;;) {
        // Both lists are refilled on every round, which undoes the drops of the round before.
        dialog.Listalt->SetLines(bisher);
        dialog.Listneu->SetLines(neu);
        dialog.setModalResult(platform::mrNone);
        r = dialog.ShowModal();
        // Cancelling costs all offered placeholders, so it is confirmed here once more; a "no"
        // counts as undo and starts the dialog again.
        if (r == platform::mrCancel &&
            !controls::AskJaNein("", "Sicherheitsabfrage", "Alle Platzhalter l\xF6schen?", false))
          r = Tphzuordnung::mrZurueck;
        if (r == Tphzuordnung::mrZurueck)
          continue;
        if (r == platform::mrOk)
          result = dialog.Listneu->Lines();
        break;
      }
    } catch (const std::exception &) {
      // The placeholders are treated by the last result (cancel when none came yet).
    }
  }
  if (chooser != nullptr)
    controls::EnableButtons(chooser);
  return r;
}

} // namespace

std::string VorlageFeldName(int32_t n) {
  return inRange(n) ? kVorlageFelder[static_cast<std::size_t>(n - 1)].name : std::string();
}

int32_t VorlageFeldKind9(int32_t n) {
  return inRange(n) ? kVorlageFelder[static_cast<std::size_t>(n - 1)].kind9 : 0;
}

int32_t VorlageFeldKind5(int32_t n) {
  return inRange(n) ? kVorlageFelder[static_cast<std::size_t>(n - 1)].kind5 : 0;
}

bool IstEigenstationsPlatzhalter(const TQxPlatzhalter &p) {
  return p.Format.starts_with("__");
}

// The mapped flag stops a new number from being taken for an old one. For kind 9, row 1 turns 1
// into 2; without the flag row 2 would then turn that 2 back into 1.
bool MapFeldIndex(TQxPlatzhalter &p, bool &mapped, int32_t alt, int32_t neu) {
  if (mapped || p.FeldIndex != alt)
    return false;
  p.FeldIndex = neu;
  mapped = true;
  return true;
}

std::string BisherEintrag(int32_t n) {
  return VorlageFeldName(n) + "[" + std::to_string(n) + "]";
}

// The outer loop runs over the numbers, which gives field order, and the break keeps several
// placeholders of one field down to one entry.
std::vector<std::string> BisherListe(QWidget *labelBlatt) {
  const auto all = platzhalterOf(labelBlatt);
  std::vector<std::string> out;
  for (int32_t n = 1; n <= VorlageFeldAnzahl; ++n)
    for (const QPointer<TQxPlatzhalter> &p : all)
      if (p && p->FeldIndex == n && !IstEigenstationsPlatzhalter(*p)) {
        out.push_back(BisherEintrag(n));
        break;
      }
  return out;
}

namespace {

// The fields the "neu" list offers, one per line: those the editor's placeholder list offers.
std::vector<PlatzhalterFeld> neuFelder() {
  // Without a current label the kind is taken as 0, as in RemapPlatzhalter.
  return PlatzhalterFelder(logbook::AktLabel != nullptr ? logbook::AktLabel->Logbuch.Art : 0);
}

} // namespace

std::vector<std::string> NeuListe() {
  std::vector<std::string> out;
  for (PlatzhalterFeld &f : neuFelder())
    out.push_back(std::move(f.Caption));
  return out;
}

// "Name(NAME[7])(QTH[8])" gives 7 and 8. Brackets holding anything but digits are passed over, and
// the search resumes just after the last "[", so a bracket nested inside is still found.
std::vector<int32_t> EintraegeDerZeile(std::string_view line) {
  std::vector<int32_t> out;
  for (std::size_t open = line.find('['); open != std::string_view::npos;
       open = line.find('[', open + 1)) {
    const std::size_t close = line.find(']', open + 1);
    // With no "]" left, no later "[" can be closed either.
    if (close == std::string_view::npos)
      break;
    const std::string_view digits = line.substr(open + 1, close - open - 1);
    // Nine digits at most keep the value within int32_t: 999999999 fits, ten digits might not.
    if (digits.empty() || digits.size() > 9)
      continue;
    int32_t value = 0;
    bool ok = true;
    for (char c : digits) {
      if (c < '0' || c > '9') {
        ok = false;
        break;
      }
      value = value * 10 + (c - '0');
    }
    if (ok)
      out.push_back(value);
  }
  return out;
}

std::map<int32_t, int32_t> ZuordnungAusListe(const std::vector<std::string> &lines) {
  std::map<int32_t, int32_t> out;
  for (std::size_t k = 0; k < lines.size(); ++k)
    for (int32_t feld : EintraegeDerZeile(lines[k]))
      out.try_emplace(feld, static_cast<int32_t>(k + 1));
  return out;
}

void RemapPlatzhalter(QWidget *labelBlatt, QWidget *chooser) {
  if (labelBlatt == nullptr)
    return;
  const uint8_t art = logbook::AktLabel != nullptr ? logbook::AktLabel->Logbuch.Art : 0;
  if (art == logbook::laZentrellaLogbuch) {
    remapByTable(labelBlatt, VorlageFeldKind9);
  } else if (art == logbook::laDatenbank) {
    remapByTable(labelBlatt, VorlageFeldKind5);
  } else {
    if (platzhalterOf(labelBlatt).empty())
      return;
    // This one list supplies both the captions shown and the fields looked up below, so line k of
    // the dialog is neu[k - 1]. Drops only lengthen the lines and never move them.
    const std::vector<PlatzhalterFeld> neu = neuFelder();
    std::vector<std::string> captions;
    for (const PlatzhalterFeld &f : neu)
      captions.push_back(f.Caption);
    std::vector<std::string> result;
    const int r = runDialog(chooser, BisherListe(labelBlatt), captions, result);
    // Any result but OK leaves the map empty, so the loop below deletes every placeholder that is
    // not an own-station one.
    const std::map<int32_t, int32_t> zuordnung =
        r == platform::mrOk ? ZuordnungAusListe(result) : std::map<int32_t, int32_t>();
    // The children are collected again, since the dialog ran its own event loop in between. Each
    // placeholder is looked up once by its old number, so no flag against double mapping is needed
    // here.
    for (const QPointer<TQxPlatzhalter> &p : platzhalterOf(labelBlatt)) {
      if (!p)
        continue;
      bool mapped = false;
      // Own-station placeholders are not offered in the dialog and keep their number.
      if (IstEigenstationsPlatzhalter(*p))
        continue;
      // Each line stands for the field whose caption it shows (a column without a caption is
      // not listed, so a line's number need not be its column's). The time of a date with its
      // time of day prints by a time mask.
      if (const auto found = zuordnung.find(p->FeldIndex);
          found != zuordnung.end() && found->second >= 1 &&
          found->second <= static_cast<int32_t>(neu.size())) {
        const PlatzhalterFeld &f = neu[static_cast<std::size_t>(found->second - 1)];
        p->FeldIndex = f.Feld;
        // A field without a mask leaves the placeholder's Format as it is, and so does a Format
        // that already counts as a time mask.
        if (!f.Maske.empty() && !logbook::IstZeitMaske(p->Format))
          p->Format = f.Maske;
        mapped = true;
      }
      freeUnlessMapped(p, mapped);
    }
  }
  labelBlatt->update();
}

} // namespace quivel::editor
