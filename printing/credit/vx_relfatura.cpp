/*
 * Builds an invoice with a header, the customer's data, a line per item, the payment conditions
 * and the totals. Customer data is written straight into labels by fatura_start, since it occurs
 * once, while items and payments go into the datasets ITE and PAG. ITE fills the detail band; PAG
 * is turned into a single memo by a handler. The form and the running sum live in faturaAtual, so
 * fatura_start must come first and fatura_finish last, with items and payments in between in
 * whatever order.
 */
#include "vx_relfatura.h"

#include "platform/report/textlayout.h"
#include "platform/rtl/formatting.h"
#include "vx_dadosbase.h"
#include "vx_previewfr.h"
#include "vx_trataerros.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vxreport;
using relcredito::rotulo;

namespace {

// The invoice in progress and the running sum of its items.
struct TFaturaAtual
{
    // Null when no invoice is open; the functions that add or finish return at once in that case.
    std::unique_ptr<TFrmFatura> form;
    // Kept outside the form, so fatura_finish can still read it after taking the form out. It
    // holds its value until the next fatura_start clears it.
    rtl::Currency soma;
};

TFaturaAtual &faturaAtual()
{
    static TFaturaAtual f;
    return f;
}

// The delivery memo starts at 70 and is 28 high, so it needs the band of 100. Without it the last
// row ends at 68 and 82 is enough, which saves 18 units.
const double kAlturaClienteFatura = 100, kAlturaClienteSemEntrega = 82;

} // namespace

