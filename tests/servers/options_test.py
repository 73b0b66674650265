"""Every option of the command, by the table that docs/options.md shows: bad values, missing files, secrets, agreement."""

import json
import re
import subprocess
import unittest

from servers import COMMAND, ROOT, TOOL, CommandTest, ServerTest

ROW = re.compile(r"\| `(--[a-z0-9-]+)(?: ([A-Z]+))?` \| (.*?)(?:; only beside `(.*)`)? \| (.*) \| `.*` \| (.*) \|")
OPTIONS = [match.groups("") for match in map(ROW.fullmatch, (ROOT / "docs/options.md").read_text().splitlines()) if match]
HEADERS = {"--user-agent": "User-Agent:", "--referer": "Referer:"}
NUMBERS, SECRETS, PATHS = ("SECONDS", "COUNT", "RATE", "SIZE"), ("TEXT", "CODE"), ("FILE", "PATH")
# Writes its arguments down, analyses, and can't download.
FAKE = """#!/bin/sh
printf "%s\\n" "$@" >> "$0.started"
case " $*" in *" -J "*) echo '{"formats": [{"format_id": "1", "ext": "mp4"}], "automatic_captions": {"en": [{"ext": "vtt"}]}}' ;; *) exit 1 ;; esac
"""


SAMPLES = {"URL": "socks5://me:a@b@h:1080/", "SECONDS": "7", "IP": "127.0.0.1", "VALUE": "never", "NAME": "firefox",
           "TEXT": "-s", "AGENT": "Me 1", "ADDRESS": "http://h/", "CODE": "123", "COMMAND": "true", "ID": "com130 - 02", "RATE": "2048K", "COUNT": "3", "SIZE": "65536",
           "KIND": "mp3", "CONTAINER": "mkv", "TYPE": "srt", "PARTS": "0:05-7.5", "CATEGORIES": "sponsor,-intro", "SERVER": "http://h"}
# What an option has no effect without.
WITH = {"--embed-subs": ("--subtitle", "en"), "--convert-subs": ("--subtitle", "en"), "--force-keyframes-at-cuts": ("--split-chapters",),
        "--sponsorblock-api": ("--sponsorblock-mark", "all")}
WORDS = ("KIND", "CONTAINER", "TYPE", "PARTS", "CATEGORIES", "SERVER")  # of which few have a meaning


def kind(name, value):
    return "browser" if name == "--cookies-from-browser" else "proxy" if value == "URL" else \
        "number" if value in NUMBERS else "secret" if value in SECRETS else "path" if value in PATHS else \
        "word" if value in WORDS else "text"


class FakeTool:
    def setUp(self):
        super().setUp()
        self.write("tools/yt-dlp", FAKE, 0o700)
        for name in ("ffmpeg", "ffprobe"):
            self.write(f"tools/{name}", FAKE, 0o700)

    def started(self):
        """The arguments of the tool's runs since the last look."""
        path = self.folder / "tools/yt-dlp.started"
        text = path.read_text(encoding="utf-8") if path.exists() else ""
        path.unlink(missing_ok=True)
        return text.splitlines()


