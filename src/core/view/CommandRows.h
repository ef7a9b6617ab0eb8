// The command catalogue's rows: KALDO_COMMAND(constant, id, facts...) per command, the facts as
// designated initializers of CommandRow (view/CommandCatalogue.h) in its order. Rows of a menu are
// in the menu's order. view/CommandIds.h includes this file to make the cmd:: constants and
// view/CommandCatalogue.cpp to make the rows, each with its own KALDO_COMMAND; hence no include
// guard. The enumerations are spelled M (MenuPlace), E (EnableRule) and H (HandledBy).
//
// A command is added here with its id; its handler is registered by the unit HandledBy names.

// ---------------------------------------------------------------- File
KALDO_COMMAND(kFileNew, 57600, .menu = M::File, .caption = "新規作成(&N)\tCtrl+N",
              .prompt = "新規にファイルを作成\n新規ファイル", .enable = E::NotRecording)
KALDO_COMMAND(kFileOpen, 57601, .menu = M::File, .caption = "開く(&O)...\tCtrl+O",
              .prompt = "既存のファイルを開く\n開く", .enable = E::NotRecording)
KALDO_COMMAND(kFileSave, 57603, .menu = M::File, .caption = "上書き保存(&S)\tCtrl+S",
              .prompt = "作業中のファイルを上書きして保存\n保存", .enable = E::NotRecording)
KALDO_COMMAND(kFileSaveAs, 57604, .menu = M::File, .caption = "名前を付けて保存(&A)...",
              .prompt = "作業中のファイルを新しい名前で保存\n名前をつけて保存", .enable = E::NotRecording)
KALDO_COMMAND(kImportText, 32838, .menu = M::File, .separated = true, .caption = "テキストファイルを開く(&F)...",
              .prompt = "タブまたはコンマ区切りのテキストファイルを開く", .enable = E::NotRecording,
              .step = "テキストファイルを開く")
KALDO_COMMAND(kExportText, 32839, .menu = M::File, .caption = "データシートをテキスト保存(&D)...",
              .prompt = "データシートをタブ区切りのテキストファイルとして保存", .macro = "savedata",
              .recorded = "savedata();\r\n")
KALDO_COMMAND(kSaveResult, 32840, .menu = M::File, .caption = "統計結果をテキスト保存(&T)...",
              .prompt = "統計結果をテキストファイルとして保存", .macro = "saveresult", .recorded = "saveresult();\r\n")
KALDO_COMMAND(kSaveGraph, 32841, .menu = M::File, .caption = "ｸﾞﾗﾌを拡張メタファイル保存(&G)...",
              .prompt = "現在のグラフを拡張メタファイルとして保存", .macro = "savegraph",
              .recorded = "savegraph();\r\n", .enable = E::GraphShown)
KALDO_COMMAND(kPrint, 57607, .menu = M::File, .separated = true, .caption = "印刷(&P)...\tCtrl+P",
              .prompt = "作業中のファイルを印刷\n印刷", .enable = E::Printable, .by = H::Desktop)
KALDO_COMMAND(kPrintPreview, 57609, .menu = M::File, .caption = "印刷プレビュー(&V)",
              .prompt = "印刷イメージを表示\n印刷プレビュー", .enable = E::Printable, .by = H::Desktop)
KALDO_COMMAND(kPrintSetup, 57606, .menu = M::File, .caption = "プリンタの設定(&R)...",
              .prompt = "プリンタおよび印刷オプションの変更\n印刷設定", .enable = E::NotRecording, .by = H::Desktop)
// The place of the recent files' entries; the window puts them there.
KALDO_COMMAND(kRecentFile, 57616, .menu = M::File, .separated = true, .caption = "最近使ったファイル",
              .prompt = "指定のファイルを開く", .by = H::Desktop)
KALDO_COMMAND(kExit, 57665, .menu = M::File, .separated = true, .caption = "アプリケーションの終了(&X)",
              .prompt = "アプリケーションを終了し、ファイルの保存を指示\n終了", .by = H::Desktop)

// ---------------------------------------------------------------- Edit
KALDO_COMMAND(kUndo, 57643, .menu = M::Edit, .caption = "元に戻す(&Z)\tCtrl+Z",
              .prompt = "直前の操作を元に戻します。\n元に戻す", .enable = E::Undo)
