// SPDX-License-Identifier: MIT
// Tests of the rules-file reader: the section table built from a file's
// bytes, the code page 932 decoding, and files that cannot be read.

#include "rules_reader/Cp932.h"
#include "rules_reader/RulesReader.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Literals.h"
#include "tests/support/Watchdog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using rules::SectionTable;
using namespace support;

namespace {

// Feeds rules files to the reader by two routes, readRules on bytes in memory and ReadRulesFile on
// a path, and checks the SectionTable each leaves behind. One set of rows serves both routes, so
// splitting into sections must give the same result from memory and from disk. Sections count from
// 1, and compareTable also checks the entries outside the count, which is why several tests start
// from a table that already holds text. The character decoding has its own rows, run on
// decodeCp932 without any table. Tests on disk work inside a ScratchDir, and those where a read
// could hang hold a Watchdog during the call.
std::string_view view(const QByteArray& b)
{
    // The view borrows b's bytes, so b must outlive it. The length is passed explicitly because
    // the rows contain NUL bytes, at which a plain C string would end.
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

// A table as an earlier reading of a three-section file leaves it.
SectionTable filledTable()
{
    // Three used entries give a later, shorter reading something to clear; in a fresh table,
    // leftovers could not show.
    SectionTable table;
    rules::readRules("#a\r\n1\r\n#b\r\n2\r\n#c\r\n3", table);
    return table;
}

// Compares the whole table, the unused entries (0 and above the count) included.
void compareTable(const SectionTable& table, const QStringList& titles, const QStringList& texts)
{
    // A failed QCOMPARE returns from this helper but not from the calling test, so a caller with
    // further steps must ask QTest::currentTestFailed(). texts must be at least as long as titles,
    // since titles alone sets how far both are indexed.
    QCOMPARE(int(table.SectionCount), int(titles.size()));
    QCOMPARE(table.SectionTitle[0], std::u16string());
    QCOMPARE(table.SectionText[0], std::u16string());
    // Runs to the capacity instead of the count, so text left by an earlier reading is caught. The
    // lists count from 0 and the table from 1, hence k - 1.
    for (int k = 1; k <= rules::SectionCapacity; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (k <= titles.size()) {
            QCOMPARE(qs(table.SectionTitle[i]), titles[k - 1]);
            QCOMPARE(qs(table.SectionText[i]), texts[k - 1]);
        } else {
            QVERIFY2(table.SectionTitle[i].empty() && table.SectionText[i].empty(),
                     qPrintable(QString("entry %1 should be empty").arg(k)));
        }
    }
}

const QString& kName = support::kRulesFileName;

} // namespace

// Qt Test runs the private slots as tests in the order declared, and takes the rows for a test
// from the slot of the same name ending in _data.
class TestRulesReader : public QObject {
    Q_OBJECT

private slots:
    void sections_data();
    void sections();
    // Forwards to the in-memory rows, so a row added there is also tried through a real file.
    void sectionsFromFile_data() { sections_data(); }
    void sectionsFromFile();
    void tableEmptiedBetweenReadings();

    void decode_data();
    void decode();
    void asciiIsItself();
    void appendKeepsWhatIsThere();

    void unreadableFile_data();
    void unreadableFile();
    void fileWithoutReadPermission();
    void fileExactlyAtTheLimit();
    void symlinkToRegularFileIsRead();
    void readsFromWorkingDirectory();
    void nameMatchedExactly();

    void shippedRulesFile();
};

void TestRulesReader::sections_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("texts");

