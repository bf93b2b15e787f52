#!/usr/bin/env python3
# Makes a database of the previous release (version 1) from its schema files kept here:
#   make.py server|local FILE        an embedded file, as that release's set-up made it
#   make.py postgres                 the statements for psql, on standard output
# The administrator's row is copied from FRESH (a file of this release) when given.
import os, sqlite3, sys

here = os.path.dirname(os.path.abspath(__file__))
kind = sys.argv[1]

def read(name):
    with open(os.path.join(here, name), encoding="utf-8") as f:
        return f.read()

mark = "CREATE TABLE schema_version (version integer NOT NULL);\nINSERT INTO schema_version (version) VALUES (1);\n"
if kind == "postgres":
    sys.stdout.write(read("server.postgres.sql") + read("seed.sql") +
                     "INSERT INTO userk(dm,loginuser,pd,userid,yfjejx,ckmc) VALUES ('admin','管理员','x','01',1,'');\n" + mark)
    sys.exit(0)
out = sys.argv[2]
c = sqlite3.connect(out)
# That release declared its text columns in the program's pinyin collation.
c.create_collation("pinyin", lambda a, b: (a > b) - (a < b))
if kind == "server":
    c.executescript(read("server.sqlite.sql") + read("seed.sql"))
    c.execute("INSERT INTO userk(dm,loginuser,pd,userid,yfjejx,ckmc) VALUES ('admin','管理员','x','01',1,'')")
    # Names whose byte order is their pinyin order (the collation above compares bytes). A
    # deleted top row: its iid must not come back after the upgrade.
    c.executemany("INSERT INTO w_khmcb(khmc) VALUES (?)", [("1号客户",), ("2号客户",), ("3号客户",), ("4号客户",)])
    c.execute("DELETE FROM w_khmcb WHERE khmc = '4号客户'")
else:
    c.executescript(read("local.sqlite.sql"))
c.executescript(mark)
c.commit()
c.close()
