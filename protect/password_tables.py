#!/usr/bin/env python3
"""Writes the character tables of protect/password_rules.cpp.

Usage: password_tables.py OUTPUT.cpp

The tables come from Python's own `stringprep` module and the Unicode 3.2
data of `unicodedata.ucd_3_2_0`, the version RFC 3454 fixes. A character is
stable when no step of SASLprep (RFC 4013) changes or refuses it in any
context:

- it is assigned in Unicode 3.2 (not in table A.1);
- it is not mapped: not in B.1 (mapped to nothing), not in C.1.2 (non-ASCII
  spaces, mapped to the space);
- it is not prohibited: C.1.2, C.2.1, C.2.2, C.3, C.4, C.5, C.6, C.7, C.8, C.9;
- NFKC leaves it as it is alone;
- NFKC cannot change it beside others either: its canonical combining class
  is 0 (so nothing is reordered around it), and it is not the second half of
  any canonical pair that composes (nor a Hangul vowel or final jamo), so it
  never joins the character before it.

A text made only of such characters passes NFKC unchanged (all of them are
"Yes" for NFKC's quick check, with combining class 0). The bidirectional
rule of RFC 3454, section 6, looks at the whole text; the two tables it
needs, D.1 (RandALCat) and D.2 (LCat), are written for the stable
characters only.
"""
import stringprep
import sys
import unicodedata

UCD = unicodedata.ucd_3_2_0
LAST = 0x10FFFF


def composing_seconds():
    """Characters that compose with the character before them."""
    seconds = set()
    for code in range(LAST + 1):
        decomposition = UCD.decomposition(chr(code))
        if not decomposition or decomposition.startswith("<"):
            continue
        parts = decomposition.split()
        if len(parts) != 2:
            continue
        first, second = chr(int(parts[0], 16)), chr(int(parts[1], 16))
        if UCD.normalize("NFC", first + second) != first + second:
            seconds.add(ord(second))
    # Hangul: a vowel joins a leading consonant, a final one a syllable.
    seconds.update(range(0x1161, 0x1175 + 1))
    seconds.update(range(0x11A8, 0x11C2 + 1))
    return seconds


def prohibited(c):
    return (stringprep.in_table_c12(c) or stringprep.in_table_c21_c22(c) or stringprep.in_table_c3(c)
            or stringprep.in_table_c4(c) or stringprep.in_table_c5(c) or stringprep.in_table_c6(c)
            or stringprep.in_table_c7(c) or stringprep.in_table_c8(c) or stringprep.in_table_c9(c))


def stable_characters():
    seconds = composing_seconds()
    for code in range(LAST + 1):
        c = chr(code)
        if stringprep.in_table_a1(c) or stringprep.in_table_b1(c) or prohibited(c):
            continue
        if UCD.normalize("NFKC", c) != c:
            continue
        if UCD.combining(c) != 0 or code in seconds:
            continue
        yield code


def ranges(codes):
    found = []
    for code in codes:
        if found and found[-1][1] == code - 1:
            found[-1][1] = code
        else:
            found.append([code, code])
    return found


def table(name, codes, comment):
    rows = ranges(codes)
    lines = [f"// {comment}", f"extern const CodeRange {name}[] = {{"]
    for i in range(0, len(rows), 4):
        lines.append("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in rows[i:i + 4]))
    lines.append("};")
    lines.append(f"extern const std::size_t {name}Count = {len(rows)};")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: password_tables.py OUTPUT.cpp")
    stable = list(stable_characters())
    text = "\n\n".join([
        "// Written by protect/password_tables.py from Python's stringprep module and\n"
        f"// Unicode {UCD.unidata_version} (unicodedata.ucd_3_2_0). Do not edit.\n"
        '#include "protect/password_tables.h"',
        table("kSaslPrepStable", stable, "Characters SASLprep never changes or refuses, in any context."),
        table("kRandALCat", [c for c in stable if stringprep.in_table_d1(chr(c))],
              "Of those, the right-to-left ones (table D.1)."),
        table("kLCat", [c for c in stable if stringprep.in_table_d2(chr(c))],
              "Of those, the left-to-right ones (table D.2)."),
    ]) + "\n"
    with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
        out.write(text)


if __name__ == "__main__":
    main()
