// "Vazgeç" on the accrual lists read aside, on a city's year whose registry carries every name
// shape (city/data_shapes.h), each shape more than a page of the name order: each list in every order its window
// offers (by taxpayer, by voucher, layout 0's pages) is read aside as its window reads it, and
// stopped once its first rows are in (or after 300 ms); measured are the first rows, the time
// from "Vazgeç" until the window's thread has its answer, and the time until the reading's
// connection is gone on the server.
//
// Then the same through the windows (offscreen): "Listele" of the lists by taxpayer and by
// voucher, and layout 0's reading at a choice, stopped once the first rows are in the grid (or
// after 300 ms); measured are the first rows, the time from "Vazgeç" until the window's click has
// returned (the window answers, its grid emptied and the commands on its rows closed), and
// whether the print then says why it is closed.
//
// Usage: bench_read_cancel_bench [ledger lines] [repeats]   (defaults 1000000, 5)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end). Goals: under 200 ms from "Vazgeç" to an answering window, in every list and order.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/data_shapes.h"

#include "accruals/accrual_layouts.h"
#include "accruals/accrual_list_panels.h"
#include "accruals/accrual_lists.h"
#include "accruals/tfrmthklist1.h"
#include "accruals/tfrmthklist3.h"
#include "accruals/tfrmthklst.h"
#include "platform/db/background_read.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double kAnswerGoalMs = 200.0;
constexpr qint64 kStopAfterMs = 300;

int readings(const db::ConnectionParams& params)
{
    db::Connection other(params);
    other.open();
    const int n = other
                      .scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND "
                              "MON$SYSTEM_FLAG=0")
                      .toInt();
    other.close();
    return n;
}

struct Stop {
    double firstRows = -1;   // ms from the start to the first row handed over
    double answered = 0;     // ms from "Vazgeç" to the call's return
    double closed = 0;       // ms from "Vazgeç" until the reading's connection is gone
};

// Reads aside with `read` (which counts its rows into the shared counter) and stops it once a
// row came or after kStopAfterMs.
Stop stopOnce(const db::ConnectionParams& params,
              const std::function<void(db::Connection&, std::atomic<qint64>&)>& read)
{
    auto rows = std::make_shared<std::atomic<qint64>>(0);
    Stop s;
    QElapsedTimer clock;
    clock.start();
    qint64 stoppedAt = -1;
    db::runInBackground(
        params, [read, rows](db::Connection& own) { read(own, *rows); },
        [&](qint64, qint64) {
            if (rows->load() > 0 && s.firstRows < 0) s.firstRows = clock.nsecsElapsed() / 1e6;
            if (rows->load() == 0 && clock.elapsed() < kStopAfterMs) return true;
            stoppedAt = clock.nsecsElapsed();
            return false;
        });
    s.answered = (clock.nsecsElapsed() - stoppedAt) / 1e6;
    while (readings(params) > 0 && clock.elapsed() < 60000) QThread::msleep(5);
    s.closed = (clock.nsecsElapsed() - stoppedAt) / 1e6;
    return s;
}

// One stop through a window: `read` starts the window's reading, `started` says its first rows
// are in the grid; `closed` says whether the print says why it is closed afterwards.
struct WindowStop {
    double firstRows = -1;
    double answered = 0;
    bool closedSayingWhy = false;
};

