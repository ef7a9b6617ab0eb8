#include "statlib/Matrix.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "statlib/Numeric.h"

namespace kaldo {
namespace {

using Rows = std::vector<std::vector<double>>;

CMatrix15 Load(const Rows& rows) {
    CMatrix15 m;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m.SetElement(static_cast<int>(i + 1), static_cast<int>(j + 1), rows[i][j]);
    return m;
}

// Largest |A INV - I| over the n-by-n block, relative to nothing: the inverse of a balanced
// problem is exact to a few units of rounding times the condition number.
double IdentityError(const CMatrix15& m, int n) {
    double worst = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0;
            for (int k = 1; k <= n; ++k) s += m.GetElement(i, k) * m.GetInverseElement(k, j);
            worst = std::max(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
        }
    return worst;
}

// X'X of a design whose columns are x1, x2 and x3 = x1 + x2 (and more), from decimal data.
CMatrix15 CrossProducts(int rows, bool collinear) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> digits(0, 9999);
    std::vector<std::vector<double>> x(rows, std::vector<double>(4));
    for (auto& r : x) {
        r[0] = 1.0;
        r[1] = digits(gen) / 100.0;
        r[2] = digits(gen) / 1000.0;
        r[3] = collinear ? r[1] + r[2] : digits(gen) / 10.0;
    }
    CMatrix15 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (const auto& r : x) s += r[i] * r[j];
            m.SetElement(i + 1, j + 1, s);
        }
    return m;
}

TEST(Matrix15, InvertsAndGivesTheDeterminant) {
    struct Case {
        Rows a;
        Rows inverse;
        double det;
    };
    const Case cases[] = {
        {{{4, 7}, {2, 6}}, {{0.6, -0.7}, {-0.2, 0.4}}, 10},
        {{{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}, -1},  // needs a row exchange
        {{{2, 0, 0}, {0, 0, 3}, {0, 5, 0}}, {{0.5, 0, 0}, {0, 0, 0.2}, {0, 1.0 / 3, 0}}, -30},
        {{{1e-9, 0}, {0, 1e9}}, {{1e9, 0}, {0, 1e-9}}, 1},  // scales far apart are no singularity
    };
    for (const auto& c : cases) {
        CMatrix15 m = Load(c.a);
        const int n = static_cast<int>(c.a.size());
        ASSERT_TRUE(m.Invert(n));
        EXPECT_TRUE(m.IsOk());
        EXPECT_EQ(m.Order(), n);
        EXPECT_NEAR(m.Determinant(), c.det, 1e-12 * std::fabs(c.det));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_NEAR(m.GetInverseElement(i + 1, j + 1), c.inverse[i][j],
                            1e-15 + 1e-14 * std::fabs(c.inverse[i][j]));
    }
}

TEST(Matrix15, InvertsWellConditionedMatricesOfEveryOrder) {
    std::mt19937 gen(3);
    std::normal_distribution<double> normal;
    for (int n = 1; n <= CMatrix15::kOrder; ++n) {
        CMatrix15 m;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) m.SetElement(i, j, normal(gen) + (i == j ? 2.0 * n : 0.0));
        ASSERT_TRUE(m.Invert(n)) << n;
        EXPECT_LT(IdentityError(m, n), 1e-13) << n;
    }
}

// Hilbert matrix of order 6 (condition 1.5e7): hard but not singular, with an integer inverse.
TEST(Matrix15, InvertsAnIllConditionedButRegularMatrix) {
    CMatrix15 m;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) m.SetElement(i, j, 1.0 / (i + j - 1));
    ASSERT_TRUE(m.Invert(6));
    EXPECT_NEAR(m.GetInverseElement(1, 1), 36, 1e-7);
    EXPECT_NEAR(m.GetInverseElement(6, 6), 698544, 698544 * 1e-8);
    EXPECT_NEAR(m.GetInverseElement(3, 4), -1411200, 1411200 * 1e-8);
    EXPECT_NEAR(m.Determinant(), 5.3672998873586877e-18, 1e-25);
}

// Singular and numerically singular blocks fail, whatever path a factorisation without pivoting
// would have taken, and leave the previous inverse in place.
TEST(Matrix15, RefusesSingularMatrices) {
    const Rows singular[] = {
        {{2, 4}, {1, 2}},                   // proportional rows
        {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},  // third row = 2 x second - first
        {{1, 1, 2}, {1, 3, 4}, {2, 4, 6}},  // third column = first + second, no zero pivot early
        {{0, 0}, {0, 0}},
        {{1, 2}, {0, 0}},
        {{1.1, 2.2, 3.3}, {0.3, 0.7, 1.0}, {2.5, 1.5, 4.0}},  // decimal X3 = X1 + X2
    };
    for (const auto& a : singular) {
        CMatrix15 m = Load(a);
        m.SetElement(15, 15, 1.0);  // outside the block, so irrelevant
        EXPECT_FALSE(m.Invert(static_cast<int>(a.size())));
        EXPECT_FALSE(m.IsOk());
    }

    CMatrix15 m = Load({{4, 7}, {2, 6}});
    ASSERT_TRUE(m.Invert(2));
    const double before = m.GetInverseElement(1, 1);
    m.SetElement(2, 1, 8);
    m.SetElement(2, 2, 14);
    EXPECT_FALSE(m.Invert(2));
    EXPECT_EQ(m.GetInverseElement(1, 1), before);  // unchanged
}

