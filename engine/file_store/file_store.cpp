// The store file, version 1 of the game's format:
//
//   <header>               the game's own first line (GameConfig::store_header)
//   <key> <value>          one line per key, keys in byte order
//   end
//
// A key is written with every byte outside [A-Za-z0-9_.-] as %XX (two upper-case hex digits),
// so keys with spaces, newlines or '%' round-trip; the empty key is written as a lone "%".
// The value is a decimal int. The "end" line lets a truncated file be told from a whole one.
// Anything else (no header, a line that does not parse, a key twice, no end) makes the file
// unreadable: it is moved aside to <path>.corrupt-N (the first N not taken) and the store
// starts empty.
#include "engine/file_store/file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

namespace engine {

namespace {

constexpr const char* kEnd = "end";

bool plain_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

std::string escape_key(const std::string& key) {
  if (key.empty()) return "%";
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : key) {
    if (plain_byte(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> unescape_key(const std::string& text) {
  if (text == "%") return std::string();
  if (text.empty()) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (plain_byte(c)) {
      out += static_cast<char>(c);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

bool parse_store_text(const std::string& header, const std::string& content,
                      std::map<std::string, int>* values, std::string* why) {
  std::istringstream in(content);
  std::string line;
  int number = 0;
  bool ended = false;
  while (std::getline(in, line)) {
    ++number;
    if (number == 1) {
      if (line != header) {
        *why = "line 1 is not the header \"" + header + "\"";
        return false;
      }
      continue;
    }
    if (ended) {
      *why = "line " + std::to_string(number) + " follows the end line";
      return false;
    }
    if (line == kEnd) {
      ended = true;
      continue;
    }
    auto space = line.find(' ');
    if (space == std::string::npos || line.find(' ', space + 1) != std::string::npos) {
      *why = "line " + std::to_string(number) + " is not \"key value\"";
      return false;
    }
    auto key = unescape_key(line.substr(0, space));
    std::string value_text = line.substr(space + 1);
    int value = 0;
    auto [ptr, ec] =
        std::from_chars(value_text.data(), value_text.data() + value_text.size(), value);
    if (!key || value_text.empty() || ec != std::errc() ||
        ptr != value_text.data() + value_text.size()) {
      *why = "line " + std::to_string(number) + " is not \"key value\"";
      return false;
    }
    if (!values->emplace(*key, value).second) {
      *why = "line " + std::to_string(number) + " repeats a key";
      return false;
    }
  }
  if (number == 0) {
    *why = "the file is empty";
    return false;
  }
  if (!ended || content.empty() || content.back() != '\n') {
    *why = "the file is cut short (no end line)";
    return false;
  }
  return true;
}

std::string store_file_text(const std::string& header, const std::map<std::string, int>& values) {
  std::string text = header + "\n";
  for (const auto& [key, value] : values)
    text += escape_key(key) + " " + std::to_string(value) + "\n";
  text += std::string(kEnd) + "\n";
  return text;
}

namespace {

// Renames from -> to unless `to` exists. Returns 0, or an errno value.
int rename_no_replace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // Fallback: a hard link fails if `to` exists; then drop the old name.
  if (link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return EEXIST;
    // Not linkable (a directory, say): check-then-rename, the best we can do.
    if (access(to.c_str(), F_OK) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  unlink(from.c_str());
  return 0;
}

void sync_directory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the file moved aside is kept either way
  close(fd);
}

// Moves aside whatever stands at the lock file's place and is no regular file (a FIFO, a
// folder, a link planted there): a flock on it would never work, and every flush after it
// would fail. Returns where it went, or "" (with *error) when it could not be moved.
std::string move_lock_aside(const std::string& path, std::string* error) {
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path + ".corrupt-" + std::to_string(n);
    int err = rename_no_replace(path, aside);
    if (err == EEXIST) continue;
    if (err == 0 || err == ENOENT) return err == 0 ? aside : path;  // ENOENT: gone already
    *error = std::strerror(err);
    return "";
  }
  *error = "no free name to move it to";
  return "";
}

// An exclusive advisory lock on the lock file beside the store, held while it lives. Only
// flushes and the moving aside of a bad file take it; plain reads need none, since the file
// is only ever replaced whole by a rename. It is tried, never waited for, unless `wait` says
// how long (when the game quits with a write still to do).
class StoreLock {
 public:
  StoreLock(const std::string& path, std::chrono::milliseconds wait, Log* log) {
    if (!open_regular(path) && not_regular_) {
      std::string why;
      std::string aside = move_lock_aside(path, &why);
      if (aside.empty()) {
        error_ = "the lock file " + path + " is not a regular file and cannot be moved aside (" +
                 why + ")";
        return;
      }
      if (log && aside != path)
        log->warn("store: the lock file %s was not a regular file; moved it to %s", path.c_str(),
                  aside.c_str());
      if (!open_regular(path)) return;
    }
    if (fd_ < 0) return;
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      if (errno == EINTR) continue;
      busy_ = errno == EWOULDBLOCK;
      error_ = busy_ ? "another process holds " + path
                     : "cannot lock " + path + ": " + std::strerror(errno);
      release();
      return;
    }
  }
  ~StoreLock() { release(); }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Another process holds it: the write waits for a later try.
  bool busy() const { return busy_; }
  const std::string& error() const { return error_; }

 private:
  // False with error_ when the lock file cannot be opened as a regular file; not_regular_
  // when something else stands there.
  bool open_regular(const std::string& path) {
    // Never through a link, never blocking on a FIFO planted there.
    fd_ =
        open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd_ < 0) {
      not_regular_ = errno == ELOOP || errno == EISDIR || errno == ENXIO;
      error_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
      return false;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      not_regular_ = true;
      error_ = "the lock file " + path + " is not a regular file";
      release();
      return false;
    }
    not_regular_ = false;
    return true;
  }
  void release() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
    fd_ = -1;
  }
  int fd_ = -1;
  bool busy_ = false;
  bool not_regular_ = false;
  std::string error_;
};

}  // namespace

FileStore::FileStore(std::string path, std::string header, Log* log, Recorder* recorder)
    : path_(std::move(path)), header_(std::move(header)), log_(log), recorder_(recorder) {
  load();
}

FileStore::~FileStore() {
  finish();
}

FileStore::Disk FileStore::read_file(std::map<std::string, int>* values, std::string* why) const {
  ReadFailure failure = ReadFailure::None;
  auto content = read_regular_file(path_, kMaxFileBytes, why, &failure);
  if (!content) return failure == ReadFailure::Missing ? Disk::Missing : Disk::Unreadable;
  std::map<std::string, int> parsed;
  if (!parse_store_text(header_, *content, &parsed, why)) return Disk::Unreadable;
  *values = std::move(parsed);
  return Disk::Read;
}

bool FileStore::keep_aside(const std::string& why) {
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path_ + ".corrupt-" + std::to_string(n);
    int err = rename_no_replace(path_, aside);
    if (err == EEXIST) continue;
    if (err == 0) {
      moved_aside_to_ = aside;
      sync_directory(directory_of(path_));
      if (log_)
        log_->warn("store: %s could not be read (%s); moved it to %s and started empty",
                   path_.c_str(), why.c_str(), aside.c_str());
      return true;
    }
    if (err == ENOENT) return true;  // gone already: nothing left to keep
    if (log_)
      log_->warn(
          "store: %s could not be read (%s) and could not be moved aside (%s); it will not be "
          "overwritten",
          path_.c_str(), why.c_str(), std::strerror(err));
    return false;
  }
  if (log_)
    log_->warn("store: %s could not be read (%s); no free name to move it aside", path_.c_str(),
               why.c_str());
  return false;
}

void FileStore::load() {
  if (path_.empty()) return;
  std::string why;
  if (read_file(&values_, &why) != Disk::Unreadable) return;
  // Look again under the lock before moving anything: another process may be replacing the
  // file right now, and its new file must not be moved aside.
  // Tried once: the game must not wait at its start; the next flush moves it aside.
  StoreLock lock(path_ + ".lock", std::chrono::milliseconds(0), log_);
  if (!lock.held()) {
    if (log_)
      log_->warn("store: %s could not be read (%s); started empty (%s)", path_.c_str(), why.c_str(),
                 lock.error().c_str());
    return;
  }
  if (read_file(&values_, &why) != Disk::Unreadable) return;
  keep_aside(why);
}

int FileStore::get_integer(const std::string& key, int default_value) const {
  auto it = values_.find(key);
  return it == values_.end() ? default_value : it->second;
}

void FileStore::set_integer(const std::string& key, int value) {
  values_[key] = value;
  changed_.insert(key);
  if (recorder_) recorder_->store(key, value);
}

bool FileStore::flush() {
  if (recorder_) recorder_->flush();
  if (path_.empty()) return true;
  pending_ = true;
  return write(std::chrono::milliseconds(0));
}

void FileStore::retry_pending() {
  if (pending_) write(std::chrono::milliseconds(0));
}

bool FileStore::finish() {
  if (!pending_) return true;
  if (!write(lock_timeout_)) return false;
  if (!pending_) return true;
  pending_ = false;
  if (log_)
    log_->warn(
        "store: the last changes to %s are not written: another process held its lock "
        "for more than %lld ms",
        path_.c_str(), static_cast<long long>(lock_timeout_.count()));
  return false;
}

bool FileStore::write(std::chrono::milliseconds wait) {
  auto fail = [&](const std::string& what) {
    pending_ = false;  // the next flush tries again
    if (log_)
      log_->warn("store: flush of %s failed: %s; the values are kept in memory", path_.c_str(),
                 what.c_str());
    return false;
  };

  StoreLock lock(path_ + ".lock", wait, log_);
  if (lock.busy()) {
    // Another game's flush: this one is written on a later frame, when the lock is free.
    const auto now = std::chrono::steady_clock::now();
    if (!waiting_) {
      waiting_ = true;
      waiting_since_ = now;
      warned_waiting_ = false;
    } else if (!warned_waiting_ && now - waiting_since_ >= kLongWait) {
      warned_waiting_ = true;
      if (log_)
        log_->warn(
            "store: another process has held %s.lock for over %lld s; %s is written as "
            "soon as it lets go",
            path_.c_str(),
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::seconds>(kLongWait).count()),
            path_.c_str());
    }
    return true;
  }
  waiting_ = false;
  if (!lock.held()) return fail(lock.error());

  // What is on disk now (another process may have flushed since we read it), with our changes
  // over it. Keys we know and the disk lacks (it was removed or moved aside since) are kept:
  // nothing is ever deleted from a store.
  std::map<std::string, int> merged;
  std::string why;
  if (read_file(&merged, &why) == Disk::Unreadable && !keep_aside(why))
    return fail("the file there could not be read nor kept aside");
  for (const auto& [key, value] : values_)
    if (changed_.count(key) || !merged.count(key)) merged[key] = value;

  std::string error;
  bool written = write_file_atomically(path_, store_file_text(header_, merged), &error, calls_);
  // Under the lock no other flush is writing one, so every temporary left is a dead one's.
  remove_stale_temporaries(path_, std::chrono::seconds(0));
  if (!written) return fail(error);
  values_ = std::move(merged);
  changed_.clear();
  pending_ = false;
  return true;
}

}  // namespace engine
