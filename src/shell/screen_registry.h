#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace shell {

class ZForm;

// Screens by their window names ("TFRMTAHSIL"). A screen is created on first use and kept until
// the program ends, so it keeps its state between openings; earlier subsystems open later ones
// through here instead of by include.
class ScreenRegistry {
public:
    using Factory = std::function<ZForm*()>;

    static ScreenRegistry& instance();

    void registerScreen(const QString& name, Factory factory);
    // Takes a screen's registration away (freeing a screen made from it) and returns its
    // factory, empty when there was none; tests put stand-ins in a real screen's place with it.
    Factory unregisterScreen(const QString& name);
    bool has(const QString& name) const { return factories_.contains(name); }
    // Every registered name, sorted.
    QStringList names() const;
    // The screen, created on first use; nullptr when no such screen is registered.
    ZForm* screen(const QString& name);
    bool isCreated(const QString& name) const;
    // The screen as its own class, for a caller that may include that class; nullptr when it is
    // not registered or is another class (a test's stand-in).
    template <typename Window>
    Window* screenAs(const QString& name) { return dynamic_cast<Window*>(screen(name)); }
    // Frees every created screen (program end; tests).
    void destroyAll();

private:
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<ZForm>> screens_;
};

} // namespace shell
