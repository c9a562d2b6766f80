// SPDX-License-Identifier: MIT
#include "bench/latency/LatencyReference.h"

#include "fixtures/QuestionScript.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace bench {

namespace {

// Builds the four windows at fixed places and moves between them on button clicks. showQuestions
// closes the title or result window, clears the answers and lets ask fill in the first question;
// next stores the checked option and calls ask again, until the fifth answer leads to showResult.
// One question window serves all five questions, with only its contents changing. fair_ matters in
// ask alone, where it selects the sequence of updates.
int px(int twips)
{
    return (twips + 7) / 15;
}

// Each value is rounded to the nearest pixel on its own, at 15 twips a pixel: 120 gives 127 / 15 =
// 8, 4455 gives 4462 / 15 = 297 and 975 gives 982 / 15 = 65.
QRect twips(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

// A push button whose access key clicks it at once.
class Button final : public QPushButton {
public:
    Button(QWidget* parent, const char* text, QRect place, std::function<void()> action)
        : QPushButton(QString::fromUtf8(text), parent)
    {
        setAutoDefault(false);
        setGeometry(place);
        connect(this, &QPushButton::clicked, this, std::move(action));
    }

protected:
    bool event(QEvent* e) override
    {
        // The base class answers a shortcut with an animated click, which emits clicked only after
        // a short delay. That delay would count as key latency; click() runs the action before
        // event() returns.
        if (e->type() == QEvent::Shortcut) {
            click();
            return true;
        }
        return QPushButton::event(e);
    }
};

QLabel* label(QWidget* parent, const QString& text, QRect place, const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(place);
    l->setFont(font);
    return l;
}

// The questions that Next walks through: those of a game on ハンバーグ with
// the first option at every question.
const char* const kVariants[] = {"Q1", "Q2", "Q3", "Q4A", "Q5A"};

QWidget* window(const char* caption, int width, int height)
{
    auto* w = new QWidget;
    // Closing deletes the window and its children, but only once control is back in the event
    // loop, so a button's action may close the window it sits in. The QPointer members then turn
    // null by themselves; text_, next_ and options_ do not, and may be used only while questions_
    // is set.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QString::fromUtf8(caption));
    w->resize(px(width), px(height));
    return w;
}

}  // namespace

QFont gothic(double points)
{
    QFont f;
    f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    return f;
}

void LatencyReference::showTitle()
{
    QWidget* w = window("タイトル画面", 4215, 3465);
    title_ = w;
    auto* l = label(w, QStringLiteral("Vorbix"), twips(120, 120, 3855, 735), gothic(36));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    l->setPalette(pal);
    label(w, QStringLiteral("By:Vok"), twips(2880, 2880, 1335, 495), gothic(20.25));
    label(w, QStringLiteral("Version 1.2"), twips(2280, 960, 1815, 375), gothic(15.75));
    auto* start = new Button(w, "スタート(&S)", twips(120, 1200, 1695, 615), [this] { showQuestions(); });
    new Button(w, "閉じる(&C)", twips(120, 1920, 1695, 615), [] { QApplication::exit(0); });
    new Button(w, "ルールの説明(&H)", twips(120, 2640, 1695, 615), [this] { showRules(); });
    w->show();
    start->setFocus();
}

void LatencyReference::showRules()
{
    // At most one rules window: while it exists, a second request only raises it.
    if (rules_) {
        rules_->raise();
        return;
    }
    QWidget* w = window("ルールの説明", 5370, 4650);
    rules_ = w;
    auto* bar = new QMenuBar(w);
    bar->setNativeMenuBar(false);
    bar->addAction(QStringLiteral("閉じる(&C)"), w, &QWidget::close);
    QMenu* size = bar->addMenu(QStringLiteral("表示サイズ(&S)"));
    for (const char* s : {"小さい(9ピクセル)&S", "普通(12ピクセル)&N", "大きい(16ピクセル)&L"})
        size->addAction(QString::fromUtf8(s))->setCheckable(true);
    // The menu bar's height is added on top of the client area, which keeps its full 358 x 310
    // pixels. The controls are children of client, so their places do not depend on that height.
    const int top = bar->sizeHint().height();
    bar->setGeometry(0, 0, px(5370), top);
    w->resize(px(5370), px(4650) + top);
    auto* client = new QWidget(w);
    client->setGeometry(0, top, px(5370), px(4650));

    rules::ReadRulesFile(table_);
    auto* combo = new QComboBox(client);
    combo->setGeometry(twips(120, 120, 3855, 360));
    combo->setFont(gothic(12));
    auto* text = new QPlainTextEdit(client);
    text->setGeometry(twips(120, 600, 5055, 3855));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono = gothic(12);
    mono.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
    text->setFont(mono);
    for (int i = 1; i <= table_.SectionCount; ++i)
        combo->addItem(QString::fromStdU16String(table_.SectionTitle[static_cast<std::size_t>(i)]));
    // The combo box counts from 0 and the table from 1, so index 0 shows SectionText[1]. An index
    // of -1, no selection, is ignored. The text is read from table_ at each choice, so the table
    // has to outlive this call.
    auto showSection = [this, text](int index) {
        if (index >= 0)
            text->setPlainText(QString::fromStdU16String(table_.SectionText[static_cast<std::size_t>(index + 1)])
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    };
    // activated comes only from a user's choice, not from setCurrentIndex(), so the first section
    // is shown by a direct call below.
    QObject::connect(combo, &QComboBox::activated, text, showSection);
    combo->setCurrentIndex(0);
    showSection(0);
    new Button(client, "閉じる(&C)", twips(4080, 120, 1095, 375), [w] { w->close(); });
    w->show();
    combo->setFocus();
}

void LatencyReference::showQuestions()
{
    if (title_)
        title_->close();
    if (result_)
        result_->close();
    QWidget* w = window("質問1", 4680, 3405);
    questions_ = w;
    text_ = new QPlainTextEdit(w);
    text_->setGeometry(twips(120, 120, 4455, 975));
    text_->setReadOnly(true);
    text_->setTabChangesFocus(true);
    text_->setFont(gothic(12));
    auto* group = new QButtonGroup(w);
    for (int i = 0; i < 6; ++i) {
        options_[static_cast<std::size_t>(i)] = new QRadioButton(w);
        options_[static_cast<std::size_t>(i)]->setGeometry(twips(120, 1200 + 360 * i, 4455, 255));
        group->addButton(options_[static_cast<std::size_t>(i)], i + 1);
    }
    // Created after the options on purpose of stacking: they are 4455 twips wide and reach under
    // this button, and a later sibling lies on top and gets the mouse clicks.
    next_ = new Button(w, "次へ(&N)", twips(3120, 1320, 1455, 495), [this] { next(); });
    new Button(w, "閉じる(&C)", twips(3120, 1920, 1455, 495), [] { QApplication::exit(0); });
    answers_.clear();
    // Must be reset before ask(), which uses it as the index into kVariants (0 to 4).
    question_ = 0;
    ask();
    w->show();
    text_->setFocus();
}

void LatencyReference::ask()
{
    // The variant is named: GCC 14 takes a reference returned for a
    // temporary argument for a dangling one.
    const QString variant = QString::fromLatin1(kVariants[question_]);
    const fixtures::ScriptedQuestion& q = fixtures::scriptedQuestion(variant);
    const qsizetype count = q.options.size();
    if (!fair_) {
        questions_->setWindowTitle(QStringLiteral("質問%1").arg(question_ + 1));
        text_->setPlainText(q.text);
        for (qsizetype i = 0; i < 6; ++i) {
            QRadioButton* o = options_[static_cast<std::size_t>(i)];
            // Option 1 comes first in the loop, and checking it makes the exclusive group uncheck
            // the previous choice; the later setChecked(false) calls then find nothing to change.
            o->setChecked(i == 0);
            o->setVisible(i < count);
            // value() gives an empty string past the end of the list, so the hidden options lose
            // their old captions.
            o->setText(q.options.value(i));
        }
        text_->setFocus();
        return;
    }
    // The program's updates, in its order.
    text_->setPlainText(q.text);
    text_->setAccessibleName(QStringLiteral("質問%1").arg(question_ + 1));
    text_->setFocus(Qt::OtherFocusReason);
    // Hidden options keep their old captions here: at question 3, with two options, the third
    // still holds its text from question 2.
    for (qsizetype i = 0; i < count; ++i)
        options_[static_cast<std::size_t>(i)]->setText(q.options[i]);
    questions_->setWindowTitle(QStringLiteral("質問%1").arg(question_ + 1));
    for (qsizetype i = 0; i < 6; ++i) {
        QRadioButton* o = options_[static_cast<std::size_t>(i)];
        if (i == 0) {
            o->setChecked(true);
        } else if (o->isChecked()) {
            // An exclusive group does not let its checked button be unchecked directly, so
            // exclusivity is lifted for that one call.
            QButtonGroup* group = o->group();
            group->setExclusive(false);
            o->setChecked(false);
            group->setExclusive(true);
        }
        o->setVisible(i < count);
    }
}

void LatencyReference::next()
{
    // The caption has to be saved before ask() overwrites it with the next question's. The group
    // is exclusive, so a question adds no more than one answer.
    for (QRadioButton* o : options_)
        if (o->isChecked())
            answers_.push_back(o->text());
    // question_ goes from 0 to 4 while questions remain; the fifth Next makes it 5, which is past
    // the end of kVariants and must not reach ask().
    if (++question_ < 5) {
        ask();
        return;
    }
    questions_->close();
    showResult();
}

void LatencyReference::showResult()
{
    QWidget* w = window("Vorbix", 4755, 4800);
    result_ = w;
    label(w, QStringLiteral("答えは、"), twips(120, 360, 855, 375), gothic(12));
    auto* name = label(w, QStringLiteral("ハンバーグ"), twips(960, 120, 1440, 525), gothic(26.25));
    QPalette pal = name->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    name->setPalette(pal);
    // Shrinks the label to its text, so it has to follow the font and come before the next label,
    // which starts at this one's right edge. That edge is already in pixels, which is why the next
    // rectangle is built with px() instead of twips().
    name->adjustSize();
    label(w, QStringLiteral("でした！"), QRect(name->x() + name->width(), px(360), px(1095), px(375)),
          gothic(12));
    auto* frame = new QGroupBox(QStringLiteral("あなたの回答"), w);
    frame->setGeometry(twips(120, 840, 4455, 2895));
    for (int j = 0; j < 5; ++j) {
        // value() leaves a row empty when there is no answer for it.
        auto* a = label(frame, answers_.value(j), twips(240, 360 + 480 * j, 3975, 375), gothic(12));
        a->setFrameShape(QFrame::Panel);
        a->setFrameShadow(QFrame::Sunken);
    }
    auto* again = new Button(w, "もう一度する(&A)", twips(240, 3960, 2055, 615), [this] { showQuestions(); });
    new Button(w, "もうやめる(&Q)", twips(2520, 3960, 1935, 615), [] { QApplication::exit(0); });
    w->show();
    again->setFocus();
}


}  // namespace bench
