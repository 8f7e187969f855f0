#!/usr/bin/env python3
"""What waiting and animating cost in a real window, next to DOSBox in the same run.

Starts Xvfb and openbox on a display of its own, DOSBox running the keyboard-polling program of
the DOSBox bench (the yardstick), and the game from a copy of its game directory. It drives the
game through its screens with xdotool at human speed, waits for each screen's trace line, and
measures both processes over the same stretch: CPU time from /proc (utime + stime, in % of one
core), resident memory, start-up to the title picture and the delay from each input to the next
presented frame (from the trace's `us`).

    tools/perf/window_costs.py --game build/game --bench /work/shared/bench [--seconds 10]

Needs Xvfb, openbox, xdotool and dosbox. Prints a table (Markdown) and writes the raw figures
as JSON with --json FILE.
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
import time

HZ = os.sysconf("SC_CLK_TCK")


def cpu_jiffies(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def cpu_ns(pid):
    """Run time of every thread, in nanoseconds (finer than the jiffies)."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Sample:
    def __init__(self, pids):
        self.pids = pids
        self.t = time.monotonic()
        self.j = [cpu_jiffies(p) for p in pids]
        self.ns = [cpu_ns(p) for p in pids]
        self.tids = [sorted(os.listdir(f"/proc/{p}/task")) for p in pids]

    def share(self, later):
        """% of one core per process between two samples: (jiffies-based, ns-based)."""
        dt = later.t - self.t
        # The ns figure sums the live threads: it is left out (nan) when a thread came or went.
        return [
            (100.0 * (later.j[i] - self.j[i]) / HZ / dt,
             100.0 * (later.ns[i] - self.ns[i]) / 1e9 / dt if later.tids[i] == self.tids[i]
             else float("nan"))
            for i in range(len(self.pids))
        ]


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


