// The main window's menu, built from a table of (name, caption, Tag, Top, handler), its lock
// around dialogs and the menu handlers that open other parts' windows.

#include "controls/lookhelpers.h"
#include "controls/menustyle.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/registry.h"
#include "controls/smallcontrols.h"
#include "editor/getvorlage.h"
#include "editor/maskeditqv4.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "output/auswahllabel.h"
#include "output/druckeinrichtungqv4.h"
#include "output/etikettenwin.h"
#include "output/getlabel.h"
#include "output/kartenwin.h"
#include "output/labelassi.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/strings.h"
#include "shapekinds/getsymbol.h"
#include "shell/backupwindows.h"
#include "shell/befehl.h"
#include "shell/einstellung.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/hilfe.h"
#include "shell/info.h"
#include "shell/previousversion.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cstdio>
#include <map>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

// The Tag carries the structure: a multiple of 100 is a head, and other entries belong to the head
// with the same hundreds, so 503 goes under 500. Top orders the heads only and is 0 for items.
// BuildHauptmenue sorts by these numbers, so the order of the rows here has no effect. The table
// is built at the first call and never changed, which keeps pointers to its rows valid.
const std::vector<HauptmenueEintrag> &HauptmenueTabelle() {
  using H = THauptWin;
  static const std::vector<HauptmenueEintrag> table = {
      {"MenueLabel", QStringLiteral("    Label"), 100, 400, nullptr},
      {"MenueLabelLabelNeu", QStringLiteral("Neu (Assistent)"), 101, 0,
       &H::MenueLabelLabelNeuClick},
      {"MenueLabelLabelBearbeiten", QStringLiteral("Bearbeiten (Maskeneditor)"), 102, 0,
       &H::MenueLabelLabelBearbeitenClick},
      {"MenueLabelLabelAuswahl", QStringLiteral("Zum Druck ausw\u00E4hlen"), 103, 0,
       &H::MenueLabelLabelAuswahlClick},
      {"MenueLabelLabelListe", QStringLiteral("Label-Liste"), 104, 0,
       &H::MenueLabelLabelListeClick},
      {"MenueLabelLeer", QString(), 105, 0, nullptr},
      {"MenueDatenauswahl", QStringLiteral("    Datenauswahl"), 200, 416,
       &H::MenueDatenauswahlClick},
      {"MenueDaten", QStringLiteral("    Daten"), 400, 448, nullptr},
      {"MenueLabelDatenVorlagen", QStringLiteral("Vorlagen"), 401, 0,
       &H::MenueLabelDatenVorlagenClick},
      {"MenueLabelDatenEtiketten", QStringLiteral("Etikettenformate"), 402, 0,
       &H::MenueLabelDatenEtikettenClick},
      {"MenueLabelDatenKarten", QStringLiteral("Kartenformate"), 403, 0,
       &H::MenueLabelDatenKartenClick},
      {"MenueLabelDatenQSLM", QStringLiteral("QQ7XA-QSL-Manager"), 404, 0,
       &H::MenueLabelDatenQSLMClick},
      {"MenueLabelDatenQSLMQQ", QStringLiteral("QQ3ZB-QSL-Manager"), 405, 0,
       &H::MenueLabelDatenQSLMQQClick},
      {"MenueLabelDatenEigene", QStringLiteral("Eigene Daten-Dateien"), 406, 0,
       &H::MenueLabelDatenEigeneClick},
      {"MenueLabelDatenGedruckt", QStringLiteral("Gedruckte Datens\u00E4tze"), 407, 0,
       &H::MenueLabelDatenGedrucktClick},
      {"MenueLabelDatenSymbole", QStringLiteral("Symbolbibliotheken"), 408, 0,
       &H::MenueLabelDatenSymboleClick},
      {"MenueDatenLeer", QString(), 409, 0, nullptr},
      {"MenueExtras", QStringLiteral("    Extras"), 500, 464, nullptr},
      {"MenueLabelExtrasServer", QStringLiteral("Servermode"), 501, 0,
       &H::MenueLabelExtrasServerClick},
      {"MenueLabelExtrasEinstellungen", QStringLiteral("Einstellungen"), 502, 0,
       &H::MenueLabelExtrasEinstellungenClick},
      // Two items share 503: their names keep "Datensicherung" first.
      {"MenueLabelExtrasUpdateverwaltung", QStringLiteral("Updateverwaltung"), 503, 0,
       &H::MenueLabelExtrasUpdateverwaltungClick},
      {"MenueLabelExtrasDatensicherung", QStringLiteral("Datensicherung"), 503, 0,
       &H::MenueLabelExtrasDatensicherungClick},
      {"MenueLabelExtrasImport", QStringLiteral("Import aus Quivel 3"), 504, 0,
       &H::MenueLabelExtrasImportClick},
      {"MenueHilfe", QStringLiteral("    Hilfe"), 700, 480, nullptr},
      {"MenueHilfeInhalt", QStringLiteral("Inhalt"), 701, 0, &H::MenueHilfeInhaltClick},
      {"MenueHilfeEinfuehrung", QStringLiteral("Einf\u00FChrung"), 702, 0,
       &H::MenueHilfeEinfuehrungClick},
      {"MenueHilfeSchritte", QStringLiteral("Erste Schritte"), 703, 0, &H::MenueHilfeSchritteClick},
      {"MenueHilfeBestellungen", QStringLiteral("Hotline, Bestellungen"), 704, 0,
       &H::MenueHilfeBestellungenClick},
      {"MenueHilfeInfo", QStringLiteral("Info"), 705, 0, &H::MenueHilfeInfoClick},
      {"Label1", QStringLiteral("Neuerungen Quivel 4"), 706, 0, &H::Label1Click},
      {"MenueHilfeLeer", QString(), 707, 0, nullptr},
      {"MenueBeenden", QStringLiteral("    Beenden"), 800, 496, &H::MenueBeendenClick},
  };
  return table;
}

