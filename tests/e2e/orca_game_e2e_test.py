#!/usr/bin/python3
# A whole game heard through Orca, GNOME's screen reader: the real program, Orca, a speech server
# and a window manager run on a private X server and a private D-Bus session; the keys go through
# the real keyboard path with xdotool, and what Orca said is read from its debug file.
# Usage, as CTest runs it: dbus-run-session -- orca_game_e2e_test.py <morvane executable>
#
# Orca writes its debug file through a buffer, so the game is played first, with an AT-SPI client
# telling when the program has answered each key, and read back once Orca has been stopped.
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

MORVANE = None  # from the command line
TITLE = "Morvane - https://www.morvane.example"
# What Orca needs after the program has answered a key to have spoken about it.
ORCA_CATCHES_UP = 1.5
# The last thing Orca says in the game: the focus back on the tile after "You Finished".
LAST_WORDS = "Tile 15, row 3, column 5 push button"


def end_with_test():
    # The child gets SIGTERM when the test dies, so nothing it started outlives it.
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


def start(command, environment, **options):
    return subprocess.Popen(command, env=environment, preexec_fn=end_with_test,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **options)


def stop(process, seconds=10):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def private_home(home):
    # Orca, the speech server and the program keep their settings in a home of the test's own.
    environment = dict(os.environ)
    environment.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CONFIG_DIRS": os.path.join(home, "machine-config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_STATE_HOME": os.path.join(home, ".local/state"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
    })
    os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700)
    # No sound card: the speech module writes to ALSA's null device rather than wait for a sound
    # server, for which Orca would hang at its first key.
    with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
        asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
    return environment


