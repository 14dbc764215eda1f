#include "output/labelexport.h"

#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "logbook/designsave.h"
#include "logbook/keys.h"
#include "logbook/records.h"
#include "output/druckeinrichtung.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

static_assert(sizeof(lb::TLabelRec) == LabelExportGroesse);

namespace {

// The three-digit counter of the name-clash rule ends here.
constexpr int MaxNamensVersuche = 999;

controls::FileDialogComponent dialogComponent() {
  controls::FileDialogComponent d;
  d.DefaultExt = LabelExportExt;
  d.Filter = LabelExportFilter;
  return d;
}

template <std::size_t N> bool laengeGueltig(const platform::ShortString<N> &s) {
  return s.lengthValid();
}

// Every short string of the record lies within its field.
bool stringsGueltig(const lb::TLabelRec &r) {
  if (!laengeGueltig(r.Gruppe) || !laengeGueltig(r.Name) || !laengeGueltig(r.Etikettenformat) ||
      !laengeGueltig(r.Kartenformat) || !laengeGueltig(r.Druckername) ||
      !laengeGueltig(r.EMailBetreff) || !laengeGueltig(r.Logbuch.Datei) ||
      !laengeGueltig(r.Logbuch.Programm))
    return false;
  for (const lb::TSpaltenDefRec &s : r.Logbuch.Spalten)
    if (!laengeGueltig(s.Name) || !laengeGueltig(s.Format))
      return false;
  return true;
}

// True when the label file holds a continuation record of the label, or its design goes on in
// a staged chain (searching moves the buffer: the caller restores it).
bool hatFolgedatensaetze(const lb::TLabelRec &label) {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (!e.isOpen())
    return false;
  const std::string gruppe = label.Gruppe.str(), name = label.Name.str();
  const auto gibt = [&](int32_t folge) {
    e.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, folge));
    return rs::IfdErrorClass == 0;
  };
  const bool gefunden =
      gibt(1) || (label.StagedChain == lb::StagedChainSwitched && gibt(lb::StagedFolge(1)));
  e.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, 0));
  return gefunden;
}

void meldeImportfehler(const std::string &grund) {
  controls::ShowFehler("Die Importdatei kann nicht \xFC"
                       "bernommen werden:\r\n" +
                       grund);
}

// True when QVLABELS holds a main record with the image's group and name (exact key).
bool labelVorhanden(lb::DateiEintrag &e, const lb::TLabelRec &image) {
  std::string key;
  lb::KeyBuilderQVLABELS(&image, 1, key);
  e.F->SearchRecord(1, key);
  return rs::IfdErrorClass == 0;
}

// The label's text (its e-mail text or notes, which live in a file of their own) travels in
// the shape stream area behind the design: the file's readers take only the design's used
// length from it, so the file stays what they read. A mark, the text's length, its checksum,
// the label's group and name (a block a buffer kept of another label is no text of this one),
// then the text.
constexpr char kTextMarke[8] = {'Q', 'V', 'L', 'T', 'E', 'X', 'T', '1'};
constexpr std::size_t kTextKopf = sizeof kTextMarke + 4 + 4 + 30;

