// SPDX-License-Identifier: MIT
// Tests of the rules-file reader: the section table built from a file's
// bytes, the code page 932 decoding, and files that cannot be read.

#include "fixtures/QuestionScript.h"
#include "quiz/Catalogue.h"
#include "rules_reader/Cp932.h"
#include "rules_reader/RulesReaderLinux.h"
#include "rules_reader/Unicode.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Literals.h"
#include "tests/support/Watchdog.h"

#include <QByteArray>
#include <QDir>
#include <QStringEncoder>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

using rules::SectionTable;
using namespace support;

namespace {

// The view borrows the array's bytes, so it holds only while b lives and stays unchanged. The size
// is passed along, so a NUL byte in the test data does not end the view.
std::string_view view(const QByteArray& b)
{
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

// A table as an earlier reading of a three-section file leaves it.
SectionTable filledTable()
{
    // Three sections, so that entries 2 and 3 hold text too: a reading that leaves one section has
    // to empty them, and a leftover shows up in the checks.
    SectionTable table;
    rules::readRules("#a\r\n1\r\n#b\r\n2\r\n#c\r\n3", table);
    return table;
}

// Compares the whole table, the unused entries (0 and above the count) included.
void compareTable(const SectionTable& table, const QStringList& titles, const QStringList& texts)
{
    // A failed QCOMPARE records the failure and returns from this helper only; the calling test
    // goes on unless it asks QTest::currentTestFailed(). The count is compared first, so that the
    // loop below may go by the length of titles.
    QCOMPARE(int(table.SectionCount), int(titles.size()));
    QCOMPARE(table.SectionTitle[0], std::u16string());
    QCOMPARE(table.SectionText[0], std::u16string());
    // Sections are numbered from 1, the lists from 0, so entry k belongs to titles[k - 1]. With
    // two titles, entries 1 and 2 are compared with the lists and the entries from 3 up to the
    // capacity must be empty.
    for (int k = 1; k <= rules::SectionCapacity; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (k <= titles.size()) {
            QCOMPARE(qs(table.SectionTitle[i]), titles[k - 1]);
            // Only the length of titles was checked against the count, so a caller must give as
            // many texts as titles.
            QCOMPARE(qs(table.SectionText[i]), texts[k - 1]);
        } else {
            QVERIFY2(table.SectionTitle[i].empty() && table.SectionText[i].empty(),
                     qPrintable(QString("entry %1 should be empty").arg(k)));
        }
    }
}

const QString& kName = support::kRulesFileName;

// Text saved in a Unicode encoding, as an editor writes it.
QByteArray encoded(QStringConverter::Encoding encoding, const QString& text)
{
    // The encoder writes no byte-order mark by default; the rows that want one put it in front
    // themselves. Its result is turned into a QByteArray in the return statement, while the
    // encoder still lives.
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Text in code page 932, by the reader's own table read backwards: for each
// character the first byte or pair of bytes that decodes to it. Empty when
// the text holds a character that the code page does not have.
QByteArray inCp932(const QString& text)
{
    // Built once, at the first call, by decoding 256 single bytes and 124 * 189 = 23,436 pairs;
    // later calls only look characters up.
    static const QHash<char16_t, QByteArray> table = [] {
        QHash<char16_t, QByteArray> codes;
        const auto add = [&codes](const QByteArray& code) {
            const std::u16string chars = rules::decodeCp932(view(code));
            // Keeps a code only if it decodes to exactly one real character. The unassigned pair
            // 85 40 gives U+FFFD and "@", two characters, and is left out. The first code wins:
            // U+2170 comes from EE EF and from FA 40, and the rising lead bytes meet EE EF first.
            if (chars.size() == 1 && chars[0] != u'\uFFFD' && !codes.contains(chars[0]))
                codes.insert(chars[0], code);
        };
        for (int b = 0; b < 0x100; ++b)
            add(QByteArray(1, char(b)));
        // The range also runs over bytes that are no lead bytes, such as the half-width katakana,
        // and over the trail 0x7F. Those pairs decode to two characters, so add() drops them and
        // the loop needs no exceptions.
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char pair[] = {char(lead), char(trail)};
                add(QByteArray(pair, 2));
            }
        return codes;
    }();
    QByteArray out;
    // Goes by UTF-16 code unit. A character beyond U+FFFF comes as two surrogates, neither of
    // which the code page has, so the result is empty.
    for (const QChar c : text) {
        const auto code = table.constFind(c.unicode());
        // An empty text gives the same empty array, so a caller that needs to know whether the
        // text could be encoded must not pass an empty one.
        if (code == table.cend())
            return {};
        out += *code;
    }
    return out;
}

// The rules text of the report in its examples: two sections, CR LF, in
// UTF-16 each with a surrogate pair (𠮷) in the first body line.
const QString kTwoSections = str(u"#遊び方\r\n本文です𠮷\r\n#二番目\r\n二の本文\r\n");
// The reader puts a blank where the heading's # stood, and a section's text begins with its title
// line. The CR LF at the end of the last line adds nothing.
const QStringList kTwoTitles{str(u" 遊び方"), str(u" 二番目")};
const QStringList kTwoTexts{str(u" 遊び方\r\n本文です𠮷"), str(u" 二番目\r\n二の本文")};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is no test itself: it fills the rows with which the test of that name is then run. The
// object has no fields; what a test needs comes from its row or is made in its body. What the
// tests do share is the process, above all its working directory, so a test that changes that has
// to put it back.
class TestRulesReader : public QObject {
    Q_OBJECT

private slots:
    void sections_data();
    void sections();
    // The same rows as for sections(): a file on disk must give the same table as its bytes in
    // memory.
    void sectionsFromFile_data() { sections_data(); }
    void sectionsFromFile();
    void tableEmptiedBetweenReadings();
    void encoding_data();
    void encoding();
    void encodingOfTheGamesTexts_data();
    void encodingOfTheGamesTexts();

    void decode_data();
    void decode();
    void asciiIsItself();
    void appendKeepsWhatIsThere();
    void encodeUtf8_data();
    void encodeUtf8();

    void unreadableFile_data();
    void unreadableFile();
    void fileWithoutReadPermission();
    void fileExactlyAtTheLimit();
    void symlinkToRegularFileIsRead();
    void readsFromWorkingDirectory();
    void nameMatchedExactly();
    void fifoWithWaitingWriterIsLeftAlone();
    void fifoSwappedInAgainAndAgain();
    void swappedFile_data();
    void swappedFile();
    void bidiControlsInPath();
    void shownPlace_data();
    void shownPlace();
    void rightToLeft_data();
    void rightToLeft();
    void forgedLinesInPath();
    void workingFolderDeleted_data();
    void workingFolderDeleted();
    void lookup_data();
    void lookup();
    void dataFolder_data();
    void dataFolder();

    void shippedRulesFile();
};

void TestRulesReader::sections_data()
{
    // The names and types of the columns must agree with the QFETCH lines of sections() and
    // sectionsFromFile(), and each row gives its values in the order of the columns.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("texts");

    // A file without a heading still makes one section, with an empty title and an empty text: the
    // count is 1, not 0.
    const QStringList blank{QString()};
    QTest::newRow("empty file") << QByteArray() << blank << blank;
    QTest::newRow("no heading") << bytes("rules\r\n\r\nmore\r\n") << blank << blank;
    // A # is a heading only as the very first character of its line; a blank or a tab before it
    // makes the line an ordinary one.
    QTest::newRow("blank before #") << bytes(" #x\r\n\t#y") << blank << blank;
    QTest::newRow("full-width number sign only") << bytes("\x81\x94x\r\n") << blank << blank;
    QTest::newRow("preamble dropped")
        << bytes("preamble\r\n\r\n#T\r\nbody") << QStringList{" T"} << QStringList{" T\r\nbody"};
    // The blank that replaces the # is then the whole title, and the whole text too.
    QTest::newRow("# alone") << bytes("#") << QStringList{" "} << QStringList{" "};
    QTest::newRow("#A, empty, x")
        << bytes("#A\r\n\r\nx") << QStringList{" A"} << QStringList{" A\r\n\r\nx"};
    // Only the first # is replaced; the second belongs to the title.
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
    QTest::newRow("trailing CR LF adds no line")
        << bytes("#A\r\na\r\n") << QStringList{" A"} << QStringList{" A\r\na"};
    // A line end closes its line and opens no new one by itself. Here the lines are "#A", "a" and
    // an empty one; joined by CR LF they give " A", CR LF, "a", CR LF. With one CR LF less, as in
    // the row above, the empty line is not there.
    QTest::newRow("trailing CR LF CR LF adds one empty line")
        << bytes("#A\r\na\r\n\r\n") << QStringList{" A"} << QStringList{" A\r\na\r\n"};
    QTest::newRow("lone LF")
        << bytes("#A\na\n\nb\n#B\n") << QStringList{" A", " B"} << QStringList{" A\r\na\r\n\r\nb", " B"};
    // The lines are "#A", "a", an empty one and "#B". Whatever line end the file has, the text
    // gets CR LF, since the lines are joined anew.
    QTest::newRow("lone CR")
        << bytes("#A\ra\r\r#B\r") << QStringList{" A", " B"} << QStringList{" A\r\na\r\n", " B"};
    // Only CR followed by LF is one line end. In the other order LF ends "#A" and CR ends an empty
    // line, so "b" is the third line.
    QTest::newRow("LF CR is two line ends")
        << bytes("#A\n\rb") << QStringList{" A"} << QStringList{" A\r\n\r\nb"};
    QTest::newRow("mixed line ends")
        << bytes("#A\r\na\nb\rc") << QStringList{" A"} << QStringList{" A\r\na\r\nb\r\nc"};
    // A reader that took NUL for the end of the text would find no heading here at all, because
    // the first line is a lone NUL.
    QTest::newRow("NUL is an ordinary character")
        << bytes("\0\r\n#A\0B\r\n\0\r\nx\0") << QStringList{str(u" A\0B")}
        << QStringList{str(u" A\0B\r\n\0\r\nx\0")};
    QTest::newRow("Japanese text")
        << bytes("\x83\x8b\x81\x5b\x83\x8b\r\n#\x83\x8b\x81\x5b\x83\x8b\r\n\x82\xa0\x82\xa2\x82\xa4\x87\x40")
        << QStringList{str(u" ルール")} << QStringList{str(u" ルール\r\nあいう①")};
    // A lead byte without its second byte becomes U+FFFD and must not swallow the byte behind it.
    // If it took the CR or LF with it, the next line would be joined on and the heading "#B" would
    // be lost.
    QTest::newRow("broken lead bytes keep their line ends")
        << bytes("#A\x82\r\n\x82\n#B\x82") << QStringList{str(u" A\uFFFD"), str(u" B\uFFFD")}
        << QStringList{str(u" A\uFFFD\r\n\uFFFD"), str(u" B\uFFFD")};

    // Saved by a current editor: with a byte-order mark, which is not part of
    // the first line, or as UTF-8 without one.
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBF") + kTwoSections.toUtf8() << kTwoTitles << kTwoTexts;
    QTest::newRow("UTF-16 LE with BOM")
        << bytes("\xFF\xFE") + encoded(QStringConverter::Utf16LE, kTwoSections) << kTwoTitles << kTwoTexts;
    QTest::newRow("UTF-16 BE with BOM")
        << bytes("\xFE\xFF") + encoded(QStringConverter::Utf16BE, kTwoSections) << kTwoTitles << kTwoTexts;
    QTest::newRow("UTF-8 without BOM") << kTwoSections.toUtf8() << kTwoTitles << kTwoTexts;
    // The 22 Japanese characters around the stray byte outweigh it, so the file is still taken for
    // UTF-8 and the byte becomes a single U+FFFD in the middle of the line.
    QTest::newRow("UTF-8 without BOM, a stray byte shown")
        << str(u"#遊び方\r\n本文").toUtf8() + "\x81" + str(u"です。ここに書きます\r\n#二番目\r\n二の本文\r\n").toUtf8()
        << kTwoTitles << QStringList{str(u" 遊び方\r\n本文\uFFFDです。ここに書きます"), kTwoTexts[1]};
    QTest::newRow("BOM alone") << bytes("\xEF\xBB\xBF") << blank << blank;
    QTest::newRow("UTF-16 BOM alone") << bytes("\xFF\xFE") << blank << blank;
    // The mark settles the encoding whatever follows. E3 81 is the start of a sequence, cut off by
    // CR, and gives one U+FFFD; FF gives one; C3 gives one and leaves the "(" standing; ED A0 80,
    // an encoded surrogate, gives one for each of its three bytes.
    QTest::newRow("UTF-8 with BOM, broken bytes shown")
        << bytes("\xEF\xBB\xBF#A\xE3\x81\r\nb\xFF\xC3(\xED\xA0\x80\r\n#C\xE3\x81")
        << QStringList{str(u" A\uFFFD"), str(u" C\uFFFD")}
        << QStringList{str(u" A\uFFFD\r\nb\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD"), str(u" C\uFFFD")};
    // The LF between D83D and DE00 keeps them from being a pair, so each half becomes U+FFFD on
    // its own line, and the odd byte "x" at the end becomes a third. "a" is ended by a lone CR;
    // the CR LF behind it ends an empty line.
    QTest::newRow("UTF-16 LE, lone LF and CR, odd byte at the end")
        << bytes("\xFF\xFE#\0A\0\n\0a\0\r\0\r\0\n\0#\0B\0\x3D\xD8\n\0\x00\xDEx")
        << QStringList{" A", str(u" B\uFFFD")} << QStringList{" A\r\na\r\n", str(u" B\uFFFD\r\n\uFFFD\uFFFD")};
    QTest::newRow("UTF-16 BE, a # behind the BOM heads the first line")
        << bytes("\xFE\xFF\0#\0T\0\r\0\n\x30\x42") << QStringList{" T"} << QStringList{str(u" T\r\nあ")};
    // The text of the file is passed on as it is; it is in the paths of a refusal that such
    // characters are escaped, see shownPlace_data().
    QTest::newRow("bidi controls in the file are kept")
        << str(u"#\u202Eright\r\n\u2067x\u200F\r\n").toUtf8() << QStringList{str(u" \u202Eright")}
        << QStringList{str(u" \u202Eright\r\n\u2067x\u200F")};

    QByteArray ten;
    QStringList titles;
    QStringList texts;
    for (int k = 1; k <= 10; ++k) {
        ten += "#" + QByteArray::number(k) + "\r\nbody " + QByteArray::number(k) + "\r\n";
        titles << " " + QString::number(k);
        texts << " " + QString::number(k) + "\r\nbody " + QString::number(k);
    }
    QTest::newRow("exactly 10 headings") << ten << titles << texts;

    // The table is full after ten sections, so a later heading line is kept as a body line, with
    // its # and with the empty line before it. Changing texts here leaves the row above alone, as
    // that one has its own copy.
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

    // Starts from a filled table, where sections() starts from a new one, so this run also shows
    // that nothing of an earlier reading stays.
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
    rules::readRules(view(ten), table);
    QCOMPARE(int(table.SectionCount), 10);

    // From ten sections to none: all that remains is the one empty section of a file without
    // headings.
    rules::readRules("no heading at all\r\n", table);
    compareTable(table, {QString()}, {QString()});
    // A failed comparison returned from compareTable() only; without this the test would go on and
    // report a second failure on top of the first.
    if (QTest::currentTestFailed())
        return;

    // Once more from ten sections, now to a file with a heading of its own, so that both ways of
    // ending with one section are seen to clear the other nine.
    rules::readRules(view(ten), table);
    rules::readRules("#only\r\n", table);
    compareTable(table, {" only"}, {" only"});
}

void TestRulesReader::encoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("markBytes");

    // Code page 932 is the answer whenever the bytes do not speak for Unicode. For an empty file
    // and for plain ASCII it makes no difference to the text, because the bytes below 0x80 decode
    // to themselves (see asciiIsItself). markBytes is the length of the byte-order mark, 0 without
    // one.
    const int cp932 = int(rules::Encoding::Cp932);
    const int utf8 = int(rules::Encoding::Utf8);
    QTest::newRow("empty") << QByteArray() << cp932 << 0;
    QTest::newRow("ASCII") << bytes("#Rules\r\nplay\r\n") << cp932 << 0;
    QTest::newRow("code page 932 Japanese")
        << bytes("#\x97\x56\x82\xD1\x95\xFB\r\n\x83\x8B\x81\x5B\x83\x8B") << cp932 << 0;
    // B1, B2 and B3 are continuation bytes in UTF-8 and have no lead byte before them, so this
    // cannot be UTF-8.
    QTest::newRow("code page 932 half-width katakana") << bytes("#\xB1\xB2\xB3") << cp932 << 0;
    QTest::newRow("UTF-8 BOM") << bytes("\xEF\xBB\xBF#A") << utf8 << 3;
    QTest::newRow("UTF-16 LE BOM") << bytes("\xFF\xFE#\0") << int(rules::Encoding::Utf16LittleEndian) << 2;
    QTest::newRow("UTF-16 BE BOM") << bytes("\xFE\xFF\0#") << int(rules::Encoding::Utf16BigEndian) << 2;
    QTest::newRow("UTF-8 Japanese, no BOM") << str(u"#遊び方").toUtf8() << utf8 << 0;
    // Each of these four rows has one good Japanese character, which would be enough alone, and
    // then a sequence that UTF-8 forbids. One character does not make up for a broken sequence:
    // that takes eight.
    QTest::newRow("UTF-8 but an overlong form") << bytes("#\xE3\x81\x82\xC0\xAF") << cp932 << 0;
    QTest::newRow("UTF-8 but a surrogate") << bytes("#\xE3\x81\x82\xED\xA0\x80") << cp932 << 0;
    // F4 90 80 80 would be U+110000, one past the last code point.
    QTest::newRow("UTF-8 but above U+10FFFF") << bytes("#\xF4\x90\x80\x80") << cp932 << 0;
    QTest::newRow("UTF-8 but cut off at the end") << bytes("#\xE3\x81\x82\xE3\x81") << cp932 << 0;

    QFile shipped(VORBIX_SHIPPED_RULES_FILE);
    // A QVERIFY that fails in a _data function returns from it, so the rows below would be
    // missing; the failure itself is reported.
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QTest::newRow("the shipped rules file") << shipped.readAll() << cp932 << 0;

    // Overwhelmingly UTF-8: a broken sequence or two do not make it code
    // page 932.
    QFile source(VORBIX_RULES_SOURCE);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray utf8Rules = source.readAll();
    // The byte goes between the LF and the #, in front of a heading. The insertion is made in a
    // copy, because the next row needs the text whole.
    QTest::newRow("the rules as UTF-8 with a stray 0x81")
        << QByteArray(utf8Rules).insert(utf8Rules.indexOf("\n#") + 1, '\x81') << utf8 << 0;
    // The line end at the end is trimmed off first; otherwise chopped(1) would take a byte of that
    // and leave the last character whole.
    QTest::newRow("the rules as UTF-8, the last character cut off")
        << utf8Rules.trimmed().chopped(1) << utf8 << 0;
    // One broken sequence is allowed for every eight Japanese characters.
    QTest::newRow("UTF-8, 8 Japanese characters and a stray byte")
        << (str(u"#あいうえおかき") + "\r\n").toUtf8() + "\xFF" + str(u"く").toUtf8() << utf8 << 0;
    // One character fewer than in the row above: six before the stray byte and one after it make
    // 7, which allows no broken sequence.
    QTest::newRow("UTF-8, 7 Japanese characters and a stray byte")
        << (str(u"#あいうえおか") + "\r\n").toUtf8() + "\xFF" + str(u"き").toUtf8() << cp932 << 0;
    // Fifteen characters and one more make 16, which allows 16 / 8 = 2 broken sequences, just as
    // many as there are.
    QTest::newRow("UTF-8, 16 Japanese characters and two stray bytes")
        << "\x81" + str(u"#あいうえおかきくけこさしすせそ").toUtf8() + "\x81" + str(u"た").toUtf8() << utf8 << 0;
    // The evidence after a broken sequence at the very start still counts.
    QTest::newRow("a stray byte first, then 8 Japanese characters")
        << "\xFF" + str(u"#あいうえおかきく").toUtf8() << utf8 << 0;
    QTest::newRow("a stray byte first, then 7 Japanese characters")
        << "\xFF" + str(u"#あいうえおかき").toUtf8() << cp932 << 0;
    // A character of three bytes is enough without a broken sequence.
    QTest::newRow("UTF-8, one Japanese character") << str(u"#あ").toUtf8() << utf8 << 0;
    // Two characters of two bytes are enough when they are letters of one
    // script or Latin-1 signs; one alone is not.
    QTest::newRow("UTF-8, accented Latin")
        << str(u"#Règles du jeu\r\nRépondez à cinq questions.\r\n").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, German") << str(u"#Spielregeln\r\nFünf Fragen, große Freude").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, Polish") << str(u"#Zasady gry\r\nOdpowiedz na pięć pytań").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, Cyrillic") << str(u"#Правила игры\r\nОтветьте на пять вопросов.").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, Greek") << str(u"#Κανόνες\r\nΑπαντήστε σε πέντε ερωτήσεις.").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, Hebrew") << str(u"#כללי המשחק\r\nענו על חמש שאלות").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, Arabic") << str(u"#قواعد اللعبة").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, ASCII with ©, ×, °, ±")
        << str(u"#Rules\r\n© 2026. A 3 × 5 board, 20 °C ± 2.").toUtf8() << utf8 << 0;
    // One letter and one sign add up: é and © are the two characters that are needed, though
    // neither would do alone as in the next two rows.
    QTest::newRow("UTF-8, two-byte characters only") << str(u"#café ©").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, one accented letter alone") << str(u"#Règles").toUtf8() << cp932 << 0;
    QTest::newRow("UTF-8, one sign alone") << str(u"#Vorbix © 2026").toUtf8() << cp932 << 0;
    // A stray byte among two-byte letters: one for every sixteen of them.
    QTest::newRow("UTF-8, Cyrillic with a stray byte")
        << str(u"#Правила игры\r\n").toUtf8() + "\x81" + str(u"Ответьте на пять вопросов").toUtf8() << utf8 << 0;
    QTest::newRow("UTF-8, 15 Cyrillic letters and a stray byte")
        << str(u"#Правила игры\r\n").toUtf8() + "\x81" + str(u"Отве").toUtf8() << cp932 << 0;
    // Two-byte sequences that are no text: letters of two scripts, a
    // combining mark with no letter before it, a letter outside the scripts'
    // common letters (Latin Extended-B), a C1 control.
    QTest::newRow("letters of two scripts") << str(u"#éж").toUtf8() << cp932 << 0;
    QTest::newRow("a combining mark behind no letter") << str(u"#é \u0301").toUtf8() << cp932 << 0;
    QTest::newRow("an uncommon letter") << str(u"#éǲ").toUtf8() << cp932 << 0;
    QTest::newRow("a C1 control") << str(u"#é\u0085").toUtf8() << cp932 << 0;
    // A combining mark behind a letter is neither evidence nor against it.
    QTest::newRow("decomposed accents behind letters")
        << str(u"#Re\u0300gles, re\u0301pondez, à, é").toUtf8() << utf8 << 0;
    // Half-width katakana whose single bytes pair up into two-byte UTF-8
    // sequences: ﾗｼﾞｵ (D7 BC, DE B5) and ﾈｺ (C8 BA). Whole words of them are
    // well-formed UTF-8, but only sequences of three bytes and more count.
    QTest::newRow("half-width katakana that pairs up as UTF-8") << bytes("#\xD7\xBC\xDE\xB5") << cp932 << 0;
    QTest::newRow("half-width katakana, ten words that pair up")
        << bytes("#\xD7\xBC\xDE\xB5").repeated(10) << cp932 << 0;
    QTest::newRow("half-width katakana, three words")
        << bytes("#\xBD\xC0\xB0\xC4 \xCE\xDE\xC0\xDD \xB9\xDE\xB0\xD1") << cp932 << 0;
    QTest::newRow("half-width katakana, one word") << bytes("#\xC8\xBA") << cp932 << 0;
    // Half-width katakana that pair up into letters of one script: a word
    // of them alone is taken for UTF-8 (ﾐｻﾐｽ is лн), which a rules file
    // with any other Japanese character never is.
    QTest::newRow("half-width katakana, one word that pairs up into letters")
        << bytes("#\xD0\xBB\xD0\xBD") << utf8 << 0;
    // The literals are split before "e" and "B" because both are hexadecimal digits: written in
    // one piece, \x83e would be read as a single escape. Many second bytes here are ASCII letters,
    // which can never continue a UTF-8 sequence.
    QTest::newRow("full-width katakana")
        << bytes("#\x83R\x83\x93\x83s\x83\x85\x81[\x83^\x81[\r\n\x83p\x81[\x83" "e\x83" "B\x81[\x83Q\x81[\x83\x80")
        << cp932 << 0;
}

// Builds a row from every item's name, and from every question and option of the fixture's script,
// each alone and behind a # as in a rules file. The short ones matter most, as they give the
// detection the least to go by.
void TestRulesReader::encodingOfTheGamesTexts_data()
{
    QTest::addColumn<QByteArray>("file");
    for (std::int32_t n = 1; n <= quiz::ItemCount; ++n) {
        const QString name = QString::fromUtf8(quiz::itemName(n));
        QTest::addRow("item %d", n) << inCp932(name);
        QTest::addRow("item %d as a heading", n) << inCp932('#' + name);
    }
    for (const fixtures::ScriptedQuestion& q : fixtures::questionScript()) {
        QTest::addRow("%s", qPrintable(q.variant)) << inCp932(q.text);
        QTest::addRow("%s as a heading", qPrintable(q.variant)) << inCp932('#' + q.text);
        // The variant, the number, the question and its options in one line with bars between
        // them: a longer mix of ASCII and Japanese than the rows around it.
        QTest::addRow("%s as a line of the script", qPrintable(q.variant))
            << inCp932(q.variant + '|' + QString::number(q.number) + '|' + q.text + '|' + q.options.join('|'));
        for (qsizetype i = 0; i < q.options.size(); ++i) {
            QTest::addRow("%s option %d", qPrintable(q.variant), int(i + 1)) << inCp932(q.options[i]);
            QTest::addRow("%s option %d as a heading", qPrintable(q.variant), int(i + 1))
                << inCp932('#' + q.options[i]);
        }
    }
}

// Every name and line that the game shows, in code page 932, is read as
// code page 932.
void TestRulesReader::encodingOfTheGamesTexts()
{
    QFETCH(QByteArray, file);
    // inCp932() returns nothing when the code page lacks a character of the text. An empty file is
    // itself detected as code page 932, so without this check such a row would pass and show
    // nothing.
    QVERIFY(!file.isEmpty());
    QCOMPARE(int(rules::detectEncoding(view(file)).encoding), int(rules::Encoding::Cp932));
}

void TestRulesReader::encoding()
{
    QFETCH(QByteArray, file);
    QFETCH(int, encoding);
    QFETCH(int, markBytes);
    const rules::DetectedEncoding detected = rules::detectEncoding(view(file));
    QCOMPARE(int(detected.encoding), encoding);
    QCOMPARE(int(detected.markBytes), markBytes);
}

void TestRulesReader::decode_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("out");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("0x5C is a backslash") << bytes("\x5c") << str(u"\\");
    QTest::newRow("0x7E is a tilde") << bytes("\x7e") << str(u"~");
    // Follows the Windows mapping: 81 60 becomes the full-width tilde U+FF5E and not the wave dash
    // U+301C, which other Shift_JIS tables give. The next rows hold further characters on which
    // the tables differ.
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
    // The same character as FA 40 in the next row. Decoding is not one-to-one, so a text that is
    // decoded and encoded again may come back with other bytes.
    QTest::newRow("0xEEEF NEC-selected small roman one") << bytes("\xee\xef") << str(u"\u2170");
    QTest::newRow("0xFA40 IBM small roman one") << bytes("\xfa\x40") << str(u"\u2170");
    QTest::newRow("0xFA55 IBM broken bar") << bytes("\xfa\x55") << str(u"\uFFE4");
    QTest::newRow("0xFC4B last IBM kanji") << bytes("\xfc\x4b") << str(u"\u9ED1");
    QTest::newRow("0xF040 user-defined area") << bytes("\xf0\x40") << str(u"\uE000");
    QTest::newRow("half-width katakana") << bytes("\xa1\xb1\xdf") << str(u"\uFF61\uFF71\uFF9F");
    QTest::newRow("kanji and kana") << bytes("\x93\xfa\x96\x7b\x8c\xea\x82\xa0\x83\x41") << str(u"日本語あア");
    // Single bytes without a character in the code page still give one character each, as on
    // Windows: U+0080 for 80 and private-use characters for the other four. They are not treated
    // as broken, so there is no U+FFFD.
    QTest::newRow("0x80 0xA0 0xFD-0xFF") << bytes("\x80\xa0\xfd\xfe\xff") << str(u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3");
    QTest::newRow("NUL") << bytes("a\0b") << str(u"a\0b");

    QTest::newRow("lead cut off at the end") << bytes("A\x82") << str(u"A\uFFFD");
    QTest::newRow("lead alone") << bytes("\xfc") << str(u"\uFFFD");
    // In this row and the next four the second byte cannot be a trail byte (trails run from 0x40
    // to 0xFC without 0x7F). The lead alone becomes U+FFFD and the other byte is read afresh, so
    // 0xFD still gives its U+F8F1.
    QTest::newRow("lead before CR LF") << bytes("\x82\r\n") << str(u"\uFFFD\r\n");
    QTest::newRow("lead before NUL") << bytes("\x82\0") << str(u"\uFFFD\0");
    QTest::newRow("lead before #") << bytes("\x82#") << str(u"\uFFFD#");
    QTest::newRow("lead before 0x7F") << bytes("\x82\x7f") << str(u"\uFFFD\u007F");
    QTest::newRow("lead before 0xFD") << bytes("\x82\xfd") << str(u"\uFFFD\uF8F1");
    // B1 can be a trail byte, so the pair is taken as a whole even though the code page does not
    // assign it: one U+FFFD, and no katakana from the B1. The literal is split because "A" is a
    // hexadecimal digit.
    QTest::newRow("lead before half-width katakana") << bytes("\x85\xb1" "A") << str(u"\uFFFDA");
    QTest::newRow("unassigned pair is one U+FFFD") << bytes("\x85\x80" "A") << str(u"\uFFFDA");
    // When the trail of an unassigned pair is itself ASCII, only the lead is replaced and the
    // trail is kept: 85 40 gives U+FFFD and "@". With the trail 80, in the row above, both bytes
    // go into the one U+FFFD.
    QTest::newRow("unassigned pair keeps its ASCII byte") << bytes("\x85\x40" "A") << str(u"\uFFFD@A");
    QTest::newRow("unassigned pairs in a row") << bytes("\xeb\x80\xeb\x40") << str(u"\uFFFD\uFFFD@");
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
    // All 128 bytes in one string, NUL and the control characters included, so a byte wrongly
    // taken for a lead would also spoil the one behind it.
    std::string in;
    std::u16string out;
    for (int b = 0; b < 0x80; ++b) {
        in.push_back(static_cast<char>(b));
        out.push_back(static_cast<char16_t>(b));
    }
    QCOMPARE(rules::decodeCp932(in), out);
}

// What the window puts on screen goes out as UTF-8: one to four bytes a
// character, and a lone surrogate as U+FFFD.
void TestRulesReader::encodeUtf8_data()
{
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("ASCII with CR LF") << QStringLiteral("a#\r\n") << support::bytes("a#\r\n");
    QTest::newRow("two bytes") << QStringLiteral("\u00e9") << support::bytes("\xc3\xa9");
    QTest::newRow("three bytes") << QStringLiteral("あ\u3000") << support::bytes("\xe3\x81\x82\xe3\x80\x80");
    // D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes in UTF-8.
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"\U0001F600") << support::bytes("\xf0\x9f\x98\x80");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + QLatin1Char('x')
                                         << support::bytes("\xef\xbf\xbdx");
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) << support::bytes("\xef\xbf\xbd");
    QTest::newRow("high surrogate last") << QStringLiteral("a") + QChar(0xD83D) << support::bytes("a\xef\xbf\xbd");
    QTest::newRow("two high surrogates, then a low one")
        << QString::fromUtf16(u"\xD83D\xD83D\xDE00\u00e9")
        << support::bytes("\xef\xbf\xbd\xf0\x9f\x98\x80\xc3\xa9");
}

