#pragma once

// The two helpers every window calls when it loads: SetupFormWindow sizes, captions and centres
// it; ApplyFormFont gives all its controls the program's font. And the one crossing of texts
// between the core (bytes in the system's narrow encoding) and the windows (QString).

#include <QString>

#include <string>
#include <string_view>

class QWidget;

namespace controls {

// The font family of every control. Where it is not installed Qt substitutes a similar sans-serif
// face, and the family name stays on the widgets.
inline constexpr char kFormFontFamily[] = "Tahoma";

// Sets the window's outer size to width × height pixels (frame included once the window system
// has given it one) and its caption. With centre, moves it so that
// left = (screen width − width) / 2 and top = (screen height − height) / 2, fractions dropped,
// on the screen the window belongs to; a window larger than the screen is kept at the screen's
// top-left corner so its caption stays reachable.
void SetupFormWindow(QWidget* window, bool centre, int width, int height, const QString& caption);

// Sets the family kFormFontFamily on the window and on every widget inside it, keeping each one's
// size, weight and style. Repainting of the window is suspended meanwhile.
void ApplyFormFont(QWidget* window);

// The centring arithmetic of SetupFormWindow along one axis: (screen − window) / 2 with the
// fraction dropped, never below 0.
int centredOffset(int screenExtent, int windowExtent);

// A core text shown in a window, and a window's text handed to the core.
QString fromLocalBytes(std::string_view text);
std::string toLocalBytes(const QString& text);

} // namespace controls
