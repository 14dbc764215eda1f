#pragma once

// TDruckvorschau, the print run and its preview window. The caller creates the form, sets the
// start cell, copies, sort choice, QSO count and copy layout, and calls RunDruck: the run plans
// its pages (seitenplan.h), builds every page as a label area (TQxDEtik) in the scroll box
// Blatt with the label design loaded into each cell, and either sends the pages out at once
// (Direct: PrintSeiten, then the after-print checklist, modal result 1) or leaves them for the
// caller to show modally as a preview with zoom tools and page navigation.
//
// A page counts as printed when it went out, never while it is built: PrintSeiten calls
// SeiteAusgegeben for every page the target took, and the run journals the QSOs of those pages
// once the output was handed over whole, so pages that were dropped, a run that was killed and
// a file that was not written whole never count as printed.

#include "output/druckgeometrie.h"
#include "output/journallauf.h"
#include "output/seitenplan.h"
#include "platform/gui/control.h"
#include "platform/gui/cursors.h"
#include "platform/gui/vclwidgets.h"
#include "platform/optionalhook.h"
#include "shapes/konvert.h"

#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QToolBar;
class QToolButton;

namespace quivel::platform {
class PrintTarget;
struct PrintJobOptions;
} // namespace quivel::platform
namespace quivel::shapes {
class TQxDEtik;
class TQxPuli;
class TQxLabel;
class TqxDruckVorschau;
} // namespace quivel::shapes

namespace quivel::output {

class DruckFortschritt;
class TDruckvorschau;

// What the main window lends the run: its mode (2 = server mode) and the print range.
struct HauptfensterWerte {
  uint8_t Modus = 0;
  int32_t DruckVon = 0, DruckBis = 0;
  bool DruckAlle = true;
  int32_t Kopien = 1; // the printer copies of a printed label (THauptWin.Kopien)
};

// One page of the run, in the scroll box's page list.
struct SeitenEintrag {
  QPointer<shapes::TQxDEtik> Seite;
  std::string Key; // String[255]: e-mail labels, the key of the page's QSO
};

// Services of other parts that the run calls. Tests install their own.
struct DruckvorschauHooks {
  // The after-print checklist that lets the operator set the QSL-sent marks.
  std::function<void(TDruckvorschau &form)> NachDruckCheckliste;
  // Server mode: the data-entry form's column and row fields take the cell after the last one
  // placed, when that form exists.
  std::function<void(uint8_t zeile, uint8_t spalte)> NaechsteZelle;
  // Told after each entry the run's journal write made (with their number so far). Empty: the
  // write goes on; tests end the process here to see what the next start makes of a journal
  // written in part.
  platform::OptionalHook<void(std::size_t eingetragen)> JournalEintrag;

  void reset() { *this = DruckvorschauHooks(); }
};

DruckvorschauHooks &druckvorschauHooks();

class TDruckvorschau;
// The one instance while it lives; the preview's click handlers reach the form through it.
inline TDruckvorschau *Druckvorschau = nullptr;

// The fill colour of a preview page (red 255, green 240, blue 208, palette-relative).
inline constexpr platform::TColor SeitenFarbe = 0x02D0F0FF;
// Pages lie cascaded this many pixels apart.
inline constexpr int SeitenVersatz = 50;

class TDruckvorschau : public platform::Form {
  Q_OBJECT
public:
  // FormCreate runs here; when it fails (files, no selection, no format) the form is closed
  // and Bereit() is false.
  explicit TDruckvorschau(QWidget *owner = nullptr, const HauptfensterWerte &werte = {});
  // FormDestroy: closes the selection and the auxiliary files.
  ~TDruckvorschau() override;

  bool Bereit() const { return bereit_; }

