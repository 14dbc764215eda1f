// Every road on which a label gets a logbook, taken in the started program after a text
// logbook's label had QSOs put into the print list: the label assistant's logbook page inside
// the whole assistant, the label command's "zum Ausdruck auswählen", the sibling program's
// logbook (kind 9) on the list manager's logbook page, and a label without a logbook kept with
// "Nein" before a label on another logbook. After each road the label's main window list, the
// mask editor's QSO chooser, the print button and a served request hold none of the text
// logbook's QSOs; the label's own QSOs, chosen afterwards, are listed, offered and printed.

#include "import/importassi.h"
#include "import/importassi_fixture.h"
#include "labelwege_fixture.h"
#include "output/getlabel.h"

namespace quivel::shell::testing {
namespace {

using namespace quivel::import::assitest;

class LogbuchWege : public LabelWegeProgramm {
protected:
  // "Label > Neu": the whole assistant for a new label of group "T" on the sheet, page 3 doing
  // what the road asks; the mask editor of page 4 offers no QSO. The label then gets the PDF
  // printer and one placeholder per column, as the editor would give it.
  void assistent(const std::string &name, const std::function<void(output::TLabelAssi3 &)> &seite3,
                 const std::function<int(QDialog &)> &anderes) {
    const AssistentLauf lauf = LabelWegeProgramm::assistent(name, false, seite3, anderes);
    EXPECT_EQ(lauf.seiten,
              (std::vector<std::string>{"LabelAssi1", "LabelAssi2", "LabelAssi3", "LabelAssi4"}));
    // The editor of page 4 on the new label, before the main window lists it.
    EXPECT_EQ(lauf.angeboten, std::vector<std::string>{"kein QSO in der Auswahlliste"});
    ASSERT_EQ(lb::AktLabel->Name.str(), name);
    lb::AktLabel->Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
    lb::StoreAktLabel();
    ASSERT_NO_FATAL_FAILURE(
        test::GestalteLabelMitPlatzhaltern({{1, 3, 3, 60, 9}, {2, 3, 11, 60, 17}}));
    window->FillLabelListe(false);
    ASSERT_EQ(lb::AktLabel->Name.str(), name);
  }

  // The data files' list of the logbook page: the first form's data file.
  static int ersteDatendatei(QDialog &d) {
    auto *liste = dynamic_cast<import::TQVDateien *>(&d);
    if (liste == nullptr)
      return -1;
    liste->DatList->setCurrentRow(0);
    liste->btnAuswahlJq3->click();
    return liste->result();
  }

  // The label command's "vorhandenes Etikett/Karte zum Ausdruck auswählen", or the menu's
  // "Zum Druck auswählen" (befehl false): the label of that name chosen in the label chooser.
  void labelbefehl(const std::string &name, bool befehl = true) {
    onModal = [&](QDialog &d) {
      if (const int r = nachText(d); r >= 0)
        return r;
      if (auto *start = dynamic_cast<output::TOeffneLabel *>(&d)) {
        start->btnAusdruck->click();
        return start->result();
      }
      if (auto *wahl = dynamic_cast<output::TGetLabel *>(&d)) {
        output::SelectLabelNode("T", name, wahl->Labels);
        wahl->btnendejq4->Click();
        return wahl->ModalResult();
      }
      return -1;
    };
    // No control carries the label command: its callers pass it to the dispatcher.
    if (befehl)
      editor::ExecuteBefehlHook(editor::bfLabel);
    else
      menu("MenueLabelLabelAuswahl");
    onModal = nullptr;
  }

  // The list manager's logbook page on the label of that name: the sibling's logbook button.
  void geschwisterlogbuchZuordnen(const std::string &name) {
    onModal = [this, name](QDialog &d) {
      if (const int r = nachText(d); r >= 0)
        return r;
      if (auto *m = dynamic_cast<output::TAuswahlLabel *>(&d)) {
        output::SelectLabelNode("T", name, m->Labels);
        m->btnAendern->click();
        m->btnLBZuordnung->click();
        return 2;
      }
      if (auto *seite = dynamic_cast<output::TLabelAssi3 *>(&d)) {
        seite->btnjq4->click();
        return seite->result();
      }
      return -1;
    };
    menu("MenueLabelLabelListe");
    onModal = nullptr;
  }

  // The texts the main window's grid lists in its first data column.
  std::vector<std::string> gridListe() const {
    std::vector<std::string> out;
    const QAbstractItemModel *grid = window->qsogrid->model();
    for (int r = 0; r < grid->rowCount(); ++r)
      out.push_back(grid->index(r, 1).data().toString().trimmed().toStdString());
    return out;
  }
};

// From TextA with TA1-TA3 in the print list, each road gives a label another logbook and leaves
// it current. Neither right after the road nor after one of the label's own QSOs was taken with
// ">" is any of TA1-TA3 listed in the main window, offered by the mask editor, printed by the
// print button or by a served request (own data files only); the label's own QSO is.
TEST_F(LogbuchWege, NoRoadToALogbookKeepsAnotherLogbooksQsos) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datenliste();
  neuerDatensatz({"AD1", "Anna"});
  neuerDatensatz({"AD2", "Bernd"});
  window->btnQVDatsEndejq3Click();
  schreibeLog(tmp.file("ta.txt"), {"TA1", "TA2", "TA3"});
  schreibeLog(tmp.file("tb.txt"), {"TB1", "TB2", "TB3"});
  schreibeLog(tmp.file("tc.txt"), {"CALL", "TC1", "TC2"});
  textLabel("TextA", tmp.file("ta.txt"));
  textLabel("TextB", tmp.file("tb.txt"));
  datendateiLabel("Adressetikett", 2);
  labelMitDesign(
      "Leer", [](lb::TLogbuchDefRec &) {}, 1);
  // Without placeholders: the list manager asks for none to be assigned anew; it is designed
  // once it has its logbook.
  labelMitDesign(
      "Zentrella", [](lb::TLogbuchDefRec &) {}, 0);
  ASSERT_NO_FATAL_FAILURE(geschwisterprogramm({"ZZ1"}));