KALDO_COMMAND(kRedo, 57644, .menu = M::Edit, .caption = "やり直し(&Y)\tCtrl+Y",
              .prompt = "元に戻した操作をやり直します。\nやり直し", .enable = E::Redo)
KALDO_COMMAND(kCut, 57635, .menu = M::Edit, .separated = true, .caption = "切り取り(&T)\tCtrl+X",
              .prompt = "選択範囲を切り取ってクリップボードに保存\n切り取り", .macro = "cut", .recorded = "cut();\r\n",
              .enable = E::Cut, .step = "切り取り")
KALDO_COMMAND(kCopy, 57634, .menu = M::Edit, .caption = "コピー(&C)\tCtrl+C",
              .prompt = "選択範囲をコピーしてクリップボードに保存\n保存", .macro = "copy", .recorded = "copy();\r\n",
              .enable = E::NotTwoFactor)
KALDO_COMMAND(kPaste, 57637, .menu = M::Edit, .caption = "貼り付け(&P)\tCtrl+V",
              .prompt = "クリップボードの内容を貼り付け\n貼り付け", .macro = "paste", .recorded = "paste();\r\n",
              .enable = E::Paste, .step = "貼り付け")
KALDO_COMMAND(kFillRight, 32842, .menu = M::Edit, .separated = true, .caption = "右方向へコピー(&R)",
              .prompt = "セルのデータを右方向へ連続コピー", .macro = "copyright", .recorded = "copyright();\r\n",
              .enable = E::FillRight, .step = "右方向へコピー")
KALDO_COMMAND(kFillLeft, 32843, .menu = M::Edit, .caption = "左方向へコピー(&L)",
              .prompt = "セルのデータを左方向へ連続コピー", .macro = "copyleft", .recorded = "copyleft();\r\n",
              .enable = E::FillLeft, .step = "左方向へコピー")
KALDO_COMMAND(kFillUp, 32844, .menu = M::Edit, .caption = "上方向へコピー(&U)",
              .prompt = "セルのデータを上方向へ連続コピー", .macro = "copyup", .recorded = "copyup();\r\n",
              .enable = E::FillUp, .step = "上方向へコピー")
KALDO_COMMAND(kFillDown, 32845, .menu = M::Edit, .caption = "下方向へコピー(&B)",
              .prompt = "セルのデータを下方向へ連続コピー", .macro = "copydown", .recorded = "copydown();\r\n",
              .enable = E::FillDown, .step = "下方向へコピー")
KALDO_COMMAND(kDelete, 32846, .menu = M::Edit, .separated = true, .caption = "データ消去(&D)\tDelete",
              .prompt = "データ消去", .macro = "del", .recorded = "del();\r\n", .enable = E::Delete,
              .step = "データ消去")
KALDO_COMMAND(kSort, 32847, .menu = M::Edit, .caption = "並べ替え(&S)...", .prompt = "データを昇順または降順に並べ替え",
              .macro = "sort", .recorded = "sort();\r\n", .enable = E::DataWindow, .step = "並べ替え")
KALDO_COMMAND(kInsertRows, 33010, .menu = M::Edit, .separated = true, .caption = "行の挿入(&I)",
              .prompt = "選択された行の位置に空の行を挿入し、下の行を下げる", .enable = E::WholeRows,
              .step = "行の挿入")
KALDO_COMMAND(kDeleteRows, 33011, .menu = M::Edit, .caption = "行の削除(&E)",
              .prompt = "選択された行を削除し、下の行を上げる", .enable = E::WholeRows, .step = "行の削除")
KALDO_COMMAND(kFindText, 33012, .menu = M::Edit, .caption = "検索(&F)...\tCtrl+F",
              .prompt = "統計結果の中の文字列を検索", .enable = E::ResultWithText, .by = H::Desktop)

// ---------------------------------------------------------------- View
KALDO_COMMAND(kToolBar, 59392, .menu = M::View, .caption = "ツール バー(&T)",
              .prompt = "ツール バーの 表示/非表示\nツール バーの表示切り替え", .by = H::Desktop)
