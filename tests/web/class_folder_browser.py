#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Pupils in headless Chromium and desktop games filing their rounds into a class folder on the
school's web server, and the teacher's page reading them.

Apache httpd (dav_site.py) serves the site and the WebDAV class folder /class/ from one origin,
with "quorbix.conf" beside the page ("drive N = /class/", and a folder of another site, which
the page refuses). In order:
- three Chromium pupils and two desktop games keep N:\\CLASS.REC and play rounds at once: every
  round is in the file once, whole, under the right count;
- a pupil opens the teacher's problem file N:\\TEACHER.DAT through "Your Data" and is asked its
  problems;
- the server stops: a pupil's round shows the "not ready" box (Retry, Esc), is kept in the
  browser's storage (said once), a second one is kept silently; the server starts again: one
  pupil's next round files the kept one first, another pupil's reloaded page files both kept
  rounds at its start; each once, in order;
- the teacher's page: View Record File prints the whole class; the page's downloads give the
  record file (which the desktop's --report reads) and its CSV (read with the csv module, the
  same as the desktop's --export-records);
- a site without a class folder offers "this browser's records" as downloads;
- a site behind HTTP Basic authentication: the browser's login (credentials in the page's
  address) reaches the class folder.
Exit status 0 when every check passed, 1 otherwise.

Run: /usr/bin/python3 tests/web/class_folder_browser.py --site build-web/site \\
         --native-build build --work build-web/dav
"""
import argparse
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_smoke as smoke  # noqa: E402  (the page's driving: keys, trace, boxes)
import dav_site  # noqa: E402  (Apache, record files, desktop pupils)
from browser_smoke import check, progress  # noqa: E402

SITE_SETTINGS = (b"# the class folder of this site\ndrive N = /class/\n"
                 b"# not this site's: the page leaves it out\n"
                 b"drive M = http://elsewhere.invalid/x/\n")
BROWSER_PUPILS = ["Ada", "Ben", "Cleo"]
DESKTOP_PUPILS = ["Dan", "Eve"]
BROWSER_ROUNDS, DESKTOP_ROUNDS = 2, 4
CORRECT_OFFSET = 62  # in a record: the problems answered right
SUBJECT_MENU, MENU_YOUR_DATA = (113, 4), (121, 71)
CLASS_FILE_WRITE = '"path":"N:\\\\CLASS.REC"'


# ---- the page

def open_page(driver, url, trace_file):
    game = smoke.Game(driver, trace_file)
    driver.get(url)
    game.wait_for_event("start")
    return game


def choose_on_class_drive(game, title, name):
    """In a file requester: the [N:] entry, then NAME on that drive."""
    game.wait_for_event("file-request", title)
    game.wait_for_box("dialog-open", '"id":0,')
    game.press(Keys.END, *[Keys.BACKSPACE] * 13, "[N:]", Keys.ENTER)
    game.press(Keys.END, *[Keys.BACKSPACE] * 13, name, Keys.ENTER)
    game.wait_for_event("file-request-result", name)


def keep_class_record_file(game):
    game.drag(smoke.FILE_MENU, smoke.MENU_CHOOSE_RECORD_FILE)
    choose_on_class_drive(game, "Choose a record file.", "CLASS.REC")


def answer_problems(game, right):
    """Rezari Rodururu from the main screen: Solve, `right` problems answered right, Esc; the
    problems asked, as trace events."""
    game.press(Keys.SPACE)
    game.wait_for_event("activity", '"n":1')
    game.wait_for_event("dialog-open", '"id":14,')
    game.press(Keys.ENTER)  # Solve
    asked = [game.wait_for_event("problem", '"index"')]
    for _ in range(right):
        game.press(smoke.drill_problem_answer(asked[-1]), Keys.ENTER)
        asked.append(game.wait_for_event("problem", '"index"'))
    game.press(Keys.ESCAPE)
    return asked


def leave_results(game):
    game.wait_for_event("dialog-open", '"id":10,')
    game.click(*smoke.RESULTS_MAIN_SCREEN)
    game.wait_for_event("picture", "Main.pak")


def play_round(game, right=1):
    """A round filed as usual: its record is written to N:\\CLASS.REC."""
    answer_problems(game, right)
    game.wait_for_event("file-write", CLASS_FILE_WRITE)
    leave_results(game)


def class_writes(game):
    return sum(CLASS_FILE_WRITE in line and '"ev":"file-write"' in line for line in game.events())


def click_label(game, dialog, label):
    """Clicks the control, then takes the pointer to the screen's corner, where it covers no
    box the click may open."""
    for c in dialog["controls"]:
        if (c["label"] or "").strip() == label:
            game.click(c["x"] + c["w"] // 2, c["y"] + c["h"] // 2)
            actions = ActionChains(game.driver)
            actions.w3c_actions.pointer_action.move_to_location(*game.plane_to_page(318, 198))
            actions.perform()
            return
    raise smoke.CheckFailed("no control %r in %s" % (label, dialog))


def page_text(driver, element_id):
    return driver.execute_script("return document.getElementById(arguments[0]).textContent",
                                 element_id)


# ---- downloads

def allow_downloads(driver, folder):
    os.makedirs(folder, exist_ok=True)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": folder})


def download(game, folder, record_file, kind, name):
    """Clicks the records list's link (after "Look again") and answers the downloaded bytes."""
    path = os.path.join(folder, name)
    if os.path.exists(path):
        os.remove(path)
    game.driver.execute_script("document.getElementById('records-again').click()")
    deadline = time.monotonic() + smoke.TIMEOUT
    selector = "#record-list a[data-kind='%s']" % kind
    while True:
        clicked = game.driver.execute_script("""
            var links = document.querySelectorAll(arguments[0]);
            for (var i = 0; i < links.length; ++i)
              if (links[i].dataset.file === arguments[1]) { links[i].click(); return true; }
            return false;""", selector, record_file)
        if clicked:
            break
        check(time.monotonic() < deadline, "no %s link for %s; the list: %s"
              % (kind, record_file, page_text(game.driver, "record-list")))
        time.sleep(0.2)
    while not os.path.exists(path):
        check(time.monotonic() < deadline, "%s was not downloaded; the page says %r"
              % (name, page_text(game.driver, "status")))
        time.sleep(0.2)
    time.sleep(0.5)  # the browser renames a download into place when it is whole
    with open(path, "rb") as f:
        return f.read()


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


