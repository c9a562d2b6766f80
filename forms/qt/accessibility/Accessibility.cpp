// SPDX-License-Identifier: MIT
#include "forms/qt/accessibility/Accessibility.h"

#include "forms/qt/accessibility/AccessibilityEvents.h"
#include "forms/qt/accessibility/AccessibilityMarks.h"
#include "forms/qt/accessibility/AccessibilityReading.h"
#include "forms/qt/accessibility/AccessibilityText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>

namespace forms::qt::accessibility {

namespace {

// A form's window: a frame, named by its caption.
class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
};

bool inFormWindow(const QWidget* w)
{
    return w->window()->property(WindowMark).toBool();
}

// Returning nullptr leaves the object to Qt's own interfaces.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    // Top-level widgets are settled here, so an unmarked one never reaches the checks for client
    // areas and frames below.
    if (w->isWindow())
        return w->property(WindowMark).toBool() ? new WindowInterface(w) : nullptr;
    if (w->property(ReadWholeMark).toBool())
        if (auto* e = qobject_cast<QPlainTextEdit*>(w))
            return readWholeInterface(e);
    // The client area (the window's own child that holds the controls) and
    // the frames.
    const bool client = w->parentWidget() && w->parentWidget()->isWindow()
                        && w->objectName() == QLatin1String("client");
    // A group box outside a marked window keeps Qt's interface.
    if ((client || qobject_cast<QGroupBox*>(w)) && inFormWindow(w))
        return readingOrderInterface(w);
    return nullptr;
}

}  // namespace

void install()
{
    // The initialiser of a local static runs once, so markWindow and markReadWhole can both call
    // install without adding the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        installEvents();
        return true;
    }();
    (void)installed;
}

void markWindow(QWidget* window)
{
    // Qt keeps an interface once it has made it, so the factory and the mark have to be there
    // before the window's interface is first asked for.
    install();
    window->setProperty(WindowMark, true);
}

void markReadWhole(QWidget* textBox)
{
    install();
    textBox->setProperty(ReadWholeMark, true);
}

void markDropDown(QComboBox* list)
{
    // The list is also the context object, so the connection ends with it. The selection model is
    // looked up at each change because the view's model can be replaced.
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [list](int index) {
        QItemSelectionModel* selection = list->view()->selectionModel();
        if (!selection)
            return;
        // Index -1 means that no entry is shown, so none may stay selected.
        if (index < 0)
            selection->clearSelection();
        else
            selection->select(list->model()->index(index, list->modelColumn()),
                              QItemSelectionModel::ClearAndSelect);
    });
}

void labelList(QComboBox* list, const QString& text)
{
    // Qt relates a label to the control it is the buddy of, among the
    // control's siblings.
    auto* label = new QLabel(text, list->parentWidget());
    // A list named "Combo1" gets a label named "Combo1Label".
    label->setObjectName(list->objectName() + QStringLiteral("Label"));
    // Without this, a text that looks like HTML would be shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(list);
    label->hide();
}

void nameChanged(QWidget* widget)
{
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void describeWindow(QWidget* control, const QString& labels)
{
    // An unchanged description is not set again, so that no change is reported for it.
    if (control->accessibleDescription() != labels)
        control->setAccessibleDescription(labels);
}

}  // namespace forms::qt::accessibility
