#pragma once
// Principal component analysis of the principal-component designation, on the variance-covariance
// matrix and on the correlation matrix, with the Jacobi eigen-solver it uses.
#include <array>

#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

// A symmetric matrix of order up to 20 diagonalised by Jacobi rotations, each annihilating the
// largest off-diagonal element. Indices are 1-based.
class CMatrix20 {
public:
    static constexpr int kOrder = 20;

    CMatrix20() { Reset(); }

    // A and the order zero, V the identity, not ok.
    void Reset();
    // Ignored unless 1 <= i, j <= 20.
    void SetElement(int i, int j, double v);
    double GetElement(int i, int j) const;

    // Diagonalises the leading n-by-n block. Fails (IsOk false) when n lies outside 1..20, the
    // block is not symmetric or holds a value that is not a number.
    void Decompose(int n);
    bool IsOk() const { return ok_; }
    int Order() const { return n_; }
    int Rotations() const { return rotations_; }

    // Rank a = 1 is the largest eigenvalue; 0 outside 1..n.
    double Eigenvalue(int a) const;
    // The eigenvalue of rank a as a fraction of the sum of all eigenvalues.
    double ContributionRatio(int a) const;
    // Component j of the unit eigenvector of rank a (sign as the rotations leave it).
    double EigenvectorComponent(int a, int j) const;

private:
    using Block = std::array<std::array<double, kOrder>, kOrder>;

    void Rotate();
    double OffDiagonalSquares() const;
    // The diagonal position holding the eigenvalue of rank a, or 0.
    int PositionOfRank(int a) const;

    Block a_;
    Block v_;
    int n_ = 0;
    bool ok_ = false;
    int rotations_ = 0;
};

// The report of the principal-component designation (rows incomplete across its columns are
// excluded for the length of the report). Needs 2 to 20 designated columns.
void PrincipalComponentAnalysis(CKALDODoc& doc);

CheckResult CheckPrincipalComponents(CommandContext& view);
RunOutcome RunPrincipalComponents(CommandContext& view);

}  // namespace kaldo
