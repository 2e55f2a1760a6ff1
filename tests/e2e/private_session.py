# What the screen reader checks share: a private X server, a home of their own, and waiting.
import ctypes
import os
import shutil
import signal
import subprocess
import time


def end_with_test():
    # The child gets SIGTERM when the test dies, so no X server or program outlives it.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} within {seconds} s")
        time.sleep(0.1)


def start_x_server():
    xvfb = shutil.which("Xvfb")
    if xvfb is None:
        raise AssertionError("Xvfb is not installed; the test needs a real X server")
    # -displayfd: the server picks a free display and writes its number once it accepts clients.
    server = subprocess.Popen(
        [xvfb, "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        stdout=subprocess.PIPE, preexec_fn=end_with_test)
    number = server.stdout.readline().decode().strip()
    if not number.isdigit():
        server.kill()
        raise AssertionError("Xvfb did not report a display")
    return server, ":" + number


def isolated_environment(home):
    # Settings, caches and data go to a home of the test's own, never to the user's.
    environment = dict(os.environ)
    environment.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CONFIG_DIRS": os.path.join(home, "machine-config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_STATE_HOME": os.path.join(home, ".local/state"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
        "QT_QPA_PLATFORM": "xcb",
    })
    os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700)
    return environment
