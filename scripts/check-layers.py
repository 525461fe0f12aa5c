#!/usr/bin/env python3
"""Fails when a source folder includes what it may not use.

The folders and what each may use come from the table of HACKING.md ("The
folders"), the one place they are written down: a folder may include its own
headers, those of the folders in its "may use" column and, through those,
what they build on. Qt's modules count as folders too (QtWidgets builds on
QtGui, QtGui on QtCore), so that a widget header (<QWidget>, <QtWidgets/...>)
outside the folders whose column leads to QtWidgets fails, as does a module
that no column names. A Qt header named by its class alone is looked up among
the headers of Qt's modules.
"""

import os
import re
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_SUFFIXES = (".cpp", ".h")
# How Qt's modules build on each other (Qt's own layering, not in the table).
QT_BUILDS_ON = {"QtCore": [], "QtGui": ["QtCore"], "QtWidgets": ["QtGui"]}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def fail(message):
    print(f"check-layers: {message}", file=sys.stderr)
    sys.exit(2)


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def read_table():
    """The folders that build a library or program, each with its "may use" entries."""
    with open(os.path.join(TOP, "HACKING.md"), encoding="utf-8") as file:
        lines = file.read().splitlines()
    try:
        start = lines.index("## The folders")
    except ValueError:
        fail('HACKING.md has no section "## The folders"')
    rows = []
    for line in lines[start + 1 :]:
        if line.startswith("## "):
            break
        if line.startswith("|"):
            rows.append(cells(line))
    if len(rows) < 3:
        fail("HACKING.md's table of the folders is missing")
    header = [cell.lower() for cell in rows[0]]
    if "folder" not in header or "builds" not in header or "may use" not in header:
        fail("HACKING.md's table of the folders needs the columns folder, builds and may use")
    folder_col, builds_col, uses_col = header.index("folder"), header.index("builds"), header.index("may use")
    table = {}
    for row in rows[2:]:
        folder = row[folder_col].strip("`").rstrip("/")
        if "`tessary" not in row[builds_col]:
            continue  # not a library or program of the project: packaging, tests, bench, locale
        uses = [entry.strip().strip("`").rstrip("/") for entry in row[uses_col].split(",")]
        table[folder] = [entry for entry in uses if entry]
    return table


def closure(table):
    """Everything each folder may include: itself, its column and what those build on."""
    builds_on = dict(QT_BUILDS_ON)
    builds_on.update(table)
    for folder, uses in table.items():
        for entry in uses:
            if entry not in builds_on:
                fail(f'HACKING.md: the "may use" of {folder}/ names {entry}, which is neither a folder nor a Qt module')
    allowed = {}
    for folder in table:
        seen, todo = {folder}, list(table[folder])
        while todo:
            entry = todo.pop()
            if entry not in seen:
                seen.add(entry)
                todo.extend(builds_on[entry])
        allowed[folder] = seen
    return allowed


def qt_headers_dir():
    for command in (["qtpaths6", "--query", "QT_INSTALL_HEADERS"], ["qmake6", "-query", "QT_INSTALL_HEADERS"]):
        try:
            path = subprocess.run(command, capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            continue
        if os.path.isdir(os.path.join(path, "QtCore")):
            return path
    fail("Qt's headers are not found (qtpaths6 and qmake6 come with qt6-base-dev; scripts/setup.sh installs it)")
    return None


class QtModules:
    """The Qt module of a header: <QtWidgets/QWidget>, <QtWidgets>, <QWidget> or <qwidget.h>."""

    def __init__(self):
        self.headers = None
        self.modules = None
        self.known = {}

    def module_of(self, name):
        if self.headers is None:
            self.headers = qt_headers_dir()
            self.modules = sorted(entry for entry in os.listdir(self.headers) if entry.startswith("Qt"))
        first = name.split("/")[0]
        if first in self.modules:
            return first
        if "/" in name or not name.lower().startswith("q"):
            return None
        if name not in self.known:
            found = [module for module in self.modules if os.path.isfile(os.path.join(self.headers, module, name))]
            self.known[name] = found[0] if found else ""
        return self.known[name] or "an unknown Qt module"


def project_folder(including, name, folders):
    """The folder of the project that a quoted or angled include names, if any."""
    here = os.path.dirname(including)
    for candidate in (os.path.join(here, name), os.path.join(TOP, name)):
        if os.path.exists(candidate):
            relative = os.path.relpath(os.path.realpath(candidate), TOP)
            first = relative.split(os.sep)[0]
            return first if first in folders else None
    first = name.split("/")[0]
    return first if "/" in name and first in folders else None


def main():
    table = read_table()
    allowed = closure(table)
    qt = QtModules()
    faults = []
    for folder in table:
        for root, _, names in os.walk(os.path.join(TOP, folder)):
            for file_name in sorted(names):
                if not file_name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(root, file_name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        name = match.group(2)
                        used = project_folder(path, name, table)
                        if used is None and match.group(1) == "<":
                            used = qt.module_of(name)
                        if used is None or used in allowed[folder]:
                            continue
                        may = ", ".join(sorted(allowed[folder] - {folder}))
                        where = os.path.relpath(path, TOP)
                        faults.append(f"{where}:{number}: {folder}/ includes {match.group(0)[match.start(1):]} "
                                      f"({used}); it may use {may}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) cross the layers of HACKING.md's table of the folders.", file=sys.stderr)
        return 1
    print("Every include keeps to the layers of HACKING.md.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
