/*
 * Gathers the helpers that forms share: a modal input box, a postal code lookup, a list of options
 * that becomes an SQL condition, and small aids for file dialogs and reports. GetValueForm builds
 * its dialog at run time from a kind number, and GetValueString and GetValue wrap it for plain
 * types. GetCEP tries two services in turn, both through the download function installed with
 * setFetch. Most entry points first log their name and a code through traceLib.
 */
#include "vx_lib.h"

#include "platform/report/report.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_inifile.h"
#include "vx_ibxlookup.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

void traceLib(const char *name, const char *code) { TraceExec(QString::fromUtf8(name), QLatin1String(code)); }

TVXButton *button(QWidget *parent, const QString &caption, int result)
{
    auto *b = new TVXButton(parent);
    b->setCaption(caption);
    b->setModalResult(result);
    // A button has no natural size of its own: without a fixed one the
    // buttons row of a layout would shrink to nothing.
    b->setFixedSize(140, 33);
    return b;
}

// GetValueForm calls this for kinds 1 to 6 only, the ones that have no case of their own there.
// The table has seven entries, so a larger kind would read past its end.
TVXEditStyles styleOf(int kind)
{
    static const TVXEditStyles styles[] = {esText,  esDate,           esTime,      esGeneralNumeric,
                                           esPercent, esCurrency, esInteger};
    return styles[kind];
}

QString cased(const QString &s, TVXCharCase c)
{
    return c == ccUpperCase ? s.toUpper() : c == ccLowerCase ? s.toLower() : s;
}

