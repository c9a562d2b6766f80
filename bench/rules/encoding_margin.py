#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The margin of the rule that reads a rules file without a byte-order mark
as UTF-8, measured with the reader's own rule (bench_encoding_margin).

Corpora, generated here with Python's codecs:
  - the shipped rules text as UTF-8 with k stray bytes (0x81, spread evenly):
    the largest k that is still read as UTF-8;
  - code page 932 text that must never pass: the shipped rules text whole,
    each section, each line, and every window of 1 to 8 lines of it; files of
    1 to 20 katakana words (the katakana words of the rules text and a list of
    everyday ones), full-width and half-width, 2,000 random files per count;
  the largest evidence per broken sequence found there, against the rule's
  32, and how many passed.

Usage: encoding_margin.py BENCH_ENCODING_MARGIN
"""

import os
import random
import re
import subprocess
import sys
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "rules_reader", "tools", "Vorbix12-HLP.utf8.txt")
EVERYDAY = ("コーヒー テレビ パン カメラ ラジオ ノート ペン ピアノ ギター バナナ トマト リンゴ ケーキ "
            "アイス ジュース ミルク バス タクシー ホテル レストラン スポーツ サッカー テニス ゴルフ "
            "プール ドア ベッド テーブル イス カップ ナイフ フォーク スプーン シャツ ズボン スカート "
            "コート ボール ロボット ドラゴン ネコ イヌ パンダ ライオン ゾウ キリン サル").split()


def half_width_table():
    table = {}
    for cp in range(0xFF61, 0xFFA0):
        table[unicodedata.normalize("NFKC", chr(cp))] = chr(cp)
    for cp in range(0xFF76, 0xFF9E):
        base = unicodedata.normalize("NFKC", chr(cp))
        for mark, half in (("\u3099", "\uff9e"), ("\u309a", "\uff9f")):
            composed = unicodedata.normalize("NFC", base + mark)
            if len(composed) == 1:
                table[composed] = chr(cp) + half
    return table


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tool = sys.argv[1]
    text = open(SOURCE, encoding="utf-8").read().replace("\n", "\r\n")
    utf8 = text.encode("utf-8")
    lines = text.split("\r\n")
    sections = re.split(r"\r\n(?=#)", text)
    half = half_width_table()
    words = sorted(set(re.findall("[ァ-ヴー]{2,}", text)) | set(EVERYDAY))
    rng = random.Random(20261218)

    with tempfile.TemporaryDirectory() as work:
        files = {}

        def add(kind, data):
            path = os.path.join(work, "%06d" % len(files))
            with open(path, "wb") as f:
                f.write(data)
            files[path] = kind

        for k in range(0, 200):
            data = bytearray(utf8)
            for i in range(k):
                data.insert((i + 1) * len(data) // (k + 1), 0x81)
            add(("utf8", k), bytes(data))
        add(("utf8 cut", 1), utf8.rstrip()[:-1])

        add(("cp932", "shipped text"), text.encode("cp932"))
        for s in sections:
            add(("cp932", "section"), ("" if s.startswith("#") else "#") .encode() + s.encode("cp932"))
        for n in range(1, 9):
            for i in range(0, len(lines) - n + 1):
                add(("cp932", "lines"), "\r\n".join(lines[i:i + n]).encode("cp932"))
        for count in range(1, 21):
            for _ in range(2000):
                chosen = [rng.choice(words) for _ in range(count)]
                sep = rng.choice([" ", "\r\n", "、"])
                for width in ("full", "half"):
                    shown = chosen if width == "full" else ["".join(half.get(c, c) for c in w) for w in chosen]
                    add(("cp932", "%s-width words" % width), ("#" + sep.join(shown)).encode("cp932"))

        out = []
        paths = list(files)
        for i in range(0, len(paths), 500):
            out += subprocess.run([tool] + paths[i:i + 500], check=True, capture_output=True,
                                  text=True).stdout.splitlines()

    largest_k = -1
    cut_ok = False
    worst = {}
    passed = {}
    counted = {}
    for line in out:
        evidence, broken, verdict, path = line.split(" ", 3)
        evidence, broken = int(evidence), int(broken)
        kind = files[path]
        if kind[0] == "utf8":
            if verdict == "utf8" and kind[1] == largest_k + 1:
                largest_k = kind[1]
        elif kind[0] == "utf8 cut":
            cut_ok = verdict == "utf8"
        else:
            name = kind[1]
            counted[name] = counted.get(name, 0) + 1
            passed[name] = passed.get(name, 0) + (verdict == "utf8")
            ratio = evidence / broken if broken else (float("inf") if evidence else 0.0)
            worst[name] = max(worst.get(name, 0.0), ratio)

    print("The rules text as UTF-8: %d bytes, %d characters; read as UTF-8 with up to %d stray bytes"
          % (len(utf8), len(text), largest_k))
    print("  the last character cut off: %s" % ("UTF-8" if cut_ok else "code page 932"))
    print("Code page 932 (must never pass): evidence per broken sequence, largest (the rule needs 32)")
    for name in sorted(counted):
        print("  %-18s %7d files  largest %6.2f  passed %d" % (name, counted[name], worst[name], passed[name]))
    return 0 if all(v == 0 for v in passed.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