KALDO_COMMAND(kStatusBar, 59393, .menu = M::View, .caption = "ステータス バー(&S)",
              .prompt = "ステータス バーの 表示/非表示\nステータス バーの表示切り替え", .by = H::Desktop)

// ---------------------------------------------------------------- Statistics
KALDO_COMMAND(kBasic, 32848, .menu = M::Statistics, .caption = "基本統計量(&B)", .prompt = "対象データ：選択された列",
              .macro = "basic", .recorded = "basic();\r\n", .help = "stat-basic.html", .by = H::Statistics)
KALDO_COMMAND(kDosuu, 32849, .menu = M::Statistics, .caption = "度数分布表(&C)...",
              .prompt = "対象データ：選択された列", .macro = "dosuu", .recorded = "dosuu();\r\n",
              .help = "stat-frequency.html", .by = H::Statistics)
KALDO_COMMAND(kFTest, 32850, .menu = M::Statistics, .separated = true, .caption = "等分散のF検定(&F)",
              .prompt = "対象データ：１因子２群のデータ", .macro = "f", .recorded = "f();\r\n",
              .help = "stat-f-test.html", .by = H::Statistics)
KALDO_COMMAND(kBartlett, 32851, .menu = M::Statistics, .caption = "Bartlett検定(&L)",
              .prompt = "対象データ：１因子３群以上のデータ", .macro = "bartlett", .recorded = "bartlett();\r\n",
              .help = "stat-bartlett.html", .by = H::Statistics)
KALDO_COMMAND(kPairedT, 32852, .menu = M::Statistics, .separated = true, .caption = "対応のあるt検定(&P)",
              .prompt = "対象データ：１因子２群のデータ", .macro = "pairedt", .recorded = "pairedt();\r\n",
              .help = "stat-paired-t.html", .by = H::Statistics)
KALDO_COMMAND(kUnpairedT, 32853, .menu = M::Statistics, .caption = "対応のないt検定(&U)",
              .prompt = "対象データ：１因子２群のデータ", .macro = "unpairedt", .recorded = "unpairedt();\r\n",
              .help = "stat-unpaired-t.html", .by = H::Statistics)
KALDO_COMMAND(kOneway, 32854, .menu = M::Statistics, .separated = true, .caption = "一元配置(&O)...",
              .prompt = "対象データ：１因子３群以上のデータ", .macro = "oneway", .recorded = "oneway();\r\n",
              .help = "stat-oneway.html", .by = H::Statistics)
KALDO_COMMAND(kTwoway, 32855, .menu = M::Statistics, .caption = "二元配置：繰り返しなし(&T)...",
              .prompt = "対象データ：選択されたセル範囲", .macro = "twoway", .recorded = "twoway();\r\n",
              .help = "stat-twoway.html", .by = H::Statistics)
KALDO_COMMAND(kTwowayRepeat, 32856, .menu = M::Statistics, .caption = "二元配置：繰り返しあり(&A)...",
              .prompt = "対象データ：２因子のデータ", .macro = "twowayrepeat", .recorded = "twowayrepeat();\r\n",
              .help = "stat-twoway-repeat.html", .by = H::Statistics)
KALDO_COMMAND(kFisher, 32857, .menu = M::Statistics, .separated = true,
              .caption = "Fisherの直接確率計算法（２X２）(&E)", .prompt = "対象データ：選択されたセル範囲（２X２）",
              .macro = "fisher", .recorded = "fisher();\r\n", .help = "stat-fisher.html", .by = H::Statistics)
KALDO_COMMAND(kChiSquare, 32858, .menu = M::Statistics, .caption = "カイ２乗検定(&X)",
              .prompt = "対象データ：選択されたセル範囲", .macro = "kai", .recorded = "kai();\r\n",
              .help = "stat-chi-square.html", .by = H::Statistics)
KALDO_COMMAND(kGoodnessOfFit, 32922, .menu = M::Statistics, .caption = "適合度検定(&I)", .macro = "tekigoudo",
              .recorded = "tekigoudo();\r\n", .help = "stat-goodness-of-fit.html", .by = H::Statistics)
KALDO_COMMAND(kWilcoxon, 32859, .menu = M::Statistics, .separated = true, .caption = "Wilcoxonの符号付順位検定(&W)",
              .prompt = "対象データ：１因子２群のデータ", .macro = "wilcoxon", .recorded = "wilcoxon();\r\n",
              .help = "stat-wilcoxon.html", .by = H::Statistics)
