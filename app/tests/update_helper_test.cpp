// The update helper's half of an install (what runs as root), with an installer program
// of the test's own in place of apt-get: it installs exactly the bytes it verified in its
// own folder, and nothing at all when they do not verify.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/tests/deb_packages.h"
#include "app/tests/minisign_keys.h"
#include "core/base/owned_fd.h"
#include "core/update/minisign.h"
#include "core/update/package_identity.h"
#include "platform/update_helper/verified_install.h"

namespace pelora {
namespace {

using platform::install_verified_copy;
using platform::VerifiedInstallSettings;
using testing::MinisignKey;
using testing::TempDir;

class UpdateHelper : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_folder_ = new TempDir();
    key_ = new MinisignKey(testing::make_minisign_key(keys_folder_->path(), "release"));
    other_key_ = new MinisignKey(testing::make_minisign_key(keys_folder_->path(), "other"));
  }
  static void TearDownTestSuite() {
    delete key_;
    delete other_key_;
    delete keys_folder_;
  }

  // The installer records the path it was given and the bytes there, after the user's
  // file was swapped under it (as another program of the user could).
  VerifiedInstallSettings settings() const {
    VerifiedInstallSettings s;
    s.private_root = root_;
    s.public_key = key_->public_base64;
    s.installed_version = "0.4.8";
    s.installer = {"/bin/sh", "-c",
                   "printf swapped > '" + package_.string() + "'; printf %s \"$1\" > \"$0\"; cat \"$1\" > \"$0.bytes\"",
                   record_.string()};
    return s;
  }

  std::string signature_for(const std::string& bytes, const MinisignKey& key) const {
    const auto file = work_.path() / "signed";
    testing::write_file_bytes(file, bytes);
    return testing::to_base64(testing::minisign_signature(key, file));
  }

  bool installer_ran() const { return std::filesystem::exists(record_); }
  bool root_is_empty() const { return std::filesystem::is_empty(root_); }

  static TempDir* keys_folder_;
  static MinisignKey* key_;
  static MinisignKey* other_key_;
  TempDir work_;
  const std::filesystem::path root_ = work_.path() / "private";
  const std::filesystem::path package_ = work_.path() / "download" / "u.deb";
  const std::filesystem::path record_ = work_.path() / "installed";
  const std::string bytes_ = testing::make_deb(work_.path(), kApplicationPackageName, "0.5.0", "a release");
};

TempDir* UpdateHelper::keys_folder_ = nullptr;
MinisignKey* UpdateHelper::key_ = nullptr;
MinisignKey* UpdateHelper::other_key_ = nullptr;

TEST_F(UpdateHelper, InstallsItsOwnVerifiedCopyWhateverHappensToTheUsersFile) {
  std::filesystem::create_directories(package_.parent_path());
  testing::write_file_bytes(package_, bytes_);
  const Status installed = install_verified_copy(settings(), package_, signature_for(bytes_, *key_), "0.5.0");
  ASSERT_TRUE(installed.ok()) << installed.error();

  const std::filesystem::path given = testing::read_file_text(record_);
  EXPECT_EQ(given.parent_path().parent_path(), root_);
  EXPECT_EQ(given.extension(), ".deb");
  EXPECT_EQ(testing::read_file_text(record_.string() + ".bytes"), bytes_) << "the bytes verified, not the swap";
  EXPECT_EQ(testing::read_file_text(package_), "swapped");
  struct stat root {};
  ASSERT_EQ(::stat(root_.c_str(), &root), 0);
  EXPECT_EQ(root.st_mode & 0777, 0700u);
  EXPECT_TRUE(root_is_empty()) << "the copy goes with its folder";

  // The installer's own failure, with its reason.
  testing::write_file_bytes(package_, bytes_);
  VerifiedInstallSettings failing = settings();
  failing.installer = {"/bin/sh", "-c", "echo 'E: Sub-process /usr/bin/dpkg returned an error code (1)' >&2; exit 100"};
  const Status refused = install_verified_copy(failing, package_, signature_for(bytes_, *key_), "0.5.0");
  EXPECT_EQ(refused.ok() ? "" : refused.error(),
            "apt-get install failed with status 100: E: Sub-process /usr/bin/dpkg returned an error code (1)");
  EXPECT_TRUE(root_is_empty());
}

TEST_F(UpdateHelper, RefusesASwappedOrUnsignedPackageAndInstallsNothing) {
  std::filesystem::create_directories(package_.parent_path());
  const auto link = work_.path() / "download" / "link.deb";
  const auto pipe = work_.path() / "download" / "pipe.deb";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string on_disk;  // what the file holds when the helper reads it
    std::string signature;
    std::filesystem::path file;
    std::string_view error;  // empty: any
  } cases[] = {
      {"swapped after the application verified it", "!<arch>\nsomething else", signature_for(bytes_, *key_), package_,
       kMinisignVerificationFailed},
      {"signed with another key", bytes_, signature_for(bytes_, *other_key_), package_, kMinisignOtherKey},
      {"no signature", bytes_, "", package_, ""},
      {"a signature that is no signature", bytes_, testing::to_base64("untrusted comment: x\n"), package_, ""},
      {"a symbolic link to the package", bytes_, signature_for(bytes_, *key_), link, ""},
      {"a named pipe", bytes_, signature_for(bytes_, *key_), pipe, platform::kNotAPackageFile},
  };
  std::filesystem::create_symlink(package_, link);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::write_file_bytes(package_, c.on_disk);
    const Status installed = install_verified_copy(settings(), c.file, c.signature, "0.5.0");
    ASSERT_FALSE(installed.ok());
    if (!c.error.empty()) {
      EXPECT_EQ(installed.error(), c.error);
    }
    EXPECT_FALSE(installer_ran());
    EXPECT_TRUE(root_is_empty());
  }

  VerifiedInstallSettings keyless = settings();
  keyless.public_key.clear();
  testing::write_file_bytes(package_, bytes_);
  const Status unkeyed = install_verified_copy(keyless, package_, signature_for(bytes_, *key_), "0.5.0");
  EXPECT_EQ(unkeyed.ok() ? "" : unkeyed.error(), platform::kNoUpdateKey);
  EXPECT_FALSE(installer_ran());
}

