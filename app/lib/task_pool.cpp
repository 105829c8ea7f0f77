#include "app/lib/task_pool.h"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <atomic>
#include <mutex>
#include <thread>

namespace pelora {
namespace {

struct LazyPool {
  std::once_flag started;
  std::atomic<asio::thread_pool*> pool{nullptr};
  std::size_t (*size)();
};

// Account requests hold a thread for up to a backend timeout each, so the pool must not
// run dry while a few sign-in, proxy and assistant calls wait at once.
std::size_t async_pool_size() { return std::max<std::size_t>(8, 2 * std::thread::hardware_concurrency()); }

// Links commands serialize on the links manager's lock; a few threads are plenty.
std::size_t blocking_pool_size() { return 4; }

// Plain statics with trivial destructors: nothing here runs at exit.
LazyPool async_pool{{}, {nullptr}, async_pool_size};
LazyPool blocking_pool{{}, {nullptr}, blocking_pool_size};
std::atomic<bool> stopped{false};

asio::thread_pool& started(LazyPool& lazy) {
  std::call_once(lazy.started, [&lazy] { lazy.pool.store(new asio::thread_pool(lazy.size())); });
  return *lazy.pool.load();
}

}  // namespace

bool post_task(TaskPool pool, std::function<void()> task) noexcept {
  if (stopped.load()) return false;
  try {
    asio::post(started(pool == TaskPool::async ? async_pool : blocking_pool), std::move(task));
    return true;
  } catch (...) {
    // No thread could be started, or no memory for the queue entry.
    return false;
  }
}

std::size_t task_pool_threads(TaskPool pool) noexcept {
  return pool == TaskPool::async ? async_pool_size() : blocking_pool_size();
}

void stop_task_pools() noexcept {
  stopped.store(true);
  for (LazyPool* lazy : {&async_pool, &blocking_pool}) {
    if (asio::thread_pool* pool = lazy->pool.load()) pool->stop();
  }
}

}  // namespace pelora
