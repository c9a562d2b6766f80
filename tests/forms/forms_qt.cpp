// SPDX-License-Identifier: MIT
// The forms layer on a fixture form of its own: building from form data,
// the show/close lifecycle, the program's life, keys, option groups, plain
// text, text boxes, drop-down lists, menus and accessible names.
#include "forms/qt/Controls.h"
#include "forms/qt/Fonts.h"
#include "forms/Form.h"
#include "forms/Runtime.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Keys.h"
#include "tests/support/Watchdog.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace forms;
using namespace forms::qt;

namespace {

// The handle of a control of some other window.
enum class Elsewhere { Label1 };

// The handles of the fixture forms' controls and menus.
enum class Fx {
    // Op, Other and Size are arrays: one handle stands for several controls or menus, told apart
    // by the index in the tables. Label1 comes first and so has the value 0, the same as
    // Elsewhere::Label1; the misuse test relies on that to show that a handle's type counts as
    // well as its number.
    Label1, Label2, Text1, Text2, Text3, Frame1, Op, Other, Command1, Command2, Combo1, Line1,
    MenuClose, MenuSize, Size,
};

// Tab indexes out of the table's order; Label2 (tab 0) takes no focus.
constexpr Control kControls[] = {
    {Fx::Label1, 5, Kind::Label, "Label1", 0, 120, 120, 1800, 330, "ラベル", {"ＭＳ ゴシック", 15.75}, Blue},
    {Fx::Label2, 0, Kind::Label, "Label2", 0, 120, 480, 1800, 300, "説明文", {}, DefaultColour, Border},
    {Fx::Text1, 3, Kind::TextBox, "Text1", 0, 2040, 120, 2640, 900, "一行目\r\n二行目", {"ＭＳ Ｐゴシック", 12},
     DefaultColour, MultiLine | Locked | VScroll, {}, "質問"},
    {Fx::Text2, 4, Kind::TextBox, "Text2", 0, 2040, 1080, 2640, 300, nullptr, {}, DefaultColour, NoFlags,
     {}, "答え"},
    {Fx::Text3, 13, Kind::TextBox, "Text3", 0, 2040, 3000, 2640, 450, nullptr, {}, DefaultColour, MultiLine},
    {Fx::Frame1, 6, Kind::Frame, "Frame1", 0, 120, 900, 1800, 1500, "枠", {}, DefaultColour},
    {Fx::Op, 7, Kind::OptionButton, "Op", 1, 120, 240, 1500, 255, "その一", {"ＭＳ Ｐゴシック", 20.25},
     DefaultColour, Selected, Fx::Frame1},
    {Fx::Op, 8, Kind::OptionButton, "Op", 2, 120, 600, 1500, 255, "その二", {}, DefaultColour, NoFlags,
     Fx::Frame1},
    {Fx::Op, 9, Kind::OptionButton, "Op", 5, 120, 960, 1500, 255, "その五", {}, DefaultColour, NoFlags,
     Fx::Frame1},
    {Fx::Other, 10, Kind::OptionButton, "Other", 1, 2040, 1500, 1200, 255, "他一", {}, DefaultColour, Selected},
    {Fx::Other, 11, Kind::OptionButton, "Other", 2, 2040, 1800, 1200, 255, "他二", {}, DefaultColour},
    {Fx::Command1, 2, Kind::CommandButton, "Command1", 0, 2040, 2400, 1200, 450, "スタート(&S)",
     {"ＭＳ Ｐ明朝", 26.25, true}, Red},
    {Fx::Command2, 1, Kind::CommandButton, "Command2", 0, 3360, 2400, 1200, 450, "閉じる(&C)", {}, DefaultColour},
    {Fx::Combo1, 12, Kind::ComboBox, "Combo1", 0, 120, 2520, 1800, 300, nullptr, {}, DefaultColour, NoFlags,
     {}, "一覧"},
    {Fx::Line1, -1, Kind::Line, "Line1", 0, 120, 3450, 1800, 3450, nullptr, {}, DefaultColour},
};

// An entry without a parent goes on the menu bar, and one with a parent goes in that parent's
// drop-down. MenuSize therefore becomes a menu of three entries in table order, 9, 12 and 16, with
// 12 checked at first, while MenuClose stays a plain command.
constexpr Menu kMenus[] = {
    {Fx::MenuClose, "MenuClose", 0, "閉じる(&X)", {}},
    {Fx::MenuSize, "MenuSize", 0, "サイズ(&Z)", {}},
    {Fx::Size, "Size", 9, "小(&A)", Fx::MenuSize},
    {Fx::Size, "Size", 12, "中(&B)", Fx::MenuSize, true},
    {Fx::Size, "Size", 16, "大(&D)", Fx::MenuSize},
};

// Fifteen form units make one pixel, so this client area is 4800 / 15 = 320 by 3600 / 15 = 240
// pixels. The pixel values that the tests expect follow from the same division.
const FormData kData{
    .name = "Fixture",
    .caption = "フィクスチャ",
    .clientWidth = 4800,
    .clientHeight = 3600,
    .controls = kControls,
    .menus = kMenus,
};

// Uses the handle Fx::Command1 again, as tables of different forms may share handles.
// TestForm::Load looks Command1 up, so a table given to TestForm needs an entry for it.
constexpr Control kOtherControls[] = {
    {Fx::Command1, 0, Kind::CommandButton, "Command1", 0, 120, 120, 1200, 450, "次(&N)", {}, DefaultColour},
};

const FormData kOtherData{
    .name = "Other",
    .caption = "別",
    .clientWidth = 3000,
    .clientHeight = 1500,
    .controls = kOtherControls,
};

// A button and a menu-bar command with one access key, as in a viewer that
// has both a Close button and a Close menu.
constexpr Control kSharedKeyControls[] = {
    {Fx::Text1, 0, Kind::TextBox, "Text1", 0, 120, 120, 2000, 300, nullptr, {}, DefaultColour},
    {Fx::Command1, 1, Kind::CommandButton, "Command1", 0, 120, 600, 1200, 450, "閉じる(&C)", {}, DefaultColour},
};
// The command has no parent and so sits on the bar itself, where its (&C) competes with that of
// the button.
constexpr Menu kSharedKeyMenus[] = {
    {Fx::MenuClose, "MenuClose", 0, "閉じる(&C)", {}},
};
const FormData kSharedKeyData{
    .name = "SharedKey",
    .caption = "共有",
    .clientWidth = 3000,
    .clientHeight = 1500,
    .controls = kSharedKeyControls,
    .menus = kSharedKeyMenus,
};

// Window icons of one plain colour each at the sizes they are made at; each
// lives for the whole run, as the program's own icons do.
const Icon* iconOfSizes(std::initializer_list<int> sizes)
{
    // The entries of images point into the bytes held by pngs, so the arrays in pngs must neither
    // change nor go away while the icon is in use.
    struct Plain {
        std::vector<QByteArray> pngs;
        std::vector<IconImage> images;
        Icon icon;
    };
    auto* plain = new Plain;
    for (int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor(0x00, 0x8b, 0x8b));  // dark cyan
        // The buffer writes straight into the new element of the vector. The next emplace_back may
        // move the elements, so the buffer must not be used beyond its own turn of the loop.
        QBuffer buffer(&plain->pngs.emplace_back());
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The pointers are taken in a second pass, once pngs has its final length and no growth can
    // move its elements any more.
    std::size_t i = 0;
    for (int size : sizes) {
        const QByteArray& png = plain->pngs[i++];
        plain->images.push_back({size, {reinterpret_cast<const unsigned char*>(png.constData()),
                                        static_cast<std::size_t>(png.size())}});
    }
    plain->icon.images = plain->images;
    return &plain->icon;
}
// The static local makes the icon on the first call and hands out the same one afterwards. The
// data table holds just the function's address, so nothing is built until a row calls it.
const Icon* smallAndLargeIcon() { static const Icon* icon = iconOfSizes({16, 32, 64, 128, 256}); return icon; }
const Icon* smallIcon() { static const Icon* icon = iconOfSizes({16, 48}); return icon; }
const Icon* largeOnlyIcon() { static const Icon* icon = iconOfSizes({128}); return icon; }

using IconMaker = const Icon* (*)();

QList<QSize> squares(std::initializer_list<int> sizes)
{
    QList<QSize> list;
    for (int size : sizes)
        list.append(QSize(size, size));
    return list;
}

// A form whose handlers a test sets, counting what ran.
class TestForm : public FormOf<Fx> {
public:
    // Without a table of its own the form is the main fixture. handleOf searches that fixture's
    // tables, so it suits forms built with this default.
    explicit TestForm(Runtime& runtime, const FormData& data = kData) : FormOf(data, runtime) {}

