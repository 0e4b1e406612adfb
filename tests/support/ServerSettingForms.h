// Server settings that spell a password, in every form libpq takes and a few it cannot read, for
// the tests of each place a setting is taken (the company row, "Test", a login, the analyzer link's
// settings file). The password is always SettingSecret, which no message may repeat.
#pragma once

#include <QList>
#include <QString>

namespace orvane::test {

inline constexpr const char *SettingSecret = "s3cret";

struct SettingWithPassword
{
    const char *name;
    QString setting;
};

inline QList<SettingWithPassword> settingsWithPassword()
{
    return {
        {"password in the address", QStringLiteral("postgresql://u:s3cret@db1/lab")},
        {"password in a short address", QStringLiteral("postgres://clerk:s3cret@db1.lab/apex")},
        {"password option", QStringLiteral("postgresql://db1/lab?password=s3cret")},
        {"password among key=value", QStringLiteral("host=db1 user=lab password=s3cret")},
        {"password after a service", QStringLiteral("service=lab password=s3cret")},
        {"quoted password", QStringLiteral("host=db1 password = 's3cret x'")},
        {"password of the client key", QStringLiteral("host=db1 sslpassword=s3cret")},
        {"unreadable address with a password", QStringLiteral("postgresql://u:s3cret@[db1/lab")},
        {"unknown option beside a password", QStringLiteral("postgresql://db1/lab?password=s3cret&nosuch=1")},
        {"dbname holding an address", QStringLiteral("dbname=postgresql://lab:s3cret@db1/lab")},
        {"dbname holding key=value", QStringLiteral("host=db1 dbname='host=db2 password=s3cret'")},
        {"address holding an address",
         QStringLiteral("postgresql://db1/lab?dbname=postgresql://u:s3cret@db2/lab")},
        {"address holding an encoded address",
         QStringLiteral("postgresql://db1/postgresql%3A%2F%2Fu%3As3cret%40db2%2Flab")},
        {"words after a bare name", QStringLiteral("lab password=s3cret")},
        {"quoted service with a password", QStringLiteral("service='lab password=s3cret'")},
        {"password among the server settings", QStringLiteral("host=db1 options='-c password=s3cret'")},
        {"encoded password among the server settings",
         QStringLiteral("postgresql://db1/lab?options=-c%20password%3Ds3cret")},
        {"server setting written together", QStringLiteral("host=db1 options=-cpassword=s3cret")},
        {"server setting as a long switch",
         QStringLiteral("postgresql://db1/lab?options=--password%3Ds3cret")},
        {"server setting after flags, in capitals",
         QStringLiteral("host=db1 options='-c work_mem=4MB -Fc PASSWORD=s3cret'")},
        {"unreadable address with an encoded server setting",
         QStringLiteral("postgresql://db1/lab?options=-c%20password%3Ds3cret&nosuch=1")},
        {"unreadable server setting written together", QStringLiteral("host=db1 options='-cpassword=s3cret")},
    };
}

} // namespace orvane::test
