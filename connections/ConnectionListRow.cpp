#include "ConnectionListRow.h"

#include "AddressText.h"
#include "ConnectionTexts.h"
#include "FileNameFromPath.h"
#include "TcpStateName.h"

namespace zent::connections {

std::array<std::string, 6> ConnectionListRow::cells() const {
    return {application, std::to_string(localPort), remoteHost, std::to_string(remotePort), state, path};
}

ConnectionListRow listRowFor(const TcpRow& record, int tag, bool showAddress) {
    ConnectionListRow row;
    row.application = record.Path.empty() ? std::string(texts::UnknownProgram) : listFileName(record.Path);
    row.path = record.Path;
    row.localPort = NetToHostPort(record.LocalPort);
    row.remoteHost = showAddress ? IpToText(record.RemoteAddr) : std::string(texts::HostLoading);
    row.remotePort = NetToHostPort(record.RemotePort);
    row.state = TcpStateName(record.State);
    row.tag = tag;
    return row;
}

}  // namespace zent::connections
