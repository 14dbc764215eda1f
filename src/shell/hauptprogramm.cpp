#include "shell/hauptprogramm.h"

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "editor/befehlsschicht.h"
#include "editor/editorhooks.h"
#include "editor/egitter.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "editor/undo.h"
#include "import/importassi.h"
#include "import/qvdats.h"
#include "import/readlogbuch.h"
#include "import/spaltenname.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/eigennamen.h"
#include "logbook/logbookkeys.h"
#include "logbook/setupvalues.h"
#include "output/druckausgabe.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckvorschau.h"
#include "output/emailqsl.h"
#include "output/getlabel.h"
#include "output/labelassi.h"
#include "output/labelsaetze.h"
#include "output/labelvorschau.h"
#include "output/listegedruckt.h"
#include "output/oeffnelabel.h"
#include "platform/dienst.h"
#include "platform/gui/cursors.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "shapekinds/registerkinds.h"
#include "shapes/qxblatt.h"
#include "shell/auswahlqso.h"
#include "shell/backupengine.h"
#include "shell/befehl.h"
#include "shell/druckliste.h"
#include "shell/ersteinrichtung.h"
#include "shell/fortschritt.h"
#include "shell/hauptwin.h"
#include "shell/hilfe.h"
#include "shell/info.h"
#include "shell/menuimages.h"
#include "shell/servermode.h"
#include "shell/setup.h"
#include "shell/startfenster.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

std::string withSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  return dir;
}

bool directlyIn(const std::string &fullName, const std::string &dir) {
  if (dir.empty())
    return false;
  const std::size_t slash = fullName.find_last_of('/');
  return slash != std::string::npos && fullName.substr(0, slash + 1) == withSeparator(dir);
}

bool hasDisplay() {
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char *value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}

// Saving a label in the mask editor: the progress window "Datensicherung" over the editor.
class SpeichernFortschritt : public editor::EditorFortschritt {
public:
  SpeichernFortschritt() : fenster_(editor::OffenerEditor()) {
    fenster_.ProgressBar1->setRange(0, 100);
    fenster_.ShowNow();
  }
  void SetText(const std::string &text) override {
    fenster_.Label2->setText(platform::toQString(text));
  }
  void SetPosition(int position) override { fenster_.ProgressBar1->setValue(position); }

private:
  TFortschrittAusgabe fenster_;
};

// The main window's grids on the data files that stay open across a backup, a restore or the
// import from the previous version follow the file objects opened anew; the old objects are
// freed, and a grid must not keep one. A grid never opened has no file. While the files open
// one group after another a file not open again yet is followed when it is (this runs after
// the common group opens); at the end (afterAll) a grid whose file did not open again, such as
// an own data file's, lets go of it and stays inert until its list opens it anew.
void pointGridsAtFiles(bool afterAll) {
  if (HauptWin == nullptr)
    return;
  const auto follow = [afterAll](controls::TqxBrow *grid, const lb::DateiEintrag &e) {
    if (grid == nullptr || grid->DataFile() == nullptr)
      return;
    if (e.F != nullptr)
      grid->SetDataFile(e.F);
    else if (afterAll)
      grid->SetDataFile(nullptr);
  };
  follow(HauptWin->BrowQSLM, lb::Dateien.KEVAQSLM);
  follow(HauptWin->BrowQSLMQQ, lb::Dateien.KEVAQSLO);
  follow(HauptWin->browGedruckt, lb::Dateien.PRINTED);
  follow(HauptWin->browQVDats, lb::Dateien.EingabeDatei);
}

// The logbook choice's own data files (the byte the chooser takes is not used).
bool chooseDatendatei(import::TLogbuchWahl &wahl, int32_t &call, int32_t &mode, int32_t &freq,
                      int32_t &band, uint8_t &art) {
  return import::ChooseDatendatei(wahl, 0, call, mode, freq, band, art);
}

} // namespace

std::string EigenesProgrammVerzeichnis() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return withSeparator(base.toStdString()) + "quivel/";
}

void SetProgrammPfad() {
  const std::string dir = EigenesProgrammVerzeichnis();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  rs::ProgrammPfad = dir;
}

bool RichteVerzeichnisseEin() {
  // What an earlier start knew of a failed copy is not this start's.
  VergissHindernis();
  if (RichteErstesDatenverzeichnisEin(rs::ProgrammPfad, SeedVerzeichnis) ==
      Ersteinrichtung::AndererStart)
    return false;
  std::string dir;
  lb::FindDatenverzeichnis(rs::ProgrammPfad, dir);
  if (dir.empty())
    return false;
  EntferneAnlageMarke(dir);
  rs::DatenPfad = dir;
  rs::TempPfad = rs::DatenPfad + "temp/";
  lb::EnsureTempPfad();
  return true;
}

