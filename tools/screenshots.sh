#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the main screen and of each activity, taken by the headless runner from the
# scripts in tools/screenshots/ (one PNG each, named by its script), for the pages that show
# the game: `tools/screenshots.sh [BUILD [OUT]]` (defaults: build, docs/screenshots).
# Each run is a fresh copy of BUILD/game with the "demo" marker, so the pictures repeat.
set -eu

tools=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$tools")
build=$(cd "${1:-$root/build}" && pwd)
mkdir -p "${2:-$root/docs/screenshots}"
out=$(cd "${2:-$root/docs/screenshots}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for script in "$tools"/screenshots/*.script; do
    name=$(basename "$script" .script)
    rm -rf "$work/game" "$work/shots"
    cp -R "$build/game" "$work/game"
    touch "$work/game/demo"
    mkdir "$work/shots"
    # The script ends with the program still running: status 3 is the run's normal end.
    status=0
    (cd "$work/game" && ./quorbix --headless --script "$script" --shots "$work/shots" \
        --trace "$work/trace.jsonl") || status=$?
    if [ "$status" -ne 3 ]; then
        echo "screenshots: $name: the program ended with status $status" >&2
        exit 1
    fi
    # A script that names its activity ("#activity N") must have reached it.
    activity=$(sed -n 's/^#activity \([0-9]*\)$/\1/p' "$script")
    if [ -n "$activity" ] && ! grep -q "\"ev\":\"activity\",\"n\":$activity[,}]" "$work/trace.jsonl"; then
        echo "screenshots: $name: activity $activity was not started" >&2
        exit 1
    fi
    if [ ! -f "$work/shots/$name.png" ]; then
        echo "screenshots: $name: no $name.png written" >&2
        exit 1
    fi
    cp "$work/shots/$name.png" "$out/$name.png"
    echo "$out/$name.png"
done
