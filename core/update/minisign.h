// Minisign signatures (Ed25519), as the release process signs update packages.
//
// A public-key file has a comment line and a key line: base64 of "Ed", an 8-byte key id
// and the 32-byte key. A signature file has four lines: a comment, base64 of the
// algorithm ("Ed": the file itself is signed; "ED": its BLAKE2b-512 hash is), the key id
// and the 64-byte signature, then "trusted comment: " with a text, and base64 of a
// second signature over the first one followed by that text, so that the comment
// cannot be changed either. The failure texts are the verifier's, in English.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace pelora {

inline constexpr std::string_view kMinisignInvalidEncoding = "Invalid encoding in minisign data";
inline constexpr std::string_view kMinisignUnsupportedAlgorithm =
    "This signature algorithm is not supported by this implementation";
inline constexpr std::string_view kMinisignUnexpectedAlgorithm = "Unexpected signature algorithm";
inline constexpr std::string_view kMinisignOtherKey =
    "The signature was created with a different key than the one provided";
inline constexpr std::string_view kMinisignVerificationFailed = "The signature verification failed";

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED"
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The text of a public-key file; its algorithm must be "Ed".
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text);

// The text of a signature file.
Result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// Checks the key id, the signature over the file (read in pieces when prehashed) and
// the signature over the trusted comment.
Status verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                            const std::filesystem::path& file);

// Both files given as base64 of their text, as the updater's key setting and a
// release's "signature" carry them.
Status verify_minisign_file_base64(std::string_view public_key_base64, std::string_view signature_base64,
                                   const std::filesystem::path& file);

}  // namespace pelora
