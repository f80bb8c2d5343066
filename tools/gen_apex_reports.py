#!/usr/bin/env python3
"""Writes src/viewer/apex/ApexReportTables.inc: one table per APEX report writer
(select lines, from and key columns, description line, header lines, hit blocks and
detail entries), taken verbatim from the report sections of the design document.

Usage: tools/gen_apex_reports.py DOCUMENT.md [OUTPUT.inc]
(the output defaults to the file in the source tree)

The script checks the totals the reports rely on: 16 writers, 96 hit blocks, 279
detail entries of which 38 are whole numbers, each writer's hit codes as its family
row lists them, and every "left out for" code among the writer's own blocks."""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import mdtables  # noqa: E402
from mdtables import c_string, quoted, ticked  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
if len(sys.argv) < 2:
    sys.exit(__doc__)
DOC = pathlib.Path(sys.argv[1])
OUT = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "src/viewer/apex/ApexReportTables.inc"
POSITIONS = "123456789ABC"

# Section titles of the document.
FRAME = "APEX component reports"
ITEMS = "APEX item, button and process reports"
REPORT_COLUMNS = "APEX report-column report"
APPLICATION = "APEX application, page and interactive-report reports"
APPLICATION_PARTS = "APEX page-group, list-of-values, computation and breadcrumb reports"
PAGE_PARTS = "APEX branch, validation, computation and database-item reports"

HEADER_VALUE = re.compile(
    r'(?:(?:the trimmed )?`(?P<id>\w+)`(?: \(whole number\))? right-aligned in 8|8 blanks)'
    r'(?:, " ", `(?P<name>\w+)`|, alone)?')
PROSE_HEADER = re.compile(r'"([^"]+:)" \(((?:[^()]|\([^()]*\))*)\)')


def header(label, value):
    m = HEADER_VALUE.fullmatch(value.strip())
    if not m:
        sys.exit(f"header value {value!r}")
    ident = m.group("id")
    kind = {None: "None", "APP_ID": "AppId", "PAGE_ID": "PageId", "SEQUENCE": "Sequence"}.get(ident, "Column")
    return dict(label=label, id=kind, id_column=ident if kind == "Column" else None, name=m.group("name"))


def code_range(cell):
    """"R1 to R8" / "I1 to I9, IA to IC" / "E1, E2" -> list of codes."""
    codes = []
    for piece in cell.split(","):
        piece = piece.strip()
        m = re.fullmatch(r"(\w)(\w) to \w(\w)", piece)
        if m:
            a, b = POSITIONS.index(m.group(2)), POSITIONS.index(m.group(3))
            codes += [m.group(1) + POSITIONS[i] for i in range(a, b + 1)]
        else:
            codes.append(piece)
    return codes


def select_lines(text, start):
    """The numbered list of quoted lines after position start."""
    lines = []
    for line in text[start:].lstrip("\n").split("\n"):
        m = re.fullmatch(r'\d+\. "(.*)"', line)
        if not m:
            break
        lines.append(m.group(1))
    if not lines:
        sys.exit("no select lines")
    return lines


def details_of(rows):
    out = []
    for n, column, title, label, left in rows:
        column = column.strip()
        kind = "Text"
        if column.endswith("(whole number)"):
            kind = "Whole"
            column = column[: -len("(whole number)")].strip()
        if column == "parent entry (see below)":
            kind, column = "Parent", "P_EN_LB"
        else:
            column = ticked(column)
        left = left.strip()
        out.append(dict(column=column, title=quoted(title), label=quoted(label),
                        left="" if left == "-" else left, kind=kind))
    return out


