#!/usr/bin/env python3
"""Builds data/reference/ORSZAG.tsv, the nationality list (KOD, NEV) of a new data folder.

The codes are the numeric ISO 3166-1 codes and the names their Hungarian forms, both taken from
Debian's iso-codes package (apt-get install iso-codes). The output is committed, so the program
never needs iso-codes at run time; run this again only to refresh the list:

    python3 data/tools/gen_orszag.py > data/reference/ORSZAG.tsv
"""
import argparse
import gettext
import json
import sys

ISO_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
HU_MO = "/usr/share/locale/hu/LC_MESSAGES/iso_3166-1.mo"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--json", default=ISO_JSON)
    parser.add_argument("--mo", default=HU_MO)
    args = parser.parse_args()

    with open(args.json, encoding="utf-8") as f:
        countries = json.load(f)["3166-1"]
    with open(args.mo, "rb") as f:
        hungarian = gettext.GNUTranslations(f)

    rows = {}
    for country in countries:
        code = country["numeric"]
        # Names without a Hungarian entry are written the same way in Hungarian (Angola, Chile, ...).
        rows[code] = hungarian.gettext(country["name"]).strip()

    if rows.get("348") != "Magyarország":
        sys.exit("gen_orszag: 348 is not Magyarország; wrong iso-codes data?")

    out = sys.stdout
    out.reconfigure(encoding="utf-8", newline="\n")
    out.write("KOD\tNEV\n")
    for code in sorted(rows):
        name = rows[code]
        if "\t" in name or "\n" in name:
            sys.exit("gen_orszag: unexpected separator in the name of " + code)
        out.write(f"{code}\t{name}\n")


if __name__ == "__main__":
    main()
