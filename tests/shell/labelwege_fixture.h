#pragma once

// The started program on the roads on which a label is made and gets its logbook: the label
// assistant, started from the menu "Neu (Assistent)" or from the label command's new-label
// choice, with a sheet or a card chosen in their windows; and the sibling program's logbooks as
// that program leaves them: its newer logbook (kind 9) beside its program and settings, and its
// older binary logbooks (kind 5), each in a folder of its own.

#include "editor/befehl.h"
#include "editor/phzuordg.h"
#include "eigenedaten_fixture.h"
#include "import/buildlogbuchdef.h"
#include "import/importassi.h"
#include "import/importassi_fixture.h"
#include "import/logbuchwahl.h"
#include "logbook/keys.h"
#include "logbook/logbook_fixture.h"
#include "logbook/logbookkeys.h"
#include "output/etikettenwin.h"
#include "output/formatwin.h"
#include "output/kartenwin.h"
#include "output/labelbaum.h"
#include "output/oeffnelabel.h"
#include "platzhalterlabel.h"
#include "recordstore/dates.h"

#include <QApplication>
#include <QRadioButton>
#include <QTreeWidgetItem>

namespace quivel::shell::testing {

// The label list manager's roads that write a label's records under another name: "Ändern" with
// a new name, answered "Nein" (the label renamed) or "Ja" (saved as a new label), and "Kopieren".
enum class ManagerWeg { Umbenennen, AlsNeues, Kopieren };

class LabelWegeProgramm : public EigeneDatenProgramm {
protected:
  // Types the text into the field key by key, as a user does.
  static void tippe(QWidget *feld, const std::string &text) {
    for (char c : text)
      taste(feld, QChar(c).toUpper().unicode(), QString(QChar(c)));
  }

  // The format of that brand and name chosen in a format window's tree, then taken.
  template <class Fenster>
  static int formatWaehlen(Fenster &w, output::TFormatTree *baum, const char *marke,
                           const char *name) {
    QTreeWidgetItem *m = baum->RootNode(marke);
    EXPECT_NE(m, nullptr) << marke;
    if (m == nullptr)
      return 2;
    for (int i = 0; i < m->childCount(); ++i)
      if (output::TFormatTree::NodeText(m->child(i)) == name) {
        baum->Select(m->child(i));
        if (baum->OnClick)
          baum->OnClick();
      }
    w.btnendejq4->Click();
    return w.ModalResult();
  }
  // The sheet "Standard" / "3x8 70 x 37 mm" chosen in the sheet formats' window.
  static int standardBlatt(output::TEtikettenWin &w) {
    return formatWaehlen(w, w.eMarken, "Standard", "3x8 70 x 37 mm");
  }
  // The card "Standard" / "14 x 9 cm" chosen in the card formats' window.
  static int standardKarte(output::TKartenWin &w) {
    return formatWaehlen(w, w.Marken, "Standard", "14 x 9 cm");
  }

  // What a run of the assistant showed: its pages in order, and the QSOs the mask editor opened
  // on page 4 offered.
  struct AssistentLauf {
    std::vector<std::string> seiten;
    std::vector<std::string> angeboten;
  };

  // The whole assistant for a new label of group "T": its name on page 1, the sheet (or the
  // card) on page 2 (`seite2` then does what else the user does there), page 3 does what the
  // road asks (`anderes` answers the windows it opens), on page 4 the mask editor (`imEditor`
  // does what the user does there, saving included), closed, then "Ende". Started from the menu
  // "Neu (Assistent)", or with `befehl` from the label command's "ein neues Etikett/Karte
  // erstellen".
  AssistentLauf assistent(const std::string &name, bool karte,
                          const std::function<void(output::TLabelAssi3 &)> &seite3,
                          const std::function<int(QDialog &)> &anderes, bool befehl = false,
                          const std::function<void(editor::TMaskenEditorqv4 &)> &imEditor = {},
                          const std::function<void(output::TLabelAssi2 &)> &seite2 = {}) {
    AssistentLauf lauf;
    onModal = [&](QDialog &d) {
      if (const int r = nachText(d); r >= 0)
        return r;
      if (auto *start = dynamic_cast<output::TOeffneLabel *>(&d)) {
        start->btnNeu->click();
        return start->result();
      }
      if (auto *s = dynamic_cast<output::TLabelAssi1 *>(&d)) {
        lauf.seiten.push_back(s->objectName().toStdString());
        tippe(s->eGruppe, "T");
        tippe(s->eName, name);
        s->btnweiterjq4->Click();
        return s->ModalResult();
      }
      if (auto *s = dynamic_cast<output::TLabelAssi2 *>(&d)) {
        lauf.seiten.push_back(s->objectName().toStdString());
        if (karte)
          s->btnRadioKarte->click();
        s->btnZuordnen->click();
        if (seite2)
          seite2(*s);
        s->btnweiterjq4->Click();
        return s->ModalResult();
      }
      if (auto *s = dynamic_cast<output::TEtikettenWin *>(&d))
        return standardBlatt(*s);
      if (auto *s = dynamic_cast<output::TKartenWin *>(&d))
        return standardKarte(*s);
      if (auto *s = dynamic_cast<output::TLabelAssi3 *>(&d)) {
        lauf.seiten.push_back(s->objectName().toStdString());
        EXPECT_FALSE(s->Standalone());
        seite3(*s);
        return s->result();
      }
      if (auto *s = dynamic_cast<output::TLabelAssi4 *>(&d)) {
        lauf.seiten.push_back(s->objectName().toStdString());
        s->SpeedButton1->click();
        s->btnendejq4->Click();
        return s->ModalResult();
      }
      if (auto *ed = dynamic_cast<editor::TMaskenEditorqv4 *>(&d)) {
        for (int i = 0; i < ed->comboqso->count(); ++i)
          lauf.angeboten.push_back(platform::fromQString(ed->comboqso->itemText(i)));
        if (imEditor)
          imEditor(*ed);
        return 2;
      }
      return anderes(d);
    };
    // No control carries the label command: its callers pass it to the dispatcher.
    if (befehl)
      editor::ExecuteBefehlHook(editor::bfLabel);
    else
      menu("MenueLabelLabelNeu");
    onModal = nullptr;
    return lauf;
  }

