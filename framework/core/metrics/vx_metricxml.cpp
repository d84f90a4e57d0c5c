/*
 * Fills form metrics from XML in two ways. A catalogue streams through CatalogueReader, which
 * appends form metrics with their collections; a field-override document is parsed whole into a
 * Node tree and changes field metrics that already exist, so it has to come after the catalogue.
 * Both set values through the same field property table, where an entry pairs an element name with
 * a setter, and Context tells the setter how to read enumerations and where to look up components.
 * Faults leave as exceptions, and what was set before them stays set.
 */
#include "vx_metricxml.h"

#include "platform/rtl/strutils.h"
#include "vx_formmetrics.h"

#include <QFile>
#include <QXmlStreamReader>
#include <vector>

namespace vxmetricxml {

namespace {

// One element of a parsed document: its name, its own character data and its
// child elements.
struct Node
{
    QString name;
    QString text;
    qint64 line = 0;
    std::vector<Node> children;

    Node() = default;
    Node(QString n, qint64 l) : name(std::move(n)), line(l) {}
    // Declaring the destructor suppresses the implicit moves, so copies and moves are spelled out.
    // The noexcept lets std::vector move whole subtrees instead of copying them when it grows.
    Node(const Node &) = default;
    Node(Node &&) noexcept = default;
    Node &operator=(const Node &) = default;
    Node &operator=(Node &&) noexcept = default;
    // Frees the subtree level by level, so a deep tree cannot exhaust the stack.
    ~Node()
    {
        // Moving the children out first means that every node destroyed in this loop has an empty
        // list, so its own destructor finds nothing to descend into.
        std::vector<Node> pending = std::move(children);
        while (!pending.empty()) {
            std::vector<Node> next = std::move(pending.back().children);
            pending.pop_back();
            for (Node &c : next)
                pending.push_back(std::move(c));
        }
    }

    // The first direct child of that exact name, case included, or null. The pointer lives no
    // longer than this node and its child list.
    const Node *child(const QString &n) const
    {
        for (const Node &c : children)
            if (c.name == n)
                return &c;
        return nullptr;
    }
};

// Deepest nesting a catalogue or an override file may have; real files stay
// under ten levels. Deeper text is refused before the tree is built, so the
// reading steps below (which walk the tree recursively) stay shallow.
constexpr size_t kMaxDepth = 64;

// Parses the whole document. Document type declarations are refused, so no
// entity is ever declared, expanded or fetched.
Node parse(const QByteArray &xml, const QString &sourceName)
{
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    // The open elements, outermost first. An element that ends is moved into its parent's
    // children; the one that ends with nothing left on the stack is the root.
    std::vector<Node> stack;
    Node root;
    bool haveRoot = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            throw EMetricXml(QStringLiteral("%1: declaração de tipo de documento não é aceita (linha %2)")
                                 .arg(sourceName)
                                 .arg(r.lineNumber()));
        // The predefined entities such as the ampersand arrive as ordinary characters; this token
        // stands for a name the reader could not resolve.
        case QXmlStreamReader::EntityReference:
            throw EMetricXml(QStringLiteral("%1: entidade não declarada \"%2\" (linha %3)")
                                 .arg(sourceName, r.name().toString())
                                 .arg(r.lineNumber()));
        case QXmlStreamReader::StartElement:
            // Tested before the push, so 64 open elements are accepted and the start of a 65th
            // raises.
            if (stack.size() >= kMaxDepth)
                throw EMetricXml(QStringLiteral("%1: elementos aninhados em mais de %2 níveis (linha %3)")
                                     .arg(sourceName)
                                     .arg(kMaxDepth)
                                     .arg(r.lineNumber()));
            stack.emplace_back(r.name().toString(), r.lineNumber());
            break;
        case QXmlStreamReader::Characters:
            // Character data may come in several pieces and is joined: an element holding x, a
            // child and then y gets the text xy. Text outside the root has no element to go to and
            // is dropped.
            if (!stack.empty())
                stack.back().text += r.text();
            break;
        case QXmlStreamReader::EndElement: {
            Node n = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                root = std::move(n);
                haveRoot = true;
            } else {
                stack.back().children.push_back(std::move(n));
            }
            break;
        }
        default:
            break;
        }
    }
    // A malformed document makes atEnd() true and ends the loop quietly, so the error has to be
    // tested here before the tree is used.
    if (r.hasError() || !haveRoot)
        throw EMetricXml(QStringLiteral("%1: XML inválido na linha %2: %3")
                             .arg(sourceName)
                             .arg(r.lineNumber())
                             .arg(r.hasError() ? r.errorString() : QStringLiteral("documento vazio")));
    return root;
}