    // Callbacks that a test may leave empty; the overrides below check them before calling. They
    // usually capture locals of the test by reference, so those must be alive whenever the form
    // can still call them.
    std::function<void()> onLoad, onResize;
    std::function<void(Fx, int)> onClick;
    // The counts belong to the form object and not to its window: they run on over close and
    // reopen, so a second opening gives loads == 2.
    int loads = 0, resizes = 0;
    bool visibleDuringLoad = false, controlsDuringLoad = false;
    // Keys of what was clicked, oldest first, in the form that the tables of expected values use:
    // "Command1" for a single control, "Op(2)" for an array element.
    QStringList clicks;

protected:
    // Notes the state of the window before the test's own callback runs, so that nothing the
    // callback does can change what is recorded.
    void Load() override
    {
        ++loads;
        visibleDuringLoad = window() && window()->isVisible();
        // controlOf throws for a handle that the form's table lacks. Each of the four form tables
        // here has a Command1, which is what lets one lookup serve them.
        controlsDuringLoad = forms::qt::controlOf(*this, Fx::Command1) != nullptr;
        if (onLoad)
            onLoad();
    }
    // Counts first and calls back second, so a callback that reads resizes already sees the
    // current event included.
    void Resize() override
    {
        ++resizes;
        if (onResize)
            onResize();
    }
    // Turns the handle back into its name by searching both tables. The enumerators are distinct,
    // so a handle matches entries of one name; the entries of an array share that name, and it
    // does not matter which of them sets k last.
    void Click(Fx name, int index) override
    {
        QString k;
        for (const Control& c : data().controls)
            if (c.id == name)
                k = QString::fromUtf8(c.name);
        for (const Menu& m : data().menus)
            if (m.id == name)
                k = QString::fromUtf8(m.name);
        // Index 0 means no array element and adds nothing; Op with index 2 gives "Op(2)".
        if (index)
            k += QStringLiteral("(%1)").arg(index);
        // Recorded before the callback, so a click counts even when the callback closes the form
        // or ends the program.
        clicks << k;
        if (onClick)
            onClick(name, index);
    }
};

using support::flushDeletes;

// Finds a control by its key, the counterpart of support::keyOf; several tests check that the two
// agree.
QWidget* named(TestForm& f, const QString& key)
{
    return support::findControl(f, key);
}

// The handle and array index of the fixture's control or menu with a key such
// as "Op(2)" or "Text1", as the tables give them.
std::pair<Fx, int> handleOf(const QString& key)
{
    // For "Op(2)" the bracket is at 2, so the name is "Op", and mid(3) gives "2)", which loses its
    // last character and reads as 2. For "Text1" indexOf gives -1, and the whole key is the name
    // with index 0.
    const qsizetype open = key.indexOf(QLatin1Char('('));
    const QString name = open < 0 ? key : key.left(open);
    const int index = open < 0 ? 0 : key.mid(open + 1).chopped(1).toInt();
    // Only the name is compared; the index is passed on as written. A key with an index that the
    // table lacks is therefore not caught here but by the form's accessor that receives it.
    for (const Control& c : kControls)
        if (name == QLatin1String(c.name))
            return {static_cast<Fx>(c.id.value), index};
    for (const Menu& m : kMenus)
        if (name == QLatin1String(m.name))
            return {static_cast<Fx>(m.id.value), index};
    // qFatal ends the program, so a misspelt key in a test table stops the run and no value needs
    // to be returned.
    qFatal("no control %s in the fixture", qPrintable(key));
}

bool isJapaneseFamily(const QString& family)
{
    // Takes a font as Japanese by its family name: one starting with "IPA", such as IPAGothic, or
    // one containing "CJK JP", such as Noto Sans CJK JP.
    return family.startsWith(QLatin1String("IPA")) || family.contains(QLatin1String("CJK JP"));
}

// Two options, the first lying partly under a command button, as the
// question window's do.
constexpr Control kOverlapControls[] = {
    {Fx::Op, 0, Kind::OptionButton, "Op", 1, 120, 120, 3600, 255, "その一", {}, DefaultColour, Selected},
    {Fx::Op, 1, Kind::OptionButton, "Op", 2, 120, 480, 3600, 255, "その二", {}, DefaultColour},
    {Fx::Command1, 2, Kind::CommandButton, "Command1", 0, 2400, 60, 1200, 450, "次へ(&N)", {}, DefaultColour},
};
// In pixels the button covers x 160 to 239 and y 4 to 33. Op(1), at 8,8 and 240 by 17, lies under
// it for its full height but not its full width. Op(2) starts at y 32, so the button's last two
// rows reach it as well.
const FormData kOverlapData{
    .name = "Overlap",
    .caption = "重なり",
    .clientWidth = 4000,
    .clientHeight = 1200,
    .controls = kOverlapControls,
};

// Counts the paint events of the widgets it watches.
class Paints final : public QObject {
public:
    // Counting starts here, so paints from opening the window must be over before a widget is
    // watched. Qt drops the filter by itself when this object is destroyed.
    void watch(QWidget* w) { w->installEventFilter(this); }
    // A widget that has not painted has no entry, and value() then gives 0.
    int of(const QWidget* w) const { return counts_.value(w); }

protected:
    // Returning false passes the event on, so the watched widget still paints as usual.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++counts_[o];
        return false;
    }

private:
    QHash<const QObject*, int> counts_;
};

}  // namespace

// Lets the function pointer type be a column of a test table. The macro has to stand at global
// scope, outside the unnamed namespace that declares the type.
Q_DECLARE_METATYPE(IconMaker)

class TstForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and, for a test with a table, before each row.
    // No row therefore sees forms or a finished state left by another.
    void init() { runtime_ = std::make_unique<Runtime>(support::backend()); }
    void cleanup();

    void geometry_data();
    void geometry();
    void clientArea();
    void texts_data();
    void texts();
    void fonts_data();
    void fonts();
    void colours_data();
    void colours();
    void tabOrder();
    void focusOnOpen_data();
    void focusOnOpen();

    void loadBeforeDisplay();
    void showOpenOnlyRaises();
    void reopenBuildsFresh();
    void closeClosedDoesNothing();
    void titleBarClose();
    void resizeEvents();
    void iconSizes_data();
    void iconSizes();

    void closeInsideHandler_data();
    void closeInsideHandler();

    void programEndsWhenNothingOpen_data();
    void programEndsWhenNothingOpen();
    void endStopsAtOnce();

    void accessKeys_data();
    void accessKeys();
    void sharedAccessKey();
    void lookupByClass();
    void buttonKeys_data();
    void buttonKeys();

    void optionClicks();
    void optionsByCode();
    void repaintsOnlyWhatChanged_data();
    void repaintsOnlyWhatChanged();
    void optionsClippedUnderShownButtons_data();
    void optionsClippedUnderShownButtons();
    void hiddenOptionCannotBePicked();
    void optionGroupKeys_data();
    void optionGroupKeys();

    void plainText_data();
    void plainText();

    void textBoxLines_data();
    void textBoxLines();
    void lockedTextBox();
    void longTextIsWhole_data();
    void longTextIsWhole();
    void largeTextDecodesAsShortOne();
    void scrollBars();

    void listPositionRaisesClick();
    void listUserPick();

    void menuBarCommand();
    void menuChecksOnlyByHandler_data();
    void menuChecksOnlyByHandler();

    void accessorsFailOneWay_data();
    void accessorsFailOneWay();

private:
    // The runtime of this test's run: a fresh one per test.
    Runtime& rt() { return *runtime_; }
    // Forms hold on to the runtime they were built with. In the tests they are locals, gone by the
    // time cleanup() resets this.
    std::unique_ptr<Runtime> runtime_;
};

// Runs once before the first test. Controls without a font in their row are expected at 9 points
// in a Japanese family, so the default has to be in place before a form is built.
void TstForms::initTestCase()
{
    installDefaultFont();
}

// Windows are deleted later rather than at once, so the pending deletions are carried out first,
// while the runtime still exists, and only then is the runtime dropped.
void TstForms::cleanup()
{
    flushDeletes();
    runtime_.reset();
}

// ---------------------------------------------------------------------------
// Building from form data

void TstForms::geometry_data()
{
    // The expected rectangles are the table's numbers divided by 15: Text1 at 2040, 120 with 2640
    // by 900 becomes 136, 8 with 176 by 60. A control inside a frame counts from the frame, so
    // Op(1) at 120, 240 is at 8, 16 within Frame1.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("parent");

    QTest::newRow("label") << "Label1" << QRect(8, 8, 120, 22) << "client";
    QTest::newRow("text box") << "Text1" << QRect(136, 8, 176, 60) << "client";
    QTest::newRow("frame") << "Frame1" << QRect(8, 60, 120, 100) << "client";
    QTest::newRow("option in frame") << "Op(1)" << QRect(8, 16, 100, 17) << "Frame1";
    // The array has the indexes 1, 2 and 5. Looking up 5 shows that the index is taken as an
    // identity and not as a position in the array.
    QTest::newRow("array gap") << "Op(5)" << QRect(8, 64, 100, 17) << "Frame1";
    QTest::newRow("button") << "Command1" << QRect(136, 160, 80, 30) << "client";
    QTest::newRow("list") << "Combo1" << QRect(8, 168, 120, 20) << "client";
}

void TstForms::geometry()
{
    QFETCH(QString, control);
    QFETCH(QRect, pixels);
    QFETCH(QString, parent);
    TestForm f(rt());
    f.show();
    QWidget* w = named(f, control);
    QVERIFY(w);
    // Checks the way back too: the widget found by a key must give that same key.
    QCOMPARE(support::keyOf(f, w), control);
    QCOMPARE(w->geometry(), pixels);
    // Controls without a container are children of the widget named "client", not of the window
    // itself; this keeps them clear of the menu bar.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->window(), forms::qt::widgetOf(f));
}

void TstForms::clientArea()
{
    TestForm f(rt());
    f.show();
    QVERIFY(forms::qt::widgetOf(f)->isWindow());
    QCOMPARE(forms::qt::widgetOf(f)->objectName(), QStringLiteral("Fixture"));
    QCOMPARE(QString::fromStdString(f.caption()), QStringLiteral("フィクスチャ"));
    auto* client = forms::qt::widgetOf(f)->findChild<QWidget*>(QStringLiteral("client"));
    QVERIFY(client);
    QCOMPARE(client->size(), QSize(320, 240));
    auto* bar = forms::qt::widgetOf(f)->findChild<QMenuBar*>();
    QVERIFY(bar);
    // The menu bar takes its room above the client area instead of cutting into it. The window is
    // therefore higher than the 240 pixels of the table by exactly the height of the bar.
    QCOMPARE(client->y(), bar->height());
    QCOMPARE(forms::qt::widgetOf(f)->height(), 240 + bar->height());
}

// What a control's row of the table gives it to read: the text that the form
// reads back, and the name that a screen reader hears. A null entry is not
// read in that row.
void TstForms::texts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    // A null string marks what a row leaves out. An empty one does not: Text2 is expected to read
    // back as "", and that is checked.
    const QString none;
    QTest::newRow("label") << "Label1" << "ラベル" << none;
    // The text keeps the ampersand that marks the access key, while the accessible name drops it,
    // so a screen reader is given "スタート(S)".
    QTest::newRow("button") << "Command1" << "スタート(&S)" << "スタート(S)";
    QTest::newRow("first option") << "Op(1)" << none << "その一";
    QTest::newRow("option") << "Op(2)" << "その二" << none;
    QTest::newRow("frame") << "Frame1" << "枠" << none;
    QTest::newRow("locked text box") << "Text1" << "一行目\r\n二行目" << "質問";
    QTest::newRow("empty text box") << "Text2" << "" << "答え";
    QTest::newRow("list") << "Combo1" << none << "一覧";
}

void TstForms::texts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, name);
    TestForm f(rt());
    f.show();
    // Tests for null and not for empty, or the row that expects an empty text would be skipped.
    if (!text.isNull()) {
        const auto [id, index] = handleOf(control);
        QCOMPARE(QString::fromStdString(f.text({id, index})), text);
    }
    if (!name.isNull()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(named(f, control));
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }
}

