#include "office/menu_items.h"

#include "office/menu_table.h"
#include "shell/rights.h"

namespace shell {

namespace {

bool hiddenByRight(const MenuItem& item, const HeldRights& rights)
{
    return !item.rightCode.isEmpty() && rights.HAKBUL(item.rightCode).G != QLatin1String("E");
}

// Applies the item rule to the item and everything under it; counts the coded items met and
// how many of them the rights hid.
MenuItem applyItemRule(const MenuItem& item, const HeldRights& rights, int& coded, int& hidden)
{
    MenuItem out = item;
    if (!item.rightCode.isEmpty()) {
        ++coded;
        if (hiddenByRight(item, rights)) {
            ++hidden;
            out.visible = false;
        }
    }
    out.children.clear();
    for (const MenuItem& child : item.children) out.children.append(applyItemRule(child, rights, coded, hidden));
    return out;
}

// The list that holds the item at `path` (its parent's children), or nullptr when a parent is
// missing from the table.
QList<MenuItem>* siblingsOf(QList<MenuItem>& top, const QStringList& path)
{
    QList<MenuItem>* level = &top;
    for (int i = 0; i + 1 < path.size(); ++i) {
        MenuItem* parent = nullptr;
        for (MenuItem& candidate : *level)
            if (candidate.caption == path[i]) parent = &candidate;
        if (!parent) return nullptr;
        level = &parent->children;
    }
    return level;
}

} // namespace

QList<MenuItem> MENUYAP(const QList<MenuItem>& fullMenu, const HeldRights& rights)
{
    QList<MenuItem> result;
    for (const MenuItem& top : fullMenu) {
        int coded = 0;
        int hidden = 0;
        MenuItem out = applyItemRule(top, rights, coded, hidden);
        if (top.rightCode.isEmpty() && coded > 0 && hidden == coded) out.visible = false;
        result.append(out);
    }
    return result;
}

QList<MenuItem> menuItemsFrom(const QList<MenuEntry>& entries)
{
    QList<MenuItem> top;
    for (const MenuEntry& entry : entries) {
        if (entry.path.isEmpty()) continue;
        QList<MenuItem>* siblings = siblingsOf(top, entry.path);
        if (!siblings) continue;
        MenuItem item;
        item.name = entry.name;
        item.caption = entry.path.last();
        item.rightCode = entry.right ? QString::number(entry.right) : QString();
        item.visible = !entry.hiddenAtDesign;
        siblings->append(item);
    }
    return top;
}

} // namespace shell
