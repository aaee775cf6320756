// The keys of own services in the platform's real keyring. Linux: a private
// gnome-keyring that the test's command wrapper starts on a D-Bus session of
// its own. Windows: the Credential Manager of the test's own Wine prefix.
#include "keyring/service_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorvel::keyring {
namespace {

constexpr bool on_windows =
#ifdef _WIN32
    true;
#else
    false;
#endif

// Never the user's keyring: on Linux only under the wrapper, which marks its
// session; on Windows only in a Wine prefix, or where that mark says the
// account is a throwaway one.
bool in_private_keyring() {
  if (std::getenv("QUORVEL_PRIVATE_KEYRING") != nullptr) return true;
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

class ServiceKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    if (on_windows && !in_private_keyring()) GTEST_SKIP() << "would change the user's Credential Manager";
    ASSERT_TRUE(in_private_keyring()) << "run through with_private_keyring";
  }
};

TEST_F(ServiceKeys, StoreReadReplaceAndRemove) {
  EXPECT_EQ(read_service_key("Kutt").state, KeyState::absent);

  ASSERT_TRUE(store_service_key("Kutt", "first key").done);
  ASSERT_TRUE(store_service_key("中文服务", "其他").done);
  EXPECT_EQ(read_service_key("Kutt").key, "first key");
  EXPECT_EQ(read_service_key("中文服务").key, "其他");

  ASSERT_TRUE(store_service_key("Kutt", "second key").done);
  const KeyReading replaced = read_service_key("Kutt");
  EXPECT_EQ(replaced.state, KeyState::found);
  EXPECT_EQ(replaced.key, "second key");

  EXPECT_TRUE(remove_service_key("Kutt").done);
  EXPECT_EQ(read_service_key("Kutt").state, KeyState::absent);
  EXPECT_TRUE(remove_service_key("Kutt").done) << "removing what is not there is no failure";
  EXPECT_EQ(read_service_key("中文服务").key, "其他") << "another service's key stays";
}

TEST_F(ServiceKeys, NamesAreMatchedExactly) {
  ASSERT_TRUE(store_service_key("Shlink", "k").done);
  EXPECT_EQ(read_service_key("shlink").state, KeyState::absent);
  EXPECT_EQ(read_service_key("Shlink ").state, KeyState::absent);
  EXPECT_TRUE(remove_service_key("shlink").done);
  EXPECT_EQ(read_service_key("Shlink").key, "k") << "removing another name leaves the key";
  // The Credential Manager compares names without letter case, so a second
  // name that differs only so is refused there rather than replacing the key.
  const KeyChange other_case = store_service_key("shlink", "other");
  EXPECT_EQ(other_case.done, !on_windows) << other_case.error;
  EXPECT_EQ(read_service_key("Shlink").key, "k");
  EXPECT_TRUE(remove_service_key("Shlink").done);
  EXPECT_TRUE(remove_service_key("shlink").done);
}

// What a service hands out as its key comes back unchanged, a long one too.
TEST_F(ServiceKeys, KeysComeBackByteForByte) {
  const std::string keys[] = {"Bearer a/b+c=d;e \"f\"", "密钥", std::string(2000, 'k')};
  for (const std::string& key : keys) {
    const KeyChange stored = store_service_key("Bytes", key);
    ASSERT_TRUE(stored.done) << key.size() << " bytes: " << stored.error;
    const KeyReading reading = read_service_key("Bytes");
    EXPECT_EQ(reading.state, KeyState::found);
    EXPECT_EQ(reading.key, key);
  }
  EXPECT_TRUE(remove_service_key("Bytes").done);
}

}  // namespace
}  // namespace quorvel::keyring
