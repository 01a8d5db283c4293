#pragma once
// The modal message box. It returns when the display has an answer: the button pressed.

#include <cstdint>
#include <string_view>

namespace forms {

// Style bits of VB's MsgBox and the answers.
constexpr int32_t vbOKOnly = 0;
constexpr int32_t vbOKCancel = 1;
constexpr int32_t vbYesNo = 4;
constexpr int32_t vbExclamation = 48;
constexpr int16_t vbOK = 1;
constexpr int16_t vbCancel = 2;
constexpr int16_t vbYes = 6;
constexpr int16_t vbNo = 7;

// The button a box of that style answers with when the user just presses Enter.
int16_t defaultButton(int32_t style);

int16_t MsgBox(std::string_view prompt, int32_t buttons = vbOKOnly, std::string_view title = {});

}  // namespace forms
