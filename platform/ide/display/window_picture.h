#pragma once
// Windows drawn as text, so that a person at a terminal can see their layout. The screen is a
// grid of character cells of 90 by 195 twips, 6 by 13 pixels: the average character of the
// windows' standard font, so that a text fits in the picture where it fits on the screen.
// Every window is drawn at its place and size with its frame and caption, its buttons
// ("[ OK ]", a disabled one "( OK )"), its text boxes and lists showing their first lines,
// the list's selected entries marked "[x]" (a list that holds more than it shows with the
// arrows "^" and "v" on its right bar), and its labels, the status line among them. Lists,
// and labels and text boxes with a border, lie between bars; lines are centred or
// right-aligned as the control aligns them. Labels and multi-line text boxes break their
// lines at word boundaries, as VB does, a line that fits not at all. Labelled, each control
// shows its reference ("{txt(0)}") on blank cells of its own, never over what is drawn, and a
// legend under the picture names the controls without room, so that the names the commands
// take can be read off the picture.

#include <string>
#include <vector>

#include "platform/forms/window_protocol.h"

namespace ide {

inline constexpr float twipsPerColumn = 90;
inline constexpr float twipsPerRow = 195;

// The windows that are shown, drawn in the order given (a later one covers an earlier one)
// on the part of the screen that holds them all; what lies off the screen is not drawn. One
// line a row, each ending in LF, without trailing blanks, and with names the legend after a
// blank line; empty when no window is shown on the screen.
enum class ControlNames { Hidden, Shown };
std::string drawWindows(const std::vector<forms::WindowState>& windows, ControlNames names = ControlNames::Hidden);

}  // namespace ide
