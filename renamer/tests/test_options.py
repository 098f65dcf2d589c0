"""kestrav's command line: usage text, option errors, warnings, the option echo."""

import re
import unittest

from kestrav_case import (B, KestravCase, NO_UNDO_WARNING, OVERWRITE_WARNING, PAUSE, SYSTEM_WARNING,
                          echo, summary)

USAGE = """KESTRAV - Mass file and folder renaming tool using regular expressions.
Version 1.04a (alpha) (Build: DATE, TIME)
INTERNAL DEVELOPMENT ALPHA - DO NOT DISTRIBUTE!!!

Usage: kestrav [script] [/Q] [/P] [/F] [/D] [/R] [/Y] [/S] 
          [/B:path] [/U:path]

Where: 
   script      - Regular expression script file
   /Q          - Suppress all output (quiet mode)
   /P          - Pause after completion
   /F          - Rename files
   /D          - Rename directories (folders)
   /R          - Recurse sub-directories
   /Y          - Suppress prompting for confirmation of changes
   /S          - Allow recursion into system directories
   /A          - Work only with files with the archive flag set
   /X          - Delete an expression once evaluated
   /B:(path)   - Base (start) directory (if omitted, defaults to current)
   /U:(path)   - Generate undo batch script
   /E:(expr)   - Single regular expression (in place of a script file)
   /T:(name)   - Target file name to rename a file or folder if it
                   matches the regular expression defined by /E

KESTRAV recusively decends a directory tree from the start path,
and renames each file or directory that it encounters if it matches
one of the regular expressions listed in the script file.

"""

NO_SCRIPT = "ERROR: No script file or expression specified.\n"
NO_TARGET = "ERROR: /T must be specified if /E is specified.\n"
NO_KIND = "ERROR: /F or /D must be specified.\n"


class UsageTest(KestravCase):
    def test_no_arguments_prints_usage(self):
        r = self.kestrav()
        self.assertRun(r, err="", code=1)
        pattern = re.escape(B(USAGE)).replace(b"DATE", rb"(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                              rb"[ 123]\d \d{4}").replace(b"TIME", rb"\d\d:\d\d:\d\d")
        self.assertRegex(r.out, b"^" + pattern + b"$")


class OptionErrorTest(KestravCase):
    # (arguments, standard error, standard output); every one ends with exit code 1.
    CASES = [
        (["/F"], NO_SCRIPT, ""),
        (["rules.txt"], NO_KIND, ""),
        (["/E:x", "/F"], NO_TARGET, ""),
        (["/E:x", "/T:y", "/q"], NO_KIND, ""),
        (["rules.txt", "/QR", "/F"], 'ERROR: Unknown option: "/QR"\n', ""),
        (["/B", "/F"], 'ERROR: Unknown option: "/B"\n', ""),
        (["/-x"], 'ERROR: Unknown option: "/-x"\n', ""),
        (["/P", "/Z", "/F"], 'ERROR: Unknown option: "/Z"\n', PAUSE),
        (["/Z", "/P"], 'ERROR: Unknown option: "/Z"\n', ""),
        (["/p", "/F"], NO_SCRIPT, PAUSE),
        (["/P", "rules.txt", "/E:x"], NO_TARGET, PAUSE),
        (["rules.txt", "/P", "/R", "/Y"], NO_KIND, PAUSE),
        (["/T:y", "/D"], NO_SCRIPT, ""),
    ]

    def test_errors_end_with_code_1(self):
        for args, err, out in self.CASES:
            with self.subTest(args=args):
                self.assertRun(self.kestrav(*args), err=err, out=out, code=1)

    def test_pause_waits_for_a_key_on_the_console(self):
        r = self.kestrav("/P", "/F", keys=[(b"Press any key", b"q")])
        self.assertRun(r, err=NO_SCRIPT, out=PAUSE, code=1)


class ScriptArgumentTest(KestravCase):
    # The argument that is no option is the script; the later one wins, an empty
    # one clears it, and so does an empty value for a value option.
    CASES = [
        (["-x", "/F", "/Y", "/Q"], 'ERROR: Failed to open script "-x"\n', 1),
        (["first", "second", "/F", "/Y", "/Q"], 'ERROR: Failed to open script "second"\n', 1),
        (["first", "", "/E:x", "/T:y", "/F", "/Y", "/Q", "/B:missing"], "", 0),
        (["/F", "/Y", "/Q", "/E:x", "/T:y", "/e:"], NO_SCRIPT, 1),
    ]

    def test_script_path(self):
        for args, err, code in self.CASES:
            with self.subTest(args=args):
                self.assertRun(self.kestrav(*args), err=err, out="", code=code)


class WarningTest(KestravCase):
    """The three warnings, asked on the console unless /Y; N ends with code 1 and no pause."""

    def test_system_warning_even_with_quiet(self):
        r = self.kestrav("/E:x", "/T:y", "/F", "/S", "/Q", "/P", "/U:u.bat", keys=b"n")
        self.assertRun(r, err=SYSTEM_WARNING + "\n", out="", code=1)

    def test_no_undo_warning_declined(self):
        r = self.kestrav("/E:x", "/T:y", "/F", "/P", keys=b"N")
        self.assertRun(r, err=NO_UNDO_WARNING + "\n", out="", code=1)

    def test_overwrite_warning_then_proceed_declined(self):
        (self.tmp / "u.bat").write_bytes(b"keep")
        r = self.kestrav("/E:x", "/T:y", "/F", "/U:u.bat", keys=b"yn")
        self.assertRun(r, err=OVERWRITE_WARNING + "\n" + echo(undo="u.bat", expr="x", target="y", files=True)
                       + "Proceed (y/n)?\n", out="", code=1)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), b"keep")

    def test_all_three_warnings_accepted(self):
        (self.tmp / "u.bat").write_bytes(b"")
        r = self.kestrav("/E:x", "/T:y", "/F", "/S", "/U:u.bat", "/B:missing", keys=b"yyy")
        self.assertRun(r, err=SYSTEM_WARNING + "\n" + OVERWRITE_WARNING + "\n"
                       + echo(base="missing", undo="u.bat", expr="x", target="y", files=True, system=True)
                       + "Proceed (y/n)?\n", out=summary(0, "missing\\"), code=0)

    def test_undo_path_of_a_folder_is_not_an_existing_file(self):
        (self.tmp / "u").mkdir()
        r = self.kestrav("/E:x", "/T:y", "/F", "/U:u", "/Q")
        self.assertRun(r, err='Error: Failed to open undo script file "u"\n', out="", code=1)

    def test_no_console_answers_n(self):
        # Without a console no key can be read: the question ends as if N was pressed.
        r = self.kestrav("/E:x", "/T:y", "/F")
        self.assertRun(r, err=NO_UNDO_WARNING + "\n", out="", code=1)

    def test_no_prompt_asks_nothing(self):
        r = self.kestrav("/E:x", "/T:y", "/F", "/S", "/Y", "/B:missing")
        self.assertRun(r, err=echo(base="missing", expr="x", target="y", files=True, noprompt=True, system=True),
                       out=summary(0, "missing\\"), code=0)


