/*
 * Builds a CMS file in memory, section by section: the header, one record per revision, the
 * description and the text sections. Each string opens and closes with "@", with inner "@"
 * doubled.
 */
#include "cms/cms_writer.h"

namespace mirel {

// Example: "a@b" is put as "a@@b", so a single "@" can only close the string.
void CmsWriter::PutQuoted(std::string_view content) {
  for (char c : content) {
    if (c == '@') text_ += '@';
    text_ += c;
  }
}

void WriteHeader(CmsWriter& out, const CmsHeader& header) {
  out.Put(kCmsSignature);
  out.Put("Head     ");
  // Head and Next name a revision only when LiveOf yields one; otherwise the field stays empty
  // before its ";".
  if (RevisionNode* head = LiveOf(header.head)) out.Put(head->number);
  out.Put(";\nBranch   ");
  if (header.defaultBranch) out.Put(header.defaultBranch->number);
  out.Put(";\nAccess  ");
  // Empty Access, RevNames, Locks and Branches lists are written as a single space before their
  // ";".
  if (header.access.empty()) out.Put(' ');
  for (const auto& user : header.access) {
    out.Put(' ');
    out.Put(user);
  }
  out.Put(";\nRevNames ");
  if (header.symbols.empty()) out.Put(' ');
  for (const auto& s : header.symbols) {
    out.Put(' ');
    out.Put(s.name);
    out.Put(':');
    out.Put(s.revision->number);
  }
  out.Put(";\nLocks   ");
  if (header.locks.empty()) out.Put(' ');
  for (const auto& l : header.locks) {
    out.Put(' ');
    out.Put(l.user);
    out.Put(':');
    out.Put(l.revision->number);
  }
  out.Put(";\nCmsVersion 2;\n");
  out.Put(header.binary != 0 ? "Binary 1;\n\n" : "Binary 0;\n\n");
}

namespace {

void WriteRecord(CmsWriter& out, const RevisionNode& node) {
  out.Put('\n');
  out.Put(node.number);
  out.Put("\nDate     ");
  out.Put(node.date);
  out.Put(";\n  Author ");
  out.Put(node.author);
  out.Put(";\n  State ");
  if (node.state) out.Put(*node.state);
  out.Put(";\nBranches     \n");
  bool any = false;
  for (RevisionNode* b : node.branches) {
    if (RevisionNode* live = LiveOf(b)) {
      out.Put(' ');
      out.Put(live->number);
      any = true;
    }
  }
  if (!any) out.Put(' ');
  out.Put(";\nNext     ");
  if (RevisionNode* next = LiveOf(node.next)) out.Put(next->number);
  out.Put(";\n");
}

}  // namespace

void WriteRevisionRecords(CmsWriter& out, const CmsHeader& header) {
  for (RevisionNode* node : RevisionsInRecordOrder(header)) WriteRecord(out, *node);
}

void WriteNewDescription(CmsWriter& out, std::string_view text) {
  out.Put("\nDescription\n@");
  out.PutQuoted(text);
  out.Put("\n@\n\n");
}

// Example: "x\n" gives "@x\n@" here but "@x\n\n@" from WriteNewDescription; "x" gives "@x\n@" from
// both.
void WriteReplacedDescription(CmsWriter& out, std::string_view text) {
  out.Put("\nDescription\n@");
  out.PutQuoted(text);
  if (text.empty() || text.back() != '\n') out.Put('\n');
  out.Put("@\n\n");
}

void WriteKeptDescriptionStart(CmsWriter& out) { out.Put("\nDescription\n@"); }

void WriteTextSection(CmsWriter& out, std::string_view number, std::string_view log,
                      std::string_view text) {
  out.Put("\n\n");
  out.Put(number);
  out.Put("\nLog\n@");
  out.PutQuoted(log);
  if (log.empty() || log.back() != '\n') out.Put('\n');
  out.Put("@\nText\n@");
  // The text goes in unchanged, so a text with no final line end has its closing "@" on its last
  // line.
  out.PutQuoted(text);
  out.Put("@\n");
}

}  // namespace mirel
