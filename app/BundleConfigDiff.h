#pragma once
// The configuration page of a support bundle: every parameter of the current table whose
// current value (the edited value, or the default where there is none) differs from its
// default, with the catalogue's group and name. Secret values are given as their length.
#include <string>
#include <string_view>

namespace ostrel {

class SecretScrubber;
class SqlDatabase;

// A header line, then "group, name, section, parameter, current, default" separated by tabs,
// in the table's order. False (text empty) when the table cannot be read.
bool configDiffText(SqlDatabase& database, std::string_view table, std::string& text);

// Every value (edited, device, file, default) of the secret parameters of both tables, for the
// scrubber: a secret that reached another text (a log) is masked there too.
void addSecretParameterValues(SqlDatabase& database, SecretScrubber& secrets);

}  // namespace ostrel
