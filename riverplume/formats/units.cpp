/*
 * Converts US customary values to SI and supplies the unit labels that go with them. in_units does
 * the arithmetic, while the label functions spell the same pair of quantity and system for CSV
 * column names, UDUNITS attributes and displayed text. A caller has to pass the same pair to the
 * conversion and to the label, or number and unit disagree. No state is kept, and the labels are
 * views of string literals, so they stay valid for the whole run.
 */
#include "riverplume/formats/units.h"

namespace riverplume {

double in_units(Quantity quantity, UnitSystem system, double us_value) {
  if (system == UnitSystem::kUs) return us_value;
  switch (quantity) {
    case Quantity::kLength:
    case Quantity::kVelocity:
      // Velocity shares the length factor because the second is the same in both systems: 10 ft/s
      // becomes 3.048 m/s.
      return us_value * kMetresPerFoot;
    case Quantity::kArea:
      return us_value * (kMetresPerFoot * kMetresPerFoot);
    case Quantity::kVolume:
    case Quantity::kFlow:
    case Quantity::kSeedMass:
      // Flow and seed mass each hold one cubic foot; their seconds, micrograms and litres do not
      // change, so the volume factor is enough.
      return us_value * (kMetresPerFoot * kMetresPerFoot * kMetresPerFoot);
    case Quantity::kDensity:
      // The cubic foot is in the denominator, so its factor divides: 62.4 lb/ft3 gives about
      // 999.55 kg/m3.
      return us_value * (kKilogramsPerPound / (kMetresPerFoot * kMetresPerFoot * kMetresPerFoot));
    case Quantity::kTemperature:
      // The offset has to come off before the division: 68 degF gives (68 - 32) / 1.8 = 20 degC.
      return (us_value - kFahrenheitZeroOffset) / kFahrenheitPerCelsius;
    case Quantity::kTemperatureDifference:
      return us_value / kFahrenheitPerCelsius;
  }
  return us_value;
}

std::string_view column_unit(Quantity quantity, UnitSystem system) {
  const bool si = system == UnitSystem::kSi;
  switch (quantity) {
    case Quantity::kLength: return si ? "m" : "ft";
    case Quantity::kArea: return si ? "m2" : "ft2";
    case Quantity::kVolume: return si ? "m3" : "ft3";
    case Quantity::kVelocity: return si ? "m_per_s" : "ft_per_s";
    case Quantity::kFlow: return si ? "m3_per_s" : "ft3_per_s";
    case Quantity::kDensity: return si ? "kg_per_m3" : "lb_per_ft3";
    case Quantity::kTemperature:
    case Quantity::kTemperatureDifference: return si ? "degC" : "degF";
    case Quantity::kSeedMass: return si ? "ug_m3_per_l" : "ug_ft3_per_l";
  }
  return "";
}

std::string_view udunits_unit(Quantity quantity, UnitSystem system) {
  const bool si = system == UnitSystem::kSi;
  switch (quantity) {
    case Quantity::kLength: return si ? "m" : "ft";
    case Quantity::kArea: return si ? "m2" : "ft2";
    case Quantity::kVolume: return si ? "m3" : "ft3";
    case Quantity::kVelocity: return si ? "m s-1" : "ft s-1";
    case Quantity::kFlow: return si ? "m3 s-1" : "ft3 s-1";
    case Quantity::kDensity: return si ? "kg m-3" : "lb ft-3";
    case Quantity::kTemperature: return si ? "degC" : "degF";
    // UDUNITS reads degC as a scale with an offset, which would be wrong for a difference; K has
    // the same step without one.
    case Quantity::kTemperatureDifference: return si ? "K" : "degF";
    case Quantity::kSeedMass: return si ? "ug m3 l-1" : "ug ft3 l-1";
  }
  return "";
}

std::string_view display_unit(Quantity quantity, UnitSystem system) {
  const bool si = system == UnitSystem::kSi;
  switch (quantity) {
    case Quantity::kLength: return si ? "m" : "ft";
    case Quantity::kArea: return si ? "m\u00b2" : "ft\u00b2";
    case Quantity::kVolume: return si ? "m\u00b3" : "ft\u00b3";
    case Quantity::kVelocity: return si ? "m/s" : "fps";
    case Quantity::kFlow: return si ? "m\u00b3/s" : "cfs";
    case Quantity::kDensity: return si ? "kg/m\u00b3" : "lb/ft\u00b3";
    case Quantity::kTemperature:
    case Quantity::kTemperatureDifference: return si ? "degC" : "degF";
    case Quantity::kSeedMass: return si ? "\u00b5g\u00b7m\u00b3/l" : "\u00b5g\u00b7ft\u00b3/l";
  }
  return "";
}

std::string_view units_statement(UnitSystem system) {
  return system == UnitSystem::kSi
             ? "SI units: lengths in m (0.3048 m per ft, exact), areas in m2, volumes in m3, "
               "velocities in m/s, densities in kg/m3 (0.45359237 kg per lb, exact), "
               "temperatures in degC; concentrations as log10 of ug/l"
             : "the suite's own units: lengths in ft, areas in ft2, volumes in ft3, velocities in "
               "ft/s, densities in lb/ft3, temperatures in degF; concentrations as log10 of ug/l";
}

// The match is exact, case included: "SI" gives nullopt.
std::optional<UnitSystem> unit_system_named(std::string_view word) {
  if (word == "us") return UnitSystem::kUs;
  if (word == "si") return UnitSystem::kSi;
  return std::nullopt;
}

}  // namespace riverplume
