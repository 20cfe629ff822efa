// Every way a scatgrd run can fail: the codes it prints, the message of each,
// and the one exit status of every failure.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace scatgrd {

// Printed as "error CODE: message"; the run then ends with kFailureStatus.
enum ErrorCode : int {
  kCannotOpenSamples = 54,     // can't open file
  kMixedDimension = 79,        // data is not consistently 2D (X,Y,C) or 3D (X,Y,Z,C)
  kTooFewSamples = 82,         // less than 6 / 9 points
  kTooManySamples = 83,        // more than 2147483647 points
  kSampleMemory = 84,          // can't allocate memory (samples)
  kCannotRewindSamples = 90,   // can't rewind data file: it must be read twice
  kSamplesChanged = 96,        // data file changed while it was read
  kGridMemory = 158,           // can't allocate memory (grid)
  kGridTooSmall = 159,         // grid sizes must be at least 2
  kGridTooLarge = 160,         // grid of ... nodes is too large
  kCannotCreateTecplot = 300,  // can't create output file (scatgrd.dat)
  kCannotWriteTecplot = 301,   // can't write output file (scatgrd.dat)
  kCannotCreateTb2 = 328,      // can't create output file (scatgrd.tb2)
  kCannotWriteTb2 = 329,       // can't write output file (scatgrd.tb2)
  kCannotCreateTb3 = 349,      // can't create output file (scatgrd.tb3)
  kCannotWriteTb3 = 350,       // can't write output file (scatgrd.tb3)
};

// Exit status after a usage message or any error; 0 after a complete run.
constexpr int kFailureStatus = 1;

// What stopped a run: the code of the site that gave up and the arguments of
// its message: numbers, in the order it prints them, and a text. The run
// order turns it into text; nothing below it prints an error.
struct Failure {
  ErrorCode code = kCannotOpenSamples;
  std::vector<long long> numbers;
  std::string text = {};
};

// The message of a failure, without the "error CODE: " before it and without
// a line end: the code's text with the failure's numbers filled in.
std::string error_message(const Failure& failure);

// The line that explains a failure further, without its line end; empty for
// most. 79 of a file in which no line gives 3 or 4 values (numbers: the
// lines read, the number of the first non-blank line; text: that line as
// read) says so, names the separators that count and quotes that line.
std::string error_explanation(const Failure& failure);

// A text as the explanations quote it: at most kQuotedCharacters of it, a
// line end at its end left out, every byte outside printable ASCII as \xNN.
constexpr std::size_t kQuotedCharacters = 60;
std::string quoted_text(const std::string& text);

}  // namespace scatgrd