class ValuesTest(FakeTool, ServerTest):
    def beside(self, name):
        """The options without which this one can't be given."""
        needs = next(row[3] for row in OPTIONS if row[0] == name)
        secret = {"--username": "--password", "--ap-username": "--ap-password"}.get(name, "")
        first = [*self.beside(needs), f"{needs}={self.folder if 'certificate' in needs else 'x'}"] if needs else []
        return [other for other in first + ([f"{secret}=x"] if secret else []) if not other.startswith(f"{name}=")]

    def test_each_is_refused_by_name_before_the_tool_runs_or_reaches_it_as_it_is(self):
        values = {"empty": "", "dash": "-x", "other script": "日本ü", "long": "x" * 120000, "huge": "9" * 30, "negative": "-1",
                  "missing": "/no such/file"}
        good = {"secret": ("dash", "other script", "huge", "negative", "missing"), "text": ("other script", "huge", "missing")}
        self.assertGreater(len(OPTIONS), 30)
        for name, value, *_ in OPTIONS:
            for what, text in values.items():
                with self.subTest(name, value=what):
                    run = self.run_command("get", "http://127.0.0.1:1/", "-o", self.folder, "--tool", self.folder / "tools",
                                           *self.beside(name), f"{name}={text}")
                    started = self.started()
                    if not value and what == "empty":
                        continue  # "--netrc=" is "--netrc"
                    if value and what in good.get(kind(name, value), ()):
                        self.assertEqual(run.returncode, 1, run.stderr)
                        argument = "--add-headers" if name in HEADERS else name
                        self.assertEqual(started[started.index(argument) + 1], HEADERS.get(name, "") + text)
                        continue
                    self.assertEqual((run.returncode, started, run.stdout), (2, [], ""))
                    self.assertIn(name, run.stderr)
                    self.assertEqual(run.stderr.count("\n"), 1)
                    self.assertLess(len(run.stderr), 500)
                    if what == "missing" and kind(name, value) == "path":
                        self.assertIn(f'"{text}" does not exist', run.stderr)

    def test_each_reaches_the_tool_as_documented(self):
        file = self.write("cookies.txt", "# Netscape HTTP Cookie File\n")
        for name, value, _, needs, _, arguments in OPTIONS:
            with self.subTest(name):
                sample = str(file) if value in PATHS else SAMPLES.get(value, "")
                self.run_command("get", "http://127.0.0.1:1/", "-o", self.folder, "--tool", self.folder / "tools",
                                 *WITH.get(name, ()), *self.beside(name),
                                 f"{name}={sample}" if sample else name)
                started = self.started()
                for argument in re.findall("`(.*?)`", arguments):
                    if name == "--tool-config":
                        self.assertNotIn(argument, started)
                    elif sample:  # of a provider's id without the blanks, which the tool does not know; a rate in bytes; seconds
                        wanted = HEADERS.get(name, "") + {"ID": "com130-02", "RATE": "2097152", "PARTS": "*5-7.500"}.get(value, sample)
                        self.assertEqual(started[started.index(argument) + 1], wanted)
                    else:
                        self.assertIn(argument, started)

    def test_nothing_reaches_the_tool_that_it_refuses(self):
        known = subprocess.run([TOOL, "--ap-list-mso"], text=True, capture_output=True, check=True).stdout
        known = {line.split()[0] for line in known.splitlines() if line}
        providers = [line[:20].strip() for line in self.succeeds("providers").stdout.splitlines()]
        self.assertEqual(len(providers), 434)
        self.assertLessEqual({provider.replace(" - ", "-") for provider in providers}, known)
        self.run_command("get", "http://127.0.0.1:1/", "-o", self.folder, "--tool", self.folder / "tools",
                         "--netrc-cmd", "true", "--keep-video")
        started = self.started()
        self.assertEqual([word for word in started if word in ("--netrc", "--retries", "--fragment-retries")], [])
        self.assertIn("--keep-video", started)

    def test_no_secret_is_ever_shown(self):
        secret = "s3cr3t/@w"
        rows = (
            ["--username", "me", "--password", secret, "--twofactor", secret],
            ["--video-password", secret, "--ap-mso", "DTV", "--ap-username", "me", "--ap-password", secret],
            ["--proxy", f"socks5://me:{secret}@127.0.0.1:1"],
            ["--proxy", "socks5://me:s3cr3t%2F@w@127.0.0.1:1"],
            ["--geo-verification-proxy", f"http://me:{secret}@127.0.0.1:1", "--netrc-cmd", f"echo {secret}"],
            ["--proxy", f"http://me:{secret}@127.0.0.1:0"],
            ["--proxy", f"gopher://me:{secret}@127.0.0.1"],
        )
        for row in rows:
            with self.subTest(row):
                run = self.run_command("info", *row, self.page("combined?login=a:b"), REELHAUL_LOG=0)
                self.assertNotEqual(run.returncode, 0)
                self.assertNotIn("s3cr3t", run.stdout + run.stderr)
                if run.returncode == 1:
                    self.assertRegex(run.stderr, "Starting .*yt-dlp .*\\*\\*\\*")


class ConfigurationTest(ServerTest):
    def test_the_users_files_take_part_only_when_asked(self):
        for line in ("--extract-audio", "--print title"):
            self.write("home/yt-dlp/config", line)
            arguments = ("get", "--quiet", self.page("combined"), "--format", "combined320-mp4")
            with self.subTest(line):
                self.succeeds(*arguments, XDG_CONFIG_HOME=self.folder / "home")
                self.fails("your configuration files of the tool may be the cause", *arguments, "--tool-config",
                           XDG_CONFIG_HOME=self.folder / "home")