  // ---- Controls ----
  shapes::TqxDruckVorschau *Blatt = nullptr;
  shapes::TQxPuli *Blattuntergrund = nullptr;
  platform::TPanel *Panel1 = nullptr;
  QToolBar *ToolBar1 = nullptr;
  QToolButton *ToolButton1 = nullptr; // zoom-in tool
  QToolButton *ToolButton2 = nullptr; // zoom-out tool
  QToolButton *ToolButton3 = nullptr; // 100 %
  QToolButton *ToolButton4 = nullptr; // fit
  QToolButton *btnVSeite = nullptr;
  QToolButton *btnNSeite = nullptr;

  // ---- Fields (lengths in cm) ----
  uint8_t Spalten = 0, Zeilen = 0;
  double EtikBreite = 0, EtikHoehe = 0, CDInnen = 0;
  double AbstandV = 0, AbstandH = 0, RandOben = 0, RandLinks = 0;
  double SeitenBreite = 0, SeitenHoehe = 0;
  uint8_t Papierformat = 0;
  int32_t Zoommodus = 0;                               // 0 none, 3 zoom in, 4 zoom out
  platform::TCursor BlattCursor = platform::crDefault; // the cursor slot Blatt shows
  int32_t Anzahl = 1;
  uint8_t StartZeile = 1, StartSpalte = 1;
  int32_t QSOAnzahl = 0;
  int32_t Sortierung = 0;
  bool Hintereinander = false;
  uint32_t SortSchluessel = 1;
  int32_t SortIndex = 1;
  int32_t DSNummer = 0;
  HauptfensterWerte Werte;

  // The page list, one entry per page in creation order, and the current page number.
  std::vector<SeitenEintrag> Seiten;
  int32_t AktSeite = 0;
  // The plan the pages were built from (for the printer output).
  Seitenplan Plan;

  // Builds the pages; with Direct also prints them, runs the checklist and closes the form
  // with modal result 1.
  void RunDruck(bool Direct);
  // Appends an empty page with its cell outlines; false (page freed) when that failed.
  bool AddSeite();

  // ---- CD edition ----
  // The CD edition's run: Anzahl copies of the current label, no QSOs, from the start cell on.
  // A preview builds the first page only; Direct prints each page as soon as it is full and
  // frees it, so that one page is held at a time, then closes the form with modal result 1.
  // A direct run that placed no label prints nothing, says so and closes with result 2.
  void RunDruckCD(bool Direct);
  // The text shown when a direct CD run had no label to print.
  static constexpr const char *KeinLabelGedruckt =
      "Es wurde kein Label gedruckt: der Druckbereich enth\xE4lt kein Label.";

  // ---- Printer output ----
  // Sends every page to the current printer (one target for the whole run, with the printer
  // set-up's paper, orientation, resolution and source), or each page as an e-mail, asks after
  // a page when the label wants that, and journals each page that went out or whose e-mail was
  // sent. False when the printer failed: a message has named the printer, the page and the
  // cause.
  bool PrintSeiten();
  // Ends the run's output: the target closes what it gathered (the PDF printer's file, which
  // the end then names). Gives `gedruckt`, or false when the output could not be completed.
  // When the QSOs that went out are to be journaled, the journal's mark of the run
  // (journallauf.h) is written before the output is handed over, and removed again when the
  // output could not be completed.
  bool BeendeAusgabe(bool gedruckt);

