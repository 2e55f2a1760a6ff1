#!/usr/bin/python3
# End-to-end checks of the game through a real screen reader's eyes: the program runs on a private
# X server and a private D-Bus session, and an AT-SPI client finds the tiles, presses them and
# reads them back; the keys go through the real keyboard path with xdotool.
# Usage, as CTest runs it: dbus-run-session -- accessibility_e2e_test.py <morvane executable>
import os
import re
import subprocess
import sys
import tempfile
import unittest

from private_session import end_with_test, isolated_environment, start_x_server, wait_until

MORVANE = None  # from the command line
TITLE = "Morvane - https://www.morvane.example"


def turn_on_accessibility():
    # What a screen reader does when it starts: it starts the accessibility bus and says it is
    # there, so that programs started from now on show themselves on it.
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                             GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 10000, None)


def fresh(accessible):
    # Read what the program says now, not what the client remembers.
    accessible.clear_cache()
    return accessible


class MorvaneForAScreenReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise AssertionError("no D-Bus session: run the test under dbus-run-session")
        cls.server, display = start_x_server()
        os.environ["DISPLAY"] = display
        turn_on_accessibility()
        global pyatspi, GLib
        import pyatspi
        from gi.repository import GLib

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.server.stdout.close()

    def setUp(self):
        self.home = tempfile.TemporaryDirectory()
        self.environment = isolated_environment(self.home.name)
        self.program = subprocess.Popen([MORVANE], env=self.environment, preexec_fn=end_with_test)
        self.app = wait_until(self.find_app, 20, "the program did not show on the AT-SPI bus")

    def tearDown(self):
        self.program.terminate()
        try:
            self.program.wait(5)
        except subprocess.TimeoutExpired:
            self.program.kill()
            self.program.wait()
        self.home.cleanup()

    def find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.program.pid:
                return app
        return None

    def find(self, root, predicate):
        return pyatspi.findDescendant(root, lambda a: a is not None and predicate(a))

    def find_named(self, name):
        return wait_until(lambda: self.find(self.app, lambda a: a.name == name), 10,
                          f'no object named "{name}" was found')

    def focused_name(self):
        found = self.find(self.app, lambda a: a.getState().contains(pyatspi.STATE_FOCUSED))
        return found.name if found is not None else None

    def wait_for_name(self, accessible, name, after):
        wait_until(lambda: fresh(accessible).name == name, 10,
                   f'after {after} the object still reads "{fresh(accessible).name}", '
                   f'not "{name}"')

    # The program's message, as a screen reader finds it: an alert holding its text.
    def message(self, text):
        for window in fresh(self.app):
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
                if self.find(window, lambda a: a.name == text) is not None:
                    return window
        return None

    def focus_window(self):
        window = wait_until(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid), "--name",
             "^" + TITLE + "$"], env=self.environment, stdout=subprocess.PIPE).stdout.split(),
            10, "no window was mapped")[0].decode()
        # There is no window manager to hand the new window the keyboard; the test does that.
        self.xdotool("windowfocus", "--sync", window)
        wait_until(lambda: subprocess.run(["xdotool", "getwindowfocus"], env=self.environment,
                                          stdout=subprocess.PIPE).stdout.strip().decode()
                   == window, 10, "the window did not get the keyboard focus")
        wait_until(lambda: self.focused_name() == "Scrable", 10, '"Scrable" does not hold the focus')

    def listen(self, *event_types):
        # What the program tells a screen reader, as (type, source's name, detail, data) in order.
        heard = []

        def record(event):
            data = event.any_data
            if not isinstance(data, str):
                data = ("reference to", data.name) if data is not None else None
            heard.append((event.type, event.source.name, event.detail1, data))
        pyatspi.Registry.registerEventListener(record, *event_types)
        self.addCleanup(pyatspi.Registry.deregisterEventListener, record, *event_types)
        return heard

    def hear(self, heard, wanted, what, after=-1):
        # Lets the client take in the program's events until one after the index `after` answers
        # `wanted`; gives that one's index.
        context = GLib.MainContext.default()

        def found():
            while context.pending():
                context.iteration(False)
            return next((index + 1 for index in range(after + 1, len(heard))
                         if wanted(*heard[index])), None)
        return wait_until(found, 10, f"{what}; heard {heard}") - 1

    def press(self, accessible):
        actions = fresh(accessible).queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        self.assertIn("Press", names, f'"{accessible.name}" offers no press action')
        actions.doAction(names.index("Press"))

    # The window a screen reader takes a control to be in: its nearest top-level ancestor. A screen
    # reader drops focus changes inside a window that is not active.
    def window_of(self, accessible):
        top_level = (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT,
                     pyatspi.ROLE_WINDOW)
        accessible = accessible.parent
        while accessible is not None and accessible.getRole() not in top_level:
            accessible = accessible.parent
        return accessible

    def assert_in_the_active_window(self, accessible):
        window = self.window_of(fresh(accessible))
        self.assertIsNotNone(window, f'"{accessible.name}" is in no window')
        self.assertEqual(window.name, TITLE, f'"{accessible.name}" is in another window')
        self.assertTrue(fresh(window).getState().contains(pyatspi.STATE_ACTIVE),
                        f'the window of "{accessible.name}" is not active')

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.environment, check=True, timeout=10,
                       stdout=subprocess.PIPE)

    def test_the_press_action_alone_plays_to_you_finished(self):
        tile = self.find_named("Tile 15, row 3, column 5")
        self.assertEqual(tile.getRole(), pyatspi.ROLE_PUSH_BUTTON)
        actions = tile.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        self.assertIn("Press", names)

        actions.doAction(names.index("Press"))
        self.wait_for_name(tile, "Tile 15, row 4, column 5", "the first press")
        self.assertIsNone(self.message("You Finished"), "the board is not in order yet")

        actions.doAction(names.index("Press"))
        self.wait_for_name(tile, "Tile 15, row 3, column 5", "the second press")
        box = wait_until(lambda: self.message("You Finished"), 10,
                         'no alert "You Finished" came up')
        # A reader that takes an alert's words from its own text, as Orca 48 does, finds them.
        self.assertEqual(fresh(box).queryText().getText(0, -1), "You Finished")
        ok = self.find(box, lambda a: a.name == "OK" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        self.assertIsNotNone(ok, "the alert has no OK button")
        ok_actions = ok.queryAction()
        ok_actions.doAction([ok_actions.getName(i) for i in range(ok_actions.nActions)]
                            .index("Press"))
        wait_until(lambda: self.message("You Finished") is None, 10,
                   "pressing OK did not close the alert")

    def test_the_keys_alone_play_to_you_finished(self):
        self.focus_window()
        tile = self.find_named("Tile 15, row 3, column 5")

        # The window opens on "Scrable"; the board is the stop before it.
        self.xdotool("key", "shift+Tab")
        wait_until(lambda: (self.focused_name() or "").startswith("Tile "), 10,
                   "Shift+Tab did not bring the focus to the board")

        self.xdotool("key", "Down")
        self.wait_for_name(tile, "Tile 15, row 4, column 5", "Down")
        wait_until(lambda: self.focused_name() == "Tile 15, row 4, column 5", 10,
                   "the focus did not follow the moved tile")
        self.xdotool("key", "space")
        self.wait_for_name(tile, "Tile 15, row 3, column 5", "Space")
        wait_until(lambda: self.message("You Finished"), 10, 'no alert "You Finished" came up')
        self.xdotool("key", "Return")
        wait_until(lambda: self.message("You Finished") is None, 10,
                   "Return did not close the alert")

    def test_focus_in_the_side_panel_and_back_on_the_board_is_told_in_the_active_window(self):
        self.focus_window()
        focus = self.listen("object:state-changed:focused")
        # The side panel and the password panel are panels, never windows of their own.
        scrable = self.find_named("Scrable")
        self.assertEqual(fresh(scrable).parent.getRole(), pyatspi.ROLE_PANEL)
        self.assert_in_the_active_window(scrable)
        self.xdotool("key", "Tab")
        put_it_back = self.hear(focus, lambda kind, name, detail, data: name == "Put it Back"
                                and detail == 1, 'Tab told of no focus on "Put it Back"')
        self.assert_in_the_active_window(self.find_named("Put it Back"))
        # Coming back from "Scrable" to the board is told as the way there was.
        self.xdotool("key", "shift+Tab", "shift+Tab", "Tab", "shift+Tab")
        self.hear(focus, lambda kind, name, detail, data: name == "Tile 1, row 1, column 1" and
                  detail == 1, "no focus on the board was told", after=put_it_back)
        self.assert_in_the_active_window(self.find_named("Tile 1, row 1, column 1"))
        self.assertEqual(self.focused_name(), "Tile 1, row 1, column 1")

        # The password field, once its panel is shown, reads as a password field in a panel, and
        # tells of the focus before its caret: a reader takes a caret's field for the focus
        # without a word.
        self.press(self.find_named("Put it Back"))
        password = self.find_named("Password")
        self.assertEqual(password.getRole(), pyatspi.ROLE_PASSWORD_TEXT)
        self.assertEqual(fresh(password).parent.getRole(), pyatspi.ROLE_PANEL)
        self.assert_in_the_active_window(password)
        field = self.listen("object:state-changed:focused", "object:text-caret-moved",
                            "object:text-selection-changed")
        self.xdotool("key", "Tab", "Tab")
        for _ in range(10):
            if self.focused_name() == "Password":
                break
            self.xdotool("key", "Tab")
        first = self.hear(field, lambda kind, name, detail, data: name == "Password",
                          "the password field told nothing")
        self.assertEqual(field[first][0], "object:state-changed:focused", field)

    def test_a_move_of_the_focused_tile_tells_its_new_name_as_text(self):
        self.focus_window()
        self.xdotool("key", "shift+Tab")
        wait_until(lambda: self.focused_name() == "Tile 1, row 1, column 1", 10, "no tile focused")
        self.xdotool("key", "ctrl+Down", "ctrl+Down", "ctrl+Right", "ctrl+Right", "ctrl+Right",
                     "ctrl+Right")
        wait_until(lambda: self.focused_name() == "Tile 15, row 3, column 5", 10,
                   "Ctrl+arrows did not reach tile 15")
        names = self.listen("object:property-change:accessible-name")
        # Space on the focused tile beside the blank.
        self.xdotool("key", "space")
        self.hear(names, lambda kind, name, detail, data: data == "Tile 15, row 4, column 5",
                  "Space on the focused tile told no new name")
        # An arrow that slides the focused tile itself.
        self.xdotool("key", "Up")
        self.hear(names, lambda kind, name, detail, data: data == "Tile 15, row 3, column 5",
                  "an arrow sliding the focused tile told no new name")
        self.assertFalse([event for event in names if event[1].startswith("Tile ") and
                          not isinstance(event[3], str)],
                         "a tile's name change came as a reference, which no reader can speak")

    def test_the_shuffle_gives_the_focus_back_and_the_counter_is_the_status_bar(self):
        self.focus_window()
        focus = self.listen("object:state-changed:focused")
        self.xdotool("key", "space")
        handed_on = self.hear(focus, lambda kind, name, detail, data: name == "Put it Back" and
                              detail == 1, 'the shuffle did not hand the focus to "Put it Back"')
        self.hear(focus, lambda kind, name, detail, data: name == "Scrable" and detail == 1,
                  'the end of the shuffle did not give the focus back to "Scrable"', after=handed_on)
        # The counter, where a screen reader's "read status bar" looks: a status bar showing in
        # the window, named by its text, which never takes the focus.
        window = self.window_of(self.find_named("Scrable"))
        counter = wait_until(
            lambda: self.find(window, lambda a: a.getRole() == pyatspi.ROLE_STATUS_BAR and
                              re.fullmatch(r"Timer: [0-9]+", fresh(a).name or "")),
            10, "no status bar counts the seconds")
        state = fresh(counter).getState()
        self.assertTrue(state.contains(pyatspi.STATE_SHOWING))
        self.assertFalse(state.contains(pyatspi.STATE_FOCUSABLE))

    def test_hidden_controls_are_not_there_for_assistive_tools(self):
        for hidden in ("Fix It", "Stop", "Command9", "Password", "OK", "Clear",
                       "Change Password"):
            self.assertIsNone(self.find(self.app, lambda a: a.name == hidden),
                              f'"{hidden}" is hidden but a screen reader finds it')
        self.assertEqual(self.find_named("Tile 15, row 3, column 5").childCount, 0,
                         "the hidden tile number is there")
        # Shown, the password panel's controls are there; hidden again, a control found while it
        # was shown offers nothing to press.
        self.press(self.find_named("Put it Back"))
        ok = self.find_named("OK")
        self.press(self.find_named("Clear"))
        wait_until(lambda: self.find(self.app, lambda a: a.name == "Password") is None, 10,
                   '"Clear" did not hide the password panel')
        self.assertEqual(fresh(ok).queryAction().nActions, 0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: accessibility_e2e_test.py <morvane executable>")
    MORVANE = sys.argv.pop(1)
    # pyatspi still calls parts of libatspi that are marked deprecated; its warnings are no news.
    unittest.main(warnings="ignore")
