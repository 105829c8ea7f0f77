// How the process's heap treats the large blocks of big command answers.
#pragma once

namespace pelora::platform {

// A track answer is megabytes of text and records, made anew every time the history view
// asks. By default glibc maps such blocks fresh from the system and gives them back when
// freed, so every answer pays a page fault for each 4 KiB it writes, which costs more than
// writing it (pelora-store-bench: load_tracks 50 × 24 h takes a third to a half less). Blocks up to 32 MiB
// are taken from the heap instead, and up to 64 MiB freed at its top stay for the next
// answer. Call once, before any thread starts.
void keep_large_blocks_for_reuse();

}  // namespace pelora::platform