KALDO_COMMAND(kMannWhitney, 32860, .menu = M::Statistics, .caption = "Mann-WhitneyのU検定(&M)",
              .prompt = "対象データ：１因子２群のデータ", .macro = "mannwhitney", .recorded = "mannwhitney();\r\n",
              .help = "stat-mann-whitney.html", .by = H::Statistics)
KALDO_COMMAND(kKruskalWallis, 32861, .menu = M::Statistics, .caption = "Kruskal-Wallis検定(&K)...",
              .prompt = "対象データ：１因子３群以上のデータ", .macro = "kruskalwallis",
              .recorded = "kruskalwallis();\r\n", .help = "stat-kruskal-wallis.html", .by = H::Statistics)
KALDO_COMMAND(kFriedman, 32862, .menu = M::Statistics, .caption = "Friedman検定(&D)...",
              .prompt = "対象データ：１因子３群以上のデータ", .macro = "friedman", .recorded = "friedman();\r\n",
              .help = "stat-friedman.html", .by = H::Statistics)
KALDO_COMMAND(kThompson, 32863, .menu = M::Statistics, .separated = true, .caption = "Thompson棄却検定(&H)",
              .prompt = "対象データ：選択された列", .macro = "thompson", .recorded = "thompson();\r\n",
              .help = "stat-thompson.html", .by = H::Statistics)
KALDO_COMMAND(kSmirnov, 32864, .menu = M::Statistics, .caption = "Grubbs-Smirnov棄却検定(&G)",
              .prompt = "対象データ：選択された列", .macro = "smirnov", .recorded = "smirnov();\r\n",
              .help = "stat-grubbs-smirnov.html", .by = H::Statistics)
KALDO_COMMAND(kPrincipal, 32865, .menu = M::Statistics, .separated = true, .caption = "主成分分析(&S)",
              .prompt = "対象データ：主成分分析のデータ", .macro = "shuseibun", .recorded = "shuseibun();\r\n",
              .help = "stat-principal.html", .by = H::Statistics)
KALDO_COMMAND(kDiscriminant, 32866, .menu = M::Statistics, .caption = "判別分析(&Z)",
              .prompt = "対象データ：判別分析のデータ", .macro = "hanbetu", .recorded = "hanbetu();\r\n",
              .help = "stat-discriminant.html", .by = H::Statistics)
KALDO_COMMAND(kRandom, 32867, .menu = M::Statistics, .separated = true, .caption = "乱数表の作成(&R)...",
              .prompt = "対象データ：なし", .macro = "random", .recorded = "random();\r\n", .help = "stat-random.html",
              .by = H::Statistics)

// ---------------------------------------------------------------- Correlation
KALDO_COMMAND(kRegressionLine, 32868, .menu = M::Correlation, .caption = "回帰直線(&C)",
              .prompt = "対象データ：１因子２群のデータ", .macro = "kaikichokusen", .recorded = "kaikichokusen();\r\n",
              .help = "corr-regression-line.html", .by = H::Statistics)
KALDO_COMMAND(kRegressionCurve, 32869, .menu = M::Correlation, .caption = "回帰曲線(&R)...",
              .prompt = "対象データ：１因子２群のデータ", .macro = "kaikikyokusen", .recorded = "kaikikyokusen();\r\n",
              .help = "corr-regression-curve.html", .by = H::Statistics)
KALDO_COMMAND(kSpearman, 32870, .menu = M::Correlation, .caption = "Spearmanの順位相関係数(&S)",
              .prompt = "対象データ：１因子２群のデータ", .macro = "spearmanrank", .recorded = "spearmanrank();\r\n",
              .help = "corr-spearman.html", .by = H::Statistics)
KALDO_COMMAND(kKendall, 32871, .menu = M::Correlation, .caption = "Kendallの順位相関係数(&K)",
              .prompt = "対象データ：１因子２群のデータ", .macro = "kendallrank", .recorded = "kendallrank();\r\n",
              .help = "corr-kendall.html", .by = H::Statistics)
