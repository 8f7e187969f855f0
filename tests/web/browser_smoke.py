#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the browser build in headless Chromium with real keys and clicks.

Serves the site, signs in, starts each of the four activities and leaves it again, answers a
drill problem right, keeps a record file and saves the menu defaults, reloads the page and finds
both again; then the language: the page's choice and the browser's languages reach the program. Checks the canvas's pixels and prints the figures (download size, load time, CPU at
rest, key-to-picture delays), also written to WORK/figures.json. Exit status 0 when every check
passed, 1 otherwise.

Run: /usr/bin/python3 tests/web/browser_smoke.py --site build-web/site --work build-web/smoke
"""
import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import shutil
import statistics
import struct
import sys
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

TIMEOUT = 60  # seconds for any one step: CI has two slow cores

NAME = "Ada"
PLANE_W, PLANE_H = 320, 200

# The 16 colours of the EGA palette: every pixel of the game's picture is one of them.
EGA = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF}

# Rezari Rodururu's praise sounds (FM effect, speaker effect): one follows a right answer.
PRAISE = {(10, 12), (11, 2), (15, 25)}
PRAISE_PAUSE_MS = 10 * 54.9  # the 10 ticks it lasts

# Plane points of the main screen's menus (the menu title, then the item).
FILE_MENU = (5, 4)
MENU_CHOOSE_RECORD_FILE = (13, 31)
MENU_VIEW_RECORD_FILE = (13, 47)
MENU_SAVE_DEFAULTS = (13, 71)
RESULTS_MAIN_SCREEN = (232, 172)  # the results dialog's "Main Screen" button


# Whether the canvas shows a box's frame: its top, left and bottom edges in one colour and the
# row and column just inside them in another (a plane pixel is sampled at its middle on the
# canvas). A flat background alone has no such two-colour frame.
BOX_DRAWN = """
    var c = document.getElementById('canvas'), x = arguments[0], y = arguments[1],
        w = arguments[2], h = arguments[3];
    var data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    function at(px, py) {
      var i = 4 * (Math.floor((py + 0.5) * c.height / 200) * c.width +
                   Math.floor((px + 0.5) * c.width / 320));
      return data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    }
    var edge = at(x, y), inside = at(x + 1, y + 1);
    if (edge === inside) return false;
    for (var i = 0; i < w - 1; ++i)
      if (at(x + i, y) !== edge || at(x + i, y + h - 1) !== edge) return false;
    for (var i = 1; i < w - 2; ++i)
      if (at(x + i, y + 1) !== inside) return false;
    for (var j = 0; j < h; ++j)
      if (at(x, y + j) !== edge) return false;
    for (var j = 1; j < h - 2; ++j)
      if (at(x + 1, y + j) !== inside) return false;
    return true;"""


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def progress(text):
    print(text, flush=True)


# ---- the site and the browser

def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--window-size=1100,900",
                "--user-data-dir=" + profile, "--autoplay-policy=no-user-gesture-required",
                "--disable-dev-shm-usage"):
        options.add_argument(arg)
    # The page follows the browser's languages: English, whatever the machine's locale.
    options.add_experimental_option("prefs", {"intl.accept_languages": "en-US,en"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


# ---- the trace

# The trace's names of the keys typed (the desktop script language's).
KEY_NAMES = {Keys.ENTER: "Enter", Keys.ESCAPE: "Esc", Keys.SPACE: "Space",
             Keys.ARROW_RIGHT: "Right", Keys.END: "End", Keys.BACKSPACE: "Backspace"}


class Game:
    """The page in the browser: its trace, and input to its canvas."""

    def __init__(self, driver, trace_file):
        self.driver = driver
        self.trace_file = trace_file  # where save_trace writes the page's trace
        self.cursor = 0  # trace lines before this one are taken
        self.typed = []  # the trace's names of the keys and buttons sent since the page loaded

    def events(self):
        text = self.driver.execute_script(
            "return window.Module && Module.web ? Module.web.traceText() : ''")
        return [line for line in text.split("\n") if line.strip()]

    def wait_for_event(self, ev, text="", after_line=None):
        """The first trace event `ev` whose line holds `text`, at or after `after_line` (by
        default the cursor); the cursor moves past it. Returns the event as a dict."""
        start = self.cursor if after_line is None else after_line
        needle = '"ev":"%s"' % ev
        deadline = time.monotonic() + TIMEOUT
        while True:
            lines = self.events()
            for i in range(start, len(lines)):
                if needle in lines[i] and text in lines[i]:
                    self.cursor = i + 1
                    return json.loads(lines[i])
            if time.monotonic() > deadline:
                tail = "\n".join(l[:300] for l in lines[-15:])
                raise CheckFailed("no %s event with %r within %d s; the trace ends:\n%s"
                                  % (ev, text, TIMEOUT, tail))
            time.sleep(0.1)

    def wait_for_tick(self, tick):
        """Waits until the trace has an event at or after BIOS tick `tick` (a picture presented
        then, say): the program's clock has reached it."""
        deadline = time.monotonic() + TIMEOUT
        while not any(json.loads(l)["tick"] >= tick for l in self.events()[self.cursor:]):
            check(time.monotonic() < deadline, "tick %d not reached within %d s" % (tick, TIMEOUT))
            time.sleep(0.1)

    def wait_for_box(self, ev, text=""):
        """A message box, input box, date box or file requester: its event, then its picture.

        These boxes zoom open over a few waits and then drop the keys and clicks that came
        before, so they take input only once they are drawn: the trace says when they open,
        the canvas when they are drawn (the zoom's frames never lie on the box's own edge)."""
        first = self.wait_for_event(ev, text)
        box = first if ev == "dialog-open" else self.wait_for_event("dialog-open")
        deadline = time.monotonic() + TIMEOUT
        while not self.driver.execute_script(BOX_DRAWN, box["x"], box["y"], box["w"], box["h"]):
            check(time.monotonic() < deadline, "the box %s is not drawn within %d s"
                  % (box, TIMEOUT))
            time.sleep(0.05)
        return first

    def save_trace(self):
        with open(self.trace_file, "w") as f:
            f.write("\n".join(self.events()) + "\n")

    def events_since(self, line, ev):
        return [json.loads(l) for l in self.events()[line:] if '"ev":"%s"' % ev in l]

    def press(self, *keys):
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()
            self.typed += [KEY_NAMES.get(k, k) for k in ([key] if key in KEY_NAMES else key)]

    def check_input_taken(self):
        """Every key and button sent reached the program, once and in order."""
        taken = [e.get("key", "button") for e in self.events_since(0, "input")]
        at = next((i for i, (t, k) in enumerate(zip(taken + [None], self.typed + [None]))
                   if t != k), None)
        check(at is None, "input lost or changed at input %d: the program took %s, sent were %s"
              % (at or 0, taken[max(0, (at or 0) - 3):(at or 0) + 3],
                 self.typed[max(0, (at or 0) - 3):(at or 0) + 3]))

    def plane_to_page(self, x, y):
        r = self.driver.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        # The middle of the plane pixel, on the canvas as laid out.
        return (int(r[0] + (x + 0.5) * r[2] / PLANE_W), int(r[1] + (y + 0.5) * r[3] / PLANE_H))

    def drag(self, start, end):
        """Press at one plane point, move to another, release there: how menus are used."""
        actions = ActionChains(self.driver)
        pointer = actions.w3c_actions.pointer_action
        pointer.move_to_location(*self.plane_to_page(*start))
        pointer.pointer_down()
        pointer.move_to_location(*self.plane_to_page(*end))
        pointer.pointer_up()
        actions.perform()
        self.typed.append("button")

    def click(self, x, y):
        self.drag((x, y), (x, y))

    def stats(self):
        return self.driver.execute_script("return Module.web.stats")


