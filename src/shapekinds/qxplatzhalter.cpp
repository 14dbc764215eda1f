/*
 * Fills, fits and draws a mask element whose caption is the value of one logbook field or
 * own-station token. On a label area ReadRecord fills the caption at once for the first QSO, while
 * a placeholder with a higher DatensatzNr waits, empty, until FillFromQSO is called with its
 * number. Both paths read the value through FeldText, correct it for the sibling logbooks and then
 * call FitBoxToText, so the box matches the final text. DrawKind places that text by alignment and
 * turn, and the property bar methods exchange the same fields with the mask editor. Text is
 * handled as single-byte strings and becomes a QString only for measuring and drawing.
 */
#include "shapekinds/qxplatzhalter.h"

#include "controls/messagewindows.h"
#include "controls/qxedit.h"
#include "logbook/activelogbook.h"
#include "logbook/bands.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "platform/dienst.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvastext.h"
#include "platform/gui/components.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hookregistry.h"
#include "recordstore/strings.h"
#include "shapekinds/kinddraw.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxgrips.h"
#include "text/texthelpers.h"

#include <QCheckBox>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace quivel::shapekinds {

using namespace shapes;

namespace {

// The array size must match the number of entries: a larger size would leave empty views at the
// end, and IstEigenerPlatzhalter would then take a placeholder without a mask for an own-station
// one.
constexpr std::array<std::string_view, 25> kEigeneTokens = {
    "__QSLManager__",    "__EigCALL__",      "__EigName__",      "__EigStrasse__",
    "__EigOrt__",        "__EigLand__",      "__EigDOK__",       "__EigLocator__",
    "__EigWAZ__",        "__EigITU__",       "__EigEMail__",     "__EigInternet__",
    "__EigQSLManager__", "__EigExCall1__",   "__EigExCall2__",   "__EigExCall3__",
    "__EigExCall4__",    "__EigMitglied1__", "__EigMitglied2__", "__EigMitglied3__",
    "__EigMitglied4__",  "__EigMitglied5__", "__EigStation1__",  "__EigStation2__",
    "__EigStation3__"};

// The view flags of the print selection's buffers.
constexpr uint16_t kAuswahlSicht = 2;

QString q(const std::string &s) {
  return platform::toQString(s);
}

// An element that does not sit on a sheet gets no editor, which makes the property bar methods
// below return without touching any control.
TMaskenEditorHost *editorFor(const TQxShape &shape) {
  return shape.Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
}

// Strips blanks only, not tabs or line ends; a text of nothing but blanks becomes empty, which
// DrawKind uses to recognise a value with nothing to print.
std::string trimBlanks(const std::string &s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos)
    return {};
  const std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Brings the 64-bit drawing positions back to int by clamping, so that 3000000000 becomes
// 2147483647 instead of wrapping round to a negative coordinate.
int toInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void makeVisible(QWidget *w, bool on) {
  if (w != nullptr)
    w->setVisible(on);
}

// A frequency text in MHz as a number: blanks around it allowed, the first ',' taken as the
// decimal point; false for anything that is not a number.
bool frequencyOf(std::string text, double &mhz) {
  // Only the first comma is replaced, so "14,25" is read as 14.25, while "1,234,5" keeps its
  // second comma and is rejected by the full-length check below.
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos)
    text[comma] = '.';
  text = trimBlanks(text);
  if (text.empty())
    return false;
  const char *first = text.data();
  const char *last = text.data() + text.size();
  // std::from_chars does not accept a leading plus sign, so it is skipped here.
  if (*first == '+')
    ++first;
  // The number must use up the whole text, otherwise "14.2 MHz" would pass as 14.2. The finite
  // check is needed because from_chars also reads "inf" and "nan" as values.
  const auto res = std::from_chars(first, last, mhz);
  return res.ec == std::errc() && res.ptr == last && std::isfinite(mhz);
}

} // namespace

// The comparison is exact, including case and underscores; a mask that merely contains a token
// counts as an ordinary output mask.
bool IstEigenerPlatzhalter(std::string_view format) {
  return std::find(kEigeneTokens.begin(), kEigeneTokens.end(), format) != kEigeneTokens.end();
}

