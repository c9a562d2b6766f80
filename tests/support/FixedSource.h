// SPDX-License-Identifier: MIT
// A uniform source that always gives the same value and counts its reads.
#pragma once

#include "quiz/Catalogue.h"

class FixedSource final : public quiz::UniformSource {
public:
    explicit FixedSource(double value) : value_(value) {}
    double next() override
    {
        ++reads;
        return value_;
    }
    int reads = 0;

private:
    double value_;
};
