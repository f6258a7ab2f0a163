"""The calculator as a user meets it: its window, a whole calculation with
rounding and a saved log, the Tab chain and the about window.

Run alone: CALCULATOR=build/calculator/calculator python3 tests/desktop/test_calculator.py
"""

import os
import unittest

import desktop as d

TITLE = "Калькулятор"

# Role, name, place in the client area (left, top) and, where fixed, size.
PLACES = [
    ("label", "поле для ввода числовых значений", 64, 33, None),
    ("text", "Edit1", 40, 72, (129, 21)),
    ("text", "Edit2", 192, 72, (129, 21)),
    ("push button", "Сложить", 40, 120, (73, 25)),
    ("push button", "вычесть", 136, 120, (81, 25)),
    ("push button", "умножить", 232, 120, (65, 25)),
    ("push button", "деление", 312, 120, (65, 25)),
    ("label", "Округление до 2  ", 408, 104, None),
    ("push button", "<-", 416, 120, (23, 22)),
    ("push button", "->", 440, 120, (23, 22)),
    ("push button", "?", 512, 0, (23, 22)),
    ("text", "Memo1", 32, 168, (345, 169)),
    ("push button", "Очистить", 416, 200, (75, 25)),
    ("push button", "Сохранить в файл", 400, 232, (107, 25)),
    ("push button", "Close", 440, 296, (73, 41)),
]

# Where the result and the operation name stand (they grow to the right).
RESULT_AT = (355, 64)
OPERATION_AT = (347, 40)
ROUNDING_AT = (408, 104)

# From "Close", Tab after Tab.
TAB_CHAIN = [
    ("text", "Edit1"),
    ("text", "Edit2"),
    ("push button", "Сложить"),
    ("push button", "вычесть"),
    ("push button", "умножить"),
    ("push button", "деление"),
    ("text", "Memo1"),
    ("push button", "Очистить"),
    ("push button", "Сохранить в файл"),
    ("push button", "Close"),
]


