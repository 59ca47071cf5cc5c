#pragma once

// Holds a "print on the screen" flag of the settings (PrintingInProgress) while it lives: the list
// screens skip their query on a showing meanwhile. The flag is cleared when the print ends, also
// when it ends by an exception.
namespace shell {

class PrintingFlag {
public:
    explicit PrintingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~PrintingFlag() { flag_ = false; }
    PrintingFlag(const PrintingFlag&) = delete;
    PrintingFlag& operator=(const PrintingFlag&) = delete;

private:
    bool& flag_;
};

} // namespace shell
