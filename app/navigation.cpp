/*
 * Tables the main window reads to build its navigation panel and main menu. Each navigation button
 * names the window class it opens and, optionally, a menu item whose state it tests first. Each
 * gated button's window class matches the one its gate item opens. Menu entries name their
 * top-level menu by a kTopMenus name, and every entry here uses one of those six names. Entries
 * with false in their last field are not shown.
 */
#include "navigation.h"

#include <iterator>

// A nullptr gate leaves the button ungated, as the two rows here show. A gated button and its menu
// item are kept in step by hand: changing one's window class without the other makes them open
// different windows.
const NavigationButton kNavigationButtons[] = {
    {"spSkinButton13", "车辆运输管理", "N38", "TFormclysgl", true},
    // Books and deletes money: gated like its menu item.
    {"spSkinButton15", "运输应收款管理", "N3", "TFormysyskgl", true},
    {"spSkinButton6", "财务收付款", "N43", "TFormcwszgl", true},
    {"spSkinButton2", "财务账期对账", "N44", "TFormcwskgl", true},
    {"spSkinButton3", "车辆信息设置", "N30", "TFormclxxgl", true},
    {"spSkinButton14", "发票管理", "N45", "TFormfpgl", true},
    {"spSkinButton16", "车辆整趟费用统计", nullptr, "TFormclmttj", true},
    {"spSkinButton1", "派车登记", nullptr, "TFormpcdgl", false},
    {"spSkinButton5", "车辆维修管理", "N42", "TFormwxdjgl", false},
    {"spSkinButton4", "外调车队设置", "N31", "TFormwdclgl", false},
    {"spSkinButton7", "客户资料设置", "s_khzlgl", "TFormkhzlcx", false},
    {"spSkinButton8", "驾驶员信息设置", "N32", "TFormjsygl", false},
    {"spSkinButton9", "加油站名称设置", "N35", "TFormjyzgl", false},
    {"spSkinButton10", "油卡信息设置", "N39", "TFormykxxgl", false},
    {"spSkinButton11", "油卡充值管理", "N40", "TFormkjygl", false},
    {"spSkinButton12", "加油管理", "N41", "TFormcljygl", false},
};
// Other files see only an array of unknown bound, so std::size cannot be used there; these counts
// follow each table's length without being edited.
const int kNavigationButtonCount = int(std::size(kNavigationButtons));

// The first field is the key that MenuEntry::menu refers to.
const TopMenu kTopMenus[] = {
    {"m_jcsjgl", "基础数据管理"}, {"m_rccl", "日常管理"}, {"m_sjtj", "数据统计管理"},
    {"m_czygl", "操作员管理"},   {"m_xtwh", "系统维护"}, {"About", "在线帮助"},
};
const int kTopMenuCount = int(std::size(kTopMenus));

// A nullptr caption marks a separator, which may still carry a name (N47) or none. A nullptr
// window marks an item with its own action, such as help or exit.
const MenuEntry kMenuEntries[] = {
    {"m_jcsjgl", "N18", "物资管理", "TFormspxxcx", true},
    {"m_jcsjgl", "N30", "车辆信息设置", "TFormclxxgl", true},
    {"m_jcsjgl", "N31", "外调车队设置", "TFormwdclgl", false},
    {"m_jcsjgl", "N32", "驾驶员信息管理", "TFormjsygl", false},
    {"m_jcsjgl", "N33", "装卸地址设置", "TFormksaddrgl", true},
    {"m_jcsjgl", "N34", "到达地址设置", "TFormjsaddrgl", false},
    {"m_jcsjgl", "s_khzlgl", "客户资料管理", "TFormkhzlcx", true},
    {"m_jcsjgl", "N7", "其它收费名称设置", "TFormsfxmgl", true},
    {"m_jcsjgl", "N47", nullptr, nullptr, true},
    {"m_jcsjgl", "N35", "加油站名称设置", "TFormjyzgl", false},
    {"m_jcsjgl", "N39", "油卡信息设置", "TFormykxxgl", false},
    {"m_jcsjgl", "N40", "油卡充值管理", "TFormkjygl", false},
    {"m_jcsjgl", "N41", "加油管理", "TFormcljygl", false},
    {"m_jcsjgl", "N46", nullptr, nullptr, false},
    {"m_jcsjgl", "N36", "维修厂设置", "TFormwxcgl", true},
    {"m_jcsjgl", "N37", "配件供货商", "TFormpjgys", true},
    {"m_jcsjgl", "N6", "配件信息设置", "TFormspcx", false},
    {"m_jcsjgl", "s_qtsz", "其它设置", "TFormqtcs", true},
    // A dialog (registered as one): shown modally over the main window.
    {"m_jcsjgl", "N2", "导入客户资料", "TFormdyzl", false},
    {"m_jcsjgl", "N5", "员工设置", "TFormygcx", false},
    {"m_rccl", "N38", "车辆运输管理", "TFormclysgl", true},
    {"m_rccl", "N3", "运输应收款管理", "TFormysyskgl", true},
    {"m_rccl", "N48", nullptr, nullptr, true},
    {"m_rccl", "N43", "财务收付款管理", "TFormcwszgl", true},
    {"m_rccl", "N44", "财务账期对账管理", "TFormcwskgl", true},
    {"m_rccl", "N45", "发票管理", "TFormfpgl", true},
    {"m_rccl", "N12", nullptr, nullptr, false},
    {"m_rccl", "N42", "车辆维修管理", "TFormwxdjgl", false},
    {"m_sjtj", "s_sjtj", "运输单查询", "TFormclyscx", true},
    {"m_sjtj", "N53", "按车牌号工资查询", "TFormsjgzcx", true},
    {"m_sjtj", "N555", "利润查询统计", "TFormclllcx", true},
    {"m_sjtj", "N49", nullptr, nullptr, false},
    {"m_sjtj", "s_xhmxcx", "外调回车明细查询", "TFormwdhcmx", false},
    {"m_sjtj", "N50", "车辆维修查询(按车牌号和维修厂)", "TFormclwxcx", false},
    {"m_sjtj", "N51", "车辆维修查询(按供应商查询)", "TFormclwxcxgys", false},
    {"m_sjtj", "N52", nullptr, nullptr, true},
    {"m_czygl", "s_xzczy", "编辑操作员", "Tuserfm", true},
    {"m_czygl", "s_czysqgl", "操作员授权管理", "Tyhsqglfm", true},
    {"m_xtwh", "s_csh", "系统初始化", "TFormxtcsh", true},
    {"About", "N9", "软件操作帮助", nullptr, true},
    {"About", "N4", "在线帮助", "TFormzxbz", true},
    {"About", nullptr, nullptr, nullptr, true},
    {"About", "n22", "退出", nullptr, true},
};
// Counted from the table, so adding or removing an entry needs no other change here.
const int kMenuEntryCount = int(std::size(kMenuEntries));
