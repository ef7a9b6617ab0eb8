#pragma once
// The view controller: holds the view state, decides which commands are enabled, runs every
// command by its id, and talks to the user only through the platform port. The desktop
// program and kaldo-batch both drive it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "doc/CommandContext.h"
#include "view/ViewInput.h"

namespace kaldo {

class CKALDODoc;
enum class Pane;
class IPlatform;
class Canvas;
struct CGraphSettings;
struct Designations;
struct GraphKind;
class CGraphSheet;
struct GraphTarget;
struct Picture;

// The history's default memory budget; the profile entry [Undo] BudgetMB changes it.
inline constexpr int kDefaultUndoBudgetMB = 256;

class CKALDOView : public CommandContext {
public:
    CKALDOView(CKALDODoc& doc, IPlatform& platform);
    ~CKALDOView() override;
    CKALDOView(const CKALDOView&) = delete;
    CKALDOView& operator=(const CKALDOView&) = delete;

    CKALDODoc& GetDocument() override { return doc_; }
    IPlatform& Platform() override { return platform_; }

    // ---- commands
    // Runs a command if it is enabled; false when it is disabled or unknown.
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const;
    bool HasHandler(int id) const { return handlers_.count(id) != 0; }
    void RegisterCommand(int id, Handler handler) override { handlers_[id] = std::move(handler); }
    // For a face that goes before the view does: its handlers must not outlive it.
    void UnregisterCommand(int id) { handlers_.erase(id); }
    // The name a command's undo step shows (CP932).
    static std::string StepName(int id);

    // ---- undo
    // Undoes or redoes one step; the sheet shows what it changed.
    void Undo();
    void Redo();
    // The status prompts of the two commands: "元に戻す: 貼り付け" (CP932).
    std::string UndoPrompt() const;
    std::string RedoPrompt() const;

    // ---- macro recording and playing state
    bool IsRecording() const { return recording_; }
    // A new recording starts without any line, so an entry under way must be written again.
    void SetRecording(bool on) override {
        recording_ = on;
        if (on) entryRecorded_ = false;
    }
    const std::string& RecordedText() const override { return recorded_; }
    void ClearRecording() override { recorded_.clear(); }
    // The recording has no file until it stops: the description given as it started is what
    // names it meanwhile (CP932, empty when none was given).
    const std::string& RecordingName() const { return recordingName_; }
    void SetRecordingName(std::string name) override { recordingName_ = std::move(name); }
    // Appends a macro line (with its CR LF) to the recording, when recording.
    void Record(const std::string& line) override;
    // Records the entry being typed into the current cell, unless the recording already holds
    // it as it stands.
    void RecordPendingEdit() override;
    bool IsRunningMacro() const { return running_; }
    // A macro runs while a CommandContext::MacroRun guard (CKALDOView::MacroRun) holds the view.
    int MacroResultOption() const { return macroResultOption_; }
    void SetMacroResultOption(int option) override { macroResultOption_ = option; }

    // ---- result store
    // Gives the store the chance to make room before a report; false: the command stops.
    bool PrepareResultStore() override;
    void ScrollResultToEnd() override;
    // Saves the store as text through a save dialog; true when it was written.
    bool SaveResultText();
    void OnSaveResultCommand();
    void CopyResultToClipboard();
    void CutResult();
    void ClearResultCommand();

    // ---- windows
    void OnDataInputWindow();
    void OnResultWindow();
    // Shows the result window after a report (the report's start is at the top).
    void ShowResultWindow() override;

    // Height of one text line of the result window in pixels (set by the face).
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int height) { textHeight_ = height > 0 ? height : 1; }

    // Message box helpers (CP932 text).
    void Message(const std::string& text) override;
    bool Confirm(const std::string& text) override;

    // ---- drawing (the face calls these with its canvas)
    // Size of the client area in pixels; the face keeps it current.
    void SetClientSize(int width, int height);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    int AverageCharWidth() const { return averageCharWidth_; }
    void SetAverageCharWidth(int width) { averageCharWidth_ = width > 0 ? width : 1; }
    // Draws the current window; the canvas is cleared to white first.
    void OnDraw(Canvas& canvas);
    void DrawSheet(Canvas& canvas);
    void DrawResult(Canvas& canvas);
    void DrawTwoFactorScreen(Canvas& canvas);
    bool ShowsScrollBars() const;
    // Scroll-bar thumb positions 0..100 for the current window.
    int HorizontalScrollPosition() const;
    int VerticalScrollPosition() const;

