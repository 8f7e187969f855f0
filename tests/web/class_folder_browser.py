#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Pupils in headless Chromium filing their rounds into a class folder on the school's server.

Runs Apache httpd (Debian's apache2-bin: mod_dav, mod_dav_fs) as this test's own process on
127.0.0.1 at a free port, serving the site and the class folder /class/ from one origin, with
"quorbix.conf" beside the page ("drive N = /class/"). Three pupils, each a page of its own,
keep N:\\CLASS.REC and answer a drill round at the same time: the file holds each round once,
under the right count. Then the server stops: a pupil's round shows the "not ready" box (Esc)
and is kept in the browser's storage, said once; the server starts again, the page is loaded
again, and the round is filed, once. Exit status 0 when every check passed, 1 otherwise.

Run: /usr/bin/python3 tests/web/class_folder_browser.py --site build-web/site --work build-web/dav
"""
import argparse
import os
import pwd
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_smoke as smoke  # noqa: E402  (the page's driving: keys, trace, boxes)

APACHE = "/usr/sbin/apache2"
MODULES = "/usr/lib/apache2/modules"
HEADER_SIZE, RECORD_SIZE = 20, 68
MAGIC = b"KQZR_RECORDS_FILE\0"
PUPILS = ["Ada", "Ben", "Cleo"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Apache:
    """httpd on 127.0.0.1 with the site at / and the WebDAV class folder at /class/."""

    def __init__(self, scratch, site):
        self.scratch, self.port, self.process = scratch, free_port(), None
        self.root = os.path.join(scratch, "site")
        shutil.copytree(site, self.root)
        self.class_folder = os.path.join(self.root, "class")
        os.makedirs(self.class_folder)
        os.makedirs(os.path.join(scratch, "lock"))
        os.chmod(scratch, 0o755)
        as_root = os.geteuid() == 0
        if as_root:  # the server's user must write the folder and its lock database
            nobody = pwd.getpwnam("nobody")
            for folder in (self.class_folder, os.path.join(scratch, "lock")):
                os.chown(folder, nobody.pw_uid, nobody.pw_gid)
        modules = "".join("LoadModule %s_module %s/mod_%s.so\n" % (m, MODULES, m) for m in (
            "mpm_event", "authz_core", "dav", "dav_fs", "dir", "mime"))
        with open(os.path.join(scratch, "httpd.conf"), "w") as f:
            f.write(f"""ServerRoot "{scratch}"
Listen 127.0.0.1:{self.port}
ServerName 127.0.0.1
PidFile "{scratch}/httpd.pid"
DefaultRuntimeDir "{scratch}"
ErrorLog "{scratch}/error.log"
LogLevel warn
{modules}{"User nobody" + chr(10) + "Group nogroup" if as_root else ""}
TypesConfig /dev/null
AddType application/wasm .wasm
AddType text/javascript .js
AddType text/html .html
DocumentRoot "{self.root}"
DirectoryIndex index.html
DavLockDB "{scratch}/lock/DavLock"
<Directory "{self.root}">
  Require all granted
</Directory>
<Directory "{self.class_folder}">
  Dav On
</Directory>
""")

    def start(self):
        self.process = subprocess.Popen(
            [APACHE, "-f", os.path.join(self.scratch, "httpd.conf"), "-DFOREGROUND"])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                smoke.check(self.process.poll() is None, "Apache did not start: " + self.log())
                time.sleep(0.05)
        raise smoke.CheckFailed("Apache does not answer: " + self.log())

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=20)
        self.process = None

    def log(self):
        try:
            with open(os.path.join(self.scratch, "error.log")) as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def class_file(self):
        with open(os.path.join(self.class_folder, "CLASS.REC"), "rb") as f:
            return f.read()


def names_in(image):
    """The pupils' names of the whole records of a record file image, and its count."""
    count = struct.unpack_from("<H", image, 0)[0]
    names = []
    for at in range(HEADER_SIZE, len(image) - RECORD_SIZE + 1, RECORD_SIZE):
        names.append(image[at:at + 21].split(b"\0")[0].decode("cp437"))
    return names, count


def keep_class_record_file(game):
    game.drag(smoke.FILE_MENU, smoke.MENU_CHOOSE_RECORD_FILE)
    game.wait_for_event("file-request", "Choose a record file.")
    game.wait_for_box("dialog-open", '"id":0,')
    game.press(Keys.END, *[Keys.BACKSPACE] * 13, "[N:]", Keys.ENTER)  # the drive's entry
    game.wait_for_event("input", '"key":"Enter"')
    time.sleep(2)  # the class folder is listed
    game.press(Keys.END, *[Keys.BACKSPACE] * 13, "CLASS.REC", Keys.ENTER)
    game.wait_for_event("file-request-result", "CLASS.REC")


def open_page(driver, origin, work, name):
    game = smoke.Game(driver, os.path.join(work, "trace-%s.jsonl" % name))
    driver.get(origin + "/index.html?trace")
    game.wait_for_event("start")
    return game


def pupil_plays_a_round(driver, origin, work, name, failures):
    game = None
    try:
        game = open_page(driver, origin, work, name)
        smoke.sign_in(game, name)
        keep_class_record_file(game)
        smoke.activity_1_answer_and_leave(game)
        smoke.leave_drill_results(game)
        game.wait_for_event("file-write", '"path":"N:\\\\CLASS.REC"', after_line=0)
        game.save_trace()
    except Exception as e:  # reported by the main thread
        failures.append("%s: %s" % (name, str(e)[:300]))
        if game:
            game.save_trace()


def play(site, work, scratch):
    server = Apache(scratch, site)
    with open(os.path.join(server.root, "quorbix.conf"), "w") as f:
        f.write("# the class folder of this site\ndrive N = /class/\n")
    with open(os.path.join(server.class_folder, "CLASS.REC"), "wb") as f:
        f.write(struct.pack("<H", 0) + MAGIC)
    os.chmod(os.path.join(server.class_folder, "CLASS.REC"), 0o666)
    server.start()
    origin = "http://127.0.0.1:%d" % server.port
    drivers = []
    try:
        for name in PUPILS:
            drivers.append(smoke.start_browser(tempfile.mkdtemp(prefix="profile-", dir=scratch)))
        failures = []
        pupils = [threading.Thread(target=pupil_plays_a_round,
                                   args=(d, origin, work, n, failures))
                  for d, n in zip(drivers, PUPILS)]
        for p in pupils:
            p.start()
        for p in pupils:
            p.join()
        smoke.check(not failures, "; ".join(failures))
        names, count = names_in(server.class_file())
        smoke.check(sorted(names) == sorted(PUPILS) and count == len(PUPILS),
                    "the class file holds %s, counted %d" % (names, count))
        smoke.progress("three pupils at once: %s, counted %d" % (names, count))

        # The server stops: the round is kept in the browser and filed after a reload.
        server.stop()
        driver = drivers[0]
        game = smoke.Game(driver, os.path.join(work, "trace-offline.jsonl"))
        game.cursor = len(game.events())
        smoke.activity_1_answer_and_leave(game)
        smoke.leave_drill_results(game)
        game.wait_for_box("msgbox", "Disk drive is not ready.")
        game.press(Keys.ESCAPE)
        game.wait_for_box("msgbox", "Saved on this machine; it will be sent to the class folder.")
        game.press(Keys.ENTER)
        smoke.wait_stored(game, "unsent.lst")
        game.save_trace()
        smoke.progress("the server stopped: the round is kept in the browser")

        server.start()
        game = open_page(driver, origin, work, "reloaded")
        game.wait_for_event("file-write", '"path":"N:\\\\CLASS.REC"', after_line=0)
        names, count = names_in(server.class_file())
        smoke.check(names == names[:3] + [PUPILS[0]] and count == 4,
                    "after the reload the class file holds %s, counted %d" % (names, count))
        game.save_trace()
        smoke.progress("after the reload the kept round is filed once: %s" % names)
    finally:
        for d in drivers:
            d.quit()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="apache-", dir=work)
    try:
        play(os.path.abspath(args.site), work, scratch)
    except smoke.CheckFailed as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("class folder browser test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
