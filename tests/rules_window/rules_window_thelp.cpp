// SPDX-License-Identifier: MIT
// Tests of the rules window THELP, offscreen: its controls and menus, the
// section list and text, the size menu, the layout on resizing, closing and
// opening again, and large or odd rules files. Each test runs in a temporary
// working directory that holds its own "Vorbix12-HLP.TXT".

#include "data/Icons.h"
#include "rules_window/RulesWindow.h"
#include "forms/qt/Icons.h"
#include "forms/qt/ProgramForms.h"
#include "forms/qt/IdleWork.h"
#include "forms/qt/Warmup.h"
#include "forms/qt/Fonts.h"
#include "tests/support/Fixtures.h"
#include "fixtures/HostileRules.h"
#include "tests/support/Literals.h"
#include "tests/support/Watchdog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>
#include <QStringEncoder>
#include <QWindow>

#include <memory>
#include <utility>

using forms::toPixels;
using namespace support;

namespace {

// A preamble and three sections, in code page 932:
//   前書き / #遊び方 / 質問に答えます。 / (empty) / #答え / 最後にわかります。 /
//   #おわりに / またどうぞ。
const QByteArray kThree = bytes(
    "\x91\x4F\x8F\x91\x82\xAB\r\n"
    "#\x97\x56\x82\xD1\x95\xFB\r\n"
    "\x8E\xBF\x96\xE2\x82\xC9\x93\x9A\x82\xA6\x82\xDC\x82\xB7\x81\x42\r\n"
    "\r\n"
    "#\x93\x9A\x82\xA6\r\n"
    "\x8D\xC5\x8C\xE3\x82\xC9\x82\xED\x82\xA9\x82\xE8\x82\xDC\x82\xB7\x81\x42\r\n"
    "#\x82\xA8\x82\xED\x82\xE8\x82\xC9\r\n"
    "\x82\xDC\x82\xBD\x82\xC7\x82\xA4\x82\xBC\x81\x42\r\n");
const QStringList kThreeTitles{str(u" 遊び方"), str(u" 答え"), str(u" おわりに")};
const QStringList kThreeTexts{str(u" 遊び方\r\n質問に答えます。\r\n"),
                              str(u" 答え\r\n最後にわかります。"),
                              str(u" おわりに\r\nまたどうぞ。")};

// Ten sections "#Section k" with two body lines each.
QByteArray tenSections(const QByteArray& tag = "Section")
{
    QByteArray file;
    for (int k = 1; k <= 10; ++k) {
        const QByteArray n = QByteArray::number(k);
        file += "#" + tag + " " + n + "\r\nline " + n + ".1\r\nline " + n + ".2\r\n";
    }
    return file;
}

QStringList tenTitles(const QString& tag = QStringLiteral("Section"))
{
    QStringList titles;
    for (int k = 1; k <= 10; ++k)
        titles << QStringLiteral(" %1 %2").arg(tag).arg(k);
    return titles;
}

QStringList tenTexts(const QString& tag = QStringLiteral("Section"))
{
    QStringList texts;
    for (int k = 1; k <= 10; ++k)
        texts << QStringLiteral(" %1 %2\r\nline %2.1\r\nline %2.2").arg(tag).arg(k);
    return texts;
}

// "ルールの説明です。" in code page 932: 18 bytes, 9 characters.
const QByteArray kJapaneseLine = bytes("\x83\x8B\x81\x5B\x83\x8B\x82\xCC\x90\xE0\x96\xBE\x82\xC5\x82\xB7\x81\x42");

// Pads file with body lines of "x" up to exactly size bytes.
void padTo(QByteArray& file, qsizetype size)
{
    while (file.size() + 102 <= size)
        file += QByteArray(100, 'x') + "\r\n";
    if (file.size() < size)
        file += QByteArray(size - file.size(), 'x');
}

// The rules file in the test's working directory.
bool writeRules(const QByteArray& content)
{
    return writeFile(kRulesFileName, content);
}

QComboBox* list(const THELP& form)
{
    return forms::qt::controlOf<QComboBox>(form, THELPControl::Combo1);
}

QPlainTextEdit* textBox(const THELP& form)
{
    return forms::qt::controlOf<QPlainTextEdit>(form, THELPControl::Text1);
}

QStringList items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The sizes whose menu item carries the check mark, as the window keeps them
// and as the menu shows them; "mismatch" when the two disagree.
QList<int> checkedSizes(const THELP& form)
{
    QList<int> out;
    for (int size : {9, 12, 16}) {
        const QAction* action = forms::qt::actionOf(form, THELPControl::Size, size);
        if (!action || action->isChecked() != form.checked({THELPControl::Size, size}))
            return {-1};
        if (action->isChecked())
            out << size;
    }
    return out;
}

// Resizes the top-level window so that its outer size, frame included, is
// w × h twips. (The offscreen platform puts a frame of a few pixels around
// its windows, so the outer size is not the widget's size.)
bool resizeOuter(THELP& form, int w, int h)
{
    QWidget* window = forms::qt::widgetOf(form);
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(toPixels(w) - frame.width(), toPixels(h) - frame.height());
    return support::waitFor([&] { return form.outerWidth() == w && form.outerHeight() == h; });
}

// The lines that the text box shows, as laid out for the last painting.
int screenLines(const QPlainTextEdit* box)
{
    int lines = 0;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        lines += b.layout()->lineCount();
    return lines;
}

// The screen line of the text box where `text` starts (the first time it
// occurs), and where in its paragraph that is; an invalid line when it is
// not shown.
std::pair<QTextLine, int> lineShowing(const QPlainTextEdit* box, const QString& text)
{
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        const qsizetype at = b.text().indexOf(text);
        if (at >= 0)
            return {b.layout()->lineForTextPosition(int(at)), int(at)};
    }
    return {QTextLine(), -1};
}

