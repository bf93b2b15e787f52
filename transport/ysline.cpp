#include "ysline.h"

#include "dbware.h"
#include "rounding.h"

using namespace Qt::StringLiterals;

namespace {

using forms::DocColumn;
using forms::entry;
using B = plat::BatchType;
using C = plat::BufferColumn;
using K = plat::ContentKind;

// A column that no list and no buffer shows.
DocColumn stored(const QString& name, B type)
{
    return {.name = name, .type = type};
}

// A column of the lists, with its room there (or its fixed width).
DocColumn shown(const QString& name, B type, const QString& caption, K content, int width = 0)
{
    return {.name = name, .type = type, .caption = caption, .content = content, .width = width};
}

// Summed by the lists that show sums.
DocColumn summed(DocColumn c)
{
    c.summed = true;
    return c;
}

// A money column of the lines.
DocColumn money(const QString& name, const QString& caption)
{
    return summed(shown(name, B::Number, caption, K::Money));
}

DocColumn listed(DocColumn c)
{
    c.listed = true;
    return c;
}

DocColumn derived(DocColumn c)
{
    c.derived = true;
    return c;
}

DocColumn entered(DocColumn c, const plat::BufferColumn& e)
{
    c.entry = e;
    return c;
}

// An amount typed, or derived, in the editor's buffer under the lists' caption.
DocColumn enteredMoney(const QString& name, const QString& caption)
{
    return entered(money(name, caption), entry(caption, K::Money, C::Number));
}

} // namespace

const forms::DocTable& TripLineTable()
{
    // In the order of the editor's buffer, which the lists follow too.
    static const forms::DocTable table(
        u"w_ysmxb"_s,
        {
            shown(u"djh"_s, B::Text, u"运输单号"_s, K::Text, 130),
            entered(stored(u"djlx"_s, B::Text), entry(u"出车还是回车"_s, K::Text, C::PickList, {u"出车"_s, u"回车"_s})),
            entered(shown(u"khmc"_s, B::Text, u"客户名称"_s, K::Name), entry(u"客户名称(必填字段)"_s, K::Name, C::Ellipsis)),
            entered(listed(shown(u"cphm"_s, B::Text, u"车牌号"_s, K::Plate)), entry(u"车牌号"_s, K::Plate, C::Ellipsis)),
            entered(listed(shown(u"zhdd"_s, B::Text, u"装货地点"_s, K::Address)), entry(u"装货地点"_s, K::Address, C::Ellipsis)),
            entered(listed(shown(u"xhdd"_s, B::Text, u"卸货地点"_s, K::Address)), entry(u"卸货地点"_s, K::Address, C::Ellipsis)),
            entered(listed(shown(u"drqc"_s, B::Text, u"发车日期"_s, K::Date)), entry(u"发车日期"_s, K::Date, C::Ellipsis)),
            listed(shown(u"gldbs"_s, B::Number, u"公里"_s, K::Text, 60)),
            entered(listed(shown(u"gls"_s, B::Number, u"公里数"_s, K::Count)), entry(u"本趟行驶公里数"_s, K::Count, C::Number)),
            derived(entered(listed(shown(u"avgyj"_s, B::Number, u"平均公里油价"_s, K::Price)),
                            entry(u"平均公里油价"_s, K::Price, C::Number))),
            entered(listed(shown(u"hwmc"_s, B::Text, u"货物名称"_s, K::Name)), entry(u"货物名称"_s, K::Name, C::Ellipsis)),
            entered(listed(summed(shown(u"zl"_s, B::Number, u"重量(吨位)"_s, K::Text, 90))),
                    entry(u"重量(吨位)"_s, K::Litres, C::Number)),
            entered(listed(shown(u"yfdj"_s, B::Number, u"吨价"_s, K::Text, 70)), entry(u"吨价"_s, K::Price, C::Number)),
            derived(listed(enteredMoney(u"yfje"_s, u"运费金额"_s))),
            listed(enteredMoney(u"zhyzje"_s, u"装货费用/抹账/破损"_s)),
            entered(listed(shown(u"jzfs"_s, B::Text, u"结账方式"_s, K::Text)),
                    entry(u"结账方式"_s, K::Text, C::PickList, {u"现金"_s, u"打卡"_s, u"微信"_s, u"支付宝"_s})),
            derived(listed(enteredMoney(u"zsrje"_s, u"总收入金额"_s))),
            listed(enteredMoney(u"jyje"_s, u"加油费"_s)),
            listed(enteredMoney(u"qtxhje"_s, u"其他金额"_s)),
            listed(enteredMoney(u"glje"_s, u"过路费ETC"_s)),
            listed(enteredMoney(u"gzje"_s, u"司机工资"_s)),
            entered(listed(shown(u"qtzcmx"_s, B::Text, u"其他消费明细说明"_s, K::Note)),
                    entry(u"其他消费明细说明"_s, K::Note, C::Ellipsis)),
            enteredMoney(u"yskje"_s, u"收款金额"_s),
            derived(enteredMoney(u"wskje"_s, u"欠款金额"_s)),
            derived(listed(enteredMoney(u"zzcje"_s, u"总开支金额"_s))),
            derived(listed(enteredMoney(u"btllje"_s, u"本趟利润"_s))),
            listed(shown(u"djrq"_s, B::Date, u"登记日期"_s, K::Date)),
            listed(shown(u"nf"_s, B::Integer, u"年份"_s, K::Text, 50)),
            listed(shown(u"yf"_s, B::Integer, u"月份"_s, K::Text, 50)),
            entered(listed(shown(u"bzsm"_s, B::Text, u"备注"_s, K::Note)), entry(u"备注说明"_s, K::Note, C::Plain)),
            listed(shown(u"skr"_s, B::Text, u"收款人"_s, K::Person)),
            shown(u"zdjh"_s, B::Text, u"整趟单号(自动生成)"_s, K::Text, 130),
            stored(u"djhc"_s, B::Text),
            stored(u"djhh"_s, B::Text),
            stored(u"drqh"_s, B::DateTime),
            stored(u"zllje"_s, B::Number),
            stored(u"lqts"_s, B::Text),
            stored(u"jldjlx"_s, B::Integer),
        });
    return table;
}

