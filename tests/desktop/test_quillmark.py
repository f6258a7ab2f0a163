"""Quillmark as a user meets it: the splash, a document typed, made bold,
saved as RTF and opened again, and the question before unsaved changes are
lost.

Run alone: QUILLMARK=build/editor/Quillmark python3 tests/desktop/test_quillmark.py
"""

import os
import re
import unittest

import desktop as d

TITLE = "Quillmark"
FIRST_DOCUMENT = "документ 1"
SPLASH = (215, 120, 426, 416)
QUESTION = "сохранить изменения в файле"
# The splash takes its time: 40000 show-and-repaint passes before the frame.
START_DEADLINE = 90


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


if __name__ == "__main__":
    unittest.main()
