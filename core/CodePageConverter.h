#pragma once
// One iconv conversion handle, open for as long as the object lives. A handle keeps shift
// state between calls, so one object serves one thread at a time.
#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

class CodePageConverter {
public:
    CodePageConverter(const std::string& to, const std::string& from);
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    bool isOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as fits; stops at the first byte it cannot take (EILSEQ or EINVAL) or
    // when the output is full (E2BIG). Returns the errno of the stop, or 0 when all is done.
    int convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft);

    // Converts the whole text from the initial shift state into `out`. Returns the errno of
    // the first stop (nothing is kept then), or 0 when every byte was taken.
    int convertWhole(std::string_view in, std::string& out);

private:
    iconv_t m_handle;
};

}  // namespace ostrel
