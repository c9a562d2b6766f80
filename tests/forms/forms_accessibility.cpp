// SPDX-License-Identifier: MIT
// What the forms layer tells a screen reader, on fixture forms of its own:
// the window is a frame named by its caption, a text box marked to be read
// whole reports each paragraph as one line however it wraps, the control
// that takes the focus on opening describes the window's labels in reading
// order, and the tree lists them in that order too; an option's group is
// its shown options; a menu is named by its caption and its items are
// checkable; a drop-down list is labelled and its entry is its list's
// selected item. A text box given a new text while it has the focus is a
// new accessible object. What the forms layer answers on the accessibility
// bus in front of Qt's bridge, and the name and description changes and
// the focus that go there, are read back on a private bus.
#include "forms/qt/accessibility/AccessibilityEvents.h"
#include "forms/qt/accessibility/AtSpiBridgeShim.h"
#include "forms/qt/accessibility/QtQuirks.h"
#include "forms/Form.h"
#include "forms/Runtime.h"
#include "forms/qt/QtBackend.h"
#include "tests/support/Fixtures.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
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
using namespace forms::qt;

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

enum class Qx { Text1, Op, Command1, Combo1, MenuSize, Size };

// A question: a text box, four options (the table lists them from the
// bottom up), a labelled drop-down list, and a menu of sizes with one
// checked item.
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
    {Qx::Combo1, 6, Kind::ComboBox, "Combo1", 0, 1800, 2760, 1400, 360, nullptr, {}, DefaultColour,
     NoFlags, {}, "項目"},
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
        for (const char* item : {"遊び方", "質問について", "結果画面"})
            addItem(Qx::Combo1, item);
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

// A private message bus (dbus-daemon) with two connections to it: `qt`, the
// one the forms layer takes for Qt's (see BusConnectionName), and `other`,
// the test's own, under the name given; all ended with the test.
class PrivateBus {
public:
    explicit PrivateBus(const QString& otherName)
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead())
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        qt = connection(QString::fromLatin1(forms::qt::accessibility::BusConnectionName));
        other = connection(otherName);
    }
    ~PrivateBus()
    {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool started() const { return !address_.isEmpty(); }
    bool connected() const { return qt.isConnected() && other.isConnected(); }

    QDBusConnection qt{QString()};
    QDBusConnection other{QString()};

private:
    QDBusConnection connection(const QString& name)
    {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    QProcess daemon_;
    QString address_;
    QStringList names_;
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


// The focus events sent on the bus, in order: "+path" where an object gains
// the focus, "-path" where it loses it, "focus path" for the focus event.
class FocusListener : public QObject {
    Q_OBJECT
public:
    QStringList seen;

public slots:
    void onState(const QDBusMessage& m)
    {
        const QList<QVariant> args = m.arguments();
        if (!args.isEmpty() && args.at(0).toString() == QLatin1String("focused"))
            seen << (args.at(1).toInt() ? QStringLiteral("+") : QStringLiteral("-")) + m.path();
    }
    void onFocus(const QDBusMessage& m) { seen << QStringLiteral("focus ") + m.path(); }
};

// Stands in for Qt's bridge on a private bus: answers every call with 999.
class StubBridge final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        return connection.send(message.createReply(QVariant(uint(999))));
    }
};

QString pathOf(QAccessibleInterface* iface)
{
    return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
}

// A reply as text: a number, the names of a list joined by ",", an object
// by its accessible name, and of a state set which of "checked" and
// "checkable" it holds.
QString answerText(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QStringLiteral("error: ") + reply.errorMessage();
    QVariant v = reply.arguments().at(0);
    if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto arg = v.value<QDBusArgument>();
        if (arg.currentSignature() == QLatin1String("au")) {
            QList<uint> words;
            arg >> words;
            const quint64 bits = words.value(0) | (quint64(words.value(1)) << 32);
            QStringList held;
            if (bits & (quint64(1) << 4))
                held << QStringLiteral("checked");
            if (bits & (quint64(1) << 41))
                held << QStringLiteral("checkable");
            return held.join(QLatin1Char(' '));
        }
        if (arg.currentSignature() == QLatin1String("(so)")) {
            QString service;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> service >> path;
            arg.endStructure();
            const uint id = path.path().section(QLatin1Char('/'), -1).toUInt();
            QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
            return iface ? iface->text(QAccessible::Name) : QStringLiteral("no object");
        }
        if (arg.currentSignature() == QLatin1String("a{ss}")) {
            QMap<QString, QString> attributes;
            arg >> attributes;
            QStringList pairs;
            for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
                pairs << it.key() + QLatin1Char('=') + it.value();
            return pairs.join(QLatin1Char(' '));
        }
        return QStringLiteral("signature ") + arg.currentSignature();
    }
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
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
    void longTextReadWhole();
    void textReadAfterChange_data();
    void textReadAfterChange();
    void treeIsInReadingOrder_data();
    void treeIsInReadingOrder();
    void optionGroupIsShownOptions_data();
    void optionGroupIsShownOptions();
    void menuNamedAndItemsCheckable();
    void listLabelledAndEntrySelected();
    void bridgeAnswers_data();
    void bridgeAnswers();
    void changesCarryTheirTexts();
    void inFrontOnceActive();
    void newTextInFocusedBoxIsNewObject_data();
    void newTextInFocusedBoxIsNewObject();
    void focusLeavesOnlyWhatIsThere();

