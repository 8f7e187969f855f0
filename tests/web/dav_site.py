# SPDX-License-Identifier: GPL-3.0-or-later
"""The school's web server for the class-folder tests, and the desktop pupils beside it.

Apache httpd (Debian's apache2-bin: mod_dav, mod_dav_fs) runs as the test's own process on
127.0.0.1 at a free port, from a configuration written into a scratch folder: the site at /
and the WebDAV class folder at /class/, one origin; optionally the whole site behind HTTP Basic
authentication. Record files are read here byte by byte, as the game writes them.
"""
import base64
import hashlib
import os
import pwd
import shutil
import signal
import socket
import struct
import subprocess
import time

APACHE = "/usr/sbin/apache2"
MODULES = "/usr/lib/apache2/modules"
HEADER_SIZE, RECORD_SIZE = 20, 68
MAGIC = b"KQZR_RECORDS_FILE\0"
NAME_SIZE = 21


class ServerFailed(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def empty_record_file():
    return struct.pack("<H", 0) + MAGIC


class Apache:
    """httpd with the site (a copy of SITE, plus `files`) at / and the class folder at /class/.
    `login`: (user, password) for HTTP Basic authentication on the whole site, or None."""

    def __init__(self, scratch, site, files=None, login=None):
        self.scratch, self.port, self.process, self.login = scratch, free_port(), None, login
        os.makedirs(scratch, exist_ok=True)
        self.root = os.path.join(scratch, "site")
        shutil.copytree(site, self.root)
        for name, data in (files or {}).items():
            with open(os.path.join(self.root, name), "wb") as f:
                f.write(data)
        self.class_folder = os.path.join(self.root, "class")
        os.makedirs(self.class_folder)
        os.makedirs(os.path.join(scratch, "lock"))
        os.chmod(scratch, 0o755)
        self.as_root = os.geteuid() == 0
        if self.as_root:  # the server's user must write the folder and its lock database
            nobody = pwd.getpwnam("nobody")
            for folder in (self.class_folder, os.path.join(scratch, "lock")):
                os.chown(folder, nobody.pw_uid, nobody.pw_gid)
        self.write_config()

    def write_config(self):
        s = self.scratch
        modules = "".join("LoadModule %s_module %s/mod_%s.so\n" % (m, MODULES, m) for m in (
            "mpm_event", "authz_core", "authn_core", "authn_file", "auth_basic", "authz_user",
            "dav", "dav_fs", "dir", "mime"))
        access = "  Require all granted\n"
        if self.login:
            user, password = self.login
            digest = base64.b64encode(hashlib.sha1(password.encode()).digest()).decode()
            with open(os.path.join(s, "passwords"), "w") as f:
                f.write("%s:{SHA}%s\n" % (user, digest))
            access = ('  AuthType Basic\n  AuthName "Class folder"\n'
                      '  AuthUserFile "%s/passwords"\n  Require valid-user\n' % s)
        with open(os.path.join(s, "httpd.conf"), "w") as f:
            f.write(f"""ServerRoot "{s}"
Listen 127.0.0.1:{self.port}
ServerName 127.0.0.1
PidFile "{s}/httpd.pid"
DefaultRuntimeDir "{s}"
ErrorLog "{s}/error.log"
LogLevel warn
{modules}{"User nobody" + chr(10) + "Group nogroup" if self.as_root else ""}
TypesConfig /dev/null
AddType application/wasm .wasm
AddType text/javascript .js
AddType text/html .html
DocumentRoot "{self.root}"
DirectoryIndex index.html
DavLockDB "{s}/lock/DavLock"
<Directory "{self.root}">
{access}</Directory>
<Directory "{self.class_folder}">
  Dav On
</Directory>
""")

    @property
    def origin(self):
        return "http://127.0.0.1:%d" % self.port

    def start(self):
        self.process = subprocess.Popen(
            [APACHE, "-f", os.path.join(self.scratch, "httpd.conf"), "-DFOREGROUND"])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                if self.process.poll() is not None:
                    raise ServerFailed("Apache did not start: " + self.log())
                time.sleep(0.05)
        raise ServerFailed("Apache does not answer: " + self.log())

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

    def put_class_file(self, name, data):
        path = os.path.join(self.class_folder, name)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, 0o666)

    def class_file(self, name="CLASS.REC"):
        with open(os.path.join(self.class_folder, name), "rb") as f:
            return f.read()