void TestRulesReader::encodeUtf8()
{
    QFETCH(QString, chars);
    QFETCH(QByteArray, utf8);
    const std::string out = rules::encodeUtf8(chars.toStdU16String());
    QCOMPARE(QByteArray::fromStdString(out), utf8);
}

void TestRulesReader::appendKeepsWhatIsThere()
{
    // The text is not empty at the start, so a function that assigned instead of appending would
    // lose the 前.
    std::u16string text = u"前";
    rules::appendCp932("\x8c\xe3", text);
    QCOMPARE(qs(text), str(u"前後"));
}

namespace {
enum class Kind { Missing, Directory, Fifo, SymlinkToDevZero, OverLimit };
}

void TestRulesReader::unreadableFile_data()
{
    QTest::addColumn<int>("kind");
    // A part of the reason's wording, looked for with contains(). A FIFO and a device share one
    // reason, since neither is a regular file.
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << int(Kind::Missing) << str(u"見つかりません");
    QTest::newRow("directory") << int(Kind::Directory) << str(u"フォルダー");
    QTest::newRow("FIFO") << int(Kind::Fifo) << str(u"普通のファイルではありません");
    QTest::newRow("symlink to /dev/zero") << int(Kind::SymlinkToDevZero) << str(u"普通のファイルではありません");
    QTest::newRow("8 MiB + 1 byte") << int(Kind::OverLimit) << str(u"大きすぎます");
}

