// The readers of the EL layout: the RPS its writer writes, and the NFS-e in
// the two forms the provider returns, the web service's short note
// (notasFiscais / nfeRpsNotaFiscal) and an Nfse document whose groups are the
// RPS's.
#include "nfsenfser.h"

#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"

using dfenfecomum::digitos;

namespace {

// A value to the cent, a tie going to the even cent, worked on the exact
// fixed-point value.
rtl::Currency centavosEL(rtl::Currency c)
{
    // The raw value counts ten-thousandths, so dividing by 100 leaves whole cents and a remainder
    // of hundredths of a cent. 1.2350 is raw 12350: 123 cents, remainder 50, and 123 is odd, so
    // the result is 1.24. 1.2250 gives 122 cents with the same remainder, and being even it stays
    // 1.22.
    const int64_t raw = c.raw();
    int64_t centavos = raw / 100;
    const int64_t resto = raw % 100;
    // Integer division truncates toward zero, so a negative value keeps a negative remainder. The
    // sign is held apart so that rounding moves away from zero on both sides: -1.2350 becomes
    // -1.24.
    const int64_t sinal = raw < 0 ? -1 : 1;
    const int64_t absResto = resto < 0 ? -resto : resto;
    // The odd test compares with zero and not with 1, because an odd negative number leaves -1:
    // -123 % 2 is -1.
    if (absResto > 50 || (absResto == 50 && centavos % 2 != 0))
        centavos += sinal;
    return rtl::Currency::fromRaw(centavos * 100);
}

} // namespace

