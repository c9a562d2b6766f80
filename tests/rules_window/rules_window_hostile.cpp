// SPDX-License-Identifier: MIT
// Hostile rules files, seen through the whole program: the title window's
// rules button opens the rules window at once and with a sound section
// table, whatever lies in the working directory under "Vorbix12-HLP.TXT"
// (an empty or binary file, one at or just over the size limit, a line of
// megabytes, NUL bytes, broken code page 932, odd line ends, markup, far too
// many headings, UTF-8 and UTF-16, a right-to-left override, a FIFO, a
// folder, a link to /dev/zero, nothing at all; fixtures/HostileRules.h).
// Then a whole game is played beside it and Quit ends the program.

#include "tests/support/EventLoop.h"
#include "fixtures/HostileRules.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Keys.h"
#include "tests/support/Literals.h"
#include "tests/support/Watchdog.h"
#include "forms/qt/Fonts.h"
#include "quiz/Catalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include <QComboBox>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

using namespace support;

namespace {

// The text box lays out no line longer than this: a longer one is put in
// pieces there, and still reads back whole.
constexpr qsizetype kLongestShownLine = 4096;
// The list shows at most this many characters of a title, "…" included.
constexpr qsizetype kLongestShownTitle = 256;

// The longest line that the text box lays out: its paragraphs' lines.
qsizetype longestLine(const QPlainTextEdit* box)
{
    qsizetype longest = 0;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        for (const QString& line : b.text().split(QChar::LineSeparator))
            longest = std::max(longest, line.size());
    return longest;
}

// Characters the window must never show raw: controls other than tab and
// the CR LF between lines, a lone CR or LF, DEL and the C1 controls. (What
// the text box takes as a paragraph break it gives back as a line end.)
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

// Section 10 of thousandHeadings(): its own heading and everything after.
QString thousandHeadingsLast()
{
    QString text = QStringLiteral(" H10\r\nbody 10");
    for (int k = 11; k <= 1000; ++k)
        text += QStringLiteral("\r\n#H%1\r\nbody %1").arg(k);
    return text;
}

}  // namespace

class TestHostileRules : public support::ProgramTest {
    Q_OBJECT

private slots:
    void hostileRules_data();
    void hostileRules();
};

