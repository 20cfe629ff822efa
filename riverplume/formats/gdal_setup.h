// GDAL for the formats that use it (GeoTIFF, GeoJSON, the map's coordinate
// systems): its drivers registered once, its messages kept for the failure
// that reports them instead of printed.
#pragma once

#include <string>

namespace riverplume {

// Registers GDAL's drivers and silences its error printer; safe to call often.
void use_gdal();

// GDAL's last error message ("" when there is none), which is then cleared.
std::string gdal_message();

}  // namespace riverplume
