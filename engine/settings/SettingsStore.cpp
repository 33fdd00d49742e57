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

bool SettingsStore::MoveAside(const fs::path& file, const std::string& subject,
                              const std::string& problem, const std::string& next,
                              const std::string& nextIfNot) {
  fs::path aside;
  for (int n = 1; n <= 1000; ++n) {
    aside = file;
    aside += ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(aside, ec))) break;
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    Warn(subject + " " + file.string() + " " + problem + " and could not be moved to " +
         aside.string() + ": " + ec.message() + "; " + nextIfNot);
    return false;
  }
  if (written_) written_();
  Warn(subject + " " + file.string() + " " + problem + "; moved it to " + aside.string() + " and " +
       next);
  return true;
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
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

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

size_t Digits(int value) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return static_cast<size_t>(end - buffer);
}

// One key's line in the file: KEY=VALUE and the line end.
size_t LineBytes(std::string_view key, int value) {
  return SettingsStore::EncodeKey(key).size() + 1 + Digits(value) + 1;
}

size_t TextBytes(const SettingsStore::Values& values) {
  size_t bytes = kHeader.size() + 1;
  for (const auto& [key, value] : values) bytes += LineBytes(key, value);
  return bytes;
}

// What a lock file that is not a plain file is, for the warning.
std::string OddLockKind(int openError, const struct stat* st) {
  if (openError == ELOOP) return "a symbolic link";
  if (openError == EISDIR || (st && S_ISDIR(st->st_mode))) return "a folder";
  if (st && S_ISFIFO(st->st_mode)) return "a FIFO";
  if (openError == ENXIO || (st && S_ISSOCK(st->st_mode))) return "a socket";
  return "not a regular file";
}

}  // namespace

