// SPDX-License-Identifier: MIT
// The question window: what each question puts on screen along a game, the
// option group, the command buttons above the wide options, Enter and Escape.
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

#include "fixtures/QuestionScript.h"

namespace {

// The options on screen, top to bottom, and whether each one is selected.
struct Shown {
    QStringList captions;
    QList<bool> selected;
    QList<int> tops;
};

Shown shownOptions(Form2& form)
{
    Shown s;
    for (int i = 1; i <= 6; ++i) {
        QWidget* op = forms::qt::controlOf(form, Form2Control::Op, i);
        if (op->isVisibleTo(forms::qt::widgetOf(form))) {
            s.captions << QString::fromStdString(form.text({Form2Control::Op, i}));
            s.selected << form.selected({Form2Control::Op, i});
            s.tops << op->y();
        }
    }
    return s;
}

}  // namespace

class TestQuestionWindow : public support::ProgramTest {
    Q_OBJECT

    // Starts a game on `itemNo` from the title window.
    bool startGameOn(std::int32_t itemNo)
    {
        Program& p = *fx.program;
        p.start();
        p.random.seed(support::seedDrawing(itemNo));
        return support::click(p.form1, Form1Control::Command1) && p.form2.isVisible() && p.form2.game().ItemNo == itemNo;
    }

private slots:
    // A game played with the given options: each question shows its text,
    // exactly its options with the first one selected, under the caption
    // "質問q"; what the player picks is what gets recorded.
    void questionsAlongAGame_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("q4");
        QTest::addColumn<QString>("q5");

