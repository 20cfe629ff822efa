#include "riverplume/formats/gdal_setup.h"

#include <cpl_error.h>
#include <gdal.h>

#include <mutex>

namespace riverplume {

void use_gdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    // Messages travel up in the failure; nothing of GDAL's reaches the console.
    CPLSetErrorHandler(CPLQuietErrorHandler);
  });
}

std::string gdal_message() {
  std::string text = CPLGetLastErrorMsg();
  CPLErrorReset();
  return text.empty() ? "no message from GDAL" : text;
}

}  // namespace riverplume
