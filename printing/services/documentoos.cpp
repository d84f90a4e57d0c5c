/*
 * Takes a service-order document from positioning the data to handing it to a layout.
 * ImprimirDocumentoOS reads a TDocumentoOS for the ways one document differs from the next, brings
 * OSE, CON and OSI of the shared DM onto the order, asks the user, and passes a TContextoOS to the
 * receipt or the sheet layout. The receipt pieces are for that layout to call: CabecalhoCupomOS
 * opens the receipt, so it comes first, and EncerraCupomOS or FimCupomOS ends it. The field and
 * date helpers read the datasets wherever they stand, so they count on that positioning.
 */
#include "documentoos.h"

#include "dm.h"
#include "documentovenda.h"
#include "impressaoini.h"
#include "imprimiros.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "roteamento.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

namespace documentoos {

namespace {

// Leaves out the order's items without an equipment; the quote and the final order use conditions
// that keep them.
const char *const kItensEquipamento = "WHERE OSI_EQUIPAMENTO IS NOT NULL AND OSE_CODIGO = :CODIGO";

// Active is tested first, so a closed dataset is not asked whether it is empty.
bool ativoComLinha(vxdb::DataSet &ds)
{
    return ds.Active() && !ds.IsEmpty();
}

QDate dataOS(const char *nome)
{
    return documentovenda::campo(DM->OSE, nome).AsDate();
}

// A time not set reads as 00:00.
QTime horaOS(const char *nome)
{
    const QTime h = documentovenda::campo(DM->OSE, nome).AsTime();
    return h.isValid() ? h : QTime(0, 0);
}

// The document's own CFG text wins. The order's observation stands in when that text is blank and
// CFG_OS_IMPOBS is 0; with any other value there, the result is empty. Blanks are trimmed for the
// test alone, so the returned text keeps its spacing.
QString termosOS(TDM &dm, const TDocumentoOS &doc)
{
    const QString termos = textoOS(dm.CFG, doc.colunaTermos);
    if (!termos.trimmed().isEmpty())
        return termos;
    const QString obs = textoOS(dm.OSE, "OSE_OBS");
    if (!obs.trimmed().isEmpty() && inteiroOS(dm.CFG, "CFG_OS_IMPOBS") == 0)
        return obs;
    return QString();
}

} // namespace

// With portaoVenda set, an unforced call stops before the question when RelatorioImprimir refuses
// "VEN". A forced call skips that gate, and forcaPassada carries the force on to the question.
const TDocumentoOS kChamado{.rotina = "ImprimirOSChamado",
                            .portaoVenda = true,
                            .forcaPassada = true,
                            .pergunta = "Deseja imprimir o chamado?",
                            .colunaTermos = "CFG_OS_TEXTCHAMADO",
                            .condicaoItens = kItensEquipamento,
                            .sempreReabreItens = false};
const TDocumentoOS kVisita{.rotina = "ImprimirOSVisita",
                           .portaoVenda = true,
                           .forcaPassada = true,
                           .pergunta = "Deseja imprimir a visita?",
                           .colunaTermos = "CFG_OS_TEXTVISITA",
                           .condicaoItens = kItensEquipamento,
                           .sempreReabreItens = true};
// With both flags false there is no gate, and forcarPergunta has no effect: the question receives
// false either way.
const TDocumentoOS kOrcamento{.rotina = "ImprimirOSOrcamento",
                              .portaoVenda = false,
                              .forcaPassada = false,
                              .pergunta = "Deseja imprimir o orçamento?",
                              .colunaTermos = "CFG_OS_TEXTORCAM",
                              .condicaoItens = "WHERE OSE_CODIGO = :CODIGO",
                              .sempreReabreItens = false};
const TDocumentoOS kComprovante{.rotina = "ImprimirOSComprovante",
                                .portaoVenda = false,
                                .forcaPassada = false,
                                .pergunta = "Deseja imprimir o comprovante de entrada?",
                                .colunaTermos = "CFG_OS_TEXTENTRADA",
                                .condicaoItens = kItensEquipamento,
                                .sempreReabreItens = false};
// The sort by type and code takes effect when OSI is opened here; an OSI already on this order
// keeps the rows and sequence it was opened with.
const TDocumentoOS kFinal{.rotina = "ImprimirOSFinal",
                          .portaoVenda = true,
                          .forcaPassada = true,
                          .pergunta = "Deseja imprimir a ordem de serviço?",
                          .colunaTermos = "CFG_OS_TEXTORDEM",
                          .condicaoItens = "WHERE OSE_CODIGO = :CODIGO ORDER BY OSI_TIPO, OSI_CODIGO",
                          .sempreReabreItens = false};

QString textoOS(vxdb::DataSet &ds, const char *nome)
{
    return documentovenda::texto(ds, nome);
}

int inteiroOS(vxdb::DataSet &ds, const char *nome)
{
    return documentovenda::campo(ds, nome).AsInteger();
}

QString moedaTextoOS(vxdb::DataSet &ds, const char *nome)
{
    return rtl::CurrencyText(documentovenda::campo(ds, nome).AsCurrency().toDouble());
}

// In the mask nn stands for minutes, because mm is the month. A time without a date prints
// nothing.
QString dataHoraOS(const char *data, const char *hora)
{
    const QDate d = dataOS(data);
    if (!d.isValid())
        return QString();
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"), QDateTime(d, horaOS(hora)));
}

QString dataOuDataHoraOS(const char *data, const char *hora)
{
    const QDate d = dataOS(data);
    if (!d.isValid())
        return QString();
    const QTime h = documentovenda::campo(DM->OSE, hora).AsTime();
    // Midnight counts as no time here, so a pair stored at 00:00 prints its date alone.
    if (!h.isValid() || h == QTime(0, 0))
        return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), d);
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"), QDateTime(d, h));
}

