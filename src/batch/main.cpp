// kaldo-batch: plays a macro against a document with no window.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "BatchRun.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kaldo::BatchOptions options;
    std::string error;
    if (!kaldo::ParseBatchOptions(args, options, &error)) {
        std::cerr << "kaldo-batch: " << error << "\n" << kaldo::BatchUsage();
        return 2;
    }
    if (options.help) {
        std::cout << kaldo::BatchUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "kaldo-batch (KALDO 22.1J)\n";
        return 0;
    }
    return kaldo::RunBatch(options, std::cout, std::cerr);
}
