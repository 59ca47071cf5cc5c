/*
 * Creates screens by name on first use and hands the same form out until it is destroyed.
 * Factories and created forms are kept apart, so a form can go and be built again from its
 * factory.
 */
#include "shell/screen_registry.h"

#include "shell/zform.h"

namespace shell {

ScreenRegistry& ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::registerScreen(const QString& name, Factory factory)
{
    factories_.insert(name, std::move(factory));
}

ScreenRegistry::Factory ScreenRegistry::unregisterScreen(const QString& name)
{
    // The form is destroyed before its factory is handed back; an unknown name returns an empty
    // factory.
    if (auto it = screens_.find(name); it != screens_.end()) {
        if (!it.value().isNull()) delete it.value().data();
        screens_.erase(it);
    }
    return factories_.take(name);
}

QStringList ScreenRegistry::names() const
{
    QStringList list = factories_.keys();
    list.sort();
    return list;
}

ZForm* ScreenRegistry::screen(const QString& name)
{
    if (auto it = screens_.constFind(name); it != screens_.constEnd() && !it.value().isNull())
        return it.value();
    const auto factory = factories_.constFind(name);
    if (factory == factories_.constEnd()) return nullptr;
    ZForm* form = factory.value()();
    if (form) form->setObjectName(name);
    // Replaces an entry whose form has gone. A factory that returned null leaves a null entry,
    // which the next call treats as not created.
    screens_.insert(name, form);
    return form;
}

bool ScreenRegistry::isCreated(const QString& name) const
{
    const auto it = screens_.constFind(name);
    return it != screens_.constEnd() && !it.value().isNull();
}

void ScreenRegistry::destroyAll()
{
    for (auto& s : screens_)
        if (!s.isNull()) delete s.data();
    screens_.clear();
}

} // namespace shell
