#!/usr/bin/env python3
"""Builds a large local dictionary for benchmarks.

The demo dictionary (data/localdict: schema, APEX, demo content and accounts) plus
generated schemas GEN01.. holding LINES lines of stored PL/SQL, with the objects,
views, DBMS jobs and scheduler jobs and programs to match. The SQL is streamed into
the dictionary builder, so neither the script nor the builder holds it whole.

    python3 tools/make_bigdict.py --lines 4.5M --out build/bench/big.db
    python3 tools/make_bigdict.py --lines 200k --out small.db --plsql DIR   # units from DIR's files
    python3 tools/make_bigdict.py --lines 1M --sql big.sql                  # the SQL only

Units come from the generator's own synthetic packages, or, with --plsql, from the
PL/SQL files of a folder (*.sql, *.pks, *.pkb, *.pls, *.plb, *.fnc, *.prc, *.trg,
*.tps, *.tpb), each copied under new names until the line count is reached.
Every 5,000th line holds the word BENCH_NEEDLE, every 50th unit is wrapped.
"""
import argparse
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA = os.path.join(ROOT, "data", "localdict")
ROWS_PER_INSERT = 400
OWNERS = 20
FIRST_OBJECT_ID = 2_000_000
NEEDLE_EVERY = 5000


def count(text):
    m = re.fullmatch(r"\s*([0-9.]+)\s*([kKmM]?)\s*", text)
    if not m:
        raise argparse.ArgumentTypeError("a count such as 4500000, 4.5M or 200k")
    factor = {"": 1, "k": 1000, "K": 1000, "m": 1_000_000, "M": 1_000_000}[m.group(2)]
    return int(float(m.group(1)) * factor)


def lit(v):
    """SQLite literal on one line: line feeds become char(10)."""
    if v is None:
        return "NULL"
    if isinstance(v, int):
        return str(v)
    pieces = []
    for i, p in enumerate(str(v).replace("'", "''").split("\n")):
        if i:
            pieces.append("char(10)")
        if p:
            pieces.append("'" + p + "'")
    return " || ".join(pieces) if pieces else "''"


class Batch:
    """Multi-row INSERTs of one table, written as they fill."""

    def __init__(self, out, table, cols):
        self.out, self.head, self.rows = out, "INSERT INTO %s (%s) VALUES " % (table, ", ".join(cols)), []

    def add(self, *values):
        self.rows.append("(" + ", ".join(lit(v) for v in values) + ")")
        if len(self.rows) >= ROWS_PER_INSERT:
            self.flush()

    def flush(self):
        if self.rows:
            self.out.write(self.head + ", ".join(self.rows) + ";\n")
            self.rows = []


WORDS = ("customer order invoice payment balance ledger account employee salary bonus region store "
         "item price discount tax total amount status audit history log queue batch report").split()


def synthetic_unit(rng, index):
    """(type, name, lines) of one generated unit; bodies are the bulk."""
    kind = ("PACKAGE BODY", "PACKAGE BODY", "PACKAGE BODY", "PROCEDURE", "FUNCTION", "TYPE BODY", "TRIGGER")[index % 7]
    noun = WORDS[index % len(WORDS)]
    name = "%s_%s_%05d" % ({"PACKAGE BODY": "PKG", "PROCEDURE": "PRC", "FUNCTION": "FNC", "TYPE BODY": "TYP",
                             "TRIGGER": "TRG"}[kind], noun.upper(), index)
    lines = []
    if kind == "PACKAGE BODY":
        lines.append("package body %s is" % name.lower())
        for p in range(rng.randint(6, 30)):
            lines += procedure(rng, "%s_%d" % (rng.choice(WORDS), p), "  ")
        lines.append("end %s;" % name.lower())
    elif kind == "PROCEDURE":
        lines += procedure(rng, name.lower(), "")
    elif kind == "FUNCTION":
        lines.append("function %s(p_id in number) return number is" % name.lower())
        lines.append("  l_result number := 0;")
        lines.append("begin")
        lines += statements(rng, "  ", rng.randint(10, 60))
        lines.append("  return l_result;")
        lines.append("end %s;" % name.lower())
    elif kind == "TYPE BODY":
        lines.append("type body %s is" % name.lower())
        lines.append("  member function total return number is")
        lines.append("  begin")
        lines += statements(rng, "    ", rng.randint(10, 80))
        lines.append("    return self.amount;")
        lines.append("  end;")
        lines.append("end;")
    else:
        lines.append("trigger %s" % name.lower())
        lines.append("before insert or update on %s_t" % noun)
        lines.append("for each row")
        lines.append("begin")
        lines += statements(rng, "  ", rng.randint(5, 30))
        lines.append("end;")
    return kind, name, lines


