"""Plotvane as a user meets it: the chooser, a bar chart built in the bar
editor, its preview saved as a BMP file, the side panel's Tab chain and the
ways the program ends.

Run alone: PLOTVANE=build/chart/Plotvane python3 tests/desktop/test_plotvane.py
"""

import collections
import os
import unittest

import desktop as d

CHOOSER = "Выбор формата диаграммы"
BAR_EDITOR = "Генератор столбчатых диаграмм"
EDITORS = {
    "Line": "Мастер создания линейной диаграммы",
    "Bar": BAR_EDITOR,
    "Pie": "Мастер круговых диаграмм",
    "Area": "Мастер создания диаграмм AREA",
}
PREVIEW = "Form3"

X_FIELD = ("text", "Х координата точки")  # the first letter is the Cyrillic Ha
Y_FIELD = ("text", "Y координата точки")
TITLE_FIELD = ("text", "Заголовок диаграммы:")

# The side panel of an editor, Tab after Tab from the title field.
SIDE_PANEL_TAB_CHAIN = [
    X_FIELD,
    Y_FIELD,
    ("push button", "Вставить"),
    ("check box", "Вставить легенду"),
    ("check box", "Режим удаления"),
    ("push button", "На главную"),
    ("text", "левое поле"),
    ("text", "правое поле"),
    ("text", "нижнее поле"),
    ("text", "верхнее поле"),
    ("push button", "Предпросмотр "),
]

RED = (255, 0, 0)
GREEN = (0, 128, 0)


def bmp_pixels(data):
    """Width, height and a count of the colours of an uncompressed 24 or 32
    bit BMP file."""
    if data[:2] != b"BM":
        raise AssertionError(f"not a BMP file: starts with {data[:2]!r}")
    le = lambda a, b, signed=False: int.from_bytes(data[a:b], "little", signed=signed)  # noqa: E731
    if le(2, 6) != len(data):
        raise AssertionError(f"the BMP header gives a size of {le(2, 6)} for {len(data)} bytes")
    offset, width, height, bits, compression = le(10, 14), le(18, 22, True), le(22, 26, True), le(28, 30), le(30, 34)
    if bits not in (24, 32) or compression not in (0, 3):
        raise AssertionError(f"unexpected BMP kind: {bits} bits, compression {compression}")
    step = bits // 8
    row = (width * step + 3) // 4 * 4
    counts = collections.Counter()
    for y in range(abs(height)):
        line = data[offset + y * row: offset + y * row + width * step]
        for x in range(0, width * step, step):
            b, g, r = line[x], line[x + 1], line[x + 2]
            counts[(r, g, b)] += 1
    return width, abs(height), counts


