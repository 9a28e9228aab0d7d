#!/usr/bin/python3
"""Reads a sparse package back as Windows would check it, apart from the code
that writes it:

    sparse_package_reader.py PACKAGE PUBLISHER CLSID_HEADER [signed] [external=FOLDER]

Every file's entry in AppxBlockMap.xml (its size, the size of its local
header, the SHA-256 of each 64 KiB block), every entry's content type, and
the manifest: the publisher given, external content allowed, the program and
its trust level, the logos there and of their sizes, the context-menu verb
and the COM class naming the handler's class and its DLL. With `signed`,
the package carries its signature; with external=FOLDER, the folder it is
registered with holds the program and the DLL the manifest names, the DLL
exporting the class factory. Prints what is wrong; exits 1 if any.
"""

import base64
import os
import hashlib
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "m": "http://schemas.microsoft.com/appx/manifest/foundation/windows10",
    "uap": "http://schemas.microsoft.com/appx/manifest/uap/windows10",
    "uap10": "http://schemas.microsoft.com/appx/manifest/uap/windows10/10",
    "desktop4": "http://schemas.microsoft.com/appx/manifest/desktop/windows10/4",
    "desktop5": "http://schemas.microsoft.com/appx/manifest/desktop/windows10/5",
    "com": "http://schemas.microsoft.com/appx/manifest/com/windows10",
    "b": "http://schemas.microsoft.com/appx/2010/blockmap",
    "t": "http://schemas.openxmlformats.org/package/2006/content-types",
}
FOOTPRINT = {"AppxBlockMap.xml", "[Content_Types].xml", "AppxSignature.p7x"}
problems = []


def check(condition, text):
    if not condition:
        problems.append(text)
    return condition


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def read_blocks(package, raw, names):
    blocks = ET.fromstring(package.read("AppxBlockMap.xml"))
    check(blocks.get("HashMethod") == "http://www.w3.org/2001/04/xmlenc#sha256",
          f"the block map hashes with {blocks.get('HashMethod')}")
    mapped = set()
    for entry in blocks.findall("b:File", NS):
        name = entry.get("Name", "").replace("\\", "/")
        mapped.add(name)
        if not check(name in names, f"the block map names {name}, which the package lacks"):
            continue
        info = package.getinfo(name)
        data = package.read(name)
        check(int(entry.get("Size", -1)) == len(data), f"{name}: the block map's size {entry.get('Size')}, "
              f"the file's {len(data)}")
        # The local header as it lies in the package: 30 bytes, the name, the extra field.
        fixed = raw[info.header_offset:info.header_offset + 30]
        name_length, extra_length = struct.unpack("<HH", fixed[26:30])
        check(fixed[:4] == b"PK\x03\x04", f"{name}: no local header at {info.header_offset}")
        check(int(entry.get("LfhSize", -1)) == 30 + name_length + extra_length,
              f"{name}: LfhSize {entry.get('LfhSize')}, the header has {30 + name_length + extra_length} bytes")
        hashes = [b.get("Hash") for b in entry.findall("b:Block", NS)]
        expected = [base64.b64encode(hashlib.sha256(data[i:i + 65536]).digest()).decode()
                    for i in range(0, len(data), 65536)]
        check(len(hashes) == len(expected), f"{name}: {len(hashes)} blocks in the map, {len(expected)} in the file")
        for number, (have, want) in enumerate(zip(hashes, expected)):
            check(have == want, f"{name}: block {number}'s hash is {have}, the block's {want}")
        for b in entry.findall("b:Block", NS):
            # A stored block is the block itself; a deflated one says its size.
            check((b.get("Size") is None) == (info.compress_type == zipfile.ZIP_STORED),
                  f"{name}: a block's Size does not fit how the file is stored")
    for name in names - FOOTPRINT:
        check(name in mapped, f"{name} is not in the block map")


def read_types(package, names):
    types = ET.fromstring(package.read("[Content_Types].xml"))
    defaults = {d.get("Extension").lower() for d in types.findall("t:Default", NS)}
    overrides = {o.get("PartName") for o in types.findall("t:Override", NS)}
    for name in names - {"[Content_Types].xml"}:
        check("/" + name in overrides or name.rsplit(".", 1)[-1].lower() in defaults, f"{name} has no content type")
    check("/AppxManifest.xml" in overrides and "/AppxBlockMap.xml" in overrides,
          "the manifest or the block map has no content type of its own")


