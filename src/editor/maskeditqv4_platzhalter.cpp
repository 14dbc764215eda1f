// The mask editor's placeholder list (filling, owner drawing, dragging a field onto the sheet),
// its test print and the entry points of the print-condition dialog.

#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "editor/befehlsschicht.h"
#include "editor/maskeditqv4.h"
#include "editor/optionen.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/formatting.h"
#include "platform/dienst.h"
#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "platform/gui/control.h"
#include "platform/gui/fonts.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/element.h"
#include "shapes/labelformat.h"
#include "shapes/qxblatt.h"
#include "shapes/shapeshooks.h"

#include <QAction>
#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace quivel::editor {

namespace {

// The highlight of the selected row of the editor's owner-drawn lists.
constexpr platform::TColor kMarkierFarbe = 0x0055BFFF;

// The own-station tokens, in list order; the placeholder resolves them at print time.
constexpr std::array<const char *, 25> kEigeneTokens = {
    "__QSLManager__",    "__EigCALL__",      "__EigName__",      "__EigStrasse__",
    "__EigOrt__",        "__EigLand__",      "__EigDOK__",       "__EigLocator__",
    "__EigWAZ__",        "__EigITU__",       "__EigEMail__",     "__EigInternet__",
    "__EigQSLManager__", "__EigExCall1__",   "__EigExCall2__",   "__EigExCall3__",
    "__EigExCall4__",    "__EigMitglied1__", "__EigMitglied2__", "__EigMitglied3__",
    "__EigMitglied4__",  "__EigMitglied5__", "__EigStation1__",  "__EigStation2__",
    "__EigStation3__"};

// The list's rows keep the field they name, so that a drop never has to guess it back from
// the row's position (a column without a caption leaves a gap in the list).
constexpr int kFeldRolle = Qt::UserRole + 1;
// A row that gives its placeholder a mask of its own (the time of a date with its time of day).
constexpr int kMaskeRolle = Qt::UserRole + 2;

bool istToken(std::string_view text) {
  return std::find(kEigeneTokens.begin(), kEigeneTokens.end(), text) != kEigeneTokens.end();
}

const logbook::TLogbuchDefRec *aktLogbuch() {
  return logbook::AktLabel != nullptr ? &logbook::AktLabel->Logbuch : nullptr;
}

// The list, as a control of the class library that is dragged automatically.
class TPlatzhalterListe : public QListWidget, public platform::TControl {
public:
  explicit TPlatzhalterListe(QWidget *parent) : QListWidget(parent) {
    setDragMode(platform::dmAutomatic);
  }
  QWidget *controlWidget() override { return this; }

protected:
  void mousePressEvent(QMouseEvent *event) override {
    // The row under the pointer is selected first: the drag carries the selected entry.
    QListWidget::mousePressEvent(event);
    controlMousePress(event);
  }
};

class PlatzhalterDelegate : public QStyledItemDelegate {
public:
  PlatzhalterDelegate(TMaskenEditorqv4 *editor, QObject *parent)
      : QStyledItemDelegate(parent), editor_(editor) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    const bool markiert =
        (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) != QStyle::State_None;
    editor_->PlatzhalterListeDrawItem(*painter, index.row(), option.rect, markiert);
  }
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
    return QSize(option.rect.width(), editor_->PlatzhalterListeMeasureItem());
  }

private:
  TMaskenEditorqv4 *editor_;
};

// Lends the sheet's elements the canvas of the running test print, and gives the previous
// printer canvas back on every way out.
class DruckerCanvasLeihe {
public:
  explicit DruckerCanvasLeihe(platform::TCanvas *canvas)
      : vorher_(shapes::shapesHooks().DruckerCanvas) {
    shapes::shapesHooks().DruckerCanvas = [canvas] { return canvas; };
  }
  ~DruckerCanvasLeihe() { shapes::shapesHooks().DruckerCanvas = vorher_; }
  DruckerCanvasLeihe(const DruckerCanvasLeihe &) = delete;
  DruckerCanvasLeihe &operator=(const DruckerCanvasLeihe &) = delete;

private:
  std::function<platform::TCanvas *()> vorher_;
};

// The paper the label is designed for, which the test print's alignment centres or aligns on
// the printer's paper. A sheet label has the paper of its sheet format; a card is its own
// paper (without it a centred card would start in the middle of the page).
void formatPapierBerechnen(shapes::TQxEtik &umriss) {
  if (umriss.Spalten > 0 && umriss.Zeilen > 0) {
    shapes::PapierArtMM(umriss.PapierArt, umriss.WidthMM, umriss.HeightMM,
                        umriss.FormatPapierBreite, umriss.FormatPapierHoehe);
  } else {
    umriss.FormatPapierBreite = umriss.WidthMM;
    umriss.FormatPapierHoehe = umriss.HeightMM;
  }
}

} // namespace

