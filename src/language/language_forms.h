#pragma once
// The forms of the language support: the Language page of the configuration and the Function
// list of the active document (command 1168).
#include "language/function_list.h"
#include "language/language_list.h"
#include "platform/form.h"
#include "platform/host.h"

namespace mirel {

// Control ids of the Language page.
enum LanguagePageId {
  kLanguageCombo = 300,
  kKeywordList,
  kKeywordEdit,
  kKeywordAdd,
  kKeywordErase,
  kProjectCBox,
  kProjectFortranBox,
  kProjectEiffelBox,
};

// Shows the Language page: the languages by name with the active one (else C) chosen, its
// keywords, "Add" and "Erase" acting on its table at once, and the project's C, Fortran and
// Eiffel bits (boxes greyed when projectFlags is null), which OK stores. The button pressed.
int RunLanguagePage(Host& host, LanguageList& languages, const LanguageRecord* active,
                    int* projectFlags);

// Control ids of the Function list.
enum FunctionListId {
  kFunctionNames = 320,
  kSortAlphabetical,
  kSortByOccurrence,
};

// Lets the user pick one of the functions, listed by occurrence or alphabetically; "&Select"
// makes it the current function and returns it. Null when cancelled or
// when there is no function to choose.
const FunctionEntry* ChooseFunction(Host& host, FunctionList& functions);

}  // namespace mirel
