#!/usr/bin/python3
"""Checks the resources of the built veltrano.exe: the icon group 32512 whose one image is the
logo PNG byte for byte, the version information 1.0.0, and the manifest, which selects Common
Controls 6 and nothing else.

usage: check_resources.py VELTRANO_EXE LOGO_PNG MANIFEST COMPANY_NAME
Needs Debian's python3-pefile (run with /usr/bin/python3).
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def resources(pe):
    """{type id: {name id: data}} of the first language of each resource."""
    table = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            language = name.directory.entries[0]
            entry = language.data.struct
            data = pe.get_memory_mapped_image()[entry.OffsetToData:entry.OffsetToData + entry.Size]
            table.setdefault(kind.id, {})[name.id if name.id is not None else str(name.name)] = data
    return table


def check_icon(table, logo):
    groups = table.get(RT_GROUP_ICON, {})
    check(list(groups) == [32512], f"icon groups {list(groups)}, expected [32512]")
    if 32512 not in groups:
        return
    reserved, kind, count = struct.unpack_from("<HHH", groups[32512])
    check((reserved, kind, count) == (0, 1, 1), f"icon group header {reserved, kind, count}")
    width, height, colours, _, planes, bits, size, image_id = struct.unpack_from(
        "<BBBBHHIH", groups[32512], 6)
    check((width, height) == (0, 0), f"icon image {width}x{height}, expected 256x256 (0, 0)")
    check(bits == 32, f"icon image has {bits} bits per pixel, expected 32")
    check(image_id == 1, f"icon image is resource {image_id}, expected 1")
    image = table.get(RT_ICON, {}).get(image_id)
    check(image == logo, "icon image 1 differs from ui/logo.png")
    check(size == len(logo), f"icon group gives the image {size} bytes, logo has {len(logo)}")
    check(list(table.get(RT_ICON, {})) == [1], f"icon images {list(table.get(RT_ICON, {}))}")


def check_version(pe, company):
    fixed = pe.VS_FIXEDFILEINFO[0]
    check((fixed.FileVersionMS, fixed.FileVersionLS) == (0x00010000, 0),
          f"file version {fixed.FileVersionMS:#x}.{fixed.FileVersionLS:#x}, expected 1.0.0.0")
    check((fixed.ProductVersionMS, fixed.ProductVersionLS) == (0x00010000, 0),
          f"product version {fixed.ProductVersionMS:#x}.{fixed.ProductVersionLS:#x}")
    tables = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                tables[table.LangID.decode()] = {
                    key.decode(): value.decode() for key, value in table.entries.items()}
    check(list(tables) == ["000004b0"], f"string tables {list(tables)}, expected ['000004b0']")
    expected = {
        "CompanyName": company,
        "FileDescription": "Veltrano",
        "FileVersion": "1.0.0",
        "ProductName": "Veltrano",
        "ProductVersion": "1.0.0",
    }
    check(tables.get("000004b0") == expected,
          f"version strings {tables.get('000004b0')}, expected {expected}")


def check_manifest(table, source):
    manifests = table.get(RT_MANIFEST, {})
    check(list(manifests) == [1], f"manifests {list(manifests)}, expected [1]")
    text = manifests.get(1, b"")
    check(text == source, "the manifest resource differs from its source file")
    root = ElementTree.fromstring(text)
    check([child.tag for child in root] == [ASSEMBLY + "dependency"],
          f"the manifest declares {[child.tag for child in root]}, expected only a dependency")
    identities = root.findall(f"{ASSEMBLY}dependency/{ASSEMBLY}dependentAssembly/"
                              f"{ASSEMBLY}assemblyIdentity")
    expected = {
        "type": "win32",
        "name": "Microsoft.Windows.Common-Controls",
        "version": "6.0.0.0",
        "processorArchitecture": "*",
        "publicKeyToken": "6595b64144ccf1df",
        "language": "*",
    }
    check([identity.attrib for identity in identities] == [expected],
          f"the manifest's dependencies {[i.attrib for i in identities]}, expected {[expected]}")


def main():
    executable, logo_path, manifest_path, company = sys.argv[1:5]
    pe = pefile.PE(executable)
    table = resources(pe)
    with open(logo_path, "rb") as logo, open(manifest_path, "rb") as manifest:
        check_icon(table, logo.read())
        check_version(pe, company)
        check_manifest(table, manifest.read())
    kinds = sorted(table)
    check(kinds == sorted([RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST]),
          f"resource types {kinds}, expected icon, icon group, version and manifest only")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("resources: icon group 32512 = logo.png, version 1.0.0.0 / \"1.0.0\", manifest ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
