#pragma once
// Small dense matrices of the analyses, with 1-based indices.
#include <vector>

namespace kaldo {

// A fixed 15-by-15 matrix that inverts its leading n-by-n block.
class CMatrix15 {
public:
    static constexpr int kOrder = 15;
    // Reciprocal condition number (1-norm, after balancing rows and columns) below which a matrix
    // counts as singular: its inverse would carry no correct digit.
    static constexpr double kSingularTolerance = 1e-12;

    CMatrix15() { Reset(); }

    // Every element and the inverse zero, order 0, not ok.
    void Reset();
    // Ignored unless 1 <= i, j <= 15.
    void SetElement(int i, int j, double v);
    // kInvalid unless 1 <= i, j <= 15.
    double GetElement(int i, int j) const;
    double GetInverseElement(int i, int j) const;

    // Inverts the leading n-by-n block into the inverse and returns the success flag. Fails, leaving
    // the inverse as it was, when n lies outside 1..15, an element is not finite, or the block is
    // singular or numerically singular.
    bool Invert(int n);
    bool IsOk() const { return ok_; }
    int Order() const { return n_; }
    // Determinant of the block of the last inversion (0 when it was exactly singular or n was
    // outside 1..15).
    double Determinant() const { return det_; }

private:
    double a_[kOrder][kOrder];
    double inv_[kOrder][kOrder];
    int n_;
    bool ok_;
    double det_;
};

// An n-by-n matrix of a given capacity with a used block of rows by columns.
class CSquareMatrix {
public:
    CSquareMatrix() = default;
    explicit CSquareMatrix(int capacity) { SetUp(capacity); }

    // Allocates capacity rows of capacity zeros; nothing in use.
    void SetUp(int capacity);
    void Release();

    int Capacity() const { return capacity_; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // kInvalid unless 1 <= r, c <= capacity.
    double Get(int r, int c) const;
    // Ignored outside 1..capacity; raises the rows and columns in use to cover (r, c).
    void Set(int r, int c, double v);
    // Accepted only for 0..capacity.
    void SetRows(int rows);
    void SetColumns(int columns);
    // Nothing in use; the elements stay.
    void Clear();

    // c = a x b. Nothing happens unless a's columns equal b's rows and c can hold the product.
    // c may be a or b.
    static void Multiply(const CSquareMatrix& a, const CSquareMatrix& b, CSquareMatrix& c);
    // c = a + b. Nothing happens unless a and b have the same shape and c can hold it.
    static void Add(const CSquareMatrix& a, const CSquareMatrix& b, CSquareMatrix& c);
    // Multiplies every element in use by x.
    void Scale(double x);
    // Replaces the matrix by its transpose; rows and columns in use are swapped.
    void Transpose();

private:
    double& At(int r, int c) { return data_[static_cast<std::size_t>(r - 1) * capacity_ + (c - 1)]; }
    double At(int r, int c) const { return data_[static_cast<std::size_t>(r - 1) * capacity_ + (c - 1)]; }
    bool Inside(int r, int c) const { return r >= 1 && r <= capacity_ && c >= 1 && c <= capacity_; }

    std::vector<double> data_;
    int capacity_ = 0;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace kaldo