    // A list holding one empty string, not an empty list: compareTable then expects a count of 1.
    // A file without a heading still yields one section, with empty title and text.
    const QStringList blank{QString()};
    QTest::newRow("empty file") << QByteArray() << blank << blank;
    QTest::newRow("no heading") << bytes("rules\r\n\r\nmore\r\n") << blank << blank;
    // A heading needs # as the very first character of its line; after a space or tab it is
    // ordinary text, dropped here because no section is open yet.
    QTest::newRow("blank before #") << bytes(" #x\r\n\t#y") << blank << blank;
    QTest::newRow("full-width number sign only") << bytes("\x81\x94x\r\n") << blank << blank;
    // The heading's # becomes a space, and the heading is also the first line of its section's
    // text. Lines before the first heading are lost.
    QTest::newRow("preamble dropped")
        << bytes("preamble\r\n\r\n#T\r\nbody") << QStringList{" T"} << QStringList{" T\r\nbody"};
    QTest::newRow("# alone") << bytes("#") << QStringList{" "} << QStringList{" "};
    QTest::newRow("#A, empty, x")
        << bytes("#A\r\n\r\nx") << QStringList{" A"} << QStringList{" A\r\n\r\nx"};
    // Just the first # is replaced; the second stays as part of the title.
    QTest::newRow("##x") << bytes("##x") << QStringList{" #x"} << QStringList{" #x"};
    QTest::newRow("blank then # is a body line")
        << bytes("#T\r\n #x") << QStringList{" T"} << QStringList{" T\r\n #x"};
    QTest::newRow("full-width number sign is a body line")
        << bytes("#T\r\n\x81\x94x") << QStringList{" T"} << QStringList{str(u" T\r\n＃x")};
    QTest::newRow("# inside a line is a body line")
        << bytes("#T\r\na#b") << QStringList{" T"} << QStringList{" T\r\na#b"};
    QTest::newRow("two headings in a row")
        << bytes("#A\r\n#B\r\nb") << QStringList{" A", " B"} << QStringList{" A", " B\r\nb"};
    QTest::newRow("heading as the last line")
        << bytes("#A\r\na\r\n#B") << QStringList{" A", " B"} << QStringList{" A\r\na", " B"};
    // A line end closes a line and does not open another, so the text ends at "a" with no CR LF
    // after it.
    QTest::newRow("trailing CR LF adds no line")
        << bytes("#A\r\na\r\n") << QStringList{" A"} << QStringList{" A\r\na"};
    // The second CR LF closes an empty line. Joining " A", "a" and "" with CR LF gives the
    // trailing CR LF expected here.
    QTest::newRow("trailing CR LF CR LF adds one empty line")
        << bytes("#A\r\na\r\n\r\n") << QStringList{" A"} << QStringList{" A\r\na\r\n"};
    QTest::newRow("lone LF")
        << bytes("#A\na\n\nb\n#B\n") << QStringList{" A", " B"} << QStringList{" A\r\na\r\n\r\nb", " B"};
    // The lines are #A, a, an empty one and #B. Each lone CR ends a line, and the stored text is
    // rejoined with CR LF whatever the file used.
    QTest::newRow("lone CR")
        << bytes("#A\ra\r\r#B\r") << QStringList{" A", " B"} << QStringList{" A\r\na\r\n", " B"};
    // CR LF counts as one line end in that order only; LF then CR leaves an empty line between A
    // and b.
    QTest::newRow("LF CR is two line ends")
        << bytes("#A\n\rb") << QStringList{" A"} << QStringList{" A\r\n\r\nb"};
    QTest::newRow("mixed line ends")
        << bytes("#A\r\na\nb\rc") << QStringList{" A"} << QStringList{" A\r\na\r\nb\r\nc"};
    QTest::newRow("NUL is an ordinary character")
        << bytes("\0\r\n#A\0B\r\n\0\r\nx\0") << QStringList{str(u" A\0B")}
        << QStringList{str(u" A\0B\r\n\0\r\nx\0")};
    QTest::newRow("Japanese text")
        << bytes("\x83\x8b\x81\x5b\x83\x8b\r\n#\x83\x8b\x81\x5b\x83\x8b\r\n\x82\xa0\x82\xa2\x82\xa4\x87\x40")
        << QStringList{str(u" ルール")} << QStringList{str(u" ルール\r\nあいう①")};
    // A lead byte with no valid second byte must not swallow the line end after it. If 0x82 took
    // the LF, #B would join the body line before it and its section would vanish.
    QTest::newRow("broken lead bytes keep their line ends")
        << bytes("#A\x82\r\n\x82\n#B\x82") << QStringList{str(u" A\uFFFD"), str(u" B\uFFFD")}
        << QStringList{str(u" A\uFFFD\r\n\uFFFD"), str(u" B\uFFFD")};

    QByteArray ten;
    QStringList titles;
    QStringList texts;
    for (int k = 1; k <= 10; ++k) {
        // Each round adds one heading and one body line, with the titles and texts built alongside
        // in the form the reader should store.
        ten += "#" + QByteArray::number(k) + "\r\nbody " + QByteArray::number(k) + "\r\n";
        titles << " " + QString::number(k);
        texts << " " + QString::number(k) + "\r\nbody " + QString::number(k);
    }
    QTest::newRow("exactly 10 headings") << ten << titles << texts;

