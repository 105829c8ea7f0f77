#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/webview/page_reply.h"

namespace pelora::platform {
namespace {

// What happened to one pending page call, and on which thread.
struct CallLog {
  std::mutex mutex;
  std::vector<std::string> envelopes;
  std::thread::id finished_on;
  std::thread::id released_on;
};

class RecordingCall final : public PendingCall {
 public:
  explicit RecordingCall(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
  ~RecordingCall() override {
    std::lock_guard lock(log_->mutex);
    log_->released_on = std::this_thread::get_id();
  }
  void finish(const std::string& envelope) override {
    std::lock_guard lock(log_->mutex);
    log_->envelopes.push_back(envelope);
    log_->finished_on = std::this_thread::get_id();
  }

 private:
  std::shared_ptr<CallLog> log_;
};

// The main loop, played by the test's own thread. A post from another thread waits until
// the loop has run the work: the loop is as quick as it can ever be, so the answering
// thread is still inside resolve() when the call is delivered.
class HandOffLoop {
 public:
  PageOutbox::Poster poster() {
    return [this](std::function<void()> work) {
      std::unique_lock lock(mutex_);
      const std::size_t ticket = ++posted_;
      queue_.push_back(std::move(work));
      changed_.notify_all();
      changed_.wait(lock, [&] { return ran_ >= ticket; });
    };
  }

  // Runs one posted work item; false when none came within the deadline.
  bool run_one(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, deadline, [&] { return !queue_.empty(); })) return false;
    auto work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    work();
    work = nullptr;
    lock.lock();
    ++ran_;
    changed_.notify_all();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  std::size_t posted_ = 0;
  std::size_t ran_ = 0;
};

TEST(OutboxResponder, AnAnswerFromAPoolThreadFinishesAndReleasesTheCallOnTheMainThread) {
  HandOffLoop loop;
  PageOutbox outbox(loop.poster());
  auto log = std::make_shared<CallLog>();
  auto responder = std::make_shared<OutboxResponder>(std::make_shared<RecordingCall>(log), outbox);

  std::thread pool([responder = std::move(responder)]() mutable {
    responder->resolve(R"({"name":"Solvane Pelora"})");
    responder.reset();
  });
  ASSERT_TRUE(loop.run_one()) << "the answer never reached the main loop";
  pool.join();

  std::lock_guard lock(log->mutex);
  ASSERT_EQ(log->envelopes.size(), 1u);
  EXPECT_EQ(log->envelopes[0], R"({"ok":true,"value":{"name":"Solvane Pelora"}})");
  EXPECT_EQ(log->finished_on, std::this_thread::get_id());
  EXPECT_EQ(log->released_on, std::this_thread::get_id()) << "the web view's reply was released off the main thread";
}

TEST(OutboxResponder, ADroppedCallIsRejectedOnceAndLaterAnswersAreIgnored) {
  HandOffLoop loop;
  PageOutbox outbox(loop.poster());
  auto dropped = std::make_shared<CallLog>();
  auto answered = std::make_shared<CallLog>();
  std::thread pool([&] {
    { OutboxResponder lost(std::make_shared<RecordingCall>(dropped), outbox); }
    OutboxResponder twice(std::make_shared<RecordingCall>(answered), outbox);
    twice.reject(R"("no network")");
    twice.resolve("null");
  });
  ASSERT_TRUE(loop.run_one());
  ASSERT_TRUE(loop.run_one());
  pool.join();

  EXPECT_EQ(dropped->envelopes, std::vector<std::string>{R"({"ok":false,"error":"command ended without an answer"})"});
  EXPECT_EQ(answered->envelopes, std::vector<std::string>{R"({"ok":false,"error":"no network"})"});
}

}  // namespace
}  // namespace pelora::platform
