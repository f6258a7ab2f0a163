"""Each program's main scenario on a 2x screen (QT_SCALE_FACTOR=2) beside the
same scenario at 1x: clicks land where the pointer is, and the 2x window is
the 1x window grown twice (same places), compared with ImageMagick.

Qt 6.4 reports accessible extents in its own (logical) pixels, not the
screen's: a control's place on the screen is its extents times the scale.

Run alone: CALCULATOR=... PLOTVANE=... QUILLMARK=... python3 tests/desktop/test_scale.py
"""

import os
import re
import unittest

import desktop as d
import test_calculator
import test_plotvane
import test_quillmark

# Wide enough for the 2x windows at the places the programs give them.
SCREEN = (2560, 2048)
# Text is drawn anew at 2x, not grown: glyphs, thin lines and the chart's
# value marks differ in their edges, places do not. Pixels are compared after
# a blur, with a generous fuzz; a window's content moved by 6 pixels (12 at
# 2x) still makes more than 1% of its pixels differ.
FUZZ = "20%"
BLUR = "0x3"
MOST_DIFFERING = 0.005


def ppm_rows(path):
    """(width, height, rows of raw RGB bytes) of a binary PPM file."""
    with open(path, "rb") as f:
        data = f.read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not header:
        raise AssertionError(f"{path} is no 8-bit binary PPM: {data[:20]!r}")
    width, height, pixels = int(header.group(1)), int(header.group(2)), data[header.end():]
    return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def _aligned(row, pattern, last=False):
    """The pixel index of the first (or last) pixel of this colour in a row
    of RGB bytes, or None."""
    at = row.rfind(pattern) if last else row.find(pattern)
    while at >= 0 and at % 3:
        at = row.rfind(pattern, 0, at + 2) if last else row.find(pattern, at + 1)
    return None if at < 0 else at // 3


def colour_box(rows, colour):
    """(left, top, right, bottom, count) of the pixels of one colour."""
    pattern = bytes(colour)
    box = None
    count = 0
    for y, row in enumerate(rows):
        first = _aligned(row, pattern)
        if first is None:
            continue
        last = _aligned(row, pattern, last=True)
        count += row.count(pattern)
        box = (first, y, last, y) if box is None else (min(box[0], first), box[1], max(box[2], last), y)
    return box + (count,) if box else None


def finer_share(rows, box, ink):
    """(share, count) of the 2 x 2 blocks of pixels, on the even grid, within
    box (left, top, right, bottom) that hold a pixel of ink: the share of
    them that hold more than one colour. A picture drawn at one device pixel
    to a logical one and grown twice has none."""
    left, top, right, bottom = box
    blocks = finer = 0
    for y in range(top + top % 2, bottom, 2):
        upper, lower = rows[y], rows[y + 1]
        for x in range(3 * (left + left % 2), 3 * right, 6):
            block = {upper[x:x + 3], upper[x + 3:x + 6], lower[x:x + 3], lower[x + 3:x + 6]}
            if any(ink(p) for p in block):
                blocks += 1
                finer += len(block) > 1
    return (finer / blocks if blocks else 0), blocks


def grown_rows(rows, box):
    """What box cuts out of rows, each pixel grown to 2 x 2."""
    left, top, right, bottom = box
    grown = []
    for row in rows[top:bottom + 1]:
        cut = row[left * 3:(right + 1) * 3]
        wide = bytearray(2 * len(cut))
        for c in range(3):
            wide[c::6] = wide[3 + c::6] = cut[c::3]
        grown += [bytes(wide)] * 2
    return grown


