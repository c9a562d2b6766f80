// SPDX-License-Identifier: MIT
// Hostile rules files: what may lie in the working directory under the rules
// file's name. The program-level test opens the rules window on each of them,
// and the rules benchmark times those openings against the shipped file.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>

#include <sys/stat.h>

#include <cstdint>
#include <random>
#include <vector>

namespace hostile {

constexpr qsizetype kLimit = 8 * 1024 * 1024;

inline const QString kFileName = QStringLiteral("Vorbix12-HLP.TXT");

// What lies in the working directory under the rules file's name.
enum class Kind { File, Fifo, Folder, LinkToDevZero, Missing };

struct HostileFile {
    QString name;
    Kind kind;
    QByteArray bytes; // for Kind::File
};

template <std::size_t N>
QByteArray literal(const char (&s)[N])
{
    return QByteArray(s, static_cast<qsizetype>(N - 1));
}

// A section "#At the limit" of lines of x, ending in "end", exactly size bytes.
inline QByteArray sizedFile(qsizetype size)
{
    QByteArray file = "#At the limit\r\n";
    file.reserve(size);
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    while (file.size() + line.size() + 3 <= size)
        file += line;
    file += QByteArray(size - file.size() - 3, 'x') + "end";
    return file;
}

// 64 KiB of random bytes, the same on every run.
inline QByteArray randomBytes()
{
    std::mt19937 gen(20240607u);
    QByteArray out;
    out.reserve(64 * 1024);
    while (out.size() < 64 * 1024) {
        const std::uint32_t v = gen();
        for (int shift = 0; shift < 32; shift += 8)
            out += static_cast<char>((v >> shift) & 0xFF);
    }
    return out;
}

// A line of 5 MB of digits in a section "#One long line", then "#After".
inline QByteArray longLineFile()
{
    return "#One long line\r\n" + QByteArray("0123456789").repeated(500'000) + "\r\n#After\r\nend\r\n";
}

// 1000 sections "#Hk" with one body line each.
inline QByteArray thousandHeadings()
{
    QByteArray file;
    for (int k = 1; k <= 1000; ++k) {
        const QByteArray n = QByteArray::number(k);
        file += "#H" + n + "\r\nbody " + n + "\r\n";
    }
    return file;
}

// The rules text of the report on Unicode files: two sections, CR LF.
inline QString twoSections()
{
    return QString::fromUtf8("#遊び方\r\n本文です\r\n#二番目\r\n二の本文\r\n");
}

// The text with a byte-order mark in front, in encoding.
inline QByteArray withMark(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// "#A", then "x" and as many of c as fill the size limit, in UTF-8 (c of
// three bytes: exactly the limit) or in UTF-16 LE with a byte-order mark.
inline QByteArray filledWith(char16_t c, QStringConverter::Encoding encoding)
{
    const QString head = QStringLiteral("#A\r\nx");
    if (encoding == QStringConverter::Utf8)
        return head.toUtf8() + QString(QChar(c)).toUtf8().repeated((kLimit - head.size()) / 3);
    return withMark(encoding, head + QString((kLimit - 2) / 2 - head.size(), QChar(c)));
}

// Every hostile file, made once.
inline const std::vector<HostileFile>& files()
{
    static const std::vector<HostileFile> all{
        {QStringLiteral("empty"), Kind::File, {}},
        {QStringLiteral("64 KiB of random bytes"), Kind::File, randomBytes()},
        {QStringLiteral("exactly 8 MiB"), Kind::File, sizedFile(kLimit)},
        {QStringLiteral("one byte over 8 MiB"), Kind::File, sizedFile(kLimit + 1)},
        {QStringLiteral("a line of 5 MB"), Kind::File, longLineFile()},
        {QStringLiteral("NUL bytes"), Kind::File, literal("\0#not a heading\r\n#N\0ul\r\n\0\0\0\r\nafter\0end\0")},
        // Lone lead bytes before a byte that is no trail byte, a lead byte
        // with a trail byte that together are no character, a lead byte
        // before DEL, one in front of a "#", and a lead byte cut off by the
        // end of the file.
        {QStringLiteral("invalid code page 932"), Kind::File,
         literal("#Bad\x82\r\n"
                 "lone\x88 lead\r\n"
                 "bad\x82\x80trail\r\n"
                 "del\x81\x7F\r\n"
                 "\x82#not a heading\r\n"
                 "ok\x82\xA0\r\n"
                 "cut\x82")},
        // CR, LF and CR LF each end a line; LF CR is two line ends; the LF
        // at the very end adds no line.
        {QStringLiteral("lone CR and lone LF"), Kind::File, literal("#A\rline a1\nline a2\r\n\n\r#B\nb1\r\rb2\n")},
        {QStringLiteral("markup and control characters"), Kind::File,
         literal("#<b>bold</b> &amp; <i>x\r\n"
                 "<html><body><h1>Big</h1><script>alert(1)</script>\r\n"
                 "<br/>&lt;&#35;\x1B[31mred\x1B[0m\x07\x08\x0B\x0C\x7F\ttab\r\n"
                 "#<img src=x onerror=alert(1)>\x01\r\n")},
        {QStringLiteral("1000 headings"), Kind::File, thousandHeadings()},
        // Saved by a current editor.
        {QStringLiteral("UTF-8 with BOM"), Kind::File, withMark(QStringConverter::Utf8, twoSections())},
        {QStringLiteral("UTF-16 LE with BOM"), Kind::File, withMark(QStringConverter::Utf16LE, twoSections())},
        {QStringLiteral("UTF-16 BE with BOM"), Kind::File, withMark(QStringConverter::Utf16BE, twoSections())},
        {QStringLiteral("UTF-8 without BOM"), Kind::File, twoSections().toUtf8()},
        // What the text box takes as paragraph breaks: were each passed
        // through, it would become a paragraph of its own.
        {QStringLiteral("8 MiB of U+2029"), Kind::File, filledWith(u'\u2029', QStringConverter::Utf8)},
        {QStringLiteral("8 MiB of U+2029 in UTF-16"), Kind::File, filledWith(u'\u2029', QStringConverter::Utf16LE)},
        {QStringLiteral("8 MiB of U+FDD0"), Kind::File, filledWith(u'\uFDD0', QStringConverter::Utf8)},
        {QStringLiteral("8 MiB of U+FDD1"), Kind::File, filledWith(u'\uFDD1', QStringConverter::Utf8)},
        // A right-to-left override that its line does not close.
        {QStringLiteral("right-to-left override"), Kind::File, QString::fromUtf8("#RLO\r\n\u202Eabc\r\ndef\r\n").toUtf8()},
        {QStringLiteral("a FIFO"), Kind::Fifo, {}},
        {QStringLiteral("a folder"), Kind::Folder, {}},
        {QStringLiteral("a symlink to /dev/zero"), Kind::LinkToDevZero, {}},
        {QStringLiteral("missing"), Kind::Missing, {}},
    };
    return all;
}

// The hostile file of that name; nullptr when there is none.
inline const HostileFile* find(const QString& name)
{
    for (const HostileFile& f : files())
        if (f.name == name)
            return &f;
    return nullptr;
}

// Puts the file into dir under the rules file's name, replacing what was
// there. Returns false when it cannot.
inline bool place(const HostileFile& f, const QDir& dir)
{
    const QString path = dir.absoluteFilePath(kFileName);
    QFile::remove(path);
    dir.rmdir(kFileName);
    switch (f.kind) {
    case Kind::File: {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(f.bytes) == f.bytes.size();
    }
    case Kind::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Kind::Folder:
        return dir.mkdir(kFileName);
    case Kind::LinkToDevZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::Missing:
        return !QFileInfo::exists(path);
    }
    return false;
}

} // namespace hostile
