// SPDX-License-Identifier: MIT
// What the forms layer tells a screen reader, on a fixture form of its own:
// the window is a frame named by its caption, a text box marked to be read
// whole reports each paragraph as one line however it wraps, and the control
// that takes the focus on opening describes the window's labels in reading
// order.
#include "forms/Form.h"
#include "forms/Runtime.h"
#include "tests/support/Fixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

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

QTEST_MAIN(TstAccessibility)
#include "forms_accessibility.moc"
