#include "shell/einstellung.h"

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/records.h"
#include "logbook/setupvalues.h"
#include "output/printsettings.h"
#include "platform/gui/keys.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "shapes/printoffset.h"
#include "shell/hilfe.h"
#include "shell/setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

platform::TLabel *label(QWidget *parent, const QString &caption, int x, int y, bool bold = false,
                        int width = 0) {
  auto *l = new platform::TLabel(parent);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  l->setCaption(caption);
  if (width > 0) {
    l->setAutoSize(false);
    l->setWordWrap(true);
    const QRect r =
        l->fontMetrics().boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, caption);
    l->setGeometry(x, y, width, r.height() + 2);
  } else {
    l->move(x, y);
  }
  return l;
}

controls::TqxBitBtn *button(QWidget *parent, const QString &caption, QRect bounds) {
  auto *b = new controls::TqxBitBtn(parent);
  b->setCaption(caption);
  b->setGeometry(bounds);
  return b;
}

platform::TPanel *sample(QWidget *parent, QRect bounds) {
  auto *p = new platform::TPanel(parent);
  p->setBevelOuter(platform::TPanel::bvLowered);
  p->setGeometry(bounds);
  return p;
}

QLineEdit *field(QWidget *parent, const QString &caption, int x, int y, int width) {
  label(parent, caption, x, y + 3);
  auto *e = new QLineEdit(parent);
  e->setGeometry(x + 90, y, width, 22);
  return e;
}

// The text of an edit field as stored: Windows-1252, cut to the field's length.
std::string cut(const QLineEdit *edit, std::size_t length) {
  return platform::fromQString(edit->text()).substr(0, length);
}

void showText(QLineEdit *edit, const std::string &cp1252) {
  edit->setText(platform::toQString(cp1252));
}

} // namespace

void EinstellungHooks::reset() {
  chooseColor = [](QWidget *owner, platform::TColor &colour) {
    const QColor chosen = QColorDialog::getColor(platform::toQColor(colour), owner);
    if (!chosen.isValid())
      return false;
    colour = platform::fromQColor(chosen);
    return true;
  };
}

