#!/usr/bin/env python3
"""Fails on an #include that runs upwards: a file under src/<layer>/ may include its own layer
and the layers below it; apps/ may include every layer. Argument: the source tree."""
import pathlib
import re
import sys

LAYERS = ["common", "link", "graphics", "panel", "widgets", "screens", "core", "sim", "render",
          "platform"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]+"')


def rank(part):
    return LAYERS.index(part) if part in LAYERS else None


def check(root):
    faults = []
    for tree, own_rank in (("src", None), ("apps", len(LAYERS))):
        for path in sorted((root / tree).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            relative = path.relative_to(root)
            if own_rank is None:
                layer = relative.parts[1]
                if rank(layer) is None:
                    faults.append(f"{relative}: folder {layer} is not a layer")
                    continue
                limit = rank(layer)
            else:
                limit = own_rank
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = rank(match.group(1))
                if target is None:
                    faults.append(f"{relative}:{number}: includes {match.group(1)}/, not a layer")
                elif target > limit:
                    faults.append(f"{relative}:{number}: {relative.parts[1]} includes "
                                  f"{match.group(1)}/, a layer above it")
    return faults


def main():
    faults = check(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} upward or unknown includes; layers, lowest first: "
              + " -> ".join(LAYERS))
        return 1
    print("every include runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
