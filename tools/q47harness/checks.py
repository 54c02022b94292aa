"""Checks that print their outcome and keep the failures for the script's exit status, and a
wait for a condition instead of a fixed time."""
import time

TIMEOUT_S = 20  # a wait for what a program does next: only a guard against a hang
failures = []


def check(condition, what):
    """Prints the outcome and keeps a failure; returns the condition."""
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_for(condition, timeout=TIMEOUT_S):
    """Polls the condition until it holds or the time is up; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def exit_status():
    """Prints the number of failures; the script's exit status."""
    print("%d failures" % len(failures))
    return 1 if failures else 0