void TestRulesReader::unreadableFile()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);

    const ScratchDir dir;
    const QString path = dir.filePath(kName);
    // The name in the file system's encoding, for the POSIX calls and the reader; path is the same
    // name for Qt.
    const QByteArray native = QFile::encodeName(path);
    switch (Kind(kind)) {
    case Kind::Missing:
        break;
    case Kind::Directory:
        QVERIFY(QDir().mkdir(path));
        break;
    case Kind::Fifo:
        // No writer has it open, so a plain open for reading would wait for one for ever. The
        // watchdog below would then end the test.
        QVERIFY(::mkfifo(native.constData(), 0644) == 0);
        break;
    case Kind::SymlinkToDevZero:
        // A device of endless zeros whose stated size is 0: a look at the size alone would let it
        // through, and reading to the end would never finish.
        QVERIFY(::symlink("/dev/zero", native.constData()) == 0);
        break;
    case Kind::OverLimit:
        // "#T" and CR LF are 4 bytes, and 4 + (limit - 3) is the limit plus 1, or 8,388,609 bytes:
        // the smallest file that is refused.
        QVERIFY(writeFile(path, "#T\r\n" + QByteArray(qsizetype(rules::MaxRulesFileBytes - 3), 'a')));
        break;
    }

    SectionTable table = filledTable();
    const support::Watchdog watchdog;  // a reading that blocks or runs away ends the test
    rules::ReadRulesFile(table, native.toStdString());

    QCOMPARE(int(table.SectionCount), 1);
    const QString title = qs(table.SectionTitle[1]);
    const QString text = qs(table.SectionText[1]);
    // The refusal has the form of a section that was read: the title begins with a blank, and the
    // text begins with the title line. A window can show it like any other section.
    QVERIFY(title.startsWith(' '));
    QVERIFY2(title.contains(str(u"「Vorbix12-HLP.TXT」を読み込めませんでした")), qPrintable(title));
    QVERIFY(text.startsWith(title + "\r\n"));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(QDir(dir.path()).absoluteFilePath(kName)), qPrintable(text));
    // Entries 2 and 3 were filled before the reading; a refusal has to empty them as well.
    for (std::size_t k = 2; k <= rules::SectionCapacity; ++k)
        QVERIFY(table.SectionTitle[k].empty() && table.SectionText[k].empty());
}

