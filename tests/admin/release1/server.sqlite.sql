-- Server database (43 tables), SQLite form.
--
-- Every table is keyed by iid, which no statement inserts. AUTOINCREMENT keeps a
-- deleted top iid from coming back, since rows are deleted and found again by iid.
-- Text sorts in pinyin order through the collation "pinyin" that the program
-- registers on every connection before its first statement. Document numbers
-- drawn by the numbering service, and the columns that carry them elsewhere, stay
-- binary TEXT so that max() and equality work on their bytes.
-- Date-time columns are declared DATETIME and hold 'yyyy-MM-dd HH:mm:ss'.
-- Booleans are declared BOOLEAN and hold 0 or 1. Money and quantities are REAL.
-- Columns stay nullable unless a writer relies on a value.

-- Operators: login code, name, password hash (libsodium string), data scope, warehouse
-- and the two-character identifier that goes into document numbers.
CREATE TABLE userk (
  iid       INTEGER PRIMARY KEY AUTOINCREMENT,
  dm        TEXT COLLATE pinyin NOT NULL,
  loginuser TEXT COLLATE pinyin,
  pd        TEXT COLLATE pinyin,
  grant1    TEXT COLLATE pinyin,
  userid    TEXT COLLATE pinyin NOT NULL,
  yfjejx    INTEGER,
  ckmc      TEXT COLLATE pinyin
);

-- Menu rights: one row per menu item (group or function) granted to an operator code.
CREATE TABLE yhqxb (
  iid       INTEGER PRIMARY KEY AUTOINCREMENT,
  loginuser TEXT COLLATE pinyin,
  funcename TEXT COLLATE pinyin,
  funccname TEXT COLLATE pinyin
);

-- Function groups: the top-level menus that rights can grant.
CREATE TABLE fcd (
  iid        INTEGER PRIMARY KEY AUTOINCREMENT,
  ownerename TEXT COLLATE pinyin,
  ownercname TEXT COLLATE pinyin
);

-- Functions: the menu items of each group, in menu order.
CREATE TABLE scd (
  iid        INTEGER PRIMARY KEY AUTOINCREMENT,
  ownerename TEXT COLLATE pinyin,
  funcename  TEXT COLLATE pinyin,
  funccname  TEXT COLLATE pinyin
);

-- Login log: one row per login attempt that reached the operator check.
-- sbsj and xbsj hold the text "登录时间：hh:mm:ss".
CREATE TABLE yhczrz (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  yhmc TEXT COLLATE pinyin,
  sbsj TEXT COLLATE pinyin,
  xbsj TEXT COLLATE pinyin,
  drq  DATETIME
);

-- Warehouses that an operator can belong to.
CREATE TABLE jf_ckb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  ckmc TEXT COLLATE pinyin
);

-- Holds no data. It exists so that the system initialisation can empty it.
CREATE TABLE w_fpb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Holds no data. It exists so that the system initialisation can empty it.
CREATE TABLE w_hkb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Holds no data. It exists so that the system initialisation can empty it.
CREATE TABLE jf_dhmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Holds no data. It exists so that the system initialisation can empty it.
CREATE TABLE jf_xhgmb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Own vehicles, one per plate. pclb is 内调 or 外调. sscd is read but written by no window.
CREATE TABLE w_clxxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  cphm TEXT COLLATE pinyin,
  cllx TEXT COLLATE pinyin,
  cjh  TEXT COLLATE pinyin,
  fdjh TEXT COLLATE pinyin,
  bzsm TEXT COLLATE pinyin,
  pclb TEXT COLLATE pinyin,
  sscd TEXT COLLATE pinyin
);

-- External fleet vehicles, one per plate, with the fleet they belong to.
CREATE TABLE w_wdclxxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  cphm TEXT COLLATE pinyin,
  sscd TEXT COLLATE pinyin,
  bzsm TEXT COLLATE pinyin,
  pclb TEXT COLLATE pinyin
);

-- Drivers, one per name.
CREATE TABLE w_jsyb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  sjxm   TEXT COLLATE pinyin,
  xb     TEXT COLLATE pinyin,
  lxdh   TEXT COLLATE pinyin,
  sfzh   TEXT COLLATE pinyin,
  jtaddr TEXT COLLATE pinyin,
  bzsm   TEXT COLLATE pinyin
);

-- Loading (start) addresses with the pinyin initials of the address.
CREATE TABLE w_ksaddrb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  ksaddr TEXT COLLATE pinyin,
  pyzjh  TEXT COLLATE pinyin
);