// Whether the line of the text box that shows `line` runs left to right:
// each of its characters lies right of the one before.
bool readsLeftToRight(const QPlainTextEdit* box, const QString& line)
{
    const auto [shown, at] = lineShowing(box, line);
    if (!shown.isValid())
        return false;
    for (int i = 1; i < line.size(); ++i) {
        if (!(shown.cursorToX(at + i - 1) < shown.cursorToX(at + i)))
            return false;
    }
    return true;
}

// Text saved by an editor in encoding, with a byte-order mark.
QByteArray withMark(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Where on screen the middle of `text` lies in the text box (the first time
// it occurs), in pixels: the cursor's place inside it, which belongs to no
// other run of text; -1 when it is not shown.
qreal middleOf(const QPlainTextEdit* box, const QString& text)
{
    const auto [line, at] = lineShowing(box, text);
    return line.isValid() ? line.cursorToX(int(at + text.size() / 2)) : -1;
}

// The client area: the window below its menu bar.
QSize clientSize(const THELP& form)
{
    const auto* bar = forms::qt::widgetOf(form)->findChild<QMenuBar*>();
    return {forms::qt::widgetOf(form)->width(), forms::qt::widgetOf(form)->height() - (bar ? bar->height() : 0)};
}

const forms::FormData kOtherData{
    .name = "Other",
    .caption = "other",
    .clientWidth = 1500,
    .clientHeight = 1500,
    .controls = {},
};

} // namespace

class TestRulesWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void design();
    void controlPlaces_data();
    void controlPlaces();
    void menus();
    void layoutOnFirstDisplay();

    void load_data();
    void load();
    void missingFile();
    void pickSection_data();
    void pickSection();

    void sizeMenu_data();
    void sizeMenu();

    void resize_data();
    void resize();

    void close_data();
    void close();
    void showWhileOpen();

    void controlCharacters();
    void paragraphBreaks_data();
    void paragraphBreaks();
    void everyCharacterOnALineOfItsOwn();
    void bidiControls_data();
    void bidiControls();
    void bidiControlsInPath();
    void rightToLeftFoldersInPath();
    void largeFile_data();
    void largeFile();

    void warmup();

private:
    std::unique_ptr<support::ScratchDir> dir_;   // the working directory
    std::unique_ptr<forms::Runtime> runtime_;  // of this test's run
};

void TestRulesWindow::initTestCase()
{
    forms::qt::installDefaultFont();
}

void TestRulesWindow::init()
{
    dir_ = std::make_unique<support::ScratchDir>();
    runtime_ = std::make_unique<forms::Runtime>(support::backend());
}

void TestRulesWindow::cleanup()
{
    support::flushDeletes();
    runtime_.reset();
    dir_.reset();
}

void TestRulesWindow::design()
{
    QVERIFY(writeRules(kThree));
    THELP form(*runtime_);
    form.show();
    QWidget* window = forms::qt::widgetOf(form);
    QVERIFY(window && window->isVisible());

    QCOMPARE(window->windowTitle(), str(u"ルールの説明"));
    const QImage icon = window->windowIcon().pixmap(32, 32).toImage();
    QVERIFY(!icon.isNull());
    QVERIFY(icon != forms::qt::qtIcon(vorbixIcon).pixmap(32, 32).toImage());

    QCOMPARE(clientSize(form), QSize(toPixels(5370), toPixels(4650)));

    QComboBox* combo = list(form);
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->font().families(), forms::qt::familiesFor("ＭＳ Ｐゴシック"));
    QCOMPARE(combo->font().pointSizeF(), 12.0);

    QPlainTextEdit* text = textBox(form);
    QVERIFY(text);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->font().families(), forms::qt::familiesFor("ＭＳ ゴシック"));
    QCOMPARE(text->font().pointSizeF(), 12.0);
    QCOMPARE(text->document()->defaultFont().pointSizeF(), 12.0);

    auto* button = forms::qt::controlOf<QPushButton>(form, THELPControl::ButtonClose);
    QVERIFY(button);
    QCOMPARE(button->text(), str(u"閉じる(&C)"));
    QCOMPARE(button->font().pointSizeF(), forms::qt::defaultFont().pointSizeF());
    QVERIFY(!button->isDefault() && !button->autoDefault());

    // Line1 lies along the top of the client area, right under the menu bar,
    // and takes no focus.
    QWidget* line = forms::qt::controlOf(form, THELPControl::Line1);
    QVERIFY(line);
    const auto* bar = window->findChild<QMenuBar*>();
    QVERIFY(bar);
    QCOMPARE(line->mapTo(window, QPoint(0, 0)), QPoint(0, bar->height()));
    QCOMPARE(line->focusPolicy(), Qt::NoFocus);

    // The focus starts on the list.
    QCOMPARE(window->focusWidget(), combo);

    // Typing into the text box changes nothing.
    const QString before = QString::fromStdString(form.text(THELPControl::Text1));
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("abc"));
    QTest::keyClick(text, Qt::Key_Delete);
    QTest::keyClick(text, Qt::Key_Backspace);
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)), before);
}

