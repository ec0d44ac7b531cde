#!/usr/bin/python3
"""Makes the workbook fixtures of the import tests.

Run with Debian's interpreter (it has the writers): /usr/bin/python3 make_imports.py
Writers: python3-openpyxl (.xlsx), python3-xlwt (.xls), LibreOffice headless (.ods from the .xlsx;
Debian's libreoffice-calc-nogui), python3-odf (the .ods whose formulas are saved without results).

production.* and customer.* hold one case per sheet; the .xlsx, .xls and .ods files carry the
same cells, so the tests expect the same import from each.
"""
import datetime
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
ERROR = object()  # an error value (#DIV/0!) in the cell

COMMON_PRODUCTION = {"D7": "GBq;1;01.02.24;", "E7": "3;02.02.24;", "F7": "5;03.02.24;",
                     "G7": "04.02.24;"}

PRODUCTION = [
    ("Souhrn", {"A1": "Souhrn výroby", "B2": "JINÝ TYP"}),
    ("kBq", {"B2": "CSK.2 -> A", "I2": "OBJ-15/2024", "E2": "370 kBq",
             "B6": "Výr. číslo", "B7": "CS101", "B8": "CS102", "B9": "CS103",
             "C7": 3.62, "C8": 3.71, "C9": 370, **COMMON_PRODUCTION}),
    ("Bq dva řádky", {"B2": "CSK.3", "I2": "OBJ-16/2024", "E2": "5 Bq",
                      "B7": "A1", "B8": "A2", "C7": 1.5, "C8": 2.25, **COMMON_PRODUCTION,
                      "H7": "12;01.02.2024;"}),
    ("mBq bez zdrojů", {"B2": "CSK.4", "I2": "OBJ-17/2024", "E2": "2 mBq", "B6": "Výr. číslo",
                        "B8": "nepočítá se", **COMMON_PRODUCTION}),
    ("Ci", {"B2": "CSK.5", "I2": "OBJ-18/2024", "E2": "3,7 Ci", "B7": "C1", "C7": 3.5,
            **COMMON_PRODUCTION}),
    ("Bez středníku", {"B2": "CSK.6", "I2": "OBJ-19/2024", "E2": "1 GBq", "B7": "D1", "B8": "D2",
                       "C7": 1.01, "C8": 0.99, **COMMON_PRODUCTION, "D7": "GBq;1;01.02.24"}),
    ("Chyba", {"B2": "CSK.7", "I2": ERROR, "E2": "1 TBq", "B7": "E1", "C7": 1,
               **COMMON_PRODUCTION}),
    ("Bez zdrojů", {"B2": "CSK.8", "I2": "OBJ-20/2024", "E2": "2 kBq", "B6": "Výr. číslo",
                    "B8": "nepočítá se", **COMMON_PRODUCTION}),
    ("Pět zdrojů", {"B2": "CSK.9", "I2": "OBJ-21/2024", "E2": "5 GBq",
                    **{"B%d" % (7 + k): "P%d" % (k + 1) for k in range(5)},
                    **{"C%d" % (7 + k): 5 + k / 10 for k in range(5)}, **COMMON_PRODUCTION}),
    ("Mnoho zdrojů", {"B2": "CSK.10", "I2": "OBJ-22/2024", "E2": "1 GBq",
                      **{"B%d" % (7 + k): "M%03d" % (k + 1) for k in range(260)},
                      **{"C%d" % (7 + k): 1 for k in range(260)}, **COMMON_PRODUCTION,
                      "H7": "12;01.02.2024;"}),
]

# One sheet a nominal activity (E2) on an otherwise complete production sheet.
UNIT_TEXTS = ["370 kBq ", "370 KBq", "10 mCi", "3,7 GBQ", "1.5 µCi", "2 kCi", "5 Bq",
              "2 mBq", "10 MCi", 370, "370 kB", "kBq", "370 Ci!"]

PRODUCTION_UNITS = [("E2 %d" % (i + 1), {"B2": "CSK.2", "I2": "OBJ-1", "E2": text, "B7": "U1",
                                         "C7": 1, **COMMON_PRODUCTION})
                    for i, text in enumerate(UNIT_TEXTS)]