def desktop_tool(native_build, *args):
    program = os.path.join(os.path.abspath(native_build), "game", "quorbix")
    return subprocess.run([program, *args], capture_output=True, timeout=120)


def printouts_text(driver):
    """The readable forms of the page's printouts, the oldest first, as one text."""
    return driver.execute_async_script("""
        var done = arguments[0], links = document.querySelectorAll('#printout-list a');
        var texts = [];
        for (var i = links.length - 1; i >= 0; --i)
          if (/\\.txt$/.test(links[i].download))
            texts.push(fetch(links[i].href).then(function (r) { return r.text(); }));
        Promise.all(texts).then(function (all) { done(all.join("")); });""")


# ---- the phases

class Class:
    """The server with the class folder, the pupils' browsers and their pages."""

    def __init__(self, args, scratch):
        self.args, self.scratch = args, scratch
        self.server = dav_site.Apache(os.path.join(scratch, "apache"), args.site,
                                      {"quorbix.conf": SITE_SETTINGS})
        self.server.put_class_file("CLASS.REC", dav_site.empty_record_file())
        with open(os.path.join(args.native_build, "game", "data", "Mul3.dat"), "rb") as f:
            self.teachers_file = f.read()
        self.server.put_class_file("TEACHER.DAT", self.teachers_file)
        self.drivers, self.games = [], {}

    def browser(self):
        driver = smoke.start_browser(tempfile.mkdtemp(prefix="profile-", dir=self.scratch))
        self.drivers.append(driver)
        return driver

    def page(self, name, driver, query="?trace"):
        game = open_page(driver, self.server.origin + "/index.html" + query,
                         os.path.join(self.args.work, "trace-%s.jsonl" % name))
        self.games[name] = game
        return game

    def close(self):
        for name, game in self.games.items():
            try:
                game.save_trace()
            except Exception:  # a page that is gone has nothing more to say
                pass
        for d in self.drivers:
            d.quit()
        self.server.stop()


