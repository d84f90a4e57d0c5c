/*
 * Places captions, memos, lines and boxes in a report band, all text in one font, and turns money,
 * dates and record fields into the text they show. Each placing function returns the new element
 * so that the caller can adjust it further. TCampos works in two steps: liga notes which label
 * shows which column, and preenche copies the current record into those labels, so it must be
 * called again after the dataset moves.
 */
#include "relcredito.h"

#include "dm.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/textlayout.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"

using namespace vxreport;

namespace relcredito {

const QString &fonte()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QString f = QStringLiteral("Arial");
    return f;
}

Label *rotulo(Band *b, double left, double top, double width, double height, const QString &texto,
              double tamanho, bool negrito, Alignment alinhamento)
{
    Label *l = b->add<Label>();
    l->left = left;
    l->top = top;
    l->width = width;
    l->height = height;
    l->caption = texto;
    l->font = reportFont(fonte(), tamanho, negrito);
    l->alignment = alinhamento;
    return l;
}

Memo *memo(Band *b, double left, double top, double width, double height, double tamanho, bool negrito)
{
    Memo *m = b->add<Memo>();
    m->left = left;
    m->top = top;
    m->width = width;
    m->height = height;
    m->font = reportFont(fonte(), tamanho, negrito);
    return m;
}

Draw *linha(Band *b, double left, double top, double width)
{
    Draw *d = b->add<Draw>();
    d->shape = Draw::Line;
    d->left = left;
    d->top = top;
    d->width = width;
    d->height = 1;
    return d;
}

Draw *quadro(Band *b, double left, double top, double width, double height)
{
    Draw *d = b->add<Draw>();
    d->shape = Draw::Rectangle;
    d->left = left;
    d->top = top;
    d->width = width;
    d->height = height;
    return d;
}

void meiaFolha(PageSetup &pagina)
{
    pagina.paper = PaperSize::Custom;
    pagina.customMm = QSizeF(210, 140);
}

vxdb::Field &configuracao(const char *campo)
{
    // The returned field belongs to CFG, which stays open after the call.
    vxdb::DataSet &cfg = DM->CFG;
    if (!cfg.Active())
        cfg.Open();
    return cfg.FieldByName(QLatin1String(campo));
}

QString moeda(rtl::Currency v)
{
    return rtl::CurrencyText(v.toDouble(), 2);
}

QString data(const QDate &d)
{
    // The test keeps an invalid date from reaching the formatter.
    return d.isValid() ? rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), d) : QString();
}

void TCampos::liga(Label *rotulo, const char *campo, TTipo tipo)
{
    // Only the pointers are kept, so the label and the column name must live as long as preenche
    // may be called; a string literal does.
    m_ligacoes.push_back({rotulo, campo, tipo});
}

void TCampos::preenche(vxdb::DataSet &ds) const
{
    for (const TLigacao &l : m_ligacoes) {
        // Columns are looked up by name on each call, so the same links can serve any dataset that
        // has them.
        vxdb::Field &f = ds.FieldByName(QLatin1String(l.campo));
        l.rotulo->caption = l.tipo == Data    ? data(f.AsDate())
                            : l.tipo == Moeda ? moeda(f.AsCurrency())
                                              : f.AsString();
    }
}

} // namespace relcredito
