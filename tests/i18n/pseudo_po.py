#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A pseudo-translation of a .pot file, to find the places a translation will not fit before
real catalogs exist: every line of every message about a third longer, in accented letters the
font draws, bracketed so that a cut shows ("Cancel" -> "[Çàñçél~~]"). Printf directives,
escapes, symbol codes and the spaces at either end stay as they are.

    pseudo_po.py quorbix.pot qps.po
"""
import re
import sys

ACCENTED = {
    "a": "àáâä", "e": "éèêë", "i": "îïíì", "o": "öôóò", "u": "üûúù", "c": "ç", "n": "ñ",
    "y": "ÿ", "A": "ÄÅ", "E": "É", "O": "Ö", "U": "Ü", "C": "Ç", "N": "Ñ",
}
DIRECTIVE = re.compile(r"%(?:\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.\d+)?(?:hh|h|ll|l|L|q|j|z|t)?[a-zA-Z%]")
GROWTH = 0.35


def accented(letter, position):
    choices = ACCENTED.get(letter)
    return choices[position % len(choices)] if choices else letter


def pseudo_line(line):
    """One line of a message: its core accented, bracketed and padded; its spaces kept."""
    core = line.strip(" ")
    if not core:
        return line
    lead = line[: len(line) - len(line.lstrip(" "))]
    trail = line[len(line.rstrip(" ")):]
    out, visible, at = [], 0, 0
    while at < len(core):
        directive = DIRECTIVE.match(core, at)
        if directive:
            out.append(directive.group(0))
            at = directive.end()
            continue
        out.append(accented(core[at], visible))
        visible += 1
        at += 1
    padding = max(0, round(GROWTH * visible) - 2)
    return lead + "[" + "".join(out) + "~" * padding + "]" + trail


def pseudo(text):
    return "\n".join(pseudo_line(line) for line in text.split("\n"))


def unquote(s):
    return bytes(s[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def quote(text):
    out = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    out = re.sub(r"[\x00-\x1f]", lambda m: "\\%03o" % ord(m.group(0)), out)
    return '"' + out + '"'


def entries(lines):
    """(keyword lines of one entry) for every entry of a .pot, with comments kept."""
    entry, key = {"comments": []}, None
    for raw in lines + [""]:
        line = raw.rstrip("\n")
        if not line.strip():
            if "msgid" in entry:
                yield entry
            entry, key = {"comments": []}, None
        elif line.startswith("#"):
            entry["comments"].append(line)
        elif line.startswith('"'):
            entry[key] += unquote(line)
        else:
            key, _, value = line.partition(" ")
            entry[key] = unquote(value)


HEADER = """msgid ""
msgstr ""
"Project-Id-Version: quorbix\\n"
"PO-Revision-Date: 2027-01-04 00:00+0000\\n"
"Last-Translator: pseudo_po.py\\n"
"Language-Team: none\\n"
"Language: qps\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\\n"
"""


def main(pot_path, po_path):
    with open(pot_path, encoding="utf-8") as f:
        lines = f.readlines()
    out = [HEADER]
    for e in entries(lines):
        if not e["msgid"]:
            continue
        block = [c for c in e["comments"] if not c.startswith("#,") or "fuzzy" not in c]
        if "msgctxt" in e:
            block.append("msgctxt " + quote(e["msgctxt"]))
        block.append("msgid " + quote(e["msgid"]))
        if "msgid_plural" in e:
            block.append("msgid_plural " + quote(e["msgid_plural"]))
            block.append("msgstr[0] " + quote(pseudo(e["msgid"])))
            block.append("msgstr[1] " + quote(pseudo(e["msgid_plural"])))
        else:
            block.append("msgstr " + quote(pseudo(e["msgid"])))
        out.append("\n".join(block) + "\n")
    with open(po_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: pseudo_po.py FILE.pot OUT.po")
    main(sys.argv[1], sys.argv[2])
