// pelora-nmea-bench: runs an NMEA log through the same road a link worker takes (line
// splitter, validator, classifier, AIS decoder and mapping) and reports lines per second.
// With --json it writes every decoded update as one JSON object per line, so that the
// run can be timed and compared with other decoders on the same file.
//
//   pelora-nmea-bench [--json] LOG
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/ais/ais_mapping.h"
#include "core/nmea/line_splitter.h"
#include "core/nmea/sentence_classifier.h"
#include "core/nmea/sentence_validator.h"
#include "nmea_bench_json.h"

namespace {

using namespace pelora;

struct Counts {
  std::uint64_t lines = 0;
  std::uint64_t sentences = 0;
  std::uint64_t bad_checksum = 0;
  std::uint64_t ais_messages = 0;
  std::uint64_t updates = 0;
  std::uint64_t gps = 0;
};

class Run {
 public:
  explicit Run(bool json) : json_(json) {}

  void feed(std::string_view chunk) {
    // One clock reading per chunk, as a link worker stamps one batch.
    const SystemTime batch_time = system_now();
    for (const std::string& line : nmea::split_lines(splitter_, chunk)) process(line, batch_time);
    if (json_) output_.flush_if_full();
  }

  void finish() {
    // A log without a final line end still ends with its last sentence.
    if (!splitter_.discarding() && nmea::ends_with_checksum(splitter_.partial_line())) {
      process(splitter_.take_partial_line(), system_now());
    }
    output_.flush();
  }

  const Counts& counts() const { return counts_; }

 private:
  void process(const std::string& line, SystemTime batch_time) {
    ++counts_.lines;
    const auto validated = nmea::validate_sentence(line);
    if (!validated) return;
    if (validated->checksum == nmea::ChecksumState::bad) {
      ++counts_.bad_checksum;
      return;
    }
    ++counts_.sentences;
    const nmea::NmeaEvent event = nmea::classify_sentence(validated->sentence);
    if (const auto* ais_sentence = std::get_if<nmea::AisSentence>(&event)) {
      const ais::AisOutcome outcome =
          ais::map_ais_sentence(decoder_, validated->sentence, ais_sentence->own, batch_time);
      if (const auto* update = std::get_if<TargetUpdate>(&outcome)) {
        ++counts_.ais_messages;
        ++counts_.updates;
        if (json_) output_.write(*update);
      } else if (std::holds_alternative<ais::AisIgnored>(outcome)) {
        ++counts_.ais_messages;
      }
    } else if (std::holds_alternative<nmea::GpsUpdate>(event)) {
      ++counts_.gps;
    }
  }

  bool json_;
  nmea::LineSplitter splitter_;
  ais::AisDecoder decoder_;
  bench::UpdateJsonWriter output_{stdout};
  Counts counts_;
};

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (path == nullptr) {
      path = argv[i];
    } else {
      path = nullptr;
      break;
    }
  }
  if (path == nullptr) {
    std::fprintf(stderr, "usage: pelora-nmea-bench [--json] LOG\n");
    return 2;
  }
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "pelora-nmea-bench: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }

  const auto start = std::chrono::steady_clock::now();
  Run run(json);
  std::vector<char> buffer(64 * 1024);
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file)) {
    run.feed(std::string_view(buffer.data(), n));
  }
  const bool read_failed = std::ferror(file) != 0;
  std::fclose(file);
  run.finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (read_failed) {
    std::fprintf(stderr, "pelora-nmea-bench: reading %s failed\n", path);
    return 1;
  }

  const Counts& c = run.counts();
  // The summary goes to standard error when standard output carries the updates.
  std::fprintf(json ? stderr : stdout,
               "lines %llu, sentences %llu, bad checksum %llu, AIS messages %llu, updates %llu, GPS %llu\n"
               "%.3f s, %.0f lines/s\n",
               static_cast<unsigned long long>(c.lines), static_cast<unsigned long long>(c.sentences),
               static_cast<unsigned long long>(c.bad_checksum), static_cast<unsigned long long>(c.ais_messages),
               static_cast<unsigned long long>(c.updates), static_cast<unsigned long long>(c.gps), seconds,
               seconds > 0 ? static_cast<double>(c.lines) / seconds : 0.0);
  return 0;
}