void TestRulesWindow::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("Combo1") << QStringLiteral("Combo1") << QRect(120, 120, 3855, 360);
    QTest::newRow("ボタン閉じる") << QStringLiteral("ボタン閉じる") << QRect(4080, 120, 1095, 375);
    // Text1's size follows the window (see resize); its place is fixed.
    QTest::newRow("Text1") << QStringLiteral("Text1") << QRect(120, 600, 0, 0);
}

void TestRulesWindow::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);

    QVERIFY(writeRules(kThree));
    THELP form(*runtime_);
    form.show();
    const QWidget* w = support::findControl(form, name);
    QVERIFY(w);
    QCOMPARE(w->pos(), QPoint(toPixels(twips.left()), toPixels(twips.top())));
    if (twips.width() > 0)
        QCOMPARE(w->size(), QSize(toPixels(twips.width()), toPixels(twips.height())));
}

void TestRulesWindow::menus()
{
    QVERIFY(writeRules(kThree));
    THELP form(*runtime_);
    form.show();
    const auto* bar = forms::qt::widgetOf(form)->findChild<QMenuBar*>();
    QVERIFY(bar);
    const QList<QAction*> top = bar->actions();
    QCOMPARE(top.size(), 2);

    // Close is a command on the bar itself.
    QCOMPARE(top[0]->text(), str(u"閉じる(&C)"));
    QVERIFY(!top[0]->menu());
    QCOMPARE(top[0], forms::qt::actionOf(form, THELPControl::MenuClose));

    QCOMPARE(top[1]->text(), str(u"表示サイズ(&S)"));
    const QMenu* sizes = top[1]->menu();
    QVERIFY(sizes);
    const QList<QAction*> sizeItems = sizes->actions();
    QCOMPARE(sizeItems.size(), 3);
    const QStringList captions{str(u"小さい(9ピクセル)&S"), str(u"普通(12ピクセル)&N"),
                               str(u"大きい(16ピクセル)&L")};
    const int indexes[] = {9, 12, 16};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sizeItems[i]->text(), captions[i]);
        QVERIFY(sizeItems[i]->isCheckable());
        QCOMPARE(sizeItems[i], forms::qt::actionOf(form, THELPControl::Size, indexes[i]));
    }
    QCOMPARE(checkedSizes(form), QList<int>{12});
}

void TestRulesWindow::layoutOnFirstDisplay()
{
    QVERIFY(writeRules(kThree));
    THELP form(*runtime_);
    form.show();
    const int w = form.outerWidth();
    const int h = form.outerHeight();
    QVERIFY(w > 0 && h >= 4650);
    // The design gives Line1 an end at 5400 and Text1 5055 × 3855; Resize on
    // first display replaces both from the outer size.
    QCOMPARE(forms::qt::controlOf(form, THELPControl::Line1)->geometry().right(), toPixels(w));
    QCOMPARE(textBox(form)->size(), QSize(toPixels(w - 500), toPixels(h - 1500)));
}

void TestRulesWindow::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<int>("screenLines");  // when no line wraps; else -1

    QTest::newRow("preamble and three sections") << kThree << kThreeTitles << kThreeTexts[0] << 3;
    QTest::newRow("no heading") << bytes("just text\r\n\r\nmore\r\n") << QStringList{QString()}
                                << QString() << 1;
    QTest::newRow("empty file") << QByteArray() << QStringList{QString()} << QString() << 1;
    QTest::newRow("ten sections") << tenSections() << tenTitles() << tenTexts()[0] << 3;
    QTest::newRow("HTML shows as it stands")
        << bytes("#<b>Bold</b> &amp;\r\n<i>x</i><br>y &lt;\r\n<p>z</p>")
        << QStringList{" <b>Bold</b> &amp;"}
        << QStringLiteral(" <b>Bold</b> &amp;\r\n<i>x</i><br>y &lt;\r\n<p>z</p>") << 3;
    QTest::newRow("empty lines inside and at the end")
        << bytes("#E\r\n\r\n\r\na\r\n\r\n\r\n") << QStringList{" E"}
        << QStringLiteral(" E\r\n\r\n\r\na\r\n\r\n") << 6;
    const QByteArray line(4000, 'w');
    QTest::newRow("a line of 4000 characters")
        << "#L\r\n" + line + "\r\nz" << QStringList{" L"}
        << " L\r\n" + QString::fromLatin1(line) + "\r\nz" << -1;
}

void TestRulesWindow::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, titles);
    QFETCH(QString, firstText);
    QFETCH(int, screenLines);

    QVERIFY(writeRules(file));
    THELP form(*runtime_);
    form.show();
    QCOMPARE(form.sections().SectionCount, titles.size());
    QCOMPARE(items(list(form)), titles);
    QCOMPARE(list(form)->currentIndex(), 0);
    QCOMPARE(list(form)->currentText(), titles[0]);
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)), firstText);
    // Each line of the section on a line of its own.
    if (screenLines >= 0) {
        forms::qt::widgetOf(form)->grab();
        QCOMPARE(::screenLines(textBox(form)), screenLines);
    }
}

