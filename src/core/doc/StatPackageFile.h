#pragma once
// The statistics packages' data files: SPSS .sav/.zsav and .por, Stata .dta, SAS .sas7bdat and
// transport .xpt are read; .sav and Stata 14+ .dta (format 118, UTF-8) are written. Everything happens
// in memory: the caller reads and writes the file, so a damaged file never meets the file system here.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/ForeignTable.h"

namespace kaldo {

enum class StatFormat { Sav, Por, Dta, Sas7bdat, Xport };  // .zsav is read as Sav

// More variables than this is taken for a hostile header: the library allocates per variable.
inline constexpr long kMaxStatVariables = 100000;

// Reads the file image bytes. sink gets the variables once (from the header: value labels that
// the file keeps after its data are missing there), then every value that is not missing, row by
// row; variables (may be null) gets the full list with every value label. False with *whyUtf8 (may
// be null) when the bytes are not such a file, are damaged or cut short; the sink may then have
// received part of the data, to be thrown away.
bool ReadStatFile(StatFormat format, std::string_view bytes, IRecordSink& sink, std::vector<ForeignVariable>* variables,
                  std::string* whyUtf8);

// A renamed variable: {the column's name, the name written}.
using StatRenaming = std::pair<std::string, std::string>;

// The file image of an SPSS .sav (bytecode-compressed, UTF-8) holding the table. A column name that
// is not a valid variable name is made one and the name itself becomes the variable's label;
// renamed (may be null) gets one entry for each such column. Nothing, with *whyUtf8, when the table
// cannot be written (a text too long for a string variable, a number that is not finite, ...).
std::optional<std::string> WriteSavFile(const ForeignTable& table, std::vector<StatRenaming>* renamed,
                                        std::string* whyUtf8);

// The same for a Stata .dta of format 118 (Stata 14 and later).
std::optional<std::string> WriteDtaFile(const ForeignTable& table, std::vector<StatRenaming>* renamed,
                                        std::string* whyUtf8);

// The variable names the writers would give the table's columns, in order (what renamed reports,
// for every column). For the caller's preview and for tests.
std::vector<std::string> SavVariableNames(const ForeignTable& table);
std::vector<std::string> DtaVariableNames(const ForeignTable& table);

}  // namespace kaldo