void TstForms::fonts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("fixed");

    // Of the fonts named in the table only this one has a fixed pitch; those with Ｐ in the name
    // are proportional. The last three rows name controls without a font, which get 9 points.
    QTest::newRow("ゴシック 15.75") << "Label1" << 15.75 << false << true;
    QTest::newRow("Ｐゴシック 12") << "Text1" << 12.0 << false << false;
    QTest::newRow("Ｐゴシック 20.25") << "Op(1)" << 20.25 << false << false;
    QTest::newRow("Ｐ明朝 26.25 bold") << "Command1" << 26.25 << true << false;
    QTest::newRow("default label") << "Label2" << 9.0 << false << false;
    QTest::newRow("default button") << "Command2" << 9.0 << false << false;
    QTest::newRow("default list") << "Combo1" << 9.0 << false << false;
}

void TstForms::fonts()
{
    QFETCH(QString, control);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, fixed);
    TestForm f(rt());
    f.show();
    QWidget* w = named(f, control);
    QVERIFY(w);
    // QFontInfo describes the font really in use, where QFont would just repeat the family asked
    // for. A missing Japanese font shows up here as a substitute.
    const QFontInfo info(w->font());
    QVERIFY2(isJapaneseFamily(info.family()), qPrintable(info.family()));
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(w->font().bold(), bold);
    const QFontMetricsF fm(w->font());
    // The narrow i and the wide W advance equally far only in a fixed-pitch font, which tells the
    // two kinds apart without relying on the family name.
    const bool sameWidths = qFuzzyCompare(fm.horizontalAdvance(QLatin1Char('i')),
                                          fm.horizontalAdvance(QLatin1Char('W')));
    QCOMPARE(sameWidths, fixed);
}

void TstForms::colours_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("blue label") << "Label1" << int(QPalette::WindowText) << QColor(0, 0, 255);
    QTest::newRow("red button") << "Command1" << int(QPalette::ButtonText) << QColor(255, 0, 0);
    // A control with the default colour must match the application's palette for its widget class,
    // so the expected value is read from there and follows the style in use.
    QTest::newRow("default button")
        << "Command2" << int(QPalette::ButtonText)
        << QApplication::palette("QPushButton").color(QPalette::ButtonText);
    QTest::newRow("default label")
        << "Label2" << int(QPalette::WindowText)
        << QApplication::palette("QLabel").color(QPalette::WindowText);
}

void TstForms::colours()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QColor, colour);
    TestForm f(rt());
    f.show();
    // Labels draw their text in WindowText and buttons in ButtonText, so each row names the role
    // to look at.
    QCOMPARE(named(f, control)->palette().color(QPalette::ColorRole(role)), colour);
}

void TstForms::tabOrder()
{
    // The focus chain is a ring that starts and ends at the window. Widgets without a name,
    // without a focus policy, or whose key leads to some other widget are passed over, such as
    // inner parts of a control.
    TestForm f(rt());
    f.show();
    QStringList chain;
    for (QWidget* w = forms::qt::widgetOf(f)->nextInFocusChain(); w != forms::qt::widgetOf(f); w = w->nextInFocusChain())
        if (!w->objectName().isEmpty() && w->focusPolicy() != Qt::NoFocus
            && named(f, support::keyOf(f, w)) == w)
            chain << support::keyOf(f, w);
    // The order follows the tab indexes 1 to 4 and 7 to 13, not the order of the table. The
    // indexes 0, 5 and 6 belong to labels and the frame, which take no focus.
    const QStringList expected{"Command2", "Command1", "Text1", "Text2", "Op(1)", "Op(2)",
                               "Op(5)", "Other(1)", "Other(2)", "Combo1", "Text3"};
    QCOMPARE(chain, expected);
}

void TstForms::focusOnOpen_data()
{
    QTest::addColumn<QStringList>("hiddenInLoad");
    QTest::addColumn<QString>("focus");
    // The focus goes to the lowest tab index that is shown and takes focus: Command2 with 1, then
    // Command1 with 2 once that is hidden, then Text1 with 3, which is locked but can still have
    // the focus.
    QTest::newRow("design") << QStringList{} << "Command2";
    QTest::newRow("first hidden") << QStringList{"Command2"} << "Command1";
    QTest::newRow("to locked text") << QStringList{"Command2", "Command1"} << "Text1";
}

void TstForms::focusOnOpen()
{
    QFETCH(QStringList, hiddenInLoad);
    QFETCH(QString, focus);
    TestForm f(rt());
    // Hiding happens in Load, before the window is shown, so the choice of the first focus has to
    // wait until Load has returned.
    f.onLoad = [&] {
        for (const QString& h : hiddenInLoad)
            f.setVisible(handleOf(h).first, false);
    };
    f.show();
    // Asks the window for its own focus widget, which is known even when the window is not the
    // active one.
    QVERIFY(forms::qt::widgetOf(f)->focusWidget());
    QCOMPARE(support::keyOf(f, forms::qt::widgetOf(f)->focusWidget()), focus);
}

// ---------------------------------------------------------------------------
// Show and close

void TstForms::loadBeforeDisplay()
{
    // A form object alone opens nothing; show() builds the controls, runs Load while the window is
    // still hidden, and then displays it.
    TestForm f(rt());
    QVERIFY(!f.isOpen());
    QVERIFY(!f.isVisible());
    f.show();
    QCOMPARE(f.loads, 1);
    QVERIFY(!f.visibleDuringLoad);
    QVERIFY(f.controlsDuringLoad);
    QVERIFY(f.isOpen());
    QVERIFY(f.isVisible());
    QCOMPARE(rt().openForms(), 1);
}

void TstForms::showOpenOnlyRaises()
{
    // Further calls of show() on an open form keep the same window and do not run Load again, nor
    // do they count the form as open more than once.
    TestForm f(rt());
    f.show();
    QWidget* first = forms::qt::widgetOf(f);
    f.show();
    f.show();
    QCOMPARE(f.loads, 1);
    QCOMPARE(forms::qt::widgetOf(f), first);
    QCOMPARE(rt().openForms(), 1);
}

void TstForms::reopenBuildsFresh()
{
    TestForm f(rt());
    f.show();
    // QPointer turns null when its widget is deleted, which lets the test see that the old window
    // really goes away.
    QPointer<QWidget> oldWindow = forms::qt::widgetOf(f);
    QPointer<QWidget> oldLabel = forms::qt::controlOf(f, Fx::Label1);
    // Changes one thing of each sort, caption, text, selection, check marks and visibility, so
    // that each can be seen to come back from the table after reopening.
    f.setCaption("変えた");
    f.setText(Fx::Label1, "変わった");
    f.setSelected({Fx::Op, 2}, true);
    f.setChecked({Fx::Size, 12}, false);
    f.setChecked({Fx::Size, 9}, true);
    f.setVisible(Fx::Command1, false);
    f.close();
    QVERIFY(!f.isOpen());
    QVERIFY(!f.isVisible());
    // For a closed form controlOf gives null and does not throw, unlike accessors such as text().
    QVERIFY(!forms::qt::controlOf(f, Fx::Label1));

    f.show();
    QCOMPARE(f.loads, 2);
    QVERIFY(forms::qt::widgetOf(f) != oldWindow.data());
    QVERIFY(forms::qt::controlOf(f, Fx::Label1) != oldLabel.data());
    QCOMPARE(QString::fromStdString(f.caption()), QStringLiteral("フィクスチャ"));
    QCOMPARE(QString::fromStdString(f.text(Fx::Label1)), QStringLiteral("ラベル"));
    QVERIFY(f.selected({Fx::Op, 1}));
    QVERIFY(!f.selected({Fx::Op, 2}));
    QVERIFY(f.checked({Fx::Size, 12}));
    QVERIFY(!f.checked({Fx::Size, 9}));
    QVERIFY(forms::qt::controlOf(f, Fx::Command1)->isVisible());
    // Deletion of the old widgets is deferred. After it has been carried out both pointers must be
    // null, so reopening leaves no old window behind.
    flushDeletes();
    QVERIFY(oldWindow.isNull());
    QVERIFY(oldLabel.isNull());
}

void TstForms::closeClosedDoesNothing()
{
    // Closing a form that was never shown, or closing twice, must leave the count of open forms at
    // 0 and not take it below.
    TestForm never(rt());
    never.close();
    QVERIFY(!never.isOpen());

    TestForm f(rt());
    f.show();
    f.close();
    f.close();
    QVERIFY(!f.isOpen());
    QCOMPARE(rt().openForms(), 0);
    QCOMPARE(f.loads, 1);
}

void TstForms::titleBarClose()
{
    TestForm f(rt());
    f.show();
    QPointer<QWidget> w = forms::qt::widgetOf(f);
    // QWidget::close() sends the same close event as the title bar does, so the form learns of it
    // from the window and not through its own close(). The result is true when the event was
    // accepted.
    QVERIFY(w->close());
    QVERIFY(!f.isOpen());
    QVERIFY(!f.isVisible());
    QCOMPARE(rt().openForms(), 0);
    flushDeletes();
    QVERIFY(w.isNull());
    f.show();
    QCOMPARE(f.loads, 2);
    QVERIFY(f.isVisible());
}

// A window shows with its icon's sizes up to 64 px; the larger ones follow
// its first paint. An icon with nothing small is set whole at once.
void TstForms::iconSizes_data()
{
    QTest::addColumn<IconMaker>("icon");
    QTest::addColumn<QList<QSize>>("atOnce");
    QTest::addColumn<QList<QSize>>("painted");
    // The size 64 still belongs to the first set. For the icon with nothing but 128 both columns
    // are the same, since there is no small size to begin with.
    QTest::newRow("16 to 256") << &smallAndLargeIcon << squares({16, 32, 64})
                               << squares({16, 32, 64, 128, 256});
    QTest::newRow("only small") << &smallIcon << squares({16, 48}) << squares({16, 48});
    QTest::newRow("only large") << &largeOnlyIcon << squares({128}) << squares({128});
}

void TstForms::iconSizes()
{
    QFETCH(IconMaker, icon);
    QFETCH(QList<QSize>, atOnce);
    QFETCH(QList<QSize>, painted);
    // A copy of the table that differs only in its icon. It is declared before the form and so
    // outlives it.
    FormData data = kOtherData;
    data.icon = icon();
    TestForm f(rt(), data);
    // Starts as true, so the check after show() fails both when Load did not run and when the
    // window was already exposed during Load. The window handle may still be null at that point,
    // hence the test for it.
    bool paintedAlready = true;
    f.onLoad = [&] { paintedAlready = forms::qt::widgetOf(f)->windowHandle() && forms::qt::widgetOf(f)->windowHandle()->isExposed(); };
    f.show();
    QVERIFY(!paintedAlready);
    // Read right after show(), before the event loop has run, so the larger sizes cannot have been
    // added yet.
    QCOMPARE(forms::qt::widgetOf(f)->windowIcon().availableSizes(), atOnce);
    QVERIFY(support::waitExposed(forms::qt::widgetOf(f)));
    QVERIFY(support::waitFor([&] { return forms::qt::widgetOf(f)->windowIcon().availableSizes() == painted; }));
}

