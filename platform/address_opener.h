// Handing a web address to the user's default browser.
//
// The commands that open addresses check them first and pass only their own normalized
// text; the opener's job is to start the browser without a shell, so that nothing in
// the address can be read as a command, and without waiting for it.
#pragma once

#include <memory>
#include <string>

#include "core/base/result.h"

namespace pelora::platform {

class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  // Ok once the opener process has started; whether the browser then copes is not
  // observed. A failure carries the system's text.
  virtual Status open(const std::string& address) = 0;
};

// `xdg-open`, looked up on PATH, with the address as its single argument. GLib starts it
// through an intermediate child, so no zombie is left behind; standard input is
// /dev/null, the other descriptors beyond the standard streams are closed.
class XdgAddressOpener final : public AddressOpener {
 public:
  Status open(const std::string& address) override;
};

// The opener the address commands use: xdg-open unless a test installed another.
std::shared_ptr<AddressOpener> address_opener();

// Installs `opener` (null restores xdg-open) and returns the one it replaced.
std::shared_ptr<AddressOpener> set_address_opener(std::shared_ptr<AddressOpener> opener);

}  // namespace pelora::platform
