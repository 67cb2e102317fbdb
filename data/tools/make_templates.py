#!/usr/bin/env python3
"""Builds the OpenDocument text templates of the printed protocols into data/templates/.

A placeholder is a text-input field whose shown text is the placeholder's name; the program replaces each
such field with its value. The templates are committed; run this again after changing a layout:

    python3 data/tools/make_templates.py data/templates

They can also be edited in LibreOffice Writer (keep the fields: Insert > Field > More Fields > Functions >
Input field, its text being the placeholder's name).
"""
import sys
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "meta": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
    "dc": "http://purl.org/dc/elements/1.1/",
}
XMLNS = " ".join(f'xmlns:{k}="{v}"' for k, v in NS.items())
MIMETYPE = "application/vnd.oasis.opendocument.text-template"
FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def field(name):
    return f'<text:text-input text:description="{name}">{name}</text:text-input>'


def p(style, *parts):
    return f'<text:p text:style-name="{style}">{"".join(parts)}</text:p>'


def t(text):
    return escape(text)


def bold(text):
    return f'<text:span text:style-name="Bold">{escape(text)}</text:span>'


def data_table(rows):
    """Two columns: caption and value (a field or fields)."""
    out = ['<table:table table:name="Adatok" table:style-name="DataTable">',
           '<table:table-column table:style-name="CaptionColumn"/>',
           '<table:table-column table:style-name="ValueColumn"/>']
    for caption, value in rows:
        out.append("<table:table-row>"
                   f'<table:table-cell table:style-name="Cell" office:value-type="string">{p("Caption", t(caption))}</table:table-cell>'
                   f'<table:table-cell table:style-name="Cell" office:value-type="string">{p("Value", value)}</table:table-cell>'
                   "</table:table-row>")
    out.append("</table:table>")
    return "".join(out)


def signatures(roles):
    cols = "".join('<table:table-column table:style-name="SignColumn"/>' for _ in roles)
    lines = "".join(
        f'<table:table-cell table:style-name="SignCell" office:value-type="string">'
        f'{p("SignLine", "." * 32)}{p("SignRole", t(role))}</table:table-cell>' for role in roles)
    return (f'<table:table table:name="Alairasok" table:style-name="SignTable">{cols}'
            f"<table:table-row>{lines}</table:table-row></table:table>")


def content(body):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            f'<office:document-content {XMLNS} office:version="1.2">'
            "<office:automatic-styles>"
            '<style:style style:name="DataTable" style:family="table"><style:table-properties style:width="17cm" table:align="left" fo:margin-top="0.2cm" fo:margin-bottom="0.4cm"/></style:style>'
            '<style:style style:name="CaptionColumn" style:family="table-column"><style:table-column-properties style:column-width="5.5cm"/></style:style>'
            '<style:style style:name="ValueColumn" style:family="table-column"><style:table-column-properties style:column-width="11.5cm"/></style:style>'
            '<style:style style:name="Cell" style:family="table-cell"><style:table-cell-properties fo:padding="0.08cm" fo:border="0.5pt solid #808080"/></style:style>'
            '<style:style style:name="SignTable" style:family="table"><style:table-properties style:width="17cm" table:align="center" fo:margin-top="1.6cm"/></style:style>'
            '<style:style style:name="SignColumn" style:family="table-column"><style:table-column-properties style:column-width="5.66cm"/></style:style>'
            '<style:style style:name="SignCell" style:family="table-cell"><style:table-cell-properties fo:padding="0.1cm" fo:border="none"/></style:style>'
            "</office:automatic-styles>"
            f"<office:body><office:text>{body}</office:text></office:body></office:document-content>")


