#pragma once
// Names of files within paths. Both '/' and '\' separate folders, since names also come from
// files written on Windows.
#include <string>
#include <string_view>

namespace ostrel {

// The part after the last separator ("FW/fw_2.1.xtf" gives "fw_2.1.xtf").
std::string fileNameOf(std::string_view path);
// The same without its extension ("fw_2.1"); a leading dot does not start an extension.
std::string fileNameWithoutExtension(std::string_view path);

// True for a name that can safely be joined to a folder: not empty, not "." or "..", and no
// '/', '\' or NUL in it. Names from devices, files or the relay pass this before use in a path.
bool isPlainFileName(std::string_view name);

}  // namespace ostrel
