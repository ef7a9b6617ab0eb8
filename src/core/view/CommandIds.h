#pragma once
// Command ids of the menus, accelerators and tool bar.

namespace kaldo::cmd {

// File
inline constexpr int kFileNew = 57600, kFileOpen = 57601, kFileSave = 57603, kFileSaveAs = 57604;
inline constexpr int kImportText = 32838, kExportText = 32839, kSaveResult = 32840, kSaveGraph = 32841;
inline constexpr int kPrint = 57607, kPrintPreview = 57609, kPrintSetup = 57606, kRecentFile = 57616, kExit = 57665;
// Edit
inline constexpr int kCut = 57635, kCopy = 57634, kPaste = 57637, kUndo = 57643;
inline constexpr int kFillRight = 32842, kFillLeft = 32843, kFillUp = 32844, kFillDown = 32845;
inline constexpr int kDelete = 32846, kSort = 32847;
// Editing commands of this program beyond the original menus: redo, whole-row insert and delete,
// finding text in the reports.
inline constexpr int kRedo = 57644, kInsertRows = 33010, kDeleteRows = 33011, kFindText = 33012;
// View
inline constexpr int kToolBar = 59392, kStatusBar = 59393;
// Statistics
inline constexpr int kBasic = 32848, kDosuu = 32849, kFTest = 32850, kBartlett = 32851, kPairedT = 32852;
inline constexpr int kUnpairedT = 32853, kOneway = 32854, kTwoway = 32855, kTwowayRepeat = 32856;
inline constexpr int kFisher = 32857, kChiSquare = 32858, kGoodnessOfFit = 32922, kWilcoxon = 32859;
inline constexpr int kMannWhitney = 32860, kKruskalWallis = 32861, kFriedman = 32862, kThompson = 32863;
inline constexpr int kSmirnov = 32864, kPrincipal = 32865, kDiscriminant = 32866, kRandom = 32867;
// Correlation
inline constexpr int kRegressionLine = 32868, kRegressionCurve = 32869, kSpearman = 32870, kKendall = 32871;
inline constexpr int kMultiReg = 32872, kLogistic = 32873, kIcc = 32994;
// Data settings
inline constexpr int kSetTwoGroup = 32874, kSetOneFactor = 32875, kSetTwoFactor = 32876, kSetRegression = 32877;
inline constexpr int kSetPrincipal = 32878, kSetDiscriminant = 32879, kSetOption = 32880, kRowSetting = 32881;
// Graphs
inline constexpr int kScatter = 32882, kScatterMatrix = 32883, kHistogram = 32884, kLine2 = 32885;
inline constexpr int kLine2Paired = 32886, kLine3 = 32887, kLine3Paired = 32888, kLineTwoFactor = 32889;
inline constexpr int kBox2 = 32890, kBox3 = 32891, kBar2 = 32988, kBar3 = 32990, kBarTwoFactor = 32992;
// Macro
inline constexpr int kMacroRecord = 32893, kMacroStop = 32894, kMacroOpen = 32895, kMacroConvert = 32896;
// Window
inline constexpr int kDataWindow = 32897, kResultWindow = 32898, kCalculator = 32907;
// Beyond the original menus: the graph drawn last, shown again.
inline constexpr int kGraphWindow = 33013;
// Help
inline constexpr int kHelpTopics = 57667, kAbout = 57664, kHomePage = 32899, kHelp = 57670, kContextHelp = 57669;

// The R menu's command ids.
inline bool IsRCommand(int id) {
    return (id >= 32952 && id <= 32970) || (id >= 32973 && id <= 32978) || (id >= 32983 && id <= 32986);
}

}  // namespace kaldo::cmd
