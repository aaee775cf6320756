// ScriptValue: a parsed JSON value as JsonObject hands it back.
#pragma once

#include <memory>

namespace quorvel::script {

struct JsonDocument;

class ScriptValue {
 public:
  ScriptValue() = default;
  explicit ScriptValue(std::shared_ptr<const JsonDocument> document) : document_(std::move(document)) {}

  bool is_empty() const { return document_ == nullptr; }
  // Copies share the parsed document; it lives as long as its last holder.
  const std::shared_ptr<const JsonDocument>& document() const { return document_; }

 private:
  std::shared_ptr<const JsonDocument> document_;
};

}  // namespace quorvel::script
