// Fuzzes the settings store's reader: any bytes as settings.txt. A file it
// accepts must come back the same after a write and a second read; one it
// refuses is moved aside and play starts empty.
#include <filesystem>
#include <string_view>

#include "engine/settings/SettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;
using namespace hearth;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = fuzz::Scratch() / "data";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fuzz::Put(dir / "settings.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  SettingsStore store{fs::path()};
  store.SetWarningSink([](const std::string&) {});
  store = SettingsStore(fs::path());
  SettingsStore first(dir);  // warns on stderr when damaged: quiet below
  auto entries = first.GetEntries();
  if (fs::exists(dir / "settings.txt", ec) != !fs::exists(dir / "settings.txt.damaged-1", ec))
    fuzz::Finding("the store is neither kept nor moved aside");
  first.SetInt("fuzz-written", 1);
  if (!first.Flush()) fuzz::Finding("a store could not be written back");
  SettingsStore again(dir);
  entries["fuzz-written"] = 1;
  if (again.GetEntries() != entries) fuzz::Finding("the store changed through a write and a read");
  return 0;
}
