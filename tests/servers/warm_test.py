"""The warm tool: a run out of it answers as a run of its own does, and is one to the system."""

import hashlib
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from resident import Fork, Refused, Resident
from servers import COMMAND, HERE, SITE, TOOL, ServerTest

sys.path.insert(0, str(SITE))
import pages

FFMPEG = TOOL.parent / "ffmpeg"
# Writes its arguments down.
RECORDER = '#!/bin/sh\nprintf "%s\\n" "$@" > "$0.arguments"\necho null\nexit 1\n'
# What changes with the time, and the browser as which a run introduces itself.
CHANGING = ((rb'"epoch": \d+', b'"epoch"'), (rb"Chrome/\d+", b"Chrome"), (rb"[\r\n]\[download\] +[\d.]+%[^\r\n]*", b""),
            (rb"[\d.]+[KM]iB/s|in \d\d:\d\d:\d\d", b""), (rb"\d{4}-\d\d-\d\d \d\d:\d\d", b""))  # the latter in a live title


def without_time(text):
    for pattern, plain in CHANGING:
        text = re.sub(pattern, plain, text)
    return text


class WarmTest(ServerTest):
    def setUp(self):
        super().setUp()
        self.plugins = self.folder / "plugins"
        shutil.copytree(SITE / "plugin", self.plugins)
        self.environment = {**os.environ, "PATH": f"{TOOL.parent}:{os.environ['PATH']}", "PYTHONPATH": str(self.plugins),
                            "PYTHONUTF8": "1", "HOME": str(self.folder), "TMPDIR": str(self.temporary)}

    def resident(self, seconds=60, ffmpeg=FFMPEG, until="warm", **environment):
        resident = Resident(TOOL, {**self.environment, **environment}, ffmpeg, seconds)
        self.addCleanup(resident.close)
        resident.wait_for(until)
        return resident

    def cold(self, *arguments, environment=None, folder="/"):
        run = subprocess.run([TOOL, *map(str, arguments)], env=environment or self.environment, cwd=folder, start_new_session=True,
                             stdin=subprocess.DEVNULL, capture_output=True)
        return run.stdout, run.stderr, run.returncode


