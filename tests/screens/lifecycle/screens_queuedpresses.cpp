// SPDX-License-Identifier: MIT
// Presses that pile up in the event queue before the program gets to them.
// A press that arrives after its window has closed does nothing, so a burst
// of presses plays one game, opens each window once and ends the program at
// most once.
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

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QSignalSpy>

using support::End;
using support::How;

namespace {


// The game of item 7 with option 1 at every question.
constexpr std::int32_t kItem = 7;
// Answers in question order, counted from 0: the answer to question j is kFirstOptions[j - 1]. A
// finished game's record is the item name at index 0 followed by these five.
const QStringList kFirstOptions{"好き", "実際に見たことがある", "食べたことがある", "生で食べた",
                                "おいしかった"};

// Which button a script letter presses on the title window. A letter has a meaning only together
// with its window's map, so a script must be run with the map of the form it is posted to. X is
// missing from all three maps because it stands for the title bar, which is no button.
const std::map<char, forms::ControlId> kTitleButtons{
    {'S', Form1Control::Command1}, {'C', Form1Control::Command2}, {'H', Form1Control::Command3}};
const std::map<char, forms::ControlId> kQuestionButtons{{'N', Form2Control::Command1},
                                                        {'C', Form2Control::Command2}};
const std::map<char, forms::ControlId> kResultButtons{{'A', Form3Control::Command1},
                                                      {'Q', Form3Control::Command2}};

// A burst of n presses of one button, as a script. Pieces are joined with +, so "NNC" + times('N',
// 5) is "NNCNNNNN": two answers, Close, then five presses that come too late.
QString times(char letter, int n)
{
    return QString(n, QLatin1Char(letter));
}

// Starts the program and a game of kItem from the title window, with the
// rules window opened first when `withRules`.
[[nodiscard]] bool startGame(Program& p, bool withRules)
{
    p.start();
    if (withRules && !support::click(p.form1, Form1Control::Command3))
        return false;
    p.random.seed(support::seedDrawing(kItem));
    return support::click(p.form1, Form1Control::Command1);
}

// Runs the presses of `script` on `form`'s window (support::runScript) and
// checks what every burst leaves: the windows on screen, and `games` new
// games begun, each with one draw and one question window shown. `sights`
// gets what was first shown meanwhile.
void burst(Program& p, forms::Form& form, const QString& script, How how,
           const std::map<char, forms::ControlId>& buttons, End end, const QStringList& shown, int games,
           std::map<QString, std::vector<support::Sight>>& sights)
{
    quiz::Random reference = p.random;
    for (int g = 0; g < games; ++g)
        quiz::DrawItemNo(reference);
    support::FirstSight watch;
    support::runScript(form, script, how, buttons, end);
    sights = watch.sights;
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(support::shownWindows(), shown);
    QCOMPARE(int(sights["Form2"].size()), games);
    QCOMPARE(p.random.next(), reference.next());
}

}  // namespace