void TestRulesWindow::missingFile()
{
    // Neither the working directory nor the program's data folder has one.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    THELP form(*runtime_);
    form.setDataFolder(data.path().toStdString());
    form.show();
    QVERIFY(form.isVisible());
    const rules::SectionTable& table = form.sections();
    QCOMPARE(table.SectionCount, 1);
    QCOMPARE(items(list(form)), QStringList{qs(table.SectionTitle[1])});
    QCOMPARE(list(form)->currentIndex(), 0);
    const QString text = QString::fromStdString(form.text(THELPControl::Text1));
    // Each place is a left-to-right isolate that its line closes itself: the
    // window adds no closer of its own.
    QCOMPARE(text, qs(table.SectionText[1]));
    QVERIFY(text.contains(QDir(dir_->path()).filePath("Vorbix12-HLP.TXT")));
    QVERIFY(text.contains(QDir(data.path()).filePath("Vorbix12-HLP.TXT")));
}

void TestRulesWindow::pickSection_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("byCode");     // position set by code, or -1
    QTest::addColumn<QList<int>>("keys");  // keys pressed on the list
    QTest::addColumn<int>("expected");

    const QList<int> none;
    QTest::newRow("tenth by code") << tenSections() << tenTexts() << 9 << none << 9;
    QTest::newRow("second by code") << kThree << kThreeTexts << 1 << none << 1;
    QTest::newRow("back to first by code") << kThree << kThreeTexts << 0 << QList<int>{Qt::Key_End} << 0;
    QTest::newRow("tenth by End") << tenSections() << tenTexts() << -1 << QList<int>{Qt::Key_End} << 9;
    QTest::newRow("third by Down Down")
        << tenSections() << tenTexts() << -1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("back to first by Home")
        << kThree << kThreeTexts << -1 << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    QTest::newRow("Down past the last stays")
        << kThree << kThreeTexts << -1
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 2;
}

void TestRulesWindow::pickSection()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, texts);
    QFETCH(int, byCode);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);

    QVERIFY(writeRules(file));
    THELP form(*runtime_);
    form.show();
    QComboBox* combo = list(form);
    for (int key : keys)
        QTest::keyClick(combo, Qt::Key(key));
    if (byCode >= 0)
        form.setPosition(THELPControl::Combo1, byCode);
    QCOMPARE(combo->currentIndex(), expected);
    QCOMPARE(form.position(THELPControl::Combo1), expected);
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)), texts[expected]);
}

void TestRulesWindow::sizeMenu_data()
{
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<int>("size");

    QTest::newRow("small") << QList<int>{9} << 9;
    QTest::newRow("large") << QList<int>{16} << 16;
    QTest::newRow("normal, already checked") << QList<int>{12} << 12;
    QTest::newRow("small twice") << QList<int>{9, 9} << 9;
    QTest::newRow("large then small") << QList<int>{16, 9} << 9;
    QTest::newRow("small then normal") << QList<int>{9, 12} << 12;
}

void TestRulesWindow::sizeMenu()
{
    QFETCH(QList<int>, choices);
    QFETCH(int, size);

    QVERIFY(writeRules(kThree));
    THELP form(*runtime_);
    form.show();
    const QStringList families = textBox(form)->font().families();
    const QFont listFont = list(form)->font();
    for (int choice : choices)
        forms::qt::actionOf(form, THELPControl::Size, choice)->trigger();

    QCOMPARE(checkedSizes(form), QList<int>{size});
    QPlainTextEdit* text = textBox(form);
    QCOMPARE(text->font().pointSizeF(), double(size));
    QCOMPARE(text->document()->defaultFont().pointSizeF(), double(size));
    QCOMPARE(text->font().families(), families);
    QCOMPARE(list(form)->font(), listFont);
    // The text and the section stay.
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)), kThreeTexts[0]);
}

void TestRulesWindow::resize_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("textHeight");

    // Outer sizes are whole pixels of 15 twips: 2085 is the last height
    // under 2100.
    QTest::newRow("just under 2100") << 5370 << 2085 << 100;
    QTest::newRow("exactly 2100") << 5370 << 2100 << 600;
    QTest::newRow("one pixel over 2100") << 5370 << 2115 << 615;
    QTest::newRow("very low") << 5370 << 300 << 100;
    QTest::newRow("tall") << 5370 << 9000 << 7500;
    QTest::newRow("narrow") << 1500 << 4650 << 3150;
    QTest::newRow("wide and low") << 15000 << 1995 << 100;
    QTest::newRow("wide and tall") << 15000 << 12000 << 10500;
}

void TestRulesWindow::resize()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, textHeight);

    QVERIFY(writeRules(kThree));
    THELP form(*runtime_);
    form.show();
    const QRect comboBefore = list(form)->geometry();
    const QRect buttonBefore = forms::qt::controlOf(form, THELPControl::ButtonClose)->geometry();
    const QPoint textPlace = textBox(form)->pos();

    QVERIFY(resizeOuter(form, w, h));
    QCOMPARE(textBox(form)->size(), QSize(toPixels(w - 500), toPixels(textHeight)));
    QCOMPARE(textBox(form)->pos(), textPlace);
    const QRect line = forms::qt::controlOf(form, THELPControl::Line1)->geometry();
    QCOMPARE(line.left(), 0);
    QCOMPARE(line.top(), 0);
    QCOMPARE(line.right(), toPixels(w));
    QCOMPARE(line.height(), 1);
    QCOMPARE(list(form)->geometry(), comboBefore);
    QCOMPARE(forms::qt::controlOf(form, THELPControl::ButtonClose)->geometry(), buttonBefore);

    // Back to the design size: the rule follows every change.
    const int w0 = 5370, h0 = 6000;
    QVERIFY(resizeOuter(form, w0, h0));
    QCOMPARE(textBox(form)->size(), QSize(toPixels(w0 - 500), toPixels(h0 - 1500)));
    QCOMPARE(forms::qt::controlOf(form, THELPControl::Line1)->geometry().right(), toPixels(w0));
}