        QTest::newRow("item 3, eaten") << 3 << QList<int>{1, 1, 1, 1, 1} << QList<int>{2, 3, 2, 4, 6}
                                       << "Q4A" << "Q5A";
        QTest::newRow("item 4, never eaten") << 4 << QList<int>{2, 3, 2, 2, 6} << QList<int>{2, 3, 2, 2, 6}
                                             << "Q4B" << "Q5B";
        QTest::newRow("item 15, eaten, last options") << 15 << QList<int>{2, 3, 1, 4, 6} << QList<int>{2, 3, 2, 4, 6}
                                                      << "Q4A" << "Q5A";
        QTest::newRow("item 16, never eaten") << 16 << QList<int>{1, 2, 2, 1, 6} << QList<int>{2, 3, 2, 2, 6}
                                              << "Q4C" << "Q5C";
        QTest::newRow("item 31") << 31 << QList<int>{2, 2, 1, 2, 4} << QList<int>{2, 3, 2, 2, 4}
                                 << "Q4C" << "Q5D";
        QTest::newRow("item 50") << 50 << QList<int>{1, 3, 2, 2, 2} << QList<int>{2, 3, 2, 2, 2}
                                 << "Q4D" << "Q5E";
    }
    void questionsAlongAGame()
    {
        QFETCH(int, item);
        QFETCH(QList<int>, choices);
        QFETCH(QList<int>, counts);
        QFETCH(QString, q4);
        QFETCH(QString, q5);
        QVERIFY(startGameOn(item));
        Program& p = *fx.program;
        Form2& form = p.form2;
        // The questions as the player sees them, from the tests' question script.
        const QStringList variants{QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), q4, q5};

        for (int q = 1; q <= 5; ++q) {
            const auto qi = static_cast<qsizetype>(q - 1);
            QCOMPARE(QString::fromStdString(form.caption()), QStringLiteral("質問%1").arg(q));
            const fixtures::ScriptedQuestion& expected = fixtures::scriptedQuestion(variants[qi]);
            QCOMPARE(QString::fromStdString(form.text(Form2Control::Text1)), expected.text);
            const QStringList& captions = expected.options;
            const Shown shown = shownOptions(form);
            QCOMPARE(shown.captions.size(), counts[qi]);
            QCOMPARE(shown.captions, captions);
            QList<bool> firstOnly(counts[qi], false);
            firstOnly[0] = true;
            QCOMPARE(shown.selected, firstOnly);
            for (int i = counts[qi] + 1; i <= 6; ++i)
                QVERIFY2(!form.selected({Form2Control::Op, i}), "a hidden option is selected");
            for (qsizetype k = 1; k < shown.tops.size(); ++k)
                QVERIFY(shown.tops[k] > shown.tops[k - 1]);  // Op(6), when shown, at the bottom

            const int choice = choices[qi];
            QVERIFY(support::clickOption(form, choice));
            for (int i = 1; i <= 6; ++i)
                QCOMPARE(form.selected({Form2Control::Op, i}), i == choice);
            QVERIFY(support::click(form, Form2Control::Command1));
            QCOMPARE(support::qs(p.Module1.AnswerTexts[std::size_t(q)]), captions[choice - 1]);
            QCOMPARE(p.form2.game().Answers[std::size_t(q)], choice);
        }
        QVERIFY(!p.form2.isOpen());
        QVERIFY(p.form3.isVisible());
        QCOMPARE(support::qs(p.Module1.ResultItem), support::qs(quiz::itemName(item)));
    }

    // Where a command button lies over an option button, the command button
    // is the one at that point and the one that takes a click there.
    void commandButtonsAboveOptions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("option");
        QTest::newRow("Next over option 1") << "Command1" << 1;
        QTest::newRow("Next over option 2") << "Command1" << 2;
        QTest::newRow("Close over option 3") << "Command2" << 3;
    }
    void commandButtonsAboveOptions()
    {
        QFETCH(QString, button);
        QFETCH(int, option);
        QVERIFY(startGameOn(20));
        Program& p = *fx.program;
        QVERIFY(support::click(p.form2, Form2Control::Command1));  // question 2: three options
        QWidget* b = support::findControl(p.form2, button);
        QWidget* op = forms::qt::controlOf(p.form2, Form2Control::Op, option);
        QVERIFY(op->isVisible());
        const QRect both = b->geometry() & op->geometry();
        QVERIFY(!both.isEmpty());
        QWidget* client = b->parentWidget();
        QCOMPARE(client->childAt(both.center()), b);

        // A click at that point, delivered through the window as the
        // windowing system delivers it.
        QWindow* handle = forms::qt::widgetOf(p.form2)->windowHandle();
        QVERIFY(handle);
        QTest::mouseClick(handle, Qt::LeftButton, {}, client->mapTo(forms::qt::widgetOf(p.form2), both.center()));
        if (button == QLatin1String("Command1")) {
            QCOMPARE(QString::fromStdString(p.form2.caption()), QStringLiteral("質問3"));
            QCOMPARE(support::qs(p.Module1.AnswerTexts[2]), QStringLiteral("実際に見たことがある"));  // option 1 kept
        } else {
            QVERIFY(p.runtime.ended());
            QVERIFY(!p.form2.isOpen());
        }
    }

    // No button is a default or cancel button: Enter presses only the
    // button that has the focus, Escape presses nothing.
    void enterAndEscape_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("caption");  // afterwards; empty: the program ended
        QTest::newRow("Escape in the text") << "Text1" << int(Qt::Key_Escape) << "質問1";
        QTest::newRow("Enter in the text") << "Text1" << int(Qt::Key_Return) << "質問1";
        QTest::newRow("Escape on Next") << "Command1" << int(Qt::Key_Escape) << "質問1";
        QTest::newRow("Enter on Next") << "Command1" << int(Qt::Key_Return) << "質問2";
        QTest::newRow("Enter on Close") << "Command2" << int(Qt::Key_Return) << "";
    }
    void enterAndEscape()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, caption);
        QVERIFY(startGameOn(1));
        Program& p = *fx.program;
        QVERIFY(support::activate(p.form2));
        QWidget* w = support::findControl(p.form2, focus);
        w->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
        const QString text = QString::fromStdString(p.form2.text(Form2Control::Text1));
        QTest::keyClick(w, Qt::Key(key));
        if (caption.isEmpty()) {
            QVERIFY(p.runtime.ended());
        } else {
            QVERIFY(!p.runtime.ended());
            QCOMPARE(QString::fromStdString(p.form2.caption()), caption);
            if (caption == QLatin1String("質問1"))
                QCOMPARE(QString::fromStdString(p.form2.text(Form2Control::Text1)), text);  // locked: Enter types nothing
        }
    }
};

QTEST_MAIN(TestQuestionWindow)
#include "screens_questionwindow.moc"
