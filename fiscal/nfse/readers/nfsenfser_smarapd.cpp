// The readers of the SMARAPD layout: the RPS its writer writes (the tbnfd
// record with its services and invoices) and the provider's NFS-e, a flat
// record of capitalised elements whose provider comes as four letterhead
// lines and whose items come as repeated ITENS. Single elements are read
// from the whole text, first occurrence; the items and invoices are appended
// to the model's, and each read ends with the note's ISS, net value and base.
#include "nfsenfser.h"

#include "dfenfecomum.h"
#include "exceptions.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "strutils.h"

using dfenfecomum::digitos;

namespace {

// A piece of the text from a 1-based position: `tamanho` characters,
// stopping early at the end of the text, trimmed. A position below 1 counts
// from the first character; a size below 1 gives nothing.
QString pedaco(const QString &texto, qsizetype posicao, qsizetype tamanho)
{
    // Trimming comes after the cut, so sizes may count the blanks around a piece: 4 characters
    // from position 7 of "Rua A, 12 - Centro" are " 12 " and give "12". Callers may pass a size
    // worked out from a Pos that found nothing (0), since the size below 1 simply yields an empty
    // text.
    return rtl::Trim(rtl::Copy(texto, posicao, tamanho));
}

// The rest of the text from a 1-based position, trimmed.
QString resto(const QString &texto, qsizetype posicao)
{
    // The whole length is never less than what remains after the start, so the copy runs to the
    // end of the text.
    return pedaco(texto, posicao, texto.size());
}

} // namespace

// Both SMARAPD readers call this before their first field. It points the reader's Grupo, the text
// single fields are taken from, at the entire document, because neither reader extracts an outer
// element first.
void TNFSeR::IniciarLeituraSMARAPD()
{
    Leitor.Grupo = Leitor.Arquivo;
    // Set as a constant; the version is not looked up in the document.
    VersaoXML = QStringLiteral("1");
}

// Reads a date without a time and returns it at midnight. An invalid date from the field gives a
// null QDateTime, while a text that cannot be converted becomes ConteudoInvalido. The element is
// read a second time as text there, so that the error carries the tag and the content as found.
QDateTime TNFSeR::LerDataDiaMesAno(const QString &tag) const
{
    try {
        const QDate d = Leitor.rCampo(tcDatVcto, tag).toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    } catch (const rtl::EConvertError &) {
        throw TLeitor::ConteudoInvalido(tag, Leitor.rCampo(tcEsp, tag).toString());
    }
}

// Works only from values already in the model, so it has to run after the services are summed and
// the withheld ISS is known. The ISS is taken on the gross services, not on the base. With
// services of 1000.00, a rate of 5 and 50.00 withheld, the ISS is 50.00 and both the net value and
// the base are 950.00. The federal taxes are not subtracted here.
void TNFSeR::TotaisSMARAPD()
{
    TValores &v = NFSe.Servico.Valores;
    v.ValorIss = v.ValorServicos * v.Aliquota / 100.0;
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    v.BaseCalculo = v.ValorLiquidoNfse;
}

