#pragma once

// What the tests of the reference screens share: a fresh database adopted by a data module of
// their own, scripted messages, the program's settings with logins off unless a test logs in.

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace definitions_test {

inline std::string str(const QString& s)
{
    return s.toStdString();
}

// The first column of every row of a statement, as text, joined by ",".
inline QString joined(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    auto q = c.prepare(sql);
    q.bind(params).exec();
    QStringList values;
    while (q.next()) values << q.value(0).toString();
    return values.join(',');
}

inline int count(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    return c.scalar(sql, params).toInt();
}

class ReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
    }
    void TearDown() override
    {
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
    }
    db::Connection& c() { return dm.main(); }
    // Another desk on the same file: it sees committed rows only.
    std::unique_ptr<db::Connection> otherDesk() { return testing_support::openDatabase(c().params().database); }
    // Logins on, user 7 holding the four letters of one right code (and nothing else).
    void logInWith(const QString& code, const QString& letters)
    {
        c().exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('kisi', 7, '-----', 'Kişi')");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (7, :K, :G, :A, :D, :S)",
                 {{"K", code.toInt()},
                  {"G", letters.mid(0, 1)},
                  {"A", letters.mid(1, 1)},
                  {"D", letters.mid(2, 1)},
                  {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 7, "kisi");
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
};

} // namespace definitions_test
