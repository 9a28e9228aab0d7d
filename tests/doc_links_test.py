#!/usr/bin/env python3
"""Every relative link of the README and of docs/ names a file that exists,
and a link to a heading (#part) names a heading of that file, as a Markdown
viewer makes its anchors (lower case, punctuation dropped, blanks as -).
  doc_links_test.py REPOSITORY"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def anchors(path):
    names = set()
    in_code = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            in_code = not in_code
        match = None if in_code else HEADING.match(line)
        if match:
            text = re.sub(r"[`*_]", "", match.group(1)).lower()
            names.add(re.sub(r"[^\w\- ]", "", text).replace(" ", "-"))
    return names


def faults(repo):
    pages = [repo / "README.md", *sorted((repo / "docs").rglob("*.md"))]
    for page in pages:
        text = page.read_text(encoding="utf-8")
        # Links inside code spans and indented code are not links.
        text = re.sub(r"`[^`]*`", "", text)
        text = "\n".join(l for l in text.splitlines() if not l.startswith("    "))
        for target in LINK.findall(text):
            if re.match(r"^[a-z]+:", target):
                continue
            file_part, _, anchor = target.partition("#")
            linked = (page.parent / file_part).resolve() if file_part else page
            where = f"{page.relative_to(repo)}: {target}"
            if not linked.is_file():
                yield f"{where}: no such file"
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                yield f"{where}: no such heading in {linked.relative_to(repo)}"
            elif linked.suffix == ".png" and linked.read_bytes()[:8] != b"\x89PNG\r\n\x1a\n":
                yield f"{where}: not a PNG file"


def main():
    repo = pathlib.Path(sys.argv[1]).resolve()
    found = list(faults(repo))
    for fault in found:
        print(fault)
    if found:
        return 1
    print("doc links: every relative link resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
