// The units the export writes: the suite's own (US customary: ft, fps,
// degF, lb/ft3) or SI, with exact factors. Every conversion and every unit
// label of the export comes from here.
#pragma once

#include <optional>
#include <string_view>

namespace riverplume {

enum class UnitSystem { kUs, kSi };

// Exact by definition (the international foot and pound of 1959).
constexpr double kMetresPerFoot = 0.3048;
constexpr double kKilogramsPerPound = 0.45359237;
// degC = (degF - 32) / 1.8; a temperature difference is divided by 1.8 alone.
constexpr double kFahrenheitZeroOffset = 32;
constexpr double kFahrenheitPerCelsius = 1.8;

// The kinds of quantity the suite's files hold, in their US units.
enum class Quantity {
  kLength,                 // ft -> m
  kArea,                   // ft2 -> m2
  kVolume,                 // ft3 -> m3
  kVelocity,               // ft/s -> m/s
  kFlow,                   // ft3/s (cfs) -> m3/s
  kDensity,                // lb/ft3 -> kg/m3
  kTemperature,            // degF -> degC
  kTemperatureDifference,  // degF -> degC (a difference: no offset)
  kSeedMass,               // ug ft3/l -> ug m3/l: concentration times volume
};

// `us_value`, given in the suite's unit of `quantity`, in `system`.
double in_units(Quantity quantity, UnitSystem system, double us_value);

// The unit as a CSV column name ends in it: "ft", "m_per_s", "degC",
// "kg_per_m3", "ug_ft3_per_l".
std::string_view column_unit(Quantity quantity, UnitSystem system);

// The unit in UDUNITS form, as CF attributes carry it: "ft", "m", "m s-1".
std::string_view udunits_unit(Quantity quantity, UnitSystem system);

// The unit as a picture's axis or a page's table shows it: "ft", "m",
// "fps", "m/s", "ft²", "degF", "degC".
std::string_view display_unit(Quantity quantity, UnitSystem system);

// What a file's header or attribute says about its units.
std::string_view units_statement(UnitSystem system);

// The system a --units word names ("us" or "si"); nothing for any other word.
std::optional<UnitSystem> unit_system_named(std::string_view word);

}  // namespace riverplume