void TstForms::resizeEvents()
{
    TestForm f(rt());
    // Stays at -1 if Load does not run. Load must see 0, because the Resize event of an opening
    // comes after it.
    int resizesInLoad = -1;
    f.onLoad = [&] { resizesInLoad = f.resizes; };
    f.show();
    QVERIFY(support::waitExposed(forms::qt::widgetOf(f)));
    QCOMPARE(resizesInLoad, 0);
    QCOMPARE(f.resizes, 1);

    const QSize size = forms::qt::widgetOf(f)->size();
    forms::qt::widgetOf(f)->resize(size + QSize(30, 20));
    QVERIFY(support::waitFor([&] { return f.resizes == 2; }));
    // Setting the size that the window already has must raise nothing. The short wait gives a
    // stray event time to arrive before the count is checked.
    forms::qt::widgetOf(f)->resize(size + QSize(30, 20));
    QTest::qWait(20);
    QCOMPARE(f.resizes, 2);
    forms::qt::widgetOf(f)->resize(size);
    QVERIFY(support::waitFor([&] { return f.resizes == 3; }));

    // A reopened form raises its opening Resize once more, already within show(): the count goes
    // from 3 to 4 without any wait.
    f.close();
    f.show();
    QCOMPARE(f.resizes, 4);
}

// ---------------------------------------------------------------------------
// A window closed inside one of its own handlers

void TstForms::closeInsideHandler_data()
{
    QTest::addColumn<bool>("throughOtherLoad");
    QTest::newRow("closes itself") << false;
    QTest::newRow("shows a form whose Load closes it") << true;
}

void TstForms::closeInsideHandler()
{
    QFETCH(bool, throughOtherLoad);
    TestForm f(rt());
    TestForm other(rt(), kOtherData);
    // Takes effect only in the row that shows the other form. There f is closed two calls deep,
    // from another form's Load inside f's own Click.
    other.onLoad = [&] { f.close(); };
    QString labelAfter, captionAfter;
    bool selectedAfter = false;
    f.onClick = [&](Fx name, int) {
        if (name != Fx::Command1)
            return;
        // Fetched before the close and used after it. This holds only because a window closed
        // inside its own handler keeps its controls until the handler has returned.
        auto* label = forms::qt::controlOf<QLabel>(f, Fx::Label1);
        if (throughOtherLoad)
            other.show();
        else
            f.close();
        // The handler runs on to its end with its controls still there.
        label->setText(label->text() + QStringLiteral("!"));
        // The form's accessors go on working in the handler too: text() returns the "!" that was
        // just written through the widget, and the selection can still be read.
        labelAfter = QString::fromStdString(f.text(Fx::Label1));
        f.setText(Fx::Label1, "後");
        selectedAfter = f.selected({Fx::Op, 1});
        captionAfter = forms::qt::controlOf<QPushButton>(f, Fx::Command1)->text();
    };
    f.show();
    QPointer<QWidget> oldWindow = forms::qt::widgetOf(f);
    forms::qt::controlOf<QPushButton>(f, Fx::Command1)->click();
    QVERIFY(!f.isOpen());
    QCOMPARE(labelAfter, QStringLiteral("ラベル!"));
    QVERIFY(selectedAfter);
    QCOMPARE(captionAfter, QStringLiteral("スタート(&S)"));
    // After the handler the window is hidden but still exists; its deletion waits until the
    // deferred deletes are carried out.
    QVERIFY(oldWindow && !oldWindow->isVisible());
    QCOMPARE(other.isOpen(), throughOtherLoad);
    flushDeletes();
    QVERIFY(oldWindow.isNull());
    QVERIFY(!forms::qt::controlOf(f, Fx::Label1));

    f.show();
    // Neither the "!" nor the text set after closing may reach the new window, which is built from
    // the table again.
    QCOMPARE(QString::fromStdString(f.text(Fx::Label1)), QStringLiteral("ラベル"));
}

// ---------------------------------------------------------------------------
// The program's life

void TstForms::programEndsWhenNothingOpen_data()
{
    // Qt can end its loop by itself when the last window closes. The outcome must be the same with
    // that rule on or off, so the end of the program has to rest on the runtime's own count of
    // open forms.
    QTest::addColumn<bool>("qtQuitsOnLastWindow");
    QTest::newRow("Qt's rule on") << true;
    QTest::newRow("Qt's rule off") << false;
}

// The only window's button shows a second form whose Load closes the first;
// the program goes on until the second is closed from its title bar.
void TstForms::programEndsWhenNothingOpen()
{
    QFETCH(bool, qtQuitsOnLastWindow);
    QGuiApplication::setQuitOnLastWindowClosed(qtQuitsOnLastWindow);
    Runtime& rt = *runtime_;
    TestForm a(rt);
    TestForm b(rt, kOtherData);
    // While b loads, a closes, so the number of open forms must not be taken as zero in the moment
    // between the two windows.
    b.onLoad = [&] { a.close(); };
    // The value -1 stands for a handler that did not run; afterwards 0 means not finished and 1
    // means finished.
    int finishedInHandler = -1;
    a.onClick = [&](Fx, int) {
        b.show();
        finishedInHandler = int(rt.finished());
    };
    bool bOpenLater = false;
    int finishedLater = -1;
    a.show();
    // Queued before the loop starts, so the click arrives inside the running loop, as a user's
    // would.
    QTimer::singleShot(0, [&] { forms::qt::controlOf<QPushButton>(a, Fx::Command1)->click(); });
    // A moment later the program must still be running with b as its one open form. Closing b's
    // window is then what makes runEventLoop() return.
    QTimer::singleShot(100, [&] {
        bOpenLater = b.isVisible() && !a.isOpen() && rt.openForms() == 1;
        finishedLater = int(rt.finished());
        forms::qt::widgetOf(b)->close();
    });
    QCOMPARE(support::runEventLoop(), 0);
    QCOMPARE(finishedInHandler, 0);
    QVERIFY(bOpenLater);
    QCOMPARE(finishedLater, 0);
    QVERIFY(rt.finished());
    QCOMPARE(rt.openForms(), 0);

    // A handler that closes its only window ends the program once it returns.
    // (A second run, with a runtime of its own.)
    Runtime second(support::backend());
    // Here no other form takes over. Even so finished() is still false inside the handler and
    // turns true only after it has returned.
    TestForm c(second);
    c.onClick = [&](Fx, int) {
        c.close();
        finishedInHandler = int(second.finished());
    };
    c.show();
    QTimer::singleShot(0, [&] { forms::qt::controlOf<QPushButton>(c, Fx::Command2)->click(); });
    QCOMPARE(support::runEventLoop(), 0);
    QCOMPARE(finishedInHandler, 0);
    QVERIFY(second.finished());
}

// end() from a handler: every window goes at once, the loop returns 0, and
// nothing queued before it runs a handler afterwards.
void TstForms::endStopsAtOnce()
{
    Runtime& rt = *runtime_;
    TestForm a(rt);
    TestForm b(rt, kOtherData);
    a.show();
    b.show();
    // The windows are followed through QPointers, since end() closes the forms and their widgets
    // are deleted later.
    QPointer<QWidget> aWindow = forms::qt::widgetOf(a), bWindow = forms::qt::widgetOf(b);
    QPointer<QPushButton> bButton = forms::qt::controlOf<QPushButton>(b, Fx::Command1);
    int finishedInHandler = -1;
    bool goneInHandler = false;
    a.onClick = [&](Fx name, int) {
        if (name != Fx::Command2)
            return;
        // A press and a release are queued for b's button before end() is called. Delivered to a
        // live window they would make a click, so they show that waiting events are not turned
        // into handlers. Qt owns the posted events from here on.
        const QPoint centre = bButton->rect().center();
        QCoreApplication::postEvent(bButton, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                             bButton->mapToGlobal(centre),
                                                             Qt::LeftButton, Qt::LeftButton,
                                                             Qt::NoModifier));
        QCoreApplication::postEvent(bButton, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                             bButton->mapToGlobal(centre),
                                                             Qt::LeftButton, Qt::NoButton,
                                                             Qt::NoModifier));
        // Gives the list an entry, so that setPosition below has a real position to set. On a
        // running form that would raise Click.
        a.addItem(Fx::Combo1, "項目");
        QTimer::singleShot(0, [&] { a.show(); });
        // The button may be deleted before the timer fires, so the pointer is checked at that
        // time.
        QTimer::singleShot(0, [&] { bButton ? bButton->click() : void(); });
        rt.end();
        // Unlike closing the last window, which leaves finished() false until the handler returns,
        // end() makes it true at once.
        finishedInHandler = int(rt.finished());
        goneInHandler = !a.isOpen() && !b.isOpen() && !aWindow->isVisible()
                        && !bWindow->isVisible();
        a.show();  // after end(): no Load
        a.setPosition(Fx::Combo1, 0);
    };
    QTimer::singleShot(0, [&] { forms::qt::controlOf<QPushButton>(a, Fx::Command2)->click(); });
    QCOMPARE(support::runEventLoop(), 0);
    QCOMPARE(finishedInHandler, 1);
    QVERIFY(goneInHandler);
    // Gives whatever is still queued a chance to run, so that the counts below would show a
    // handler that came too late.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushDeletes();
    QVERIFY(rt.finished());
    // One Load, one Resize and one Click are what happened before end(). The later calls of
    // show(), the change of the list's position and the queued clicks have added nothing.
    QCOMPARE(a.loads, 1);
    QCOMPARE(a.clicks, QStringList{"Command2"});
    QCOMPARE(b.clicks, QStringList{});
    QCOMPARE(a.resizes, 1);
    QVERIFY(aWindow.isNull() && bWindow.isNull());
}

// ---------------------------------------------------------------------------
// Keys

void TstForms::accessKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("clicked");
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "Command1";
    QTest::newRow("Alt+C") << int(Qt::Key_C) << "Command2";
}

