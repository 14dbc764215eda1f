#pragma once

// The look of the program's windows: colour arithmetic, styling a form by the names or tags
// of its panels and labels, side-menu panels that stand for the pages of a page control,
// the owner-drawn menu items, and switching the bitmap buttons of a button panel to the
// deactivated look and back.
//
// Tag conventions: panels tagged 1000..1099 are side-menu panels, each standing for the page
// with the same tag; tags 10001..10007 mark panel roles for StyleFormByTags; each such
// window has one panel tagged 10006, the background of its side menu.

#include "platform/gui/colors.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;
class QTabWidget;
class QWidget;

namespace quivel::controls {

using platform::TColor;

// ---- program-wide look values ----

// Background of styled forms (palette-relative red 192, green 210, blue 247); the settings
// load may replace it.
inline TColor FensterFarbe = 0x02F7D2C0;
// The newer look's window colour, given to the label windows and the import assistant's steps;
// the settings load replaces it by the main background colour when the settings hold colours.
inline TColor FensterFarbeNeu = 0x02F7D2C0;
// General panels and the base of the darker caption panels.
inline TColor PanelFarbe = platform::clWhite;
inline TColor PanelSchriftFarbe = platform::clBlack;
// Caption panel 1, selected menu entries and pages (orange).
inline TColor AkzentFarbe = platform::RGB(255, 191, 85);
// Fill colour of every TVokBtn (light orange).
inline TColor KnopfFarbe = platform::RGB(255, 223, 170);
// Background base of main-window and editor menu items.
inline TColor MenueFarbe = platform::clWhite;
// Base of the left stripe of main-window menu items.
inline TColor MenueStreifenFarbe = platform::RGB(0, 0, 255);
// Font of all owner-drawn menu items.
inline QString MenueSchrift = QStringLiteral("Arial");
inline int MenueSchriftGroesse = 9;

// Back to the initial values above.
void ResetLookValues();

// ---- colours ----

// Lighter (percent > 0, toward white) or darker (percent < 0, toward black) colour; a system
// colour is first turned into its RGB value. The darkening goes faster for dark channels.
TColor ChangeColorPercent(TColor colour, double percent);
// The colour moved toward target by percent (the target taken as it is).
TColor BlendColor(TColor colour, TColor target, double percent);
// White text for backgrounds whose red + green + blue is below 383, else black.
TColor ContrastTextColor(TColor colour);

// ---- forms ----

// Styles the form by the names of its panels and labels.
void StyleForm(QWidget *form);
// Styles the form by the tags of its panels and labels.
void StyleFormByTags(QWidget *form);
// Hover highlight of the side-menu panels under the mouse.
void HighlightMenuPanel(QWidget *form, QWidget *control);
// Marks the side-menu panel of the given page.
void StyleTabSheet(QWidget *form, QWidget *sheet);
// Activates the page of a clicked side-menu panel.
void SelectTabOfPanel(QWidget *form, QTabWidget *pageControl, QWidget *control);
// Down (VK_DOWN) and Up (VK_UP) step to the next or previous page by tag, wrapping round.
void StepTabSheet(QWidget *form, QTabWidget *pageControl, int key);

// ---- owner-drawn menu items ----

struct MenuItemInfo {
  QString Caption;
  bool Enabled = true;
  bool Checked = false;
};

// The look's service from the shell.
struct LookHooks {
  // An image of the main window's menu image list (enabled or disabled look).
  std::function<QImage(int index, bool enabled)> MainMenuImage;

  // Empty, as before the start-up installs it.
  void reset();
};
LookHooks &lookHooks();

void MeasureMenuItem(const MenuItemInfo &item, QPainter &canvas, int &width, int &height);
void DrawMenuItem(const MenuItemInfo &item, QPainter &canvas, const QRect &rect, bool selected);
void MeasureMainMenuItem(const MenuItemInfo &item, QPainter &canvas, int &width, int &height);
void DrawMainMenuItem(const MenuItemInfo &item, QPainter &canvas, const QRect &rect, bool selected);
void MeasureEditorMenuItem(const MenuItemInfo &item, QPainter &canvas, int &width, int &height);
void DrawEditorMenuItem(const MenuItemInfo &item, QPainter &canvas, const QRect &rect,
                        bool selected);
void DrawMenuBarItem(const MenuItemInfo &item, QPainter &canvas, const QRect &rect, bool selected);

// The image index of a main-window menu caption ("Beenden" 5 ...), -1 for none.
int MainMenuImageIndex(const QString &caption);

// ---- button panels ----

// Clears qxDeaktiviert on the bitmap buttons directly on the panel and on panels directly on
// it (for a control that is not a panel: on its direct children only), then focuses the
// control when one is given and it can take the focus.
void EnableButtons(QWidget *panel, QWidget *focusControl = nullptr);
// Switches the grid's direct editing off (when given), then sets qxDeaktiviert on the same
// buttons as EnableButtons.
void DisableButtons(QWidget *panel, const std::function<void()> &switchOffDirectEdit = {});

} // namespace quivel::controls