// The cross-product matrix of a regression with X3 = X1 + X2 is singular up to the rounding of
// its sums; the same design with an independent X3 is regular.
TEST(Matrix15, RefusesACollinearRegressionButNotARegularOne) {
    for (int rows : {10, 200, 10000}) {
        CMatrix15 collinear = CrossProducts(rows, true);
        EXPECT_FALSE(collinear.Invert(4)) << rows;
        CMatrix15 regular = CrossProducts(rows, false);
        EXPECT_TRUE(regular.Invert(4)) << rows;
    }
}

TEST(Matrix15, OrderOutsideTheRangeOrNonFiniteElements) {
    CMatrix15 m = Load({{1, 0}, {0, 1}});
    EXPECT_FALSE(m.Invert(0));
    EXPECT_EQ(m.Order(), 0);
    EXPECT_FALSE(m.Invert(16));
    m.SetElement(1, 2, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(m.Invert(2));
    m.SetElement(1, 2, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(m.Invert(2));
}

TEST(Matrix15, ElementAccessIsOneBased) {
    CMatrix15 m;
    m.SetElement(1, 1, 5);
    m.SetElement(15, 15, 6);
    m.SetElement(0, 1, 7);   // ignored
    m.SetElement(16, 1, 7);  // ignored
    EXPECT_EQ(m.GetElement(1, 1), 5);
    EXPECT_EQ(m.GetElement(15, 15), 6);
    EXPECT_EQ(m.GetElement(0, 1), kInvalid);
    EXPECT_EQ(m.GetElement(1, 16), kInvalid);
    EXPECT_EQ(m.GetInverseElement(16, 1), kInvalid);
    EXPECT_FALSE(m.IsOk());
    m.Reset();
    EXPECT_EQ(m.GetElement(1, 1), 0.0);
    EXPECT_EQ(m.GetElement(15, 15), 0.0);
}

CSquareMatrix Square(int capacity, const Rows& rows) {
    CSquareMatrix m(capacity);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m.Set(static_cast<int>(i + 1), static_cast<int>(j + 1), rows[i][j]);
    return m;
}

void ExpectBlock(const CSquareMatrix& m, const Rows& rows) {
    ASSERT_EQ(m.Rows(), static_cast<int>(rows.size()));
    ASSERT_EQ(m.Columns(), static_cast<int>(rows[0].size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            EXPECT_EQ(m.Get(static_cast<int>(i + 1), static_cast<int>(j + 1)), rows[i][j]) << i << "," << j;
}

TEST(SquareMatrix, ProductsSumsScalingAndTransposition) {
    const CSquareMatrix a = Square(4, {{1, 2, 3}, {4, 5, 6}});
    const CSquareMatrix b = Square(4, {{1, 0}, {0, 1}, {2, -1}});
    CSquareMatrix c(4);
    CSquareMatrix::Multiply(a, b, c);
    ExpectBlock(c, {{7, -1}, {16, -1}});

    CSquareMatrix d = Square(4, {{1, 1}, {1, 1}});
    CSquareMatrix::Add(c, d, d);  // the target may be an operand
    ExpectBlock(d, {{8, 0}, {17, 0}});
    d.Scale(0.5);
    ExpectBlock(d, {{4, 0}, {8.5, 0}});

    CSquareMatrix t = a;
    t.Transpose();
    ExpectBlock(t, {{1, 4}, {2, 5}, {3, 6}});

    CSquareMatrix::Multiply(a, t, t);  // a a^T into one of its operands
    ExpectBlock(t, {{14, 32}, {32, 77}});
}

TEST(SquareMatrix, MismatchedShapesLeaveTheTargetUnchanged) {
    const CSquareMatrix a = Square(3, {{1, 2, 3}, {4, 5, 6}});
    const CSquareMatrix b = Square(3, {{1, 2}, {3, 4}});
    CSquareMatrix c = Square(3, {{9}});
    CSquareMatrix::Multiply(a, b, c);  // 2x3 times 2x2
    ExpectBlock(c, {{9}});
    CSquareMatrix::Add(a, b, c);
    ExpectBlock(c, {{9}});
    CSquareMatrix small(1);
    CSquareMatrix::Multiply(b, b, small);  // the product does not fit
    EXPECT_EQ(small.Rows(), 0);
}

TEST(SquareMatrix, AccessAndShape) {
    CSquareMatrix m(3);
    EXPECT_EQ(m.Capacity(), 3);
    EXPECT_EQ(m.Rows(), 0);
    m.Set(2, 3, 1.5);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Columns(), 3);
    m.Set(4, 1, 2.0);  // ignored
    EXPECT_EQ(m.Get(4, 1), kInvalid);
    EXPECT_EQ(m.Get(0, 1), kInvalid);
    EXPECT_EQ(m.Get(3, 3), 0.0);
    m.SetRows(4);  // refused
    EXPECT_EQ(m.Rows(), 2);
    m.SetRows(1);
    EXPECT_EQ(m.Rows(), 1);
    m.Clear();
    EXPECT_EQ(m.Rows(), 0);
    EXPECT_EQ(m.Columns(), 0);
    EXPECT_EQ(m.Get(2, 3), 1.5);  // elements stay
    m.Release();
    EXPECT_EQ(m.Capacity(), 0);
    EXPECT_EQ(m.Get(1, 1), kInvalid);
}

}  // namespace
}  // namespace kaldo
