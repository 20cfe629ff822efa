/*
 * Holds the units a case table may use in one constant table and turns values written in them into
 * the deck's own. A caller first asks find_column_unit for the unit that fits a column's kind,
 * then passes it to to_deck_unit with a value. The other two functions only supply words for
 * messages. The lists in unit_choices are written by hand, so a unit added to kUnits must be added
 * there too.
 */
#include "riverplume/cases/case_units.h"

#include <array>

#include "riverplume/formats/units.h"

namespace riverplume {

namespace {

constexpr double kSquareMetresPerSquareFoot = kMetresPerFoot * kMetresPerFoot;
constexpr double kCubicMetresPerCubicFoot = kMetresPerFoot * kMetresPerFoot * kMetresPerFoot;
constexpr double kPartsPerThousand = 1000;  // ppt (g/kg) in one mass fraction

// The deck's own unit of each kind comes first: a column in it is taken as
// it stands.
constexpr std::array<ColumnUnit, 20> kUnits = {{
    {"ft", FieldKind::kLength, Conversion::kNone, 1},
    {"m", FieldKind::kLength, Conversion::kDivide, kMetresPerFoot},
    {"ft2", FieldKind::kArea, Conversion::kNone, 1},
    {"sq.ft", FieldKind::kArea, Conversion::kNone, 1},
    {"m2", FieldKind::kArea, Conversion::kDivide, kSquareMetresPerSquareFoot},
    {"cfs", FieldKind::kFlow, Conversion::kNone, 1},
    {"ft3/s", FieldKind::kFlow, Conversion::kNone, 1},
    {"m3/s", FieldKind::kFlow, Conversion::kDivide, kCubicMetresPerCubicFoot},
    {"degF", FieldKind::kTemperature, Conversion::kNone, 1},
    {"F", FieldKind::kTemperature, Conversion::kNone, 1},
    {"degC", FieldKind::kTemperature, Conversion::kCelsiusToFahrenheit, 1},
    {"C", FieldKind::kTemperature, Conversion::kCelsiusToFahrenheit, 1},
    {"mass", FieldKind::kSalinity, Conversion::kNone, 1},
    {"kg/kg", FieldKind::kSalinity, Conversion::kNone, 1},
    {"ppt", FieldKind::kSalinity, Conversion::kDivide, kPartsPerThousand},
    {"g/kg", FieldKind::kSalinity, Conversion::kDivide, kPartsPerThousand},
    {"fps", FieldKind::kVelocity, Conversion::kNone, 1},
    {"ft/s", FieldKind::kVelocity, Conversion::kNone, 1},
    {"m/s", FieldKind::kVelocity, Conversion::kDivide, kMetresPerFoot},
    {"deg", FieldKind::kAngle, Conversion::kNone, 1},
}};

}  // namespace

// Kind and name must both match, letter for letter, so "m" fits a length but not a flow, and
// "degf" fits nothing. kPlain has no entry in kUnits, so a plain number takes no unit.
std::optional<ColumnUnit> find_column_unit(FieldKind kind, std::string_view name) {
  for (const ColumnUnit& unit : kUnits)
    if (unit.kind == kind && unit.name == name) return unit;
  return std::nullopt;
}

std::string_view unit_choices(FieldKind kind) {
  switch (kind) {
    case FieldKind::kLength: return "ft, m";
    case FieldKind::kArea: return "ft2, sq.ft, m2";
    case FieldKind::kFlow: return "cfs, ft3/s, m3/s";
    case FieldKind::kTemperature: return "degF, F, degC, C";
    case FieldKind::kSalinity: return "mass, kg/kg, ppt, g/kg";
    case FieldKind::kVelocity: return "fps, ft/s, m/s";
    case FieldKind::kAngle: return "deg";
    case FieldKind::kPlain: return "none";
  }
  return "";
}

std::string_view kind_name(FieldKind kind) {
  switch (kind) {
    case FieldKind::kLength: return "a length";
    case FieldKind::kArea: return "an area";
    case FieldKind::kFlow: return "a flow";
    case FieldKind::kTemperature: return "a temperature";
    case FieldKind::kSalinity: return "a salinity";
    case FieldKind::kVelocity: return "a velocity";
    case FieldKind::kAngle: return "an angle";
    case FieldKind::kPlain: return "a number without unit";
  }
  return "";
}

// The divisor counts only for kDivide: 3.048 m becomes 3.048 / 0.3048 = 10 ft, and 35 ppt becomes
// 35 / 1000 = 0.035.
double to_deck_unit(const ColumnUnit& unit, double value) {
  switch (unit.conversion) {
    case Conversion::kNone: return value;
    case Conversion::kDivide: return value / unit.divisor;
    // 20 degC gives 20 * 9 / 5 + 32 = 68 degF. The double is multiplied first because 9 / 5 on its
    // own would be an integer division and give 1.
    case Conversion::kCelsiusToFahrenheit: return value * 9 / 5 + 32;
  }
  return value;
}

}  // namespace riverplume
