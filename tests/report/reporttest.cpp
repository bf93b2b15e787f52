/*
 * Helpers for the report tests: they locate and load the shipped templates, fill the print tables
 * with a return bill, collect the texts drawn on prepared pages or in a PDF, and measure whether
 * each text fits its cell. They keep no state; writeReturnBill writes through the qinsbd dataset
 * of the given TestSystem's module, and the page helpers index r.pages directly, so the page asked
 * for must exist.
 */
#include "reporttest.h"

#include "dataset.h"

#include <QFontMetricsF>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

QString shippedTemplate(const QString& name)
{
    // The directory macro is a string literal joined to "/" at compile time; the name is appended
    // as given.
    return QStringLiteral(QCFLEET_REPORT_SOURCE_DIR "/") + name;
}

plat::ReportTemplate loadShipped(const QString& name)
{
    QString error;
    // A failed load is marked as a test failure without stopping the test, and an empty template
    // is returned so the caller goes on.
    auto t = plat::readReportTemplate(shippedTemplate(name), &error);
    EXPECT_TRUE(t.has_value()) << error.toStdString();
    return t.value_or(plat::ReportTemplate{});
}

void writeReturnBill(TestSystem& system, int lines)
{
    // One dataset does both inserts: each time the SQL is replaced, the named parameters are set,
    // and execSql runs it.
    plat::Dataset* ins = system.module->qinsbd;
    ins->setSql(QStringLiteral("insert into tb_khb(djh,khmc,khdz,khdh,sjxm,drq,ksaddr,jsaddr,bmmc,sjsl,ysdj,wddj,jsje,wdje,sjgz,sscd,pclb,jsr,gsmc,gsdh,gsdz,cphm)"
                               " values(:djh,:khmc,:khdz,:khdh,:sjxm,:drq,:ksaddr,:jsaddr,:bmmc,:sjsl,:ysdj,:wddj,:jsje,:wdje,:sjgz,:sscd,:pclb,:jsr,:gsmc,:gsdh,:gsdz,:cphm)"));
    ins->setText("djh", "TD001");
    ins->setText("khmc", "晴川物流有限公司");
    ins->setText("khdz", "武汉市汉阳区");
    ins->setText("khdh", "027-1234567");
    ins->setText("sjxm", "张三");
    ins->setDateTime("drq", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ins->setText("ksaddr", "武汉");
    ins->setText("jsaddr", "长沙");
    ins->setText("bmmc", "运输部");
    ins->setNumber("sjsl", 30.125);
    ins->setNumber("ysdj", 12.5);
    ins->setNumber("wddj", 10);
    ins->setNumber("jsje", 376.56);
    ins->setNumber("wdje", 301.25);
    ins->setNumber("sjgz", 0);
    ins->setText("sscd", "一车队");
    ins->setText("pclb", "外调");
    ins->setText("jsr", "管理员");
    ins->setText("gsmc", "顺达运输公司");
    ins->setText("gsdh", "027-7654321");
    ins->setText("gsdz", "武汉市江岸区");
    ins->setText("cphm", "鄂A12345");
    ins->execSql();
    ins->setSql(QStringLiteral("insert into tb_mxb(zdjh,wzmc,jh,sl,xs,sjsl,bzsm) values(:zdjh,:wzmc,:jh,:sl,:xs,:sjsl,:bzsm)"));
    for (int i = 1; i <= lines; ++i) {
        if (i % 2)
            ins->setNull("zdjh");
        else
            ins->setText("zdjh", "");
        ins->setText("wzmc", QStringLiteral("钢卷%1").arg(i));
        ins->setText("jh", QStringLiteral("J%1").arg(i, 5, 10, QLatin1Char('0')));
        ins->setNumber("sl", 10.5);
        ins->setNumber("xs", 1);
        ins->setNumber("sjsl", 10.5);
        ins->setText("bzsm", "");
        ins->execSql();
    }
}

QStringList textsOf(const plat::PreparedReport& r, int page)
{
    QStringList out;
    for (const auto& op : r.pages[page])
        if (op.kind == plat::ReportOp::Text && !op.text.isEmpty())
            out << op.text;
    return out;
}

QString pdfText(const QString& path, bool asLaidOut)
{
    QProcess p;
    // -layout keeps positions on the page, -raw keeps drawing order, and "-" sends the text to
    // standard output.
    p.start(QStringLiteral("pdftotext"), {asLaidOut ? QStringLiteral("-layout") : QStringLiteral("-raw"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A process that fails to start, runs over 30 seconds or exits non-zero gives an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool textsFitTheirCells(const plat::PreparedReport& r, int page, double dpi, QString* firstCut)
{
    // The 1x1 image serves only as a device with the wanted resolution for the font metrics; 150
    // dpi gives 150/0.0254 ≈ 5905 dots per metre.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(dpi / 0.0254));
    device.setDotsPerMeterY(int(dpi / 0.0254));
    const QVector<QFont> fonts = plat::reportQFonts(r);
    // k converts millimetres to device pixels, about 5.9 at 150 dpi.
    const double k = dpi / 25.4;
    for (const auto& op : r.pages[page]) {
        if (op.kind != plat::ReportOp::Text || op.text.isEmpty())
            continue;
        const QFontMetricsF fm(fonts[op.font], &device);
        const QRectF cell(op.rect.x() * k, op.rect.y() * k, op.rect.width() * k, op.rect.height() * k);
        // The text is laid out 0.6 mm in from each side of the cell, using the cell's full height.
        const QRectF inner = cell.adjusted(0.6 * k, 0, -0.6 * k, 0);
        const QRectF used = fm.boundingRect(inner, op.flags, op.text);
        // Half a pixel of slack on every side of the whole cell absorbs rounding; the text may use
        // the side padding but may not pass the cell.
        if (!cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(used)) {
            if (firstCut)
                *firstCut = QStringLiteral("%1 (%2 pt in %3 x %4 mm, needs %5 x %6)")
                                .arg(op.text)
                                .arg(fonts[op.font].pointSizeF())
                                .arg(op.rect.width())
                                .arg(op.rect.height())
                                .arg(used.width() / k)
                                .arg(used.height() / k);
            return false;
        }
    }
    return true;
}
