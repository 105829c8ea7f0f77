// pelora-intake-bench: a running UDP link on loopback fed at fixed rates. For each rate,
// sentences accepted by the link against sentences sent, the datagrams the kernel dropped
// for a full receive buffer, and the CPU the receiving side used, as "name value unit".
//
// Goals: nothing lost at 10,000 sentences/s (a busy coast receiver sends about 25/s) and
// under 25 % of one core at 1,000/s. Every packet stays on 127.0.0.1.
//
//   pelora-intake-bench [SECONDS]   (default 10 per rate)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ais_test_encoder.h"
#include "app/links/link_thread.h"
#include "app/links/links_status.h"
#include "core/base/owned_fd.h"
#include "loopback_port.h"

namespace pelora::bench {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
namespace enc = ais::testing;

double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// "Udp: … RcvbufErrors …": the kernel's count of datagrams dropped for a full buffer.
long udp_receive_buffer_errors() {
  std::ifstream snmp("/proc/net/snmp");
  std::string header;
  std::string values;
  while (std::getline(snmp, header) && std::getline(snmp, values)) {
    if (!header.starts_with("Udp:")) continue;
    std::vector<std::string> names;
    std::vector<std::string> numbers;
    std::string word;
    for (std::istringstream in(header); in >> word;) names.push_back(word);
    for (std::istringstream in(values); in >> word;) numbers.push_back(word);
    for (std::size_t i = 0; i < names.size() && i < numbers.size(); ++i) {
      if (names[i] == "RcvbufErrors") return std::stol(numbers[i]);
    }
  }
  return 0;
}

void figure(const std::string& name, double value, const char* unit) {
  std::printf("%s %.*f %s\n", name.c_str(), value < 10 ? 2 : 0, value, unit);
  std::fflush(stdout);
}

// Position reports of 500 vessels, one sentence per datagram as multiplexers send them.
std::vector<std::string> traffic() {
  std::vector<std::string> sentences;
  for (std::uint32_t i = 0; i < 500; ++i) {
    enc::Motion motion{85, enc::raw_degrees(106.5 + i * 0.001), enc::raw_degrees(10.2 + i * 0.001), 450, 44};
    sentences.push_back(enc::to_sentences(enc::class_a_position(1, 574000000 + i, 0, motion)).front() + "\r\n");
  }
  return sentences;
}

struct Sent {
  std::uint64_t sentences = 0;
  std::uint64_t refused = 0;  // sends the sender's own socket refused
  double cpu = 0;             // the sender thread's own CPU, kept out of the receiver's figure
};

Sent send_at(std::uint16_t port, int per_second, std::chrono::seconds duration, const std::vector<std::string>& lines) {
  Sent sent;
  std::thread sender([&] {
    const double cpu_start = cpu_seconds(RUSAGE_THREAD);
    OwnedFd fd(::socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto start = Steady::now();
    const auto end = start + duration;
    constexpr auto kTick = 1ms;
    double due = 0;
    for (auto tick = start; tick < end; tick += kTick) {
      std::this_thread::sleep_until(tick);
      due += per_second / 1000.0;
      while (due >= 1) {
        const auto& line = lines[sent.sentences % lines.size()];
        if (::sendto(fd.get(), line.data(), line.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
          ++sent.refused;
        } else {
          ++sent.sentences;
        }
        due -= 1;
      }
    }
    sent.cpu = cpu_seconds(RUSAGE_THREAD) - cpu_start;
  });
  sender.join();
  return sent;
}

}  // namespace

int run(int argc, char** argv) {
  const std::chrono::seconds duration(argc > 1 ? std::atoi(argv[1]) : 10);
  const auto folder = std::filesystem::temp_directory_path() / ("pelora-intake-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto store = open_ais_store(folder / "ais.sqlite3");
  if (!store) {
    std::fprintf(stderr, "pelora-intake-bench: %s\n", store.error().c_str());
    return 1;
  }
  const auto lines = traffic();

  for (int rate : {1000, 10000, 50000}) {
    auto context = std::make_shared<LinksContext>(*store, LinksTiming{});
    context->udp_bind_address = "127.0.0.1";
    const auto port = testing::free_loopback_port(SOCK_DGRAM);
    auto link = std::make_shared<LinkShared>("udp:" + std::to_string(port), "", LinkOrigin::manual, true,
                                             SourceKind::udp, LinkFields{});
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto worker =
        start_link_worker(WorkerInputs{UdpSpec{port}, link, stop, context, nullptr, std::nullopt, std::nullopt});
    if (!worker) return 1;
    while (read_link_status(*link).state != LinkState::listening) std::this_thread::sleep_for(10ms);

    const long drops_before = udp_receive_buffer_errors();
    const double cpu_before = cpu_seconds(RUSAGE_SELF);
    const Sent sent = send_at(port, rate, duration, lines);
    // Let the link finish what its socket still holds: until nothing more comes for 0.5 s.
    std::uint64_t accepted = read_link_status(*link).sentences;
    for (int quiet = 0; quiet < 10 && accepted < sent.sentences; std::this_thread::sleep_for(50ms)) {
      const auto now_accepted = read_link_status(*link).sentences;
      quiet = now_accepted == accepted ? quiet + 1 : 0;
      accepted = now_accepted;
    }
    const double receiver_cpu = cpu_seconds(RUSAGE_SELF) - cpu_before - sent.cpu;
    stop->store(true);
    worker->wait();  // a batch in progress is finished before the worker looks at the flag
    accepted = read_link_status(*link).sentences;

    const std::string name = "udp_intake_" + std::to_string(rate) + "_per_s";
    figure(name + "_sent", static_cast<double>(sent.sentences), "sentences");
    figure(name + "_accepted", static_cast<double>(accepted), "sentences");
    figure(name + "_send_refused", static_cast<double>(sent.refused), "sentences");
    figure(name + "_kernel_drops", static_cast<double>(udp_receive_buffer_errors() - drops_before), "datagrams");
    figure(name + "_receiver_cpu", 100.0 * receiver_cpu / static_cast<double>(duration.count()), "percent_of_one_core");
  }
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace pelora::bench

int main(int argc, char** argv) { return pelora::bench::run(argc, argv); }
