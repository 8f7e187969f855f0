#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the headless scenarios with the native program and with the Node.js program and
diffs what the two runs leave: trace, WAV, screenshots (by decoded pixels), the game
directory and the exit status.

The Node.js program has no FM card, so the native one runs with --no-fm (both get it), and
it has no PDF library: its printouts lack the ".pdf" and its print events (and the boxes
that say where a printout went, a few pixels narrower) name the ".txt"/".png" instead; that
one difference is allowed.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
# The scenarios run_scenario.cmake plays: those of tests/scenarios and the requester's one.
SCENARIO_DIRS = [os.path.join(TESTS, "scenarios"), os.path.join(TESTS, "requester")]
PROBLEMS = os.path.join(TESTS, "scenarios", "problems")
RUN_TIMEOUT = 300
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


# ---- PNG decoding (8-bit grey and RGB, non-interlaced) ----

class PngError(Exception):
    pass


def png_chunks(data):
    """Yields (type, body); every length is checked against the file so a bad one fails."""
    if not data.startswith(PNG_SIGNATURE):
        raise PngError("no PNG signature")
    pos = len(PNG_SIGNATURE)
    while pos < len(data):
        if pos + 12 > len(data):
            raise PngError(f"truncated chunk header at {pos}")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if pos + 12 + length > len(data):
            raise PngError(f"chunk {kind!r} at {pos} claims {length} bytes, past the end")
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise PngError(f"bad CRC in chunk {kind!r} at {pos}")
        yield kind, body
        pos += 12 + length
        if kind == b"IEND":
            if pos != len(data):
                raise PngError(f"{len(data) - pos} bytes after IEND")
            return
    raise PngError("no IEND")


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter_row(kind, row, prev, bpp):
    """Undoes one row's filter in place (row and prev are bytearrays of the same length)."""
    n = len(row)
    if kind == 0:
        return
    if kind == 1:
        for i in range(bpp, n):
            row[i] = (row[i] + row[i - bpp]) & 0xFF
    elif kind == 2:
        for i in range(n):
            row[i] = (row[i] + prev[i]) & 0xFF
    elif kind == 3:
        for i in range(n):
            left = row[i - bpp] if i >= bpp else 0
            row[i] = (row[i] + ((left + prev[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(n):
            left = row[i - bpp] if i >= bpp else 0
            up_left = prev[i - bpp] if i >= bpp else 0
            row[i] = (row[i] + paeth(left, prev[i], up_left)) & 0xFF
    else:
        raise PngError(f"unknown filter type {kind}")


def decode_png(data):
    """Returns (width, height, colour type, pixel bytes, set of filter types seen)."""
    header, idat = None, []
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
    if header is None:
        raise PngError("no IHDR")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (0, 2) or interlace != 0:
        raise PngError(f"unsupported: depth {depth}, colour type {colour}, interlace {interlace}")
    bpp = 1 if colour == 0 else 3
    stride = width * bpp
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        raise PngError(f"bad image data: {e}") from None
    if len(raw) != height * (stride + 1):
        raise PngError(f"{len(raw)} bytes of image data, expected {height * (stride + 1)}")
    pixels, prev, filters = bytearray(), bytearray(stride), set()
    for y in range(height):
        start = y * (stride + 1)
        row = bytearray(raw[start + 1:start + 1 + stride])
        filters.add(raw[start])
        unfilter_row(raw[start], row, prev, bpp)
        pixels += row
        prev = row
    return width, height, colour, bytes(pixels), filters


def compare_png(native_path, node_path):
    """None when both decode to the same image, else what differs."""
    try:
        a = decode_png(read(native_path))
        b = decode_png(read(node_path))
    except PngError as e:
        return f"undecodable: {e}"
    if a[:3] != b[:3]:
        return f"size/colour {a[0]}x{a[1]} type {a[2]} vs {b[0]}x{b[1]} type {b[2]}"
    offset = first_difference(a[3], b[3])
    if offset is None:
        return None
    bpp = 1 if a[2] == 0 else 3
    pixel = offset // bpp
    at = slice(pixel * bpp, pixel * bpp + bpp)
    return (f"first pixel ({pixel % a[0]},{pixel // a[0]}): "
            f"{a[3][at].hex()} vs {b[3][at].hex()}")


# ---- small helpers ----

def read(path):
    with open(path, "rb") as f:
        return f.read()


def first_difference(a, b):
    """Offset of the first differing byte (or the shorter length), None when equal."""
    if a == b:
        return None
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def shorten(line, around, width=90):
    text = line.decode("utf-8", "replace").rstrip("\n")
    start = max(0, around - width // 2)
    cut = text[start:start + width]
    return ("..." if start else "") + cut + ("..." if start + width < len(text) else "")


def files_under(root):
    """Relative paths of all files below root."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


# ---- preparing and running a scenario ----

def script_lines(script):
    with open(script, encoding="utf-8") as f:
        return f.read().split("\n")


def prepare(script, native_build, work):
    """A fresh copy of the game directory set up as run_scenario.cmake does."""
    shutil.rmtree(work, ignore_errors=True)
    game = os.path.join(work, "game")
    os.makedirs(os.path.join(work, "shots"))
    source = os.path.join(native_build, "game")
    shutil.copytree(source, game, ignore=lambda folder, _: ["quorbix"] if folder == source else [])
    open(os.path.join(game, "demo"), "wb").close()
    lines = script_lines(script)
    display = 4
    for line in lines:
        m = re.match(r"#display ([0-9]+)", line)
        if m:
            display = int(m.group(1))
    for line in lines:
        m = re.fullmatch(r"#problems ([A-Za-z0-9]+) ([^ ]+)", line)
        if m:
            compile_problems(native_build, work, game, m.group(1), m.group(2))
    with open(os.path.join(game, "grafinfo"), "wb") as f:
        f.write(bytes([display]))
    return game


def compile_problems(native_build, work, game, name, source):
    os.makedirs(os.path.join(work, "problems"), exist_ok=True)
    copy = os.path.join(work, "problems", name + ".txt")
    shutil.copyfile(os.path.join(PROBLEMS, source), copy)
    problemc = os.path.join(native_build, "tools", "problemc", "problemc")
    done = subprocess.run([problemc, "--out", os.path.join(game, "data"), copy],
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"problemc failed on {source}: {done.stdout}{done.stderr}")


def run(program, script, native_build, work):
    """Plays the script once; returns the exit status (or a message on timeout)."""
    game = prepare(script, native_build, work)
    command = program + ["--headless", "--script", script,
                         "--trace", os.path.join(work, "trace.jsonl"),
                         "--shots", os.path.join(work, "shots"),
                         "--wav", os.path.join(work, "out.wav"), "--no-fm"]
    with open(os.path.join(work, "run.log"), "wb") as log:
        try:
            return subprocess.run(command, cwd=game, stdout=log, stderr=log,
                                  timeout=RUN_TIMEOUT).returncode
        except subprocess.TimeoutExpired:
            return f"timeout after {RUN_TIMEOUT} s"


# ---- comparing the two runs ----

def allow_pdf_name(native, node):
    """The native line with the ".pdf" printouts it names (a print event's file, the box that
    says where a printout went) named as the Node one does, when the stems agree; any other
    line unchanged."""
    if b'"ev":"print"' not in native and b'"ev":"msgbox"' not in native:
        return native

    def as_node_names_it(m):
        same_stem = re.search(re.escape(m.group(1)) + rb'\.(txt|png)', node)
        return same_stem.group(0) if same_stem else m.group(0)

    return re.sub(rb'(printout-\d+)\.pdf', as_node_names_it, native)


# The box that names a printout is as wide as its line, which is a few pixels narrower for a
# ".txt" name: its opening and closing lines may differ in x positions and widths only.
BOX_GEOMETRY = re.compile(rb'"(x|w)":-?\d+')


def without_box_geometry(line):
    return BOX_GEOMETRY.sub(rb'"\1":_', line)


def compare_traces(native_path, node_path):
    if not (os.path.exists(native_path) and os.path.exists(node_path)):
        return [f"trace missing (native {os.path.exists(native_path)}, node {os.path.exists(node_path)})"]
    a = read(native_path).splitlines(keepends=True)
    b = read(node_path).splitlines(keepends=True)
    box_lines_left = 0  # dialog lines still to come of a box that named a PDF
    for number, (x, y) in enumerate(zip(a, b), 1):
        allowed, theirs = allow_pdf_name(x, y), y
        if box_lines_left and b'"ev":"dialog-' in x and b'"id":1,' in x:
            allowed, theirs = without_box_geometry(allowed), without_box_geometry(y)
            box_lines_left -= 1
        if allowed != theirs:
            col = first_difference(allowed, theirs)
            return [f"trace line {number}:\n      native: {shorten(x, col)}\n"
                    f"      node:   {shorten(y, col)}"]
        if b'"ev":"msgbox"' in x and allowed != x:
            box_lines_left = 2
    if len(a) != len(b):
        return [f"trace has {len(a)} lines native, {len(b)} node"]
    return []


def compare_bytes(what, native_path, node_path):
    have = os.path.exists(native_path), os.path.exists(node_path)
    if have != (True, True):
        return [] if have == (False, False) else [f"{what} only {'native' if have[0] else 'node'}"]
    a, b = read(native_path), read(node_path)
    offset = first_difference(a, b)
    if offset is None:
        return []
    return [f"{what} differs at byte {offset} ({len(a)} vs {len(b)} bytes)"]


def compare_shots(native_dir, node_dir):
    a, b = set(os.listdir(native_dir)), set(os.listdir(node_dir))
    problems = []
    if a != b:
        problems.append(f"screenshots only native {sorted(a - b)}, only node {sorted(b - a)}")
    for name in sorted(a & b):
        diff = compare_png(os.path.join(native_dir, name), os.path.join(node_dir, name))
        if diff:
            problems.append(f"screenshot {name}: {diff}")
    return problems


def native_only_pdf(path):
    return path.startswith("printouts" + os.sep) and path.endswith(".pdf")


def compare_games(native_game, node_game):
    a = {p for p in files_under(native_game) if not native_only_pdf(p)}
    b = files_under(node_game)
    problems = []
    if a != b:
        problems.append(f"game files only native {sorted(a - b)}, only node {sorted(b - a)}")
    for path in sorted(a & b):
        x, y = os.path.join(native_game, path), os.path.join(node_game, path)
        if path.lower().endswith(".png"):
            diff = compare_png(x, y)
            if diff:
                problems.append(f"game file {path}: {diff}")
        else:
            problems += compare_bytes(f"game file {path}", x, y)
    return problems


def compare_scenario(script, args):
    """Returns (name, list of differences); an empty list means the runs agree."""
    name = os.path.splitext(os.path.basename(script))[0]
    base = os.path.join(os.path.abspath(args.work), name)
    native, node = os.path.join(base, "native"), os.path.join(base, "node")
    try:
        status_native = run([os.path.join(args.native_build, "game", "quorbix")], script,
                            args.native_build, native)
        status_node = run(["node", os.path.join(args.web_build, "node", "quorbix-node.js")],
                          script, args.native_build, node)
    except (OSError, RuntimeError) as e:
        return name, [f"run failed: {e}"]
    problems = []
    if status_native != status_node:
        problems.append(f"exit status native {status_native}, node {status_node} "
                        f"(output in {base}/*/run.log)")
    for status in {status_native, status_node}:
        if isinstance(status, str):
            problems.append(status)
    problems += compare_traces(os.path.join(native, "trace.jsonl"), os.path.join(node, "trace.jsonl"))
    problems += compare_bytes("WAV", os.path.join(native, "out.wav"), os.path.join(node, "out.wav"))
    problems += compare_shots(os.path.join(native, "shots"), os.path.join(node, "shots"))
    problems += compare_games(os.path.join(native, "game"), os.path.join(node, "game"))
    return name, problems


# ---- self-test of the PNG decoder ----

def self_test(args):
    """Decodes a native (libpng) and a Node (stored, filter 0) screenshot set of the same
    scene; they must agree, between them use every filter type, and a broken
    chunk length must be refused."""
    script = find_scripts(["sign_in_to_main_ega"])[0]
    name, problems = compare_scenario(script, args)
    filters = set()
    for side in ("native", "node"):
        shots = os.path.join(os.path.abspath(args.work), name, side, "shots")
        for shot in os.listdir(shots):
            filters |= decode_png(read(os.path.join(shots, shot)))[4]
    if filters != {0, 1, 2, 3, 4}:
        problems.append(f"the screenshots use only the filters {sorted(filters)}")
    data = bytearray(read(os.path.join(shots, sorted(os.listdir(shots))[0])))
    for broken in (data[:-20], data[:8] + struct.pack(">I", len(data)) + data[12:]):
        try:
            decode_png(bytes(broken))
            problems.append("a broken PNG was decoded")
        except PngError:
            pass
    print("self-test:", "ok" if not problems else "\n  ".join(["FAILED"] + problems))
    return 1 if problems else 0


# ---- command line ----

def find_scripts(names):
    scripts = {}
    for folder in SCENARIO_DIRS:
        for leaf in sorted(os.listdir(folder)):
            if leaf.endswith(".script"):
                scripts[leaf[:-len(".script")]] = os.path.join(folder, leaf)
    unknown = [n for n in names if n not in scripts]
    if unknown:
        sys.exit(f"unknown scenario(s): {' '.join(unknown)}")
    return [scripts[n] for n in names] if names else list(scripts.values())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--native-build", required=True)
    parser.add_argument("--web-build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, 4))
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()
    args.native_build = os.path.abspath(args.native_build)
    args.web_build = os.path.abspath(args.web_build)
    if args.self_test:
        return self_test(args)
    scripts = find_scripts(args.scenarios)
    differing = 0
    # Each job runs its two programs one after the other: at most --jobs processes at once.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for name, problems in pool.map(lambda s: compare_scenario(s, args), scripts):
            differing += bool(problems)
            print(f"{name}: " + ("same" if not problems else "\n  ".join(["DIFFERS"] + problems)),
                  flush=True)
    print(f"{len(scripts) - differing} of {len(scripts)} scenarios same, {differing} differ")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
