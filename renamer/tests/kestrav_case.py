"""Shared pieces of kestrav's end-to-end tests: running kestrav.exe under Wine
in a temporary folder of the test's own, and the texts it is expected to write.

Texts are written here with "\\n" line ends and compared as the bytes the
program writes: code page 1252, CR LF at every end of line.
"""

import os
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "harness"))

import winetest  # noqa: E402
from winetest import make_tree, read_tree, run, set_system_attribute, win_path  # noqa: E402,F401

EXE = os.environ.get("KESTRAV_EXE") or str(HERE.parents[1] / "dist" / "kestrav.exe")
# The test build whose fault points (renamer/faults.h) its environment sets.
FAULTS_EXE = os.environ.get("KESTRAV_FAULTS_EXE") or str(HERE.parents[1] / "build" / "win32" / "renamer"
                                                         / "kestrav-faults.exe")


def B(text):
    """The bytes of a text as kestrav writes it: ANSI, CR LF line ends."""
    if isinstance(text, str):
        text = text.encode("cp1252")
    return text.replace(b"\n", b"\r\n")


def echo(script="", base=".", undo="", expr="", target="", recurse=False, noprompt=False, files=False,
         folders=False, system=False, pause=False):
    """The option echo, without its question."""
    lines = ["", "Selected options: ", "- Recurse sub-folders" if recurse else "- Do not recurse sub-folders"]
    lines += [text for on, text in ((noprompt, "- Suppress prompting for confirmation"),
                                    (files, "- Rename files"),
                                    (folders, "- Rename folders"),
                                    (system, "- Allow recursion into system folders"),
                                    (pause, "- Pause when finished")) if on]
    lines += ['- Script file         : "%s"' % script,
              '- Start folder        : "%s"' % base,
              '- Undo file           : "%s"' % undo,
              '- Regular Expression  : "%s"' % expr,
              '- Target Name         : "%s"' % target,
              ""]
    return "\n".join(lines) + "\n"


def summary(renamed, root=".\\"):
    """Standard output of a completed run: the Searching line and the summary."""
    return 'Searching "%s"...\n\n%d file(s) renamed.\nOperation took 0 seconds.\n' % (root, renamed)


def match(name, target):
    """A match line, left open."""
    return '\n"%s" ==> "%s"' % (name, target)


def failed(name, target):
    return 'ERROR: Failed to rename "%s" to "%s"\n' % (name, target)


STOP_LINES = ["goto end", ":stop", "echo ERROR: The old name is taken. The undo stops here.", ":end"]


def batch(*records):
    """An undo batch; records are (new name, old name, new path, old path), newest first.
    Each move line but that of a file's rename in case alone follows the test that
    its old name is free."""
    lines = ["@echo off"]
    for new_name, old_name, new_path, old_path in records:
        lines.append('echo "%s" \xf2 "%s"' % (new_name, old_name))
        if new_name.upper() != old_name.upper():
            lines.append('if exist "%s" goto stop' % old_path)
        lines.append('move "%s" "%s"' % (new_path, old_path))
    if records:
        lines += STOP_LINES
    lines.append("pause")
    return B("\n".join(lines).encode("latin-1") + b"\n")


NO_UNDO_WARNING = ("\nWARNING: No undo file has been specified.\nAll changes will be permanent.\n\n"
                   "Continue anyway? (y/n): ")
SYSTEM_WARNING = ("\nWARNING: Entry into system folders could severely corrupt your \n"
                  "operating system, requiring a complete re-install.\n\nContinue anyway? (y/n): ")
OVERWRITE_WARNING = "\nWARNING: Undo file already exists.\n\nOverwrite existing undo file? (y/n): "
PAUSE = "Press any key to continue . . .\n"
NO_RULES = "ERROR: No regular expressions to test.\n"


class KestravCase(winetest.WineTestCase):
    """A test with its own folder self.tmp; kestrav runs there unless told otherwise."""

    def kestrav(self, *args, cwd=None, **kw):
        return run(EXE, args, cwd=str(cwd or self.tmp), **kw)

    def kestrav_faults(self, faults, *args, cwd=None, **kw):
        """The test build, failing where faults (a dict of its variables) say."""
        return run(FAULTS_EXE, args, cwd=str(cwd or self.tmp), env=faults, **kw)

    def script(self, data, name="rules.txt"):
        (self.tmp / name).write_bytes(data)
        return name

    def tree(self, layout, under="t"):
        make_tree(self.tmp / under, layout)
        return self.tmp / under

    def assertRun(self, result, out=None, err=None, code=None):
        """Compares the parts given, as the bytes kestrav writes."""
        if err is not None:
            self.assertEqual(result.err, B(err), result)
        if out is not None:
            # A run shorter than a second takes 0 or 1 seconds by the clock.
            actual = re.sub(rb"Operation took [01] seconds\.", b"Operation took 0 seconds.", result.out)
            self.assertEqual(actual, B(out), result)
        if code is not None:
            self.assertEqual(result.code, code, result)
