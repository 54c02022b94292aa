"""Starting the terminal on a line and ending a program."""
import os
import signal
import subprocess
import sys
import tempfile

from q47harness.checks import TIMEOUT_S
from q47harness.proc import thread_ticks
from q47harness.x11 import focused_window


def terminal_environment(line_path, **variables):
    """The harness's environment with `line_path` as the terminal's port 1 and no port 2, and
    `variables` set (a value None removes the variable)."""
    env = dict(os.environ, Q47_COM1=line_path)
    env.pop("Q47_COM2", None)
    for name, value in variables.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


def start_terminal(program, line_path, *args, cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                   preexec_fn=None, **variables):
    """The terminal `program` started with `args` in the folder `cwd` on the line `line_path`,
    with the environment of terminal_environment; its subprocess.Popen."""
    return subprocess.Popen([os.path.abspath(program), *args], cwd=cwd,
                            env=terminal_environment(line_path, **variables), stdout=stdout,
                            stderr=stderr, preexec_fn=preexec_fn)


class WindowedTerminal:
    """The terminal `program` on the line `line_path`, with `variables` set as start_terminal
    takes them, in a temporary folder of its own (for its configuration file), its standard
    output discarded; once its window is up and has the input focus. Ends the tool when the
    window does not appear."""

    def __init__(self, program, line_path, **variables):
        self.work = tempfile.TemporaryDirectory()
        self.process = start_terminal(program, line_path, cwd=self.work.name, stdout=subprocess.DEVNULL,
                                      **variables)
        self.window = focused_window(self.process)
        if self.window is None:
            self.end()
            sys.exit("the terminal's window did not appear")

    def threads(self):
        """The CPU ticks of each of its threads, by thread id: (ticks, name)."""
        return thread_ticks(self.process.pid)

    def end(self):
        """Ends it with SIGTERM (killed after 10 s); its status and standard error."""
        code, _, err = finish(self.process, 10, signal.SIGTERM)
        self.work.cleanup()
        return code, err


def finish(process, timeout=TIMEOUT_S, stop=None):
    """Sends the signal `stop` (when given and the process runs), waits up to `timeout` seconds
    for the end and kills the process after; returns its status, standard output and standard
    error (as text, "" where not piped)."""
    if stop is not None and process.poll() is None:
        process.send_signal(stop)
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
    return process.returncode, text(out), text(err)


def text(output):
    return output.decode(errors="replace") if output else ""
