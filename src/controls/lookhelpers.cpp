/*
 * Colours forms, panels, labels and buttons from one set of global look values and measures and
 * paints the owner-drawn menu items with the same values. All shades derive from moveChannels, and
 * text colours that must suit a background come from ContrastTextColor. The styling functions find
 * their targets by object name or by tag, and the side-menu functions read colours back from the
 * panels, so a form has to be coloured before its menu is highlighted. The menu painters take the
 * look values anew at each call, so a changed value shows at the next paint. The menu icons come
 * from a hook in the shared LookHooks object.
 */
#include "controls/lookhelpers.h"

#include "controls/edition.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "platform/dienst.h"
#include "platform/gui/keys.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hookregistry.h"
#include "platform/runtime.h"

#include <QPainter>
#include <QTabWidget>

#include <cmath>
#include <optional>

namespace quivel::controls {

using namespace quivel::platform;

namespace {

// Moves each channel of colour toward the channel of target by percent (see
// ChangeColorPercent); darkening also scales by the channel's own brightness.
TColor moveChannels(TColor colour, int targetRed, int targetGreen, int targetBlue, double percent) {
  // The percentage becomes a whole step of 0..255 first, so fractions are cut: 30 gives 76.5,
  // hence 76. With white as target, RGB(255, 191, 85) then becomes (255, 210, 136).
  const double amount = static_cast<double>(Trunc(std::fabs(percent / 100.0) * 255.0));
  const auto channel = [&](int x, int t) {
    double value = static_cast<double>(Round(x + (t - x) / 255.0 * amount));
    // Darkening multiplies by the channel's own share of 255, so mid tones lose more than the
    // percentage says. At -10 the step is 25: a channel of 255 goes to 230 and stays there, while
    // 200 goes to 180 and then to 141.
    if (percent < 0)
      value = static_cast<double>(Trunc(value * x / 255.0));
    // A percentage beyond 100 would overshoot the target, so the result is held within a valid
    // channel.
    return static_cast<int>(std::clamp(value, 0.0, 255.0));
  };
  return RGB(channel(GetRValue(colour), targetRed), channel(GetGValue(colour), targetGreen),
             channel(GetBValue(colour), targetBlue));
}

// Forms and panels have their own colour property and must be set through it; other widgets get
// the colour through their palette.
void setWidgetColor(QWidget *widget, TColor colour) {
  if (auto *form = dynamic_cast<Form *>(widget))
    form->setColor(colour);
  else if (auto *panel = qobject_cast<TPanel *>(widget))
    panel->setColor(colour);
  else {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(palette);
    // A plain Qt child widget does not paint its Window colour by itself, so without this the new
    // palette entry would stay invisible.
    widget->setAutoFillBackground(true);
  }
}

// The same choice as in setWidgetColor, with labels as a further kind that has its own font
// colour. The fallback changes WindowText only and leaves the background alone.
void setWidgetFontColor(QWidget *widget, TColor colour) {
  if (auto *form = dynamic_cast<Form *>(widget))
    form->setFontColor(colour);
  else if (auto *panel = qobject_cast<TPanel *>(widget))
    panel->setFontColor(colour);
  else if (auto *label = qobject_cast<TLabel *>(widget))
    label->setFontColor(colour);
  else {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, toQColor(colour));
    widget->setPalette(palette);
  }
}

// Tags 1000 to 1099, both ends included, mark the panels that serve as side-menu entries.
// StyleTabSheet and SelectTabOfPanel pair such a panel with the tab page that carries the same
// tag.
bool isSideMenuTag(int tag) {
  return tag >= 1000 && tag <= 1099;
}

// Every panel of the form (all owned ones, at any depth).
QList<TPanel *> panelsOf(QWidget *form) {
  return form->findChildren<TPanel *>();
}

// The first panel of the form with the tag.
TPanel *firstPanelTagged(QWidget *form, int tag) {
  for (TPanel *panel : panelsOf(form))
    if (Tag(panel) == tag)
      return panel;
  // Callers must expect null, since a form need not have a panel with the tag.
  return nullptr;
}

// Undoes an explicit highlight: the panel takes colour and font from its parent again.
void followParent(TPanel *panel) {
  panel->setParentColor(true);
  panel->setParentFont(true);
}

// The font of the owner-drawn menu items.
QFont menuFont() {
  QFont font(MenueSchrift);
  font.setPointSize(MenueSchriftGroesse);
  return font;
}

// The line height of the menu font plus 30 percent, so a font height of 20 gives 26. The menu font
// stays set on the canvas afterwards, as it does after captionWidth.
int menuItemHeight(QPainter &canvas) {
  canvas.setFont(menuFont());
  return static_cast<int>(Round(canvas.fontMetrics().height() * 1.3));
}

int captionWidth(QPainter &canvas, const QString &caption) {
  canvas.setFont(menuFont());
  return canvas.fontMetrics().horizontalAdvance(caption);
}

// TextOut at (x, y) as the top left of the text, clipped to clip.
void textAt(QPainter &canvas, int x, int y, const QString &text, const QRect &clip) {
  canvas.save();
  canvas.setClipRect(clip);
  // The oversized rectangle keeps long captions from being cut or moved by the layout; only the
  // clip limits what is seen. The text uses the font and pen the caller has set.
  canvas.drawText(QRect(x, y, 10000, 1000), Qt::AlignLeft | Qt::AlignTop, text);
  canvas.restore();
}

// Background, text colour and frame of a selected item, shared by the popup and main-window
// painters.
void paintSelected(QPainter &canvas, const QRect &rect) {
  canvas.fillRect(rect, toQColor(ChangeColorPercent(AkzentFarbe, 30)));
  canvas.setPen(toQColor(ChangeColorPercent(AkzentFarbe, -20)));
  canvas.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the right and bottom edges one pixel outside the given rectangle, hence
  // the reduction by 1 to keep the frame inside the item.
  canvas.drawRect(rect.adjusted(0, 0, -1, -1));
  // Set last because the caller's text is drawn with this pen. Pen and brush stay changed, so
  // callers wrap the call in save and restore.
  canvas.setPen(toQColor(ContrastTextColor(AkzentFarbe)));
}

// The left stripe of the main-window and editor menu items.
void paintStripe(QPainter &canvas, const QRect &rect, TColor outer, TColor inner) {
  // Rectangles built from two points include both corners. For an item at left 0 the outer band
  // covers x -1 to 3 and the inner band 4 to 14, which leaves the text at 27 clear.
  canvas.fillRect(
      QRect(QPoint(rect.left() - 1, rect.top()), QPoint(rect.left() + 3, rect.bottom())),
      toQColor(outer));
  canvas.fillRect(QRect(QPoint(rect.left() + 4, rect.top()), QPoint(14, rect.bottom())),
                  toQColor(inner));
}

// The bitmap buttons that EnableButtons and DisableButtons switch.
QList<TqxBitBtn *> switchableButtons(QWidget *panel) {
  // Collects the direct child buttons and, when the container is itself a TPanel, also those one
  // panel deeper. Buttons nested further down are not switched. The container must not be null.
  QList<TqxBitBtn *> buttons;
  const bool isPanel = qobject_cast<TPanel *>(panel) != nullptr;
  for (QObject *child : panel->children()) {
    if (auto *button = qobject_cast<TqxBitBtn *>(child)) {
      buttons << button;
    } else if (auto *inner = qobject_cast<TPanel *>(child); inner && isPanel) {
      for (QObject *grandChild : inner->children())
        if (auto *innerButton = qobject_cast<TqxBitBtn *>(grandChild))
          buttons << innerButton;
    }
  }
  return buttons;
}

} // namespace

