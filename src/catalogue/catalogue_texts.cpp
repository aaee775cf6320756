/*
 * Converts the loader's fixed texts from UTF-8 literals to GBK and hands out one shared instance.
 */
#include "catalogue/catalogue_texts.h"

#include "text/code_page.h"

namespace quorvel::catalogue {

namespace {

CatalogueTexts make_catalogue_texts() {
  return {
      .index_pattern = text::utf8_to_gbk("Plug/(.*?)#引号,"),
      .api_left_delimiter = text::utf8_to_gbk("API#引号:"),
      .count_prefix = text::utf8_to_gbk("ZR407已为您添加"),
      .count_suffix = text::utf8_to_gbk("个接口"),
      .pattern_failed_message = text::utf8_to_gbk("正则创建失败，请检查正则表达式语句是否有误！"),
      .pattern_failed_title = text::utf8_to_gbk("信息："),
  };
}

}  // namespace

const CatalogueTexts& catalogue_texts() {
  // A second thread arriving during the conversion waits for it, and later calls return the same
  // object.
  static const CatalogueTexts texts = make_catalogue_texts();
  return texts;
}

}  // namespace quorvel::catalogue