private:
    std::unique_ptr<Runtime> runtime_;
};

void TstAccessibility::windowIsFrameNamedByCaption()
{
    SpokenForm f(*runtime_);
    f.show();
    QAccessibleInterface* window = accessibleOf(forms::qt::widgetOf(f));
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
    QWidget* first = forms::qt::controlOf(f, Ax::Command1);
    QCOMPARE(forms::qt::widgetOf(f)->focusWidget(), first);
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
    auto* edit = forms::qt::controlOf<QPlainTextEdit>(f, Ax::Text1);
    // On screen the first paragraph takes more than one line.
    QVERIFY(edit->document()->firstBlock().layout()->lineCount() > 1);
    QAccessibleTextInterface* text = accessibleOf(edit)->textInterface();
    QVERIFY(text);
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), line);
    QCOMPARE(text->text(start, end), line);
}

// A long text, which the text box takes a part at a time while idle, is
// read whole at once.
void TstAccessibility::longTextReadWhole()
{
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += "質問の行です。\r\n";
    text += "最後の行";
    SpokenForm f(*runtime_);
    f.show();
    f.setText(Ax::Text1, text);
    auto* edit = forms::qt::controlOf<QPlainTextEdit>(f, Ax::Text1);
    QAccessibleTextInterface* iface = accessibleOf(edit)->textInterface();
    QVERIFY(iface);
    const int count = 30000 * 8 + 4;
    QCOMPARE(iface->characterCount(), count);
    QCOMPARE(iface->text(count - 4, count), QStringLiteral("最後の行"));
}

// What a screen reader reads is the text the box has now: a text read once
// and then replaced is read anew, short or long (a long one the box takes a
// part at a time while idle), on the same accessible object.
void TstAccessibility::textReadAfterChange_data()
{
    QTest::addColumn<int>("firstLines");
    QTest::addColumn<int>("secondLines");
    QTest::addColumn<bool>("idleFirst");
    QTest::newRow("short, then short") << 1 << 2 << false;
    QTest::newRow("short, then long") << 1 << 30000 << false;
    QTest::newRow("short, then long, appended while idle") << 1 << 30000 << true;
    QTest::newRow("long, then short") << 30000 << 1 << false;
}

void TstAccessibility::textReadAfterChange()
{
    QFETCH(int, firstLines);
    QFETCH(int, secondLines);
    QFETCH(bool, idleFirst);
    const auto lines = [](int n, const char* line) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += line;
        return text + "終";
    };
    SpokenForm f(*runtime_);
    f.show();
    auto* edit = forms::qt::controlOf<QPlainTextEdit>(f, Ax::Text1);
    f.setText(Ax::Text1, lines(firstLines, "前の行です。\r\n"));
    QAccessibleInterface* iface = accessibleOf(edit);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), firstLines * 7 + 1);
    QCOMPARE(text->text(0, 3), QStringLiteral("前の行"));

    f.setText(Ax::Text1, lines(secondLines, "次の行です。\r\n"));
    if (idleFirst)
        QTRY_COMPARE(edit->document()->characterCount() - 1, secondLines * 7 + 1);
    QCOMPARE(accessibleOf(edit), iface);
    const int count = secondLines * 7 + 1;
    QCOMPARE(text->characterCount(), count);
    QCOMPARE(text->text(0, 3), QStringLiteral("次の行"));
    QCOMPARE(text->text(count - 8, count), QStringLiteral("次の行です。\n終"));
    QCOMPARE(iface->text(QAccessible::Value).size(), count);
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
    QWidget* container = frame ? forms::qt::controlOf(f, Ax::Frame1) : forms::qt::controlOf(f, Ax::Label1)->parentWidget();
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
    for (QWidget* w : forms::qt::accessibility::groupOf(forms::qt::controlOf(f, Qx::Op, option)))
        got << static_cast<QRadioButton*>(w)->text();
    QCOMPARE(got, group);
    QVERIFY(forms::qt::accessibility::groupOf(forms::qt::controlOf(f, Qx::Text1)).empty());
}

