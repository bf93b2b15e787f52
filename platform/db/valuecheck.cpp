#include "valuecheck.h"

#include "dberror.h"
#include "fieldtext.h"

#include <unicode/uchar.h>

#include <cmath>

namespace plat {

namespace {

QString invisibleCharacter()
{
    return QStringLiteral("文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。");
}

const char32_t ZeroWidthJoiner = 0x200d;
const char32_t BlackFlag = 0x1f3f4;

bool isTag(char32_t c)
{
    return c >= 0xe0020 && c <= 0xe007f;
}

bool has(char32_t c, UProperty property)
{
    return u_hasBinaryProperty(UChar32(c), property);
}

// What an emoji puts after its picture: a variation selector, a skin tone.
bool modifiesEmoji(char32_t c)
{
    return QChar::category(c) == QChar::Mark_NonSpacing || has(c, UCHAR_EMOJI_MODIFIER);
}

// What a joiner may join to a picture: another picture, or a part such as a hair style.
bool joinableToEmoji(char32_t c)
{
    return has(c, UCHAR_EXTENDED_PICTOGRAPHIC)
        || (has(c, UCHAR_EMOJI_COMPONENT) && QChar::category(c) == QChar::Symbol_Other);
}

// The format characters that only join the pictures of one emoji (a family, a flag of a region,
// a face shaking its head): a joiner between a picture, perhaps modified, and what may be joined
// to it; tags after the black flag. Every other one hides or turns text.
bool joinsEmoji(const QList<uint>& text, qsizetype i)
{
    const char32_t c = text.at(i);
    qsizetype before = i - 1;
    if (c == ZeroWidthJoiner) {
        while (before >= 0 && modifiesEmoji(text.at(before)))
            --before;
        return before >= 0 && i + 1 < text.size() && has(text.at(before), UCHAR_EXTENDED_PICTOGRAPHIC)
            && joinableToEmoji(text.at(i + 1));
    }
    if (isTag(c)) {
        while (before >= 0 && isTag(text.at(before)))
            --before;
        return before >= 0 && text.at(before) == BlackFlag;
    }
    return false;
}

} // namespace

QString textRefusal(const QString& text)
{
    const qsizetype n = text.size();
    bool hasFormat = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c < 0x20 && c != u'\t') || c == 0x7f)
            return invisibleCharacter();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            hasFormat = hasFormat || QChar::category(QChar::surrogateToUcs4(c, text.at(i + 1).unicode())) == QChar::Other_Format;
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return QStringLiteral("文字中含有无效的字符，无法保存！请删除后重新输入。");
        hasFormat = hasFormat || (c >= 0xad && QChar::category(c) == QChar::Other_Format);
    }
    if (hasFormat) {
        // Zero-width spaces, direction marks and overrides, byte-order marks: a name holding one
        // looks like another and never matches it.
        const QList<uint> points = text.toUcs4();
        for (qsizetype i = 0; i < points.size(); ++i)
            if (QChar::category(points.at(i)) == QChar::Other_Format && !joinsEmoji(points, i))
                return invisibleCharacter();
    }
    return {};
}

QString valueRefusal(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return textRefusal(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        if (!std::isfinite(value.toDouble()))
            return QStringLiteral("数值超出范围，无法保存！");
        return {};
    default:
        return {};
    }
}

bool isAmount(double value)
{
    return std::isfinite(value) && std::fabs(value) <= MaxAmount;
}

QString amountRangeText()
{
    return QStringLiteral("数值超出范围！数值不能超过一百亿（10000000000）。");
}

void requireAmount(double value, const QString& what)
{
    if (!isAmount(value))
        throw UserError(what + QStringLiteral("超出范围！数值不能超过一百亿（10000000000），没有保存。"));
}

std::optional<double> parseAmount(const QString& text)
{
    const std::optional<double> value = parseNumber(text);
    if (!value || !isAmount(*value))
        return std::nullopt;
    return value;
}

QString amountRefusal(const QString& text, const QString& notANumber)
{
    const std::optional<double> value = parseNumber(text);
    if (value && !isAmount(*value))
        return amountRangeText();
    return notANumber;
}

} // namespace plat
