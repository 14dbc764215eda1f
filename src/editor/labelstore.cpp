#include "editor/labelstore.h"

#include "controls/messagewindows.h"
#include "controls/smallcontrols.h"
#include "editor/undo.h"
#include "logbook/activelogbook.h"
#include "logbook/designsave.h"
#include "logbook/keys.h"
#include "platform/dienst.h"
#include "platform/gui/components.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/editorhost.h"
#include "shapes/element.h"
#include "shapes/elementkinds.h"
#include "shapes/labelhooks.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxshape.h"
#include "shapes/selectionframe.h"
#include "shapes/shapeshooks.h"
#include "shapes/verknuepfung.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <span>
#include <vector>

namespace quivel::editor {

namespace rs = quivel::recordstore;
using logbook::DateiEintrag;
using logbook::TLabelRec;
using shapes::TQxElement;

namespace {

constexpr int32_t kMaxStream = static_cast<int32_t>(logbook::MaxShapeStream);
constexpr int32_t kFixed = static_cast<int32_t>(logbook::LabelRecFixedSize);

const char *const kMeldungFortsetzung =
    "Das Label konnte nicht vollst\xE4ndig gespeichert werden: ein Folgedatensatz lie\xDF sich "
    "nicht anlegen.";
const char *const kMeldungSpeichern =
    "Das Label konnte nicht gespeichert werden: der Datensatz lie\xDF sich nicht schreiben.";
const char *const kMeldungOhneHaupt =
    "Das Label konnte nicht gespeichert werden: sein Datensatz wurde nicht gefunden.";
const char *const kMeldungZuGross = "Ein Element ist zu gro\xDF f\xFCr einen Label-Datensatz und "
                                    "wurde nicht gespeichert.";

TLabelRec *recOf(DateiEintrag &file) {
  return file.rec<TLabelRec>();
}

// Group + name of a record, as the first 30 characters of its key.
std::string labelPrefix(const TLabelRec &rec) {
  return logbook::MakeLabelKey(rec.Gruppe.view(), rec.Name.view(), 0).substr(0, 30);
}

// The used stream length of the record in the buffer, bounded by the cap and by the bytes the
// record actually holds.
int32_t streamLength(DateiEintrag &file) {
  const int32_t stored = recOf(file)->StreamLaenge;
  const int32_t held = static_cast<int32_t>(file.F->BufferLength()) - kFixed;
  return std::clamp(std::min(stored, held), 0, kMaxStream);
}

bool searchLabel(DateiEintrag &file, const std::string &g, const std::string &n, int32_t folge) {
  file.F->SearchRecord(1, logbook::MakeLabelKey(g, n, folge));
  return rs::IfdErrorClass == 0;
}

void clearGeaendert() {
  if (shapes::MaskenEditorqv4 && shapes::MaskenEditorqv4->lGeandert)
    shapes::MaskenEditorqv4->lGeandert->setCaption(QString());
}

// Part of the editor's hidden clipboard copy (the copy itself or something it owns).
bool gehoertZurAblage(const QObject *c) {
  const QObject *ablage = shapes::MaskenEditorqv4 ? shapes::MaskenEditorqv4->Ablage : nullptr;
  if (ablage == nullptr)
    return false;
  // The clipboard's frame and symbol hold copies that the sheet owns: they belong to it too.
  const auto istKopie = [ablage](const QObject *x) {
    if (x == nullptr)
      return false;
    if (x == ablage)
      return true;
    if (auto *frame = dynamic_cast<shapes::SelectionFrame *>(const_cast<QObject *>(ablage)))
      for (shapes::TQxElement *m : frame->Members())
        if (m->Control() == x)
          return true;
    return false;
  };
  for (int depth = 0; c != nullptr && depth < 32; ++depth, c = platform::Owner(c)) {
    if (istKopie(c))
      return true;
    if (auto *s = qobject_cast<const shapes::TQxShape *>(c); s && istKopie(s->OwnerSymbol.data()))
      return true;
  }
  return false;
}

bool istVorschau(const QWidget *container) {
  return qobject_cast<const shapes::TQxDEtik *>(container) != nullptr ||
         (container != nullptr &&
          container->objectName() == QLatin1String(shapes::LabelblattVorschauName));
}

// What the save will write, in control order.
struct Kandidat {
  TQxElement *element;
  int32_t groesse; // bytes of its record
};

// The chunk writer: lays the measured elements out over the records of the design, each record
// holding whole element records only; the label store writes them in one go (designsave.h).
class ChunkWriter {
public:
  ChunkWriter() { neuerChunk(); }

  // Writes one measured element.
  void write(const Kandidat &k) {
    if (pos_ - 1 + k.groesse > kMaxStream)
      weiter();
    if (put(k.element))
      return;
    // Taken back at the cap after all: it goes whole into a fresh record.
    if (pos_ > 1)
      weiter();
    if (!put(k.element))
      controls::ShowFehler(kMeldungZuGross);
  }