// Fills the note from the level 2 blocks that the RPS and the Nfse document share; LerRpsEL and
// LerNfseEL call it after reading their own identification. A block that is absent is skipped and
// leaves its fields as they were, so the method has no failure to report.
void TNFSeR::LerBlocosEL()
{
    TNFSe &n = NFSe;
    bool ok = false;
    // A party's address and contact, groups of level 3 inside the party's.
    const auto lerEnderecoEContato = [this](TEndereco &e, TContato &c) {
        // The search runs inside the party's block, so the caller must have extracted
        // DadosPrestador or DadosTomador just before; otherwise the address of another group could
        // be taken.
        if (!Leitor.rExtrai(3, QStringLiteral("Endereco")).isEmpty()) {
            e.Endereco = Texto(QStringLiteral("Logradouro"));
            e.Numero = Texto(QStringLiteral("LogradouroNumero"));
            e.Complemento = Texto(QStringLiteral("LogradouroComplemento"));
            e.Bairro = Texto(QStringLiteral("Bairro"));
            e.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
            e.xMunicipio = Texto(QStringLiteral("Municipio"));
            e.UF = Texto(QStringLiteral("Uf"));
            e.CEP = Texto(QStringLiteral("Cep"));
        }
        if (!Leitor.rExtrai(3, QStringLiteral("Contato")).isEmpty()) {
            c.Telefone = Texto(QStringLiteral("Telefone"));
            c.Email = Texto(QStringLiteral("Email"));
        }
    };

    if (!Leitor.rExtrai(2, QStringLiteral("DadosPrestador")).isEmpty()) {
        TDadosPrestador &p = n.PrestadorServico;
        // The tax regime stands inside the provider's block in this layout but belongs to the
        // note, so these four go to the note itself and not to the provider.
        n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(QStringLiteral("NaturezaOperacao")));
        n.RegimeEspecialTributacao =
            StrToRegimeEspecialTributacao(ok, Texto(QStringLiteral("RegimeEspecialTributacao")));
        n.OptanteSimplesNacional = StrToSimNaoNFSe(ok, Texto(QStringLiteral("OptanteSimplesNacional")));
        n.IncentivadorCultural = StrToSimNaoNFSe(ok, Texto(QStringLiteral("IncentivadorCultural")));
        // Both names are read while the whole provider block is still the current group; the level
        // 3 extraction below narrows what Texto sees.
        p.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        p.NomeFantasia = Texto(QStringLiteral("NomeFantasia"));
        if (!Leitor.rExtrai(3, QStringLiteral("IdentificacaoPrestador")).isEmpty()) {
            p.IdentificacaoPrestador.Cnpj = Texto(QStringLiteral("CpfCnpj"));
            p.IdentificacaoPrestador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
            p.IdentificacaoPrestador.InscricaoEstadual = Texto(QStringLiteral("InscricaoEstadual"));
        }
        lerEnderecoEContato(p.Endereco, p.Contato);
    }

    if (!Leitor.rExtrai(2, QStringLiteral("DadosTomador")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        // As with the provider, the name has to be read before the identification group becomes
        // the current one.
        t.RazaoSocial = Texto(QStringLiteral("RazaoSocial"));
        if (!Leitor.rExtrai(3, QStringLiteral("IdentificacaoTomador")).isEmpty()) {
            t.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("CpfCnpj"));
            t.IdentificacaoTomador.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
            t.IdentificacaoTomador.InscricaoEstadual = Texto(QStringLiteral("InscricaoEstadual"));
        }
        lerEnderecoEContato(t.Endereco, t.Contato);
    }

    if (!Leitor.rExtrai(2, QStringLiteral("Servicos")).isEmpty()) {
        TDadosServico &s = n.Servico;
        // Each Servico adds one item to the collection. The fields of the service itself (list
        // code and both descriptions) are overwritten on every pass, so with several items they
        // end up holding the last one's.
        Leitor.ParaCada(3, QStringLiteral("Servico"), [&] {
            const QString codigo = Texto(QStringLiteral("CodigoServico116"));
            const QString descricao = Texto(QStringLiteral("Descricao"));
            s.ItemListaServico = digitos(codigo);
            TItemServicoCollectionItem &item = *s.ItemServico.New();
            item.CodigoServicoMunicipal() = codigo;
            item.CodigoServico116() = codigo;
            item.Quantidade = rtl::Currency(Decimal(tcDe4, QStringLiteral("Quantidade")));
            item.Unidade = Texto(QStringLiteral("Unidade"));
            // The ValorServico element is taken as the price of one unit. The item's ValorServicos
            // repeats that unit price, and the quantity enters only in ValorTotal.
            item.ValorUnitario = Moeda(QStringLiteral("ValorServico"));
            item.Descricao = descricao;
            item.Discriminacao = descricao;
            item.Aliquota = Decimal(tcDe2, QStringLiteral("Aliquota"));
            item.ValorServicos = item.ValorUnitario;
            item.ValorIss = rtl::Currency(Decimal(tcDe4, QStringLiteral("ValorIssqn")));
            // The product can have more than two decimals, hence the rounding: 10.01 times 2.5 is
            // 25.025, a tie on the even cent 2502, so the total is 25.02. A quantity of zero gives
            // a total of zero.
            item.ValorTotal = centavosEL(item.ValorUnitario * item.Quantidade);
            s.Descricao = descricao;
            s.Discriminacao = descricao;
        });
    }

    if (!Leitor.rExtrai(2, QStringLiteral("Valores")).isEmpty()) {
        TValores &v = n.Servico.Valores;
        v.ValorServicos = Moeda(QStringLiteral("ValorServicos"));
        v.ValorIss = Moeda(QStringLiteral("ValorIss"));
        v.ValorLiquidoNfse = Moeda(QStringLiteral("ValorLiquidoNfse"));
        v.ValorDeducoes = Moeda(QStringLiteral("ValorDeducoes"));
        v.ValorPis = Moeda(QStringLiteral("ValorPis"));
        v.ValorCofins = Moeda(QStringLiteral("ValorCofins"));
        v.ValorInss = Moeda(QStringLiteral("ValorInss"));
        v.ValorIr = Moeda(QStringLiteral("ValorIr"));
        v.ValorCsll = Moeda(QStringLiteral("ValorCsll"));
        v.OutrasRetencoes = Moeda(QStringLiteral("OutrasRetencoes"));
        v.ValorIssRetido = Moeda(QStringLiteral("ValorIssRetido"));
        v.OutrosDescontos = Moeda(QStringLiteral("OutrosDescontos"));
        // The base is worked out and not read, so it must follow both of its terms: services of
        // 1000.00 with deductions of 200.00 give 800.00. The other discounts and the withholdings
        // do not lower it.
        v.BaseCalculo = v.ValorServicos - v.ValorDeducoes;
    }

    // Extracting the element before reading it tells absent from present: without an Observacao,
    // OutrasInformacoes keeps what it had.
    if (!Leitor.rExtrai(2, QStringLiteral("Observacao")).isEmpty())
        n.OutrasInformacoes = Texto(QStringLiteral("Observacao"));
}