void TstForms::accessKeys()
{
    QFETCH(int, key);
    QFETCH(QString, clicked);
    TestForm f(rt());
    f.show();
    QVERIFY(support::activate(f));
    // The focus is put in a text box, so the access key has to work from another control and must
    // leave the focus there.
    auto* text = forms::qt::controlOf(f, Fx::Text2);
    text->setFocus(Qt::TabFocusReason);
    // The button is clicked within the key press, and only once; the focus
    // stays where it was.
    QTest::keyClick(forms::qt::widgetOf(f), Qt::Key(key), Qt::AltModifier);
    QCOMPARE(f.clicks, QStringList{clicked});
    // A shortcut's click may be animated, with the release following a little later. The wait
    // would show a second click and lets the button come up again.
    QTest::qWait(150);
    QCOMPARE(f.clicks, QStringList{clicked});
    QCOMPARE(QApplication::focusWidget(), text);
    for (QPushButton* b : forms::qt::widgetOf(f)->findChildren<QPushButton*>())
        QVERIFY(!b->isDown());
}

// Alt with a key that a button and a bar command share presses the button,
// every time.
void TstForms::sharedAccessKey()
{
    TestForm f(rt(), kSharedKeyData);
    f.show();
    QVERIFY(support::activate(f));
    // Qt treats one key sequence held by two widgets as ambiguous and offers it to them in turn. A
    // single press could therefore succeed by luck; three show that the button is chosen each
    // time.
    for (int press = 1; press <= 3; ++press) {
        // The press before left the focus on the button, so each round starts from the text box
        // again.
        forms::qt::controlOf(f, Fx::Text1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(forms::qt::widgetOf(f), Qt::Key_C, Qt::AltModifier);
        QCOMPARE(f.clicks.size(), press);
        QTest::qWait(150);
        QCOMPARE(f.clicks.size(), press);
        QCOMPARE(f.clicks.last(), QStringLiteral("Command1"));
        // A key shared with the menu bar moves the focus to the button.
        QCOMPARE(QApplication::focusWidget(), forms::qt::controlOf(f, Fx::Command1));
    }
}

// A lookup by one of the control classes finds only that class, not every
// widget of the Qt class it derives from (the menu bar looks for command
// buttons among all the push buttons of a window).
void TstForms::lookupByClass()
{
    // findChildren goes by a class's meta-object. A control class without its own Q_OBJECT would
    // share that of its Qt base, and the plain widgets placed beside each control would then be
    // found as well.
    QWidget window;
    new QPushButton(&window);
    auto* button = new CommandButton(&window);
    new QMenuBar(&window);
    auto* bar = new FormMenuBar(&window);
    new QRadioButton(&window);
    auto* option = new OptionButton(&window);
    new QWidget(&window);
    auto* line = new LineControl(&window, 0, 0, 150, 150);
    QCOMPARE(window.findChildren<CommandButton*>(), QList<CommandButton*>{button});
    QCOMPARE(window.findChildren<FormMenuBar*>(), QList<FormMenuBar*>{bar});
    QCOMPARE(window.findChildren<OptionButton*>(), QList<OptionButton*>{option});
    QCOMPARE(window.findChildren<LineControl*>(), QList<LineControl*>{line});
}

void TstForms::buttonKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed");

    // Qt has two keys here: Key_Return on the main keyboard and Key_Enter on the keypad, the
    // latter sent with the keypad modifier. An empty last column means that no command button may
    // be clicked.
    const int none = Qt::NoModifier, keypad = Qt::KeypadModifier;
    QTest::newRow("Return on button") << "Command1" << int(Qt::Key_Return) << none << "Command1";
    QTest::newRow("keypad Enter on button") << "Command1" << int(Qt::Key_Enter) << keypad
                                            << "Command1";
    QTest::newRow("Space on button") << "Command2" << int(Qt::Key_Space) << none << "Command2";
    QTest::newRow("Return on other button") << "Command2" << int(Qt::Key_Return) << none
                                            << "Command2";
    QTest::newRow("Escape on button") << "Command1" << int(Qt::Key_Escape) << none << "";
    QTest::newRow("Escape on text") << "Text2" << int(Qt::Key_Escape) << none << "";
    QTest::newRow("Return on text") << "Text2" << int(Qt::Key_Return) << none << "";
    QTest::newRow("keypad Enter on text") << "Text2" << int(Qt::Key_Enter) << keypad << "";
    QTest::newRow("Return on locked text") << "Text1" << int(Qt::Key_Return) << none << "";
    QTest::newRow("Return on option") << "Op(1)" << int(Qt::Key_Return) << none << "";
    QTest::newRow("keypad Enter on option") << "Other(2)" << int(Qt::Key_Enter) << keypad << "";
    QTest::newRow("Return on list") << "Combo1" << int(Qt::Key_Return) << none << "";
}

void TstForms::buttonKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);
    TestForm f(rt());
    f.show();
    QVERIFY(support::activate(f));
    QWidget* target = named(f, focus);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    // No button is, or becomes, a default button.
    for (QPushButton* b : forms::qt::widgetOf(f)->findChildren<QPushButton*>()) {
        // A default button could take a Return pressed in another control, and autoDefault would
        // make a button the default once it has the focus, so both must be off.
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Clicks of other controls are left out, since giving the focus to an option or pressing a key
    // in it may raise clicks that are not the matter here.
    QStringList commands;
    for (const QString& c : f.clicks)
        if (c.startsWith(QLatin1String("Command")))
            commands << c;
    QCOMPARE(commands, pressed.isEmpty() ? QStringList{} : QStringList{pressed});
    for (QPushButton* b : forms::qt::widgetOf(f)->findChildren<QPushButton*>())
        QVERIFY(!b->isDefault());
}

// ---------------------------------------------------------------------------
// Option buttons

void TstForms::optionClicks()
{
    TestForm f(rt());
    f.show();
    auto* op1 = forms::qt::controlOf<QRadioButton>(f, Fx::Op, 1);
    auto* op2 = forms::qt::controlOf<QRadioButton>(f, Fx::Op, 2);
    // Op(1) is selected from the table already; clicking it must leave it selected.
    QTest::mouseClick(op1, Qt::LeftButton);
    QVERIFY(f.selected({Fx::Op, 1}));
    QTest::mouseClick(op2, Qt::LeftButton);
    QVERIFY(f.selected({Fx::Op, 2}));
    QVERIFY(!f.selected({Fx::Op, 1}));
    // A second click on the selected option does not switch it off.
    QTest::mouseClick(op2, Qt::LeftButton);
    QVERIFY(f.selected({Fx::Op, 2}));
    QVERIFY(f.clicks.contains(QStringLiteral("Op(2)")));
    // Another container is another group.
    QVERIFY(f.selected({Fx::Other, 1}));
    // Other(1) and Other(2) lie on the client area and Op in Frame1. Picking in one group leaves
    // the other as it was, so Op(2) stays selected.
    QTest::mouseClick(forms::qt::controlOf<QRadioButton>(f, Fx::Other, 2), Qt::LeftButton);
    QVERIFY(f.selected({Fx::Other, 2}) && !f.selected({Fx::Other, 1}));
    QVERIFY(f.selected({Fx::Op, 2}));
}

void TstForms::optionsByCode()
{
    TestForm f(rt());
    f.show();
    f.setSelected({Fx::Op, 5}, true);
    QVERIFY(f.selected({Fx::Op, 5}) && !f.selected({Fx::Op, 1}) && !f.selected({Fx::Op, 2}));
    // Clearing the selected option by code leaves the group with none selected. An exclusive group
    // of Qt's own refuses to uncheck its checked button, so this does not come about by plain
    // setChecked(false).
    f.setSelected({Fx::Op, 5}, false);
    QVERIFY(!f.selected({Fx::Op, 1}) && !f.selected({Fx::Op, 2}) && !f.selected({Fx::Op, 5}));
    QVERIFY(f.selected({Fx::Other, 1}));
    // After the group was empty, a click and then a call from code must again leave exactly one
    // option selected.
    QTest::mouseClick(forms::qt::controlOf<QRadioButton>(f, Fx::Op, 2), Qt::LeftButton);
    QVERIFY(f.selected({Fx::Op, 2}) && !f.selected({Fx::Op, 5}));
    f.setSelected({Fx::Op, 1}, true);
    QVERIFY(f.selected({Fx::Op, 1}) && !f.selected({Fx::Op, 2}));
}

void TstForms::repaintsOnlyWhatChanged_data()
{
    // What a handler does to the window; the widgets that paint again.
    QTest::addColumn<std::function<void(TestForm&)>>("change");
    // Keys of the widgets expected to paint, in the order Op(1), Op(2), Command1, which is the
    // order in which the test looks at them.
    QTest::addColumn<QStringList>("painted");
    using F = std::function<void(TestForm&)>;
    QTest::newRow("the same caption") << F([](TestForm& f) { f.setText({Fx::Op, 1}, "その一"); }) << QStringList{};
    QTest::newRow("a new caption") << F([](TestForm& f) { f.setText({Fx::Op, 1}, "別の答え"); })
                                   << QStringList{"Op(1)"};
    QTest::newRow("shown again") << F([](TestForm& f) { f.setVisible({Fx::Op, 1}, true); }) << QStringList{};
    QTest::newRow("selected again") << F([](TestForm& f) { f.setSelected({Fx::Op, 1}, true); }) << QStringList{};
    QTest::newRow("unselected again") << F([](TestForm& f) { f.setSelected({Fx::Op, 2}, false); })
                                      << QStringList{};
    // Two options change, the one that gains the selection and the one that loses it. The button
    // that lies over them must not paint.
    QTest::newRow("another selected") << F([](TestForm& f) { f.setSelected({Fx::Op, 2}, true); })
                                      << QStringList{"Op(1)", "Op(2)"};
    // Sets captions, selection and visibility to what they are already, in the way a handler does
    // that fills a window anew for its next question. None of these calls may cause a paint.
    QTest::newRow("the question window's Next") << F([](TestForm& f) {
        f.setText({Fx::Op, 1}, "その一");
        f.setText({Fx::Op, 2}, "その二");
        for (int i = 1; i <= 2; ++i) {
            f.setSelected({Fx::Op, i}, i == 1);
            f.setVisible({Fx::Op, i}, true);
        }
    }) << QStringList{};
}

