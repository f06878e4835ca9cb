#pragma once
// The operations the language records point to.
#include "language/language_record.h"

namespace mirel {

// Comment scanners: the rules of each language.
CommentRules CComments(const LanguageRecord&);
CommentRules PascalComments(const LanguageRecord&);
// Fixed form: "C" or "*" in the first column makes the line a comment; "!" starts one anywhere.
CommentRules FortranComments(const LanguageRecord&);
CommentRules EiffelComments(const LanguageRecord&);
// The first character of CommentChar opens a comment that runs to the end of the line (Flags
// bit 2) or to the same character again; StringChars open and close literals.
CommentRules GenericComments(const LanguageRecord&);

// The change hook of every language: the typed line's comments are read again, and the rescan
// runs on as far as a comment opened or closed by the character reaches.
void RescanTypedLine(const LanguageRecord&, const LineSource&, CommentRanges&, int line, int column,
                     int ch);

// Function finders.
int FindCFunctionsIn(Host&, const LanguageRecord&, const SourceText&, FunctionList&);
// Lines matching StartFunction (and EndFunction), with message 3952 for a function left open.
int FindFunctionsByPattern(Host&, const LanguageRecord&, const SourceText&, FunctionList&);
// PROGRAM and SUBROUTINE units up to their END.
int FindFortranUnits(Host&, const LanguageRecord&, const SourceText&, FunctionList&);
// Procedures and functions with a body, up to the "end" of their "begin".
int FindPascalRoutines(Host&, const LanguageRecord&, const SourceText&, FunctionList&);
// Finds none.
int FindNoFunctions(Host&, const LanguageRecord&, const SourceText&, FunctionList&);

}  // namespace mirel