PlatzhalterHooks &platzhalterHooks() {
  static PlatzhalterHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shapekinds", PlatzhalterHooks, platzhalterHooks, FrageJaNein, PHEckeFactory);

// ---- Construction -------------------------------------------------------------------------------

TQxPlatzhalter::TQxPlatzhalter(QWidget *owner, int32_t x, int32_t y) : TQxLabel(owner, x, y) {
  // Loading is on only while the handler is attached and then returns to the state the base
  // constructor left, so a caller such as CreateCopy still decides itself when loading ends.
  const bool wasLoading = Loading;
  Loading = true;
  OnDragOver = [this](QObject *sender, QObject *source, int dx, int dy, platform::TDragState state,
                      bool &accept) { PlatzDragOver(sender, source, dx, dy, state, accept); };
  Loading = wasLoading;
}

TQxShape *TQxPlatzhalter::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TQxPlatzhalter(CopyOwner(*this, owner), NoPosition, NoPosition);
  // Base data comes first and the placeholder's own fields after it. Loading is cleared only when
  // all of them are set, and PlaceCopy comes last because it positions the finished copy.
  copy->CopyFrom(*this);
  copy->setShape(platform::stRectangle);
  copy->CopyLabelFrom(*this);
  copy->Ausrichtung = Ausrichtung;
  copy->Format = Format;
  copy->FeldIndex = FeldIndex;
  copy->MitTextAusfuellen = MitTextAusfuellen;
  copy->setTag(Tag());
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

// Corners 0, 1 and 3 are P1, P2 and P4. The test is an exact comparison, and a quarter turn counts
// as turned, too: with P1 at (10, 10) and P2 at (10, 60) the y values differ.
bool TQxPlatzhalter::IstBoxGedreht() const {
  return Corners[0].x != Corners[3].x || Corners[0].y != Corners[1].y;
}

// ---- Grips --------------------------------------------------------------------------------------

void TQxPlatzhalter::CreateGrips() {
  if (Locked || Blatt() == nullptr)
    return;
  // The grips are made through the hook, so this class needs no knowledge of TQxPHEcke;
  // PHEckeFactory has to be filled before a placeholder on a sheet creates its grips.
  for (int nr = 1; nr <= 8; ++nr)
    platform::Dienst(platzhalterHooks().PHEckeFactory, "PlatzhalterHooks.PHEckeFactory", *this, nr);
  TQxLabel::CreateGrips();
}

void TQxPlatzhalter::PlaceGrips() {
  if (Locked || Blatt() == nullptr)
    return;
  // The placeholder's own grips are the grips that are neither frame nor move grips.
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxGrip *>(c))
      if (qobject_cast<TQxEcke *>(g) == nullptr && qobject_cast<shapes::TQxKreuz *>(g) == nullptr)
        g->Place();
  TQxLabel::PlaceGrips();
}

void TQxPlatzhalter::ShowGrips(bool value) {
  if (Locked || Blatt() == nullptr)
    return;
  TQxLabel::ShowGrips(value);
}

// The text element's handling runs first for every source. After it only the placeholder's own
// text-size grips are followed up; frame and move grips are left to the base handler.
void TQxPlatzhalter::PlatzDragOver(QObject *Sender, QObject *Source, int X, int Y,
                                   platform::TDragState State, bool &Accept) {
  ShapeDragOver(Sender, Source, X, Y, State, Accept);
  auto *grip = qobject_cast<TQxGrip *>(Source);
  if (grip == nullptr || qobject_cast<TQxEcke *>(grip) != nullptr ||
      qobject_cast<shapes::TQxKreuz *>(grip) != nullptr)
    return;
  // A grip of another placeholder dragged across this one must not react here. X and Y are
  // relative to this element, so its position is added: with Left 50, an X of 10 becomes 60.
  if (platform::Components(this).contains(grip))
    grip->DragTo(X + Left(), Y + Top());
}

// ---- Geometry -----------------------------------------------------------------------------------

void TQxPlatzhalter::RotateBy(double angle) {
  if (angle != 0) {
    // Both are set before the turn because alignment is only worked out for upright and
    // quarter-turned boxes; at other angles DrawKind starts the text at P1, which suits a box that
    // follows its text.
    Ausrichtung = 0;
    MitTextAusfuellen = true;
  }
  TQxLabel::RotateBy(angle);
}

void TQxPlatzhalter::FitTextToBox() {
  if (MitTextAusfuellen)
    TQxLabel::FitTextToBox();
}

// Measures the caption at screen size and moves only the right and bottom edges; left and top stay
// fixed. The caption must already be final, which is why the filling methods call this last.
void TQxPlatzhalter::FitBoxToText() {
  platform::TCanvas &canvas = Canvas();
  const TextWinkel wk = Winkel0();
  int32_t w = 0, h = 0;
  {
    FontScope scope(canvas);
    PrepareCanvasFont(canvas);
    scope.use(wk.Escapement, std::abs(DrawPix(false, true, true, FontSizeMM)),
              mm2Pix(true, true, true, CharWidthMM));
    const QString t = q(GetText());
    w = canvas.TextWidth(t);
    h = canvas.TextHeight(t);
  }
  const double c = std::cos(wk.Theta), s = std::sin(wk.Theta);
  // The upright rectangle enclosing the turned text: a text 100 wide and 20 high gives 100 by 20
  // without a turn and 20 by 100 after a quarter turn. The absolute values keep the size positive
  // for every angle.
  const int32_t pw = std::abs(RoundToInt(s * h)) + std::abs(RoundToInt(c * w));
  const int32_t ph = std::abs(RoundToInt(c * h)) + std::abs(RoundToInt(s * w));
  const double right = Pix2mm(pw, true, true, true) + GetLeftMM();
  const double bottom = Pix2mm(ph, false, true, true) + GetTopMM();
  // A box with a fixed size is only widened, never narrowed, so a short value leaves room for the
  // alignment to work in.
  if (MitTextAusfuellen || right > GetRightMM())
    SetRightMM(right);
  if (MitTextAusfuellen || bottom > GetBottomMM())
    SetBottomMM(bottom);
  PlaceGrips();
}

