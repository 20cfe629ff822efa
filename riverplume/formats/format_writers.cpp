/*
 * Opens the writers' module with dlopen and hands out its table of functions. format_writers runs
 * load once under a once_flag; load asks format_module_path for the file, finds the entry point by
 * name and calls it. The outcome stays in a static Loaded, so a failed load is kept as well and
 * later calls return the same failure without trying again.
 */
#include "riverplume/formats/format_writers.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <mutex>

namespace riverplume {

namespace {

namespace fs = std::filesystem;

// After load has run exactly one of the two is set: writers on success, failure otherwise.
// format_writers relies on this when it tests failure alone.
struct Loaded {
  const FormatWriters* writers = nullptr;
  std::optional<Failure> failure;
};

Failure not_loaded(const std::string& why) {
  return failure(Status::kFormatModule,
                 "can't load the module of the NetCDF, GeoTIFF and GeoJSON writers, installed "
                 "with riverplume: %s",
                 why.c_str());
}

Loaded load() {
  Loaded loaded;
  const std::string path = format_module_path();
  // Loaded for the rest of the run, its symbols resolved now: a module that
  // does not fit this program fails here rather than inside a writer.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = dlerror();
    loaded.failure = not_loaded(why != nullptr ? why : path + ": not loaded");
    return loaded;
  }
  void* symbol = dlsym(module, kFormatWritersEntry);
  if (symbol == nullptr) {
    loaded.failure = not_loaded(path + " has no " + kFormatWritersEntry);
    return loaded;
  }
  FormatWritersEntry entry = nullptr;
  static_assert(sizeof entry == sizeof symbol);
  std::memcpy(&entry, &symbol, sizeof entry);  // POSIX: a function's address as dlsym gives it
  loaded.writers = entry(kFormatWritersInterface, RIVERPLUME_VERSION);
  if (loaded.writers == nullptr)
    loaded.failure = not_loaded(path + " is of another build than riverplume " RIVERPLUME_VERSION);
  return loaded;
}

}  // namespace

std::string format_module_path() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  // When the link can't be read, the module is sought relative to the working directory.
  const fs::path folder = error ? fs::path(".") : self.parent_path();
  return (folder / RIVERPLUME_FORMAT_MODULE).lexically_normal().string();
}

Expected<const FormatWriters*> format_writers() {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  if (loaded.failure) return *loaded.failure;
  return loaded.writers;
}

}  // namespace riverplume
