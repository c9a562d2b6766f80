// SPDX-License-Identifier: MIT
// The common end of the start-up benchmarks: the process stops once the first
// frame of its first window has been painted.
#pragma once

class QApplication;

namespace bench {

// Watches every event of `app`. At the first paint of a widget, the rest of
// that frame is let through (the other widgets of the window paint in the
// same pass) and the process then ends at once with status 0, without
// tearing anything down, so that only the start-up is measured.
//
// With BENCH_DESCRIBE=1 in the environment the painted window is first
// described on standard output: its client size and, for every label and
// push button, its text, place, resolved font and text colour.
//
// A process that paints nothing within two minutes ends with status 2.
void exitAtFirstPaint(QApplication& app);

}  // namespace bench