QListWidget *NeuePlatzhalterListe(QWidget *parent) {
  return new TPlatzhalterListe(parent);
}

void InstallPlatzhalterUndTestdruck() {
  editorErweiterungen().TogglePlatzhalterListe = [] {
    if (TMaskenEditorqv4 *e = OffenerEditor())
      e->TogglePlatzhalterListe();
  };
  editorErweiterungen().PrintTestdruck = [] {
    if (TMaskenEditorqv4 *e = OffenerEditor())
      e->PrintTestdruck();
  };
}

// ---- Placeholder list ---------------------------------------------------------------------------

bool IstAusgeschlossenesFeld9(int n) {
  static constexpr std::array<int, 20> kAusgeschlossen = {14, 15, 22, 23, 24, 25, 26, 46, 49, 50,
                                                          51, 52, 53, 54, 55, 56, 57, 58, 66, 67};
  return n <= 71 &&
         std::find(kAusgeschlossen.begin(), kAusgeschlossen.end(), n) != kAusgeschlossen.end();
}

std::vector<PlatzhalterFeld> PlatzhalterFelder(uint8_t kind) {
  std::vector<PlatzhalterFeld> felder;
  const bool kind9 = kind == logbook::laZentrellaLogbuch;
  const int anzahl = kind9 ? 100 : 52;
  for (int n = 1; n <= anzahl; ++n) {
    if (kind9 && IstAusgeschlossenesFeld9(n))
      continue;
    std::string caption = logbook::GetFeldName(2, n, false, true, false, false, false);
    if (caption.empty())
      continue;
    felder.push_back(PlatzhalterFeld{n, caption});
    // A date with its time of day serves the date and the time: the time gets its own entry.
    const logbook::TLogbuchDefRec *lb = aktLogbuch();
    if (!kind9 && lb != nullptr && logbook::SpalteMitUhrzeit(*lb, n))
      felder.push_back(
          PlatzhalterFeld{n, caption + std::string(kUhrzeitZusatz), std::string(kUhrzeitMaske)});
  }
  return felder;
}

void TMaskenEditorqv4::TogglePlatzhalterListe() {
  Werkzeug = wkWaehlen;
  if (PlatzhalterListe->isHidden()) {
    if (PlatzhalterListe->count() == 0) {
      const logbook::TLogbuchDefRec *lb = aktLogbuch();
      for (const PlatzhalterFeld &f : PlatzhalterFelder(lb != nullptr ? lb->Art : 0)) {
        auto *row = new QListWidgetItem(platform::toQString(f.Caption), PlatzhalterListe);
        row->setData(kFeldRolle, f.Feld);
        if (!f.Maske.empty())
          row->setData(kMaskeRolle, platform::toQString(f.Maske));
      }
      if (PlatzhalterListe->count() == 0) {
        // A logbook without captions: the user assigns the label's logbook anew.
        if (logbook::AktLabel != nullptr)
          logbook::AktLabel->Logbuch =
              platform::Dienst(editorHooks().ShowLabelAssi3, "EditorHooks.ShowLabelAssi3", this, 0,
                               logbook::AktLabel->Logbuch);
        PlatzhalterListe->hide();
        return;
      }
      const bool datensatzModus =
          lb != nullptr &&
          platform::Dienst(editorHooks().DatensatzModus, "EditorHooks.DatensatzModus", *lb);
      if (!datensatzModus)
        for (const char *token : kEigeneTokens)
          PlatzhalterListe->addItem(QString::fromLatin1(token));
    }
  }
  PlatzhalterListe->setVisible(PlatzhalterListe->isHidden());
}

void TMaskenEditorqv4::DropPlatzhalter(int32_t X, int32_t Y) {
  QListWidgetItem *row = PlatzhalterListe->currentItem();
  if (row == nullptr || !row->isSelected() || Blatt == nullptr)
    return;
  auto *p = new shapekinds::TQxPlatzhalter(Blatt, X, Y);
  p->Loading = false;
  p->SetSelected(true);
  p->ShowGrips(false);
  // A field row names its field; a token row keeps its place in the list as its number.
  const QVariant feld = row->data(kFeldRolle);
  const int n = feld.isValid() ? feld.toInt() : PlatzhalterListe->row(row) + 1;
  platform::setTag(p, n + 1000);
  p->FeldIndex = n;
  const std::string text = platform::fromQString(row->text());
  p->SetText(text);
  const QVariant maske = row->data(kMaskeRolle);
  if (istToken(text)) {
    p->Format = text;
  } else if (maske.isValid()) {
    p->Format = platform::fromQString(maske.toString());
  } else {
    const logbook::TLogbuchDefRec *lb = aktLogbuch();
    p->Format = lb != nullptr ? logbook::GetDefaultFeldFormat(2, n, *lb) : std::string();
  }
  p->FitBoxToText();
  p->setProperty("ShowHint", true);
  p->ShowEigenschaften();
}