class SameAnswersTest(WarmTest):
    def arguments(self, *options, page="PAGE"):
        """What the library gives the tool for an analysis with these options."""
        folder = self.folder / f"tools{len(list(self.folder.glob('tools*')))}"
        recorder = self.write(f"{folder.name}/yt-dlp", RECORDER, 0o700)
        run = self.run_command("info", "--tool", folder, *options, page)
        self.assertEqual(run.returncode, 1, run.stderr)
        return Path(f"{recorder}.arguments").read_text().replace(str(folder), str(TOOL.parent)).splitlines()

    def rows(self):
        analysis, tables = self.arguments(), self.arguments("--text")
        for page in (*(f"watch/{name}" for name in pages.WATCH), *(f"list/{name}" for name in pages.LISTS),
                     *(f"html/{name}" for name in pages.HTML), "watch/no-formats",
                     "watch/combined?cut=10", "direct/combined320.mp4", ""):
            yield page, analysis
        for page in ("watch/two-languages", "watch/japanese", "watch/oddities", "list/mixed", "list/whole"):
            yield page, tables
        cookies = self.write("cookies.txt", "# Netscape HTTP Cookie File\n127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tmember\tyes\n")
        netrc = self.write("netrc", "machine reelhaul-site login me password secret\n")
        for page, options in (
                ("watch/combined?login=me:secret", ["--username", "me", "--password", "secret"]),
                ("watch/combined?login=me:secret", ["--username", "me", "--password", "other", "--twofactor", "1"]),
                ("watch/combined?login=me:secret", ["--netrc", "--netrc-location", netrc]),
                ("watch/combined?cookie=member=yes", ["--cookies", cookies]),
                ("watch/combined", ["--ap-mso", "DTV", "--ap-username", "me", "--ap-password", "secret"]),
                ("watch/combined", ["--proxy", "http://me:secret@127.0.0.1:9"]),
                ("watch/combined", ["--geo-verification-proxy", "http://127.0.0.1:9", "--socket-timeout", "5"]),
                ("watch/combined?login=me:secret", ["--netrc", "--netrc-cmd", f"cat {netrc}"]),
                ("watch/combined", ["--source-address", "127.0.0.1", "--force-ipv4", "--xff", "10.1.2.3/32", "--tool-config"]),
                ("watch/combined", ["--force-ipv6", "--no-check-certificates"]),
                ("watch/combined", ["--client-certificate", netrc, "--client-certificate-key", netrc,
                                    "--client-certificate-password", "x", "--video-password", "y"]),
                ("watch/combined", ["--cookies-from-browser", "firefox"])):
            yield page, self.arguments(*options)
        for page, *form in (("watch/combined", "combined320-mp4"), ("watch/merged-mp4", "video320mp4+audio-en", "--merge-output-format", "mp4"),
                            ("watch/hls", "640"), ("watch/combined?media.status=404", "combined320-mp4"), ("watch/combined", "none"),
                            ("watch/combined?media.cut=10000", "combined320-mp4", "--retries", "1"),
                            ("direct/combined320.mp4", "mp4", "--no-part")):
            yield page, ["--output", "x.mp4", "--no-live-from-start", "--ffmpeg-location", str(FFMPEG), "--format", *form]
        yield "watch/hls", ["--output", "x.mp4", "--format", "640", "--concurrent-fragments", "3", "--keep-fragments", "--limit-rate", "9M",
                            "--throttled-rate", "1000", "--retries", "2", "--fragment-retries", "2", "--keep-video", "--buffer-size",
                            "4096", "--no-resize-buffer"]
        yield "watch/subtitles", ["--output", "x.mp4", "--write-auto-sub", "--sub-lang", "fr", "--sub-format", "vtt", "--format", "combined320-mp4"]
        yield "watch/thumbnails", ["--output", "x.jpg", "--write-thumbnail", "--skip-download"]
        yield "watch/everything", ["--print", "pre_process:%(formats_table)s %(filename)s", "--print", "urls,subtitles_table", "--get-filename",
                                   "--print-to-file", "after_filter:%(thumbnails_table)s", "tables", "--output", "%(title)s.%(ext)s", "-J"]

    def each(self, row):
        """What the row gives cold, warm and in a process that stays: output, messages, status and files."""
        page, arguments = row
        results = []
        for run, way in ((self.cold, "cold"), (self.warm.run, "warm"), (self.in_lane, "lane")):
            folder = self.folder / f"{way}{id(row)}"
            folder.mkdir()
            output, errors, status = run(*arguments[:-1 if arguments[-1] == "PAGE" else None], f"{self.site.address}/{page}", folder=str(folder))
            files = {path.name: hashlib.sha256(path.read_bytes()).hexdigest() for path in folder.iterdir()}
            results.append((without_time(output), without_time(errors), status, files))
        return results

    def in_lane(self, *arguments, **options):
        """Here even runs of other settings come one after the other."""
        fork = self.waiting.pop() if self.waiting else Fork(self.warm.connection, stays=True)
        result = self.warm.begin(fork, *arguments, **options).finish()
        if not fork.lost:
            self.waiting.append(fork)
            self.used += 1
        return result

    def test_everything(self):
        self.environment["PYTHONHASHSEED"] = "0"  # decides in which order some things are done
        self.warm = self.resident()
        self.waiting, self.used = [], 0
        self.addCleanup(lambda: [fork.close() for fork in self.waiting])
        rows = list(self.rows())
        self.assertGreater(len(rows), 50)
        with ThreadPoolExecutor(4) as pool:
            for (page, arguments), (cold, warm, lane) in zip(rows, pool.map(self.each, rows)):
                with self.subTest(page, arguments=arguments):
                    self.assertEqual(warm, cold)
                    self.assertEqual(lane, cold)
        self.assertGreater(self.used, 30)

    def stopped(self, page, way):
        """What is left of a download whose group is asked to end in the middle: its status, and the files but for numbers."""
        folder = self.folder / f"{way}{page}"
        folder.mkdir()
        arguments = ["--output", str(folder / "x.mp4"), f"{self.site.address}/watch/{page}"]
        if way == "warm":
            run = self.warm.start(*arguments)
        else:
            run = subprocess.Popen([TOOL, *arguments], env=self.environment, start_new_session=True, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_until(lambda: any(file.stat().st_size for file in folder.glob("*.part")))
        os.killpg(run.pid, signal.SIGTERM)
        status = run.finish()[2] if way == "warm" else run.wait()
        return status, sorted({re.sub(r"\d+", "N", file.name) for file in folder.iterdir()})

    def test_a_stop(self):
        self.warm = self.resident()
        for page in ("slow", "slow-fragments"):
            with self.subTest(page):
                self.assertEqual(self.stopped(page, "warm"), self.stopped(page, "cold"))


class FactsTest(WarmTest):
    def facts(self, result):
        document = json.loads(result[0])
        return {**json.loads(document["description"]), "random": document["title"]}

    def test_a_run_out_of_it_is_a_run(self):
        folder = self.folder / "work"
        folder.mkdir()
        guard = self.folder / "guard"
        place = guard / "yt_dlp_plugins/extractor"
        place.mkdir(parents=True)
        shutil.copy(HERE.parent.parent / "tools/extension/reelhaul_cookies.py", place)
        warm = self.resident()
        for environment in (self.environment, {**self.environment, "PATH": "/usr/bin:/bin", "PYTHONPATH": f"{guard}:{self.plugins}"}):
            run = warm.start("-J", "facts:a", "--output", "ä \n b", environment=environment, folder=str(folder), mask=0o27)
            mine = self.facts(run.finish())
            before = os.umask(0o27)
            try:
                wanted = self.facts(self.cold("-J", "facts:a", "--output", "ä \n b", environment=environment, folder=folder))
            finally:
                os.umask(before)
            self.assertNotEqual(mine.pop("random"), self.facts(warm.run("-J", "facts:a", environment=environment)).pop("random"))
            self.assertEqual(mine.pop("parent"), warm.process.pid)
            wanted.pop("random"), wanted.pop("parent")
            # One more than a run of its own has, for its last word.
            mine["files"].pop()
            self.assertEqual(mine, wanted)

    def staying(self, warm):
        fork = Fork(warm.connection, stays=True)
        self.addCleanup(fork.close)
        return fork

    def test_a_process_that_stays_is_used_again_only_when_nothing_is_left(self):
        warm = self.resident()
        folder = self.folder / "work"
        folder.mkdir()

        def run(name, *options):
            return warm.begin(fork, "-J", *options, f"facts:{name}", folder=str(folder), mask=0o27).finish()

        fork = self.staying(warm)
        facts = [self.facts(run(*row)) for row in (("wander", "--alias", "-X,--mine", "-J"), ("a",), ("b",))]
        for one in facts:
            one.pop("random"), one.pop("argv"), one.pop("orig_argv")
        self.assertEqual(facts[0]["environ"], facts[2]["environ"])
        self.assertEqual((facts[1]["folder"], facts[1]["mask"]), (str(folder), 0o27))
        self.assertEqual(facts[1], facts[2])
        self.assertTrue(facts[1]["verifies"])
        self.assertEqual([b"told once" in run("once")[1] for _ in range(2)], [True, True])
        self.assertIn(b"no such option: --mine", run("a", "--mine")[1])
        for name in ("thread", "child", "handler", "mask", "timer", "file", "variable", "memory", "fail", "late"):
            with self.subTest(name):
                if fork.lost:
                    fork = self.staying(warm)
                    run("a")
                begun = warm.begin(fork, "-J", f"facts:{name}")
                output, errors, status = begun.finish()
                self.assertTrue(fork.lost)
                self.assertEqual(status, {"fail": 1, "late": -signal.SIGSEGV}.get(name, 0), errors)
                self.assertEqual(b'"id"' in output, status == 0)
                if name == "child":
                    os.killpg(begun.pid, signal.SIGKILL)
        # It ends without the library, and with what would make it another run.
        for end in ("library", "change"):
            with self.subTest(end):
                fork = self.staying(warm)
                run("a")
                if end == "library":
                    fork.start.shutdown(socket.SHUT_WR)
                    self.assertEqual(fork.start.recv(100), b"")
                else:
                    (self.plugins / "yt_dlp_plugins/extractor/fresh.py").write_text("")
                    with self.assertRaisesRegex(Refused, "no changed: "):
                        run("a")

    def test_its_end_is_that_of_a_run(self):
        warm = self.resident()
        for arguments, status in ((["--version"], 0), (["--no-such-option"], 2), (["no address"], 1), ([], 2), (["--help"], 0)):
            with self.subTest(arguments):
                self.assertEqual(warm.run(*arguments), self.cold(*arguments))
                self.assertEqual(warm.run(*arguments)[2], status)
        for number in (signal.SIGTERM, signal.SIGKILL, signal.SIGINT):
            with self.subTest(number):
                run = self.waiting(warm)
                os.killpg(run.pid, number)
                _, errors, status = run.finish()
                self.assertEqual(status, 1 if number == signal.SIGINT else -number)
                self.assertEqual(b"Interrupted by user" in errors, number == signal.SIGINT)

    def waiting(self, warm, *arguments):
        """A run that has begun and goes on until it is ended."""
        run = warm.start("-J", *arguments, "facts:wait")
        self.assertIn(b"waiting", os.read(run.errors, 1000))
        return run

    def test_no_argument_is_shown_by_the_system(self):
        secret = "s3cr3t"

        def shown(pid):
            process = Path(f"/proc/{pid}")
            return secret in (process / "cmdline").read_text() + (process / "environ").read_text() + (process / "comm").read_text()

        warm = self.resident()
        run = self.waiting(warm, "--username", "me", "--password", secret)
        cold = subprocess.Popen([TOOL, "-J", "--username", "me", "--password", secret, "facts:wait"], env=self.environment,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.assertIn(b"waiting", os.read(cold.stderr.fileno(), 1000))
        self.assertEqual([shown(pid) for pid in (cold.pid, run.pid, warm.process.pid)], [True, False, False])
        # Nor does it stay behind in the process that stays.
        os.killpg(run.pid, signal.SIGKILL)
        run.finish()
        self.assertNotIn(secret.encode(), self.memory(warm.process.pid))
        cold.kill()
        cold.communicate()

    def memory(self, pid):
        with open(f"/proc/{pid}/mem", "rb", 0) as memory:
            found = b""
            for line in Path(f"/proc/{pid}/maps").read_text().splitlines():
                begin, end = (int(number, 16) for number in line.split()[0].split("-"))
                if " rw-p " in line and "[v" not in line:
                    memory.seek(begin)
                    found += memory.read(end - begin)
            return found


class LifeTest(WarmTest):
    def test_what_would_make_a_fork_another_run_is_noticed(self):
        ffmpeg = self.write("bin/ffmpeg", "#!/bin/sh\necho ffmpeg version 1\n", 0o700)
        plugin = self.plugins / "yt_dlp_plugins/extractor/reelhaul_site.py"
        certificates = self.write("certificates.pem", "")
        self.environment["SSL_CERT_FILE"] = str(certificates)
        changes = (
            ("a plugin is another one", lambda: plugin.write_text(plugin.read_text() + "\n")),
            ("a plugin comes", lambda: (plugin.parent / "fresh.py").write_text("")),
            ("a folder of plugins comes", lambda: (self.folder / ".config/yt-dlp/plugins/x/yt_dlp_plugins/extractor").mkdir(parents=True)),
            ("ffmpeg is another one", lambda: ffmpeg.write_text("#!/bin/sh\necho ffmpeg version 2\n")),
            ("certificates are others", lambda: certificates.write_text("\n")),
            ("a variable is another one", lambda: self.environment.update(LANGUAGE="fr")),
            ("modules come from elsewhere", lambda: self.environment.update(PYTHONPATH="/nowhere")))
        for what, change in changes:
            with self.subTest(what):
                warm = self.resident(ffmpeg=ffmpeg, until="ready")
                self.assertEqual(warm.run("--version")[2], 0)
                change()
                with self.assertRaisesRegex(Refused, "no changed: "):
                    warm.run("--version", environment=self.environment)

    def test_the_users_configuration_counts_as_it_is_at_the_start_of_a_run(self):
        warm = self.resident()
        self.write(".config/yt-dlp/config", "--print title\n")
        self.assertEqual(warm.run("--skip-download", self.page("combined")), (b"Combined\n", b"", 0))
        other = self.folder / "other/site/yt_dlp_plugins/extractor"
        other.mkdir(parents=True)
        text = (self.plugins / "yt_dlp_plugins/extractor/reelhaul_facts.py").read_text()
        (other / "other.py").write_text(text.replace("facts", "other").replace("Facts", "Other"))
        self.write(".config/yt-dlp/config", f"--plugin-dirs {self.folder / 'other'}\n--print id\n")
        self.assertEqual(warm.run("--skip-download", "other:a"), (b"a\n", b"", 0))

    def test_a_tool_that_can_not_stay(self):
        for what, text in (("impossible: the tool prints", "import sys; print('x', file=sys.stderr)"),
                           ("impossible: a plugin of the tool has threads",
                            "import threading, time; threading.Thread(target=time.sleep, args=(9,), daemon=True).start()")):
            with self.subTest(what), self.assertRaisesRegex(Refused, what):
                (self.plugins / "yt_dlp_plugins/extractor/broken.py").write_text(text)
                self.resident(until="ready").run("--version")

    def test_it_ends_without_work_and_with_the_library(self):
        warm = self.resident(seconds=0.2)
        self.assertEqual(warm.run("--version")[2], 0)
        warm.wait_for("rest")
        self.assertEqual(warm.process.wait(60), 0)
        # A run goes on without it, and tells its own end.
        for end in ("connection", "process"):
            with self.subTest(end):
                warm = self.resident()
                run = warm.start("-J", "facts:a")
                if end == "connection":
                    warm.shut()
                else:
                    warm.process.kill()
                    warm.process.wait()
                output, _, status = run.finish()
                self.assertEqual((json.loads(output)["id"], status), ("a", 0))
                warm.process.wait(60)

    def test_a_run_that_is_no_longer_wanted_does_not_begin(self):
        warm = self.resident(until="ready")
        file = self.folder / "file"
        run = warm.start("--print-to-file", "title", file, "--skip-download", self.page("combined"), go=False)
        self.assertEqual(run.finish(), (b"", b"", 0))
        self.assertFalse(file.exists())


class CommandTest(ServerTest):
    def test_entries_that_share_processes_are_what_they_are_by_themselves(self):
        """One of them crashes where it is not the first, one always, one fails, and one leaves a thread."""
        def found(*options):
            run = self.succeeds("info", "--json", "--analyses", "1", *options, "facts:list")
            document = json.loads(run.stdout)
            return [item["id"] for item in document["items"]], document["failed"]

        def found_alone(*options):
            addresses = [f"facts:{name}" for name in ("a", "late", "crash", "b", "fail", "thread", "late")]
            run = self.run_command("info", "--json", "--analyses", "2", *options, *addresses)
            return [line for line in run.stdout.splitlines() if '"id": ' in line], run.returncode, run.stderr

        self.assertEqual(found(), found("--cold"))
        self.assertEqual(found_alone(), found_alone("--cold"))
        self.assert_nothing_left()

    def test_it_keeps_the_tool_warm_unless_that_is_forbidden(self):
        for cold in ([], ["--cold"]):
            with self.subTest(cold):
                out = self.folder / f"out{len(cold)}"
                command = subprocess.Popen([COMMAND, "get", "--quiet", *cold, "-o", out, self.page("slow")],
                                           env=self.environment_of_command(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                # Beside the files, in a hidden folder.
                while not any(name.endswith(".mp4.part") for _, _, names in os.walk(out) for name in names) and command.poll() is None:
                    time.sleep(0.01)
                self.assertIsNone(command.poll())
                tools = [line for line in self.processes() if "yt-dlp" in line]
                self.assertEqual(any("--plugin-dirs" in line for line in tools), not cold, tools)
                self.assertEqual(any("watch/slow" in line for line in tools), bool(cold), tools)
                command.send_signal(signal.SIGINT)
                self.assertEqual(command.wait(60), 130)
                self.assert_nothing_left()
