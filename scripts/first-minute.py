#!/usr/bin/python3
"""A user's first minute with a started Lorvane, driven on its X screen with xdotool.

    first-minute.py --caption CAPTION --workspace DIR --dict DEMO_DB --shot PNG --hits OUT

Waits for the main window CAPTION, types the search text into "Text to find (1)", clicks
Connect Reconnect and answers the dialog "Connect to Oracle (Direct mode)" with a demo
account, clicks Search, reads the hit table the search wrote (LSTBL1.DAT of the
workspace DIR) and clicks one hit in the list. The source view must then hold that hit:
its selection is the found text, the line around it is the hit's stored line, and the
whole view is the object's source in the demo dictionary DEMO_DB. The hits go to OUT, one
line each, for comparison with another run; PNG keeps the screen after the click, or the
screen at the moment of a failure.

Buttons are found by where the keyboard focus frame appears when Tab moves onto them, and
the hit lines by the list's cream background, so the same steps serve the Linux program
and the Windows program under wine, whatever their fonts and style.
"""
import argparse
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time

import dbfread  # python3-dbfread

USER, PASSWORD = "DEMO_DBA", "Lorvane#Dba1"
SEARCH_TEXT = "%salary%"  # Oracle LIKE: the word anywhere in a line
FOUND_TEXT = "salary"  # what the source view's find selects
CONNECT_CAPTION = "Connect to Oracle (Direct mode)"
CREAM = bytes.fromhex("FAF5C8")  # background of the hit list and of the source view


class Failure(Exception):
    pass


def run(*args, timeout=20):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout, check=True).stdout


def wait_for(what, test, timeout, step=0.5):
    """test's first true value, polled every step seconds; Failure(what) after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"{what} (waited {timeout} s)")
        time.sleep(step)


# --- X: windows, keys, mouse, clipboard ----------------------------------------------

def shown(name):
    """The id of a window of the screen's root named name that is mapped, or None: a
    window gets its name before it shows, and may stay hidden after it closed."""
    out = run("xwininfo", "-root", "-children")
    for m in re.finditer(r'^\s+(0x[0-9a-f]+) "(.*)":', out, re.M):
        if m.group(2) == name:
            try:
                if "IsViewable" in run("xwininfo", "-id", m.group(1)):
                    return m.group(1)
            except subprocess.CalledProcessError:  # gone meanwhile
                pass
    return None


def geometry(window):
    geo = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", window).split())
    return tuple(int(geo[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def focus(window):
    def taken():
        try:
            run("xdotool", "windowfocus", "--sync", window, timeout=5)
            return True
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
            return False

    wait_for(f"window {window} does not take the keyboard focus", taken, 20)
    time.sleep(0.3)


def key(*keys):
    run("xdotool", "key", "--delay", "60", *keys)
    time.sleep(0.3)


def type_text(text):
    run("xdotool", "type", "--delay", "40", text)
    time.sleep(0.3)


def mouse_away():
    # Off the window, so that no tooltip covers what the next screenshot shows.
    run("xdotool", "mousemove", "--sync", "10000", "10000")


def click(x, y):
    run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
    mouse_away()


def clipboard():
    return run("xclip", "-o", "-selection", "clipboard", timeout=5).replace("\r\n", "\n")


def copy_until(keys, test, what):
    """Presses keys (ending in a copy) until the clipboard passes test."""
    last = [""]

    def attempt():
        key(*keys)
        try:
            last[0] = clipboard()
        except subprocess.CalledProcessError:  # nothing copied yet
            return False
        return test(last[0])

    try:
        wait_for(what, attempt, 10, step=1)
    except Failure as e:
        raise Failure(f"{e}; the clipboard holds {last[0][:300]!r}")


# --- Screenshots ---------------------------------------------------------------------

class Screen:
    """Screenshots as (width, height, RGB bytes), each also kept as a PNG in folder."""

    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def shot(self, path=None):
        self.count += 1
        path = path or os.path.join(self.folder, f"{self.count:02d}.png")
        run("import", "-window", "root", path)
        w, h = run("identify", "-format", "%w %h", path).split()
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return int(w), int(h), raw


def area_rows(img, area):
    """The rows of an area (x, y, w, h) of a screenshot, as bytes each."""
    w, _, raw = img
    ax, ay, aw, ah = area
    return [raw[(y * w + ax) * 3:(y * w + ax + aw) * 3] for y in range(ay, ay + ah)]


def focus_box(before, at, after, area):
    """The box (x0, y0, x1, y1) of the pixels in area that differ from both neighbouring
    screenshots: the frame of the control that held the focus only in `at`."""
    xs, ys = [], []
    for dy, (b, a, n) in enumerate(zip(area_rows(before, area), area_rows(at, area), area_rows(after, area))):
        if a == b or a == n:
            continue
        for dx in range(len(a) // 3):
            p = a[dx * 3:dx * 3 + 3]
            if p != b[dx * 3:dx * 3 + 3] and p != n[dx * 3:dx * 3 + 3]:
                xs.append(area[0] + dx)
                ys.append(area[1] + dy)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def centre(box):
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


def cream_list(img):
    """The hit list: the first band of rows that are mostly cream, as (x0, y0, x1, y1)."""
    w, h, _ = img
    rows = area_rows(img, (0, 0, w, h))
    mostly = [row.count(CREAM) > w // 4 for row in rows]
    if True not in mostly:
        return None
    y0 = y1 = mostly.index(True)
    while y1 + 1 < h and mostly[y1 + 1]:
        y1 += 1
    mid = rows[(y0 + y1) // 2]
    xs = [x for x in range(w) if mid[x * 3:x * 3 + 3] == CREAM]
    return xs[0], y0, xs[-1], y1


def list_lines(img, count):
    """(list box, top, pitch) of the hit list when it shows exactly count lines (heading,
    hits, closing line): the first and last runs of inked rows are the first and last
    line, and each line between starts a run near its place."""
    box = cream_list(img)
    if not box:
        return None
    x0, y0, x1, y1 = box
    rows = area_rows(img, (x0 + 3, y0, x1 - x0 - 5, y1 - y0 + 1))
    inked = [row != CREAM * (len(row) // 3) for row in rows]
    starts = [y0 + i for i, ink in enumerate(inked) if ink and (i == 0 or not inked[i - 1])]
    if len(starts) < count:
        return None
    top, pitch = starts[0], (starts[-1] - starts[0]) / (count - 1)
    if not 8 <= pitch <= 40:
        return None
    if not all(any(abs(s - (top + k * pitch)) <= pitch / 3 for s in starts) for k in range(count)):
        return None
    return box, top, pitch


# --- The program's files -------------------------------------------------------------

def read_hits(workspace):
    """The code hits of the workspace's hit table: (list line, owner, name, type, line, text)."""
    table = dbfread.DBF(os.path.join(workspace, "LSTBL1.DAT"), encoding="utf-8", char_decode_errors="strict")
    return sorted((int(r["NRRND"]), r["OWNER"].strip(), r["NAME"].strip(), r["TIP"].strip(), int(r["LINE"]),
                   r["T"].rstrip("\r\n")) for r in table)