def pupils_at_once(c):
    drivers = [c.browser() for _ in BROWSER_PUPILS]
    ready = threading.Barrier(len(BROWSER_PUPILS) + 1, timeout=4 * smoke.TIMEOUT)
    failures = []

    def pupil(driver, name):
        try:
            game = c.page(name, driver)
            smoke.sign_in(game, name)
            check("must be on this site" in page_text(driver, "message"),
                  "the page did not say it left out the other site's folder: %r"
                  % page_text(driver, "message"))
            check(page_text(driver, "kept").startswith("Drive N: is the class folder"),
                  "the page says %r" % page_text(driver, "kept"))
            keep_class_record_file(game)
            ready.wait()
            for _ in range(BROWSER_ROUNDS):
                play_round(game)
        except Exception as e:  # reported by the main thread
            failures.append("%s: %s" % (name, str(e)[:600]))
            ready.abort()

    threads = [threading.Thread(target=pupil, args=(d, n)) for d, n in zip(drivers, BROWSER_PUPILS)]
    for t in threads:
        t.start()
    desktops = [dav_site.DesktopPupil(c.args.native_build, c.args.work,
                                      c.server.origin + "/class/", n, DESKTOP_ROUNDS)
                for n in DESKTOP_PUPILS]
    try:
        ready.wait()
    except threading.BrokenBarrierError:
        pass
    for d in desktops:
        d.start()
    for t in threads:
        t.join()
    for d in desktops:
        status, filed, output = d.finish()
        if status != 0 or filed != DESKTOP_ROUNDS:
            failures.append("desktop %s: exit %d, %d rounds filed: %s" % (d.name, status, filed,
                                                                         output[-300:]))
    check(not failures, "; ".join(failures))

    image = c.server.class_file()
    check(dav_site.record_file_fault(image) is None, dav_site.record_file_fault(image) or "")
    names = dav_site.names_in(image)
    expected = {**{n: BROWSER_ROUNDS for n in BROWSER_PUPILS},
                **{n: DESKTOP_ROUNDS for n in DESKTOP_PUPILS}}
    counted = {n: names.count(n) for n in set(names)}
    check(counted == expected, "the class file holds %s, expected %s" % (counted, expected))
    for name in BROWSER_PUPILS:
        check(class_writes(c.games[name]) == BROWSER_ROUNDS, "%s's page wrote %d rounds"
              % (name, class_writes(c.games[name])))
    progress("pupils at once: %d rounds, each once, counted right" % len(names))


def glyphs_of(problem_file, slot):
    """A problem's glyphs as the drills take them: 15 codes, the end marker and the zeros after
    it blank."""
    BLANK, END = 19, 255
    text = problem_file[1 + 16 * slot:1 + 16 * slot + 15]
    out, ended = [], False
    for g in text:
        ended = ended or g == END
        out.append(BLANK if g == END or (ended and g == 0) else g)
    return out


def teachers_problem_file(c):
    game = c.games["Ben"]
    game.drag(SUBJECT_MENU, MENU_YOUR_DATA)
    choose_on_class_drive(game, "Open a data file.", "TEACHER.DAT")
    asked = answer_problems(game, 2)
    game.wait_for_event("file-write", CLASS_FILE_WRITE)
    leave_results(game)
    for p in asked:
        check(p["glyphs"] == glyphs_of(c.teachers_file, p["index"]),
              "problem %d is not the teacher's: %s" % (p["index"], p["glyphs"]))
    progress("the teacher's N:\\TEACHER.DAT: %d of its problems asked" % len(asked))


def wait_gone_from_storage(game, name):
    """Waits until the browser's storage holds no file NAME (in any case)."""
    deadline = time.monotonic() + smoke.TIMEOUT
    while game.driver.execute_async_script("""
            var name = arguments[0], done = arguments[1], open = indexedDB.open('/store');
            open.onerror = function () { done(true); };
            open.onsuccess = function () {
              var db = open.result;
              if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(false); return; }
              var keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
              keys.onsuccess = function () {
                db.close();
                done(keys.result.some(function (k) {
                  return String(k).toLowerCase().endsWith('/' + name); }));
              };
            };""", name):
        check(time.monotonic() < deadline, "%s is still in the browser's storage" % name)
        time.sleep(0.2)


def correct_counts(image, name, since):
    records = [image[at:at + dav_site.RECORD_SIZE]
               for at in range(dav_site.HEADER_SIZE + since * dav_site.RECORD_SIZE, len(image),
                               dav_site.RECORD_SIZE)]
    return [r[CORRECT_OFFSET] for r in records
            if r[:dav_site.NAME_SIZE].split(b"\0")[0].decode("cp437") == name]