    // ---- sheet geometry (client coordinates)
    int RowBottom(int r) const;
    int RowTop(int r) const;
    int ColumnRight(int c) const;
    int ColumnLeft(int c) const;
    int RowAt(int y) const;
    int ColumnAt(int x) const;
    // The column whose right edge is the header border under (x, y), or -1.
    int ColumnBorderAt(int x, int y) const;
    // The longest cell text of a column, in bytes, and the width that fits it.
    int FitColumnWidth(int c) const;

    // ---- input
    void OnKeyDown(int vkey, bool shift, bool ctrl);
    // One byte of typed text (a double-byte character arrives as two calls).
    void OnChar(unsigned char ch);
    // Text typed or committed by an input method (UTF-8), byte by byte through OnChar; characters
    // CP932 cannot hold are typed as '?' and the user is told.
    void OnText(std::string_view utf8);
    // Text for the current cell as an input method gives it (UTF-8): a cell that takes only
    // numbers gets the full-width digits, point and signs of Japanese input as their ASCII
    // forms; any other cell gets the text as it is.
    std::string NumberInput(std::string_view utf8) const;
    // With shift a press extends the selection from the anchor (in the result window: the
    // selected text from where it started).
    void OnLButtonDown(int x, int y, bool shift = false);
    // A press of the right button, before the face shows its menu: a cell outside the selection
    // becomes the selection, so the menu works on what was clicked.
    void OnRButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnHScroll(ScrollRequest request, int position = 0);
    void OnVScroll(ScrollRequest request, int position = 0);
    bool IsCapturing() const { return drag_ != DragKind::None; }
    DragKind CurrentDrag() const { return drag_; }
    PointerShape PointerAt(int x, int y) const;

    // ---- the edit line: the whole text of the current cell, entered at once (CP932)
    // Why text cannot be the entry of the current cell, as a message for the status bar; empty
    // when it can.
    std::string EntryRefusal(std::string_view text) const;
    // Puts text into the current cell as one typed entry, which the next key or click ends as
    // it ends an entry typed into the cell. Text equal to the cell's changes nothing.
    void TypeEntry(std::string_view text);
    // Ends the entry being typed where it stands, as leaving the cell does.
    void EndEntry() { EndTyping(); }

    // ---- selected text of the result window, as byte offsets into the result store
    struct TextRange {
        std::size_t begin = 0, end = 0;
        bool Empty() const { return begin == end; }
    };
    // The selected text; empty once the store has changed since it was selected.
    TextRange ResultSelection() const;
    void SetResultSelection(std::size_t anchor, std::size_t caret);
    // The offset of the character boundary nearest to a point of the result window.
    std::size_t ResultOffsetAt(int x, int y) const;
    // Copies the selected text (CR LF line ends) to the clipboard; false when nothing is selected.
    bool CopyResultSelection();
    // Finds text (CP932, ASCII letters in either case) after or before the selection, going
    // round the end of the store; selects and shows it. False when the store does not hold it.
    bool FindInResult(std::string_view text, bool forward);

    // ---- graphs
    // The settings of the graph last drawn; kept for the run, not with the document.
    CGraphSettings& GraphSettings() { return *graph_; }
    int GraphSubKind() const { return graphSubKind_; }
    // Runs a graph command of the menu by its id.
    void RunGraphCommand(int commandId);
    // Reopens the drawn graph's property sheet (a double click in a graph window).
    void ReeditGraph();
    // Gives a sheet with an Apply button its action: store the entries and redraw.
    void ConnectApply(const GraphKind& kind, CGraphSheet& sheet, const CGraphSettings& proposed, bool reedit);
    // Draws the graph of the current window mode onto a target.
    void DrawGraph(Canvas& canvas, const GraphTarget& target);
    // The current graph as a 600 x 450 picture for files and the clipboard.
    Picture GraphPicture();
    // Saves the current graph through a save dialog; the format follows the file's extension.
    void SaveGraph();
    void CopyGraph();
    // The graph drawn last, shown again with its settings (the window menu); refused with a
    // message when the sheet or the designations have changed since it was drawn.
    void OnGraphWindow();
    // The menu command of the graph drawn last, 0 before any has been drawn.
    int LastGraphCommand() const;

