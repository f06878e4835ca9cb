/*
 * Reads a PE image's debug directory, copies out the CodeView data that its type-2 entry points
 * at, and splits that data into subsections using the CodeView directory. Load must run first,
 * because it fills every member the other methods read. OfType and Types look subsections up by
 * type. Symbols and Lines only decode the bytes of the one subsection they are given into records
 * or line blocks.
 */
#include "codeview_view.h"

namespace mirel::votsys {

std::string CodeViewView::Load(const std::string& path) {
  if (std::string error = image.Load(path); !error.empty()) return error;
  const std::vector<std::uint8_t>& b = image.bytes();
  directory_rva = Get32(&b[image.DirectoryAt(kDebugDirectory)]);
  std::uint32_t size = Get32(&b[image.DirectoryAt(kDebugDirectory) + 4]);
  // SectionOfRva counts sections from 1, and 0 means no section holds the RVA; either that or a
  // zero size ends the load.
  int section = image.SectionOfRva(directory_rva);
  if (size == 0 || section == 0) return "no debug directory";
  const PeSection& holder = image.sections()[section - 1];
  // The directory's file offset is the section's raw pointer plus how far the RVA lies past the
  // section's start: RVA 0x3010 in a section at 0x3000 stored at 0x800 gives 0x810.
  std::size_t at = holder.raw_pointer + (directory_rva - holder.virtual_address);
  // Each entry is 28 bytes, so a size of 56 gives two entries; bytes 12, 16, 20 and 24 of an entry
  // hold type, size, RVA and file offset.
  for (std::uint32_t i = 0; i < size / 28; ++i) {
    const std::uint8_t* e = &b[at + 28 * i];
    entries.push_back({Get32(e + 12), Get32(e + 16), Get32(e + 20), Get32(e + 24)});
  }
  // Type 2 marks CodeView; when more than one entry has it, the last one's bytes end up in area.
  for (const DebugEntry& entry : entries)
    if (entry.type == 2)
      area.assign(b.begin() + entry.file_offset, b.begin() + entry.file_offset + entry.size);
  if (area.size() < 8) return "no CodeView entry";
  // The 32-bit value at byte 4 of the area is the directory's offset within it. The directory
  // starts with its header size, entry size and entry count. Each entry holds type, module, offset
  // and size, with offsets counted from the area's start.
  std::uint32_t directory = Get32(&area[4]);
  std::uint32_t header = Get16(&area[directory]);
  std::uint32_t entry_size = Get16(&area[directory + 2]);
  std::uint32_t count = Get32(&area[directory + 4]);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &area[directory + header + entry_size * i];
    std::uint32_t offset = Get32(e + 4);
    CvSubsection subsection;
    subsection.type = static_cast<std::uint16_t>(Get16(e));
    subsection.module = static_cast<std::uint16_t>(Get16(e + 2));
    subsection.bytes.assign(area.begin() + offset, area.begin() + offset + Get32(e + 8));
    subsections.push_back(std::move(subsection));
  }
  return "";
}

// The pointers address elements of subsections and stay valid only while that vector is not
// changed.
std::vector<const CvSubsection*> CodeViewView::OfType(std::uint16_t type) const {
  std::vector<const CvSubsection*> found;
  for (const CvSubsection& subsection : subsections)
    if (subsection.type == type) found.push_back(&subsection);
  return found;
}

std::vector<CvRecord> CodeViewView::Symbols(const CvSubsection& subsection) {
  const std::vector<std::uint8_t>& b = subsection.bytes;
  // Subsection 0x125 has records from byte 4 to its end; the others keep at byte 4 the length of
  // the records that start at byte 16.
  std::size_t at = subsection.type == 0x125 ? 4 : 16;
  std::size_t end = subsection.type == 0x125 ? b.size() : 16 + Get32(&b[4]);
  std::vector<CvRecord> records;
  // A record's 16-bit length counts the bytes after the length field, so the kind sits at +2 and
  // the data runs from +4 to +2+length. A record of length 6 at offset 4 ends where the next one
  // starts, at 12.
  while (at + 4 <= end) {
    std::size_t length = Get16(&b[at]);
    CvRecord record;
    record.kind = static_cast<std::uint16_t>(Get16(&b[at + 2]));
    record.data.assign(b.begin() + at + 4, b.begin() + at + 2 + length);
    record.offset = at;
    records.push_back(std::move(record));
    at += length + 2;
  }
  return records;
}

std::vector<CvRecord> CodeViewView::Types() const {
  std::vector<CvRecord> records;
  for (const CvSubsection* types : OfType(0x12B)) {
    const std::vector<std::uint8_t>& b = types->bytes;
    std::uint32_t count = Get32(&b[4]);
    // After the count comes one 32-bit offset per record, counted from the end of that table, so
    // with two records the first starts at byte 16.
    std::size_t first = 8 + 4 * count;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::size_t at = first + Get32(&b[8 + 4 * i]);
      CvRecord record;
      record.kind = static_cast<std::uint16_t>(Get16(&b[at + 2]));
      record.data.assign(b.begin() + at + 4, b.begin() + at + 2 + Get16(&b[at]));
      record.offset = at;
      records.push_back(std::move(record));
    }
  }
  return records;
}

std::vector<LineBlock> CodeViewView::Lines(const CvSubsection& subsection) {
  const std::vector<std::uint8_t>& b = subsection.bytes;
  std::uint32_t files = Get16(&b[0]);
  std::uint32_t ranges = Get16(&b[2]);
  // Skips the header: 4 bytes per file, 8 per range for start and end, and 2 more per range, then
  // rounds up to a multiple of 4. One file and one range give 18, rounded to 20.
  std::size_t at = 4 + 4 * files + 8 * ranges + 2 * ranges;
  at = (at + 3) / 4 * 4;
  std::vector<LineBlock> blocks;
  for (std::uint32_t f = 0; f < files; ++f) {
    std::uint32_t count = Get16(&b[at]);
    // A file's table holds a count, then that many 32-bit line-table offsets, then that many start
    // and end pairs, then the length-prefixed name.
    std::size_t name = at + 4 + 12 * count;
    std::string file(reinterpret_cast<const char*>(&b[name + 1]), b[name]);
    std::size_t next = at;
    for (std::uint32_t r = 0; r < count; ++r) {
      LineBlock block;
      block.file = file;
      block.start = Get32(&b[at + 4 + 4 * count + 8 * r]);
      block.end = Get32(&b[at + 4 + 4 * count + 8 * r + 4]);
      std::size_t lines = Get32(&b[at + 4 + 4 * r]);
      // Each line table sits at an offset from the subsection's start and holds n at +2, then n
      // 32-bit code offsets, then n 16-bit line numbers.
      std::uint32_t n = Get16(&b[lines + 2]);
      for (std::uint32_t i = 0; i < n; ++i)
        block.rows.emplace_back(Get32(&b[lines + 4 + 4 * i]),
                                static_cast<std::uint16_t>(Get16(&b[lines + 4 + 4 * n + 2 * i])));
      // Three rows take 4 + 18 = 22 bytes, padded to 24 so the next table stays 4-byte aligned.
      next = lines + 4 + 6 * n + (n % 2 ? 2 : 0);
      blocks.push_back(std::move(block));
    }
    at = next;  // the next file's table follows the last line block
  }
  return blocks;
}

}  // namespace mirel::votsys
