// SPDX-License-Identifier: MIT
// Windows closed from their title bars at every point of a game, and the
// teardown at the end of a run: nothing is recorded for an abandoned game,
// the program ends exactly when its last window goes, and whatever is left
// of the windows goes cleanly with the program.
#include "tests/support/EventLoop.h"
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

#include <QSignalSpy>

using support::How;

namespace {

// Close on the title and question windows, Quit on the result window.
forms::ControlId closeButton(int window)
{
    return window == 1   ? forms::ControlId(Form1Control::Command2)
           : window == 2 ? forms::ControlId(Form2Control::Command2)
                         : forms::ControlId(Form3Control::Command2);
}


// Where a run stands: 1 the title window, 2 question `question`, 3 the
// result window.
forms::Form& goTo(Program& p, int window, int question, bool withRules)
{
    p.start();
    if (withRules && !support::click(p.form1, Form1Control::Command3))
        qWarning("the rules window did not open");
    if (window == 1)
        return p.form1;
    p.random.seed(support::seedDrawing(7));
    if (!support::click(p.form1, Form1Control::Command1))
        qWarning("no game started");
    const int answers = window == 2 ? question - 1 : 5;
    for (int q = 0; q < answers; ++q)
        if (!support::click(p.form2, Form2Control::Command1))
            qWarning("Next could not be pressed");
    return window == 2 ? static_cast<forms::Form&>(p.form2) : p.form3;
}

void addWindowRows()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("question");
    QTest::addColumn<bool>("withRules");
    for (bool withRules : {false, true}) {
        const char* rulesNote = withRules ? ", rules open" : "";
        QTest::addRow("title%s", rulesNote) << 1 << 0 << withRules;
        for (int q = 1; q <= 5; ++q)
            QTest::addRow("question %d%s", q, rulesNote) << 2 << q << withRules;
        QTest::addRow("result%s", rulesNote) << 3 << 0 << withRules;
    }
}

}  // namespace

class TestWindowClose : public support::ProgramTest {
    Q_OBJECT
public:
    TestWindowClose() : ProgramTest(support::kTwoSectionRules) {}


private slots:
    // The window on screen closed from its title bar: it goes, and nothing
    // else happens. With the rules window open the program runs on until
    // that one is closed too; otherwise it ends there.
    void titleBarClose_data() { addWindowRows(); }
    void titleBarClose()
    {
        QFETCH(int, window);
        QFETCH(int, question);
        QFETCH(bool, withRules);
        Program& p = *fx.program;
        forms::Form& form = goTo(p, window, question, withRules);
        QVERIFY(form.isVisible());
        QCOMPARE(p.thelp.isVisible(), withRules);
        if (window == 2)
            QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問%1").arg(question));
        const QStringList before = support::record(p.Module1);
        QPointer<QWidget> closed = forms::qt::widgetOf(form);
        support::FirstSight watch;

        bool ranOn = false;
        std::vector<std::function<void()>> steps{[&] { forms::qt::widgetOf(form)->close(); }};
        if (withRules) {
            steps.push_back([&] {
                ranOn = !fx.program->runtime.finished() && !form.isOpen() && fx.program->runtime.openForms() == 1
                        && support::shownWindows() == QStringList{"THELP"};
                forms::qt::widgetOf(p.thelp)->close();
            });
        }
        const int rc = support::runUntilEnd(fx.program->runtime, steps);

        QCOMPARE(rc, 0);
        QCOMPARE(ranOn, withRules);
        QVERIFY(fx.program->runtime.finished());
        QVERIFY(!fx.program->runtime.ended());  // the last window went; nothing ended the program
        QCOMPARE(fx.program->runtime.openForms(), 0);
        QCOMPARE(support::shownWindows(), QStringList{});
        QVERIFY(watch.sights.empty());  // no result window, no window at all
        QCOMPARE(support::record(p.Module1), before);
        support::flushDeletes();
        QVERIFY(closed.isNull());
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    // The end of a run as main() has it: the event loop returns, the
    // Program is destroyed, then the deferred deletes run. Presses still on
    // their way to what is left of the windows arrive after the Program has
    // gone, and do nothing.
    void teardownAfterTheEnd_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("question");
        QTest::addColumn<bool>("withRules");
        QTest::addColumn<bool>("titleBar");  // else Close or Quit
        QTest::newRow("title Close") << 1 << 0 << false << false;
        QTest::newRow("title Close, rules open") << 1 << 0 << true << false;
        QTest::newRow("title bar, then rules title bar") << 1 << 0 << true << true;
        QTest::newRow("question 3 Close, rules open") << 2 << 3 << true << false;
        QTest::newRow("question 5 title bar") << 2 << 5 << false << true;
        QTest::newRow("result Quit, rules open") << 3 << 0 << true << false;
        QTest::newRow("result title bar, then rules title bar") << 3 << 0 << true << true;
    }
    void teardownAfterTheEnd()
    {
        QFETCH(int, window);
        QFETCH(int, question);
        QFETCH(bool, withRules);
        QFETCH(bool, titleBar);
        forms::Form& form = goTo(*fx.program, window, question, withRules);
        QVERIFY(form.isVisible());
        // The presses come in a burst, so some are still queued when the
        // program ends.
        if (titleBar) {
            support::postTitleBarClose(forms::qt::widgetOf(form));
            if (withRules)
                support::postTitleBarClose(forms::qt::widgetOf(fx.program->thelp));
        } else {
            support::postPress(forms::qt::controlOf<QAbstractButton>(form, closeButton(window)), How::Mouse);
        }
        for (QAbstractButton* b : forms::qt::widgetOf(form)->findChildren<QAbstractButton*>())
            support::postPress(b, How::ClickSlot);
        QCOMPARE(support::deliverQueued(fx.program->runtime), 0);
        QVERIFY(fx.program->runtime.finished());
        QCOMPARE(fx.program->runtime.openForms(), 0);

        // What is left of the windows, and more presses on its buttons.
        QList<QPointer<QWidget>> left;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QVERIFY(!top->isVisible());
            left << top;
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
                support::postPress(b, How::Mouse);
                support::postPress(b, How::EnterKey);
                support::postPress(b, How::ClickSlot);
            }
            support::postTitleBarClose(top);
        }
        QVERIFY(fx.program->runtime.finished());
        fx.program.reset();
        QCoreApplication::sendPostedEvents();
        support::flushDeletes();

        for (const QPointer<QWidget>& w : left)
            QVERIFY(w.isNull());
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }
};

QTEST_MAIN(TestWindowClose)
#include "screens_windowclose.moc"