// The whole content in memory. A file that cannot be opened raises EMetricXml with its name and
// the system's reason.
QByteArray readFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EMetricXml(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(fileName, f.errorString()));
    return f.readAll();
}

// ---- conversions ----

// Catalogue texts name enumeration values; the override file gives their
// ordinal numbers.
enum class Mode { Catalogue, Override };

// What a setter needs besides the text. The mode decides whether an enumeration is given by name
// or by number; bindings finds components by name and may stay null where no setter that binds
// will run, as in toSet.
struct Context
{
    Mode mode;
    const Bindings *bindings = nullptr;
};

// True and False are accepted in upper or lower case, otherwise a whole number where zero is
// false: "0" gives false and "-1" gives true. Empty or other text raises EConvertError instead of
// falling back to false.
bool toBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    return n != 0;
}

// The result is a position in names, which callers cast to the enumeration, so names must follow
// its declared order. With kAgregs, an override text "2" and a catalogue text "daMedia" both give
// 2, while an override "6" raises because the positions end at 5. Names are matched with their
// exact case.
int toOrdinal(const QString &text, std::initializer_list<const char *> names, const char *typeName,
              const Context &ctx)
{
    const QString t = text.trimmed();
    if (ctx.mode == Mode::Override) {
        const int n = rtl::StrToInt(t);
        if (n < 0 || n >= static_cast<int>(names.size()))
            throw rtl::EConvertError(
                QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(typeName)));
        return n;
    }
    int i = 0;
    for (const char *n : names) {
        if (t == QLatin1String(n))
            return i;
        ++i;
    }
    throw rtl::EConvertError(
        QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(typeName)));
}

// "A, B" -> the set of those members (catalogue only).
template <class Set, class Member>
Set toSet(const QString &text, std::initializer_list<const char *> names, const char *typeName)
{
    // Starts empty and adds the members found: "dtGrid, dtCad" sets bits 0 and 2, which makes 5.
    // Blank parts are skipped, a repeated member changes nothing, and an unknown one raises.
    Set s;
    const Context ctx{Mode::Catalogue};
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            s.include(static_cast<Member>(toOrdinal(part, names, typeName, ctx)));
    return s;
}

