#pragma once

#include <QMargins>
#include <QRect>

class QHeaderView;
class QWidget;

// How every window of the program fits the display it is shown on: placed whole inside the
// screen's available area, title bar included, and made smaller when it is larger; its title and
// its column heads wide enough for their texts. The screen kit (shell::placeWindow) and the print
// preview place their windows with it.
namespace ui {

// The frame a window manager puts round a window: a title bar and thin borders. A window is
// placed before the window manager has decorated it (and some platforms never say), so until the
// platform tells a window its frame, this frame is assumed.
inline constexpr QMargins kAssumedWindowFrame{4, 32, 4, 4};
// What a title bar takes beside the title: the window's icon and its buttons.
inline constexpr int kTitleBarControlsWidth = 140;

// The frame of a top-level window: as the platform tells it, each side at least as wide as the
// assumed frame; nothing for a window drawn without a frame (a splash, a pop-up).
QMargins windowFrame(const QWidget* window);
// The window with its frame, on the screen.
QRect outerGeometry(const QWidget* window);
// The width a window needs to show its whole title in its title bar.
int titleWidth(const QWidget* window);

// The width a column head needs for its text.
int headWidth(const QHeaderView* header, int logicalIndex);
// Widens every column head of the window narrower than its text; a head keeps doing so as its
// model and texts change.
void fitColumnHeads(QWidget* window);

// Fits a top-level window into the available area of its screen, its frame included (made as
// small as its layout allows when larger, as wide as its title needs where there is room), and
// centres it over the opener, or over the screen when there is none or the opener is not shown;
// never partly off the screen. Call it once the window has its size.
void placeWindow(QWidget* window, QWidget* opener);

} // namespace ui