void TstAccessibility::menuNamedAndItemsCheckable()
{
    AskedForm f(*runtime_);
    f.show();
    auto* menu = forms::qt::widgetOf(f)->findChild<QMenu*>(QStringLiteral("MenuSize"));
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

// The list's label is a label object of its own that a screen reader finds
// by the relation, not shown; the entry shown is the list's selected item.
void TstAccessibility::listLabelledAndEntrySelected()
{
    AskedForm f(*runtime_);
    f.show();
    auto* list = forms::qt::controlOf<QComboBox>(f, Qx::Combo1);
    const auto labels = accessibleOf(list)->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("項目"));
    QVERIFY(labels.first().first->state().invisible);
    for (int position : {2, 0}) {
        f.setPosition(Qx::Combo1, position);
        const QModelIndexList selected = list->view()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), position);
    }
}

// What the forms layer answers in front of Qt's bridge on the bus, and that
// it hands everything else to the bridge (here a stand-in that answers 999).
void TstAccessibility::bridgeAnswers_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("filledIn");
    const QString acc = QStringLiteral("org.a11y.atspi.Accessible");
    const QString sel = QStringLiteral("org.a11y.atspi.Selection");
    const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
    const QVariantList none;
    const char* listInterfaces = "org.a11y.atspi.Accessible,org.a11y.atspi.Component,"
                                 "org.a11y.atspi.Table,org.a11y.atspi.Selection";
    QTest::newRow("unchecked item") << "item 0" << acc << "GetState" << none << "checkable" << true;
    QTest::newRow("checked item") << "item 1" << acc << "GetState" << none << "checked checkable" << true;
    QTest::newRow("menu's role is menu") << "menu" << acc << "GetRole" << none << "33" << false;
    QTest::newRow("menu's role name") << "menu" << acc << "GetRoleName" << none << "menu" << false;
    QTest::newRow("list has Selection") << "list" << acc << "GetInterfaces" << none << listInterfaces << true;
    QTest::newRow("one selected")
        << "list" << props << "Get" << QVariantList{sel, QStringLiteral("NSelectedChildren")} << "1" << false;
    QTest::newRow("the entry shown") << "list" << sel << "GetSelectedChild" << QVariantList{0} << "質問について" << false;
    QTest::newRow("it is selected") << "list" << sel << "IsChildSelected" << QVariantList{1} << "true" << false;
    QTest::newRow("another is not") << "list" << sel << "IsChildSelected" << QVariantList{2} << "false" << false;
    QTest::newRow("none taken away") << "list" << sel << "ClearSelection" << none << "false" << false;
    QTest::newRow("a button to Qt") << "button" << acc << "GetRole" << none << "999" << false;
    QTest::newRow("an option's role to Qt") << "option 1" << acc << "GetRole" << none << "999" << false;
    // The place counts the shown options from the top.
    QTest::newRow("the first option's place")
        << "option 1" << acc << "GetAttributes" << none << "posinset=1 setsize=3" << false;
    QTest::newRow("the last shown option's place")
        << "option 3" << acc << "GetAttributes" << none << "posinset=3 setsize=3" << false;
    QTest::newRow("a hidden option to Qt") << "option 4" << acc << "GetAttributes" << none << "999" << false;
    QTest::newRow("a button's attributes to Qt") << "button" << acc << "GetAttributes" << none << "999" << false;
}

