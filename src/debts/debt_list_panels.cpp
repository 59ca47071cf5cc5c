/*
 * Builds the filter controls of the debt lists and reads the choices back. Each builder stores a
 * number with its choice, a button id or item data, and the matching reader depends on that
 * number, not on the caption.
 */
#include "debts/debt_list_panels.h"

#include "platform/report/report_layout.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace debts {

QButtonGroup* addOrderBox(QWidget* owner, QBoxLayout* into)
{
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), owner);
    auto* orderLayout = new QVBoxLayout(orderBox);
    auto* group = new QButtonGroup(owner);
    // Ids follow the caption order, and orderOf takes 1 as by name, so reordering the captions
    // means changing it too.
    int id = 0;
    for (const QString& caption : {QStringLiteral("Mükellef No"), QStringLiteral("Adı,Soyadı")}) {
        auto* b = new QRadioButton(caption, orderBox);
        group->addButton(b, id++);
        orderLayout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    into->addWidget(orderBox);
    return group;
}

DebtListOrder orderOf(const QButtonGroup* group)
{
    // With no button checked the id is -1, which falls to ByNumber.
    return group->checkedId() == 1 ? DebtListOrder::ByName : DebtListOrder::ByNumber;
}

QComboBox* personTypeBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (PersonType t : {PersonType::All, PersonType::Private, PersonType::Corporate, PersonType::Public})
        box->addItem(personTypeText(t), static_cast<int>(t));
    return box;
}

PersonType personTypeOf(const QComboBox* box)
{
    return static_cast<PersonType>(box->currentData().toInt());
}

bool swallowKey(QKeyEvent* event, std::initializer_list<int> keys)
{
    for (int k : keys)
        if (event->key() == k) {
            // Accepting keeps Qt from passing the key on to the parent widget.
            event->accept();
            return true;
        }
    return false;
}

QString listAmount(const Money& m)
{
    return report::amountText(m.units());
}

} // namespace debts
