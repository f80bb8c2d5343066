"""Helpers shared by the APEX table generators: find a section of the design document
by its heading and read its Markdown tables."""
import re
import sys


def section(doc_text, title):
    """The text of the top-level section whose heading ends in ": " + title, up to the next heading."""
    m = re.search(r"^# [^\n]*: " + re.escape(title) + r"\n.*?(?=^# |\Z)", doc_text, re.S | re.M)
    if not m:
        sys.exit(f"section {title!r} not found")
    return m.group(0)


def table_after(text, start, header_prefix):
    """Rows (lists of cell texts) of the first table after position start whose header
    line begins with header_prefix; also the end position of the table."""
    i = text.find(header_prefix, start)
    if i < 0:
        sys.exit(f"table {header_prefix!r} not found")
    lines = text[i:].split("\n")
    rows = []
    pos = i
    for n, line in enumerate(lines):
        pos += len(line) + 1
        if not line.startswith("|"):
            break
        if n < 2:  # header and rule
            continue
        rows.append(split_row(line))
    return rows, pos


def split_row(line):
    """Cells of one table line; a '|' inside double quotes belongs to the cell."""
    cells, cur, quoted = [], "", False
    for ch in line.strip()[1:]:
        if ch == '"':
            quoted = not quoted
        if ch == "|" and not quoted:
            cells.append(cur.strip())
            cur = ""
        else:
            cur += ch
    return cells


def quoted(cell):
    """The text of a cell written as "text" (verbatim, inner quotes kept)."""
    cell = cell.strip()
    if len(cell) < 2 or cell[0] != '"' or cell[-1] != '"':
        sys.exit(f"not a quoted text: {cell!r}")
    return cell[1:-1]


def ticked(cell):
    """The name of a cell written as `NAME`."""
    m = re.fullmatch(r"`([^`]+)`", cell.strip())
    if not m:
        sys.exit(f"not a name: {cell!r}")
    return m.group(1)


def c_string(text):
    """A C++ string literal (UTF-8 bytes, escapes for quotes and backslashes)."""
    out = '"'
    for ch in text:
        if ch in '"\\':
            out += "\\" + ch
        elif ord(ch) < 128:
            out += ch
        else:
            out += "".join(f"\\x{b:02X}" for b in ch.encode("utf-8")) + '""'
    return out + '"'
