/*
 * Converts text between QString and GBK bytes through ICU, and reads text stored in other code
 * pages. The GBK converter is shared and reset before each use; encodeGbk installs writeOutside as
 * its callback, so each character GBK cannot hold is written as the caller's outside function
 * gives it, or as "?" when there is none or it gives nothing. toGb18030 passes a function that
 * supplies the character's own GB18030 code. fromCodePage keeps one converter per thread and
 * reopens it only when the code page changes.
 */
#include "gbk.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <memory>

namespace plat {
namespace {
// Lets unique_ptr close an ICU converter when it goes out of scope.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Gives null whenever ICU reports a failure, so callers need test only the pointer.
Converter openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter conv(ucnv_open(name, &status));
    return U_FAILURE(status) ? nullptr : std::move(conv);
}

// Opened once on first use; the reset drops state left over from the previous conversion.
UConverter* gbk()
{
    static Converter conv = openConverter("GBK");
    ucnv_reset(conv.get());
    return conv.get();
}

// What becomes of a character that GBK cannot hold: what the caller's function gives, or "?"
// (as every GBK writer does) where there is none or it gives nothing.
struct OutsideContext {
    const std::function<QByteArray(char32_t)>* outside;
    bool lost = false; // a character became "?"
};

// The GB18030 bytes of one code point, or empty on any failure, which writeOutside then turns into
// "?". Eight bytes leave room for the longest GB18030 code of four bytes.
QByteArray gb18030Of(UChar32 codePoint)
{
    thread_local Converter conv = openConverter("GB18030");
    if (!conv)
        return {};
    UChar units[2];
    int32_t n = 0;
    UBool error = false;
    // Writes one UTF-16 unit, or a surrogate pair for a code point above U+FFFF; error is set for
    // a value that is not a code point.
    U16_APPEND(units, n, 2, codePoint, error);
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(conv.get());
    const int32_t length = ucnv_fromUChars(conv.get(), out, sizeof out, units, n, &status);
    return error || U_FAILURE(status) ? QByteArray() : QByteArray(out, length);
}

// Only an unassigned character goes to the caller's function; an illegal or irregular sequence,
// such as a lone surrogate, becomes "?" at once.
void writeOutside(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32 codePoint,
                  UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason > UCNV_IRREGULAR)
        return; // the converter being reset, closed or cloned
    auto* c = static_cast<OutsideContext*>(const_cast<void*>(context));
    QByteArray bytes;
    if (reason == UCNV_UNASSIGNED && c->outside)
        bytes = (*c->outside)(char32_t(codePoint));
    if (bytes.isEmpty()) {
        bytes = "?";
        c->lost = true;
    }
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, bytes.constData(), int32_t(bytes.size()), 0, err);
}

// The GBK bytes of text, each character GBK cannot hold written as outside gives it; *lost
// tells whether any became "?".
QByteArray encodeGbk(const QString& text, const std::function<QByteArray(char32_t)>* outside, bool* lost)
{
    if (lost)
        *lost = false;
    if (text.isEmpty())
        return {};
    UConverter* conv = gbk();
    if (!conv)
        return text.toLatin1();
    OutsideContext context{outside};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, writeOutside, &context, nullptr, nullptr, &status);
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    // Each UTF-16 unit takes at most two GBK bytes, so only replacements longer than that can
    // overflow, such as a four-byte GB18030 code for ë.
    QByteArray out(text.size() * 2 + 8, Qt::Uninitialized);
    int n = ucnv_fromUChars(conv, out.data(), int(out.size()), units, int(text.size()), &status);
    // On overflow ICU still returns the full length needed, so the second pass fits exactly; the
    // callback runs again for every character, which is why lost is cleared first.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // Only characters written as longer codes or references need more room.
        out.resize(n);
        context.lost = false;
        status = U_ZERO_ERROR;
        ucnv_reset(conv);
        n = ucnv_fromUChars(conv, out.data(), int(out.size()), units, int(text.size()), &status);
    }
    if (U_FAILURE(status))
        return text.toLatin1();
    out.truncate(n);
    if (lost)
        *lost = context.lost;
    return out;
}
} // namespace

QByteArray toGbk(const QString& text)
{
    return encodeGbk(text, nullptr, nullptr);
}

QByteArray toGbk(const QString& text, const std::function<QByteArray(char32_t)>& outside)
{
    return encodeGbk(text, &outside, nullptr);
}

QByteArray toGb18030(const QString& text)
{
    // Static, so the pointer handed to encodeGbk stays valid.
    static const std::function<QByteArray(char32_t)> code = [](char32_t c) { return gb18030Of(UChar32(c)); };
    return encodeGbk(text, &code, nullptr);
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

// Each character, with a surrogate pair taken as one, is encoded and decoded again; one that comes
// back different is added once. For "ëë" this gives "ë", since it returns as "?"; a literal "?"
// comes back the same and is never reported.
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
    // The page is recorded even when a fallback converter was opened, so later calls for it reuse
    // that converter without retrying the names.
    thread_local int cachedPage = -1;
    thread_local Converter cached;
    if (cachedPage != codePage) {
        UErrorCode status = U_ZERO_ERROR;
        // Names are tried in order: windows-N (macintosh for 10000), then cpN, then windows-1252.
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
    // One UTF-16 unit per byte plus slack; if that is not enough, the status fails and the bytes
    // are read as Latin-1.
    QString out(bytes.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int n = ucnv_toUChars(cached.get(), reinterpret_cast<UChar*>(out.data()), int(out.size()), bytes.data(),
                                int(bytes.size()), &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    out.truncate(n);
    return out;
}

// Every character GBK cannot hold counts as one byte, the length of its "?".
int gbkLength(const QString& text)
{
    return int(toGbk(text).size());
}

// The whole text is encoded first; only when it is too long is it rebuilt character by character.
// For "中文A" with maxBytes 3, "中" takes 2 bytes and "文" would make 4, so the result is 2 bytes and
// *whole is false.
QByteArray gbkPrefix(const QString& text, int maxBytes, bool* whole)
{
    bool lost = false;
    QByteArray out = encodeGbk(text, nullptr, &lost);
    if (whole)
        *whole = !lost && out.size() <= maxBytes;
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

// Uses a converter of its own rather than the shared one, and decodes every double-byte code in
// the lead 0x81–0xFE and trail 0x40–0xFE range, leaving out trail 0x7F. Only the first code point
// decoded is looked at, and it is kept only when it is both Han script and ideographic.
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
