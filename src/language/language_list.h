#pragma once
// The list of languages, nearest the front found first: the built-in ones, then the user's,
// put in front of them as they are read from the settings.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "language/language_record.h"

namespace mirel {

// ProjectFlags bits that the languages of opened files set on the current project.
constexpr int kProjectEiffel = 2;
constexpr int kProjectFortran = 4;
constexpr int kProjectC = 8;

class LanguageList {
 public:
  // Builds the keyword tables and the five built-in records: C, assembly, Fortran, Pascal and
  // eiffel, each put at the front.
  void CreateBuiltinLanguages();

  LanguageRecord* FindLanguage(std::string_view name) const;
  // The language named by message 1197.
  LanguageRecord* FindCLanguage() const;
  // The first language whose Extension lists the extension, ignoring case; none otherwise.
  // Choosing Eiffel or Fortran sets their bit of the current project through setProjectFlag.
  LanguageRecord* LanguageForExtension(std::string_view extension) const;
  // A user language: zero-filled but for its name, with the generic operations, at the front.
  LanguageRecord& AddUserLanguage(std::string_view name);
  // Records in list order.
  const std::vector<std::unique_ptr<LanguageRecord>>& records() const { return records_; }
  // The C parser's own copy of the C keywords.
  const KeywordTable& parserKeywords() const { return parserKeywords_; }

  // Until projects exist, the owner of the current project fills this in.
  std::function<void(int bit)> setProjectFlag;

 private:
  LanguageRecord& AddFront(std::unique_ptr<LanguageRecord> record);

  std::vector<std::unique_ptr<LanguageRecord>> records_;
  KeywordTable parserKeywords_;
};

// Whether the language is C, by its name: documents of it are C sources.
bool IsCLanguage(const LanguageRecord* language);

}  // namespace mirel
