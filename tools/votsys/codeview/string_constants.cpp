/*
 * Collects the string constants of one unit from its DWARF macro operations. MacroWalk runs
 * through them in order, keeps a stack of the files being read from start_file and end_file,
 * follows imported groups recursively, and updates constants_ on each define and undef. Whatever
 * is left after the walk is still defined at the unit's end. Define keeps only object-like macros
 * from the user's files whose body StringLiteral decodes as one string literal.
 */
#include "votsys/codeview/string_constants.h"

#include <algorithm>
#include <set>

#include "votsys/codeview/line_table.h"
#include "votsys/core/root.h"

namespace mirel::votsys::cv {
namespace {

constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestValue = 0xFFFF;

// The headers of MinGW and of the compiler root are the system's; everything else the user's.
bool IsUsersFile(const std::string& file) {
  // Computed once, on first use; both tests below are prefix tests.
  static const std::string root_include = AbsoluteName("include/", CompilerRoot());
  return file.rfind("/usr/", 0) != 0 && file.rfind(root_include, 0) != 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class MacroWalk {
 public:
  MacroWalk(Dwarf_Die unit, const std::string& directory) : unit_(unit), directory_(directory) {}

  // Run moves constants_ out, so a walker serves one call; a unit without macro information yields
  // no constants.
  std::vector<StringConstant> Run() {
    Dwarf_Unsigned version = 0, offset = 0, count = 0, length = 0;
    Dwarf_Macro_Context context = nullptr;
    if (dwarf_get_macro_context(unit_, &version, &context, &offset, &count, &length, &error_) ==
        DW_DLV_OK) {
      Walk(context, count);
      dwarf_dealloc_macro_context(context);
    }
    return std::move(constants_);
  }

 private:
  void Walk(Dwarf_Macro_Context context, Dwarf_Unsigned count) {
    for (Dwarf_Unsigned i = 0; i < count; ++i) {
      Dwarf_Unsigned section_offset = 0;
      Dwarf_Half op = 0, forms = 0;
      const Dwarf_Small* form_codes = nullptr;
      // An operation that cannot be read ends the walk of this context only; an enclosing import
      // goes on with its own operations.
      if (dwarf_get_macro_op(context, i, &section_offset, &op, &forms, &form_codes, &error_) !=
          DW_DLV_OK)
        return;
      switch (op) {
        case DW_MACRO_start_file: {
          Dwarf_Unsigned line = 0, index = 0;
          const char* name = nullptr;
          dwarf_get_macro_startend_file(context, i, &line, &index, &name, &error_);
          // A start without a name still pushes, keeping the stack in step with its end_file.
          files_.push_back(name ? AbsoluteName(name, directory_) : "");
          break;
        }
        case DW_MACRO_end_file:
          if (!files_.empty()) files_.pop_back();
          break;
        case DW_MACRO_define:
        case DW_MACRO_define_strp:
        case DW_MACRO_define_strx:
        case DW_MACRO_define_sup:
          Define(context, i, true);
          break;
        case DW_MACRO_undef:
        case DW_MACRO_undef_strp:
        case DW_MACRO_undef_strx:
        case DW_MACRO_undef_sup:
          Define(context, i, false);
          break;
        case DW_MACRO_import:
          Import(context, i);
          break;
      }
    }
  }

  // Groups of macros gcc shares between units are imported where the header was included.
  void Import(Dwarf_Macro_Context context, Dwarf_Unsigned op) {
    Dwarf_Unsigned target = 0, version = 0, count = 0, length = 0;
    if (dwarf_get_macro_import(context, op, &target, &error_) != DW_DLV_OK) return;
    // imported_ holds the groups on the current import chain, so a group that reaches itself is
    // not walked again; erasing it afterwards lets a later include walk it again. The imported
    // operations see the including file on top of files_.
    if (!imported_.insert(target).second) return;
    Dwarf_Macro_Context imported = nullptr;
    if (dwarf_get_macro_context_by_offset(unit_, target, &version, &imported, &count, &length,
                                          &error_) != DW_DLV_OK)
      return;
    Walk(imported, count);
    dwarf_dealloc_macro_context(imported);
    imported_.erase(target);
  }

  void Define(Dwarf_Macro_Context context, Dwarf_Unsigned op, bool define) {
    Dwarf_Unsigned line = 0, index = 0, offset = 0;
    Dwarf_Half forms = 0;
    const char* text = nullptr;
    if (dwarf_get_macro_defundef(context, op, &line, &index, &offset, &forms, &text, &error_) !=
            DW_DLV_OK ||
        !text)
      return;
    std::string macro(text);
    // The name ends at the first space or parenthesis: for MSG "hi" the name is MSG and the body
    // the quoted text; for MAX(a,b) the name stops before the parenthesis.
    std::size_t end = macro.find_first_of(" (");
    std::string name = macro.substr(0, end);
    auto known = std::find_if(constants_.begin(), constants_.end(),
                              [&](const StringConstant& c) { return c.name == name; });
    // An undef removes the name whichever file it comes from.
    if (!define) {
      if (known != constants_.end()) constants_.erase(known);
      return;
    }
    // Command-line definitions come before the first file; function-like macros are no constants.
    if (files_.empty() || !IsUsersFile(files_.back())) return;
    // No separator means a macro without a body.
    if (end == std::string::npos || macro[end] == '(' || name.size() > kLongestName) return;
    std::optional<std::string> value = StringLiteral(macro.substr(end + 1));
    if (!value || value->size() > kLongestValue) return;
    // A redefinition replaces the value in place.
    if (known != constants_.end()) {
      known->value = *value;
    } else {
      constants_.push_back({name, *value});
    }
  }

  Dwarf_Die unit_;
  std::string directory_;
  Dwarf_Error error_ = nullptr;
  std::vector<std::string> files_;
  std::set<Dwarf_Unsigned> imported_;
  std::vector<StringConstant> constants_;
};

}  // namespace

// Blanks around the literal are trimmed; a lone quote (first equal to last) or a body that does
// not both open and close with a quote is rejected.
std::optional<std::string> StringLiteral(const std::string& body) {
  std::size_t first = body.find_first_not_of(" \t");
  std::size_t last = body.find_last_not_of(" \t");
  if (first == std::string::npos || last == first || body[first] != '"' || body[last] != '"')
    return {};
  std::string value;
  for (std::size_t i = first + 1; i < last; ++i) {
    char c = body[i];
    if (c == '"') return {};  // two literals, or more
    if (c != '\\') {
      value += c;
      continue;
    }
    // A backslash just before the closing quote leaves the literal unterminated.
    if (++i >= last) return {};
    c = body[i];
    switch (c) {
      case 'n':
        value += '\n';
        break;
      case 't':
        value += '\t';
        break;
      case 'r':
        value += '\r';
        break;
      case 'a':
        value += '\a';
        break;
      case 'b':
        value += '\b';
        break;
      case 'f':
        value += '\f';
        break;
      case 'v':
        value += '\v';
        break;
      case 'x': {
        int code = 0, digits = 0;
        // Takes every hex digit that follows: \x4g gives the byte 4 and then g.
        while (i + 1 < last && HexDigit(body[i + 1]) >= 0)
          code = code * 16 + HexDigit(body[++i]), ++digits;
        if (digits == 0) return {};
        value += static_cast<char>(code);
        break;
      }
      default:
        if (c >= '0' && c <= '7') {
          int code = c - '0';
          // At most three octal digits in all: \1012 gives the byte 0101 and then 2.
          for (int n = 0; n < 2 && i + 1 < last && body[i + 1] >= '0' && body[i + 1] <= '7'; ++n)
            code = code * 8 + (body[++i] - '0');
          value += static_cast<char>(code);
        } else {
          value += c;  // \\ \" \' \?
        }
    }
  }
  return value;
}

std::vector<StringConstant> StringConstants(Dwarf_Die unit, const std::string& directory) {
  return MacroWalk(unit, directory).Run();
}

}  // namespace mirel::votsys::cv