// Puts the shared look values back to their defaults and also drops the installed hooks, so hooks
// have to be installed after this call, not before.
void ResetLookValues() {
  FensterFarbe = 0x02F7D2C0;
  FensterFarbeNeu = 0x02F7D2C0;
  PanelFarbe = clWhite;
  PanelSchriftFarbe = clBlack;
  AkzentFarbe = RGB(255, 191, 85);
  KnopfFarbe = RGB(255, 223, 170);
  MenueFarbe = clWhite;
  MenueStreifenFarbe = RGB(0, 0, 255);
  MenueSchrift = QStringLiteral("Arial");
  MenueSchriftGroesse = 9;
  lookHooks().reset();
}

// ---- colours ---------------------------------------------------------------------------

TColor ChangeColorPercent(TColor colour, double percent) {
  // The sign picks the direction: positive moves toward white, negative toward black. 0 leaves the
  // colour as ColorToRGB resolves it, 100 gives white and -100 gives black.
  const int target = percent >= 0 ? 255 : 0;
  return moveChannels(ColorToRGB(colour), target, target, target, percent);
}

// Only colour goes through ColorToRGB; the target's channels are read as they stand, so target has
// to be a plain RGB value. A negative percentage also applies the extra darkening of moveChannels.
TColor BlendColor(TColor colour, TColor target, double percent) {
  return moveChannels(ColorToRGB(colour), GetRValue(target), GetGValue(target), GetBValue(target),
                      percent);
}

