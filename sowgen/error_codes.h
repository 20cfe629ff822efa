// Every fatal error of sowgen, as "Fatal Error Code CODE" reports it, and the
// one exit status of every failure.
#pragma once

namespace sowgen {

enum FatalError : int {
  // The command line and the log.
  kCannotCreateLog = 152,
  kPrefixExtension = 158,     // prefix must not contain an extension
  kPrefixDrive = 160,         // prefix must not contain a drive
  kPrefixPath = 162,          // prefix must not contain a path
  kPrefixTooShort = 164,      // prefix must contain at least 3 characters
  kPrefixBadCharacter = 166,  // prefix must consist of characrers 'A-Z', '0-9', or '-'
  kPrefixTooLong = 168,       // prefix must not be longer than 251 characters
  kScanSeeds = 170,           // scan error on number of seeds
  kTooFewSeeds = 172,         // less than 10 seeds
  kTooManySeeds = 174,        // more than 10 million seeds
  // The outline and the files of the run.
  kCannotOpenOutline = 180,
  kTooFewVertices = 187,   // less than 3 points in polygon
  kTooManyVertices = 188,  // more than 2147483647 points in polygon
  kOutlineMemory = 190,
  kCannotRewindOutline = 192,  // a pipe: the outline cannot be read twice
  kOutlineChanged = 194,       // the second pass found another number of vertices
  kCannotOpenGrid = 202,
  kCannotCreateSeeds = 209,
  // The grid: per axis the end of file before the count, its scan error, a
  // count below 2, no memory, the end of file among the nodes, a node's scan
  // error, a node below the one before it, and all nodes equal (no extent).
  kEofBeforeNx = 215,
  kScanNx = 222,
  kTooFewX = 226,
  kXMemory = 228,
  kEofInX = 234,
  kScanX = 241,
  kXNotAscending = 243,
  kXAllEqual = 244,  // X nodes are all equal: the grid has no extent in X
  kEofBeforeNy = 246,
  kScanNy = 253,
  kTooFewY = 257,
  kYMemory = 259,
  kEofInY = 265,
  kScanY = 272,
  kYNotAscending = 274,
  kYAllEqual = 275,
  kEofBeforeNz = 277,
  kScanNz = 284,
  kTooFewZ = 288,
  kZMemory = 290,
  kEofInZ = 296,
  kScanZ = 303,
  kZNotAscending = 305,
  kZAllEqual = 306,
  kEofBeforeNn = 308,
  kScanNn = 315,
  kGridTooLarge = 317,  // Nx*Ny*Nz does not fit in 32 bits
  kNnMismatch = 319,    // Nn must equal Nx*Ny*Nz
  kValuesMemory = 321,
  kEofInValues = 334,
  kScanValue = 341,
  // The threshold and the results.
  kScanThreshold = 353,
  kThresholdAboveMax = 357,  // threshold value is above max (max log(C) = ...)
  kTooManySeedsInCell = 358,  // a cell's share beyond what the requested seeds can explain
  kCannotWriteSeeds = 360,
  kCannotCreateGrq = 457,
  kCannotWriteGrq = 460,
  kCannotWriteLog = 470,
};

// Exit status after the usage text or any fatal error; 0 after a complete run.
constexpr int kFailureStatus = 1;

}  // namespace sowgen
