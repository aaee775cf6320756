// A loopback catalogue and shortening service for the quorvel-cli benchmarks:
// /catalogue/PlugList.json names 13 GET interfaces, /catalogue/plug/iN.json
// describes each, /s?url=X answers with a short link, /go?url=X, that
// redirects to the address X as a real service does. Each connection is
// served on a thread of its own and closed after its reply; with a DELAY_MS
// argument, /s waits that long before it answers, as a distant service
// would, and with a second, GO_DELAY_MS, /go does. Prints its base address,
// then serves until killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int interface_count = 13;

bool send_all(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// The request line's target; the benchmarks send only GET without a body.
std::string read_target(int fd) {
  std::string head;
  char buffer[8192];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t start = head.find(' ') + 1;
  return head.substr(start, head.find(' ', start) - start);
}

std::string reply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string percent_decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string redirect(const std::string& location) {
  return "HTTP/1.1 301 Moved Permanently\r\nLocation: " + location +
         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

std::string answer(const std::string& target, const std::string& base) {
  // The encoded address is all hex escapes, which a JSON string carries as it stands.
  if (target.rfind("/s?", 0) == 0)
    return reply(200, R"({"shorturl":")" + base + "/go?" + target.substr(3) + "\"}");
  if (target.rfind("/go?url=", 0) == 0) return redirect(percent_decoded(target.substr(8)));
  if (target == "/catalogue/PlugList.json") {
    std::string index = "[";
    for (int i = 1; i <= interface_count; ++i) index += "\"Plug/i" + std::to_string(i) + ".json\",";
    return reply(200, index + "]");
  }
  if (target.rfind("/catalogue/plug/i", 0) == 0) {
    const std::string name = target.substr(16, target.size() - 16 - 5);
    return reply(200,
                 R"({"Name":")" + name +
                     R"(","Author":"bench","Version":"1","API":{"Type":"GET","Data":"$Url$","API Path":")" +
                     base + R"(/s?url="}})");
  }
  return reply(404, "");
}

}  // namespace

void serve(int fd, const std::string& base, std::chrono::milliseconds delay,
           std::chrono::milliseconds go_delay) {
  const std::string target = read_target(fd);
  if (target.rfind("/s?", 0) == 0) std::this_thread::sleep_for(delay);
  if (target.rfind("/go?", 0) == 0) std::this_thread::sleep_for(go_delay);
  if (!target.empty()) send_all(fd, answer(target, base));
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

int main(int argc, char** argv) {
  const std::chrono::milliseconds delay(argc > 1 ? std::stoi(argv[1]) : 0);
  const std::chrono::milliseconds go_delay(argc > 2 ? std::stoi(argv[2]) : 0);
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 128) != 0) {
    std::perror("cli_bench_server");
    return 1;
  }
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  std::printf("%s\n", base.c_str());
  std::fflush(stdout);
  for (;;) {
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    std::thread(serve, fd, base, delay, go_delay).detach();
  }
}
