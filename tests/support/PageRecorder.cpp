/*
 * Records what a report, picture or widget paints as data instead of pixels. A paint device of the
 * page's size gives QPainter an engine that appends texts, lines and frames, in device
 * coordinates, to a RecordedPage, whose queries then search those lists. The record functions use
 * a fresh page and device for each sheet; the page must outlive its device, which holds a plain
 * pointer to it. renderReportPages runs the same layout and page loop over images.
 */
#include "PageRecorder.h"

#include "ui/ReportPages.h"
#include "ui/ReportPreview.h"
#include "ui/Seam.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vantor::test {

namespace {

// A4 at 96 dots per inch.
constexpr int kShortSide = 794;
// 297 mm / 25.4 * 96 is 1122.5, rounded up; the short side, 210 mm, gives 793.7.
constexpr int kLongSide = 1123;

class RecordingEngine : public QPaintEngine {
public:
    // AllFeatures keeps QPainter from emulating anything itself, so text and shapes arrive
    // untransformed and the engine has to apply the transform.
    explicit RecordingEngine(RecordedPage* page) : QPaintEngine(AllFeatures), m_page(page) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& state) override {
        // Only the parts flagged as changed are taken; transform and pen are kept for the draw
        // calls that follow.
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
    }
    // Pixmaps leave no trace in the record.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // Text kept on one line holds no-break spaces: they read as blanks.
        const QString text = item.text().replace(QChar::Nbsp, QLatin1Char(' '));
        // The point given is the start of the baseline: at y 100 with ascent 12 and descent 3 the
        // box runs from 88 to 103.
        const QRectF box = m_transform.mapRect(
            QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        // A line drawn in several runs (a change of font or of fallback font) is one text.
        if (!m_page->texts.empty()) {
            RecordedPage::Text& last = m_page->texts.back();
            // Only the text recorded just before can be continued, and only when this one starts
            // where it ended: after a run ending at x 120, one at 120.5 joins it and one at 125 is
            // a new text.
            if (std::abs(last.box.bottom() - box.bottom()) < 2 &&
                std::abs(last.box.right() - box.left()) < 1) {
                last.text += text;
                last.box = last.box.united(box);
                return;
            }
        }
        m_page->texts.push_back({text, box});
    }
    void drawLines(const QLineF* lines, int count) override {
        if (m_pen.style() == Qt::NoPen)
            return;
        for (int i = 0; i < count; ++i)
            m_page->lines.push_back(m_transform.map(lines[i]));
    }
    void drawRects(const QRectF* rects, int count) override {
        // A rectangle that is only filled has no pen and is not recorded as a frame.
        if (m_pen.style() == Qt::NoPen)
            return;
        for (int i = 0; i < count; ++i)
            m_page->frames.push_back(m_transform.mapRect(rects[i]));
    }
    void drawPath(const QPainterPath& path) override {
        // Curves come out as chains of short straight lines, each recorded separately.
        for (const QPolygonF& polygon : path.toSubpathPolygons())
            drawPolygon(polygon.constData(), int(polygon.size()), OddEvenMode);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        if (m_pen.style() == Qt::NoPen)
            return;
        for (int i = 0; i + 1 < count; ++i)
            m_page->lines.push_back(m_transform.map(QLineF(points[i], points[i + 1])));
    }

private:
    RecordedPage* m_page;
    QTransform m_transform;
    QPen m_pen;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QSize& size, RecordedPage* page) : m_size(size), m_engine(page) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // A fixed 96 dots per inch makes point sizes come out the same whatever screen the test runs
    // on. The millimetres follow from it: 794 * 25.4 / 96 is 210.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / 96);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / 96);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    // paintEngine() is const but must hand out a pointer the painter can change.
    mutable RecordingEngine m_engine;
};

QSize paperSize(bool landscape) {
    return landscape ? QSize(kLongSide, kShortSide) : QSize(kShortSide, kLongSide);
}

} // namespace

RecordedPage::Text RecordedPage::find(const QString& part) const {
    // The first match in painting order wins; without one, the result has an empty text and box.
    for (const Text& text : texts)
        if (text.text.contains(part))
            return text;
    return {};
}

