#!/usr/bin/env python3
"""Builds the medicine database fixtures (Jet 4 .mdb files) of the import tests.

tessel_small.json is written by hand; every other fixture is derived from it here. Run from this folder:
    python3 make_fixtures.py [path/to/make_mdb.py]
"""
import copy
import json
import subprocess
import sys

MAKE_MDB = sys.argv[1] if len(sys.argv) > 1 else "../../../../shared/tools/make_mdb.py"


def tables(db):
    return {t["name"]: t for t in db["tables"]}


def write(name, db):
    with open(name + ".json", "w", encoding="utf-8") as f:
        json.dump(db, f, ensure_ascii=False, indent=1)
        f.write("\n")
    subprocess.run([sys.executable, MAKE_MDB, "-o", name + ".mdb", name + ".json"], check=True)


small = json.load(open("tessel_small.json", encoding="utf-8"))
subprocess.run([sys.executable, MAKE_MDB, "-o", "tessel_small.mdb", "tessel_small.json"], check=True)

# The next release: new frame dates of an unchanged product, another product behind one code, a new code.
changed = copy.deepcopy(small)
products, frames = tables(changed)["GYOGYSZ"]["rows"], tables(changed)["KULONKERET"]["rows"]
frames[0][2], frames[0][3] = "2021-01-01", "2032-12-31"
products[1] = [202, "200000022", "Ősz szirup forte", "B02BB02", "1 x 150 ml üvegben", "OGYI-T-2002/02", "27", 5.5, 4.5]
frames[2] = [3, 202, "2023-01-01", "2033-12-31", "Gyermekkori köhögés, új", "R05,R06"]
products.append([107, "700000077", "Új készítmény", "F07FF07", "10 x", "OGYI-T-7007/01", "5", 7.25, 6.75])
frames.append([8, 107, "2024-01-01", "2034-12-31", "Új keret", "K07"])
write("tessel_changed", changed)

no_frames = copy.deepcopy(small)
tables(no_frames)["KULONKERET"]["rows"] = []
write("tessel_noframes", no_frames)

missing_table = copy.deepcopy(small)
missing_table["tables"] = [tables(missing_table)["GYOGYSZ"]]
write("tessel_missing_table", missing_table)

missing_column = copy.deepcopy(small)
frame_table = tables(missing_column)["KULONKERET"]
frame_table["columns"] = frame_table["columns"][:-1]
frame_table["rows"] = [r[:-1] for r in frame_table["rows"]]
write("tessel_missing_column", missing_column)

wrong_type = copy.deepcopy(small)
product_table = tables(wrong_type)["GYOGYSZ"]
product_table["columns"][7] = {"name": "QAV_FAB", "type": "text", "size": 20}
product_table["rows"] = [r[:7] + [None if r[7] is None else str(r[7])] + r[8:] for r in product_table["rows"]]
write("tessel_wrong_type", wrong_type)

# Enough frames for several data pages; then one data page is wiped, as on a damaged disk.
damaged = copy.deepcopy(small)
tables(damaged)["KULONKERET"]["rows"] = [
    [i, 101 + (i % 6), "2020-01-01", "2030-12-31", "Keret %d" % i, "A01"] for i in range(300)]
write("tessel_damaged", damaged)
data = bytearray(open("tessel_damaged.mdb", "rb").read())
data_pages = [p for p in range(len(data) // 4096) if data[p * 4096] == 1]
wiped = data_pages[-2]  # the last one holds the catalogue
data[wiped * 4096:(wiped + 1) * 4096] = bytes(4096)
open("tessel_damaged.mdb", "wb").write(data)

# Rows that cannot become catalogue records beside two good ones: no code, a NULL code, a code longer than its
# field, an identifier beyond 32 bits (in a floating-point column), a NUL in a name, a day out of any calendar.
bad = copy.deepcopy(small)
product_table, frame_table = tables(bad)["GYOGYSZ"], tables(bad)["KULONKERET"]
product_table["columns"][0] = {"name": "ID", "type": "double"}
product_table["columns"][1] = {"name": "QAV_TTT", "type": "text", "size": 255}
frame_table["columns"][1] = {"name": "GYOGYSZ_ID", "type": "double"}
product_table["rows"] = [
    [101, "100000011", "Jó készítmény", "A01AA01", "30 x", "OGYI-T-1001/01", "5", 12.5, 11.0],
    [201, "", "Kód nélküli", "A01AA01", "30 x", "OGYI-T-2001/01", "5", 1.0, 1.0],
    [202, None, "NULL kódú", "A01AA01", "30 x", "OGYI-T-2002/01", "5", 1.0, 1.0],
    [203, "3" * 255, "Hosszú kódú", "A01AA01", "30 x", "OGYI-T-2003/01", "5", 1.0, 1.0],
    [1e12, "500000055", "Túl nagy azonosítójú", "A01AA01", "30 x", "OGYI-T-2004/01", "5", 1.0, 1.0],
    [205, "600000066", "NUL\u0000karakteres", "A01AA01", "30 x", "OGYI-T-2005/01", "5", 1.0, 1.0],
    [206, "700000077", "Rossz dátumú", "A01AA01", "30 x", "OGYI-T-2006/01", "5", 1.0, 1.0],
    [207, "800000088", "Másik jó készítmény", "A01AA01", "30 x", "OGYI-T-2007/01", "5", 2.5, 2.0],
]
frame_table["rows"] = [
    [1, 101, "2020-01-01", "2030-12-31", "Keret", "I10"],
    [2, 201, "2020-01-01", "2030-12-31", "Keret", "I10"],
    [3, 202, "2020-01-01", "2030-12-31", "Keret", "I10"],
    [4, 203, "2020-01-01", "2030-12-31", "Keret", "I10"],
    [5, 1e12, "2020-01-01", "2030-12-31", "Keret", "I10"],
    [6, 205, "2020-01-01", "2030-12-31", "Keret", "I10"],
    [7, 206, "2020-01-01", 1e300, "Keret", "I10"],
    [8, 207, "2021-01-01", "2031-12-31", "Keret", "I11"],
]
write("tessel_bad_rows", bad)

with open("not_access.mdb", "w", encoding="utf-8") as f:
    f.write("Ez nem Access adatbázis, csak egy szövegfájl .mdb kiterjesztéssel.\n")
open("empty.mdb", "wb").close()
