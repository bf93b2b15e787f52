-- Local database of a workstation (11 tables), SQLite form: edit buffers,
-- working copies and print tables.
--
-- Same type rules as the server database: text in the "pinyin" collation that the
-- program registers, binary TEXT for document numbers, DATETIME for date-times,
-- REAL for money and quantities, iid as AUTOINCREMENT key. w_ysmxb, w_wxmxb,
-- x_cwmxb and x_cwhzb have the columns of their server namesakes, in the same
-- order and with the same types.
-- No unique index here: the blank rows of a buffer share one number.

-- Edit buffer of the transport order editor: the lines of one whole trip. Same
-- columns as the stored lines. Blank rows hold empty texts, so text columns default to ''.
CREATE TABLE w_ysmxb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  djh    TEXT DEFAULT '',
  djhc   TEXT COLLATE pinyin DEFAULT '',
  djhh   TEXT COLLATE pinyin DEFAULT '',
  cphm   TEXT COLLATE pinyin DEFAULT '',
  zhdd   TEXT COLLATE pinyin DEFAULT '',
  xhdd   TEXT COLLATE pinyin DEFAULT '',
  drqc   TEXT COLLATE pinyin DEFAULT '',
  drqh   DATETIME,
  gls    REAL,
  avgyj  REAL,
  hwmc   TEXT COLLATE pinyin DEFAULT '',
  zl     REAL,
  yfdj   REAL,
  yfje   REAL,
  zhyzje REAL,
  jzfs   TEXT COLLATE pinyin DEFAULT '',
  zsrje  REAL,
  jyje   REAL,
  qtxhje REAL,
  glje   REAL,
  gzje   REAL,
  qtzcmx TEXT COLLATE pinyin DEFAULT '',
  zzcje  REAL,
  btllje REAL,
  zllje  REAL,
  skr    TEXT COLLATE pinyin DEFAULT '',
  djrq   DATETIME,
  nf     INTEGER,
  yf     INTEGER,
  bzsm   TEXT COLLATE pinyin DEFAULT '',
  yskje  REAL,
  wskje  REAL,
  djlx   TEXT COLLATE pinyin DEFAULT '',
  lqts   TEXT COLLATE pinyin DEFAULT '',
  jldjlx INTEGER,
  gldbs  REAL,
  khmc   TEXT COLLATE pinyin DEFAULT '',
  zdjh   TEXT DEFAULT ''
);

-- Edit buffer of the repair order editor: the parts lines of one order. Same
-- columns as the stored lines. Text columns default to ''.
CREATE TABLE w_wxmxb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  pjmc  TEXT COLLATE pinyin DEFAULT '',
  pjgg  TEXT COLLATE pinyin DEFAULT '',
  dw    TEXT COLLATE pinyin DEFAULT '',
  sl    REAL,
  dj    REAL,
  je    REAL,
  gysmc TEXT COLLATE pinyin DEFAULT '',
  bzsm  TEXT COLLATE pinyin DEFAULT '',
  drq   DATETIME,
  djh   TEXT DEFAULT '',
  cphm  TEXT COLLATE pinyin DEFAULT ''
);

-- Working receivable statement: its lines. Same columns as the saved statements.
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

-- Working receivable statement: its heads. Same columns as the saved statements.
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

-- Print table of the dispatch order: one row after a print.
CREATE TABLE w_pcbdy (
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
  gsmc   TEXT COLLATE pinyin,
  jsr    TEXT COLLATE pinyin
);

-- Edit buffer of the goods lines of a return registration. djh and zdjh are read
-- by the print and written by nothing, so like the other texts they default to ''.
CREATE TABLE w_yswzb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  wzmc TEXT COLLATE pinyin DEFAULT '',
  jh   TEXT COLLATE pinyin DEFAULT '',
  sl   REAL,
  xs   REAL,
  sjsl REAL,
  bzsm TEXT COLLATE pinyin DEFAULT '',
  djh  TEXT COLLATE pinyin DEFAULT '',
  zdjh TEXT COLLATE pinyin DEFAULT ''
);

