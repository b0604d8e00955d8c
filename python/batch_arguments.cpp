/*
 * Turns field texts into a request, and a request into a checked batch, passing on the first error
 * met.
 */
#include "python/batch_arguments.h"

namespace quillane::python {

// Fields are applied in order on top of `start`, so fields not named keep its values.
Result<Request> RequestOf(const FieldTexts& fields, Request start) {
  Request request = std::move(start);
  for (const auto& [field, text] : fields)
    if (Result<> read = ReadField(request, field, text, Spelling::Keyword); !read)
      return std::unexpected(std::move(read.error()));
  return request;
}

Result<Batch> BatchOf(const Request& request) {
  if (Result<> checked = CheckBatchRequest(request, Spelling::Keyword); !checked)
    return std::unexpected(std::move(checked.error()));
  // A missing seed becomes 0 here and a missing run count becomes 1.
  Batch batch = quillane::BatchOf(request, request.seed.value_or(0));
  batch.runs = request.runs.value_or(1);
  batch.keepPoints = true;
  // The design is worked out only for its error and then dropped.
  if (Result<BatchDesign> checked = quillane::DesignOf(batch); !checked)
    return std::unexpected(std::move(checked.error()));
  return batch;
}

}  // namespace quillane::python
