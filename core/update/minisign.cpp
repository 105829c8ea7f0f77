/*
 * Checks a file against a minisign public key and signature, using libsodium. Key and signature
 * texts are split into lines, base64-decoded and cut at fixed offsets into structs that own their
 * bytes. The verifier then matches the key ids, checks the signature over the file or over its
 * hash, and last the second signature over the first one plus the trusted comment. The base64
 * entry point decodes both texts and runs them through the same parsers and verifier. Failures
 * come back as error texts.
 */
#include "core/update/minisign.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace pelora {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// The static is initialised once, even when threads race for the first call, and later calls reuse
// the outcome. sodium_init returns 1 when the library was already set up, so only a negative value
// is a failure.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  // Three bytes for each full group of four characters plus three spare, so a partial group still
  // has room: a 56-character key line gets 45 bytes, cut to the 42 decoded by the resize.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first character it cannot decode and still
  // reports success. Comparing the end is what rejects "QUJD!", which would otherwise pass as
  // three bytes; a stray blank or newline fails the same way.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The lines of a text, "\n" or "\r\n" ended; a last line without an end counts too.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final "\n" empties the text and ends the loop, so "a\n" is one line, while "a\n\nb" gives
  // three, the middle one empty. The views point into the caller's text, which must outlive them.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The target's size decides how much is read, so `from` must hold at least N bytes; the parsers
// check the decoded length before they copy.
template <std::size_t N>
void copy_bytes(std::array<std::uint8_t, N>& to, const std::uint8_t* from) {
  std::memcpy(to.data(), from, N);
}

// The file's bytes for the legacy form, mapped rather than copied; an empty file maps
// to nothing.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error_ = std::strerror(errno);
      return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      error_ = std::strerror(errno);
    } else if (info.st_size > 0) {
      // mmap refuses a length of zero, so an empty file skips this branch and keeps a null
      // pointer, size 0 and no error.
      size_ = static_cast<std::size_t>(info.st_size);
      // The mapping stays valid after the descriptor is closed at the end of the constructor.
      void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (data == MAP_FAILED) {
        error_ = std::strerror(errno);
        // data_ is still null here, so the destructor has nothing to unmap.
        size_ = 0;
      } else {
        data_ = static_cast<const std::uint8_t*>(data);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  // A copy would unmap the same range a second time.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Empty when the file could be read.
  const std::string& error() const { return error_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::string error_;
};

// Feeds the file to the hash in 64 KiB pieces, so memory use does not grow with the file. An empty
// file gives the hash of an empty message.
Result<std::array<std::uint8_t, crypto_generichash_BYTES_MAX>> blake2b_512(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot read " + path.string() + ": " + std::strerror(errno));
  crypto_generichash_state state;
  // The digest length is one of BLAKE2b's parameters and changes the result, so it must match the
  // length given to the final call.
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      // A signal arrived before any data was read; nothing is lost by reading again.
      if (errno == EINTR) continue;
      // The reason is saved before the close, which may overwrite errno.
      const std::string reason = std::strerror(errno);
      ::close(fd);
      return fail("cannot read " + path.string() + ": " + reason);
    }
    crypto_generichash_update(&state, buffer.data(), static_cast<unsigned long long>(got));
  }
  ::close(fd);
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash_final(&state, hash.data(), hash.size());
  return hash;
}

bool verify_detached(const std::array<std::uint8_t, 64>& signature, const std::uint8_t* message, std::size_t length,
                     const std::array<std::uint8_t, 32>& key) {
  return crypto_sign_verify_detached(signature.data(), message, length, key.data()) == 0;
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text) {
  const auto lines = lines_of(file_text);
  if (lines.size() < 2 || !lines[0].starts_with(kUntrustedPrefix)) return fail(std::string(kMinisignInvalidEncoding));
  const auto bytes = from_base64(lines[1]);
  // Algorithm, key id and key make 42 bytes. The exact size keeps the copies from offsets 2 and 10
  // inside the buffer.
  if (!bytes || bytes->size() != 2 + 8 + 32) return fail(std::string(kMinisignInvalidEncoding));
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return fail(std::string(kMinisignUnsupportedAlgorithm));
  MinisignPublicKey key;
  copy_bytes(key.key_id, bytes->data() + 2);
  copy_bytes(key.key, bytes->data() + 10);
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view file_text) {
  const auto lines = lines_of(file_text);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return fail(std::string(kMinisignInvalidEncoding));
  }
  const auto bytes = from_base64(lines[1]);
  const auto global = from_base64(lines[3]);
  if (!bytes || bytes->size() != 2 + 8 + 64 || !global || global->size() != 64) {
    return fail(std::string(kMinisignInvalidEncoding));
  }
  MinisignSignature signature;
  if ((*bytes)[0] != 'E' || ((*bytes)[1] != 'd' && (*bytes)[1] != 'D')) {
    return fail(std::string(kMinisignUnexpectedAlgorithm));
  }
  // The second letter decides what the first signature covers: "D" the hash, "d" the file's own
  // bytes.
  signature.prehashed = (*bytes)[1] == 'D';
  copy_bytes(signature.key_id, bytes->data() + 2);
  copy_bytes(signature.signature, bytes->data() + 10);
  // The prefix is cut off because the second signature covers only the text after it.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_bytes(signature.global_signature, global->data());
  return signature;
}

Status verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                            const std::filesystem::path& file) {
  if (!sodium_ready()) return fail("libsodium could not be initialised");
  // Compared before the file is opened, so a signature from another key gets its own error rather
  // than a failed verification.
  if (key.key_id != signature.key_id) return fail(std::string(kMinisignOtherKey));

  if (signature.prehashed) {
    auto hash = blake2b_512(file);
    if (!hash) return fail(hash.error());
    if (!verify_detached(signature.signature, hash->data(), hash->size(), key.key)) {
      return fail(std::string(kMinisignVerificationFailed));
    }
  } else {
    const MappedFile mapped(file);
    if (!mapped.error().empty()) return fail("cannot read " + file.string() + ": " + mapped.error());
    if (!verify_detached(signature.signature, mapped.data(), mapped.size(), key.key)) {
      return fail(std::string(kMinisignVerificationFailed));
    }
  }

  // Rebuilds the message of the second signature: the 64 signature bytes, then the comment without
  // its line end. A 20-character comment makes 84 bytes.
  std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (!verify_detached(signature.global_signature, signed_comment.data(), signed_comment.size(), key.key)) {
    return fail(std::string(kMinisignVerificationFailed));
  }
  return {};
}

Status verify_minisign_file_base64(std::string_view public_key_base64, std::string_view signature_base64,
                                   const std::filesystem::path& file) {
  // Needed before the decoding below, which already calls libsodium.
  if (!sodium_ready()) return fail("libsodium could not be initialised");
  const auto key_text = from_base64(public_key_base64);
  const auto signature_text = from_base64(signature_base64);
  if (!key_text || !signature_text) return fail(std::string(kMinisignInvalidEncoding));
  // The parsers copy what they keep, so the key and signature do not depend on the decoded
  // buffers.
  auto key =
      parse_minisign_public_key(std::string_view(reinterpret_cast<const char*>(key_text->data()), key_text->size()));
  if (!key) return fail(key.error());
  auto signature = parse_minisign_signature(
      std::string_view(reinterpret_cast<const char*>(signature_text->data()), signature_text->size()));
  if (!signature) return fail(signature.error());
  return verify_minisign_file(*key, *signature, file);
}

}  // namespace pelora