TColor ContrastTextColor(TColor colour) {
  const TColor rgb = ColorToRGB(colour);
  // 383 is about half of the largest sum, 765. The default accent colour adds up to 255 + 191 + 85
  // = 531 and gets black text; pure blue adds up to 255 and gets white. The channels count
  // equally, without weighting for perceived brightness.
  return GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb) < 383 ? clWhite : clBlack;
}

// ---- forms -----------------------------------------------------------------------------

void StyleForm(QWidget *form) {
  // Styles by object name, so renaming one of these components in a form silently removes its
  // colouring. Names outside the list keep their colours, except that every TVokBtn gets the
  // button colour.
  setWidgetColor(form, FensterFarbe);
  setWidgetFontColor(form, ContrastTextColor(FensterFarbe));
  for (QWidget *component : form->findChildren<QWidget *>()) {
    const QString name = component->objectName();
    if (auto *panel = qobject_cast<TPanel *>(component)) {
      if (name == QLatin1String("panelAllgemein")) {
        panel->setColor(PanelFarbe);
        panel->setFontColor(PanelSchriftFarbe);
        panel->repaint();
      } else if (name == QLatin1String("panelCaption2")) {
        // A white PanelFarbe gives (230, 230, 230) here, and the sum of 690 selects black text.
        const TColor darker = ChangeColorPercent(PanelFarbe, -10);
        panel->setColor(darker);
        panel->setFontColor(ContrastTextColor(darker));
        panel->repaint();
      } else if (name == QLatin1String("panelCaptions")) {
        panel->setColor(PanelFarbe);
      } else if (name == QLatin1String("panelCaption1")) {
        // The label lCaption1 gets its text colour from the same accent colour below, so the two
        // have to change together.
        panel->setColor(AkzentFarbe);
      } else if (name.toLower() == QLatin1String("panelbuttonsjq3")) {
        panel->hide();
      } else if (name.toLower() == QLatin1String("panelbuttonsjq4")) {
        // Lays the panel across the full width at the bottom edge of its parent. The position is
        // worked out once from the parent's present size, so a later resize needs another call or
        // a layout of its own.
        if (QWidget *parent = panel->parentWidget())
          panel->setGeometry(0, parent->height() - panel->height(), parent->width(),
                             panel->height());
        panel->show();
      }
    } else if (auto *label = qobject_cast<TLabel *>(component)) {
      if (name == QLatin1String("lCaption1"))
        label->setFontColor(ContrastTextColor(AkzentFarbe));
    } else if (auto *button = qobject_cast<TVokBtn *>(component)) {
      button->setColor(KnopfFarbe);
    }
  }
}

// The counterpart of StyleForm for forms that mark their parts by tag. The colours given to the
// panels tagged 10001 and 10006 are what HighlightMenuPanel later reads back as selected and menu
// colour.
void StyleFormByTags(QWidget *form) {
  setWidgetColor(form, FensterFarbe);
  for (QWidget *component : form->findChildren<QWidget *>()) {
    const int tag = Tag(component);
    if (auto *panel = qobject_cast<TPanel *>(component)) {
      switch (tag) {
      case 10001:
        panel->setColor(AkzentFarbe);
        break;
      case 10002:
        panel->setColor(PanelFarbe);
        panel->setFontColor(PanelSchriftFarbe);
        break;
      case 10004:
      case 10007: {
        const TColor darker = ChangeColorPercent(PanelFarbe, -10);
        panel->setColor(darker);
        panel->setFontColor(ContrastTextColor(darker));
        break;
      }
      case 10006:
        panel->setColor(PanelFarbe);
        panel->setFontColor(ContrastTextColor(PanelFarbe));
        break;
      default:
        break;
      }
    } else if (auto *label = qobject_cast<TLabel *>(component)) {
      // The parent panel may not have its new colour yet at this point, which is why labels on
      // such panels are set again after the loop.
      auto *parentPanel = qobject_cast<TPanel *>(label->parentWidget());
      if (tag == 10003)
        label->setFontColor(ContrastTextColor(AkzentFarbe));
      else if (parentPanel && (Tag(parentPanel) == 10004 || Tag(parentPanel) == 10007))
        label->setFontColor(ContrastTextColor(parentPanel->Color()));
    } else if (auto *button = qobject_cast<TVokBtn *>(component)) {
      button->setColor(KnopfFarbe);
    }
  }
  // Labels on the darker panels take the contrast of the colour their panel has now.
  for (TLabel *label : form->findChildren<TLabel *>()) {
    auto *parentPanel = qobject_cast<TPanel *>(label->parentWidget());
    // Labels tagged 10003 are left out because they keep the contrast to the accent colour,
    // whatever panel they lie on.
    if (Tag(label) != 10003 && parentPanel &&
        (Tag(parentPanel) == 10004 || Tag(parentPanel) == 10007))
      label->setFontColor(ContrastTextColor(parentPanel->Color()));
  }
}

