#pragma once

// A request as Python describes it: the fields of quillane/request.h with the texts of their
// values, read and checked by the request layer with Python's names for them.

#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "quillane/batch.h"
#include "quillane/request.h"

namespace quillane::python {

// (field, text) as ReadField takes them: ("runs", "10000"), ("set", "loss=0.5"), in order.
using FieldTexts = std::vector<std::pair<std::string, std::string>>;

// The request of the fields, each read on its own; the error names the field as Python does.
Result<Request> RequestOf(const FieldTexts& fields, Request start = {});

// The batch of a request, checked as a whole.
Result<Batch> BatchOf(const Request& request);

}  // namespace quillane::python
