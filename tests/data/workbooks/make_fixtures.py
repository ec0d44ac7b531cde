#!/usr/bin/python3
"""Makes the workbook fixtures of the workbook reader tests.

Run with Debian's interpreter (it has the writers): /usr/bin/python3 make_fixtures.py
Writers: python3-openpyxl (.xlsx), python3-xlsxwriter (.xlsx with inline strings and
cached formula values), python3-xlwt (.xls), LibreOffice headless (.ods and its own .xlsx/.xls).

Every "basic" workbook carries the same cells on three sheets in the order
"Výroba", "Data 2024", "Prázdný list"; the tests check one cell table on all of them.
"""
import datetime
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import xlsxwriter
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
SHEETS = ["Výroba", "Data 2024", "Prázdný list"]

# (cell, value, kind) on the first sheet; kind picks the number format
CELLS = [
    ("A1", "Typ zářiče", None),
    ("B2", "ČŘŽ-Co60 ±10 %", None),
    ("E2", "370 kBq", None),
    ("I2", "OBJ-2024/15", None),
    ("B3", 1.5, None),
    ("C3", 370, None),
    ("D3", 0.1, None),
    ("E3", 1e-7, None),
    ("F3", -2.25, None),
    ("G3", 123456789012345, None),
    ("H3", 1 / 3, None),
    ("I3", 1e20, None),
    ("B4", datetime.datetime(2024, 2, 1), "date"),
    ("C4", datetime.datetime(2024, 2, 1, 12, 30), "datetime"),
    ("D4", datetime.datetime(2023, 12, 31), "builtin14"),
    ("E4", 0.25, "percent"),
    ("B5", "SN-001", None),
    ("B7", "SN-003", None),
    ("D5", "Mn-54;01.02.2024;", None),
    ("E5", "  mezera  ", None),
    ("F5", "řádek 1\nřádek 2", None),
    ("K20", "daleko", None),
]
FORMULAS = [("B8", "C3*2", 740), ("C8", 'CONCATENATE("A","B")', "AB")]


def rc(ref):
    """'B3' -> (row, col), both 0-based."""
    m = re.match(r"([A-Z]+)(\d+)$", ref)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    return int(m.group(2)) - 1, col - 1


