/*
 * Turns R's field names and texts into a Request, and a Result back into the list that R reads.
 * FieldTextsOf pairs the two vectors, RequestOf reads the pairs in order and gives up at the first
 * one refused, and Reply ends the call with a value, an error or a thrown interrupt.
 */
#include "r/src/r_reply.h"

namespace quillane::r {

FieldTexts FieldTextsOf(const Rcpp::CharacterVector& fields, const Rcpp::CharacterVector& texts) {
  FieldTexts pairs;
  for (R_xlen_t i = 0; i < fields.size() && i < texts.size(); ++i)
    pairs.emplace_back(Rcpp::as<std::string>(fields[i]), Rcpp::as<std::string>(texts[i]));
  return pairs;
}

Result<Request> RequestOf(const FieldTexts& fields, Request start) {
  Request request = std::move(start);
  for (const auto& [field, text] : fields) {
    // A refused text "loss=x" of the field "set" is reported under "loss"; without a '=' the whole
    // text serves as the name.
    Result<> read = ReadField(request, field, text, Spelling::Keyword);
    if (read) continue;
    // A parameter is an argument of its own in R (loss = 0.5): the error names it.
    if (read.error().field == "set") read.error().field = text.substr(0, text.find('='));
    return PassOn(read);
  }
  return request;
}

namespace {

const char* KindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Usage:
      return "usage";
    case ErrorKind::Interrupted:
      return "interrupted";
    case ErrorKind::Failure:
      break;
  }
  return "failure";
}

}  // namespace

SEXP Reply(Result<SEXP> result) {
  if (result) return Rcpp::List::create(Rcpp::Named("value") = *result);
  const Error& error = result.error();
  if (error.kind == ErrorKind::Interrupted) throw Rcpp::internal::InterruptedException();
  return Rcpp::List::create(Rcpp::Named("error") =
                                Rcpp::List::create(Rcpp::Named("kind") = KindName(error.kind),
                                                   Rcpp::Named("message") = error.message,
                                                   Rcpp::Named("field") = error.field));
}

// A double holds each whole number below 2^53 exactly: 9007199254740991 goes out as a number,
// 9007199254740992 as a string.
SEXP SeedValue(std::uint64_t seed) {
  constexpr std::uint64_t exact = std::uint64_t{1} << 53;
  if (seed < exact) return Rcpp::wrap(static_cast<double>(seed));
  return Rcpp::wrap(std::to_string(seed));
}

}  // namespace quillane::r