void TestRulesWindow::close_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("Alt+C") << QStringLiteral("alt");
    QTest::newRow("menu command") << QStringLiteral("menu");
    QTest::newRow("title bar") << QStringLiteral("title bar");
}

void TestRulesWindow::close()
{
    QFETCH(QString, how);

    forms::Form other(kOtherData, *runtime_);
    other.show();
    QVERIFY(writeRules(kThree));
    THELP form(*runtime_);
    form.show();
    form.setPosition(THELPControl::Combo1, 2);
    forms::qt::actionOf(form, THELPControl::Size, 16)->trigger();
    QVERIFY(resizeOuter(form, 9000, 7995));
    QCOMPARE(checkedSizes(form), QList<int>{16});

    if (how == "button") {
        QTest::mouseClick(forms::qt::controlOf(form, THELPControl::ButtonClose), Qt::LeftButton);
    } else if (how == "alt") {
        QVERIFY(support::waitActive(forms::qt::widgetOf(form)));
        // The button and the menu command share the key; either closes.
        QTest::keyClick(forms::qt::widgetOf(form), Qt::Key_C, Qt::AltModifier);
        QVERIFY(support::waitFor([&] { return !form.isOpen(); }));
    } else if (how == "menu") {
        forms::qt::actionOf(form, THELPControl::MenuClose)->trigger();
    } else {
        forms::qt::widgetOf(form)->windowHandle()->close();
    }
    QVERIFY(!form.isOpen());
    QVERIFY(!form.isVisible());
    QVERIFY(!forms::qt::widgetOf(form));
    QVERIFY(other.isVisible());
    QCOMPARE((*runtime_).openForms(), 1);
    QVERIFY(!(*runtime_).ended());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next opening starts afresh and reads the changed file.
    QVERIFY(writeRules(tenSections("New")));
    form.show();
    QVERIFY(form.isVisible());
    QCOMPARE(items(list(form)), tenTitles("New"));
    QCOMPARE(list(form)->currentIndex(), 0);
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)), tenTexts("New")[0]);
    QCOMPARE(checkedSizes(form), QList<int>{12});
    QCOMPARE(textBox(form)->font().pointSizeF(), 12.0);
    QCOMPARE(clientSize(form), QSize(toPixels(5370), toPixels(4650)));
    QCOMPARE(forms::qt::widgetOf(form)->focusWidget(), list(form));
}

void TestRulesWindow::showWhileOpen()
{
    QVERIFY(writeRules(kThree));
    THELP form(*runtime_);
    form.show();
    QWidget* window = forms::qt::widgetOf(form);
    form.setPosition(THELPControl::Combo1, 1);
    forms::qt::actionOf(form, THELPControl::Size, 9)->trigger();
    QVERIFY(resizeOuter(form, 7500, 6000));

    QVERIFY(writeRules(tenSections()));
    form.show();
    QCOMPARE(forms::qt::widgetOf(form), window);
    QVERIFY(form.isVisible());
    QCOMPARE(items(list(form)), kThreeTitles);
    QCOMPARE(list(form)->currentIndex(), 1);
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)), kThreeTexts[1]);
    QCOMPARE(checkedSizes(form), QList<int>{9});
    QCOMPARE(textBox(form)->font().pointSizeF(), 9.0);
    QCOMPARE(form.outerWidth(), 7500);
    QCOMPARE(form.outerHeight(), 6000);
}

void TestRulesWindow::controlCharacters()
{
    // NUL and the other control characters of the file. A tab stays a tab;
    // every other C0 control and DEL shows as its symbol from the Control
    // Pictures block (U+2400 to U+241F, U+2421), and the C1 control that the
    // code page gives for byte 0x80 as U+FFFD: none of them cuts the text
    // short or vanishes unseen.
    QVERIFY(writeRules(bytes("#A\0B\x1B\r\n"
                             "x\0y\r\n"
                             "\x01\x02\x1F|\x7F|\x80|\tz\r\n"
                             "\0\0\0end")));
    THELP form(*runtime_);
    form.show();
    QCOMPARE(items(list(form)), QStringList{str(u" A␀B␛")});
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)), str(u" A␀B␛\r\nx␀y\r\n␁␂␟|␡|\uFFFD|\tz\r\n␀␀␀end"));
    forms::qt::widgetOf(form)->grab();
    QCOMPARE(screenLines(textBox(form)), 4);

    // And each is drawn as what it is: some installed font has its picture
    // (the Japanese faces have none; fonts-symbola brings them), so none is
    // an empty box like any other.
    for (const QChar c : str(u"␀␛␁␂␟␡")) {
        QTextLayout layout(QString(c), textBox(form)->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(runs.size() == 1 && runs[0].glyphIndexes().size() == 1);
        QVERIFY2(runs[0].glyphIndexes()[0] != 0 && runs[0].rawFont().supportsCharacter(c),
                 qPrintable(QStringLiteral("U+%1 in %2").arg(c.unicode(), 4, 16).arg(runs[0].rawFont().familyName())));
    }
}