class TestQueuedPresses : public support::ProgramTest {
    Q_OBJECT
public:
    // The rules file needs two sections, because rulesButtonReadsOnce picks the second one and
    // expects it to stay picked.
    TestQueuedPresses() : ProgramTest(support::kTwoSectionRules) {}


private slots:
    // Bursts on the title window: S Start, C Close, H rules, X title bar.
    void onTheTitleWindow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<How>("how");
        QTest::addColumn<int>("games");       // question windows shown
        QTest::addColumn<int>("rulesShown");  // rules windows shown
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<End>("end");
        QTest::newRow("Start x5, mouse") << times('S', 5) << How::Mouse << 1 << 0
                                         << QStringList{"Form2"} << End::RunsOn;
        QTest::newRow("Start x5, Enter") << times('S', 5) << How::EnterKey << 1 << 0
                                         << QStringList{"Form2"} << End::RunsOn;
        QTest::newRow("Start x5, click()") << times('S', 5) << How::ClickSlot << 1 << 0
                                           << QStringList{"Form2"} << End::RunsOn;
        QTest::newRow("rules x10") << times('H', 10) << How::Mouse << 0 << 1
                                   << QStringList{"Form1", "THELP"} << End::RunsOn;
        QTest::newRow("rules, Start x3, rules x3") << "HSSSHHH" << How::Mouse << 1 << 1
                                                   << QStringList{"Form2", "THELP"} << End::RunsOn;
        // Close on a title window that Start has already closed.
        QTest::newRow("Start, Close x3") << "SCCC" << How::Mouse << 1 << 0 << QStringList{"Form2"}
                                         << End::RunsOn;
        QTest::newRow("Close, Start x3, rules x3") << "CSSSHHH" << How::Mouse << 0 << 0
                                                   << QStringList{} << End::AtOnce;
        QTest::newRow("title bar, Start x3") << "XSSS" << How::ClickSlot << 0 << 0 << QStringList{}
                                             << End::LastWindowClosed;
        QTest::newRow("rules, title bar, Start x3") << "HXSSS" << How::ClickSlot << 0 << 1
                                                    << QStringList{"THELP"} << End::RunsOn;
        QTest::newRow("Start, title bar x2") << "SXX" << How::Mouse << 1 << 0 << QStringList{"Form2"}
                                             << End::RunsOn;
    }
    void onTheTitleWindow()
    {
        QFETCH(QString, script);
        QFETCH(How, how);
        QFETCH(int, games);
        QFETCH(int, rulesShown);
        QFETCH(QStringList, shown);
        QFETCH(End, end);
        Program& p = *fx.program;
        p.start();
        p.random.seed(support::seedDrawing(kItem));
        std::map<QString, std::vector<support::Sight>> sights;
        burst(p, p.form1, script, how, kTitleButtons, end, shown, games, sights);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(int(sights["THELP"].size()), rulesShown);
        QVERIFY(sights["Form1"].empty());
        QVERIFY(sights["Form3"].empty());
        if (games == 1 && end == End::RunsOn) {
            QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問1"));
            QCOMPARE(p.form2.game().ItemNo, kItem);
            QVERIFY(!p.form1.isOpen());
        }
        QCOMPARE(support::record(p.Module1), QStringList(6, QString()));
    }

    // Ten presses of the rules button open one rules window and read the
    // file once: what the player chose in between, and a change of the file,
    // survive the other nine.
    void rulesButtonReadsOnce_data()
    {
        QTest::addColumn<How>("how");
        QTest::newRow("mouse") << How::Mouse;
        QTest::newRow("Enter") << How::EnterKey;
        QTest::newRow("click()") << How::ClickSlot;
    }
    void rulesButtonReadsOnce()
    {
        QFETCH(How, how);
        Program& p = *fx.program;
        p.start();
        auto* button = forms::qt::controlOf<QAbstractButton>(p.form1, Form1Control::Command3);
        QVERIFY(button);
        support::FirstSight watch;
        QObject context;
        support::postPress(button, how);
        QMetaObject::invokeMethod(
            &context,
            [&] {
                if (p.thelp.isOpen())
                    p.thelp.setPosition(THELPControl::Combo1, 1);  // the player picks section 2
                rules->write(support::kChangedRules);
            },
            Qt::QueuedConnection);
        for (int i = 0; i < 9; ++i)
            support::postPress(button, how);
        QCOMPARE(support::deliverQueued(fx.program->runtime), support::RunsOnCode);

        QCOMPARE(support::shownWindows(), (QStringList{"Form1", "THELP"}));
        QCOMPARE(watch.sights["THELP"].size(), std::size_t(1));
        QCOMPARE(p.thelp.sections().SectionCount, 2);
        QCOMPARE(p.thelp.position(THELPControl::Combo1), 1);
        QVERIFY(QString::fromStdString(p.thelp.text(THELPControl::Text1)).contains(QLatin1String("second rules")));
        auto* list = forms::qt::controlOf<QComboBox>(p.thelp, THELPControl::Combo1);
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral(" One"));
    }

    // Bursts on the question window at question 1: N Next, C Close, X title
    // bar. After the fifth Next the window is closed and further presses on
    // it do nothing; an abandoned game shows no result.
    void onTheQuestionWindow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<How>("how");
        QTest::addColumn<bool>("withRules");
        QTest::addColumn<int>("answered");  // answers this game recorded
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<End>("end");
        QTest::newRow("Next x20, mouse") << times('N', 20) << How::Mouse << false << 5
                                         << QStringList{"Form3"} << End::RunsOn;
        QTest::newRow("Next x20, Enter") << times('N', 20) << How::EnterKey << false << 5
                                         << QStringList{"Form3"} << End::RunsOn;
        QTest::newRow("Next x20, click()") << times('N', 20) << How::ClickSlot << false << 5
                                           << QStringList{"Form3"} << End::RunsOn;
        QTest::newRow("Next x20, rules open") << times('N', 20) << How::Mouse << true << 5
                                              << QStringList{"Form3", "THELP"} << End::RunsOn;
        QTest::newRow("Next x3") << times('N', 3) << How::Mouse << false << 3 << QStringList{"Form2"}
                                 << End::RunsOn;
        QTest::newRow("Close, Next x5") << "C" + times('N', 5) << How::Mouse << false << 0
                                        << QStringList{} << End::AtOnce;
        QTest::newRow("Next x2, Close, Next x5, rules open")
            << "NNC" + times('N', 5) << How::EnterKey << true << 2 << QStringList{} << End::AtOnce;
        // Close on a question window that the fifth Next has closed.
        QTest::newRow("Next x5, Close x3") << times('N', 5) + "CCC" << How::Mouse << false << 5
                                           << QStringList{"Form3"} << End::RunsOn;
        QTest::newRow("title bar, Next x5") << "X" + times('N', 5) << How::ClickSlot << false << 0
                                            << QStringList{} << End::LastWindowClosed;
        QTest::newRow("Next x3, title bar, Next x5, rules open")
            << "NNNX" + times('N', 5) << How::Mouse << true << 3 << QStringList{"THELP"}
            << End::RunsOn;
        QTest::newRow("Next x5, title bar, Next") << times('N', 5) + "XN" << How::Mouse << false << 5
                                                  << QStringList{"Form3"} << End::RunsOn;
    }
    void onTheQuestionWindow()
    {
        QFETCH(QString, script);
        QFETCH(How, how);
        QFETCH(bool, withRules);
        QFETCH(int, answered);
        QFETCH(QStringList, shown);
        QFETCH(End, end);
        Program& p = *fx.program;
        QVERIFY(startGame(p, withRules));
        QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問1"));
        // No new game: no draw, no question window shown anew.
        std::map<QString, std::vector<support::Sight>> sights;
        burst(p, p.form2, script, how, kQuestionButtons, end, shown, 0, sights);
        if (QTest::currentTestFailed())
            return;
        QStringList expected(6, QString());
        if (answered == 5)
            expected[0] = support::qs(quiz::itemName(kItem));
        for (int j = 1; j <= answered; ++j)
            expected[j] = kFirstOptions[j - 1];
        QCOMPARE(support::record(p.Module1), expected);
        // At most one result window, for a finished game only.
        QCOMPARE(int(sights["Form3"].size()), answered == 5 ? 1 : 0);
        if (answered == 5 && end == End::RunsOn) {
            QCOMPARE(QString::fromStdString(p.form3.text(Form3Control::Label2)), expected[0]);
            QCOMPARE(QString::fromStdString(p.form3.text({Form3Control::Label4, 5})), kFirstOptions[4]);
            QVERIFY(!p.form2.game().underWay());
        }
        if (shown.contains(QLatin1String("Form2"))) {
            QCOMPARE(p.form2.game().QuestionNo, answered + 1);
            QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問%1").arg(answered + 1));
        }
    }

    // Bursts on the result window: A Play again, Q Quit, X title bar. The
    // first Play again closes the window; the presses after it do nothing.
    void onTheResultWindow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<How>("how");
        QTest::addColumn<bool>("withRules");
        QTest::addColumn<int>("games");  // new games started
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<End>("end");
        QTest::newRow("Play again x10, mouse") << times('A', 10) << How::Mouse << false << 1
                                               << QStringList{"Form2"} << End::RunsOn;
        QTest::newRow("Play again x10, Enter") << times('A', 10) << How::EnterKey << false << 1
                                               << QStringList{"Form2"} << End::RunsOn;
        QTest::newRow("Play again x10, click(), rules open")
            << times('A', 10) << How::ClickSlot << true << 1 << QStringList{"Form2", "THELP"}
            << End::RunsOn;
        // Quit on a result window that Play again has closed.
        QTest::newRow("Play again, Quit x3") << "AQQQ" << How::Mouse << false << 1
                                             << QStringList{"Form2"} << End::RunsOn;
        QTest::newRow("Quit, Play again x3, rules open") << "QAAA" << How::Mouse << true << 0
                                                         << QStringList{} << End::AtOnce;
        QTest::newRow("title bar, Play again x3") << "XAAA" << How::ClickSlot << false << 0
                                                  << QStringList{} << End::LastWindowClosed;
        QTest::newRow("title bar, Play again x3, rules open")
            << "XAAA" << How::Mouse << true << 0 << QStringList{"THELP"} << End::RunsOn;
        QTest::newRow("Play again, title bar, Play again") << "AXA" << How::Mouse << false << 1
                                                           << QStringList{"Form2"} << End::RunsOn;
    }
    void onTheResultWindow()
    {
        QFETCH(QString, script);
        QFETCH(How, how);
        QFETCH(bool, withRules);
        QFETCH(int, games);
        QFETCH(QStringList, shown);
        QFETCH(End, end);
        Program& p = *fx.program;
        QVERIFY(startGame(p, withRules));
        QVERIFY(support::playGame(p, {1, 1, 1, 1, 1}));
        const QStringList firstGame = support::record(p.Module1);
        p.random.seed(support::seedDrawing(41));
        std::map<QString, std::vector<support::Sight>> sights;
        burst(p, p.form3, script, how, kResultButtons, end, shown, games, sights);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(sights["Form3"].empty());
        QCOMPARE(support::record(p.Module1), firstGame);  // a new game has recorded nothing yet
        if (games == 1) {
            QVERIFY(!p.form3.isOpen());
            QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問1"));
            QCOMPARE(p.form2.game().ItemNo, 41);
            QCOMPARE(p.form2.game().QuestionNo, 1);
        }
    }

    // Presses still queued for a window that has closed miss the window
    // that the same form opens next: the old question window's Next presses
    // leave the next game alone, the old rules window's close button, close
    // menu and title bar leave the rules window opened anew.
    void stalePressesMissTheNextOpening_data()
    {
        QTest::addColumn<bool>("rulesWindow");  // else the question window
        QTest::addColumn<How>("how");
        QTest::newRow("question window, mouse") << false << How::Mouse;
        QTest::newRow("question window, click()") << false << How::ClickSlot;
        QTest::newRow("rules window, mouse") << true << How::Mouse;
        QTest::newRow("rules window, Enter") << true << How::EnterKey;
    }
    void stalePressesMissTheNextOpening()
    {
        QFETCH(bool, rulesWindow);
        QFETCH(How, how);
        Program& p = *fx.program;
        p.start();
        QObject context;
        auto queue = [&](std::function<void()> f) {
            QMetaObject::invokeMethod(&context, std::move(f), Qt::QueuedConnection);
        };

        if (!rulesWindow) {
            p.random.seed(support::seedDrawing(kItem));
            QVERIFY(support::click(p.form1, Form1Control::Command1));
            auto* next = forms::qt::controlOf<QAbstractButton>(p.form2, Form2Control::Command1);
            QVERIFY(next);
            support::FirstSight watch;
            for (int i = 0; i < 5; ++i)
                support::postPress(next, how);
            bool playedAgain = false;
            queue([&] {
                p.random.seed(support::seedDrawing(41));
                playedAgain = p.form3.isVisible() && support::click(p.form3, Form3Control::Command1);
            });
            for (int i = 0; i < 15; ++i)
                support::postPress(next, how);
            QCOMPARE(support::deliverQueued(fx.program->runtime), support::RunsOnCode);

            QVERIFY(playedAgain);
            QCOMPARE(support::shownWindows(), QStringList{"Form2"});
            QCOMPARE(watch.sights["Form2"].size(), std::size_t(1));
            QCOMPARE(watch.sights["Form3"].size(), std::size_t(1));
            QCOMPARE(p.form2.game().ItemNo, 41);
            QCOMPARE(p.form2.game().QuestionNo, 1);
            QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問1"));
            QCOMPARE(support::record(p.Module1), QStringList{support::qs(quiz::itemName(kItem))} + kFirstOptions);
        } else {
            QVERIFY(support::click(p.form1, Form1Control::Command3));
            QWidget* oldWindow = forms::qt::widgetOf(p.thelp);
            auto* closeButton = forms::qt::controlOf<QAbstractButton>(p.thelp, THELPControl::ButtonClose);
            QAction* closeMenu = forms::qt::actionOf(p.thelp, THELPControl::MenuClose);
            auto* rulesButton = forms::qt::controlOf<QAbstractButton>(p.form1, Form1Control::Command3);
            QVERIFY(closeButton && closeMenu && rulesButton);
            auto* bar = oldWindow->findChild<QMenuBar*>();
            QVERIFY(bar);
            support::FirstSight watch;
            support::postMenuClick(bar, closeMenu);  // closes the window
            bool closedByMenu = false;
            queue([&] { closedByMenu = !p.thelp.isOpen(); });
            support::postPress(closeButton, how);
            support::postPress(rulesButton, how);  // opens the rules window anew
            support::postPress(closeButton, how);
            support::postMenuClick(bar, closeMenu);
            support::postTitleBarClose(oldWindow);
            QCOMPARE(support::deliverQueued(fx.program->runtime), support::RunsOnCode);

            QVERIFY(closedByMenu);
            QCOMPARE(support::shownWindows(), (QStringList{"Form1", "THELP"}));
            QCOMPARE(watch.sights["THELP"].size(), std::size_t(1));
            QVERIFY(p.thelp.isVisible());
            QVERIFY(forms::qt::widgetOf(p.thelp) != oldWindow);
        }
        QVERIFY(!fx.program->runtime.finished());
    }
};

// QTEST_MAIN supplies main() with the application object that the widgets need. As the Q_OBJECT
// class is defined in a source file, its generated moc code has to be included after it.
QTEST_MAIN(TestQueuedPresses)
#include "screens_queuedpresses.moc"
