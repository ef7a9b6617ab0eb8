#include "BatchRun.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "PictureModule.h"
#include "ScriptedPlatform.h"
#include "commands/AllCommands.h"
#include "doc/DataFiles.h"
#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"
#include "doc/SheetText.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroProgram.h"
#include "platform/ProfileFile.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"
#include "text/LineEnds.h"
#include "view/KALDOView.h"
#include "view/ReportHtml.h"

namespace kaldo {
namespace {

const char* AnswerName(MsgAnswer answer) {
    switch (answer) {
        case MsgAnswer::Ok: return "OK";
        case MsgAnswer::Cancel: return "Cancel";
        case MsgAnswer::Yes: return "Yes";
        case MsgAnswer::No: return "No";
    }
    return "?";
}

// One line per message box; line ends inside a message become " / " so that each stays a line.
std::string OneLine(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') continue;
        if (utf8[i] == '\n') out += " / ";
        else out += utf8[i];
    }
    return out;
}

// What a command asked for by --command can change, and what tells that it gave up.
struct CommandMarks {
    std::string document, clipboard;
    std::size_t messages = 0;
    int cancels = 0;
};

CommandMarks Marks(const CKALDODoc& doc, const ScriptedPlatform& platform) {
    return {WriteKld(doc), platform.Clipboard(), platform.Messages().size(), platform.Cancels()};
}

// A command that changed nothing after a refusal (a message with only OK) or a cancelled dialog
// ended without doing its work: why, or empty when it did its work or never gave up.
std::string Refusal(const CommandMarks& before, const CommandMarks& after, const ScriptedPlatform& platform) {
    if (after.document != before.document || after.clipboard != before.clipboard) return {};
    for (std::size_t i = after.messages; i-- > before.messages;)
        if (platform.Messages()[i].notice) return "was refused: " + OneLine(Cp932ToUtf8(platform.Messages()[i].text));
    if (after.cancels > before.cancels) return "was cancelled by the answers file";
    return {};
}

// The worksheet --sheet names (the first without it); a name or number no worksheet answers to
// gives up the open and says which there are.
SheetChooser SheetFromOptions(const BatchOptions& options, std::ostream& err, bool& asked) {
    return [&options, &err, &asked](const std::vector<std::string>& names) -> std::optional<std::size_t> {
        asked = true;
        if (!options.sheet) return 0;
        std::vector<std::string> utf8;
        for (const auto& name : names) utf8.push_back(Cp932ToUtf8(name));
        const std::optional<std::size_t> found = FindWorksheet(utf8, *options.sheet);
        if (!found) {
            err << "kaldo-batch: the workbook has no worksheet " << *options.sheet << "; it has:";
            for (std::size_t i = 0; i < utf8.size(); ++i) err << (i ? ", " : " ") << i + 1 << " " << utf8[i];
            err << "\n";
        }
        return found;
    };
}

// The file image -s asks for, by the name's extension; nothing (and a message) when it cannot be made.
std::optional<std::string> SavedImage(const CKALDODoc& doc, const std::string& path, bool quiet, std::ostream& err) {
    const SaveFormat format = SaveFormatForPath(path);
    if (format == SaveFormat::Kld) return WriteKld(doc);
    std::string why;
    std::vector<std::string> renamed;
    std::optional<std::string> image = ForeignFileImage(doc, format, &renamed, &why);
    if (!image) err << "kaldo-batch: cannot make " << path << ": " << why << "\n";
    else if (!quiet) err << "kaldo-batch: " << OneLine(Cp932ToUtf8(ForeignSaveNote(format, renamed))) << "\n";
    return image;
}

int RunJob(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    ScriptedPlatform platform;
    platform.pictureEncoder = EncodePictureWithModule;
    platform.pictureResolution = options.dpi;
    platform.onMessage = [&](const std::string& text, MsgAnswer answer) {
        if (!options.quiet) err << "KALDO: " << OneLine(Cp932ToUtf8(text)) << " -> " << AnswerName(answer) << "\n";
    };
    if (!options.answersFile.empty()) {
        std::string bytes, why;
        if (!ReadWholeFile(options.answersFile, bytes, &why)) {
            err << "kaldo-batch: cannot read answers file " << options.answersFile << ": " << why << "\n";
            return 1;
        }
        if (!platform.LoadAnswers(bytes, &why)) {
            err << "kaldo-batch: " << options.answersFile << ": " << why << "\n";
            return 1;
        }
    }

    int rows = options.rows ? *options.rows : ProfileFile().GetInt("ProgramData", "Row", kDefaultRowSetting);
    if (!CKALDODoc::IsUsableRowSetting(rows)) {
        err << "kaldo-batch: the profile's row setting " << rows << " is unusable; using 499\n";
        rows = kDefaultRowSetting;
    }
    CKALDODoc doc(rows);
    CKALDOView view(doc, platform);
    RegisterAllCommands(view);
    // Nobody undoes a run without a window; its changes need no history.
    doc.History().Enable(false);

    if (!options.openFile.empty()) {
        bool sheetAsked = false;
        if (!OpenDataFile(doc, options.openFile, platform, SheetFromOptions(options, err, sheetAsked))) {
            err << "kaldo-batch: cannot open " << options.openFile << "\n";
            return 1;
        }
        // A run that names a worksheet expects a workbook: another file would be analysed unasked.
        if (options.sheet && !sheetAsked) {
            err << "kaldo-batch: --sheet " << *options.sheet << " names a worksheet, but " << options.openFile
                << " is not a workbook\n";
            return 1;
        }
    }

    std::string source;
    if (options.macroText) {
        source = *options.macroText;
    } else if (!options.macroFile.empty()) {
        std::string why;
        const MacroFileRead read = ReadMacroFile(options.macroFile, source, why);
        if (read == MacroFileRead::TooLarge) {
            err << "kaldo-batch: macro " << options.macroFile << ": " << Cp932ToUtf8(MacroFileTooLargeMessage())
                << " (a macro file holds at most " << kMacroFileBytes << " bytes)\n";
            return 1;
        }
        if (read != MacroFileRead::Read) {
            err << "kaldo-batch: cannot read macro " << options.macroFile << ": " << why << "\n";
            return 1;
        }
    }
    const Cp932Conversion macro = MacroTextFromFile(source);
    const std::string& text = macro.text;
    const ConversionReport& report = macro.report;
    if (report.replaced)
        err << "kaldo-batch: " << report.replaced << " character(s) of the macro have no CP932 form and became '?'\n";

    std::vector<std::string> failedWrites;
    SetWriteFailureObserver([&](const std::string& path, const std::string& why) {
        failedWrites.push_back("cannot write " + path + ": " + why);
    });
    struct StopObserving {
        ~StopObserving() { SetWriteFailureObserver(nullptr); }
    } stopObserving;

    MacroProgram program;
    CompileMacro(text, program);
    CMacroInterpreter interpreter(view);
    interpreter.SetMaxSteps(options.maxSteps);
    interpreter.SetStopCheck([&] { return platform.Failed() || ScriptedPlatform::StopSignal() != 0; });
    MacroRunOutcome outcome;
    {
        const CKALDOView::MacroRun run(view);
        outcome = interpreter.Run(program);
    }

    int status = 0;
    using S = MacroRunOutcome::Status;
    switch (outcome.status) {
        case S::Completed:
        case S::Exited: break;
        case S::StepLimit:
            err << "kaldo-batch: stopped after " << options.maxSteps << " instructions (--max-steps)\n";
            status = 1;
            break;
        case S::Stopped:
            if (platform.Failed()) err << "kaldo-batch: " << platform.Failure() << "\n";
            status = 1;
            break;
        case S::CompileError:
        case S::RuntimeError:
            err << "kaldo-batch: the macro stopped at instruction " << outcome.instruction << ": "
                << OneLine(Cp932ToUtf8(outcome.message)) << "\n";
            status = 1;
            break;
    }
    if (platform.Failed() && status == 0) {
        err << "kaldo-batch: " << platform.Failure() << "\n";
        status = 1;
    }
    // Menu commands by id, through the same handlers and checks as the menu.
    for (std::size_t i = 0; i < options.commands.size() && status == 0; ++i) {
        const int id = options.commands[i];
        const CommandMarks before = Marks(doc, platform);
        if (!view.OnCommand(id)) {
            err << "kaldo-batch: command " << id << " cannot run here\n";
            status = 1;
        } else if (platform.Failed()) {
            err << "kaldo-batch: command " << id << ": " << platform.Failure() << "\n";
            status = 1;
        } else if (const std::string why = Refusal(before, Marks(doc, platform), platform); !why.empty()) {
            err << "kaldo-batch: command " << id << " " << why << "\n";
            status = 1;
        }
    }
    // A run told to stop (Ctrl+C, kill) ends at the next instruction or after the command under
    // way, and leaves every file as it was.
    if (const int signal = ScriptedPlatform::StopSignal(); signal != 0) {
        err << "kaldo-batch: stopped by "
            << (signal == SIGINT    ? "SIGINT"
                : signal == SIGTERM ? "SIGTERM"
                                    : "a signal")
            << " at instruction " << outcome.instruction << "\n";
        status = 1;
    }
    if (platform.UnansweredSaves() > 0 && !options.quiet)
        err << "kaldo-batch: a question to save the document had no answer and was answered No; the document was "
               "not saved (-s FILE saves it, an answers file's yes answers the question)\n";
    const bool runFailed = status != 0;
    // A file the macro could not write (savedata, saveresult, ...) fails the run, but the document
    // is whole, so -s and -r still write it.
    if (!failedWrites.empty()) {
        for (const auto& line : failedWrites) err << "kaldo-batch: " << line << "\n";
        status = 1;
    }
    SetWriteFailureObserver(nullptr);

    // "-" is standard output; so is a name for it (/dev/stdout, /dev/fd/1), which the file writer
    // reaches through the descriptor too. It then carries that file's bytes alone: the echo of the
    // result store below goes to standard error instead.
    auto toStandardOutput = [](const std::string& path) {
        return path == "-" || (!path.empty() && OwnDescriptorNamed(path) == 1);
    };
    const bool outputTaken = toStandardOutput(options.saveFile) || toStandardOutput(options.resultFile) ||
                             toStandardOutput(options.clipboardFile);
    if (outputTaken) out.flush();
    // A run that stopped part way leaves a half-processed document: it must not replace anything.
    auto write = [&](const std::string& path, const std::string& bytes, const char* what) {
        if (path.empty()) return;
        const std::string name = path == "-" ? "standard output" : path;
        if (runFailed) {
            err << "kaldo-batch: the run failed; " << what << " was not written to " << name << "\n";
            return;
        }
        const std::string why = path == "-" ? WriteToDescriptor(1, bytes) : WriteFileAtomically(path, bytes);
        if (!why.empty()) {
            err << "kaldo-batch: cannot write " << name << ": " << why << "\n";
            status = 1;
        }
    };
    if (!options.saveFile.empty()) {
        if (runFailed) {
            write(options.saveFile, std::string(), "the document");
        } else if (std::optional<std::string> image = SavedImage(doc, options.saveFile, options.quiet, err)) {
            write(options.saveFile, *image, "the document");
        } else {
            status = 1;
        }
    }
    // A name ending in .html takes the page, or the clipboard's HTML form, instead of the text.
    write(options.resultFile,
          IsHtmlPath(options.resultFile) ? ReportHtmlDocument(doc.GetResult()) : WithCrLf(doc.GetResult()),
          "the result store");
    if (IsHtmlPath(options.clipboardFile) && !runFailed && platform.ClipboardHtml().empty()) {
        err << "kaldo-batch: the clipboard holds no HTML (a copy in the result window makes it); "
            << options.clipboardFile << " was not written\n";
        status = 1;
    } else if (!options.clipboardFile.empty()) {
        write(options.clipboardFile,
              IsHtmlPath(options.clipboardFile) ? platform.ClipboardHtml() : Cp932ToUtf8(platform.Clipboard()),
              "the clipboard");
    }
    // The result store already went to standard output when -r named it.
    if (!(toStandardOutput(options.resultFile) && !runFailed)) {
        std::ostream& echo = outputTaken ? err : out;
        echo << (options.cp932Output ? doc.GetResult() : Cp932ToUtf8(doc.GetResult()));
        echo.flush();
    }
    return status;
}

}  // namespace

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    // Out of memory (a macro that grows the result store without end, a file too large to read)
    // stops the run like an error: nothing is saved.
    try {
        return RunJob(options, out, err);
    } catch (const std::bad_alloc&) {
        err << "kaldo-batch: not enough memory; the run stopped and nothing was written\n";
        return 1;
    }
}

}  // namespace kaldo
