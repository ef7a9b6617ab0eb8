#pragma once
// The ranking object: values rounded to 7 decimals, with the mid-rank of each value and of each
// absolute value. Ranks are worked out by sorting when first asked for, so filling and ranking
// n values costs O(n log n); the results are those of counting smaller and equal values.
#include <cstddef>
#include <span>
#include <vector>

namespace kaldo {

class CRanking {
public:
    CRanking() = default;

    void Reset();
    // Rounds x as "%.7f" would print it and stores the result.
    void Add(double x);
    int Count() const { return static_cast<int>(value_.size()); }

    double Value(int i) const;  // kInvalid outside 0..count-1
    double Rank(int i) const;
    double AbsRank(int i) const;
    // The value of the first position whose rank equals r exactly; kInvalid when none.
    double ValueOfRank(double r) const;
    // Sum of ranks (or of rank^p) over positions i..j; kInvalid when i or j is out of range.
    double RankSum(int i, int j) const;
    double RankPowerSum(int i, int j, int p) const;
    // Sums of the absolute-value ranks over the negative and over the positive values.
    double NegativeAbsRankSum() const;
    double PositiveAbsRankSum() const;
    // How many positions have rank exactly r.
    int TieCount(double r) const;
    // Sum of t^p over the groups of tied values.
    double TiePowerSum(int p) const;

    // Orders the positions by ascending value (stable), moving ranks along.
    void Sort();
    // rank = absRank and value = |value| at every position.
    void UseAbsolute();

    static double Round7(double x);
    // The power of ten that lifts values all below 1 in magnitude until the largest is at least 1,
    // else 1. Ranks do not change under it, and seven decimals of the lifted values keep what
    // seven decimals keep of ordinary data: rounded as they stand, data in units of 1e-8 would
    // all tie at 0 or 1e-7.
    static double ScaleFor(std::span<const double> values);

private:
    // The ranks of the values (with the sizes of their groups of ties) and of the absolute values
    // are each worked out when first asked for: a test asks for one of them only.
    void EnsureRanks() const;
    void EnsureAbsRanks() const;
    void Changed() { ranksValid_ = absRanksValid_ = false; }

    std::vector<double> value_;
    mutable std::vector<double> rank_;
    mutable std::vector<std::size_t> tieGroups_;  // sizes of the groups of equal values, ascending
    mutable std::vector<double> absRank_;
    mutable std::vector<std::size_t> absTieGroups_;
    mutable bool ranksValid_ = true;
    mutable bool absRanksValid_ = true;
};

}  // namespace kaldo
