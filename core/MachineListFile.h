#pragma once
#include <string>
#include <vector>

#include "Codepage.h"
#include "FileIo.h"
#include "Globals.h"

// pcset.ini and pcset2.ini: one double-quoted item per CR LF line.
namespace zent::core {

// Creates the file holding the single item "NG" when it does not exist.
void createListFileIfMissing(const std::string& path, const platform::Codepage& codepage);
// Reads items in order into list elements 0, 1, ...; elements the file does not
// reach keep their value, items past the 21st are ignored. A file that is not
// read whole (no regular file, too large, unreadable) changes nothing. Returns
// how the file read went.
platform::ReadStatus readListFile(const std::string& path, MachineList& list, const platform::Codepage& codepage);
// Rewrites the file with exactly the 21 items of list, in the code page the file
// is in (see Codepage::forFileText) unless that cannot hold them.
bool writeListFile(const std::string& path, const MachineList& list, const platform::Codepage& codepage);

// The items of a list file's text: quoted items are the text between the quotes,
// unquoted ones run to the next comma or line end, without surrounding blanks.
std::vector<std::string> parseListItems(const std::string& text);

}  // namespace zent::core
