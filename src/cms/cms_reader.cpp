/*
 * Parses a CMS file front to back through one CmsLexer, whose number tokens intern into nodes of
 * the archive's RevisionTable. The calls must come in order: ReadSignatureAndHeader, then
 * ReadRevisionRecords, then one description reader, then NextSection for each text section. Each
 * step leaves the lexer on the first token of the next part. A missing required keyword is an
 * error and ends the operation. Malformed optional parts and missing semicolons only warn, and
 * parsing goes on. Records fill the shared nodes in place, and the lock list is applied to them
 * once every record is read.
 */
#include "cms/cms_reader.h"

#include <algorithm>

#include "cms/cms_report.h"
#include "cms/cms_texts.h"
#include "cms/revision_number.h"
#include "cms/text_mode.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

// A small decimal value (format version, binary flag); huge ones saturate.
int SmallNumber(const std::string& text) {
  // Reads leading digits only and stops at the first other byte; for example, "2x" gives 2 and ""
  // gives 0. Each step is capped at 1000000, so the int cannot overflow.
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min(value * 10 + (c - '0'), 1000000);
  }
  return value;
}

}  // namespace

// Disk bytes pass through FromDiskText before lexing, and the lexer interns numbers into
// archive.table.
CmsReader::CmsReader(std::string diskBytes, std::string path, CmsReport& report,
                     CmsArchive& archive)
    : report_(report),
      archive_(archive),
      path_(std::move(path)),
      lexer_(FromDiskText(diskBytes), report, archive.table) {}

// A missing semicolon only warns and consumes nothing, so the current token is parsed as if the
// semicolon had been there.
bool CmsReader::ExpectSemicolon(unsigned id) {
  if (lexer_.token() == CmsToken::Semicolon) {
    lexer_.Next();
    return true;
  }
  report_.Warning(Text(id));
  return false;
}

bool CmsReader::ExpectSemicolonAfter(unsigned id, const char* word) {
  if (lexer_.token() == CmsToken::Semicolon) {
    lexer_.Next();
    return true;
  }
  report_.Warning(FormatText(id, word));
  return false;
}

void CmsReader::ReadSignatureAndHeader() {
  // The signature is compared as raw bytes before Start begins tokenizing. A short read gets
  // message 156, and a mismatch gets message 220.
  std::string signature = lexer_.ReadBytes(kCmsSignature.size());
  if (signature.size() < kCmsSignature.size()) report_.Error(Text(156));
  if (signature != kCmsSignature) report_.Error(FormatText(220, path_.c_str()));
  lexer_.Start();
  CmsHeader& h = archive_.header;

  if (!lexer_.IsKeyword("Head")) report_.Error(Text(177));
  lexer_.Next();
  // Head may have no value. A number that is not a revision number warns and leaves head null.
  if (lexer_.token() == CmsToken::Number) {
    if (IsRevisionNumber(lexer_.text()))
      h.head = lexer_.node();
    else
      report_.Warning(Text(178));
    lexer_.Next();
  }
  ExpectSemicolon(179);

  // Branch is optional, and its number is taken as it stands.
  if (lexer_.IsKeyword("Branch")) {
    lexer_.Next();
    if (lexer_.token() == CmsToken::Number) {
      h.defaultBranch = lexer_.node();
      lexer_.Next();
    }
    ExpectSemicolon(180);
  }

  if (!lexer_.IsKeyword("Access")) report_.Error(Text(181));
  lexer_.Next();
  while (lexer_.token() == CmsToken::Identifier) {
    h.access.push_back(lexer_.text());
    lexer_.Next();
  }
  ExpectSemicolon(182);

  if (!lexer_.IsKeyword("RevNames")) report_.Error(Text(183));
  lexer_.Next();
  // A missing colon only warns. A name with no number after it warns and is dropped.
  while (lexer_.token() == CmsToken::Identifier) {
    std::string name = lexer_.text();
    lexer_.Next();
    if (lexer_.token() == CmsToken::Colon)
      lexer_.Next();
    else
      report_.Warning(Text(184));
    if (lexer_.token() == CmsToken::Number) {
      h.symbols.push_back({name, lexer_.node()});
      lexer_.Next();
    } else {
      report_.Warning(Text(185));
    }
  }
  ExpectSemicolon(186);

  if (!lexer_.IsKeyword("Locks")) report_.Error(Text(187));
  lexer_.Next();
  while (lexer_.token() == CmsToken::Identifier) {
    std::string user = lexer_.text();
    lexer_.Next();
    if (lexer_.token() == CmsToken::Colon)
      lexer_.Next();
    else
      report_.Warning(Text(188));
    if (lexer_.token() == CmsToken::Number) {
      // A lock names a revision; one on a branch number means nothing and is dropped.
      if (IsRevisionNumber(lexer_.text()))
        h.locks.push_back({user, lexer_.node()});
      else
        report_.Warning(Text(190));
      lexer_.Next();
    } else {
      report_.Warning(Text(189));
    }
  }
  ExpectSemicolon(191);

  if (lexer_.IsKeyword("Comment")) {
    lexer_.Next();
    if (lexer_.token() == CmsToken::String) {
      // The comment is read with a capacity of kCommentSize.
      h.comment = lexer_.ReadString(kCommentSize);
      lexer_.Next();
    }
    ExpectSemicolonAfter(193, "Comment");
  }

  if (lexer_.IsKeyword("CmsVersion")) {
    lexer_.Next();
    if (lexer_.token() == CmsToken::Number) {
      h.version = SmallNumber(lexer_.text());
      lexer_.Next();
    }
    ExpectSemicolonAfter(193, "CmsVersion");
  }

  if (lexer_.IsKeyword("Binary")) {
    // version comes from a CmsVersion entry read just before, so the flag counts only when that
    // entry precedes Binary and is at least 2. Otherwise the value is consumed and discarded.
    const bool known = h.version >= 2;
    lexer_.Next();
    if (lexer_.token() == CmsToken::Number) {
      if (known) h.binary = SmallNumber(lexer_.text());
      lexer_.Next();
    }
    // Older formats had no binary flag: such an entry is passed over without a word.
    if (known)
      ExpectSemicolonAfter(193, "Binary");
    else if (lexer_.token() == CmsToken::Semicolon)
      lexer_.Next();
  }
}

