// Whether the vessel history is being stored: the last write's failure, for the AIS
// status. The live intake goes on counting sentences and showing targets when its writes
// fail (a full disk), so without this nothing would tell the user that no history is
// kept. Every writer of ais.sqlite3 notes its outcome here, while it still holds the
// store's lock: outcomes are then noted in the order of the writes, and a success never
// clears a failure that came after it. A write that succeeds clears an earlier failure.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace pelora {

// The prefix the AIS status and a link's status put before the failure's own text.
inline constexpr std::string_view kHistoryWriteFailedPrefix = "Lỗi ghi lịch sử AIS: ";

class HistoryWrites {
 public:
  void failed(std::string text);
  void succeeded();
  // Either of the two, by the outcome; the outcome passes on unchanged.
  template <typename T>
  Result<T> noted(Result<T> outcome) {
    if (outcome) {
      succeeded();
    } else {
      failed(outcome.error());
    }
    return outcome;
  }

  std::optional<std::string> last_failure() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> last_failure_;
};

}  // namespace pelora
