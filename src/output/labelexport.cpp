#include "output/labelexport.h"

#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "logbook/designsave.h"
#include "logbook/keys.h"
#include "logbook/records.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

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
  if (lb::AddLabel(e, kette, std::nullopt) != lb::LabelWriteResult::Ok) {
    zurueck();
    meldeImportfehler("Das Label konnte nicht gespeichert werden.");
    return false;
  }
  return true;
}

} // namespace quivel::output