  // ---- What a direct run delivered ----
  // The QSOs (their print-list keys) on the pages that went out, in output order, once the
  // output was handed over whole; empty when nothing went out or the output could not be
  // completed (a PDF file not written whole). These alone are journaled and proposed as sent.
  const output::AusgegebeneQsos &AusgegebeneQsos() const { return ausgegebeneQsos_; }
  // Whether every planned page went out: neither cancelled nor failed, and handed over whole.
  bool Vollstaendig() const { return vollstaendig_; }
  // Server mode: told the print-list keys of the QSOs whose output the print system took, at
  // each handover it took (a job the queue took, the PDF file once it has its name), so that the
  // print list loses them as the run goes. Empty: nothing is told.
  std::function<void(const std::vector<std::string> &keys)> ListeUebergeben;
  // The paper of a sheet label without a set-up of its own: its sheet's (the preview's page).
  void BlattPapier(platform::PrintJobOptions &auftrag) const;
  // A direct run on endless paper to a printer that takes no paper of the plan's length: the
  // rows of a page are those that end within the printable length.
  void EndlosZeilen(bool Direct);
  // Sends the page's e-mail QSL with the (turned) page bitmap or none; true when sent.
  bool SendEMailQSL(const QImage *Picture, const SeitenEintrag &Seite);
  // Journals the QSOs of page `index` (0-based) once it went out; a direct run frees the page
  // then, or as soon as the output has moved past it.
  void SeiteAusgegeben(std::size_t index);
  // Page k (0-based) for the printer output. A direct run builds it here when first asked for
  // and frees the pages before it that went out.
  shapes::TQxDEtik *AusgabeSeite(int k);
  // The number of pages the output sends: a direct run's are those of its plan.
  int SeitenAnzahl() const;

  // ---- Preview ----
  void ShowSeite(int N);
  void SetZoom(int X, int Y, double Zoom);
  void ToolButton1Click();
  void ToolButton2Click();
  void ToolButton3Click();
  void ToolButton4Click();
  void btnVSeiteClick();
  void btnNSeiteClick();
  // A click on the scroll box or its background, in scroll-box coordinates.
  void BlattMouseDown(QObject *Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                      int X, int Y);
  // A click on a page or an element of one (coordinates of the sender).
  void LabelBlattMouseDown(QObject *Sender, platform::TMouseButton Button,
                           platform::TShiftState Shift, int X, int Y);
  // The zoom percentage of the scroll box.
  double Zoom() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool FormCreate();
  void FormDestroy();
  void SelectSortierungLauf();
  // The start of both runs: the endless paper's lines, the start cell within the sheet, at
  // least one copy; false when there is nothing to run or the design cannot print.
  bool LaufVorbereiten(bool Direct);
  // Whether the run keeps a mark (journallauf.h): it journals its QSOs, or the server's print
  // list loses what goes out.
  bool LaufMarkeNoetig() const;
  // Writes the run's mark for `qsos` QSOs that went out or are about to, `offen` of them in the
  // handover under way (its records named when the server's list loses them): before each
  // handover, so that a run killed after any of its jobs went out, or inside a handover, is told
  // at the next start. A run into a PDF file the label names keeps a mark from its start,
  // naming the file. No QSO and no such file: the mark goes. True when a mark is on the disk
  // (before a handover to a printer whose jobs the print system numbers: where a kill leaves it;
  // MarkiereAuftrag forces it to the disk before the job's document goes).
  bool MarkiereJournalLauf(int64_t qsos, int64_t offen = 0, const std::vector<int> &seiten = {});
  // The print system numbered the job of the handover under way: the mark names it and is on the
  // disk when this returns (the one forced write of such a job). False when the mark could not
  // take the number (the job must not go out then).
  bool MarkiereAuftrag(int id, const QString &titel);
  // The mark goes: the run's journal is on the disk, or nothing of it went out.
  void VergissJournalLauf();
  // The run's journal is on the disk and its check list follows: the mark says so, and stays
  // until the check list is answered.
  void JournalIstEingetragen();
  // An e-mail run's message, as the mail road reports it (the QSO's call): it is about to be
  // handed to the mail program (the mark counts its QSOs and names it as under way), and it was
  // taken by a mail program or written into the outbox (`ausgang`), or went nowhere (the mark
  // names each message that went, and no longer counts the QSOs of one not taken).
  void EMailUebergabe(const std::string &call);
  void EMailUebergeben(const std::string &call, bool genommen, const QString &ausgang);
  // The QSOs the run journals with the pages `seiten` besides those that went out: their number,
  // and their keys in the print list in the order they go out (those that went out first).
  int64_t QsosMitSeiten(const std::vector<int> &seiten) const;
  std::vector<std::string> QsoschluesselMitSeiten(const std::vector<int> &seiten) const;
  // Whether page k is built and has not gone out yet: it goes with a handover that names it.
  bool GehtNochMit(int k) const;
  // Whether the check list of the printed QSOs follows the run where anything went out: it marks
  // them as sent in the logbook and takes them out of the print list.
  bool ChecklisteFolgt() const;
  // The records of the pages `seiten` that have not gone out, as the print list shows them, and
  // (into `schluessel`, when given) their keys in it.
  QStringList SaetzeMitSeiten(const std::vector<int> &seiten,
                              std::vector<std::string> *schluessel = nullptr) const;
  // The target took the pages that went out since its last handover: the server's list loses
  // their records, and the mark names no handover under way any more.
  void UebergabeGenommen(const std::vector<std::size_t> &seiten);
  void zoomSchritt(int x, int y);
  void klickAuf(QObject *sender, int x, int y);
  // Builds the planned page onto a new page at the end of the page list.
  void BaueSeite(const PlanSeite &ps, int &fortschritt, DruckFortschritt *anzeige);
  // The page building of one planned cell.
  void ladeZelle(const PlanZelle &zelle, const std::string &key, SeitenEintrag &eintrag,
                 int &fortschritt);
  void ResetPlatzhalterDS();
  void ResetTexteDS();
  void FillPlatzhalterDS();
  void CheckTexteDS();
  shapes::TQxDEtik *seite(int nummer) const;

