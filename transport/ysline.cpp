/*
 * Declares the stored columns of trip lines (w_ysmxb) and order heads (w_yshzb) once, as static
 * tables built on the first call. The line table also derives the editor's buffer. Each line
 * column carries its storage type, list caption and width, and flags for listing, summing and
 * derivation. It may also carry an entry that places it in the buffer with its kind of editor.
 * TransportLineBuffer hands the buffer the line table's name and buffer columns and installs
 * qysmxbdBeforePost, so every post of a row recomputes the row's derived money before the row is
 * kept.
 */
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

// Bit flags, combined with | in the table rows and tested one by one in column(). money() adds
// Summed to every money column.
enum Flag { Listed = 1, Summed = 2, Derived = 4 };

// One row of a trip table: name, stored type, the lists' caption and room (a fixed width when
// not 0), the flags, and its column in the editor's buffer when the clerk sees it there.
DocColumn column(const QString& name, B type, const QString& caption = {}, K content = K::Text, int width = 0,
                 int flags = 0, std::optional<plat::BufferColumn> shownInBuffer = std::nullopt)
{
    // Each flag bit becomes its own boolean. A column built without an entry stays out of the
    // editor's buffer.
    return {.name = name,
            .type = type,
            .caption = caption,
            .content = content,
            .width = width,
            .summed = (flags & Summed) != 0,
            .derived = (flags & Derived) != 0,
            .listed = (flags & Listed) != 0,
            .entry = std::move(shownInBuffer)};
}

// A money column of the lines, typed or derived in the buffer under the same caption.
DocColumn money(const QString& name, const QString& caption, int flags)
{
    // Money columns are always Summed and always in the buffer, as a number editor with the same
    // caption as the list column. Callers add only Listed or Derived.
    return column(name, B::Number, caption, K::Money, 0, flags | Summed, entry(caption, K::Money, C::Number));
}

} // namespace

// Built on the first call and returned by reference. SaveTrip and LoadTripIntoBuffer walk its
// columns in this order, so the rows they build line up with batchColumns().
const forms::DocTable& TripLineTable()
{
    // In the order of the editor's buffer, which the lists follow too. Listed: among the lines'
    // columns of the trip lists (the windows place 运输单号, 客户名称 and 整趟单号 themselves).
    static const forms::DocTable table(
        u"w_ysmxb"_s,
        {
            column(u"djh"_s, B::Text, u"运输单号"_s, K::Text, 130),
            column(u"djlx"_s, B::Text, {}, K::Text, 0, 0, entry(u"出车还是回车"_s, K::Text, C::PickList, {u"出车"_s, u"回车"_s})),
            column(u"khmc"_s, B::Text, u"客户名称"_s, K::Name, 0, 0, entry(u"客户名称(必填字段)"_s, K::Name, C::Ellipsis)),
            column(u"cphm"_s, B::Text, u"车牌号"_s, K::Plate, 0, Listed, entry(u"车牌号"_s, K::Plate, C::Ellipsis)),
            column(u"zhdd"_s, B::Text, u"装货地点"_s, K::Address, 0, Listed, entry(u"装货地点"_s, K::Address, C::Ellipsis)),
            column(u"xhdd"_s, B::Text, u"卸货地点"_s, K::Address, 0, Listed, entry(u"卸货地点"_s, K::Address, C::Ellipsis)),
            column(u"drqc"_s, B::Text, u"发车日期"_s, K::Date, 0, Listed, entry(u"发车日期"_s, K::Date, C::Ellipsis)),
            column(u"gldbs"_s, B::Number, u"公里"_s, K::Text, 60, Listed),
            column(u"gls"_s, B::Number, u"公里数"_s, K::Count, 0, Listed, entry(u"本趟行驶公里数"_s, K::Count, C::Number)),
            column(u"avgyj"_s, B::Number, u"平均公里油价"_s, K::Price, 0, Listed | Derived,
                   entry(u"平均公里油价"_s, K::Price, C::Number)),
            column(u"hwmc"_s, B::Text, u"货物名称"_s, K::Name, 0, Listed, entry(u"货物名称"_s, K::Name, C::Ellipsis)),
            column(u"zl"_s, B::Number, u"重量(吨位)"_s, K::Text, 90, Listed | Summed, entry(u"重量(吨位)"_s, K::Litres, C::Number)),
            column(u"yfdj"_s, B::Number, u"吨价"_s, K::Text, 70, Listed, entry(u"吨价"_s, K::Price, C::Number)),
            money(u"yfje"_s, u"运费金额"_s, Listed | Derived),
            money(u"zhyzje"_s, u"装货费用/抹账/破损"_s, Listed),
            column(u"jzfs"_s, B::Text, u"结账方式"_s, K::Text, 0, Listed,
                   entry(u"结账方式"_s, K::Text, C::PickList, {u"现金"_s, u"打卡"_s, u"微信"_s, u"支付宝"_s})),
            money(u"zsrje"_s, u"总收入金额"_s, Listed | Derived),
            money(u"jyje"_s, u"加油费"_s, Listed),
            money(u"qtxhje"_s, u"其他金额"_s, Listed),
            money(u"glje"_s, u"过路费ETC"_s, Listed),
            money(u"gzje"_s, u"司机工资"_s, Listed),
            column(u"qtzcmx"_s, B::Text, u"其他消费明细说明"_s, K::Note, 0, Listed, entry(u"其他消费明细说明"_s, K::Note, C::Ellipsis)),
            money(u"yskje"_s, u"收款金额"_s, 0),
            money(u"wskje"_s, u"欠款金额"_s, Derived),
            money(u"zzcje"_s, u"总开支金额"_s, Listed | Derived),
            money(u"btllje"_s, u"本趟利润"_s, Listed | Derived),
            column(u"djrq"_s, B::Date, u"登记日期"_s, K::Date, 0, Listed),
            column(u"nf"_s, B::Integer, u"年份"_s, K::Text, 50, Listed),
            column(u"yf"_s, B::Integer, u"月份"_s, K::Text, 50, Listed),
            column(u"bzsm"_s, B::Text, u"备注"_s, K::Note, 0, Listed, entry(u"备注说明"_s, K::Note, C::Plain)),
            column(u"skr"_s, B::Text, u"收款人"_s, K::Person, 0, Listed),
            column(u"zdjh"_s, B::Text, u"整趟单号(自动生成)"_s, K::Text, 130),
            column(u"djhc"_s, B::Text),
            column(u"djhh"_s, B::Text),
            column(u"drqh"_s, B::DateTime),
            column(u"zllje"_s, B::Number),
            column(u"lqts"_s, B::Text),
            column(u"jldjlx"_s, B::Integer),
        });
    return table;
}

