#!/usr/bin/env python3
"""Planted inputs for the packages' checks, made from the real artefacts with one thing changed
(a CTest report is planted by plant_report, in .ci/lib_reports.sh).

  plant.py zip IN OUT drop|content|time|mode|add ENTRY [MODE]
      The zip archive IN as OUT, its entry ENTRY dropped, with a line added to its content,
      stored a year later, with the rights MODE (octal), or, with add, a new entry of that name
      beside the others (their time and rights).
  plant.py pe-time EXE
      The Windows program EXE with its time stamp a day later.
  plant.py pe-dll EXE OLD NEW
      The Windows program EXE importing the DLL NEW instead of OLD (names of the same length).
"""
import struct
import sys
import zipfile


def plant_zip(source, target, how, name, mode=None):
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w") as new:
        entries = old.infolist()
        if name not in [entry.filename for entry in entries] and how != "add":
            sys.exit(f"plant.py: {source} has no entry {name}")
        for entry in entries:
            data = old.read(entry)
            if entry.filename == name:
                if how == "drop":
                    continue
                if how == "content":
                    data += b"planted\n"
                elif how == "time":
                    entry.date_time = (entry.date_time[0] + 1,) + entry.date_time[1:]
                elif how == "mode":
                    entry.external_attr = (entry.external_attr & 0xFFFF) | (
                        ((entry.external_attr >> 16) & ~0o7777 | int(mode, 8)) << 16)
            new.writestr(entry, data, compress_type=entry.compress_type)
        if how == "add":
            entry = zipfile.ZipInfo(name, entries[-1].date_time)
            entry.external_attr = entries[-1].external_attr
            entry.create_system = entries[-1].create_system
            new.writestr(entry, b"planted\n", compress_type=zipfile.ZIP_DEFLATED)


def plant_pe(path, how, old=None, new=None):
    with open(path, "rb") as file:
        data = bytearray(file.read())
    if how == "pe-time":
        header = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[header:header + 4] == b"PE\0\0", f"{path} is no PE file"
        stamp = struct.unpack_from("<I", data, header + 8)[0]
        struct.pack_into("<I", data, header + 8, stamp + 86400)
    else:
        old, new = old.encode() + b"\0", new.encode() + b"\0"
        assert len(old) == len(new) and old in data, f"{path} names no {old!r}"
        data = data.replace(old, new)
    with open(path, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    if sys.argv[1] == "zip":
        plant_zip(*sys.argv[2:])
    else:
        plant_pe(sys.argv[2], sys.argv[1], *sys.argv[3:])
