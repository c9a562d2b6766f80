// SPDX-License-Identifier: MIT
// The title, question and result windows against their form data: sizes,
// places, captions, fonts, colours, focus and tab order, and what the player
// sees when a window first appears.
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Keys.h"
#include "tests/support/Literals.h"
#include "tests/support/Watchdog.h"
#include "forms/qt/Fonts.h"
#include "forms/qt/IdleWork.h"
#include "forms/qt/ProgramForms.h"
#include "forms/qt/Warmup.h"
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

#include <QFontInfo>
#include <QRegularExpression>

namespace {

// Opens the title, question and result windows of a running program and compares their live
// widgets with the form data they were built from. Data rows carry a window number, open() brings
// the program to that window by pressing its buttons, and formOf() picks the matching form for the
// checks. The form must be opened before its widgets are looked up, and the tests reach the
// program through the fixture's fx.program. The last two tests turn to the idle-time warm-up: one
// compares a window's pixels before and after it, the other asks which fonts it has resolved.
enum Window { Title = 1, Questions = 2, Result = 3 };

// Rows pass the window as a plain int, so the switch has a default: a value other than 1 or 2
// gives the result window.
forms::Form& formOf(Program& p, int window)
{
    switch (window) {
    case Title: return p.form1;
    case Questions: return p.form2;
    default: return p.form3;
    }
}

// Opens a window the way the program does.
bool open(Program& p, int window)
{
    // The windows are reached in order, title, then questions, then result, and the first step
    // that fails returns false, so the caller's QVERIFY stops the test before it touches a window
    // that is not there. The random source is not seeded here, so a test must not assume which
    // item the game draws.
    p.start();
    if (window == Title)
        return p.form1.isVisible();
    if (!support::click(p.form1, Form1Control::Command1))
        return false;
    if (window == Questions)
        return p.form2.isVisible();
    // One answer for each of the five questions. The answer texts expected in the result row of
    // firstSight() follow from these choices, so the two change together.
    return support::playGame(p, {1, 1, 1, 1, 1}) && p.form3.isVisible();
}

// Where the backend must put a control or a client area: its table's twips,
// laid out by the program's own rule.
QRect placeOf(const forms::Control& c)
{
    using forms::toPixels;
    // Each of the four values is converted on its own, so the right edge is the converted left
    // plus the converted width, not the converted sum of the two. Any rounding must be done the
    // same way in the backend for the rectangles to match.
    return {toPixels(c.left), toPixels(c.top), toPixels(c.width), toPixels(c.height)};
}

// Finds a table row by name and index together, since the members of a control array share a name:
// "Op" with 3 is the third option, and a control outside an array has index 0. Returns null when
// no row matches. The pointer leads into data.controls and must not outlive it.
const forms::Control* rowOf(const forms::FormData& data, const QString& name, int index)
{
    for (const forms::Control& c : data.controls)
        if (QString::fromUtf8(c.name) == name && c.index == index)
            return &c;
    return nullptr;
}

// These serve twice in controls(): as the colours expected of certain labels, and as the two
// colours that a control with the default text colour must not have.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

}  // namespace

