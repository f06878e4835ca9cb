#pragma once
// Binary working files (objects, resources, images, programs) are archived as uuencoded text.
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

class CmsReport;

// O, OBJ, RES, ICO, CUR, BMP, GIF, LZH, EXE and COM, in any case.
bool IsBinaryWorkingFile(std::string_view name);
// The name with its extension replaced by "UUE" (logo.bmp -> logo.UUE).
std::string UueFileName(std::string_view name);

// The encoded file: "\r\nbegin 0666 NAME\r\n", lines of up to 45 bytes, then "`\r\nend\r\n".
// A short last group is padded with what the 45-byte buffer still holds from the line before.
std::string UuEncode(std::string_view bytes, std::string_view name);
// The decoded bytes; nothing when the text ends before "begin" or before the end line.
std::optional<std::string> UuDecode(std::string_view text);

// A retrieved file of a binary CMS file is decoded in place; 156 leaves it as it is.
bool DecodeRetrievedFile(CmsReport& report, const std::string& path);

}  // namespace mirel
