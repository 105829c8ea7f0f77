// The shared state of the AIS history commands: the AIS store and the intake counters
// that the AIS status reports.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ais/ais_decoder.h"
#include "core/base/guarded.h"
#include "core/store/ais_store.h"

namespace pelora {

inline constexpr const char* kAisRuntimeLockPoisoned = "AIS runtime lock poisoned";
inline constexpr const char* kAisParserLockPoisoned = "AIS parser lock poisoned";

// What the text import took in; the history's write failures are the store's
// (AisStore::writes).
struct AisRuntime {
  std::uint64_t sentences_ok = 0;
  std::uint64_t sentences_ignored = 0;
};

struct AisState {
  explicit AisState(AisStore ais_store) : store(std::move(ais_store)) {}

  AisStore store;
  // Shared: whoever counts intake keeps a copy of this pointer.
  std::shared_ptr<Guarded<AisRuntime>> runtime = std::make_shared<Guarded<AisRuntime>>(kAisRuntimeLockPoisoned);
  // The text import's decoder: one for all imports, so that a message whose parts were
  // pasted one import apart still assembles.
  std::shared_ptr<Guarded<ais::AisDecoder>> parser = std::make_shared<Guarded<ais::AisDecoder>>(kAisParserLockPoisoned);
};

}  // namespace pelora
