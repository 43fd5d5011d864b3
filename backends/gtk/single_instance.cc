/*
 * Whoever holds an exclusive flock on the lock file is the profile's one instance and listens on a
 * Unix socket. A launch that gets HeldElsewhere from try_claim can use ask_holder_to_show, which
 * sends one line over that socket and waits for the confirmation. In the holder, serve attaches
 * the socket to GLib's main loop; on_listening accepts connections, and on_readable collects each
 * one's bytes until it can be answered or given up, then drops it.
 */
#include "single_instance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/instance_name.h"

namespace veltrano::gtk {
namespace {

// One line each way: "show" with the launch's activation token, and the holder's confirmation.
constexpr std::string_view kRequest = "show";
constexpr std::string_view kConfirmation = "shown\n";
constexpr std::size_t kMaxRequest = 512;
// The limit holds for each wait, not for the whole exchange: it starts anew after every piece
// received.
constexpr int kAnswerWaitMs = 5000;

std::string describe_errno(int error) { return std::strerror(error); }

// Only the user's own processes may ask; the runtime folder is the user's alone anyway.
bool peer_is_this_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// The path must be shorter than sun_path, which create has checked; the extra byte copied is the
// terminating NUL.
sockaddr_un socket_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// The token that the desktop gave this launch, for the holder's window: Wayland's XDG activation,
// else X11's startup notification.
std::string launch_activation_token() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* token = std::getenv(name);
    // A newline would end the request line early. With 512 - 4 - 2 = 506 as the bound, a token has
    // at most 505 characters, and the line with "show", the space and the newline comes to 511
    // bytes, within what the holder accepts.
    if (token != nullptr && *token != '\0' && std::strchr(token, '\n') == nullptr &&
        std::strlen(token) < kMaxRequest - kRequest.size() - 2) {
      return token;
    }
  }
  return {};
}

// A send may take only part of the text, so the rest is sent again. MSG_NOSIGNAL turns a peer that
// has gone into a false result instead of a SIGPIPE that would end the process. On a non-blocking
// socket a full buffer also gives false.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Result<std::unique_ptr<InstanceLock>> GtkInstanceLock::create(
    const std::filesystem::path& profile_folder) {
  // $XDG_RUNTIME_DIR, else GLib's fallback in the user's cache folder.
  const std::string socket_path =
      (std::filesystem::path(g_get_user_runtime_dir()) / instance_name(profile_folder)).string();
  // Equality is refused too, as the NUL needs a place: with Linux's 108 bytes the longest path has
  // 107.
  if (socket_path.size() >= sizeof(sockaddr_un::sun_path)) {
    return Error{"the runtime folder's path is too long for a socket: " + socket_path};
  }
  return std::unique_ptr<InstanceLock>(
      std::make_unique<GtkInstanceLock>(profile_folder / "instance.lock", socket_path));
}

GtkInstanceLock::GtkInstanceLock(std::filesystem::path lock_file, std::string socket_path)
    : lock_file_(std::move(lock_file)), socket_path_(std::move(socket_path)) {}

// Sources go before their descriptors are closed, so the main loop never polls a closed one. The
// lock goes last: released before the unlink, it would let a new holder bind the same path and
// then lose its socket file to this destructor.
GtkInstanceLock::~GtkInstanceLock() {
  for (Connection& connection : connections_) {
    g_source_remove(connection.source);
    close(connection.fd);
  }
  if (listening_source_ != 0) g_source_remove(listening_source_);
  if (listening_fd_ >= 0) {
    close(listening_fd_);
    unlink(socket_path_.c_str());  // ours while the lock is held
  }
  if (lock_fd_ >= 0) close(lock_fd_);
}

