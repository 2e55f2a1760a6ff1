#!/usr/bin/python3
# A whole game heard through Orca, GNOME's screen reader: the real program, Orca, a speech server
# and a window manager run on a private X server and a private D-Bus session; the keys go through
# the real keyboard path with xdotool, and what Orca said is read from its debug file.
# Usage, as CTest runs it: dbus-run-session -- orca_game_e2e_test.py <morvane executable>
#
# Orca writes its debug file through a buffer and ends only when killed, so it runs here with that
# file written line by line: each key waits for what Orca says about it before the next is sent.
# Keys sent faster than Orca takes in their events would be merged by Orca and left unsaid.
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from private_session import end_with_test, isolated_environment, start_x_server, wait_until

MORVANE = None  # from the command line
TITLE = "Morvane - https://www.morvane.example"
# How long Orca may take to speak about a key; generous for a loaded machine.
ORCA_SPEAKS_WITHIN = 60
# Runs Orca as /usr/bin/orca does, but with its debug file written a line at a time.
ORCA_LINE_BY_LINE = """
import builtins, runpy, sys
log = sys.argv[1]
plain_open = builtins.open
def open_line_by_line(file, mode="r", *arguments, **options):
    if file == log and "w" in mode:
        return plain_open(file, mode, 1)
    return plain_open(file, mode, *arguments, **options)
builtins.open = open_line_by_line
sys.argv = ["orca", "--debug-file=" + log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""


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
    environment = isolated_environment(home)
    # No sound card: the speech module writes to ALSA's null device rather than wait for a sound
    # server, for which Orca would hang at its first key.
    with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
        asoundrc.write("pcm.!default { type null }\n")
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


def window_manager_runs(environment):
    found = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=environment,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return b"window id" in found.stdout


def speech(debug_file):
    # Every line Orca sent to the speech server, in order.
    spoken = []
    if not os.path.exists(debug_file):
        return spoken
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
        cls.orca = start(["/usr/bin/python3", "-c", ORCA_LINE_BY_LINE, cls.debug_file],
                         cls.environment)
        cls.processes.append(cls.orca)
        global pyatspi
        import pyatspi
        # Orca allows one of itself for each user; a second one ends at once.
        wait_until(lambda: "Screen reader on." in speech(cls.debug_file) or
                   cls.orca.poll() is not None, 60, "Orca did not say it runs")
        if cls.orca.poll() is not None:
            raise AssertionError("Orca ended at once: is another Orca of this user running?")
        environment = dict(cls.environment, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_QPA_PLATFORM="xcb")
        cls.program = start([MORVANE], environment)
        cls.processes.append(cls.program)
        cls.app = wait_until(lambda: cls.application(cls.program.pid), 30,
                             "the program did not show on the AT-SPI bus")

    @classmethod
    def tearDownClass(cls):
        for process in reversed(cls.processes):
            stop(process)
        cls.home.cleanup()

    @classmethod
    def application(cls, pid):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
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

    def key(self, *keys, says, then=None, modifier=None):
        # Sends the keys, with Orca's modifier held if given, and waits until the focus answers
        # `then` and Orca has said something that matches `says`; gives that line's index.
        before = len(speech(self.debug_file))
        sequence = ["key", "--delay", "150", *keys]
        if modifier is not None:
            sequence = ["keydown", modifier, *sequence, "keyup", modifier]
        subprocess.run(["xdotool", *sequence], env=self.environment, check=True, timeout=30)
        if then is not None:
            wait_until(lambda: then(self.focused() or ""), 30,
                       f"after {' '.join(keys)} the focus on {self.focused()!r} is not the one")
        return self.said(says, before, f"after {' '.join(keys)}")

    def said(self, says, after, what):
        def found():
            spoken = speech(self.debug_file)
            return next((index + 1 for index in range(after, len(spoken))
                         if re.fullmatch(says, spoken[index])), None)
        return wait_until(found, ORCA_SPEAKS_WITHIN,
                          f'{what} Orca did not say "{says}" but '
                          f'{speech(self.debug_file)[after:]}') - 1

    def message_shown(self, text):
        for window in self.app:
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
                if pyatspi.findDescendant(window, lambda a: a is not None and a.name == text):
                    return True
        return False

    def test_a_whole_game_is_heard(self):
        try:
            self.play()
        finally:
            print("\n".join(speech(self.debug_file)))
            if os.environ.get("MORVANE_KEEP_ORCA_LOG"):
                shutil.copy(self.debug_file, os.environ["MORVANE_KEEP_ORCA_LOG"])

    def play(self):
        # The window opens on "Scrable", and Orca says nothing else.
        wait_until(lambda: "Scrable push button." in speech(self.debug_file), ORCA_SPEAKS_WITHIN,
                   'Orca did not say "Scrable" as the window opened')
        opening = speech(self.debug_file)
        self.assertEqual(opening[opening.index("Scrable push button.") - 1],
                         TITLE + " frame.", "the window opened on something else")

        # Every control of the side panel, with its role, as it takes the focus, and back.
        panel = []
        while self.focused() != "Hint?":
            self.assertLess(len(panel), 12, 'Tab never reached "Hint?"')
            last = self.focused()
            self.key("Tab", then=lambda name: name != last, says=r"(?!tab ).+")
            panel.append(self.focused())
            self.assertTrue(any(line.startswith(panel[-1]) for line in
                                speech(self.debug_file)[-3:]), f'"{panel[-1]}" was not said')
        for name in reversed(["Scrable"] + panel[:-1]):
            self.key("shift+Tab", then=lambda focused: focused == name,
                     says=re.escape(name) + r"(\.| .*)")
        # To the board, away and back.
        self.key("shift+Tab", then=lambda name: name.startswith("Tile "),
                 says=r"Tile 1, row 1, column 1 push button\.")
        self.key("Tab", then=lambda name: name == "Scrable", says=r"Scrable push button\.")
        self.key("shift+Tab", then=lambda name: name.startswith("Tile "),
                 says=r"Tile 1, row 1, column 1 push button\.")
        self.key("Tab", then=lambda name: name == "Scrable", says=r"Scrable push button\.")
        # "Where am I" names the control that holds the focus.
        self.key("KP_Enter", says=r"Scrable push button\.")
        # The shuffle hands the focus on and takes it back at its end.
        handed_on = self.key("space", says=r"Put it Back push button\.")
        self.said(r"Scrable push button\.", handed_on + 1, "when the shuffle ended")
        # The counter, on request once it counts: Orca's "read status bar" is Insert+Enter twice.
        wait_until(lambda: pyatspi.findDescendant(
            self.app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_STATUS_BAR and
            (a.clear_cache() or a.name or "").startswith("Timer: ")), 10, "the counter is not on")
        self.key("KP_Enter", "KP_Enter", modifier="KP_Insert", says=r"Timer: [0-9]+ statusbar\.")
        # Put the board back: the password panel, whose password is still empty.
        self.key("Tab", then=lambda name: name == "Put it Back",
                 says=r"Put it Back push button\.")
        self.key("space", says=r"space ")
        for _ in range(12):
            if self.focused() == "Password":
                break
            last = self.focused()
            self.key("Tab", then=lambda name: name != last, says=r"(?!tab ).+")
        self.assertIn("Password password text.", speech(self.debug_file)[-3:])
        self.key("Tab", then=lambda name: name == "OK", says=r"OK push button\.")
        self.key("space", then=lambda name: name != "OK", says=r"space ")
        # The board, from wherever the focus went.
        for _ in range(12):
            if (self.focused() or "").startswith("Tile "):
                break
            self.key("shift+Tab", says=r".+")
        self.key("ctrl+Down", "ctrl+Down", "ctrl+Down", "ctrl+Right", "ctrl+Right", "ctrl+Right",
                 "ctrl+Right", then=lambda name: name == "Tile 19, row 4, column 4",
                 says=r"Tile 19, row 4, column 4 push button\.")
        # Moves: where the focus jumps to the tile that slides, and where the focused tile moves.
        self.key("Down", then=lambda name: name == "Tile 15, row 4, column 5",
                 says=r"Tile 15, row 4, column 5 push button\.")
        self.key("Right", then=lambda name: name == "Tile 14, row 3, column 5",
                 says=r"Tile 14, row 3, column 5 push button\.")
        self.key("Left", then=lambda name: name == "Tile 14, row 3, column 4",
                 says=r"Tile 14, row 3, column 4")
        self.key("space", then=lambda name: name == "Tile 14, row 3, column 5",
                 says=r"Tile 14, row 3, column 5")
        self.key("Left", then=lambda name: name == "Tile 14, row 3, column 4",
                 says=r"Tile 14, row 3, column 4")
        self.key("Up", says=r"You Finished\.")
        self.assertTrue(self.message_shown("You Finished"))
        self.key("Return", says=r"Tile 15, row 3, column 5 push button\.")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: orca_game_e2e_test.py <morvane executable>")
    MORVANE = sys.argv.pop(1)
    unittest.main(warnings="ignore")
