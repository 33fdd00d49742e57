#include "engine/settings/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Engine.h"

namespace hearth {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kHeader = "# hearth settings 1";
constexpr const char* kFileName = "settings.txt";
}  // namespace

SettingsStore::SettingsStore(fs::path folder) : folder_(std::move(folder)) {
  Load();
}

fs::path SettingsStore::GetFilePath() const {
  return folder_.empty() ? fs::path{} : folder_ / kFileName;
}

void SettingsStore::Warn(const std::string& message) const {
  if (warn_)
    warn_(message);
  else
    std::cerr << "warning: " << message << '\n';
}

// Keys are written percent-encoded so any text (spaces, '=', new lines) survives.
std::string SettingsStore::EncodeKey(std::string_view key) {
  std::string out;
  for (unsigned char ch : key) {
    if (ch <= 0x20 || ch == '%' || ch == '=' || ch >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

bool SettingsStore::DecodeKey(std::string_view text, std::string& key) {
  key.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '%') {
      if (i + 2 >= text.size()) return false;
      int value = 0;
      auto [p, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      if (ec != std::errc() || p != text.data() + i + 3) return false;
      key += static_cast<char>(value);
      i += 2;
    } else if (static_cast<unsigned char>(ch) <= 0x20 || ch == '=') {
      return false;
    } else {
      key += ch;
    }
  }
  return !key.empty();
}

void SettingsStore::MoveAside(const std::string& why) {
  fs::path file = GetFilePath();
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = file;
    aside += ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(aside, ec)) break;
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec)
    Warn("settings store " + file.string() + " is damaged (" + why +
         ") and could not be moved to " + aside.string() + ": " + ec.message() +
         "; starting from an empty store");
  else
    Warn("settings store " + file.string() + " is damaged (" + why + "); moved it to " +
         aside.string() + " and starting from an empty store");
}

void SettingsStore::Load() {
  values_.clear();
  dirty_ = false;
  if (folder_.empty()) return;
  fs::path file = GetFilePath();
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    MoveAside("cannot be read");
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  std::map<std::string, int, std::less<>> parsed;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool sawHeader = false;
  while (std::getline(lines, line)) {
    ++number;
    if (number == 1) {
      if (line != kHeader) {
        MoveAside("line 1 is not the store header");
        return;
      }
      sawHeader = true;
      continue;
    }
    if (line.empty()) continue;
    size_t eq = line.find('=');
    std::string key;
    int value = 0;
    if (eq == std::string::npos || !DecodeKey(std::string_view(line).substr(0, eq), key)) {
      MoveAside("line " + std::to_string(number) + " is not key=value");
      return;
    }
    std::string_view num = std::string_view(line).substr(eq + 1);
    auto [p, perr] = std::from_chars(num.data(), num.data() + num.size(), value);
    if (perr != std::errc() || p != num.data() + num.size()) {
      MoveAside("line " + std::to_string(number) + " has no whole number");
      return;
    }
    parsed[key] = value;
  }
  // An empty file is what a crash during the very first write could leave only
  // if rename were not atomic; treat it as damaged too.
  if (!sawHeader) {
    MoveAside("the file is empty");
    return;
  }
  values_ = std::move(parsed);
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void SettingsStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void SettingsStore::DeleteAll() {
  if (values_.empty() && !folder_.empty() && !fs::exists(GetFilePath())) return;
  values_.clear();
  dirty_ = true;
}

bool SettingsStore::Flush() {
  if (!dirty_) return true;
  if (folder_.empty()) {
    dirty_ = false;
    return true;
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : values_)
    text += EncodeKey(key) + "=" + std::to_string(value) + "\n";

  fs::path file = GetFilePath();
  fs::path temp = file;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Warn("cannot write settings store " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Warn("cannot write settings store " + temp.string() + ": " + std::strerror(errno));
      ::close(fd);
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    Warn("cannot flush settings store " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    Warn("cannot replace settings store " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty_ = false;
  return true;
}

int Settings::GetInt(std::string_view key, int fallback) {
  return Engine::Get().GetSettings().GetInt(key, fallback);
}
void Settings::SetInt(std::string_view key, int value) {
  Engine& e = Engine::Get();
  e.GetSettings().SetInt(key, value);
  e.GetTrace().Emit("settings", {{"op", "set"}, {"key", key}, {"value", value}});
}
bool Settings::HasKey(std::string_view key) {
  return Engine::Get().GetSettings().HasKey(key);
}
void Settings::DeleteKey(std::string_view key) {
  Engine& e = Engine::Get();
  e.GetSettings().DeleteKey(key);
  e.GetTrace().Emit("settings", {{"op", "delete"}, {"key", key}});
}
void Settings::DeleteAll() {
  Engine& e = Engine::Get();
  e.GetSettings().DeleteAll();
  e.GetTrace().Emit("settings", {{"op", "delete_all"}});
}

}  // namespace hearth
