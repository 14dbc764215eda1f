/*
 * Translates between Qt key codes and Windows virtual-key codes. Digits, letters and F1 to F24 go
 * by arithmetic, named keys through one table that both directions search from the top. The way
 * back drops the keypad flag, so the two directions are not exact inverses.
 */
#include "platform/gui/keys.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace quivel::platform {

namespace {

// Keys whose codes are not a plain range.
constexpr std::array<std::pair<int, int>, 31> kNamedKeys = {{
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},
    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},
}};

} // namespace

int virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // Keypad 7 gives 96 + 7 = 103; the plain digit gives 55, its character code.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return keypad ? VK_NUMPAD0 + (qtKey - Qt::Key_0) : qtKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    return qtKey; // Qt's letter codes are the upper-case characters, as Windows'
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return VK_F1 + (qtKey - Qt::Key_F1);
  // Layouts differ in the character the keypad's decimal key sends, so both count.
  if (keypad && (qtKey == Qt::Key_Period || qtKey == Qt::Key_Comma))
    return VK_DECIMAL;
  // Must stand before the table search: the table holds these four with their keypad codes, so a
  // plain '+' would come out as VK_ADD.
  if (!keypad && (qtKey == Qt::Key_Asterisk || qtKey == Qt::Key_Plus || qtKey == Qt::Key_Minus ||
                  qtKey == Qt::Key_Slash)) {
    // Outside the keypad these are character keys whose codes depend on the layout;
    // the controls only compare the keypad codes.
    return 0;
  }
  for (const auto &[qt, vk] : kNamedKeys)
    if (qt == qtKey)
      return vk;
  return 0;
}

int qtKeyFromVirtualKey(int vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    return vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
    return Qt::Key_0 + (vk - VK_NUMPAD0);
  if (vk >= VK_F1 && vk <= VK_F1 + 23)
    return Qt::Key_F1 + (vk - VK_F1);
  if (vk == VK_DECIMAL)
    return Qt::Key_Period;
  // The first match counts, so table order decides where two Qt keys share a code: VK_TAB gives
  // Key_Tab, not Key_Backtab, and VK_RETURN gives Key_Return, not Key_Enter.
  for (const auto &[qt, code] : kNamedKeys)
    if (code == vk)
      return qt;
  return Qt::Key_unknown;
}

int virtualKeyOf(const QKeyEvent &event) {
  return virtualKeyFromQt(event.key(), event.modifiers());
}

} // namespace quivel::platform
