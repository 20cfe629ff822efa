# With PLUME_FUZZ on and a compiler that can build libFuzzer targets (clang++),
# every target is built with coverage for the fuzzer and with AddressSanitizer
# and UndefinedBehaviorSanitizer, and PLUME_FUZZ_SUPPORTED is set. Otherwise
# nothing changes.
if(NOT PLUME_FUZZ)
  return()
endif()
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] PLUME_FUZZ_SUPPORTED)
unset(CMAKE_REQUIRED_FLAGS)
if(PLUME_FUZZ_SUPPORTED)
  # Float division by zero stays allowed, as in the sanitizer build.
  set(PLUME_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(-fsanitize=fuzzer-no-link ${PLUME_FUZZ_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(${PLUME_FUZZ_SANITIZERS})
else()
  message(WARNING "PLUME_FUZZ: ${CMAKE_CXX_COMPILER} cannot build libFuzzer targets; "
                  "the fuzz targets are left out (configure with clang++)")
endif()