# ---- pictures

def canvas_png(driver):
    """The canvas as a plane-sized PNG (one pixel a plane pixel, no smoothing)."""
    url = driver.execute_script(
        "var c = document.getElementById('canvas'), p = document.createElement('canvas');"
        "p.width = %d; p.height = %d;"
        "var g = p.getContext('2d'); g.imageSmoothingEnabled = false;"
        "g.drawImage(c, 0, 0, p.width, p.height); return p.toDataURL('image/png');"
        % (PLANE_W, PLANE_H))
    return base64.b64decode(url.split(",", 1)[1])


def decode_png(data):
    """(width, height, [0xRRGGBB, ...]) of an 8-bit RGB or RGBA PNG."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    check(depth == 8 and colour in (2, 6), "PNG colour type %d depth %d" % (colour, depth))
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    pixels = [r[i] << 16 | r[i + 1] << 8 | r[i + 2] for r in rows for i in range(0, stride, bpp)]
    return width, height, pixels


def shoot(game, work, name):
    """Writes the canvas into WORK/NAME and answers its colours, most used first."""
    data = canvas_png(game.driver)
    with open(os.path.join(work, name), "wb") as f:
        f.write(data)
    _, _, pixels = decode_png(data)
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    return sorted(counts.items(), key=lambda kv: -kv[1])


# The main screen is mostly dark blue sky, with black, grey and green; a drill's screen mostly
# light sky with green hills.
MAIN_COLOURS = [(0x0000AA, 0.35), (0x000000, 0.08), (0x55FF55, 0.04)]
DRILL_COLOURS = [(0x55FFFF, 0.6), (0x00AA00, 0.03)]


def picture_fault(colours, name, dominant):
    """What is wrong with the canvas's colours, or None."""
    share = {c: n / (PLANE_W * PLANE_H) for c, n in colours}
    strange = [("%06X" % c) for c in share if c not in EGA]
    if strange:
        return "%s: colours outside the EGA palette: %s" % (name, strange[:8])
    if len(share) < 4:
        return "%s: only %d colours, the canvas looks blank" % (name, len(share))
    for colour, least in dominant:
        if share.get(colour, 0) < least:
            return "%s: colour %06X covers %.1f%%, expected %.0f%% or more; colours: %s" % (
                name, colour, 100 * share.get(colour, 0), 100 * least,
                [("%06X" % c, round(s, 3)) for c, s in share.items()][:8])
    return None


