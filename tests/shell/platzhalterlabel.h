#pragma once

// A label stored as the editor stores it, with placeholders only: the record the caller filled
// in lb::AktLabel goes into the label file, and its design holds one 4 mm Arial placeholder per
// given field, each in its own box (millimetres).

#include "controls/qxbuttons.h"
#include "editor/labelstore.h"
#include "editor/phzuordg.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "logbook/records.h"
#include "output/druckvorschau.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapes/qxdetik.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace quivel::test {

// The placeholders' texts of each page of a print preview, top to bottom.
inline std::vector<std::vector<std::string>> VorschauTexte(const output::TDruckvorschau &form) {
  std::vector<std::vector<std::string>> seiten;
  for (const output::SeitenEintrag &e : form.Seiten) {
    if (e.Seite.isNull())
      continue;
    std::vector<std::pair<double, std::string>> texte;
    for (auto *p : e.Seite->findChildren<shapekinds::TQxPlatzhalter *>())
      texte.emplace_back(p->GetTopMM(), p->GetText());
    std::sort(texte.begin(), texte.end());
    std::vector<std::string> seite;
    for (const auto &t : texte)
      seite.push_back(t.second);
    seiten.push_back(seite);
  }
  return seiten;
}

struct PlatzhalterFeld {
  int feld;
  double links, oben, rechts, unten;
  std::string format = {}; // the placeholder's output mask
  // Rectangles of about 40 kB each stored before the placeholder (130 print conditions "column 1
  // is empty" in NichtDruckenWenn, which never hold on a QSO with a call): each pushes what
  // follows it into the next record of the design.
  int fuellung = 0;
  int datensatz = 0; // the QSO of the label it names (2, 3, ...: a table line); 0 the first
};

// The design of the label the label file holds as AktLabel, saved as the editor saves it: one
// placeholder per given field in place of what it held.
inline void GestalteLabelMitPlatzhaltern(const std::vector<PlatzhalterFeld> &felder) {
  controls::TGetLabelPanel panel;
  panel.Factor = 4;
  panel.resize(600, 400);
  for (const PlatzhalterFeld &f : felder) {
    for (int i = 0; i < f.fuellung; ++i) {
      auto *r = new shapekinds::TqxRect(&panel, shapes::NoPosition, shapes::NoPosition);
      r->SetBoundsMM(62, 2, 66, 6);
      logbook::TBedingungRec nie{};
      nie.Op = logbook::boLeer;
      nie.Feld = 0;
      r->NichtDruckenWenn.assign(130, nie);
      r->Loading = false;
    }
    auto *p = new shapekinds::TQxPlatzhalter(&panel, shapes::NoPosition, shapes::NoPosition);
    p->FeldIndex = f.feld;
    p->Format = f.format;
    p->DatensatzNr = f.datensatz;
    p->FontName = "Arial";
    p->FontSizeMM = 4;
    p->SetText("x");
    p->SetBoundsMM(f.links, f.oben, f.rechts, f.unten);
    p->Loading = false;
  }
  ASSERT_TRUE(editor::SaveLabel(&panel));
}

inline void SpeichereLabelMitPlatzhaltern(const std::vector<PlatzhalterFeld> &felder) {
  namespace lb = quivel::logbook;
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
  e.F->AddRecord();
  ASSERT_EQ(quivel::recordstore::IfdErrorClass, 0);
  GestalteLabelMitPlatzhaltern(felder);
}

// A new label of group "T" on the PDF printer, a 3x8 sheet, with one placeholder per column
// 1..spalten, one under the other; `logbuch` fills its logbook description first.
inline void SpeichereSpaltenLabel(const std::string &name, int spalten,
                                  const std::function<void(logbook::TLogbuchDefRec &)> &logbuch) {
  namespace lb = quivel::logbook;
  lb::Dateien.QVLABELS.F->ClearRecord();
  lb::TLabelRec *r = lb::AktLabel;
  r->Gruppe = "T";
  r->Name = name;
  r->Etikettenformat = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
  r->Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
  if (logbuch)
    logbuch(r->Logbuch);
  std::vector<PlatzhalterFeld> felder;
  for (int c = 1; c <= spalten; ++c)
    felder.push_back({c, 3, 3 + 8.0 * (c - 1), 60, 9 + 8.0 * (c - 1)});
  SpeichereLabelMitPlatzhaltern(felder);
}

// The card format "Test" / "Karte" of 14 x 9 cm in KEVA1002: one QSO to a page.
inline void SpeichereTestkarte() {
  namespace lb = quivel::logbook;
  ASSERT_TRUE(lb::OpenKEVA1002());
  lb::TKartenformatRec k{};
  k.Marke = "Test";
  k.Name = "Karte";
  k.Breite = 14;
  k.Hoehe = 9;
  lb::Dateien.KEVA1002.F->ClearRecord();
  std::memcpy(lb::Dateien.KEVA1002.Buf, &k, sizeof k);
  lb::Dateien.KEVA1002.F->AddRecord();
  ASSERT_EQ(quivel::recordstore::IfdErrorClass, 0);
  lb::CloseKEVA1002();
}

// AktLabel cleared and made a label of that group and name on the PDF printer, on the card
// "Test" / "Karte" (140 x 90 mm); the caller fills its logbook and saves it.
inline logbook::TLabelRec &KartenLabel(const std::string &gruppe, const std::string &name) {
  namespace lb = quivel::logbook;
  lb::Dateien.QVLABELS.F->ClearRecord();
  lb::TLabelRec &r = *lb::AktLabel;
  r.Gruppe = gruppe;
  r.Name = name;
  r.Kartenformat = text::PadStr("Test", 10) + "Karte";
  r.Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
  r.DruckQualitaet = 300;
  r.PapierFormat = 9;
  r.BenutzerFormat = 255;
  r.PapierBreite = 140;
  r.PapierHoehe = 90;
  return r;
}

// Drops the "bisher" entry `feld` of the placeholder assignment window onto the first "neu" line
// that `passt` takes, as the mouse does (the window shown, the entry chosen, the drop at the
// line's centre).
inline void ZieheZuordnung(editor::Tphzuordnung &z, const std::string &feld,
                           const std::function<bool(const std::string &)> &passt) {
  z.show();
  QApplication::processEvents();
  const std::vector<std::string> alt = z.Listalt->Lines();
  const std::vector<std::string> neu = z.Listneu->Lines();
  const auto a = std::find(alt.begin(), alt.end(), feld);
  const auto n = std::find_if(neu.begin(), neu.end(), passt);
  ASSERT_NE(a, alt.end()) << feld << " in " << ::testing::PrintToString(alt);
  ASSERT_NE(n, neu.end()) << "no line for " << feld << " in " << ::testing::PrintToString(neu);
  z.Listalt->setCurrentRow(static_cast<int>(a - alt.begin()));
  const QRect r = z.Listneu->visualItemRect(z.Listneu->item(static_cast<int>(n - neu.begin())));
  const QPoint c = z.Listneu->viewport()->mapTo(z.Listneu, r.center());
  bool annehmen = false;
  z.ListneuDragOver(z.Listneu, z.Listalt, c.x(), c.y(), platform::dsDragMove, annehmen);
  ASSERT_TRUE(annehmen);
  z.ListneuDragDrop(z.Listneu, z.Listalt, c.x(), c.y());
}

} // namespace quivel::test
