#include "platform/plist/plist_reader.h"

#include <fstream>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

namespace marovane::platform::plist {
namespace {

namespace pt = boost::property_tree;
using TextResult = vqx::Result<std::string, std::string>;


// The element that follows <key>KEY</key> in the top-level dictionary, with its tag.
vqx::Result<std::pair<std::string, pt::ptree>, std::string> top_level_entry(std::string_view xml, std::string_view key) {
  pt::ptree document;
  try {
    std::istringstream in{std::string(xml)};
    pt::read_xml(in, document, pt::xml_parser::no_comments);
  } catch (const pt::xml_parser_error& error) {
    return vqx::failure("not a property list: " + error.message());
  }
  const auto dict = document.get_child_optional("plist.dict");
  if (!dict) return vqx::failure("not a property list: no top-level dictionary");
  // The dictionary holds its entries as alternating <key> and value elements, in order.
  bool matched = false;
  for (const auto& [tag, node] : *dict) {
    if (tag == "<xmlattr>") continue;
    if (matched) return std::pair(tag, node);
    matched = tag == "key" && node.data() == key;
  }
  return vqx::failure("Entry, \":" + std::string(key) + "\", Does Not Exist");
}

}  // namespace

vqx::Result<std::string, std::string> top_level_value(std::string_view xml, std::string_view key) {
  auto entry = top_level_entry(xml, key);
  if (!entry) return TextResult::failure(std::move(entry).error());
  const std::string& tag = entry->first;
  if (tag == "string" || tag == "integer" || tag == "real" || tag == "date") return TextResult::success(entry->second.data());
  if (tag == "true" || tag == "false") return TextResult::success(tag);
  return TextResult::failure("value of " + std::string(key) + " is not a scalar");
}

vqx::Result<std::vector<std::string>, std::string> top_level_strings(std::string_view xml, std::string_view key) {
  auto entry = top_level_entry(xml, key);
  if (!entry) return vqx::failure(std::move(entry).error());
  if (entry->first != "array") return vqx::failure("value of " + std::string(key) + " is not an array");
  std::vector<std::string> strings;
  for (const auto& [tag, node] : entry->second) {
    if (tag != "string") return vqx::failure("value of " + std::string(key) + " holds more than strings");
    strings.push_back(node.data());
  }
  return strings;
}

vqx::Result<std::string, std::string> top_level_value_of_file(const std::string& path, std::string_view key) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return TextResult::failure("Error Reading File: " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return top_level_value(text.str(), key);
}

}  // namespace marovane::platform::plist
