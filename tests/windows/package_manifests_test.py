#!/usr/bin/python3
"""The package managers' manifests of a downloads folder, read back.

    package_manifests_test.py FOLDER VERSION

winget's multi-file manifest (schema 1.12.0): the fields its schemas require,
with their types, patterns and enumerations; one identifier and version in
all three files; each installer's hash that of the file its address names;
the MSI's product code; the setup's exit codes. Scoop's: the zip's address,
hash and commands. Exits non-zero naming each fault.
"""
import hashlib
import json
import os
import re
import subprocess
import sys
import zipfile

import yaml

folder, version = sys.argv[1:3]
faults = []


def fault(text):
    faults.append(text)


IDENTIFIER = r"^[^\.\s\\/:\*\?\"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?\"<>\|\x01-\x1f]{1,32}){1,7}$"
VERSION = r"^[^\\/:\*\?\"<>\|\x01-\x1f]+$"
LOCALE = r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"
URL = r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"
SHA256 = r"^[A-Fa-f0-9]{64}$"
MANIFEST_VERSION = r"^\d+\.\d+\.\d+$"
ENUMS = {
    "Architecture": {"x86", "x64", "arm", "arm64", "neutral"},
    "InstallerType": {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable", "font"},
    "NestedInstallerType": {"msix", "msi", "appx", "exe", "inno", "nullsoft", "wix", "burn", "portable", "font"},
    "Scope": {"user", "machine"},
    "ElevationRequirement": {"elevationRequired", "elevationProhibited", "elevatesSelf"},
    "InstallModes": {"interactive", "silent", "silentWithProgress"},
}
RESPONSES = {"packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse", "missingDependency",
             "diskFull", "insufficientMemory", "invalidParameter", "noNetwork", "contactSupport",
             "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated", "cancelledByUser",
             "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported", "custom"}


def text(where, data, key, pattern=None, lengths=(1, 2048), required=True):
    if key not in data:
        if required:
            fault(f"{where}: no {key}")
        return None
    value = data[key]
    if not isinstance(value, str):
        fault(f"{where}: {key} is a {type(value).__name__}, not a string: {value!r}")
        return None
    if not lengths[0] <= len(value) <= lengths[1]:
        fault(f"{where}: {key} has {len(value)} characters, not {lengths[0]} to {lengths[1]}")
    if pattern and not re.match(pattern, value):
        fault(f"{where}: {key} {value!r} does not match {pattern}")
    return value


def enum(where, data, key, required=False):
    if key in data and data[key] not in ENUMS[key]:
        fault(f"{where}: {key} {data[key]!r} is not one of {sorted(ENUMS[key])}")
    elif key not in data and required:
        fault(f"{where}: no {key}")
    return data.get(key)


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def load(name, kind):
    path = os.path.join(folder, "winget", "Sealmoor.Sealmoor", version, name)
    try:
        with open(path, encoding="utf-8") as file:
            raw = file.read()
        data = yaml.safe_load(raw)
    except (OSError, yaml.YAMLError) as error:
        fault(f"{name}: {error}")
        return {}, ""
    text(name, data, "PackageIdentifier", IDENTIFIER, (1, 128))
    text(name, data, "PackageVersion", VERSION, (1, 128))
    if data.get("PackageIdentifier") != "Sealmoor.Sealmoor" or data.get("PackageVersion") != version:
        fault(f"{name}: identifier and version are {data.get('PackageIdentifier')!r} {data.get('PackageVersion')!r}")
    if data.get("ManifestType") != kind:
        fault(f"{name}: ManifestType is {data.get('ManifestType')!r}, not {kind}")
    if text(name, data, "ManifestVersion", MANIFEST_VERSION) != "1.12.0":
        fault(f"{name}: ManifestVersion is not 1.12.0")
    return data, raw


version_manifest, _ = load("Sealmoor.Sealmoor.yaml", "version")
if text("version", version_manifest, "DefaultLocale", LOCALE, (1, 20)) != "en-US":
    fault("version: DefaultLocale is not en-US")

locale, _ = load("Sealmoor.Sealmoor.locale.en-US.yaml", "defaultLocale")
text("defaultLocale", locale, "PackageLocale", LOCALE, (1, 20))
text("defaultLocale", locale, "Publisher", lengths=(2, 256))
text("defaultLocale", locale, "PackageName", lengths=(2, 256))
text("defaultLocale", locale, "License", lengths=(3, 512))
text("defaultLocale", locale, "ShortDescription", lengths=(3, 256))
for key in ("PublisherUrl", "PackageUrl", "LicenseUrl"):
    text("defaultLocale", locale, key, URL, required=False)

installers, raw = load("Sealmoor.Sealmoor.installer.yaml", "installer")
for mode in installers.get("InstallModes", []):
    if mode not in ENUMS["InstallModes"]:
        fault(f"installer: install mode {mode!r}")
msi_name = f"Sealmoor-{version}.msi"
product_code = subprocess.run(["msiinfo", "export", os.path.join(folder, msi_name), "Property"],
                              capture_output=True, text=True, check=True).stdout
product_code = re.search(r"^ProductCode\t(\S+)", product_code, re.M).group(1)
found = set()
for index, entry in enumerate(installers.get("Installers") or []):
    where = f"installer {index}"
    enum(where, entry, "Architecture", required=True)
    kind = enum(where, entry, "InstallerType", required=True)
    scope = enum(where, entry, "Scope")
    enum(where, entry, "ElevationRequirement")
    url = text(where, entry, "InstallerUrl", URL)
    digest = text(where, entry, "InstallerSha256", SHA256, (64, 64))
    if digest and f'InstallerSha256: "{digest}"' not in raw:
        fault(f"{where}: InstallerSha256 is not a quoted string")
    name = (url or "").rsplit("/", 1)[-1]
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        fault(f"{where}: {url} names no file of the downloads")
    elif digest and digest.lower() != sha256(path):
        fault(f"{where}: InstallerSha256 is not the SHA-256 of {name}")
    codes = {}
    for code in entry.get("ExpectedReturnCodes", []):
        if not isinstance(code.get("InstallerReturnCode"), int) or code["InstallerReturnCode"] == 0:
            fault(f"{where}: return code {code.get('InstallerReturnCode')!r}")
        if code.get("ReturnResponse") not in RESPONSES:
            fault(f"{where}: return response {code.get('ReturnResponse')!r}")
        codes[code.get("InstallerReturnCode")] = code.get("ReturnResponse")
    custom = (entry.get("InstallerSwitches") or {}).get("Custom")
    if kind == "nullsoft":
        if codes != {2: "packageInUse", 3: "downgrade", 4: "alreadyInstalled"}:
            fault(f"{where}: the setup's exit codes are {codes}")
        expected = ("/AllUsers", "elevationRequired") if scope == "machine" else (None, None)
        if (custom, entry.get("ElevationRequirement")) != expected:
            fault(f"{where}: the {scope} setup has switches {custom!r}, elevation {entry.get('ElevationRequirement')!r}")
    if kind in ("msi", "wix") and entry.get("ProductCode") != product_code:
        fault(f"{where}: ProductCode {entry.get('ProductCode')!r} is not the MSI's {product_code}")
    if kind == "zip":
        enum(where, entry, "NestedInstallerType", required=True)
        aliases = {}
        with zipfile.ZipFile(path) as archive:
            members = set(archive.namelist())
        for nested in entry.get("NestedInstallerFiles") or []:
            relative = text(where, nested, "RelativeFilePath", lengths=(1, 512))
            if relative and relative.replace("\\", "/") not in members:
                fault(f"{where}: {relative} is not in {name}")
            alias = text(where, nested, "PortableCommandAlias", lengths=(1, 40), required=False)
            if alias:
                aliases[alias] = relative
        if aliases.get("sealmoor-cli") != "Sealmoor\\sealmoor-cli.exe":
            fault(f"{where}: sealmoor-cli is not a command alias of the zip: {aliases}")
    found.add((kind, scope, name))
wanted = {("nullsoft", "user", f"Sealmoor-{version}-setup.exe"),
          ("nullsoft", "machine", f"Sealmoor-{version}-setup.exe"),
          ("wix", "machine", msi_name), ("zip", None, f"Sealmoor-{version}-portable.zip")}
if found != wanted:
    fault(f"installers: {sorted(found, key=str)}, not {sorted(wanted, key=str)}")

try:
    with open(os.path.join(folder, "scoop", "sealmoor.json"), encoding="utf-8") as file:
        scoop = json.load(file)
    zip_name = f"Sealmoor-{version}-portable.zip"
    target = scoop["architecture"]["64bit"]
    if scoop["version"] != version or not target["url"].endswith("/" + zip_name):
        fault(f"scoop: version {scoop['version']!r}, address {target['url']!r}")
    if target["hash"] != sha256(os.path.join(folder, zip_name)):
        fault("scoop: the hash is not the zip's SHA-256")
    with zipfile.ZipFile(os.path.join(folder, zip_name)) as archive:
        members = set(archive.namelist())
    for command in scoop["bin"] + [shortcut[0] for shortcut in scoop["shortcuts"]]:
        if f"{scoop['extract_dir']}/{command}" not in members:
            fault(f"scoop: {command} is not in the zip's {scoop['extract_dir']}")
except (OSError, KeyError, ValueError) as error:
    fault(f"scoop: {error!r}")

for line in faults:
    print("FAIL:", line)
print("package manifests:", "all passed" if not faults else f"{len(faults)} faults")
sys.exit(1 if faults else 0)