class PlotvaneTest(d.DesktopTestCase):

    def start(self):
        self.program = self.start_program(d.program_path("PLOTVANE"), "Plotvane")
        self.chooser = self.program.window(CHOOSER)
        self.program.wait_focus("Ok at start", d.named("push button", "Ok"))
        return self.chooser

    def combo(self):
        return d.wait_for("the chart kind box", lambda: d.find(self.chooser, lambda a: d.role(a) == "combo box"))

    def choose_kind(self, kind):
        """Opens the kind list with the pointer and picks the kind from it."""
        self.program.window(CHOOSER)
        combo = self.combo()
        x, y, w, h = d.extents(combo)
        self.desktop.click_at(x + w - 8, y + h // 2)  # the box's arrow

        def shown_item():
            lists = d.find_all(combo, lambda a: d.role(a) == "list")
            return lists and d.find(lists[0], d.named("list item", kind))

        self.desktop.click(d.wait_for(f"{kind!r} in the opened list", shown_item))
        d.wait_for(f"the box to show {kind!r}", lambda: self.combo().name == kind)

    def open_editor(self, kind):
        self.choose_kind(kind)
        self.desktop.click(d.control(self.chooser, "push button", "Ok"))
        editor = self.program.window(EDITORS[kind])
        d.wait_for(f"the {kind} editor to be active", lambda: d.has_state(editor, "active"))
        return editor

    def panel_scroll_bar(self, editor):
        """The side panel's own scroll bar, along the window's right edge."""
        ex, ey, ew, eh = d.extents(editor)
        return d.wait_for("the side panel's scroll bar", lambda: next(
            (a for a in d.find_all(editor, lambda a: d.role(a) == "scroll bar")
             if d.extents(a)[0] + d.extents(a)[2] == ex + ew and d.extents(a)[3] > eh // 2), None))

    def click_in_panel(self, editor, role, name):
        acc = d.control(editor, role, name)
        self.desktop.reveal(acc, editor, self.panel_scroll_bar(editor))
        self.desktop.click(acc)
        return acc

    def type_into(self, editor, field, text):
        """Clicks a field and replaces its text by typing."""
        self.click_in_panel(editor, *field)
        self.program.wait_focus(field[1], d.named(*field))
        # End and Shift+Home type no character, so the key filter lets them be.
        self.desktop.key("End", "shift+Home")
        self.desktop.type(text)
        d.wait_for(f"{field[1]} to hold {text!r}", lambda: d.text(d.control(editor, *field)) == text)

    def chart_extents(self, editor):
        """The chart stands at the editor's top left, left of the side panel."""
        ex, ey, ew, eh = d.extents(editor)
        for acc in d.children(editor):
            x, y, w, h = d.extents(acc)
            if (x, y) == (ex, ey) and 0 < w < ew:
                return w, h
        raise AssertionError(f"no chart at the editor's top left:\n{d.dump(editor)}")

    def test_chooser_bar_chart_preview_and_saved_picture(self):
        chooser = self.start()
        x, y, w, h = d.extents(chooser)
        self.assertEqual((w, h), (457, 164), "the chooser's client area")
        self.assertEqual(self.desktop.window_icon_sizes(CHOOSER), [(s, s) for s in (16, 22, 24, 32, 48, 64, 128, 256)],
                         "the program's icon, every size, reaches the window manager")
        self.assertEqual(self.desktop.frame_geometry(CHOOSER)[:2], (192, 107), "the chooser's place")
        d.control(chooser, "label", "Выберете режим диаграммы")
        d.control(chooser, "label", "Режим:")
        d.control(chooser, "push button", "Cancel")
        combo = self.combo()
        self.assertEqual(combo.name, "Line")
        self.assertEqual([i.name for i in d.find_all(combo, lambda a: d.role(a) == "list item", showing=False)],
                         ["Line", "Bar", "Pie", "Area"])

        editor = self.open_editor("Bar")
        self.assertIn(CHOOSER, self.program.window_titles(), "the chooser stays open behind the editor")
        self.assertEqual(d.text(d.control(editor, *X_FIELD)), "0")
        self.assertEqual(d.text(d.control(editor, *Y_FIELD)), "0")

        # Two bars; the second has the smaller X, so it comes first (red)
        # and the first becomes the second (green).
        for x_text, y_text in (("5", "2,5"), ("1", "4")):
            self.type_into(editor, X_FIELD, x_text)
            self.type_into(editor, Y_FIELD, y_text)
            self.click_in_panel(editor, "push button", "Вставить")
        self.assertEqual(d.text(d.control(editor, *X_FIELD)), "1", "the fields keep their text")
        self.type_into(editor, TITLE_FIELD, "Sales")

        chart_size = self.chart_extents(editor)
        self.click_in_panel(editor, "push button", "Предпросмотр ")
        preview = self.program.window(PREVIEW)
        d.control(preview, "push button", "Печать")

        snapshot = os.path.join(self.program.workdir, "Plotvane.bmp")
        width, height, colours = bmp_pixels(d.read_bytes(snapshot))
        self.assertEqual((width, height), chart_size, "the snapshot is the chart as large as shown")
        self.assertGreater(colours[RED], 100, "the first bar (red) is in the picture")
        self.assertGreater(colours[GREEN], 100, "the second bar (green) is in the picture")

        # Save the picture under a name without an extension: none is added.
        self.desktop.click(d.control(preview, "push button", "Сохранить"))
        dialog = d.FileDialog(self.desktop, self.program, "save")
        dialog.assert_russian(self)
        self.assertEqual(dialog.file_types(), "Изображение (*.bmp)")
        folder = dialog.directory()
        dialog.choose("chart")
        saved = os.path.join(folder, "chart")
        data = d.wait_for(f"{saved} to be written", lambda: os.path.exists(saved) and d.read_bytes(saved))
        self.assertEqual(bmp_pixels(data), (width, height, colours), "the saved picture is the preview's")
        kind, w, h = self.desktop.run(["identify", "-format", "%m %w %h", saved], check=True).stdout.split()
        self.assertIn(kind, ("BMP", "BMP2", "BMP3"), "ImageMagick reads a BMP picture")
        self.assertEqual((int(w), int(h)), (width, height))

        # The preview's close box only hides it; back to the chooser, the
        # bar editor comes again as it was left.
        self.desktop.close_window(PREVIEW)
        d.wait_for("the preview to hide", lambda: PREVIEW not in self.program.window_titles())
        d.wait_for("the editor to be active", lambda: d.has_state(editor, "active"))
        self.click_in_panel(editor, "push button", "На главную")
        d.wait_for("the editor to hide", lambda: BAR_EDITOR not in self.program.window_titles())
        d.wait_for("the chooser to be active", lambda: d.has_state(self.chooser, "active"))
        self.assertEqual(self.combo().name, "Bar")
        self.desktop.click(d.control(self.chooser, "push button", "Ok"))
        editor = self.program.window(BAR_EDITOR)
        self.assertEqual(d.text(d.control(editor, *X_FIELD)), "1")
        self.assertEqual(d.text(d.control(editor, *Y_FIELD)), "4")
        self.assertEqual(d.text(d.control(editor, *TITLE_FIELD)), "Sales")

        # Closing the bar editor ends the program.
        self.desktop.close_window(BAR_EDITOR)
        self.assertEqual(self.program.wait_exit(), 0)

    def test_side_panel_tab_chain(self):
        self.start()
        editor = self.open_editor("Bar")
        self.click_in_panel(editor, *TITLE_FIELD)
        self.program.wait_focus("the title field", d.named(*TITLE_FIELD))
        self.desktop.type("Sales")
        d.wait_for("the title to be typed", lambda: d.text(d.control(editor, *TITLE_FIELD)) == "Sales")
        backward = list(reversed([TITLE_FIELD] + SIDE_PANEL_TAB_CHAIN[:-1]))
        for keys, chain in (("Tab", SIDE_PANEL_TAB_CHAIN), ("shift+Tab", backward)):
            self.follow_chain(keys, chain)
        self.assertEqual(d.text(d.control(editor, *TITLE_FIELD)), "Sales", "Tab typed nothing into the title")
        self.assertEqual(d.text(d.control(editor, *X_FIELD)), "0")

    def test_ways_to_end_and_to_hide(self):
        # (what the user does, whether the program ends)
        cases = [
            ("Cancel in the chooser", None, lambda: self.desktop.click(
                d.control(self.chooser, "push button", "Cancel")), True),
            ("the chooser's close box", None, lambda: self.desktop.close_window(CHOOSER), True),
            ("the bar editor's close box", "Bar", lambda: self.desktop.close_window(EDITORS["Bar"]), True),
            ("the line editor's close box", "Line", lambda: self.desktop.close_window(EDITORS["Line"]), True),
            ("the pie editor's close box", "Pie", lambda: self.desktop.close_window(EDITORS["Pie"]), True),
            ("the area editor's close box", "Area", lambda: self.desktop.close_window(EDITORS["Area"]), False),
        ]
        for what, kind, action, ends in cases:
            with self.subTest(what):
                self.start()
                if kind:
                    self.open_editor(kind)
                action()
                if ends:
                    self.assertEqual(self.program.wait_exit(), 0)
                else:
                    d.wait_for(f"the {kind} editor to hide",
                               lambda: EDITORS[kind] not in self.program.window_titles())
                    self.assertTrue(self.program.running())
                    self.assertEqual(self.program.window_titles(), [CHOOSER])
                    self.program.stop()


if __name__ == "__main__":
    unittest.main()
