#include "engine/settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "engine/core/Current.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace hearth {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kHeader = "# hearth settings 1";
constexpr const char* kFileName = "settings.txt";
constexpr const char* kLockName = "settings.lock";
constexpr const char* kTempSuffix = ".tmp-";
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
  for (int n = 1; n <= 1000; ++n) {
    aside = file;
    aside += ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(aside, ec))) break;
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (!ec && written_) written_();
  if (ec)
    Warn("settings store " + file.string() + " is damaged (" + why +
         ") and could not be moved to " + aside.string() + ": " + ec.message() +
         "; starting from an empty store");
  else
    Warn("settings store " + file.string() + " is damaged (" + why + "); moved it to " +
         aside.string() + " and starting from an empty store");
}

namespace {

// An open file descriptor, closed with the object.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The store's lock file: writers hold it exclusively from the temporary
// file's creation to its rename, readers share it while they read.
Fd LockFolder(const fs::path& folder, int how) {
  Fd fd(::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.Get() >= 0) {
    while (::flock(fd.Get(), how) != 0 && errno == EINTR) {
    }
  }
  return fd;
}

// Reads the whole of an open file, at most `limit` bytes; false when it is longer or fails.
bool ReadAtMost(int fd, size_t limit, std::string& out, std::string& why) {
  out.clear();
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
    if (out.size() > limit) {
      why = "larger than " + std::to_string(limit / 1024) + " KiB";
      return false;
    }
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

void SettingsStore::Load() {
  values_.clear();
  dirty_ = false;
  writeFailed_ = false;
  if (folder_.empty()) return;
  fs::path file = GetFilePath();
  Fd lock = LockFolder(folder_, LOCK_SH);  // none in a read-only folder: read all the same
  // Only a regular file is a store: a link, a FIFO or a device is moved aside
  // (opening without blocking, so a FIFO cannot stall start-up).
  Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;  // no store yet
    MoveAside(errno == ELOOP ? std::string("it is a symbolic link")
                             : std::string("cannot be opened: ") + std::strerror(errno));
    return;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd.Close();
    MoveAside("not a regular file");
    return;
  }
  std::string text, why;
  if (!ReadAtMost(fd.Get(), kMaxStoreBytes, text, why)) {
    fd.Close();
    MoveAside(why);
    return;
  }
  fd.Close();
  lock.Close();
  // Tolerated from editors: a UTF-8 byte-order mark and CRLF line ends.
  std::string_view rest(text);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  std::map<std::string, int, std::less<>> parsed;
  int number = 0;
  bool sawHeader = false;
  while (!rest.empty()) {
    size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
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
    if (eq == std::string::npos || !DecodeKey(line.substr(0, eq), key)) {
      MoveAside("line " + std::to_string(number) + " is not key=value");
      return;
    }
    std::string_view num = line.substr(eq + 1);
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
  Changed();
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Changed();
}

void SettingsStore::DeleteAll() {
  std::error_code ec;
  if (values_.empty() && !folder_.empty() && !fs::exists(fs::symlink_status(GetFilePath(), ec)))
    return;
  values_.clear();
  Changed();
}

void SettingsStore::Changed() {
  dirty_ = true;
  writeFailed_ = false;  // a new change: worth another try
}

bool SettingsStore::Flush() {
  if (!dirty_) return true;
  if (folder_.empty()) {
    dirty_ = false;
    return true;
  }
  // After a failure the store waits for the next change (or an explicit
  // Retry) instead of failing, and warning, at every frame.
  if (writeFailed_) return false;
  std::string why = Write();
  if (why.empty()) {
    dirty_ = false;
    if (written_) written_();
    if (warnedWrite_) Warn("settings store " + GetFilePath().string() + " written again");
    warnedWrite_ = false;
    return true;
  }
  writeFailed_ = true;
  if (!warnedWrite_)
    Warn(why + "; the settings are kept and written at the next change");
  warnedWrite_ = true;
  return false;
}

bool SettingsStore::Retry() {
  writeFailed_ = false;
  return Flush();
}

std::string SettingsStore::Write() {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : values_)
    text += EncodeKey(key) + "=" + std::to_string(value) + "\n";

  fs::path file = GetFilePath();
  auto failed = [&](const std::string& what) {
    return "cannot " + what + " settings store " + file.string() + ": " + std::strerror(errno);
  };
  // Writers take turns: two games on one data folder each replace the whole
  // file, and never see or leave one writer's text over the other's.
  Fd lock = LockFolder(folder_, LOCK_EX);
  if (lock.Get() < 0) return failed("lock");
  RemoveLeftovers();
  // A fresh, unique temporary file: O_EXCL never opens a planted link.
  std::string temp = file.string() + kTempSuffix + "XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.Get() < 0) return failed("write");
  auto fail = [&](const std::string& what) {
    std::string message = failed(what);
    ::unlink(temp.c_str());
    return message;
  };
  if (::fchmod(fd.Get(), 0644) != 0 || !WriteAll(fd.Get(), text)) return fail("write");
  if (::fsync(fd.Get()) != 0 || !fd.Close()) return fail("flush");
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("replace");
  // Make the rename itself durable.
  Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
  return {};
}

// Temporary files of writes that were killed before their rename. Called
// under the exclusive lock, when no other writer can own one.
void SettingsStore::RemoveLeftovers() {
  std::error_code ec;
  std::string prefix = std::string(kFileName) + kTempSuffix;
  std::string oldName = std::string(kFileName) + ".tmp";
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(prefix) || name == oldName) ::unlink(it->path().c_str());
  }
}

int Settings::GetInt(std::string_view key, int fallback) {
  return CurrentInstance<SettingsStore>::Get().GetInt(key, fallback);
}
void Settings::SetInt(std::string_view key, int value) {
  CurrentInstance<SettingsStore>::Get().SetInt(key, value);
  World::Get().GetTrace().Emit("settings", {{"op", "set"}, {"key", key}, {"value", value}});
}
bool Settings::HasKey(std::string_view key) {
  return CurrentInstance<SettingsStore>::Get().HasKey(key);
}
void Settings::DeleteKey(std::string_view key) {
  CurrentInstance<SettingsStore>::Get().DeleteKey(key);
  World::Get().GetTrace().Emit("settings", {{"op", "delete"}, {"key", key}});
}
void Settings::DeleteAll() {
  CurrentInstance<SettingsStore>::Get().DeleteAll();
  World::Get().GetTrace().Emit("settings", {{"op", "delete_all"}});
}

}  // namespace hearth