  const auto ohneLogbuchNein = [this](const char *danach) {
    return [this, danach] {
      antworten = {{"Datenauswahl l\xF6schen?", false}};
      onModal = [this](QDialog &d) { return nachText(d); };
      waehle("Leer");
      ASSERT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"TA1", "TA2", "TA3"}));
      waehle(danach);
      onModal = nullptr;
    };
  };
  struct Weg {
    const char *name;
    std::function<void()> gib; // the road; it leaves the label `ziel` current
    const char *ziel;
    const char *eigener; // the label's first QSO, as ">" takes it
    bool server;         // an own data file's label: a served request
  } const wege[] = {
      {"assistant, own data file",
       [this] {
         assistent(
             "AssiDaten", [](output::TLabelAssi3 &s) { s.btnQVDats->click(); }, ersteDatendatei);
       },
       "AssiDaten", "AD1", true},
      {"assistant, text file",
       [this] {
         assistent(
             "AssiText", [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); },
             textdatei(tmp.file("tc.txt")));
       },
       "AssiText", "TC1", false},
      {"assistant, sibling's logbook",
       [this] {
         assistent(
             "AssiZentrella", [](output::TLabelAssi3 &s) { s.btnjq4->click(); },
             [](QDialog &) { return -1; });
       },
       "AssiZentrella", "ZZ1", false},
      {"label command, text logbook", [this] { labelbefehl("TextB"); }, "TextB", "TB1", false},
      {"label command, own data file", [this] { labelbefehl("Adressetikett"); }, "Adressetikett",
       "AD1", true},
      {"menu's choice for printing, text logbook", [this] { labelbefehl("TextB", false); }, "TextB",
       "TB1", false},
      {"list manager, sibling's logbook",
       [this] {
         geschwisterlogbuchZuordnen("Zentrella");
         ASSERT_NO_FATAL_FAILURE(
             test::GestalteLabelMitPlatzhaltern({{1, 3, 3, 60, 9}, {2, 3, 11, 60, 17}}));
         window->FillLabelListe(false);
       },
       "Zentrella", "ZZ1", false},
      {"label command, sibling's logbook", [this] { labelbefehl("Zentrella"); }, "Zentrella", "ZZ1",
       false},
      {"no logbook kept, then the sibling's logbook", ohneLogbuchNein("Zentrella"), "Zentrella",
       "ZZ1", false},
      {"no logbook kept, then a text logbook", ohneLogbuchNein("TextB"), "TextB", "TB1", false},
      {"no logbook kept, then an own data file", ohneLogbuchNein("Adressetikett"), "Adressetikett",
       "AD1", true},
  };
  const std::vector<std::string> fremde = {"TA1", "TA2", "TA3"};
  // What the look at an empty print sees: TextA's own QSOs leave ink.
  waehle("TextA");
  ersteInDruckliste(3);
  ASSERT_EQ(ersteWerte(lb::lsAuswahl), fremde);
  EXPECT_FALSE(druckeNichts());
  const auto keinFremder = [&fremde](const std::string &text, const char *wo) {
    for (const std::string &f : fremde)
      EXPECT_EQ(text.find(f), std::string::npos) << f << " " << wo << ": " << text;
  };
  const auto keinerIn = [&](const std::vector<std::string> &liste, const char *wo) {
    std::string alle;
    for (const std::string &z : liste)
      alle += z + "|";
    keinFremder(alle, wo);
    return alle;
  };
  for (const Weg &w : wege) {
    SCOPED_TRACE(w.name);
    waehle("TextA");
    antworten.clear();
    ersteInDruckliste(3);
    ASSERT_EQ(ersteWerte(lb::lsAuswahl), fremde);

    w.gib();
    ASSERT_EQ(lb::AktLabel->Name.str(), w.ziel);
    keinerIn(ersteWerte(lb::lsAuswahl), "in the print list");
    keinerIn(qsoListe(), "listed");
    keinerIn(gridListe(), "in the grid");
    keinerIn(editorQsos(), "offered by the editor");
    EXPECT_TRUE(druckeNichts()) << "printed";

    // The label's own first QSO.
    antworten.clear();
    ersteInDruckliste(1);
    // The one QSO is listed, and offered by the editor as listed. A kind-9 QSO is a list of
    // items, whose line the sibling's field settings make: the print below names it.
    const std::vector<std::string> gelistet = qsoListe();
    ASSERT_EQ(gelistet.size(), 1u);
    if (lb::AktLabel->Logbuch.Art != lb::laZentrellaLogbuch) {
      EXPECT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{w.eigener});
      EXPECT_NE(gelistet[0].find(w.eigener), std::string::npos) << gelistet[0];
    }
    EXPECT_EQ(editorQsos(), gelistet);
    const std::string pdf = druckeNachPdf();
    EXPECT_NE(pdf.find(w.eigener), std::string::npos) << pdf;
    keinFremder(pdf, "printed");
    if (w.server) {
      const std::string serviert = servierterAuftrag("SS01", "Susi");
      EXPECT_NE(serviert.find("Susi"), std::string::npos) << serviert;
      keinFremder(serviert, "served");
    }
  }
}

} // namespace
} // namespace quivel::shell::testing
