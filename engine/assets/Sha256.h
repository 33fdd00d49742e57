// SHA-256 of bytes or a file, as 64 lowercase hex digits: the checksum the
// asset manifest records for every file taken from a package.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hearth {

std::string Sha256Hex(std::string_view bytes);
// Empty when the file cannot be read.
std::string Sha256OfFile(const std::filesystem::path& file);

}  // namespace hearth
