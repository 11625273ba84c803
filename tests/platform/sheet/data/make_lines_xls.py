#!/usr/bin/python3
# Writes lines.xls, the small legacy workbook the reader tests use:
#   python3 make_lines_xls.py   (needs python3-xlwt)
# The first sheet, "Lines", holds a header row and three rows: goods A1 with
# quantity 2 and price 5, a row without a code, and a "Total" row; its memo
# "007" is a text that must stay text. A second sheet, "Another", comes later
# in the workbook although its name sorts first.
import os
import xlwt

book = xlwt.Workbook(encoding="utf-8")
lines = book.add_sheet("Lines")
for col, caption in enumerate(["Code", "Name", "Quantity", "Price", "Memo"]):
    lines.write(0, col, caption)
rows = [
    ["A1", "商品 A1", 2, 5, "007"],
    ["", "no code", 9, 9, ""],
    ["Total", "", 2, 2.25, ""],
]
for r, row in enumerate(rows, start=1):
    for col, value in enumerate(row):
        if value != "":
            lines.write(r, col, value)
another = book.add_sheet("Another")
another.write(0, 0, "Code")
another.write(1, 0, "B2")
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "lines.xls"))