TFrmFatura::TFrmFatura()
{
    ITE.AddFieldDef(QStringLiteral("DESCRICAO"), vxdb::FieldType::String, 200);
    ITE.AddFieldDef(QStringLiteral("QTDE"), vxdb::FieldType::Float);
    ITE.AddFieldDef(QStringLiteral("UNITARIO"), vxdb::FieldType::BCD, 18, 4);
    ITE.AddFieldDef(QStringLiteral("DESCONTO"), vxdb::FieldType::BCD, 18, 4);
    ITE.AddFieldDef(QStringLiteral("TOTAL"), vxdb::FieldType::BCD, 18, 4);
    PAG.AddFieldDef(QStringLiteral("FORMA"), vxdb::FieldType::String, 100);
    PAG.AddFieldDef(QStringLiteral("VENCIMENTO"), vxdb::FieldType::Date);
    PAG.AddFieldDef(QStringLiteral("VALOR"), vxdb::FieldType::BCD, 18, 4);

    RlFatura.title = QStringLiteral("Fatura");
    RlFatura.source = &m_fonte;
    // MeiaFolha is tested when printing starts because fatura_start sets it after construction.
    RlFatura.BeforePrint = [this](Report &r) {
        if (MeiaFolha)
            relcredito::meiaFolha(r.page);
    };
    const int w = RlFatura.bandWidth();

    // The company header and the invoice's number.
    Band *b = RlFaturaBand1 = RlFatura.addBand(BandType::Title, 115);
    b->name = QStringLiteral("RlFaturaBand1");
    // The header's controls are kept in members because RlFaturaBand1BeforePrint passes them on to
    // be adjusted before the band prints.
    const dadosbase::HeaderControls h = dadosbase::placeHeader(b);
    RlFoto = h.foto;
    RlReg1 = h.reg1;
    RlReg2 = h.reg2;
    RlReg3 = h.reg3;
    RlReg4 = h.reg4;
    RlL1 = h.separador;
    RlTitulo = h.titulo;
    RlTitulo->caption = QStringLiteral("Fatura");
    // This header control has no use in the invoice and is the one not kept in a member, so it is
    // hidden here for good.
    h.cond->visible = false;
    RlFaturaNumero = rotulo(b, w - 220, 68, 220, 19, QString(), 12, true, Alignment::Right);
    b->BeforePrint = [this](Band &, bool &) { RlFaturaBand1BeforePrint(); };

    // The customer.
    b = RlFaturaBand2 = RlFatura.addBand(BandType::ColumnHeader, kAlturaClienteFatura);
    b->name = QStringLiteral("RlFaturaBand2");
    rotulo(b, 0, 2, 200, 16, QStringLiteral("CLIENTE"), 10, true);
    // A caption as wide as it prints, at least as designed (a wider face
    // than the designed one would cut "CPF/CNPJ:" before its colon); its
    // value starts 2 units after it. Gives the value's left edge.
    const auto legenda = [b](double left, double top, double largura, const QString &texto,
                             Label **feito = nullptr) {
        // b is captured by value as the customer's band. The variable is assigned again for the
        // bands that follow, but captions made here still go to this one.
        Label *l = rotulo(b, left, top, largura, 16, texto, 8, true);
        // With a designed width of 70, a text measured at 73.4 gives 74 + 1 = 75 and the value
        // starts at 77; one measured at 60 keeps 70 and its value starts at 72.
        l->width = std::max(largura, std::ceil(textWidth(l->font, texto)) + 1);
        if (feito)
            *feito = l;
        return left + l->width + 2;
    };
    // The value's width is what remains up to 472, so a wider caption narrows the value instead of
    // pushing it into the right-hand column, which starts at 480.
    double x = legenda(0, 20, 70, QStringLiteral("NOME:"));
    QrlNome = rotulo(b, x, 20, 472 - x, 16, QString(), 8);
    x = legenda(480, 20, 72, QStringLiteral("TELEFONE:"));
    QrlFone = rotulo(b, x, 20, w - x, 16, QString(), 8);
    x = legenda(0, 36, 70, QStringLiteral("ENDEREÇO:"));
    QrlEndereco = rotulo(b, x, 36, 472 - x, 16, QString(), 8);
    x = legenda(480, 36, 72, QStringLiteral("FAX:"));
    QrlFax = rotulo(b, x, 36, w - x, 16, QString(), 8);
    x = legenda(0, 52, 70, QStringLiteral("CPF/CNPJ:"));
    QrlCpf = rotulo(b, x, 52, 472 - x, 16, QString(), 8);
    x = legenda(480, 52, 90, QStringLiteral("DATA EMISSÃO"));
    QrlData = rotulo(b, x, 52, w - x, 16, QString(), 8);
    // The caption's label is handed back here because it has to be hidden together with the memo
    // when no delivery is shown.
    x = legenda(0, 70, 70, QStringLiteral("ENTREGA:"), &RlEntregaTitulo);
    RlEntrega = relcredito::memo(b, x, 70, w - x, 28, 8);
    b->BeforePrint = [this](Band &, bool &) { RlFaturaBand2BeforePrint(); };

    // The items' column header.
    b = RLBand2 = RlFatura.addBand(BandType::ColumnHeader, 20);
    b->name = QStringLiteral("RLBand2");
    b->borderBottom = true;
    b->borderTop = true;
    rotulo(b, 0, 2, 60, 16, QStringLiteral("QTDE"), 8, true, Alignment::Right);
    rotulo(b, 70, 2, 80, 16, QStringLiteral("UNITÁRIO"), 8, true, Alignment::Right);
    rotulo(b, 160, 2, 80, 16, QStringLiteral("DESCONTO"), 8, true, Alignment::Right);
    rotulo(b, 250, 2, 80, 16, QStringLiteral("TOTAL"), 8, true, Alignment::Right);
    rotulo(b, 350, 2, 200, 16, QStringLiteral("DESCRIÇÃO"), 8, true);
    // Shares the customer band's handler, which sets the same visibility and height again and
    // changes nothing on this band.
    b->BeforePrint = [this](Band &, bool &) { RlFaturaBand2BeforePrint(); };

    // One item.
    b = RlFaturaBand3 = RlFatura.addBand(BandType::Detail, 18);
    b->name = QStringLiteral("RlFaturaBand3");
    // Kept out of m_itens because the quantity needs its own number format; the handler below
    // captures the label and writes it.
    Label *qtde = rotulo(b, 0, 1, 60, 16, QString(), 8, false, Alignment::Right);
    m_itens.liga(rotulo(b, 70, 1, 80, 16, QString(), 8, false, Alignment::Right), "UNITARIO",
                 relcredito::TCampos::Moeda);
    m_itens.liga(rotulo(b, 160, 1, 80, 16, QString(), 8, false, Alignment::Right), "DESCONTO",
                 relcredito::TCampos::Moeda);
    m_itens.liga(rotulo(b, 250, 1, 80, 16, QString(), 8, false, Alignment::Right), "TOTAL",
                 relcredito::TCampos::Moeda);
    // Reads its field by itself through dataField, so it is not bound in m_itens. It may grow with
    // a long description, and its left edge of 350 matches the column's caption.
    DBMemo *descricao = b->add<DBMemo>();
    descricao->dataField = QStringLiteral("DESCRICAO");
    descricao->left = 350;
    descricao->top = 1;
    descricao->width = w - 350;
    descricao->height = 16;
    descricao->autoStretch = true;
    descricao->font = reportFont(relcredito::fonte(), 8);
    b->BeforePrint = [this, qtde](Band &, bool &) {
        // Shows up to three decimals and drops the ones not needed: 2 prints without decimals and
        // 2.5 with one.
        qtde->caption =
            rtl::FormatFloat(QStringLiteral(",0.###"), ITE.FieldByName(QStringLiteral("QTDE")).AsFloat());
        m_itens.preenche(ITE);
    };

    // The payment conditions and the totals.
    b = RlFaturaBand4 = RlFatura.addBand(BandType::Summary, 62);
    b->name = QStringLiteral("RlFaturaBand4");
    b->borderTop = true;
    RlCondicoes = rotulo(b, 0, 6, 300, 16, QStringLiteral("CONDIÇÕES DE PAGAMENTO"), 9, true);
    // Starts one line high and stretches, as it gets one line per payment.
    RlPagamentos = relcredito::memo(b, 0, 24, 470, 16, 8);
    RlPagamentos->autoStretch = true;
    rotulo(b, 490, 6, 110, 16, QStringLiteral("SubTotal:"), 9, true, Alignment::Right);
    // This label and the two below it are filled by fatura_finish, when the sum is complete, and
    // not by the band's handler.
    RlSubTotal = rotulo(b, 602, 6, w - 602, 16, QString(), 9, false, Alignment::Right);
    rotulo(b, 490, 22, 110, 16, QStringLiteral("Frete:"), 9, true, Alignment::Right);
    RlFrete = rotulo(b, 602, 22, w - 602, 16, QString(), 9, false, Alignment::Right);
    rotulo(b, 490, 38, 110, 16, QStringLiteral("Total da Fatura:"), 9, true, Alignment::Right);
    RlTotal = rotulo(b, 602, 38, w - 602, 16, QString(), 9, true, Alignment::Right);
    b->BeforePrint = [this](Band &, bool &) { RlFaturaBand4BeforePrint(); };

    // The closing text and the signature.
    b = RLBand1 = RlFatura.addBand(BandType::Summary, 80);
    b->name = QStringLiteral("RLBand1");
    RlObs = relcredito::memo(b, 0, 8, w, 16, 8);
    RlObs->autoStretch = true;
    relcredito::linha(b, w - 260, 58, 260);
    rotulo(b, w - 260, 60, 260, 16, QStringLiteral("data e assinatura"), 8, false, Alignment::Center);
    // Shares the other summary band's handler, which rebuilds the same payment text on that band.
    // This works twice because the loop there starts again from the first record.
    b->BeforePrint = [this](Band &, bool &) { RlFaturaBand4BeforePrint(); };
}

