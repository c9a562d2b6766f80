#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The margin of the rule that reads a rules file without a byte-order mark
as UTF-8, measured with the reader's own rule (bench_encoding_margin).

Corpora, generated here with Python's codecs:
  - UTF-8 that must pass: the shipped rules text with k stray bytes (0x81,
    spread evenly), the largest k that is still read as UTF-8; the rules
    text with its last character cut off; short texts in Latin, Greek and
    Cyrillic letters and with Latin-1 signs;
  - code page 932 text that must never pass: the shipped rules text whole,
    each section, every window of 1 to 8 of its lines; every item name and
    every question, option and line of the question script, alone and as a
    heading, full-width and with its katakana made half-width; files of 1 to
    20 katakana words (the katakana words of the rules text and a list of
    everyday ones), full-width and half-width, 2,000 random files per
    count; half-width words repeated 1 to 10 times; 100,000 random runs of
    1 to 12 kanji whose lead bytes begin three-byte UTF-8 sequences (JIS
    level 2), with or without half-width katakana;
  - where the system has gettext catalogues (/usr/share/locale): every
    Japanese message, in code page 932 and with its katakana made
    half-width, must never pass; the messages of European and
    Middle-Eastern languages (UTF-8 with two characters of two bytes at
    least) are counted as read as UTF-8 or not.
For code page 932, the largest weight of evidence per broken sequence found,
against the rule's 16, and how many passed.

