// SPDX-License-Identifier: MIT
// Work done in idle time, so that a window's first opening does not pay for
// what Qt does only once, such as resolving and opening fonts. Nothing is
// shown.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class QWidget;

namespace forms::qt {

// Draws chars in font into an image that is never shown: the font and the
// fonts that stand in for it are then resolved and opened.
void drawGlyphs(const QFont& font, const QString& chars);

// Runs its pieces of work whenever the event loop has nothing else to do, in
// slices of about a millisecond, so that a key pressed meanwhile waits for
// the rest of one slice (or of one larger piece) at most.
class IdleWork final : public QObject {
public:
    using Piece = std::function<void()>;
    using Plan = std::function<void(IdleWork&)>;

    // Pieces run one after another until this much time has gone by.
    static constexpr qint64 SliceBudgetNs = 1'000'000;

    IdleWork();
    ~IdleWork() override;

    // Plans run in the order they were added, each as a piece of its own
    // once the pieces of the plans before it are done; a plan adds pieces.
    void addPlan(Plan plan);
    void add(Piece piece);

    // Keeps a copy of font for as long as the work lives, so that it stays
    // resolved and cached, and returns it.
    const QFont& keep(const QFont& font);

    // Starts once `window` has been painted for the first time (at once when
    // it is null).
    void startAfterFirstPaint(QWidget* window);

    bool finished() const { return started_ && plans_.empty() && pieces_.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void runPiece();

    QTimer timer_;
    QPointer<QWidget> watched_;
    std::deque<Plan> plans_;
    std::deque<Piece> pieces_;
    std::deque<QFont> fonts_;  // a deque: references to its fonts stay valid
    bool started_ = false;
};

}  // namespace forms::qt
