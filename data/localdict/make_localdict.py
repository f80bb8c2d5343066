#!/usr/bin/env python3
"""Writes schema.sql, apex.sql and demo.sql of the local dictionary.

The SQL files are the source the dictionary builder reads; this script only
saves typing them by hand (source text one row per line, derived column and
comment rows). Run it from anywhere: python3 make_localdict.py
"""
import os
import random
import sys

sys.dont_write_bytecode = True

import dict_tables  # noqa: E402
import apex_tables  # noqa: E402
import demo_content  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def lit(v):
    """SQLite literal; line breaks become char(10) so every INSERT stays on one line."""
    if v is None:
        return "NULL"
    if isinstance(v, bool):
        return "'Y'" if v else "'N'"
    if isinstance(v, (int, float)):
        return repr(v)
    s = str(v).replace("'", "''")
    pieces = []
    for i, p in enumerate(s.split("\n")):
        if i:
            pieces.append("char(10)")
        if p:
            pieces.append("'" + p + "'")
    return " || ".join(pieces) if pieces else "''"


def ddl(name, cols, note=None):
    lines = []
    if note:
        lines.append("-- " + note)
    body = ",\n".join("  %s %s" % (('"%s"' % c) if c in ("DEFERRABLE",) else c, t) for c, t in cols)
    lines.append("CREATE TABLE %s (\n%s\n);" % (name, body))
    return "\n".join(lines)


def inserts(table, rows, known):
    out = []
    for r in rows:
        for k in r:
            if k not in known:
                raise SystemExit("%s has no column %s" % (table, k))
        cols = ", ".join(('"%s"' % k) if k == "DEFERRABLE" else k for k in r)
        vals = ", ".join(lit(v) for v in r.values())
        out.append("INSERT INTO %s (%s) VALUES (%s);" % (table, cols, vals))
    return out


def write(name, text):
    path = os.path.join(HERE, name)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    size = os.path.getsize(path)
    if size >= 1 << 20:
        raise SystemExit("%s is %d bytes, over 1 MiB" % (name, size))


def main():
    random.seed(8)
    # schema.sql
    out = [dict_tables.HEADER]
    for name, cols, note in dict_tables.TABLES:
        out.append(ddl(name, cols, note))
        out.append("")
    out.append(dict_tables.META_DDL)
    for row in dict_tables.DICT_VIEWS:
        out.append("INSERT INTO LD_DICT_VIEWS (BASE_NAME, OWNER_COLUMN, USER_VIEW, ALL_VIEW, USER_DROPS) "
                   "VALUES (%s);" % ", ".join(lit(v) for v in row))
    write("schema.sql", "\n".join(out) + "\n")

    # apex.sql
    out = [apex_tables.HEADER]
    for name, cols in apex_tables.TABLES:
        out.append(ddl(name, cols))
        out.append("")
    out.append("CREATE TABLE LD_APEX_SCHEMA (NAME TEXT);")
    out.append("INSERT INTO LD_APEX_SCHEMA (NAME) VALUES (%s);" % lit(apex_tables.APEX_SCHEMA))
    write("apex.sql", "\n".join(out) + "\n")

    # demo.sql
    known = {n: {c for c, _ in cols} for n, cols, _ in dict_tables.TABLES}
    known.update({n: {c for c, _ in cols} for n, cols in apex_tables.TABLES})
    rows = demo_content.build()
    out = [demo_content.HEADER]
    for table in rows:
        if not rows[table]:
            continue
        if table not in known:
            raise SystemExit("unknown table " + table)
        out.append("")
        out.append("-- " + table)
        out.extend(inserts(table, rows[table], known[table]))
    write("demo.sql", "\n".join(out) + "\n")

    with open(os.path.join(HERE, "passwords.txt"), "w", encoding="utf-8", newline="\n") as f:
        for user, pw in demo_content.PASSWORDS:
            f.write("%s=%s\n" % (user, pw))


if __name__ == "__main__":
    main()