void TestHostileRules::hostileRules_data()
{
    QTest::addColumn<QString>("name");      // of the hostile file
    QTest::addColumn<bool>("byKey");         // Alt+H and Alt+N, or clicks
    QTest::addColumn<int>("count");          // SectionCount
    QTest::addColumn<QStringList>("titles");  // the list; empty: not known ahead
    QTest::addColumn<QString>("firstText");  // Text1 on opening; null: not known ahead
    QTest::addColumn<QString>("lastText");   // Text1 at the last entry; null: not checked
    QTest::addColumn<QString>("reason");     // the file is refused for this; null: it is read

    const QString none;
    const QStringList unknown;

    QTest::newRow("empty") << QStringLiteral("empty") << true << 1 << QStringList{QString()}
                           << QString(QLatin1String("")) << none << none;

    QTest::newRow("64 KiB of random bytes") << QStringLiteral("64 KiB of random bytes") << false << 2
                                            << unknown << none << none << none;

    QTest::newRow("exactly 8 MiB") << QStringLiteral("exactly 8 MiB") << true << 1
                                   << QStringList{QStringLiteral(" At the limit")}
                                   << QStringLiteral(" At the limit\r\n")
                                          + (QString(98, u'x') + QStringLiteral("\r\n")).repeated(83885)
                                          + QString(90, u'x') + QStringLiteral("end")
                                   << none << none;

    QTest::newRow("one byte over 8 MiB") << QStringLiteral("one byte over 8 MiB") << false << 1 << unknown
                                         << none << none << QStringLiteral("大きすぎます");

    const QString longText = QStringLiteral(" One long line\r\n") + QString(QLatin1String("0123456789")).repeated(500'000);
    QTest::newRow("a line of 5 MB") << QStringLiteral("a line of 5 MB") << true << 2
                                    << QStringList{QStringLiteral(" One long line"), QStringLiteral(" After")}
                                    << longText << QStringLiteral(" After\r\nend") << none;

    QTest::newRow("NUL bytes") << QStringLiteral("NUL bytes") << false << 1 << QStringList{QStringLiteral(" N␀ul")}
                               << QStringLiteral(" N␀ul\r\n␀␀␀\r\nafter␀end␀") << none << none;

    QTest::newRow("invalid code page 932")
        << QStringLiteral("invalid code page 932")
        << true << 1 << QStringList{QStringLiteral(" Bad\uFFFD")}
        << QStringLiteral(" Bad\uFFFD\r\nlone\uFFFD lead\r\nbad\uFFFDtrail\r\ndel\uFFFD␡\r\n"
                          "\uFFFD#not a heading\r\nokあ\r\ncut\uFFFD")
        << none << none;

    QTest::newRow("lone CR and lone LF") << QStringLiteral("lone CR and lone LF") << false << 2
        << QStringList{QStringLiteral(" A"), QStringLiteral(" B")}
        << QStringLiteral(" A\r\nline a1\r\nline a2\r\n\r\n") << QStringLiteral(" B\r\nb1\r\n\r\nb2") << none;

    QTest::newRow("markup and control characters") << QStringLiteral("markup and control characters")
        << true << 2
        << QStringList{QStringLiteral(" <b>bold</b> &amp; <i>x"), QStringLiteral(" <img src=x onerror=alert(1)>␁")}
        << QStringLiteral(" <b>bold</b> &amp; <i>x\r\n<html><body><h1>Big</h1><script>alert(1)</script>\r\n"
                          "<br/>&lt;&#35;␛[31mred␛[0m␇␈␋␌␡\ttab")
        << QStringLiteral(" <img src=x onerror=alert(1)>␁") << none;

    QStringList tenTitles;
    for (int k = 1; k <= 10; ++k)
        tenTitles << QStringLiteral(" H%1").arg(k);
    QTest::newRow("1000 headings") << QStringLiteral("1000 headings") << false << 10 << tenTitles
                                   << QStringLiteral(" H1\r\nbody 1") << thousandHeadingsLast() << none;

    const QStringList twoTitles{QStringLiteral(" 遊び方"), QStringLiteral(" 二番目")};
    const QString firstOfTwo = QStringLiteral(" 遊び方\r\n本文です");
    const QString lastOfTwo = QStringLiteral(" 二番目\r\n二の本文");
    for (const char* unicode : {"UTF-8 with BOM", "UTF-16 LE with BOM", "UTF-16 BE with BOM", "UTF-8 without BOM"})
        QTest::newRow(unicode) << QString::fromLatin1(unicode) << true << 2 << twoTitles << firstOfTwo << lastOfTwo
                               << none;
    // Each one U+FFFD, on one line, which comes in pieces.
    const QString filled = QStringLiteral(" A\r\nx") + QString(2796201, QChar(0xFFFD));
    for (const char* name : {"8 MiB of U+2029", "8 MiB of U+FDD0", "8 MiB of U+FDD1"})
        QTest::newRow(name) << QString::fromLatin1(name) << true << 1 << QStringList{QStringLiteral(" A")} << filled
                            << none << none;
    QTest::newRow("8 MiB of U+2029 in UTF-16")
        << QStringLiteral("8 MiB of U+2029 in UTF-16") << false << 1 << QStringList{QStringLiteral(" A")}
        << QStringLiteral(" A\r\nx") + QString(4194298, QChar(0xFFFD)) << none << none;
    // Kept, but closed at the end of its line.
    QTest::newRow("right-to-left override")
        << QStringLiteral("right-to-left override") << false << 1 << QStringList{QStringLiteral(" RLO")}
        << QStringLiteral(" RLO\r\n\u202Eabc\u202C\r\ndef") << none << none;

    QTest::newRow("a FIFO") << QStringLiteral("a FIFO") << true << 1 << unknown << none << none
                            << QStringLiteral("普通のファイルではありません");
    QTest::newRow("a folder") << QStringLiteral("a folder") << false << 1 << unknown << none << none
                              << QStringLiteral("フォルダー");
    QTest::newRow("a symlink to /dev/zero") << QStringLiteral("a symlink to /dev/zero") << true << 1 << unknown
                                            << none << none << QStringLiteral("普通のファイルではありません");
    QTest::newRow("missing") << QStringLiteral("missing") << false << 1 << unknown << none << none
                             << QStringLiteral("見つかりません");
}

void TestHostileRules::hostileRules()
{
    QFETCH(QString, name);
    QFETCH(bool, byKey);
    QFETCH(int, count);
    QFETCH(QStringList, titles);
    QFETCH(QString, firstText);
    QFETCH(QString, lastText);
    QFETCH(QString, reason);

    const QString path = QDir::current().absoluteFilePath(hostile::kFileName);
    const hostile::HostileFile* file = hostile::find(name);
    QVERIFY2(file, qPrintable(name));
    QVERIFY(hostile::place(*file, QDir::current()));

    // A reading that blocks or runs away never returns to the event loop:
    // the watchdog ends the test then.
    const support::Watchdog watchdog;
    Program& p = *fx.program;
    // Only the working directory: the program's own copy stays out of it.
    p.thelp.setDataFolder({});
    p.start();
    QVERIFY(p.form1.isVisible());
    QVERIFY(support::activate(p.form1));

    // The press opens the rules window, painted.
    QVERIFY(support::press(p.form1, Form1Control::Command3, byKey, Qt::Key_H));
    QVERIFY(support::waitFor([&] { return p.thelp.isVisible(); }));
    QVERIFY(support::waitExposed(forms::qt::widgetOf(p.thelp)));
    QVERIFY(!forms::qt::widgetOf(p.thelp)->grab().isNull());
    QVERIFY(p.form1.isVisible());
    QCOMPARE(QString::fromStdString(p.thelp.caption()), QStringLiteral("ルールの説明"));

    // A sound section table, and the window shows it.
    const rules::SectionTable& table = p.thelp.sections();
    QVERIFY2(table.SectionCount >= 1 && table.SectionCount <= 10,
             qPrintable(QString::number(table.SectionCount)));
    QCOMPARE(int(table.SectionCount), count);
    const auto* list = forms::qt::controlOf<QComboBox>(p.thelp, THELPControl::Combo1);
    QVERIFY(list);
    QCOMPARE(list->count(), int(table.SectionCount));
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(p.thelp.position(THELPControl::Combo1), 0);
    if (!titles.isEmpty())
        QCOMPARE(items(list), titles);
    for (const QString& title : items(list))
        QVERIFY(showsOnlyPrintable(title) && !title.contains(QLatin1Char('\r'))
                && title.size() <= kLongestShownTitle);

    const QString shown = QString::fromStdString(p.thelp.text(THELPControl::Text1));
    QVERIFY(showsOnlyPrintable(shown));
    const auto* box = forms::qt::controlOf<QPlainTextEdit>(p.thelp, THELPControl::Text1);
    QVERIFY(box);
    QVERIFY(longestLine(box) <= kLongestShownLine);
    if (!firstText.isNull())
        QVERIFY2(shown == firstText, qPrintable(shown.left(300)));

    if (!reason.isNull()) {
        // Refused: one section that says so, naming the file, why and where.
        QCOMPARE(list->count(), 1);
        QVERIFY2(list->itemText(0).contains(hostile::kFileName), qPrintable(list->itemText(0)));
        QVERIFY2(shown.startsWith(list->itemText(0)), qPrintable(shown));
        QVERIFY2(shown.contains(hostile::kFileName), qPrintable(shown));
        QVERIFY2(shown.contains(path), qPrintable(shown + QStringLiteral("\nnot naming ") + path));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
    }

    // The player picks the last entry: nothing of the file is lost there.
    if (!lastText.isNull()) {
        QTest::keyClick(forms::qt::controlOf(p.thelp, THELPControl::Combo1), Qt::Key_End);
        QCOMPARE(p.thelp.position(THELPControl::Combo1), list->count() - 1);
        QCOMPARE(QString::fromStdString(p.thelp.text(THELPControl::Text1)), lastText);
    }
    const int position = p.thelp.position(THELPControl::Combo1);
    const QString showing = QString::fromStdString(p.thelp.text(THELPControl::Text1));

    // The game goes on beside it.
    QVERIFY(support::pressAlt(p.form1, Qt::Key_S));
    QVERIFY(!p.form1.isOpen());
    QVERIFY(p.form2.isVisible());
    QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問1"));
    QVERIFY(p.thelp.isVisible());
    for (int q = 1; q <= 5; ++q) {
        QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問%1").arg(q));
        QVERIFY(support::press(p.form2, Form2Control::Command1, byKey, Qt::Key_N));
    }
    QVERIFY(!p.form2.isOpen());
    QVERIFY(p.form3.isVisible());
    QVERIFY(p.thelp.isVisible());
    QCOMPARE(support::shownWindows(), (QStringList{"Form3", "THELP"}));
    QCOMPARE(p.thelp.position(THELPControl::Combo1), position);
    QCOMPARE(QString::fromStdString(p.thelp.text(THELPControl::Text1)), showing);
    QVERIFY(!p.runtime.finished());

    // Quit ends the program, the rules window with it.
    bool pressed = false;
    const int rc = support::runUntilEnd(p.runtime, {[&] { pressed = support::pressAlt(p.form3, Qt::Key_Q); }});
    QVERIFY(pressed);
    QCOMPARE(rc, 0);
    QVERIFY(p.runtime.finished());
    QVERIFY(p.runtime.ended());
    QCOMPARE(p.runtime.openForms(), 0);
    QCOMPARE(support::shownWindows(), QStringList{});
    support::flushDeletes();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

QTEST_MAIN(TestHostileRules)
#include "rules_window_hostile.moc"
