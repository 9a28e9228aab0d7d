#!/usr/bin/python3
"""Writes the sparse package that puts Sealmoor's handler into the first
context menu of Windows 11:

    sparse_package.py OUT VERSION PUBLISHER PUBLISHER_NAME CLSID_HEADER LOGO150 LOGO44

OUT is the .msix written; PUBLISHER is the subject of the certificate that
signs it, as Windows spells a subject ("CN=..., O=..."), PUBLISHER_NAME the
name shown for it; CLSID_HEADER the C++ header that holds the handler's
class (kVerbCommandClsidText); LOGO150 and LOGO44 the square logos, PNG.

The package holds no program: it allows external content, and Windows takes
Sealmoor.exe and SealmoorShell.dll from the folder given when it is
registered (Add-AppxPackage -ExternalLocation), the install folder.

A package is a ZIP whose entries are the package's files, then
AppxBlockMap.xml (the SHA-256 of each 64 KiB block of each file, which
Windows checks as it reads them) and [Content_Types].xml. The files and the
block map are stored, so that a block's bytes in the ZIP are the block
itself; [Content_Types].xml, which the block map does not cover, is
deflated, as osslsigncode keeps an entry's method when it rewrites the
types to add its signature's and deflates what it writes. The same
inputs give the same bytes: a fixed order, no attributes of the build
machine and the time SOURCE_DATE_EPOCH (else 1980-01-01).
"""

import base64
import hashlib
import os
import re
import struct
import sys
import time
import zlib
from xml.sax.saxutils import quoteattr, escape

BLOCK = 65536
IDENTITY_NAME = "Sealmoor.ShellMenu"
DLL = "SealmoorShell.dll"
PROGRAM = "Sealmoor.exe"


def clsid_of(header):
    """The class as the header spells it for registrations, without braces."""
    with open(header, encoding="utf-8") as f:
        found = re.search(r'kVerbCommandClsidText\[\]\s*=\s*L"\{([0-9A-Fa-f-]{36})\}"', f.read())
    if not found:
        sys.exit(f"sparse_package: no kVerbCommandClsidText in {header}")
    return found.group(1).upper()


def manifest(version, publisher, publisher_name, clsid):
    a = quoteattr
    return f"""<?xml version="1.0" encoding="utf-8"?>
<Package xmlns="http://schemas.microsoft.com/appx/manifest/foundation/windows10"
         xmlns:uap="http://schemas.microsoft.com/appx/manifest/uap/windows10"
         xmlns:uap10="http://schemas.microsoft.com/appx/manifest/uap/windows10/10"
         xmlns:desktop4="http://schemas.microsoft.com/appx/manifest/desktop/windows10/4"
         xmlns:desktop5="http://schemas.microsoft.com/appx/manifest/desktop/windows10/5"
         xmlns:com="http://schemas.microsoft.com/appx/manifest/com/windows10"
         xmlns:rescap="http://schemas.microsoft.com/appx/manifest/foundation/windows10/restrictedcapabilities"
         IgnorableNamespaces="uap uap10 desktop4 desktop5 com rescap">
  <Identity Name="{IDENTITY_NAME}" Publisher={a(publisher)} Version="{version}" ProcessorArchitecture="x64"/>
  <Properties>
    <DisplayName>Sealmoor</DisplayName>
    <PublisherDisplayName>{escape(publisher_name)}</PublisherDisplayName>
    <Logo>Assets\\Square150x150Logo.png</Logo>
    <uap10:AllowExternalContent>true</uap10:AllowExternalContent>
  </Properties>
  <Resources>
    <Resource Language="en-us"/>
  </Resources>
  <Dependencies>
    <TargetDeviceFamily Name="Windows.Desktop" MinVersion="10.0.19041.0" MaxVersionTested="10.0.26100.0"/>
  </Dependencies>
  <Capabilities>
    <rescap:Capability Name="runFullTrust"/>
    <rescap:Capability Name="unvirtualizedResources"/>
  </Capabilities>
  <Applications>
    <Application Id="Sealmoor" Executable="{PROGRAM}" uap10:TrustLevel="mediumIL" uap10:RuntimeBehavior="win32App">
      <uap:VisualElements DisplayName="Sealmoor" Description="Password-protect a PDF file"
                          BackgroundColor="transparent" AppListEntry="none"
                          Square150x150Logo="Assets\\Square150x150Logo.png" Square44x44Logo="Assets\\Square44x44Logo.png"/>
      <Extensions>
        <desktop4:Extension Category="windows.fileExplorerContextMenus">
          <desktop4:FileExplorerContextMenus>
            <desktop5:ItemType Type="*">
              <desktop5:Verb Id="Sealmoor" Clsid="{clsid}"/>
            </desktop5:ItemType>
          </desktop4:FileExplorerContextMenus>
        </desktop4:Extension>
        <com:Extension Category="windows.comServer">
          <com:ComServer>
            <com:SurrogateServer DisplayName="Sealmoor context menu">
              <com:Class Id="{clsid}" Path="{DLL}" ThreadingModel="STA"/>
            </com:SurrogateServer>
          </com:ComServer>
        </com:Extension>
      </Extensions>
    </Application>
  </Applications>
</Package>
""".encode("utf-8")