std::vector<RecordedPage::Text> RecordedPage::textsBetween(double top, double bottom) const {
    std::vector<Text> found;
    // The upper bound is excluded, so adjoining bands never share a text: a centre at 100 belongs
    // to 100–200, not to 0–100.
    for (const Text& text : texts)
        if (text.box.center().y() >= top && text.box.center().y() < bottom)
            found.push_back(text);
    return found;
}

std::vector<QLineF> RecordedPage::horizontalLines() const {
    std::vector<QLineF> found;
    // Allows a slight slant but drops mere dots; the longest lines come first.
    for (const QLineF& line : lines)
        if (std::abs(line.dy()) < 0.5 && std::abs(line.dx()) > 0.5)
            found.push_back(line);
    std::sort(found.begin(), found.end(),
              [](const QLineF& a, const QLineF& b) { return std::abs(a.dx()) > std::abs(b.dx()); });
    return found;
}

bool RecordedPage::textsOverlap() const {
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF common = texts[i].box.intersected(texts[j].box);
            // Boxes may share up to one pixel in either direction, so rounding between neighbours
            // is no overlap.
            if (common.width() > 1 && common.height() > 1)
                return true;
        }
    return false;
}

std::vector<RecordedPage::Text> RecordedPage::textsSmallerThan(double points) const {
    std::vector<Text> found;
    // The box spans ascent and descent, hence the factor 1.1: for 8 points the limit is 8 * 96 /
    // 72 * 1.1, about 11.7 px.
    for (const Text& text : texts)
        if (!text.text.trimmed().isEmpty() && text.box.height() < 1.1 * points * 96 / 72)
            found.push_back(text);
    return found;
}

std::vector<RecordedPage> recordReportPages(const ui::Report& report, bool landscape) {
    const QSize size = paperSize(landscape);
    std::vector<RecordedPage> pages;
    RecordedPage probe;
    // Serves only to give the layout its metrics; whatever were drawn on it would end in the
    // probe, which is not returned.
    RecordingDevice layoutDevice(size, &probe);
    const std::unique_ptr<ui::PagedReport> laidOut = report.layOut(&layoutDevice, QSizeF(size));
    for (int page = 0; laidOut->hasPage(page); ++page) {
        RecordedPage recorded;
        recorded.size = QSizeF(size);
        recorded.body = laidOut->body();
        RecordingDevice device(size, &recorded);
        QPainter painter(&device);
        laidOut->paintPage(painter, page);
        // Painting has to end before the page is moved away, since the device still points to it.
        painter.end();
        pages.push_back(std::move(recorded));
    }
    return pages;
}

std::vector<RecordedPage> recordReportPages(const QTextDocument& document, bool landscape) {
    return recordReportPages(ui::DocumentReport(document), landscape);
}

RecordedPage recordPicturePage(const QPicture& page, bool landscape) {
    const QSize size = paperSize(landscape);
    RecordedPage recorded;
    recorded.size = QSizeF(size);
    // A picture page has no margins of its own here, so its body is the whole sheet.
    recorded.body = QRectF(QPointF(), QSizeF(size));
    RecordingDevice device(size, &recorded);
    QPainter painter(&device);
    ui::paintPicturePage(painter, page, QRect(QPoint(), size));
    painter.end();
    return recorded;
}

std::vector<RecordedPage> recordPreviewPages(QDialog& preview, bool landscape) {
    // The cast is unchecked, so the dialog passed must really be a ReportPreviewDialog.
    return recordReportPages(static_cast<ui::ReportPreviewDialog&>(preview).report(), landscape);
}

RecordedPage recordWidget(QWidget& widget) {
    RecordedPage recorded;
    recorded.size = QSizeF(widget.size());
    RecordingDevice device(widget.size(), &recorded);
    // DrawChildren alone leaves out the window background, so that fill does not enter the record.
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return recorded;
}

std::vector<QImage> renderReportPages(const ui::Report& report, bool landscape) {
    const QSize size = paperSize(landscape);
    QImage layoutDevice(size, QImage::Format_RGB32);
    const std::unique_ptr<ui::PagedReport> laidOut = report.layOut(&layoutDevice, QSizeF(size));
    std::vector<QImage> images;
    for (int page = 0; laidOut->hasPage(page); ++page) {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the paper has to be filled before painting.
        image.fill(Qt::white);
        QPainter painter(&image);
        laidOut->paintPage(painter, page);
        painter.end();
        images.push_back(image);
    }
    return images;
}

} // namespace vantor::test