namespace {

// The leading zeros make text order equal to number order for values from 0 to 99999: "00503"
// sorts before "01000", whereas "1000" would sort before "503".
std::string fuenf(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05d", value);
  return buf;
}

// The kind is fixed when the style is made, so the bar and each menu get a style object of their
// own.
controls::TqxMenuStyle *menuStyle(QWidget *owner, controls::TqxMenuStyle::MenuKind kind) {
  auto *style = new controls::TqxMenuStyle(kind);
  style->setParent(owner); // the widget does not own its style
  return style;
}

} // namespace

// Sorts the table into two maps, heads and items, and then collects for each head the items of its
// hundred. For the table above the bar reads Label, Datenauswahl, Daten, Extras, Hilfe. Entries
// that appear only in a certain menu are appended after the sorted ones.
void THauptWin::BuildHauptmenue() {
  // Once the bar exists a further call changes nothing; a second build would add another bar with
  // all its connections.
  if (Hauptmenue != nullptr)
    return;
  // Remembered before the bar is added and set again at the end, so that a maximised window stays
  // maximised.
  const Qt::WindowStates state = windowState();
  const auto &table = HauptmenueTabelle();
  // Sorted keys as the string lists sort them: heads by Top, Tag and name; items by Tag and
  // name.
  std::map<std::string, const HauptmenueEintrag *> koepfe;
  // The keys end in the name, so two entries with the same Tag both keep a place; with the number
  // alone the second 503 would overwrite the first.
  std::map<std::string, const HauptmenueEintrag *> punkte;
  for (const HauptmenueEintrag &e : table) {
    // "Beenden" has a head's Tag, 800, but is not to stand in the bar; it is added to the Label
    // menu below. The captions begin with blanks, so they are trimmed before they are compared.
    if (e.Tag <= 99 || e.Caption.trimmed() == QStringLiteral("Beenden"))
      continue;
    if (e.Tag % 100 != 0)
      punkte[fuenf(e.Tag) + e.Name] = &e;
    else
      koepfe[fuenf(e.Top) + fuenf(e.Tag) + e.Name] = &e;
  }

  Hauptmenue = new QMenuBar(this);
  Hauptmenue->setObjectName(QStringLiteral("Hauptmenue"));
  Hauptmenue->setStyle(menuStyle(Hauptmenue, controls::TqxMenuStyle::MainWindow));
  // Keeps the bar inside the window on desktops that would move it to a global menu. The style
  // then applies, and MenueLabelLabelNeuClick can measure the space below the bar.
  Hauptmenue->setNativeMenuBar(false);
  auto connectItem = [this](QAction *action, void (THauptWin::*handler)()) {
    // An entry without a handler stays unconnected; calling through the null pointer would crash.
    if (handler != nullptr)
      connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  for (const auto &[key, kopf] : koepfe) {
    (void)key;
    QMenu *menu = nullptr;
    std::vector<const HauptmenueEintrag *> eigene;
    for (const auto &[pkey, p] : punkte) {
      (void)pkey;
      // Whole-number division compares the hundreds: 401 and 409 both give 4 and belong to
      // MenueDaten. Entries with an empty caption, such as MenueDatenLeer, are left out here.
      if (p->Tag / 100 == kopf->Tag / 100 && !p->Caption.isEmpty())
        eigene.push_back(p);
    }
    const QString trimmed = kopf->Caption.trimmed();
    // These two heads get further entries below, so they must become menus even if the table had
    // no items for them.
    const bool extraItems =
        trimmed == QStringLiteral("Label") || trimmed == QStringLiteral("Extras");
    if (eigene.empty() && !extraItems) {
      // A head without items (Datenauswahl) is a menu-bar entry with its own click.
      QAction *a = Hauptmenue->addAction(kopf->Caption);
      a->setObjectName(QString::fromLatin1(kopf->Name));
      connectItem(a, kopf->OnClick);
      continue;
    }
    // The bar is passed as parent because adding an existing menu to a bar does not hand over
    // ownership. A head that becomes a menu is not connected to its own OnClick, so a handler
    // entered for it in the table would not run.
    menu = new QMenu(kopf->Caption, Hauptmenue);
    menu->setObjectName(QString::fromLatin1(kopf->Name));
    menu->setStyle(menuStyle(menu, controls::TqxMenuStyle::Popup));
    Hauptmenue->addMenu(menu);
    for (const HauptmenueEintrag *p : eigene) {
      QAction *a = menu->addAction(p->Caption);
      a->setObjectName(QString::fromLatin1(p->Name));
      connectItem(a, p->OnClick);
    }
    if (trimmed == QStringLiteral("Label")) {
      // Takes the place of the row skipped above and carries its object name, so a search for
      // MenueBeenden finds this action.
      QAction *a = menu->addAction(QStringLiteral("Beenden"));
      a->setObjectName(QStringLiteral("MenueBeenden"));
      connectItem(a, &THauptWin::MenueBeendenClick);
    } else if (trimmed == QStringLiteral("Extras")) {
      // This entry and the next are not in the table; a change of their names or order is made
      // here.
      QAction *a = menu->addAction(QStringLiteral("Installationshinweis"));
      a->setObjectName(QStringLiteral("MenueLabelExtrasInstallationshinweis"));
      connectItem(a, &THauptWin::MenueLabelExtrasInstallationshinweisClick);
      a = menu->addAction(QStringLiteral("Etiketten bestellen"));
      a->setObjectName(QStringLiteral("MenueLabelExtrasEtikettenBestellen"));
      connectItem(a, &THauptWin::MenueLabelExtrasEtikettenBestellenClick);
    }
  }
  Hauptmenue->show();
  setWindowState(state);
}

// ---- lock around dialogs ----

namespace {

// The help menu's items and the pages they open.
const std::map<std::string, int32_t> &HilfeMenueSeiten() {
  // The keys are the texts the help handlers pass to RunFenster, not the item names of the menu
  // table. Both must be changed together: RunFenster has no final branch, so an unknown text opens
  // nothing and reports nothing.
  static const std::map<std::string, int32_t> seiten = {
      {"MenueHilfeInhaltClick", HilfeInhalt},
      {"MenueHilfeSchritteClick", HilfeInhalt},
      {"MenueHilfeEinfuehrungClick", HilfeEinfuehrung},
      {"MenueHilfeBestellungenClick", HilfeBestellungen},
      {"Label1Click", HilfeNeuerungen}};
  return seiten;
}

// A bar that has not been built yet is skipped, so the lock can also be used before the window is
// complete in this respect.
template <typename F> void forBars(THauptWin *w, F f) {
  for (controls::TQxHauptRec *bar :
       {w->hrLabelvorschau, w->hrDruckvorschau, w->hrDatenauswahl, w->hrlinks, w->hrDatlist})
    if (bar != nullptr)
      f(bar);
}

void oeffneAdresse(const std::string &address) {
  if (!address.empty())
    platform::Dienst(hauptWinHooks().openInternetAdresse, "HauptWinHooks.openInternetAdresse",
                     address);
}

} // namespace

std::string EinstellungsAdresse(const char *value) {
  // The line as the user wrote it, in the file system's text (UTF-8), handed on as it stands.
  std::string address;
  // A value that cannot be read and one that is empty both come back as an empty text, which the
  // caller treats as "no address set".
  if (!controls::ReadRegPlainString(lb::QuivelRegKey, value, address))
    return {};
  return address;
}

std::string EinstellungsOrt(const char *value) {
  // The settings file keeps the key's first part as its section and the rest in each line, as
  // it writes them itself; a line so written is read beside the file's other values, whereas a
  // section named with the whole key would hide the values written the other way.
  const QString key = QString::fromLatin1(lb::QuivelRegKey);
  // Split at the first backslash: a key A\B with the value V is shown as section [A] and line
  // "B\V=...". The key must therefore contain a backslash. The four parts are filled in by one arg
  // call, so a percent sign in the file's path is not taken for a placeholder.
  const qsizetype trenner = key.indexOf(QLatin1Char('\\'));
  // The value is read as it stands, whatever it holds: the user needs no quotes or escapes.
  return platform::fromQString(
      QStringLiteral("Datei %1, Abschnitt [%2], Zeile \"%3\\%4=...\" (der Wert gilt so, wie er "
                     "nach dem \"=\" bis zum Zeilenende steht)")
          .arg(QString::fromStdString(controls::UserRegistryFile()), key.left(trenner),
               key.mid(trenner + 1), QString::fromLatin1(value)));
}

// Opens the address the user has set, or else explains where to enter one; nothing is opened in
// that case. The menu items for updates and label orders both work this way and differ only in
// value and caption.
void OeffneEinstellungsAdresse(const char *value, const std::string &caption) {
  const std::string address = EinstellungsAdresse(value);
  if (!address.empty()) {
    oeffneAdresse(address);
    return;
  }
  // The text is Windows-1252, so umlauts are written as hex escapes. Such an escape takes in every
  // hex digit that follows: before a letter from a to f the string literal has to be split.
  controls::ShowHinweis(caption, "Keine Adresse eingestellt",
                        "Hierf\xFCr ist keine Web-Adresse eingestellt; das Programm bringt keine "
                        "eigene mit.\rTragen Sie sie in den Einstellungen ein: " +
                            EinstellungsOrt(value));
}

// The counterpart of EnableHauptfenster; every call needs its partner once the window opened in
// between has closed. The bars are highlighted meanwhile. Only the buttons of the print panel's
// row are disabled, not the menu bar.
void THauptWin::DisableHauptfenster() {
  controls::DisableButtons(panelschalterjq4);
  forBars(this, [](controls::TQxHauptRec *bar) { bar->Highlight(); });
}

void THauptWin::EnableHauptfenster() {
  controls::EnableButtons(panelschalterjq4);
  forBars(this, [](controls::TQxHauptRec *bar) { bar->Unhighlight(); });
}

// Opens a window by its name, so that the menu handlers share one place for the lock and for the
// hook. The lock lasts from before the call until it returns, which covers a window's whole life
// only if its call waits for it to close.
void THauptWin::RunFenster(const std::string &window, bool lock) {
  if (lock)
    DisableHauptfenster();
  if (hauptWinHooks().runWindow) {
    // A hook that is set takes over every name, and none of the branches below runs. It returns
    // nothing, so callers cannot learn what was chosen.
    hauptWinHooks().runWindow(window);
  } else if (window == "ChooseEtikettenformat") {
    // The window needs a place for the chosen format, but the choice is dropped here: from the
    // menu the formats are opened without handing one on.
    std::string sheet;
    output::ChooseEtikettenformat(true, sheet, 30);
  } else if (window == "ChooseKartenformat") {
    std::string card;
    output::ChooseKartenformat(true, card, 30);
  } else if (window == "ChooseLabel") {
    // The answer whether a label was chosen is lost here; MenueLabelLabelAuswahlClick needs it and
    // calls ChooseLabel itself.
    output::ChooseLabel(this);
  } else if (window == "TAuswahlLabel") {
    output::RunAuswahlLabel(this);
  } else if (window == "TFormEinstellung") {
    ShowEinstellungen(this);
  } else if (window == "TInfoqv4") {
    ShowInfo(this);
  } else if (window == "TMaskenEditorqv4") {
    editor::RunMaskenEditor(this, editor::EditorAufruf::Hauptfenster);
  } else if (window == "ShowDruckeinrichtung") {
    output::ShowDruckeinrichtung(this);
  } else if (window == "TLabelAssi1") {
    output::RunLabelAssistent(this, output::assiVoll);
  } else if (window == "ShowVorlagen") {
    editor::ShowVorlagen(this, true);
  } else if (window == "TGetSymbol") {
    shapekinds::ShowGetSymbol(true);
  } else if (window == "Datenauswahl") {
    ExecuteBefehl(editor::bfQSOAuswahl);
  } else if (window == "Tbackrestauswahl") {
    ShowBackupAuswahl(this);
  } else if (window == "MenueLabelExtrasImportClick") {
    // The qualifier is needed: without it the name would mean the member function of the same
    // name, which takes no argument and itself calls RunFenster.
    shell::MenueLabelExtrasImportClick(this);
  } else if (const auto hilfe = HilfeMenueSeiten().find(window);
             hilfe != HilfeMenueSeiten().end()) {
    platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", hilfe->second);
  }
  if (lock)
    EnableHauptfenster();
}

// ---- menu handlers ----

void THauptWin::MenueLabelLabelNeuClick() {
  // Any open list is closed first, since the title is placed by the overview's background and
  // shown above it.
  CloseListen();
  LabelAssiTitel->setCaption(QStringLiteral("Label-Assistent"));
  // Above the overview, right of the label list: over the list it would hide the labels.
  const int menueUnten = Hauptmenue != nullptr ? Hauptmenue->geometry().bottom() + 1 : 0;
  // The background lies inside another panel, so its top is converted to window coordinates before
  // the menu's height is taken off. With the menu ending at 24, the background at 60 and a title
  // 20 high, 36 pixels are free and the title goes to 24 + 8 = 32. If less is free than the title
  // needs, it starts directly below the menu.
  const int frei = hrUntergrund->mapTo(this, QPoint(0, 0)).y() - menueUnten;
  LabelAssiTitel->move(std::max(170, panellinks->width() + 10),
                       menueUnten + std::max(0, (frei - LabelAssiTitel->height()) / 2));
  LabelAssiTitel->show();
  LabelAssiTitel->raise();
  RunFenster("TLabelAssi1");
  // Reached when RunFenster returns, so the title stands as long as the assistant runs. The list
  // is then filled again, as a label may have been added.
  LabelAssiTitel->hide();
  FillLabelListe(true);
}

void THauptWin::MenueLabelLabelBearbeitenClick() {
  // The menu, the link and the preview all lead here. A disabled preview thus blocks the menu item
  // and the link too, which do not look at it themselves.
  if (LabelUntergrund != nullptr && !LabelUntergrund->isEnabled())
    return;
  lb::TLabelRec *label = lb::AktLabel;
  // Without a current label the check is passed over and the editor still opens.
  if (label != nullptr && label->EMailArt == 1) {
    // Windows-1252 text: \xF6 is "ö".
    controls::ShowHinweis("Maskeneditor", "Text-EMail",
                          "EMail-Label, die nur Text enthalten, k\xF6nnen im Maskeneditor nicht "
                          "bearbeitet werden.");
    return;
  }
  RunFenster("TMaskenEditorqv4");
  ListViewLabel->setFocus();
  FillLabelListe(false);
}

// With a hook the window goes through RunFenster and gewaehlt stays false, so nothing is read
// afterwards. Otherwise the method sets the lock itself, as RunFenster would, to get the answer of
// ChooseLabel.
void THauptWin::MenueLabelLabelAuswahlClick() {
  bool gewaehlt = false;
  if (hauptWinHooks().runWindow) {
    RunFenster("ChooseLabel");
  } else {
    DisableHauptfenster();
    gewaehlt = output::ChooseLabel(this);
    EnableHauptfenster();
  }
  // A label chosen for printing that names a logbook file reads it at once, so that the QSO
  // selection sees the logbook as it is now.
  if (gewaehlt)
    misslungenesEinlesen_.reset();
  // The order of the conditions matters: LeereFremdeZeilen is called only after a real choice, and
  // if it returns true the logbook is not read. The file name is trimmed, so one of blanks alone
  // counts as none.
  if (gewaehlt && !LeereFremdeZeilen() && lb::AktLabel != nullptr &&
      !rs::TrimStr(lb::AktLabel->Logbuch.Datei.view()).empty()) {
    bool gelesen = false;
    platform::Dienst(logbuchEinlesenHooks().readLogbuch, "LogbuchEinlesenHooks.readLogbuch", 14,
                     false, gelesen);
  }
  // Runs after a cancelled choice as well.
  FillLabelListe(true);
}

void THauptWin::MenueLabelLabelListeClick() {
  RunFenster("TAuswahlLabel");
  FillLabelListe(true);
}

void THauptWin::MenueDatenauswahlClick() {
  CloseListen();
  // Where the list is disabled the question is skipped and the selection opens directly.
  if (qsoliste->isEnabled()) {
    // The logbook files of other programs may have grown since they were read; the
    // programs whose logbooks are read in place (5, 6, 9) need no new reading.
    const lb::TLogbuchDefRec *def = lb::AktLogbuch();
    // With no logbook set the kind becomes 0, which is not among the exceptions, so the question
    // is asked.
    const uint8_t art = def != nullptr ? def->Art : 0;
    // The question comes last in the condition and so appears only for logbooks that need reading.
    // After a "no" the selection opens with the data read before. The result of the reading is not
    // looked at: the selection opens either way.
    if (art != 5 && art != 6 && art != 9 &&
        controls::AskJaNein("Datenauswahl", "", "Logbuchdaten aktualisieren?", true)) {
      bool gewaehlt = false;
      platform::Dienst(logbuchEinlesenHooks().readLogbuch, "LogbuchEinlesenHooks.readLogbuch", 14,
                       false, gewaehlt);
    }
  }
  RunFenster("Datenauswahl");
  ShowLabelInfo(true);
}

void THauptWin::MenueLabelDatenVorlagenClick() {
  RunFenster("ShowVorlagen");
}
void THauptWin::MenueLabelDatenEtikettenClick() {
  RunFenster("ChooseEtikettenformat");
}
void THauptWin::MenueLabelDatenKartenClick() {
  RunFenster("ChooseKartenformat");
}
// Passes false, so the buttons stay usable and the bars are not highlighted while this window is
// open.
void THauptWin::MenueLabelDatenSymboleClick() {
  RunFenster("TGetSymbol", false);
}
void THauptWin::MenueLabelExtrasEinstellungenClick() {
  RunFenster("TFormEinstellung", false);
}

void THauptWin::MenueLabelExtrasDatensicherungClick() {
  CloseListen();
  RunFenster("Tbackrestauswahl", false);
  // A restore may have exchanged the labels, so the list is filled from the data as it is now.
  FillLabelListe(true);
}

void THauptWin::MenueLabelExtrasUpdateverwaltungClick() {
  OeffneEinstellungsAdresse(UpdateverwaltungValue, "Updateverwaltung");
}

void THauptWin::MenueLabelExtrasImportClick() {
  // The import closes and replaces the data files, as the backup does: the lists go first.
  CloseListen();
  RunFenster("MenueLabelExtrasImportClick", false);
}

void THauptWin::MenueLabelExtrasInstallationshinweisClick() {
  // The note is part of the installation: it lies in the seed beside the executable.
  oeffneAdresse(SeedVerzeichnis + "etc/jq4v.htm");
}

void THauptWin::MenueLabelExtrasEtikettenBestellenClick() {
  OeffneEinstellungsAdresse(EtikettenBestellenValue, "Etiketten bestellen");
}

// The text passed here and by the help handlers below is a key of HilfeMenueSeiten and must match
// it letter for letter.
void THauptWin::MenueHilfeInhaltClick() {
  RunFenster("MenueHilfeInhaltClick", false);
}
void THauptWin::MenueHilfeEinfuehrungClick() {
  RunFenster("MenueHilfeEinfuehrungClick", false);
}
void THauptWin::MenueHilfeSchritteClick() {
  RunFenster("MenueHilfeSchritteClick", false);
}
void THauptWin::MenueHilfeBestellungenClick() {
  RunFenster("MenueHilfeBestellungenClick", false);
}
// Unlike its neighbours this opens a window of the program, not a help page.
void THauptWin::MenueHilfeInfoClick() {
  RunFenster("TInfoqv4", false);
}
void THauptWin::Label1Click() {
  RunFenster("Label1Click", false);
}

// The picture list lies inside the overview, so it can be seen only when the overview is shown
// too.
void THauptWin::MenueDruckenClick() {
  panelUebersicht->show();
  labelimagelistview->show();
}

} // namespace quivel::shell
