#include "pinyin.h"

#include <QByteArray>

namespace plat {
namespace {
#include "pinyin_table.inc"

// Readings of our own: the polyphonic characters whose reading in names, places and goods the
// clerks type (行 as in 银行, 厦 as in 厦门, 曾, 覃, 翟, 仇, 隗 and 乜 as family names, 晟 as in
// company names, 坻 as in 宝坻, 埔 as in 黄埔, 茄 as in 茄子, 蛤 as in 蛤蜊, 葚 as in 桑葚, 轧 as
// in 冷轧钢板, 弹 as in 弹簧), and the characters of GBK for which ICU knows no reading
// (measure-word compounds, Hangzhou numerals, compatibility ideographs).
struct Reading {
    char32_t code;
    char initial;
};
constexpr Reading kOwnReadings[] = {
    {U'行', 'h'}, {U'厦', 'x'}, {U'曾', 'z'}, {U'覃', 'q'}, {U'翟', 'z'}, {U'仇', 'q'}, {U'隗', 'w'},
    {U'乜', 'n'}, {U'晟', 's'}, {U'坻', 'd'}, {U'埔', 'p'}, {U'茄', 'q'}, {U'蛤', 'g'}, {U'葚', 's'},
    {U'轧', 'z'}, {U'弹', 't'},
    {0x5159, 's'}, // 兙 shíkè
    {0x5161, 'b'}, // 兡 bǎikè
    {0x55E7, 'j'}, // 嗧 jiālún
    {0x685B, 'k'}, // 桛
    {0x70EA, 'c'}, // 烪
    {0x74E7, 's'}, // 瓧 shíwǎ
    {0x74F0, 'f'}, // 瓰 fēnwǎ
    {0x74F1, 'm'}, // 瓱 máowǎ
    {0x74FC, 'b'}, // 瓼 bǎiwǎ
    {0x7505, 'l'}, // 甅 líwǎ
    {0x3021, 'y'}, {0x3022, 'e'}, {0x3023, 's'}, {0x3024, 's'}, {0x3025, 'w'}, // 〡〢〣〤〥
    {0x3026, 'l'}, {0x3027, 'q'}, {0x3028, 'b'}, {0x3029, 'j'},               // 〦〧〨〩
    {0xFA0E, 'z'}, {0xFA0F, 'y'}, {0xFA11, 'q'}, {0xFA13, 's'}, {0xFA14, 'j'}, {0xFA1F, 'l'},
    {0xFA21, 'z'}, {0xFA23, 'x'}, {0xFA24, 'z'}, {0xFA27, 'q'}, {0xFA28, 'l'}, {0xFA29, 'h'},
};

// The first letter of each Greek letter's Latin name, alpha to omega.
constexpr char kGreek[] = "abgdezetiklmnxoprstupcpo";

bool isKeptSign(char32_t c)
{
    switch (c) {
    case '!': case '"': case '#': case '$': case '%': case '&': case '(': case ')': case '*': case '+':
    case '-': case '.': case ':': case '<': case '>': case '?': case '@': case '[': case ']': case '^':
        return true;
    default:
        return false;
    }
}

char digitOf(int number)
{
    return number >= 10 ? char('0' + number / 10) : char('0' + number);
}

constexpr char32_t kBlockFirst = 0x4E00;
constexpr char32_t kBlockLast = 0x9FA5;

// The generated block with our own readings laid over it, built once.
const char* hanBlock()
{
    static const QByteArray block = [] {
        QByteArray b(kHanBlock, int(kBlockLast - kBlockFirst + 1));
        for (const Reading& r : kOwnReadings)
            if (r.code >= kBlockFirst && r.code <= kBlockLast)
                b[int(r.code - kBlockFirst)] = r.initial;
        return b;
    }();
    return block.constData();
}
} // namespace

char hanInitial(char32_t c)
{
    if (c >= kBlockFirst && c <= kBlockLast) {
        const char letter = hanBlock()[c - kBlockFirst];
        return letter == '-' ? 0 : letter;
    }
    for (const Reading& r : kOwnReadings)
        if (r.code == c)
            return r.initial;
    for (const auto& other : kHanOthers)
        if (other.code == c)
            return other.initial == '-' ? 0 : other.initial;
    return 0;
}

char pinyinCodeOf(char32_t c)
{
    if (c < 0x80) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || isKeptSign(c))
            return char(c);
        return 0;
    }
    if (const char letter = hanInitial(c))
        return letter;
    // Full-width digits, letters and brackets.
    if ((c >= U'０' && c <= U'９') || (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ') || c == U'（'
        || c == U'）' || c == U'［' || c == U'］' || c == U'｛' || c == U'｝')
        return char(c - 0xFEE0);
    // Numbered symbols: circled, parenthesised and with a full stop (1 to 20), Roman numerals,
    // parenthesised ideographic numbers (一 to 十).
    if (c >= 0x2460 && c <= 0x2473)
        return digitOf(int(c - 0x2460) + 1);
    if (c >= 0x2474 && c <= 0x2487)
        return digitOf(int(c - 0x2474) + 1);
    if (c >= 0x2488 && c <= 0x249B)
        return digitOf(int(c - 0x2488) + 1);
    if (c >= 0x2160 && c <= 0x216B)
        return digitOf(int(c - 0x2160) + 1);
    if (c >= 0x2170 && c <= 0x217B)
        return digitOf(int(c - 0x2170) + 1);
    if (c >= 0x3220 && c <= 0x3229)
        return digitOf(int(c - 0x3220) + 1);
    // Greek letters (capital and small; final sigma counts as sigma).
    if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2)
        return kGreek[c - 0x0391 - (c > 0x03A2 ? 1 : 0)];
    if (c >= 0x03B1 && c <= 0x03C9)
        return kGreek[c - 0x03B1 - (c > 0x03C2 ? 1 : 0)];
    return 0;
}

QString PinyinInitials(const QString& text)
{
    QString code;
    code.reserve(text.size());
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end) {
        char32_t c = p->unicode();
        ++p;
        if (QChar::isHighSurrogate(c) && p < end && p->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), p->unicode());
            ++p;
        }
        if (const char out = pinyinCodeOf(c))
            code += QLatin1Char(out);
    }
    return code;
}

} // namespace plat
