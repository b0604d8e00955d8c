#pragma once

#include <cstdint>

namespace quillane {

// The 0.975 quantile of Student's t distribution with df degrees of freedom (df >= 1): the factor
// of a two-sided 95 % confidence interval of a mean. 12.706... for df = 1, 1.95996... as df grows.
double StudentT975(std::uint64_t df);

}  // namespace quillane
