#include "gbk.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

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
    ucnv_setSubstChars(conv.get(), "?", 1, &status);
    return conv;
}

UConverter* gbk()
{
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
    QString out(bytes.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), int(out.size()), bytes.constData(),
                                int(bytes.size()), &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    out.truncate(n);
    return out;
}

QString outsideGbk(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, width);
        i += width;
        if (fromGbk(toGbk(one)) != one && !out.contains(one))
            out += one;
    }
    return out;
}

QString fromCodePage(QByteArrayView bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    if (codePage == 936)
        return fromGbk(bytes.toByteArray());
    // Excel names the Macintosh and ANSI pages with numbers of its own.
    if (codePage == 10000 || codePage == 32768)
        codePage = 10000;
    else if (codePage == 32769 || codePage == 1200 || codePage == 367)
        codePage = 1252;
    thread_local int cachedPage = -1;
    thread_local Converter cached;
    if (cachedPage != codePage) {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name = codePage == 10000 ? QByteArray("macintosh")
                                                  : QByteArrayLiteral("windows-") + QByteArray::number(codePage);
        cached.reset(ucnv_open(name.constData(), &status));
        if (U_FAILURE(status) || !cached) {
            status = U_ZERO_ERROR;
            cached.reset(ucnv_open(QByteArray("cp" + QByteArray::number(codePage)).constData(), &status));
        }
        if (U_FAILURE(status) || !cached) {
            status = U_ZERO_ERROR;
            cached.reset(ucnv_open("windows-1252", &status));
        }
        cachedPage = codePage;
    }
    if (!cached)
        return QString::fromLatin1(bytes);
    ucnv_reset(cached.get());
    QString out(bytes.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int n = ucnv_toUChars(cached.get(), reinterpret_cast<UChar*>(out.data()), int(out.size()), bytes.data(),
                                int(bytes.size()), &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    out.truncate(n);
    return out;
}

QByteArray gbkPrefix(const QString& text, int maxBytes)
{
    QByteArray out = toGbk(text);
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

bool forEachGbkHan(const std::function<void(char32_t)>& visit)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter conv(ucnv_open("GBK", &status));
    if (U_FAILURE(status))
        return false;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[2] = {char(lead), char(trail)};
            UChar out[4];
            status = U_ZERO_ERROR;
            ucnv_reset(conv.get());
            const int n = ucnv_toUChars(conv.get(), out, 4, bytes, 2, &status);
            if (U_FAILURE(status) || n < 1)
                continue;
            UChar32 c;
            int i = 0;
            U16_NEXT(out, i, n, c);
            UErrorCode e = U_ZERO_ERROR;
            if (uscript_getScript(c, &e) == USCRIPT_HAN && u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC))
                visit(char32_t(c));
        }
    return true;
}

} // namespace plat
