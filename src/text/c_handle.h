// Owning pointers to the handles of C libraries (ICU, PCRE2, ...), each
// released by the library's own function when the pointer goes.
#pragma once

#include <memory>

namespace quorvel::text {

template <auto release>
struct ReleaseWith {
  template <typename Handle>
  void operator()(Handle* handle) const {
    release(handle);
  }
};

// CHandle<UConverter, ucnv_close>, CHandle<pcre2_code, pcre2_code_free>, ...
template <typename Handle, auto release>
using CHandle = std::unique_ptr<Handle, ReleaseWith<release>>;

}  // namespace quorvel::text