-- Edit buffer of the trip expense items of one transport line.
CREATE TABLE w_qtmxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  xmmc TEXT COLLATE pinyin DEFAULT '',
  je   REAL
);

-- Result of the last whole-trip cost statistics run on this workstation.
CREATE TABLE x_clmttjb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  zdjh   TEXT,
  nf     INTEGER,
  yf     INTEGER,
  djrq   DATETIME,
  cphm   TEXT COLLATE pinyin,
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
  cphm  TEXT COLLATE pinyin,
  zhdd  TEXT COLLATE pinyin,
  xhdd  TEXT COLLATE pinyin,
  srje  REAL,
  yskje REAL,
  wskje REAL,
  djrq  DATETIME,
  nf    INTEGER,
  yf    INTEGER,
  khmc  TEXT COLLATE pinyin
);

-- Print heads of the receivable statement and of the return bill. Each print fills
-- the columns of its own layout and leaves the others NULL. yfdrq, yddrq and wlf take
-- empty texts.
CREATE TABLE tb_khb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  ddbh   TEXT COLLATE pinyin,
  khbh   TEXT COLLATE pinyin,
  khmc   TEXT COLLATE pinyin,
  khdz   TEXT COLLATE pinyin,
  pyzjh  TEXT COLLATE pinyin,
  lxr    TEXT COLLATE pinyin,
  lxdh   TEXT COLLATE pinyin,
  ywy    TEXT COLLATE pinyin,
  ddsl   REAL,
  ddje   REAL,
  drq    DATETIME,
  czy    TEXT COLLATE pinyin,
  bzsm   TEXT COLLATE pinyin,
  htbh   TEXT COLLATE pinyin,
  ddzt   TEXT COLLATE pinyin,
  zdjh   TEXT COLLATE pinyin,
  jedx   TEXT COLLATE pinyin,
  gsmc   TEXT COLLATE pinyin,
  gsdh   TEXT COLLATE pinyin,
  gsdz   TEXT COLLATE pinyin,
  zzl    REAL,
  zfs    REAL,
  yfdrq  TEXT COLLATE pinyin,
  yddrq  TEXT COLLATE pinyin,
  wlf    TEXT COLLATE pinyin,
  zxs    REAL,
  djh    TEXT COLLATE pinyin,
  khdh   TEXT COLLATE pinyin,
  sjxm   TEXT COLLATE pinyin,
  ksaddr TEXT COLLATE pinyin,
  jsaddr TEXT COLLATE pinyin,
  bmmc   TEXT COLLATE pinyin,
  sjsl   REAL,
  ysdj   REAL,
  wddj   REAL,
  jsje   REAL,
  wdje   REAL,
  sjgz   REAL,
  sscd   TEXT COLLATE pinyin,
  pclb   TEXT COLLATE pinyin,
  jsr    TEXT COLLATE pinyin,
  cphm   TEXT COLLATE pinyin
);

-- Print lines of the receivable statement and of the return bill, linked to their
-- head by zdjh. ddsl, dj and ddje take a number or an empty text and so declare no
-- type on SQLite.
CREATE TABLE tb_mxb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  strdrq TEXT COLLATE pinyin,
  ddbh   TEXT COLLATE pinyin,
  khbh   TEXT COLLATE pinyin,
  khmc   TEXT COLLATE pinyin,
  spmc   TEXT COLLATE pinyin,
  xhgg   TEXT COLLATE pinyin,
  dw     TEXT COLLATE pinyin,
  ddsl,
  dj,
  ddje,
  drq    DATETIME,
  bzsm   TEXT COLLATE pinyin,
  zdjh   TEXT COLLATE pinyin,
  ixh    INTEGER,
  yfkje  REAL,
  qkje   REAL,
  ye     REAL,
  djh    TEXT COLLATE pinyin,
  wzmc   TEXT COLLATE pinyin,
  jh     TEXT COLLATE pinyin,
  sl     REAL,
  xs     REAL,
  sjsl   REAL
);