void TestRulesReader::fileWithoutReadPermission()
{
    const ScratchDir dir;
    const QByteArray native = QFile::encodeName(dir.filePath(kName));
    QVERIFY(writeFile(dir.filePath(kName), "#T\r\nbody"));
    // Mode 0 denies the owner too, but not root. Hence the probe: if the file still opens, the
    // case cannot be set up here.
    QVERIFY(::chmod(native.constData(), 0) == 0);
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
    // The rest of the file takes 10 bytes: 4 for "#T" and CR LF, 2 for the line end behind the
    // letters, 4 for "#U" and CR LF. The QCOMPARE on the size checks this sum.
    const auto fill = qsizetype(rules::MaxRulesFileBytes - 10);
    QVERIFY(writeFile(dir.filePath(kName), "#T\r\n" + QByteArray(fill, 'a') + "\r\n#U\r\n"));
    QCOMPARE(QFileInfo(dir.filePath(kName)).size(), qint64(rules::MaxRulesFileBytes));

    SectionTable table;
    const support::Watchdog watchdog;  // a reading that blocks or runs away ends the test
    rules::ReadRulesFile(table, dir.filePath(kName).toStdString());
    QCOMPARE(int(table.SectionCount), 2);
    // " T" is 2 characters and its CR LF another 2, then come the letters; the line end before the
    // next heading is not part of the text. The heading "#U" in the last bytes shows that the file
    // was read to its end.
    QCOMPARE(table.SectionText[1].size(), std::size_t(2 + 2 + fill));
    QCOMPARE(qs(table.SectionText[2]), QString(" U"));
}