def check_screen(game, work, name, dominant):
    """The canvas shows the screen: a picture's trace line comes before the page has presented
    all of it, so the canvas is looked at again until it does (or the step's time is up)."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        fault = picture_fault(shoot(game, work, name), name, dominant)
        if fault is None:
            return
        check(time.monotonic() < deadline, fault)
        time.sleep(0.2)


# ---- the screens

def sign_in(game, name=NAME):
    game.wait_for_box("inputbox", "Please enter your name.")
    game.press(name, Keys.ENTER)
    game.wait_for_event("inputbox-result", '"text":"%s"' % name)
    game.wait_for_box("dialog-open", '"id":2,')  # the date
    game.press(Keys.ENTER)
    game.wait_for_event("picture", "Space.pak")
    game.press(Keys.SPACE)  # skips the intro
    game.wait_for_event("picture", "Main.pak")
    progress("signed in")
    progress("main screen")


def keep_record_file(game):
    game.drag(FILE_MENU, MENU_CHOOSE_RECORD_FILE)
    game.wait_for_event("file-request", "Choose a record file.")
    game.wait_for_box("dialog-open", '"id":0,')
    game.press(Keys.END, *[Keys.BACKSPACE] * 13, "CLASS.REC", Keys.ENTER)
    game.wait_for_event("file-write", '"path":"C:\\\\CLASS.REC"')
    game.wait_for_event("file-request-result", '"name":"CLASS.REC"')
    progress("record file CLASS.REC kept")


def drill_problem_answer(problem):
    """The digits of the problem's right-hand answer (the asked one): the last run of marked
    glyphs."""
    runs, run = [], ""
    for g in problem["glyphs"]:
        if g & 0x80 and g != 255 and (g & 0x7F) <= 9:
            run += str(g & 0x7F)
        elif run:
            runs.append(run)
            run = ""
    if run:
        runs.append(run)
    check(runs, "no answer in the problem %s" % problem)
    return runs[-1]


def activity_1_answer_and_leave(game):
    """Rezari Rodururu: Solve, a right answer, Esc, and the results' Main Screen button."""
    game.press(Keys.SPACE)
    game.wait_for_event("activity", '"n":1')
    game.wait_for_event("dialog-open", '"id":14,')
    game.press(Keys.ENTER)  # Solve
    problem = game.wait_for_event("problem", '"index"')
    answered_at = game.cursor
    answer = drill_problem_answer(problem)
    delays_before = len(game.stats()["keyDelays"])
    game.press(answer, Keys.ENTER)
    following = game.wait_for_event("problem", '"index"')
    game.wait_for_event("present")  # the next problem shown
    sounds = {(e["fm"], e["speaker"]) for e in game.events_since(answered_at, "sound")}
    check(sounds & PRAISE, "no praise after the answer %s; sounds %s" % (answer, sounds))
    # The Enter changes nothing on the screen and the praise pauses 10 ticks: the next
    # problem's picture is no key's answer.
    paused = [round(d) for d in game.stats()["keyDelays"][delays_before:]
              if d >= PRAISE_PAUSE_MS]
    check(not paused, "the praise's pause counted as a key's delay: %s ms" % paused)
    progress("activity 1: answered %s right, next problem %d" % (answer, following["index"]))
    return answer