  // The records' streams, each cut to its used length. A continuation whose element could not be
  // written after all stays out: an empty record would read as a lost one.
  std::vector<logbook::DesignChunk> take() {
    schliesse();
    if (chunks_.size() > 1 && chunks_.back().stream.empty())
      chunks_.pop_back();
    return std::move(chunks_);
  }

private:
  bool put(TQxElement *e) {
    logbook::DesignChunk &c = chunks_.back();
    shapes::ShapeWriter w(std::span<uint8_t>(c.stream.data(), c.stream.size()), pos_, false);
    if (!e->WriteRecord(w))
      return false;
    pos_ = w.Pos;
    // A placeholder's QSO number within the label is its own DatensatzNr.
    int32_t ds = 0;
    if (auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(e))
      ds = p->DatensatzNr;
    else if (auto *t = dynamic_cast<shapes::TQxLabel *>(e); t && t->GetTypeLetter() == 'H')
      ds = t->DSNummer;
    c.maxDSNummer = std::max(c.maxDSNummer, ds);
    return true;
  }

  void schliesse() { chunks_.back().stream.resize(static_cast<std::size_t>(pos_ - 1)); }

  void neuerChunk() {
    chunks_.emplace_back();
    chunks_.back().stream.assign(static_cast<std::size_t>(kMaxStream), 0);
    pos_ = 1;
  }

  void weiter() {
    schliesse();
    neuerChunk();
  }