// A handler that sets what a control already shows repaints nothing, and a
// change to an option does not repaint the button lying over it.
void TstForms::repaintsOnlyWhatChanged()
{
    QFETCH(std::function<void(TestForm&)>, change);
    QFETCH(QStringList, painted);
    TestForm f(rt(), kOverlapData);
    f.show();
    QWidget* window = forms::qt::widgetOf(f);
    // The paints that belong to opening the window must be over before counting starts, or they
    // would be taken for effects of the change.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    Paints paints;
    const QStringList keys{"Op(1)", "Op(2)", "Command1"};
    for (const QString& k : keys)
        paints.watch(named(f, k));
    change(f);
    // Asking for a repaint only queues it. Several rounds of the loop let the paint events, and
    // any that follow from them, arrive before the counts are read.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QStringList seen;
    for (const QString& k : keys)
        if (paints.of(named(f, k)) > 0)
            seen << k;
    QCOMPARE(seen, painted);
    // Clicks still reach the button over the option, and the option outside it.
    QTest::mouseClick(named(f, "Command1"), Qt::LeftButton);
    QCOMPARE(f.clicks.last(), QStringLiteral("Command1"));
    // The point 10, 8 lies in the free part of Op(1); the button begins at 152 in the option's own
    // pixels.
    QTest::mouseClick(named(f, "Op(1)"), Qt::LeftButton, {}, QPoint(10, 8));
    QCOMPARE(f.clicks.last(), QStringLiteral("Op(1)"));
}

void TstForms::optionsClippedUnderShownButtons_data()
{
    // What the handler does to the button over Op(1) (at 160,4, 80x30 px in
    // the client area; Op(1) at 8,8, 240x17 px); where Op(1) draws, in its
    // own pixels.
    QTest::addColumn<std::function<void(TestForm&)>>("change");
    QTest::addColumn<QRegion>("drawn");
    using F = std::function<void(TestForm&)>;
    // The button begins at 160 - 8 = 152 and ends at 152 + 80 = 232 in the option's pixels, which
    // leaves 0 to 151 on the left and 8 pixels on the right. It covers the option's whole height,
    // so nothing remains above or below.
    const QRegion beside = QRegion(QRect(0, 0, 152, 17)) + QRect(232, 0, 8, 17);
    const QRegion whole(QRect(0, 0, 240, 17));
    QTest::newRow("as built") << F([](TestForm&) {}) << beside;
    QTest::newRow("button hidden") << F([](TestForm& f) { f.setVisible(Fx::Command1, false); }) << whole;
    QTest::newRow("hidden and shown again") << F([](TestForm& f) {
        f.setVisible(Fx::Command1, false);
        f.setVisible(Fx::Command1, true);
    }) << beside;
    // 3840 / 15 = 256 lies beyond the option's right edge at 8 + 240 = 248, so nothing is cut
    // away.
    QTest::newRow("button moved off the option") << F([](TestForm& f) { f.setLeft(Fx::Command1, 3840); }) << whole;
    // At 120 / 15 = 8 the button starts level with the option and covers its first 80 pixels,
    // leaving 160.
    QTest::newRow("button moved left") << F([](TestForm& f) { f.setLeft(Fx::Command1, 120); })
                                       << QRegion(QRect(80, 0, 160, 17));
    // 600 / 15 = 40 pixels of width cover 152 to 191, so 240 - 192 = 48 remain on the right.
    QTest::newRow("button made narrower") << F([](TestForm& f) { f.setWidth(Fx::Command1, 600); })
                                          << (QRegion(QRect(0, 0, 152, 17)) + QRect(192, 0, 48, 17));
    // Here the option moves and the button stays: at 2520 / 15 = 168 its first 240 - 168 = 72
    // pixels are covered and 168 remain. The cut has to follow either of the two.
    QTest::newRow("option moved under the button") << F([](TestForm& f) { f.setLeft({Fx::Op, 1}, 2520); })
                                                   << QRegion(QRect(72, 0, 168, 17));
}

// An option draws wherever no shown command button lies over it, however the
// handlers move, show or hide them.
void TstForms::optionsClippedUnderShownButtons()
{
    QFETCH(std::function<void(TestForm&)>, change);
    QFETCH(QRegion, drawn);
    TestForm f(rt(), kOverlapData);
    f.show();
    change(f);
    auto* op = forms::qt::controlOf<QRadioButton>(f, Fx::Op, 1);
    // In Qt an empty mask means that none is set and the widget draws in full, so it is read as
    // the whole rectangle.
    QCOMPARE(op->mask().isEmpty() ? QRegion(op->rect()) : op->mask(), drawn);
}

void TstForms::hiddenOptionCannotBePicked()
{
    TestForm f(rt());
    f.show();
    QVERIFY(support::activate(f));
    f.setVisible({Fx::Op, 2}, false);
    auto* op1 = forms::qt::controlOf<QRadioButton>(f, Fx::Op, 1);
    auto* op2 = forms::qt::controlOf<QRadioButton>(f, Fx::Op, 2);

    QTest::mouseClick(op2, Qt::LeftButton);
    QVERIFY(!f.selected({Fx::Op, 2}));
    QVERIFY(f.selected({Fx::Op, 1}));

    op1->setFocus(Qt::TabFocusReason);
    // Down passes over the hidden Op(2) and lands on Op(5), taking focus and selection along; Up
    // then goes back to Op(1) in the same way.
    QTest::keyClick(op1, Qt::Key_Down);
    QVERIFY(!f.selected({Fx::Op, 2}));
    QVERIFY(!op2->hasFocus());
    QVERIFY(f.selected({Fx::Op, 5}));
    QVERIFY(forms::qt::controlOf(f, Fx::Op, 5)->hasFocus());
    QTest::keyClick(forms::qt::controlOf(f, Fx::Op, 5), Qt::Key_Up);
    QVERIFY(f.selected({Fx::Op, 1}) && !f.selected({Fx::Op, 2}));

    op1->setFocus(Qt::TabFocusReason);
    // Tab out of the group must not stop at the hidden option, and by the end of the test Op(2)
    // has not raised a single Click.
    QTest::keyClick(op1, Qt::Key_Tab);
    QVERIFY(!op2->hasFocus());
    QVERIFY(!f.selected({Fx::Op, 2}));
    QVERIFY(!f.clicks.contains(QStringLiteral("Op(2)")));
}

// The option group in Frame1, Op(1), Op(2), Op(5) top to bottom, Op(1)
// selected, is one Tab stop between Text2 and the group of Other(1) and
// Other(2). A script of steps ("select Op(2); focus Text2; key Tab") and
// where the focus and the selection of the group are afterwards.
void TstForms::optionGroupKeys_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");

    QTest::newRow("Tab enters at the selected option")
        << "select Op(2); focus Text2; key Tab" << "Op(2)" << "Op(2)";
    QTest::newRow("Shift+Tab enters at the selected option")
        << "select Op(5); focus Other(1); key Backtab" << "Op(5)" << "Op(5)";
    // Op(1) is selected by the table. One Tab goes past Op(2) and Op(5) to the next group, and the
    // selection stays.
    QTest::newRow("Tab leaves the group")
        << "focus Op(1); key Tab" << "Other(1)" << "Op(1)";
    QTest::newRow("Shift+Tab leaves the group")
        << "select Op(2); focus Op(2); key Backtab" << "Text2" << "Op(2)";
    QTest::newRow("Down selects the next option")
        << "focus Op(1); key Down" << "Op(2)" << "Op(2)";
    QTest::newRow("Right as Down") << "focus Op(1); key Right" << "Op(2)" << "Op(2)";
    QTest::newRow("Down wraps to the first")
        << "select Op(5); focus Op(5); key Down" << "Op(1)" << "Op(1)";
    QTest::newRow("Up wraps to the last") << "focus Op(1); key Up" << "Op(5)" << "Op(5)";
    QTest::newRow("Left as Up") << "focus Op(1); key Left" << "Op(5)" << "Op(5)";
    QTest::newRow("Down skips a hidden option")
        << "hide Op(2); focus Op(1); key Down" << "Op(5)" << "Op(5)";
    // Up from the first option wraps to the last, Op(5). That one is hidden, so the search goes on
    // upwards to Op(2).
    QTest::newRow("Up wraps past a hidden last option")
        << "hide Op(5); focus Op(1); key Up" << "Op(2)" << "Op(2)";
    QTest::newRow("one shown option: the arrows stay")
        << "hide Op(2); hide Op(5); focus Op(1); key Down; key Up" << "Op(1)" << "Op(1)";
    // Down selects Op(2), Tab leaves for Other(1), and Backtab returns to Op(2), not to Op(1)
    // where the focus had first been.
    QTest::newRow("after the arrows Tab comes back at the new selection")
        << "focus Op(1); key Down; key Tab; key Backtab" << "Op(2)" << "Op(2)";
    QTest::newRow("selected by code, Tab enters there")
        << "focus Op(1); select Op(5); focus Text2; key Tab" << "Op(5)" << "Op(5)";
    QTest::newRow("Space selects the focused option")
        << "focus Op(2); key Space" << "Op(2)" << "Op(2)";
    // Selecting by code does not move the focus, so Op(5) has it while Op(1) is selected. Hiding
    // Op(5) then hands the focus to the selected option of the group.
    QTest::newRow("hiding the focused option passes the focus to the selected one")
        << "select Op(5); focus Op(5); select Op(1); hide Op(5)" << "Op(1)" << "Op(1)";
    // The same with another window active: no widget of this form has the application's focus
    // then, so the handover must go by the window's own focus widget.
    QTest::newRow("also in a window that is not active")
        << "select Op(5); focus Op(5); deactivate; select Op(1); hide Op(5)" << "Op(1)" << "Op(1)";
    // The hidden option was itself the selected one, so the group has no shown selected option to
    // take over, and the focus moves on to the next group. The selection stays on the hidden
    // option.
    QTest::newRow("hiding the focused selected option passes the focus on")
        << "select Op(2); focus Op(2); hide Op(2)" << "Other(1)" << "Op(2)";
    QTest::newRow("shown again, it is the stop again")
        << "select Op(2); hide Op(2); show Op(2); focus Text2; key Tab" << "Op(2)" << "Op(2)";
}

