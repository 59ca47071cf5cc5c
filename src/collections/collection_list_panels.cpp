/*
 * Builds the small widgets the collection lists share and fills their filter boxes from the
 * database.
 */
#include "collections/collection_list_panels.h"

#include "platform/db/connection.h"
#include "shell/screen_panels.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

namespace collections {

QTableWidget* collectionGrid(QWidget* parent, const QStringList& heads)
{
    // Starts without rows; the column count follows the headings, so the two cannot differ.
    auto* g = new QTableWidget(0, int(heads.size()), parent);
    g->setHorizontalHeaderLabels(heads);
    shell::setUpListGrid(g);
    return g;
}

QLabel* dialogTitle(QWidget* parent, const QString& text)
{
    auto* title = new QLabel(text, parent);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

// The item has no owner yet; it passes to the table when the caller places it with setItem.
QTableWidgetItem* collectionCell(const QString& text, bool right)
{
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString gridDateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

void fillChoiceBox(db::Connection& connection, QComboBox* box, const QString& sql, bool codeAndName)
{
    // Emptied first, so that a refill does not double the entries.
    box->clear();
    box->addItem(QStringLiteral("TÜMÜ"));
    auto q = connection.prepare(sql);
    q.exec();
    while (q.next()) {
        // The "TÜMÜ" entry carries no data, and without `codeAndName` neither do the others; such
        // callers have to go by the text.
        if (codeAndName)
            box->addItem(q.value(1).toString(), q.value(0));
        else
            box->addItem(q.value(0).toString());
    }
    box->setCurrentIndex(0);
}

} // namespace collections