void RunPrintPreview(const DruckLaufEinstellungen &run,
                     void (output::TDruckvorschau::*druck)(bool direkt)) {
  output::HauptfensterWerte werte;
  if (HauptWin != nullptr) {
    werte.Modus = HauptWin->Modus;
    werte.DruckVon = HauptWin->DruckVon;
    werte.DruckBis = HauptWin->DruckBis;
    werte.DruckAlle = HauptWin->DruckAlle;
    werte.Kopien = HauptWin->Kopien;
  }
  // The label is current again at the next start also when the program does not survive the
  // run: that start must show the label whose print list the run left, before anything asks
  // about that list.
  SpeichereLetztesLabel();
  // The form is freed also when the run ends in an exception; the caller reports that.
  std::unique_ptr<output::TDruckvorschau> form =
      std::make_unique<output::TDruckvorschau>(HauptWin, werte);
  output::Druckvorschau = form.get();
  form->StartSpalte = static_cast<uint8_t>(std::clamp(run.StartSpalte, 0, 255));
  form->StartZeile = static_cast<uint8_t>(std::clamp(run.StartZeile, 0, 255));
  form->Anzahl = run.Anzahl;
  form->Sortierung = std::max(run.Sortierung, 0);
  form->QSOAnzahl = run.QSOAnzahl;
  form->Hintereinander = run.Hintereinander;
  form->ListeUebergeben = run.uebergeben;
  ((*form).*druck)(run.direkt);
  // What went out, however the run ended: a run that failed at a later page, or was cancelled,
  // still handed over the pages before (the form keeps none when nothing was handed over whole).
  if (run.ausgegeben != nullptr) {
    run.ausgegeben->clear();
    if (run.direkt)
      form->AusgegebeneQsos().fuerJeden(
          [&run](std::string_view key, bool) { run.ausgegeben->push_back(std::string(key)); });
  }
  if (!run.direkt && form->Bereit())
    form->ShowModal();
}

void RunDruckvorschau(const DruckLaufEinstellungen &run) {
  RunPrintPreview(run, &output::TDruckvorschau::RunDruck);
  // The main window closed while the run waited for the mail program closes now.
  if (HauptWin != nullptr)
    HauptWin->CloseAfterRun();
}

