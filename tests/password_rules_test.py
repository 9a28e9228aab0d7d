#!/usr/bin/env python3
"""The password rules held against the readers' own ways of sending a password.

Usage: password_rules_test.py PROBE [SEALMOOR_CLI]

PROBE (tests/native/password_rules_probe.cpp) answers the rules for many
passwords at once. The oracle is written here from the standards, apart from
the product's tables:

- AES 256-bit: readers that prepare the password as PDF 2.0 asks send the
  UTF-8 of SASLprep (RFC 4013, for stored strings) of the typed text, the
  others the typed UTF-8 itself; only a text SASLprep keeps as it is opens
  in both, and only within the 127 bytes the key takes.
- RC4 and AES 128-bit: some readers send PDFDocEncoding, others Latin-1.

The rules may refuse more than the oracle, but only a character that NFKC
changes in some context, which this script must find. Given SEALMOOR_CLI,
every kind of password of the table goes through it under each encryption: it is
refused with its character named, or the copy opens in qpdf with the bytes of
every reader family.
"""
import os
import random
import stringprep
import subprocess
import sys
import tempfile
import unicodedata

UCD = unicodedata.ucd_3_2_0
ENCRYPTIONS = {0: ("rc4-128", "RC4 128-bit", "R = 4"), 1: ("aes-128", "AES 128-bit", "R = 4"),
               2: ("aes-256", "AES 256-bit", "R = 6")}
AES256 = 2

# PDFDocEncoding (PDF 32000-1, annex D) where it differs from Latin-1: its
# characters by code, and the codes it leaves undefined.
PDFDOC_OTHER = {
    0x18: 0x02D8, 0x19: 0x02C7, 0x1A: 0x02C6, 0x1B: 0x02D9, 0x1C: 0x02DD, 0x1D: 0x02DB, 0x1E: 0x02DA,
    0x1F: 0x02DC, 0x80: 0x2022, 0x81: 0x2020, 0x82: 0x2021, 0x83: 0x2026, 0x84: 0x2014, 0x85: 0x2013,
    0x86: 0x0192, 0x87: 0x2044, 0x88: 0x2039, 0x89: 0x203A, 0x8A: 0x2212, 0x8B: 0x2030, 0x8C: 0x201E,
    0x8D: 0x201C, 0x8E: 0x201D, 0x8F: 0x2018, 0x90: 0x2019, 0x91: 0x201A, 0x92: 0x2122, 0x93: 0xFB01,
    0x94: 0xFB02, 0x95: 0x0141, 0x96: 0x0152, 0x97: 0x0160, 0x98: 0x0178, 0x99: 0x017D, 0x9A: 0x0131,
    0x9B: 0x0142, 0x9C: 0x0153, 0x9D: 0x0161, 0x9E: 0x017E, 0xA0: 0x20AC,
}
PDFDOC_UNDEFINED = {0x7F, 0x9F, 0xAD}
PDFDOC_OF = {ch: code for code, ch in PDFDOC_OTHER.items()}

failures = []


def fail(text):
    failures.append(text)
    if len(failures) <= 40:
        print("FAIL: " + text)


def show(text):
    return " ".join(f"U+{ord(c):04X}" for c in text)


# ---------------------------------------------------------------- the oracle

def prohibited(c):
    return (stringprep.in_table_c12(c) or stringprep.in_table_c21_c22(c) or stringprep.in_table_c3(c)
            or stringprep.in_table_c4(c) or stringprep.in_table_c5(c) or stringprep.in_table_c6(c)
            or stringprep.in_table_c7(c) or stringprep.in_table_c8(c) or stringprep.in_table_c9(c))


def saslprep(text):
    """RFC 4013 for stored strings; None where it refuses the text."""
    if any(stringprep.in_table_a1(c) for c in text):
        return None
    mapped = "".join(" " if stringprep.in_table_c12(c) else c for c in text if not stringprep.in_table_b1(c))
    prepared = UCD.normalize("NFKC", mapped)
    if any(prohibited(c) or stringprep.in_table_a1(c) for c in prepared):
        return None
    right_to_left = [stringprep.in_table_d1(c) for c in prepared]
    if any(right_to_left):
        if any(stringprep.in_table_d2(c) for c in prepared):
            return None
        if not (right_to_left[0] and right_to_left[-1]):
            return None
    return prepared


