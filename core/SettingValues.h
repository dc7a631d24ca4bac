#pragma once

#include <string>
#include <string_view>

// The text forms of setting values.

// A signed decimal as the C library's wide-string-to-int reads it: leading white space skipped, an optional
// sign, then digits up to the first other character; no leading digit reads 0. Out-of-range values saturate.
int DecimalSetting(std::string_view text);

enum class FlagForm {
    ComparedWithZero,  // off exactly when the whole text is "0"
    ReadAsDecimal,     // on when the decimal reading is not 0
};

bool FlagSetting(std::string_view text, FlagForm form = FlagForm::ComparedWithZero);

// The "%d" form every writer produces, and "1"/"0" for flags.
std::string_view FlagText(bool on);
std::string DecimalText(int value);
