// A stand-in for riverplume-formats.so of another build: its entry point
// answers no caller, as a module of another version answers this one.
#include "riverplume/formats/format_writers.h"

extern "C" __attribute__((visibility("default"))) const riverplume::FormatWriters*
riverplume_format_writers(int, const char*) {
  return nullptr;
}
