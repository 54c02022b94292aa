"""The programs' answers to bad command lines and bad input files, one table row per case.

Each case runs build/q47term, build/q47sim or build/q47render in a scratch folder and checks the
exit status and a line of standard output or standard error. A case that keeps running (the
simulator on a good scenario, the terminal) is ended with SIGTERM once the expected line shows.

usage: cli.py BUILD WORK
"""
import os
import signal
import subprocess
import sys
import time

from q47harness.checks import check, exit_status, wait_for
from q47harness.programs import finish, text

HEADER = "q47rec 1\n"


class Scratch:
    """The build's programs, run in a scratch folder, and the files written there for them."""

    def __init__(self, build, work):
        self.build, self.work = build, work

    def write(self, name, text, mode=0o644):
        path = os.path.join(self.work, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)
        return path

    def run(self, program, args, env=None, until=None, timeout=10):
        """Runs the program; with `until`, ends it by SIGTERM once stdout or stderr holds that
        text. Its status, stdout and stderr."""
        full_env = dict(os.environ, SDL_VIDEODRIVER="offscreen", Q47_COM1="/nonexistent/q47-line",
                        Q47_CONFIG="")  # not this machine's /etc/default/q47term
        full_env.update(env or {})
        process = subprocess.Popen([self.program(program), *args], cwd=self.work, env=full_env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if until is None:
            return finish(process, timeout)
        os.set_blocking(process.stdout.fileno(), False)
        os.set_blocking(process.stderr.fileno(), False)
        out = err = b""
        deadline = time.monotonic() + timeout
        while until.encode() not in out + err and time.monotonic() < deadline and process.poll() is None:
            out += process.stdout.read() or b""
            err += process.stderr.read() or b""
            time.sleep(0.05)
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
        rest_out, rest_err = process.communicate(timeout=timeout)
        return process.returncode, text(out + rest_out), text(err + rest_err)

    def program(self, name):
        return os.path.join(self.build, name)

    def project_version(self):
        with open(os.path.join(self.build, "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("CMAKE_PROJECT_VERSION:"):
                    return line.split("=", 1)[1].strip()
        return "?"


def check_stderr(condition, what, err):
    check(condition, what + ("" if condition else " (stderr ends %r)" % err[-400:]))


def check_settings_file(scratch, work):
    """Each setting of the settings file counts where the environment does not set it, and each
    line that cannot be read is named once, with the file and the line, and skipped."""
    settings = scratch.write("q47term.conf", "# the line\nQ47_STATS=1\nQ47_STATS 0\nQ47_COMl=/dev/ttyS4\n")
    code, _, err = scratch.run("q47term", [], {"Q47_CONFIG": settings}, until="q47term.conf:4")
    for line in ("q47term: %s:3: not KEY=VALUE; the line is skipped" % settings,
                 "q47term: %s:4: Q47_COMl is not a setting of q47term; the line is skipped" % settings):
        check_stderr(err.count(line) == 1, "settings file: %r once on stderr" % line[-50:], err)
    check_stderr(code == 0 and "q47term: link: " in err, "settings file: its Q47_STATS=1 counts", err)
    code, _, err = scratch.run("q47term", [], {"Q47_CONFIG": settings, "Q47_STATS": "0"},
                               until="q47term.conf:4")
    check_stderr(code == 0 and "q47term: link: " not in err,
                 "settings file: the environment's Q47_STATS=0 wins over it", err)
    missing = os.path.join(work, "missing.conf")
    code, _, err = scratch.run("q47term", [], {"Q47_CONFIG": missing}, until="missing.conf")
    check_stderr("q47term: %s: No such file or directory; its settings are not used" % missing in err,
                 "settings file: a missing file that Q47_CONFIG names is reported", err)
    linked = os.path.join(work, "linked.conf")
    os.symlink(settings, linked)
    code, _, err = scratch.run("q47term", [], {"Q47_CONFIG": linked}, until="q47term.conf:4")
    check_stderr(code == 0 and "q47term: link: " in err,
                 "settings file: a symbolic link to it is followed", err)
    fifo = os.path.join(work, "fifo.conf")
    os.mkfifo(fifo)
    code, _, err = scratch.run("q47term", [], {"Q47_CONFIG": fifo}, until="fifo.conf")
    check_stderr("q47term: %s: Is a FIFO; its settings are not used" % fifo in err,
                 "settings file: a FIFO is refused without waiting on it", err)


def main():
    build, work = sys.argv[1], sys.argv[2]
    scratch = Scratch(build, work)
    link = os.path.join(work, "line")
    state = scratch.write("same.state", "REZIM=33\n")
    unreadable = scratch.write("secret.q47s", "0 REZIM=1\n", 0o000)
    big_scenario = scratch.write("big.q47s", "0 REZIM=1\n" + "#" * (1 << 20) + "\n")
    big_state = scratch.write("big.state", "REZIM=33\n" * (1 << 17) + "\n")
    big_recording = scratch.write("big.q47rec", HEADER)
    os.truncate(big_recording, (64 << 20) + 1)  # sparse: nothing written beyond the header
    linked_state = os.path.join(work, "linked.state")
    os.symlink(state, linked_state)
    cases = [
        # (report row, program, arguments, environment, expected status, stream, text, line to wait for)
        (2, "q47render", ["/dev/zero", "-o", "z.png"], None, 1, "err", "q47render: cannot read /dev/zero: Is a device", None),
        (2, "q47render", ["--frames", "/dev/zero", "-o", "z.png"], None, 1, "err",
         "q47render: cannot read /dev/zero: Is a device", None),
        (2, "q47render", ["-o", "big.png", big_state], None, 1, "err", "cannot read %s: larger than 1 MiB" % big_state, None),
        (2, "q47render", ["-o", "linked.png", linked_state], None, 0, "err", "", None),
        (2, "q47sim", ["--link", link, "--replay", "/dev/zero"], None, 1, "err", "q47sim: cannot read /dev/zero: Is a device", None),
        (2, "q47sim", ["--link", link, "--scenario", "/dev/zero"], None, 1, "err",
         "q47sim: cannot read /dev/zero: Is a device", None),
        (2, "q47sim", ["--link", link, "--scenario", big_scenario], None, 1, "err",
         "q47sim: cannot read %s: larger than 1 MiB" % big_scenario, None),
        (2, "q47sim", ["--link", link, "--replay", big_recording], None, 1, "err",
         "q47sim: cannot read %s: larger than 64 MiB" % big_recording, None),
        (1, "q47render", ["/tmp"], None, 1, "err", "q47render: cannot read /tmp: Is a directory", None),
        (1, "q47render", ["--frames", "/tmp", "-o", "x.png"], None, 1, "err", "q47render: cannot read /tmp: Is a directory", None),
        (8, "q47sim", ["--link", link, "--scenario", scratch.write("long.q47s", "10000ms REZIM=1\n60000ms REZIM=2\n9000s REZIM=3\n"
                                                         "0 ZOSA=1~2/10000ms\n"),
                       "--fault", "silence:60000ms/10000ms"], None, 0, "out", "q47sim: controller on", "controller on"),
        (8, "q47sim", ["--link", link, "--scenario", scratch.write("far.q47s", "86401s REZIM=1\n")], None, 1, "err",
         "far.q47s:1: a step starts with its delay, such as 0, 500ms or 1.5s, at most 86400s (a day)", None),
        (9, "q47sim", ["--link", link, "--scenario", scratch.write("signs.q47s", "0 REZIM=--5\n")], None, 1, "err",
         "signs.q47s:1: REZIM is a number from 0 to 255, not --5", None),
        (9, "q47render", ["-o", "signs.png", scratch.write("signs.state", "OFFS=+-7\n")], None, 1, "err",
         "signs.state:1: OFFS is a number from -8388608 to 8388607, not +-7", None),
        (10, "q47sim", ["--link", link, "--scenario", "/tmp"], None, 1, "err", "q47sim: cannot read /tmp: Is a directory", None),
        (10, "q47sim", ["--link", link, "--scenario", "missing.q47s"], None, 1, "err",
         "q47sim: cannot read missing.q47s: No such file or directory", None),
        (11, "q47render", ["-o", "same.state", "same.state"], None, 2, "err",
         "q47render: -o same.state would overwrite the state file same.state", None),
        (11, "q47render", ["--passes", "0"], None, 2, "err", "q47render: --passes takes a number from 1 to 100, not 0", None),
        (11, "q47render", ["--bogus"], None, 2, "err", "q47render: unknown option --bogus", None),
        (12, "q47sim", ["--link", link, "--replay", scratch.write("gap.q47rec", HEADER + "0 AA5A00FC\n9223372036854775807 AA5A00FC\n")],
         None, 1, "err", "gap.q47rec:3: the line is silent for more than 86400s (a day)", None),
        (14, "q47term", ["--help"], None, 0, "out", "Usage: q47term [--fullscreen] [--scale whole|fit] [PORT]", None),
        (14, "q47term", ["-h"], None, 0, "out", "Usage: q47term [--fullscreen] [--scale whole|fit] [PORT]", None),
        (14, "q47term", ["--version"], None, 0, "out", "q47term %s\n" % scratch.project_version(), None),
        (14, "q47term", ["x"], None, 1, "err", "Usage: q47term [--fullscreen] [--scale whole|fit] [1|2]", None),
        (14, "q47term", ["1", "2"], None, 0, "err",
         "q47term: more than one argument (1 2): all are ignored and port 1 is used", "more than one argument"),
        # Row 0, outside the report: the answers the manual pages are made from, and the tour that a
        # simulator in a build folder of the source tree finds there.
        (0, "q47sim", ["--help"], None, 0, "out", "Usage: q47sim --link PATH [OPTION]...\n", None),
        (0, "q47sim", ["--version"], None, 0, "out", "q47sim %s\n" % scratch.project_version(), None),
        (0, "q47render", ["--help"], None, 0, "out", "Usage: q47render [-o page.png]", None),
        (0, "q47render", ["--version"], None, 0, "out", "q47render %s\n" % scratch.project_version(), None),
        (0, "q47sim", ["--link", link, "--tour", "--no-wait"], None, 0, "out", "J7: start picture", "start picture"),
    ]
    if os.geteuid() != 0:
        cases.append((10, "q47sim", ["--link", link, "--scenario", unreadable], None, 1, "err",
                      "q47sim: cannot read %s: Permission denied" % unreadable, None))
    else:
        print("note: root reads a file without permission; that case needs another user")

    for row, program, args, env, status, stream, expected, until in cases:
        code, out, err = scratch.run(program, args, env, until)
        shown = out if stream == "out" else err
        what = "row %d: %s %s" % (row, program, " ".join(os.path.basename(a) if a.startswith(work) else a for a in args))
        check(code == status, "%s: exit status %s (expected %d)" % (what, code, status))
        check(expected in shown, "%s: %s holds %r" % (what, "stdout" if stream == "out" else "stderr", expected)
              + ("" if expected in shown else " (it holds %r)" % shown[-300:]))
        if stream == "err" and expected:
            check(shown.count(expected) == 1, "%s: said once" % what)
        check("Aborted" not in err and "terminate called" not in err, what + ": no abort")

    with open(state) as f:
        check(f.read() == "REZIM=33\n", "row 11: the state file is not overwritten")
    # Row 7: a second simulator on the same --link while the first runs.
    first = subprocess.Popen([scratch.program("q47sim"), "--link", link], cwd=work, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    wait_for(lambda: os.path.islink(link), 5)
    first_target = os.readlink(link) if os.path.islink(link) else None
    code, _, err = scratch.run("q47sim", ["--link", link])
    check(code == 1 and "%s is held by another running simulator" % link in err,
          "row 7: a second q47sim on the same --link is refused (%s, %r)" % (code, err))
    check(os.path.islink(link) and os.readlink(link) == first_target, "row 7: the first one's link stays as it was")
    first.send_signal(signal.SIGTERM)
    check(first.wait(10) == 0 and not os.path.lexists(link), "row 7: the first removes its own link at its end")

    check_settings_file(scratch, work)

    code, out, _ = scratch.run("q47term", ["x"])
    check(out == "\r\nBad parameter ...\n", "row 14: a bad parameter keeps its line on stdout (%r)" % out)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
