#include "engine/particles/plist.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

const PlistValue* PlistValue::find(const std::string& key) const {
  for (const auto& [k, v] : dict)
    if (k == key) return &v;
  return nullptr;
}

namespace {

// Deeply nested input must not exhaust the stack.
constexpr int kMaxDepth = 64;

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}

  std::optional<PlistValue> document(std::string* error) {
    skip_misc();
    Tag open;
    if (!read_tag(&open) || open.name != "plist" || open.closing) {
      fail("expected <plist>");
      return finish(error);
    }
    std::optional<PlistValue> root;
    if (!open.self_closing) {
      skip_misc();
      Tag tag;
      size_t at = pos_;
      if (!read_tag(&tag)) return finish(error);
      if (tag.closing && tag.name == "plist") {
        fail("the plist holds no value");
        return finish(error);
      }
      pos_ = at;
      root = value(0);
      if (!root) return finish(error);
      skip_misc();
      Tag close;
      if (!read_tag(&close) || !close.closing || close.name != "plist") {
        fail("expected </plist>");
        return finish(error);
      }
    } else {
      fail("the plist holds no value");
      return finish(error);
    }
    skip_misc();
    if (pos_ != s_.size()) {
      fail("text after </plist>");
      return finish(error);
    }
    return root;
  }

 private:
  struct Tag {
    std::string name;
    bool closing = false;
    bool self_closing = false;
  };

  std::optional<PlistValue> finish(std::string* error) {
    if (error) *error = "line " + std::to_string(line_at(fail_pos_)) + ": " + message_;
    return std::nullopt;
  }
  void fail(const std::string& m) {
    if (message_.empty()) {
      message_ = m;
      fail_pos_ = pos_;
    }
  }
  int line_at(size_t p) const {
    int line = 1;
    for (size_t i = 0; i < p && i < s_.size(); ++i)
      line += s_[i] == '\n';
    return line;
  }
  bool starts(const char* t) const {
    return s_.compare(pos_, std::char_traits<char>::length(t), t) == 0;
  }

  void skip_space() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
      ++pos_;
  }
  // Whitespace, the XML declaration, a doctype and comments.
  void skip_misc() {
    for (;;) {
      skip_space();
      if (starts("<?")) {
        size_t e = s_.find("?>", pos_);
        pos_ = e == std::string::npos ? s_.size() : e + 2;
      } else if (starts("<!--")) {
        size_t e = s_.find("-->", pos_);
        pos_ = e == std::string::npos ? s_.size() : e + 3;
      } else if (starts("<!")) {
        size_t e = s_.find('>', pos_);
        pos_ = e == std::string::npos ? s_.size() : e + 1;
      } else {
        return;
      }
    }
  }

  bool read_tag(Tag* tag) {
    skip_misc();
    if (pos_ >= s_.size() || s_[pos_] != '<') {
      fail(pos_ >= s_.size() ? "unexpected end of the file" : "expected a tag");
      return false;
    }
    size_t end = s_.find('>', pos_);
    if (end == std::string::npos) {
      fail("unterminated tag");
      return false;
    }
    std::string inner = s_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    *tag = Tag{};
    if (!inner.empty() && inner[0] == '/') {
      tag->closing = true;
      inner.erase(0, 1);
    }
    if (!inner.empty() && inner.back() == '/') {
      tag->self_closing = true;
      inner.pop_back();
    }
    size_t n = 0;
    while (n < inner.size() && !std::isspace(static_cast<unsigned char>(inner[n])))
      ++n;
    tag->name = inner.substr(0, n);  // attributes (plist version) are not needed
    if (tag->name.empty()) {
      fail("empty tag");
      return false;
    }
    return true;
  }

  // Character data up to the next tag, with entities decoded.
  bool text(std::string* out) {
    out->clear();
    while (pos_ < s_.size() && s_[pos_] != '<') {
      char c = s_[pos_];
      if (c != '&') {
        out->push_back(c);
        ++pos_;
        continue;
      }
      size_t semi = s_.find(';', pos_);
      if (semi == std::string::npos || semi - pos_ > 10) {
        fail("bad entity");
        return false;
      }
      std::string ent = s_.substr(pos_ + 1, semi - pos_ - 1);
      pos_ = semi + 1;
      if (ent == "amp")
        out->push_back('&');
      else if (ent == "lt")
        out->push_back('<');
      else if (ent == "gt")
        out->push_back('>');
      else if (ent == "quot")
        out->push_back('"');
      else if (ent == "apos")
        out->push_back('\'');
      else if (ent.size() > 1 && ent[0] == '#') {
        char* endp = nullptr;
        long code = ent[1] == 'x' ? std::strtol(ent.c_str() + 2, &endp, 16)
                                  : std::strtol(ent.c_str() + 1, &endp, 10);
        if (*endp != '\0' || code <= 0 || code > 0x10FFFF) {
          fail("bad character reference");
          return false;
        }
        append_utf8(out, static_cast<unsigned long>(code));
      } else {
        fail("unknown entity &" + ent + ";");
        return false;
      }
    }
    return true;
  }
  static void append_utf8(std::string* out, unsigned long c) {
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  // <name>text</name> (or <name/>): the text.
  bool leaf_text(const Tag& open, std::string* out) {
    out->clear();
    if (open.self_closing) return true;
    if (!text(out)) return false;
    Tag close;
    if (!read_tag(&close)) return false;
    if (!close.closing || close.name != open.name) {
      fail("expected </" + open.name + ">");
      return false;
    }
    return true;
  }

  static std::string trimmed(const std::string& t) {
    size_t a = 0, b = t.size();
    while (a < b && std::isspace(static_cast<unsigned char>(t[a])))
      ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1])))
      --b;
    return t.substr(a, b - a);
  }

  std::optional<PlistValue> value(int depth) {
    if (depth > kMaxDepth) {
      fail("nested too deeply");
      return std::nullopt;
    }
    Tag open;
    if (!read_tag(&open)) return std::nullopt;
    if (open.closing) {
      fail("unexpected </" + open.name + ">");
      return std::nullopt;
    }
    PlistValue v;
    const std::string& n = open.name;
    if (n == "string" || n == "data" || n == "date") {
      v.type = n == "data" ? PlistValue::Type::Data : PlistValue::Type::String;
      if (!leaf_text(open, &v.text)) return std::nullopt;
      return v;
    }
    if (n == "real" || n == "integer") {
      size_t at = pos_;
      if (!leaf_text(open, &v.text)) return std::nullopt;
      v.text = trimmed(v.text);
      v.type = n == "real" ? PlistValue::Type::Real : PlistValue::Type::Integer;
      char* end = nullptr;
      errno = 0;
      v.number = n == "real" ? std::strtod(v.text.c_str(), &end)
                             : static_cast<double>(std::strtoll(v.text.c_str(), &end, 10));
      if (v.text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v.number)) {
        pos_ = at;
        fail("<" + n + "> holds \"" + v.text + "\", not a number");
        return std::nullopt;
      }
      return v;
    }
    if (n == "true" || n == "false") {
      v.type = PlistValue::Type::Bool;
      v.number = n == "true";
      if (!open.self_closing) {
        std::string ignored;
        if (!leaf_text(open, &ignored)) return std::nullopt;
      }
      return v;
    }
    if (n == "array") {
      v.type = PlistValue::Type::Array;
      if (open.self_closing) return v;
      for (;;) {
        skip_misc();
        if (starts("</")) {
          Tag close;
          read_tag(&close);
          if (close.name != "array") {
            fail("expected </array>");
            return std::nullopt;
          }
          return v;
        }
        auto item = value(depth + 1);
        if (!item) return std::nullopt;
        v.array.push_back(std::move(*item));
      }
    }
    if (n == "dict") {
      v.type = PlistValue::Type::Dict;
      if (open.self_closing) return v;
      for (;;) {
        skip_misc();
        Tag tag;
        if (!read_tag(&tag)) return std::nullopt;
        if (tag.closing) {
          if (tag.name != "dict") {
            fail("expected </dict>");
            return std::nullopt;
          }
          return v;
        }
        if (tag.name != "key") {
          fail("expected <key> in a dict, found <" + tag.name + ">");
          return std::nullopt;
        }
        std::string key;
        if (!leaf_text(tag, &key)) return std::nullopt;
        skip_misc();
        auto item = value(depth + 1);
        if (!item) {
          fail("no value for key \"" + key + "\"");
          return std::nullopt;
        }
        v.dict.emplace_back(std::move(key), std::move(*item));
      }
    }
    fail("unknown element <" + n + ">");
    return std::nullopt;
  }

  const std::string& s_;
  size_t pos_ = 0;
  std::string message_;
  size_t fail_pos_ = 0;
};

}  // namespace

std::optional<PlistValue> parse_plist(const std::string& xml, std::string* error) {
  Reader reader(xml);
  return reader.document(error);
}

}  // namespace engine