void TstAccessibility::bridgeAnswers()
{
    QFETCH(QString, object);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QVariantList, args);
    QFETCH(QString, answer);
    QFETCH(bool, filledIn);
    if (filledIn && !forms::qt::accessibility::quirks::BridgeLacksSelectionAndCheckable)
        QSKIP("Qt's bridge gives this answer itself on this Qt version");
    PrivateBus bus(QStringLiteral("asking"));
    QVERIFY2(bus.started(), "dbus-daemon did not start (install dbus)");
    QVERIFY(bus.connected());
    StubBridge stub;
    QVERIFY(bus.qt.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), &stub,
                                       QDBusConnection::SubPath));
    forms::qt::accessibility::installBridgeShim(bus.qt);

    AskedForm f(*runtime_);
    f.show();
    f.setPosition(Qx::Combo1, 1);
    auto* menu = forms::qt::widgetOf(f)->findChild<QMenu*>(QStringLiteral("MenuSize"));
    QVERIFY(menu);
    QAccessibleInterface* menuIface = accessibleOf(menu);
    QAccessibleInterface* target = nullptr;
    if (object.startsWith(QLatin1String("item ")))
        target = menuIface->child(object.back().digitValue());
    else if (object == QLatin1String("menu"))
        target = menuIface;
    else if (object == QLatin1String("list"))
        target = accessibleOf(forms::qt::controlOf<QComboBox>(f, Qx::Combo1)->view());
    else if (object == QLatin1String("button"))
        target = accessibleOf(forms::qt::controlOf(f, Qx::Command1));
    else
        target = accessibleOf(forms::qt::controlOf(f, Qx::Op, object.back().digitValue()));
    QVERIFY(target);

    QDBusMessage call = QDBusMessage::createMethodCall(bus.qt.baseService(), pathOf(target),
                                                       interface, member);
    call.setArguments(args);
    const QDBusMessage reply = bus.other.call(call, QDBus::BlockWithGui);
    bus.qt.unregisterObject(QStringLiteral("/org/a11y/atspi/accessible"), QDBusConnection::UnregisterTree);
    QCOMPARE(answerText(reply), answer);
}

// What name and description changes carry on the bus: on the Qt versions
// whose bridge sends the object, the forms layer sends the new text on Qt's
// connection; nothing goes out before a window is first shown.
void TstAccessibility::changesCarryTheirTexts()
{
    if (!forms::qt::accessibility::quirks::BridgeSendsObjectForName)
        QSKIP("Qt's bridge sends name changes with the name on this Qt version");
    PrivateBus bus(QStringLiteral("listening"));
    QVERIFY2(bus.started(), "dbus-daemon did not start (install dbus)");
    QVERIFY(bus.connected());
    Listener listener;
    QVERIFY(bus.other.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                              QStringLiteral("PropertyChange"), &listener,
                              SLOT(onSignal(QDBusMessage))));

    AskedForm f(*runtime_);
    f.onLoad = [&f] {
        deliver(forms::qt::widgetOf(f), QAccessible::NameChanged);
        deliver(forms::qt::controlOf(f, Qx::Text1), QAccessible::NameChanged);
        deliver(forms::qt::controlOf(f, Qx::Op, 1), QAccessible::NameChanged);
    };
    f.show();
    f.setCaption("質問2");
    deliver(forms::qt::widgetOf(f), QAccessible::NameChanged);
    f.setAccessibleName(Qx::Text1, "質問2");
    deliver(forms::qt::controlOf(f, Qx::Text1), QAccessible::NameChanged);
    forms::qt::controlOf(f, Qx::Command1)->setAccessibleDescription(QStringLiteral("次の質問へ"));
    deliver(forms::qt::controlOf(f, Qx::Command1), QAccessible::DescriptionChanged);
    QTRY_COMPARE(listener.seen.size(), std::size_t(3));
    // The bus has delivered all that was sent before this round trip.
    bus.qt.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    QCoreApplication::processEvents();

    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("accessible-name"), QStringLiteral("質問2")},
        {QStringLiteral("accessible-name"), QStringLiteral("質問2")},
        {QStringLiteral("accessible-description"), QStringLiteral("次の質問へ")},
    };
    QCOMPARE(listener.seen, expected);
}

// Qt's bridge puts its objects on the bus when accessibility becomes
// active: the checks stand in front of them from then on, with no
// accessibility event yet. (The stand-in answers 999 to anything.)
void TstAccessibility::inFrontOnceActive()
{
    PrivateBus bus(QStringLiteral("asking"));
    QVERIFY2(bus.started(), "dbus-daemon did not start (install dbus)");
    QVERIFY(bus.connected());
    StubBridge stub;
    const QString objects = QStringLiteral("/org/a11y/atspi/accessible");
    QVERIFY(bus.qt.registerVirtualObject(objects, &stub, QDBusConnection::SubPath));
    const QDBusMessage call = QDBusMessage::createMethodCall(
        bus.qt.baseService(), objects + QStringLiteral("/2147483650"), QStringLiteral("org.a11y.atspi.Accessible"),
        QStringLiteral("GetChildAtIndex"));
    QCOMPARE(answerText(bus.other.call(call, QDBus::BlockWithGui)), QStringLiteral("999"));

    QAccessible::setActive(true);
    QCoreApplication::sendPostedEvents();
    const QDBusMessage reply = bus.other.call(call, QDBus::BlockWithGui);
    QAccessible::setActive(false);
    bus.qt.unregisterObject(objects, QDBusConnection::UnregisterTree);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
}

