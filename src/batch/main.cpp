// kaldo-batch: plays a macro against a document with no window.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "BatchRun.h"
#include "ScriptedPlatform.h"
#include "platform/SafeFile.h"

namespace {

// A reader that quits early (| head) or a size limit (ulimit -f) must fail a write with its
// reason, not end the run unannounced with a signal, half-way through a file.
void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// Ctrl+C and kill stop the run between instructions, so that it ends with a message and writes
// nothing; a second signal ends the program at once, as usual.
void StopOnSignal(int signal) { kaldo::ScriptedPlatform::NoteStopSignal(signal); }

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = StopOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Standard output that could not take everything (a reader that went away) fails the run. The
// stream keeps no reason: a retry of what stdio still holds tells it, else errno still holds the one
// of the write that failed.
int Finish(int status) {
    if (!std::cout.flush()) {
        int err = errno;
        if (std::fflush(stdout) != 0) err = errno;
        std::cerr << "kaldo-batch: cannot write standard output: " << (err ? std::strerror(err) : "write error")
                  << "\n";
        status = 1;
    }
    if (!std::cerr.flush() && status == 0) status = 1;
    return status;
}

// Standard output can carry one file: two would run together with nothing to tell them apart.
bool OneFileOnStandardOutput(const kaldo::BatchOptions& options, std::string* error) {
    int taken = 0;
    for (const std::string* path : {&options.saveFile, &options.resultFile, &options.clipboardFile})
        if (*path == "-" || (!path->empty() && kaldo::OwnDescriptorNamed(*path) == 1)) ++taken;
    if (taken > 1) *error = "only one of -s, -r and --clipboard can write to standard output (-)";
    return taken <= 1;
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreWriteSignals();
    CatchStopSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    kaldo::BatchOptions options;
    std::string error;
    if (!kaldo::ParseBatchOptions(args, options, &error) || !OneFileOnStandardOutput(options, &error)) {
        std::cerr << "kaldo-batch: " << error << "\n" << kaldo::BatchUsage();
        return 2;
    }
    if (options.help) {
        std::cout << kaldo::BatchUsage();
        return Finish(0);
    }
    if (options.version) {
        std::cout << "kaldo-batch (KALDO 22.1J)\n";
        return Finish(0);
    }
    return Finish(kaldo::RunBatch(options, std::cout, std::cerr));
}
