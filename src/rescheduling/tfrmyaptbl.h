#pragma once

#include "rescheduling/tqryaplst.h"
#include "shell/zform.h"

#include <QList>

namespace rescheduling {

inline const QString kScheduleScreen = QStringLiteral("TFRMYAPTBL");

// The schedule the restructuring screen asks for: its option's count and amount, and the first
// due date as its fields hold it.
struct ScheduleRequest {
    int count = 0;
    Money amount;
    QString day, month, year;
};

// "YAPILANDIRMA ÖDEME TABLOSU": the simulated schedule of the restructuring screen's option,
// N equal amounts from the first due date, the day the month lacks becoming its last day. The
// rows live in the window; Esc closes it, F7 prints it.
class TFRMYAPTBL : public shell::ZForm {
public:
    TFRMYAPTBL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"
    QPushButton* BtnYazdir = nullptr;  // "F7- Yazdır"

    // The schedule the next showing lists.
    void setSchedule(const ScheduleRequest& schedule) { schedule_ = schedule; }
    // What the print takes from the restructuring screen.
    void setPrintHead(const RestructuringPrintHead& head) { head_ = head; }
    const QList<ScheduleRow>& rows() const { return rows_; }

    void GECDOLDUR();
    void BtnYazdirClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    RestructuringPrintHead head_;
    ScheduleRequest schedule_;
    QList<ScheduleRow> rows_;
    qint64 scratchNo_ = 0;
};

} // namespace rescheduling
