#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Extracts the messages of the sources, the desktop entry and the AppStream metainfo into the
# translators' template, po/quorbix.pot. The template carries no creation date and names each
# message's files without line numbers, so it changes only when the messages do.
#
# The words painted in the art come from the art compiler's fragment (ART_POT, written by the
# build's art_pot target; `make pot` builds it), joined after the program's messages.
#
#   po/make_pot.sh           writes po/quorbix.pot
#   po/make_pot.sh --check   fails, showing the difference, when po/quorbix.pot is not what the
#                            sources give (a message was added or changed without `make pot`)
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders of game code whose texts a pupil or teacher reads (the platform's are not
# messages: it cannot call tr()).
SOURCE_FOLDERS=(core toolkit wiz sound problems shell drills arcade results editor)
DESKTOP_ENTRY=packaging/org.quorbix.Quorbix.desktop.in
METAINFO=packaging/org.quorbix.Quorbix.metainfo.xml

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

find "${SOURCE_FOLDERS[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort >"$work/files"

common=(--from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file --no-wrap --add-location=file
        --package-name=Quorbix --package-version="$(sed -n 's/^project(Quorbix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
        --copyright-holder="The Quorbix developers"
        --msgid-bugs-address="developers@quorbix.invalid")
# The program's keywords only (-k alone drops xgettext's default ones: gettext, _, ...).
xgettext "${common[@]}" --language=C++ -k -ktr -kN_ -ktrn:1,2 -ktrc:1c,2 \
    --force-po --files-from="$work/files" --output="$work/quorbix.pot"
xgettext "${common[@]}" --join-existing --language=Desktop -k -kGenericName -kComment -kKeywords "$DESKTOP_ENTRY" \
    --output="$work/quorbix.pot"
xgettext "${common[@]}" --join-existing "$METAINFO" --output="$work/quorbix.pot"
if [ -z "${ART_POT:-}" ] || [ ! -f "$ART_POT" ]; then
    echo "make_pot.sh: ART_POT names no art template (run make pot, which builds it)" >&2
    exit 1
fi
msgcat --no-wrap --sort-by-file --use-first "$work/quorbix.pot" "$ART_POT" --output-file="$work/joined.pot"
mv "$work/joined.pot" "$work/quorbix.pot"
sed -i '/^"POT-Creation-Date: /d' "$work/quorbix.pot"

if [ "${1:-}" = --check ]; then
    if ! diff -u po/quorbix.pot "$work/quorbix.pot"; then
        echo "po/quorbix.pot is out of date with the sources: run make pot (and make po-update)" >&2
        exit 1
    fi
    exit 0
fi
cp "$work/quorbix.pot" po/quorbix.pot
