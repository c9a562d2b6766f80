// Windows closed from their title bars at every point of a game, and the
// teardown at the end of a run: nothing is recorded for an abandoned game,
// the program ends exactly when its last window goes, and whatever is left
// of the windows goes cleanly with the program.
#include "tests/support/LifecycleTest.h"

#include <QSignalSpy>

using lt::How;

namespace {

forms::Runtime& runtime()
{
    return forms::Runtime::instance();
}

const QByteArray kRules = "#One\r\nfirst rules\r\n#Two\r\nsecond rules\r\n";

// Where a run stands: 1 the title window, 2 question `question`, 3 the
// result window.
forms::Form& goTo(Program& p, int window, int question, bool withRules)
{
    p.start();
    if (withRules && !wt::click(p.form1, "Command3"))
        qWarning("the rules window did not open");
    if (window == 1)
        return p.form1;
    p.random.seed(wt::seedDrawing(7));
    if (!wt::click(p.form1, "Command1"))
        qWarning("no game started");
    const int answers = window == 2 ? question - 1 : 5;
    for (int q = 0; q < answers; ++q)
        if (!wt::click(p.form2, "Command1"))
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

class TestWindowClose : public QObject, protected wt::ProgramInRulesDir {
    Q_OBJECT

private slots:
    void initTestCase() { forms::installDefaultFont(); }
    void init() { make(kRules); }
    void cleanup() { drop(); }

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
        QSignalSpy finished(&runtime(), &forms::Runtime::finished);
        forms::Form& form = goTo(p, window, question, withRules);
        QVERIFY(form.isVisible());
        QCOMPARE(p.thelp.isVisible(), withRules);
        if (window == 2)
            QCOMPARE(p.form2.caption(), QStringLiteral("質問%1").arg(question));
        const QStringList before = lt::record(p.Module1);
        QPointer<QWidget> closed = form.window();
        wt::FirstSight watch;

        bool ranOn = false;
        std::vector<std::function<void()>> steps{[&] { form.window()->close(); }};
        if (withRules) {
            steps.push_back([&] {
                ranOn = finished.isEmpty() && !form.isOpen() && runtime().openForms() == 1
                        && wt::shownWindows() == QStringList{"THELP"};
                p.thelp.window()->close();
            });
        }
        const int rc = wt::runUntilEnd(steps);

        QCOMPARE(rc, 0);
        QCOMPARE(ranOn, withRules);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!runtime().ended());  // the last window went; nothing ended the program
        QCOMPARE(runtime().openForms(), 0);
        QCOMPARE(wt::shownWindows(), QStringList{});
        QVERIFY(watch.sights.empty());  // no result window, no window at all
        QCOMPARE(lt::record(p.Module1), before);
        wt::flushDeletes();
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
        QSignalSpy finished(&runtime(), &forms::Runtime::finished);
        forms::Form& form = goTo(*fx.program, window, question, withRules);
        QVERIFY(form.isVisible());
        // The presses come in a burst, so some are still queued when the
        // program ends.
        if (titleBar) {
            lt::postTitleBarClose(form.window());
            if (withRules)
                lt::postTitleBarClose(fx.program->thelp.window());
        } else {
            lt::postPress(form.control<QAbstractButton>("Command2"), How::Mouse);
        }
        for (QAbstractButton* b : form.window()->findChildren<QAbstractButton*>())
            lt::postPress(b, How::ClickSlot);
        QCOMPARE(lt::deliverQueued(), 0);
        QCOMPARE(finished.count(), 1);

        // What is left of the windows, and more presses on its buttons.
        QList<QPointer<QWidget>> left;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QVERIFY(!top->isVisible());
            left << top;
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
                lt::postPress(b, How::Mouse);
                lt::postPress(b, How::EnterKey);
                lt::postPress(b, How::ClickSlot);
            }
            lt::postTitleBarClose(top);
        }
        fx.program.reset();
        QCoreApplication::sendPostedEvents();
        wt::flushDeletes();

        for (const QPointer<QWidget>& w : left)
            QVERIFY(w.isNull());
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(runtime().openForms(), 0);
    }
};

QTEST_MAIN(TestWindowClose)
#include "tst_windowclose.moc"
