#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Host names and addresses.
namespace zent::platform {

struct HostEnt {
    std::string h_name;
    std::vector<std::string> h_aliases;
    int h_length = 4;
    std::vector<std::array<std::uint8_t, 4>> h_addr_list;
};

// Why a lookup found no name: an authoritative "no such name", or a failure that
// may pass (time-out, no network, a resolver fault).
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

// Why a local TCP port could not be listened on, as Windows Sockets numbers it.
inline constexpr int WSAEACCES = 10013;      // the port needs privileges
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;      // no socket could be made
inline constexpr int WSAEADDRINUSE = 10048;  // another socket holds the port
inline constexpr int WSAENOBUFS = 10055;

// The answer of a reverse lookup: error 0 with the name found (possibly empty), or
// one of the WSA errors above.
struct ReverseLookup {
    int error = 0;
    std::string name;
};

class Sockets {
public:
    virtual ~Sockets() = default;
    // Returns 0 on success, like the library start it stands for.
    virtual int WSAStartup(std::uint16_t version) = 0;
    virtual int WSACleanup() = 0;
    virtual std::optional<std::string> gethostname() = 0;
    // The IPv4 addresses of a name; for this machine's own name, its interface addresses.
    virtual std::optional<HostEnt> gethostbyname(const std::string& name) = 0;
    // Reverse lookup of an IPv4 address in network byte order.
    virtual std::optional<HostEnt> gethostbyaddr(const std::array<std::uint8_t, 4>& address) = 0;
    // Starts a reverse lookup of an IPv4 address (network byte order) without
    // waiting for it; done runs later on the UI thread with the answer, never inside
    // this call.
    virtual void startReverseLookup(const std::array<std::uint8_t, 4>& address,
                                    std::function<void(const ReverseLookup&)> done) = 0;

    // The listen test of a local TCP port: a socket bound to it on every IPv4
    // address without address reuse, listened on and closed at once. 0 when it could
    // listen, else a WSA error above. Does not wait.
    virtual int listenTest(std::uint16_t port) = 0;
    // Starts a lookup of a LAN machine's IPv4 addresses: the resolver's, and when it
    // has none for the LAN, a NetBIOS name query. done runs later on the UI thread,
    // never inside this call, with the addresses, or nothing when none was found.
    virtual void startMachineLookup(const std::string& name, std::function<void(std::optional<HostEnt>)> done) = 0;
};

}  // namespace zent::platform
