#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillane {

// "1 participant", "2 participants": a count with the noun in the number it takes.
inline std::string Counted(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace quillane
