#!/usr/bin/python3
"""A user's first minute with a started Lorvane, driven on its X screen with xdotool.

    first-minute.py --caption CAPTION --workspace DIR --dict DEMO_DB --tab-round FILE --shot PNG --hits OUT

Waits for the main window CAPTION, types the search text into "Text to find (1)", presses
Connect Reconnect and answers the dialog "Connect to Oracle (Direct mode)" with a demo
account, presses Search, waits for the hit table the search writes (LSTBL1.DAT of the
workspace DIR) and for the list to show it, and clicks one hit in the list. The source
view must then hold that hit: its selection is the found text, the line around it is the
hit's stored line, and the whole view is the object's source in the demo dictionary
DEMO_DB. The hits go to OUT, one line each, for comparison with another run; PNG keeps
the screen after the click, or the screen at the moment of a failure.

Everything the check decides comes from the program itself, and each step is proven by
what it does: a dialog window appears and goes, the typed text copies back, the hit table
fills and stays the same, the list's own text copied through the clipboard shows each hit
and ends with its closing line, the source view's selection copies back. Screenshots only
show people what happened, save for where to click. The two buttons are found by the
window's Tab round, FILE: the object names of the controls Tab reaches from the window's
first focus, one a line, as the window test walks them (scripts/windows-start.sh has that
test write them). Their places in the round give the number of Tabs to Connect Reconnect
(StartRBtn), Search (BtnSearch) and "Text to find (1)" (SrhTxt_P1T1), however many stops
come before them; each button is where the focus frame shows only after its number of
Tabs (the screens before, at and after it compared), and the frames must be two buttons
side by side in the window's top band. The hit list is the window's cream area. Which
list line lies where comes from the list itself: the text selected with the mouse from
its top down to a point, copied, counts the lines above that point. So the same steps
serve the Linux program and the Windows program under wine, whatever their fonts and style.
"""
import argparse
import os
import re
import sqlite3
import subprocess
import sys
import time

import dbfread  # python3-dbfread

USER, PASSWORD = "DEMO_DBA", "Lorvane#Dba1"
SEARCH_TEXT = "%salary%"  # Oracle LIKE: the word anywhere in a line
FOUND_TEXT = "salary"  # what the source view's find selects
CONNECT_CAPTION = "Connect to Oracle (Direct mode)"
CREAM = bytes.fromhex("FAF5C8")  # background of the hit list and of the source view
CONNECT, SEARCH, TEXT1 = "StartRBtn", "BtnSearch", "SrhTxt_P1T1"  # object names in the Tab round
STATUS_BAR = 40  # pixels at the window's foot where the status bar's clock changes on its own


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


def drag(start, end, then=()):
    """Presses the mouse at start, moves it to end in steps and lets go there; then the
    keys then. A click 40 pixels right of start comes first: a press inside a selection
    would drag its text away instead of selecting anew (and a click at start itself would
    make the press a double click)."""
    (x0, y0), (x1, y1) = start, end
    steps = []
    for f in (0.3, 0.7, 1.0):
        steps += ["mousemove", "--sync", str(round(x0 + (x1 - x0) * f)), str(round(y0 + (y1 - y0) * f)), "sleep", "0.05"]
    keys = ["key", "--delay", "60", *then] if then else []
    run("xdotool", "mousemove", "--sync", str(x0 + 40), str(y0), "click", "1", "sleep", "0.2",
        "mousemove", "--sync", str(x0), str(y0), "mousedown", "1", *steps, "mouseup", "1",
        "mousemove", "--sync", "10000", "10000", *keys)


def clipboard():
    return run("xclip", "-o", "-selection", "clipboard", timeout=5).replace("\r\n", "\n")


