-- Server database (43 tables), SQLite form.
--
-- Every table is keyed by iid, which no statement inserts. AUTOINCREMENT keeps a
-- deleted top iid from coming back, since rows are deleted and found again by iid.
-- No column declares a collation, so the stock sqlite3 shell can inspect, back up,
-- check and repair the file. The program sorts text in pinyin order by the
-- collation "pinyin" that it registers on every connection and adds to each ORDER BY
-- term it runs; equality and max() work on the bytes.
-- Date-time columns are declared DATETIME and hold 'yyyy-MM-dd HH:mm:ss'.
-- Booleans are declared BOOLEAN and hold 0 or 1. Money and quantities are REAL.
-- Columns stay nullable unless a writer relies on a value.

-- Operators: login code, name, password hash (libsodium string), data scope, warehouse
-- and the two-character identifier that goes into document numbers.
CREATE TABLE userk (
  iid       INTEGER PRIMARY KEY AUTOINCREMENT,
  dm        TEXT NOT NULL,
  loginuser TEXT,
  pd        TEXT,
  grant1    TEXT,
  userid    TEXT NOT NULL,
  yfjejx    INTEGER,
  ckmc      TEXT
);

-- Menu rights: one row per menu item (group or function) granted to an operator code.
CREATE TABLE yhqxb (
  iid       INTEGER PRIMARY KEY AUTOINCREMENT,
  loginuser TEXT,
  funcename TEXT,
  funccname TEXT
);

-- Function groups: the top-level menus that rights can grant.
CREATE TABLE fcd (
  iid        INTEGER PRIMARY KEY AUTOINCREMENT,
  ownerename TEXT,
  ownercname TEXT
);

-- Functions: the menu items of each group, in menu order.
CREATE TABLE scd (
  iid        INTEGER PRIMARY KEY AUTOINCREMENT,
  ownerename TEXT,
  funcename  TEXT,
  funccname  TEXT
);

-- Login log: one row per login attempt that reached the operator check.
-- sbsj and xbsj hold the text "登录时间：hh:mm:ss".
CREATE TABLE yhczrz (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  yhmc TEXT,
  sbsj TEXT,
  xbsj TEXT,
  drq  DATETIME
);

-- Warehouses that an operator can belong to.
CREATE TABLE jf_ckb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  ckmc TEXT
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
  cphm TEXT,
  cllx TEXT,
  cjh  TEXT,
  fdjh TEXT,
  bzsm TEXT,
  pclb TEXT,
  sscd TEXT
);

-- External fleet vehicles, one per plate, with the fleet they belong to.
CREATE TABLE w_wdclxxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  cphm TEXT,
  sscd TEXT,
  bzsm TEXT,
  pclb TEXT
);

-- Drivers, one per name.
CREATE TABLE w_jsyb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  sjxm   TEXT,
  xb     TEXT,
  lxdh   TEXT,
  sfzh   TEXT,
  jtaddr TEXT,
  bzsm   TEXT
);

-- Loading (start) addresses with the pinyin initials of the address.
CREATE TABLE w_ksaddrb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  ksaddr TEXT,
  pyzjh  TEXT
);

-- Arrival addresses with the pinyin initials of the address.
CREATE TABLE w_jsaddrb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  jsaddr TEXT,
  pyzjh  TEXT
);

-- Customers, one per name, with department, phone and address.
CREATE TABLE w_khmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  khmc  TEXT,
  pyzjh TEXT,
  bmmc  TEXT,
  lxdh  TEXT,
  khdz  TEXT
);

-- Other charge items of a trip (bridge fees, parking and the like).
-- sfxz is a pick flag that nothing writes any more. A new item takes its default.
CREATE TABLE w_sfxmb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  xmmc TEXT,
  sfxz BOOLEAN NOT NULL DEFAULT 0
);

-- Gas stations.
CREATE TABLE w_jyzmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  jyzmc TEXT,
  pyzjh TEXT,
  lxdh  TEXT
);

-- Repair shops.
CREATE TABLE w_wxcmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  wxcmc TEXT,
  pyzjh TEXT,
  lxdh  TEXT
);

-- Parts suppliers.
CREATE TABLE w_gysmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  gysmc TEXT,
  pyzjh TEXT,
  lxdh  TEXT
);

-- Materials: the names of the goods that vehicles carry.
CREATE TABLE w_spmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  spmc  TEXT,
  pyzjh TEXT
);