    // Changed only after the previous row has taken its copy. Past the tenth section a heading
    // opens nothing and stays a body line, so #11 and #12 keep their # here and the titles stay as
    // they were.
    texts.last() += "\r\n#11\r\nbody 11\r\n\r\n#12";
    QTest::newRow("11th and 12th headings go into section 10")
        << ten + "#11\r\nbody 11\r\n\r\n#12\r\n" << titles << texts;
}

void TestRulesReader::sections()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, texts);

    SectionTable table;
    rules::readRules(view(file), table);
    compareTable(table, titles, texts);
}

void TestRulesReader::sectionsFromFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, texts);

    const ScratchDir dir;
    QVERIFY(writeFile(dir.filePath(kName), file));

    // Starts full, so a row expecting one section also proves that entries 2 and 3 are emptied.
    SectionTable table = filledTable();
    const support::Watchdog watchdog;  // a reading that blocks or runs away ends the test
    rules::ReadRulesFile(table, dir.filePath(kName).toStdString());
    compareTable(table, titles, texts);
}

void TestRulesReader::tableEmptiedBetweenReadings()
{
    SectionTable table;
    QByteArray ten;
    for (int k = 1; k <= 10; ++k)
        ten += "#" + QByteArray::number(k) + "\r\ntext\r\n";
    // Fills the ten entries first, so the reading without a heading has something to clear in
    // each.
    rules::readRules(view(ten), table);
    QCOMPARE(int(table.SectionCount), 10);

    rules::readRules("no heading at all\r\n", table);
    compareTable(table, {QString()}, {QString()});
    // compareTable can return only from itself on failure; without this check the test would run
    // on after a mismatch.
    if (QTest::currentTestFailed())
        return;

    // Filled again because the previous reading emptied the table. This time the short file does
    // have a heading, so clearing is checked for that case too.
    rules::readRules(view(ten), table);
    rules::readRules("#only\r\n", table);
    compareTable(table, {" only"}, {" only"});
}