// The helper reads its own verified copy's name and version again: the application's
// check ran on a file its user could have swapped, and the installed version may have
// moved on since the application started.
TEST_F(UpdateHelper, InstallsOnlyThisApplicationsAdvertisedNewerRelease) {
  std::filesystem::create_directories(package_.parent_path());
  const struct {
    const char* name;
    std::string package;
    const char* advertised;
    std::string_view error;
  } cases[] = {
      {"another package's name", testing::make_deb(work_.path(), "pelora-tools", "0.5.0", "x"), "0.5.0",
       kPackageOfAnotherApp},
      {"another version", testing::make_deb(work_.path(), kApplicationPackageName, "0.5.0", "x"), "0.5.1",
       kPackageOtherVersion},
      {"an older version", testing::make_deb(work_.path(), kApplicationPackageName, "0.4.7", "x"), "0.4.7",
       kPackageNotNewer},
      {"the installed version", testing::make_deb(work_.path(), kApplicationPackageName, "0.4.8", "x"), "0.4.8",
       kPackageNotNewer},
      {"a version that is none", testing::make_deb(work_.path(), kApplicationPackageName, "1:0.9", "x"), "1:0.9",
       kPackageNotNewer},
      {"no package", "!<arch>\ndebian-binary   2.0\n", "0.5.0", kPackageUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::write_file_bytes(package_, c.package);
    const Status installed = install_verified_copy(settings(), package_, signature_for(c.package, *key_), c.advertised);
    EXPECT_EQ(installed.ok() ? "" : installed.error(), c.error);
    EXPECT_FALSE(installer_ran());
    EXPECT_TRUE(root_is_empty());
  }
}

// What a thread of this process is blocked in: its system call's number and arguments,
// or "running".
std::string blocked_call(pid_t thread) {
  return testing::read_file_text("/proc/self/task/" + std::to_string(thread) + "/syscall");
}

// The helper runs as root: opening a device or a pipe can act on it, so what is no
// regular file is refused before anything opens it. A writer waits in open() on the pipe
// until some reader opens it; it must still be waiting after the helper has run.
TEST_F(UpdateHelper, NeverOpensAPipeItIsGiven) {
  std::filesystem::create_directories(package_.parent_path());
  const auto pipe = work_.path() / "download" / "pipe.deb";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::atomic<pid_t> writer_id{0};
  std::thread writer([&] {
    writer_id = ::gettid();
    const OwnedFd end(::open(pipe.c_str(), O_WRONLY | O_CLOEXEC));
  });
  const std::string in_open = std::to_string(SYS_openat) + ' ';
  ASSERT_TRUE(testing::wait_for([&] { return writer_id != 0 && blocked_call(writer_id).starts_with(in_open); },
                                std::chrono::seconds(5)));

  const Status installed = install_verified_copy(settings(), pipe, signature_for(bytes_, *key_), "0.5.0");
  EXPECT_EQ(installed.ok() ? "" : installed.error(), platform::kNotAPackageFile);
  // The kernel now and then reports a thread that sleeps in open() as running for a
  // moment: asked again until it says so. A writer that a reader let go has left open()
  // for good, and its thread has ended.
  EXPECT_TRUE(testing::wait_for([&] { return blocked_call(writer_id).starts_with(in_open); }, std::chrono::seconds(2)))
      << "the pipe was opened for reading";
  EXPECT_FALSE(installer_ran());

  const OwnedFd reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));  // lets the writer go
  writer.join();
}

TEST_F(UpdateHelper, RefusesAFolderOthersCouldWriteInto) {
  std::filesystem::create_directories(package_.parent_path());
  testing::write_file_bytes(package_, bytes_);
  std::filesystem::create_directory(root_);
  std::filesystem::permissions(root_, std::filesystem::perms::all);
  const Status installed = install_verified_copy(settings(), package_, signature_for(bytes_, *key_), "0.5.0");
  EXPECT_EQ(installed.ok() ? "" : installed.error(), platform::kUnsafeCopyFolder);
  EXPECT_FALSE(installer_ran());

  std::filesystem::remove(root_);
  std::filesystem::create_directory_symlink(work_.path() / "download", root_);
  const Status linked = install_verified_copy(settings(), package_, signature_for(bytes_, *key_), "0.5.0");
  EXPECT_EQ(linked.ok() ? "" : linked.error(), platform::kUnsafeCopyFolder);
  EXPECT_FALSE(installer_ran());
}

}  // namespace
}  // namespace pelora
