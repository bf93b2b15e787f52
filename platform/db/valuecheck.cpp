#include "valuecheck.h"

#include "fieldtext.h"

#include <cmath>

namespace plat {

QString textRefusal(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c < 0x20 && c != u'\t') || c == 0x7f)
            return QStringLiteral("文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。");
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return QStringLiteral("文字中含有无效的字符，无法保存！请删除后重新输入。");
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

std::optional<double> parseAmount(const QString& text)
{
    const std::optional<double> value = parseNumber(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > MaxAmount)
        return std::nullopt;
    return value;
}

QString amountRefusal(const QString& text, const QString& notANumber)
{
    const std::optional<double> value = parseNumber(text);
    if (value && (!std::isfinite(*value) || std::fabs(*value) > MaxAmount))
        return QStringLiteral("数值超出范围！数值不能超过一百亿（10000000000）。");
    return notANumber;
}

} // namespace plat