void TstForms::optionGroupKeys()
{
    QFETCH(QString, script);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    TestForm f(rt());
    f.show();
    QVERIFY(support::activate(f));
    // Holds the second window that "deactivate" opens, which must stay open until the end of the
    // script to keep the activation.
    std::unique_ptr<QWidget> other;
    // Backtab is sent as the Tab key with Shift, as it is typed on a keyboard.
    const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {"Tab", {Qt::Key_Tab, Qt::NoModifier}},   {"Backtab", {Qt::Key_Tab, Qt::ShiftModifier}},
        {"Up", {Qt::Key_Up, Qt::NoModifier}},     {"Down", {Qt::Key_Down, Qt::NoModifier}},
        {"Left", {Qt::Key_Left, Qt::NoModifier}}, {"Right", {Qt::Key_Right, Qt::NoModifier}},
        {"Space", {Qt::Key_Space, Qt::NoModifier}},
    };
    for (const QString& step : script.split(QStringLiteral("; "))) {
        // The first word is the verb and the rest its object: "select Op(2)" gives "select" and
        // "Op(2)". The step "deactivate" has an empty object.
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString what = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("key")) {
            // Checked first, because at() would throw for a key name that the map does not have.
            QVERIFY2(keys.count(what), qPrintable(what));
            const auto [key, modifiers] = keys.at(what);
            // The key goes to the widget that has the focus in this window at that moment, so each
            // step starts from where the one before ended.
            QTest::keyClick(forms::qt::widgetOf(f)->focusWidget(), key, modifiers);
        } else if (verb == QLatin1String("deactivate")) {
            // Another window of the program takes the activation, as when
            // the player clicks into it.
            other = std::make_unique<QWidget>();
            other->show();
            other->activateWindow();
            QVERIFY(support::waitActive(other.get()));
            QVERIFY(!forms::qt::widgetOf(f)->isActiveWindow());
        } else {
            const auto [id, index] = handleOf(what);
            if (verb == QLatin1String("select"))
                f.setSelected({id, index}, true);
            else if (verb == QLatin1String("hide") || verb == QLatin1String("show"))
                f.setVisible({id, index}, verb == QLatin1String("show"));
            else if (verb == QLatin1String("focus"))
                named(f, what)->setFocus(Qt::OtherFocusReason);
            else
                QFAIL(qPrintable(QStringLiteral("no step ") + step));
        }
    }
    QWidget* focused = forms::qt::widgetOf(f)->focusWidget();
    QCOMPARE(focused ? support::keyOf(f, focused) : QStringLiteral("(none)"), focus);
    // Collects the selected options of the whole group, so the comparison fails as well when two
    // are selected or none is.
    QStringList on;
    for (int i : {1, 2, 5})
        if (f.selected({Fx::Op, i}))
            on << QStringLiteral("Op(%1)").arg(i);
    QCOMPARE(on, QStringList{selected});
}

// ---------------------------------------------------------------------------
// Plain text

void TstForms::plainText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // Both strings would be taken as markup by a widget that guesses its text format. They must
    // appear and read back letter by letter.
    const QStringList texts{QStringLiteral("<b>x</b>"), QStringLiteral("<img src=\"/etc/passwd\">")};
    for (const char* c : {"Label1", "Label2", "Command1", "Op(1)", "Frame1", "Text1", "Text2",
                          "Text3", "Combo1"})
        for (int i = 0; i < texts.size(); ++i)
            QTest::addRow("%s %d", c, i) << QString::fromLatin1(c) << texts[i];
}

void TstForms::plainText()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    TestForm f(rt());
    f.show();
    QWidget* w = named(f, control);
    const auto [name, index] = handleOf(control);
    // A list has no text to set; the string goes in as an item and is read back as the current
    // one.
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        f.addItem(name, text.toStdString());
        f.setPosition(name, 0);
        QCOMPARE(cb->currentText(), text);
        return;
    }
    f.setText({name, index}, text.toStdString());
    QCOMPARE(QString::fromStdString(f.text({name, index})), text);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label guesses between plain and rich text by default, so plain text has to be set
        // explicitly, and the format is checked along with the text.
        QCOMPARE(l->textFormat(), Qt::PlainText);
        QCOMPARE(l->text(), text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QCOMPARE(b->text(), text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        QCOMPARE(g->title(), text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QCOMPARE(e->toPlainText(), text);
        // The text has no line break, so it must stay a single paragraph.
        QCOMPARE(e->document()->blockCount(), 1);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QCOMPARE(e->text(), text);
    } else {
        QFAIL("unexpected kind");
    }
}

// ---------------------------------------------------------------------------
// Text boxes

// The lines a text box lays out: its paragraphs, which Qt's text box is
// given lines in, joined by U+2028.
QStringList shownLines(const QPlainTextEdit* e)
{
    // A block holding "上", U+2028, "下" gives two lines, and an empty block gives one empty line.
    // The result does not depend on how the lines are spread over blocks.
    QStringList lines;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
        lines += b.text().split(QChar::LineSeparator);
    return lines;
}

void TstForms::textBoxLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one") << "一行" << QStringList{"一行"};
    QTest::newRow("two") << "上\r\n下" << QStringList{"上", "下"};
    QTest::newRow("empty middle") << "上\r\n\r\n下" << QStringList{"上", "", "下"};
    // A line break at the very end opens one more line, which is empty and must be kept.
    QTest::newRow("trailing") << "上\r\n" << QStringList{"上", ""};
}

void TstForms::textBoxLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TestForm f(rt());
    f.show();
    // Text1 is locked and Text3 is not; both must lay out the same lines and give the text back
    // with its \r\n intact.
    for (Fx box : {Fx::Text1, Fx::Text3}) {
        f.setText(box, text.toStdString());
        auto* e = forms::qt::controlOf<QPlainTextEdit>(f, box);
        QVERIFY(e);
        QCOMPARE(shownLines(e), lines);
        QCOMPARE(QString::fromStdString(f.text(box)), text);
    }
}

// A text of many screenfuls: the text box shows its start at once and takes
// the rest while idle, but whatever reads or scrolls it meets the whole text;
// given as UTF-8 or as UTF-16 (which it keeps and reads its parts from).
void TstForms::longTextIsWhole_data()
{
    QTest::addColumn<bool>("utf16");
    QTest::newRow("UTF-8") << false;
    QTest::newRow("UTF-16") << true;
}

void TstForms::longTextIsWhole()
{
    QFETCH(bool, utf16);
    // The text has this many numbered lines and one last line without a break, hence Lines + 1 in
    // the comparisons below.
    constexpr int Lines = 40000;
    QString text;
    for (int i = 0; i < Lines; ++i)
        text += QStringLiteral("第%1行\r\n").arg(i);
    text += QStringLiteral("最後");
    TestForm f(rt());
    const auto set = [&f, utf16](const QString& t) {
        if (utf16)
            f.setTextUtf16(Fx::Text1, t.toStdU16String());
        else
            f.setText(Fx::Text1, t.toStdString());
    };
    f.show();
    auto* e = forms::qt::controlOf<QPlainTextEdit>(f, Fx::Text1);
    QVERIFY(support::activate(f));

    // Read back at once: whole.
    set(text);
    // The order matters: the start is looked at first, while the rest may still be missing.
    // Reading through text() then requires the whole, after which the document must have all its
    // lines too.
    QCOMPARE(shownLines(e).first(), QStringLiteral("第0行"));
    QCOMPARE(QString::fromStdString(f.text(Fx::Text1)), text);
    QCOMPARE(shownLines(e).size(), Lines + 1);

    // Ctrl+End at once goes to the very end.
    set(text);
    e->setFocus(Qt::TabFocusReason);
    // The key is sent before the loop has been idle, so the text box has to complete its text
    // before it moves the cursor.
    QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(e->textCursor().atEnd());
    // The last line shares its paragraph with lines before it, so what precedes it is U+2028 and
    // not the start of a block.
    QVERIFY(e->textCursor().block().text().endsWith(QStringLiteral("\u2028最後")));

    // Left alone, the text box gets all of it; a shorter text set meanwhile
    // replaces it whole.
    set(text);
    // shownLines looks at the document directly, and that does not ask the text box to complete
    // it. Lines + 1 is thus reached by the idle work alone, for which a slow machine gets up to 60
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(shownLines(e).size(), Lines + 1, 60000);
    QCOMPARE(shownLines(e).last(), QStringLiteral("最後"));
    set(text);
    set(QStringLiteral("短い\r\n文"));
    // Time for parts of the long text to arrive, had they not been dropped when the short one was
    // set.
    QTest::qWait(50);
    QCOMPARE(shownLines(e), (QStringList{QStringLiteral("短い"), QStringLiteral("文")}));
    QCOMPARE(QString::fromStdString(f.text(Fx::Text1)), QStringLiteral("短い\r\n文"));
}

// A text of megabytes is turned into the widgets' text another way than a
// short one: it reads the same, a byte-order mark, broken and cut-off
// sequences included.
void TstForms::largeTextDecodesAsShortOne()
{
    // A byte-order mark, a byte that starts nothing, a sequence broken off
    // by an ASCII letter; at the very end, one cut off.
    const std::string edges = "\xEF\xBB\xBF" "a\xFF" "b\xC3" "c";
    // The first two bytes of a three-byte sequence. They come out as two replacement characters,
    // one for each byte, as cutOffShown says.
    const std::string cutOff = "\xE3\x81";
    // The mark at the start is gone, and both the lone \xFF and the broken-off \xC3 became U+FFFD,
    // which is EF BF BD in UTF-8. The literals are split because a following b would be read as
    // one more hex digit.
    const std::string shown = "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c";
    const std::string cutOffShown = "\xEF\xBF\xBD\xEF\xBF\xBD";
    std::string filler;
    // Adds lines of 62 + 2 = 64 bytes until 5 MiB are reached, which takes 81920 of them.
    while (filler.size() < (std::size_t{5} << 20))
        filler += std::string(62, 'x') + "\r\n";
    TestForm f(rt());
    f.show();
    f.setText(Fx::Text1, edges + cutOff);
    QCOMPARE(QByteArray::fromStdString(f.text(Fx::Text1)), QByteArray::fromStdString(shown + cutOffShown));
    // A mark inside the text is a character (U+FEFF) like any other.
    f.setText(Fx::Text1, edges + filler + edges + cutOff);
    // The second mark comes after the filler and so stays in the text as EF BB BF; only one at the
    // very beginning is dropped. The broken sequences give the same result as in the short text.
    QVERIFY(f.text(Fx::Text1) == shown + filler + "\xEF\xBB\xBF" + shown + cutOffShown);
}

void TstForms::lockedTextBox()
{
    TestForm f(rt());
    f.show();
    QVERIFY(support::activate(f));
    auto* e = forms::qt::controlOf<QPlainTextEdit>(f, Fx::Text1);
    // A locked text box takes the focus like another, so the keys below really reach it.
    e->setFocus(Qt::TabFocusReason);
    QVERIFY(e->hasFocus());
    const QString before = QString::fromStdString(f.text(Fx::Text1));
    QTest::keyClicks(e, QStringLiteral("xyz"));
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClick(e, Qt::Key_Return);
    // Ctrl+X with nothing selected is sent along with the typing and deleting keys; none of them
    // may change the text.
    QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(f.text(Fx::Text1)), before);

    // The unlocked box takes the same sort of typing, which shows that keys sent in this way do
    // arrive.
    auto* editable = forms::qt::controlOf<QPlainTextEdit>(f, Fx::Text3);
    editable->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(editable, QStringLiteral("ab"));
    QCOMPARE(QString::fromStdString(f.text(Fx::Text3)), QStringLiteral("ab"));
}