// Lights the side-menu entry under control and puts the others back. A control that is neither a
// panel nor a paint box, or null, only clears the previous highlight.
void HighlightMenuPanel(QWidget *form, QWidget *control) {
  const TPanel *selectedPanel = firstPanelTagged(form, 10001);
  const TColor selected = selectedPanel ? selectedPanel->Color() : AkzentFarbe;
  // Without a side-menu background panel there is no menu colour, and nothing is lit.
  std::optional<TColor> menu;
  if (const TPanel *menuPanel = firstPanelTagged(form, 10006))
    menu = menuPanel->Color();

  // The active entry is recognised by its colour alone, so it must carry the colour of the panel
  // tagged 10001. StyleTabSheet paints it with AkzentFarbe, which matches once StyleFormByTags has
  // run.
  for (TPanel *panel : panelsOf(form))
    if (isSideMenuTag(Tag(panel)) && panel != control && panel->Color() != selected)
      followParent(panel);

  if (!menu)
    return;
  const TColor lit = ChangeColorPercent(selected, 60);
  if (auto *panel = qobject_cast<TPanel *>(control)) {
    // Only an entry that still shows the menu colour is lit. This keeps the active entry as it is
    // and leaves one that is already lit unchanged.
    if (isSideMenuTag(Tag(panel)) && panel->Color() == *menu)
      panel->setColor(lit);
  } else if (qobject_cast<TPaintBox *>(control)) {
    // A paint box stands for the panel it lies on. That panel was reset by the loop above, since
    // it is not control itself, and is lit again here.
    auto *parent = qobject_cast<TPanel *>(control->parentWidget());
    if (parent && isSideMenuTag(Tag(parent)) && parent->Color() == *menu)
      parent->setColor(lit);
  }
}

// Marks the menu entry whose tag equals that of the sheet and resets the other entries. With a
// null sheet no entry is marked.
void StyleTabSheet(QWidget *form, QWidget *sheet) {
  const int sheetTag = Tag(sheet);
  for (TPanel *panel : panelsOf(form)) {
    if (!isSideMenuTag(Tag(panel)))
      continue;
    if (sheet && Tag(panel) == sheetTag) {
      panel->setColor(AkzentFarbe);
      panel->setFontColor(ContrastTextColor(AkzentFarbe));
    } else {
      followParent(panel);
    }
  }
}

void SelectTabOfPanel(QWidget *, QTabWidget *pageControl, QWidget *control) {
  if (!qobject_cast<TPanel *>(control))
    return;
  // The first page with the panel's tag wins; without a match the current page stays.
  for (int i = 0; i < pageControl->count(); ++i) {
    if (Tag(pageControl->widget(i)) == Tag(control)) {
      pageControl->setCurrentIndex(i);
      return;
    }
  }
}

