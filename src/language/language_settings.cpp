/*
 * Reads and writes the language list in the settings store as one numbered set of values per
 * language, with keywords saved as space-separated groups of seven. Loading updates the record of
 * the same name or adds a user language, and replaces its keyword table only when words were
 * saved. Saving writes every record in list order and returns 0 at the first failed write.
 * HookLanguageSettings binds both to the settings hooks by reference to the list, so the list must
 * outlive the hooks.
 */
#include "language/language_settings.h"

#include "shell/catalogue.h"

namespace mirel {
namespace {

// Ids given to FormatText with the language number n to make each value's name; the keyword groups
// also take a group number.
constexpr unsigned kNameValue = 268;
constexpr unsigned kExtensionValue = 269;
constexpr unsigned kStartFunctionValue = 270;
constexpr unsigned kEndFunctionValue = 271;
constexpr unsigned kCommentCharValue = 272;
constexpr unsigned kStringCharsValue = 273;
constexpr unsigned kFlagsValue = 274;
constexpr unsigned kKeywordCountValue = 275;
constexpr unsigned kKeywordsValue = 276;
constexpr std::size_t kKeywordsPerGroup = 7;

std::string ReadText(SettingsStore& store, unsigned id, int n) {
  std::string value;
  store.ReadString(FormatText(id, n), value);
  return value;
}

std::vector<std::string> ReadKeywords(SettingsStore& store, int n) {
  int count = store.ReadNumber(FormatText(kKeywordCountValue, n), 0);
  std::vector<std::string> words;
  // At most count/7 + 1 groups are read. With count 15 that is groups 1 to 3, holding 7, 7 and 1
  // words. With count 14 the word limit ends the loop after group 2.
  for (int m = 1; m <= count / static_cast<int>(kKeywordsPerGroup) + 1; ++m) {
    std::string group;
    store.ReadString(FormatText(kKeywordsValue, n, m), group);
    // A missing or empty group ends the read early and keeps the words found so far.
    if (group.empty()) break;
    std::size_t at = 0;
    while (static_cast<int>(words.size()) < count) {
      at = group.find_first_not_of(' ', at);
      if (at == std::string::npos) break;
      std::size_t end = group.find(' ', at);
      words.push_back(group.substr(at, end - at));
      // After the last word end is npos, so substr takes the rest of the group and the next
      // find_first_not_of returns npos, which ends the group.
      at = end;
    }
    if (static_cast<int>(words.size()) >= count) break;
  }
  return words;
}

}  // namespace

void LoadLanguages(SettingsStore& store, LanguageList& languages) {
  int count = store.ReadNumber("Languages", 0);
  for (int n = 1; n <= count; ++n) {
    std::string name = ReadText(store, kNameValue, n);
    if (name.empty()) continue;  // a language without a name could never be chosen
    LanguageRecord* r = languages.FindLanguage(name);
    bool created = r == nullptr;
    if (created) r = &languages.AddUserLanguage(name);
    r->extension = ReadText(store, kExtensionValue, n);
    r->commentChar = ReadText(store, kCommentCharValue, n);
    r->startFunction = ReadText(store, kStartFunctionValue, n);
    r->endFunction = ReadText(store, kEndFunctionValue, n);
    r->stringChars = ReadText(store, kStringCharsValue, n);
    // A missing flags value reads as 1, the built-in bit.
    r->flags = static_cast<std::uint16_t>(store.ReadNumber(FormatText(kFlagsValue, n), 1));
    // Only a record created here takes the saved code; an existing record keeps its own.
    if (created) r->code = store.ReadNumber(Format("Language%dCode", n), 0);
    std::vector<std::string> words = ReadKeywords(store, n);
    // With no saved words the record keeps whatever keyword table it already has.
    if (words.empty()) continue;
    // The saved words are the whole table, built-in words included: they replace what the
    // record holds, or every start would add the built-in words once more.
    r->keywords = std::make_unique<KeywordTable>();
    for (const auto& w : words) r->keywords->Add(w);
  }
}

int SaveLanguages(SettingsStore& store, const LanguageList& languages) {
  const auto& records = languages.records();
  if (!store.WriteNumber("Languages", static_cast<int>(records.size()))) return 0;
  int n = 0;
  for (const auto& r : records) {
    ++n;
    // The && chain stops at the first failed write; an empty icon writes no value rather than
    // failing the chain.
    bool ok = store.WriteString(FormatText(kNameValue, n), r->name) &&
              store.WriteString(FormatText(kExtensionValue, n), r->extension) &&
              store.WriteString(FormatText(kStartFunctionValue, n), r->startFunction) &&
              store.WriteString(FormatText(kEndFunctionValue, n), r->endFunction) &&
              store.WriteString(FormatText(kCommentCharValue, n), r->commentChar) &&
              store.WriteString(FormatText(kStringCharsValue, n), r->stringChars) &&
              (r->icon.empty() || store.WriteString(Format("Language%dIcon", n), r->icon)) &&
              store.WriteNumber(FormatText(kFlagsValue, n), r->flags) &&
              store.WriteNumber(Format("Language%dCode", n), r->code);
    std::vector<std::string> words = r->keywords ? r->keywords->Words() : std::vector<std::string>{};
    ok = ok && store.WriteNumber(FormatText(kKeywordCountValue, n), static_cast<int>(words.size()));
    // Groups are numbered from 1, so eight words become group 1 with seven words and group 2 with
    // one; ok ends the loop after a failed write.
    for (std::size_t i = 0; ok && i < words.size(); i += kKeywordsPerGroup) {
      std::string group;
      for (std::size_t k = i; k < words.size() && k < i + kKeywordsPerGroup; ++k)
        group += (k > i ? " " : "") + words[k];
      ok = store.WriteString(FormatText(kKeywordsValue, n, static_cast<int>(i / kKeywordsPerGroup) + 1),
                             group);
    }
    if (!ok) return 0;
  }
  return 1;
}

void HookLanguageSettings(SettingsHooks& hooks, LanguageList& languages) {
  hooks.loadLanguages = [&languages](SettingsStore& store) { LoadLanguages(store, languages); };
  hooks.saveLanguages = [&languages](SettingsStore& store) { return SaveLanguages(store, languages); };
}

}  // namespace mirel
