// SPDX-License-Identifier: MIT
// The margin of the rule that reads a file without a byte-order mark as
// UTF-8 (rules::readsAsUtf8): for each file named on the command line, the
// weight of its evidence (rules::Utf8Evidence::weight), the broken sequences
// and the verdict. The corpora
// come from bench/rules/encoding_margin.py, which runs this and sums up.
//
// Usage: bench_encoding_margin FILE...
// Prints one line a file: weight broken verdict(utf8|cp932) name

#include "rules_reader/Unicode.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: bench_encoding_margin FILE...\n", stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const rules::Utf8Evidence evidence = rules::utf8Evidence(bytes);
        std::printf("%zu %zu %s %s\n", evidence.weight(), evidence.broken,
                    rules::readsAsUtf8(bytes) ? "utf8" : "cp932", argv[i]);
    }
    return 0;
}
