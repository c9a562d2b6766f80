// SPDX-License-Identifier: MIT
#include "forms/qt/QtBackend.h"

#include "forms/qt/accessibility/Accessibility.h"

#include "forms/Form.h"
#include "forms/qt/Builder.h"
#include "forms/qt/Fonts.h"
#include "forms/ExecutableFolder.h"
#include "forms/qt/FormWindow.h"
#include "forms/qt/Warmup.h"

#include <QApplication>
#include <QFile>

#include <stdexcept>
#include <string>

namespace forms::qt {

namespace {

// Holds a closed window until it is deleted with the holder, once control
// is back in the event loop.
class Disposal final : public QObject {
public:
    // When this holds the last reference, deleting the holder deletes the window and its widgets
    // too.
    explicit Disposal(std::shared_ptr<Window> window) : window_(std::move(window)) {}

private:
    std::shared_ptr<Window> window_;
};

}  // namespace

QtBackend::QtBackend(const char* applicationName, const char* desktopFileName)
{
    if (applicationName)
        QApplication::setApplicationName(QString::fromUtf8(applicationName));
    if (desktopFileName)
        QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopFileName));
    // Sets the font on QApplication, so it must come before windows are built if they are to take
    // it up.
    installDefaultFont();
    // The runtime's own rule decides when the program ends, not Qt's last
    // window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

QtBackend::~QtBackend()
{
    // No event loop may run again to carry out deleteLater, so the pending deletions are delivered
    // here. They are skipped if the application object is already gone.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtBackend::warmUpAfterFirstPaint(std::vector<const FormData*> forms)
{
    warmup_ = std::make_unique<Warmup>(std::move(forms));
    warmup_->addTo(idle_);
    idleWaits_ = true;
}

std::unique_ptr<Window> QtBackend::createWindow(const FormData& data, WindowEvents& events)
{
    FormWindow* w = buildWindow(data, &events);
    if (idleWaits_) {
        idleWaits_ = false;
        idle_.startAfterFirstPaint(w);
    }
    return std::make_unique<QtWindow>(w, data);
}

void QtBackend::disposeLater(std::shared_ptr<Window> window)
{
    (new Disposal(std::move(window)))->deleteLater();
}

int QtBackend::run()
{
    return QApplication::exec();
}

void QtBackend::quit(int status)
{
    // The windows go with the program: they tell a screen reader nothing
    // more on the way.
    for (QWidget* w : QApplication::topLevelWidgets())
        accessibility::markClosed(w);
    QCoreApplication::exit(status);
}

std::filesystem::path QtBackend::programFolder() const
{
    // Qt's applicationDirPath would turn bytes that are no UTF-8 into U+FFFD.
    std::filesystem::path folder = executableFolder();
    if (folder.empty())
        folder = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    return folder;
}

QWidget* widgetOf(const Form& form)
{
    auto* w = static_cast<QtWindow*>(form.window());
    // The cast relies on the form's window having been made by createWindow, which returns a
    // QtWindow.
    return w ? w->widget() : nullptr;
}

QWidget* controlOf(const Form& form, ControlId id, int index)
{
    // Called for its check alone. It comes before the window is looked at, so a wrong handle is
    // reported even while the window is closed.
    form.row(id, index);
    auto* w = static_cast<QtWindow*>(form.window());
    return w ? w->control({id.value, index}) : nullptr;
}

QAction* actionOf(const Form& form, ControlId menu, int index)
{
    form.menuRow(menu, index);
    auto* w = static_cast<QtWindow*>(form.window());
    return w ? w->action({menu.value, index}) : nullptr;
}

void wrongWidgetClass(const Form& form, ControlId id, int index, const char* wanted)
{
    std::string name = form.row(id, index).name;
    // A control named Label at index 2 is reported as Label(2), and at index 0 as plain Label.
    if (index != 0)
        name += "(" + std::to_string(index) + ")";
    throw std::logic_error(std::string(form.data().name) + "." + name + " is not " + wanted);
}

}  // namespace forms::qt
