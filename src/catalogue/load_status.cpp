/*
 * Words the outcome of a load from its LoadReport: which fallback gave the list, how many
 * interfaces, and why the chosen location failed. Sentences are put together in UTF-8 and
 * converted to GBK once, at the end.
 */
#include "catalogue/load_status.h"

#include <string>

#include "text/code_page.h"

namespace quorvel::catalogue {
namespace {

// Why the chosen location gave nothing, in UTF-8.
std::string failure_reason(const LocationFailure& failure) {
  // The detail arrives in GBK and must be converted before it is joined to the UTF-8 literals.
  const std::string detail = text::gbk_to_utf8(failure.detail).str();
  switch (failure.kind) {
    case FailureKind::request_failed:
      return detail;
    case FailureKind::http_status:
      return "HTTP " + detail;
    case FailureKind::unreadable:
      return "读不到索引：" + detail;
    case FailureKind::no_interface:
      return "索引中没有接口";
    case FailureKind::none:
      break;
  }
  return {};
}

std::string missing_reason(FallbackState cache, FallbackState bundled) {
  // States other than unusable are worded as absent.
  const std::string no_cache = cache == FallbackState::unusable ? "上次的目录已损坏" : "没有上次的目录";
  const std::string no_bundled = bundled == FallbackState::unusable ? "内置目录无法使用" : "找不到内置目录";
  return no_cache + "，" + no_bundled;
}

}  // namespace

text::Text load_status_text(const LoadReport& report) {
  const std::string reason = "目录地址失败（" + failure_reason(report.chosen_failure) + "）";
  const std::string count = std::to_string(report.interface_count);
  switch (report.source) {
    case CatalogueSource::cache:
      return text::utf8_to_gbk("已载入上次的目录：" + count + "个接口；" + reason);
    case CatalogueSource::bundled:
      return text::utf8_to_gbk("已载入内置目录：" + count + "个接口；" + reason);
    case CatalogueSource::none:
      // The loader has already shown its own message for this case, so there is nothing to add.
      if (report.pattern_failed) return {};
      return text::utf8_to_gbk("未能载入任何接口：" + reason + "，" +
                               missing_reason(report.cache, report.bundled));
    // Naming every source instead of using a default lets the compiler warn when one is added.
    case CatalogueSource::chosen:
      break;
  }
  return {};
}

}  // namespace quorvel::catalogue
