/*
 * Checks, with pairs of given and expected addresses, that known tracking parameters are cut from
 * the query and the rest stays byte for byte.
 */
#include "core/tracking_parameters.h"

#include <gtest/gtest.h>

namespace quorvel::core {
namespace {

TEST(TrackingParameters, OnlyTheTrackingNamesLeaveTheQuery) {
  // Names match in any letter case, but "utm_" needs something after it. In "a=1&&fbclid=z" the
  // empty middle piece is kept, which leaves "a=1&". Text after # is not query.
  const std::pair<const char*, const char*> cases[] = {
      {"https://a.com/x", "https://a.com/x"},
      {"https://a.com/x?id=1&b=%E4%B8%AD", "https://a.com/x?id=1&b=%E4%B8%AD"},
      {"https://a.com/x?utm_source=n&id=1&utm_medium=e", "https://a.com/x?id=1"},
      {"https://a.com/x?fbclid=1&gclid=2&msclkid=3&mc_eid=4&igshid=5&spm=6&yclid=7", "https://a.com/x"},
      {"https://a.com/x?UTM_Source=n#part?utm_x=1", "https://a.com/x#part?utm_x=1"},
      {"https://a.com/x?b=2&utm_campaign&a=1#f", "https://a.com/x?b=2&a=1#f"},
      {"https://a.com/x?utm=keep&utm_=keep&spmx=keep", "https://a.com/x?utm=keep&utm_=keep&spmx=keep"},
      {"https://a.com/x?a=1&&fbclid=z", "https://a.com/x?a=1&"},
      {"https://a.com/x?", "https://a.com/x?"},
  };
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(without_tracking_parameters(given), expected) << given;
}

}  // namespace
}  // namespace quorvel::core
