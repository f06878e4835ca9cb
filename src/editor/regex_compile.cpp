// Compiling an expression: parse into a small tree, work out the search aids on the tree,
// then lay the tree out as the program the matcher runs.
#include <utility>

#include "editor/regex.h"

namespace mirel {

namespace {

struct Node {
  enum Kind : std::uint8_t { kChar, kAny, kSet, kBol, kEol, kGroup, kConcat, kAlt, kStar, kPlus, kQuest };
  Kind kind;
  std::uint8_t c = 0;
  int index = 0;  // kSet: set number; kGroup: group number
  std::vector<int> kids;
};

// Thrown inside the compiler only; Compile turns it into the error code.
struct CompileFailure {
  RegexError error;
};

bool IsRepeat(char c) { return c == '*' || c == '+' || c == '?'; }

}  // namespace

class RegexCompiler {
 public:
  RegexCompiler(std::string_view pattern, Regex& out) : pattern_(pattern), out_(out) {}

  RegexError Run() {
    try {
      int root = ParseAlternation(0);
      // ParseAlternation stops only at the end or at a ")" that no "(" opened.
      if (!AtEnd()) throw CompileFailure{RegexError::kMismatchedParens};
      out_.firstChar_ = FirstChar(root);
      out_.hasStartBytes_ = !AddStartBytes(root, out_.startBytes_);
      out_.anchored_ = Anchored(root);
      if (CanBeginWithRepeat(root)) {
        std::string run;
        CollectLiterals(root, run);
        Keep(run);
      }
      Emit(root);
      Add({Regex::Op::kMatch});
      if (out_.programBytes() >= kRegexProgramLimit) throw CompileFailure{RegexError::kTooLong};
      NumberTriedStates();
      return RegexError::kNone;
    } catch (const CompileFailure& failure) {
      return failure.error;
    }
  }

 private:
  // ---- parsing ----
  bool AtEnd() const { return pos_ >= pattern_.size(); }
  char Peek() const { return pattern_[pos_]; }

  int NewNode(Node::Kind kind, std::uint8_t c = 0, int index = 0, std::vector<int> kids = {}) {
    nodes_.push_back({kind, c, index, std::move(kids)});
    return static_cast<int>(nodes_.size()) - 1;
  }

  int ParseAlternation(int depth) {
    std::vector<int> branches{ParseConcat(depth)};
    while (!AtEnd() && Peek() == '|') {
      ++pos_;
      branches.push_back(ParseConcat(depth));
    }
    if (branches.size() == 1) return branches[0];
    return NewNode(Node::kAlt, 0, 0, std::move(branches));
  }

  int ParseConcat(int depth) {
    std::vector<int> items;
    while (!AtEnd() && Peek() != '|' && Peek() != ')') {
      // A repetition right after an atom is taken below, so one here has nothing before it.
      if (IsRepeat(Peek())) throw CompileFailure{RegexError::kNothingToRepeat};
      int atom = ParseAtom(depth);
      if (!AtEnd() && IsRepeat(Peek())) {
        char op = pattern_[pos_++];
        if (op != '?' && Nullable(atom))
          throw CompileFailure{op == '*' ? RegexError::kEmptyStarOperand : RegexError::kEmptyPlusOperand};
        atom = NewNode(op == '*' ? Node::kStar : op == '+' ? Node::kPlus : Node::kQuest, 0, 0, {atom});
        if (!AtEnd() && IsRepeat(Peek())) throw CompileFailure{RegexError::kBadExpression};
      }
      items.push_back(atom);
    }
    if (items.empty()) {
      // An atom was due: a missing ")" at the end, an extra one, or an empty branch.
      if (AtEnd() && depth > 0) throw CompileFailure{RegexError::kMismatchedParens};
      if (!AtEnd() && Peek() == ')' && depth == 0) throw CompileFailure{RegexError::kMismatchedParens};
      throw CompileFailure{RegexError::kBadExpression};
    }
    if (items.size() == 1) return items[0];
    return NewNode(Node::kConcat, 0, 0, std::move(items));
  }

  int ParseAtom(int depth) {
    auto c = static_cast<std::uint8_t>(pattern_[pos_++]);
    switch (c) {
      case '\\':
        if (AtEnd()) throw CompileFailure{RegexError::kTrailingBackslash};
        return NewNode(Node::kChar, static_cast<std::uint8_t>(pattern_[pos_++]));
      case '.': return NewNode(Node::kAny);
      case '^': return NewNode(Node::kBol);
      case '$': return NewNode(Node::kEol);
      case '[': return ParseSet();
      case '(': {
        if (++out_.groups_ > kRegexMaxGroups) throw CompileFailure{RegexError::kTooManyGroups};
        int group = out_.groups_;
        int inner = ParseAlternation(depth + 1);
        if (AtEnd()) throw CompileFailure{RegexError::kMismatchedParens};
        ++pos_;
        return NewNode(Node::kGroup, 0, group, {inner});
      }
      default: return NewNode(Node::kChar, c);
    }
  }

