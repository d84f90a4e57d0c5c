#include "imprimiroscusto.h"

#include "dm.h"
#include "dmtemp.h"
#include "documentoos.h"
#include "folhaos.h"
#include "documentovenda.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_rel_lista.h"
#include "vx_trataerros.h"

namespace {

using documentoos::rotuloListaOS;
using documentovenda::campo;
using documentovenda::texto;

// The description as the line's field holds it.
constexpr int kDescricaoOSC = 150;

// The lines and their sums, in ten-thousandths as the lines store them.
class TAnaliseOSC
{
  public:
    explicit TAnaliseOSC(vxdb::MemDataSet &osc) : m_osc(osc) {}

    void linha(const QString &descricao, rtl::Currency credito, rtl::Currency debito)
    {
        m_osc.Append();
        campo(m_osc, "OSC_DESCRICAO").setAsString(descricao.left(kDescricaoOSC));
        campo(m_osc, "OSC_CREDITO").setAsCurrency(credito);
        campo(m_osc, "OSC_DEBITO").setAsCurrency(debito);
        m_osc.Post();
        // What was stored, so the totals are the sums of the printed lines.
        creditos += campo(m_osc, "OSC_CREDITO").AsCurrency();
        debitos += campo(m_osc, "OSC_DEBITO").AsCurrency();
    }

    rtl::Currency creditos, debitos;

  private:
    vxdb::MemDataSet &m_osc;
};

void linhasItensOSC(TAnaliseOSC &a, vxdb::DataSet &osi)
{
    for (osi.First(); !osi.Eof(); osi.Next()) {
        const QString prefixo = campo(osi, "OSI_TIPO").AsInteger() == 5
                                    ? QStringLiteral("PRESTAÇÃO DE SERVIÇO: ")
                                    : QStringLiteral("VENDA DE PRODUTO: ");
        const QString nome = texto(osi, "PRO_NOME");
        a.linha(prefixo + nome, campo(osi, "CTOTAL").AsCurrency(), rtl::Currency());
        const double qtde = campo(osi, "OSI_QTDE").AsFloat();
        const rtl::Currency custo(campo(osi, "OSI_CUSTO").AsFloat() * qtde);
        if (custo != rtl::Currency())
            a.linha(QStringLiteral("CUSTO S/ ") + prefixo + nome, rtl::Currency(), custo);
        const rtl::Currency comissao(campo(osi, "OSI_COMISSAO").AsFloat() * qtde);
        if (comissao != rtl::Currency())
            a.linha(QStringLiteral("COMISSÃO ") + prefixo + nome, rtl::Currency(), comissao);
    }
}

QString lucroOSC(rtl::Currency creditos, rtl::Currency debitos)
{
    const rtl::Currency lucro = creditos - debitos;
    const QString valor = rtl::CurrencyText(lucro.toDouble());
    if (debitos == rtl::Currency())
        return QStringLiteral("( 100% ) ") + valor;
    return rtl::FormatFloat(QStringLiteral("( ,0.00% ) "), lucro.toDouble() / debitos.toDouble() * 100) +
           valor;
}

void relatorioOSC(TDM &dm, const TAnaliseOSC &a)
{
    TraceExec("BibImpressao.ImprimirOSCusto", "IMPOSC02");
    vxdb::DataSet &ose = dm.OSE;
    rellista_startinfo(&DMTemp->OSC, 800, true,
                       QStringLiteral("CUSTO/BENEFÍCIO DA O.S Nº ") +
                           rtl::FormatFloat(QStringLiteral("0000000"), campo(ose, "OSE_CODIGO").AsInteger()),
                       QString(), QString(), QString(), false);
    rellista_createfield(600, QStringLiteral("OSC_DESCRICAO"), QStringLiteral("DESCRIÇÃO"), QString(),
                         QString(), QString(), 0, false, false);
    // The lines hold four decimals; the columns show the cents.
    const QString centavos = QStringLiteral(",0.00");
    rellista_createfield(100, QStringLiteral("OSC_CREDITO"), QStringLiteral("CRÉDITO"), centavos, QString(),
                         QString(), 1, false, false);
    rellista_createfield(100, QStringLiteral("OSC_DEBITO"), QStringLiteral("DÉBITO"), centavos, QString(),
                         QString(), 1, true, false);
    rellista_createhorline(0, 94, 10, lbHeader, true);
    rotuloListaOS(QStringLiteral("data: ") +
                      rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(ose, "OSE_DATA").AsDate()),
                  550, 68, 200, lbHeader, 1, 12);
    rotuloListaOS(QStringLiteral("CLIENTE:"), 0, 100, 82, lbHeader, 0, 9, true);
    rotuloListaOS(texto(ose, "CON_NOME"), 84, 100, 400, lbHeader);
    rotuloListaOS(QStringLiteral("ATENDENTE:"), 0, 118, 82, lbHeader, 0, 9, true);
    rotuloListaOS(texto(ose, "OSE_ATENDENTE"), 84, 118, 400, lbHeader);
    const struct
    {
        const char *rotulo;
        QString valor;
    } totais[] = {{"Créditos:", rtl::CurrencyText(a.creditos.toDouble())},
                  {"Débitos:", rtl::CurrencyText(a.debitos.toDouble())},
                  {"Lucro:", lucroOSC(a.creditos, a.debitos)}};
    int top = 1;
    for (const auto &t : totais) {
        rotuloListaOS(QString::fromUtf8(t.rotulo), 400, top, 100, lbSummary, 1, 10, true);
        rotuloListaOS(t.valor, 501, top, 400, lbSummary, 1, 10, true);
        top += 18;
    }
    rellista_end(QString());
}

} // namespace

void ImprimirOSCusto(int ordem)
{
    TraceExec("BibImpressao.ImprimirOSCusto", "IMPOSC01");
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    // Whatever is reopened here is closed by its destructor, on every way
    // out; the customer dataset is always closed.
    documentovenda::Posicionador posicao;
    posicao.fecharAoFim(dm.CON);
    if (ordem != 0)
        posicao.posiciona(ose, QStringLiteral("OSE"), QStringLiteral("WHERE OSE_CODIGO = :CODIGO"), ordem,
                          QStringLiteral("OSE_CODIGO"));
    const int codigo = campo(ose, "OSE_CODIGO").AsInteger();
    const QVariantMap parametros{{QStringLiteral("CODIGO"), codigo}};
    // An empty dataset reads as order 0.
    for (auto [ds, caso] : {std::pair{&dm.OSI, "OSI"}, std::pair{&dm.OSU, "OSU"}}) {
        const bool daOrdem =
            ds->Active() && !ds->IsEmpty() ? campo(*ds, "OSE_CODIGO").AsInteger() == codigo : codigo == 0;
        if (daOrdem && ds->Active())
            continue;
        posicao.fecharAoFim(*ds);
        dm.DataCase.OpenDataSetSQL(QLatin1String(caso), QStringLiteral("WHERE OSE_CODIGO = :CODIGO"), 0,
                                   parametros);
    }
    vxdb::MemDataSet &osc = DMTemp->OSC;
    if (!osc.Active())
        osc.Open();
    osc.EmptyDataSet();
    TAnaliseOSC analise(osc);
    linhasItensOSC(analise, dm.OSI);
    vxdb::DataSet &osu = dm.OSU;
    for (osu.First(); !osu.Eof(); osu.Next())
        analise.linha(texto(osu, "OSU_MOTIVO"), rtl::Currency(), campo(osu, "OSU_VALOR").AsCurrency());
    osc.First();
    relatorioOSC(dm, analise);
}