void InstallProgrammHooks() {
  // Qt's own dialogs (file, print, colour) speak the program's language.
  controls::InstallQtUebersetzung();
  controls::InstallControlsHooks();
  // A service left empty is named in the error log, not skipped silently.
  rs::InstallDienstFehlerLog();
  // Files directly in the program's own folder (the import file and the selection copies) are
  // the program's own as well.
  rs::ifdHooks().isOwnFile = [](const std::string &fullName) {
    return rs::IsInProgramDirectories(fullName) || directlyIn(fullName, rs::ProgrammPfad);
  };

  // The catalogue's own defaults carry the sibling products' key builders; the logbook keys and
  // the error box come from here.
  lb::catalogueHooks().reset();
  lb::InstallLogbuchKeys();
  lb::catalogueHooks().showFehler = [](const std::string &text) { controls::ShowFehler(text); };
  lb::dataDirHooks().showHinweisWeiter = [](const std::string &caption, const std::string &headline,
                                            const std::string &text) {
    controls::ShowHinweisWeiter(caption, headline, text);
  };
  lb::dataDirHooks().showFehler = [](const std::string &text) { controls::ShowFehler(text); };
  lb::dataDirHooks().showHinweis = [](const std::string &caption, const std::string &headline,
                                      const std::string &text) {
    controls::ShowHinweis(caption, headline, text);
  };
  lb::dataDirHooks().askJaNein = [](const std::string &caption, const std::string &headline,
                                    const std::string &text) {
    return controls::AskJaNein(caption, headline, text, false);
  };
  lb::dataDirHooks().neuerDatenordner = [](const std::string &folder, std::string &reason) {
    return RichteNeuesDatenverzeichnisEin(folder, SeedVerzeichnis, reason);
  };
  lb::dataDirHooks().ordnerinhalt = [](const std::string &folder) {
    return PruefeOrdner(folder, SeedVerzeichnis);
  };
  lb::dataDirHooks().bleibenderFehler = [](const std::string &folder) {
    return BleibenderFehler(folder);
  };
  lb::dataDirHooks().luecken = [](const std::string &folder) {
    return PruefeDatenordner(folder, SeedVerzeichnis);
  };
  lb::dataDirHooks().ergaenzeDatenordner = [](const std::string &folder, std::string &reason) {
    return ErgaenzeDatenordner(folder, SeedVerzeichnis, reason);
  };
  lb::catalogueHooks().pointGridsAtFiles = [] { pointGridsAtFiles(false); };

  controls::lookHooks().MainMenuImage = [](int index, bool enabled) {
    return HauptmenueBild(index, enabled);
  };

  // Every element kind can be loaded from a label's design; the label store serves the print-time
  // prompt and the links between elements.
  shapekinds::RegisterAllKinds();
  editor::InstallLabelStoreHooks();
  output::InstallVorschauHooks();
  output::InstallDruckvorschauHooks();
  hauptWinHooks().runDruck = RunDruckvorschau;
  // After direct printing: the check list of the printed QSOs; the printer output ends a
  // server-mode print; the e-mail subject names the own call; addresses open as e-mail QSLs do.
  output::druckvorschauHooks().NachDruckCheckliste = [](output::TDruckvorschau &form) {
    output::ShowListeGedruckt(&form, &form.AusgegebeneQsos());
  };
  output::druckausgabeHooks().ServerDruckEnde = [] {
    if (HauptWin != nullptr)
      HauptWin->ServerDruckAktiv = 0;
  };
  output::eMailHooks().EigenesRufzeichenLeser = [] { return EigenesRufzeichen; };
  hauptWinHooks().openInternetAdresse = [](const std::string &address) {
    output::OpenInternetAdresse(address);
  };

  // The print options edit the main window's next print run.
  output::druckeinrichtungHooks().lesen = [] {
    output::DruckLaufWerte w;
    if (HauptWin != nullptr) {
      w.von = HauptWin->DruckVon;
      w.bis = HauptWin->DruckBis;
      w.alle = HauptWin->DruckAlle;
      w.kopien = HauptWin->Kopien;
    }
    return w;
  };
  output::druckeinrichtungHooks().schreiben = [](const output::DruckLaufWerte &w) {
    if (HauptWin == nullptr)
      return;
    HauptWin->DruckVon = w.von;
    HauptWin->DruckBis = w.bis;
    HauptWin->DruckAlle = w.alle;
    HauptWin->Kopien = w.kopien;
  };

  // The mask editor: its branch of the dispatcher, the snapshot loader of its preview, the undo
  // switch of the settings, the about window and the main window's print preview.
  editor::InstallMaskenEditor();
  editor::InstallGitterOptionen();
  editor::InstallPlatzhalterUndTestdruck();
  editor::undoHooks().undoAktiv = [] { return UndoAktiv; };
  editor::editorHooks().ShowInfo = [] { ShowEditorInfo(HauptWin); };
  editor::editorHooks().Fortschritt = []() -> std::unique_ptr<editor::EditorFortschritt> {
    return std::make_unique<SpeichernFortschritt>();
  };
  // A label whose logbook is one of the user's own data files reads general records, not QSOs
  // (the description keeps no flag of its own for it): its placeholder list offers no
  // own-station tokens.
  editor::editorHooks().DatensatzModus = [](const logbook::TLogbuchDefRec &logbuch) {
    return logbuch.Art == logbook::laEingabeDatei;
  };
  editor::editorHooks().Druckvorschau = [] {
    if (HauptWin != nullptr)
      HauptWin->btnDruckVClick(HauptWin);
  };
  editor::editorHooks().ShowDruckeinrichtung = [] {
    output::ShowDruckeinrichtung(editor::OffenerEditor());
  };
  editor::editorHooks().SelectLabelDrucker = output::SelectLabelDruckerFuer;
  editor::editorHooks().ChooseLabel = [] { return output::ChooseLabel(editor::OffenerEditor()); };
  // The placeholder list without fields offers the assistant's logbook page; what it stored in
  // the label is the description the list is filled from.
  editor::editorHooks().ShowLabelAssi3 = [](QWidget *owner, int flag,
                                            const logbook::TLogbuchDefRec &logbuch) {
    output::ShowLabelAssi3(owner, flag != 0, logbuch);
    return logbook::AktLabel != nullptr ? logbook::AktLabel->Logbuch : logbuch;
  };
  editor::editorHooks().LabelAssistent = [](int mode) {
    return output::RunLabelAssistent(HauptWin, static_cast<uint8_t>(mode)) == platform::mrOk;
  };
  // The editor's label may be another than the one the main window lists (a new label, one
  // opened from the label list): its own print list is read, and only when it holds the
  // label's logbook's QSOs.
  editor::editorHooks().QsoZeilen = [] { return LiesDruckliste(false).eintraege; };
  // The print options' background colour reaches an open editor's sheet at once.
  output::druckeinrichtungqv4Hooks().maskeneditorFarbe = [](platform::TColor farbe) {
    if (editor::TMaskenEditorqv4 *e = editor::OffenerEditor(); e != nullptr && e->Blatt != nullptr)
      e->Blatt->setColor(farbe);
  };

  // Commands of buttons, tool panels and menu items; the logbook reading behind 350 and the
  // import assistant behind the reading of an unknown file.
  InstallBefehlHook();
  InstallAuswahlQso();
  logbuchEinlesenHooks().readLogbuch = import::ReadLogbuch;
  // The command may leave another label current (chosen for printing, made by the assistant):
  // the main window shows the current label and its print list afterwards, as after its own
  // label menus, so that no list of the label current before stays on view.
  hauptWinBefehlHooks().runLabelBefehl = [] {
    output::RunLabelBefehl();
    if (HauptWin != nullptr)
      HauptWin->FillLabelListe(true);
  };
  hauptWinBefehlHooks().closeHauptWin = [] {
    if (HauptWin != nullptr)
      HauptWin->close();
  };
  hauptWinBefehlHooks().btnDruckClick = [] {
    if (HauptWin != nullptr)
      HauptWin->btnDruckVClick(HauptWin->btnDruck);
  };
  import::readLogbuchHooks().runImportAssistent = import::RunImportAssistent;
  // A read that renumbers a label's columns by their names renumbers its e-mail text with them.
  import::readLogbuchHooks().nummeriereLabelUm = output::NummeriereLabelUm;
  // The own data files: chosen as a label's logbook, listed in the main window, entered in the
  // entry form, which also serves the server mode.
  import::readLogbuchHooks().chooseDatendatei = chooseDatendatei;
  // Two fields that recognition gave one name are listed with the own name of the one that does
  // not bear it, which only the recognition's names tell.
  lb::eigennamenHooks().eigenerName = import::EigenerName;
  InstallServerHooks();

  // A restored settings file is loaded at once, so that program end does not write old values
  // over it; a restored label file shows in the list.
  backupHooks().loadSetup = [] { LoadSetup(); };
  backupHooks().rebindJournalGrid = [] { pointGridsAtFiles(true); };
  backupHooks().fillLabelListe = [] {
    if (HauptWin != nullptr)
      HauptWin->FillLabelListe(false);
  };
}