// ---- Filling ------------------------------------------------------------------------------------

std::string TQxPlatzhalter::FeldText(int32_t feld, std::string_view mask) const {
  // FormatPlatzhalter also reports whether the value is a date and its day; neither is needed for
  // a caption, so both are dropped.
  bool isDate = false;
  int32_t day = -1;
  std::string text;
  logbook::FormatPlatzhalter(2, feld, mask, kAuswahlSicht, isDate, day, nullptr, text);
  return text;
}

namespace {

// The bytes every field of the table is read from: the logbook description, the current QSO of
// the print list (its row and, for the sibling layouts, its record) and the copy number. Each
// piece is preceded by its length, a missing one by -1.
class TabellenQuelle {
public:
  // The pieces are always added in the same order, since gleich compares them by position. Without
  // a current logbook only the missing description and the copy number are recorded.
  TabellenQuelle() {
    const logbook::TLogbuchDefRec *def = logbook::AktLogbuch();
    add(def, sizeof(logbook::TLogbuchDefRec));
    add(&logbook::KopieNummer, sizeof logbook::KopieNummer);
    if (def != nullptr) {
      const logbook::LogbuchPuffer b =
          logbook::LogbuchPufferFuer(*def, logbook::lsAuswahl, nullptr);
      add(b.row.data, b.row.size);
      add(b.sibling.data, b.sibling.size);
    }
  }
  // The total size is compared first, which bounds the later reads. At least two length entries
  // are always expected, so an empty stand never matches and a column not yet filled gets filled.
  bool gleich(const std::vector<uint8_t> &stand) const {
    std::size_t n = 0;
    for (const Stueck &s : stuecke_)
      n += sizeof s.laenge + (s.daten != nullptr ? s.laenge : 0);
    if (stand.size() != n)
      return false;
    std::size_t pos = 0;
    for (const Stueck &s : stuecke_) {
      // The length of each piece is checked before its bytes: a row of 10 and a sibling of 20
      // bytes have the same total as 20 and 10, and only the lengths tell them apart.
      if (std::memcmp(stand.data() + pos, &s.laenge, sizeof s.laenge) != 0)
        return false;
      pos += sizeof s.laenge;
      if (s.daten == nullptr)
        continue;
      if (std::memcmp(stand.data() + pos, s.daten, s.laenge) != 0)
        return false;
      pos += s.laenge;
    }
    return true;
  }
  // Writes exactly the layout gleich reads, a length followed by the bytes if there are any; the
  // two must be changed together.
  void merke(std::vector<uint8_t> &stand) const {
    stand.clear();
    for (const Stueck &s : stuecke_) {
      const auto *l = reinterpret_cast<const uint8_t *>(&s.laenge);
      stand.insert(stand.end(), l, l + sizeof s.laenge);
      if (s.daten != nullptr)
        stand.insert(stand.end(), s.daten, s.daten + s.laenge);
    }
  }

private:
  struct Stueck {
    const uint8_t *daten;
    int64_t laenge;
  };
  // Keeps just the pointer and copies nothing, so the object is meant for use within one call,
  // while the logbook buffers it points into stay in place.
  void add(const void *daten, std::size_t laenge) {
    stuecke_.push_back(Stueck{static_cast<const uint8_t *>(daten),
                              daten != nullptr ? static_cast<int64_t>(laenge) : -1});
  }
  std::vector<Stueck> stuecke_;
};

} // namespace