// Steps by tag value, not by page position, and wraps at both ends. With pages 1001 to 1003, Down
// on 1003 finds neither 1004 nor 1000 and goes to 1001; Up on 1001 finds no 1000 and goes to 1003.
// A gap in the tags counts as an end too. Other keys do nothing.
void StepTabSheet(QWidget *, QTabWidget *pageControl, int key) {
  const auto pageTagged = [&](int tag) -> int {
    for (int i = 0; i < pageControl->count(); ++i)
      if (Tag(pageControl->widget(i)) == tag)
        return i;
    return -1;
  };
  QWidget *active = pageControl->currentWidget();
  const int t = active ? Tag(active) : 1000;
  int index = -1;
  if (key == VK_DOWN) {
    index = pageTagged(t + 1);
    if (index < 0)
      index = pageTagged(1000);
    if (index < 0)
      index = pageTagged(1001);
  } else if (key == VK_UP) {
    index = pageTagged(t - 1);
    if (index < 0) {
      int highest = 0;
      for (int i = 0; i < pageControl->count(); ++i) {
        // The first page is taken whatever its tag, so a control with pages always yields an
        // index. Among equal tags the earlier page is kept.
        if (index < 0 || Tag(pageControl->widget(i)) > highest) {
          highest = Tag(pageControl->widget(i));
          index = i;
        }
      }
    }
  } else {
    return;
  }
  if (index >= 0)
    pageControl->setCurrentIndex(index);
}

// ---- menus -----------------------------------------------------------------------------

int MainMenuImageIndex(const QString &caption) {
  // The captions are compared as shown, with case, after trimming. A changed or translated menu
  // text therefore loses its icon unless it is entered here as well. The escaped umlaut needs
  // UTF-8 as the execution character set, because the names are read with fromUtf8.
  static const std::pair<const char *, int> kImages[] = {
      {"\u00DCbersicht", 0}, {"Inhalt", 1},    {"Programm-Optionen", 2},
      {"QSO-Eingabe", 3},    {"Eintragen", 3}, {"LogCheck", 4},
      {"Beenden", 5},        {"SAT-Liste", 6}, {"Weltkarte", 7},
      {"Eingabefenster", 8}, {"Monitor", 9}};
  const QString trimmed = caption.trimmed();
  for (const auto &[name, index] : kImages)
    if (trimmed == QString::fromUtf8(name))
      return index;
  return -1;
}

void MeasureMenuItem(const MenuItemInfo &item, QPainter &canvas, int &width, int &height) {
  width = captionWidth(canvas, item.Caption) + 20;
  height = menuItemHeight(canvas);
}

void MeasureMainMenuItem(const MenuItemInfo &item, QPainter &canvas, int &width, int &height) {
  // Short captions are widened to a common minimum: a text of 80 pixels gives 100 and is raised to
  // 120, while one of 130 gives 150.
  width = std::max(captionWidth(canvas, item.Caption) + 20, 120);
  height = menuItemHeight(canvas);
}

void MeasureEditorMenuItem(const MenuItemInfo &item, QPainter &canvas, int &width, int &height) {
  width = captionWidth(canvas, item.Caption) + 10;
  height = menuItemHeight(canvas);
}

void DrawMenuItem(const MenuItemInfo &item, QPainter &canvas, const QRect &rect, bool selected) {
  // Font, pen and brush are changed below, so the painter's state is saved here and restored at
  // the end.
  canvas.save();
  canvas.setFont(menuFont());
  if (selected) {
    // Selection takes precedence over the check mark, so a checked item looks like any other
    // selected one while it is under the cursor.
    paintSelected(canvas, rect);
  } else if (item.Checked) {
    const TColor background = ChangeColorPercent(AkzentFarbe, 50);
    canvas.fillRect(rect, toQColor(background));
    canvas.setPen(toQColor(ContrastTextColor(background)));
  } else {
    canvas.fillRect(rect, Qt::white);
    canvas.setPen(Qt::black);
  }
  textAt(canvas, rect.left() + 3, rect.top() + 4, item.Caption, rect.adjusted(0, 1, -1, -1));
  canvas.restore();
}