const forms::DocTable& TripHeadTable()
{
    static const forms::DocTable table(
        u"w_yshzb"_s,
        {stored(u"djh"_s, B::Text),    stored(u"djhc"_s, B::Text),   stored(u"djhh"_s, B::Text),
         stored(u"cphm"_s, B::Text),   stored(u"zhdd"_s, B::Text),   stored(u"xhdd"_s, B::Text),
         stored(u"srje"_s, B::Number), stored(u"zcje"_s, B::Number), stored(u"llje"_s, B::Number),
         stored(u"yskje"_s, B::Number), stored(u"wskje"_s, B::Number), stored(u"nf"_s, B::Integer),
         stored(u"yf"_s, B::Integer),  stored(u"djrq"_s, B::Date),   stored(u"qtsm"_s, B::Text),
         stored(u"bzsm"_s, B::Text),   stored(u"jldjlx"_s, B::Text), stored(u"gzje"_s, B::Number),
         stored(u"hwmc"_s, B::Text),   stored(u"drqc"_s, B::Text),   stored(u"khmc"_s, B::Text),
         stored(u"skr"_s, B::Text),    stored(u"zdjh"_s, B::Text)});
    return table;
}

void qysmxbdBeforePost(plat::BufferRecord& row)
{
    auto n = [&row](const QString& field) { return row.number(field); };

    // Fuel cost per kilometre only where both distance and fuel are known.
    if (!row.isNull(u"gls"_s) && n(u"gls"_s) != 0 && n(u"jyje"_s) != 0)
        row.setValue(u"avgyj"_s, RoundDecimals(n(u"jyje"_s) / n(u"gls"_s), 3));
    else
        row.setNull(u"avgyj"_s);

    row.setValue(u"yfje"_s, RoundDecimals(n(u"zl"_s) * n(u"yfdj"_s), 0));
    const double yfje = n(u"yfje"_s);
    const double zhyzje = n(u"zhyzje"_s);
    row.setValue(u"zsrje"_s, yfje - zhyzje);

    // The expense is summed in extended precision, left to right.
    const long double expense = ((static_cast<long double>(n(u"jyje"_s)) + n(u"qtxhje"_s)) + n(u"glje"_s)) + n(u"gzje"_s);
    row.setValue(u"zzcje"_s, static_cast<double>(expense));

    const double income = yfje - zhyzje;
    row.setValue(u"btllje"_s, income - n(u"zzcje"_s));
    row.setValue(u"wskje"_s, income - n(u"yskje"_s));
}

plat::BufferConfig TransportLineBuffer()
{
    plat::BufferConfig config;
    config.table = TripLineTable().table();
    config.blankRows = 30;
    config.numberField = u"djh"_s;
    config.columns = TripLineTable().bufferColumns();
    config.beforePost = qysmxbdBeforePost;
    return config;
}

double BufferIncomeTotal()
{
    return dbhouse->LocalSum(u"select sum(zsrje) as expr1001 from w_ysmxb "_s);
}
