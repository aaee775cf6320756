// The plain libcurl baseline: one fresh easy handle per address read from
// standard input, the address escaped into the service URL, the reply
// written to standard output. Usage: libcurl_loop SERVICE_URL_PREFIX < addresses
#include <curl/curl.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SERVICE_URL_PREFIX < addresses\n", argv[0]);
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::string address;
  int failures = 0;
  while (std::getline(std::cin, address)) {
    if (address.empty()) continue;
    CURL* easy = curl_easy_init();
    char* escaped = curl_easy_escape(easy, address.data(), static_cast<int>(address.size()));
    const std::string url = argv[1] + std::string(escaped);
    curl_free(escaped);
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(easy) != CURLE_OK) ++failures;
    curl_easy_cleanup(easy);
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fputc('\n', stdout);
  }
  curl_global_cleanup();
  return failures == 0 ? 0 : 1;
}