# Formulas whose results the file does not keep (openpyxl and xlwt never calculate them).
FORMULA = object()
PRODUCTION_FORMULAS = [
    ("Vzorce", {"B2": (FORMULA, 'CONCATENATE("CSK",".2")'), "I2": (FORMULA, 'CONCATENATE("OBJ","-1")'),
                "E2": "370 kBq", "B7": (FORMULA, 'CONCATENATE("CS","1")'), "C7": 1,
                **COMMON_PRODUCTION}),
    ("Hodnoty", {"B2": "CSK.2", "I2": "OBJ-1", "E2": "370 kBq", "B7": "CS1",
                 "C7": (FORMULA, "1+2"), **COMMON_PRODUCTION}),
    # every filled cell a formula
    ("Jen vzorce", {ref: (FORMULA, '"%s"' % value) for ref, value in
                    {"B2": "CSK.2", "I2": "OBJ-1", "E2": "370 kBq", "B7": "CS1", **COMMON_PRODUCTION}.items()}),
]

COMMON_CUSTOMER = {"H3": "D-889912", "J3": "FS-12", "M3": "4500123999",
                   "M4": datetime.datetime(2024, 2, 1),
                   "H8": "GBq;1;01.02.24;", "I8": "3;02.02.24;", "J8": "5;03.02.24;", "K8": "04.02.24;"}


def sources(rows):
    """Source rows from row 8: (B, C, D, E, F, G); None leaves a cell empty."""
    cells = {}
    for k, values in enumerate(rows):
        for column, value in zip("BCDEFG", values):
            if value is not None:
                cells[column + str(8 + k)] = value
    return cells


CUSTOMER = [
    ("EH", {"C2": "CSK.2", "I2": 3.7, "J2": "MBq", "M2": "OBJ-778/2026", "C3": "±10 %",
            **COMMON_CUSTOMER,
            **sources([("MAT1", 11, "10", "1", "CS1", 3.61), ("MAT2", 12, "20", "2", "CS2", None),
                       ("MAT3", 13, "30", "3", "CS3", 3.65)])}),
    ("Dva řádky", {"C2": "CSK.3", "I2": 2, "J2": "bq", "M2": "OBJ-779/2026", "C3": "7,5 %",
                   **COMMON_CUSTOMER, "L8": "12;01.02.2024;",
                   **sources([("M1", "K1", "P1", "B1", "S1", 1.9), ("M2", "K2", "P2", "B2", "S2", None)])}),
    ("Ci bez zdrojů", {"C2": "CSK.4", "I2": 1, "J2": "Ci", "M2": "OBJ-780/2026", "C3": "±5 %",
                       **COMMON_CUSTOMER, "F9": "nepočítá se"}),
    ("Chyby", {"C2": "CSK.5", "I2": 4, "J2": "GBq", "M2": "OBJ-781/2026", "C3": "±10 %",
               **COMMON_CUSTOMER, "H3": ERROR, "H8": "GBq;1",
               **sources([("N1", "K1", "P1", "B1", "T1", 4.1), (ERROR, "K2", "P2", "B2", "T2", 3.9),
                          ("N3", "K3", "P3", "B3", "T3", 4.0)])}),
    ("Oddělovače", {"C2": "CSK.6", "I2": 5, "J2": " MBq", "M2": "OBJ-782/2026", "C3": "±10 %",
                    **COMMON_CUSTOMER, "H3": "DN-1|BEST|podvrh",
                    **sources([("MAT1", "K1", "P1", "POS@1", "V1", 5.1),
                               ("MAT|2", "K2", "P2", "2", "V2", 4.9)])}),
    ("Mnoho zdrojů", {"C2": "CSK.7", "I2": 1, "J2": "GBq", "M2": "OBJ-783/2026", "C3": "±10 %",
                      **COMMON_CUSTOMER, "L8": "12;01.02.2024;",
                      **sources([("M%d" % k, "K%d" % k, "P%d" % k, "B%d" % k, "S%03d" % k, 1)
                                 for k in range(1, 261)])}),
    ("Souhrn", {"A1": "Souhrn zakázky", "C2": "CSK.8"}),
    ("Jednotka", {"C2": "CSK.9", "I2": 2, "J2": "mBq", "M2": "OBJ-784/2026", "C3": "±10 %",
                  **COMMON_CUSTOMER, **sources([("M1", "K1", "P1", "B1", "U1", 2)])}),
]

CUSTOMER_FORMULAS = [
    ("Vzorce", {"C2": "CSK.2", "I2": (FORMULA, "3+0.7"), "J2": "MBq", "M2": "OBJ-1", "C3": "±10 %",
                **COMMON_CUSTOMER, **sources([("M1", "K1", "P1", "B1", "W1", None)]),
                "G8": (FORMULA, "1+2")}),
]


