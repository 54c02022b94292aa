#!/usr/bin/env bash
# Measures the CPU that build/q47term uses while idling in a window under Xvfb, with a "U" frame
# arriving every 50 ms over a pseudo-terminal. Prints the share of one core over the measured
# seconds (from /proc/<pid>/stat, after a short warm-up). Usage: tools/cpu_idle.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
program=$root/build/q47term
[[ -x "$program" ]] || { echo "build first: tools/build.sh"; exit 1; }

if [[ -z "${Q47_ON_XVFB:-}" ]]; then
  exec env Q47_ON_XVFB=1 "$root/tools/xvfb-run.sh" "$0" "$seconds"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$program" "$work" "$seconds" <<'PY'
import os, pty, signal, subprocess, sys, threading, time

program, work, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
master, slave = pty.openpty()
os.set_blocking(master, False)

def frame():
    data3 = bytearray(89)
    data3[36] = 0x1A
    head = bytes([0xAA, ord("U"), 141]) + bytes(52) + bytes(data3)
    return head + bytes([(-sum(head)) & 0xFF])

running = True
def controller():
    next_at = time.monotonic()
    while running:
        try:
            os.write(master, frame())
            os.read(master, 4096)  # the terminal's panel messages
        except OSError:
            pass
        next_at += 0.05
        time.sleep(max(0, next_at - time.monotonic()))

env = dict(os.environ, Q47_COM1=os.ttyname(slave), Q47_STATS="1")
terminal = subprocess.Popen([program], cwd=work, env=env, stderr=subprocess.PIPE)
threading.Thread(target=controller, daemon=True).start()

def cpu_ticks():
    with open("/proc/%d/stat" % terminal.pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime

hz = os.sysconf("SC_CLK_TCK")
time.sleep(2)
ticks0, t0 = cpu_ticks(), time.monotonic()
time.sleep(seconds)
ticks1, t1 = cpu_ticks(), time.monotonic()
terminal.send_signal(signal.SIGTERM)
_, err = terminal.communicate(timeout=10)
running = False
share = 100.0 * (ticks1 - ticks0) / hz / (t1 - t0)
print("q47term idle in a window, frames every 50 ms: %.1f %% of one core over %.0f s" % (share, t1 - t0))
print(err.decode().strip())
PY
