"""End-to-end runs of the terminal where its files cannot be written, on the X display in $DISPLAY.

Each run starts build/q47term in a folder prepared for it, with a pseudo-terminal as its line
(no controller speaks, so the screen stays at mode FF and F5 writes SCR_FF.BMP), presses F5 and
then ESC with xdotool, and checks the window title (read from the X server: the notice in front of the link's status), the lines on
standard error and what is left in the folder:

- a read-only folder (a read-only tmpfs when this runs as root and may mount, else a folder
  without write permission; skipped for root without mount);
- a full file system (a small tmpfs filled up, as root; else writes made to fail by a file-size
  limit), with an older screenshot and configuration that must stay whole, and Q47_RECORD
  pointing into it;
- a symbolic link planted where the configuration goes, and one as Q47_RECORD: their targets
  stay unchanged;
- a FIFO where the configuration goes: the window is up within the usual time, and ESC ends.

usage: files.py PROGRAM WORK
"""
import os
import resource
import stat
import subprocess
import sys
import time

from q47harness.checks import TIMEOUT_S, check, exit_status
from q47harness.line import Line
from q47harness.programs import finish, start_terminal
from q47harness.x11 import find_window, wait_for_title, window_title, xdo

SHOT = "SCR_FF.BMP"
CONFIG = "Q47CLCD.CFG"


def can_mount(work):
    if os.geteuid() != 0:
        return False
    probe = os.path.join(work, "probe")
    os.makedirs(probe, exist_ok=True)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", probe],
                      capture_output=True).returncode != 0:
        return False
    subprocess.run(["umount", probe], check=True)
    return True


class Folder:
    """A folder for one run; as root it may be a tmpfs of its own (unmounted at the end)."""

    def __init__(self, work, name, mount_options=None):
        self.path = os.path.join(work, name)
        os.makedirs(self.path)
        self.mounted = False
        if mount_options:
            subprocess.run(["mount", "-t", "tmpfs", "-o", mount_options, "tmpfs", self.path], check=True)
            self.mounted = True

    def __truediv__(self, name):
        return os.path.join(self.path, name)

    def close(self):
        if self.mounted:
            subprocess.run(["umount", self.path], check=True)
        else:
            os.chmod(self.path, 0o755)


class Terminal:
    """The terminal in `folder`, on a line of its own, until ESC."""

    def __init__(self, program, folder, env_extra=None, limit_file_size=False):
        self.line = Line()
        self.slave_path = self.line.path
        variables = dict({"Q47_RECORD": None, "Q47_STATS": None}, **(env_extra or {}))

        def no_file_growth():
            resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.RLIM_INFINITY))

        started = time.monotonic()
        self.process = start_terminal(program, self.line.path, cwd=folder.path,
                                      preexec_fn=no_file_growth if limit_file_size else None, **variables)
        self.window = find_window(self.process)
        self.start_s = time.monotonic() - started
        check(self.window is not None, "the window appears (after %.1f s)" % self.start_s)
        if self.window:
            xdo("windowfocus", "--sync", self.window)

    def title(self):
        return window_title(self.window) if self.window else ""

    def wait_for_title(self, text, timeout=TIMEOUT_S):
        """Waits until the title holds `text`; returns the last title seen."""
        return wait_for_title(self.window, lambda title: text in title, timeout) if self.window else ""

    def key(self, name):
        xdo("key", name)
        time.sleep(0.1)

    def finish(self, timeout=TIMEOUT_S):
        """ESC, then the exit status and standard error."""
        if self.window:
            self.key("Escape")
        code, _, err = finish(self.process, timeout)
        self.line.close()
        return code, err


def check_screenshot_refused(term, reason, what):
    term.key("F5")
    title = term.wait_for_title("not saved")
    check(title.startswith("%s not saved: %s · q47term · " % (SHOT, reason)),
          "%s: the title says the screenshot was not saved (%r)" % (what, title))


def check_stderr(err, lines, what):
    for line in lines:
        check(line in err.splitlines(), "%s: stderr says %r" % (what, line))


def run_saved_screenshot(program, work):
    folder = Folder(work, "normal")
    term = Terminal(program, folder)
    usual_start = term.start_s
    term.key("F5")
    title = term.wait_for_title("saved")
    check(title.startswith("%s saved · q47term · %s · " % (SHOT, term.slave_path)),
          "a saved screenshot is named in front of the title (%r)" % title)
    deadline = time.monotonic() + 4 + TIMEOUT_S  # the notice stays 4 s
    while "saved" in term.title() and time.monotonic() < deadline:
        time.sleep(0.2)
    title = term.title()
    check(title.startswith("q47term · %s · " % term.slave_path), "after a few seconds the title is as before (%r)" % title)
    code, err = term.finish()
    check(code == 0 and err == "", "a normal run ends with 0 and says nothing on stderr (%r)" % err)
    check(os.path.getsize(folder / SHOT) == 40790, "the screenshot is whole")
    check(sorted(os.listdir(folder.path)) == [CONFIG, SHOT], "nothing else is left in the folder")
    folder.close()
    return usual_start