-- Parts catalogue, one row per part name and model (xhgg). jf is always 0.
CREATE TABLE jf_spmcbd (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  spmc TEXT,
  xhgg TEXT,
  dw   TEXT,
  dj   REAL,
  jf   INTEGER
);

-- Employees.
CREATE TABLE jf_ygb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  ygxm  TEXT,
  pyzjh TEXT,
  lxdh  TEXT,
  bzsm  TEXT
);

-- Fuel cards with their balance. Top-ups add to ye and refuellings take from it
-- by relative updates, so ye is never NULL.
CREATE TABLE w_kxxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  kh   TEXT,
  klb  TEXT,
  ye   REAL NOT NULL DEFAULT 0,
  bzsm TEXT
);

-- Top-ups of fuel cards. drq is a whole day.
CREATE TABLE w_kczb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  drq   DATETIME,
  kh    TEXT,
  klb   TEXT,
  czje  REAL,
  jyzmc TEXT,
  bzsm  TEXT
);

-- Refuellings of own vehicles, paid with a fuel card when kh is filled.
CREATE TABLE w_cljyxxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  drq  DATETIME,
  cphm TEXT,
  sjxm TEXT,
  kh   TEXT,
  klb  TEXT,
  jygg TEXT,
  jyje REAL,
  jysl REAL,
  bzsm TEXT
);

-- Goods imported from a workbook, one row per code and name.
CREATE TABLE jf_spmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh  TEXT,
  spmc  TEXT,
  pyzjh TEXT,
  dw    TEXT,
  jhdj  REAL,
  dj    REAL,
  jf    INTEGER,
  ckmc  TEXT
);

-- Stock rows of the imported goods.
CREATE TABLE jf_kcb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh TEXT,
  spmc TEXT,
  dw   TEXT,
  kcsl REAL,
  kcje REAL,
  ckmc TEXT
);

-- Customer profiles imported from a workbook. djh is the year followed by a
-- seven-digit running number. csrq is the birthday as text MM-DD. The four
-- counters are integers.
CREATE TABLE jf_khzlb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  khxm  TEXT,
  pyzjh TEXT,
  khxb  TEXT,
  khdh  TEXT,
  khsj  TEXT,
  addr  TEXT,
  zjfs  INTEGER,
  zxhje INTEGER,
  zcbje INTEGER,
  zylje INTEGER,
  bz    TEXT,
  xhrq  DATETIME,
  djrq  DATETIME,
  khkh  TEXT,
  csrq  TEXT,
  djh   TEXT,
  ygxm  TEXT
);

-- Transport order heads: one per order (djh), with income, expense, profit and the
-- received and outstanding amounts that the finance windows keep in step with the
-- ledger. zdjh groups the orders of one whole trip. jldjlx is written as empty text.
-- sfxz is a pick flag that nothing writes any more.
CREATE TABLE w_yshzb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  djh    TEXT,
  djhc   TEXT,
  djhh   TEXT,
  cphm   TEXT,
  zhdd   TEXT,
  xhdd   TEXT,
  srje   REAL,
  zcje   REAL,
  llje   REAL,
  yskje  REAL,
  wskje  REAL,
  nf     INTEGER,
  yf     INTEGER,
  djrq   DATETIME,
  qtsm   TEXT,
  bzsm   TEXT,
  jldjlx TEXT,
  gzje   REAL,
  hwmc   TEXT,
  drqc   TEXT,
  khmc   TEXT,
  skr    TEXT,
  zdjh   TEXT,
  sfxz   BOOLEAN NOT NULL DEFAULT 0
);

-- Transport order lines: one per order (djh), with quantities, costs and texts.
-- drqc is the departure date as text yyyy-mm-dd. drqh, djhc, djhh and lqts are
-- named by every insert but carry nothing. jldjlx is 1 on every stored line.
CREATE TABLE w_ysmxb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  djh    TEXT,
  djhc   TEXT,
  djhh   TEXT,
  cphm   TEXT,
  zhdd   TEXT,
  xhdd   TEXT,
  drqc   TEXT,
  drqh   DATETIME,
  gls    REAL,
  avgyj  REAL,
  hwmc   TEXT,
  zl     REAL,
  yfdj   REAL,
  yfje   REAL,
  zhyzje REAL,
  jzfs   TEXT,
  zsrje  REAL,
  jyje   REAL,
  qtxhje REAL,
  glje   REAL,
  gzje   REAL,
  qtzcmx TEXT,
  zzcje  REAL,
  btllje REAL,
  zllje  REAL,
  skr    TEXT,
  djrq   DATETIME,
  nf     INTEGER,
  yf     INTEGER,
  bzsm   TEXT,
  yskje  REAL,
  wskje  REAL,
  djlx   TEXT,
  lqts   TEXT,
  jldjlx INTEGER,
  gldbs  REAL,
  khmc   TEXT,
  zdjh   TEXT
);