void TestRulesReader::decode_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("out");

    QTest::newRow("empty") << QByteArray() << QString();
    // 0x5C and 0x7E must stay ASCII; some Japanese character sets put the yen sign and the
    // overline at these two values.
    QTest::newRow("0x5C is a backslash") << bytes("\x5c") << str(u"\\");
    QTest::newRow("0x7E is a tilde") << bytes("\x7e") << str(u"~");
    // Code page 932 gives U+FF5E here, while common Shift_JIS tables give U+301C. A general
    // Shift_JIS converter would fail on this row and on several of those below.
    QTest::newRow("0x8160 wave dash") << bytes("\x81\x60") << str(u"\uFF5E");
    QTest::newRow("0x815C horizontal bar") << bytes("\x81\x5c") << str(u"\u2015");
    QTest::newRow("0x815F full-width backslash") << bytes("\x81\x5f") << str(u"\uFF3C");
    QTest::newRow("0x8161 parallel") << bytes("\x81\x61") << str(u"\u2225");
    QTest::newRow("0x817C full-width minus") << bytes("\x81\x7c") << str(u"\uFF0D");
    QTest::newRow("0x8191 0x8192 0x81CA") << bytes("\x81\x91\x81\x92\x81\xca") << str(u"\uFFE0\uFFE1\uFFE2");
    QTest::newRow("0x8140 ideographic space") << bytes("\x81\x40") << str(u"\u3000");
    QTest::newRow("0x8194 full-width number sign") << bytes("\x81\x94") << str(u"\uFF03");
    QTest::newRow("0x8740 NEC circled one") << bytes("\x87\x40") << str(u"\u2460");
    QTest::newRow("0x8754 NEC roman one") << bytes("\x87\x54") << str(u"\u2160");
    QTest::newRow("0x8782 NEC numero") << bytes("\x87\x82") << str(u"\u2116");
    QTest::newRow("0xED40 NEC-selected IBM kanji") << bytes("\xed\x40") << str(u"\u7E8A");
    QTest::newRow("0xEEEF NEC-selected small roman one") << bytes("\xee\xef") << str(u"\u2170");
    // The same character as 0xEEEF in the row above: two byte pairs can decode to one character,
    // so the original bytes cannot be recovered from the text.
    QTest::newRow("0xFA40 IBM small roman one") << bytes("\xfa\x40") << str(u"\u2170");
    QTest::newRow("0xFA55 IBM broken bar") << bytes("\xfa\x55") << str(u"\uFFE4");
    QTest::newRow("0xFC4B last IBM kanji") << bytes("\xfc\x4b") << str(u"\u9ED1");
    QTest::newRow("0xF040 user-defined area") << bytes("\xf0\x40") << str(u"\uE000");
    // Single bytes 0xA1 to 0xDF sit at a fixed distance from their characters: 0xB1 + 0xFEC0 =
    // 0xFF71.
    QTest::newRow("half-width katakana") << bytes("\xa1\xb1\xdf") << str(u"\uFF61\uFF71\uFF9F");
    QTest::newRow("kanji and kana") << bytes("\x93\xfa\x96\x7b\x8c\xea\x82\xa0\x83\x41") << str(u"日本語あア");
    // None of these five bytes starts a pair. Each gives one character of its own, four of them in
    // the private use area, and not U+FFFD.
    QTest::newRow("0x80 0xA0 0xFD-0xFF") << bytes("\x80\xa0\xfd\xfe\xff") << str(u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3");
    QTest::newRow("NUL") << bytes("a\0b") << str(u"a\0b");

    QTest::newRow("lead cut off at the end") << bytes("A\x82") << str(u"A\uFFFD");
    QTest::newRow("lead alone") << bytes("\xfc") << str(u"\uFFFD");
    // From here on, the rows fix what happens to the byte after a bad lead. CR cannot be a second
    // byte, so it is kept after the U+FFFD.
    QTest::newRow("lead before CR LF") << bytes("\x82\r\n") << str(u"\uFFFD\r\n");
    QTest::newRow("lead before NUL") << bytes("\x82\0") << str(u"\uFFFD\0");
    QTest::newRow("lead before #") << bytes("\x82#") << str(u"\uFFFD#");
    QTest::newRow("lead before 0x7F") << bytes("\x82\x7f") << str(u"\uFFFD\u007F");
    // 0xFD cannot be a second byte either, so it is decoded on its own, giving U+F8F1 as it does
    // when it stands alone.
    QTest::newRow("lead before 0xFD") << bytes("\x82\xfd") << str(u"\uFFFD\uF8F1");
    // 0xB1 is a valid second byte, so the pair is consumed as one U+FFFD and no katakana appears.
    // The literal is split because "\xb1A" would be read as one longer hex escape.
    QTest::newRow("lead before half-width katakana") << bytes("\x85\xb1" "A") << str(u"\uFFFDA");
    QTest::newRow("unassigned pair is one U+FFFD") << bytes("\x85\x80" "A") << str(u"\uFFFDA");
    // 0x40 is a possible second byte, but as the pair has no character and 0x40 is ASCII, it is
    // kept as @. Compare 0x80 in the row above, which disappears into the U+FFFD.
    QTest::newRow("unassigned pair keeps its ASCII byte") << bytes("\x85\x40" "A") << str(u"\uFFFD@A");
    QTest::newRow("unassigned pairs in a row") << bytes("\xeb\x80\xeb\x40") << str(u"\uFFFD\uFFFD@");
    // Decoding resumes at the first 0x40, so both come out as @.
    QTest::newRow("trail after unassigned pair") << bytes("\x85\x40\x40") << str(u"\uFFFD@@");
}

void TestRulesReader::decode()
{
    QFETCH(QByteArray, in);
    QFETCH(QString, out);
    QCOMPARE(qs(rules::decodeCp932(view(in))), out);
}

void TestRulesReader::asciiIsItself()
{
    std::string in;
    std::u16string out;
    // Covers the 128 ASCII values in one string, NUL, CR and LF included; the strings carry their
    // length, so the leading NUL does not end them.
    for (int b = 0; b < 0x80; ++b) {
        in.push_back(static_cast<char>(b));
        out.push_back(static_cast<char16_t>(b));
    }
    QCOMPARE(rules::decodeCp932(in), out);
}

void TestRulesReader::appendKeepsWhatIsThere()
{
    // Starts with text already present, since appendCp932 must add to its target and not replace
    // it.
    std::u16string text = u"前";
    rules::appendCp932("\x8c\xe3", text);
    QCOMPARE(qs(text), str(u"前後"));
}

namespace {
// Stored in the rows as int and cast back in the test's switch; a new kind needs both a row and a
// case that creates it.
enum class Kind { Missing, Directory, Fifo, SymlinkToDevZero, OverLimit };
}

