"""The command as a stranger runs it, with the scripted tool as its tool."""

import json
import os
import re
import signal
import subprocess
import time
from pathlib import Path

from servers import COMMAND, CommandTest

# A merged format (0), a combined one (1), a sound (2); a title that would turn a terminal red, rename its window
# and turn the direction of writing; subtitles in one language.
TITLE = "A \x7f\x1b[31m\x1b]0;owned\x07\u202e\x9b日本 100%s"
VIDEO, SOUND = {"ext": "mp4", "vcodec": "avc1.1", "width": 640, "height": 360}, {"vcodec": "none", "acodec": "mp4a.40"}
ITEM = json.dumps({"id": "i", "title": TITLE, "duration": 65, "formats": [
    {**SOUND, "format_id": "a", "ext": "m4a", "resolution": "audio only", "filesize": 500, "abr": 64, "language": "fr"},
    {**VIDEO, "format_id": "7", "acodec": "mp4a.40", "resolution": "320x180", "width": 320, "height": 180,
     "filesize": 400, "language": "en"},
    {**VIDEO, "format_id": "v", "acodec": "none", "resolution": "640x360", "fps": 29.97, "filesize": 1000}],
    "automatic_captions": {"en": [{"ext": "vtt", "url": "http://127.0.0.1/en.vtt", "name": "English"}]}})
LIST = json.dumps({"_type": "playlist", "title": "L", "id": "l", "entries": [
    {"url": "script:item"}, {"url": "scripted:err ERROR: gone"}, {"url": "script:item"}]})
BAD_LIST = '{"_type":"playlist","entries":[{"url":"scripted:exit 1"}]}'
ITEM_SCRIPT = "when -J\nfile item.json\nunless -J\n"


class ScriptedTest(CommandTest):
    def setUp(self):
        super().setUp()
        (self.folder / "out").mkdir()
        (self.folder / "tools").mkdir()
        for name in ("yt-dlp", "ffmpeg"):
            (self.folder / "tools" / name).symlink_to(os.environ["REELHAUL_SCRIPTED_TOOL"])
        for name, text in (("item.json", ITEM), ("list.json", LIST), ("list", "file list.json\n"),
                           ("item", ITEM_SCRIPT + "progress 25.0\nwrite . 1000\n")):
            self.write(f"scripts/{name}", text)
        self.environment = {"REELHAUL_TOOL_SCRIPTS": self.folder / "scripts", "REELHAUL_TOOL_DIR": self.folder / "none"}

    def run_with_tool(self, name, *arguments, **more):
        return self.run_command(name, "--tool", self.folder / "tools", *arguments, **more, **self.environment)

    def get(self, *arguments, **more):
        return self.run_with_tool("get", "-o", self.folder / "out", *arguments, **more)

    def starts(self):
        """The argument lists that the tool was started with since the last call."""
        path = self.folder / "scripts/starts"
        text = path.read_text() if path.exists() else ""
        path.unlink(missing_ok=True)
        return [line.split("\x1f") for line in text.splitlines()]