Usage: encoding_margin.py BENCH_ENCODING_MARGIN
"""

import collections
import glob
import os
import random
import re
import struct
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
SOURCE = os.path.join(ROOT, "rules_reader", "tools", "Vorbix12-HLP.utf8.txt")
CATALOGUE = os.path.join(ROOT, "quiz", "Catalogue.cpp")
QUESTIONS = os.path.join(ROOT, "tests", "data", "questions.txt")
EVERYDAY = ("コーヒー テレビ パン カメラ ラジオ ノート ペン ピアノ ギター バナナ トマト リンゴ ケーキ "
            "アイス ジュース ミルク バス タクシー ホテル レストラン スポーツ サッカー テニス ゴルフ "
            "プール ドア ベッド テーブル イス カップ ナイフ フォーク スプーン シャツ ズボン スカート "
            "コート ボール ロボット ドラゴン ネコ イヌ パンダ ライオン ゾウ キリン サル").split()
UTF8_SAMPLES = ["#Règles du jeu\r\nRépondez à cinq questions.", "#Spielregeln\r\nFünf Fragen, große Freude",
                "#Правила игры\r\nОтветьте на пять вопросов.", "#Κανόνες\r\nΑπαντήστε σε πέντε ερωτήσεις.",
                "#Rules\r\n© 2026. A 3 × 5 board, 20 °C ± 2.", "#Zasady gry\r\nOdpowiedz na pięć pytań"]
LANGUAGES = ("fr de es it pt nl sv da nb fi et pl cs sk sl hr hu ro tr lt lv ca gl "
             "ru uk bg el he ar").split()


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


def catalogue_messages(path):
    """The translated messages of a gettext catalogue, as text."""
    try:
        data = open(path, "rb").read()
        order = "<" if struct.unpack("<I", data[:4])[0] == 0x950412DE else ">"
        count, _, translations = struct.unpack(order + "8xIII", data[:20])
        out = []
        for i in range(1, count):
            length, offset = struct.unpack(order + "II", data[translations + 8 * i:translations + 8 * i + 8])
            for part in data[offset:offset + length].split(b"\0"):
                try:
                    out.append(part.decode("utf-8"))
                except UnicodeDecodeError:
                    pass
        return out
    except (OSError, struct.error):
        return []


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tool = sys.argv[1]
    text = open(SOURCE, encoding="utf-8").read().replace("\n", "\r\n")
    utf8 = text.encode("utf-8")
    lines = text.split("\r\n")
    sections = re.split(r"\r\n(?=#)", text)
    half = half_width_table()

    def halved(s):
        return "".join(half.get(c, c) for c in s)

    source = open(CATALOGUE, encoding="utf-8").read()
    items = re.findall(r'"([^"]+)"', source[source.index("Items = {"):source.index("};")])
    script = []
    for line in open(QUESTIONS, encoding="utf-8"):
        line = line.rstrip("\n")
        if line and not line.startswith("#"):
            script.append(line)
            script += line.split("|")[2:]

    texts = []
    kinds = []

    def add(kind, data):
        texts.append(data)
        kinds.append(kind)

    def add_cp932(kind, s):
        try:
            add(("cp932", kind), s.encode("cp932"))
        except UnicodeEncodeError:
            pass

    for k in range(0, 400):
        data = bytearray(utf8)
        for i in range(k):
            data.insert((i + 1) * len(data) // (k + 1), 0x81)
        add(("stray", k), bytes(data))
    add(("utf8", "rules text, last character cut off"), utf8.rstrip()[:-1])
    for s in UTF8_SAMPLES:
        add(("utf8", "short texts in letters and signs"), s.encode("utf-8"))

    add_cp932("the shipped rules text", text)
    for s in sections:
        add_cp932("its sections", ("" if s.startswith("#") else "#") + s)
    for n in range(1, 9):
        for i in range(0, len(lines) - n + 1):
            add_cp932("runs of 1 to 8 lines", "\r\n".join(lines[i:i + n]))
    for s in items + script:
        for heading in ("", "#"):
            add_cp932("items and question script", heading + s)
            add_cp932("the same, half-width", heading + halved(s))
    words = sorted(set(re.findall("[ァ-ヴー]{2,}", text)) | set(EVERYDAY))
    rng = random.Random(20261218)
    for count in range(1, 21):
        for _ in range(2000):
            chosen = [rng.choice(words) for _ in range(count)]
            sep = rng.choice([" ", "\r\n", "、"])
            add_cp932("katakana words, full-width", "#" + sep.join(chosen))
            add_cp932("katakana words, half-width", "#" + sep.join(halved(w) for w in chosen))
    for w in words:
        for r in (1, 2, 3, 5, 10):
            add_cp932("a half-width word repeated", " ".join([halved(w)] * r))

    # The worst case for a stray byte: kanji whose lead bytes (0xE0-0xEA)
    # begin three-byte sequences, alone or with half-width katakana.
    level2 = []
    for lead in range(0xE0, 0xEB):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            try:
                bytes([lead, trail]).decode("cp932")
                level2.append(bytes([lead, trail]))
            except UnicodeDecodeError:
                pass
    katakana = [bytes([b]) for b in range(0xA1, 0xE0)]
    for _ in range(100000):
        pool = level2 if rng.random() < 0.5 else level2 + katakana
        add(("cp932", "random kanji of level 2, 1 to 12"), b"".join(rng.choice(pool) for _ in range(rng.randint(1, 12))))

    japanese = set()
    for path in glob.glob("/usr/share/locale/ja/LC_MESSAGES/*.mo"):
        japanese.update(m for m in catalogue_messages(path) if re.search("[\u3040-\u30ff\u4e00-\u9fff]", m))
    for m in sorted(japanese):
        add_cp932("Japanese messages", m)
        add_cp932("Japanese messages, half-width", halved(m))
    for lang in LANGUAGES:
        messages = set()
        for path in glob.glob("/usr/share/locale/%s/LC_MESSAGES/*.mo" % lang):
            messages.update(catalogue_messages(path))
        for m in sorted(messages):
            if sum(0x80 <= ord(c) < 0x800 for c in m) >= 2 and all(ord(c) < 0x800 for c in m):
                add(("messages", lang), m.encode("utf-8"))

    stdin = b"".join(t + b"\0" for t in texts)
    out = subprocess.run([tool, "-"], input=stdin, check=True, capture_output=True).stdout.decode()

    largest_k = -1
    worst = {}
    whole = collections.Counter()  # passed with nothing broken
    passed = collections.Counter()
    counted = collections.Counter()
    for line in out.splitlines():
        weight, broken, verdict, index = line.split(" ", 3)
        weight, broken = int(weight), int(broken)
        kind = kinds[int(index)]
        if kind[0] == "stray":
            if verdict == "utf8" and kind[1] == largest_k + 1:
                largest_k = kind[1]
            continue
        counted[kind] += 1
        passed[kind] += verdict == "utf8"
        if kind[0] == "cp932":
            if broken:
                worst[kind] = max(worst.get(kind, 0.0), weight / broken)
            elif verdict == "utf8":
                whole[kind] += 1

    print("The rules text as UTF-8: %d bytes, %d characters; read as UTF-8 with up to %d stray bytes"
          % (len(utf8), len(text), largest_k))
    print("UTF-8 (must pass): read as UTF-8")
    for kind in sorted(k for k in counted if k[0] == "utf8"):
        print("  %-40s %7d of %7d" % (kind[1], passed[kind], counted[kind]))
    print("Code page 932 (must never pass): weight per broken sequence, largest (the rule needs 16);"
          " passed, and of them with nothing broken")
    for kind in sorted(k for k in counted if k[0] == "cp932"):
        print("  %-40s %7d texts  largest %6.2f  passed %d (%d)"
              % (kind[1], counted[kind], worst.get(kind, 0.0), passed[kind], whole[kind]))
    languages = [k for k in counted if k[0] == "messages"]
    if languages:
        total = sum(counted[k] for k in languages)
        print("Messages with two two-byte characters at least: %d of %d read as UTF-8"
              % (sum(passed[k] for k in languages), total))
        for kind in sorted(languages):
            print("  %-4s %6d of %6d (%.1f %%)" % (kind[1], passed[kind], counted[kind],
                                                 100.0 * passed[kind] / counted[kind]))
    must = [k for k in counted if k[0] in ("utf8",)]
    ok = all(passed[k] == counted[k] for k in must)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
