// The readers of the Equiplano layout: the RPS its writer writes (with the
// provider's group the writer leaves out), and the NFS-e as the provider
// returns it, in the short form (an nfse element) or the long one (an
// element whose name begins with nfs). Every group is searched in the whole
// document, and every element gives its first occurrence in the group.
#include "nfsenfser.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "strutils.h"

using dfenfecomum::digitos;

namespace {

// A code part of the service list: trimmed, zero-filled on the left to two
// characters and cut to two.
QString parteItemEquiplano(const QString &texto)
{
    // The last argument makes the padding also cut, keeping the leftmost characters: "1" becomes
    // "01", "123" becomes "12", and an empty text becomes "00".
    return rtl::Trim(texto).rightJustified(2, QLatin1Char('0'), true);
}

} // namespace

// Reads the cancelamento group if there is one, and returns false with the note untouched if not.
// The state becomes cancelled whenever the group exists; the argument decides only whether
// Cancelada is set as well. It moves the current group, so a caller must read the note's own
// fields first.
bool TNFSeR::LerCancelamentoEquiplano(bool marcaCancelada)
{
    TNFSe &n = NFSe;
    if (Leitor.rExtrai(1, QStringLiteral("cancelamento")).isEmpty())
        return false;
    n.NfseCancelamento.DataHora = LerDataHora(QStringLiteral("dtCancelamento"));
    n.MotivoCancelamento = Texto(QStringLiteral("dsCancelamento"));
    n.Status = srCancelado;
    if (marcaCancelada)
        n.Cancelada = snSim;
    return true;
}

// Reads an address from the group the caller has just extracted. With comIbge false the
// municipality code is not emptied but left as it was.
void TNFSeR::LerEnderecoEquiplano(TEndereco &e, bool comIbge)
{
    e.Endereco = Texto(QStringLiteral("dsEndereco"));
    e.Numero = Texto(QStringLiteral("nrEndereco"));
    e.xPais = Texto(QStringLiteral("nmPais"));
    e.xMunicipio = Texto(QStringLiteral("nmCidade"));
    if (comIbge)
        e.CodigoMunicipio = Texto(QStringLiteral("cdIbge"));
    e.Bairro = Texto(QStringLiteral("nmBairro"));
    e.UF = Texto(QStringLiteral("nmUf"));
    e.CEP = Texto(QStringLiteral("nrCep"));
}