-- Arrival addresses with the pinyin initials of the address.
CREATE TABLE w_jsaddrb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  jsaddr TEXT COLLATE pinyin,
  pyzjh  TEXT COLLATE pinyin
);

-- Customers, one per name, with department, phone and address.
CREATE TABLE w_khmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  khmc  TEXT COLLATE pinyin,
  pyzjh TEXT COLLATE pinyin,
  bmmc  TEXT COLLATE pinyin,
  lxdh  TEXT COLLATE pinyin,
  khdz  TEXT COLLATE pinyin
);

-- Other charge items of a trip (bridge fees, parking and the like).
-- sfxz is a pick flag that nothing writes any more. A new item takes its default.
CREATE TABLE w_sfxmb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  xmmc TEXT COLLATE pinyin,
  sfxz BOOLEAN NOT NULL DEFAULT 0
);

-- Gas stations.
CREATE TABLE w_jyzmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  jyzmc TEXT COLLATE pinyin,
  pyzjh TEXT COLLATE pinyin,
  lxdh  TEXT COLLATE pinyin
);

-- Repair shops.
CREATE TABLE w_wxcmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  wxcmc TEXT COLLATE pinyin,
  pyzjh TEXT COLLATE pinyin,
  lxdh  TEXT COLLATE pinyin
);

-- Parts suppliers.
CREATE TABLE w_gysmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  gysmc TEXT COLLATE pinyin,
  pyzjh TEXT COLLATE pinyin,
  lxdh  TEXT COLLATE pinyin
);

-- Materials: the names of the goods that vehicles carry.
CREATE TABLE w_spmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  spmc  TEXT COLLATE pinyin,
  pyzjh TEXT COLLATE pinyin
);

-- Parts catalogue, one row per part name and model (xhgg). jf is always 0.
CREATE TABLE jf_spmcbd (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  spmc TEXT COLLATE pinyin,
  xhgg TEXT COLLATE pinyin,
  dw   TEXT COLLATE pinyin,
  dj   REAL,
  jf   INTEGER
);

-- Employees.
CREATE TABLE jf_ygb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  ygxm  TEXT COLLATE pinyin,
  pyzjh TEXT COLLATE pinyin,
  lxdh  TEXT COLLATE pinyin,
  bzsm  TEXT COLLATE pinyin
);

-- Fuel cards with their balance. Top-ups add to ye and refuellings take from it
-- by relative updates, so ye is never NULL.
CREATE TABLE w_kxxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  kh   TEXT COLLATE pinyin,
  klb  TEXT COLLATE pinyin,
  ye   REAL NOT NULL DEFAULT 0,
  bzsm TEXT COLLATE pinyin
);

-- Top-ups of fuel cards. drq is a whole day.
CREATE TABLE w_kczb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  drq   DATETIME,
  kh    TEXT COLLATE pinyin,
  klb   TEXT COLLATE pinyin,
  czje  REAL,
  jyzmc TEXT COLLATE pinyin,
  bzsm  TEXT COLLATE pinyin
);

-- Refuellings of own vehicles, paid with a fuel card when kh is filled.
CREATE TABLE w_cljyxxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  drq  DATETIME,
  cphm TEXT COLLATE pinyin,
  sjxm TEXT COLLATE pinyin,
  kh   TEXT COLLATE pinyin,
  klb  TEXT COLLATE pinyin,
  jygg TEXT COLLATE pinyin,
  jyje REAL,
  jysl REAL,
  bzsm TEXT COLLATE pinyin
);

-- Goods imported from a workbook, one row per code and name.
CREATE TABLE jf_spmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh  TEXT COLLATE pinyin,
  spmc  TEXT COLLATE pinyin,
  pyzjh TEXT COLLATE pinyin,
  dw    TEXT COLLATE pinyin,
  jhdj  REAL,
  dj    REAL,
  jf    INTEGER,
  ckmc  TEXT COLLATE pinyin
);

-- Stock rows of the imported goods.
CREATE TABLE jf_kcb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh TEXT COLLATE pinyin,
  spmc TEXT COLLATE pinyin,
  dw   TEXT COLLATE pinyin,
  kcsl REAL,
  kcje REAL,
  ckmc TEXT COLLATE pinyin
);

-- Customer profiles imported from a workbook. djh is the year followed by a
-- seven-digit running number. csrq is the birthday as text MM-DD. The four
-- counters are integers.
CREATE TABLE jf_khzlb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  khxm  TEXT COLLATE pinyin,
  pyzjh TEXT COLLATE pinyin,
  khxb  TEXT COLLATE pinyin,
  khdh  TEXT COLLATE pinyin,
  khsj  TEXT COLLATE pinyin,
  addr  TEXT COLLATE pinyin,
  zjfs  INTEGER,
  zxhje INTEGER,
  zcbje INTEGER,
  zylje INTEGER,
  bz    TEXT COLLATE pinyin,
  xhrq  DATETIME,
  djrq  DATETIME,
  khkh  TEXT COLLATE pinyin,
  csrq  TEXT COLLATE pinyin,
  djh   TEXT,
  ygxm  TEXT COLLATE pinyin
);

