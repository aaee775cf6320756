// A shortening service on 127.0.0.1 whose short links are its own and answer
// with a redirect, for the tests of the link check, expand and check.
#pragma once

#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::cli::testing {

// GET /s?u=ADDRESS answers {"shorturl":"<base>/go?to=ADDRESS"}; /go redirects
// to the address, unless it holds "elsewhere" (to https://ads.example/),
// "page" (a 200 page) or "closed" (the connection closed without an answer).
// /ads?u=, /page?u= and /closing?u= make links that lead elsewhere, to a page
// and to no answer whatever the address; /down?u= answers 500. /hop/N redirects
// to /hop/N-1 down to /hop/0, which answers; /loop leads to itself; /script to
// a javascript: address. A request naming the link "taken" (&shorturl=taken)
// is refused with an errormessage.
class RedirectingService final {
 public:
  RedirectingService();
  std::string address(const std::string& path) const { return server_.base_url() + path; }
  std::vector<quorvel::testing::RecordedRequest> requests() const { return server_.requests(); }

 private:
  quorvel::testing::LoopbackServer server_;
};

}  // namespace quorvel::cli::testing