  // The logbook page's "Name und Verzeichnis der Logbuchdatei sind bekannt": the file named in
  // the file dialog, and the program the question about its kind names (`programm`, one of its
  // buttons).
  std::function<int(QDialog &)> dateiImDialog(
      const std::string &datei,
      QRadioButton *import::TLogbuchFrage2::*programm = &import::TLogbuchFrage2::eZentrella2) {
    // The file dialog cannot be answered offscreen: the hook names the file as a user would.
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
    return [programm](QDialog &d) -> int {
      auto *frage = dynamic_cast<import::TLogbuchFrage2 *>(&d);
      if (frage == nullptr)
        return -1;
      (frage->*programm)->setChecked(true);
      return platform::mrOk;
    };
  }

  // The road in the label list manager ("Label-Liste") on the label (gruppe, name): the new name
  // typed (the group kept), "Übernehmen", then "Schließen".
  void imLabelManagerNeuerName(const std::string &gruppe, const std::string &name,
                               const std::string &neuerName, ManagerWeg weg) {
    onModal = [&](QDialog &d) -> int {
      if (auto *frage = dynamic_cast<controls::Tjaneinfrage *>(&d)) {
        if (platform::fromQString(frage->Label2->Caption()) !=
            neuerName + " als neues Etikettenblatt speichern?")
          return -1;
        return weg == ManagerWeg::AlsNeues ? 6 : 7;
      }
      auto *m = dynamic_cast<output::TAuswahlLabel *>(&d);
      if (m == nullptr)
        return -1;
      output::SelectLabelNode(gruppe, name, m->Labels);
      if (weg == ManagerWeg::Kopieren) {
        m->btnKopieren->click();
        m->eGruppe->selectAll();
        tippe(m->eGruppe, gruppe);
      } else {
        m->btnAendern->click();
      }
      m->eName->selectAll();
      tippe(m->eName, neuerName);
      m->btnUebernahme->click();
      m->btnendejq4->Click();
      return m->ModalResult();
    };
    menu("MenueLabelLabelListe");
    onModal = nullptr;
  }

  // The logbook page's "Logbuch-Datei": the file named in the file dialog; for a text file
  // "anderes Logbuchprogramm" and the import assistant with the column names from the first
  // line (delimited by ';'), for an ADIF file (".adi") "ADIF".
  std::function<int(QDialog &)> textdatei(const std::string &datei) {
    using namespace quivel::import::assitest;
    // The file dialog cannot be answered offscreen: the hook names the file as a user would.
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
    const bool adif =
        QString::fromStdString(datei).endsWith(QStringLiteral(".adi"), Qt::CaseInsensitive);
    auto assi = std::make_shared<AssiDriver>();
    assi->step1 = [](import::TImportAssi1 &s) {
      s.eErsteZeile->setText("2");
      return press(s, Nav::Weiter);
    };
    assi->step2a = [](import::TImportAssi2a &s) {
      s.eSemikolon->setChecked(true);
      return press(s, Nav::Weiter);
    };
    assi->step3a = [](import::TImportAssi3a &s) {
      s.eErste->setChecked(true);
      s.eErsteClick();
      return press(s, Nav::Ende);
    };
    return [assi, adif](QDialog &d) -> int {
      if (auto *frage = dynamic_cast<import::TLogbuchFrage *>(&d)) {
        if (adif)
          frage->eADIF->setChecked(true);
        return platform::mrOk;
      }
      if (auto *s = dynamic_cast<import::TImportAssi1 *>(&d))
        return assi->answer(assi->step1, *s);
      if (auto *s = dynamic_cast<import::TImportAssi2a *>(&d))
        return assi->answer(assi->step2a, *s);
      if (auto *s = dynamic_cast<import::TImportAssi3a *>(&d))
        return assi->answer(assi->step3a, *s);
      return -1;
    };
  }

