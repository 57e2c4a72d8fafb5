// Number and text formatting for labels, in the notation the screens and the
// localised texts are written in: "{0}", "{1:D6}", "{0:N0}", "{0:000}",
// "{0:F1}", "{0:P0}", "{0,5}", with "{{" and "}}" for braces.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace engine::ui {

using FormatArg = std::variant<long long, double, std::string>;

// Fills the placeholders; one naming a missing argument is left as written.
std::string StringFormat(const std::string& pattern, const std::vector<FormatArg>& args);
// One value by a number format ("D6", "N0", "F2", "P0", "X", "000", "#,##0.0").
std::string FormatValue(const FormatArg& value, const std::string& format);
// At least width digits, zero-padded ("{0:D6}": 42 -> "000042").
std::string PadDigits(long long value, int width);
// Thousands separated by commas ("{0:N0}": 1234567 -> "1,234,567").
std::string GroupThousands(long long value);

}  // namespace engine::ui