# Checks at import: one case a sheet, the same cells in all three formats. A value may carry how it
# is shown: (value, number format).
HIDDEN = "hidden rows"
MERGED = "merged cells"
PERCENT = "0%"


def production_sheet(serials, results=None, **cells):
    sheet = {"B2": "CSK.2", "I2": "OBJ-30/2026", "E2": "370 kBq", **COMMON_PRODUCTION}
    for k, serial in enumerate(serials):
        if serial is not None:
            sheet["B%d" % (7 + k)] = serial
            sheet["C%d" % (7 + k)] = 360 if results is None else results[k]
    sheet.update(cells)
    return sheet


CHECKS_PRODUCTION = [
    ("Opakovaná čísla", production_sheet(["CS1", "cs1", "CS2", "CS3", "CS2"])),
    ("Prázdná B10", production_sheet(["CS1", "CS2", "CS3", None, None, "CS9"], B11="pozn.")),
    ("Sloučená B9", {**production_sheet(["CS1", "CS2", None, "CS4"]), MERGED: ["B8:B9"]}),
    ("Skryté řádky", {**production_sheet(["CS1", "CS2", "CS3", "CS4"]), HIDDEN: [8, 9]}),
    ("Mezera v B10", production_sheet(["CS1", "CS2", "CS3", " "], [1, 2, 3, None])),
    ("Záporná", production_sheet(["CS1"], E2="-370 kBq")),
    ("Nulová", production_sheet(["CS1"], E2="0 kBq")),
    ("Mezera v čísle", production_sheet(["CS1"], E2="1 370 kBq")),
    ("Exponent", production_sheet(["CS1"], E2="3.7E+2 kBq")),
    ("kbq v D7", production_sheet(["CS1", "CS2"], D7="kbq;1;01.02.24;")),
    ("Bq na g v D7", production_sheet(["CS1"], D7="Bq/g;1;01.02.24;")),
]


def customer_sheet(serials, **cells):
    sheet = {"C2": "CSK.2", "I2": 3.7, "J2": "MBq", "M2": "OBJ-790/2026", "C3": "±10 %",
             **COMMON_CUSTOMER, "H8": "MBq;1;01.02.24;"}
    sheet.update(sources([("M%d" % k, "K%d" % k, "P%d" % k, "B%d" % k, serial, 3.6)
                          if serial is not None else (None,) * 6 for k, serial in enumerate(serials, 1)]))
    sheet.update(cells)
    return {ref: value for ref, value in sheet.items() if value is not None}


CHECKS_CUSTOMER = [
    ("abc", customer_sheet(["S1"], I2="abc")),
    ("Záporná", customer_sheet(["S1"], I2=-37)),
    ("Exponent", customer_sheet(["S1"], I2=1e-07)),
    ("Procenta", customer_sheet(["S1", "S2"], C3=(0.1, PERCENT), H8="gbq;1;01.02.24;", G9=None,
                                L8="12;01.02.2024;")),
    ("Opakovaná čísla", {**customer_sheet(["S1", "s1", "S3", None, "S5"]), HIDDEN: [10]}),
    ("Mezera v F9", customer_sheet(["S1", " "])),
]


def rc(ref):
    """'B3' -> (row, col), both 0-based."""
    m = re.match(r"([A-Z]+)(\d+)$", ref)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    return int(m.group(2)) - 1, col - 1


def write_xlsx(path, sheets):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for name, cells in sheets:
        ws = wb.create_sheet(name)
        for row in cells.get(HIDDEN, []):
            ws.row_dimensions[row].hidden = True
        for ref, value in cells.items():
            if ref in (HIDDEN, MERGED):
                continue
            if isinstance(value, tuple) and value[1] == PERCENT:
                ws[ref] = value[0]
                ws[ref].number_format = PERCENT
            elif value is ERROR:
                ws[ref] = "#DIV/0!"  # openpyxl stores this text as an error value
            elif isinstance(value, tuple) and value[0] is FORMULA:
                ws[ref] = "=" + value[1]  # stored without a result
            else:
                ws[ref] = value
                if isinstance(value, datetime.datetime):
                    ws[ref].number_format = "DD.MM.YYYY"
        for merged in cells.get(MERGED, []):
            ws.merge_cells(merged)
    wb.save(path)


