#pragma once
// Boost.Math error policy of the statistics library: no exceptions and no errno; a pole or an
// overflow gives the infinite value, which the callers either want or have ruled out beforehand.
// Include only from .cpp files: Boost.Math headers are slow to compile.
#include <boost/math/policies/policy.hpp>

namespace kaldo {

using StatPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>>;

}  // namespace kaldo