// The store's lock file: writers hold it exclusively from reading the store
// to the rename of the new one, readers share it while they read. One that
// is not a plain file (a folder or a link a sync tool or an old copy left) is
// moved aside and made anew. Returns -1 when there is no lock to be had (a
// read-only folder; errno says why).
int SettingsStore::OpenLock(int how) {
  const fs::path path = folder_ / kLockName;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Without blocking: a FIFO planted there cannot stall the game.
    Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    const int openError = fd.Get() < 0 ? errno : 0;
    struct stat st {};
    const bool opened = fd.Get() >= 0 && ::fstat(fd.Get(), &st) == 0;
    if (opened && S_ISREG(st.st_mode)) {
      while (::flock(fd.Get(), how) != 0 && errno == EINTR) {
      }
      return fd.Release();
    }
    if (fd.Get() < 0 && openError != ELOOP && openError != EISDIR && openError != ENXIO) {
      errno = openError;
      return -1;
    }
    fd.Close();
    if (attempt == 1) break;
    // Only what is still odd now is moved (another game may have put it right).
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode)) continue;
    const std::string kind = OddLockKind(openError, opened ? &st : nullptr);
    if (!MoveAside(path, "settings lock", "is " + kind + ", not a plain file", "made a new one",
                   "the settings cannot be written")) {
      errno = EEXIST;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

SettingsStore::FileStamp SettingsStore::StampNow() const {
  FileStamp stamp;
  struct stat st {};
  if (folder_.empty() || ::lstat(GetFilePath().c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

// Reads settings.txt into `out` (left empty unless read). The caller holds
// the lock, or has none to hold. A damaged file is moved aside, saying `next`.
SettingsStore::Disk SettingsStore::ReadFile(Values& out, const std::string& next) {
  out.clear();
  const fs::path file = GetFilePath();
  auto damaged = [&](const std::string& why) {
    MoveAside(file, "settings store", "is damaged (" + why + ")", next, next);
    seen_ = StampNow();
    return Disk::Disk_MovedAside;
  };
  seen_ = StampNow();
  // Only a regular file is a store: a link, a FIFO or a device is moved aside
  // (opening without blocking, so a FIFO cannot stall start-up).
  Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Disk::Disk_Absent;  // no store yet
    return damaged(errno == ELOOP ? std::string("it is a symbolic link")
                                  : std::string("cannot be opened: ") + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd.Close();
    return damaged("not a regular file");
  }
  std::string text, why;
  if (!ReadAtMost(fd.Get(), kMaxStoreBytes, text, why)) {
    fd.Close();
    return damaged(why);
  }
  fd.Close();
  // Tolerated from editors: a UTF-8 byte-order mark and CRLF line ends.
  std::string_view rest(text);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  Values parsed;
  int number = 0;
  bool sawHeader = false;
  while (!rest.empty()) {
    size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number;
    if (number == 1) {
      if (line != kHeader) return damaged("line 1 is not the store header");
      sawHeader = true;
      continue;
    }
    if (line.empty()) continue;
    size_t eq = line.find('=');
    std::string key;
    int value = 0;
    if (eq == std::string::npos || !DecodeKey(line.substr(0, eq), key))
      return damaged("line " + std::to_string(number) + " is not key=value");
    std::string_view num = line.substr(eq + 1);
    auto [p, perr] = std::from_chars(num.data(), num.data() + num.size(), value);
    if (perr != std::errc() || p != num.data() + num.size())
      return damaged("line " + std::to_string(number) + " has no whole number");
    parsed[key] = value;
  }
  // An empty file is what a crash during the very first write could leave only
  // if rename were not atomic; treat it as damaged too.
  if (!sawHeader) return damaged("the file is empty");
  out = std::move(parsed);
  return Disk::Disk_Read;
}

void SettingsStore::Load() {
  values_.clear();
  pending_.clear();
  unconfirmed_.clear();
  restoreWhole_ = false;
  dirty_ = false;
  writeFailed_ = false;
  bytes_ = TextBytes(values_);
  seen_ = {};
  if (folder_.empty()) return;
  Fd lock(OpenLock(LOCK_SH));  // none in a read-only folder: read all the same
  ReadFile(values_, "starting from an empty store");
  bytes_ = TextBytes(values_);
}

bool SettingsStore::Refresh() {
  if (folder_.empty() || StampNow() == seen_) return false;
  Reload();
  return true;
}

void SettingsStore::Reload() {
  if (folder_.empty()) return;
  Values disk;
  Disk read;
  {
    Fd lock(OpenLock(LOCK_SH));
    read = ReadFile(disk, "writing again the values this game holds");
  }
  if (read == Disk::Disk_MovedAside) {
    // The damaged file is out of the way; what this game saw before it is
    // the best copy there is, so all of it is written again.
    restoreWhole_ = true;
    dirty_ = true;
    writeFailed_ = false;
    return;
  }
  bytes_ = MergeInto(disk, restoreWhole_, false);
  values_ = std::move(disk);
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

// Applies one change to `values`, keeping `bytes` (their size as a file). A
// set that would take the file past the limit is refused: false, and told
// once a key when `warnRefusal`.
bool SettingsStore::Apply(Values& values, size_t& bytes, const Change& change, bool warnRefusal) {
  switch (change.kind) {
    case Change::Change_Set: {
      auto it = values.find(change.key);
      const size_t now = it == values.end() ? 0 : LineBytes(it->first, it->second);
      const size_t after = bytes - now + LineBytes(change.key, change.value);
      if (after > kMaxStoreBytes) {
        if (warnRefusal && refusedKeys_.insert(change.key).second)
          Warn("settings store " + GetFilePath().string() + " is full (" +
               std::to_string(kMaxStoreBytes / 1024) + " KiB): " + change.key + "=" +
               std::to_string(change.value) + " is not kept; every value kept so far stays");
        return false;
      }
      if (it == values.end())
        values.emplace(change.key, change.value);
      else
        it->second = change.value;
      bytes = after;
      return true;
    }
    case Change::Change_Delete: {
      auto it = values.find(change.key);
      if (it != values.end()) {
        bytes -= LineBytes(it->first, it->second);
        values.erase(it);
      }
      return true;
    }
    case Change::Change_DeleteAll:
      values.clear();
      bytes = TextBytes(values);
      return true;
  }
  return true;
}

// This game's changes on top of the store as read from disk, in the order
// they were made; when restoring, with every key this game holds that the
// disk lacks. Returns the merged store's size as a file.
size_t SettingsStore::MergeInto(Values& disk, bool restore, bool warnRefusals) {
  size_t bytes = TextBytes(disk);
  for (const Change& change : pending_) Apply(disk, bytes, change, warnRefusals);
  if (restore)
    for (const auto& [key, value] : values_)
      if (!disk.contains(key)) Apply(disk, bytes, {Change::Change_Set, key, value}, warnRefusals);
  return bytes;
}

// Every change is kept for the next write, even one that leaves this game's
// view as it was: another game may have written the key since.
void SettingsStore::Record(Change change) {
  if (!folder_.empty()) pending_.push_back(std::move(change));
  dirty_ = true;
  writeFailed_ = false;  // a new change: worth another try
}

bool SettingsStore::SetInt(std::string_view key, int value) {
  Change change{Change::Change_Set, std::string(key), value};
  if (!Apply(values_, bytes_, change, true)) return false;
  Record(std::move(change));
  return true;
}

void SettingsStore::DeleteKey(std::string_view key) {
  Change change{Change::Change_Delete, std::string(key), 0};
  Apply(values_, bytes_, change, false);
  Record(std::move(change));
}

void SettingsStore::DeleteAll() {
  if (folder_.empty() && values_.empty()) return;
  Change change{Change::Change_DeleteAll, {}, 0};
  Apply(values_, bytes_, change, false);
  Record(std::move(change));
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
  if (ask_) {
    if (!asked_) {
      asked_ = true;
      ask_();
    }
    return true;
  }
  return FlushNow();
}

bool SettingsStore::WriteAsked() {
  asked_ = false;
  if (!dirty_ || writeFailed_) return !writeFailed_;
  return FlushNow();
}

void SettingsStore::ConfirmAsked(bool kept, const std::string& why) {
  if (kept) {
    unconfirmed_.clear();
    return;
  }
  // Those changes go again, before any made since.
  pending_.insert(pending_.begin(), unconfirmed_.begin(), unconfirmed_.end());
  unconfirmed_.clear();
  dirty_ = true;
  writeFailed_ = true;
  if (!warnedWrite_)
    Warn("settings store " + GetFilePath().string() + " could not be kept (" + why +
         "); the settings are kept and written at the next change");
  warnedWrite_ = true;
}

bool SettingsStore::FlushNow() {
  std::string why = Write();
  if (why.empty()) {
    dirty_ = false;
    if (written_) written_();
    if (warnedWrite_) Warn("settings store " + GetFilePath().string() + " written again");
    warnedWrite_ = false;
    return true;
  }
  writeFailed_ = true;
  if (!warnedWrite_) Warn(why + "; the settings are kept and written at the next change");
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
  fs::path file = GetFilePath();
  auto failed = [&](const std::string& what) {
    return "cannot " + what + " settings store " + file.string() + ": " + std::strerror(errno);
  };
  // Writers take turns, and each reads what the one before it wrote: two
  // games on one data folder keep each other's changes.
  Fd lock(OpenLock(LOCK_EX));
  if (lock.Get() < 0) return failed("lock");
  RemoveLeftovers();

  Values merged;
  const bool restore =
      ReadFile(merged, "writing again the values this game holds") == Disk::Disk_MovedAside ||
      restoreWhole_;
  const size_t bytes = MergeInto(merged, restore, true);

  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : merged)
    text += EncodeKey(key) + "=" + std::to_string(value) + "\n";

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
  // Still under the lock: the file in place is the one just written.
  seen_ = StampNow();
  values_ = std::move(merged);
  bytes_ = bytes;
  if (ask_) unconfirmed_.insert(unconfirmed_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  restoreWhole_ = false;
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

// Each read looks whether another game wrote the store since (one stat of
// the file), so what it saved shows at once: the level selection a player
// opens after another window raised "SavedLevel", say.
int Settings::GetInt(std::string_view key, int fallback) {
  SettingsStore& store = CurrentInstance<SettingsStore>::Get();
  store.Refresh();
  return store.GetInt(key, fallback);
}
void Settings::SetInt(std::string_view key, int value) {
  // The store is full: warned, nothing changed, nothing to trace.
  if (!CurrentInstance<SettingsStore>::Get().SetInt(key, value)) return;
  World::Get().GetTrace().Emit("settings", {{"op", "set"}, {"key", key}, {"value", value}});
}
bool Settings::HasKey(std::string_view key) {
  SettingsStore& store = CurrentInstance<SettingsStore>::Get();
  store.Refresh();
  return store.HasKey(key);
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
