#pragma once

#include <optional>
#include <string_view>

namespace quillane {

// The kinds of picture a chart file can be, told by the file name's extension.
enum class ChartFormat { Png, Svg, Pdf };

// .png, .svg or .pdf (in any case) at the end of the name; nothing for any other name.
std::optional<ChartFormat> ChartFormatOf(std::string_view fileName);

}  // namespace quillane
