/*
 * Builds a modal prompt in code at fixed pixel positions: an edit, a preview inside a panel, and
 * two sets of help, OK and cancel buttons on the same spots. The constructor ends with FormCreate,
 * which leaves one set visible. The form filters the events of its edit, and a key press there
 * makes OK the default. In both sets OK and cancel stand for the same two modal results.
 */
#include "shapes/dialogtext.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "shapes/qxdetik.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace quivel::shapes {

namespace {
QString u(const char *utf8) {
  return QString::fromUtf8(utf8);
}
} // namespace

TDialogText::TDialogText(QWidget *owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("DialogText"));
  setWindowTitle(QStringLiteral("DialogText"));
  // CustomizeWindowHint switches off the platform's default title bar buttons, so the window asks
  // for just the hints listed here, without minimize or maximize.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowContextHelpButtonHint);
  setClientSize(368, 306);
  platform::setHelpContext(this, 300010028);
  QFont face(QStringLiteral("Liberation Sans"));
  face.setPixelSize(11);
  setFont(face);

  Label1 = new platform::TLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setCaption(QStringLiteral("Text"));
  Label1->move(8, 8);

  eText = new controls::TqxEdit(this);
  eText->setObjectName(QStringLiteral("eText"));
  eText->setGeometry(8, 24, 353, 21);
  eText->setToolTip(u("zu ersetzender Text"));
  platform::setHelpContext(eText, 100090001);
  eText->installEventFilter(this);

  Labeluntergrund = new platform::TPanel(this);
  Labeluntergrund->setObjectName(QStringLiteral("Labeluntergrund"));
  Labeluntergrund->setBevelOuter(platform::TPanel::bvLowered);
  Labeluntergrund->setGeometry(8, 52, 353, 217);

  LabelBlatt = new TQxDEtik(Labeluntergrund);
  LabelBlatt->setObjectName(QStringLiteral("LabelBlatt"));
  // The panel got its size before OnResize is set below, so this first fit is done by hand.
  LabelBlatt->setGeometry(0, 0, Labeluntergrund->width(), Labeluntergrund->height());
  LabelBlatt->setColor(platform::clWhite);
  LabelBlatt->setToolTip(u("Vorschau des Labels"));
  LabelBlatt->Massstab = 1.0;
  // Aligned to the client of its panel.
  Labeluntergrund->OnResize = [this] {
    LabelBlatt->setGeometry(0, 0, Labeluntergrund->width(), Labeluntergrund->height());
  };

  // The button row starts 7 pixels below the panel (52 + 217 = 269) and ends at 276 + 25 = 301,
  // inside the client height of 306. The cancel button ends at 252 + 109 = 361, flush with the
  // edit and the panel.
  const int y = 276;
  btnhilfejq3 = new QPushButton(u("Hilfe"), this);
  btnhilfejq3->setObjectName(QStringLiteral("btnhilfejq3"));
  btnhilfejq3->setGeometry(8, y, 87, 25);
  btnendejq3 = new QPushButton(u("OK"), this);
  btnendejq3->setObjectName(QStringLiteral("btnendejq3"));
  btnendejq3->setGeometry(158, y, 90, 25);
  btnabbruchjq3 = new QPushButton(u("nicht drucken"), this);
  btnabbruchjq3->setObjectName(QStringLiteral("btnabbruchjq3"));
  btnabbruchjq3->setGeometry(252, y, 109, 25);
  btnabbruchjq3->setDefault(true);
  platform::setHelpContext(btnabbruchjq3, 100090001);
  connect(btnendejq3, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
  connect(btnabbruchjq3, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
  // The help context is read from the form at the click, not from the button.
  connect(btnhilfejq3, &QPushButton::clicked, this, [this] {
    platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp",
                     platform::HelpContext(this));
  });

  btnhilfejq4 = new controls::TqxBitBtn(this);
  btnhilfejq4->setObjectName(QStringLiteral("btnhilfejq4"));
  btnhilfejq4->setqxKind(controls::bkHelp);
  btnhilfejq4->setGeometry(8, y, 87, 25);
  btnendejq4 = new controls::TqxBitBtn(this);
  btnendejq4->setObjectName(QStringLiteral("btnendejq4"));
  btnendejq4->setqxKind(controls::bkOK);
  btnendejq4->setCaption(u("&OK"));
  btnendejq4->setDefault(true);
  btnendejq4->setModalResult(platform::mrOk);
  btnendejq4->setGeometry(158, y, 90, 25);
  btnabbruchjq4 = new controls::TqxBitBtn(this);
  btnabbruchjq4->setObjectName(QStringLiteral("btnabbruchjq4"));
  btnabbruchjq4->setqxKind(controls::bkCancel);
  btnabbruchjq4->setCaption(u("&nicht drucken"));
  btnabbruchjq4->setCancel(true);
  btnabbruchjq4->setDefault(false);
  btnabbruchjq4->setModalResult(platform::mrCancel);
  btnabbruchjq4->setGeometry(252, y, 109, 25);

  // Centred on the screen.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    // Adding r.left() and r.top() keeps the form clear of a task bar on those sides. In a free
    // area of 1920 by 1040 at (0, 0), a form of 368 by 306 lands at (776, 367).
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  }
  // Must stay behind the creation of both button sets: it uses all six pointers unchecked.
  FormCreate();
}

void TDialogText::FormCreate() {
  for (QPushButton *b : {btnendejq3, btnabbruchjq3, btnhilfejq3})
    b->setVisible(false);
  for (controls::TqxBitBtn *b : {btnhilfejq4, btnendejq4, btnabbruchjq4})
    b->setVisible(true);
}

// Cursor and modifier keys count too, and repeated calls change nothing further. The filter runs
// before the edit gets the key, so even an Enter as the first key finds OK as the default.
void TDialogText::eTextKeyPress() {
  btnendejq3->setDefault(true);
  btnendejq4->setDefault(true);
  btnabbruchjq3->setDefault(false);
  btnabbruchjq4->setDefault(false);
}

bool TDialogText::eventFilter(QObject *watched, QEvent *event) {
  if (watched == eText && event->type() == QEvent::KeyPress)
    eTextKeyPress();
  // The key is not swallowed here; the base class decides, so typing still reaches the edit.
  return platform::Form::eventFilter(watched, event);
}

} // namespace quivel::shapes
