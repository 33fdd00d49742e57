// The settings store: persistent integers by key. An absent key reads 0.
//
// Persistence: a text file `settings.txt` in the data folder. Changes are
// written at the end of every frame that made them (Flush), atomically: a
// fresh temporary file of a unique name is written and flushed to disk, then
// renamed over the old one, so killing the game at any moment leaves either
// the old or the new store. Writers hold an advisory lock (settings.lock), so
// two games on one data folder take turns and never tear the file.
//
// Only a regular file of at most kMaxStoreBytes is read (a link, FIFO or
// device is not opened as a store); a UTF-8 byte-order mark and CRLF line ends
// are accepted. A damaged or unreadable file is moved aside
// (settings.txt.damaged-N) with a warning naming both paths, and play starts
// from an empty store. A write that fails warns once, keeps every value, and is
// tried again at the next change.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace hearth {

class SettingsStore {
 public:
  // An empty folder keeps the store in memory only.
  explicit SettingsStore(std::filesystem::path folder = {});

  int GetInt(std::string_view key, int fallback = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  static constexpr size_t kMaxStoreBytes = 1 << 20;

  bool IsDirty() const { return dirty_; }
  // Writes the store if it changed; returns false if it could not (warning the
  // first time). After a failure it does not try again until the next change.
  bool Flush();
  // Tries a write that failed again now (at exit, say), changed or not.
  bool Retry();
  const std::map<std::string, int, std::less<>>& GetEntries() const { return values_; }
  std::filesystem::path GetFilePath() const;

  // Warnings (damaged file moved aside, write failures) go here; default stderr.
  void SetWarningSink(std::function<void(const std::string&)> sink) { warn_ = std::move(sink); }
  // Called after each change the store makes to its folder (a write, a
  // damaged file moved aside); the browser build saves its storage then.
  void SetWrittenListener(std::function<void()> listener) { written_ = std::move(listener); }
  // Loads the file now (the constructor does; call again after SetWarningSink to be told).
  void Load();

  static std::string EncodeKey(std::string_view key);
  static bool DecodeKey(std::string_view text, std::string& key);

 private:
  void Warn(const std::string& message) const;
  void MoveAside(const std::string& why);
  void Changed();
  std::string Write();  // "" or why it failed
  void RemoveLeftovers();

  std::filesystem::path folder_;
  std::map<std::string, int, std::less<>> values_;
  bool dirty_ = false;
  bool writeFailed_ = false;  // the last write failed and nothing changed since
  bool warnedWrite_ = false;  // a failure was told; told again only after a success
  std::function<void(const std::string&)> warn_;
  std::function<void()> written_;
};

// Script-facing access to the current engine's store. Writes and deletes are traced.
class Settings {
 public:
  static int GetInt(std::string_view key, int fallback = 0);
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace hearth
