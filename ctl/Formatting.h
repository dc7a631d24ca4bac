#pragma once

// The number and text forms every output of the command line shares.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ctl/Quantities.h"

// The shortest decimal text that reads back as `value`, with a point (never a locale's comma) and no
// exponent.
std::string NumberText(double value);

// The stored number in the unit shown (table, JSON, CSV).
double ShownValue(const QuantityName& name, std::int64_t stored);

// A JSON string literal, quotes included.
std::string JsonString(std::string_view text);

// A CSV field: quoted (quotes doubled) when it holds a separator, a quote or a line end.
std::string CsvField(std::string_view text);
