#pragma once

#include "platform/db/db_error.h"

#include <QString>
#include <stdexcept>

namespace rescheduling {

// Why the undo of a schedule stopped inside its unit, in the clerk's words: the second line of
// "DİKKAT! Hata Oluştuğundan işlem Yapılamadı." or "HATA ! İPTAL İŞLEMİ YAPILAMADI". The
// engine's own text and the database's error go to the log, never to the screen.
inline const QString kUndoLinesChanged =
    QStringLiteral("Ödenmemiş taksitler bu arada değişmiştir, işlem geri alındı.");
inline const QString kUndoArchiveChanged =
    QStringLiteral("Eski tahakkuk kayıtları bu arada değişmiştir, işlem geri alındı.");
inline const QString kUndoScheduleChanged =
    QStringLiteral("Taksit ve ödeme bilgileri kontrolden sonra değişmiştir, işlem geri alındı.");
inline const QString kUndoArchiveMarkedTwice =
    QStringLiteral("Eski tahakkuk kayıtlarından biri iki kez karşılandı, işlem geri alındı.");
inline const QString kUndoVoucherMissing = QStringLiteral("Taksit fişi bulunamadı, işlem geri alındı.");
inline const QString kUndoRestoreFailed =
    QStringLiteral("Eski tahakkuk kayıtları geri yüklenemedi, işlem geri alındı.");
// Any other failure that is no refusal of the database (a refusal says its own kind: another
// desk holds the rows, the link was lost ...).
inline const QString kUndoUnexpected =
    QStringLiteral("İşlem sırasında beklenmeyen bir hata oluştu, işlem geri alındı.");

// A stop of the undo's own: what() is the engine's text for the log, reason() the clerk's.
class UndoStopped : public std::runtime_error {
public:
    UndoStopped(const char* engineText, QString reason) : std::runtime_error(engineText), reason_(std::move(reason)) {}
    UndoStopped(const QString& engineText, QString reason)
        : std::runtime_error(engineText.toStdString()), reason_(std::move(reason))
    {
    }
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// The clerk's line for any failure of an undo unit: the stop's own reason, the database layer's
// sentences of a refusal, else kUndoUnexpected.
inline QString undoFailureReason(const std::exception& e)
{
    if (const auto* stopped = dynamic_cast<const UndoStopped*>(&e)) return stopped->reason();
    if (const auto* refused = dynamic_cast<const db::DbError*>(&e); refused && !refused->reason().isEmpty())
        return refused->reason();
    return kUndoUnexpected;
}

} // namespace rescheduling
