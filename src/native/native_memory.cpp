/*
 * Places each region of the program at the very address it has in the program, mapped anonymously
 * in the runner's process, and keeps a per-page Access table beside the host protections. Map,
 * Unmap and Protect update host memory and the table together. Read and Write consult the table
 * and copy directly when the pages already allow it. Otherwise they lift one page's protection at
 * a time around the copy, so the debugger can read or patch pages the program itself may not
 * touch.
 */
#include "native/native_memory.h"

#include <sys/mman.h>

#include <cstring>

#include "emu/address_space.h"

namespace mirel::native {
namespace {

// Only pages below this 2 GB bound are tracked, and Map refuses any region reaching past it: base
// 0x7FFFF000 with size 0x2000 fails.
constexpr uint64_t kTop = 0x80000000ull;
constexpr uint32_t kPage = emu::kPageSize;

// The cases are kRead and kReadWrite; readable pages are also executable, and kNone or kUnmapped
// give no access.
int HostProtection(uint8_t access) {
  switch (access) {
    case 2:
      return PROT_READ | PROT_EXEC;
    case 3:
      return PROT_READ | PROT_WRITE | PROT_EXEC;
    default:
      return PROT_NONE;
  }
}

}  // namespace

NativeMemory::NativeMemory() : pages_(kTop / kPage, kUnmapped) {}

NativeMemory::~NativeMemory() {
  for (auto& [base, size] : regions_) munmap(reinterpret_cast<void*>(uintptr_t(base)), size);
}

bool NativeMemory::Map(uint32_t base, uint32_t size, uint32_t protect) {
  if (uint64_t(base) + size > kTop) return false;
  // Writable wins over readable when choosing the access.
  Access access = emu::PageWritable(protect)   ? kReadWrite
                  : emu::PageReadable(protect) ? kRead
                                               : kNone;
  // MAP_FIXED_NOREPLACE fails instead of replacing, so memory the runner already has at that
  // address is never overwritten.
  void* at = mmap(reinterpret_cast<void*>(uintptr_t(base)), size, HostProtection(access),
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) return false;
  if (at != reinterpret_cast<void*>(uintptr_t(base))) {
    munmap(at, size);  // a kernel that ignores MAP_FIXED_NOREPLACE
    return false;
  }
  regions_[base] = size;
  SetPages(base, size, access);
  return true;
}

void NativeMemory::Unmap(uint32_t base, uint32_t size) {
  munmap(reinterpret_cast<void*>(uintptr_t(base)), size);
  regions_.erase(base);
  SetPages(base, size, kUnmapped);
}

// regions_ stays as it is: protection changes need no region boundaries.
void NativeMemory::Protect(uint32_t address, uint32_t size, uint32_t protect) {
  Access access = emu::PageWritable(protect)   ? kReadWrite
                  : emu::PageReadable(protect) ? kRead
                                               : kNone;
  Reprotect(address, size, access);
  SetPages(address, size, access);
}

void NativeMemory::Reprotect(uint32_t address, uint32_t size, Access access) {
  // The range is widened to whole pages. With 0x1000-byte pages, address 0x1234 and size 0x10
  // reprotect 0x1000 up to 0x2000.
  uint32_t first = address & ~(kPage - 1);
  uint64_t end = (uint64_t(address) + size + kPage - 1) & ~uint64_t(kPage - 1);
  mprotect(reinterpret_cast<void*>(uintptr_t(first)), end - first, HostProtection(access));
}

void NativeMemory::SetPages(uint32_t address, uint32_t size, Access access) {
  uint64_t end = (uint64_t(address) + size + kPage - 1) / kPage;
  // Pages past the table are skipped rather than written.
  for (uint64_t p = address / kPage; p < end && p < pages_.size(); ++p) pages_[p] = access;
}

// Access values are ordered kUnmapped < kNone < kRead < kReadWrite, so at_least kNone only asks
// that the pages be mapped. A range ending past the table fails.
bool NativeMemory::All(uint32_t address, size_t size, Access at_least) const {
  uint64_t end = (uint64_t(address) + size + kPage - 1) / kPage;
  if (end > pages_.size()) return false;
  for (uint64_t p = address / kPage; p < end; ++p)
    if (pages_[p] < at_least) return false;
  return true;
}

bool NativeMemory::Read(uint32_t address, void* buffer, size_t size) {
  if (size == 0) return true;
  if (!All(address, size, kNone)) return false;
  if (All(address, size, kRead)) {
    std::memcpy(buffer, reinterpret_cast<const void*>(uintptr_t(address)), size);
    return true;
  }
  // A page the program may not read: open it for a moment, page by page.
  auto* out = static_cast<uint8_t*>(buffer);
  for (size_t n = 0; n < size;) {
    uint32_t at = address + static_cast<uint32_t>(n);
    // Each chunk stops at a page end, so one page is reprotected at a time. With 0x1000-byte
    // pages, 0x30 bytes from 0x1FF0 go as 0x10 and then 0x20.
    size_t chunk = std::min<size_t>(size - n, kPage - (at & (kPage - 1)));
    Access was = pages_[at / kPage];
    if (was < kRead) Reprotect(at, 1, kRead);
    std::memcpy(out + n, reinterpret_cast<const void*>(uintptr_t(at)), chunk);
    // The page gets back the access the table recorded, which is also the access the program has.
    if (was < kRead) Reprotect(at, 1, was);
    n += chunk;
  }
  return true;
}

bool NativeMemory::Write(uint32_t address, const void* buffer, size_t size) {
  if (size == 0) return true;
  if (!All(address, size, kNone)) return false;
  if (All(address, size, kReadWrite)) {
    std::memcpy(reinterpret_cast<void*>(uintptr_t(address)), buffer, size);
    return true;
  }
  auto* in = static_cast<const uint8_t*>(buffer);
  for (size_t n = 0; n < size;) {
    uint32_t at = address + static_cast<uint32_t>(n);
    size_t chunk = std::min<size_t>(size - n, kPage - (at & (kPage - 1)));
    Access was = pages_[at / kPage];
    // Writing needs kReadWrite even on a read-only code page, which is lowered again right after
    // the copy.
    if (was < kReadWrite) Reprotect(at, 1, kReadWrite);
    std::memcpy(reinterpret_cast<void*>(uintptr_t(at)), in + n, chunk);
    if (was < kReadWrite) Reprotect(at, 1, was);
    n += chunk;
  }
  return true;
}

}  // namespace mirel::native