  bool bereit_ = false;
  // Whether new pages get their cell outlines: not in a direct run of printed labels.
  bool zellenRahmen_ = true;
  // The run's print target, from its first page to BeendeAusgabe.
  std::unique_ptr<platform::PrintTarget> ziel_;
  bool dateienOffen_ = false;
  bool auswahlOffen_ = false;
  // A direct run's pages are built while the output asks for them (AusgabeSeite): which went
  // out, and the page the output is at.
  bool stueckweise_ = false;
  std::vector<bool> ausgegeben_;
  // Which of them could be built (a page that could not goes out empty and journals nothing).
  std::vector<bool> gebaut_;
  int ausgabeSeite_ = 0;
  // The QSOs of the pages that went out, journaled when the output was handed over whole.
  output::AusgegebeneQsos ausgegebeneQsos_;
  bool abgebrochen_ = false;   // the output stopped early (cancel or failure)
  bool abgeschlossen_ = false; // the target took the end of the output
  bool vollstaendig_ = false;
  // A run that sends its sheets in several outputs (the CD edition's): the sheets that went out
  // in its earlier outputs, all its sheets, and that it has no QSOs (for the failure message).
  int laufAusgegeben_ = 0;
  int laufSeiten_ = 0;
  bool ohneQsos_ = false;
  // The journal's mark of this run is written (its QSOs are journaled after the handover), and
  // what it says.
  bool journalMarke_ = false;
  std::optional<JournalLauf> marke_;
  // The pages that went out since the target's last handover was taken.
  std::vector<std::size_t> genommenOffen_;
  // An e-mail run: the page being sent, and the call of its message while it is being handed
  // over (empty otherwise).
  int emailSeite_ = -1;
  QString emailUnterwegs_;
  // One after another without a logbook: every cell shows this first QSO.
  std::optional<std::string> ersterQso_;
  // The text elements of the newest cell: the only ones whose DS numbers are not reset yet.
  std::vector<QPointer<shapes::TQxLabel>> zellTexte_;
};

// Installs the print preview's services of the element base: "is this owner the print
// preview", the pages' mouse-down handler and the printer canvas while PrintSeiten prints.
void InstallDruckvorschauHooks();

// The canvas of the target PrintSeiten is printing on, or nil.
platform::TCanvas *AktuellerDruckerCanvas();
void SetzeDruckerCanvas(platform::TCanvas *canvas);

} // namespace quivel::output