Result<InstanceClaim> GtkInstanceLock::try_claim() {
  if (g_mkdir_with_parents(lock_file_.parent_path().c_str(), 0700) != 0) {
    return Error{"cannot create " + lock_file_.parent_path().string() + ": " +
                 describe_errno(errno)};
  }
  // Close-on-exec: a child (a web process, the default handler) must not keep the lock alive.
  const int fd = open(lock_file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Error{"cannot open " + lock_file_.string() + ": " + describe_errno(errno)};
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, so the reason is saved first.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return InstanceClaim::HeldElsewhere;
    return Error{"cannot lock " + lock_file_.string() + ": " + describe_errno(error)};
  }
  // The descriptor stays open for the object's lifetime, since closing it gives up the lock. If a
  // step below fails, the lock is still held until the destructor runs.
  lock_fd_ = fd;

  // GLib's fallback for a session without a runtime folder may not exist yet.
  g_mkdir_with_parents(std::filesystem::path(socket_path_).parent_path().c_str(), 0700);
  // A socket left there belongs to a holder that has ended: the lock is ours.
  unlink(socket_path_.c_str());
  // Non-blocking, so that the accept loop in on_listening ends when the queue is empty instead of
  // stalling the main loop. Launches that connect before serve is called wait in the backlog.
  listening_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const sockaddr_un address = socket_address(socket_path_);
  if (listening_fd_ < 0 ||
      bind(listening_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening_fd_, SOMAXCONN) != 0) {
    return Error{"cannot listen on " + socket_path_ + ": " + describe_errno(errno)};
  }
  return InstanceClaim::Claimed;
}

bool GtkInstanceLock::ask_holder_to_show() {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_un address = socket_address(socket_path_);
  std::string reply;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      peer_is_this_user(fd) &&
      write_all(fd, std::string(kRequest) + " " + launch_activation_token() + "\n")) {
    pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
    char buffer[16];
    // The confirmation may come in pieces, such as "sho" and then "wn\n". A timeout, a failed poll
    // or a closed connection ends the loop with a partial reply, which the comparison below turns
    // into false.
    while (reply.size() < kConfirmation.size() && poll(&waiting, 1, kAnswerWaitMs) > 0) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return reply == kConfirmation;
}

// A later call replaces the callback but adds no second source. Without a listening socket the
// callback is merely stored.
void GtkInstanceLock::serve(std::function<void(std::string_view activation)> show) {
  show_ = std::move(show);
  if (listening_fd_ >= 0 && listening_source_ == 0) {
    listening_source_ = g_unix_fd_add(listening_fd_, G_IO_IN, on_listening, this);
  }
}

gboolean GtkInstanceLock::on_listening(int fd, GIOCondition, gpointer data) {
  auto* self = static_cast<GtkInstanceLock*>(data);
  for (;;) {
    const int accepted = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0) break;  // none left (or one that went away meanwhile)
    if (!peer_is_this_user(accepted)) {
      close(accepted);
      continue;
    }
    // The connection is put in the list first, because its source needs the element's final
    // address.
    Connection& connection = self->connections_.emplace_back(
        Connection{.lock = self, .fd = accepted, .source = 0, .received = {}});
    connection.source = g_unix_fd_add(accepted, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP),
                                      on_readable, &connection);
  }
  return G_SOURCE_CONTINUE;
}

gboolean GtkInstanceLock::on_readable(int fd, GIOCondition, gpointer data) {
  auto& connection = *static_cast<Connection*>(data);
  char buffer[256];
  const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
  if (got > 0) connection.received.append(buffer, static_cast<std::size_t>(got));
  const bool complete = connection.received.find('\n') != std::string::npos;
  // Waiting goes on only while the line is unfinished, the peer is still sending and the size is
  // within bounds. "sh" waits, "sh" followed by "ow\n" is answered, and an end of stream or more
  // than 512 bytes without a newline is dropped unanswered.
  if (!complete && got > 0 && connection.received.size() <= kMaxRequest) return G_SOURCE_CONTINUE;
  if (complete) connection.lock->answer(connection);
  connection.lock->drop(connection);
  // The connection no longer exists here. Its source is removed by this return value, which is why
  // drop leaves the source alone.
  return G_SOURCE_REMOVE;
}

void GtkInstanceLock::answer(Connection& connection) {
  const std::string_view line =
      std::string_view(connection.received).substr(0, connection.received.find('\n'));
  // "show" and "show " both give an empty activation, "show abc" gives "abc", and "shower" is
  // refused for lack of the space.
  if (line.size() > kMaxRequest || !line.starts_with(kRequest)) return;
  std::string_view activation = line.substr(kRequest.size());
  if (!activation.empty() && activation.front() != ' ') return;
  if (!activation.empty()) activation.remove_prefix(1);
  // The confirmation first: the launch may end while the window comes up.
  write_all(connection.fd, kConfirmation);
  // The activation points into the connection's buffer, so it is valid only during this call.
  if (show_) show_(activation);
}

void GtkInstanceLock::drop(Connection& connection) {
  close(connection.fd);
  connections_.remove_if([&connection](const Connection& c) { return &c == &connection; });
}

}  // namespace veltrano::gtk
