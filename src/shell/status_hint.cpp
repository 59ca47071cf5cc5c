#include "shell/status_hint.h"

#include <QAbstractButton>
#include <QEvent>
#include <QVariant>

namespace shell {

StatusHint& StatusHint::instance()
{
    static StatusHint hint;
    return hint;
}

void StatusHint::show(const QObject* owner, const QString& text)
{
    const bool same = owner_ == owner && text_ == text;
    owner_ = owner;
    text_ = text;
    if (!same) emit changed(text_);
}

void StatusHint::clear(const QObject* owner)
{
    if (owner_ != owner || text_.isEmpty()) return;
    owner_ = nullptr;
    text_.clear();
    emit changed(text_);
}

namespace {

const char* const kReasonProperty = "zerpaDisabledReason";
const char* const kOwnToolTipProperty = "zerpaOwnToolTip";

// Watches a button that was given a reason: a click while disabled shows it (a disabled button
// gets no click of its own, but its event filters still see the press), and enabling it drops it.
class DisabledReasonFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button) return false;
        if (event->type() == QEvent::EnabledChange && button->isEnabled()) {
            if (button->property(kReasonProperty).isValid()) {
                button->setToolTip(button->property(kOwnToolTipProperty).toString());
                button->setProperty(kReasonProperty, QVariant());
            }
        } else if (event->type() == QEvent::MouseButtonPress && !button->isEnabled()) {
            const QString reason = disabledReason(button);
            if (!reason.isEmpty()) StatusHint::instance().show(button->window(), reason);
        }
        return false;
    }
};

} // namespace

void explainDisabled(QAbstractButton* button, const QString& reason)
{
    if (!button) return;
    if (!button->property(kReasonProperty).isValid())
        button->setProperty(kOwnToolTipProperty, button->toolTip());
    button->setEnabled(false);
    if (reason.isEmpty()) return;
    button->setProperty(kReasonProperty, reason);
    button->setToolTip(reason);
    if (!button->findChild<DisabledReasonFilter*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(new DisabledReasonFilter(button));
}

QString disabledReason(const QAbstractButton* button)
{
    if (!button || button->isEnabled()) return {};
    return button->property(kReasonProperty).toString();
}

} // namespace shell