void TstForms::scrollBars()
{
    TestForm f(rt());
    f.show();
    // Text1 has the VScroll flag and shows its bar even when the text fits. Text3 lacks it and
    // shows none, even with eight lines in a box 450 / 15 = 30 pixels high.
    QCOMPARE(forms::qt::controlOf<QPlainTextEdit>(f, Fx::Text1)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(forms::qt::controlOf<QPlainTextEdit>(f, Fx::Text3)->verticalScrollBarPolicy(),
             Qt::ScrollBarAlwaysOff);
    f.setText(Fx::Text3, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    QVERIFY(!forms::qt::controlOf<QPlainTextEdit>(f, Fx::Text3)->verticalScrollBar()->isVisible());
    QVERIFY(forms::qt::controlOf<QPlainTextEdit>(f, Fx::Text1)->verticalScrollBar()->isVisible());
}

// ---------------------------------------------------------------------------
// Drop-down lists

namespace {

// The list's position each time its Click handler runs.
void recordListClicks(TestForm& f, QList<int>& seen)
{
    // Replaces the form's click callback. It keeps a reference to seen and reads the position
    // inside the handler, so it records what a handler finds there and not merely that one ran.
    f.onClick = [&f, &seen](Fx name, int) {
        if (name == Fx::Combo1)
            seen << f.position(Fx::Combo1);
    };
}

void fillList(TestForm& f)
{
    // Gives the positions 0, 1 and 2. Filling raises no Click, as the lists recorded by the tests
    // show.
    for (const char* item : {"赤", "青", "緑"})
        f.addItem(Fx::Combo1, item);
}

}  // namespace

void TstForms::listPositionRaisesClick()
{
    TestForm f(rt());
    QList<int> seen;
    recordListClicks(f, seen);
    f.show();
    auto* cb = forms::qt::controlOf<QComboBox>(f, Fx::Combo1);
    QVERIFY(!cb->isEditable());
    // The position -1 means that nothing is chosen, as in a list just built.
    QCOMPARE(f.position(Fx::Combo1), -1);
    fillList(f);
    QCOMPARE(cb->itemText(2), QStringLiteral("緑"));
    f.setPosition(Fx::Combo1, 1);
    QCOMPARE(seen, (QList<int>{1}));
    // Setting the position it already has raises Click once more, which a signal for a changed
    // index would not do.
    f.setPosition(Fx::Combo1, 1);
    QCOMPARE(seen, (QList<int>{1, 1}));
    f.setPosition(Fx::Combo1, -1);
    QCOMPARE(seen, (QList<int>{1, 1, -1}));
    f.setPosition(Fx::Combo1, 2);
    // Emptying the list takes the position from 2 to -1 without a Click, so the last entry in seen
    // is the 2 from the line before.
    f.clearList(Fx::Combo1);
    QCOMPARE(f.position(Fx::Combo1), -1);
    QCOMPARE(cb->count(), 0);
    QCOMPARE(seen, (QList<int>{1, 1, -1, 2}));
}

void TstForms::listUserPick()
{
    TestForm f(rt());
    QList<int> seen;
    recordListClicks(f, seen);
    f.show();
    QVERIFY(support::activate(f));
    auto* cb = forms::qt::controlOf<QComboBox>(f, Fx::Combo1);
    fillList(f);
    f.setPosition(Fx::Combo1, 0);
    // Removes the Click that setPosition itself raised, so that only the user's picks are counted.
    seen.clear();
    cb->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cb, Qt::Key_Down);
    QCOMPARE(seen, (QList<int>{1}));
    // Plays a pick from the open list: the index changes and then activated is emitted. The two
    // together must raise Click once, not twice.
    cb->setCurrentIndex(2);
    emit cb->activated(2);
    QCOMPARE(seen, (QList<int>{1, 2}));
}

// ---------------------------------------------------------------------------
// Menus

void TstForms::menuBarCommand()
{
    TestForm f(rt());
    f.show();
    auto* bar = forms::qt::widgetOf(f)->findChild<QMenuBar*>();
    QAction* close = forms::qt::actionOf(f, Fx::MenuClose);
    QVERIFY(close);
    QVERIFY(bar->actions().contains(close));
    QVERIFY(!close->menu());
    close->trigger();
    QCOMPARE(f.clicks, QStringList{"MenuClose"});

    QAction* size = forms::qt::actionOf(f, Fx::MenuSize);
    QVERIFY(bar->actions().contains(size));
    QVERIFY(size->menu());
    QCOMPARE(size->menu()->actions().size(), 3);
    // The entries stand in the order of the table, so the second is the one with index 12; its
    // index is no position in the menu.
    QCOMPARE(size->menu()->actions().at(1), forms::qt::actionOf(f, Fx::Size, 12));
    forms::qt::actionOf(f, Fx::Size, 16)->trigger();
    QCOMPARE(f.clicks, (QStringList{"MenuClose", "Size(16)"}));
}

void TstForms::menuChecksOnlyByHandler_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("handlerMoves");
    QTest::addColumn<QList<bool>>("checks");  // 9, 12, 16 afterwards
    // A checkable action of Qt's switches its own mark when triggered. Choosing 9 would check it
    // and choosing 12 would uncheck it, yet with a handler that does nothing the mark must stay on
    // 12.
    QTest::newRow("unchecked, untouched") << 9 << false << QList<bool>{false, true, false};
    QTest::newRow("checked, untouched") << 12 << false << QList<bool>{false, true, false};
    QTest::newRow("handler moves the mark") << 16 << true << QList<bool>{false, false, true};
    QTest::newRow("handler moves to checked") << 12 << true << QList<bool>{false, true, false};
}

void TstForms::menuChecksOnlyByHandler()
{
    QFETCH(int, chosen);
    QFETCH(bool, handlerMoves);
    QFETCH(QList<bool>, checks);
    TestForm f(rt());
    bool checkedInHandler = false;
    f.onClick = [&](Fx name, int index) {
        if (name != Fx::Size)
            return;
        // The handler must find the marks as they were before the choice, so this is true only
        // when 12, the entry checked by the table, was chosen.
        checkedInHandler = f.checked({Fx::Size, index});
        if (handlerMoves)
            for (int i : {9, 12, 16})
                f.setChecked({Fx::Size, i}, i == index);
    };
    f.show();
    forms::qt::actionOf(f, Fx::Size, chosen)->trigger();
    QCOMPARE(f.clicks, QStringList{QStringLiteral("Size(%1)").arg(chosen)});
    QCOMPARE(checkedInHandler, chosen == 12);
    const int indexes[] = {9, 12, 16};
    for (int i = 0; i < 3; ++i) {
        // The form's answer and the action on screen are compared separately, so that the two
        // cannot drift apart unnoticed.
        QCOMPARE(f.checked({Fx::Size, indexes[i]}), checks[i]);
        QCOMPARE(forms::qt::actionOf(f, Fx::Size, indexes[i])->isChecked(), checks[i]);
    }
}

// ---------------------------------------------------------------------------
// Misuse

// A handle outside the table, a control of the wrong kind, or one used while
// its window is closed: a programming error, named with form and control.
void TstForms::accessorsFailOneWay_data()
{
    // The number is an index into the array misuses in the test below; the rows and that array
    // must keep the same order.
    QTest::addColumn<int>("misuse");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("message");
    // Op has the indexes 1, 2 and 5, so 3 is a gap inside its range and must be refused like an
    // index beyond the end.
    QTest::newRow("index outside the array") << 0 << true << "Fixture.Op(3) is no control of this form";
    // The handle has the value 0, just like Fx::Label1, but is of another enumeration. It must not
    // be mistaken for that label, and as it has no name in this form the message gives its number.
    QTest::newRow("erased handle of another window") << 1 << true << "Fixture.#0 is no control of this form";
    QTest::newRow("option accessor on a label") << 2 << true << "Fixture.Label1 is not an option button";
    QTest::newRow("list accessor on a text box") << 3 << true << "Fixture.Text1 is not a drop-down list";
    QTest::newRow("line accessor on a button") << 4 << true << "Fixture.Command1 is not a line";
    QTest::newRow("widget of another class") << 5 << true << "Fixture.Label1 is not QComboBox";
    QTest::newRow("text while closed") << 6 << false << "Fixture.Label1 is used while its window is closed";
    QTest::newRow("check mark while closed") << 7 << false << "Fixture.Size(9) is used while its window is closed";
    QTest::newRow("menu outside the table") << 8 << true << "Fixture.Size(10) is no menu of this form";
    QTest::newRow("control handle as a menu") << 9 << true << "Fixture.Label1 is no menu of this form";
}

void TstForms::accessorsFailOneWay()
{
    QFETCH(int, misuse);
    QFETCH(bool, open);
    QFETCH(QString, message);
    TestForm f(rt());
    // The rows for a closed window leave the form unopened, so the accessor meets a handle that is
    // valid but has no widget behind it.
    if (open)
        f.show();
    const std::function<void()> misuses[] = {
        [&] { (void)QString::fromStdString(f.text({Fx::Op, 3})); },
        // (Through the form's own accessors it does not compile.)
        [&] { (void)forms::qt::controlOf(f, Elsewhere::Label1); },
        [&] { (void)f.selected(Fx::Label1); },
        [&] { (void)f.position(Fx::Text1); },
        [&] { f.setLineX2(Fx::Command1, 100); },
        [&] { (void)forms::qt::controlOf<QComboBox>(f, Fx::Label1); },
        [&] { (void)QString::fromStdString(f.text(Fx::Label1)); },
        [&] { f.setChecked({Fx::Size, 9}, true); },
        [&] { (void)f.checked({Fx::Size, 10}); },
        [&] { (void)forms::qt::actionOf(f, Fx::Label1); },
    };
    // Stays empty when nothing is thrown, so an accessor that quietly accepts the misuse fails the
    // comparison.
    QString thrown;
    // Just the chosen misuse is run, since the first throw would end a sequence of them. An
    // exception that is no std::logic_error is not caught here and fails the test in its own way.
    try {
        misuses[misuse]();
    } catch (const std::logic_error& e) {
        thrown = QString::fromUtf8(e.what());
    }
    QCOMPARE(thrown, message);
}

QTEST_MAIN(TstForms)
#include "forms_qt.moc"
