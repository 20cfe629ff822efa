"""riverplume export read back by the clients engineers use: pandas reads
every CSV, xarray every NetCDF file (CF decoding), gdalinfo every GeoTIFF,
ogrinfo every GeoJSON file; each compared with the files they came from.

Usage: check_export.py RIVERPLUME JETPATH SCATGRD SOWGEN SOURCE_DIR
Runs the suite's programs on the example decks, the survey and the golden
decks in a scratch folder, exports their results in ft, in SI and placed on
a map, and checks every file. Exits 0 when all holds, 1 with the failures.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import pandas as pd
import xarray as xr
from osgeo import gdal, osr

gdal.UseExceptions()
FT = 0.3048  # m per ft
LB = 0.45359237  # kg per lb
PATH_COLUMNS = ["x", "y", "ang", "u", "v", "uamb", "size", "tplm", "tamb", "rplm", "ramb",
                "splm", "samb", "dil"]
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
    return condition


def run(args, cwd, **kw):
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True, errors="replace", timeout=300, **kw)
    if r.returncode != 0:
        raise RuntimeError(f"{args} exited {r.returncode}: {r.stdout} {r.stderr}")
    return r


def si(kind, value):
    """A value of the suite's units in SI, as the export converts it."""
    return {"length": value * FT, "velocity": value * FT, "density": value * (LB / FT**3),
            "temperature": (value - 32) / 1.8, "difference": value / 1.8,
            "mass": value * FT**3, None: value}[kind]


TABLE_KINDS = ["length", "length", None, "velocity", "velocity", "velocity", "length",
               "temperature", "temperature", "density", "density", None, None, None]


def console_table(text):
    """Rows of jetpath's path table, the messages, the summary lines."""
    lines = text.splitlines()
    head = next(n for n, l in enumerate(lines) if l.split()[:3] == ["X", "Y", "ang"])
    rows, messages, summary = [], [], []
    for line in lines[head + 2:]:
        words = line.split()
        if len(words) == 14:
            try:
                rows.append([float(w) for w in words])
                continue
            except ValueError:
                pass
        if ".." in line:
            summary.append(float(line.split("[")[0].split()[-1]))
        else:
            messages.append((len(rows) - 1, line))
    return lines[head].split()[6], rows, messages, summary


def close(a, b, rel=1e-12):
    if isinstance(a, float) and math.isnan(a):
        return isinstance(b, float) and math.isnan(b)
    return math.isclose(a, b, rel_tol=rel, abs_tol=1e-12)


