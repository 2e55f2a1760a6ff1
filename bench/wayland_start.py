#!/usr/bin/env python3
"""The start of a program as a native Wayland client, under a headless weston of the bench's own:
when its first window is shown, what its main thread spent until then, whether an OpenGL driver
was loaded into it, the memory of its process tree, and the files it left in a fresh home. See
README.md ("The start under Wayland").

  wayland_start.py [--rounds N] [--settle S] 'PROGRAM [ARGUMENT...][,NAME=VALUE...]' ...

Each PROGRAM runs once a round, in turn, with its arguments and the variables after its commas. Run it as the
user the programs should run as: as root the web engine turns its sandbox off.
"""
import argparse
import os
import re
import selectors
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

# Whatever libwayland's version writes before it, a request is named "interface@id" or
# "interface#id".
GET_XDG_SURFACE = re.compile(r"get_xdg_surface\(new id xdg_surface[@#](\d+), wl_surface[@#](\d+)\)")
GET_TOPLEVEL = re.compile(r"xdg_surface[@#](\d+)\.get_toplevel\(")
ATTACH = re.compile(r"-> wl_surface[@#](\d+)\.attach\(wl_buffer")
COMMIT = re.compile(r"-> wl_surface[@#](\d+)\.commit\(")
# Libraries that only an OpenGL context brings: the vendor-neutral dispatchers load one of these.
OPENGL_DRIVERS = re.compile(r"libEGL_\w+\.so|_dri\.so|libgallium|libnvidia-|libGLX_\w+\.so")


def start_weston(runtime):
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--socket=wayland-bench", "--idle-time=0",
         "--width=1280", "--height=800"],
        env={"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": runtime, "HOME": runtime},
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(os.path.join(runtime, "wayland-bench")):
            return weston
        time.sleep(0.1)
    weston.kill()
    raise SystemExit("weston did not start")


def children_of(root):
    table = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open(f"/proc/{name}/stat") as stat:
                    line = stat.read()
                table[int(name)] = int(line[line.rfind(")") + 2:].split()[1])
            except OSError:
                pass
    tree, waiting = [], [root]
    while waiting:
        pid = waiting.pop()
        tree.append(pid)
        waiting.extend(child for child, parent in table.items() if parent == pid)
    return tree


def pss_mib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                total += sum(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
        except OSError:
            pass
    return total / 1024


def drivers_in(pid):
    try:
        with open(f"/proc/{pid}/maps") as maps:
            return sorted({os.path.basename(line.split()[-1]) for line in maps
                           if OPENGL_DRIVERS.search(line)})
    except OSError:
        return []


def main_thread_ms(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as schedstat:
            return int(schedstat.read().split()[0]) / 1e6
    except OSError:
        return float("nan")


class Shown:
    """Follows the client's requests, as WAYLAND_DEBUG writes them, to the first commit of a
    buffer to its first top-level surface."""

    def __init__(self):
        self.surfaces, self.toplevel, self.attached, self.buffer = {}, None, False, ""

    def read(self, text):
        self.buffer += text
        *lines, self.buffer = self.buffer.split("\n")
        for line in lines:
            if match := GET_XDG_SURFACE.search(line):
                self.surfaces[match.group(1)] = match.group(2)
            elif (match := GET_TOPLEVEL.search(line)) and self.toplevel is None:
                self.toplevel = self.surfaces.get(match.group(1))
            elif (match := ATTACH.search(line)) and match.group(1) == self.toplevel:
                self.attached = True
            elif (match := COMMIT.search(line)) and match.group(1) == self.toplevel and self.attached:
                return True
        return False


def run(command, extra, runtime, settle):
    home = tempfile.mkdtemp(prefix="wayland-start-")
    try:
        folders = {name: os.path.join(home, name)
                   for name in ("home", "config", "cache", "data", "state", "tmp")}
        for folder in folders.values():
            os.mkdir(folder)
        environment = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": runtime,
                       "WAYLAND_DISPLAY": "wayland-bench", "QT_QPA_PLATFORM": "wayland",
                       "WAYLAND_DEBUG": "client", "HOME": folders["home"],
                       "XDG_CONFIG_HOME": folders["config"], "XDG_CACHE_HOME": folders["cache"],
                       "XDG_DATA_HOME": folders["data"], "XDG_STATE_HOME": folders["state"],
                       "TMPDIR": folders["tmp"], **extra}
        forked = time.monotonic()
        started = subprocess.Popen(command, env=environment, cwd=folders["home"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   start_new_session=True)
        os.set_blocking(started.stderr.fileno(), False)
        watch = selectors.DefaultSelector()
        watch.register(started.stderr, selectors.EVENT_READ)
        shown, shown_at, cpu_to_shown = Shown(), None, None
        deadline = forked + 20
        # Lines are stamped as they arrive: libwayland's own stamps differ between its versions.
        while time.monotonic() < deadline:
            for _ in watch.select(timeout=0.05):
                text = started.stderr.read()
                if text and shown_at is None and shown.read(text.decode(errors="replace")):
                    shown_at = time.monotonic()
                    cpu_to_shown = main_thread_ms(started.pid)
            if shown_at is not None and time.monotonic() > shown_at + settle:
                break
        tree = children_of(started.pid)
        result = {
            "shown": (shown_at - forked) * 1000 if shown_at else float("nan"),
            "cpu": cpu_to_shown if cpu_to_shown is not None else float("nan"),
            "drivers": drivers_in(started.pid),
            "helper drivers": sorted({driver for pid in tree[1:] for driver in drivers_in(pid)}),
            "pss": pss_mib(tree),
        }
        os.killpg(started.pid, signal.SIGTERM)
        time.sleep(1)
        try:
            os.killpg(started.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        started.wait()
        result["files"] = sorted(os.path.relpath(os.path.join(folder, name), home)
                                 for folder, _, names in os.walk(home) for name in names)
        return result
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--settle", type=float, default=4, help="seconds after the window shows")
    parser.add_argument("programs", nargs="+")
    options = parser.parse_args()
    runtime = tempfile.mkdtemp(prefix="wayland-start-runtime-")
    os.chmod(runtime, 0o700)
    weston = start_weston(runtime)
    results = {invocation: [] for invocation in options.programs}
    try:
        for round_number in range(options.rounds):
            for invocation in options.programs:
                command, *assignments = invocation.split(",")
                program, *arguments = command.split()
                extra = dict(assignment.split("=", 1) for assignment in assignments)
                result = run([os.path.abspath(program)] + arguments, extra, runtime,
                             options.settle)
                results[invocation].append(result)
                print(f"round {round_number + 1} {invocation}: shown {result['shown']:.0f} ms, "
                      f"main thread {result['cpu']:.0f} ms, tree {result['pss']:.1f} MiB, "
                      f"drivers {result['drivers'] or 'none'}, in helpers "
                      f"{result['helper drivers'] or 'none'}, files {result['files'] or 'none'}",
                      flush=True)
    finally:
        weston.terminate()
        weston.wait()
        shutil.rmtree(runtime, ignore_errors=True)
    print("\nmedians over", options.rounds, "rounds:")
    for invocation, runs in results.items():
        print(f"{invocation}: shown {statistics.median(run['shown'] for run in runs):.0f} ms "
              f"(least {min(run['shown'] for run in runs):.0f}), main thread "
              f"{statistics.median(run['cpu'] for run in runs):.0f} ms, tree "
              f"{statistics.median(run['pss'] for run in runs):.1f} MiB")


if __name__ == "__main__":
    main()
