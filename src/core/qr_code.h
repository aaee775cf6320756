// The module matrix of a QR code for a text, drawn by whoever shows it: the
// window as a picture, the native-messaging host as SVG.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::core {

// Dark and light modules, row by row, without the quiet zone.
struct QrMatrix {
  int width = 0;  // modules per side
  std::vector<std::uint8_t> dark;

  bool is_dark(int x, int y) const { return dark[static_cast<std::size_t>(y) * width + x] != 0; }
};

enum class QrFailure {
  none,
  too_long,     // more than the largest symbol holds at this error correction level
  unencodable,  // empty, or the encoder gave up for another reason
};

struct QrCode {
  QrMatrix matrix;  // empty unless failure is none
  QrFailure failure = QrFailure::none;
};

// Modules of light border every reader expects around the symbol.
inline constexpr int qr_quiet_zone = 4;

// Encodes the bytes of text (UTF-8) in byte mode at error correction level M,
// in the smallest symbol that holds them: at most 2331 bytes.
QrCode encode_qr(std::string_view text);

}  // namespace quorvel::core
