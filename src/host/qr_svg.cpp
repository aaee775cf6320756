#include "host/qr_svg.h"

#include "core/qr_code.h"

namespace quorvel::host {

std::optional<std::string> qr_svg(std::string_view text) {
  const core::QrCode code = core::encode_qr(text);
  if (code.failure != core::QrFailure::none) return std::nullopt;
  const core::QrMatrix& matrix = code.matrix;
  const std::string side = std::to_string(matrix.width + 2 * core::qr_quiet_zone);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + ' ' + side +
                    "\" shape-rendering=\"crispEdges\"><rect width=\"" + side + "\" height=\"" + side +
                    "\" fill=\"#fff\"/><path fill=\"#000\" d=\"";
  // One run of dark modules per subpath keeps the text short.
  for (int y = 0; y < matrix.width; ++y) {
    for (int x = 0; x < matrix.width;) {
      if (!matrix.is_dark(x, y)) {
        ++x;
        continue;
      }
      int run = 1;
      while (x + run < matrix.width && matrix.is_dark(x + run, y)) ++run;
      svg += 'M' + std::to_string(x + core::qr_quiet_zone) + ' ' + std::to_string(y + core::qr_quiet_zone) +
             'h' + std::to_string(run) + "v1h-" + std::to_string(run) + 'z';
      x += run;
    }
  }
  svg += "\"/></svg>";
  return svg;
}

}  // namespace quorvel::host
