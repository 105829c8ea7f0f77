#include "app/tests/standin_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace pelora::testing {
namespace {}  // namespace

bool run_program(const std::vector<std::string>& argv) {
  // posix_spawnp wants a null-terminated array of char pointers and does not write through them.
  // They point into argv, which outlives the call.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With stdin on /dev/null, a program that asks for input sees its end at once and cannot hang
  // the test.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal counts as failed, since only a normal exit has an exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// Reads one byte at a time so that nothing after the newline is consumed. At end of input it
// returns what it has, so a server that dies early yields a text that start() rejects.
std::string read_line(int fd) {
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Proxy variables would send loopback requests through another host.
void clear_proxy_environment() {
  for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    unsetenv(name);
  }
}

}  // namespace

// One pointer for the suites built on StandinTest; this works because GoogleTest runs suites one
// after another and each clears it when done.
StandinServer* StandinTest::server_ = nullptr;

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelora-test-XXXXXX").string();
  // mkdtemp creates the folder and writes its real name over the X's, so the pattern must be a
  // writable string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code form of remove_all keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TestCertificates make_test_certificates(const std::filesystem::path& folder,
                                        const std::vector<std::string>& dns_names) {
  TestCertificates certs{folder / "ca.pem", folder / "server.pem", folder / "server.key"};
  const auto ca_key = (folder / "ca.key").string();
  const auto csr = (folder / "server.csr").string();
  const auto ext = (folder / "server.ext").string();
  std::string names = "IP:127.0.0.1,DNS:localhost";
  for (const auto& name : dns_names) names += ",DNS:" + name;
  // The unnamed stream closes at the end of this statement, so the file is complete before openssl
  // reads it.
  std::ofstream(ext) << "subjectAltName=" << names
                     << "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n";
  const std::vector<std::vector<std::string>> steps = {
      {"openssl",
       "req",
       "-x509",
       "-newkey",
       "ec",
       "-pkeyopt",
       "ec_paramgen_curve:prime256v1",
       "-nodes",
       "-keyout",
       ca_key,
       "-out",
       certs.ca_file.string(),
       "-days",
       "2",
       "-subj",
       "/CN=Pelora Test CA",
       "-addext",
       "basicConstraints=critical,CA:TRUE",
       "-addext",
       "keyUsage=critical,keyCertSign"},
      {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       certs.server_key.string(), "-out", csr, "-subj", "/CN=127.0.0.1"},
      {"openssl", "x509", "-req", "-in", csr, "-CA", certs.ca_file.string(), "-CAkey", ca_key, "-CAcreateserial",
       "-out", certs.server_cert.string(), "-days", "2", "-extfile", ext},
  };
  // Order matters: the authority comes first, then the server's key and signing request, then the
  // signature, which reads the files of both earlier steps.
  for (const auto& step : steps) {
    if (!run_program(step)) throw std::runtime_error("openssl failed to make the test certificates");
  }
  return certs;
}

StandinServer::StandinServer(bool with_tls, const std::vector<std::string>& tls_dns_names)
    : dir_(std::make_unique<TempDir>()) {
  if (with_tls) certs_ = make_test_certificates(dir_->path(), tls_dns_names);
  start(with_tls);
}

// Copies the paths only; the files stay with whoever made them and must still exist when the
// server starts.
StandinServer::StandinServer(const TestCertificates& certificates)
    : dir_(std::make_unique<TempDir>()), certs_(certificates) {
  start(true);
}

