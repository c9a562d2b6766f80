// Hostile rules files, seen through the whole program: the title window's
// rules button opens the rules window at once and with a sound section
// table, whatever lies in the working directory under "Vorbix12-HLP.TXT"
// (an empty or binary file, one at or just over the size limit, a line of
// megabytes, NUL bytes, broken code page 932, odd line ends, markup, far too
// many headings, a FIFO, a folder, a link to /dev/zero, nothing at all).
// Then a whole game is played beside it and Quit ends the program.

#include "../screens/windows/WindowsTest.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <stop_token>
#include <thread>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORBIX_HOSTILE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORBIX_HOSTILE_SANITIZED 1
#endif

// The rules window opens within a second of the press; a sanitized build
// runs several times slower and gets five.
#ifdef VORBIX_HOSTILE_SANITIZED
constexpr qint64 kOpeningMs = 5000;
#else
constexpr qint64 kOpeningMs = 1000;
#endif

// The window shows no line longer than this: a longer one comes in pieces.
constexpr qsizetype kLongestShownLine = 4096;
// The list shows at most this many characters of a title, "…" included.
constexpr qsizetype kLongestShownTitle = 256;

constexpr qsizetype kLimit = 8 * 1024 * 1024;

const QString kFileName = QStringLiteral("Vorbix12-HLP.TXT");

// What lies in the working directory under the rules file's name.
enum class Kind { File, Fifo, Folder, LinkToDevZero, Missing };

// A reading that blocks or runs away never returns to the event loop, so
// no timeout inside the test can see it. This watchdog thread ends the test
// with a message instead of leaving it to hang until ctest kills it.
class HangGuard {
public:
    HangGuard(const char* row, std::chrono::seconds limit)
        : thread_([row, limit](std::stop_token stop) {
              std::mutex m;
              std::condition_variable_any cv;
              std::unique_lock lock(m);
              cv.wait_for(lock, stop, limit, [] { return false; });
              if (!stop.stop_requested()) {
                  std::fprintf(stderr, "FAIL! %s: the program hung for %lld s\n", row,
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          })
    {
    }

private:
    std::jthread thread_;
};

// Bytes from a literal, NULs included.
template <std::size_t N>
QByteArray bytes(const char (&s)[N])
{
    return QByteArray(s, static_cast<qsizetype>(N - 1));
}

// A section "#At the limit" of lines of x, ending in "end", exactly size bytes.
QByteArray sizedFile(qsizetype size)
{
    QByteArray file = "#At the limit\r\n";
    file.reserve(size);
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    while (file.size() + line.size() + 3 <= size)
        file += line;
    file += QByteArray(size - file.size() - 3, 'x') + "end";
    return file;
}

// The text of a one-section ASCII file with CR LF line ends, as shown: the
// "#" becomes a space and a line end at the very end adds no line.
QString asciiSection(const QByteArray& file)
{
    QString text = QLatin1Char(' ') + QString::fromLatin1(file.mid(1));
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

// 64 KiB of random bytes, the same on every run.
QByteArray randomBytes()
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

// The number of sections of a file: its heading lines (CR LF, CR or LF end
// a line), at least one and at most ten.
int sectionCount(const QByteArray& file)
{
    int headings = 0;
    bool lineStart = true;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (lineStart && c == '#')
            ++headings;
        lineStart = c == '\r' || c == '\n';
    }
    return std::clamp(headings, 1, 10);
}

// A character of a section as the window shows it: a tab stays, the other
// C0 controls and DEL as their Control Pictures symbol, C1 as U+FFFD.
QChar shownChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t')
        return QChar(static_cast<char16_t>(0x2400 + u));
    if (u == 0x7F)
        return QChar(u'\u2421');
    if (u >= 0x80 && u <= 0x9F)
        return QChar(u'\uFFFD');
    return c;
}

// A section text (lines joined by CR LF) as the text box shows it.
QString shownText(const std::u16string& text)
{
    const QStringList lines = QString::fromStdU16String(text).split(QStringLiteral("\r\n"));
    QStringList out;
    for (const QString& line : lines) {
        QString shown(line.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < line.size(); ++i)
            shown[i] = shownChar(line[i]);
        out << shown;
    }
    return out.join(QStringLiteral("\r\n"));
}

// A section title as the list shows it: cut with "…" when very long.
QString shownTitle(const std::u16string& title)
{
    QString t = shownText(title);
    if (t.size() > kLongestShownTitle)
        t = t.left(kLongestShownTitle - 1) + QChar(u'\u2026');
    return t;
}

qsizetype longestLine(const QString& text)
{
    qsizetype longest = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        longest = std::max(longest, line.size());
    return longest;
}

// Whether the text box shows expected: the same characters, and the same
// lines, except that a line too long to show whole comes in pieces.
bool showsText(const QString& shown, const QString& expected)
{
    if (shown == expected)
        return true;
    if (longestLine(expected) <= kLongestShownLine || longestLine(shown) > kLongestShownLine)
        return false;
    QString a = shown;
    QString b = expected;
    return a.remove(QStringLiteral("\r\n")) == b.remove(QStringLiteral("\r\n"));
}

// Characters the window must never show raw: controls other than tab and
// the CR LF between lines, a lone CR or LF, DEL and the C1 controls.
bool showsOnlyPrintable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            ++i;
            continue;
        }
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F)) {
            qWarning("raw control character U+%04X at %lld", unsigned(u), static_cast<long long>(i));
            return false;
        }
    }
    return true;
}

