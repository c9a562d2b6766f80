// SPDX-License-Identifier: MIT
#include "forms/qt/IdleWork.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace forms::qt {

// Spreads queued work over the idle moments of the event loop. A timer of interval zero calls
// runPiece, which empties the queue of pieces before it takes the next plan, and the plan it runs
// can fill that queue again. The timer starts through start alone, at once or on the first paint
// event that eventFilter sees. drawGlyphs stands apart from the queues and paints into an image
// dropped on return.
void drawGlyphs(const QFont& font, const QString& chars)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.maxWidth() * static_cast<int>(chars.size()) + 8, metrics.height() + 4,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(2, 2 + metrics.ascent()), chars);
}

IdleWork::IdleWork()
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &IdleWork::runPiece);
}

IdleWork::~IdleWork() = default;

void IdleWork::addPlan(Plan plan)
{
    plans_.push_back(std::move(plan));
}

void IdleWork::add(Piece piece)
{
    pieces_.push_back(std::move(piece));
}

const QFont& IdleWork::keep(const QFont& font)
{
    return fonts_.emplace_back(font);
}

void IdleWork::startAfterFirstPaint(QWidget* window)
{
    if (!window) {
        start();
        return;
    }
    watched_ = window;
    window->installEventFilter(this);
}

bool IdleWork::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watched_ && event->type() == QEvent::Paint) {
        // The filter sees the event before the window does; the timer can only fire back in the
        // event loop, after this paint.
        watched_->removeEventFilter(this);
        watched_ = nullptr;
        start();
    }
    return false;
}

void IdleWork::start()
{
    if (started_)
        return;
    started_ = true;
    // The timer is started nowhere else, so work has to be queued before this or while the timer
    // still runs.
    if (!finished())
        timer_.start();
}

void IdleWork::runPiece()
{
    // Small pieces run together up to the slice budget; then the event loop
    // has its turn, so that input waiting meanwhile is handled before the
    // next slice.
    QElapsedTimer slice;
    slice.start();
    do {
        if (!pieces_.empty()) {
            // Taken off the queue first, so that a piece may add others while it runs.
            const Piece piece = std::move(pieces_.front());
            pieces_.pop_front();
            piece();
        } else if (!plans_.empty()) {
            const Plan plan = std::move(plans_.front());
            plans_.pop_front();
            plan(*this);
        }
    } while (!finished() && slice.nsecsElapsed() < SliceBudgetNs);
    if (finished())
        timer_.stop();
}

}  // namespace forms::qt