def leave_drill_results(game):
    game.press(Keys.ESCAPE)
    game.wait_for_event("dialog-open", '"id":10,')  # the results
    game.click(*RESULTS_MAIN_SCREEN)
    game.wait_for_event("picture", "Main.pak")


def activity_2(game):
    """Raraz Uduvaz: the opening, Space, the first problem, Esc back."""
    game.press(Keys.ARROW_RIGHT, Keys.ENTER)
    game.wait_for_event("activity", '"n":2')
    game.wait_for_event("picture", "act2.pak")
    game.press(Keys.SPACE)
    game.wait_for_event("problem", '"index"')
    game.press(Keys.ESCAPE)
    game.wait_for_event("picture", "Main.pak")
    progress("activity 2: Raraz Uduvaz started and left")


def activity_3(game):
    """Verara Viziviru: the start dialog, Addition, a round shown, Esc stops it."""
    game.press(Keys.ARROW_RIGHT, Keys.ENTER)
    game.wait_for_event("activity", '"n":3')
    game.wait_for_event("dialog-open", '"id":15,')
    game.press(Keys.ENTER)
    game.wait_for_event("recycler-round", '"round":1')
    game.wait_for_event("picture", "act4scr.pak")
    # The round's box drops the keys typed while it stands (30 ticks); the screen drawn again
    # after it is ready for keys.
    box = game.wait_for_event("recycler-box", '"box":"round"')
    game.wait_for_tick(box["tick"] + 30)
    game.press(Keys.ESCAPE)
    game.wait_for_event("recycler-end", '"state":"stopped"')
    game.wait_for_event("picture", "Main.pak")
    progress("activity 3: Verara Viziviru started and stopped")


def activity_4(game):
    """The arcade: the hall of fame, Play, Beginner, the first round, Esc, the hall again."""
    game.press(Keys.ARROW_RIGHT, Keys.ENTER)
    game.wait_for_event("activity", '"n":4')
    game.wait_for_box("msgbox", "Vexonaut Hall of Fame")
    game.press(Keys.ENTER)  # Play
    game.wait_for_box("msgbox", "Skill Level")
    game.press(Keys.ENTER)  # Beginner
    game.wait_for_event("arcade-phase", '"phase":0')
    game.wait_for_event("arcade-round", '"round":0')
    game.press(Keys.ESCAPE)
    game.wait_for_event("arcade-end")
    game.wait_for_box("msgbox", "Vexonaut Hall of Fame")
    game.press(Keys.ESCAPE)
    game.wait_for_event("picture", "Main.pak")
    progress("activity 4: the arcade played and left")


def choose_review_level_6(game):
    # The same menu choices as the review_level6_formats scenario: subject Review, level 6.
    for start, end in (((180, 4), (188, 71)), ((113, 4), (121, 55)), ((180, 4), (188, 55))):
        game.drag(start, end)


SAVED_CHOICES = {"    Subject - Review", "    Level - 6", "    Record Keeping - On"}


def open_save_defaults(game):
    game.drag(FILE_MENU, MENU_SAVE_DEFAULTS)
    return game.wait_for_box("msgbox", "Directions for Saving Defaults:")


def stored(game, name):
    """Whether the browser's storage holds the file NAME as the program's file system does."""
    return game.driver.execute_async_script("""
        var name = arguments[0].toLowerCase(), done = arguments[1];
        var open = indexedDB.open('/store');
        open.onerror = function () { done(false); };
        open.onsuccess = function () {
          var db = open.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(false); return; }
          var files = db.transaction('FILE_DATA').objectStore('FILE_DATA');
          var keys = files.getAllKeys();
          keys.onsuccess = function () {
            var key = keys.result.find(function (k) {
              return String(k).toLowerCase().endsWith('/' + name); });
            if (!key) { db.close(); done(false); return; }
            var get = files.get(key);
            get.onsuccess = function () {
              db.close();
              var kept = get.result.contents, now = FS.readFile(key);
              done(!!kept && kept.length === now.length &&
                   now.every(function (b, i) { return kept[i] === b; }));
            };
          };
        };""", name)


def wait_stored(game, name):
    deadline = time.monotonic() + TIMEOUT
    while not stored(game, name):
        check(time.monotonic() < deadline, "%s is not in the browser's storage" % name)
        time.sleep(0.2)


# ---- figures