def round_while_down(game, right, first, retry=False):
    """A round while the server is down: the first shows the not-ready box (Retry asks again
    while the server is still down, Esc gives up) and the one line that the round is kept;
    later ones are kept without a word."""
    start = game.cursor
    answer_problems(game, right)
    if first:
        box = game.wait_for_box("msgbox", "Disk drive is not ready.")
        check(box["right"] == "Retry", "the not-ready box offers %s" % box["right"])
        if retry:
            click_label(game, game.events_since(game.cursor - 1, "dialog-open")[0], "Retry")
            game.wait_for_box("msgbox", "Disk drive is not ready.")
        game.press(Keys.ESCAPE)
        game.wait_for_box("msgbox", "Saved on this machine; it will be sent to the class folder.")
        game.press(Keys.ENTER)
    leave_results(game)
    boxes = [e["lines"][0] for e in game.events_since(start, "msgbox")]
    check(len(boxes) == (2 + retry if first else 0), "the boxes of a round while down: %s" % boxes)


def server_stops(c):
    image = c.server.class_file()
    before = len(dav_site.names_in(image))
    c.server.stop()
    ada, cleo = c.games["Ada"], c.games["Cleo"]
    round_while_down(ada, 1, True, retry=True)
    round_while_down(cleo, 1, True)
    round_while_down(cleo, 2, False)
    smoke.wait_stored(cleo, "unsent.lst")
    check(c.server.class_file() == image, "the class file changed while the server was down")
    progress("the server stopped: three rounds kept in the browsers, said once each")

    # Cleo's page is opened again at once, before its own idle filing could send the kept
    # rounds: the new page's start files them.
    c.server.start()
    reloaded = c.page("Cleo-reloaded", c.drivers[2])
    deadline = time.monotonic() + smoke.TIMEOUT
    while class_writes(reloaded) < 2:
        check(time.monotonic() < deadline, "the reloaded page filed %d kept rounds"
              % class_writes(reloaded))
        time.sleep(0.2)
    smoke.sign_in(reloaded, "Cleo")
    check(class_writes(reloaded) == 2, "the reloaded page filed %d rounds" % class_writes(reloaded))
    wait_gone_from_storage(reloaded, "unsent.lst")
    play_round(ada, 3)  # the kept round goes first
    check(class_writes(ada) == BROWSER_ROUNDS + 2, "Ada's page wrote %d rounds" % class_writes(ada))

    image = c.server.class_file()
    check(dav_site.record_file_fault(image) is None, dav_site.record_file_fault(image) or "")
    check(correct_counts(image, "Ada", before) == [1, 3],
          "Ada's rounds after the outage: %s" % correct_counts(image, "Ada", before))
    check(correct_counts(image, "Cleo", before) == [1, 2],
          "Cleo's rounds after the outage: %s" % correct_counts(image, "Cleo", before))
    check(len(dav_site.names_in(image)) == before + 4, "%d records after the outage"
          % (len(dav_site.names_in(image)) - before))
    progress("the server back: the kept rounds filed once, in order, also after a reload")


def teachers_page(c):
    teacher = c.games["Ada"]
    image = c.server.class_file()
    names = dav_site.names_in(image)

    teacher.drag(smoke.FILE_MENU, smoke.MENU_VIEW_RECORD_FILE)
    choose_on_class_drive(teacher, "View a record file.", "CLASS.REC")
    view = teacher.wait_for_box("dialog-open", '"id":11,')
    click_label(teacher, view, "Print")
    printing = teacher.wait_for_box("dialog-open", '"id":12,')
    click_label(teacher, printing, "Print")
    teacher.wait_for_event("dialog-close", '"id":13,')  # "Printing records." ends
    pages = (len(names) + 7) // 8
    deadline = time.monotonic() + smoke.TIMEOUT
    while len(teacher.events_since(0, "print")) < pages:
        check(time.monotonic() < deadline, "%d printouts of %d"
              % (len(teacher.events_since(0, "print")), pages))
        time.sleep(0.2)
    text = printouts_text(teacher.driver)
    listed = {n: text.count(n) for n in set(names)}
    check(listed == {n: names.count(n) for n in set(names)},
          "the printed listing names %s; the file holds %s" % (listed, names))
    teacher.wait_for_box("msgbox", "Saved as printout-")
    teacher.press(Keys.ENTER)
    teacher.wait_for_event("dialog-close", '"id":1,')
    teacher.press(Keys.ESCAPE)
    teacher.wait_for_event("dialog-close", '"id":11,')
    progress("View Record File printed the whole class: %d records" % len(names))

    downloads = os.path.join(c.args.work, "downloads")
    allow_downloads(teacher.driver, downloads)
    record_file = download(teacher, downloads, "N:\\CLASS.REC", "rec", "CLASS.REC")
    check(record_file == image, "the downloaded record file differs from the class folder's")
    report = os.path.join(downloads, "class.pdf")
    done = desktop_tool(c.args.native_build, "--report", os.path.join(downloads, "CLASS.REC"),
                        report)
    check(done.returncode == 0, "--report: %s" % done.stderr.decode(errors="replace"))
    pdf_text = subprocess.run(["pdftotext", report, "-"], capture_output=True).stdout.decode()
    check(all(n in pdf_text for n in set(names)), "the report leaves out pupils")

    exported = download(teacher, downloads, "N:\\CLASS.REC", "csv", "CLASS.csv")
    desktop = desktop_tool(c.args.native_build, "--export-records",
                           os.path.join(downloads, "CLASS.REC"))
    check(desktop.returncode == 0, "--export-records: %s" % desktop.stderr)
    check(exported == desktop.stdout, "the page's CSV is not the desktop's --export-records")
    rows = csv_rows(exported)
    check(len(rows) == 1 + len(names) and [r[0] for r in rows[1:]] == names,
          "the CSV's rows: %s" % [r[:1] for r in rows])
    progress("the page's downloads: CLASS.REC (--report reads it) and CLASS.csv, %d rows"
             % (len(rows) - 1))


