#include "script/json_document.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace quorvel::script {
namespace {

using Json = nlohmann::ordered_json;

// Reads the text once without building anything, so that a document nested
// too deeply is refused before it is built.
class NestingCheck final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool enter() { return ++depth_ <= json_nesting_limit; }
  bool leave() {
    --depth_;
    return true;
  }
  int depth_ = 0;
};

constexpr double largest_exact_integer = 9007199254740992.0;  // 2^53

void whole_numbers_to_integers(Json& value) {
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::trunc(number) == number && std::fabs(number) <= largest_exact_integer) {
      value = static_cast<std::int64_t>(number);
    }
    return;
  }
  if (value.is_structured()) {
    for (Json& child : value) whole_numbers_to_integers(child);
  }
}

bool nesting_within_limit(std::string_view utf8) {
  NestingCheck check;
  return Json::sax_parse(utf8, &check);
}

}  // namespace

std::shared_ptr<const JsonDocument> parse_json_document(std::string_view utf8) {
  try {
    if (!nesting_within_limit(utf8)) return nullptr;
    auto document = std::make_shared<JsonDocument>();
    document->root = Json::parse(utf8, nullptr, false);
    if (document->root.is_discarded()) return nullptr;
    whole_numbers_to_integers(document->root);
    return document;
  } catch (const std::exception&) {
    return nullptr;  // out of memory or a library error: no value
  }
}

}  // namespace quorvel::script