-- Transport order heads: one per order (djh), with income, expense, profit and the
-- received and outstanding amounts that the finance windows keep in step with the
-- ledger. zdjh groups the orders of one whole trip. jldjlx is written as empty text.
-- sfxz is a pick flag that nothing writes any more.
CREATE TABLE w_yshzb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  djh    TEXT,
  djhc   TEXT COLLATE pinyin,
  djhh   TEXT COLLATE pinyin,
  cphm   TEXT COLLATE pinyin,
  zhdd   TEXT COLLATE pinyin,
  xhdd   TEXT COLLATE pinyin,
  srje   REAL,
  zcje   REAL,
  llje   REAL,
  yskje  REAL,
  wskje  REAL,
  nf     INTEGER,
  yf     INTEGER,
  djrq   DATETIME,
  qtsm   TEXT COLLATE pinyin,
  bzsm   TEXT COLLATE pinyin,
  jldjlx TEXT COLLATE pinyin,
  gzje   REAL,
  hwmc   TEXT COLLATE pinyin,
  drqc   TEXT COLLATE pinyin,
  khmc   TEXT COLLATE pinyin,
  skr    TEXT COLLATE pinyin,
  zdjh   TEXT,
  sfxz   BOOLEAN NOT NULL DEFAULT 0
);

-- Transport order lines: one per order (djh), with quantities, costs and texts.
-- drqc is the departure date as text yyyy-mm-dd. drqh, djhc, djhh and lqts are
-- named by every insert but carry nothing. jldjlx is 1 on every stored line.
CREATE TABLE w_ysmxb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  djh    TEXT,
  djhc   TEXT COLLATE pinyin,
  djhh   TEXT COLLATE pinyin,
  cphm   TEXT COLLATE pinyin,
  zhdd   TEXT COLLATE pinyin,
  xhdd   TEXT COLLATE pinyin,
  drqc   TEXT COLLATE pinyin,
  drqh   DATETIME,
  gls    REAL,
  avgyj  REAL,
  hwmc   TEXT COLLATE pinyin,
  zl     REAL,
  yfdj   REAL,
  yfje   REAL,
  zhyzje REAL,
  jzfs   TEXT COLLATE pinyin,
  zsrje  REAL,
  jyje   REAL,
  qtxhje REAL,
  glje   REAL,
  gzje   REAL,
  qtzcmx TEXT COLLATE pinyin,
  zzcje  REAL,
  btllje REAL,
  zllje  REAL,
  skr    TEXT COLLATE pinyin,
  djrq   DATETIME,
  nf     INTEGER,
  yf     INTEGER,
  bzsm   TEXT COLLATE pinyin,
  yskje  REAL,
  wskje  REAL,
  djlx   TEXT COLLATE pinyin,
  lqts   TEXT COLLATE pinyin,
  jldjlx INTEGER,
  gldbs  REAL,
  khmc   TEXT COLLATE pinyin,
  zdjh   TEXT
);

-- Dispatch orders. sfhc turns from 否 to 是 when the return is registered.
CREATE TABLE w_pcb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  drq    DATETIME,
  djh    TEXT,
  cclx   TEXT COLLATE pinyin,
  cphm   TEXT COLLATE pinyin,
  sscd   TEXT COLLATE pinyin,
  pclb   TEXT COLLATE pinyin,
  sjxm   TEXT COLLATE pinyin,
  ksaddr TEXT COLLATE pinyin,
  jsaddr TEXT COLLATE pinyin,
  khmc   TEXT COLLATE pinyin,
  bmmc   TEXT COLLATE pinyin,
  ysdj   REAL,
  wddj   REAL,
  sfhc   TEXT COLLATE pinyin,
  bzsm   TEXT COLLATE pinyin,
  czy    TEXT COLLATE pinyin
);

