// Any bytes given to the statistics-package reader as each of its formats: it must refuse with a
// reason or read, never crash, hang or leak, and what it hands on must fit the variables it announced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/StatPackageFile.h"

namespace {

class CheckingSink : public kaldo::IRecordSink {
public:
    void Variables(const std::vector<kaldo::ForeignVariable>& variables) override {
        if (announced_) __builtin_trap();
        announced_ = true;
        count_ = variables.size();
        isString_.clear();
        for (const auto& v : variables) isString_.push_back(v.isString);
    }
    void Value(std::uint64_t, std::size_t variable, const kaldo::ForeignValue& value) override {
        if (!announced_ || variable >= count_) __builtin_trap();
        const bool text = value.kind == kaldo::ForeignValue::Kind::Text;
        if (text != isString_[variable] || (text && value.text.empty())) __builtin_trap();
    }
    bool Announced() const { return announced_; }
    std::size_t Count() const { return count_; }

private:
    bool announced_ = false;
    std::size_t count_ = 0;
    std::vector<bool> isString_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto format : {kaldo::StatFormat::Sav, kaldo::StatFormat::Por, kaldo::StatFormat::Dta,
                        kaldo::StatFormat::Sas7bdat, kaldo::StatFormat::Xport}) {
        CheckingSink sink;
        std::vector<kaldo::ForeignVariable> variables;
        std::string why;
        if (!kaldo::ReadStatFile(format, bytes, sink, &variables, &why)) {
            if (why.empty()) __builtin_trap();
            continue;
        }
        if (!sink.Announced() || variables.size() != sink.Count()) __builtin_trap();
    }
    return 0;
}