void TestRulesWindow::paragraphBreaks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("screenLines");

    // What the text box takes as the end of a paragraph shows as U+FFFD, in
    // whichever encoding it comes, and breaks no line.
    QTest::newRow("U+2029 in UTF-8")
        << str(u"#T\r\na\u2029b\r\nc").toUtf8() << str(u" T") << str(u" T\r\na\uFFFDb\r\nc") << 3;
    QTest::newRow("U+2029 alone on a line, UTF-16 LE")
        << withMark(QStringConverter::Utf16LE, str(u"#T\r\n\u2029\r\nc")) << str(u" T")
        << str(u" T\r\n\uFFFD\r\nc") << 3;
    QTest::newRow("U+FDD0 in UTF-16 BE")
        << withMark(QStringConverter::Utf16BE, str(u"#T\r\nx\uFDD0\uFDD0y")) << str(u" T")
        << str(u" T\r\nx\uFFFD\uFFFDy") << 2;
    QTest::newRow("U+FDD1 in UTF-8 with BOM")
        << withMark(QStringConverter::Utf8, str(u"#T\r\n\uFDD1end")) << str(u" T") << str(u" T\r\n\uFFFDend")
        << 2;
    QTest::newRow("in the heading")
        << str(u"#\u2029A\uFDD0B\uFDD1\r\nbody").toUtf8() << str(u" \uFFFDA\uFFFDB\uFFFD")
        << str(u" \uFFFDA\uFFFDB\uFFFD\r\nbody") << 2;
    // U+2028 is a line break inside its paragraph, as the file means it.
    QTest::newRow("U+2028 stays a line break")
        << str(u"#T\r\na\u2028b").toUtf8() << str(u" T") << str(u" T\r\na\u2028b") << 3;
}

void TestRulesWindow::paragraphBreaks()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QFETCH(int, screenLines);

    QVERIFY(writeRules(file));
    THELP form(*runtime_);
    form.show();
    QCOMPARE(items(list(form)), QStringList{title});
    QCOMPARE(textBox(form)->toPlainText(), QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                               .replace(QChar::LineSeparator, QLatin1Char('\n')));
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)),
             QString(shown).replace(QChar::LineSeparator, QStringLiteral("\r\n")));
    forms::qt::widgetOf(form)->grab();
    QCOMPARE(::screenLines(textBox(form)), screenLines);
    QCOMPARE(textBox(form)->document()->blockCount(), 1);
}

void TestRulesWindow::everyCharacterOnALineOfItsOwn()
{
    // Every character of the Basic Multilingual Plane but the surrogates, CR,
    // LF, U+2028 and "#" (which would head a section), one a line: 63,484
    // lines below the heading. Each shows
    // on a screen line of its own, and no character starts a paragraph of
    // the text box: the lines are grouped into paragraphs of up to 1024
    // characters (about 500 of these lines), some 130 in all.
    QString text = QStringLiteral("#T");
    int lines = 0;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c == u'\r' || c == u'\n' || c == 0x2028 || c == u'#')
            continue;
        text += QStringLiteral("\r\n") + QChar(char16_t(c));
        ++lines;
    }
    QCOMPARE(lines, 63484);
    QVERIFY(writeRules(withMark(QStringConverter::Utf16LE, text)));
    THELP form(*runtime_);
    const support::Watchdog watchdog;
    form.show();
    // The text box lays out only what it shows, so the lines are counted in
    // its paragraphs: each one's lines joined by U+2028.
    int shownLines = 0;
    const QTextDocument* document = textBox(form)->document();
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        shownLines += int(b.text().count(QChar::LineSeparator)) + 1;
    QCOMPARE(shownLines, 1 + 63484);
    const int blocks = document->blockCount();
    QVERIFY2(blocks >= 100 && blocks <= 160, qPrintable(QString::number(blocks)));
}

