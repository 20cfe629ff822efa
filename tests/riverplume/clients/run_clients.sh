#!/usr/bin/env bash
# Runs a client check with Debian's Python, after making sure that Python
# and the clients (xarray, pandas, netCDF4, GDAL's Python and command-line
# tools) are there. A missing client skips the check (status 77), saying
# so, unless PLUME_REQUIRE_TOOLS=1, where it fails.
# Usage: run_clients.sh SCRIPT ARGS...
set -uo pipefail
python=/usr/bin/python3
missing=()
[ -x "$python" ] || missing+=("$python")
if [ -x "$python" ]; then
  for module in xarray pandas netCDF4 numpy osgeo.gdal; do
    "$python" -c "import $module" 2>/dev/null || missing+=("python module $module")
  done
fi
for tool in gdalinfo ogrinfo; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing: ${missing[*]} (Debian: python3-xarray python3-netcdf4 python3-pandas python3-gdal gdal-bin)"
  if [ "${PLUME_REQUIRE_TOOLS:-0}" = 1 ]; then
    echo "FAIL: PLUME_REQUIRE_TOOLS=1 and a client is missing"
    exit 1
  fi
  echo "SKIP: the export's client check needs them"
  exit 77
fi
exec "$python" "$@"