def styles(footer):
    para = '<style:style style:name="{0}" style:family="paragraph" style:parent-style-name="Standard"{1}><style:paragraph-properties {2}/><style:text-properties {3}/></style:style>'
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            f'<office:document-styles {XMLNS} office:version="1.2">'
            '<office:font-face-decls><style:font-face style:name="DejaVu Sans" svg:font-family="\'DejaVu Sans\'" style:font-family-generic="swiss"/></office:font-face-decls>'
            "<office:styles>"
            '<style:default-style style:family="paragraph"><style:text-properties style:font-name="DejaVu Sans" fo:font-size="10pt" fo:language="hu" fo:country="HU"/></style:default-style>'
            '<style:style style:name="Standard" style:family="paragraph" style:class="text"><style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0.12cm"/></style:style>'
            + para.format("Title", "", 'fo:text-align="center" fo:margin-top="0.2cm" fo:margin-bottom="0.1cm"', 'fo:font-size="16pt" fo:font-weight="bold" fo:letter-spacing="0.05cm"')
            + para.format("Subtitle", "", 'fo:text-align="center" fo:margin-bottom="0.5cm"', 'fo:font-size="11pt" fo:font-style="italic"')
            + para.format("Number", "", 'fo:text-align="right" fo:margin-bottom="0.3cm"', 'fo:font-size="10pt"')
            + para.format("Heading", "", 'fo:margin-top="0.35cm" fo:margin-bottom="0.15cm" fo:keep-with-next="always"', 'fo:font-size="11pt" fo:font-weight="bold"')
            + para.format("Caption", "", "", 'fo:font-weight="bold"')
            + para.format("Value", "", "", "")
            + para.format("List", "", 'fo:margin-left="0.5cm" fo:padding="0.15cm" fo:border="0.5pt solid #808080"', "")
            + para.format("Text", "", 'fo:text-align="justify"', "")
            + para.format("SignLine", "", 'fo:text-align="center" fo:margin-bottom="0cm"', "")
            + para.format("SignRole", "", 'fo:text-align="center"', 'fo:font-size="9pt"')
            + para.format("Footer", "", 'fo:text-align="center" fo:border-top="0.5pt solid #808080" fo:padding-top="0.1cm"', 'fo:font-size="8pt"')
            + '<style:style style:name="Bold" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>'
            "</office:styles>"
            "<office:automatic-styles>"
            '<style:page-layout style:name="A4"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait" fo:margin-top="1.5cm" fo:margin-bottom="1.5cm" fo:margin-left="2cm" fo:margin-right="2cm"/>'
            '<style:footer-style><style:header-footer-properties fo:min-height="0.8cm" fo:margin-top="0.3cm"/></style:footer-style></style:page-layout>'
            "</office:automatic-styles>"
            '<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="A4">'
            f'<style:footer>{p("Footer", footer)}</style:footer>'
            "</style:master-page></office:master-styles></office:document-styles>")


def meta(title):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            f'<office:document-meta {XMLNS} office:version="1.2"><office:meta>'
            f"<meta:generator>Kalvo</meta:generator><dc:title>{escape(title)}</dc:title><dc:language>hu-HU</dc:language>"
            "</office:meta></office:document-meta>")


# Signed protocols are opened read-only first (the user can still switch to editing).
SETTINGS_READ_ONLY = ('<?xml version="1.0" encoding="UTF-8"?>'
                      '<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                      'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" '
                      'xmlns:ooo="http://openoffice.org/2004/office" office:version="1.2"><office:settings>'
                      '<config:config-item-set config:name="ooo:configuration-settings">'
                      '<config:config-item config:name="LoadReadonly" config:type="boolean">true</config:config-item>'
                      "</config:config-item-set></office:settings></office:document-settings>")

MANIFEST = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
            f'<manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="{MIMETYPE}"/>'
            '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
            '<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>'
            '<manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>'
            "{settings}</manifest:manifest>")


def delivery_body(title, subtitle, source_caption, destination_caption, reason_caption, list_caption, statement, roles):
    return "".join([
        p("Number", t("Jegyzőkönyv száma: "), field("DeliveryNoteNumber")),
        p("Title", t(title)),
        p("Subtitle", t(subtitle)),
        p("Heading", t("A felek")),
        data_table([
            (source_caption, field("SourceFacility")),
            ("Címe", field("SourceAddress")),
            (destination_caption, field("DestinationFacility")),
        ]),
        p("Heading", t("Az ügylet adatai")),
        data_table([
            ("Bizonylat kelte", field("DeliveryDate")),
            ("Teljesítés napja", field("TradeDate")),
            (reason_caption, field("DeliveryReason")),
        ]),
        p("Heading", t(list_caption)),
        p("List", field("MedicineList")),
        p("Text", t(statement)),
        p("Value", t("Kelt: ....................................., ")+field("DeliveryDate")),
        signatures(roles),
    ])


