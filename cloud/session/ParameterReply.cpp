#include "ParameterReply.h"

namespace ostrel {

ParameterReply readParameterReply(std::string_view body) {
    ParameterReply reply;
    if (body == "FAIL") {
        reply.refused = true;
        return reply;
    }
    const std::size_t equals = body.find('=');
    if (body.find(':') == std::string_view::npos || equals == std::string_view::npos) return reply;
    reply.named = true;
    reply.value = body.substr(equals + 1);
    const std::string_view names = body.substr(0, equals);
    const std::size_t colon = names.find(':');
    // A ":" only after the "=" names no parameter: the section is all before the "=".
    reply.section = names.substr(0, colon);
    if (colon != std::string_view::npos) reply.parameter = names.substr(colon + 1);
    return reply;
}

}  // namespace ostrel
