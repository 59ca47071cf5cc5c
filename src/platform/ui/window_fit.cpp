#include "platform/ui/window_fit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

const char* const kFitsHeadsProperty = "zerpaFitsHeads";

void fitHeads(QHeaderView* header)
{
    if (!header->model()) return;
    const int last = header->count() - 1;
    for (int i = 0; i <= last; ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(i);
        if (mode == QHeaderView::Stretch || mode == QHeaderView::ResizeToContents) continue;
        if (header->stretchLastSection() && header->visualIndex(i) == last) continue;
        const int need = headWidth(header, i);
        if (header->sectionSize(i) < need) header->resizeSection(i, need);
    }
}

// Follows the model of a grid's head row: the heads are fitted again when that model resets or
// changes a head's text, and at once when the grid is given another model. A model with as many
// columns as the last changes no section count, but every model a view is given brings a new
// selection model, made as a child of the head row, while the view is still taking it.
class HeadRowWatch : public QObject {
public:
    explicit HeadRowWatch(QHeaderView* header)
        : QObject(header), header_(header)
    {
        follow();
        header->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && header_->model() != model_) {
            follow();
            fitHeads(header_);
        }
        return false;
    }

private:
    void follow()
    {
        for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
        connections_.clear();
        model_ = header_->model();
        if (!model_) return;
        QHeaderView* header = header_;
        connections_ << connect(model_, &QAbstractItemModel::headerDataChanged, header, [header] { fitHeads(header); })
                     << connect(model_, &QAbstractItemModel::modelReset, header, [header] { fitHeads(header); });
    }

    QHeaderView* const header_;
    QPointer<QAbstractItemModel> model_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace

QMargins windowFrame(const QWidget* window)
{
    if (!window) return {};
    if (window->windowFlags() & Qt::FramelessWindowHint) return {};
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop: return {};
    default: break;
    }
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins told(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    // A side the platform tells narrower than the assumed frame (nothing yet, or a frame of a
    // few pixels where no window manager decorates) counts as the assumed one.
    return QMargins(std::max(told.left(), kAssumedWindowFrame.left()), std::max(told.top(), kAssumedWindowFrame.top()),
                    std::max(told.right(), kAssumedWindowFrame.right()),
                    std::max(told.bottom(), kAssumedWindowFrame.bottom()));
}

QRect outerGeometry(const QWidget* window)
{
    return window ? window->geometry().marginsAdded(windowFrame(window)) : QRect();
}

int titleWidth(const QWidget* window)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QString title = window ? window->windowTitle() : QString();
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarControlsWidth;
}

int headWidth(const QHeaderView* header, int logicalIndex)
{
    const QAbstractItemModel* model = header->model();
    if (!model) return 0;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = header->orientation();
    option.section = logicalIndex;
    option.textAlignment = header->defaultAlignment();
    option.text = model->headerData(logicalIndex, header->orientation(), Qt::DisplayRole).toString();
    const QVariant font = model->headerData(logicalIndex, header->orientation(), Qt::FontRole);
    QFont shown = font.canConvert<QFont>() ? font.value<QFont>() : header->font();
    // A head row that highlights the selection draws the head of every column the selection
    // touches in bold (a grid that selects whole rows: every head once a row is chosen): the head
    // is as wide as its bold text.
    if (header->highlightSections()) shown.setBold(true);
    option.fontMetrics = QFontMetrics(shown);
    const QVariant icon = model->headerData(logicalIndex, header->orientation(), Qt::DecorationRole);
    option.icon = qvariant_cast<QIcon>(icon);
    int width = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
    if (header->isSortIndicatorShown())
        width += option.fontMetrics.height() + header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    return width;
}

void fitColumnHeads(QWidget* window)
{
    if (!window) return;
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal) continue;
        if (!header->property(kFitsHeadsProperty).toBool()) {
            header->setProperty(kFitsHeadsProperty, true);
            // The heads of a grid filled later (a query, another model) are fitted again.
            QObject::connect(header, &QHeaderView::sectionCountChanged, header, [header] { fitHeads(header); });
            new HeadRowWatch(header);
        }
        fitHeads(header);
    }
}

void placeWindow(QWidget* window, QWidget* opener)
{
    if (!window) return;
    if (opener == window || (opener && !opener->isVisible())) opener = nullptr;
    // Layout requests posted while the window filled itself in are settled first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (window->layout()) window->layout()->activate();
    QScreen* screen = opener ? opener->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = windowFrame(window);
    const QSize room = area.size().shrunkBy(frame);
    // As wide as its title needs where there is room; within the room, as small as its layout
    // allows when larger.
    QSize size = window->size();
    size.setWidth(std::max(size.width(), std::min(titleWidth(window), room.width())));
    size = size.boundedTo(room);
    if (size != window->size()) window->resize(size);
    QRect placed(QPoint(0, 0), window->size().grownBy(frame));
    placed.moveCenter(opener ? outerGeometry(opener).center() : area.center());
    // Never partly off the screen: the title bar and the buttons stay within reach.
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    // A move places the frame where the platform knows it, and the window itself where it does
    // not yet (the frame then comes round it).
    const QPoint told = window->geometry().topLeft() - window->pos();
    window->move(placed.topLeft() + QPoint(frame.left(), frame.top()) - told);
}

} // namespace ui
