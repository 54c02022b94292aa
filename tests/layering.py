#!/usr/bin/env python3
"""The graph of the layers and programs, and its check. Each folder of src/ is a layer and its
library q47_<layer>; each folder of apps/ is a program of that name. GRAPH says which layers
each of them uses: its files may include headers of those layers (and of its own), and its
CMakeLists.txt links exactly those libraries. The check fails, naming the file and line, on
- an #include "<layer>/..." (or <layer/...>) in src/ or apps/ of a layer that its row does not
  list;
- a target_link_libraries of q47_<layer> or of a program, in any CMake file of the tree, naming
  a library (plainly or inside a generator expression) that its row does not list;
- an edge of the table that no include uses, or that no target_link_libraries makes;
- a cycle in the table.
So the includes, the links and the table are one graph. Argument: the source tree."""
import graphlib
import pathlib
import re
import sys

# Who uses whom; the keys are listed lowest first.
GRAPH = {
    "common": set(),
    "link": set(),
    "graphics": {"link"},
    "panel": {"graphics", "link"},
    "widgets": {"graphics", "link"},
    "screens": {"graphics", "link", "panel", "widgets"},
    "core": {"common", "graphics", "link", "panel", "screens", "widgets"},
    "sim": {"common", "link"},
    "render": {"common", "core", "graphics", "link", "panel", "screens", "sim"},
    "platform": {"common", "core", "graphics", "link", "panel", "screens", "sim"},
    "q47term": {"common", "core", "link", "platform"},
    "q47sim": {"common", "platform", "sim"},
    "q47render": {"common", "render"},
}
PROGRAMS = ("q47term", "q47sim", "q47render")
LAYERS = tuple(node for node in GRAPH if node not in PROGRAMS)

INCLUDE = re.compile(r'^\s*#\s*include\s+(["<])([^/">]+)/[^">]+[">]')
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)")
TOKEN = re.compile(r"[^\s]+")
LIBRARY = re.compile(r"q47_\w+")
TABLE = "tests/layering.py"


def table_line(node):
    """The line of this file that holds the row of `node`."""
    lines = pathlib.Path(__file__).read_text(encoding="utf-8").splitlines()
    return next(n for n, line in enumerate(lines, 1) if line.startswith(f'    "{node}":'))


def where_table(node):
    return f"{TABLE}:{table_line(node)}"


def find_cycle():
    """A cycle of GRAPH as a list of nodes (the first again at the end), or None."""
    try:
        graphlib.TopologicalSorter(GRAPH).prepare()
    except graphlib.CycleError as error:
        return list(reversed(error.args[1]))
    return None


def node_of_target(name):
    if name in PROGRAMS:
        return name
    if name.startswith("q47_"):
        return name[len("q47_"):]
    return None


def source_folders(root):
    """(node, folder) of every layer and program folder in the tree."""
    for tree in ("src", "apps"):
        for folder in sorted((root / tree).iterdir()):
            if folder.is_dir():
                yield folder.name, folder


def check_includes(root, faults):
    """Checks every include against the table; returns the edges the includes use."""
    used = set()
    for node, folder in source_folders(root):
        if node not in GRAPH:
            faults.append(f"{folder.relative_to(root)}: folder {node} has no row in the table "
                          f"({TABLE})")
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            relative = path.relative_to(root)
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or match.group(2) == node:
                    continue
                quote, target = match.groups()
                if quote == "<" and target not in LAYERS:
                    continue  # a system or library header
                if target not in LAYERS:
                    faults.append(f"{relative}:{number}: includes {target}/, not a layer")
                elif target not in GRAPH[node]:
                    faults.append(f"{relative}:{number}: {node} includes {target}/, which the "
                                  f"table does not let it use ({where_table(node)})")
                else:
                    used.add((node, target))
    return used


def check_links(root, faults):
    """Checks every target_link_libraries of the layers and programs against the table; returns
    the edges they make, and where each node's first target_link_libraries is."""
    made, places = set(), {}
    files = [root / "CMakeLists.txt"] + sorted(
        path for tree in ("apps", "bench", "cmake", "fuzz", "src", "tests", "tools")
        for pattern in ("CMakeLists.txt", "*.cmake") for path in (root / tree).rglob(pattern))
    for path in files:
        text = path.read_text(encoding="utf-8")
        relative = path.relative_to(root)
        for call in LINK.finditer(text):
            tokens = list(TOKEN.finditer(call.group(1)))
            if not tokens:
                continue

            def line_of(token):
                return text.count("\n", 0, call.start(1) + token.start()) + 1

            node = node_of_target(tokens[0].group())
            if node is None:
                continue
            places.setdefault(node, f"{relative}:{line_of(tokens[0])}")
            if node not in GRAPH:
                faults.append(f"{relative}:{line_of(tokens[0])}: {tokens[0].group()} has no row "
                              f"in the table ({TABLE})")
                continue
            for token in tokens[1:]:
                for library in LIBRARY.findall(token.group()):
                    target = node_of_target(library)
                    if target not in GRAPH[node]:
                        faults.append(f"{relative}:{line_of(token)}: {tokens[0].group()} links "
                                      f"{library}, which the table does not let it use "
                                      f"({where_table(node)})")
                    else:
                        made.add((node, target))
    return made, places


def check(root):
    faults = []
    cycle = find_cycle()
    if cycle:
        faults.append(f"{where_table(cycle[0])}: the table has a cycle: " + " -> ".join(cycle))
    included = check_includes(root, faults)
    linked, places = check_links(root, faults)
    for node, targets in GRAPH.items():
        for target in sorted(targets):
            if (node, target) not in included:
                faults.append(f"{where_table(node)}: the table lets {node} use {target}, "
                              "but none of its files includes it")
            if (node, target) not in linked:
                folder = "apps" if node in PROGRAMS else f"src/{node}"
                place = places.get(node, f"{folder}/CMakeLists.txt")
                faults.append(f"{place}: {node} does not link q47_{target}, which the table "
                              "lets it use")
    return faults


def main():
    faults = check(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} faults; each layer and program includes and links exactly what "
              "its row of the table in tests/layering.py lists")
        return 1
    edges = sum(len(targets) for targets in GRAPH.values())
    print(f"{len(GRAPH)} layers and programs, {edges} edges: the includes, the links and the "
          "table agree, without a cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