def check_run(folder, out, units):
    """path.csv and summary.csv against jetpath.txt and jetpath.bou."""
    size, rows, messages, summary = console_table(open(os.path.join(folder, "jetpath.txt")).read())
    bou = [list(map(float, l.split())) for l in open(os.path.join(folder, "jetpath.bou")) if l.strip()]
    s = [0.0]
    for a, b in zip(bou, bou[1:]):
        s.append(s[-1] + math.hypot(b[2] - a[2], b[3] - a[3]))
    unit = {"us": ["ft", "ft_per_s", "degF", "lb_per_ft3"], "si": ["m", "m_per_s", "degC", "kg_per_m3"]}[units]
    names = [f"s_{unit[0]}", f"x_{unit[0]}", f"y_{unit[0]}", "ang_deg", f"u_{unit[1]}", f"v_{unit[1]}",
             f"uamb_{unit[1]}", f"{size}_{unit[0]}", f"tplm_{unit[2]}", f"tamb_{unit[2]}",
             f"rplm_{unit[3]}", f"ramb_{unit[3]}", "splm_mass_fraction", "samb_mass_fraction", "dil"]
    path = pd.read_csv(os.path.join(out, "path.csv"))
    where = f"{out}/path.csv"
    check(list(path.columns) == names, f"{where}: columns {list(path.columns)}")
    check(all(str(t) == "float64" for t in path.dtypes), f"{where}: dtypes {list(path.dtypes)}")
    check(len(path) == len(rows) == len(bou), f"{where}: {len(path)} rows, table {len(rows)}, .bou {len(bou)}")
    for r, row in enumerate(rows):
        expected_s = s[r] if units == "us" else s[r] * FT
        check(close(path.iloc[r, 0], expected_s, 1e-9), f"{where}: s of row {r}: {path.iloc[r, 0]} vs {expected_s}")
        for c, value in enumerate(row):
            want = value if units == "us" else si(TABLE_KINDS[c], value)
            if not check(close(float(path.iloc[r, c + 1]), want), f"{where}: row {r} column {names[c + 1]}: "
                                                                  f"{path.iloc[r, c + 1]} vs {want}"):
                return
    summ = pd.read_csv(os.path.join(out, "summary.csv"))
    where = f"{out}/summary.csv"
    check(len(summ) == 1, f"{where}: {len(summ)} rows")
    stops = {"centerline of plume has reached the surface": "centreline_surface",
             "centerline of plume has reached the bottom": "centreline_bottom",
             "plume is unstable or stalled": "stalled"}
    stop = next((stops[m] for _, m in messages if m in stops), "step_limit")
    check(summ.stop_reason[0] == stop, f"{where}: stop {summ.stop_reason[0]} vs {stop}")
    check(summ.steps[0] == len(rows) - 1, f"{where}: steps {summ.steps[0]}")
    check(close(float(summ.final_dilution[0]), summary[9]), f"{where}: final dilution")
    l = unit[0]
    check(close(float(summ[f"final_elevation_{l}"][0]), summary[6] if units == "us" else summary[6] * FT),
          f"{where}: final elevation")
    check(close(float(summ[f"max_elevation_dt_{unit[2]}"][0]), si("difference", summary[4]) if units == "si"
                else summary[4]), f"{where}: dT at the highest point")
    for event, text in [("edge_surface", "nominal edge of plume has reached the surface"),
                        ("edge_bottom", "nominal edge of plume has reached the bottom"),
                        ("centreline_surface", "centerline of plume has reached the surface"),
                        ("centreline_bottom", "centerline of plume has reached the bottom")]:
        at = [r for r, m in messages if m == text]
        got_s, got_dil = summ[f"{event}_s_{l}"][0], summ[f"{event}_dilution"][0]
        if at:
            want_s = s[at[0]] if units == "us" else s[at[0]] * FT
            check(close(float(got_s), want_s, 1e-9) and close(float(got_dil), rows[at[0]][13]),
                  f"{where}: {event} at s {got_s}, dilution {got_dil}; table row {at[0]}")
        else:
            check(math.isnan(got_s) and math.isnan(got_dil), f"{where}: {event} should be empty")


def tb_table(path):
    """Nodes and values of a TB2/TB3 table, as numbers."""
    lines = [l for l in open(path) if l.strip() and not l.startswith("*")]
    at, axes = 0, []
    while True:
        count, label = lines[at].split()[:2]
        count = int(count)
        at += 1
        if label.startswith("Nx*Ny"):
            values = [float(l) for l in lines[at:at + count]]
            return axes, values
        axes.append([float(l) for l in lines[at:at + count]])
        at += count


