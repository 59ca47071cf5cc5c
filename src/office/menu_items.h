#pragma once

#include <QList>
#include <QString>

namespace shell {

class HeldRights;
struct MenuEntry;

// One item of the main menu as the menu builds it, with its children.
struct MenuItem {
    QString name;       // the item's object name, to find its action again
    QString caption;
    // The right whose view letter "H" hides this item; empty for an item that names none.
    QString rightCode;
    // The design state: an item hidden by design stays hidden whatever the rights say.
    bool visible = true;
    QList<MenuItem> children;
};

// The menu as the user may see it, worked out from the full menu (never from an earlier
// result, so a second login shows again what the first user could not see):
// - an item with a right is shown only when its view letter is "E": "H", an empty or unexpected
//   letter and a code the user holds no row for hide it, as isAllowed refuses them;
// - a top menu without a right of its own is hidden as well when it holds coded items and every
//   one of them was hidden; its uncoded items go with it.
QList<MenuItem> MENUYAP(const QList<MenuItem>& fullMenu, const HeldRights& rights);

// The menu table as a tree of items (children under the entry whose path is their parent's),
// in table order; items hidden at design start hidden.
QList<MenuItem> menuItemsFrom(const QList<MenuEntry>& entries);

} // namespace shell