WindowStop stopWindowOnce(const QString& title, const std::function<bool()>& started, const std::function<void()>& read,
                          QAbstractButton* print)
{
    WindowStop s;
    QElapsedTimer clock;
    qint64 stoppedAt = -1;
    {
        progress::ScriptedProgress vazgec([&](const QString& text, qint64, qint64) {
            if (text != title + " okunuyor...") return true;
            const bool in = started();
            if (in && s.firstRows < 0) s.firstRows = clock.nsecsElapsed() / 1e6;
            if (!in && clock.elapsed() < kStopAfterMs) return true;
            stoppedAt = clock.nsecsElapsed();
            return false;
        });
        clock.start();
        read();
    }
    s.answered = stoppedAt < 0 ? -1 : (clock.nsecsElapsed() - stoppedAt) / 1e6;
    // A reading that ended before it was stopped has nothing to say.
    s.closedSayingWhy = stoppedAt < 0 || (!print->isEnabled() && shell::disabledReason(print) == shell::kReadStoppedReason);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({46, 2});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    city::Shape shape;
    shape.ledgerLines = argc > 1 ? std::max<qint64>(100000, std::atoll(argv[1])) : 1000000;
    shape.persons = int(std::max<qint64>(1000, shape.ledgerLines / 16));
    shape.properties = shape.persons * 4 / 3;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    const city::BenchFile file(QStringLiteral("read_cancel_bench.fdb"));
    db::ConnectionParams params;
    params.database = file.path();
    QElapsedTimer made;
    made.start();
    const city::Counts counts = city::build(params.database, shape);
    std::printf("read cancel bench: %lld ledger lines, %lld vouchers, made in %.1f s\n",
                static_cast<long long>(counts.lines), static_cast<long long>(counts.vouchers), made.nsecsElapsed() / 1e9);
    {
        // Every name shape on the persons, each shape more than the name order's page of 500
        // persons where the registry is large enough: the name orders meet them before their
        // first rows, as on a register of the office.
        db::Connection c(params);
        c.open();
        const int shapes = int(city::nameShapes().size());
        const int every = std::max(shapes, shape.persons / 520);
        const int renamed = city::reshapeNames(c, every);
        for (const char* index : {"XSIC1", "XSIC2", "XSIC5"}) c.exec(QString("SET STATISTICS INDEX %1").arg(index));
        std::printf("persons given one of the %d name shapes: %d (about %d a shape)\n", shapes, renamed,
                    renamed / std::max(1, shapes));
        c.close();
    }

    std::printf("times in ms, median of %d stops: first rows, from \"Vazgeç\" to the window's answer, until the "
                "reading's connection is gone\n\n",
                repeats);
    std::printf("%-46s %10s %10s %10s\n", "", "first rows", "answered", "closed");

    struct Case {
        QString name;
        std::function<void(db::Connection&, std::atomic<qint64>&)> read;
    };
    QList<Case> cases;
    const char* const taxpayerOrders[] = {"taxpayer no", "registry no", "name"};
    for (int o = 0; o < 3; ++o) {
        cases.append({QStringLiteral("list by taxpayer, by %1").arg(QLatin1String(taxpayerOrders[o])),
                      [o](db::Connection& c, std::atomic<qint64>& rows) {
                          accruals::forEachTaxpayerRow(c, accruals::TaxpayerListFilter{},
                                                       accruals::TaxpayerSort(o),
                                                       [&rows](const accruals::TaxpayerAccrualRow&) {
                                                           ++rows;
                                                           return true;
                                                       });
                      }});
    }
    const char* const voucherOrders[] = {"taxpayer no", "name", "registry no", "voucher no"};
    for (int o = 0; o < 4; ++o) {
        cases.append({QStringLiteral("list by voucher, by %1").arg(QLatin1String(voucherOrders[o])),
                      [o](db::Connection& c, std::atomic<qint64>& rows) {
                          accruals::forEachVoucherRow(c, accruals::VoucherListFilter{}, accruals::VoucherSort(o),
                                                      [&rows](const accruals::VoucherAccrualRow&) {
                                                          ++rows;
                                                          return true;
                                                      });
                      }});
    }
    const char* const layoutOrders[] = {"voucher no", "taxpayer no", "name", "registry no"};
    for (int o = 0; o < 4; ++o) {
        cases.append({QStringLiteral("layout 0 pages, by %1").arg(QLatin1String(layoutOrders[o])),
                      [o](db::Connection& c, std::atomic<qint64>& rows) {
                          const accruals::Layout0Filter f;
                          // As the window reads: the first page, then the count, then the pages
                          // on, each starting after the last row of the one before.
                          std::optional<accruals::Layout0Row> after;
                          const auto first = accruals::layout0Page(c, f, accruals::Layout0Order(o), after, 200);
                          rows += first.size();
                          accruals::layout0Count(c, f);
                          if (first.isEmpty()) return;
                          after = first.last();
                          for (;;) {
                              const auto page = accruals::layout0Page(c, f, accruals::Layout0Order(o), after, 200);
                              if (page.isEmpty()) break;
                              rows += page.size();
                              after = page.last();
                          }
                      }});
    }

    double slowestAnswer = 0;
    for (const Case& k : cases) {
        std::vector<double> first, answered, closed;
        for (int i = 0; i < repeats; ++i) {
            const Stop s = stopOnce(params, k.read);
            first.push_back(s.firstRows);
            answered.push_back(s.answered);
            closed.push_back(s.closed);
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double a = median(answered);
        slowestAnswer = std::max(slowestAnswer, *std::max_element(answered.begin(), answered.end()));
        std::printf("%-46s %10.1f %10.1f %10.1f\n", k.name.toUtf8().constData(), median(first), a, median(closed));
    }
    // Through the windows.
    std::printf("\n%-46s %10s %10s %10s\n", "window, order", "first rows", "answered", "says why");
    shell::ScriptedMessages messages;
    shell::TDM dm;
    {
        auto c = std::make_unique<db::Connection>(params);
        c->open();
        dm.adoptMainConnection(std::move(c));
    }
    shell::GlobalSettings settings;
    settings.registry.RSOR = "P";
    int unsaid = 0;
    const auto report = [&](const QString& name, const std::vector<WindowStop>& stops) {
        std::vector<double> first, answered;
        int said = 0;
        for (const WindowStop& s : stops) {
            first.push_back(s.firstRows);
            answered.push_back(s.answered);
            if (s.closedSayingWhy) ++said;
        }
        std::sort(first.begin(), first.end());
        std::sort(answered.begin(), answered.end());
        slowestAnswer = std::max(slowestAnswer, answered.back());
        unsaid += int(stops.size()) - said;
        std::printf("%-46s %10.1f %10.1f %7d/%zu\n", name.toUtf8().constData(), first[first.size() / 2],
                    answered[answered.size() / 2], said, stops.size());
    };
    {
        accruals::TFRMTHKLIST1 w(dm, accruals::accrualListSettingsSource(settings));
        w.show();
        w.CBAY->setCurrentIndex(0);
        w.CBDON->setCurrentIndex(0);
        w.CBYIL->setCurrentIndex(0);
        for (int o = 0; o < 3; ++o) {
            w.Siralama->button(o)->click();
            std::vector<WindowStop> stops;
            for (int i = 0; i < repeats; ++i)
                stops.push_back(stopWindowOnce(
                    w.windowTitle(), [&] { return w.model->rowCount() > 0; }, [&] { w.SBISLEM->click(); }, w.BTYAZ));
            report(QStringLiteral("TFRMTHKLIST1 Listele, by %1").arg(QLatin1String(taxpayerOrders[o])), stops);
        }
        w.hide();
    }
    {
        accruals::TFRMTHKLIST3 w(dm, accruals::accrualListSettingsSource(settings));
        w.show();
        w.CBDON->setCurrentIndex(0);
        w.CBYIL->setCurrentIndex(0);
        for (int o = 0; o < 4; ++o) {
            w.Siralama->button(o)->click();
            std::vector<WindowStop> stops;
            for (int i = 0; i < repeats; ++i)
                stops.push_back(stopWindowOnce(
                    w.windowTitle(), [&] { return w.model->rowCount() > 0; }, [&] { w.SBISLEM->click(); }, w.BTYAZ));
            report(QStringLiteral("TFRMTHKLIST3 Listele, by %1").arg(QLatin1String(voucherOrders[o])), stops);
        }
        w.hide();
    }
    {
        accruals::TFRMTHKLST w(dm, settings);
        w.month = 0;
        {
            progress::ScriptedProgress toTheEnd([](const QString&, qint64, qint64) { return true; });
            w.show();
            w.ComboBox5->setCurrentIndex(0);
        }
        QRadioButton* orders[] = {w.SortVoucher, w.SortTaxpayer, w.SortName, w.SortRegistry};
        for (int o = 0; o < 4; ++o) {
            orders[o]->setChecked(true);
            std::vector<WindowStop> stops;
            for (int i = 0; i < repeats; ++i)
                // Stopped once its first page is in the grid (it comes before the count).
                stops.push_back(stopWindowOnce(
                    w.windowTitle(), [&] { return w.DBGrid1->rowCount() > 0; }, [&] { w.SORGULA(); }, w.BTYAZ));
            report(QStringLiteral("layout 0 window, by %1").arg(QLatin1String(layoutOrders[o])), stops);
        }
        w.hide();
    }
    dm.closeMainDatabase();
    std::printf("commands on the rows open after a stop, not saying why: %d\n", unsaid);

    const bool ok = slowestAnswer < kAnswerGoalMs && unsaid == 0;
    std::printf("\nfrom \"Vazgeç\" to an answering window, slowest of all stops: %.1f ms (goal: under %.0f ms) %s\n",
                slowestAnswer, kAnswerGoalMs, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
