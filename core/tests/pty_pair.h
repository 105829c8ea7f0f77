// Two connected pseudo-terminals made by socat, reached through symbolic links in a
// folder of the test: what one side writes, the other reads, like a serial cable. Killing
// socat is unplugging the cable.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "core/base/owned_fd.h"

extern char** environ;

namespace pelora::testing {

inline bool socat_installed() { return std::system("command -v socat >/dev/null 2>&1") == 0; }

class PtyPair {
 public:
  explicit PtyPair(const std::filesystem::path& folder) : device_(folder / "device"), port_(folder / "port") {
    const std::string a = "pty,raw,echo=0,link=" + device_.string();
    const std::string b = "pty,raw,echo=0,link=" + port_.string();
    const char* argv[] = {"socat", a.c_str(), b.c_str(), nullptr};
    if (::posix_spawnp(&pid_, "socat", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    for (int i = 0; i < 500 && !(std::filesystem::exists(device_) && std::filesystem::exists(port_)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  ~PtyPair() { unplug(); }

  bool ready() const { return pid_ > 0 && std::filesystem::exists(port_); }
  // The side the application opens, as a user names it: a symbolic link.
  std::string port() const { return port_.string(); }

  // Writes as the device would; opens the device side on first use.
  void send(std::string_view bytes) {
    if (!device_fd_) device_fd_ = OwnedFd(::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    while (!bytes.empty()) {
      const ssize_t n = ::write(device_fd_.get(), bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void unplug() {
    device_fd_.reset();
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::filesystem::path device_;
  std::filesystem::path port_;
  pid_t pid_ = -1;
  OwnedFd device_fd_;
};

}  // namespace pelora::testing
