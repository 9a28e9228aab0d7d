#!/usr/bin/python3
"""Prints the parts of a Debian copyright file that cover what is linked.

    copyright_stanzas.py COPYRIGHT PREFIX...          (machine-readable files)
    copyright_stanzas.py --span COPYRIGHT FIRST LAST  (any other file)

The first form reads a file in Debian's machine-readable copyright format and
prints the stanzas whose Files cover some source under one of the PREFIXes
(the folders of the upstream source that the linked libraries are built
from; "" is the top folder), then the text of each licence they name. The
second prints the lines from the first that starts with FIRST through the
first later one that starts with LAST. Either fails, naming what it missed,
when it finds nothing, so that a changed copyright file is noticed.
"""
import fnmatch
import re
import sys


def paragraphs(text):
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields, name = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        yield block, fields


def covers(pattern, prefix):
    # A pattern covers a folder when it names something inside it; "*" covers
    # every folder that no narrower stanza claims.
    return pattern.startswith(prefix) and (prefix or "/" not in pattern) or fnmatch.fnmatch(prefix + "any.c", pattern)


def stanzas(path, prefixes):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    chosen, licences, names = [], {}, []
    for block, fields in paragraphs(text):
        if "Files" in fields:
            patterns = fields["Files"].split()
            if any(covers(pattern, prefix) for pattern in patterns for prefix in prefixes):
                chosen.append(block)
                for name in re.split(r"\s+(?:and|or)\s+", fields.get("License", "").split("\n")[0]):
                    if name and name not in names:
                        names.append(name)
        elif "License" in fields and "\n" in fields["License"]:
            licences[fields["License"].split("\n")[0]] = block
    if not chosen:
        sys.exit(f"copyright_stanzas: no stanza of {path} covers {' '.join(prefixes) or 'the top folder'}")
    out = chosen[:]
    for name in names:
        # A licence given in full in its stanza needs no paragraph of its own.
        if name in licences:
            out.append(licences[name])
    print("\n\n".join(out))


def span(path, first, last):
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    start = next((i for i, line in enumerate(lines) if line.startswith(first)), None)
    end = None if start is None else next((i for i in range(start + 1, len(lines)) if lines[i].startswith(last)), None)
    if end is None:
        sys.exit(f"copyright_stanzas: no lines from {first!r} to {last!r} in {path}")
    print("\n".join(lines[start:end + 1]))


if __name__ == "__main__":
    if sys.argv[1] == "--span":
        span(*sys.argv[2:5])
    else:
        stanzas(sys.argv[1], sys.argv[2:])