const forms::DocTable& TripHeadTable()
{
    // Head columns carry no caption, width, flags or entry, so this table puts none of them in the
    // lists or the buffer.
    static const forms::DocTable table(
        u"w_yshzb"_s,
        {column(u"djh"_s, B::Text),     column(u"djhc"_s, B::Text),    column(u"djhh"_s, B::Text),
         column(u"cphm"_s, B::Text),    column(u"zhdd"_s, B::Text),    column(u"xhdd"_s, B::Text),
         column(u"srje"_s, B::Number),  column(u"zcje"_s, B::Number),  column(u"llje"_s, B::Number),
         column(u"yskje"_s, B::Number), column(u"wskje"_s, B::Number), column(u"nf"_s, B::Integer),
         column(u"yf"_s, B::Integer),   column(u"djrq"_s, B::Date),    column(u"qtsm"_s, B::Text),
         column(u"bzsm"_s, B::Text),    column(u"jldjlx"_s, B::Text),  column(u"gzje"_s, B::Number),
         column(u"hwmc"_s, B::Text),    column(u"drqc"_s, B::Text),    column(u"khmc"_s, B::Text),
         column(u"skr"_s, B::Text),     column(u"zdjh"_s, B::Text)});
    return table;
}

// Example: zl 12.5 and yfdj 80 give yfje 1000; zhyzje 50 then gives zsrje 950. jyje 300, qtxhje
// 20, glje 100 and gzje 200 give zzcje 620, so btllje is 330. yskje 500 leaves wskje 450, and with
// gls 400, avgyj is 0.75.
void qysmxbdBeforePost(plat::BufferRecord& row)
{
    auto n = [&row](const QString& field) { return row.number(field); };

    // Fuel cost per kilometre only where both distance and fuel are known.
    if (!row.isNull(u"gls"_s) && n(u"gls"_s) != 0 && n(u"jyje"_s) != 0)
        row.setValue(u"avgyj"_s, RoundDecimals(n(u"jyje"_s) / n(u"gls"_s), 3));
    else
        row.setNull(u"avgyj"_s);

    // Freight is rounded to whole units before any other formula uses it.
    row.setValue(u"yfje"_s, RoundDecimals(n(u"zl"_s) * n(u"yfdj"_s), 0));
    // Read back from the row, so income uses the value the row now holds rather than the raw
    // product.
    const double yfje = n(u"yfje"_s);
    const double zhyzje = n(u"zhyzje"_s);
    row.setValue(u"zsrje"_s, yfje - zhyzje);

    // The expense is summed in extended precision, left to right.
    const long double expense = ((static_cast<long double>(n(u"jyje"_s)) + n(u"qtxhje"_s)) + n(u"glje"_s)) + n(u"gzje"_s);
    row.setValue(u"zzcje"_s, static_cast<double>(expense));

    const double income = yfje - zhyzje;
    // Profit reads zzcje back from the row, which is the double just stored, not the
    // extended-precision sum.
    row.setValue(u"btllje"_s, income - n(u"zzcje"_s));
    // Outstanding goes negative when more was received than the trip earned.
    row.setValue(u"wskje"_s, income - n(u"yskje"_s));
}

plat::BufferConfig TransportLineBuffer()
{
    plat::BufferConfig config;
    config.table = TripLineTable().table();
    // Same count as BlankRows in yssave.cpp, which LoadTripIntoBuffer appends after a loaded trip.
    config.blankRows = 30;
    // LoadTripIntoBuffer likewise puts the whole-trip number into djh of each blank row.
    config.numberField = u"djh"_s;
    config.columns = TripLineTable().bufferColumns();
    config.beforePost = qysmxbdBeforePost;
    return config;
}

double BufferIncomeTotal()
{
    // Sums every local row. Blank rows hold a null zsrje and add nothing to an SQL sum.
    return dbhouse->LocalSum(u"select sum(zsrje) as expr1001 from w_ysmxb "_s);
}
