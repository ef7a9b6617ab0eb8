/*
 * Two small dense matrix types with 1-based indices. CMatrix15 keeps its elements and their
 * inverse in separate fixed arrays. Invert copies the leading block, scales it by powers of two,
 * factorises it with partial pivoting and solves for each column of the inverse; it writes the
 * inverse and sets the ok flag only when the condition estimate passes. CSquareMatrix stores
 * capacity-by-capacity elements row-major in one vector and tracks the block in use, which Set,
 * Multiply and Add extend and Clear empties.
 */
#include "statlib/Matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "statlib/Numeric.h"

namespace kaldo {
namespace {

constexpr int kN = CMatrix15::kOrder;
using Block = double[kN][kN];

// Largest absolute column sum of the leading n-by-n block: the matrix 1-norm used in the condition
// estimate.
double Norm1(const Block& m, int n) {
    double norm = 0;
    for (int j = 0; j < n; ++j) {
        double column = 0;
        for (int i = 0; i < n; ++i) column += std::fabs(m[i][j]);
        norm = std::max(norm, column);
    }
    return norm;
}

// Scales each row and then each column of the n-by-n block by a power of two so that its largest
// element lies in [0.5, 1): exact, and it makes the pivot choice and the singularity test
// independent of the units of the variables. Returns false for a zero row or column.
bool Balance(Block& b, int n, int rowExp[], int colExp[]) {
    for (int i = 0; i < n; ++i) {
        double m = 0;
        for (int j = 0; j < n; ++j) m = std::max(m, std::fabs(b[i][j]));
        if (m == 0.0) return false;
        // frexp gives m = f * 2^e with f in [0.5, 1), so dividing the row by 2^e puts its maximum
        // in that range; e.g. a maximum of 12 gives e = 4 and becomes 0.75.
        std::frexp(m, &rowExp[i]);
        for (int j = 0; j < n; ++j) b[i][j] = std::ldexp(b[i][j], -rowExp[i]);
    }
    for (int j = 0; j < n; ++j) {
        double m = 0;
        for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(b[i][j]));
        if (m == 0.0) return false;
        std::frexp(m, &colExp[j]);
        for (int i = 0; i < n; ++i) b[i][j] = std::ldexp(b[i][j], -colExp[j]);
    }
    return true;
}

}  // namespace

void CMatrix15::Reset() {
    for (int i = 0; i < kOrder; ++i)
        for (int j = 0; j < kOrder; ++j) a_[i][j] = inv_[i][j] = 0.0;
    n_ = 0;
    ok_ = false;
    det_ = 0.0;
}

void CMatrix15::SetElement(int i, int j, double v) {
    if (i >= 1 && i <= kOrder && j >= 1 && j <= kOrder) a_[i - 1][j - 1] = v;
}

double CMatrix15::GetElement(int i, int j) const {
    if (i < 1 || i > kOrder || j < 1 || j > kOrder) return kInvalid;
    return a_[i - 1][j - 1];
}

double CMatrix15::GetInverseElement(int i, int j) const {
    if (i < 1 || i > kOrder || j < 1 || j > kOrder) return kInvalid;
    return inv_[i - 1][j - 1];
}

bool CMatrix15::Invert(int n) {
    ok_ = false;
    det_ = 0.0;
    if (n < 1 || n > kOrder) {
        n_ = 0;
        return false;
    }
    // The order is recorded before any later failure, so Order reports n even when the inversion
    // fails.
    n_ = n;
    Block b;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // A NaN or infinity fails at once, with det_ still 0 and the inverse untouched.
            if (!std::isfinite(a_[i][j])) return false;
            b[i][j] = a_[i][j];
        }
    int rowExp[kN], colExp[kN];
    if (!Balance(b, n, rowExp, colExp)) return false;
    const double norm = Norm1(b, n);

    // LU factorisation with partial pivoting: P B = L U, L unit lower, both stored in b.
    int perm[kN];
    for (int i = 0; i < n; ++i) perm[i] = i;
    // The running product of the pivots is kept as a mantissa in [0.5, 1) and a separate power of
    // two, so it cannot overflow or underflow. E.g. pivots 0.75 then 0.5 leave mantissa 0.75 and
    // exponent -1, that is 0.375.
    double mantissa = 1.0;
    int exponent = 0;
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(b[i][k]) > std::fabs(b[pivot][k])) pivot = i;
        // The largest entry of the column is already chosen, so a zero pivot means the block is
        // exactly singular; det_ stays 0.
        if (b[pivot][k] == 0.0) return false;
        if (pivot != k) {
            std::swap(b[pivot], b[k]);
            std::swap(perm[pivot], perm[k]);
            // Each row swap flips the sign of the determinant.
            mantissa = -mantissa;
        }
        int e;
        mantissa = std::frexp(mantissa * b[k][k], &e);
        exponent += e;
        for (int i = k + 1; i < n; ++i) {
            b[i][k] /= b[k][k];
            for (int j = k + 1; j < n; ++j) b[i][j] -= b[i][k] * b[k][j];
        }
    }
    // The balancing divided each row and each column by a power of two, so the determinant is
    // multiplied back by all of them.
    for (int i = 0; i < n; ++i) exponent += rowExp[i] + colExp[i];
    det_ = std::ldexp(mantissa, exponent);

    // B^-1 column by column: solve L U x = P e_j.
    Block x;
    for (int j = 0; j < n; ++j) {
        double y[kN];
        for (int i = 0; i < n; ++i) {
            // Row i of P B is row perm[i] of B, so the permuted unit vector has its 1 where
            // perm[i] equals j. L has a unit diagonal, so no division is needed.
            double s = perm[i] == j ? 1.0 : 0.0;
            for (int k = 0; k < i; ++k) s -= b[i][k] * y[k];
            y[i] = s;
        }
        for (int i = n - 1; i >= 0; --i) {
            double s = y[i];
            for (int k = i + 1; k < n; ++k) s -= b[i][k] * y[k];
            y[i] = s / b[i][i];
        }
        for (int i = 0; i < n; ++i) x[i][j] = y[i];
    }
    const double inverseNorm = Norm1(x, n);
    // Reciprocal 1-norm condition number of the balanced block. When it is too small, or the
    // inverse is not finite, the method fails with det_ already set but ok_ false and inv_
    // unchanged.
    if (!std::isfinite(inverseNorm) || 1.0 / (norm * inverseNorm) < kSingularTolerance) return false;

    // A = R^-1 B C^-1 with R, C the balancing powers of two, so A^-1 = C B^-1 R.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) inv_[i][j] = std::ldexp(x[i][j], -(colExp[i] + rowExp[j]));
    ok_ = true;
    return true;
}