// Splits text on line feeds and drops carriage returns, so "a\r\nb\r\n" gives "a" and "b". Only
// one empty line at the end is removed; empty lines in between stay, which keeps captions and
// values matched by position.
QStringList lines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList out = text.split(QLatin1Char('\n'));
    for (QString &l : out)
        l.remove(QLatin1Char('\r'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Held in a function-local static, so it exists from the first call on, whatever the start-up
// order. It stays empty until setFetch installs a function.
vxlib::Fetch &fetcher()
{
    static vxlib::Fetch f;
    return f;
}

// An empty array is the one sign of failure: no address, no download function, an exception or an
// empty answer all look the same to the caller.
QByteArray fetch(const QString &address, const QString &path)
{
    if (address.isEmpty() || !fetcher())
        return {};
    try {
        return fetcher()(address + path);
    } catch (...) {
        return {}; // the lookup never raises
    }
}

// The answer is downloaded into "resultadocep.xml" in the program's folder
// (an older one deleted first) and read from there; the file stays. A folder
// that cannot be written makes the lookup fail.
QByteArray fetchThroughFile(const QString &address, const QString &path)
{
    const QString folder = QFileInfo(vxinifile::programPath()).absolutePath();
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("resultadocep.xml"));
    QFile::remove(file);
    const QByteArray answer = fetch(address, path);
    if (answer.isEmpty())
        return {};
    {
        // The inner block closes the file, and so flushes it, before it is opened again for
        // reading. A short write counts as a failure.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(answer) != answer.size())
            return {};
    }
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Postal codes have eight digits and lose their leading zeros as integers: 1310100 becomes
// "01310100".
QString padded(int cep) { return QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0')); }

} // namespace

// ----- the input box ---------------------------------------------------------

TFormValue::TFormValue(QWidget *owner) : ui::Form(owner) { setKeyPreview(true); }

// Enter confirms except in a multi-line text, where it has to start a new line; F2 confirms there
// too. A handled key is set to 0 before the base class sees it, so it is not acted on twice.
void TFormValue::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    traceLib("TFormValue.KeyDown", "LIB63");
    const bool inMemo = qobject_cast<QPlainTextEdit *>(focusWidget()) != nullptr;
    if (((key == Qt::Key_Return || key == Qt::Key_Enter) && !inMemo) || key == Qt::Key_F2) {
        BtnOK->setFocus(); // the field being left reads its text first
        BtnOK->Click();
        key = 0;
    } else if (key == Qt::Key_Escape) {
        BtnCancel->Click();
        key = 0;
    }
    ui::Form::FormKeyDown(key, shift);
}

// The kind picks the control: 0 text, 1 to 6 typed edits, 7 memo, 8 check box, 9 combo, 10
// password, 11 table lookup. For kind 9 items and values hold one entry per line; for kind 11
// items is the key field and values the field shown. The result is written only after OK, so a
// cancelled box or an unknown kind leaves the caller's variable untouched.
bool GetValueForm(int kind, const QString &caption, const QString &label, const QVariant &defaultValue,
                  QVariant &result, const QString &items, const QString &values, bool freeText,
                  TVXCharCase charCase, const QString &table, const QString &condition, vxdb::Database *db,
                  vxdb::Transaction *tr)
{
    traceLib("GetValueForm", "LIB382");
    if (kind < 0 || kind > 11)
        return false;
    const bool wide = kind == 9 || kind == 11;
    TFormValue f;
    auto *theme = new TVXTheme(&f);
    theme->LoadTheme();
    f.setWindowTitle(caption);
    f.resize(wide ? 550 : 350, kind == 7 ? 300 : kind == 8 ? 155 : 175);
    if (kind == 7)
        f.resize(450, 300);
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    f.setFont(font);

    auto *layout = new QVBoxLayout(&f);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new TVXPanel(&f);
    title->setTheme(theme);
    title->setCaption(caption);
    QFont titleFont(QStringLiteral("Arial"), 14);
    title->setFont(titleFont);
    title->setFixedHeight(30);
    layout->addWidget(title);
    auto *client = new QWidget(&f);
    layout->addWidget(client, 1);
    auto *bottom = new QWidget(&f);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->addStretch();
    f.BtnOK = button(bottom, QStringLiteral("Confirmar ENTER/F2"), ui::mrOk);
    f.BtnCancel = button(bottom, QStringLiteral("Cancelar ESC"), ui::mrCancel);
    f.BtnOK->setTheme(theme);
    f.BtnCancel->setTheme(theme);
    buttons->addWidget(f.BtnOK);
    buttons->addWidget(f.BtnCancel);
    layout->addWidget(bottom);

    if (kind != 8) {
        auto *l = new QLabel(label, client);
        l->move(10, 10);
    }
    const bool hasDefault = defaultValue.isValid() && !defaultValue.isNull();
    QWidget *input = nullptr;
    // Each input is 26 pixels narrower than its window: 350 gives 324, the memo's 450 gives 424,
    // and the wide 550 gives 524.
    int width = 324;
    switch (kind) {
    case 0:
    case 10: {
        auto *e = new QLineEdit(client);
        if (kind == 10) {
            // A password shows a "*" for each character typed.
            e->setEchoMode(QLineEdit::Password);
            e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        }
        // Qt sends textEdited for typing and not for setText, so the handler does not call itself.
        // The cursor is put back because setText moves it to the end. A default text is not
        // converted here, but when the result is read.
        if (charCase != ccNormal)
            QObject::connect(e, &QLineEdit::textEdited, e, [e, charCase](const QString &t) {
                const int pos = e->cursorPosition();
                e->setText(cased(t, charCase));
                e->setCursorPosition(pos);
            });
        if (hasDefault)
            e->setText(defaultValue.toString());
        input = e;
        break;
    }
    case 7: {
        auto *m = new QPlainTextEdit(client);
        m->setFixedHeight(150);
        if (hasDefault)
            m->setPlainText(defaultValue.toString());
        width = 424;
        input = m;
        break;
    }
    case 8: {
        auto *c = new QCheckBox(label, client);
        c->setChecked(hasDefault && defaultValue.toBool());
        input = c;
        break;
    }
    case 9: {
        auto *c = new TVXComboRadioBox(client);
        const QStringList it = lines(items);
        // With no values given, the captions serve as values, so the result is the caption picked.
        QStringList va = lines(values);
        if (!it.isEmpty() && values.trimmed().isEmpty())
            va = it;
        c->addItems(it);
        c->setValues(va);
        c->setDropDownList(!freeText);
        c->setCurrentIndex(-1);
        // Free text shows the default as it stands. A fixed list searches the values for it, and a
        // default that is not among them gives -1, which leaves nothing selected.
        if (hasDefault) {
            if (freeText)
                c->setEditText(defaultValue.toString());
            else
                c->setCurrentIndex(static_cast<int>(va.indexOf(defaultValue.toString())));
        }
        width = 524;
        input = c;
        break;
    }
    case 11: {
        // The order matters: the internal flag, names and database come first, as OpenLookup uses
        // them to create the record and the list, and SetInternalCode needs that record. Without a
        // database no record is made, the default is ignored and the result is 0.
        auto *l = new TVXLookup(client);
        l->setInternalLookup(true);
        l->setHaLookField(values);
        l->setHaLookKeyField(items);
        l->setHaLookTable(table);
        l->setHaLookWhere(condition);
        l->setHaIBDataBase(db);
        l->setHaIBTransaction(tr);
        l->OpenLookup(true);
        l->setNullValueKey(Qt::Key_Delete);
        if (hasDefault)
            l->SetInternalCode(defaultValue.toInt());
        width = 524;
        input = l;
        break;
    }
    default: {
        auto *e = new TVXEdit(client);
        e->setTheme(theme);
        e->setEditStyle(styleOf(kind));
        if (hasDefault)
            e->setValue(defaultValue);
        input = e;
        break;
    }
    }
    // A check box carries its own caption, so it sits at the top where the other kinds have their
    // label.
    input->move(10, kind == 8 ? 10 : 30);
    input->resize(width, input->sizeHint().height());
    // The size hint used above would undo the memo's height, so it is set again.
    if (kind == 7)
        input->resize(width, 150);
    f.Input = input;
    // The client panel keeps room for its input, so the buttons row below it is never squeezed out.
    client->setMinimumSize(input->x() + input->width() + 10, input->y() + input->height() + 10);
    input->setFocus();

    // The controls belong to the form on the stack, so their contents must be read before this
    // function returns.
    if (f.ShowModal() != ui::mrOk)
        return false;
    // The casts are valid because this switch follows the same kind numbers that created the input
    // above.
    switch (kind) {
    case 0:
    case 10:
        result = cased(static_cast<QLineEdit *>(input)->text(), charCase);
        break;
    case 7:
        result = cased(static_cast<QPlainTextEdit *>(input)->toPlainText(), charCase);
        break;
    case 8:
        result = static_cast<QCheckBox *>(input)->isChecked();
        break;
    case 9: {
        auto *c = static_cast<TVXComboRadioBox *>(input);
        // Free text returns what is written in the box; a fixed list returns the value behind the
        // selected caption, or an empty string when none is selected.
        if (freeText)
            result = cased(c->currentText(), charCase);
        else
            result = c->currentIndex() >= 0 ? c->Values().value(c->currentIndex()) : QString();
        break;
    }
    case 11:
        result = static_cast<TVXLookup *>(input)->GetInternalCode();
        break;
    default: {
        auto *e = static_cast<TVXEdit *>(input);
        // An empty date or time gives a null result, which GetValue turns back into its default.
        // The last branch serves kinds 3 and 4.
        switch (kind) {
        case 1: result = e->HasValue() ? QVariant(e->GetValueDate()) : QVariant(); break;
        case 2: result = e->HasValue() ? QVariant(e->GetValueTime()) : QVariant(); break;
        case 5: result = e->GetValueCurrency().toDouble(); break;
        case 6: result = e->GetValueInteger(); break;
        default: result = e->GetValueFloat(); break;
        }
    }
    }
    return true;
}

// A cancelled box returns the default text, so only confirmed tells it apart from a default that
// was accepted.
QString GetValueString(const QString &caption, const QString &defaultText, bool &confirmed)
{
    traceLib("GetValueString", "LIB204");
    QVariant result;
    confirmed = GetValueForm(0, caption, QStringLiteral("Informe o valor:"), defaultText, result);
    return confirmed && result.isValid() ? result.toString() : defaultText;
}

double GetValue(const QString &kind, const QString &caption, double defaultValue)
{
    traceLib("GetValue", "LIB218");
    const QChar letter = kind.isEmpty() ? QLatin1Char('N') : kind[0].toUpper();
    int k = 3;
    QString label = QStringLiteral("Informe o valor");
    QVariant def = defaultValue;
    switch (letter.toLatin1()) {
    case 'D': k = 1; label = QStringLiteral("Informe a data"); def = rtl::SerialToDateTime(defaultValue); break;
    case 'H': k = 2; label = QStringLiteral("Informe a hora"); def = rtl::SerialToDateTime(defaultValue).time(); break;
    case 'I': k = 6; break;
    case 'P': k = 4; break;
    case 'V': k = 5; break;
    default: break;
    }
    QVariant result;
    if (!GetValueForm(k, caption, label, def, result) || !result.isValid() || result.isNull())
        return defaultValue;
    if (k == 1)
        return rtl::DateTimeToSerial(result.toDateTime());
    // A time is returned as a fraction of a day: 06:00 is 21600000 milliseconds, and divided by
    // 86400000 that is 0.25.
    if (k == 2)
        return result.toTime().msecsSinceStartOfDay() / 86400000.0;
    return result.toDouble();
}

// Turns Enter into a move to the next control. The key is cleared even without a form or a focused
// control, so the caller does not handle it again.
void EnterTAB(QWidget *form, QChar &key)
{
    traceLib("EnterTAB", "LIB119");
    if (key != QLatin1Char('\r'))
        return;
    key = QChar();
    if (form && form->focusWidget())
        form->focusWidget()->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

// ----- postal codes -----------------------------------------------------------

namespace vxlib {

// Returns a reference to the one shared object, so the addresses set through it apply to later
// lookups.
CepSettings &cepSettings()
{
    static CepSettings s;
    return s;
}

// Replaces the download function for both services; an empty one makes every lookup fail quietly.
void setFetch(Fetch f) { fetcher() = std::move(f); }

} // namespace vxlib

// Returns what stands between the first opening tag and the first closing tag, or an empty string
// if either is absent or they are out of order. Matching is case-sensitive and the opening tag may
// not have attributes.
QString GetTextTag(const QString &text, const QString &tag)
{
    traceLib("GetTextTag", "LIB243");
    const qsizetype p = text.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    const qsizetype q = text.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'));
    if (p < 0 || q < 0 || q < p)
        return QString();
    // The 2 counts the angle brackets of the opening tag. For "<uf>SP</uf>" p is 0 and q is 6, so
    // two characters are taken from position 4: "SP".
    return text.mid(p + tag.size() + 2, q - p - tag.size() - 2);
}

// The four outputs are written only on success. An empty answer or a result of 0 returns false and
// leaves them as they were.
bool GetCEPRepublica(int cep, QString &street, QString &district, QString &city, QString &state)
{
    traceLib("GetCEPRepublica : Boolean", "LIB258");
    const QString answer = QString::fromUtf8(
        fetchThroughFile(vxlib::cepSettings().republicaAddress, QStringLiteral("/web_cep.php?cep=") + padded(cep)));
    if (answer.isEmpty() || answer.toLower().contains(QStringLiteral("<resultado>0</resultado>")))
        return false;
    street = GetTextTag(answer, QStringLiteral("tipo_logradouro")) + QLatin1Char(' ') +
             GetTextTag(answer, QStringLiteral("logradouro"));
    district = GetTextTag(answer, QStringLiteral("bairro"));
    city = GetTextTag(answer, QStringLiteral("cidade"));
    state = GetTextTag(answer, QStringLiteral("uf"));
    return true;
}

bool GetCEPCorreioAPI(int cep, QString &street, QString &district, QString &city, QString &state)
{
    traceLib("GetCEPCorreioAPI : Boolean", "LIB311");
    const QString answer =
        QString::fromUtf8(fetchThroughFile(vxlib::cepSettings().correioAddress, QStringLiteral("/cep/") + padded(cep)));
    const QString lower = answer.toLower();
    if (answer.isEmpty() || lower.contains(QStringLiteral("<error>")))
        return false;
    // Search position shared by the calls of take. It moves on only after a value is found, so the
    // fields must come in the order in which they are asked for below.
    qsizetype from = 0;
    // Each value runs from a fixed distance after its key to the next quote.
    auto take = [&](const char *key, int skip) {
        // Keys are searched in the lower-case copy, but the value is cut from the original answer
        // to keep its capitals.
        const qsizetype k = lower.indexOf(QLatin1String(key), from);
        if (k < 0)
            return QString();
        const qsizetype start = k + skip;
        const qsizetype end = answer.indexOf(QLatin1Char('"'), start);
        if (end < 0)
            return QString();
        from = end;
        return answer.mid(start, end - start);
    };
    // The skip is the key's length plus three for the quote, colon and quote after it: 16 + 3 = 19
    // here, 10 + 3 for "logradouro" and 6 + 3 for the rest. A space after the colon would shift
    // the value. This key is read first because it contains "logradouro", which the next call
    // would otherwise find inside it.
    const QString type = take("tipodelogradouro", 19);
    const QString name = take("logradouro", 13);
    const QString b = take("bairro", 9);
    const QString c = take("cidade", 9);
    const QString e = take("estado", 9);
    // The values read are handed back; without a city the service found nothing.
    street = type + QLatin1Char(' ') + name;
    district = b;
    city = c;
    state = e;
    return !c.isEmpty();
}

// The second service is asked only when the first returns false. It may fill some outputs and
// still return false for lack of a city, so callers should go by the result and not by the texts.
bool GetCEP(int cep, QString &street, QString &district, QString &city, QString &state)
{
    traceLib("GetCEP", "LIB366");
    return GetCEPRepublica(cep, street, district, city, state) ||
           GetCEPCorreioAPI(cep, street, district, city, state);
}

// ----- the option list ----------------------------------------------------------

TFrmListaOpt::TFrmListaOpt(QWidget *owner) : ui::Form(owner)
{
    traceLib("TFrmListaOpt.FormCreate", "LISTAOPT57");
    setWindowTitle(QStringLiteral("Selecione os Itens"));
    resize(503, 346);
    setKeyPreview(true);
    Tema = new TVXTheme(this);
    Tema->setThemeColors(tcLaranja);
    Tema->LoadTheme();
    auto *layout = new QVBoxLayout(this);
    CkTudo = new QCheckBox(QStringLiteral("Selecionar tudo"), this);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    CkTudo->setFont(f);
    layout->addWidget(CkTudo);
    CKL = new QListWidget(this);
    CKL->setFlow(QListView::TopToBottom);
    CKL->setWrapping(true);
    CKL->setResizeMode(QListView::Adjust);
    layout->addWidget(CKL, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    BtnOK = button(this, QStringLiteral("OK F2"), ui::mrOk);
    BtnCan = button(this, QStringLiteral("Cancelar ESC"), ui::mrCancel);
    BtnOK->setTheme(Tema);
    BtnCan->setTheme(Tema);
    BtnOK->OnClick = [] { traceLib("TFrmListaOpt.BtnOKClick", "LISTAOPT45"); };
    BtnCan->OnClick = [] { traceLib("TFrmListaOpt.BtnCanClick", "LISTAOPT39"); };
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCan);
    layout->addLayout(bottom);
    // Ticking everything greys out the list, since GetSQLOptionList then ignores the single marks.
    connect(CkTudo, &QCheckBox::toggled, this, [this](bool on) {
        traceLib("TFrmListaOpt.CkTudoClick", "LISTAOPT51");
        CKL->setEnabled(!on);
    });
}

// Enter is left alone here, so F2 is the key that confirms.
void TFrmListaOpt::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    traceLib("TFrmListaOpt.FormKeyDown", "LISTAOPT64");
    if (key == Qt::Key_Escape) {
        BtnCan->Click();
        key = 0;
    } else if (key == Qt::Key_F2) {
        BtnOK->Click();
        key = 0;
    }
    ui::Form::FormKeyDown(key, shift);
}

// Three answers must be told apart: "N/D" when the box is cancelled or nothing is ticked, an empty
// string when everything is selected and no filter is needed, and otherwise a condition. That
// condition has no outer brackets, so a caller joining it to others with AND must add them.
QString GetSQLOptionList(const QString &items, const QString &field, const QString &caption)
{
    traceLib("GetSQLOptionList", "LIB613");
    TFrmListaOpt f;
    for (const QString &item : lines(items)) {
        auto *i = new QListWidgetItem(item, f.CKL);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
    f.setWindowTitle(caption);
    if (f.ShowModal() != ui::mrOk)
        return QStringLiteral("N/D");
    if (f.CkTudo->isChecked())
        return QString();
    QStringList parts;
    for (int i = 0; i < f.CKL->count(); ++i)
        if (f.CKL->item(i)->checkState() == Qt::Checked) {
            QString v = f.CKL->item(i)->text();
            // Quotes are doubled to stay inside the SQL literal. With the field COR, ticking Azul
            // and D'Ouro gives (COR='Azul') OR (COR='D''Ouro').
            v.replace(QLatin1Char('\''), QStringLiteral("''"));
            parts << QLatin1Char('(') + field + QStringLiteral("='") + v + QStringLiteral("')");
        }
    return parts.isEmpty() ? QStringLiteral("N/D") : parts.join(QStringLiteral(" OR "));
}

// Estimates the height of a wrapped text by counting rows instead of laying it out. An empty text
// still counts as one row, since split returns one empty piece.
int GetMemoAutoHeight(const QFont &font, const QString &text, int width)
{
    traceLib("GetMemoAutoHeight", "LIB651");
    const QFontMetrics fm(font);
    QStringList ls = text.split(QLatin1Char('\n'));
    int n = static_cast<int>(ls.size());
    for (QString l : ls) {
        l.remove(QLatin1Char('\r'));
        if (l.isEmpty())
            l = QStringLiteral("A");
        // The extra tenth makes up for the space lost when lines break between words. A line of
        // 200 pixels counts as 220, and in a width of 100 it takes (220 + 99) / 100 = 3 rows, so
        // two are added to n. A width of 0 or less means no wrapping.
        const int w = static_cast<int>(std::lround(fm.horizontalAdvance(l) * 1.1));
        const int k = width > 0 ? (w + width - 1) / width : 1;
        if (k > 1)
            n += k - 1;
    }
    return n * fm.height() + 2;
}

// ----- file dialogs and report helpers ----------------------------------------

namespace {

// Filters of the platform's dialog, "description (patterns)", from the pairs.
QStringList nameFilters(const QStringList &descriptions, const QStringList &masks)
{
    QStringList out;
    for (qsizetype i = 0; i < descriptions.size() && i < masks.size(); ++i) {
        QString patterns = masks[i];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << descriptions[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return out;
}

std::unique_ptr<QFileDialog> fileDialog(QFileDialog::AcceptMode mode, const QString &defaultExt,
                                        const QStringList &descriptions, const QStringList &masks)
{
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(mode);
    // Opening accepts only a file that exists, while saving also takes a new name.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = nameFilters(descriptions, masks);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    QString ext = defaultExt.trimmed();
    // Qt expects a bare suffix, so "*.txt" and ".txt" both become "txt".
    while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    dialog->setDefaultSuffix(ext);
    return dialog;
}

} // namespace

// On cancel fileName keeps the value it came with.
bool GetOpenDialog(QString &fileName, const QStringList &descriptions, const QStringList &masks,
                   const QString &defaultExt)
{
    traceLib("GetOpenDialog", "LIB689");
    const std::unique_ptr<QFileDialog> dialog =
        fileDialog(QFileDialog::AcceptOpen, defaultExt, descriptions, masks);
    if (ui::execModal(*dialog) != QDialog::Accepted)
        return false;
    fileName = dialog->selectedFiles().value(0);
    return true;
}

// The dialog is returned without being shown; the caller owns it, runs it and reads the chosen
// name from it.
std::unique_ptr<QFileDialog> SaveDialog(const QString &defaultExt, const QStringList &descriptions,
                                        const QStringList &masks)
{
    traceLib("SaveDialog", "LIB750");
    return fileDialog(QFileDialog::AcceptSave, defaultExt, descriptions, masks);
}

void CarregaFotoFR(const QString &fileName, vxreport::Image *image)
{
    traceLib("CarregaFotoFR", "LIB188");
    if (!image)
        return;
    // The old picture is dropped before the load, so clearing it does not depend on the new file
    // being readable.
    image->picture = QImage();
    image->load(fileName);
}

void AdjustBandHeight(vxreport::Band *band)
{
    traceLib("AdjustBandHeight", "LIB713");
    // Every kind of report control counts, so the band fits all its visible ones.
    if (band)
        band->fitToControls(1);
}