void FillTextFeldTabelle(TQxDEtik &area, int spalte) {
  if (spalte < 1 || spalte > TextFeldSpalten)
    return;
  // Every placeholder of a label fills the same column from the same QSO. When none of the
  // bytes its values are read from changed since the column was filled last, reading the hundred
  // fields again would give the same texts: the column stays as it is.
  const TabellenQuelle quelle;
  std::vector<uint8_t> &stand = area.TextFeldQuelle(spalte);
  if (quelle.gleich(stand))
    return;
  // The remembered state is dropped before the column is overwritten and stored again only after
  // the last field. If reading is broken off by an exception, the half-filled column is not taken
  // for a current one.
  stand.clear();
  for (int n = 1; n <= TextFeldFelder; ++n) {
    std::string value;
    logbook::ReadLogFeld(2, static_cast<uint8_t>(n), logbook::lsAuswahl, value);
    // Two tables are filled in step: here the value of logbook field n, further down the trimmed
    // text of the logbook's own column n, read with an empty mask.
    area.TextFeld(n, spalte) = value;
    // The e-mail text may name the logbook's columns, too, read as a placeholder reads them.
    bool isDate = false;
    int32_t day = -1;
    std::string text;
    logbook::FormatPlatzhalter(2, n, "", kAuswahlSicht, isDate, day, nullptr, text);
    area.TextLogbuchSpalte(n, spalte) = recordstore::TrimStr(text);
  }
  quelle.merke(stand);
}

// Without a current label the table is filled as well; only a label whose e-mail kind is emKeine
// skips the work.
void TQxPlatzhalter::FillTextFeldTabelle(int spalte) {
  TQxDEtik *area = DEtik();
  if (area == nullptr)
    return;
  // The table serves the text of a QSL e-mail only; a printed label never reads it.
  if (logbook::AktLabel != nullptr && logbook::AktLabel->EMailArt == logbook::emKeine)
    return;
  shapekinds::FillTextFeldTabelle(*area, spalte);
}

// Replaces captions that need a different reading in the two sibling logbooks. Other field indexes
// return before SetText and keep the text FeldText gave them, so this must run after the caption
// was set.
void TQxPlatzhalter::KorrigiereGeschwisterLogbuch() {
  const logbook::TLogbuchDefRec *def = logbook::AktLogbuch();
  if (def == nullptr)
    return;
  const std::string_view program = def->Programm.view();
  if (program != "ZENTRELLA3" && program != "ZENTRELLA4")
    return;
  std::string t = GetText();
  if (FeldIndex == 2) {
    // Everything from the first '#' on is cut before the suffixes are looked at, because they
    // count only at the end of the text: "CALL/P#2" becomes "CALL/P" and then "CALL/p".
    const std::size_t hash = t.find('#');
    if (hash != std::string::npos)
      t.erase(hash);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kSuffixe = {
        {{"/P", "p"}, {"/M", "m"}, {"/MM", "mm"}, {"/AM", "am"}, {"/QRP", "qrp"}}};
    for (const auto &[suffix, lower] : kSuffixe) {
      const std::size_t at = t.find(suffix);
      if (at != std::string::npos && at + suffix.size() == t.size())
        t = t.substr(0, at + 1) + std::string(lower);
    }
  } else if (FeldIndex == 59) {
    // The record number of the print selection's current QSO; none without a current record.
    t.clear();
    recordstore::TIFDFile *f = logbook::GetLogbuchFile(2, logbook::lsAuswahl);
    // The number is read from bytes 4 to 7 of the record buffer, hence the minimum size of 8. It
    // is copied out with memcpy because the address need not be aligned for an int32_t.
    if (f != nullptr && f->CurRef > 0 && f->Buffer != nullptr && f->BufSize >= 8) {
      int32_t nr = 0;
      std::memcpy(&nr, f->Buffer + 4, 4);
      t = recordstore::FormatLong("######", nr);
    }
  } else if (FeldIndex == 28) {
    t = FeldText(logbook::lfTimeOn, Format);
  } else if (FeldIndex == 15 || FeldIndex == 17 || FeldIndex == 40) {
    // Field 40 takes its band from the receive frequency, 15 and 17 from the normal one. The
    // frequency is read with an empty mask, so the placeholder's own Format cannot disturb the
    // conversion to a number.
    const int32_t freqFeld = FeldIndex == 40 ? logbook::lfFreqRx : logbook::lfFreq;
    const std::string freq = FeldText(freqFeld, "");
    t = freq;
    if (!freq.empty()) {
      // A frequency that is not a number has no band: the caption stays empty.
      double mhz = 0;
      t = frequencyOf(freq, mhz) ? logbook::FormatBand(logbook::FreqToBand(mhz)) : std::string();
    }
  } else {
    return;
  }
  SetText(t);
}