def stored_source(demo_db, owner, name, kind):
    with sqlite3.connect(f"file:{demo_db}?mode=ro", uri=True) as db:
        return "".join(r[0] for r in db.execute(
            "select text from dba_source where owner = ? and name = ? and type = ? order by line",
            (owner, name, kind)))


# --- The steps -----------------------------------------------------------------------

class FirstMinute:
    def __init__(self, args, screen):
        self.args = args
        self.screen = screen

    def run(self):
        def started():
            box = shown("Lorvane")  # a refused start's message box
            if box and geometry(box)[2] > 50:
                raise Failure(f'the program showed a message box "Lorvane" instead of its window '
                              f'"{self.args.caption}"')
            return shown(self.args.caption)

        self.main = wait_for(f'no window "{self.args.caption}" appeared', started, 120)
        self.window = geometry(self.main)
        mouse_away()
        focus(self.main)
        connect, search = self.find_buttons_typing_text()
        self.connect(connect)
        hits, box, top, pitch = self.search(search)
        return self.click_hit(hits, box, top, pitch)

    def find_buttons_typing_text(self):
        """From the window's first focus, Tab reaches Connect Reconnect, Search, Search
        Suppl., then Stop, Help, "Text to find (3)" and, six steps after Search Suppl.,
        "Text to find (1)", where the search text is typed."""
        wx, wy, ww, wh = self.window
        panel = (wx, wy, ww, wh // 4)
        shots = []
        last = [None]

        def painted(moved):
            img = self.screen.shot()
            now = area_rows(img, panel)
            done = now == last[0] and (moved and now != area_rows(shots[-1], panel) or not moved and cream_list(img))
            last[0] = now
            return done and img

        shots.append(wait_for("the window does not show its hit list, or its top panel does not settle",
                              lambda: painted(False), 60))
        for _ in range(3):
            key("Tab")
            shots.append(wait_for("Tab does not move the focus frame in the top panel", lambda: painted(True), 30))
        connect = focus_box(shots[0], shots[1], shots[2], panel)
        search = focus_box(shots[1], shots[2], shots[3], panel)
        if not connect or not search or not (connect[2] < search[0] and abs(connect[1] - search[1]) < 10):
            raise Failure("Tab did not walk Connect Reconnect, then Search, in the top panel "
                          f"(focus frames found at {connect} and {search})")
        key(*["Tab"] * 6)
        type_text(SEARCH_TEXT)
        return connect, search

    def connect(self, button):
        """Connect Reconnect, then the dialog: the focus starts in Password, Username is the
        row above it. The program takes no Search before the connect is over: the log
        below the hit list then says what it did."""
        before = self.screen.shot()
        box = cream_list(before)
        if not box:
            raise Failure("the window shows no hit list (a cream area)")
        wx, wy, ww, wh = self.window
        log_area = (box[0], box[3] + 5, box[2] - box[0], wy + wh - 40 - (box[3] + 5))
        click(*centre(button))
        dialog = wait_for(f'Connect Reconnect opened no dialog "{CONNECT_CAPTION}"',
                          lambda: shown(CONNECT_CAPTION), 30)
        focus(dialog)
        type_text(PASSWORD)
        key("shift+Tab")
        type_text(USER)
        key("Return")
        wait_for(f'the dialog "{CONNECT_CAPTION}" did not close: the connect failed',
                 lambda: not shown(CONNECT_CAPTION), 60)
        first = area_rows(before, log_area)
        last = [first]

        def log_settled():
            now = area_rows(self.screen.shot(), log_area)
            done = now != first and now == last[0]
            last[0] = now
            return done

        wait_for("the log wrote nothing after the connect dialog closed", log_settled, 60, step=1)

    def search(self, button):
        """Search; done when the hit table has rows and the list shows each of them,
        the same in two screenshots a second apart."""
        click(*centre(button))
        state = {}

        def done():
            if shown(CONNECT_CAPTION):
                raise Failure("Search asked to connect again: the connect made no session")
            try:
                hits = read_hits(self.args.workspace)
            except Exception as e:  # the program may be writing the table
                state["error"] = f"; reading it: {e}"
                return None
            lines = hits and list_lines(self.screen.shot(), len(hits) + 2)
            if not lines:
                return None
            settled = state.get("last") == (hits, lines)
            state["last"] = (hits, lines)
            return settled and (hits, *lines)

        try:
            hits, box, top, pitch = wait_for(
                f"Search wrote no hits for {SEARCH_TEXT!r} into {self.args.workspace}/LSTBL1.DAT, or the list "
                'does not show them (was the text typed into "Text to find (1)"?)', done, 120, step=1)
        except Failure as e:
            raise Failure(f"{e}{state.get('error', '')}")
        for hit in hits:
            if FOUND_TEXT not in hit[5].lower():
                raise Failure(f"hit {hit} does not hold {FOUND_TEXT!r} in its stored line")
        return hits, box, top, pitch

    def click_hit(self, hits, box, top, pitch):
        """Clicks the hit deepest in its source (the view has to move to it) and reads the
        view through the clipboard: the selection, its line, the whole text."""
        chosen = max(hits, key=lambda h: (h[4], -h[0]))
        number, owner, name, kind, line, text = chosen
        click(box[0] + 40, int(top + number * pitch + pitch * 0.4))
        focus(self.main)
        copy_until(["ctrl+c"], lambda c: c.lower() == FOUND_TEXT,
                   f"after a click on hit {number} the source view does not select {FOUND_TEXT!r}")
        self.screen.shot(self.args.shot)
        copy_until(["Home", "shift+End", "ctrl+c"], lambda c: c.strip() == text.strip(),
                   f"the source view's selection is not on the hit's line {line}: {text.strip()!r}")
        source = stored_source(self.args.dict, owner, name, kind)
        if not source:
            raise Failure(f"the demo dictionary holds no source of {owner}.{name} ({kind})")
        copy_until(["ctrl+a", "ctrl+c"], lambda c: c.rstrip("\n") == source.rstrip("\n"),
                   f"the source view does not show the source of {owner}.{name} ({kind})")
        return chosen


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("caption", "workspace", "dict", "shot", "hits"):
        p.add_argument("--" + name, required=True)
    args = p.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        try:
            number, owner, name, kind, line, _ = FirstMinute(args, Screen(folder)).run()
        except (Failure, subprocess.SubprocessError, OSError) as e:
            subprocess.run(["import", "-window", "root", args.shot])
            print(f"first minute failed: {e}; the screen is kept in {args.shot}", file=sys.stderr)
            return 1
    with open(args.hits, "w", encoding="utf-8") as out:
        for hit in read_hits(args.workspace):
            out.write("|".join(str(v) for v in hit) + "\n")
    print(f"connected as {USER}, searched {SEARCH_TEXT!r}, clicked hit {number} ({owner}.{name} {kind}, "
          f"line {line}): the source view shows it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
