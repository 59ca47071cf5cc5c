/*
 * Builds the label boxes of the renumbering windows, fills them with the source and the chosen
 * person, and runs the save these windows have in common. The box builders create the labels and
 * hand them back through the caller's pointers, so a box must be built before showRenumberSource
 * or showChosenPerson writes into it. saveRenumbering leaves the writing to the caller's `change`
 * and turns its result into a message, an outcome and, once the window is done, its closing.
 */
#include "registry/renumbering_panels.h"

#include "platform/db/db_error.h"
#include "shell/messages.h"
#include "shell/zform.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace registry {

namespace {

QLabel* panelLabel(QWidget* parent, int minimumWidth)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(minimumWidth);
    return label;
}

// Appends to a form that may already hold rows, which lets chosenBox put its number row first.
// Every `row.second` must point to a real pointer variable, since it is written without a check;
// the box is the label's Qt parent and deletes it.
void addRows(QGroupBox* box, QFormLayout* form, int minimumWidth, std::initializer_list<PanelRow> rows)
{
    for (const PanelRow& row : rows) {
        *row.second = panelLabel(box, minimumWidth);
        form->addRow(row.first, *row.second);
    }
}

} // namespace

QGroupBox* panelBox(QWidget* parent, const QString& title, int minimumWidth, std::initializer_list<PanelRow> rows)
{
    auto* box = new QGroupBox(title, parent);
    addRows(box, new QFormLayout(box), minimumWidth, rows);
    return box;
}

QGroupBox* chosenBox(QWidget* parent, const QString& title, int minimumWidth, PanelRow numberRow, QToolButton** search,
                     std::initializer_list<PanelRow> rows)
{
    auto* box = new QGroupBox(title, parent);
    auto* form = new QFormLayout(box);
    // Created without a parent: form->addRow below takes the layout over.
    auto* line = new QHBoxLayout;
    *numberRow.second = panelLabel(box, minimumWidth);
    *search = new QToolButton(box);
    (*search)->setText(QStringLiteral("..."));
    // Stretch 1 gives the label the spare width, while the button keeps its own size.
    line->addWidget(*numberRow.second, 1);
    line->addWidget(*search);
    form->addRow(numberRow.first, line);
    addRows(box, form, minimumWidth, rows);
    return box;
}

QGroupBox* sourcePersonBox(QWidget* parent, const QString& title, QLabel** mukNo, QLabel** adSoyad, QLabel** baba,
                           QLabel** sicilNo, QLabel** meslek, QLabel** cins)
{
    return panelBox(parent, title, 220,
                    {{QStringLiteral(" Mükellef No"), mukNo},
                     {QStringLiteral(" Adı ve Soyadı"), adSoyad},
                     {QStringLiteral(" Baba Adı"), baba},
                     {QStringLiteral(" Sicil Numarası"), sicilNo},
                     {QStringLiteral(" Mesleği"), meslek},
                     {QStringLiteral(" Cinsiyeti"), cins}});
}

QGroupBox* chosenPersonBox(QWidget* parent, const QString& title, const QString& numberCaption,
                           const QString& activityCaption, QLabel** number, QToolButton** search, QLabel** adSoyad,
                           QLabel** tur, QLabel** cins, QLabel** baba, QLabel** faaliyet)
{
    return chosenBox(parent, title, 220, {numberCaption, number}, search,
                     {{QStringLiteral(" Adı ve Soyadı"), adSoyad},
                      {QStringLiteral(" Tür"), tur},
                      {QStringLiteral(" Cinsiyeti"), cins},
                      {QStringLiteral(" Baba Adı"), baba},
                      {activityCaption, faaliyet}});
}

RenumberSource readRenumberSource(db::Connection& connection, qint64 taxpayerNo)
{
    RenumberSource source;
    // Each missing stage empties the next: a number of 0 or less is not looked up, no record gives
    // person 0, and person 0 gives a default panel without a query.
    source.record = taxpayerNo > 0 ? loadTaxpayer(connection, taxpayerNo) : std::nullopt;
    source.person = source.record ? source.record->TEKSICNO : 0;
    source.panel = (source.person > 0 ? readPersonPanel(connection, source.person) : std::nullopt)
                       .value_or(PersonPanel{});
    return source;
}

void showRenumberSource(const RenumberSource& source, QLabel* mukNo, QLabel* adSoyad, QLabel* baba, QLabel* sicilNo)
{
    mukNo->setText(source.record ? QString::number(source.record->MUKNO) : QString());
    adSoyad->setText(source.panel.BILGI());
    baba->setText(source.panel.BABA);
    sicilNo->setText(source.person > 0 ? QString::number(source.person) : QString());
}

void showChosenPerson(const std::optional<PersonPanel>& person, const QString& number, QLabel* numberLabel,
                      const ChosenLabels& labels)
{
    // With nobody chosen a default panel is shown, so every label is rewritten and no text of an
    // earlier choice stays behind.
    const PersonPanel p = person.value_or(PersonPanel{});
    numberLabel->setText(number);
    labels.adSoyad->setText(p.BILGI());
    labels.tur->setText(personKindCaption(p.TUR));
    labels.cins->setText(p.CINSText());
    labels.baba->setText(p.BABA);
    labels.faaliyet->setText(p.MESLEK);
}

RenumberOutcome saveRenumbering(shell::ZForm& window, const RenumberingSave& step, qint64 from, qint64 to,
                                const std::function<RenumberProblem()>& change, const std::function<void()>& made)
{
    // Checked before the question, so the user is not asked to confirm a choice that cannot be
    // carried out.
    if (const RenumberProblem p = choiceProblem(step.kind, from, to); p != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(step.kind, p));
        return RenumberOutcome::Refused;
    }
    if (!shell::askYesNo(step.question)) return RenumberOutcome::Declined;
    RenumberProblem problem = RenumberProblem::None;
    try {
        // Only a DbError becomes a message here; another exception goes on to the caller with the
        // window not yet closed.
        problem = change();
    } catch (const db::DbError& e) {
        shell::showWarning(db::withReason(step.failedMessage, e));
        window.closeFromButton(false);
        return RenumberOutcome::Failed;
    }
    if (problem != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(step.kind, problem));
        // The user has already seen the reason. Without `retryWhenNumberTaken`, a taken number
        // closes the window as left, like the other refusals.
        if (step.retryWhenNumberTaken && problem == RenumberProblem::NumberTaken) return RenumberOutcome::Retry;
        window.closeFromButton(false);
        return RenumberOutcome::Failed;
    }
    // `made` may be empty, and calling an empty std::function would throw. It runs while the
    // window is still open.
    if (made) made();
    shell::showInformation(step.doneMessage);
    window.closeFromButton(true);
    return RenumberOutcome::Made;
}

} // namespace registry
