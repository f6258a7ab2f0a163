"""Quillmark as a user meets it: the splash, a document typed, made bold,
saved as RTF and opened again, the question before unsaved changes are
lost, and a word processor's document with a table, a list and a picture
edited, saved and opened again.

Run alone: QUILLMARK=build/editor/Quillmark python3 tests/desktop/test_quillmark.py
"""

import os
import re
import struct
import unittest
import zlib

import desktop as d

TITLE = "Quillmark"
FIRST_DOCUMENT = "документ 1"
SPLASH = (215, 120, 426, 416)
QUESTION = "сохранить изменения в файле"
# The splash takes its time: 40000 show-and-repaint passes before the frame.
START_DEADLINE = 90


def png_bytes(width=8, height=6):
    """A small PNG made here, so that its exact bytes are known."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    rows = b"".join(b"\x00" + bytes((200, 30, 40)) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# Words that cannot turn up by chance in the RTF around them (in the
# picture's hex digits or a control word).
CELLS = [["north", "south"], ["river", "stone"]]
ITEMS = ["apples", "pears", "plums"]
TYPED = "Zebra"


def structured_rtf(png):
    """As a word processor writes it: a paragraph, a 2 x 2 table, a numbered
    list with the number texts older readers show, and a PNG picture."""
    rows = "".join("\\trowd\\trgaph108\\cellx2400\\cellx4800\r\n\\pard\\plain\\intbl\\f0\\fs24 "
                   + "".join(f"{cell}\\cell " for cell in row) + "\\row\r\n" for row in CELLS)
    items = "".join(f"\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24{{\\listtext {n}.\\tab}}{item}\\par\r\n"
                    for n, item in enumerate(ITEMS, 1))
    text = ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
            "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0"
            "\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\r\n"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\r\n"
            "\\pard\\plain\\f0\\fs24 Harvest\\par\r\n" + rows + items
            + "\\pard\\plain\\f0\\fs24 Picture {\\pict\\pngblip\\picw8\\pich6\\picwgoal120\\pichgoal90\r\n"
            + png.hex() + "\r\n} end\\par\r\n}")
    return text.encode("ascii")


def paragraphs(editor):
    """The editor's text with a line break between paragraphs and table
    cells. The text read through the accessibility bus keeps the toolkit's
    own marks where a cell starts and a table ends; each becomes a break,
    one character for one, so offsets stay those of the text."""
    return re.sub("[\ufdd0\ufdd1\u2028\u2029]", "\n", d.text(editor))


CONTROL_WORD = re.compile(rb"\\[a-z]+-?\d* ?")
# \\cell but not \\cellx.
CELL_END = re.compile(rb"\\cell(?![a-z])")


def picture_hex(rtf):
    """The hex digits of each {\\pict ...} group, control words and line
    breaks left out, in lower case."""
    return [CONTROL_WORD.sub(b"", m.group(1)).translate(None, b" \r\n\t").lower()
            for m in re.finditer(rb"\{\\pict((?:\\[a-z]+-?\d* ?|[0-9a-fA-F\s])*)\}", rtf)]


class QuillmarkTest(d.DesktopTestCase):

    def start(self):
        """Starts the program and waits for its frame, watching the screen
        meanwhile: the splash must be the first window shown and be gone
        before the next one shows."""
        watch = d.WindowWatch(self.desktop)
        self.addCleanup(watch.stop)
        self.program = self.start_program(d.program_path("QUILLMARK"), "Quillmark")
        self.window = self.program.window(TITLE, START_DEADLINE)
        events = d.wait_for("the main window on the screen", lambda: len(watch.events()) >= 3 and watch.events())
        self.assertEqual(events[0], ("shown", SPLASH), "the first window shown is the splash, at 215,120, 426 x 416")
        self.assertEqual(events[1], ("hidden", SPLASH), "the splash goes before another window shows")
        return self.window

    def documents(self, name):
        return d.find_all(self.window, d.named("frame", name))

    def document(self, name):
        return d.wait_for(f"the document window {name!r}", lambda: (self.documents(name) or [None])[-1])

    def editor_of(self, document):
        return d.find(document, lambda a: d.role(a) == "text")

    def menu(self, *path):
        """Clicks through the menu bar: a menu, then an item of it."""
        parent = d.find(self.window, lambda a: d.role(a) == "menu bar")
        for name in path:
            item = d.control(parent, "menu item", name)
            self.desktop.click(item)
            parent = item

    def close_box(self, document):
        """Clicks the close box at the right end of a document window's
        title bar (drawn by the toolkit inside the frame)."""
        fx, fy, fw, _ = d.extents(document)
        _, ty, _, _ = d.extents(self.editor_of(document))
        bar = ty - fy
        self.desktop.click_at(fx + fw - bar // 2 - 2, fy + bar // 2)

    def answer(self, button):
        """Checks the question about unsaved changes and answers it."""
        box = self.program.message_box(QUESTION)
        self.assertEqual(box.name, "Confirm")
        buttons = [b.name for b in d.find_all(box, lambda a: d.role(a) == "push button")]
        self.assertEqual(buttons, ["Да", "Нет", "Отмена"], "the question's buttons")
        self.program.wait_focus("Yes, the default answer", d.named("push button", "Да"))
        self.desktop.click(d.control(box, "push button", button))
        d.wait_for("the question to close", lambda: not self._question_showing())

    def _question_showing(self):
        return any(d.has_state(w, "showing") and d.find(w, d.named("label", QUESTION))
                   for w in self.program.windows() if w is not None)

    def test_write_format_save_and_open_again(self):
        self.start()
        first = self.document(FIRST_DOCUMENT)
        self.program.wait_focus("the document's text", lambda a: d.role(a) == "text")
        self.desktop.type("Hello world")
        editor = self.editor_of(first)
        d.wait_for("the typed text", lambda: d.text(editor) == "Hello world")

        # The font bar (Ctrl+Alt+F), then Bold on the last word.
        self.desktop.key("ctrl+alt+f")
        font_bar = d.wait_for("the font bar", lambda: d.find(self.window, d.named("tool bar", "Font")))
        self.desktop.key("shift+ctrl+Left")
        self.desktop.click(d.control(font_bar, "push button", "жирный"))
        d.wait_for("world to be bold", lambda: "weight:bold" in editor.queryText().getAttributes(7)[0])
        self.assertNotIn("weight:bold", editor.queryText().getAttributes(0)[0], "Hello stays plain")

        # Save As (Ctrl+Alt+S): the toolkit's dialog in Russian; the
        # document is written as RTF and the window takes the file's path.
        self.desktop.key("ctrl+alt+s")
        dialog = d.FileDialog(self.desktop, self.program, "save")
        dialog.assert_russian(self)
        self.assertEqual(dialog.file_types(), "текстовые документы(*.txt)")
        folder = dialog.directory()
        dialog.choose("letter.rtf")
        path = os.path.join(folder, "letter.rtf")
        saved = d.wait_for(f"{path} to be written",
                           lambda: os.path.exists(path) and d.read_bytes(path).rstrip().endswith(b"}")
                           and d.read_bytes(path))
        self.assertTrue(saved.startswith(b"{\\rtf"), saved[:40])
        self.assertIn(b"Hello", saved)
        self.assertRegex(saved, rb"\\b[ \\].*world", "world is written bold")
        self.assertNotRegex(saved, rb"\\b[ \\][^}]*Hello", "Hello is not written bold")
        self.document(path)

        # Open (Ctrl+O) shows it again in a window of its own, bold and all.
        self.desktop.key("ctrl+o")
        dialog = d.FileDialog(self.desktop, self.program, "open")
        dialog.assert_russian(self)
        self.assertEqual(dialog.file_types(), "tекстовые документы(*.txt)")
        dialog.choose("letter.rtf")
        d.wait_for("a second window with the file's path", lambda: len(self.documents(path)) == 2)
        opened = self.program.wait_focus("the opened document's text", lambda a: d.role(a) == "text")
        self.assertEqual(d.text(opened).rstrip("\n"), "Hello world")
        self.assertIn("weight:bold", opened.queryText().getAttributes(7)[0])
        self.assertNotIn("weight:bold", opened.queryText().getAttributes(0)[0])

        # Nothing is unsaved: "выход" ends the program without a question.
        self.menu("файл", "выход")
        self.assertEqual(self.program.wait_exit(), 0)

    def test_question_before_unsaved_changes_are_lost(self):
        self.start()
        document = self.document(FIRST_DOCUMENT)
        self.program.wait_focus("the document's text", lambda a: d.role(a) == "text")
        self.desktop.type("draft")
        editor = self.editor_of(document)
        d.wait_for("the typed text", lambda: d.text(editor) == "draft")

        # Cancel keeps the window; Yes with the save dialog cancelled too.
        self.close_box(document)
        self.answer("Отмена")
        self.close_box(document)
        self.answer("Да")
        dialog = d.FileDialog(self.desktop, self.program, "save")
        dialog.assert_russian(self)
        dialog.cancel()
        self.assertEqual(d.text(self.editor_of(self.document(FIRST_DOCUMENT))), "draft")

        # No: the window closes and nothing is written.
        self.close_box(document)
        self.answer("Нет")
        d.wait_for("the document window to close", lambda: not self.documents(FIRST_DOCUMENT))
        self.assertEqual(os.listdir(self.program.workdir), [])

        # Exit (Ctrl+F4) asks about a new, changed document; Yes saves it.
        self.desktop.key("ctrl+n")
        document = self.document(FIRST_DOCUMENT)
        self.program.wait_focus("the new document's text", lambda a: d.role(a) == "text")
        self.desktop.type("second")
        d.wait_for("the typed text", lambda: d.text(self.editor_of(document)) == "second")
        self.desktop.key("ctrl+F4")
        self.answer("Да")
        dialog = d.FileDialog(self.desktop, self.program, "save")
        folder = dialog.directory()
        dialog.choose("second.rtf")
        self.assertEqual(self.program.wait_exit(), 0)
        saved = d.read_bytes(os.path.join(folder, "second.rtf"))
        self.assertTrue(saved.startswith(b"{\\rtf"), saved[:40])
        self.assertRegex(saved, re.compile(rb"second"))

    def point_over(self, editor, wanted, above, below):
        """A point of the screen over one of the characters at the offsets
        `wanted` of a table cell, found between the lines of the characters
        at `above` and `below` (outside the table).

        The toolkit reports the extents of a character inside a table cell
        relative to the cell, not to the screen; its hit test places it
        right. So the cell is found by asking the text which character lies
        under the points of the band between the two lines."""
        text = editor.queryText()
        _, top_y, _, top_h = text.getCharacterExtents(above, d.pyatspi.DESKTOP_COORDS)
        _, bottom_y, _, _ = text.getCharacterExtents(below, d.pyatspi.DESKTOP_COORDS)
        left, _, width, _ = d.extents(editor)
        for y in range(top_y + top_h, bottom_y, 3):
            for x in range(left, left + width, 4):
                if text.getOffsetAtPoint(x, y, d.pyatspi.DESKTOP_COORDS) in wanted:
                    return x, y
        self.fail(f"no point between the lines of offsets {above} and {below} lies over offsets {wanted}")

    def test_table_list_and_picture_edited_saved_and_opened_again(self):
        self.start()
        self.document(FIRST_DOCUMENT)
        self.program.wait_focus("the document's text", lambda a: d.role(a) == "text")
        png = png_bytes()
        path = os.path.join(self.program.workdir, "harvest.rtf")
        with open(path, "wb") as f:
            f.write(structured_rtf(png))

        # Open (Ctrl+O) finds it in the working directory.
        self.desktop.key("ctrl+o")
        dialog = d.FileDialog(self.desktop, self.program, "open")
        dialog.assert_russian(self)
        self.assertEqual(os.path.realpath(dialog.directory()), os.path.realpath(self.program.workdir))
        dialog.choose("harvest.rtf")
        self.document(path)
        editor = self.program.wait_focus("the opened document's text", lambda a: d.role(a) == "text")
        shown = d.wait_for("the table's text", lambda: "south" in d.text(editor) and paragraphs(editor))
        lines = shown.split("\n")
        for word in [cell for row in CELLS for cell in row] + ITEMS:
            self.assertIn(word, lines, f"{word!r} on a line of its own (a cell, an item)")

        # A click on a letter of a cell, End, and a word typed: it lands in
        # that cell.
        cell = shown.index("south")
        self.desktop.click_at(*self.point_over(editor, range(cell, cell + len("south")),
                                               shown.index("Harvest"), shown.index(ITEMS[0])))
        d.wait_for("the caret in the cell", lambda: cell <= editor.queryText().caretOffset <= cell + len("south"))
        self.desktop.key("End")
        self.desktop.type(" " + TYPED)
        d.wait_for("the word typed into the cell", lambda: "south " + TYPED in paragraphs(editor).split("\n"))
        self.assertEqual(paragraphs(editor).split("\n")[lines.index("south") + 1], "river", "no cell was added")

        # Save (Ctrl+S) asks for the name every time, opened file or not.
        before = d.read_bytes(path)
        self.desktop.key("ctrl+s")
        dialog = d.FileDialog(self.desktop, self.program, "save")
        dialog.assert_russian(self)
        self.assertEqual(os.path.realpath(dialog.directory()), os.path.realpath(self.program.workdir))
        dialog.choose("harvest.rtf")
        saved = d.wait_for(f"{path} to be written",
                           lambda: d.read_bytes(path) != before and d.read_bytes(path).rstrip().endswith(b"}")
                           and d.read_bytes(path))
        self.assertTrue(saved.startswith(b"{\\rtf"), saved[:40])
        for word in (b"\\trowd", b"\\row"):
            self.assertIn(word, saved)
        self.assertTrue(CELL_END.search(saved), "no \\cell in the saved table")
        self.assertIn(png.hex().encode(), picture_hex(saved), "the picture's own bytes, as \\pict hex")

        # The typed word in the cell it was typed into: after that cell's
        # text, before the \cell that ends it, with no row end between.
        typed = saved.index(TYPED.encode())
        ends = [m.end() for m in CELL_END.finditer(saved, 0, typed)]
        self.assertTrue(ends, "the typed word comes after the first cell")
        self.assertLess(ends[-1], saved.rindex(b"south", 0, typed), "the cell's text and the typed word in one cell")
        rest = saved[typed:]
        self.assertTrue(CELL_END.search(rest), "the typed word is inside a cell")
        self.assertNotIn(b"\\row", rest[:CELL_END.search(rest).start()], "the cell ends before the row")

        # Each item still a list paragraph.
        for item in ITEMS:
            at = saved.index(item.encode())
            paragraph = saved[saved.rindex(b"\\pard", 0, at):at]
            self.assertRegex(paragraph, rb"\\ls\d+|\\listtext", f"{item!r} is written as a list item")

        # Open again: a second window with the same path shows it all.
        self.desktop.key("ctrl+o")
        dialog = d.FileDialog(self.desktop, self.program, "open")
        dialog.choose("harvest.rtf")
        d.wait_for("a second window with the file's path", lambda: len(self.documents(path)) == 2)
        self.program.wait_focus("the opened document's text", lambda a: d.role(a) == "text")
        # The first window shows what was typed anyway; the second must too.
        for number, document in enumerate(self.documents(path), 1):
            reopened = paragraphs(self.editor_of(document)).split("\n")
            self.assertIn("south " + TYPED, reopened, f"window {number}")
            for word in ["north", "river", "stone"] + ITEMS:
                self.assertIn(word, reopened, f"window {number}")

        # Both windows saved: "выход" ends the program without a question.
        self.menu("файл", "выход")
        self.assertEqual(self.program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
