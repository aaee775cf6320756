#include "script/json_document.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel::script {
namespace {

using Json = nlohmann::ordered_json;

constexpr double largest_exact_integer = 9007199254740992.0;  // 2^53

// A script host holds 1.0 and 1e2 as the integers they are.
Json number_value(double number) {
  if (std::trunc(number) == number && std::fabs(number) <= largest_exact_integer) {
    return Json(static_cast<std::int64_t>(number));
  }
  return Json(number);
}

// Builds the document while reading it: each object keeps an index of its keys,
// so a repeated key is found without scanning the members (the library's own
// ordered builder scans, which takes minutes on an object with 10^5 members),
// and nesting deeper than the limit stops the reading at once.
class DocumentBuilder final : public nlohmann::json_sax<Json> {
 public:
  explicit DocumentBuilder(Json& root) : root_(root) {}

  bool null() override { return place(Json(nullptr)) != nullptr; }
  bool boolean(bool value) override { return place(Json(value)) != nullptr; }
  bool number_integer(number_integer_t value) override { return place(Json(value)) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return place(Json(value)) != nullptr; }
  bool number_float(number_float_t value, const string_t&) override {
    return place(number_value(value)) != nullptr;
  }
  bool string(string_t& value) override { return place(Json(std::move(value))) != nullptr; }
  bool binary(binary_t&) override { return false; }  // JSON text holds none
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Container {
    Json* value;
    std::unordered_map<std::string, std::size_t> member_index;  // objects only
  };

  // A container's pointer stays valid while it is open: its parent receives
  // nothing else until it closes.
  Json* place(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Container& parent = open_.back();
    if (parent.value->is_array()) {
      parent.value->push_back(std::move(value));
      return &parent.value->back();
    }
    auto& members = parent.value->get_ref<Json::object_t&>();
    const auto [entry, added] = parent.member_index.try_emplace(key_, members.size());
    if (added) {
      members.emplace_back(std::move(key_), std::move(value));
      return &members.back().second;
    }
    Json& member = std::next(members.begin(), static_cast<std::ptrdiff_t>(entry->second))->second;
    member = std::move(value);
    return &member;
  }

  bool open(Json&& container) {
    if (open_.size() >= static_cast<std::size_t>(json_nesting_limit)) return false;
    open_.push_back({place(std::move(container)), {}});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Container> open_;
  std::string key_;
};

}  // namespace

std::shared_ptr<JsonDocument> parse_json_document(std::string_view utf8) {
  try {
    auto document = std::make_shared<JsonDocument>();
    DocumentBuilder builder(document->root);
    if (!Json::sax_parse(utf8, &builder)) return nullptr;
    return document;
  } catch (const std::exception&) {
    return nullptr;  // out of memory or a library error: no value
  }
}

}  // namespace quorvel::script
