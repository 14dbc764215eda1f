/*
 * Moves ready-made masks between the template file QVLABELV and a container of elements, and
 * stretches them to the current label's paper. The record work runs through the one buffer of
 * lb::Dateien.QVLABELV, with the outcome of a search, add or delete read from rs::IfdErrorClass,
 * so the order of file calls matters and values needed later are copied out of the buffer first.
 * WriteTempVorlage spreads the elements over a main record and numbered continuation records;
 * InsertVorlage loads such a copy and removes it through DeleteVorlage. The four group setters
 * share one routine that maps element edges linearly between the two group edges.
 */
#include "editor/vorlagen.h"

#include "controls/messagewindows.h"
#include "editor/getvorlage.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "logbook/platzhalter.h"
#include "logbook/records.h"
#include "platform/gui/components.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hookregistry.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxtextfeld.h"
#include "shapes/editorhost.h"
#include "shapes/qxblatt.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxshape.h"
#include "text/texthelpers.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <span>

namespace quivel::editor {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using shapes::TQxElement;

namespace {

constexpr int32_t kMaxStream = static_cast<int32_t>(lb::MaxShapeStream);
// The part of a record in front of its stream; a record's length is this plus the stream bytes in
// use.
constexpr int32_t kVorlagenFixed = static_cast<int32_t>(lb::LabelRecFixedSize);
// Below this extent (mm) a group is taken as having none on that axis.
constexpr double kKeineAusdehnung = 0.001;

const char *const kMeldungTempName =
    "Die Vorlage konnte nicht \xFC"
    "bernommen werden: in der Vorlagendatei lie\xDF sich kein Datensatz anlegen.";
const char *const kMeldungTempFolge =
    "Die Vorlage konnte nicht \xFC"
    "bernommen werden: ein Folgedatensatz lie\xDF sich nicht anlegen. Es wurde nichts "
    "eingef\xFCgt.";

bool leer(const std::string &s) {
  return rs::TrimBlanks(s).empty();
}

// Looks into the file's buffer, so what it shows changes with the next search, add, delete or
// clear.
lb::TLabelRec *vorlageRec() {
  return lb::Dateien.QVLABELV.rec<lb::TLabelRec>();
}

// A hit makes the record current, which LoadVorlageMitBeispielen and DeleteVorlage build on. A
// closed file counts as not found.
bool sucheVorlage(const std::string &g, const std::string &n, int32_t folge) {
  lb::DateiEintrag &e = lb::Dateien.QVLABELV;
  if (!e.isOpen())
    return false;
  e.F->SearchRecord(1, lb::MakeLabelKey(g, n, folge));
  return rs::IfdErrorClass == 0;
}

bool addRecord(rs::TIFDFile &f) {
  if (vorlagenHooks().AddRecord)
    return vorlagenHooks().AddRecord(f);
  f.AddRecord();
  return rs::IfdErrorClass == 0;
}

// ---- Group setters ------------------------------------------------------------------------------

enum class Kante { Links, Oben, Rechts, Unten };

double kante(TQxElement *e, Kante k) {
  switch (k) {
  case Kante::Links:
    return e->GetLeftMM();
  case Kante::Oben:
    return e->GetTopMM();
  case Kante::Rechts:
    return e->GetRightMM();
  case Kante::Unten:
    return e->GetBottomMM();
  }
  return 0;
}

void setzeKante(TQxElement *e, Kante k, double v) {
  switch (k) {
  case Kante::Links:
    e->SetLeftMM(v);
    break;
  case Kante::Oben:
    e->SetTopMM(v);
    break;
  case Kante::Rechts:
    e->SetRightMM(v);
    break;
  case Kante::Unten:
    e->SetBottomMM(v);
    break;
  }
}

// Raises the element's flag that keeps its pixel box while its edges are set.
void halteBox(TQxElement *e, bool on) {
  if (auto *s = dynamic_cast<shapes::TQxShape *>(e))
    s->Moving = on;
  else if (auto *i = dynamic_cast<shapes::TQxImage *>(e))
    i->BoundsSuspended = on;
}

// A text follows its new box; a text block keeps its font, a placeholder refits only when it
// fills its box with its text.
void passeTextAn(TQxElement *e) {
  auto *t = dynamic_cast<shapes::TQxLabel *>(e);
  if (t == nullptr || qobject_cast<shapekinds::TqxTextfeld *>(t) != nullptr)
    return;
  if (auto *p = qobject_cast<shapekinds::TQxPlatzhalter *>(t); p && !p->MitTextAusfuellen)
    return;
  t->FitTextToBox();
}

// One group setter: horizontal or vertical, the near (left/top) or the far (right/bottom)
// group edge to v.
void setzeGruppenkante(const std::vector<TQxElement *> &elemente, bool horizontal, bool nah,
                       double v) {
  // GroupBounds of an empty list is all zeros, which must not be taken for a real group at the
  // origin.
  if (elemente.empty())
    return;
  // Measured once before any element moves, so that all of them are mapped with the same two group
  // edges.
  const Gruppenrahmen g = GroupBounds(elemente);
  const double lo = horizontal ? g.links : g.oben;
  const double hi = horizontal ? g.rechts : g.unten;
  const double ausdehnung = hi - lo;
  double d = nah ? v - lo : v - hi;
  // Kinds keep a hair of extent for a box drawn without one; stretching that would blow a
  // straight line up to the whole paper.
  const bool flach = !(ausdehnung >= kKeineAusdehnung);
  if (flach) {
    // Nothing to stretch: the near setter moves the group whole, the far one leaves it.
    if (!nah)
      return;
  } else if (nah && d > 0 && d > ausdehnung) {
    // Keeps the group from turning inside out: for a group from 10 to 50 and v = 60, d would be
    // 50, so it becomes 39.9 and the near edge stops at 49.9.
    d = ausdehnung - 0.1;
  } else if (!nah && d < 0 && -d > ausdehnung) {
    // The mirror case: for a group from 10 to 50 and v = 0, d would be -50, so it becomes -39.9
    // and the far edge stops at 10.1.
    d = -(ausdehnung - 0.1);
  }
  if (d == 0)
    return;
  // Example for the order below: an element from 10 to 20 moved by 15 gets its right edge at 35
  // first; with the left edge first it would briefly run from 25 to 20.
  const Kante nahe = horizontal ? Kante::Links : Kante::Oben;
  const Kante ferne = horizontal ? Kante::Rechts : Kante::Unten;
  // The far edge first when the edges move toward it, so that no extent turns negative.
  const std::array<Kante, 2> folge = d > 0 ? std::array{ferne, nahe} : std::array{nahe, ferne};
  for (TQxElement *e : elemente) {
    halteBox(e, true);
    for (Kante k : folge) {
      const double alt = kante(e, k);
      double neu = alt + d;
      // The shift is weighted by the distance to the opposite group edge, which therefore stays.
      // Group 10 to 50, near edge to 0: d is -10, an edge at 10 goes to 0, one at 30 to 30 - 10 *
      // 20 / 40 = 25, one at 50 stays. A flat group skips this, since it would divide by an extent
      // near zero.
      if (!flach)
        neu = nah ? alt + d * (hi - alt) / ausdehnung : alt + d * (alt - lo) / ausdehnung;
      setzeKante(e, k, neu);
    }
    // The flag is lowered again before the text is refitted, so it covers the edge changes only.
    halteBox(e, false);
    passeTextAn(e);
  }
}

// ---- Samples --------------------------------------------------------------------------------

struct Datum {
  int tag, monat, jahr;
};

// Index 0 serves QSO numbers 0 and 1.
constexpr std::array<Datum, 3> kDaten{{{17, 10, 1999}, {21, 10, 2000}, {16, 4, 2001}}};
// The tables are read with one common index, so the entries at the same position make up one
// sample QSO. BeispielText uses indexes 0 to 2, so a table needs three entries.
constexpr std::array<const char *, 3> kZeitAn{"14:51", "22:36", "08:23"};
constexpr std::array<const char *, 3> kZeitAus{"14:52", "22:38", "08:23"};
constexpr std::array<const char *, 3> kRstGegeben{"599", "599", "599"};
constexpr std::array<const char *, 3> kRstErhalten{"599", "599", "599004"};
constexpr std::array<double, 3> kFrequenz{7.0, 3.5, 7.0};
constexpr std::array<const char *, 3> kSatellit{"EinSAT 1", "EinSAT 2", "EinSAT 3"};

// The template loader's treatment of a placeholder just read.
void bereitePlatzhalter(shapekinds::TQxPlatzhalter &p, bool mitBeispielen) {
  std::string caption = p.GetText();
  // A caption beginning with two underscores stands for a value to be filled in now; the QSL
  // manager token is exempt and stays as it is.
  if (caption.starts_with("__") && caption != lb::QSLManagerToken) {
    bool istDatum = false;
    int32_t tag = 0;
    // Cleared first, so that a value that comes back empty ends as the single blank below and not
    // as the token.
    caption.clear();
    lb::FormatPlatzhalter(2, p.FeldIndex, p.Format, 1, istDatum, tag, nullptr, caption);
  }
  if (caption.empty())
    caption = ' ';
  // Has to run before the sample lookup, which goes by FeldIndex: as field 6 the placeholder gets
  // a signal report such as "599", as field 7 it would get that field's fixed sample.
  if (p.FeldIndex == 7) {
    if (const std::size_t at = caption.find("RSTr"); at != std::string::npos) {
      caption[at + 3] = 's';
      p.FeldIndex = 6;
    }
  }
  if (mitBeispielen) {
    p.IstBeispiel = true;
    // Changes the placeholder's own format, also when the field has no sample; BeispielText
    // expects the format in this form.
    std::replace(p.Format.begin(), p.Format.end(), '9', '#');
    if (const auto beispiel = BeispielText(p.FeldIndex, p.DatensatzNr, p.Format))
      caption = *beispiel;
  }
  p.SetText(caption);
}

// A picture of a template: loaded from its file when that exists; otherwise it stays empty.
void bereiteBild(TQxElement *e) {
  auto *bild = dynamic_cast<shapes::TQxImage *>(e);
  if (bild == nullptr)
    return;
  std::string datei = bild->FileName;
  // Only this local copy, used for the existence test, gets forward slashes; the picture keeps its
  // file name as read.
  std::replace(datei.begin(), datei.end(), '\\', '/');
  if (datei.empty() || !QFileInfo::exists(platform::toQString(datei)))
    return;
  try {
    bild->LadeBild();
  } catch (const std::exception &) {
    // A picture that cannot be loaded stays empty.
  }
}

} // namespace

void VorlagenHooks::reset() {
  *this = VorlagenHooks();
}

VorlagenHooks &vorlagenHooks() {
  static VorlagenHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("editor", VorlagenHooks, vorlagenHooks, AddRecord);

// ---- Target size and stretching -----------------------------------------------------------------

std::optional<Zielgroesse> VorlageZielgroesse() {
  // The first format name that is set decides: when a sheet format cannot be looked up the result
  // is none, and neither the card format nor the e-mail size is tried instead.
  const lb::TLabelRec *label = lb::AktLabel;
  if (label == nullptr)
    return std::nullopt;
  const std::string blatt = label->Etikettenformat.str();
  const std::string karte = label->Kartenformat.str();
  if (!leer(blatt)) {
    lb::DateiEintrag &e = blatt.starts_with("Eigene") ? lb::Dateien.KEVA1EE1 : lb::Dateien.KEVA1001;
    if (!e.isOpen())
      return std::nullopt;
    // The name is padded to 30 characters to serve as the search key.
    e.F->SearchRecord(1, text::PadStr(blatt, 30));
    if (rs::IfdErrorClass != 0)
      return std::nullopt;
    const lb::TEtikettenformatRec &f = *e.rec<lb::TEtikettenformatRec>();
    return Zielgroesse{f.Breite, f.Hoehe};
  }
  if (!leer(karte)) {
    lb::DateiEintrag &e = karte.starts_with("Eigene") ? lb::Dateien.KEVA1EE2 : lb::Dateien.KEVA1002;
    if (!e.isOpen())
      return std::nullopt;
    e.F->SearchRecord(1, text::PadStr(karte, 30));
    if (rs::IfdErrorClass != 0)
      return std::nullopt;
    const lb::TKartenformatRec &f = *e.rec<lb::TKartenformatRec>();
    return Zielgroesse{f.Breite, f.Hoehe};
  }
  if (label->EMailArt != 0)
    return Zielgroesse{14.0, 9.0};
  return std::nullopt;
}

Gruppenrahmen GroupBounds(const std::vector<TQxElement *> &elemente) {
  Gruppenrahmen g;
  bool erstes = true;
  for (TQxElement *e : elemente) {
    const double l = e->GetLeftMM(), t = e->GetTopMM(), r = e->GetRightMM(), b = e->GetBottomMM();
    // The first element seeds the box. Starting from the zeros of g would draw in the origin: a
    // single element from 20 to 30 would give a left edge of 0.
    if (erstes) {
      g = {l, t, r, b};
      erstes = false;
      continue;
    }
    g.links = std::min(g.links, l);
    g.oben = std::min(g.oben, t);
    g.rechts = std::max(g.rechts, r);
    g.unten = std::max(g.unten, b);
  }
  return g;
}

void SetGroupLeftMM(const std::vector<TQxElement *> &elemente, double v) {
  setzeGruppenkante(elemente, true, true, v);
}
void SetGroupTopMM(const std::vector<TQxElement *> &elemente, double v) {
  setzeGruppenkante(elemente, false, true, v);
}
void SetGroupRightMM(const std::vector<TQxElement *> &elemente, double v) {
  setzeGruppenkante(elemente, true, false, v);
}
void SetGroupBottomMM(const std::vector<TQxElement *> &elemente, double v) {
  setzeGruppenkante(elemente, false, false, v);
}

std::vector<TQxElement *> VorlagenElemente(QWidget *labelBlatt) {
  std::vector<TQxElement *> out;
  if (labelBlatt == nullptr)
    return out;
  for (QWidget *c : platform::Controls(labelBlatt)) {
    TQxElement *e = shapes::AsElement(c);
    if (e == nullptr)
      continue;
    // A symbol stretches its members itself; taking them too would stretch them twice.
    if (auto *s = dynamic_cast<shapes::TQxShape *>(e); s && s->Locked)
      continue;
    out.push_back(e);
  }
  return out;
}

void ScaleVorlage(QWidget *labelBlatt) {
  const std::optional<Zielgroesse> ziel = VorlageZielgroesse();
  // Without a usable size the elements stay as they are; stretching onto a width or height of 0
  // would squash them.
  if (!ziel || ziel->breiteCm == 0 || ziel->hoeheCm == 0)
    return;
  const double w = ziel->breiteCm * 10;
  const double h = ziel->hoeheCm * 10;
  const std::vector<TQxElement *> elemente = VorlagenElemente(labelBlatt);
  // Left and top go first because each setter measures the group anew and clamps at the opposite
  // edge. A group from 200 to 300 on paper 140 wide becomes 0 to 300 and then 0 to 140; with the
  // right edge first it would stop at 200.1.
  SetGroupLeftMM(elemente, 0);
  SetGroupTopMM(elemente, 0);
  SetGroupRightMM(elemente, w);
  SetGroupBottomMM(elemente, h);
}

// ---- The temporary copy -------------------------------------------------------------------------

bool DeleteVorlage(const std::string &gruppe, const std::string &name, std::string &nextGruppe,
                   std::string &nextName) {
  // Cleared before the key is built, so the caller must not pass the same strings as gruppe and
  // name.
  nextGruppe.clear();
  nextName.clear();
  if (!sucheVorlage(gruppe, name, 0))
    return false;
  lb::DateiEintrag &e = lb::Dateien.QVLABELV;
  // The key without its sequence number; the main record and its continuation records share it.
  const std::string prefix = lb::MakeLabelKey(gruppe, name, 0).substr(0, 30);
  for (;;) {
    // The loop relies on the delete leaving the following record in the buffer: the comparison
    // below reads it without a new search.
    e.F->DeleteRecord(3);
    if (rs::IfdErrorClass != 0)
      return false; // the file ended there
    const lb::TLabelRec &r = *vorlageRec();
    // The buffer's fields go through MakeLabelKey as well, so both sides are compared in the same
    // key form.
    if (lb::MakeLabelKey(r.Gruppe.view(), r.Name.view(), 0).substr(0, 30) != prefix) {
      nextGruppe = r.Gruppe.str();
      nextName = r.Name.str();
      return true;
    }
  }
}

bool WriteTempVorlage(QWidget *labelBlatt) {
  lb::DateiEintrag &file = lb::Dateien.QVLABELV;
  if (!file.isOpen() || labelBlatt == nullptr)
    return false;
  rs::TIFDFile &f = *file.F;

  // The first free name: a key that exists means the next number; any other failure ends
  // the search.
  std::string name;
  // Counts in 64 bits so that the step past the largest int32_t does not overflow and the limit
  // test below can end the loop.
  for (int64_t i = 0;; ++i) {
    if (i > std::numeric_limits<int32_t>::max()) {
      controls::ShowFehler(kMeldungTempName);
      return false;
    }
    name = rs::FormatLong("@@@@@@@@@@", static_cast<int32_t>(i));
    // Filled anew on every attempt, because the search for a taken name uses the same buffer.
    f.ClearRecord();
    vorlageRec()->Gruppe = TempVorlageGruppe;
    vorlageRec()->Name = name;
    vorlageRec()->StreamLaenge = 0;
    f.SetVarRecLength(static_cast<uint16_t>(kVorlagenFixed));
    if (addRecord(f))
      break;
    if (sucheVorlage(TempVorlageGruppe, name, 0))
      continue;
    controls::ShowFehler(kMeldungTempName);
    return false;
  }

  // The elements, chunk by chunk.
  int32_t pos = 1;
  int32_t folge = 0;
  std::memset(vorlageRec()->Stream, 0, sizeof vorlageRec()->Stream);
  const auto speichere = [&] {
    vorlageRec()->StreamLaenge = pos - 1;
    f.SetVarRecLength(static_cast<uint16_t>(pos + kVorlagenFixed - 1));
    f.PutRecord();
    return rs::IfdErrorClass == 0;
  };
  // Stores the full record before clearing the buffer, then adds an empty one under the same group
  // and name with the next sequence number. That shared key is how DeleteVorlage finds the whole
  // copy again.
  const auto naechsterChunk = [&] {
    if (!speichere())
      return false;
    f.ClearRecord();
    vorlageRec()->Gruppe = TempVorlageGruppe;
    vorlageRec()->Name = name;
    vorlageRec()->Folge = ++folge;
    vorlageRec()->StreamLaenge = 0;
    pos = 1;
    f.SetVarRecLength(static_cast<uint16_t>(kVorlagenFixed));
    return addRecord(f);
  };
  const auto abbrechen = [&] {
    // A copy without one of its elements would be inserted as if whole: it goes.
    std::string g, n;
    DeleteVorlage(TempVorlageGruppe, name, g, n);
    f.ClearRecord();
    controls::ShowFehler(kMeldungTempFolge);
    return false;
  };

  for (QWidget *c : platform::Controls(labelBlatt)) {
    TQxElement *e = shapes::AsElement(c);
    if (e == nullptr || !c->isEnabled())
      continue;
    if (auto *s = dynamic_cast<shapes::TQxShape *>(e); s && s->Locked)
      continue;
    // A trial run without a target buffer that only advances the position, so an element is never
    // split between two records. With pos at 301 and an element of 200 bytes, mass.Pos is 501 and
    // 500 bytes would be in use.
    shapes::ShapeWriter mass(std::span<uint8_t>(), pos, true);
    e->WriteRecord(mass);
    if (mass.Pos - 1 > kMaxStream && !naechsterChunk())
      return abbrechen();
    // Fetched after the possible change of record, so stream and MaxDSNummer are those of the
    // record the element really goes into.
    lb::TLabelRec *rec = vorlageRec();
    shapes::ShapeWriter w(std::span<uint8_t>(rec->Stream, sizeof rec->Stream), pos, false);
    e->WriteRecord(w);
    pos = w.Pos;
    if (auto *p = qobject_cast<shapekinds::TQxPlatzhalter *>(c))
      rec->MaxDSNummer = std::max(int32_t{rec->MaxDSNummer}, p->DatensatzNr);
  }

  // The last chunk is stored as well.
  if (!speichere())
    return abbrechen();
  return true;
}

// ---- Loading ------------------------------------------------------------------------------------

std::optional<std::string> BeispielText(int32_t feldIndex, int32_t datensatzNr,
                                        const std::string &format) {
  // These fields have one sample whatever the QSO number, so they are answered before the number
  // is checked.
  switch (feldIndex) {
  case 1:
    return "QQ6RR";
  case 7:
    return "Erna Muster";
  case 8:
    return "Irgendwo";
  case 14:
    return "QQ4EEB";
  case 16:
    return "JO51MM";
  case 17:
    return "Antenne";
  case 18:
    return "xx W";
  case 19:
    return "QSL-Kommentar";
  default:
    break;
  }
  if (datensatzNr < 0 || datensatzNr > 3)
    return std::nullopt;
  // Numbers 0 and 1 give index 0, 2 gives 1 and 3 gives 2; a field 2 with number 3 therefore shows
  // 16 April 2001.
  const std::size_t i = datensatzNr <= 1 ? 0 : static_cast<std::size_t>(datensatzNr - 1);
  switch (feldIndex) {
  case 2:
    return rs::FormatDMY(format, kDaten[i].tag, kDaten[i].monat, kDaten[i].jahr);
  case 3:
    return kZeitAn[i];
  case 4:
    return kZeitAus[i];
  case 5:
    return kRstGegeben[i];
  case 6:
    return kRstErhalten[i];
  case 9:
    return rs::FormatReal(format, kFrequenz[i]);
  case 10:
    return rs::FormatReal(format, 0.0);
  case 11:
    return "CW";
  case 13:
    return "N";
  case 15:
    return kSatellit[i];
  default:
    return std::nullopt;
  }
}

void LoadVorlageMitBeispielen(QWidget *container, bool mitBeispielen) {
  lb::DateiEintrag &file = lb::Dateien.QVLABELV;
  if (!file.isOpen() || container == nullptr)
    return;
  // The editor window is swapped for its sheet, which may be missing, hence the second null test.
  if (auto *ed = qobject_cast<TMaskenEditorqv4 *>(container))
    container = ed->Blatt;
  if (container == nullptr)
    return;
  VorlageLesen art;
  art.nachLesen = [mitBeispielen](char letter, TQxElement *e) {
    if (letter == 'I') {
      bereiteBild(e);
      return;
    }
    if (auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(e))
      bereitePlatzhalter(*p, mitBeispielen);
  };
  // Reads from the current record on, so the caller must have found the main record, with no other
  // access to the file in between.
  LoadVorlageElements(file, container, art);
  // Only the editor's sheet has a change label to empty; a preview container leaves it alone.
  if (qobject_cast<shapes::TQxBlatt *>(container) != nullptr && shapes::MaskenEditorqv4 &&
      shapes::MaskenEditorqv4->lGeandert)
    shapes::MaskenEditorqv4->lGeandert->setCaption(QString());
}

void InsertVorlage(QWidget *editor) {
  if (!ShowVorlagen(editor, false))
    return;
  lb::DateiEintrag &file = lb::Dateien.QVLABELV;
  if (!file.isOpen())
    return;
  // After the chooser's OK the buffer holds the last record written for the copy, possibly a
  // continuation record. Group and name are taken from it, and the search with sequence number 0
  // goes back to the main record.
  const std::string g = vorlageRec()->Gruppe.str();
  const std::string n = vorlageRec()->Name.str();
  // Only a temporary copy is loaded and deleted, never a template itself.
  if (g != TempVorlageGruppe || !sucheVorlage(g, n, 0))
    return;
  LoadVorlageMitBeispielen(editor, false);
  std::string ng, nn;
  // Deleted only after loading, since the elements are read from these records; the group and name
  // of the following record are not needed here.
  DeleteVorlage(g, n, ng, nn);
  auto *ed = qobject_cast<TMaskenEditorqv4 *>(editor);
  if (ed != nullptr && ed == OffenerEditor() && ed->panelVorlageHinweis != nullptr) {
    ed->panelVorlageHinweis->move(10, 10);
    ed->panelVorlageHinweis->show();
    ed->panelVorlageHinweis->raise();
  }
}

} // namespace quivel::editor