class Run:
    def __init__(self, args):
        self.args = args
        self.display = f":{args.display}"
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("SDL_AUDIODRIVER", None)
        if args.audio:
            self.env["SDL_AUDIODRIVER"] = args.audio
        self.procs = []
        self.results = []
        self.memory = {}

    def spawn(self, cmd, env=None, **kw):
        p = subprocess.Popen(cmd, env=env or self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(3)
                except subprocess.TimeoutExpired:
                    p.kill()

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

    def measure(self, label, seconds=None):
        seconds = seconds or self.args.seconds
        time.sleep(1.0)  # let the screen settle
        a = Sample(self.pids)
        time.sleep(seconds)
        b = Sample(self.pids)
        self.record(label, a, b)

    def record(self, label, a, b):
        (qj, qn), (dj, dn) = a.share(b)
        rss = rss_kb(self.game.pid)
        self.memory[label] = rss
        self.results.append(dict(screen=label, seconds=round(b.t - a.t, 2), game=qj, game_ns=qn,
                                 dosbox=dj, dosbox_ns=dn, rss_kb=rss))
        print(f"  {label}: game {qj:.2f} % ({qn:.2f}), dosbox {dj:.2f} % ({dn:.2f}), "
              f"rss {rss // 1024} MB", file=sys.stderr)

    def start(self):
        a = self.args
        self.spawn(["Xvfb", self.display, "-screen", "0", a.screen, "-nolisten", "tcp"])
        time.sleep(1.5)
        self.spawn(["openbox"])
        time.sleep(1.0)
        self.dosbox = self.spawn(["dosbox", "-noconsole", "-c", f"mount c {a.bench}", "-c", "c:",
                                  "-c", "poll.com"], env=dict(self.env, SDL_AUDIODRIVER="dummy"))
        time.sleep(4.0)
        self.work = tempfile.mkdtemp(prefix="quorbix-costs-")
        game_dir = os.path.join(self.work, "game")
        shutil.copytree(a.game, game_dir, symlinks=True)
        self.prepare_files(game_dir)
        self.trace = Trace(os.path.join(self.work, "trace.jsonl"))
        self.game = subprocess.Popen(a.wrap.split() + ["./quorbix", "--trace", self.trace.path] + a.extra,
                                     cwd=game_dir, env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.work, "game.err"), "w"))
        self.procs.append(self.game)
        self.pids = [self.game.pid, self.dosbox.pid]

    def prepare_files(self, game_dir):
        """A problem file of two problems and a record file, made by headless runs."""
        for script in ("editor_teacher_builds_a_file.script", "records_keep_and_view.script"):
            subprocess.run(["./quorbix", "--headless", "--script",
                            os.path.join(self.args.scenarios, script)],
                           cwd=game_dir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(os.path.join(game_dir, "printouts"), ignore_errors=True)

    def answer_problems(self, since):
        """Answers Rezari Rodururu's problems of MYSET.DAT (3 + 4 = 7, 12 + 5 = 17) right."""
        for _ in range(5):
            i = self.trace.wait_for(ev("problem"), since)
            glyphs = self.trace.lines[i]["glyphs"]
            time.sleep(1.0)
            self.type("17" if 129 in glyphs else "7")
            self.keys("Return")
            since = i + 1
        return since

    def play(self):
        t = self.trace
        i = t.wait_for(ev("inputbox"), 0)
        self.measure("name prompt (blinking caret)")
        self.type("Ada")
        self.keys("Return")
        i = t.wait_for(ev("dialog-open", id=2), i)
        self.measure("date picker")
        self.keys("Return")
        i = t.wait_for(ev("picture", name="Space.pak"), i)
        a = Sample(self.pids)
        i = t.wait_for(ev("picture", name="Main.pak"), i)
        self.record("intro (animation)", a, Sample(self.pids))
        self.measure("main screen")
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
        a = Sample(self.pids)
        i = t.wait_for(ev("dialog-open", id=10), i, timeout=60)
        self.record("rocket launch (animation)", a, Sample(self.pids))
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
        self.keys("Return")
        self.game.wait(10)

    def play_arcade(self):
        """The arcade's flight round (Advanced), from the fourth panel; then leaves."""
        t = self.trace
        i = t.wait_for(ev("inputbox"), 0)
        time.sleep(1.0)
        self.type("Ada")
        self.keys("Return")
        i = t.wait_for(ev("dialog-open", id=2), i)
        time.sleep(1.0)
        self.keys("Return")
        i = t.wait_for(ev("picture", name="Main.pak"), i)
        time.sleep(3.0)
        self.keys("Left")
        time.sleep(1.0)
        self.keys("Return")  # from the first panel back to the fourth
        i = t.wait_for(ev("halloffame"), i)
        time.sleep(2.0)
        self.keys("Return")
        i = t.wait_for(lambda e: e.get("ev") == "msgbox" and e["lines"] == ["Skill Level"], i)
        time.sleep(2.0)
        self.keys("Tab", "Return")  # Advanced: the flight phase
        i = t.wait_for(ev("arcade-round", phase=1), i)
        self.measure("arcade flight round (animation)")
        self.keys("Escape")
        time.sleep(2.0)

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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", default=os.path.join(here, "../../build/game"))
    ap.add_argument("--bench", default="/work/shared/bench")
    ap.add_argument("--scenarios", default=os.path.join(here, "../../tests/scenarios"))
    ap.add_argument("--display", type=int, default=78)
    ap.add_argument("--screen", default="1280x1024x24")
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--audio", default="",
                    help="SDL_AUDIODRIVER for the game (default: SDL's choice; 'dummy': a device "
                         "that plays nothing, as with a sound card)")
    ap.add_argument("--wrap", default="", help="a command to run the game under (gdb ...); the "
                    "figures are then that command's")
    ap.add_argument("--arcade", action="store_true",
                    help="measure the arcade's flight round instead (a game that has it)")
    ap.add_argument("--json")
    ap.add_argument("--keep-trace", help="copy the game's trace there")
    ap.add_argument("extra", nargs="*", help="more options for the game")
    args = ap.parse_args()
    args.game = os.path.abspath(args.game)
    args.scenarios = os.path.abspath(args.scenarios)
    run = Run(args)
    try:
        run.start()
        try:
            run.play_arcade() if args.arcade else run.play()
        except Exception:
            subprocess.run(["import", "-window", "root", "/tmp/window_costs_failed.png"], env=run.env)
            print("game status:", run.game.poll(), "; files in", run.work, file=sys.stderr)
            raise
        delays, start_us = run.latency()
    finally:
        run.stop()
    print("| screen | Quorbix % of a core | DOSBox % of a core | DOSBox / Quorbix | Quorbix RSS MB |")
    print("|---|---|---|---|---|")
    for r in run.results:
        ratio = r["dosbox"] / r["game"] if r["game"] > 0 else float("inf")
        print(f"| {r['screen']} ({r['seconds']:.0f} s) | {r['game']:.2f} ({r['game_ns']:.2f}) | "
              f"{r['dosbox']:.2f} ({r['dosbox_ns']:.2f}) | {ratio:.0f} | {r['rss_kb'] / 1024:.1f} |")
    if delays:
        us = sorted(d for d, _ in delays)
        worst = sorted(delays, reverse=True)[:3]
        print(f"\ninput to present: {len(us)} inputs, median {statistics.median(us) / 1000:.1f} ms, "
              f"90th percentile {us[int(len(us) * 0.9)] / 1000:.1f} ms, worst "
              + ", ".join(f"{d / 1000:.0f} ms ({k})" for d, k in worst))
    if start_us is not None:
        print(f"start-up to the title picture: {start_us / 1000:.1f} ms")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(dict(screens=run.results, delays_us=delays, startup_us=start_us), f, indent=1)
    if args.keep_trace:
        shutil.copy(run.trace.path, args.keep_trace)
    shutil.rmtree(run.work, ignore_errors=True)


if __name__ == "__main__":
    main()