void DrawMainMenuItem(const MenuItemInfo &item, QPainter &canvas, const QRect &rect,
                      bool selected) {
  canvas.save();
  canvas.setFont(menuFont());
  if (selected) {
    paintSelected(canvas, rect);
  } else {
    canvas.fillRect(rect, toQColor(ChangeColorPercent(MenueFarbe, 90)));
    // With the default blue the bands become (102, 102, 255) outside and (178, 178, 255) inside.
    // They are painted before the icon, which lies on top of them.
    paintStripe(canvas, rect, ChangeColorPercent(MenueStreifenFarbe, 40),
                ChangeColorPercent(MenueStreifenFarbe, 70));
    canvas.setPen(Qt::black);
  }
  const int index = MainMenuImageIndex(item.Caption);
  if (index >= 0) {
    // The enabled state goes to the image hook only; the caption is drawn the same way for enabled
    // and disabled items.
    const QImage icon =
        platform::Dienst(lookHooks().MainMenuImage, "LookHooks.MainMenuImage", index, item.Enabled);
    // A null image means there is no icon; the caption keeps its indent so that the texts stay
    // aligned.
    if (!icon.isNull())
      canvas.drawImage(rect.left() + 1, rect.top() + 1, icon);
  }
  textAt(canvas, rect.left() + 27, rect.top() + 4, item.Caption.trimmed(), rect);
  // The CD edition marks a checked item with a small framed square in the stripe; the frame's
  // right and bottom edges end one pixel before (left + 7, top + 13), as a GDI rectangle does.
  if (IsCDEdition() && item.Checked) {
    const QRect marker(rect.left() + 3, rect.top() + 9, 4, 4);
    canvas.fillRect(marker, toQColor(ChangeColorPercent(MenueStreifenFarbe, 40)));
    canvas.fillRect(marker.adjusted(1, 1, -1, -1),
                    toQColor(ChangeColorPercent(MenueStreifenFarbe, 70)));
  }
  canvas.restore();
}

void DrawEditorMenuItem(const MenuItemInfo &item, QPainter &canvas, const QRect &rect,
                        bool selected) {
  canvas.save();
  canvas.setFont(menuFont());
  if (selected) {
    paintSelected(canvas, rect);
  } else {
    canvas.fillRect(rect, toQColor(ChangeColorPercent(MenueFarbe, 90)));
    // Both bands get the same fixed tint, so the editor menu's stripe does not follow
    // MenueStreifenFarbe.
    const TColor stripe = ChangeColorPercent(RGB(255, 240, 208), 40);
    paintStripe(canvas, rect, stripe, stripe);
    canvas.setPen(Qt::black);
  }
  // Has to come after both branches above, since each sets the pen; this way a disabled item is
  // grey even while selected.
  if (!item.Enabled)
    canvas.setPen(toQColor(clGray));
  if (item.Checked)
    canvas.fillRect(QRect(rect.left() + 10, rect.top() + 10, 4, 4), Qt::black);
  textAt(canvas, rect.left() + 27, rect.top() + 4, item.Caption.trimmed(), rect);
  canvas.restore();
}

void DrawMenuBarItem(const MenuItemInfo &item, QPainter &canvas, const QRect &rect, bool selected) {
  canvas.save();
  canvas.setFont(menuFont());
  if (selected) {
    canvas.fillRect(rect, toQColor(AkzentFarbe));
    canvas.setPen(toQColor(ContrastTextColor(AkzentFarbe)));
  } else {
    canvas.fillRect(rect, toQColor(clBtnFace));
    canvas.setPen(Qt::black);
  }
  QString caption = item.Caption;
  // Turns the first doubled ampersand into a single one, so "A&&B" is drawn as "A&B". Later pairs
  // and single ampersands are drawn as they stand.
  if (const int at = caption.indexOf(QStringLiteral("&&")); at >= 0)
    caption.remove(at, 1);
  textAt(canvas, rect.left() + 5, rect.top() + 3, caption, rect);
  canvas.restore();
}

// ---- button panels ---------------------------------------------------------------------

void EnableButtons(QWidget *panel, QWidget *focusControl) {
  for (TqxBitBtn *button : switchableButtons(panel))
    button->setqxDeaktiviert(false);
  // The focus moves only to a control that can take it, and the test runs after the buttons are
  // switched on. Otherwise, or with null, the focus stays where it is.
  if (focusControl && focusControl->isEnabled() && focusControl->isVisible() &&
      focusControl->focusPolicy() != Qt::NoFocus)
    focusControl->setFocus();
}

void DisableButtons(QWidget *panel, const std::function<void()> &switchOffDirectEdit) {
  // Direct editing ends before the buttons go off. The test is needed because calling an empty
  // std::function throws.
  if (switchOffDirectEdit)
    switchOffDirectEdit();
  for (TqxBitBtn *button : switchableButtons(panel))
    button->setqxDeaktiviert(true);
}

// Replaces the whole object, so hooks added to the struct later are cleared as well.
void LookHooks::reset() {
  *this = LookHooks{};
}

LookHooks &lookHooks() {
  // Created on first use, so it can also be reached from static initialisers in other source
  // files, whatever their order.
  static LookHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("controls", LookHooks, lookHooks, MainMenuImage);

} // namespace quivel::controls
