// libsecret is opened by the first key, so a process that touches no key (any
// start without an own service that has one) never maps it nor the GLib and
// GIO under it; a program of its own, as only a fresh process shows that.
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <string_view>

#include "keyring/service_keys.h"

namespace quorvel::keyring {
namespace {

bool mapped(std::string_view library) {
  struct Search {
    std::string_view library;
    bool found = false;
  } search{library};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& sought = *static_cast<Search*>(data);
        if (std::string_view(info->dlpi_name).find(sought.library) != std::string_view::npos)
          sought.found = true;
        return 0;
      },
      &search);
  return search.found;
}

TEST(KeyringOnDemand, IsMappedByTheFirstKeyAndServesIt) {
  ASSERT_NE(std::getenv("QUORVEL_PRIVATE_KEYRING"), nullptr) << "run through with_private_keyring";
  EXPECT_FALSE(mapped("libsecret"));
  EXPECT_FALSE(mapped("libgio"));
  ASSERT_TRUE(store_service_key("on-demand", "k1").done);
  EXPECT_TRUE(mapped("libsecret"));
  const KeyReading read = read_service_key("on-demand");
  EXPECT_EQ(read.state, KeyState::found);
  EXPECT_EQ(read.key, "k1");
  EXPECT_TRUE(remove_service_key("on-demand").done);
}

}  // namespace
}  // namespace quorvel::keyring