// The fields come in a fixed order: Date, Author, State, Branches, Next. Each keyword is required,
// and only the State value may be absent, which leaves state empty.
void CmsReader::ReadRecord(RevisionNode* node) {
  auto keyword = [&](const char* word) {
    if (!lexer_.IsKeyword(word)) report_.Error(FormatText(202, word));
  };
  keyword("Date");
  // Interning is off for the date token, so a date, which lexes as a Number, is not made into a
  // revision node.
  lexer_.SetInterning(false);
  lexer_.Next();
  lexer_.SetInterning(true);
  if (lexer_.token() != CmsToken::Number) report_.Error(FormatText(202, "Date"));
  node->date = lexer_.text();
  lexer_.Next();
  ExpectSemicolonAfter(203, "Date");

  keyword("Author");
  lexer_.Next();
  if (lexer_.token() != CmsToken::Identifier) report_.Error(FormatText(202, "Author"));
  node->author = lexer_.text();
  lexer_.Next();
  ExpectSemicolonAfter(203, "Author");

  keyword("State");
  lexer_.Next();
  node->state.reset();
  if (lexer_.token() == CmsToken::Identifier) {
    node->state = lexer_.text();
    lexer_.Next();
  }
  ExpectSemicolonAfter(203, "State");

  if (!lexer_.IsKeyword("Branches")) report_.Error(Text(195));
  lexer_.Next();
  node->branches.clear();
  while (lexer_.token() == CmsToken::Number) {
    // A non-revision number warns, is skipped, and ends the list; any tokens left then meet
    // ExpectSemicolon.
    if (!IsRevisionNumber(lexer_.text())) {
      report_.Warning(Text(196));
      lexer_.Next();
      break;
    }
    node->branches.push_back(lexer_.node());
    lexer_.Next();
  }
  ExpectSemicolon(197);

  if (!lexer_.IsKeyword("Next")) report_.Error(Text(198));
  lexer_.Next();
  node->next = nullptr;
  if (lexer_.token() == CmsToken::Number) {
    if (IsRevisionNumber(lexer_.text()))
      node->next = lexer_.node();
    else
      report_.Warning(Text(196));
    lexer_.Next();
  }
  ExpectSemicolon(200);

  // next, locker, log and deleted are reset here, so only this record decides them.
  node->locker.reset();
  node->log.reset();
  node->deleted = false;
  node->hasRecord = true;
  ++archive_.header.recordCount;
}