def check_grid(table, out, units, placed=None):
    """NAME.nc through xarray and NAME.tif through gdalinfo -json and GDAL."""
    axes, values = tb_table(table)
    name = os.path.splitext(os.path.basename(table))[0]
    nc = os.path.join(out, name + ".nc")
    factor = FT if units == "si" else 1.0
    ds = xr.open_dataset(nc)  # CF decoding: the fill value becomes NaN
    check(ds.attrs.get("Conventions") == "CF-1.8", f"{nc}: Conventions {ds.attrs.get('Conventions')}")
    shape = [len(a) for a in reversed(axes)]
    data = ds["log10_concentration"]
    check(list(data.shape) == shape, f"{nc}: shape {data.shape} vs {shape}")
    expected = np.array(values).reshape(shape)
    check(np.array_equal(data.values, expected, equal_nan=True), f"{nc}: values differ from the table")
    check(data.encoding.get("_FillValue") == -9999, f"{nc}: _FillValue {data.encoding.get('_FillValue')}")
    check(data.attrs.get("units") and data.attrs.get("long_name"), f"{nc}: value attributes {data.attrs}")
    for axis, nodes in zip(["x", "y", "z"], axes):
        local = placed is None or placed[2] != 0 or axis == "z"
        if local:
            check(np.allclose(ds[axis].values, np.array(nodes) * factor, rtol=1e-15, atol=0),
                  f"{nc}: {axis} {ds[axis].values[:3]} vs {nodes[:3]}")
            check(ds[axis].attrs.get("units") == ("m" if units == "si" else "ft"), f"{nc}: {axis} units")
        check(ds[axis].attrs.get("axis") == axis.upper(), f"{nc}: {axis} axis attribute")
    if placed:
        check("crs" in ds and ds["crs"].attrs.get("grid_mapping_name") == "transverse_mercator",
              f"{nc}: no transverse_mercator grid mapping")
        check(str(data.attrs.get("grid_mapping", data.encoding.get("grid_mapping", ""))).startswith("crs"),
              f"{nc}: grid_mapping attribute")
    else:
        check("crs" not in ds and "local engineering coordinates" in ds.attrs.get("comment", ""),
              f"{nc}: local coordinates not stated")

    tif = os.path.join(out, name + ".tif")
    info = json.loads(run(["gdalinfo", "-json", tif], out).stdout)
    x, y = axes[0], axes[1]
    dx, dy = (x[-1] - x[0]) / (len(x) - 1), (y[-1] - y[0]) / (len(y) - 1)
    check(info["size"] == [len(x), len(y)], f"{tif}: size {info['size']}")
    bands = len(axes[2]) + 1 if len(axes) == 3 else 1
    check(len(info["bands"]) == bands, f"{tif}: {len(info['bands'])} bands, not {bands}")
    check(all(b.get("noDataValue") == -9999 for b in info["bands"]), f"{tif}: no-data value")
    gt = info["geoTransform"]
    if placed is None:
        want = [(x[0] - dx / 2) * factor, dx * factor, 0, (y[-1] + dy / 2) * factor, 0, -dy * factor]
        check(np.allclose(gt, want, rtol=1e-12, atol=1e-9), f"{tif}: geotransform {gt} vs {want}")
        check("coordinateSystem" not in info or not info["coordinateSystem"].get("wkt"), f"{tif}: has a CRS")
    else:
        check("UTM zone 15N" in info["coordinateSystem"]["wkt"], f"{tif}: CRS {info.get('coordinateSystem')}")
    raster = gdal.Open(tif)
    cube = np.array([raster.GetRasterBand(b + 1).ReadAsArray() for b in range(bands)])
    stored = np.where(np.isnan(expected), -9999, expected)
    if len(axes) == 2:
        check(np.array_equal(cube[0], stored[::-1, :]), f"{tif}: band 1 differs from the table")
    else:
        check(np.array_equal(cube[:-1], stored[:, ::-1, :]), f"{tif}: level bands differ from the table")
        top = np.nanmax(np.where(np.isnan(expected), -np.inf, expected), axis=0)[::-1, :]
        check(np.array_equal(cube[-1], np.where(np.isinf(top), -9999, top)), f"{tif}: column maxima")
    return gt


def seed_lines(path):
    return [l.split() for l in open(path, encoding="latin-1") if l.strip() and not l.lstrip().startswith("*")]


def ogr_counts(geojson, cwd):
    """Seeds and outline vertices as ogrinfo reads them."""
    text = run(["ogrinfo", "-ro", "-al", "-q", "-geom=ISO_WKT", geojson], cwd).stdout
    points = sum(1 for l in text.splitlines() if l.strip().startswith("POINT"))
    polygon = next(l for l in text.splitlines() if l.strip().startswith("POLYGON"))
    vertices = polygon.count(",") + 1
    return points, vertices, polygon


