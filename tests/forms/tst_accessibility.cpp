// SPDX-License-Identifier: MIT
// What the forms layer tells a screen reader, on fixture forms of its own:
// the window is a frame named by its caption, a text box marked to be read
// whole reports each paragraph as one line however it wraps, the control
// that takes the focus on opening describes the window's labels in reading
// order, and the tree lists them in that order too; an option's group is
// its shown options; a menu is named by its caption and its items are
// checkable. The name and description changes that go to the accessibility
// bus are read back on a private bus.
#include "forms/qt/AccessibilityEvents.h"
#include "forms/qt/AccessibilityGroups.h"
#include "forms/Form.h"
#include "forms/Runtime.h"
#include "forms/qt/QtBackend.h"
#include "tests/support/Fixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace forms;

namespace {

enum class Ax { Label1, Label2, Label3, Frame1, Answer, Command1, Text1 };

// A sentence split over three labels on one line, the middle one taller and
// higher up; a frame with two answers below; a text box too narrow for its
// first paragraph.
constexpr Control kControls[] = {
    {Ax::Label1, 0, Kind::Label, "Label1", 0, 120, 360, 855, 375, "答えは、", {}, DefaultColour},
    {Ax::Label2, 1, Kind::Label, "Label2", 0, 960, 120, 600, 525, "蚊", {"ＭＳ Ｐゴシック", 26.25}, Blue},
    {Ax::Label3, 2, Kind::Label, "Label3", 0, 1560, 360, 1095, 375, "でした！", {}, DefaultColour},
    {Ax::Frame1, 3, Kind::Frame, "Frame1", 0, 120, 840, 4455, 1400, "あなたの回答", {}, DefaultColour},
    {Ax::Answer, 5, Kind::Label, "Answer", 2, 240, 840, 3975, 375, "嫌い", {}, DefaultColour, Border, Ax::Frame1},
    {Ax::Answer, 4, Kind::Label, "Answer", 1, 240, 360, 3975, 375, "好き", {}, DefaultColour, Border, Ax::Frame1},
    {Ax::Command1, 6, Kind::CommandButton, "Command1", 0, 240, 2400, 2055, 615, "もう一度(&A)", {}, DefaultColour},
    {Ax::Text1, 7, Kind::TextBox, "Text1", 0, 120, 3100, 1500, 975,
     "あなたはこれが、好きですか？\u3000それとも嫌いですか？\r\n次の段落", {"ＭＳ Ｐゴシック", 12},
     DefaultColour, MultiLine | Locked | ReadWhole, {}, "質問"},
};

const FormData kData{
    .name = "Spoken",
    .caption = "結果",
    .clientWidth = 4755,
    .clientHeight = 4200,
    .controls = kControls,
};

class SpokenForm : public FormOf<Ax> {
public:
    explicit SpokenForm(Runtime& runtime) : FormOf(kData, runtime) {}
};

enum class Qx { Text1, Op, Command1, MenuSize, Size };

// A question: a text box, four options (the table lists them from the
// bottom up), and a menu of sizes with one checked item.
constexpr Control kQuestionControls[] = {
    {Qx::Text1, 0, Kind::TextBox, "Text1", 0, 120, 120, 3000, 600, "Text1", {}, DefaultColour,
     MultiLine | Locked, {}, "Text1"},
    {Qx::Op, 4, Kind::OptionButton, "Op", 4, 120, 2160, 3000, 360, "Option4", {}, DefaultColour},
    {Qx::Op, 3, Kind::OptionButton, "Op", 3, 120, 1680, 3000, 360, "Option3", {}, DefaultColour},
    {Qx::Op, 2, Kind::OptionButton, "Op", 2, 120, 1200, 3000, 360, "Option2", {}, DefaultColour},
    {Qx::Op, 1, Kind::OptionButton, "Op", 1, 120, 840, 3000, 360, "Option1", {}, DefaultColour,
     Selected},
    {Qx::Command1, 5, Kind::CommandButton, "Command1", 0, 120, 2760, 1500, 500, "次へ(&N)", {},
     DefaultColour},
};

constexpr Menu kQuestionMenus[] = {
    {Qx::MenuSize, "MenuSize", 0, "表示サイズ(&S)", {}},
    {Qx::Size, "Size", 9, "小さい&S", Qx::MenuSize},
    {Qx::Size, "Size", 12, "普通&N", Qx::MenuSize, true},
};

const FormData kQuestionData{
    .name = "Asked",
    .caption = "Form2",
    .clientWidth = 3300,
    .clientHeight = 3400,
    .controls = kQuestionControls,
    .menus = kQuestionMenus,
};

// Its Load puts up the question in steps, as a question window does: the
// caption and the box's name twice, and three of the four options; then it
// runs `onLoad`.
class AskedForm : public FormOf<Qx> {
public:
    explicit AskedForm(Runtime& runtime) : FormOf(kQuestionData, runtime) {}