void TFrmFatura::RlFaturaBand1BeforePrint()
{
    dados_report_ajustacabrl(RlReg1, RlReg2, RlReg3, RlReg4, RlTitulo, nullptr, RlFoto, RlL1, nullptr,
                             nullptr, {}, RlFaturaBand1, nullptr, nullptr);
    // Must follow the header call: the number takes the title's final height on the page and so
    // stays on its line.
    RlFaturaNumero->top = RlTitulo->top;
}

// Hiding the two controls alone would leave an empty strip, so the band's height changes with
// them.
void TFrmFatura::RlFaturaBand2BeforePrint()
{
    RlEntregaTitulo->visible = MostraEntrega;
    RlEntrega->visible = MostraEntrega;
    RlFaturaBand2->height = MostraEntrega ? kAlturaClienteFatura : kAlturaClienteSemEntrega;
}

void TFrmFatura::RlFaturaBand4BeforePrint()
{
    // With no payments the heading is hidden and the memo below ends up empty, while the totals
    // beside them still print.
    RlCondicoes->visible = !PAG.IsEmpty();
    QStringList linhas;
    // First is needed because the dataset may stand anywhere: after the last record posted, or at
    // the end from an earlier run of this handler.
    for (PAG.First(); !PAG.Eof(); PAG.Next())
        linhas << QStringLiteral("FORMA: ") + PAG.FieldByName(QStringLiteral("FORMA")).AsString() +
                      QStringLiteral(" - VENCIMENTO: ") +
                      relcredito::data(PAG.FieldByName(QStringLiteral("VENCIMENTO")).AsDate()) +
                      QStringLiteral(" - VALOR: ") +
                      relcredito::moeda(PAG.FieldByName(QStringLiteral("VALOR")).AsCurrency());
    RlPagamentos->lines = linhas.join(QLatin1Char('\n'));
}

// Blank numbers are skipped and the rest trimmed, so no stray separator appears: "A ", a blank, an
// empty text and "B" give "A, B". Four blanks give an empty text.
QString fatura_aux_montafone(const QString &fone1, const QString &fone2, const QString &fone3,
                             const QString &fone4)
{
    QStringList fones;
    for (const QString &f : {fone1, fone2, fone3, fone4})
        if (!f.trimmed().isEmpty())
            fones << f.trimmed();
    return fones.join(QStringLiteral(", "));
}