void TMaskenEditorqv4::PlatzhalterListeDrawItem(QPainter &painter, int index, const QRect &rect,
                                                bool markiert) {
  QListWidgetItem *row = PlatzhalterListe->item(index);
  painter.save();
  painter.fillRect(rect, platform::toQColor(markiert ? kMarkierFarbe : platform::clWhite));
  if (row != nullptr) {
    QString text = row->text();
    text.remove(QLatin1Char('.'));
    painter.setFont(PlatzhalterListe->font());
    painter.setPen(platform::toQColor(platform::clNavy));
    const QFontMetrics fm(PlatzhalterListe->font());
    painter.drawText(rect.left() + 10, rect.top() + fm.ascent(), text);
  }
  painter.restore();
}

int TMaskenEditorqv4::PlatzhalterListeMeasureItem() const {
  const QFontMetrics fm(PlatzhalterListe->font());
  // The height of a text is its character cell's, whatever the letters.
  return static_cast<int>(std::nearbyint(1.3 * fm.height()));
}

void TMaskenEditorqv4::PlatzhalterListeEndDrag(QObject *Target, int X, int Y) {
  auto *target = qobject_cast<QWidget *>(Target);
  if (target == nullptr)
    return;
  if (target != Blatt) {
    X += target->x();
    Y += target->y();
  }
  DropPlatzhalter(X, Y);
  SaveUndoStep();
}

// ---- Test print -------------------------------------------------------------------------------

void TMaskenEditorqv4::PrintTestdruck() {
  if (Blatt == nullptr || LabelBlatt == nullptr)
    return;
  // The outline reads the printer's page metrics when its print margin goes on.
  const bool randEingeschaltet = !LabelBlatt->Druckrand;
  if (randEingeschaltet)
    LabelBlatt->SetDruckrand(true);
  formatPapierBerechnen(*LabelBlatt);

  std::unique_ptr<platform::PrintTarget> ziel;
  if (editorHooks().TestdruckZiel)
    ziel = editorHooks().TestdruckZiel();
  if (ziel == nullptr)
    ziel = platform::Printer().CreateTarget();

  platform::PrintJobOptions optionen = platform::Printer().JobOptions();
  optionen.copies = 1;
  optionen.title = platform::toQString("Testdruck" + (logbook::AktLabel != nullptr
                                                          ? ' ' + logbook::AktLabel->Name.str()
                                                          : std::string()));
  if (ziel == nullptr || !ziel->BeginDoc(optionen)) {
    controls::ShowFehler("Der Testdruck konnte nicht gestartet werden: der Drucker \"" +
                         platform::fromQString(platform::Printer().JobPrinterName()) +
                         "\" nimmt keinen Auftrag an.");
  } else {
    {
      DruckerCanvasLeihe leihe(&ziel->Canvas());
      for (QWidget *c : platform::Controls(Blatt))
        if (shapes::TQxElement *e = shapes::AsElement(c))
          e->Print();
    }
    if (!ziel->EndDoc())
      controls::ShowFehler("Der Testdruck konnte nicht abgeschlossen werden: der Drucker \"" +
                           platform::fromQString(platform::Printer().JobPrinterName()) +
                           "\" hat den Auftrag nicht angenommen.");
  }
  if (randEingeschaltet)
    LabelBlatt->SetDruckrand(false);
}

// ---- Print conditions -----------------------------------------------------------------------

void TMaskenEditorqv4::OptionenClick(int seite) {
  if (mmOptionen == nullptr || !mmOptionen->isEnabled())
    return;
  shapes::TQxElement *element = FindSelectedElement(Blatt);
  {
    auto dialog = std::make_unique<TOptionen>(this, element);
    if (seite >= 0)
      dialog->ZeigeSeite(seite);
    dialog->ShowModal();
  }
  SaveUndoStep();
}

// ---- Wiring -------------------------------------------------------------------------------------

void TMaskenEditorqv4::connectPlatzhalterUndOptionen() {
  // Dragging is the list's own (the class library's automatic drag), not Qt's.
  PlatzhalterListe->setDragEnabled(false);
  PlatzhalterListe->setItemDelegate(new PlatzhalterDelegate(this, PlatzhalterListe));
  if (auto *liste = dynamic_cast<platform::TControl *>(PlatzhalterListe))
    liste->OnEndDrag = [this](QObject *, QObject *target, int x, int y) {
      PlatzhalterListeEndDrag(target, x, y);
    };

  const auto knopf = [this](controls::TqxBitBtn *b, int seite) {
    b->OnClick = [this, seite] { OptionenClick(seite); };
  };
  knopf(btnoptionennur, 0);
  knopf(btnoptionennicht, 1);
  knopf(btnoptionenoptional, 2);
}

} // namespace quivel::editor