bool TNFSeR::LerRpsEL()
{
    TNFSe &n = NFSe;
    bool ok = false;
    // A document without an Rps group also returns true and leaves the note unchanged, unlike
    // LerNfseEL, which returns false for a document it does not recognise.
    if (Leitor.rExtrai(1, QStringLiteral("Rps")).isEmpty())
        return true;

    // The one Id serves as the note's ID, its key and its verification code. It is read, with the
    // date and the status, before the identification group narrows the search.
    n.InfID.ID = Texto(QStringLiteral("Id"));
    n.ChaveNFSe = n.InfID.ID;
    n.DataEmissao = LerDataHora(QStringLiteral("DataEmissao"));
    n.Status = StrToStatusRPS(ok, Texto(QStringLiteral("Status")));
    n.CodigoVerificacao = n.ChaveNFSe;

    // The identification comes in two shapes, and Numero changes meaning between them: in
    // IdentificacaoRps it is the RPS number and NumeroNfse the note's, while in IdentificacaoNfse
    // it is the note's number and NumeroRps the RPS's. The first shape wins if both are present,
    // and only it gives a series.
    if (!Leitor.rExtrai(2, QStringLiteral("IdentificacaoRps")).isEmpty()) {
        n.Numero = Texto(QStringLiteral("NumeroNfse"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("Numero"));
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("Serie"));
        n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
    } else if (!Leitor.rExtrai(2, QStringLiteral("IdentificacaoNfse")).isEmpty()) {
        n.Numero = Texto(QStringLiteral("Numero"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRps"));
        n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
    }

    LerBlocosEL();
    return true;
}

bool TNFSeR::LerNfseEL()
{
    TNFSe &n = NFSe;
    bool ok = false;
    const QString &a = Leitor.Arquivo;
    // The whole document becomes the current group, so the reads that follow need no extraction
    // first.
    Leitor.Grupo = a;

    // The form is chosen by the literal text of the opening tag, so a tag carrying attributes does
    // not match. The short note is tested first and wins over an Nfse element in the same
    // document.
    if (a.contains(QLatin1String("<notasFiscais>")) || a.contains(QLatin1String("<nfeRpsNotaFiscal>"))) {
        n.Numero = Texto(QStringLiteral("numero"));
        // idRps is only the fallback for the verification code; a non-empty idNota group replaces
        // it below.
        n.CodigoVerificacao = Texto(QStringLiteral("idRps"));
        n.DataEmissao = LerDataHora(QStringLiteral("dataProcessamento"));
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("rpsNumero"));
        if (!Leitor.rExtrai(1, QStringLiteral("idNota")).isEmpty())
            n.CodigoVerificacao = Texto(QStringLiteral("idNota"));
        // The state stands anywhere in the note; only "A" is an active note:
        // any other state, or none, is a cancelled one.
        Leitor.Grupo = a;
        const QString situacao = Texto(QStringLiteral("situacao"));
        // An active note leaves Cancelada and Status as they were; this branch does not set them
        // to normal.
        if (situacao != QLatin1String("A")) {
            n.Cancelada = snSim;
            n.Status = srCancelado;
        }
        // The short note ends here, before LerBlocosEL, so parties, services and values are not
        // filled from it.
        return true;
    }

    if (!a.contains(QLatin1String("<Nfse>")))
        return false;

    n.ChaveNFSe = Texto(QStringLiteral("Id"));
    n.CodigoVerificacao = n.ChaveNFSe;
    if (!Leitor.rExtrai(2, QStringLiteral("IdentificacaoNfse")).isEmpty()) {
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("Numero"));
        n.InfID.ID = n.IdentificacaoRps.Numero;
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("Serie"));
        n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
    }
    LerBlocosEL();
    // Link receives the same Id text as the key and the verification code, with nothing built
    // around it.
    n.Link = n.ChaveNFSe;
    return true;
}