def pdfdoc_bytes(text):
    out = bytearray()
    for c in text:
        code = ord(c)
        if code in PDFDOC_OF:
            out.append(PDFDOC_OF[code])
        elif code <= 0xFF and code not in PDFDOC_OTHER and code not in PDFDOC_UNDEFINED:
            out.append(code)
        else:
            return None
    return bytes(out)


def latin1_bytes(text):
    try:
        return text.encode("latin-1")
    except UnicodeEncodeError:
        return None


def oracle(text, encryption):
    """True when every reader family sends the same bytes for the typed text."""
    if encryption == AES256:
        return saslprep(text) == text and len(text.encode("utf-8")) <= 127
    # No reader's field sends a control character.
    if any(ord(c) < 0x20 for c in text):
        return False
    latin1 = latin1_bytes(text)
    return latin1 is not None and latin1 == pdfdoc_bytes(text)


_pair_firsts = {}


def pair_firsts():
    """For each character, the characters before it in a canonical pair."""
    if not _pair_firsts:
        for composite in range(0x110000):
            decomposition = UCD.decomposition(chr(composite))
            if decomposition and not decomposition.startswith("<"):
                parts = [chr(int(p, 16)) for p in decomposition.split()]
                if len(parts) == 2:
                    _pair_firsts.setdefault(parts[1], []).append(parts[0])
    return _pair_firsts


def changing_context(c):
    """A text holding `c` that NFKC changes although `c` alone stays, or None."""
    code = ord(c)
    contexts = []
    if UCD.combining(c) != 0:
        # A mark of another class beside it is put in order.
        low, high = "\u0334", "\u0345"  # classes 1 and 240
        contexts += ["a" + c + low, "a" + high + c]
    contexts += [first + c for first in pair_firsts().get(c, [])]
    if 0x1161 <= code <= 0x1175:
        contexts.append("\u1100" + c)
    if 0x11A8 <= code <= 0x11C2:
        contexts.append("\uAC00" + c)
    for text in contexts:
        if UCD.normalize("NFKC", text) != text:
            return text
    return None


# ---------------------------------------------------------------- the probe

def probe(program, cases):
    """The rules' verdicts for (encryption, text) pairs: "ok", "long" or the refused character."""
    lines = []
    for encryption, text in cases:
        lines.append(f"{encryption} {text.encode('utf-8', 'surrogatepass').hex()}\n")
    out = subprocess.run([program], input="".join(lines), capture_output=True, text=True, check=True).stdout
    verdicts = []
    for line in out.splitlines():
        if line.startswith("char "):
            verdicts.append(bytes.fromhex(line[5:]).decode("utf-8"))
        else:
            verdicts.append(line)
    if len(verdicts) != len(cases):
        sys.exit(f"the probe answered {len(verdicts)} of {len(cases)} passwords")
    return verdicts


def is_valid(text):
    return not any(0xD800 <= ord(c) <= 0xDFFF for c in text)


def check_against_oracle(cases, verdicts, exact):
    """Every verdict agrees with the oracle; a refusal the oracle would not make only
    for a character NFKC changes in some context (never where `exact`)."""
    justified = {}
    for (encryption, text), verdict in zip(cases, verdicts):
        agrees = oracle(text, encryption) if is_valid(text) else False
        where = f"{show(text)} under {ENCRYPTIONS[encryption][1]}"
        if verdict == "ok":
            if not agrees:
                fail(f"{where}: accepted, but not every reader sends it alike")
            continue
        if verdict == "long":
            if encryption != AES256 or len(text.encode("utf-8", "surrogatepass")) <= 127:
                fail(f"{where}: refused as too long")
            elif is_valid(text) and saslprep(text) != text:
                fail(f"{where}: called too long, but a character is at fault")
            continue
        if verdict != "\ufffd" and verdict not in text:
            fail(f"{where}: refused for {show(verdict)}, which it does not hold")
        if verdict == "\ufffd" and is_valid(text) and "\ufffd" not in text:
            fail(f"{where}: refused as not UTF-8")
        if not agrees:
            continue
        # The oracle takes the text whole: only a conservative refusal may differ.
        if exact or encryption != AES256:
            fail(f"{where}: refused for {show(verdict)}, which every reader sends alike")
            continue
        if verdict not in justified:
            justified[verdict] = changing_context(verdict)
        if justified[verdict] is None:
            fail(f"{where}: refused for {show(verdict)}, which NFKC changes in no context")
    return len(justified)


