// SPDX-License-Identifier: MIT
// The margin of the rule that reads a file without a byte-order mark as
// UTF-8 (rules::readsAsUtf8): for each text, the weight of its evidence
// (rules::Utf8Evidence::weight), its broken sequences and the verdict. The
// corpora come from bench/rules/encoding_margin.py, which runs this and sums
// up.
//
// Usage: bench_encoding_margin FILE...   each file is one text
//        bench_encoding_margin -         the texts on standard input, each
//                                        ended by a NUL byte
// Prints one line a text: weight broken verdict(utf8|cp932) name (the file,
// or the text's number from 0)

#include "rules_reader/Unicode.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

void report(const std::string& bytes, const std::string& name)
{
    const rules::Utf8Evidence evidence = rules::utf8Evidence(bytes);
    std::printf("%zu %zu %s %s\n", evidence.weight(), evidence.broken,
                rules::readsAsUtf8(bytes) ? "utf8" : "cp932", name.c_str());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: bench_encoding_margin FILE... | -\n", stderr);
        return 2;
    }
    if (argc == 2 && std::string(argv[1]) == "-") {
        std::string text;
        for (long n = 0; std::getline(std::cin, text, '\0'); ++n)
            report(text, std::to_string(n));
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        report({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, argv[i]);
    }
    return 0;
}
