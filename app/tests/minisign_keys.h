// Keys and signatures made at test time by Debian's minisign, as the release process
// makes them.
#pragma once

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/tests/standin_fixture.h"

namespace pelora::testing {

inline std::string read_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string to_base64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

struct MinisignKey {
  std::filesystem::path public_file;
  std::filesystem::path secret_file;
  std::string public_base64;  // the updater's key setting: base64 of the public-key file
};

// A key pair without a password, in `folder`.
inline MinisignKey make_minisign_key(const std::filesystem::path& folder, const std::string& name) {
  MinisignKey key{folder / (name + ".pub"), folder / (name + ".key"), {}};
  if (!run_program({"minisign", "-G", "-W", "-p", key.public_file.string(), "-s", key.secret_file.string()})) {
    throw std::runtime_error("minisign could not make a key pair");
  }
  key.public_base64 = to_base64(read_file_text(key.public_file));
  return key;
}

// The text of the signature file for `file`: prehashed ("ED") unless `legacy` ("Ed").
inline std::string minisign_signature(const MinisignKey& key, const std::filesystem::path& file, bool legacy = false) {
  const std::string out = file.string() + ".minisig";
  std::vector<std::string> argv = {"minisign", "-S", "-s", key.secret_file.string(), "-m", file.string(),
                                   "-x",       out,  "-t", "solvane-pelora release"};
  if (legacy) argv.push_back("-l");
  if (!run_program(argv)) throw std::runtime_error("minisign could not sign " + file.string());
  return read_file_text(out);
}

}  // namespace pelora::testing