void TestRulesWindow::bidiControls_data()
{
    QTest::addColumn<QString>("file"); // saved as UTF-8
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("after"); // a line after the controls

    // A right-to-left override, embedding or isolate ends with its line.
    QTest::newRow("RLO") << str(u"#T\r\n\u202Eabc\r\ndef") << str(u" T\r\n\u202Eabc\u202C\r\ndef") << "def";
    QTest::newRow("RLE and RLI")
        << str(u"#T\r\n\u202Bab\u2067cd\r\nghi") << str(u" T\r\n\u202Bab\u2067cd\u2069\u202C\r\nghi") << "ghi";
    QTest::newRow("RLO in the heading") << str(u"#\u202ET\r\nbody") << str(u" \u202ET\u202C\r\nbody") << "body";
    QTest::newRow("balanced stays as it is")
        << str(u"#T\r\n\u202Ex\u202C y\r\nzz") << str(u" T\r\n\u202Ex\u202C y\r\nzz") << "zz";
    QTest::newRow("a balanced isolate stays as it is")
        << str(u"#T\r\n\u2067ab\u2069 c\r\nzz") << str(u" T\r\n\u2067ab\u2069 c\r\nzz") << "zz";
    QTest::newRow("nested isolates, one closed")
        << str(u"#T\r\n\u2066\u2067ab\u2069 c\r\nzz") << str(u" T\r\n\u2066\u2067ab\u2069 c\u2069\r\nzz") << "zz";
    // A PDI closes the embeddings opened inside its isolate; a PDF inside
    // an isolate closes nothing outside it.
    QTest::newRow("a PDI closes the embedding inside")
        << str(u"#T\r\n\u2067a\u202Eb\u2069c\r\nzz") << str(u" T\r\n\u2067a\u202Eb\u2069c\r\nzz") << "zz";
    QTest::newRow("a PDF inside an isolate")
        << str(u"#T\r\n\u202Ba\u2067b\u202Cc\r\nzz")
        << str(u" T\r\n\u202Ba\u2067b\u202Cc\u2069\u202C\r\nzz") << "zz";
    QTest::newRow("closers that find nothing open")
        << str(u"#T\r\na\u2069\u202Cb\u202E\r\nzz") << str(u" T\r\na\u2069\u202Cb\u202E\u202C\r\nzz") << "zz";
    QTest::newRow("marks close nothing")
        << str(u"#T\r\n\u200Fa\u061C\u200E\r\nbc") << str(u" T\r\n\u200Fa\u061C\u200E\r\nbc") << "bc";
}

void TestRulesWindow::bidiControls()
{
    QFETCH(QString, file);
    QFETCH(QString, shown);
    QFETCH(QString, after);

    QVERIFY(writeRules(file.toUtf8()));
    THELP form(*runtime_);
    form.show();
    QCOMPARE(QString::fromStdString(form.text(THELPControl::Text1)), shown);
    forms::qt::widgetOf(form)->grab();
    QVERIFY(readsLeftToRight(textBox(form), after));
}

void TestRulesWindow::bidiControlsInPath()
{
    // Started in a folder named with a right-to-left override, without a
    // rules file: the message names the place escaped, and reads left to
    // right, the lines after it too.
    const QString folder = str(u"bidi-\u202ETXT.exe");
    QVERIFY(QDir::current().mkdir(folder));
    QVERIFY(QDir::setCurrent(folder));
    THELP form(*runtime_);
    form.setDataFolder({});
    form.show();
    const QString text = QString::fromStdString(form.text(THELPControl::Text1));
    QVERIFY2(text.contains(str(u"/bidi-<U+202E>TXT.exe/Vorbix12-HLP.TXT")), qPrintable(text));
    QVERIFY(!text.contains(QChar(0x202E)));
    forms::qt::widgetOf(form)->grab();
    QVERIFY(readsLeftToRight(textBox(form), str(u"bidi-<U+202E>TXT.exe")));
    QVERIFY(readsLeftToRight(textBox(form), str(u"ゲームはこのまま遊べます。")));
}

void TestRulesWindow::rightToLeftFoldersInPath()
{
    // Started in hebrew/אבג/דהו without a rules file: the place reads left
    // to right folder after folder, each Hebrew name right to left in
    // itself.
    const QString first = str(u"אבג");
    const QString second = str(u"דהו");
    QVERIFY(QDir::current().mkpath(QStringLiteral("hebrew/") + first + "/" + second));
    QVERIFY(QDir::setCurrent(QStringLiteral("hebrew/") + first + "/" + second));
    THELP form(*runtime_);
    form.setDataFolder({});
    form.show();
    QVERIFY(resizeOuter(form, 15000, 6000));
    forms::qt::widgetOf(form)->grab();
    const QPlainTextEdit* box = textBox(form);
    const qreal folders[] = {middleOf(box, QStringLiteral("hebrew")), middleOf(box, first), middleOf(box, second),
                             middleOf(box, QStringLiteral("/Vorbix12-HLP.TXT"))};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(folders[i] >= 0 && (i == 0 || folders[i - 1] < folders[i]),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(folders[0]).arg(folders[1]).arg(folders[2]).arg(folders[3])));
}