  std::vector<logbook::DesignChunk> chunks_;
  int32_t pos_ = 1;
};

} // namespace

// The damaged designs the previews reported in this run (group, name and place).
std::set<std::string> &gemeldeteSchaeden() {
  static std::set<std::string> gemeldet;
  return gemeldet;
}

void LabelStoreHooks::reset() {
  *this = LabelStoreHooks();
  gemeldeteSchaeden().clear();
  LoadPicture = shapes::LadeBildNachLesen;
}

LabelStoreHooks &labelStoreHooks() {
  static LabelStoreHooks hooks = [] {
    LabelStoreHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("editor", LabelStoreHooks, labelStoreHooks, LoadPicture, FillPlatzhalter,
                   LoadUndoSnapshot);

// ---- Save ---------------------------------------------------------------------------------------

namespace {

// WriteElementList, through the staged chain or straight (designsave.h).
bool schreibeElemente(DateiEintrag &file, const std::vector<TQxElement *> &elemente,
                      bool gestaffelt) {
  if (!file.isOpen())
    return false;
  std::vector<Kandidat> kandidaten;
  for (TQxElement *e : elemente) {
    shapes::ShapeWriter measure(std::span<uint8_t>(), 1, true);
    e->WriteRecord(measure);
    const int32_t size = measure.Pos - 1;
    if (size <= 0)
      continue; // writes nothing (an empty text)
    if (size > kMaxStream) {
      controls::ShowFehler(kMeldungZuGross);
      continue;
    }
    kandidaten.push_back({e, size});
  }
  // Link indices count exactly the elements written, in the order they are loaded back.
  for (Kandidat &k : kandidaten) {
    k.element->VerknuepfungIndex = 0;
    TQxElement *target = shapes::AsElement(k.element->VerknuepftMit);
    for (std::size_t i = 0; target != nullptr && i < kandidaten.size(); ++i)
      if (kandidaten[i].element == target)
        k.element->VerknuepfungIndex = static_cast<int32_t>(i + 1);
  }

  ChunkWriter writer;
  for (const Kandidat &k : kandidaten)
    writer.write(k);
  switch (logbook::StoreDesign(file, writer.take(), gestaffelt)) {
  case logbook::DesignStoreResult::Ok:
    return true;
  case logbook::DesignStoreResult::ContinuationNotAdded:
    controls::ShowFehler(kMeldungFortsetzung);
    return false;
  case logbook::DesignStoreResult::MainMissing:
    controls::ShowFehler(kMeldungOhneHaupt);
    return false;
  case logbook::DesignStoreResult::MainNotStored:
    break;
  }
  controls::ShowFehler(kMeldungSpeichern);
  return false;
}

} // namespace

bool WriteElementList(DateiEintrag &file, const std::vector<TQxElement *> &elemente) {
  return schreibeElemente(file, elemente, false);
}

std::vector<TQxElement *> GespeicherteElemente(QWidget *container) {
  std::vector<TQxElement *> out;
  if (container == nullptr)
    return out;
  for (QWidget *c : platform::Controls(container)) {
    TQxElement *e = shapes::AsElement(c);
    if (e == nullptr)
      continue;
    // Links to controls that left the container are dropped.
    if (e->VerknuepftMit && e->VerknuepftMit->parentWidget() != container)
      e->VerknuepftMit = nullptr;
    if (!c->isEnabled())
      continue;
    if (auto *s = dynamic_cast<shapes::TQxShape *>(e); s && s->Locked)
      continue; // symbol members are stored by their symbol
    out.push_back(e);
  }
  return out;
}

void FreeElements(QWidget *container) {
  if (container == nullptr)
    return;
  std::vector<QPointer<QWidget>> alte;
  for (QWidget *c : platform::Controls(container))
    if (shapes::AsElement(c) != nullptr && !gehoertZurAblage(c))
      alte.emplace_back(c);
  for (const QPointer<QWidget> &c : alte)
    delete c.data(); // an element may have freed another (its members) already
}

bool SaveElements(DateiEintrag &file, QWidget *container,
                  const std::function<void(TLabelRec &)> &haupt) {
  if (!file.isOpen() || container == nullptr)
    return false;
  const std::string g = recOf(file)->Gruppe.str();
  const std::string n = recOf(file)->Name.str();
  if (!searchLabel(file, g, n, 0)) {
    controls::ShowFehler(kMeldungOhneHaupt);
    return false;
  }
  if (haupt)
    haupt(*recOf(file));
  // The old continuation records go only once the new design stands (designsave.h).
  if (!schreibeElemente(file, GespeicherteElemente(container), true)) {
    searchLabel(file, g, n, 0);
    return false;
  }
  return searchLabel(file, g, n, 0);
}

bool SaveLabel(QWidget *container) {
  if (!logbook::Dateien.QVLABELS.isOpen()) {
    controls::ShowFehler(kMeldungSpeichern);
    return false;
  }
  if (!SaveElements(logbook::Dateien.QVLABELS, container))
    return false;
  clearGeaendert();
  return true;
}

// ---- Load ---------------------------------------------------------------------------------------

namespace {

// How a chunk walk treats the container and what it reads.
struct LadeArt {
  bool leeren = true;
  bool snapshot = false;
  const VorlageLesen *vorlage = nullptr; // set for templates
  // The stored design as it stands: no picture files loaded, no placeholder filled, links
  // resolved but nothing moved (for writing a changed picture name back).
  bool roh = false;
  // Receives the elements the load created, in order (symbol members not counted).
  std::vector<TQxElement *> *erzeugt = nullptr;
};

// "Hauptdatensatz" or "Folgedatensatz N", with the element's number in it when known.
std::string ortImDesign(int32_t folge, int32_t element) {
  std::string ort =
      folge == 0 ? std::string("Hauptdatensatz") : "Folgedatensatz " + std::to_string(folge);
  if (element > 0)
    ort += ", Element " + std::to_string(element);
  return ort;
}

// The one chunk walk behind LoadElements, LoadVorlageElements and the picture-name update.
LoadErgebnis loadChunks(DateiEintrag &file, QWidget *container, const LadeArt &art) {
  LoadErgebnis result;
  if (!file.isOpen() || container == nullptr)
    return result;
  const VorlageLesen *vorlage = art.vorlage;
  // A buffer without a label name is read as one chunk, unless it is a snapshot's main record.
  const bool folgen = art.snapshot || !recOf(file)->Name.str().empty();
  const std::string prefix = labelPrefix(*recOf(file));
  // A main record that names its staged chain (a save switched over and not tidied yet) goes on
  // in the records -1, -2, ... of the label, whatever else follows it (designsave.h).
  const bool gestaffelt = folgen && recOf(file)->Folge == 0 && recOf(file)->StagedChain == 1;
  const std::string gruppe = recOf(file)->Gruppe.str();
  const std::string name = recOf(file)->Name.str();
  // The main record's fixed part stands in the buffer while a continuation's elements are read:
  // the buffer is AktLabel, and a placeholder on a print page fills itself from the label's own
  // logbook description, which continuation records do not carry.
  const bool vomHaupt = recOf(file)->Folge == 0;
  const std::vector<uint8_t> hauptFest(file.Buf, file.Buf + kFixed);
  const auto schaden = [&result](int32_t folge, int32_t element, const std::string &was) {
    if (result.ok)
      result.fehlerOrt = ortImDesign(folge, element) + ": " + was;
    result.ok = false;
  };

  if (art.leeren && (qobject_cast<controls::TGetLabelPanel *>(container) != nullptr ||
                     qobject_cast<shapes::TQxBlatt *>(container) != nullptr))
    FreeElements(container);
  const bool aufBlatt = qobject_cast<shapes::TQxBlatt *>(container) != nullptr;
  const bool vorschau = istVorschau(container);
  const bool druckseite = qobject_cast<shapes::TQxDEtik *>(container) != nullptr;

  // Reading the design as stored asks nothing: a missing picture file is not looked for. Only
  // that reading puts the switch back; a "Nein" to asking again, given during any other load,
  // holds for the run.
  const bool bilderFragen = shapes::BilderFragen;
  if (art.roh)
    shapes::BilderFragen = false;
  const struct Zurueck {
    bool roh;
    bool wert;
    ~Zurueck() {
      if (roh)
        shapes::BilderFragen = wert;
    }
  } zurueck{art.roh, bilderFragen};

  std::vector<TQxElement *> neue;
  int32_t folge = recOf(file)->Folge;
  for (;;) {
    const int32_t len = streamLength(file);
    {
      // The writer sizes every record to its stream: a shorter record was cut, stray bytes
      // behind the stream end belong to elements the stream length no longer counts.
      const TLabelRec *rec = recOf(file);
      const int64_t held = static_cast<int64_t>(file.F->BufferLength()) - kFixed;
      // A buffer holding no record and no stream (no label is current) is an empty design.
      const bool keinDatensatz = file.F->BufferLength() == 0 && rec->StreamLaenge == 0;
      if (!keinDatensatz &&
          (rec->StreamLaenge < 0 || rec->StreamLaenge > kMaxStream || held < rec->StreamLaenge))
        schaden(folge, 0, "der Datensatz ist k\xFCrzer als sein Inhalt");
      else
        for (int64_t i = len; i < std::min<int64_t>(held, kMaxStream); ++i)
          if (rec->Stream[i] != 0) {
            schaden(folge, 0, "hinter dem Ende stehen weitere Daten");
            break;
          }
    }
    int32_t pos = 1;
    int32_t imChunk = 0;
    const TLabelRec *rec = recOf(file);
    const std::span<const uint8_t> stream(rec->Stream, static_cast<std::size_t>(len));
    // The continuation's own fixed part, put back once its elements are read.
    std::vector<uint8_t> eigenerTeil;
    if (vomHaupt && rec->Folge != 0) {
      eigenerTeil.assign(file.Buf, file.Buf + kFixed);
      std::memcpy(file.Buf, hauptFest.data(), hauptFest.size());
    }
    while (pos + 1 < len && pos + 1 <= kMaxStream) {
      const char letter = static_cast<char>(stream[static_cast<std::size_t>(pos - 1)]);
      ++imChunk;
      const shapes::ElementFactory make = shapes::FindElementKind(letter);
      TQxElement *e = make ? make(container) : nullptr;
      if (e == nullptr) {
        // Records carry no length: the rest of this chunk cannot be found.
        schaden(folge, imChunk, "unbekannte Elementart");
        break;
      }
      ++pos;
      shapes::ShapeReader r(stream, pos, len);
      const bool ok = e->ReadRecord(r);
      pos = r.Pos;
      auto *shape = dynamic_cast<shapes::TQxShape *>(e);
      if (!ok) {
        // Half an element would be saved back as it stands: it goes, and with it the rest of
        // its chunk.
        delete e->Control();
        schaden(folge, imChunk,
                "das Element ist besch\xE4"
                "digt");
        break;
      }
      // Read whole, the element is edited like one placed in this session: a picture too.
      if (shape)
        shape->Loading = false;
      else if (auto *bild = dynamic_cast<shapes::TQxImage *>(e))
        bild->Loading = false;
      if (!druckseite) {
        // An element that would write nothing (a text without text, a ring without rings) is
        // damaged: the next save would drop it without a word. (On a print page a placeholder
        // has filled itself already, perhaps with nothing.)
        shapes::ShapeWriter measure(std::span<uint8_t>(), 1, true);
        e->WriteRecord(measure);
        if (measure.Pos <= 1) {
          delete e->Control();
          schaden(folge, imChunk,
                  "das Element ist besch\xE4"
                  "digt");
          continue;
        }
      }
      ++result.geladen;
      neue.push_back(e);
      if (vorlage != nullptr && (letter == 'H' || letter == 'I')) {
        if (vorlage->nachLesen)
          vorlage->nachLesen(letter, e);
        continue;
      }
      if (art.roh)
        continue;
      switch (letter) {
      case 'E':
        // A guide line shows on the editor's sheet only while the guide lines are shown.
        if (!aufBlatt || !static_cast<shapes::TQxBlatt *>(container)->HilfsLinienSichtbar)
          e->Control()->hide();
        break;
      case 'H':
        // Only the editor's preview fills its placeholders here. On a print surface the
        // placeholder filled itself while it read its record, two-callsign question included;
        // filling it again would put the whole call back over the operator's answer.
        if (vorschau && qobject_cast<shapes::TQxDEtik *>(container) == nullptr)
          platform::Dienst(labelStoreHooks().FillPlatzhalter, "LabelStoreHooks.FillPlatzhalter", e);
        break;
      case 'I': {
        if (labelStoreHooks().LoadPicture(e)) {
          result.bildErsetzt = true;
          if (auto *bild = dynamic_cast<shapes::TQxImage *>(e))
            result.ersetzteBilder.push_back(
                {static_cast<int32_t>(neue.size() - 1), bild->FileName});
        }
        break;
      }
      case 'T':
      case 'B':
        if (auto *t = dynamic_cast<shapes::TQxLabel *>(e); t && t->AskAtPrint)
          result.eingabeGesehen = true;
        break;
      default:
        break;
      }
    }
    if (!eigenerTeil.empty())
      std::memcpy(file.Buf, eigenerTeil.data(), eigenerTeil.size());
    // The save starts a continuation only for an element that follows: one emptied to no
    // stream at all is what is left of a lost record.
    if (folge > 0 && len == 0)
      schaden(folge, 0, "der Datensatz ist leer");
    if (!folgen || recOf(file)->StreamLaenge == 0)
      break;
    if (gestaffelt) {
      // The staged chain: the exact keys -1, -2, ... and nothing else.
      if (!searchLabel(file, gruppe, name, logbook::StagedFolge(folge + 1)))
        break;
      ++folge;
      continue;
    }
    // The next chunk follows in key order with the next sequence number. Only a record under
    // this label's own group and name is one of its records: a continuation of another name
    // (one whose label lost its main record) looks exactly like a lost one of a sound label
    // whose last element filled its record, so it is never taken, reported or deleted here.
    file.F->NextRecord(1);
    if (rs::IfdErrorClass != 0 || labelPrefix(*recOf(file)) != prefix)
      break;
    if (recOf(file)->Folge != folge + 1) {
      schaden(recOf(file)->Folge, 0, "die Folgenummer passt nicht");
      break;
    }
    folge = recOf(file)->Folge;
  }
  if (folgen && !gestaffelt && recOf(file)->StreamLaenge == 0 && rs::IfdErrorClass == 0) {
    // A chunk with an empty stream ends the label: a continuation behind it is not reached.
    file.F->NextRecord(1);
    if (rs::IfdErrorClass == 0 && labelPrefix(*recOf(file)) == prefix && recOf(file)->Folge > 0)
      schaden(recOf(file)->Folge, 0, "der Datensatz davor ist leer");
  }
  if (art.snapshot && !gestaffelt && result.ok) {
    // A snapshot or element file holds one design: a record its chain did not reach was cut off
    // from it (its group, name or sequence number damaged), and its elements with it.
    for (file.F->FirstRecord(1); rs::IfdErrorClass == 0; file.F->NextRecord(1))
      if (labelPrefix(*recOf(file)) != prefix || recOf(file)->Folge > folge) {
        schaden(recOf(file)->Folge, 0, "der Datensatz geh\xF6rt zu keinem Hauptdatensatz");
        break;
      }
  }

  if (art.erzeugt != nullptr)
    *art.erzeugt = neue;
  if (vorlage != nullptr)
    return result; // a template's links keep their stored indices
  // A stored index counts the elements written, so it is resolved among the elements this
  // load created; one beyond them (a selection written without its target) is dropped.
  for (TQxElement *e : neue) {
    const int32_t i = e->VerknuepfungIndex;
    if (i > 0 && !e->VerknuepftMit && static_cast<std::size_t>(i) <= neue.size() &&
        neue[static_cast<std::size_t>(i - 1)] != e)
      e->VerknuepftMit = neue[static_cast<std::size_t>(i - 1)]->Control();
  }
  // A print page holds the cells loaded before this one, whose links are placed already.
  if (!art.roh && qobject_cast<shapes::TQxDEtik *>(container) != nullptr)
    shapes::ApplyVerknuepfungen(container, neue);
  else if (!art.roh)
    shapes::ApplyVerknuepfungen(container);
  return result;
}

// Writes the replaced pictures' new file names into the stored design of the current label,
// and nothing else: the design is read as stored onto a scratch panel, the names set, and saved.
// A design that cannot be read whole is left alone.
void speichereBildnamen(const std::string &g, const std::string &n,
                        const std::vector<ErsetztesBild> &bilder) {
  DateiEintrag &file = logbook::Dateien.QVLABELS;
  if (!searchLabel(file, g, n, 0))
    return;
  controls::TGetLabelPanel scratch;
  scratch.Factor = 4; // pixels per millimetre: any will do, nothing is shown
  std::vector<TQxElement *> elemente;
  LadeArt art;
  art.roh = true;
  art.erzeugt = &elemente;
  const LoadErgebnis r = loadChunks(file, &scratch, art);
  searchLabel(file, g, n, 0);
  if (!r.ok)
    return;
  for (const ErsetztesBild &b : bilder)
    if (b.index >= 0 && static_cast<std::size_t>(b.index) < elemente.size())
      if (auto *bild =
              dynamic_cast<shapes::TQxImage *>(elemente[static_cast<std::size_t>(b.index)]))
        bild->FileName = b.datei;
  SaveElements(file, &scratch);
  FreeElements(&scratch);
}

} // namespace

LoadErgebnis LoadElements(DateiEintrag &file, QWidget *container, bool leeren, bool snapshot) {
  LadeArt art;
  art.leeren = leeren;
  art.snapshot = snapshot;
  return loadChunks(file, container, art);
}

LoadErgebnis LoadVorlageElements(DateiEintrag &file, QWidget *container, const VorlageLesen &art) {
  LadeArt a;
  a.leeren = false;
  a.vorlage = &art;
  return loadChunks(file, container, a);
}

std::string MeldungUnvollstaendig(const std::string &name, const std::string &fehlerOrt) {
  return "Das Label \"" + name + "\" konnte nicht vollst\xE4ndig gelesen werden (" + fehlerOrt +
         ").";
}

bool LoadLabelGemeldet(QWidget *container) {
  const std::string g = logbook::AktLabel ? logbook::AktLabel->Gruppe.str() : std::string();
  const std::string n = logbook::AktLabel ? logbook::AktLabel->Name.str() : std::string();
  std::string ort;
  if (LoadLabel(container, &ort))
    return true;
  if (!ort.empty() && gemeldeteSchaeden().insert(g + '\n' + n + '\n' + ort).second)
    controls::ShowFehler(MeldungUnvollstaendig(n, ort) +
                         " Die Vorschau zeigt, was gelesen werden konnte.");
  return false;
}

bool LabelLesbar(std::string *fehlerOrt) {
  DateiEintrag &file = logbook::Dateien.QVLABELS;
  if (!file.isOpen() || logbook::AktLabel == nullptr)
    return true;
  const std::string g = recOf(file)->Gruppe.str();
  const std::string n = recOf(file)->Name.str();
  if (!searchLabel(file, g, n, 0))
    return true; // nothing stored to read
  controls::TGetLabelPanel scratch;
  scratch.Factor = 4; // pixels per millimetre: any will do, nothing is shown
  LadeArt art;
  art.roh = true;
  const LoadErgebnis r = loadChunks(file, &scratch, art);
  FreeElements(&scratch);
  searchLabel(file, g, n, 0);
  if (fehlerOrt != nullptr)
    *fehlerOrt = r.fehlerOrt;
  return r.ok;
}

std::set<int32_t> FelderDesDesigns() {
  std::set<int32_t> felder;
  DateiEintrag &file = logbook::Dateien.QVLABELS;
  if (!file.isOpen() || logbook::AktLabel == nullptr)
    return felder;
  // The main record in the buffer (AktLabel) may hold what is not stored yet: it comes back as
  // it was, on the main record's place again.
  std::vector<uint8_t> vorher(file.Buf, file.Buf + sizeof(TLabelRec));
  const int32_t fehlerVorher = rs::IfdErrorClass;
  const std::string g = recOf(file)->Gruppe.str();
  const std::string n = recOf(file)->Name.str();
  if (searchLabel(file, g, n, 0)) {
    controls::TGetLabelPanel scratch;
    scratch.Factor = 4; // pixels per millimetre: any will do, nothing is shown
    LadeArt art;
    art.roh = true;
    std::vector<TQxElement *> elemente;
    art.erzeugt = &elemente;
    loadChunks(file, &scratch, art);
    const auto bedingungen = [&felder](const std::vector<logbook::TBedingungRec> &liste) {
      for (const logbook::TBedingungRec &b : liste)
        felder.insert(int32_t{b.Feld} + 1);
    };
    for (TQxElement *e : elemente) {
      bedingungen(e->NurDruckenWenn);
      bedingungen(e->NichtDruckenWenn);
      if (auto *text = dynamic_cast<shapes::TQxLabel *>(e))
        for (const std::vector<logbook::TBedingungRec> &liste : text->OptConditions)
          bedingungen(liste);
      if (auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(e);
          p != nullptr && !shapekinds::IstEigenerPlatzhalter(p->Format))
        felder.insert(p->FeldIndex);
    }
    FreeElements(&scratch);
  }
  searchLabel(file, g, n, 0);
  rs::IfdErrorClass = fehlerVorher;
  std::memcpy(file.Buf, vorher.data(), vorher.size());
  return felder;
}

bool NummeriereDesignUm(const logbook::TLogbuchDefRec &vorher, const logbook::TLogbuchDefRec &jetzt,
                        const std::array<uint8_t, 53> &nummer,
                        const std::function<void(TLabelRec &)> &haupt) {
  DateiEintrag &file = logbook::Dateien.QVLABELS;
  if (!file.isOpen() || logbook::AktLabel == nullptr)
    return false;
  const auto neueNummer = [&nummer](int32_t c) {
    return int32_t{logbook::NeueSpaltennummer(nummer, c)};
  };
  // Taken before the label file's buffer (which `jetzt` may be, AktLabel's) reads other records.
  std::array<std::size_t, 52> alt{}, neu{};
  for (std::size_t c = 0; c < 52; ++c) {
    alt[c] = vorher.Spalten[c].Breite;
    neu[c] = jetzt.Spalten[c].Breite;
  }
  // The mask that printed column c whole at its old width, the letter 'c' at least that often,
  // prints column z, which it names now, whole.
  const auto ganz = [&](int32_t c, int32_t z, const std::string &maske) {
    if (c < 1 || c > 52 || z < 1 || z > 52 || maske.empty() ||
        maske.find_first_not_of('c') != std::string::npos)
      return false;
    const std::size_t war = alt[static_cast<std::size_t>(c - 1)];
    return war != 0 && neu[static_cast<std::size_t>(z - 1)] > maske.size() && maske.size() >= war;
  };
  const int32_t fehlerVorher = rs::IfdErrorClass;
  const std::string g = recOf(file)->Gruppe.str();
  const std::string n = recOf(file)->Name.str();
  bool gespeichert = false;
  if (searchLabel(file, g, n, 0)) {
    controls::TGetLabelPanel scratch;
    scratch.Factor = 4; // pixels per millimetre: any will do, nothing is shown
    std::vector<TQxElement *> elemente;
    LadeArt lesen;
    lesen.roh = true;
    lesen.erzeugt = &elemente;
    const LoadErgebnis r = loadChunks(file, &scratch, lesen);
    bool geaendert = false;
    const auto bedingungen = [&](std::vector<logbook::TBedingungRec> &liste) {
      for (logbook::TBedingungRec &b : liste) {
        const int32_t z = neueNummer(int32_t{b.Feld} + 1);
        geaendert = geaendert || z != b.Feld + 1;
        b.Feld = static_cast<uint8_t>(z - 1);
      }
    };
    for (TQxElement *e : elemente) {
      bedingungen(e->NurDruckenWenn);
      bedingungen(e->NichtDruckenWenn);
      if (auto *text = dynamic_cast<shapes::TQxLabel *>(e))
        for (std::vector<logbook::TBedingungRec> &liste : text->OptConditions)
          bedingungen(liste);
      auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(e);
      if (p == nullptr || shapekinds::IstEigenerPlatzhalter(p->Format))
        continue;
      const int32_t z = neueNummer(p->FeldIndex);
      if (ganz(p->FeldIndex, z, p->Format)) {
        p->Format = std::string(neu[static_cast<std::size_t>(z - 1)], 'c');
        geaendert = true;
      }
      geaendert = geaendert || z != p->FeldIndex;
      p->FeldIndex = z;
    }
    // The reading left another record in the buffer. A design that cannot be read whole is left
    // as it is; one that does not change is not written again.
    if (!r.ok || !searchLabel(file, g, n, 0)) {
      gespeichert = false;
    } else if (geaendert) {
      gespeichert = SaveElements(file, &scratch, haupt);
    } else {
      gespeichert = true;
      if (haupt) {
        haupt(*recOf(file));
        logbook::StoreAktLabel();
        gespeichert = rs::IfdErrorClass == 0;
      }
    }
    FreeElements(&scratch);
  }
  searchLabel(file, g, n, 0);
  rs::IfdErrorClass = fehlerVorher;
  return gespeichert;
}

void WeiteFeldmaskenAus(const logbook::TLogbuchDefRec &vorher,
                        const logbook::TLogbuchDefRec &jetzt) {
  DateiEintrag &file = logbook::Dateien.QVLABELS;
  if (!file.isOpen() || logbook::AktLabel == nullptr)
    return;
  // Placeholders name a column by its number only where the logbook is read into rows.
  const uint8_t art = jetzt.Art;
  if (art != vorher.Art || (art != logbook::laDBase && art != logbook::laTextGetrennt &&
                            art != logbook::laTextFest && art != logbook::laAdif))
    return;
  bool zuWeiten = false;
  for (std::size_t c = 0; c < 52; ++c)
    zuWeiten = zuWeiten || (vorher.Spalten[c].Breite != 0 &&
                            jetzt.Spalten[c].Breite > vorher.Spalten[c].Breite);
  if (!zuWeiten)
    return;
  const std::vector<uint8_t> puffer(file.Buf, file.Buf + sizeof(TLabelRec));
  // Every column keeps its number.
  std::array<uint8_t, 53> nummer{};
  if (!NummeriereDesignUm(vorher, jetzt, nummer, {}))
    std::memcpy(file.Buf, puffer.data(), puffer.size());
}

bool DesignDruckbar() {
  std::string ort;
  if (LabelLesbar(&ort))
    return true;
  controls::ShowFehler(MeldungUnvollstaendig(logbook::AktLabel->Name.str(), ort) +
                       " Es wird nicht gedruckt; \xF6"
                       "ffnen Sie es im Maskeneditor.");
  return false;
}

bool LoadLabel(QWidget *container, std::string *fehlerOrt) {
  DateiEintrag &file = logbook::Dateien.QVLABELS;
  if (!file.isOpen() || container == nullptr)
    return false;
  const std::string g = recOf(file)->Gruppe.str();
  const std::string n = recOf(file)->Name.str();
  const LoadErgebnis r = LoadElements(file, container);
  searchLabel(file, g, n, 0);
  if (r.bildErsetzt) {
    // Only the new names go into the stored design: what the container shows may be a print
    // area whose placeholders filled themselves, or a design that was not read whole.
    speichereBildnamen(g, n, r.ersetzteBilder);
    searchLabel(file, g, n, 0);
  }
  if (fehlerOrt != nullptr)
    *fehlerOrt = r.fehlerOrt;
  if (qobject_cast<shapes::TQxBlatt *>(container) != nullptr)
    clearGeaendert();

  auto *detik = qobject_cast<shapes::TQxDEtik *>(container);
  if (detik != nullptr && r.eingabeGesehen) {
    const QObject *owner = platform::Owner(detik);
    if (owner == nullptr)
      owner = detik->parentWidget();
    if (platform::Dienst(shapes::shapesHooks().IstDruckVorschau, "ShapesHooks.IstDruckVorschau",
                         owner)) {
      std::vector<QPointer<QWidget>> texte;
      for (QWidget *c : platform::Controls(container))
        if (qobject_cast<shapes::TQxLabel *>(c) != nullptr)
          texte.emplace_back(c);
      for (const QPointer<QWidget> &c : texte) {
        auto *t = qobject_cast<shapes::TQxLabel *>(c.data());
        if (t != nullptr && t->AskAtPrint && !t->BedingungenGeprueft)
          t->AskText();
      }
    }
  }
  return r.ok;
}

// ---- Thumbnails, the editor's preview and templates --------------------------------------------

void RenderLabelBitmap(controls::TGetLabelPanel *panel, platform::TPanel *backdrop,
                       platform::TImage *image, const platform::TRect &area) {
  if (panel == nullptr || image == nullptr)
    return;
  const TLabelRec *label = logbook::AktLabel;
  platform::Dienst(shapes::labelHooks().BuildLabelVorschau, "LabelHooks.BuildLabelVorschau",
                   label ? label->Etikettenformat.str() : std::string(),
                   label ? label->Kartenformat.str() : std::string(), label ? label->EMailArt : 0,
                   panel, backdrop, 0, 0, 0, 0);
  const int w = panel->width(), h = panel->height();
  image->SetBounds(area.Left + (area.Width() - w) / 2, area.Top + (area.Height() - h) / 2, w, h);
  LoadLabelGemeldet(panel);

  QImage bitmap(std::max(w, 1), std::max(h, 1), QImage::Format_RGB888);
  bitmap.fill(Qt::white);
  {
    platform::TCanvas canvas(&bitmap);
    for (QWidget *c : platform::Controls(panel))
      if (TQxElement *e = shapes::AsElement(c))
        e->Draw(canvas, shapes::DrawThumbnail, 0, 0);
    if (label != nullptr && label->EMailArt == logbook::emZweiBilder) {
      const int mid = shapes::RoundToInt(w / 2.0);
      canvas.Pen.setColor(platform::clGray);
      canvas.Pen.setStyle(platform::psSolid);
      canvas.Pen.setWidth(2);
      canvas.MoveTo(mid, 0);
      canvas.LineTo(mid, h);
    }
  }
  image->setPicture(bitmap);
  std::vector<QPointer<QWidget>> controls;
  for (QWidget *c : platform::Controls(panel))
    controls.emplace_back(c);
  for (const QPointer<QWidget> &c : controls)
    delete c.data();
  image->Repaint();
}

void RefreshAutoVorschau() {
  shapes::TMaskenEditorHost *ed = shapes::MaskenEditorqv4;
  if (ed == nullptr || ed->comboqso == nullptr || ed->comboqso->currentIndex() < 0)
    return;
  const std::string item = platform::fromQString(ed->comboqso->currentText());
  const std::size_t open = item.find('[');
  const std::size_t close = open == std::string::npos ? open : item.find(']', open + 1);
  const std::string key =
      open == std::string::npos
          ? std::string()
          : item.substr(open + 1,
                        close == std::string::npos ? std::string::npos : close - open - 1);
  if (!logbook::OpenLogbuchWithCallbuch(2, logbook::lsAuswahl))
    return;
  if (logbook::FindQSOByKey(2, logbook::lsAuswahl, key)) {
    // The preview shows the current step's snapshot. Without the undo switch the steps write
    // none, so it is written from the sheet now; so too before the first step, whose slot 0 is
    // the element files' scratch (an export leaves only its selection there).
    if (ed->Blatt != nullptr &&
        (!undoAktiv() || ed->UndoSchritt < 1 || !SnapshotExists(ed->UndoSchritt)))
      SaveUndoSnapshot(ed->UndoSchritt, ed->Blatt, false);
    platform::Dienst(labelStoreHooks().LoadUndoSnapshot, "LabelStoreHooks.LoadUndoSnapshot",
                     ed->UndoSchritt, static_cast<QWidget *>(ed->LabelblattVorschau), true);
    if (ed->LabelblattVorschau)
      static_cast<QWidget *>(ed->LabelblattVorschau)->update();
  }
  logbook::CloseLogbuchWithCallbuch(2, logbook::lsAuswahl);
}

void OfferVorlage() {
  shapes::TMaskenEditorHost *ed = shapes::MaskenEditorqv4;
  if (ed == nullptr || ed->Blatt == nullptr)
    return;
  for (QWidget *c : platform::Controls(ed->Blatt))
    if (shapes::AsElement(c) != nullptr)
      return;
  // An editor that hides "  Vorlage einfügen" (the CD edition's: the QSL templates do not fit a
  // disc) offers none.
  if (ed->mmVorlageeinfuegen && ed->mmVorlageeinfuegen->isVisible())
    ed->mmVorlageeinfuegen->trigger();
}

void InstallLabelStoreHooks() {
  labelStoreHooks().FillPlatzhalter = [](TQxElement *element) {
    if (auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(element))
      p->FillFromQSO(0);
  };
  shapes::labelHooks().LoadLabel = [](QWidget *container) { return LoadLabelGemeldet(container); };
}

} // namespace quivel::editor