// Returns true whenever it reaches the end; a date or an invoice number that cannot be converted
// leaves through an exception, with the model partly filled. The note's single fields are read
// first, while Grupo is still the whole text, then the services, the invoices and the totals.
bool TNFSeR::LerRpsSMARAPD()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    IniciarLeituraSMARAPD();

    n.IdentificacaoRps.Serie = Texto(QStringLiteral("codseriedocumento"));
    n.IdentificacaoRps.Numero = Texto(QStringLiteral("numerort"));
    n.DataEmissaoRps = LerDataDiaMesAno(QStringLiteral("dataemissaort"));
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(QStringLiteral("codnaturezaoperacao")));
    n.DataEmissao = LerDataDiaMesAno(QStringLiteral("dataemissao"));
    n.Competencia = Texto(QStringLiteral("fatorgerador"));
    n.OutrasInformacoes = Texto(QStringLiteral("observacao"));
    n.Status = srNormal;
    n.Cancelada = snNao;
    n.IdentificacaoRps.Tipo = trRPS;

    n.Transportadora.xNomeTrans = Texto(QStringLiteral("razaotransportadora"));
    n.Transportadora.xCpfCnpjTrans = Texto(QStringLiteral("cpfcnpjtransportadora"));
    n.Transportadora.xEndTrans = Texto(QStringLiteral("enderecotransportadora"));

    n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal =
        Texto(QStringLiteral("inscricaomunicipalemissor"));
    // The provider's registration is kept in two places of the model, and both must hold the same
    // text.
    n.Prestador.InscricaoMunicipal = n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal;

    TDadosTomador &t = n.Tomador;
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("inscricaomunicipaltomador"));
    t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("inscricaoestadualtomador"));
    t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("cpfcnpjtomador"));
    t.RazaoSocial = Texto(QStringLiteral("razaotomador"));
    t.Endereco.TipoLogradouro.clear();
    t.Endereco.Endereco = Texto(QStringLiteral("enderecotomador"));
    t.Endereco.Numero = Texto(QStringLiteral("numeroendereco"));
    t.Endereco.Complemento.clear();
    t.Endereco.TipoBairro.clear();
    t.Endereco.Bairro = Texto(QStringLiteral("bairrotomador"));
    // The writer puts the municipality's name where its code would be.
    t.Endereco.CodigoMunicipio = Texto(QStringLiteral("cidadetomador"));
    t.Endereco.xMunicipio = t.Endereco.CodigoMunicipio;
    t.Endereco.UF = Texto(QStringLiteral("estadotomador"));
    t.Endereco.CEP = Texto(QStringLiteral("ceptomador"));
    t.Contato.Email = Texto(QStringLiteral("emailtomador"));
    t.Contato.Telefone = Texto(QStringLiteral("fonetomador"));

    v.ValorPis = Moeda(QStringLiteral("pis"));
    v.ValorCofins = Moeda(QStringLiteral("cofins"));
    v.ValorInss = Moeda(QStringLiteral("inss"));
    v.ValorIr = Moeda(QStringLiteral("irrf"));
    v.ValorCsll = Moeda(QStringLiteral("csll"));
    v.JustificativaDeducao = Texto(QStringLiteral("descdeducoesconstrucao"));
    v.ValorDeducoes = Moeda(QStringLiteral("totaldeducoesconstrucao"));
    // Emptied first because the loop below fills it only while it is empty: the note's description
    // becomes the first service description that has text, not one left in the model.
    s.Discriminacao.clear();

    if (!Leitor.rExtrai(1, QStringLiteral("servico")).isEmpty()) {
        Leitor.ParaCada(1, QStringLiteral("servico"), [&] {
            // The construction deduction is the service's: one without it
            // empties the note's.
            v.JustificativaDeducao = Texto(QStringLiteral("descdeducoesconstrucao"));
            v.ValorDeducoes = Moeda(QStringLiteral("totaldeducoesconstrucao"));
            // The note has a single withholding flag, and each service overwrites it together with
            // the deduction above. After several services, the last one decides: deductions of
            // 10.00 and then 20.00 leave 20.00, not 30.00.
            v.IssRetido =
                Texto(QStringLiteral("impostoretido")) == QLatin1String("true") ? irRetencao : irNormal;

            TItemServicoCollectionItem &i = *s.ItemServico.New();
            const QString descricao = Texto(QStringLiteral("descricao"));
            if (s.Discriminacao.isEmpty())
                s.Discriminacao = descricao;
            i.Descricao = descricao;
            i.Quantidade = Moeda(QStringLiteral("quantidade"));
            i.CodigoServico116() = Texto(QStringLiteral("codatividade"));
            i.ValorUnitario = Moeda(QStringLiteral("valorunitario"));
            // The total is worked out here rather than read: 3 units at 50.00 give 150.00. The
            // NFS-e reader takes it from the document instead.
            i.ValorTotal = i.ValorUnitario * i.Quantidade;
            i.Tributavel = snSim;
            i.Aliquota = Decimal(tcDe2, QStringLiteral("aliquota"));
            // Added to what the model already holds, so the sum is right only when ValorServicos
            // is zero before the first service.
            v.ValorServicos += i.ValorTotal;
        });
    }

    if (!Leitor.rExtrai(1, QStringLiteral("fatura")).isEmpty()) {
        Leitor.ParaCada(1, QStringLiteral("fatura"), [&] {
            TParcelasCollectionItem &p = *n.CondicaoPagamento.Parcelas.New();
            const QString tag = QStringLiteral("numfatura");
            const QString numero = Texto(tag);
            // An empty number fails the conversion just as letters do, so an invoice without
            // numfatura stops the reading with an error that names the tag.
            p.Parcela = rtl::Trim(numero).toInt(&ok);
            if (!ok)
                throw TLeitor::ConteudoInvalido(tag, numero);
            p.DataVencimento = LerDataDiaMesAno(QStringLiteral("vencimentofatura"));
            p.Valor = Moeda(QStringLiteral("valorfatura"));
        });
    }

    // The RPS's own number identifies what was read.
    n.InfID.ID = digitos(n.IdentificacaoRps.Numero);
    // Must stay after the services loop, which builds the ValorServicos these totals start from.
    TotaisSMARAPD();
    return true;
}

