/*
 * Runs the label template chooser: a tree of groups and templates with a preview, a note and
 * buttons to enlarge, fill with samples, delete or take over. ShowVorlagen opens the data files,
 * builds TGetVorlage and runs it modally; selecting a leaf leads through LabelsChange to
 * ShowVorlagePreview. The handlers share one record buffer, that of QVLABELV, so a template has to
 * be searched before its fields are read or its preview is loaded. Taking over remaps the
 * placeholders, asks through TFrageVorlage whether to scale, and writes the preview's content as
 * the temporary template.
 */
#include "editor/getvorlage.h"

#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "editor/remapplatzhalter.h"
#include "editor/vorlagen.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "logbook/records.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "shapes/labelhooks.h"
#include "text/texthelpers.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <exception>

namespace quivel::editor {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

constexpr int kClientWidth = 561;
constexpr int kClientHeight = 414;
// The preview's backdrop at its normal size.
constexpr QRect kUntergrund(40, 144, 265, 161);

// A view into the file's single record buffer, not a copy: the next search or step changes what it
// shows. Callers that need the group or name after another search copy the strings first.
lb::TLabelRec *vorlageRec() {
  return lb::Dateien.QVLABELV.rec<lb::TLabelRec>();
}

// Success leaves the found record in the buffer for vorlageRec. The result is read from the global
// IfdErrorClass, so no other record store call may come between the search and the comparison. A
// closed file counts as not found.
bool sucheVorlage(const std::string &g, const std::string &n, int32_t folge) {
  lb::DateiEintrag &e = lb::Dateien.QVLABELV;
  if (!e.isOpen())
    return false;
  e.F->SearchRecord(1, lb::MakeLabelKey(g, n, folge));
  return rs::IfdErrorClass == 0;
}

// Called when a search fails or nothing was chosen, so that no earlier template is left in the
// buffer to be taken for the current one. Does nothing while the file is closed.
void leereVorlagenpuffer() {
  if (lb::Dateien.QVLABELV.isOpen())
    lb::Dateien.QVLABELV.F->ClearRecord();
}

// Ends one use of each file that OpenAllDateien opened. The editor's undo snapshots stay: the
// chooser runs while the editor is open, and its undo steps must survive an insertion.
void endeDateiNutzung() {
  lb::CloseKEVA1001();
  lb::CloseKEVA1EE1();
  lb::CloseKEVA1002();
  lb::CloseKEVA1EE2();
  lb::CloseKEVA1004();
  lb::CloseQVINPUT();
  lb::CloseQVINPUTS();
  lb::CloseQVLABELV();
}

// The literals hold Windows-1252 bytes. Where a hex escape is followed by a letter from a to f,
// the literal is split, because the compiler would read that letter as another hex digit: "\xDF"
// and "end" must stay two pieces.
QString text(const char *cp1252) {
  return platform::toQString(cp1252);
}

QPushButton *pushButton(QWidget *parent, const char *name, const char *caption, QRect r) {
  auto *b = new QPushButton(text(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(r);
  return b;
}

// A null node gives an empty string, so callers may pass the parent of a node without checking it.
std::string nodeText(const QTreeWidgetItem *node) {
  return node != nullptr ? platform::fromQString(node->text(0)) : std::string();
}

} // namespace

// The name fills the first 21 columns, the width the next 15, then a blank and the height, which
// starts at offset 37. LabelsChange and SelectVorlage cut the name back out of the first 20
// characters, so the first column must not get narrower.
std::string VorlagenKnotenText(const std::string &name, double breite, double hoehe) {
  return text::PadStr(name, 21) + text::PadStr(rs::FormatReal("#####.#", breite), 15) + " " +
         text::PadStr(rs::FormatReal("#####.#", hoehe), 15);
}

// ---- TGetVorlage
// ----------------------------------------------------------------------------------

TGetVorlage::TGetVorlage(QWidget *owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("GetVorlage"));
  setWindowTitle(text("Auswahl Vorlage"));
  setClientSize(kClientWidth, kClientHeight);
  setWindowFlags((windowFlags() & ~Qt::WindowMinMaxButtonsHint) | Qt::WindowContextHelpButtonHint);
  platform::setHelpContext(this, HilfeVorlagenauswahl);
  // Sized in pixels, like the fixed coordinates of the controls, so that the captions keep their
  // proportion to the places laid out for them.
  QFont face(QStringLiteral("Arial"));
  face.setPixelSize(11);
  setFont(face);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(4, 4, kClientWidth - 8, 372);
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, text("Vorlagen"));
  QWidget *page = TabSheet1;

