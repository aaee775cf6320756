// The bundled catalogue's documents as the window reads them, and the request
// each gives, against loopback stand-ins for the services.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/short_link_generation.h"
#include "catalogue/catalogue_loader.h"
#include "core/data_paths.h"
#include "support/fake_window_controls.h"
#include "support/shortening_service.h"
#include "support/temp_folder.h"

namespace quorvel::core {
namespace {

namespace control = catalogue::control;
using testing::FakeWindowControls;
using testing::RecordedRequest;
using testing::ShorteningService;

catalogue::CatalogueSources folder_sources(const std::filesystem::path& folder) {
  catalogue::CatalogueSources sources;
  sources.chosen = {catalogue::CatalogueLocation::Kind::folder, folder.string()};
  return sources;
}

// 中 is D6D0 in GBK and E4B8AD in UTF-8.
constexpr std::string_view long_address = "http://a.cn/\xD6\xD0 x";
// Every byte is escaped, letters and punctuation included: h is 0x68 and becomes %68. The two
// strings differ in the bytes for 中 alone, so a mismatch points at the charset.
constexpr std::string_view utf8_encoded = "%68%74%74%70%3A%2F%2F%61%2E%63%6E%2F%E4%B8%AD%20%78";
constexpr std::string_view gbk_encoded = "%68%74%74%70%3A%2F%2F%61%2E%63%6E%2F%D6%D0%20%78";

// Sends the row's request to the stand-in in place of the service's host.
std::vector<RecordedRequest> generate_against(FakeWindowControls& window, int row, std::string_view host,
                                              const ShorteningService& stand_in) {
  std::string api_path = window.rows[row][6];
  api_path.replace(0, host.size(), stand_in.address(""));
  window.rows[row][6] = api_path;
  window.selected = row;
  window.texts[std::string(control::long_address)] = std::string(long_address);
  // The row, the selection and the address have to be in the window before this line, since
  // read_generation_input takes its input from there.
  app::generate_short_link(window, app::read_generation_input(window));
  return stand_in.requests();
}

TEST(BundledCatalogue, EachDocumentGivesItsRowAndItsRequest) {
  const std::filesystem::path bundled = bundled_catalogue_folder();
  ASSERT_FALSE(bundled.empty()) << "the bundled catalogue is found from the build tree";
  FakeWindowControls window;
  const catalogue::LoadReport report =
      catalogue::load_catalogue_from_sources(window, folder_sources(bundled));
  // The row checks below say something about the bundled documents only if the rows came from the
  // folder given above, so another source ends the test.
  ASSERT_EQ(report.source, catalogue::CatalogueSource::chosen);

  struct Service {
    std::string name;
    std::string host;
    std::string path;  // the request target before the address
    std::string reply;
    std::string shown;
  };
  // The loop pairs these with the window's rows by index, so they must stand in the order in which
  // the catalogue lists them. Two services answer in JSON and da.gd with the bare link, which is
  // why reply and shown are separate.
  const Service services[] = {
      {"is.gd", "https://is.gd", "/create.php?format=json&url=", R"({"shorturl":"https://is.gd/abc"})",
       "https://is.gd/abc"},
      {"v.gd", "https://v.gd", "/create.php?format=json&url=", R"({"shorturl":"https://v.gd/abc"})",
       "https://v.gd/abc"},
      {"da.gd", "https://da.gd", "/s?text=1&strip=1&url=", "https://da.gd/abc", "https://da.gd/abc"},
  };
  // An assertion that stops the test, because the loop indexes window.rows by the number of
  // services.
  ASSERT_EQ(window.rows.size(), std::size(services));
  for (int row = 0; row < static_cast<int>(std::size(services)); ++row) {
    const Service& service = services[row];
    SCOPED_TRACE(service.name);
    EXPECT_EQ(window.rows[row][1], service.name);
    EXPECT_EQ(window.rows[row][2], "GET");
    EXPECT_EQ(window.rows[row][5], "$Url$");
    EXPECT_EQ(window.rows[row][6], service.host + service.path);
    EXPECT_EQ(window.rows[row][7], "");
    // This entry is why the request below carries E4B8AD for 中 although the window's text holds
    // the GBK bytes D6D0.
    EXPECT_EQ(window.charsets[row], "UTF-8");

    const ShorteningService stand_in(service.reply);
    const auto requests = generate_against(window, row, service.host, stand_in);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, service.path + std::string(utf8_encoded));
    EXPECT_EQ(window.text(control::short_link), service.shown);
  }
}

// The same document without the member keeps the GBK encoding.
TEST(BundledCatalogue, WithoutTheCharsetMemberTheAddressStaysGbk) {
  testing::TempFolder folder;
  // The list spells the folder Plug while the file is written under plug; the row appears only if
  // the loader finds the document all the same.
  testing::write_file(folder.path() / "PlugList.json", R"(["Plug/plain.json",""])");
  testing::write_file(
      folder.path() / "plug" / "plain.json",
      R"({"Name":"plain","API":{"Type":"GET","Data":"$Url$","API Path":"https://x.test/s?u="}})");
  FakeWindowControls window;
  catalogue::load_catalogue_from_sources(window, folder_sources(folder.path()));
  ASSERT_EQ(window.rows.size(), 1u);
  // No entry is made for a row whose document names no charset, and the request then keeps the
  // bytes of the window's text.
  EXPECT_TRUE(window.charsets.empty());

  const ShorteningService stand_in("k");
  const auto requests = generate_against(window, 0, "https://x.test", stand_in);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/s?u=" + std::string(gbk_encoded));
}

}  // namespace
}  // namespace quorvel::core
