"""The tables the build writes for the harness: q47harnessdata puts the field table, one example
frame of each letter, the records each letter carries, the palette and the page's geometry into
q47harness.json in the build folder that $Q47_BUILD_DIR names (ctest and the tools' scripts set
it)."""
import functools
import json
import os


@functools.cache
def table():
    """The build's table, read once."""
    folder = os.environ.get("Q47_BUILD_DIR")
    if not folder:
        raise RuntimeError("Q47_BUILD_DIR names no build folder (ctest and the tools' scripts set it)")
    with open(os.path.join(folder, "q47harness.json")) as f:
        return json.load(f)