class CalculatorTest(d.DesktopTestCase):

    def start(self):
        self.program = self.start_program(d.program_path("CALCULATOR"), "calculator")
        self.window = self.program.window(TITLE)
        self.program.wait_focus("Close at start", d.named("push button", "Close"))
        return self.window

    def control(self, role, name):
        return d.control(self.window, role, name)

    def label_at(self, left, top):
        """The text of the label whose top left corner stands at this place."""
        wx, wy, _, _ = d.extents(self.window)
        for acc in d.find_all(self.window, lambda a: d.role(a) == "label"):
            x, y, _, _ = d.extents(acc)
            if (x - wx, y - wy) == (left, top):
                return acc.name
        raise AssertionError(f"no label at {left}, {top}:\n{d.dump(self.window)}")

    def wait_label(self, place, expected):
        return d.wait_for(f"the label at {place} to read {expected!r}",
                          lambda: self.label_at(*place) == expected)

    def type_into(self, name, text):
        """Clicks an operand field, replaces its text by typing."""
        self.desktop.click(self.control("text", name))
        self.program.wait_focus(name, d.named("text", name))
        # End and Shift+Home type no character, so the key filter lets them be.
        self.desktop.key("End", "shift+Home")
        self.desktop.type(text)
        d.wait_for(f"{name} to hold {text!r}", lambda: d.text(self.control("text", name)) == text)

    def log(self):
        return d.text(self.control("text", "Memo1"))

    def test_start_up_window_and_controls(self):
        window = self.start()
        wx, wy, ww, wh = d.extents(window)
        self.assertEqual((ww, wh), (536, 341), "client area")
        fx, fy, _, _ = self.desktop.frame_geometry(TITLE)
        self.assertEqual((fx, fy), (205, 152), "the window's place on the screen")
        for role, name, left, top, size in PLACES:
            with self.subTest(control=name):
                acc = self.control(role, name)
                x, y, w, h = d.extents(acc)
                self.assertEqual((x - wx, y - wy), (left, top), f"place of {name}")
                if size:
                    self.assertEqual((w, h), size, f"size of {name}")
                self.assertTrue(d.has_state(acc, "enabled"), f"{name} enabled")
        self.assertEqual(self.label_at(*RESULT_AT), "")
        self.assertEqual(self.label_at(*OPERATION_AT), "")
        self.assertEqual(d.text(self.control("text", "Edit1")), "")
        self.assertEqual(d.text(self.control("text", "Edit2")), "")
        self.assertEqual(self.log(), "\n", "the log starts as one empty line")
        self.assertEqual(self.program.window_titles(), [TITLE], "only the main window shows")
        self.assertEqual(self.desktop.window_icon_sizes(TITLE), [(97, 102)],
                         "the program's icon reaches the window manager")

        # Enter presses "Close", which has the focus: the program ends.
        self.desktop.key("Return")
        self.assertEqual(self.program.wait_exit(), 0)

    def test_calculations_rounding_and_saved_log(self):
        self.start()
        self.type_into("Edit1", "1")
        self.type_into("Edit2", "2")
        self.desktop.click(self.control("push button", "Сложить"))
        self.wait_label(RESULT_AT, "3")
        self.assertEqual(self.label_at(*OPERATION_AT), "Сумма")
        self.assertEqual(self.log(), "\n1 + 2 = 3\n")

        self.type_into("Edit1", "10")
        self.type_into("Edit2", "3")
        self.desktop.click(self.control("push button", "деление"))
        self.wait_label(RESULT_AT, "3,3")
        self.assertEqual(self.label_at(*OPERATION_AT), "частное")
        self.assertEqual(self.log(), "\n1 + 2 = 3\n10 : 3 = 3,3\n")

        # The arrows shift the rounding and recompute the last result; the
        # log and the operation name stay.
        steps = [
            ("<-", "Округление до -2", "3,33", True),
            ("->", "Округление до -1", "3,3", True),
            ("->", "Округление до 0", "3", False),
        ]
        for arrow, label, result, step_up_enabled in steps:
            with self.subTest(arrow=arrow, label=label):
                self.desktop.click(self.control("push button", arrow))
                self.wait_label(ROUNDING_AT, label)
                self.wait_label(RESULT_AT, result)
                self.assertEqual(d.has_state(self.control("push button", "->"), "enabled"), step_up_enabled)
                self.assertTrue(d.has_state(self.control("push button", "<-"), "enabled"))
        self.assertEqual(self.label_at(*OPERATION_AT), "частное")
        shown = self.log()
        self.assertEqual(shown, "\n1 + 2 = 3\n10 : 3 = 3,3\n")

        # Saving: the toolkit's dialog, in Russian, offers "Вычисления" in
        # the documents folder; the name typed gets ".txt".
        self.desktop.click(self.control("push button", "Сохранить в файл"))
        dialog = d.FileDialog(self.desktop, self.program, "save")
        dialog.assert_russian(self)
        self.assertEqual(dialog.directory(), self.program.documents)
        self.assertEqual(dialog.file_name(), "Вычисления")
        self.assertEqual(dialog.file_types(), "Текстовой файл (*.txt)")
        dialog.choose("log")
        path = os.path.join(self.program.documents, "log.txt")
        saved = d.wait_for(f"{path} to be written", lambda: os.path.exists(path) and d.read_bytes(path))
        self.assertEqual(saved, b"\r\n1 + 2 = 3\r\n10 : 3 = 3,3\r\n")
        self.assertEqual(saved, shown.replace("\n", "\r\n").encode("cp1251"), "the file holds the log as shown")
        self.assertEqual(sorted(os.listdir(self.program.documents)), ["log.txt"])
        self.assertEqual(self.log(), shown, "saving leaves the log")

    def test_tab_chain(self):
        self.start()
        memo_before = self.log()
        forward = TAB_CHAIN
        backward = list(reversed([("push button", "Close")] + TAB_CHAIN[:-1]))
        for keys, chain in (("Tab", forward), ("shift+Tab", backward)):
            self.follow_chain(keys, chain)
        self.assertEqual(self.log(), memo_before, "Tab typed nothing into the log")

    def test_about_window(self):
        self.start()
        self.desktop.click(self.control("push button", "?"))
        about = self.program.window("О программе")
        d.control(about, "label", "Product Name: Калькулятор")
        d.control(about, "label", "Version: 1.1")
        ok = d.control(about, "push button", "OK")
        x, y, w, h = self.desktop.frame_geometry("О программе")
        cx, cy = x + w / 2, y + h / 2
        self.assertLessEqual(abs(cx - d.SCREEN_WIDTH / 2), 4,
                             f"the about window's frame {x},{y} {w}x{h} is centred across the screen")
        self.assertLessEqual(abs(cy - d.SCREEN_HEIGHT / 2), 4,
                             f"the about window's frame {x},{y} {w}x{h} is centred down the screen")

        # It does not block the calculator.
        self.type_into("Edit1", "7")
        self.assertIn("О программе", self.program.window_titles())

        self.desktop.click(ok)
        d.wait_for("the about window to hide", lambda: "О программе" not in self.program.window_titles())
        self.assertEqual(self.program.window_titles(), [TITLE])

        # Shown again, Enter presses its default button OK.
        self.desktop.click(self.control("push button", "?"))
        about = self.program.window("О программе")
        self.program.wait_focus("OK in the about window", d.named("push button", "OK"))
        self.desktop.key("Return")
        d.wait_for("the about window to hide", lambda: "О программе" not in self.program.window_titles())
        self.assertTrue(self.program.running())


if __name__ == "__main__":
    unittest.main()