  Label3 = controls::MakeLabel(page, text("W\xE4hlen Sie aus der nebenstehenden Liste"), {8, 6},
                               {.name = "Label3"});
  Label4 = controls::MakeLabel(page, text("die gew\xFCnschte Vorlage aus, indem Sie auf"), {8, 20},
                               {.name = "Label4"});
  Label5 = controls::MakeLabel(page, text("die Vorlage doppelklicken oder sie einfach"), {8, 34},
                               {.name = "Label5"});
  Label6 = controls::MakeLabel(page,
                               text("anklicken und anschlie\xDF"
                                    "end die \xDC"
                                    "bernahme-"),
                               {8, 48}, {.name = "Label6"});
  Label7 = controls::MakeLabel(page,
                               text("Schaltfl\xE4"
                                    "che bet\xE4tigen."),
                               {8, 62}, {.name = "Label7"});
  Label9 = controls::MakeLabel(page, text("Mit <Abbrechen> gelangen Sie sofort zur"), {8, 82},
                               {.name = "Label9"});
  Label10 = controls::MakeLabel(page, text("Bearbeitung ohne Nutzung einer Vorlage."), {8, 96},
                                {.name = "Label10"});
  Label11 = controls::MakeLabel(page,
                                text("Anschlie\xDF"
                                     "end"),
                                {8, 110}, {.name = "Label11"});
  Label12 = controls::MakeLabel(page, text("kann das Label bearbeitet werden."), {8, 124},
                                {.name = "Label12"});

  Labels = new QTreeWidget(page);
  Labels->setObjectName(QStringLiteral("Labels"));
  Labels->setGeometry(316, 8, 225, 200);
  Labels->setHeaderHidden(true);
  Labels->setColumnCount(1);
  Labels->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double-click takes over the template, so it must not fold or unfold a node as well.
  Labels->setExpandsOnDoubleClick(false);
  // The selection stays visible while the tree has no focus.
  Labels->setStyleSheet(
      QStringLiteral("QTreeView::item:selected:!active { background: palette(highlight); "
                     "color: palette(highlighted-text); }"));
  // Name, width and height are fixed columns of the node text: a face of one width keeps them
  // under each other.
  QFont spalten(platform::substituteFace(QStringLiteral("Courier New")));
  spalten.setPixelSize(11);
  Labels->setFont(spalten);
  // Uncut text and a column as wide as its longest entry let the tree scroll sideways; otherwise
  // the width and height at the end of a node text would be lost in the 225 pixels.
  Labels->setTextElideMode(Qt::ElideNone);
  Labels->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Labels->header()->setStretchLastSection(false);
  platform::setHelpContext(Labels, 100060001);