void PrepareStart(const std::string &executableDir) {
  // The mask editor's fifteen tool cursors in the cursor slots 1 to 15.
  platform::RegisterProgramCursors();

  // The program's own folder; the data directory's seed lies beside the executable.
  SeedVerzeichnis = withSeparator(executableDir) + "seed/";
  HilfeVerzeichnis = SeedVerzeichnis + "help/";
  SetProgrammPfad();
  InstallProgrammHooks();
  // F1 and the help service before the start-up's report of empty services; the main window
  // installs it again for itself.
  InstallHilfe();
}

int RunProgramm(const char *name, const QString &title,
                const std::function<void(const std::string &executableDir)> &prepare,
                const std::function<THauptWin *()> &makeWindow) {
  if (!hasDisplay()) {
    std::fprintf(stderr,
                 "%s: keine grafische Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY sind "
                 "leer).\nStarten Sie das Programm in einer Desktop-Sitzung oder ohne Anzeige "
                 "mit QT_QPA_PLATFORM=offscreen.\n",
                 name);
    return 1;
  }

  // The application object and its title; no command line is read. Its arguments live as
  // long as it does.
  static int argc = 1;
  static std::string programName;
  static char *argv[2] = {};
  programName = name;
  argv[0] = programName.data();
  QApplication app(argc, argv);
  QApplication::setApplicationName(title);
  QApplication::setApplicationDisplayName(title);

  prepare(QCoreApplication::applicationDirPath().toStdString());
  // A service the start-up left empty is named at once (a debug build), not when first called.
  for (const std::string &leer : platform::EmptyServices())
    platform::ReportEmptyService(leer.c_str());

  // The main window (its creation starts everything), then the start window goes.
  THauptWin *window = makeWindow();
  delete StartFensterqv4;
  StartFensterqv4 = nullptr;

  // The message loop, unless the start-up already ended the program.
  int exitCode = 0;
  if (!window->Closed() && !window->TerminateRequested()) {
    window->show();
    exitCode = QApplication::exec();
  }
  delete window;
  return exitCode;
}

int RunHauptprogramm() {
  return RunProgramm("quivel", QStringLiteral("Quivel"), PrepareStart,
                     [] { return new THauptWin(); });
}

} // namespace quivel::shell