void StandinServer::start(bool with_tls) {
  // Done before the spawn, so the child inherits the cleaned environment too. It applies to the
  // whole test process and is not undone.
  clear_proxy_environment();
  std::vector<std::string> argv = {PELORA_PYTHON3, std::string(PELORA_SOURCE_DIR) + "/tools/standin/server.py",
                                   "--port", "0", "--exit-on-stdin-eof"};
  if (with_tls) {
    argv.insert(argv.end(), {"--tls-port", "0", "--tls-cert", certs_.server_cert.string(), "--tls-key",
                             certs_.server_key.string()});
  }
  int in_pipe[2];
  int out_pipe[2];
  // Close-on-exec keeps the parent's pipe ends out of the child; the dup2 copies on stdin and
  // stdout lose the flag and survive. Otherwise the child would hold the write end of its own
  // stdin and never see it close.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends. With the write end of stdout still open here, read_line
  // would wait forever on a child that died without printing.
  close(in_pipe[0]);
  close(out_pipe[1]);
  stdin_fd_ = in_pipe[1];
  if (spawned != 0) throw std::runtime_error("could not start the stand-in backend");

  // Parsing without exceptions turns an empty or broken line into a value that is not an object,
  // caught just below.
  const Json ports = Json::parse(read_line(out_pipe[0]), nullptr, false);
  close(out_pipe[0]);
  if (!ports.is_object() || !ports.contains("http")) throw std::runtime_error("the stand-in backend did not start");
  http_port_ = ports["http"].get<int>();
  if (ports.contains("https")) https_port_ = ports["https"].get<int>();

  HttpClientConfig config;
  config.protocols = "http";
  client_ = HttpClient::build(config).value();
}

StandinServer::~StandinServer() {
  // kill with a pid of -1 would signal every process the user may signal, so the unset value must
  // not get through.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // A stand-in that does not stop is a fault of its own, reported as one, not a test run
    // left waiting for it until its time limit.
    int status = 0;
    // waitpid with WNOHANG returns 0 while the child runs, and its pid or -1 afterwards, so either
    // outcome ends the wait.
    const bool stopped = wait_for([&] { return waitpid(pid_, &status, WNOHANG) != 0; }, std::chrono::seconds(10));
    if (!stopped) {
      ADD_FAILURE() << "the stand-in backend did not stop within 10 s of SIGTERM";
      // SIGKILL cannot be caught or ignored, so the blocking wait after it is sure to end.
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  if (stdin_fd_ >= 0) close(stdin_fd_);
}

std::string StandinServer::http_base() const { return "http://127.0.0.1:" + std::to_string(http_port_); }
std::string StandinServer::https_base() const { return "https://127.0.0.1:" + std::to_string(https_port_); }
std::string StandinServer::ca_file() const { return certs_.ca_file.string(); }

// A null body sends neither body nor content type, as requests() does. A failed call throws, but a
// reply that is not JSON comes back as a discarded value.
Json StandinServer::control(HttpMethod method, std::string_view path, const Json& body) const {
  HttpRequest request;
  request.method = method;
  request.url = http_base() + std::string(path);
  if (!body.is_null()) {
    request.body = body.dump();
    request.headers.emplace_back("Content-Type", "application/json");
  }
  auto response = client_->send(request);
  if (!response) throw std::runtime_error("stand-in control call failed: " + response.error());
  return Json::parse(response->body, nullptr, false);
}

void StandinServer::reset() const { control(HttpMethod::post, "/__standin/reset", Json::object()); }
void StandinServer::script(const Json& rules) const {
  control(HttpMethod::post, "/__standin/scenario", Json{{"rules", rules}});
}
void StandinServer::configure(const Json& settings) const { control(HttpMethod::post, "/__standin/config", settings); }

Json StandinServer::requests(std::string_view path) const {
  std::string target = "/__standin/requests";
  if (!path.empty()) target += "?path=" + std::string(path);
  return control(HttpMethod::get, target);
}

std::size_t StandinServer::count(std::string_view path) const { return requests(path).size(); }

// The predicate runs before the clock is checked, so even a zero deadline tests it once. The
// steady clock keeps changes of the system time from stretching or cutting the wait.
bool wait_for(const std::function<bool()>& predicate, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  // The old value is copied before setenv, which may invalidate the pointer from getenv. A
  // variable that was not set leaves previous_ empty and is removed again at the end. Nested
  // objects for one name must end in reverse order.
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace pelora::testing
