#!/usr/bin/env python3
# mapedit-headless on a map with objects: key scripts that place, cycle, delete, drag and undo objects and
# the objects file they leave, an unedited file left byte for byte, and a bad file refused with its line.
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_tests import Folder, read  # noqa: E402

HEADER = "# objects: \"type NAME\" lines, then TYPE COLUMN ROW and up to four numbers 0-255\n"


class Objects(Folder):
    """The forest window: metatiles of 32 x 32 pixels, the map area from x 64, the map 24 x 16."""

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def test_keys_and_the_mouse_edit_the_objects_and_undo_covers_them(self):
        # Enemy at (1, 0); key at (1, 1) and (2, 1), the second deleted; the enemy dragged to (3, 2).
        edits = "Right\nInsert\nTab\nDown\nInsert\nRight\nInsert\nDelete\nDrag 112 16 176 80\n"
        cases = [
            ("type enemy\ntype key\n", edits, "type enemy\ntype key\nenemy 3 2\nkey 1 1\n"),
            ("type enemy\ntype key\n", edits + "Insert\nCtrl+Z\n", "type enemy\ntype key\nenemy 3 2\nkey 1 1\n"),
            ("type enemy\ntype key\n", edits + "Ctrl+Z\n", "type enemy\ntype key\nenemy 1 0\nkey 1 1\n"),
            ("type enemy\ntype key\n", edits + "Ctrl+Z\nCtrl+Y\n", "type enemy\ntype key\nenemy 3 2\nkey 1 1\n"),
            ("type a\ntype b\ntype c\n", "Shift+Tab\nInsert\nTab\nTab\nDown\nInsert\n", "type a\ntype b\ntype c\nc 0 0\nb 0 1\n"),
            (None, "Insert\n", "type object\nobject 0 0\n"),
        ]
        for before, script, after in cases:
            with self.subTest(script=script):
                objects = self.path("forest.objects")
                if before is None:
                    if os.path.exists(objects):
                        os.remove(objects)
                else:
                    self.write("forest.objects", before)
                status, output = self.headless(script)
                self.assertEqual((status, output, self.last_stderr), (0, "", ""))
                self.assertEqual(read(objects).decode(), HEADER + after)
                self.assertEqual(read(self.path("forest.map")), self.example_map)

    def test_an_unedited_objects_file_keeps_every_byte(self):
        text = "# our enemies\ntype enemy   # walks\n\nenemy 2 3 1\n"
        self.write("forest.objects", text)
        # the map edited, the objects not; then objects edited and taken back
        for script in ("Ctrl+Right\nSpace\n", "Insert\nCtrl+Z\nDelete\nCtrl+Z\n", "Right\nDrag 64 0 96 0\nCtrl+Z\n"):
            with self.subTest(script=script):
                status, _ = self.headless(script)
                self.assertEqual(status, 0)
                self.assertEqual(read(self.path("forest.objects")).decode(), text)
        os.remove(self.path("forest.objects"))
        status, _ = self.headless("Insert\nCtrl+Z\nCtrl+Right\nSpace\n")
        self.assertEqual(status, 0)
        self.assertFalse(os.path.exists(self.path("forest.objects")))

    def test_a_bad_objects_file_is_refused_and_nothing_is_written(self):
        path = self.path("forest.objects")
        cases = [
            ("type enemy\nbat 1 1\n", "2: type bat is not declared (a \"type bat\" line must come first)!"),
            ("type enemy\n\nenemy 24 0\n", "3: object enemy at (24,0) lies outside the 24 x 16 map!"),
        ]
        for text, problem in cases:
            with self.subTest(text=text):
                self.write("forest.objects", text)
                status, output = self.headless("Insert\nCtrl+Right\nSpace\n")
                self.assertEqual((status, output), (1, "error: %s:%s\n" % (path, problem)))
                self.assertEqual(read(path).decode(), text)
                self.assertEqual(read(self.path("forest.map")), self.example_map)


if __name__ == "__main__":
    unittest.main()
