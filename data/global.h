#pragma once
#include "inifile.h"

#include <QString>

// The program's settings, kept in the ini file beside the program file (named after it), all
// in one section "Judge". Every value is text; only what would make the program open another
// database than the file names is refused (see loadError).
class TGlobal {
public:
    // ReadOnly: the file is only read and never written (the set-up program).
    enum class Access { ReadWrite, ReadOnly };
    // Reads the file at once; an empty path means the file beside the program.
    explicit TGlobal(const QString& path = {}, Access access = Access::ReadWrite);
    // Writes the settings back; a failed write does not keep the program from ending.
    ~TGlobal();
    TGlobal(const TGlobal&) = delete;
    TGlobal& operator=(const TGlobal&) = delete;

    void LoadSettings();
    // Refused (false) for a read-only object and for a file that could not be read: its
    // defaults would replace what the file holds.
    bool SaveSettings();
    // Empty when the file was read or does not exist (the defaults hold); otherwise which file
    // cannot be read and why. The program must not go on with the defaults then.
    QString loadError() const { return m_loadError; }
    QString path() const { return m_path; }
    // The characters of text that the settings file cannot hold (code page 936 unless the file
    // was marked UTF-8 or UTF-16): saved, they would come back as "?".
    QString cannotHold(const QString& text) const { return m_ini.cannotHold(text); }
    // The program file's name with ".exe" removed when present, plus ".ini", beside it.
    static QString settingsFilePath();

    QString server_name;
    QString ss_czy;
    QString strall;
    QString s_gsmc;
    QString s_gsdh;
    QString s_gsdz;

    // Which server database and how to reach it. Read like the others, but written back only
    // when the file already holds them: the defaults never land in a file by themselves.
    QString server_type;     // "sqlite" (the embedded database beside the program) or "postgres"
    QString server_port;
    QString server_db;
    QString server_user;
    QString server_password;

private:
    QString misreadSetting() const;
    QString m_path;
    Access m_access;
    QString m_loadError;
    plat::IniFile m_ini;
};

extern TGlobal* GlobalSettings;
