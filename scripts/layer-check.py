#!/usr/bin/env python3
"""Checks the include rules of src/: a file includes only its own layer and those below it
(platform <- core <- search <- viewer <- window <- app), inside a layer the folders
include each other without a cycle, and in the layers UNIT_CIRCLES_BARRED so do the units
(a header with its .cpp and .inc files).

Every file under src/ that git tracks or would track (new files too) is read, whatever its
extension; every #include, quoted or angled, relative or not, is resolved the way the
compiler would (a quoted name first beside the including file, then under src/; an angled
one under src/). An include that does not resolve to a file still counts by its path, so a
planted include of a missing header is caught too.

    layer-check.py [--root DIR]   check the tree (default: the repository of this script)
    layer-check.py --self-test    plant one include of each kind in a scratch tree and
                                  check that each is reported
Exit 0 when the rules hold, 1 when one is broken (each broken include is printed).
"""
import os
import re
import subprocess
import sys
import tempfile

LAYERS = ["platform", "core", "search", "viewer", "window", "app"]
# Layers whose units may not include each other in a circle either.
UNIT_CIRCLES_BARRED = {"search"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def tree_files(root):
    out = subprocess.run(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard", "--", "src"],
        cwd=root, check=True, capture_output=True).stdout.decode()
    return sorted(f for f in out.split("\0") if f and os.path.isfile(os.path.join(root, f)))


def resolve(root, including, kind, name):
    """The path under src/ that an include reaches, or None when it lies outside src/."""
    src = os.path.join(root, "src")
    candidates = []
    if kind == '"':
        candidates.append(os.path.join(root, os.path.dirname(including), name))
    candidates.append(os.path.join(src, name))
    inside = []
    for c in candidates:
        c = os.path.normpath(c)
        rel = os.path.relpath(c, src)
        if rel.startswith(".."):
            continue
        if os.path.isfile(c):
            return rel
        inside.append(rel)
    # Not found: judge it by where it would be, if its first folder is a layer (the path
    # under src/ first: a quoted name beside the file rarely starts with a layer's name).
    for rel in reversed(inside):
        if rel.split(os.sep)[0] in LAYERS:
            return rel
    return None


def parts(rel):
    p = rel.split(os.sep)
    return p[0], (p[1] if len(p) > 2 else "")


def check(root):
    errors = []
    edges = {}  # (layer, folder) -> {folder: first include that makes the edge}
    units = {}  # unit -> {unit: first include that makes the edge}, in UNIT_CIRCLES_BARRED
    for f in tree_files(root):
        rel_file = os.path.relpath(f, "src")
        layer, folder = parts(rel_file)
        if layer not in LAYERS:
            continue
        try:
            lines = open(os.path.join(root, f), encoding="utf-8", errors="replace").read().splitlines()
        except OSError:
            continue
        for n, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(root, f, m.group(1), m.group(2))
            if target is None:
                continue
            t_layer, t_folder = parts(target)
            if t_layer not in LAYERS:
                continue
            where = f"{f}:{n}: {line.strip()}"
            if LAYERS.index(t_layer) > LAYERS.index(layer):
                errors.append(f"{where}  (src/{layer} reaches up into src/{t_layer})")
            elif t_layer == layer and folder and t_folder and t_folder != folder:
                edges.setdefault((layer, folder), {}).setdefault(t_folder, where)
            if t_layer == layer and layer in UNIT_CIRCLES_BARRED:
                unit, t_unit = os.path.splitext(rel_file)[0], os.path.splitext(target)[0]
                if unit != t_unit:
                    units.setdefault(unit, {}).setdefault(t_unit, where)
    errors += cycles(edges)
    errors += circles(units, "the units")
    return errors


def cycles(edges):
    """One report per cycle between the folders of a layer, naming an include of each step."""
    found = []
    for layer in LAYERS:
        graph = {f: t for (l, f), t in edges.items() if l == layer}
        found += circles(graph, f"src/{layer}: the folders")
    return found


def circles(graph, what):
    """One report per circle of graph ({node: {next: include}}), naming an include of each step."""
    found, done, state = [], set(), {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                loop = path[path.index(nxt):] + [nxt]
                key = frozenset(loop)
                if key not in done:
                    done.add(key)
                    steps = [graph[a][b] for a, b in zip(loop, loop[1:])]
                    found.append(f"{what} {' -> '.join(loop)} include each other in a circle:\n    "
                                 + "\n    ".join(steps))
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    return found


def self_test():
    planted = {
        "src/search/a/Quoted.cpp": '#include "window/Main.h"\n',
        "src/search/a/Angled.cpp": "#include <viewer/views/Page.h>\n",
        "src/search/a/Relative.cpp": '#include "../../window/Main.h"\n',
        "src/search/a/Piece.inc": '  #  include "app/Entry.h"\n',
        "src/core/x/Cycle.h": '#include "core/y/Other.h"\n',
        "src/core/y/Other.h": '#include "../x/Cycle.h"\n',
        "src/search/b/One.cpp": '#include "search/b/Two.h"\n',
        "src/search/b/Two.cpp": '#include "One.h"\n',
    }
    allowed = {
        "src/window/Main.h": '#include "search/a/Fine.h"\n#include <vector>\n#include "Local.h"\n',
        "src/window/Local.h": "",
        "src/search/a/Fine.h": '#include "core/x/Cycle.h"\n#include "platform/P.h"\n',
        "src/platform/P.h": "#include <QString>\n",
        "src/search/a/.gitignore": "Ignored.cpp\n",
        "src/search/a/Ignored.cpp": '#include "window/Main.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["git", "init", "-q", root], check=True)
        for path, text in {**planted, **allowed}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as fh:
                fh.write(text)
        # Tracked and untracked files alike: only some are added.
        subprocess.run(["git", "add", "src/window", "src/search/a/Quoted.cpp"], cwd=root, check=True)
        errors = check(root)
    report = "\n".join(errors)
    ok = True
    for path in list(planted)[:4]:
        if path not in report:
            print(f"self-test: the include planted in {path} was not reported")
            ok = False
    if "x -> y -> x" not in report and "y -> x -> y" not in report:
        print("self-test: the circle between core/x and core/y was not reported")
        ok = False
    if "search/b/One -> search/b/Two -> search/b/One" not in report:
        print("self-test: the circle between the units search/b/One and search/b/Two was not reported")
        ok = False
    if len(errors) != 6:
        print("self-test: expected 6 reports, got:\n" + report)
        ok = False
    print("self-test: " + ("every planted include was reported" if ok else "FAILED"))
    return 0 if ok else 1


def main(argv):
    if "--self-test" in argv:
        return self_test()
    root = argv[argv.index("--root") + 1] if "--root" in argv else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    errors = check(root)
    for e in errors:
        print(e)
    if errors:
        print("layer-check: the includes above break the layer order of src/ (src/README.md)", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
