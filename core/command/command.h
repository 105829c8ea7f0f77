// The command surface as the router and every command body see it.
//
// A request arrives from the page bridge with its name, its arguments object and a
// responder. Every request is answered exactly once: with a JSON value (resolve) or a
// JSON rejection value (normally a message text as a JSON string).
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json_text.h"
#include "core/base/result.h"

namespace pelora {

// Implemented by the bridge (and by tests). Called at most once per request; the
// Reply wrapper below guarantees that.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(std::string json_text) = 0;
  virtual void reject(std::string json_text) = 0;
};

// What a command answers: ok with the JSON text of its value, or not ok with the JSON
// text of the rejection value.
struct Answer {
  bool ok = true;
  std::string json = "null";

  static Answer null() { return {}; }
  static Answer value(const Json& v) { return {true, to_json_text(v)}; }
  static Answer value(const OrderedJson& v) { return {true, to_json_text(v)}; }
  // For bodies that write their JSON text directly, without a tree.
  static Answer raw(std::string json_text) { return {true, std::move(json_text)}; }
  // The usual failure: the message text as a JSON string.
  static Answer error(std::string_view message) { return {false, to_json_text(Json(std::string(message)))}; }
  // The registration commands reject with an object.
  static Answer error_value(const OrderedJson& v) { return {false, to_json_text(v)}; }
};

// Answers a request exactly once. If it is destroyed unanswered (a lost task), the
// page still gets a rejection instead of a promise that never settles.
class Reply {
 public:
  explicit Reply(std::shared_ptr<Responder> responder) : responder_(std::move(responder)) {}
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&&) noexcept = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() {
    if (responder_) send(Answer::error("command ended without an answer"));
  }

  // Taken by value: an answer handed over as a temporary moves its text on, which for a
  // track answer of megabytes is a copy saved.
  void send(Answer answer) {
    if (!responder_) return;
    auto responder = std::move(responder_);
    responder_.reset();
    if (answer.ok) {
      responder->resolve(std::move(answer.json));
    } else {
      responder->reject(std::move(answer.json));
    }
  }
  bool answered() const { return !responder_; }

 private:
  std::shared_ptr<Responder> responder_;
};

// A reply handed on to a continuation (continuations are copied, a Reply is not).
using SharedReply = std::shared_ptr<Reply>;

// Sends what `make_answer` gives, or the text of what it threw: the boundary of a command's
// continuation, which may run on any thread, after its body returned. `make_answer` may
// give an optional Answer: none means it handed the reply on again, and nothing is sent.
template <typename MakeAnswer>
void settle(Reply& reply, MakeAnswer&& make_answer) noexcept {
  std::optional<Answer> answer;
  try {
    answer = make_answer();
  } catch (const std::exception& e) {
    answer = Answer::error(e.what());
  } catch (...) {
    answer = Answer::error("command failed without an error text");
  }
  if (!answer) return;
  try {
    reply.send(std::move(*answer));
  } catch (...) {
    // The responder itself failed; nothing else can reach the page.
  }
}

struct CommandRequest {
  std::string name;
  Json args = Json::object();
  Reply reply;
};

}  // namespace pelora
