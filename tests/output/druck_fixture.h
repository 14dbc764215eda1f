#pragma once

// A print run on a real data directory: a delimited-text logbook whose print list the tests
// fill, sheet and card formats, a label whose design the tests build from text elements, the
// element kinds and the label store installed, the printer of the label areas a 300-dpi A4 page
// without margins, message windows answered, and the program's printer a recording A4 printer
// "Testdrucker" (tests choose the PDF printer or a CUPS queue themselves).

#include "controls/messagewindows.h"
#include "editor/labelstore.h"
#include "formatwin_fixture.h"
#include "logbook/keys.h"
#include "logbook/logbook_fixture.h"
#include "output/druckerwahl.h"
#include "output/druckvorschau.h"
#include "output/gedruckt.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/printer.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/registerkinds.h"
#include "shapes/elementkinds.h"
#include "shapes/labelhooks.h"
#include "shapes/qxlabel.h"
#include "shapes/shapeshooks.h"
#include "support/output_env.h"

#include <QDialog>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quivel::output::testing {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

class DruckTest : public lb::testing::LogbookFixture<quivel::test::OutputEnv> {
protected:
  void SetUp() override {
    LogbookFixture::SetUp();
    def().Art = lb::laTextGetrennt;
    def().Trennzeichen = ';';
    def().Datei = dir.file("log.txt");
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 6);
    column(4, "FREQ", 10);
    def().FeldKarte2[5] = 1;
    def().FeldKarte1[0] = 2;
    def().FeldKarte1[1] = 3;
    def().FeldKarte1[2] = 4;
    lb::StoreAktLabel();