def start_speech_server(environment, home):
    configuration = os.path.join(home, "speech-dispatcher")
    shutil.copytree("/etc/speech-dispatcher", configuration)
    with open(os.path.join(configuration, "speechd.conf"), "a") as conf:
        conf.write('\nAudioOutputMethod "alsa"\nDefaultModule espeak-ng\n')
    socket = os.path.join(environment["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
    os.makedirs(os.path.dirname(socket), exist_ok=True)
    server = start(["speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket", "-S", socket,
                    "-C", configuration], environment)
    wait_until(lambda: os.path.exists(socket), 20, "the speech server did not open its socket")
    return server


def start_x_server():
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        stdout=subprocess.PIPE, preexec_fn=end_with_test)
    number = server.stdout.readline().decode().strip()
    if not number.isdigit():
        server.kill()
        raise AssertionError("Xvfb did not report a display")
    return server, ":" + number


def window_manager_runs(environment):
    found = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=environment,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return b"window id" in found.stdout


def speech(debug_file):
    # Every line Orca sent to the speech server, in order.
    spoken = []
    with open(debug_file, errors="replace") as log:
        for line in log:
            found = re.search(r"SPEECH OUTPUT: '(.*?)' ?\{", line)
            if found:
                spoken.append(found.group(1))
    return spoken


class OrcaHearsAWholeGame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise AssertionError("no D-Bus session: run the test under dbus-run-session")
        for tool in ("Xvfb", "openbox", "orca", "speech-dispatcher", "xdotool", "xprop"):
            if shutil.which(tool) is None:
                raise AssertionError(f"{tool} is not installed; the test needs it")
        cls.processes = []
        cls.home = tempfile.TemporaryDirectory()
        cls.environment = private_home(cls.home.name)
        server, display = start_x_server()
        cls.processes.append(server)
        cls.environment["DISPLAY"] = display
        os.environ["DISPLAY"] = display
        cls.processes.append(start(["openbox", "--sm-disable"], cls.environment))
        wait_until(lambda: window_manager_runs(cls.environment), 20,
                   "the window manager did not start")
        cls.processes.append(
            start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], cls.environment))
        cls.processes.append(start_speech_server(cls.environment, cls.home.name))
        cls.debug_file = os.path.join(cls.home.name, "orca-debug.txt")
        cls.orca = start(["orca", "--debug-file=" + cls.debug_file], cls.environment)
        cls.processes.append(cls.orca)
        global pyatspi
        import pyatspi
        wait_until(lambda: cls.application("orca"), 30, "Orca did not show on the AT-SPI bus")
        # Orca has its keys once it has said it is running.
        time.sleep(3)
        environment = dict(cls.environment, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_QPA_PLATFORM="xcb")
        cls.program = start([MORVANE], environment)
        cls.processes.append(cls.program)
        cls.app = wait_until(lambda: cls.application(pid=cls.program.pid), 30,
                             "the program did not show on the AT-SPI bus")

    @classmethod
    def tearDownClass(cls):
        for process in reversed(cls.processes):
            stop(process)
        cls.home.cleanup()

    @classmethod
    def application(cls, name=None, pid=None):
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            if (name is not None and app.name == name) or (pid is not None and
                                                            app.get_process_id() == pid):
                return app
        return None

    def focused(self):
        # A list's current item says it is focused while the list is not, and the web panel's page
        # says so always: neither counts unless its container holds the focus.
        def search(accessible, container_focused):
            if accessible is None:
                return None
            state = accessible.getState()
            focused = state.contains(pyatspi.STATE_FOCUSED)
            if focused and (container_focused or accessible.getRole() not in (
                    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_DOCUMENT_WEB)):
                return accessible.name
            for child in accessible:
                found = search(child, focused)
                if found is not None:
                    return found
            return None
        return search(self.app, False)

    def key(self, *keys, then=None, what=""):
        # Sends the keys, waits for the program to show `then` focused, and gives Orca its time.
        subprocess.run(["xdotool", "key", "--delay", "150", *keys], env=self.environment,
                       check=True, timeout=20)
        if then is not None:
            wait_until(lambda: then(self.focused() or ""), 20,
                       f"after {' '.join(keys)} {what} (focus on {self.focused()!r})")
        time.sleep(ORCA_CATCHES_UP)

    def orca_key(self, key, times=1):
        # Orca's commands hold its modifier, Insert on the desktop layout.
        keys = ["keydown", "KP_Insert"]
        for _ in range(times):
            keys += ["key", key]
        keys += ["keyup", "KP_Insert"]
        subprocess.run(["xdotool", *keys], env=self.environment, check=True, timeout=20)
        time.sleep(ORCA_CATCHES_UP)

    def message_shown(self, text):
        for window in self.app:
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
                if pyatspi.findDescendant(window, lambda a: a is not None and a.name == text):
                    return True
        return False

    def play(self):
        # The window opens with the focus on "Scrable", given by the window manager.
        wait_until(lambda: self.focused() == "Scrable", 30, '"Scrable" did not hold the focus')
        time.sleep(ORCA_CATCHES_UP)
        # The side panel, each control as it takes the focus, and back to "Scrable".
        self.panel = []
        self.key("Tab", then=lambda name: name != "Scrable", what="the focus did not move")
        while self.focused() != "Hint?":
            self.panel.append(self.focused())
            self.key("Tab", then=lambda name, last=self.focused(): name != last,
                     what="the focus did not move")
            self.assertLess(len(self.panel), 12, 'Tab never reached "Hint?"')
        self.panel.append("Hint?")
        for _ in self.panel:
            self.key("shift+Tab")
        wait_until(lambda: self.focused() == "Scrable", 10, 'Shift+Tab did not come back to "Scrable"')
        # To the board, away and back.
        self.key("shift+Tab", then=lambda name: name.startswith("Tile "), what="no tile")
        self.key("Tab", then=lambda name: name == "Scrable", what='not on "Scrable"')
        self.key("shift+Tab", then=lambda name: name.startswith("Tile "), what="no tile")
        self.key("Tab", then=lambda name: name == "Scrable", what='not on "Scrable"')
        # "Where am I" on "Scrable".
        self.key("KP_Enter")
        # The shuffle: the focus goes on to "Put it Back", and comes back when it ends.
        self.key("space", then=lambda name: name == "Put it Back", what="the shuffle did not start")
        wait_until(lambda: self.focused() == "Scrable", 60, "the shuffle did not end")
        time.sleep(2.5)
        # The counter, read by Orca's "read status bar" command: Insert+Enter twice.
        self.orca_key("KP_Enter", times=2)
        # Put it back: the password panel, whose password is still empty.
        self.key("Tab", then=lambda name: name == "Put it Back", what='not on "Put it Back"')
        self.key("space")
        for _ in range(12):
            if self.focused() == "Password":
                break
            self.key("Tab", then=lambda name, last=self.focused(): name != last,
                     what="the focus did not move")
        self.assertEqual(self.focused(), "Password")
        self.key("Tab", then=lambda name: name == "OK", what='not on "OK"')
        self.key("space", then=lambda name: name != "OK", what="the panel stayed")
        # The board, from wherever the focus went.
        for _ in range(12):
            if (self.focused() or "").startswith("Tile "):
                break
            self.key("shift+Tab")
        self.key("ctrl+Down", "ctrl+Down", "ctrl+Down", "ctrl+Right", "ctrl+Right", "ctrl+Right",
                 "ctrl+Right", then=lambda name: name == "Tile 19, row 4, column 4",
                 what="Ctrl+arrows did not reach tile 19")
        # Moves: the focus jumps to the tile that slides, or the focused tile itself moves.
        self.key("Down", then=lambda name: name == "Tile 15, row 4, column 5",
                 what="tile 15 did not slide down")
        self.key("Right", then=lambda name: name == "Tile 14, row 3, column 5",
                 what="tile 14 did not slide right")
        self.key("Left", then=lambda name: name == "Tile 14, row 3, column 4",
                 what="tile 14 did not slide back")
        self.key("space", then=lambda name: name == "Tile 14, row 3, column 5",
                 what="Space did not move tile 14")
        self.key("Left", then=lambda name: name == "Tile 14, row 3, column 4",
                 what="tile 14 did not slide back")
        self.key("Up")
        wait_until(lambda: self.message_shown("You Finished"), 20, 'no "You Finished" came up')
        time.sleep(ORCA_CATCHES_UP)
        self.key("Return")
        wait_until(lambda: not self.message_shown("You Finished"), 20, "the message stayed")
        time.sleep(ORCA_CATCHES_UP)
        # Orca ends only by being killed, which loses what its buffer holds: keys it answers, and
        # logs at length, push the game's end out to the file.
        for _ in range(30):
            if LAST_WORDS in "\n".join(speech(self.debug_file)):
                break
            subprocess.run(["xdotool", "key", "shift"], env=self.environment, check=True,
                           timeout=20)
            time.sleep(0.3)

    def test_a_whole_game_is_heard(self):
        try:
            self.play()
        finally:
            stop(self.orca)
            spoken = speech(self.debug_file)
            print("\n".join(spoken))
            if os.environ.get("MORVANE_KEEP_ORCA_LOG"):
                shutil.copy(self.debug_file, os.environ["MORVANE_KEEP_ORCA_LOG"])
        heard = iter(spoken)

        def hears(phrase, what):
            # Each phrase after the one before it, and no other words come between where the next
            # phrase is what a key said at once.
            for line in heard:
                if re.fullmatch(phrase, line):
                    return
            self.fail(f'Orca never said "{phrase}" ({what})')

        hears(r"Scrable push button\.", "the window opens on it")
        # Every control of the side panel, with its role, as it takes the focus.
        for name in self.panel[:-1]:
            hears(re.escape(name) + r"(\.| .*)", "Tab through the side panel")
        hears(r"Hint\? push button\.", "Tab through the side panel")
        # Back to the board and away, and back again.
        hears(r"Tile 1, row 1, column 1 push button\.", "Shift+Tab to the board")
        hears(r"Scrable push button\.", "Tab from the board")
        hears(r"Tile 1, row 1, column 1 push button\.", "Shift+Tab back to the board")
        hears(r"Scrable push button\.", "Tab from the board again")
        # "Where am I" names the control that holds the focus.
        hears(r"return ", "the key of where am I")
        hears(r"Scrable push button\.", 'where am I, on "Scrable"')
        # The shuffle hands the focus on and takes it back at its end; the counter on request.
        hears(r"Put it Back push button\.", "the shuffle's start")
        hears(r"Scrable push button\.", "the shuffle's end")
        hears(r"Timer: [0-9]+ statusbar\.", "read status bar")
        # The password panel's field reads as a password field.
        hears(r"Password password text\.", "Tab to the password")
        hears(r"OK push button\.", "Tab to OK")
        # Moves: where the focus jumps to the tile that slides, and where the focused tile moves.
        hears(r"Tile 19, row 4, column 4 push button\.", "Ctrl+arrows")
        hears(r"Tile 15, row 4, column 5 push button\.", "Down")
        hears(r"Tile 14, row 3, column 5 push button\.", "Right")
        hears(r"Tile 14, row 3, column 4", "Left, sliding the focused tile")
        hears(r"space ", "Space")
        hears(r"Tile 14, row 3, column 5", "Space, moving the focused tile")
        hears(r"Tile 14, row 3, column 4", "Left, sliding the focused tile back")
        hears(r"You Finished\.", "Up, finishing the board")
        hears(re.escape(LAST_WORDS) + r"\.", "the focus back on the board")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: orca_game_e2e_test.py <morvane executable>")
    MORVANE = sys.argv.pop(1)
    unittest.main(warnings="ignore")