void TestRulesReader::symlinkToRegularFileIsRead()
{
    const ScratchDir dir;
    QVERIFY(writeFile(dir.filePath("real.txt"), "#T\r\nbody"));
    // What counts is what the link leads to: a regular file here, so it is read, while the link to
    // /dev/zero in unreadableFile() is refused.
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
    // Without a path the reader takes its own file name in the working directory, which the
    // ScratchDir has made its folder.
    rules::ReadRulesFile(table);
    compareTable(table, {" A", " B"}, {" A\r\na", " B"});
}

void TestRulesReader::nameMatchedExactly()
{
    const ScratchDir dir;
    // The same name in small letters. Where the file system tells the cases apart, that is another
    // file, so the rules file counts as missing.
    QVERIFY(writeFile(dir.filePath("vorbix12-hlp.txt"), "#A\r\n"));
    const QString expectedPlace = QDir::current().absoluteFilePath(kName);
    SectionTable table;
    rules::ReadRulesFile(table);

    QCOMPARE(int(table.SectionCount), 1);
    const QString text = qs(table.SectionText[1]);
    QVERIFY2(text.contains(str(u"見つかりません")), qPrintable(text));
    QVERIFY2(text.contains(expectedPlace), qPrintable(text));
}

// The refusal of one file: one section that names it, why and where.
void checkRefused(const SectionTable& table, const QString& reason, const QStringList& places)
{
    // Checks the exact form of the message. places holds the paths in the order in which they are
    // named and must have at least one; the isolates are added here, so callers give the bare
    // path.
    QCOMPARE(int(table.SectionCount), 1);
    const QString title = qs(table.SectionTitle[1]);
    const QString text = qs(table.SectionText[1]);
    QCOMPARE(title, str(u" ルールファイル「Vorbix12-HLP.TXT」を読み込めませんでした"));
    QVERIFY2(text.startsWith(title + "\r\n"), qPrintable(text));
    QVERIFY2(text.contains(str(u"理由：") + reason), qPrintable(text));
    // Each place a left-to-right isolate (LRI ... PDI) of its own.
    const auto isolated = [](const QString& place) { return QChar(0x2066) + place + QChar(0x2069); };
    QStringList lines = text.split("\r\n");
    const qsizetype at = lines.indexOf(str(u"場所：") + isolated(places.value(0)));
    QVERIFY2(at > 0, qPrintable(text));
    // Further places follow at once, one on a line, behind three full-width blanks in place of the
    // label. With a single place both sides are empty lists.
    QCOMPARE(lines.mid(at + 1, places.size() - 1), [&] {
        QStringList more;
        for (qsizetype i = 1; i < places.size(); ++i)
            more << str(u"　　　") + isolated(places[i]);
        return more;
    }());
    // The line behind the last place is empty, so no further place is named. value() also gives an
    // empty string when the message ends there.
    QCOMPARE(lines.value(at + places.size()), QString());
}

// Whether the process pid sleeps in the opening of a FIFO, waiting for the
// other end; false when the system does not say.
bool waitsForPartner(pid_t pid)
{
    // The kernel names here the function in which the process sleeps. It may also give "0" or
    // refuse, and then the tests skip.
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().trimmed() == "wait_for_partner";
}

