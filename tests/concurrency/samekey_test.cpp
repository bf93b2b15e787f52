// Two workstations storing the same new key at once through a reference dialog: the other one
// has stored the key and its transaction is still open when this one saves. The later save
// waits, then replaces or refuses as the dialog does for any stored key; one row remains.
#include "connection.h"
#include "dbware.h"
#include "testsystem.h"
#include "xzcl.h"
#include "xzksdz.h"

#include <QThread>

#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Another workstation in the middle of a save: it has run the statement in its transaction and
// commits a moment later, while this workstation's save is already waiting for it.
class OtherWorkstation {
public:
    OtherWorkstation(const plat::ConnectionParams& params, const QString& statement, int holdMs)
    {
        std::promise<QString> stored;
        std::future<QString> ready = stored.get_future();
        m_thread = std::thread([params, statement, holdMs, &stored] {
            plat::Connection c(QStringLiteral("other-workstation"));
            QString error;
            if (!c.open(params, &error)) {
                stored.set_value(error);
                return;
            }
            plat::Transaction tx(c);
            try {
                c.run(statement);
            } catch (const plat::DbError& e) {
                stored.set_value(e.text());
                return;
            }
            stored.set_value(QString());
            QThread::msleep(holdMs);
            tx.commit();
        });
        m_error = ready.get();
    }
    ~OtherWorkstation() { m_thread.join(); }
    QString error() const { return m_error; }

private:
    std::thread m_thread;
    QString m_error;
};

class SameKeyTest : public ::testing::Test {
protected:
    TestSystem sys;
};

TEST_F(SameKeyTest, TheLaterSaveOfANewKeyReplacesOrIsRefusedAsItsDialogSays)
{
    {
        TFormxzcl d; // replaces a stored plate: a modification
        d.reset();
        OtherWorkstation other(dbhouse->adoacccon.params(),
                               "insert into w_clxxb(cphm,cllx,cjh,fdjh,bzsm,pclb) values('鄂A1','旧','','','','内调')", 300);
        ASSERT_EQ(other.error(), "");
        d.setBoxText("Edit1", "鄂A1");
        d.setBoxText("cblx", "新");
        d.save();
        EXPECT_EQ(sys.answers.lastText(), "修改保存成功！");
    }
    EXPECT_EQ(sys.scalar("select count(*) from w_clxxb"), "1");
    EXPECT_EQ(sys.scalar("select cllx from w_clxxb"), "新");

    {
        TFormxzksdz d; // refuses a stored address
        d.reset();
        OtherWorkstation other(dbhouse->adoacccon.params(), "insert into w_ksaddrb(ksaddr,pyzjh) values('武汉','wh')", 300);
        ASSERT_EQ(other.error(), "");
        d.setBoxText("Edit2", "武汉");
        d.save();
        EXPECT_EQ(sys.answers.lastText(), "存在相同记录！");
    }
    EXPECT_EQ(sys.scalar("select count(*) from w_ksaddrb"), "1");
}

} // namespace
