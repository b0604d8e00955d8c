#include "accounts/account_runner.h"

#include "accounts/associative_account.h"
#include "accounts/exemplar_account.h"
#include "accounts/regression_account.h"
#include "kernel/kernel_design.h"

namespace quillane {

bool FastPathTakes(const ModelParameters& design) {
  switch (design.account) {
    case AccountId::Exemplar:
      return kernel::FitsKernel(design);
    case AccountId::Distinctive:  // the kernel, or the reference path where it does not fit
    case AccountId::Associative:
    case AccountId::Regression:
      return true;  // their one path, plain C++, is fast enough for a fit
  }
  return false;
}

std::unique_ptr<AccountRunner> MakeRunner(AccountId account, const RunnerNeeds& needs) {
  switch (account) {
    case AccountId::Exemplar:
    case AccountId::Distinctive:
      return std::make_unique<ExemplarRunner>(needs);
    case AccountId::Associative:
      return std::make_unique<AssociativeRunner>(needs);
    case AccountId::Regression:
      return std::make_unique<RegressionRunner>();
  }
  return nullptr;
}

}  // namespace quillane