bool TNFSeR::LerRpsEquiplano()
{
    TNFSe &n = NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    // The fields of the note itself are read against the whole document, so they must come before
    // the first extraction narrows the group.
    Leitor.Grupo = Leitor.Arquivo;

    // The series of the RPS comes from the issuer number, nrEmissorRps.
    n.IdentificacaoRps.Numero = Texto(QStringLiteral("nrRps"));
    n.IdentificacaoRps.Serie = Texto(QStringLiteral("nrEmissorRps"));
    // The two dates come from different elements: the note's is read with its time, the RPS's as a
    // date only.
    n.DataEmissao = LerDataHora(QStringLiteral("dtEmissaoNfs"));
    n.DataEmissaoRps = LerData(QStringLiteral("dtEmissaoRps"));
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(QStringLiteral("NaturezaOperacao")));
    // "2" is not withheld and "3" substitution; any other text, an empty or
    // absent element included, is withheld.
    v.IssRetido = StrToIssRetido(ok, Texto(QStringLiteral("isIssRetido")), proNenhum);
    // The net value is taken as stated in the document; nothing here recomputes it from the
    // services, deductions or withholdings read below.
    v.ValorLiquidoNfse = Moeda(QStringLiteral("vlLiquidoRps"));

    if (!Leitor.rExtrai(1, QStringLiteral("prestadorServico")).isEmpty()) {
        TDadosPrestador &p = n.PrestadorServico;
        p.RazaoSocial = Texto(QStringLiteral("nmPrestador"));
        p.IdentificacaoPrestador.Cnpj = Texto(QStringLiteral("nrDocumento"));
        p.IdentificacaoPrestador.InscricaoMunicipal = Texto(QStringLiteral("nrInscricaoMunicipal"));
        // No cdIbge is asked for in the provider's group, so its municipality code stays as it
        // was.
        LerEnderecoEquiplano(p.Endereco, false);
    }

    if (!Leitor.rExtrai(1, QStringLiteral("tomador")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("nrDocumento"));
        t.IdentificacaoTomador.DocTomadorEstrangeiro = Texto(QStringLiteral("dsDocumentoEstrangeiro"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("nrInscricaoEstadual"));
        t.RazaoSocial = Texto(QStringLiteral("nmTomador"));
        // The taker's address is read here and not through LerEnderecoEquiplano because its
        // elements differ: the municipality code is nrCidadeIbge, not cdIbge, and there is a
        // dsComplemento. No municipality name is read, so xMunicipio keeps its earlier value.
        t.Endereco.Endereco = Texto(QStringLiteral("dsEndereco"));
        t.Endereco.Numero = Texto(QStringLiteral("nrEndereco"));
        t.Endereco.Complemento = Texto(QStringLiteral("dsComplemento"));
        t.Endereco.Bairro = Texto(QStringLiteral("nmBairro"));
        t.Endereco.CodigoMunicipio = Texto(QStringLiteral("nrCidadeIbge"));
        t.Endereco.UF = Texto(QStringLiteral("nmUf"));
        t.Endereco.xPais = Texto(QStringLiteral("nmPais"));
        t.Endereco.CEP = Texto(QStringLiteral("nrCep"));
        t.Contato.Telefone = Texto(QStringLiteral("nrTelefone"));
        t.Contato.Email = Texto(QStringLiteral("dsEmail"));
    }

    // Only the first servico counts: every element gives its first occurrence.
    if (!Leitor.rExtrai(1, QStringLiteral("listaServicos")).isEmpty()) {
        // The list code comes in two elements, and each is brought to two characters before
        // joining, so that item "7" and sub-item "2" give "0702" and not "72". With both elements
        // empty the code is "0000".
        s.ItemListaServico = digitos(parteItemEquiplano(Texto(QStringLiteral("nrServicoItem"))) +
                                     parteItemEquiplano(Texto(QStringLiteral("nrServicoSubItem"))));
        // Takes no argument and works on the list code, so it must follow the assignment above.
        FormatarItemListaServico();

        // These are the amounts of the first service but fill the totals of the note, so an RPS
        // with several services gets no sum of them.
        v.ValorServicos = Moeda(QStringLiteral("vlServico"));
        v.Aliquota = Decimal(tcDe2, QStringLiteral("vlAliquota"));
        v.ValorDeducoes = Moeda(QStringLiteral("vlDeducao"));
        v.JustificativaDeducao = Texto(QStringLiteral("dsJustificativaDeducao"));
        v.BaseCalculo = Moeda(QStringLiteral("vlBaseCalculo"));
        v.ValorIss = Moeda(QStringLiteral("vlIssServico"));
        s.Discriminacao = Texto(QStringLiteral("dsDiscriminacaoServico"));
    }

    if (!Leitor.rExtrai(1, QStringLiteral("retencoes")).isEmpty()) {
        v.ValorCofins = Moeda(QStringLiteral("vlCofins"));
        v.ValorCsll = Moeda(QStringLiteral("vlCsll"));
        v.ValorInss = Moeda(QStringLiteral("vlInss"));
        v.ValorIr = Moeda(QStringLiteral("vlIrrf"));
        v.ValorPis = Moeda(QStringLiteral("vlPis"));
        // Inside retencoes, vlIss is the withheld ISS and goes to ValorIssRetido; the tax on the
        // service came from vlIssServico above. The amount is stored whatever IssRetido says.
        v.ValorIssRetido = Moeda(QStringLiteral("vlIss"));
        // The rates of the withheld taxes are read like amounts, with Moeda, whereas the ISS rate
        // above is read with Decimal.
        v.AliquotaCofins = Moeda(QStringLiteral("vlAliquotaCofins"));
        v.AliquotaCsll = Moeda(QStringLiteral("vlAliquotaCsll"));
        v.AliquotaInss = Moeda(QStringLiteral("vlAliquotaInss"));
        v.AliquotaIr = Moeda(QStringLiteral("vlAliquotaIrrf"));
        v.AliquotaPis = Moeda(QStringLiteral("vlAliquotaPis"));
    }
    return true;
}

