-- Rows a fresh server database needs. Plain inserts, valid on SQLite and PostgreSQL.
-- The operator admin itself is inserted by the set-up program, which computes its
-- password hash at set-up time. The rows below grant that code every menu item.

-- Function groups: the five business menus of the main window.
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_jcsjgl', '基础数据管理');
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_rccl', '日常管理');
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_sjtj', '数据统计管理');
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_czygl', '操作员管理');
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_xtwh', '系统维护');

-- Functions of each group, in menu order (separators left out). The component
-- names are those of the menu items, so that a granted row reaches its item.
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N18', '物资管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N30', '车辆信息设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N31', '外调车队设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N32', '驾驶员信息管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N33', '装卸地址设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N34', '到达地址设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 's_khzlgl', '客户资料管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N7', '其它收费名称设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N35', '加油站名称设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N39', '油卡信息设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N40', '油卡充值管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N41', '加油管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N36', '维修厂设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N37', '配件供货商');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N6', '配件信息设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 's_qtsz', '其它设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N2', '导入客户资料');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N5', '员工设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N38', '车辆运输管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N3', '运输应收款管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N43', '财务收付款管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N44', '财务账期对账管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N45', '发票管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N42', '车辆维修管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 's_sjtj', '运输单查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N53', '按车牌号工资查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N555', '利润查询统计');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 's_xhmxcx', '外调回车明细查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N50', '车辆维修查询(按车牌号和维修厂)');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N51', '车辆维修查询(按供应商查询)');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_czygl', 's_xzczy', '编辑操作员');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_czygl', 's_czysqgl', '操作员授权管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_xtwh', 's_csh', '系统初始化');

-- Rights of admin as granting everything writes them: first the groups, then the
-- functions.
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_jcsjgl', '基础数据管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_rccl', '日常管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_sjtj', '数据统计管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_czygl', '操作员管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_xtwh', '系统维护');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N18', '物资管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N30', '车辆信息设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N31', '外调车队设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N32', '驾驶员信息管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N33', '装卸地址设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N34', '到达地址设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_khzlgl', '客户资料管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N7', '其它收费名称设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N35', '加油站名称设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N39', '油卡信息设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N40', '油卡充值管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N41', '加油管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N36', '维修厂设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N37', '配件供货商');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N6', '配件信息设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_qtsz', '其它设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N2', '导入客户资料');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N5', '员工设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N38', '车辆运输管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N3', '运输应收款管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N43', '财务收付款管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N44', '财务账期对账管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N45', '发票管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N42', '车辆维修管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_sjtj', '运输单查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N53', '按车牌号工资查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N555', '利润查询统计');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_xhmxcx', '外调回车明细查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N50', '车辆维修查询(按车牌号和维修厂)');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N51', '车辆维修查询(按供应商查询)');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_xzczy', '编辑操作员');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_czysqgl', '操作员授权管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_csh', '系统初始化');

-- Settlement methods offered by the receipt and payment windows.
INSERT INTO dd_fzb (bz, nr) VALUES ('付款方式', '现金');
INSERT INTO dd_fzb (bz, nr) VALUES ('付款方式', '打卡');
INSERT INTO dd_fzb (bz, nr) VALUES ('付款方式', '微信');
INSERT INTO dd_fzb (bz, nr) VALUES ('付款方式', '支付宝');
