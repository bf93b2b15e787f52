-- Local database of a workstation (11 tables), SQLite form: edit buffers,
-- working copies and print tables.
--
-- Same type rules as the server database: TEXT without a declared collation
-- (the program orders it in pinyin), DATETIME for date-times,
-- REAL for money and quantities, iid as AUTOINCREMENT key. w_ysmxb, w_wxmxb,
-- x_cwmxb and x_cwhzb have the columns of their server namesakes, in the same
-- order and with the same types.
-- No unique index here: the blank rows of a buffer share one number.

-- Edit buffer of the transport order editor: the lines of one whole trip. Same
-- columns as the stored lines. Blank rows hold empty texts, so text columns default to ''.
CREATE TABLE w_ysmxb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  djh    TEXT DEFAULT '',
  djhc   TEXT DEFAULT '',
  djhh   TEXT DEFAULT '',
  cphm   TEXT DEFAULT '',
  zhdd   TEXT DEFAULT '',
  xhdd   TEXT DEFAULT '',
  drqc   TEXT DEFAULT '',
  drqh   DATETIME,
  gls    REAL,
  avgyj  REAL,
  hwmc   TEXT DEFAULT '',
  zl     REAL,
  yfdj   REAL,
  yfje   REAL,
  zhyzje REAL,
  jzfs   TEXT DEFAULT '',
  zsrje  REAL,
  jyje   REAL,
  qtxhje REAL,
  glje   REAL,
  gzje   REAL,
  qtzcmx TEXT DEFAULT '',
  zzcje  REAL,
  btllje REAL,
  zllje  REAL,
  skr    TEXT DEFAULT '',
  djrq   DATETIME,
  nf     INTEGER,
  yf     INTEGER,
  bzsm   TEXT DEFAULT '',
  yskje  REAL,
  wskje  REAL,
  djlx   TEXT DEFAULT '',
  lqts   TEXT DEFAULT '',
  jldjlx INTEGER,
  gldbs  REAL,
  khmc   TEXT DEFAULT '',
  zdjh   TEXT DEFAULT ''
);

-- Edit buffer of the repair order editor: the parts lines of one order. Same
-- columns as the stored lines. Text columns default to ''.
CREATE TABLE w_wxmxb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  pjmc  TEXT DEFAULT '',
  pjgg  TEXT DEFAULT '',
  dw    TEXT DEFAULT '',
  sl    REAL,
  dj    REAL,
  je    REAL,
  gysmc TEXT DEFAULT '',
  bzsm  TEXT DEFAULT '',
  drq   DATETIME,
  djh   TEXT DEFAULT '',
  cphm  TEXT DEFAULT ''
);

-- Working receivable statement: its lines. Same columns as the saved statements.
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

-- Working receivable statement: its heads. Same columns as the saved statements.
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

-- Print table of the dispatch order: one row after a print.
CREATE TABLE w_pcbdy (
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
  gsmc   TEXT,
  jsr    TEXT
);

-- Edit buffer of the goods lines of a return registration. djh and zdjh are read
-- by the print and written by nothing, so like the other texts they default to ''.
CREATE TABLE w_yswzb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  wzmc TEXT DEFAULT '',
  jh   TEXT DEFAULT '',
  sl   REAL,
  xs   REAL,
  sjsl REAL,
  bzsm TEXT DEFAULT '',
  djh  TEXT DEFAULT '',
  zdjh TEXT DEFAULT ''
);

-- Edit buffer of the trip expense items of one transport line.
CREATE TABLE w_qtmxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  xmmc TEXT DEFAULT '',
  je   REAL
);

-- Result of the last whole-trip cost statistics run on this workstation.
CREATE TABLE x_clmttjb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  zdjh   TEXT,
  nf     INTEGER,
  yf     INTEGER,
  djrq   DATETIME,
  cphm   TEXT,
  yfje   REAL,
  zhyzje REAL,
  zsrje  REAL,
  jyje   REAL,
  qtxhje REAL,
  glje   REAL,
  btllje REAL,
  gzje   REAL
);

-- Transport order heads picked for a batch receipt.
CREATE TABLE x_sjglb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  djh   TEXT,
  cphm  TEXT,
  zhdd  TEXT,
  xhdd  TEXT,
  srje  REAL,
  yskje REAL,
  wskje REAL,
  djrq  DATETIME,
  nf    INTEGER,
  yf    INTEGER,
  khmc  TEXT
);

-- Print heads of the receivable statement and of the return bill. Each print fills
-- the columns of its own layout and leaves the others NULL. yfdrq, yddrq and wlf take
-- empty texts.
CREATE TABLE tb_khb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  ddbh   TEXT,
  khbh   TEXT,
  khmc   TEXT,
  khdz   TEXT,
  pyzjh  TEXT,
  lxr    TEXT,
  lxdh   TEXT,
  ywy    TEXT,
  ddsl   REAL,
  ddje   REAL,
  drq    DATETIME,
  czy    TEXT,
  bzsm   TEXT,
  htbh   TEXT,
  ddzt   TEXT,
  zdjh   TEXT,
  jedx   TEXT,
  gsmc   TEXT,
  gsdh   TEXT,
  gsdz   TEXT,
  zzl    REAL,
  zfs    REAL,
  yfdrq  TEXT,
  yddrq  TEXT,
  wlf    TEXT,
  zxs    REAL,
  djh    TEXT,
  khdh   TEXT,
  sjxm   TEXT,
  ksaddr TEXT,
  jsaddr TEXT,
  bmmc   TEXT,
  sjsl   REAL,
  ysdj   REAL,
  wddj   REAL,
  jsje   REAL,
  wdje   REAL,
  sjgz   REAL,
  sscd   TEXT,
  pclb   TEXT,
  jsr    TEXT,
  cphm   TEXT
);

-- Print lines of the receivable statement and of the return bill, linked to their
-- head by zdjh. ddsl, dj and ddje take a number or an empty text and so declare no
-- type on SQLite.
CREATE TABLE tb_mxb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  strdrq TEXT,
  ddbh   TEXT,
  khbh   TEXT,
  khmc   TEXT,
  spmc   TEXT,
  xhgg   TEXT,
  dw     TEXT,
  ddsl,
  dj,
  ddje,
  drq    DATETIME,
  bzsm   TEXT,
  zdjh   TEXT,
  ixh    INTEGER,
  yfkje  REAL,
  qkje   REAL,
  ye     REAL,
  djh    TEXT,
  wzmc   TEXT,
  jh     TEXT,
  sl     REAL,
  xs     REAL,
  sjsl   REAL
);
