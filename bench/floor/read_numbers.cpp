// The floor of reading a sheet: a program that only reads a text file of numbers and converts
// each field with strtod, which every whole-process benchmark of kaldo-batch is measured against.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 1;
    std::string bytes;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    double sum = 0;
    const char* p = bytes.c_str();
    const char* end = p + bytes.size();
    while (p < end) {
        char* q;
        const double value = std::strtod(p, &q);
        if (q != p) sum += value;
        while (q < end && *q != ',' && *q != '\t' && *q != '\n') ++q;
        p = q + 1;
    }
    std::printf("%g\n", sum);
    return 0;
}
