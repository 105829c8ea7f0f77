// The compatibility fold as GLib's whole-text calls make it: g_utf8_normalize to NFKC,
// g_utf8_casefold, NFKC again, piece by piece between NUL bytes. That is what
// `compatibility_fold` must agree with; the product builds it another way
// (core/base/nfkc.h) because GLib's time grows with the square of a long run of marks
// or of composing pairs, so these are for texts of modest length.
#pragma once

#include <glib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/unicode_text.h"

namespace pelora::reference {

using GlibText = std::unique_ptr<gchar, decltype(&g_free)>;

inline std::optional<std::string> glib_nfkc(std::string_view text) {
  const GlibText form(g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFKC), &g_free);
  if (!form) return std::nullopt;
  return std::string(form.get());
}

inline std::optional<std::string> glib_fold_piece(std::string_view piece) {
  const auto first = glib_nfkc(piece);
  if (!first) return std::nullopt;
  const GlibText folded(g_utf8_casefold(first->data(), static_cast<gssize>(first->size())), &g_free);
  if (!folded) return std::nullopt;
  return glib_nfkc(folded.get());
}

inline std::optional<std::string> glib_compatibility_fold(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t nul = text.find('\0', start);
    const auto piece = glib_fold_piece(text.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (!piece) return std::nullopt;
    out += *piece;
    if (nul == std::string_view::npos) return out;
    out += '\0';
    start = nul + 1;
  }
}

}  // namespace pelora::reference