  controls::MakeLabel(page, text("Gruppe:"), {316, 214}, {.name = "Label1"});
  controls::MakeLabel(page, text("Name:"), {316, 230}, {.name = "Label2"});
  lGruppe = controls::MakeLabel(page, text(""), {362, 214}, {.name = "lGruppe", .bold = true});
  lName = controls::MakeLabel(page, text(""), {362, 230}, {.name = "lName", .bold = true});
  for (platform::TLabel *l : {lGruppe, lName}) {
    l->setAutoSize(false);
    l->resize(180, 14);
  }
  controls::MakeLabel(page, text("Notiz"), {316, 248}, {.name = "Label8"});
  Memo = new QPlainTextEdit(page);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setGeometry(316, 264, 225, 72);
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  // The backdrop is the part btnVClick resizes. The sheet LabelBlatt lies on it, and both are
  // handed to BuildLabelVorschau whenever a preview is built.
  LabelUntergrund = new platform::TPanel(page);
  LabelUntergrund->setObjectName(QStringLiteral("LabelUntergrund"));
  LabelUntergrund->setGeometry(kUntergrund);
  LabelUntergrund->setParentColor(true);
  LabelBlatt = new controls::TGetLabelPanel(LabelUntergrund);
  LabelBlatt->setObjectName(QStringLiteral("LabelBlatt"));
  LabelBlatt->setColor(platform::clWhite);
  LabelBlatt->setToolTip(text("Vorschau des Labels"));
  platform::setHelpContext(LabelBlatt, 100060002);
  LabelBlatt->setGeometry(0, 0, kUntergrund.width(), kUntergrund.height());

  btnV = pushButton(page, "btnV",
                    "Vergr\xF6\xDF"
                    "ern",
                    QRect(40, 312, 85, 25));
  btnBsp = pushButton(page, "btnBsp", "Beispiel", QRect(130, 312, 85, 25));
  btnLoeschen = pushButton(page, "btnLoeschen", "L\xF6schen", QRect(220, 312, 85, 25));

  // The button row starts at 414 - 32 = 382, just below the page control, which ends at 4 + 372 =
  // 376.
  const int y = kClientHeight - 32;
  btnhilfejq4 =
      controls::MakeButton(this, text("&Hilfe"), QRect(8, y, 95, 25), {.name = "btnhilfejq4"});
  btnhilfejq4->setGlyph(controls::BitBtnKindGlyph(controls::bkHelp));
  btnhilfejq4->setNumGlyphs(2);
  btnendejq4 = controls::MakeButton(this,
                                    text("&\xDC"
                                         "bernehmen"),
                                    QRect(kClientWidth - 241, y, 120, 25),
                                    {.name = "btnendejq4", .kind = controls::bkOK});
  btnendejq4->setDefault(true);
  btnabbruchjq4 =
      controls::MakeButton(this, text("&Abbrechen"), QRect(kClientWidth - 113, y, 105, 25),
                           {.name = "btnabbruchjq4", .kind = controls::bkCancel});
  btnabbruchjq4->setCancel(true);
  // These lie on the same rectangles as the three buttons above and run the same handlers, so only
  // one of the two sets may be visible; FormCreate hides this one.
  btnhilfejq3 = pushButton(this, "btnhilfejq3", "Hilfe", QRect(8, y, 95, 25));
  btnendejq3 = pushButton(this, "btnendejq3",
                          "\xDC"
                          "bernehmen",
                          QRect(kClientWidth - 241, y, 120, 25));
  btnabbruchjq3 =
      pushButton(this, "btnabbruchjq3", "Abbrechen", QRect(kClientWidth - 113, y, 105, 25));

  setFuenfKnoepfe(false);

  // Connected before FormCreate runs, because the selection made there already has to reach
  // LabelsChange to load the first preview.
  connect(Labels, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *current, QTreeWidgetItem *) { LabelsChange(current); });
  connect(Labels, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem *, int) { LabelsDblClick(); });
  connect(btnV, &QPushButton::clicked, this, [this] { btnVClick(); });
  connect(btnBsp, &QPushButton::clicked, this, [this] { btnBspClick(); });
  connect(btnLoeschen, &QPushButton::clicked, this, [this] { btnLoeschenClick(); });
  btnendejq4->OnClick = [this] { btnendejq3Click(); };
  btnabbruchjq4->OnClick = [this] { btnabbruchjq3Click(); };
  btnhilfejq4->OnClick = [this] { btnhilfejq3Click(); };
  connect(btnendejq3, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  connect(btnabbruchjq3, &QPushButton::clicked, this, [this] { btnabbruchjq3Click(); });
  connect(btnhilfejq3, &QPushButton::clicked, this, [this] { btnhilfejq3Click(); });

  // The mode is set first because FormCreate reads Listenmodus, and FormCreate comes last because
  // filling the tree and selecting a template touch nearly all the controls built above.
  SetListenmodus(false);
  FormCreate();
}

