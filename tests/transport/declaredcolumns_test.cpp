// The declared columns of the stored documents against the tables the set-up program makes:
// every column of a table is declared, every declared column is in the table, and each is of
// the kind it is declared as, on the server and in the workstation's buffer tables alike; the
// columns declared derived are those the line formulas compute.
#include "fieldtext.h"
#include "returnbill.h"
#include "testsystem.h"
#include "wxsave.h"
#include "ysline.h"

#include <gtest/gtest.h>

namespace {

bool sameKind(plat::BatchType declared, plat::FieldKind stored)
{
    switch (declared) {
    case plat::BatchType::Number: return stored == plat::FieldKind::Float;
    case plat::BatchType::Integer: return stored == plat::FieldKind::Integer || stored == plat::FieldKind::LargeInt;
    case plat::BatchType::Date:
    case plat::BatchType::DateTime: return stored == plat::FieldKind::DateTime;
    case plat::BatchType::Text: return stored == plat::FieldKind::Text;
    }
    return false;
}

// The differences between the table and its declaration; a column that the program never writes
// (the table's default stays) is named in undeclaredOk.
QStringList differences(plat::Connection& connection, const QString& table, const forms::DocTable& declared,
                        const QStringList& undeclaredOk = {})
{
    plat::Dataset q("columns", &connection);
    q.open("select * from " + table + " where 1=0");
    QStringList faults;
    QStringList stored;
    for (int c = 0; c < q.fieldCount(); ++c) {
        const QString name = q.fieldName(c).toLower();
        stored << name;
        if (name == "iid" || undeclaredOk.contains(name))
            continue;
        if (!declared.has(name))
            faults << table + "." + name + " is not declared";
        else if (!sameKind(declared.column(name).type, q.fieldKind(c)))
            faults << table + "." + name + " is stored as another kind";
    }
    for (const QString& name : declared.names())
        if (!stored.contains(name))
            faults << table + "." + name + " is declared but not stored";
    return faults;
}

TEST(DeclaredColumnsTest, EachDocumentTableHoldsExactlyItsDeclaredColumns)
{
    TestSystem sys;
    EXPECT_EQ(differences(dbhouse->adoacccon, "w_ysmxb", TripLineTable()), QStringList());
    EXPECT_EQ(differences(dbhouse->bdado, "w_ysmxb", TripLineTable()), QStringList());
    // The order picker's tick (sfxz) keeps the table's default when a trip is stored.
    EXPECT_EQ(differences(dbhouse->adoacccon, "w_yshzb", TripHeadTable(), {"sfxz"}), QStringList());
    EXPECT_EQ(differences(dbhouse->adoacccon, "w_wxmxb", RepairLineTable()), QStringList());
    EXPECT_EQ(differences(dbhouse->bdado, "w_wxmxb", RepairLineTable()), QStringList());
    EXPECT_EQ(differences(dbhouse->adoacccon, "w_hcmxb", ReturnGoodsTable()), QStringList());
}

// The columns a line's formula writes when every shown column holds 7.
QStringList written(const forms::DocTable& table, const std::function<void(plat::BufferRecord&)>& formula)
{
    QVector<QVariant> values;
    QHash<QString, int> index;
    for (const QString& name : table.names()) {
        index.insert(name, int(values.size()));
        values << QVariant(7.0);
    }
    plat::BufferRecord row(&values, &index);
    formula(row);
    QStringList out;
    for (const QString& name : table.names())
        if (values.at(index.value(name)) != QVariant(7.0))
            out << name;
    return out;
}

QStringList declaredDerived(const forms::DocTable& table)
{
    QStringList out;
    for (const forms::DocColumn& c : table.columns())
        if (c.derived)
            out << c.name;
    return out;
}

TEST(DeclaredColumnsTest, TheColumnsDeclaredDerivedAreTheOnesTheLineFormulasWrite)
{
    EXPECT_EQ(written(TripLineTable(), qysmxbdBeforePost), declaredDerived(TripLineTable()));
    EXPECT_EQ(written(RepairLineTable(), qwxmxbdBeforePost), declaredDerived(RepairLineTable()));
    EXPECT_EQ(written(ReturnGoodsTable(), qsplsbBeforePost), declaredDerived(ReturnGoodsTable()));
}

} // namespace