// Fills the model from the provider's flat record in the same order as the RPS reader: single
// fields, then items, then totals. It also returns true whenever it reaches the end.
bool TNFSeR::LerNfseSMARAPD()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    IniciarLeituraSMARAPD();

    n.Numero = Texto(QStringLiteral("NumeroNota"));
    n.CodigoVerificacao = Texto(QStringLiteral("ChaveValidacao"));
    n.Protocolo = n.CodigoVerificacao;
    // One element supplies three dates of the model: the RPS's issue, the note's issue and the
    // reception. Competencia gets the same element as plain text.
    const QDateTime emissao = LerDataHora(QStringLiteral("DataEmissao"));
    n.DataEmissaoRps = emissao;
    n.DataEmissao = emissao;
    n.dhRecebimento = emissao;
    n.Competencia = Texto(QStringLiteral("DataEmissao"));
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(QStringLiteral("NaturezaOperacao")));
    n.OutrasInformacoes = Texto(QStringLiteral("Observacao"));

    if (Texto(QStringLiteral("SituacaoNf")) == QLatin1String("Cancelada")) {
        n.Status = srCancelado;
        n.Cancelada = snSim;
        // The cancellation takes the note's issue date; no separate cancellation date is read.
        n.NfseCancelamento.DataHora = emissao;
    } else {
        n.Status = srNormal;
        n.Cancelada = snNao;
    }

    n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRps"));
    n.IdentificacaoRps.Tipo = trRPS;
    n.InfID.ID = digitos(n.Numero);

    // Called before the items are visited, while Grupo is still the whole text that holds the
    // letterhead lines.
    LerTimbreSMARAPD();

    TDadosTomador &t = n.Tomador;
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("ClienteInscricaoMunicipal"));
    t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("ClienteCNPJCPF"));
    t.RazaoSocial = Texto(QStringLiteral("ClienteNomeRazaoSocial"));
    t.Endereco.TipoLogradouro.clear();
    t.Endereco.Endereco = Texto(QStringLiteral("ClienteEndereco"));
    t.Endereco.Numero = Texto(QStringLiteral("ClienteNumeroLogradouro"));
    t.Endereco.Complemento.clear();
    t.Endereco.TipoBairro.clear();
    t.Endereco.Bairro = Texto(QStringLiteral("ClienteBairro"));
    // The municipality is read by name alone, so its code is set to "0" instead of keeping
    // whatever the model had.
    t.Endereco.CodigoMunicipio = QStringLiteral("0");
    t.Endereco.xMunicipio = Texto(QStringLiteral("ClienteCidade"));
    t.Endereco.UF = Texto(QStringLiteral("ClienteUF"));
    t.Endereco.CEP = Texto(QStringLiteral("ClienteCEP"));
    t.Contato.Email = Texto(QStringLiteral("ClienteEmail"));
    // The phone may come under either tag; when one of them is empty, joining leaves the other
    // unchanged.
    t.Contato.Telefone = Texto(QStringLiteral("ClienteFone")) + Texto(QStringLiteral("TelefoneTomador"));

    s.CodigoCnae = Texto(QStringLiteral("CodigoAtividade"));
    s.CodigoMunicipio.clear();
    v.Aliquota = Decimal(tcDe3, QStringLiteral("Aliquota"));
    // Only the exact text "true" counts as withheld. The amount is read in that case alone, and
    // TotaisSMARAPD later subtracts it from the net value.
    if (Texto(QStringLiteral("ImpostoRetido")) == QLatin1String("true")) {
        v.IssRetido = irRetencao;
        v.ValorIssRetido = Moeda(QStringLiteral("ISSQNCliente"));
    } else {
        v.IssRetido = irNormal;
    }
    v.ValorPis = Moeda(QStringLiteral("Pis"));
    v.ValorCofins = Moeda(QStringLiteral("Cofins"));
    v.ValorInss = Moeda(QStringLiteral("Inss"));
    v.ValorIr = Moeda(QStringLiteral("Irrf"));
    v.ValorCsll = Moeda(QStringLiteral("Csll"));
    s.Discriminacao.clear();
    // The activity code serves both as the CNAE and as the municipal tax code.
    s.CodigoTributacaoMunicipio = s.CodigoCnae;
    n.MotivoCancelamento.clear();
    n.IntermediarioServico.CpfCnpj.clear();

    if (!Leitor.rExtrai(1, QStringLiteral("ITENS")).isEmpty()) {
        Leitor.ParaCada(1, QStringLiteral("ITENS"), [&] {
            TItemServicoCollectionItem &i = *s.ItemServico.New();
            const QString servico = Texto(QStringLiteral("Servico"));
            if (s.Discriminacao.isEmpty())
                s.Discriminacao = servico;
            i.Descricao = servico;
            i.Quantidade = Moeda(QStringLiteral("Quantidade"));
            i.ValorUnitario = Moeda(QStringLiteral("ValorUnitario"));
            // Read as the provider states it, not multiplied out, and it is this figure that goes
            // into the sum of services.
            i.ValorTotal = Moeda(QStringLiteral("ValorTotal"));
            i.Tributavel = snSim;
            i.Aliquota = Decimal(tcDe2, QStringLiteral("Aliquota"));
            v.ValorServicos += i.ValorTotal;
        });
    }

    TotaisSMARAPD();
    return true;
}