void TestRulesReader::unreadableFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << int(Kind::Missing) << str(u"見つかりません");
    QTest::newRow("directory") << int(Kind::Directory) << str(u"フォルダー");
    QTest::newRow("FIFO") << int(Kind::Fifo) << str(u"普通のファイルではありません");
    // The link is judged by what it leads to: a device is refused, while a link to a regular file
    // is read, as symlinkToRegularFileIsRead checks.
    QTest::newRow("symlink to /dev/zero") << int(Kind::SymlinkToDevZero) << str(u"普通のファイルではありません");
    QTest::newRow("8 MiB + 1 byte") << int(Kind::OverLimit) << str(u"大きすぎます");
}

void TestRulesReader::unreadableFile()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);

    const ScratchDir dir;
    const QString path = dir.filePath(kName);
    const QByteArray native = QFile::encodeName(path);
    switch (Kind(kind)) {
    case Kind::Missing:
        break;
    case Kind::Directory:
        QVERIFY(QDir().mkdir(path));
        break;
    case Kind::Fifo:
        // With no writer on the FIFO, an ordinary open for reading would wait forever.
        QVERIFY(::mkfifo(native.constData(), 0644) == 0);
        break;
    case Kind::SymlinkToDevZero:
        // /dev/zero never reaches an end, so reading until end of file would not stop.
        QVERIFY(::symlink("/dev/zero", native.constData()) == 0);
        break;
    case Kind::OverLimit:
        // "#T\r\n" is 4 bytes, and 4 + (limit - 3) = limit + 1, the smallest size that must be
        // refused.
        QVERIFY(writeFile(path, "#T\r\n" + QByteArray(qsizetype(rules::MaxRulesFileBytes - 3), 'a')));
        break;
    }

    SectionTable table = filledTable();
    const support::Watchdog watchdog;  // a reading that blocks or runs away ends the test
    rules::ReadRulesFile(table, native.toStdString());

    // A failed reading is reported through the table itself: one section whose title names the
    // file and whose text adds the reason and the full path. A window showing sections can
    // therefore show the failure too.
    QCOMPARE(int(table.SectionCount), 1);
    const QString title = qs(table.SectionTitle[1]);
    const QString text = qs(table.SectionText[1]);
    QVERIFY(title.startsWith(' '));
    QVERIFY2(title.contains(str(u"「Vorbix12-HLP.TXT」を読み込めませんでした")), qPrintable(title));
    QVERIFY(text.startsWith(title + "\r\n"));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(QDir(dir.path()).absoluteFilePath(kName)), qPrintable(text));
    // Entries 2 and 3 held text from filledTable, so this shows that a failure also clears the old
    // table.
    for (std::size_t k = 2; k <= rules::SectionCapacity; ++k)
        QVERIFY(table.SectionTitle[k].empty() && table.SectionText[k].empty());
}

void TestRulesReader::fileWithoutReadPermission()
{
    const ScratchDir dir;
    const QByteArray native = QFile::encodeName(dir.filePath(kName));
    QVERIFY(writeFile(dir.filePath(kName), "#T\r\nbody"));
    QVERIFY(::chmod(native.constData(), 0) == 0);
    // Mode 0 does not stop a privileged process, so the test tries the open itself and skips if it
    // succeeds, as the reader would then succeed too.
    const int probe = ::open(native.constData(), O_RDONLY);
    if (probe >= 0) {
        ::close(probe);
        QSKIP("running with the right to read any file (root): permission cannot be denied");
    }

    SectionTable table;
    const support::Watchdog watchdog;  // a reading that blocks or runs away ends the test
    rules::ReadRulesFile(table, native.toStdString());
    QCOMPARE(int(table.SectionCount), 1);
    QVERIFY(qs(table.SectionTitle[1]).contains(kName));
    QVERIFY(qs(table.SectionText[1]).contains(str(u"許可がありません")));
}

void TestRulesReader::fileExactlyAtTheLimit()
{
    const ScratchDir dir;
    // The text around the filling takes 10 bytes: 4 for "#T\r\n" and 6 for "\r\n#U\r\n". The file
    // is then exactly at the limit, which must still be accepted.
    const auto fill = qsizetype(rules::MaxRulesFileBytes - 10);
    QVERIFY(writeFile(dir.filePath(kName), "#T\r\n" + QByteArray(fill, 'a') + "\r\n#U\r\n"));
    QCOMPARE(QFileInfo(dir.filePath(kName)).size(), qint64(rules::MaxRulesFileBytes));

    SectionTable table;
    const support::Watchdog watchdog;  // a reading that blocks or runs away ends the test
    rules::ReadRulesFile(table, dir.filePath(kName).toStdString());
    QCOMPARE(int(table.SectionCount), 2);
    // " T" is 2 characters and its CR LF 2 more; the CR LF before #U only ends the last line and
    // is not stored. Section 2 shows that the file was read to its very end.
    QCOMPARE(table.SectionText[1].size(), std::size_t(2 + 2 + fill));
    QCOMPARE(qs(table.SectionText[2]), QString(" U"));
}