// One entry per line; a final line break ends the last entry.
QStringList toLines(const QString &text)
{
    QString t = text;
    // The pair is replaced before the lone carriage return; in the other order one Windows line
    // break would become two and add an empty entry.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Splitting an empty text would give a list with one empty entry instead of an empty list.
    if (t.isEmpty())
        return {};
    // One final break is dropped, not all of them: A and B each followed by a break give two
    // entries, but A followed by two breaks gives A and an empty entry.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

// Finds a component by its trimmed name. A blank name means no component and returns null without
// complaint; a name that the resolver does not know, or that has no resolver to ask, raises, so a
// wrong name in a catalogue cannot pass as an unset one.
template <class T>
T *bind(const std::function<T *(const QString &)> &resolve, const QString &name, const char *what)
{
    if (name.trimmed().isEmpty())
        return nullptr;
    T *c = resolve ? resolve(name.trimmed()) : nullptr;
    if (!c)
        throw EMetricXml(QStringLiteral("%1 \"%2\" não foi localizado(a)").arg(QLatin1String(what), name));
    return c;
}

// The positions in these lists are the enumeration values: fcPercent stands at 4 here and is 4 in
// TFieldControl. A member added to an enumeration must be added at the same place here, or the
// names after it would be read as the wrong values.
constexpr std::initializer_list<const char *> kFieldControls = {
    "fcEdit", "fcDate",    "fcTime",  "fcNumeric", "fcPercent", "fcCurrency",   "fcInteger",
    "fcMemo", "fcBoolean", "fcCombo", "fcLookup",  "fcLine",    "fcAutoLookup", "fcOptionSearch"};
constexpr std::initializer_list<const char *> kAlignments = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::initializer_list<const char *> kAgregs = {"daNada",   "daSoma",   "daMedia",
                                                         "daMaximo", "daMinimo", "daConta"};
constexpr std::initializer_list<const char *> kCharCases = {"ecNormal", "ecUpperCase", "ecLowerCase"};
constexpr std::initializer_list<const char *> kEditSearches = {"esLikeFull", "esLikeFirst", "esExact"};
constexpr std::initializer_list<const char *> kBoolStyles = {"bssNone", "bssChecked", "bssUnchecked"};
constexpr std::initializer_list<const char *> kVisible = {"dtGrid", "dtSearch", "dtCad", "dtHideGrid",
                                                          "dtNoGrid"};
constexpr std::initializer_list<const char *> kButtons = {
    "ebPesquisar", "ebAdicionar", "ebAlterar", "ebExcluir", "ebRelatorio", "ebAcao", "ebGrafico"};

// ---- property tables ----

template <class T> struct Prop
{
    // Compared with the element name case by case, and repeated in the messages about a value that
    // does not convert.
    const char *name;
    bool overridable; // read from the field-override file too
    // Converts the text and stores it in the item. A conversion error passes out of the setter:
    // setProperty turns it into a fault with a line number, while applyFieldOverrides lets it go
    // to its caller.
    std::function<void(T &, const QString &, const Context &)> set;
};

// The text is stored as it stands, with its blanks and line breaks, since they can be part of a
// mask, an expression or a query.
template <class T> Prop<T> text(const char *name, QString T::*m, bool overridable = true)
{
    return {name, overridable, [m](T &o, const QString &v, const Context &) { o.*m = v; }};
}
// Blanks and line breaks that the XML layout puts around the number are trimmed before the
// conversion.
template <class T> Prop<T> integer(const char *name, int T::*m)
{
    return {name, true, [m](T &o, const QString &v, const Context &) { o.*m = rtl::StrToInt(v.trimmed()); }};
}
template <class T> Prop<T> boolean(const char *name, bool T::*m)
{
    return {name, true, [m](T &o, const QString &v, const Context &) { o.*m = toBool(v); }};
}
// The setter copies the initializer_list, which does not copy the elements behind it. The names
// must therefore come from a list that lives as long as the program, like the ones above; a list
// written in the call itself would be gone when the setter runs.
template <class T, class E>
Prop<T> enumeration(const char *name, E T::*m, std::initializer_list<const char *> names)
{
    return {name, true, [m, names, name](T &o, const QString &v, const Context &ctx) {
                o.*m = static_cast<E>(toOrdinal(v, names, name, ctx));
            }};
}

// The catalogue reader finds these dotted names too. There the document's order matters, because a
// DataVisible element that comes later replaces the whole set, including members added here.
Prop<TFieldMetric> visibleMember(const char *name, TDataVisibleItem item)
{
    // The override file can add a member but never remove one.
    return {name, true, [item](TFieldMetric &f, const QString &v, const Context &) {
                // Text that is not a boolean counts as off and is ignored here, whereas the
                // properties made by boolean() raise on it.
                bool on = false;
                try {
                    on = toBool(v);
                } catch (const rtl::EConvertError &) {
                }
                if (on)
                    f.DataVisible.include(item);
            }};
}

// Field metric properties in the order the override file applies them.
const std::vector<Prop<TFieldMetric>> &fieldProps()
{
    using F = TFieldMetric;
    // Built once, on first use. findProp hands out pointers into this table, so it has to stay
    // unchanged afterwards. The catalogue does not use this order: it sets properties as their
    // elements come, and the last of a repeated text element stands.
    static const std::vector<Prop<F>> props = {
        {"ID", false, [](F &f, const QString &v, const Context &) { f.setID(v); }},
        text("DataField", &F::DataField),
        text("DataDisplay", &F::DataDisplay),
        integer("DataWidth", &F::DataWidth),
        integer("DataHeight", &F::DataHeight),
        boolean("DataReadOnly", &F::DataReadOnly),
        {"DataControl", true,
         [](F &f, const QString &v, const Context &ctx) {
             f.setDataControl(static_cast<TFieldControl>(toOrdinal(v, kFieldControls, "DataControl", ctx)));
         }},
        boolean("DataRequired", &F::DataRequired),
        {"DataSource", false,
         [](F &f, const QString &v, const Context &ctx) {
             // readFormMetric tests this name together with the pointer to decide whether the
             // field takes the source of its case. A blank element leaves both empty, so such a
             // field still inherits.
             f.DataSourceName = v.trimmed();
             f.DataSource = bind(ctx.bindings->dataSet, v, "DataSource");
         }},
        text("DataReportMask", &F::DataReportMask),
        text("DataReportExpression", &F::DataReportExpression),
        text("DataReportExpressionMask", &F::DataReportExpressionMask),
        text("DataMaskDisplay", &F::DataMaskDisplay),
        text("DataMaskFormat", &F::DataMaskFormat),
        text("DataMaskEdit", &F::DataMaskEdit),
        {"DataVisible", false,
         [](F &f, const QString &v, const Context &) {
             f.DataVisible = toSet<TDataVisible, TDataVisibleItem>(v, kVisible, "DataVisible");
         }},
        visibleMember("DataVisible.dtGrid", dtGrid),
        visibleMember("DataVisible.dtSearch", dtSearch),
        visibleMember("DataVisible.dtCad", dtCad),
        visibleMember("DataVisible.dtHideGrid", dtHideGrid),
        visibleMember("DataVisible.dtNoGrid", dtNoGrid),
        enumeration("DataAlignment", &F::DataAlignment, kAlignments),
        integer("DataCadPercent", &F::DataCadPercent),
        text("DataHint", &F::DataHint),
        enumeration("DataAgreg", &F::DataAgreg, kAgregs),
        text("DataAgregExpr", &F::DataAgregExpr),
        text("DataParamReplace", &F::DataParamReplace),
        text("DataDefaultValue", &F::DataDefaultValue),
        text("DataIsNullValue", &F::DataIsNullValue),
        text("DataGenerator", &F::DataGenerator),
        boolean("DataButtonCad", &F::DataButtonCad),
        integer("DataMinValue", &F::DataMinValue),
        integer("DataMaxValue", &F::DataMaxValue),
        enumeration("DataCharCase", &F::DataCharCase, kCharCases),
        text("ListTableName", &F::ListTableName),
        enumeration("DataEditSearch", &F::DataEditSearch, kEditSearches),
        boolean("DataEditPassword", &F::DataEditPassword),
        text("DataBoolCheckedValue", &F::DataBoolCheckedValue),
        text("DataBoolUncheckedValue", &F::DataBoolUncheckedValue),
        enumeration("DataBoolSearchStyle", &F::DataBoolSearchStyle, kBoolStyles),
        {"ListItems", true, [](F &f, const QString &v, const Context &) { f.setListItems(toLines(v)); }},
        {"ListValues", true, [](F &f, const QString &v, const Context &) { f.setListValues(toLines(v)); }},
        {"ListDataBase", false,
         [](F &f, const QString &v, const Context &ctx) {
             f.ListDataBaseName = v.trimmed();
             f.ListDataBase = bind(ctx.bindings->database, v, "ListDataBase");
         }},
        {"ListTransaction", false,
         [](F &f, const QString &v, const Context &ctx) {
             f.ListTransactionName = v.trimmed();
             f.ListTransaction = bind(ctx.bindings->transaction, v, "ListTransaction");
         }},
        text("ListViewField", &F::ListViewField),
        boolean("ListEditar", &F::ListEditar),
        text("ListKeyField", &F::ListKeyField),
        text("ListLookupWhere", &F::ListLookupWhere),
        text("ListFormID", &F::ListFormID),
        text("ListIDField", &F::ListIDField),
        text("ListIDValue", &F::ListIDValue),
    };
    return props;
}

const std::vector<Prop<TFormMetric>> &formProps()
{
    using M = TFormMetric;
    static const std::vector<Prop<M>> props = {
        text("FormName", &M::FormName, false),
        {"ID", false, [](M &m, const QString &v, const Context &) { m.setID(v); }},
        {"DataSource", false,
         [](M &m, const QString &v, const Context &ctx) {
             m.DataSourceName = v.trimmed();
             m.DataSource = bind(ctx.bindings->dataSet, v, "DataSource");
         }},
        text("SqlStored", &M::SqlStored, false),
        text("VisualSql", &M::VisualSql, false),
        boolean("IncludeWhere", &M::IncludeWhere),
        {"EnabledButtons", false,
         [](M &m, const QString &v, const Context &) {
             // Replaces the default set of ebPesquisar and ebRelatorio, so a catalogue that gives
             // this element must list those two as well to keep them.
             m.EnabledButtons = toSet<TEnabledButtons, TEnabledButton>(v, kButtons, "EnabledButtons");
         }},
        text("OrderBy", &M::OrderBy, false),
        boolean("HideCad", &M::HideCad),
        boolean("NoRapidSearch", &M::NoRapidSearch),
        text("ReportDefTitle", &M::ReportDefTitle, false),
        text("ReportDefObs", &M::ReportDefObs, false),
        text("UserModId", &M::UserModId, false),
        boolean("SearchRequired", &M::SearchRequired),
        text("FieldFoto", &M::FieldFoto, false),
        text("SubID", &M::SubID, false),
        text("SubName", &M::SubName, false),
        text("SubMasterField", &M::SubMasterField, false),
        text("SubDetailField", &M::SubDetailField, false),
        text("SubID2", &M::SubID2, false),
        text("SubName2", &M::SubName2, false),
        text("SubMasterField2", &M::SubMasterField2, false),
        text("SubDetailField2", &M::SubDetailField2, false),
        text("SubID3", &M::SubID3, false),
        text("SubName3", &M::SubName3, false),
        text("SubMasterField3", &M::SubMasterField3, false),
        text("SubDetailField3", &M::SubDetailField3, false),
        text("SubID4", &M::SubID4, false),
        text("SubName4", &M::SubName4, false),
        text("SubMasterField4", &M::SubMasterField4, false),
        text("SubDetailField4", &M::SubDetailField4, false),
        text("SubNameImg", &M::SubNameImg, false),
        text("SubMasterFieldImg", &M::SubMasterFieldImg, false),
        text("SubDetailFieldImg", &M::SubDetailFieldImg, false),
        text("SubImgBlob", &M::SubImgBlob, false),
        {"SubImgDatasource", false,
         [](M &m, const QString &v, const Context &ctx) {
             m.SubImgDatasourceName = v.trimmed();
             m.SubImgDatasource = bind(ctx.bindings->dataSet, v, "SubImgDatasource");
         }},
        text("TableName", &M::TableName, false),
    };
    return props;
}

const std::vector<Prop<TAlertMetric>> &alertProps()
{
    using A = TAlertMetric;
    static const std::vector<Prop<A>> props = {
        text("AlertName", &A::AlertName),
        text("AlertSQLCount", &A::AlertSQLCount),
        text("AlertSQLFieldCount", &A::AlertSQLFieldCount),
        text("AlertCondition", &A::AlertCondition),
        boolean("AlertHide", &A::AlertHide),
    };
    return props;
}

const std::vector<Prop<TChartMetric>> &chartProps()
{
    using C = TChartMetric;
    static const std::vector<Prop<C>> props = {
        text("ChartName", &C::ChartName),
        text("ChartFieldList", &C::ChartFieldList),
        text("ChartFieldValue", &C::ChartFieldValue),
    };
    return props;
}

const std::vector<Prop<TReportMetric>> &reportProps()
{
    using R = TReportMetric;
    static const std::vector<Prop<R>> props = {
        text("ReportName", &R::ReportName),
        boolean("ReportFrameLine", &R::ReportFrameLine),
        boolean("ReportAuto", &R::ReportAuto),
        text("ReportFields", &R::ReportFields),
        text("ReportObs", &R::ReportObs),
        text("ReportGroupField", &R::ReportGroupField),
        text("ReportGroupTitle", &R::ReportGroupTitle),
        boolean("ReportGroupPageBreak", &R::ReportGroupPageBreak),
        {"SecondaryDataSource", false,
         [](R &r, const QString &v, const Context &ctx) {
             r.SecondaryDataSourceName = v.trimmed();
             r.SecondaryDataSource = bind(ctx.bindings->dataSet, v, "SecondaryDataSource");
         }},
    };
    return props;
}

const std::vector<Prop<TDeleteMetric>> &deleteProps()
{
    using D = TDeleteMetric;
    static const std::vector<Prop<D>> props = {
        text("DetailTable", &D::DetailTable),   text("DetailField", &D::DetailField),
        text("MasterField", &D::MasterField),   text("CountField", &D::CountField),
        text("MessageError", &D::MessageError),
    };
    return props;
}

// Exact match with case, so datafield does not find DataField. Null is left to the caller, which
// knows the element's line and can raise with it.
template <class T> const Prop<T> *findProp(const std::vector<Prop<T>> &props, QStringView name)
{
    for (const Prop<T> &p : props)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

// ---- the catalogue, read as it streams ----

// A fault of the catalogue's format (as opposed to text that is not XML).
class FormatFault : public EMetricXml
{
  public:
    using EMetricXml::EMetricXml;
};

// Raises with the source, the line and the reason. The separate type is what lets read() tell
// these faults from broken XML and hold them back.
[[noreturn]] void formatFault(const QString &sourceName, qint64 line, const QString &what)
{
    throw FormatFault(QStringLiteral("%1, linha %2: %3").arg(sourceName).arg(line).arg(what));
}

// Runs the setter and turns a conversion error into a format fault that names the property and the
// line where its element began.
template <class T>
void setProperty(T &item, const Prop<T> &p, const QString &name, const QString &text, qint64 line,
                 const Context &ctx, const QString &sourceName)
{
    try {
        p.set(item, text, ctx);
    } catch (const rtl::Exception &e) {
        formatFault(sourceName, line, QStringLiteral("%1: %2").arg(name, e.message()));
    }
}

// Reads the catalogue element by element, with no tree of the document: the
// properties of an item are set as their elements end. A case's own
// properties wait for the end of the case, as its field metrics are read
// first. Text that is not XML (a document type declaration, an entity, more
// than kMaxDepth levels, a malformed document) is reported before any fault
// of the format, wherever it stands in the document.
class CatalogueReader
{
  public:
    // The context and the source name are kept by reference, so both must outlive the reader.
    CatalogueReader(const QByteArray &xml, const Context &ctx, const QString &sourceName)
        : m_r(xml), m_ctx(ctx), m_source(sourceName)
    {
        m_r.setNamespaceProcessing(false);
    }

    // Appends the document's cases to the catalogue. Form metrics and items added before a fault
    // are not taken out again, so after an exception the catalogue may hold a partly filled case.
    void read(TFormMetrics &catalogue)
    {
        try {
            readDocument(catalogue);
        } catch (const FormatFault &) {
            while (!m_r.atEnd())
                next();
            throw;
        }
    }

  private:
    QXmlStreamReader m_r;
    const Context &m_ctx;
    const QString &m_source;
    // The number of open elements, counting one that has just started. It is kept by next() alone,
    // so tokens must not be read from m_r directly, or readLeaf() would lose its place.
    size_t m_depth = 0;
    // The result of the last readLeaf(); the next call overwrites it, so a text needed later must
    // be copied first.
    QString m_text;

    // The next token; every fault of the XML text is raised here.
    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType t = m_r.readNext();
        switch (t) {
        case QXmlStreamReader::DTD:
            throw EMetricXml(QStringLiteral("%1: declaração de tipo de documento não é aceita (linha %2)")
                                 .arg(m_source)
                                 .arg(m_r.lineNumber()));
        case QXmlStreamReader::EntityReference:
            throw EMetricXml(QStringLiteral("%1: entidade não declarada \"%2\" (linha %3)")
                                 .arg(m_source, m_r.name().toString())
                                 .arg(m_r.lineNumber()));
        case QXmlStreamReader::StartElement:
            // The same limit as in parse(), tested before counting: 64 open elements pass and a
            // 65th raises.
            if (m_depth >= kMaxDepth)
                throw EMetricXml(QStringLiteral("%1: elementos aninhados em mais de %2 níveis (linha %3)")
                                     .arg(m_source)
                                     .arg(kMaxDepth)
                                     .arg(m_r.lineNumber()));
            ++m_depth;
            break;
        case QXmlStreamReader::EndElement:
            // After an end token the depth is already that of the parent, which readLeaf() relies
            // on.
            --m_depth;
            break;
        case QXmlStreamReader::Invalid:
            // Does not return, so control cannot run on into the default case.
            invalid();
        default:
            break;
        }
        return t;
    }

    [[noreturn]] void invalid()
    {
        throw EMetricXml(QStringLiteral("%1: XML inválido na linha %2: %3")
                             .arg(m_source)
                             .arg(m_r.lineNumber())
                             .arg(m_r.hasError() ? m_r.errorString() : QStringLiteral("documento vazio")));
    }

    // Moves to the next start or end of an element (at the end of the text:
    // Invalid, raised by next()).
    QXmlStreamReader::TokenType nextElement()
    {
        // Character data, comments and processing instructions are passed over, so stray text
        // between the elements of a case or a collection goes unnoticed.
        for (;;) {
            const QXmlStreamReader::TokenType t = next();
            if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement)
                return t;
            if (t == QXmlStreamReader::EndDocument)
                invalid();
        }
    }

    // The element just started, whole: its own text into m_text; whether it
    // holds elements.
    bool readLeaf()
    {
        // Must be called right after the element's start token. For an element at depth 3, an
        // inner start raises the depth to 4 and its end brings it back to 3, which goes on; the
        // element's own end makes it 2 and finishes. Inner text is left out by the depth test, and
        // inner elements are consumed and reported through the result, so that the caller can
        // raise with its own message.
        m_text.clear();
        const size_t depth = m_depth;
        bool elements = false;
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::Characters:
                if (m_depth == depth)
                    m_text += m_r.text();
                break;
            case QXmlStreamReader::StartElement:
                elements = true;
                break;
            case QXmlStreamReader::EndElement:
                if (m_depth < depth)
                    return elements;
                break;
            case QXmlStreamReader::EndDocument:
                invalid();
            default:
                break;
            }
        }
    }

    // A property element just started: its name checked, then its text.
    template <class T> const Prop<T> &readProperty(const std::vector<Prop<T>> &props, const QString &owner)
    {
        // Noted now because readLeaf() moves the reader on, and a fault should point to where the
        // element starts.
        const qint64 line = m_r.lineNumber();
        // A view into the reader's data, good until the next token. It is used before readLeaf(),
        // and the later message takes the name from the table instead.
        const QStringView name = m_r.name();
        const Prop<T> *p = findProp(props, name);
        if (!p)
            formatFault(m_source, line,
                        QStringLiteral("propriedade desconhecida \"%1\" em %2").arg(name.toString(), owner));
        if (readLeaf())
            formatFault(
                m_source, line,
                QStringLiteral("a propriedade \"%1\" não pode conter elementos").arg(QLatin1String(p->name)));
        return *p;
    }

    // An item element just started: each child sets its property.
    template <class T> void readItem(T &item, const std::vector<Prop<T>> &props, const QString &itemName)
    {
        // readProperty() consumes the end of the child it reads, so the first end token seen here
        // is the item's own and closes the loop. An item without children keeps its defaults.
        while (nextElement() == QXmlStreamReader::StartElement) {
            const qint64 line = m_r.lineNumber();
            const Prop<T> &p = readProperty(props, itemName);
            setProperty(item, p, QLatin1String(p.name), m_text, line, m_ctx, m_source);
        }
    }

    template <class Collection, class T>
    void readCollection(Collection &coll, const char *itemName, const std::vector<Prop<T>> &props)
    {
        // Copied, because the reader's current name changes with the first item while the message
        // still needs the collection's.
        const QString collName = m_r.name().toString();
        while (nextElement() == QXmlStreamReader::StartElement) {
            if (m_r.name() != QLatin1String(itemName))
                formatFault(m_source, m_r.lineNumber(),
                            QStringLiteral("esperado <%1> em <%2>").arg(QLatin1String(itemName), collName));
            // The item joins the collection before it is read, which gives it its index and owner.
            // The reference stays good while more items are added, since the collection holds them
            // through pointers.
            readItem(*coll.Add(), props, QLatin1String(itemName));
        }
    }

    // One of the case's own elements, held until the case ends. Its line and whether it held
    // elements are kept along with the text, so a fault can still be reported at the right place.
    struct OwnProperty
    {
        QString name;
        QString text;
        qint64 line;
        bool elements;
    };

    void readFormMetric(TFormMetric &m)
    {
        // Because these wait, the case's DataSource is still null when its field metrics are
        // constructed, and they copy that null. The loop at the end of this method hands them the
        // real source.
        std::vector<OwnProperty> own;
        while (nextElement() == QXmlStreamReader::StartElement) {
            const QStringView name = m_r.name();
            if (name == QLatin1String("FieldMetrics"))
                readCollection(m.FieldMetrics, "FieldMetric", fieldProps());
            else if (name == QLatin1String("AlertMetrics"))
                readCollection(m.AlertMetrics, "AlertMetric", alertProps());
            else if (name == QLatin1String("ChartMetrics"))
                readCollection(m.ChartMetrics, "ChartMetric", chartProps());
            else if (name == QLatin1String("ReportMetrics"))
                readCollection(m.ReportMetrics, "ReportMetric", reportProps());
            else if (name == QLatin1String("DeleteMetrics"))
                readCollection(m.DeleteMetrics, "DeleteMetric", deleteProps());
            else {
                // Name and line are taken before readLeaf() moves the reader. An unknown name is
                // stored like the others and is rejected in the loop below, after the collections
                // of the case have been read.
                OwnProperty p{name.toString(), QString(), m_r.lineNumber(), false};
                p.elements = readLeaf();
                p.text = m_text;
                own.push_back(std::move(p));
            }
        }
        const QString formName = QStringLiteral("FormMetric");
        // Applied in document order, so the last of a repeated element stands and the first faulty
        // one is the one reported.
        for (const OwnProperty &o : own) {
            const Prop<TFormMetric> *p = findProp(formProps(), o.name);
            if (!p)
                formatFault(m_source, o.line,
                            QStringLiteral("propriedade desconhecida \"%1\" em %2").arg(o.name, formName));
            if (o.elements)
                formatFault(m_source, o.line,
                            QStringLiteral("a propriedade \"%1\" não pode conter elementos").arg(o.name));
            setProperty(m, *p, o.name, o.text, o.line, m_ctx, m_source);
        }
        // Field metrics without a data source of their own show the case's.
        for (int i = 0; i < m.FieldMetrics.Count(); ++i) {
            TFieldMetric *f = m.FieldMetrics[i];
            if (!f->DataSource && f->DataSourceName.isEmpty())
                f->DataSource = m.DataSource;
        }
    }

    void readDocument(TFormMetrics &catalogue)
    {
        // Passes over the XML declaration and comments ahead of the root.
        for (QXmlStreamReader::TokenType t = next(); t != QXmlStreamReader::StartElement; t = next())
            if (t == QXmlStreamReader::EndDocument)
                invalid();
        // The root name must match with its case, unlike FORMULARIO in the override file. A root
        // without children is accepted and adds no cases.
        if (m_r.name() != QLatin1String("DATACASE"))
            formatFault(m_source, m_r.lineNumber(), QStringLiteral("o elemento raiz deve ser <DATACASE>"));
        while (nextElement() == QXmlStreamReader::StartElement) {
            if (m_r.name() != QLatin1String("FormMetric"))
                formatFault(m_source, m_r.lineNumber(),
                            QStringLiteral("esperado <FormMetric> em <DATACASE>"));
            readFormMetric(*catalogue.Add());
        }
        // Whatever follows the root must still be well-formed.
        while (!m_r.atEnd())
            next();
        if (m_r.hasError())
            invalid();
    }
};

} // namespace

