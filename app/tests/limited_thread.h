// Runs test code on a thread that lacks what the test program has: root's power to read
// and write files whatever their permissions, or a rename that refuses to replace (as on
// some network and FUSE file systems). On Linux both capabilities and seccomp filters
// belong to one thread, so the rest of the program keeps its rights, and the code under
// test meets the real failures, not a stand-in for them.
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <future>

namespace pelora::testing {

struct ThreadLimits {
  // Without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH: a file of mode 000 is unreadable
  // to root too.
  bool permissions_bind_root = false;
  // When not 0: renameat2 with RENAME_NOREPLACE fails with this errno.
  int no_replace_rename_error = 0;
};

inline void drop_permission_override() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
  ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
}

inline void refuse_no_replace_rename(int error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),  // flags, low half
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_NOREPLACE, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
  ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
}

// `work()` run on a new thread under `limits`, its result handed back.
template <typename Work>
auto on_limited_thread(const ThreadLimits& limits, Work work) {
  return std::async(std::launch::async,
                    [&limits, &work] {
                      if (limits.permissions_bind_root) drop_permission_override();
                      if (limits.no_replace_rename_error != 0) refuse_no_replace_rename(limits.no_replace_rename_error);
                      return work();
                    })
      .get();
}

}  // namespace pelora::testing
