#pragma once

#include "ui/Seam.h"

#include <QString>

#include <cstdio>

namespace vantor::bench {

// The seam of a benchmark: a message (OK only) is answered OK, a question with the answer the
// benchmark chose; nothing is printed or opened. With report set, each message's text goes to
// standard error, since a benchmark that meets one has usually gone off its path.
class BenchSeam : public ui::Seam {
public:
    explicit BenchSeam(ui::NoticeAnswer questions, bool report = false)
        : m_questions(questions), m_report(report) {}
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString&, const QString&) override {
        return std::nullopt;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    bool printText(const QString&, ui::PageOrientation) override { return true; }
    bool printReport(const ui::Report&, ui::PageOrientation) override { return true; }
    bool printPage(const QPicture&, ui::PageOrientation) override { return true; }
    bool openUrl(const QUrl&) override { return true; }
    QString helpRoot() const override { return QString(); }

protected:
    ui::NoticeAnswer presentNotice(const ui::Notice& notice) override {
        if (m_report)
            std::fprintf(stderr, "unexpected message: %s\n", qPrintable(notice.text));
        return notice.buttons == ui::NoticeButtons::Ok ? ui::NoticeAnswer::Ok : m_questions;
    }

private:
    ui::NoticeAnswer m_questions;
    bool m_report;
};

} // namespace vantor::bench
