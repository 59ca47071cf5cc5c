/*
 * Builds a small dialog with one date field, which the "Tamam" button and the Enter key in the
 * field both close with a true result; the caller then reads the choice through date().
 */
#include "office/tfrmtargir.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TFRMTARGIR::TFRMTARGIR(QWidget* parent) : ZForm(parent)
{
    setObjectName("TFRMTARGIR");
    setWindowTitle(QStringLiteral("MAKBUZ BAŞLANGIÇ TARİHİ"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Makbuz Başlangıç Tarihi", this));
    field = new QDateEdit(this);
    field->setDisplayFormat("dd.MM.yyyy");
    field->installEventFilter(this);
    layout->addWidget(field);
    auto* ok = new QPushButton("Tamam", this);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { closeFromButton(true); });
}

QDate TFRMTARGIR::date() const
{
    return field->date();
}

bool TFRMTARGIR::eventFilter(QObject* watched, QEvent* event)
{
    // The main Return key and the keypad Enter are separate key codes, so both are tested.
    // Returning true consumes the key, so the date edit does not get it as well.
    if (watched == field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            closeFromButton(true);
            return true;
        }
    }
    return ZForm::eventFilter(watched, event);
}

} // namespace shell