def check_seeds(prefix, out, units, placed=None):
    name = os.path.basename(prefix)
    seeds = seed_lines(prefix + ".sed")
    outline = [l.split()[:2] for l in open(prefix + ".p2d") if len(l.split()) >= 2 and
               all(c in "0123456789.-+eE" for c in "".join(l.split()[:2]))]
    csv = os.path.join(out, name + "-seeds.csv")
    table = pd.read_csv(csv)
    l = "m" if units == "si" else "ft"
    m = "ug_m3_per_l" if units == "si" else "ug_ft3_per_l"
    names = [f"x_{l}", f"y_{l}", f"z_{l}", f"mass_{m}"] + (["easting_m", "northing_m"] if placed else [])
    check(list(table.columns) == names, f"{csv}: columns {list(table.columns)}")
    check(all(str(t) == "float64" for t in table.dtypes), f"{csv}: dtypes {list(table.dtypes)}")
    check(len(table) == len(seeds), f"{csv}: {len(table)} rows, {len(seeds)} seeds")
    got = table.iloc[:, :4].to_numpy()
    want = np.array([[float(v) for v in s[:4]] for s in seeds])
    if units == "si":
        want = want * np.array([FT, FT, FT, FT**3])
    check(np.allclose(got, want, rtol=1e-15, atol=0), f"{csv}: seeds differ from the seed file")
    geojson = os.path.join(out, name + ".geojson")
    points, vertices, polygon = ogr_counts(geojson, out)
    check(points == len(seeds), f"{geojson}: {points} points, {len(seeds)} seeds")
    closed = outline[0] == outline[-1]
    check(vertices == len(outline) + (0 if closed else 1), f"{geojson}: {vertices} ring vertices, "
                                                            f"outline {len(outline)}")
    doc = json.load(open(geojson, encoding="utf-8"))
    if placed is None:
        check("local engineering coordinates" in doc.get("description", ""), f"{geojson}: no local statement")
        check("µg" in doc.get("description", ""), f"{geojson}: the seed file's header not in UTF-8")
    return doc, seeds, table