KALDO_COMMAND(kMultiReg, 32872, .menu = M::Correlation, .separated = true, .caption = "重回帰分析(&M)",
              .prompt = "対象データ：重回帰分析のデータ", .macro = "multireg", .recorded = "multireg();\r\n",
              .help = "corr-multiple-regression.html", .by = H::Statistics)
KALDO_COMMAND(kLogistic, 32873, .menu = M::Correlation, .caption = "Logistic回帰分析(&L)",
              .prompt = "対象データ：重回帰分析のデータ", .macro = "logistic", .recorded = "logistic();\r\n",
              .help = "corr-logistic.html", .by = H::Statistics)
KALDO_COMMAND(kIcc, 32994, .menu = M::Correlation, .separated = true, .caption = "級内相関係数(&I)",
              .prompt = "対象データ：１因子３群以上", .macro = "icc", .recorded = "icc();\r\n", .help = "corr-icc.html",
              .by = H::Statistics)

// ---------------------------------------------------------------- Data settings
KALDO_COMMAND(kSetTwoGroup, 32874, .menu = M::Data, .caption = "１因子２群のデータ設定(&X)...",
              .enable = E::SheetOrResult, .step = "１因子２群のデータ設定", .help = "data-two-groups.html")
KALDO_COMMAND(kSetOneFactor, 32875, .menu = M::Data, .caption = "１因子３群以上のデータ設定(&O)...",
              .enable = E::SheetOrResult, .step = "１因子３群以上のデータ設定", .help = "data-one-factor.html")
KALDO_COMMAND(kSetTwoFactor, 32876, .menu = M::Data, .caption = "２因子のデータ設定(&T)...", .macro = "twofactor",
              .recorded = "twofactor();\r\n", .enable = E::SheetOrResult, .step = "２因子のデータ設定",
              .help = "data-two-factor.html")
KALDO_COMMAND(kSetRegression, 32877, .menu = M::Data, .separated = true, .caption = "重回帰分析のデータ設定(&M)...",
              .enable = E::SheetOrResult, .step = "重回帰分析のデータ設定", .help = "data-regression.html")
KALDO_COMMAND(kSetPrincipal, 32878, .menu = M::Data, .caption = "主成分分析のデータ設定(&S)...",
              .enable = E::SheetOrResult, .step = "主成分分析のデータ設定", .help = "data-principal.html")
KALDO_COMMAND(kSetDiscriminant, 32879, .menu = M::Data, .caption = "判別分析のデータ設定(&H)...",
              .enable = E::SheetOrResult, .step = "判別分析のデータ設定", .help = "data-discriminant.html")
KALDO_COMMAND(kSetOption, 32880, .menu = M::Data, .separated = true, .caption = "オプション(&P)...",
              .step = "データ設定のオプション", .help = "data-option.html")
KALDO_COMMAND(kRowSetting, 32881, .menu = M::Data, .separated = true, .caption = "行数の設定(&R)...",
              .prompt = "データシートの行数を設定", .step = "行数の設定", .help = "data-rows.html")

// ---------------------------------------------------------------- Graphs
KALDO_COMMAND(kScatter, 32882, .menu = M::Graphs, .caption = "散布図(&S)...",
              .prompt = "対象データ：１因子２群のデータ", .macro = "scatter", .recorded = "scatter();\r\n",
              .help = "graph-scatter.html")
KALDO_COMMAND(kScatterMatrix, 32883, .menu = M::Graphs, .caption = "散布図行列(&M)...",
              .prompt = "対象データ：重回帰分析のデータの説明変数", .macro = "scatterm", .recorded = "scatterm();\r\n",
              .help = "graph-scatter-matrix.html")
KALDO_COMMAND(kHistogram, 32884, .menu = M::Graphs, .caption = "ヒストグラム(&H)...",
              .prompt = "対象データ：選択された列", .macro = "histogram", .recorded = "histogram();\r\n",
              .help = "graph-histogram.html")
KALDO_COMMAND(kLine2, 32885, .menu = M::Graphs, .separated = true, .caption = "折れ線グラフ（１因子２群）(&X)...",
              .prompt = "対象データ：１因子２群のデータ", .macro = "oresenxy", .recorded = "oresenxy();\r\n",
              .help = "graph-line.html")
