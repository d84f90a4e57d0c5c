/*
 * Writes one Equiplano rps element from the note held in NFSe. GerarXml resets the generator,
 * prepares the namespace data, derives InfID.ID and calls the sections in the order the elements
 * take. Service codes pass through SepararItemSubItem, which splits them into item and sub-item or
 * throws, and nothing here catches that exception: a bad code leaves GerarXml without a result and
 * with the rps half written. Problems of size or missing values are instead gathered as alerts,
 * which turn the result to false once the element is complete.
 */
#include "nfsenfsew_equiplano.h"

#include "dfeleitor.h"
#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "strutils.h"

using dfenfecomum::digitos;
using dfenfecomum::moeda;
using namespace nfsenfsew_equiplano;

namespace {

// The tag named in the exception for a bad code, be it the note's or an item's.
const QString kTagItemEquiplano = QStringLiteral("nrServicoItem");

} // namespace

namespace nfsenfsew_equiplano {

TItemSubItem SepararItemSubItem(const QString &tag, const QString &codigo)
{
    bool ok = false;
    // Reading the digits as a number drops leading zeros, so "07.01" and "7.01" both become 701.
    // No digits at all, or more than 64 bits can hold, clears ok.
    const qlonglong n = digitos(codigo).toLongLong(&ok);
    if (!ok || n < 10)
        throw TLeitor::ConteudoInvalido(tag, codigo);
    const QString texto = QString::number(n);
    // With 701 the item is "7" and the sub-item "01", that is 1; with 1401 they are 14 and 1.
    // Digits after the sub-item are ignored: 140102 also gives 14 and 1. Two-digit numbers split
    // one and one, so 14 gives 1 and 4.
    const int tamanhoItem = n < 1000 ? 1 : 2;
    return {texto.left(tamanhoItem).toInt(), texto.mid(tamanhoItem, 2).toInt()};
}

} // namespace nfsenfsew_equiplano

QString TNFSeW_Equiplano::NomeClasse() const
{
    return QStringLiteral("TNFSeW_Equiplano");
}