QString dataFolhaOS(const char *data, const char *hora)
{
    const QDate d = dataOS(data);
    if (!d.isValid())
        return QString();
    // Testing for null instead of midnight keeps a stored 00:00: that pair ends in "- 00:00" here,
    // while dataOuDataHoraOS drops the time.
    if (documentovenda::campo(DM->OSE, hora).IsNull())
        return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), d);
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"), QDateTime(d, horaOS(hora)));
}

// The trim touches the outer ends only. With the second number missing, the first and third stand
// four blanks apart; with all three missing the result is empty.
QString fonesOS()
{
    vxdb::DataSet &con = DM->CON;
    return (textoOS(con, "CON_FONE1") + QStringLiteral("  ") + textoOS(con, "CON_FONE2") +
            QStringLiteral("  ") + textoOS(con, "CON_FONE3"))
        .trimmed();
}

void ImprimirDocumentoOS(const TDocumentoOS &doc, int ordem, bool forcarPergunta, const TLayoutOS &cupom,
                         const TLayoutOS &folha)
{
    TraceExec(QStringLiteral("BibImpressao.") + QLatin1String(doc.rotina), QStringLiteral("IMPOS01"));
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    // Everything reopened here is closed by its destructor, on every way out.
    documentovenda::Posicionador posicao;
    // Registered before the early returns below, so the visit closes OSI even when the user
    // refuses.
    if (doc.sempreReabreItens)
        posicao.fecharAoFim(dm.OSI);
    // Order 0 prints the order OSE already stands on.
    if (ordem != 0)
        posicao.posiciona(ose, QStringLiteral("OSE"), QStringLiteral("WHERE OSE_CODIGO = :CODIGO"), ordem,
                          QStringLiteral("OSE_CODIGO"));
    // CFG and REG are not handed to posicao, so once opened they stay open. The terms and the
    // layouts read them, hence the opening comes first.
    if (!dm.CFG.Active())
        dm.CFG.Open();
    if (!dm.REG.Active())
        dm.REG.Open();
    TContextoOS contexto;
    contexto.termos = termosOS(dm, doc);

    // The gate comes before the printer is started, so a blocked document ends without a question.
    if (doc.portaoVenda && !forcarPergunta && !RelatorioImprimir(QStringLiteral("VEN")))
        return;
    IniciaImpressora(true);
    if (!ConfirmaImpressao(QString::fromUtf8(doc.pergunta), doc.forcaPassada && forcarPergunta,
                           QStringLiteral("OSE")))
        return;

    // Read from OSE rather than from ordem, which may be 0.
    const int cliente = inteiroOS(ose, "CON_CODIGO");
    const int codigo = inteiroOS(ose, "OSE_CODIGO");
    posicao.posiciona(dm.CON, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), cliente,
                      QStringLiteral("CON_CODIGO"));
    // An OSI already on this order is reused. With OSE on order 16, an OSI holding items of order
    // 15 is reopened, and so is a closed or empty one, since it reads as 0. The visit skips this
    // test.
    const QString condicaoItens = QString::fromLatin1(doc.condicaoItens);
    if (doc.sempreReabreItens) {
        dm.DataCase.OpenDataSetSQL(QStringLiteral("OSI"), condicaoItens, 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), codigo}});
        // Walks to the end of the set and back, so the layout starts on the first item.
        dm.OSI.Last();
        dm.OSI.First();
    } else if (!(ativoComLinha(dm.OSI) ? inteiroOS(dm.OSI, "OSE_CODIGO") == codigo : codigo == 0)) {
        // An empty OSI reads as order 0.
        posicao.fecharAoFim(dm.OSI);
        dm.DataCase.OpenDataSetSQL(QStringLiteral("OSI"), condicaoItens, 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    }
    // Format 2 is the half sheet and 3 the receipt; any other value gives the full sheet.
    contexto.meiaFolha = FormatoImpressao == 2;
    contexto.modeloVenda = LerImpressao(QStringLiteral("GERAL"), QStringLiteral("MODELOVENDA"), 1);
    contexto.consumidor = cliente == inteiroOS(dm.CFG, "CON_CODIGO_CONSUMIDOR");
    if (FormatoImpressao == 3)
        cupom(contexto);
    else
        folha(contexto);
}

