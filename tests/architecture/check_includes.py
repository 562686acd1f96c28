#!/usr/bin/env python3
"""The includes of src/ against the rules of docs/architecture.md.

usage: check_includes.py SRC_DIR [--known-breaches FILE]

Every breach is printed as 'PATH:LINE: WHAT: RULE': an include that a rule forbids, and a circle
of includes, between the files of one part or between parts, named by its first include. The
status is 1 when a breach is not on the known-breaches list, or when the list names one that is no
longer there; 0 otherwise.
"""

import argparse
import os
import re
import sys

INTERFACE = "platform"
# Each layer of the core with the layers below it that it may include.
CORE_LAYERS = {
    "sim": [],
    "data": ["sim"],
    "view": ["sim"],
    "layers": ["positions", "view", "data", "sim"],
    "app": ["layers", "positions", "view", "data", "sim"],
}
# The position formats (IGC, GPX, NMEA 0183) and the zones' geometry around a position: part of the
# core beside the view, over the standard library alone.
POSITIONS = "positions"
POSITIONS_PARTS = [POSITIONS, "data", "sim", INTERFACE]
CONVERTER = "convert"
# The texts of the user's files and their safe form on a terminal, for the converter and the hosts.
TEXT = "text"
SURFACE = "surface"
# The file system beyond the C++ library, a backend for each system: for the core's logbook and
# track, the converter and the hosts.
FILES = "files"
# The reader of the programs' command lines, by their tables of options: for the converter and the hosts.
OPTIONS = "options"
SURFACE_HEADER = "surface/raster_surface.h"
# Text files read line by line within the data files' limits: a host's own files (the headless
# program's events) are read by the same reader.
LINE_READER_HEADER = "data/text_lines.h"
HOST_COMMON = "hosts/common"
# The position links' calls of each system, which hosts/common's links are written over.
LINK_SYSTEM = "hosts/links"
STATE = "state"
RECORDS_SOURCE = "state/records.cpp"
RESET_HEADER = "state/records.h"
LOGBOOK_HEADER = "sim/logbook.h"
# The headless program's window onto the core's records, which it reads and never writes.
HEADLESS_OUTPUTS = "hosts/headless/json_output.cpp"

# The parts that are a folder of src/ itself; each folder of src/hosts/ is one too.
TOP_PARTS = {INTERFACE, STATE, CONVERTER, TEXT, SURFACE, FILES, OPTIONS, POSITIONS, *CORE_LAYERS}
# What is built the same on every system: the core, the interface, the converter and the host
# pieces that need no toolkit.
TOOLKIT_FREE = {INTERFACE, STATE, CONVERTER, TEXT, OPTIONS, HOST_COMMON, POSITIONS, *CORE_LAYERS}

TOOLKIT_FREE_RULE = ("the core, the interface, the converter, text, options and hosts/common include from outside the project "
                     "only the C++ standard library")
SAME_CODE_RULE = ("the core, the interface, the converter, text, options and hosts/common are the same code on every system: "
                  "no conditional compilation")
HOST_RULE = ("a host includes only its own folder, the interface, app's headers, " + LINE_READER_HEADER + ", " +
             SURFACE_HEADER + ", text, files, options and hosts/common")
OUTPUTS_RULE = ("the headless program's outputs include what a host may and the record headers "
                "(those src/state/records.cpp includes), never " + LOGBOOK_HEADER + " or " + RESET_HEADER)
LOGBOOK_RULE = "no host reads the logbook's kept entries"
FILE_CIRCLE_RULE = ("the files of a part include one another one way: a header and its source never include, "
                    "through others, a file that includes them")
PART_CIRCLE_RULE = "dependencies point one way: a part never includes, through others, a part that includes it"
NO_PART_RULE = "every file of src/ lies in a part of docs/architecture.md; give its folder a rule there and here"
UNKNOWN_FILE_RULE = "an include names a file of a part of src/, by its path from src/"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')
CONDITIONAL = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef)\b.*")
KEPT_ENTRIES = re.compile(r"\blogbook\s*(\.|->)\s*unwritten\b")
# A header of the C++ standard library: a bare name, no folder and no extension.
STANDARD_HEADER = re.compile(r"^[a-z_]+$")


def part_of(path):
    """The part a path from src/ lies in, or None."""
    folders = path.split("/")[:-1]
    if not folders:
        return None
    if folders[0] == "hosts":
        return "hosts/" + folders[1] if len(folders) > 1 else None
    return folders[0] if folders[0] in TOP_PARTS else None


