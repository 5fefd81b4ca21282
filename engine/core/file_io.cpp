#include "engine/core/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISFIFO(mode)) return "it is a FIFO (named pipe)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

std::string too_big(off_t size, size_t max_bytes) {
  return "it holds " + std::to_string(static_cast<long long>(size)) + " bytes, more than the " +
         std::to_string(max_bytes) + " allowed";
}

// Checks and opens; returns the descriptor or -1 with *error and *failure set.
int open_checked(const std::string& path, size_t max_bytes, std::string* error,
                 ReadFailure* failure) {
  auto fail = [&](ReadFailure f, const std::string& why) {
    if (error) *error = why;
    if (failure) *failure = f;
    return -1;
  };
  auto fail_errno = [&](int err) {
    return fail(err == ENOENT || err == ENOTDIR ? ReadFailure::Missing : ReadFailure::Unreadable,
                std::strerror(err));
  };
  // A first look by name, so that a device is never even opened (opening some has effects).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail_errno(errno);
  if (!S_ISREG(st.st_mode)) return fail(ReadFailure::NotRegular, kind_of(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > max_bytes)
    return fail(ReadFailure::TooBig, too_big(st.st_size, max_bytes));
  // The name may have been swapped since: open without blocking (a FIFO would wait for a
  // writer) and look again at what was really opened.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail_errno(errno);
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return fail_errno(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadFailure::NotRegular, kind_of(st.st_mode));
  }
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    ::close(fd);
    return fail(ReadFailure::TooBig, too_big(st.st_size, max_bytes));
  }
  if (failure) *failure = ReadFailure::None;
  return fd;
}

