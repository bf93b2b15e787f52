// Pinyin codes: the character rule on a table of names, and an initial for every Chinese
// character that GBK encodes, as ICU reads it unless our own table fixes the reading.
#include "gbk.h"
#include "pinyin.h"

#include <unicode/translit.h>

#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(Pinyin, CodesOfNames)
{
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"张三", "zs"},
        {"北京市ABC-12", "bjsABC-12"},
        {"上海 浦东", "shpd"},                      // the blank is dropped
        {"长沙行率", "zshl"},                       // the fixed readings
        {"中国银行", "zgyh"},
        {"厦门重庆", "xmzq"},
        {"覃翟仇隗乜晟", "qzqwns"},                 // family and company names
        {"宝坻黄埔", "bdhp"},                       // places
        {"茄子蛤蜊桑葚冷轧弹簧", "qzglsslzth"},     // goods
        {"abcXYZ019", "abcXYZ019"},                 // letters keep their case
        {"!\"#$%&()*+-.:<>?@[]^", "!\"#$%&()*+-.:<>?@[]^"},
        {" ,/;'=\\_{}`|~\t", ""},                   // every other single byte is dropped
        {"ＡＢｃ１２（３）［x］", "ABc12(3)[x]"},     // full-width forms give ASCII
        {"①⑩⑴⒇⒈Ⅻ㈢", "1112113"},                   // numbered symbols give their first digit
        {"αβΩσςΣ", "abosss"},                       // Greek letters: their Latin name's initial
        {"，。、；：“”·　", ""},                     // full-width punctuation gives nothing
        {"", ""},
        {"😀𠀀", ""},                                // outside GBK: nothing
        {"〇", "l"},
        {"兙瓩", "sq"},                             // our readings where ICU has none, and ICU's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::PinyinInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
    }
}

// Walks every double-byte GBK code that decodes to a Chinese character; no GBK converter fails the test.
template <typename F>
void forEachGbkHan(F&& f)
{
    ASSERT_TRUE(plat::forEachGbkHan(f));
}

TEST(Pinyin, EveryChineseCharacterOfGbkHasAnInitial)
{
    int count = 0;
    QStringList missing;
    forEachGbkHan([&](char32_t c) {
        ++count;
        const char letter = plat::hanInitial(c);
        if (letter < 'a' || letter > 'z')
            missing << QString::fromUcs4(&c, 1);
    });
    EXPECT_GT(count, 20900);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}

TEST(Pinyin, InitialsAgreeWithIcuExceptOurOwnReadings)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> latin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    ASSERT_TRUE(U_SUCCESS(status));
    QStringList differ;
    forEachGbkHan([&](char32_t c) {
        icu::UnicodeString s = icu::UnicodeString(UChar32(c));
        latin->transliterate(s);
        if (s.length() == 0 || s.charAt(0) >= 128 || !std::isalpha(s.charAt(0)))
            return; // ICU has no reading
        if (char(std::tolower(s.charAt(0))) != plat::hanInitial(c))
            differ << QString::fromUcs4(&c, 1);
    });
    differ.sort();
    EXPECT_EQ(differ.join(""), QStringLiteral("乜仇厦坻埔弹晟曾翟茄葚蛤行覃轧隗"));
}

} // namespace
