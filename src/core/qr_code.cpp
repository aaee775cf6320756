#include "core/qr_code.h"

#include <qrencode.h>

#include <cerrno>
#include <string>

#include "text/c_handle.h"

namespace quorvel::core {

QrCode encode_qr(std::string_view text) {
  // The encoder reads a C string: a zero byte would cut the text short.
  if (text.empty() || text.find('\0') != std::string_view::npos) return {{}, QrFailure::unencodable};
  const std::string terminated(text);
  errno = 0;
  const text::CHandle<QRcode, QRcode_free> code(QRcode_encodeString8bit(terminated.c_str(), 0, QR_ECLEVEL_M));
  if (!code) return {{}, errno == ERANGE ? QrFailure::too_long : QrFailure::unencodable};

  QrMatrix matrix;
  matrix.width = code->width;
  matrix.dark.reserve(static_cast<std::size_t>(code->width) * code->width);
  // The least significant bit of each byte tells dark from light.
  for (int i = 0; i < code->width * code->width; ++i) matrix.dark.push_back(code->data[i] & 1);
  return {std::move(matrix), QrFailure::none};
}

}  // namespace quorvel::core