TEMPLATES = {
    "DeliveryForOtherOrvan": (
        "Gyógyszer átadás-átvétel más Orvannal",
        delivery_body(
            "ÁTADÁS-ÁTVÉTELI JEGYZŐKÖNYV",
            "gyógyszerkészlet Orvanok közötti átadásáról és átvételéről",
            "Átadó Orvan", "Átvevő Orvan", "Az átadás oka",
            "Átadott készítmények",
            "Alulírottak igazoljuk, hogy a fent felsorolt készítményeket a megjelölt mennyiségben és lejárattal, "
            "sértetlen csomagolásban átadtuk, illetve átvettük.",
            ["átadó", "átvevő", "P. H."]),
        "Jegyzőkönyv száma: " + field("DeliveryNoteNumber") + " — Kalvo gyógyszerkészlet-nyilvántartás"),
    "DeliveryForOtherInstitute": (
        "Gyógyszer átadás-átvétel más egészségügyi intézménnyel",
        delivery_body(
            "ÁTADÁS-ÁTVÉTELI JEGYZŐKÖNYV",
            "gyógyszerkészlet más egészségügyi intézmény részére történő átadásáról, illetve visszavételéről",
            "Átadó", "Átvevő intézmény", "Az átadás / visszavétel oka",
            "Átadott / visszavett készítmények",
            "Alulírottak igazoljuk, hogy a fent felsorolt készítményeket a megjelölt mennyiségben és lejárattal "
            "átadtuk, illetve átvettük. Az átvevő intézmény a készítményeket rendeltetésszerűen használja fel, "
            "a fel nem használt mennyiséget visszaszolgáltatja.",
            ["átadó", "átvevő", "P. H."]),
        "Jegyzőkönyv száma: " + field("DeliveryNoteNumber") + " — Kalvo gyógyszerkészlet-nyilvántartás"),
    "DeliveryWithdraw": (
        "Selejtezési jegyzőkönyv",
        delivery_body(
            "SELEJTEZÉSI JEGYZŐKÖNYV",
            "gyógyszerkészlet selejtezéséről és megsemmisítésre történő kivonásáról",
            "Selejtező egység", "Átvevő (megsemmisítő)", "A selejtezés oka",
            "Selejtezett készítmények",
            "Alulírottak igazoljuk, hogy a fent felsorolt készítményeket a megjelölt mennyiségben a készletből "
            "kivontuk és megsemmisítésre elkülönítettük.",
            ["selejtezést végző", "tanú", "intézményvezető"]),
        "Jegyzőkönyv száma: " + field("DeliveryNoteNumber") + " — Kalvo gyógyszerkészlet-nyilvántartás"),
    "StockReport": (
        "Készletkimutatás",
        "".join([
            p("Number", t("Kimutatás napja: "), field("ReportDate")),
            p("Title", t("KÉSZLETKIMUTATÁS")),
            p("Subtitle", t("az Orvan gyógyszerkészletéről")),
            p("Heading", t("Az Orvan adatai")),
            data_table([
                ("Orvan neve", field("OrvanName")),
                ("Címe", field("OrvanAddress")),
                ("Orvan azonosító", field("OrvanId")),
                ("Megye / Orvan / forgalmazó kód",
                 field("CountyCode") + t(" / ") + field("OrvanCode") + t(" / ") + field("DealerCode")),
                ("Munkaállomás", field("WorkStationId")),
                ("Nyitókészlet dátuma", field("StockOpenDate")),
            ]),
            p("Heading", t("Készleten lévő készítmények")),
            p("List", field("MedicineList")),
            p("Text", t("A kimutatás a nyilvántartás adatai alapján, a kimutatás napján fennálló készletet tartalmazza.")),
            p("Value", t("Kelt: ....................................., "), field("ReportDate")),
            signatures(["készítette", "ellenőrizte", "P. H."]),
        ]),
        "Készletkimutatás — " + field("OrvanName") + " — Kalvo gyógyszerkészlet-nyilvántartás"),
}


def write_template(path, title, body, footer, read_only):
    with zipfile.ZipFile(path, "w") as archive:
        def add(name, data, compress):
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED if compress else zipfile.ZIP_STORED
            archive.writestr(info, data.encode("utf-8"))
        add("mimetype", MIMETYPE, False)
        add("content.xml", content(body), True)
        add("styles.xml", styles(footer), True)
        add("meta.xml", meta(title), True)
        settings_entry = ""
        if read_only:
            add("settings.xml", SETTINGS_READ_ONLY, True)
            settings_entry = '<manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>'
        add("META-INF/manifest.xml", MANIFEST.format(settings=settings_entry), True)


def main():
    target = Path(sys.argv[1] if len(sys.argv) > 1 else "data/templates")
    target.mkdir(parents=True, exist_ok=True)
    for name, (title, body, footer) in TEMPLATES.items():
        write_template(target / f"{name}.ott", title, body, footer, read_only=name.startswith("Delivery"))


if __name__ == "__main__":
    main()
