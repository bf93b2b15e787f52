#include "ysline.h"

#include "dbware.h"
#include "rounding.h"

using namespace Qt::StringLiterals;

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
    using C = plat::BufferColumn;
    using K = plat::ContentKind;
    auto col = [](const char* field, const char* caption, K content, C::Editor editor = C::Number, QStringList items = {}) {
        C c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.content = content;
        c.editor = editor;
        c.items = std::move(items);
        return c;
    };
    plat::BufferConfig config;
    config.table = u"w_ysmxb"_s;
    config.blankRows = 30;
    config.numberField = u"djh"_s;
    config.columns = {
        col("djlx", "出车还是回车", K::Text, C::PickList, {u"出车"_s, u"回车"_s}),
        col("khmc", "客户名称(必填字段)", K::Name, C::Ellipsis),
        col("cphm", "车牌号", K::Plate, C::Ellipsis),
        col("zhdd", "装货地点", K::Address, C::Ellipsis),
        col("xhdd", "卸货地点", K::Address, C::Ellipsis),
        col("drqc", "发车日期", K::Date, C::Ellipsis),
        col("gls", "本趟行驶公里数", K::Count),
        col("avgyj", "平均公里油价", K::Price),
        col("hwmc", "货物名称", K::Name, C::Ellipsis),
        col("zl", "重量(吨位)", K::Litres),
        col("yfdj", "吨价", K::Price),
        col("yfje", "运费金额", K::Money),
        col("zhyzje", "装货费用/抹账/破损", K::Money),
        col("jzfs", "结账方式", K::Text, C::PickList, {u"现金"_s, u"打卡"_s, u"微信"_s, u"支付宝"_s}),
        col("zsrje", "总收入金额", K::Money),
        col("jyje", "加油费", K::Money),
        col("qtxhje", "其他金额", K::Money),
        col("glje", "过路费ETC", K::Money),
        col("gzje", "司机工资", K::Money),
        col("qtzcmx", "其他消费明细说明", K::Note, C::Ellipsis),
        col("yskje", "收款金额", K::Money),
        col("wskje", "欠款金额", K::Money),
        col("zzcje", "总开支金额", K::Money),
        col("btllje", "本趟利润", K::Money),
        col("bzsm", "备注说明", K::Note, C::Plain),
    };
    config.beforePost = qysmxbdBeforePost;
    return config;
}

double BufferIncomeTotal()
{
    return dbhouse->LocalSum(u"select sum(zsrje) as expr1001 from w_ysmxb "_s);
}