TGetVorlage::~TGetVorlage() {
  // The elements of the preview go before the files they came from.
  FreeElements(LabelBlatt);
  // Ends only the use this window opened itself in FormCreate. ShowVorlagen holds a use of its own
  // and ends it separately.
  if (dateienOffen_)
    endeDateiNutzung();
}

// List mode is for looking through and deleting templates: Löschen appears, while the take-over
// button and the instructions for choosing go. May be called again after construction, as
// ShowVorlagen does.
void TGetVorlage::SetListenmodus(bool on) {
  Listenmodus = on;
  btnLoeschen->setVisible(on);
  btnendejq3->hide();
  btnendejq4->setVisible(!on);
  for (platform::TLabel *l :
       {Label3, Label4, Label5, Label6, Label7, Label9, Label10, Label11, Label12})
    l->setVisible(!on);
  setWindowTitle(text(on ? "Vorlagenliste" : "Auswahl Vorlage"));
}

// Switches the buttons that need a selected template. It changes only whether they are enabled;
// which of them are visible is up to SetListenmodus and FormCreate.
void TGetVorlage::setFuenfKnoepfe(bool on) {
  btnendejq3->setEnabled(on);
  btnendejq4->setEnabled(on);
  btnLoeschen->setEnabled(on);
  btnV->setEnabled(on);
  btnBsp->setEnabled(on);
}

// Only hides the sheet; its elements stay until FreeElements is called. LabelsChange shows it
// again with the next template found.
void TGetVorlage::vorschauLeeren() {
  LabelBlatt->hide();
  Memo->clear();
}

void TGetVorlage::FormCreate() {
  // Placed over the main window, in the window colour.
  controls::PlaceOverMainWindow(this);
  setColor(controls::FensterFarbe);
  // The tree reacts to selections; no template is named yet.
  Geladen = true;
  lGruppe->setCaption(QString());
  lName->setCaption(QString());
  // The template the buffer holds, to select it again once the tree is filled.
  std::string schluessel;
  if (lb::Dateien.QVLABELV.isOpen())
    schluessel =
        text::PadStr(vorlageRec()->Gruppe.str(), 10) + text::PadStr(vorlageRec()->Name.str(), 20);
  // The data files; without them the window closes.
  if (!lb::OpenAllDateien(false)) {
    // A constructor cannot cancel the window, so the wish is only noted here; ShowVorlagen asks
    // for it before it runs the window. dateienOffen_ is not set on this path, so the destructor
    // ends no use.
    schliessen_ = true;
    return;
  }
  dateienOffen_ = true;
  FillVorlagenBaum();
  // No templates: the buttons that need one go and the preview stays empty.
  if (lb::Dateien.QVLABELV.F->RecordCount() <= 0) {
    setFuenfKnoepfe(false);
    vorschauLeeren();
  } else {
    SelectVorlage(rs::TrimBlanks(schluessel.substr(0, 10)), rs::TrimBlanks(schluessel.substr(10)));
  }
  // Only the newer look's buttons; list mode has no end button.
  btnendejq3->hide();
  btnabbruchjq3->hide();
  btnhilfejq3->hide();
  btnendejq4->setVisible(!Listenmodus);
  btnhilfejq4->show();
  btnabbruchjq4->show();
}

