#!/usr/bin/env python3
"""Counts byte patterns in the readable memory of a Wine program, for a
Windows test that cannot read another process's Linux memory itself.

    memory_scan.py FOLDER

Serves the requests the test writes into FOLDER until FOLDER/done appears:
for each NAME.request (lines "prefix WINEPREFIX", "program NAME.exe",
"pattern LABEL HEX"), it finds the Linux process of that program in that
Wine prefix, reads every readable region of /proc/PID/mem and writes
NAME.result: "pid PID" and "LABEL COUNT" per pattern, or "error TEXT".
Root (or the right to trace the process) is needed to read its memory."""
import os
import sys
import time

CHUNK = 64 << 20


def find_process(prefix, program):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv0 = f.read().split(b"\0")[0].decode("utf-8", "replace")
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        name = argv0.replace("\\", "/").rsplit("/", 1)[-1]
        if name.lower() == program.lower() and f"WINEPREFIX={prefix}".encode() in environ:
            return int(entry)
    return None


def count_patterns(pid, patterns):
    counts = {label: 0 for label in patterns}
    longest = max(len(p) for p in patterns.values())
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", 0) as mem:
        for line in maps:
            fields = line.split()
            start, end = (int(x, 16) for x in fields[0].split("-"))
            name = fields[5] if len(fields) > 5 else ""
            if "r" not in fields[1] or name in ("[vvar]", "[vsyscall]"):
                continue
            tail = b""
            for at in range(start, end, CHUNK):
                try:
                    mem.seek(at)
                    data = mem.read(min(CHUNK, end - at))
                except OSError:
                    tail = b""
                    continue
                # A match across two chunks counts once, from the tail kept.
                window = tail + data
                for label, pattern in patterns.items():
                    counts[label] += window.count(pattern) - tail.count(pattern)
                tail = window[-(longest - 1):] if longest > 1 else b""
    return counts


def serve(request_path):
    prefix, program, patterns = None, None, {}
    with open(request_path) as f:
        for line in f:
            words = line.split()
            if len(words) >= 2 and words[0] == "prefix":
                prefix = line.split(" ", 1)[1].rstrip("\r\n")
            elif len(words) == 2 and words[0] == "program":
                program = words[1]
            elif len(words) == 3 and words[0] == "pattern":
                patterns[words[1]] = bytes.fromhex(words[2])
    if not prefix or not program or not patterns:
        return "error the request names no prefix, program or pattern\n"
    pid = find_process(prefix, program)
    if pid is None:
        return f"error no process of {program} in {prefix}\n"
    counts = count_patterns(pid, patterns)
    return f"pid {pid}\n" + "".join(f"{label} {n}\n" for label, n in counts.items())


def main():
    folder = sys.argv[1]
    while not os.path.exists(os.path.join(folder, "done")):
        for entry in sorted(os.listdir(folder)):
            if not entry.endswith(".request"):
                continue
            request = os.path.join(folder, entry)
            try:
                answer = serve(request)
            except Exception as e:  # the test reads the reason
                answer = f"error {type(e).__name__}: {e}\n"
            result = request[: -len(".request")] + ".result"
            with open(result + ".part", "w") as f:
                f.write(answer)
            os.rename(result + ".part", result)
            os.remove(request)
        time.sleep(0.05)


if __name__ == "__main__":
    main()
