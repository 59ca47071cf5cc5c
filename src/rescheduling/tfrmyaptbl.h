#pragma once

#include "rescheduling/tqryaplst.h"
#include "shell/zform.h"

#include <QList>

namespace rescheduling {

inline const QString kScheduleScreen = QStringLiteral("TFRMYAPTBL");
inline const QString kScheduleCount = QStringLiteral("ScheduleCount");
inline const QString kScheduleAmount = QStringLiteral("ScheduleAmount");   // Money units
inline const QString kScheduleDay = QStringLiteral("ScheduleDay");
inline const QString kScheduleMonth = QStringLiteral("ScheduleMonth");
inline const QString kScheduleYear = QStringLiteral("ScheduleYear");

// "YAPILANDIRMA ÖDEME TABLOSU": the simulated schedule of the restructuring screen's option,
// N equal amounts from the first due date, the day the month lacks becoming its last day. The
// rows live in the window; Esc closes it, F7 prints it.
class TFRMYAPTBL : public shell::ZForm {
public:
    TFRMYAPTBL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"
    QPushButton* BtnYazdir = nullptr;  // "F7- Yazdır"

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
    QList<ScheduleRow> rows_;
    qint64 scratchNo_ = 0;
};

} // namespace rescheduling