# ---------------------------------------------------------------- the table of kinds

KINDS = [
    ("ASCII", "open sesame 42!"),
    ("Latin-1", "P\u00e4ssw\u00f6rd\u00bf"),
    ("Latin-1 ordinal", "1\u00aa"),
    ("soft hyphen", "ab\u00adcd"),
    ("Greek", "\u03b1\u03b2\u03b3\u03b4"),
    ("Japanese", "\u30d1\u30b9\u30ef\u30fc\u30c9"),
    ("Japanese kanji", "\u5bc6\u7801"),
    ("full-width", "\uff21\uff22\uff23\uff11\uff12\uff13"),
    ("half-width katakana", "\uff71\uff72"),
    ("emoji", "key\U0001f512"),
    ("no-break space", "two\u00a0words"),
    ("ideographic space", "two\u3000words"),
    ("ligature", "\ufb01ne"),
    ("decomposed", "cafe\u0301"),
    ("precomposed", "caf\u00e9"),
    ("smart punctuation", "it\u2019s\u20ac5"),
    ("smart quotes", "\u201cquoted\u201d"),
    ("dashes", "a\u2013b\u2014c"),
    ("ellipsis", "wait\u2026"),
    ("trade mark", "brand\u2122"),
    ("Polish", "\u0142\u00f3d\u017a"),
    ("zero-width space", "a\u200bb"),
    ("tab", "a\tb"),
    ("escape", "a\x1b[2J"),
    ("Hebrew", "\u05e9\u05dc\u05d5\u05dd"),
    ("Hebrew with a digit inside", "\u05e9\u05dc1\u05d5\u05dd"),
    ("Hebrew ending with a digit", "\u05e9\u05dc1"),
    ("Hebrew with a Latin letter", "\u05e9a\u05dc"),
    ("Arabic", "\u0633\u0644\u0627\u0645"),
    ("Hangul", "\uac00\ub098"),
    ("127 bytes", "k" * 127),
    ("128 bytes", "k" * 128),
    ("127 bytes ending in a letter of two", "k" * 125 + "\u00e9"),
    ("128 bytes ending in a letter of two", "k" * 126 + "\u00e9"),
    ("128 bytes of Greek", "\u03b1" * 64),
]


def minimal_pdf(path):
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length 17 >>\nstream\n0 0 m 100 100 l S\nendstream",
    ]
    out = "%PDF-1.7\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n{body}\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n"
    out += "".join(f"{offset:010d} 00000 n \n" for offset in offsets)
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n"
    with open(path, "w", encoding="ascii") as f:
        f.write(out)


def qpdf(*arguments):
    run = subprocess.run(["qpdf", *arguments], capture_output=True)
    return run.returncode, (run.stdout + run.stderr).decode("utf-8", "replace")


def qpdf_opens(target, password_bytes, revision):
    """Empty when qpdf opens `target` with exactly these bytes, with owner
    rights (nothing is restricted) and the revision, and finds it sound."""
    password = "--password=" + password_bytes.hex()
    status, shown = qpdf("--password-mode=hex-bytes", password, "--show-encryption", target)
    if status != 0 or "Supplied password is owner password" not in shown or revision not in shown:
        return shown
    status, checked = qpdf("--password-mode=hex-bytes", password, "--check", target)
    return "" if status == 0 else checked


def named(verdict):
    """How the refusal names the character at fault (a control character by its code)."""
    if verdict == "long":
        return "longer than the 127 bytes"
    code = ord(verdict)
    shown = f"U+{code:04X}" if code < 0x20 or 0x7F <= code <= 0x9F else verdict
    return f"the character \u201c{shown}\u201d"


