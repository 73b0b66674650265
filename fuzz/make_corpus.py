#!/usr/bin/env python3
"""Writes the small corpus that the fuzz targets begin with and that is replayed as tests: fuzz/make_corpus.py"""

import json
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, seeds):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for name, seed in seeds.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(seed if isinstance(seed, bytes) else seed.encode())


def item(**more):
    video = {"format_id": "v", "ext": "mp4", "vcodec": "avc1.64", "acodec": "none", "resolution": "640x360", "tbr": 500.5}
    audio = {"format_id": "a", "ext": "mp4", "vcodec": "none", "acodec": "mp4a.40", "resolution": "audio only", "abr": 128,
             "language": "en", "filesize": 12345678901234567890123}
    return dict({"title": "T\u00e4st", "duration": 12.9, "formats": [video, audio, {"ext": "mhtml"}, None],
                 "thumbnails": [{"id": "0", "url": "http://h/a.JPG?x", "width": 3, "height": 2}, {"id": "0"}],
                 "automatic_captions": {"en": [{"ext": "vtt", "url": "u", "name": "English"}], "x": []}}, **more)


write("FuzzJsonModel", {
    "item": json.dumps(item()),
    "odd": json.dumps(item(like_count=float("nan"), view_count=float("-inf"), duration=None, duration_string="1:xx:03")),
    "list": json.dumps({"_type": "playlist", "id": "p", "title": "t", "entries": [item(), None, {"url": "http://h/1"}]}),
    "surrogate": '{"title": "\\ud83d", "formats": [{"format_id": "1", "width": 1' + "0" * 330 + "}]}",
    "bad-size": '{"formats": [{"format_id": "1", "resolution": "axb"}]}',
})
write("FuzzProgress", {
    "plain": "[download] Destination: x\n\r[download]   0.3% of  292.63KiB at  Unknown B/s ETA Unknown\r[download]  12.5% of "
             "292.63KiB at  139.56KiB/s ETA 00:02  \n[download] 100% of  292.63KiB in 00:00:02 at 119.31KiB/s\n",
    "fragments": b"\r[download]  11.0% of ~ 281.67KiB at 0.00B/s ETA Unknown (frag 0/6)\xff\r[download]  50.0% of ~8.00MiB at "
                 b"1.00MiB/s ETA 00:06 (frag 3/4)\xff[download] % of . at ETA",
    "glued": "[download] 1.0% of 1KiB at 1KiB/s ETA Unknown[download] Got error: x. Retrying (2/10)...",
})
HEAD = b"ID  EXT   RESOLUTION FPS CH |   FILESIZE   TBR PROTO | VCODEC        VBR ACODEC      ABR ASR MORE INFO"
write("FuzzFormatTable", {
    "row": HEAD + b"\xff137 mp4   1920x1080   25  2 | ~  1.50MiB 1000k https | avc1.640028  900k video only           note",
    "audio": HEAD + b"\xff140 m4a   audio only      2 |  500.00KiB  128k https | audio only        mp4a.40.2   128k 44k",
    "vanished": b"ID  EXT RESOLUTION | PROTO | VCODEC  ACODEC\xff0   mp4 unknown    | https | unknown unknown",
    "run": HEAD + b"\n---\n137 mp4   1920x1080   25  2 | ~  1.50MiB 1000k https | avc1.64  900k mp4a.40  128k 44k x\xff"
           b"[info] Downloading item 1 of 12\nname.mp4\n1:02:03\n",
})
write("FuzzThumbnailTable", {"row": b"ID  Width   Height  URL\xff0   1280    720     http://h/a.webp"})
write("FuzzFileNames", {
    "plain": b"A title\xffmp4", "hostile": b"../..//CON\x00\x1f<>:\"|?*. . .\xffmp4",
    "wide": "\u65e5\u672c\u8a9e/".encode() * 90 + b"\xffwebm", "broken": b"\xc3\x28\xe2\x82\xf0\x9f \x80\xffx",
    "device": b"con.txt\xff", "points": b"...\xff",
})
write("FuzzAddress", {"plain": "https://h/a/b.jpg?x=1.png#f.gif", "dash": "--version", "no-path": "http://example.com",
                      "query": "https://www.youtube.com/watch?v=1"})
write("FuzzBase64", {"plain": "aGVsbG8gd29ybGQ=", "lines": "aGVs\nbG8", "foreign": "a*b", "short": "aGVsbG8"})
write("FuzzSettings", {"true": '{"enableLocalPlugin": true, "other": [1, 2]}', "damaged": '{"enableLocal', "list": "[]"})
write("FuzzRelease", {"tag": '{"tag_name": "2026.10.26"}', "four": '{"tag_name": "2024.01.01.1"}', "odd": '{"tag_name": "v1"}',
                      "none": "{}"})
write("FuzzProxy", {"plain": "socks5://user:pass@127.0.0.1:1080/", "six": "http://[::1]:8080", "bare": "http://host",
                    "bad": "ftp://x:99999"})
