#pragma once
// The program's memory in the runner's own address space, at the addresses the program sees
// (all below 2 GB), with the page protections of the program's address space.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace mirel::native {

class NativeMemory {
 public:
  NativeMemory();
  ~NativeMemory();
  NativeMemory(const NativeMemory&) = delete;
  NativeMemory& operator=(const NativeMemory&) = delete;

  // protect is PAGE_*; false when the runner itself has something there.
  bool Map(uint32_t base, uint32_t size, uint32_t protect);
  void Unmap(uint32_t base, uint32_t size);
  void Protect(uint32_t address, uint32_t size, uint32_t protect);
  // Whatever the protection, as long as every page is mapped.
  bool Read(uint32_t address, void* buffer, size_t size);
  bool Write(uint32_t address, const void* buffer, size_t size);

 private:
  enum Access : uint8_t { kUnmapped, kNone, kRead, kReadWrite };
  bool All(uint32_t address, size_t size, Access at_least) const;
  void SetPages(uint32_t address, uint32_t size, Access access);
  void Reprotect(uint32_t address, uint32_t size, Access access);

  std::vector<Access> pages_;  // one per page below kTop
  std::map<uint32_t, uint32_t> regions_;  // base -> size, unmapped at the end
};

}  // namespace mirel::native
