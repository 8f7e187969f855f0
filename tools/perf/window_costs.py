#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What waiting and animating cost in a real window, optionally next to DOSBox in the same run.

Starts Xvfb and openbox on a display of its own and plays the game from a copy of its game
directory through its screens with xdotool at human speed, waiting for each screen's trace line.
Over the same stretch of each screen it measures the game and the sound server it plays through
(a PulseAudio server of its own, as a desktop has one; or SDL's dummy driver): CPU time of every
thread in nanoseconds (/proc/PID/task/TID/schedstat, sampled often, so a thread that ends, as
the audio device's does when it closes, still counts), wake-ups a second (the threads'
voluntary context switches), resident memory, start-up to the title picture and the delay from
each input to the next presented frame (from the trace's `us`). With DOSBox installed it also
runs DOSBox with a keyboard-polling program (the yardstick of the issue's goals), with a server
of its own too, and gives the ratios.

    tools/perf/window_costs.py [--scenes tour,recycler,arcade,flight,memory] [--audio dummy]

Needs Xvfb, openbox and xdotool; pulseaudio for the server runs; dosbox only for the side by side
figures. Prints a table (Markdown) and writes the raw figures as JSON with --json FILE.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# A DOS program that waits for a key by polling the BIOS keyboard service, as a DOS game does:
# mov ah,1 / int 16h / jz back / mov ah,0 / int 16h / ret.
POLL_COM = bytes([0xB4, 0x01, 0xCD, 0x16, 0x74, 0xFA, 0xB4, 0x00, 0xCD, 0x16, 0xC3])


class ThreadClock:
    """CPU nanoseconds and wake-ups of every thread of the watched processes, threads that have
    ended included: a sampler reads them every `interval` seconds and keeps each thread's last
    figures, so a thread that ends loses at most its last interval."""

    def __init__(self, interval=0.05):
        self.interval = interval
        self.last = {}  # (pid, tid) -> [ns, voluntary switches]
        self.names = {}  # (pid, tid) -> the thread's name
        self.pids = set()
        self.lock = threading.Lock()
        self.running = True
        self.thread = threading.Thread(target=self.loop, daemon=True)
        self.thread.start()

    def watch(self, pid):
        with self.lock:
            self.pids.add(pid)
        self.read(pid)

    def loop(self):
        while self.running:
            with self.lock:
                pids = list(self.pids)
            for pid in pids:
                self.read(pid)
            time.sleep(self.interval)

    def read(self, pid):
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            return
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    ns = int(f.read().split()[0])
                with open(f"/proc/{pid}/task/{tid}/status") as f:
                    fields = dict(line.rstrip("\n").split(":\t", 1) for line in f
                                  if ":\t" in line)
                switches = int(fields["voluntary_ctxt_switches"])
            except (OSError, KeyError, ValueError):
                continue
            with self.lock:
                self.last[(pid, int(tid))] = [ns, switches]
                self.names[(pid, int(tid))] = fields.get("Name", "?")

    def totals(self, pid):
        """(CPU ns, wake-ups) of the process so far, every thread it ever had."""
        self.read(pid)
        with self.lock:
            rows = [v for (p, _), v in self.last.items() if p == pid]
        return sum(r[0] for r in rows), sum(r[1] for r in rows)

    def by_thread(self, pid):
        """{thread name: (CPU ns, wake-ups)} of the process so far, threads of one name added."""
        self.read(pid)
        out = {}
        with self.lock:
            for (p, tid), (ns, wakes) in self.last.items():
                if p == pid:
                    name = self.names.get((p, tid), "?")
                    a, b = out.get(name, (0, 0))
                    out[name] = (a + ns, b + wakes)
        return out

    def stop(self):
        self.running = False


def status_kb(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class Trace:
    def __init__(self, path):
        self.path = path  # the game's trace
        self.lines = []
        self.offset = 0

    def poll(self):
        try:
            with open(self.path) as f:
                f.seek(self.offset)
                chunk = f.read()
        except OSError:
            return
        cut = chunk.rfind("\n") + 1
        self.offset += len(chunk[:cut].encode())
        for line in chunk[:cut].splitlines():
            try:
                self.lines.append(json.loads(line))
            except ValueError:
                pass

    def wait_for(self, pred, since, timeout=30.0):
        """The first line at or after index `since` that pred accepts."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.poll()
            for i in range(since, len(self.lines)):
                if pred(self.lines[i]):
                    return i
            time.sleep(0.02)
        raise TimeoutError("no trace line as awaited after line %d" % since)


def ev(kind, **fields):
    return lambda e: e.get("ev") == kind and all(e.get(k) == v for k, v in fields.items())


class SoundServer:
    """A PulseAudio server of one program's own, on a null sink, as a desktop's would be."""

    def __init__(self, work, name):
        self.dir = os.path.join(work, "pulse-" + name)
        os.makedirs(os.path.join(self.dir, "runtime"), mode=0o700)
        self.socket = os.path.join(self.dir, "native")
        env = dict(os.environ, HOME=self.dir, XDG_RUNTIME_DIR=os.path.join(self.dir, "runtime"))
        self.proc = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "-n",
             "--log-target=stderr", "-L", "module-null-sink",
             "-L", f"module-native-protocol-unix auth-anonymous=1 socket={self.socket}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(self.socket):
                break
            time.sleep(0.05)
        self.pid = self.proc.pid

    def client_env(self, env):
        return dict(env, PULSE_SERVER=f"unix:{self.socket}", SDL_AUDIODRIVER="pulseaudio")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(3)
            except subprocess.TimeoutExpired:
                self.proc.kill()


class Sample:
    def __init__(self, clock, groups):
        self.t = time.monotonic()
        self.figures = {name: [clock.totals(p) for p in pids] for name, pids in groups.items()}
        self.threads = clock.by_thread(groups["game"][0])

    def share(self, later, name):
        """(% of one core, wake-ups a second) of a group of processes between two samples."""
        dt = later.t - self.t
        ns = sum(b[0] - a[0] for a, b in zip(self.figures[name], later.figures[name]))
        wakes = sum(b[1] - a[1] for a, b in zip(self.figures[name], later.figures[name]))
        return 100.0 * ns / 1e9 / dt, wakes / dt

    def thread_shares(self, later):
        """{game thread name: (% of one core, wake-ups a second)} between two samples."""
        dt = later.t - self.t
        out = {}
        for name, (ns, wakes) in later.threads.items():
            ns0, wakes0 = self.threads.get(name, (0, 0))
            out[name] = (round(100.0 * (ns - ns0) / 1e9 / dt, 3), round((wakes - wakes0) / dt, 1))
        return out


class Run:
    def __init__(self, args):
        self.args = args
        self.display = f":{args.display}"
        self.env = dict(os.environ, DISPLAY=self.display)
        for k in ("SDL_AUDIODRIVER", "PULSE_SERVER", "SDL_FRAMEBUFFER_ACCELERATION"):
            self.env.pop(k, None)
        self.procs = []
        self.servers = []
        self.results = []
        self.delays = []
        self.startup = []
        self.clock = ThreadClock()
        self.work = tempfile.mkdtemp(prefix="quorbix-costs-")

    def spawn(self, cmd, env=None, **kw):
        p = subprocess.Popen(cmd, env=env or self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def stop(self):
        self.clock.stop()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(3)
                except subprocess.TimeoutExpired:
                    p.kill()
        for s in self.servers:
            s.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def audio_env(self, name):
        """The environment of a program with the run's kind of sound, and the server's pid."""
        if self.args.audio == "dummy":
            return dict(self.env, SDL_AUDIODRIVER="dummy"), []
        server = SoundServer(self.work, name)
        self.servers.append(server)
        self.clock.watch(server.pid)
        return server.client_env(self.env), [server.pid]

    # Input at human speed, to the focused window (the game's).
    def xdo(self, *words):
        subprocess.run(["xdotool", *words], env=self.env, check=True)
        time.sleep(0.25)

    def keys(self, *names):
        for n in names:
            self.xdo("key", n)

    def type(self, text):
        self.xdo("type", "--delay", "120", text)

    def point(self, px, py):
        """Moves the pointer to a point of the 320 x 200 plane."""
        out = subprocess.run(["xdotool", "search", "--name", "^Quorbix$", "getwindowgeometry",
                              "--shell"], env=self.env, capture_output=True, text=True).stdout
        g = dict(line.split("=", 1) for line in out.split() if "=" in line)
        w, h = int(g["WIDTH"]), int(g["HEIGHT"])
        scale = min(w // 320, h // 240)
        x0, y0 = (w - 320 * scale) // 2, (h - 240 * scale) // 2
        x = x0 + int((px + 0.5) * scale)
        y = y0 + int((py + 0.5) * 240 * scale / 200)
        self.xdo("mousemove", "--window", g["WINDOW"], str(x), str(y))

    def click(self, px, py):
        self.point(px, py)
        self.xdo("mousedown", "1")
        self.xdo("mouseup", "1")

    def menu(self, title_x, item_y):
        """Drags down a menu of the bar and lets go on an item."""
        self.point(title_x, 4)
        time.sleep(0.5)
        self.xdo("mousedown", "1")
        time.sleep(0.75)  # the menu drops down
        self.point(title_x + 8, item_y)
        time.sleep(0.5)
        self.xdo("mouseup", "1")

    def sample(self):
        return Sample(self.clock, self.groups)

    def measure(self, label, seconds=None, during=None, settle=1.0):
        """The figures of `seconds` at a screen, after `settle` seconds; `during` drives it
        meanwhile (an animation the pupil steers)."""
        seconds = seconds or self.args.seconds
        time.sleep(settle)
        a = self.sample()
        if during:
            during(a.t + seconds)
        remaining = a.t + seconds - time.monotonic()
        if remaining > 0:
            time.sleep(remaining)
        self.record(label, a, self.sample())

    def record(self, label, a, b):
        row = dict(screen=label, seconds=round(b.t - a.t, 2),
                   rss_kb=status_kb(self.game.pid, "VmRSS"))
        for name in self.groups:
            row[name], row[name + "_wakeups"] = a.share(b, name)
        row["game_threads"] = a.thread_shares(b)
        self.results.append(row)
        print(f"  {label}: " + ", ".join(f"{n} {row[n]:.2f} % ({row[n + '_wakeups']:.1f}/s)"
                                          for n in self.groups), file=sys.stderr)
        if self.args.threads:
            print("    threads: " + ", ".join(f"{n} {c:.2f} % ({w:.1f}/s)" for n, (c, w) in
                                             sorted(row["game_threads"].items())), file=sys.stderr)

    def start_display(self):
        self.spawn(["Xvfb", self.display, "-screen", "0", self.args.screen, "-nolisten", "tcp"])
        time.sleep(1.5)
        self.spawn(["openbox"])
        time.sleep(1.0)

    def start_peer(self):
        """DOSBox polling the keyboard, with its own server: the yardstick, when installed."""
        self.peer = []
        if self.args.no_dosbox or not shutil.which("dosbox"):
            return
        folder = os.path.join(self.work, "dos")
        os.makedirs(folder)
        with open(os.path.join(folder, "poll.com"), "wb") as f:
            f.write(POLL_COM)
        env, server = self.audio_env("dosbox")
        dosbox = self.spawn(["dosbox", "-noconsole", "-c", f"mount c {folder}", "-c", "c:",
                             "-c", "poll.com"], env=env)
        self.clock.watch(dosbox.pid)
        self.peer = [dosbox.pid] + server
        time.sleep(4.0)

    def start_game(self, name, extra_env=None):
        game_dir = os.path.join(self.work, "game-" + name)
        shutil.copytree(self.args.game, game_dir, symlinks=True)
        self.prepare_files(game_dir)
        self.trace = Trace(os.path.join(self.work, f"trace-{name}.jsonl"))
        env, server = self.audio_env("game-" + name)
        env.update(extra_env or {})
        self.game = subprocess.Popen(
            self.args.wrap.split() + ["./quorbix", "--trace", self.trace.path] + self.args.extra,
            cwd=game_dir, env=env, stdout=subprocess.DEVNULL,
            stderr=open(os.environ.get("QERR", os.path.join(self.work, f"game-{name}.err")), "w"))
        self.procs.append(self.game)
        self.clock.watch(self.game.pid)
        self.groups = {"game": [self.game.pid]}
        if server:
            self.groups["server"] = server
        if self.peer:
            self.groups["dosbox"] = self.peer

    def end_game(self):
        """Waits for the game to end (it was told to quit), or ends it."""
        try:
            self.game.wait(10)
        except subprocess.TimeoutExpired:
            self.game.terminate()
            self.game.wait(5)
        delays, start = self.latency()
        self.delays += delays
        if start is not None:
            self.startup.append(start)
        if self.args.keep_trace:
            shutil.copy(self.trace.path, self.args.keep_trace)

    def quit_game(self):
        """Ctrl+Q at the main screen and its question answered."""
        self.peak_kb = status_kb(self.game.pid, "VmHWM")
        self.keys("ctrl+q")
        self.trace.wait_for(ev("msgbox"), len(self.trace.lines))
        self.keys("Return")
        self.end_game()

    def prepare_files(self, game_dir):
        """A problem file of two problems and a record file, made by headless runs."""
        for script in ("editor_teacher_builds_a_file.script", "records_keep_and_view.script"):
            subprocess.run(["./quorbix", "--headless", "--script",
                            os.path.join(self.args.scenarios, script)],
                           cwd=game_dir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(os.path.join(game_dir, "printouts"), ignore_errors=True)

    def sign_in(self, measure=False):
        t = self.trace
        i = t.wait_for(ev("inputbox"), 0)
        if measure:
            self.measure("name prompt (blinking caret)")
        else:
            time.sleep(1.0)
        self.type("Ada")
        self.keys("Return")
        i = t.wait_for(ev("dialog-open", id=2), i)
        if measure:
            self.measure("date picker")
        else:
            time.sleep(1.0)
        self.keys("Return")
        i = t.wait_for(ev("picture", name="Space.pak"), i)
        a = self.sample()
        i = t.wait_for(ev("picture", name="Main.pak"), i)
        if measure:
            self.record("intro (animation)", a, self.sample())
        return i

    def answer_problems(self, since):
        """Answers Rezari Rodururu's problems of MYSET.DAT (3 + 4 = 7, 12 + 5 = 17) right. The
        problem after the first answer is measured from its appearance: the seconds after the
        praise sound, while the sound device is still open or just closing."""
        for n in range(5):
            i = self.trace.wait_for(ev("problem"), since)
            glyphs = self.trace.lines[i]["glyphs"]
            if n == 1:
                self.measure("drill problem, the 3 s after a sound", seconds=3.0, settle=0.0)
            time.sleep(1.0)
            self.type("17" if 129 in glyphs else "7")
            self.keys("Return")
            since = i + 1
        return since

    def scene_tour(self):
        """Every waiting screen, the intro and the rocket's launch, the menus held open."""
        t = self.trace
        i = self.sign_in(measure=True)
        self.measure("main screen")
        # A menu held open from the keyboard, then one held down with the mouse.
        self.keys("F2")
        self.measure("menu open (keyboard)")
        self.keys("Escape")
        time.sleep(1.0)
        self.point(5, 4)
        self.xdo("mousedown", "1")
        self.measure("menu held open (mouse)")
        self.point(160, 120)
        self.xdo("mouseup", "1")
        time.sleep(1.0)
        # Your Data: the problem file made beforehand, through the file requester.
        self.keys("F4", "Up", "Return")
        i = t.wait_for(ev("file-request"), i)
        self.measure("file requester (blinking caret)")
        self.keys(*["BackSpace"] * 13)
        self.type("MYSET.DAT")
        self.keys("Return")
        i = t.wait_for(ev("file-request-result"), i)
        time.sleep(1.0)
        # Rezari Rodururu: its options dialog, a problem waiting, five right answers, launch.
        self.keys("space")
        i = t.wait_for(ev("dialog-open"), i)
        self.measure("drill options dialog")
        self.keys("Return")
        i = t.wait_for(ev("problem"), i)
        self.measure("drill problem waiting")
        i = self.answer_problems(i)
        a = self.sample()
        i = t.wait_for(ev("dialog-open", id=10), i, timeout=60)
        self.record("rocket launch (animation)", a, self.sample())
        self.measure("results screen (dialog)")
        self.click(232, 172)  # Main Screen
        i = t.wait_for(ev("picture", name="Main.pak"), i)
        # The record view: File > View Record File, the record file made beforehand.
        time.sleep(1.0)
        self.menu(5, 47)  # File > View Record File
        i = t.wait_for(ev("file-request"), i)
        self.keys("End", *["BackSpace"] * 13)
        self.type("CLASS.REC")
        self.keys("Return")
        i = t.wait_for(ev("dialog-open", id=11), i)
        self.measure("record view")
        self.keys("Escape")
        i = t.wait_for(ev("dialog-close", id=11), i)
        # The editor with its blinking cursor, then back.
        time.sleep(1.0)
        self.keys("ctrl+e")
        i = t.wait_for(ev("activity", n=5), i)
        self.measure("editor (blinking cursor)")
        self.keys("F2", "Up", "Up", "Return")
        i = t.wait_for(ev("picture", name="Main.pak"), i)
        time.sleep(1.0)
        # A message box: Quit's question; then quit.
        self.keys("ctrl+q")
        i = t.wait_for(ev("msgbox"), i)
        self.measure("message box (Quit?)")
        self.peak_kb = status_kb(self.game.pid, "VmHWM")
        self.keys("Return")
        self.end_game()

    def scene_recycler(self):
        """Verara Viziviru: the machine's walker, sent from column to column by the arrows."""
        t = self.trace
        i = self.sign_in()
        time.sleep(2.0)
        self.keys("Right", "Right", "Return")
        i = t.wait_for(ev("dialog-open", id=15), i)  # the subject: Addition
        time.sleep(1.0)
        self.keys("Return")
        i = t.wait_for(ev("recycler-box"), i)
        time.sleep(1.0)
        self.keys("Return")
        time.sleep(3.0)
        # Left from column 3 to 1 and back to 5, over and over: about one column a second.
        path = ["Left", "Left", "Right", "Right", "Right", "Right", "Left", "Left"]

        def walk(until):
            k = 0
            while time.monotonic() < until - 0.8:
                self.keys(path[k % len(path)])
                time.sleep(0.75)
                k += 1

        self.measure("machine's walker (animation)", during=walk)
        self.keys("Escape")
        time.sleep(2.0)

    def scene_arcade(self, advanced):
        """The arcade from the fourth panel: the walking phase (Beginner) or the flight."""
        t = self.trace
        i = self.sign_in()
        time.sleep(3.0)
        self.keys("Left")
        time.sleep(1.0)
        self.keys("Return")  # from the first panel back to the fourth
        i = t.wait_for(ev("halloffame"), i)
        time.sleep(2.0)
        self.keys("Return")
        i = t.wait_for(lambda e: e.get("ev") == "msgbox" and e["lines"] == ["Skill Level"], i)
        time.sleep(2.0)
        phase = 1 if advanced else 0
        self.keys(*(["Tab", "Return"] if advanced else ["Return"]))
        i = t.wait_for(ev("arcade-round", phase=phase), i)
        self.measure("arcade flight round (animation)" if advanced
                     else "arcade walking phase (animation)")
        self.keys("Escape")
        time.sleep(2.0)

    def scene_memory(self):
        """The main screen with SDL_FRAMEBUFFER_ACCELERATION=1 in the environment: the peak
        resident memory and the threads, whatever the environment asks of the renderer."""
        self.sign_in()
        time.sleep(3.0)
        self.memory = dict(peak_kb=status_kb(self.game.pid, "VmHWM"),
                           threads=len(os.listdir(f"/proc/{self.game.pid}/task")))
        self.memory_runs = getattr(self, "memory_runs", []) + [self.memory]
        print(f"  with SDL_FRAMEBUFFER_ACCELERATION=1: peak {self.memory['peak_kb'] / 1024:.1f} MB, "
              f"{self.memory['threads']} threads", file=sys.stderr)
        self.quit_game()

    def play(self, scene, round_=0):
        extra = {"SDL_FRAMEBUFFER_ACCELERATION": "1"} if scene == "memory" else None
        self.start_game(f"{scene}-{round_}", extra)
        if scene == "tour":
            self.scene_tour()
        elif scene == "recycler":
            self.scene_recycler()
            self.quit_game()
        elif scene in ("arcade", "flight"):
            self.scene_arcade(advanced=scene == "flight")
            self.quit_game()
        elif scene == "memory":
            self.scene_memory()
        self.results_peak = getattr(self, "peak_kb", 0)

    def latency(self):
        """Input to the next presented frame, from the trace's `us`."""
        t = self.trace
        t.poll()
        delays = []
        pending = None
        for e in t.lines:
            if e.get("ev") == "input" and "us" in e and pending is None:
                pending = e
            elif e.get("ev") == "present" and pending is not None:
                delays.append((e["us"] - pending["us"], pending.get("key", "button")))
                pending = None
        start = None
        seen_title = False
        for e in t.lines:
            if e.get("ev") == "picture" and e.get("name") == "Entry.pak":
                seen_title = True
            elif seen_title and e.get("ev") == "present":
                start = e["us"]
                break
        return delays, start


# How many times cheaper than DOSBox (with its sound server, when there is one) each kind of
# screen must be, with a sound server per program and with SDL's dummy driver.
GOALS = {("server", "animation"): 5, ("server", "waiting"): 30,
         ("dummy", "animation"): 10, ("dummy", "waiting"): 100}
PEAK_MEMORY_GOAL_MB = 20.0


def kind(screen):
    return "animation" if "(animation)" in screen else "waiting"


def report(results, memory_runs, delays, startup, args):
    """The tables of docs/PERFORMANCE.md: each screen's median over the runs (and the worst
    ratio, when there were several), its goal and whether the median meets it."""
    with_server = any("server" in r for r in results)
    with_peer = any("dosbox" in r for r in results)
    screens = {}
    for r in results:
        screens.setdefault(r["screen"], []).append(r)
    runs = max(len(rows) for rows in screens.values()) if screens else 0
    sound = "a PulseAudio server per program" if with_server else "SDL's dummy audio driver"
    counted = "; Quorbix counts its sound server" if with_server else ""
    print(f"Sound: {sound}. Per cent of one core over the stretch measured (wake-ups a second), "
          f"the median of {runs} run(s){counted}.\n")
    head = ["screen", "Quorbix % (wake-ups/s)"]
    if with_server:
        head.append("of which its server")
    if with_peer:
        head += ["DOSBox % (wake-ups/s)", "DOSBox / Quorbix"]
        if runs > 1:
            head.append("worst run")
        head += ["goal", "met"]
    head.append("RSS MB")
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    med = statistics.median
    for label, rows in screens.items():
        ours = [r["game"] + r.get("server", 0.0) for r in rows]
        wakes = [r["game_wakeups"] + r.get("server_wakeups", 0.0) for r in rows]
        cells = [f"{label} ({rows[0]['seconds']:.0f} s)", f"{med(ours):.2f} ({med(wakes):.1f})"]
        if with_server:
            cells.append(f"{med(r.get('server', 0.0) for r in rows):.2f} "
                         f"({med(r.get('server_wakeups', 0.0) for r in rows):.1f})")
        if with_peer:
            goal = GOALS[("server" if with_server else "dummy", kind(label))]
            ratios = [r["dosbox"] / o if o > 0 else float("inf") for r, o in zip(rows, ours)]
            cells += [f"{med(r['dosbox'] for r in rows):.2f} "
                      f"({med(r['dosbox_wakeups'] for r in rows):.0f})", f"{med(ratios):.1f}"]
            if runs > 1:
                cells.append(f"{min(ratios):.1f}")
            cells += [f"{goal}", "yes" if med(ratios) >= goal else "**no**"]
        cells.append(f"{max(r['rss_kb'] for r in rows) / 1024:.1f}")
        print("| " + " | ".join(cells) + " |")
    print()
    for label, rows in screens.items():
        if label.startswith("menu"):
            print(f"wake-ups of the game with a menu open ({label}): "
                  f"{med(r['game_wakeups'] for r in rows):.1f} a second")
    if delays:
        us = sorted(d for d, _ in delays)
        worst = sorted(delays, reverse=True)[:3]
        print(f"input to present: {len(us)} inputs, median {statistics.median(us) / 1000:.1f} ms, "
              f"90th percentile {us[int(len(us) * 0.9)] / 1000:.1f} ms, worst "
              + ", ".join(f"{d / 1000:.0f} ms ({k})" for d, k in worst))
    if startup:
        print(f"start-up to the title picture: {min(startup) / 1000:.1f} ms")
    if memory_runs:
        mb = max(m["peak_kb"] for m in memory_runs) / 1024
        print(f"peak memory in a window with SDL_FRAMEBUFFER_ACCELERATION=1: {mb:.1f} MB "
              f"(goal {PEAK_MEMORY_GOAL_MB:.0f} MB: {'met' if mb <= PEAK_MEMORY_GOAL_MB else 'not met'}), "
              f"{max(m['threads'] for m in memory_runs)} threads")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(dict(screens=results, delays_us=delays, startup_us=startup,
                           memory_runs=memory_runs, audio=args.audio), f, indent=1)


def merge(files, args):
    """One report from the JSON files of several runs (of the same kind of sound)."""
    results, memory_runs, delays, startup = [], [], [], []
    for name in files:
        with open(name) as f:
            d = json.load(f)
        results += d["screens"]
        memory_runs += d.get("memory_runs") or ([d["memory"]] if d.get("memory") else [])
        delays += [tuple(x) for x in d["delays_us"]]
        startup += d["startup_us"]
        args.audio = d["audio"]
    args.json = None
    report(results, memory_runs, delays, startup, args)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", default=os.path.join(here, "../../build/game"))
    ap.add_argument("--scenarios", default=os.path.join(here, "../../tests/scenarios"))
    ap.add_argument("--scenes", default="tour,recycler,arcade,flight,memory",
                    help="which runs of the game, in order (tour: the waiting screens, the "
                         "menus and the rocket's launch; recycler, arcade, flight: those "
                         "animations; memory: peak memory with SDL_FRAMEBUFFER_ACCELERATION=1)")
    ap.add_argument("--display", type=int, default=78)
    ap.add_argument("--screen", default="1280x1024x24")
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--audio", choices=("server", "dummy"),
                    default="server" if shutil.which("pulseaudio") else "dummy",
                    help="server: each program plays through a PulseAudio server of its own "
                         "(the default where pulseaudio is installed); dummy: SDL's dummy driver")
    ap.add_argument("--no-dosbox", action="store_true", help="leave DOSBox out even if installed")
    ap.add_argument("--wrap", default="", help="a command to run the game under (gdb ...); the "
                    "figures are then that command's")
    ap.add_argument("--repeat", type=int, default=1,
                    help="play the scenes this many times; the tables give each screen's median")
    ap.add_argument("--merge", nargs="+", metavar="JSON",
                    help="print one report from the --json files of earlier runs, run nothing")
    ap.add_argument("--threads", action="store_true",
                    help="also print the game's figures thread by thread")
    ap.add_argument("--json")
    ap.add_argument("--keep-trace", help="copy the (last) game's trace there")
    ap.add_argument("extra", nargs="*", help="more options for the game")
    args = ap.parse_args()
    if args.merge:
        merge(args.merge, args)
        return
    args.game = os.path.abspath(args.game)
    args.scenarios = os.path.abspath(args.scenarios)
    missing = [p for p in ("Xvfb", "openbox", "xdotool") if not shutil.which(p)]
    if missing:
        sys.exit("window_costs: needs " + ", ".join(missing) + " (apt-get install xvfb openbox "
                 "xdotool)")
    run = Run(args)
    try:
        run.start_display()
        run.start_peer()
        for scene, round_ in [(s, r) for r in range(args.repeat) for s in args.scenes.split(",")]:
            print(f"{scene}:", file=sys.stderr)
            try:
                run.play(scene, round_)
            except Exception:
                if shutil.which("import"):
                    subprocess.run(["import", "-window", "root", "/tmp/window_costs_failed.png"],
                                   env=run.env)
                print("game status:", run.game.poll(), "; its last trace lines:", file=sys.stderr)
                for line in run.trace.lines[-5:]:
                    print("   ", json.dumps(line)[:200], file=sys.stderr)
                raise
        report(run.results, getattr(run, "memory_runs", []), run.delays, run.startup, args)
    finally:
        run.stop()


if __name__ == "__main__":
    main()
