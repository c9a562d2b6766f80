// Helpers shared by the window tests: a fresh Program per test, the player's
// clicks and keys, a rules file in a scratch folder, and a look at what a
// window shows the moment it appears.
#pragma once

#include "quiz/Catalogue.h"
#include "forms/Fonts.h"
#include "screens/Program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace wt {

inline QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Object names of the top-level windows on screen.
inline QStringList shownWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << w->objectName();
    names.sort();
    return names;
}

// A seed of quiz::Random under which the first draw is `itemNo`.
inline std::uint64_t seedDrawing(std::int32_t itemNo)
{
    for (std::uint64_t s = 1;; ++s) {
        quiz::Random r;
        r.seed(s);
        if (quiz::DrawItemNo(r) == itemNo)
            return s;
    }
}

// One Program per test. Whatever a test leaves open is closed afterwards,
// and the runtime starts the next test as a fresh run.
struct ProgramFixture {
    std::unique_ptr<Program> program;

    void make()
    {
        forms::Runtime::instance().reset();
        flushDeletes();
        program = std::make_unique<Program>();
    }
    void drop()
    {
        forms::Runtime::instance().reset();
        flushDeletes();
        program.reset();
        flushDeletes();
    }
};

// The player presses a command button with the mouse.
[[nodiscard]] inline bool click(forms::Form& form, const char* name)
{
    auto* b = form.control<QAbstractButton>(name);
    if (!b || !b->isVisible()) {
        qWarning("no visible button %s on %s", name, form.data().name);
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// The player clicks an option button on its round mark.
[[nodiscard]] inline bool clickOption(forms::Form& form, int index)
{
    auto* r = form.control<QRadioButton>("Op", index);
    if (!r || !r->isVisibleTo(form.window())) {
        qWarning("option %d is not on screen", index);
        return false;
    }
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
    return true;
}

[[nodiscard]] inline bool activate(forms::Form& form)
{
    QWidget* w = form.window();
    if (!w)
        return false;
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The player types Alt+key into the active window, at its focus.
[[nodiscard]] inline bool pressAlt(forms::Form& form, Qt::Key key)
{
    if (!activate(form)) {
        qWarning("%s could not be activated", form.data().name);
        return false;
    }
    QWidget* w = form.window();
    std::vector<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        buttons.emplace_back(b);
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, key, Qt::AltModifier);
    // An access key pushes its button down and clicks it once the event
    // loop runs again, as the toolkit shows a pressed button briefly.
    return QTest::qWaitFor([&] {
        for (const auto& b : buttons)
            if (b && b->isDown())
                return false;
        return true;
    });
}

// Presses the button by mouse, or by its access key.
[[nodiscard]] inline bool press(forms::Form& form, const char* name, bool byKey, Qt::Key key)
{
    return byKey ? pressAlt(form, key) : click(form, name);
}

// Plays the game on screen to its end with the given option numbers.
[[nodiscard]] inline bool playGame(Program& program, const std::vector<int>& choices)
{
    for (int option : choices) {
        if (!program.form2.isOpen())
            return false;
        if (!clickOption(program.form2, option) || !click(program.form2, "Command1"))
            return false;
    }
    return !program.form2.isOpen() && program.form3.isOpen();
}

// The rules file in a scratch folder that is the working directory while
// the object lives.
class RulesDir {
public:
    RulesDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~RulesDir() { QDir::setCurrent(previous_); }
    RulesDir(const RulesDir&) = delete;
    RulesDir& operator=(const RulesDir&) = delete;

    // ASCII only, so the bytes are the same in code page 932.
    void write(const QByteArray& text)
    {
        QFile f(dir_.filePath(QStringLiteral("Vorbix12-HLP.TXT")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A fresh program per test, run in a scratch folder of its own that holds the
// test's rules file. Test classes take it in beside QObject and call make()
// from init() and drop() from cleanup().
struct ProgramInRulesDir {
    ProgramFixture fx;
    std::unique_ptr<RulesDir> rules;

    void make()
    {
        rules = std::make_unique<RulesDir>();
        fx.make();
    }
    void make(const QByteArray& text)
    {
        make();
        rules->write(text);
    }
    void drop()
    {
        fx.drop();
        rules.reset();
    }
};

// What a top-level window shows at the moment it is first displayed.
struct Sight {
    QString title;
    QStringList texts;  // of every control that is on screen
};

inline QString shownText(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

class FirstSight final : public QObject {
public:
    FirstSight() { qApp->installEventFilter(this); }
    ~FirstSight() override { qApp->removeEventFilter(this); }

    std::map<QString, std::vector<Sight>> sights;  // by window name

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow()) {
                Sight s{w->windowTitle(), {}};
                for (QWidget* child : w->findChildren<QWidget*>())
                    if (child->isVisibleTo(w) && !shownText(child).isNull())
                        s.texts << shownText(child);
                sights[w->objectName()].push_back(s);
            }
        }
        return false;
    }
};

// Runs the event loop as main() does until the program ends. Each step runs
// as an event of its own, the next one only after the previous has returned
// and while the program has not ended. Returns what exec() returns.
inline int runUntilEnd(const std::vector<std::function<void()>>& steps)
{
    QObject context;  // drops whatever is still pending once exec returns
    std::size_t next = 0;
    std::function<void()> runNext = [&] {
        if (next >= steps.size() || forms::Runtime::instance().ended())
            return;
        steps[next++]();
        QTimer::singleShot(0, &context, runNext);
    };
    QTimer::singleShot(0, &context, runNext);
    // Only a safety net for a program that never ends: the test then fails
    // instead of hanging.
    QTimer::singleShot(30000, &context, [] {
        qWarning("the program did not end");
        QCoreApplication::exit(99);
    });
    return QApplication::exec();
}

}  // namespace wt
