#pragma once

// Stand-ins for the windows the declaration work screens open: each records what it was asked
// to show and returns at once. A window that takes its inputs through its own type is stood in
// for by that type, so the work screens hand it over exactly as they do to the real one.

#include "declaration_screens/declaration_form_window.h"
#include "declaration_screens/tfrmbeyarazi.h"
#include "declaration_screens/tfrmbeyarsa.h"
#include "declaration_screens/tfrmbeybina.h"
#include "declaration_screens/tfrmbeylist.h"
#include "declaration_screens/tfrmbeyyaz.h"
#include "declaration_screens/work_screen_doors.h"
#include "declarations/declaration_row_editor.h"
#include "declarations/tfrma1beybil.h"
#include "declarations/tfrma1beylst.h"
#include "declarations/tfrma2beybil.h"
#include "declarations/tfrma2beylst.h"
#include "declarations/tfrmarazihes.h"
#include "declarations/tfrmarsahes.h"
#include "declarations/tfrmbinahes.h"
#include "declarations/tfrmbnbeybil.h"
#include "declarations/tfrmbnbeylst.h"
#include "declarations/declaration_row_list_window.h"
#include "declarations/tfrmbeyanhes1.h"
#include "declarations/valuation_window.h"
#include "shell/zform.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>

namespace stand_ins {

// What a stand-in saw when it was opened.
struct Opened {
    QString name;
    int tag = 0;
    QStringList vars;   // "name=value" of the inputs, sorted
    bool operator==(const Opened&) const = default;
};

inline void PrintTo(const Opened& o, std::ostream* os)
{
    *os << o.name.toStdString() << " tag " << o.tag << " [" << o.vars.join(", ").toStdString() << "]";
}

// The real window of a type that records its inputs (described by the caller) instead of showing.
template <typename Window>
class TypedStandIn : public Window {
public:
    using Describe = std::function<QStringList(const Window&)>;
    TypedStandIn(shell::TDM& dm, shell::GlobalSettings& settings, QString name, QList<Opened>& log, Describe describe)
        : Window(dm, settings), name_(std::move(name)), log_(log), describe_(std::move(describe))
    {
    }
    int exec() override
    {
        QStringList inputs = describe_(*this);
        inputs.sort();
        log_.append({name_, 0, inputs});
        return 0;
    }

private:
    QString name_;
    QList<Opened>& log_;
    Describe describe_;
};

// The inputs of the declaration windows, named as the work screens' tests name them.
inline QStringList runInputs(const declarations::TFRMBEYANHES1& w)
{
    return {"InputTaxpayerNo=" + QString::number(w.InputTaxpayerNo),
            QStringLiteral("PreviousYearWarning=") + (w.PreviousYearWarning ? "true" : "false")};
}

inline QStringList valuationInputs(const declarations::ValuationWindow& w)
{
    return {"InputTaxpayerNo=" + QString::number(w.input().MUKNO), "InputPropertyNo=" + QString::number(w.input().EMHARNO),
            "InputYear=" + QString::number(w.input().year)};
}

inline QStringList rowListInputs(const declarations::DeclarationRowListWindow& w)
{
    return {"InputTaxpayerNo=" + QString::number(w.rowsAsked().MUKNO), "InputYear=" + QString::number(w.rowsAsked().year)};
}

inline QStringList rowEditorInputs(const declarations::DeclarationRowEditor& w)
{
    if (!w.rowAsked()) return {};
    return {"InputTaxpayerNo=" + QString::number(w.rowAsked()->MUKNO),
            "InputDeclarationNo=" + QString::number(w.rowAsked()->BHARNO)};
}

inline QStringList formInputs(const declaration_screens::DeclarationFormWindow& w)
{
    return {"InputTaxpayerNo=" + QString::number(w.taxpayerNo()),
            QStringLiteral("ScreenPrintingInProgress=") + (w.printing() ? "1" : "0")};
}

inline QStringList printingInputs(const declaration_screens::TFRMBEYYAZ& w)
{
    QStringList in{"InputTaxpayerNo=" + QString::number(w.taxpayerNo())};
    if (w.yearAsked()) in << "InputYear=" + QString::number(*w.yearAsked());
    return in;
}

inline QStringList listInputs(const declaration_screens::TFRMBEYLIST& w)
{
    QStringList in{"InputTaxpayerNo=" + QString::number(w.taxpayerNo())};
    if (w.yearText()) in << "InputYear=" + *w.yearText();
    return in;
}

// The later libraries' windows behind the work screens' doors: a door installed under the window's
// name records what it was handed, in the names the later window reads them by.
inline bool laterWindowStandIn(const QString& name, QList<Opened>& log)
{
    using namespace declaration_screens;
    auto account = [&log, name](const char* registryName, const char* taxpayerName) {
        return [&log, name, registryName, taxpayerName](QWidget*, const TaxpayerAccount& a) -> std::optional<bool> {
            QStringList in{QString(registryName) + "=" + QString::number(a.TEKSICNO),
                           QString(taxpayerName) + "=" + QString::number(a.MUKNO)};
            in.sort();
            log.append({name, 0, in});
            return true;
        };
    };
    if (name == QLatin1String("TFRMTHKDET")) accrualDetailDoor().install(account("InputRegistryNo", "InputTaxpayerNo"));
    else if (name == QLatin1String("TFRMTAHS") || name == QLatin1String("TFRMTAHSIL"))
        collectionsDoor().install(account("InputRegistryNo", "InputTaxpayerNo"));
    else if (name == QLatin1String("TFRMBORCDOK"))
        debtStatementDoor().install(account("StatementRegistryNo", "StatementTaxpayerNo"));
    else if (name == QLatin1String("TFRMTHKGUNC"))
        reaccrualDoor().install([&log, name](QWidget*, const ReaccrualRequest& r) -> std::optional<bool> {
            QStringList in{"InputSlipNo=" + QString::number(r.THKFISNO), "InputTaxpayerNo=" + QString::number(r.MUKNO),
                           "InputYear=" + QString::number(r.year)};
            log.append({name, 0, in});
            return true;
        });
    else return false;
    return true;
}

// Takes the later libraries' doors away again.
inline void closeLaterDoors()
{
    declaration_screens::accrualDetailDoor().install({});
    declaration_screens::collectionsDoor().install({});
    declaration_screens::debtStatementDoor().install({});
    declaration_screens::reaccrualDoor().install({});
}

} // namespace stand_ins