def main():
    riverplume, jetpath, scatgrd, sowgen, source = sys.argv[1:6]
    scratch = tempfile.mkdtemp(prefix="riverplume-export-")
    try:
        examples, decks = os.path.join(source, "examples"), os.path.join(source, "tests", "golden", "inputs")
        runs = {"warm_round": os.path.join(examples, "warm_round.dck"),
                "brine_slot": os.path.join(examples, "brine_slot.dck"),
                "stalled": os.path.join(decks, "stalled.dck"),
                "step_limit": os.path.join(decks, "step_limit.dck"),
                "slot_current": os.path.join(decks, "slot_current.dck")}
        for name, deck in runs.items():
            folder = os.path.join(scratch, name)
            os.mkdir(folder)
            shutil.copy(deck, folder)
            with open(os.path.join(folder, "jetpath.txt"), "w") as console:
                subprocess.run([jetpath, os.path.basename(deck)], cwd=folder, stdout=console, check=True, timeout=120)
        survey = os.path.join(scratch, "survey")
        os.mkdir(survey)
        shutil.copy(os.path.join(examples, "survey.xyzc"), survey)
        shutil.copy(os.path.join(examples, "PLUME.p2d"), survey)
        run([scatgrd, "survey.xyzc"], survey)
        shutil.copy(os.path.join(survey, "scatgrd.tb3"), os.path.join(survey, "PLUME.tb3"))
        run([sowgen, "plume", "2000", "2"], survey)
        flat = os.path.join(scratch, "flat")
        os.mkdir(flat)
        shutil.copy(os.path.join(decks, "survey_2d.xyc"), flat)
        run([scatgrd, "survey_2d.xyc"], flat)
        shutil.copy(os.path.join(flat, "scatgrd.tb2"), os.path.join(flat, "flat.tb2"))
        # A grid with a node of no value, and one at X = 1000 ft, Y = 0.
        gaps = os.path.join(scratch, "gaps.tb2")
        with open(gaps, "w") as f:
            f.write("*this file can be read by GRQ\n3 Nx\n0.000000000\n500.000000000\n1000.000000000\n"
                    "2 Ny\n0.000000000\n250.000000000\n6 Nx*Ny\n1.500000000\nnan\n2.250000000\n"
                    "-0.500000000\n3.000000000\n-nan\n")
        paths = ["survey/scatgrd.tb3", "flat/flat.tb2", "gaps.tb2", "survey/plume"]
        for units in ["us", "si"]:
            out = os.path.join(scratch, units)
            printed = run([riverplume, "export", *paths, "-o", out, "--units", units], scratch).stdout
            check(printed.count("wrote ") == 2 * len(paths), f"export {units} printed: {printed}")
        # With -o every run would write one path.csv: each run is exported beside itself.
        for name in runs:
            run([riverplume, "export", name], scratch)
            check_run(os.path.join(scratch, name), os.path.join(scratch, name), "us")
        for units in ["us", "si"]:
            out = os.path.join(scratch, units)
            check_grid(os.path.join(survey, "scatgrd.tb3"), out, units)
            check_grid(os.path.join(flat, "flat.tb2"), out, units)
            check_grid(gaps, out, units)
            check_seeds(os.path.join(survey, "PLUME"), out, units)
        si_out = os.path.join(scratch, "si_runs")
        for name in runs:
            run([riverplume, "export", name, "-o", si_out, "--units", "si"], scratch)
            check_run(os.path.join(scratch, name), si_out, "si")

        # Placed on the map: the node at X = 1000 ft, Y = 0 lies 304.8 m from the
        # origin, 30 degrees counter-clockwise from east.
        origin, rotation = (500000.0, 4649776.0), 30.0
        placed = (*origin, rotation)
        out = os.path.join(scratch, "map")
        run([riverplume, "export", "gaps.tb2", "survey/scatgrd.tb3", "survey/plume", "-o", out,
             "--crs", "EPSG:32615", "--origin", "500000,4649776", "--rotation", "30"], scratch)
        node = (origin[0] + 304.8 * math.cos(math.radians(rotation)),
                origin[1] + 304.8 * math.sin(math.radians(rotation)))
        gt = check_grid(gaps, out, "us", placed)
        col, row = 2.5, 1.5  # the centre of the cell of node i = 2, j = 0 (the lower row of two)
        at = (gt[0] + col * gt[1] + row * gt[2], gt[3] + col * gt[4] + row * gt[5])
        check(math.isclose(at[0], node[0], abs_tol=1e-6) and math.isclose(at[1], node[1], abs_tol=1e-6),
              f"GeoTIFF: node (1000 ft, 0) at {at}, not {node}")
        ds = xr.open_dataset(os.path.join(out, "gaps.nc"))
        e, n = float(ds["easting"].values[0, 2]), float(ds["northing"].values[0, 2])
        check(math.isclose(e, node[0], abs_tol=1e-6) and math.isclose(n, node[1], abs_tol=1e-6),
              f"NetCDF: node (1000 ft, 0) at ({e}, {n}), not {node}")
        check_grid(os.path.join(survey, "scatgrd.tb3"), out, "us", placed)
        # Without a rotation x and y are the map coordinates themselves.
        north = os.path.join(scratch, "north")
        run([riverplume, "export", "gaps.tb2", "-o", north, "--crs", "EPSG:32615", "--origin", "500000,4649776"],
            scratch)
        ds = xr.open_dataset(os.path.join(north, "gaps.nc"))
        check(np.allclose(ds["x"].values, [500000, 500000 + 152.4, 500000 + 304.8], rtol=0, atol=1e-9) and
              np.allclose(ds["y"].values, [4649776, 4649776 + 76.2], rtol=0, atol=1e-9) and
              ds["x"].attrs.get("standard_name") == "projection_x_coordinate" and
              ds["log10_concentration"].attrs.get("grid_mapping", ds["log10_concentration"].encoding.get("grid_mapping")) == "crs",
              f"NetCDF without rotation: x {ds['x'].values}, y {ds['y'].values}")
        check_grid(gaps, north, "us", (*origin, 0.0))
        doc, seeds, table = check_seeds(os.path.join(survey, "PLUME"), out, "us", placed)
        utm, wgs84 = osr.SpatialReference(), osr.SpatialReference()
        utm.ImportFromEPSG(32615)
        wgs84.ImportFromEPSG(4326)
        for srs in (utm, wgs84):
            srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
        to_lon_lat = osr.CoordinateTransformation(utm, wgs84)
        c, s = math.cos(math.radians(rotation)), math.sin(math.radians(rotation))
        first = [float(v) for v in seeds[0][:2]]
        easting = origin[0] + FT * (c * first[0] - s * first[1])
        northing = origin[1] + FT * (s * first[0] + c * first[1])
        check(math.isclose(table.iloc[0, 4], easting, abs_tol=1e-6) and
              math.isclose(table.iloc[0, 5], northing, abs_tol=1e-6), "seeds CSV: map coordinates of seed 1")
        lon, lat, _ = to_lon_lat.TransformPoint(easting, northing)
        point = next(f for f in doc["features"] if f["properties"]["kind"] == "seed")["geometry"]["coordinates"]
        check(abs(point[0] - lon) < 2e-7 and abs(point[1] - lat) < 2e-7,
              f"GeoJSON: seed 1 at {point}, not ({lon}, {lat})")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in FAILURES:
        print("FAIL:", failure)
    if FAILURES:
        return 1
    print("every exported file reads back in pandas, xarray, gdalinfo and ogrinfo as its source holds it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
