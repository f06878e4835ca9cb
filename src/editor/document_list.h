#pragma once
// Every open file is one document, shared by all windows that show it; the list is kept in
// name order, names compared without regard to case.
#include <memory>
#include <string_view>
#include <vector>

#include "editor/document.h"

namespace mirel {

class DocumentList {
 public:
  explicit DocumentList(BlockAllocator& allocator) : allocator_(allocator) {}

  // The document of that name; when asked to create, a missing one is made empty and put in
  // its place. Null when there is none, or when memory is short.
  Document* Find(std::string_view name, bool create);
  // Frees a document; refused (false) while a window shows it.
  bool Remove(Document* doc);
  const std::vector<std::unique_ptr<Document>>& All() const { return documents_; }

 private:
  BlockAllocator& allocator_;
  std::vector<std::unique_ptr<Document>> documents_;
};

}  // namespace mirel
