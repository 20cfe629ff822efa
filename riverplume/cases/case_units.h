// The units a case table may give its columns in, and their exact factors
// into the deck's own units (ft, sq ft, cfs, degF, fps, mass fraction,
// degrees), and the units the sweep's results are written in.
#pragma once

#include <optional>
#include <string_view>

namespace riverplume {

// What kind of quantity a table column holds.
enum class FieldKind { kLength, kArea, kFlow, kTemperature, kSalinity, kVelocity, kAngle, kPlain };

// How a unit's value becomes the deck's: unchanged, divided by an exact
// factor (the deck's unit in the column's: 0.3048 m per ft, its square or
// its cube; 1000 ppt per mass fraction), or from degC to degF.
enum class Conversion { kNone, kDivide, kCelsiusToFahrenheit };

// One unit a column may be written in, as it stands in brackets.
struct ColumnUnit {
  std::string_view name;
  FieldKind kind;
  Conversion conversion;
  double divisor;  // for kDivide: the column's units in one of the deck's
};

// The unit named `name` for a column of `kind`, or nothing when it does
// not fit the kind.
std::optional<ColumnUnit> find_column_unit(FieldKind kind, std::string_view name);

// The units a column of `kind` may name, for messages ("cfs, ft3/s, m3/s").
std::string_view unit_choices(FieldKind kind);

// A kind's name in messages ("a flow").
std::string_view kind_name(FieldKind kind);

// A table's value in the deck's unit. Temperatures convert as
// degF = degC * 9 / 5 + 32, in that order; every other unit by its exact
// factor (0.3048 m per ft and its square and cube).
double to_deck_unit(const ColumnUnit& unit, double value);

}  // namespace riverplume
