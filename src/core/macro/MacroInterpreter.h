#pragma once
// Runs a compiled macro through a command context (the view, in the programs): every command
// calls the same handler as its menu item.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kaldo {

class CommandContext;
struct MacroProgram;
struct MacroOpEntry;

struct MacroStep {
    std::string opcode;
    std::string operand;
    std::string statement;  // the source statement it came from (CP932), for messages
};

struct MacroRunOutcome {
    enum class Status { Completed, Exited, CompileError, RuntimeError, StepLimit, Stopped };
    Status status = Status::Completed;
    std::string message;          // CP932: what stopped the run
    std::size_t instruction = 0;  // 1-based instruction that stopped it
};

// The command a name of the language runs as its menu item does; 0 for a name that is not a
// menu command.
int MacroMenuCommand(std::string_view name);

class CMacroInterpreter {
public:
    explicit CMacroInterpreter(CommandContext& view);

    void SetMaxSteps(std::int64_t steps) { maxSteps_ = steps; }
    // Asked after every instruction; true stops the run (the batch runner's answer mismatch).
    void SetStopCheck(std::function<bool()> check) { stopCheck_ = std::move(check); }

    MacroRunOutcome Run(const std::vector<MacroStep>& program);
    MacroRunOutcome Run(const MacroProgram& program);

    // Value readings shared with the tests.
    static double ReadNumber(const std::string& text);
    static long long ReadInteger(const std::string& text);
    static bool IsNumericText(const std::string& text);
    static std::string ProcessEscapes(const std::string& text);

    static constexpr std::size_t kStackLimit = 100000;
    static constexpr std::size_t kValueLimit = 1 << 20;

private:
    // One instruction as it runs: texts borrowed from the program, and the entry of its opcode.
    struct Step {
        std::string_view opcode;
        std::string_view operand;
        std::string_view statement;
        const MacroOpEntry* entry = nullptr;
    };
    // Texts of a map are found by a view of them without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <class T>
    using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

    template <class Fetch>
    MacroRunOutcome RunSteps(std::size_t count, const Fetch& fetch);
    void JumpTo(std::string_view label, std::size_t& next) const;
    bool Execute(const Step& step, std::size_t& next, MacroRunOutcome& outcome);
    std::string Pop();
    bool Push(std::string value);
    bool PopCell(int& column, int& row, const Step& step, MacroRunOutcome& outcome);
    bool Fail(MacroRunOutcome& outcome, const Step& step, const std::string& why);

    CommandContext& view_;
    std::int64_t maxSteps_ = 0;
    std::function<bool()> stopCheck_;
    std::vector<std::string> stack_;
    std::string bottom_;
    TextMap<double> numbers_;
    TextMap<std::string> texts_;
    // Label -> index of its last occurrence: the compiler's numbered labels by number, any other
    // label by its text.
    std::vector<std::size_t> numberedLabels_;
    TextMap<std::size_t> otherLabels_;
};

}  // namespace kaldo
