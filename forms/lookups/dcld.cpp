// 车辆查询: lets the clerk pick a vehicle, own or of the external fleet, from the rows the calling window found, or search again by plate.
#include "dcld.h"

#include "dbware.h"

using namespace Qt::StringLiterals;

forms::LookupConfig TFormdcld::layout(bool ownVehicles)
{
    forms::LookupConfig s;
    s.caption = u"车辆查询"_s;
    s.label = u"请输入车牌号"_s;
    s.searchSql = ownVehicles ? u"select * from w_clxxb where cphm like :cphm order by cphm "_s
                              : u"select * from w_wdclxxb where cphm like :cphm order by cphm "_s;
    s.searchParams = {u"cphm"_s};
    s.dataset = &Tdbhouse::qty;
    // External fleet vehicles have no type: the column stays empty for them.
    s.columns = {forms::lookupColumn(u"车牌号"_s, u"cphm"_s), forms::lookupColumn(u"车辆类型"_s, u"cllx"_s)};
    s.focusInGrid = true;
    s.size = QSize(640, 500);
    s.vehicleButtons = true;
    return s;
}

TFormdcld::TFormdcld(QWidget* owner, plat::Dataset* dataset, bool ownVehicles)
    : forms::LookupDialog(layout(ownVehicles), dataset, owner), m_own(ownVehicles)
{
}