// Rebuilds the tree from index 1, whose key starts with the group, so the templates of a group
// come one after the other. Comparing with the last group node is therefore enough to decide
// whether a new one is needed.
void TGetVorlage::FillVorlagenBaum() {
  lb::DateiEintrag &e = lb::Dateien.QVLABELV;
  // The tree ignores selections while it fills.
  Geladen = false;
  Labels->clear();
  if (!e.isOpen()) {
    Geladen = true;
    return;
  }
  // Copied before the walk, which overwrites the buffer with every record it reads; the copies
  // serve to find the old template again afterwards.
  const std::string g = vorlageRec()->Gruppe.str();
  const std::string n = vorlageRec()->Name.str();
  // One node per group, a leaf per template (the first chunk of each).
  QTreeWidgetItem *gruppe = nullptr;
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1)) {
    const lb::TLabelRec &r = *vorlageRec();
    if (r.Gruppe.str().empty())
      break;
    // A template stored in the chunks 0, 1 and 2 gets one leaf, from chunk 0; the others would
    // only repeat its name.
    if (r.Folge != 0)
      continue;
    if (gruppe == nullptr || nodeText(gruppe) != r.Gruppe.str()) {
      gruppe = new QTreeWidgetItem(Labels, QStringList(platform::toQString(r.Gruppe.str())));
      gruppe->setExpanded(true);
    }
    // The pointer need not be kept: the group node owns its leaves and the tree its group nodes,
    // and Labels->clear() deletes them all.
    new QTreeWidgetItem(gruppe, QStringList(platform::toQString(VorlagenKnotenText(
                                    r.Name.str(), double{r.PapierBreite}, double{r.PapierHoehe}))));
  }
  // The template that was current before is found again, else the buffer is cleared.
  if (!sucheVorlage(g, n, 0))
    e.F->ClearRecord();
  Geladen = true;
}

// Selects the leaf and leaves its record in the buffer. An empty group or name changes nothing; a
// template that is not in the file clears the buffer. The name must come without trailing blanks,
// because it is compared with the trimmed column text.
void TGetVorlage::SelectVorlage(const std::string &gruppe, const std::string &name) {
  if (gruppe.empty() || name.empty())
    return;
  if (!sucheVorlage(gruppe, name, 0)) {
    leereVorlagenpuffer();
    return;
  }
  for (QTreeWidgetItemIterator it(Labels); *it != nullptr; ++it) {
    QTreeWidgetItem *node = *it;
    if (node->parent() == nullptr)
      continue;
    const std::string t = nodeText(node);
    if (rs::TrimBlanks(t.substr(0, std::min<std::size_t>(t.size(), 20))) == name &&
        nodeText(node->parent()) == gruppe) {
      // Runs LabelsChange, and with it the preview, before returning, but only if this leaf was
      // not already current. Since that handler searches and may clear the buffer, the template is
      // searched once more after the loop.
      Labels->setCurrentItem(node);
      break;
    }
  }
  if (!sucheVorlage(gruppe, name, 0))
    leereVorlagenpuffer();
}

