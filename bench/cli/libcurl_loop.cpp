// The plain libcurl baseline: one fresh easy handle per address read from
// standard input, the address escaped into the service URL, the replies
// written to standard output in the order read. With PARALLEL, that many
// threads take the addresses in turn, each request on its own easy handle.
// Usage: libcurl_loop SERVICE_URL_PREFIX [PARALLEL] < addresses
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The reply, or nothing when the request failed.
bool fetch(const std::string& prefix, const std::string& address, std::string& body) {
  CURL* easy = curl_easy_init();
  char* escaped = curl_easy_escape(easy, address.data(), static_cast<int>(address.size()));
  const std::string url = prefix + escaped;
  curl_free(escaped);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keep);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  const bool ok = curl_easy_perform(easy) == CURLE_OK;
  curl_easy_cleanup(easy);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s SERVICE_URL_PREFIX [PARALLEL] < addresses\n", argv[0]);
    return 2;
  }
  const std::string prefix = argv[1];
  const int parallel = argc == 3 ? std::max(1, std::stoi(argv[2])) : 1;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::vector<std::string> addresses;
  for (std::string address; std::getline(std::cin, address);)
    if (!address.empty()) addresses.push_back(address);

  std::vector<std::string> bodies(addresses.size());
  std::atomic<std::size_t> next{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < parallel; ++i) {
    threads.emplace_back([&] {
      for (std::size_t n = next++; n < addresses.size(); n = next++)
        if (!fetch(prefix, addresses[n], bodies[n])) ++failures;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& body : bodies) {
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fputc('\n', stdout);
  }
  curl_global_cleanup();
  return failures == 0 ? 0 : 1;
}