uint32_t textPruefsumme(const char *p, std::size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= static_cast<uint8_t>(p[i]);
    for (int b = 0; b < 8; ++b)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Group and name as the label's key holds them.
std::string textLabelTeil(const lb::TLabelRec &r) {
  return lb::MakeLabelKey(r.Gruppe.str(), r.Name.str(), 0).substr(0, 30);
}

// Where the text block of the record begins (behind its design).
std::size_t textStelle(const lb::TLabelRec &r) {
  const int32_t stream = r.StreamLaenge;
  return lb::LabelRecFixedSize +
         static_cast<std::size_t>(std::clamp<int32_t>(stream, 0, lb::MaxShapeStream));
}

void schreibeZahl(char *p, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

uint32_t leseZahl(const uint8_t *p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Writes the text block into the file image; false when the design leaves no room for it.
bool schreibeTextBlock(std::vector<char> &bild, const std::string &text) {
  const auto &r = *reinterpret_cast<const lb::TLabelRec *>(bild.data());
  const std::size_t stelle = textStelle(r);
  if (stelle > bild.size() || bild.size() - stelle < kTextKopf + text.size())
    return false;
  char *p = bild.data() + stelle;
  std::memcpy(p, kTextMarke, sizeof kTextMarke);
  schreibeZahl(p + 8, static_cast<uint32_t>(text.size()));
  schreibeZahl(p + 12, textPruefsumme(text.data(), text.size()));
  const std::string teil = textLabelTeil(r);
  std::memcpy(p + 16, teil.data(), 30);
  if (!text.empty())
    std::memcpy(p + kTextKopf, text.data(), text.size());
  return true;
}

// The text the file image carries for its label; none when it carries none (a file of an
// earlier version, or one whose design left no room).
std::optional<std::string> gelesenerTextBlock(const std::vector<uint8_t> &bild,
                                              const lb::TLabelRec &r) {
  const std::size_t stelle = textStelle(r);
  if (stelle > bild.size() || bild.size() - stelle < kTextKopf)
    return std::nullopt;
  const uint8_t *p = bild.data() + stelle;
  if (std::memcmp(p, kTextMarke, sizeof kTextMarke) != 0)
    return std::nullopt;
  const uint32_t laenge = leseZahl(p + 8);
  if (laenge > bild.size() - stelle - kTextKopf || laenge > lb::MaxLabelNotizText)
    return std::nullopt;
  const std::string teil = textLabelTeil(r);
  if (std::memcmp(p + 16, teil.data(), 30) != 0)
    return std::nullopt;
  std::string text(reinterpret_cast<const char *>(p + kTextKopf), laenge);
  if (leseZahl(p + 12) != textPruefsumme(text.data(), text.size()))
    return std::nullopt;
  return text;
}

// What the label needs beside its record, in the message's words.
std::string textArt(const lb::TLabelRec &r) {
  return r.EMailArt != lb::emKeine ? "den EMail-Text" : "die Notizen";
}

} // namespace

controls::FileDialogComponent &SaveDialog1() {
  static controls::FileDialogComponent d = dialogComponent();
  return d;
}

controls::FileDialogComponent &OpenDialog1() {
  static controls::FileDialogComponent d = dialogComponent();
  return d;
}

std::string NaechsterLabelName(const std::string &last, int counter) {
  char ziffern[16];
  std::snprintf(ziffern, sizeof ziffern, "%03d", counter);
  return (last.substr(0, 13) + "_Neu" + ziffern).substr(0, 20);
}

std::string LabelImportFehler(const std::vector<uint8_t> &image) {
  if (image.size() < LabelExportGroesse)
    return "Die Datei ist zu kurz f\xFCr eine Labelexportdatei.";
  lb::TLabelRec r;
  std::memcpy(static_cast<void *>(&r), image.data(), sizeof r);
  if (r.Status != 0)
    return "Der Datensatz ist als gel\xF6scht markiert.";
  if (r.Folge != 0)
    return "Die Datei enth\xE4lt keinen Hauptdatensatz eines Labels.";
  if (r.StreamLaenge < 0 || r.StreamLaenge > static_cast<int32_t>(lb::MaxShapeStream))
    return "Die L\xE4nge der Labelelemente ist ung\xFCltig.";
  if (!stringsGueltig(r))
    return "Ein Text der Datei ist l\xE4nger als sein Feld.";
  if (r.EMailArt > 3)
    return "Die E-Mail-Art ist ung\xFCltig.";
  return {};
}

bool btnExportierenClick(QWidget *owner) {
  if (lb::AktLabel == nullptr)
    return false;
  // The record is copied first: the dialog must not see a later change of the buffer.
  std::vector<char> stream(LabelExportGroesse);
  std::memcpy(stream.data(), lb::AktLabel, LabelExportGroesse);
  // Behind the design the buffer may hold what another record left there: it is not exported.
  const std::size_t designEnde = textStelle(*lb::AktLabel);
  std::fill(stream.begin() + static_cast<std::ptrdiff_t>(designEnde), stream.end(), '\0');
  // The file holds the main record only: a design that goes on in continuation records would
  // arrive cut short, so it is refused.
  const bool zuLang = hatFolgedatensaetze(*lb::AktLabel);
  std::memcpy(static_cast<void *>(lb::AktLabel), stream.data(), LabelExportGroesse);
  if (zuLang) {
    controls::ShowFehler("Das Label \"" + lb::AktLabel->Name.str() +
                         "\" ist zu gro\xDF f\xFCr eine Exportdatei und wurde nicht "
                         "exportiert: sie nimmt nur den ersten Datensatz eines Labels auf.");
    return false;
  }
  // The label's text goes along where its design leaves room for it; else the user is told that
  // it must be entered again after the import.
  bool ohneText = false;
  if (lb::AktLabel->TextNr > 0) {
    const std::string text = LiesLabelNotiz();
    ohneText = !schreibeTextBlock(stream, text) && !text.empty();
  }
  if (!controls::ExecSaveDialog(owner, SaveDialog1(), LabelExportTitel, LabelExportExt))
    return false;
  std::ofstream out(SaveDialog1().FileName, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(stream.data(), static_cast<std::streamsize>(stream.size()));
  if (out)
    out.close();
  if (!out) {
    controls::ShowFehler("Die Exportdatei konnte nicht geschrieben werden:\r\n" +
                         SaveDialog1().FileName);
    return false;
  }
  if (ohneText)
    controls::ShowHinweis("Hinweis", "Label exportieren",
                          "Das Label \"" + lb::AktLabel->Name.str() + "\" wurde ohne " +
                              textArt(*lb::AktLabel) +
                              " exportiert: neben seiner Gestaltung ist in der Exportdatei kein "
                              "Platz daf\xFCr. Bitte geben Sie den Text nach dem Import in den "
                              "Label-Druckoptionen neu ein.");
  return true;
}

bool btnImportierenClick(QWidget *owner) {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (!e.isOpen() || lb::AktLabel == nullptr)
    return false;
  // The current label stays in the buffer unless a label is actually added.
  std::vector<uint8_t> vorher(LabelExportGroesse);
  std::memcpy(vorher.data(), lb::AktLabel, LabelExportGroesse);
  const auto zurueck = [&] {
    std::memcpy(static_cast<void *>(lb::AktLabel), vorher.data(), LabelExportGroesse);
  };

  if (!controls::ExecOpenDialog(owner, OpenDialog1(), LabelImportTitel, LabelExportExt))
    return false;

  std::vector<uint8_t> bild;
  {
    std::ifstream in(OpenDialog1().FileName, std::ios::binary);
    if (!in) {
      meldeImportfehler("Die Datei kann nicht gelesen werden.");
      return false;
    }
    bild.resize(LabelExportGroesse);
    in.read(reinterpret_cast<char *>(bild.data()), static_cast<std::streamsize>(bild.size()));
    bild.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (const std::string fehler = LabelImportFehler(bild); !fehler.empty()) {
    meldeImportfehler(fehler);
    return false;
  }

  lb::TLabelRec image;
  std::memcpy(static_cast<void *>(&image), bild.data(), sizeof image);
  image.Nummer = 0;
  // The exporting installation's text number names an unrelated record here: the text the file
  // carries becomes a record of the label's own, added with it.
  const std::optional<std::string> text = gelesenerTextBlock(bild, image);
  const bool textFehlt = !text && image.TextNr > 0;
  image.TextNr = 0;

  // A clashing name gets "_Neu" and a counter, each round built from the name tried last; the
  // group is never changed.
  int zaehler = 0;
  while (labelVorhanden(e, image)) {
    if (++zaehler > MaxNamensVersuche) {
      zurueck();
      meldeImportfehler("Es gibt zu viele Labels dieses Namens.");
      return false;
    }
    image.Name = NaechsterLabelName(image.Name.str(), zaehler);
  }

  // Added as every new label is: records another label left under the name are not taken as
  // its own, and the marks of the exporting installation's writes go.
  lb::LabelChain kette;
  const auto *bytes = reinterpret_cast<const uint8_t *>(&image);
  kette.main.assign(bytes,
                    bytes + lb::LabelRecFixedSize + static_cast<std::size_t>(image.StreamLaenge));
  const std::optional<std::string> eigenerText =
      text && !text->empty() ? text : std::optional<std::string>();
  if (lb::AddLabel(e, kette, eigenerText) != lb::LabelWriteResult::Ok) {
    zurueck();
    meldeImportfehler("Das Label konnte nicht gespeichert werden.");
    return false;
  }
  if (textFehlt)
    controls::ShowHinweis(
        "Hinweis", "Label importieren",
        "Die Importdatei enth\xE4lt " + textArt(image) + " des Labels \"" + image.Name.str() +
            "\" nicht; das Label wurde ohne " + (image.EMailArt != lb::emKeine ? "ihn" : "sie") +
            " \xFC"
            "bernommen. Bitte geben Sie den Text in den Label-Druckoptionen ein" +
            (image.EMailArt != lb::emKeine ? ", bevor Sie mit dem Label E-Mails senden." : "."));
  return true;
}

} // namespace quivel::output
