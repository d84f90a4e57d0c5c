/*
 * Builds the cash-book dialogs' controls with one look and turns what their fields hold into
 * dates, amounts and numbers. The builders give each control its parent, which then owns it, and
 * an object name. The readers go through valorDe, and unusable input becomes an invalid date or
 * zero, so callers test for those instead of catching errors.
 */
#include "vx_caixa_controles.h"

#include "platform/rtl/rtlmath.h"
#include "vx_controls.h"
#include "vx_theme.h"

#include <QComboBox>
#include <QFont>

namespace vxcaixactl {

namespace {

// A shortcut such as F2 can run while the caret is still in the field, when Value() would give the
// value from before the typing.
QVariant valorDe(const TVXControlEdit *campo)
{
    return campo->hasFocus() ? campo->TextToValue() : campo->Value();
}

} // namespace

TVXButton *botao(QWidget *parent, TVXTheme *tema, const QString &nome, const QString &texto)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(nome);
    b->setTheme(tema);
    b->setCaption(texto);
    b->setMinimumSize(110, 34);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    b->setFont(f);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

TVXPanel *titulo(QWidget *parent, TVXTheme *tema, const QString &texto)
{
    return VXPainelTitulo(parent, tema, texto, estiloTitulo(0));
}

TVXEstiloTitulo estiloTitulo(int margemInferior, int espacamento)
{
    return {.pixels = 19, .altura = 32, .margemInferior = margemInferior, .espacamento = espacamento};
}

TVXControlEdit *campo(QWidget *parent, TVXTheme *tema, const QString &nome, TVXEditStyles estilo)
{
    auto *e = new TVXControlEdit(parent);
    e->setObjectName(nome);
    e->setTheme(tema);
    e->setEditStyle(estilo);
    // Text fields keep the default alignment, dates go left and the remaining styles go right.
    if (estilo != esText)
        e->setAlignment(estilo == esDate ? Qt::AlignLeft : Qt::AlignRight);
    e->setMinimumHeight(24);
    return e;
}

QComboBox *lista(QWidget *parent, const QString &nome, const QStringList &itens, bool editavel)
{
    auto *cb = new QComboBox(parent);
    cb->setObjectName(nome);
    cb->setEditable(editavel);
    cb->addItems(itens);
    cb->setMinimumHeight(24);
    return cb;
}

void escolher(QComboBox *lista, const QString &texto)
{
    int i = lista->findText(texto);
    // findText matches the whole text with its case, so a spelling that differs only in case is
    // added as a new item.
    if (i < 0 && !texto.isEmpty()) {
        lista->addItem(texto);
        i = lista->count() - 1;
    }
    lista->setCurrentIndex(i);
    // Only an empty text gets here with no index. Setting it also clears typed text that matched
    // no item.
    if (i < 0 && lista->isEditable())
        lista->setEditText(texto);
}

QDate data(const TVXControlEdit *campo)
{
    const QVariant v = valorDe(campo);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate();
}

// An empty field gives zero. A value that converts to a number is used directly, and other text
// goes through the currency parser, with zero as the fallback.
rtl::Currency moeda(const TVXControlEdit *campo)
{
    const QVariant v = valorDe(campo);
    if (!v.isValid() || v.isNull())
        return rtl::Currency();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return rtl::Currency(d);
    return rtl::StrToCurrDef(v.toString().trimmed(), rtl::Currency());
}

double numero(const TVXControlEdit *campo)
{
    const QVariant v = valorDe(campo);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

// Empty or unreadable text gives 0, so a caller that needs a count must reject values of 0 or
// less.
int inteiro(const TVXControlEdit *campo)
{
    return static_cast<int>(rtl::Round(numero(campo)));
}

} // namespace vxcaixactl
