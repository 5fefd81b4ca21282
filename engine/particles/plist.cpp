/*
 * Turns property list text into a tree of PlistValues in two stages. tinyxml2 first parses the
 * XML, and its syntax errors are put into words from a table. A Walker then checks the document's
 * shape and converts it recursively, one call per element. Faults in either stage give the caller
 * nullopt and a message that starts with the line number.
 */
#include "engine/particles/plist.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/file_io.h"

namespace engine {

// Scans in file order, so with duplicate keys the first entry wins. The pointer refers into this
// value's own dict and is good only while that vector is unchanged.
const PlistValue* PlistValue::find(const std::string& key) const {
  for (const auto& [k, v] : dict)
    if (k == key) return &v;
  return nullptr;
}

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLError;
using tinyxml2::XMLNode;

// Particle effects nest two or three levels; anything near this is a broken file, and the
// walk below recurses once a level.
constexpr int kMaxDepth = 64;

// What went wrong in the XML itself, in words a person editing the file can act on.
const char* describe(XMLError e) {
  struct Row {
    XMLError error;
    const char* text;
  };
  static const Row kRows[] = {
      {tinyxml2::XML_ERROR_PARSING_ELEMENT, "broken or unterminated tag"},
      {tinyxml2::XML_ERROR_PARSING_ATTRIBUTE, "broken attribute"},
      {tinyxml2::XML_ERROR_PARSING_TEXT, "text outside any tag, or cut off"},
      {tinyxml2::XML_ERROR_PARSING_CDATA, "unterminated CDATA section"},
      {tinyxml2::XML_ERROR_PARSING_COMMENT, "unterminated comment"},
      {tinyxml2::XML_ERROR_PARSING_DECLARATION, "broken <?xml ?> declaration"},
      {tinyxml2::XML_ERROR_PARSING_UNKNOWN, "broken <! > section"},
      {tinyxml2::XML_ERROR_EMPTY_DOCUMENT, "unexpected end of the file"},
      {tinyxml2::XML_ERROR_MISMATCHED_ELEMENT, "closing tag does not match the open one"},
      {tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED, "nested too deeply"},
  };
  for (const Row& r : kRows)
    if (r.error == e) return r.text;
  // Reached for error codes that have no row in the table.
  return "not XML";
}

// Declarations, comments and doctypes carry nothing for the values.
bool ignorable(const XMLNode* n) {
  return n->ToComment() || n->ToDeclaration() || n->ToUnknown();
}

// The empty string counts as blank.
bool blank(const char* s) {
  for (; *s; ++s)
    if (!std::strchr(" \t\r\n", *s)) return false;
  return true;
}

std::string trimmed(const std::string& t) {
  size_t a = t.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = t.find_last_not_of(" \t\r\n");
  // For "  12 \n", a is 2 and b is 3, so two characters are kept. b cannot be npos here, since a
  // found a character.
  return t.substr(a, b - a + 1);
}

// Walks the parsed document into PlistValues; the first fault found is the one reported.
class Walker {
 public:
  std::optional<PlistValue> document(const tinyxml2::XMLDocument& doc, std::string* error) {
    const XMLNode* n = doc.FirstChild();
    while (n && ignorable(n))
      n = n->NextSibling();
    const XMLElement* plist = n ? n->ToElement() : nullptr;
    if (!plist || std::strcmp(plist->Name(), "plist") != 0) {
      fail(n ? n->GetLineNum() : 1, "expected <plist>");
      return finish(error);
    }
    for (n = plist->NextSibling(); n; n = n->NextSibling()) {
      if (!ignorable(n)) {
        fail(n->GetLineNum(), "text after </plist>");
        return finish(error);
      }
    }
    std::vector<const XMLElement*> values;
    if (!children(plist, &values)) return finish(error);
    if (values.empty()) {
      fail(plist->GetLineNum(), "the plist holds no value");
      return finish(error);
    }
    if (values.size() > 1) {
      fail(values[1]->GetLineNum(), "expected </plist>");
      return finish(error);
    }
    // The root is depth 0, so depths 0 to 64 are accepted.
    auto root = value(values[0], 0);
    if (!root) return finish(error);
    return root;
  }

 private:
  std::optional<PlistValue> finish(std::string* error) {
    if (error) *error = "line " + std::to_string(line_) + ": " + message_;
    return std::nullopt;
  }
  // Keeps only the first fault. Returns false so that the bool helpers can hand the result
  // straight back.
  bool fail(int line, const std::string& m) {
    if (message_.empty()) {
      message_ = m;
      line_ = line;
    }
    return false;
  }

