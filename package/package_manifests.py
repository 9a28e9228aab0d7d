#!/usr/bin/python3
"""Writes the package managers' manifests for the downloads in a folder.

    package_manifests.py FOLDER VERSION PRODUCT_CODE

FOLDER holds Sealmoor-VERSION-setup.exe, Sealmoor-VERSION.msi and
Sealmoor-VERSION-portable.zip as users download them (signed, when they are),
so the hashes are those of the published files. Writes into FOLDER
  winget/Sealmoor.Sealmoor/VERSION/   a multi-file winget manifest (1.12.0):
                                      version, default locale and installers
  scoop/sealmoor.json                 a Scoop manifest for the zip
The publisher, the copyright and the web addresses come from the environment
(SEALMOOR_PUBLISHER, SEALMOOR_COPYRIGHT, SEALMOOR_HOME_PAGE,
SEALMOOR_LICENSE_PAGE, SEALMOOR_DOWNLOAD_PAGE: cmake/versions.env).
"""
import hashlib
import json
import os
import sys

MANIFEST_VERSION = "1.12.0"
IDENTIFIER = "Sealmoor.Sealmoor"
SHORT_DESCRIPTION = "Password-protects PDF files, one at a time."
LICENSE = "Apache-2.0"


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()


def quoted(text):
    # A YAML double-quoted scalar: JSON's string form is one.
    return json.dumps(text, ensure_ascii=False)


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        file.write("\n".join(lines) + "\n")


def main():
    folder, version, product_code = sys.argv[1:4]
    env = os.environ
    publisher, copyright_line = env["SEALMOOR_PUBLISHER"], env["SEALMOOR_COPYRIGHT"]
    home, licence_page = env["SEALMOOR_HOME_PAGE"], env["SEALMOOR_LICENSE_PAGE"]
    downloads = env["SEALMOOR_DOWNLOAD_PAGE"].rstrip("/") + "/" + version + "/"
    setup = f"Sealmoor-{version}-setup.exe"
    msi = f"Sealmoor-{version}.msi"
    zip_name = f"Sealmoor-{version}-portable.zip"
    hashes = {name: sha256(os.path.join(folder, name)) for name in (setup, msi, zip_name)}

    here = os.path.join(folder, "winget", IDENTIFIER, version)
    head = [f"PackageIdentifier: {IDENTIFIER}", f"PackageVersion: {quoted(version)}"]
    tail = [f"ManifestVersion: {MANIFEST_VERSION}"]
    schema = "# yaml-language-server: $schema=https://aka.ms/winget-manifest.{}.%s.schema.json" % MANIFEST_VERSION

    write(os.path.join(here, f"{IDENTIFIER}.yaml"),
          [schema.format("version"), *head, "DefaultLocale: en-US", "ManifestType: version", *tail])
    write(os.path.join(here, f"{IDENTIFIER}.locale.en-US.yaml"),
          [schema.format("defaultLocale"), *head, "PackageLocale: en-US",
           f"Publisher: {quoted(publisher)}", f"PublisherUrl: {quoted(home)}",
           "PackageName: Sealmoor", f"PackageUrl: {quoted(home)}",
           f"License: {LICENSE}", f"LicenseUrl: {quoted(licence_page)}",
           f"Copyright: {quoted(copyright_line)}", f"ShortDescription: {quoted(SHORT_DESCRIPTION)}",
           "Moniker: sealmoor", "Tags:", "- pdf", "- password", "- encryption",
           "ManifestType: defaultLocale", *tail])

    # The setup's own exit codes (package/sealmoor.nsi); 740 is the system's.
    setup_codes = ["  ExpectedReturnCodes:",
                   "  - InstallerReturnCode: 2", "    ReturnResponse: packageInUse",
                   "  - InstallerReturnCode: 3", "    ReturnResponse: downgrade",
                   "  - InstallerReturnCode: 4", "    ReturnResponse: alreadyInstalled"]

    def installer(name, kind, scope=None):
        lines = ["- Architecture: x64", f"  InstallerType: {kind}"]
        if scope:
            lines.append(f"  Scope: {scope}")
        lines += [f"  InstallerUrl: {quoted(downloads + name)}", f"  InstallerSha256: {quoted(hashes[name])}"]
        return lines

    write(os.path.join(here, f"{IDENTIFIER}.installer.yaml"),
          [schema.format("installer"), *head, "MinimumOSVersion: 6.0.6002.0",
           "InstallModes:", "- interactive", "- silent", "Installers:",
           *installer(setup, "nullsoft", "user"), *setup_codes,
           *installer(setup, "nullsoft", "machine"),
           "  InstallerSwitches:", "    Custom: /AllUsers",
           "  ElevationRequirement: elevationRequired", *setup_codes,
           *installer(msi, "wix", "machine"), f"  ProductCode: {quoted(product_code)}",
           *installer(zip_name, "zip"), "  NestedInstallerType: portable", "  NestedInstallerFiles:",
           "  - RelativeFilePath: Sealmoor\\Sealmoor.exe",
           "  - RelativeFilePath: Sealmoor\\sealmoor-cli.exe", "    PortableCommandAlias: sealmoor-cli",
           "ManifestType: installer", *tail])

    scoop = {
        "version": version,
        "description": SHORT_DESCRIPTION,
        "homepage": home,
        "license": LICENSE,
        "architecture": {"64bit": {"url": downloads + zip_name, "hash": hashes[zip_name].lower()}},
        "extract_dir": "Sealmoor",
        "bin": ["sealmoor-cli.exe"],
        "shortcuts": [["Sealmoor.exe", "Sealmoor"]],
    }
    os.makedirs(os.path.join(folder, "scoop"), exist_ok=True)
    with open(os.path.join(folder, "scoop", "sealmoor.json"), "w", encoding="utf-8", newline="\n") as file:
        json.dump(scoop, file, indent=2)
        file.write("\n")


if __name__ == "__main__":
    main()
