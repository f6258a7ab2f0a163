"""The three programs in a Wayland session: each starts on Qt's Wayland
platform under weston (its headless back end, no X server), shows its first
window, opens its dialogs and ends by its own exit command, leaving nothing
running.

Headless weston has no seat, so no key or pointer event can reach a window
(AT-SPI's generateKeyboardEvent synthesises keys through XTest only, which
needs an X server). The tests act as a screen reader does, through the
controls' own actions, and say where a step needs real input.

Run alone: CALCULATOR=... PLOTVANE=... QUILLMARK=... python3 tests/desktop/test_wayland.py
"""

import os
import unittest

import desktop as d
import test_calculator
import test_plotvane
import test_quillmark

NO_KEYS = ("headless weston offers no seat, so no key reaches a window; AT-SPI's generateKeyboardEvent "
           "synthesises keys through XTest only")
NO_PLACING = "Wayland lets no program place its window; weston placed {title!r} at {place}"


class WaylandTest(d.DesktopTestCase):
    """One session for the three programs (the accessibility library keeps
    its first bus for the life of the process); its end is checked to leave
    no compositor and no bus running."""

    @classmethod
    def setUpClass(cls):
        cls.clear_artifacts()
        d.require_desktop_tools(wayland=True)
        cls.desktop = d.WaylandDesktop(cls.artifacts)
        cls.addClassCleanup(cls.end_session)
        cls.desktop.start()

    @classmethod
    def end_session(cls):
        marker, compositor = cls.desktop.marker, cls.desktop.compositor
        cls.desktop.stop()
        if compositor is not None and compositor.poll() is None:
            raise AssertionError("weston still runs after the session ended")
        left = d.marked_pids(marker)
        if left:
            raise AssertionError(f"processes of the session still run after it ended: {left}")

    def start(self, variable, name, title, deadline=None):
        self.program = self.start_program(d.program_path(variable), name)
        window = self.program.window(title, deadline)
        self.shown(title)
        return window

    def shown(self, title):
        """Waits until weston itself shows the program's window (a view in
        its scene graph); returns its place, decorations included."""
        place = d.wait_for(f"weston to show {title!r}",
                           lambda: self.desktop.toplevels(self.program.proc.pid).get(title))
        x, y, w, h = place
        width, height = self.desktop.screen
        self.assertTrue(0 <= x and 0 <= y and x + w <= width and y + h <= height,
                        f"{title!r} at {place} lies on the {width} x {height} output")
        return place

    def hidden(self, title):
        d.wait_for(f"{title!r} to leave the screen",
                   lambda: title not in self.program.window_titles()
                   and title not in self.desktop.toplevels(self.program.proc.pid))

    def check_size(self, window, size):
        """The client area as on X: weston leaves the size to the program."""
        self.assertEqual(d.extents(window)[2:], size, f"the client area of {window.name!r}")

    def not_placed(self, title, what):
        with self.subTest(what):
            place = self.desktop.toplevels(self.program.proc.pid).get(title)
            self.skipTest(NO_PLACING.format(title=title, place=place))

    def no_keys(self, what):
        with self.subTest(what):
            self.skipTest(NO_KEYS)

    def press(self, root, role, name, showing=True):
        acc = d.wait_for(f"{role} {name!r}", lambda: d.find(root, d.named(role, name), showing=showing))
        self.desktop.do_action(acc, "Press")

    def ends_cleanly(self):
        """The program ends with code 0, leaves nothing of its own running
        and no window on the screen."""
        self.assertEqual(self.program.wait_exit(), 0, self.program.output())
        self.assertEqual(self.program.leftovers(), [], "processes the program left behind")
        self.assertEqual(self.desktop.toplevels(self.program.proc.pid), {}, "windows weston still shows")

    def test_calculator(self):
        window = self.start("CALCULATOR", "calculator", test_calculator.TITLE)
        self.check_size(window, (536, 341))
        for role, name, *_ in test_calculator.PLACES:
            d.control(window, role, name)
        self.not_placed(test_calculator.TITLE, "the window's place (205, 152 on X)")

        # "?" shows the about window; it does not block the calculator.
        self.press(window, "push button", "?")
        about = self.program.window("О программе")
        self.shown("О программе")
        d.control(about, "label", "Product Name: Калькулятор")
        d.control(about, "label", "Version: 1.1")
        self.not_placed("О программе", "the about window centred on the screen")
        field = d.control(window, "text", "Edit1")
        field.queryEditableText().setTextContents("7")
        d.wait_for("Edit1 to hold 7", lambda: d.text(field) == "7")
        self.press(about, "push button", "OK")
        self.hidden("О программе")
        self.no_keys("Enter on the about window's default button")

        self.press(window, "push button", "Close")
        self.ends_cleanly()

    def test_plotvane(self):
        chooser = self.start("PLOTVANE", "Plotvane", test_plotvane.CHOOSER)
        self.check_size(chooser, (457, 164))
        d.control(chooser, "label", "Выберете режим диаграммы")
        d.control(chooser, "push button", "Ok")
        combo = d.wait_for("the chart kind box", lambda: d.find(chooser, lambda a: d.role(a) == "combo box"))
        self.assertEqual([i.name for i in d.find_all(combo, lambda a: d.role(a) == "list item", showing=False)],
                         ["Line", "Bar", "Pie", "Area"])
        self.not_placed(test_plotvane.CHOOSER, "the chooser's place (192, 107 on X)")

        # The list opens (Qt maps the popup as a window of its own when there
        # is no seat to grab) and closes through the box's own action.
        self.desktop.do_action(combo, "ShowMenu")
        listed = d.wait_for("the kind list to show", lambda: d.find(combo, lambda a: d.role(a) == "list"))
        self.assertEqual([i.name for i in d.find_all(listed, lambda a: d.role(a) == "list item")],
                         ["Line", "Bar", "Pie", "Area"])
        self.desktop.do_action(combo, "ShowMenu")
        d.wait_for("the kind list to close", lambda: not d.find(combo, lambda a: d.role(a) == "list"))
        with self.subTest("from the chooser on to an editor"):
            # "Ok" opens an editor only once a kind is chosen: by a click or
            # Enter on the list (an item's accessible Toggle only selects its
            # row) or by typing into the field (its completion follows typed
            # keys, not text set through the accessible text).
            self.skipTest("choosing a kind needs a click, Enter or typed keys: " + NO_KEYS)

        self.press(chooser, "push button", "Cancel")
        self.ends_cleanly()

    def test_quillmark(self):
        window = self.start("QUILLMARK", "Quillmark", test_quillmark.TITLE, test_quillmark.START_DEADLINE)
        d.wait_for("the first document", lambda: d.find(window, d.named("frame", test_quillmark.FIRST_DOCUMENT)))
        self.not_placed(test_quillmark.TITLE, "the splash and the frame at their places")
        menu_bar = d.wait_for("the menu bar", lambda: d.find(window, lambda a: d.role(a) == "menu bar"))
        file_menu = d.control(menu_bar, "menu item", "файл")

        # "открыть" (Ctrl+O on a desktop with a keyboard) shows the
        # toolkit's dialog in Russian; its Cancel (Escape there) closes it.
        self.no_keys("Ctrl+O and Escape")
        self.press(file_menu, "menu item", "открыть", showing=False)
        dialog = d.FileDialog(self.desktop, self.program, "open")
        dialog.assert_russian(self)
        self.shown(d.FILE_DIALOG_TITLES["open"])
        self.assertEqual(os.path.realpath(dialog.directory()), os.path.realpath(self.program.workdir))
        self.press(dialog.window, "push button", d.FILE_DIALOG_CANCEL)
        self.hidden(d.FILE_DIALOG_TITLES["open"])

        self.press(file_menu, "menu item", "выход", showing=False)
        self.ends_cleanly()


if __name__ == "__main__":
    unittest.main()