def clear_clipboard():
    """An empty clipboard, so that what a copy puts there is known to be new."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=b"", check=True, timeout=5)


def copy_until(keys, test, what, timeout=10):
    """Presses keys (ending in a copy) until the clipboard passes test; its text."""
    last = [""]

    def attempt():
        key(*keys)
        try:
            last[0] = clipboard()
        except subprocess.CalledProcessError:  # nothing copied yet
            return False
        return test(last[0]) and last[0]

    try:
        return wait_for(what, attempt, timeout, step=1)
    except Failure as e:
        raise Failure(f"{e}; the clipboard holds {last[0][:300]!r}")


# --- Screenshots ---------------------------------------------------------------------

def screenshot(path=None):
    """The screen as (width, height, RGB bytes); with path also kept there as a PNG."""
    if path:
        run("import", "-window", "root", path)
    w, h = (int(v) for v in run("xdotool", "getdisplaygeometry").split())
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True, check=True,
                         timeout=60).stdout
    return w, h, raw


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


def row_span(a, b):
    """The first and last pixel at which two rows differ, or None."""
    if a == b:
        return None
    x = int.from_bytes(a, "big") ^ int.from_bytes(b, "big")
    first = len(a) - (x.bit_length() + 7) // 8
    last = len(a) - 1 - ((x & -x).bit_length() - 1) // 8
    return first // 3, last // 3


def diff_box(one, other, area):
    """The box (x0, y0, x1, y1) round the pixels in area that differ between two
    screenshots, or None."""
    xs, ys = [], []
    for dy, (a, b) in enumerate(zip(area_rows(one, area), area_rows(other, area))):
        span = row_span(a, b)
        if span:
            xs += span
            ys.append(area[1] + dy)
    return (area[0] + min(xs), min(ys), area[0] + max(xs), max(ys)) if xs else None


def at_most_caret(box):
    """Whether a difference is nothing or could be the text caret's blink alone: a
    focused edit box blinks on its own, a moved focus frame is wider than a caret."""
    return box is None or (box[2] - box[0] < 4 and box[3] - box[1] < 60)


def centre(box):
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


def cream_area(img, window):
    """The hit list: within the window (x, y, w, h), the first band of rows that are mostly
    cream, as (x0, y0, x1, y1), or None."""
    w, h, raw = img
    wx, wy, ww, wh = window
    wx, wy = max(wx, 0), max(wy, 0)
    ww, wh = min(ww, w - wx), min(wh, h - wy)
    rows = [raw[(y * w + wx) * 3:(y * w + wx + ww) * 3] for y in range(wy, wy + wh)]
    mostly = [row.count(CREAM) > ww // 4 for row in rows]
    if True not in mostly:
        return None
    y0 = y1 = mostly.index(True)
    while y1 + 1 < len(rows) and mostly[y1 + 1]:
        y1 += 1
    mid = rows[(y0 + y1) // 2]
    xs = [x for x in range(ww) if mid[x * 3:x * 3 + 3] == CREAM]
    if y1 - y0 < 40 or xs[-1] - xs[0] < 100:
        return None
    return wx + xs[0], wy + y0, wx + xs[-1], wy + y1


# --- The program's files -------------------------------------------------------------

def read_hits(workspace):
    """The code hits of the workspace's hit table: (list line, owner, name, type, line, text)."""
    table = dbfread.DBF(os.path.join(workspace, "LSTBL1.DAT"), encoding="utf-8", char_decode_errors="strict")
    return sorted((int(r["NRRND"]), r["OWNER"].strip(), r["NAME"].strip(), r["TIP"].strip(), int(r["LINE"]),
                   r["T"].rstrip("\r\n")) for r in table)


def table_stamp(workspace):
    """What changes when the program writes the hit table: its time and size."""
    try:
        st = os.stat(os.path.join(workspace, "LSTBL1.DAT"))
        return st.st_mtime_ns, st.st_size
    except OSError:
        return None


def stored_source(demo_db, owner, name, kind):
    with sqlite3.connect(f"file:{demo_db}?mode=ro", uri=True) as db:
        return "".join(r[0] for r in db.execute(
            "select text from dba_source where owner = ? and name = ? and type = ? order by line",
            (owner, name, kind)))


# --- The steps -----------------------------------------------------------------------

def tab_round(path):
    """The object names of the window's Tab round, from its first focus on; each control
    this check goes to must be in it once."""
    with open(path, encoding="utf-8") as f:
        order = [line.strip() for line in f if line.strip()]
    for name in (CONNECT, SEARCH, TEXT1):
        if order.count(name) != 1:
            raise Failure(f"the Tab round {path} holds {name} {order.count(name)} times, not once")
    return order