KALDO_COMMAND(kLine2Paired, 32886, .menu = M::Graphs, .caption = "折れ線グラフ（１因子２群：対応あり）(&P)...",
              .prompt = "対象データ：１因子２群のデータ", .macro = "oresenxypaired",
              .recorded = "oresenxypaired();\r\n", .help = "graph-line-paired.html")
KALDO_COMMAND(kLine3, 32887, .menu = M::Graphs, .caption = "折れ線グラフ（１因子３群以上）(&O)...",
              .prompt = "対象データ：１因子３群以上のデータ", .macro = "oresenone", .recorded = "oresenone();\r\n",
              .help = "graph-line.html")
KALDO_COMMAND(kLine3Paired, 32888, .menu = M::Graphs, .caption = "折れ線グラフ（１因子３群以上：対応あり）(&Q)...",
              .prompt = "対象データ：１因子３群以上のデータ", .macro = "oresenonepaired",
              .recorded = "oresenonepaired();\r\n", .help = "graph-line-paired.html")
KALDO_COMMAND(kLineTwoFactor, 32889, .menu = M::Graphs, .caption = "折れ線グラフ（２因子）(&T)...",
              .prompt = "対象データ：２因子のデータ", .macro = "oresentwo", .recorded = "oresentwo();\r\n",
              .help = "graph-line-two-factor.html")
KALDO_COMMAND(kBox2, 32890, .menu = M::Graphs, .separated = true, .caption = "箱ひげ図（１因子２群）(&A)...",
              .prompt = "対象データ：１因子２群のデータ", .macro = "hakohigexy", .recorded = "hakohigexy();\r\n",
              .help = "graph-box.html")
KALDO_COMMAND(kBox3, 32891, .menu = M::Graphs, .caption = "箱ひげ図（１因子３群以上）(&B)...",
              .prompt = "対象データ：１因子３群以上のデータ", .macro = "hakohigeone", .recorded = "hakohigeone();\r\n",
              .help = "graph-box.html")
KALDO_COMMAND(kBar2, 32988, .menu = M::Graphs, .separated = true, .caption = "棒グラフ（１因子２群）(&C)...",
              .prompt = "対象データ：１因子２群", .macro = "bargraphxy", .recorded = "bargraphxy();\r\n",
              .help = "graph-bar.html")
KALDO_COMMAND(kBar3, 32990, .menu = M::Graphs, .caption = "棒グラフ（１因子３群以上）(&D)...",
              .prompt = "対象データ：１因子３群以上", .macro = "bargraphone", .recorded = "bargraphone();\r\n",
              .help = "graph-bar.html")
KALDO_COMMAND(kBarTwoFactor, 32992, .menu = M::Graphs, .caption = "棒グラフ（２因子）(&E)...",
              .prompt = "対象データ：２因子", .macro = "bargraphtwo", .recorded = "bargraphtwo();\r\n",
              .help = "graph-bar-two-factor.html")

// ---------------------------------------------------------------- Macro
KALDO_COMMAND(kMacroRecord, 32893, .menu = M::Macro, .caption = "マクロ記録開始(&R)\tF11",
              .prompt = "レコードマクロを開始", .enable = E::NotRecording, .help = "macro-record.html", .by = H::Macro)
KALDO_COMMAND(kMacroStop, 32894, .menu = M::Macro, .caption = "マクロ記録終了(&E)...\tF12",
              .prompt = "レコードマクロを終了", .enable = E::Recording, .help = "macro-record.html", .by = H::Macro)
KALDO_COMMAND(kMacroOpen, 32895, .menu = M::Macro, .separated = true, .caption = "マクロファイルを開く(&M)...\tCtrl+M",
              .prompt = "登録されているマクロを実行", .enable = E::NotRecording, .step = "マクロの実行",
              .help = "macro-run.html", .by = H::Macro)
KALDO_COMMAND(kMacroConvert, 32896, .menu = M::Macro, .separated = true, .caption = "以前のマクロファイルを変換(&C)...",
              .prompt = "新しい形式に変換", .help = "macro-convert.html", .by = H::Macro)

// ---------------------------------------------------------------- R, named after their dialogs
KALDO_COMMAND(kRBasic, 32952, .menu = M::RStatistics, .caption = "基本統計量(&B)...", .enable = E::NotRecording,
              .help = "r-basic.html", .by = H::R)