// Runs only while a record is read, after the sibling corrections. Answering yes to the first
// question keeps the whole caption; otherwise a second question chooses between two parts.
void TQxPlatzhalter::FrageZweiRufzeichen() {
  const logbook::TLogbuchDefRec *def = logbook::AktLogbuch();
  if (def == nullptr)
    return;
  const int32_t callSpalte = logbook::FeldKarteSpalte(*def, logbook::lfCall);
  // The callsign column must be at least 1, or a placeholder with field index 0 could match a
  // logbook that has no such column. In a logbook of kind laDatenbank field 1 counts as the
  // callsign, too.
  const bool callFeld = (FeldIndex == callSpalte && callSpalte >= 1) ||
                        (FeldIndex == 1 && def->Art == logbook::laDatenbank);
  if (!callFeld)
    return;
  const std::string t = GetText();
  const std::size_t slash = t.find('/');
  if (slash == std::string::npos)
    return;
  const auto ask = [](const std::string &text) {
    if (platzhalterHooks().FrageJaNein)
      return platzhalterHooks().FrageJaNein(text);
    return controls::AskJaNein("", "", text, true);
  };
  // Each part at most 255 characters long.
  const std::string a = t.substr(0, std::min<std::size_t>(slash, 255));
  const std::string b = t.substr(slash + 1, 255);
  const std::size_t slash2 = b.find('/');
  if (slash2 == std::string::npos) {
    // Parts under four characters are taken as prefixes or suffixes: "CALL/p" and "XX/CALL" are
    // printed whole without a question, "CALL1/CALL2" is asked about.
    if (a.size() < 4 || b.size() < 4)
      return;
    if (ask("Das Rufzeichenfeld " + t + " enth\xE4lt 2 Rufzeichen.\rSollen beide Rufzeichen " +
            "ausgedruckt werden?"))
      return;
    SetText(ask("Soll der erste Teil des Rufzeichenfeldes\r" + t + " ausgedruckt werden?") ? a : b);
    return;
  }
  const std::string m = b.substr(0, slash2);
  // The text is split at the first two slashes only, so any further slash stays in this last part.
  const std::string r = b.substr(slash2 + 1);
  const std::array<std::pair<const std::string *, const std::string *>, 3> paare = {
      {{&a, &r}, {&a, &m}, {&r, &m}}};
  // The first pair in which both parts have at least four characters decides, and no other pair is
  // asked about. For "XX/CALL1/CALL2" the two pairs with "XX" drop out, and the question offers
  // "CALL2", with "CALL1" as the alternative.
  for (const auto &[first, second] : paare) {
    if (first->size() < 4 || second->size() < 4)
      continue;
    if (ask("Das Rufzeichenfeld " + t + " enth\xE4lt mehrere Rufzeichen.\rSollen alle " +
            "Rufzeichen ausgedruckt werden?"))
      return;
    SetText(ask("Soll der Teil " + *first + " des Rufzeichenfeldes\r" + t + " ausgedruckt werden?")
                ? *first
                : *second);
    return;
  }
}

void TQxPlatzhalter::FillFromQSO(int32_t nr) {
  // The number must match exactly: a placeholder holding 0 is not filled by a call with 1.
  // Elements that are not on a print surface are left alone.
  if (DatensatzNr != nr || !AufVorschau())
    return;
  // The flag is cleared so that the conditions are evaluated afresh for this QSO. If it is set
  // again afterwards, the element is hidden or shows an optional text, and the field value must
  // not overwrite that.
  BedingungenGeprueft = false;
  EvalBedingungen();
  SelectOptionalText();
  if (!BedingungenGeprueft) {
    if (DEtik() != nullptr) {
      // Numbers 0 and 1 share column 1. A number beyond the table's columns still fills the
      // caption but no column.
      if (nr == 0 || nr == 1)
        FillTextFeldTabelle(1);
      else if (nr >= 2 && nr <= TextFeldSpalten)
        FillTextFeldTabelle(nr);
    }
    SetText(FeldText(FeldIndex, Format));
    KorrigiereGeschwisterLogbuch();
    FitBoxToText();
  }
  DatensatzNr = 0;
}

// ---- Drawing ------------------------------------------------------------------------------------

std::string TQxPlatzhalter::BreakLine(const std::string &s) {
  if (MitTextAusfuellen || s.empty())
    return s;
  platform::TCanvas &canvas = Canvas();
  FontScope scope(canvas);
  PrepareCanvasFont(canvas);
  scope.use(0, std::abs(DrawPix(false, true, true, FontSizeMM)),
            mm2Pix(true, true, true, CharWidthMM));
  const double spacing = mm2Pix(true, true, true, CharSpacingMM);
  const int64_t width = Width();
  // Tries the longest piece first: the whole text, then each shorter one ending in a break
  // character. If "AB CD EF" is too wide, the next candidate is "AB CD ", with its blank kept at
  // the end.
  for (std::size_t i = s.size(); i >= 1; --i) {
    if (i != s.size() && !IstUmbruchZeichen(s[i - 1]))
      continue;
    // Character spacing lies between the characters, so a piece of i characters has i - 1 gaps.
    const int64_t need = RoundToInt(spacing * static_cast<double>(i - 1)) +
                         static_cast<int64_t>(canvas.TextWidth(q(s.substr(0, i))));
    if (width >= need)
      return s.substr(0, i);
  }
  // Nothing fits, so the piece up to the first break character is returned although it is too
  // wide, or the whole text if it has none. A text that is not empty thus never gives an empty
  // line.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (IstUmbruchZeichen(s[i]))
      return s.substr(0, i + 1);
  return s;
}