def read_manifest(package, names, publisher, clsid, external):
    manifest = ET.fromstring(package.read("AppxManifest.xml"))
    identity = manifest.find("m:Identity", NS)
    check(identity is not None and identity.get("Publisher") == publisher,
          f"the publisher is {identity.get('Publisher') if identity is not None else None}, not {publisher}")

    def logo(path, size, what):
        name = (path or "").replace("\\", "/")
        if check(name in names, f"{what}: {path} is not in the package"):
            check(png_size(package.read(name)) == size, f"{what}: {path} is not a PNG of {size}")

    props = manifest.find("m:Properties", NS)
    logo(props.findtext("m:Logo", namespaces=NS), (150, 150), "the package's logo")
    check(props.findtext("uap10:AllowExternalContent", namespaces=NS) == "true", "external content is not allowed")
    apps = manifest.findall("m:Applications/m:Application", NS)
    if not check(len(apps) == 1, f"{len(apps)} applications"):
        return
    app = apps[0]
    check(app.get("Executable") == "Sealmoor.exe", f"the application is {app.get('Executable')}")
    check(app.get(f"{{{NS['uap10']}}}TrustLevel") == "mediumIL", "the trust level is not mediumIL")
    check(app.get(f"{{{NS['uap10']}}}RuntimeBehavior") == "win32App", "the program does not run as a Win32 one")
    visual = app.find("uap:VisualElements", NS)
    if check(visual is not None, "no VisualElements"):
        logo(visual.get("Square150x150Logo"), (150, 150), "the 150-pixel logo")
        logo(visual.get("Square44x44Logo"), (44, 44), "the 44-pixel logo")
    verbs = app.findall("m:Extensions/desktop4:Extension[@Category='windows.fileExplorerContextMenus']"
                        "/desktop4:FileExplorerContextMenus/desktop5:ItemType/desktop5:Verb", NS)
    types = app.findall(".//desktop5:ItemType", NS)
    check([t.get("Type") for t in types] == ["*"], f"the menu's item types: {[t.get('Type') for t in types]}")
    check([v.get("Clsid") for v in verbs] == [clsid], f"the verb's classes {[v.get('Clsid') for v in verbs]}, "
          f"not {clsid}")
    classes = app.findall("m:Extensions/com:Extension[@Category='windows.comServer']/com:ComServer"
                          "/com:SurrogateServer/com:Class", NS)
    check([(c.get("Id"), c.get("Path")) for c in classes] == [(clsid, "SealmoorShell.dll")],
          f"the COM classes: {[(c.get('Id'), c.get('Path')) for c in classes]}")
    if external is None:
        return
    for name in [app.get("Executable")] + [c.get("Path") for c in classes]:
        path = os.path.join(external, name or "")
        if check(os.path.isfile(path), f"{name} is not in {external}"):
            with open(path, "rb") as f:
                data = f.read()
            check(data[:2] == b"MZ", f"{name} is no Windows program")
            if name.lower().endswith(".dll"):
                check(b"DllGetClassObject\0" in data, f"{name} exports no DllGetClassObject")


def main(argv):
    options = argv[4:]
    external = next((o[len("external="):] for o in options if o.startswith("external=")), None)
    if len(argv) < 4 or any(o != "signed" and not o.startswith("external=") for o in options):
        sys.exit("usage: sparse_package_reader.py PACKAGE PUBLISHER CLSID_HEADER [signed] [external=FOLDER]")
    path, publisher, header = argv[1:4]
    with open(header, encoding="utf-8") as f:
        clsid = re.search(r'kVerbCommandClsidText\[\]\s*=\s*L"\{([^}]*)\}"', f.read()).group(1)
    with open(path, "rb") as f:
        raw = f.read()
    try:
        package = zipfile.ZipFile(path)
        bad = package.testzip()
    except zipfile.BadZipFile as error:
        print(f"FAIL: {path} is no ZIP: {error}")
        return 1
    check(bad is None, f"{bad}: its CRC does not match")
    names = set(package.namelist())
    check(len(names) == len(package.namelist()), "a name is there twice")
    wanted = {"AppxManifest.xml", "AppxBlockMap.xml", "[Content_Types].xml"}
    check(wanted <= names, f"the package lacks {wanted - names}")
    signed = "signed" in options
    if check(("AppxSignature.p7x" in names) == signed, "signed" if not signed else "not signed") and signed:
        check(package.read("AppxSignature.p7x")[:4] == b"PKCX", "AppxSignature.p7x does not start with PKCX")
    read_blocks(package, raw, names)
    read_types(package, names)
    read_manifest(package, names, publisher, clsid, external)
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