void TestRulesReader::symlinkToRegularFileIsRead()
{
    const ScratchDir dir;
    QVERIFY(writeFile(dir.filePath("real.txt"), "#T\r\nbody"));
    QVERIFY(QFile::link(dir.filePath("real.txt"), dir.filePath(kName)));

    SectionTable table;
    rules::ReadRulesFile(table, dir.filePath(kName).toStdString());
    compareTable(table, {" T"}, {" T\r\nbody"});
}

void TestRulesReader::readsFromWorkingDirectory()
{
    const ScratchDir dir;
    QVERIFY(writeFile(dir.filePath(kName), "intro\r\n#A\r\na\r\n#B\r\n"));
    SectionTable table;
    // Without a path the reader looks for its usual file name in the working directory, so this
    // passes only while dir is that directory.
    rules::ReadRulesFile(table);
    compareTable(table, {" A", " B"}, {" A\r\na", " B"});
}

void TestRulesReader::nameMatchedExactly()
{
    const ScratchDir dir;
    // Differs from the expected name only in case, so the test needs a file system that tells case
    // apart.
    QVERIFY(writeFile(dir.filePath("vorbix12-hlp.txt"), "#A\r\n"));
    const QString expectedPlace = QDir::current().absoluteFilePath(kName);
    SectionTable table;
    rules::ReadRulesFile(table);

    // A count of 1 proves little here, as the lower-case file also has one heading; the message
    // checked below shows that it was not read.
    QCOMPARE(int(table.SectionCount), 1);
    const QString text = qs(table.SectionText[1]);
    QVERIFY2(text.contains(str(u"見つかりません")), qPrintable(text));
    QVERIFY2(text.contains(expectedPlace), qPrintable(text));
}

void TestRulesReader::shippedRulesFile()
{
    SectionTable table;
    rules::ReadRulesFile(table, VORBIX_SHIPPED_RULES_FILE);
    const QStringList expected{str(u" 遊び方"), str(u" 質問について"), str(u" 結果画面"), str(u" キー操作"),
                               str(u" ルールの説明画面"), str(u" 表示サイズ"), str(u" その他")};
    // Must come before the loop, which indexes expected by the table's own count, and before the
    // fixed section numbers used further down.
    QCOMPARE(int(table.SectionCount), int(expected.size()));
    for (int k = 1; k <= table.SectionCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        QCOMPARE(qs(table.SectionTitle[i]), expected[k - 1]);
        const QString text = qs(table.SectionText[i]);
        // Decoded as code page 932 with CR LF throughout: no broken bytes,
        // no stray CR or LF.
        QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(text));
        QCOMPARE(text.count('\r'), text.count("\r\n"));
        QCOMPARE(text.count('\n'), text.count("\r\n"));
        // Asks for more than 40 characters beyond the title, so a section with a heading and
        // hardly any body fails.
        QVERIFY(text.size() > qsizetype(table.SectionTitle[i].size()) + 40);
    }
    // Sections 1, 2, 3 and 6 are searched as one text, so a caption may stand in any of them.
    // Reordering the sections in the rules file means changing these numbers as well as the
    // expected titles.
    const QString all = qs(table.SectionText[1]) + qs(table.SectionText[2]) + qs(table.SectionText[3]) +
                        qs(table.SectionText[6]);
    // Every caption it explains, as the windows show it.
    for (const QString& caption : {str(u"スタート(S)"), str(u"閉じる(C)"), str(u"ルールの説明(H)"),
                                   str(u"次へ(N)"), str(u"あなたの回答"), str(u"もう一度する(A)"),
                                   str(u"もうやめる(Q)"), str(u"小さい(9ピクセル)"), str(u"普通(12ピクセル)"),
                                   str(u"大きい(16ピクセル)")})
        QVERIFY2(all.contains(caption), qPrintable(caption));
}

// Starts the tests with a QCoreApplication and no GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestRulesReader)
#include "tst_rulesreader.moc"
