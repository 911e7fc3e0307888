#pragma once
// The socket side of the instance link, shared by its server and its client: each copy
// that has a top-level window serves "instance-PID.sock" in the private runtime
// folder, and the peer on a connection must run as the same user.
#include <sys/types.h>
#include <sys/un.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace cadenzo::platform::detail {

using InstanceClock = std::chrono::steady_clock;

std::string instance_socket_name(pid_t pid);
// False when the path does not fit a socket address.
bool fill_socket_address(const std::filesystem::path& path, sockaddr_un& address);
bool same_user_peer(int fd);
// The whole of `size` bytes before the deadline; the deadline bounds the sum of all
// waits, so a peer that trickles a byte now and then gains nothing.
bool write_all(int fd, const char* data, std::size_t size, InstanceClock::time_point deadline);
// Whether the other end has closed the connection.
bool peer_gone(int fd);

}  // namespace cadenzo::platform::detail
