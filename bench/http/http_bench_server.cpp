// Serves a generated body of the given size on 127.0.0.1 until killed; prints its URL first.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench_server.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BODY_BYTES\n", argv[0]);
    return 2;
  }
  quorvel::bench::BenchServer server(std::strtoull(argv[1], nullptr, 10));
  std::printf("%s\n", server.url().c_str());
  std::fflush(stdout);
  for (;;) ::pause();
}