  // The placeholder `feld` ("caption[n]" of the "bisher" list) given the line of the new
  // logbook's field list that begins with `zeile` (upper case compared), as the user drags it in
  // the assignment window.
  static void zuordnen(editor::Tphzuordnung &z, const std::string &feld, const std::string &zeile) {
    test::ZieheZuordnung(
        z, feld, [&zeile](const std::string &l) { return rs::UpperStr(l).rfind(zeile, 0) == 0; });
  }

  // "Label-Liste": the manager does what the road asks, then closes; its other windows are
  // answered by `anderes`.
  void labelListe(const std::function<void(output::TAuswahlLabel &)> &tue,
                  const std::function<int(QDialog &)> &anderes) {
    onModal = [&](QDialog &d) {
      if (const int r = nachText(d); r >= 0)
        return r;
      if (auto *m = dynamic_cast<output::TAuswahlLabel *>(&d)) {
        tue(*m);
        m->btnendejq4->Click();
        return m->ModalResult();
      }
      if (auto *s = dynamic_cast<output::TEtikettenWin *>(&d))
        return standardBlatt(*s);
      return anderes(d);
    };
    menu("MenueLabelLabelListe");
    onModal = nullptr;
  }

  // A QSO of the sibling program's older logbooks.
  struct GeschwisterQso {
    std::string call;
    int tag = 1, stunde = 9, minute = 0;
    std::string name = {};
    // The end time in seconds since midnight: 0 as that program leaves a QSO without one, -1 as
    // the record store writes no time.
    int32_t ende = 0;
  };

  // The record store's name of a data file: its path without the extension.
  static std::string ohneEndung(const std::string &datei) {
    const std::size_t punkt = datei.rfind('.');
    return punkt == std::string::npos || datei.find('/', punkt) != std::string::npos
               ? datei
               : datei.substr(0, punkt);
  }

  // A logbook file of the sibling program's older versions ("VOREX2000", "Zentrella 2": 293-byte
  // records) with that program's keys, made when `neu`. `datei` ends in ".DAT".
  static std::unique_ptr<rs::TIFDFile> geschwisterDatei(const std::string &datei, bool neu) {
    std::filesystem::create_directories(std::filesystem::path(datei).parent_path());
    const lb::KeySchema schema = lb::catalogueHooks().kqso2000Keys();
    auto f = rs::TIFDFile::Create({.name = "GESCHWISTER",
                                   .fileName = ohneEndung(datei),
                                   .createIfMissing = neu,
                                   .recordLength = 293,
                                   .numKeys = static_cast<uint16_t>(schema.keys.size()),
                                   .bufferSize = 293,
                                   .keyBuilder = schema.builder,
                                   .retries = 1});
    if (!f)
      return f;
    for (std::size_t k = 0; k < schema.keys.size(); ++k)
      if (schema.keys[k].defined)
        f->DefineKey(static_cast<uint16_t>(k + 1), schema.keys[k].length,
                     schema.keys[k].duplicates);
    // The file is another program's: its making is confirmed, as that program does.
    f->SetQuestion(1, [](const std::string &, uint8_t) { return true; });
    return f;
  }

  // Such a logbook as that program writes it, every QSO on March 2024 in SSB and not yet
  // confirmed (QSL sent "N"), with its end time (none: 0).
  static void geschwisterLogbuch(const std::string &datei,
                                 const std::vector<GeschwisterQso> &qsos) {
    namespace lt = quivel::logbook::testing;
    const std::unique_ptr<rs::TIFDFile> f = geschwisterDatei(datei, true);
    ASSERT_TRUE(f);
    for (const GeschwisterQso &q : qsos) {
      f->ClearRecord();
      lt::putStr(f->Buffer, 4, q.call);
      lt::putLong(f->Buffer, 40, rs::DMYToDate(q.tag, 3, 2024));
      lt::putLong(f->Buffer, 44, q.stunde * 3600 + q.minute * 60);
      lt::putLong(f->Buffer, 48, q.ende);
      lt::putStr(f->Buffer, 71, "SSB");
      lt::putStr(f->Buffer, 100, q.name);
      f->Buffer[kQslSentByte] = 'N';
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0) << rs::ErrorCollector().DumpLines(false);
    }
  }
  // The QSL-sent byte of such a record.
  static constexpr std::size_t kQslSentByte = 168;