void CmsReader::ReadRevisionRecords() {
  // Records run until a token that is not a Number, normally the Description keyword. A branch
  // number warns and ends the loop.
  while (lexer_.token() == CmsToken::Number) {
    if (!IsRevisionNumber(lexer_.text())) {
      report_.Warning(Text(196));
      break;
    }
    RevisionNode* node = lexer_.node();
    lexer_.Next();
    ReadRecord(node);
  }
  // Locks are applied only after every record is read, because ReadRecord resets locker.
  for (const auto& lock : archive_.header.locks) lock.revision->locker = lock.user;
  CheckTree();
}

// Walks the next chain in a loop and each branch by recursion. A node met a second time or one
// with no record is an error, so later walks over the tree always end.
void CmsReader::CheckBranch(RevisionNode* node, std::unordered_set<RevisionNode*>& seen) {
  for (; node; node = node->next) {
    if (!seen.insert(node).second)
      report_.Error(Format(cms_texts::kRevisionTwice, node->number.c_str()));
    if (!node->hasRecord)
      report_.Error(Format(cms_texts::kRevisionWithoutRecord, node->number.c_str()));
    for (RevisionNode* b : node->branches) CheckBranch(b, seen);
  }
}

void CmsReader::CheckTree() {
  std::unordered_set<RevisionNode*> seen;
  CheckBranch(archive_.header.head, seen);
}

void CmsReader::ExpectDescription() {
  if (!lexer_.IsKeyword("Description")) report_.Error(Text(201));
  lexer_.Next();
  if (lexer_.token() != CmsToken::String) report_.Error(Text(201));
}

void CmsReader::FinishDescription() {
  // The first line end is the lookahead already; take the second one as well.
  if (lexer_.lookahead() == '\n' && lexer_.PeekByte() == '\n')
    lexer_.SetLookahead(lexer_.GetByte());
}

std::string CmsReader::ReadDescription() {
  ExpectDescription();
  std::string text = lexer_.ReadString(kDescriptionSize);
  FinishDescription();
  return text;
}

// Unlike ReadDescription, there is no capacity; a null result from ReadText is an error.
std::string CmsReader::ReadDescriptionText() {
  ExpectDescription();
  auto text = lexer_.ReadText();
  if (!text) report_.Error(Text(156), false);
  FinishDescription();
  return *text;
}

void CmsReader::SkipDescription() {
  ExpectDescription();
  lexer_.SkipString();
  FinishDescription();
}

void CmsReader::KeepDescription(CmsWriter& out) {
  ExpectDescription();
  // Echo is switched on before the string is skipped, so its bytes are copied to out, and echo is
  // left on afterwards.
  lexer_.SetEcho(&out);
  lexer_.SkipString();
  FinishDescription();
}

bool CmsReader::NextSection(Section& section, bool keepLog, unsigned missingText,
                            size_t logCapacity) {
  // Section numbers are kept as text, with interning off. A token that is not a Number, such as
  // the end of the file, returns false.
  lexer_.SetInterning(false);
  lexer_.Next();
  if (lexer_.token() != CmsToken::Number) return false;
  section.number = lexer_.text();
  section.log.reset();
  lexer_.Next();
  if (lexer_.IsKeyword("Log")) {
    lexer_.Next();
    if (lexer_.token() == CmsToken::String) {
      // A skipped log becomes an empty string, while a missing Log leaves log unset, so callers
      // can tell the two apart.
      if (keepLog) {
        section.log = lexer_.ReadString(logCapacity);
      } else {
        lexer_.SkipString();
        section.log = std::string();
      }
      lexer_.Next();
    } else {
      report_.Warning(Text(142));
    }
  } else {
    report_.Warning(Text(142));
  }
  // "Text" is required; the caller chooses which message id reports its absence.
  if (!lexer_.IsKeyword("Text")) report_.Error(Text(missingText));
  lexer_.Next();
  if (lexer_.token() != CmsToken::String) report_.Error(Text(missingText));
  return true;
}

}  // namespace mirel
