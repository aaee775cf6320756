#include "catalogue/catalogue_location.h"

#include "text/text_primitives.h"

namespace quorvel::catalogue {

text::Text index_address(std::string_view base_address) {
  return text::concat_text({base_address, "PlugList.json"});
}

text::Text document_address(std::string_view base_address, std::string_view file_name) {
  return text::concat_text({base_address, "plug/", file_name});
}

}  // namespace quorvel::catalogue
