// The settings store: persistent integers by key. An absent key reads 0.
//
// Persistence: a text file `settings.txt` in the data folder. Changes are
// written at the end of every frame that made them (Flush), atomically: a
// fresh temporary file of a unique name is written and flushed to disk, then
// renamed over the old one, so killing the game at any moment leaves either
// the old or the new store.
//
// Several games may share one data folder (two windows, a window and a
// headless run, two browser tabs). A write never replaces what another game
// wrote: under the folder's lock (settings.lock) it reads the store as it is
// on disk, applies this game's own changes since its last write, in the order
// they were made, and writes the result. Delete-all is one of those changes
// and still deletes every key, other games' too. What another game wrote is
// seen at this game's next read through Settings (Refresh: a look at the
// file's identity, read again only when it changed).
//
// What the writer writes, the reader reads: one size limit, kMaxStoreBytes,
// for both. A change that would take the store past it is refused with a
// warning and everything already kept stays; a file over the limit (from
// elsewhere) is moved aside as damaged.
//
// Only a regular file of at most kMaxStoreBytes is read (a link, FIFO or
// device is not opened as a store); a UTF-8 byte-order mark and CRLF line ends
// are accepted. A damaged or unreadable file is moved aside
// (settings.txt.damaged-N) with a warning naming both paths: at start play
// starts from an empty store; later, the values this game holds are written
// again. A lock file that is not a plain file (a folder, a link) is moved
// aside the same way (settings.lock.damaged-N) and the write goes on. A write
// that fails warns once, keeps every value, and is tried again at the next
// change.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

class SettingsStore {
 public:
  using Values = std::map<std::string, int, std::less<>>;

  // An empty folder keeps the store in memory only.
  explicit SettingsStore(std::filesystem::path folder = {});

  int GetInt(std::string_view key, int fallback = 0) const;
  // False (with a warning, and nothing changed) when the store would grow
  // past kMaxStoreBytes.
  bool SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // The most a store file may hold, in bytes, as written and as read.
  static constexpr size_t kMaxStoreBytes = 1 << 20;

  bool IsDirty() const { return dirty_; }
  // Writes this game's changes if there are any; returns false if it could
  // not (warning the first time). After a failure it does not try again until
  // the next change.
  bool Flush();
  // Tries a write that failed again now (at exit, say), changed or not.
  bool Retry();
  // The store as this game sees it: what was on disk at the last read or
  // write, with this game's changes since.
  const Values& GetEntries() const { return values_; }
  std::filesystem::path GetFilePath() const;

  // Reads the file again when it is not the one last read or written (another
  // game wrote it); this game's unwritten changes stay on top. Cheap when
  // nothing changed. Returns true when it read.
  bool Refresh();
  // Reads the file again whatever it looks like (the browser build, told that
  // another tab saved and having copied that save into the folder).
  void Reload();

  // Warnings (damaged file moved aside, write failures, a full store) go
  // here; default stderr.
  void SetWarningSink(std::function<void(const std::string&)> sink) { warn_ = std::move(sink); }
  // Called after each change the store makes to its folder (a write, a
  // damaged file moved aside).
  void SetWrittenListener(std::function<void()> listener) { written_ = std::move(listener); }
  // Where writes must wait for outside work (the browser build reads the
  // other tabs' save into the folder before each write, and keeps the
  // result in the browser's storage after it): Flush then only asks for a
  // write through `ask`, once until it is made, and WriteAsked makes it.
  // Each such write's changes are kept until ConfirmAsked says whether the
  // result was kept: if not, they go into the next write again. Empty: Flush
  // writes at once.
  void SetWriteScheduler(std::function<void()> ask) { ask_ = std::move(ask); }
  // The write Flush asked for; as Flush otherwise.
  bool WriteAsked();
  // Whether what WriteAsked wrote was kept; `why` says why not (warned once
  // until a write is kept again; the changes wait for the next change).
  void ConfirmAsked(bool kept, const std::string& why = {});
  // Loads the file now, dropping unwritten changes (the constructor does;
  // call again after SetWarningSink to be told).
  void Load();

  static std::string EncodeKey(std::string_view key);
  static bool DecodeKey(std::string_view text, std::string& key);

 private:
  struct Change {
    enum Kind { Change_Set, Change_Delete, Change_DeleteAll } kind;
    std::string key;
    int value = 0;
  };
  // Which file the store last read or wrote: a write by another game renames
  // a new file into place, so its identity changes.
  struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  enum class Disk { Disk_Absent, Disk_Read, Disk_MovedAside };

  void Warn(const std::string& message) const;
  // Moves `file` to the first free `file.damaged-N` and says so: what it
  // is, what is wrong, and what happens next (`next`, or `nextIfNot` when it
  // could not be moved). True when it moved.
  bool MoveAside(const std::filesystem::path& file, const std::string& subject,
                 const std::string& problem, const std::string& next, const std::string& nextIfNot);
  Disk ReadFile(Values& out, const std::string& next);
  FileStamp StampNow() const;
  int OpenLock(int how);
  void Record(Change change);
  bool Apply(Values& values, size_t& bytes, const Change& change, bool warnRefusal);
  size_t MergeInto(Values& disk, bool restore, bool warnRefusals);
  bool FlushNow();
  std::string Write();  // "" or why it failed
  void RemoveLeftovers();

  std::filesystem::path folder_;
  Values values_;
  size_t bytes_ = 0;                 // values_ as a file
  std::vector<Change> pending_;      // this game's changes since its last write
  std::vector<Change> unconfirmed_;  // written, not yet known to be kept (SetWriteScheduler)
  // The file was found damaged after start: the next write puts back all
  // this game holds, not only its changes.
  bool restoreWhole_ = false;
  FileStamp seen_;
  bool dirty_ = false;
  bool writeFailed_ = false;  // the last write failed and nothing changed since
  bool warnedWrite_ = false;  // a failure was told; told again only after a success
  bool asked_ = false;        // a scheduled write is on its way
  std::set<std::string, std::less<>> refusedKeys_;  // told once each
  std::function<void(const std::string&)> warn_;
  std::function<void()> written_;
  std::function<void()> ask_;
};

// Script-facing access to the current engine's store. Writes and deletes are
// traced; reads see what another game on the same data folder wrote since.
class Settings {
 public:
  static int GetInt(std::string_view key, int fallback = 0);
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace hearth
