#!/usr/bin/python3
"""Sets the two times of an MSI's summary information, "Created" and "Last
saved", to one moment, so that a package made twice has the same bytes:
    msi_summary_times.py PACKAGE.msi EPOCH_SECONDS
wixl writes the time of the build there, and msibuild cannot set them. The
stream keeps its size, so it is rewritten in place (Debian's olefile).
"""
import struct
import sys

import olefile

STREAM = "\x05SummaryInformation"
CREATED, LAST_SAVED, VT_FILETIME = 12, 13, 64


def main(path, epoch):
    filetime = (int(epoch) + 11644473600) * 10_000_000
    with olefile.OleFileIO(path, write_mode=True) as package:
        data = bytearray(package.openstream(STREAM).read())
        # The property set's header (28 bytes), then its one section's
        # format id and offset; the section lists (id, offset) pairs.
        section = struct.unpack_from("<I", data, 28 + 16)[0]
        count = struct.unpack_from("<I", data, section + 4)[0]
        found = set()
        for i in range(count):
            pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
            if pid in (CREATED, LAST_SAVED):
                where = section + offset
                if struct.unpack_from("<I", data, where)[0] != VT_FILETIME:
                    sys.exit(f"{path}: summary property {pid} is not a time")
                struct.pack_into("<Q", data, where + 4, filetime)
                found.add(pid)
        if found != {CREATED, LAST_SAVED}:
            sys.exit(f"{path}: the summary has no creation or save time")
        package.write_stream(STREAM, bytes(data))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: msi_summary_times.py PACKAGE.msi EPOCH_SECONDS")
    main(sys.argv[1], sys.argv[2])