-- Dispatch orders. sfhc turns from 否 to 是 when the return is registered.
CREATE TABLE w_pcb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  drq    DATETIME,
  djh    TEXT,
  cclx   TEXT,
  cphm   TEXT,
  sscd   TEXT,
  pclb   TEXT,
  sjxm   TEXT,
  ksaddr TEXT,
  jsaddr TEXT,
  khmc   TEXT,
  bmmc   TEXT,
  ysdj   REAL,
  wddj   REAL,
  sfhc   TEXT,
  bzsm   TEXT,
  czy    TEXT
);

-- Return registrations: at most one per dispatch order (pcdjh), numbered by zdtddjh.
CREATE TABLE w_hchzb (
  iid     INTEGER PRIMARY KEY AUTOINCREMENT,
  drq     DATETIME,
  cphm    TEXT,
  sjxm    TEXT,
  pcdrq   DATETIME,
  ksaddr  TEXT,
  jsaddr  TEXT,
  khmc    TEXT,
  bmmc    TEXT,
  sjsl    REAL,
  ysdj    REAL,
  wddj    REAL,
  jsje    REAL,
  wdje    REAL,
  sjgz    REAL,
  tddjh   TEXT,
  zdtddjh TEXT,
  pcdjh   TEXT,
  bzsm    TEXT,
  sscd    TEXT,
  pclb    TEXT
);

-- Goods lines of a return registration, linked to their head by zdtddjh.
CREATE TABLE w_hcmxb (
  iid     INTEGER PRIMARY KEY AUTOINCREMENT,
  pcdjh   TEXT,
  zdtddjh TEXT,
  drq     DATETIME,
  wzmc    TEXT,
  jh      TEXT,
  sl      REAL,
  xs      REAL,
  sjsl    REAL,
  bzsm    TEXT
);

-- Repair order heads.
CREATE TABLE w_wxhzb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  drq   DATETIME,
  cphm  TEXT,
  wxcmc TEXT,
  wxxm  TEXT,
  gsje  REAL,
  pjje  REAL,
  hjje  REAL,
  bzsm  TEXT,
  djh   TEXT
);

-- Parts lines of a repair order, linked to their head by djh.
CREATE TABLE w_wxmxb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  pjmc  TEXT,
  pjgg  TEXT,
  dw    TEXT,
  sl    REAL,
  dj    REAL,
  je    REAL,
  gysmc TEXT,
  bzsm  TEXT,
  drq   DATETIME,
  djh   TEXT,
  cphm  TEXT
);

-- Ledger of money movements: receipts (bz 应收款) against transport orders (qkdh)
-- and payments (bz 应付款). xh is 1 on the receipt booked by the transport order editor.
CREATE TABLE dd_hkb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  zddh  TEXT,
  sgdh  TEXT,
  qkdh  TEXT,
  zy    TEXT,
  hkje  REAL,
  djrq  DATETIME,
  czy   TEXT,
  lxdh  TEXT,
  khmc  TEXT,
  bz    TEXT,
  bzsm  TEXT,
  khbh  TEXT,
  skfs  TEXT,
  xh    INTEGER,
  cphm  TEXT,
  ysdjh TEXT
);

-- Option lists by name (bz). The list 付款方式 holds the settlement methods.
CREATE TABLE dd_fzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  bz  TEXT,
  nr  TEXT
);

-- Summary texts remembered for reuse in receipts, payments and expenses.
CREATE TABLE x_zyb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  zymc TEXT
);

-- Other expenses.
CREATE TABLE w_qtkzb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  drq   DATETIME,
  zy    TEXT,
  je    REAL,
  bzsm  TEXT,
  cphm  TEXT,
  ysdjh TEXT
);

-- Invoice register. sl is the tax rate as a fraction.
CREATE TABLE cl_fpb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  fplb  TEXT,
  fplx  TEXT,
  dwmc  TEXT,
  kprq  DATETIME,
  fpdm  TEXT,
  fphm  TEXT,
  bhsje REAL,
  sl    REAL,
  se    REAL,
  jshj  REAL,
  bzsm  TEXT,
  djh   TEXT
);

