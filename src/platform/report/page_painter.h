#pragma once

#include "platform/report/page_model.h"

#include <QString>

#include <stdexcept>

class QPainter;
class QPrinter;

namespace report {

// A report that could not be written or printed; the text says which file or printer.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Paints one page of the model with the paper's top left corner at the painter's origin;
// dotsPerMm is the scale from millimetres to the painter's device units (the zoom of a preview,
// the resolution of a printer). Fonts keep their size relative to the paper at any scale.
void paintPage(QPainter& painter, const PageModel& model, int page, double dotsPerMm);

// Writes every page into a PDF file; raises ReportError when the file cannot be written.
void writePdf(const PageModel& model, const QString& path);

// Gives the printer the report's paper and orientation and makes it print on the whole sheet,
// so that millimetres on the page model are millimetres on paper.
void preparePrinter(QPrinter& printer, const PageModel& model);

// Prints the model on a printer set up by the user (the page range chosen in the dialog is
// honoured); raises ReportError when the printer cannot be started.
void printPages(const PageModel& model, QPrinter& printer);

} // namespace report
