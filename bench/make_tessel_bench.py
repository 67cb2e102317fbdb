#!/usr/bin/env python3
"""Writes a medicine database (Jet 4 .mdb) of the size of a real release for the import benchmark.

    python3 make_tessel_bench.py OUT.mdb [SOURCE_ROWS] [path/to/make_mdb.py]

Products in GYOGYSZ, frames in KULONKERET: every fourth product has two frames, one product in fifty none, and
one code in a hundred is shared by two products, so the join gives SOURCE_ROWS rows (default 60,000).
"""
import json
import os
import subprocess
import sys
import tempfile

out = sys.argv[1]
wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 60000
make_mdb = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(__file__), "../../shared/tools/make_mdb.py")

names = ["Árvíztűrő", "Tükörfúró", "Ősz", "Üröm", "Béta", "Gamma", "Kalcium", "Magnézium", "Vas", "Cink"]
products, frames = [], []
rows = 0
pid = 100000
while rows < wanted:
    pid += 1
    code = "%09d" % (pid - 1 if pid % 100 == 3 else pid)  # one in a hundred shares its neighbour's code
    products.append([pid, code, "%s %d mg filmtabletta" % (names[pid % 10], pid % 500), "A%05d" % (pid % 99999),
                     "%d x buborékcsomagolásban" % (pid % 90 + 10), "OGYI-T-%d/%02d" % (pid, pid % 100),
                     "5" if pid % 3 else "27", round(pid % 10000 * 1.25, 2), round(pid % 10000 * 1.1, 2)])
    if pid % 50 == 0:
        continue
    count = 2 if pid % 4 == 0 else 1
    for n in range(min(count, wanted - rows)):
        frames.append([len(frames) + 1, pid, "20%02d-01-01" % (15 + n), "20%02d-12-31" % (30 + n),
                       "Indikáció a(z) %d. termékhez, %d. keret" % (pid, n + 1), "I10,I11,E11"])
        rows += 1

db = {"tables": [
    {"name": "GYOGYSZ", "columns": [
        {"name": "ID", "type": "long"}, {"name": "QAV_TTT", "type": "text", "size": 9},
        {"name": "QAV_NEV", "type": "text", "size": 100}, {"name": "QAV_ATC", "type": "text", "size": 10},
        {"name": "QAV_KSZ", "type": "text", "size": 100}, {"name": "QAV_TK", "type": "text", "size": 30},
        {"name": "QAV_AFA", "type": "text", "size": 5}, {"name": "QAV_FAB", "type": "double"},
        {"name": "QAV_TAR", "type": "double"}], "rows": products},
    {"name": "KULONKERET", "columns": [
        {"name": "ID", "type": "long"}, {"name": "GYOGYSZ_ID", "type": "long"},
        {"name": "SZERZ_KEZDET", "type": "datetime"}, {"name": "SZERZ_VEGE", "type": "datetime"},
        {"name": "KK_INDIKACIO", "type": "text", "size": 255}, {"name": "KK_BNOK", "type": "text", "size": 255}],
     "rows": frames},
]}
with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
    json.dump(db, f, ensure_ascii=False)
try:
    subprocess.run([sys.executable, make_mdb, "-o", out, f.name], check=True)
finally:
    os.unlink(f.name)
print("%s: %d products, %d frames, %d source rows" % (out, len(products), len(frames), rows))