def is_host(part):
    return part.startswith("hosts/") and part not in (HOST_COMMON, LINK_SYSTEM)


def rule_of(part):
    """What a part may include, as a test of the included path and the words of the page."""
    if part == INTERFACE:
        return (lambda path: part_of(path) == INTERFACE), "the interface includes only itself"
    if part == FILES:
        return (lambda path: part_of(path) == FILES), "files includes only itself"
    if part == POSITIONS:
        return ((lambda path: part_of(path) in POSITIONS_PARTS),
                "positions includes only itself, data, sim and the interface")
    if part in CORE_LAYERS:
        allowed = {part, INTERFACE, FILES, *CORE_LAYERS[part]}
        words = ", ".join(["itself", *CORE_LAYERS[part]]) + ", files and the interface"
        return (lambda path: part_of(path) in allowed), f"{part} includes only {words}"
    if part == STATE:
        allowed = {STATE, INTERFACE, *CORE_LAYERS}
        return ((lambda path: part_of(path) in allowed and (part_of(path) in (STATE, INTERFACE) or
                                                             path.endswith(".h"))),
                "the records include only their own folder, the interface and the headers of sim, data, view, "
                "layers and app")
    if part == CONVERTER:
        allowed = {CONVERTER, "data", "sim", TEXT, FILES, OPTIONS}
        return ((lambda path: part_of(path) in allowed),
                "the converter includes only itself, data, sim, text, files and options")
    if part == TEXT:
        return (lambda path: part_of(path) == TEXT), "text includes only itself"
    if part == OPTIONS:
        return (lambda path: part_of(path) == OPTIONS), "options includes only itself"
    if part == SURFACE:
        return (lambda path: part_of(path) in (SURFACE, INTERFACE)), "the surface includes only itself and the interface"
    if part == LINK_SYSTEM:
        return ((lambda path: part_of(path) in (LINK_SYSTEM, HOST_COMMON, FILES)),
                "hosts/links includes only itself, hosts/common and files")
    if part == HOST_COMMON:
        return ((lambda path: part_of(path) in (HOST_COMMON, INTERFACE, FILES, OPTIONS) or
                 (part_of(path) == "app" and path.endswith(".h"))),
                "hosts/common includes only itself, the interface, files, options and app's headers")
    return ((lambda path: part_of(path) in (part, INTERFACE, HOST_COMMON, TEXT, FILES, OPTIONS) or path in (SURFACE_HEADER, LINE_READER_HEADER) or
             (part_of(path) == "app" and path.endswith(".h"))), HOST_RULE)


def resolve(root, file_path, included):
    """The included file's path from src/: beside the including file if it is there, else from src/."""
    beside = os.path.normpath(os.path.join(os.path.dirname(file_path), included)).replace(os.sep, "/")
    from_src = os.path.normpath(included).replace(os.sep, "/")
    if beside.startswith("../"):
        return from_src
    if os.path.isfile(os.path.join(root, beside)) or from_src.startswith("../"):
        return beside
    return from_src


def record_headers(root):
    """The headers of the parts whose records src/state/records.cpp defines, less its own."""
    headers = set()
    try:
        with open(os.path.join(root, RECORDS_SOURCE), encoding="utf-8", errors="replace") as source:
            for line in source:
                match = INCLUDE.match(line)
                if match and match.group(1) == '"':
                    headers.add(match.group(2))
    except FileNotFoundError:
        pass
    return headers - {RESET_HEADER}


