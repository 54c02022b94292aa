"""What the end-to-end tests (tests/e2e) and the measuring tools (tools/*.py) share when they
drive the real programs from outside:

- build: the tables the build writes for the harness (build/q47harness.json, from the C++ field
  table, frame encoder, the receiver's records by letter, palette and page geometry), found
  through $Q47_BUILD_DIR;
- frames: frames by letter with fields set by name;
- page: the palette, the page's drawn band and where a window places it;
- line: the controller's end of the serial line, a pseudo-terminal, and one that switches
  between two screens ten times a second;
- programs: starting the terminal on a line (with its window focused, for the tools) and ending
  a program;
- x11: the terminal's window on the X display, its title and its picture, XTest keys;
- checks: checks that print their outcome, a wait for a condition, the exit status;
- measure: the telltale pixel and the key-to-line latency of the measuring tools;
- browser: headless chromium for the served pages, their screenshots decoded from PNG;
- net, proc: a free port on loopback and a connection from a loopback address of one's own, the
  CPU ticks of a process and its threads.

ctest and the tools' scripts put this folder's parent on PYTHONPATH and name the build folder.
"""