  // After "[": members up to "]". "]" first and "-" first or last stand for themselves;
  // a backslash inside the brackets is an ordinary member.
  int ParseSet() {
    Regex::CharSet set{};
    bool negate = !AtEnd() && Peek() == '^';
    if (negate) ++pos_;
    for (bool first = true;; first = false) {
      if (AtEnd()) throw CompileFailure{RegexError::kUnclosedSet};
      unsigned low = static_cast<std::uint8_t>(pattern_[pos_]);
      if (low == ']' && !first) {
        ++pos_;
        break;
      }
      ++pos_;
      unsigned high = low;
      if (pos_ + 1 < pattern_.size() && Peek() == '-' && pattern_[pos_ + 1] != ']') {
        high = static_cast<std::uint8_t>(pattern_[pos_ + 1]);
        pos_ += 2;
        // A range one below its start is empty and allowed; further below is an error.
        if (low > high + 1) throw CompileFailure{RegexError::kInvalidRange};
      }
      for (unsigned ch = low; ch <= high; ++ch) set[ch >> 6] |= std::uint64_t{1} << (ch & 63);
    }
    if (negate) {
      for (auto& word : set) word = ~word;
    }
    out_.sets_.push_back(set);
    return NewNode(Node::kSet, 0, static_cast<int>(out_.sets_.size()) - 1);
  }

  // ---- properties of the tree ----
  bool Nullable(int n) const {
    const Node& node = nodes_[n];
    switch (node.kind) {
      case Node::kChar:
      case Node::kAny:
      case Node::kSet: return false;
      case Node::kBol:
      case Node::kEol:
      case Node::kStar:
      case Node::kQuest: return true;
      case Node::kGroup:
      case Node::kPlus: return Nullable(node.kids[0]);
      case Node::kConcat:
        for (int kid : node.kids) {
          if (!Nullable(kid)) return false;
        }
        return true;
      case Node::kAlt:
        for (int kid : node.kids) {
          if (Nullable(kid)) return true;
        }
        return false;
    }
    return false;
  }

  // The character every match of the node starts with, or -1.
  int FirstChar(int n) const {
    const Node& node = nodes_[n];
    switch (node.kind) {
      case Node::kChar: return node.c;
      case Node::kGroup:
      case Node::kPlus: return FirstChar(node.kids[0]);
      case Node::kConcat:
        for (int kid : node.kids) {
          Node::Kind kind = nodes_[kid].kind;
          if (kind == Node::kBol || kind == Node::kEol) continue;  // they take no character
          return Nullable(kid) ? -1 : FirstChar(kid);
        }
        return -1;
      case Node::kAlt: {
        int first = FirstChar(node.kids[0]);
        for (int kid : node.kids) {
          if (FirstChar(kid) != first) return -1;
        }
        return first;
      }
      default: return -1;
    }
  }

  // Adds every byte that a match of the node can start with; true when the node can also
  // match nothing, so that what follows it may start the match as well.
  bool AddStartBytes(int n, Regex::CharSet& bytes) const {
    const Node& node = nodes_[n];
    switch (node.kind) {
      case Node::kChar: bytes[node.c >> 6] |= std::uint64_t{1} << (node.c & 63); return false;
      case Node::kAny: bytes.fill(~std::uint64_t{0}); return false;
      case Node::kSet:
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] |= out_.sets_[node.index][i];
        return false;
      case Node::kBol:
      case Node::kEol: return true;
      case Node::kGroup:
      case Node::kPlus: return AddStartBytes(node.kids[0], bytes);
      case Node::kStar:
      case Node::kQuest: AddStartBytes(node.kids[0], bytes); return true;
      case Node::kConcat:
        for (int kid : node.kids) {
          if (!AddStartBytes(kid, bytes)) return false;
        }
        return true;
      case Node::kAlt: {
        bool empty = false;
        for (int kid : node.kids) empty = AddStartBytes(kid, bytes) || empty;
        return empty;
      }
    }
    return true;
  }

  // True when every match must start at the start of the text.
  bool Anchored(int n) const {
    const Node& node = nodes_[n];
    switch (node.kind) {
      case Node::kBol: return true;
      case Node::kGroup:
      case Node::kPlus:
      case Node::kConcat: return Anchored(node.kids[0]);
      case Node::kAlt:
        for (int kid : node.kids) {
          if (!Anchored(kid)) return false;
        }
        return true;
      default: return false;
    }
  }

  // True when a match can begin with a starred or plussed item.
  bool CanBeginWithRepeat(int n) const {
    const Node& node = nodes_[n];
    switch (node.kind) {
      case Node::kStar:
      case Node::kPlus: return true;
      case Node::kGroup:
      case Node::kQuest: return CanBeginWithRepeat(node.kids[0]);
      case Node::kConcat:
        for (int kid : node.kids) {
          if (CanBeginWithRepeat(kid)) return true;
          if (!Nullable(kid)) return false;
        }
        return false;
      case Node::kAlt:
        for (int kid : node.kids) {
          if (CanBeginWithRepeat(kid)) return true;
        }
        return false;
      default: return false;
    }
  }

