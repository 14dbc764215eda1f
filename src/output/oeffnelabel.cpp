/*
 * Runs the label command: a modal start dialog offers four choices, and its modal result decides
 * which label function follows. RunLabelBefehl builds the dialog, calls FormCreate to switch off
 * the choices that need stored labels, shows it and then branches on the result. The click
 * handlers only close the dialog with a result code, so no label function starts while it is still
 * open. The state shared with the functions started here is the global lb::AktLabel, which the
 * branches save beforehand in a GemerktesLabel and reload afterwards where the choice must not
 * change it.
 */
#include "output/oeffnelabel.h"

#include "controls/formbuilders.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "editor/maskeditqv4.h"
#include "import/readlogbuch.h"
#include "logbook/catalogue.h"
#include "output/auswahllabel.h"
#include "output/getlabel.h"
#include "output/labelassi.h"
#include "output/labelbaum.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <QGroupBox>
#include <QPushButton>

#include <exception>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// The label current before a command: its group and name, cut as the record holds them.
struct GemerktesLabel {
  // Both stay empty when no label is current, and zurueck() then passes two empty strings to
  // ReloadLabel.
  std::string gruppe, name;
  // Copies the two texts instead of keeping the pointer, because the command that follows may make
  // another label current. The object must therefore be built before that command starts.
  GemerktesLabel() {
    if (lb::AktLabel != nullptr) {
      gruppe = lb::AktLabel->Gruppe.str().substr(0, 10);
      name = lb::AktLabel->Name.str().substr(0, 20);
    }
  }
  void zurueck() const { ReloadLabel(gruppe, name); }
};

} // namespace