-- Return registrations: at most one per dispatch order (pcdjh), numbered by zdtddjh.
CREATE TABLE w_hchzb (
  iid     INTEGER PRIMARY KEY AUTOINCREMENT,
  drq     DATETIME,
  cphm    TEXT COLLATE pinyin,
  sjxm    TEXT COLLATE pinyin,
  pcdrq   DATETIME,
  ksaddr  TEXT COLLATE pinyin,
  jsaddr  TEXT COLLATE pinyin,
  khmc    TEXT COLLATE pinyin,
  bmmc    TEXT COLLATE pinyin,
  sjsl    REAL,
  ysdj    REAL,
  wddj    REAL,
  jsje    REAL,
  wdje    REAL,
  sjgz    REAL,
  tddjh   TEXT COLLATE pinyin,
  zdtddjh TEXT,
  pcdjh   TEXT,
  bzsm    TEXT COLLATE pinyin,
  sscd    TEXT COLLATE pinyin,
  pclb    TEXT COLLATE pinyin
);

-- Goods lines of a return registration, linked to their head by zdtddjh.
CREATE TABLE w_hcmxb (
  iid     INTEGER PRIMARY KEY AUTOINCREMENT,
  pcdjh   TEXT,
  zdtddjh TEXT,
  drq     DATETIME,
  wzmc    TEXT COLLATE pinyin,
  jh      TEXT COLLATE pinyin,
  sl      REAL,
  xs      REAL,
  sjsl    REAL,
  bzsm    TEXT COLLATE pinyin
);

-- Repair order heads.
CREATE TABLE w_wxhzb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  drq   DATETIME,
  cphm  TEXT COLLATE pinyin,
  wxcmc TEXT COLLATE pinyin,
  wxxm  TEXT COLLATE pinyin,
  gsje  REAL,
  pjje  REAL,
  hjje  REAL,
  bzsm  TEXT COLLATE pinyin,
  djh   TEXT
);

-- Parts lines of a repair order, linked to their head by djh.
CREATE TABLE w_wxmxb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  pjmc  TEXT COLLATE pinyin,
  pjgg  TEXT COLLATE pinyin,
  dw    TEXT COLLATE pinyin,
  sl    REAL,
  dj    REAL,
  je    REAL,
  gysmc TEXT COLLATE pinyin,
  bzsm  TEXT COLLATE pinyin,
  drq   DATETIME,
  djh   TEXT,
  cphm  TEXT COLLATE pinyin
);

-- Ledger of money movements: receipts (bz 应收款) against transport orders (qkdh)
-- and payments (bz 应付款). xh is 1 on the receipt booked by the transport order editor.
CREATE TABLE dd_hkb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  zddh  TEXT,
  sgdh  TEXT COLLATE pinyin,
  qkdh  TEXT,
  zy    TEXT COLLATE pinyin,
  hkje  REAL,
  djrq  DATETIME,
  czy   TEXT COLLATE pinyin,
  lxdh  TEXT COLLATE pinyin,
  khmc  TEXT COLLATE pinyin,
  bz    TEXT COLLATE pinyin,
  bzsm  TEXT COLLATE pinyin,
  khbh  TEXT COLLATE pinyin,
  skfs  TEXT COLLATE pinyin,
  xh    INTEGER,
  cphm  TEXT COLLATE pinyin,
  ysdjh TEXT
);

-- Option lists by name (bz). The list 付款方式 holds the settlement methods.
CREATE TABLE dd_fzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  bz  TEXT COLLATE pinyin,
  nr  TEXT COLLATE pinyin
);

-- Summary texts remembered for reuse in receipts, payments and expenses.
CREATE TABLE x_zyb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  zymc TEXT COLLATE pinyin
);

-- Other expenses.
CREATE TABLE w_qtkzb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  drq   DATETIME,
  zy    TEXT COLLATE pinyin,
  je    REAL,
  bzsm  TEXT COLLATE pinyin,
  cphm  TEXT COLLATE pinyin,
  ysdjh TEXT
);

-- Invoice register. sl is the tax rate as a fraction.
CREATE TABLE cl_fpb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  fplb  TEXT COLLATE pinyin,
  fplx  TEXT COLLATE pinyin,
  dwmc  TEXT COLLATE pinyin,
  kprq  DATETIME,
  fpdm  TEXT COLLATE pinyin,
  fphm  TEXT COLLATE pinyin,
  bhsje REAL,
  sl    REAL,
  se    REAL,
  jshj  REAL,
  bzsm  TEXT COLLATE pinyin,
  djh   TEXT
);

-- Receivable statement heads: one per customer and period.
CREATE TABLE x_cwhzb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  khbh   TEXT COLLATE pinyin,
  khmc   TEXT COLLATE pinyin,
  lxr    TEXT COLLATE pinyin,
  lxdh   TEXT COLLATE pinyin,
  czhm   TEXT COLLATE pinyin,
  ksrq   DATETIME,
  jsrq   DATETIME,
  sqje   REAL,
  sqye   REAL,
  bqxsje REAL,
  bqfkje REAL,
  bqjyje REAL,
  ye     REAL,
  dzrq   DATETIME,
  zdr    TEXT COLLATE pinyin,
  zdjh   TEXT COLLATE pinyin,
  bzsm   TEXT COLLATE pinyin
);