def main():
    doc = DOC.read_text(encoding="utf-8")
    frame = mdtables.section(doc, FRAME)
    family, _ = mdtables.table_after(frame, 0, "| Letter | Writer | View |")
    writers = []
    for letter, writer, view, keys, w, site, codes, _where in family:
        writer = ticked(writer)
        key_cols = re.findall(r"`(\w+)`", keys.split(";")[0])
        views = re.findall(r"`(\w+)`", view)
        writers.append(dict(letter=letter.strip(), writer=writer, view=views[0], page=key_cols[:1] == ["PAGE_ID"],
                            keys=[k for k in key_cols if k != "PAGE_ID"], w=0 if w.strip() == "none" else int(w),
                            site=int(site.strip().split(",")[0].strip()[1:]), codes=code_range(codes)))

    # Header lines: the common ones, then each section's own.
    common = [header("WorkSpace:", '8 blanks, " ", `WORKSPACE`'),
              header("Application:", '`APP_ID` right-aligned in 8, " ", `APPLICATION_NAME`')]
    page = header("Page:", '`PAGE_ID` right-aligned in 8, " ", `PAGE_NAME`')
    headers = {}
    rows, _ = mdtables.table_after(frame, frame.find("Header lines:"), "| Label | Value |")
    headers["LoadDinREGION"] = [header(quoted(l), v) for l, v in rows]
    for title in (ITEMS, PAGE_PARTS):
        text = mdtables.section(doc, title)
        rows, _ = mdtables.table_after(text, 0, "| Writer | Component line |")
        for w, label, value, last in rows:
            hs = common + [page, header(quoted(label), value)]
            if last.strip() != "none":
                hs.append(header("Sequence:", "the trimmed `SEQUENCE` right-aligned in 8"))
            headers[ticked(w)] = hs
    for title in (APPLICATION, APPLICATION_PARTS):
        text = mdtables.section(doc, title)
        rows, _ = mdtables.table_after(text, 0, "| Writer | Label | Value |")
        for w, label, value in rows:
            headers.setdefault(ticked(w), list(common)).append(header(quoted(label), value))
    rptcols = mdtables.section(doc, REPORT_COLUMNS)
    step3 = rptcols[rptcols.find("3. The description line"):rptcols.find("4. The hit block")]
    headers["LoadDinPREP"] = [header(l, v) for l, v in PROSE_HEADER.findall(step3)]

    sections = {}
    for title in (FRAME, ITEMS, APPLICATION, APPLICATION_PARTS, PAGE_PARTS):
        text = mdtables.section(doc, title)
        for m in re.finditer(r"^[^\n|]*\(`(LoadDin\w+)`, letter (\w)[^)]*\)\..*Select lines:$", text, re.M):
            sections[m.group(1)] = (text, m.end())

    total_blocks = total_details = total_whole = 0
    for wr in writers:
        name = wr["writer"]
        if name == "LoadDinPREP":
            text, start = rptcols, rptcols.find("Select lines of the first query (step 2):")
            start = rptcols.find("\n", start)
            end = len(rptcols)
            wr["description"] = re.search(r'The description line "([^"]*)"', rptcols).group(1)
        else:
            text, start = sections[name]
            nxt = [s for t, s in sections.values() if t is text and s > start]
            end = min(nxt) if nxt else len(text)
            wr["description"] = re.search(r'Description line[^:"]*: "([^"]*)"', text[start:end]).group(1)
        body = rptcols if name == "LoadDinPREP" else text[start:end]
        wr["select"] = select_lines(text, start)
        fm = re.search(r'"From " \+ `ApexSchema` \+ "\.([^"]*)"((?: \+ `ApexSchema` \+ "\.[^"]*")*)', body)
        wr["from"] = [wr["view"]]
        if fm:
            wr["from"] = [fm.group(1)] + re.findall(r'\+ `ApexSchema` \+ "\.([^"]*)"', fm.group(2))
        if not wr["from"][0].startswith(wr["view"]):
            sys.exit(f"{name}: from {wr['from']}")
        wr["where"] = "WHERE A.APPLICATION_ID = " if '"WHERE A.APPLICATION_ID = "' in body else \
            "WHERE APPLICATION_ID = "
        keys = list(wr["keys"])
        if name == "LoadDinPREP":
            keys = keys[:2]
        alias = "A." if wr["where"].startswith("WHERE A.") else ""
        wr["seq"] = keys[0] if len(keys) == 2 else None
        wr["id"] = alias + keys[-1] if keys else None
        for col in filter(None, (wr["seq"], wr["id"])):
            if f"TO_CHAR({col})" not in body:
                sys.exit(f"{name}: key {col} not in its key lines")
        wr["extra"] = re.findall(r'"(  AND A\.PARENT[^"]*)"', body)
        wr["headers"] = headers[name]
        blocks, pos = mdtables.table_after(text, start, "| Code | Column | Block title |")
        if pos > end:
            sys.exit(f"{name}: hit blocks")
        wr["blocks"] = [dict(code=c.strip(), column=ticked(col), title=quoted(t)) for c, col, t in blocks]
        if [b["code"] for b in wr["blocks"]] != wr["codes"]:
            sys.exit(f"{name}: hit codes {[b['code'] for b in wr['blocks']]} != {wr['codes']}")
        wr["details"] = []
        if wr["w"]:
            rows, pos = mdtables.table_after(text, start, "| # | Column | Block title | One-line label | Left out for |")
            if pos > end + 1:
                sys.exit(f"{name}: detail list")
            wr["details"] = details_of(rows)
        for d in wr["details"]:
            if d["left"] and d["left"] not in wr["codes"]:
                sys.exit(f"{name}: left out for {d['left']}")
        total_blocks += len(wr["blocks"])
        total_details += len(wr["details"])
        total_whole += sum(d["kind"] == "Whole" for d in wr["details"])
    if (len(writers), total_blocks, total_details, total_whole) != (16, 96, 279, 38):
        sys.exit(f"totals {len(writers)} writers, {total_blocks} blocks, {total_details} details, {total_whole} whole")

    # The second statement of the report-column report: the first three select lines,
    # the three flag lines, lines 6 to 9, then the last line with the region id.
    step6 = rptcols[rptcols.find("6. The same query object"):rptcols.find("7. Width scan")]
    own = re.findall(r'"(   [^"]*)"', step6)
    rpt = next(w for w in writers if w["writer"] == "LoadDinPREP")
    second = rpt["select"][:3] + own[:3] + rpt["select"][5:9] + own[3:]
    if len(second) != 11:
        sys.exit("second report-column statement")

    out = ["// Generated by tools/gen_apex_reports.py; do not edit.", ""]
    for wr in writers:
        p = wr["letter"]
        out.append(f"// {wr['writer']}")
        out.append(f"constexpr const char* kSelect{p}[] = {{")
        out += [f"    {c_string(s)}," for s in wr["select"]]
        out.append("};")
        out.append(f"constexpr const char* kFrom{p}[] = {{{', '.join(c_string(s) for s in wr['from'])}}};")
        if wr["extra"]:
            out.append(f"constexpr const char* kExtraKeys{p}[] = {{{', '.join(c_string(s) for s in wr['extra'])}}};")
        out.append(f"constexpr ReportHeader kHeaders{p}[] = {{")
        for h in wr["headers"]:
            idc = c_string(h["id_column"]) if h["id_column"] else "nullptr"
            nm = c_string(h["name"]) if h["name"] else "nullptr"
            out.append(f"    {{{c_string(h['label'])}, HeaderId::{h['id']}, {idc}, {nm}}},")
        out.append("};")
        out.append(f"constexpr ReportHitBlock kBlocks{p}[] = {{")
        out += [f"    {{{c_string(b['code'])}, {c_string(b['column'])}, {c_string(b['title'])}}}," for b in wr["blocks"]]
        out.append("};")
        if wr["details"]:
            out.append(f"constexpr ReportDetail kDetails{p}[] = {{")
            for d in wr["details"]:
                out.append(f"    {{{c_string(d['column'])}, {c_string(d['title'])}, {c_string(d['label'])}, "
                           f"{c_string(d['left'])}, DetailKind::{d['kind']}}},")
            out.append("};")
        out.append("")
    out.append("constexpr const char* kRptColsSecondSelect[] = {")
    out += [f"    {c_string(s)}," for s in second]
    out.append("};")
    out.append("")
    out.append("// In the hit selection's dispatch order.")
    out.append("constexpr ApexReportTable kReportTables[] = {")
    for wr in writers:
        p = wr["letter"]
        opt = lambda v: c_string(v) if v else "nullptr"  # noqa: E731
        extra = f"kExtraKeys{p}" if wr["extra"] else "{}"
        details = f"kDetails{p}" if wr["details"] else "{}"
        out.append(f"    {{'{p}', {c_string(wr['writer'])}, {c_string(wr['view'])}, {wr['site']}, {wr['w']},")
        out.append(f"     {c_string(wr['description'])},")
        out.append(f"     kSelect{p}, kFrom{p}, {'true' if wr['page'] else 'false'}, {c_string(wr['where'])}, "
                   f"{opt(wr['seq'])}, {opt(wr['id'])}, {extra},")
        out.append(f"     kHeaders{p}, kBlocks{p}, {details}}},")
    out.append("};")
    OUT.write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
