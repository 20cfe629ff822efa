// riverplume run and sweep, run as a user runs them: each case's jetpath as
// a process in its folder, results gathered in the table's order whatever
// the number of processes, shards merged, a killed sweep resumed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/blackbox.h"

namespace {

namespace fs = std::filesystem;
using blackbox::read_file;
using blackbox::RunResult;
using blackbox::TempDir;
using blackbox::write_file;

const std::string kBaseDeck = std::string(EXAMPLES_DIR) + "/warm_round.dck";

// `exe` lets a test start a copy of riverplume that has another jetpath, or none, beside it.
RunResult riverplume(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& exe = RIVERPLUME_EXE) {
  return blackbox::run_program(exe, args, dir);
}

// A dozen cases around the warm round jet: discharges in cfs, discharge
// temperatures in degC, river velocities in m/s, and one discharge of 0
// that jetpath refuses.
std::string twelve_cases() {
  std::string table = "case,Qdis,Tdis[degC],Uamb[m/s],Sdis[ppt],title\n";
  int n = 0;
  for (double q : {30.0, 50.0, 70.0})
    for (double t : {30.0, 35.0})
      for (double u : {0.4, 0.6}) {
        // The river velocity changes fastest and the discharge slowest, so odd cases have 0.4 m/s
        // and even ones 0.6. Case 7 would be 50 cfs, 35 degC and 0.4 m/s; its discharge is the one
        // replaced by 0.
        ++n;
        char row[160];
        std::snprintf(row, sizeof row, "k%02d,%g,%g,%g,0.2,case %d\n", n, n == 7 ? 0.0 : q, t, u, n);
        table += row;
      }
  return table;
}

// A CSV line's fields (quoted fields may hold commas and doubled quotes).
std::vector<std::string> csv_fields(const std::string& line) {
  // There is one field from the start, so an empty line gives one empty field and a trailing comma
  // gives an empty last one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t n = 0; n < line.size(); ++n) {
    const char c = line[n];
    // The doubled quote must be tested before the single one, which would otherwise end the
    // quoting. The line "x ""y"", z",1 gives two fields: x "y", z and 1.
    if (quoted && c == '"' && n + 1 < line.size() && line[n + 1] == '"') {
      fields.back() += '"';
      ++n;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

// results.csv as one map of column name to value per row.
std::vector<std::map<std::string, std::string>> results_rows(const std::string& path) {
  const std::vector<std::string> lines = blackbox::split_lines(read_file(path));
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = csv_fields(lines[0]);
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::vector<std::string> fields = csv_fields(lines[n]);
    // A row of the wrong length fails the test but doesn't end it; the row is then filled with the
    // columns that both lines have.
    EXPECT_EQ(fields.size(), header.size()) << lines[n];
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < header.size() && k < fields.size(); ++k) row[header[k]] = fields[k];
    rows.push_back(row);
  }
  return rows;
}

// The value printed after the dots of a "label....... value [unit]" line.
std::string console_value(const std::string& console, const std::string& label) {
  for (const std::string& line : blackbox::split_lines(console)) {
    // The two dots make the label match whole: a longer label that merely begins with the same
    // words is passed over.
    if (!line.starts_with(label + "..")) continue;
    // Skips the dots and blanks after the label, then takes all up to the next blank, which leaves
    // the unit out; without a later blank the value runs to the end of the line.
    const std::size_t value = line.find_first_not_of(". ", label.size());
    return line.substr(value, line.find(' ', value) - value);
  }
  ADD_FAILURE() << "no line " << label;
  return "";
}

// The sweep's files that must not depend on how it was run.
void expect_same_sweep(const std::string& a, const std::string& b) {
  // Compared byte for byte, so even a different order of rows or another rounding of a number
  // would show. The case folders are not looked at here.
  for (const char* name : {"results.csv", "report.html", "sweep-paths.svg", "sweep-dilution.svg"})
    EXPECT_EQ(read_file(a + "/" + name), read_file(b + "/" + name)) << name;
}

TEST(Sweep, ResultsAreEachCasesOwnConsole) {
  TempDir dir;
  write_file(dir.file("cases.csv"), twelve_cases());
  const RunResult run = riverplume({"sweep", "cases.csv", "--base", kBaseDeck, "-j", "4"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // not a terminal: no progress line
  // The refused case counts among the 12 run as well as being the 1 not completed, and it doesn't
  // make the sweep itself fail.
  EXPECT_EQ(run.out,
            "12 cases: 12 run, 0 kept from an earlier sweep; 1 not completed by jetpath\n"
            "wrote cases/results.csv\nwrote cases/sweep-paths.svg\nwrote cases/sweep-dilution.svg\n"
            "wrote cases/report.html\n");
  const auto rows = results_rows(dir.file("cases/results.csv"));
  ASSERT_EQ(rows.size(), 12u);
  // Rows must stand in the table's order although four processes may finish their cases in
  // another.
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const auto& row = rows[n];
    const std::string id = row.at("case");
    EXPECT_EQ(row.at("row"), std::to_string(n + 1));
    const std::string folder = dir.file("cases/cases/" + id);
    const std::string console = read_file(folder + "/jetpath.txt");
    // The deck jetpath read holds the table's values in its own units.
    const std::vector<std::string> deck = blackbox::split_lines(read_file(folder + "/" + id + ".dck"));
    EXPECT_EQ(deck[0], "case " + std::to_string(n + 1));
    // 0.2 ppt is a mass fraction of 0.0002, written with 17 significant digits so that the double
    // survives being read back; the temperature must be the same text in the deck as in
    // results.csv.
    EXPECT_TRUE(deck[2].starts_with(row.at("Tdis_degF") + " 0.00020000000000000001 ")) << deck[2];
    // Compared exactly, without a tolerance: 0.4 m/s is 0.4 / 0.3048 ft/s, about 1.312. Rows with
    // an even index are the odd cases, those with 0.4.
    EXPECT_EQ(std::strtod(row.at("Uamb_ft_per_s").c_str(), nullptr), (n % 2 == 0 ? 0.4 : 0.6) / 0.3048);
    // A refused case keeps its row, with its inputs, status and message, while its result is left
    // empty. The status is the full 605, which an exit code of 8 bits can't carry (605 - 512 =
    // 93).
    if (id == "k07") {
      EXPECT_EQ(row.at("Qdis_ft3_per_s"), "0");
      EXPECT_EQ(row.at("jetpath_status"), "605");
      EXPECT_EQ(row.at("jetpath_message"), "ERROR: diffuser discharge<=0");
      EXPECT_EQ(row.at("final_dilution"), "");
      EXPECT_NE(console.find("ERROR: diffuser discharge<=0"), std::string::npos);
      continue;
    }
    EXPECT_EQ(row.at("jetpath_status"), "0");
    EXPECT_EQ(row.at("jetpath_message"), "");
    EXPECT_EQ(row.at("final_dilution"), console_value(console, "final dilution"));
    EXPECT_EQ(row.at("final_temperature_degF"), console_value(console, "final mean plume temperature"));
    EXPECT_EQ(row.at("final_salinity_mass_fraction"), console_value(console, "final mean plume salinity"));
    EXPECT_EQ(row.at("max_elevation_ft"), console_value(console, "maximum elevation reached by plume"));
    const bool surface = console.find("centerline of plume has reached the surface") != std::string::npos;
    // The stop reason is derived from the console text, so the column is checked against the
    // sentence jetpath prints and not against a fixed list of cases.
    EXPECT_EQ(row.at("stop_reason"), surface ? "centreline_surface" : "step_limit") << id;
    // The case's own exports hold the same summary.
    const std::vector<std::string> summary = blackbox::split_lines(read_file(folder + "/summary.csv"));
    ASSERT_EQ(summary.size(), 2u);
    const std::vector<std::string> names = csv_fields(summary[0]), values = csv_fields(summary[1]);
    // Every column of the case's summary must also be in results.csv under the same name with the
    // same text; at() throws if one is absent.
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(row.at(names[k]), values[k]) << names[k];
    EXPECT_TRUE(blackbox::file_exists(folder + "/path.csv"));
  }
  // The same cases in SI: the inputs as the table gave them, the results converted.
  const RunResult si = riverplume({"sweep", "cases.csv", "--base", kBaseDeck, "--units", "si", "-o", "si"}, dir.path);
  ASSERT_EQ(si.status, 0) << si.err;
  const auto si_rows = results_rows(dir.file("si/results.csv"));
  ASSERT_EQ(si_rows.size(), 12u);
  EXPECT_EQ(si_rows[0].at("Tdis_degC"), "30");
  EXPECT_EQ(si_rows[0].at("Uamb_m_per_s"), "0.4");
  // The expected value starts from the number printed in the other table, and equality is exact,
  // so the conversion must round just as this expression does.
  EXPECT_EQ(std::strtod(si_rows[0].at("final_temperature_degC").c_str(), nullptr),
            (std::strtod(rows[0].at("final_temperature_degF").c_str(), nullptr) - 32) / 1.8);
  EXPECT_EQ(std::strtod(si_rows[0].at("max_elevation_m").c_str(), nullptr),
            std::strtod(rows[0].at("max_elevation_ft").c_str(), nullptr) * 0.3048);
  // A dilution is a ratio, so its text must not change with the units.
  EXPECT_EQ(si_rows[0].at("final_dilution"), rows[0].at("final_dilution"));
  // The page draws in the results' units.
  EXPECT_NE(read_file(dir.file("si/sweep-paths.svg")).find("distance downstream X [m]"), std::string::npos);
  EXPECT_NE(read_file(dir.file("si/sweep-dilution.svg")).find("distance along the path s [m]"), std::string::npos);
  EXPECT_NE(read_file(dir.file("cases/sweep-paths.svg")).find("distance downstream X [ft]"), std::string::npos);
}

TEST(Sweep, AnyNumberOfProcessesGivesTheSameBytes) {
  TempDir dir;
  write_file(dir.file("cases.csv"), twelve_cases());
  // One process finishes the cases strictly one after another, while eight can finish them in any
  // order; the pair would show any dependence on timing.
  ASSERT_EQ(riverplume({"sweep", "cases.csv", "--base", kBaseDeck, "-j", "1", "-o", "one"}, dir.path).status, 0);
  ASSERT_EQ(riverplume({"sweep", "cases.csv", "--base", kBaseDeck, "-j", "8", "-o", "eight"}, dir.path).status, 0);
  expect_same_sweep(dir.file("one"), dir.file("eight"));
  // expect_same_sweep covers the sweep's own files only, so one case's console is compared as
  // well.
  EXPECT_EQ(read_file(dir.file("one/cases/k05/jetpath.txt")), read_file(dir.file("eight/cases/k05/jetpath.txt")));
}

TEST(Sweep, ShardsMergedAreOneSweep) {
  TempDir dir;
  write_file(dir.file("cases.csv"), twelve_cases());
  ASSERT_EQ(riverplume({"sweep", "cases.csv", "--base", kBaseDeck, "-o", "whole"}, dir.path).status, 0);
  // Three shards into one folder, as a job array on a shared file system does.
  for (const char* shard : {"2/3", "0/3", "1/3"}) {
    const RunResult run = riverplume({"sweep", "cases.csv", "--base", kBaseDeck, "-o", "shared", "--shard", shard, "-j", "2"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("4 cases: 4 run, 0 kept")) << run.out;
  }
  // Element 1 is the first line after the header. Shard 1 of 3 starts at row 2, where a split into
  // blocks of four would start at row 5, and the row keeps its number from the whole table.
  EXPECT_EQ(blackbox::split_lines(read_file(dir.file("shared/results-1-of-3.csv")))[1].substr(0, 6), "2,k02,");
  // A shard writes a table under its own name; results.csv appears only with the merge.
  EXPECT_FALSE(blackbox::file_exists(dir.file("shared/results.csv")));
  const RunResult merged = riverplume({"sweep", "--merge", "shared"}, dir.path);
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, "12 cases merged; 1 not completed by jetpath\nwrote shared/results.csv\n"
                        "wrote shared/sweep-paths.svg\nwrote shared/sweep-dilution.svg\nwrote shared/report.html\n");
  expect_same_sweep(dir.file("whole"), dir.file("shared"));
  // Two shards on hosts of their own, their folders copied back and merged elsewhere.
  for (const char* shard : {"0/2", "1/2"}) {
    const std::string out = std::string("host") + shard[0];
    ASSERT_EQ(riverplume({"sweep", "cases.csv", "--base", kBaseDeck, "-o", out, "--shard", shard}, dir.path).status, 0);
  }
  // The folders are named in reverse, yet the joined table must come out in the order of the whole
  // one.
  const RunResult apart = riverplume({"sweep", "--merge", "host1", "host0", "-o", "joined"}, dir.path);
  ASSERT_EQ(apart.status, 0) << apart.err;
  EXPECT_EQ(read_file(dir.file("joined/results.csv")), read_file(dir.file("whole/results.csv")));
  // Row 2 fell to shard 1 of 2, so its link must lead from the joined folder to host1, where the
  // case's files still are.
  EXPECT_NE(read_file(dir.file("joined/report.html")).find("href=\"../host1/cases/k02/\""), std::string::npos);
  // A shard missing is an error, not a shorter table.
  const RunResult missing = riverplume({"sweep", "--merge", "host0", "-o", "joined"}, dir.path);
  EXPECT_EQ(missing.status, 7);
  EXPECT_EQ(missing.err, "riverplume: shard 1 of 2 is missing: no results-1-of-2.csv\n");
}

// Starts the sweep in its own process group, in `dir`, without waiting.
pid_t start_sweep(const std::string& exe, const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> words = {exe};
  words.insert(words.end(), args.begin(), args.end());
  // argv holds pointers into `words`, so `words` must not change from here to execv. Both are
  // built before the fork, and the child uses its own copy of them.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Set in the child and again in the parent, because either may run first: the group must exist
    // before the caller signals it by the negative pid.
    setpgid(0, 0);
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test program. As the folder changes before execv, `exe` must be an absolute path.
    if (chdir(dir.c_str()) != 0) _exit(127);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  setpgid(pid, pid);
  return pid;
}

// The case folders a sweep has completed (the temporary ones start with '.').
std::vector<std::string> complete_cases(const std::string& cases) {
  std::vector<std::string> names;
  // With an error code, a folder the sweep hasn't created yet gives an empty list and not an
  // exception, so a caller can poll from the very start.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(cases, error))
    if (!entry.path().filename().string().starts_with(".")) names.push_back(entry.path().filename().string());
  return names;
}

// A copy of riverplume in DIR/bin with a jetpath beside it: a shell script
// that runs `before`, then the real jetpath, then `after`, keeping its status.
std::string riverplume_beside(const TempDir& dir, const std::string& before, const std::string& after) {
  const std::string bin = dir.file("bin");
  fs::create_directories(bin);
  // copy_file throws when the target exists, so this can be called once per temporary folder.
  fs::copy_file(RIVERPLUME_EXE, bin + "/riverplume");
  // The status is saved right after jetpath ends, because any command in `after` would overwrite
  // $?. "$@" hands the arguments on unchanged.
  write_file(bin + "/jetpath", "#!/bin/sh\n" + before + "\n\"" + JETPATH_EXE +
                                   "\" \"$@\"\nstatus=$?\n" + after + "\nexit $status\n");
  // Without the execute bit the script could not be started as a program.
  fs::permissions(bin + "/jetpath", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  return bin + "/riverplume";
}

TEST(Sweep, ACaseEndedByASignalIsRunAgain) {
  TempDir dir;
  // The jetpath of case k05 is killed before it starts, as Ctrl-C or a
  // scheduler would end it.
  const std::string killing = riverplume_beside(dir, "[ \"$1\" = k05.dck ] && kill -KILL $$", "");
  write_file(dir.file("cases.csv"), twelve_cases());
  const std::vector<std::string> args = {"sweep", "cases.csv", "--base", kBaseDeck};
  const RunResult run = riverplume(args, dir.path, killing);
  ASSERT_EQ(run.status, 0) << run.err;
  // Two are not completed: k05, which was killed, and k07, which jetpath refuses.
  EXPECT_TRUE(run.out.starts_with("12 cases: 12 run, 0 kept from an earlier sweep; 2 not completed")) << run.out;
  const auto rows = results_rows(dir.file("cases/results.csv"));
  // Index 4 is k05. A process ended by a signal has no exit status, so the column is empty and the
  // message names the signal.
  EXPECT_EQ(rows.at(4).at("jetpath_status"), "");
  EXPECT_EQ(rows.at(4).at("jetpath_message"), "jetpath was ended by signal 9 (Killed)");
  // The case's files stay under the temporary name, so the folder never looks complete and the
  // next sweep knows to run it.
  EXPECT_FALSE(fs::exists(dir.file("cases/cases/k05")));
  EXPECT_TRUE(fs::exists(dir.file("cases/cases/.partial-k05")));
  // Run again with jetpath whole: only that case runs.
  const RunResult again = riverplume(args, dir.path);
  // The refusal of k07 is a finished result and is kept, so 11 are kept and the one not completed
  // is k07 alone.
  EXPECT_TRUE(again.out.starts_with("12 cases: 1 run, 11 kept from an earlier sweep; 1 not completed")) << again.out;
  EXPECT_FALSE(fs::exists(dir.file("cases/cases/.partial-k05")));
  EXPECT_EQ(results_rows(dir.file("cases/results.csv")).at(4).at("jetpath_status"), "0");
}

TEST(Sweep, AKilledSweepResumesWithTheMissingCases) {
  TempDir dir;
  // riverplume with a jetpath beside it that takes a tenth of a second a
  // case, so that the sweep is surely killed mid-way.
  const std::string riverplume_slow = riverplume_beside(dir, "", "sleep 0.1");
  std::string table = "case,Qdis,Tdis\n";
  // Case n has a discharge of 20 + 3n and a temperature of 85 + n, so no two rows are alike; s9
  // gets -1, which makes it the one case not completed.
  for (int n = 1; n <= 24; ++n)
    table += "s" + std::to_string(n) + "," + std::to_string(n == 9 ? -1 : 20 + 3 * n) + "," +
             std::to_string(85 + n) + "\n";
  write_file(dir.file("cases.csv"), table);
  const std::vector<std::string> args = {"sweep", "cases.csv", "--base", kBaseDeck, "-j", "2"};
  const pid_t pid = start_sweep(riverplume_slow, args, dir.path);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for progress and not for a fixed time, so a slow machine only takes longer; the deadline
  // keeps a stuck sweep from hanging the test.
  while (complete_cases(dir.file("cases/cases")).size() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A negative pid signals the whole group that start_sweep made, so jetpaths still in it end too.
  // SIGKILL can't be caught, which leaves the sweep no chance to tidy up.
  kill(-pid, SIGKILL);
  int status = 0;
  // Must come before the folders are listed, since only then can the sweep complete no more cases.
  // The status also tells a killed sweep from one that had already ended by itself.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the sweep ended before it was killed";
  const std::vector<std::string> kept = complete_cases(dir.file("cases/cases"));
  ASSERT_GE(kept.size(), 4u);
  // With all 24 complete there would be nothing left to resume, and the test would prove nothing.
  ASSERT_LT(kept.size(), 24u);
  std::map<std::string, fs::file_time_type> times;
  // The times of the console files are the evidence that a kept case is not run again: a rerun
  // would write the file anew.
  for (const std::string& id : kept) times[id] = fs::last_write_time(dir.file("cases/cases/" + id + "/jetpath.txt"));

  const RunResult resumed = riverplume(args, dir.path, riverplume_slow);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  // The number kept depends on the moment of the kill, so the expected line is built from the
  // folders found: with 5 kept, 19 must run.
  EXPECT_TRUE(resumed.out.starts_with(std::to_string(24) + " cases: " + std::to_string(24 - kept.size()) +
                                      " run, " + std::to_string(kept.size()) +
                                      " kept from an earlier sweep; 1 not completed by jetpath\n"))
      << resumed.out;
  for (const std::string& id : kept)
    EXPECT_EQ(fs::last_write_time(dir.file("cases/cases/" + id + "/jetpath.txt")), times[id]) << id;
  EXPECT_EQ(complete_cases(dir.file("cases/cases")).size(), 24u);
  // Cases that were under way at the kill leave temporary folders behind; the resumed sweep must
  // have replaced or removed them.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.file("cases/cases")))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  // The same results as a sweep never interrupted.
  ASSERT_EQ(riverplume({"sweep", "cases.csv", "--base", kBaseDeck, "-o", "clean"}, dir.path).status, 0);
  expect_same_sweep(dir.file("cases"), dir.file("clean"));

  // A case whose row changed is run again; the others are kept.
  table.replace(table.find("s3,29,88"), 8, "s3,31,88");
  write_file(dir.file("cases.csv"), table);
  const RunResult changed = riverplume(args, dir.path);
  // The case name is the same as before, so being kept must depend on the row's values and not on
  // a folder of that name being there.
  EXPECT_TRUE(changed.out.starts_with("24 cases: 1 run, 23 kept")) << changed.out;
}

TEST(Sweep, BadTablesStopBeforeAnyCaseRuns) {
  // A null message means that only the status is checked, not the wording on standard error.
  struct Case {
    const char* table;
    std::vector<std::string> options;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"Qdis,speed\n1,2\n", {"--base", kBaseDeck}, 4,
       "riverplume: cases.csv:1: column \"speed\" is not a deck field (depth, area, flow, Tdis, "
       "Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle, alpha_in), an ambient value (Tamb, Uamb, Samb), "
       "title or case\n"},
      {"Qdis,Tdis\n50,95\n50,95\n60,warm\n", {"--base", kBaseDeck}, 4,
       "riverplume: cases.csv:4: case 3, column Tdis: \"warm\" is not a number\n"},
      {"Qdis[degC]\n1\n", {"--base", kBaseDeck}, 4,
       "riverplume: cases.csv:1: column \"Qdis[degC]\": degC is not a unit of a flow (cfs, ft3/s, m3/s)\n"},
      {"Qdis\n50\n", {}, 4,
       "riverplume: cases.csv:1: without --base DECK the table must give depth (every deck field and Tamb)\n"},
      {"Qdis\n50\n", {"--base", "missing.dck"}, 2, "riverplume: missing.dck: can't open the base deck\n"},
      {"Qdis\n50\n", {"-j", "0"}, 1, nullptr},
      {"Qdis\n50\n", {"--shard", "3/3"}, 1, nullptr},
  };
  for (const Case& c : cases) {
    // A new folder for each table, so that a "cases" folder found below can only come from this
    // run.
    TempDir dir;
    write_file(dir.file("cases.csv"), c.table);
    std::vector<std::string> args = {"sweep", "cases.csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = riverplume(args, dir.path);
    EXPECT_EQ(run.status, c.status) << c.table;
    if (c.message != nullptr) {
      EXPECT_EQ(run.err, c.message);
    }
    EXPECT_EQ(run.out, "");
    // Even the output folder must not exist: the table and the options are checked before anything
    // is written, also when the bad value is in the last row.
    EXPECT_FALSE(fs::exists(dir.file("cases"))) << c.table;
  }
}

TEST(Sweep, ProgressOnATerminal) {
  TempDir dir;
  write_file(dir.file("cases.csv"), twelve_cases());
  // script(1) gives the sweep a terminal for its standard error.
  const std::string command = std::string(RIVERPLUME_EXE) + " sweep cases.csv --base " + kBaseDeck + " -j 2";
  // -c gives the command, -e passes its exit status on, -q drops script's own messages and -f
  // flushes the output as it comes; the transcript goes to /dev/null. What the sweep writes to the
  // terminal reaches the test as script's standard output, hence run.out below.
  const RunResult run = blackbox::run_program("/usr/bin/script", {"-qfec", command, "/dev/null"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The carriage return takes the cursor back to the start of the line, so each count overwrites
  // the one before.
  EXPECT_NE(run.out.find("\rcases done 12 of 12, 1 not completed, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("12 cases: 12 run"), std::string::npos);
}

TEST(Run, ADeckInAFolderOfItsOwn) {
  TempDir dir;
  // Without -o the output folder takes the deck's name without its extension: river.dck gives
  // river.
  write_file(dir.file("river.dck"), read_file(kBaseDeck));
  const RunResult run = riverplume({"run", "river.dck"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "wrote river/jetpath.txt\nwrote river/path.csv\nwrote river/summary.csv\n");
  EXPECT_EQ(run.err, "");
  // jetpath's console as jetpath prints it in the deck's folder.
  const RunResult direct = blackbox::run_program(JETPATH_EXE, {"river.dck"}, dir.path);
  EXPECT_EQ(read_file(dir.file("river/jetpath.txt")), direct.out);
  EXPECT_EQ(read_file(dir.file("river/jetpath.bou")), read_file(dir.file("jetpath.bou")));
  EXPECT_EQ(read_file(dir.file("river/river.dck")), read_file(kBaseDeck));
  EXPECT_TRUE(read_file(dir.file("river/path.csv")).starts_with("s_ft,x_ft,y_ft,"));

  const RunResult si = riverplume({"run", "river.dck", "-o", "metric", "--units", "si"}, dir.path);
  ASSERT_EQ(si.status, 0) << si.err;
  EXPECT_TRUE(read_file(dir.file("metric/path.csv")).starts_with("s_m,x_m,y_m,"));

  // Run again on a deck jetpath refuses: the earlier run's exports go.
  write_file(dir.file("river.dck"), "T\n20 4000 6000\n95 0 0 0 3 1.5 2 30 0\n1 0 0\n10 70 0 0\n");
  EXPECT_EQ(riverplume({"run", "river.dck"}, dir.path).status, 21);
  // Left in place, these would pass for results of the deck now in the folder.
  EXPECT_FALSE(blackbox::file_exists(dir.file("river/path.csv")));
  EXPECT_FALSE(blackbox::file_exists(dir.file("river/summary.csv")));
  // run.txt holds the exit code as the system reports it, the low 8 bits of 605: 605 - 2 * 256 =
  // 93.
  EXPECT_EQ(read_file(dir.file("river/run.txt")), "jetpath exit 93\njetpath signal 0\nexports us\n");
}

TEST(Run, JetpathsStopsMapIntoTheFrontDoorsStatuses) {
  struct Case {
    const char* deck;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"T\n20 4000 6000\n95 0 0 0 3 1.5 2 30 0\n1 0 0\n10 70 0 0\n", 21,
       "riverplume: jetpath refused the deck bad.dck (status 605): ERROR: diffuser discharge<=0\n"},
      {"T\n20 4000 6000\n95 0 50 0 3 1.5 2 30 0\n1 0\n", 21,
       "riverplume: jetpath refused the deck bad.dck (status 435): scan error at line 4 on ntr, nur, nsr; line: 1 0\n"},
      {"", 21, "riverplume: jetpath refused the deck bad.dck (status 380): unexpected end of file at line 0\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("bad.dck"), c.deck);
    const RunResult run = riverplume({"run", "bad.dck"}, dir.path);
    EXPECT_EQ(run.status, c.status) << c.deck;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    // The console is kept after a refusal, since it says why; only the exports are absent.
    EXPECT_TRUE(blackbox::file_exists(dir.file("bad/jetpath.txt")));
    EXPECT_FALSE(blackbox::file_exists(dir.file("bad/summary.csv")));
  }
  // jetpath cannot create a file where a folder of its name stands: 363
  // and 619 are seen alike (107), and the console's message tells them apart.
  const std::pair<const char*, const char*> blocked[] = {
      {"jetpath.bou", "(status 363): can't create boundary output file"},
      {"jetpath.grq", "(status 619): can't create plot command file"},
  };
  for (const auto& [file, message] : blocked) {
    TempDir dir;
    write_file(dir.file("river.dck"), read_file(kBaseDeck));
    // A folder can't be opened for writing even by root, whom read-only permissions would not
    // stop, so the failure comes whoever runs the test.
    fs::create_directories(dir.file(std::string("out/") + file));
    const RunResult run = riverplume({"run", "river.dck", "-o", "out"}, dir.path);
    // 22 sets a failure to write apart from a refused deck, which is 21.
    EXPECT_EQ(run.status, 22);
    EXPECT_EQ(run.err, std::string("riverplume: jetpath could not write its files in out ") + message + "\n");
  }
}

TEST(Run, JetpathBesideThenOnPath) {
  TempDir dir;
  write_file(dir.file("river.dck"), read_file(kBaseDeck));
  fs::create_directories(dir.file("alone"));
  // Copied without a jetpath beside it, so the search has to go on to PATH.
  fs::copy_file(RIVERPLUME_EXE, dir.file("alone/riverplume"));
  const char* saved = std::getenv("PATH");
  // Copied into a string at once, because setenv may invalidate the pointer that getenv returned.
  const std::string path = saved != nullptr ? saved : "";
  // PATH belongs to the whole test process and is inherited by the programs it starts. riverplume
  // itself is still found, as it is given by its full path.
  setenv("PATH", "/nonexistent", 1);
  const RunResult missing = riverplume({"run", "river.dck"}, dir.path, dir.file("alone/riverplume"));
  setenv("PATH", (fs::path(JETPATH_EXE).parent_path().string() + ":" + path).c_str(), 1);
  const RunResult on_path = riverplume({"run", "river.dck"}, dir.path, dir.file("alone/riverplume"));
  // Put back before the first check, so that a failure can't leave the changed PATH to later
  // tests.
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(missing.status, 20);
  // The message names the resolved folder, so the expected path is made canonical too: the
  // temporary folder may be reached through a symbolic link.
  EXPECT_EQ(missing.err, "riverplume: jetpath not found: it is neither beside riverplume (" +
                             fs::canonical(dir.file("alone")).string() + ") nor on PATH\n");
  EXPECT_EQ(on_path.status, 0) << on_path.err;
}

}  // namespace
