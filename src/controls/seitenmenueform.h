#pragma once

// TSeitenMenueForm, the frame of the settings windows with a side menu (the print options and
// the options): down the left edge the menu panel in the menu colour (tag 10006) with the
// bold heading "Einstellungen" and one entry panel per page, tagged like its page; beside it
// the pages without visible tabs. A click on an entry shows its page, Up and Down step
// through the pages by their tags, Esc asks "Setup speichern?" and then stores or cancels.
// At the foot the window buttons "&OK", "&Abbrechen" and "Hilfe" of the newer look over their
// hidden twins of the older look.

#include "platform/gui/vclwidgets.h"

#include <initializer_list>

class QTabWidget;

namespace quivel::controls {

class TqxBitBtn;

class TSeitenMenueForm : public platform::Form {
  Q_OBJECT
public:
  // ---- the window buttons of both looks (the older look's are hidden) ----
  TqxBitBtn *btnendejq4 = nullptr, *btnabbruchjq4 = nullptr, *btnhilfejq4 = nullptr;
  TqxBitBtn *btnendejq3 = nullptr, *btnhilfejq3 = nullptr;
  TqxBitBtn *btnabbruchjq3 = nullptr; // null where the older look had none

  // OK in either look: stores what the window edits and closes it.
  virtual void btnendejq3Click() = 0;
  // Esc asks "Setup speichern?" (yes: OK, no: the window closes with Cancel); Up and Down show
  // the next and the previous page.
  void FormKeyDown(int key);
  // A click on a side-menu panel shows its page.
  void MenuePanelClick(platform::TPanel *panel);

protected:
  explicit TSeitenMenueForm(QWidget *parent);

  // An entry of the side menu: the panel it makes, its object name, its caption (UTF-8) and
  // the tag of its page.
  struct MenueEintrag {
    platform::TPanel *&panel;
    const char *name;
    const char *caption;
    int tag;
  };
  // The side menu, 170 wide and `height` high, named `name`, with its heading and entries
  // (26 high, 28 apart from 44 down). `fokus`: the entries take the keyboard focus in tab
  // order, which shows their page, and light up under the mouse.
  platform::TPanel *MakeSeitenMenue(const char *name, int height,
                                    std::initializer_list<MenueEintrag> eintraege, bool fokus,
                                    platform::TLabel *&heading);
  // The pages at `bounds`, without visible tabs.
  QTabWidget *MakeSeiten(const char *name, QRect bounds);
  // A page named and tagged, its tab titled (the tabs are hidden).
  QWidget *AddSeite(const char *name, const QString &title, int tag);
  // The window buttons, 90 x 30 and 6 apart from `at`: "&OK" (the default), "&Abbrechen"
  // (ends with Cancel) and "Hilfe"; the older look's twins at the same places, OK captioned
  // `endeJq3`, a cancel twin only when `abbruchJq3`. OK of both looks runs btnendejq3Click.
  void MakeFensterKnoepfe(QPoint at, const QString &endeJq3, bool abbruchJq3);
  // The start of FormCreate: the window colour, the newer look's buttons shown, the older
  // look's hidden.
  void ZeigeNeueKnoepfe();
  // Whether Up and Down move between the pages now; a text field that takes them says no.
  virtual bool SeitenTasten() const { return true; }

  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QTabWidget *seiten_ = nullptr;
  bool fokus_ = false;
};

} // namespace quivel::controls
