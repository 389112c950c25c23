#pragma once
#include <cstdint>
#include <string>

// TCP sockets of a test's own on loopback addresses, for the connection table tests.
// Every socket is close-on-exec; -1 stands for a failed call.
namespace zent::test {

// A listening socket on address ("127.0.0.1", "::", "::1") and port (0: any).
// An IPv6 one on "::" also takes IPv4 clients (dual stack).
int listenTcp(const std::string& address, std::uint16_t port = 0);
// A connected client; with localPort, bound to it first (SO_REUSEADDR set).
int connectTcp(const std::string& address, std::uint16_t port, std::uint16_t localPort = 0);
// The next connection of a listener, waited for up to two seconds.
int acceptTcp(int listener);
std::uint16_t localPortOf(int fd);
// Closes with a reset at once (SO_LINGER 0), so no TIME_WAIT is left.
void closeWithReset(int fd);
// Sends a byte each way and reads it back; true when both arrived.
bool exchangeByte(int a, int b);
// What a read of fd meets within two seconds: 0 for data or an orderly end, else the errno.
int readError(int fd);

// Brings up the loopback link of the named network namespace; an error text, empty on success.
std::string loopbackUp(const std::string& netns);

}  // namespace zent::test