// Splits the provider's data out of four lines of free text by looking for separators, since they
// have no elements of their own. The results depend on the punctuation and spacing of those lines.
// It changes only the provider in the model.
void TNFSeR::LerTimbreSMARAPD()
{
    TDadosPrestador &p = NFSe.PrestadorServico;
    const auto linha = [this](int k) {
        return rtl::Trim(Texto(QStringLiteral("TimbreContribuinteLinha%1").arg(k)));
    };

    p.RazaoSocial = linha(1);

    // Street, number - district.
    const QString l2 = linha(2);
    // Positions count from 1, and 0 means not found. In "Rua A, 12 - Centro" the comma is at 6 and
    // the hyphen at 11: the street is the 5 characters before the comma, the number the 4 between
    // the two marks, and the district all that follows the hyphen, each trimmed. The first comma
    // and the first hyphen of the line are the ones that count.
    const qsizetype virgula = rtl::Pos(QStringLiteral(","), l2), hifen = rtl::Pos(QStringLiteral("-"), l2);
    p.Endereco.Endereco = pedaco(l2, 1, virgula - 1);
    p.Endereco.Numero = pedaco(l2, virgula + 1, hifen - virgula - 1);
    p.Endereco.Bairro = resto(l2, hifen + 1);
    p.Endereco.Complemento.clear();

    // Label - municipality - state.
    const QString l3 = resto(linha(3), rtl::Pos(QStringLiteral("-"), linha(3)) + 1);
    // The label is already gone from l3, so this is the line's second hyphen. "Label - Campinas -
    // SP" has become "Campinas - SP", where the hyphen at 10 gives the 9 characters before it,
    // trimmed to "Campinas", and the rest, "SP".
    const qsizetype hifen3 = rtl::Pos(QStringLiteral("-"), l3);
    p.Endereco.xMunicipio = pedaco(l3, 1, hifen3 - 1);
    p.Endereco.UF = resto(l3, hifen3 + 1);

    // The municipal registration after its 22-character label, then the
    // CPF/CNPJ after its own.
    const QString l4 = linha(4);
    // The registration starts at 23 and stops two places before the document's label, leaving out
    // the separator. With the label at 31, the size is 7 and covers positions 23 to 29. The label
    // has 9 characters, so adding 10 skips it and the one character after it.
    const qsizetype documento = rtl::Pos(QStringLiteral("CPF/CNPJ:"), l4);
    p.IdentificacaoPrestador.InscricaoMunicipal = pedaco(l4, 23, documento - 24);
    p.IdentificacaoPrestador.Cnpj = resto(l4, documento + 10);

    p.Contato.Telefone.clear();
}
