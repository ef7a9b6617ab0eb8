#!/usr/bin/python3
# Makes the workbook fixtures of tests/core/doc/SpreadsheetFileTest.cpp with other programs than
# the one under test: openpyxl (.xlsx), odfpy (.ods), xlwt (.xls), and gnumeric's ssconvert (a
# second writer of every format, and the one that stores formulas' results). The hostile and odd
# files are put together here with zipfile, as no spreadsheet program writes them.
# sheet-freexl-crash.xls is not made here: libFuzzer found it (fuzz/fuzz_spreadsheet_read, mutating
# sheet-values.xls), and FreeXL 1.0.6 reads and frees memory not its own on it; it is kept as found.
# Needs: python3-openpyxl python3-odf python3-xlwt gnumeric (Debian 12). Run from anywhere:
#   /usr/bin/python3 tests/data/files/make-spreadsheets.py
import datetime
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import xlwt
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import CoveredTableCell, Table, TableCell, TableRow
from odf.text import A, LineBreak, P, S, Span, Tab
from odf.office import Annotation

HERE = os.path.dirname(os.path.abspath(__file__))


def out(name):
    return os.path.join(HERE, name)


def fixed_zip_times(path):
    """Rewrites a zip with fixed entry times, so that running the script again changes nothing."""
    with zipfile.ZipFile(path) as z:
        entries = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w") as z:
        for info, data in entries:
            info.date_time = (2024, 1, 1, 0, 0, 0)
            z.writestr(info, data)


# sheet-values.xlsx (openpyxl): the value kinds, a gap of empty rows and columns, a Japanese sheet
# name, a second sheet whose name holds a character outside Shift-JIS, and a chart sheet that is
# not listed.
def values_xlsx():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "データ"
    ws.append(["x", "name", "flag", "when"])
    ws.append([1, "りんご", True, datetime.datetime(2024, 1, 15, 12, 0, 0)])
    ws.append([-7, "plain", False, datetime.date(1900, 1, 1)])
    ws.append([1000000.123456, "emoji 😀", None, datetime.time(6, 30, 0)])
    ws.append([1e-8, None, None, datetime.date(1900, 3, 1)])
    ws.append([1.5e20])
    ws["A9"] = "#DIV/0!"  # openpyxl stores this as an error cell
    ws["F9"] = 42  # after empty rows 7-8 and columns D-E
    wb.create_sheet("2番目😀")["B2"] = "second"
    chart = wb.create_chartsheet("Chart")
    del chart
    wb.save(out("sheet-values.xlsx"))
    fixed_zip_times(out("sheet-values.xlsx"))


# sheet-wide.xlsx (openpyxl): 105 columns, the last ones beyond CZ.
def wide_xlsx():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "wide"
    ws.append([f"c{i}" for i in range(105)])
    ws.append([i * 0.5 for i in range(105)])
    wb.save(out("sheet-wide.xlsx"))
    fixed_zip_times(out("sheet-wide.xlsx"))


# sheet-isodates.xlsx (openpyxl with ISO dates): dates stored as text cells of type "d".
def isodates_xlsx():
    wb = openpyxl.Workbook(iso_dates=True)
    ws = wb.active
    ws.title = "dates"
    ws["A1"] = datetime.datetime(2024, 1, 15, 12, 0, 0)
    ws["A2"] = datetime.date(1900, 2, 28)
    ws["A3"] = datetime.datetime(1899, 12, 30, 18, 0, 0)
    wb.save(out("sheet-isodates.xlsx"))
    fixed_zip_times(out("sheet-isodates.xlsx"))


