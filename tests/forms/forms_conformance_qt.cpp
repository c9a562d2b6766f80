// SPDX-License-Identifier: MIT
// The conformance suite (Conformance.cpp) on the Qt Widgets backend,
// offscreen: keys go to the focused widget as the player's would.
#include "forms/Rules.h"
#include "forms/qt/FormWindow.h"
#include "forms/qt/QtBackend.h"
#include "tests/forms/Conformance.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>

namespace {

using forms::ControlKey;

// Drives real Qt widgets for the shared suite, sending key presses, hit tests and menu choices
// through Qt itself. Each answer is translated back from a widget to the control key the suite
// compares. The main function creates the application object, then the driver with its backend,
// and returns the suite's result.
class QtDriver final : public conformance::Driver {
public:
    forms::Backend& backend() override { return backend_; }
    // Handling one event can post another, so a single pass might leave follow-up events waiting.
    void settle() override
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void press(forms::Form& form, forms::Key key, bool shift) override
    {
        QWidget* at = QApplication::focusWidget();
        // With no focused widget the key goes to the form's own widget, so it still arrives
        // somewhere.
        if (at == nullptr)
            at = forms::qt::widgetOf(form);
        QTest::keyClick(at, qtKey(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    std::optional<ControlKey> focused(forms::Form& form) override { return keyOf(form, QApplication::focusWidget()); }
    std::optional<ControlKey> controlAt(forms::Form& form, int x, int y) override
    {
        auto* window = static_cast<forms::qt::FormWindow*>(forms::qt::widgetOf(form));
        // Twips become pixels first, as childAt works in the client widget's pixels: 120 twips are
        // 8 pixels. A point over no child gives null, which keyOf turns into an empty answer.
        return keyOf(form, window->client()->childAt(forms::toPixels(x), forms::toPixels(y)));
    }
    // Triggering raises the action's signal without opening the menu. The item must exist in the
    // form's table.
    void chooseMenu(forms::Form& form, ControlKey item) override { actionOf(form, item)->trigger(); }
    bool opensItems(forms::Form& form, ControlKey barItem) override
    {
        return actionOf(form, barItem)->menu() != nullptr;
    }

private:
    forms::qt::QtBackend backend_;

    static Qt::Key qtKey(forms::Key key)
    {
        switch (key) {
        case forms::Key::Tab:
            return Qt::Key_Tab;
        case forms::Key::Enter:
            return Qt::Key_Return;
        case forms::Key::Space:
            return Qt::Key_Space;
        case forms::Key::Escape:
            return Qt::Key_Escape;
        case forms::Key::Up:
            return Qt::Key_Up;
        case forms::Key::Down:
            return Qt::Key_Down;
        case forms::Key::Left:
            return Qt::Key_Left;
        case forms::Key::Right:
            return Qt::Key_Right;
        case forms::Key::Other:
            break;
        }
        return Qt::Key_unknown;
    }
    // The control a widget (or a part of one) belongs to.
    static std::optional<ControlKey> keyOf(forms::Form& form, QWidget* widget)
    {
        // Climbs from the widget through its parents until one is a control's own widget, so an
        // inner part is credited to its control. A null widget skips the loop.
        for (; widget != nullptr; widget = widget->parentWidget())
            for (const forms::Control& c : form.data().controls)
                if (forms::qt::controlOf(form, c.id, c.index) == widget)
                    return forms::keyOf(c);
        return std::nullopt;
    }
    static QAction* actionOf(forms::Form& form, ControlKey key)
    {
        for (const forms::Menu& m : form.data().menus)
            if (m.id.value == key.first && m.index == key.second)
                return forms::qt::actionOf(form, m.id, m.index);
        return nullptr;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    // Qt needs the application object before any widget exists. Being declared first, it is also
    // destroyed after the driver.
    QApplication app(argc, argv);
    QtDriver driver;
    return conformance::run(driver, "qt");
}
