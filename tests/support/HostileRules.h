// SPDX-License-Identifier: MIT
// The hostile rules files live in the fixtures library, which the benchmarks
// share.
#pragma once

#include "fixtures/HostileRules.h"