// Qt Test runs each slot once per row of the slot named after it with _data, and fills the QFETCH
// variables from that row by column name.
class TestWindowDesign : public support::ProgramTest {
    Q_OBJECT

private slots:
    void clientAreaAndCaption_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("title") << int(Title) << QStringLiteral("タイトル画面");
        // The caption carries the question number, and open() stops at the first question.
        QTest::newRow("questions") << int(Questions) << QStringLiteral("質問1");
        QTest::newRow("result") << int(Result) << QStringLiteral("Vorbix");
    }
    void clientAreaAndCaption()
    {
        QFETCH(int, window);
        QFETCH(QString, caption);
        QVERIFY(open(*fx.program, window));
        forms::Form& form = formOf(*fx.program, window);
        QWidget* w = forms::qt::widgetOf(form);
        // The form data holds the client area in twips. QWidget::size() leaves out the title bar
        // and window frame, so the window and its "client" child must both have exactly this size.
        const QSize client(forms::toPixels(form.data().clientWidth), forms::toPixels(form.data().clientHeight));
        QCOMPARE(w->size(), client);
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("client"))->size(), client);
        QCOMPARE(w->windowTitle(), caption);
        // The caption is read from the widget and from the form, so a change that reaches only one
        // of them fails.
        QCOMPARE(QString::fromStdString(form.caption()), caption);
        QVERIFY(!w->windowIcon().isNull());
    }

    // One row per control: whether it stays where its table puts it (not
    // the labels whose place Load changes), its holder, caption (none where
    // Load sets it), font, colour.
    void controls_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("container");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("face");  // "gothic", "mincho", or the window default
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("colour");  // invalid: the default text colour
        QTest::addColumn<bool>("border");

        // A null string, not merely an empty one: controls() skips the caption check on isNull().
        // As a container it means the "client" widget, and as a face it means that only the
        // general font check applies.
        const QString none;
        const QString g = QStringLiteral("gothic"), m = QStringLiteral("mincho");
        const QString frame = QStringLiteral("Frame1");
        // A default-constructed QColor is invalid, which is how a row says that it expects the
        // default text colour.
        const QColor dflt;
        // The values must be streamed in the order of the columns above and with their exact
        // types, which is why the name is turned into a QString first.
        auto row = [](const char* tag, int window, const char* name, int index, const QString& container,
                      bool placed, const QString& caption, const QString& face, double points,
                      bool bold, QColor colour, bool border = false) {
            QTest::newRow(tag) << window << QString::fromUtf8(name) << index << container << placed
                               << caption << face << points << bold << colour << border;
        };

        row("Form1 Label1", Title, "Label1", 0, none, true, QStringLiteral("Vorbix"), m, 36, false, kBlue);
        row("Form1 Label2", Title, "Label2", 0, none, true, QStringLiteral("By:Vok"), g, 20.25, false, dflt);
        row("Form1 Label3", Title, "Label3", 0, none, true, QStringLiteral("Version 1.2"), m, 15.75, true, kRed);
        row("Form1 Command1", Title, "Command1", 0, none, true, QStringLiteral("スタート(&S)"), none, 0, false, dflt);
        row("Form1 Command2", Title, "Command2", 0, none, true, QStringLiteral("閉じる(&C)"), none, 0, false, dflt);
        row("Form1 Command3", Title, "Command3", 0, none, true, QStringLiteral("ルールの説明(&H)"), none, 0, false, dflt);

        row("Form2 Text1", Questions, "Text1", 0, none, true, none, g, 12, false, dflt);
        // The captions stay unchecked here because the options get their texts when the window
        // loads.
        for (int i = 1; i <= 6; ++i)
            row(qPrintable(QStringLiteral("Form2 Op(%1)").arg(i)), Questions, "Op", i, none,
                true, none, none, 0, false, dflt);
        row("Form2 Command1", Questions, "Command1", 0, none, true, QStringLiteral("次へ(&N)"), none, 0, false, dflt);
        row("Form2 Command2", Questions, "Command2", 0, none, true, QStringLiteral("閉じる(&C)"), none, 0, false, dflt);

        row("Form3 Label1", Result, "Label1", 0, none, true, QStringLiteral("答えは、"), g, 12, false, dflt);
        // Neither place nor caption is checked for this label, as both are set on loading. Label3
        // after it moves too but keeps a fixed caption, so that one is still compared.
        row("Form3 Label2", Result, "Label2", 0, none, false, none, g, 26.25, false, kBlue);
        row("Form3 Label3", Result, "Label3", 0, none, false, QStringLiteral("でした！"), g, 12, false, dflt);
        row("Form3 Frame1", Result, "Frame1", 0, none, true, QStringLiteral("あなたの回答"), none, 0, false, dflt);
        // These labels sit inside Frame1 and are the only rows that expect a border.
        for (int j = 1; j <= 5; ++j)
            row(qPrintable(QStringLiteral("Form3 Label4(%1)").arg(j)), Result, "Label4", j, frame,
                true, none, g, 12, false, dflt, true);
        row("Form3 Command1", Result, "Command1", 0, none, true, QStringLiteral("もう一度する(&A)"), none, 0, false, dflt);
        row("Form3 Command2", Result, "Command2", 0, none, true, QStringLiteral("もうやめる(&Q)"), none, 0, false, dflt);
    }
    void controls()
    {
        QFETCH(int, window);
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, container);
        QFETCH(bool, placed);
        QFETCH(QString, caption);
        QFETCH(QString, face);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QColor, colour);
        QFETCH(bool, border);

        QVERIFY(open(*fx.program, window));
        forms::Form& form = formOf(*fx.program, window);
        // Builds the name used for the lookup: "Op" with index 3 becomes "Op(3)", while index 0
        // leaves the name as it is.
        QWidget* w = support::findControl(form, index ? QStringLiteral("%1(%2)").arg(name).arg(index) : name);
        QVERIFY(w);

        const QString parentName = w->parentWidget()->objectName();
        QCOMPARE(parentName, container.isEmpty() ? QStringLiteral("client") : container);
        const forms::Control* row = rowOf(form.data(), name, index);
        QVERIFY(row);
        // geometry() is relative to the parent widget, so the table's place is measured from the
        // container checked just above, the frame for Label4 and the client area for the others.
        if (placed)
            QCOMPARE(w->geometry(), placeOf(*row));
        // A null caption means nothing to compare, whereas an empty one would be compared.
        if (!caption.isNull())
            QCOMPARE(support::shownText(w), caption);

        // Every font, set or default, must be a Japanese one.
        const QString family = QFontInfo(w->font()).family();
        QVERIFY2(QRegularExpression(QStringLiteral("^(IPA\\S+|Noto (Sans|Serif)( Mono)? CJK JP)$"))
                     .match(family).hasMatch(),
                 qPrintable(family));
        // The two font sets name their styles differently, so mincho is accepted as "Mincho" or
        // "Serif", and gothic as "Gothic" or "Sans".
        if (face == QLatin1String("mincho"))
            QVERIFY2(family.contains(QLatin1String("Mincho")) || family.contains(QLatin1String("Serif")),
                     qPrintable(family));
        else if (face == QLatin1String("gothic"))
            QVERIFY2(family.contains(QLatin1String("Gothic")) || family.contains(QLatin1String("Sans")),
                     qPrintable(family));
        // A size of 0 in the row means that no particular size is expected.
        if (points > 0)
            QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);

        const QColor text = w->palette().color(QPalette::WindowText);
        if (colour.isValid())
            QCOMPARE(text, colour);
        else
            QVERIFY(text != kBlue && text != kRed);

        // Frame and word wrap are label properties, so the border column has no effect on rows for
        // other kinds of control.
        if (auto* l = qobject_cast<QLabel*>(w)) {
            QCOMPARE(l->frameShape() != QFrame::NoFrame, border);
            QVERIFY(!l->wordWrap());
        }
    }

    // Focus on opening, and the tab order of the controls that take focus.
    void focusAndTabOrder_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("order");  // the first takes the focus
        QTest::newRow("title") << int(Title)
                               << QStringList{"Command1", "Command2", "Command3"};
        // The options come in the order 6, 1, 2, 3, 4, 5. All six are listed although question 1
        // shows two, because the walk below looks at focus policy and not at visibility.
        QTest::newRow("questions") << int(Questions)
                                   << QStringList{"Text1", "Op(6)", "Op(1)", "Op(2)", "Op(3)",
                                                  "Op(4)", "Op(5)", "Command1", "Command2"};
        QTest::newRow("result") << int(Result) << QStringList{"Command1", "Command2"};
    }
    void focusAndTabOrder()
    {
        QFETCH(int, window);
        QFETCH(QStringList, order);
        QVERIFY(open(*fx.program, window));
        forms::Form& form = formOf(*fx.program, window);

        // Maps each widget back to its name in the form data, with the index added for array
        // members, so that widgets can be compared with the expected names.
        std::map<QWidget*, QString> names;
        for (const forms::Control& c : form.data().controls) {
            QString n = QString::fromUtf8(c.name);
            if (c.index)
                n += QStringLiteral("(%1)").arg(c.index);
            names[forms::qt::controlOf(form, c.id, c.index)] = n;
        }
        // The window's focusWidget() is the child that holds or would get the focus, so the window
        // need not be active. The count() comes first because operator[] would add an entry for an
        // unknown widget, and the walk below would then take it for a control.
        const QString focused = names.count(forms::qt::widgetOf(form)->focusWidget())
                                    ? names[forms::qt::widgetOf(form)->focusWidget()] : QStringLiteral("(none)");
        QCOMPARE(focused, order.first());

        // Walk the focus chain once round and keep the controls that Tab
        // stops at, starting from the first of the expected order.
        QStringList chain;
        QWidget* w = forms::qt::widgetOf(form);
        // The focus chain is a ring, so stepping from the window until it comes round again visits
        // each widget once. Helper widgets that are not in the form data are passed over.
        do {
            w = w->nextInFocusChain();
            if (names.count(w) && w->focusPolicy() != Qt::NoFocus)
                chain << names[w];
        } while (w != forms::qt::widgetOf(form));
        const qsizetype start = chain.indexOf(order.first());
        QVERIFY(start >= 0);
        // The ring has no natural beginning, so it is turned to start at the expected first
        // control: Command3, Command1, Command2 with start 1 becomes Command1, Command2, Command3.
        QStringList rotated = chain.mid(start) + chain.mid(0, start);
        QCOMPARE(rotated, order);

        for (const forms::Control& c : form.data().controls)
            if (c.kind == forms::Kind::Label)
                QCOMPARE(forms::qt::controlOf(form, c.id, c.index)->focusPolicy(), Qt::NoFocus);
    }

    // What each window shows the moment it appears: its own texts, never a
    // placeholder of its form data.
    void firstSight_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("placeholders");
        QTest::newRow("title") << int(Title) << QStringLiteral("タイトル画面")
                               << QStringList{"Vorbix", "By:Vok", "Version 1.2", "スタート(&S)",
                                              "閉じる(&C)", "ルールの説明(&H)"}
                               << QStringList{};
        QTest::newRow("questions")
            << int(Questions) << QStringLiteral("質問1")
            << QStringList{QStringLiteral("あなたはこれが、好きですか？\u3000それとも嫌いですか？"),
                           "好き", "嫌い", "次へ(&N)", "閉じる(&C)"}
            << QStringList{"Text1", "Option1"};
        // The item's name is missing from this list because it differs from game to game;
        // firstSight() looks it up and checks it separately.
        QTest::newRow("result")
            << int(Result) << QStringLiteral("Vorbix")
            << QStringList{"答えは、", "でした！", "あなたの回答", "好き", "実際に見たことがある",
                           "食べたことがある", "もう一度する(&A)", "もうやめる(&Q)"}
            << QStringList{"Label2", "Label4"};
    }
    void firstSight()
    {
        QFETCH(int, window);
        QFETCH(QString, caption);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, placeholders);
        // Must exist before the window is opened, or its first appearance would go unrecorded.
        support::FirstSight watch;
        QVERIFY(open(*fx.program, window));
        forms::Form& form = formOf(*fx.program, window);
        const auto& sights = watch.sights[forms::qt::widgetOf(form)->objectName()];
        QVERIFY(!sights.empty());
        // Only the earliest sight counts: a placeholder that was replaced a moment later would
        // still fail here.
        const support::Sight& first = sights.front();
        QCOMPARE(first.title, caption);
        for (const QString& s : shown)
            QVERIFY2(first.texts.contains(s), qPrintable(s));
        for (const QString& p : placeholders)
            QVERIFY2(!first.texts.contains(p), qPrintable(p));
        if (window == Questions) {
            // Exactly the two options of question 1, the first one selected.
            QStringList options;
            // Goes through all six option buttons and keeps those not hidden within the window, so
            // a leftover third option would lengthen the list and fail the comparison.
            for (int i = 1; i <= 6; ++i)
                if (forms::qt::controlOf(form, Form2Control::Op, i)->isVisibleTo(forms::qt::widgetOf(form)))
                    options << QString::fromStdString(fx.program->form2.text({Form2Control::Op, i}));
            // The extra parentheses keep the macro from splitting its arguments at the comma
            // inside the braces.
            QCOMPARE(options, (QStringList{"好き", "嫌い"}));
            QVERIFY(fx.program->form2.selected({Form2Control::Op, 1}));
        }
        if (window == Result) {
            // The game was not seeded, so the expected name is taken from the item the game holds.
            const QString item = support::qs(quiz::itemName(fx.program->form2.game().ItemNo));
            QVERIFY2(first.texts.contains(item), qPrintable(item));
        }
    }

    // Readying the game windows in idle time leaves no widget behind, and
    // the windows opened after it show the very pixels they showed before.
    void warmup_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("questions") << int(Questions);
        QTest::newRow("result") << int(Result);
    }
    void warmup()
    {
        QFETCH(int, window);
        Program& p = *fx.program;
        p.thelp.show();  // keeps the program running while the window closes
        // The form is shown directly, without a game played, so the values that the result window
        // displays are filled in by hand. Long texts aside, they only need to be the same for both
        // shots.
        p.Module1.ResultItem = "シャープペンシル";
        for (std::size_t j = 1; j <= 5; ++j)
            p.Module1.AnswerTexts[j] = "食べたことがある";
        forms::Form& form = formOf(p, window);
        // Shows the window, grabs its pixels and closes it again. The deferred deletes are run
        // before returning, so that the closed window's widgets do not disturb the counts. A
        // window that is never exposed gives a null image, which the caller rejects for the first
        // shot and which cannot equal a valid one in the second.
        const auto shot = [&] {
            form.show();
            if (!support::waitExposed(forms::qt::widgetOf(form)))
                return QImage();
            const QImage image = forms::qt::widgetOf(form)->grab().toImage();
            form.close();
            support::flushDeletes();
            return image;
        };
        const QImage before = shot();
        QVERIFY(!before.isNull());
        // Counted after the first shot, so the rules window and anything that showing a window
        // leaves in place are already part of the baseline.
        const qsizetype widgets = QApplication::allWidgets().size();

        forms::qt::IdleWork work;
        forms::qt::Warmup warm(programForms());
        warm.addTo(work);
        work.startAfterFirstPaint(nullptr);
        // The work runs from the event loop, so the test has to wait for it before counting
        // widgets or taking the second shot.
        QVERIFY(support::waitFor([&] { return work.finished(); }));
        QCOMPARE(QApplication::allWidgets().size(), widgets);
        QCOMPARE(shot(), before);
    }

    // The warm-up resolves every font that a window of the program shows a
    // text in, and builds no window.
    void warmupResolvesEveryFont()
    {
        forms::qt::IdleWork work;
        forms::qt::Warmup warm(programForms());
        warm.addTo(work);
        const qsizetype widgets = QApplication::allWidgets().size();
        work.startAfterFirstPaint(nullptr);
        QVERIFY(support::waitFor([&] { return work.finished(); }));
        QCOMPARE(QApplication::allWidgets().size(), widgets);

        // Asks by form and control, and lets the warm-up itself work out the font, so the test
        // holds no font list of its own to keep in step.
        const auto resolved = [&](const forms::FormData& form, forms::ControlId control) {
            return warm.resolved(forms::qt::Warmup::fontOf(form, control));
        };
        // A few, written out: the question, an option, the item revealed,
        // the rules text, the rules window's menus.
        QVERIFY(resolved(Form2::Data, Form2Control::Text1));
        // One id covers the whole option array, as no index takes part in the lookup.
        QVERIFY(resolved(Form2::Data, Form2Control::Op));
        QVERIFY(resolved(Form3::Data, Form3Control::Label2));
        QVERIFY(resolved(THELP::Data, THELPControl::Text1));
        // The empty id names no control; this is the check for the menus.
        QVERIFY(resolved(THELP::Data, {}));
        // And every control's.
        for (const forms::FormData* form : programForms())
            for (const forms::Control& c : form->controls)
                QVERIFY2(resolved(*form, c.id), c.name);
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWindowDesign)
#include "screens_design.moc"
