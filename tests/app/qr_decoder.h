// Reads QR codes back out of a picture with a real decoder, as a phone would.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace quorvel::testing {

// The texts of every QR code found in the picture, as the decoder reports them (UTF-8).
std::vector<std::string> decode_qr_codes(const QImage& picture);

}  // namespace quorvel::testing
