/*
 * Runs pasted text line by line through validation, classification and the AIS decoder, and writes
 * the resulting target updates in batches. The line callback does the counting and stops the walk
 * at the first store failure. The batch is opened by the first update, so text without a usable
 * AIS message opens none. A last flush commits the batch that is not yet full.
 */
#include "core/store/nmea_import.h"

#include <optional>
#include <variant>

#include "core/ais/ais_mapping.h"
#include "core/base/unicode_text.h"
#include "core/nmea/sentence_classifier.h"
#include "core/nmea/sentence_validator.h"
#include "core/store/target_write_batch.h"

namespace pelora {
namespace {

// Updates written per hold of the store's lock: long enough to spare the disk, short
// enough (about a millisecond) that a link worker waiting for the lock does not notice.
constexpr std::size_t kUpdatesPerBatch = 256;

// Calls `line` for every non-empty, trimmed piece between line feeds and carriage returns.
template <typename Visit>
bool for_each_line(std::string_view text, Visit line) {
  // In "a\r\nb" the carriage return ends "a", and the line feed then ends an empty piece, which is
  // skipped, so Windows line ends do not count twice.
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    const auto piece = trim_white_space(text.substr(0, end));
    if (!piece.empty() && !line(piece)) return false;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return true;
}

// Writes decoded updates in batches; see kUpdatesPerBatch.
class BatchedWriter {
 public:
  explicit BatchedWriter(const AisStore& store) : store_(store) {}

  // Passes on whether the update became a track sample. After a failure no batch is left open, so
  // the caller has nothing to flush.
  Result<bool> upsert(TargetUpdate update) {
    if (!batch_) {
      auto opened = TargetWriteBatch::open(store_);
      if (!opened) return fail(std::move(opened).error());
      batch_.emplace(std::move(opened).value());
    }
    auto sampled = batch_->upsert(std::move(update));
    if (!sampled) {
      // The updates before this one stay.
      (void)flush();
      return sampled;
    }
    // 600 updates are committed as 256, 256 and, by the caller's final flush, 88.
    if (batch_->size() == kUpdatesPerBatch) {
      if (auto flushed = flush(); !flushed) return fail(std::move(flushed).error());
    }
    return sampled;
  }

  Status flush() {
    if (!batch_) return {};
    auto committed = batch_->commit();
    // Dropped even when the commit failed, so that the batch does not stay open; the next update
    // would start a new one.
    batch_.reset();
    return committed;
  }

 private:
  const AisStore& store_;
  std::optional<TargetWriteBatch> batch_;
};

}  // namespace

Result<NmeaImportResult> import_nmea_text(const AisStore& store, ais::AisDecoder& decoder, std::string_view text,
                                          const Clock& now) {
  // Checked before the first line, so a refused text leaves both the store and the decoder
  // untouched.
  if (text.size() > kMaxNmeaImportBytes) return fail(kNmeaImportTooLarge);

  NmeaImportResult counts;
  BatchedWriter writer(store);
  std::optional<std::string> failure;
  for_each_line(text, [&](std::string_view line) {
    ++counts.lines;
    const SystemTime seen_at = now();
    const auto sentence = nmea::validate_sentence(line);
    if (!sentence) {
      ++counts.ignored;
      return true;
    }
    const auto event = nmea::classify_sentence(sentence->sentence);
    const auto* ais_sentence = std::get_if<nmea::AisSentence>(&event);
    if (ais_sentence == nullptr) {
      ++counts.ignored;
      return true;
    }
    auto outcome = ais::map_ais_sentence(decoder, sentence->sentence, ais_sentence->own, seen_at);
    // A part of a message still waiting for the others counts as a line only. A two-part message
    // thus adds 2 to lines, 1 to decoded and nothing to ignored.
    if (std::holds_alternative<ais::AisPending>(outcome)) return true;
    auto* update = std::get_if<TargetUpdate>(&outcome);
    if (update == nullptr) {
      ++counts.ignored;
      return true;
    }
    auto sampled = writer.upsert(std::move(*update));
    if (!sampled) {
      // The callback can only say "stop", so the error's text leaves through this variable.
      failure = std::move(sampled).error();
      return false;
    }
    ++counts.decoded;
    if (*sampled) ++counts.samples_stored;
    return true;
  });
  if (failure) return fail(std::move(*failure));
  // The counts are returned only once this commit succeeds, as they include the updates of the
  // open batch.
  if (auto flushed = writer.flush(); !flushed) return fail(std::move(flushed).error());
  return counts;
}

}  // namespace pelora
