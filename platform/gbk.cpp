/*
 * Converts between QString and GBK bytes with ICU through one converter, opened on first use and
 * shared by all four functions. Characters GBK lacks become "?", and a failed conversion falls
 * back to Latin-1. gbkPrefix cuts text only between whole characters, so a two-byte character is
 * never split.
 */
#include "gbk.h"

#include <unicode/ucnv.h>

#include <memory>

namespace plat {
namespace {
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openGbk()
{
    UErrorCode status = U_ZERO_ERROR;
    Converter conv(ucnv_open("GBK", &status));
    if (U_FAILURE(status))
        return nullptr;
    // "?" replaces ICU's default substitution for characters GBK cannot hold.
    ucnv_setSubstChars(conv.get(), "?", 1, &status);
    return conv;
}

UConverter* gbk()
{
    // The function-local static opens the converter once and ConverterCloser closes it at exit.
    // ucnv_reset clears state left over from the previous conversion before each use.
    static Converter conv = openGbk();
    ucnv_reset(conv.get());
    return conv.get();
}
} // namespace

QByteArray toGbk(const QString& text)
{
    if (text.isEmpty())
        return {};
    UConverter* conv = gbk();
    // Each UTF-16 unit needs at most two GBK bytes, and a surrogate pair becomes a single "?", so
    // twice the length plus slack is enough room.
    QByteArray out(text.size() * 2 + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int n = ucnv_fromUChars(conv, out.data(), int(out.size()), reinterpret_cast<const UChar*>(text.utf16()),
                                  int(text.size()), &status);
    if (U_FAILURE(status))
        return text.toLatin1();
    out.truncate(n);
    return out;
}

QString fromGbk(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    UConverter* conv = gbk();
    // One GBK byte never yields more than one UTF-16 unit, so the byte count bounds the output.
    QString out(bytes.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), int(out.size()), bytes.constData(),
                                int(bytes.size()), &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    out.truncate(n);
    return out;
}

int gbkLength(const QString& text)
{
    // Each substituted "?" counts as one byte.
    return int(toGbk(text).size());
}

QByteArray gbkPrefix(const QString& text, int maxBytes)
{
    QByteArray out = toGbk(text);
    // Text that fits whole is returned as it is. Otherwise it is rebuilt one character at a time,
    // keeping surrogate pairs together, and stops at the first character that does not fit: with
    // maxBytes 5, three two-byte characters give 4 bytes.
    if (out.size() <= maxBytes)
        return out;
    out.clear();
    for (int i = 0; i < text.size();) {
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray piece = toGbk(text.mid(i, len));
        if (out.size() + piece.size() > maxBytes)
            break;
        out += piece;
        i += len;
    }
    return out;
}

} // namespace plat
