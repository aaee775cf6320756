/*
 * Builds the request parts from a service's document, turning its header lines and reply key from
 * UTF-8 into GBK.
 */
#include "core/own_service_request.h"

#include "text/code_page.h"

namespace quorvel::core {

OwnRequestParts own_request_parts(const catalogue::OwnService& service, KeySource key) {
  return {text::utf8_to_gbk(service.headers), url_encoding_named(service.encoding),
          text::utf8_to_gbk(service.reply_key), std::move(key)};
}

}  // namespace quorvel::core