KALDO_COMMAND(kRUnpairedt, 32954, .menu = M::RStatistics, .caption = "対応のないt検定(&U)...",
              .enable = E::NotRecording, .help = "r-ttest.html", .by = H::R)
KALDO_COMMAND(kRPairedt, 32953, .menu = M::RStatistics, .caption = "対応のあるt検定(&P)...", .enable = E::NotRecording,
              .help = "r-ttest.html", .by = H::R)
KALDO_COMMAND(kRFactorial, 32983, .menu = M::RStatistics, .caption = "一元配置（Factorial）(&I)...",
              .enable = E::NotRecording, .help = "r-anova.html", .by = H::R)
KALDO_COMMAND(kRRepeatedMeasures, 32984, .menu = M::RStatistics, .caption = "一元配置（Repeated measures）(&J)...",
              .enable = E::NotRecording, .help = "r-anova.html", .by = H::R)
KALDO_COMMAND(kRAnova, 32955, .menu = M::RStatistics, .caption = "分散分析(&V)...", .enable = E::NotRecording,
              .help = "r-anova.html", .by = H::R)
KALDO_COMMAND(kRF, 32956, .menu = M::RStatistics, .caption = "等分散のF検定(&F)...", .enable = E::NotRecording,
              .help = "r-variance.html", .by = H::R)
KALDO_COMMAND(kRBartlett, 32957, .menu = M::RStatistics, .caption = "Bartlett検定(&L)...", .enable = E::NotRecording,
              .help = "r-variance.html", .by = H::R)
KALDO_COMMAND(kRFisher, 32958, .menu = M::RStatistics, .caption = "Fisherの直接確率計算法（2x2）(&E)...",
              .enable = E::NotRecording, .help = "r-tables.html", .by = H::R)
KALDO_COMMAND(kRKai, 32959, .menu = M::RStatistics, .caption = "カイ２乗検定(&X)...", .enable = E::NotRecording,
              .help = "r-tables.html", .by = H::R)
KALDO_COMMAND(kRWilcoxon, 32960, .menu = M::RStatistics, .caption = "Wilcoxonの符号付順位検定(&W)...",
              .enable = E::NotRecording, .help = "r-rank.html", .by = H::R)
KALDO_COMMAND(kRMannWhitney, 32961, .menu = M::RStatistics, .caption = "Mann-WhitneyのU検定(&M)...",
              .enable = E::NotRecording, .help = "r-rank.html", .by = H::R)
KALDO_COMMAND(kRKruskalWallis, 32962, .menu = M::RStatistics, .caption = "Kruskal-Wallis検定(&K)...",
              .enable = E::NotRecording, .help = "r-rank.html", .by = H::R)
KALDO_COMMAND(kRFriedman, 32963, .menu = M::RStatistics, .caption = "Friedman検定(&D)...", .enable = E::NotRecording,
              .help = "r-rank.html", .by = H::R)
KALDO_COMMAND(kRSoukan, 32964, .menu = M::RStatistics, .caption = "相関係数(&C)...", .enable = E::NotRecording,
              .help = "r-correlation.html", .by = H::R)
KALDO_COMMAND(kRMultireg, 32965, .menu = M::RStatistics, .caption = "重回帰分析(&R)...", .enable = E::NotRecording,
              .help = "r-regression.html", .by = H::R)
KALDO_COMMAND(kRLogistic, 32966, .menu = M::RStatistics, .caption = "Logistic回帰分析(&O)...",
              .enable = E::NotRecording, .help = "r-regression.html", .by = H::R)
KALDO_COMMAND(kRProbit, 32967, .menu = M::RStatistics, .caption = "Probit回帰分析(&G)...", .enable = E::NotRecording,
              .help = "r-regression.html", .by = H::R)
KALDO_COMMAND(kRShuseibun, 32968, .menu = M::RStatistics, .caption = "主成分分析(&S)...", .enable = E::NotRecording,
              .help = "r-principal.html", .by = H::R)
KALDO_COMMAND(kRParametricF, 32969, .menu = M::RStatistics, .caption = "多重比較（パラメトリック：対応なし）(&H)...",
              .enable = E::NotRecording, .help = "r-multiple-comparisons.html", .by = H::R)
