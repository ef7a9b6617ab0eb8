#pragma once
// Multiple linear regression and logistic regression of the regression designation, each with
// all designated variables, backward elimination or forward selection.
#include <vector>

#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

// The complete rows of the dependent column and the explanatory columns: per column its values in
// row order.
struct RegressionData {
    int n = 0;
    std::vector<double> y;
    std::vector<int> columns;            // every designated explanatory column, ascending
    std::vector<std::vector<double>> x;  // x[i] belongs to columns[i]

    static RegressionData Read(const CKALDODoc& doc);
    const std::vector<double>& Values(int column) const;
};

// ---------------------------------------------------------------- multiple regression

struct LinearFit {
    bool ok = false;
    int k = 0, n = 0;
    std::vector<int> columns;
    std::vector<double> a;             // a[0] the intercept, a[1..k]
    std::vector<double> standardized;  // [1..k]
    std::vector<double> partialF;      // [1..k]
    double syy = 0, sr = 0, se = 0, r2 = 0, r = 0, r2adj = 0, radj = 0, vr = 0, ve = 0, f = 0, p = 0;
};

// Least squares of y on the given columns (in the given order). Fails when the columns are
// linearly dependent (or more than 15), so that no equation is reported for them.
LinearFit FitLinear(const RegressionData& data, const std::vector<int>& columns);

void MultipleRegressionAll(CKALDODoc& doc);
void MultipleRegressionBackward(CKALDODoc& doc);
void MultipleRegressionForward(CKALDODoc& doc);

CheckResult CheckMultipleRegression(CommandContext& view);
RunOutcome RunMultipleRegression(CommandContext& view);

// ---------------------------------------------------------------- logistic regression

struct LogisticFit {
    enum class Status {
        Converged,     // the log-likelihood settled within the iteration limit
        NotConverged,  // the limit was reached, yet the coefficients approach a finite maximum
        Singular,      // the explanatory columns are linearly dependent or constant (or too many)
        Separated      // y is separated by the variables: the coefficients grow without bound
    };
    Status status = Status::Singular;
    int k = 0, n = 0;
    std::vector<int> columns;
    std::vector<double> beta;  // beta[0] the intercept
    std::vector<double> se;    // standard errors at beta
    std::vector<double> p;     // Wald p values
    int iterations = 0;
    double lOld = 0, lNew = 0, change = 0;
    int hits = 0;

    bool Usable() const { return status == Status::Converged || status == Status::NotConverged; }
};

// Newton-Raphson from coefficients of 1e-6 on the explanatory columns taken about their means.
LogisticFit FitLogistic(const RegressionData& data, const std::vector<int>& columns);

void LogisticRegressionAll(CKALDODoc& doc);
void LogisticRegressionBackward(CKALDODoc& doc);
void LogisticRegressionForward(CKALDODoc& doc);

CheckResult CheckLogisticRegression(CommandContext& view);
RunOutcome RunLogisticRegression(CommandContext& view);

}  // namespace kaldo