class EchoTest(KestravCase):
    # (arguments, echo keywords, start path of the Searching line, end of standard error)
    CASES = [
        (["/F", "/Y", "/E:x", "/T:y"], dict(files=True, noprompt=True, expr="x", target="y"), ".\\"),
        (["/d", "/r", "/y", "/p", "/a", "/x", "/e:a b", "/t:c d", "/u:un do.bat", "/b:C:\\Photos"],
         dict(folders=True, recurse=True, noprompt=True, pause=True, expr="a b", target="c d",
              undo="un do.bat", base="C:\\Photos"), "C:\\Photos\\", PAUSE),
        (["/F", "/D", "/Y", "/E:x", "/T:y", "/B:C:\\Photos\\"],
         dict(files=True, folders=True, noprompt=True, expr="x", target="y", base="C:\\Photos\\"), "C:\\Photos\\"),
        (["/F", "/Y", "/E:qqqq", "/T:y", "/B:C:"], dict(files=True, noprompt=True, expr="qqqq", target="y",
                                                       base="C:"), "C:\\"),
        (["/F", "/Y", "/E:x", "/T:y", "/B:"], dict(files=True, noprompt=True, expr="x", target="y"), ".\\"),
    ]

    def test_echo_and_start_path(self):
        for args, kw, root, *tail in self.CASES:
            with self.subTest(args=args):
                r = self.kestrav(*args)
                self.assertRun(r, err=echo(**kw) + "".join(tail), out=summary(0, root), code=0)

    def test_script_in_echo_and_proceed_on_console(self):
        name = self.script(b"qqqq\tx\n")
        r = self.kestrav(name, "/F", "/B:missing", "/U:u.bat", keys=b"Y")
        self.assertRun(r, err=echo(script=name, base="missing", undo="u.bat", files=True) + "Proceed (y/n)?\n",
                       out=summary(0, "missing\\"), code=0)

    def test_target_without_expression_is_only_echoed(self):
        name = self.script(b"qqqq\tx\n")
        self.tree({"a": b""})
        r = self.kestrav("../" + name, "/T:zz", "/F", "/Y", cwd=self.tmp / "t")
        self.assertRun(r, err=echo(script="../" + name, target="zz", files=True, noprompt=True), out=summary(0),
                       code=0)

    def test_quiet_run_writes_nothing(self):
        r = self.kestrav("/F", "/Y", "/Q", "/E:x", "/T:y", "/B:missing")
        self.assertRun(r, err="", out="", code=0)


if __name__ == "__main__":
    unittest.main()
