#pragma once
// Tests that check the program against another program (R, Python's openpyxl, PSPP) need that
// program. Where it is missing such a test skips with the reason, except under CI=true, where
// the set-up script installs every oracle and a missing one is a fault of the run.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace kaldo::testing {

inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// What a shell command prints on its standard output.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

// Whether a golden file is to be written from what the test got instead of compared with it
// (KALDO_WRITE_GOLDEN or KALDO_UPDATE_GOLDEN set). Never under CI=true: a run there that rewrote
// its goldens would pass whatever the program printed, so the variable fails the test instead.
inline bool RewriteGoldens() {
    const bool asked = std::getenv("KALDO_WRITE_GOLDEN") || std::getenv("KALDO_UPDATE_GOLDEN");
    if (asked && InCi()) {
        ADD_FAILURE() << "KALDO_WRITE_GOLDEN or KALDO_UPDATE_GOLDEN is set under CI=true; goldens are compared there";
        return false;
    }
    return asked;
}

}  // namespace kaldo::testing

// Ends the test when an independent check it needs is not at hand (found is false): a failure
// under CI=true, a skip with the reason elsewhere.
#define KALDO_REQUIRE_FOUND(found, what)                                          \
    do {                                                                          \
        if (!(found)) {                                                           \
            if (::kaldo::testing::InCi()) FAIL() << (what) << " is missing";      \
            GTEST_SKIP() << (what) << " is not installed: the check did not run"; \
        }                                                                         \
    } while (false)

// Ends the test when the program at path is missing: a failure under CI=true, a skip elsewhere.
#define KALDO_REQUIRE_ORACLE(path, what)                                                             \
    do {                                                                                             \
        if (!std::filesystem::exists(path)) {                                                        \
            if (::kaldo::testing::InCi()) FAIL() << (what) << " is missing (" << (path) << ")";      \
            GTEST_SKIP() << (what) << " is not installed (" << (path) << "): the check did not run"; \
        }                                                                                            \
    } while (false)
