#include "platform/plist/plist_reader.h"

#include <fstream>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

namespace marovane::platform::plist {
namespace {

namespace pt = boost::property_tree;
using TextResult = vqx::Result<std::string, std::string>;

}  // namespace

vqx::Result<std::string, std::string> top_level_value(std::string_view xml, std::string_view key) {
  pt::ptree document;
  try {
    std::istringstream in{std::string(xml)};
    pt::read_xml(in, document, pt::xml_parser::no_comments);
  } catch (const pt::xml_parser_error& error) {
    return TextResult::failure("not a property list: " + error.message());
  }
  const auto dict = document.get_child_optional("plist.dict");
  if (!dict) return TextResult::failure("not a property list: no top-level dictionary");
  // The dictionary holds its entries as alternating <key> and value elements, in order.
  bool matched = false;
  for (const auto& [tag, node] : *dict) {
    if (tag == "<xmlattr>") continue;
    if (matched) {
      if (tag == "string" || tag == "integer" || tag == "real" || tag == "date") return TextResult::success(node.data());
      if (tag == "true" || tag == "false") return TextResult::success(tag);
      return TextResult::failure("value of " + std::string(key) + " is not a scalar");
    }
    matched = tag == "key" && node.data() == key;
  }
  return TextResult::failure("Entry, \":" + std::string(key) + "\", Does Not Exist");
}

vqx::Result<std::string, std::string> top_level_value_of_file(const std::string& path, std::string_view key) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return TextResult::failure("Error Reading File: " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return top_level_value(text.str(), key);
}

}  // namespace marovane::platform::plist
