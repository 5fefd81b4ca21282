// The store file, version 1:
//
//   pearlbox-store 1
//   <key> <value>          one line per key, keys in byte order
//   end
//
// A key is written with every byte outside [A-Za-z0-9_.-] as %XX (two upper-case hex digits),
// so keys with spaces, newlines or '%' round-trip; the empty key is written as a lone "%".
// The value is a decimal int. The "end" line lets a truncated file be told from a whole one.
// Anything else (no header, a line that does not parse, a key twice, no end) makes the file
// unreadable: it is moved aside to <path>.corrupt-N (the first N not taken) and the store
// starts empty.
#include "engine/store/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {

constexpr const char* kHeader = "pearlbox-store 1";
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

std::string errno_text() {
  return std::strerror(errno);
}

std::string directory_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Parses the whole file; on failure *why says what is wrong (with the line number).
bool parse_store(const std::string& content, std::map<std::string, int>* values, std::string* why) {
  std::istringstream in(content);
  std::string line;
  int number = 0;
  bool ended = false;
  while (std::getline(in, line)) {
    ++number;
    if (number == 1) {
      if (line != kHeader) {
        *why = "line 1 is not the header \"" + std::string(kHeader) + "\"";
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
  fsync(fd);  // some file systems do not sync directories; nothing more to do then
  close(fd);
}

}  // namespace

Store::Store(std::string path, Log* log, Recorder* recorder)
    : path_(std::move(path)), log_(log), recorder_(recorder) {
  load();
}

void Store::load() {
  if (path_.empty()) return;
  struct stat st {};
  if (stat(path_.c_str(), &st) != 0 && errno == ENOENT) return;  // first run: no file yet
  std::string why;
  std::ifstream in(path_, std::ios::binary);
  if (in && S_ISREG(st.st_mode)) {
    std::ostringstream content;
    content << in.rdbuf();
    if (!in.bad()) {
      std::map<std::string, int> parsed;
      if (parse_store(content.str(), &parsed, &why)) {
        values_ = std::move(parsed);
        return;
      }
    } else {
      why = "reading failed";
    }
  } else {
    why = S_ISDIR(st.st_mode) ? std::string("it is a directory") : "cannot open: " + errno_text();
  }
  in.close();

  // Unreadable: keep it aside under a name not taken yet, and start empty.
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
    } else {
      blocked_ = true;
      if (log_)
        log_->warn(
            "store: %s could not be read (%s) and could not be moved aside (%s); started empty, "
            "and it will not be overwritten",
            path_.c_str(), why.c_str(), std::strerror(err));
    }
    return;
  }
  blocked_ = true;
  if (log_)
    log_->warn("store: %s could not be read (%s); no free name to move it aside; started empty",
               path_.c_str(), why.c_str());
}

int Store::get_integer(const std::string& key, int default_value) const {
  auto it = values_.find(key);
  return it == values_.end() ? default_value : it->second;
}

void Store::set_integer(const std::string& key, int value) {
  values_[key] = value;
  if (recorder_) recorder_->store(key, value);
}

bool Store::flush() {
  if (recorder_) recorder_->flush();
  if (path_.empty()) return true;
  if (blocked_) {
    // An unreadable file that could not be moved aside is never overwritten.
    if (log_)
      log_->warn("store: not writing %s: it holds an unreadable file that could not be kept",
                 path_.c_str());
    return false;
  }

  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values_)
    text += escape_key(key) + " " + std::to_string(value) + "\n";
  text += std::string(kEnd) + "\n";

  std::string tmp = path_ + ".tmp";
  auto fail = [&](const std::string& what) {
    if (log_) log_->warn("store: flush of %s failed: %s", path_.c_str(), what.c_str());
    return false;
  };
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp + ": " + errno_text());
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string e = errno_text();
      close(fd);
      unlink(tmp.c_str());
      return fail("cannot write " + tmp + ": " + e);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) {
    std::string e = errno_text();
    close(fd);
    unlink(tmp.c_str());
    return fail("cannot sync " + tmp + ": " + e);
  }
  if (close(fd) != 0) {
    std::string e = errno_text();
    unlink(tmp.c_str());
    return fail("cannot close " + tmp + ": " + e);
  }
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
    std::string e = errno_text();
    unlink(tmp.c_str());
    return fail("cannot rename " + tmp + " to " + path_ + ": " + e);
  }
  sync_directory(directory_of(path_));
  return true;
}

}  // namespace engine
