#include "base/big5.h"

#include <cerrno>
#include <iconv.h>

namespace {

class Converter {
public:
    Converter(const char* to, const char* from)
        : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as fits; (size_t)-1 with errno set when it had to stop early.
    size_t convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        return iconv(handle, &in, &inLeft, &out, &outLeft);
    }

private:
    iconv_t handle;
};

// Runs iconv over the whole input; `onInvalid` steps over an unconvertible sequence and
// writes what stands for it.
template <typename OnInvalid>
QByteArray run(const char* to, const char* from, QByteArray input, OnInvalid onInvalid) {
    Converter converter(to, from);
    QByteArray output;
    if (!converter.valid() || input.isEmpty())
        return output;
    char* in = input.data();
    size_t inLeft = size_t(input.size());
    QByteArray buffer(int(inLeft) * 4 + 16, Qt::Uninitialized);
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = size_t(buffer.size());
        const size_t result = converter.convert(in, inLeft, out, outLeft);
        output.append(buffer.constData(), int(buffer.size() - int(outLeft)));
        if (result != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        if (errno == EINVAL) // incomplete sequence at the end
            break;
        onInvalid(in, inLeft, output);
    }
    return output;
}

} // namespace

namespace Big5 {

QByteArray fromUnicode(const QString& text) {
    return run("CP950", "UTF-8", text.toUtf8(), [](char*& in, size_t& inLeft, QByteArray& out) {
        // Skip one whole UTF-8 character and write '?' for it.
        const auto lead = static_cast<unsigned char>(*in);
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
        length = std::min(length, inLeft);
        in += length;
        inLeft -= length;
        out.append('?');
    });
}

QString toUnicode(const QByteArray& bytes) {
    const QByteArray utf8 =
        run("UTF-8", "CP950", bytes, [](char*& in, size_t& inLeft, QByteArray& out) {
            // iconv calls a lone last byte of the user-defined lead ranges (81-A0, FA-FE)
            // invalid, not incomplete; it is a character cut off all the same.
            const auto byte = static_cast<unsigned char>(*in);
            const bool cutLeadByte = inLeft == 1 && byte >= 0x81 && byte <= 0xFE;
            ++in;
            --inLeft;
            if (!cutLeadByte)
                out.append("\xEF\xBF\xBD");
        });
    return QString::fromUtf8(utf8);
}

} // namespace Big5
