/*
 * Copies a picture into a tightly packed grey buffer, lets zbar scan it for QR codes only, and
 * collects the text of each symbol found. The scanner and the image are released by their smart
 * pointers on every return.
 */
#include "app/qr_decoder.h"

#include <zbar.h>

#include <memory>

namespace quorvel::testing {

std::vector<std::string> decode_qr_codes(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  // The decoder wants rows without padding.
  std::vector<unsigned char> pixels;
  pixels.reserve(static_cast<std::size_t>(grey.width()) * grey.height());
  // Qt pads each scan line to a multiple of four bytes: a picture 331 wide has 332 per line, and
  // copying the padding would shift every following row.
  for (int y = 0; y < grey.height(); ++y)
    pixels.insert(pixels.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());

  const std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)> scanner(
      zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
  // ZBAR_NONE addresses all symbol types, so this must come before QR codes are enabled; the other
  // way round nothing would be found.
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  const std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> image(
      zbar::zbar_image_create(), &zbar::zbar_image_destroy);
  zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(grey.width()),
                            static_cast<unsigned>(grey.height()));
  // Without a cleanup handler zbar does not free the buffer. It belongs to the vector, which is
  // declared before the image and so outlives it.
  zbar::zbar_image_set_data(image.get(), pixels.data(), pixels.size(), nullptr);

  std::vector<std::string> texts;
  if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0) return texts;
  for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
       symbol = zbar::zbar_symbol_next(symbol))
    texts.emplace_back(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
  return texts;
}

}  // namespace quorvel::testing