// Takes the key from the node texts, reads the record and brings note, captions, buttons and
// preview into line with it. Nothing happens while FillVorlagenBaum has Geladen switched off.
void TGetVorlage::LabelsChange(QTreeWidgetItem *node) {
  if (!Geladen || node == nullptr)
    return;
  if (node->parent() != nullptr) {
    const std::string t = nodeText(node);
    // Keeps the column's padding: a name of 7 characters is followed by 13 blanks here.
    // SelectVorlage trims before it compares.
    AktName = t.substr(0, std::min<std::size_t>(t.size(), 20));
    const std::string g = nodeText(node->parent());
    AktGruppe = g.substr(0, std::min<std::size_t>(g.size(), 10));
    // The record may have gone since the tree was filled. Emptying both names then also empties
    // the captions below and skips the preview.
    if (!sucheVorlage(AktGruppe, AktName, 0)) {
      leereVorlagenpuffer();
      AktGruppe.clear();
      AktName.clear();
      setFuenfKnoepfe(false);
      vorschauLeeren();
    } else {
      setFuenfKnoepfe(true);
      LabelBlatt->show();
      const lb::TLabelRec &r = *vorlageRec();
      // Kept in members because ShowVorlagePreview and btnBspClick size the sheet from them, the
      // latter even before it searches the record again.
      VorlageHoehe = r.PapierHoehe;
      VorlageBreite = r.PapierBreite;
      Memo->clear();
      // A number of zero or less means that the template has no note; the memo then stays empty.
      const int32_t textNr = r.TextNr;
      if (textNr > 0 && lb::OpenQVLABENV()) {
        lb::DateiEintrag &notiz = lb::Dateien.QVLABENV;
        notiz.F->SearchRecord(1, rs::LongToKey(textNr));
        if (rs::IfdErrorClass == 0) {
          int32_t laenge = 0;
          // Copied bytewise because the buffer is raw bytes and the field need not be aligned for
          // a direct read.
          std::memcpy(&laenge, notiz.Buf + offsetof(lb::TLabelNotizRec, Laenge), sizeof laenge);
          // The stored length is limited to what the buffer really holds after the fixed part. If
          // the record claims 500 characters but only 120 bytes follow, 120 are taken; a negative
          // length becomes 0, and MaxLabelNotizText is the upper limit.
          const int32_t gehalten = static_cast<int32_t>(notiz.F->BufferLength()) -
                                   static_cast<int32_t>(lb::LabelNotizFixedSize);
          laenge = std::clamp(std::min(laenge, gehalten), 0,
                              static_cast<int32_t>(lb::MaxLabelNotizText));
          std::string s(reinterpret_cast<const char *>(notiz.Buf) + lb::LabelNotizFixedSize,
                        static_cast<std::size_t>(laenge));
          QString q = platform::toQString(s);
          q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
          Memo->setPlainText(q);
        }
        // Stands outside the check of the search result, so the note file is closed again even
        // when no note was found.
        lb::CloseQVLABENV();
      }
    }
    lGruppe->setCaption(platform::toQString(AktGruppe));
    lName->setCaption(platform::toQString(AktName));
    if (!AktName.empty())
      ShowVorlagePreview();
  } else {
    // A group has no template of its own, so the name is emptied and the buttons that need a
    // template are switched off.
    const std::string g = nodeText(node);
    AktGruppe = g.substr(0, std::min<std::size_t>(g.size(), 10));
    AktName.clear();
    lGruppe->setCaption(platform::toQString(AktGruppe));
    lName->setCaption(QString());
    setFuenfKnoepfe(false);
    vorschauLeeren();
  }
}

// Frees the old elements, has the sheet built for the current paper size and backdrop, then loads
// the template without samples. The load call is given no key, so the caller must have found the
// record just before.
void TGetVorlage::ShowVorlagePreview() {
  FreeElements(LabelBlatt);
  platform::Dienst(shapes::labelHooks().BuildLabelVorschau, "LabelHooks.BuildLabelVorschau",
                   std::string(), std::string(), 0, LabelBlatt, LabelUntergrund, VorlageHoehe / 10,
                   VorlageBreite / 10, 0, 0);
  LoadVorlageMitBeispielen(LabelBlatt, false);
  LabelBlatt->update();
}

void TGetVorlage::LabelsDblClick() {
  if (!Listenmodus)
    btnendejq3Click();
}

// Enlarged, the backdrop is 553 - 5 = 548 wide and 312 - 5 = 307 high, which leaves the button row
// free to switch back. It is raised to cover the tree and labels. The memo reaches down to 264 +
// 72 = 336 and would stick out below, so it is hidden.
void TGetVorlage::btnVClick() {
  if (!Vergroessert) {
    LabelUntergrund->setGeometry(0, 0, PageControl1->width() - 5, btnV->y() - 5);
    LabelUntergrund->raise();
    btnV->setText(text("Verkleinern"));
    Vergroessert = true;
    Memo->hide();
  } else {
    LabelUntergrund->setGeometry(kUntergrund);
    btnV->setText(text("Vergr\xF6\xDF"
                       "ern"));
    Vergroessert = false;
    Memo->show();
  }
  // The sheet is fitted to the backdrop only when it is built, so the preview is made anew at the
  // new size. This shows the template without samples, even if they were on display before.
  if (sucheVorlage(AktGruppe, AktName, 0))
    ShowVorlagePreview();
}

