// A full disk, in one message wherever a write meets it: SQLite's SQLITE_FULL, its I/O
// errors whose system cause is a full disk or an exhausted quota, and the OS's own
// ENOSPC and EDQUOT. The message is Vietnamese like the store's other refusals; the page
// shows it in the user's language by this exact wording.
#pragma once

#include <string>
#include <string_view>

namespace pelora {

inline constexpr std::string_view kDiskFullText =
    "Ổ đĩa đã đầy, không lưu thêm được dữ liệu. Hãy xóa bớt tệp trên máy này.";

// ENOSPC or EDQUOT: no room left on the device, or none left to this user.
bool is_no_space_error(int error);

// The OS's text for `error` (errno), the full-disk message for ENOSPC and EDQUOT.
std::string os_error_text(int error);

}  // namespace pelora