    // What the start-up installs for printing; the kinds are the environment's.
    editor::InstallLabelStoreHooks();
    InstallDruckvorschauHooks();
    shapes::shapesHooks().DruckerMetrikHook = [] {
      const platform::PrinterMetrics m = platform::pdfPrinterMetrics();
      shapes::DruckerMetrik d;
      d.LogPixelsX = m.LogPixelsX;
      d.LogPixelsY = m.LogPixelsY;
      d.PhysicalWidth = m.PhysicalWidth;
      d.PhysicalHeight = m.PhysicalHeight;
      d.PrintableWidth = m.PrintableWidth;
      d.PrintableHeight = m.PrintableHeight;
      return d;
    };
    testDrucker({{QStringLiteral("Testdrucker"), platform::pdfPrinterMetrics()}});
    modal_ = std::make_unique<platform::ScopedModalHook>([this](QDialog &d) {
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&d))
        shown.push_back(m->Label2->Caption().toStdString());
      return 1;
    });

    // A 3 x 8 A4 sheet, a one-label sheet, endless paper and a card.
    ASSERT_TRUE(lb::OpenKEVA1001());
    ASSERT_TRUE(lb::OpenKEVA1002());
    Blatt drei{"Test", "3x8"};
    drei.spalten = 3;
    drei.zeilen = 8;
    drei.breite = 7.0;
    drei.hoehe = 3.6;
    drei.links = 0.5;
    drei.oben = 0.45;
    drei.horiz = 7.0;
    drei.vert = 3.6;
    Blatt eins{"Test", "1x1"};
    eins.spalten = 1;
    eins.zeilen = 1;
    eins.breite = 10;
    eins.hoehe = 5;
    eins.links = 1;
    eins.oben = 1;
    eins.horiz = 10;
    eins.vert = 5;
    for (const Blatt &b : {drei, eins})
      addFormat(b);
    lb::DateiEintrag &k = lb::Dateien.KEVA1002;
    k.F->ClearRecord();
    k.rec<lb::TKartenformatRec>()->Marke = "Standard";
    k.rec<lb::TKartenformatRec>()->Name = "Postkarte";
    k.rec<lb::TKartenformatRec>()->Breite = 14;
    k.rec<lb::TKartenformatRec>()->Hoehe = 9;
    k.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    lb::CloseKEVA1002();
    lb::CloseKEVA1001();
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
  }

  void TearDown() override {
    delete form_;
    form_ = nullptr;
    modal_.reset();
    LogbookFixture::TearDown();
  }

  // The program's printers are these fakes (the first one current); their jobs' log.
  std::shared_ptr<platform::RecordedJobs>
  testDrucker(std::vector<platform::FakePrinterBackend::Printer> drucker) {
    const QString name = drucker.front().name;
    auto backend = std::make_unique<platform::FakePrinterBackend>(std::move(drucker), name);
    std::shared_ptr<platform::RecordedJobs> jobs = backend->SharedJobs();
    platform::Printer().setBackend(std::move(backend));
    platform::Printer().setPrinterByName(name);
    return jobs;
  }
  // The current printer is the PDF printer, writing the file the user named in the set-up.
  static void pdfDrucker(const QString &datei) {
    QFile::remove(datei);
    platform::Printer().setPrinterByName(platform::Printers::PdfPrinterName());
    platform::Printer().setPdfOutputFile(datei);
  }

  void addFormat(const Blatt &b) {
    lb::DateiEintrag &e = lb::Dateien.KEVA1001;
    e.F->ClearRecord();
    const lb::TEtikettenformatRec r = toRec(b);
    std::memcpy(e.Buf, &r, sizeof r);
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // The label's sheet format.
  void sheet(const std::string &name) {
    AktLabel()->Etikettenformat = text::PadStr("Test", 10) + name;
    AktLabel()->Kartenformat = "";
    lb::StoreAktLabel();
  }
  static lb::TLabelRec *AktLabel() { return lb::AktLabel; }
  // The label renamed in its main record (a print job's title names it). Storing the current
  // label writes only over the record of its own name, so the record is put here, as the label
  // list's rename leaves it.
  static void umbenennen(const std::string &name) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->SearchRecord(1, lb::MakeLabelKey(AktLabel()->Gruppe.view(), AktLabel()->Name.view(), 0));
    ASSERT_EQ(rs::IfdErrorClass, 0);
    AktLabel()->Name = name;
    const int32_t stream = AktLabel()->StreamLaenge;
    e.F->SetVarRecLength(static_cast<uint16_t>(
        lb::LabelRecFixedSize + static_cast<std::size_t>(std::clamp<int32_t>(
                                    stream, 0, static_cast<int32_t>(lb::MaxShapeStream)))));
    e.F->PutRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // QSOs "dd.mm.yyyy;CALL;MODE;FREQ" in the print list.
  void qsos(const std::vector<std::string> &rows) {
    for (const std::string &r : rows)
      addRow(lb::lsAuswahl, line(r));
  }
  // n QSOs with the calls QQ1A, QQ2A, ... (dates in walk order).
  void numbered(int n) {
    std::vector<std::string> rows;
    for (int i = 1; i <= n; ++i) {
      char date[32];
      std::snprintf(date, sizeof date, "%02d.01.2024", (i - 1) % 31 + 1);
      rows.push_back(std::string(date) + ";QQ" + std::to_string(i) + "A;CW;14,074");
    }
    qsos(rows);
  }

  // An element of a design: a text (feld 0) or a placeholder of a field, with its QSO number
  // within the label (ds), in mm.
  struct Element {
    std::string text;
    double l, t, r, b;
    int32_t feld = 0;
    int32_t ds = 0;
  };
  // Stores the elements as the label's design; texts with a ds carry it as their DS-Nummer.
  void design(const std::vector<Element> &elemente) {
    controls::TGetLabelPanel panel;
    panel.Factor = 4;
    panel.resize(600, 400);
    for (const Element &el : elemente) {
      shapes::TQxLabel *e = nullptr;
      if (el.feld != 0) {
        auto *p = new shapekinds::TQxPlatzhalter(&panel, shapes::NoPosition, shapes::NoPosition);
        p->FeldIndex = el.feld;
        p->DatensatzNr = el.ds;
        e = p;
      } else {
        e = new shapes::TQxLabel(&panel, shapes::NoPosition, shapes::NoPosition);
        e->DSNummer = el.ds;
      }
      e->FontName = "Arial";
      e->FontSizeMM = 5;
      e->SetText(el.text);
      e->SetBoundsMM(el.l, el.t, el.r, el.b);
      e->Loading = false;
    }
    ASSERT_TRUE(editor::SaveLabel(&panel));
  }

  // The design: one black rectangle from (10, 8) to (40, 28) mm of the cell.
  void rechteck() {
    controls::TGetLabelPanel panel;
    panel.Factor = 4;
    panel.resize(600, 400);
    auto *r = new shapekinds::TqxRect(&panel, shapes::NoPosition, shapes::NoPosition);
    r->SetBoundsMM(10, 8, 40, 28);
    r->Brush.setColor(platform::clBlack);
    r->Brush.setStyle(platform::bsSolid);
    r->Loading = false;
    ASSERT_TRUE(editor::SaveLabel(&panel));
  }

  // A form as the main window makes it; its run with the given settings.
  TDruckvorschau &run(bool direct, uint8_t startSpalte = 1, uint8_t startZeile = 1,
                      int32_t anzahl = 1, bool hintereinander = false,
                      const HauptfensterWerte &werte = {}) {
    delete form_;
    form_ = new TDruckvorschau(nullptr, werte);
    Druckvorschau = form_;
    form_->StartSpalte = startSpalte;
    form_->StartZeile = startZeile;
    form_->Anzahl = anzahl;
    form_->Hintereinander = hintereinander;
    form_->QSOAnzahl = lb::CountLogbuchQSOs(2, lb::lsAuswahl);
    form_->RunDruck(direct);
    return *form_;
  }

  // The calls in the journal of printed QSOs, in key 1 order.
  std::vector<std::string> journal() {
    std::vector<std::string> out;
    EXPECT_TRUE(lb::OpenPRINTED());
    rs::TIFDFile *f = lb::Dateien.PRINTED.F;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
      out.push_back(lb::Dateien.PRINTED.rec<lb::TGedrucktRec>()->Call.str());
    lb::ClosePRINTED();
    return out;
  }

  TDruckvorschau *form_ = nullptr;
  std::unique_ptr<platform::ScopedModalHook> modal_;
  std::vector<std::string> shown;
};

} // namespace quivel::output::testing
