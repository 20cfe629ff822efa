// Prints the validation table of doc/jetpath.md from fresh jetpath runs: for each
// case the classical result, the model's own prediction and what the runs give.
//   validation_table               prints the table (Markdown)
//   validation_table --check FILE  exits 1 unless FILE holds the table verbatim
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/physics/physics_measures.h"
#include "tests/physics/physics_runs.h"

namespace {

using physics::Measures;

std::string table;  // the table as it is built, printed or checked at the end

// The newline added here is part of the table, so with --check even the last row must be followed
// by one in the file.
void line(const std::string& text) { table += text + "\n"; }

// The cells are joined as they come, without escaping, so a vertical bar inside a cell would start
// a fifth column.
void row(const std::string& name, const std::string& classical, const std::string& model,
         const std::string& measured) {
  line("| " + name + " | " + classical + " | " + model + " | " + measured + " |");
}

// The buffer holds 511 characters and snprintf cuts off the rest without a sign, so a longer cell
// would lose its end. Arguments pass through unchanged: their number, order and types must match
// the conversions. A percent sign meant as text is written twice here, but once in the cells that
// bypass this function.
template <typename... Values>
std::string format(const char* fmt, Values... values) {
  char text[512];
  std::snprintf(text, sizeof text, fmt, values...);
  return text;
}

// The wording, the order of the rows and the digits in each conversion all go into the text that
// --check compares, so a change to any of them calls for a new copy of the table in the checked
// document.
void build_table() {
  const Measures m = physics::measure_all();
  line("| case | classical result (top-hat, same alpha) | the model's own prediction | "
       "measured from jetpath runs |");
  line("|---|---|---|---|");
  row("round jet, still water", "Q - Q0 = 2 sqrt(pi) alpha sqrt(Q0 W0) s",
      "the same, exactly (k cancels): D = d0 + 4 alpha s, dil = 1 + 4 alpha s/d0, U dil = U0",
      format("Q/classical = %.4f at s = %.0f ft; D and dil off their lines by at most %.3f ft "
             "and %.4f (printed digits)",
             m.round_jet_flux_ratio, m.round_jet_length, m.round_jet_size_error,
             m.round_jet_dil_error));
  // The 0.707 is the limit of sqrt(1 + 2x) / sqrt(1 + 4x) for large x = alpha s/d0. At x = 100 it
  // is sqrt(201/401) = 0.708, so a run of finite length gives a ratio slightly above the limit.
  row("plane jet (slot), still water", "two faces: dil^2 = 1 + 4 alpha s/d0",
      "one face: B = d0 + 2 alpha s, dil^2 = 1 + 2 alpha s/d0, so dil tends to 2^(-1/2) = "
      "0.707 of the two-face result",
      format("dil/two-face = %.3f at s = %.0f ft; B off its line by at most %.3f ft",
             m.plane_jet_two_face_ratio, m.plane_jet_length, m.plane_jet_size_error));
  // The measured slope is divided by 2.4 alpha, the 12/5 alpha of the prediction, so 1.0000 in the
  // cell means full agreement.
  row("round plume, still water, 100 to 1000 d0",
      "b = (6/5) alpha z; Q = (6 alpha/5) (9 alpha/10)^(1/3) pi^(2/3) B^(1/3) z^(5/3); w ~ "
      "z^(-1/3)",
      "buoyancy over k: D = (12/5) alpha z, dil ~ z^(5/3), V ~ z^(-1/3); dil k^(-1/3) = 0.909 of "
      "the classical",
      format("dD/dz = %.4f (12/5) alpha; dil ~ z^%.4f; V ~ z^%.3f; dil/classical = %.3f",
             m.round_plume.size_slope / (2.4 * physics::round_plume_deck().alpha_in),
             m.round_plume.dil_exponent, m.round_plume.v_exponent,
             m.round_plume.classical_ratio));
  row("line plume (slot), still water, 100 to 1000 d0",
      "two faces: width 2 alpha z; Q = 2 alpha (B/(2 alpha))^(1/3) z; w constant",
      "one face: B = alpha z, dil ~ z, V = (B/(k alpha))^(1/3) constant; dil 2^(-2/3) k^(-1/3) "
      "= 0.559 of the classical",
      format("dB/dz = %.4f alpha; dil ~ z^%.4f; V ~ z^%.3f; dil/classical = %.3f",
             m.line_plume.size_slope / physics::line_plume_deck().alpha_in,
             m.line_plume.dil_exponent, m.line_plume.v_exponent, m.line_plume.classical_ratio));
  // Both ratios are taken before the coefficients are shortened to three decimals, so they can
  // differ in the last digit from dividing the numbers shown.
  row("entrainment coefficient (alpha_in = 0)", "plume alpha about 5/3 of jet alpha (experiments)",
      "the Froude-number law between its clamps: at most 0.061518/0.053800 = 1.143 (round), "
      "0.080395/0.052950 = 1.518 (slot)",
      format("printed initial coefficients: round %.3f/%.3f = %.2f, slot %.3f/%.3f = %.2f",
             m.alpha_round_plume, m.alpha_round_jet, m.alpha_round_plume / m.alpha_round_jet,
             m.alpha_slot_plume, m.alpha_slot_jet, m.alpha_slot_plume / m.alpha_slot_jet));
  // The worst rows are fractions of the rounding bound. The factor 100 makes them percentages, and
  // 100 % is a row just at the bound.
  row("tracers, uniform river", "(Tplm - Tamb) dil = Tdis - Tamb, the same for salinity",
      "the same, exactly",
      format("every row within its printed digits (worst row at %.0f %% of the rounding bound "
             "for temperature, %.0f %% for salinity)",
             100 * m.tracer_t_worst, 100 * m.tracer_s_worst));
  // The first path's length is passed twice because the sentence names it twice. Only the eight
  // conversions follow the runs; the words between them are fixed text.
  row("bent-over jet in a current", "dil ~ x^(2/3); the jet takes up the current's speed",
      "V dil = V0 and (U - Uamb/k) dil = U0 - Uamb/k: U tends to Uamb/k = 0.752 Uamb, the "
      "relative speed to 0.248 Uamb, and dil grows like s^2",
      format("U = %.2f Uamb (printed to 2 decimals) at s = %.0f ft; V dil = V0 on every row; "
             "over the second half of the path dil ~ s^%.2f (x^%.2f) on a path of %.0f ft, "
             "s^%.2f (x^%.2f) on a path of %.0f ft",
             m.cross_flow_u_ratio, m.cross_flow_length, m.cross_flow_dil_exponent,
             m.cross_flow_x_exponent, m.cross_flow_length, m.long_flow_dil_exponent,
             m.long_flow_x_exponent, m.long_flow_length));
  // C: the rise of the top-hat equations with alpha = 1, B/pi = 1, N = 1.
  row("linear stratification, still water",
      format("first rise z = C alpha^(-1/2) (B/pi)^(1/4) N^(-3/4), C = %.2f (point source)",
             physics::tophat_rise_height(1, physics::kPi, 1, 1)),
      "z ~ N^(-3/4); buoyancy over k makes z k^(1/8) = 1.036 of the classical",
      format("z ~ N^%.3f over a factor 4 in N; first rise = %.3f of the classical, %.3f of "
             "k^(1/8) times it; in a deeper column the summary's maximum elevation is %.1f ft, "
             "the first rise %.1f ft",
             m.rise_n_exponent, m.rise_classical_ratio, m.rise_model_ratio, m.rise_summary_max,
             m.rise_first));
}

}  // namespace

// The exit status is 0 when the table was printed or found, 1 when the file does not hold it and 2
// for other arguments. The table is built first, so even a usage error waits for the measurements.
int main(int argc, char** argv) {
  build_table();
  if (argc == 3 && std::string(argv[1]) == "--check") {
    // A file that cannot be opened leaves the text empty. The table has at least its heading, so
    // the search then fails and the result is 1, as for an outdated file.
    std::ifstream in(argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    // The table must appear as one unbroken block, while the text before and after it is free.
    if (text.str().find(table) != std::string::npos) return 0;
    std::printf("%s does not hold this validation table:\n%s", argv[2], table.c_str());
    return 1;
  }
  if (argc != 1) {
    std::printf("usage: validation_table [--check FILE]\n");
    return 2;
  }
  // fputs takes the text as it is. As a printf format, the percent signs in the tracer row would
  // be read as conversions.
  std::fputs(table.c_str(), stdout);
  return 0;
}
