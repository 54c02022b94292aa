#!/usr/bin/env python3
"""Fails when the settings that the code reads and those that `q47term --help` names differ.

Every read of the environment under src/ and apps/ goes through read_setting (src/platform/
environment.cpp is the one place that calls getenv), and each read names its setting as a string
literal in read_setting("...") or SettingName("..."). The names so read must be exactly the
names under "Environment:" in the help of the built program.
Arguments: the source tree and the built q47term."""
import pathlib
import re
import subprocess
import sys

RAW_READ = re.compile(r"\b(secure_getenv|getenv|SDL_getenv)\s*\(")
NAMED_READ = re.compile(r'\b(?:read_setting|SettingName)\s*\(\s*"([A-Z0-9_]+)"\s*\)')
HELP_NAME = re.compile(r"^  ([A-Z][A-Z0-9_]+)(?: |$)")
READER = pathlib.Path("src/platform/environment.cpp")


def names_read(root, faults):
    names = set()
    for tree in ("src", "apps"):
        for path in sorted((root / tree).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            relative = path.relative_to(root)
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                if RAW_READ.search(line) and relative != READER:
                    faults.append(f"{relative}:{number}: reads the environment past read_setting")
                names.update(NAMED_READ.findall(line))
    return names


def names_in_help(program):
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True,
                               text=True).stdout
    section = help_text.split("\nEnvironment:\n", 1)[1].split("\n\n", 1)[0]
    return {m.group(1) for line in section.splitlines() if (m := HELP_NAME.match(line))}


def main():
    root, program = pathlib.Path(sys.argv[1]), sys.argv[2]
    faults = []
    read = names_read(root, faults)
    helped = names_in_help(program)
    faults += [f"{name} is read but not in --help" for name in sorted(read - helped)]
    faults += [f"{name} is in --help but read nowhere" for name in sorted(helped - read)]
    for fault in faults:
        print(fault)
    print(f"{len(read)} settings read, {len(helped)} in --help")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
