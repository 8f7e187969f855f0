#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How late a sound starts: from the `sound` trace line of the event that plays it to the
`audio` line of the device's first non-silent sample after it (the time that sample is heard:
when the device was handed it, plus what the device still held to play before it).

Plays the game in a real window under Xvfb through a PulseAudio server of its own (as a desktop
has), as window_costs.py does: the intro, then the recycling machine's walker sent from column
to column with pauses between (two step sounds a column with the device open between them,
then a silence in which it closes, to be opened again by the next step). Sounds started while
another still plays join it: the device has no first sample of theirs, so they are counted
apart. It also gives what a new sound cut from one still playing: the stream drops what it had
rendered ahead (the `flush` trace lines), and the part of the old sound in it is never heard.

    tools/perf/sound_latency.py [--game build/game] [--goal-ms 50] [--runs 5]

Needs Xvfb, openbox, xdotool and pulseaudio. Exits 1 when a sound starts later than the goal.
"""
import argparse
import os
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_costs  # noqa: E402


def delays(lines):
    """(event us, delay us) of each sound that started from silence, and the number of sounds
    that joined one already playing. The `audio` lines are written when the program next looks,
    so they are put in order of their `us` first."""
    found, joined = [], 0
    pending = None
    timed = sorted((e for e in lines if e.get("ev") in ("sound", "audio") and "us" in e),
                   key=lambda e: (e["us"], e["ev"] == "audio"))
    for e in timed:
        if e["ev"] == "sound":
            if pending is not None:
                joined += 1
            pending = e["us"]
        elif pending is not None:
            found.append((pending, e["us"] - pending))
            pending = None
    return found, joined


def cuts(lines):
    """Milliseconds cut from a sound still playing when a new one dropped what was rendered
    ahead (the `flush` lines), and the number of flushes."""
    flushes = [e for e in lines if e.get("ev") == "flush"]
    return [e["cut_us"] / 1000 for e in flushes if e.get("cut_us", 0) > 0], len(flushes)


def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def play(run):
    t = run.trace
    i = run.sign_in()
    time.sleep(2.0)
    run.keys("Right", "Right", "Return")
    i = t.wait_for(window_costs.ev("dialog-open", id=15), i)
    time.sleep(1.0)
    run.keys("Return")
    i = t.wait_for(window_costs.ev("recycler-box"), i)
    time.sleep(1.0)
    run.keys("Return")
    time.sleep(3.0)
    for key in ["Left", "Left", "Right", "Right", "Right", "Right", "Left", "Left"] * 2:
        run.keys(key)
        time.sleep(0.5 + (hash(key) % 7) / 10)
    run.keys("Escape")
    time.sleep(3.0)
    run.peak_kb = 0
    run.quit_game()


def one_run(args, n):
    """The trace lines of one run of the game."""
    args.display = args.first_display + n
    run = window_costs.Run(args)
    try:
        run.start_display()
        run.start_peer()
        run.start_game("sound")
        play(run)
        run.trace.poll()
        return run.trace.lines
    finally:
        run.stop()


def spread(values):
    values = sorted(values)
    return (f"median {statistics.median(values):.1f} ms, 90th percentile "
            f"{values[int(len(values) * 0.9)]:.1f} ms, worst {values[-1]:.1f} ms")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", default=os.path.join(here, "../../build/game"))
    ap.add_argument("--scenarios", default=os.path.join(here, "../../tests/scenarios"))
    ap.add_argument("--display", type=int, default=79, dest="first_display")
    ap.add_argument("--screen", default="1280x1024x24")
    ap.add_argument("--goal-ms", type=float, default=50.0)
    ap.add_argument("--runs", type=int, default=1, help="runs of the game, one after the other")
    ap.add_argument("--verbose", action="store_true", help="every sound's delay")
    args = ap.parse_args()
    missing = [p for p in ("Xvfb", "openbox", "xdotool", "pulseaudio") if not shutil.which(p)]
    if missing:
        sys.exit("sound_latency: needs " + ", ".join(missing))
    args.game = os.path.abspath(args.game)
    args.scenarios = os.path.abspath(args.scenarios)
    args.audio, args.seconds, args.wrap, args.extra, args.keep_trace = "server", 10.0, "", [], None
    args.threads = False
    args.no_dosbox = True
    ms, joined, cut, flushes, loads = [], 0, [], 0, [load()]
    for n in range(args.runs):
        lines = one_run(args, n)
        found, more = delays(lines)
        joined += more
        more_cut, more_flushes = cuts(lines)
        cut += more_cut
        flushes += more_flushes
        loads.append(load())
        if args.verbose:
            for us, d in found:
                print(f"  run {n + 1}: sound at {us / 1e6:.3f} s heard {d / 1000:.1f} ms later")
        ms += [d / 1000 for _, d in found]
    if not ms:
        sys.exit("sound_latency: no sound was heard (no `audio` trace line)")
    print(f"sound start after its event: {len(ms)} sounds from silence in {args.runs} runs, "
          f"{spread(ms)} (goal {args.goal_ms:.0f} ms); {joined} sounds joined one still playing; "
          f"load average {' -> '.join(loads)}")
    if cut:
        print(f"cut from a sound still playing when the next one started: {len(cut)} of "
              f"{flushes} flushes, {spread(cut)}")
    sys.exit(1 if max(ms) > args.goal_ms else 0)


if __name__ == "__main__":
    main()