  // Gathers runs of characters that every match holds side by side; `run` is the one being
  // extended, the longest finished one is kept in the program.
  void CollectLiterals(int n, std::string& run) {
    const Node& node = nodes_[n];
    switch (node.kind) {
      case Node::kChar: run += static_cast<char>(node.c); return;
      case Node::kBol:
      case Node::kEol: return;  // they take no character, so neighbours stay side by side
      case Node::kGroup: CollectLiterals(node.kids[0], run); return;
      case Node::kConcat:
        for (int kid : node.kids) CollectLiterals(kid, run);
        return;
      case Node::kPlus:
        if (nodes_[node.kids[0]].kind == Node::kChar) {
          // "x+" ends the run before it with one x and starts the next run with one x.
          char c = static_cast<char>(nodes_[node.kids[0]].c);
          run += c;
          Keep(run);
          run.assign(1, c);
        } else {
          // Each copy of the operand holds its own runs, but nothing around it is adjacent.
          Keep(run);
          run.clear();
          CollectLiterals(node.kids[0], run);
          Keep(run);
          run.clear();
        }
        return;
      default:
        Keep(run);
        run.clear();
        return;
    }
  }

  void Keep(const std::string& run) {
    if (run.size() > out_.literal_.size()) out_.literal_ = run;
  }

  // ---- code ----
  int Add(Regex::Inst inst) {
    out_.program_.push_back(inst);
    return static_cast<int>(out_.program_.size()) - 1;
  }
  int Here() const { return static_cast<int>(out_.program_.size()); }
  Regex::Inst& At(int pc) { return out_.program_[pc]; }

  void Emit(int n) {
    const Node& node = nodes_[n];
    using Op = Regex::Op;
    switch (node.kind) {
      case Node::kChar: Add({Op::kChar, Op::kChar, node.c}); return;
      case Node::kAny: Add({Op::kAny}); return;
      case Node::kSet: Add({.op = Op::kSet, .x = node.index}); return;
      case Node::kBol: Add({Op::kBol}); return;
      case Node::kEol: Add({Op::kEol}); return;
      case Node::kGroup:
        Add({.op = Op::kSave, .x = 2 * node.index});
        Emit(node.kids[0]);
        Add({.op = Op::kSave, .x = 2 * node.index + 1});
        return;
      case Node::kConcat:
        for (int kid : node.kids) Emit(kid);
        return;
      case Node::kAlt: {
        std::vector<int> exits;
        for (size_t i = 0; i + 1 < node.kids.size(); ++i) {
          int split = Add({.op = Op::kSplit});
          At(split).x = Here();
          Emit(node.kids[i]);
          exits.push_back(Add({Op::kJmp}));
          At(split).y = Here();
        }
        Emit(node.kids.back());
        for (int exit : exits) At(exit).x = Here();
        return;
      }
      case Node::kStar:
      case Node::kPlus: {
        const Node& atom = nodes_[node.kids[0]];
        auto least = static_cast<std::uint8_t>(node.kind == Node::kPlus ? 1 : 0);
        if (atom.kind == Node::kChar || atom.kind == Node::kAny || atom.kind == Node::kSet) {
          // One character at a time: run as far as it goes, then give back one by one.
          Op what = atom.kind == Node::kChar ? Op::kChar : atom.kind == Node::kAny ? Op::kAny : Op::kSet;
          Add({.op = Op::kStar, .atom = what, .c = atom.c, .min = least, .x = atom.index});
        } else if (node.kind == Node::kStar) {
          int loop = Add({.op = Op::kSplit});
          At(loop).x = Here();
          Emit(node.kids[0]);
          Add({.op = Op::kJmp, .x = loop});
          At(loop).y = Here();
        } else {
          int body = Here();
          Emit(node.kids[0]);
          Add({.op = Op::kSplit, .x = body, .y = Here() + 1});
        }
        return;
      }
      case Node::kQuest: {
        int split = Add({.op = Op::kSplit});
        At(split).x = Here();
        Emit(node.kids[0]);
        At(split).y = Here();
        return;
      }
    }
  }

  // Every choice point, and the place each run of a star gives back to, gets a row in the
  // matcher's table of tried states: every loop and every join passes through one of them,
  // which keeps the backtracking polynomial.
  void NumberTriedStates() {
    auto& program = out_.program_;
    for (size_t pc = 0; pc < program.size(); ++pc) {
      Regex::Op op = program[pc].op;
      bool afterStar = pc > 0 && program[pc - 1].op == Regex::Op::kStar;
      if (op == Regex::Op::kSplit || op == Regex::Op::kStar || afterStar) program[pc].memo = out_.memoRows_++;
    }
  }

  std::string_view pattern_;
  Regex& out_;
  size_t pos_ = 0;
  std::vector<Node> nodes_;
};

std::optional<Regex> Regex::Compile(std::string_view pattern, RegexError* error) {
  Regex regex;
  *error = RegexCompiler(pattern, regex).Run();
  if (*error != RegexError::kNone) return std::nullopt;
  return regex;
}

}  // namespace mirel