# The source of the gnumeric files: formulas without stored results, which ssconvert computes.
def formula_source(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "計算"
    ws["A1"] = 2
    ws["A2"] = 3.25
    ws["B1"] = "=A1+A2"
    ws["B2"] = "=1/0"
    ws["B3"] = '="ab"&"cd"'
    ws["A4"] = "日本語"
    ws["A5"] = True
    ws["C6"] = 1000000.123456
    ws["A7"] = datetime.datetime(2024, 1, 15, 6, 0, 0)
    ws["A7"].number_format = "yyyy-mm-dd hh:mm"
    ws["A8"] = datetime.date(2024, 1, 15)
    ws["A8"].number_format = "yyyy-mm-dd"
    wb.create_sheet("二枚目")["A1"] = -1.5
    wb.save(path)


def gnumeric_files():
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.xlsx")
        formula_source(source)
        for name, exporter in [("sheet-gnumeric.xlsx", "Gnumeric_Excel:xlsx2"),
                               ("sheet-gnumeric.ods", "Gnumeric_OpenCalc:openoffice"),
                               ("sheet-gnumeric.xls", "Gnumeric_Excel:excel_biff8")]:
            subprocess.run(["ssconvert", "--recalc", "-T", exporter, source, out(name)], check=True,
                           stderr=subprocess.DEVNULL)
            if not name.endswith(".xls"):
                fixed_zip_times(out(name))


# sheet-values.ods (odfpy): value types, repeats, spaces, spans, notes, covered cells.
def values_ods():
    doc = OpenDocumentSpreadsheet()
    table = Table(name="データ")

    def cell(**kw):
        text = kw.pop("text", None)
        c = TableCell(**kw)
        if text is not None:
            c.addElement(P(text=text))
        return c

    row = TableRow()
    row.addElement(cell(valuetype="float", value="1"))
    row.addElement(cell(valuetype="string", text="りんご"))
    row.addElement(cell(valuetype="boolean", booleanvalue="true"))
    row.addElement(cell(valuetype="date", datevalue="2024-01-15T12:00:00"))
    row.addElement(cell(valuetype="time", timevalue="PT06H30M00S"))
    row.addElement(cell(valuetype="percentage", value="0.25"))
    row.addElement(cell(valuetype="currency", currency="JPY", value="-1500"))
    table.addElement(row)

    row = TableRow()
    row.addElement(cell(valuetype="float", value="1000000.123456"))
    p = P(text="a")
    p.addElement(S(c=3))
    p.addText("b")
    p.addElement(Tab())
    span = Span(text="c")
    span.addElement(A(href="http://example.com", text="d"))
    p.addElement(span)
    p.addElement(LineBreak())
    p.addText("e")
    c = TableCell(valuetype="string")
    note = Annotation()
    note.addElement(P(text="a note, not the value"))
    c.addElement(note)
    c.addElement(p)
    c.addElement(P(text="second paragraph"))
    row.addElement(c)
    row.addElement(cell(valuetype="boolean", booleanvalue="false"))
    row.addElement(cell(valuetype="float", value="1e-8"))
    row.addElement(cell(valuetype="float", value="1.5E20"))
    row.addElement(cell(formula="of:=1/0", text="#DIV/0!"))
    row.addElement(cell(formula="of:=NA()", text="Err:502"))
    table.addElement(row)

    # Empty rows and columns in between, written as repeats.
    table.addElement(TableRow(numberrowsrepeated="3"))
    row = TableRow()
    row.addElement(TableCell(numbercolumnsrepeated="4"))
    row.addElement(cell(valuetype="string", text="😀 E6"))
    row.addElement(CoveredTableCell())
    row.addElement(cell(valuetype="float", value="7", numbercolumnsrepeated="2"))
    table.addElement(row)

    # A non-empty row repeated twice, then trailing empty rows over the whole sheet as writers do.
    row = TableRow(numberrowsrepeated="2")
    row.addElement(cell(valuetype="float", value="9"))
    row.addElement(TableCell(numbercolumnsrepeated="16383"))
    table.addElement(row)
    row = TableRow(numberrowsrepeated="1048565")
    row.addElement(TableCell(numbercolumnsrepeated="16384"))
    table.addElement(row)
    doc.spreadsheet.addElement(table)

    second = Table(name="2番目😀")
    row = TableRow()
    row.addElement(TableCell())
    row.addElement(cell(valuetype="string", text="second"))
    second.addElement(row)
    doc.spreadsheet.addElement(second)
    doc.save(out("sheet-values.ods"))
    fixed_zip_times(out("sheet-values.ods"))


# sheet-repeat.ods (odfpy): a non-empty cell repeated across every column of every row.
def repeat_ods():
    doc = OpenDocumentSpreadsheet()
    table = Table(name="repeat")
    row = TableRow(numberrowsrepeated="1048576")
    c = TableCell(valuetype="float", value="5", numbercolumnsrepeated="16384")
    c.addElement(P(text="5"))
    row.addElement(c)
    table.addElement(row)
    doc.spreadsheet.addElement(table)
    doc.save(out("sheet-repeat.ods"))
    fixed_zip_times(out("sheet-repeat.ods"))


# sheet-values.xls (xlwt): numbers, texts, booleans, an error, date and time formats.
def values_xls(name, dates_1904):
    wb = xlwt.Workbook(encoding="utf-8")
    wb.dates_1904 = dates_1904
    ws = wb.add_sheet("データ")
    ws.write(0, 0, 1)
    ws.write(0, 1, "りんご")
    ws.write(0, 2, True)
    ws.write(0, 3, False)
    ws.write(1, 0, -7)
    ws.write(1, 1, "emoji 😀")
    ws.write(2, 0, 1000000.123456)
    ws.write(3, 0, 1e-8)
    ws.write(4, 0, 1.5e20)
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    stamp = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    clock = xlwt.easyxf(num_format_str="hh:mm:ss")
    base = datetime.datetime(1904, 1, 1) if dates_1904 else datetime.datetime(1899, 12, 30)
    ws.write(6, 0, (datetime.datetime(2024, 1, 15) - base).days, date)
    ws.write(6, 1, (datetime.datetime(2024, 1, 15, 12) - base).days + 0.5, stamp)
    ws.write(6, 2, 0.25, clock)
    ws.write(8, 5, "after a gap")
    ws.row(9).set_cell_error(0, "#DIV/0!")
    wb.add_sheet("2番目😀").write(1, 1, "second")
    wb.save(out(name))


# sheet-long.xlsx (openpyxl), .ods (odfpy), .xls (xlwt): a text longer than a cell keeps.
def long_texts():
    text = "あ" * 5000
    wb = openpyxl.Workbook()
    wb.active.append([text])
    wb.active.append([1])
    wb.save(out("sheet-long.xlsx"))
    fixed_zip_times(out("sheet-long.xlsx"))
    doc = OpenDocumentSpreadsheet()
    table = Table(name="long")
    for kw, shown in [(dict(valuetype="string"), text), (dict(valuetype="float", value="1"), "1")]:
        row = TableRow()
        c = TableCell(**kw)
        c.addElement(P(text=shown))
        row.addElement(c)
        table.addElement(row)
    doc.spreadsheet.addElement(table)
    doc.save(out("sheet-long.ods"))
    fixed_zip_times(out("sheet-long.ods"))
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("long")
    ws.write(0, 0, text)
    ws.write(1, 0, 1)
    wb.save(out("sheet-long.xls"))


# sheet-prefixed.xlsx: what some writers make: prefixed element names ("x:c"), absolute targets,
# rows and cells without references, inline and rich strings with phonetic runs, formulas with and
# without stored results, ISO dates, and the 1904 date system.
def prefixed_xlsx():
    ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/></Types>',
        "_rels/.rels": f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="{rel}/officeDocument" Target="/xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": f'<?xml version="1.0"?><x:workbook xmlns:x="{ns}" xmlns:r="{rel}"><x:workbookPr date1904="1"/><x:sheets><x:sheet name="P" sheetId="1" r:id="rId7"/></x:sheets></x:workbook>',
        "xl/_rels/workbook.xml.rels": f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="{rel}/worksheet" Target="/xl/worksheets/data.xml"/><Relationship Id="rId8" Type="{rel}/sharedStrings" Target="strings.xml"/></Relationships>',
        "xl/strings.xml": f'<?xml version="1.0"?><x:sst xmlns:x="{ns}"><x:si><x:t>plain</x:t></x:si><x:si><x:r><x:t>東京</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t xml:space="preserve"> 都</x:t></x:r><x:rPh sb="0" eb="2"><x:t>トウキョウ</x:t></x:rPh></x:si></x:sst>',
        "xl/worksheets/data.xml": f'<?xml version="1.0"?><x:worksheet xmlns:x="{ns}"><x:sheetData>'
        '<x:row><x:c><x:v>1</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c r="E1" t="inlineStr"><x:is><x:t>inline</x:t></x:is></x:c><x:c><x:v>2</x:v></x:c></x:row>'
        '<x:row r="4"><x:c t="str"><x:f>A1&amp;"x"</x:f><x:v>1x</x:v></x:c><x:c><x:f>A1*2</x:f></x:c><x:c t="e"><x:f>1/0</x:f><x:v>#DIV/0!</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c t="d"><x:v>2024-01-15T06:00:00</x:v></x:c></x:row>'
        '<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c r="C5"><x:v>1000000.123456</x:v></x:c></x:row>'
        "</x:sheetData></x:worksheet>",
    }
    with zipfile.ZipFile(out("sheet-prefixed.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0)), text.encode("utf-8"), zipfile.ZIP_DEFLATED)


def replace_part(source, target, name, data):
    with zipfile.ZipFile(out(source)) as z:
        entries = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(out(target), "w") as z:
        for info, content in entries:
            z.writestr(info, data if info.filename == name else content, zipfile.ZIP_DEFLATED)


# Hostile files: a zip bomb (a sheet of 17 MiB that packs to a few KiB), the same with a header that
# says the entry is small, entity declarations (the billion laughs), and cut files.
def hostile():
    sheet = (b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             + b" " * (17 << 20) + b"<sheetData/></worksheet>")
    replace_part("sheet-values.xlsx", "sheet-bomb.xlsx", "xl/worksheets/sheet1.xml", sheet)
    with open(out("sheet-bomb.xlsx"), "rb") as f:
        data = bytearray(f.read())
    # The sheet's "uncompressed size" set to 1000 in its local header and in the central directory.
    name = b"xl/worksheets/sheet1.xml"
    for signature, name_length_at, size_at, name_at in [(b"PK\x03\x04", 26, 22, 30), (b"PK\x01\x02", 28, 24, 46)]:
        at = data.find(signature)
        while at >= 0:
            length = int.from_bytes(data[at + name_length_at:at + name_length_at + 2], "little")
            if data[at + name_at:at + name_at + length] == name:
                data[at + size_at:at + size_at + 4] = (1000).to_bytes(4, "little")
            at = data.find(signature, at + 4)
    with open(out("sheet-bomb-lying.xlsx"), "wb") as f:
        f.write(data)

    laughs = (b'<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "lol"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">'
              b'<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]>'
              b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
              b'<row r="1"><c r="A1" t="inlineStr"><is><t>&c;</t></is></c></row></sheetData></worksheet>')
    replace_part("sheet-values.xlsx", "sheet-doctype.xlsx", "xl/worksheets/sheet1.xml", laughs)
    content = (b'<?xml version="1.0"?><!DOCTYPE office:document-content [<!ENTITY a "lol">]>'
               b'<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"/>')
    replace_part("sheet-values.ods", "sheet-doctype.ods", "content.xml", content)

    for source, target in [("sheet-values.xlsx", "sheet-truncated.xlsx"), ("sheet-values.ods", "sheet-truncated.ods"),
                           ("sheet-values.xls", "sheet-truncated.xls")]:
        with open(out(source), "rb") as f:
            data = f.read()
        with open(out(target), "wb") as f:
            f.write(data[:len(data) * 2 // 3])


values_xlsx()
wide_xlsx()
isodates_xlsx()
gnumeric_files()
values_ods()
repeat_ods()
values_xls("sheet-values.xls", False)
values_xls("sheet-1904.xls", True)
long_texts()
prefixed_xlsx()
hostile()