// Builds the preview as ShowVorlagePreview does, but with sample data filled in. The search comes
// after the sheet is emptied, so a template that has gone leaves a blank sheet.
void TGetVorlage::btnBspClick() {
  FreeElements(LabelBlatt);
  platform::Dienst(shapes::labelHooks().BuildLabelVorschau, "LabelHooks.BuildLabelVorschau",
                   std::string(), std::string(), 0, LabelBlatt, LabelUntergrund, VorlageHoehe / 10,
                   VorlageBreite / 10, 0, 0);
  if (sucheVorlage(AktGruppe, AktName, 0))
    LoadVorlageMitBeispielen(LabelBlatt, true);
  LabelBlatt->update();
}

// Takes over the selected template; the double-click in the tree ends here too. What gets written
// is the content of LabelBlatt, so the preview doubles as the working copy.
void TGetVorlage::btnendejq3Click() {
  // Only listed: nothing is chosen.
  if (Listenmodus) {
    done(platform::mrCancel);
    return;
  }
  // The chosen template must still be there.
  setModalResult(platform::mrOk);
  // If the template has gone, the OK just set is taken back and the buffer emptied, so no stale
  // record counts as chosen.
  if (!sucheVorlage(AktGruppe, AktName, 0)) {
    setModalResult(platform::mrNone);
    leereVorlagenpuffer();
    return;
  }
  // It becomes the selection and the preview.
  const std::string g = vorlageRec()->Gruppe.str();
  // Both strings are copied because SelectVorlage and the search after it refill the buffer they
  // come from.
  const std::string n = vorlageRec()->Name.str();
  SelectVorlage(g, n);
  // The sample preview must not go into the label: the template is read again as it is.
  if (sucheVorlage(g, n, 0))
    ShowVorlagePreview();
  // Placeholders take the label's fields, the template is fitted to the paper when the user agrees,
  // and the result is the new temporary template.
  RemapPlatzhalter(LabelBlatt, this);
  if (FrageVorlage())
    ScaleVorlage(LabelBlatt);
  // A failed write counts as Abbrechen, so ShowVorlagen reports no choice and empties the buffer.
  done(WriteTempVorlage(LabelBlatt) ? platform::mrOk : platform::mrCancel);
}

void TGetVorlage::btnabbruchjq3Click() {
  done(platform::mrCancel);
}

void TGetVorlage::btnhilfejq3Click() {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", HilfeVorlagenauswahl);
}

void TGetVorlage::btnLoeschenClick() {
  if (!sucheVorlage(AktGruppe, AktName, 0))
    return;
  std::string g, n;
  // DeleteVorlage hands back in g and n the template to select next. The tree is filled again
  // whatever it returns, so it always matches the file.
  const bool weiter = DeleteVorlage(AktGruppe, AktName, g, n);
  FillVorlagenBaum();
  if (weiter && !g.empty()) {
    SelectVorlage(g, n);
  } else {
    // Nothing follows: the deleted template's preview must not stay as if it were there.
    AktGruppe.clear();
    AktName.clear();
    lGruppe->setCaption(QString());
    lName->setCaption(QString());
    setFuenfKnoepfe(false);
    // Needed besides vorschauLeeren, which would only hide the deleted template's elements.
    FreeElements(LabelBlatt);
    vorschauLeeren();
  }
}

// ---- TFrageVorlage
// --------------------------------------------------------------------------------

