#include <cstdlib>

#include "AnswerLater.h"
#include "LinuxSockets.h"
#include "MachineAddress.h"

namespace zent::platform::linuxos {

// The NetBIOS query reads the client conf (ZENT_SMB_CLIENT_CONF) when one is named.
void LinuxSockets::startMachineLookup(const std::string& name, std::function<void(std::optional<HostEnt>)> done) {
    const char* conf = std::getenv("ZENT_SMB_CLIENT_CONF");
    answerLater<std::optional<HostEnt>>(
        [name, conf = std::string(conf != nullptr ? conf : "")] { return lookupMachineAddress(name, conf); },
        std::move(done));
}

}  // namespace zent::platform::linuxos