// A writer that waits for a reader of a FIFO, as `echo hi > Vorbix12-HLP.TXT`
// does; killed and reaped at the end of the test, whatever happened. Were
// the FIFO opened and closed again, its write would end it by SIGPIPE.
struct WaitingWriter {
    explicit WaitingWriter(const QByteArray& fifo) : pid(::fork())
    {
        // The child's part. Its open blocks until someone opens the FIFO for reading. It leaves by
        // _exit(), so neither Qt's clean-up nor any destructor of the copied test runs a second
        // time; status 0 means that all 3 bytes were written.
        if (pid == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            const int fd = ::open(fifo.constData(), O_WRONLY);
            ::_exit(fd >= 0 && ::write(fd, "hi\n", 3) == 3 ? 0 : 1);
        }
    }
    // A copy would kill and reap the same process number twice, and by the second time the number
    // might belong to another process.
    WaitingWriter(const WaitingWriter&) = delete;
    WaitingWriter& operator=(const WaitingWriter&) = delete;
    ~WaitingWriter()
    {
        // The check is needed for -1 above all: kill(-1, SIGKILL) would go to every process that
        // this user may signal.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Whether it is seen waiting in its opening; false when the system does
    // not say.
    bool waiting() const { return pid > 0 && waitFor([&] { return waitsForPartner(pid); }); }

    pid_t pid; // -1 when it could not be started, or once reaped
};

// The writer is undisturbed: still waiting; then it hands its line to a
// reader and ends well.
void checkWriterUndisturbed(const QByteArray& fifo, WaitingWriter& writer)
{
    // Any opening of the FIFO for reading, however short, would have let the writer's open return.
    // If it still sleeps there, nobody opened it so.
    QVERIFY(waitsForPartner(writer.pid));
    // With O_NONBLOCK the open returns at once, and it is what releases the writer. The writer may
    // not have written yet, so poll() waits for its bytes before the read.
    const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    pollfd ready{fd, POLLIN, 0};
    const Watchdog watchdog; // the writer writes at once
    QCOMPARE(::poll(&ready, 1, -1), 1);
    // Filled with zeros, so the 3 bytes read are followed by a NUL and QByteArray(line) ends
    // there.
    char line[8] = {};
    QCOMPARE(::read(fd, line, sizeof line), ssize_t(3));
    ::close(fd);
    QCOMPARE(QByteArray(line), QByteArray("hi\n"));
    int status = 0;
    QCOMPARE(::waitpid(writer.pid, &status, 0), writer.pid);
    // Reaped now: the destructor must no longer signal this number.
    writer.pid = -1;
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
             qPrintable(WIFSIGNALED(status) ? QStringLiteral("signal %1").arg(WTERMSIG(status))
                                            : QStringLiteral("exit %1").arg(WEXITSTATUS(status))));
}

void TestRulesReader::fifoWithWaitingWriterIsLeftAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath(kName));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);

    WaitingWriter writer(fifo);
    QVERIFY(writer.pid >= 0);
    if (!writer.waiting())
        QSKIP("cannot see the writer wait in its opening (/proc/PID/wchan)");

    SectionTable table = filledTable();
    rules::ReadRulesFile(table, fifo.toStdString());
    checkRefused(table, str(u"普通のファイルではありません。"), {dir.filePath(kName)});
    checkWriterUndisturbed(fifo, writer);
}

void TestRulesReader::fifoSwappedInAgainAndAgain()
{
    // The rules file's name is a symlink that another thread turns, again
    // and again, from a regular file to a FIFO with a waiting writer and
    // back (each turn one atomic rename). However the readings fall between
    // the turns, none of them opens the FIFO for reading: the writer still
    // waits at the end. Each reading finds the one or the other.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    const QByteArray entry = QFile::encodeName(dir.filePath(kName));
    // A new link is made under this second name and then renamed over the rules file's name.
    // Deleting and making the link in its place would leave moments without any entry, in which a
    // reading would rightly say that the file is missing.
    const QByteArray turning = QFile::encodeName(dir.filePath("turning"));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    QVERIFY(writeFile(dir.filePath("rules"), "#Rules\r\n"));
    QVERIFY(::symlink("rules", entry.constData()) == 0);

    // The writer has to be waiting before the first turn; otherwise a reading could meet a FIFO
    // without a writer and nobody would notice that it was opened.
    WaitingWriter writer(fifo);
    QVERIFY(writer.pid >= 0);
    if (!writer.waiting())
        QSKIP("cannot see the writer wait in its opening (/proc/PID/wchan)");

    std::atomic<bool> stop{false};
    std::atomic<long> turns{0};
    std::thread turner([&] {
        for (bool toFifo = true; !stop; toFifo = !toFifo) {
            ::unlink(turning.constData());
            // The link targets are relative and count from the folder of the link. If a step fails
            // the thread ends, and the checks on the numbers of readings show it.
            if (::symlink(toFifo ? "fifo" : "rules", turning.constData()) != 0
                || ::rename(turning.constData(), entry.constData()) != 0)
                return;
            ++turns;
        }
    });
    // A failing check returns from the middle of the test, and destroying a thread that was not
    // joined ends the program. The guard is declared last, so it joins the thread before the
    // writer and the atomics that it uses are gone.
    const auto join = qScopeGuard([&] {
        stop = true;
        turner.join();
    });

    // A bounded number of readings; the watchdog ends one that hangs.
    const Watchdog watchdog;
    int read = 0;
    int refused = 0;
    int other = 0;
    // At least 20,000 readings, then on until both outcomes were seen 100 times, and at most
    // 200,000. If 20,000 readings gave 60 refusals, it goes on until there are 100.
    for (int i = 0; i < 200'000 && (i < 20'000 || read < 100 || refused < 100); ++i) {
        SectionTable table;
        rules::ReadRulesFile(table, entry.toStdString());
        const std::u16string& text = table.SectionText[1];
        if (text == u" Rules")
            ++read;
        else if (text.find(u"普通のファイルではありません。") != std::u16string::npos)
            ++refused;
        else
            ++other;
    }
    stop = true;
    qInfo("%d readings of the file, %d refusals of the FIFO, %ld turns", read, refused, turns.load());
    // Each reading must end in one of the two outcomes. Any other message, such as a missing file,
    // counts as other and fails the test.
    QCOMPARE(other, 0);
    QVERIFY(read >= 100 && refused >= 100);
    checkWriterUndisturbed(fifo, writer);
}

namespace {
enum class Swap { Replaced, RewrittenInPlace, Fifo, Folder, Removed };
}

void TestRulesReader::swappedFile_data()
{
    QTest::addColumn<int>("swap");
    QTest::addColumn<QString>("reason"); // null: read

    QTest::newRow("replaced by another file") << int(Swap::Replaced) << str(u"ファイルを開けませんでした。");
    QTest::newRow("replaced by a FIFO") << int(Swap::Fifo) << str(u"普通のファイルではありません。");
    QTest::newRow("replaced by a folder")
        << int(Swap::Folder) << str(u"同じ名前のフォルダーがあり、ファイルではありません。");
    QTest::newRow("removed") << int(Swap::Removed) << str(u"ファイルが見つかりません。");
    // What decides is which file it is, not what it holds: its content and length change here, and
    // it is read all the same.
    QTest::newRow("rewritten in place is the same file") << int(Swap::RewrittenInPlace) << QString();
}

// Between the look at the file (stat) and its opening, something else takes
// its place: only the file that was looked at is read.
void TestRulesReader::swappedFile()
{
    QFETCH(int, swap);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kName);
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(writeFile(path, "#Seen\r\n"));
    struct stat seen {};
    // The look is taken before the swap and handed to readStatedFile() after it. That makes a race
    // of an instant into a fixed order of steps.
    QVERIFY(::stat(native.constData(), &seen) == 0);

    switch (Swap(swap)) {
    case Swap::Replaced:
        QVERIFY(writeFile(dir.filePath("other"), "#Other\r\n"));
        // The other file is made while the first still exists, so the two cannot have the same
        // inode number. After a deletion a new file might be given the old number and pass for the
        // one that was seen.
        QVERIFY(::rename(QFile::encodeName(dir.filePath("other")).constData(), native.constData()) == 0);
        break;
    case Swap::RewrittenInPlace:
        QVERIFY(writeFile(path, "#Rewritten\r\n"));
        break;
    case Swap::Fifo:
        QVERIFY(::unlink(native.constData()) == 0 && ::mkfifo(native.constData(), 0600) == 0);
        break;
    case Swap::Folder:
        QVERIFY(::unlink(native.constData()) == 0 && QDir().mkdir(path));
        break;
    case Swap::Removed:
        QVERIFY(::unlink(native.constData()) == 0);
        break;
    }

    SectionTable table = filledTable();
    rules::readStatedFile(native.toStdString(), seen, table);
    // The null QString of the row means that the file is read. The new content is expected, so it
    // really comes from the reading after the swap.
    if (reason.isNull())
        compareTable(table, {" Rewritten"}, {" Rewritten"});
    else
        checkRefused(table, reason, {path});
}