def through_the_cli(cli, folder, verdicts):
    source = os.path.join(folder, "source.pdf")
    minimal_pdf(source)
    passwords = os.path.join(folder, "password.txt")
    for kind, text in KINDS:
        for encryption, (option, name, revision) in ENCRYPTIONS.items():
            where = f"{kind} under {name}"
            target = os.path.join(folder, f"target-{encryption}.pdf")
            if os.path.exists(target):
                os.remove(target)
            with open(passwords, "w", encoding="utf-8", newline="") as f:
                f.write(text + "\n")
            run = subprocess.run([cli, "--encryption", option, "--user-password-file", passwords, source, target],
                                 capture_output=True)
            stderr = run.stderr.decode("utf-8", "replace")
            if not oracle(text, encryption):
                if run.returncode == 0 or os.path.exists(target):
                    fail(f"{where}: protected, though not every reader sends it alike")
                elif run.returncode != 1 or f"{named(verdicts[encryption, text])}" not in stderr \
                        or f"{name} encryption" not in stderr:
                    fail(f"{where}: refused (exit {run.returncode}) without naming "
                         f"{named(verdicts[encryption, text])} and the encryption: {stderr}")
                continue
            if run.returncode != 0:
                fail(f"{where}: refused: {stderr}")
                continue
            # What each reader family sends for the typed text.
            if encryption == AES256:
                families = {"typed UTF-8": text.encode("utf-8"), "SASLprep": saslprep(text).encode("utf-8")}
            else:
                families = {"Latin-1": latin1_bytes(text), "PDFDocEncoding": pdfdoc_bytes(text)}
            for family, sent in families.items():
                differs = qpdf_opens(target, sent, revision)
                if differs:
                    fail(f"{where}: qpdf does not open the copy with the bytes {family} sends: {differs}")
            # A wrong password is refused, so the opening above means something.
            if not qpdf_opens(target, b"wrong" + text.encode("utf-8"), revision):
                fail(f"{where}: qpdf opens the copy with a wrong password")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program, cli = sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None
    rng = random.Random(20270104)

    # The kinds: the rules and the oracle agree exactly.
    cases_of_kinds = [(e, text) for _, text in KINDS for e in ENCRYPTIONS]
    kind_verdicts = probe(program, cases_of_kinds)
    check_against_oracle(cases_of_kinds, kind_verdicts, exact=True)

    # Every code point alone, surrogates (not UTF-8) included.
    singles = [(e, chr(code)) for code in range(0x110000) for e in ENCRYPTIONS]
    verdicts = probe(program, singles)
    conservative = check_against_oracle(singles, verdicts, exact=False)
    stable = [text for (e, text), v in zip(singles, verdicts) if e == AES256 and v == "ok"]
    latin = [text for (e, text), v in zip(singles, verdicts) if e == 0 and v == "ok"]

    # Where NFKC works across characters: each canonical pair, each mark after
    # a letter, Hangul jamo, and random texts of accepted characters.
    contexts = []
    for code in range(0x110000):
        c = chr(code)
        decomposition = UCD.decomposition(c)
        if decomposition and not decomposition.startswith("<"):
            contexts.append("".join(chr(int(p, 16)) for p in decomposition.split()))
        if UCD.combining(c) != 0:
            contexts.append("a" + c)
    contexts += ["\u1100\u1161", "\uac00\u11a8", "\u1100\u1161\u11a8"]
    rtl = [c for c in stable if stringprep.in_table_d1(c)]
    ltr = [c for c in stable if stringprep.in_table_d2(c)]
    neutral = [c for c in stable if not stringprep.in_table_d1(c) and not stringprep.in_table_d2(c)]
    for _ in range(20000):
        contexts.append("".join(rng.choice(stable) for _ in range(rng.randint(2, 8))))
        pool = rng.choice([rtl + neutral, rtl + neutral + ltr, rtl])
        contexts.append("".join(rng.choice(pool) for _ in range(rng.randint(1, 6))))
        contexts.append("".join(rng.choice(latin) for _ in range(rng.randint(1, 8))))
    cases = [(e, text) for text in contexts for e in ENCRYPTIONS]
    check_against_oracle(cases, probe(program, cases), exact=False)

    if cli is not None:
        with tempfile.TemporaryDirectory() as folder:
            through_the_cli(cli, folder, dict(zip(cases_of_kinds, kind_verdicts)))

    print(f"{len(stable)} characters stay for AES 256-bit, {len(latin)} for the older encryptions; "
          f"{conservative} refused only because NFKC changes them beside others; "
          f"{len(contexts)} texts in context" + (f", {len(KINDS)} kinds through sealmoor-cli" if cli else ""))
    if failures:
        print(f"{len(failures)} failures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
