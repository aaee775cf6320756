/*
 * One thread accepts connections and starts another for each; destruction raises a shared flag,
 * joins the acceptor, then the connection threads, and closes the listening socket last.
 */
#include "support/loopback_listener.h"

#include <mutex>
#include <thread>
#include <vector>

#include "support/socket_io.h"

namespace quorvel::testing {

struct LoopbackListener::State {
  Serve serve;
  int listen_fd = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::vector<std::thread> connections;
  std::thread acceptor;
};

LoopbackListener::LoopbackListener(Serve serve) : state_(std::make_shared<State>()) {
  prepare_sockets();
  state_->serve = std::move(serve);
  state_->listen_fd = listen_on_loopback(state_->port);
  // Started after the handler, socket and port are set, because the threads read them without a
  // lock.
  state_->acceptor = std::thread([s = state_] {
    while (wait_socket_readable(s->listen_fd, s->stopping)) {
      int fd = accept_connection(s->listen_fd);
      if (fd < 0) continue;
      std::lock_guard lock(s->mutex);
      s->connections.emplace_back([s, fd] { s->serve(fd, s->stopping); });
    }
  });
}

LoopbackListener::~LoopbackListener() {
  state_->stopping = true;
  state_->acceptor.join();
  // With the acceptor joined, no thread can be added any more, so this list is complete.
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(state_->mutex);
    connections.swap(state_->connections);
  }
  for (auto& t : connections) t.join();
  close_socket(state_->listen_fd);
}

int LoopbackListener::port() const { return state_->port; }

}  // namespace quorvel::testing