// Builds the controls and connects them, but does not look at the label catalogue. The caller has
// to run FormCreate before showing the dialog, or the choices that need an existing label stay
// enabled even with an empty catalogue.
TOeffneLabel::TOeffneLabel(QWidget *parent) : platform::Form(parent) {
  setObjectName(QStringLiteral("OeffneLabel"));
  setWindowTitle(FormatText("Label"));
  setClientSize(252, 287);
  setWindowFlags((windowFlags() & ~Qt::WindowMinMaxButtonsHint) | Qt::WindowContextHelpButtonHint);
  platform::setHelpContext(this, HilfeLabelStart);
  // The small dialog face the texts were laid out for.
  QFont klein = font();
  klein.setPixelSize(11);
  setFont(klein);

  btnAusdruck = MakeBildKnopf(this, "btnAusdruck", "QXBBGDRUCK", QRect(14, 12, 41, 41));
  lAusdruck1 = controls::MakeLabel(this, FormatText("vorhandenes Etikett/Karte zum"), {64, 16},
                                   {.name = "lAusdruck1"});
  lAusdruck2 =
      controls::MakeLabel(this, FormatText("Ausdruck auswählen"), {64, 32}, {.name = "lAusdruck2"});

  GroupBox1 = new QGroupBox(FormatText("Etikett/Karte bearbeiten"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(6, 66, 240, 172);
  QFont fett = GroupBox1->font();
  fett.setBold(true);
  GroupBox1->setFont(fett);
  // Only the group's caption is bold; an explicit weight keeps it from its children.
  QFont normal = klein;
  normal.setBold(false);
  btnBearbeiten = MakeBildKnopf(GroupBox1, "btnBearbeiten", "QXBBGAENDERN", QRect(8, 22, 41, 41));
  lBearbeiten1 = controls::MakeLabel(GroupBox1, FormatText("ein vorhandenes Etikett/Karte"),
                                     {58, 26}, {.name = "lBearbeiten1"});
  lBearbeiten2 =
      controls::MakeLabel(GroupBox1, FormatText("bearbeiten"), {58, 42}, {.name = "lBearbeiten2"});
  btnNeu = MakeBildKnopf(GroupBox1, "btnNeu", "QXBBGNEU", QRect(8, 72, 41, 41));
  Label2 = controls::MakeLabel(GroupBox1, FormatText("ein neues Etikett/Karte  erstellen"),
                               {58, 76}, {.name = "Label2"});
  Label3 =
      controls::MakeLabel(GroupBox1, FormatText("Label-Assistent"), {58, 92}, {.name = "Label3"});
  btnAlle = MakeBildKnopf(GroupBox1, "btnAlle", "QXBBGAUSWAHLBLAU", QRect(8, 122, 41, 41));
  lalle =
      controls::MakeLabel(GroupBox1, FormatText("alle Funktionen"), {58, 134}, {.name = "lalle"});
  // Has to run after the last control of the group is made: one added later would take over the
  // bold caption font.
  for (QWidget *w : GroupBox1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    w->setFont(normal);

  btnCancel = new QPushButton(FormatText("Abbrechen"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(14, 250, 105, 27);
  BitBtn1 = new QPushButton(FormatText("Hilfe"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(133, 250, 105, 27);

  // Each choice's text labels react to a click exactly like its button.
  const auto binde = [this](QPushButton *knopf, std::initializer_list<platform::TLabel *> texte,
                            void (TOeffneLabel::*handler)()) {
    // The member pointer is captured by value, because the lambda outlives this call of binde.
    connect(knopf, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    for (platform::TLabel *t : texte)
      t->OnClick = [this, handler] { (this->*handler)(); };
  };
  binde(btnAusdruck, {lAusdruck1, lAusdruck2}, &TOeffneLabel::btnAusdruckClick);
  binde(btnBearbeiten, {lBearbeiten1, lBearbeiten2}, &TOeffneLabel::btnBearbeitenClick);
  binde(btnNeu, {Label2, Label3}, &TOeffneLabel::btnNeuClick);
  binde(btnAlle, {lalle}, &TOeffneLabel::btnAlleClick);
  // mrCancel is none of the four choice codes, so RunLabelBefehl ends in its default branch and
  // the current label is not touched.
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Enables printing, editing and the list manager only if QVLABELS opens and holds at least one
// record. A catalogue that cannot be opened counts as empty. The button for a new label is left
// out, as it is the way to a first label.
void TOeffneLabel::FormCreate() {
  bool vorhanden = false;
  if (lb::OpenQVLABELS()) {
    // The error class is tested after the count has been read, so a positive count that came with
    // an error does not enable anything.
    vorhanden = lb::Dateien.QVLABELS.F->RecordCount() > 0 && rs::IfdErrorClass == 0;
    lb::CloseQVLABELS();
  }
  for (QWidget *w : {static_cast<QWidget *>(btnAusdruck), static_cast<QWidget *>(lAusdruck1),
                     static_cast<QWidget *>(lAusdruck2), static_cast<QWidget *>(btnBearbeiten),
                     static_cast<QWidget *>(lBearbeiten1), static_cast<QWidget *>(lBearbeiten2),
                     static_cast<QWidget *>(btnAlle), static_cast<QWidget *>(lalle)})
    w->setEnabled(vorhanden);
}

// The captions call this handler too, so it asks the button for its state instead of relying on
// where the click came from.
void TOeffneLabel::btnAusdruckClick() {
  if (btnAusdruck->isEnabled())
    done(mrLabelAusdruck);
}

void TOeffneLabel::btnBearbeitenClick() {
  if (btnBearbeiten->isEnabled())
    done(mrLabelBearbeiten);
}

void TOeffneLabel::btnNeuClick() {
  // No check of the button here: FormCreate never disables this choice.
  done(mrLabelNeu);
}

void TOeffneLabel::btnAlleClick() {
  done(mrLabelAlle);
}

void TOeffneLabel::BitBtn1Click() {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", HilfeLabelStart);
}

void RunLabelBefehl() {
  QWidget *haupt = controls::mainWindowParts().mainWindow;
  // The start dialog; a failure counts as cancelled.
  int ergebnis = 0;
  // The dialog lives only inside this block, so it is destroyed before the chosen function opens
  // its own windows over the main window.
  try {
    TOeffneLabel dialog(haupt);
    dialog.FormCreate();
    ergebnis = dialog.ShowModal();
  } catch (const std::exception &) {
    ergebnis = 0;
  }
  // What the user chose; a label left by a cancelled or failed branch is the one before.
  switch (ergebnis) {
  case mrLabelNeu: {
    const GemerktesLabel vorher;
    // With mrOk the label the assistant leaves current stays current; any other result brings back
    // the one from before.
    if (RunLabelAssistent(haupt, assiVoll) != platform::mrOk)
      vorher.zurueck();
    break;
  }
  case mrLabelAlle: {
    const GemerktesLabel vorher;
    try {
      RunAuswahlLabel(haupt);
    } catch (const std::exception &) {
    }
    // Stands behind the catch, so the earlier label returns whether the list manager ended
    // normally or threw.
    vorher.zurueck();
    break;
  }
  case mrLabelBearbeiten: {
    const GemerktesLabel vorher;
    try {
      // The editor opens only after a label was chosen. The earlier label is reloaded below in
      // either case, so editing does not change which label is current.
      if (ChooseLabel(haupt))
        editor::RunMaskenEditor(haupt, editor::EditorAufruf::Startdialog);
    } catch (const std::exception &) {
    }
    vorher.zurueck();
    break;
  }
  case mrLabelAusdruck:
    // The chosen label stays current here, so nothing is saved beforehand. The logbook is read
    // only if that label names a logbook file, and the null test must come before the access to
    // Logbuch.
    if (ChooseLabel(haupt) && lb::AktLabel != nullptr &&
        !lb::AktLabel->Logbuch.Datei.str().empty()) {
      bool gewaehlt = false;
      import::ReadLogbuch(14, false, gewaehlt);
    }
    break;
  default:
    break;
  }
}

} // namespace quivel::output
