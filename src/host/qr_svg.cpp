#include "host/qr_svg.h"

#include <charconv>

#include "core/qr_code.h"

namespace quorvel::host {
namespace {

void append_number(std::string& svg, int number) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  svg.append(digits, end);
}

}  // namespace

std::optional<std::string> qr_svg(std::string_view text) {
  const core::QrCode code = core::encode_qr(text);
  if (code.failure != core::QrFailure::none) return std::nullopt;
  const core::QrMatrix& matrix = code.matrix;
  const std::string side = std::to_string(matrix.width + 2 * core::qr_quiet_zone);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + ' ' + side +
                    "\" shape-rendering=\"crispEdges\"><rect width=\"" + side + "\" height=\"" + side +
                    "\" fill=\"#fff\"/><path fill=\"none\" stroke=\"#000\" d=\"";
  svg.reserve(svg.size() + matrix.dark.size() * 4);
  // Each run of dark modules in a row is one line a module thick through the
  // row's middle: the shortest text that draws them, and the reply carries it.
  for (int y = 0; y < matrix.width; ++y) {
    for (int x = 0; x < matrix.width;) {
      if (!matrix.is_dark(x, y)) {
        ++x;
        continue;
      }
      int run = 1;
      while (x + run < matrix.width && matrix.is_dark(x + run, y)) ++run;
      svg += 'M';
      append_number(svg, x + core::qr_quiet_zone);
      svg += ' ';
      append_number(svg, y + core::qr_quiet_zone);
      svg += ".5h";
      append_number(svg, run);
      x += run;
    }
  }
  svg += "\"/></svg>";
  return svg;
}

}  // namespace quorvel::host