  // The element children of a container; text between them is a fault.
  bool children(const XMLElement* e, std::vector<const XMLElement*>* out) {
    for (const XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
      if (ignorable(n)) continue;
      if (const XMLElement* c = n->ToElement()) {
        // Whitespace used to indent the file may arrive as a text node, so only text with other
        // characters is a fault.
        out->push_back(c);
      } else if (!blank(n->Value())) {
        return fail(n->GetLineNum(), "expected a tag");
      }
    }
    return true;
  }

  // <name>text</name> (or <name/>): the text, entities already decoded.
  bool leaf_text(const XMLElement* e, std::string* out) {
    out->clear();
    for (const XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
      if (ignorable(n)) continue;
      if (n->ToElement())
        return fail(n->GetLineNum(),
                    "expected " + short_quote(std::string("</") + e->Name() + ">"));
      *out += n->Value();
    }
    return true;
  }

  // Picks the conversion by tag name and calls itself for the contents of arrays and dicts. Every
  // nullopt returned follows a recorded fault, which document() relies on to build its message.
  std::optional<PlistValue> value(const XMLElement* e, int depth) {
    if (depth > kMaxDepth) {
      fail(e->GetLineNum(), "nested too deeply");
      return std::nullopt;
    }
    PlistValue v;
    const std::string n = e->Name();
    if (n == "string" || n == "data" || n == "date") {
      // A date is not interpreted: it becomes a String holding its text.
      v.type = n == "data" ? PlistValue::Type::Data : PlistValue::Type::String;
      if (!leaf_text(e, &v.text)) return std::nullopt;
      return v;
    }
    if (n == "real" || n == "integer") {
      if (!leaf_text(e, &v.text)) return std::nullopt;
      v.text = trimmed(v.text);
      v.type = n == "real" ? PlistValue::Type::Real : PlistValue::Type::Integer;
      char* end = nullptr;
      // The conversion functions set errno on a range error but do not clear it on success, so an
      // old value has to be wiped first.
      errno = 0;
      v.number = n == "real" ? std::strtod(v.text.c_str(), &end)
                             : static_cast<double>(std::strtoll(v.text.c_str(), &end, 10));
      // The whole text must be consumed: "12px" stops at "p", and "1.5" in an integer stops at the
      // point. Empty text needs its own test because end then already points at the terminator.
      // isfinite turns away "inf" and "nan", which strtod accepts.
      if (v.text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v.number)) {
        fail(e->GetLineNum(), "<" + n + "> holds " + short_quote(v.text) + ", not a number");
        return std::nullopt;
      }
      return v;
    }
    if (n == "true" || n == "false") {
      v.type = PlistValue::Type::Bool;
      v.number = n == "true";
      std::string ignored;
      // Plain text inside the tag is dropped, but a nested element is still a fault.
      if (!leaf_text(e, &ignored)) return std::nullopt;
      return v;
    }
    std::vector<const XMLElement*> items;
    if (n == "array") {
      v.type = PlistValue::Type::Array;
      if (!children(e, &items)) return std::nullopt;
      for (const XMLElement* c : items) {
        auto item = value(c, depth + 1);
        if (!item) return std::nullopt;
        v.array.push_back(std::move(*item));
      }
      return v;
    }
    if (n == "dict") {
      v.type = PlistValue::Type::Dict;
      if (!children(e, &items)) return std::nullopt;
      // Children are taken in pairs, key then value. With three children, the key at index 2 has
      // no partner and is reported.
      for (size_t i = 0; i < items.size(); i += 2) {
        const XMLElement* k = items[i];
        if (std::strcmp(k->Name(), "key") != 0) {
          fail(k->GetLineNum(), "expected <key> in a dict, found " +
                                    short_quote(std::string("<") + k->Name() + ">"));
          return std::nullopt;
        }
        std::string key;
        if (!leaf_text(k, &key)) return std::nullopt;
        if (i + 1 == items.size()) {
          fail(k->GetLineNum(), "no value for key " + short_quote(key));
          return std::nullopt;
        }
        auto item = value(items[i + 1], depth + 1);
        if (!item) return std::nullopt;
        // Duplicate keys are all kept, in file order.
        v.dict.push_back({std::move(key), std::move(*item)});
      }
      return v;
    }
    fail(e->GetLineNum(), "unknown element " + short_quote("<" + n + ">"));
    return std::nullopt;
  }

  // Empty means no fault so far, so each message passed to fail() must have text.
  std::string message_;
  int line_ = 1;
};

}  // namespace

std::optional<PlistValue> parse_plist(const std::string& xml, std::string* error) {
  // The first argument turns on entity decoding, so leaf_text gets finished text. Whitespace is
  // not collapsed, which keeps the spacing inside strings.
  tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    if (error)
      *error = "line " + std::to_string(std::max(doc.ErrorLineNum(), 1)) + ": " +
               describe(doc.ErrorID());
    return std::nullopt;
  }
  // The values hold their own copies of names and text, so the result outlives doc.
  return Walker().document(doc, error);
}

}  // namespace engine