CONTENT_TYPES = b"""<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="png" ContentType="image/png"/>
<Override PartName="/AppxManifest.xml" ContentType="application/vnd.ms-appx.manifest+xml"/>
<Override PartName="/AppxBlockMap.xml" ContentType="application/vnd.ms-appx.blockmap+xml"/>
</Types>
"""


def dos_time(epoch):
    t = time.gmtime(max(epoch, 315532800))
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


STORED, DEFLATED = 0, 8


def packed(data, method):
    """The entry's bytes in the ZIP: the data itself, or raw deflate."""
    if method == STORED:
        return data
    squeeze = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return squeeze.compress(data) + squeeze.flush()


def local_header(name, data, when, method=STORED):
    """The local file header of an entry, without a data descriptor."""
    encoded = name.encode("ascii")
    return struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 20, 0, method, when[0], when[1],
                       zlib.crc32(data), len(packed(data, method)), len(data), len(encoded), 0) + encoded


def block_map(files, when):
    """AppxBlockMap.xml of the package's files, [(zip name, bytes)]."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<BlockMap xmlns="http://schemas.microsoft.com/appx/2010/blockmap" '
             'HashMethod="http://www.w3.org/2001/04/xmlenc#sha256">']
    for name, data in files:
        lfh = len(local_header(name, data, when))
        lines.append(f'<File Name={quoteattr(name.replace("/", chr(92)))} Size="{len(data)}" LfhSize="{lfh}">')
        for start in range(0, len(data), BLOCK):
            digest = hashlib.sha256(data[start:start + BLOCK]).digest()
            lines.append(f'<Block Hash="{base64.b64encode(digest).decode("ascii")}"/>')
        lines.append('</File>')
    lines.append('</BlockMap>')
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


def write_zip(path, entries, when):
    out = bytearray()
    central = bytearray()
    for name, data, method in entries:
        offset = len(out)
        body = packed(data, method)
        out += local_header(name, data, when, method) + body
        encoded = name.encode("ascii")
        central += struct.pack("<4sHHHHHHIIIHHHHHII", b"PK\x01\x02", 20, 20, 0, method, when[0], when[1],
                               zlib.crc32(data), len(body), len(data), len(encoded), 0, 0, 0, 0, 0,
                               offset) + encoded
    start = len(out)
    out += central
    out += struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, len(entries), len(entries), len(central), start, 0)
    with open(path + ".writing", "wb") as f:
        f.write(out)
    os.replace(path + ".writing", path)


def main(argv):
    if len(argv) != 8:
        sys.exit("usage: sparse_package.py OUT VERSION PUBLISHER PUBLISHER_NAME CLSID_HEADER LOGO150 LOGO44")
    out, version, publisher, publisher_name, header, logo150, logo44 = argv[1:]
    if not re.fullmatch(r"(\d{1,5}\.){3}\d{1,5}", version) or any(int(n) > 65535 for n in version.split(".")):
        sys.exit(f"sparse_package: {version} is no package version (four numbers up to 65535)")
    if not publisher.strip():
        sys.exit("sparse_package: no publisher")
    when = dos_time(int(os.environ.get("SOURCE_DATE_EPOCH") or 315532800))

    def read(path):
        with open(path, "rb") as f:
            return f.read()

    files = [("AppxManifest.xml", manifest(version, publisher, publisher_name, clsid_of(header))),
             ("Assets/Square150x150Logo.png", read(logo150)),
             ("Assets/Square44x44Logo.png", read(logo44))]
    entries = [(name, data, STORED) for name, data in files]
    entries += [("AppxBlockMap.xml", block_map(files, when), STORED),
                ("[Content_Types].xml", CONTENT_TYPES, DEFLATED)]
    write_zip(out, entries, when)


if __name__ == "__main__":
    main(sys.argv)