class FirstMinute:
    def __init__(self, args):
        self.args = args
        self.steps = []
        self.clock = time.monotonic()

    def shot(self):
        self.last_shot = screenshot()
        return self.last_shot

    def run(self):
        def started():
            box = shown("Lorvane")  # a refused start's message box
            if box and geometry(box)[2] > 50:
                raise Failure(f'the program showed a message box "Lorvane" instead of its window '
                              f'"{self.args.caption}"')
            return shown(self.args.caption)

        self.main = wait_for(f'no window "{self.args.caption}" appeared', started, 120)
        self.step("window")
        mouse_away()
        self.wait_for_list_area()
        focus(self.main)
        connect, search = self.find_buttons_typing_text()
        self.step("buttons and text")
        self.connect(connect)
        self.step("connect")
        hits = self.search(search)
        self.step("search")
        chosen = self.click_hit(hits)
        self.step("hit")
        return chosen

    def step(self, name):
        """Notes how long the step took, for the closing message."""
        now = time.monotonic()
        self.steps.append(f"{name} {now - self.clock:.0f} s")
        self.clock = now

    def wait_for_list_area(self):
        """The window is laid out when its hit list stays where it is."""
        last = [None]

        def settled():
            self.window = geometry(self.main)
            img = self.shot()
            now = cream_area(img, self.window)
            done = now and now == last[0]
            last[0] = now
            self.first = img
            return done and now

        self.list_area = wait_for("the window does not show its hit list (a cream area) where it stays",
                                  settled, 60, step=1)

    def find_buttons_typing_text(self):
        """From the window's first focus, Tab to Connect Reconnect and to Search, as many
        times as the window's Tab round puts them after its first stop, with a screenshot
        after each Tab; each button is the focus frame seen only after its Tab. Then Tab on
        round to "Text to find (1)", where the search text is typed. The clicks on the two
        buttons prove them: a dialog opens, the hit table is written."""
        order = tab_round(self.args.tab_round)
        at = {name: order.index(name) for name in (CONNECT, SEARCH, TEXT1)}
        if 0 in (at[CONNECT], at[SEARCH]):
            raise Failure(f"the Tab round {self.args.tab_round} starts on a button this check clicks: "
                          "no screen shows it without the focus before it")
        wx, wy, ww, wh = self.window
        sw, sh, _ = self.first
        x0, y0 = max(wx, 0), max(wy, 0)
        area = (x0, y0, min(wx + ww, sw) - x0, min(wy + wh - STATUS_BAR, sh) - y0)
        shots = [self.settled_shot(area, "the window does not stay the same")]
        last = max(at[CONNECT], at[SEARCH]) + 1
        for n in range(1, last + 1):
            key("Tab")
            shots.append(self.settled_shot(area, f"Tab {n}, onto {order[n % len(order)]} in the window's Tab round, "
                                                 "does not move the focus frame", shots[-1]))
        boxes = {name: focus_box(shots[at[name] - 1], shots[at[name]], shots[at[name] + 1], area)
                 for name in (CONNECT, SEARCH)}
        connect, search = boxes[CONNECT], boxes[SEARCH]

        def button(box):
            return box and box[2] - box[0] >= 10 and box[3] - box[1] >= 10 and box[3] < wy + wh // 4

        if not (button(connect) and button(search) and connect[2] < search[0] and abs(connect[1] - search[1]) < 10):
            raise Failure(f"the focus frames after {at[CONNECT]} and {at[SEARCH]} Tabs, where the window's Tab "
                          "round puts Connect Reconnect and Search, are not two buttons side by side in the top "
                          f"panel (found at {connect} and {search})")
        on = (at[TEXT1] - last) % len(order)
        if on:
            key(*["Tab"] * on)
        type_text(SEARCH_TEXT)
        clear_clipboard()
        copy_until(["ctrl+a", "ctrl+c"], lambda c: c == SEARCH_TEXT,
                   'the Tabs did not lead to "Text to find (1)", or typing there did not take')
        return connect, search

    def settled_shot(self, area, what, since=None):
        """A screenshot once area stays the same and, given since, differs from that
        screenshot; a caret's blink is neither a change nor a difference."""
        last = [None]

        def settled():
            img = self.shot()
            done = (last[0] and at_most_caret(diff_box(last[0], img, area))
                    and (since is None or not at_most_caret(diff_box(since, img, area))))
            last[0] = img
            return done and img

        return wait_for(what, settled, 30)

    def connect(self, button):
        """Connect Reconnect, then the dialog: the focus starts in Password, Username is the
        row above it."""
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

    def list_text(self):
        """The hit list's text, selected from its top left down to its bottom right and
        copied (the press on its first line shows the log: no hit is opened)."""
        x0, y0, x1, y1 = self.list_area
        clear_clipboard()
        drag((x0 + 8, y0 + 6), (x1 - 20, y1 - 6), [])
        # Under wine a click does not move the X focus to the window: the keys go to it
        # only once it is focused. A busy machine can lose the first copy key: it is
        # pressed again until one takes.
        focus(self.main)
        return copy_until(["ctrl+c"], bool, "the hit list copied nothing", 30).rstrip("\n").split("\n")

    def line_at(self, y):
        """The number of the list line at height y: the selection from the list's top down
        to there, copied, counts the lines before it."""
        x0, y0, x1, _ = self.list_area
        clear_clipboard()
        drag((x0 + 8, y0 + 6), (x1 - 20, y), [])
        focus(self.main)
        return copy_until(["ctrl+c"], bool, f"the hit list copied nothing for a selection down to height {y}",
                          30).count("\n")

    def search(self, button):
        """Search; done when the hit table has rows, the same a second later, and the list
        shows each of them, ending with its closing line. The program takes no Search
        while the connect is still at work: Search is clicked again until the table is
        written."""
        ws = self.args.workspace
        before = table_stamp(ws)
        for _ in range(6):
            if shown(CONNECT_CAPTION):
                raise Failure("Search asked to connect again: the connect made no session")
            click(*centre(button))
            try:
                wait_for("", lambda: table_stamp(ws) != before, 10)
                break
            except Failure:
                pass
        else:
            raise Failure(f"a click on Search did not write {ws}/LSTBL1.DAT")
        state = {}

        def table_settled():
            try:
                hits = read_hits(ws)
            except Exception as e:  # the program may be writing the table
                state["error"] = f"; reading it: {e}"
                return None
            done = hits and hits == state.get("last")
            state["last"] = hits
            return done and hits

        try:
            hits = wait_for(f"Search wrote no hits for {SEARCH_TEXT!r} into {ws}/LSTBL1.DAT", table_settled, 120,
                            step=1)
        except Failure as e:
            raise Failure(f"{e}{state.get('error', '')}")
        for hit in hits:
            if FOUND_TEXT not in hit[5].lower():
                raise Failure(f"hit {hit} does not hold {FOUND_TEXT!r} in its stored line")

        def list_complete():
            lines = self.list_text()
            state["list"] = lines
            return len(lines) == len(hits) + 2 and str(len(hits)) in lines[-1]

        try:
            wait_for(f"the list does not show the {len(hits)} hits of the table between its heading and its "
                     "closing line", list_complete, 60, step=1)
        except Failure as e:
            raise Failure(f"{e}; it shows {state.get('list')}")
        lines = state["list"]
        for hit in hits:
            if not lines[hit[0]].lstrip().startswith(str(hit[0])):
                raise Failure(f"list line {hit[0]} is not hit {hit[0]}: {lines[hit[0]]!r}")
        if read_hits(ws) != hits:
            raise Failure("the hit table changed after the list was complete")
        return hits

    def first_height(self, line, low, high):
        """The least height in [low, high] whose list line is line or later (high when none)."""
        while low < high:
            mid = (low + high) // 2
            if self.line_at(mid) >= line:
                high = mid
            else:
                low = mid + 1
        return low

    def click_hit(self, hits):
        """Clicks the hit deepest in its source (the view has to move to it) in the middle of
        its list line and reads the view through the clipboard: the selection, its line,
        the whole text."""
        chosen = max(hits, key=lambda h: (h[4], -h[0]))
        number, owner, name, kind, line, text = chosen
        x0, y0, x1, y1 = self.list_area
        top = self.first_height(number, y0 + 6, y1 - 6)
        bottom = self.first_height(number + 1, top, min(top + 60, y1 - 6))  # a line is 8 to 40 pixels high
        if not top < bottom or self.line_at((top + bottom) // 2) != number:
            raise Failure(f"hit {number}'s list line was not found between heights {y0} and {y1} "
                          f"(from {top} to {bottom})")
        clear_clipboard()
        click(x0 + 40, (top + bottom) // 2)
        focus(self.main)
        copy_until(["ctrl+c"], lambda c: c.lower() == FOUND_TEXT,
                   f"after a click on hit {number} the source view does not select {FOUND_TEXT!r}")
        screenshot(self.args.shot)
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
    for name in ("caption", "workspace", "dict", "tab-round", "shot", "hits"):
        p.add_argument("--" + name, required=True)
    args = p.parse_args()
    minute = FirstMinute(args)
    try:
        number, owner, name, kind, line, _ = minute.run()
    except (Failure, subprocess.SubprocessError, OSError) as e:
        subprocess.run(["import", "-window", "root", args.shot])
        print(f"first minute failed: {e}; the screen is kept in {args.shot}", file=sys.stderr)
        return 1
    with open(args.hits, "w", encoding="utf-8") as out:
        for hit in read_hits(args.workspace):
            out.write("|".join(str(v) for v in hit) + "\n")
    print(f"connected as {USER}, searched {SEARCH_TEXT!r}, clicked hit {number} ({owner}.{name} {kind}, "
          f"line {line}): the source view shows it ({', '.join(minute.steps)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
