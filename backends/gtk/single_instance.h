// The profile's lock on Linux, the same in every session, with a session bus or without: an
// advisory lock (flock) on a file in the profile folder, which the kernel releases when its
// holder ends however it ends, and a socket in the user's runtime folder on which the holder
// hears of later launches.
#pragma once

#include <glib.h>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace veltrano::gtk {

class GtkInstanceLock final : public InstanceLock {
 public:
  // An error when the socket's path would not fit.
  static Result<std::unique_ptr<InstanceLock>> create(const std::filesystem::path& profile_folder);
  GtkInstanceLock(std::filesystem::path lock_file, std::string socket_path);
  ~GtkInstanceLock() override;
  GtkInstanceLock(const GtkInstanceLock&) = delete;
  GtkInstanceLock& operator=(const GtkInstanceLock&) = delete;

  Result<InstanceClaim> try_claim() override;
  bool ask_holder_to_show() override;
  void serve(std::function<void(std::string_view activation)> show) override;

 private:
  struct Connection {
    GtkInstanceLock* lock;
    int fd;
    guint source;
    std::string received;
  };
  static gboolean on_listening(int fd, GIOCondition condition, gpointer self);
  static gboolean on_readable(int fd, GIOCondition condition, gpointer connection);
  void answer(Connection& connection);
  void drop(Connection& connection);

  const std::filesystem::path lock_file_;
  const std::string socket_path_;
  int lock_fd_ = -1;
  int listening_fd_ = -1;
  guint listening_source_ = 0;
  std::function<void(std::string_view activation)> show_;
  std::list<Connection> connections_;  // stable addresses: each is its source's data
};

}  // namespace veltrano::gtk
