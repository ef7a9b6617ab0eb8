/*
 * Loads picture encoding from a separate shared library and forwards each PNG or PDF request to
 * it. The folder of the running program is found from /proc/self/exe, two fixed paths under it are
 * tried with dlopen, and the exported entry point is looked up by name. The outcome of that first
 * load, success or its reason for failing, is kept in a function-local static, so later calls
 * reuse it without trying again.
 */
#include "PictureModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <limits.h>
#include <unistd.h>
#include <vector>

#include "platform/PictureModuleAbi.h"

namespace kaldo {

namespace {

// readlink does not add a terminating zero, so the path is built from the returned length n; a
// failed or empty read gives an empty path, which Load reports as an unknown folder.
std::filesystem::path ProgramFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(n))).parent_path();
}

// A null encode means the module is unusable, and why then holds the text shown to the user.
struct LoadedModule {
    KaldoEncodePicture encode = nullptr;
    std::string why;
};

LoadedModule Load() {
    LoadedModule module;
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) {
        module.why = "the program's own folder is unknown";
        return module;
    }
    // Beside the program in a build tree; under the library folder once installed.
    const std::filesystem::path candidates[] = {folder / kPictureModuleName,
                                                folder / KALDO_PICTURE_MODULE_DIR / kPictureModuleName};
    std::string errors;
    // Candidates are tried in order and the first one that loads and exports the entry wins; a
    // later failure replaces an earlier message, and when no candidate exists at all, errors stays
    // empty.
    for (const auto& candidate : candidates) {
        if (!std::filesystem::exists(candidate)) continue;
        // RTLD_NOW resolves every symbol at load time, so a module with missing dependencies fails
        // here and not at its first drawing.
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            errors = error ? error : "it could not be loaded";
            continue;
        }
        module.encode = reinterpret_cast<KaldoEncodePicture>(dlsym(handle, kPictureModuleEntry));
        if (module.encode) return module;
        errors = candidate.string() + " is not the picture module";
    }
    module.why = errors.empty() ? std::string("PNG and PDF need ") + kPictureModuleName +
                                      ", which is not installed with this kaldo-batch"
                                : errors;
    return module;
}

}  // namespace

std::optional<std::string> EncodePictureWithModule(PictureFormat format, const Picture& picture, int dotsPerInch,
                                                   std::string* why) {
    // Initialised once per process, so a missing module is not looked for again on later calls.
    static const LoadedModule module = Load();
    if (!module.encode) {
        if (why) *why = module.why;
        return std::nullopt;
    }
    std::string bytes, reason;
    // The format is passed as 0 for PNG and 1 for any other format, together with the ABI constant
    // the module was built against.
    if (!module.encode(KALDO_PICTURE_MODULE_ABI, format == PictureFormat::Png ? 0 : 1, &picture, dotsPerInch, &bytes,
                       &reason)) {
        if (why) *why = reason;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace kaldo
