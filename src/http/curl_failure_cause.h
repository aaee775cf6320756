// What a libcurl transfer's result code, and what it learnt on the way, say
// about why it failed.
#pragma once

#include <curl/curl.h>

#include <string_view>

#include "http/transfer_cause.h"

namespace quorvel::http {

struct CurlOutcome {
  CURLcode result = CURLE_OK;
  long verify_result = 0;  // CURLINFO_SSL_VERIFYRESULT: an X509_V_ERR_* code, 0 when verified
  long os_errno = 0;       // CURLINFO_OS_ERRNO
  bool via_proxy = false;
  long proxy_connect_code = 0;  // CURLINFO_HTTP_CONNECTCODE: the proxy's answer to CONNECT
  long response_code = 0;       // CURLINFO_RESPONSE_CODE of the last response, 0 for none
  std::string_view error_text;  // what libcurl wrote to CURLOPT_ERRORBUFFER
};

TransferCause curl_failure_cause(const CurlOutcome& outcome);

}  // namespace quorvel::http