void fatura_start(int numero, const QString &nome, const QString &endereco, const QDate &emissao,
                  const QString &fones, const QString &fax, const QString &cpf, const QString &titulo,
                  const QString &entrega, bool meiaFolha, bool mostraEntrega)
{
    TraceExec("fatura_start", "RELFAT01");
    TFaturaAtual &a = faturaAtual();
    // Cleared for each new invoice, or the items of the one before would stay in the subtotal.
    a.soma = rtl::Currency();
    auto f = std::make_unique<TFrmFatura>();
    // Both datasets must exist before fatura_additem and fatura_addpagto append to them; the
    // constructor only defines their fields.
    f->ITE.CreateDataSet();
    f->PAG.CreateDataSet();
    f->MeiaFolha = meiaFolha;
    f->MostraEntrega = mostraEntrega;
    f->QrlNome->caption = nome;
    f->QrlEndereco->caption = endereco;
    f->QrlFone->caption = fones;
    f->QrlFax->caption = fax;
    f->QrlCpf->caption = cpf;
    f->RlEntrega->lines = entrega;
    // Pads the number with zeros to seven digits: 42 prints as 0000042.
    f->RlFaturaNumero->caption =
        QStringLiteral("Fatura Nº ") + rtl::FormatFloat(QStringLiteral("0000000"), numero);
    f->QrlData->caption = relcredito::data(emissao);
    // A blank title keeps "Fatura", which the constructor has set.
    if (!titulo.trimmed().isEmpty())
        f->RlTitulo->caption = titulo;
    // Stored only once it is complete; a form still open from an earlier start is destroyed here.
    a.form = std::move(f);
}

// The discount is per unit and comes off before multiplying: 3 units at 10.00 with 0.50 off give
// 28.50, not 29.50.
void fatura_additem(const QString &descricao, double quantidade, rtl::Currency unitario,
                    rtl::Currency desconto)
{
    TFaturaAtual &a = faturaAtual();
    if (!a.form)
        return;
    // Kept in ten-thousandths: the sum matches the printed lines.
    const rtl::Currency total = (unitario - desconto) * quantidade;
    vxdb::MemDataSet &d = a.form->ITE;
    d.Append();
    d.FieldByName(QStringLiteral("DESCRICAO")).setAsString(descricao);
    d.FieldByName(QStringLiteral("QTDE")).setAsFloat(quantidade);
    d.FieldByName(QStringLiteral("UNITARIO")).setAsCurrency(unitario);
    d.FieldByName(QStringLiteral("DESCONTO")).setAsCurrency(desconto);
    d.FieldByName(QStringLiteral("TOTAL")).setAsCurrency(total);
    d.Post();
    // Adds the very value stored in TOTAL, so the subtotal cannot drift from the lines.
    a.soma += total;
}

// Payments are only listed on the invoice; they take no part in the sum and are not compared with
// the total.
void fatura_addpagto(const QString &forma, const QDate &vencimento, rtl::Currency valor)
{
    TFaturaAtual &a = faturaAtual();
    if (!a.form)
        return;
    vxdb::MemDataSet &d = a.form->PAG;
    d.Append();
    d.FieldByName(QStringLiteral("FORMA")).setAsString(forma);
    d.FieldByName(QStringLiteral("VENCIMENTO")).setAsDate(vencimento);
    d.FieldByName(QStringLiteral("VALOR")).setAsCurrency(valor);
    d.Post();
}

void fatura_finish(const QString &texto, const QString &emailDestino, rtl::Currency frete)
{
    TraceExec("fatura_finish", "RELFAT02");
    TFaturaAtual &a = faturaAtual();
    // Emptying the holder first means a second call returns at once. The form then belongs to this
    // function and lives until the preview call returns.
    std::unique_ptr<TFrmFatura> f = std::move(a.form);
    if (!f)
        return;
    f->RlSubTotal->caption = relcredito::moeda(a.soma);
    f->RlFrete->caption = relcredito::moeda(frete);
    // Freight enters only here: items adding up to 28.50 and a freight of 10.00 give a total of
    // 38.50.
    f->RlTotal->caption = relcredito::moeda(frete + a.soma);
    f->RlObs->lines = texto;
    // The recipient reaches the preview through this shared variable and not as an argument, so it
    // must be set before the call below.
    preview_emaildestino = emailDestino;
    preview_visualizar(f->RlFatura);
}
