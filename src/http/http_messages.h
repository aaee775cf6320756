// The numbered failure messages of http_request, as GBK text.
#pragma once

#include "text/text.h"

namespace quorvel::http {

enum class HttpFailure {
  platform_unusable = 700,
  url_unsplittable = 701,
  session = 702,
  connection = 703,
  request = 704,
  timeouts = 705,
  credentials = 707,
  cookie_option = 708,
  redirect_option = 709,
  headers = 710,
  send = 711,
  no_response = 712,
  read = 713,
  body_too_large = 714,
  deadline_passed = 715,
};

const text::Text& http_failure_message(HttpFailure failure);

}  // namespace quorvel::http
