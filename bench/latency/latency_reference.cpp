// SPDX-License-Identifier: MIT
// The reference for the key-latency benchmark: the program's four windows
// written out by hand in plain Qt Widgets, with the same sizes, controls,
// texts and access keys, and buttons that act on their access key at once.
// No forms layer and no game: Next always walks the same five questions
// (2, 3, 2, 4 and 6 options), read from the tests' question script. The rules window reads the rules file of the
// working directory with the program's own reader, as the program does.
#include "bench/latency/LatencyReference.h"
#include "fixtures/QuestionScript.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorbix"));
    QApplication::setFont(bench::gothic(9));
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        fixtures::questionScript();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_latency_reference: %s\n", e.what());
        return 2;
    }
    const bool fair = argc > 1 && std::strcmp(argv[1], "--fair") == 0;
    bench::LatencyReference a(fair ? bench::LatencyReference::Floor::Fair : bench::LatencyReference::Floor::Plain);
    a.start();
    return QApplication::exec();
}