QString TNFSeW_Equiplano::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_Equiplano::GerarXml()
{
    TNFSe &n = *NFSe;
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;

    // The namespace is only kept for the issuing side: the rps element
    // declares none.
    const QString defTipos = DefTipos;
    // The slash separates the namespace from the types' name, and is added only when the namespace
    // does not end in one and there is a name to join. The copy above was taken before this, so
    // MontarAtributoNS receives the name without the added slash.
    if (!NameSpace.endsWith(QLatin1Char('/')) && !DefTipos.isEmpty())
        DefTipos.prepend(QLatin1Char('/'));
    MontarAtributoNS(defTipos, true);

    // Unpadded, with the series as held: "123" and "A" give "123A".
    n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;

    Gerador.wGrupo(QStringLiteral("rps"));
    GerarIdentificacaoRPS();
    GerarTomador();
    GerarListaServicos();
    GerarValores();
    Gerador.wGrupo(QStringLiteral("/rps"));

    Gerador.AjustarLayoutTXT(n.InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_Equiplano::GerarIdentificacaoRPS()
{
    const TNFSe &n = *NFSe;
    // Written as a whole number: "000123" goes as 123. Sixty-four bits, so a
    // long RPS number is never cut to 0.
    Campo(tcInt64, "nrRps", 1, 15, 1, digitos(n.IdentificacaoRps.Numero), QStringLiteral("Numero do RPS"));
    // The series is what identifies the issuer here, and its bound is one character.
    Campo(tcStr, "nrEmissorRps", 1, 1, 1, n.IdentificacaoRps.Serie, QStringLiteral("Serie do RPS"));
    Campo(tcDatHor, "dtEmissaoRps", 19, 19, 1, n.DataEmissao, QStringLiteral("Data de emissão"));
    // A fixed value: the note's own status is not consulted.
    Campo(tcStr, "stRps", 1, 1, 1, QStringLiteral("1"));
    Campo(tcStr, "tpTributacao", 1, 1, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
    Campo(tcStr, "isIssRetido", 1, 1, 1, IssRetidoToStr(n.Servico.Valores.IssRetido, proNenhum));
}

void TNFSeW_Equiplano::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TIdentificacaoTomador &id = t.IdentificacaoTomador;
    // Both a document and a name are needed; if either is empty the whole group is left out.
    if (id.CpfCnpj.isEmpty() || t.RazaoSocial.isEmpty())
        return;
    const QString documento = digitos(id.CpfCnpj);
    // A foreign document wins over the length of the CPF/CNPJ. Otherwise fourteen digits give "2"
    // and any other length "1".
    const QString tipo = !rtl::Trim(id.DocTomadorEstrangeiro).isEmpty() ? QStringLiteral("3")
                         : documento.size() == 14                       ? QStringLiteral("2")
                                                                        : QStringLiteral("1");
    Gerador.wGrupo(QStringLiteral("tomador"));
    Gerador.wGrupo(QStringLiteral("documento"));
    Campo(tcStr, "nrDocumento", 1, 14, 1, documento);
    Campo(tcStr, "tpDocumento", 1, 1, 1, tipo);
    Campo(tcStr, "dsDocumentoEstrangeiro", 0, 20, 1, id.DocTomadorEstrangeiro);
    Gerador.wGrupo(QStringLiteral("/documento"));
    Campo(tcStr, "nmTomador", 1, 80, 1, t.RazaoSocial);
    Campo(tcStr, "dsEmail", 0, 80, 0, t.Contato.Email);
    Campo(tcStr, "nrInscricaoEstadual", 0, 20, 0, id.InscricaoEstadual);
    Campo(tcStr, "dsEndereco", 0, 40, 1, t.Endereco.Endereco);
    Campo(tcStr, "nrEndereco", 0, 10, 1, t.Endereco.Numero);
    Campo(tcStr, "dsComplemento", 0, 60, 1, t.Endereco.Complemento);
    Campo(tcStr, "nmBairro", 0, 25, 1, t.Endereco.Bairro);
    // Written as held, like the telephone; only the document and the postcode are reduced to
    // digits.
    Campo(tcStr, "nrCidadeIbge", 0, 7, 1, t.Endereco.CodigoMunicipio);
    Campo(tcStr, "nmUf", 0, 2, 1, t.Endereco.UF);
    Campo(tcStr, "nmPais", 1, 40, 1, t.Endereco.xPais);
    Campo(tcStr, "nrCep", 0, 15, 1, digitos(t.Endereco.CEP));
    Campo(tcStr, "nrTelefone", 0, 20, 1, t.Contato.Telefone);
    Gerador.wGrupo(QStringLiteral("/tomador"));
}

void TNFSeW_Equiplano::GerarListaServicos()
{
    const TDadosServico &s = NFSe->Servico;
    const TValores &v = s.Valores;
    // The note's code is checked first, whatever the items carry.
    SepararItemSubItem(kTagItemEquiplano, s.ItemListaServico);

    Gerador.wGrupo(QStringLiteral("listaServicos"));
    // With a single item its own figures are not used: the service is written from the note's
    // totals, exactly as when there is no item.
    if (s.ItemServico.Count() <= 1) {
        GerarServico(s.ItemListaServico, v.ValorServicos, v.Aliquota, v.BaseCalculo, v.ValorIss,
                     s.Discriminacao);
    } else {
        for (int k = 0; k < s.ItemServico.Count(); ++k) {
            const TItemServicoCollectionItem &i = *s.ItemServico.GetItem(k);
            // An item without a municipal code borrows the note's, already checked above. A code
            // of its own is checked in GerarServico and can still throw.
            const QString codigo =
                i.CodigoServicoMunicipal().isEmpty() ? s.ItemListaServico : i.CodigoServicoMunicipal();
            GerarServico(codigo, i.ValorUnitario, i.Aliquota, i.BaseCalculo, i.ValorIss, i.Discriminacao);
        }
    }
    Gerador.wGrupo(QStringLiteral("/listaServicos"));
}

void TNFSeW_Equiplano::GerarServico(const QString &codigo, rtl::Currency valor, double aliquota,
                                    rtl::Currency base, rtl::Currency iss, const QString &discriminacao)
{
    const TValores &v = NFSe->Servico.Valores;
    // Split before the servico group is opened, so a bad code never leaves that group open, though
    // listaServicos already is.
    const TItemSubItem item = SepararItemSubItem(kTagItemEquiplano, codigo);
    Gerador.wGrupo(QStringLiteral("servico"));
    // Written without leading zeros: 7.01 goes as item "7" and sub-item "1".
    Campo(tcStr, "nrServicoItem", 1, 2, 1, QString::number(item.item));
    Campo(tcStr, "nrServicoSubItem", 1, 2, 1, QString::number(item.subItem));
    Campo(tcDe2, "vlServico", 1, 15, 1, moeda(valor));
    Campo(tcDe2, "vlAliquota", 1, kTamanhoAliquota, 1, aliquota);
    // A zero or negative deduction leaves out the whole group, justification included.
    if (v.ValorDeducoes > rtl::Currency()) {
        Gerador.wGrupo(QStringLiteral("deducao"));
        Campo(tcDe2, "vlDeducao", 1, 15, 1, moeda(v.ValorDeducoes));
        Campo(tcStr, "dsJustificativaDeducao", 1, 255, 1, v.JustificativaDeducao);
        Gerador.wGrupo(QStringLiteral("/deducao"));
    }
    Campo(tcDe2, "vlBaseCalculo", 1, 15, 1, moeda(base));
    Campo(tcDe2, "vlIssServico", 1, 15, 1, moeda(iss));
    Campo(tcStr, "dsDiscriminacaoServico", 1, 1024, 1, discriminacao);
    Gerador.wGrupo(QStringLiteral("/servico"));
}

void TNFSeW_Equiplano::GerarValores()
{
    const TValores &v = NFSe->Servico.Valores;
    // Two helpers keep the amounts at 15 characters and the rates at the layout's narrow bound.
    // Both pass an occurrence of 1, so a tax that was not withheld still has its field.
    const auto valor = [this](const char *tag, rtl::Currency c) { Campo(tcDe2, tag, 1, 15, 1, moeda(c)); };
    const auto aliquota = [this](const char *tag, rtl::Currency c) {
        Campo(tcDe2, tag, 1, kTamanhoAliquota, 1, moeda(c));
    };
    valor("vlTotalRps", v.ValorServicos);
    valor("vlLiquidoRps", v.ValorLiquidoNfse);
    Gerador.wGrupo(QStringLiteral("retencoes"));
    valor("vlCofins", v.ValorCofins);
    valor("vlCsll", v.ValorCsll);
    valor("vlInss", v.ValorInss);
    valor("vlIrrf", v.ValorIr);
    valor("vlPis", v.ValorPis);
    // Takes the withheld ISS, not the ISS due, since it stands among the withholdings.
    valor("vlIss", v.ValorIssRetido);
    aliquota("vlAliquotaCofins", v.AliquotaCofins);
    aliquota("vlAliquotaCsll", v.AliquotaCsll);
    aliquota("vlAliquotaInss", v.AliquotaInss);
    aliquota("vlAliquotaIrrf", v.AliquotaIr);
    aliquota("vlAliquotaPis", v.AliquotaPis);
    Gerador.wGrupo(QStringLiteral("/retencoes"));
}
