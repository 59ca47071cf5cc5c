#pragma once

// "A print is on the screen": a flag of the settings (PrintingInProgress, or
// NestedPrintingInProgress for a print over a window that is itself over a list) that the windows
// under the print read when they are shown again, to keep their rows instead of reading anew.
// One scope raises it for one print; where the flag stands once the scope ends is the print's
// kind (`After`):
//   Lowered         down again (also when the print ends by an exception): a list that reads
//                   again after its print;
//   Kept            stays up after the print: the window under it keeps its rows until the menu
//                   opens its next window, which lowers it;
//   KeptIfPrinted   stays up when the print went ahead (printed()); a print that did not (the
//                   printer set-up cancelled, the run stopped, a failure) leaves the flag as it
//                   was before;
//   LoweredUnlessPrinted  the same, but a print that did not go ahead leaves the flag down.
namespace shell {

class PrintingFlag {
public:
    enum class After { Lowered, Kept, KeptIfPrinted, LoweredUnlessPrinted };

    explicit PrintingFlag(bool& flag, After after = After::Lowered) : flag_(flag), before_(flag), after_(after)
    {
        flag_ = true;
    }
    ~PrintingFlag()
    {
        switch (after_) {
        case After::Lowered: flag_ = false; break;
        case After::Kept: break;
        case After::KeptIfPrinted:
            if (!printed_) flag_ = before_;
            break;
        case After::LoweredUnlessPrinted:
            if (!printed_) flag_ = false;
            break;
        }
    }
    PrintingFlag(const PrintingFlag&) = delete;
    PrintingFlag& operator=(const PrintingFlag&) = delete;

    // The print went ahead (shown or sent to the printer): the flag stays as `After` says.
    void printed() { printed_ = true; }
    // The same, from whether it did.
    void printed(bool went) { printed_ = went; }

private:
    bool& flag_;
    const bool before_;
    const After after_;
    bool printed_ = false;
};

} // namespace shell
