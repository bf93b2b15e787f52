#include "orderpick.h"

#include "dbware.h"
#include "dcysxx.h"
#include "messages.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

void PickOrderByPlateOrNumber(QWidget* owner, const QString& pattern,
                              const std::function<void(const plat::Dataset& order)>& take)
{
    plat::Dataset& qty = *dbhouse->qty;
    const auto closeOrders = qScopeGuard([&qty] { qty.close(); });
    qty.close();
    qty.setSql(u"select * from w_yshzb where cphm like :cphm or  djh like :djh order by cphm "_s);
    qty.setText(u"cphm"_s, pattern);
    qty.setText(u"djh"_s, pattern);
    qty.open();
    if (qty.isEmpty()) {
        plat::showInfo(owner, u"没有查询到您需要的记录！"_s);
        return;
    }
    TFormdcysxx picker(owner, &qty);
    if (picker.exec() == TFormdcysxx::Confirmed && !qty.isEmpty() && qty.recNo() >= 0)
        take(qty);
}