KALDO_COMMAND(kRParametricR, 32985, .menu = M::RStatistics, .caption = "多重比較（パラメトリック：対応あり）(&Y)...",
              .enable = E::NotRecording, .help = "r-multiple-comparisons.html", .by = H::R)
KALDO_COMMAND(kRNonparametricF, 32970, .menu = M::RStatistics,
              .caption = "多重比較（ノンパラメトリック：対応なし）(&N)...", .enable = E::NotRecording,
              .help = "r-multiple-comparisons.html", .by = H::R)
KALDO_COMMAND(kRNonparametricR, 32986, .menu = M::RStatistics,
              .caption = "多重比較（ノンパラメトリック：対応あり）(&Z)...", .enable = E::NotRecording,
              .help = "r-multiple-comparisons.html", .by = H::R)
KALDO_COMMAND(kRSanpuzu, 32973, .menu = M::RGraphs, .caption = "散布図(&S)...", .enable = E::NotRecording,
              .help = "r-graphs.html", .by = H::R)
KALDO_COMMAND(kRScattergram, 32974, .menu = M::RGraphs, .caption = "散布図行列(&M)...", .enable = E::NotRecording,
              .help = "r-graphs.html", .by = H::R)
KALDO_COMMAND(kRHistogram, 32975, .menu = M::RGraphs, .caption = "ヒストグラム(&H)...", .enable = E::NotRecording,
              .help = "r-graphs.html", .by = H::R)
KALDO_COMMAND(kRBoxplot, 32976, .menu = M::RGraphs, .caption = "箱ひげ図(&B)...", .enable = E::NotRecording,
              .help = "r-graphs.html", .by = H::R)
KALDO_COMMAND(kRUsage, 32977, .menu = M::R, .separated = true, .caption = "使用方法(&U)...", .enable = E::NotRecording,
              .help = "r.html", .by = H::R)
KALDO_COMMAND(kRDownload, 32978, .menu = M::R, .caption = "Rのダウンロード(&D)", .enable = E::NotRecording,
              .help = "r.html", .by = H::R)

// ---------------------------------------------------------------- Window
KALDO_COMMAND(kDataWindow, 32897, .menu = M::Window, .caption = "データ入力ウィンドウ(&D)\tEsc",
              .prompt = "データ入力画面に戻る", .macro = "datainput", .recorded = "datainput();\r\n",
              .enable = E::NotInDataWindow)
KALDO_COMMAND(kResultWindow, 32898, .menu = M::Window, .caption = "統計結果ウィンドウ(&R)", .prompt = "統計結果を表示",
              .macro = "result", .recorded = "result();\r\n", .enable = E::NotInResultWindow)
// Beyond the original menus: the graph drawn last, shown again. It has no macro line.
KALDO_COMMAND(kGraphWindow, 33013, .menu = M::Window, .caption = "グラフウィンドウ(&G)",
              .prompt = "最後に描いたグラフをもう一度表示", .enable = E::GraphWindow)
KALDO_COMMAND(kCalculator, 32907, .menu = M::Window, .separated = true, .caption = "電卓を起動(&C)",
              .prompt = "アクセサリの電卓を起動", .by = H::Desktop)

// ---------------------------------------------------------------- Help
KALDO_COMMAND(kHelpTopics, 57667, .menu = M::Help, .caption = "トピックの検索(&H)",
              .prompt = "ヘルプ トピックの一覧\nヘルプ トピック", .by = H::Desktop)
KALDO_COMMAND(kAbout, 57664, .menu = M::Help, .separated = true, .caption = "バージョン情報 KALDO(&A)...",
              .prompt = "プログラム情報、バージョン、著作権を表示します。\nバージョン情報", .by = H::Desktop)
KALDO_COMMAND(kHomePage, 32899, .menu = M::Help, .caption = "KALDOのホームページを開く(&J)...",
              .prompt = "KALDOのホームページを開く", .by = H::Desktop)
// F1 (the page of what is shown) and the tool bar's help button.
KALDO_COMMAND(kHelp, 57670, .by = H::Desktop)
KALDO_COMMAND(kContextHelp, 57669, .by = H::Desktop)
