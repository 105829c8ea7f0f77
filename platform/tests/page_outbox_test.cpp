/*
 * Drives the outbox with a fake main loop and a recording page to check that deliveries arrive in
 * push order and only when the loop runs. A push makes the outbox post a drain, which waits in the
 * fake loop until run() calls it and the page collects the scripts. Separate tests cover the
 * refusal without a page and the escaping of event scripts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/page_outbox.h"

namespace pelora::platform {
namespace {

// Stands in for the main loop: posted drains wait here until the test runs them.
struct FakeMainLoop {
  std::mutex mutex;
  std::vector<std::function<void()>> posted;

  // The returned function keeps a pointer to this loop, so the loop must outlive the outbox that
  // holds it. Emitting threads may call it, hence the mutex.
  PageOutbox::Poster poster() {
    return [this](std::function<void()> work) {
      std::lock_guard lock(mutex);
      posted.push_back(std::move(work));
    };
  }
  void run() {
    for (;;) {
      std::vector<std::function<void()>> batch;
      {
        // The batch is taken under the lock but run after its release, because work may post again
        // and the poster locks the same mutex.
        std::lock_guard lock(mutex);
        batch.swap(posted);
      }
      // Repeats until a pass finds nothing, so work posted by running work is also done before the
      // return.
      if (batch.empty()) return;
      for (auto& work : batch) work();
    }
  }
};

struct RecordingPage : PageSink {
  std::vector<std::string> scripts;
  void run_script(std::string script) override { scripts.push_back(std::move(script)); }
};

// An outbox with a page attached, drained only when the test runs the fake loop.
class PageOutboxTest : public ::testing::Test {
 protected:
  void SetUp() override { outbox.attach(&page); }

  FakeMainLoop loop;
  RecordingPage page;
  // Declared after the loop and the page, so it is built after them and destroyed before them.
  PageOutbox outbox{loop.poster()};
};

TEST_F(PageOutboxTest, DeliversEventsChannelMessagesAndAnswersInPushOrder) {
  ASSERT_TRUE(outbox.emit_event("assistant-event", Json{{"kind", "text_delta"}}).ok());
  ASSERT_TRUE(outbox.send_channel(7, Json{{"event", "finished"}}).ok());
  outbox.push([](PageSink* sink) { sink->run_script("answer"); });
  EXPECT_TRUE(page.scripts.empty()) << "nothing is delivered outside the main loop's turn";
  loop.run();

  ASSERT_EQ(page.scripts.size(), 3u);
  EXPECT_EQ(page.scripts[0], R"(window.__PELORA_INTERNALS__?.emit("assistant-event",{"kind":"text_delta"}))");
  EXPECT_EQ(page.scripts[1], R"(window.__PELORA_INTERNALS__?.channel(7,{"event":"finished"}))");
  EXPECT_EQ(page.scripts[2], "answer");
}

TEST_F(PageOutboxTest, AnAnswerPushedDuringADrainComesAfterEverythingQueuedBeforeIt) {
  // A synchronous command answering from inside a delivery must not jump the queue.
  outbox.push([&](PageSink* sink) {
    sink->run_script("first");
    outbox.push([](PageSink* s) { s->run_script("answer"); });
  });
  // Queued before the loop starts, while the inner answer is pushed only once the first delivery
  // runs. The event therefore stands ahead of it.
  ASSERT_TRUE(outbox.emit_event("e", 1).ok());
  loop.run();

  ASSERT_EQ(page.scripts.size(), 3u);
  EXPECT_EQ(page.scripts[0], "first");
  EXPECT_NE(page.scripts[1].find("emit(\"e\",1)"), std::string::npos);
  EXPECT_EQ(page.scripts[2], "answer");
}

TEST_F(PageOutboxTest, KeepsEachThreadsOrderWhenManyThreadsEmit) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) (void)outbox.emit_event("t" + std::to_string(t), i);
    });
  }
  // With all threads joined, the 800 pushes are complete before the single drain.
  for (auto& thread : threads) thread.join();
  loop.run();

  ASSERT_EQ(page.scripts.size(), static_cast<std::size_t>(kThreads * kEach));
  // Holds the value expected next from each thread. Threads may interleave freely, but each one's
  // own numbers must count up from 0.
  std::vector<int> next(kThreads, 0);
  for (const std::string& script : page.scripts) {
    // For emit("t2",17) the search stops at the quote, and two places on is the digit 2; the value
    // is parsed from after the comma. One digit is read, so kThreads must stay at ten or fewer.
    const int thread = script[script.find("\"t") + 2] - '0';
    const int value = std::stoi(script.substr(script.find(',') + 1));
    EXPECT_EQ(value, next[static_cast<std::size_t>(thread)]++) << script;
  }
}

TEST(PageOutbox, RefusesEventsWithoutAPage) {
  FakeMainLoop loop;
  PageOutbox outbox(loop.poster());
  EXPECT_FALSE(outbox.emit_event("assistant-event", nullptr).ok());
  EXPECT_FALSE(outbox.send_channel(1, nullptr).ok());
}

TEST(PageOutbox, EscapesLineSeparatorsInScripts) {
  // The input holds the real separator characters, while the raw literal below expects the
  // six-character escapes. Older JavaScript engines take the bare characters as line ends, which
  // would break the string literal.
  const std::string script = event_script("e", Json("a\u2028b\u2029c"));
  EXPECT_EQ(script, R"(window.__PELORA_INTERNALS__?.emit("e","a\u2028b\u2029c"))");
}

}  // namespace
}  // namespace pelora::platform
