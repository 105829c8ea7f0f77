// The optional `language` argument of the account commands, read and parsed; absent,
// null or unknown is Vietnamese.
#pragma once

#include "app/lib/command_args.h"
#include "app/lib/ui_language.h"

namespace pelora {

inline Result<UiLanguage> language_arg(const CommandArgs& args) {
  auto tag = args.optional("language", read::text);
  if (!tag) return fail(std::move(tag).error());
  return parse_language(*tag);
}

}  // namespace pelora