def site_sizes(site):
    files = {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        files[name] = {"bytes": len(data), "gzip9": len(gzip.compress(data, 9))}
    return files


def cpu_at_rest(driver, seconds=10):
    """The page's CPU, as a share of one core, while nothing happens for `seconds`."""
    driver.execute_cdp_cmd("Performance.enable", {})

    def sample():
        m = {x["name"]: x["value"] for x in driver.execute_cdp_cmd("Performance.getMetrics", {})
             ["metrics"]}
        return m["TaskDuration"], m["Timestamp"]

    task0, wall0 = sample()
    time.sleep(seconds)  # a measuring window, not a synchronisation
    task1, wall1 = sample()
    return 100.0 * (task1 - task0) / (wall1 - wall0)


def check_sound_rests(game, figures):
    """The speaker played through WebAudio, and after a few silent seconds at the main screen
    the page's audio is suspended: no more blocks are asked for."""
    before = game.stats()
    time.sleep(2)  # a measuring window, not a synchronisation
    after = game.stats()
    figures["audio_blocks_played"] = after["audioBlocks"]
    figures["audio_at_rest"] = after["audioState"]
    check(after["audioBlocks"] > 0, "no sound reached WebAudio")
    check(after["audioState"] == "suspended" and after["audioBlocks"] == before["audioBlocks"],
          "the audio still runs at the main screen: %s" % after)


# ---- the run

CPU_LIMIT_PERCENT = 50  # a program that waits without idling takes a whole core


def play(driver, port, work, figures, pages, site):
    """Both page loads; `pages` gets each load's Game, for its trace."""
    game = Game(driver, os.path.join(work, "trace-1.jsonl"))
    pages.append(game)
    url = "http://127.0.0.1:%d/index.html?trace" % port
    driver.get(url)
    game.wait_for_event("start")
    game.wait_for_event("picture", "Entry.pak")
    figures["first_picture_ms"] = round(game.stats()["firstPictureMs"], 1)
    check(figures["first_picture_ms"] > 0, "no picture was shown")
    sign_in(game)

    check_screen(game, work, "main.png", MAIN_COLOURS)

    keep_record_file(game)
    activity_1_answer_and_leave(game)
    check_screen(game, work, "answered.png", DRILL_COLOURS)
    leave_drill_results(game)
    game.wait_for_event("file-write", "CLASS.REC", after_line=0)
    activity_2(game)
    activity_3(game)
    activity_4(game)

    choose_review_level_6(game)
    box = open_save_defaults(game)
    check(SAVED_CHOICES <= set(box["lines"]), "the defaults box lists %s" % box["lines"])
    game.press(Keys.ENTER)  # Save Defaults
    game.wait_for_event("file-write", "defaults.lst")
    wait_stored(game, "defaults.lst")
    wait_stored(game, "class.rec")
    progress("defaults saved: %s" % [l.strip() for l in box["lines"][4:9]])

    figures["cpu_at_main_screen_percent"] = round(cpu_at_rest(driver), 1)
    check(figures["cpu_at_main_screen_percent"] < CPU_LIMIT_PERCENT,
          "the page takes %.0f%% of a core at the main screen"
          % figures["cpu_at_main_screen_percent"])
    check_sound_rests(game, figures)
    game.check_input_taken()
    delays = game.stats()["keyDelays"]
    game.save_trace()

    # A fresh page on the same browser storage: the saved choices come back.
    driver.refresh()
    game = Game(driver, os.path.join(work, "trace-2.jsonl"))
    pages.append(game)
    sign_in(game)
    box = open_save_defaults(game)
    check(SAVED_CHOICES <= set(box["lines"]),
          "after the reload the defaults box lists %s" % box["lines"])
    game.press(Keys.ESCAPE)  # Cancel
    game.wait_for_event("msgbox-result", '"result":0')
    game.drag(FILE_MENU, MENU_VIEW_RECORD_FILE)
    game.wait_for_event("file-request", "View a record file.")
    game.wait_for_box("dialog-open", '"id":0,')
    game.press(Keys.END, *[Keys.BACKSPACE] * 13, "CLASS.REC", Keys.ENTER)
    game.wait_for_event("dialog-open", '"id":11,')  # the record, read back
    game.press(Keys.ESCAPE)
    game.wait_for_event("dialog-close", '"id":11,')
    progress("after the reload: the defaults and CLASS.REC are still there")
    game.check_input_taken()
    game.save_trace()

    delays += game.stats()["keyDelays"]
    figures["key_delay_ms"] = {"count": len(delays),
                               "median": round(statistics.median(delays), 1),
                               "max": round(max(delays), 1)}
    choose_languages(driver, work, pages, site)


def language_at_start(game):
    """The language the program started in: its `language` trace line's, "" for English."""
    game.wait_for_event("start", after_line=0)
    lines = game.events()
    before_start = lines[:next(i for i, l in enumerate(lines) if '"ev":"start"' in l)]
    return next((json.loads(l)["lang"] for l in before_start if '"ev":"language"' in l), "")


def start_in_language(driver, work, pages, name, choice, browser):
    """The language the program starts in with the page's choice and the browser's languages."""
    driver.execute_cdp_cmd("Network.setUserAgentOverride", {
        "userAgent": driver.execute_script("return navigator.userAgent"),
        "acceptLanguage": browser})
    game = Game(driver, os.path.join(work, "trace-language-%s.jsonl" % name))
    pages.append(game)
    select = driver.find_element("id", "language")
    if select.get_attribute("value") == choice:
        driver.refresh()
    else:
        driver.execute_script(
            "var s = arguments[0]; s.value = arguments[1];"
            "s.dispatchEvent(new Event('change'));", select, choice)
    game.wait_for_event("picture", "Entry.pak", after_line=0)
    check(driver.find_element("id", "language").get_attribute("value") == choice,
          "the page shows the choice %r" % choice)
    return language_at_start(game)


def choose_languages(driver, work, pages, site):
    """The page's choice (kept in the browser) over the site's lang setting over the browser's
    languages, each handed to the program as it starts; "as the browser's" goes back to the
    browser's."""
    cases = [("fr", "en-US,en", "fr"), ("", "en-US,en", ""), ("", "de-AT,de;q=0.9,fr;q=0.5", "de"),
             ("es", "de-AT,de", "es"), ("", "pt-BR,pt,fr", "fr")]
    for i, (choice, browser, wanted) in enumerate(cases):
        got = start_in_language(driver, work, pages, str(i), choice, browser)
        check(got == wanted, "choice %r, browser %s: the program started in %r, not %r"
              % (choice, browser, got, wanted))
    # A school's site may set the class's language in its quorbix.conf.
    settings = os.path.join(site, "quorbix.conf")
    check(not os.path.exists(settings), "the site under test has no quorbix.conf of its own")
    try:
        with open(settings, "w") as f:
            f.write("lang = es\n")
        for name, choice, wanted in [("site", "", "es"), ("site-chosen", "de", "de")]:
            got = start_in_language(driver, work, pages, name, choice, "fr-FR,fr")
            check(got == wanted, "site lang es, choice %r, browser French: the program started "
                  "in %r, not %r" % (choice, got, wanted))
    finally:
        os.remove(settings)
    progress("the language: the page's choice, else the site's, else the browser's")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    for old in ("failure.png", "trace-1.jsonl", "trace-2.jsonl"):  # a previous run's
        if os.path.exists(os.path.join(args.work, old)):
            os.remove(os.path.join(args.work, old))
    profile = tempfile.mkdtemp(prefix="profile-", dir=os.path.abspath(args.work))

    figures = {"site": site_sizes(args.site)}
    figures["site_gzip9_total"] = sum(f["gzip9"] for f in figures["site"].values())
    server = serve(args.site)
    driver = None
    failure = None
    pages = []
    try:
        driver = start_browser(profile)
        play(driver, server.server_address[1], args.work, figures, pages, args.site)
    except CheckFailed as e:
        failure = str(e)
        try:
            pages[-1].save_trace()
            shoot(pages[-1], args.work, "failure.png")
            failure += "\nthe trace: %s\nthe canvas: %s" % (
                pages[-1].trace_file, os.path.join(args.work, "failure.png"))
        except Exception:  # the page may be gone: the message is what matters
            pass
    finally:
        if driver:
            driver.quit()
        server.shutdown()
        server.server_close()
        shutil.rmtree(profile, ignore_errors=True)

    with open(os.path.join(args.work, "figures.json"), "w") as f:
        json.dump(figures, f, indent=1)
    for name, f in figures["site"].items():
        print("  %-14s %9d bytes, %9d gzipped" % (name, f["bytes"], f["gzip9"]))
    print("site gzipped: %d bytes" % figures["site_gzip9_total"])
    for key in ("first_picture_ms", "cpu_at_main_screen_percent", "audio_blocks_played",
                "audio_at_rest", "key_delay_ms"):
        if key in figures:
            print("%s: %s" % (key, figures[key]))
    if failure:
        print("FAILED: " + failure)
        return 1
    print("browser smoke test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