def without_class_folder(c):
    """A site of its own without quorbix.conf: this browser's records are offered."""
    plain = os.path.join(c.server.root, "plain")
    os.makedirs(plain)
    for name in os.listdir(c.args.site):
        shutil.copy(os.path.join(c.args.site, name), plain)
    driver = c.browser()
    game = open_page(driver, c.server.origin + "/plain/index.html?trace",
                     os.path.join(c.args.work, "trace-plain.jsonl"))
    c.games["plain"] = game
    smoke.sign_in(game, "Zed")
    smoke.keep_record_file(game)
    answer_problems(game, 1)
    game.wait_for_event("file-write", '"path":"C:\\\\CLASS.REC"')
    leave_results(game)
    check("This browser's records" in page_text(driver, "record-list"),
          "the list says %r" % page_text(driver, "record-list"))
    downloads = os.path.join(c.args.work, "downloads-plain")
    allow_downloads(driver, downloads)
    rows = csv_rows(download(game, downloads, "C:\\CLASS.REC", "csv", "CLASS.csv"))
    check([r[0] for r in rows[1:]] == ["Zed"], "this browser's CSV: %s" % rows)
    image = download(game, downloads, "C:\\CLASS.REC", "rec", "CLASS.REC")
    check(dav_site.names_in(image) == ["Zed"], "this browser's record file: %r" % image[:40])
    progress("without a class folder: this browser's records and their CSV offered")


def with_basic_authentication(args, scratch):
    login = ("teacher", "s3cret")
    server = dav_site.Apache(os.path.join(scratch, "apache-login"), args.site,
                             {"quorbix.conf": b"drive N = /class/\n"}, login)
    server.put_class_file("CLASS.REC", dav_site.empty_record_file())
    server.start()
    driver = smoke.start_browser(tempfile.mkdtemp(prefix="profile-", dir=scratch))
    game = None
    try:
        try:
            status = urllib.request.urlopen(server.origin + "/class/CLASS.REC", timeout=10).status
        except urllib.error.HTTPError as e:
            status = e.code
        check(status == 401, "without the login the class folder answers %d" % status)
        url = "http://%s:%s@127.0.0.1:%d/index.html?trace" % (login + (server.port,))
        game = open_page(driver, url, os.path.join(args.work, "trace-login.jsonl"))
        smoke.sign_in(game, "Kit")
        keep_class_record_file(game)
        play_round(game)
        check(dav_site.names_in(server.class_file()) == ["Kit"],
              "behind the login the class file holds %s" % dav_site.names_in(server.class_file()))
        progress("behind HTTP Basic authentication: the browser's login files the round")
    finally:
        if game:
            game.save_trace()
        driver.quit()
        server.stop()


def play(args, scratch):
    c = Class(args, scratch)
    c.server.start()
    try:
        pupils_at_once(c)
        teachers_problem_file(c)
        server_stops(c)
        teachers_page(c)
        without_class_folder(c)
    finally:
        c.close()
    with_basic_authentication(args, scratch)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--native-build", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    args.site = os.path.abspath(args.site)
    args.native_build = os.path.abspath(args.native_build)
    args.work = os.path.abspath(args.work)
    os.makedirs(args.work, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="class-", dir=args.work)
    os.chmod(scratch, 0o755)  # the server's user (nobody, when run as root) reads the site in it
    try:
        play(args, scratch)
    except (smoke.CheckFailed, dav_site.ServerFailed) as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("class folder browser test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
