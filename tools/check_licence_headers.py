#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a source file of the checkout lacks its SPDX licence line.

Usage: tools/check_licence_headers.py [ROOT]   (default: the checkout holding this script)
"""
import pathlib
import re
import subprocess
import sys

SOURCE = re.compile(r"(\.(cpp|h|c|js|py|sh|cmake|html)|CMakeLists\.txt|^Makefile|^\.ci/.*)$")
TAG = "SPDX-License-Identifier: GPL-3.0-or-later"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    listed = subprocess.run(["git", "-C", str(root), "ls-files"], capture_output=True, text=True)
    if listed.returncode != 0:
        print("not a git checkout: nothing to check")
        return 0
    missing = []
    for name in listed.stdout.split():
        path = root / name
        if not SOURCE.search(name) or not path.is_file():
            continue
        head = path.read_text(errors="replace").split("\n")[:3]
        if not any(TAG in line for line in head):
            missing.append(name)
    for name in missing:
        print(f"{name}: no '{TAG}' line at its top")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
