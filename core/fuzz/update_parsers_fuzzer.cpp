// Text from the update service through the readers that judge it before anything is
// installed: the minisign signature and public-key files, and semantic versions.
// Checks that nothing read can break the rules the verifier and the version order rely on.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/update/minisign.h"
#include "core/update/semantic_version.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto signature = pelora::parse_minisign_signature(text)) {
    // The trusted comment is one line: it is signed as it stands.
    FUZZ_CHECK(signature->trusted_comment.find('\n') == std::string::npos);
  } else {
    FUZZ_CHECK(!signature.error().empty());
  }
  if (auto key = pelora::parse_minisign_public_key(text); !key) FUZZ_CHECK(!key.error().empty());

  if (auto version = pelora::parse_semantic_version(text)) {
    FUZZ_CHECK(pelora::compare_versions(*version, *version) == std::strong_ordering::equal);
    for (const auto& identifier : version->pre_release) FUZZ_CHECK(!identifier.empty());
    // Two halves of the input compare the same both ways round.
    const auto a = pelora::parse_semantic_version(text.substr(0, size / 2));
    if (a) {
      const auto forward = pelora::compare_versions(*a, *version);
      const auto backward = pelora::compare_versions(*version, *a);
      FUZZ_CHECK((forward == std::strong_ordering::less) == (backward == std::strong_ordering::greater));
      FUZZ_CHECK((forward == std::strong_ordering::equal) == (backward == std::strong_ordering::equal));
    }
  }
  return 0;
}