// ---- receipt pieces ----

void CabecalhoCupomOS(const QString &titulo)
{
    TDM &dm = *DM;
    documentovenda::InicioCupomEmpresa();
    cupom_titulo(titulo, true);
    const int codigo = inteiroOS(dm.OSE, "OSE_CODIGO");
    // The bar code pads to seven digits and the number line below to six: order 123 gives 0000123
    // and 000123.
    if (LerImpressao(QStringLiteral("GERAL"), QStringLiteral("CUPOMBARCODE"), 0) == 3)
        cupom_barcode(rtl::FormatFloat(QStringLiteral("0000000"), codigo), 45, 3, 1);
    cupom_fontformatos(1);
    cupom_text(QStringLiteral("Número   : ") + rtl::FormatFloat(QStringLiteral("000000"), codigo), 0);
}

// Reads CON, so the customer must be positioned first. MODELOVENDA 1 prints address and
// signatures, 2 the address alone, 3 the signatures alone, and other values neither.
void ClienteCupomOS(const TContextoOS &c)
{
    if (c.consumidor || (c.modeloVenda != 1 && c.modeloVenda != 2))
        return;
    vxdb::DataSet &con = DM->CON;
    auto linha = [](const QString &t) { cupom_text(t, 0); };
    linha(QStringLiteral("Endereço : ") + textoOS(con, "CON_ENDERECO"));
    linha(QStringLiteral("Bairro   : ") + textoOS(con, "CON_BAIRRO"));
    linha(QStringLiteral("Cidade/UF: ") + textoOS(con, "CON_CIDADE") + QStringLiteral("/") +
          textoOS(con, "CON_UF"));
    linha(QStringLiteral("CEP      : ") + textoOS(con, "CON_CEP"));
    linha(QStringLiteral("Telefone : ") + textoOS(con, "CON_FONE1"));
    linha(QStringLiteral("CPF/CNPJ : ") + textoOS(con, "CON_CPF"));
}

void TermosCupomOS(const TContextoOS &c)
{
    if (c.termos.trimmed().isEmpty())
        return;
    cupom_text(c.termos, 0);
    cupom_linejump(1);
}

void AssinaturasCupomOS(const TContextoOS &c, bool linhaEntre)
{
    if (c.modeloVenda != 1 && c.modeloVenda != 3)
        return;
    cupom_assina(QStringLiteral("ASSINATURA DO CLIENTE"), false);
    if (linhaEntre)
        cupom_linejump(1);
    cupom_assina(QStringLiteral("ASSINATURA DO TÉCNICO"), true);
}

void EncerraCupomOS()
{
    documentovenda::FimCupom();
}

// Leaves linhaEntre at false; a layout that wants the blank line between the signatures calls the
// three pieces itself.
void FimCupomOS(const TContextoOS &c)
{
    TermosCupomOS(c);
    AssinaturasCupomOS(c);
    EncerraCupomOS();
}

} // namespace documentoos

// Gives the date of the furthest stage the order has reached. The pairs are tried from payment
// back to OSE_DATA, and the first valid date wins along with its own time: an order finished and
// delivered but not paid shows its delivery. Without any date the result is empty.
QString GetData()
{
    static constexpr struct
    {
        const char *data, *hora;
    } kPares[] = {{"OSE_PAGAMENTO", "OSE_PAGAMENTOHORA"},
                  {"OSE_ENTREGA", "OSE_ENTREGAHORA"},
                  {"OSE_TERMINO", "OSE_TERMINOHORA"},
                  {"OSE_ABERTURA", "OSE_ABERTURAHORA"},
                  {"OSE_DATA", "OSE_HORA"}};
    for (const auto &p : kPares)
        if (documentovenda::campo(DM->OSE, p.data).AsDate().isValid())
            return documentoos::dataOuDataHoraOS(p.data, p.hora);
    return QString();
}