// Adds to what the catalogue already holds: with 3 cases present, the first one read gets index 3.
// Loading the same document again without Clear() would therefore double its cases.
void loadCatalogue(TFormMetrics &catalogue, const QByteArray &xml, const Bindings &bindings,
                   const QString &sourceName)
{
    const Context ctx{Mode::Catalogue, &bindings};
    CatalogueReader(xml, ctx, sourceName).read(catalogue);
}

void loadCatalogueFile(TFormMetrics &catalogue, const QString &fileName, const Bindings &bindings)
{
    loadCatalogue(catalogue, readFile(fileName), bindings, fileName);
}

// Every child of the root is a row that names a case in FORMID and a field in ID; its other
// children hold the new values. A row with FORMID CLI, ID NOME and DataWidth 200 sets the width of
// field NOME to 200 when this case is CLI. Rows that lack either key or match nothing are skipped
// without an error.
void applyFieldOverrides(TFormMetric &formMetric, const QByteArray &xml, const QString &sourceName)
{
    const Node root = parse(xml, sourceName);
    // A well-formed document with another root changes nothing and raises nothing; a malformed one
    // has already raised in parse().
    if (root.name.toUpper() != QLatin1String("FORMULARIO"))
        return;
    // Empty bindings are enough, because the properties that look up a component are marked as not
    // overridable and are skipped below.
    static const Bindings none;
    const Context ctx{Mode::Override, &none};
    const QString formId = formMetric.ID();
    for (const Node &row : root.children) {
        const Node *formNode = row.child(QStringLiteral("FORMID"));
        // An exact comparison without trimming. The case's ID is always upper case, so a FORMID in
        // lower case never matches.
        if (!formNode || formNode->text != formId)
            continue;
        const Node *idNode = row.child(QStringLiteral("ID"));
        if (!idNode)
            continue;
        TFieldMetric *target = nullptr;
        // The first field with that ID is taken. ID() falls back to DataField, so a field with no
        // stored identifier can be addressed by its dataset field.
        for (int i = 0; i < formMetric.FieldMetrics.Count() && !target; ++i)
            if (formMetric.FieldMetrics[i]->ID() == idNode->text)
                target = formMetric.FieldMetrics[i];
        if (!target)
            continue;
        // Walks the table and not the row, so the order of the elements in the file has no
        // influence and names the table does not know are ignored.
        for (const Prop<TFieldMetric> &p : fieldProps()) {
            if (!p.overridable)
                continue;
            const Node *v = row.child(QLatin1String(p.name));
            // An empty element leaves the value as it is, so an override can change a text but not
            // clear it. A conversion error leaves from here, and the properties of this row that
            // come earlier in the table stay changed.
            if (v && !v->text.isEmpty())
                p.set(*target, v->text, ctx);
        }
    }
}

void applyFieldOverrides(TFormMetric &formMetric, const QString &fileName)
{
    applyFieldOverrides(formMetric, readFile(fileName), fileName);
}

} // namespace vxmetricxml