// Reads the returned note in either form and returns false, before filling anything, only when the
// document has neither. A missing taker or cancellation is not a failure.
bool TNFSeR::LerNfseEquiplano()
{
    TNFSe &n = NFSe;
    const QString &a = Leitor.Arquivo;
    Leitor.Grupo = a;
    // The short form needs the exact tag. The second test is a mere prefix that "<nfse>" would
    // satisfy too, so the short form has to be told apart first; an nfse tag with attributes fails
    // the exact test and is read as the long form.
    const bool curta = a.contains(QLatin1String("<nfse>"));
    if (!curta && !a.contains(QLatin1String("<nfs")))
        return false;

    if (curta) {
        // The short form gives only these four fields here; provider, service and values are left
        // as they were.
        n.Numero = Texto(QStringLiteral("nrNfse"));
        n.CodigoVerificacao = Texto(QStringLiteral("cdAutenticacao"));
        n.DataEmissao = LerDataHora(QStringLiteral("dtEmissaoNfs"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("nrRps"));
    } else {
        TDadosPrestador &p = n.PrestadorServico;
        TValores &v = n.Servico.Valores;
        n.Numero = Texto(QStringLiteral("nrNfs"));
        n.CodigoVerificacao = Texto(QStringLiteral("cdAutenticacao"));
        n.DataEmissao = LerDataHora(QStringLiteral("dtEmissaoNfs"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("nrRps"));
        // No provider group is extracted, so names the taker also uses, such as nrDocumento, are
        // looked up in the whole document and give their first occurrence. This relies on the
        // provider's data standing before the taker's.
        p.RazaoSocial = Texto(QStringLiteral("nmPrestador"));
        // No trade name is read in this form, so the company name stands for both.
        p.NomeFantasia = p.RazaoSocial;
        p.Endereco.Endereco = Texto(QStringLiteral("dsEndereco"));
        p.Endereco.Numero = Texto(QStringLiteral("nrEndereco"));
        p.Endereco.Bairro = Texto(QStringLiteral("nmBairro"));
        p.Endereco.UF = Texto(QStringLiteral("nmUf"));
        p.Endereco.CEP = Texto(QStringLiteral("nrCEP"));
        p.Endereco.xMunicipio = Texto(QStringLiteral("nmCidade"));
        p.Endereco.xPais = Texto(QStringLiteral("nmPais"));
        p.IdentificacaoPrestador.Cnpj = Texto(QStringLiteral("nrDocumento"));
        p.IdentificacaoPrestador.InscricaoMunicipal = Texto(QStringLiteral("nrInscricaoMunicipal"));
        n.Servico.Discriminacao = Texto(QStringLiteral("dsDiscriminacaoServico"));
        v.ValorServicos = Moeda(QStringLiteral("vlServico"));
        v.Aliquota = Decimal(tcDe2, QStringLiteral("vlAliquota"));
        v.ValorIss = Moeda(QStringLiteral("vlImposto"));
        v.BaseCalculo = Moeda(QStringLiteral("vlBaseCalculo"));
        // This form states withholding as the word "Sim", not as the code the RPS uses. The whole
        // tax then counts as withheld: a vlImposto of 50.00 fills both ValorIss and
        // ValorIssRetido. With any other text ValorIssRetido is left alone, and the IssRetido
        // field is not set in either case.
        if (Texto(QStringLiteral("isIssRetido")) == QLatin1String("Sim"))
            v.ValorIssRetido = Moeda(QStringLiteral("vlImposto"));
        v.ValorPis = Moeda(QStringLiteral("vlPis"));
        v.ValorCofins = Moeda(QStringLiteral("vlCofins"));
        v.ValorIr = Moeda(QStringLiteral("vlAliquotaIrpj"));
        v.ValorCsll = Moeda(QStringLiteral("vlCsll"));
        v.ValorInss = Moeda(QStringLiteral("vlInss"));
    }
    // The short form marks the note cancelled; the long one sets only its state.
    LerCancelamentoEquiplano(curta);

    // The taker is read for both forms, and last, since its extraction narrows the group and the
    // reads above need the whole document. Within it, nrDocumento is the taker's own.
    if (!Leitor.rExtrai(1, QStringLiteral("tomadorServico")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.RazaoSocial = Texto(QStringLiteral("nmTomador"));
        t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("nrDocumento"));
        // The taker's group is asked for cdIbge, so here the municipality code is filled too.
        LerEnderecoEquiplano(t.Endereco, true);
    }
    return true;
}