TFrageVorlage::TFrageVorlage(QWidget *owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("FrageVorlage"));
  setWindowTitle(text("Gr\xF6\xDF"
                      "e anpassen?"));
  setClientSize(350, 177);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  QFont face(QStringLiteral("Arial"));
  face.setPixelSize(11);
  setFont(face);
  controls::MakeLabel(this,
                      text("Soll die Gr\xF6\xDF"
                           "e der Vorlage angepa\xDFt werden?"),
                      {12, 10}, {.name = "Label1", .bold = true});
  controls::MakeLabel(this,
                      text("Die Gr\xF6\xDF"
                           "e der Karte oder Etikette weicht m\xF6glicherweise"),
                      {12, 36}, {.name = "Label2"});
  controls::MakeLabel(this,
                      text("von der Gr\xF6\xDF"
                           "e der Vorlage ab. Das Programm kann die"),
                      {12, 50}, {.name = "Label3"});
  controls::MakeLabel(this, text("Vorlage entsprechend anpassen."), {12, 64}, {.name = "Label4"});
  controls::MakeLabel(this, text("Falls dabei die Schriften nicht korrekt angepa\xDFt werden,"),
                      {12, 86}, {.name = "Label5"});
  controls::MakeLabel(this,
                      text("w\xE4hlen Sie hier <Nein> und \xE4ndern anschlie\xDF"
                           "end manuell."),
                      {12, 100}, {.name = "Label6"});
  btnJa = controls::MakeButton(this, text("&Ja, anpassen"), QRect(12, 138, 150, 27),
                               {.name = "btnJa", .kind = controls::bkOK});
  btnJa->setDefault(true);
  // The two newer buttons close the dialog through their modal result alone and need no click
  // handler; the older pair reaches the same results through done.
  btnJa->setModalResult(platform::mrOk);
  btnNein = controls::MakeButton(this, text("&Nein, nicht anpassen"), QRect(172, 138, 166, 27),
                                 {.name = "btnNein", .kind = controls::bkCancel});
  btnNein->setCancel(true);
  btnNein->setModalResult(platform::mrCancel);
  btnJajq3 = pushButton(this, "btnJajq3", "Ja, anpassen", QRect(12, 138, 150, 27));
  btnNeinjq3 = pushButton(this, "btnNeinjq3", "Nein, nicht anpassen", QRect(172, 138, 166, 27));
  connect(btnJajq3, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
  connect(btnNeinjq3, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
  FormCreate();
}

// Both pairs of buttons share their rectangles, so one pair has to be hidden.
void TFrageVorlage::FormCreate() {
  btnJajq3->hide();
  btnNeinjq3->hide();
  btnJa->show();
  btnNein->show();
}

// Returns true only for the Ja button; any other way of closing leaves the template at its size.
// The dialog has no owner and is centred on its screen: with 1920 x 1080 available, the centre
// 959, 539 less 174, 88 puts its corner at 785, 451. Without a screen it goes to 0, 0.
bool FrageVorlage() {
  TFrageVorlage frage(nullptr);
  frage.move(frage.screen() != nullptr
                 ? frage.screen()->availableGeometry().center() - frage.rect().center()
                 : QPoint());
  return frage.ShowModal() == platform::mrOk;
}

// ---- ShowVorlagen
// ---------------------------------------------------------------------------------

bool ShowVorlagen(QWidget *owner, bool listenmodus) {
  bool ergebnis = false;
  // Opened here in addition to the window's own use, so that the file is already open when
  // FormCreate looks in the buffer for the template to select again.
  const bool offen = lb::OpenAllDateien(false);
  try {
    // The window lives only inside the try block, so its destructor has freed the preview and
    // ended its own file use before the use opened above is ended. An exception counts as no
    // choice.
    TGetVorlage fenster(owner);
    fenster.SetListenmodus(listenmodus);
    if (!fenster.SchliessenAngefordert())
      ergebnis = fenster.ShowModal() == platform::mrOk;
  } catch (const std::exception &) {
    ergebnis = false;
  }
  if (offen)
    endeDateiNutzung();
  // List mode never reports a choice, whatever result the window closed with.
  if (listenmodus)
    ergebnis = false;
  // Without a choice the buffer is emptied, so that a template merely looked at is not taken for
  // the chosen one.
  if (!ergebnis)
    leereVorlagenpuffer();
  return ergebnis;
}

} // namespace quivel::editor
