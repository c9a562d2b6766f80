// SPDX-License-Identifier: MIT
#include "bench/game/GameDriver.h"

#include "fixtures/PaintCounter.h"
#include "screens/Program.h"

#include <QPushButton>
#include <QRadioButton>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace bench {

// Plays the question window by clicking its real controls and takes the figures the benchmarks
// print. BenchApplication comes first, since it creates the QApplication that the windows and the
// event loop need. playToResult then repeats answerSeed, answer and settle, so the events and
// deletions of one click are done before the next.
QApplication* BenchApplication::make(int& argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
}

BenchApplication::BenchApplication(int& argc, char** argv)
    : app_(make(argc, argv)), backend_(new forms::qt::QtBackend("vorbix", "org.vorbix.Vorbix"))
{
    paints_ = new fixtures::PaintCounter(app_);
    app_->installEventFilter(paints_);
}

long BenchApplication::paints() const
{
    return paints_->paints();
}

unsigned answerSeed(unsigned game, unsigned question)
{
    return game * 7u + question * 3u + (game >> 3);
}

bool answer(Program& program, unsigned seed)
{
    forms::Form& form = program.form2;
    if (!form.isOpen())
        return false;
    int visible = 0;
    for (int i = 1; i <= 6; ++i)
        if (auto* op = forms::qt::controlOf<QRadioButton>(form, Form2Control::Op, i); op && op->isVisibleTo(forms::qt::widgetOf(form)))
            visible = i;
    if (visible == 0)
        return false;
    // The highest visible index serves as the count, so the shown options must be numbered from 1
    // without gaps. Seed 69 with 4 options gives 69 % 4 + 1 = 2. Pick 1 gets no click and relies
    // on option 1 being preselected.
    const int pick = static_cast<int>(seed % static_cast<unsigned>(visible)) + 1;
    if (pick != 1)
        forms::qt::controlOf<QRadioButton>(form, Form2Control::Op, pick)->click();
    auto* next = forms::qt::controlOf<QPushButton>(form, Form2Control::Command1);
    if (!next)
        return false;
    next->click();
    return true;
}

bool playToResult(Program& program, unsigned seed)
{
    for (unsigned q = 0; q < 5; ++q) {
        if (!answer(program, answerSeed(seed, q)))
            return false;
        settle();
    }
    return !program.form2.isOpen() && program.form3.isOpen();
}

void settle()
{
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletes alone when called outside a running event loop, so
    // closed windows would pile up without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void rest()
{
    settle();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
    settle();
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

double percentile(std::vector<double>& values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Fractional rank, interpolated between its neighbours: with 4 values and p = 50, at is 1.5,
    // halfway between values[1] and values[2].
    const double at = p / 100.0 * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const auto hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (at - static_cast<double>(lo));
}

}  // namespace bench
