#include "platform/heap_reuse.h"

#include <malloc.h>

namespace pelora::platform {

void keep_large_blocks_for_reuse() {
  // Failures leave glibc's defaults, which only cost time.
  (void)mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  (void)mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

}  // namespace pelora::platform