def breaches_of(root, file_path, records):
    """(line number, what, rule) of every breach in one file."""
    part = part_of(file_path)
    if part is None:
        return [(None, "lies in no part", NO_PART_RULE)]
    allowed, words = rule_of(part)
    if file_path == HEADLESS_OUTPUTS:
        host_allows = allowed
        allowed = lambda path: host_allows(path) or (path in records and path != LOGBOOK_HEADER)
        words = OUTPUTS_RULE
    found = []
    with open(os.path.join(root, file_path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, start=1):
            include = INCLUDE.match(line)
            if include and include.group(1) == '"':
                path = resolve(root, file_path, include.group(2))
                what = f'includes "{include.group(2)}"'
                if path.startswith("../") or part_of(path) is None:
                    found.append((number, what, UNKNOWN_FILE_RULE))
                elif not allowed(path):
                    found.append((number, what, words))
            elif include and part in TOOLKIT_FREE and not STANDARD_HEADER.match(include.group(2)):
                found.append((number, f"includes <{include.group(2)}>", TOOLKIT_FREE_RULE))
            conditional = CONDITIONAL.match(line)
            if conditional and part in TOOLKIT_FREE:
                found.append((number, conditional.group(0).strip(), SAME_CODE_RULE))
            if is_host(part) and KEPT_ENTRIES.search(line):
                found.append((number, "reads logbook.unwritten", LOGBOOK_RULE))
    return found


def include_edges(root, files):
    """(including file, line, included file) of every include of a file of src/, in file order."""
    known = set(files)
    for file_path in files:
        with open(os.path.join(root, file_path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, start=1):
                include = INCLUDE.match(line)
                if include and include.group(1) == '"':
                    path = resolve(root, file_path, include.group(2))
                    if path in known and path != file_path:
                        yield file_path, number, path


def shortest_circle(graph, start, members):
    """The nodes of a shortest circle from start back to it within members, start first."""
    came_from = {}
    frontier = [start]
    while frontier:
        reached = []
        for node in frontier:
            for following in sorted(graph.get(node, {})):
                if following == start:
                    circle = [node]
                    while circle[-1] != start:
                        circle.append(came_from[circle[-1]])
                    return circle[::-1]
                if following in members and following not in came_from:
                    came_from[following] = node
                    reached.append(following)
        frontier = reached


def circles_of(graph):
    """A shortest circle through the first node of each group of nodes that reach one another."""
    def reachable(start):
        seen, stack = set(), [start]
        while stack:
            for following in graph.get(stack.pop(), {}):
                if following not in seen:
                    seen.add(following)
                    stack.append(following)
        return seen

    reach = {node: reachable(node) for node in graph}
    grouped = set()
    for node in sorted(graph):
        if node in grouped or node not in reach[node]:
            continue
        members = {other for other in reach[node] if node in reach.get(other, ())}
        grouped |= members
        yield shortest_circle(graph, node, members)


def circle_breaches(root, files):
    """(file, line, what, rule) of each circle between the files of one part and between parts."""
    # A file and its header are one: a circle of files runs between such pairs.
    file_graph, part_graph = {}, {}
    for file_path, number, path in include_edges(root, files):
        parts = part_of(file_path), part_of(path)
        if None in parts:
            continue
        units = os.path.splitext(file_path)[0], os.path.splitext(path)[0]
        if parts[0] == parts[1] and units[0] != units[1]:
            file_graph.setdefault(units[0], {}).setdefault(units[1], (file_path, number))
        elif parts[0] != parts[1]:
            part_graph.setdefault(parts[0], {}).setdefault(parts[1], (file_path, number))
    found = []
    for graph, kind, rule in ((file_graph, "files", FILE_CIRCLE_RULE), (part_graph, "parts", PART_CIRCLE_RULE)):
        for circle in circles_of(graph):
            file_path, number = graph[circle[0]][circle[1]]
            found.append((file_path, number, f"a circle of {kind}: " + " -> ".join(circle + circle[:1]), rule))
    return found


def source_files(root):
    for folder, folders, files in os.walk(root):
        folders.sort()
        for name in sorted(files):
            if name != "CMakeLists.txt":
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def read_known_breaches(path):
    """The breaches on the list, each as 'src/PATH: WHAT'."""
    if path is None:
        return set()
    with open(path, encoding="utf-8") as listing:
        return {line.strip() for line in listing if line.strip() and not line.startswith("#")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src_dir")
    parser.add_argument("--known-breaches", help="breaches that are known and to be mended, one 'src/PATH: WHAT' a line")
    arguments = parser.parse_args()
    root = arguments.src_dir
    prefix = os.path.basename(os.path.normpath(root))
    known = read_known_breaches(arguments.known_breaches)
    records = record_headers(root)

    failed = False
    seen = set()
    files = list(source_files(root))
    breaches = [(file_path, *breach) for file_path in files for breach in breaches_of(root, file_path, records)]
    for file_path, number, what, rule in breaches + circle_breaches(root, files):
        key = f"{prefix}/{file_path}: {what}"
        place = f"{prefix}/{file_path}" + (f":{number}" if number else "")
        if key in known:
            seen.add(key)
            print(f"known breach, to be mended: {place}: {what}: {rule}")
        else:
            failed = True
            print(f"{place}: {what}: {rule}")
    for key in sorted(known - seen):
        failed = True
        print(f"{key}: no longer there; take it off {arguments.known_breaches}")
    if not failed:
        print(f"{len(files)} files of {prefix}/ checked: no breach but the known ones")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