class WordsTest(FakeTool, CommandTest):
    """What a site calls its formats and languages means them, whatever else it means to the tool."""

    def tool(self, file, *arguments):
        run = subprocess.run([TOOL, "--ignore-config", "--load-info-json", file, *arguments], text=True, capture_output=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout

    def test_each_means_itself(self):
        codes = ["137", "hls-1.5", "best", "w.2", "bestvideo*", "all", "mergeall", "mp4", "webm", "b*", "?", "a:b", "q\"q", "b\\s",
                 "sp ace", "-5", "#x", "{x", "日本", "😀", "x[height>5]"]
        languages = ["fr", "en", ".*", "all", "-en", "a,b", " x", "日本", "e."]
        site = {"id": "words", "title": "Words", "extractor": "site", "extractor_key": "Generic", "duration": 8,
                "webpage_url": "http://127.0.0.1:1/", "formats": [
                    {"format_id": code, "url": f"http://127.0.0.1:1/{number}", "ext": "mp4", "height": 100 + number, "width": 200,
                     "vcodec": "none" if code == "ba" else "h264", "acodec": "none" if code == "bv" else "aac"}
                    for number, code in enumerate([*codes, "bv", "ba"])],
                "automatic_captions": {language: [{"ext": "vtt", "url": "http://127.0.0.1:1/c", "name": f"N{number}"}]
                                       for number, language in enumerate(languages)}}
        item = self.write("item.json", self.tool(self.write("site.json", json.dumps(site)), "-J"))
        self.write("tools/yt-dlp", re.sub("echo '.*?'", f"cat {item}", FAKE), 0o700)

        def argument(name, *choice):
            self.run_command("get", "http://127.0.0.1:1/", "-o", self.folder, "--tool", self.folder / "tools", *choice)
            started = self.started()
            return started[len(started) - 1 - started[::-1].index(name) + 1]

        offered = [row["format_id"] for row in json.loads(item.read_text())["formats"] if row["format_id"] not in ("bv", "ba")]
        wanted = [*offered, "bv+ba"]
        chosen = [argument("--format", "--format", f"code:{code}") for code in wanted]
        self.assertEqual(chosen[wanted.index("137")], "137")
        self.assertEqual(self.tool(item, "--simulate", "--print", "format_id", "--format", ",".join(chosen)).splitlines(), wanted)
        for language in languages:
            with self.subTest(language):
                pattern = argument("--sub-lang", "--subtitle", f"{language}.vtt")
                found = self.tool(item, "--simulate", "--write-auto-subs", "--sub-langs", pattern, "--format", "137",
                                  "--print", "%(requested_subtitles)j")
                self.assertEqual(list(json.loads(found)), [language])


class AgreementTest(unittest.TestCase):
    def test_documentation_help_and_tool(self):
        # Each option on one line, its help behind it.
        def options(text):
            text = re.sub(r"\n {20,}(?=\S)", "  ", text)
            return dict(re.findall(r"^ +(--[^ ,]+(?: [A-Z]+)?) {2,}(.*)$", text, re.M))

        self.assertEqual(self.print_of("option-table"), (ROOT / "docs/options.md").read_text())
        get, info = (options(self.print_of(command, "--help")) for command in ("get", "info"))
        tool_help = self.print_of("--help", program=TOOL)
        for name, value, meaning, _, commands, arguments in OPTIONS:
            with self.subTest(name):
                words = re.sub(r" \(\d+ to \d+\)$", "", meaning)
                shown = f"{name} {value}".strip()
                # What does not fit in one line is cut behind a clause.
                self.assertTrue(words.startswith(get[shown]) and (get[shown] == words or len(words) > 80), get[shown])
                self.assertEqual(shown in info, "`info`" in commands)
                for argument in re.findall("`(.*?)`", arguments):
                    self.assertRegex(tool_help, rf"(?m)^ +(-\w, )?{argument}\b")

    def print_of(self, *arguments, program=COMMAND):
        return subprocess.run([program, *arguments], text=True, capture_output=True, check=True).stdout
