// SPDX-License-Identifier: MIT
// The program's flow through its windows: whole games, play again, the one
// seeding of a run, the single rules window, and the ways the program ends.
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

namespace {


int rulesWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("THELP"))
            ++n;
    return n;
}

}  // namespace

class TestProgramFlow : public support::ProgramTest {
    Q_OBJECT
public:
    TestProgramFlow() : ProgramTest(support::kTwoSectionRules) {}


private slots:
    // From the title window to the result window, by mouse or by Alt+N:
    // the answers recorded in order and shown top to bottom beside the item.
    void wholeGame_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("item 7, first options") << 7 << QList<int>{1, 1, 1, 1, 1} << false
            << QStringList{"好き", "実際に見たことがある", "食べたことがある", "生で食べた", "おいしかった"};
        QTest::newRow("item 12, never eaten, Alt+N") << 12 << QList<int>{1, 2, 2, 2, 6} << true
            << QStringList{"好き", "ＴＶや写真などで見たことがある", "食べたことなどない",
                           "食べたいとは思わない", "食べ物ではないと思う"};
        QTest::newRow("item 20, option 6 at Q5C") << 20 << QList<int>{2, 3, 2, 2, 6} << false
            << QStringList{"嫌い", "見たことはない", "食べたことなどない", "自分には縁遠い", "殺意を抱いている"};
        QTest::newRow("item 45, Alt+N") << 45 << QList<int>{2, 1, 1, 1, 2} << true
            << QStringList{"嫌い", "実際に見たことがある", "食べたことがある", "持っている", "使ったことはない"};
    }
    void wholeGame()
    {
        QFETCH(int, item);
        QFETCH(QList<int>, choices);
        QFETCH(bool, byKey);
        QFETCH(QStringList, answers);
        Program& p = *fx.program;
        support::FirstSight watch;

        p.start();
        p.random.seed(support::seedDrawing(item));
        QVERIFY(support::click(p.form1, Form1Control::Command1));
        QVERIFY(!p.form1.isOpen());
        QCOMPARE(p.form2.game().ItemNo, item);
        for (qsizetype q = 0; q < 5; ++q) {
            QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問%1").arg(q + 1));
            QVERIFY(support::clickOption(p.form2, choices[q]));
            QVERIFY(support::press(p.form2, Form2Control::Command1, byKey, Qt::Key_N));
        }
        QVERIFY(!p.form2.isOpen());
        QVERIFY(p.form3.isVisible());
        QVERIFY(!p.runtime.finished());

        const QString name = support::qs(quiz::itemName(item));
        QCOMPARE(support::qs(p.Module1.ResultItem), name);
        QCOMPARE(QString::fromStdString(p.form3.text(Form3Control::Label2)), name);
        int lastTop = -1;
        for (int j = 1; j <= 5; ++j) {
            QCOMPARE(support::qs(p.Module1.AnswerTexts[std::size_t(j)]), answers[j - 1]);
            QCOMPARE(QString::fromStdString(p.form3.text({Form3Control::Label4, j})), answers[j - 1]);
            QVERIFY(p.form3.top({Form3Control::Label4, j}) > lastTop);
            lastTop = p.form3.top({Form3Control::Label4, j});
        }
        // Already filled when it first appeared.
        const auto& sights = watch.sights["Form3"];
        QCOMPARE(sights.size(), std::size_t(1));
        QVERIFY(sights.front().texts.contains(name));
        QVERIFY(sights.front().texts.contains(answers.last()));
        QCOMPARE(support::shownWindows(), QStringList{"Form3"});
        QCOMPARE(forms::qt::widgetOf(p.form3)->focusWidget(), forms::qt::controlOf(p.form3, Form3Control::Command1));
    }

    // The title window seeds once per run; every later game, Play again
    // included, continues that sequence.
    void seedingOncePerRun()
    {
        Program& p = *fx.program;
        p.start();
        // Load has seeded from the clock: the sequence is not the unseeded one.
        {
            quiz::Random unseeded;
            quiz::Random copy = p.random;
            QVERIFY(copy.next() != unseeded.next());
        }
        const std::uint64_t seed = 20240607;
        p.random.seed(seed);
        quiz::Random reference;
        reference.seed(seed);
        const std::int32_t first = quiz::DrawItemNo(reference);
        const std::int32_t second = quiz::DrawItemNo(reference);

        QVERIFY(support::click(p.form1, Form1Control::Command1));
        QCOMPARE(p.form2.game().ItemNo, first);
        QVERIFY(support::playGame(p, {1, 1, 1, 1, 1}));
        QVERIFY(support::click(p.form3, Form3Control::Command1));
        QCOMPARE(p.form2.game().ItemNo, second);
    }

    // Play again (by mouse or Alt+A): the result window goes, a new game
    // starts at question 1, and its result shows only that game.
    void playAgain_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("Alt+A") << true;
    }
    void playAgain()
    {
        QFETCH(bool, byKey);
        Program& p = *fx.program;
        p.start();
        p.random.seed(support::seedDrawing(36));
        QVERIFY(support::click(p.form1, Form1Control::Command1));
        QVERIFY(support::playGame(p, {2, 3, 2, 2, 4}));
        QCOMPARE(QString::fromStdString(p.form3.text(Form3Control::Label2)), QStringLiteral("蚊"));

        p.random.seed(support::seedDrawing(41));
        support::FirstSight watch;
        QVERIFY(support::press(p.form3, Form3Control::Command1, byKey, Qt::Key_A));
        QVERIFY(!p.form3.isOpen());
        QVERIFY(p.form2.isVisible());
        QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問1"));
        QCOMPARE(watch.sights["Form2"].front().title, QStringLiteral("質問1"));
        QCOMPARE(p.form2.game().ItemNo, 41);
        QCOMPARE(support::shownWindows(), QStringList{"Form2"});

        QVERIFY(support::playGame(p, {1, 1, 1, 1, 1}));
        QCOMPARE(QString::fromStdString(p.form3.text(Form3Control::Label2)), QStringLiteral("電子レンジ"));
        const QStringList second{"好き", "実際に見たことがある", "食べたことがある", "持っている",
                                 "使ったことがある"};
        for (int j = 1; j <= 5; ++j)
            QCOMPARE(QString::fromStdString(p.form3.text({Form3Control::Label4, j})), second[j - 1]);
        QVERIFY(!p.runtime.finished());
    }

    // Close on the title and question windows and Quit on the result window
    // end the program at once, a rules window included; so does closing the
    // last window from its title bar. The event loop then returns 0.
    void programEnds_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("how");  // "click", "key" or "title bar"
        QTest::addColumn<bool>("withRules");
        QTest::newRow("title Close") << 1 << "click" << false;
        QTest::newRow("title Alt+C") << 1 << "key" << false;
        QTest::newRow("title Close, rules open") << 1 << "click" << true;
        QTest::newRow("title title bar") << 1 << "title bar" << false;
        QTest::newRow("questions Close") << 2 << "click" << false;
        QTest::newRow("questions Alt+C") << 2 << "key" << false;
        QTest::newRow("questions Close, rules open") << 2 << "click" << true;
        QTest::newRow("questions title bar") << 2 << "title bar" << false;
        QTest::newRow("result Quit") << 3 << "click" << false;
        QTest::newRow("result Alt+Q") << 3 << "key" << false;
        QTest::newRow("result Quit, rules open") << 3 << "click" << true;
        QTest::newRow("result title bar") << 3 << "title bar" << false;
    }
    void programEnds()
    {
        QFETCH(int, window);
        QFETCH(QString, how);
        QFETCH(bool, withRules);
        Program& p = *fx.program;
        p.start();
        if (withRules) {
            QVERIFY(support::click(p.form1, Form1Control::Command3));
            QVERIFY(p.thelp.isVisible());
        }
        if (window >= 2)
            QVERIFY(support::click(p.form1, Form1Control::Command1));
        if (window == 3)
            QVERIFY(support::playGame(p, {1, 1, 1, 1, 1}));
        forms::Form& form = window == 1 ? static_cast<forms::Form&>(p.form1)
                          : window == 2 ? static_cast<forms::Form&>(p.form2)
                                        : static_cast<forms::Form&>(p.form3);
        // Close, Close, Quit
        const forms::ControlId button = window == 1   ? forms::ControlId(Form1Control::Command2)
                                        : window == 2 ? forms::ControlId(Form2Control::Command2)
                                                      : forms::ControlId(Form3Control::Command2);
        const Qt::Key key = window == 3 ? Qt::Key_Q : Qt::Key_C;
        QVERIFY(!p.runtime.finished());
        QCOMPARE(p.thelp.isVisible(), withRules);  // it lives beside the game
        const std::string resultItem = p.Module1.ResultItem;

        bool pressed = false;
        const int rc = support::runUntilEnd(p.runtime, {[&] {
            if (how == QLatin1String("title bar"))
                pressed = forms::qt::widgetOf(form)->close();
            else
                pressed = support::press(form, button, how == QLatin1String("key"), key);
        }});
        QVERIFY(pressed);
        QCOMPARE(rc, 0);
        QVERIFY(p.runtime.finished());
        QCOMPARE(p.runtime.ended(), how != QLatin1String("title bar"));
        QCOMPARE(p.runtime.openForms(), 0);
        QCOMPARE(support::shownWindows(), QStringList{});
        support::flushDeletes();
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
        QCOMPARE(p.Module1.ResultItem, resultItem);  // an abandoned game records no result
    }

    // Closing the title window from its title bar leaves the rules window
    // open and the program running, until the rules window closes too.
    void rulesWindowKeepsTheProgramRunning()
    {
        Program& p = *fx.program;
        p.start();
        bool stillRunning = false;
        const int rc = support::runUntilEnd(p.runtime, {
            [&] { QVERIFY(support::click(p.form1, Form1Control::Command3)); },
            [&] { forms::qt::widgetOf(p.form1)->close(); },
            [&] {
                stillRunning = !p.runtime.finished() && !p.runtime.ended() && !p.form1.isOpen()
                               && p.thelp.isVisible() && p.runtime.openForms() == 1;
                QVERIFY(support::click(p.thelp, THELPControl::ButtonClose));
            },
        });
        QVERIFY(stillRunning);
        QCOMPARE(rc, 0);
        QVERIFY(p.runtime.finished());
        QCOMPARE(support::shownWindows(), QStringList{});
    }

    // When the question window's Load closes the title or the result window,
    // the program goes on with the question window.
    void loadClosingAWindowDoesNotEndTheProgram_data()
    {
        QTest::addColumn<bool>("fromResult");
        QTest::newRow("Start closes the title window") << false;
        QTest::newRow("Play again closes the result window") << true;
    }
    void loadClosingAWindowDoesNotEndTheProgram()
    {
        QFETCH(bool, fromResult);
        Program& p = *fx.program;
        p.start();
        if (fromResult) {
            QVERIFY(support::click(p.form1, Form1Control::Command1));
            QVERIFY(support::playGame(p, {1, 1, 1, 1, 1}));
        }
        forms::Form& from = fromResult ? static_cast<forms::Form&>(p.form3) : p.form1;
        const forms::ControlId again = fromResult ? forms::ControlId(Form3Control::Command1)
                                                  : forms::ControlId(Form1Control::Command1);  // Play again, Start
        bool goesOn = false;
        const int rc = support::runUntilEnd(p.runtime, {
            [&] { QVERIFY(support::click(from, again)); },
            [&] {
                goesOn = !p.runtime.finished() && !from.isOpen() && p.form2.isVisible()
                         && QString::fromStdString(p.form2.caption()) == QStringLiteral("質問1");
                QVERIFY(support::click(p.form2, Form2Control::Command2));
            },
        });
        QVERIFY(goesOn);
        QCOMPARE(rc, 0);
        QVERIFY(p.runtime.finished());
    }

    // One rules window: a further press brings it to the front as it was,
    // without reading the file again; once closed, a press reads it anew.
    void singleRulesWindow_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("Alt+H") << true;
    }
    void singleRulesWindow()
    {
        QFETCH(bool, byKey);
        Program& p = *fx.program;
        p.start();
        QVERIFY(support::press(p.form1, Form1Control::Command3, byKey, Qt::Key_H));
        QVERIFY(p.thelp.isVisible());
        QVERIFY(p.form1.isVisible());
        QVERIFY(QString::fromStdString(p.thelp.text(THELPControl::Text1)).contains(QLatin1String("first rules")));
        p.thelp.setPosition(THELPControl::Combo1, 1);  // the player moves on to section 2
        QVERIFY(QString::fromStdString(p.thelp.text(THELPControl::Text1)).contains(QLatin1String("second rules")));

        rules->write(support::kChangedRules);
        QPointer<QWidget> firstWindow = forms::qt::widgetOf(p.thelp);
        QVERIFY(support::press(p.form1, Form1Control::Command3, byKey, Qt::Key_H));
        QCOMPARE(rulesWindows(), 1);
        QCOMPARE(forms::qt::widgetOf(p.thelp), firstWindow.data());
        QCOMPARE(p.thelp.position(THELPControl::Combo1), 1);
        QVERIFY(QString::fromStdString(p.thelp.text(THELPControl::Text1)).contains(QLatin1String("second rules")));
        QVERIFY(support::waitFor([&] { return QApplication::activeWindow() == forms::qt::widgetOf(p.thelp); }));

        p.thelp.close();
        QVERIFY(support::press(p.form1, Form1Control::Command3, byKey, Qt::Key_H));
        QCOMPARE(rulesWindows(), 1);
        QCOMPARE(p.thelp.position(THELPControl::Combo1), 0);
        QVERIFY(QString::fromStdString(p.thelp.text(THELPControl::Text1)).contains(QLatin1String("changed rules")));
    }

    // Start with the rules window open: the title window goes, the question
    // window comes, the rules window stays.
    void startWithRulesOpen()
    {
        Program& p = *fx.program;
        p.start();
        QVERIFY(support::click(p.form1, Form1Control::Command3));
        QVERIFY(support::pressAlt(p.form1, Qt::Key_S));
        QVERIFY(!p.form1.isOpen());
        QVERIFY(p.form2.isVisible());
        QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問1"));
        QVERIFY(p.thelp.isVisible());
        QCOMPARE(support::shownWindows(), (QStringList{"Form2", "THELP"}));
        QVERIFY(!p.runtime.finished());
    }
};

QTEST_MAIN(TestProgramFlow)
#include "screens_programflow.moc"
