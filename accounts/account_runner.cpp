#include "accounts/account_runner.h"

#include "accounts/exemplar_account.h"
#include "kernel/kernel_design.h"

namespace quillane {

bool FastPathTakes(const ModelParameters& design) {
  switch (design.account) {
    case AccountId::Exemplar:
      return kernel::FitsKernel(design);
  }
  return false;
}

std::unique_ptr<AccountRunner> MakeRunner(AccountId account, const RunnerNeeds& needs) {
  switch (account) {
    case AccountId::Exemplar:
      return std::make_unique<ExemplarRunner>(needs);
  }
  return nullptr;
}

}  // namespace quillane