class UsageTest(ScriptedTest):
    def test_wrong_usage_is_two_and_starts_nothing(self):
        rows = (
            ("", "subcommand"),
            ("fetch", 'no command "fetch"'),
            ("info", "URL"),
            ("get --foo", "no option --foo (see reelhaul get --help)"),
            ("get x --output= --quiet", "--output: the value is empty"),
            ("get x -o --quiet", "like an option"),
            ("get x -o=here", "write -o DIR"),
            ("get x --quiet=1", "takes no value"),
            ("tools update now", '"now" is one argument too many (see reelhaul tools update --help)'),
            ("get x --jobs 0", "1 to 256"),
            ("info x --analyses 257", "--analyses must be a number from 1 to 256"),
            *((f"get x --items={items}", "1,3-5") for items in ("3-1", "0", "1,", ":", "-2-", "-1:-2", "1:2:3", "+1")),
            ("get x --newest 0", "from 1"),
            ("get x --sleep-between 1.5", "from 0 to 86400"),
            ("get x --limit-rate-total 0", "--limit-rate-total must be"),
            ("get x --duration 1:60", "1:30:00"),
            ("get x --limit-rate 1K --throttled-rate 2K", "above"),
            ("info x --tool /nosuch", "/nosuch"),
            ("info x --js-runtime /nosuch", "/nosuch"),
            ("info x --limit-rate 1", "--limit-rate"),
            ("info x --proxy ftp://h", "socks5://"),
            ("info x --proxy http://", "host"),
            ("info x --proxy http://h:0", "65535"),
            ("info x --proxy http://h:65536", "65535"),
            ("info x --proxy http://:p@h", "user name"),
            ("info x --proxy http://h/path", "nothing may follow"),
            ("info x --username u", "--password"),
            ("info x --username u --password -", "standard input"),
            ("info x --password p", "--username"),
            ("info x --username u --password p --netrc", "only one"),
            ("info x --force-ipv4 --force-ipv6", "together"),
        )
        for arguments, says in (*((row[0].split(), row[1]) for row in rows), (["info", ""], "address is empty"),
                                (["get", "x", "--name", ""], "empty")):
            with self.subTest(arguments):
                run = self.run_command(*arguments, **self.environment)
                self.assertEqual((run.returncode, run.stdout, run.stderr.count("\n")), (2, "", 1))
                self.assertIn(says, run.stderr)
        self.assertEqual(self.starts(), [])

    def test_the_help_has_groups_and_a_line_for_each_option(self):
        groups = ["Most used", "What to fetch", "Names and folders", "Conversion", "Speed and order", "Sites and login", "The tool",
                  "Output"]
        for command in ("info", "get"):
            text = self.run_command(command, "--help").stdout
            found = re.findall("^([A-Z].*):$", text, re.M)[1:]
            self.assertEqual(found, [group for group in groups if group in found])
            options = re.findall(r"^  (?:-\w, )?(--[\w-]+)", text, re.M)
            self.assertEqual(len(options), len(set(options)))
            self.assertLessEqual(max(map(len, text.splitlines())), 120)
        self.assertEqual(found, groups)
        self.assertEqual((options[0], text.split("\n\n")[2].count("\n")), ("--output", 10))
        self.assertLessEqual(set(re.findall(r"^\| `(--[\w-]+)", self.run_command("option-table").stdout, re.M)), set(options))

    def test_providers_are_listed_and_searched(self):
        self.assertEqual(self.run_command("providers").stdout.count("\n"), 434)
        self.assertEqual(self.run_command("providers", "u - VERSE").stdout, "ATT  AT & T U - verse\n")
        self.assertEqual(self.run_command("providers", "no such provider").returncode, 1)

    def test_results_that_cant_be_written_are_a_fault(self):
        with open("/dev/full", "w") as full:
            run = subprocess.run([COMMAND, "providers"], stdout=full, stderr=subprocess.PIPE, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertRegex(run.stderr, "^.*standard output.*\n$")

    def test_streams_that_are_closed_are_no_files_of_others(self):
        # Else the pipe that signals are told by takes the places of the first two, and a result reads as Ctrl-C.
        run = subprocess.run(["sh", "-c", 'exec "$@" <&- >&-', "sh", COMMAND, "get", "--tool", self.folder / "tools",
                              "script:item", "-o", self.folder / "out"], stderr=subprocess.PIPE, text=True,
                             env=self.environment_of_command(**self.environment))
        self.assertEqual(run.returncode, 1)
        self.assertIn("standard output", run.stderr)


class InfoTest(ScriptedTest):
    def test_an_item(self):
        run = self.run_with_tool("info", "script:item")
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        for text in ("Title:      A 日本 100%s\n", "00:01:05", "1.5 KiB  v+a\n", "  en    English   machine  vtt\n"):
            self.assertIn(text, run.stdout)
        self.assertNotIn("\x1b", run.stdout)
        run = self.run_with_tool("info", "--json", "script:item")
        self.assertNotRegex(run.stdout, "[\x7f\x9b]")
        item = json.loads(run.stdout)
        self.assertEqual([item[key] for key in ("kind", "title", "duration_seconds", "thumbnail")],
                         ["item", TITLE, 65, None])
        self.assertEqual([item["formats"][0][key] for key in ("code", "merged", "fps", "size")],
                         ["v+a", True, 29.97, 1500])
        self.assertEqual(item["subtitles"][0]["formats"], ["vtt"])

    def test_a_playlist_and_why_an_entry_did_not_load(self):
        run = self.run_with_tool("info", "script:list")
        self.assertEqual(run.returncode, 0)
        self.assertRegex(run.stdout, "Playlist:   L\n(.*\n)*    3  00:01:05  A 日本")
        self.assertRegex(run.stderr, r"^reelhaul: script:list: item 2 \(scripted:.*\): gone\n$")
        document = json.loads(self.run_with_tool("info", "--json", "script:list").stdout)
        self.assertEqual(len(document["items"]), 2)
        self.assertEqual([(entry["number"], entry["message"]) for entry in document["failed"]], [(2, "gone")])


class GetTest(ScriptedTest):
    def test_the_format_asked_for(self):
        for wish, code in (("best", "v+a"), ("0", "v+a"), ("1", "7"), ("7", "7"), ("v+a", "v+a"), ("audio", "a"),
                           ("2", "a"), ("360p30", "v+a"), ("200p", "7"), ("worst", "7"), ("best --language en", "7"),
                           ("best --prefer m4a", "v+a")):
            with self.subTest(wish):
                run = self.get("script:item", "--format", *wish.split(), "--quiet")
                self.assertEqual((run.returncode, run.stderr), (0, ""))
                self.assertIn(code, self.starts()[-1])
                path = Path(run.stdout.removesuffix("\n"))
                self.assertEqual((path.suffix, path.stat().st_size), (".m4a" if code == "a" else ".mp4", 1000))
        for wish, words in (("code:2", "the codes v+a, 7, a"), ("3", "the codes v+a, 7, a"), ("100p", "there are 320x180, 640x360"),
                            ("best --language de", "no sound in \"de\"; there are fr, en")):
            run = self.get("script:item", "--format", *wish.split())
            self.assertEqual(run.returncode, 1)
            self.assertIn(words, run.stderr)

    def test_events_in_order(self):
        run = self.get("script:list", "scripted:err ERROR: [x] gone", "--items", "2-4", "--json")
        self.assertEqual(run.returncode, 1)
        events = [" ".join(str(event[key]) for key in ("event", "item", "message") if key in event)
                  for event in map(json.loads, run.stdout.splitlines())]
        # Downloads and analyses run at the same time: each has an order of its own.
        analysis = [event for event in events if event.startswith(("analysed", "failed"))]
        self.assertEqual([event for event in events if event not in analysis], ["started", "progress", "finished"])
        self.assertEqual(analysis, ["failed 2 gone", "analysed", "failed there is no item 4; the playlist has 3",
                                    "failed gone"])
        self.assertIn("no item 9", self.get("scripted:line " + BAD_LIST, "--items", "9").stderr)
        self.assertIn("reelhaul: scripted:err ERROR: [x] gone: gone\n", run.stderr)

    def test_subtitles_are_checked_before_and_after(self):
        self.assertIn("there are en", self.get("script:item", "--subtitle", "fr").stderr)
        self.assertIn("en comes as vtt", self.get("script:item", "--subtitle", "en.srt").stderr)
        self.assertIn("there are no subtitles", self.get("script:item", "--subtitle", "en", "--subtitle-kind", "people").stderr)
        run = self.get("script:item", "--subtitle", "en")
        self.assertEqual(run.returncode, 1)
        self.assertIn("delivered no subtitles", run.stderr)
        self.write("scripts/item", ITEM_SCRIPT + "write . 10\nwrite .en.vtt 5\n")
        run = self.get("script:item", "--subtitle", "en.vtt", "--name", "n")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout.splitlines(), [str(self.folder / "out" / name) for name in ("n.mp4", "n.en.vtt")])

    def test_a_missing_tool_is_named_and_nothing_starts(self):
        (self.folder / "tools/ffmpeg").unlink()
        self.assertEqual(self.get("script:item", "--format", "audio").returncode, 0)
        self.assertIn(str(self.folder / "tools/ffmpeg"), self.get("script:item").stderr)
        (self.folder / "tools/yt-dlp").unlink()
        run = self.run_with_tool("info", "script:item")
        self.assertEqual(run.returncode, 1)
        self.assertRegex(run.stderr, f"^.*{self.folder}/tools/yt-dlp.*\n$")

    def test_passwords_come_from_standard_input_line_by_line(self):
        run = self.run_with_tool("get", "script:item", "--username", "u", "--password", "-", "--video-password", "-",
                                 stdin="one\r\ntwo\n")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(len(list((self.folder / "here").iterdir())), 1)  # where no folder is named
        start = self.starts()[-1]
        self.assertEqual([start[start.index(name) + 1] for name in ("--password", "--video-password")], ["one", "two"])

    def test_a_second_interrupt_gives_a_recording_up(self):
        self.write("scripts/item.json", json.dumps({**json.loads(ITEM), "is_live": True}))
        self.write("scripts/item", ITEM_SCRIPT + "hold-int\nwrite +.part +9\ntouch up\nhang\n")
        command = [COMMAND, "get", "--tool", self.folder / "tools", "-o", self.folder / "out", "script:item"]
        with subprocess.Popen(command, env=self.environment_of_command(**self.environment), text=True,
                              stderr=subprocess.PIPE) as process:
            self.wait_until((self.folder / "scripts/up").exists)
            lines = []
            for line in process.stderr:
                lines.append(line)
                if line.startswith(("Recording", "Finishing")):
                    process.send_signal(signal.SIGINT)
        self.assertEqual((process.returncode, lines[-1]), (130, "Interrupted.\n"), lines)
        self.assertIn("Finishing what is recorded; Ctrl-C once more gives it up\n", lines)
        self.assertEqual(list((self.folder / "out").iterdir()), [])
        self.assert_nothing_left()

    def test_no_line_shows_the_password_of_an_address(self):
        for level in ("0", "2"):
            run = self.run_with_tool("get", "http://me:s3cret@host.invalid/x", REELHAUL_LOG=level)
            self.assertEqual(run.returncode, 1)
            self.assertIn("http://me:***@host.invalid/x", run.stderr)
            self.assertNotIn("s3cret", run.stderr + run.stdout)

    def test_an_interrupt_ends_all_and_leaves_nothing(self):
        self.write("scripts/item", ITEM_SCRIPT + "write .part +10\ntouch runs\nhang\n")
        for number in (signal.SIGINT, signal.SIGTERM):
            (self.folder / "scripts/runs").unlink(missing_ok=True)
            with subprocess.Popen([COMMAND, "get", "--tool", self.folder / "tools", "script:item", "script:item",
                                   "--jobs", "1", "--json", "-o", self.folder / "out"],
                                  env=self.environment_of_command(**self.environment), stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True) as process:
                while not (self.folder / "scripts/runs").exists():  # the download runs
                    time.sleep(0.001)
                process.send_signal(number)
                process.send_signal(number)
                out, err = process.communicate(timeout=60)
            self.assertEqual((process.returncode, err), (130, "Interrupted.\n"))
            self.assertIn('{"event":"cancelled","id":1', out)
            self.assertEqual(list((self.folder / "out").iterdir()), [])