void CSquareMatrix::SetUp(int capacity) {
    capacity_ = std::max(capacity, 0);
    data_.assign(static_cast<std::size_t>(capacity_) * capacity_, 0.0);
    rows_ = columns_ = 0;
}

void CSquareMatrix::Release() {
    data_.clear();
    data_.shrink_to_fit();
    capacity_ = rows_ = columns_ = 0;
}

double CSquareMatrix::Get(int r, int c) const { return Inside(r, c) ? At(r, c) : kInvalid; }

void CSquareMatrix::Set(int r, int c, double v) {
    if (!Inside(r, c)) return;
    At(r, c) = v;
    rows_ = std::max(rows_, r);
    columns_ = std::max(columns_, c);
}

void CSquareMatrix::SetRows(int rows) {
    if (rows >= 0 && rows <= capacity_) rows_ = rows;
}

void CSquareMatrix::SetColumns(int columns) {
    if (columns >= 0 && columns <= capacity_) columns_ = columns;
}

void CSquareMatrix::Clear() { rows_ = columns_ = 0; }

void CSquareMatrix::Multiply(const CSquareMatrix& a, const CSquareMatrix& b, CSquareMatrix& c) {
    if (a.columns_ != b.rows_ || c.capacity_ < b.columns_ || c.capacity_ < a.rows_) return;
    // The product is built in a separate buffer so that c may be a or b without reading elements
    // it has already overwritten.
    std::vector<double> product(static_cast<std::size_t>(a.rows_) * b.columns_, 0.0);
    for (int i = 1; i <= a.rows_; ++i)
        for (int j = 1; j <= b.columns_; ++j) {
            double sum = 0;
            for (int k = 1; k <= a.columns_; ++k) sum += a.At(i, k) * b.At(k, j);
            product[static_cast<std::size_t>(i - 1) * b.columns_ + (j - 1)] = sum;
        }
    const int rows = a.rows_;
    const int columns = b.columns_;
    c.Clear();
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= columns; ++j) c.At(i, j) = product[static_cast<std::size_t>(i - 1) * columns + (j - 1)];
    c.rows_ = rows;
    c.columns_ = columns;
}

void CSquareMatrix::Add(const CSquareMatrix& a, const CSquareMatrix& b, CSquareMatrix& c) {
    if (a.rows_ != b.rows_ || a.columns_ != b.columns_ || c.capacity_ < a.rows_ || c.capacity_ < a.columns_) return;
    const int rows = a.rows_;
    const int columns = a.columns_;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= columns; ++j) c.At(i, j) = a.At(i, j) + b.At(i, j);
    c.rows_ = rows;
    c.columns_ = columns;
}

void CSquareMatrix::Scale(double x) {
    for (int i = 1; i <= rows_; ++i)
        for (int j = 1; j <= columns_; ++j) At(i, j) *= x;
}

void CSquareMatrix::Transpose() {
    // Every element of the full capacity storage is rewritten, so the old values are read from a
    // copy.
    const std::vector<double> copy = data_;
    for (int i = 0; i < capacity_; ++i)
        for (int j = 0; j < capacity_; ++j)
            data_[static_cast<std::size_t>(i) * capacity_ + j] = copy[static_cast<std::size_t>(j) * capacity_ + i];
    std::swap(rows_, columns_);
}

}  // namespace kaldo