  // The sibling program as installed beside its newer logbooks: its program file, its
  // directories file, its logbook list naming one logbook, and that logbook (kind 9) with the
  // given calls, each with a date, a start time and a DXCC, none with an end time.
  void geschwisterprogramm(const std::vector<std::string> &calls) {
    const std::string exe = tmp.path() + "/zentrella";
    fs::create_directories(exe + "/Einstellungen");
    fs::create_directories(exe + "/Logbuecher");
    ASSERT_TRUE(test::writeFileBytes(exe + "/ZENTRELLA4.EXE", "MZ"));
    ASSERT_TRUE(test::writeFileBytes(exe + "/JQVerzeichnisse.DAT", "DirLogbuch:Logbuecher\\\r\n"));
    // The sibling's files are made here as the sibling program makes them.
    {
      auto f = rs::TIFDFile::Create({.name = "JQ4PRO",
                                     .fileName = exe + "/Einstellungen/JQ4PRO",
                                     .varLength = true,
                                     .recordLength = static_cast<uint16_t>(lb::JQ4ProFixedSize),
                                     .numKeys = 4,
                                     .bufferSize = static_cast<uint16_t>(lb::JQ4ProRecSize),
                                     .keyBuilder = [](const void *r, uint16_t k) {
                                       std::string key;
                                       lb::KeyBuilderJQ4PRO(r, k, key);
                                       return key;
                                     }});
      ASSERT_TRUE(f);
      for (uint16_t k : {1, 2, 3, 4})
        f->DefineKey(k, k == 1 ? 5 : k == 3 ? 8 : 20, k != 1);
      f->SetAutoNumber(1, reinterpret_cast<int32_t *>(f->Buffer + 4));
      f->SetQuestion(1, [](const std::string &, uint8_t) { return true; });
      f->ClearRecord();
      auto *r = reinterpret_cast<lb::TJQ4ProRec *>(f->Buffer);
      r->Name = "Hauptlog";
      r->LogbuchDatei = "LB400001.DAT";
      f->SetVarRecLength(static_cast<uint16_t>(lb::JQ4ProFixedSize));
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0) << rs::ErrorCollector().DumpLines(false);
    }
    {
      lb::TLogbuchDefRec def{};
      def.Art = lb::laZentrellaLogbuch;
      def.Programm = "ZENTRELLA4";
      import::SetDatenbankFeldmap(def);
      const lb::KeySchema schema =
          lb::LogbuchKeysOf(def, lb::LogbuchSet::Logbuch, 30, nullptr, lb::FeldDefTable);
      auto f = rs::TIFDFile::Create({.name = "LB400001",
                                     .fileName = exe + "/Logbuecher/LB400001",
                                     .varLength = true,
                                     .recordLength = 23,
                                     .numKeys = static_cast<uint16_t>(schema.keys.size()),
                                     .bufferSize = static_cast<uint16_t>(lb::LogbuchRecSize),
                                     .keyBuilder = schema.builder});
      ASSERT_TRUE(f);
      for (std::size_t k = 0; k < schema.keys.size(); ++k)
        if (schema.keys[k].defined)
          f->DefineKey(static_cast<uint16_t>(k + 1), schema.keys[k].length,
                       schema.keys[k].duplicates);
      f->SetAutoNumber(1, reinterpret_cast<int32_t *>(f->Buffer + 4));
      f->SetQuestion(1, [](const std::string &, uint8_t) { return true; });
      // A QSO is a list of items: length (counting itself and the field), field, value.
      int tag = 1;
      for (const std::string &call : calls) {
        const std::string daten = lb::testing::item(1, "0" + std::to_string(tag++) + ".03.2024") +
                                  lb::testing::item(2, call) + lb::testing::item(44, "10:00:00") +
                                  lb::testing::item(3, "Q9");
        f->ClearRecord();
        std::memcpy(f->Buffer + 23, daten.data(), daten.size());
        const auto laenge = static_cast<int32_t>(daten.size());
        std::memcpy(f->Buffer + 8, &laenge, 4);
        f->SetVarRecLength(static_cast<uint16_t>(23 + daten.size()));
        f->AddRecord();
        ASSERT_EQ(rs::IfdErrorClass, 0) << rs::ErrorCollector().DumpLines(false);
      }
    }
    // Where the program was told the sibling lives (it asks once through the file dialog).
    lb::ZentrellaVerzeichnis = exe;
  }
};

} // namespace quivel::shell::testing
