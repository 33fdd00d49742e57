// What the fuzz targets share: a private scratch folder and quiet files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace hearth::fuzz {

// A folder of this process's own under the temp dir, made on first use and
// left for the system to clean (fuzzing runs for hours; one folder is reused).
const std::filesystem::path& Scratch();

// Writes `text` to `file`, creating its folders.
void Put(const std::filesystem::path& file, std::string_view text);

// Aborts (a finding) with `what` on standard error.
[[noreturn]] void Finding(const std::string& what);

}  // namespace hearth::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
