#pragma once

// The Windows virtual-key codes that the controls' key handlers compare with, and the
// mapping of Qt's key codes onto them.

#include <Qt>

class QKeyEvent;

namespace quivel::platform {

inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_CLEAR = 12;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_SHIFT = 16;
inline constexpr int VK_CONTROL = 17;
inline constexpr int VK_MENU = 18;
inline constexpr int VK_PAUSE = 19;
inline constexpr int VK_CAPITAL = 20;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_PRIOR = 33;
inline constexpr int VK_NEXT = 34;
inline constexpr int VK_END = 35;
inline constexpr int VK_HOME = 36;
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_SNAPSHOT = 44;
inline constexpr int VK_INSERT = 45;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_HELP = 47;
// '0'..'9' are 48..57 and 'A'..'Z' 65..90, as their characters.
inline constexpr int VK_NUMPAD0 = 96;
inline constexpr int VK_MULTIPLY = 106;
inline constexpr int VK_ADD = 107;
inline constexpr int VK_SEPARATOR = 108;
inline constexpr int VK_SUBTRACT = 109;
inline constexpr int VK_DECIMAL = 110;
inline constexpr int VK_DIVIDE = 111;
inline constexpr int VK_F1 = 112; // F1..F24 are 112..135
inline constexpr int VK_NUMLOCK = 144;
inline constexpr int VK_SCROLL = 145;

// The virtual-key code of a Qt key (Qt::Key), 0 for keys without one. With the keypad
// modifier, digits and operators give the numeric-pad codes.
int virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The Qt key of a virtual-key code (Qt::Key_unknown when there is none); the numeric-pad
// codes give the plain digit and operator keys.
int qtKeyFromVirtualKey(int vk);

// The virtual-key code of a key event.
int virtualKeyOf(const QKeyEvent &event);

} // namespace quivel::platform
