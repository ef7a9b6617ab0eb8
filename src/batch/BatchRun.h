#pragma once
#include <ostream>

#include "BatchOptions.h"

namespace kaldo {

// Runs one batch job; returns the exit status (0 ran to the end, 1 stopped or a file failed).
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kaldo
