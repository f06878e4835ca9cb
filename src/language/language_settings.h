#pragma once
// The languages kept in the settings: every record with its keywords, read back at start-up.
#include "language/language_list.h"
#include "shell/settings.h"
#include "shell/settings_store.h"

namespace mirel {

// Reads the languages of the open store: a known name updates that record, a new one is put in
// front of the list.
void LoadLanguages(SettingsStore& store, LanguageList& languages);
// Writes every language in list order, numbered from 1. 1, or 0 when a write failed.
int SaveLanguages(SettingsStore& store, const LanguageList& languages);
// Lets the settings read and write the languages at their place among the values.
void HookLanguageSettings(SettingsHooks& hooks, LanguageList& languages);

}  // namespace mirel