// The question box that keeps the focus while a new question is put in it
// becomes a new object for a screen reader, which would take the same
// object taking the focus again for no change; a box without the focus, or
// the same text again, keeps its object.
void TstAccessibility::newTextInFocusedBoxIsNewObject_data()
{
    QTest::addColumn<bool>("boxFocused");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("newObject");
    const QString asked = QStringLiteral("あなたはこれを、食べたことはありますか？");
    const QString next = QStringLiteral("あなたはこれを、見たことがありますか？");
    QTest::newRow("focused, a new question") << true << next << true;
    QTest::newRow("focused, the same question") << true << asked << false;
    QTest::newRow("an option focused, a new question") << false << next << false;
}

void TstAccessibility::newTextInFocusedBoxIsNewObject()
{
    QFETCH(bool, boxFocused);
    QFETCH(QString, text);
    QFETCH(bool, newObject);
    AskedForm f(*runtime_);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(forms::qt::widgetOf(f)));
    QWidget* box = forms::qt::controlOf(f, Qx::Text1);
    if (boxFocused)
        f.setFocus(Qx::Text1);
    else
        f.setFocus({Qx::Op, 1});
    QCOMPARE(box->hasFocus(), boxFocused);
    const QAccessible::Id before = QAccessible::uniqueId(accessibleOf(box));
    f.setText(Qx::Text1, text.toStdString());
    QCOMPARE(f.text(Qx::Text1), text.toStdString());
    QCOMPARE(QAccessible::uniqueId(accessibleOf(box)) != before, newObject);
    QCOMPARE(accessibleOf(box)->text(QAccessible::Value), text);
}

QString busPath(QWidget* w)
{
    return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(accessibleOf(w)));
}

// The forms layer sends the focus itself: the object that had it loses it
// and the new one gains it, but an object that is gone, or whose window has
// closed for good, is not told of it (a screen reader would find it gone).
void TstAccessibility::focusLeavesOnlyWhatIsThere()
{
    PrivateBus bus(QStringLiteral("listening"));
    QVERIFY2(bus.started(), "dbus-daemon did not start (install dbus)");
    QVERIFY(bus.connected());
    FocusListener listener;
    QVERIFY(bus.other.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                              QStringLiteral("StateChanged"), &listener, SLOT(onState(QDBusMessage))));
    QVERIFY(bus.other.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Focus"),
                              QStringLiteral("Focus"), &listener, SLOT(onFocus(QDBusMessage))));
    const auto settled = [&bus] {
        bus.qt.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        QCoreApplication::processEvents();
    };

    auto closing = std::make_unique<AskedForm>(*runtime_);
    AskedForm f(*runtime_);
    closing->show();
    f.show();
    // What Qt sends itself as the windows become active is over.
    QVERIFY(QTest::qWaitForWindowActive(forms::qt::widgetOf(f)));
    settled();
    QWidget* gone = forms::qt::controlOf(*closing, Qx::Command1);
    QWidget* option = forms::qt::controlOf(f, Qx::Op, 1);
    QWidget* box = forms::qt::controlOf(f, Qx::Text1);
    const QString gonePath = busPath(gone), optionPath = busPath(option), oldBox = busPath(box);
    const qsizetype from = listener.seen.size();
    deliver(gone, QAccessible::Focus);
    closing->close();
    deliver(option, QAccessible::Focus);
    deliver(box, QAccessible::Focus);
    // The box is given a new object, as when a new question is put in it
    // while it has the focus: the old one is gone.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessibleOf(box)));
    deliver(box, QAccessible::Focus);
    const QString newBox = busPath(box);
    QVERIFY(newBox != oldBox);
    settled();
    QTRY_VERIFY(listener.seen.size() - from >= 9);
    settled();
    // The events of these four objects, in order.
    QStringList seen;
    for (const QString& e : listener.seen.mid(from))
        for (const QString& path : {gonePath, optionPath, oldBox, newBox})
            if (e.endsWith(path) && e.size() - path.size() <= 6)
                seen << e;
    const QStringList expected{
        "+" + gonePath, "focus " + gonePath,
        "+" + optionPath, "focus " + optionPath,
        "-" + optionPath, "+" + oldBox, "focus " + oldBox,
        "+" + newBox, "focus " + newBox,
    };
    if (!seen.isEmpty() && seen.first().startsWith(QLatin1Char('-')))
        seen.removeFirst();   // what had the focus before the test's own
    QCOMPARE(seen, expected);
}

QTEST_MAIN(TstAccessibility)
#include "forms_accessibility.moc"