void TestRulesReader::bidiControlsInPath()
{
    // A folder named with every bidirectional formatting character, the
    // right-to-left override of the report first.
    const ScratchDir dir;
    const QString folder = str(u"bidi-\u202ETXT.exe \u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u200E\u200F\u061C");
    QVERIFY(QDir(dir.path()).mkdir(folder));
    QVERIFY(QDir::setCurrent(dir.filePath(folder))); // the scratch folder puts the old one back

    SectionTable table;
    rules::ReadRulesFile(table);
    const QString shown = dir.path() + str(u"/bidi-<U+202E>TXT.exe <U+202A><U+202B><U+202C><U+202D><U+2066>"
                                           u"<U+2067><U+2068><U+2069><U+200E><U+200F><U+061C>/Vorbix12-HLP.TXT");
    // The whole line is compared, so not one of these characters may get through as it is.
    checkRefused(table, str(u"ファイルが見つかりません。"), {shown});
}

void TestRulesReader::shownPlace_data()
{
    QTest::addColumn<QByteArray>("path"); // its bytes
    QTest::addColumn<QString>("shown");

    // One left-to-right isolate (LRI ... PDI) on one line, in its real order.
    QTest::newRow("plain") << bytes("/tmp/a/Vorbix12-HLP.TXT") << str(u"\u2066/tmp/a/Vorbix12-HLP.TXT\u2069");
    // Each escape is the code point in at least four hexadecimal digits. Kept as they are, CR and
    // LF would let the folder's name begin a line with the message's own labels.
    QTest::newRow("CR LF that would forge lines")
        << str(u"/tmp/a\r\n理由：偽の理由\r\n場所：x/Vorbix12-HLP.TXT").toUtf8()
        << str(u"\u2066/tmp/a<U+000D><U+000A>理由：偽の理由<U+000D><U+000A>場所：x/Vorbix12-HLP.TXT\u2069");
    QTest::newRow("every other line end")
        << str(u"/a\rb\nc\u000Bd\u000Ce\u0085f\u2028g\u2029h").toUtf8()
        << str(u"\u2066/a<U+000D>b<U+000A>c<U+000B>d<U+000C>e<U+0085>f<U+2028>g<U+2029>h\u2069");
    QTest::newRow("tab, NUL-free controls, DEL, noncharacters")
        << str(u"/a\tb\u0001c\u007Fd\uFDD0e\uFDD1").toUtf8()
        << str(u"\u2066/a<U+0009>b<U+0001>c<U+007F>d<U+FDD0>e<U+FDD1>\u2069");
    // A name in a right-to-left script is an isolate of its own (FSI ...
    // PDI), so the folders around it keep their order.
    QTest::newRow("Hebrew folders")
        << str(u"/home/hebrew/אבג/דהו/Vorbix12-HLP.TXT").toUtf8()
        << str(u"\u2066/home/hebrew/\u2068אבג\u2069/\u2068דהו\u2069/Vorbix12-HLP.TXT\u2069");
    // The isolate goes around the whole name between two slashes, also when only a part of it is
    // right-to-left and it begins with Latin letters.
    QTest::newRow("Arabic and Latin in one name")
        << str(u"/x/abc عربي/y").toUtf8() << str(u"\u2066/x/\u2068abc عربي\u2069/y\u2069");
    // U+061C belongs to the Arabic block, but once escaped it is plain ASCII on the screen, so the
    // name needs no isolate.
    QTest::newRow("an escaped mark is no right-to-left letter")
        << str(u"/x/a\u061Cb\u202E/y").toUtf8() << str(u"\u2066/x/a<U+061C>b<U+202E>/y\u2069");
    // D7 begins a Hebrew letter in UTF-8 but is cut off here: it becomes U+FFFD and does not make
    // the name right-to-left.
    QTest::newRow("a byte that is no UTF-8") << bytes("/a\xFF" "b/\xD7") << str(u"\u2066/a\uFFFDb/\uFFFD\u2069");
    // Characters drawn as nothing, with which two names would look alike.
    QTest::newRow("zero-width space, joiners, word joiner")
        << str(u"/x/a\u200Bb\u200Cc\u200Dd\u2060e/y").toUtf8()
        << str(u"\u2066/x/a<U+200B>b<U+200C>c<U+200D>d<U+2060>e/y\u2069");
    QTest::newRow("U+FEFF and the soft hyphen")
        << str(u"/x/\uFEFFab\u00ADc/y").toUtf8() << str(u"\u2066/x/<U+FEFF>ab<U+00AD>c/y\u2069");
    QTest::newRow("tag characters")
        << str(u"/x/a\U000E0041\U000E007F/y").toUtf8() << str(u"\u2066/x/a<U+E0041><U+E007F>/y\u2069");
    // Only the invisible characters are escaped; the kanji and the heart that carry the variation
    // selectors stay.
    QTest::newRow("variation selectors and Hangul fillers")
        << str(u"/x/\u845B\U000E0100\u2764\uFE0F\u3164\uFFA0/y").toUtf8()
        << str(u"\u2066/x/\u845B<U+E0100>\u2764<U+FE0F><U+3164><U+FFA0>/y\u2069");
    QTest::newRow("a visible character beyond U+FFFF stays")
        << str(u"/x/\U00020BB7/y").toUtf8() << str(u"\u2066/x/\U00020BB7/y\u2069");
    // The path is shown as given and not made absolute here.
    QTest::newRow("relative") << bytes("Vorbix12-HLP.TXT") << str(u"\u2066Vorbix12-HLP.TXT\u2069");
}

void TestRulesReader::rightToLeft_data()
{
    QTest::addColumn<uint>("c");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("Hebrew alef") << 0x05D0u << true;
    QTest::newRow("Arabic alef") << 0x0627u << true;
    QTest::newRow("Arabic presentation form") << 0xFB50u << true;
    // The rows stand on both sides of the edges: U+FEFC is the last letter of its block and
    // U+FEFF, in the same block, is none. U+FDD0 to U+FDEF are a hole inside the Arabic forms, and
    // U+FDF2 behind it counts again.
    QTest::newRow("last Arabic presentation form B") << 0xFEFCu << true;
    QTest::newRow("U+FEFF") << 0xFEFFu << false;
    QTest::newRow("noncharacter U+FDD0") << 0xFDD0u << false;
    QTest::newRow("noncharacter U+FDEF") << 0xFDEFu << false;
    QTest::newRow("Arabic ligature U+FDF2") << 0xFDF2u << true;
    QTest::newRow("Latin a") << 0x0061u << false;
    QTest::newRow("hiragana a") << 0x3042u << false;
    // Beyond U+FFFF, so the function has to take whole code points and not UTF-16 units.
    QTest::newRow("Adlam") << 0x1E900u << true;
}

void TestRulesReader::rightToLeft()
{
    QFETCH(uint, c);
    QFETCH(bool, rightToLeft);
    QCOMPARE(rules::isRightToLeft(char32_t(c)), rightToLeft);
}

void TestRulesReader::shownPlace()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, shown);
    // Begins with the label, to show that the place is added behind what is there.
    std::u16string out = u"場所：";
    rules::appendShownPlace(view(path), out);
    QCOMPARE(qs(out), str(u"場所：") + shown);
}

void TestRulesReader::forgedLinesInPath()
{
    // A folder whose name holds CR LF and lines that look like the
    // message's own, with a folder of the rules file's name in it: the
    // message has one reason and one place, on one line each.
    const ScratchDir dir;
    const QString folder = str(u"a\r\n理由：偽の理由\r\n場所：x");
    // mkpath() makes both folders, the outer one and in it the one with the rules file's name,
    // which gives the refusal its reason.
    QVERIFY(QDir(dir.path()).mkpath(folder + "/" + kName));
    QVERIFY(QDir::setCurrent(dir.filePath(folder)));

    SectionTable table;
    rules::ReadRulesFile(table);
    checkRefused(table, str(u"同じ名前のフォルダーがあり、ファイルではありません。"),
                 {dir.path() + str(u"/a<U+000D><U+000A>理由：偽の理由<U+000D><U+000A>場所：x/Vorbix12-HLP.TXT")});
    const QStringList lines = qs(table.SectionText[1]).split("\r\n");
    // If the folder's CR LF got through, split() would find two lines that begin with each label.
    QCOMPARE(lines.filter(QRegularExpression(str(u"^理由："))).size(), 1);
    QCOMPARE(lines.filter(QRegularExpression(str(u"^場所："))).size(), 1);
}

void TestRulesReader::workingFolderDeleted_data()
{
    QTest::addColumn<bool>("copy"); // the data folder holds a copy
    QTest::newRow("no copy") << false;
    QTest::newRow("a copy") << true;
}