    std::function<void()> onLoad;

    void Load() override
    {
        setCaption("準備中");
        setAccessibleName(Qx::Text1, "準備中");
        setText(Qx::Text1, "あなたはこれを、食べたことはありますか？");
        setCaption("質問1");
        setAccessibleName(Qx::Text1, "質問1");
        for (int i = 1; i <= 3; ++i)
            setText({Qx::Op, i}, "答え" + std::to_string(i));
        setVisible({Qx::Op, 4}, false);
        if (onLoad)
            onLoad();
    }
};

// Hands an event to the installed update handler, as Qt does while a screen
// reader listens (offscreen, none does).
void deliver(QWidget* w, QAccessible::Event type)
{
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    QVERIFY(handler);
    QAccessibleEvent event(w, type);
    handler(&event);
}

// A private message bus (dbus-daemon), ended with the test.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead())
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// The property changes sent on the bus: (property, the data as text, or
// "object" where the data is no text).
class Listener : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<QString, QString>> seen;

public slots:
    void onSignal(const QDBusMessage& m)
    {
        const QList<QVariant> args = m.arguments();
        if (args.size() < 4)
            return;
        const QVariant data = args.at(3).value<QDBusVariant>().variant();
        seen.emplace_back(args.at(0).toString(), data.typeId() == QMetaType::QString
                                                     ? data.toString()
                                                     : QStringLiteral("object"));
    }
};

QAccessibleInterface* accessibleOf(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        qFatal("no accessible interface");
    return iface;
}

}  // namespace

class TstAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init() { runtime_ = std::make_unique<Runtime>(support::backend()); }
    void cleanup()
    {
        runtime_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void windowIsFrameNamedByCaption();
    void firstFocusDescribesLabels();
    void paragraphIsOneLine_data();
    void paragraphIsOneLine();
    void treeIsInReadingOrder_data();
    void treeIsInReadingOrder();
    void optionGroupIsShownOptions_data();
    void optionGroupIsShownOptions();
    void menuNamedAndItemsCheckable();
    void changesCarryTheirTexts();

private:
    std::unique_ptr<Runtime> runtime_;
};

void TstAccessibility::windowIsFrameNamedByCaption()
{
    SpokenForm f(*runtime_);
    f.show();
    QAccessibleInterface* window = accessibleOf(forms::widgetOf(f));
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("結果"));
    f.setCaption("質問2");
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("質問2"));
}

// The labels of one line read as one sentence, then the frame's caption and
// the answers from top to bottom, whatever the order of the table.
void TstAccessibility::firstFocusDescribesLabels()
{
    SpokenForm f(*runtime_);
    f.show();
    QWidget* first = forms::controlOf(f, Ax::Command1);
    QCOMPARE(forms::widgetOf(f)->focusWidget(), first);
    QCOMPARE(accessibleOf(first)->text(QAccessible::Description),
             QStringLiteral("答えは、蚊でした！\u3000あなたの回答\u3000好き\u3000嫌い"));
}

void TstAccessibility::paragraphIsOneLine_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("line");
    QTest::newRow("start of the wrapped paragraph")
        << 0 << QStringLiteral("あなたはこれが、好きですか？\u3000それとも嫌いですか？\n");
    QTest::newRow("its second screen line") << 20
        << QStringLiteral("あなたはこれが、好きですか？\u3000それとも嫌いですか？\n");
    QTest::newRow("the next paragraph") << 29 << QStringLiteral("次の段落");
}

void TstAccessibility::paragraphIsOneLine()
{
    QFETCH(int, offset);
    QFETCH(QString, line);
    SpokenForm f(*runtime_);
    f.show();
    auto* edit = forms::controlOf<QPlainTextEdit>(f, Ax::Text1);
    // On screen the first paragraph takes more than one line.
    QVERIFY(edit->document()->firstBlock().layout()->lineCount() > 1);
    QAccessibleTextInterface* text = accessibleOf(edit)->textInterface();
    QVERIFY(text);
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), line);
    QCOMPARE(text->text(start, end), line);
}

// The tree lists a container's children top to bottom, a row from left to
// right, whatever the order of the table; tab order stays as it is.
void TstAccessibility::treeIsInReadingOrder_data()
{
    QTest::addColumn<bool>("frame");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("client area") << false
        << QStringList{QStringLiteral("答えは、"), QStringLiteral("蚊"), QStringLiteral("でした！"),
                       QStringLiteral("あなたの回答"), QStringLiteral("もう一度(A)"),
                       QStringLiteral("質問")};
    QTest::newRow("frame") << true << QStringList{QStringLiteral("好き"), QStringLiteral("嫌い")};
}