def record_file_fault(image):
    """What is wrong with a record file image (its header, a record cut short, the count), or
    None."""
    if len(image) < HEADER_SIZE or image[2:HEADER_SIZE] != MAGIC:
        return "not a record file: %r" % image[:HEADER_SIZE]
    if (len(image) - HEADER_SIZE) % RECORD_SIZE:
        return "a record cut short: %d bytes after the header" % (len(image) - HEADER_SIZE)
    count = struct.unpack_from("<H", image, 0)[0]
    if count != (len(image) - HEADER_SIZE) // RECORD_SIZE:
        return "counted %d for %d records" % (count, (len(image) - HEADER_SIZE) // RECORD_SIZE)
    return None


def names_in(image):
    """The pupils' names of the whole records of a record file image, in the file's order."""
    return [image[at:at + NAME_SIZE].split(b"\0")[0].decode("cp437")
            for at in range(HEADER_SIZE, len(image) - RECORD_SIZE + 1, RECORD_SIZE)]


# ---- desktop pupils: the desktop program headless, drive N: on the class folder

BACKSPACES = ["key Backspace"] * 13


def desktop_script(name, rounds):
    """Signs in as NAME, keeps N:\\CLASS.REC (the requester's [N:] entry, then the name) and
    plays `rounds` rounds of Rezari Rodururu (two misses, Esc), then quits."""
    lines = ["wait 3", 'type "%s"' % name, "key Enter", "wait 3", "key Enter", "wait 60",
             "key Space", "wait 20", "press 5 4", "move 13 31", "release 13 31", "wait 10",
             "key End"] + BACKSPACES + ['type "[N:]"', "key Enter", "wait 10",
                                        "key End"] + BACKSPACES + [
                 'type "CLASS.REC"', "key Enter", "wait 20"]
    for _ in range(rounds):
        lines += ["key Space", "wait 20", "key Enter", "wait 10", 'type "x"', "key Enter",
                  "wait 3", 'type "x"', "key Enter", "wait 30", "key Space", "wait 10",
                  "key Esc", "wait 20", "click 232 172", "wait 20"]
    return "\n".join(lines + ["key Ctrl+Q", "wait 10", "key Enter", "wait 10"]) + "\n"


class DesktopPupil:
    """The desktop program in a copy of its game folder, playing desktop_script."""

    def __init__(self, native_build, work, class_url, name, rounds):
        self.name, self.rounds = name, rounds
        self.game = os.path.join(work, "desktop-" + name)
        shutil.rmtree(self.game, ignore_errors=True)
        shutil.copytree(os.path.join(native_build, "game"), self.game)
        self.trace = os.path.join(self.game, "trace.jsonl")
        with open(os.path.join(self.game, "pupil.script"), "w") as f:
            f.write(desktop_script(name, rounds))
        self.command = ["./quorbix", "--headless", "--no-sound", "--script", "pupil.script",
                        "--trace", "trace.jsonl", "--drive", "N=" + class_url]
        self.process = None

    def start(self):
        self.process = subprocess.Popen(self.command, cwd=self.game, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)

    def finish(self):
        """The exit status and how many rounds the trace says were written to N:\\CLASS.REC."""
        output = self.process.communicate(timeout=300)[0].decode(errors="replace")
        with open(self.trace) as f:
            filed = sum('"ev":"file-write"' in l and 'N:\\\\CLASS.REC' in l for l in f)
        return self.process.returncode, filed, output