class ScaleTest(d.DesktopTestCase):
    screen = SCREEN

    def start(self, variable, name, title, scale, deadline=None):
        self.scale = scale
        self.program = self.start_program(d.program_path(variable), name, {"QT_SCALE_FACTOR": str(scale)})
        return self.program.window(title, deadline)

    def click(self, acc):
        x, y, w, h = d.extents(acc)
        if w <= 0 or h <= 0:
            raise AssertionError(f"{d.describe(acc)} has no area on the screen to click")
        self.desktop.click_at(round((x + w / 2) * self.scale), round((y + h / 2) * self.scale))

    def type_into(self, root, field, text):
        acc = d.control(root, *field)
        self.click(acc)
        self.program.wait_focus(field[1], d.named(*field))
        self.desktop.key("End", "shift+Home")
        self.desktop.type(text)
        d.wait_for(f"{field[1]} to hold {text!r}", lambda: d.text(d.control(root, *field)) == text)

    def shot(self, title, label):
        """A picture of the window's client area as the screen shows it."""
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, f"{type(self).__name__}.{label}.{self.scale}x.png")
        self.desktop.run(["import", "-window", str(self.desktop.x_window(title)), path], check=True, timeout=60)
        return path

    def pixels(self, title):
        path = os.path.join(self.desktop.root, "window.ppm")
        self.desktop.run(["import", "-window", str(self.desktop.x_window(title)), "-depth", "8", path], check=True,
                         timeout=60)
        return ppm_rows(path)

    def assert_same_layout(self, one, two, what, region=None):
        """The 2x picture matches the 1x picture grown twice: the share of
        pixels that differ (blurred, with a fuzz) stays small. With region
        (width, height at 1x), only that part from the top left counts."""
        if region:
            w, h = region
            for path, scale in ((one, 1), (two, 2)):
                self.desktop.run(["convert", path, "-crop", f"{w * scale}x{h * scale}+0+0", "+repage", path],
                                 check=True)
        size = lambda p: tuple(int(v) for v in self.desktop.run(  # noqa: E731
            ["identify", "-format", "%w %h", p], check=True).stdout.split())
        w1, h1 = size(one)
        self.assertEqual(size(two), (2 * w1, 2 * h1), f"the 2x {what} is twice the 1x one")
        grown = one.replace(".1x.png", ".1x-grown.png")
        self.desktop.run(["convert", one, "-filter", "point", "-resize", "200%", "-blur", BLUR, grown], check=True)
        blurred = two.replace(".2x.png", ".2x-blurred.png")
        self.desktop.run(["convert", two, "-blur", BLUR, blurred], check=True)
        diff = two.replace(".2x.png", ".diff.png")
        out = self.desktop.run(["compare", "-metric", "AE", "-fuzz", FUZZ, grown, blurred, diff], timeout=120)
        differing = int(float(out.stderr.split()[0]))
        share = differing / (4 * w1 * h1)
        print(f"\n{what}: {differing} of {4 * w1 * h1} pixels differ ({share:.2%}; fuzz {FUZZ}, blur {BLUR}); "
              f"difference picture {diff}")
        self.assertLess(share, MOST_DIFFERING, f"the 2x {what} has the 1x layout; see {diff}")

    # -- the calculator ------------------------------------------------------

    def calculation(self, scale):
        window = self.start("CALCULATOR", "calculator", test_calculator.TITLE, scale)
        self.program.wait_focus("Close at start", d.named("push button", "Close"))
        self.type_into(window, ("text", "Edit1"), "10")
        self.type_into(window, ("text", "Edit2"), "3")
        self.click(d.control(window, "push button", "деление"))
        d.wait_for("the log to show the quotient", lambda: d.text(d.control(window, "text", "Memo1"))
                   == "\n10 : 3 = 3,3\n")
        d.control(window, "label", "3,3")
        d.control(window, "label", "частное")
        path = self.shot(test_calculator.TITLE, "calculator")
        self.click(d.control(window, "push button", "Close"))
        self.assertEqual(self.program.wait_exit(), 0)
        return path

    def test_calculator(self):
        one = self.calculation(1)
        two = self.calculation(2)
        self.assert_same_layout(one, two, "calculator window")

    # -- Plotvane --------------------------------------------------------------

    # (x, y) of the bars typed, and the one clicked in delete mode: the
    # tallest, second from the left. The heights' order tells which bars
    # are left, whatever the axis.
    BARS = [("1", "2"), ("2", "4"), ("3", "1"), ("4", "3")]
    DELETED = 1

    def bars(self, title):
        """{palette index: (left, top, right, bottom)} of the bars in the
        window's picture, found by their fill colours."""
        _, _, rows = self.pixels(title)
        found = {}
        for index, colour in enumerate(PALETTE[:len(self.BARS)]):
            box = colour_box(rows, colour)
            # A bar is a solid block; a few stray pixels of the colour are not.
            if box and box[4] > 50 * self.scale * self.scale:
                found[index] = box[:4]
        return found

    def bar_chart(self, scale):
        chooser = self.start("PLOTVANE", "Plotvane", test_plotvane.CHOOSER, scale)
        combo = d.wait_for("the chart kind box", lambda: d.find(chooser, lambda a: d.role(a) == "combo box"))
        x, y, w, h = d.extents(combo)
        self.desktop.click_at(round((x + w - 8) * scale), round((y + h / 2) * scale))  # the box's arrow

        def shown_item():
            lists = d.find_all(combo, lambda a: d.role(a) == "list")
            return lists and d.find(lists[0], d.named("list item", "Bar"))

        self.click(d.wait_for("'Bar' in the opened list", shown_item))
        d.wait_for("the box to show 'Bar'", lambda: combo.name == "Bar")
        self.click(d.control(chooser, "push button", "Ok"))
        title = test_plotvane.BAR_EDITOR
        editor = self.program.window(title)
        for x_text, y_text in self.BARS:
            self.type_into(editor, test_plotvane.X_FIELD, x_text)
            self.type_into(editor, test_plotvane.Y_FIELD, y_text)
            self.click(d.control(editor, "push button", "Вставить"))
        # The legend repeats the bars' colours: off with it.
        legend = d.control(editor, "check box", "Вставить легенду")
        if d.has_state(legend, "checked"):
            self.click(legend)
            d.wait_for("the legend off", lambda: not d.has_state(d.control(editor, "check box", "Вставить легенду"),
                                                                 "checked"))
        bars = d.wait_for("four bars", lambda: len(self.bars(title)) == 4 and self.bars(title), poll=0.3)
        self.assert_order(bars, [float(y) for _, y in self.BARS])

        self.click(d.control(editor, "check box", "Режим удаления"))
        d.wait_for("delete mode", lambda: d.has_state(d.control(editor, "check box", "Режим удаления"), "checked"))
        left, top, right, bottom = bars[self.DELETED]
        wx, wy, _, _ = self.desktop.client_geometry(self.desktop.x_window(title))
        self.desktop.click_at(wx + (left + right) // 2, wy + (top + bottom) // 2)
        left_over = d.wait_for("three bars", lambda: len(self.bars(title)) == 3 and self.bars(title), poll=0.3)
        kept = [float(y) for i, (_, y) in enumerate(self.BARS) if i != self.DELETED]
        self.assert_order(left_over, kept, "the clicked bar is the one deleted")
        path = self.shot(title, "plotvane")
        _, _, rows = self.pixels(title)
        self.desktop.close_window(title)
        self.assertEqual(self.program.wait_exit(), 0)
        return path, rows, left_over

    def assert_order(self, bars, values, message=None):
        """Left to right, the bars stand in the values' order and their
        heights (tops, over one base line) follow the values' order."""
        ordered = [bars[i] for i in sorted(bars)]
        lefts = [b[0] for b in ordered]
        self.assertEqual(lefts, sorted(lefts), message or "bars in the order of their x")
        taller = sorted(range(len(values)), key=lambda i: -values[i])
        by_top = sorted(range(len(ordered)), key=lambda i: ordered[i][1])
        self.assertEqual(by_top, taller, message or f"the bars' heights follow {values}: {ordered}")

    def text_areas(self, rows, bars, scale):
        """(left, top, right, bottom) of the inside of each bar's value mark,
        and of the axis labels left of the plot, in the picture's pixels."""
        marks = []
        for index, (left, top, right, _) in sorted(bars.items()):
            # The mark stands on a short arrow over the middle of its bar.
            middle = (left + right) // 2
            x0, y0 = middle - 20 * scale, max(0, top - 30 * scale)
            ground = colour_box([row[x0 * 3:(x0 + 40 * scale) * 3] for row in rows[y0:top]], MARK_GROUND)
            self.assertIsNotNone(ground, f"a value mark over bar {index} at {scale}x")
            marks.append((x0 + ground[0], y0 + ground[1], x0 + ground[2], y0 + ground[3]))
        # Leftwards from the first bar, past its outline and the plot's
        # ground, is the axis; the labels end short of its ticks.
        left, top, _, bottom = bars[min(bars)]
        row, x = rows[(top + bottom) // 2], left - 1
        while row[x * 3:x * 3 + 3] == BLACK:
            x -= 1
        while x > 0 and row[x * 3:x * 3 + 3] != BLACK:
            x -= 1
        self.assertGreater(x, 10 * scale, "the value axis left of the bars")
        tallest = min(b[1] for b in bars.values())
        labels = (0, tallest - 10 * scale, x - 5 * scale, max(b[3] for b in bars.values()) + 10 * scale)
        return marks, labels

    def test_plotvane(self):
        one, one_rows, one_bars = self.bar_chart(1)
        two, two_rows, two_bars = self.bar_chart(2)
        self.assert_same_layout(one, two, "bar editor")

        # The value marks' digits are set for the screen's device pixels, as
        # the axis labels are, not set at 1x and grown: where the text's
        # edges run, 2 x 2 blocks of device pixels hold more than one colour.
        marks, labels = self.text_areas(two_rows, two_bars, 2)
        in_marks = [finer_share(two_rows, box, mark_ink) for box in marks]
        axis = finer_share(two_rows, labels, dark)
        # The 1x picture grown twice is what the marks looked like at 2x when
        # they were drawn at 1x: no block there holds two colours.
        grown_marks, _ = self.text_areas(one_rows, one_bars, 1)
        grown = []
        for left, top, right, bottom in grown_marks:
            whole = (0, 0, 2 * (right - left) + 1, 2 * (bottom - top) + 1)
            grown.append(finer_share(grown_rows(one_rows, (left, top, right, bottom)), whole, mark_ink))
        print(f"\nshare of 2x2 blocks of text with more than one colour: marks {in_marks}, axis labels {axis}, "
              f"marks at 1x grown {grown}")
        self.assertGreater(axis[0], 0.3, f"the 2x axis labels are set for the device pixels ({labels})")
        for box, (share, blocks) in zip(marks, in_marks):
            self.assertGreater(blocks, 4, f"the mark at {box} holds its value's digits")
            self.assertGreater(share, axis[0] / 2, f"the 2x mark at {box} is as crisp as the axis labels")
        for box, (share, blocks) in zip(grown_marks, grown):
            self.assertGreater(blocks, 4, f"the 1x mark at {box} holds its value's digits")
            self.assertLess(share, 0.02, f"the 1x mark at {box} grown twice has no finer edges")

    # -- Quillmark -------------------------------------------------------------

    def bold_document(self, scale):
        window = self.start("QUILLMARK", "Quillmark", test_quillmark.TITLE, scale, test_quillmark.START_DEADLINE)
        document = d.wait_for("the first document", lambda: d.find(window, d.named("frame",
                                                                                  test_quillmark.FIRST_DOCUMENT)))
        editor = self.program.wait_focus("the document's text", lambda a: d.role(a) == "text")
        # A click into the text puts the caret where the pointer is.
        self.click(editor)
        self.desktop.type("Hello world")
        d.wait_for("the typed text", lambda: d.text(editor) == "Hello world")
        self.desktop.key("ctrl+alt+f")
        font_bar = d.wait_for("the font bar", lambda: d.find(window, d.named("tool bar", "Font")))
        self.desktop.key("shift+ctrl+Left")
        self.click(d.control(font_bar, "push button", "жирный"))
        d.wait_for("world to be bold", lambda: "weight:bold" in editor.queryText().getAttributes(7)[0])
        self.assertNotIn("weight:bold", editor.queryText().getAttributes(0)[0], "Hello stays plain")
        self.assertTrue(d.has_state(document, "showing"))
        path = self.shot(test_quillmark.TITLE, "quillmark")
        self.program.stop()
        return path

    def test_quillmark(self):
        one = self.bold_document(1)
        two = self.bold_document(2)
        # The frame fills the screen, as large at 1x as at 2x: the menu, the
        # tool bars and the document's start are compared.
        self.assert_same_layout(one, two, "editor's menu, tool bars and text", region=(600, 200))


PALETTE = [(255, 0, 0), (0, 128, 0), (255, 255, 0), (0, 0, 255)]
# The value marks' ground (chart/chartpainter.h), found nowhere else.
MARK_GROUND = (255, 255, 225)
BLACK = bytes(3)


def mark_ink(pixel):
    return pixel != bytes(MARK_GROUND)


def dark(pixel):
    """Darker than Qt's grey 200 (qGray): text on the window's ground."""
    return sum(w * c for w, c in zip((11, 16, 5), pixel)) < 200 * 32


if __name__ == "__main__":
    unittest.main()