bool TQxPlatzhalter::DrawKind(const TDrawFrame &frame) {
  if (DSHidden)
    return false;
  // The text is in the program's character set: the readers of DOS-era logbooks map their
  // letters when they read them.
  std::string s = GetText();
  const bool druckflaeche = AufVorschau();
  // A blank value leaves nothing on a print surface, but in the editor drawing goes on so that the
  // outline still shows the element.
  if (druckflaeche && trimBlanks(s).empty())
    return false;
  platform::TCanvas &canvas = frame.Canvas;
  const int32_t offX = frame.X, offY = frame.Y;
  // Works on the local copy; the caption itself keeps its ordinary zeros.
  if (SlashedZero)
    std::replace(s.begin(), s.end(), '0', SlashedZeroChar);
  // A single '|' at the end of the text is drawn only while the element is selected.
  if (!Selected && !s.empty() && s.back() == '|')
    s.pop_back();

  const bool forPaint = frame.ForPaint;
  // Positions are worked out in 64 bits: a damaged record may put corners at the ends of the
  // pixel range.
  std::array<int64_t, 4> px{}, py{};
  for (int i = 0; i < 4; ++i) {
    px[i] = mm2Pix(true, forPaint, false, Corners[i].x);
    py[i] = mm2Pix(false, forPaint, false, Corners[i].y);
  }
  if (frame.OwnControl) {
    // When the element paints itself, its corners are made relative to its own top left. A corner
    // on the far edge lies one pixel outside, so with a width of 100 it moves from 100 to 99 and
    // the outline stays visible.
    const int32_t ox = mm2Pix(true, true, false, GetLeftMM());
    const int32_t oy = mm2Pix(false, true, false, GetTopMM());
    for (int i = 0; i < 4; ++i) {
      px[i] -= ox;
      py[i] -= oy;
      if (px[i] >= Width())
        px[i] = Width() - 1;
      if (py[i] >= Height())
        py[i] = Height() - 1;
    }
  }

  canvas.Pen.setWidth(1);
  canvas.Pen.setStyle(Pen.Style());
  canvas.Pen.setMode(Pen.Mode());
  canvas.Pen.setColor(Pen.Color());
  canvas.Brush.setColor(Brush.Color());
  canvas.Brush.setStyle(Brush.Style());
  PrepareCanvasFont(canvas);

  const TextWinkel wk = Winkel0();
  {
    FontScope scope(canvas);
    scope.use(wk.Escapement, std::abs(DrawPix(false, forPaint, true, FontSizeMM)),
              mm2Pix(true, forPaint, true, CharWidthMM));
    // The width is taken without the blanks at either end, so that they do not count in the
    // alignment.
    const int64_t w = canvas.TextWidth(q(trimBlanks(s)));
    const int64_t h = canvas.TextHeight(q(s));
    const int64_t x1 = px[0], x2 = px[1], x4 = px[3];
    const int64_t y1 = py[0], y2 = py[1], y4 = py[3];
    const int32_t horiz = HorizAusrichtung(), vert = VertAusrichtung();
    // P1 is the starting point and stays so for an upright box that follows its text and for every
    // turn other than a quarter.
    int64_t X = x1, Y = y1;
    // An upright box with a fixed size. With x1 = 10, x2 = 110 and a text 40 wide, the text starts
    // at 10 for left, 40 for centred and 70 for right.
    if (x1 == x4 && y1 == y2 && !MitTextAusfuellen) {
      if (horiz == AusrichtungZentriert)
        X = x1 + (x2 - x1) / 2 - w / 2;
      else if (horiz == AusrichtungRechts)
        X = x2 - w;
      if (vert == AusrichtungMitte)
        Y = y1 + (y4 - y1) / 2 - h / 2;
      else if (vert == AusrichtungUnten)
        Y = y4 - h;
    } else if (x1 == x2 && y1 == y4) {
      // A quarter turn: the text runs down (P2 below P1) or up the box.
      if (MitTextAusfuellen) {
        X = x1 > x4 ? x4 + h : x1;
        Y = y2 > y1 ? y1 : y2 + w;
      } else {
        // Left and right mean the sides of the page, not of the text. When the text runs down, its
        // height extends to the left of X: with x1 = 100, x4 = 60 and h = 20, left gives X = 80
        // (covering 60 to 80) and right gives X = 100 (80 to 100).
        if (horiz == AusrichtungZentriert)
          X = x1 - (x1 - x4) / 2 + (x1 > x4 ? h / 2 : -(h / 2));
        else if (horiz == AusrichtungRechts)
          X = x1 > x4 ? x1 : x4 - h;
        else
          X = x1 > x4 ? x4 + h : x1;
        // Here the text's length lies along y. Running down it starts at its upper end, running up
        // at its lower end, so top alignment of a text running up starts at y2 + w.
        if (vert == AusrichtungMitte)
          Y = y1 + (y2 - y1) / 2 + (y2 > y1 ? -(w / 2) : w / 2);
        else if (vert == AusrichtungUnten)
          Y = y2 > y1 ? y2 - w : y1;
        else
          Y = y2 > y1 ? y1 : y2 + w;
      }
    }

    // Turned text is put out in one piece, without line breaks or character spacing; both are
    // applied only to upright text.
    if (wk.Theta != 0) {
      canvas.TextOut(toInt(X - offX), toInt(Y - offY), q(s));
    } else {
      const double spacing = mm2Pix(true, forPaint, true, CharSpacingMM);
      const int64_t lineStep = RoundToInt(canvas.TextHeight(QStringLiteral("X")) * 1.2);
      while (!s.empty()) {
        const std::string line = BreakLine(s);
        // At least one character is removed in each round, so the loop ends whatever BreakLine
        // returns.
        s.erase(0, std::max<std::size_t>(line.size(), 1));
        std::vector<QPoint> at;
        std::vector<QString> zeichen;
        const std::vector<int> davor = canvas.PrefixWidths(q(line));
        for (std::size_t i = 0; i < line.size(); ++i) {
          // Each character is placed from the measured width of the text before it plus its share
          // of the spacing, which avoids adding up rounding errors. The index counts bytes, so it
          // relies on one character for each byte.
          const int64_t cx = X - offX + RoundToInt(spacing * static_cast<double>(i)) + davor[i];
          at.emplace_back(toInt(cx), toInt(Y - offY));
          zeichen.push_back(q(std::string(1, line[i])));
        }
        platform::TextOutEach(canvas, at, zeichen);
        Y += lineStep;
      }
    }
  }

  // The blue outline belongs to the editor only; print surfaces and samples go without it. The
  // element's own pen colour is put back afterwards.
  if (frame.OwnControl && !druckflaeche && !IstBeispiel) {
    canvas.Pen.setColor(platform::clBlue);
    std::vector<QPoint> outline;
    for (int i = 0; i < 4; ++i)
      outline.emplace_back(toInt(px[i] - offX), toInt(py[i] - offY));
    canvas.Polygon(outline);
    canvas.Pen.setColor(Pen.Color());
  }
  return true;
}

