#include "statlib/Ranking.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "statlib/Numeric.h"
#include "text/Numbers.h"

namespace kaldo {
namespace {

// Orders NaN after every number so that sorting stays well defined.
bool Less(double a, double b) { return std::isnan(a) ? false : std::isnan(b) ? true : a < b; }
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Mid-ranks of keys: 1 + (number smaller) + (number of other equal values) / 2; with groups,
// the sizes of the groups of equal keys in ascending order of the keys. The keys are sorted
// together with their positions, which keeps a million of them in the cache's reach.
void MidRanks(const std::vector<double>& keys, std::vector<double>& ranks, std::vector<std::size_t>* groups) {
    const std::size_t n = keys.size();
    std::vector<std::pair<double, std::size_t>> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = {keys[i], i};
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return Less(a.first, b.first); });
    ranks.assign(n, 1.0);
    if (groups) groups->clear();
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i + 1;
        while (j < n && Same(order[j].first, order[i].first)) ++j;
        double mid = (static_cast<double>(i) + static_cast<double>(j) + 1.0) / 2.0;
        for (std::size_t k = i; k < j; ++k) ranks[order[k].second] = mid;
        if (groups) groups->push_back(j - i);
        i = j;
    }
}

}  // namespace

double CRanking::Round7(double x) {
    if (!std::isfinite(x)) return x;
    // Most values already have at most seven decimals. If x is the double nearest to q / 10^7
    // for an integer q, the seven-place decimal nearest to x is q / 10^7 (its grid is far
    // coarser than x's spacing below 10^8), so printing and reading back gives x itself.
    if (std::fabs(x) < 1e8) {
        const double q = std::nearbyint(x * 1e7);
        if (q / 1e7 == x) return x;
    }
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 7);
    if (result.ec != std::errc()) {
        return ParseDouble(FormatText("%.7f", x).c_str());
    }
    double rounded = 0.0;
    std::from_chars(buffer, result.ptr, rounded);
    return rounded;
}

double CRanking::ScaleFor(std::span<const double> values) {
    double largest = 0.0;
    for (double v : values)
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    double scale = 1.0;
    while (largest > 0.0 && largest * scale < 1.0 && scale < 1e300) scale *= 10.0;
    return scale;
}

void CRanking::Reset() {
    value_.clear();
    rank_.clear();
    tieGroups_.clear();
    absRank_.clear();
    absTieGroups_.clear();
    ranksValid_ = absRanksValid_ = true;
}

void CRanking::Add(double x) {
    value_.push_back(Round7(x));
    Changed();
}

void CRanking::EnsureRanks() const {
    if (ranksValid_) return;
    MidRanks(value_, rank_, &tieGroups_);
    ranksValid_ = true;
}

void CRanking::EnsureAbsRanks() const {
    if (absRanksValid_) return;
    std::vector<double> absolute(value_.size());
    std::transform(value_.begin(), value_.end(), absolute.begin(), [](double v) { return std::fabs(v); });
    MidRanks(absolute, absRank_, &absTieGroups_);
    absRanksValid_ = true;
}

double CRanking::Value(int i) const { return i >= 0 && i < Count() ? value_[static_cast<std::size_t>(i)] : kInvalid; }

double CRanking::Rank(int i) const {
    if (i < 0 || i >= Count()) return kInvalid;
    EnsureRanks();
    return rank_[static_cast<std::size_t>(i)];
}

double CRanking::AbsRank(int i) const {
    if (i < 0 || i >= Count()) return kInvalid;
    EnsureAbsRanks();
    return absRank_[static_cast<std::size_t>(i)];
}

double CRanking::ValueOfRank(double r) const {
    EnsureRanks();
    for (std::size_t i = 0; i < value_.size(); ++i)
        if (rank_[i] == r) return value_[i];
    return kInvalid;
}

double CRanking::RankSum(int i, int j) const { return RankPowerSum(i, j, 1); }

double CRanking::RankPowerSum(int i, int j, int p) const {
    if (i < 0 || i >= Count() || j < 0 || j >= Count()) return kInvalid;
    EnsureRanks();
    double sum = 0.0;
    for (int k = i; k <= j; ++k)
        sum += p == 1 ? rank_[static_cast<std::size_t>(k)] : std::pow(rank_[static_cast<std::size_t>(k)], p);
    return sum;
}

double CRanking::NegativeAbsRankSum() const {
    EnsureAbsRanks();
    double sum = 0.0;
    for (std::size_t i = 0; i < value_.size(); ++i)
        if (value_[i] < 0) sum += absRank_[i];
    return sum;
}

double CRanking::PositiveAbsRankSum() const {
    EnsureAbsRanks();
    double sum = 0.0;
    for (std::size_t i = 0; i < value_.size(); ++i)
        if (value_[i] > 0) sum += absRank_[i];
    return sum;
}

int CRanking::TieCount(double r) const {
    EnsureRanks();
    return static_cast<int>(std::count(rank_.begin(), rank_.end(), r));
}

double CRanking::TiePowerSum(int p) const {
    EnsureRanks();
    double sum = 0.0;
    for (std::size_t size : tieGroups_) sum += std::pow(static_cast<double>(size), p);
    return sum;
}

void CRanking::Sort() {
    // A rank depends only on the value and the other values, never on the position, so sorting
    // the values alone and ranking again on demand gives the ranks carried along.
    std::stable_sort(value_.begin(), value_.end(), Less);
    Changed();
}

void CRanking::UseAbsolute() {
    // The ranks of |value| are the old absolute ranks, so they follow from the new values too.
    for (double& v : value_) v = std::fabs(v);
    if (!absRanksValid_) {
        Changed();
        return;
    }
    rank_ = absRank_;
    tieGroups_ = absTieGroups_;
    ranksValid_ = true;
}

}  // namespace kaldo
