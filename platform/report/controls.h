#pragma once
// Controls placed in report bands. Positions are in report units relative to
// the band. A control that is not visible is not printed (the enabled switch of
// a designed report); its before-print hook may change it or veto it per band.
#include "barcode.h"
#include "expression.h"
#include "page.h"
#include "textlayout.h"

#include <QDateTime>
#include <functional>

namespace vxreport {

class Band;
class RowSource;

// What controls see while a band is laid out.
struct PrintContext
{
    const RowSource *source = nullptr; // null when the report has none or no rows
    int pageNumber = 1;
    QDateTime now;
};

class Control
{
  public:
    enum class Kind { Label, DBText, Memo, DBMemo, DBResult, SystemInfo, Image, DBImage, Barcode, Draw };

    explicit Control(Kind kind) : m_kind(kind) {}
    virtual ~Control() = default;
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    Kind kind() const { return m_kind; }
    bool isTextControl() const { return m_kind <= Kind::SystemInfo; }
    Band *band() const { return m_band; }

    QString name;
    int tag = 0; // free number of the layout (a class of controls treated alike)
    double left = 0, top = 0, width = 65, height = 16;
    bool visible = true;
    bool transparent = true;
    QColor background = Qt::white;
    bool borderLeft = false, borderTop = false, borderRight = false, borderBottom = false;
    // Runs before the control prints; clearing print leaves it out of this band.
    std::function<void(Control &, bool &print)> BeforePrint;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    // Height on the current record (grows for stretching memos).
    virtual double printHeight(const PrintContext &) const { return height; }
    // Whether the control has anything to print on the current record.
    virtual bool hasContent(const PrintContext &) const { return true; }
    // Appends the control's primitives; origin is the band's top-left on the page,
    // height is the one printHeight gave.
    void print(const PrintContext &ctx, const QPointF &origin, double h, std::vector<Primitive> &out) const;

  protected:
    virtual void draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const = 0;

  private:
    friend class Band;
    Kind m_kind;
    Band *m_band = nullptr;
};

// Common ground of every control that prints text.
class TextControl : public Control
{
  public:
    using Control::Control;
    QFont font = reportFont(QString(), 10);
    QColor color = Qt::black;
    Alignment alignment = Alignment::Left;
    VAlignment layout = VAlignment::Top;
    bool wordWrap = false;
    bool autoSize = false;    // width follows the text (left-aligned labels)
    bool autoStretch = false; // height grows with the text and makes the band grow
    // Text printed on the current record.
    virtual QString text(const PrintContext &ctx) const = 0;
    double printHeight(const PrintContext &ctx) const override;

  protected:
    void draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const override;
};

class Label : public TextControl
{
  public:
    Label() : TextControl(Kind::Label) {}
    QString caption;
    // Degrees the text is turned by: 0, 90 (reads upwards) or 270 (reads
    // downwards). A turned label lays its text out in its box stood on end
    // (the box's height is the line's width) and is clipped to that box; it
    // neither sizes itself nor stretches.
    int angle = 0;
    QString text(const PrintContext &) const override { return caption; }
    double printHeight(const PrintContext &ctx) const override;
    bool turned() const { return angle == 90 || angle == 270; }

  protected:
    void draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const override;
};

// A field of the current record under a display mask.
class DBText : public TextControl
{
  public:
    DBText() : TextControl(Kind::DBText) {}
    QString dataField;
    QString displayMask; // empty: the source's display format
    QString prefix;      // printed before the value
    bool hideWhenEmpty = false;
    QString text(const PrintContext &ctx) const override;
    bool hasContent(const PrintContext &ctx) const override;
    bool isNull(const PrintContext &ctx) const;

  protected:
    DBText(Kind k) : TextControl(k) {}
};

// Fixed lines of text.
class Memo : public TextControl
{
  public:
    Memo() : TextControl(Kind::Memo) { wordWrap = true; }
    QString lines;
    QString text(const PrintContext &) const override { return lines; }
};

// A text field of the current record, several lines.
class DBMemo : public DBText
{
  public:
    DBMemo() : DBText(Kind::DBMemo) { wordWrap = true; }
};

// An expression over the records printed so far (totals, counts, averages).
class DBResult : public TextControl
{
  public:
    DBResult() : TextControl(Kind::DBResult) {}
    void setExpression(const QString &text); // raises EReportError on bad text
    const QString &expressionText() const { return m_text; }
    QString displayMask;
    QString prefix;
    QVariant value(const PrintContext &ctx) const;
    QString text(const PrintContext &ctx) const override;
    void accumulate(const RowSource &source);
    void reset();

  private:
    QString m_text;
    Expression m_expr;
};

class SystemInfo : public TextControl
{
  public:
    enum Info { Date, Time, DateTime, PageNumber, PageCount, PageOfCount }; // PageOfCount: "2/5"
    SystemInfo() : TextControl(Kind::SystemInfo) {}
    Info info = Date;
    QString prefix; // printed before the information
    QString text(const PrintContext &ctx) const override;
};

// A picture placed in its box: stretched to fill it, scaled keeping its
// proportions, centred, or at its own size from the top-left corner.
class Image : public Control
{
  public:
    Image() : Control(Kind::Image) {}
    QImage picture;
    bool stretch = false, center = false, scaled = false;
    bool load(const QString &path); // false when the file is no picture
    bool hasContent(const PrintContext &ctx) const override;

  protected:
    explicit Image(Kind k) : Control(k) {}
    virtual QImage pictureFor(const PrintContext &) const { return picture; }
    void draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const override;
};

// A picture held in a field of the current record (the field's bytes).
class DBImage : public Image
{
  public:
    DBImage() : Image(Kind::DBImage) {}
    QString dataField;

  protected:
    QImage pictureFor(const PrintContext &ctx) const override;
};

class Barcode : public Control
{
  public:
    Barcode() : Control(Kind::Barcode) {}
    BarcodeKind symbology = BarcodeKind::Code39;
    QString caption;   // the data
    QString dataField; // when set, the data comes from this field
    double moduleWidth = 1;
    int wideRatio = 3;
    bool checkDigit = false;
    bool showText = false;
    QFont textFont = reportFont(QString(), 8);
    bool autoSize = true; // width follows the code
    QString data(const PrintContext &ctx) const;
    // Width of the printed code for a data text (QR: the height).
    double codeWidth(const QString &data) const;

  protected:
    void draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const override;
};

class Draw : public Control
{
  public:
    enum Shape { Line, VerticalLine, Rectangle, Ellipse };
    Draw() : Control(Kind::Draw) {}
    Shape shape = Line;
    double penWidth = 1;
    QColor penColor = Qt::black;
    QColor fill; // invalid: not filled

  protected:
    void draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const override;
};

} // namespace vxreport