class ToolsTest(ScriptedTest):
    def put(self, name, text, mode=0o755):
        (self.folder / "tools" / name).unlink()
        self.write(f"tools/{name}", text, mode)

    def test_the_table_tells_why_a_copy_does_not_run(self):
        self.put("ffmpeg", "#!/bin/sh\necho ffmpeg version 7.1 Copyright")
        for text, row, status in (
                ("#!/bin/sh\necho 2025.01.01", "2025.01.01 +.*yt-dlp *\n", 0),
                ("#!/bin/sh\nsleep 300 & echo 2025.01.01", "2025.01.01 ", 0),  # it is not waited for
                ("", "yt-dlp can't be run\n", 1),
                ("no program", "is no program\n", 1),
                ("#!/no/interpreter", "the program that it is to be run with is missing\n", 1),
                ("#!/bin/sh\necho broken >&2; exit 1", "does not run: broken\n", 1),
                ("#!/bin/sh\nexec >&- 2>&-; sleep 0.2", "does not run: it prints nothing\n", 1)):
            with self.subTest(text):
                self.put("yt-dlp", text, 0o755 if text else 0o644)
                run = self.run_with_tool("tools")
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertRegex(run.stdout, "yt-dlp +local +yes [^\n]*" + row)

    def test_a_folder_without_a_tool_cannot_serve(self):
        (self.folder / "tools/yt-dlp").unlink()
        run = self.run_with_tool("tools", "use", "local")
        self.assertEqual(run.returncode, 1)
        self.assertIn('"reelhaul tools update" makes a local copy', run.stderr)
