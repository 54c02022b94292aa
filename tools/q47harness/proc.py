"""CPU time of processes and threads, from /proc."""
import os

HZ = os.sysconf("SC_CLK_TCK")


def cpu_ticks(stat_path):
    """(utime + stime in clock ticks, name) from a /proc stat file; None when it is gone."""
    try:
        with open(stat_path) as f:
            text = f.read()
    except OSError:
        return None
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text.rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12]), name


def thread_ticks(pid):
    """cpu_ticks of every thread of the process, by thread id (as text)."""
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return {}
    seen = {tid: cpu_ticks("/proc/%d/task/%s/stat" % (pid, tid)) for tid in tids}
    return {tid: ticks for tid, ticks in seen.items() if ticks}


def memory_kib(pid):
    """The process's resident memory and the anonymous part of it, in KiB, from
    /proc/PID/status: (VmRSS, RssAnon)."""
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            fields[name] = value.split()[0] if value.split() else "0"
    return int(fields.get("VmRSS", 0)), int(fields.get("RssAnon", 0))