def procedure(rng, name, indent):
    out = ["%sprocedure %s(p_%s_id in number, p_mode in varchar2 default 'N') is" % (indent, name, rng.choice(WORDS)),
           "%s  l_total number := 0; -- running %s total" % (indent, rng.choice(WORDS)),
           "%s  l_name  varchar2(200);" % indent,
           "%sbegin" % indent]
    out += statements(rng, indent + "  ", rng.randint(8, 60))
    out.append("%send %s;" % (indent, name))
    out.append("")
    return out


def statements(rng, indent, n):
    out = []
    for _ in range(n):
        a, b = rng.choice(WORDS), rng.choice(WORDS)
        pick = rng.randrange(6)
        if pick == 0:
            out.append("%sselect count(*) into l_total from %s_t where %s_id = p_%s_id;" % (indent, a, b, a))
        elif pick == 1:
            out.append("%sl_total := l_total + nvl(calc_%s(p_%s_id), 0); /* %s adjustment */" % (indent, a, b, b))
        elif pick == 2:
            out.append("%supdate %s_t set status = 'DONE' where %s_id = l_total;" % (indent, a, b))
        elif pick == 3:
            out.append("%sif p_mode = 'Y' then log_%s('%s changed'); end if;" % (indent, a, b))
        elif pick == 4:
            out.append("%s-- %s %s check before commit" % (indent, a, b))
        else:
            out.append("%sl_name := upper('%s_' || to_char(l_total));" % (indent, a))
    return out


UNIT_RE = re.compile(r"^\s*create\s+(?:or\s+replace\s+)?(?:editionable\s+|noneditionable\s+)?"
                     r"(package\s+body|package|procedure|function|type\s+body|type|trigger)\s+"
                     r"(?:\"?[\w$#]+\"?\.)?\"?([\w$#]+)\"?", re.I | re.M)


