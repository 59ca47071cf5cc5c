#include "office/tfrmylgir.h"

#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TFRMYLGIR::TFRMYLGIR(QWidget* parent) : ZForm(parent)
{
    setObjectName("TFRMYLGIR");
    setWindowTitle(QStringLiteral("VERGİ YILI"));
    auto* outer = new QVBoxLayout(this);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout);
    layout->addWidget(new QLabel("Vergi Yılı", this));
    MEYIL = new QLineEdit(this);
    MEYIL->setObjectName("MEYIL");
    // Four digits at most, also for a pasted text: anything else, a longer number too (which a
    // length limit would cut to a different year), never reaches the field.
    MEYIL->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), MEYIL));
    MEYIL->installEventFilter(this);
    layout->addWidget(MEYIL);
    outer->addLayout(buttonRow(this, {{&BtnKabul, QStringLiteral("Enter-Kabul")}, {&BtnVazgec, QStringLiteral("ESC-Vazgeç")}},
                               RowAlign::Right));
    // The button accepts as Enter in the field does, with the same checks.
    bindCommand(Command::Save, BtnKabul, [this] { enterPressed(); });
    bindCommand(Command::Exit, BtnVazgec, [this] { closeFromButton(false); });
}

std::optional<QString> TFRMYLGIR::askYear(const QString& preset)
{
    MEYIL->setText(preset);
    exec();
    if (!accepted()) return std::nullopt;
    return MEYIL->text();
}

void TFRMYLGIR::enterPressed()
{
    const QString text = MEYIL->text();
    if (text.isEmpty()) return;
    // An incomplete year is no number; the error says so and the dialog stays open.
    if (text.size() != 4) {
        showUnexpectedError("'" + text + "' geçerli bir yıl değil.");
        return;
    }
    const QString workYear = workYear_.isEmpty() ? globalSettings().registry.YIL : workYear_;
    if (text.toInt() > workYear.toInt()) {
        showWarning("Gelecek yıllar için hesap yapılamaz.");
        MEYIL->setText(workYear);
        return;
    }
    closeFromButton(true);
}

bool TFRMYLGIR::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MEYIL && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enterPressed();
            return true;
        }
        if (key->key() == Qt::Key_Escape) return false;   // the window's exit command
        // Cut, copy, paste and select-all keep working; the validator checks what is pasted.
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::SelectAll))
            return false;
        // Only digits, backspace and the keys that move inside the field reach it.
        const QString t = key->text();
        const bool digit = t.size() == 1 && t[0] >= '0' && t[0] <= '9';
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left ||
                             key->key() == Qt::Key_Right || key->key() == Qt::Key_Home ||
                             key->key() == Qt::Key_End || key->key() == Qt::Key_Delete ||
                             key->key() == Qt::Key_Tab;
        if (!digit && !editing) return true;
    }
    return ZForm::eventFilter(watched, event);
}

} // namespace shell