-- Receivable statement heads: one per customer and period.
CREATE TABLE x_cwhzb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  khbh   TEXT,
  khmc   TEXT,
  lxr    TEXT,
  lxdh   TEXT,
  czhm   TEXT,
  ksrq   DATETIME,
  jsrq   DATETIME,
  sqje   REAL,
  sqye   REAL,
  bqxsje REAL,
  bqfkje REAL,
  bqjyje REAL,
  ye     REAL,
  dzrq   DATETIME,
  zdr    TEXT,
  zdjh   TEXT,
  bzsm   TEXT
);

-- Receivable statement lines. djh holds a plate number and zdjh the print group key.
CREATE TABLE x_cwmxb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  khbh   TEXT,
  khmc   TEXT,
  drq    DATETIME,
  strdrq TEXT,
  djh    TEXT,
  spmc   TEXT,
  xhgg   TEXT,
  dw     TEXT,
  sl     REAL,
  dj     REAL,
  je     REAL,
  yfkje  REAL,
  qkje   REAL,
  ye     REAL,
  bzsm   TEXT,
  ksrq   DATETIME,
  jsrq   DATETIME,
  pxdrq  DATETIME,
  zdjh   TEXT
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

-- A key by which a dialog or an import replaces or refuses a row is one row: when two
-- workstations store the same new key at once, the index refuses the later one, whose save
-- then finds the stored row and replaces or refuses it as it always does.
CREATE UNIQUE INDEX ux_w_clxxb_cphm ON w_clxxb (cphm);
CREATE UNIQUE INDEX ux_w_wdclxxb_cphm ON w_wdclxxb (cphm);
CREATE UNIQUE INDEX ux_w_jsyb_sjxm ON w_jsyb (sjxm);
CREATE UNIQUE INDEX ux_w_ksaddrb_ksaddr ON w_ksaddrb (ksaddr);
CREATE UNIQUE INDEX ux_w_jsaddrb_jsaddr ON w_jsaddrb (jsaddr);
CREATE UNIQUE INDEX ux_w_khmcb_khmc ON w_khmcb (khmc);
CREATE UNIQUE INDEX ux_w_sfxmb_xmmc ON w_sfxmb (xmmc);
CREATE UNIQUE INDEX ux_w_jyzmcb_jyzmc ON w_jyzmcb (jyzmc);
CREATE UNIQUE INDEX ux_w_wxcmcb_wxcmc ON w_wxcmcb (wxcmc);
CREATE UNIQUE INDEX ux_w_gysmcb_gysmc ON w_gysmcb (gysmc);
CREATE UNIQUE INDEX ux_w_spmcb_spmc ON w_spmcb (spmc);
CREATE UNIQUE INDEX ux_jf_spmcbd_spmc_xhgg ON jf_spmcbd (spmc, xhgg);
CREATE UNIQUE INDEX ux_jf_ygb_ygxm ON jf_ygb (ygxm);
CREATE UNIQUE INDEX ux_w_kxxb_kh ON w_kxxb (kh);
CREATE UNIQUE INDEX ux_jf_khzlb_khxm ON jf_khzlb (khxm);
CREATE UNIQUE INDEX ux_jf_spmcb_spbh_spmc ON jf_spmcb (spbh, spmc);
CREATE UNIQUE INDEX ux_jf_kcb_spbh_spmc ON jf_kcb (spbh, spmc);

-- Lookups by name, by document and by customer and date.
CREATE INDEX ix_x_zyb_zymc ON x_zyb (zymc);
CREATE INDEX ix_w_yshzb_zdjh ON w_yshzb (zdjh);
CREATE INDEX ix_w_yshzb_khmc_djrq ON w_yshzb (khmc, djrq);
CREATE INDEX ix_w_ysmxb_zdjh ON w_ysmxb (zdjh);
CREATE INDEX ix_w_hcmxb_zdtddjh ON w_hcmxb (zdtddjh);
CREATE INDEX ix_w_wxmxb_djh ON w_wxmxb (djh);
CREATE INDEX ix_dd_hkb_qkdh ON dd_hkb (qkdh);
CREATE INDEX ix_dd_hkb_khmc_djrq ON dd_hkb (khmc, djrq);
