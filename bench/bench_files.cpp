// Opening, saving, importing and exporting a full sheet (100 data columns by 20000 rows), each
// beside its floor: merely reading the file's bytes and parsing its numbers with strtod. The
// ratios to the floor are printed at the end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"
#include "doc/SheetText.h"
#include "platform/SafeFile.h"

namespace {

using kaldo::CKALDODoc;

// Rows run from 0 to this value, so the sheet holds 20000 rows, row 0 among them.
constexpr int kRowSetting = 19999;

// Built once through Data(): it fills the document, then writes it as a .kld file and as text into
// a fresh temporary folder that every benchmark here reads or writes.
struct Fixture {
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaldo-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and returns null on failure, in which case the
        // files go to the current directory.
        folder = mkdtemp(pattern.data()) ? pattern : ".";
        // A fixed seed gives the same values, and so the same file bytes, on every run.
        std::mt19937 random(2210);
        std::uniform_real_distribution<double> value(-1000.0, 1000.0);
        char text[32];
        for (int c = 0; c <= kaldo::kLastColumn; ++c)
            for (int r = 0; r <= kRowSetting; ++r) {
                // Column 0 and row 0 get labels such as "name3_0"; every other cell gets a number
                // with three decimals in [-1000, 1000).
                if (c == 0 || r == 0) std::snprintf(text, sizeof text, "name%d_%d", c, r);
                else std::snprintf(text, sizeof text, "%.3f", value(random));
                doc.SetCellText(c, r, text);
            }
        kld = folder + "/sheet.kld";
        txt = folder + "/sheet.txt";
        // OpenKld and ImportText read these two files, so what they load matches doc cell for
        // cell.
        kaldo::WriteFileAtomically(kld, kaldo::WriteKld(doc));
        kaldo::WriteFileAtomically(txt, kaldo::ExportSheetText(doc));
    }
    ~Fixture() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string folder, kld, txt;
    CKALDODoc doc{kRowSetting};
    kaldo::ScriptedPlatform platform;
};

// A function-local static is built on the first call, which each benchmark makes before its timed
// loop, so making the sheet and its files is never timed.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// strtod wants a terminated string; a cell is at most 19 bytes.
double ParseField(const char* p, std::size_t n) {
    char buffer[64];
    // Longer fields are cut to 63 bytes rather than overrun the buffer.
    if (n >= sizeof buffer) n = sizeof buffer - 1;
    std::memcpy(buffer, p, n);
    buffer[n] = '\0';
    return std::strtod(buffer, nullptr);
}

void FloorKld(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        std::string bytes;
        kaldo::ReadWholeFile(f.kld, bytes, nullptr);
        // Skip the version, the empty result store and the corner; then every cell string.
        std::size_t pos = 4 + 1 + 8;
        double sum = 0;
        for (int i = 0; i < (kaldo::kLastColumn + 1) * (kRowSetting + 1); ++i) {
            // The cast keeps lengths of 128 to 255 from turning negative.
            std::size_t n = static_cast<unsigned char>(bytes[pos++]);
            sum += ParseField(bytes.data() + pos, n);
            pos += n;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void OpenKld(benchmark::State& state) {
    Fixture& f = Data();
    // One document outside the loop, so each pass times the open alone and not the construction.
    CKALDODoc doc(kRowSetting);
    for (auto _ : state) {
        if (!kaldo::OpenDocumentFile(doc, f.kld, f.platform)) state.SkipWithError("open failed");
    }
}

void SaveKld(benchmark::State& state) {
    Fixture& f = Data();
    std::string path = f.folder + "/saved.kld";
    for (auto _ : state) {
        if (!kaldo::SaveDocumentFile(f.doc, path, f.platform)) state.SkipWithError("save failed");
    }
}

// The file image is built in memory only, so set beside SaveKld it shows what the disk write adds.
void WriteKldImage(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) benchmark::DoNotOptimize(kaldo::WriteKld(f.doc));
}

// The whole sheet written and read back in memory; the first pass checks that every cell came
// back as it was.
void RoundTripKld(benchmark::State& state) {
    Fixture& f = Data();
    bool checked = false;
    for (auto _ : state) {
        // A fresh document each pass, so ReadKld fills an empty sheet.
        CKALDODoc back(kRowSetting);
        std::string why;
        if (!kaldo::ReadKld(kaldo::WriteKld(f.doc), back, &why)) state.SkipWithError(why.c_str());
        // After the first pass is checked, the remaining passes time only the write and the read.
        if (checked) continue;
        for (int c = 0; c <= kaldo::kLastColumn; ++c)
            for (int r = 0; r <= kRowSetting; ++r)
                if (back.GetCellText(c, r) != f.doc.GetCellText(c, r) ||
                    back.GetCellValue(c, r) != f.doc.GetCellValue(c, r)) {
                    state.SkipWithError("a cell changed on the round trip");
                    return;
                }
        checked = true;
    }
}

// Fields end at a tab, '\r' or '\n'. After a '\r', the '\n' that follows is skipped too, so
// "1.5\t2\r\n" yields two fields, 1.5 and 2.
void FloorText(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        std::string bytes;
        kaldo::ReadWholeFile(f.txt, bytes, nullptr);
        double sum = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (p < end) {
            const char* q = p;
            while (q < end && *q != '\t' && *q != '\r' && *q != '\n') ++q;
            sum += ParseField(p, static_cast<std::size_t>(q - p));
            p = q + 1;
            if (p < end && *p == '\n') ++p;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void ImportText(benchmark::State& state) {
    Fixture& f = Data();
    CKALDODoc doc(kRowSetting);
    for (auto _ : state) {
        if (!kaldo::ImportTextFile(doc, f.txt, f.platform)) state.SkipWithError("import failed");
    }
}

void ExportText(benchmark::State& state) {
    Fixture& f = Data();
    std::string path = f.folder + "/exported.txt";
    for (auto _ : state) {
        if (!kaldo::ExportTextFile(f.doc, path, f.platform)) state.SkipWithError("export failed");
    }
}

BENCHMARK(FloorKld)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenKld)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveKld)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteKldImage)->Unit(benchmark::kMillisecond);
BENCHMARK(RoundTripKld)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorText)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportText)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportText)->Unit(benchmark::kMillisecond);

// The console report, then each operation as a multiple of its file's floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints as usual, then stores each run's time under its name. Every benchmark here is
    // registered in milliseconds, so the stored times share one unit.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::pair<const char*, const char*> pairs[] = {
            {"OpenKld", "FloorKld"},      {"SaveKld", "FloorKld"},     {"WriteKldImage", "FloorKld"},
            {"RoundTripKld", "FloorKld"}, {"ImportText", "FloorText"}, {"ExportText", "FloorText"},
        };
        // A pair is left out when either run is missing, for example when filtered out, or when
        // its floor time is zero, which would make the division meaningless.
        for (const auto& [name, floor] : pairs)
            if (times_.count(name) && times_.count(floor) && times_[floor] > 0)
                std::printf("%-14s %5.2f x %s\n", name, times_[name] / times_[floor], floor);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

// An explicit main instead of BENCHMARK_MAIN, so that the ratio reporter is used. Initialize takes
// the benchmark flags out of argv first.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
