/*
 * Maps a device language code to a LanguageType by looking up its lowercased leading part in a
 * fixed table; the Application getter does this afresh on each call.
 */
#include "engine/core/application.h"

#include <cctype>
#include <utility>

namespace engine {

LanguageType language_from_code(const std::string& code) {
  std::string c;
  for (char ch : code) {
    // Region and script are dropped: "pt-BR" and "PT_pt" both become "pt".
    if (ch == '-' || ch == '_') break;
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char cast
    // for non-ASCII bytes.
    c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  static const std::pair<const char*, LanguageType> table[] = {
      {"en", LanguageType::English},   {"zh", LanguageType::Chinese},
      {"fr", LanguageType::French},    {"it", LanguageType::Italian},
      {"de", LanguageType::German},    {"es", LanguageType::Spanish},
      {"nl", LanguageType::Dutch},     {"ru", LanguageType::Russian},
      {"ko", LanguageType::Korean},    {"ja", LanguageType::Japanese},
      {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
      {"ar", LanguageType::Arabic},    {"nb", LanguageType::Norwegian},
      {"no", LanguageType::Norwegian}, {"pl", LanguageType::Polish},
      {"tr", LanguageType::Turkish},   {"uk", LanguageType::Ukrainian},
      {"ro", LanguageType::Romanian},  {"bg", LanguageType::Bulgarian},
  };
  // The whole part must match, so "eng" does not find "en".
  for (const auto& [name, lang] : table)
    if (c == name) return lang;
  // Empty and unlisted codes, such as "nn", end here.
  return LanguageType::Other;
}

LanguageType Application::get_current_language() const {
  return language_from_code(director_.device_language());
}

}  // namespace engine
