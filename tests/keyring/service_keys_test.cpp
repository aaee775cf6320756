// The keys of own services in a real Secret Service: a private gnome-keyring
// that the test's command wrapper starts on a D-Bus session of its own.
#include "keyring/service_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorvel::keyring {
namespace {

// Never the user's keyring: run only under the wrapper, which marks its session.
class ServiceKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("QUORVEL_PRIVATE_KEYRING"), nullptr) << "run through with_private_keyring";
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
  EXPECT_TRUE(remove_service_key("Shlink").done);
}

}  // namespace
}  // namespace quorvel::keyring
