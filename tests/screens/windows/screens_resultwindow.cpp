// SPDX-License-Identifier: MIT
// The result window: "でした！" right after the item's name, whatever its
// length, and the answers in question order.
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

#include <QFontMetrics>

class TestResultWindow : public support::ProgramTest {
    Q_OBJECT

private slots:
    void nameThenDeshita_data()
    {
        QTest::addColumn<QString>("name");
        // Whether "でした！" starts beyond the client area; -1: the long name
        // ends about at the edge, on one side or the other with the font.
        QTest::addColumn<int>("pastRightEdge");
        QTest::newRow("one character") << "蚊" << 0;
        QTest::newRow("long") << "シャープペンシル" << -1;
        QTest::newRow("name itself past the edge") << "アメリカ大統領とシャープペンシルと熊のぬいぐるみ" << 1;
    }
    void nameThenDeshita()
    {
        QFETCH(QString, name);
        QFETCH(int, pastRightEdge);
        Program& p = *fx.program;
        p.Module1.ResultItem = name.toStdString();
        for (std::size_t j = 1; j <= 5; ++j)
            p.Module1.AnswerTexts[j] = "回答" + std::to_string(j);
        p.form3.show();
        QVERIFY(p.form3.isVisible());
        Form3& f = p.form3;
        auto* label2 = forms::qt::controlOf<QLabel>(f, Form3Control::Label2);
        auto* label3 = forms::qt::controlOf<QLabel>(f, Form3Control::Label3);

        QCOMPARE(label2->text(), name);
        QCOMPARE(f.left(Form3Control::Label2), 960);
        QCOMPARE(f.top(Form3Control::Label2), 120);
        // "でした！" begins exactly where the name ends, at its own top.
        QCOMPARE(f.left(Form3Control::Label3), f.left(Form3Control::Label2) + f.width(Form3Control::Label2));
        QCOMPARE(label3->x(), label2->x() + label2->width());
        QCOMPARE(label3->geometry().topLeft().y(), 24);
        QCOMPARE(label3->size(), QSize(73, 25));
        QCOMPARE(label3->text(), QStringLiteral("でした！"));
        if (pastRightEdge >= 0)
            QCOMPARE(label3->x() >= 317, pastRightEdge == 1);
        if (pastRightEdge == 1)
            QVERIFY(label2->x() + label2->width() > 317);

        // The name on one line, at full width, nothing wrapped.
        const QFontMetrics fm(label2->font());
        QVERIFY(!label2->wordWrap());
        QVERIFY(label2->width() >= fm.horizontalAdvance(name));
        QVERIFY(label2->height() < 2 * fm.lineSpacing());
        QCOMPARE(QString::fromStdString(f.text(Form3Control::Label1)), QStringLiteral("答えは、"));

        // The window keeps its size.
        QCOMPARE(forms::qt::widgetOf(f)->size(), QSize(317, 320));
        QVERIFY(forms::qt::widgetOf(f)->minimumWidth() <= 317);

        // The answers, question 1 at the top.
        for (int j = 1; j <= 5; ++j) {
            QCOMPARE(QString::fromStdString(f.text({Form3Control::Label4, j})), QStringLiteral("回答%1").arg(j));
            if (j > 1)
                QVERIFY(f.top({Form3Control::Label4, j}) > f.top({Form3Control::Label4, j - 1}));
        }
    }

    // Each showing is built afresh: "でした！" starts from its design place,
    // not from where the last name put it.
    void freshForEveryResult()
    {
        Program& p = *fx.program;
        p.Module1.ResultItem = "シャープペンシル";
        p.form3.show();
        const int longEnd = p.form3.left(Form3Control::Label3);
        p.form3.close();
        p.Module1.ResultItem = "蚊";
        p.form3.show();
        QCOMPARE(p.form3.left(Form3Control::Label3), p.form3.left(Form3Control::Label2) + p.form3.width(Form3Control::Label2));
        QVERIFY(p.form3.left(Form3Control::Label3) < longEnd);
        QCOMPARE(QString::fromStdString(p.form3.text(Form3Control::Label2)), QStringLiteral("蚊"));
    }
};

QTEST_MAIN(TestResultWindow)
#include "screens_resultwindow.moc"
