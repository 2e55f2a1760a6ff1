#!/usr/bin/env python3
"""What an idle game costs the machine: the processor time of a program's whole process tree over
a stretch in which nobody touches it, on an Xvfb of the bench's own, after the program has settled.
See README.md ("An idle game").

  idle_tree_cpu.py [--settle S] [--length S] [--rounds N] [--threads] PROGRAM [ARGUMENTS...]

--threads also lists the threads that took a millisecond or more, by process and thread name.

Run it as the user the program should run as: as root the web engine turns its sandbox off.
"""
import argparse
import os
import random
import shutil
import subprocess
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def processes():
    """Each process's parent and processor time in ticks, its reaped children's included."""
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                line = stat.read()
        except OSError:
            continue
        fields = line[line.rfind(")") + 2:].split()
        found[int(name)] = (int(fields[1]), sum(int(value) for value in fields[11:15]))
    return found


def tree_ticks(root):
    table = processes()
    total, waiting = 0, [root]
    while waiting:
        pid = waiting.pop()
        total += table.get(pid, (0, 0))[1]
        waiting.extend(child for child, (parent, _) in table.items() if parent == pid)
    return total


def thread_runtimes(root):
    """Each thread's time on a processor in ns, as the scheduler counts it to the nanosecond (the
    ticks above are sampled 100 times a second), for the threads of the tree alive now."""
    table = processes()
    runtimes, waiting = {}, [root]
    while waiting:
        pid = waiting.pop()
        waiting.extend(child for child, (parent, _) in table.items() if parent == pid)
        try:
            for thread in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{thread}/schedstat") as schedstat:
                    ns, _, slices = schedstat.read().split()[:3]
                with open(f"/proc/{pid}/task/{thread}/comm") as comm:
                    name = comm.read().strip()
                runtimes[(pid, thread)] = (int(ns), int(slices), name)
        except OSError:
            continue
    return runtimes


def measure(program, settle, length):
    display = f":{random.randint(500, 900)}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    home = tempfile.mkdtemp(prefix="idle-tree-cpu-")
    try:
        time.sleep(1)
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        environment = {"DISPLAY": display, "HOME": home, "XDG_RUNTIME_DIR": runtime,
                       "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "xcb"}
        started = subprocess.Popen([os.path.abspath(program[0])] + program[1:], env=environment, cwd=home, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(settle)
        before, threads_before = tree_ticks(started.pid), thread_runtimes(started.pid)
        time.sleep(length)
        after, threads_after = tree_ticks(started.pid), thread_runtimes(started.pid)
        started.kill()
        started.wait()
        # A thread that ended meanwhile is missing from the second count; one that started counts
        # whole.
        spent = {thread: (ns - threads_before.get(thread, (0, 0, ""))[0],
                          slices - threads_before.get(thread, (0, 0, ""))[1], name)
                 for thread, (ns, slices, name) in threads_after.items()}
        return (after - before) / TICKS, sum(ns for ns, _, _ in spent.values()) / 1e9, spent
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--settle", type=float, default=20)
    parser.add_argument("--length", type=float, default=60)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--threads", action="store_true")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    for _ in range(options.rounds):
        seconds, runtime, spent = measure(options.program, options.settle, options.length)
        print(f"{seconds:.2f} s of processor time in {options.length:.0f} s (ticks); "
              f"threads on a processor {runtime * 1000:.1f} ms", flush=True)
        if options.threads:
            for (pid, _), (ns, slices, name) in sorted(spent.items(), key=lambda item: -item[1][0]):
                if ns >= 1e6:
                    print(f"  {pid} {name}: {ns / 1e6:.1f} ms in {slices} slices", flush=True)


if __name__ == "__main__":
    main()
