// Every report layout the program registers by name renders once with its own title: one
// renderer per layout name, the one every subsystem prints. A layout registered without a
// sample here fails the test, so a new one is added to this table.

#include "app/program_screens.h"
#include "shell/global_settings.h"
#include "shell/report_kit.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QDir>
#include <QHash>
#include <QSettings>
#include <gtest/gtest.h>

#include <any>

namespace {

TEST(ReportLayouts, EveryRegisteredLayoutRendersWithItsTitle)
{
    ensureQApplication();
    static QSettings programStore(QDir::tempPath() + "/zerpa-report-layouts.ini", QSettings::IniFormat);
    app::registerProgramScreens(shell::globalSettings(), shell::DM(), programStore);

    struct Sample {
        std::any value;
        QString title;
    };
    shell::AccrualVoucherForm voucher;
    voucher.YIL = QStringLiteral("2024");
    shell::TaxpayerAccrualListForm list;
    list.MUKNO = QStringLiteral("7");
    list.rows.append({QDate(2024, 3, 1), 70, QStringLiteral("2024 TAHAKKUK FİŞİ"), Money::fromUnits(1000000), {}});
    const QHash<QString, Sample> samples = {
        {QString::fromLatin1(shell::kAccrualVoucherFormLayout), {voucher, QStringLiteral("ZERPA VERGİSİ TAHAKKUK FİŞİ")}},
        {QString::fromLatin1(shell::kTaxpayerAccrualListLayout), {list, QStringLiteral("ZERPA TAHAKKUK LİSTESİ")}},
    };

    const QStringList names = shell::ReportKit::instance().names();
    ASSERT_GE(names.size(), 2);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(samples.contains(name)) << "a registered layout without a sample";
        const auto model = shell::ReportKit::instance().render(name, samples.value(name).value);
        ASSERT_TRUE(model.has_value());
        ASSERT_FALSE(model->pages.isEmpty());
        EXPECT_TRUE(model->texts(0).contains(samples.value(name).title)) << model->texts(0).join('|').toStdString();
    }
}

} // namespace