def write_xls(path, sheets):
    wb = xlwt.Workbook(encoding="utf-8")
    date = xlwt.easyxf(num_format_str="DD.MM.YYYY")
    percent = xlwt.easyxf(num_format_str=PERCENT)
    for name, cells in sheets:
        ws = wb.add_sheet(name)
        for row in cells.get(HIDDEN, []):
            ws.row(row - 1).hidden = True
        merged = {}
        for span in cells.get(MERGED, []):
            first, last = span.split(":")
            merged[first] = rc(last)
        for ref, value in cells.items():
            if ref in (HIDDEN, MERGED):
                continue
            row, col = rc(ref)
            if ref in merged:
                ws.write_merge(row, merged[ref][0], col, merged[ref][1], value)
            elif isinstance(value, tuple) and value[1] == PERCENT:
                ws.write(row, col, value[0], percent)
            elif value is ERROR:
                ws.row(row).set_cell_error(col, "#DIV/0!")
            elif isinstance(value, tuple) and value[0] is FORMULA:
                ws.write(row, col, xlwt.Formula(value[1]))  # stored without a result
            elif isinstance(value, datetime.datetime):
                ws.write(row, col, value, date)
            else:
                ws.write(row, col, value)
    wb.save(path)


def write_ods_uncalculated(path, sheets):
    """python3-odf writes formulas as given, without calculating them."""
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableRow, TableCell
    from odf.text import P

    doc = OpenDocumentSpreadsheet()
    for name, cells in sheets:
        table = Table(name=name)
        grid = {}
        for ref, value in cells.items():
            row, col = rc(ref)
            grid.setdefault(row, {})[col] = value
        for row in range(max(grid) + 1):
            tr = TableRow()
            values = grid.get(row, {})
            for col in range(max(values) + 1 if values else 1):
                value = values.get(col)
                if value is None:
                    tr.addElement(TableCell())
                elif isinstance(value, tuple) and value[0] is FORMULA:
                    tr.addElement(TableCell(formula="of:=" + value[1].replace(",", ";")))
                elif isinstance(value, datetime.datetime):
                    cell = TableCell(valuetype="date", datevalue=value.strftime("%Y-%m-%d"))
                    cell.addElement(P(text=value.strftime("%d.%m.%Y")))
                    tr.addElement(cell)
                elif isinstance(value, (int, float)):
                    cell = TableCell(valuetype="float", value=value)
                    cell.addElement(P(text=str(value)))
                    tr.addElement(cell)
                else:
                    cell = TableCell(valuetype="string")
                    cell.addElement(P(text=value))
                    tr.addElement(cell)
            table.addElement(tr)
        doc.spreadsheet.addElement(table)
    doc.save(path)


def convert(source, target_ext, dest):
    """LibreOffice converts source into dest."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in" + os.path.splitext(source)[1])
        shutil.copy(source, src)
        outdir = os.path.join(tmp, "out")
        profile = os.path.join(tmp, "profile")
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", target_ext, "--outdir", outdir, src],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(outdir, "in." + target_ext), dest)


def main():
    out = lambda name: os.path.join(HERE, name)
    for base, sheets in [("production", PRODUCTION), ("customer", CUSTOMER),
                         ("production-units", PRODUCTION_UNITS),
                         ("checks-production", CHECKS_PRODUCTION), ("checks-customer", CHECKS_CUSTOMER)]:
        write_xlsx(out(base + ".xlsx"), sheets)
        write_xls(out(base + ".xls"), sheets)
        convert(out(base + ".xlsx"), "ods", out(base + ".ods"))
    # LibreOffice calculates every formula it saves: the .ods comes from python3-odf.
    for base, sheets in [("production-formulas", PRODUCTION_FORMULAS),
                         ("customer-formulas", CUSTOMER_FORMULAS)]:
        write_xlsx(out(base + ".xlsx"), sheets)
        write_xls(out(base + ".xls"), sheets)
        write_ods_uncalculated(out(base + ".ods"), sheets)
    # an .xlsx whose sheet XML is cut off inside a well-formed archive
    with zipfile.ZipFile(out("production.xlsx")) as source, \
            zipfile.ZipFile(out("badxml.xlsx"), "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == "xl/worksheets/sheet2.xml":
                data = data[: len(data) // 2]
            target.writestr(item, data)
    # a workbook cut off in the middle
    with open(out("production.xlsx"), "rb") as f:
        data = f.read()
    with open(out("broken.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    main()
