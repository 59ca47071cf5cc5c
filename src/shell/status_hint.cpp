/*
 * Keeps one hint and its owner for the whole program, and signals listeners only when a call
 * really changes something.
 */
#include "shell/status_hint.h"

namespace shell {

StatusHint& StatusHint::instance()
{
    static StatusHint hint;
    return hint;
}

void StatusHint::show(const QObject* owner, const QString& text)
{
    // Compared before the members are overwritten.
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

} // namespace shell
