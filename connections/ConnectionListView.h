#pragma once
#include <string>

#include "ConnectionListRow.h"

namespace zent::connections {

// What the connection viewer asks of the list on screen (ListView5 with its check
// box and popup menu). The widget implements it; unit tests use a recording fake.
class ConnectionListView {
public:
    virtual ~ConnectionListView() = default;

    virtual void clearRows() = 0;
    virtual void setListEnabled(bool enabled) = 0;
    // ResolveHostchk is checked: remote hosts show as addresses.
    virtual bool hostAddressShown() const = 0;

    // A rebuild: the rows go, the list stops repainting and sorting; rows are added;
    // then the list sorts them and gives each its program's icon; at the end it
    // repaints again.
    virtual void beginRebuild() = 0;
    virtual void addRow(const ConnectionListRow& row) = 0;
    virtual void finishRows() = 0;
    virtual void endRebuild() = 0;

    virtual int rowCount() const = 0;
    // The tag of the row at a list position (0 first), -1 when there is none.
    virtual int rowTag(int position) const = 0;
    // Sets the remote-host cell of the row with that tag, when the list has it.
    virtual void setRemoteHost(int tag, const std::string& text) = 0;

    // Pops up the connection menu with these captions.
    virtual void popupMenu(const std::string& closeConnection, const std::string& closeProgram,
                           bool closeProgramEnabled) = 0;
};

}  // namespace zent::connections
