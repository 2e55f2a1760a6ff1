#!/usr/bin/python3
# A whole game heard through Orca, GNOME's screen reader: the real program, Orca, a speech server
# and a window manager run on a private X server and a private D-Bus session; the keys go through
# the real keyboard path with xdotool, and what Orca said is read from its debug file.
# Usage, as CTest runs it: dbus-run-session -- orca_game_e2e_test.py <morvane executable>
#
# Orca writes its debug file through a buffer and ends only when killed, so it runs here with that
# file written line by line: each key waits for what Orca says about it, and for Orca to have let go
# of every key sent, before the next is sent. Keys sent faster than Orca takes in their events would
# be merged by Orca and left unsaid; and a Qt program hands each key to Orca and waits for its
# answer only a tenth of a second, after which its late answers are matched to the keys that follow
# them, so that a key sent while Orca still weighs the one before may be taken for Orca's and lost.
#
# Orca 43, Orca 48 and Orca 51 word things apart: the test matches what is meant in each one's words.
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from private_session import end_with_test, isolated_environment, start_x_server, wait_until

MORVANE = None  # from the command line
TITLE = "Morvane - https://www.morvane.example"
# How long Orca may take to speak about a key; generous for a loaded machine.
ORCA_SPEAKS_WITHIN = 60
# A button: "push button" to Orca 43, "button" to Orca 48.
BUTTON = r"(?:push )?button"
# Orca has taken in a key once it has handled its press, and let go of it once it has handled its
# release.
KEY_TAKEN_IN = re.compile(r"\^\^\^\^\^ PROCESS ATSPI_KEY_PRESSED_EVENT")
KEY_LET_GO = re.compile(r"\^\^\^\^\^ PROCESS ATSPI_KEY_RELEASED_EVENT")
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


def start(command, environment, stderr=subprocess.DEVNULL):
    return subprocess.Popen(command, env=environment, preexec_fn=end_with_test,
                            stdout=subprocess.DEVNULL, stderr=stderr)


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


def echo(key):
    # Orca 43 echoes a key with a space after its name, Orca 48 without.
    return re.escape(key) + " ?"


def not_echo(key):
    # Anything said but the key's own echo.
    return f"(?!{echo(key)}$).+"


def button(name):
    # Orca 51 ends it with no full stop.
    return re.escape(name) + f" {BUTTON}\\.?"


def new_name(name):
    # The focused button's new name: Orca 43 says the name alone, Orca 48 and 51 the button again.
    return re.escape(name) + f"(?: {BUTTON}\\.?)?"


@contextlib.contextmanager
def slowed(pid, running=0.01, stopped=0.09):
    """Keeps the process stopped most of the time: what it does in a fraction of a second then
    takes seconds, while whatever it is asked is answered within a tenth of a second."""
    done = threading.Event()

    def alternate():
        while not done.is_set():
            os.kill(pid, signal.SIGSTOP)
            time.sleep(stopped)
            os.kill(pid, signal.SIGCONT)
            time.sleep(running)

    thread = threading.Thread(target=alternate)
    thread.start()
    try:
        yield
    finally:
        done.set()
        thread.join()
        os.kill(pid, signal.SIGCONT)


