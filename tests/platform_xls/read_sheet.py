#!/usr/bin/python3
"""Reads the first sheet of an .xls (xlrd) or .xlsx (openpyxl) file and prints it as JSON:
{"sheet": name, "rows": n, "cols": n, "widths": {col: chars}, "log": reader warnings,
 "cells": [[row, col, kind, value, number_format, bold], ...]}
kind: "text", "number", "date" (value ISO 8601), "blank". With --summary only the sizes, the
count of cells of each kind and the sum of the numbers."""
import datetime
import io
import json
import re
import sys

# Control characters in XLSX texts are written as _xHHHH_, which Excel turns back into the
# character; this openpyxl leaves them as they stand.
_ESCAPED = re.compile(r"_x([0-9A-Fa-f]{4})_")


def unescape_xlsx(text):
    return _ESCAPED.sub(lambda m: chr(int(m.group(1), 16)), text)


def read_xls(path):
    import xlrd
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log, ragged_rows=True)
    sheet = book.sheet_by_index(0)
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            fmt = book.format_map[xf.format_key].format_str
            bold = bool(book.font_list[xf.font_index].bold)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                kind, value = "text", cell.value
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                kind, value = "number", cell.value
            elif cell.ctype == xlrd.XL_CELL_DATE:
                kind = "date"
                value = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).isoformat()
            elif cell.ctype == xlrd.XL_CELL_BLANK:
                kind, value = "blank", None
            else:
                kind, value = "other%d" % cell.ctype, str(cell.value)
            cells.append([r, c, kind, value, fmt, bold])
    widths = {str(c): info.width / 256.0 for c, info in sheet.colinfo_map.items()}
    return sheet.name, sheet.nrows, sheet.ncols, widths, log.getvalue(), cells


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import column_index_from_string
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = []
    # Only the cells the file holds (iter_rows would visit the whole used range).
    for (_, _), cell in sorted(sheet._cells.items()):
        if True:
            fmt = cell.number_format
            bold = bool(cell.font and cell.font.b)
            if isinstance(cell.value, (datetime.datetime, datetime.date)):
                kind, value = "date", cell.value.isoformat()
            elif isinstance(cell.value, str):
                kind, value = "text", unescape_xlsx(cell.value)
            elif isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
                kind, value = "number", float(cell.value)
            elif cell.value is None:
                if not cell.has_style:
                    continue
                kind, value = "blank", None
            else:
                kind, value = "other", str(cell.value)
            cells.append([cell.row - 1, cell.column - 1, kind, value, fmt, bold])
    widths = {}
    for letter, dim in sheet.column_dimensions.items():
        if dim.customWidth:
            widths[str(column_index_from_string(letter) - 1)] = dim.width
    return sheet.title, sheet.max_row, sheet.max_column, widths, "", cells


def main():
    path = sys.argv[1]
    summary = "--summary" in sys.argv[2:]
    reader = read_xlsx if path.lower().endswith(".xlsx") else read_xls
    name, nrows, ncols, widths, log, cells = reader(path)
    out = {"sheet": name, "rows": nrows, "cols": ncols, "widths": widths, "log": log}
    if summary:
        counts = {}
        total = 0.0
        for cell in cells:
            counts[cell[2]] = counts.get(cell[2], 0) + 1
            if cell[2] == "number":
                total += cell[3]
        out["counts"] = counts
        out["sum"] = total
        out["last"] = cells[-1] if cells else None
    else:
        out["cells"] = cells
    json.dump(out, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