def run_read_only_folder(program, work, mount):
    if not mount and os.geteuid() == 0:
        print("skipped: a read-only folder (root writes into a folder without write permission, "
              "and mounting a read-only tmpfs is not allowed here)")
        return
    if mount:
        folder = Folder(work, "read-only", "ro,size=64k")
        reason = "Read-only file system"
    else:
        folder = Folder(work, "read-only")
        os.chmod(folder.path, 0o555)
        reason = "Permission denied"
    what = "read-only folder (%s)" % ("read-only tmpfs" if mount else "no write permission")
    term = Terminal(program, folder)
    check_screenshot_refused(term, reason, what)
    code, err = term.finish()
    check(code == 0, what + ": ESC still ends with 0")
    check_stderr(err, ["q47term: %s not saved: %s" % (SHOT, reason),
                       "q47term: %s not saved: %s" % (CONFIG, reason)], what)
    check(os.listdir(folder.path) == [], what + ": nothing was written")
    folder.close()


def fill(folder):
    """Fills the file system of `folder` to the last byte."""
    fd = os.open(folder / "filler", os.O_WRONLY | os.O_CREAT, 0o644)
    for chunk in (4096, 1):
        try:
            while True:
                os.write(fd, bytes(chunk))
        except OSError:
            pass
    os.close(fd)


def run_full_file_system(program, work, mount):
    old_shot = bytes(range(256)) * 159 + bytes(86)  # 40790 bytes that are not a screenshot
    if mount:
        folder = Folder(work, "full", "size=96k")
        reason = "No space left on device"
    else:
        folder = Folder(work, "full")
        reason = "File too large"
    what = "full file system (%s)" % ("a filled tmpfs" if mount else "a file-size limit of 0")
    with open(folder / SHOT, "wb") as f:
        f.write(old_shot)
    with open(folder / CONFIG, "wb") as f:
        f.write(b"\x03")
    if mount:
        fill(folder)
    term = Terminal(program, folder, {"Q47_RECORD": folder / "machine.q47rec"}, limit_file_size=not mount)
    check_screenshot_refused(term, reason, what)
    code, err = term.finish()
    check(code == 0, what + ": ESC still ends with 0")
    check_stderr(err, ["q47term: recording %s not started: %s" % (folder / "machine.q47rec", reason),
                       "q47term: %s not saved: %s" % (SHOT, reason),
                       "q47term: %s not saved: %s" % (CONFIG, reason)], what)
    with open(folder / SHOT, "rb") as f:
        check(f.read() == old_shot, what + ": the older screenshot is whole")
    with open(folder / CONFIG, "rb") as f:
        check(f.read() == b"\x03", what + ": the older configuration is whole")
    left = sorted(n for n in os.listdir(folder.path) if n not in ("filler", "machine.q47rec"))
    check(left == [CONFIG, SHOT], what + ": no half-written file is left (%s)" % left)
    folder.close()


def run_planted_links(program, work):
    folder = Folder(work, "links")
    precious = folder / "precious"
    with open(precious, "wb") as f:
        f.write(b"keep me")
    os.symlink(precious, folder / CONFIG)
    os.symlink(precious, folder / "machine.q47rec")
    what = "links where the configuration and the recording go"
    term = Terminal(program, folder, {"Q47_RECORD": folder / "machine.q47rec"})
    title = term.wait_for_title("not")
    check(title.startswith("recording ") or title.startswith(CONFIG),
          what + ": the title names a refused file (%r)" % title)
    code, err = term.finish()
    check(code == 0, what + ": ESC still ends with 0")
    check_stderr(err, ["q47term: %s not read: Is a symbolic link" % CONFIG,
                       "q47term: recording %s not started: Is a symbolic link" % (folder / "machine.q47rec"),
                       "q47term: %s not saved: Is a symbolic link" % CONFIG], what)
    with open(precious, "rb") as f:
        check(f.read() == b"keep me", what + ": the links' target is unchanged")
    check(os.path.islink(folder / CONFIG) and os.path.islink(folder / "machine.q47rec"),
          what + ": the links are still there")
    folder.close()


def run_fifo(program, work, usual_start):
    folder = Folder(work, "fifo")
    os.mkfifo(folder / CONFIG)
    what = "a FIFO where the configuration goes"
    term = Terminal(program, folder)
    check(term.window is not None and term.start_s < usual_start + 2,
          what + ": the window is up within the usual time (%.1f s, usually %.1f s)" % (term.start_s, usual_start))
    ended = time.monotonic()
    code, err = term.finish()
    check(code == 0 and time.monotonic() - ended < 5, what + ": ESC ends it at once")
    check_stderr(err, ["q47term: %s not read: Is a FIFO" % CONFIG,
                       "q47term: %s not saved: Is a FIFO" % CONFIG], what)
    check(stat.S_ISFIFO(os.lstat(folder / CONFIG).st_mode), what + ": the FIFO is still there")
    folder.close()


def run_record_into_a_device(program, work):
    folder = Folder(work, "device")
    what = "Q47_RECORD=/dev/full"
    term = Terminal(program, folder, {"Q47_RECORD": "/dev/full"})
    title = term.wait_for_title("recording")
    check(title.startswith("recording /dev/full not started: Is a device · q47term · "),
          what + ": the title says so (%r)" % title)
    code, err = term.finish()
    check(code == 0, what + ": ESC still ends with 0")
    check_stderr(err, ["q47term: recording /dev/full not started: Is a device"], what)
    folder.close()


def main():
    program, work = sys.argv[1], sys.argv[2]
    mount = can_mount(work)
    if not mount:
        print("note: not root or no mount here; the read-only folder lacks write permission and the "
              "full file system is a file-size limit")
    usual = run_saved_screenshot(program, work)
    run_read_only_folder(program, work, mount)
    run_full_file_system(program, work, mount)
    run_planted_links(program, work)
    run_fifo(program, work, usual)
    run_record_into_a_device(program, work)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