EinstellungHooks &einstellungHooks() {
  static EinstellungHooks hooks = [] {
    EinstellungHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

TFormEinstellung::TFormEinstellung(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("FormEinstellung"));
  setWindowTitle(QStringLiteral("Optionen"));
  setClientSize(720, 540);
  platform::setHelpContext(this, HilfeInhalt);

  // The side menu: one panel per page, tagged like its page.
  panelMenue = new platform::TPanel(this);
  panelMenue->setGeometry(0, 0, 170, 540);
  panelMenue->setColor(controls::MenueFarbe);
  platform::setTag(panelMenue, 10006);
  lEinstellungen = label(panelMenue, QStringLiteral("Einstellungen"), 12, 14, true);
  struct MenuEntry {
    platform::TPanel *&panel;
    const char *caption;
    int tag;
  };
  const MenuEntry entries[] = {
      {panelMenueAllgemein, "    allgemein", 1001},
      {panelMenuePolitisch, "    Druckeinstellungen", 1002},
      {panelMenuePhysisch, "    pers\xC3\xB6nliche Daten", 1003},
  };
  int y = 44;
  for (const MenuEntry &m : entries) {
    m.panel = new platform::TPanel(panelMenue);
    m.panel->setParentColor(true);
    m.panel->setGeometry(0, y, 170, 26);
    auto *text = label(m.panel, QString::fromUtf8(m.caption), 0, 5);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::setTag(m.panel, m.tag);
    m.panel->installEventFilter(this);
    y += 28;
  }

  PageControl1 = new QTabWidget(this);
  PageControl1->tabBar()->hide();
  PageControl1->setDocumentMode(true);
  PageControl1->setGeometry(180, 8, 532, 470);
  auto page = [this](QWidget *&widget, const char *title, int tag) {
    widget = new QWidget;
    widget->setObjectName(QString::fromUtf8(title));
    platform::setTag(widget, tag);
    PageControl1->addTab(widget, QString::fromUtf8(title));
  };
  page(taballgemein, "allgemein", 1001);
  page(tabdruck, "Farben, politisch", 1002);
  page(tabdaten, "Farben, DL", 1003);

  // allgemein
  label(taballgemein, QStringLiteral("allgemeine Einstellungen"), 8, 8, true);
  label(taballgemein, QStringLiteral("Farbeinstellungen"), 8, 36, true);
  const auto colourRow = [this](controls::TqxBitBtn *&btn, platform::TPanel *&panel,
                                const QString &caption, int row) {
    panel = sample(taballgemein, QRect(8, 62 + row * 32, 40, 24));
    btn = button(taballgemein, caption, QRect(56, 62 + row * 32, 300, 24));
    btn->OnClick = [this, panel] { btnFarbeClick(panel); };
  };
  colourRow(btnFHG, FHGPanel, QStringLiteral("Hintergrundfarbe von Eingabefenstern"), 0);
  colourRow(btnFListen, FListenPanel, QStringLiteral("Hintergrundfarbe in Listen"), 1);
  colourRow(btnFSListen, FSListenPanel, QStringLiteral("Schrift in Listen"), 2);
  colourRow(btnmeHGFarbe, PmeHGFarbe, QStringLiteral("Hintergrund Maskeneditor"), 3);
  btnstandard = button(taballgemein, QStringLiteral("auf Standard zur\u00FCcksetzen"),
                       QRect(56, 194, 300, 24));
  btnstandard->OnClick = [this] { btnstandardClick(); };
  checkundo =
      new QCheckBox(QStringLiteral("Undofunktion im Maskeneditor aktivieren"), taballgemein);
  checkundo->setGeometry(8, 240, 500, 22);
  label(taballgemein,
        QStringLiteral("Zwischenspeicherung nach jedem Bearbeitungsschritt, um  "
                       "Bearbeitungsschritte r\u00FCckg\u00E4ngig machen zu k\u00F6nnen"),
        28, 264, false, 480);
  lZentrellaTitel = label(taballgemein, QStringLiteral("Pfad zentrella4.exe :"), 8, 318);
  lZentrella = label(taballgemein, QString::fromUtf8(KeineAngabe), 140, 318);
  btnZentrella = button(taballgemein, QStringLiteral("Durchsuchen ..."), QRect(8, 344, 140, 24));
  btnZentrella->OnClick = [this] { btnZentrellaClick(); };

  // Druckeinstellungen
  label(tabdruck, QStringLiteral("Druckeinstellungen"), 8, 8, true);
  label(tabdruck, QStringLiteral("Kalibrierung"), 8, 36, true);
  label(tabdruck,
        QStringLiteral("Sollten Ihre Ausdrucke immer um den gleichen Betrag verschoben sein, so "
                       "k\u00F6nnen Sie hier einen Versatz angeben, der die Verschiebung "
                       "beseitigt und den Ausdruck punktgenau plaziert. "),
        8, 58, false, 510);
  label(tabdruck,
        QStringLiteral("Nutzen Sie bitte nie den Entwurfsmodus des Druckers, da dann die "
                       "Etikettenbl\u00E4tter nicht 100% sorgf\u00E4ltig und pa\u00DFgenau "
                       "eingef\u00FChrt werden."),
        8, 104, false, 510);
  label(tabdruck, QStringLiteral("Tragen Sie hier den Wert der Verschiebung ein."), 8, 150);
  const auto offsetField = [this](controls::TqxEdit *&edit, const QString &caption, int fy) {
    edit = new controls::TqxEdit(tabdruck);
    edit->setDataType(controls::dtInteger);
    edit->SetPictureMask("#####");
    edit->setGeometry(8, fy, 70, 22);
    label(tabdruck, caption, 86, fy + 3);
  };
  offsetField(eVersatzh, QStringLiteral("Versatz waagerecht (mm) [negativ=nach links]"), 176);
  offsetField(eVersatzv, QStringLiteral("Versatz senkrecht (mm) [negativ=nach oben]"), 204);
  label(tabdruck, QStringLiteral("Blattausrichtung beim Kartendruck"), 8, 248, true);
  const auto radio = [this](QRadioButton *&r, const QString &caption, int x, int ry) {
    r = new QRadioButton(caption, tabdruck);
    r->setGeometry(x, ry, 180, 22);
  };
  radio(eAusrLinks, QStringLiteral("linksb\u00FCndig"), 8, 274);
  radio(eAusrHZentriert, QStringLiteral("horizontal zentriert"), 8, 298);
  radio(eAusrRechts, QStringLiteral("rechtsb\u00FCndig"), 8, 322);
  radio(eAusrOben, QStringLiteral("oben"), 200, 274);
  radio(eAusrVZentriert, QStringLiteral("vertikal zentriert"), 200, 298);
  radio(eAusrUnten, QStringLiteral("unten"), 200, 322);
  horizontal_ = new QButtonGroup(this);
  for (QRadioButton *r : {eAusrLinks, eAusrHZentriert, eAusrRechts})
    horizontal_->addButton(r);
  vertical_ = new QButtonGroup(this);
  for (QRadioButton *r : {eAusrOben, eAusrVZentriert, eAusrUnten})
    vertical_->addButton(r);
  e90grad = new QCheckBox(QStringLiteral("Druck um 90 Grad drehen"), tabdruck);
  e90grad->setGeometry(8, 358, 300, 22);
  connect(e90grad, &QCheckBox::clicked, this, [this] { e90gradClick(); });

  // persönliche Daten
  label(tabdaten, QStringLiteral("pers\u00F6nliche Daten"), 8, 8, true);
  label(tabdaten, QStringLiteral("Vorgabewerte f\u00FCr Platzhalter"), 8, 30, true);
  label(tabdaten,
        QStringLiteral("Vorgefertigte Vorlagen enthalten Platzhalter f\u00FCr die folgenden "
                       "Angaben. Beim Ausdruck werden statt der Platzhalter diese Angaben "
                       "gedruckt. "),
        8, 50, false, 510);
  int fy = 92;
  erufzeichen = field(tabdaten, QStringLiteral("Rufzeichen*"), 8, fy, 150);
  connect(erufzeichen, &QLineEdit::textEdited, this, [this](const QString &text) {
    const int cursor = erufzeichen->cursorPosition();
    erufzeichen->setText(text.toUpper());
    erufzeichen->setCursorPosition(cursor);
  });
  eName = field(tabdaten, QStringLiteral("Name*"), 8, fy += 26, 190);
  eStrasse = field(tabdaten, QStringLiteral("Stra\u00DFe"), 8, fy += 26, 190);
  eOrt = field(tabdaten, QStringLiteral("Ort"), 8, fy += 26, 190);
  eLand = field(tabdaten, QStringLiteral("Land"), 8, fy += 26, 190);
  eDOK = field(tabdaten, QStringLiteral("DOK"), 8, fy += 26, 90);
  eLocator = field(tabdaten, QStringLiteral("Locator"), 8, fy += 26, 90);
  eWAZ = field(tabdaten, QStringLiteral("WAZ Zone"), 8, fy += 26, 40);
  eITU = field(tabdaten, QStringLiteral("ITU Zone"), 8, fy += 26, 40);
  eEMail = field(tabdaten, QStringLiteral("E-Mail"), 8, fy += 26, 190);
  eInternet = field(tabdaten, QStringLiteral("Internet"), 8, fy += 26, 190);
  eQSLManager = field(tabdaten, QStringLiteral("QSL-Manager"), 8, fy += 26, 150);
  int ry = 92;
  for (int i = 0; i < 4; ++i)
    eExCall[i] = field(tabdaten, QStringLiteral("ExCall %1").arg(i + 1), 300, ry + 26 * i, 130);
  ry += 4 * 26;
  for (int i = 0; i < 5; ++i)
    eMitglied[i] = field(tabdaten, QStringLiteral("Mitglied %1").arg(i + 1), 300, ry + 26 * i, 130);
  ry += 5 * 26;
  for (int i = 0; i < 3; ++i)
    eStation[i] = field(tabdaten, QStringLiteral("Station %1").arg(i + 1), 300, ry + 26 * i, 130);
  label(tabdaten, QStringLiteral("* Rufzeichen und Name sollten mindestens eingetragen sein."), 8,
        fy + 34);

  // Buttons of both looks; the newer ones are shown.
  btnendejq4 = button(this, QStringLiteral("&OK"), QRect(430, 494, 90, 30));
  btnabbruchjq4 = button(this, QStringLiteral("&Abbrechen"), QRect(526, 494, 90, 30));
  btnhilfejq4 = button(this, QStringLiteral("Hilfe"), QRect(622, 494, 90, 30));
  btnendejq3 = button(this, QStringLiteral("&OK"), QRect(430, 494, 90, 30));
  btnabbruchjq3 = button(this, QStringLiteral("&Abbrechen"), QRect(526, 494, 90, 30));
  btnhilfejq3 = button(this, QStringLiteral("Hilfe"), QRect(622, 494, 90, 30));
  for (controls::TqxBitBtn *b : {btnendejq4, btnendejq3}) {
    b->setDefault(b == btnendejq4);
    b->OnClick = [this] { btnendejq3Click(); };
  }
  for (controls::TqxBitBtn *b : {btnabbruchjq4, btnabbruchjq3}) {
    b->setModalResult(platform::mrCancel);
  }
  btnabbruchjq4->setCancel(true);
  for (controls::TqxBitBtn *b : {btnhilfejq4, btnhilfejq3}) {
    b->setqxKind(controls::bkHelp);
    b->setCaption(QStringLiteral("Hilfe"));
  }
  for (controls::TqxBitBtn *b : {btnendejq3, btnabbruchjq3, btnhilfejq3})
    b->hide();

  FormCreate();
}

void TFormEinstellung::FormCreate() {
  setColor(controls::FensterFarbe);
  for (controls::TqxBitBtn *b : {btnendejq4, btnabbruchjq4, btnhilfejq4})
    b->show();
  for (controls::TqxBitBtn *b : {btnendejq3, btnabbruchjq3, btnhilfejq3})
    b->hide();

  if (lb::OpenKEVASETP()) {
    lb::DateiEintrag &e = lb::Dateien.KEVASETP;
    e.F->FirstRecord(1);
    if (rs::IfdErrorClass == 0) {
      const lb::TSetupRec s = *e.rec<lb::TSetupRec>();
      FHGPanel->setColor(controls::FensterFarbe);
      FListenPanel->setColor(FarbeListenHG);
      FSListenPanel->setColor(FarbeListenSchrift);
      // The own call is the record's, and it can be edited here: nothing else sets it.
      showText(erufzeichen, s.Rufzeichen.str());
      showText(eName, s.Name.str());
      showText(eStrasse, s.Strasse.str());
      showText(eOrt, s.Ort.str());
      showText(eLand, s.Land.str());
      showText(eDOK, s.DOK.str());
      showText(eLocator, s.Locator.str());
      showText(eWAZ, s.WAZ.str());
      showText(eITU, s.ITU.str());
      showText(eEMail, s.EMail.str());
      showText(eInternet, s.Internet.str());
      showText(eQSLManager, s.QSLManager.str());
      for (int i = 0; i < 4; ++i)
        showText(eExCall[i], s.ExCall[i].str());
      for (int i = 0; i < 5; ++i)
        showText(eMitglied[i], s.Mitglied[i].str());
      for (int i = 0; i < 3; ++i)
        showText(eStation[i], s.Station[i].str());
      eVersatzh->SetValue(static_cast<int32_t>(s.VersatzH));
      eVersatzv->SetValue(static_cast<int32_t>(s.VersatzV));
      if (!s.ZentrellaVerzeichnis.empty())
        lZentrella->setCaption(QString::fromStdString(lb::ZentrellaVerzeichnis));
      checkundo->setChecked(UndoAktiv);
      eAusrLinks->setChecked(true);
      eAusrOben->setChecked(true);
      if ((Ausrichtung & 0x0F) == 1)
        eAusrHZentriert->setChecked(true);
      else if ((Ausrichtung & 0x0F) == 2)
        eAusrRechts->setChecked(true);
      if ((Ausrichtung >> 4) == 1)
        eAusrVZentriert->setChecked(true);
      else if ((Ausrichtung >> 4) == 2)
        eAusrUnten->setChecked(true);
      e90grad->setChecked(output::Druck90Grad);
      if (e90grad->isChecked())
        e90gradClick();
      // 0 stands for the sheet's own colour, which the swatch shows.
      PmeHGFarbe->setColor(s.MeHGFarbe == 0 ? StandardFarbeMaskeneditor
                                            : static_cast<platform::TColor>(s.MeHGFarbe));
    }
    lb::CloseKEVASETP();
  }
  PageControl1->setCurrentWidget(taballgemein);
  controls::StyleTabSheet(this, taballgemein);
}

void TFormEinstellung::btnFarbeClick(platform::TPanel *panel) {
  platform::TColor colour = panel->Color();
  if (einstellungHooks().chooseColor && einstellungHooks().chooseColor(this, colour))
    panel->setColor(colour);
}

void TFormEinstellung::btnstandardClick() {
  FHGPanel->setColor(StandardFarbeHG);
  FListenPanel->setColor(StandardFarbeListen);
  FSListenPanel->setColor(StandardFarbeSListen);
  PmeHGFarbe->setColor(StandardFarbeMaskeneditor);
}

void TFormEinstellung::btnZentrellaClick() {
  controls::DisableButtons(this);
  controls::FileDialogComponent dialog;
  dialog.Filter = "Programme (*.exe)|*.exe|alle Dateien (*.*)|*.*";
  const bool chosen = controls::ExecOpenDialog(
      this, dialog, "Wo befindet sich die Zentrella 4 - Anwendung ?", "exe");
  controls::EnableButtons(this);
  if (!chosen)
    return;
  std::string path = dialog.FileName;
  for (char &c : path)
    if (c == '\\')
      c = '/';
  const std::size_t slash = path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  if (QString::fromStdString(fileName).toUpper() != QStringLiteral("ZENTRELLA4.EXE")) {
    controls::ShowFehler("Datei ZENTRELLA4.EXE nicht gefunden!");
    return;
  }
  lb::ZentrellaVerzeichnis = directory;
  lb::ZentrellaDatenPfad.clear();
  lZentrella->setCaption(QString::fromStdString(directory));
}

void TFormEinstellung::e90gradClick() {
  const bool turned = e90grad->isChecked();
  (turned ? eAusrRechts : eAusrLinks)->setChecked(true);
  eAusrOben->setChecked(true);
  for (QRadioButton *r :
       {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
    r->setEnabled(!turned);
}

void TFormEinstellung::btnendejq3Click() {
  if (lb::OpenKEVASETP()) {
    lb::DateiEintrag &e = lb::Dateien.KEVASETP;
    e.F->FirstRecord(1);
    if (rs::IfdErrorClass == 0) {
      lb::TSetupRec s = *e.rec<lb::TSetupRec>();
      s.FarbeHG = static_cast<int32_t>(FHGPanel->Color());
      s.FarbeListen = static_cast<int32_t>(FListenPanel->Color());
      s.FarbeSListen = static_cast<int32_t>(FSListenPanel->Color());
      s.Rufzeichen = platform::fromQString(erufzeichen->text().toUpper()).substr(0, 14);
      s.Name = cut(eName, 50);
      s.Strasse = cut(eStrasse, 50);
      s.Ort = cut(eOrt, 50);
      s.Land = cut(eLand, 50);
      s.DOK = cut(eDOK, 10);
      s.Locator = cut(eLocator, 6);
      s.WAZ = cut(eWAZ, 2);
      s.ITU = cut(eITU, 2);
      s.EMail = cut(eEMail, 50);
      s.Internet = cut(eInternet, 100);
      s.QSLManager = cut(eQSLManager, 14);
      for (int i = 0; i < 4; ++i)
        s.ExCall[i] = cut(eExCall[i], 14);
      for (int i = 0; i < 5; ++i)
        s.Mitglied[i] = cut(eMitglied[i], 20);
      for (int i = 0; i < 3; ++i)
        s.Station[i] = cut(eStation[i], 25);
      int32_t offset = 0;
      if (eVersatzh->GetValue(offset))
        shapes::DruckVersatzH = offset;
      if (eVersatzv->GetValue(offset))
        shapes::DruckVersatzV = offset;
      if (lZentrella->Caption() != QString::fromUtf8(KeineAngabe))
        lb::ZentrellaVerzeichnis = lZentrella->Caption().toStdString();
      UndoAktiv = checkundo->isChecked();
      Ausrichtung = static_cast<uint8_t>((eAusrHZentriert->isChecked() ? 1
                                          : eAusrRechts->isChecked()   ? 2
                                                                       : 0) +
                                         (eAusrVZentriert->isChecked() ? 0x10
                                          : eAusrUnten->isChecked()    ? 0x20
                                                                       : 0));
      output::Druck90Grad = e90grad->isChecked();
      // An untouched default stays 0, so the sheet keeps following its own colour.
      if (s.MeHGFarbe != 0 || PmeHGFarbe->Color() != StandardFarbeMaskeneditor)
        s.MeHGFarbe = static_cast<int32_t>(PmeHGFarbe->Color());
      std::memcpy(e.Buf, &s, sizeof s);
      e.F->PutRecord();
    }
    lb::CloseKEVASETP();
  }
  SaveSetup();
  LoadSetup();
  done(platform::mrOk);
}

void TFormEinstellung::FormKeyDown(int key) {
  if (key == platform::VK_ESCAPE) {
    if (controls::AskJaNein("", "", "Setup speichern?", false))
      btnendejq3Click();
    else
      done(platform::mrCancel);
  }
  controls::StepTabSheet(this, PageControl1, key);
  controls::StyleTabSheet(this, PageControl1->currentWidget());
}

void TFormEinstellung::MenuePanelClick(platform::TPanel *panel) {
  controls::SelectTabOfPanel(this, PageControl1, panel);
  controls::StyleTabSheet(this, PageControl1->currentWidget());
}

void TFormEinstellung::keyPressEvent(QKeyEvent *event) {
  const int key = platform::virtualKeyFromQt(event->key(), event->modifiers());
  if (key == platform::VK_ESCAPE || key == platform::VK_UP || key == platform::VK_DOWN) {
    FormKeyDown(key);
    event->accept();
    return;
  }
  Form::keyPressEvent(event);
}

bool TFormEinstellung::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress)
    if (auto *panel = qobject_cast<platform::TPanel *>(watched)) {
      MenuePanelClick(panel);
      return true;
    }
  return Form::eventFilter(watched, event);
}

void ShowEinstellungen(QWidget *owner) {
  TFormEinstellung window(owner);
  window.ShowModal();
}

} // namespace quivel::shell