def write_openpyxl(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = SHEETS[0]
    formats = {"date": "DD.MM.YYYY", "datetime": "DD.MM.YYYY HH:MM", "builtin14": "mm-dd-yy",
               "percent": "0%"}
    for ref, value, kind in CELLS:
        ws[ref] = value
        if kind:
            ws[ref].number_format = formats[kind]
    for ref, formula, _ in FORMULAS:
        ws[ref] = "=" + formula  # openpyxl stores no calculated value
    ws["G5"] = "#DIV/0!"  # an error value
    ws["C5"] = True
    ws["D7"] = False
    wb.create_sheet(SHEETS[1])["A1"] = "druhý list"
    wb[SHEETS[1]]["B2"] = 42
    wb.create_sheet(SHEETS[2])
    wb.save(path)


def write_xlsxwriter(path):
    # constant_memory writes every text as an inline string
    wb = xlsxwriter.Workbook(path, {"constant_memory": True})
    formats = {"date": wb.add_format({"num_format": "dd.mm.yyyy"}),
               "datetime": wb.add_format({"num_format": "dd.mm.yyyy hh:mm"}),
               "builtin14": wb.add_format({"num_format": 14}),
               "percent": wb.add_format({"num_format": "0%"})}
    ws = wb.add_worksheet(SHEETS[0])
    cells = sorted(CELLS + [(r, f, v) for r, f, v in FORMULAS], key=lambda c: rc(c[0]))
    bold = wb.add_format({"bold": True})
    for ref, value, kind in cells:
        row, col = rc(ref)
        if (ref, value, kind) in [(r, f, v) for r, f, v in FORMULAS]:
            ws.write_formula(row, col, "=" + value, None, kind)
        elif ref == "A1":
            ws.write_rich_string(row, col, "Typ ", bold, "zářiče")  # rich inline string
        elif isinstance(value, datetime.datetime):
            ws.write_datetime(row, col, value, formats[kind])
        elif kind:
            ws.write_number(row, col, value, formats[kind])
        else:
            ws.write(row, col, value)
        if ref == "B5":
            ws.write_boolean(4, 2, True)  # C5
        if ref == "F5":
            ws.write_formula(4, 6, "=1/0", None, "#DIV/0!")  # G5
        if ref == "B7":
            ws.write_boolean(6, 3, False)  # D7
    ws2 = wb.add_worksheet(SHEETS[1])
    ws2.write(0, 0, "druhý list")
    ws2.write(1, 1, 42)
    wb.add_worksheet(SHEETS[2])
    wb.close()


def write_xlwt(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet(SHEETS[0])
    styles = {"date": xlwt.easyxf(num_format_str="DD.MM.YYYY"),
              "datetime": xlwt.easyxf(num_format_str="DD.MM.YYYY HH:MM"),
              "builtin14": xlwt.easyxf(num_format_str="M/D/YY"),
              "percent": xlwt.easyxf(num_format_str="0%")}
    for ref, value, kind in CELLS:
        row, col = rc(ref)
        if kind:
            ws.write(row, col, value, styles[kind])
        else:
            ws.write(row, col, value)
    for ref, formula, _ in FORMULAS:
        row, col = rc(ref)
        ws.write(row, col, xlwt.Formula(formula.replace(",", ";")))
    ws.write(4, 2, True)
    ws.row(4).set_cell_error(6, "#DIV/0!")
    ws.write(6, 3, False)
    ws2 = wb.add_sheet(SHEETS[1])
    ws2.write(0, 0, "druhý list")
    ws2.write(1, 1, 42)
    wb.add_sheet(SHEETS[2])
    wb.save(path)


def soffice(target, source, outdir):
    profile = tempfile.mkdtemp(prefix="lo_profile_")
    try:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", target, "--outdir", outdir, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def convert(source, target_ext, dest, filter_name=None):
    """LibreOffice converts source into dest (LibreOffice recalculates formulas on the way)."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in" + os.path.splitext(source)[1])
        shutil.copy(source, src)
        outdir = os.path.join(tmp, "out")
        soffice(target_ext + (":" + filter_name if filter_name else ""), src, outdir)
        shutil.copy(os.path.join(outdir, "in." + target_ext), dest)


def write_noref(path):
    """Dense cells whose rows and cells carry no reference: position follows order."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Bez odkazů"
    for r, row in enumerate([["a", "b", "c"], [1, 2, 3], ["x", None, "z"]], start=1):
        for c, value in enumerate(row, start=1):
            if value is not None:
                ws.cell(r, c, value)
    wb.save(path)
    rewrite_zip_entry(path, "xl/worksheets/sheet1.xml",
                      lambda xml: re.sub(rb' r="[A-Z]*[0-9]+"', b"", xml))


def rewrite_zip_entry(path, name, change):
    with zipfile.ZipFile(path) as z:
        entries = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            z.writestr(info, change(data) if info.filename == name else data)


def store_copy(source, dest):
    with zipfile.ZipFile(source) as z:
        entries = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(dest, "w", zipfile.ZIP_STORED) as z:
        for info, data in entries:
            info.compress_type = zipfile.ZIP_STORED
            z.writestr(info, data)


def write_huge(xlsx, xls):
    """A sheet whose used range runs to the last row (A1 and the bottom-right cell)."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Velký"
    ws["A1"] = "začátek"
    ws["Z1048576"] = "konec"
    wb.save(xlsx)
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Velký")
    ws.write(0, 0, "začátek")
    ws.write(65535, 255, "konec")
    wb.save(xls)


def write_sources(xlsx, xls, count=200):
    """A production sheet of 200 sources (the size the import must handle quickly)."""
    header = {"B2": "BEBIG Co-60 typ A", "E2": "370 kBq", "I2": "OBJ-2024/200",
              "D7": "kBq;M-17;01.02.2024;", "E7": "12;01.02.2024;", "F7": "13;01.02.2024;",
              "G7": "01.02.2024;"}
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Zdroje"
    for ref, value in header.items():
        ws[ref] = value
    for k in range(count):
        ws.cell(7 + k, 2, "SN-%04d" % (k + 1))
        ws.cell(7 + k, 3, 350 + k * 0.25)
    wb.save(xlsx)
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Zdroje")
    for ref, value in header.items():
        ws.write(*rc(ref), value)
    for k in range(count):
        ws.write(6 + k, 1, "SN-%04d" % (k + 1))
        ws.write(6 + k, 2, 350 + k * 0.25)
    wb.save(xls)


def write_date1904(xlsx, xls):
    """A workbook in the 1904 date system (older Mac spreadsheets)."""
    from openpyxl.utils.datetime import CALENDAR_MAC_1904
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws["A1"] = datetime.datetime(2024, 2, 1)
    ws["A1"].number_format = "DD.MM.YYYY"
    wb.save(xlsx)
    wb = xlwt.Workbook(encoding="utf-8")
    wb.dates_1904 = True
    wb.add_sheet("1904").write(0, 0, datetime.datetime(2024, 2, 1), xlwt.easyxf(num_format_str="DD.MM.YYYY"))
    wb.save(xls)


def write_encrypted(source, targets):
    """Password-protected copies saved by LibreOffice through UNO (python3-uno)."""
    import time
    import uno
    from com.sun.star.beans import PropertyValue

    def props(**values):
        result = []
        for name, value in values.items():
            p = PropertyValue()
            p.Name, p.Value = name, value
            result.append(p)
        return tuple(result)

    profile = tempfile.mkdtemp(prefix="lo_profile_")
    office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                               "--accept=socket,host=localhost,port=2083;urp;"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
        for _ in range(100):
            try:
                context = resolver.resolve(
                    "uno:socket,host=localhost,port=2083;urp;StarOffice.ComponentContext")
                break
            except Exception:
                time.sleep(0.2)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0,
                                                props(Hidden=True))
        for target, filter_name in targets:
            document.storeToURL(uno.systemPathToFileUrl(target),
                                props(FilterName=filter_name, Password="tajne"))
        document.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass
    finally:
        if office.poll() is None:
            office.kill()
        office.wait(timeout=30)
        shutil.rmtree(profile, ignore_errors=True)


def main():
    out = lambda name: os.path.join(HERE, name)
    write_openpyxl(out("basic.xlsx"))
    write_xlsxwriter(out("basic-inline.xlsx"))
    write_xlwt(out("basic.xls"))
    convert(out("basic-inline.xlsx"), "ods", out("basic.ods"))
    convert(out("basic.ods"), "xlsx", out("basic-lo.xlsx"), "Calc MS Excel 2007 XML")
    convert(out("basic.ods"), "xls", out("basic-lo.xls"), "MS Excel 97")
    write_noref(out("noref.xlsx"))
    # uncompressed copies: byte mutations in the tests reach the XML instead of the deflate stream
    store_copy(out("basic-lo.xlsx"), out("stored.xlsx"))
    store_copy(out("basic.ods"), out("stored.ods"))
    write_huge(out("huge.xlsx"), out("huge.xls"))
    convert(out("huge.xlsx"), "ods", out("huge.ods"))
    write_date1904(out("date1904.xlsx"), out("date1904.xls"))
    write_sources(out("sources200.xlsx"), out("sources200.xls"))
    convert(out("sources200.xlsx"), "ods", out("sources200.ods"))
    # error paths
    # (LibreOffice saves no password-protected .xlsx through this way)
    write_encrypted(out("noref.xlsx"), [(out("encrypted.xls"), "MS Excel 97"),
                                        (out("encrypted.ods"), "calc8")])
    with open(out("basic.xlsx"), "rb") as f:
        data = f.read()
    with open(out("truncated.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])
    with open(out("text.xls"), "w", encoding="utf-8") as f:
        f.write("Toto není sešit, jen text.\n")
    with open(out("basic.xls"), "rb") as f:
        data = f.read()
    with open(out("truncated.xls"), "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    main()