-- Receivable statement lines. djh holds a plate number and zdjh the print group key.
CREATE TABLE x_cwmxb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  khbh   TEXT COLLATE pinyin,
  khmc   TEXT COLLATE pinyin,
  drq    DATETIME,
  strdrq TEXT COLLATE pinyin,
  djh    TEXT COLLATE pinyin,
  spmc   TEXT COLLATE pinyin,
  xhgg   TEXT COLLATE pinyin,
  dw     TEXT COLLATE pinyin,
  sl     REAL,
  dj     REAL,
  je     REAL,
  yfkje  REAL,
  qkje   REAL,
  ye     REAL,
  bzsm   TEXT COLLATE pinyin,
  ksrq   DATETIME,
  jsrq   DATETIME,
  pxdrq  DATETIME,
  zdjh   TEXT COLLATE pinyin
);

-- Operator codes and identifiers are unique, and so are the document numbers that
-- must be: a save that collides with another workstation draws the next number.
CREATE UNIQUE INDEX ux_userk_dm ON userk (dm);
CREATE UNIQUE INDEX ux_userk_userid ON userk (userid);
CREATE UNIQUE INDEX ux_jf_khzlb_djh ON jf_khzlb (djh);
CREATE UNIQUE INDEX ux_w_yshzb_djh ON w_yshzb (djh);
CREATE UNIQUE INDEX ux_w_ysmxb_djh ON w_ysmxb (djh);
CREATE UNIQUE INDEX ux_w_pcb_djh ON w_pcb (djh);
CREATE UNIQUE INDEX ux_w_hchzb_zdtddjh ON w_hchzb (zdtddjh);
CREATE UNIQUE INDEX ux_w_hchzb_pcdjh ON w_hchzb (pcdjh);
CREATE UNIQUE INDEX ux_w_wxhzb_djh ON w_wxhzb (djh);
CREATE UNIQUE INDEX ux_dd_hkb_zddh ON dd_hkb (zddh);
CREATE UNIQUE INDEX ux_cl_fpb_djh ON cl_fpb (djh);

-- Lookups by name, by document and by customer and date.
CREATE INDEX ix_w_clxxb_cphm ON w_clxxb (cphm);
CREATE INDEX ix_w_wdclxxb_cphm ON w_wdclxxb (cphm);
CREATE INDEX ix_w_jsyb_sjxm ON w_jsyb (sjxm);
CREATE INDEX ix_w_ksaddrb_ksaddr ON w_ksaddrb (ksaddr);
CREATE INDEX ix_w_jsaddrb_jsaddr ON w_jsaddrb (jsaddr);
CREATE INDEX ix_w_khmcb_khmc ON w_khmcb (khmc);
CREATE INDEX ix_w_sfxmb_xmmc ON w_sfxmb (xmmc);
CREATE INDEX ix_w_jyzmcb_jyzmc ON w_jyzmcb (jyzmc);
CREATE INDEX ix_w_wxcmcb_wxcmc ON w_wxcmcb (wxcmc);
CREATE INDEX ix_w_gysmcb_gysmc ON w_gysmcb (gysmc);
CREATE INDEX ix_w_spmcb_spmc ON w_spmcb (spmc);
CREATE INDEX ix_jf_spmcbd_spmc_xhgg ON jf_spmcbd (spmc, xhgg);
CREATE INDEX ix_jf_ygb_ygxm ON jf_ygb (ygxm);
CREATE INDEX ix_w_kxxb_kh ON w_kxxb (kh);
CREATE INDEX ix_x_zyb_zymc ON x_zyb (zymc);
CREATE INDEX ix_w_yshzb_zdjh ON w_yshzb (zdjh);
CREATE INDEX ix_w_yshzb_khmc_djrq ON w_yshzb (khmc, djrq);
CREATE INDEX ix_w_ysmxb_zdjh ON w_ysmxb (zdjh);
CREATE INDEX ix_w_hcmxb_zdtddjh ON w_hcmxb (zdtddjh);
CREATE INDEX ix_w_wxmxb_djh ON w_wxmxb (djh);
CREATE INDEX ix_dd_hkb_qkdh ON dd_hkb (qkdh);
CREATE INDEX ix_dd_hkb_khmc_djrq ON dd_hkb (khmc, djrq);
