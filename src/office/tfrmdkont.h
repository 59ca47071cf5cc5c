#pragma once

#include "shell/zform.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace shell {

class GlobalSettings;
class TDM;

// What the empty log says: where the checks are.
inline const QString kChecksPlaceText = QStringLiteral(
    "Kontrol ve düzeltme işlemleri \"Kontroller\" düğmesinde ya da bu alana sağ tıklayınca açılan menüdedir.\n"
    "İşlemin yaptıkları burada listelenir; \"Yazdır\" listeyi yazdırır.");

// The database check and repair tool ("ZEMO Yazılım"), for the administrator alone when logins
// are on. Its operations are the items of the "Kontroller" button's menu and of the log's pop-up
// menu (the empty log says so); each runs on the main
// connection at once (asking only where a step destroys rows), writes its lines into the log
// and moves the progress bar while it works. "Yazdır" prints the log, "ESC-Çıkış" and Esc close
// the window, and so does its title bar: it has no close guard.
class TFRMDKONT : public ZForm {
public:
    // The pop-up menu's items, in its order.
    enum class Operation {
        Generators,
        ShareRatios,
        ComputedAreas,
        FormatAmounts,
        AccrualTotals,
        CollectionTotals,
        ScratchReset,
        ConsistencyReport,
        OrphanRepair,
        ArchiveCollisions,
        PropertySequence,
        Rights,
        Indexes,
    };

    TFRMDKONT(TDM& dm, GlobalSettings& globals, QWidget* parent = nullptr);

    static QList<Operation> operations();
    static QString caption(Operation operation);

    // The menu item of an operation.
    QAction* action(Operation operation) const;
    // Runs an operation as its menu item does; false when it was refused or failed (the failure
    // was shown) or another operation is still running.
    bool runOperation(Operation operation);
    bool busy() const { return busy_; }

    // The log as it stands.
    QString logText() const;

    // How many key values one batch of the long repairs covers (tests make it small).
    void setBatchSpan(qint64 keys) { batchSpan_ = keys; }
    // The print date of the report.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* PBAR = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // "Kontroller": the checks' menu, the same as the log's pop-up menu.
    QPushButton* BtnKontrol = nullptr;
    QPushButton* BtnYazdir = nullptr;
    QPushButton* BtnCikis = nullptr;

    // The maker's web site the warning label opens.
    static QString makerWebSite() { return QStringLiteral("https://www.zemo.com.tr"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void perform(Operation operation);
    void appendLog(const QString& line);
    void showProgress(qint64 done, qint64 total);
    void print();

    TDM& dm_;
    GlobalSettings& globals_;
    QList<QAction*> actions_;
    qint64 batchSpan_ = 50000;
    bool busy_ = false;
};

} // namespace shell
