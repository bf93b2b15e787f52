#pragma once
// Settings files as administrators write them, each with what the program makes of it: read
// (line 0, with the database type and server it names) or refused at the line named.
#include <QByteArray>

struct SettingsShape {
    const char* what;
    QByteArray bytes;
    int line;           // 0: read
    const char* reason; // refused: part of the message
    const char* type;   // read: server_type as read
    const char* server; // read: server_name as read
};

inline const SettingsShape kSettingsShapes[] = {
    {"server_type in another case, with spaces", "[Judge]\r\nserver_type=  PostGres \r\nserver_name=db-host\r\n", 0, "", "PostGres", "db-host"},
    {"server_type sqlite", "[Judge]\r\nserver_type=SQLITE\r\n", 0, "", "SQLITE", "127.0.0.1"},
    {"server_type empty", "[Judge]\r\nserver_type=\r\nserver_name=db-host\r\n", 0, "", "", "db-host"},
    {"CR alone ends the lines", "[Judge]\rserver_type=postgres\rserver_name=db-host\r", 0, "", "postgres", "db-host"},
    {"UTF-8 without a mark", "[Judge]\nserver_type=postgres\nserver_name=db-host\ns_gsmc=\xE6\x99\xB4\xE5\xB7\x9D\xE8\xB4\xA7\xE8\xBF\x90\xE5\x85\xAC\xE5\x8F\xB8\n",
     0, "", "postgres", "db-host"},
    {"server_type postgresql", "[Judge]\r\nserver_name=db-host\r\nserver_type=postgresql\r\n", 3, "server_type=postgresql", "", ""},
    {"server_type in quotes", "[Judge]\r\nserver_type=\"postgres\"\r\n", 2, "server_type=\"postgres\"", "", ""},
    {"server_type pg", "[Judge]\r\nserver_type=pg\r\n", 2, "server_type=pg", "", ""},
    {"server_type mistyped", "[Judge]\r\nserver_type=postgers\r\n", 2, "server_type=postgers", "", ""},
    {"keys above the header", "server_type=postgres\r\nserver_name=db-host\r\n[Judge]\r\nss_czy=0007\r\n", 1, "之前", "", ""},
    {"keys in another section", "[Judge]\r\nserver_name=db-host\r\n\r\n[server]\r\nserver_type=postgres\r\n", 5, "[server]", "", ""},
    {"keys under a second header", "[Judge]\r\nserver_name=db-host\r\n[other]\r\nx=1\r\n[JUDGE]\r\nserver_type=postgres\r\n", 6, "第二个", "", ""},
    {"a key written twice", "[Judge]\r\nserver_type=postgres\r\nserver_name=a\r\nserver_type=sqlite\r\n", 4, "不止一次", "", ""},
};