// Reads until end of file or `want` bytes; a file that grows past max_bytes while being read
// is refused.
std::optional<std::string> read_fd(int fd, size_t want, size_t max_bytes, std::string* error,
                                   ReadFailure* failure) {
  std::string out;
  char buffer[64 << 10];
  while (out.size() < want) {
    size_t room = std::min(sizeof buffer, want - out.size());
    ssize_t n = ::read(fd, buffer, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::string("reading failed: ") + std::strerror(errno);
      if (failure) *failure = ReadFailure::Unreadable;
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
    if (out.size() > max_bytes) {
      if (error) *error = "it grew past the " + std::to_string(max_bytes) + " bytes allowed";
      if (failure) *failure = ReadFailure::TooBig;
      return std::nullopt;
    }
  }
  return out;
}

std::optional<std::string> read_checked(const std::string& path, size_t max_bytes, size_t want,
                                        std::string* error, ReadFailure* failure) {
  int fd = open_checked(path, max_bytes, error, failure);
  if (fd < 0) return std::nullopt;
  auto out = read_fd(fd, want, max_bytes, error, failure);
  ::close(fd);
  return out;
}

std::string base_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kTempMark = ".tmp-";
constexpr size_t kTempRandomDigits = 12;

// Twelve hex digits that no other writer picks: random where the system has it, else the
// process, the clock and a counter.
std::string temp_suffix() {
  static std::atomic<unsigned> counter{0};
  unsigned char bytes[kTempRandomDigits / 2];
  if (getentropy(bytes, sizeof bytes) != 0) {
    unsigned long long mix = static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull ^
                             static_cast<unsigned long long>(
                                 std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             (static_cast<unsigned long long>(counter.fetch_add(1)) << 40);
    for (auto& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix >>= 8;
    }
  }
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

}  // namespace

std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes,
                                             std::string* error, ReadFailure* failure) {
  // One byte past the limit tells a file that grew from one that fits exactly.
  size_t want = max_bytes == static_cast<size_t>(-1) ? max_bytes : max_bytes + 1;
  return read_checked(path, max_bytes, want, error, failure);
}

std::optional<std::string> read_regular_file_head(const std::string& path, size_t max_bytes,
                                                  size_t head, std::string* error) {
  return read_checked(path, max_bytes, std::min(head, max_bytes), error, nullptr);
}

std::string directory_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool is_temporary_for(const std::string& name, const std::string& target) {
  std::string prefix = "." + target + kTempMark;
  if (name.size() != prefix.size() + kTempRandomDigits || name.compare(0, prefix.size(), prefix))
    return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool is_temporary(const std::string& name) {
  const size_t mark = std::strlen(kTempMark);
  if (name.size() < 2 + mark + kTempRandomDigits || name[0] != '.') return false;
  const size_t target_end = name.size() - kTempRandomDigits - mark;
  return name.compare(target_end, mark, kTempMark) == 0 &&
         is_temporary_for(name, name.substr(1, target_end - 1));
}

namespace {

// A writer holds a lock on its temporary from the moment it made it until the rename, and a
// process's locks end with it: a temporary that can be locked is a dead writer's.
enum class Writer { Live, Dead, Unknown };
Writer writer_of(int dir_fd, const char* name) {
  int fd = ::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Writer::Unknown;
  Writer w = Writer::Unknown;  // a file system without locks
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    w = Writer::Dead;
  else if (errno == EWOULDBLOCK)
    w = Writer::Live;
  ::close(fd);
  return w;
}

// Between making its temporary and locking it a live writer holds no lock for a moment: a
// temporary younger than this is left even when it can be locked.
constexpr std::chrono::seconds kNewborn{2};

// Removes those of the folder's temporaries that `mine` picks and that are stale: a dead
// writer's (past kNewborn), or, where locks tell nothing, older than min_age. Never a live
// writer's, never anything but a regular file.
template <class Pick>
int remove_stale(const std::string& dir, std::chrono::seconds min_age, Pick mine) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  const auto now = std::chrono::system_clock::now();
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    if (!mine(std::string(e->d_name))) continue;
    struct stat st {};
    if (::fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    const auto age = now - std::chrono::system_clock::from_time_t(st.st_mtime);
    const Writer w = writer_of(dirfd(d), e->d_name);
    const bool stale = w == Writer::Dead      ? age >= std::min(min_age, kNewborn)
                       : w == Writer::Unknown ? age >= min_age
                                              : false;
    if (stale && ::unlinkat(dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path, const FileCalls& calls)
    : path_(std::move(path)), calls_(calls) {}

AtomicFileWriter::~AtomicFileWriter() {
  abandon();
}

void AtomicFileWriter::start(bool (AtomicFileWriter::*step)()) {
  finish();  // one wait at a time
#ifdef __EMSCRIPTEN__
  // No threads on the page (its files live in memory): the wait is done at once.
  waited_ok_ = (this->*step)();
#else
  try {
    waiting_ = std::async(std::launch::async, step, this);
  } catch (const std::system_error&) {
    waited_ok_ = (this->*step)();  // no thread to be had: wait here
  }
#endif
}

void AtomicFileWriter::start_sync() {
  start(&AtomicFileWriter::sync);
}

void AtomicFileWriter::start_sync_folder() {
  start(&AtomicFileWriter::sync_folder);
}

bool AtomicFileWriter::finished() const {
  return !waiting_.valid() ||
         waiting_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool AtomicFileWriter::finish() {
  if (waiting_.valid()) waited_ok_ = waiting_.get();
  return waited_ok_;
}

bool AtomicFileWriter::fail(const std::string& why) {
  error_ = why;
  drop_temporary();  // on the helper thread too: it must not wait for itself
  return false;
}

void AtomicFileWriter::abandon() {
  finish();
  drop_temporary();
}

void AtomicFileWriter::drop_temporary() {
  if (placed_ || temp_.empty()) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  temp_.clear();
}

bool AtomicFileWriter::begin(std::string_view bytes) {
  const std::string dir = directory_of(path_);
  const std::string base = base_of(path_);
  if (base.empty()) return fail("no file name in \"" + path_ + "\"");

  // A fresh name each try; O_EXCL refuses a name that exists (a link included), O_NOFOLLOW
  // makes sure a link planted there is never written through.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = (dir == "/" ? "/" : dir + "/") + "." + base + kTempMark + temp_suffix();
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0 && errno != EEXIST) {
      std::string why = "cannot create " + temp_ + ": " + std::strerror(errno);
      temp_.clear();
      return fail(why);
    }
  }
  if (fd_ < 0) {
    temp_.clear();
    return fail("cannot find a free temporary name in " + dir);
  }
  // Held until the descriptor closes, and by no one once this process is gone: cleaners tell
  // a live write from a dead one by it.
  ::flock(fd_, LOCK_EX | LOCK_NB);

  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = calls_.write ? calls_.write(fd_, p, left) : ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return fail("cannot write " + temp_ + ": " +
                  (n < 0 ? std::strerror(errno) : std::string("nothing was written")));
    p += n;
    left -= static_cast<size_t>(n);
  }
#ifdef __linux__
  // The disk starts on the bytes now, so that the sync that follows finds little left to do.
  ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return true;
}

bool AtomicFileWriter::sync() {
  if (fd_ < 0) return fail("nothing to sync");
  int rc = calls_.fsync ? calls_.fsync(fd_) : ::fsync(fd_);
  if (rc != 0) return fail("cannot sync " + temp_ + ": " + std::strerror(errno));
  return true;
}

bool AtomicFileWriter::place() {
  if (fd_ < 0) return fail("nothing to put in place");
  // After a failed close the descriptor is gone all the same; the data may be too.
  int rc = calls_.close ? calls_.close(fd_) : ::close(fd_);
  fd_ = -1;
  if (rc != 0) return fail("cannot close " + temp_ + ": " + std::strerror(errno));
  rc = calls_.rename ? calls_.rename(temp_.c_str(), path_.c_str())
                     : ::rename(temp_.c_str(), path_.c_str());
  if (rc != 0) return fail("cannot rename " + temp_ + " to " + path_ + ": " + std::strerror(errno));
  placed_ = true;
  return true;
}

bool AtomicFileWriter::sync_folder() {
  const std::string dir = directory_of(path_);
  int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    error_ =
        path_ + " is written, but its folder cannot be opened to sync it: " + std::strerror(errno);
    return false;
  }
  int rc = calls_.fsync_dir ? calls_.fsync_dir(dir_fd) : ::fsync(dir_fd);
  int err = errno;
  ::close(dir_fd);
  // EINVAL: this file system cannot sync a folder; there is nothing more to do.
  if (rc != 0 && err != EINVAL) {
    error_ = path_ + " is written, but syncing its folder failed: " + std::strerror(err);
    return false;
  }
  return true;
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error,
                           const FileCalls& calls) {
  AtomicFileWriter w(path, calls);
  bool ok = w.begin(bytes) && w.sync() && w.place() && w.sync_folder();
  if (!ok && error) *error = w.error();
  return ok;
}

int remove_stale_temporaries(const std::string& path, std::chrono::seconds min_age) {
  const std::string base = base_of(path);
  return remove_stale(directory_of(path), min_age,
                      [&](const std::string& name) { return is_temporary_for(name, base); });
}

int remove_stale_temporaries_in(const std::string& dir, std::chrono::seconds min_age) {
  return remove_stale(dir, min_age, [](const std::string& name) { return is_temporary(name); });
}

std::string short_quote(std::string_view text, size_t max_bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "\"";
  size_t shown = std::min(text.size(), max_bytes);
  for (size_t i = 0; i < shown; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  out += '"';
  if (shown < text.size()) out += "...";
  return out;
}

}  // namespace engine
