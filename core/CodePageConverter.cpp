#include "CodePageConverter.h"

#include <cerrno>
#include <string_view>

namespace ostrel {

CodePageConverter::CodePageConverter(const std::string& to, const std::string& from)
    : m_handle(iconv_open(to.c_str(), from.c_str())) {}

CodePageConverter::~CodePageConverter() {
    if (isOpen()) iconv_close(m_handle);
}

int CodePageConverter::convert(const char*& in, std::size_t& inLeft, char*& out,
                               std::size_t& outLeft) {
    char* inPtr = const_cast<char*>(in);
    const std::size_t result = iconv(m_handle, &inPtr, &inLeft, &out, &outLeft);
    in = inPtr;
    return result == static_cast<std::size_t>(-1) ? errno : 0;
}

int CodePageConverter::convertWhole(std::string_view in, std::string& out) {
    out.clear();
    if (!isOpen()) return EBADF;
    iconv(m_handle, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
    // Eight output bytes per input byte are more than any conversion here needs.
    out.resize(in.size() * 8 + 16);
    const char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    int stop = convert(inPtr, inLeft, outPtr, outLeft);
    if (stop == 0 && inLeft != 0) stop = E2BIG;
    out.resize(stop == 0 ? out.size() - outLeft : 0);
    return stop;
}

}  // namespace ostrel
