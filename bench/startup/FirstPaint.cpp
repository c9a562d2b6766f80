// SPDX-License-Identifier: MIT
#include "bench/startup/FirstPaint.h"

#include "fixtures/PaintCounter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// _Exit runs no destructors or exit handlers, so teardown adds nothing to the run, but it need not
// flush stdio either; without the two flushes, output sent to a pipe could be lost.
[[noreturn]] void finish(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

void describe(const QWidget* window, long paints)
{
    std::printf("window %s, %ld widgets painted\n", window->windowTitle().toUtf8().constData(),
                paints);
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    // The window's drawing area is its largest plain child, or itself.
    const QWidget* client = window;
    // The exact meta-object test passes plain QWidgets and rejects labels, buttons and other Qt
    // subclasses. The area starts from the window itself: in a 400x300 window a child needs at
    // least 60000 square pixels to take over.
    for (const QWidget* w : children)
        if (w->metaObject() == &QWidget::staticMetaObject && w->width() * w->height() > 0
            && w->width() * w->height() >= client->width() * client->height() / 2)
            client = w;
    std::printf("client %dx%d\n", client->width(), client->height());
    for (const QWidget* w : children) {
        const char* kind = nullptr;
        QString text;
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            kind = "label";
            text = l->text();
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            kind = "button";
            text = b->text();
        }
        if (!kind)
            continue;
        const QPoint at = w->mapTo(client, QPoint(0, 0));
        // QFontInfo tells the family and weight the system really matched, while the point size
        // printed below is the one requested, -1 for a font set in pixels.
        const QFontInfo fi(w->font());
        const QColor c = w->palette().color(
            qobject_cast<const QLabel*>(w) ? QPalette::WindowText : QPalette::ButtonText);
        std::printf("%s \"%s\" at %d,%d size %dx%d font \"%s\" %.2fpt%s colour %s\n", kind,
                    text.toUtf8().constData(), at.x(), at.y(), w->width(), w->height(),
                    fi.family().toUtf8().constData(), w->font().pointSizeF(),
                    fi.bold() ? " bold" : "", c.name().toUtf8().constData());
    }
    std::printf("default font \"%s\" %.2fpt\n",
                QFontInfo(QApplication::font()).family().toUtf8().constData(),
                QApplication::font().pointSizeF());
}

class FirstPaintWatcher final : public QObject {
public:
    FirstPaintWatcher(QObject* parent, const fixtures::PaintCounter* paints)
        : QObject(parent), paints_(paints)
    {
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Setting seen_ at the first widget paint keeps later paints from queuing a second exit.
        if (!seen_ && event->type() == QEvent::Paint && receiver->isWidgetType()) {
            seen_ = true;
            // The window may be destroyed before the queued call runs; the QPointer is then null,
            // the description is skipped and the status is still 0.
            QPointer<QWidget> window = static_cast<QWidget*>(receiver)->window();
            // Queued: runs once the whole frame is painted and flushed.
            QMetaObject::invokeMethod(
                this,
                [this, window] {
                    // The count is read here rather than in the filter, once the first paint event
                    // has been through all the application's filters.
                    if (window && qEnvironmentVariableIntValue("BENCH_DESCRIBE") == 1)
                        describe(window, paints_->paints());
                    finish(0);
                },
                Qt::QueuedConnection);
        }
        // False passes the event on, so the widget still paints.
        return false;
    }

private:
    const fixtures::PaintCounter* paints_;
    bool seen_ = false;
};

}  // namespace

// Returns at once; the exit comes later, from the event loop, which the caller must run. The
// application owns both filters.
void exitAtFirstPaint(QApplication& app)
{
    // The counter first, so that it has counted the first paint when the
    // watcher sees it.
    auto* paints = new fixtures::PaintCounter(&app);
    app.installEventFilter(paints);
    app.installEventFilter(new FirstPaintWatcher(&app, paints));
    QTimer::singleShot(120'000, &app, [] {
        std::fputs("no paint within two minutes\n", stderr);
        finish(2);
    });
}

}  // namespace bench