QStringList items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// 1000 sections "#Hk" with one body line each.
QByteArray thousandHeadings()
{
    QByteArray file;
    for (int k = 1; k <= 1000; ++k) {
        const QByteArray n = QByteArray::number(k);
        file += "#H" + n + "\r\nbody " + n + "\r\n";
    }
    return file;
}

// Section 10 of thousandHeadings(): its own heading and everything after.
QString thousandHeadingsLast()
{
    QString text = QStringLiteral(" H10\r\nbody 10");
    for (int k = 11; k <= 1000; ++k)
        text += QStringLiteral("\r\n#H%1\r\nbody %1").arg(k);
    return text;
}

}  // namespace

class TestHostileRules : public QObject, protected wt::ProgramInRulesDir {
    Q_OBJECT

private slots:
    void initTestCase() { forms::installDefaultFont(); }
    void init() { make(); }
    void cleanup() { drop(); }

    void hostileRules_data();
    void hostileRules();
};

void TestHostileRules::hostileRules_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("byKey");         // Alt+H and Alt+N, or clicks
    QTest::addColumn<int>("count");          // SectionCount
    QTest::addColumn<QStringList>("titles");  // the list; empty: not known ahead
    QTest::addColumn<QString>("firstText");  // Text1 on opening; null: not known ahead
    QTest::addColumn<QString>("lastText");   // Text1 at the last entry; null: not checked
    QTest::addColumn<QString>("reason");     // the file is refused for this; null: it is read

    const QString none;
    const QStringList unknown;

    QTest::newRow("empty") << Kind::File << QByteArray() << true << 1 << QStringList{QString()}
                           << QString(QLatin1String("")) << none << none;

    const QByteArray binary = randomBytes();
    QTest::newRow("64 KiB of random bytes") << Kind::File << binary << false << sectionCount(binary)
                                            << unknown << none << none << none;

    const QByteArray atLimit = sizedFile(kLimit);
    QTest::newRow("exactly 8 MiB") << Kind::File << atLimit << true << 1
                                   << QStringList{QStringLiteral(" At the limit")}
                                   << asciiSection(atLimit) << none << none;

    QTest::newRow("one byte over 8 MiB") << Kind::File << sizedFile(kLimit + 1) << false << 1 << unknown
                                         << none << none << QStringLiteral("大きすぎます");

    QByteArray longLine = "#One long line\r\n";
    longLine += QByteArray("0123456789").repeated(500'000);
    const QString longText = QStringLiteral(" One long line\r\n") + QString(QLatin1String("0123456789")).repeated(500'000);
    longLine += "\r\n#After\r\nend\r\n";
    QTest::newRow("a line of 5 MB") << Kind::File << longLine << true << 2
                                    << QStringList{QStringLiteral(" One long line"), QStringLiteral(" After")}
                                    << longText << QStringLiteral(" After\r\nend") << none;

    QTest::newRow("NUL bytes") << Kind::File << bytes("\0#not a heading\r\n#N\0ul\r\n\0\0\0\r\nafter\0end\0")
                               << false << 1 << QStringList{QStringLiteral(" N␀ul")}
                               << QStringLiteral(" N␀ul\r\n␀␀␀\r\nafter␀end␀") << none << none;

    // Lone lead bytes before a byte that is no trail byte, a lead byte with
    // a trail byte that together are no character, a lead byte before DEL,
    // one in front of a "#", and a lead byte cut off by the end of the file.
    QTest::newRow("invalid code page 932")
        << Kind::File
        << bytes("#Bad\x82\r\n"
                 "lone\x88 lead\r\n"
                 "bad\x82\x80trail\r\n"
                 "del\x81\x7F\r\n"
                 "\x82#not a heading\r\n"
                 "ok\x82\xA0\r\n"
                 "cut\x82")
        << true << 1 << QStringList{QStringLiteral(" Bad\uFFFD")}
        << QStringLiteral(" Bad\uFFFD\r\nlone\uFFFD lead\r\nbad\uFFFDtrail\r\ndel\uFFFD␡\r\n"
                          "\uFFFD#not a heading\r\nokあ\r\ncut\uFFFD")
        << none << none;

    // CR, LF and CR LF each end a line; LF CR is two line ends; the LF at
    // the very end adds no line.
    QTest::newRow("lone CR and lone LF")
        << Kind::File << bytes("#A\rline a1\nline a2\r\n\n\r#B\nb1\r\rb2\n") << false << 2
        << QStringList{QStringLiteral(" A"), QStringLiteral(" B")}
        << QStringLiteral(" A\r\nline a1\r\nline a2\r\n\r\n") << QStringLiteral(" B\r\nb1\r\n\r\nb2") << none;

    QTest::newRow("markup and control characters")
        << Kind::File
        << bytes("#<b>bold</b> &amp; <i>x\r\n"
                 "<html><body><h1>Big</h1><script>alert(1)</script>\r\n"
                 "<br/>&lt;&#35;\x1B[31mred\x1B[0m\x07\x08\x0B\x0C\x7F\ttab\r\n"
                 "#<img src=x onerror=alert(1)>\x01\r\n")
        << true << 2
        << QStringList{QStringLiteral(" <b>bold</b> &amp; <i>x"), QStringLiteral(" <img src=x onerror=alert(1)>␁")}
        << QStringLiteral(" <b>bold</b> &amp; <i>x\r\n<html><body><h1>Big</h1><script>alert(1)</script>\r\n"
                          "<br/>&lt;&#35;␛[31mred␛[0m␇␈␋␌␡\ttab")
        << QStringLiteral(" <img src=x onerror=alert(1)>␁") << none;

    QStringList tenTitles;
    for (int k = 1; k <= 10; ++k)
        tenTitles << QStringLiteral(" H%1").arg(k);
    QTest::newRow("1000 headings") << Kind::File << thousandHeadings() << false << 10 << tenTitles
                                   << QStringLiteral(" H1\r\nbody 1") << thousandHeadingsLast() << none;

    QTest::newRow("a FIFO") << Kind::Fifo << QByteArray() << true << 1 << unknown << none << none
                            << QStringLiteral("普通のファイルではありません");
    QTest::newRow("a folder") << Kind::Folder << QByteArray() << false << 1 << unknown << none << none
                              << QStringLiteral("フォルダー");
    QTest::newRow("a symlink to /dev/zero") << Kind::LinkToDevZero << QByteArray() << true << 1 << unknown
                                            << none << none << QStringLiteral("普通のファイルではありません");
    QTest::newRow("missing") << Kind::Missing << QByteArray() << false << 1 << unknown << none << none
                             << QStringLiteral("見つかりません");
}

void TestHostileRules::hostileRules()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, file);
    QFETCH(bool, byKey);
    QFETCH(int, count);
    QFETCH(QStringList, titles);
    QFETCH(QString, firstText);
    QFETCH(QString, lastText);
    QFETCH(QString, reason);

    const QString path = QDir::current().absoluteFilePath(kFileName);
    switch (kind) {
    case Kind::File:
        rules->write(file);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(QFileInfo(path).size(), file.size());
        break;
    case Kind::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Kind::Folder:
        QVERIFY(QDir::current().mkdir(kFileName));
        break;
    case Kind::LinkToDevZero:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Kind::Missing:
        QVERIFY(!QFileInfo::exists(path));
        break;
    }

    const HangGuard guard(QTest::currentDataTag(), std::chrono::seconds(60));
    Program& p = *fx.program;
    // Only the working directory: the program's own copy stays out of it.
    p.thelp.setDataFolder({});
    QSignalSpy finished(&forms::Runtime::instance(), &forms::Runtime::finished);
    p.start();
    QVERIFY(p.form1.isVisible());
    QVERIFY(wt::activate(p.form1));

    // The press opens the rules window within a second, painted.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(wt::press(p.form1, "Command3", byKey, Qt::Key_H));
    QVERIFY(QTest::qWaitFor([&] { return p.thelp.isVisible(); }, 30000));
    QVERIFY(QTest::qWaitForWindowExposed(p.thelp.window()));
    QVERIFY(!p.thelp.window()->grab().isNull());
    const qint64 opening = timer.elapsed();
    qInfo("the rules window opened after %lld ms", static_cast<long long>(opening));
    QVERIFY2(opening < kOpeningMs, qPrintable(QStringLiteral("%1 ms").arg(opening)));
    QVERIFY(p.form1.isVisible());
    QCOMPARE(p.thelp.caption(), QStringLiteral("ルールの説明"));

    // A sound section table, and the window shows it.
    const rules::SectionTable& table = p.thelp.sections();
    QVERIFY2(table.SectionCount >= 1 && table.SectionCount <= 10,
             qPrintable(QString::number(table.SectionCount)));
    QCOMPARE(int(table.SectionCount), count);
    const auto* list = p.thelp.control<QComboBox>("Combo1");
    QVERIFY(list);
    QCOMPARE(list->count(), int(table.SectionCount));
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(p.thelp.position("Combo1"), 0);
    QStringList fromTable;
    for (int k = 1; k <= table.SectionCount; ++k)
        fromTable << shownTitle(table.SectionTitle[std::size_t(k)]);
    QCOMPARE(items(list), fromTable);
    if (!titles.isEmpty())
        QCOMPARE(items(list), titles);
    for (const QString& title : items(list))
        QVERIFY(showsOnlyPrintable(title) && !title.contains(QLatin1Char('\r')));

    const QString shown = p.thelp.text("Text1");
    QVERIFY(showsOnlyPrintable(shown));
    QVERIFY(longestLine(shown) <= kLongestShownLine);
    QVERIFY(showsText(shown, shownText(table.SectionText[1])));
    if (!firstText.isNull())
        QVERIFY2(showsText(shown, firstText), qPrintable(shown.left(300)));

    if (!reason.isNull()) {
        // Refused: one section that says so, naming the file, why and where.
        QCOMPARE(list->count(), 1);
        QVERIFY2(list->itemText(0).contains(kFileName), qPrintable(list->itemText(0)));
        QVERIFY2(shown.startsWith(list->itemText(0)), qPrintable(shown));
        QVERIFY2(shown.contains(kFileName), qPrintable(shown));
        QVERIFY2(shown.contains(path), qPrintable(shown + QStringLiteral("\nnot naming ") + path));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
    }

    // The player picks the last entry: nothing of the file is lost there.
    if (!lastText.isNull()) {
        QTest::keyClick(p.thelp.control("Combo1"), Qt::Key_End);
        QCOMPARE(p.thelp.position("Combo1"), list->count() - 1);
        QCOMPARE(p.thelp.text("Text1"), lastText);
    }
    const int position = p.thelp.position("Combo1");
    const QString showing = p.thelp.text("Text1");

    // The game goes on beside it.
    QVERIFY(wt::pressAlt(p.form1, Qt::Key_S));
    QVERIFY(!p.form1.isOpen());
    QVERIFY(p.form2.isVisible());
    QCOMPARE(p.form2.caption(), QStringLiteral("質問1"));
    QVERIFY(p.thelp.isVisible());
    for (int q = 1; q <= 5; ++q) {
        QCOMPARE(p.form2.caption(), QStringLiteral("質問%1").arg(q));
        QVERIFY(wt::press(p.form2, "Command1", byKey, Qt::Key_N));
    }
    QVERIFY(!p.form2.isOpen());
    QVERIFY(p.form3.isVisible());
    QVERIFY(p.thelp.isVisible());
    QCOMPARE(wt::shownWindows(), (QStringList{"Form3", "THELP"}));
    QCOMPARE(p.thelp.position("Combo1"), position);
    QCOMPARE(p.thelp.text("Text1"), showing);
    QCOMPARE(finished.count(), 0);

    // Quit ends the program, the rules window with it.
    bool pressed = false;
    const int rc = wt::runUntilEnd({[&] { pressed = wt::pressAlt(p.form3, Qt::Key_Q); }});
    QVERIFY(pressed);
    QCOMPARE(rc, 0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(forms::Runtime::instance().ended());
    QCOMPARE(forms::Runtime::instance().openForms(), 0);
    QCOMPARE(wt::shownWindows(), QStringList{});
    wt::flushDeletes();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

QTEST_MAIN(TestHostileRules)
#include "tst_hostile.moc"