void TestRulesReader::workingFolderDeleted()
{
    // The working folder is deleted while the program is in it: the message
    // says so and names the folder that it was; the program's own copy is
    // read as when the working folder has no rules file.
    QFETCH(bool, copy);
    const ScratchDir dir;
    QTemporaryDir data;
    QVERIFY(data.isValid());
    if (copy)
        QVERIFY(writeFile(data.filePath(kName), "#Copy\r\n"));
    QVERIFY(QDir(dir.path()).mkdir("gone"));
    // The order matters: the folder must be the working directory before it is removed. Linux
    // allows that, and from then on the process stands in a folder without a path.
    QVERIFY(QDir::setCurrent(dir.filePath("gone")));
    QVERIFY(QDir(dir.path()).rmdir("gone"));

    SectionTable table;
    rules::ReadRulesFile(table, rules::RulesFileName, data.path().toStdString());
    if (copy)
        compareTable(table, {" Copy"}, {" Copy"});
    else
        checkRefused(table, str(u"作業フォルダーがもうありません（削除されました）。"),
                     {dir.filePath("gone/Vorbix12-HLP.TXT"), data.filePath(kName)});
}

namespace {
// What lies under the rules file's name in a folder.
enum class Entry { Nothing, File, Folder, Fifo, DanglingLink };

// Returns false when the entry could not be made, so a test does not go on with another set-up
// than its row says.
bool makeEntry(const QString& folder, Entry entry, const QByteArray& content)
{
    const QString path = QDir(folder).filePath(kName);
    const QByteArray native = QFile::encodeName(path);
    switch (entry) {
    case Entry::Nothing: return true;
    case Entry::File: return writeFile(path, content);
    case Entry::Folder: return QDir().mkdir(path);
    case Entry::Fifo: return ::mkfifo(native.constData(), 0600) == 0;
    // The target does not exist but the link does, so the folder does have an entry of that name.
    case Entry::DanglingLink: return ::symlink("nowhere", native.constData()) == 0;
    }
    // Reached only by a number that is none of the enumerators, as the rows carry the entries as
    // int.
    return false;
}
} // namespace

void TestRulesReader::lookup_data()
{
    QTest::addColumn<int>("here");     // in the working directory
    QTest::addColumn<int>("copy");     // in the data folder
    QTest::addColumn<QString>("title"); // the first title when read
    QTest::addColumn<QString>("reason"); // else the refusal's reason
    QTest::addColumn<QStringList>("places"); // ... and places: "here", "copy"

    // A null string marks what a row does not have: a null reason means that the file is read, and
    // a refusal has a null title.
    const QString read;
    const QStringList none;
    QTest::newRow("here wins") << int(Entry::File) << int(Entry::File) << " Here" << read << none;
    QTest::newRow("only here") << int(Entry::File) << int(Entry::Nothing) << " Here" << read << none;
    QTest::newRow("nothing here: the copy") << int(Entry::Nothing) << int(Entry::File) << " Copy" << read << none;
    // Anything under that name in the working directory ends the search, even if it cannot be
    // read. The good copy is then neither read nor named.
    QTest::newRow("a folder here, nothing else read")
        << int(Entry::Folder) << int(Entry::File) << read << str(u"同じ名前のフォルダーがあり、ファイルではありません。")
        << QStringList{"here"};
    QTest::newRow("a FIFO here, nothing else read")
        << int(Entry::Fifo) << int(Entry::File) << read << str(u"普通のファイルではありません。")
        << QStringList{"here"};
    // The reason is the one for a missing file, yet only one place is named: the link itself
    // counts as an entry, so the copy is not tried.
    QTest::newRow("a dangling link here, nothing else read")
        << int(Entry::DanglingLink) << int(Entry::File) << read << str(u"ファイルが見つかりません。")
        << QStringList{"here"};
    QTest::newRow("neither place: both named")
        << int(Entry::Nothing) << int(Entry::Nothing) << read << str(u"ファイルが見つかりません。")
        << QStringList{"here", "copy"};
    // Nothing lies in the working directory, so the refusal is about the copy and names that place
    // alone.
    QTest::newRow("the copy is a folder")
        << int(Entry::Nothing) << int(Entry::Folder) << read << str(u"同じ名前のフォルダーがあり、ファイルではありません。")
        << QStringList{"copy"};
}

void TestRulesReader::lookup()
{
    QFETCH(int, here);
    QFETCH(int, copy);
    QFETCH(QString, title);
    QFETCH(QString, reason);
    QFETCH(QStringList, places);

    const ScratchDir work;
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QVERIFY(makeEntry(work.path(), Entry(here), "#Here\r\n"));
    QVERIFY(makeEntry(data.path(), Entry(copy), "#Copy\r\n"));

    SectionTable table = filledTable();
    rules::ReadRulesFile(table, rules::RulesFileName, data.path().toStdString());
    if (reason.isNull()) {
        // Both files hold a heading and no body, so title and text are the same.
        compareTable(table, {title}, {title});
        return;
    }
    // The rows can only say "here" or "copy", because the two folders get their paths when the
    // test runs. QFETCH gives a local copy of the list, which may be changed.
    for (QString& place : places)
        place = QDir(place == "here" ? work.path() : data.path()).filePath(kName);
    checkRefused(table, reason, places);
}

void TestRulesReader::dataFolder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("data");

    // The last folder of the program's path is replaced by share/vorbix, whether it is called bin
    // or games. It is worked out from the path alone; the test makes none of these folders.
    QTest::newRow("/usr/bin") << "/usr/bin" << "/usr/share/vorbix";
    QTest::newRow("/usr/games") << "/usr/games" << "/usr/share/vorbix";
    QTest::newRow("under DESTDIR") << "/tmp/stage/opt/vorbix/bin" << "/tmp/stage/opt/vorbix/share/vorbix";
    QTest::newRow("build tree") << "/src/build/ci/bin" << "/src/build/ci/share/vorbix";
    // The slash at the end must not count as an empty last folder, or the result would be
    // /usr/local/bin/share/vorbix.
    QTest::newRow("trailing slash") << "/usr/local/bin/" << "/usr/local/share/vorbix";
}

void TestRulesReader::dataFolder()
{
    QFETCH(QString, program);
    QFETCH(QString, data);
    QCOMPARE(QString::fromStdString(rules::dataFolderOf(program.toStdString()).native()), data);
}

void TestRulesReader::shippedRulesFile()
{
    SectionTable table;
    rules::ReadRulesFile(table, VORBIX_SHIPPED_RULES_FILE);
    const QStringList expected{str(u" 遊び方"), str(u" 質問について"), str(u" 結果画面"), str(u" キー操作"),
                               str(u" ルールの説明画面"), str(u" 表示サイズ"), str(u" その他")};
    QCOMPARE(int(table.SectionCount), int(expected.size()));
    for (int k = 1; k <= table.SectionCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        QCOMPARE(qs(table.SectionTitle[i]), expected[k - 1]);
        const QString text = qs(table.SectionText[i]);
        // Decoded as code page 932 with CR LF throughout: no broken bytes,
        // no stray CR or LF.
        QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(text));
        // Every CR and every LF belongs to a CR LF when the counts are equal.
        QCOMPARE(text.count('\r'), text.count("\r\n"));
        QCOMPARE(text.count('\n'), text.count("\r\n"));
        // The text begins with the title, so its length alone says little: more than 40 further
        // characters show that the section has a body.
        QVERIFY(text.size() > qsizetype(table.SectionTitle[i].size()) + 40);
    }
    // Sections 1, 2, 3 and 6 are joined, and the captions have to be in these: one that stood only
    // in another section would fail.
    const QString all = qs(table.SectionText[1]) + qs(table.SectionText[2]) + qs(table.SectionText[3]) +
                        qs(table.SectionText[6]);
    // Every caption it explains, as the windows show it.
    for (const QString& caption : {str(u"スタート(S)"), str(u"閉じる(C)"), str(u"ルールの説明(H)"),
                                   str(u"次へ(N)"), str(u"あなたの回答"), str(u"もう一度する(A)"),
                                   str(u"もうやめる(Q)"), str(u"小さい(9ピクセル)"), str(u"普通(12ピクセル)"),
                                   str(u"大きい(16ピクセル)")})
        QVERIFY2(all.contains(caption), qPrintable(caption));
}

// Makes main() with a QCoreApplication, so the tests run without a display. The moc file has to be
// included behind it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestRulesReader)
#include "rules_reader_reading.moc"