def folder_units(folder):
    """(name, [(type, lines)...]) of each object in the folder's PL/SQL files."""
    units = []
    for dirpath, _, files in os.walk(folder):
        for f in sorted(files):
            if not re.search(r"\.(sql|pks|pkb|pls|plb|fnc|prc|trg|tps|tpb)$", f, re.I):
                continue
            with open(os.path.join(dirpath, f), encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            starts = list(UNIT_RE.finditer(text))
            for i, m in enumerate(starts):
                body = text[m.start():starts[i + 1].start() if i + 1 < len(starts) else len(text)]
                body = re.sub(r"^\s*create\s+(or\s+replace\s+)?(editionable\s+|noneditionable\s+)?", "", body, flags=re.I)
                body = re.sub(r"\n\s*/\s*$", "\n", body.rstrip() + "\n")
                kind = re.sub(r"\s+", " ", m.group(1).upper())
                units.append((kind, m.group(2).upper(), body.rstrip("\n").split("\n")))
    if not units:
        raise SystemExit("no PL/SQL unit (CREATE PACKAGE/PROCEDURE/...) in %s" % folder)
    # A package or type and its body stay together, under one owner and one name.
    groups = {}
    for kind, name, lines in units:
        groups.setdefault(name, []).append((kind, lines))
    return sorted(groups.items())


def wrapped(name, kind):
    payload = "".join(random.Random(name).choice("abcdefghijklmnopqrstuvwxyz0123456789+/") for _ in range(3000))
    return ["%s %s wrapped" % (kind.lower(), name.lower()),
            "a000000", "1", "abcd", "\n".join(payload[i:i + 72] for i in range(0, len(payload), 72))]


def generate(out, lines_wanted, plsql):
    rng = random.Random(45)
    src = Batch(out, "DBA_SOURCE", ["OWNER", "NAME", "TYPE", "LINE", "TEXT", "ORIGIN_CON_ID"])
    objs = Batch(out, "DBA_OBJECTS", ["OWNER", "OBJECT_NAME", "OBJECT_ID", "DATA_OBJECT_ID", "OBJECT_TYPE", "CREATED",
                                      "LAST_DDL_TIME", "TIMESTAMP", "STATUS", "TEMPORARY", "GENERATED", "SECONDARY",
                                      "NAMESPACE", "ORACLE_MAINTAINED"])
    views = Batch(out, "DBA_VIEWS", ["OWNER", "VIEW_NAME", "TEXT_LENGTH", "TEXT", "TEXT_VC", "READ_ONLY"])
    jobs = Batch(out, "DBA_JOBS", ["JOB", "LOG_USER", "PRIV_USER", "SCHEMA_USER", "LAST_DATE", "NEXT_DATE", "TOTAL_TIME",
                                   "BROKEN", "INTERVAL", "FAILURES", "WHAT", "INSTANCE"])
    sjobs = Batch(out, "DBA_SCHEDULER_JOBS", ["OWNER", "JOB_NAME", "JOB_STYLE", "JOB_CREATOR", "JOB_TYPE", "JOB_ACTION",
                                              "NUMBER_OF_ARGUMENTS", "ENABLED", "STATE", "COMMENTS"])
    progs = Batch(out, "DBA_SCHEDULER_PROGRAMS", ["OWNER", "PROGRAM_NAME", "PROGRAM_TYPE", "PROGRAM_ACTION",
                                                  "NUMBER_OF_ARGUMENTS", "ENABLED", "COMMENTS"])
    users = Batch(out, "DBA_USERS", ["USERNAME", "USER_ID", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE",
                                     "TEMPORARY_TABLESPACE", "CREATED", "PROFILE", "COMMON", "ORACLE_MAINTAINED"])
    for o in range(OWNERS):
        users.add("GEN%02d" % (o + 1), 1000 + o, "OPEN", "USERS", "TEMP", "2025-01-15 10:00:00", "DEFAULT", "NO", "N")
    users.flush()
    source = folder_units(plsql) if plsql else None
    created = "2025-05-02 08:30:00"
    object_id = FIRST_OBJECT_ID
    written = units = 0
    job_no = 90000
    while written < lines_wanted:
        owner = "GEN%02d" % (units % OWNERS + 1)
        if source:
            base, parts = source[units % len(source)]
            name = "%s_%d" % (base[:120], units // len(source)) if units >= len(source) else base
        else:
            kind, name, body = synthetic_unit(rng, units)
            parts = [(kind, body)]
        if any(k == "PACKAGE BODY" for k, _ in parts) and not any(k == "PACKAGE" for k, _ in parts):
            parts = parts + [("PACKAGE", ["package %s is" % name.lower(), "  procedure run(p_id in number);",
                                          "end %s;" % name.lower()])]
        for kind, body in parts:
            if written >= lines_wanted:
                break
            if units % 50 == 49 and kind in ("PACKAGE BODY", "PROCEDURE", "FUNCTION", "TYPE BODY"):
                body = wrapped(name, kind)
            body = body[:max(1, lines_wanted - written)]
            for i, text in enumerate(body):
                if (written + i) % NEEDLE_EVERY == NEEDLE_EVERY - 1:
                    text += " -- BENCH_NEEDLE"
                src.add(owner, name, kind, i + 1, text + "\n", 0)
            written += len(body)
            object_id += 1
            objs.add(owner, name, object_id, None, kind, created, created, "2025-05-02:08:30:00", "VALID", "N", "N",
                     "N", 2 if "BODY" in kind else 1, "N")
        if units % 20 == 0:
            vname = "V_%s" % name[:100]
            text = ("select t.%s_id, t.status, %s.run(t.%s_id) as result\n  from %s_t t\n where t.status <> 'DONE'"
                    % (WORDS[units % len(WORDS)], name.lower(), WORDS[units % len(WORDS)], WORDS[units % len(WORDS)]))
            views.add(owner, vname, len(text), text, text, "N")
            object_id += 1
            objs.add(owner, vname, object_id, None, "VIEW", created, created, "2025-05-02:08:30:00", "VALID", "N", "N",
                     "N", 1, "N")
        if units % 200 == 0:
            job_no += 1
            jobs.add(job_no, owner, owner, owner, "2025-06-01 02:00:00", "2025-06-02 02:00:00", 12, "N",
                     "trunc(sysdate) + 1 + 2/24", 0, "begin %s.run(%d); end;" % (name.lower(), job_no), 0)
        if units % 300 == 0:
            jname = "J_%s" % name[:100]
            sjobs.add(owner, jname, "REGULAR", owner, "PLSQL_BLOCK", "begin\n  %s.run(1);\nend;" % name.lower(), 0,
                      "TRUE", "SCHEDULED", "generated job")
            progs.add(owner, "P_%s" % name[:100], "PLSQL_BLOCK", "begin %s.run(2); end;" % name.lower(), 0, "TRUE",
                      "generated program")
            object_id += 2
            objs.add(owner, jname, object_id - 1, None, "JOB", created, created, "2025-05-02:08:30:00", "VALID", "N",
                     "N", "N", 1, "N")
            objs.add(owner, "P_%s" % name[:100], object_id, None, "PROGRAM", created, created, "2025-05-02:08:30:00",
                     "VALID", "N", "N", "N", 1, "N")
        units += 1
    for b in (src, objs, views, jobs, sjobs, progs):
        b.flush()
    return written, units


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--lines", type=count, required=True, help="stored source lines to add (4500000, 4.5M, 200k)")
    ap.add_argument("--out", help="the dictionary file to build")
    ap.add_argument("--plsql", help="a folder of PL/SQL files to take the units from")
    ap.add_argument("--builder", default=os.path.join(ROOT, "build", "release", "tools", "lorvane_localdict_build"),
                    help="the dictionary builder (default: the release build's)")
    ap.add_argument("--sql", help="write the generated SQL to this file instead of building")
    args = ap.parse_args()
    if bool(args.out) == bool(args.sql):
        ap.error("give --out (build a dictionary) or --sql (write the SQL only)")
    if args.sql:
        with open(args.sql, "w", encoding="utf-8", newline="\n") as f:
            written, units = generate(f, args.lines, args.plsql)
        print("%s: %d source lines in %d units" % (args.sql, written, units))
        return
    if not os.access(args.builder, os.X_OK):
        raise SystemExit("no builder at %s (build the target lorvane_localdict_build, or give --builder)" % args.builder)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    cmd = [args.builder, args.out, os.path.join(DATA, "passwords.txt")] + \
          [os.path.join(DATA, f) for f in ("schema.sql", "apex.sql", "demo.sql")] + ["-"]
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, text=True, encoding="utf-8", bufsize=1 << 20)
    try:
        written, units = generate(proc.stdin, args.lines, args.plsql)
        proc.stdin.close()
    except BrokenPipeError:
        written = units = 0
    if proc.wait() != 0:
        raise SystemExit("the builder failed")
    print("%s: %d source lines in %d units added to the demo dictionary" % (args.out, written, units))


if __name__ == "__main__":
    main()