// ---- Record -------------------------------------------------------------------------------------

void TQxPlatzhalter::WriteFields(ShapeWriter &w) {
  if (GetText().empty())
    return; // an empty caption is not stored at all
  TQxLabel::WriteFields(w);
  w.WriteInt(Ausrichtung);
  w.WriteStr(Format);
  w.WriteInt(FeldIndex);
  // This number tells ReadRecord which of the following fields exist. Being above 4, it makes all
  // three be read back, and their order must match the reading order there.
  w.WriteInt(15);
  w.WriteBool(MitTextAusfuellen);
  w.WriteInt(DatensatzNr);
  w.WriteBool(SlashedZero);
}

// Returns false as soon as a field cannot be read. Fields missing from older records keep their
// default values, and outside a label area the stored caption stays as it was read.
bool TQxPlatzhalter::ReadRecord(ShapeReader &r) {
  if (!TQxLabel::ReadRecord(r))
    return false;
  int32_t version = 0;
  if (!r.ReadInt(Ausrichtung) || !r.ReadStr(Format) || !r.ReadInt(FeldIndex) || !r.ReadInt(version))
    return false;
  if (version > 2 && (!r.ReadBool(MitTextAusfuellen) || !r.ReadInt(DatensatzNr)))
    return false;
  if (version > 4 && !r.ReadBool(SlashedZero))
    return false;

  // Filling on read: only on a label area.
  if (DEtik() == nullptr)
    return true;
  if (BedingungenGeprueft || DatensatzNr >= 2) {
    // Hidden, showing an optional text, or filled later by the print run.
    if (DatensatzNr >= 2)
      SetText("");
    return true;
  }
  FillTextFeldTabelle(1);
  SetText(FeldText(FeldIndex, Format));
  KorrigiereGeschwisterLogbuch();
  FrageZweiRufzeichen();
  FitBoxToText();
  return true;
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxPlatzhalter::SetupEigenschaften() {
  TQxLabel::SetupEigenschaften();
  TMaskenEditorHost *ed = editorFor(*this);
  if (Loading || ed == nullptr)
    return;
  for (QWidget *w : {static_cast<QWidget *>(ed->ebreite), static_cast<QWidget *>(ed->eHoehe),
                     static_cast<QWidget *>(ed->eBreiteProz),
                     static_cast<QWidget *>(ed->eHoeheProz), ed->eHoriz, ed->eVertikal})
    EnableControl(w, true);
  // For an own-station placeholder Format holds the token itself; editing it would cut the element
  // off from its value, so the field is locked.
  EnableControl(ed->eFormat, !IstEigenerPlatzhalter(Format));
  for (QWidget *w : {static_cast<QWidget *>(ed->eFormat), static_cast<QWidget *>(ed->lFormat),
                     ed->eHoriz, ed->eVertikal, static_cast<QWidget *>(ed->eDSNummer),
                     static_cast<QWidget *>(ed->lDSNummer), static_cast<QWidget *>(ed->lFeldindex)})
    makeVisible(w, true);
  EnableControl(ed->eDSNummer, true);
  if (ed->CheckSpezial2) {
    ed->CheckSpezial2->setEnabled(true);
    ed->CheckSpezial2->setVisible(true);
    ed->CheckSpezial2->setText(QString::fromUtf8("mit Text ausfüllen"));
    platform::setHelpContext(ed->CheckSpezial2, 100010025);
  }
  if (ed->checkSpezial) {
    ed->checkSpezial->setEnabled(true);
    ed->checkSpezial->setVisible(true);
    ed->checkSpezial->setText(QStringLiteral("Null durchstreichen"));
    platform::setHelpContext(ed->checkSpezial, 100010024);
  }
}

void TQxPlatzhalter::ShowEigenschaften() {
  TMaskenEditorHost *ed = editorFor(*this);
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxLabel::ShowEigenschaften();
  // While this flag is set, ApplyEigenschaften returns at once, so the changes made to the
  // controls here are not written back from a half-filled property bar.
  ed->EigenschaftenFuellen = true;
  // Overwrites what the text element showed in this field: for a placeholder it stands for
  // DatensatzNr, not DSNummer.
  SetEditValue(ed->eDSNummer, DatensatzNr);
  if (ed->eFormat)
    ed->eFormat->SetTextValue(Format);
  SetRadioIndex(ed->eHoriz, HorizAusrichtung());
  SetRadioIndex(ed->eVertikal, VertAusrichtung());
  if (ed->CheckSpezial2)
    ed->CheckSpezial2->setChecked(MitTextAusfuellen);
  if (ed->checkSpezial)
    ed->checkSpezial->setChecked(SlashedZero);
  EnableControl(ed->eHoriz, !MitTextAusfuellen);
  EnableControl(ed->eVertikal, !MitTextAusfuellen);
  if (ed->lFeldindex)
    ed->lFeldindex->setCaption(q("Feldindex " + recordstore::FormatLong("####", FeldIndex)));
  ed->EigenschaftenFuellen = false;
}

void TQxPlatzhalter::ApplyEigenschaften() {
  TMaskenEditorHost *ed = editorFor(*this);
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  if (ed->eFormat) {
    std::string f;
    ed->eFormat->GetValue(f);
    Format = f.substr(0, std::min<std::size_t>(f.size(), 255));
  }
  const bool vorher = MitTextAusfuellen;
  MitTextAusfuellen = ed->CheckSpezial2 != nullptr && ed->CheckSpezial2->isChecked();
  // Alignment is taken over only for a box with a fixed size; otherwise the old value is kept.
  // Missing or unset radio choices are clamped into 0 to 2, and centred with bottom gives 1 | (2
  // << 4) = 33.
  if (!MitTextAusfuellen) {
    const int32_t h = std::clamp(RadioIndex(ed->eHoriz), 0, 2);
    const int32_t v = std::clamp(RadioIndex(ed->eVertikal), 0, 2);
    Ausrichtung = (Ausrichtung & ~0xFF) | h | (v << 4);
  }
  // Fitting happens only when the option has just been switched on, and the flag must already be
  // set, since FitTextToBox does nothing without it.
  if (MitTextAusfuellen && !vorher) {
    FitTextToBox();
    if (ed->Blatt)
      ed->Blatt->update();
    PlaceGrips();
  } else if (!MitTextAusfuellen && vorher && ed->Blatt) {
    ed->Blatt->update();
  }
  DatensatzNr = RoundToInt(GetEditValue(ed->eDSNummer));
  SlashedZero = ed->checkSpezial != nullptr && ed->checkSpezial->isChecked();
  // The field shows the placeholder's QSO number: the text's own number stays as it is.
  const int32_t dsNummer = DSNummer;
  TQxLabel::ApplyEigenschaften();
  DSNummer = dsNummer;
  Invalidate();
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterPlatzhalterKind() {
  // The letter must agree with GetTypeLetter, by which the element is stored. The new element has
  // no position or content yet; ReadRecord supplies both.
  RegisterElementKind('H', [](QWidget *container) -> TQxElement * {
    return new TQxPlatzhalter(container, NoPosition, NoPosition);
  });
}

} // namespace quivel::shapekinds
