#include "shell/hilfe.h"

#include "controls/messagewindows.h"
#include "output/emailqsl.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hookregistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace quivel::shell {

namespace {

// Hands the page to the desktop; a page it cannot open is told as every address is.
bool oeffneImBrowser(const QUrl &url) {
  output::OeffneAmDesktop(url, [](const std::string &text) {
    platform::Dienst(hilfeHooks().showFehler, "HilfeHooks.showFehler", text);
  });
  return true;
}

// F1 in any window asks for the help topic of the focused control, else of the nearest
// parent that names one, else of the window itself.
class F1Filter : public QObject {
protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier)
      return QObject::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (w == nullptr)
      return QObject::eventFilter(watched, event);
    int context = 0;
    for (QWidget *c = w; c != nullptr && context == 0; c = c->parentWidget())
      context = platform::HelpContext(c);
    if (context == 0)
      return QObject::eventFilter(watched, event);
    platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", context);
    return true;
  }
};

} // namespace

void HilfeHooks::reset() {
  openUrl = oeffneImBrowser;
  showFehler = [](const std::string &text) { controls::ShowFehler(text); };
}

HilfeHooks &hilfeHooks() {
  static HilfeHooks hooks = [] {
    HilfeHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", HilfeHooks, hilfeHooks, openUrl, showFehler);

std::string HilfeSeite(int32_t context) {
  return HilfeVerzeichnis + std::to_string(context) + ".html";
}

bool ShowHilfe(uint16_t Command, int32_t Data, bool &CallHelp) {
  if (Command != HELP_CONTEXT)
    return false;
  const std::string page = HilfeSeite(Data);
  if (!HilfeVerzeichnis.empty() && platform::fileExists(page) == 0 &&
      !platform::Dienst(hilfeHooks().openUrl, "HilfeHooks.openUrl",
                        QUrl::fromLocalFile(QString::fromStdString(page))))
    platform::Dienst(hilfeHooks().showFehler, "HilfeHooks.showFehler",
                     output::NichtGeoeffnetText(QUrl::fromLocalFile(QString::fromStdString(page))));
  CallHelp = false;
  return false;
}

void InstallHilfe() {
  platform::guiHooks().showHelp = [](int context) {
    bool callHelp = true;
    ShowHilfe(HELP_CONTEXT, context, callHelp);
  };
  // One filter for the whole application, whichever window has the focus.
  static QPointer<F1Filter> filter;
  if (filter.isNull() && QCoreApplication::instance() != nullptr) {
    filter = new F1Filter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
  }
}

} // namespace quivel::shell