void TstAccessibility::treeIsInReadingOrder()
{
    QFETCH(bool, frame);
    QFETCH(QStringList, names);
    SpokenForm f(*runtime_);
    f.show();
    QWidget* container = frame ? forms::controlOf(f, Ax::Frame1) : forms::controlOf(f, Ax::Label1)->parentWidget();
    QAccessibleInterface* iface = accessibleOf(container);
    QStringList got;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* c = iface->child(i);
        QVERIFY(c);
        QCOMPARE(iface->indexOfChild(c), i);
        got << c->text(QAccessible::Name);
    }
    QCOMPARE(got, names);
    if (frame)
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("あなたの回答"));
}

// The group of an option: the shown options of its window, from the bottom
// one up (Orca counts a group in that order); none for a hidden one.
void TstAccessibility::optionGroupIsShownOptions_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("group");
    const QStringList shown{QStringLiteral("答え3"), QStringLiteral("答え2"), QStringLiteral("答え1")};
    QTest::newRow("first") << 1 << shown;
    QTest::newRow("last shown") << 3 << shown;
    QTest::newRow("hidden") << 4 << QStringList{};
}

void TstAccessibility::optionGroupIsShownOptions()
{
    QFETCH(int, option);
    QFETCH(QStringList, group);
    AskedForm f(*runtime_);
    f.show();
    QStringList got;
    for (QWidget* w : accessibility::groupOf(forms::controlOf(f, Qx::Op, option)))
        got << static_cast<QRadioButton*>(w)->text();
    QCOMPARE(got, group);
    QVERIFY(accessibility::groupOf(forms::controlOf(f, Qx::Text1)).empty());
}

void TstAccessibility::menuNamedAndItemsCheckable()
{
    AskedForm f(*runtime_);
    f.show();
    auto* menu = forms::widgetOf(f)->findChild<QMenu*>(QStringLiteral("MenuSize"));
    QVERIFY(menu);
    QAccessibleInterface* iface = accessibleOf(menu);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("表示サイズ(S)"));
    QCOMPARE(iface->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* item = iface->child(i);
        QVERIFY(item);
        QVERIFY(item->state().checkable);
        QCOMPARE(bool(item->state().checked), i == 1);
    }
}

// What name and description changes carry on the bus: on the Qt versions
// whose bridge sends the object, the forms layer sends the new text on Qt's
// connection; nothing goes out before a window is first shown.
void TstAccessibility::changesCarryTheirTexts()
{
    if (!accessibility::sendsNameChanges())
        QSKIP("Qt's bridge sends name changes with the name on this Qt version");
    PrivateBus privateBus;
    QVERIFY2(!privateBus.address().isEmpty(), "dbus-daemon did not start (install dbus)");
    const QString name = QString::fromLatin1(accessibility::BusConnectionName);
    QDBusConnection a11y = QDBusConnection::connectToBus(privateBus.address(), name);
    QDBusConnection listening =
        QDBusConnection::connectToBus(privateBus.address(), QStringLiteral("listening"));
    QVERIFY(a11y.isConnected() && listening.isConnected());
    Listener listener;
    QVERIFY(listening.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                              QStringLiteral("PropertyChange"), &listener,
                              SLOT(onSignal(QDBusMessage))));

    AskedForm f(*runtime_);
    f.onLoad = [&f] {
        deliver(forms::widgetOf(f), QAccessible::NameChanged);
        deliver(forms::controlOf(f, Qx::Text1), QAccessible::NameChanged);
        deliver(forms::controlOf(f, Qx::Op, 1), QAccessible::NameChanged);
    };
    f.show();
    f.setCaption("質問2");
    deliver(forms::widgetOf(f), QAccessible::NameChanged);
    f.setAccessibleName(Qx::Text1, "質問2");
    deliver(forms::controlOf(f, Qx::Text1), QAccessible::NameChanged);
    forms::controlOf(f, Qx::Command1)->setAccessibleDescription(QStringLiteral("次の質問へ"));
    deliver(forms::controlOf(f, Qx::Command1), QAccessible::DescriptionChanged);
    QTRY_COMPARE(listener.seen.size(), std::size_t(3));
    // The bus has delivered all that was sent before this round trip.
    a11y.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    QCoreApplication::processEvents();

    QDBusConnection::disconnectFromBus(name);
    QDBusConnection::disconnectFromBus(QStringLiteral("listening"));
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("accessible-name"), QStringLiteral("質問2")},
        {QStringLiteral("accessible-name"), QStringLiteral("質問2")},
        {QStringLiteral("accessible-description"), QStringLiteral("次の質問へ")},
    };
    QCOMPARE(listener.seen, expected);
}

QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