    // ---- printing: the canvas is the printable area of a page in device units
    int PrintPageCount(Canvas& printer);
    void PrintPage(Canvas& printer, int page);  // page from 1

private:
    void BeginMacroRun() override;
    void EndMacroRun() override;
    void RegisterBuiltInCommands();
    // sheet input helpers
    void EndTyping();
    void EndTypingStep();
    // An entry is being typed as a step of its own (not one a reset document left behind).
    bool EntryUnderWay() const;
    void AfterUndoOrRedo(int rowSettingBefore);
    void RecordSelection();
    void SetSingleCell(int col, int row);
    bool ScrollSheetBy(int dx, int dy);
    bool ExtendSelectionTo(int x, int y);
    void KeyInResult(int vkey, bool shift);
    void PressInResult(int x, int y, bool shift);
    void DragInResult(int x, int y);
    void ExtendResultSelection(int vkey);
    void ShowResultOffset(std::size_t offset);
    // The line step and the width of eight cells the result window was last drawn with.
    int ResultStep() const { return resultStep_ > 0 ? resultStep_ : textHeight_; }
    int ResultTab() const { return resultTab_ > 0 ? resultTab_ : 8 * averageCharWidth_; }
    void KeyInTwoFactor(int vkey);
    void DragTo(int x, int y, bool autoScroll);
    void ClickTwoFactorScreen(int x, int y);
    void ScrollBy(Pane pane, int dx, int dy);
    void ScrollXTo(Pane pane, double x);
    void ScrollYTo(Pane pane, double y);
    void PrintSheetPage(Canvas& printer, int page);
    void PrintResultPage(Canvas& printer, int page);
    bool AskSaveGraphBeforeLeaving();
    // A graph has just been drawn or redrawn with new settings.
    void NoteGraphDrawn(const GraphKind& kind);

    CKALDODoc& doc_;
    IPlatform& platform_;
    std::map<int, Handler> handlers_;
    bool recording_ = false;
    std::string recorded_;
    std::string recordingName_;
    bool running_ = false;
    int macroResultOption_ = 0;
    int textHeight_ = 16;
    int averageCharWidth_ = 8;
    int clientWidth_ = 800;
    int clientHeight_ = 600;
    std::unique_ptr<CGraphSettings> graph_;
    int graphSubKind_ = 0;
    bool graphSaved_ = false;               // saved or copied since it was last drawn
    const GraphKind* lastGraph_ = nullptr;  // the graph drawn last, for the window menu
    std::uint64_t lastGraphData_ = 0;       // what the sheet held when it was drawn
    std::unique_ptr<Designations> lastGraphDesignations_;
    DragKind drag_ = DragKind::None;
    int dragX_ = 0;
    int dragColumn_ = -1;
    unsigned char pendingLead_ = 0;  // first byte of a double-byte character being typed
    bool entryRecorded_ = false;     // the entry being typed is in the recording as it stands
    bool typingStep_ = false;        // the entry being typed is an open step of the history
    bool borderStep_ = false;        // a column border drag is an open step
    // A run of Tabs along a row: the column it started in (-1 outside one) and the cell its last
    // Tab reached. Enter from there goes below the start, as when a row is typed in a spreadsheet.
    int tabRunColumn_ = -1;
    int tabRunEndCol_ = 0, tabRunEndRow_ = 0;
    // Result-window text selection and the layout it was hit-tested against (from the last draw).
    std::size_t resultAnchor_ = 0, resultCaret_ = 0;
    std::size_t resultSelectedSize_ = 0;  // the store's size when the selection was made
    int resultStep_ = 0;                  // line step; 0 before the first draw
    int resultTab_ = 0;                   // width of eight cells
};

}  // namespace kaldo