class OrcaLog:
    # Orca's debug file as it grows, read once: what Orca said, and how many keys it took in and
    # let go of.
    def __init__(self, path):
        self.path = path
        self.spoken = []
        self.keys_taken_in = 0
        self.keys_let_go = 0
        self._read_to = 0
        self._partial = b""

    def update(self):
        if not os.path.exists(self.path):
            return self
        with open(self.path, "rb") as log:
            log.seek(self._read_to)
            text = self._partial + log.read()
            self._read_to = log.tell()
        lines = text.split(b"\n")
        self._partial = lines.pop()  # the line Orca is still writing
        for line in (line.decode(errors="replace") for line in lines):
            found = re.search(r"SPEECH OUTPUT: '(.*?)' ?\{", line)
            if found:
                self.spoken.append(found.group(1))
            elif KEY_TAKEN_IN.match(line):
                self.keys_taken_in += 1
            elif KEY_LET_GO.match(line):
                self.keys_let_go += 1
        return self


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
        cls.log = OrcaLog(cls.debug_file)
        cls.orca = start(["/usr/bin/python3", "-c", ORCA_LINE_BY_LINE, cls.debug_file],
                         cls.environment)
        cls.processes.append(cls.orca)
        global pyatspi
        import pyatspi
        # Orca allows one of itself for each user; a second one ends at once.
        wait_until(lambda: "Screen reader on." in cls.log.update().spoken or
                   cls.orca.poll() is not None, 60, "Orca did not say it runs")
        if cls.orca.poll() is not None:
            raise AssertionError("Orca ended at once: is another Orca of this user running?")
        environment = dict(cls.environment, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_QPA_PLATFORM="xcb")
        # What the program says on its error output is shown when the test fails: Qt's word on
        # keys it handed to Orca in vain, or a sanitizer's report.
        cls.program_output = open(os.path.join(cls.home.name, "morvane-errors.txt"), "w+")
        cls.program = start([MORVANE], environment, stderr=cls.program_output)
        cls.processes.append(cls.program)
        cls.app = wait_until(lambda: cls.application(cls.program.pid), 30,
                             "the program did not show on the AT-SPI bus")

    @classmethod
    def tearDownClass(cls):
        for process in reversed(cls.processes):
            stop(process)
        cls.program_output.close()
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

    def speech(self):
        # Every line Orca sent to the speech server so far, in order.
        return self.log.update().spoken

    def key(self, *keys, says, then=None, modifier=None, box_opens_or_closes=False):
        # Sends the keys, with Orca's modifier held if given, and waits until Orca has let go of
        # every one of them, the focus answers `then` and Orca has said something that matches
        # `says`; gives that line's index. A key that opens or closes a modal box may never be let
        # go of: Qt drops a key's release meant for a window that the box has just blocked, or
        # that has just closed. Orca has then had all of it once it has taken in its press.
        before = len(self.speech())
        count = sum(len(key.split("+")) for key in keys) + (modifier is not None)
        sequence = ["key", "--delay", "150", *keys]
        if modifier is not None:
            sequence = ["keydown", modifier, *sequence, "keyup", modifier]
        if box_opens_or_closes:
            expected = self.log.keys_taken_in + count
            handled = lambda: self.log.update().keys_taken_in >= expected
        else:
            expected = self.log.keys_let_go + count
            handled = lambda: self.log.update().keys_let_go >= expected
        subprocess.run(["xdotool", *sequence], env=self.environment, check=True, timeout=30)
        what = f"after {' '.join(keys)}"
        wait_until(handled, ORCA_SPEAKS_WITHIN, f"{what} Orca did not have every key")
        if then is not None:
            wait_until(lambda: then(self.focused() or ""), 30,
                       f"{what} the focus on {self.focused()!r} is not the one")
        return self.said(says, before, what)

    def said(self, says, after, what):
        def found():
            spoken = self.speech()
            return next((index + 1 for index in range(after, len(spoken))
                         if re.fullmatch(says, spoken[index])), None)
        return wait_until(found, ORCA_SPEAKS_WITHIN,
                          f'{what} Orca did not say "{says}" but {self.speech()[after:]}') - 1

    def message_shown(self, text):
        for window in self.app:
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
                if pyatspi.findDescendant(window, lambda a: a is not None and a.name == text):
                    return True
        return False

    def test_a_whole_game_is_heard(self):
        try:
            self.play()
        except BaseException:
            self.program_output.seek(0)
            print("The program's error output:\n" + self.program_output.read())
            raise
        finally:
            print("\n".join(self.speech()))
            if os.environ.get("MORVANE_KEEP_ORCA_LOG"):
                shutil.copy(self.debug_file, os.environ["MORVANE_KEEP_ORCA_LOG"])

    def play(self):
        # The window opens on "Scrable", and Orca says nothing else.
        scrable = self.said(button("Scrable"), 0, "as the window opened")
        # The window's name and role: Orca 48 ends it with no full stop, Orca 51 says the name
        # alone.
        self.assertRegex(self.speech()[scrable - 1], f"^{re.escape(TITLE)}(?: frame)?\\.?$",
                         "the window opened on something else")

        # Every control of the side panel, with its role, as it takes the focus, and back. The
        # drive list reads as the drive it shows once the program has read the drives, after the
        # web panel's engine has started: before that it reads as "Drives", and its name would
        # change between the way there and the way back.
        wait_until(lambda: pyatspi.findDescendant(
            self.app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_COMBO_BOX and
            (a.clear_cache() or a.name or "Drives") != "Drives"), ORCA_SPEAKS_WITHIN,
            "the drive list shows no drive")
        panel = []
        while self.focused() != "Hint?":
            self.assertLess(len(panel), 12, 'Tab never reached "Hint?"')
            last = self.focused()
            self.key("Tab", then=lambda name: name != last, says=not_echo("tab"))
            panel.append(self.focused())
            self.assertTrue(any(line.startswith(panel[-1]) for line in self.speech()[-3:]),
                            f'"{panel[-1]}" was not said')
        for name in reversed(["Scrable"] + panel[:-1]):
            self.key("shift+Tab", then=lambda focused: focused == name,
                     says=re.escape(name) + r"(\.| .*)?")
        # To the board, away and back.
        self.key("shift+Tab", then=lambda name: name.startswith("Tile "),
                 says=button("Tile 1, row 1, column 1"))
        self.key("Tab", then=lambda name: name == "Scrable", says=button("Scrable"))
        self.key("shift+Tab", then=lambda name: name.startswith("Tile "),
                 says=button("Tile 1, row 1, column 1"))
        self.key("Tab", then=lambda name: name == "Scrable", says=button("Scrable"))
        # "Where am I" names the control that holds the focus.
        self.key("KP_Enter", says=button("Scrable"))
        # The shuffle hands the focus on and takes it back at its end, once the counter runs. The
        # game is slowed down for it: at full speed a shuffle may be over before Orca looked at
        # where the focus went, and Orca would then say nothing of it; slowed, it lasts seconds.
        with slowed(self.program.pid):
            shuffled = self.key("space", says=echo("space"))
            went = self.said(button("Put it Back"), shuffled + 1, "as the shuffle began")
            wait_until(lambda: pyatspi.findDescendant(
                self.app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_STATUS_BAR and
                (a.clear_cache() or a.name or "").startswith("Timer: ")), 60,
                "the counter is not on")
        self.assertEqual(self.focused(), "Scrable", "the shuffle did not give the focus back")
        self.said(button("Scrable"), went + 1, "as the shuffle ended")
        # The counter, on request: Orca's "read status bar" is Insert+Enter twice. Orca 43 says
        # "statusbar.", Orca 48 "status bar" with no full stop.
        self.key("KP_Enter", "KP_Enter", modifier="KP_Insert",
                 says=r"Timer: [0-9]+ status ?bar\.?")
        # Put the board back: the password panel, whose password is still empty.
        self.key("Tab", then=lambda name: name == "Put it Back", says=button("Put it Back"))
        self.key("space", says=echo("space"))
        for _ in range(12):
            if self.focused() == "Password":
                break
            last = self.focused()
            self.key("Tab", then=lambda name: name != last, says=not_echo("tab"))
        self.assertTrue(any(re.fullmatch(r"Password password text\.?", line)
                            for line in self.speech()[-3:]),
                        f'"Password password text" was not said: {self.speech()[-3:]}')
        self.key("Tab", then=lambda name: name == "OK", says=button("OK"))
        self.key("space", then=lambda name: name != "OK", says=echo("space"))
        # The board, from wherever the focus went.
        for _ in range(12):
            if (self.focused() or "").startswith("Tile "):
                break
            self.key("shift+Tab", says=r".+")
        self.key("ctrl+Down", "ctrl+Down", "ctrl+Down", "ctrl+Right", "ctrl+Right", "ctrl+Right",
                 "ctrl+Right", then=lambda name: name == "Tile 19, row 4, column 4",
                 says=button("Tile 19, row 4, column 4"))
        # Moves: where the focus jumps to the tile that slides, and where the focused tile moves.
        self.key("Down", then=lambda name: name == "Tile 15, row 4, column 5",
                 says=button("Tile 15, row 4, column 5"))
        self.key("Right", then=lambda name: name == "Tile 14, row 3, column 5",
                 says=button("Tile 14, row 3, column 5"))
        self.key("Left", then=lambda name: name == "Tile 14, row 3, column 4",
                 says=new_name("Tile 14, row 3, column 4"))
        self.key("space", then=lambda name: name == "Tile 14, row 3, column 5",
                 says=new_name("Tile 14, row 3, column 5"))
        self.key("Left", then=lambda name: name == "Tile 14, row 3, column 4",
                 says=new_name("Tile 14, row 3, column 4"))
        # The finished box: its title, its message, and the button that holds the focus.
        finished = self.key("Up", says=r"You Finished\.?", box_opens_or_closes=True)
        self.assertRegex(self.speech()[finished - 1], r"^alert Morvane\.?$")
        self.said(button("OK"), finished + 1, "as the finished box came up")
        self.assertTrue(self.message_shown("You Finished"))
        self.key("Return", says=button("Tile 15, row 3, column 5"), box_opens_or_closes=True)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: orca_game_e2e_test.py <morvane executable>")
    MORVANE = sys.argv.pop(1)
    unittest.main(warnings="ignore")