void TestRulesWindow::largeFile_data()
{
    QTest::addColumn<QByteArray>("file");

    constexpr qsizetype limit = 8 * 1024 * 1024;
    constexpr qsizetype fiveMB = 5 * 1000 * 1000;

    // Ten sections of short Japanese lines, exactly at the size limit.
    QByteArray lines;
    for (int k = 1; k <= 10; ++k) {
        lines += "#Section " + QByteArray::number(k) + "\r\n";
        const qsizetype end = limit * k / 10 - 200;
        while (lines.size() + kJapaneseLine.size() * 4 + 2 <= end)
            lines += kJapaneseLine + kJapaneseLine + kJapaneseLine + kJapaneseLine + "\r\n";
    }
    padTo(lines, limit);
    QTest::newRow("8 MiB of lines") << lines;

    QByteArray longJapanese = "#Long\r\n";
    while (longJapanese.size() < fiveMB)
        longJapanese += kJapaneseLine;
    longJapanese += "\r\n#After\r\n";
    padTo(longJapanese, limit);
    QTest::newRow("8 MiB, a Japanese line of 5 MB") << longJapanese;

    QTest::newRow("a line of 5 MB without a break")
        << "#Long\r\n" + QByteArray(fiveMB, 'a') + "\r\n#After\r\nend";

    QByteArray words = "#Words\r\n";
    while (words.size() < fiveMB)
        words += "word and more words, ";
    QTest::newRow("a line of 5 MB of words") << words;

    QByteArray longTitle = "#";
    while (longTitle.size() < fiveMB)
        longTitle += kJapaneseLine;
    longTitle += "\r\nbody\r\n#Second\r\n";
    QTest::newRow("a heading line of 5 MB") << longTitle;

    QTest::newRow("a line of 5 MB of NUL") << "#NUL\r\n" + QByteArray(fiveMB, '\0') + "\r\nend";

    QByteArray empty = "#Empty\r\n";
    QTest::newRow("8 MiB of empty lines")
        << empty + QByteArray("\r\n").repeated((limit - empty.size()) / 2);

    // What the text box would take as paragraph breaks, each character its
    // own paragraph were it passed through, at the size limit.
    for (const char* name : {"8 MiB of U+2029", "8 MiB of U+2029 in UTF-16", "8 MiB of U+FDD0"})
        QTest::newRow(name) << hostile::find(QString::fromLatin1(name))->bytes;
    QTest::newRow("8 MiB of U+FDD1, CR LF between")
        << "#A\r\nx" + (QString(QChar(0xFDD1)).toUtf8() + "\r\n").repeated((limit - 5) / 5);

    QByteArray lfs;
    for (int k = 1; k <= 10; ++k)
        lfs += "#S" + QByteArray::number(k) + "\n";
    QTest::newRow("8 MiB of LF in the last section") << lfs + QByteArray(limit - lfs.size(), '\n');
}

void TestRulesWindow::largeFile()
{
    QFETCH(QByteArray, file);
    QVERIFY(writeRules(file));

    THELP form(*runtime_);
    // An opening that never ends fails here. A file at the size limit, shown
    // at two text sizes, takes the better part of a minute under the
    // sanitizers on two slow cores, so the guard is ten minutes.
    const support::Watchdog watchdog{std::chrono::minutes(10)};
    form.show();
    QVERIFY(support::waitExposed(forms::qt::widgetOf(form)));
    // Painting lays out what is on screen, the list's current title included.
    const QPixmap shot = forms::qt::widgetOf(form)->grab();
    QVERIFY(!shot.isNull());

    // Nothing of a section is lost: the text box holds every character of
    // it (NUL as its symbol), a very long line in pieces.
    const rules::SectionTable& table = form.sections();
    QCOMPARE(list(form)->count(), int(table.SectionCount));
    auto check = [&](int k) {
        QString expected = qs(table.SectionText[static_cast<std::size_t>(k)]);
        expected.replace(QChar(0), QChar(0x2400));
        for (const char16_t c : {u'\u2029', u'\uFDD0', u'\uFDD1'})
            expected.replace(QChar(c), QChar(0xFFFD));
        QString shown = QString::fromStdString(form.text(THELPControl::Text1));
        const bool inPieces = shown.size() != expected.size();
        if (inPieces) {
            expected.remove(QStringLiteral("\r\n"));
            shown.remove(QStringLiteral("\r\n"));
        }
        return shown == expected;
    };
    QVERIFY(check(1));
    QVERIFY(list(form)->itemText(0).size() <= 256);
    // The text box's paragraphs do not follow the lines or the characters:
    // at most 1024 characters of short lines, or a line of up to 4096.
    const qsizetype shownChars = textBox(form)->document()->characterCount();
    const int blocks = textBox(form)->document()->blockCount();
    QVERIFY2(blocks <= shownChars / 512 + 2, qPrintable(QStringLiteral("%1 blocks").arg(blocks)));

    form.setPosition(THELPControl::Combo1, table.SectionCount - 1);
    forms::qt::widgetOf(form)->grab();
    forms::qt::actionOf(form, THELPControl::Size, 16)->trigger();
    forms::qt::widgetOf(form)->grab();
    QScrollBar* bar = textBox(form)->verticalScrollBar();
    bar->setValue(bar->maximum());
    forms::qt::widgetOf(form)->grab();
    QVERIFY(check(table.SectionCount));
}

void TestRulesWindow::warmup()
{
    // Readying the rules window in idle time leaves nothing behind, and the
    // window opened after it shows the very pixels it showed before.
    QVERIFY(writeRules(kThree));
    const support::Watchdog watchdog;
    QImage before;
    {
        THELP form(*runtime_);
        form.show();
        QVERIFY(support::waitExposed(forms::qt::widgetOf(form)));
        before = forms::qt::widgetOf(form)->grab().toImage();
    }
    support::flushDeletes();
    const qsizetype widgets = QApplication::allWidgets().size();

    forms::qt::IdleWork warm;
    forms::qt::Warmup({&THELP::Data}).addTo(warm);
    QVERIFY(!warm.finished());
    warm.startAfterFirstPaint(nullptr);
    while (!warm.finished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCOMPARE(QApplication::allWidgets().size(), widgets);

    THELP form(*runtime_);
    form.show();
    QVERIFY(support::waitExposed(forms::qt::widgetOf(form)));
    QCOMPARE(forms::qt::widgetOf(form)->grab().toImage(), before);
    QCOMPARE(items(list(form)), kThreeTitles);
}

QTEST_MAIN(TestRulesWindow)
#include "rules_window_thelp.moc"
