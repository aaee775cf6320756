// Fetches one URL with http_request and reports the body size and the time
// taken; run under /usr/bin/time -v by compare_with_curl.sh for peak memory.
#include <chrono>
#include <cstdio>

#include "http/http_request.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s URL\n", argv[0]);
    return 2;
  }
  quorvel::http::HttpRequestOptions options;
  options.url = argv[1];
  quorvel::http::HttpResponse response;
  const auto start = std::chrono::steady_clock::now();
  quorvel::http::http_request(options, response);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%zu bytes in %.3f s (%.0f MiB/s)\n", response.body_bytes.size(), took.count(),
              static_cast<double>(response.body_bytes.size()) / (1 << 20) / took.count());
  return response.body_bytes.empty() ? 1 : 0;
}
